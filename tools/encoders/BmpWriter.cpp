/*
 * Turns a pixmap into the bytes of a BMP file. EncodeBmp checks the depth and header choice,
 * settles the channel masks, and builds a palette of the distinct colours for depths up to 8. It
 * then either lays out padded pixel rows itself or hands rows of palette indices to EncodeRle,
 * which drives one RleStream through every row. RleStream tracks the column and row a reader would
 * reach after each code, so MoveTo writes only the end-of-line and delta codes needed to get
 * there. Header, masks and palette go into a zero-filled buffer, so any field not written stays
 * zero.
 */
#include "encoders/BmpWriter.h"

#include <algorithm>
#include <bit>
#include <unordered_map>

namespace encoders {

namespace {

// Little-endian, as BMP stores its fields; only the low 16 bits of v are kept.
void Put16(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  b[at] = static_cast<uint8_t>(v);
  b[at + 1] = static_cast<uint8_t>(v >> 8);
}

void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// True for a zero mask or one unbroken run of set bits inside the pixel. After the trailing zeros
// are shifted out, the run is all ones exactly when adding one clears it: 0x03E0 gives 0x1F and
// 0x1F & 0x20 == 0, while 0x0500 gives 5 and 5 & 6 == 4.
bool ContiguousWithin(uint32_t mask, int bpp) {
  if (mask == 0) return true;
  // Skipped at 32 bpp, where every bit fits and a shift by 32 would be undefined.
  if (bpp < 32 && (mask >> bpp) != 0) return false;
  const uint64_t run = static_cast<uint64_t>(mask) >> std::countr_zero(mask);
  return (run & (run + 1)) == 0;
}

// The 8-bit value v stored in the mask's bits as the nearest of its levels.
uint32_t Field(uint32_t v, uint32_t mask) {
  // Scales 0..255 to 0..maxLevel with rounding: mask 0x7C00 has shift 10 and maxLevel 31, so v =
  // 128 gives (3968 + 127) / 255 = 16, stored as 0x4000. The 64-bit maxLevel keeps v * maxLevel
  // from overflowing for a full 32-bit mask.
  if (mask == 0) return 0;
  const int shift = std::countr_zero(mask);
  const uint64_t maxLevel = static_cast<uint64_t>(mask) >> shift;
  return static_cast<uint32_t>((v * maxLevel + 127) / 255) << shift;
}

uint32_t MaskedPixel(uint32_t p, const std::array<uint32_t, 4>& m) {
  // Reads the pixmap as 0xAARRGGBB: red from bits 16-23, green 8-15, blue 0-7, alpha 24-31. Bits
  // under any mask are cleared and refilled with the scaled channels.
  const uint32_t covered = m[0] | m[1] | m[2] | m[3];
  return (p & ~covered) | Field((p >> 16) & 0xFF, m[0]) | Field((p >> 8) & 0xFF, m[1]) |
         Field(p & 0xFF, m[2]) | Field(p >> 24, m[3]);
}

// Writes RLE8 or RLE4 codes, keeping the position they leave a reader at.
class RleStream {
 public:
  // four selects RLE4, two indices per byte, instead of RLE8.
  explicit RleStream(bool four) : four_(four) {}

  std::vector<uint8_t>& Bytes() { return out_; }
  int X() const { return x_; }

  // Reaches a later position with an end of line (when it lies left of here) and deltas.
  void MoveTo(int x, int row) {
    // Deltas only move right and down, so a target left of here on a later row first needs an end
    // of line, which puts the reader at column 0 of the next row. From (10, 2) to (3, 4): end of
    // line to (0, 3), then one delta of (3, 1).
    if (row > row_ && x < x_) {
      Code(0, 0);
      x_ = 0;
      ++row_;
    }
    while (x > x_ || row > row_) {
      // A delta moves at most 255 each way, so 300 columns right takes (255, 0) then (45, 0).
      const int dx = std::min(255, x - x_);
      const int dy = std::min(255, row - row_);
      Code(0, 2);
      Code(static_cast<uint8_t>(dx), static_cast<uint8_t>(dy));
      x_ += dx;
      row_ += dy;
    }
  }

  void EndOfPicture() { Code(0, 1); }

  // Codes these palette indices from here on: runs where they repeat (RLE4: where two
  // alternate), absolute stretches where they do not, single runs for stretches too short.
  void Pixels(const std::vector<uint8_t>& idx) {
    const size_t n = idx.size();
    // Run codes are used only from this many pixels on; shorter repeats go into absolute
    // stretches.
    const size_t minRun = four_ ? 4 : 3;
    size_t i = 0;
    while (i < n) {
      const size_t r = RunAt(idx, i);
      if (r >= minRun) {
        Code(static_cast<uint8_t>(r), RunByte(idx, i, r));
        i += r;
        continue;
      }
      size_t j = i;
      while (j < n && j - i < 255 && RunAt(idx, j) < minRun) ++j;
      const size_t len = j - i;
      // Absolute mode needs at least 3 pixels, since 0, 1 or 2 after the 0 escape means end of
      // line, end of picture or delta. Shorter stretches go out as runs of one: in RLE8, 5 5 5 7 8
      // gives (3, 5), (1, 7), (1, 8).
      if (len >= 3) {
        Code(0, static_cast<uint8_t>(len));
        const size_t start = out_.size();
        for (size_t k = i; k < j; ++k) {
          // RLE4 packs two indices per byte, the first in the high nibble; an odd count leaves the
          // last low nibble 0.
          if (!four_) {
            out_.push_back(idx[k]);
          } else if ((k - i) % 2 == 0) {
            out_.push_back(static_cast<uint8_t>(idx[k] << 4));
          } else {
            out_.back() |= idx[k];
          }
        }
        // Absolute data is padded to an even byte count, as the format keeps codes on 16-bit
        // boundaries.
        if ((out_.size() - start) % 2 != 0) out_.push_back(0);
      } else {
        for (size_t k = i; k < j; ++k) Code(1, static_cast<uint8_t>(four_ ? idx[k] << 4 : idx[k]));
      }
      i = j;
    }
    // The reader's column advances by every pixel coded, whichever codes carried them.
    x_ += static_cast<int>(n);
  }

 private:
  void Code(uint8_t a, uint8_t b) {
    out_.push_back(a);
    out_.push_back(b);
  }

  // How many pixels from i one run code can cover, up to 255.
  size_t RunAt(const std::vector<uint8_t>& idx, size_t i) const {
    // For RLE4 the pixels must alternate between idx[i] and idx[i + 1], so a run is at least 2
    // wherever a next pixel exists: 3 4 3 4 3 gives 5, which RunByte codes as 0x34.
    size_t k = i + 1;
    while (k < idx.size() && k - i < 255 && idx[k] == idx[four_ ? i + (k - i) % 2 : i]) ++k;
    return k - i;
  }

  uint8_t RunByte(const std::vector<uint8_t>& idx, size_t i, size_t r) const {
    if (!four_) return idx[i];
    return static_cast<uint8_t>(idx[i] << 4 | (r > 1 ? idx[i + 1] : 0));
  }

  bool four_;
  std::vector<uint8_t> out_;
  // Where a reader stands after out_, counted in stored row order; MoveTo picks its codes from
  // these.
  int x_ = 0;
  int row_ = 0;
};

// The codes of the picture's indices, rows in the order they are stored.
std::vector<uint8_t> EncodeRle(const std::vector<std::vector<uint8_t>>& rows,
                               const std::vector<std::vector<bool>>& black, bool four,
                               const BmpRleForm& form) {
  RleStream s(four);
  const int height = static_cast<int>(rows.size());
  // rows holds at least one row, as EncodeBmp rejects empty pixmaps; a negative extraRows counts
  // as none.
  const int width = static_cast<int>(rows[0].size());
  const int total = height + std::max(0, form.extraRows);
  for (int r = 0; r < total; ++r) {
    const std::vector<uint8_t>& row = rows[static_cast<size_t>(r % height)];
    const std::vector<bool>& skip = black[static_cast<size_t>(r % height)];
    std::vector<uint8_t> coded;
    // Without skipping, each row starts with a move to its column 0, an end of line after the
    // previous row; for row 0 the reader is already there and nothing is written.
    if (!form.skipBlack) s.MoveTo(0, r);
    // x runs one past the last column so the edge flushes the pixels gathered so far.
    for (int x = 0; x <= width; ++x) {
      const bool codedHere = x < width && !(form.skipBlack && skip[static_cast<size_t>(x)]);
      if (codedHere) {
        // The first pixel of a stretch moves the reader over any skipped black pixels before it.
        if (coded.empty()) s.MoveTo(x, r);
        coded.push_back(row[static_cast<size_t>(x)]);
        continue;
      }
      // Past the edge the codes go on with the row again, in the same codes as its end
      // where that reaches the edge.
      if (x == width && form.overrun > 0) {
        // A row ending in skipped pixels first moves the reader to the edge; i % width wraps an
        // overrun longer than the row.
        if (coded.empty()) s.MoveTo(width, r);
        for (int i = 0; i < form.overrun; ++i) coded.push_back(row[static_cast<size_t>(i % width)]);
      }
      if (!coded.empty()) s.Pixels(coded);
      coded.clear();
    }
    if (form.strayDeltas) {
      // Five columns past both the edge and the reader's column, then three pixels of the row's
      // first colour.
      s.MoveTo(std::max(width, s.X()) + 5, r);
      s.Pixels({row[0], row[0], row[0]});
    }
  }
  if (form.strayDeltas) {
    // Straight down to three rows past the last, keeping the column.
    s.MoveTo(s.X(), total + 3);
    s.Pixels({rows[0][0], rows[0][0], rows[0][0]});
  }
  if (form.endCode) s.EndOfPicture();
  return std::move(s.Bytes());
}

}  // namespace

// Checks the request, then writes the file header, info header, masks, palette and pixel data in
// that order, computing every offset from the header size and palette length.
std::vector<uint8_t> EncodeBmp(const Pixmap& pm, int bpp, bool topDown, const BmpExtras& ex) {
  const int hs = ex.headerSize;
  const bool core = hs == 12;
  const bool os2 = hs == 16 || hs == 64;
  // The 12 and 16-byte headers have no colour-count field.
  const bool countless = core || hs == 16;
  // Rejects what the chosen header cannot hold: 16 or 32-bit, top-down or bitfields under core or
  // OS/2, dimensions over 16 bits under core, and RLE without a colour count.
  if (pm.width <= 0 || pm.height <= 0 ||
      pm.pixels.size() != static_cast<size_t>(pm.width) * static_cast<size_t>(pm.height) ||
      (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) ||
      (hs != 12 && hs != 16 && hs != 40 && hs != 52 && hs != 56 && hs != 64 && hs != 108 &&
       hs != 124) ||
      ((core || os2) && (bpp == 16 || bpp == 32 || topDown || ex.bitfields)) ||
      (core && (pm.width > 0xFFFF || pm.height > 0xFFFF)) ||
      (ex.bitfields && bpp != 16 && bpp != 32) || (ex.rle && (bpp != 4 && bpp != 8)) ||
      (ex.rle && countless)) {
    return {};
  }
  std::array<uint32_t, 4> masks = ex.masks;
  // Without bitfields the layout is fixed: 5:5:5, or 8:8:8 with no alpha mask, so a 32-bit pixel
  // keeps the pixmap's alpha byte. These defaults always pass the check below; only ex.masks can
  // fail it.
  if (!ex.bitfields && bpp == 16) masks = {0x7C00u, 0x03E0u, 0x001Fu, 0};
  if (!ex.bitfields && bpp == 32) masks = {0x00FF0000u, 0x0000FF00u, 0x000000FFu, 0};
  for (uint32_t m : masks) {
    if ((bpp == 16 || bpp == 32) && !ContiguousWithin(m, bpp)) return {};
  }
  // Only the longer headers have room for an alpha mask.
  if (ex.bitfields && hs < 56) masks[3] = 0;

  std::vector<uint32_t> palette;
  std::unordered_map<uint32_t, uint8_t> index;
  if (bpp <= 8) {
    // Slots follow first appearance, alpha ignored; a 1-bit pixmap with three colours fails on the
    // third. Slots stay below 256 since bpp is at most 8.
    for (uint32_t p : pm.pixels) {
      const uint32_t rgb = p & 0x00FFFFFFu;
      if (index.count(rgb) != 0) continue;
      if (palette.size() >= (1u << bpp)) return {};
      index.emplace(rgb, static_cast<uint8_t>(palette.size()));
      palette.push_back(rgb);
    }
    // Headers without a colour count: readers expect all 2^bpp entries.
    if (ex.fullPalette || countless) palette.resize(1u << bpp, 0);
  }

  const size_t w = static_cast<size_t>(pm.width);
  const size_t h = static_cast<size_t>(pm.height);
  // Rows are stored bottom-up unless topDown: with h = 3, file row 0 holds picture row 2.
  auto pictureRow = [&](size_t fileRow) { return topDown ? fileRow : h - 1 - fileRow; };

  std::vector<uint8_t> rle;
  if (ex.rle) {
    std::vector<std::vector<uint8_t>> rows(h, std::vector<uint8_t>(w));
    std::vector<std::vector<bool>> black(h, std::vector<bool>(w));
    for (size_t r = 0; r < h; ++r) {
      const uint32_t* src = pm.pixels.data() + pictureRow(r) * w;
      for (size_t x = 0; x < w; ++x) {
        // index.at always finds the colour, as every pixel entered the palette above. Black means
        // RGB 0 whatever its slot; only those pixels can be skipped.
        rows[r][x] = index.at(src[x] & 0x00FFFFFFu);
        black[r][x] = (src[x] & 0x00FFFFFFu) == 0;
      }
    }
    rle = EncodeRle(rows, black, bpp == 4, ex.rleForm);
  }

  const size_t entryBytes = core ? 3 : 4;
  // A 40-byte header under BI_BITFIELDS is followed by three 4-byte masks; longer headers carry
  // them inside.
  const size_t masksBytes = (ex.bitfields && hs == 40) ? 12 : 0;
  const size_t offBits = 14 + static_cast<size_t>(hs) + masksBytes + palette.size() * entryBytes;
  // Rows are padded to 4 bytes: 5 pixels at 4 bpp are 20 bits, so (20 + 31) / 32 * 4 = 4 bytes.
  const size_t stride = (w * static_cast<size_t>(bpp) + 31) / 32 * 4;
  const size_t imageBytes = ex.rle ? rle.size() : stride * h;
  std::vector<uint8_t> b(offBits + imageBytes, 0);

  b[0] = 'B';
  b[1] = 'M';
  Put32(b, 2, static_cast<uint32_t>(b.size()));
  Put32(b, 10, static_cast<uint32_t>(offBits));
  Put32(b, 14, static_cast<uint32_t>(hs));
  if (core) {
    Put16(b, 18, static_cast<uint32_t>(w));
    Put16(b, 20, static_cast<uint32_t>(h));
    Put16(b, 22, 1);
    Put16(b, 24, static_cast<uint32_t>(bpp));
  } else {
    Put32(b, 18, static_cast<uint32_t>(pm.width));
    // A negative height marks top-down rows.
    Put32(b, 22, static_cast<uint32_t>(topDown ? -pm.height : pm.height));
    Put16(b, 26, 1);
    Put16(b, 28, static_cast<uint32_t>(bpp));
  }
  if (hs >= 40) {
    // 1 is RLE8, 2 RLE4, 3 BI_BITFIELDS, 0 uncompressed.
    const uint32_t compression = ex.rle ? (bpp == 8 ? 1 : 2) : ex.bitfields ? 3 : 0;
    Put32(b, 30, compression);
    Put32(b, 34, static_cast<uint32_t>(imageBytes));
    Put32(b, 38, 2835);  // 72 dpi
    Put32(b, 42, 2835);
    // 0 with a full palette means all 2^bpp colours; non-paletted depths write 0, as their palette
    // is empty.
    Put32(b, 46, ex.fullPalette ? 0 : static_cast<uint32_t>(palette.size()));
  }
  // The masks sit after a 40-byte header and inside the longer Windows ones; OS/2's 64-byte
  // header has other fields there, left zero.
  if (!os2 && (ex.bitfields || hs >= 52)) {
    for (int i = 0; i < 3; ++i) Put32(b, 54 + 4 * static_cast<size_t>(i), ex.bitfields ? masks[i] : 0);
    if (hs >= 56) Put32(b, 66, ex.bitfields ? masks[3] : 0);
  }
  if (hs >= 108) Put32(b, 70, 0x73524742u);  // LCS_sRGB

  size_t at = 14 + static_cast<size_t>(hs) + masksBytes;
  for (uint32_t c : palette) {
    // Entries are stored blue, green, red, the 0xRRGGBB value's bytes from low to high; a 4-byte
    // entry's fourth byte stays 0.
    b[at] = static_cast<uint8_t>(c);
    b[at + 1] = static_cast<uint8_t>(c >> 8);
    b[at + 2] = static_cast<uint8_t>(c >> 16);
    at += entryBytes;
  }

  if (ex.rle) {
    std::copy(rle.begin(), rle.end(), b.begin() + static_cast<std::ptrdiff_t>(offBits));
    return b;
  }
  for (size_t r = 0; r < h; ++r) {
    // The data is zero-filled, so the packed depths can OR pixels in and row padding stays 0.
    uint8_t* dst = b.data() + offBits + stride * r;
    const uint32_t* src = pm.pixels.data() + pictureRow(r) * w;
    for (size_t x = 0; x < w; ++x) {
      const uint32_t p = src[x];
      switch (bpp) {
        case 16: {
          const uint32_t v = MaskedPixel(p, masks);
          dst[2 * x] = static_cast<uint8_t>(v);
          dst[2 * x + 1] = static_cast<uint8_t>(v >> 8);
          break;
        }
        case 24:
          // Blue, green, red; the alpha byte is dropped.
          dst[3 * x] = static_cast<uint8_t>(p);
          dst[3 * x + 1] = static_cast<uint8_t>(p >> 8);
          dst[3 * x + 2] = static_cast<uint8_t>(p >> 16);
          break;
        case 32: {
          const uint32_t v = MaskedPixel(p, masks);
          for (int i = 0; i < 4; ++i) dst[4 * x + i] = static_cast<uint8_t>(v >> (8 * i));
          break;
        }
        default: {
          // Leftmost pixel in the high bits: at 4 bpp, x = 0 shifts by 4 and x = 1 by 0; at 1 bpp,
          // x = 0 shifts by 7.
          const unsigned perByte = 8u / static_cast<unsigned>(bpp);
          const unsigned shift = 8u - static_cast<unsigned>(bpp) * (x % perByte + 1);
          dst[x / perByte] |= static_cast<uint8_t>(index.at(p & 0x00FFFFFFu) << shift);
        }
      }
    }
  }
  return b;
}

}  // namespace encoders
