#include "menu/MenuSystem.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "frame/FrameGlobals.h"
#include "platform/Kit.h"

int32_t UnequipHoldCount = 999;
int32_t RepairPrice = 0;
int AreaMapImage = -1;

namespace {

constexpr const char* kCursorFile = "system\\filecursor.sav";
constexpr int kLastSlot = MenuSystem::kSlots - 1;
constexpr int kLastFileTop = MenuSystem::kSlots - 3;

int32_t ReadLittleInt(const unsigned char* b) {
  return static_cast<int32_t>(static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 |
                              static_cast<uint32_t>(b[2]) << 16 | static_cast<uint32_t>(b[3]) << 24);
}

void WriteLittleInt(unsigned char* b, int32_t v) {
  const uint32_t u = static_cast<uint32_t>(v);
  for (int i = 0; i < 4; ++i) b[i] = static_cast<unsigned char>(u >> (8 * i));
}

}  // namespace

MenuSystem::MenuSystem() = default;

MenuSystem::~MenuSystem() = default;

void MenuSystem::Init() {
  ResetCursors();
  fileCursor = 0;
  fileTop = 0;
  LoadImageTiles("system\\idcard.png", kIdCards, kIdCards, 1, 6, 8, idCardImages);
  openedFromGame = 0;

  FILE* f = OpenGameFileToRead(kCursorFile, kMaxSettingsFileBytes);
  if (!f) return;
  unsigned char bytes[8] = {};
  const size_t got = std::fread(bytes, 1, sizeof bytes, f);
  std::fclose(f);
  // A short file leaves each value it does not hold at 0.
  int32_t cursor = got >= 4 ? ReadLittleInt(bytes) : 0;
  int32_t top = got >= 8 ? ReadLittleInt(bytes + 4) : 0;
  // The file is only ever written with a slot and a top that fit; anything else came from
  // outside and is brought to the nearest place, so no slot beyond the sixteen is read.
  cursor = static_cast<int16_t>(cursor);  // the cursor is the low 16 bits
  cursor = std::clamp(cursor, 0, kLastSlot);
  top = std::clamp(top, std::max(0, cursor - 2), std::min(cursor, kLastFileTop));
  fileCursor = static_cast<int16_t>(cursor);
  fileTop = top;
}

void MenuSystem::SaveFileCursor() {
  FILE* f = OpenGameFileToWrite(kCursorFile, "wb");
  if (!f) return;
  unsigned char bytes[8];
  WriteLittleInt(bytes, fileCursor);
  WriteLittleInt(bytes + 4, fileTop);
  std::fwrite(bytes, 1, sizeof bytes, f);
  std::fclose(f);
}

void MenuSystem::Open(int32_t newState, int32_t newLayout) {
  state = newState;
  layout = newLayout;
  picked = -1;
  shakeFrames = 0;
  animPhase = 0;
  animTick = 0;
  SetLineText(0, "MENU");
  // The map's texts come from its file: bounded, whatever the file left in the field.
  char area[sizeof fieldMap.mapStrings.areaName + 1] = {};
  std::memcpy(area, fieldMap.mapStrings.areaName, sizeof fieldMap.mapStrings.areaName);
  SetLineText(1, area);
  if (jumpCursor > gameData.jumpCount()) jumpCursor = 0;
  // Name entry starts from its first member and cell, so its first frame never shows the
  // member or the cells of an earlier entry.
  if (newState == 80) {
    nameColumn = nameRow = nameCell = nameMember = nameSet = nameBlink = 0;
    ClearNameBuffer();
  }
}

void MenuSystem::OpenShop(const int32_t* newWares) {
  for (int k = 0; k < kWares; ++k) wares[k] = newWares ? newWares[k] : 0;
  layout = 7;
  state = 31;
  picked = -1;
  shakeFrames = animPhase = animTick = 0;
  shopCursor = buyCursor = sellCursor = 0;
  sellTop = 0;
  SceneId = kSceneMenu;
}

void MenuSystem::OpenConcoction() {
  chosenMaterials[0] = chosenMaterials[1] = chosenMaterials[2] = 0;
  layout = 8;
  picked = -1;
  shakeFrames = animPhase = animTick = 0;
  shopCursor = buyCursor = sellCursor = 0;
  sellTop = 0;
  chosenCount = 0;
  SceneId = kSceneMenu;
  state = 41;
}

void MenuSystem::OpenRepairShop() {
  layout = 10;
  state = 60;
  picked = -1;
  shakeFrames = animPhase = animTick = 0;
  repairCursor = 0;
  SceneId = kSceneMenu;
}

void MenuSystem::OpenInformation() {
  layout = 12;
  state = 71;
  picked = -1;
  shakeFrames = 0;
  SceneId = kSceneMenu;
}

void MenuSystem::ReturnToField() {
  gameData.UpdatePossessionFlags();
  fieldMap.ActivateEventPages(0);
  fieldMap.BuildWallMap();
  gameData.UpdateCatalogSeen();
  SceneId = kSceneField;
}

void MenuSystem::ResetCursors() {
  itemTop = stockTop = jumpTop = wareTop = sellTop = chosenCount = catalogTop = 0;
  mainCursor = memberCursor = 0;
  std::fill(std::begin(slotCursor), std::end(slotCursor), int16_t{0});
  itemCursor = itemMode = stockCursor = materialCursor = 0;
  jumpMode = jumpCursor = 0;
  shopCursor = buyCursor = sellCursor = 0;
  concoctResult = targetCursor = useTimer = repairCursor = 0;
  catalogCursor = catalogMode = sortCursor = 0;
  nameColumn = nameRow = nameCell = nameMember = nameSet = nameBlink = 0;
}

void MenuSystem::ClearNameBuffer() { std::memset(nameCells, 0, sizeof nameCells); }

// The composed text into line 0 (the title) or the help line, cut to the line's size.
void MenuSystem::CopyComposedToLine(int line) {
  if (line == 0)
    textRenderer.CopyComposed(titleLine, sizeof titleLine);
  else
    textRenderer.CopyComposed(helpLine, sizeof helpLine);
}

void MenuSystem::SetLineText(int line, const char* sjis) {
  textRenderer.ClearCompose();
  textRenderer.AppendText(sjis);
  CopyComposedToLine(line);
}

void MenuSystem::SetLineGlyphs(int line, const GlyphCode* codes) {
  textRenderer.ClearCompose();
  textRenderer.AppendGlyphCodes(codes);
  CopyComposedToLine(line);
}

void MenuSystem::StepMemberCursor(int forward) {
  for (int i = 0; i < kMembers; ++i) {
    memberCursor = static_cast<int16_t>(memberCursor + (forward > 0 ? 1 : -1));
    if (memberCursor > kMembers - 1) memberCursor = 0;
    if (memberCursor < 0) memberCursor = kMembers - 1;
    if (gameData.members[memberCursor].ints[PartyMember::kPresent]) return;
  }
}
