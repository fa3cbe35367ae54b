// Writes a small seed corpus for png_fuzz and bmp_fuzz: make_seeds DIR creates DIR/png and
// DIR/bmp and fills them with valid files of each variant the readers handle.
#include <zlib.h>

#include <array>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include "encoders/BmpWriter.h"
#include "encoders/PngWriter.h"

namespace {

// Gives pixel (x, y) the index i = (x + 3y) mod colours, so at most `colours` distinct values
// appear, which lets the palette seeds fit their entry count. Each channel is the low byte of i
// times a fixed factor, and alpha is forced opaque unless asked for. For example, with x = 2, y =
// 1 and 40 colours, i = 5 gives red 9, green 249, blue 145 and, with alpha, 229; i = 0 is always
// black.
Pixmap Sample(int w, int h, int colours, bool alpha) {
  Pixmap pm;
  pm.Resize(w, h);
  pm.hasAlpha = alpha;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const uint32_t i = static_cast<uint32_t>((x + 3 * y) % colours);
      const uint32_t a = alpha ? (i * 97u) & 0xFFu : 0xFFu;
      pm.At(x, y) =
          (a << 24) | ((i * 53u) & 0xFFu) << 16 | ((i * 101u) & 0xFFu) << 8 | ((i * 29u) & 0xFFu);
    }
  }
  return pm;
}

// Runs of one colour among single pixels, colour 0 black, for the RLE writer's every code.
Pixmap Banded(int w, int h, int colours) {
  Pixmap pm = Sample(w, h, colours, false);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      // Where x / 4 + y is even, each pixel takes the colour of the first pixel of its group of
      // four, making runs of four; odd groups keep Sample's changing pixels. x - x % 4 never
      // exceeds x, so the read stays in the row.
      if ((x / 4 + y) % 2 == 0) pm.At(x, y) = pm.At(x - x % 4, y);
    }
  }
  return pm;
}

Pixmap Grey(int w, int h, int levels) {
  Pixmap pm;
  pm.Resize(w, h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      // levels must be at least 2 or this divides by zero. With levels = 4 the greys are 0, 85,
      // 170 and 255, so exactly `levels` values appear, matching the 1-, 2- and 16-bit grey seeds
      // below.
      const uint32_t g = static_cast<uint32_t>((x + y) % levels) * 255u / (levels - 1);
      pm.At(x, y) = 0xFF000000u | g << 16 | g << 8 | g;
    }
  }
  return pm;
}

using Bytes = std::vector<uint8_t>;

void PutBe32(Bytes& b, uint32_t v) {
  for (int i = 3; i >= 0; --i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// Lays out a PNG chunk as a big-endian length, the four type bytes, the data and a CRC-32.
// b.data() + 4 skips the length, so the CRC covers the type and the data only.
Bytes Chunk(const char* type, const Bytes& data) {
  Bytes b;
  PutBe32(b, static_cast<uint32_t>(data.size()));
  b.insert(b.end(), type, type + 4);
  b.insert(b.end(), data.begin(), data.end());
  PutBe32(b, static_cast<uint32_t>(crc32(0, b.data() + 4, static_cast<uInt>(4 + data.size()))));
  return b;
}

// The PNG with `chunks` put in front of its first chunk of type `before`, so the fuzzer starts
// from files whose chunk list the reader has to walk past.
Bytes InsertBefore(Bytes png, const char* before, const Bytes& chunks) {
  if (png.empty()) return png;
  // Starts after the 8-byte PNG signature and steps over whole chunks, each 12 bytes plus its data
  // length.
  size_t pos = 8;
  while (pos + 12 <= png.size() && std::memcmp(png.data() + pos + 4, before, 4) != 0) {
    pos += 12 + (static_cast<size_t>(png[pos]) << 24 | static_cast<size_t>(png[pos + 1]) << 16 |
                 static_cast<size_t>(png[pos + 2]) << 8 | png[pos + 3]);
  }
  // No chunk of that type was found, so the result is empty, which Write reports as a failed seed.
  if (pos + 12 > png.size()) return {};
  png.insert(png.begin() + static_cast<std::ptrdiff_t>(pos), chunks.begin(), chunks.end());
  return png;
}

Bytes Joined(std::initializer_list<Bytes> parts) {
  Bytes b;
  for (const Bytes& p : parts) b.insert(b.end(), p.begin(), p.end());
  return b;
}

bool Write(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
  // Any empty result, whether from an encoder or from InsertBefore, is counted as a failure rather
  // than written as an empty seed.
  if (bytes.empty()) {
    std::fprintf(stderr, "make_seeds: could not encode %s\n", path.c_str());
    return false;
  }
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return false;
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // fclose is checked as well, because buffered bytes may fail to reach the file only when it is
  // closed.
  return std::fclose(f) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s DIR\n", argv[0]);
    return 2;
  }
  const std::filesystem::path root = argv[1];
  std::error_code ec;
  // Errors are collected in ec and not checked here; a missing directory shows up later when fopen
  // fails.
  std::filesystem::create_directories(root / "png", ec);
  std::filesystem::create_directories(root / "bmp", ec);
  using encoders::PngColor;
  using encoders::PngOptions;

  struct PngSeed {
    const char* name;
    Pixmap pixmap;
    PngOptions options;
  };
  const std::vector<PngSeed> pngs = {
      {"rgb8.png", Sample(7, 5, 40, false), {PngColor::kRgb, 8}},
      {"rgba8.png", Sample(6, 6, 40, true), {PngColor::kRgba, 8}},
      {"rgba16_interlaced.png", Sample(9, 9, 40, true), {PngColor::kRgba, 16, true}},
      {"palette4_trns.png", Sample(5, 4, 12, true), {PngColor::kPalette, 4, false, true}},
      {"palette8_interlaced.png", Sample(11, 3, 60, false), {PngColor::kPalette, 8, true}},
      {"grey1.png", Grey(13, 3, 2), {PngColor::kGrey, 1}},
      {"grey2_interlaced.png", Grey(10, 10, 4), {PngColor::kGrey, 2, true}},
      {"grey16.png", Grey(4, 4, 16), {PngColor::kGrey, 16}},
      {"greyalpha8.png", Sample(5, 5, 9, true), {PngColor::kGreyAlpha, 8}},
  };
  bool ok = true;
  for (const PngSeed& s : pngs)
    ok &= Write(root / "png" / s.name, encoders::EncodePng(s.pixmap, s.options));
  // An RGBA file that serves as the base for the seeds with inserted chunks.
  const Bytes plain = encoders::EncodePng(Sample(6, 4, 40, true), {PngColor::kRgba, 8});
  const Bytes ancillary =
      Joined({Chunk("gAMA", {0, 0, 0xB1, 0x8F}), Chunk("tEXt", {'K', 'e', 'y', 0, 'v'}),
              Chunk("sPLT", {'p', 0, 8, 1, 2, 3, 4, 0, 5}), Chunk("zzZz", {1, 2, 3})});
  // The inner call puts four ancillary chunks before the image data, and the outer call adds a
  // text chunk before the end. A lowercase first letter, as in "zzZz", marks a chunk as ancillary
  // under the PNG rules, so a reader may skip it.
  ok &= Write(root / "png" / "ancillary.png",
              InsertBefore(InsertBefore(plain, "IDAT", ancillary), "IEND",
                           Chunk("tEXt", {'E', 0, 'n', 'd'})));
  // Ancillary chunks with a wrong CRC after the image data, which the reader drops.
  Bytes text = Chunk("tEXt", {'K', 0, 'v'});
  Bytes trns = Chunk("tRNS", {0, 1, 2, 3, 4, 5});
  // Flipping the lowest bit of the final CRC byte makes the stored CRC differ from the computed
  // one, and the data itself stays intact.
  text.back() ^= 0x01;
  trns.back() ^= 0x01;
  const Bytes damaged = Joined({text, trns});
  ok &= Write(root / "png" / "damaged_after_image.png", InsertBefore(plain, "IEND", damaged));

  struct BmpSeed {
    const char* name;
    Pixmap pixmap;
    int bpp;
    bool topDown;
    encoders::BmpExtras extras;
  };
  const std::vector<BmpSeed> bmps = {
      {"bpp1.bmp", Sample(13, 3, 2, false), 1, false, {}},
      {"bpp4_topdown.bmp", Sample(7, 4, 16, false), 4, true, {}},
      {"bpp8_full.bmp", Sample(9, 5, 50, false), 8, false, {.headerSize = 40, .fullPalette = true}},
      {"bpp8_core.bmp", Sample(6, 2, 30, false), 8, false, {.headerSize = 12}},
      {"bpp24.bmp", Sample(5, 5, 40, false), 24, false, {}},
      {"bpp32_v5.bmp", Sample(4, 3, 40, true), 32, true, {.headerSize = 124}},
      {"bpp32_bitfields.bmp", Sample(3, 3, 40, false), 32, false, {.headerSize = 40, .bitfields = true}},
  };
  for (const BmpSeed& s : bmps) {
    ok &= Write(root / "bmp" / s.name, encoders::EncodeBmp(s.pixmap, s.bpp, s.topDown, s.extras));
  }

  // Masked pixels, the OS/2 headers and RLE streams in their whole, skipping, oversized and
  // cut forms; the last are the whole files with the stream's end cut off.
  auto masked = [](int headerSize, std::array<uint32_t, 4> masks) {
    encoders::BmpExtras e;
    e.headerSize = headerSize;
    e.bitfields = true;
    e.masks = masks;
    return e;
  };
  auto header = [](int headerSize) {
    encoders::BmpExtras e;
    e.headerSize = headerSize;
    return e;
  };
  auto rle = [](encoders::BmpRleForm form, int headerSize = 40) {
    encoders::BmpExtras e;
    e.headerSize = headerSize;
    e.rle = true;
    e.rleForm = form;
    return e;
  };
  // Each mask list gives red, green, blue and alpha, in that order. 565 puts five bits of red at
  // the top; the bpp32_bgr seed puts red in the lowest byte.
  const std::vector<BmpSeed> encodings = {
      {"bpp16_555.bmp", Sample(5, 4, 40, true), 16, false, {}},
      {"bpp16_565.bmp", Sample(6, 3, 40, false), 16, true, masked(40, {0xF800, 0x07E0, 0x001F, 0})},
      {"bpp16_4444_v5.bmp", Sample(3, 3, 40, true), 16, false,
       masked(124, {0x0F00, 0x00F0, 0x000F, 0xF000})},
      {"bpp32_101010.bmp", Sample(4, 2, 40, true), 32, false,
       masked(56, {0x3FF00000, 0x000FFC00, 0x000003FF, 0xC0000000})},
      {"bpp32_bgr.bmp", Sample(3, 2, 40, false), 32, true, masked(40, {0xFF, 0xFF00, 0xFF0000, 0})},
      {"os2_16_bpp8.bmp", Sample(5, 3, 20, false), 8, false, header(16)},
      {"os2_16_bpp24.bmp", Sample(3, 3, 40, false), 24, false, header(16)},
      {"os2_64_bpp4.bmp", Sample(7, 2, 9, false), 4, false, header(64)},
      {"os2_64_rle8.bmp", Banded(12, 4, 6), 8, false, rle({}, 64)},
      {"rle8.bmp", Banded(17, 5, 5), 8, false, rle({})},
      {"rle8_topdown.bmp", Banded(9, 4, 3), 8, true, rle({})},
      {"rle8_skips.bmp", Banded(14, 6, 4), 8, false, rle({.skipBlack = true})},
      {"rle8_oversized.bmp", Banded(8, 3, 5), 8, false,
       rle({.overrun = 6, .extraRows = 2, .strayDeltas = true})},
      {"rle4.bmp", Banded(15, 4, 7), 4, false, rle({})},
      {"rle4_skips.bmp", Banded(11, 6, 3), 4, true, rle({.skipBlack = true})},
      {"rle4_oversized.bmp", Banded(9, 3, 4), 4, false,
       rle({.skipBlack = true, .overrun = 5, .extraRows = 1, .strayDeltas = true})},
  };
  for (const BmpSeed& s : encodings) {
    const Bytes bmp = encoders::EncodeBmp(s.pixmap, s.bpp, s.topDown, s.extras);
    ok &= Write(root / "bmp" / s.name, bmp);
    // The cut copy keeps the file minus a fifth of its size, rounded down. For example, a 203-byte
    // file keeps 163 bytes, so the RLE stream ends before its end-of-bitmap code.
    if (s.extras.rle && bmp.size() > 8) {
      ok &= Write(root / "bmp" / (std::string("cut_") + s.name),
                  Bytes(bmp.begin(), bmp.end() - static_cast<std::ptrdiff_t>(bmp.size() / 5)));
    }
  }
  // ok is combined with &=, so every seed is still attempted after one fails; the exit code is 1
  // if any write failed, and 2 is kept for a usage error.
  return ok ? 0 : 1;
}
