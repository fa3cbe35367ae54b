/*
 * Checks the kit's image readers (DecodePng, DecodeBmp, DecodeImage) and its 24-bit BMP writer,
 * EncodeBmp24. Most tests build a picture from a pixel function, encode it with the test encoders,
 * decode it back and compare pixel for pixel. PNG files the encoder will not write are assembled
 * by hand, chunk by chunk, with zlib doing the CRCs and compression. Files that must be refused
 * are decoded into a Junk-filled pixmap that must come back empty. Memory bounds are read through
 * LastDecodePeakBytes right after each decode, so that call must follow the decode it measures.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <climits>
#include <cstddef>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "ImageFixtures.h"
#include "encoders/BmpWriter.h"
#include "encoders/PngWriter.h"
#include "platform/ImageCodec.h"

namespace {

using encoders::BmpExtras;
using encoders::PngColor;
using encoders::PngOptions;
using namespace image_fixtures;

// Puts grey level g in all three colour channels under alpha a, e.g. Grey(10) is 0xFF0A0A0A; g and
// a are taken to be below 256, since a wider g would spill into the byte above it.
uint32_t Grey(uint32_t g, uint32_t a = 0xFF) { return a << 24 | g << 16 | g << 8 | g; }

// Every alpha value shows up, including 0 with a colour behind it.
PixelFn ColourfulAlpha() {
  // The XOR changes only the top byte, so the colour comes from Hash and the alpha byte is Hash's
  // top byte mixed with the low byte of x * 37 + y * 11, which differs from pixel to pixel.
  return [](int x, int y) { return Hash(x, y) ^ (static_cast<uint32_t>(x * 37 + y * 11) << 24); };
}
// n distinct colours (alpha too when withAlpha), for palettes.
PixelFn FewColours(int n, bool withAlpha) {
  // Colour index i walks through 0..n-1 by position, and n must not be 0; e.g. i = 2 gives
  // 0x02060A + 4 * 0x100 = 0x020A0A, and with withAlpha its alpha is 2 * 41 = 82.
  return [n, withAlpha](int x, int y) {
    const uint32_t i = static_cast<uint32_t>((x * 7 + y * 3) % n);
    const uint32_t rgb = (i * 0x010305u + i * i * 0x000100u) & 0x00FFFFFFu;
    const uint32_t a = withAlpha ? (i * 41u) & 0xFFu : 0xFFu;
    return a << 24 | rgb;
  };
}
// Grey levels that survive a trip through `depth` bits (bit replication back to 8 bits).
PixelFn GreyLevels(int depth) {
  return [depth](int x, int y) {
    // Depths 8 and 16 both use 256 levels; lower depths spread 2^depth levels evenly over 0..255,
    // e.g. depth 2 gives 0, 85, 170, 255, and 85 is what bit replication makes of the 2-bit value
    // 01 (01010101).
    const uint32_t levels = depth >= 8 ? 256u : 1u << depth;
    const uint32_t level = static_cast<uint32_t>(x * 5 + y * 3) % levels;
    return Grey(level * 255u / (levels - 1));
  };
}
// Pixels on a diagonal are the transparent key colour, the others opaque and different.
PixelFn WithKey(PixelFn base, uint32_t keyRgb) {
  return [base, keyRgb](int x, int y) {
    // Every fourth diagonal is the key colour with alpha 0, which is what a tRNS colour key should
    // decode to.
    if ((x + y) % 4 == 0) return keyRgb & 0x00FFFFFFu;
    const uint32_t p = base(x, y) | 0xFF000000u;
    // An opaque pixel that happens to equal the key gets the low bit of its green byte flipped, so
    // no opaque pixel is read back as transparent.
    return (p & 0x00FFFFFFu) == keyRgb ? p ^ 0x00000100u : p;
  };
}

// ---- hand-made PNG files, for what the encoder refuses to write ------------------------------

void PutBe32(Bytes& b, uint32_t v) {
  // PNG stores its lengths and header fields big-endian, most significant byte first.
  for (int i = 3; i >= 0; --i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// Writes length, type, data, then a CRC over type and data only, as PNG defines it; the type
// offset is taken before inserting because the length field is left out of the CRC. goodCrc false
// flips the CRC's lowest bit to damage it.
void AppendChunk(Bytes& png, const char* type, const Bytes& data, bool goodCrc = true) {
  PutBe32(png, static_cast<uint32_t>(data.size()));
  const size_t typeAt = png.size();
  png.insert(png.end(), type, type + 4);
  png.insert(png.end(), data.begin(), data.end());
  uLong crc = crc32(0, png.data() + typeAt, static_cast<uInt>(4 + data.size()));
  PutBe32(png, static_cast<uint32_t>(goodCrc ? crc : crc ^ 1));
}

// The 13 bytes of IHDR data: width, height, bit depth, colour type, then compression, filter and
// interlace methods all 0; callers that want interlacing overwrite the last byte.
Bytes Ihdr(uint32_t w, uint32_t h, uint8_t depth, uint8_t colorType) {
  Bytes d;
  PutBe32(d, w);
  PutBe32(d, h);
  d.insert(d.end(), {depth, colorType, 0, 0, 0});
  return d;
}

Bytes Deflate(const Bytes& raw) {
  // compressBound gives room for the worst case; n comes back as the length actually written and
  // the buffer is cut to it, a zlib stream at level 9.
  uLongf n = compressBound(static_cast<uLong>(raw.size()));
  Bytes out(n);
  EXPECT_EQ(compress2(out.data(), &n, raw.data(), static_cast<uLong>(raw.size()), 9), Z_OK);
  out.resize(n);
  return out;
}

// The eight-byte signature every PNG file starts with; hand-made files append their chunks to a
// copy of it.
const Bytes kPngSignature = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};

// ---- PNG round trips -------------------------------------------------------------------------

struct PngCase {
  const char* name;
  int w, h;
  PngOptions options;
  PixelFn pixel;
  // Whether the decoded pixmap should report an alpha channel; when false the expected pixels are
  // the source made opaque.
  bool expectAlpha;
};

// lowByteOf16 at -1 leaves the encoder's default; the 16-bit cases set a byte that the decoder
// must drop, since only the high byte of each sample reaches the 8-bit pixel.
PngOptions Opt(PngColor c, int depth, bool interlaced = false, bool trns = false, int low = -1) {
  PngOptions o;
  o.color = c;
  o.bitDepth = depth;
  o.interlaced = interlaced;
  o.trns = trns;
  o.lowByteOf16 = low;
  return o;
}

TEST(PngDecode, VariantsRoundTripExactly) {
  // Covers every colour type at each bit depth it allows, with and without tRNS, and interlaced
  // forms down to a 1x1 picture, where some Adam7 passes are empty.
  const PngCase cases[] = {
      {"rgb8", 7, 5, Opt(PngColor::kRgb, 8), Colourful(), false},
      {"rgba8", 9, 6, Opt(PngColor::kRgba, 8), ColourfulAlpha(), true},
      {"rgb16 keeps the high byte", 6, 4, Opt(PngColor::kRgb, 16, false, false, 0x5A), Colourful(),
       false},
      {"rgba16", 5, 5, Opt(PngColor::kRgba, 16, false, false, 0xA5), ColourfulAlpha(), true},
      {"palette1", 13, 3, Opt(PngColor::kPalette, 1), FewColours(2, false), false},
      {"palette2", 11, 4, Opt(PngColor::kPalette, 2), FewColours(4, false), false},
      {"palette4", 9, 5, Opt(PngColor::kPalette, 4), FewColours(16, false), false},
      {"palette8", 40, 20, Opt(PngColor::kPalette, 8), FewColours(256, false), false},
      {"palette4 tRNS", 9, 5, Opt(PngColor::kPalette, 4, false, true), FewColours(16, true), true},
      {"palette8 tRNS", 30, 10, Opt(PngColor::kPalette, 8, false, true), FewColours(200, true),
       true},
      {"grey1", 17, 3, Opt(PngColor::kGrey, 1), GreyLevels(1), false},
      {"grey2", 10, 3, Opt(PngColor::kGrey, 2), GreyLevels(2), false},
      {"grey4", 7, 7, Opt(PngColor::kGrey, 4), GreyLevels(4), false},
      {"grey8", 20, 20, Opt(PngColor::kGrey, 8), GreyLevels(8), false},
      {"grey16", 8, 9, Opt(PngColor::kGrey, 16, false, false, 0x3C), GreyLevels(8), false},
      {"grey1 tRNS key", 9, 4, Opt(PngColor::kGrey, 1, false, true),
       [](int x, int y) { return (x + y) % 4 == 0 ? Grey(0, 0) : Grey(255); }, true},
      {"grey8 tRNS key", 8, 8, Opt(PngColor::kGrey, 8, false, true),
       WithKey(GreyLevels(2), 0x333333), true},
      {"grey16 tRNS key", 6, 6, Opt(PngColor::kGrey, 16, false, true, 0x11),
       WithKey(GreyLevels(2), 0x333333), true},
      {"rgb8 tRNS key", 8, 5, Opt(PngColor::kRgb, 8, false, true), WithKey(Colourful(), 0x123456),
       true},
      {"rgb16 tRNS key", 5, 8, Opt(PngColor::kRgb, 16, false, true, 0xEE),
       WithKey(Colourful(), 0xABCDEF), true},
      {"grey+alpha8", 7, 6, Opt(PngColor::kGreyAlpha, 8),
       [](int x, int y) { return Grey(Hash(x, y) & 0xFF, (Hash(y, x) >> 8) & 0xFF); }, true},
      {"grey+alpha16", 6, 7, Opt(PngColor::kGreyAlpha, 16, false, false, 0x77),
       [](int x, int y) { return Grey(Hash(x, y) & 0xFF, (Hash(y, x) >> 8) & 0xFF); }, true},
      {"interlaced rgb8", 13, 11, Opt(PngColor::kRgb, 8, true), Colourful(), false},
      {"interlaced rgba8 1x1", 1, 1, Opt(PngColor::kRgba, 8, true), ColourfulAlpha(), true},
      {"interlaced rgba16", 3, 9, Opt(PngColor::kRgba, 16, true, false, 0x01), ColourfulAlpha(),
       true},
      {"interlaced palette4 tRNS", 9, 9, Opt(PngColor::kPalette, 4, true, true),
       FewColours(16, true), true},
      {"interlaced grey1", 17, 5, Opt(PngColor::kGrey, 1, true), GreyLevels(1), false},
      {"interlaced grey16", 8, 8, Opt(PngColor::kGrey, 16, true, false, 0xFE), GreyLevels(8),
       false},
      {"interlaced grey+alpha8", 2, 2, Opt(PngColor::kGreyAlpha, 8, true),
       [](int x, int y) { return Grey(x * 100u + 7, y * 200u + 3); }, true},
      {"interlaced rgb8 tRNS key", 5, 7, Opt(PngColor::kRgb, 8, true, true),
       WithKey(Colourful(), 0x00FF00), true},
  };
  for (const PngCase& c : cases) {
    SCOPED_TRACE(c.name);
    const Pixmap source = Make(c.w, c.h, c.pixel);
    const Bytes png = encoders::EncodePng(source, c.options);
    ASSERT_FALSE(png.empty());
    // Decoding into a pixmap already full of junk shows that the decoder replaces, rather than
    // adds to, whatever the output held.
    Pixmap out = Junk();
    ASSERT_TRUE(kit::DecodePng(png.data(), png.size(), out));
    EXPECT_EQ(out.hasAlpha, c.expectAlpha);
    // Pictures without alpha are compared with the source made opaque, since the decoder drops
    // what alpha the source pixels had.
    ExpectPixels(out, c.expectAlpha ? source : Opaque(source));
  }
}

TEST(PngDecode, TruncatedFilesAreRefusedAtEveryLength) {
  // An interlaced file and a paletted one with tRNS, so cuts land in different chunk kinds and
  // mid-way through interlace passes.
  const Bytes files[] = {
      encoders::EncodePng(Make(13, 11, Colourful()), Opt(PngColor::kRgb, 8, true)),
      encoders::EncodePng(Make(9, 5, FewColours(16, true)),
                          Opt(PngColor::kPalette, 4, false, true)),
  };
  for (const Bytes& file : files) ExpectRefusedAtEveryCut(file, kit::DecodePng);
}

TEST(PngDecode, DamagedFilesAreRefused) {
  const Bytes good = encoders::EncodePng(Make(16, 16, Colourful()), Opt(PngColor::kRgb, 8));
  ASSERT_FALSE(good.empty());
  // Layout: signature (8), IHDR chunk at 8 (data at 16..28, CRC at 29), then the rest.
  const size_t idatAt = 33;
  // Signature 8 bytes plus IHDR's 25 (length, type, 13 data bytes, CRC) puts the next chunk at 33;
  // the assert proves the encoder wrote IDAT right there, so the fixed offsets below are valid:
  // colour type at 25, IHDR CRC at 29, IDAT data from 41.
  ASSERT_EQ(std::memcmp(good.data() + idatAt + 4, "IDAT", 4), 0);
  const size_t idatLength =
      good[idatAt] << 24 | good[idatAt + 1] << 16 | good[idatAt + 2] << 8 | good[idatAt + 3];

  struct Damage {
    const char* name;
    std::function<void(Bytes&)> apply;
  };
  // Damage of each kind: a bad CRC, a colour type PNG does not define (valid ones are 0, 2, 3, 4,
  // 6), image data with and without a matching CRC, a broken signature, and IDAT renamed so the
  // file has no image data chunk left.
  const Damage damages[] = {
      {"IHDR CRC", [](Bytes& b) { b[29] ^= 0x40; }},
      {"IHDR colour type 5", [](Bytes& b) { b[25] = 5; }},
      {"IDAT byte without CRC fix", [&](Bytes& b) { b[idatAt + 8 + idatLength / 2] ^= 0x10; }},
      {"IDAT byte with CRC fixed",
       [&](Bytes& b) {
         // With the CRC recomputed over type and data, only the deflate stream itself is wrong, so
         // the refusal must come from inflating it.
         b[idatAt + 8 + idatLength / 2] ^= 0x10;
         const uLong crc = crc32(0, b.data() + idatAt + 4, static_cast<uInt>(4 + idatLength));
         for (int i = 0; i < 4; ++i)
           b[idatAt + 8 + idatLength + i] = static_cast<uint8_t>(crc >> (24 - 8 * i));
       }},
      {"signature", [](Bytes& b) { b[1] = 'p'; }},
      {"IDAT renamed", [&](Bytes& b) { b[idatAt + 4] = 'J'; }},
  };
  for (const Damage& d : damages) {
    SCOPED_TRACE(d.name);
    Bytes bad = good;
    d.apply(bad);
    Pixmap out = Junk();
    EXPECT_FALSE(kit::DecodePng(bad.data(), bad.size(), out));
    ExpectEmpty(out);
  }
}

// libpng keeps a zeroed 256-entry palette, so such an index reads as opaque black, as in
// the BMP reader.
TEST(PngDecode, PaletteIndexBeyondThePaletteIsBlack) {
  struct Case {
    const char* name;
    uint8_t depth;
    Bytes row;  // filter byte, then the indices of four pixels
    bool withTrns;
  };
  // Each row has a filter byte, then four indices 0, 1, out-of-range, 1 for a two-entry palette;
  // at 4 bits the bytes 0x01, 0xF1 unpack to 0, 1, 15, 1.
  const Case cases[] = {
      {"8-bit", 8, {0, 0, 1, 200, 1}, false},
      {"8-bit with tRNS", 8, {0, 0, 1, 255, 1}, true},
      {"4-bit", 4, {0, 0x01, 0xF1}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes png = kPngSignature;
    AppendChunk(png, "IHDR", Ihdr(4, 1, c.depth, 3));
    AppendChunk(png, "PLTE", {255, 0, 0, 0, 255, 0});
    if (c.withTrns) AppendChunk(png, "tRNS", {0x80, 0x40});
    AppendChunk(png, "IDAT", Deflate(c.row));
    AppendChunk(png, "IEND", {});
    Pixmap out;
    ASSERT_TRUE(kit::DecodePng(png.data(), png.size(), out));
    EXPECT_EQ(out.hasAlpha, c.withTrns);
    // tRNS gives the two entries alpha 0x80 and 0x40; the out-of-range pixel still comes out fully
    // opaque black either way.
    const uint32_t red = c.withTrns ? 0x80FF0000u : 0xFFFF0000u;
    const uint32_t green = c.withTrns ? 0x4000FF00u : 0xFF00FF00u;
    ExpectPixels(out, Make(4, 1, [&](int x, int) {
                   return x == 2 ? 0xFF000000u : x == 0 ? red : green;
                 }));
  }
}

// An ancillary chunk the kit does not use is dropped unread wherever it stands, so damage to
// it never costs the picture; damage to the image data or a critical chunk still does.
TEST(PngDecode, DamagedAncillaryChunksAreDroppedButDamagedImageDataIsNot) {
  // Filter byte 0, then grey levels 10 and 250 for a 2x1 picture.
  const Bytes rows = {0, 10, 250};  // grey 8-bit 2x1
  struct Case {
    const char* name;
    std::function<void(Bytes&)> body;  // everything between IHDR and IEND
    bool iendCrcOk;
    bool ok;
  };
  // Damaged or misplaced ancillary chunks before or after IDAT must still yield the picture; a bad
  // IDAT CRC, a zlib stream missing its last byte, or a bad IEND CRC must not.
  const Case cases[] = {
      {"tEXt before the image",
       [&](Bytes& b) {
         AppendChunk(b, "tEXt", {'K', 0, 'v'}, false);
         AppendChunk(b, "IDAT", Deflate(rows));
       },
       true, true},
      {"tEXt after the image",
       [&](Bytes& b) {
         AppendChunk(b, "IDAT", Deflate(rows));
         AppendChunk(b, "tEXt", {'K', 0, 'v'}, false);
       },
       true, true},
      {"several after the image",
       [&](Bytes& b) {
         AppendChunk(b, "IDAT", Deflate(rows));
         AppendChunk(b, "tIME", {0x07, 0xE8, 1, 2, 3, 4, 5}, false);
         AppendChunk(b, "zTXt", {'C', 0, 0, 1, 2, 3}, false);
         AppendChunk(b, "zzZz", {9}, false);
       },
       true, true},
      {"tRNS after the image, damaged",
       [&](Bytes& b) {
         AppendChunk(b, "IDAT", Deflate(rows));
         // Had this tRNS been applied it would key grey 10 and make the first pixel transparent;
         // the test expects it opaque and hasAlpha false.
         AppendChunk(b, "tRNS", {0, 10}, false);
       },
       true, true},
      {"tRNS after the image, sound but out of place",
       [&](Bytes& b) {
         AppendChunk(b, "IDAT", Deflate(rows));
         AppendChunk(b, "tRNS", {0, 10});
       },
       true, true},
      {"image data CRC",
       [&](Bytes& b) {
         AppendChunk(b, "IDAT", Deflate(rows), false);
         AppendChunk(b, "tEXt", {'K', 0, 'v'});
       },
       true, false},
      {"image data cut short, CRC fixed",
       [&](Bytes& b) {
         Bytes stream = Deflate(rows);
         // Dropping the last byte cuts the zlib stream's Adler-32 trailer, and the IDAT CRC is
         // computed over the shortened data, so only the stream is wrong.
         stream.pop_back();
         AppendChunk(b, "IDAT", stream);
         AppendChunk(b, "tEXt", {'K', 0, 'v'}, false);
       },
       true, false},
      {"IEND CRC",
       [&](Bytes& b) {
         AppendChunk(b, "IDAT", Deflate(rows));
         AppendChunk(b, "tEXt", {'K', 0, 'v'}, false);
       },
       false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes png = kPngSignature;
    AppendChunk(png, "IHDR", Ihdr(2, 1, 8, 0));
    c.body(png);
    AppendChunk(png, "IEND", {}, c.iendCrcOk);
    Pixmap out = Junk();
    ASSERT_EQ(kit::DecodePng(png.data(), png.size(), out), c.ok);
    // On success the pixels must equal the two grey levels exactly; on refusal the junk must be
    // gone.
    if (c.ok) {
      EXPECT_FALSE(out.hasAlpha);
      ExpectPixels(out, Make(2, 1, [](int x, int) { return x ? Grey(250) : Grey(10); }));
    } else {
      ExpectEmpty(out);
    }
  }
}

// From the image data on, a libpng warning means the pixel stream itself is off.
TEST(PngDecode, SurplusImageDataIsRefused) {
  struct Case {
    const char* name;
    std::function<void(Bytes&)> idat;
  };
  const Bytes rows = {0, 10, 250};  // grey 8-bit 2x1
  const Case cases[] = {
      {"sound", [&](Bytes& png) { AppendChunk(png, "IDAT", Deflate(rows)); }},
      {"more rows than the image",
       [&](Bytes& png) {
         // Six bytes of rows inflate to two filtered rows for a picture one row high, so the
         // stream holds a row too many.
         AppendChunk(png, "IDAT", Deflate({0, 10, 250, 0, 1, 2}));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes png = kPngSignature;
    AppendChunk(png, "IHDR", Ihdr(2, 1, 8, 0));
    c.idat(png);
    AppendChunk(png, "IEND", {});
    Pixmap out = Junk();
    // Only the case named "sound" should decode; the expectation is read from the name.
    const bool sound = std::string(c.name) == "sound";
    EXPECT_EQ(kit::DecodePng(png.data(), png.size(), out), sound);
    if (!sound) ExpectEmpty(out);
  }
}

TEST(PngDecode, SizeLimits) {
  // A grey 1-bit picture of zeros, cheap at any size. The refused sizes carry only 64 bytes
  // of rows: they must be refused from the header, before the pixel data is needed.
  auto blank = [](uint32_t w, uint32_t h, bool allRows) {
    // Each 1-bit row packs w bits into (w + 7) / 8 bytes plus the filter byte, e.g. 16384 wide
    // gives 2049 bytes; refused sizes get only 64 bytes, too few for their rows, so they must be
    // turned away from IHDR alone.
    const size_t rawBytes = allRows ? static_cast<size_t>((w + 7) / 8 + 1) * h : 64;
    Bytes png = kPngSignature;
    AppendChunk(png, "IHDR", Ihdr(w, h, 1, 0));
    AppendChunk(png, "IDAT", Deflate(Bytes(rawBytes, 0)));
    AppendChunk(png, "IEND", {});
    return png;
  };
  struct Case {
    uint32_t w, h;
    bool ok;
  };
  // Both a side limit of 16384 and an area limit show: 8192 x 4096 passes, one row more fails, and
  // 16384 x 16384 fails although each side alone is within bounds; 0x7FFFFFFF is the largest width
  // PNG allows.
  const Case cases[] = {
      {16384, 1, true},    {16385, 1, false},     {1, 16385, false},      {8192, 4096, true},
      {8192, 4097, false}, {16384, 16384, false}, {0x7FFFFFFF, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    const Bytes png = blank(c.w, c.h, c.ok);
    Pixmap out = Junk();
    EXPECT_EQ(kit::DecodePng(png.data(), png.size(), out), c.ok);
    if (c.ok) {
      EXPECT_EQ(out.width, static_cast<int>(c.w));
      EXPECT_EQ(out.height, static_cast<int>(c.h));
      // A 1-bit grey picture of zero bits is black, and opaque since grey has no alpha.
      EXPECT_EQ(out.pixels.front(), 0xFF000000u);
      EXPECT_EQ(out.pixels.back(), 0xFF000000u);
    } else {
      ExpectEmpty(out);
    }
  }
}

// ---- chunk list, allocation bounds -----------------------------------------------------------

uint32_t GetBe32(const Bytes& b, size_t at) {
  // The uint8_t bytes promote to int before shifting; the top byte is cast first so a value of
  // 0x80 or more does not shift into the sign bit.
  return static_cast<uint32_t>(b[at]) << 24 | b[at + 1] << 16 | b[at + 2] << 8 | b[at + 3];
}

// Offset of the first chunk of the given type.
size_t FindChunk(const Bytes& png, const char* type) {
  // Walks from just after the signature, each chunk taking its data length plus 12 bytes of
  // length, type and CRC; on a miss it reports a failure and returns the file size, so
  // InsertBefore then appends at the end.
  for (size_t pos = 8; pos + 12 <= png.size(); pos += 12 + GetBe32(png, pos)) {
    if (std::memcmp(png.data() + pos + 4, type, 4) == 0) return pos;
  }
  ADD_FAILURE() << "no " << type << " chunk";
  return png.size();
}

Bytes Chunk(const char* type, const Bytes& data) {
  Bytes b;
  AppendChunk(b, type, data);
  return b;
}

// The file with `chunks` put in front of its first chunk of type `before`.
Bytes InsertBefore(const Bytes& png, const char* before, const Bytes& chunks) {
  Bytes b = png;
  const size_t at = FindChunk(b, before);
  b.insert(b.begin() + static_cast<std::ptrdiff_t>(at), chunks.begin(), chunks.end());
  return b;
}

// A chunk header declaring `length` bytes, followed by only one of them.
Bytes BombTail(const char* type, uint32_t length) {
  // Only four length bytes, the type and one data byte: the file ends long before the declared
  // length and no CRC follows.
  Bytes b;
  PutBe32(b, length);
  b.insert(b.end(), type, type + 4);
  b.push_back('x');
  return b;
}

// 1 MiB: a refused file may use some memory, but nothing near the sizes its headers declare.
constexpr size_t kSmallPeak = 1024 * 1024;

// Ancillary chunks the kit never reads; zzZz is an unknown one, ancillary because its first letter
// is lower case.
const char* const kUnusedChunkTypes[] = {"sPLT", "tEXt", "zTXt", "iTXt", "pCAL",
                                         "iCCP", "eXIf", "zzZz"};

// Before the image data, sPLT, tEXt, zTXt, iTXt, pCAL and eXIf each made libpng allocate (and
// zero) what the chunk header declared, after only warning that it was over the chunk limit.
// The other cases hold the chunk walk to the same: refused, with nothing large allocated.
TEST(PngDecode, ChunkBombsAreRefusedWithoutLargeAllocations) {
  const Bytes tiny = encoders::EncodePng(Make(1, 1, ColourfulAlpha()), Opt(PngColor::kRgba, 8));
  ASSERT_FALSE(tiny.empty());
  // The tiny file up to but without IEND, so a chunk appended to it stands after the image data.
  const Bytes throughImage(tiny.begin(),
                           tiny.begin() + static_cast<std::ptrdiff_t>(FindChunk(tiny, "IEND")));
  const Bytes overLimit(kit::kMaxPngChunkBytes + 1, 'x');

  struct Case {
    std::string name;
    Bytes file;
  };
  std::vector<Case> cases;
  // For each type: a huge declared length right after IHDR, the same after the image data, a real
  // chunk one byte over kMaxPngChunkBytes, and a chunk that runs one byte past the end of the
  // file.
  for (const char* type : kUnusedChunkTypes) {
    Bytes before = kPngSignature;
    AppendChunk(before, "IHDR", Ihdr(1, 1, 8, 6));
    before.insert(before.end(), {0x7F, 0xFF, 0xFF, 0xFF});
    before.insert(before.end(), type, type + 4);
    before.push_back('x');
    // 8 signature bytes + 25 of IHDR + 4 length + 4 type + 1 data byte.
    EXPECT_EQ(before.size(), 42u);
    cases.push_back({std::string(type) + " 2 GiB after the header", before});

    Bytes after = throughImage;
    const Bytes tail = BombTail(type, 0x7FFFFFFF);
    after.insert(after.end(), tail.begin(), tail.end());
    cases.push_back({std::string(type) + " 2 GiB after the image", after});

    cases.push_back({std::string(type) + " in the file, one byte over the limit",
                     InsertBefore(tiny, "IDAT", Chunk(type, overLimit))});
    cases.push_back({std::string(type) + " one byte past the end",
                     [&] {
                       Bytes b = throughImage;
                       const Bytes c = Chunk(type, Bytes(100, 'x'));
                       // Leaving off the last byte loses the last CRC byte, so the chunk claims
                       // one byte more than the file holds.
                       b.insert(b.end(), c.begin(), c.end() - 1);
                       return b;
                     }()});
  }
  // 0x7FFFFFFF is the longest chunk PNG allows; the other two lengths go past it, and the last
  // would overflow a 32-bit length plus the 12 bytes around it.
  for (uint32_t length : {0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFFu}) {
    Bytes b = kPngSignature;
    AppendChunk(b, "IHDR", Ihdr(1, 1, 8, 6));
    const Bytes tail = BombTail("IDAT", length);
    b.insert(b.end(), tail.begin(), tail.end());
    cases.push_back({"IDAT of length " + std::to_string(length), b});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Pixmap out = Junk();
    EXPECT_FALSE(kit::DecodePng(c.file.data(), c.file.size(), out));
    ExpectEmpty(out);
    // Refusal is not enough: the peak shows nothing was allocated on the strength of the declared
    // length.
    EXPECT_LT(kit::LastDecodePeakBytes(), kSmallPeak);
  }
}

// The kit uses none of these chunks: whatever they say, the pixels come out as without them,
// gamma and colour space included, and none is read into memory.
TEST(PngDecode, UnusedAncillaryChunksAreSkippedUnread) {
  // Four kinds of base: plain RGB, paletted with tRNS, 16-bit grey and interlaced RGBA, since
  // skipped chunks could upset each transform path differently.
  const Bytes bases[] = {
      encoders::EncodePng(Make(7, 5, Colourful()), Opt(PngColor::kRgb, 8)),
      encoders::EncodePng(Make(9, 5, FewColours(16, true)), Opt(PngColor::kPalette, 4, false, true)),
      encoders::EncodePng(Make(8, 9, GreyLevels(8)), Opt(PngColor::kGrey, 16, false, false, 0x3C)),
      encoders::EncodePng(Make(13, 11, ColourfulAlpha()), Opt(PngColor::kRgba, 8, true)),
  };
  // zTXt layout: keyword, a zero separator, compression method 0, then the deflated text.
  Bytes zText = {'C', 'o', 'm', 'm', 'e', 'n', 't', 0, 0};
  const Bytes packed = Deflate(Bytes(40, 'z'));
  zText.insert(zText.end(), packed.begin(), packed.end());
  Bytes beforeImage;
  for (const Bytes& c : {
           Chunk("gAMA", {0, 0, 0x4E, 0x20}),  // gamma 0.2: would brighten every pixel
           Chunk("sRGB", {0}),
           Chunk("cHRM", Bytes(32, 1)),
           Chunk("sBIT", {1, 1, 1, 1}),  // would shift samples down under png_set_shift
           Chunk("bKGD", {0, 0, 0, 0, 0, 0}),
           Chunk("pHYs", {0, 0, 0x0B, 0x13, 0, 0, 0x0B, 0x13, 1}),
           Chunk("tEXt", {'T', 'i', 't', 'l', 'e', 0, 'p', 'e', 'l', 't', 'o'}),
           Chunk("zTXt", zText),
           Chunk("iTXt", {'A', 0, 0, 0, 0, 0, 'b'}),
           Chunk("sPLT", {'p', 0, 8, 1, 2, 3, 4, 0, 5}),
           Chunk("pCAL", {'c', 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 'm', 0, '1'}),
           Chunk("iCCP", {'i', 0, 0, 0x78, 0x9C, 1, 2, 3}),
           Chunk("zzZz", {1, 2, 3}),
       }) {
    beforeImage.insert(beforeImage.end(), c.begin(), c.end());
  }
  // At the limit and so allowed, but libpng would have held each in memory.
  const Bytes atLimit(kit::kMaxPngChunkBytes, 'x');
  // Three chunks each exactly at kMaxPngChunkBytes, which must be walked past and not held.
  Bytes large = Chunk("tEXt", atLimit);
  for (const Bytes& c : {Chunk("sPLT", atLimit), Chunk("zzZz", atLimit)})
    large.insert(large.end(), c.begin(), c.end());
  Bytes afterImage = Chunk("tIME", {0x07, 0xE8, 1, 2, 3, 4, 5});
  for (const Bytes& c : {Chunk("tEXt", {'K', 0, 'v'}), Chunk("zzZz", {9})})
    afterImage.insert(afterImage.end(), c.begin(), c.end());

  for (const Bytes& base : bases) {
    ASSERT_FALSE(base.empty());
    Pixmap plain;
    ASSERT_TRUE(kit::DecodePng(base.data(), base.size(), plain));
    // The peak of the plain decode is the reference; each variant must match it exactly.
    const size_t plainPeak = kit::LastDecodePeakBytes();
    struct Variant {
      const char* name;
      Bytes file;
    };
    const Variant variants[] = {
        {"before the image", InsertBefore(base, "IDAT", beforeImage)},
        {"8 MB ones before the image", InsertBefore(base, "IDAT", large)},
        {"after the image", InsertBefore(base, "IEND", afterImage)},
        {"8 MB ones after the image", InsertBefore(base, "IEND", large)},
    };
    for (const Variant& v : variants) {
      SCOPED_TRACE(v.name);
      Pixmap out = Junk();
      ASSERT_TRUE(kit::DecodePng(v.file.data(), v.file.size(), out));
      EXPECT_EQ(out.hasAlpha, plain.hasAlpha);
      ExpectPixels(out, plain);
      // An equal peak shows that none of the added chunks, even those at the limit, was read into
      // memory.
      EXPECT_EQ(kit::LastDecodePeakBytes(), plainPeak);
    }
  }
}

TEST(PngDecode, DamagedChunkListIsRefused) {
  const Bytes rows = {0, 10, 250, 0, 20, 240};  // grey 8-bit 2x2
  const Bytes stream = Deflate(rows);
  // Signature and IHDR for a 2x2 8-bit grey picture, shared by every case.
  const Bytes head = [] {
    Bytes b = kPngSignature;
    AppendChunk(b, "IHDR", Ihdr(2, 2, 8, 0));
    return b;
  }();
  auto file = [&](const std::function<void(Bytes&)>& middle) {
    Bytes b = head;
    middle(b);
    AppendChunk(b, "IEND", {});
    return b;
  };
  struct Case {
    const char* name;
    Bytes file;
    bool ok;
  };
  // The stream split after four bytes, inside the deflate data, to show consecutive IDAT chunks
  // are read as one stream.
  const Bytes half1(stream.begin(), stream.begin() + 4);
  const Bytes half2(stream.begin() + 4, stream.end());
  // Beside the sound forms, bytes after IEND are never read; IDATs not back to back, an unknown
  // critical chunk (upper-case first letter), a chunk type holding a digit, where PNG needs
  // letters, and a missing IEND are refused.
  const Case cases[] = {
      {"sound", file([&](Bytes& b) { AppendChunk(b, "IDAT", stream); }), true},
      {"image data in two chunks",
       file([&](Bytes& b) {
         AppendChunk(b, "IDAT", half1);
         AppendChunk(b, "IDAT", half2);
       }),
       true},
      {"bytes after IEND are not read",
       [&] {
         Bytes b = file([&](Bytes& f) { AppendChunk(f, "IDAT", stream); });
         b.insert(b.end(), {0xFF, 0xFF, 0xFF, 0xFF, 'z', 'z'});
         return b;
       }(),
       true},
      {"image data split by another chunk",
       file([&](Bytes& b) {
         AppendChunk(b, "IDAT", half1);
         AppendChunk(b, "tEXt", {'K', 0, 'v'});
         AppendChunk(b, "IDAT", half2);
       }),
       false},
      {"unknown critical chunk",
       file([&](Bytes& b) {
         AppendChunk(b, "ZZZZ", {1});
         AppendChunk(b, "IDAT", stream);
       }),
       false},
      {"chunk type with a digit",
       file([&](Bytes& b) {
         AppendChunk(b, "zz1z", {1});
         AppendChunk(b, "IDAT", stream);
       }),
       false},
      {"no IEND",
       [&] {
         Bytes b = head;
         AppendChunk(b, "IDAT", stream);
         AppendChunk(b, "tEXt", {'K', 0, 'v'});
         return b;
       }(),
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Pixmap out = Junk();
    EXPECT_EQ(kit::DecodePng(c.file.data(), c.file.size(), out), c.ok);
    if (c.ok)
      ExpectPixels(out, Make(2, 2, [&](int x, int y) { return Grey(rows[y * 3 + 1 + x]); }));
    else
      ExpectEmpty(out);
  }
}

// Deflate makes at most 1,032 bytes of one, so the image data bounds the rows a file can hold.
TEST(PngDecode, HeaderBeyondWhatTheDataCanInflateToIsRefusedBeforeAllocating) {
  auto withData = [](uint32_t w, uint32_t h, uint8_t depth, uint8_t colorType, bool interlaced,
                     const Bytes& idat) {
    Bytes b = kPngSignature;
    Bytes ihdr = Ihdr(w, h, depth, colorType);
    // The last IHDR byte is the interlace method; 1 selects Adam7.
    ihdr.back() = interlaced ? 1 : 0;
    AppendChunk(b, "IHDR", ihdr);
    AppendChunk(b, "IDAT", idat);
    AppendChunk(b, "IEND", {});
    return b;
  };
  // Grey 8-bit rows of 1,031 pixels are 1,032 bytes with the filter byte: n bytes of image
  // data can hold n such rows (and the slack less than one more). The data is not a zlib
  // stream, so even a picture the bound lets through fails once its rows are read: whether
  // the picture was allocated first shows in the peak.
  const uint32_t n = 1000;
  // With at most 1,032 bytes out per byte in, 1,000 bytes hold at most 1,000 rows of 1,032 bytes;
  // the slack cannot add a whole row, so 1,001 rows must be refused and 1,000 let through.
  static_assert(kit::kDeflateMaxExpansion == 1032 && kit::kDeflateSlackBytes < 1032);
  const Bytes junk(n, 0x55);
  struct Case {
    const char* name;
    Bytes file;
    bool allocates;
  };
  // E.g. 16384 x 2048 at 1 bit needs 2049 bytes per row, about 4.2 MB in all, while 1,024 bytes
  // can inflate to at most 1,056,768 plus slack, so the header is refused before anything is
  // allocated.
  const Case cases[] = {
      {"5792 x 5792 RGBA in 68 bytes", withData(5792, 5792, 8, 6, false, Deflate({0, 0, 0})),
       false},
      {"5792 x 5792 RGBA interlaced", withData(5792, 5792, 8, 6, true, Deflate({0, 0, 0})), false},
      {"16384 x 2048 1-bit over 1 KB", withData(16384, 2048, 1, 0, false, Bytes(1024, 0)), false},
      {"one row more than the data can hold", withData(1031, n + 1, 8, 0, false, junk), false},
      {"as many rows as the data can hold", withData(1031, n, 8, 0, false, junk), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Pixmap out = Junk();
    EXPECT_FALSE(kit::DecodePng(c.file.data(), c.file.size(), out));
    ExpectEmpty(out);
    // The picture the bound lets through fails only on its rows, which are not a zlib stream; its
    // peak of at least 1031 * 1000 * 4 = 4,124,000 bytes shows it was allocated first.
    if (c.allocates)
      EXPECT_GE(kit::LastDecodePeakBytes(), size_t{1031} * n * 4);
    else
      EXPECT_LT(kit::LastDecodePeakBytes(), kSmallPeak);
  }
}

// All-zero pictures compress about as far as deflate goes; they must not trip the bound.
TEST(PngDecode, LargePicturesAtTheBestCompressionDecode) {
  struct Case {
    const char* name;
    int w, h;
    PngOptions options;
  };
  const Case cases[] = {
      {"RGBA", 4096, 2048, Opt(PngColor::kRgba, 8)},
      {"RGBA interlaced", 2048, 2048, Opt(PngColor::kRgba, 8, true)},
      {"grey 1-bit", 16384, 1024, Opt(PngColor::kGrey, 1)},
  };
  // Copies each case so the compression level can be set on it; the array itself is const.
  for (Case c : cases) {
    SCOPED_TRACE(c.name);
    c.options.compressionLevel = 9;
    Pixmap source;
    source.Resize(c.w, c.h);
    // RGBA sources are set all to 0, transparent black, so they round trip with their alpha
    // unchanged.
    if (c.options.color == PngColor::kRgba) source.pixels.assign(source.pixels.size(), 0);
    const Bytes png = encoders::EncodePng(source, c.options);
    ASSERT_FALSE(png.empty());
    Pixmap out;
    ASSERT_TRUE(kit::DecodePng(png.data(), png.size(), out));
    ASSERT_EQ(out.width, c.w);
    ASSERT_EQ(out.height, c.h);
    EXPECT_TRUE(out.pixels == source.pixels);
    // The picture, and libpng's structures and rows on top of it, which are counted too.
    const size_t pictureBytes = source.pixels.size() * 4;
    // The peak must hold the picture itself, e.g. 4096 * 2048 * 4 = 32 MiB, yet stay under 1 MiB
    // above it.
    EXPECT_GT(kit::LastDecodePeakBytes(), pictureBytes);
    EXPECT_LT(kit::LastDecodePeakBytes(), pictureBytes + kSmallPeak);
  }
}

// ---- BMP round trips -------------------------------------------------------------------------

struct BmpCase {
  const char* name;
  int w, h;
  int bpp;
  PixelFn pixel;
  // Header size, then flags used for the bitfields cases and for the full-palette cases.
  BmpExtras extras;
};

TEST(BmpDecode, VariantsRoundTripExactly) {
  // Bit depths 1, 4, 8, 24 and 32, widths with and without row padding, palettes full or trimmed,
  // and info headers of 40, 52, 56, 108 and 124 bytes.
  const BmpCase cases[] = {
      {"1-bit 1 wide", 1, 3, 1, FewColours(2, false), Extras(40)},
      {"1-bit 13 wide", 13, 4, 1, FewColours(2, false), Extras(40)},
      {"1-bit 32 wide", 32, 2, 1, FewColours(2, false), Extras(40)},
      {"1-bit 33 wide full palette", 33, 2, 1, FewColours(2, false), Extras(40, false, true)},
      {"4-bit", 7, 5, 4, FewColours(16, false), Extras(40)},
      {"4-bit few colours", 9, 3, 4, FewColours(5, false), Extras(40)},
      {"4-bit full palette", 8, 3, 4, FewColours(5, false), Extras(40, false, true)},
      {"8-bit", 9, 6, 8, FewColours(256, false), Extras(40)},
      {"8-bit full palette", 5, 5, 8, FewColours(30, false), Extras(40, false, true)},
      {"24-bit padded", 5, 4, 24, Colourful(), Extras(40)},
      {"24-bit unpadded", 4, 3, 24, Colourful(), Extras(40)},
      {"32-bit, fourth byte ignored", 3, 5, 32, ColourfulAlpha(), Extras(40)},
      {"32-bit bitfields", 6, 2, 32, ColourfulAlpha(), Extras(40, true)},
      {"52-byte header", 5, 3, 8, FewColours(7, false), Extras(52)},
      {"56-byte header", 5, 3, 24, Colourful(), Extras(56)},
      {"V4 header", 6, 3, 4, FewColours(9, false), Extras(108)},
      {"V5 header", 3, 3, 32, ColourfulAlpha(), Extras(124)},
      {"V5 header bitfields", 4, 4, 32, ColourfulAlpha(), Extras(124, true)},
  };
  for (const BmpCase& c : cases) {
    // Every case is written both bottom-up (positive height) and top-down (negative height), which
    // changes only the row order.
    for (bool topDown : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (topDown ? " top-down" : " bottom-up"));
      const Pixmap source = Make(c.w, c.h, c.pixel);
      // The decoder gives BMPs no alpha, so even 32-bit files compare with the opaque source.
      ExpectBmpDecodesTo(encoders::EncodeBmp(source, c.bpp, topDown, c.extras), Opaque(source));
    }
  }
}

TEST(BmpDecode, CoreHeaderRoundTrips) {
  // The 12-byte core header has 16-bit sizes and three-byte palette entries, so it is decoded by
  // its own path; bottom-up only.
  const BmpCase cases[] = {
      {"core 1-bit", 11, 3, 1, FewColours(2, false), Extras(12)},
      {"core 4-bit", 5, 4, 4, FewColours(11, false), Extras(12)},
      {"core 8-bit full palette", 6, 2, 8, FewColours(40, false), Extras(12, false, true)},
      {"core 24-bit", 3, 3, 24, Colourful(), Extras(12)},
  };
  for (const BmpCase& c : cases) {
    SCOPED_TRACE(c.name);
    const Pixmap source = Make(c.w, c.h, c.pixel);
    const Bytes bmp = encoders::EncodeBmp(source, c.bpp, false, c.extras);
    ASSERT_FALSE(bmp.empty());
    Pixmap out;
    ASSERT_TRUE(kit::DecodeBmp(bmp.data(), bmp.size(), out));
    ExpectPixels(out, Opaque(source));
  }
}

TEST(BmpDecode, IndexBeyondThePaletteIsBlack) {
  const Pixmap source = Make(4, 1, FewColours(2, false));
  Bytes bmp = encoders::EncodeBmp(source, 8, false);
  ASSERT_FALSE(bmp.empty());
  // Offset 46 is the colours-used field of the 40-byte info header: the palette holds two entries.
  ASSERT_EQ(Get32(bmp, 46), 2u);
  // The pixel data offset is at 10, and one row of four 8-bit pixels means the byte after it is
  // pixel (1, 0); index 200 is far past the two entries.
  bmp[Get32(bmp, 10) + 1] = 200;
  Pixmap out;
  ASSERT_TRUE(kit::DecodeBmp(bmp.data(), bmp.size(), out));
  Pixmap want = Opaque(source);
  want.At(1, 0) = 0xFF000000u;
  ExpectPixels(out, want);
}

TEST(BmpDecode, TruncatedFilesAreRefusedAtEveryLength) {
  // Files differing in depth, row order, bitfields and header size, so the cuts cross each layout.
  const Bytes files[] = {
      encoders::EncodeBmp(Make(5, 4, FewColours(3, false)), 8, false),
      encoders::EncodeBmp(Make(5, 3, Colourful()), 24, true),
      encoders::EncodeBmp(Make(3, 3, Colourful()), 32, false, Extras(40, true)),
      encoders::EncodeBmp(Make(9, 2, FewColours(2, false)), 1, false, Extras(12)),
      encoders::EncodeBmp(Make(4, 2, FewColours(6, false)), 4, true, Extras(124)),
  };
  for (const Bytes& file : files) ExpectRefusedAtEveryCut(file, kit::DecodeBmp);
}

TEST(BmpDecode, BadHeaderFieldsAreRefused) {
  // 8-bit, 5x4, three colours: file header 14, info header 40, palette 12, rows of 8 bytes.
  const Bytes paletted = encoders::EncodeBmp(Make(5, 4, FewColours(3, false)), 8, false);
  const Bytes trueColour = encoders::EncodeBmp(Make(5, 4, Colourful()), 24, false);
  const Bytes thirtyTwo = encoders::EncodeBmp(Make(5, 4, Colourful()), 32, false, Extras(40, true));
  const Bytes oneBit = encoders::EncodeBmp(Make(5, 4, FewColours(2, false)), 1, false);
  const Bytes coreColour = encoders::EncodeBmp(Make(5, 4, Colourful()), 24, false, Extras(12));
  // 14 + 40 + three palette entries of 4 bytes + four rows of 5 bytes padded to 8, i.e. 98 bytes,
  // which pins the offsets the patches use: 10 pixel offset, 14 header size, 18 width, 22 height,
  // 26 planes, 28 bits per pixel, 30 compression, 46 colours used.
  ASSERT_EQ(paletted.size(), 14u + 40 + 12 + 8 * 4);

  // The core header's bit count lies at 24, not 28. Compression 1, 2, 3 and 4 are RLE8, RLE4,
  // bitfields and JPEG. Offset 58 is the second bitfield mask, set to non-contiguous bits; four
  // palette entries would run into the pixels at 66.
  const BmpPatch cases[] = {
      {"magic", &paletted, [](Bytes& b) { b[1] = 'A'; }},
      {"bpp 7", &paletted, [](Bytes& b) { Put16(b, 28, 7); }},
      {"bpp 0", &paletted, [](Bytes& b) { Put16(b, 28, 0); }},
      {"bpp 16 under a core header", &coreColour, [](Bytes& b) { Put16(b, 24, 16); }},
      {"bpp 2", &paletted, [](Bytes& b) { Put16(b, 28, 2); }},
      {"planes 2", &paletted, [](Bytes& b) { Put16(b, 26, 2); }},
      {"planes 0", &trueColour, [](Bytes& b) { Put16(b, 26, 0); }},
      {"width 0", &paletted, [](Bytes& b) { Put32(b, 18, 0); }},
      {"negative width", &paletted, [](Bytes& b) { Put32(b, 18, static_cast<uint32_t>(-5)); }},
      {"huge width", &trueColour, [](Bytes& b) { Put32(b, 18, 0x7FFFFFFF); }},
      {"width 16385", &trueColour, [](Bytes& b) { Put32(b, 18, 16385); }},
      {"height 0", &paletted, [](Bytes& b) { Put32(b, 22, 0); }},
      {"height INT_MIN", &paletted, [](Bytes& b) { Put32(b, 22, static_cast<uint32_t>(INT_MIN)); }},
      {"height -16385", &paletted, [](Bytes& b) { Put32(b, 22, static_cast<uint32_t>(-16385)); }},
      {"taller than the data", &trueColour, [](Bytes& b) { Put32(b, 22, 5); }},
      {"offset beyond file", &paletted,
       [](Bytes& b) { Put32(b, 10, static_cast<uint32_t>(b.size() + 10)); }},
      {"offset at end of file", &paletted,
       [](Bytes& b) { Put32(b, 10, static_cast<uint32_t>(b.size())); }},
      {"offset 0xFFFFFFFF", &trueColour, [](Bytes& b) { Put32(b, 10, 0xFFFFFFFFu); }},
      {"offset inside the header", &trueColour, [](Bytes& b) { Put32(b, 10, 20); }},
      {"offset inside the palette", &paletted, [](Bytes& b) { Put32(b, 10, 14 + 40 + 4); }},
      {"offset leaves too little data", &paletted,
       [](Bytes& b) { Put32(b, 10, Get32(b, 10) + 1); }},
      {"palette count 257", &paletted, [](Bytes& b) { Put32(b, 46, 257); }},
      {"palette count 3 at 1 bit", &oneBit, [](Bytes& b) { Put32(b, 46, 3); }},
      {"palette count 0xFFFFFFFF", &paletted, [](Bytes& b) { Put32(b, 46, 0xFFFFFFFFu); }},
      {"palette overlaps the pixels", &paletted, [](Bytes& b) { Put32(b, 46, 4); }},
      {"RLE4 at 8 bits", &paletted, [](Bytes& b) { Put32(b, 30, 2); }},
      {"RLE8 at 24 bits", &trueColour, [](Bytes& b) { Put32(b, 30, 1); }},
      {"JPEG", &trueColour, [](Bytes& b) { Put32(b, 30, 4); }},
      {"compression 0xFFFFFFFF", &trueColour, [](Bytes& b) { Put32(b, 30, 0xFFFFFFFFu); }},
      {"bitfields at 24 bit", &trueColour, [](Bytes& b) { Put32(b, 30, 3); }},
      {"bitfields with a broken mask", &thirtyTwo, [](Bytes& b) { Put32(b, 58, 0x0000F0F0u); }},
      {"header size 41", &paletted, [](Bytes& b) { Put32(b, 14, 41); }},
      {"header size 64 over a 40-byte one", &trueColour, [](Bytes& b) { Put32(b, 14, 64); }},
      {"header size 20", &trueColour, [](Bytes& b) { Put32(b, 14, 20); }},
      {"header size 0", &paletted, [](Bytes& b) { Put32(b, 14, 0); }},
      {"header size 0xFFFFFFFF", &paletted, [](Bytes& b) { Put32(b, 14, 0xFFFFFFFFu); }},
      {"header size beyond file", &trueColour,
       [](Bytes& b) {
         Put32(b, 14, 124);
         b.resize(100);
       }},
  };
  ExpectPatchesRefused(cases);
}

TEST(BmpDecode, SizeLimits) {
  // A 1-bit file made large by its header, with all its rows present.
  const Bytes small = encoders::EncodeBmp(Make(1, 1, FewColours(2, false)), 1, false);
  // One 1-bit pixel; the header is then rewritten with the sizes below and the file grown to hold
  // every row, so only size decides.
  ASSERT_FALSE(small.empty());
  struct Case {
    int32_t w, h;
    bool ok;
  };
  // Negative heights are top-down and count by their magnitude; 4097 x 8192 is just over 8192 x
  // 4096 = 33,554,432 pixels, so the area limit turns it away.
  const Case cases[] = {
      {16384, 1, true},   {16385, 1, false},   {1, -16384, true},    {1, -16385, false},
      {8192, 4096, true}, {8192, 4097, false}, {4097, -8192, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    Bytes bmp = small;
    Put32(bmp, 18, static_cast<uint32_t>(c.w));
    Put32(bmp, 22, static_cast<uint32_t>(c.h));
    // 1-bit rows padded to whole 32-bit words, e.g. 16384 wide gives 2048 bytes.
    const size_t stride = (static_cast<size_t>(c.w) + 31) / 32 * 4;
    bmp.resize(Get32(bmp, 10) + stride * static_cast<size_t>(c.h < 0 ? -c.h : c.h), 0);
    Pixmap out = Junk();
    EXPECT_EQ(kit::DecodeBmp(bmp.data(), bmp.size(), out), c.ok);
    if (c.ok) {
      EXPECT_EQ(out.width, c.w);
      EXPECT_EQ(out.height, c.h < 0 ? -c.h : c.h);
    } else {
      ExpectEmpty(out);
    }
  }
}

// The pixel array must be in the file before the picture is allocated from the header.
TEST(BmpDecode, PixelsMissingFromTheFileAreRefusedBeforeAllocating) {
  const Bytes oneBit = encoders::EncodeBmp(Make(1, 1, FewColours(2, false)), 1, false);
  const Bytes trueColour = encoders::EncodeBmp(Make(1, 1, Colourful()), 24, false);
  ASSERT_FALSE(oneBit.empty());
  ASSERT_FALSE(trueColour.empty());
  // The header says w x h; the file carries `rows` rows of the pixel array and `extra` bytes.
  auto resized = [](const Bytes& base, int32_t w, int32_t h, uint32_t bpp, int64_t extra) {
    // Stride is bits per row rounded up to 4 bytes, e.g. 4096 at 24 bits gives 12288; extra -1
    // leaves the pixel array one byte short.
    Bytes b = base;
    Put32(b, 18, static_cast<uint32_t>(w));
    Put32(b, 22, static_cast<uint32_t>(h));
    const int64_t stride = (static_cast<int64_t>(w) * bpp + 31) / 32 * 4;
    b.resize(static_cast<size_t>(Get32(b, 10) + stride * (h < 0 ? -h : h) + extra), 0);
    return b;
  };
  struct Case {
    const char* name;
    Bytes file;
    bool ok;
  };
  const Case cases[] = {
      {"24-bit 4096 x 4096 header on a 1x1 file",
       [&] {
         Bytes b = trueColour;
         Put32(b, 18, 4096);
         Put32(b, 22, 4096);
         return b;
       }(),
       false},
      {"24-bit top-down one byte short", resized(trueColour, 4096, -2048, 24, -1), false},
      {"1-bit one byte short", resized(oneBit, 16384, 2048, 1, -1), false},
      {"1-bit whole", resized(oneBit, 16384, 1024, 1, 0), true},
      {"24-bit whole", resized(trueColour, 2048, 1024, 24, 0), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Pixmap out = Junk();
    EXPECT_EQ(kit::DecodeBmp(c.file.data(), c.file.size(), out), c.ok);
    if (c.ok) {
      // Nothing but the picture itself.
      EXPECT_EQ(kit::LastDecodePeakBytes(), out.pixels.size() * 4);
      EXPECT_GT(out.pixels.size(), 1000000u);
    } else {
      ExpectEmpty(out);
      // A peak of 0 shows the picture was never allocated from the header when the pixel array was
      // short.
      EXPECT_EQ(kit::LastDecodePeakBytes(), 0u);
    }
  }
}

// ---- sniffing and the kit's own BMP writer ---------------------------------------------------

TEST(DecodeImage, ChoosesTheReaderByContent) {
  const Pixmap picture = Make(6, 4, ColourfulAlpha(), true);
  const Bytes png = encoders::EncodePng(picture, Opt(PngColor::kRgba, 8));
  const Bytes bmp = encoders::EncodeBmp(picture, 24, false);
  Pixmap out;
  // Whatever name the bytes came under, a PNG's content makes it a PNG and a BMP's a BMP.
  ASSERT_TRUE(kit::DecodeImage(png.data(), png.size(), out));
  // The PNG keeps its alpha; the 24-bit BMP comes back opaque.
  EXPECT_TRUE(out.hasAlpha);
  ExpectPixels(out, picture);
  ASSERT_TRUE(kit::DecodeImage(bmp.data(), bmp.size(), out));
  EXPECT_FALSE(out.hasAlpha);
  ExpectPixels(out, Opaque(picture));

  struct Garbage {
    const char* name;
    Bytes bytes;
  };
  // Wrong formats, truncated signatures, and a BM magic followed by a PNG: once the magic picks
  // the BMP reader, that reader failing means refusal with no other reader tried.
  const Garbage garbage[] = {
      {"empty", {}},
      {"GIF", {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0}},
      {"text", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'}},
      {"BM alone", {'B', 'M'}},
      {"PNG signature alone", kPngSignature},
      {"PNG signature cut short", Bytes(kPngSignature.begin(), kPngSignature.begin() + 7)},
      {"BMP with a PNG tail",
       [&] {
         Bytes b = {'B', 'M'};
         b.insert(b.end(), png.begin(), png.end());
         return b;
       }()},
  };
  for (const Garbage& g : garbage) {
    SCOPED_TRACE(g.name);
    Pixmap junk = Junk();
    EXPECT_FALSE(kit::DecodeImage(g.bytes.data(), g.bytes.size(), junk));
    ExpectEmpty(junk);
  }
  Pixmap junk = Junk();
  // A null buffer with size 0 is refused too, and the junk is still cleared.
  EXPECT_FALSE(kit::DecodeImage(nullptr, 0, junk));
  ExpectEmpty(junk);
}

TEST(EncodeBmp24, ScreenSizedFileHasTheExactLayoutAndDecodesBack) {
  const Pixmap screen = Make(320, 240, ColourfulAlpha());
  const Bytes bmp = kit::EncodeBmp24(screen.pixels.data(), 320, 240, 320);
  // 320 pixels at 3 bytes is 960, already a multiple of 4, so rows are unpadded: 960 * 240 =
  // 230400 pixel bytes plus a 54-byte header is 230454.
  ASSERT_EQ(bmp.size(), 230454u);
  EXPECT_EQ(bmp[0], 'B');
  EXPECT_EQ(bmp[1], 'M');
  EXPECT_EQ(Get32(bmp, 2), 230454u);
  EXPECT_EQ(Get32(bmp, 10), 54u);
  EXPECT_EQ(Get32(bmp, 14), 40u);
  EXPECT_EQ(Get32(bmp, 22), 240u) << "bottom-up";
  EXPECT_EQ(Get32(bmp, 34), 230400u) << "biSizeImage";
  // Bottom-up, B,G,R: the file's first pixel is the picture's bottom-left one.
  const uint32_t bottomLeft = screen.At(0, 239);
  // Pixels are 0xAARRGGBB, so the low byte is blue: the file's first three bytes are blue, green
  // and red of the bottom-left pixel.
  EXPECT_EQ(bmp[54], static_cast<uint8_t>(bottomLeft));
  EXPECT_EQ(bmp[55], static_cast<uint8_t>(bottomLeft >> 8));
  EXPECT_EQ(bmp[56], static_cast<uint8_t>(bottomLeft >> 16));
  Pixmap out;
  ASSERT_TRUE(kit::DecodeBmp(bmp.data(), bmp.size(), out));
  ExpectPixels(out, Opaque(screen));
}

TEST(EncodeBmp24, WritesAPartOfALargerBufferAndRefusesBadArguments) {
  const Pixmap big = Make(8, 6, Colourful());
  // The 5x3 block whose top-left corner is (2, 1).
  const Bytes bmp = kit::EncodeBmp24(&big.pixels[1 * 8 + 2], 5, 3, 8);
  // The pointer starts at row 1, column 2 of a picture 8 pixels wide; 5 pixels at 3 bytes is 15,
  // padded to 16, times 3 rows plus the header.
  ASSERT_EQ(bmp.size(), 54u + 16 * 3);
  Pixmap out;
  ASSERT_TRUE(kit::DecodeBmp(bmp.data(), bmp.size(), out));
  ExpectPixels(out, Make(5, 3, [&](int x, int y) { return big.At(x + 2, y + 1); }));

  // Null pixels, zero width, negative height, and a stride of 4 below the width of 5 each give an
  // empty result.
  EXPECT_TRUE(kit::EncodeBmp24(nullptr, 5, 3, 8).empty());
  EXPECT_TRUE(kit::EncodeBmp24(big.pixels.data(), 0, 3, 8).empty());
  EXPECT_TRUE(kit::EncodeBmp24(big.pixels.data(), 5, -1, 8).empty());
  EXPECT_TRUE(kit::EncodeBmp24(big.pixels.data(), 5, 3, 4).empty());
}

}  // namespace
