// BMP encoder for fixtures and the demo data: uncompressed 1, 4, 8, 16, 24 and 32-bit files,
// BI_BITFIELDS with any masks, RLE8 and RLE4 (also in the cut and oversized forms a reader
// must survive), under core, OS/2 2.x and Windows headers.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/Pixmap.h"

namespace encoders {

// How the run-length codes of an RLE8 or RLE4 file are laid out.
struct BmpRleForm {
  // Black pixels are not coded but skipped by delta, end-of-line and end-of-picture codes,
  // which leave them black in a reader.
  bool skipBlack = false;
  // Each row goes on this many pixels past the right edge (the row again from its start).
  int overrun = 0;
  // This many rows follow the last one (the stored rows again from the first).
  int extraRows = 0;
  // Each row ends with a delta past its right edge and a run there, and the stream with a
  // delta past the last row and a run there.
  bool strayDeltas = false;
  // Without it the stream stops after its last row with no end-of-picture code.
  bool endCode = true;
};

// Less common layouts, so tests can reach every branch of the reader.
struct BmpExtras {
  // 12 (BITMAPCOREHEADER: 3-byte palette entries, always all 2^bpp of them, no 16 or 32-bit,
  // no top-down), 16 or 64 (OS/2 2.x: 4-byte entries, all 2^bpp of them under 16 bytes, no 16
  // or 32-bit, no top-down; RLE only under 64), 40, 52, 56, 108 or 124.
  int headerSize = 40;
  // 16 and 32-bit: BI_BITFIELDS with `masks`. Without it 16-bit pixels are 5:5:5.
  bool bitfields = false;
  // Paletted: write all 2^bpp entries and leave the colour count 0, instead of writing only
  // the colours used and their count.
  bool fullPalette = false;
  // Red, green, blue and alpha; each a contiguous run of bits (or 0) within the pixel. Every
  // 8-bit channel is stored as the nearest of its mask's levels. The alpha mask is written only
  // into headers of 56 bytes or more. Bits that no mask covers carry the pixmap's own bits
  // there, which readers ignore.
  std::array<uint32_t, 4> masks = {0x00FF0000u, 0x0000FF00u, 0x000000FFu, 0};
  // 8-bit: RLE8; 4-bit: RLE4.
  bool rle = false;
  BmpRleForm rleForm;
};

// The BMP file's bytes, or empty for an empty pixmap, an unknown depth or layout, or a
// paletted depth with more distinct colours than the palette holds. Paletted depths build
// the palette from the pixmap's distinct colours (alpha ignored); 32-bit pixels keep the
// pixmap's alpha byte in their fourth byte, which readers ignore.
std::vector<uint8_t> EncodeBmp(const Pixmap& pixmap, int bitsPerPixel, bool topDown,
                               const BmpExtras& extras = {});

}  // namespace encoders
