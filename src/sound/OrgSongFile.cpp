/*
 * Reads an Org song file in two steps. Parse checks the magic, the header, each note count, the
 * total size and the wait, and keeps the header and a pointer to the bytes. CopyTo then checks
 * every target pool before writing anything, and builds each track's notes in its pool as a doubly
 * linked list read from five column arrays.
 */
#include "sound/OrgSongFile.h"

#include <cstring>

namespace {

// Little-endian: the low byte comes first.
uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

int32_t S32(const uint8_t* p) {
  // The top byte is widened to unsigned before its shift, so bit 31 is set without a signed
  // overflow.
  uint32_t v = p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
  return static_cast<int32_t>(v);
}

}  // namespace

OrgSongFile::Status OrgSongFile::Parse(const uint8_t* bytes, size_t size) {
  bytes_ = nullptr;
  if (!bytes || size < 6) return kBadMagic;
  if (std::memcmp(bytes, "Org-02", 6) == 0) {
    version = 2;
  } else if (std::memcmp(bytes, "Org-01", 6) == 0) {
    version = 1;
  } else {
    return kBadMagic;
  }
  if (size < kHeaderBytes) return kTruncated;

  wait = U16(bytes + 6);
  unusedBytes[0] = bytes[8];
  unusedBytes[1] = bytes[9];
  repeatStep = S32(bytes + 10);
  endStep = S32(bytes + 14);
  size_t offset = kHeaderBytes;
  for (int t = 0; t < OrgSong::kTracks; ++t) {
    // Track headers are 6 bytes each, starting at byte 18, so the last one ends at 18 + 16 × 6 =
    // 114 = kHeaderBytes.
    const uint8_t* p = bytes + 18 + 6 * t;
    TrackHeader& track = tracks[t];
    track.fineTune = U16(p);
    track.wave = p[2];
    track.pipi = version == 1 ? 0 : p[3];
    track.noteCount = U16(p + 4);
    if (track.noteCount > OrgSong::kNotesPerTrack) return kTooManyNotes;
    // Note data follows the header track by track, so track 0 starts at byte 114 and each later
    // track starts after all the notes before it.
    track.dataOffset = offset;
    // At most 16 x 4,096 x 8 bytes in all: no overflow.
    offset += size_t{track.noteCount} * kBytesPerNote;
  }
  if (offset > size) return kTruncated;
  if (wait == 0) return kZeroWait;
  bytes_ = bytes;
  return kOk;
}

bool OrgSongFile::CopyTo(OrgSong& song) const {
  if (!bytes_) return false;
  for (int t = 0; t < OrgSong::kTracks; ++t) {
    uint16_t n = tracks[t].noteCount;
    // Every pool is checked before any field is written, so a refusal leaves the song as it was.
    if (n > 0 && (!song.tracks[t].notePool || n > song.notesPerTrack)) return false;
  }

  song.wait = wait;
  song.unusedBytes[0] = unusedBytes[0];
  song.unusedBytes[1] = unusedBytes[1];
  song.repeatStep = repeatStep;
  song.endStep = endStep;
  for (int t = 0; t < OrgSong::kTracks; ++t) {
    const TrackHeader& in = tracks[t];
    OrgTrack& out = song.tracks[t];
    out.fineTune = in.fineTune;
    out.wave = in.wave;
    out.pipi = in.pipi;
    size_t n = in.noteCount;
    if (n == 0) {
      out.firstNote = nullptr;
      continue;
    }
    const uint8_t* steps = bytes_ + in.dataOffset;
    // Per track the columns are n 4-byte steps, then n keys, lengths, volumes and pans; with n =
    // 3, keys start at +12, lengths at +15, volumes at +18 and pans at +21.
    const uint8_t* keys = steps + 4 * n;
    const uint8_t* lengths = keys + n;
    const uint8_t* volumes = lengths + n;
    const uint8_t* pans = volumes + n;
    OrgNote* pool = out.notePool;
    for (size_t i = 0; i < n; ++i) {
      OrgNote& note = pool[i];
      note.prev = i > 0 ? &pool[i - 1] : nullptr;
      note.next = i + 1 < n ? &pool[i + 1] : nullptr;
      note.step = S32(steps + 4 * i);
      note.key = keys[i] <= 95 ? keys[i] : 255;
      note.length = lengths[i];
      note.volume = volumes[i];
      note.pan = pans[i] <= 12 ? pans[i] : 255;
    }
    out.firstNote = &pool[0];
  }
  return true;
}
