/*
 * Serialises save data. EmptySaveContents gives a starting image, and SaveImageBytes writes each
 * part of saveimage::Contents in a fixed order as little-endian fields. SlotFileBytes puts an icon
 * prefix before the dictionary-coded image, and SlotSummaryFileBytes writes the load screen's
 * records one after another. The loop order in SaveImageBytes is the file layout, so any change of
 * order changes the format the game reads.
 */
#include "encoders/SaveWriter.h"

#include <algorithm>
#include <cstring>

#include "frame/DictionaryCodec.h"

namespace encoders {
namespace {

void Put32(std::vector<uint8_t>& out, int32_t v) {
  const auto u = static_cast<uint32_t>(v);
  for (int s = 0; s < 32; s += 8) out.push_back(static_cast<uint8_t>(u >> s));
}
void Put16(std::vector<uint8_t>& out, int16_t v) {
  const auto u = static_cast<uint16_t>(v);
  out.push_back(static_cast<uint8_t>(u));
  out.push_back(static_cast<uint8_t>(u >> 8));
}
void PutBytes(std::vector<uint8_t>& out, const void* p, size_t n) {
  const auto* b = static_cast<const uint8_t*>(p);
  out.insert(out.end(), b, b + n);
}
// A text cut to its field less the end mark, padded with zeros.
void PutText(std::vector<uint8_t>& out, const uint8_t* p, size_t n, size_t field) {
  // field must be at least 1. Keeps at most field - 1 bytes, so a zero always ends the text: a
  // 70-byte name in a 64-byte field keeps 63 bytes plus one zero.
  const size_t kept = std::min(n, field - 1);
  PutBytes(out, p, kept);
  out.insert(out.end(), field - kept, 0);
}

}  // namespace

saveimage::Contents EmptySaveContents(bool current) {
  saveimage::Contents c;
  // Zeroing the whole struct first makes every field not set below 0, padding included.
  std::memset(&c, 0, sizeof(c));
  c.current = current ? 1 : 0;
  // Only the current format carries the mark; the older one leaves word kFormatInt at 0.
  c.header[saveimage::kFormatInt] = current ? saveimage::kCurrentMark : 0;
  for (EspStockEntry& e : c.espStock) e = EspStockEntry{0, -1};
  for (int k = 0; k < saveimage::kMaterials; ++k)
    c.materials[k] = MaterialEntry{static_cast<int16_t>(k), 0};
  for (MapMarker& m : c.markers) m = MapMarker{-1, -1, -1, 0};
  for (JumpPoint& j : c.jumpPoints) {
    j.map = -1;
    j.x = j.y = -1;
  }
  return c;
}

std::vector<uint8_t> SaveImageBytes(const saveimage::Contents& c) {
  std::vector<uint8_t> out;
  out.reserve(saveimage::kCurrentBytes);
  for (int32_t v : c.header) Put32(out, v);
  for (const PartyMember& m : c.members)
    for (int32_t v : m.ints) Put32(out, v);
  for (const StatusBytes& s : c.memberStatus) PutBytes(out, s.bytes, sizeof(s.bytes));
  for (const auto& name : c.memberNames) PutBytes(out, name, sizeof(name));
  for (const auto& member : c.equipment)
    for (const EquipSlot& e : member) {
      Put16(out, e.id);
      Put16(out, e.value);
    }
  for (const InventoryEntry& e : c.inventory) {
    Put16(out, e.id);
    Put16(out, e.value);
  }
  for (const EspStockEntry& e : c.espStock) {
    Put16(out, e.id);
    Put16(out, e.count);
  }
  for (const MaterialEntry& e : c.materials) {
    Put16(out, e.number);
    Put16(out, e.count);
  }
  for (int32_t v : c.fruitDeadlines) Put32(out, v);
  for (int32_t v : c.counters) Put32(out, v);
  for (const MapMarker& m : c.markers) {
    Put16(out, m.map);
    Put16(out, m.x);
    Put16(out, m.y);
    Put16(out, m.kind);
  }
  for (const JumpPoint& j : c.jumpPoints) {
    Put32(out, j.map);
    Put16(out, j.x);
    Put16(out, j.y);
    PutBytes(out, j.name, sizeof(j.name));
  }
  // The flag words past `words` are not written in the older format. The two stated image sizes
  // differ by 3,456 bytes, which is 864 flag words.
  const int words = c.current ? saveimage::kCurrentFlagWords : saveimage::kOlderFlagWords;
  for (int w = 0; w < words; ++w) Put32(out, static_cast<int32_t>(c.flagWords[w]));
  return out;
}

std::vector<uint8_t> SlotFileBytes(const std::vector<uint8_t>& plainImage) {
  // Icon directory (reserved, type 1, one image), its entry (32 x 32, 16 colours, four zero
  // bytes as the game's own header has them, 744 bytes at offset 22) and a 744-byte image: the bitmap header, 16 palette
  // entries, 512 bytes of colour indices and 128 bytes of mask, all black and opaque.
  std::vector<uint8_t> out = {0, 0, 1, 0, 1, 0, 32, 32, 16, 0, 0, 0, 0, 0};
  Put32(out, 744);
  Put32(out, 22);
  // Bitmap header: 40 bytes, width 32, height 64, since an icon's height counts the colour rows
  // and the mask rows.
  Put32(out, 40);
  Put32(out, 32);
  Put32(out, 64);
  // One plane, 4 bits per pixel for the 16 colours.
  Put16(out, 1);
  Put16(out, 4);
  Put32(out, 0);
  Put32(out, 512 + 128);
  // The remaining four header words are zero.
  for (int i = 0; i < 4; ++i) Put32(out, 0);
  // The zero padding supplies the 16 black palette entries, the colour indices and the mask: 22 +
  // 40 + 64 + 640 = 766 bytes.
  out.resize(saveimage::kPrefixBytes, 0);
  const std::vector<uint8_t> coded = DictionaryCodec::EncodeBuffer(plainImage.data(), plainImage.size());
  out.insert(out.end(), coded.begin(), coded.end());
  return out;
}

std::vector<uint8_t> EncodeSlotFile(const saveimage::Contents& contents) {
  return SlotFileBytes(SaveImageBytes(contents));
}

std::vector<uint8_t> SlotSummaryFileBytes(const std::vector<SlotSummaryRow>& rows) {
  std::vector<uint8_t> out;
  for (const SlotSummaryRow& r : rows) {
    Put16(out, r.slotId);
    // hp, maxHp, pp, maxPp and playSeconds, in that order.
    for (int32_t v : {r.hp, r.maxHp, r.pp, r.maxPp, r.playSeconds}) Put32(out, v);
    // Each record is 2 + 20 + 64 + 36 + 8 + 32 = 162 bytes.
    PutText(out, reinterpret_cast<const uint8_t*>(r.placeName.data()), r.placeName.size(), 64);
    PutText(out, r.line.data(), r.line.size(), 36);
    for (int16_t f : r.faces) Put16(out, f);
    PutText(out, reinterpret_cast<const uint8_t*>(r.leaderName.data()), r.leaderName.size(), 32);
  }
  return out;
}

}  // namespace encoders
