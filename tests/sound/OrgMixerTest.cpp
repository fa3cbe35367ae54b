// The sequencer on the kit's real mixer: what it plays, measured in rendered samples.
#include <vector>

#include "OrgSoundFixture.h"
#include "platform/AudioMixer.h"

namespace {

class OrgMixerTest : public OrgSoundTest {
 protected:
  void SetUp() override {
    OrgSoundTest::SetUp();
    OrgPlayer::directSound = &mixer_;
  }
  void TearDown() override {
    OrgPlayer::StopTimer();
    OrgPlayer::directSound = &device_;
    OrgSoundTest::TearDown();
  }
  std::vector<int16_t> Render(size_t frames) {
    std::vector<int16_t> out(frames * 2);
    mixer_.Mix(out.data(), frames);
    return out;
  }
  kit::AudioMixer mixer_{kit::PeriodicTimer::Mode::kManual};
};

TEST_F(OrgMixerTest, NoteStartsAtTheSampleOfItsStepAndSoundsAtItsPitch) {
  // wait 50 ms: tick n comes 2,205 n frames after the start and plays step n - 1, so the
  // note of step 2 starts with the third tick.
  struct Case {
    int key;
    double hz;
  } cases[] = {{45, 440.0}, {36, 262.0}, {48, 524.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    TestSong song;
    song.wait = 50;
    song.tracks[0].notes = {SongNote{2, static_cast<uint8_t>(c.key), 80, 254, 6}};
    Load(song);
    OrgPlayer::playPosition = 0;
    ASSERT_EQ(OrgPlayer::StartTimer(song.wait), 1);
    const std::vector<int16_t> out = Render(3 * 2205 + 44100);
    ASSERT_EQ(OrgPlayer::StopTimer(), 1);

    size_t first = 0;
    while (first < out.size() / 2 && out[2 * first] == 0) ++first;
    EXPECT_EQ(first, 3u * 2205) << "the first sounding frame";

    // The fixture's waves are ramps: one wrap from the top to the bottom per cycle.
    int wraps = 0;
    for (size_t i = first + 1; i < first + 44100; ++i)
      if (out[2 * i - 2] - out[2 * i] > 10000) ++wraps;
    EXPECT_NEAR(wraps, c.hz, c.hz * 0.01);
    OrgPlayer::PlayMelodyLooped(0, 2, 0, 1000);
    Render(4410);
  }
}

}  // namespace
