// Game-data tests: a fresh data folder on the headless kit with the globals restored, tables
// stored by our own writers, and glyph-code helpers.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "../frame/GameFixture.h"
#include "encoders/TableWriter.h"
#include "frame/TextRenderer.h"
#include "gamedata/GameData.h"

// UTF-8 text whatever the execution character set: the table writers take UTF-8.
inline std::string U8(const char8_t* text) { return reinterpret_cast<const char*>(text); }

// The codes of a glyph-code field up to its end mark.
inline std::vector<GlyphCode> Codes(const GlyphCode* field, size_t size) {
  std::vector<GlyphCode> out;
  for (size_t i = 0; i < size && field[i] != 0; ++i) out.push_back(field[i]);
  return out;
}

// What the game's conversion makes of a CP932 text, uncut.
inline std::vector<GlyphCode> Glyphs(const char* cp932) {
  std::vector<GlyphCode> buffer(1024);
  const size_t n = TextRenderer::ConvertToGlyphCodes(cp932, buffer.data(), buffer.size());
  buffer.resize(n);
  return buffer;
}

class GameDataTest : public GameTest {
 protected:
  void WriteCoded(const std::string& relative, std::string_view utf8) const {
    const std::vector<uint8_t> bytes = encoders::EncodeCodedTable(utf8);
    WriteFile(relative, std::string(bytes.begin(), bytes.end()));
  }
  void WritePlain(const std::string& relative, std::string_view utf8) const {
    const std::vector<uint8_t> bytes = encoders::EncodePlainTable(utf8);
    WriteFile(relative, std::string(bytes.begin(), bytes.end()));
  }
  // A GameData as at program start, then loaded from the data folder.
  static std::unique_ptr<GameData> Load() {
    auto data = std::make_unique<GameData>();
    EXPECT_EQ(data->LoadDatabase(), 0);
    return data;
  }
};
