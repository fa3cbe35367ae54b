/*
 * Reads fixed 162-byte little-endian summary records, one at a time, from an open file into
 * SlotSummary entries. Each record is decoded in stored order by a pointer that walks it, and
 * texts and faces are bounded on the way in.
 */
#include "gamedata/SlotSummaryRecords.h"

#include <cstring>
#include <initializer_list>

namespace {

int16_t Int16At(const uint8_t* p) { return static_cast<int16_t>(p[0] | p[1] << 8); }
int32_t Int32At(const uint8_t* p) {
  return static_cast<int32_t>(uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 |
                              uint32_t{p[3]} << 24);
}

// The build fails if a field's size changes and the fields no longer fill the 162-byte record,
// rather than reading later fields from the wrong place.
static_assert(2 + 5 * 4 + sizeof(SlotSummary::placeName) + sizeof(SlotSummary::line) +
                      2 * SlotSummary::kFaces + sizeof(SlotSummary::leaderName) ==
                  kSlotSummaryRecordBytes,
              "the fields fill the record");

// Copies a stored text and makes sure it ends inside its field.
void CopyField(void* field, size_t size, const uint8_t*& p) {
  std::memcpy(field, p, size);
  static_cast<uint8_t*>(field)[size - 1] = 0;
  p += size;
}

}  // namespace

size_t ReadSlotSummaryRecords(FILE* file, SlotSummary* slots, size_t count) {
  if (!file || !slots) return 0;
  size_t read = 0;
  for (; read < count; ++read) {
    uint8_t record[kSlotSummaryRecordBytes];
    // A short read ends the loop before slots[read] is touched, so a partial record leaves that
    // slot as it was.
    if (std::fread(record, 1, sizeof(record), file) != sizeof(record)) break;
    SlotSummary& s = slots[read];
    const uint8_t* p = record;
    s.slotId = Int16At(p);
    p += 2;
    for (int32_t* value : {&s.hp, &s.maxHp, &s.pp, &s.maxPp, &s.playSeconds}) {
      *value = Int32At(p);
      p += 4;
    }
    CopyField(s.placeName, sizeof(s.placeName), p);
    // The line comes before the faces in the file, although the struct declares the faces first.
    CopyField(s.line, sizeof(s.line), p);
    for (int16_t& face : s.faces) {
      const int16_t stored = Int16At(p);
      // Moved to the nearest end: -5 gives 0, and 100 gives 63.
      face = stored < 0 ? 0 : stored >= kSlotFaceSprites ? kSlotFaceSprites - 1 : stored;
      p += 2;
    }
    CopyField(s.leaderName, sizeof(s.leaderName), p);
  }
  return read;
}
