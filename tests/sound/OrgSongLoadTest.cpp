// The song loader, the instruments it builds and the files it refuses.
#include "OrgSoundFixture.h"

namespace {

using Calls = std::vector<std::string>;

// Extends the sound fixture with helpers that turn the loaded song into comparable text, build a
// small valid song, and measure drum buffers.
class OrgSongLoadTest : public OrgSoundTest {
 protected:
  // The song record as text: header, then per track its settings and notes in link order.
  static std::string Describe(const OrgSong& song) {
    // The header line holds wait, repeat step and end step. Comparing this string before and after
    // a failed load shows whether any part of the record changed.
    std::string s = std::to_string(song.wait) + " " + std::to_string(song.repeatStep) + " " +
                    std::to_string(song.endStep);
    // All 16 tracks are printed, even those without notes, so their fine tune, wave and pipi
    // settings are compared as well.
    for (int t = 0; t < 16; ++t) {
      const OrgTrack& track = song.tracks[t];
      s += "\n" + std::to_string(t) + ": " + std::to_string(track.fineTune) + " " +
           std::to_string(track.wave) + " " + std::to_string(track.pipi) + " |";
      // Notes are read by following firstNote and next, so the text checks link order rather than
      // pool order.
      for (const OrgNote* n = track.firstNote; n; n = n->next)
        s += " " + std::to_string(n->step) + "/" + std::to_string(n->key) + "/" +
             std::to_string(n->length) + "/" + std::to_string(n->volume) + "/" +
             std::to_string(n->pan);
    }
    return s;
  }
  // A baseline song: wait 90, repeat 16, end 256, melody track 0 on wave 5 with two notes, and
  // drum track 8 with one note. Later tests load it first and then expect refused files to leave
  // it untouched.
  static TestSong GoodSong() {
    TestSong song;
    song.wait = 90;
    song.repeatStep = 16;
    song.endStep = 256;
    song.tracks[0].wave = 5;
    song.tracks[0].notes = {{0, 48, 4, 200, 6}, {8, 50, 2, 255, 255}};
    song.tracks[8].notes = {{4, 30, 1, 100, 3}};
    return song;
  }
  // Returns -1 when the drum has no buffer, otherwise the buffer's byte count. Since each test
  // drum file has its own length, the count shows which file was loaded.
  int DrumBytes(int drum) const {
    int id = OrgPlayer::drumBuffers[drum];
    return id < 0 ? -1 : static_cast<int>(device_.buffers[id].bytes.size());
  }
};

TEST_F(OrgSongLoadTest, HeaderAndNotesGoIntoTheRecord) {
  TestSong song = GoodSong();
  // Track 1 gets non-default settings but no notes, so its settings must be read even though no
  // note data follows.
  song.tracks[1].fineTune = 1020;
  song.tracks[1].wave = 7;
  song.tracks[1].pipi = 1;
  // Track 1 has no notes and no data: track 2's columns follow track 0's directly.
  song.tracks[2].notes = {{-5, 0, 255, 0, 12}, {3, 95, 0, 254, 0}, {1000000, 255, 1, 255, 255}};
  // A note on the last track proves that every track's notes are read, in order, after all the
  // headers.
  song.tracks[15].notes = {{7, 11, 2, 9, 1}};
  Load(song);
  // Note values come back exactly as written, including steps of -5 and 1000000, key 95 and
  // lengths of 0 and 255.
  EXPECT_EQ(Describe(orgSong),
            "90 16 256\n"
            "0: 1000 5 0 | 0/48/4/200/6 8/50/2/255/255\n"
            "1: 1020 7 1 |\n"
            "2: 1000 0 0 | -5/0/255/0/12 3/95/0/254/0 1000000/255/1/255/255\n"
            "3: 1000 0 0 |\n4: 1000 0 0 |\n5: 1000 0 0 |\n6: 1000 0 0 |\n7: 1000 0 0 |\n"
            "8: 1000 0 0 | 4/30/1/100/3\n"
            "9: 1000 0 0 |\n10: 1000 0 0 |\n11: 1000 0 0 |\n12: 1000 0 0 |\n13: 1000 0 0 |\n"
            "14: 1000 0 0 |\n"
            "15: 1000 0 0 | 7/11/2/9/1");
  // A track without notes leaves firstNote null.
  EXPECT_EQ(orgSong.tracks[1].firstNote, nullptr);
  // The notes sit in notePool in file order and are doubly linked: the first has no prev, the last
  // has no next.
  const OrgNote* pool = orgSong.tracks[2].notePool;
  EXPECT_EQ(orgSong.tracks[2].firstNote, &pool[0]);
  EXPECT_EQ(pool[0].prev, nullptr);
  EXPECT_EQ(pool[1].prev, &pool[0]);
  EXPECT_EQ(pool[2].next, nullptr);
  // Loading seeks to step 0.
  EXPECT_EQ(OrgPlayer::playPosition, 0);
  // Loading ends with a seek to step 0. Track 2's first note, at step -5, lies before 0, so the
  // next note is pool[1]. Track 0's note at step 0 is still ahead, and track 1 has none.
  EXPECT_EQ(OrgPlayer::nextNote[2], &pool[1]);
  EXPECT_EQ(OrgPlayer::nextNote[0], orgSong.tracks[0].firstNote);
  EXPECT_EQ(OrgPlayer::nextNote[1], nullptr);
}

TEST_F(OrgSongLoadTest, MelodyBuffersHoldOneCycleOrAPipiBurst) {
  struct Case {
    const char* magic;
    uint8_t pipiByte, pipi;
    // The pipi sizes equal the wave size times 4 x (octave + 1). For example, octave 2 gives 128 x
    // 12 = 1536 and octave 7 gives 8 x 32 = 256.
    int bytes[8];  // per octave: wave size, times the pipi multiplier for a pipi track
    const char* play;
  } cases[] = {
      {"Org-02", 0, 0, {256, 256, 128, 128, 64, 32, 16, 8}, "loop"},
      {"Org-02", 1, 1, {1024, 2048, 1536, 2048, 1280, 768, 448, 256}, "once"},
      // Version 1 has no pipi: the byte is read and ignored.
      {"Org-01", 1, 0, {256, 256, 128, 128, 64, 32, 16, 8}, "loop"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.magic) + " pipi byte " + std::to_string(c.pipiByte));
    TestSong song;
    song.magic = c.magic;
    song.tracks[0].wave = 3;
    song.tracks[0].pipi = c.pipiByte;
    song.tracks[0].notes = {{0, 84, 10}};
    Load(song);
    EXPECT_EQ(orgSong.tracks[0].pipi, c.pipi);
    // Every melody buffer is mono 8-bit at 22050 Hz. The seventh field is left out of the
    // comparison.
    const kit::WaveFormat expected{1, 1, 22050, 22050, 1, 8, 0};
    for (int o = 0; o < 8; ++o) {
      for (int w = 0; w < 2; ++w) {
        SCOPED_TRACE("octave " + std::to_string(o) + " twin " + std::to_string(w));
        // Checked first so that buffers[] is never indexed with -1.
        ASSERT_GE(MelodyId(0, o, w), 0);
        const RecordingDevice::Buffer& b = device_.buffers[MelodyId(0, o, w)];
        const kit::WaveFormat& f = b.format;
        EXPECT_EQ(std::tie(f.formatTag, f.channels, f.samplesPerSec, f.avgBytesPerSec, f.blockAlign,
                           f.bitsPerSample),
                  std::tie(expected.formatTag, expected.channels, expected.samplesPerSec,
                           expected.avgBytesPerSec, expected.blockAlign, expected.bitsPerSample));
        // The length is checked before the contents, so a short buffer stops the case rather than
        // indexing past its end.
        ASSERT_EQ(static_cast<int>(b.bytes.size()), c.bytes[o]);
        // Wave 3 read every (256 / wave size)-th sample, wrapping: sample p of wave 3 was
        // made as the byte (p + 3) mod 256.
        static const int kSize[8] = {256, 256, 128, 128, 64, 32, 16, 8};
        // Octave 5 has size 32, so step is 8 and byte j must be (8j + 3) & 255. A pipi burst is
        // longer than one cycle and wraps: in octave 0, byte 300 is 303 & 255 = 47.
        const size_t step = 256 / kSize[o];
        for (size_t j = 0; j < b.bytes.size(); ++j)
          ASSERT_EQ(b.bytes[j], (j * step + 3) & 255) << "byte " << j;
      }
    }
    // Key 84 is octave 7 (84 / 12). The note must play looped on a normal track and once on a pipi
    // track, in whichever twin activeTwin names.
    OrgPlayer::Tick();
    Calls calls = device_.Take();
    EXPECT_NE(std::find(calls.begin(), calls.end(),
                        RecordingDevice::Play(MelodyId(0, 7, OrgPlayer::activeTwin[0]), c.play)),
              calls.end());
    // The note is ended and soundingKey is set to 255 (no key) so that the next case starts from
    // silence.
    OrgPlayer::PlayMelodyLooped(0, 2, 0, 1000);
    OrgPlayer::soundingKey[0] = 255;
  }
}

TEST_F(OrgSongLoadTest, DrumSamplesComeFromTheSongsFolder) {
  // Drum n of the fixture's Org folder holds 100 + n bytes; these hold 200 + n.
  WriteFile("Org/Org/Bass01.wav", DrumWav(std::vector<uint8_t>(200, 1)));
  // Drum 0 uses wave 0 (Bass01), and tracks 9 to 15 all use wave 11 (Tom02). Drums 1 to 7 should
  // therefore all take Tom02's length.
  WriteFile("Org/Org/Tom02.wav", DrumWav(std::vector<uint8_t>(211, 1)));
  struct Case {
    const char* hostFile;
    const char* gamePath;
    int bass, tom;
  } cases[] = {
      {"Org/field.org", "Org\\field.org", 200, 211},
      {"field.org", "field.org", 100, 111},
      {"Org/Org/deep.org", "Org\\Org\\deep.org", -1, -1},  // Org\Org\Org\... does not exist
  };
  // Drum files are looked up in an Org folder beside the song. Org\field.org finds
  // Org\Org\Bass01.wav (200 bytes); field.org finds the fixture's Org\Bass01.wav (100 bytes).
  for (const Case& c : cases) {
    SCOPED_TRACE(c.gamePath);
    TestSong song;
    song.tracks[8].wave = 0;
    song.tracks[9].wave = 11;
    for (int t = 10; t < 16; ++t) song.tracks[t].wave = 11;
    WriteFile(c.hostFile, SongBytes(song));
    // The box count is taken before loading so that only boxes from this load are counted.
    size_t boxes = Boxes().size();
    ASSERT_EQ(OrgPlayer::LoadSong(c.gamePath), 1);
    EXPECT_EQ(DrumBytes(0), c.bass);
    for (int d = 1; d < 8; ++d) EXPECT_EQ(DrumBytes(d), c.tom) << "drum " << d;
    // Org\Org\deep.org looks in Org\Org\Org\, which holds none of the 8 drum files. The song still
    // loads with no drum buffers and one box per drum.
    if (c.bass < 0) {
      // Every drum track loads, with or without notes, and each missing file says so.
      ASSERT_EQ(Boxes().size(), boxes + 8);
      EXPECT_EQ(Boxes().back(),
                std::make_pair(std::string("Error (Load)"), Utf8(u8"ファイルハンドル取得失敗")));
    } else {
      // When every drum file is found, the load raises no box.
      EXPECT_EQ(Boxes().size(), boxes);
    }
  }
}

TEST_F(OrgSongLoadTest, MissingFileOrWrongMagicLeavesTheSong) {
  Load(GoodSong());
  const std::string before = Describe(orgSong);
  // The magic Org-03 followed by zeros is a version the loader refuses.
  WriteFile("bad.org", {'O', 'r', 'g', '-', '0', '3', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
  struct Case {
    const char* path;
    const char8_t* text;
  } cases[] = {
      {"missing.org", u8"ファイルにアクセスできません"},
      {"bad.org", u8"このファイルは使えません"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    size_t boxes = Boxes().size();
    // Each failure returns 0 and shows exactly one box carrying its own message.
    EXPECT_EQ(OrgPlayer::LoadSong(c.path), 0);
    ASSERT_EQ(Boxes().size(), boxes + 1);
    EXPECT_EQ(Boxes().back(), std::make_pair(std::string("Error (Load)"), Utf8(c.text)));
    EXPECT_EQ(Describe(orgSong), before);
    // No device call means no buffer was created or released before the refusal.
    EXPECT_TRUE(device_.Take().empty());
  }
}

// Bytes that no song can be made of are refused as a whole: the box, the old song kept, not
// one buffer touched.
TEST_F(OrgSongLoadTest, BrokenFilesAreRefusedWhole) {
  Load(GoodSong());
  const std::string before = Describe(orgSong);
  const std::vector<uint8_t> good = SongBytes(GoodSong());
  // Builds a file from the 114-byte header alone. Each track's note count is a little-endian pair
  // at byte 22 + 6 x track. All counts are zeroed, one is set, and dataBytes zero bytes follow as
  // note data.
  auto withCount = [&](int track, uint16_t count, size_t dataBytes) {
    std::vector<uint8_t> b(good.begin(), good.begin() + 114);
    for (int t = 0; t < 16; ++t) b[22 + 6 * t] = b[23 + 6 * t] = 0;
    b[22 + 6 * track] = static_cast<uint8_t>(count);
    b[23 + 6 * track] = static_cast<uint8_t>(count >> 8);
    b.resize(114 + dataBytes, 0);
    return b;
  };
  // Bytes 6 and 7 hold the step time; both are set to zero.
  std::vector<uint8_t> zeroWait = good;
  zeroWait[6] = zeroWait[7] = 0;
  // Each case has one flaw: short reads, a wrong magic, 4,097 notes for a 4,096-note pool, a count
  // whose 8-byte notes run past the file (2 notes need 16 bytes, only 15 given), or a zero step
  // time.
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"empty", {}},
      {"magic cut short", {'O', 'r', 'g', '-', '0'}},
      {"lower-case magic",
       [&] {
         // The magic is compared case by case, so a lower-case first letter is refused.
         std::vector<uint8_t> b = good;
         b[0] = 'o';
         return b;
       }()},
      {"header cut short", std::vector<uint8_t>(good.begin(), good.begin() + 113)},
      {"notes cut short by a byte", std::vector<uint8_t>(good.begin(), good.end() - 1)},
      {"4,097 notes with all their bytes", withCount(3, 4097, 4097 * 8)},
      {"65,535 notes", withCount(0, 65535, 100)},
      {"note count beyond the file", withCount(15, 2, 15)},
      {"wait 0", zeroWait},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFile("broken.org", c.bytes);
    size_t boxes = Boxes().size();
    // Even when the header reads cleanly, the load fails as a whole and no partly loaded song
    // replaces the old one.
    EXPECT_EQ(OrgPlayer::LoadSong("broken.org"), 0);
    ASSERT_EQ(Boxes().size(), boxes + 1);
    EXPECT_EQ(Boxes().back().second, Utf8(u8"このファイルは使えません"));
    EXPECT_EQ(Describe(orgSong), before);
    EXPECT_TRUE(device_.Take().empty());
  }
  // 4,096 notes fill a pool exactly and load.
  WriteFile("full.org", withCount(3, 4096, 4096 * 8));
  // One note fewer than the refused case fills the pool to its last entry and loads.
  EXPECT_EQ(OrgPlayer::LoadSong("full.org"), 1);
  // The last pool entry ends the chain, and the one before it links to it.
  EXPECT_EQ(orgSong.tracks[3].notePool[4095].next, nullptr);
  EXPECT_EQ(orgSong.tracks[3].notePool[4094].next, &orgSong.tracks[3].notePool[4095]);
}

// Values outside the data model inside an intact file are ignored: a bad key or pan becomes
// "unchanged", a bad wave or drum number leaves that instrument out.
TEST_F(OrgSongLoadTest, OutOfRangeValuesAreIgnored) {
  TestSong song;
  // Key 96 and pan 13 are one past the highest valid values (95 and 12). Key 254 and pan 254 are
  // also out of range. All four become 255, while volume 100 is kept, and the third note's 95 and
  // 12 stay as written.
  song.tracks[0].notes = {{0, 96, 1, 100, 13}, {1, 254, 1, 255, 254}, {2, 95, 1, 255, 12}};
  song.tracks[1].notes = {{0, 48, 1}};
  // Waves 100 and 255 are past 99, so these melody tracks get no buffers.
  song.tracks[1].wave = 100;
  song.tracks[2].wave = 255;
  // Drum key 200 is out of range and does not hit; key 95 does.
  song.tracks[8].notes = {{0, 200, 1}, {1, 95, 1}};
  // Wave 12 is past the drum files, and 255 as well, so drums 1 and 2 stay without buffers.
  song.tracks[9].wave = 12;
  song.tracks[10].wave = 255;
  Load(song);
  EXPECT_EQ(orgSong.tracks[0].firstNote->key, 255);
  EXPECT_EQ(orgSong.tracks[0].firstNote->pan, 255);
  EXPECT_EQ(orgSong.tracks[0].firstNote->volume, 100);
  EXPECT_EQ(orgSong.tracks[0].firstNote->next->key, 255);
  EXPECT_EQ(orgSong.tracks[0].firstNote->next->pan, 255);
  for (int t : {1, 2})
    for (int o = 0; o < 8; ++o) EXPECT_EQ(MelodyId(t, o, 0), -1) << "track " << t;
  EXPECT_EQ(OrgPlayer::drumBuffers[1], -1);
  EXPECT_EQ(OrgPlayer::drumBuffers[2], -1);
  EXPECT_GE(OrgPlayer::drumBuffers[0], 0);
  // Out-of-range values are dropped silently, with no box.
  EXPECT_TRUE(Boxes().empty());

  // Step 0: nothing sounds, only the volume changes; step 1: the drum hits.
  OrgPlayer::Tick();
  // Step 0: key 255 sounds nothing, but the note's volume of 100 still reaches trackVolume. Drum
  // key 200 does not flash.
  EXPECT_EQ(OrgPlayer::soundingKey[0], 255);
  EXPECT_EQ(OrgPlayer::trackVolume[0], 100);
  EXPECT_TRUE(flashes_.empty());
  device_.Take();
  // Step 1: the drum at key 95 hits once. The melody note there has key 255 and changes nothing.
  OrgPlayer::Tick();
  EXPECT_EQ(flashes_.size(), 1u);
  OrgPlayer::Tick();
  // Step 2: key 95 sounds in octave 7, and pan 12 maps to 2560 hundredths.
  EXPECT_EQ(OrgPlayer::soundingKey[0], 95);
  Calls calls = device_.Take();
  EXPECT_NE(
      std::find(calls.begin(), calls.end(), RecordingDevice::Line("Pan", MelodyId(0, 7, 0), 2560)),
      calls.end());

  // A wave number above 99 builds nothing and keeps what the track had.
  int kept = MelodyId(0, 4, 1);
  // Reloading with wave 128 must keep the buffers from the previous load rather than releasing
  // them.
  song.tracks[0].wave = 128;
  Load(song);
  EXPECT_EQ(MelodyId(0, 4, 1), kept);
  EXPECT_FALSE(device_.buffers[kept].released);
  // SetTrackWave refuses wave 100 with 0 and makes no device call.
  EXPECT_EQ(OrgPlayer::SetTrackWave(0, 100, 0), 0);
  EXPECT_TRUE(device_.Take().empty());
}

TEST_F(OrgSongLoadTest, DrumFilesAreCheckedBeforeUse) {
  const std::vector<uint8_t> samples = {1, 2, 3, 4, 5, 6, 7, 8};
  // 176400 is 44100 x 4 bytes per frame (2 channels x 16 bits), which matches blockAlign 4.
  kit::WaveFormat stereo16{1, 2, 44100, 176400, 4, 16, 0};
  // Starts from a default WaveFormat and changes one field, so each case has a single fault.
  auto withFormat = [&](auto change) {
    kit::WaveFormat f;
    change(f);
    return DrumWav(samples, f);
  };
  // Cut to 40 bytes, the file ends inside its head, which reaches at least to byte 58 where the
  // samples start.
  std::vector<uint8_t> shortRiff = DrumWav(samples);
  shortRiff.resize(40);
  // Replacing byte 3 breaks the RIFF tag.
  std::vector<uint8_t> notRiff = DrumWav(samples);
  notRiff[3] = 'X';
  // Files refused before a buffer is attempted log nothing. Every later refusal adds this one
  // line.
  const std::string createFailed = "CreateSoundBufferに失敗した。\n";
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    std::string log;  // what ORG_ERROR.TXT gains
  } cases[] = {
      {"three bytes", {'R', 'I', 'F'}, ""},
      {"not RIFF", notRiff, ""},
      {"RIFF shorter than its head", shortRiff, createFailed},
      {"data size beyond the file", DrumWav(samples, {}, 9), createFailed},
      {"data size 4 GiB", DrumWav(samples, {}, 0xFFFFFFFF), createFailed},
      {"no samples", DrumWav({}), createFailed},
      {"format tag 2", withFormat([](kit::WaveFormat& f) { f.formatTag = 2; }), createFailed},
      {"no channels", withFormat([](kit::WaveFormat& f) { f.channels = 0; }), createFailed},
      {"block align 0", withFormat([](kit::WaveFormat& f) { f.blockAlign = 0; }), createFailed},
      {"12 bits", withFormat([](kit::WaveFormat& f) { f.bitsPerSample = 12; }), createFailed},
      {"rate 0", withFormat([](kit::WaveFormat& f) { f.samplesPerSec = 0; }), createFailed},
      {"half a frame", DrumWav({1, 2, 3}, stereo16), createFailed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The log is deleted first so that each case reads only the lines it produced.
    DeleteGameFile("ORG_ERROR.TXT");
    WriteFile("drum.wav", c.bytes);
    // A refused file returns 0, leaves drum 2 without a buffer, makes no device call and raises no
    // box.
    EXPECT_EQ(OrgPlayer::LoadDrumSample("drum.wav", 2), 0);
    EXPECT_EQ(OrgPlayer::drumBuffers[2], -1);
    EXPECT_EQ(ReadFile("ORG_ERROR.TXT"), c.log);
    EXPECT_TRUE(device_.Take().empty());
    EXPECT_TRUE(Boxes().empty());
  }

  // A good one, with bytes after its data: the format from byte 20, the samples from 58.
  std::vector<uint8_t> good = DrumWav(samples, stereo16);
  // The trailing 0xEE must not be read: the buffer gets exactly the 8 declared bytes.
  good.push_back(0xEE);
  WriteFile("drum.wav", good);
  DeleteGameFile("ORG_ERROR.TXT");
  EXPECT_EQ(OrgPlayer::LoadDrumSample("drum.wav", 2), 1);
  int id = OrgPlayer::drumBuffers[2];
  ASSERT_GE(id, 0);
  // A successful load creates an 8-byte buffer, writes it at offset 0, then rewinds it to 0.
  EXPECT_EQ(device_.Take(), (Calls{"Create 8", RecordingDevice::Line("Write", id, 0),
                                   RecordingDevice::Line("Position", id, 0)}));
  const kit::WaveFormat& f = device_.buffers[id].format;
  EXPECT_EQ(
      std::tie(f.channels, f.samplesPerSec, f.avgBytesPerSec, f.blockAlign, f.bitsPerSample),
      std::make_tuple(uint16_t{2}, uint32_t{44100}, uint32_t{176400}, uint16_t{4}, uint16_t{16}));
  EXPECT_EQ(device_.buffers[id].bytes, samples);
  EXPECT_FALSE(FileExists("ORG_ERROR.TXT"));

  // Loading again first lets the old buffer go.
  EXPECT_EQ(OrgPlayer::LoadDrumSample("nothing.wav", 2), 0);
  // The old buffer is released before the missing file is found, so a failed reload leaves drum 2
  // with nothing.
  EXPECT_EQ(device_.Take(), (Calls{"Release " + std::to_string(id)}));
  EXPECT_EQ(Boxes().back(),
            std::make_pair(std::string("Error (Load)"), Utf8(u8"ファイルハンドル取得失敗")));
}

TEST_F(OrgSongLoadTest, DeviceFailuresAreLogged) {
  WriteFile("drum.wav", DrumWav({1, 2, 3, 4}));
  // With no creations left, the drum keeps -1.
  device_.createsLeft = 0;
  EXPECT_EQ(OrgPlayer::LoadDrumSample("drum.wav", 5), 0);
  EXPECT_EQ(OrgPlayer::drumBuffers[5], -1);
  // Creation is allowed again but every write fails. The buffer is still stored, with no samples
  // written to it.
  device_.createsLeft = -1;
  device_.failWrites = true;
  EXPECT_EQ(OrgPlayer::LoadDrumSample("drum.wav", 5), 0);
  // The buffer stays, unfilled.
  EXPECT_GE(OrgPlayer::drumBuffers[5], 0);
  // Both failures are appended in the order they happened.
  EXPECT_EQ(ReadFile("ORG_ERROR.TXT"),
            "CreateSoundBufferに失敗した。\nSoundBufferのLockに失敗した。\n");

  // A melody track whose buffers run out keeps those it got and reports it.
  device_.failWrites = false;
  // A melody track needs 16 buffers, created octave by octave with both twins each. With 3
  // creations left, only octave 0's twins and octave 1's twin 0 exist.
  device_.createsLeft = 3;
  EXPECT_EQ(OrgPlayer::SetTrackWave(4, 1, 0), 0);
  EXPECT_GE(MelodyId(4, 0, 0), 0);
  EXPECT_GE(MelodyId(4, 0, 1), 0);
  EXPECT_GE(MelodyId(4, 1, 0), 0);
  EXPECT_EQ(MelodyId(4, 1, 1), -1);
  EXPECT_EQ(MelodyId(4, 7, 1), -1);
  // A track with missing buffers is silent, not broken.
  device_.Take();
  // Key 84 needs octave 7, which has no buffer, so nothing is sent to the device.
  OrgPlayer::PlayMelodyLooped(84, -1, 4, 1000);
  EXPECT_TRUE(device_.Take().empty());
}

TEST_F(OrgSongLoadTest, WaveTableReadsWhatTheFileHolds) {
  std::vector<uint8_t> bytes(300);
  // Each byte is i x 7 mod 256, so a misplaced byte would be caught.
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 7);
  WriteFile("Org/Wave100.dat", bytes);
  EXPECT_EQ(OrgPlayer::LoadWaveTable("Org\\Wave100.dat"), 1);
  // The table holds signed samples, so each is compared as the unsigned byte the file held.
  for (size_t i = 0; i < 300; ++i)
    ASSERT_EQ(static_cast<uint8_t>(OrgPlayer::waveTable[i]), bytes[i]) << i;
  // The rest of a short table is silence.
  EXPECT_TRUE(std::all_of(std::begin(OrgPlayer::waveTable) + 300, std::end(OrgPlayer::waveTable),
                          [](int8_t s) { return s == 0; }));
  // A missing table file returns 0.
  EXPECT_EQ(OrgPlayer::LoadWaveTable("Org\\Missing.dat"), 0);
}

TEST_F(OrgSongLoadTest, ErrorLogAppendsLines) {
  // Each call appends its text as one line after what the log already holds.
  OrgPlayer::LogError("one");
  OrgPlayer::LogError("two");
  EXPECT_EQ(ReadFile("ORG_ERROR.TXT"), "one\ntwo\n");
}

}  // namespace
