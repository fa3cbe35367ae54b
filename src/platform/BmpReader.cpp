// Our own BMP reader: 1, 4, 8, 16, 24 and 32-bit pictures, uncompressed, with BI_BITFIELDS
// masks (16 and 32-bit) or run-length coded (RLE8, RLE4), under a BITMAPCOREHEADER, an OS/2
// 2.x header (16 or 64 bytes), or a BITMAPINFOHEADER or one of its later extensions (52, 56,
// 108, 124 bytes). Every pixel comes out opaque: the kit's transparency is the black key.
#include <algorithm>
#include <array>
#include <bit>

#include "ImageCodec.h"

namespace kit {

namespace {

constexpr size_t kFileHeaderBytes = 14;
constexpr uint32_t kBiRgb = 0;
constexpr uint32_t kBiRle8 = 1;
constexpr uint32_t kBiRle4 = 2;
constexpr uint32_t kBiBitfields = 3;

uint16_t Get16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

uint32_t Get32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

uint32_t Opaque(uint32_t r, uint32_t g, uint32_t b) { return 0xFF000000u | r << 16 | g << 8 | b; }

enum class HeaderKind { kCore, kOs2, kWindows };

// One colour channel of a 16 or 32-bit pixel: a contiguous run of bits anywhere in the pixel.
struct Channel {
  uint32_t mask = 0;
  int shift = 0;
  int bits = 0;
  uint64_t maxLevel = 0;
};

// A mask that is not one contiguous run of bits within the pixel has no meaning; it is refused.
bool MakeChannel(uint32_t mask, int bitsPerPixel, Channel& c) {
  c = Channel{};
  if (mask == 0) return true;
  if (bitsPerPixel < 32 && (mask >> bitsPerPixel) != 0) return false;
  const int shift = std::countr_zero(mask);
  const uint64_t run = static_cast<uint64_t>(mask) >> shift;
  if ((run & (run + 1)) != 0) return false;
  c.mask = mask;
  c.shift = shift;
  c.bits = std::popcount(mask);
  c.maxLevel = run;
  return true;
}

// A channel of any width becomes the nearest 8-bit value: level * 255 / maxLevel, rounded.
uint32_t Level8(uint32_t pixel, const Channel& c) {
  const uint64_t level = (pixel & c.mask) >> c.shift;
  if (c.bits == 8) return static_cast<uint32_t>(level);
  if (c.bits == 0) return 0;
  return static_cast<uint32_t>((level * 255 + c.maxLevel / 2) / c.maxLevel);
}

struct BmpLayout {
  int width = 0;
  int height = 0;  // always positive here
  bool topDown = false;
  int bitsPerPixel = 0;
  uint32_t compression = kBiRgb;
  uint64_t pixelOffset = 0;
  uint64_t stride = 0;
  // Entries past the palette's declared length stay opaque black, so any index is in range.
  std::array<uint32_t, 256> palette{};
  // Red, green, blue of 16 and 32-bit pixels. An alpha mask, where a header has one, is not
  // read: BMP pictures are opaque to the kit.
  std::array<Channel, 3> channels{};
};

bool IsRle(const BmpLayout& l) { return l.compression == kBiRle8 || l.compression == kBiRle4; }

bool ReadHeaderKind(uint32_t headerSize, HeaderKind& kind) {
  switch (headerSize) {
    case 12:
      kind = HeaderKind::kCore;
      return true;
    case 16:
    case 64:
      kind = HeaderKind::kOs2;
      return true;
    case 40:
    case 52:
    case 56:
    case 108:
    case 124:
      kind = HeaderKind::kWindows;
      return true;
    default:
      return false;
  }
}

bool DepthAllowed(HeaderKind kind, int bpp) {
  if (bpp == 1 || bpp == 4 || bpp == 8 || bpp == 24) return true;
  // OS/2 bitmaps and core headers know no 16 or 32-bit pixels.
  return kind == HeaderKind::kWindows && (bpp == 16 || bpp == 32);
}

// Sets the channels and where the colour table starts, or refuses the compression.
bool ReadCompression(const uint8_t* data, size_t size, HeaderKind kind, uint32_t headerSize,
                     BmpLayout& l, uint64_t& tableStart) {
  const int bpp = l.bitsPerPixel;
  switch (l.compression) {
    case kBiRgb:
      if (bpp == 16) {
        MakeChannel(0x7C00u, 16, l.channels[0]);
        MakeChannel(0x03E0u, 16, l.channels[1]);
        MakeChannel(0x001Fu, 16, l.channels[2]);
      } else if (bpp == 32) {
        // The fourth byte is not alpha in BI_RGB files; many writers leave it zero.
        MakeChannel(0x00FF0000u, 32, l.channels[0]);
        MakeChannel(0x0000FF00u, 32, l.channels[1]);
        MakeChannel(0x000000FFu, 32, l.channels[2]);
      }
      return true;
    case kBiRle8:
      return bpp == 8;
    case kBiRle4:
      return bpp == 4;
    case kBiBitfields: {
      // OS/2 reads this value as Huffman coding, which is not supported.
      if (kind != HeaderKind::kWindows || (bpp != 16 && bpp != 32)) return false;
      // The masks sit right after a 40-byte header, inside the longer ones.
      const uint64_t masksAt = kFileHeaderBytes + 40;
      if (masksAt + 12 > size) return false;
      for (int i = 0; i < 3; ++i) {
        if (!MakeChannel(Get32(data + masksAt + 4 * i), bpp, l.channels[i])) return false;
      }
      if (headerSize == 40) tableStart += 12;
      return true;
    }
    default:
      return false;
  }
}

bool ReadLayout(const uint8_t* data, size_t size, BmpLayout& l) {
  if (size < kFileHeaderBytes + 4 || data[0] != 'B' || data[1] != 'M') return false;
  // bfSize and biSizeImage are not trusted: writers often leave them wrong or zero.
  const uint32_t offBits = Get32(data + 10);
  const uint32_t headerSize = Get32(data + 14);
  HeaderKind kind;
  if (!ReadHeaderKind(headerSize, kind)) return false;
  const uint8_t* h = data + kFileHeaderBytes;
  if (size < kFileHeaderBytes + headerSize) return false;

  int64_t width;
  int64_t height;
  uint32_t planes;
  uint32_t colorsUsed = 0;
  if (kind == HeaderKind::kCore) {
    width = Get16(h + 4);
    height = Get16(h + 6);
    planes = Get16(h + 8);
    l.bitsPerPixel = Get16(h + 10);
  } else {
    if (kind == HeaderKind::kOs2) {
      // Unsigned in OS/2 bitmaps, which are always stored bottom-up.
      width = Get32(h + 4);
      height = Get32(h + 8);
    } else {
      width = static_cast<int32_t>(Get32(h + 4));
      height = static_cast<int32_t>(Get32(h + 8));
    }
    planes = Get16(h + 12);
    l.bitsPerPixel = Get16(h + 14);
    // The 16-byte OS/2 header ends here: no compression, all 2^bpp colours.
    if (headerSize > 16) {
      l.compression = Get32(h + 16);
      colorsUsed = Get32(h + 32);
    }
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
  if (!DepthAllowed(kind, bpp)) return false;
  uint64_t tableStart = kFileHeaderBytes + headerSize;
  if (!ReadCompression(data, size, kind, headerSize, l, tableStart)) return false;

  if (offBits < tableStart || offBits >= size) return false;
  l.pixelOffset = offBits;

  if (bpp <= 8) {
    const uint32_t maxColors = 1u << bpp;
    const uint64_t entryBytes = kind == HeaderKind::kCore ? 3 : 4;
    uint32_t count = colorsUsed == 0 ? maxColors : colorsUsed;
    // Headers without a colour count: the palette runs up to the pixel data.
    if (kind == HeaderKind::kCore || headerSize == 16) {
      count = static_cast<uint32_t>(
          std::min<uint64_t>(maxColors, (offBits - tableStart) / entryBytes));
    }
    if (count > maxColors) return false;
    if (tableStart + entryBytes * count > offBits) return false;
    l.palette.fill(0xFF000000u);
    for (uint32_t i = 0; i < count; ++i) {
      const uint8_t* e = data + tableStart + entryBytes * i;
      l.palette[i] = Opaque(e[2], e[1], e[0]);
    }
  }

  const uint64_t streamBytes = size - l.pixelOffset;
  if (IsRle(l)) {
    // The codes may skip or stop anywhere, so no length follows from the picture; the
    // picture is instead bounded by the stream, before it is allocated.
    return static_cast<uint64_t>(width * height) <= kBmpRlePixelsPerByte * streamBytes;
  }
  l.stride = (static_cast<uint64_t>(l.width) * static_cast<uint64_t>(bpp) + 31) / 32 * 4;
  return l.stride * static_cast<uint64_t>(l.height) <= streamBytes;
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
    case 16: {
      const auto& [r, g, b] = l.channels;
      for (int x = 0; x < l.width; ++x, src += 2) {
        const uint32_t p = Get16(src);
        dst[x] = Opaque(Level8(p, r), Level8(p, g), Level8(p, b));
      }
      break;
    }
    case 24:
      for (int x = 0; x < l.width; ++x, src += 3) dst[x] = Opaque(src[2], src[1], src[0]);
      break;
    case 32: {
      const auto& [r, g, b] = l.channels;
      for (int x = 0; x < l.width; ++x, src += 4) {
        const uint32_t p = Get32(src);
        dst[x] = Opaque(Level8(p, r), Level8(p, g), Level8(p, b));
      }
      break;
    }
  }
}

// Plays the RLE8 or RLE4 codes onto the picture, which starts opaque black. Pixels that fall
// right of the picture are dropped (a row never runs on into the next), rows past the last
// are never reached, and the stream may end anywhere: whatever it has not painted stays black.
class RleDecoder {
 public:
  RleDecoder(const BmpLayout& l, const uint8_t* stream, size_t bytes, Pixmap& out)
      : l_(l), p_(stream), n_(bytes), out_(out), four_(l.compression == kBiRle4) {}

  void Run() {
    while (row_ < l_.height && n_ - i_ >= 2) {
      const uint8_t count = p_[i_];
      const uint8_t value = p_[i_ + 1];
      i_ += 2;
      if (count > 0) {
        // RLE4 alternates the two indices of the byte, high nibble first.
        const int pixels = Visible(count);
        for (int k = 0; k < pixels; ++k) Put(k, four_ ? Nibble(value, k) : value);
        Advance(count);
      } else if (value == 0) {  // end of line
        x_ = 0;
        ++row_;
      } else if (value == 1) {  // end of picture
        return;
      } else if (value == 2) {  // delta: right and onwards by the next two bytes
        if (n_ - i_ < 2) return;
        Advance(p_[i_]);
        row_ += p_[i_ + 1];
        i_ += 2;
      } else if (!Absolute(value)) {
        return;
      }
    }
  }

 private:
  static uint8_t Nibble(uint8_t byte, int k) {
    return k % 2 == 0 ? static_cast<uint8_t>(byte >> 4) : static_cast<uint8_t>(byte & 0x0F);
  }

  int Visible(int count) const { return std::min(count, l_.width - x_); }

  // The k-th pixel from here; callers keep it left of the right edge.
  void Put(int k, uint8_t index) {
    const int y = l_.topDown ? row_ : l_.height - 1 - row_;
    out_.At(x_ + k, y) = l_.palette[index];
  }

  // Moves right, stopping at the right edge so x never grows with the stream.
  void Advance(int count) { x_ = std::min(l_.width, x_ + count); }

  // `count` indices follow, one byte each (RLE8) or two per byte (RLE4), padded to an even
  // number of bytes. Returns false when the stream ends inside them, after painting those
  // that are there.
  bool Absolute(int count) {
    const size_t bytes = four_ ? (static_cast<size_t>(count) + 1) / 2 : static_cast<size_t>(count);
    const size_t present = std::min(bytes, n_ - i_);
    const int available = static_cast<int>(
        std::min<size_t>(static_cast<size_t>(count), four_ ? present * 2 : present));
    const int pixels = std::min(available, l_.width - x_);
    for (int k = 0; k < pixels; ++k) Put(k, four_ ? Nibble(p_[i_ + k / 2], k) : p_[i_ + k]);
    Advance(count);
    if (present < bytes) return false;
    i_ += std::min(bytes + bytes % 2, n_ - i_);
    return true;
  }

  const BmpLayout& l_;
  const uint8_t* p_;
  size_t n_;
  Pixmap& out_;
  bool four_;
  size_t i_ = 0;
  int x_ = 0;
  int row_ = 0;  // counted in the order rows are stored
};

}  // namespace

bool DecodeBmp(const uint8_t* data, size_t size, Pixmap& out) {
  out = Pixmap{};
  detail::SetLastDecodePeakBytes(0);
  if (data == nullptr) return false;
  BmpLayout l;
  // Refuses a pixel array that is not wholly in the data, or an RLE picture too large for its
  // stream, so the picture allocated below is bounded by the file's own size.
  if (!ReadLayout(data, size, l)) return false;

  detail::SetLastDecodePeakBytes(static_cast<size_t>(l.width) * static_cast<size_t>(l.height) *
                                 sizeof(uint32_t));
  out.Resize(l.width, l.height);
  out.hasAlpha = false;
  if (IsRle(l)) {
    RleDecoder(l, data + l.pixelOffset, size - l.pixelOffset, out).Run();
    return true;
  }
  for (int row = 0; row < l.height; ++row) {
    const int y = l.topDown ? row : l.height - 1 - row;
    ReadRow(l, data + l.pixelOffset + l.stride * static_cast<uint64_t>(row), &out.At(0, y));
  }
  return true;
}

}  // namespace kit
