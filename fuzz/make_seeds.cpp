// Writes a small seed corpus for png_fuzz and bmp_fuzz: make_seeds DIR creates DIR/png and
// DIR/bmp and fills them with valid files of each variant the readers handle.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "encoders/BmpWriter.h"
#include "encoders/PngWriter.h"

namespace {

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

Pixmap Grey(int w, int h, int levels) {
  Pixmap pm;
  pm.Resize(w, h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const uint32_t g = static_cast<uint32_t>((x + y) % levels) * 255u / (levels - 1);
      pm.At(x, y) = 0xFF000000u | g << 16 | g << 8 | g;
    }
  }
  return pm;
}

bool Write(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
  if (bytes.empty()) {
    std::fprintf(stderr, "make_seeds: could not encode %s\n", path.c_str());
    return false;
  }
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return false;
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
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
      {"bpp8_full.bmp", Sample(9, 5, 50, false), 8, false, {40, false, true}},
      {"bpp8_core.bmp", Sample(6, 2, 30, false), 8, false, {12, false, false}},
      {"bpp24.bmp", Sample(5, 5, 40, false), 24, false, {}},
      {"bpp32_v5.bmp", Sample(4, 3, 40, true), 32, true, {124, false, false}},
      {"bpp32_bitfields.bmp", Sample(3, 3, 40, false), 32, false, {40, true, false}},
  };
  for (const BmpSeed& s : bmps) {
    ok &= Write(root / "bmp" / s.name, encoders::EncodeBmp(s.pixmap, s.bpp, s.topDown, s.extras));
  }
  return ok ? 0 : 1;
}
