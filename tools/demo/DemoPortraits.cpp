/*
 * Draws the four bust-up portraits and the picture the wipe reveals, all from filled shapes. Each
 * figure function paints a blank 200 x 272 cell in back-to-front order and shares Body, Head and
 * Face for the parts every figure has. Portraits runs Outline on a copy of each cell and places it
 * twice on the sheet, plain above and mirrored below. CatchPicture paints sky bands, rays and an
 * emblem, then letters its title through Letter, which copies glyphs out of the font sheet it is
 * given.
 */
#include <cmath>
#include <numbers>
#include <vector>

#include "demo/DemoCanvas.h"
#include "demo/DemoFont.h"
#include "demo/DemoPictures.h"

namespace demo {

namespace {

// One portrait cell; Portraits lays four across and two down, so the sheet is 800 x 544.
constexpr int kCellW = 200;
constexpr int kCellH = 272;
constexpr uint32_t kLine = 0x181420;

// The colours Body, Head and Face vary per figure; a figure function may also use them for its own
// extras, as Sage's hat does with cloth and trim.
struct Look {
  uint32_t skin;
  uint32_t hair;
  uint32_t eyes;
  uint32_t cloth;
  uint32_t trim;
};

// The neck is drawn 15% darker than the skin, then the torso. A trim V with a smaller skin V
// inside it leaves a band of trim as the collar. Figures draw back hair before this call and the
// head after it, so the body covers the hair and the head covers the neck.
void Body(Pixmap& p, const Look& look) {
  FillRect(p, 88, 130, 30, 50, Mix(look.skin, 0x000000, 0.15));
  FillPolygon(p,
              {{70, 172}, {138, 172}, {168, 180}, {188, 198}, {196, 230}, {198, 272},
               {10, 272}, {12, 230}, {20, 198}, {40, 180}},
              look.cloth);
  FillPolygon(p, {{80, 174}, {126, 174}, {103, 206}}, look.trim);
  FillPolygon(p, {{88, 174}, {118, 174}, {103, 194}}, look.skin);
}

// The head sits a little right of the cell's middle and the face is turned left, so the
// right slot's figure looks toward the screen's centre and the mirrored left one too.
void Head(Pixmap& p, const Look& look) {
  FillEllipse(p, 104, 100, 40, 48, look.skin);
  FillEllipse(p, 142, 106, 7, 11, look.skin);  // the ear on the far side of the turn
}

void Face(Pixmap& p, const Look& look, bool leftEyePatch = false) {
  // The eyes sit at x 80 and 110. Each iris, pupil and highlight is a few pixels left of the eye's
  // centre, so the gaze follows the head's turn to the left.
  for (const double ex : {80.0, 110.0}) {
    if (leftEyePatch && ex < 100) continue;
    FillEllipse(p, ex, 106, 7, 9, 0xF8F8F8);
    FillEllipse(p, ex - 2, 107, 5, 7, look.eyes);
    FillEllipse(p, ex - 3, 108, 2, 3, kLine);
    FillEllipse(p, ex - 4, 104, 1.6, 1.6, 0xFFFFFF);
    DrawLine(p, ex - 9, 94, ex + 7, 92, 3, look.hair);
  }
  if (leftEyePatch) {
    DrawLine(p, 62, 84, 146, 112, 3, kLine);
    FillEllipse(p, 80, 106, 10, 9, kLine);
  }
  DrawLine(p, 90, 112, 86, 122, 2, Mix(look.skin, 0x000000, 0.3));
  DrawLine(p, 86, 122, 91, 123, 2, Mix(look.skin, 0x000000, 0.3));
  DrawLine(p, 86, 134, 100, 133, 2.4, 0xA04040);
}

// Lines where two flat colours meet and around the figure, so the shapes read at a glance.
void Outline(Pixmap& p) {
  // Tests read this untouched copy, so a pixel just turned to the line colour is not seen as a new
  // edge by its right or lower neighbour.
  const Pixmap src = p;
  const uint32_t black = Rgb(0);
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x) {
      const uint32_t c = src.At(x, y);
      bool edge = false;
      for (const auto& [dx, dy] : {std::pair{-1, 0}, {0, -1}, {1, 0}, {0, 1}}) {
        const int nx = x + dx, ny = y + dy;
        if (nx < 0 || ny < 0 || nx >= p.width || ny >= p.height) continue;
        const uint32_t n = src.At(nx, ny);
        // Inner lines on one side only, so they stay one pixel thin.
        if (c == black) edge = edge || n != black;
        else if (n != black && n != c && (dx < 0 || dy < 0)) edge = true;
      }
      if (edge) p.At(x, y) = Rgb(kLine);
    }
}

// The hair ellipse goes behind the body and the strap over the body but under the head. The spiky
// fringe covers the head's top, and the face comes last so the eyes and brows stay above the
// fringe.
Pixmap Hero() {
  const Look look{0xF4CCA4, 0x8A4A1C, 0x3060C0, 0x3454B4, 0xD83C30};
  Pixmap p = Blank(kCellW, kCellH);
  FillEllipse(p, 106, 88, 46, 46, look.hair);
  Body(p, look);
  FillPolygon(p, {{60, 186}, {74, 180}, {150, 250}, {136, 256}}, 0x8A5A2C);  // strap
  Head(p, look);
  FillPolygon(p,
              {{58, 104}, {56, 70}, {46, 40}, {74, 48}, {80, 20}, {100, 40}, {116, 12},
               {126, 40}, {150, 24}, {146, 56}, {164, 62}, {150, 84}, {152, 110},
               {138, 82}, {124, 72}, {116, 86}, {104, 70}, {94, 88}, {84, 72}, {74, 92},
               {66, 80}},
              look.hair);
  Face(p, look);
  return p;
}

// The long hair, as an ellipse and a polygon down to y 236, goes behind the body so it shows past
// the shoulders. The extra mouth line after Face runs from 80 to 98, over the default one.
Pixmap Girl() {
  const Look look{0xF8D8BC, 0xC43838, 0x208850, 0x38A060, 0xF0E8D0};
  Pixmap p = Blank(kCellW, kCellH);
  FillEllipse(p, 108, 96, 50, 54, look.hair);
  FillPolygon(p, {{60, 100}, {158, 100}, {176, 236}, {134, 228}, {80, 228}, {40, 236}},
              look.hair);
  Body(p, look);
  Head(p, look);
  FillPolygon(p,
              {{60, 110}, {62, 62}, {90, 44}, {130, 44}, {152, 66}, {152, 120}, {140, 80},
               {126, 70}, {112, 84}, {100, 70}, {86, 86}, {74, 74}, {68, 96}},
              look.hair);
  DrawLine(p, 64, 62, 148, 58, 6, 0xF0D040);  // hair band
  FillEllipse(p, 150, 56, 10, 8, 0xF0D040);
  Face(p, look);
  DrawLine(p, 80, 134, 98, 134, 2.4, 0xD05050);
  return p;
}

Pixmap Sage() {
  const Look look{0xE0B894, 0xE4E4EC, 0x5A4A8C, 0x6040A0, 0xD8C070};
  Pixmap p = Blank(kCellW, kCellH);
  FillEllipse(p, 112, 110, 44, 44, look.hair);
  Body(p, look);
  Head(p, look);
  FillPolygon(p, {{64, 118}, {146, 118}, {140, 150}, {112, 212}, {96, 216}, {70, 160}},
              look.hair);  // beard
  Face(p, look);
  DrawLine(p, 78, 126, 120, 124, 6, look.hair);  // moustache
  FillPolygon(p, {{40, 78}, {172, 78}, {160, 62}, {128, 54}, {118, 0}, {66, 56}, {50, 62}},
              look.cloth);  // hat
  FillRect(p, 56, 66, 104, 8, look.trim);
  return p;
}

// The ponytail is drawn before the body and reaches behind the head to x 190. Face gets the patch,
// so this figure shows one eye.
Pixmap Rogue() {
  const Look look{0xE8BC90, 0xF0D050, 0x308838, 0xE07020, 0x9098A8};
  Pixmap p = Blank(kCellW, kCellH);
  FillPolygon(p, {{130, 70}, {190, 100}, {178, 160}, {146, 104}}, look.hair);  // ponytail
  Body(p, look);
  FillPolygon(p, {{70, 176}, {136, 176}, {118, 272}, {88, 272}}, look.trim);  // shirt
  Head(p, look);
  FillPolygon(p,
              {{60, 96}, {62, 64}, {84, 50}, {124, 48}, {148, 66}, {148, 96}, {132, 76},
               {112, 82}, {98, 72}, {82, 88}, {72, 78}},
              look.hair);
  DrawLine(p, 62, 76, 150, 74, 7, 0x2C8C50);  // headband
  DrawLine(p, 148, 76, 170, 96, 4, 0x2C8C50);
  Face(p, look, true);
  return p;
}

// Copies the codes' glyphs from the font sheet, each pixel of ink grown to a scale x scale
// block, with the given colour and a shadow one pixel block down and right.
void Letter(Pixmap& p, const Pixmap& font, int x, int y, const std::vector<int>& codes,
            int scale, uint32_t rgb, uint32_t shadow) {
  // Pass 0 lays every glyph's shadow and pass 1 the glyphs over it, so no shadow covers a
  // neighbouring letter's ink.
  for (const int pass : {0, 1}) {
    int pen = x;
    for (const int code : codes) {
      // Codes up to 228 map to code - 48 and later ones to code - 47, so glyph 181 is never
      // reached: code 228 gives 180 and code 229 gives 182.
      const int glyph = code <= 228 ? code - 48 : code - 47;
      const int gx = glyph % kSheetColumns * kGlyphSide;
      const int gy = glyph / kSheetColumns * kGlyphSide;
      for (int cy = 0; cy < kGlyphSide; ++cy)
        for (int cx = 0; cx < kGlyphSide; ++cx)
          if ((font.At(gx + cx, gy + cy) & 0xFFFFFF) != 0) {
            // With scale 3 the shadow's offset is 3 / 2 = 1 pixel down and right.
            const int off = pass == 0 ? scale / 2 : 0;
            FillRect(p, pen + cx * scale + off, y + cy * scale + off, scale, scale,
                     pass == 0 ? shadow : rgb);
          }
      pen += kGlyphSide * scale;
    }
  }
}

}  // namespace

Pixmap Portraits() {
  Pixmap sheet = Blank(4 * kCellW, 2 * kCellH);
  const Pixmap faces[] = {Hero(), Girl(), Sage(), Rogue()};
  for (int i = 0; i < 4; ++i) {
    Pixmap face = faces[i];
    Outline(face);
    Blit(sheet, face, i * kCellW, 0);
    Blit(sheet, face, i * kCellW, kCellH, true);
  }
  return sheet;
}

Pixmap CatchPicture(const Pixmap& fontSheet) {
  constexpr uint32_t kBands[] = {0x101C4C, 0x1C2C6C, 0x38307C, 0x682E78,
                                 0xA03C64, 0xD0604C, 0xF09040, 0xF8C858};
  Pixmap p = Blank(320, 240);
  for (int y = 0; y < 240; ++y)
    for (int x = 0; x < 320; ++x) p.At(x, y) = Rgb(kBands[y / 30]);
  // Rays from the emblem, every other one lightened.
  for (int y = 0; y < 240; ++y)
    for (int x = 0; x < 320; ++x) {
      const double a = std::atan2(y + 0.5 - 120, x + 0.5 - 160);
      // Sectors of pi / 12 give 24 rays. Negative angles floor to negative numbers, and C++ %
      // keeps the sign: -12 % 2 is 0 and -1 % 2 is -1. The alternation therefore carries on across
      // zero and across the jump from 11 to -12 on the left.
      if (static_cast<int>(std::floor(a / (std::numbers::pi / 12))) % 2 == 0)
        p.At(x, y) = Mix(p.At(x, y) & 0xFFFFFF, 0xFFFFFF, 0.12);
    }
  // Three concentric discs, each smaller one over the last, leave a dark rim 4 wide, a gold ring
  // 10 wide and a blue field inside.
  FillEllipse(p, 160, 120, 78, 78, 0x302018);
  FillEllipse(p, 160, 120, 74, 74, 0xE8B840);
  FillEllipse(p, 160, 120, 64, 64, 0x1C2C6C);
  FillPolygon(p, {{118, 78}, {202, 78}, {200, 130}, {160, 176}, {120, 130}}, 0xF0F0F8);
  FillPolygon(p, {{124, 84}, {196, 84}, {194, 128}, {160, 168}, {126, 128}}, 0xC83838);
  FillPolygon(p, {{160, 84}, {196, 84}, {194, 128}, {160, 168}}, 0x2850B0);
  DrawLine(p, 160, 64, 160, 164, 8, 0xE8ECF8);  // blade
  DrawLine(p, 140, 98, 180, 98, 8, 0xE8B840);   // cross-guard
  FillEllipse(p, 160, 66, 7, 7, 0xE8B840);
  // "PELTO" in the font's own letters, large, on a dark strip across the bottom bands.
  for (int y = 198; y < 230; ++y)
    for (int x = 0; x < 320; ++x) p.At(x, y) = Mix(p.At(x, y) & 0xFFFFFF, 0x200C18, 0.6);
  const std::vector<int> title = {89, 78, 85, 93, 88};
  // Five glyphs 8 pixels wide at scale 3 make 120 pixels, so starting at 160 - 60 = 100 centres
  // them. Their 24 rows from y 202, plus the 1-pixel shadow, end inside the dark strip of rows 198
  // to 229.
  Letter(p, fontSheet, 160 - 5 * 8 * 3 / 2, 202, title, 3, 0xFFF4D0, 0x100408);
  return p;
}

}  // namespace demo
