// Reads outside data as an Org song file and as the head of a drum sample, and checks that
// what is accepted keeps inside the song record's pools and the file's bytes.
#include <cstdlib>
#include <memory>

#include "sound/OrgDrumSample.h"
#include "sound/OrgSongFile.h"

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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CheckSong(data, size);
  CheckDrum(data, size);
  return 0;
}
