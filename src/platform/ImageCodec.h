// Decoding of the image formats the game stores (PNG, BMP) and the 24-bit BMP the kit
// writes. Readers take outside data: every size and field is checked, and a file that is
// malformed or too large gives false and leaves the output empty.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Pixmap.h"

namespace kit {

// Largest width or height accepted, and largest pixel count.
inline constexpr int kMaxImageSide = 16384;
inline constexpr int64_t kMaxImagePixels = 32LL * 1024 * 1024;

// Chooses the reader by the first bytes (PNG signature or "BM"), not by file name.
bool DecodeImage(const uint8_t* data, size_t size, Pixmap& out);
// PNG: palette, grey, low bit depths, tRNS and 16-bit samples become 8-bit channels.
// hasAlpha is set when the file has an alpha channel or a tRNS chunk.
bool DecodePng(const uint8_t* data, size_t size, Pixmap& out);
// BMP: 1, 4 and 8-bit paletted, 24 and 32-bit, bottom-up and top-down, uncompressed.
bool DecodeBmp(const uint8_t* data, size_t size, Pixmap& out);
// A 24-bit bottom-up BMP of the w x h pixels starting at pixels, rows stride apart.
std::vector<uint8_t> EncodeBmp24(const uint32_t* pixels, int w, int h, int stride);

}  // namespace kit
