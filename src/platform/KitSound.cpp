// Sound handles and the audio device. Not built yet: there is no device and every sound
// handle is invalid.
#include "Kit.h"

kit::SoundDevice* GetDirectSound() { return nullptr; }
int LoadSoundFile(const char*) { return -1; }
int PlaySoundHandle(int, int) { return -1; }
int StopSoundHandle(int) { return -1; }
int IsSoundHandlePlaying(int) { return -1; }
int DeleteSoundHandle(int, int) { return -1; }
int DeleteAllSounds(int) { return 0; }
