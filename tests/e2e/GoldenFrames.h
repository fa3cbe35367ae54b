// What the golden-frame tests share: the switch that rewrites the goldens, the runner's names
// for saved frames, reading a PNG, and the first pixel where a frame and its golden differ.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "platform/ImageCodec.h"

// PELTO_REGENERATE_GOLDENS=1 writes the frames over the goldens instead of comparing them.
inline bool Regenerating() {
  const char* v = std::getenv("PELTO_REGENERATE_GOLDENS");
  return v != nullptr && std::strcmp(v, "1") == 0;
}

// The file the runner's --save writes for a presented frame.
inline std::string SaveName(int frame) {
  char name[32];
  std::snprintf(name, sizeof name, "frame-%05d.png", frame);
  return name;
}

inline bool ReadPng(const std::filesystem::path& path, Pixmap& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return kit::DecodePng(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), out);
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
