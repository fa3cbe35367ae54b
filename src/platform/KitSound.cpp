// Sound handles and the audio device. A sound handle is 0x20000 + slot and owns one device
// buffer holding a WAV file's samples.
#include <cstdio>
#include <vector>

#include "AudioMixer.h"
#include "Kit.h"
#include "KitState.h"
#include "WavReader.h"

namespace kit {

namespace {

constexpr int kSoundHandleBase = 0x20000;
constexpr int kSoundSlots = 512;

struct SoundKit {
  Backend* backend = nullptr;  // the backend the device was offered to, between init and end
  bool attached = false;       // the backend pulls the device's stream
  std::vector<int> slots = std::vector<int>(kSoundSlots, -1);  // device buffer id, -1 = free
};

SoundKit& Sound() {
  static SoundKit sound;
  return sound;
}

// The device buffer behind a handle, or -1.
int BufferOf(int handle) {
  if (handle < kSoundHandleBase || handle >= kSoundHandleBase + kSoundSlots) return -1;
  return Sound().slots[static_cast<size_t>(handle - kSoundHandleBase)];
}

}  // namespace

AudioMixer& KitMixer() {
  // Never destroyed: global objects of the game that kept the device may still release
  // their buffers while the program exits.
  static AudioMixer* mixer = new AudioMixer(PeriodicTimer::Mode::kThread);
  return *mixer;
}

void StartKitSound(Backend& backend) {
  EndKitSound();
  AudioMixer& mixer = KitMixer();
  mixer.Reset();
  // Whatever pulls the mix runs the music's ticks at their exact frames; a timer thread
  // could only start a note at the next block the card asks for. The thread is left for a
  // host without sound, and never runs on a virtual clock.
  mixer.SetTimerMode(PeriodicTimer::Mode::kManual);
  SoundKit& sound = Sound();
  sound.backend = &backend;
  sound.attached = backend.StartAudio(mixer);
  if (!sound.attached && !backend.RendersAudioOnItsClock())
    mixer.SetTimerMode(PeriodicTimer::Mode::kThread);
  AppLog(sound.attached ? "audio started" : "no audio device: the game runs silent");
}

void EndKitSound() {
  SoundKit& sound = Sound();
  if (!sound.backend) return;
  AudioMixer& mixer = KitMixer();
  // The timer first: a tick may still be calling into the device.
  mixer.StopTimer();
  if (sound.attached) sound.backend->StopAudio();
  sound.slots.assign(kSoundSlots, -1);
  mixer.Reset();
  sound.backend = nullptr;
  sound.attached = false;
}

}  // namespace kit

using kit::Sound;

kit::SoundDevice* GetDirectSound() { return Sound().attached ? &kit::KitMixer() : nullptr; }

int LoadSoundFile(const char* path) {
  kit::SoundKit& sound = Sound();
  if (!path || !sound.attached) return -1;
  size_t slot = 0;
  while (slot < sound.slots.size() && sound.slots[slot] >= 0) ++slot;
  if (slot == sound.slots.size()) return -1;

  std::vector<uint8_t> bytes;
  kit::WavSound wav;
  if (!ReadWholeGameFile(path, bytes, kMaxSoundFileBytes)) return -1;
  if (!kit::ReadWav(bytes.data(), bytes.size(), wav)) {
    LogFileProblem(path, "not a sound the kit can play");
    return -1;
  }
  kit::AudioMixer& mixer = kit::KitMixer();
  const uint32_t size = static_cast<uint32_t>(wav.samples.size());
  const int id = mixer.CreateBuffer(wav.format, size);
  if (id < 0) return -1;
  if (!mixer.WriteBuffer(id, 0, wav.samples.data(), size)) {
    mixer.ReleaseBuffer(id);
    return -1;
  }
  sound.slots[slot] = id;
  return kit::kSoundHandleBase + static_cast<int>(slot);
}

int PlaySoundHandle(int handle, int playType) {
  const int id = kit::BufferOf(handle);
  if (id < 0 || (playType != kPlayOnce && playType != kPlayLoop)) return -1;
  return kit::KitMixer().Play(id, playType == kPlayLoop) ? 0 : -1;
}

int StopSoundHandle(int handle) {
  const int id = kit::BufferOf(handle);
  if (id < 0) return -1;
  kit::AudioMixer& mixer = kit::KitMixer();
  mixer.Stop(id);
  return mixer.SetPosition(id, 0) ? 0 : -1;
}

int IsSoundHandlePlaying(int handle) {
  const int id = kit::BufferOf(handle);
  if (id < 0) return -1;
  return kit::KitMixer().IsPlaying(id) ? 1 : 0;
}

int DeleteSoundHandle(int handle, int) {
  const int id = kit::BufferOf(handle);
  if (id < 0) return -1;
  kit::KitMixer().ReleaseBuffer(id);
  Sound().slots[static_cast<size_t>(handle - kit::kSoundHandleBase)] = -1;
  return 0;
}

int DeleteAllSounds(int) {
  kit::SoundKit& sound = Sound();
  for (int& id : sound.slots) {
    if (id >= 0) kit::KitMixer().ReleaseBuffer(id);
    id = -1;
  }
  return 0;
}
