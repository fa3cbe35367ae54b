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
  // picture per byte of file (1-bit pixels).
  if (kit::LastDecodePeakBytes() > 32 * static_cast<uint64_t>(size)) std::abort();
  return 0;
}
