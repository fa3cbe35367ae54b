#include "demo/DemoSaves.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <fstream>
#include <vector>

#include "demo/DemoArena.h"
#include "demo/DemoCave.h"
#include "demo/DemoField.h"
#include "demo/DemoScripts.h"
#include "demo/DemoTables.h"
#include "frame/TextRenderer.h"
#include "gamedata/GameData.h"
#include "platform/TextConv.h"

namespace demo {
namespace {

struct DemoMember {
  int32_t character, sprite, hp, maxHp, pp, maxPp;
  const char* nameUtf8;
};
constexpr DemoMember kMembers[] = {
    {0, 34, 60, 72, 40, 43, "ケン"},
    {1, 35, 175, 175, 38, 38, "ミホ"},
    {2, 36, 300, 315, 50, 52, "ゴウ"},
    {3, 37, 198, 198, 93, 93, "ユキ"},
};

struct DemoSlot {
  int map, x, y;  // map -1: the slot holds no game
  int members;    // present: the first ones
  int32_t playSeconds, cash;
  const char* placeUtf8;
  const char* lineUtf8;  // the load screen's line
};
const DemoSlot kSlots[kDemoSlots] = {
    {kDemoHouseMap, kDemoHouseStartX, kDemoHouseStartY, 2, 754, 120, "デモのまち",
     "いえの＿なかで＿ひとやすみ。"},
    {kDemoMeadowMap, kDemoMeadowStartX, kDemoMeadowStartY, 4, 2 * 3600 + 5 * 60 + 31, 980,
     "デモのもり", "もりへ＿でかけた。"},
    {kDemoHouseMap, kDemoHouseStartX, kDemoHouseStartY, 3, 5 * 3600 + 42 * 60 + 7, 4321,
     "デモのまち", "にもつが＿いっぱいだ。"},
    {kDemoArenaMap, kArenaSlotX, kArenaSlotY, 2, 1 * 3600 + 47 * 60 + 12, 1500, "とうぎじょう",
     "とうぎじょうで＿うでだめし。"},
    // Two cells east of the cave mouth: a step west, and the next bumps into it.
    {kDemoMeadowMap, kMeadowFromCave.x + 1, kMeadowFromCave.y, 4, 3 * 3600 + 18 * 60 + 44, 640,
     "デモのもり", "どうくつの＿まえで＿ひとやすみ。"},
    {kDemoMeadowMap, kRuinsArchX - 1, kRuinsArchY, 3, 3 * 3600 + 17 * 60 + 52, 640, "デモのもり",
     "いせきの＿まえに＿きた。"},
};

// The cave slot's party has walked far: each member's HP, well under the maximum. Its jump
// member has grown: at ESP level 3 the jump reaches four cells.
constexpr int32_t kCaveSlotHp[4] = {20, 16, 24, 12};
constexpr int32_t kCaveSlotEspLevel[4] = {1, 3, 1, 1};
constexpr int kCaveSlotFlags[] = {kFlagHouseGreeted, kFlagPlatePressed, kFlagGuardBeaten,
                                  kFlagMeadowGreeted};

// The stocked slot's belongings, so that every menu list and every shop has something to show:
// equipment by member and slot (the bat worn down to 7 of its 60 uses, a cheap repair; ESPs
// are paid in PP), the inventory with consumables that work on the field, weapons (the pipe
// worn down to 10 of 80, the silver blade to 20 of 60, a repair dearer than the cash), the
// area map and the catalog, an ESP stock with counts of none, one and more than its one digit
// can show, and the materials of the first recipe (0, 1, 2) and one more.
struct Equipped {
  int member, slot;
  int16_t id, value;
};
constexpr int16_t kPaidByPp = EquipSlot::kPaidByPp, kUnlimited = EquipSlot::kUnlimited;
constexpr Equipped kStockedEquipment[] = {
    {0, 0, 501, kPaidByPp}, {0, 1, 121, 7},  {0, 2, 401, kPaidByPp}, {0, 3, 211, 50},
    {0, 4, 505, kUnlimited}, {1, 0, 502, kPaidByPp}, {1, 1, 161, 99}, {1, 2, 331, kPaidByPp},
    {1, 3, 285, 40},         {2, 0, 503, kPaidByPp}, {2, 1, 133, 80}, {2, 2, 421, kPaidByPp},
    {2, 3, 242, 40},
};
constexpr InventoryEntry kStockedInventory[] = {
    {1, 1}, {2, 1}, {133, 10}, {1, 1}, {161, 99}, {202, 40}, {121, 60}, {1, 1}, {2, 1}, {285, 40},
    {kAreaMapItem, 1}, {kCatalogItem, 1}, {kSilverSwordItem, 20},
};
constexpr EspStockEntry kStockedEsp[] = {{340, 0}, {441, 12}, {388, 1}, {402, 3}};
constexpr MaterialEntry kStockedMaterials[] = {{0, 3}, {1, 1}, {2, 2}, {5, 5}};
constexpr int32_t kStockedIdCards = 1 << 2 | 1 << 5;

void Stock(saveimage::Contents& c) {
  for (const Equipped& e : kStockedEquipment)
    c.equipment[e.member][e.slot] = EquipSlot{e.id, e.value};
  std::copy(std::begin(kStockedInventory), std::end(kStockedInventory), c.inventory);
  std::copy(std::begin(kStockedEsp), std::end(kStockedEsp), c.espStock);
  for (const MaterialEntry& m : kStockedMaterials) c.materials[m.number] = m;
  c.counters[GameData::kIdCards] = kStockedIdCards;
  // The third member is poisoned: its mark shows on the main menu.
  c.memberStatus[2].bytes[StatusBytes::kPoisoned] = 1;
}

// The ruins slot's party has come a long way: hurt, poisoned, past the meadow's greeting, and
// the first member's roller shoes let it run.
void Weary(saveimage::Contents& c) {
  c.equipment[0][4] = EquipSlot{505, kUnlimited};
  c.counters[GameData::kFlagWord] |= GameData::kRunningAllowed;
  c.members[1].ints[PartyMember::kHp] = 90;
  c.memberStatus[2].bytes[StatusBytes::kPoisoned] = 1;
  c.counters[GameData::kEncounterSteps] = 1200;
  c.flagWords[kFlagMeadowGreeted / 32] |= uint32_t{1} << (kFlagMeadowGreeted % 32);
}

void CopyText(char* field, size_t size, const std::string& text) {
  std::memset(field, 0, size);
  std::memcpy(field, text.data(), std::min(text.size(), size - 1));
}

bool WriteBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

}  // namespace

bool DemoSlotUsed(int n) { return n >= 0 && n < kDemoSlots && kSlots[n].map != -1; }

saveimage::Contents DemoSaveContents(int n) {
  const DemoSlot& s = kSlots[n];
  saveimage::Contents c = encoders::EmptySaveContents(true);
  for (int m = 0; m < 4; ++m) {
    const DemoMember& d = kMembers[m];
    int32_t* v = c.members[m].ints;
    v[PartyMember::kPresent] = m < s.members ? 1 : 0;
    v[PartyMember::kCharacter] = d.character;
    v[PartyMember::kSprite] = d.sprite;
    v[PartyMember::kEspLevel] = n == kCaveSlot ? kCaveSlotEspLevel[m] : 1;
    v[PartyMember::kHp] = n == kCaveSlot ? kCaveSlotHp[m] : d.hp;
    v[PartyMember::kMaxHp] = v[PartyMember::kBaseMaxHp] = d.maxHp;
    v[PartyMember::kPp] = d.pp;
    v[PartyMember::kMaxPp] = v[PartyMember::kBaseMaxPp] = d.maxPp;
    for (int k = PartyMember::kBaseAttack; k <= PartyMember::kSpirit; ++k) v[k] = 5 + m;
    CopyText(c.memberNames[d.character], sizeof(c.memberNames[0]), kit::Utf8ToCp932(d.nameUtf8));
  }
  c.inventory[0] = InventoryEntry{133, 10};
  c.inventory[1] = InventoryEntry{1, 1};
  if (n == kStockedSlot) Stock(c);
  if (n == kCaveSlot)
    for (const int flag : kCaveSlotFlags) c.flagWords[flag / 32] |= uint32_t{1} << flag % 32;
  if (n == kArenaSlot) ArenaStock(c);
  c.counters[GameData::kCash] = s.cash;
  c.counters[GameData::kJumpCount] = 1;
  c.counters[GameData::kCurrentMap] = s.map;
  c.counters[GameData::kPlaySeconds] = s.playSeconds;
  c.counters[GameData::kLeaderSprite] = kMembers[0].sprite;
  c.counters[GameData::kFlagWord] = GameData::kJumpRegistrationAllowed;
  c.jumpPoints[0] = JumpPoint{kDemoHouseMap, kDemoHouseStartX, kDemoHouseStartY, {}};
  CopyText(c.jumpPoints[0].name, JumpPoint::kNameBytes, kit::Utf8ToCp932("デモのまち"));
  c.jumpPoints[32] = JumpPoint{s.map, static_cast<int16_t>(s.x), static_cast<int16_t>(s.y), {}};
  CopyText(c.jumpPoints[32].name, JumpPoint::kNameBytes, kit::Utf8ToCp932(s.placeUtf8));
  if (n == kRuinsSlot) Weary(c);
  return c;
}

bool WriteDemoSaves(const std::filesystem::path& dataDir, std::string& error) {
  std::vector<encoders::SlotSummaryRow> rows(16);
  for (int n = 0; n < kDemoSlots; ++n) {
    if (!DemoSlotUsed(n)) continue;
    const saveimage::Contents c = DemoSaveContents(n);
    char name[32];
    std::snprintf(name, sizeof(name), "data%02d.dat.ico", n);
    if (!WriteBytes(dataDir / "save" / name, encoders::EncodeSlotFile(c))) {
      error = std::string("cannot write save/") + name;
      return false;
    }
    encoders::SlotSummaryRow& r = rows[static_cast<size_t>(n)];
    r.slotId = static_cast<int16_t>(n);
    const int32_t* leader = c.members[0].ints;
    r.hp = leader[PartyMember::kHp];
    r.maxHp = leader[PartyMember::kMaxHp];
    r.pp = leader[PartyMember::kPp];
    r.maxPp = leader[PartyMember::kMaxPp];
    r.playSeconds = kSlots[n].playSeconds;
    r.placeName = kit::Utf8ToCp932(kSlots[n].placeUtf8);
    const std::string line = kit::Utf8ToCp932(kSlots[n].lineUtf8);
    GlyphCode codes[SlotSummary::kLineCodes] = {};
    const size_t count = TextRenderer::ConvertToGlyphCodes(line.c_str(), codes, sizeof(codes));
    r.line.assign(codes, codes + std::min<size_t>(count, SlotSummary::kLineCodes - 1));
    for (int f = 0; f < 4; ++f) r.faces[f] = static_cast<int16_t>(kMembers[f].sprite);
    r.leaderName = kit::Utf8ToCp932(kMembers[0].nameUtf8);
  }
  if (!WriteBytes(dataDir / "save" / "pelto.sav", encoders::SlotSummaryFileBytes(rows))) {
    error = "cannot write save/pelto.sav";
    return false;
  }
  return true;
}

}  // namespace demo
