// Runs the Org sequencer on a recording audio device against the headless kit in a fresh data
// folder, with songs and drum samples made by the test, and puts the sequencer's module state
// and the song record back afterwards.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "platform/Kit.h"
#include "platform/KitState.h"
#include "platform/SoundDevice.h"
#include "platform/backends/headless/HeadlessBackend.h"
#include "sound/OrgPlayer.h"
#include "sound/OrgSong.h"
#include "../TempDataFolder.h"

// An audio device that keeps every call as a line of text, in order.
class RecordingDevice : public kit::SoundDevice {
 public:
  struct Buffer {
    kit::WaveFormat format;
    std::vector<uint8_t> bytes;
    bool released = false;
  };

  // The call is logged before the limit is checked, so a refused create still shows up in the
  // calls. With createsLeft 0 it returns -1; a positive count goes down by one per grant, so
  // createsLeft = 2 grants two and refuses the third. Ids are vector indices and are never reused.
  int CreateBuffer(const kit::WaveFormat& format, uint32_t bytes) override {
    calls.push_back("Create " + std::to_string(bytes));
    if (createsLeft == 0) return -1;
    if (createsLeft > 0) --createsLeft;
    buffers.push_back({format, std::vector<uint8_t>(bytes, 0), false});
    return static_cast<int>(buffers.size()) - 1;
  }
  // The bounds check never adds offset and bytes, so it cannot overflow. For a 100-byte buffer,
  // offset 90 with 20 bytes fails because 20 > 10. A refused write leaves the buffer untouched but
  // is still logged.
  bool WriteBuffer(int id, uint32_t offset, const void* data, uint32_t bytes) override {
    calls.push_back(Line("Write", id, offset));
    Buffer* b = Find(id);
    if (failWrites || !b || offset > b->bytes.size() || bytes > b->bytes.size() - offset)
      return false;
    std::memcpy(b->bytes.data() + offset, data, bytes);
    return true;
  }
  // The buffer stays in the vector, marked released, so other ids keep their indices. Every later
  // call on this id finds nothing and returns false.
  void ReleaseBuffer(int id) override {
    calls.push_back("Release " + std::to_string(id));
    if (Buffer* b = Find(id)) b->released = true;
  }
  bool Play(int id, bool loop) override {
    // A const char* argument selects the static Play overload that formats the line, not this
    // virtual one.
    calls.push_back(Play(id, loop ? "loop" : "once"));
    return Find(id) != nullptr;
  }
  bool Stop(int id) override { return Record("Stop", id); }
  bool SetPosition(int id, uint32_t offset) override {
    calls.push_back(Line("Position", id, offset));
    return Find(id) != nullptr;
  }
  bool SetFrequency(int id, uint32_t hz) override {
    calls.push_back(Line("Frequency", id, hz));
    return Find(id) != nullptr;
  }
  bool SetVolume(int id, int32_t v) override {
    calls.push_back(Line("Volume", id, v));
    return Find(id) != nullptr;
  }
  bool SetPan(int id, int32_t v) override {
    calls.push_back(Line("Pan", id, v));
    return Find(id) != nullptr;
  }
  bool IsPlaying(int) override { return false; }
  // The tick is stored and logged even for a period of 0, which is the only case that returns
  // false. A test can run the tick by hand through timerTick.
  bool StartTimer(uint32_t periodMs, std::function<void()> tick) override {
    calls.push_back("StartTimer " + std::to_string(periodMs));
    timerTick = std::move(tick);
    return periodMs >= 1;
  }
  bool StopTimer() override {
    calls.push_back("StopTimer");
    timerTick = nullptr;
    return true;
  }

  // The lines the device expects for a call, for building expectations.
  static std::string Play(int id, const char* how) {
    return "Play " + std::to_string(id) + " " + how;
  }
  // The value is a long long so unsigned offsets and negative volumes or pans print exactly as
  // passed.
  static std::string Line(const char* what, int id, long long value) {
    return std::string(what) + " " + std::to_string(id) + " " + std::to_string(value);
  }
  // The calls made since the last look, which are then forgotten.
  std::vector<std::string> Take() {
    // Swapping leaves calls empty, so each Take returns only what happened since the previous one.
    std::vector<std::string> taken;
    taken.swap(calls);
    return taken;
  }

  std::vector<std::string> calls;
  std::vector<Buffer> buffers;
  int createsLeft = -1;  // buffers still to be granted; -1: no limit
  bool failWrites = false;
  std::function<void()> timerTick;

 private:
  Buffer* Find(int id) {
    // Out-of-range and released ids both give nullptr, which is what makes the setters and Play
    // return false.
    if (id < 0 || id >= static_cast<int>(buffers.size()) || buffers[id].released) return nullptr;
    return &buffers[id];
  }
  bool Record(const char* what, int id) {
    calls.push_back(std::string(what) + " " + std::to_string(id));
    return Find(id) != nullptr;
  }
};

// An Org song as the test writes it.
struct SongNote {
  int32_t step = 0;
  uint8_t key = 255, length = 0, volume = 255, pan = 255;
};
struct SongTrack {
  uint16_t fineTune = 1000;
  uint8_t wave = 0, pipi = 0;
  std::vector<SongNote> notes;
};
struct TestSong {
  std::string magic = "Org-02";
  uint16_t wait = 100;
  int32_t repeatStep = 0, endStep = 4080;
  SongTrack tracks[16];
};

// Writes the low `bytes` bytes of v, lowest first, and drops the rest: 0x1234 with 2 gives 0x34,
// 0x12.
inline void PutLe(std::vector<uint8_t>& out, uint64_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// The magic is written without a terminator at its own length, so a test can write a wrong or
// short one. After the fixed header come the 16 track headers, then each track's notes column by
// column: all steps, then all keys, lengths, volumes and pans. The note count is cut to 16 bits.
inline std::vector<uint8_t> SongBytes(const TestSong& song) {
  std::vector<uint8_t> out(song.magic.begin(), song.magic.end());
  PutLe(out, song.wait, 2);
  out.push_back(4);
  out.push_back(8);
  PutLe(out, static_cast<uint32_t>(song.repeatStep), 4);
  PutLe(out, static_cast<uint32_t>(song.endStep), 4);
  for (const SongTrack& t : song.tracks) {
    PutLe(out, t.fineTune, 2);
    out.push_back(t.wave);
    out.push_back(t.pipi);
    PutLe(out, t.notes.size(), 2);
  }
  for (const SongTrack& t : song.tracks) {
    for (const SongNote& n : t.notes) PutLe(out, static_cast<uint32_t>(n.step), 4);
    for (const SongNote& n : t.notes) out.push_back(n.key);
    for (const SongNote& n : t.notes) out.push_back(n.length);
    for (const SongNote& n : t.notes) out.push_back(n.volume);
    for (const SongNote& n : t.notes) out.push_back(n.pan);
  }
  return out;
}

// A drum sample in the fixed layout: RIFF head, 18-byte format chunk, fact chunk, data chunk.
inline std::vector<uint8_t> DrumWav(const std::vector<uint8_t>& samples,
                                    kit::WaveFormat f = kit::WaveFormat{},
                                    int64_t statedBytes = -1) {
  // A statedBytes of 0 or more lets a test put a data size in the data chunk that differs from the
  // bytes that follow.
  uint32_t stated =
      statedBytes < 0 ? static_cast<uint32_t>(samples.size()) : static_cast<uint32_t>(statedBytes);
  std::vector<uint8_t> out = {'R', 'I', 'F', 'F'};
  // 50 is the RIFF content before the samples: "WAVE" (4), the fmt header (8) and body (18), the
  // fact header (8) and body (4), and the data header (8).
  PutLe(out, 50 + samples.size(), 4);
  for (char c : std::string("WAVEfmt ")) out.push_back(static_cast<uint8_t>(c));
  PutLe(out, 18, 4);
  PutLe(out, f.formatTag, 2);
  PutLe(out, f.channels, 2);
  PutLe(out, f.samplesPerSec, 4);
  PutLe(out, f.avgBytesPerSec, 4);
  PutLe(out, f.blockAlign, 2);
  PutLe(out, f.bitsPerSample, 2);
  PutLe(out, f.extraSize, 2);
  for (char c : std::string("fact")) out.push_back(static_cast<uint8_t>(c));
  PutLe(out, 4, 4);
  // The fact chunk always holds the real sample byte count, whatever statedBytes says.
  PutLe(out, samples.size(), 4);
  for (char c : std::string("data")) out.push_back(static_cast<uint8_t>(c));
  PutLe(out, stated, 4);
  out.insert(out.end(), samples.begin(), samples.end());
  return out;
}

inline std::string Utf8(const char8_t* s) { return reinterpret_cast<const char*>(s); }

class OrgSoundTest : public ::testing::Test {
 protected:
  // Index n is drum n. In SetUp drum n's file gets 100 + n bytes, each of value n.
  static constexpr const char* kDrumNames[12] = {"Bass01", "Bass02",  "Snare01", "Snare02",
                                                 "Tom01",  "HiClose", "HiOpen",  "Crash",
                                                 "Per01",  "Per02",   "Bass03",  "Tom02"};

  // The kit is reset before the data root and backend are set. The module state is saved before
  // the song and the hooks are replaced, so TearDown gets back the values from before the test.
  void SetUp() override {
    kit::ResetKitForTests();
    SetDataRoot(root_.c_str());
    kit::SetBackend(&backend_);
    SetLogEnabled(0);
    SaveModuleState();

    // The song record is copied out before it is overwritten, and restored in TearDown.
    savedSong_ = orgSong;
    orgSong = OrgSong{};
    orgSong.Reset();
    OrgPlayer::directSound = &device_;
    OrgPlayer::flashScrollLock = &CountFlash;
    // flashes_ is static and outlives each test, so it is emptied here.
    flashes_.clear();
    // Wave w, sample i: the byte (i + w) mod 256 once shifted to unsigned.
    for (int w = 0; w < 100; ++w)
      for (int i = 0; i < 256; ++i)
        OrgPlayer::waveTable[256 * w + i] = static_cast<int8_t>(((i + w) & 255) - 128);
    // Every drum: 100 + n bytes of samples, so a buffer's size names its file.
    for (int n = 0; n < 12; ++n)
      WriteFile(std::string("Org/") + kDrumNames[n] + ".wav",
                DrumWav(std::vector<uint8_t>(100 + n, static_cast<uint8_t>(n))));
  }

  // The steps undo SetUp in reverse order. The backend is detached only after the kit reset and
  // the data root is set back to ".".
  void TearDown() override {
    orgSong.FreeNotes();
    orgSong = savedSong_;
    RestoreModuleState();
    kit::ResetKitForTests();
    kit::SetBackend(nullptr);
    SetDataRoot(".");
  }

  void WriteFile(const std::string& relative, const std::vector<uint8_t>& bytes) const {
    folder_.Write(relative, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  }
  std::string ReadFile(const std::string& relative) const { return folder_.Read(relative); }
  bool FileExists(const std::string& relative) const {
    return std::filesystem::exists(folder_.Host(relative));
  }

  // Writes the song as song.org, loads it and forgets the device calls of the loading.
  void Load(const TestSong& song) {
    WriteFile("song.org", SongBytes(song));
    // A failing ASSERT in this helper returns only from Load, not from the test, and skips the
    // Take below.
    ASSERT_EQ(OrgPlayer::LoadSong("song.org"), 1);
    device_.Take();
  }
  // One tick; the device calls it made.
  std::vector<std::string> Tick() {
    OrgPlayer::Tick();
    return device_.Take();
  }

  // Before any load this reads -1, because SaveModuleState fills the table with 0xFF bytes.
  static int MelodyId(int track, int octave, int twin) {
    return OrgPlayer::melodyBuffers[track][octave][twin];
  }
  // The 16 frequency calls of a melody track for a semitone, from the mapping's rule.
  static std::vector<std::string> Frequencies(int track, int semitone, int fineTune) {
    // The lines are built octave by octave, two twins each, matching MelodyId order. The division
    // happens before the fine-tune offset is added. For semitone 9 with fineTune 1000, octave 0
    // gives 256 * 1 * 440 / 8 = 14080 and octave 3 gives 128 * 8 * 440 / 8 = 56320.
    static const int kHz[12] = {262, 277, 294, 311, 330, 349, 370, 392, 415, 440, 466, 494};
    static const int kSize[8] = {256, 256, 128, 128, 64, 32, 16, 8};
    std::vector<std::string> lines;
    for (int o = 0; o < 8; ++o)
      for (int w = 0; w < 2; ++w)
        lines.push_back(
            RecordingDevice::Line("Frequency", MelodyId(track, o, w),
                                  kSize[o] * (1 << o) * kHz[semitone] / 8 + fineTune - 1000));
    return lines;
  }
  static std::vector<std::string> Join(std::initializer_list<std::vector<std::string>> parts) {
    std::vector<std::string> all;
    for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
  }
  // The message boxes shown, as (caption, text) in UTF-8.
  std::vector<std::pair<std::string, std::string>> Boxes() const { return backend_.MessageBoxes(); }

  RecordingDevice device_;
  kit::HeadlessBackend backend_;
  TempDataFolder folder_{"pelto-org"};
  // This is declared after folder_, and members are initialised in declaration order, so folder_
  // already exists when Root() is called.
  const std::string& root_ = folder_.Root();
  // It is static because CountFlash is stored as a plain function pointer and has no object to
  // reach.
  static inline std::vector<int> flashes_;

 private:
  // It records each requested duration and always reports 0.
  static int CountFlash(int ms) {
    flashes_.push_back(ms);
    return 0;
  }

  // It first copies every sequencer global into saved_, then sets the fresh-start values. The save
  // must come first or the test would wipe what TearDown restores.
  void SaveModuleState() {
    using namespace OrgPlayer;
    saved_.device = directSound;
    std::copy(std::begin(waveTable), std::end(waveTable), saved_.waveTable);
    std::memcpy(saved_.melody, melodyBuffers, sizeof melodyBuffers);
    std::copy(std::begin(drumBuffers), std::end(drumBuffers), saved_.drums);
    std::copy(std::begin(soundingKey), std::end(soundingKey), saved_.sounding);
    std::copy(std::begin(activeTwin), std::end(activeTwin), saved_.twin);
    saved_.position = playPosition;
    std::copy(std::begin(nextNote), std::end(nextNote), saved_.next);
    std::copy(std::begin(stepsLeft), std::end(stepsLeft), saved_.steps);
    std::copy(std::begin(trackVolume), std::end(trackVolume), saved_.volume);
    saved_.master = masterVolume.load();
    saved_.flash = flashScrollLock;
    // The state a fresh program starts with.
    std::memset(melodyBuffers, 0xFF, sizeof melodyBuffers);
    std::fill(std::begin(drumBuffers), std::end(drumBuffers), -1);
    std::fill(std::begin(soundingKey), std::end(soundingKey), uint8_t{255});
    std::fill(std::begin(activeTwin), std::end(activeTwin), uint8_t{0});
    playPosition = 0;
    std::fill(std::begin(nextNote), std::end(nextNote), nullptr);
    std::fill(std::begin(stepsLeft), std::end(stepsLeft), 0);
    std::fill(std::begin(trackVolume), std::end(trackVolume), 0);
    masterVolume = 127;
  }
  // This mirrors SaveModuleState field by field. The song record is restored separately, in
  // TearDown.
  void RestoreModuleState() {
    using namespace OrgPlayer;
    directSound = saved_.device;
    std::copy(std::begin(saved_.waveTable), std::end(saved_.waveTable), waveTable);
    std::memcpy(melodyBuffers, saved_.melody, sizeof melodyBuffers);
    std::copy(std::begin(saved_.drums), std::end(saved_.drums), drumBuffers);
    std::copy(std::begin(saved_.sounding), std::end(saved_.sounding), soundingKey);
    std::copy(std::begin(saved_.twin), std::end(saved_.twin), activeTwin);
    playPosition = saved_.position;
    std::copy(std::begin(saved_.next), std::end(saved_.next), nextNote);
    std::copy(std::begin(saved_.steps), std::end(saved_.steps), stepsLeft);
    std::copy(std::begin(saved_.volume), std::end(saved_.volume), trackVolume);
    masterVolume = saved_.master;
    flashScrollLock = saved_.flash;
  }

  // The array shapes must match the OrgPlayer globals: the melody copy uses sizeof melodyBuffers
  // for both directions. The {} initialiser zeroes all fields until SetUp fills them.
  struct {
    kit::SoundDevice* device;
    int8_t waveTable[100 * 256];
    int melody[8][8][2];
    int drums[8];
    uint8_t sounding[8], twin[8];
    int32_t position;
    OrgNote* next[16];
    int32_t steps[8], volume[16], master;
    int (*flash)(int);
  } saved_{};
  OrgSong savedSong_;
};
