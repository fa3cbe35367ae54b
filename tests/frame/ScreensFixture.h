// A started game (settings with the kit log off) whose drawing calls are recorded, with
// images of known sizes for the window, cursor, portrait, font and transition pieces.
#pragma once

#include <regex>

#include "GameFixture.h"
#include "platform/ImageCodec.h"

class ScreensTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    WriteSettings("1 1 0 0 0 0 0 1");
    WriteEmptyTables();
    WriteImage("system/letter.bmp", 208, 64, 0xFFFFFF);
    WriteImage("system/wakuwaku7.bmp", 16, 16, 0x808080);
    WriteImage("system/wakuyoko.bmp", 320, 8, 0x909090);
    WriteImage("system/wakutate.bmp", 8, 240, 0xA0A0A0);
    WriteImage("system/wna.bmp", 320, 240, 0x102040);
    WriteImage("system/wac.bmp", 320, 240, 0x204080);
    WriteImage("system/handicon.bmp", 16, 16, 0xFFFF00);
    WriteImage("img/bustupall.png", 800, 544, 0x336633);
    WriteImage("img/ci/catch.png", 320, 240, 0xCC8844);
    for (int m = 0; m < 10; ++m) WriteImage("img/ci/sc" + std::to_string(m) + ".png", 320, 240, 0);
  }

  // A one-colour picture; the game reads its format from the content, not the name.
  void WriteImage(const std::string& path, int w, int h, uint32_t colour) {
    std::vector<uint32_t> pixels(static_cast<size_t>(w) * h, 0xFF000000u | colour);
    std::vector<uint8_t> bmp = kit::EncodeBmp24(pixels.data(), w, h, w);
    WriteFile(path, std::string(bmp.begin(), bmp.end()));
  }

  void StartLogging() {
    kit::ClearDrawLog();
    kit::SetDrawLogEnabled(true);
  }
  // The recorded calls of one kind, without the drawing state.
  static std::vector<std::string> Calls(const std::string& op) {
    std::vector<std::string> out;
    for (const std::string& line : kit::DrawLog()) {
      if (line.rfind(op + " ", 0) != 0 && line != op + " | " && line.rfind(op + " |", 0) != 0) continue;
      out.push_back(line.substr(0, line.find(" |")));
    }
    return out;
  }
  // Every recorded call with its drawing state.
  static const std::deque<std::string>& All() { return kit::DrawLog(); }
};
