// Writes the demo data folder: everything the game reads, made from readable sources here.
//
//   pelto_demo_data DIR
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "demo/DemoArena.h"
#include "demo/DemoBattle.h"
#include "demo/DemoCave.h"
#include "demo/DemoDriving.h"
#include "demo/DemoEffects.h"
#include "demo/DemoField.h"
#include "demo/DemoImages.h"
#include "demo/DemoRuins.h"
#include "demo/DemoSaves.h"
#include "demo/DemoSounds.h"
#include "demo/DemoTables.h"
#include "demo/DemoTitle.h"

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
  if (!ok) {
    std::fprintf(stderr, "pelto_demo_data: cannot write into %s\n", dir.string().c_str());
    return 1;
  }
  std::string error;
  if (!demo::WriteDemoImages(dir, error) || !demo::WriteDemoSounds(dir, error) ||
      !demo::WriteDemoTables(dir, error) || !demo::WriteDemoField(dir, error) ||
      !demo::WriteDemoCave(dir, error) ||
      !demo::WriteDemoSaves(dir, error) || !demo::WriteDemoTitle(dir, error) ||
      !demo::WriteDemoBattle(dir, error) || !demo::WriteDemoEffects(dir, error) ||
      !demo::WriteDemoDriving(dir, error) || !demo::WriteDemoRuins(dir, error) ||
      !demo::WriteDemoArena(dir, error)) {
    std::fprintf(stderr, "pelto_demo_data: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
