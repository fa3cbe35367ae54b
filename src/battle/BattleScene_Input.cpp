// The battle's decisions: the player's keys in every waiting state with the pointing hand, the
// target an action's range gives, the enemies' choice with the round-scripted boss pattern, a
// confused combatant's random choice, and the continue prompt after a defeat.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "battle/BattleScene.h"
#include "frame/FrameGlobals.h"
#include "platform/Kit.h"

namespace {

enum Button : int {
  kUp = 0,
  kDown = 1,
  kRight = 2,
  kLeft = 3,
  kCircle = 4,
  kCross = 5,
  kSquare = 6,
  kTriangle = 7,
  kR = 8,
  kL = 9,
};

using Record = CombatantRecord;

constexpr int kLastListEntry = Record::kFixedEntry;  // the list shows entries 0-11
constexpr int kListLines = 4;
constexpr int kLastScroll = kLastListEntry - (kListLines - 1);
constexpr int kCursorStep = 4;  // R and L
constexpr int kTargetSteps = 9;
constexpr int kMaxDraws = 100;

// Target ranges (item int 10) with a rule of their own here.
constexpr int32_t kRangeOneOpponent = 0, kRangeOneAlly = 1, kRangeAllOpponents = 2,
                  kRangeAllAllies = 3, kRangeUser = 10;
constexpr int32_t kLastSwitchableRange = kRangeAllAllies;

constexpr int32_t kBossRow = 633;  // entry 4 of the scripted boss from round 11 on
constexpr int kBossRowEntry = 4;
constexpr int32_t kPatternBoss = 1, kPatternOpensWithFixed = 2;

bool Pressed(int b) { return inputState.IsPressed(b); }
bool Repeated(int b) { return inputState.IsRepeated(b); }
bool Held(int b) { return inputState.IsHeld(b); }
bool OkOrCancel() { return Pressed(kCircle) || Pressed(kCross); }

const ItemRecord& Row(int32_t id) { return gameData.Item(id); }
int32_t Category(int32_t id) { return Row(id).ints[ItemRecord::kCategory]; }
int32_t PpCost(int32_t id) { return Row(id).ints[ItemRecord::kPpCost]; }
int32_t TargetRange(int32_t id) { return Row(id).ints[ItemRecord::kRange]; }
// An id outside the table names no row; Item would give row 0, the empty entry.
bool RealRow(int32_t id) { return id > 0 && id < GameData::kItems; }

// Categories the list shows that are never used as a battle command.
bool NeverACommand(int32_t category) {
  return category == 1 || category == 4 || category == 315 || (category >= 201 && category <= 299);
}

bool CanPay(const Record& c, int32_t id) {
  return int64_t{c.values[Record::kPp]} - PpCost(id) >= 0;
}

// A save's cursor and scroll are brought into range when it is read, but the record is data
// all the same: keep the cursor on a listed entry and the four lines inside the 16.
void BoundCursor(Record& c) {
  c.status[Record::kCursor] =
      static_cast<int8_t>(std::clamp<int>(c.status[Record::kCursor], 0, kLastListEntry));
  c.status[Record::kScroll] =
      static_cast<int8_t>(std::clamp<int>(c.status[Record::kScroll], 0, kLastScroll));
}

// The y of the list line the cursor stands on.
int CommandLineY(BattleScene& b) {
  const Record& a = b.Combatant(b.actor);
  const int c = std::clamp<int>(a.status[Record::kCursor], 0, kLastListEntry);
  const int s = std::clamp<int>(a.status[Record::kScroll], 0, kLastScroll);
  return (c - s + 1) * 16;
}

Record& Enemy(BattleScene& b, int k) { return b.Combatant(BattleScene::kFirstEnemySlot + k); }

int FirstPresentEnemy(BattleScene& b) {
  for (int k = 0; k < BattleScene::kEnemySlots; ++k)
    if (Enemy(b, k).Present()) return k;
  return 0;
}

int FirstPresentMember(BattleScene& b) {
  for (int m = 0; m < BattleScene::kPartySlots; ++m)
    if (b.Combatant(m).Present()) return m;
  return 0;
}

// ---- key waits and the command list ----

void GoTo(BattleScene& b, int32_t next, bool repeat) {
  b.state = next;
  if (repeat) b.repeatPass = 1;
}

bool CommandAccepted(const Record& a, const Record::Command& entry) {
  const int32_t category = Category(entry.id);
  if (NeverACommand(category)) return false;
  if (!CanPay(a, entry.id)) return false;
  if (!RealRow(entry.id)) return false;
  if (category >= ItemRecord::kLastInventoryCategory) return true;
  if (entry.count > 0 || category == 51) return true;
  return category >= 101 && category <= 199 &&
         Row(entry.id).ints[ItemRecord::kUses] == EquipSlot::kUnlimited;
}

void CommandList(BattleScene& b) {
  Record& a = b.Combatant(b.actor);
  BoundCursor(a);
  int c = a.status[Record::kCursor];
  int s = a.status[Record::kScroll];
  if (Repeated(kUp) && c > 0) --c;
  if (Repeated(kL)) c = std::max(c - kCursorStep, 0);
  if (Repeated(kDown) && c < kLastListEntry) ++c;
  if (Repeated(kR)) c = std::min(c + kCursorStep, kLastListEntry);
  // Up to four lines a frame, so a jump of five lines lags one frame behind.
  for (int i = 0; i < kListLines; ++i) {
    if (c < s) --s;
    if (c > s + kListLines - 1) ++s;
  }
  a.status[Record::kCursor] = static_cast<int8_t>(c);
  a.status[Record::kScroll] = static_cast<int8_t>(s);

  const Record::Command& entry = a.commands[c];
  if (Held(kTriangle)) {
    gameData.DrawItemInfo(entry.id);
    return;
  }
  if (!Pressed(kCircle)) return;
  b.ResolveTarget(entry.id, 0);
  if (CommandAccepted(a, entry)) {
    b.state = kBattleTarget;
    soundEffectBank.Play(3);
  } else {
    soundEffectBank.Play(4);
  }
}

// ---- target choice ----

// One press of left or right: the next present combatant of the side in that direction. The
// wrap goes through one position past the ends (4 or enemyCount going left, -1 going right),
// which is passed over without a look-up: as a slot it would be the first enemy for the party
// side and party slot 3 for the enemy side.
void StepTarget(BattleScene& b, int direction) {
  const bool party = b.side == 1;
  const int count = party ? BattleScene::kPartySlots
                          : std::clamp<int32_t>(b.enemyCount, 0, BattleScene::kEnemySlots);
  int t = b.target;
  for (int step = 0; step < kTargetSteps; ++step) {
    t += direction;
    if (direction < 0 && t < 0) t = count;
    if (direction > 0 && t >= count) t = -1;
    if (t < 0 || t >= count) continue;
    const Record& r = party ? b.Combatant(t) : Enemy(b, t);
    if (r.Present()) {
      b.target = t;
      return;
    }
  }
}

void TargetChoice(BattleScene& b) {
  const int32_t range = TargetRange(b.ChosenRow(b.actor));
  if (Pressed(kCross)) {
    b.state = kBattleCommand;
    soundEffectBank.Play(1);
  } else if (Pressed(kCircle)) {
    b.state = kBattleActionStart;
  }
  if (b.target >= 0 && range != kRangeUser) {
    if (Repeated(kLeft)) StepTarget(b, -1);
    if (Repeated(kRight)) StepTarget(b, 1);
  }
  if (range > kLastSwitchableRange) return;
  const bool single = range == kRangeOneOpponent || range == kRangeOneAlly;
  if (Pressed(kUp)) {
    b.side = -1;
    if (single) b.target = FirstPresentEnemy(b);
  }
  if (Pressed(kDown)) {
    b.side = 1;
    if (single) b.target = FirstPresentMember(b);
  }
  if ((Pressed(kUp) || Pressed(kDown)) && (range == kRangeAllOpponents || range == kRangeAllAllies))
    b.target = -1;
}

// ---- defeat and the continue prompt ----

void WipedOut(BattleScene& b) {
  if (b.params[BattleScene::kLossEndsGame] == 1) {
    titleScreen.EnterEnding(3);
    return;
  }
  if (!OkOrCancel()) return;
  GoTo(b, kBattleContinuePrompt, true);
  b.PlayMusicAfterBattle();
  // The leader's character index comes from a save or a script.
  int32_t leader = gameData.FieldAbility();
  if (leader < 0 || leader >= BattleScene::kPartySlots) leader = 0;
  textRenderer.ClearCompose();
  textRenderer.AppendText("この＿みじゅくものが……!\n");
  textRenderer.AppendGlyphCodes(Terminated(b.Combatant(leader).name).text);
  textRenderer.AppendText("よ、たたかいつづける＿ゆうきは＿あるか?");
  textRenderer.CopyComposed(b.message, BattleScene::kMessageBytes);
  textRenderer.ClearCompose();
  b.target = 0;
}

void GiveUp() {
  titleScreen.Enter(0);
  gameData.NewGameReset(0);
  SceneId = kSceneTitle;
}

void ContinuePrompt(BattleScene& b) {
  if (Repeated(kDown)) ++b.target;
  if (Repeated(kUp)) --b.target;
  b.target = std::clamp<int32_t>(b.target, 0, 2);
  if (!Pressed(kCircle)) return;
  switch (b.target) {
    case 0: {
      b.params[BattleScene::kRetry] = 1;
      // StartBattle fills givenList and params from its arguments.
      int32_t list[BattleScene::kGivenList];
      int32_t params[BattleScene::kParams];
      std::copy(std::begin(b.givenList), std::end(b.givenList), list);
      std::copy(std::begin(b.params), std::end(b.params), params);
      b.StartBattle(list, b.scripted, params);
      break;
    }
    case 1:
      GiveUp();
      break;
    default:
      noticeBox.ShowNotice("それは＿ひみつです。");
      GiveUp();
      break;
  }
}

// ---- target resolution ----

enum Pick {
  kPickUnchanged,
  kPickFirstEnemy,
  kPickFirstMember,
  kPickAllEnemies,
  kPickAllParty,
  kPickEveryone,
  kPickEnemyDrawn,
  kPickMemberDrawn,
  kPickMemberDrawnEnemyRules,
  kPickUserAsMember,     // target actor, side 1
  kPickUserAsEnemy,      // target actor - 4, side -1
  kPickUserOnEnemySide,  // target actor, side -1: where a confused member's self-action lands
};

constexpr int kModes = 4;
constexpr int kTableRanges = 11;
// By range 0-10 and mode: the player's default, an enemy's choice, a confused member, a
// confused enemy.
constexpr Pick kPicks[kTableRanges][kModes] = {
    {kPickFirstEnemy, kPickMemberDrawnEnemyRules, kPickMemberDrawn, kPickEnemyDrawn},
    {kPickFirstMember, kPickEnemyDrawn, kPickEnemyDrawn, kPickMemberDrawn},
    {kPickAllEnemies, kPickAllParty, kPickAllParty, kPickAllEnemies},
    {kPickAllParty, kPickAllEnemies, kPickAllEnemies, kPickAllParty},
    {kPickFirstEnemy, kPickMemberDrawnEnemyRules, kPickEnemyDrawn, kPickMemberDrawn},
    {kPickFirstMember, kPickEnemyDrawn, kPickMemberDrawn, kPickEnemyDrawn},
    {kPickAllEnemies, kPickAllParty, kPickAllEnemies, kPickAllParty},
    {kPickAllParty, kPickAllEnemies, kPickAllParty, kPickAllEnemies},
    {kPickEveryone, kPickEveryone, kPickEveryone, kPickEveryone},
    {kPickEveryone, kPickEveryone, kPickEveryone, kPickEveryone},
    {kPickUserAsMember, kPickUserAsEnemy, kPickUserOnEnemySide, kPickUserAsEnemy},
};

// An index into a list of n (at least 1); a second draw favours the first.
int DrawIndex(int n) {
  int e = RandomUpTo(n - 1);
  if (RandomUpTo(99) < 15) e = 0;
  return std::clamp(e, 0, n - 1);
}

// As DrawIndex, but the third and fourth listed members are pushed to the first more often.
int DrawIndexEnemyRules(int n) {
  int e = RandomUpTo(n - 1);
  const int r = RandomUpTo(99);
  if (r < 25) {
    e = 0;
  } else if (e == 3) {
    if (RandomUpTo(99) < 66) e = 0;
  } else if (e == 2) {
    if (RandomUpTo(99) < 25) e = 0;
  }
  return std::clamp(e, 0, n - 1);
}

int PresentEnemies(BattleScene& b, int32_t (&list)[BattleScene::kEnemySlots]) {
  int n = 0;
  for (int k = 0; k < BattleScene::kEnemySlots; ++k)
    if (Enemy(b, k).Present()) list[n++] = k;
  return n;
}

int ConsciousMembers(BattleScene& b, int32_t (&list)[BattleScene::kPartySlots]) {
  int n = 0;
  for (int m = 0; m < BattleScene::kPartySlots; ++m)
    if (b.Combatant(m).Present() && b.Combatant(m).Conscious()) list[n++] = m;
  return n;
}

bool OutOfReach(const Record& c) {
  return c.status[Record::kAirborne] != 0 || c.status[Record::kShield] != 0;
}

// An empty list draws nothing and leaves index 0.
void PickDrawn(BattleScene& b, Pick pick) {
  if (pick == kPickEnemyDrawn) {
    int32_t list[BattleScene::kEnemySlots];
    const int n = PresentEnemies(b, list);
    b.side = -1;
    b.target = n == 0 ? 0 : list[DrawIndex(n)];
    return;
  }
  int32_t list[BattleScene::kPartySlots];
  const int n = ConsciousMembers(b, list);
  b.side = 1;
  if (n == 0) {
    b.target = 0;
    return;
  }
  if (pick == kPickMemberDrawn) {
    b.target = list[DrawIndex(n)];
    return;
  }
  int32_t slot = list[DrawIndexEnemyRules(n)];
  for (int draws = 1; b.choiceMode == 2 && draws < kMaxDraws && OutOfReach(b.Combatant(slot));
       ++draws)
    slot = list[DrawIndexEnemyRules(n)];
  b.target = slot;
}

// ---- enemy choice ----

bool EnemyUsable(const Record& e, int entry) {
  const int32_t id = e.commands[entry].id;
  return id > 0 && !NeverACommand(Category(id));
}

int BossPattern(BattleScene& b, Record& e, int a) {
  const int32_t c = b.round;
  const int32_t reflect = e.values[Record::kEspReflectTurns];
  if (c > 10) e.commands[kBossRowEntry].id = kBossRow;
  b.choiceMode = 2;
  if (c % 5 == 0 && e.values[Record::kDamageTaken] > 50) a = 5;
  if (reflect == 0 && c % 3 == 0)
    a = 7;
  else if (a == 6 && reflect != 0)
    a = 9;
  int32_t shields = 0;
  for (int m = 0; m < BattleScene::kPartySlots; ++m)
    shields += b.Combatant(m).status[Record::kShield];
  if (shields > 2) a = 8;
  if (c % 13 == 0) a = Record::kFixedEntry;
  if (c == 1) a = Record::kFixedEntry;
  if (c == 2) a = 6;
  if (c == 3) a = 7;
  if (c == 4) a = 9;
  if ((c % 3 == 1 && c > 6 && reflect != 0) || (a == 7 && c > 6 && reflect > 1)) {
    a = 10;
    b.choiceMode = 1;
  }
  if (c == 11) {
    a = kBossRowEntry;
    b.choiceMode = 2;
  }
  return a;
}

bool ConfusedUsable(const Record& c, int entry) {
  const Record::Command& command = c.commands[entry];
  if (command.id <= 0 || command.count == 0) return false;
  const int32_t category = Category(command.id);
  return category != 313 && !NeverACommand(category) && CanPay(c, command.id);
}

}  // namespace

void BattleScene::HandleInput() {
  showGauges = 0;
  if (state != lastInputState) {
    inputCooldown = 2;
    lastInputState = state;
  }
  if (inputCooldown >= 1) {
    --inputCooldown;
    return;
  }
  if (Held(kSquare)) showGauges = 1;
  switch (state) {
    case kBattleAppearance:
      if (OkOrCancel()) GoTo(*this, kBattleFirstStrike, false);
      break;
    case kBattleFirstStrikeMessage:
      if (OkOrCancel()) GoTo(*this, kBattleTurnOrder, false);
      break;
    case kBattleAfterHit:
      if (OkOrCancel()) GoTo(*this, kBattleEndOfHit, true);
      break;
    case kBattleVictory:
      if (OkOrCancel()) GoTo(*this, fled ? kBattleReturn : kBattleGrowth, true);
      break;
    case kBattleReport:
      if (OkOrCancel()) GoTo(*this, kBattleReturn, true);
      break;
    case kBattleCommand: CommandList(*this); break;
    case kBattleTarget: TargetChoice(*this); break;
    case kBattleWipedOut: WipedOut(*this); break;
    case kBattleContinuePrompt: ContinuePrompt(*this); break;
    default: break;
  }
}

void BattleScene::DrawCursor() {
  switch (state) {
    case kBattleCommand:
      if (!Held(kTriangle)) handCursor.Draw(166, CommandLineY(*this), false, false);
      break;
    case kBattleTarget: {
      handCursor.Draw(166, CommandLineY(*this), true, false);
      if (side == -1 && target >= 0) {
        if (target < kEnemySlots)
          handCursor.Draw(enemyX[target] + 16, enemyY[target] + 16, false, false);
        break;
      }
      if (side == 1 && target >= 0) {
        if (target < kPartySlots)
          handCursor.Draw(panelX[target] + 16, panelY[target] + 16, false, false);
        break;
      }
      if (side != 1)
        for (int k = 0; k < kEnemySlots; ++k)
          if (Enemy(*this, k).Present())
            handCursor.Draw(enemyX[k] + 10, enemyY[k] + 14, true, true);
      if (side != -1)
        for (int m = 0; m < kPartySlots; ++m)
          if (combatants[m].Present()) handCursor.Draw(panelX[m] + 10, panelY[m] + 14, true, true);
      break;
    }
    case kBattleContinuePrompt:
      handCursor.Draw(212, (target + 7) * 16, false, false);
      break;
    default: break;
  }
}

void BattleScene::ResolveTarget(int16_t row, int32_t mode) {
  if (choiceMode == 1) {
    if (mode == 0) mode = 2;
    else if (mode == 1) mode = 3;
  }
  const int32_t range = TargetRange(row);
  if (range < 0 || range >= kTableRanges || mode < 0 || mode >= kModes) return;
  switch (const Pick pick = kPicks[range][mode]) {
    case kPickFirstEnemy:
      target = FirstPresentEnemy(*this);
      side = -1;
      break;
    case kPickFirstMember:
      target = FirstPresentMember(*this);
      side = 1;
      break;
    case kPickAllEnemies:
      target = -1;
      side = -1;
      break;
    case kPickAllParty:
      target = -1;
      side = 1;
      break;
    case kPickEveryone:
      target = -1;
      side = 0;
      break;
    case kPickEnemyDrawn:
    case kPickMemberDrawn:
    case kPickMemberDrawnEnemyRules:
      PickDrawn(*this, pick);
      break;
    case kPickUserAsMember:
      target = actor;
      side = 1;
      break;
    case kPickUserAsEnemy:
      target = actor - kFirstEnemySlot;
      side = -1;
      break;
    case kPickUserOnEnemySide:
      target = actor;
      side = -1;
      break;
    case kPickUnchanged:
      break;
  }
}

void BattleScene::ChooseEnemyAction(int32_t slot) {
  Record& e = Combatant(slot);
  const int32_t pattern = gameData.Enemy(e.values[Record::kId]).ints[EnemyRecord::kPattern];
  int taken = Record::kFixedEntry;
  for (int tries = 1;; ++tries) {
    const int x = std::clamp(RandomUpTo(121), 0, 121);
    int a = std::max(0, 10 - static_cast<int>(std::sqrt(static_cast<double>(x))));
    if (pattern == kPatternOpensWithFixed && round == 1) a = Record::kFixedEntry;
    if (pattern == kPatternBoss) a = BossPattern(*this, e, a);
    if (a == Record::kFixedEntry) break;
    if (!EnemyUsable(e, a) || !CanPay(e, e.commands[a].id)) {
      if (tries < kMaxDraws) continue;
      break;
    }
    taken = a;
    break;
  }
  e.status[Record::kCursor] = static_cast<int8_t>(taken);
  enemySprites.SetPhase();
}

void BattleScene::ChooseConfusedAction(int32_t slot) {
  Record& c = Combatant(slot);
  int chosen = Record::kFixedEntry;
  for (int draws = 0; draws < kMaxDraws; ++draws) {
    const int e = std::clamp(RandomUpTo(kLastListEntry), 0, kLastListEntry);
    if (ConfusedUsable(c, e)) {
      chosen = e;
      break;
    }
  }
  c.status[Record::kCursor] = static_cast<int8_t>(chosen);
}
