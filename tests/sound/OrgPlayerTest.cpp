// The sequencer: the mappings onto the device, note on and off on the twin buffers, drum hits,
// the tick's volume updates, the loop and seeking, and the timer.
#include <mutex>

#include "OrgSoundFixture.h"

namespace {

using Calls = std::vector<std::string>;

std::string Line(const char* what, int id, long long value) {
  return RecordingDevice::Line(what, id, value);
}
std::string Play(int id, const char* how) { return RecordingDevice::Play(id, how); }

class OrgPlayerTest : public OrgSoundTest {};

// A song whose track 0 holds the notes given and nothing else.
TestSong OneTrack(std::vector<SongNote> notes, uint8_t pipi = 0, uint16_t fineTune = 1000) {
  TestSong song;
  song.tracks[0].notes = std::move(notes);
  song.tracks[0].pipi = pipi;
  song.tracks[0].fineTune = fineTune;
  return song;
}

TEST_F(OrgPlayerTest, MelodyFrequencyFollowsTheOctaveTable) {
  struct Case {
    int semitone, semitoneHz, fineTune, octave;
    int hz;  // worked out by hand from the octave and semitone tables
  } cases[] = {
      {0, 262, 1000, 4, 33536},   // key 48: 64 x 16 x 262 / 8, a 64-sample cycle at 524 Hz
      {9, 440, 1000, 0, 14080},   // 256 x 1 x 440 / 8
      {11, 494, 1010, 7, 63242},  // 8 x 128 x 494 / 8 + 10
      {1, 277, 990, 2, 17718},    // 128 x 4 x 277 / 8 - 10
  };
  Load(OneTrack({}));
  for (const Case& c : cases) {
    SCOPED_TRACE("semitone " + std::to_string(c.semitone) + " fine tune " +
                 std::to_string(c.fineTune));
    OrgPlayer::SetMelodyFrequency(c.semitone, 0, c.fineTune);
    Calls calls = device_.Take();
    ASSERT_EQ(calls.size(), 16u);
    EXPECT_EQ(calls[2 * c.octave], Line("Frequency", MelodyId(0, c.octave, 0), c.hz));
    EXPECT_EQ(calls[2 * c.octave + 1], Line("Frequency", MelodyId(0, c.octave, 1), c.hz));
    // Every octave sounds the semitone times 2^octave / 8 Hz: the buffer frequency less the
    // fine tune, over the samples of one cycle.
    static const int kSize[8] = {256, 256, 128, 128, 64, 32, 16, 8};
    for (int o = 0; o < 8; ++o) {
      for (int w = 0; w < 2; ++w) {
        const std::string& call = calls[2 * o + w];
        EXPECT_EQ(call.substr(0, call.rfind(' ')),
                  "Frequency " + std::to_string(MelodyId(0, o, w)));
        int hz = std::stoi(call.substr(call.rfind(' ') + 1));
        EXPECT_EQ((hz - (c.fineTune - 1000)) * 8, kSize[o] * c.semitoneHz * (1 << o)) << call;
      }
    }
  }
}

TEST_F(OrgPlayerTest, PanVolumeAndDrumFrequencyMappings) {
  Load(OneTrack({}));
  OrgPlayer::soundingKey[0] = 50;  // octave 4
  OrgPlayer::activeTwin[0] = 1;
  const int melody = MelodyId(0, 4, 1);
  const int drum = OrgPlayer::drumBuffers[3];
  ASSERT_GE(drum, 0);
  struct Pan {
    int pan, hundredths;
  } pans[] = {{0, -2560}, {3, -1270}, {6, 0}, {12, 2560}};
  for (const Pan& p : pans) {
    SCOPED_TRACE("pan " + std::to_string(p.pan));
    OrgPlayer::SetMelodyPan(p.pan, 0);
    OrgPlayer::SetDrumPan(p.pan, 3);
    EXPECT_EQ(device_.Take(),
              (Calls{Line("Pan", melody, p.hundredths), Line("Pan", drum, p.hundredths)}));
  }
  struct Volume {
    int volume, hundredths;
  } volumes[] = {{0, -2040}, {200, -440}, {254, -8}};
  for (const Volume& v : volumes) {
    SCOPED_TRACE("volume " + std::to_string(v.volume));
    OrgPlayer::SetMelodyVolume(v.volume, 0);
    OrgPlayer::SetDrumVolume(v.volume, 3);
    EXPECT_EQ(device_.Take(),
              (Calls{Line("Volume", melody, v.hundredths), Line("Volume", drum, v.hundredths)}));
  }
  for (int key : {0, 10, 95}) {
    OrgPlayer::SetDrumFrequency(key, 3);
    EXPECT_EQ(device_.Take(), (Calls{Line("Frequency", drum, key * 800 + 100)}));
  }
  // Nothing sounds: volume and pan have no buffer to go to.
  OrgPlayer::soundingKey[0] = 255;
  OrgPlayer::SetMelodyVolume(100, 0);
  OrgPlayer::SetMelodyPan(6, 0);
  EXPECT_TRUE(device_.Take().empty());
}

TEST_F(OrgPlayerTest, LoopedTrackHandsNotesToTheTwin) {
  Load(OneTrack({{0, 48, 10}, {1, 48, 10}, {2, 50, 10}, {3, 62, 1}}));
  const int a = MelodyId(0, 4, 0), b = MelodyId(0, 4, 1), c = MelodyId(0, 5, 1);
  EXPECT_EQ(Tick(), Join({Frequencies(0, 0, 1000), {Play(a, "loop"), Line("Volume", a, -2040)}}));
  // The same key: the sounding buffer finishes its cycle, the twin loops, no new frequency.
  EXPECT_EQ(Tick(), (Calls{Play(a, "once"), Play(b, "loop"), Line("Volume", b, -2040)}));
  // Another key: the old buffer ends, all 16 buffers are retuned, then the twin loops.
  EXPECT_EQ(Tick(), Join({{Play(b, "once")},
                          Frequencies(0, 2, 1000),
                          {Play(a, "loop"), Line("Volume", a, -2040)}}));
  // Into another octave: the last note, so no volume follows.
  EXPECT_EQ(Tick(), Join({{Play(a, "once")}, Frequencies(0, 2, 1000), {Play(c, "loop")}}));
  EXPECT_EQ(OrgPlayer::soundingKey[0], 62);
  // Length 1: keyed off on the next tick, once.
  EXPECT_EQ(Tick(), (Calls{Play(c, "once")}));
  EXPECT_EQ(OrgPlayer::soundingKey[0], 255);
  EXPECT_TRUE(Tick().empty());
}

TEST_F(OrgPlayerTest, PipiTrackPlaysEveryNoteOnce) {
  Load(OneTrack({{0, 48, 5}, {1, 48, 5}, {2, 50, 1}}, 1));
  ASSERT_EQ(orgSong.tracks[0].pipi, 1);
  const int a = MelodyId(0, 4, 0), b = MelodyId(0, 4, 1);
  EXPECT_EQ(Tick(), Join({Frequencies(0, 0, 1000), {Play(a, "once"), Line("Volume", a, -2040)}}));
  // The same key: the burst in the twin; the first plays on untouched.
  EXPECT_EQ(Tick(), (Calls{Play(b, "once"), Line("Volume", b, -2040)}));
  EXPECT_EQ(Tick(), Join({Frequencies(0, 2, 1000), {Play(a, "once")}}));
  // The key-off only forgets the key: the burst plays to its end.
  EXPECT_TRUE(Tick().empty());
  EXPECT_EQ(OrgPlayer::soundingKey[0], 255);
}

TEST_F(OrgPlayerTest, KeyOffComesAfterTheNoteLength) {
  struct Case {
    uint8_t length;
    int keyOffTick;
  } cases[] = {{0, 0}, {1, 1}, {5, 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE("length " + std::to_string(c.length));
    Load(OneTrack({{0, 36, c.length}}));
    const int id = MelodyId(0, 3, 0);
    for (int tick = 0; tick <= c.keyOffTick + 2; ++tick) {
      Calls calls = Tick();
      bool keyedOff = std::find(calls.begin(), calls.end(), Play(id, "once")) != calls.end();
      EXPECT_EQ(keyedOff, tick == c.keyOffTick) << "tick " << tick;
      EXPECT_EQ(OrgPlayer::soundingKey[0], tick < c.keyOffTick ? 36 : 255) << "tick " << tick;
    }
  }
}

TEST_F(OrgPlayerTest, KeyOffNeedsTheOctaveZeroBuffer) {
  Load(OneTrack({{0, 36, 0}}));
  // The key-off is given key 0: without the octave-0 buffers the tone goes on.
  OrgPlayer::melodyBuffers[0][0][0] = OrgPlayer::melodyBuffers[0][0][1] = -1;
  Calls calls = Tick();
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(calls.back(), Play(MelodyId(0, 3, 0), "loop"));
  EXPECT_EQ(OrgPlayer::soundingKey[0], 36);
}

TEST_F(OrgPlayerTest, DrumsOnOneStepFlashOnce) {
  TestSong song;
  song.tracks[8].notes = {{2, 10, 1, 255, 255}};
  song.tracks[9].notes = {{2, 20, 1, 255, 0}};
  song.tracks[10].notes = {{2, 255, 1, 100, 255}};  // a volume change hits nothing
  Load(song);
  const int d0 = OrgPlayer::drumBuffers[0], d1 = OrgPlayer::drumBuffers[1];
  const int d2 = OrgPlayer::drumBuffers[2];
  // Before the hit the drums with a note ahead are kept at their volume.
  EXPECT_EQ(Tick(), (Calls{Line("Volume", d0, -2040), Line("Volume", d1, -2040),
                           Line("Volume", d2, -2040)}));
  Tick();
  EXPECT_TRUE(flashes_.empty());
  EXPECT_EQ(
      Tick(),
      (Calls{"Stop " + std::to_string(d0), Line("Position", d0, 0), Line("Frequency", d0, 8100),
             Play(d0, "once"), "Stop " + std::to_string(d1), Line("Position", d1, 0),
             Line("Frequency", d1, 16100), Play(d1, "once"), Line("Pan", d1, -2560)}));
  EXPECT_EQ(flashes_, (std::vector<int>{100}));
  EXPECT_EQ(OrgPlayer::trackVolume[10], 100);
  EXPECT_TRUE(Tick().empty());
  EXPECT_EQ(flashes_.size(), 1u);
}

TEST_F(OrgPlayerTest, VolumeFollowsTrackAndMasterWhileANoteIsAhead) {
  Load(OneTrack({{0, 48, 20, 200}, {3, 255, 0, 100}, {5, 255, 0, 50, 12}}));
  const int id = MelodyId(0, 4, 0);
  Calls first = Tick();
  ASSERT_FALSE(first.empty());
  EXPECT_EQ(first.back(), Line("Volume", id, -440));  // 200 x 127 / 127
  EXPECT_EQ(Tick(), (Calls{Line("Volume", id, -440)}));
  OrgPlayer::masterVolume = 64;
  EXPECT_EQ(Tick(), (Calls{Line("Volume", id, -1240)}));  // 200 x 64 / 127 = 100
  // Key 255: only the track volume changes, on the tick of its step.
  EXPECT_EQ(Tick(), (Calls{Line("Volume", id, -1640)}));  // 100 x 64 / 127 = 50
  EXPECT_EQ(Tick(), (Calls{Line("Volume", id, -1640)}));
  // The last note: its pan still applies, but no note is ahead, so the volume stays.
  EXPECT_EQ(Tick(), (Calls{Line("Pan", id, 2560)}));
  EXPECT_EQ(OrgPlayer::trackVolume[0], 50);
  OrgPlayer::masterVolume = 127;
  EXPECT_TRUE(Tick().empty());
  EXPECT_EQ(OrgPlayer::soundingKey[0], 48);
}

TEST_F(OrgPlayerTest, SongLoopsFromEndStepToRepeatStep) {
  TestSong song = OneTrack({{10, 24, 0}, {70, 36, 0}});
  song.repeatStep = 64;
  song.endStep = 128;
  Load(song);
  const std::string early = Play(MelodyId(0, 2, 0), "loop");
  const std::string late = Play(MelodyId(0, 3, 0), "loop");
  int earlyHits = 0, lateHits = 0;
  for (int tick = 0; tick < 300; ++tick) {
    int expected = tick < 128 ? tick : 64 + (tick - 128) % 64;
    ASSERT_EQ(OrgPlayer::playPosition, expected) << "tick " << tick;
    for (const std::string& call : Tick()) {
      earlyHits += call == early;
      lateHits += call == late;
    }
  }
  EXPECT_EQ(earlyHits, 1);
  EXPECT_EQ(lateHits, 4);  // ticks 70, 134, 198 and 262
}

TEST_F(OrgPlayerTest, SeekKeepsSoundingNotesAndSkipsEarlierOnes) {
  TestSong song = OneTrack({{96, 48, 8}, {100, 50, 2}});
  song.tracks[1].notes = {{0, 36, 50}};
  Load(song);
  Tick();
  ASSERT_EQ(OrgPlayer::soundingKey[1], 36);
  ASSERT_EQ(OrgPlayer::stepsLeft[1], 49);
  {
    std::lock_guard<std::mutex> lock(OrgPlayer::sequencerLock);
    OrgPlayer::Seek(100);
  }
  EXPECT_TRUE(device_.Take().empty());
  EXPECT_EQ(OrgPlayer::playPosition, 100);
  EXPECT_EQ(OrgPlayer::soundingKey[1], 36);
  EXPECT_EQ(OrgPlayer::stepsLeft[1], 49);
  EXPECT_EQ(OrgPlayer::nextNote[0], &orgSong.tracks[0].notePool[1]);
  EXPECT_EQ(OrgPlayer::nextNote[1], nullptr);
  // The note at 100 fires; the one at 96 never does, and track 1 goes on sounding.
  Calls calls = Tick();
  EXPECT_EQ(calls, Join({Frequencies(0, 2, 1000), {Play(MelodyId(0, 4, 0), "loop")}}));
  EXPECT_EQ(OrgPlayer::soundingKey[0], 50);
  EXPECT_EQ(OrgPlayer::stepsLeft[1], 48);
}

TEST_F(OrgPlayerTest, TimerRunsTheTick) {
  Load(OneTrack({{0, 48, 1}}));
  EXPECT_EQ(OrgPlayer::StartTimer(orgSong.wait), 1);
  EXPECT_EQ(device_.Take(), (Calls{"StartTimer 100"}));
  ASSERT_TRUE(device_.timerTick);
  device_.timerTick();
  device_.timerTick();
  EXPECT_EQ(OrgPlayer::playPosition, 2);
  EXPECT_EQ(OrgPlayer::soundingKey[0], 255);
  device_.Take();
  EXPECT_EQ(OrgPlayer::StopTimer(), 1);
  EXPECT_EQ(OrgPlayer::StopTimer(), 1);
  EXPECT_EQ(device_.Take(), (Calls{"StopTimer", "StopTimer"}));
  // A step of 0 ms starts nothing.
  EXPECT_EQ(OrgPlayer::StartTimer(0), 0);
  EXPECT_TRUE(device_.Take().empty());
}

TEST_F(OrgPlayerTest, WithoutADeviceEverythingReturnsAtOnce) {
  Load(OneTrack({{0, 48, 1}}));
  OrgPlayer::directSound = nullptr;
  EXPECT_EQ(OrgPlayer::LoadSong("missing.org"), 0);
  EXPECT_EQ(OrgPlayer::LoadWaveTable("Org\\Wave100.dat"), 0);
  EXPECT_EQ(OrgPlayer::StartTimer(100), 0);
  EXPECT_EQ(OrgPlayer::StopTimer(), 0);
  EXPECT_EQ(OrgPlayer::SetTrackWave(0, 1, 0), 0);
  EXPECT_EQ(OrgPlayer::LoadDrumSample("Org\\Bass01.wav", 0), 0);
  OrgPlayer::Tick();
  OrgPlayer::PlayDrum(10, 0);
  OrgPlayer::PlayMelodyLooped(48, -1, 0, 1000);
  EXPECT_EQ(OrgPlayer::playPosition, 0);
  EXPECT_EQ(OrgPlayer::soundingKey[0], 255);
  EXPECT_TRUE(device_.calls.empty());
  EXPECT_TRUE(Boxes().empty());
}

}  // namespace
