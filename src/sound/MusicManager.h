// Plays, fades and interrupts the songs of the music list.
#pragma once

#include <cstdint>

class MusicManager {
 public:
  virtual ~MusicManager();
  void Init(void* directSound);
  void FadeStep();
  void PlaySong(int n);
  void Stop();
  void Release();
};
