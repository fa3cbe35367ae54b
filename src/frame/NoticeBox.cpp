/*
 * Shows modal texts over a frozen copy of the screen in WorkScreen. Show and ShowNotice each copy
 * the screen, cancel the auto-repeat and then loop. Every loop redraws the frozen frame and the
 * window, then calls EndFrame and PresentFrame itself. The loop ends on ○ (button 4), × (button 5)
 * or a quit. SetText fills the buffer that Show draws.
 */
#include "frame/NoticeBox.h"

#include <cmath>

#include "frame/FrameGlobals.h"
#include "frame/GameMain.h"
#include "platform/Kit.h"

NoticeBox::~NoticeBox() = default;

namespace {

constexpr GlyphCode kPromptA = 173, kPromptB = 174;

void DrawWindow() { windowFrame.DrawRect(48, 160, 224, 74, 0); }

}  // namespace

void NoticeBox::SetText(const GlyphCode* codes) {
  size_t n = 0;
  // A null text gives an empty text; the end mark is always written.
  while (codes && n < kTextSize - 1 && codes[n] != 0) {
    text[n] = codes[n];
    ++n;
  }
  text[n] = 0;
}

// The frozen frame, the window opaque over the scene, the portraits, the window again
// translucent so that the portraits show through its background, then the text.
void NoticeBox::DrawMessage(int textY, bool prompt, GlyphCode promptGlyph) {
  SetBlendMode(kBlendNone, 0);
  DrawGraph(0, 0, WorkScreen, 0);
  DrawWindow();
  bustupPortraits.Draw();
  SetBlendMode(kBlendAlpha, 225);
  DrawWindow();
  SetBlendMode(kBlendNone, 0);
  textRenderer.DrawGlyphCodes(54, textY, 25, 4, text);
  if (prompt) {
    const GlyphCode glyph[2] = {promptGlyph, 0};
    textRenderer.DrawGlyphCodes(258, 220, 2, 1, glyph);
  }
}

void NoticeBox::Show(bool drawOnly) {
  if (drawOnly) {
    SetBlendMode(kBlendNone, 0);
    DrawWindow();
    textRenderer.DrawGlyphCodes(54, 170, 25, 4, text);
    return;
  }
  if (openedHook) openedHook(text);
  CopyScreenToImage(0, 0, 320, 240, WorkScreen, 1);
  for (int n = 3; n >= 1; --n) {
    // The text slides up into place: trunc gives y = 174, 173 and 171 over three frames, then 170
    // in the waiting loop.
    DrawMessage(170 - static_cast<int>(std::trunc(-1.5 * n)), false, 0);
    SetBlendMode(kBlendNone, 0);
    EndFrame();
    PresentFrame();
  }
  inputState.CancelRepeat();
  SetBlendMode(kBlendNone, 0);
  int i = 0;
  GlyphCode prompt = kPromptA;
  for (;;) {
    // Checked before drawing, against the poll of the last EndFrame. On ○ or × the field is drawn
    // over the message and the function returns without presenting.
    if (inputState.IsPressed(4) || inputState.IsPressed(5)) {
      fieldMap.Draw(0);
      return;
    }
    DrawMessage(170, true, prompt);
    ++i;
    // The prompt glyph switches every 8 frames, on a cycle of 16.
    if (i == 8) prompt = kPromptB;
    if (i == 16) {
      prompt = kPromptA;
      i = 0;
    }
    if (EndFrame() == 1 || QuitRequested) return;
    PresentFrame();
  }
}

void NoticeBox::ShowNotice(const char* sjis) {
  if (openedHook) {
    GlyphCode codes[kTextSize];
    TextRenderer::ConvertToGlyphCodes(sjis, codes, sizeof(codes));
    openedHook(codes);
  }
  CopyScreenToImage(0, 0, 320, 240, WorkScreen, 1);
  inputState.CancelRepeat();
  int i = 0;
  for (;;) {
    SetBlendMode(kBlendNone, 0);
    DrawGraph(0, 0, WorkScreen, 0);
    // i runs from 0 to 16, so the window style switches after 8 frames.
    windowFrame.Draw(38, 100, 282, 132, i > 8 ? 1 : 0);
    textRenderer.DrawText(46, 112, sjis);
    if (EndFrame() == 1 || QuitRequested) break;
    PresentFrame();
    if (++i > 16) i = 0;
    if (inputState.IsPressed(4) || inputState.IsPressed(5)) break;
  }
  // The frozen frame is drawn again after the loop, so the caller's next drawing starts from the
  // screen as it was before the notice.
  DrawGraph(0, 0, WorkScreen, 0);
}
