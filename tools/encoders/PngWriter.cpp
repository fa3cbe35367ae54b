/*
 * Turns a Pixmap of 32-bit ARGB pixels (alpha in the top byte) into PNG bytes through libpng's
 * write API. EncodePng checks the options against the pixmap. BuildSamples converts the pixels
 * into raw sample rows at the chosen colour type and depth, building a palette or finding a
 * transparent key on the way. WriteWithLibpng then sets the header and chunks and sends the rows
 * into a vector through AppendToVector. libpng errors jump back to WriteWithLibpng, and EncodePng
 * returns empty.
 */
#include "encoders/PngWriter.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <unordered_map>

namespace encoders {

namespace {

// What BuildSamples hands to WriteWithLibpng: data is height rows of rowBytes each, with 16-bit
// samples high byte first.
struct Samples {
  int pngColorType = 0;
  int bitDepth = 8;
  size_t rowBytes = 0;  // one byte per sample below 8 bits; libpng packs them
  std::vector<uint8_t> data;
  // palette and paletteAlpha grow together, one entry per distinct key in first-seen order.
  std::vector<png_color> palette;
  std::vector<png_byte> paletteAlpha;
  bool hasKey = false;
  png_color_16 key{};
};

uint8_t Red(uint32_t p) { return static_cast<uint8_t>(p >> 16); }
uint8_t Green(uint32_t p) { return static_cast<uint8_t>(p >> 8); }
uint8_t Blue(uint32_t p) { return static_cast<uint8_t>(p); }
uint8_t Alpha(uint32_t p) { return static_cast<uint8_t>(p >> 24); }

bool DepthAllowed(PngColor color, int depth) {
  switch (color) {
    case PngColor::kRgb:
    case PngColor::kRgba:
    case PngColor::kGreyAlpha:
      return depth == 8 || depth == 16;
    case PngColor::kPalette:
      return depth == 1 || depth == 2 || depth == 4 || depth == 8;
    case PngColor::kGrey:
      return depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16;
  }
  return false;
}

// Value of an 8-bit sample at the file's depth.
uint32_t Widen(uint8_t v, int depth, int lowByteOf16) {
  if (depth == 16)
    return lowByteOf16 < 0 ? v * 257u
                           : (static_cast<uint32_t>(v) << 8) | static_cast<uint32_t>(lowByteOf16);
  // Keeps the top bits: at depth 4, 0xFF becomes 15 and 0x80 becomes 8. At depth 16, 0x12 becomes
  // 0x1212 with lowByteOf16 -1, or 0x1234 with 0x34.
  return static_cast<uint32_t>(v) >> (8 - depth);
}

void PutSample(uint8_t*& dst, uint8_t v, int depth, int lowByteOf16) {
  const uint32_t s = Widen(v, depth, lowByteOf16);
  // 16-bit samples go high byte first, as PNG stores them.
  if (depth == 16) *dst++ = static_cast<uint8_t>(s >> 8);
  *dst++ = static_cast<uint8_t>(s);
}

// Finds the colour key from the pixels with alpha 0; every other pixel must be opaque and
// differ from it, or the file would not decode to the same picture.
bool FindKey(const Pixmap& pm, const PngOptions& o, Samples& s) {
  const bool grey = o.color == PngColor::kGrey;
  // The channels are compared after widening to the file's depth, so two greys that fall into the
  // same level (0x10 and 0x70 at depth 1 both give 0) count as the same colour.
  auto keyOf = [&](uint32_t p) -> uint64_t {
    if (grey) return Widen(GreyOf(p), o.bitDepth, o.lowByteOf16);
    return (static_cast<uint64_t>(Widen(Red(p), o.bitDepth, o.lowByteOf16)) << 32) |
           (static_cast<uint64_t>(Widen(Green(p), o.bitDepth, o.lowByteOf16)) << 16) |
           Widen(Blue(p), o.bitDepth, o.lowByteOf16);
  };
  bool found = false;
  uint64_t key = 0;
  for (uint32_t p : pm.pixels) {
    if (Alpha(p) != 0) continue;
    // All pixels with alpha 0 must give one key.
    if (found && keyOf(p) != key) return false;
    found = true;
    key = keyOf(p);
  }
  // A pixmap with no pixel of alpha 0 has no key, so trns with grey or RGB then yields an empty
  // result.
  if (!found) return false;
  for (uint32_t p : pm.pixels) {
    if (Alpha(p) == 0) continue;
    // A partly transparent pixel cannot be shown with a single key colour, and an opaque one equal
    // to the key would turn transparent.
    if (Alpha(p) != 0xFF || keyOf(p) == key) return false;
  }
  s.hasKey = true;
  if (grey) {
    s.key.gray = static_cast<png_uint_16>(key);
  } else {
    s.key.red = static_cast<png_uint_16>(key >> 32);
    s.key.green = static_cast<png_uint_16>(key >> 16);
    s.key.blue = static_cast<png_uint_16>(key);
  }
  return true;
}

bool BuildSamples(const Pixmap& pm, const PngOptions& o, Samples& s) {
  const int d = o.bitDepth;
  const int lo = o.lowByteOf16;
  const size_t w = static_cast<size_t>(pm.width);
  s.bitDepth = d;
  int samplesPerPixel = 1;
  switch (o.color) {
    case PngColor::kRgb:
      s.pngColorType = PNG_COLOR_TYPE_RGB;
      samplesPerPixel = 3;
      break;
    case PngColor::kRgba:
      s.pngColorType = PNG_COLOR_TYPE_RGB_ALPHA;
      samplesPerPixel = 4;
      break;
    case PngColor::kPalette:
      s.pngColorType = PNG_COLOR_TYPE_PALETTE;
      break;
    case PngColor::kGrey:
      s.pngColorType = PNG_COLOR_TYPE_GRAY;
      break;
    case PngColor::kGreyAlpha:
      s.pngColorType = PNG_COLOR_TYPE_GRAY_ALPHA;
      samplesPerPixel = 2;
      break;
  }
  // Example: width 10, RGB at depth 16 gives 10 * 3 * 2 = 60 bytes; palette at depth 4 gives 10
  // bytes, one per index before packing.
  s.rowBytes = w * static_cast<size_t>(samplesPerPixel) * (d == 16 ? 2 : 1);
  s.data.resize(s.rowBytes * static_cast<size_t>(pm.height));

  if (o.trns) {
    // Colour types that already carry an alpha channel take no tRNS chunk, so these are refused.
    if (o.color == PngColor::kRgba || o.color == PngColor::kGreyAlpha) return false;
    if (o.color != PngColor::kPalette && !FindKey(pm, o, s)) return false;
  }

  std::unordered_map<uint32_t, uint8_t> index;
  // Without trns the palette is keyed on RGB only, so pixels differing only in alpha share an
  // entry; with trns, alpha tells entries apart too.
  const uint32_t keyMask = o.trns ? 0xFFFFFFFFu : 0x00FFFFFFu;
  uint8_t* dst = s.data.data();
  for (uint32_t p : pm.pixels) {
    switch (o.color) {
      case PngColor::kRgb:
        PutSample(dst, Red(p), d, lo);
        PutSample(dst, Green(p), d, lo);
        PutSample(dst, Blue(p), d, lo);
        break;
      case PngColor::kRgba:
        PutSample(dst, Red(p), d, lo);
        PutSample(dst, Green(p), d, lo);
        PutSample(dst, Blue(p), d, lo);
        PutSample(dst, Alpha(p), d, lo);
        break;
      case PngColor::kGrey:
        PutSample(dst, GreyOf(p), d, lo);
        break;
      case PngColor::kGreyAlpha:
        PutSample(dst, GreyOf(p), d, lo);
        PutSample(dst, Alpha(p), d, lo);
        break;
      case PngColor::kPalette: {
        const uint32_t k = p & keyMask;
        auto it = index.find(k);
        if (it == index.end()) {
          // Depth d holds 1 << d entries: at depth 2 a fifth distinct colour fails. At depth 8 the
          // 256 indices still fit in a uint8_t.
          if (s.palette.size() >= (1u << d)) return false;
          it = index.emplace(k, static_cast<uint8_t>(s.palette.size())).first;
          s.palette.push_back(png_color{Red(p), Green(p), Blue(p)});
          // Without trns the alpha list is filled but never written.
          s.paletteAlpha.push_back(o.trns ? Alpha(p) : 0xFF);
        }
        *dst++ = it->second;
        break;
      }
    }
  }
  return true;
}

// The write callback set by png_set_write_fn; the io pointer is EncodePng's output vector.
void AppendToVector(png_structp png, png_bytep src, size_t n) {
  auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), src, src + n);
}

void FlushNothing(png_structp) {}

[[noreturn]] void OnWriteError(png_structp png, png_const_charp message) {
  std::fprintf(stderr, "EncodePng: %s\n", message);
  // Returns to the setjmp in WriteWithLibpng with value 1, which makes it return false.
  png_longjmp(png, 1);
}

void OnWriteWarning(png_structp, png_const_charp message) {
  std::fprintf(stderr, "EncodePng warning: %s\n", message);
}

// Holds the setjmp; every object it uses lives in the caller's frame.
bool WriteWithLibpng(png_structp png, png_infop info, const Pixmap* pm, const PngOptions* o,
                     Samples* s, std::vector<png_bytep>* rows) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_compression_level(png, o->compressionLevel);
  png_set_IHDR(png, info, static_cast<png_uint_32>(pm->width), static_cast<png_uint_32>(pm->height),
               s->bitDepth, s->pngColorType,
               o->interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (s->pngColorType == PNG_COLOR_TYPE_PALETTE) {
    png_set_PLTE(png, info, s->palette.data(), static_cast<int>(s->palette.size()));
    if (o->trns) {
      png_set_tRNS(png, info, s->paletteAlpha.data(), static_cast<int>(s->paletteAlpha.size()),
                   nullptr);
    }
  } else if (s->hasKey) {
    png_set_tRNS(png, info, nullptr, 0, &s->key);
  }
  png_write_info(png, info);
  // Set after the header so libpng packs the one-sample-per-byte rows down to 1, 2 or 4 bits.
  if (s->bitDepth < 8) png_set_packing(png);
  png_write_image(png, rows->data());  // handles the interlace passes itself
  png_write_end(png, nullptr);
  return true;
}

}  // namespace

uint8_t GreyOf(uint32_t argb) {
  // The weights sum to 1000 and +500 rounds, so equal channels r give (r * 1000 + 500) / 1000 = r
  // exactly.
  return static_cast<uint8_t>((Red(argb) * 299u + Green(argb) * 587u + Blue(argb) * 114u + 500u) /
                              1000u);
}

std::vector<uint8_t> EncodePng(const Pixmap& pm, const PngOptions& o) {
  if (pm.width <= 0 || pm.height <= 0 ||
      pm.pixels.size() != static_cast<size_t>(pm.width) * static_cast<size_t>(pm.height) ||
      !DepthAllowed(o.color, o.bitDepth) || o.lowByteOf16 > 255 || o.compressionLevel < 0 ||
      o.compressionLevel > 9) {
    return {};
  }
  Samples s;
  if (!BuildSamples(pm, o, s)) return {};
  // The row pointers point into s.data, so s must outlive the write below.
  std::vector<png_bytep> rows(static_cast<size_t>(pm.height));
  for (size_t y = 0; y < rows.size(); ++y) rows[y] = s.data.data() + y * s.rowBytes;

  std::vector<uint8_t> out;
  png_structp png =
      png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, OnWriteError, OnWriteWarning);
  if (png == nullptr) return {};
  png_infop info = png_create_info_struct(png);
  if (info == nullptr) {
    png_destroy_write_struct(&png, nullptr);
    return {};
  }
  png_set_write_fn(png, &out, AppendToVector, FlushNothing);
  const bool ok = WriteWithLibpng(png, info, &pm, &o, &s, &rows);
  // Frees both structs whether the write succeeded or jumped out with an error.
  png_destroy_write_struct(&png, &info);
  if (!ok) return {};
  return out;
}

// Uses the default options otherwise: depth 8, no interlace, no tRNS, compression 6.
bool WritePngFile(const std::string& path, const Pixmap& pixmap) {
  PngOptions o;
  o.color = pixmap.hasAlpha ? PngColor::kRgba : PngColor::kRgb;
  const std::vector<uint8_t> bytes = EncodePng(pixmap, o);
  if (bytes.empty()) return false;
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return false;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // The close is checked too, since buffered data may fail to reach the file only then.
  const bool closed = std::fclose(f) == 0;
  return written && closed;
}

}  // namespace encoders
