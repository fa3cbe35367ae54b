// Reads outside data as an Org song file, as the head of a drum sample and as the wave table,
// and checks that what is accepted keeps inside the song record's pools and the file's bytes.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "sound/OrgDrumSample.h"
#include "sound/OrgSongFile.h"
#include "sound/OrgWaveTable.h"

namespace {

// A record with its pools, made once; OrgSong's own allocation lives in game code.
OrgSong& Record() {
  static OrgSong song = [] {
    OrgSong s;
    for (OrgTrack& t : s.tracks) t.notePool = new OrgNote[OrgSong::kNotesPerTrack];
    return s;
  }();
  return song;
}

void CheckSong(const uint8_t* data, size_t size) {
  OrgSongFile file;
  if (file.Parse(data, size) != OrgSongFile::kOk) return;
  OrgSong& song = Record();
  if (!file.CopyTo(song)) std::abort();
  if (song.wait == 0) std::abort();
  for (int t = 0; t < OrgSong::kTracks; ++t) {
    const OrgTrack& track = song.tracks[t];
    size_t count = 0;
    for (const OrgNote* n = track.firstNote; n; n = n->next) {
      if (n < track.notePool || n >= track.notePool + OrgSong::kNotesPerTrack) std::abort();
      if (n->key > 95 && n->key != 255) std::abort();
      if (n->pan > 12 && n->pan != 255) std::abort();
      if (++count > file.tracks[t].noteCount) std::abort();
    }
    if (count != file.tracks[t].noteCount) std::abort();
    if (file.version == 1 && track.pipi != 0) std::abort();
  }
}

void CheckDrum(const uint8_t* data, size_t size) {
  OrgDrumSample sample;
  // As read from a file: the 58-byte head, and the whole size.
  size_t head = size < OrgDrumSample::kHeaderBytes ? size : OrgDrumSample::kHeaderBytes;
  if (sample.Parse(data, head, size) != OrgDrumSample::kOk) return;
  if (sample.dataBytes == 0 || sample.dataBytes > size - OrgDrumSample::kHeaderBytes ||
      sample.format.blockAlign == 0 || sample.dataBytes % sample.format.blockAlign != 0)
    std::abort();
}

// The table holds the file's first bytes and silence after them, and nothing past it is
// written.
void CheckWaveTable(const uint8_t* data, size_t size) {
  static int8_t table[kOrgWaveTableBytes + 16];
  static const int8_t silence[kOrgWaveTableBytes] = {};
  std::memset(table, 0x5A, sizeof(table));
  FILE* f = size ? fmemopen(const_cast<uint8_t*>(data), size, "r") : nullptr;
  const size_t read = ReadOrgWaveTable(f, table);
  if (f) std::fclose(f);
  if (read != (size < kOrgWaveTableBytes ? size : kOrgWaveTableBytes)) std::abort();
  if (read && std::memcmp(table, data, read) != 0) std::abort();
  if (std::memcmp(table + read, silence, kOrgWaveTableBytes - read) != 0) std::abort();
  for (size_t i = kOrgWaveTableBytes; i < sizeof(table); ++i)
    if (table[i] != 0x5A) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CheckSong(data, size);
  CheckDrum(data, size);
  CheckWaveTable(data, size);
  return 0;
}
