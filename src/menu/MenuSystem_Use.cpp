// Item and ability use outside battle: the use rules and the target choice, result message and
// area-map screens they open.
#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>

#include "frame/FrameGlobals.h"
#include "gamedata/RuleArithmetic.h"
#include "menu/MenuLists.h"
#include "menu/MenuSystem.h"
#include "platform/Kit.h"

// -- use rules here --

namespace {

using menu_lists::Present;

constexpr int32_t kTargetState = 50, kMessageState = 51, kAreaMapState = 52;
constexpr int32_t kTargetLayout = 9;
constexpr int32_t kCatalogState = 70, kCatalogLayout = 11;
constexpr int16_t kMessageFrames = 30;
constexpr int32_t kAreaMapEffect = 21, kCatalogEffect = 22, kLastTargetEffect = 20;
constexpr int32_t kWholeParty = -1;
constexpr int kSpiritStat = 3;
constexpr int kStats = 4;
// A power this large stands for "everything": the amount becomes larger than any maximum.
constexpr int32_t kHugePower = 999999, kHugeAmount = 99999999;
constexpr int kRandomSpan = 32768;
constexpr int32_t kTopEspLevel = 99, kTopJumpCount = 31;
constexpr int32_t kJumpCharacter = 1;

using rules::SaturateInt32;

// Target ranges that reach the whole party: the choice shows every member and cannot move.
bool ReachesWholeParty(int32_t range) {
  return range == 2 || range == 3 || (range >= 6 && range <= 9);
}

// The three fields come from the screens, which take them from slots and entries that saves
// and scripts fill; a use names an item row and a slot or entry the rules may touch, or none.
bool UseInRange(const MenuSystem& menu) {
  if (!rules::IsItemId(menu.useItem)) return false;
  if (menu.useMember == -1) return rules::Within(menu.useSlot, GameData::kUsedInventory);
  return rules::Within(menu.useMember, GameData::kMembers) &&
         rules::Within(menu.useSlot, GameData::kUsedEquipSlots);
}

void Back(MenuSystem& menu) {
  menu.state = menu.returnState;
  menu.layout = menu.returnLayout;
}

// value + amount, never past top and never wrapping.
int32_t AddUpTo(int32_t value, int64_t amount, int32_t top) {
  return SaturateInt32(std::min<int64_t>(int64_t{value} + amount, top));
}

// What one target's step of a use sees: the member, how much the use gives it, and the flag
// that carries over from target to target.
struct TargetStep {
  int32_t* v;  // the member's ints
  StatusBytes& status;
  int64_t amount;
  bool singleTarget;
  bool bySpirit;  // the amount rests on the user's spirit
  int32_t& result;
  bool Conscious() const { return status.bytes[StatusBytes::kFainted] == 0; }
  bool Ailing() const {
    return status.bytes[StatusBytes::kSick] || status.bytes[StatusBytes::kParalysed] ||
           status.bytes[StatusBytes::kPoisoned] || status.bytes[StatusBytes::kBlind];
  }
  void CureAilments() {
    for (int b = StatusBytes::kSick; b <= StatusBytes::kBlind; ++b) status.bytes[b] = 0;
  }
  bool Full(int current, int max) const { return v[current] == v[max]; }
};

// One row of the effects: its step, the message of success and of nothing to do, and the
// member int or status byte it works on. A step gives the message for the help line, or none.
struct EffectRow;
using EffectStepFn = const char* (*)(TargetStep&, const EffectRow&);
struct EffectRow {
  EffectStepFn step;
  const char* done;
  const char* notNeeded;
  int index;
};

constexpr const char* kCannotHeal = "かいふくできないぜ";
constexpr const char* kDead = "しんでるぜ";
constexpr const char* kNoEffectOnThem = "そのひとには＿こうかがない";

const char* RestoreHp(TargetStep& t, const EffectRow& row) {
  if (t.amount == 0) {
    // A fainted member keeps the flag as it was; only a conscious one says the use failed.
    if (t.Conscious()) t.result = 0;
    return t.singleTarget && t.bySpirit ? "せいしんが＿ひくいので＿かいふくできないぜ"
                                        : "つかいかたが＿おかしいぜ";
  }
  if (!t.Conscious()) return t.result == 1 ? row.done : kCannotHeal;
  // The message tells of this member, so a full last member says so even when an earlier one
  // was healed and the use is spent.
  const bool hurt = !t.Full(PartyMember::kHp, PartyMember::kMaxHp);
  if (hurt) t.result = 1;
  t.v[PartyMember::kHp] = AddUpTo(t.v[PartyMember::kHp], t.amount, t.v[PartyMember::kMaxHp]);
  return hurt ? row.done : kCannotHeal;
}

const char* RestorePp(TargetStep& t, const EffectRow& row) {
  if (t.Conscious()) {
    if (!t.Full(PartyMember::kPp, PartyMember::kMaxPp)) t.result = 1;
    t.v[PartyMember::kPp] = AddUpTo(t.v[PartyMember::kPp], t.amount, t.v[PartyMember::kMaxPp]);
  }
  return t.result == 1 ? row.done : kCannotHeal;
}

const char* CureAndHeal(TargetStep& t, const EffectRow& row) {
  if (t.Conscious()) {
    if (!t.Full(PartyMember::kHp, PartyMember::kMaxHp)) t.result = 2;
    if (t.Ailing()) t.result = 1;
    t.CureAilments();
    t.v[PartyMember::kHp] = AddUpTo(t.v[PartyMember::kHp], t.amount, t.v[PartyMember::kMaxHp]);
  }
  if (t.result == 2) {
    t.result = 1;
    return row.notNeeded;
  }
  return t.result == 1 ? row.done : kCannotHeal;
}

const char* Revive(TargetStep& t, const EffectRow& row) {
  int32_t* v = t.v;
  if (!t.Full(PartyMember::kHp, PartyMember::kMaxHp)) t.result = 2;
  if (!t.Conscious()) t.result = 1;
  t.status.bytes[StatusBytes::kFainted] = 0;
  const int64_t hp = std::max<int64_t>(int64_t{v[PartyMember::kHp]} + t.amount, 1);
  v[PartyMember::kHp] = SaturateInt32(std::min<int64_t>(hp, v[PartyMember::kMaxHp]));
  if (t.result == 2) {
    t.result = 1;
    return row.notNeeded;
  }
  return t.result == 1 ? row.done : "げんきですよ";
}

const char* FullRecovery(TargetStep& t, const EffectRow& row) {
  if (t.Conscious()) {
    int32_t* v = t.v;
    // Row index 1: the ailments are cured too.
    const bool cures = row.index != 0;
    if (!t.Full(PartyMember::kHp, PartyMember::kMaxHp) ||
        !t.Full(PartyMember::kPp, PartyMember::kMaxPp) || (cures && t.Ailing()))
      t.result = 1;
    v[PartyMember::kHp] = v[PartyMember::kMaxHp];
    v[PartyMember::kPp] = v[PartyMember::kMaxPp];
    if (cures) t.CureAilments();
  }
  return t.result == 1 ? row.done : kCannotHeal;
}

const char* RaiseStat(TargetStep& t, const EffectRow& row) {
  if (!t.Conscious()) return t.result == 1 ? row.done : kDead;
  t.v[row.index] = SaturateInt32(int64_t{t.v[row.index]} + t.amount);
  gameData.RecomputeStats();
  t.result = 1;
  return row.done;
}

// One more of a number that stops at top; past it the use did nothing.
const char* RaiseCounted(TargetStep& t, const EffectRow& row, int32_t character, int32_t& value,
                         int32_t top) {
  if (!t.Conscious()) return t.result == 1 ? row.done : kDead;
  if (t.v[PartyMember::kCharacter] != character) {
    t.result = 0;
    return kNoEffectOnThem;
  }
  const int64_t raised = int64_t{value} + 1;
  if (raised > top) {
    value = top;
    t.result = 0;
    return row.notNeeded;
  }
  value = static_cast<int32_t>(raised);
  t.result = 1;
  return row.done;
}

const char* RaiseEspLevel(TargetStep& t, const EffectRow& row) {
  return RaiseCounted(t, row, row.index, t.v[PartyMember::kEspLevel], kTopEspLevel);
}

const char* RaiseJumpCount(TargetStep& t, const EffectRow& row) {
  return RaiseCounted(t, row, kJumpCharacter, gameData.jumpCount(), kTopJumpCount);
}

const char* CureOne(TargetStep& t, const EffectRow& row) {
  if (!t.Conscious()) return t.result == 1 ? row.done : kDead;
  uint8_t& ailment = t.status.bytes[row.index];
  t.result = ailment ? 1 : 2;
  ailment = 0;
  if (t.result == 2) {
    t.result = 0;
    return row.notNeeded;
  }
  return row.done;
}

// Effects 1-20 by number; row 0 is never used.
constexpr std::array<EffectRow, kLastTargetEffect + 1> kEffects = {{
    {nullptr, nullptr, nullptr, 0},
    {RestoreHp, "HPかいふく!", nullptr, 0},
    {RestorePp, "PPかいふく!", nullptr, 0},
    {CureAndHeal, "げんきになった!", "たいちょうは＿くずしていない", 0},
    {Revive, "いしきを＿とりもどした!", "いしきは＿はっきりしている", 0},
    {FullRecovery, "かんぜんかいふく!", nullptr, 1},
    {FullRecovery, "HP・PPかいふく!", nullptr, 0},
    {RaiseStat, "こうげきが＿あがった!", nullptr, PartyMember::kBaseAttack},
    {RaiseStat, "ぼうぎょが＿あがった!", nullptr, PartyMember::kBaseDefence},
    {RaiseStat, "すばやさが＿あがった!", nullptr, PartyMember::kBaseSpeed},
    {RaiseStat, "せいしんが＿あがった!", nullptr, PartyMember::kBaseSpirit},
    {RaiseStat, "さいだいHPが＿あがった!", nullptr, PartyMember::kBaseMaxHp},
    {RaiseStat, "さいだいPPが＿あがった!", nullptr, PartyMember::kBaseMaxPp},
    // The ESP-level items each work for one character, named by the index.
    {RaiseEspLevel, "ESPレベルが＿あがった!", "ESPレベルは＿あがらなかった…", 0},
    {RaiseEspLevel, "ESPレベルが＿あがった!", "ESPレベルは＿あがらなかった…", 1},
    {RaiseEspLevel, "ESPレベルが＿あがった!", "ESPレベルは＿あがらなかった…", 2},
    {RaiseEspLevel, "ESPレベルが＿あがった!", "ESPレベルは＿あがらなかった…", 3},
    {RaiseJumpCount, "ジャンプポイントの＿さいだいすうが＿じょうしょう!",
     "これいじょう＿とうろくできないよ。", 0},
    {CureOne, "しりょくが＿かいふくした!", "めは＿みえている", StatusBytes::kBlind},
    {CureOne, "どくが＿きえた!", "どくには＿おかされていない", StatusBytes::kPoisoned},
    {CureOne, "からだの＿じゆうを＿とりもどした!", "マヒしては＿いない", StatusBytes::kParalysed},
}};

// What the use gives one target: the user's stat s times x plus the power, and for an ability
// the target's own spirit times the multiplier; never below 0.
int64_t UseAmount(const ItemRecord& row, const int32_t (&user)[kStats], const PartyMember& target,
                  double x) {
  const int32_t* r = row.ints;
  const bool ability = r[ItemRecord::kCategory] > ItemRecord::kLastInventoryCategory;
  const int32_t s = ability ? kSpiritStat : r[ItemRecord::kDependence];
  // A dependence that names no stat depends on nothing; a product beyond 32 bits stops there.
  double scaled = rules::Within(s, kStats) ? user[s] * x : 0.0;
  scaled = std::clamp<double>(scaled, std::numeric_limits<int32_t>::min(),
                              std::numeric_limits<int32_t>::max());
  const int32_t power = r[ItemRecord::kPower] >= kHugePower ? kHugeAmount : r[ItemRecord::kPower];
  int64_t amount = static_cast<int64_t>(scaled + power);
  if (ability)
    amount += int64_t{target.ints[PartyMember::kSpirit]} * r[ItemRecord::kMultiplier];
  return std::max<int64_t>(amount, 0);
}

}  // namespace

void MenuSystem::BeginUse() {
  if (!UseInRange(*this)) return;
  const ItemRecord& row = gameData.Item(useItem);
  const int32_t effect = row.ints[ItemRecord::kFieldUse];
  if (effect == 0) return;
  if (useMember >= 0 &&
      gameData.members[useMember].ints[PartyMember::kPp] < row.ints[ItemRecord::kPpCost]) {
    Refuse();
    return;
  }
  returnLayout = layout;
  returnState = state;

  if (effect == kAreaMapEffect) {
    soundEffectBank.Play(row.ints[ItemRecord::kSound]);
    useTimer = kMessageFrames;
    state = kAreaMapState;
    // The picture is read at its first showing and kept for the run.
    if (AreaMapImage < 0) AreaMapImage = LoadImageFile("img\\arcmap.png");
    return;
  }
  if (effect == kCatalogEffect) {
    soundEffectBank.Play(row.ints[ItemRecord::kSound]);
    state = kCatalogState;
    layout = kCatalogLayout;
    return;
  }

  layout = kTargetLayout;
  state = kTargetState;
  if (ReachesWholeParty(row.ints[ItemRecord::kRange])) {
    targetCursor = kWholeParty;
  } else {
    // The remembered target, moved on to the next present member when it has left.
    int c = rules::Within(targetCursor, kMembers) ? targetCursor : 0;
    for (int looked = 0; looked < kMembers && !Present(c); ++looked) c = (c + 1) % kMembers;
    targetCursor = static_cast<int16_t>(c);
  }
  CopyScreenToImage(0, 0, 320, 240, WorkScreen, 1);
}

void MenuSystem::ApplyUse(int32_t target) {
  if (target < kWholeParty || target >= kMembers) return;
  if (!UseInRange(*this)) return;
  const ItemRecord& row = gameData.Item(useItem);
  const int32_t effect = row.ints[ItemRecord::kFieldUse];
  const bool ability = row.ints[ItemRecord::kCategory] > ItemRecord::kLastInventoryCategory;
  const bool bySpirit = ability || row.ints[ItemRecord::kDependence] == kSpiritStat;

  // Read once: a stat raised on the user by this very use does not feed the later targets.
  int32_t user[kStats] = {};
  if (useMember >= 0)
    for (int k = 0; k < kStats; ++k) user[k] = gameData.members[useMember].ints[PartyMember::kAttack + k];

  int32_t result = 0;
  for (int m = 0; m < kMembers; ++m) {
    if (target == kWholeParty ? !Present(m) : m != target) continue;
    const int draw = RandomUpTo(kRandomSpan);
    double x = row.ints[ItemRecord::kMultiplier] + draw / static_cast<double>(kRandomSpan);
    if (x <= 1.0) x = 0.0;
    PartyMember& member = gameData.members[m];
    TargetStep step{member.ints,        gameData.memberStatus[m], UseAmount(row, user, member, x),
                    target != kWholeParty, bySpirit,                 result};
    if (effect < 1 || effect > kLastTargetEffect) continue;
    const EffectRow& e = kEffects[static_cast<size_t>(effect)];
    if (const char* message = e.step(step, e)) SetLineText(1, message);
  }

  useTimer = kMessageFrames;
  state = kMessageState;
  if (result == 0) {
    soundEffectBank.Play(kRefusalSound);
    return;
  }
  soundEffectBank.Play(row.ints[ItemRecord::kSound]);
  // Unlimited (-32) and PP-paid (-64) values are below 0 and stay as they are.
  if (useMember >= 0) {
    EquipSlot& slot = gameData.equipment[useMember][useSlot];
    if (slot.value > 0) --slot.value;
    int32_t& pp = gameData.members[useMember].ints[PartyMember::kPp];
    pp = SaturateInt32(int64_t{pp} - row.ints[ItemRecord::kPpCost]);
  } else {
    InventoryEntry& entry = gameData.inventory[useSlot];
    if (entry.value > 0) --entry.value;
  }
  gameData.RemoveUsedUpItems();
  gameData.RecomputeStats();
}

// ---- states 50, 51, 52 ----

void MenuSystem::UpdateTargetChoice() {
  if (targetCursor >= 0) {
    // The cursor stops on absent members too; ○ does nothing there.
    int c = std::min<int>(targetCursor, kMembers - 1);
    if (Repeated(kDown)) c = c + 1 < kMembers ? c + 1 : 0;
    if (Repeated(kUp)) c = c - 1 >= 0 ? c - 1 : kMembers - 1;
    targetCursor = static_cast<int16_t>(c);
  }
  if (Pressed(kCross)) {
    Back(*this);
    soundEffectBank.Play(kBackSound);
    return;
  }
  if (!Pressed(kCircle)) return;
  if (targetCursor == kWholeParty || (rules::Within(targetCursor, kMembers) && Present(targetCursor)))
    ApplyUse(targetCursor);
}

void MenuSystem::UpdateUseMessage() {
  if (useTimer > std::numeric_limits<int16_t>::min()) --useTimer;
  if (Pressed(kCircle) || Pressed(kCross)) useTimer = 0;
  if (useTimer <= 0) Back(*this);
}

void MenuSystem::UpdateAreaMap() {
  // No count-down: the picture stays until the player puts it away.
  if (Pressed(kCircle) || Pressed(kCross)) useTimer = 0;
  if (useTimer <= 0) Back(*this);
}

void MenuSystem::LinesTargetChoice() {
  const bool still = state == kMessageState;
  if (targetCursor == kWholeParty) {
    for (int k = 0; k < kMembers; ++k)
      if (Present(k)) handCursor.Draw(102, 61 + 36 * k, still, true);
  } else if (rules::Within(targetCursor, kMembers)) {
    handCursor.Draw(102, 61 + 36 * targetCursor, still, false);
  }
}

void MenuSystem::LinesAreaMap() { DrawGraph(0, 0, AreaMapImage, 0); }

// ---- layout 9 ----

void MenuSystem::DrawTargetLayout() {
  DrawGraph(0, 0, WorkScreen, 0);
  windowFrame.Draw(88, 38, 232, 198, 1);
  for (int k = 0; k < kMembers; ++k) {
    if (!Present(k)) continue;
    const int y = 64 + 36 * k;
    const int32_t* v = gameData.members[k].ints;
    if (rules::Within(v[PartyMember::kSprite], FieldMap::kCharacters))
      DrawMemberSprite(k, 102, y - 13, false, k);
    SetColorModulation(0, 255, 255);
    textRenderer.DrawText(133, 45, "HP");
    textRenderer.DrawText(183, 45, "PP");
    SetColorModulation(255, 255, 255);
    textRenderer.DrawNumberClamped(125, y - 8, v[PartyMember::kHp], 0, 99999, 0, false);
    textRenderer.DrawText(125, y, "/");
    textRenderer.DrawNumberClamped(133, y, v[PartyMember::kMaxHp], 0, 99999, 0, false);
    textRenderer.DrawNumberClamped(175, y - 8, v[PartyMember::kPp], 0, 99999, 0, false);
    textRenderer.DrawText(175, y, "/");
    textRenderer.DrawNumberClamped(183, y, v[PartyMember::kMaxPp], 0, 99999, 0, false);
  }
}
