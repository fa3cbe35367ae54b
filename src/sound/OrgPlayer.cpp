// Module state of the sequencer, the mappings of key, volume and pan onto the device, the
// wave table, the error log and the song loader.
#include "sound/OrgPlayer.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/Kit.h"
#include "sound/OrgSongFile.h"
#include "sound/OrgWaveTable.h"

namespace OrgPlayer {

#define PELTO_NONE4 -1, -1, -1, -1
#define PELTO_NONE16 PELTO_NONE4, PELTO_NONE4, PELTO_NONE4, PELTO_NONE4

kit::SoundDevice* directSound = nullptr;
int8_t waveTable[100 * 256] = {};
static_assert(sizeof(waveTable) == kOrgWaveTableBytes, "the table holds the whole file");
int melodyBuffers[8][8][2] = {PELTO_NONE16, PELTO_NONE16, PELTO_NONE16, PELTO_NONE16,
                              PELTO_NONE16, PELTO_NONE16, PELTO_NONE16, PELTO_NONE16};
int drumBuffers[8] = {PELTO_NONE4, PELTO_NONE4};
uint8_t soundingKey[8] = {255, 255, 255, 255, 255, 255, 255, 255};
uint8_t activeTwin[8] = {};
int32_t playPosition = 0;
OrgNote* nextNote[16] = {};
int32_t stepsLeft[8] = {};
int32_t trackVolume[16] = {};
std::atomic<int32_t> masterVolume{127};
std::mutex sequencerLock;

#undef PELTO_NONE16
#undef PELTO_NONE4

namespace {

constexpr int kPanTable[13] = {0, 43, 86, 129, 172, 215, 256, 297, 340, 383, 426, 469, 512};
constexpr int kSemitoneHz[12] = {262, 277, 294, 311, 330, 349, 370, 392, 415, 440, 466, 494};

// A drum sample number's file, appended to the folder of the song.
constexpr const char* kDrumFiles[12] = {
    "Org\\Bass01.wav", "Org\\Bass02.wav",  "Org\\Snare01.wav", "Org\\Snare02.wav",
    "Org\\Tom01.wav",  "Org\\HiClose.wav", "Org\\HiOpen.wav",  "Org\\Crash.wav",
    "Org\\Per01.wav",  "Org\\Per02.wav",   "Org\\Bass03.wav",  "Org\\Tom02.wav"};

int32_t VolumeCentibels(int v) { return v * 8 - 2040; }

// The folder part of a game path, up to and including its last backslash. A 0x5C that is the
// second byte of a CP932 character is not a separator.
std::string FolderOf(const char* path) {
  size_t end = 0;
  for (size_t i = 0; path[i] != '\0'; ++i) {
    auto c = static_cast<unsigned char>(path[i]);
    if ((c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC)) {
      if (path[i + 1] == '\0') break;
      ++i;
    } else if (c == '\\') {
      end = i + 1;
    }
  }
  return std::string(path, end);
}

}  // namespace

int MelodyWaveSize(int octave) {
  static constexpr int kSizes[8] = {256, 256, 128, 128, 64, 32, 16, 8};
  return octave >= 0 && octave < 8 ? kSizes[octave] : 0;
}

int MelodyPipiCycles(int octave) { return 4 * (octave + 1); }

void SetMelodyFrequency(int semitone, int track, int fineTune) {
  if (!directSound || semitone < 0 || semitone > 11 || track < 0 || track > 7) return;
  for (int o = 0; o < 8; ++o) {
    int hz = MelodyWaveSize(o) * (1 << o) * kSemitoneHz[semitone] / 8 + fineTune - 1000;
    for (int w = 0; w < 2; ++w) {
      int id = melodyBuffers[track][o][w];
      // The device refuses what it cannot play and keeps the old frequency.
      if (id >= 0) directSound->SetFrequency(id, hz > 0 ? static_cast<uint32_t>(hz) : 0);
    }
  }
}

// The buffer of the key that sounds on a melody track, or -1.
static int SoundingBuffer(int track) {
  if (track < 0 || track > 7 || soundingKey[track] > 95) return -1;
  return melodyBuffers[track][soundingKey[track] / 12][activeTwin[track] & 1];
}

void SetMelodyPan(int pan, int track) {
  if (!directSound || pan < 0 || pan > 12) return;
  int id = SoundingBuffer(track);
  if (id >= 0) directSound->SetPan(id, (kPanTable[pan] - 256) * 10);
}

void SetMelodyVolume(int volume, int track) {
  if (!directSound) return;
  int id = SoundingBuffer(track);
  if (id >= 0) directSound->SetVolume(id, VolumeCentibels(volume));
}

void SetDrumFrequency(int key, int drum) {
  if (!directSound || drum < 0 || drum > 7 || drumBuffers[drum] < 0 || key < 0) return;
  directSound->SetFrequency(drumBuffers[drum], static_cast<uint32_t>(key) * 800 + 100);
}

void SetDrumPan(int pan, int drum) {
  if (!directSound || pan < 0 || pan > 12 || drum < 0 || drum > 7 || drumBuffers[drum] < 0)
    return;
  directSound->SetPan(drumBuffers[drum], (kPanTable[pan] - 256) * 10);
}

void SetDrumVolume(int volume, int drum) {
  if (!directSound || drum < 0 || drum > 7 || drumBuffers[drum] < 0) return;
  directSound->SetVolume(drumBuffers[drum], VolumeCentibels(volume));
}

void LogError(const char* text) {
  FILE* f = OpenGameFileToWrite("ORG_ERROR.TXT", "a");
  if (!f) return;
  std::fputs(text ? text : "", f);
  std::fputs("\n", f);
  std::fclose(f);
}

int LoadWaveTable(const char* path) {
  if (!directSound || !path) return 0;
  FILE* f = OpenGameFileToRead(path, kMaxSongFileBytes);
  if (!f) return 0;
  ReadOrgWaveTable(f, waveTable);
  std::fclose(f);
  return 1;
}

int LoadSong(const char* path) {
  if (!directSound || !path) return 0;
  std::vector<uint8_t> bytes;
  if (!ReadWholeGameFile(path, bytes, kMaxSongFileBytes)) {
    ShowMessageBox("ファイルにアクセスできません", "Error (Load)");
    return 0;
  }

  // Any fault of the file refuses it as a whole before the record is touched.
  OrgSongFile file;
  if (file.Parse(bytes.data(), bytes.size()) != OrgSongFile::kOk) {
    ShowMessageBox("このファイルは使えません", "Error (Load)");
    return 0;
  }
  {
    std::lock_guard<std::mutex> lock(sequencerLock);
    if (!file.CopyTo(orgSong)) return 0;
  }

  for (int t = 0; t < 8; ++t) SetTrackWave(t, orgSong.tracks[t].wave, orgSong.tracks[t].pipi);
  std::string folder = FolderOf(path);
  for (int d = 0; d < 8; ++d) {
    uint8_t sample = orgSong.tracks[8 + d].wave;
    if (sample >= 12) {
      // No such drum: the track stays silent rather than playing the last song's sample.
      ReleaseDrumBuffer(d);
      continue;
    }
    LoadDrumSample((folder + kDrumFiles[sample]).c_str(), d);
  }

  std::lock_guard<std::mutex> lock(sequencerLock);
  Seek(0);
  return 1;
}

}  // namespace OrgPlayer
