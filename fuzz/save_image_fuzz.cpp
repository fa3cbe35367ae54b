// Reads outside data as a save slot; the first byte picks a decoded image (0) or a whole slot
// file with its icon prefix and coded image (1). A good image, once brought into range, holds
// only ids the game can index with and texts that end inside their fields; a refused one is
// refused whatever its length.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "gamedata/SaveImage.h"

namespace {

using namespace saveimage;

void Require(bool ok) {
  if (!ok) std::abort();
}

bool Ends(const char* field, size_t size) { return std::memchr(field, 0, size) != nullptr; }
bool IsItem(int32_t id) { return id >= 0 && id < kItems; }
bool IsMapOrFree(int32_t map) { return map == -1 || (map >= 0 && map < kMaps); }

void CheckInRange(const Contents& c) {
  for (int m = 0; m < kMembers; ++m) {
    const int32_t* v = c.members[m].ints;
    Require(v[PartyMember::kCharacter] >= 0 && v[PartyMember::kCharacter] < kCharacters);
    Require(v[PartyMember::kSprite] >= 0 && v[PartyMember::kSprite] < kSprites);
    const uint8_t cursor = c.memberStatus[m].bytes[StatusBytes::kCommandCursor];
    const uint8_t scroll = c.memberStatus[m].bytes[StatusBytes::kCommandScroll];
    Require(cursor < kCommandEntries && scroll <= kCommandEntries - kCommandLines);
    Require(scroll <= cursor && cursor < scroll + kCommandLines);
    Require(Ends(c.memberNames[m], kNameBytes));
    for (const EquipSlot& e : c.equipment[m]) Require(IsItem(e.id));
  }
  for (const InventoryEntry& e : c.inventory) Require(IsItem(e.id));
  for (const EspStockEntry& e : c.espStock) Require(IsItem(e.id));
  for (int k = 0; k < kMaterials; ++k)
    Require(c.materials[k].number == k && c.materials[k].count >= 0);
  Require(c.counters[kJumpCountCounter] >= 0 && c.counters[kJumpCountCounter] < kJumpList);
  Require(c.counters[kCurrentMapCounter] >= 0 && c.counters[kCurrentMapCounter] < kMaps);
  Require(c.counters[kFieldAbilityCounter] >= 0 && c.counters[kFieldAbilityCounter] < kCharacters);
  Require(c.counters[kLeaderSpriteCounter] >= 0 && c.counters[kLeaderSpriteCounter] < kSprites);
  for (const MapMarker& m : c.markers) Require(IsMapOrFree(m.map));
  for (const JumpPoint& j : c.jumpPoints) {
    Require(IsMapOrFree(j.map));
    Require(j.x >= 0 && j.x < kMapSide && j.y >= 0 && j.y < kMapSide);
    Require(Ends(j.name, sizeof(j.name)));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  static auto c = std::make_unique<Contents>();
  std::memset(c.get(), 0xA5, sizeof(Contents));
  const uint8_t* body = data + 1;
  const size_t bodySize = size - 1;
  ReadResult result;
  if (data[0] % 2 == 0) {
    result = ParseImage(body, bodySize, *c);
    const bool current = bodySize >= 128 && body[96] == (kCurrentMark & 0xFF) &&
                         body[97] == (kCurrentMark >> 8) && body[98] == 0 && body[99] == 0;
    Require((result == ReadResult::kGood) == (bodySize >= (current ? kCurrentBytes : kOlderBytes)));
  } else {
    result = ReadSlotFile(body, bodySize, *c);
    if (bodySize <= kPrefixBytes) Require(result == ReadResult::kBroken);
  }
  if (result != ReadResult::kGood) return 0;
  BringIntoRange(*c);
  CheckInRange(*c);
  // Bringing into range twice changes nothing more.
  static auto again = std::make_unique<Contents>();
  std::memcpy(again.get(), c.get(), sizeof(Contents));
  BringIntoRange(*again);
  Require(std::memcmp(again.get(), c.get(), sizeof(Contents)) == 0);
  return 0;
}
