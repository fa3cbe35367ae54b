// Plays, fades and interrupts the songs of the music list. Songs are known by their row in
// Org\music.csv; -1 is silence.
#pragma once

#include <cstdint>

#include "platform/SoundDevice.h"

class MusicManager {
 public:
  static constexpr int kMaxSongs = 50;
  static constexpr int kNameBytes = 32;

  MusicManager() = default;
  virtual ~MusicManager();

  // Hands the device to the sequencer, loads the wave table and reads the song list.
  void Init(kit::SoundDevice* directSound);
  // Plays song n (or silence for -1); the song that plays goes on at full volume.
  void PlaySong(int n);
  // Fades the current song out over 127 frames, then plays n.
  void FadeToSong(int n);
  void SetInterruptSong(int n);
  void SetResumeSong(int n);
  // Remembers the current song and its step, then plays the interrupt song.
  void PlayInterruptSong(int unused = -1);
  // Plays the resume song again from the remembered step, fading in.
  void ResumeSong();
  // One frame of the running fade.
  void FadeStep();
  // 0-127; other values are ignored.
  void SetMasterVolume(int v);
  int GetPosition();
  void SetPosition(int step);
  // 1 when the song was loaded.
  int LoadSongFile(const char* path);
  void StartPlayback();
  void Stop();
  void Release();

  char songNames[kMaxSongs][kNameBytes] = {};
  uint8_t initialised = 0;
  int32_t fadeVolume = 127;
  int32_t currentSong = -1;
  int32_t nextSong = -1;
  int32_t resumeSong = 0;
  int32_t interruptSong = 0;
  int32_t resumePosition = 0;
  uint8_t fadingOut = 0;
  uint8_t fadingIn = 0;
  int32_t songCount = 0;

 private:
  void ReadSongList();
  // PlaySong for a song other than the current one.
  void SwitchTo(int n);
};
