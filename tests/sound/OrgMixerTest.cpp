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

// A backend whose audio goes to a sound card: the card pulls the stream in blocks of its own
// size through the mixer's callback, on its own clock. Here the test is the card.
class CardBackend : public kit::HeadlessBackend {
 public:
  bool StartAudio(kit::AudioMixer& mixer) override {
    card_ = &mixer;
    return true;
  }
  void StopAudio() override { card_ = nullptr; }
  bool RendersAudioOnItsClock() const override { return false; }

  // Calls the callback with blocks of `block` frames until at least `frames` are rendered.
  std::vector<int16_t> Pull(size_t frames, size_t block) {
    std::vector<int16_t> out;
    std::vector<uint8_t> bytes(block * 4);
    while (card_ && out.size() < 2 * frames) {
      kit::AudioMixer::FillOutput(card_, bytes.data(), static_cast<int>(bytes.size()));
      const int16_t* samples = reinterpret_cast<const int16_t*>(bytes.data());
      out.insert(out.end(), samples, samples + 2 * block);
    }
    return out;
  }

 private:
  kit::AudioMixer* card_ = nullptr;
};

class OrgCardTest : public OrgSoundTest {
 protected:
  void SetUp() override {
    OrgSoundTest::SetUp();
    kit::SetBackend(&card_);
    ASSERT_EQ(KitInit(), 0);
    OrgPlayer::directSound = GetDirectSound();
    ASSERT_NE(OrgPlayer::directSound, nullptr);
  }
  void TearDown() override {
    OrgPlayer::StopTimer();
    OrgPlayer::directSound = &device_;
    KitEnd();
    OrgSoundTest::TearDown();
  }
  CardBackend card_;
};

TEST_F(OrgCardTest, NotesStartOnTheFrameOfTheirStepWhateverTheCardsBlockSize) {
  // A drum hit on each of 30 steps: the fixture's drum 0 is 100 samples of one level, which
  // at key 27 (21,700 Hz) sound for about 200 frames, so every hit starts after silence.
  struct Case {
    uint16_t wait;
    size_t block;
  } const cases[] = {{37, 1024}, {90, 1024}, {128, 1024}, {37, 4096}, {90, 4096}, {128, 4096}};
  constexpr int kSteps = 30;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.wait << " ms steps, blocks of " << c.block);
    TestSong song;
    song.wait = c.wait;
    for (int step = 0; step < kSteps; ++step)
      song.tracks[8].notes.push_back(SongNote{step, 27, 1, 200, 255});
    Load(song);
    OrgPlayer::playPosition = 0;
    ASSERT_EQ(OrgPlayer::StartTimer(song.wait), 1);
    const size_t stepFrames = size_t{c.wait} * 441 / 10 + 1;
    const std::vector<int16_t> out = card_.Pull((kSteps + 1) * stepFrames, c.block);
    ASSERT_EQ(OrgPlayer::StopTimer(), 1);

    std::vector<uint64_t> onsets;
    for (size_t i = 0; i < out.size() / 2; ++i)
      if (out[2 * i] != 0 && (i == 0 || out[2 * i - 2] == 0)) onsets.push_back(i);
    // Tick n falls n steps after the start, rounded down to its frame, and plays step n - 1.
    ASSERT_EQ(onsets.size(), size_t{kSteps});
    for (uint64_t n = 1; n <= kSteps; ++n)
      EXPECT_EQ(onsets[n - 1], n * c.wait * 44100 / 1000) << "the hit of step " << n - 1;
  }
}
