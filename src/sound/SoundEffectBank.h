// The short sound effects of every scene, by their row in the effect list.
#pragma once

#include <cstdint>

class SoundEffectBank {
 public:
  virtual ~SoundEffectBank();
  void Load();
  int Play(int n);
  void Reset();
};
