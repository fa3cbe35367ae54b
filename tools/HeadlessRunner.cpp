// Runs the game loop without a window: for a data folder, an input script and a number of
// frames, it writes the chosen frames as PNG files and a short report of where the game ended.
//
//   pelto_headless DATA_DIR [--frames N] [--script FILE] [--save 0,5,12] [--out DIR]
//                  [--report FILE]
//
// The script has one line per frame (see ParseInputScript); it is padded with frames where
// nothing is pressed up to N frames, after which the window counts as closed.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "encoders/PngWriter.h"
#include "frame/FrameGlobals.h"
#include "frame/GameMain.h"
#include "platform/Kit.h"
#include "platform/backends/headless/HeadlessBackend.h"

namespace {

int Usage() {
  std::fprintf(stderr,
               "usage: pelto_headless DATA_DIR [--frames N] [--script FILE] [--save 0,5,12]"
               " [--out DIR] [--report FILE]\n");
  return 2;
}

bool ParseFrameList(const std::string& text, std::set<int>& frames) {
  std::stringstream in(text);
  std::string item;
  while (std::getline(in, item, ',')) {
    char* end = nullptr;
    long v = std::strtol(item.c_str(), &end, 10);
    if (item.empty() || *end != '\0' || v < 0 || v > 100000000) return false;
    frames.insert(static_cast<int>(v));
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage();
  std::string dataDir = argv[1], scriptPath, outDir = ".", reportPath;
  long frames = 600;
  std::set<int> save;
  for (int i = 2; i < argc; ++i) {
    std::string arg = argv[i];
    if (i + 1 >= argc) return Usage();
    std::string value = argv[++i];
    if (arg == "--frames") {
      char* end = nullptr;
      frames = std::strtol(value.c_str(), &end, 10);
      if (*end != '\0' || frames < 0 || frames > 10000000) return Usage();
    } else if (arg == "--script") {
      scriptPath = value;
    } else if (arg == "--save") {
      if (!ParseFrameList(value, save)) return Usage();
    } else if (arg == "--out") {
      outDir = value;
    } else if (arg == "--report") {
      reportPath = value;
    } else {
      return Usage();
    }
  }

  std::vector<kit::InputStep> steps;
  if (!scriptPath.empty()) {
    std::ifstream in(scriptPath);
    if (!in) {
      std::fprintf(stderr, "pelto_headless: cannot read %s\n", scriptPath.c_str());
      return 2;
    }
    std::stringstream text;
    text << in.rdbuf();
    std::string error;
    if (!kit::ParseInputScript(text.str(), steps, error)) {
      std::fprintf(stderr, "pelto_headless: %s: %s\n", scriptPath.c_str(), error.c_str());
      return 2;
    }
  }
  if (static_cast<long>(steps.size()) > frames) steps.resize(static_cast<size_t>(frames));
  while (static_cast<long>(steps.size()) < frames) steps.push_back(kit::InputStep{});

  static kit::HeadlessBackend backend;
  backend.SetScript(std::move(steps));
  backend.SetKeptFrames(1);
  bool saveFailed = false;
  backend.SetPresentHook([&](const kit::HeadlessFrame& frame) {
    if (!save.count(frame.index)) return;
    Pixmap pix;
    pix.width = frame.width;
    pix.height = frame.height;
    pix.pixels = frame.pixels;
    for (uint32_t& p : pix.pixels) p |= 0xFF000000u;
    char name[32];
    std::snprintf(name, sizeof(name), "/frame-%05d.png", frame.index);
    if (!encoders::WritePngFile(outDir + name, pix)) saveFailed = true;
  });
  kit::SetBackend(&backend);
  SetDataRoot(dataDir.c_str());
  ReloadConstructorFiles();

  const int result = GameMain();

  std::ostringstream report;
  report << "result " << result << "\n"
         << "scene " << SceneId << "\n"
         << "frames " << backend.StepsUsed() << "\n"
         << "presented " << backend.FrameCount() << "\n"
         << "quit " << static_cast<int>(QuitRequested) << "\n";
  if (reportPath.empty()) {
    std::fputs(report.str().c_str(), stdout);
  } else {
    std::ofstream(reportPath) << report.str();
  }
  if (result != 0) std::fprintf(stderr, "pelto_headless: %s\n", KitErrorText());
  if (saveFailed) std::fprintf(stderr, "pelto_headless: a frame could not be written\n");
  return result != 0 || saveFailed ? 1 : 0;
}
