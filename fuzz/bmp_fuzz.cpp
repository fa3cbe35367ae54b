#include <cstdlib>

#include "platform/ImageCodec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Pixmap pm;
  const bool ok = kit::DecodeBmp(data, size, pm);
  const size_t expected = static_cast<size_t>(pm.width) * static_cast<size_t>(pm.height);
  if (pm.pixels.size() != expected) std::abort();
  if (ok && (pm.width <= 0 || pm.height <= 0 || pm.hasAlpha)) std::abort();
  if (!ok && (pm.width != 0 || pm.height != 0)) std::abort();
  // BMP pixels are always opaque.
  for (uint32_t p : pm.pixels) {
    if ((p >> 24) != 0xFF) std::abort();
  }
  // The pixel array is in the file before the picture is allocated: at most 32 bytes of
  // picture per byte of file (1-bit pixels), or the RLE bound on pixels per stream byte.
  const bool rle = size >= 34 && data[14] >= 40 && data[15] == 0 && data[16] == 0 &&
                   data[17] == 0 && (data[30] == 1 || data[30] == 2) && data[31] == 0 &&
                   data[32] == 0 && data[33] == 0;
  const uint64_t perByte = rle ? 4 * kit::kBmpRlePixelsPerByte : 32;
  if (kit::LastDecodePeakBytes() > perByte * static_cast<uint64_t>(size)) std::abort();
  return 0;
}
