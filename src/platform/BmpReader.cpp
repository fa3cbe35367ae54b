// Our own BMP reader: uncompressed 1, 4, 8, 24 and 32-bit pictures with a BITMAPCOREHEADER,
// BITMAPINFOHEADER or one of its later extensions (52, 56, 108, 124 bytes).
#include <algorithm>
#include <array>

#include "ImageCodec.h"

namespace kit {

namespace {

constexpr size_t kFileHeaderBytes = 14;
constexpr uint32_t kBiRgb = 0;
constexpr uint32_t kBiBitfields = 3;

uint16_t Get16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

uint32_t Get32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

uint32_t Opaque(uint8_t r, uint8_t g, uint8_t b) {
  return 0xFF000000u | (static_cast<uint32_t>(r) << 16) | (static_cast<uint32_t>(g) << 8) | b;
}

struct BmpLayout {
  int width = 0;
  int height = 0;  // always positive here
  bool topDown = false;
  int bitsPerPixel = 0;
  uint64_t pixelOffset = 0;
  uint64_t stride = 0;
  // Entries past the palette's declared length stay opaque black, so any index is in range.
  std::array<uint32_t, 256> palette{};
};

bool ReadLayout(const uint8_t* data, size_t size, BmpLayout& l) {
  if (size < kFileHeaderBytes + 4 || data[0] != 'B' || data[1] != 'M') return false;
  // bfSize and biSizeImage are not trusted: writers often leave them wrong or zero.
  const uint32_t offBits = Get32(data + 10);
  const uint32_t headerSize = Get32(data + 14);
  const bool core = headerSize == 12;
  if (!core && headerSize != 40 && headerSize != 52 && headerSize != 56 && headerSize != 108 &&
      headerSize != 124) {
    return false;
  }
  const uint8_t* h = data + kFileHeaderBytes;
  if (size < kFileHeaderBytes + headerSize) return false;

  int64_t width;
  int64_t height;
  uint32_t planes;
  uint32_t compression = kBiRgb;
  uint32_t colorsUsed = 0;
  if (core) {
    width = Get16(h + 4);
    height = Get16(h + 6);
    planes = Get16(h + 8);
    l.bitsPerPixel = Get16(h + 10);
  } else {
    width = static_cast<int32_t>(Get32(h + 4));
    height = static_cast<int32_t>(Get32(h + 8));
    planes = Get16(h + 12);
    l.bitsPerPixel = Get16(h + 14);
    compression = Get32(h + 16);
    colorsUsed = Get32(h + 32);
  }
  if (planes != 1) return false;

  // Negative height means rows are stored top to bottom; 64-bit, so INT_MIN negates safely.
  if (height < 0) {
    l.topDown = true;
    height = -height;
  }
  if (width <= 0 || height <= 0 || width > kMaxImageSide || height > kMaxImageSide ||
      width * height > kMaxImagePixels) {
    return false;
  }
  l.width = static_cast<int>(width);
  l.height = static_cast<int>(height);

  const int bpp = l.bitsPerPixel;
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24 && !(bpp == 32 && !core)) return false;

  // Where the masks of BI_BITFIELDS sit: right after a 40-byte header, inside longer ones.
  uint64_t tableStart = kFileHeaderBytes + headerSize;
  if (compression == kBiBitfields) {
    if (bpp != 32) return false;
    const uint64_t masksAt = kFileHeaderBytes + 40;
    if (masksAt + 12 > size) return false;
    if (Get32(data + masksAt) != 0x00FF0000u || Get32(data + masksAt + 4) != 0x0000FF00u ||
        Get32(data + masksAt + 8) != 0x000000FFu) {
      return false;
    }
    if (headerSize == 40) tableStart += 12;
  } else if (compression != kBiRgb) {
    return false;
  }

  if (offBits < tableStart || offBits >= size) return false;
  l.pixelOffset = offBits;

  if (bpp <= 8) {
    const uint32_t maxColors = 1u << bpp;
    const uint64_t entryBytes = core ? 3 : 4;
    uint32_t count = colorsUsed == 0 ? maxColors : colorsUsed;
    // A core header has no colour count: the palette runs up to the pixel data.
    if (core)
      count = static_cast<uint32_t>(std::min<uint64_t>(maxColors, (offBits - tableStart) / 3));
    if (count > maxColors) return false;
    if (tableStart + entryBytes * count > offBits) return false;
    l.palette.fill(0xFF000000u);
    for (uint32_t i = 0; i < count; ++i) {
      const uint8_t* e = data + tableStart + entryBytes * i;
      l.palette[i] = Opaque(e[2], e[1], e[0]);
    }
  }

  l.stride = (static_cast<uint64_t>(l.width) * static_cast<uint64_t>(bpp) + 31) / 32 * 4;
  const uint64_t pixelBytes = l.stride * static_cast<uint64_t>(l.height);
  if (pixelBytes > size - l.pixelOffset) return false;
  return true;
}

void ReadRow(const BmpLayout& l, const uint8_t* src, uint32_t* dst) {
  switch (l.bitsPerPixel) {
    case 1:
    case 4:
    case 8: {
      const int bpp = l.bitsPerPixel;
      const int perByte = 8 / bpp;
      const unsigned mask = (1u << bpp) - 1;
      for (int x = 0; x < l.width; ++x) {
        const int shift = 8 - bpp * (x % perByte + 1);
        dst[x] = l.palette[(src[x / perByte] >> shift) & mask];
      }
      break;
    }
    case 24:
      for (int x = 0; x < l.width; ++x, src += 3) dst[x] = Opaque(src[2], src[1], src[0]);
      break;
    case 32:
      // The fourth byte is not alpha in BI_RGB files; many writers leave it zero.
      for (int x = 0; x < l.width; ++x, src += 4) dst[x] = Opaque(src[2], src[1], src[0]);
      break;
  }
}

}  // namespace

bool DecodeBmp(const uint8_t* data, size_t size, Pixmap& out) {
  out = Pixmap{};
  detail::SetLastDecodePeakBytes(0);
  if (data == nullptr) return false;
  BmpLayout l;
  // Refuses a pixel array that is not wholly in the data, so the picture allocated below is
  // never more than 32 times the file's own size (1-bit rows).
  if (!ReadLayout(data, size, l)) return false;

  detail::SetLastDecodePeakBytes(static_cast<size_t>(l.width) * static_cast<size_t>(l.height) *
                                 sizeof(uint32_t));
  out.Resize(l.width, l.height);
  out.hasAlpha = false;
  for (int row = 0; row < l.height; ++row) {
    const int y = l.topDown ? row : l.height - 1 - row;
    ReadRow(l, data + l.pixelOffset + l.stride * static_cast<uint64_t>(row), &out.At(0, y));
  }
  return true;
}

}  // namespace kit
