// The music and the effects under real concurrency: the kit's mixer with its timer on a thread
// of its own, a thread pulling the mix in blocks as a sound card's callback does, and the game
// thread switching, fading, interrupting, resuming and seeking songs and playing effects all
// the while. Built for ThreadSanitizer in CI, where any unguarded state shared between the
// three threads fails the run; in every build it shows that nothing deadlocks and that the
// song the manager names is the one that plays.
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <stop_token>
#include <thread>

#include "OrgSoundFixture.h"
#include "encoders/OrgWriter.h"
#include "encoders/SoundListWriter.h"
#include "encoders/WavWriter.h"
#include "encoders/WaveTableWriter.h"
#include "platform/AudioMixer.h"
#include "sound/MusicManager.h"
#include "sound/SoundEffectBank.h"

namespace {

using namespace std::chrono_literals;

constexpr const char* kSongFiles[3] = {"a.org", "b.org", "c.org"};
// Short steps, so the timer thread ticks many times while the game thread works.
constexpr uint16_t kWaits[3] = {2, 3, 4};
constexpr int kSongRows = 4;  // the last row names a file that does not exist
constexpr int kEffects = 24;  // more than the pinned slots, so shared slots are reloaded

// Aborts the program when the test has not ended in time, so a deadlock fails the run with
// a message instead of hanging it.
class Watchdog {
 public:
  explicit Watchdog(std::chrono::seconds limit)
      : thread_([this, limit](std::stop_token stop) {
          std::mutex m;
          std::unique_lock<std::mutex> lock(m);
          if (!ended_.wait_for(lock, stop, limit, [] { return false; }) && !stop.stop_requested()) {
            std::fputs("SoundStressTest: no end after the time limit, a deadlock\n", stderr);
            std::abort();
          }
        }) {}

 private:
  std::condition_variable_any ended_;
  std::jthread thread_;
};

class SoundStressTest : public OrgSoundTest {
 protected:
  void SetUp() override {
    OrgSoundTest::SetUp();
    ASSERT_EQ(KitInit(), 0);
    ASSERT_NE(GetDirectSound(), nullptr);
    // The headless backend would run the timer on its virtual clock: here it runs as it does
    // with a sound card.
    kit::KitMixer().SetTimerMode(kit::PeriodicTimer::Mode::kThread);

    std::vector<encoders::Wave> waves(3);
    for (int w = 0; w < 3; ++w)
      for (int i = 0; i < encoders::kWaveSamples; ++i)
        waves[w][i] = static_cast<int8_t>(w == 0 ? i - 128 : (i < 128 ? 100 : -100) / w);
    WriteFile("Org/Wave100.dat", encoders::EncodeWaveTable(waves));
    for (int i = 0; i < 3; ++i) WriteFile(kSongFiles[i], encoders::EncodeOrg(Song(kWaits[i], i)));
    std::vector<encoders::SoundListRow> songs;
    for (int n = 0; n < kSongRows; ++n)
      songs.push_back({n < 3 ? kSongFiles[n] : "gone.org", "song" + std::to_string(n)});
    WriteList("Org/music.csv", songs);

    std::vector<encoders::SoundListRow> effects;
    for (int n = 0; n < kEffects; ++n) {
      const std::string name = "wav\\e" + std::to_string(n) + ".wav";
      effects.push_back({name, "e" + std::to_string(n)});
      std::vector<int16_t> samples(3000);
      for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<int16_t>((i % 50 < 25 ? 1 : -1) * (1000 + 100 * n));
      WriteFile("wav/e" + std::to_string(n) + ".wav", encoders::EncodeWav16(samples, 1, 22050));
    }
    WriteList("wav/sound.csv", effects);
  }

  // A looping song of 64 steps: notes on two melody tracks (one of them pipi) and a drum hit
  // every other step, so every tick has work for the device.
  static encoders::OrgSongData Song(uint16_t wait, int variant) {
    encoders::OrgSongData song;
    song.wait = wait;
    song.endStep = 64;
    song.tracks[0].wave = static_cast<uint8_t>(variant % 3);
    song.tracks[1].wave = 1;
    song.tracks[1].pipi = 1;
    for (int step = 0; step < 64; step += 4) {
      song.tracks[0].notes.push_back(
          {step, static_cast<uint8_t>(36 + (step / 4 + variant) % 24), 3, 200, 6});
      song.tracks[1].notes.push_back({step + 2, static_cast<uint8_t>(48 + step / 8), 1, 180, 3});
    }
    song.tracks[8].wave = 0;
    for (int step = 0; step < 64; step += 2) song.tracks[8].notes.push_back({step, 40, 1, 160, 6});
    return song;
  }

  void WriteList(const std::string& relative, const std::vector<encoders::SoundListRow>& rows) {
    std::string text;
    ASSERT_TRUE(encoders::EncodeSoundList(rows, text));
    WriteFile(relative, std::vector<uint8_t>(text.begin(), text.end()));
  }

  static uint16_t LoadedWait() {
    std::lock_guard<std::mutex> lock(OrgPlayer::sequencerLock);
    return orgSong.wait;
  }
};

// One frame of the game thread: what it does with the music and the effects at frame i of a
// round of 200 frames. The fade of frame 20 runs its 127 steps to the end and switches song.
void GameFrame(MusicManager& music, SoundEffectBank& bank, int i) {
  const int round = i / 200, at = i % 200;
  switch (at) {
    case 0: music.PlaySong(round % kSongRows); break;
    case 10: music.SetPosition(round * 7 % 64); break;
    case 20: music.FadeToSong((round + 1) % 3); break;
    case 60: music.SetPosition(5); break;
    case 160:
      music.SetInterruptSong((round + 2) % 3);
      music.PlayInterruptSong();
      break;
    case 170: music.SetPosition(30); break;
    case 180: music.ResumeSong(); break;
    case 190: music.PlaySong(-1); break;
    case 195: music.PlaySong(round % 3); break;
    default: break;
  }
  if (at % 7 == 3) (void)music.GetPosition();
  if (at % 3 == 0) bank.Play((i / 3) % kEffects);
  // The end of every frame.
  music.FadeStep();
}

TEST_F(SoundStressTest, TimerMixerAndGameThreadsShareTheSequencerAndTheDevice) {
  Watchdog watchdog(120s);
  MusicManager music;
  music.Init(GetDirectSound());
  ASSERT_EQ(music.initialised, 1);
  ASSERT_EQ(music.songCount, kSongRows + 1);
  SoundEffectBank bank;
  bank.Load();

  // The sound card: blocks of 10 ms, pulled about as often as they play.
  std::atomic<uint64_t> blocks{0}, audibleBlocks{0};
  std::jthread card([&](std::stop_token stop) {
    std::vector<int16_t> block(2 * 441);
    while (!stop.stop_requested()) {
      kit::KitMixer().Mix(block.data(), 441);
      ++blocks;
      if (std::any_of(block.begin(), block.end(), [](int16_t s) { return s != 0; }))
        ++audibleBlocks;
      std::this_thread::sleep_for(2ms);
    }
  });

  constexpr int kFrames = 800;
  for (int i = 0; i < kFrames; ++i) {
    GameFrame(music, bank, i);
    std::this_thread::sleep_for(1ms);
  }

  // The last switch: the song the manager names is the one loaded, it plays on the timer
  // thread, and the card hears it (the effects are gone, so what it hears is the song).
  bank.Reset();
  music.PlaySong(1);
  EXPECT_EQ(music.currentSong, 1);
  EXPECT_EQ(music.fadingOut, 0);
  EXPECT_EQ(OrgPlayer::masterVolume.load(), 127);
  EXPECT_EQ(LoadedWait(), kWaits[1]);
  const int start = music.GetPosition();
  const uint64_t heardBefore = audibleBlocks.load();
  bool moved = false, heard = false;
  // A bounded wait, not a timed assertion: 20 s is far beyond a step of 3 ms.
  for (int n = 0; n < 20000 && !(moved && heard); ++n) {
    std::this_thread::sleep_for(1ms);
    moved = moved || music.GetPosition() != start;
    heard = heard || audibleBlocks.load() > heardBefore;
  }
  EXPECT_TRUE(moved) << "the timer thread no longer moves the song on";
  EXPECT_TRUE(heard) << "the mixer no longer makes the song heard";
  card.request_stop();
  card.join();
  EXPECT_GT(blocks.load(), 0u);

  // Stopped: the timer thread is gone and no tick moves the song on any more.
  music.Stop();
  const int stopped = music.GetPosition();
  std::this_thread::sleep_for(20ms);
  EXPECT_EQ(music.GetPosition(), stopped);
}

}  // namespace
