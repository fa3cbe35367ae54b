/*
 * Holds each effect's sheet layout from system\effect.txt and the frame handles of the sheets
 * loaded so far. ReadDefinitions releases what is loaded, resets every table and refills it
 * through the EffectDefinitions::Read callback. Drawing checks the effect and frame, loads the
 * effect on first use and draws the stored handle. Load stamps the effect with the running
 * counter, and EvictOldest clears the smallest stamp so that the next draw loads that effect
 * again.
 */
#include "battle/EffectCatalog.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "battle/EffectDefinitions.h"
#include "gamedata/RuleArithmetic.h"
#include "platform/Kit.h"

// The parser's limits must match these arrays: a larger effect count or name size would let an
// accepted row write past them.
static_assert(EffectDefinitions::kEffects == EffectCatalog::kEffects);
static_assert(EffectDefinitions::kMaxFrames == EffectCatalog::kMaxFrames);
static_assert(EffectDefinitions::kNameBytes == EffectCatalog::kNameBytes);

namespace {

bool IsEffect(int32_t effect) { return effect >= 0 && effect < EffectCatalog::kEffects; }

}  // namespace

EffectCatalog::EffectCatalog() {
  std::fill_n(&frameHandles[0][0], kEffects * kMaxFrames, -1);
  // Needed before ReadDefinitions: loadNumber's zero initializer would mark every effect as
  // loaded, and its handles would be passed to DeleteImage.
  std::fill(std::begin(loadNumber), std::end(loadNumber), -1);
  ReadDefinitions();
}

EffectCatalog::~EffectCatalog() = default;

void EffectCatalog::ReadDefinitions() {
  for (int effect = 0; effect < kEffects; ++effect) {
    if (loadNumber[effect] == -1) continue;
    for (int& handle : frameHandles[effect]) {
      DeleteImage(handle);
      handle = -1;
    }
  }
  std::memset(fileName, 0, sizeof(fileName));
  std::fill(std::begin(frameCount), std::end(frameCount), int16_t{0});
  std::fill(std::begin(cellWidth), std::end(cellWidth), int16_t{0});
  std::fill(std::begin(cellHeight), std::end(cellHeight), int16_t{0});
  std::fill(std::begin(rows), std::end(rows), int16_t{1});
  std::fill_n(&frameHandles[0][0], kEffects * kMaxFrames, -1);
  std::fill(std::begin(loadNumber), std::end(loadNumber), -1);
  loadCounter = 1;

  std::vector<uint8_t> text;
  if (!ReadWholeGameFile("system\\effect.txt", text, kMaxTableFileBytes)) return;
  EffectDefinitions::Read(text.data(), text.size(), [this](const EffectDefinition& row) {
    std::memcpy(fileName[row.effect], row.name, kNameBytes);
    frameCount[row.effect] = row.frameCount;
    rows[row.effect] = row.rows;
    cellWidth[row.effect] = row.cellWidth;
    cellHeight[row.effect] = row.cellHeight;
  });
}

void EffectCatalog::DrawFrame(int x, int y, int32_t effect, int32_t frame) {
  if (!IsEffect(effect)) return;
  // The handle table holds 16 frames whatever the count says.
  const int32_t frames = std::min<int32_t>(frameCount[effect], kMaxFrames);
  if (frame < 0 || frame >= frames) return;
  if (loadNumber[effect] == -1) Load(effect);
  DrawGraph(x, y, frameHandles[effect][frame], 1);
}

void EffectCatalog::DrawFrameCentred(int x, int y, int32_t effect, int32_t frame) {
  if (!IsEffect(effect)) return;
  // Halves the cell size and subtracts in 64 bits with saturation, so an x near the int range
  // cannot overflow; x 100 with a 64-wide cell gives left 68.
  const int left = rules::SaturateInt32(int64_t{x} - (cellWidth[effect] >> 1));
  const int top = rules::SaturateInt32(int64_t{y} - (cellHeight[effect] >> 1));
  DrawFrame(left, top, effect, frame);
}

void EffectCatalog::Load(int32_t effect) {
  if (!IsEffect(effect)) return;
  loadNumber[effect] = loadCounter;
  // Saturates rather than wraps, so load numbers never turn negative.
  loadCounter = rules::SaturateInt32(int64_t{loadCounter} + 1);
  int* handles = frameHandles[effect];
  std::fill_n(handles, kMaxFrames, -1);
  const int count = std::clamp<int>(frameCount[effect], 0, kMaxFrames);
  // The rows set the grid's height and the columns its width: 12 frames in 3 rows give 4 columns.
  const int sheetRows = rows[effect];
  // The kit refuses a grid without rows or columns, and the handles then stay -1.
  const int columns = sheetRows > 0 ? count / sheetRows : 0;
  // A name always ends inside its field, whatever was stored in it.
  char name[kNameBytes];
  std::memcpy(name, fileName[effect], kNameBytes);
  name[kNameBytes - 1] = '\0';
  const std::string path = std::string("img\\effect\\") + name;
  LoadImageTiles(path.c_str(), count, columns, sheetRows, cellWidth[effect], cellHeight[effect],
                 handles);
  // Checked after the increment, so the 80th load (counter now 81) already evicts.
  if (loadCounter > kLoadLimit) EvictOldest();
}

void EffectCatalog::EvictOldest() {
  int oldest = -1;
  for (int effect = 0; effect < kEffects; ++effect) {
    if (loadNumber[effect] <= 0) continue;
    if (oldest == -1 || loadNumber[effect] < loadNumber[oldest]) oldest = effect;
  }
  if (oldest == -1) return;
  const int count = std::clamp<int>(frameCount[oldest], 0, kMaxFrames);
  for (int i = 0; i < count; ++i) {
    DeleteImage(frameHandles[oldest][i]);
    frameHandles[oldest][i] = -1;
  }
  // -1 both hides the effect from later evictions and makes the next DrawFrame load it again.
  loadNumber[oldest] = -1;
}
