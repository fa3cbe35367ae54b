// PNG reading through libpng's read side.
//
// libpng reports errors by longjmp. The longjmp lands in ReadPixels, whose own frame holds
// nothing with a destructor, and everything it touches after setjmp lives in the caller's
// frame or on the heap; so no destructor is skipped and no local is read after the jump.
#include <png.h>

#include <bit>
#include <csetjmp>
#include <cstring>

#include "ImageCodec.h"

namespace kit {

namespace {

// Ancillary chunks and decompressed text or profiles larger than this are refused.
constexpr png_alloc_size_t kChunkMallocMax = 8u * 1024 * 1024;
constexpr png_uint_32 kChunkCacheMax = 256;

struct PngSource {
  const uint8_t* data = nullptr;
  size_t size = 0;
  size_t pos = 0;
  // Set once IHDR and the chunks before the image data have been read: from then on a
  // warning concerns the pixel stream (extra compressed data, surplus IDAT, palette index
  // beyond the palette) and the file counts as bad.
  bool inPixels = false;
  bool badPixels = false;
};

void ReadFromMemory(png_structp png, png_bytep dst, size_t n) {
  auto* src = static_cast<PngSource*>(png_get_io_ptr(png));
  if (n > src->size - src->pos) png_error(png, "unexpected end of file");
  std::memcpy(dst, src->data + src->pos, n);
  src->pos += n;
}

[[noreturn]] void OnPngError(png_structp png, png_const_charp /*message*/) { png_longjmp(png, 1); }

// Warnings before the image data concern ancillary chunks that libpng has already dropped.
void OnPngWarning(png_structp png, png_const_charp /*message*/) {
  auto* src = static_cast<PngSource*>(png_get_error_ptr(png));
  if (src->inPixels) src->badPixels = true;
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

}  // namespace

bool DecodePng(const uint8_t* data, size_t size, Pixmap& out) {
  out = Pixmap{};
  if (data == nullptr || size < 8 || png_sig_cmp(data, 0, 8) != 0) return false;

  PngSource src;
  src.data = data;
  src.size = size;

  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &src, OnPngError, OnPngWarning);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  if (info == nullptr) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    return false;
  }
  png_set_read_fn(png, &src, ReadFromMemory);
  png_set_user_limits(png, static_cast<png_uint_32>(kMaxImageSide),
                      static_cast<png_uint_32>(kMaxImageSide));
  png_set_chunk_malloc_max(png, kChunkMallocMax);
  png_set_chunk_cache_max(png, kChunkCacheMax);

  const bool ok = ReadPixels(png, info, &src, &out);
  png_destroy_read_struct(&png, &info, nullptr);
  if (!ok) out = Pixmap{};
  return ok;
}

}  // namespace kit
