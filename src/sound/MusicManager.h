// Plays, fades and interrupts the songs of the music list.
#pragma once

#include <cstdint>

#include "platform/SoundDevice.h"

class MusicManager {
 public:
  virtual ~MusicManager();
  void Init(kit::SoundDevice* directSound);
  void FadeStep();
  void PlaySong(int n);
  void Stop();
  void Release();
};
