// The encoders of the sound formats: byte layouts, and what the game's own readers (the
// kit's WAV reader, the sequencer's song, wave-table and drum loaders, the list reader) make
// of what they write.
#include <cstdio>

#include "OrgSoundFixture.h"
#include "encoders/OrgWriter.h"
#include "encoders/SoundListWriter.h"
#include "encoders/WaveTableWriter.h"
#include "encoders/WavWriter.h"
#include "platform/WavReader.h"
#include "sound/SoundListReader.h"

namespace {

// Reads a little-endian 32-bit value starting at `at`. The top byte is cast before its shift so
// that a byte of 0x80 or more is not shifted into the sign bit of int. The caller must keep at + 3
// inside the vector.
uint32_t Le32(const std::vector<uint8_t>& b, size_t at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}
// Little-endian 16-bit read: the two bytes are promoted to int, combined, then narrowed back.
uint16_t Le16(const std::vector<uint8_t>& b, size_t at) {
  return static_cast<uint16_t>(b[at] | b[at + 1] << 8);
}
// The four-character chunk tag at `at`, for example "RIFF" at 0 or "data" 8 bytes before the
// samples.
std::string Tag(const std::vector<uint8_t>& b, size_t at) {
  return std::string(b.begin() + static_cast<long>(at), b.begin() + static_cast<long>(at) + 4);
}

TEST(WavWriterTest, PlainAndDrumLayouts) {
  struct Case {
    uint16_t channels, bits;
    uint32_t rate;
    encoders::WavLayout layout;
    // Offset of the first sample byte. Plain is 12 (RIFF) + 24 (fmt of 16) + 8 (data header) = 44;
    // drum is 12 + 26 (fmt of 18) + 12 (fact) + 8 = 58.
    size_t dataAt;
  } cases[] = {
      {1, 8, 22050, encoders::WavLayout::kPlain, 44}, {2, 8, 11025, encoders::WavLayout::kPlain, 44},
      {1, 16, 44100, encoders::WavLayout::kPlain, 44}, {2, 16, 8000, encoders::WavLayout::kPlain, 44},
      {1, 8, 22050, encoders::WavLayout::kDrum, 58},  {2, 16, 44100, encoders::WavLayout::kDrum, 58},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.channels) + " channels, " + std::to_string(c.bits) + " bits" +
                 (c.layout == encoders::WavLayout::kDrum ? ", drum" : ""));
    // Bytes per frame, for example 2 channels × 16 bits / 8 = 4.
    const uint16_t align = static_cast<uint16_t>(c.channels * c.bits / 8);
    // Seven frames, so the drum layout's frame count must read 7. For mono 8-bit that is 7 bytes,
    // an odd size that brings in the pad byte.
    std::vector<uint8_t> data(static_cast<size_t>(align) * 7);
    // The 3i+1 pattern makes neighbouring bytes differ, so a sample written one place off is
    // caught.
    for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(3 * i + 1);
    const std::vector<uint8_t> b = encoders::EncodeWav({c.channels, c.rate, c.bits}, data, c.layout);
    // Header, samples, and one pad byte when the data size is odd: mono 8-bit gives 44 + 7 + 1 =
    // 52.
    ASSERT_EQ(b.size(), c.dataAt + data.size() + (data.size() & 1));
    EXPECT_EQ(Tag(b, 0), "RIFF");
    // The RIFF size counts everything after its own 8-byte header, the pad byte included.
    EXPECT_EQ(Le32(b, 4), b.size() - 8);
    EXPECT_EQ(Tag(b, 8), "WAVE");
    EXPECT_EQ(Tag(b, 12), "fmt ");
    EXPECT_EQ(Le16(b, 20), 1);
    EXPECT_EQ(Le16(b, 22), c.channels);
    EXPECT_EQ(Le32(b, 24), c.rate);
    // Byte rate is rate × block align, for example 8000 × 4 = 32000.
    EXPECT_EQ(Le32(b, 28), c.rate * align);
    EXPECT_EQ(Le16(b, 32), align);
    EXPECT_EQ(Le16(b, 34), c.bits);
    if (c.layout == encoders::WavLayout::kDrum) {
      // The drum layout's fmt chunk is 18 bytes, ending in a zero extra-size word at 36. A 4-byte
      // fact chunk holding the frame count follows it.
      EXPECT_EQ(Le32(b, 16), 18u);
      EXPECT_EQ(Le16(b, 36), 0);
      EXPECT_EQ(Tag(b, 38), "fact");
      EXPECT_EQ(Le32(b, 42), 4u);
      EXPECT_EQ(Le32(b, 46), 7u);  // frames
    } else {
      EXPECT_EQ(Le32(b, 16), 16u);
    }
    EXPECT_EQ(Tag(b, c.dataAt - 8), "data");
    EXPECT_EQ(Le32(b, c.dataAt - 4), data.size());
    EXPECT_EQ(std::vector<uint8_t>(b.begin() + static_cast<long>(c.dataAt),
                                   b.begin() + static_cast<long>(c.dataAt + data.size())),
              data);

    // The kit's reader finds the same sound in either layout.
    kit::WavSound wav;
    // The reader must find the same format and samples past the drum layout's extra fmt word and
    // fact chunk.
    ASSERT_TRUE(kit::ReadWav(b.data(), b.size(), wav));
    EXPECT_EQ(wav.format.channels, c.channels);
    EXPECT_EQ(wav.format.bitsPerSample, c.bits);
    EXPECT_EQ(wav.format.samplesPerSec, c.rate);
    EXPECT_EQ(wav.samples, data);
  }
}

TEST(WavWriterTest, OddDataIsPaddedAndBadFormatsAreRefused) {
  // Three mono bytes give 44 + 3 + 1 pad = 48 bytes. The data chunk records 3 without the pad, and
  // the RIFF size is 48 − 8 = 40.
  const std::vector<uint8_t> odd = encoders::EncodeWav8({1, 2, 3}, 1, 22050);
  ASSERT_EQ(odd.size(), 44u + 4u);
  EXPECT_EQ(Le32(odd, 40), 3u);
  EXPECT_EQ(odd.back(), 0);
  EXPECT_EQ(Le32(odd, 4), 40u);

  // 16-bit samples are written little-endian in two's complement: −2 becomes FE FF and 0x1234
  // becomes 34 12.
  const std::vector<uint8_t> sixteen = encoders::EncodeWav16({-2, 0x1234}, 1, 22050);
  EXPECT_EQ(std::vector<uint8_t>(sixteen.begin() + 44, sixteen.end()),
            (std::vector<uint8_t>{0xFE, 0xFF, 0x34, 0x12}));

  // Each of these must give an empty vector: 3 channels, 12 bits, a zero rate, or data that is not
  // a whole number of frames (6 bytes of 4-byte frames, 5 bytes of 2-byte frames).
  struct Bad {
    const char* name;
    encoders::WavFormat format;
    size_t bytes;
  } bad[] = {{"3 channels", {3, 22050, 8}, 3},  {"12 bits", {1, 22050, 12}, 4},
             {"rate 0", {1, 0, 8}, 4},          {"half a stereo frame", {2, 22050, 16}, 6},
             {"odd 16-bit data", {1, 22050, 16}, 5}};
  for (const Bad& b : bad)
    EXPECT_TRUE(encoders::EncodeWav(b.format, std::vector<uint8_t>(b.bytes, 1)).empty()) << b.name;
}

// The table is always 100 waves × 256 bytes = 25600. Waves not given are written as zeros, and a
// list of more than 100 waves is refused.
TEST(WaveTableWriterTest, HundredWavesOf256SignedSamples) {
  std::vector<encoders::Wave> waves(3);
  for (int w = 0; w < 3; ++w)
    for (int i = 0; i < 256; ++i) waves[w][i] = static_cast<int8_t>(i - 128 + w);
  const std::vector<uint8_t> b = encoders::EncodeWaveTable(waves);
  ASSERT_EQ(b.size(), 25600u);
  EXPECT_EQ(b[0], 0x80);             // -128
  EXPECT_EQ(b[256 + 255], 0x80);     // wave 1: 255 - 128 + 1 = 128 wraps to -128
  EXPECT_EQ(b[2 * 256 + 130], 4);    // wave 2: 130 - 128 + 2
  EXPECT_EQ(b[3 * 256], 0);          // missing waves are silent
  EXPECT_EQ(b[25599], 0);
  // 101 waves is one more than the table holds, so nothing is written.
  EXPECT_TRUE(encoders::EncodeWaveTable(std::vector<encoders::Wave>(101)).empty());
}

// Takes WriteFile, device_ and the OrgPlayer state from OrgSoundTest, so files written here are
// read by the sequencer's own loaders.
class SoundWritersLoadTest : public OrgSoundTest {};

TEST_F(SoundWritersLoadTest, WaveTableLoadsUnchanged) {
  std::vector<encoders::Wave> waves(100);
  for (int w = 0; w < 100; ++w)
    for (int i = 0; i < 256; ++i) waves[w][i] = static_cast<int8_t>((i * 7 + w * 13) & 0xFF);
  WriteFile("Org/Wave100.dat", encoders::EncodeWaveTable(waves));
  // The file is written with a slash but the loader is given the backslash form. A return of 1
  // means the load succeeded.
  ASSERT_EQ(OrgPlayer::LoadWaveTable("Org\\Wave100.dat"), 1);
  for (int w = 0; w < 100; ++w)
    for (int i = 0; i < 256; ++i)
      ASSERT_EQ(OrgPlayer::waveTable[256 * w + i], waves[w][i]) << w << " " << i;
}

TEST_F(SoundWritersLoadTest, DrumLayoutIsWhatTheSequencerReads) {
  // 301 samples is an odd count, so the file carries a pad byte, yet the loaded buffer must hold
  // exactly the 301 samples.
  std::vector<uint8_t> samples(301);
  for (size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<uint8_t>(i * 5);
  WriteFile("Org/drum.wav", encoders::EncodeWav8(samples, 1, 22050, encoders::WavLayout::kDrum));
  // Loads into drum slot 2; drumBuffers[2] then holds a device buffer id, which must not be
  // negative.
  ASSERT_EQ(OrgPlayer::LoadDrumSample("Org\\drum.wav", 2), 1);
  const int id = OrgPlayer::drumBuffers[2];
  ASSERT_GE(id, 0);
  EXPECT_EQ(device_.buffers[id].bytes, samples);
  EXPECT_EQ(device_.buffers[id].format.samplesPerSec, 22050u);
  EXPECT_EQ(device_.buffers[id].format.bitsPerSample, 8);
  EXPECT_EQ(device_.buffers[id].format.channels, 1);
}

TEST_F(SoundWritersLoadTest, OrgSongRoundTripsThroughTheLoader) {
  // Both headers are written. On load an Org-01 song's pipi flag comes back as 0, as checked
  // below.
  for (bool version1 : {false, true}) {
    SCOPED_TRACE(version1 ? "Org-01" : "Org-02");
    encoders::OrgSongData song;
    song.version1 = version1;
    song.wait = 77;
    song.repeatStep = 32;
    song.endStep = 96;
    song.tracks[0].wave = 12;
    song.tracks[0].pipi = 1;
    song.tracks[0].fineTune = 1007;
    // Note fields in order: step, key, length, volume, pan.
    song.tracks[0].notes = {{0, 36, 4, 200, 6}, {8, 255, 1, 90, 255}, {16, 95, 2, 254, 12}};
    // Track 1 has no notes: track 2's columns must follow track 0's.
    song.tracks[2].notes = {{3, 40, 1, 10, 0}};
    song.tracks[9].wave = 5;
    song.tracks[9].notes = {{4, 27, 1, 120, 3}, {12, 30, 1, 255, 255}};
    const std::vector<uint8_t> bytes = encoders::EncodeOrg(song);
    // The header is 18 bytes plus 16 track records of 6 bytes = 114. Six notes of 8 bytes each add
    // 48.
    ASSERT_EQ(bytes.size(), 114u + 8u * 6u);  // a note is a 4-byte step and four bytes
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 6), version1 ? "Org-01" : "Org-02");
    EXPECT_EQ(Le16(bytes, 6), 77);
    EXPECT_EQ(bytes[8], 4);
    EXPECT_EQ(bytes[9], 4);
    EXPECT_EQ(Le32(bytes, 10), 32u);
    EXPECT_EQ(Le32(bytes, 14), 96u);
    // Each track record holds fine tune (u16), wave, pipi, then the note count (u16).
    EXPECT_EQ(Le16(bytes, 18), 1007);  // track 0 at 18 + 6t
    EXPECT_EQ(bytes[20], 12);
    EXPECT_EQ(bytes[21], 1);
    EXPECT_EQ(Le16(bytes, 22), 3);
    // Track 9's note count sits at 18 + 54 + 4 = 76.
    EXPECT_EQ(Le16(bytes, 18 + 6 * 9 + 4), 2);
    // Track 0's columns: three steps, then three keys, lengths, volumes, pans.
    EXPECT_EQ(Le32(bytes, 114 + 4), 8u);
    EXPECT_EQ(bytes[114 + 12 + 2], 95);
    EXPECT_EQ(bytes[114 + 15 + 0], 4);
    EXPECT_EQ(bytes[114 + 18 + 1], 90);
    EXPECT_EQ(bytes[114 + 21 + 2], 12);

    WriteFile("song.org", bytes);
    // The loader builds a linked list per track; a track without notes keeps a null firstNote.
    ASSERT_EQ(OrgPlayer::LoadSong("song.org"), 1);
    EXPECT_EQ(orgSong.wait, 77);
    EXPECT_EQ(orgSong.repeatStep, 32);
    EXPECT_EQ(orgSong.endStep, 96);
    EXPECT_EQ(orgSong.tracks[0].fineTune, 1007);
    EXPECT_EQ(orgSong.tracks[0].wave, 12);
    EXPECT_EQ(orgSong.tracks[0].pipi, version1 ? 0 : 1);
    EXPECT_EQ(orgSong.tracks[1].firstNote, nullptr);
    // Each list must give the notes in written order and end right after the last one.
    for (int t : {0, 2, 9}) {
      SCOPED_TRACE("track " + std::to_string(t));
      const OrgNote* n = orgSong.tracks[t].firstNote;
      for (const encoders::OrgNoteData& want : song.tracks[t].notes) {
        ASSERT_NE(n, nullptr);
        EXPECT_EQ(n->step, want.step);
        EXPECT_EQ(n->key, want.key);
        EXPECT_EQ(n->length, want.length);
        EXPECT_EQ(n->volume, want.volume);
        EXPECT_EQ(n->pan, want.pan);
        n = n->next;
      }
      EXPECT_EQ(n, nullptr);
    }
  }
}

// A name is a letter, an optional # or b, and octave 1–8, case-insensitive. C1 is 0 and each
// octave adds 12, so A4 = 36 + 9 = 45 and B8 = 84 + 11 = 95. Anything else, or a key outside 0–95
// such as Cb1 or C9, gives −1.
TEST(OrgWriterTest, NoteNames) {
  struct Case {
    const char* name;
    int key;
  } cases[] = {{"C1", 0},   {"C4", 36},  {"A4", 45},  {"B8", 95}, {"C#4", 37}, {"Db4", 37},
               {"Bb1", 10}, {"c4", 36},  {"Cb1", -1}, {"C0", -1}, {"C9", -1},  {"H4", -1},
               {"C", -1},   {"C#", -1},  {"C##4", -1}, {"Cx4", -1}, {"", -1}};
  for (const Case& c : cases) EXPECT_EQ(encoders::OrgKeyOfName(c.name), c.key) << c.name;
}

TEST(OrgWriterTest, MelodyAndDrumText) {
  encoders::OrgTrackData track;
  std::string error;
  // Starting at step 16, C4/4 takes steps 16–19 and the rest r/2 takes 20–21. E4@100 lands on 22
  // with length 1, and G4/3@50 on 23–25. The call returns the next free step, 26. Notes without @
  // take the 180 given, and pan is left at 255.
  EXPECT_EQ(encoders::AddOrgMelody(track, 16, "C4/4 r/2 E4@100\tG4/3@50", 180, &error), 26)
      << error;
  ASSERT_EQ(track.notes.size(), 3u);
  struct Want {
    int step, key, length, volume;
  } want[] = {{16, 36, 4, 180}, {22, 40, 1, 100}, {23, 43, 3, 50}};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(track.notes[i].step, want[i].step) << i;
    EXPECT_EQ(track.notes[i].key, want[i].key) << i;
    EXPECT_EQ(track.notes[i].length, want[i].length) << i;
    EXPECT_EQ(track.notes[i].volume, want[i].volume) << i;
    EXPECT_EQ(track.notes[i].pan, 255) << i;
  }
  // Each refused token returns −1 and leaves an error: an unknown letter, length 0 or 256, volume
  // 255, a missing number, or a rest with no number.
  for (const char* bad : {"X4", "C4/0", "C4/256", "C4@255", "C4/", "C4@", "r/x"}) {
    encoders::OrgTrackData t;
    EXPECT_EQ(encoders::AddOrgMelody(t, 0, bad, 100, &error), -1) << bad;
    EXPECT_FALSE(error.empty());
  }

  encoders::OrgTrackData drums;
  // From step 8 each x, X or . takes one step and | takes none. That puts hits on 8, 10 and 12 and
  // returns 13. The accent is held at 254.
  EXPECT_EQ(encoders::AddOrgDrums(drums, 8, "x.X.|x", 27, 220), 13);
  ASSERT_EQ(drums.notes.size(), 3u);
  EXPECT_EQ(drums.notes[0].step, 8);
  EXPECT_EQ(drums.notes[1].step, 10);
  EXPECT_EQ(drums.notes[1].volume, 254);  // accent, capped
  EXPECT_EQ(drums.notes[2].step, 12);
  EXPECT_EQ(drums.notes[2].key, 27);
  // An unknown pattern character, or key 96 (past B8), refuses the whole call.
  EXPECT_EQ(encoders::AddOrgDrums(drums, 0, "x-x", 27, 100), -1);
  EXPECT_EQ(encoders::AddOrgDrums(drums, 0, "x", 96, 100), -1);
}

// The list's text read back with the game's own row reader.
std::vector<std::string> ReadBack(const std::string& text, SoundListReader::Result& last) {
  // A temporary file feeds the text to the reader's FILE-based interface. Rows are collected while
  // ReadRow returns kRow, and the result that stopped the loop is left in last.
  FILE* f = std::tmpfile();
  std::fwrite(text.data(), 1, text.size(), f);
  std::rewind(f);
  SoundListReader reader(f);
  std::vector<std::string> paths;
  // 32 bytes: the longest accepted path (31 characters) plus its terminator.
  char path[32];
  while ((last = reader.ReadRow(path, sizeof path)) == SoundListReader::kRow) paths.push_back(path);
  std::fclose(f);
  return paths;
}

TEST(SoundListWriterTest, RowsReadBackAndBadRowsAreRefused) {
  const std::vector<encoders::SoundListRow> rows = {
      {"Org\\field.org", "field"}, {"wav\\a b.wav", "x"}, {std::string(31, 'p'), std::string(98, 'w')}};
  std::string text;
  ASSERT_TRUE(encoders::EncodeSoundList(rows, text));
  // Each row is "0,path,word" ended by CR LF; this first row is 23 characters.
  EXPECT_EQ(text.substr(0, 23), "0,Org\\field.org,field\r\n");
  SoundListReader::Result last;
  EXPECT_EQ(ReadBack(text, last),
            (std::vector<std::string>{"Org\\field.org", "wav\\a b.wav", std::string(31, 'p')}));
  EXPECT_EQ(last, SoundListReader::kEnd);

  // Refused rows: an empty path, a 32-character path, a comma or newline in the path, an empty
  // word, a space or comma in the word, and a 99-character word.
  const std::vector<encoders::SoundListRow> bad[] = {
      {{"", "x"}},           {{std::string(32, 'p'), "x"}}, {{"a,b", "x"}},
      {{"a\nb", "x"}},       {{"a", ""}},                   {{"a", "two words"}},
      {{"a", "x,y"}},        {{"a", std::string(99, 'w')}}};
  for (const auto& b : bad) {
    std::string out = "kept", error;
    EXPECT_FALSE(encoders::EncodeSoundList(b, out, &error)) << b[0].path << "|" << b[0].word;
    // A refused list leaves the output string as it was and sets the error text.
    EXPECT_EQ(out, "kept");
    EXPECT_FALSE(error.empty());
  }
}

}  // namespace
