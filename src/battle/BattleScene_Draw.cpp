// Drawing the battle screen: the backdrop and star field, the shakes and the screen flash, the
// windows of each state with the acting member's status box and command list, the enemies,
// the party panels with their boxes, overlays and HP gauges, and the charge glow. Every step
// leaves blending off and the colour modulation white behind it.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "battle/BattleScene.h"
#include "frame/FrameGlobals.h"
#include "frame/GaussianRandom.h"
#include "gamedata/RuleArithmetic.h"
#include "platform/Kit.h"

// Advanced by every drawing of the panels and never reset, so the pulse of the reflect box
// carries on from battle to battle.
int32_t BattleScene::panelPulse = 0;

namespace {

using Record = CombatantRecord;

constexpr int kScreenWidth = 320, kScreenHeight = 240;
constexpr int32_t kStyleStars = 2;
constexpr int kFlashEntry = 14;   // shake entry 14 also carries the screen flash
constexpr int kFlashTarget = 15;  // the request target of the flash alone
constexpr int32_t kFlashEffect = 50, kChargeEffect = 13;
constexpr int kPulseTop = 70;

// Cells of the panel sheet: a pose row of five plus the character, and two cells of their own.
constexpr int kCellNormal = 0, kCellActing = 5, kCellHurt = 10, kCellDown = 15, kCellWeak = 20;
constexpr int kCellOverlay = 19, kCellEmpty = 24;
constexpr int kGaugeCells = 40;

enum ShakeType : int32_t {
  kShakeJolt = 1,
  kShakeRise = 2,
  kShakeRandom = 3,
  kShakeLeap = 4,
  kShakeFlash = 5,
  kShakeRandom2 = 6,
  kShakeSmall = 7,
};

// ---- the steps of each state ----

enum class Window { kNone, kMessage, kCommandList, kEffects, kContinuePrompt, kTall, kCharge };
enum class Bodies { kNone, kBeforeWindows, kAfterWindows };

struct StateSteps {
  int32_t first, last;
  Window window;
  Bodies bodies;
};

// States not listed draw the backdrop and nothing else.
constexpr StateSteps kStateSteps[] = {
    {kBattleAppearance, kBattleAppearance, Window::kMessage, Bodies::kAfterWindows},
    {kBattleCommand, kBattleCommand, Window::kCommandList, Bodies::kBeforeWindows},
    {kBattleTarget, kBattleTarget, Window::kCommandList, Bodies::kAfterWindows},
    // The effects state draws the bodies itself, under the slot effects.
    {kBattleImpact, kBattleAfterHit, Window::kEffects, Bodies::kNone},
    {kBattleVictory, kBattleWipedOut, Window::kMessage, Bodies::kBeforeWindows},
    {kBattleContinuePrompt, kBattleContinuePrompt, Window::kContinuePrompt, Bodies::kNone},
    {kBattleGrowth, kBattleGrowth, Window::kNone, Bodies::kBeforeWindows},
    {kBattleReport, 24, Window::kTall, Bodies::kBeforeWindows},
    {25, 25, Window::kNone, Bodies::kBeforeWindows},
    {kBattleCharge, kBattleCharge, Window::kCharge, Bodies::kBeforeWindows},
    {kBattleFirstStrike, kBattleFirstStrikeMessage, Window::kMessage, Bodies::kAfterWindows},
};

StateSteps StepsOf(int32_t state) {
  for (const StateSteps& s : kStateSteps)
    if (state >= s.first && state <= s.last) return s;
  return {state, state, Window::kNone, Bodies::kNone};
}

// A double brought into the int range before it is cut toward zero.
int32_t TruncToInt(double v) {
  if (!(v == v)) return 0;
  return static_cast<int32_t>(std::trunc(std::clamp(v, -2147483648.0, 2147483647.0)));
}

void DrawMessageWindow(const GlyphCode* message, int bottom, int lines) {
  // The message is the scene's own, but a bounded copy keeps the drawing inside it whatever
  // its last byte holds.
  GlyphCode text[BattleScene::kMessageBytes];
  std::memcpy(text, message, sizeof(text) - 1);
  text[sizeof(text) - 1] = 0;
  // 22 glyphs a line (23 with closing punctuation) end at x 244 (252), the window's inner
  // edge at the same 8-pixel margin as its left side.
  constexpr int kLineWidth = 21;
  windowFrame.Draw(60, 4, 260, bottom, 0);
  textRenderer.DrawGlyphCodes(68, 16, kLineWidth, lines, text);
}

// ---- status box and command list ----

bool IsPartySlot(int32_t slot) { return rules::Within(slot, BattleScene::kPartySlots); }

// Categories the list greys out: never a battle command.
bool UnusableCategory(int32_t category) {
  return category == 1 || category == 4 || category == 315 || (category >= 201 && category <= 299);
}

int32_t PpCost(int32_t id) { return gameData.Item(id).ints[ItemRecord::kPpCost]; }

// Composed text goes through the shared compose buffer, which is left empty.
void DrawComposed(int x, int y) {
  GlyphCode copy[TextRenderer::kComposeSize];
  textRenderer.CopyComposed(copy, sizeof(copy));
  textRenderer.ClearCompose();
  textRenderer.DrawGlyphCodes(x, y, 10, 1, copy);
}

void DrawFraction(int x, int y, int32_t value, int32_t max) {
  textRenderer.ClearCompose();
  textRenderer.AppendNumber(value);
  textRenderer.AppendText("/");
  textRenderer.AppendNumber(max);
  DrawComposed(x, y);
}

void DrawCount(int y, int32_t count) {
  textRenderer.DrawNumberClamped(246, y, count, 2, 9999, 0, false);
}

void DrawMemberName(int32_t character) {
  // A character index from a save outside 0-3 names nobody.
  if (!rules::Within(character, GameData::kMembers)) return;
  textRenderer.DrawText(53, 14, Terminated(gameData.memberNames[character]).text);
}

void DrawPpCost(const Record& a) {
  const int32_t cursor = a.status[Record::kCursor];
  // A cursor beyond the sixteen entries points at no command: no cost is shown.
  if (!rules::Within(cursor, Record::kCommands)) return;
  const int32_t cost = PpCost(a.commands[cursor].id);
  if (cost <= 0) return;
  if (int64_t{a.values[Record::kPp]} - cost < 0)
    SetColorModulation(128, 128, 128);
  else
    SetColorModulation(0, 192, 0);
  textRenderer.ClearCompose();
  textRenderer.AppendNumber(cost);
  DrawComposed(127, 38);
  SetColorModulation(255, 255, 255);
}

struct Label {
  int x, y;
  const char* text;
};
constexpr Label kLabels[] = {{52, 26, "体"}, {52, 38, "賽"},  {60, 52, "剣"},
                             {60, 64, "靴"}, {104, 52, "盾"}, {104, 64, "魔"}};

struct StatField {
  int x, y, value;
};
constexpr StatField kStats[] = {{68, 52, Record::kCurrentStats + 0},
                                {112, 52, Record::kCurrentStats + 1},
                                {68, 64, Record::kCurrentStats + 2},
                                {112, 64, Record::kCurrentStats + 3}};

void DrawListLine(int32_t actor, const Record& a, int32_t entry, int y) {
  const Record::Command& command = a.commands[entry];
  const ItemRecord& row = gameData.Item(command.id);
  const int32_t cost = row.ints[ItemRecord::kPpCost];
  const bool unusable = UnusableCategory(row.ints[ItemRecord::kCategory]);

  // A row's name fills its field in a damaged table; the copy ends it.
  GlyphCode name[ItemRecord::kNameCodes + 1];
  std::memcpy(name, row.name, ItemRecord::kNameCodes);
  name[ItemRecord::kNameCodes] = 0;
  const bool grey = unusable || cost > a.values[Record::kPp];
  if (grey) SetColorModulation(128, 128, 128);
  textRenderer.DrawGlyphCodes(166, y, 23, 1, name);
  if (grey) SetColorModulation(255, 255, 255);

  if (command.count >= 0) {
    if (command.id != 0) DrawCount(y, command.count);
  } else if (command.count == EquipSlot::kUnlimited) {
    if (unusable) SetColorModulation(128, 128, 128);
    textRenderer.DrawText(254, y, "-");
    SetColorModulation(255, 255, 255);
  } else if (command.count == EquipSlot::kPaidByPp && cost > 0) {
    const int32_t uses = gameData.UsesLeftByPp(actor, a.values[Record::kPp], entry);
    SetColorModulation(UsesLeftTint[0], UsesLeftTint[1], UsesLeftTint[2]);
    if (uses >= 0) DrawCount(y, uses);
    SetColorModulation(255, 255, 255);
  }
}

void DrawStatusBox(int32_t actor, int32_t state) {
  windowFrame.Draw(45, 4, 153, 80, 0);
  windowFrame.Draw(153, 4, 275, 80, state == kBattleCommand ? 1 : 0);
  // The box shows a party member's record; no other slot has one to show.
  if (!IsPartySlot(actor)) return;
  const Record& a = battleScene.combatants[actor];

  DrawMemberName(a.values[Record::kId]);
  DrawFraction(63, 26, a.values[Record::kHp], a.values[Record::kMaxHp]);
  DrawFraction(63, 38, a.values[Record::kPp], a.values[Record::kMaxPp]);
  DrawPpCost(a);

  SetColorModulation(0, 255, 255);
  for (const Label& label : kLabels) textRenderer.DrawText(label.x, label.y, label.text);
  SetColorModulation(255, 255, 255);
  for (const StatField& stat : kStats)
    textRenderer.DrawNumberClamped(stat.x, stat.y, a.values[stat.value], 3, 999, 0, false);

  const int32_t scroll = a.status[Record::kScroll];
  for (int k = 0; k < 4; ++k) {
    const int32_t entry = scroll + k;
    // Lines beyond the sixteen entries (a scroll from a damaged save) stay empty.
    if (!rules::Within(entry, Record::kCommands)) continue;
    DrawListLine(actor, a, entry, 16 + 16 * k);
  }
}

// ---- continue prompt and charge glow ----

void DrawContinuePrompt(const GlyphCode* message) {
  fieldMap.Draw(0);
  noticeBox.SetText(message);
  noticeBox.Show(true);
  windowFrame.DrawRect(200, 100, 78, 64, 1);
  textRenderer.DrawText(216, 112, "あります!");
  textRenderer.DrawText(216, 128, "もうねぇよ");
  textRenderer.DrawText(216, 144, "あんただれ?");
}

void DrawChargeGlow(BattleScene& b) {
  if (!rules::Within(b.actor, BattleScene::kSlots)) return;
  const int32_t c = b.chargeCounter;
  const int cx = b.slotCentreX[b.actor], cy = b.slotCentreY[b.actor];
  // The black disc swells and fades over the first six frames of the charge.
  if (c < 6) {
    SetBlendMode(kBlendAlpha, rules::SaturateInt32(286 - int64_t{48} * c));
    DrawCircle(cx, cy, rules::SaturateInt32(int64_t{35} * c + 20), MakeScreenColor(0, 0, 0), 1);
  }
  SetBlendMode(kBlendAlpha, 64);
  b.effectCatalog.DrawFrameCentred(cx, cy, kChargeEffect, c % 8);
  SetBlendMode(kBlendAlpha, 128);
  b.effectCatalog.DrawFrameCentred(cx, cy, kChargeEffect, c / 2);
  SetBlendMode(kBlendNone, 0);
  b.effectCatalog.DrawFrameCentred(cx, cy, kChargeEffect, c / 3);
}

// ---- party panels ----

struct Tint {
  int r, g, b;
};
constexpr Tint kWhite = {255, 255, 255};

void SetTint(const Tint& t) { SetColorModulation(t.r, t.g, t.b); }

bool Holds(const Record& c, int statusByte) { return c.status[statusByte] != 0; }

// Ailments that show a member weak.
constexpr int kWeakeningStatuses[] = {Record::kSick,   Record::kParalysed, Record::kPoisoned,
                                      Record::kBlind,  Record::kAsleep,    Record::kFrozen,
                                      Record::kSuffocating};

bool LooksWeak(const Record& c) {
  if (c.values[Record::kHp] <= (c.values[Record::kMaxHp] >> 2)) return true;
  return std::any_of(std::begin(kWeakeningStatuses), std::end(kWeakeningStatuses),
                     [&c](int s) { return Holds(c, s); });
}

// The overlay's tints in the order they are tried: the last one that holds wins. -1 stands
// for the ESP-reflect turns, a value rather than a status byte.
constexpr int kReflectTurns = -1;
struct OverlayTint {
  int statusByte;
  Tint tint;
};
constexpr OverlayTint kOverlayTints[] = {
    {Record::kCrimson, {255, 0, 0}},     {kReflectTurns, {112, 210, 255}},
    {Record::kEspSealed, {200, 255, 64}}, {Record::kParalysed, {255, 200, 0}},
    {Record::kPoisoned, {0, 128, 0}},     {Record::kSick, {128, 0, 255}},
    {Record::kBlind, {32, 32, 64}},       {Record::kAsleep, {128, 0, 64}},
    {Record::kConfused, {86, 64, 250}},   {Record::kSuffocating, {200, 250, 64}},
};

int32_t ReflectTurns(const Record& c) { return c.values[Record::kEspReflectTurns]; }

// The cell of the member's pose row, or -1 for a character index outside 0-3.
int PanelCell(int row, int32_t character) {
  return rules::Within(character, BattleScene::kPartySlots) ? row + character : -1;
}

void DrawPanelCell(const BattleScene& b, int x, int y, int cell) {
  if (cell >= 0) DrawGraph(x, y, b.portraitImages[cell], 1);
}

// The hurt panel's jitter, -j..j, for a pending hit of amount against the current HP.
int32_t Jitter(const Record& c, const PendingOutcome& p) {
  const int32_t hp = c.values[Record::kHp];
  int64_t j = 10;
  // amount × 8 runs wide: a huge hit would overflow it in 32 bits.
  if (hp > 0 && p.kill == 0) j = std::min<int64_t>(int64_t{p.amount} * 8 / hp, 10);
  const int32_t reach = static_cast<int32_t>(j);
  const int32_t draw = RandomUpTo(2 * reach);
  return reach - draw;
}

void DrawBox(BattleScene& b, int x, int y, int alpha, uint32_t colour) {
  SetBlendMode(kBlendAlpha, alpha);
  b.DrawClippedBox(x + 4, y + 4, x + 40, y + 59, colour, 1);
  SetBlendMode(kBlendNone, 0);
}

void DrawPanel(BattleScene& b, int i, int32_t pulse) {
  const Record& c = b.combatants[i];
  const PendingOutcome& p = b.pending[i];
  const int x = b.panelX[i] + b.slotShakes[i].offsetX;
  const int y = b.panelY[i] + b.slotShakes[i].offsetY;
  const int32_t character = c.values[Record::kId];

  if (c.values[Record::kPresence] != 1 || b.panelsHidden) {
    DrawPanelCell(b, x, y, kCellEmpty);
    return;
  }
  if (Holds(c, Record::kUnconscious)) {
    DrawPanelCell(b, x, y, PanelCell(kCellDown, character));
    return;
  }
  if (Holds(c, Record::kAirborne)) {
    DrawPanelCell(b, x, y, kCellEmpty);
    return;
  }

  const bool frozen = Holds(c, Record::kFrozen);
  Tint tint = kWhite;
  if (Holds(c, Record::kCrimson)) tint = {255, 64, 94};
  if (frozen) tint = {0, 230, 255};
  SetTint(tint);

  const bool acting = i == b.actor;
  const bool choosing = b.state == kBattleCommand || b.state == kBattleTarget;
  const int lift = acting && (choosing || b.state == kBattleImpact) ? -5 : 0;
  const int top = y + lift;

  int32_t j = 0;
  if (p.amount > 0 && p.heal == 0 && p.noNumber == 0 && !frozen) {
    j = Jitter(c, p);
    DrawPanelCell(b, x, top - j, PanelCell(kCellHurt, character));
  } else {
    int row = kCellNormal;
    if (acting && b.state == kBattleImpact)
      row = kCellActing;
    else if (LooksWeak(c))
      row = acting && choosing ? kCellNormal : kCellWeak;
    DrawPanelCell(b, x, top, PanelCell(row, character));
  }

  // The boxes over the panel: a shield, else a reflect pulse, else a counter stance; then a
  // reflected hit and the ice.
  if (Holds(c, Record::kShield)) {
    if (p.statusCode == 10 && p.parameter == -1)
      DrawBox(b, x, top, 200, MakeScreenColor(255, 255, 255));
    else
      DrawBox(b, x, top, 128, MakeScreenColor(255, 53, 129));
  } else if (ReflectTurns(c) > 0) {
    DrawBox(b, x, top, 64, MakeScreenColor(pulse + 12, pulse + 180, 255));
  } else if (c.values[Record::kCounterStance] > 0 && c.values[Record::kCounterColour] > 0) {
    DrawBox(b, x, top, 128, static_cast<uint32_t>(c.values[Record::kCounterColour]));
  }
  if (p.statusCode == 16) DrawBox(b, x, top, 200, MakeScreenColor(205, 205, 205));
  if (frozen) DrawBox(b, x, top, 64, MakeScreenColor(255, 255, 255));

  for (const OverlayTint& o : kOverlayTints) {
    const bool holds = o.statusByte == kReflectTurns ? ReflectTurns(c) > 0 : Holds(c, o.statusByte);
    if (holds) tint = o.tint;
  }
  SetTint(tint);
  DrawPanelCell(b, x, top - j, kCellOverlay);
  SetTint(kWhite);
}

// ---- enemies ----

struct PoseStatus {
  int statusByte;
  int32_t poseType;
};
// Tried in this order: the last that holds gives the pose type.
constexpr PoseStatus kPoseStatuses[] = {
    {Record::kEspSealed, 21}, {Record::kPoisoned, 3},  {Record::kSick, -1},
    {Record::kBlind, 4},      {Record::kAsleep, 11},   {Record::kConfused, 12},
    {Record::kParalysed, 2},  {Record::kSuffocating, 13},
};
constexpr int32_t kPoseActing = 1, kPoseFrozen = 14;
constexpr int32_t kFadeEnd = 30;

bool IsSpriteImage(int32_t image) { return rules::Within(image, EnemySprites::kImages); }

void DrawPresentEnemy(BattleScene& b, int k, int x, int y) {
  const int slot = BattleScene::kFirstEnemySlot + k;
  const Record& c = b.combatants[slot];
  int32_t pose = 0;
  for (const PoseStatus& s : kPoseStatuses)
    if (Holds(c, s.statusByte)) pose = s.poseType;
  if (slot == b.actor) pose = kPoseActing;

  Tint tint = kWhite;
  if (Holds(c, Record::kBlind)) tint = {148, 138, 159};
  if (Holds(c, Record::kCrimson)) tint = {255, 64, 94};
  if (Holds(c, Record::kFrozen)) {
    tint = {0, 230, 255};
    pose = kPoseFrozen;
  }
  SetTint(tint);
  enemySprites.Draw(x, y, b.enemyImage[k], b.enemyVariant[k], pose);
}

void DrawFadingEnemy(BattleScene& b, int k, int x, int y) {
  const int64_t d = b.deathFade[k];
  // The kit clamps the tint and the parameter to 0..255: the red outlasts the blue.
  SetColorModulation(rules::SaturateInt32(650 - 25 * d), 0, rules::SaturateInt32(400 - 20 * d));
  SetBlendMode(kBlendAdd, rules::SaturateInt32(255 - 5 * d));
  enemySprites.Draw(x, y, b.enemyImage[k], b.enemyVariant[k], 0);
  SetBlendMode(kBlendNone, 0);
  SetTint(kWhite);
}

}  // namespace

void BattleScene::Draw() {
  DrawGraph(0, 0, WorkScreen, 0);

  if (params[kOpeningStyle] == kStyleStars) {
    for (StarParticle& star : stars) {
      star.Update();
      if (rules::Within(star.blink, 2)) DrawGraph(star.drawnX, star.y, starImages[star.blink], 1);
    }
  } else {
    DrawGraph(0, 0, fieldMap.edgeLeftImage, 0);
    DrawGraph(280, 0, fieldMap.edgeRightImage, 0);
  }

  UpdateShakeOffsets();

  const SlotShake& flash = slotShakes[kFlashEntry];
  if (flash.timer > 0 && flash.type == kShakeFlash) {
    SetBlendMode(kBlendAlpha, rules::SaturateInt32(int64_t{5} * flash.timer + 6));
    effectCatalog.DrawFrame(0, 0, kFlashEffect, 0);
    SetBlendMode(kBlendNone, 0);
  }

  const StateSteps steps = StepsOf(state);
  if (steps.bodies == Bodies::kBeforeWindows) {
    DrawEnemies();
    DrawPartyPanels();
  }

  switch (steps.window) {
    case Window::kNone: break;
    case Window::kMessage: DrawMessageWindow(message, 80, 4); break;
    case Window::kTall: DrawMessageWindow(message, 240, 14); break;
    case Window::kCommandList: DrawStatusBox(actor, state); break;
    case Window::kEffects:
      DrawMessageWindow(message, 80, 4);
      DrawEnemies();
      DrawPartyPanels();
      DrawSlotEffects();
      // The slot effects leave the tint of the last one drawn.
      SetColorModulation(255, 255, 255);
      break;
    case Window::kContinuePrompt: DrawContinuePrompt(message); break;
    case Window::kCharge:
      DrawMessageWindow(message, 80, 4);
      DrawChargeGlow(*this);
      break;
  }

  if (steps.bodies == Bodies::kAfterWindows) {
    DrawEnemies();
    DrawPartyPanels();
  }

  SetBlendMode(kBlendNone, 0);
  SetColorModulation(255, 255, 255);
}

void BattleScene::RequestShake(int32_t targetSlot, int32_t type, int32_t duration) {
  auto set = [this, type, duration](int entry) {
    slotShakes[entry].type = type;
    slotShakes[entry].timer = duration;
  };
  const int enemies = std::clamp<int>(enemyCount, 0, kEnemySlots);
  if (targetSlot >= 0 && targetSlot < kAllEnemies) {
    set(targetSlot);
  } else if (targetSlot == kAllEnemies) {
    for (int s = kFirstEnemySlot; s < kFirstEnemySlot + enemies; ++s) set(s);
  } else if (targetSlot == kAllParty) {
    for (int s = 0; s < kPartySlots; ++s) set(s);
  } else if (targetSlot == kEveryone) {
    for (int s = 0; s < kFirstEnemySlot + enemies; ++s) set(s);
  } else if (targetSlot == kFlashTarget) {
    set(kFlashEntry);
  }
}

void BattleScene::UpdateShakeOffsets() {
  // One jolt for the frame, shared by every entry of type 1.
  const int32_t a = RandomUpTo(18) - 9;
  const int32_t b = RandomUpTo(18) - 9;
  for (SlotShake& s : slotShakes) {
    s.offsetX = s.offsetY = 0;
    if (s.timer <= 0) continue;
    const int64_t t = s.timer;
    switch (s.type) {
      case kShakeJolt:
        s.offsetX = a;
        s.offsetY = b;
        break;
      case kShakeRise:
        s.offsetX = RandomUpTo(18) - 9;
        s.offsetY = rules::SaturateInt32(t - 17);
        break;
      case kShakeRandom:
      case kShakeRandom2:
        s.offsetX = RandomUpTo(18) - 9;
        s.offsetY = RandomUpTo(18) - 9;
        break;
      case kShakeLeap:
        // Up out of sight for three frames, then falling back onto its place.
        if (t >= 8)
          s.offsetY = rules::SaturateInt32(18 * t - 252);
        else if (t >= 5)
          s.offsetY = -240;
        else
          s.offsetY = static_cast<int32_t>(-48 - 18 * t);
        break;
      case kShakeSmall:
        s.offsetX = RandomUpTo(8) - 4;
        s.offsetY = RandomUpTo(8) - 4;
        break;
      default: break;
    }
    --s.timer;
  }
}

void BattleScene::DrawPartyPanels() {
  SetBlendMode(kBlendNone, 0);
  // Past 70 the pulse starts again at 0 (so does a pulse somehow below 0).
  panelPulse = rules::Within(panelPulse, kPulseTop) ? panelPulse + 1 : 0;
  const int32_t t = std::abs(35 - panelPulse);
  for (int i = 0; i < kPartySlots; ++i) DrawPanel(*this, i, t);
  SetBlendMode(kBlendNone, 0);
  if (showGauges) DrawHpGauges();
}

void BattleScene::DrawHpGauges() {
  for (int i = 0; i < kPartySlots; ++i) {
    const CombatantRecord& c = combatants[i];
    if (!c.Present()) continue;
    const int32_t hp = c.values[CombatantRecord::kHp], maxHp = c.values[CombatantRecord::kMaxHp];
    // Without a max HP there is nothing to measure against: the gauge shows empty.
    int32_t level = 0;
    if (maxHp > 0) {
      level = TruncToInt(static_cast<double>(hp) / maxHp * 39.0);
      if (level == 0 && hp > 0) level = 1;
    }
    // Full or more shows cell 0; a negative HP shows the empty cell like 0 does.
    const int cell = std::clamp<int64_t>(int64_t{kGaugeCells - 1} - level, 0, kGaugeCells - 1);
    DrawGraph(panelX[i], 231, gaugeImages[cell], 1);
  }
}

void BattleScene::DrawEnemies() {
  const int enemies = std::clamp<int>(enemyCount, 0, kEnemySlots);
  for (int k = 0; k < enemies; ++k) {
    const SlotShake& shake = slotShakes[kFirstEnemySlot + k];
    const int x = enemyX[k] + shake.offsetX, y = enemyY[k] + shake.offsetY;
    // An image id the definitions cannot name has no sheet: nothing is drawn for it.
    const bool drawable = IsSpriteImage(enemyImage[k]);
    if (combatants[kFirstEnemySlot + k].Present()) {
      if (drawable) DrawPresentEnemy(*this, k, x, y);
      continue;
    }
    const int32_t d = deathFade[k];
    if (d <= 0) continue;
    if (drawable) DrawFadingEnemy(*this, k, x, y);
    // The fade runs from 1 to 29 and then ends.
    deathFade[k] = d + 1 >= kFadeEnd ? 0 : d + 1;
  }
}

void BattleScene::DrawClippedBox(int x1, int y1, int x2, int y2, uint32_t colour, int fill) {
  x1 = std::max(x1, 0);
  y1 = std::max(y1, 0);
  x2 = std::min(x2, kScreenWidth);
  y2 = std::min(y2, kScreenHeight);
  if (x2 < 0 || y2 < 0 || x1 > kScreenWidth || y1 > kScreenHeight) return;
  DrawRect(x1, y1, x2, y2, colour, fill);
}

void StarParticle::Respawn(int32_t initial) {
  if (initial)
    x = RandomUpTo(384) - 64;
  else
    x = -RandomUpTo(64);
  speed = RandomUpTo(2900) * 0.01 + 3.0;
  y = TruncToInt(GaussianRandom() * 40 + 120);
  if (RandomUpTo(99) < 40) y = RandomUpTo(240);
  // Stars far from the middle line move slower; the step is whole pixels per 60 rows.
  const int64_t away = std::abs(int64_t{y} - 120) / 60;
  speed = speed - static_cast<double>(away) + 1.0;
  drawnX = TruncToInt(x);
  blink = RandomUpTo(1);
}

void StarParticle::Update() {
  x += speed;
  drawnX = TruncToInt(x);
  blink = 1 - blink;
  if (x > 320.0) Respawn(0);
}
