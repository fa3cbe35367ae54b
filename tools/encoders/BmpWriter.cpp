#include "encoders/BmpWriter.h"

#include <unordered_map>

namespace encoders {

namespace {

void Put16(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  b[at] = static_cast<uint8_t>(v);
  b[at + 1] = static_cast<uint8_t>(v >> 8);
}

void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

}  // namespace

std::vector<uint8_t> EncodeBmp(const Pixmap& pm, int bpp, bool topDown, const BmpExtras& ex) {
  const int hs = ex.headerSize;
  const bool core = hs == 12;
  if (pm.width <= 0 || pm.height <= 0 ||
      pm.pixels.size() != static_cast<size_t>(pm.width) * static_cast<size_t>(pm.height) ||
      (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24 && bpp != 32) ||
      (hs != 12 && hs != 40 && hs != 52 && hs != 56 && hs != 108 && hs != 124) ||
      (core && (bpp == 32 || topDown || pm.width > 0xFFFF || pm.height > 0xFFFF)) ||
      (ex.bitfields && (bpp != 32 || core))) {
    return {};
  }

  std::vector<uint32_t> palette;
  std::unordered_map<uint32_t, uint8_t> index;
  if (bpp <= 8) {
    for (uint32_t p : pm.pixels) {
      const uint32_t rgb = p & 0x00FFFFFFu;
      if (index.count(rgb) != 0) continue;
      if (palette.size() >= (1u << bpp)) return {};
      index.emplace(rgb, static_cast<uint8_t>(palette.size()));
      palette.push_back(rgb);
    }
    // A core header has no colour count: readers expect all 2^bpp entries.
    if (ex.fullPalette || core) palette.resize(1u << bpp, 0);
  }

  const size_t entryBytes = core ? 3 : 4;
  const size_t masksBytes = (ex.bitfields && hs == 40) ? 12 : 0;
  const size_t offBits = 14 + static_cast<size_t>(hs) + masksBytes + palette.size() * entryBytes;
  const size_t w = static_cast<size_t>(pm.width);
  const size_t h = static_cast<size_t>(pm.height);
  const size_t stride = (w * static_cast<size_t>(bpp) + 31) / 32 * 4;
  std::vector<uint8_t> b(offBits + stride * h, 0);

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
    Put32(b, 22, static_cast<uint32_t>(topDown ? -pm.height : pm.height));
    Put16(b, 26, 1);
    Put16(b, 28, static_cast<uint32_t>(bpp));
    Put32(b, 30, ex.bitfields ? 3 : 0);
    Put32(b, 34, static_cast<uint32_t>(stride * h));
    Put32(b, 38, 2835);
    Put32(b, 42, 2835);
    Put32(b, 46, ex.fullPalette ? 0 : static_cast<uint32_t>(palette.size()));
    if (ex.bitfields || hs >= 52) {
      // The masks sit after a 40-byte header and inside the longer ones.
      Put32(b, 54, ex.bitfields ? 0x00FF0000u : 0);
      Put32(b, 58, ex.bitfields ? 0x0000FF00u : 0);
      Put32(b, 62, ex.bitfields ? 0x000000FFu : 0);
    }
    if (hs >= 108) Put32(b, 70, 0x73524742u);  // LCS_sRGB
  }

  size_t at = 14 + static_cast<size_t>(hs) + masksBytes;
  for (uint32_t c : palette) {
    b[at] = static_cast<uint8_t>(c);
    b[at + 1] = static_cast<uint8_t>(c >> 8);
    b[at + 2] = static_cast<uint8_t>(c >> 16);
    at += entryBytes;
  }

  for (size_t y = 0; y < h; ++y) {
    const size_t fileRow = topDown ? y : h - 1 - y;
    uint8_t* dst = b.data() + offBits + stride * fileRow;
    const uint32_t* src = pm.pixels.data() + y * w;
    for (size_t x = 0; x < w; ++x) {
      const uint32_t p = src[x];
      switch (bpp) {
        case 24:
          dst[3 * x] = static_cast<uint8_t>(p);
          dst[3 * x + 1] = static_cast<uint8_t>(p >> 8);
          dst[3 * x + 2] = static_cast<uint8_t>(p >> 16);
          break;
        case 32:
          for (int i = 0; i < 4; ++i) dst[4 * x + i] = static_cast<uint8_t>(p >> (8 * i));
          break;
        default: {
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
