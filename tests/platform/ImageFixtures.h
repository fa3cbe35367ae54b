// What the image reader tests build their pictures and files from, and how they check what the
// readers give back.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "encoders/BmpWriter.h"
#include "platform/ImageCodec.h"

namespace image_fixtures {

using Bytes = std::vector<uint8_t>;
using PixelFn = std::function<uint32_t(int x, int y)>;

inline Pixmap Make(int w, int h, const PixelFn& fn, bool hasAlpha = false) {
  Pixmap pm;
  pm.Resize(w, h);
  pm.hasAlpha = hasAlpha;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) pm.At(x, y) = fn(x, y);
  return pm;
}

inline uint32_t Hash(int x, int y) {
  uint32_t v = static_cast<uint32_t>(x) * 0x9E3779B1u ^ static_cast<uint32_t>(y) * 0x85EBCA77u;
  v ^= v >> 15;
  v *= 0x2C1B3C6Du;
  return v ^ (v >> 13);
}

// A BMP reader must not take the fourth byte for alpha, so its tests fill it with junk.
enum class AlphaByte { kOpaque, kJunk };

// Colours with all channels different.
inline PixelFn Colourful(AlphaByte alpha = AlphaByte::kOpaque) {
  if (alpha == AlphaByte::kJunk) return Hash;
  return [](int x, int y) { return 0xFF000000u | (Hash(x, y) & 0x00FFFFFFu); };
}

inline Pixmap Opaque(Pixmap pm) {
  for (uint32_t& p : pm.pixels) p |= 0xFF000000u;
  return pm;
}

inline void ExpectPixels(const Pixmap& got, const Pixmap& want) {
  ASSERT_EQ(got.width, want.width);
  ASSERT_EQ(got.height, want.height);
  ASSERT_EQ(got.pixels.size(), want.pixels.size());
  for (int y = 0; y < want.height; ++y) {
    for (int x = 0; x < want.width; ++x) {
      if (got.At(x, y) != want.At(x, y)) {
        FAIL() << "pixel (" << x << "," << y << ") is " << std::hex << got.At(x, y) << ", want "
               << want.At(x, y);
      }
    }
  }
}

inline void ExpectEmpty(const Pixmap& pm) {
  EXPECT_EQ(pm.width, 0);
  EXPECT_EQ(pm.height, 0);
  EXPECT_FALSE(pm.hasAlpha);
  EXPECT_TRUE(pm.pixels.empty());
}

// A picture to be overwritten, so the tests see that failures really empty the output.
inline Pixmap Junk() { return Make(2, 2, Colourful(AlphaByte::kJunk), true); }

inline void Put16(Bytes& b, size_t at, uint32_t v) {
  b[at] = static_cast<uint8_t>(v);
  b[at + 1] = static_cast<uint8_t>(v >> 8);
}
inline void Put32(Bytes& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}
inline uint32_t Get32(const Bytes& b, size_t at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}

inline encoders::BmpExtras Extras(int headerSize, bool bitfields = false,
                                  bool fullPalette = false) {
  encoders::BmpExtras e;
  e.headerSize = headerSize;
  e.bitfields = bitfields;
  e.fullPalette = fullPalette;
  return e;
}

using Decoder = bool (*)(const uint8_t* data, size_t size, Pixmap& out);

// The whole file decodes; every shorter part of it is refused with the output emptied.
inline void ExpectRefusedAtEveryCut(const Bytes& file, Decoder decode) {
  ASSERT_FALSE(file.empty());
  Pixmap whole;
  ASSERT_TRUE(decode(file.data(), file.size(), whole));
  for (size_t n = 0; n < file.size(); ++n) {
    SCOPED_TRACE(n);
    Pixmap out = Junk();
    EXPECT_FALSE(decode(file.data(), n, out));
    ExpectEmpty(out);
  }
}

// Our writer's file goes through the BMP reader into a junk picture: what comes back is `want`,
// without alpha.
inline void ExpectBmpDecodesTo(const Bytes& bmp, const Pixmap& want) {
  ASSERT_FALSE(bmp.empty());
  Pixmap out = Junk();
  ASSERT_TRUE(kit::DecodeBmp(bmp.data(), bmp.size(), out));
  EXPECT_FALSE(out.hasAlpha);
  ExpectPixels(out, want);
}

// A sound BMP file and a change to it that the reader must refuse.
struct BmpPatch {
  const char* name;
  const Bytes* base;
  std::function<void(Bytes&)> patch;
};

inline void ExpectPatchesRefused(std::span<const BmpPatch> cases) {
  for (const BmpPatch& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_FALSE(c.base->empty());
    Pixmap ok;
    ASSERT_TRUE(kit::DecodeBmp(c.base->data(), c.base->size(), ok));
    Bytes bad = *c.base;
    c.patch(bad);
    Pixmap out = Junk();
    EXPECT_FALSE(kit::DecodeBmp(bad.data(), bad.size(), out));
    ExpectEmpty(out);
  }
}

}  // namespace image_fixtures
