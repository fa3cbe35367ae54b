// What the golden-frame tests share: the switch that rewrites the goldens, the first pixel where
// a frame and its golden differ, and the loop that checks (or rewrites) a set of goldens.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <span>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "RunnerHarness.h"
#include "platform/ImageCodec.h"

// PELTO_REGENERATE_GOLDENS=1 writes the frames over the goldens instead of comparing them.
inline bool Regenerating() {
  const char* v = std::getenv("PELTO_REGENERATE_GOLDENS");
  return v != nullptr && std::strcmp(v, "1") == 0;
}

// Empty when the two pictures are the same, else where they first differ (saved frames are
// at double size; the screen pixel is named too).
inline std::string FirstDifference(const Pixmap& got, const Pixmap& want) {
  std::ostringstream out;
  if (got.width != want.width || got.height != want.height) {
    out << "size " << got.width << "x" << got.height << ", golden " << want.width << "x"
        << want.height;
    return out.str();
  }
  int differing = 0, firstX = -1, firstY = -1;
  for (int y = 0; y < got.height; ++y)
    for (int x = 0; x < got.width; ++x)
      if (got.At(x, y) != want.At(x, y) && differing++ == 0) {
        firstX = x;
        firstY = y;
      }
  if (differing == 0) return {};
  char colours[64];
  std::snprintf(colours, sizeof colours, "0x%08X, golden 0x%08X", got.At(firstX, firstY),
                want.At(firstX, firstY));
  out << "first differing pixel (" << firstX << ", " << firstY << ") [screen (" << firstX / 2
      << ", " << firstY / 2 << ")]: " << colours << "; " << differing << " pixels differ";
  return out.str();
}

// A golden frame: the presented frame it is (as the runner's --save numbers them), its file
// under the set's folder and what it shows.
struct GoldenFrame {
  int frame;
  const char* file;
  const char* shows;
};

// The --save list that saves every golden frame.
inline std::string SaveList(std::span<const GoldenFrame> goldens) {
  std::vector<int> frames;
  for (const GoldenFrame& g : goldens) frames.push_back(g.frame);
  return FrameList(frames);
}

// A set of goldens lies under golden/SET/ beside the routes; scripts/regenerate-goldens.sh SET
// writes it anew.
inline std::filesystem::path GoldenDir(const std::string& set) {
  return std::filesystem::path(PELTO_DEMO_ROUTE).parent_path() / "golden" / set;
}

// Compares each frame the runner saved into `out` with its golden of `set`, pixel for pixel.
// A frame that differs is written beside its golden as NAME.actual.png, to be looked at, and
// one that matches clears that file. With regeneration on, the frames are written over the
// goldens instead. `context` leads each frame's trace where one test checks several routes.
inline void CheckGoldens(const std::filesystem::path& out, const std::string& set,
                         std::span<const GoldenFrame> goldens, const std::string& context = "") {
  namespace fs = std::filesystem;
  const fs::path goldenDir = GoldenDir(set);
  const bool regenerate = Regenerating();
  if (regenerate) fs::create_directories(goldenDir);
  for (const GoldenFrame& g : goldens) {
    SCOPED_TRACE((context.empty() ? "" : context + ", ") + g.file + ", frame " +
                 std::to_string(g.frame) + ": " + g.shows);
    const fs::path saved = out / SaveName(g.frame);
    Pixmap got;
    ASSERT_TRUE(ReadPng(saved, got)) << "the runner saved no readable " << saved;
    const fs::path golden = goldenDir / g.file;
    const fs::path actual = fs::path(golden).replace_extension(".actual.png");
    if (regenerate) {
      fs::copy_file(saved, golden, fs::copy_options::overwrite_existing);
      continue;
    }
    Pixmap want;
    ASSERT_TRUE(ReadPng(golden, want)) << "no readable golden " << golden
                                       << "; scripts/regenerate-goldens.sh " << set << " makes it";
    const std::string difference = FirstDifference(got, want);
    EXPECT_EQ(difference, "") << "against " << golden << "; the frame is in " << actual;
    std::error_code ec;
    if (difference.empty())
      fs::remove(actual, ec);
    else
      fs::copy_file(saved, actual, fs::copy_options::overwrite_existing, ec);
  }
}
