// What the tests of the drawing's fast paths share: the compiled forms of the row loops to run
// each check in, a guard that puts the drawing back on its normal path, source pixels of the
// kinds the drawing rules single out, pictures made of them, and a started kit to draw on.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/Blend.h"
#include "platform/Kit.h"
#include "platform/KitState.h"
#include "platform/backends/headless/HeadlessBackend.h"

namespace rowforms {

using kit::RowLoops;

// Every compiled form of the row loops this processor runs.
inline std::vector<RowLoops> Forms() {
  std::vector<RowLoops> forms{RowLoops::kBaseline};
  if (kit::HasRowLoops(RowLoops::kAvx2)) forms.push_back(RowLoops::kAvx2);
  if (kit::HasRowLoops(RowLoops::kAvx512)) forms.push_back(RowLoops::kAvx512);
  return forms;
}

inline const char* FormName(RowLoops form) {
  return form == RowLoops::kAvx512 ? "AVX-512" : form == RowLoops::kAvx2 ? "AVX2" : "baseline";
}

// Puts the kit's drawing back on its normal path whatever a test leaves set.
struct DrawingPathGuard {
  ~DrawingPathGuard() {
    kit::SetRowLoops(RowLoops::kBest);
    kit::referenceDrawing = false;
  }
};

// A source pixel, mostly of the kinds the rules single out: black with any alpha byte (skipped
// when drawn with transparency), nearly black (drawn, even when modulated to black), alpha 0
// (skipped with an alpha channel), fully opaque, and anything.
inline uint32_t SourcePixel(std::mt19937& rng) {
  switch (rng() % 8) {
    case 0:
      return rng() & 0xFF000000u;
    case 1:
      return 0xFF000000u | (1u << (8 * (rng() % 3)));
    case 2:
      return rng() & 0x00FFFFFFu;
    case 3:
      return 0xFF000000u | (rng() & 0x00FFFFFFu);
    case 4:
      return (rng() & 0xFF000000u) | 0x00FFFFFFu;
    default:
      return static_cast<uint32_t>(rng());
  }
}

// A new picture of w x h source pixels, opaque or with an alpha channel.
inline int RandomPicture(int w, int h, bool alpha, std::mt19937& rng) {
  const int handle = CreateBlankImage(w, h);
  Pixmap& pix = *kit::FindImage(handle)->pix;
  pix.hasAlpha = alpha;
  for (uint32_t& px : pix.pixels) px = alpha ? SourcePixel(rng) : 0xFF000000u | SourcePixel(rng);
  return handle;
}

// A new image that is the w x h cell at (x, y) of a sheet of random source pixels, as tile
// sheets give.
inline int RandomCell(int sheetW, int sheetH, int x, int y, int w, int h, bool alpha,
                      std::mt19937& rng) {
  auto sheet = std::make_shared<Pixmap>();
  sheet->Resize(sheetW, sheetH);
  sheet->hasAlpha = alpha;
  for (uint32_t& px : sheet->pixels)
    px = alpha ? SourcePixel(rng) : 0xFF000000u | SourcePixel(rng);
  const int handle = CreateBlankImage(1, 1);
  kit::ImageSlot& slot = *kit::FindImage(handle);
  slot.pix = sheet;
  slot.x = x;
  slot.y = y;
  slot.w = w;
  slot.h = h;
  return handle;
}

// Starts the kit on the headless backend with a w x h screen and a screen mask, its data under
// root; StopKit puts everything back.
inline void StartKit(kit::HeadlessBackend& backend, const std::string& root, int w, int h) {
  SetDataRoot(root.c_str());
  kit::ResetKitForTests();
  kit::SetBackend(&backend);
  SetLogEnabled(0);
  ASSERT_EQ(SetScreenMode(w, h, 32, 60), 0);
  ASSERT_EQ(KitInit(), 0);
  ASSERT_EQ(CreateScreenMask(), 0);
}

inline void StopKit() {
  kit::ResetKitForTests();
  kit::SetBackend(nullptr);
  SetDataRoot(".");
}

}  // namespace rowforms
