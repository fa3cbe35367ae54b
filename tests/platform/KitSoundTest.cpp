// WAV files as kit sound handles, the kit's audio device on the headless backend, and the
// WAV reader on its own.
#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "KitFixture.h"
#include "platform/AudioMixer.h"
#include "platform/Kit.h"
#include "platform/SoundDevice.h"
#include "platform/WavReader.h"

namespace {

// First handle number LoadSoundFile hands out; the tests expect slots numbered upward from it,
// kHandleBase + 511 being the last of 512.
constexpr int kHandleBase = 0x20000;

// Appends the low 16 bits little-endian, low byte first; higher bits of x are dropped by the
// casts, so Put16(v, 0x1234) appends 0x34, 0x12.
void Put16(std::vector<uint8_t>& v, uint32_t x) {
  v.push_back(static_cast<uint8_t>(x));
  v.push_back(static_cast<uint8_t>(x >> 8));
}
// Low half first, so Put32(v, 0x0001F400) appends 00 F4 01 00, four bytes little-endian.
void Put32(std::vector<uint8_t>& v, uint32_t x) {
  Put16(v, x & 0xFFFF);
  Put16(v, x >> 16);
}

// One RIFF sub-chunk as Riff writes it: four id bytes, a size word, the body, then a pad byte if
// the body is odd.
struct Chunk {
  // Copied byte for byte with no length check; every caller gives four characters.
  std::string id;
  std::vector<uint8_t> body;
  std::optional<uint32_t> declared;  // a size other than the body's
};

// A RIFF WAVE file of the chunks in order, each padded to an even length.
std::vector<uint8_t> Riff(const std::vector<Chunk>& chunks, std::optional<uint32_t> riffSize = {}) {
  // The form type opens the body, so the RIFF size written below counts it.
  std::vector<uint8_t> body = {'W', 'A', 'V', 'E'};
  for (const Chunk& c : chunks) {
    body.insert(body.end(), c.id.begin(), c.id.end());
    // A declared size replaces only the size word; the whole body is still written, so the header
    // can claim more than follows.
    Put32(body, c.declared.value_or(static_cast<uint32_t>(c.body.size())));
    body.insert(body.end(), c.body.begin(), c.body.end());
    // The pad byte is not counted in the chunk's size word, so a reader must round odd sizes up to
    // skip it.
    if (c.body.size() % 2) body.push_back(0);
  }
  std::vector<uint8_t> file = {'R', 'I', 'F', 'F'};
  // By default the size is everything after the size word: for a 16-byte fmt and 10 data bytes, 4
  // + (8 + 16) + (8 + 10) = 46, in a 54-byte file.
  Put32(file, riffSize.value_or(static_cast<uint32_t>(body.size())));
  file.insert(file.end(), body.begin(), body.end());
  return file;
}

// A PCM tag by default; extra >= 0 appends one more word, making an 18-byte fmt body instead of
// 16.
Chunk Fmt(uint16_t channels, uint32_t rate, uint16_t bits, uint16_t tag = 1, int extra = -1) {
  Chunk c{"fmt ", {}, {}};
  // Bytes per frame: 2 channels × 16 bits / 8 = 4; for 4-bit mono it truncates to 0.
  const uint16_t align = static_cast<uint16_t>(channels * bits / 8);
  Put16(c.body, tag);
  Put16(c.body, channels);
  Put32(c.body, rate);
  // Average bytes per second, e.g. 44100 × 4 = 176400, matching what the reader test checks.
  Put32(c.body, rate * align);
  Put16(c.body, align);
  Put16(c.body, bits);
  if (extra >= 0) Put16(c.body, static_cast<uint32_t>(extra));
  return c;
}

// declared lets the size word claim more (or fewer) bytes than the body holds.
Chunk Data(std::vector<uint8_t> bytes, std::optional<uint32_t> declared = {}) {
  return Chunk{"data", std::move(bytes), declared};
}

// Bytes 1, 8, 15, … (i × 7 + 1, wrapping at 256); Count(8) is the first 8 bytes of Count(10), so a
// trimmed result can be compared with a shorter Count.
std::vector<uint8_t> Count(size_t n) {
  std::vector<uint8_t> v;
  for (size_t i = 0; i < n; ++i) v.push_back(static_cast<uint8_t>(i * 7 + 1));
  return v;
}

// Negative samples go through uint16_t, giving their two's-complement bytes.
std::vector<uint8_t> Words(const std::vector<int16_t>& samples) {
  std::vector<uint8_t> v;
  for (int16_t s : samples) Put16(v, static_cast<uint16_t>(s));
  return v;
}

// ---- the reader ---------------------------------------------------------------------------

struct WavCase {
  // Shown by SCOPED_TRACE when a case fails.
  const char* name;
  std::vector<uint8_t> file;
  // What ReadWav must return; when false, the format fields and samples below are unused.
  bool ok;
  uint16_t channels = 0, bits = 0;
  uint32_t rate = 0;
  // The raw data bytes expected after trimming to whole frames.
  std::vector<uint8_t> samples = {};
};

std::vector<WavCase> WavCases() {
  std::vector<WavCase> cases;
  cases.push_back({"8-bit mono", Riff({Fmt(1, 22050, 8), Data(Count(10))}), true, 1, 8, 22050,
                   Count(10)});
  // The 5-byte LIST and 3-byte junk chunks each carry an uncounted pad byte, so the reader must
  // skip sizes rounded up to even to find fmt and data.
  cases.push_back({"16-bit stereo behind a list and an odd chunk with its pad byte",
                   Riff({Chunk{"LIST", Count(5), {}}, Fmt(2, 44100, 16),
                         Chunk{"junk", Count(3), {}}, Data(Count(16))}),
                   true, 2, 16, 44100, Count(16)});
  // The reader must keep walking after data until it has found fmt.
  cases.push_back({"data before fmt", Riff({Data(Count(6)), Fmt(1, 11025, 16)}), true, 1, 16,
                   11025, Count(6)});
  // extra = 0 gives an 18-byte fmt whose last word is 0, followed by a chunk the reader must skip.
  cases.push_back({"18-byte fmt and a fact chunk, the drum layout",
                   Riff({Fmt(1, 22050, 8, 1, 0), Chunk{"fact", Count(4), {}}, Data(Count(9))}),
                   true, 1, 8, 22050, Count(9)});
  // 1000 bytes claimed but 10 present; a stereo 16-bit frame is 4 bytes, so 10 bytes give 2 whole
  // frames, 8 bytes.
  cases.push_back({"data claiming more than the file holds is cut to whole frames",
                   Riff({Fmt(2, 8000, 16), Data(Count(10), 1000)}), true, 2, 16, 8000, Count(8)});
  // A mono 16-bit frame is 2 bytes, so 5 bytes keep 4.
  cases.push_back({"a partial frame at the end is dropped",
                   Riff({Fmt(1, 8000, 16), Data(Count(5))}), true, 1, 16, 8000, Count(4)});
  // A RIFF size larger than the file is tolerated; only the bytes present are read.
  cases.push_back({"a RIFF size beyond the file", Riff({Fmt(1, 100, 8), Data(Count(3))}, 99999),
                   true, 1, 8, 100, Count(3)});
  // 100000 is accepted, while 99 and 192000 are refused below.
  cases.push_back({"rate at the top of the range", Riff({Fmt(1, 100000, 8), Data(Count(1))}),
                   true, 1, 8, 100000, Count(1)});
  // Every one of these must be refused.
  std::vector<uint8_t> good = Riff({Fmt(1, 22050, 8), Data(Count(10))});
  // Byte 0 starts the "RIFF" id.
  std::vector<uint8_t> notRiff = good;
  notRiff[0] = 'X';
  std::vector<uint8_t> notWave = good;
  // Byte 8 is the first byte of "WAVE", after the 4-byte id and the 4-byte size.
  notWave[8] = 'X';
  cases.push_back({"not RIFF", notRiff, false});
  cases.push_back({"not WAVE", notWave, false});
  const auto cut = [&](size_t n) { return std::vector<uint8_t>(good.begin(), good.begin() + n); };
  // 11 bytes stop inside the 12-byte RIFF header.
  cases.push_back({"cut inside the header", cut(11), false});
  // The fmt body spans bytes 20 to 35 (12 header + 8 chunk header), so 30 bytes cut it short.
  cases.push_back({"cut inside the fmt chunk", cut(30), false});
  cases.push_back({"no fmt", Riff({Data(Count(4))}), false});
  cases.push_back({"no data", Riff({Fmt(1, 22050, 8)}), false});
  cases.push_back({"empty data", Riff({Fmt(1, 22050, 8), Data({})}), false});
  // 3 bytes are less than one 4-byte stereo 16-bit frame, so no frame remains.
  cases.push_back({"less than one frame", Riff({Fmt(2, 22050, 16), Data(Count(3))}), false});
  Chunk shortFmt = Fmt(1, 22050, 8);
  // 14 bytes drop the bits-per-sample word.
  shortFmt.body.resize(14);
  cases.push_back({"fmt of 14 bytes", Riff({shortFmt, Data(Count(4))}), false});
  cases.push_back({"float samples", Riff({Fmt(1, 22050, 32, 3), Data(Count(8))}), false});
  cases.push_back(
      {"extensible format", Riff({Fmt(1, 22050, 16, 0xFFFE, 22), Data(Count(8))}), false});
  cases.push_back({"no channels", Riff({Fmt(0, 22050, 8), Data(Count(8))}), false});
  cases.push_back({"three channels", Riff({Fmt(3, 22050, 8), Data(Count(9))}), false});
  cases.push_back({"24 bits", Riff({Fmt(1, 22050, 24), Data(Count(9))}), false});
  cases.push_back({"4 bits", Riff({Fmt(1, 22050, 4), Data(Count(9))}), false});
  cases.push_back({"rate below 100", Riff({Fmt(1, 99, 8), Data(Count(9))}), false});
  cases.push_back({"rate above 100000", Riff({Fmt(1, 192000, 8), Data(Count(9))}), false});
  // The junk chunk claims 0xFFFFFFF0 bytes but only 2 follow; the reader goes by the declared
  // size, so the fmt and data after it are never reached.
  cases.push_back({"a huge chunk before fmt ends the walk",
                   Riff({Chunk{"junk", Count(2), 0xFFFFFFF0u}, Fmt(1, 22050, 8), Data(Count(4))}),
                   false});
  // 28 covers "WAVE" plus the fmt chunk (8 + 16) only; unlike the size past the file end above, a
  // size ending before data is refused.
  cases.push_back({"a RIFF size that ends before the data",
                   Riff({Fmt(1, 22050, 8), Data(Count(4))}, 4 + 8 + 16), false});
  return cases;
}

TEST(WavReaderTest, WalksTheChunksAndRefusesWhatCannotBePlayed) {
  for (const WavCase& c : WavCases()) {
    SCOPED_TRACE(c.name);
    kit::WavSound wav;
    // Pre-filled so a refusal can be seen to leave samples empty.
    wav.samples = {1, 2, 3};
    ASSERT_EQ(kit::ReadWav(c.file.data(), c.file.size(), wav), c.ok);
    if (!c.ok) {
      EXPECT_TRUE(wav.samples.empty());
      continue;
    }
    // Each accepted case has tag 1, since float and extensible formats are refused.
    EXPECT_EQ(wav.format.formatTag, 1);
    EXPECT_EQ(wav.format.channels, c.channels);
    EXPECT_EQ(wav.format.bitsPerSample, c.bits);
    EXPECT_EQ(wav.format.samplesPerSec, c.rate);
    EXPECT_EQ(wav.format.blockAlign, c.channels * c.bits / 8);
    EXPECT_EQ(wav.format.avgBytesPerSec, c.rate * wav.format.blockAlign);
    EXPECT_EQ(wav.samples, c.samples);
  }
  kit::WavSound wav;
  // A null buffer of size 0 is refused.
  EXPECT_FALSE(kit::ReadWav(nullptr, 0, wav));
}

// ---- sound handles on the headless backend ------------------------------------------------

class KitSoundTest : public KitTest {
 protected:
  // A 16-bit mono WAV at the output rate.
  int LoadWords(const std::vector<int16_t>& samples, uint32_t rate = 44100) {
    // made_ is post-incremented, so each call writes a new file and earlier ones stay loadable.
    const std::string name = "wav/s" + std::to_string(made_++) + ".wav";
    // Written with forward slashes; LoadSoundFile is later given backslash paths, which the
    // resolver maps.
    WriteFile(name, Riff({Fmt(1, rate, 16), Data(Words(samples))}));
    return LoadSoundFile(name.c_str());
  }
  // Captured and pulled audio is interleaved stereo: left at even indexes, right at odd.
  static int16_t Left(const std::vector<int16_t>& v, size_t frame) { return v[2 * frame]; }
  static int16_t Right(const std::vector<int16_t>& v, size_t frame) { return v[2 * frame + 1]; }
};

TEST_F(KitSoundTest, HandlesAreNumberedFromTheBaseAndBadFilesGiveMinusOne) {
  WriteFile("wav/a.wav", Riff({Fmt(1, 22050, 8), Data(Count(100))}));
  // Six bytes end inside the RIFF header, so the reader refuses it.
  WriteFile("wav/bad.wav", {'R', 'I', 'F', 'F', 0, 0});
  EXPECT_EQ(LoadSoundFile("wav\\a.wav"), kHandleBase);
  // Different case from the file written, so the resolver must ignore case.
  EXPECT_EQ(LoadSoundFile("WAV\\A.WAV"), kHandleBase + 1) << "paths go through the resolver";
  EXPECT_EQ(LoadSoundFile("wav\\missing.wav"), -1);
  EXPECT_EQ(LoadSoundFile("wav\\bad.wav"), -1);
  EXPECT_EQ(LoadSoundFile(""), -1);
  EXPECT_EQ(LoadSoundFile(nullptr), -1);
  EXPECT_EQ(LoadSoundFile("wav\\a.wav"), kHandleBase + 2) << "failures take no slot";
}

TEST_F(KitSoundTest, EveryOperationRefusesAnInvalidHandle) {
  const int live = LoadWords({1, 2, 3});
  const int deleted = LoadWords({1, 2, 3});
  ASSERT_EQ(DeleteSoundHandle(deleted), 0);
  // kHandleBase + 2 and + 511 are free slots, kHandleBase + 512 is past the 512 slots, and 0x10000
  // lies below the base.
  const int invalid[] = {-1, 0, kHandleBase - 1, kHandleBase + 2, kHandleBase + 511,
                         kHandleBase + 512, deleted, 0x10000};
  for (int h : invalid) {
    SCOPED_TRACE(h);
    EXPECT_EQ(IsSoundHandlePlaying(h), -1);
    EXPECT_EQ(PlaySoundHandle(h, kPlayOnce), -1);
    EXPECT_EQ(StopSoundHandle(h), -1);
    EXPECT_EQ(DeleteSoundHandle(h), -1);
  }
  // The sound-effect bank stops a sound whenever this is nonzero.
  EXPECT_NE(IsSoundHandlePlaying(-1), 0);
  EXPECT_EQ(IsSoundHandlePlaying(live), 0);
  // Modes other than kPlayOnce and kPlayLoop are refused, and the refusal leaves the sound
  // stopped.
  EXPECT_EQ(PlaySoundHandle(live, 0), -1) << "only once and loop are offered";
  EXPECT_EQ(PlaySoundHandle(live, 2), -1);
  EXPECT_EQ(IsSoundHandlePlaying(live), 0);
}

TEST_F(KitSoundTest, APlayOnceRunsOnTheVirtualClockAndEnds) {
  // 441 frames: 10 ms.
  const int h = LoadWords(std::vector<int16_t>(441, 1234));
  ASSERT_EQ(PlaySoundHandle(h, kPlayOnce), 0);
  EXPECT_EQ(IsSoundHandlePlaying(h), 1);
  // 5 ms is about 220 frames, half of the sound.
  WaitMillis(5);
  EXPECT_EQ(IsSoundHandlePlaying(h), 1);
  WaitMillis(10);
  EXPECT_EQ(IsSoundHandlePlaying(h), 0);
  const std::vector<int16_t>& audio = backend_.CapturedAudio();
  // 15 ms × 44.1 frames/ms = 661.5; 661 whole frames are rendered and the half is kept for later.
  ASSERT_EQ(audio.size(), 2u * 661) << "15 ms at 44.1 kHz, the half frame carried";
  for (size_t k = 0; k < 661; ++k) {
    // Frames past the sound's 441 are silence.
    const int16_t expected = k < 441 ? 1234 : 0;
    ASSERT_EQ(Left(audio, k), expected) << k;
    ASSERT_EQ(Right(audio, k), expected) << k;
  }
  WaitMillis(1);
  // 661.5 + 44.1 = 705.6, so 705 whole frames after 16 ms.
  EXPECT_EQ(backend_.CapturedAudio().size(), 2u * 705)
      << "16 ms: the carried half frame is made up";
}

TEST_F(KitSoundTest, ALoopPlaysOnAndStopRewindsIt) {
  std::vector<int16_t> ramp;
  // Samples 5, 15, …, 995: a frame's value tells its position in the sound.
  for (int i = 0; i < 100; ++i) ramp.push_back(static_cast<int16_t>(i * 10 + 5));
  const int h = LoadWords(ramp);
  ASSERT_EQ(PlaySoundHandle(h, kPlayLoop), 0);
  WaitMillis(10);  // 441 frames: four passes and a bit
  EXPECT_EQ(IsSoundHandlePlaying(h), 1);
  // Frame 440 is index 40 of the fifth pass over 100 frames: 40 × 10 + 5 = 405.
  EXPECT_EQ(Left(backend_.CapturedAudio(), 440), 405);
  ASSERT_EQ(StopSoundHandle(h), 0);
  EXPECT_EQ(IsSoundHandlePlaying(h), 0);
  backend_.ClearCapturedAudio();
  ASSERT_EQ(PlaySoundHandle(h, kPlayOnce), 0);
  WaitMillis(1);
  // Stop rewound the position, so the first frame is sample 0, value 5.
  EXPECT_EQ(Left(backend_.CapturedAudio(), 0), 5) << "played again from its start";
  EXPECT_EQ(IsSoundHandlePlaying(h), 1);
  // Playing a playing sound does not restart it.
  ASSERT_EQ(PlaySoundHandle(h, kPlayOnce), 0);
  backend_.ClearCapturedAudio();
  WaitMillis(1);
  // The earlier 1 ms rendered 44 frames (no carry after exactly 441), so the next frame is sample
  // 44: 445.
  EXPECT_EQ(Left(backend_.CapturedAudio(), 0), 445);
}

TEST_F(KitSoundTest, StereoEightBitAtAnotherRate) {
  // 11,025 Hz: each sample frame lasts four output frames; left and right stay apart.
  const std::vector<uint8_t> frames = {128 + 10, 128 - 20, 128 + 30, 128 - 40};
  WriteFile("wav/st.wav", Riff({Fmt(2, 11025, 8), Data(frames)}));
  const int h = LoadSoundFile("wav\\st.wav");
  ASSERT_EQ(PlaySoundHandle(h, kPlayOnce), 0);
  // Ten output frames, 20 samples; the two sample frames fill 8 of them.
  const std::vector<int16_t> out = backend_.PullAudio(10);
  ASSERT_EQ(out.size(), 20u);
  for (size_t k = 0; k < 8; ++k) {
    // Unsigned 8-bit samples are centred at 128 and scaled by 256: 138 becomes 10 × 256 = 2560.
    EXPECT_EQ(Left(out, k), k < 4 ? 10 * 256 : 30 * 256) << k;
    EXPECT_EQ(Right(out, k), k < 4 ? -20 * 256 : -40 * 256) << k;
  }
  EXPECT_EQ(Left(out, 8), 0);
  EXPECT_TRUE(backend_.CapturedAudio().empty()) << "pulled audio is not captured";
}

TEST_F(KitSoundTest, FiveHundredTwelveSlotsThenDeleteAllFreesThem) {
  WriteFile("wav/a.wav", Riff({Fmt(1, 22050, 8), Data(Count(4))}));
  std::vector<int> handles;
  for (int i = 0; i < 512; ++i) handles.push_back(LoadSoundFile("wav\\a.wav"));
  for (int i = 0; i < 512; ++i) ASSERT_EQ(handles[i], kHandleBase + i);
  // The 513th load finds no free slot.
  EXPECT_EQ(LoadSoundFile("wav\\a.wav"), -1);
  ASSERT_EQ(DeleteSoundHandle(handles[300], 0), 0);
  // The freed slot is the lowest free one, so its number comes back.
  EXPECT_EQ(LoadSoundFile("wav\\a.wav"), kHandleBase + 300) << "a freed slot is taken again";
  ASSERT_EQ(PlaySoundHandle(handles[7], kPlayLoop), 0);
  // Deleting all also removes a sound still looping.
  EXPECT_EQ(DeleteAllSounds(0), 0);
  for (int h : handles) ASSERT_EQ(IsSoundHandlePlaying(h), -1);
  EXPECT_EQ(kit::KitMixer().BufferCount(), 0u);
  // With every slot free, numbering restarts at the base.
  EXPECT_EQ(LoadSoundFile("wav\\a.wav"), kHandleBase);
}

TEST_F(KitSoundTest, TheDeviceExistsWhileTheKitRunsWithSound) {
  kit::SoundDevice* device = GetDirectSound();
  ASSERT_NE(device, nullptr);
  EXPECT_TRUE(backend_.AudioStarted());
  const int h = LoadWords({1, 2, 3});
  ASSERT_GE(h, 0);
  ASSERT_EQ(KitEnd(), 0);
  EXPECT_EQ(GetDirectSound(), nullptr);
  EXPECT_FALSE(backend_.AudioStarted());
  EXPECT_EQ(IsSoundHandlePlaying(h), -1) << "the kit's end frees the handles";
  // A pointer kept past the end still reaches a device, now without buffers.
  EXPECT_FALSE(device->Play(0, true));

  // With audio off the kit still starts, but no device exists, loads fail and nothing is rendered
  // or pulled.
  backend_.SetAudioEnabled(false);
  ASSERT_EQ(KitInit(), 0) << "a host without sound still runs the game";
  EXPECT_EQ(GetDirectSound(), nullptr);
  WriteFile("wav/a.wav", Riff({Fmt(1, 22050, 8), Data(Count(4))}));
  EXPECT_EQ(LoadSoundFile("wav\\a.wav"), -1);
  WaitMillis(10);
  EXPECT_TRUE(backend_.CapturedAudio().empty());
  EXPECT_TRUE(backend_.PullAudio(10).empty());
}

TEST_F(KitSoundTest, TimerTicksFollowTheVirtualClock) {
  kit::SoundDevice* device = GetDirectSound();
  ASSERT_NE(device, nullptr);
  kit::AudioMixer& mixer = kit::KitMixer();
  const uint64_t start = mixer.FramesMixed();
  std::vector<uint64_t> at;
  // A 10 ms period is 441 frames at the output rate; the callback records frames mixed since
  // start.
  ASSERT_TRUE(device->StartTimer(10, [&] { at.push_back(mixer.FramesMixed() - start); }));
  for (int frame = 0; frame < 4; ++frame) WaitMillis(35);
  // 140 ms of sleeps: a tick every 441 frames, the last one on the final frame.
  ASSERT_EQ(at.size(), 14u);
  for (size_t n = 1; n <= at.size(); ++n) EXPECT_EQ(at[n - 1], 441u * n);
  // The pump advances the clock 10 ms, another 441 frames, one more tick.
  backend_.SetPumpAdvance(10);
  PumpMessages();
  EXPECT_EQ(at.size(), 15u) << "a pump's clock advance renders audio too";
  backend_.SetClock(100000);
  EXPECT_EQ(at.size(), 15u) << "setting the clock is a jump, not time passing";
  // Once stopped, 100 ms of rendering adds no tick.
  ASSERT_TRUE(device->StopTimer());
  WaitMillis(100);
  EXPECT_EQ(at.size(), 15u);
}

TEST_F(KitSoundTest, TheCaptureIsBoundedAndAHookSeesEverything) {
  // At most 100 frames are kept.
  backend_.SetAudioCaptureLimit(100);
  size_t hooked = 0;
  backend_.SetAudioHook([&](const int16_t*, size_t frames) { hooked += frames; });
  WaitMillis(10);
  // 10 ms is 441 frames: 100 kept (200 samples), 341 counted as dropped, and the hook is given all
  // 441.
  EXPECT_EQ(backend_.CapturedAudio().size(), 200u);
  EXPECT_EQ(backend_.DroppedAudioFrames(), 341u);
  EXPECT_EQ(hooked, 441u);
  backend_.ClearCapturedAudio();
  WaitMillis(1);
  // Clearing also resets the drop count; 1 ms renders 44 frames, 88 samples, under the limit.
  EXPECT_EQ(backend_.CapturedAudio().size(), 88u);
  EXPECT_EQ(backend_.DroppedAudioFrames(), 0u);
}

}  // namespace
