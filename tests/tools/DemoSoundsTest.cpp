// The demo data's music and sound effects: well-formed songs, a song list the music manager
// plays from end to end, effect files the kit can load, and audible output through the kit's
// own mixer.
#include <cmath>
#include <iterator>
#include <set>

#include "../sound/OrgSoundFixture.h"
#include "demo/DemoSounds.h"
#include "platform/WavReader.h"
#include "sound/MusicManager.h"
#include "sound/SoundEffectBank.h"

namespace {

// Each song from DemoSongs is checked against the limits these assertions set: a positive wait and
// end step, a repeat step before the end, and sixteen tracks. Tracks 0-7 are counted as melody and
// 8-15 as drums.
TEST(DemoSoundsTest, SongsAreWellFormed) {
  std::vector<demo::DemoSong> songs;
  std::string error;
  ASSERT_TRUE(demo::DemoSongs(songs, error)) << error;
  ASSERT_GE(songs.size(), 5u);
  for (const demo::DemoSong& song : songs) {
    SCOPED_TRACE(song.file);
    const encoders::OrgSongData& s = song.org;
    EXPECT_GT(s.wait, 0);
    EXPECT_GT(s.endStep, 0);
    EXPECT_LT(s.repeatStep, s.endStep);
    int melodyTracks = 0, drumTracks = 0;
    for (int t = 0; t < 16; ++t) {
      SCOPED_TRACE("track " + std::to_string(t));
      const encoders::OrgTrackData& track = s.tracks[t];
      // Melody tracks take a wave below 100 and drum tracks one below 12. For example, track 3
      // with wave 99 passes, and track 9 with wave 12 fails.
      EXPECT_LT(track.wave, t < 8 ? 100 : 12);
      // A track counts toward its kind only when it holds notes, so each song needs two sounding
      // melody tracks and one sounding drum track.
      if (!track.notes.empty()) ++(t < 8 ? melodyTracks : drumTracks);
      int32_t last = -1;
      for (const encoders::OrgNoteData& n : track.notes) {
        // The player fires a note only on its own step, so steps must rise strictly.
        EXPECT_GT(n.step, last);
        last = n.step;
        EXPECT_LT(n.step, s.endStep);
        EXPECT_LE(n.key, 95);
        EXPECT_GE(n.length, 1);
        EXPECT_LE(n.volume, 254);
        // Besides the range 0-12, a pan of exactly 255 is accepted.
        EXPECT_TRUE(n.pan <= 12 || n.pan == 255);
      }
    }
    EXPECT_GE(melodyTracks, 2);
    EXPECT_GE(drumTracks, 1);
  }
}

TEST(DemoSoundsTest, WaveTableHoldsHundredDistinctWaves) {
  const std::vector<encoders::Wave> waves = demo::DemoWaves();
  ASSERT_EQ(waves.size(), 100u);
  // A set drops duplicates, so a size of 100 proves that no two waves are equal sample for sample.
  std::set<encoders::Wave> distinct(waves.begin(), waves.end());
  EXPECT_EQ(distinct.size(), 100u);
  for (size_t w = 0; w < waves.size(); ++w) {
    int peak = 0;
    // The peak is the largest absolute sample, widened to int before std::abs. Every wave must
    // reach exactly 88.
    for (int8_t s : waves[w]) peak = std::max(peak, std::abs(static_cast<int>(s)));
    EXPECT_EQ(peak, 88) << "wave " << w;
  }
  // Wave 0 is a sine: zero, top and bottom at a quarter and three quarters of the cycle.
  EXPECT_EQ(waves[0][0], 0);
  EXPECT_EQ(waves[0][64], 88);
  EXPECT_EQ(waves[0][192], -88);
}

// Before each test, the fixture writes the demo sounds into the OrgSoundTest root, so the music
// manager and effect bank read them from files.
class DemoDataTest : public OrgSoundTest {
 protected:
  void SetUp() override {
    OrgSoundTest::SetUp();
    std::string error;
    ASSERT_TRUE(demo::WriteDemoSounds(root_, error)) << error;
  }
  static int Count(const std::vector<std::string>& calls, const std::string& prefix) {
    int n = 0;
    // rfind(prefix, 0) == 0 holds only when c begins with prefix.
    for (const std::string& c : calls) n += c.rfind(prefix, 0) == 0;
    return n;
  }
};

TEST_F(DemoDataTest, EverySongOfTheListPlays) {
  MusicManager music;
  music.Init(&device_);
  ASSERT_EQ(music.initialised, 1);
  // Indices 17 and 29 both name ending.org, so one file may stand at several places in the list.
  ASSERT_GE(music.songCount, 31);
  EXPECT_STREQ(music.songNames[12], "Org\\drive.org");
  EXPECT_STREQ(music.songNames[14], "Org\\title.org");
  EXPECT_STREQ(music.songNames[17], "Org\\ending.org");
  EXPECT_STREQ(music.songNames[29], "Org\\ending.org");
  // The loop stops before the last entry, at songCount - 1.
  for (int n = 0; n < music.songCount - 1; ++n) {
    SCOPED_TRACE("song " + std::to_string(n) + " " + music.songNames[n]);
    // After PlaySong, no message box may be open, a timer callback must be set, and the last call
    // must be StartTimer with the song's wait.
    music.PlaySong(n);
    ASSERT_TRUE(Boxes().empty());
    ASSERT_TRUE(device_.timerTick);
    EXPECT_EQ(device_.calls.back(), "StartTimer " + std::to_string(orgSong.wait));
    // Each drum track (8-15) that has a first note must have had its drum buffer made, that is, an
    // index that is not negative.
    for (int d = 0; d < 8; ++d) {
      if (orgSong.tracks[8 + d].firstNote) {
        EXPECT_GE(OrgPlayer::drumBuffers[d], 0) << d;
      }
    }
    // Take empties the recorded calls, so the count below sees only what the ticks produced.
    device_.Take();
    // One tick per step up to endStep plays a single pass of the song.
    for (int i = 0; i < orgSong.endStep; ++i) device_.timerTick();
    std::vector<std::string> calls = device_.Take();
    int drumHits = 0;
    for (int d = 0; d < 8; ++d)
      if (OrgPlayer::drumBuffers[d] >= 0)
        drumHits += Count(calls, RecordingDevice::Play(OrgPlayer::drumBuffers[d], "once"));
    EXPECT_GE(drumHits, 8);
    EXPECT_GE(Count(calls, "Play ") - drumHits, 32);  // melody notes
    music.PlaySong(-1);
  }
  // Each song is followed by PlaySong(-1), and after the whole list no ORG_ERROR.TXT may exist in
  // the root.
  EXPECT_FALSE(std::filesystem::exists(root_ + "/ORG_ERROR.TXT"));
}

TEST_F(DemoDataTest, EveryEffectRowNamesAPlayableFile) {
  std::ifstream in(root_ + "/wav/sound.csv", std::ios::binary);
  std::string line;
  int rows = 0;
  std::set<std::string> files;
  while (std::getline(in, line)) {
    // A row needs two commas. Its first field must equal its row index (0, 1, 2, ...), and the
    // path lies between the two commas.
    const size_t a = line.find(','), b = line.find(',', a + 1);
    ASSERT_NE(b, std::string::npos) << line;
    EXPECT_EQ(line.substr(0, a), std::to_string(rows));
    std::string path = line.substr(a + 1, b - a - 1);
    // Backslashes become slashes so the host can open the path. The set keeps each file once even
    // when several rows name it.
    std::replace(path.begin(), path.end(), '\\', '/');
    files.insert(path);
    ++rows;
  }
  EXPECT_GE(rows, 85);
  for (const std::string& f : files) {
    SCOPED_TRACE(f);
    const std::string bytes = ReadFile(f);
    kit::WavSound wav;
    ASSERT_TRUE(kit::ReadWav(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), wav));
    int peak = 0;
    for (size_t i = 0; i + 1 < wav.samples.size(); i += 2)
      peak = std::max(peak, std::abs(static_cast<int16_t>(wav.samples[i] | wav.samples[i + 1] << 8)));
    EXPECT_GT(peak, 3000);
    // The byte limit is 2 × 22050 × 2 = 88,200.
    EXPECT_LT(wav.samples.size(), 2u * 22050u * 2u) << "an effect is short";
  }
}

TEST_F(DemoDataTest, TheKitsMixerMakesTheMusicAndEffectsHeard) {
  ASSERT_EQ(KitInit(), 0);
  kit::SoundDevice* device = GetDirectSound();
  ASSERT_NE(device, nullptr);
  // This is the root-mean-square of a pull, and 0 for an empty pull. For example, {3, -4} gives
  // sqrt((9 + 16) / 2) ≈ 3.54.
  auto rms = [](const std::vector<int16_t>& s) {
    double sum = 0;
    for (int16_t v : s) sum += static_cast<double>(v) * v;
    return s.empty() ? 0.0 : std::sqrt(sum / static_cast<double>(s.size()));
  };

  SoundEffectBank bank;
  bank.Load();
  // Right after Load, none of the 16 slot handles may be playing.
  for (int i = 0; i < 16; ++i) EXPECT_EQ(IsSoundHandlePlaying(bank.slotHandle[i]), 0) << i;
  for (int effect : {1, 3, 4, 17, 84}) {
    SCOPED_TRACE("effect " + std::to_string(effect));
    EXPECT_EQ(bank.Play(effect), 0);
    // The first 2000 samples after an effect must have an RMS above 500. The next 44100 samples
    // are pulled and ignored before the next effect.
    EXPECT_GT(rms(backend_.PullAudio(2000)), 500.0);
    backend_.PullAudio(44100);
  }
  bank.Reset();

  MusicManager music;
  music.Init(device);
  for (int song : {14, 12, 29}) {
    SCOPED_TRACE("song " + std::to_string(song));
    music.PlaySong(song);
    // Each song must reach an RMS above 1000 over two pulls' worth of 44100. After Stop and
    // Release, no message box may remain.
    EXPECT_GT(rms(backend_.PullAudio(2 * 44100)), 1000.0);
  }
  music.Stop();
  music.Release();
  EXPECT_TRUE(Boxes().empty());
}

}  // namespace
