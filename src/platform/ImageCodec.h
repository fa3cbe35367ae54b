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
// A PNG chunk other than IDAT longer than this refuses the picture, whether the kit uses the
// chunk or not. IDAT is streamed, never held whole, so it is bounded only by the file.
inline constexpr uint32_t kMaxPngChunkBytes = 8u * 1024 * 1024;
// Deflate turns one byte into at most 1,032 (a 258-byte match coded in two bits). A PNG whose
// rows, filter bytes included, need more than this many times its IDAT bytes plus the slack
// cannot be whole, and is refused before its picture is allocated.
inline constexpr uint64_t kDeflateMaxExpansion = 1032;
inline constexpr uint64_t kDeflateSlackBytes = 1024;
// An RLE-coded BMP may describe at most this many pixels per byte of its stream. A code
// paints at most 255 pixels per two bytes, so a stream that paints its whole picture stays
// far inside this; the margin is for pictures mostly skipped by deltas and line ends.
inline constexpr uint64_t kBmpRlePixelsPerByte = 1024;
// What libpng may hold at once while reading one PNG (its structures, zlib's window, a few
// rows); an allocation past it fails and refuses the picture. A legal picture needs well
// under a megabyte.
inline constexpr size_t kPngWorkBytes = 8u * 1024 * 1024;

// Chooses the reader by the first bytes (PNG signature or "BM"), not by file name.
bool DecodeImage(const uint8_t* data, size_t size, Pixmap& out);
// PNG: palette, grey, low bit depths, tRNS and 16-bit samples become 8-bit channels.
// hasAlpha is set when the file has an alpha channel or a tRNS chunk. Ancillary chunks other
// than tRNS are skipped unread (no gamma or colour space is applied).
bool DecodePng(const uint8_t* data, size_t size, Pixmap& out);
// BMP: 1, 4 and 8-bit paletted, 16, 24 and 32-bit, bottom-up and top-down, uncompressed,
// BI_BITFIELDS or RLE8/RLE4; core, OS/2 2.x and Windows headers. Pixels are always opaque.
bool DecodeBmp(const uint8_t* data, size_t size, Pixmap& out);
// The most bytes the last decode on this thread held at once: libpng's allocations plus the
// picture. For tests and fuzz targets, to show a hostile file is refused before anything large
// is allocated.
size_t LastDecodePeakBytes();
// A 24-bit bottom-up BMP of the w x h pixels starting at pixels, rows stride apart.
std::vector<uint8_t> EncodeBmp24(const uint32_t* pixels, int w, int h, int stride);

namespace detail {
void SetLastDecodePeakBytes(size_t bytes);
}  // namespace detail

}  // namespace kit
