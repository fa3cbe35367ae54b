#include "sound/OrgSong.h"

#include <new>

void OrgSong::Reset() {
  wait = 128;
  unusedBytes[0] = 4;
  unusedBytes[1] = 4;
  notesPerTrack = kNotesPerTrack;
  repeatStep = 0;
  endStep = 4080;
  for (OrgTrack& track : tracks) {
    track.fineTune = 1000;
    track.pipi = 0;
  }
  AllocateNotes();
}

void OrgSong::AllocateNotes() {
  for (OrgTrack& track : tracks) {
    // A second reset reuses the pools instead of leaking them. A pool that cannot be had
    // stays null: songs with notes are then refused and the music stays off.
    if (!track.notePool) track.notePool = new (std::nothrow) OrgNote[notesPerTrack];
    track.wave = 0;
    track.firstNote = nullptr;
    if (track.notePool)
      for (int i = 0; i < notesPerTrack; ++i) track.notePool[i] = OrgNote{};
  }
}

void OrgSong::FreeNotes() {
  for (OrgTrack& track : tracks) {
    delete[] track.notePool;
    track.notePool = nullptr;
    track.firstNote = nullptr;
  }
}
