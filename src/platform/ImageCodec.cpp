/*
 * Picks the PNG or BMP reader by the data's first bytes, keeps the per-thread figure of the most
 * bytes the last decode held, which readers set through detail::SetLastDecodePeakBytes, and writes
 * 24-bit bottom-up BMP files from rows of pixels.
 */
#include "ImageCodec.h"

#include <cstring>

namespace kit {

namespace {

// thread_local, so decodes on different threads each read back only their own figure.
thread_local size_t lastDecodePeakBytes = 0;

constexpr uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};

// Little-endian, as every BMP header field is stored.
void Put16(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  b[at] = static_cast<uint8_t>(v);
  b[at + 1] = static_cast<uint8_t>(v >> 8);
}

void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

}  // namespace

size_t LastDecodePeakBytes() { return lastDecodePeakBytes; }

void detail::SetLastDecodePeakBytes(size_t bytes) { lastDecodePeakBytes = bytes; }

bool DecodeImage(const uint8_t* data, size_t size, Pixmap& out) {
  if (data != nullptr && size >= sizeof kPngSignature &&
      std::memcmp(data, kPngSignature, sizeof kPngSignature) == 0) {
    return DecodePng(data, size, out);
  }
  if (data != nullptr && size >= 2 && data[0] == 'B' && data[1] == 'M') {
    return DecodeBmp(data, size, out);
  }
  // Neither signature matches: the output is emptied and the peak set to 0.
  out = Pixmap{};
  detail::SetLastDecodePeakBytes(0);
  return false;
}

std::vector<uint8_t> EncodeBmp24(const uint32_t* pixels, int w, int h, int stride) {
  if (pixels == nullptr || w <= 0 || h <= 0 || w > kMaxImageSide || h > kMaxImageSide ||
      stride < w) {
    return {};
  }
  constexpr size_t kHeaderBytes = 14 + 40;
  // Each row is padded to a multiple of four bytes: w = 5 gives 15 bytes, rounded up to 16.
  const size_t rowBytes = (static_cast<size_t>(w) * 3 + 3) & ~static_cast<size_t>(3);
  const size_t imageBytes = rowBytes * static_cast<size_t>(h);
  std::vector<uint8_t> b(kHeaderBytes + imageBytes, 0);

  b[0] = 'B';
  b[1] = 'M';
  Put32(b, 2, static_cast<uint32_t>(b.size()));
  Put32(b, 10, kHeaderBytes);
  Put32(b, 14, 40);
  Put32(b, 18, static_cast<uint32_t>(w));
  Put32(b, 22, static_cast<uint32_t>(h));
  Put16(b, 26, 1);   // planes
  Put16(b, 28, 24);  // bits per pixel
  Put32(b, 30, 0);   // BI_RGB
  Put32(b, 34, static_cast<uint32_t>(imageBytes));
  // 2835 pixels per metre, in both directions.
  Put32(b, 38, 2835);  // 72 dpi
  Put32(b, 42, 2835);

  // Row y lands in file row h - 1 - y, as the positive height in the header means bottom-up
  // storage; each pixel is written blue, green, red, and its top byte is dropped.
  for (int y = 0; y < h; ++y) {
    const uint32_t* src = pixels + static_cast<size_t>(y) * static_cast<size_t>(stride);
    uint8_t* dst = b.data() + kHeaderBytes + rowBytes * static_cast<size_t>(h - 1 - y);
    for (int x = 0; x < w; ++x) {
      const uint32_t p = src[x];
      dst[3 * x] = static_cast<uint8_t>(p);
      dst[3 * x + 1] = static_cast<uint8_t>(p >> 8);
      dst[3 * x + 2] = static_cast<uint8_t>(p >> 16);
    }
  }
  return b;
}

}  // namespace kit
