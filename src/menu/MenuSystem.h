// The menu scene and its screens. One object serves every screen: `state` chooses how input is
// read and which lines and hands are shown, `layout` what is drawn. The operations are spread
// over files by area: MenuSystem.cpp (construction, openers, the way out, cursors, lines and
// the cursor file), MenuSystem_Frame.cpp (the frame, the state and layout tables, the line
// windows and the shake), MenuSystem_Lists.cpp (the conventions every screen shares),
// MenuSystem_Jump.cpp, MenuSystem_Slots.cpp, MenuSystem_NameEntry.cpp, MenuSystem_Party.cpp,
// MenuSystem_Items.cpp, MenuSystem_Use.cpp, MenuSystem_Shop.cpp and MenuSystem_Workshop.cpp.
#pragma once

#include <cstdint>

#include "frame/TextRenderer.h"

class MenuSystem {
 public:
  static constexpr int kIdCards = 7;
  static constexpr int kMembers = 4;
  static constexpr int kLayouts = 14;
  static constexpr int kStates = 82;
  static constexpr int kNameCells = 6;
  static constexpr int kNameCellBytes = 8;
  static constexpr int kNameBufferBytes = 128;
  static constexpr int kTitleBytes = 16;
  static constexpr int kHelpBytes = 49;
  static constexpr int kWares = 8;
  static constexpr int kShakeFrames = 5;
  static constexpr int kSlots = 16;
  // The name-entry characters: set * 90 + row * 10 + column.
  static constexpr int kNameSets = 3, kNameRows = 9, kNameColumns = 10, kCommandColumn = 10;
  static constexpr int kNameTableSize = kNameSets * kNameRows * kNameColumns;
  static const char* const kNameTable[kNameTableSize];

  // The logical buttons of the input state.
  enum Button : int {
    kUp = 0, kDown = 1, kRight = 2, kLeft = 3,
    kCircle = 4, kCross = 5, kSquare = 6, kTriangle = 7, kR = 8, kL = 9,
  };
  // Sound effects of the screens.
  enum Sound : int {
    kBackSound = 1, kSortSound = 2, kConfirmSound = 3, kRefusalSound = 4, kRemoveSound = 5,
    kTeleportSound = 6, kSaveSound = 7, kConcoctSound = 30,
  };

  MenuSystem();
  virtual ~MenuSystem();

  void Init();
  void Frame();
  void SaveFileCursor();
  // Opens the scene on a screen (state) in a layout; the caller sets the scene to 1.
  void Open(int32_t state, int32_t layout);
  // The openers of the event script; each sets the scene to 1 itself. wares: 8 item ids.
  void OpenShop(const int32_t* wares);
  void OpenConcoction();
  void OpenRepairShop();
  void OpenInformation();
  // Closes the scene at the next frame; state and layout stay for the next opening.
  void ReturnToField();
  // Every cursor, scroll top and chosenCount 0, but the slot cursor and its scroll top.
  void ResetCursors();
  void ClearNameBuffer();
  // line 0 the title line, else the help line; each keeps what fits with its end mark.
  void SetLineText(int line, const char* sjis);
  void SetLineGlyphs(int line, const GlyphCode* codes);
  void CopyComposedToLine(int line);
  // The next present member forward (forward > 0) or backward, at most four steps.
  void StepMemberCursor(int forward);

  void Draw();
  void Update();
  void UpdateLines();
  void DrawLineWindows();
  void DrawShake();

  // ---- the conventions of the screens (MenuSystem_Lists.cpp) ----
  static bool Pressed(int button);
  static bool Repeated(int button);
  static bool Held(int button);
  void Refuse() { shakeFrames = kShakeFrames; }
  // Two columns of n entries (n even): the arrows, and R and L by 22 when withPages. Whether
  // the cursor moved.
  static bool MoveInTwoColumns(int16_t& cursor, int n, bool withPages);
  // k corrections of the scroll top toward the cursor, each by step, over a window of shown
  // entries.
  static void FollowScroll(int32_t& top, int cursor, int k, int shown = 22, int step = 2);
  // Screen point of display position d (0-21) of a two-column list.
  static int ListX(int d) { return 57 + 116 * (d % 2); }
  static int ListY(int d) { return 36 + 16 * (d / 2); }
  // The hand at a list entry; nothing when the entry is outside the 22 shown.
  static void DrawListHand(int entry, int top, bool still, bool faded);
  // Pick and swap: 0 picked now, 1 two entries to exchange (picked is cleared by the caller's
  // swap through ClearPick), 2 the picked entry chosen again.
  enum PickResult : int { kPickedNow = 0, kSwapWith = 1, kSameAgain = 2 };
  PickResult PickOrSwap(int cursor);
  // The △ panel: while △ is held, the item's information over the screen; true when shown,
  // and then no other key of the screen is handled.
  bool ShowItemPanel(int32_t itemId);
  static void DrawMainFrame(int style = 0);
  static void DrawListWindow(int style);
  static void DrawCashWindow();
  // name in glyph codes; count < 0 draws "-" (unlimited).
  static void DrawConfirmBox(const GlyphCode* name, int32_t count, int32_t price,
                             const char* question);
  // An item's value in a list: a number, "-" for unlimited, uses left by PP in slot screens.
  static void DrawValue(int x, int y, int32_t value, int32_t usesLeftByPp, bool slotScreen);
  // The member's status words into the compose buffer.
  static void ComposeStatusText(int member);
  // The member's sprite as its status shows it, walking in frame (animPhase + phaseOffset).
  void DrawMemberSprite(int member, int x, int y, bool shadow, int phaseOffset) const;
  // Frame f of character sprite c facing d from the field's sprite images; -1 outside.
  static int CharacterImage(int32_t sprite, int direction, int frame);
  // The colour an item's name takes in the lists; ResetTint puts it back.
  static void ApplyNameTint(int32_t itemId);
  static void ResetTint();

  // ---- the screens ----
  void UpdateJumpModes();
  void UpdateJumpList();
  void LinesJumpModes();
  void LinesJumpList();
  void DrawJumpLayout();
  bool JumpModeAllowed(int mode) const;
  // The notice after registering under row: "<row + 1>ばんに＿とうろくしました。".
  static void RegisteredNotice(int row, char* out, int size);
  void UpdateSlotChoice();
  void UpdateSaveConfirm();
  void LinesSlotChoice();
  void DrawSlotLayout();
  void UpdateNameEntry();
  void LinesNameEntryStart();
  void LinesNameEntry();
  void DrawNameLayout();
  void EnterNameCharacter(int index);
  void ConfirmName();
  // The main menu and the party screens (MenuSystem_Party.cpp).
  // -- party screen operations here --
  void UpdateMainMenu();
  void LinesMainMenu();
  void UpdateMemberChoice();
  void LinesMemberChoice();
  void UpdateFormation();
  void LinesFormation();
  void UpdateMemberSlots();
  void LinesMemberSlots();
  // ○ in the abilities screen: pick, exchange, or the picked slot chosen again (its use).
  void PickSlot(int member, int slot);
  // The □ hold of the slot screens, every frame: a long hold unequips, a tap changes screen.
  void ApplyUnequipHold(int member, int slot);
  void DrawMainLayout();
  void DrawMemberLayout();
  // The item, ESP stock and material lists (MenuSystem_Items.cpp).
  // -- list operations here --
  // Inventory list and equipping from it (states 3, 6), its mode choice (15), equipping from
  // the ESP stock (9), its sorting menu (75) and arranging it by hand (76), the materials
  // (10, 16).
  void UpdateItemList();
  void UpdateItemModes();
  void UpdateStockEquip();
  void UpdateStockSort();
  void UpdateStockArrange();
  void UpdateMaterials();
  void LinesItemList();
  void LinesItemEquip();
  void LinesItemModes();
  void LinesStockEquip();
  void LinesStockSort();
  void LinesStockArrange();
  void LinesMaterials();
  // Layout 2, also under the sell and repair screens, which add their windows after it.
  void DrawInventoryLayout();
  void DrawStockLayout();
  void DrawMaterialLayout();
  // The materials at their fixed places (held ones only when heldOnly), without any window;
  // the concoction screen draws them over its own list window.
  static void DrawMaterials(bool heldOnly);
  // An empty stock entry at `at`, the entries from it to 254 one place further; only while
  // entry 255 is empty. Whether it was made.
  static bool InsertEmptyStockEntry(int at);
  static bool IsFullWidthSpace(const char* s);
  // Item use outside battle: the target choice (50), the result message (51) and the area map
  // (52) over layout 9 (MenuSystem_Use.cpp).
  // -- use operations here --
  // Starts the use of useItem from useMember's slot useSlot (useMember -1: inventory entry
  // useSlot) outside battle.
  void BeginUse();
  // Applies useItem to member target, or to every present member when target is -1.
  void ApplyUse(int32_t target);
  void UpdateTargetChoice();
  void UpdateUseMessage();
  void UpdateAreaMap();
  void LinesTargetChoice();
  void LinesAreaMap();
  void DrawTargetLayout();
  // The shop (31-33), the catalog (70) and the information screen (71) (MenuSystem_Shop.cpp).
  // -- shop operations here --
  void UpdateShopMenu();
  void UpdateBuying();
  void UpdateSelling();
  void UpdateCatalog();
  // Only × leaves the information screen, for the field.
  void UpdateInformation();
  void LinesShopMenu();
  void LinesBuying();
  void LinesSelling();
  void LinesCatalog();
  void LinesInformation();
  void DrawShopLayout();
  void DrawCatalogLayout();
  void DrawInformationLayout();
  // What selling lays over layout 2: the cash window and the confirmation.
  void DrawSellAdditions();
  // Concoction (41-43) and the repair shop (60-64) (MenuSystem_Workshop.cpp).
  // -- workshop operations here --
  // Right or R to the next present member, left or L to the previous, each key looked at on
  // its own: the stepping of the slot screens and of the repair screen. Whether any stepped.
  bool StepMemberByKeys();
  void UpdateConcoction();
  void UpdateConcoctResult();
  void UpdateConcoctConfirm();
  void UpdateRepairMenu();
  void UpdateRepairSlots();
  void UpdateRepairSlotConfirm();
  void UpdateRepairItems();
  void UpdateRepairItemConfirm();
  void LinesConcoction();
  void LinesConcoctResult();
  void LinesRepairMenu();
  void LinesRepairSlots();
  void LinesRepairItems();
  void DrawConcoctionLayout();
  void DrawRepairLayout();
  // The repair confirmations laid over layout 1 (62) and layout 2 (64).
  void DrawRepairSlotConfirm();
  void DrawRepairItemConfirm();

  int32_t layout = 0;
  int32_t state = 0;
  int32_t picked = -1;
  int32_t itemTop = 0;
  int32_t stockTop = 0;
  int32_t jumpTop = 0;
  int32_t fileTop = 0;
  int32_t wareTop = 0;
  int32_t sellTop = 0;
  int32_t chosenCount = 0;
  int32_t catalogTop = 0;
  int idCardImages[kIdCards] = {-1, -1, -1, -1, -1, -1, -1};
  int16_t mainCursor = 0;
  int16_t memberCursor = 0;
  int16_t slotCursor[kMembers] = {};
  int16_t itemCursor = 0;
  int16_t itemMode = 0;
  int16_t stockCursor = 0;
  int16_t materialCursor = 0;
  int16_t jumpMode = 0;
  int16_t jumpCursor = 0;
  int16_t fileCursor = 0;
  int16_t shopCursor = 0;
  int16_t buyCursor = 0;
  int16_t sellCursor = 0;
  int16_t concoctResult = 0;
  int16_t targetCursor = 0;
  int16_t useTimer = 0;
  int16_t repairCursor = 0;
  int16_t catalogCursor = 0;
  int16_t catalogMode = 0;
  int16_t sortCursor = 0;
  int16_t nameColumn = 0;
  int16_t nameRow = 0;
  int16_t nameCell = 0;
  int16_t nameMember = 0;
  int16_t nameSet = 0;
  int16_t nameBlink = 0;
  // The name buffer: cells 0-5 are the name's characters, each a table string and its end.
  char nameCells[kNameBufferBytes / kNameCellBytes][kNameCellBytes] = {};
  int32_t shakeFrames = 0;
  int32_t animPhase = 0;
  int32_t animTick = 0;
  GlyphCode titleLine[kTitleBytes] = {};
  GlyphCode helpLine[kHelpBytes] = {};
  int32_t returnLayout = 0;
  int32_t returnState = 0;
  int32_t useMember = 0;
  int32_t useSlot = 0;
  int32_t useItem = 0;
  int32_t wares[kWares] = {};
  int32_t panelShown = 0;
  int32_t chosenMaterials[3] = {};
  // 1 when the menu was opened from the field, 0 when the title opened the load screen.
  int32_t openedFromGame = 0;
};

// The □ hold counter of the slot screens, the last repair price, and the area-map picture.
extern int32_t UnequipHoldCount;
extern int32_t RepairPrice;
extern int AreaMapImage;
