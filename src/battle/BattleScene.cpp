// The battle's start, layout, frame and end.
#include "battle/BattleScene.h"

#include <algorithm>
#include <cstring>

#include "battle/RepeatedPasses.h"
#include "frame/FrameGlobals.h"
#include "gamedata/RuleArithmetic.h"
#include "platform/Kit.h"

// Program-wide battle state declared in the header. StartBattle below never resets these, so a
// retry still sees the values from the first attempt.
int32_t strikeLeader = 0;
int32_t strikePartySize = 0;
int32_t lastInputState = 0;

namespace {

// The screen size is used for the snapshot copies, for centring the enemy row and as the x of the
// three group slots (half of 320, so 160).
constexpr int kScreenWidth = 320, kScreenHeight = 240;
// Played when params[kEncounterSound] is 0.
constexpr int kDefaultEncounterSound = 25;
// An enemy drawn with sprite image 102 brings its own song.
constexpr int32_t kSongImage = 102, kSongOfImage = 17;
// Compared with params[kOpeningStyle]. Any other value gets the plain opening: darkened, with the
// field's edge images.
constexpr int32_t kStyleRed = 1, kStyleStars = 2;
// Enemies of this kind get attribute flags 15, 16 and 18-22 in BuildAttributeFlags.
constexpr int32_t kMachineKind = 5;
// Caps the draws in PickLotteryTarget, so the loop ends even when no slot qualifies.
constexpr int kLotteryDraws = 10000;

// Enemy sprites are centred vertically on y 128 and the party panels' centres sit at y 206. The
// everyone slot uses their midpoint, (206 + 128) / 2 = 167.
constexpr int kEnemyRowY = 128, kPanelCentreY = 206;
// Member k's panel starts at x 66 + 48k and its centre is 22 further right. For example, member
// 3's panel is at 210 and its centre at 232.
constexpr int kPanelLeft = 66, kPanelStep = 48, kPanelTop = 174, kPanelCentreOffset = 22;

// Id 0 marks an empty entry and ids at or past the enemy table size are rejected, so Enemy() is
// only asked for real rows.
bool IsEnemyId(int32_t id) { return id >= 1 && id < GameData::kEnemies; }

// The troop as the battle fights it: the ids of EnemyTroop that name an enemy row, in order.
// A list with gaps or with ids beyond the table (a script's, a save's) thus still gives enemy
// k as the k-th enemy listed, and every listed enemy appears.
int TroopEnemies(int32_t ids[GameData::kTroopSize]) {
  // For example, EnemyTroop {0, 7, 0, 9, ...} gives ids {7, 9, 0, ...} and returns 2. The tail is
  // zero-filled.
  int n = 0;
  for (int32_t id : gameData.EnemyTroop)
    if (IsEnemyId(id)) ids[n++] = id;
  std::fill(ids + n, ids + GameData::kTroopSize, 0);
  return n;
}

// The opening picture: a blurred snapshot of the field, tinted by the style, framed by the
// field's borders (or laid over the star field's night), left on the screen.
void DrawOpening(int32_t style, StarParticle (&stars)[128]) {
  fieldMap.Draw(0);
  CopyScreenToImage(0, 0, kScreenWidth, kScreenHeight, WorkScreen, 1);
  // Approximate blending is off while the blur passes draw and is turned back on in both branches
  // of the style choice below.
  SetApproxBlend(0);
  struct BlurPass {
    int a, b, alpha;
  };
  // Each pass draws the snapshot four times, offset by a along one axis and b along the other. The
  // alpha falls as the offset grows, from 96 at 1 pixel to 16 at 5 pixels, so near copies weigh
  // most.
  static constexpr BlurPass kBlur[] = {{1, 0, 96}, {2, 0, 64}, {3, 3, 32}, {5, 5, 16}};
  // The target is cleared first, so the blurred picture is built only from the offset copies.
  ClearDrawTarget();
  for (const BlurPass& p : kBlur) {
    SetBlendMode(kBlendAlpha, p.alpha);
    // With b = a the third offset repeats the first; kept, it weighs the picture that way.
    DrawGraph(p.a, p.b, WorkScreen, 0);
    DrawGraph(-p.a, p.b, WorkScreen, 0);
    DrawGraph(p.b, p.a, WorkScreen, 0);
    DrawGraph(p.b, -p.a, WorkScreen, 0);
  }

  if (style == kStyleRed) {
    // The blurred picture is captured again and redrawn with green and blue modulated to zero,
    // then washed with 64-alpha red. The modulation goes back to white so later drawing is not
    // tinted.
    CopyScreenToImage(0, 0, kScreenWidth, kScreenHeight, WorkScreen, 1);
    SetColorModulation(255, 0, 0);
    SetBlendMode(kBlendNone, 0);
    DrawGraph(0, 0, WorkScreen, 0);
    SetBlendMode(kBlendAlpha, 64);
    DrawRect(0, 0, kScreenWidth, kScreenHeight, MakeScreenColor(255, 0, 0), 1);
    SetColorModulation(255, 255, 255);
  }
  if (style == kStyleStars) {
    // An opaque dark-blue fill replaces the whole picture before the stars are respawned with
    // initial 1.
    SetBlendMode(kBlendNone, 0);
    DrawRect(0, 0, kScreenWidth, kScreenHeight, MakeScreenColor(0, 0, 16), 1);
    for (StarParticle& star : stars) star.Respawn(1);
    SetApproxBlend(1);
  } else {
    SetBlendMode(kBlendAlpha, 64);
    DrawRect(0, 0, kScreenWidth, kScreenHeight, MakeScreenColor(0, 0, 0), 1);
    SetApproxBlend(1);
    SetBlendMode(kBlendNone, 0);
    // Drawn opaque over the darkened blur, at x 0 and at x 280.
    DrawGraph(0, 0, fieldMap.edgeLeftImage, 0);
    DrawGraph(280, 0, fieldMap.edgeRightImage, 0);
  }
  // WorkScreen ends up holding the finished opening as well as the screen.
  CopyScreenToImage(0, 0, kScreenWidth, kScreenHeight, WorkScreen, 1);
}

// The enemy's name with its end mark into out (room for kNameCodes + 1), whatever the row's
// field holds.
void CopyEnemyName(int32_t id, GlyphCode* out) {
  const GlyphCode* name = gameData.Enemy(id).name;
  int n = 0;
  // Copying stops at the first zero or after kNameCodes codes. The end mark is always written,
  // even when the row's field has none.
  for (; n < EnemyRecord::kNameCodes && name[n] != 0; ++n) out[n] = name[n];
  out[n] = 0;
}

void BuildPartyRecord(CombatantRecord& c, int member) {
  using V = CombatantRecord;
  std::copy(std::begin(gameData.members[member].ints), std::end(gameData.members[member].ints),
            c.values);
  // Values past the member's ints (the battle counters) start at zero.
  std::fill(c.values + PartyMember::kInts, c.values + V::kValues, 0);
  // Current stats start equal to effective stats, and evasion equals current stat 2.
  for (int i = 0; i < 4; ++i) c.values[V::kCurrentStats + i] = c.values[V::kEffectiveStats + i];
  c.values[V::kEvasion] = c.values[V::kCurrentStats + 2];

  const uint8_t* bytes = gameData.memberStatus[member].bytes;
  for (int i = 0; i < StatusBytes::kBytes; ++i) c.status[i] = static_cast<int8_t>(bytes[i]);
  std::fill(c.status + StatusBytes::kBytes, c.status + V::kStatusBytes, int8_t{0});
  // A save's cursor or scroll beyond the list would point the command list past its entries.
  c.status[V::kCursor] = static_cast<int8_t>(std::clamp<int>(c.status[V::kCursor], 0, 11));
  c.status[V::kScroll] = static_cast<int8_t>(std::clamp<int>(c.status[V::kScroll], 0, 8));

  for (int k = 0; k < V::kCommands; ++k)
    c.commands[k] = {gameData.equipment[member][k].id, gameData.equipment[member][k].value};
  // Any non-zero saved presence becomes 1, so it never reads as an enemy's -1.
  if (c.values[V::kPresence] != 0) c.values[V::kPresence] = 1;
  c.slot = member;

  // The name is the character's: a character index from a save outside 0-3 names nobody.
  c.name[0] = 0;
  const int32_t character = c.values[V::kId];
  if (character >= 0 && character < GameData::kMembers) {
    // Cut to the 23 codes the record holds, a voiced kana whole or not at all.
    TextRenderer::ConvertToGlyphCodes(Terminated(gameData.memberNames[character]).text, c.name,
                                      V::kNameBytes);
  }
  // Set after the equipment copy, so entry 11 always holds the fixed command, paid in PP, whatever
  // equipment slot 11 held.
  c.commands[V::kFixedEntry] = {V::kFixedCommand, EquipSlot::kPaidByPp};
}

void BuildEnemyRecord(CombatantRecord& c, int slot, int32_t id) {
  using V = CombatantRecord;
  // Relies on the record being zeroed beforehand, as StartBattle does: only the fields below are
  // written.
  const EnemyRecord& r = gameData.Enemy(id);
  c.slot = slot;
  c.values[V::kPresence] = -1;
  c.values[V::kId] = id;
  c.values[V::kHp] = c.values[V::kMaxHp] = r.ints[EnemyRecord::kHp];
  c.values[V::kPp] = c.values[V::kMaxPp] = r.ints[EnemyRecord::kPp];
  for (int i = 0; i < 4; ++i) {
    const int32_t stat = r.ints[EnemyRecord::kAttack + i];
    // An enemy's base, effective and current stats all start at the row's value.
    c.values[V::kBaseStats + i] = c.values[V::kEffectiveStats + i] =
        c.values[V::kCurrentStats + i] = stat;
  }
  c.values[V::kEvasion] = c.values[V::kCurrentStats + 2];
  c.values[V::kLevel] = r.ints[EnemyRecord::kLevel];

  for (int k = 0; k < EnemyRecord::kActionCount; ++k) {
    // An action id beyond the item table would name another row once cut to 16 bits; it is
    // stored as an empty entry instead.
    int32_t action = r.ints[EnemyRecord::kActions + k];
    if (!rules::Within(action, GameData::kItems)) action = 0;
    c.commands[k] = {static_cast<int16_t>(action),
                     rules::SaturateInt16(gameData.Item(action).ints[ItemRecord::kUses])};
  }
  // Entry 11 is written last, so it holds the fixed command whatever the enemy row gives there.
  for (int k = EnemyRecord::kActionCount; k < V::kCommands; ++k) c.commands[k] = {0, 0};
  c.commands[V::kFixedEntry] = {V::kFixedCommand, EquipSlot::kPaidByPp};

  // The name's codes plus the end mark must fit the record's name.
  static_assert(CombatantRecord::kNameBytes > EnemyRecord::kNameCodes);
  CopyEnemyName(id, c.name);
}

// "A, B,\nC, D,\nE\n...": the separator after the m-th of four or more names.
const char* NameSeparator(int m, int names) {
  // With 5 names this gives "A, B,\nC, D,\nE\n". With exactly 4 names it gives "A, B,\nC, D\n".
  switch (m) {
    case 1: return ", ";
    case 2: return ",\n";
    case 3: return ", ";
    case 4: return names == 4 ? "\n" : ",\n";
    case 5: return "\n";
    default: return ", ";
  }
}

void ComposeAppearanceMessage(const int32_t* troop, int count, GlyphCode* message) {
  int32_t distinct[GameData::kTroopSize];
  int names = 0;
  // Distinct ids are kept in first-seen order. For example, troop {7, 7, 9} names 7 then 9.
  for (int k = 0; k < count; ++k)
    if (std::find(distinct, distinct + names, troop[k]) == distinct + names)
      distinct[names++] = troop[k];

  textRenderer.ClearCompose();
  for (int m = 1; m <= names; ++m) {
    GlyphCode name[EnemyRecord::kNameCodes + 1];
    CopyEnemyName(distinct[m - 1], name);
    textRenderer.AppendGlyphCodes(name);
    // With fewer than four names, each name sits on its own line.
    textRenderer.AppendText(names < 4 ? "\n" : NameSeparator(m, names));
  }
  textRenderer.AppendText("が＿あらわれた！");
  // The result is cut to the message's size, and the compose buffer is cleared so the next message
  // starts empty.
  textRenderer.CopyComposed(message, BattleScene::kMessageBytes);
  textRenderer.ClearCompose();
}

// Stays at the int32 maximum instead of wrapping.
int32_t PlusOne(int32_t counter) { return rules::SaturateInt32(int64_t{counter} + 1); }

}  // namespace

BattleScene::BattleScene() = default;
BattleScene::~BattleScene() = default;

void BattleScene::LoadImages() {
  LoadImageTiles("system\\battleletter.png", 40, 10, 4, 16, 16, letterImages);
  LoadImageTiles("img\\battlechar_new.png", 25, 5, 5, 48, 64, portraitImages);
  LoadImageTiles("img\\blight.png", 2, 1, 2, 32, 16, starImages);
  LoadImageTiles("img\\hpgauge.png", 40, 5, 8, 48, 8, gaugeImages);
  // Gauges start hidden after the images are loaded.
  showGauges = 0;
}

void BattleScene::StartBattle(const int32_t enemyList[kGivenList], int32_t isScripted,
                              const int32_t parameters[kParams]) {
  ++battlesStarted;
  // The retry hands in the scene's own params and givenList: memmove copies onto itself.
  std::memmove(params, parameters, sizeof(params));
  // A sound parameter of 0 plays the default encounter sound.
  soundEffectBank.Play(params[kEncounterSound] != 0 ? params[kEncounterSound]
                                                    : kDefaultEncounterSound);
  // The same params[kSong] test picks the music in PlayMusicAfterBattle.
  if (params[kSong] != 0)
    musicManager.PlaySong(params[kSong]);
  else
    musicManager.PlayInterruptSong(-1);

  std::memmove(givenList, enemyList, sizeof(givenList));
  scripted = isScripted;
  actor = -1;
  messageWait = 0;
  fled = 0;
  panelsHidden = 0;

  // Drawn from the field as it stands, before the troop is rolled.
  DrawOpening(params[kOpeningStyle], stars);

  state = kBattleAppearance;
  round = 0;
  // A snapshot of cash. WriteBackResults stores this plus foundMoney.
  money = gameData.cash();
  // A retry keeps the troop and firstStrike of the previous attempt. Only a fresh battle copies or
  // rolls them.
  if (params[kRetry] == 0) {
    firstStrike = 0;
    if (scripted)
      std::copy(givenList, givenList + kGivenList, gameData.EnemyTroop);
    else
      gameData.RollEnemyTroop();
  }
  int32_t troop[GameData::kTroopSize];
  const int count = TroopEnemies(troop);
  // A first listed enemy drawn with the song image replaces the song chosen from params.
  if (count > 0 && gameData.Enemy(troop[0]).ints[EnemyRecord::kImage] == kSongImage)
    musicManager.PlaySong(kSongOfImage);

  foundMoney = 0;
  std::fill(std::begin(foundItems), std::end(foundItems), 0);
  std::fill(std::begin(deathFade), std::end(deathFade), 0);
  // Each image must be required before LayoutCombatants, which asks enemySprites for cell sizes.
  for (int k = 0; k < count; ++k)
    enemySprites.Require(gameData.Enemy(troop[k]).ints[EnemyRecord::kImage]);
  enemyCount = count;
  LayoutCombatants();

  // Every record starts empty, so nothing of the last battle (counters, enemies beyond this
  // troop) carries over.
  for (int s = 0; s < kSlots; ++s) {
    combatants[s] = CombatantRecord{};
    reflectMark[s] = 0;
    pending[s] = PendingOutcome{};
    // No number is shown for a slot until a hit clears this.
    pending[s].noNumber = 1;
    slotAnimations.active[s] = 0;
    slotShakes[s].timer = 0;
  }
  for (NumberPopup& popup : popups) popup.active = 0;

  // All four party slots are built. A member's presence comes from its saved ints, so an absent
  // member stays 0.
  for (int member = 0; member < kPartySlots; ++member) {
    BuildPartyRecord(combatants[member], member);
    BuildAttributeFlags(member);
  }
  for (int k = 0; k < enemyCount; ++k) {
    BuildEnemyRecord(combatants[kFirstEnemySlot + k], kFirstEnemySlot + k, troop[k]);
    BuildAttributeFlags(kFirstEnemySlot + k);
  }
  ComposeAppearanceMessage(troop, count, message);
}

void BattleScene::LayoutCombatants() {
  int32_t troop[GameData::kTroopSize];
  TroopEnemies(troop);
  // The clamp keeps the layout inside the eight enemy slots.
  const int n = std::clamp<int>(enemyCount, 0, kEnemySlots);
  // Indexed by enemy count: 2 enemies get a 30-pixel gap, 3 get 15 and 4 get 8. A single enemy and
  // 5 or more get none.
  static constexpr int kGaps[] = {0, 0, 30, 15, 8};
  const int32_t gap = n < 5 ? kGaps[n] : 0;
  int32_t width[kEnemySlots], height[kEnemySlots];
  int32_t row = 0;
  for (int k = 0; k < n; ++k) {
    const EnemyRecord& r = gameData.Enemy(troop[k]);
    width[k] = enemySprites.CellWidth(r.ints[EnemyRecord::kImage]);
    height[k] = enemySprites.CellHeight(r.ints[EnemyRecord::kImage]);
    row += width[k] + gap;
  }
  // row includes a trailing gap, which is added back before halving. For example, two 64-wide
  // enemies with gap 30 give row 188 and x = (30 - 188 + 320) >> 1 = 81. The second enemy then
  // starts at 175 and ends at 239, leaving 81 pixels each side.
  int32_t x = (gap - row + kScreenWidth) >> 1;
  for (int k = 0; k < kEnemySlots; ++k) {
    // Unused enemy slots are zeroed, so a smaller troop leaves no positions from a larger one.
    if (k >= n) {
      enemyX[k] = enemyY[k] = enemyImage[k] = enemyVariant[k] = 0;
      slotCentreX[kFirstEnemySlot + k] = slotCentreY[kFirstEnemySlot + k] = 0;
      continue;
    }
    const EnemyRecord& r = gameData.Enemy(troop[k]);
    enemyX[k] = x;
    slotCentreX[kFirstEnemySlot + k] = x + (width[k] >> 1);
    // The sprite's top is placed so its middle sits on the enemy row.
    enemyY[k] = kEnemyRowY - (height[k] >> 1);
    slotCentreY[kFirstEnemySlot + k] = kEnemyRowY;
    enemyImage[k] = r.ints[EnemyRecord::kImage];
    enemyVariant[k] = r.ints[EnemyRecord::kVariant];
    x += width[k] + gap;
  }
  for (int k = 0; k < kPartySlots; ++k) {
    panelX[k] = kPanelLeft + kPanelStep * k;
    panelY[k] = kPanelTop;
    slotCentreX[k] = panelX[k] + kPanelCentreOffset;
    slotCentreY[k] = kPanelCentreY;
  }
  slotCentreX[kAllEnemies] = slotCentreX[kAllParty] = slotCentreX[kEveryone] = kScreenWidth / 2;
  slotCentreY[kAllEnemies] = kEnemyRowY;
  slotCentreY[kAllParty] = kPanelCentreY;
  slotCentreY[kEveryone] = (kPanelCentreY + kEnemyRowY) / 2;
}

void BattleScene::Frame() {
  // Each pass draws, ticks the sprites, takes input, then runs the turn machine. A pass therefore
  // shows the state that the previous pass left.
  RunRepeatedPasses(repeatPass, kMaxPassesPerFrame, [this] {
    Draw();
    enemySprites.Tick();
    HandleInput();
    DrawCursor();
    RunTurn();
    UpdateNumberPopups();
  });
}

void BattleScene::PlayMusicAfterBattle() {
  if (params[kSong] == 0)
    musicManager.ResumeSong();
  else
    musicManager.PlaySong(params[kSongAfter]);
}

void BattleScene::WriteBackResults() {
  enemySprites.UnloadAll();
  PlayMusicAfterBattle();
  gameData.RollEncounterCountdown();
  // For example, money of INT32_MAX - 5 with 10 found stores INT32_MAX.
  gameData.cash() = rules::SaturateInt32(int64_t{money} + foundMoney);
  gameData.battleCount() = PlusOne(gameData.battleCount());
  if (fled) gameData.escapeCount() = PlusOne(gameData.escapeCount());

  for (int member = 0; member < kPartySlots; ++member) {
    const CombatantRecord& c = combatants[member];
    int32_t* ints = gameData.members[member].ints;
    // Values from HP up are written back; presence and id are not. Level is never written back,
    // and kills are not after a flight, so fleeing leaves the old kill count.
    for (int v = CombatantRecord::kHp; v < PartyMember::kInts; ++v) {
      if (v == CombatantRecord::kLevel || (fled && v == CombatantRecord::kKills)) continue;
      ints[v] = c.values[v];
    }
    // Only the first 8 status bytes go back. They include the cursor and scroll, so the command
    // cursor carries over.
    for (int b = 0; b < 8; ++b)
      gameData.memberStatus[member].bytes[b] = static_cast<uint8_t>(c.status[b]);
    // Only the uses left return to the equipment. Ids stay as they are.
    for (int k = 0; k < CombatantRecord::kCommands; ++k)
      gameData.equipment[member][k].value = c.commands[k].count;
  }
  // Runs after the stats are written back, and only if something grew.
  if (grew) gameData.RecomputeStats();
  // Runs after the counts are written, so items used up in the battle are seen.
  gameData.RemoveUsedUpItems();
  fieldMap.lookAhead = 0;
  fieldMap.lookAheadSpeed = 0;
  gameData.UpdateCatalogSeen();
}

int32_t BattleScene::PickLotteryTarget() {
  int32_t s = 0;
  for (int draw = 0; draw < kLotteryDraws; ++draw) {
    // Draws any slot 0-14. The group slots 12-14 hold zeroed records, so they fail Present and are
    // drawn again. If all draws fail, the last slot drawn is kept anyway.
    s = RandomUpTo(kSlots - 1);
    const CombatantRecord& c = Combatant(s);
    if (c.Present() && c.Conscious()) break;
  }
  lotteryTarget = s;
  return s;
}

void BattleScene::BuildAttributeFlags(int32_t slot) {
  // A slot outside 0-14 is ignored.
  if (slot < 0 || slot >= kSlots) return;
  CombatantRecord& c = combatants[slot];
  std::fill(std::begin(c.attributes), std::end(c.attributes), uint8_t{0});
  // All 16 entries are read, and empty ones read item row 0. Values of 0 or below set nothing.
  for (const CombatantRecord::Command& command : c.commands) {
    const ItemRecord& row = gameData.Item(command.id);
    for (int i = 0; i < 3; ++i) {
      const int32_t v = row.ints[ItemRecord::kAttributes + i];
      // The table has no flag for an id above 127; such an id grants nothing.
      if (v > 0 && v < CombatantRecord::kAttributes) c.attributes[v] = 1;
    }
  }
  if (slot >= kFirstEnemySlot &&
      gameData.Enemy(c.values[CombatantRecord::kId]).ints[EnemyRecord::kKind] == kMachineKind) {
    // Sets seven flags: 15, 16 and 18-22.
    for (int flag = 15; flag <= 22; ++flag)
      if (flag != 17) c.attributes[flag] = 1;
  }
}

CombatantRecord& BattleScene::Combatant(int32_t slot) {
  return combatants[slot >= 0 && slot < kSlots ? slot : 0];
}

int16_t BattleScene::ChosenRow(int32_t slot) {
  const CombatantRecord& c = Combatant(slot);
  // For example, a cursor of -1 reads entry 0.
  const int entry = std::clamp<int>(c.status[CombatantRecord::kCursor], 0,
                                    CombatantRecord::kCommands - 1);
  return c.commands[entry].id;
}

void ComposeBattleMessage(const GlyphCode* name, const char* text) {
  // The name gets an end mark of its own, so a record without one cannot run the copy on.
  GlyphCode bounded[CombatantRecord::kNameBytes + 1] = {};
  // Exactly 24 codes are copied, and bounded[24] stays 0, so the name ends there at the latest.
  if (name) std::copy_n(name, CombatantRecord::kNameBytes, bounded);
  textRenderer.ClearCompose();
  textRenderer.AppendGlyphCodes(bounded);
  if (text) textRenderer.AppendText(text);
  textRenderer.CopyComposed(battleScene.message, BattleScene::kMessageBytes);
  textRenderer.ClearCompose();
}
