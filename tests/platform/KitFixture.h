// Runs a test against a started kit on the headless backend, with a fresh data folder, and
// puts every piece of kit state back afterwards.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../TempDataFolder.h"
#include "platform/ImageCodec.h"
#include "platform/Kit.h"
#include "platform/KitState.h"
#include "platform/backends/headless/HeadlessBackend.h"

class KitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetDataRoot(root_.c_str());
    kit::ResetKitForTests();
    kit::SetBackend(&backend_);
    SetLogEnabled(0);
    ASSERT_EQ(KitInit(), 0);
  }
  void TearDown() override {
    kit::ResetKitForTests();
    kit::SetBackend(nullptr);
    SetDataRoot(".");
  }

  std::string HostPath(const std::string& relative) const { return folder_.Host(relative); }
  void WriteFile(const std::string& relative, const std::vector<uint8_t>& bytes) const {
    folder_.Write(relative, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  }
  static uint32_t Pixel(int x, int y) {
    return kit::ScreenPixels()[static_cast<size_t>(y) * GetScreenWidth() + x] & 0x00FFFFFFu;
  }
  // Fills the screen with one colour, whatever the drawing state.
  static void Fill(uint32_t colour) {
    ClearDrawTarget();
    kit::DrawState saved = kit::State().draw;
    SetBlendMode(kBlendNone, 0);
    SetColorModulation(255, 255, 255);
    ResetClipRect();
    bool mask = kit::State().maskEnabled;
    EnableScreenMask(0);
    DrawRect(0, 0, GetScreenWidth(), GetScreenHeight(), colour, 1);
    kit::State().draw = saved;
    EnableScreenMask(mask);
  }

  // Loads the picture as a kit image through a BMP file of the data folder.
  int MakeImage(const Pixmap& pix) {
    std::string name = "img/made" + std::to_string(made_++) + ".bmp";
    WriteFile(name, kit::EncodeBmp24(pix.pixels.data(), pix.width, pix.height, pix.width));
    return LoadImageFile(name.c_str());
  }
  static Pixmap Solid(int w, int h, uint32_t colour) {
    Pixmap p;
    p.Resize(w, h);
    for (uint32_t& px : p.pixels) px = 0xFF000000u | colour;
    return p;
  }

  TempDataFolder folder_{"pelto-kit"};
  const std::string& root_ = folder_.Root();
  int made_ = 0;
  kit::HeadlessBackend backend_;
};
