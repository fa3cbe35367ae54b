#include "sound/MusicManager.h"

#include <cstdio>
#include <cstring>
#include <mutex>

#include "platform/Kit.h"
#include "sound/OrgPlayer.h"
#include "sound/OrgSong.h"
#include "sound/SoundListReader.h"

namespace {

// Song numbers come from scripts and battle data: one that names no row of the table is
// silence rather than a read beyond songNames.
int CheckedSong(int n) { return n >= 0 && n < MusicManager::kMaxSongs ? n : -1; }

}  // namespace

MusicManager::~MusicManager() {
  if (initialised) {
    Stop();
    Release();
  }
}

void MusicManager::Init(kit::SoundDevice* directSound) {
  OrgPlayer::directSound = directSound;
  if (directSound == nullptr) return;
  if (!OrgPlayer::LoadWaveTable("Org\\Wave100.dat")) return;
  orgSong.Reset();
  ReadSongList();
  initialised = 1;
  currentSong = -1;
}

void MusicManager::ReadSongList() {
  std::memset(songNames, 0, sizeof songNames);
  songCount = 0;
  FILE* file = OpenGameFileToRead("Org\\music.csv", kMaxTableFileBytes);
  if (file == nullptr) return;
  SoundListReader reader(file);
  // Every read counts, the one that ends the list too, so songCount is the rows + 1.
  for (int row = 0;; ++row) {
    ++songCount;
    if (row == kMaxSongs) break;
    if (reader.ReadRow(songNames[row], kNameBytes) != SoundListReader::kRow) break;
  }
  std::fclose(file);
}

void MusicManager::PlaySong(int n) {
  n = CheckedSong(n);
  fadeVolume = 127;
  nextSong = -1;
  fadingOut = 0;
  if (n == currentSong) {
    SetMasterVolume(127);
    return;
  }
  SwitchTo(n);
}

void MusicManager::SwitchTo(int n) {
  if (n == -1) {
    SetMasterVolume(0);
    Stop();
    currentSong = -1;
    return;
  }
  Stop();
  SetMasterVolume(127);
  currentSong = n;
  // A song that cannot be loaded leaves silence instead of replaying the previous song's
  // notes from where they stopped.
  if (LoadSongFile(songNames[n])) StartPlayback();
}

void MusicManager::FadeToSong(int n) {
  n = CheckedSong(n);
  if (n == currentSong) return;
  fadingOut = 1;
  nextSong = n;
}

void MusicManager::SetInterruptSong(int n) { interruptSong = n; }

void MusicManager::SetResumeSong(int n) { resumeSong = n; }

void MusicManager::PlayInterruptSong(int) {
  fadingIn = 0;
  SetMasterVolume(127);
  resumePosition = GetPosition();
  resumeSong = currentSong;
  PlaySong(interruptSong);
}

void MusicManager::ResumeSong() {
  Stop();
  fadeVolume = 127;
  nextSong = -1;
  fadingOut = 0;
  // Also when it is the current song: the interrupt song may have been the song that played.
  SwitchTo(CheckedSong(resumeSong));
  SetPosition(resumePosition);
  fadingIn = 1;
  fadingOut = 0;
  fadeVolume = 10;
  SetMasterVolume(10);
}

void MusicManager::FadeStep() {
  if (fadingOut) {
    --fadeVolume;
    SetMasterVolume(fadeVolume);
    if (fadeVolume <= 0) PlaySong(nextSong);
  } else if (fadingIn) {
    fadeVolume += 2;
    if (fadeVolume > 50) fadeVolume += 2;
    SetMasterVolume(fadeVolume);
    if (fadeVolume >= 127) {
      fadeVolume = 127;
      SetMasterVolume(127);
      fadingIn = 0;
    }
  }
}

void MusicManager::SetMasterVolume(int v) {
  if (OrgPlayer::directSound != nullptr && v >= 0 && v <= 127) OrgPlayer::masterVolume = v;
}

int MusicManager::GetPosition() {
  if (OrgPlayer::directSound == nullptr) return 0;
  std::lock_guard<std::mutex> lock(OrgPlayer::sequencerLock);
  return OrgPlayer::playPosition;
}

void MusicManager::SetPosition(int step) {
  if (OrgPlayer::directSound == nullptr) return;
  std::lock_guard<std::mutex> lock(OrgPlayer::sequencerLock);
  OrgPlayer::Seek(step);
}

int MusicManager::LoadSongFile(const char* path) {
  if (OrgPlayer::directSound == nullptr) return 0;
  return OrgPlayer::LoadSong(path);
}

void MusicManager::StartPlayback() {
  if (OrgPlayer::directSound != nullptr) OrgPlayer::StartTimer(orgSong.wait);
}

void MusicManager::Stop() {
  if (OrgPlayer::directSound == nullptr) return;
  // Killed outside the lock: a tick in progress finishes first, and none starts a note after
  // the key-offs.
  OrgPlayer::StopTimer();
  std::lock_guard<std::mutex> lock(OrgPlayer::sequencerLock);
  for (int t = 0; t < 8; ++t) OrgPlayer::PlayMelodyLooped(0, 2, t, orgSong.tracks[t].fineTune);
}

void MusicManager::Release() {
  if (!initialised || OrgPlayer::directSound == nullptr) return;
  // A tick must never walk the freed notes, even when the caller forgot to stop first.
  OrgPlayer::StopTimer();
  orgSong.FreeNotes();
  for (int i = 0; i < 8; ++i) {
    OrgPlayer::ReleaseMelodyBuffers(i);
    OrgPlayer::ReleaseDrumBuffer(i);
  }
  initialised = 0;
}
