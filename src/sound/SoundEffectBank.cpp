#include "sound/SoundEffectBank.h"

SoundEffectBank::~SoundEffectBank() = default;

void SoundEffectBank::Load() {}

int SoundEffectBank::Play(int n) {
  (void)n;
  return 0;
}

void SoundEffectBank::Reset() {}
