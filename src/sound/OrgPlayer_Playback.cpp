// Playback: note on and key-off on the twin buffers, drum hits, the tick, seek and the timer.
#include <algorithm>

#include "frame/FrameGlobals.h"
#include "sound/OrgPlayer.h"

namespace OrgPlayer {

namespace {

int FlashScrollLockLight(int ms) { return scrollLockFlasher.Flash(ms); }

int MelodyBuffer(int track, int key, int twin) { return melodyBuffers[track][key / 12][twin & 1]; }

void PlayBuffer(int id, bool loop) {
  if (id >= 0) directSound->Play(id, loop);
}

bool ValidNote(int key, int track) {
  return directSound && track >= 0 && track <= 7 && key >= 0 && key <= 95 &&
         MelodyBuffer(track, key, activeTwin[track]) >= 0;
}

}  // namespace

int (*flashScrollLock)(int ms) = FlashScrollLockLight;

void PlayMelodyLooped(int key, int mode, int track, int fineTune) {
  if (!ValidNote(key, track)) return;
  uint8_t& sounding = soundingKey[track];
  uint8_t& twin = activeTwin[track];
  if (mode == -1) {
    if (sounding == 255) {
      SetMelodyFrequency(key % 12, track, fineTune);
      PlayBuffer(MelodyBuffer(track, key, twin), true);
      sounding = static_cast<uint8_t>(key);
    } else if (sounding == key) {
      // The old buffer ends after its cycle while its twin takes over the tone.
      PlayBuffer(MelodyBuffer(track, key, twin), false);
      twin ^= 1;
      PlayBuffer(MelodyBuffer(track, key, twin), true);
    } else {
      if (sounding <= 95) PlayBuffer(MelodyBuffer(track, sounding, twin), false);
      twin ^= 1;
      SetMelodyFrequency(key % 12, track, fineTune);
      PlayBuffer(MelodyBuffer(track, key, twin), true);
      sounding = static_cast<uint8_t>(key);
    }
  } else if (mode == 2 && sounding != 255) {
    if (sounding <= 95) PlayBuffer(MelodyBuffer(track, sounding, twin), false);
    sounding = 255;
  }
}

void PlayMelodyOnce(int key, int mode, int track, int fineTune) {
  if (!ValidNote(key, track)) return;
  uint8_t& sounding = soundingKey[track];
  uint8_t& twin = activeTwin[track];
  if (mode == -1) {
    if (sounding == 255) {
      SetMelodyFrequency(key % 12, track, fineTune);
      PlayBuffer(MelodyBuffer(track, key, twin), false);
      sounding = static_cast<uint8_t>(key);
    } else if (sounding == key) {
      // The previous burst plays on to its end in the other twin.
      twin ^= 1;
      PlayBuffer(MelodyBuffer(track, key, twin), false);
    } else {
      twin ^= 1;
      SetMelodyFrequency(key % 12, track, fineTune);
      PlayBuffer(MelodyBuffer(track, key, twin), false);
      sounding = static_cast<uint8_t>(key);
    }
  } else if (mode == 2) {
    sounding = 255;
  }
}

void PlayDrum(int key, int drum) {
  if (!directSound || drum < 0 || drum > 7 || drumBuffers[drum] < 0) return;
  int id = drumBuffers[drum];
  directSound->Stop(id);
  directSound->SetPosition(id, 0);
  SetDrumFrequency(key, drum);
  directSound->Play(id, false);
}

void Seek(int32_t step) {
  for (int t = 0; t < OrgSong::kTracks; ++t) {
    OrgNote* note = orgSong.tracks[t].firstNote;
    while (note && note->step < step) note = note->next;
    nextNote[t] = note;
  }
  playPosition = step;
}

void Tick() {
  std::lock_guard<std::mutex> lock(sequencerLock);
  if (!directSound) return;
  const int32_t master = std::clamp(masterVolume.load(), int32_t{0}, int32_t{127});

  for (int t = 0; t < 8; ++t) {
    const OrgTrack& track = orgSong.tracks[t];
    auto play = track.pipi ? PlayMelodyOnce : PlayMelodyLooped;
    if (OrgNote* note = nextNote[t]; note && note->step == playPosition) {
      if (note->key != 255) {
        play(note->key, -1, t, track.fineTune);
        stepsLeft[t] = note->length;
      }
      if (note->pan != 255) SetMelodyPan(note->pan, t);
      if (note->volume != 255) trackVolume[t] = note->volume;
      nextNote[t] = note->next;
    }
    // Key 0 picks the octave-0 buffer: a track without one is never keyed off here.
    if (stepsLeft[t] == 0) play(0, 2, t, track.fineTune);
    if (stepsLeft[t] > 0) --stepsLeft[t];
    if (nextNote[t]) SetMelodyVolume(trackVolume[t] * master / 127, t);
  }

  bool drumHit = false;
  for (int d = 0; d < 8; ++d) {
    const int t = 8 + d;
    if (OrgNote* note = nextNote[t]; note && note->step == playPosition) {
      if (note->key != 255) {
        PlayDrum(note->key, d);
        drumHit = true;
      }
      if (note->pan != 255) SetDrumPan(note->pan, d);
      if (note->volume != 255) trackVolume[t] = note->volume;
      nextNote[t] = note->next;
    }
    if (nextNote[t]) SetDrumVolume(trackVolume[t] * master / 127, d);
  }
  if (drumHit && flashScrollLock) flashScrollLock(100);

  // In 64 bits, so a repeat step at the top of the range cannot overflow.
  if (int64_t{playPosition} + 1 >= orgSong.endStep)
    Seek(orgSong.repeatStep);
  else
    ++playPosition;
}

int StartTimer(uint32_t wait) {
  // A step of 0 ms would spin; a song with one is refused when it loads.
  if (!directSound || wait == 0) return 0;
  return directSound->StartTimer(wait, Tick) ? 1 : 0;
}

int StopTimer() {
  if (!directSound) return 0;
  return directSound->StopTimer() ? 1 : 0;
}

}  // namespace OrgPlayer
