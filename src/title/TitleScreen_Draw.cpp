// The drawing step of the title: it also counts the frames and moves the spark spawner.
#include <algorithm>

#include "frame/FrameGlobals.h"
#include "platform/Kit.h"
#include "title/TitleScreen.h"

namespace {

// Line width and line cap handed to DrawGlyphCodes for the prologue and for each ending.
constexpr int kStoryLineWidth = 28;  // 29 glyphs a line
constexpr int kStoryMaxLines = 90;

// These restore plain drawing after each blended or tinted part, so the next draw is not affected.
void BlendOff() { SetBlendMode(kBlendNone, 0); }
void ModulationOff() { SetColorModulation(255, 255, 255); }

void FillScreen(int r, int g, int b) { DrawRect(0, 0, 320, 240, MakeScreenColor(r, g, b), 1); }

}  // namespace

void TitleScreen::Draw() {
  FillScreen(8, 8, 8);
  // Logo, menu, prologue and jukebox share the title picture; any state other than these and the
  // ending shows only the dark fill.
  if (titleState >= kTitleLogo && titleState <= kTitleJukebox) DrawTitle();
  else if (titleState == kTitleEnding) DrawEnding();
}

void TitleScreen::DrawTitle() {
  // stateFrames is counted here, once per drawn frame; Enter and EnterEnding reset it to 0.
  const int c = ++stateFrames;
  // Alpha goes from 64 on frame 1 to opaque on frame 768, while the logo slides from (-32, -50) to
  // (0, 0), reaching x 0 on frame 512 and y 0 on frame 1200.
  const int logoAlpha = std::min(c / 4 + 64, 256);
  const int logoX = std::min(c / 16 - 32, 0);
  const int logoY = std::min(c / 24 - 50, 0);
  // Off screen until frame 2,900, then one pixel up every second frame.
  int riseY = 240, ghostY = 240;
  if (c > 2900) {
    // On odd frames ghostY is one pixel above riseY (frame 2901 gives 100 and 99); both stop at 0
    // by frame 3100.
    riseY = std::max(100 - (c - 2900) / 2, 0);
    ghostY = std::max(100 - (c - 2899) / 2, 0);
  }

  // The spawner sweeps right each frame; past its limit it restarts at x 0 with a random row, step
  // and limit.
  spawnerX += spawnerStep;
  if (spawnerX > spawnerLimit) {
    spawnerX = 0;
    spawnerY = 73 + RandomUpTo(25);
    spawnerStep = 3 + RandomUpTo(2);
    spawnerLimit = 400 + RandomUpTo(130);
  }

  // One pulse every 480 frames: the glow rises to 240 over 16 frames, jumps to the 256 cap, falls
  // by 3 a frame to 0 at t 128, then stays 0; the +120 offset starts a pulse on frame 360.
  const int t = (c + 120) % 480;
  int glow = 0;
  if (t < 16) glow = 16 * t;
  else if (t < 128) glow = 3 * (128 - t);
  glow = std::min(glow, 256);

  // Four sources one pixel apart, on alternating rows, each asking for up to four sparks.
  for (int i = 0; i < 4; ++i) SpawnSparks(spawnerX + i, spawnerY + i % 2);

  if (logoAlpha < 256) SetBlendMode(kBlendAlpha, logoAlpha);
  else BlendOff();
  DrawGraph(logoX, logoY, logoImage, 1);
  BlendOff();

  UpdateSparks();

  SetBlendMode(kBlendAdd, 256);
  // The glow picture is drawn once additively at full strength, and again at the pulse's strength.
  DrawGraph(0, 50, glowImage, 1);
  if (glow > 0) {
    SetBlendMode(kBlendAdd, glow);
    DrawGraph(0, 50, glowImage, 1);
  }
  BlendOff();

  if (riseY < 240) {
    DrawGraph(0, riseY, backImage, 1);
    // The half-alpha copy appears only on frames where it sits one row off the picture.
    if (ghostY != riseY) {
      SetBlendMode(kBlendAlpha, 128);
      DrawGraph(0, ghostY, backImage, 1);
      BlendOff();
    }
  }

  switch (titleState) {
    case kTitleMenu: {
      // Each word is drawn darkened, one pixel down and right, as a shadow, then in full colour on
      // top.
      const char* const words[3] = {restartLabel ? "RESTART" : "NEW_GAME", "CONTINUE", "KEY_CAST"};
      SetColorModulation(16, 16, 16);
      for (int i = 0; i < 3; ++i) textRenderer.DrawText(129, 169 + 16 * i, words[i]);
      ModulationOff();
      for (int i = 0; i < 3; ++i) textRenderer.DrawText(128, 168 + 16 * i, words[i]);
      break;
    }
    case kTitlePrologue:
      // The backing darkens by 4 alpha for each pixel the text has risen, capped at 192 after 48
      // pixels.
      SetBlendMode(kBlendAlpha, std::min((240 - prologueY) * 4, 192));
      FillScreen(16, 16, 16);
      BlendOff();
      textRenderer.DrawGlyphCodes(40, prologueY, kStoryLineWidth, kStoryMaxLines, prologueGlyphs);
      break;
    case kTitleJukebox:
      SetBlendMode(kBlendAlpha, 128);
      FillScreen(16, 16, 16);
      BlendOff();
      textRenderer.DrawText(32, 100, "JUKE_BOX");
      textRenderer.DrawText(32, 116, "MUSIC_NUMBER:");
      textRenderer.DrawNumberClamped(144, 116, jukeboxNumber, 0, 9999, 0, false);
      break;
    default: break;
  }
}

void TitleScreen::DrawEnding() {
  const int c = ++stateFrames;
  if (endingNumber == 3) SetColorModulation(256, 0, 0);
  else ModulationOff();
  for (const Star& s : endingStars) DrawPixel(s.x, s.y, s.colour);
  DrawGraph(0, 0, backImage, 1);
  ModulationOff();

  // An ending number from outside 0-3 (a script's) has no text.
  if (endingNumber >= 0 && endingNumber < kEndings) {
    const GlyphCode* text = endingGlyphs + kEndingBytes * endingNumber;
    // The text starts at y 130 and rises one pixel every six frames; the -4000 floor is reached at
    // frame 24,780.
    const int y = std::max(130 - c / 6, -4000);
    SetClipRect(40, 60, 280, 130);
    SetColorModulation(16, 16, 128);
    // Four blue-tinted copies, each offset one pixel, form an outline; the untinted copy goes on
    // top.
    textRenderer.DrawGlyphCodes(41, y, kStoryLineWidth, kStoryMaxLines, text);
    textRenderer.DrawGlyphCodes(39, y, kStoryLineWidth, kStoryMaxLines, text);
    textRenderer.DrawGlyphCodes(40, y + 1, kStoryLineWidth, kStoryMaxLines, text);
    textRenderer.DrawGlyphCodes(40, y - 1, kStoryLineWidth, kStoryMaxLines, text);
    ModulationOff();
    textRenderer.DrawGlyphCodes(40, y, kStoryLineWidth, kStoryMaxLines, text);
    SetClipRect(0, 0, 640, 480);
  }

  if (c > 1900) {
    // From frame 1901 the screen darkens one alpha step a frame, up to 64 at frame 1964; the
    // closing picture fades in four times as fast, up to 256.
    const int a = std::min(c - 1900, 64);
    SetBlendMode(kBlendAlpha, a);
    FillScreen(0, 0, 0);
    SetBlendMode(kBlendAlpha, 4 * a);
    DrawGraph(112, 68, closingImage, 1);
    BlendOff();
  }
}

void TitleScreen::SpawnSparks(int x, int y) {
  for (int n = 0; n < 4; ++n) {
    // Each spark searches from slot 0 for a free slot; once none is left, the rest of the call is
    // dropped.
    int slot = 0;
    while (slot < kSparks && sparkX[slot] != -1.0f) ++slot;
    if (slot == kSparks) return;
    sparkX[slot] = static_cast<float>(x);
    const int wobble = RandomUpTo(100);
    int sy = y;
    if (wobble < 10) sy = y - 1;
    else if (wobble > 90) sy = y + 1;
    sparkY[slot] = static_cast<float>(sy);
    const int speed = RandomUpTo(740);
    // The speed starts at -0.4 or below, so a spark first moves left; UpdateSparks adds 0.04 a
    // frame, which slows it and then turns it round.
    sparkSpeed[slot] = static_cast<float>(-(speed * 0.003125) - 0.4);
    const int brightness = RandomUpTo(178);
    sparkBrightness[slot] = static_cast<int16_t>(128 + brightness);
  }
}

void TitleScreen::UpdateSparks() {
  for (int i = 0; i < kSparks; ++i) {
    if (sparkX[i] == -1.0f) continue;
    sparkX[i] += sparkSpeed[i];
    sparkSpeed[i] += 0.04f;
    // Brightness falls 4 a frame: a spark that starts at 128 is freed on its 29th update.
    sparkBrightness[i] = static_cast<int16_t>(sparkBrightness[i] - 4);
    const int x = static_cast<int>(sparkX[i]);
    const int y = static_cast<int>(sparkY[i]);
    if (sparkBrightness[i] < 16) {
      // Freed, but drawn once more where it was.
      sparkX[i] = -1.0f;
      // Set to 16 so that the final draw uses 16 and not the lower value.
      sparkBrightness[i] = 16;
    }
    const int b = sparkBrightness[i];
    // MakeScreenColor keeps the low 8 bits, so the brightest sparks start out dark.
    const uint32_t colour = MakeScreenColor(b, b - 16, 190 + b / 2);
    DrawPixel(x, y, colour);
    SetBlendMode(kBlendAlpha, 128);
    // A half-transparent second pixel to the left trails each spark.
    DrawPixel(x - 1, y, colour);
    BlendOff();
  }
}
