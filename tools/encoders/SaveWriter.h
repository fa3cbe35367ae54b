// The save slots: slot files (the 766-byte icon prefix and the dictionary-coded save image, in
// the current or the older format) and save\pelto.sav with the load screen's summaries, laid
// out little-endian as the game reads them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gamedata/SaveImage.h"

namespace encoders {

// An image as a new game would save it before anything happens: header 0 but the format mark,
// members, names, entries and counters 0, ESP stock entries (0, -1), material k number k,
// markers and JUMP points free (map -1), flags 0. current picks the format.
saveimage::Contents EmptySaveContents(bool current);

// The decoded image: 28,744 bytes when contents.current, else 25,288 (flags 0-5119 only).
std::vector<uint8_t> SaveImageBytes(const saveimage::Contents& contents);
// The prefix (a 32 x 32 16-colour icon, all black) followed by the coded bytes.
std::vector<uint8_t> SlotFileBytes(const std::vector<uint8_t>& plainImage);
// The same for an image made of contents.
std::vector<uint8_t> EncodeSlotFile(const saveimage::Contents& contents);

// One load-screen summary. Texts are CP932 bytes, cut to their field less the end mark.
struct SlotSummaryRow {
  int16_t slotId = -1;
  int32_t hp = 0, maxHp = 0, pp = 0, maxPp = 0, playSeconds = 0;
  std::string placeName;            // at most 63 bytes
  std::vector<uint8_t> line;        // glyph codes, at most 35
  int16_t faces[4] = {};
  std::string leaderName;           // at most 31 bytes
};
// save\pelto.sav: the rows as records 0, 1, ... of 162 bytes each.
std::vector<uint8_t> SlotSummaryFileBytes(const std::vector<SlotSummaryRow>& rows);

}  // namespace encoders
