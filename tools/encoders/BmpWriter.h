// BMP encoder for fixtures and the demo data: uncompressed 1, 4, 8, 24 and 32-bit files.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/Pixmap.h"

namespace encoders {

// Less common layouts, so tests can reach every branch of the reader.
struct BmpExtras {
  // 12 (BITMAPCOREHEADER: 3-byte palette entries, always all 2^bpp of them, no 32-bit, no
  // top-down), 40, 52, 56, 108 or 124.
  int headerSize = 40;
  // 32-bit only: BI_BITFIELDS with the standard masks 0x00FF0000, 0x0000FF00, 0x000000FF.
  bool bitfields = false;
  // Paletted: write all 2^bpp entries and leave the colour count 0, instead of writing only
  // the colours used and their count.
  bool fullPalette = false;
};

// The BMP file's bytes, or empty for an empty pixmap, an unknown depth or layout, or a
// paletted depth with more distinct colours than the palette holds. Paletted depths build
// the palette from the pixmap's distinct colours (alpha ignored); 32-bit pixels keep the
// pixmap's alpha byte in their fourth byte, which readers ignore.
std::vector<uint8_t> EncodeBmp(const Pixmap& pixmap, int bitsPerPixel, bool topDown,
                               const BmpExtras& extras = {});

}  // namespace encoders
