// PNG reading through libpng's read side.
//
// libpng reports errors by longjmp. The longjmp lands in ReadPixels, whose own frame holds
// nothing with a destructor, and everything it touches after setjmp lives in the caller's
// frame or on the heap; so no destructor is skipped and no local is read after the jump.
//
// libpng is never handed the file as it is. ScanChunks first walks the chunk list up to IEND
// and refuses a chunk that runs past the end of the data or is longer than the limit; then
// libpng is fed only the chunks the kit uses: the critical ones (so an unknown critical chunk
// is still refused, as the format requires) and tRNS before the image data. The others,
// before or after the image data and whatever their CRC says, never reach libpng, so
// nothing of theirs is read into memory, whatever chunks this or a later libpng knows how to
// store. Telling libpng to discard them (png_set_keep_unknown_chunks) would instead need a
// list of every chunk libpng handles, and each libpng version adds to it.
#include <png.h>

#include <algorithm>
#include <bit>
#include <csetjmp>
#include <cstddef>
#include <cstdlib>
#include <cstring>

#include "ImageCodec.h"

namespace kit {

namespace {

constexpr size_t kSignatureBytes = 8;
// Length, type and CRC around a chunk's data.
constexpr size_t kChunkFrameBytes = 12;
// Each block libpng allocates carries its size in front, so freeing it can be counted.
constexpr size_t kBlockHeaderBytes = alignof(std::max_align_t);

uint32_t Be32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 |
         static_cast<uint32_t>(p[2]) << 8 | static_cast<uint32_t>(p[3]);
}

bool IsType(const uint8_t* type, const char* name) { return std::memcmp(type, name, 4) == 0; }

bool IsAsciiLetter(uint8_t c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// Whether libpng gets to see the chunk; the fifth bit of the first letter marks ancillary ones.
// A tRNS after the image data is out of place and means nothing; libpng would only warn
// about it, which in the pixel stream counts as damage.
bool Kept(const uint8_t* type, bool afterImage) {
  return (type[0] & 0x20) == 0 || (!afterImage && IsType(type, "tRNS"));
}

size_t ChunkBytesAt(const uint8_t* data, size_t at) { return kChunkFrameBytes + Be32(data + at); }

struct PngSource {
  const uint8_t* data = nullptr;
  // Just past the IEND chunk: whatever follows is never read, as libpng stops there too.
  size_t end = 0;
  // Just past the last IDAT chunk.
  size_t imageEnd = 0;
  size_t pos = 0;
  // End of the piece being handed to libpng; the signature counts as the first piece.
  size_t chunkEnd = kSignatureBytes;
  uint64_t idatBytes = 0;
  // Set once IHDR and the chunks before the image data have been read: from then on a
  // warning concerns the pixel stream (extra compressed data, surplus IDAT, palette index
  // beyond the palette) and the file counts as bad.
  bool inPixels = false;
  bool badPixels = false;
  // What libpng holds now, the picture once allocated, and the most of both at once.
  size_t libpngBytes = 0;
  size_t pixmapBytes = 0;
  size_t peakBytes = 0;
};

// Checks every chunk from the signature to IEND: each fits in the data, has a type of four
// letters and a length within its limit, and the IDAT chunks follow each other.
bool ScanChunks(const uint8_t* data, size_t size, PngSource& src) {
  size_t pos = kSignatureBytes;
  bool inIdat = false;
  bool afterIdat = false;
  for (;;) {
    if (size - pos < kChunkFrameBytes) return false;
    const uint32_t length = Be32(data + pos);
    const uint8_t* type = data + pos + 4;
    if (length > PNG_UINT_31_MAX || length > size - pos - kChunkFrameBytes) return false;
    if (!std::all_of(type, type + 4, IsAsciiLetter)) return false;
    const bool idat = IsType(type, "IDAT");
    if (!idat && length > kMaxPngChunkBytes) return false;
    if (idat) {
      if (afterIdat) return false;
      inIdat = true;
      src.idatBytes += length;
    } else if (inIdat) {
      inIdat = false;
      afterIdat = true;
    }
    pos += kChunkFrameBytes + length;
    if (idat) src.imageEnd = pos;
    if (IsType(type, "IEND")) {
      src.end = pos;
      return true;
    }
  }
}

// Hands libpng the file with the chunks it is not to see cut out. ScanChunks has checked
// every chunk up to src->end, so the lengths read here are in bounds.
void ReadFromMemory(png_structp png, png_bytep dst, size_t n) {
  auto* src = static_cast<PngSource*>(png_get_io_ptr(png));
  while (n > 0) {
    if (src->pos == src->chunkEnd) {
      while (src->pos < src->end &&
             !Kept(src->data + src->pos + 4, src->imageEnd != 0 && src->pos >= src->imageEnd))
        src->pos += ChunkBytesAt(src->data, src->pos);
      if (src->pos == src->end) png_error(png, "unexpected end of file");
      src->chunkEnd = src->pos + ChunkBytesAt(src->data, src->pos);
    }
    const size_t take = std::min(n, src->chunkEnd - src->pos);
    std::memcpy(dst, src->data + src->pos, take);
    src->pos += take;
    dst += take;
    n -= take;
  }
}

void NotePeak(PngSource* src) {
  src->peakBytes = std::max(src->peakBytes, src->libpngBytes + src->pixmapBytes);
}

// libpng's allocator: counts every block and refuses one that would take libpng past its
// budget, which libpng turns into an error.
png_voidp MeteredMalloc(png_structp png, png_alloc_size_t n) {
  auto* src = static_cast<PngSource*>(png_get_mem_ptr(png));
  if (n > kPngWorkBytes - src->libpngBytes) return nullptr;
  auto* block = static_cast<uint8_t*>(std::malloc(kBlockHeaderBytes + n));
  if (block == nullptr) return nullptr;
  const size_t bytes = n;
  std::memcpy(block, &bytes, sizeof bytes);
  src->libpngBytes += bytes;
  NotePeak(src);
  return block + kBlockHeaderBytes;
}

void MeteredFree(png_structp png, png_voidp p) {
  if (p == nullptr) return;
  auto* src = static_cast<PngSource*>(png_get_mem_ptr(png));
  uint8_t* block = static_cast<uint8_t*>(p) - kBlockHeaderBytes;
  size_t bytes;
  std::memcpy(&bytes, block, sizeof bytes);
  src->libpngBytes -= bytes;
  std::free(block);
}

[[noreturn]] void OnPngError(png_structp png, png_const_charp /*message*/) { png_longjmp(png, 1); }

// Warnings before the image data concern ancillary chunks that libpng has already dropped.
void OnPngWarning(png_structp png, png_const_charp /*message*/) {
  auto* src = static_cast<PngSource*>(png_get_error_ptr(png));
  if (src->inPixels) src->badPixels = true;
}

// What the zlib stream must inflate to: each row of each pass with its filter byte, at the
// file's own pixel size. Adam7 passes that get no column or no row are left out entirely.
uint64_t RawImageBytes(png_uint_32 width, png_uint_32 height, uint64_t pixelBits,
                       bool interlaced) {
  auto rows = [pixelBits](uint64_t columns, uint64_t count) -> uint64_t {
    if (columns == 0 || count == 0) return 0;
    return count * (1 + (columns * pixelBits + 7) / 8);
  };
  if (!interlaced) return rows(width, height);
  uint64_t total = 0;
  for (int pass = 0; pass < 7; ++pass)
    total += rows(PNG_PASS_COLS(width, pass), PNG_PASS_ROWS(height, pass));
  return total;
}

// Everything between setjmp and the last libpng call. Returns false on any libpng error or
// refused size; out may then hold a partial picture, which the caller discards.
bool ReadPixels(png_structp png, png_infop info, PngSource* src, Pixmap* out) {
  if (setjmp(png_jmpbuf(png))) return false;

  png_read_info(png, info);
  const png_uint_32 width = png_get_image_width(png, info);
  const png_uint_32 height = png_get_image_height(png, info);
  if (width == 0 || height == 0 || width > static_cast<png_uint_32>(kMaxImageSide) ||
      height > static_cast<png_uint_32>(kMaxImageSide) ||
      static_cast<int64_t>(width) * static_cast<int64_t>(height) > kMaxImagePixels) {
    return false;
  }

  const int colorType = png_get_color_type(png, info);
  const int bitDepth = png_get_bit_depth(png, info);
  const bool hasTrns = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
  const bool hasAlphaChannel = (colorType & PNG_COLOR_MASK_ALPHA) != 0;

  // A header that promises more rows than the image data could inflate to is refused here,
  // before the picture is allocated from it.
  const uint64_t pixelBits = static_cast<uint64_t>(png_get_channels(png, info)) *
                             static_cast<uint64_t>(bitDepth);
  const bool interlaced = png_get_interlace_type(png, info) != PNG_INTERLACE_NONE;
  if (RawImageBytes(width, height, pixelBits, interlaced) >
      kDeflateMaxExpansion * src->idatBytes + kDeflateSlackBytes) {
    return false;
  }

  if (colorType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
  if ((colorType & PNG_COLOR_MASK_COLOR) == 0 && bitDepth < 8) png_set_expand_gray_1_2_4_to_8(png);
  if (hasTrns) png_set_tRNS_to_alpha(png);
  if (bitDepth == 16) png_set_strip_16(png);
  if ((colorType & PNG_COLOR_MASK_COLOR) == 0) png_set_gray_to_rgb(png);
  // Each output pixel is one uint32_t 0xAARRGGBB, so the byte order in memory follows the
  // machine: B,G,R,A on little-endian, A,R,G,B on big-endian.
  if constexpr (std::endian::native == std::endian::little) {
    png_set_bgr(png);
    if (!hasAlphaChannel && !hasTrns) png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
  } else {
    if (!hasAlphaChannel && !hasTrns)
      png_set_filler(png, 0xFF, PNG_FILLER_BEFORE);
    else
      png_set_swap_alpha(png);
  }
  const int passes = png_set_interlace_handling(png);
  png_read_update_info(png, info);

  if (png_get_bit_depth(png, info) != 8 || png_get_channels(png, info) != 4 ||
      png_get_rowbytes(png, info) != static_cast<size_t>(width) * 4) {
    return false;
  }

  src->pixmapBytes = static_cast<size_t>(width) * static_cast<size_t>(height) * sizeof(uint32_t);
  NotePeak(src);
  out->Resize(static_cast<int>(width), static_cast<int>(height));
  out->hasAlpha = hasAlphaChannel || hasTrns;
  src->inPixels = true;
  // With interlace handling each pass fills its own pixels of the row and keeps the rest.
  for (int pass = 0; pass < passes; ++pass) {
    for (png_uint_32 y = 0; y < height; ++y) {
      png_read_row(png, reinterpret_cast<png_bytep>(&out->At(0, static_cast<int>(y))), nullptr);
    }
  }
  // Reads up to IEND, so a file cut anywhere is refused.
  png_read_end(png, nullptr);
  return !src->badPixels;
}

bool Decode(const uint8_t* data, size_t size, PngSource& src, Pixmap& out) {
  if (data == nullptr || size < kSignatureBytes || png_sig_cmp(data, 0, kSignatureBytes) != 0)
    return false;
  src.data = data;
  if (!ScanChunks(data, size, src)) return false;

  png_structp png = png_create_read_struct_2(PNG_LIBPNG_VER_STRING, &src, OnPngError,
                                             OnPngWarning, &src, MeteredMalloc, MeteredFree);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  if (info == nullptr) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    return false;
  }
  png_set_read_fn(png, &src, ReadFromMemory);
  png_set_user_limits(png, static_cast<png_uint_32>(kMaxImageSide),
                      static_cast<png_uint_32>(kMaxImageSide));
  png_set_chunk_malloc_max(png, kMaxPngChunkBytes);

  const bool ok = ReadPixels(png, info, &src, &out);
  png_destroy_read_struct(&png, &info, nullptr);
  return ok;
}

}  // namespace

bool DecodePng(const uint8_t* data, size_t size, Pixmap& out) {
  out = Pixmap{};
  PngSource src;
  const bool ok = Decode(data, size, src, out);
  if (!ok) out = Pixmap{};
  detail::SetLastDecodePeakBytes(src.peakBytes);
  return ok;
}

}  // namespace kit
