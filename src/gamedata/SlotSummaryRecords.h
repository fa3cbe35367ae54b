// The records of save\pelto.sav that the load screen shows: 162 bytes each, little-endian.
#pragma once

#include <cstddef>
#include <cstdio>

#include "gamedata/GameRecords.h"

constexpr size_t kSlotSummaryRecordBytes = 162;
constexpr int16_t kSlotFaceSprites = 64;

// Reads records into slots[0], slots[1], ... in the file's order: slot id, HP, max HP, PP,
// max PP, play seconds, place name, line, faces, leader name. Each text ends inside its field
// whatever the file holds, and each face is a sprite id 0-63 (the nearest one to what is
// stored), since the load screen draws it from the character sprites. Reading stops at the first record the file does not hold whole;
// that slot and those after it are left as they were. The number of records read.
size_t ReadSlotSummaryRecords(FILE* file, SlotSummary* slots, size_t count);
