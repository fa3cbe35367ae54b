// What the tests of the drawing's fast paths share: the compiled forms of the row loops to run
// each check in, a guard that puts the drawing back on its normal path, and source pixels of
// the kinds the drawing rules single out.
#pragma once

#include <cstdint>
#include <random>
#include <vector>

#include "platform/Blend.h"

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

}  // namespace rowforms
