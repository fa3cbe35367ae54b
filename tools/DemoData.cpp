// Writes the demo data folder: everything the game reads, made from readable sources here.
//
//   pelto_demo_data DIR
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "encoders/PngWriter.h"

namespace {

namespace fs = std::filesystem;

bool WriteText(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary);
  out << text;
  return static_cast<bool>(out);
}

// Settings: windowed, 32-bit colour, 3D and video memory on, double size; the rest 0
// (screen saver held off while playing, font sheet 0, screenshots on, sleeping pacing).
const char kSettings[] =
    "PECONFIG\n"
    "1 1 1 1 1 0 0 0 0 0 0 0 0\n";

// The badge stamped on screenshots: a dark plate with a light frame and stripes; black
// corners stay transparent.
Pixmap Badge() {
  Pixmap p;
  p.Resize(64, 32);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 64; ++x) {
      const bool corner = (x < 2 || x > 61) && (y < 2 || y > 29);
      const bool edge = x == 0 || y == 0 || x == 63 || y == 31;
      const bool stripe = (x + y) % 8 < 2 && y > 4 && y < 27 && x > 4 && x < 59;
      uint32_t c = 0x202840;
      if (edge) c = 0xC0C8E0;
      if (stripe) c = 0x6070A0;
      if (corner) c = 0;
      p.At(x, y) = 0xFF000000u | c;
    }
  return p;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: pelto_demo_data DIR\n");
    return 2;
  }
  const fs::path dir = argv[1];
  std::error_code ec;
  fs::create_directories(dir / "shot", ec);
  fs::create_directories(dir / "img", ec);
  bool ok = !ec;
  ok = WriteText(dir / "system" / "peconfig.inf", kSettings) && ok;
  ok = encoders::WritePngFile((dir / "img" / "copyright.png").string(), Badge()) && ok;
  if (!ok) {
    std::fprintf(stderr, "pelto_demo_data: cannot write into %s\n", dir.string().c_str());
    return 1;
  }
  return 0;
}
