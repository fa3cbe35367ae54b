// Save slots: the load screen's summaries.
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "gamedata/GameData.h"
#include "platform/Kit.h"

namespace {

constexpr size_t kSummaryRecordBytes = 162;

int16_t Int16At(const uint8_t* p) { return static_cast<int16_t>(p[0] | p[1] << 8); }
int32_t Int32At(const uint8_t* p) {
  return static_cast<int32_t>(uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 |
                              uint32_t{p[3]} << 24);
}

// Copies a stored text and makes sure it ends inside its field.
void CopyField(void* field, size_t size, const uint8_t*& p) {
  std::memcpy(field, p, size);
  static_cast<uint8_t*>(field)[size - 1] = 0;
  p += size;
}

}  // namespace

// Records of the file, in its order: slot id, HP, max HP, PP, max PP, play seconds, place
// name, line, faces, leader name. A record the file does not hold whole is left as it was.
void GameData::ReadSlotSummaries() {
  FILE* f = OpenGameFileToRead("save\\pelto.sav", kMaxSettingsFileBytes);
  if (!f) return;
  for (SlotSummary& s : slotSummaries) {
    uint8_t record[kSummaryRecordBytes];
    if (std::fread(record, 1, sizeof(record), f) != sizeof(record)) break;
    const uint8_t* p = record;
    s.slotId = Int16At(p);
    p += 2;
    for (int32_t* value : {&s.hp, &s.maxHp, &s.pp, &s.maxPp, &s.playSeconds}) {
      *value = Int32At(p);
      p += 4;
    }
    CopyField(s.placeName, sizeof(s.placeName), p);
    CopyField(s.line, sizeof(s.line), p);
    for (int16_t& face : s.faces) {
      face = Int16At(p);
      p += 2;
    }
    CopyField(s.leaderName, sizeof(s.leaderName), p);
  }
  std::fclose(f);
}
