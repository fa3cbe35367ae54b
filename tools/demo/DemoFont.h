// The font sheet: 208 glyphs of 8 x 8 in 26 columns and 8 rows, light on black (black is
// transparent when the game draws text). Glyph code c names glyph c - 48 for c up to 228
// and c - 47 from 229 on; glyph 181 stays blank.
#pragma once

#include <filesystem>
#include <string>

#include "platform/Pixmap.h"

namespace demo {

inline constexpr int kGlyphSide = 8;
inline constexpr int kSheetColumns = 26;
inline constexpr int kSheetRows = 8;

// Debian's fonts-misaki: an 8-pixel bitmap font with the kana and kanji the game needs.
inline constexpr const char kDefaultFontFile[] =
    "/usr/share/fonts/truetype/misaki/misaki_gothic.ttf";

// Renders every glyph with FreeType from the given font file. False, with a message naming
// the file or the character, when the font cannot be opened or lacks a character: a sheet
// with holes would show as missing text only much later, in the game.
bool RenderFontSheet(const std::filesystem::path& fontFile, Pixmap& sheet, std::string& error);

}  // namespace demo
