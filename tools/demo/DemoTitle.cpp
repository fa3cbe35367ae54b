#include "demo/DemoTitle.h"

#include <cmath>
#include <utility>
#include <vector>

#include "demo/DemoCanvas.h"
#include "encoders/PngWriter.h"
#include "platform/TextConv.h"

namespace demo {

namespace {

namespace fs = std::filesystem;

constexpr uint32_t kGold = 0xF0C860, kGoldDark = 0x906020;

bool WritePng(const fs::path& path, const Pixmap& p, std::string& error) {
  encoders::PngOptions options;
  options.color = encoders::PngColor::kRgb;
  return WriteBytes(path, encoders::EncodePng(p, options), error);
}

using Strokes = std::vector<std::pair<std::pair<double, double>, std::pair<double, double>>>;

// The letters P E L T O as strokes in a 24 x 40 cell.
const Strokes kLetters[5] = {
    {{{0, 0}, {0, 40}}, {{0, 0}, {16, 0}}, {{16, 0}, {22, 6}}, {{22, 6}, {22, 14}},
     {{22, 14}, {16, 20}}, {{16, 20}, {0, 20}}},
    {{{0, 0}, {0, 40}}, {{0, 0}, {22, 0}}, {{0, 20}, {16, 20}}, {{0, 40}, {22, 40}}},
    {{{0, 0}, {0, 40}}, {{0, 40}, {22, 40}}},
    {{{0, 0}, {24, 0}}, {{12, 0}, {12, 40}}},
    {{{6, 0}, {18, 0}}, {{18, 0}, {24, 8}}, {{24, 8}, {24, 32}}, {{24, 32}, {18, 40}},
     {{18, 40}, {6, 40}}, {{6, 40}, {0, 32}}, {{0, 32}, {0, 8}}, {{0, 8}, {6, 0}}},
};

// The logo on black (black is transparent when the game draws it): the name in gold with a
// darker shadow and a line under it.
Pixmap Logo() {
  Pixmap p = Blank(320, 200);
  const double left = 82, top = 78;
  for (int pass = 0; pass < 2; ++pass) {
    const double d = pass == 0 ? 3 : 0;
    const uint32_t colour = pass == 0 ? kGoldDark : kGold;
    for (int i = 0; i < 5; ++i)
      for (const auto& [a, b] : kLetters[i])
        DrawLine(p, left + 34 * i + a.first + d, top + a.second + d, left + 34 * i + b.first + d,
                 top + b.second + d, 5, colour);
  }
  DrawLine(p, 70, 132, 250, 132, 2, kGold);
  return p;
}

// A dim band added over the logo's place; the title adds it a second time as a glow.
Pixmap Glow() {
  Pixmap p = Blank(320, 120);
  for (int i = 0; i < 12; ++i)
    FillEllipse(p, 160, 60, 150 - 10 * i, 40 - 3 * i, Mix(0x000000, 0x283050, (i + 1) / 12.0));
  return p;
}

// The picture that rises under the logo and stands behind the endings' texts: a moon and dark
// hills under a sky left black, which is transparent, so that the endings' stars shine through
// it and through the moon's hollow.
Pixmap Landscape() {
  Pixmap p = Blank(320, 240);
  FillEllipse(p, 250, 60, 22, 22, 0xE8E0C0);
  FillEllipse(p, 258, 54, 20, 20, 0x000000);
  FillPolygon(p, {{0, 240}, {0, 170}, {60, 140}, {130, 175}, {200, 130}, {270, 165}, {320, 150}, {320, 240}},
              0x182018);
  FillPolygon(p, {{0, 240}, {0, 200}, {90, 185}, {180, 205}, {260, 190}, {320, 205}, {320, 240}},
              0x0C100C);
  return p;
}

// The closing picture: a gold ring around a star.
Pixmap Closing() {
  Pixmap p = Blank(96, 64);
  FillEllipse(p, 48, 32, 30, 30, kGold);
  FillEllipse(p, 48, 32, 26, 26, 0x000000);
  std::vector<std::pair<double, double>> star;
  for (int k = 0; k < 5; ++k) {
    const double a = -M_PI / 2 + k * 4 * M_PI / 5;
    star.emplace_back(48 + 20 * std::cos(a), 32 + 20 * std::sin(a));
  }
  FillPolygon(p, {star[0], star[1], star[2], star[3], star[4]}, kGold);
  return p;
}

// One word each, as the game reads them: "＿" for a space, "￥" for a line break.
const char* const kStories[5][2] = {
    {"jealousy.ps",
     "むかし＿むかし、＿ペルトの＿くにに＿ひとりの＿しょうねんが＿いました。￥￥"
     "ある＿よる、＿そらから＿ひかる＿いしが＿おちて＿きました。￥￥"
     "しょうねんは＿いしを＿さがしに＿たびに＿でます。￥￥"
     "ものがたりの＿はじまりです。"},
    {"heaven.ps", "＿たびは＿おわりました。￥￥そらの＿うえで＿みんなが＿まって＿います。￥￥おしまい。"},
    {"storm.ps", "＿あらしが＿すぎて＿まちに＿ひかりが＿もどりました。￥￥おしまい。"},
    {"porky.ps", "＿ぶたの＿おうさまは＿いまも＿ねむって＿います。￥￥おしまい。"},
    {"rosa.ps", "ばらの＿はなが＿さきました。￥￥でも＿たびは＿まだ＿おわりません。"},
};

}  // namespace

bool WriteDemoTitle(const fs::path& dataDir, std::string& error) {
  const fs::path title = dataDir / "img" / "title";
  if (!WritePng(title / "tt_b.png", Landscape(), error) ||
      !WritePng(title / "tt_t1.png", Logo(), error) ||
      !WritePng(title / "title2.png", Glow(), error) ||
      !WritePng(title / "fin.png", Closing(), error))
    return false;
  for (int k = 0; k < 5; ++k) {
    const char* const* story = kStories[k];
    const std::string bytes = kit::Utf8ToCp932(story[1]);
    // The prologue's buffer holds 1,699 bytes, an ending's 999.
    if (bytes.empty() || bytes.size() > (k == 0 ? 1699u : 999u)) {
      error = std::string("story text does not convert or fit: ") + story[0];
      return false;
    }
    if (!WriteBytes(dataDir / "system" / story[0], std::vector<uint8_t>(bytes.begin(), bytes.end()), error))
      return false;
  }
  return true;
}

}  // namespace demo
