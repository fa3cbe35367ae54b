// The song record of the Org sequencer. It is module state rather than an object: it is
// initialised before every other global and has no destructor; its note pools are allocated
// once when the music starts and freed at shutdown.
#pragma once

#include <cstdint>

struct OrgNote {
  OrgNote* prev = nullptr;
  OrgNote* next = nullptr;
  int32_t step = 0;
  uint8_t length = 0;
  uint8_t key = 255;     // 0-95, 255 = no note (a volume or pan change only)
  uint8_t volume = 255;  // 0-254, 255 = unchanged
  uint8_t pan = 255;     // 0-12 with 6 the centre, 255 = unchanged
};

struct OrgTrack {
  uint16_t fineTune = 1000;
  uint8_t wave = 0;  // melody: wave 0-99; drum: sample 0-11
  uint8_t pipi = 0;
  OrgNote* notePool = nullptr;
  OrgNote* firstNote = nullptr;
};

struct OrgSong {
  static constexpr int kTracks = 16;
  static constexpr uint16_t kNotesPerTrack = 4096;

  uint16_t wait = 128;  // milliseconds per step
  uint8_t unusedBytes[2] = {4, 4};
  uint16_t notesPerTrack = kNotesPerTrack;
  int32_t repeatStep = 0;
  int32_t endStep = 4080;
  OrgTrack tracks[kTracks];

  // Defaults, and the note pools allocated (once) and filled with fresh notes.
  void Reset();
  void AllocateNotes();
  void FreeNotes();
};

// The one song record (GlobalObjects.cpp).
extern OrgSong orgSong;
