/*
 * Draws the demo's battle pictures in code and writes them under the data directory. Each enemy
 * figure comes from a drawing function in the list that Figures() builds once, on first use.
 * DemoEnemySheets reads each figure's size, DemoEnemySheetPicture lays a base cell, the pose and
 * its palette swap side by side, and DemoEnemyDefinitionText turns the sheets into the enemy image
 * list. WriteDemoBattle writes every sheet, then the list, the letters, the status panels, the
 * star and the HP gauges, and stops at the first write that fails.
 */
#include "demo/DemoBattle.h"

#include <algorithm>

#include "demo/DemoCanvas.h"
#include "demo/DemoPictures.h"
#include "encoders/DefinitionListWriter.h"
#include "encoders/PngWriter.h"

namespace demo {

namespace {

namespace fs = std::filesystem;

// The outline colour that Outline paints and that PaletteSwap leaves alone, so outlines stay dark
// in both poses.
constexpr uint32_t kLine = 0x181420;

// Drops the top byte so that comparisons look at colour alone; a result of 0 is what every routine
// here treats as an empty pixel.
uint32_t Rgb24(uint32_t argb) { return argb & 0xFFFFFFu; }

}  // namespace

// Marks edges in the line colour in two ways. An empty pixel becomes line when any of its four
// neighbours is filled, which rings the figure from outside. A filled pixel becomes line where its
// left or upper neighbour has another non-empty colour, so each seam between two colours is drawn
// once. For example, a fur pixel with dark to its left turns to line, but a dark pixel with fur to
// its right does not, because dx is positive.
void Outline(Pixmap& p) {
  // Tests read this copy, so edges marked earlier in the pass never count as neighbours for later
  // pixels.
  const Pixmap src = p;
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x) {
      const uint32_t c = Rgb24(src.At(x, y));
      bool edge = false;
      for (const auto& [dx, dy] : {std::pair{-1, 0}, {0, -1}, {1, 0}, {0, 1}}) {
        const int nx = x + dx, ny = y + dy;
        // Neighbours past the border are skipped, so a figure that touches the edge of its pixmap
        // gets no line along that edge.
        if (nx < 0 || ny < 0 || nx >= p.width || ny >= p.height) continue;
        const uint32_t n = Rgb24(src.At(nx, ny));
        if (c == 0) edge = edge || n != 0;
        else if (n != 0 && n != c && (dx < 0 || dy < 0)) edge = true;
      }
      if (edge) p.At(x, y) = Rgb(kLine);
    }
}

namespace {

// The second pose: the same figure in other colours (red, green, blue turned round), the
// palette swap a stronger kind of the same enemy would name as its variant.
Pixmap PaletteSwap(const Pixmap& pose) {
  // Rotates the channels so that red moves to green, green to blue and blue to red: fur 0xA06830
  // becomes 0x30A068.
  Pixmap p = pose;
  for (uint32_t& px : p.pixels) {
    const uint32_t c = Rgb24(px);
    // Empty pixels and outline pixels keep their value, so the background stays empty and the
    // outline stays dark.
    if (c == 0 || c == kLine) continue;
    const uint32_t r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF, b = c & 0xFF;
    px = Rgb((b << 16) | (r << 8) | g);
  }
  return p;
}

// The base cell: the first pose's outline in white and a half-tone of its inside.
Pixmap BaseCell(const Pixmap& pose) {
  Pixmap p = Blank(pose.width, pose.height);
  // Anything outside the pixmap counts as outside the figure, so figure pixels on the border are
  // always rim.
  const auto inside = [&](int x, int y) {
    return x >= 0 && y >= 0 && x < pose.width && y < pose.height && Rgb24(pose.At(x, y)) != 0;
  };
  for (int y = 0; y < pose.height; ++y)
    for (int x = 0; x < pose.width; ++x) {
      if (!inside(x, y)) continue;
      const bool rim =
          !inside(x - 1, y) || !inside(x + 1, y) || !inside(x, y - 1) || !inside(x, y + 1);
      // Rim pixels turn white, and the inside gets a checkerboard of grey on even x + y. Every
      // other pixel stays blank.
      if (rim) p.At(x, y) = Rgb(0xFFFFFF);
      else if ((x + y) % 2 == 0) p.At(x, y) = Rgb(0x909090);
    }
  return p;
}

// Shapes are painted in order, each over the last: the far legs before the body and the near legs
// after it. Outline runs last so that it sees the final colours.
Pixmap Dog() {
  constexpr uint32_t fur = 0xA06830, dark = 0x784818, light = 0xE0C090;
  Pixmap p = Blank(64, 48);
  DrawLine(p, 52, 24, 61, 11, 3.5, fur);  // tail, up
  FillRect(p, 30, 32, 4, 12, dark);        // far legs
  FillRect(p, 44, 32, 4, 12, dark);
  FillEllipse(p, 36, 26, 18, 10, fur);
  FillEllipse(p, 36, 31, 13, 4, light);
  FillRect(p, 22, 31, 5, 13, fur);  // near legs
  FillRect(p, 48, 31, 5, 13, fur);
  FillRect(p, 20, 43, 8, 3, light);
  FillRect(p, 46, 43, 8, 3, light);
  FillEllipse(p, 18, 18, 10, 9, fur);
  FillPolygon(p, {{17, 11}, {25, 1}, {27, 15}}, dark);  // ear
  FillEllipse(p, 9, 22, 8, 5, light);                    // snout
  FillEllipse(p, 3, 20, 2.5, 2.5, 0x382828);             // nose
  DrawLine(p, 3, 25, 12, 26, 1.2, 0x702020);             // the growl
  FillPolygon(p, {{6, 25}, {8, 25}, {7, 28}}, 0xF8F8F0);  // a fang
  FillEllipse(p, 14, 15, 2.5, 2.5, 0xF0E060);
  FillEllipse(p, 13.5, 15.5, 1, 1.4, 0x382828);
  DrawLine(p, 10, 11, 18, 13, 1.5, dark);  // the frown
  Outline(p);
  return p;
}

// The wing is drawn after the body so that it overlaps it; eye and pupil come last.
Pixmap Crow() {
  constexpr uint32_t body = 0x34344E, wing = 0x484870, beak = 0xD0B860;
  Pixmap p = Blank(48, 48);
  FillPolygon(p, {{34, 30}, {47, 39}, {44, 44}, {32, 37}}, body);  // tail
  DrawLine(p, 23, 37, 21, 46, 1.5, beak);                           // legs
  DrawLine(p, 29, 37, 30, 46, 1.5, beak);
  FillEllipse(p, 26, 28, 13, 10, body);
  FillPolygon(p, {{20, 24}, {40, 3}, {46, 8}, {42, 18}, {36, 28}}, wing);  // raised wing
  DrawLine(p, 26, 22, 41, 7, 1, 0x606090);                                 // feathers
  DrawLine(p, 30, 25, 43, 13, 1, 0x606090);
  FillEllipse(p, 14, 18, 8, 8, body);
  FillPolygon(p, {{8, 15}, {0, 20}, {8, 23}}, beak);
  FillEllipse(p, 12, 16, 2.2, 2.2, 0xE83030);
  FillEllipse(p, 11.5, 16, 0.8, 1.2, 0x100808);
  Outline(p);
  return p;
}

// Legs and arms are drawn before the coat, so the coat covers their upper ends.
Pixmap Yankee() {
  constexpr uint32_t coat = 0x283C78, trousers = 0x1E2C5C, skin = 0xF0C8A0,
                     hair = 0x302838, shades = 0x202030;
  Pixmap p = Blank(56, 88);
  FillRect(p, 18, 60, 8, 23, trousers);
  FillRect(p, 30, 60, 8, 23, trousers);
  FillRect(p, 15, 82, 12, 5, 0x6A3820);
  FillRect(p, 29, 82, 12, 5, 0x6A3820);
  DrawLine(p, 13, 34, 8, 60, 6, coat);  // arms
  DrawLine(p, 43, 34, 48, 60, 6, coat);
  FillEllipse(p, 8, 62, 3.5, 3.5, skin);
  FillEllipse(p, 48, 62, 3.5, 3.5, skin);
  FillPolygon(p, {{14, 29}, {42, 29}, {48, 74}, {8, 74}}, coat);  // the long coat
  FillPolygon(p, {{24, 29}, {32, 29}, {30, 58}, {26, 58}}, 0xE8E8E0);  // shirt, open front
  for (int y : {40, 50, 60}) FillEllipse(p, 17, y, 1.4, 1.4, 0xE0C040);
  FillRect(p, 25, 23, 6, 7, skin);
  FillEllipse(p, 28, 17, 9, 10, skin);
  FillEllipse(p, 34, 6, 13, 6, hair);  // the pompadour
  FillPolygon(p, {{18, 15}, {19, 5}, {28, 2}, {27, 10}, {22, 12}}, hair);
  FillRect(p, 19, 15, 8, 4, shades);
  FillRect(p, 29, 15, 8, 4, shades);
  DrawLine(p, 26, 16, 30, 16, 1, shades);
  DrawLine(p, 24, 24, 32, 22, 1.2, 0x903030);  // sneer
  Outline(p);
  return p;
}

// The arms go down before the torso rectangle, which then covers their inner edges.
Pixmap Robot() {
  constexpr uint32_t metal = 0x98A0B0, dark = 0x606878, panel = 0x404858;
  Pixmap p = Blank(48, 64);
  DrawLine(p, 24, 3, 24, 10, 1.5, dark);
  FillEllipse(p, 24, 3, 2.5, 2.5, 0xF04040);
  FillRect(p, 12, 10, 24, 16, metal);
  FillRect(p, 15, 14, 18, 6, 0x40E0F0);  // visor
  FillRect(p, 17, 15, 5, 2, 0xE0FFFF);
  FillRect(p, 20, 26, 8, 3, dark);
  FillRect(p, 2, 30, 6, 16, dark);  // arms and claws
  FillRect(p, 40, 30, 6, 16, dark);
  FillPolygon(p, {{1, 46}, {9, 46}, {8, 52}, {5, 49}, {2, 52}}, metal);
  FillPolygon(p, {{39, 46}, {47, 46}, {46, 52}, {43, 49}, {40, 52}}, metal);
  FillRect(p, 8, 29, 32, 22, metal);
  FillRect(p, 14, 33, 20, 10, panel);
  FillRect(p, 16, 35, 3, 3, 0xF04040);
  FillRect(p, 22, 35, 3, 3, 0x40F040);
  FillRect(p, 28, 35, 3, 3, 0xF0E040);
  for (int x = 15; x < 34; x += 4) FillRect(p, x, 45, 2, 4, dark);  // vents
  FillRect(p, 6, 52, 36, 11, 0x505058);                             // treads
  for (double x : {12.0, 20.0, 28.0, 36.0}) FillEllipse(p, x, 57.5, 3.5, 3.5, 0x8C8C98);
  Outline(p);
  return p;
}

// The spear goes first, so the body and shield are drawn in front of its shaft.
Pixmap Guard() {
  constexpr uint32_t armour = 0x8890A8, skin = 0xE8C098, helm = 0xA0A8C0;
  Pixmap p = Blank(56, 88);
  DrawLine(p, 48, 6, 48, 86, 2, 0x8A6030);  // the spear
  FillPolygon(p, {{48, 0}, {51, 8}, {48, 13}, {45, 8}}, 0xD8E0E8);
  FillRect(p, 18, 62, 8, 20, 0x404858);
  FillRect(p, 30, 62, 8, 20, 0x404858);
  FillRect(p, 15, 80, 12, 6, 0x583020);
  FillRect(p, 29, 80, 12, 6, 0x583020);
  DrawLine(p, 42, 33, 47, 46, 6, armour);
  FillEllipse(p, 48, 48, 3.5, 3.5, skin);
  FillPolygon(p, {{14, 28}, {42, 28}, {44, 64}, {12, 64}}, armour);
  FillRect(p, 22, 31, 12, 31, 0xB03030);  // tabard
  FillEllipse(p, 28, 42, 4, 4, 0xE0C040);
  DrawLine(p, 13, 32, 9, 52, 6, armour);
  FillEllipse(p, 9, 52, 8, 11, 0x3050A0);  // the shield
  FillEllipse(p, 9, 52, 3, 4, 0xE0C040);
  FillRect(p, 25, 23, 6, 6, skin);
  FillEllipse(p, 28, 18, 8, 9, skin);
  FillEllipse(p, 28, 10, 10, 6, helm);
  FillRect(p, 17, 12, 22, 3, helm);
  DrawLine(p, 28, 4, 37, 1, 3, 0xC03030);  // plume
  FillRect(p, 24, 18, 2, 2, 0x302828);
  FillRect(p, 30, 18, 2, 2, 0x302828);
  DrawLine(p, 24, 23, 32, 23, 2, 0x5A3420);  // moustache
  Outline(p);
  return p;
}

// Built once in a function-local static on first call: image ids 1 to 5 are the street enemies,
// then the arena's figures follow. DemoEnemySheetPicture takes the first figure with a matching
// id, so ids must be unique.
const std::vector<DemoFigure>& Figures() {
  static const std::vector<DemoFigure> kFigures = [] {
    std::vector<DemoFigure> figures = {
        {1, "ene\\dog.png", "のらいぬ", Dog},
        {2, "ene\\crow.png", "カラス", Crow},
        {3, "ene\\yankee.png", "ヤンキー", Yankee},
        {4, "ene\\robot.png", "ガードロボ", Robot},
        {5, "ene\\guard.png", "もんばん", Guard},
    };
    for (const DemoFigure& f : ArenaFigures()) figures.push_back(f);
    return figures;
  }();
  return kFigures;
}

// The two poses of every image: as drawn, and its palette swap.
constexpr int kPoses = 2;

// --- The fixed pictures ---

// 5 x 7 letters, drawn one pixel bolder to the right.
const std::vector<std::string>& LetterArt(char c) {
  // A linear search over a small table. A character that is not in it gets the empty static
  // vector, so DrawLetter paints nothing for it.
  static const std::vector<std::pair<char, std::vector<std::string>>> kArt = {
      {'0', {".###.", "#...#", "#..##", "#.#.#", "##..#", "#...#", ".###."}},
      {'1', {"..#..", ".##..", "..#..", "..#..", "..#..", "..#..", ".###."}},
      {'2', {".###.", "#...#", "....#", "...#.", "..#..", ".#...", "#####"}},
      {'3', {"#####", "...#.", "..#..", "...#.", "....#", "#...#", ".###."}},
      {'4', {"...#.", "..##.", ".#.#.", "#..#.", "#####", "...#.", "...#."}},
      {'5', {"#####", "#....", "####.", "....#", "....#", "#...#", ".###."}},
      {'6', {"..##.", ".#...", "#....", "####.", "#...#", "#...#", ".###."}},
      {'7', {"#####", "....#", "...#.", "..#..", ".#...", ".#...", ".#..."}},
      {'8', {".###.", "#...#", "#...#", ".###.", "#...#", "#...#", ".###."}},
      {'9', {".###.", "#...#", "#...#", ".####", "....#", "...#.", ".##.."}},
      {'M', {"#...#", "##.##", "#.#.#", "#.#.#", "#...#", "#...#", "#...#"}},
      {'I', {".###.", "..#..", "..#..", "..#..", "..#..", "..#..", ".###."}},
      {'S', {".####", "#....", "#....", ".###.", "....#", "....#", "####."}},
      {'K', {"#...#", "#..#.", "#.#..", "##...", "#.#..", "#..#.", "#...#"}},
      {'L', {"#....", "#....", "#....", "#....", "#....", "#....", "#####"}},
  };
  for (const auto& [ch, art] : kArt)
    if (ch == c) return art;
  static const std::vector<std::string> kNone;
  return kNone;
}

// Letter c with its top-left ink at (x, y): a vertical gradient from top to bottom, then a
// dark rim around the ink, kept inside the cell at (cellX, cellY).
void DrawLetter(Pixmap& p, int cellX, int cellY, int x, int y, char c, uint32_t top,
                uint32_t bottom, uint32_t rim) {
  // Each '#' is painted at columns k and k+1, so a glyph is 6 pixels wide and 7 high inside a 16 x
  // 16 cell. With x = 1 and y = 4, the ink fills columns 1 to 6 and rows 4 to 10, and the rim
  // reaches columns 0 to 7 and rows 3 to 11.
  Pixmap cell = Blank(16, 16);
  const std::vector<std::string>& art = LetterArt(c);
  for (size_t r = 0; r < art.size(); ++r)
    for (size_t k = 0; k < art[r].size(); ++k)
      if (art[r][k] == '#') {
        // r / 6 runs from 0 on the top row to 1 on the seventh, so the top row gets the top colour
        // and the last row gets the bottom colour.
        const uint32_t colour = Mix(top, bottom, static_cast<double>(r) / 6.0);
        for (int b = 0; b < 2; ++b)
          cell.At(x + static_cast<int>(k) + b, y + static_cast<int>(r)) = colour;
      }
  // The rim pass reads this copy, so new rim pixels never count as ink and the rim stays one pixel
  // wide, touching the ink on all eight sides.
  const Pixmap ink = cell;
  for (int yy = 0; yy < 16; ++yy)
    for (int xx = 0; xx < 16; ++xx) {
      if (Rgb24(ink.At(xx, yy)) != 0) continue;
      bool near = false;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
          const int nx = xx + dx, ny = yy + dy;
          if (nx >= 0 && ny >= 0 && nx < 16 && ny < 16 && Rgb24(ink.At(nx, ny)) != 0)
            near = true;
        }
      if (near) cell.At(xx, yy) = Rgb(rim);
    }
  // Only the cell's non-empty pixels are copied, so what lies beneath in p shows through around
  // the letter.
  for (int yy = 0; yy < 16; ++yy)
    for (int xx = 0; xx < 16; ++xx)
      if (Rgb24(cell.At(xx, yy)) != 0) p.At(cellX + xx, cellY + yy) = cell.At(xx, yy);
}

// The party's bust-up portrait of character c, cut to head and shoulders and shrunk to
// 48 x 64 (each pixel the mean of a 3 x 3 block); 0 where the portrait is mostly empty.
Pixmap PanelFace(const Pixmap& portraits, int c) {
  // Portraits sit 200 pixels apart across the sheet. The crop starts at (32, 18) in character c's
  // strip and covers 144 x 192 source pixels, three for each face pixel.
  constexpr int kLeft = 32, kTop = 18, kScale = 3;
  Pixmap face = Blank(48, 64);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 48; ++x) {
      int n = 0;
      uint32_t r = 0, g = 0, b = 0;
      for (int dy = 0; dy < kScale; ++dy)
        for (int dx = 0; dx < kScale; ++dx) {
          const uint32_t px =
              Rgb24(portraits.At(c * 200 + kLeft + kScale * x + dx, kTop + kScale * y + dy));
          if (px == 0) continue;
          ++n;
          r += (px >> 16) & 0xFF;
          g += (px >> 8) & 0xFF;
          b += px & 0xFF;
        }
      // The pixel is kept only when at least 5 of the 9 source pixels are non-empty. Its value is
      // the mean over those pixels alone, so empty ones do not darken the edge.
      if (n * 2 > kScale * kScale)
        face.At(x, y) = Rgb(((r / n) << 16) | ((g / n) << 8) | (b / n));
    }
  return face;
}

// The order matches the rows of kBackground and kFrame and the sheet row that BattlePanels gives
// each pose.
enum PanelPose { kNormal, kActing, kHurt, kDown, kWeak };

// One panel: a background by pose, the face changed by pose, and a light frame.
Pixmap Panel(const Pixmap& face, PanelPose pose) {
  static constexpr uint32_t kBackground[5][2] = {
      {0x3A4C98, 0x141C48}, {0xE0A840, 0x6A4010}, {0xB03434, 0x401010},
      {0x404048, 0x18181C}, {0x5A3680, 0x1C1030}};
  static constexpr uint32_t kFrame[5] = {0xC8D0F0, 0xFFF4C0, 0xF0A0A0, 0x808088, 0xC0A8E0};
  Pixmap p = Blank(48, 64);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 48; ++x)
      p.At(x, y) = Mix(kBackground[pose][0], kBackground[pose][1], y / 63.0);
  // For kDown the face moves 10 pixels lower. The loop stops at y + drop < 64, so the face's
  // bottom 10 rows are cut off.
  const int drop = pose == kDown ? 10 : 0;  // slumped
  for (int y = 0; y + drop < 64; ++y)
    for (int x = 0; x < 48; ++x) {
      uint32_t c = Rgb24(face.At(x, y));
      if (c == 0) continue;
      const uint32_t r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF, b = c & 0xFF;
      switch (pose) {
        case kActing: c = Rgb24(Mix(c, 0xFFFFFF, 0.15)); break;
        case kHurt: c = Rgb24(Mix(c, 0xFF2020, 0.35)); break;
        case kDown: {
          // Greys with weights 3:6:1 over 20, which is about half brightness: white gives (765 +
          // 1530 + 255) / 20 = 127.
          const uint32_t grey = (r * 3 + g * 6 + b) / 20;
          c = (grey << 16) | (grey << 8) | grey;
          break;
        }
        case kWeak: c = Rgb24(Mix(c, 0x6040C0, 0.3)); break;
        default: break;
      }
      // A face pixel that the pose turned to 0 is written as 0x010101 instead, so it does not read
      // as empty.
      p.At(x, y + drop) = Rgb(c == 0 ? 0x010101 : c);
    }
  // The one-pixel frame is painted last, over the gradient and the face, in the pose's colour.
  for (int x = 0; x < 48; ++x) p.At(x, 0) = p.At(x, 63) = Rgb(kFrame[pose]);
  for (int y = 0; y < 64; ++y) p.At(0, y) = p.At(47, y) = Rgb(kFrame[pose]);
  return p;
}

bool WritePng(const fs::path& path, const Pixmap& p, std::string& error) {
  return WriteBytes(path, encoders::EncodePng(p), error);
}

}  // namespace

std::vector<DemoEnemySheet> DemoEnemySheets() {
  std::vector<DemoEnemySheet> sheets;
  for (const DemoFigure& f : Figures()) {
    // Each figure is drawn here only to learn its cell size; kPoses counts the drawn pose and its
    // swap, not the base cell.
    const Pixmap pose = f.draw();
    sheets.push_back({f.image, pose.width, pose.height, kPoses, f.path, f.name});
  }
  return sheets;
}

Pixmap DemoEnemySheetPicture(int32_t image) {
  for (const DemoFigure& f : Figures()) {
    if (f.image != image) continue;
    const Pixmap pose = f.draw();
    // Three cells wide: base cell, pose, palette swap. The 64 x 48 dog gives a 192 x 48 sheet.
    Pixmap sheet = Blank(pose.width * (kPoses + 1), pose.height);
    Blit(sheet, BaseCell(pose), 0, 0);
    Blit(sheet, pose, pose.width, 0);
    Blit(sheet, PaletteSwap(pose), 2 * pose.width, 0);
    return sheet;
  }
  // An image id with no figure gives an empty Pixmap.
  return Pixmap();
}

std::string DemoEnemyDefinitionText() {
  std::vector<encoders::EnemyImageRow> rows;
  for (const DemoEnemySheet& s : DemoEnemySheets())
    rows.push_back({s.image, s.cellWidth, s.cellHeight, s.poses, s.path, s.word});
  std::string text;
  // Passes the sheets and a header line. When the list cannot be made, the result is an empty
  // string, and WriteDemoBattle treats that as failure.
  if (!encoders::EnemyImageListText(
          rows, "てきの がぞう: ばんごう はば たかさ ポーズのかず ファイル なまえ", text))
    return {};
  return text;
}

Pixmap BattleLetters() {
  Pixmap p = Blank(160, 64);
  // Maps cell k to the pixel corner of a 16 x 16 grid, ten cells per row: cell 23 starts at (48,
  // 32).
  const auto cell = [](int k) { return std::pair{k % 10 * 16, k / 10 * 16}; };
  for (int d = 0; d < 10; ++d) {
    const char c = static_cast<char>('0' + d);
    // Damage light on dark red, healing green: the two sets must never be mistaken.
    const auto [dx, dy] = cell(d);
    // Damage digits fill cells 0 to 9 and healing digits fill cells 10 to 19, each with its ink at
    // (1, 4) in the cell.
    DrawLetter(p, dx, dy, 1, 4, c, 0xFFFFF0, 0xF8C860, 0x401008);
    const auto [hx, hy] = cell(10 + d);
    DrawLetter(p, hx, hy, 1, 4, c, 0xD0FFD0, 0x40D860, 0x082810);
  }
  // The words are four letters over two cells, drawn 16 pixels apart.
  const struct {
    int cell;
    const char* letters;
    uint32_t top, bottom, rim;
  } kWords[] = {{20, "MI", 0xE0E8FF, 0x8098D0, 0x101830},
                {21, "SS", 0xE0E8FF, 0x8098D0, 0x101830},
                {22, "KI", 0xFFE080, 0xF04020, 0x300808},
                {23, "LL", 0xFFE080, 0xF04020, 0x300808}};
  // Each word takes two cells of two letters each. The second letter sits at x = 9, so its ink
  // spans columns 9 to 14 and the two glyphs do not touch.
  for (const auto& w : kWords) {
    const auto [x, y] = cell(w.cell);
    DrawLetter(p, x, y, 1, 4, w.letters[0], w.top, w.bottom, w.rim);
    DrawLetter(p, x, y, 9, 4, w.letters[1], w.top, w.bottom, w.rim);
  }
  return p;
}

Pixmap BattlePanels() {
  const Pixmap portraits = Portraits();
  // Five columns by five rows of 48 x 64 cells, numbered row * 5 + column. Characters 0 to 3 take
  // columns 0 to 3 and their five poses take the rows. Column 4 holds only cells 19 and 24; cells
  // 4, 9 and 14 stay blank.
  Pixmap sheet = Blank(240, 320);
  for (int c = 0; c < 4; ++c) {
    const Pixmap face = PanelFace(portraits, c);
    for (int r = 0; r < 5; ++r)
      Blit(sheet, Panel(face, static_cast<PanelPose>(r)), 48 * c, 64 * r);
  }
  // Cell 19, the status overlay: drawn over every panel in white or in a status colour, so
  // it is only a frame with corner marks and leaves the face alone.
  const int ox = 48 * 4, oy = 64 * 3;
  // Cell 19 is row 3 of column 4; only its edge and four corner squares are painted, and the rest
  // of the cell stays empty.
  for (int x = 0; x < 48; ++x) sheet.At(ox + x, oy) = sheet.At(ox + x, oy + 63) = Rgb(0xF0F0F0);
  for (int y = 0; y < 64; ++y) sheet.At(ox, oy + y) = sheet.At(ox + 47, oy + y) = Rgb(0xF0F0F0);
  for (const auto& [cx, cy] : {std::pair{1, 1}, {41, 1}, {1, 57}, {41, 57}})
    FillRect(sheet, ox + cx, oy + cy, 6, 6, 0xF0F0F0);
  // Cell 24, the empty panel.
  const int ex = 48 * 4, ey = 64 * 4;
  // Cell 24 is row 4 of column 4: a dark fill with a dim one-pixel frame.
  FillRect(sheet, ex, ey, 48, 64, 0x14141C);
  for (int x = 0; x < 48; ++x) sheet.At(ex + x, ey) = sheet.At(ex + x, ey + 63) = Rgb(0x484858);
  for (int y = 0; y < 64; ++y) sheet.At(ex, ey + y) = sheet.At(ex + 47, ey + y) = Rgb(0x484858);
  return sheet;
}

Pixmap BattleStar() {
  // A streak flying right: a bright head and a tail that fades to the left; the second
  // phase is dimmer and shorter, so the star seems to twinkle as the phases alternate.
  Pixmap p = Blank(32, 32);
  // Phase 0 is on row 8 and phase 1 on row 24. Each tail runs from x = 2 or x = 12 up to the head
  // at x = 28, shading from near-black to the phase colour.
  for (int phase = 0; phase < 2; ++phase) {
    const int y = 16 * phase + 8;
    const int tail = phase == 0 ? 2 : 12;
    for (int x = tail; x < 28; ++x) {
      const double t = static_cast<double>(x - tail) / (28 - tail);
      p.At(x, y) = Mix(0x081830, phase == 0 ? 0xA0C8FF : 0x7090C0, t);
    }
    FillEllipse(p, 28, y + 0.5, phase == 0 ? 2.5 : 1.5, phase == 0 ? 2.5 : 1.5,
                phase == 0 ? 0xFFFFFF : 0xC0D0F0);
    if (phase == 0) {
      // Only the bright phase gets the vertical glint through its head.
      DrawLine(p, 28.5, y - 4, 28.5, y + 5, 0.8, 0xE0F0FF);
    }
  }
  return p;
}

Pixmap HpGauges() {
  Pixmap p = Blank(240, 64);
  // 40 gauges, five per row and eight rows of 8 pixels. Gauge k shows level 39 - k, so gauge 0 is
  // full and gauge 39 is empty.
  for (int k = 0; k < 40; ++k) {
    const int x0 = k % 5 * 48, y0 = k / 5 * 8;
    const int level = 39 - k;
    // Rounds 46 * level / 39 to the nearest pixel: level 39 gives 46, level 1 gives 1 and level 0
    // gives 0.
    const int filled = (46 * level + 19) / 39;
    // Green from level 20 up, yellow from 10 to 19, red below 10.
    const uint32_t colour = level * 2 > 39 ? 0x40D060 : level * 4 > 39 ? 0xE8C840 : 0xE84040;
    FillRect(p, x0, y0 + 1, 48, 6, 0xD8D8E0);  // rim
    FillRect(p, x0 + 1, y0 + 2, 46, 4, 0x3A1C1C);
    FillRect(p, x0 + 1, y0 + 2, filled, 4, colour);
    // A lighter top row on the filled part, half-way to white.
    FillRect(p, x0 + 1, y0 + 2, filled, 1, Rgb24(Mix(colour, 0xFFFFFF, 0.5)));
  }
  return p;
}

bool WriteDemoBattle(const fs::path& dataDir, std::string& error) {
  for (const DemoEnemySheet& s : DemoEnemySheets()) {
    std::string path = s.path;
    // The image list keeps backslash paths; they are turned into slashes only to make the path of
    // the file on disk.
    std::replace(path.begin(), path.end(), '\\', '/');
    if (!WritePng(dataDir / path, DemoEnemySheetPicture(s.image), error)) return false;
  }
  const std::string definitions = DemoEnemyDefinitionText();
  if (definitions.empty()) {
    error = "the enemy image list cannot be read back as written";
    return false;
  }
  // The && chain stops at the first failed write, so error holds that writer's message and later
  // files are not written.
  return WriteBytes(dataDir / "ene" / "enemydef.txt",
                    encoders::EncodeDefinitionList(definitions), error) &&
         WritePng(dataDir / "system" / "battleletter.png", BattleLetters(), error) &&
         WritePng(dataDir / "img" / "battlechar_new.png", BattlePanels(), error) &&
         WritePng(dataDir / "img" / "blight.png", BattleStar(), error) &&
         WritePng(dataDir / "img" / "hpgauge.png", HpGauges(), error);
}

}  // namespace demo
