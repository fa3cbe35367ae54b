#include <cstdlib>

#include "platform/ImageCodec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Pixmap pm;
  const bool ok = kit::DecodePng(data, size, pm);
  const size_t expected = static_cast<size_t>(pm.width) * static_cast<size_t>(pm.height);
  if (pm.pixels.size() != expected) std::abort();
  if (ok && (pm.width <= 0 || pm.height <= 0)) std::abort();
  if (!ok && (pm.width != 0 || pm.height != 0 || pm.hasAlpha)) std::abort();
  // The picture is allocated only once the file could inflate to it: at most 32 bytes of
  // picture per byte of rows (1-bit pixels), and at most 1,032 bytes of rows per byte of file.
  const uint64_t rowBytes = kit::kDeflateMaxExpansion * size + kit::kDeflateSlackBytes;
  if (kit::LastDecodePeakBytes() > kit::kPngWorkBytes + 32 * rowBytes) std::abort();
  return 0;
}
