#include "battle/EnemySprites.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "battle/EnemyDefinitions.h"
#include "platform/Kit.h"

static_assert(EnemyDefinitions::kImages == EnemySprites::kImages);
static_assert(EnemyDefinitions::kPathBytes == EnemySprites::kPathBytes);
static_assert(EnemyDefinitions::kMaxPoses + 1 == EnemySprites::kCells);

namespace {

constexpr int kCounterTop = 60;

bool IsImage(int32_t image) { return image >= 0 && image < EnemySprites::kImages; }
bool IsRingSlot(int32_t slot) { return slot >= 0 && slot < EnemySprites::kRing; }

// The three values of the pulse: F and G follow counter A, H counter B.
struct Pulse {
  int f, g, h;
};

Pulse PulseOf(int32_t counterA, int32_t counterB) {
  int a = std::clamp(counterA, 0, kCounterTop);
  if (a > 30) a = 60 - a;
  // Two truncations toward zero, with the factor's last bit kept as the game has it.
  const int scaled = static_cast<int>(a * -8.5);
  int f = 90 - static_cast<int>(scaled * 0.6000000000000001);
  const int g = f >> 1;
  if (f > 200) f = 200;
  int b = std::clamp(counterB, 0, kCounterTop);
  if (b > 30) b -= 30;
  if (b > 15) b = 30 - b;
  return {f, g, static_cast<int>(b * 15.0)};
}

// What each component of a tint is made of.
enum class Part { kZero, kF, kG, kH, kQuarterF, k64, k128, k255 };

int PartValue(Part part, const Pulse& p) {
  switch (part) {
    case Part::kF: return p.f;
    case Part::kG: return p.g;
    case Part::kH: return p.h;
    case Part::kQuarterF: return p.f / 4;
    case Part::k64: return 64;
    case Part::k128: return 128;
    case Part::k255: return 255;
    case Part::kZero: break;
  }
  return 0;
}

// The tint of each pose type that has one: the acting enemy and the statuses.
struct Tint {
  int32_t poseType;
  Part red, green, blue;
};
constexpr Tint kTints[] = {
    {1, Part::kH, Part::kH, Part::kH},            // acting: a grey pulse
    {-1, Part::kG, Part::kZero, Part::kF},        // sick
    {2, Part::kF, Part::kF, Part::kZero},         // paralysed
    {3, Part::kZero, Part::kF, Part::kZero},      // poisoned
    {4, Part::k128, Part::k64, Part::kF},         // blind
    {11, Part::kF, Part::kZero, Part::kG},        // asleep
    {12, Part::kQuarterF, Part::kZero, Part::kF}, // confused
    {13, Part::kG, Part::kF, Part::kZero},        // suffocating
    {14, Part::kF, Part::k255, Part::k255},       // frozen
    {21, Part::kF, Part::kF, Part::kG},           // ESP sealed
};

const Tint* TintOf(int32_t poseType) {
  for (const Tint& t : kTints)
    if (t.poseType == poseType) return &t;
  return nullptr;
}

}  // namespace

EnemySprites::EnemySprites() { EmptyRing(); }
EnemySprites::~EnemySprites() = default;

void EnemySprites::EmptyRing() {
  ringSize = kRing;
  nextSlot = 0;
  counterA = counterB = 0;
  std::fill(std::begin(slotImage), std::end(slotImage), -1);
  std::fill_n(&cellHandles[0][0], kRing * kCells, -1);
}

void EnemySprites::LoadDefinitions() {
  EmptyRing();
  // Emptied first, so that reading again (tests) leaves no row of an earlier file.
  std::memset(filePath, 0, sizeof(filePath));
  std::fill(std::begin(cellWidth), std::end(cellWidth), int16_t{0});
  std::fill(std::begin(cellHeight), std::end(cellHeight), int16_t{0});
  std::fill(std::begin(poseCount), std::end(poseCount), int16_t{0});

  std::vector<uint8_t> text;
  if (!ReadWholeGameFile("ene\\enemydef.txt", text, kMaxTableFileBytes)) return;
  EnemyDefinitions::Read(text.data(), text.size(), [this](const EnemyDefinition& row) {
    std::memcpy(filePath[row.image], row.path, kPathBytes);
    cellWidth[row.image] = row.cellWidth;
    cellHeight[row.image] = row.cellHeight;
    poseCount[row.image] = row.poseCount;
  });
}

void EnemySprites::Require(int32_t image) {
  // An image the definitions cannot name has no sheet to load.
  if (!IsImage(image)) return;
  for (int32_t held : slotImage)
    if (held == image) return;
  if (!IsRingSlot(nextSlot)) nextSlot = 0;
  UnloadSlot(nextSlot);
  LoadSlot(image, nextSlot);
  nextSlot = nextSlot + 1 >= kRing ? 0 : nextSlot + 1;
}

void EnemySprites::LoadSlot(int32_t image, int32_t slot) {
  if (!IsImage(image) || !IsRingSlot(slot) || slotImage[slot] != -1) return;
  int* handles = cellHandles[slot];
  std::fill_n(handles, kCells, -1);
  const int cells = std::clamp<int>(poseCount[image], 0, kCells - 1) + 1;
  // A path always ends inside its field, whatever was stored in it.
  char path[kPathBytes];
  std::memcpy(path, filePath[image], kPathBytes);
  path[kPathBytes - 1] = '\0';
  LoadImageTiles(path, cells, cells, 1, cellWidth[image], cellHeight[image], handles);
  slotImage[slot] = image;
}

void EnemySprites::UnloadSlot(int32_t slot) {
  if (!IsRingSlot(slot) || slotImage[slot] == -1) return;
  for (int& handle : cellHandles[slot]) {
    DeleteImage(handle);
    handle = -1;
  }
  slotImage[slot] = -1;
}

void EnemySprites::UnloadAll() {
  const int slots = std::clamp<int>(ringSize, 0, kRing);
  for (int slot = 0; slot < slots; ++slot) UnloadSlot(slot);
}

int EnemySprites::FrameHandle(int32_t image, int32_t pose) const {
  // The pose comes from the enemy table: one beyond the sheet's nine cells has no handle.
  if (!IsImage(image) || pose < -1 || pose >= kCells - 1) return -1;
  for (int slot = 0; slot < kRing; ++slot)
    if (slotImage[slot] == image) return cellHandles[slot][pose + 1];
  return -1;
}

void EnemySprites::Draw(int x, int y, int32_t image, int32_t pose, int32_t poseType) {
  bool held = false;
  for (int32_t slotHeld : slotImage) held = held || (IsImage(image) && slotHeld == image);
  // The pose comes from the enemy table; one the sheet lacks draws nothing, tint included.
  if (held && pose >= -1 && pose < poseCount[image]) {
    DrawGraph(x, y, FrameHandle(image, pose), 1);
    if (const Tint* tint = TintOf(poseType)) {
      const Pulse pulse = PulseOf(counterA, counterB);
      SetColorModulation(PartValue(tint->red, pulse), PartValue(tint->green, pulse),
                         PartValue(tint->blue, pulse));
      DrawGraph(x, y, BaseHandle(image), 1);
    }
  }
  SetColorModulation(255, 255, 255);
}

void EnemySprites::Tick() {
  if (++counterA > kCounterTop) counterA = 0;
  if (++counterB > kCounterTop) counterB = 0;
}

void EnemySprites::SetPhase() { counterB = 7; }

int32_t EnemySprites::CellWidth(int32_t image) const {
  return IsImage(image) ? cellWidth[image] : 0;
}

int32_t EnemySprites::CellHeight(int32_t image) const {
  return IsImage(image) ? cellHeight[image] : 0;
}
