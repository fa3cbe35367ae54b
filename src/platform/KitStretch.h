// The stretch as the kit has always drawn it, for checking the faster paths against.
#pragma once

namespace kit {

// DrawExtendGraph through the general column and row mapping whatever the size, without
// recording the call: the reference the dedicated paths must match pixel for pixel.
int DrawExtendGraphGeneral(int x1, int y1, int x2, int y2, int handle, int trans);

}  // namespace kit
