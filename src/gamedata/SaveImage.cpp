/*
 * Turns a slot file into Contents. ReadSlotFile strips the icon prefix, decodes the rest with
 * DictionaryCodec into a bounded buffer and hands it to ParseImage. ParseImage walks the image
 * with a Reader in the fixed order of the Contents fields and keeps every value as stored. Range
 * limits come only from BringIntoRange, a separate pass over the parsed Contents. HasStartingPoint
 * looks only at the last JUMP point.
 */
#include "gamedata/SaveImage.h"

#include <algorithm>
#include <cstring>

#include "frame/DictionaryCodec.h"

namespace saveimage {
namespace {

// A cursor over the image that reads little-endian values in order.
class Reader {
 public:
  explicit Reader(const uint8_t* p) : p_(p) {}
  // The bytes are joined low to high in uint32_t so the shift into the top byte is defined, then
  // reinterpreted: 01 00 00 80 reads as -2147483647.
  int32_t Int32() {
    const int32_t v = static_cast<int32_t>(uint32_t{p_[0]} | uint32_t{p_[1]} << 8 |
                                           uint32_t{p_[2]} << 16 | uint32_t{p_[3]} << 24);
    p_ += 4;
    return v;
  }
  int16_t Int16() {
    // FF FF gives -1, because the int 0xFFFF is narrowed to int16_t.
    const int16_t v = static_cast<int16_t>(p_[0] | p_[1] << 8);
    p_ += 2;
    return v;
  }
  void Bytes(void* out, size_t n) {
    std::memcpy(out, p_, n);
    p_ += n;
  }
  const uint8_t* At() const { return p_; }

 private:
  const uint8_t* p_;
};

template <typename T>
T Clamp(T v, T lo, T hi) {
  return v < lo ? lo : v > hi ? hi : v;
}

// Forces the last byte to 0 so a stored text with no end mark still ends inside its field; size
// must be at least 1.
void EndText(char* field, size_t size) { field[size - 1] = '\0'; }

// Id 0, the empty entry, passes here, so BringIntoRange leaves empty entries alone and clears only
// ids past the table.
bool IsItem(int32_t id) { return id >= 0 && id < kItems; }
bool IsMap(int32_t map) { return map >= 0 && map < kMaps; }

}  // namespace

ReadResult ParseImage(const uint8_t* plain, size_t size, Contents& out) {
  // Every image must hold at least the older format's 25,288 bytes. That already covers the
  // header, so the header can be read before the format is known.
  if (!plain || size < kOlderBytes) return ReadResult::kBroken;
  Reader r(plain);
  for (int32_t& v : out.header) v = r.Int32();
  out.current = out.header[kFormatInt] == kCurrentMark ? 1 : 0;
  // A current-format mark on fewer than 28,744 bytes is broken.
  if (out.current && size < kCurrentBytes) return ReadResult::kBroken;
  // The reads must follow the order of the image's regions. Each loop advances the reader by
  // exactly its region, and the regions add up to 24,648 bytes (kFlagsOffset), where the flag
  // words begin. Changing one region shifts every later field.
  for (PartyMember& m : out.members)
    for (int32_t& v : m.ints) v = r.Int32();
  for (StatusBytes& s : out.memberStatus) r.Bytes(s.bytes, sizeof(s.bytes));
  for (auto& name : out.memberNames) r.Bytes(name, sizeof(name));
  for (auto& member : out.equipment)
    for (EquipSlot& e : member) {
      e.id = r.Int16();
      e.value = r.Int16();
    }
  for (InventoryEntry& e : out.inventory) {
    e.id = r.Int16();
    e.value = r.Int16();
  }
  for (EspStockEntry& e : out.espStock) {
    e.id = r.Int16();
    e.count = r.Int16();
  }
  for (MaterialEntry& e : out.materials) {
    e.number = r.Int16();
    e.count = r.Int16();
  }
  for (int32_t& v : out.fruitDeadlines) v = r.Int32();
  for (int32_t& v : out.counters) v = r.Int32();
  for (MapMarker& m : out.markers) {
    m.map = r.Int16();
    m.x = r.Int16();
    m.y = r.Int16();
    m.kind = r.Int16();
  }
  for (JumpPoint& j : out.jumpPoints) {
    j.map = r.Int32();
    j.x = r.Int16();
    j.y = r.Int16();
    r.Bytes(j.name, sizeof(j.name));
  }
  const int words = out.current ? kCurrentFlagWords : kOlderFlagWords;
  // An older image stores 160 flag words; words 160 to 1,023 are zeroed, so out keeps nothing from
  // an earlier read.
  for (int w = 0; w < kCurrentFlagWords; ++w)
    out.flagWords[w] = w < words ? static_cast<uint32_t>(r.Int32()) : 0;
  return ReadResult::kGood;
}

ReadResult ReadSlotFile(const uint8_t* file, size_t size, Contents& out) {
  // A file that is only the prefix has nothing to decode.
  if (!file || size <= kPrefixBytes) return ReadResult::kBroken;
  std::vector<uint8_t> plain;
  // kMaxPlainBytes bounds the decoded size at 1,024 bytes past a current image; any result other
  // than kDone is kBroken.
  const int32_t rc = DictionaryCodec::DecodeBuffer(file + kPrefixBytes, size - kPrefixBytes,
                                                   plain, kMaxPlainBytes);
  if (rc != DictionaryCodec::kDone) return ReadResult::kBroken;
  return ParseImage(plain.data(), plain.size(), out);
}

void BringIntoRange(Contents& c) {
  for (int k = 0; k < kMembers; ++k) {
    int32_t* v = c.members[k].ints;
    // These values index tables, so they move to the nearest valid value: sprite 70 becomes 63,
    // and -3 becomes 0.
    v[PartyMember::kCharacter] = Clamp(v[PartyMember::kCharacter], 0, kCharacters - 1);
    v[PartyMember::kSprite] = Clamp(v[PartyMember::kSprite], 0, kSprites - 1);
    uint8_t* s = c.memberStatus[k].bytes;
    // The cursor is cut to 11. The scroll must then lie among the four lines ending at the cursor,
    // and within 0 to 8 so the window fits the 12 entries. Cursor 11 with scroll 2 gives scroll 8;
    // cursor 1 with scroll 5 gives 1.
    const int cursor = std::min<int>(s[StatusBytes::kCommandCursor], kCommandEntries - 1);
    int scroll = Clamp<int>(s[StatusBytes::kCommandScroll], cursor - (kCommandLines - 1), cursor);
    scroll = Clamp(scroll, 0, kCommandEntries - kCommandLines);
    s[StatusBytes::kCommandCursor] = static_cast<uint8_t>(cursor);
    s[StatusBytes::kCommandScroll] = static_cast<uint8_t>(scroll);
    EndText(c.memberNames[k], sizeof(c.memberNames[k]));
    for (EquipSlot& e : c.equipment[k])
      if (!IsItem(e.id)) e = EquipSlot{0, 0};
  }
  for (InventoryEntry& e : c.inventory)
    if (!IsItem(e.id)) e = InventoryEntry{0, 0};
  // A dropped ESP entry gets count -1, the empty mark, not 0, since count 0 keeps an entry.
  for (EspStockEntry& e : c.espStock)
    if (!IsItem(e.id)) e = EspStockEntry{0, -1};
  for (int k = 0; k < kMaterials; ++k) {
    // Entry k always holds material k, so the stored number is overwritten, not checked.
    c.materials[k].number = static_cast<int16_t>(k);
    if (c.materials[k].count < 0) c.materials[k].count = 0;
  }
  int32_t* n = c.counters;
  n[kJumpCountCounter] = Clamp(n[kJumpCountCounter], 0, kJumpList - 1);
  n[kCurrentMapCounter] = Clamp(n[kCurrentMapCounter], 0, kMaps - 1);
  int32_t& ability = n[kFieldAbilityCounter];
  // Unlike the other counters, an out-of-range field ability falls back to 0, not to the nearest
  // end: 7 becomes 0, not 3.
  if (ability < 0 || ability >= kCharacters) ability = 0;
  n[kLeaderSpriteCounter] = Clamp(n[kLeaderSpriteCounter], 0, kSprites - 1);
  for (MapMarker& m : c.markers)
    if (m.map != -1 && !IsMap(m.map)) m.map = -1;
  for (JumpPoint& j : c.jumpPoints) {
    if (j.map != -1 && !IsMap(j.map)) j.map = -1;
    j.x = Clamp<int16_t>(j.x, 0, kMapSide - 1);
    j.y = Clamp<int16_t>(j.y, 0, kMapSide - 1);
    EndText(j.name, sizeof(j.name));
  }
}

// Index 32, the last of the 33 JUMP points, holds the starting point; -1 or any map outside 0 to
// 511 means there is none.
bool HasStartingPoint(const Contents& c) { return IsMap(c.jumpPoints[kJumpPoints - 1].map); }

}  // namespace saveimage
