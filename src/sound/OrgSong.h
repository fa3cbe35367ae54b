// The song record of the Org sequencer: module state, initialised before every other object.
#pragma once

#include <cstdint>

struct OrgTrack {
  int32_t noteCount = 0;  // a track starts without notes
};

struct OrgSong {
  OrgTrack tracks[16];
};
