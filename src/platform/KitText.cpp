// The kit's on-screen text log and the frame presentation it is drawn on.
#include <cstdarg>
#include <cstdio>

#include "Kit.h"
#include "KitState.h"
#include "ScreenFont.h"
#include "TextConv.h"

namespace kit {
namespace {

// A script that prints every frame must not grow the log without bound: past this size the
// oldest lines go.
constexpr size_t kScreenLogLimit = 8192;
// The print history keeps the last 1000 calls, each as its own entry, even after ClearScreenPrint
// empties the on-screen log.
constexpr size_t kPrintHistoryLimit = 1000;

// The font is loaded on the first call only; a failure is logged once, and every later call
// returns nullptr, so no text is drawn.
const ScreenFont* Font() {
  static ScreenFont font;
  static bool tried = false;
  static bool loaded = false;
  if (!tried) {
    tried = true;
    loaded = font.Load(ScreenFont::DefaultPath());
    if (!loaded) AppLog("no font for the on-screen text at " + std::string(ScreenFont::DefaultPath()));
  }
  return loaded ? &font : nullptr;
}

// The cut moves forward to the first newline at or after the excess, so the log keeps whole lines:
// with 8200 bytes the cut starts at 8, and a newline at 20 erases 21 bytes. Without such a
// newline, the whole log goes.
void TrimLog(std::string& log) {
  if (log.size() <= kScreenLogLimit) return;
  size_t cut = log.size() - kScreenLogLimit;
  size_t nl = log.find('\n', cut);
  log.erase(0, nl == std::string::npos ? log.size() : nl + 1);
}

void PlotGlyph(std::vector<uint32_t>& px, int w, int h, int x0, int y0,
               const ScreenFont::Glyph& g, uint32_t colour) {
  for (int gy = 0; gy < 16; ++gy) {
    const int y = y0 + gy;
    if (y < 0 || y >= h) continue;
    for (int gx = 0; gx < g.width; ++gx) {
      const int x = x0 + gx;
      // Each glyph row is 16 bits with the leftmost column in the top bit; pixels off the screen
      // are skipped.
      if (x < 0 || x >= w || !((g.rows[gy] >> (15 - gx)) & 1)) continue;
      px[static_cast<size_t>(y) * w + x] = colour;
    }
  }
}

}  // namespace

void DrawScreenLog(std::vector<uint32_t>& pixels, int w, int h) {
  const std::string& log = State().screenLog;
  if (log.empty()) return;
  const ScreenFont* font = Font();
  if (!font) return;
  int x = 0, y = 0;
  for (char32_t c : Cp932ToUtf32(log)) {
    if (c == U'\n') {
      x = 0;
      y += 16;
      continue;
    }
    const ScreenFont::Glyph* g = font->Find(c);
    if (!g) g = font->Find(U'?');
    if (!g) continue;
    // A glyph that would cross the right edge starts a new 16-pixel line, and drawing stops once a
    // line starts below the screen.
    if (x + g->width > w) {
      x = 0;
      y += 16;
    }
    if (y >= h) break;
    // A shadow keeps the text readable on any picture.
    PlotGlyph(pixels, w, h, x + 1, y + 1, *g, 0x000000);
    PlotGlyph(pixels, w, h, x, y, *g, 0xFFFFFF);
    x += g->width;
  }
}

}  // namespace kit

using kit::State;

int ScreenPrintf(const char* format, ...) {
  if (!format) return -1;
  va_list args;
  va_start(args, format);
  va_list copy;
  va_copy(copy, args);
  // The length is measured on a copy, because vsnprintf uses up the va_list it is given.
  int n = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  if (n < 0) {
    va_end(args);
    return -1;
  }
  std::string text(static_cast<size_t>(n) + 1, '\0');
  std::vsnprintf(text.data(), text.size(), format, args);
  va_end(args);
  text.resize(static_cast<size_t>(n));

  kit::KitState& s = State();
  s.screenLog += text;
  kit::TrimLog(s.screenLog);
  if (s.printHistory.size() >= kit::kPrintHistoryLimit) s.printHistory.pop_front();
  s.printHistory.push_back(std::move(text));
  return 0;
}

int ClearScreenPrint() {
  State().screenLog.clear();
  return 0;
}

int PresentFrame() {
  kit::KitState& s = State();
  if (!s.initialized) return -1;
  kit::HandleEventsThenWait();
  kit::LogDrawCall("PresentFrame", {});
  // The ring has 401 slots, so the newest time and the one from 400 frames before are both held.
  s.presentMicros[s.framesPresented % (kit::KitState::kPaceWindow + 1)] = s.backend->Micros();
  ++s.framesPresented;
  if (s.screenLog.empty()) {
    s.backend->Present(s.screen.data(), s.screenW, s.screenH);
    return 0;
  }
  // The log is drawn on a copy, so the screen the game draws on never holds the text.
  std::vector<uint32_t> shown = s.screen;
  kit::DrawScreenLog(shown, s.screenW, s.screenH);
  s.backend->Present(shown.data(), s.screenW, s.screenH);
  return 0;
}
