// The music manager: the song list, playing and switching songs, the fades, the battle
// interrupt and resume, and song numbers that name no song.
#include <algorithm>

#include "OrgSoundFixture.h"
#include "encoders/OrgWriter.h"
#include "encoders/SoundListWriter.h"
#include "encoders/WaveTableWriter.h"
#include "sound/MusicManager.h"

namespace {

using Calls = std::vector<std::string>;

// Before each test the fixture writes a wave table, three songs and a song list into the data
// folder; device_ records each call the manager makes, and Take drains them so a test sees only
// the calls of one step.
class MusicManagerTest : public OrgSoundTest {
 protected:
  void SetUp() override {
    OrgSoundTest::SetUp();
    // The table is empty, but Init still needs the file to exist: without it nothing is read.
    WriteFile("Org/Wave100.dat", encoders::EncodeWaveTable({}));
    // Three songs told apart by their step length, each with one long note on track 0.
    for (int i = 0; i < 3; ++i) WriteFile(kSongFiles[i], Song(kWaits[i]));
    // Twenty rows cycle through the three files, so songs 0, 3, 6 and so on all play a.org.
    WriteList(20);
  }

  static constexpr const char* kSongFiles[3] = {"a.org", "b.org", "c.org"};
  // These step lengths are what each song's StartTimer call carries, which is how the tests tell
  // which file was loaded.
  static constexpr uint16_t kWaits[3] = {100, 120, 140};

  static std::vector<uint8_t> Song(uint16_t wait) {
    encoders::OrgSongData song;
    song.wait = wait;
    song.endStep = 400;
    song.tracks[0].notes = {{0, 48, 200, 100, 255}};
    // Track 8 gets a one-step note as well as track 0's long note.
    song.tracks[8].notes = {{0, 27, 1, 100, 255}};
    return encoders::EncodeOrg(song);
  }
  // A list of `rows` rows, song n playing file n mod 3.
  void WriteList(int rows) {
    std::vector<encoders::SoundListRow> list;
    for (int n = 0; n < rows; ++n) list.push_back({kSongFiles[n % 3], "song" + std::to_string(n)});
    std::string text;
    ASSERT_TRUE(encoders::EncodeSoundList(list, text));
    WriteText("Org/music.csv", text);
  }
  void WriteText(const std::string& relative, const std::string& text) {
    WriteFile(relative, std::vector<uint8_t>(text.begin(), text.end()));
  }

  // The step lengths of the timers started since the last look; the other calls are dropped.
  std::vector<int> TimerStarts() {
    std::vector<int> periods;
    for (const std::string& c : device_.Take())
      if (c.rfind("StartTimer ", 0) == 0) periods.push_back(std::stoi(c.substr(11)));
    return periods;
  }
  void Ticks(int n) {
    for (int i = 0; i < n; ++i) {
      // A null timerTick means no timer runs, so ticking would be meaningless.
      ASSERT_TRUE(device_.timerTick) << "no timer runs";
      device_.timerTick();
    }
  }
  // The master volume lives in OrgPlayer as an atomic shared by all managers, not in the manager
  // object.
  static int Master() { return OrgPlayer::masterVolume.load(); }
};

TEST_F(MusicManagerTest, InitReadsTheListAndCountsTheReads) {
  MusicManager music;
  music.Init(&device_);
  EXPECT_EQ(music.initialised, 1);
  EXPECT_EQ(music.currentSong, -1);
  // 20 rows: 21 reads, the last one meeting the end of the file.
  EXPECT_EQ(music.songCount, 21);
  for (int n = 0; n < 20; ++n) EXPECT_STREQ(music.songNames[n], kSongFiles[n % 3]) << n;
  // Slots past the list stay empty strings up to kMaxSongs.
  for (int n = 20; n < MusicManager::kMaxSongs; ++n) EXPECT_STREQ(music.songNames[n], "") << n;
}

// songCount counts every read, the failing one included, and the first bad row ends the reading,
// keeping only the rows before it.
TEST_F(MusicManagerTest, ListRowsAreBoundedAndABadRowEndsTheReading) {
  const std::string longPath(32, 'p');
  const std::string longWord(100, 'w');
  std::string sixty;
  for (int n = 0; n < 60; ++n) sixty += std::to_string(n) + ",s" + std::to_string(n) + ".org,w\n";
  struct Case {
    const char* name;
    std::string text;
    int songCount;
    std::vector<std::string> names;  // the rows kept, from song 0
  } cases[] = {
      {"no line break at the end", "0,a.org,x\n1,b.org,y", 3, {"a.org", "b.org"}},
      {"empty file", "", 1, {}},
      {"windows line ends", "0,a.org,x\r\n1,b.org,y\r\n", 3, {"a.org", "b.org"}},
      {"row without a number", "0,a.org,x\nzz,b.org,y\n2,c.org,z\n", 2, {"a.org"}},
      {"no comma after the number", "0,a.org,x\n1 b.org,y\n", 2, {"a.org"}},
      {"empty path", "0,a.org,x\n1,,y\n", 2, {"a.org"}},
      {"third field with a blank", "0,a.org,two words\n1,b.org,y\n", 2, {"a.org"}},
      {"path of 31 bytes", "0," + std::string(31, 'q') + ",x\n", 2, {std::string(31, 'q')}},
      {"path of 32 bytes", "0,a.org,x\n1," + longPath + ",x\n2,c.org,z\n", 2, {"a.org"}},
      {"third field of 100 bytes", "0,a.org,x\n1,b.org," + longWord + "\n", 2, {"a.org"}},
      {"path across a line break", "0,a.org\n1,b.org,x\n", 2, {"a.org\n1"}},
      {"more than 50 rows", sixty, 51, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteText("Org/music.csv", c.text);
    MusicManager music;
    music.Init(&device_);
    EXPECT_EQ(music.songCount, c.songCount);
    std::vector<std::string> names = c.names;
    // The sixty-row case lists no names in its table; they are filled in here, keeping the first
    // 50 and giving a count of 51.
    if (names.empty() && c.songCount == 51)
      for (int n = 0; n < 50; ++n) names.push_back("s" + std::to_string(n) + ".org");
    for (int n = 0; n < MusicManager::kMaxSongs; ++n)
      EXPECT_EQ(music.songNames[n], n < static_cast<int>(names.size()) ? names[n] : "") << n;
    // Each case starts a fresh manager on a rewritten list, so the previous one is released first.
    music.Release();
  }
}

// Without the list, Init succeeds with no songs; without the wave table, Init fails and does not
// read the list at all.
TEST_F(MusicManagerTest, WithoutWaveTableOrListNothingIsRead) {
  {
    std::filesystem::remove(root_ + "/Org/music.csv");
    MusicManager music;
    music.Init(&device_);
    EXPECT_EQ(music.initialised, 1);
    EXPECT_EQ(music.songCount, 0);
    music.Release();
  }
  {
    WriteList(5);
    std::filesystem::remove(root_ + "/Org/Wave100.dat");
    MusicManager music;
    music.Init(&device_);
    EXPECT_EQ(music.initialised, 0);
    EXPECT_EQ(music.songCount, 0);
    EXPECT_STREQ(music.songNames[0], "");
  }
}

TEST_F(MusicManagerTest, PlaySongLoadsTheSongAndStartsItsTimer) {
  MusicManager music;
  music.Init(&device_);
  device_.Take();
  // Song 1 plays b.org, hence the timer of 120.
  music.PlaySong(1);
  Calls calls = device_.Take();
  ASSERT_FALSE(calls.empty());
  // The old timer is stopped before the song is loaded; the new one starts last.
  EXPECT_EQ(calls.front(), "StopTimer");
  EXPECT_EQ(calls.back(), "StartTimer 120");
  EXPECT_EQ(music.currentSong, 1);
  EXPECT_EQ(Master(), 127);
  Ticks(5);
  // The position counts timer ticks: five ticks give step 5.
  EXPECT_EQ(music.GetPosition(), 5);

  music.PlaySong(5);  // another row of the same file: still a new song, so a restart
  // Song 5 plays file 5 mod 3, that is c.org, whose step length is 140.
  EXPECT_EQ(TimerStarts(), std::vector<int>{140});
  EXPECT_EQ(music.GetPosition(), 0);
}

TEST_F(MusicManagerTest, PlayingTheCurrentSongRestoresFullVolumeWithoutRestart) {
  MusicManager music;
  music.Init(&device_);
  music.PlaySong(0);
  Ticks(7);
  music.FadeToSong(2);
  // Each step lowers the master by one: 127 less 87 gives 40.
  for (int i = 0; i < 87; ++i) music.FadeStep();
  EXPECT_EQ(Master(), 40);
  device_.Take();

  // Asking for the song already playing cancels the pending fade-out and restores volume without
  // touching the device.
  music.PlaySong(0);
  EXPECT_EQ(device_.Take(), Calls{});  // no stop, no load, no timer
  EXPECT_EQ(Master(), 127);
  EXPECT_EQ(music.fadingOut, 0);
  EXPECT_EQ(music.nextSong, -1);
  EXPECT_EQ(music.fadeVolume, 127);
  EXPECT_EQ(music.GetPosition(), 7);
  // The cancelled fade-out does not come back.
  for (int i = 0; i < 200; ++i) music.FadeStep();
  EXPECT_EQ(Master(), 127);
  EXPECT_EQ(music.currentSong, 0);
}

TEST_F(MusicManagerTest, FadeToTheCurrentSongDoesNothing) {
  MusicManager music;
  music.Init(&device_);
  music.PlaySong(2);
  device_.Take();
  music.FadeToSong(2);
  EXPECT_EQ(music.fadingOut, 0);
  // 130 steps are more than a full fade would take, so any hidden fade would have finished.
  for (int i = 0; i < 130; ++i) music.FadeStep();
  EXPECT_EQ(Master(), 127);
  EXPECT_EQ(device_.Take(), Calls{});
}

TEST_F(MusicManagerTest, FadeOutTakes127FramesThenPlaysTheNextSong) {
  MusicManager music;
  music.Init(&device_);
  music.PlaySong(0);
  device_.Take();
  music.FadeToSong(1);
  // The first 126 steps only lower the master; no song starts until it would reach 0.
  for (int frame = 1; frame <= 126; ++frame) {
    music.FadeStep();
    ASSERT_EQ(Master(), 127 - frame) << "frame " << frame;
    ASSERT_EQ(TimerStarts(), std::vector<int>{}) << "frame " << frame;
  }
  // The 127th step switches to song 1 and puts the master back to 127.
  music.FadeStep();
  EXPECT_EQ(TimerStarts(), std::vector<int>{120});
  EXPECT_EQ(music.currentSong, 1);
  EXPECT_EQ(Master(), 127);
  EXPECT_EQ(music.fadingOut, 0);
}

TEST_F(MusicManagerTest, FadeToSilenceStopsTheMusic) {
  MusicManager music;
  music.Init(&device_);
  music.PlaySong(0);
  music.FadeToSong(-1);
  // Fading to -1 ends with no timer and the master left at 0, not restored.
  for (int i = 0; i < 127; ++i) music.FadeStep();
  EXPECT_EQ(music.currentSong, -1);
  EXPECT_FALSE(device_.timerTick);
  EXPECT_EQ(Master(), 0);
}

TEST_F(MusicManagerTest, SilenceWhileSilentKeepsFullVolume) {
  MusicManager music;
  music.Init(&device_);
  // With nothing playing, silence leaves the master at 127; stopping a playing song leaves it at
  // 0.
  music.PlaySong(-1);
  EXPECT_EQ(Master(), 127);
  EXPECT_EQ(music.currentSong, -1);

  music.PlaySong(0);
  device_.Take();
  music.PlaySong(-1);
  EXPECT_EQ(Master(), 0);
  EXPECT_EQ(music.currentSong, -1);
  EXPECT_FALSE(device_.timerTick);
}

TEST_F(MusicManagerTest, InterruptAndResumeAtTheRememberedStepWithAFadeIn) {
  // The battle song differs from the field song, or is the field song itself.
  for (int battle : {2, 0}) {
    SCOPED_TRACE("battle song " + std::to_string(battle));
    MusicManager music;
    music.Init(&device_);
    // The interrupt song is chosen ahead; PlayInterruptSong then remembers the current song and
    // its step.
    music.SetInterruptSong(battle);
    music.PlaySong(0);
    Ticks(37);
    device_.Take();

    music.PlayInterruptSong(-1);
    EXPECT_EQ(music.resumeSong, 0);
    EXPECT_EQ(music.resumePosition, 37);
    EXPECT_EQ(music.currentSong, battle);
    // When the battle song is the song already playing, PlaySong does not restart it, so no timer
    // starts.
    EXPECT_EQ(TimerStarts(), battle == 0 ? std::vector<int>{} : std::vector<int>{140});
    Ticks(12);

    // Resume reloads the remembered song, moves to step 37 rather than the 12 battle ticks later,
    // and starts a fade-in from 10.
    music.ResumeSong();
    EXPECT_EQ(TimerStarts(), std::vector<int>{100});
    EXPECT_EQ(music.currentSong, 0);
    EXPECT_EQ(music.GetPosition(), 37);
    EXPECT_EQ(Master(), 10);
    EXPECT_EQ(music.fadingIn, 1);
    Ticks(1);
    EXPECT_EQ(music.GetPosition(), 38);

    // 12, 14, ..., 50, then 54, 58, ..., 126, then 127: 40 frames.
    std::vector<int> expected;
    // Twenty steps of 2, nineteen of 4, then one step clamped to 127.
    for (int v = 12; v <= 50; v += 2) expected.push_back(v);
    for (int v = 54; v <= 126; v += 4) expected.push_back(v);
    expected.push_back(127);
    std::vector<int> seen;
    for (int i = 0; i < 45; ++i) {
      music.FadeStep();
      seen.push_back(Master());
    }
    ASSERT_EQ(expected.size(), 40u);
    // The master stays at 127 once the fade-in ends, so the last five frames repeat it.
    expected.resize(45, 127);
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(music.fadingIn, 0);
    EXPECT_EQ(music.fadeVolume, 127);
    music.Release();
  }
}

TEST_F(MusicManagerTest, AFadeOutOvertakesAFadeIn) {
  MusicManager music;
  music.Init(&device_);
  music.SetInterruptSong(2);
  music.PlaySong(0);
  music.PlayInterruptSong(-1);
  music.ResumeSong();
  for (int i = 0; i < 5; ++i) music.FadeStep();
  // After resume the master is 10; five fade-in steps of 2 bring it to 20.
  EXPECT_EQ(Master(), 20);
  music.FadeToSong(1);
  // The fade-out starts from where the fade-in stood.
  for (int i = 0; i < 19; ++i) music.FadeStep();
  // Nineteen steps down from 20 leave 1; the next one reaches 0 and switches song.
  EXPECT_EQ(Master(), 1);
  EXPECT_EQ(music.currentSong, 0);
  music.FadeStep();
  EXPECT_EQ(music.currentSong, 1);
  EXPECT_EQ(Master(), 127);
  // PlaySong leaves the fade-in flag alone; it climbs on from full volume and ends.
  music.FadeStep();
  EXPECT_EQ(Master(), 127);
  EXPECT_EQ(music.fadingIn, 0);
}

TEST_F(MusicManagerTest, ResumingSilencePlaysNothing) {
  MusicManager music;
  music.Init(&device_);
  music.SetInterruptSong(2);
  music.PlayInterruptSong(-1);  // nothing played before the battle
  EXPECT_EQ(music.resumeSong, -1);
  // With -1 remembered, resume starts no song.
  music.ResumeSong();
  EXPECT_EQ(music.currentSong, -1);
  EXPECT_FALSE(device_.timerTick);
}

TEST_F(MusicManagerTest, NumbersThatNameNoSongPlayNothing) {
  MusicManager music;
  music.Init(&device_);
  // Each number lies outside the song range, so it acts as silence on all three paths: play, fade
  // and resume.
  for (int n : {50, 99, 100000, -2, -100000}) {
    SCOPED_TRACE(n);
    music.PlaySong(0);
    device_.Take();
    music.PlaySong(n);
    EXPECT_EQ(music.currentSong, -1);
    EXPECT_FALSE(device_.timerTick);
    EXPECT_EQ(TimerStarts(), std::vector<int>{});

    music.PlaySong(0);
    music.FadeToSong(n);
    for (int i = 0; i < 127; ++i) music.FadeStep();
    EXPECT_EQ(music.currentSong, -1);
    EXPECT_FALSE(device_.timerTick);

    music.PlaySong(0);
    music.SetResumeSong(n);
    music.ResumeSong();
    EXPECT_EQ(music.currentSong, -1);
    EXPECT_FALSE(device_.timerTick);
  }
  // Silence shows no message box, unlike a row inside the range but past the list.
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(MusicManagerTest, ARowPastTheListShowsTheLoadErrorAndStaysSilent) {
  MusicManager music;
  music.Init(&device_);
  music.PlaySong(0);
  Ticks(3);
  // Song 30 is recorded as current even though loading fails.
  music.PlaySong(30);  // the list has 20 rows: the name is empty
  EXPECT_EQ(music.currentSong, 30);
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].first, "Error (Load)");
  EXPECT_EQ(Boxes()[0].second, Utf8(u8"ファイルにアクセスできません"));
  // The song record still holds song 0, but it is not started again.
  EXPECT_FALSE(device_.timerTick);
}

TEST_F(MusicManagerTest, StopKillsTheTimerThenKeysOffTheMelody) {
  MusicManager music;
  music.Init(&device_);
  music.PlaySong(0);
  Ticks(1);  // the note at step 0 starts
  ASSERT_EQ(OrgPlayer::soundingKey[0], 48);
  // The buffer that sounds track 0's note, as MelodyId gives it for the twin now active.
  const int buffer = MelodyId(0, 4, OrgPlayer::activeTwin[0]);
  device_.Take();
  music.Stop();
  Calls calls = device_.Take();
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(calls.front(), "StopTimer");
  // The looped key-off lets the sounding buffer end its cycle.
  EXPECT_NE(std::find(calls.begin(), calls.end(), RecordingDevice::Play(buffer, "once")),
            calls.end());
  // The key goes from 48 back to 255 once keyed off.
  EXPECT_EQ(OrgPlayer::soundingKey[0], 255);
  EXPECT_FALSE(device_.timerTick);
  // The sequencer lock is free again.
  EXPECT_TRUE(OrgPlayer::sequencerLock.try_lock());
  OrgPlayer::sequencerLock.unlock();
}

TEST_F(MusicManagerTest, ReleaseFreesEverythingOnce) {
  MusicManager music;
  music.Init(&device_);
  music.PlaySong(0);
  ASSERT_GE(OrgPlayer::drumBuffers[0], 0);
  ASSERT_GE(MelodyId(0, 0, 0), 0);
  device_.Take();
  music.Release();
  EXPECT_EQ(music.initialised, 0);
  // Even without a Stop first, no tick may run on the freed notes.
  EXPECT_FALSE(device_.timerTick);
  // Release drops every track's note pool and sets every drum and melody buffer id to -1.
  for (const OrgTrack& t : orgSong.tracks) EXPECT_EQ(t.notePool, nullptr);
  for (int t = 0; t < 8; ++t) {
    EXPECT_EQ(OrgPlayer::drumBuffers[t], -1);
    for (int o = 0; o < 8; ++o)
      for (int w = 0; w < 2; ++w) EXPECT_EQ(MelodyId(t, o, w), -1);
  }
  device_.Take();
  // A second Release makes no device calls.
  music.Release();
  EXPECT_EQ(device_.Take(), Calls{});
}

TEST_F(MusicManagerTest, WithoutADeviceTheSongIsOnlyRecorded) {
  MusicManager music;
  // Init without a device fails, so later calls only update the recorded song numbers; the
  // position stays 0 and no call reaches the device.
  music.Init(nullptr);
  EXPECT_EQ(music.initialised, 0);
  EXPECT_EQ(music.songCount, 0);
  music.PlaySong(3);
  EXPECT_EQ(music.currentSong, 3);
  music.FadeToSong(4);
  for (int i = 0; i < 127; ++i) music.FadeStep();
  EXPECT_EQ(music.currentSong, 4);
  EXPECT_EQ(music.GetPosition(), 0);
  music.SetPosition(12);
  music.Stop();
  music.Release();
  EXPECT_EQ(device_.Take(), Calls{});
  EXPECT_EQ(Master(), 127);
}

TEST_F(MusicManagerTest, MasterVolumeTakesOnly0To127) {
  MusicManager music;
  music.Init(&device_);
  struct Case {
    int set, expected;
  } cases[] = {{64, 64}, {-1, 64}, {0, 0}, {128, 0}, {127, 127}, {1000, 127}};
  for (const Case& c : cases) {
    music.SetMasterVolume(c.set);
    EXPECT_EQ(Master(), c.expected) << c.set;
  }
}

}  // namespace
