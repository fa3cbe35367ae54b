// The game's messages: the message window at the bottom of the screen with the portraits
// behind it, and a one-line notice in the middle. Both wait in loops of their own that keep
// the frame going, so music, the play clock, screenshots and Escape work while they wait.
#pragma once

#include <cstddef>
#include <functional>

#include "frame/TextRenderer.h"

class NoticeBox {
 public:
  static constexpr size_t kTextSize = 160;  // 159 codes and the end mark

  virtual ~NoticeBox();
  // Takes a glyph-code text; longer texts keep their first 159 codes.
  void SetText(const GlyphCode* codes);
  // drawOnly: the window and text drawn once (the battle's message window). Else the modal
  // message, until ○ or × or the end of the program.
  void Show(bool drawOnly);
  // The modal one-line notice of a Shift-JIS text, until ○ or × or the end of the program.
  void ShowNotice(const char* sjis);

  GlyphCode text[kTextSize] = {};
  // Told of the text of every modal message and notice as it opens, for an observer such as a
  // log of the run; nothing is told while it is empty, as in the game.
  static inline std::function<void(const GlyphCode* codes)> openedHook;

 private:
  void DrawMessage(int textY, bool prompt, GlyphCode promptGlyph);
};
