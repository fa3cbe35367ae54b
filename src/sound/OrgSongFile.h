// The bytes of an Org song file, checked as a whole before they replace the song that plays:
// a refused file leaves the record as it was. Plain ASCII and free of the kit's files, so the
// fuzz build (clang, no CP932 literals) compiles it directly.
#pragma once

#include <cstddef>
#include <cstdint>

#include "sound/OrgSong.h"

class OrgSongFile {
 public:
  enum Status {
    kOk,
    kBadMagic,      // shorter than 6 bytes, or neither "Org-01" nor "Org-02"
    kTruncated,     // shorter than its header and note counts say
    kTooManyNotes,  // a note count above the 4,096 notes of a pool
    kZeroWait,      // a step of 0 ms would spin the timer
  };

  static constexpr size_t kHeaderBytes = 114;
  static constexpr size_t kBytesPerNote = 8;  // step (4) + key, length, volume, pan
  // The largest file that can be valid; a reader need not read further.
  static constexpr size_t kMaxBytes =
      kHeaderBytes + size_t{OrgSong::kTracks} * OrgSong::kNotesPerTrack * kBytesPerNote;

  struct TrackHeader {
    uint16_t fineTune = 1000;
    uint8_t wave = 0;
    uint8_t pipi = 0;  // 0 for every track of an "Org-01" file
    uint16_t noteCount = 0;
    size_t dataOffset = 0;  // where the track's five note columns start
  };

  // Checks the bytes and keeps the header. The notes are read from the bytes by CopyTo, so
  // they must outlive this object.
  Status Parse(const uint8_t* bytes, size_t size);

  // Overwrites the song with the parsed one, notes into its pools. A key from 96 to 254 and a
  // pan from 13 to 254 become 255 ("unchanged"), so they index nothing. False, with the song
  // untouched, when nothing was parsed or a pool is missing or too small.
  bool CopyTo(OrgSong& song) const;

  int version = 0;  // 1 or 2
  uint16_t wait = 0;
  uint8_t unusedBytes[2] = {};
  int32_t repeatStep = 0;
  int32_t endStep = 0;
  TrackHeader tracks[OrgSong::kTracks];

 private:
  const uint8_t* bytes_ = nullptr;
};
