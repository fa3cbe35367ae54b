// The Org sequencer: module state and operations that play orgSong on the kit's audio device.
// The instruments are device buffers: per melody track 8 octaves x 2 twins of one wave cycle
// (or a short burst for pipi tracks), per drum track one sample.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

#include "platform/SoundDevice.h"
#include "sound/OrgSong.h"

namespace OrgPlayer {

// Module state. Buffers are device ids, -1 when not built.
extern kit::SoundDevice* directSound;  // null: no music, every operation returns at once
extern int8_t waveTable[100 * 256];
extern int melodyBuffers[8][8][2];
extern int drumBuffers[8];
extern uint8_t soundingKey[8];  // 255 = none
extern uint8_t activeTwin[8];
extern int32_t playPosition;
extern OrgNote* nextNote[16];
extern int32_t stepsLeft[8];
extern int32_t trackVolume[16];
extern std::atomic<int32_t> masterVolume;  // 0-127
// Guards the playback state above while the timer runs: the tick holds it for its whole
// body; the main thread holds it around a seek and the key-offs of a stop. Taken before the
// device's own lock, never after it.
extern std::mutex sequencerLock;
// Called with 100 once on every tick that hits a drum: ScrollLockFlasher::Flash of the global
// flasher. Tests put a counter in its place.
extern int (*flashScrollLock)(int ms);

// The octave table: samples per cycle of an octave's buffers (256 ... 8), and how many cycles
// a pipi buffer of that octave holds (4 ... 32).
int MelodyWaveSize(int octave);
int MelodyPipiCycles(int octave);

// Song, wave table and instruments.
int LoadWaveTable(const char* path);
// Parses and checks the whole file before it replaces orgSong; a refused file leaves the
// song as it was. Takes sequencerLock itself; call it while the timer is stopped.
int LoadSong(const char* path);
int SetTrackWave(int track, int wave, int pipi);
int BuildMelodyBuffers(const int8_t* samples, int track, int pipi);
void ReleaseMelodyBuffers(int track);
void ReleaseDrumBuffer(int drum);
int LoadDrumSample(const char* path, int drum);
void SetMelodyFrequency(int semitone, int track, int fineTune);
void SetMelodyPan(int pan, int track);
void SetMelodyVolume(int volume, int track);
void SetDrumFrequency(int key, int drum);
void SetDrumPan(int pan, int drum);
void SetDrumVolume(int volume, int drum);
void LogError(const char* text);

// Playback. mode -1 is a note on, 2 a key-off.
void PlayMelodyLooped(int key, int mode, int track, int fineTune);
void PlayMelodyOnce(int key, int mode, int track, int fineTune);
void PlayDrum(int key, int drum);
// The caller holds sequencerLock (the tick holds it already).
void Seek(int32_t step);
// wait 0 starts nothing and returns 0.
int StartTimer(uint32_t wait);
// Never under sequencerLock: the device waits for a running tick.
int StopTimer();
// Takes sequencerLock for its whole body.
void Tick();

}  // namespace OrgPlayer
