// The BMP encodings beyond plain rows: 16-bit and BI_BITFIELDS pixels, RLE8 and RLE4 streams
// (whole, cut and running past the picture) and the OS/2 2.x headers.
#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "ImageFixtures.h"
#include "encoders/BmpWriter.h"
#include "platform/ImageCodec.h"

namespace {

using encoders::BmpExtras;
using encoders::BmpRleForm;
using namespace image_fixtures;
using Masks = std::array<uint32_t, 4>;

// ORing this into a colour forces its alpha byte to 0xFF. On its own it is the value every
// unpainted or skipped pixel must read back as.
constexpr uint32_t kBlack = 0xFF000000u;
// Any colour, with junk in the alpha byte that a BMP reader must not take for alpha.
const PixelFn kAnyColour = Colourful(AlphaByte::kJunk);

// Palette colour i: never black, never alpha-opaque, so the readers' opacity shows.
uint32_t PaletteColour(uint32_t i) {
  // The alpha byte is cut to seven bits, so it is at most 0x7F. Red is 0x10 plus a value, so it is
  // never zero. These two masks are what keep each palette colour short of opaque and away from
  // black.
  return ((i * 0x3Bu) & 0x7Fu) << 24 | (0x10u + ((i * 0x47u) & 0xEFu)) << 16 |
         ((i * 0x95u) & 0xFFu) << 8 | ((i * 0x2Du + 0x11u) & 0xFFu);
}

// Rows of runs of many lengths, of two alternating colours, of noise, and of a long run
// followed by noise: what makes an RLE writer use every kind of code.
PixelFn Blocky(int colours) {
  // Each row's kind comes from y mod 4, and the index is always reduced mod `colours`. The
  // caller's colour count therefore bounds the palette the writer needs.
  return [colours](int x, int y) {
    const uint32_t n = static_cast<uint32_t>(colours);
    uint32_t i = 0;
    switch (y % 4) {
      // A row of kind 0 runs in blocks of 1 + y % 9 pixels, shifted by y. At y = 0 every pixel
      // differs (i = x % n). At y = 4 the blocks are 5 wide, so i = (x / 5 + 4) % n.
      case 0: i = static_cast<uint32_t>(x / (1 + y % 9) + y) % n; break;
      case 1: i = static_cast<uint32_t>(x % 2 == 0 ? y : y + 3) % n; break;
      case 2: i = Hash(x, y) % n; break;
      // A block of 280 equal pixels is longer than one count byte can hold, so an RLE writer has
      // to split it. Only pictures wider than 280 reach the noise after it.
      default: i = x < 280 ? static_cast<uint32_t>(y) % n : Hash(x, y) % n; break;
    }
    return PaletteColour(i);
  };
}

// Blocky pictures with black holes: black rows, long black gaps inside rows, a band of over
// 255 black rows in tall pictures, black speckles and black last rows.
PixelFn Sprite(int w, int h, int colours) {
  // Black here is 0, with alpha zero, so the expectation has to come from the same pixel function
  // rather than from kBlack.
  const PixelFn base = Blocky(colours);
  return [=](int x, int y) -> uint32_t {
    // The conditions give: the last three rows, every fifth row, and a 270-row band (rows 4 to
    // 273) once the picture is at least 290 tall. They also give long gaps inside every third row
    // and a diagonal speckle.
    const bool black = y >= h - 3 || y % 5 == 2 || (h >= 290 && y >= 4 && y < 4 + 270) ||
                       (y % 3 == 0 && x > 5 && x < w - 5) || ((x + 2 * y) / 3) % 4 == 0;
    return black ? 0 : base(x, y);
  };
}

// Turns on BI_BITFIELDS with the given masks. One caller switches bitfields back off afterwards
// and keeps the masks only to build the expected pixels.
BmpExtras Masked(int headerSize, Masks masks) {
  BmpExtras e;
  e.headerSize = headerSize;
  e.bitfields = true;
  e.masks = masks;
  return e;
}

// The 40-byte header is the default. OS/2 cases pass 64 to put the same stream under the longer
// header.
BmpExtras Rle(BmpRleForm form = {}, int headerSize = 40) {
  BmpExtras e;
  e.headerSize = headerSize;
  e.rle = true;
  e.rleForm = form;
  return e;
}

// ---- 16 and 32-bit pixels with masks ---------------------------------------------------------

// What a channel comes back as: the writer keeps the nearest of the mask's levels, a reader
// turns that level into the nearest 8-bit value. A zero mask reads as 0.
uint32_t ThroughMask(uint32_t v, uint32_t mask) {
  if (mask == 0) return 0;
  // Shifting the mask down to its lowest set bit leaves its largest level, for example 0x07E0
  // becomes 63. The 64-bit type keeps v * maxLevel and level * 255 from overflowing when the mask
  // is all 32 bits.
  uint64_t maxLevel = mask;
  while ((maxLevel & 1) == 0) maxLevel >>= 1;
  // The writer's level is rounded to nearest. With v = 200 and 63 levels, (12600 + 127) / 255 =
  // 49. The reader's byte is then (49 * 255 + 31) / 63 = 198.
  const uint64_t level = (v * maxLevel + 127) / 255;
  return static_cast<uint32_t>((level * 255 + maxLevel / 2) / maxLevel);
}

// Only the first three masks shape the result. Even a case with an alpha mask is expected back
// opaque, through kBlack.
Pixmap ThroughMasks(const Pixmap& source, const Masks& m) {
  Pixmap want = source;
  for (uint32_t& p : want.pixels) {
    p = kBlack | ThroughMask((p >> 16) & 0xFF, m[0]) << 16 | ThroughMask((p >> 8) & 0xFF, m[1]) << 8 |
        ThroughMask(p & 0xFF, m[2]);
  }
  return want;
}

TEST(BmpMasks, PixelsRoundTripThroughAnyMasks) {
  struct Case {
    const char* name;
    int bpp;
    bool bitfields;
    Masks masks;
    int headerSize;
  };
  // The two cases without bitfields carry the 5:5:5 layout a plain 16-bit BMP implies. They are
  // used only for the expectation.
  const Case cases[] = {
      {"16-bit 5:5:5 without masks", 16, false, {0x7C00, 0x03E0, 0x001F, 0}, 40},
      {"16-bit 5:5:5 without masks, V5 header", 16, false, {0x7C00, 0x03E0, 0x001F, 0}, 124},
      {"16-bit 5:6:5", 16, true, {0xF800, 0x07E0, 0x001F, 0}, 40},
      {"16-bit 5:6:5, 52-byte header", 16, true, {0xF800, 0x07E0, 0x001F, 0}, 52},
      {"16-bit 4:4:4 with an alpha mask", 16, true, {0x0F00, 0x00F0, 0x000F, 0xF000}, 124},
      {"16-bit blue on top", 16, true, {0x001F, 0x03E0, 0x7C00, 0}, 40},
      {"16-bit 3:7:6", 16, true, {0xE000, 0x1FC0, 0x003F, 0}, 108},
      {"16-bit 1-bit and 2-bit channels", 16, true, {0x0001, 0x0006, 0xFF00, 0}, 40},
      {"16-bit red missing", 16, true, {0, 0xFF00, 0x00FF, 0}, 40},
      {"32-bit standard masks", 32, true, {0x00FF0000, 0x0000FF00, 0x000000FF, 0}, 40},
      {"32-bit BGR reversed", 32, true, {0x000000FF, 0x0000FF00, 0x00FF0000, 0}, 40},
      {"32-bit 10:10:10 with 2-bit alpha", 32, true,
       {0x3FF00000, 0x000FFC00, 0x000003FF, 0xC0000000}, 56},
      {"32-bit channels in the top bytes", 32, true, {0xFF000000, 0x00FF0000, 0x0000FF00, 0}, 108},
      {"32-bit 16-bit channels", 32, true, {0xFFFF0000, 0x0000FFFF, 0, 0}, 124},
      {"32-bit all 32 bits red", 32, true, {0xFFFFFFFF, 0, 0, 0}, 40},
  };
  // A width of 7 makes 16-bit rows 14 bytes, padded to 16, so row padding is exercised. 32-bit
  // rows need none.
  const Pixmap source = Make(7, 5, kAnyColour);
  for (const Case& c : cases) {
    for (bool topDown : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (topDown ? " top-down" : " bottom-up"));
      BmpExtras extras = Masked(c.headerSize, c.masks);
      // The bitfields flag comes from the case, overriding what Masked set.
      extras.bitfields = c.bitfields;
      ExpectBmpDecodesTo(encoders::EncodeBmp(source, c.bpp, topDown, extras),
                         ThroughMasks(source, c.masks));
    }
  }
}

// Levels and the bytes they become, worked out by hand: level * 255 / maxLevel, rounded.
TEST(BmpMasks, LevelsBecomeTheNearestByte) {
  struct Case {
    const char* name;
    uint32_t mask;  // as the red mask of a 32-bit pixel; green and blue stay zero
    uint32_t level;
    uint32_t red;
  };
  const Case cases[] = {
      {"1 bit on", 0x1, 1, 255},
      {"2 bits, level 1", 0x6, 1, 85},
      {"5 bits, level 1", 0x1F << 10, 1, 8},
      {"5 bits, level 3", 0x1F << 10, 3, 25},
      {"5 bits, level 16", 0x1F << 10, 16, 132},
      {"5 bits, level 24", 0x1F << 10, 24, 197},
      {"5 bits, full", 0x1F << 10, 31, 255},
      {"6 bits, level 11", 0x3F << 5, 11, 45},
      {"6 bits, level 32", 0x3F << 5, 32, 130},
      {"8 bits, level 200", 0xFF00, 200, 200},
      {"10 bits, level 1", 0x3FF00000, 1, 0},
      {"10 bits, level 2", 0x3FF00000, 2, 0},
      {"10 bits, level 3", 0x3FF00000, 3, 1},
      {"10 bits, level 512", 0x3FF00000, 512, 128},
      {"10 bits, full", 0x3FF00000, 1023, 255},
      {"32 bits, half", 0xFFFFFFFF, 0x80000000, 128},
      {"32 bits, full", 0xFFFFFFFF, 0xFFFFFFFF, 255},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A one-pixel 32-bit file whose only mask is red. Green and blue therefore read as 0, and the
    // expectation keeps only red.
    Bytes bmp =
        encoders::EncodeBmp(Make(1, 1, kAnyColour), 32, false, Masked(40, {c.mask, 0, 0, 0}));
    ASSERT_FALSE(bmp.empty());
    // Finds the mask's lowest set bit, so the level can be placed in the mask's own bits.
    uint32_t shift = 0;
    while (((c.mask >> shift) & 1) == 0) ++shift;
    // The offset at byte 10 is where the pixels begin. The single pixel is overwritten with the
    // raw level, bypassing the writer's rounding. For example, 5 bits at level 16 gives 4080 / 31
    // = 131.6, which rounds to 132.
    Put32(bmp, Get32(bmp, 10), c.level << shift);
    Pixmap out;
    ASSERT_TRUE(kit::DecodeBmp(bmp.data(), bmp.size(), out));
    ASSERT_EQ(out.pixels.size(), 1u);
    EXPECT_EQ(out.pixels[0], kBlack | c.red << 16);
  }
}

TEST(BmpMasks, MasksWithoutMeaningAreRefused) {
  // With a 40-byte header, the red, green and blue masks sit at bytes 54, 58 and 62. These are the
  // bytes the patches below rewrite.
  const Bytes sixteen = encoders::EncodeBmp(Make(5, 3, kAnyColour), 16, false,
                                            Masked(40, {0xF800, 0x07E0, 0x001F, 0}));
  const Bytes thirtyTwo = encoders::EncodeBmp(Make(5, 3, kAnyColour), 32, false, Masked(40, {}));
  const Bytes plain16 = encoders::EncodeBmp(Make(5, 3, kAnyColour), 16, true, Extras(124));
  const BmpPatch cases[] = {
      {"green mask with a hole", &sixteen, [](Bytes& b) { Put32(b, 58, 0x06E0); }},
      {"red mask past 16 bits", &sixteen, [](Bytes& b) { Put32(b, 54, 0x1F800); }},
      {"blue mask in the top half of 32 bits", &sixteen, [](Bytes& b) { Put32(b, 62, 0x001F0000); }},
      {"32-bit mask of two runs", &thirtyTwo, [](Bytes& b) { Put32(b, 62, 0xF00000F0u); }},
      {"16-bit under BI_ALPHABITFIELDS", &sixteen, [](Bytes& b) { Put32(b, 30, 6); }},
      {"16-bit RLE8", &plain16, [](Bytes& b) { Put32(b, 30, 1); }},
      {"16-bit JPEG", &plain16, [](Bytes& b) { Put32(b, 30, 4); }},
      {"16-bit PNG", &plain16, [](Bytes& b) { Put32(b, 30, 5); }},
      {"16-bit under a core header", &plain16,
       [](Bytes& b) {
         // Shrinks the header to the 12-byte core form, whose width, height, planes and bit count
         // are 16-bit words at 18, 20, 22 and 24. This declares 16 bits per pixel under it.
         Put32(b, 14, 12);
         Put16(b, 18, 5);
         Put16(b, 20, 3);
         Put16(b, 22, 1);
         Put16(b, 24, 16);
       }},
      {"16-bit rows one byte short", &plain16, [](Bytes& b) { b.pop_back(); }},
  };
  ExpectPatchesRefused(cases);
}

// ---- OS/2 2.x headers -----------------------------------------------------------------------

TEST(BmpOs2, HeadersOf16And64BytesRoundTrip) {
  struct Case {
    const char* name;
    int w, h, bpp;
    PixelFn pixel;
    BmpExtras extras;
  };
  const Case cases[] = {
      {"16 bytes, 1-bit", 19, 3, 1, Blocky(2), Extras(16)},
      {"16 bytes, 4-bit", 7, 4, 4, Blocky(16), Extras(16)},
      {"16 bytes, 8-bit", 9, 5, 8, Blocky(200), Extras(16)},
      {"16 bytes, 24-bit", 5, 3, 24, kAnyColour, Extras(16)},
      {"64 bytes, 4-bit", 8, 3, 4, Blocky(5), Extras(64)},
      {"64 bytes, 8-bit, all 256 entries", 6, 6, 8, Blocky(40), Extras(64, false, true)},
      {"64 bytes, 24-bit", 4, 4, 24, kAnyColour, Extras(64)},
      {"64 bytes, RLE8", 30, 9, 8, Blocky(90), Rle({}, 64)},
      {"64 bytes, RLE4 with skips", 25, 11, 4, Sprite(25, 11, 15), Rle({.skipBlack = true}, 64)},
  };
  // Every case is expected back opaque, whatever alpha the source pixels carried.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Pixmap source = Make(c.w, c.h, c.pixel);
    ExpectBmpDecodesTo(encoders::EncodeBmp(source, c.bpp, false, c.extras), Opaque(source));
  }
}

// The 16-byte header has no colour count: the palette is whatever fits before the pixels.
TEST(BmpOs2, ShortHeaderPaletteRunsUpToThePixels) {
  const Pixmap source = Make(6, 2, [](int x, int) { return PaletteColour(static_cast<uint32_t>(x)); });
  // With a 16-byte header, the four-byte palette entries start at byte 30, the end of the 14-byte
  // file header plus 16.
  Bytes bmp = encoders::EncodeBmp(source, 8, false, Extras(16));
  ASSERT_FALSE(bmp.empty());
  // Keep only four of the 256 entries: the pixels move up to just after them.
  const size_t tableAt = 14 + 16;
  // Cuts entries 4 to 255, then points the pixel offset at 30 + 16 = 46. The four kept entries are
  // then the whole palette the reader can find.
  const size_t pixelsAt = Get32(bmp, 10);
  bmp.erase(bmp.begin() + static_cast<std::ptrdiff_t>(tableAt + 4 * 4),
            bmp.begin() + static_cast<std::ptrdiff_t>(pixelsAt));
  Put32(bmp, 10, static_cast<uint32_t>(tableAt + 4 * 4));
  Pixmap out;
  ASSERT_TRUE(kit::DecodeBmp(bmp.data(), bmp.size(), out));
  Pixmap want = Opaque(source);
  // Pixels at x 4 and 5 use indices past the kept entries, and the test expects them as black.
  for (int y = 0; y < 2; ++y)
    for (int x = 4; x < 6; ++x) want.At(x, y) = kBlack;
  ExpectPixels(out, want);
}

TEST(BmpOs2, WhatOs2BitmapsCannotHoldIsRefused) {
  const Bytes short24 = encoders::EncodeBmp(Make(5, 3, kAnyColour), 24, false, Extras(16));
  const Bytes long8 = encoders::EncodeBmp(Make(5, 3, Blocky(9)), 8, false, Extras(64));
  const Bytes long24 = encoders::EncodeBmp(Make(5, 4, kAnyColour), 24, false, Extras(64));
  const BmpPatch cases[] = {
      {"16 bytes, 32-bit", &short24,
       [](Bytes& b) {
         // Claims 32 bits per pixel. The 64 extra bytes cover the longer rows: three rows of 20
         // bytes is 60, against the 48 bytes of padded 24-bit rows. This way a short file is not
         // what gets it refused.
         Put16(b, 28, 32);
         b.resize(b.size() + 64, 0);
       }},
      {"16 bytes, 16-bit", &short24, [](Bytes& b) { Put16(b, 28, 16); }},
      {"16 bytes, negative height", &short24, [](Bytes& b) { Put32(b, 22, static_cast<uint32_t>(-3)); }},
      {"16 bytes, two planes", &short24, [](Bytes& b) { Put16(b, 26, 2); }},
      {"64 bytes, Huffman coding", &long8, [](Bytes& b) { Put32(b, 30, 3); }},
      {"64 bytes, RLE24", &long24, [](Bytes& b) { Put32(b, 30, 4); }},
      {"64 bytes, 16-bit", &long24, [](Bytes& b) { Put16(b, 28, 16); }},
      {"64 bytes, negative height", &long24, [](Bytes& b) { Put32(b, 22, static_cast<uint32_t>(-4)); }},
      {"64 bytes, RLE4 at 8 bits", &long8, [](Bytes& b) { Put32(b, 30, 2); }},
      {"64 bytes, 257 colours", &long8, [](Bytes& b) { Put32(b, 46, 257); }},
  };
  ExpectPatchesRefused(cases);
}

TEST(BmpEncodings, UncompressedFilesCutShortAreRefusedAtEveryLength) {
  const Bytes files[] = {
      encoders::EncodeBmp(Make(5, 3, kAnyColour), 16, false),
      encoders::EncodeBmp(Make(3, 4, kAnyColour), 16, true, Masked(56, {0xF800, 0x07E0, 0x1F, 0})),
      encoders::EncodeBmp(Make(4, 2, kAnyColour), 32, false,
                          Masked(40, {0xFF, 0xFF00, 0xFF0000, 0})),
      encoders::EncodeBmp(Make(6, 3, Blocky(16)), 4, false, Extras(16)),
      encoders::EncodeBmp(Make(5, 2, Blocky(30)), 8, false, Extras(64)),
  };
  // Each file is also checked at every shorter length.
  for (const Bytes& file : files) ExpectRefusedAtEveryCut(file, kit::DecodeBmp);
}

// ---- RLE8 and RLE4 ---------------------------------------------------------------------------

struct RleCase {
  const char* name;
  int w, h, bpp;
  PixelFn pixel;
  BmpRleForm form;
};

// Each form of stream is read back as the picture itself: skipped pixels stay black, and
// whatever runs past the right edge or the last row is dropped instead of wrapping.
std::vector<RleCase> RleCases() {
  // Each form turns on one writer option through designated initialisers. The last one combines
  // the skip, overrun, extra-row and stray-delta options.
  std::vector<RleCase> cases;
  const BmpRleForm plain;
  const BmpRleForm skip{.skipBlack = true};
  const BmpRleForm overrun{.overrun = 7};
  const BmpRleForm longOverrun{.overrun = 300};
  const BmpRleForm oneOver{.overrun = 1};
  const BmpRleForm extraRows{.extraRows = 3};
  const BmpRleForm stray{.strayDeltas = true};
  const BmpRleForm noEnd{.endCode = false};
  const BmpRleForm everything{.skipBlack = true, .overrun = 9, .extraRows = 2, .strayDeltas = true};
  for (int bpp : {8, 4}) {
    // 180 colours fit an 8-bit palette and 15 fit a 4-bit one, which leaves room for black among
    // the indices.
    const int colours = bpp == 8 ? 180 : 15;
    const bool eight = bpp == 8;
    // Captures bpp by reference, so each case takes the bit depth of the loop pass that added it.
    auto add = [&](const char* name, int w, int h, const PixelFn& fn, BmpRleForm form) {
      cases.push_back({name, w, h, bpp, fn, form});
    };
    add(eight ? "RLE8 runs and stretches" : "RLE4 runs and stretches", 23, 9, Blocky(colours),
        plain);
    // 600 pixels is past both the 255 a count byte holds and Blocky's 280-pixel run.
    add(eight ? "RLE8 rows wider than a run" : "RLE4 rows wider than a run", 600, 5,
        Blocky(colours), plain);
    add(eight ? "RLE8 one pixel" : "RLE4 one pixel", 1, 1, Blocky(colours), plain);
    add(eight ? "RLE8 one column" : "RLE4 one column", 1, 9, Blocky(colours), plain);
    add(eight ? "RLE8 black skipped" : "RLE4 black skipped", 23, 13, Sprite(23, 13, colours), skip);
    add(eight ? "RLE8 gaps longer than a delta" : "RLE4 gaps longer than a delta", 300, 12,
        Sprite(300, 12, colours), skip);
    // 290 rows switch on Sprite's 270-row black band. Skipping it needs more than one delta, since
    // a delta's byte cannot move 270 rows.
    add(eight ? "RLE8 over 255 black rows" : "RLE4 over 255 black rows", 9, 290,
        Sprite(9, 290, colours), skip);
    add(eight ? "RLE8 runs past the edge" : "RLE4 runs past the edge", 23, 9, Blocky(colours),
        overrun);
    add(eight ? "RLE8 one pixel past the edge" : "RLE4 one pixel past the edge", 10, 4,
        Blocky(colours), oneOver);
    add(eight ? "RLE8 a row's width past the edge" : "RLE4 a row's width past the edge", 17, 6,
        Blocky(colours), longOverrun);
    add(eight ? "RLE8 rows past the last" : "RLE4 rows past the last", 12, 8, Blocky(colours),
        extraRows);
    add(eight ? "RLE8 deltas past the edges" : "RLE4 deltas past the edges", 12, 8,
        Blocky(colours), stray);
    add(eight ? "RLE8 no end code" : "RLE4 no end code", 12, 8, Blocky(colours), noEnd);
    add(eight ? "RLE8 skips and every overrun" : "RLE4 skips and every overrun", 31, 14,
        Sprite(31, 14, colours), everything);
  }
  return cases;
}

TEST(BmpRle, StreamsDecodeToThePictureTheyCode) {
  for (const RleCase& c : RleCases()) {
    for (bool topDown : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (topDown ? " top-down" : " bottom-up"));
      const Pixmap source = Make(c.w, c.h, c.pixel);
      const Bytes bmp = encoders::EncodeBmp(source, c.bpp, topDown, Rle(c.form));
      ASSERT_FALSE(bmp.empty());
      // The compression field at byte 30 must be 1 for RLE8 and 2 for RLE4.
      EXPECT_EQ(Get32(bmp, 30), c.bpp == 8 ? 1u : 2u);
      ExpectBmpDecodesTo(bmp, Opaque(source));
      // The decode's peak memory must be exactly the output's four bytes per pixel, with nothing
      // allocated beside it.
      EXPECT_EQ(kit::LastDecodePeakBytes(), source.pixels.size() * 4);
    }
  }
}

// Cut anywhere, a stream keeps what it painted before the cut and leaves the rest black. In
// the order rows are stored, the decoded pixels are the picture's up to some point and black
// after it, and that point only moves on as the stream grows.
TEST(BmpRle, CutStreamsLeaveTheRestBlack) {
  const RleCase cases[] = {
      {"RLE8", 37, 9, 8, Blocky(120), {}},
      {"RLE4", 21, 8, 4, Blocky(15), {}},
      {"RLE8 skips and overruns", 26, 11, 8, Sprite(26, 11, 60),
       {.skipBlack = true, .overrun = 4, .strayDeltas = true}},
      {"RLE4 skips and overruns", 19, 10, 4, Sprite(19, 10, 15),
       {.skipBlack = true, .overrun = 5, .strayDeltas = true}},
  };
  for (const RleCase& c : cases) {
    for (bool topDown : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (topDown ? " top-down" : " bottom-up"));
      const Pixmap want = Opaque(Make(c.w, c.h, c.pixel));
      const Bytes bmp = encoders::EncodeBmp(want, c.bpp, topDown, Rle(c.form));
      ASSERT_FALSE(bmp.empty());
      const size_t offBits = Get32(bmp, 10);
      // Maps a position in storage order to the picture. For a bottom-up file with w = 37 and h =
      // 9, i = 40 is stored row 1, so it is displayed row 7 at x = 3.
      auto stored = [&](const Pixmap& pm, int i) {
        const int row = i / c.w;
        return pm.At(i % c.w, topDown ? row : c.h - 1 - row);
      };
      const int total = c.w * c.h;
      int reached = 0;
      // Every cut from an empty stream up to the whole file is tried. The header and palette stay
      // whole in each.
      for (size_t n = offBits; n <= bmp.size(); ++n) {
        SCOPED_TRACE("stream cut to " + std::to_string(n - offBits) + " bytes");
        Pixmap out = Junk();
        // A cut is refused exactly when the picture has more pixels than kBmpRlePixelsPerByte
        // times the stream bytes left. A zero-byte stream is always refused.
        const bool fits =
            static_cast<uint64_t>(total) <= kit::kBmpRlePixelsPerByte * (n - offBits);
        ASSERT_EQ(kit::DecodeBmp(bmp.data(), n, out), fits);
        if (!fits) {
          ExpectEmpty(out);
          continue;
        }
        ASSERT_EQ(out.width, c.w);
        ASSERT_EQ(out.height, c.h);
        // The longest matching prefix comes first. Everything after it must be black, so a pixel
        // painted out of order fails.
        int i = 0;
        while (i < total && stored(out, i) == stored(want, i)) ++i;
        const int matched = i;
        for (; i < total; ++i) {
          ASSERT_EQ(stored(out, i), kBlack) << "stored pixel " << i << " after the first "
                                            << matched << " matched";
        }
        // A longer cut may never paint less of the picture than a shorter one did.
        ASSERT_GE(matched, reached);
        reached = matched;
      }
      EXPECT_EQ(reached, total);
    }
  }
}

// Hand-made streams over a 4 x 3 RLE8 or 5 x 2 RLE4 picture whose palette is red, green,
// blue. Rows are written top to bottom as they appear; the file is bottom-up unless said.
TEST(BmpRle, CodesPaintWhereTheyPoint) {
  struct Case {
    const char* name;
    int bpp;
    bool topDown;
    Bytes stream;
    std::vector<std::string> rows;  // R, G, B, or . for black
  };
  const Case cases[] = {
      {"runs and line ends", 8, false, {2, 0, 2, 1, 0, 0, 4, 2, 0, 0, 1, 1, 0, 1},
       {"G...", "BBBB", "RRGG"}},
      {"top-down", 8, true, {2, 0, 2, 1, 0, 0, 4, 2, 0, 1}, {"RRGG", "BBBB", "...."}},
      {"a run past the edge is cut, not wrapped", 8, false, {6, 1, 0, 0, 1, 2, 0, 1},
       {"....", "B...", "GGGG"}},
      {"delta right and on", 8, false, {1, 0, 0, 2, 2, 1, 1, 1, 0, 1}, {"....", "...G", "R..."}},
      {"delta past the last row ends the picture", 8, false, {0, 2, 0, 5, 4, 0, 0, 1},
       {"....", "....", "...."}},
      {"delta past the right edge drops the rest of the row", 8, false,
       {0, 2, 200, 0, 2, 0, 0, 0, 1, 2}, {"....", "B...", "...."}},
      {"absolute stretch and its padding", 8, false, {0, 3, 0, 1, 2, 0, 1, 1, 0, 1},
       {"....", "....", "RGBG"}},
      {"absolute stretch past the edge", 8, false, {0, 5, 2, 2, 1, 1, 0, 0, 0, 0, 1, 0},
       {"....", "R...", "BBGG"}},
      {"absolute stretch cut by the end of the data", 8, false, {1, 2, 0, 5, 0, 1},
       {"....", "....", "BRG."}},
      {"index beyond the palette is black", 8, false, {2, 9, 1, 2, 0, 1}, {"....", "....", "..B."}},
      {"end of picture stops the stream", 8, false, {1, 0, 0, 1, 4, 2}, {"....", "....", "R..."}},
      {"rows beyond the last are never painted", 8, false, {0, 0, 0, 0, 0, 0, 4, 1, 0, 1},
       {"....", "....", "...."}},
      {"a lone byte at the end", 8, false, {2, 1, 3}, {"....", "....", "GG.."}},
      {"a delta cut after its escape", 8, false, {1, 1, 0, 2, 1}, {"....", "....", "G..."}},
      {"RLE4 run alternates its two indices", 4, false, {5, 0x12, 0, 0, 3, 0x20, 0, 1},
       {"BRB..", "GBGBG"}},
      {"RLE4 odd absolute stretch and padding", 4, false,
       {0, 5, 0x01, 0x21, 0x00, 0, 0, 0, 1, 0x10, 0, 1}, {"G....", "RGBGR"}},
      {"RLE4 absolute stretch past the edge", 4, false,
       {0, 7, 0x12, 0x01, 0x22, 0x10, 0, 0, 1, 0x00, 0, 1}, {"R....", "GBRGB"}},
      {"RLE4 absolute stretch cut short", 4, false, {0, 6, 0x12, 0x0F}, {".....", "GBR.."}},
  };
  const uint32_t colours[] = {PaletteColour(1), PaletteColour(2), PaletteColour(3)};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The widths make the first two rows hold at least three pixels. The writer therefore assigns
    // palette indices 0, 1 and 2 to red, green and blue, as the cases assume.
    const int w = c.bpp == 8 ? 4 : 5;
    const int h = static_cast<int>(c.rows.size());
    // The first three pixels make the palette red, green, blue in that order.
    const Pixmap base = Make(w, h, [&](int x, int y) { return colours[(x + y * w) % 3]; });
    Bytes bmp = encoders::EncodeBmp(base, c.bpp, c.topDown, Rle());
    ASSERT_FALSE(bmp.empty());
    // Keeps only the header and palette, then appends the hand-made stream. For example, {2,0,
    // 2,1, 0,0, 4,2, 0,0, 1,1, 0,1} paints RRGG on the bottom row, BBBB above it and G on top,
    // then ends with 0,1.
    bmp.resize(Get32(bmp, 10));
    bmp.insert(bmp.end(), c.stream.begin(), c.stream.end());
    Pixmap out = Junk();
    ASSERT_TRUE(kit::DecodeBmp(bmp.data(), bmp.size(), out));
    const Pixmap want = Make(w, h, [&](int x, int y) -> uint32_t {
      switch (c.rows[static_cast<size_t>(y)][static_cast<size_t>(x)]) {
        // Palette colours come back opaque, so the expectation ORs kBlack into them.
        case 'R': return colours[0] | kBlack;
        case 'G': return colours[1] | kBlack;
        case 'B': return colours[2] | kBlack;
        default: return kBlack;
      }
    });
    ExpectPixels(out, want);
  }
}

// A stream may skip or stop anywhere, so the picture is bounded by the stream's bytes instead,
// and refused before it is allocated.
TEST(BmpRle, PicturesTooLargeForTheirStreamAreRefusedBeforeAllocating) {
  const Bytes small = encoders::EncodeBmp(Make(8, 2, Blocky(20)), 8, false, Rle());
  ASSERT_FALSE(small.empty());
  // The stream's length in bytes sets the pixel bound. The cases below sit on it or just past it.
  const uint32_t stream = static_cast<uint32_t>(small.size() - Get32(small, 10));
  const uint32_t perByte = static_cast<uint32_t>(kit::kBmpRlePixelsPerByte);
  // Wider than the two coded rows, so the tall picture shows where they end.
  ASSERT_GT(stream, 8u);
  struct Case {
    const char* name;
    uint32_t w;
    int32_t h;
    bool ok;
  };
  // stream by perByte pixels is exactly the bound. One more column adds perByte pixels and goes
  // over.
  const Case cases[] = {
      {"at the bound", stream, static_cast<int32_t>(perByte), true},
      {"at the bound, top-down", stream, -static_cast<int32_t>(perByte), true},
      {"one column over", stream + 1, static_cast<int32_t>(perByte), false},
      {"largest picture on a small stream", 16384, 2048, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes bmp = small;
    // Rewrites the width and height fields, at 18 and 22, while the stream stays the same.
    Put32(bmp, 18, c.w);
    Put32(bmp, 22, static_cast<uint32_t>(c.h));
    Pixmap out = Junk();
    EXPECT_EQ(kit::DecodeBmp(bmp.data(), bmp.size(), out), c.ok);
    if (c.ok) {
      ASSERT_EQ(out.width, static_cast<int>(c.w));
      ASSERT_EQ(out.height, c.h < 0 ? -c.h : c.h);
      EXPECT_EQ(kit::LastDecodePeakBytes(), out.pixels.size() * 4);
      // The two coded rows sit at the bottom (or top) of the tall picture, the rest is black.
      const int firstRowY = c.h < 0 ? 0 : out.height - 1;
      EXPECT_NE(out.At(0, firstRowY), kBlack);
      // The right-hand column lies past the 8 coded pixels, and the middle row past the two coded
      // rows, so both must stay black.
      EXPECT_EQ(out.At(static_cast<int>(c.w) - 1, firstRowY), kBlack);
      EXPECT_EQ(out.At(0, out.height / 2), kBlack);
    } else {
      ExpectEmpty(out);
      // A zero peak shows the refusal came before any pixel buffer was allocated.
      EXPECT_EQ(kit::LastDecodePeakBytes(), 0u);
    }
  }
}

TEST(BmpRle, WhatRleCannotBeIsRefused) {
  const Bytes rle8 = encoders::EncodeBmp(Make(6, 3, Blocky(30)), 8, false, Rle());
  const Bytes rle4 = encoders::EncodeBmp(Make(6, 3, Blocky(12)), 4, false, Rle());
  const BmpPatch cases[] = {
      {"RLE8 at 4 bits", &rle4, [](Bytes& b) { Put32(b, 30, 1); }},
      {"RLE4 at 8 bits", &rle8, [](Bytes& b) { Put32(b, 30, 2); }},
      {"RLE8 at 24 bits", &rle8, [](Bytes& b) { Put16(b, 28, 24); }},
      {"RLE8 at 1 bit", &rle8, [](Bytes& b) { Put16(b, 28, 1); }},
      {"no stream at all", &rle8, [](Bytes& b) { b.resize(Get32(b, 10)); }},
      {"palette count beyond 8 bits", &rle8, [](Bytes& b) { Put32(b, 46, 257); }},
      {"palette over the stream", &rle4, [](Bytes& b) { Put32(b, 46, 16); }},
      {"stream offset inside the header", &rle8, [](Bytes& b) { Put32(b, 10, 30); }},
  };
  ExpectPatchesRefused(cases);
}

}  // namespace
