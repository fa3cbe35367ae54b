// PNG encoder for fixtures and the demo data, on libpng's write side. It can produce every
// variant the game's reader must handle, so tests build their files instead of shipping them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Pixmap.h"

namespace encoders {

enum class PngColor {
  kRgb,        // bit depth 8 or 16
  kRgba,       // 8 or 16
  kPalette,    // 1, 2, 4 or 8; the palette is built from the pixmap's distinct colours
  kGrey,       // 1, 2, 4, 8 or 16
  kGreyAlpha,  // 8 or 16
};

struct PngOptions {
  PngColor color = PngColor::kRgba;
  int bitDepth = 8;
  bool interlaced = false;
  // Writes a tRNS chunk. Palette: each entry's alpha comes from the pixels (colours are then
  // told apart by alpha too). Grey and RGB: the colour of the pixels with alpha 0 becomes the
  // transparent key; they must all share one colour.
  bool trns = false;
  // For 16-bit samples: -1 writes each 8-bit value v as v * 257 (the exact widening); any
  // other value 0..255 is written as the low byte of every sample, so a reader that keeps the
  // low byte instead of the high one shows it.
  int lowByteOf16 = -1;
  int compressionLevel = 6;
};

// The PNG file's bytes, or empty when the options do not fit the pixmap (bad depth, too many
// colours for the palette, several key colours, empty pixmap).
std::vector<uint8_t> EncodePng(const Pixmap& pixmap, const PngOptions& options = {});

// Writes an 8-bit RGBA PNG when pixmap.hasAlpha, an 8-bit RGB one otherwise.
bool WritePngFile(const std::string& path, const Pixmap& pixmap);

// Grey level the encoder stores for a pixel; exact for pixels whose R, G and B are equal.
uint8_t GreyOf(uint32_t argb);

}  // namespace encoders
