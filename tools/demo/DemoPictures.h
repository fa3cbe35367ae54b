// Builders of the single pictures that WriteDemoImages stores. Black (0, 0, 0) is the
// transparent colour wherever the game draws with transparency, so opaque pictures use a
// near-black instead.
#pragma once

#include "platform/Pixmap.h"

namespace demo {

// 16 x 16: the frame's four 8 x 8 corners, top-left, top-right / bottom-left, bottom-right.
Pixmap FrameCorners();
// The edge strips: 320 x 5 (horizontal) or 5 x 240 (vertical), the frame's cross-section.
Pixmap FrameEdge(bool horizontal);
// 320 x 240 window background; style 1 is the brighter blink state.
Pixmap FrameBackground(int style);
// 16 x 16 hand pointing right.
Pixmap HandIcon();
// 320 x 240 black-and-white wipe mask k (0-9): white blocks, black lets through. The wipe
// shows sc9 first and sc0 last, each adding to the earlier ones, so every pixel clear in
// mask k is clear in mask k - 1.
Pixmap WipeMask(int k);
// 64 x 32 screenshot badge.
Pixmap Badge();
// 42 x 8: the seven ID cards of 6 x 8 the menus show, each of its own colour.
Pixmap IdCards();
// 800 x 544: portraits 0-3 facing left in the upper row, mirrored in the lower row.
Pixmap Portraits();
// 320 x 240 picture the wipe reveals; the title is lettered with the given font sheet.
Pixmap CatchPicture(const Pixmap& fontSheet);

}  // namespace demo
