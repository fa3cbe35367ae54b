/*
 * Sets up a GameData in a fixed order. It empties the slot summaries, copies the built-in member,
 * ability, stat and material texts into their fixed-size fields and runs the new-game reset. Then
 * it gives every recipe the materials -1 and the result 1, and marks every summary as holding no
 * slot. Item and Enemy are the checked row lookups, which fall back to row 0.
 */
#include "gamedata/GameData.h"

#include <cstring>

namespace {

// Zero-fills the whole field and copies at most N-1 bytes, so the last byte is always 0 and a
// longer text is cut short; a 10-byte word field keeps at most 9 bytes.
template <size_t N>
void CopyText(char (&field)[N], const char* text) {
  std::memset(field, 0, N);
  std::strncpy(field, text, N - 1);
}

const char* const kMemberNames[GameData::kMembers] = {"みなみ", "しば", "みさ", "あいね"};
// The field abilities: break, jump, shield, telepathy.
const char* const kAbilityWords[GameData::kMembers] = {"ブレイク", "ジャンプ", "シールド",
                                                       "テレパシ"};
const char* const kStatWords[4] = {"こうげき", "ぼうぎょ", "すばやさ", "せいしん"};
const char* const kMaterialNames[GameData::kMaterialKinds] = {
    "やむのみ",   "るくのみ",   "あえのみ", "えくのみ",     "ういのみ",   "きえのみ",   "さとのみ",
    "ゆかのみ",   "まいのみ",   "よしのみ", "しいのみ",     "まくのみ",   "フェノール", "アセトン",
    "モルホリン", "アスピリン", "コカイン", "ダークマター", "クリスタル", "にこちゃん",
};

}  // namespace

GameData::GameData() {
  EmptySlotSummaries();
  for (int i = 0; i < kMembers; ++i) {
    CopyText(memberNames[i], kMemberNames[i]);
    CopyText(abilityWords[i], kAbilityWords[i]);
  }
  for (int i = 0; i < 4; ++i) CopyText(statWords[i], kStatWords[i]);
  for (int i = 0; i < kMaterialKinds; ++i) CopyText(materialNames[i], kMaterialNames[i]);
  NewGameReset(0);
  // Materials 255 as signed bytes match no choice of materials.
  for (int r = 0; r < kRecipes; ++r) {
    for (int8_t& m : recipeMaterials[r]) m = -1;
    recipeResults[r] = 1;
  }
  for (SlotSummary& s : slotSummaries) s.slotId = -1;
}

GameData::~GameData() = default;

void GameData::EmptySlotSummaries() {
  for (SlotSummary& s : slotSummaries) {
    s = SlotSummary{};
    s.slotId = -1;
  }
}

const ItemRecord& GameData::Item(int32_t id) const {
  return id >= 0 && id < kItems ? items[id] : items[0];
}

const EnemyRecord& GameData::Enemy(int32_t id) const {
  return id >= 0 && id < kEnemies ? enemies[id] : enemies[0];
}
