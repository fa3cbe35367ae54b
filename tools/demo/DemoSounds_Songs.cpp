// The demo's songs, composed here as lines of note names (see encoders::AddOrgMelody): a
// melody, a harmony or arpeggio, a bass line and a few drums each, eight bars of sixteen
// steps that loop.
#include <string>
#include <vector>

#include "demo/DemoSounds.h"

namespace demo {

namespace {

// Drum sample numbers of the sequencer's table and the key that plays a 22,050 Hz sample at
// about its own pitch (key x 800 + 100 Hz).
enum : uint8_t { kKick = 0, kKick2 = 1, kSnare = 2, kSnare2 = 3, kTom = 4, kHatClosed = 5,
                 kHatOpen = 6, kCrash = 7, kBlock = 8, kCowbell = 9, kKick3 = 10, kTom2 = 11 };
constexpr uint8_t kNaturalKey = 27;

// Waves of the demo's table (DemoWaves).
enum : uint8_t { kSine = 0, kTriangle = 1, kSquare = 3, kPulseQuarter = 7, kPulseThin = 5,
                 kOrganSoft = 12, kOrganHollow = 13, kOrganBright = 14, kSaw3 = 21,
                 kSaw5 = 23, kSaw8 = 26, kSquare3 = 31, kSquare5 = 33, kBell = 82 };

struct Line {
  int track;
  uint8_t wave;
  uint8_t pipi;
  uint8_t volume;
  uint8_t pan;  // of the first note; 255 leaves the centre
  std::string notes;
};

struct Beat {
  int track;  // 8-15
  uint8_t sample;
  uint8_t volume;
  std::string grid;  // one bar or the whole song; repeated to fill the song
  uint8_t key = kNaturalKey;
};

std::string Repeat(const std::string& s, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += s + " ";
  return out;
}

// Broken chord: the notes in turn, each `each` steps, for `steps` steps.
std::string Arp(const std::vector<std::string>& notes, int each, int steps) {
  std::string out;
  for (int at = 0, i = 0; at < steps; at += each, ++i)
    out += notes[static_cast<size_t>(i) % notes.size()] + "/" + std::to_string(each) + " ";
  return out;
}

bool Compose(const std::string& file, uint16_t wait, int bars, const std::vector<Line>& lines,
             const std::vector<Beat>& beats, std::vector<DemoSong>& songs, std::string& error) {
  DemoSong song;
  song.file = file;
  song.org.wait = wait;
  song.org.repeatStep = 0;
  song.org.endStep = bars * 16;
  for (const Line& l : lines) {
    encoders::OrgTrackData& t = song.org.tracks[static_cast<size_t>(l.track)];
    t.wave = l.wave;
    t.pipi = l.pipi;
    const int end = encoders::AddOrgMelody(t, 0, l.notes, l.volume, &error);
    if (end != song.org.endStep) {
      if (end >= 0) error = "track " + std::to_string(l.track) + " lasts " + std::to_string(end);
      error = file + ": " + error;
      return false;
    }
    if (!t.notes.empty()) t.notes.front().pan = l.pan;
  }
  for (const Beat& b : beats) {
    encoders::OrgTrackData& t = song.org.tracks[static_cast<size_t>(b.track)];
    t.wave = b.sample;
    int at = 0;
    while (at >= 0 && at < song.org.endStep)
      at = encoders::AddOrgDrums(t, at, b.grid, b.key, b.volume, &error);
    if (at != song.org.endStep) {
      if (at >= 0) error = "drum track " + std::to_string(b.track) + " overruns";
      error = file + ": " + error;
      return false;
    }
  }
  songs.push_back(std::move(song));
  return true;
}

}  // namespace

bool DemoSongs(std::vector<DemoSong>& songs, std::string& error) {
  songs.clear();
  // Walking music in C major: C Am F G C Am F-G C.
  if (!Compose(
          "field", 130, 8,
          {{0, kOrganHollow, 0, 100, 255,
            "E5/4 G5/4 C6/6 B5/2  A5/4 E5/4 C5/8  F5/4 A5/4 C6/4 A5/4  G5/6 F5/2 E5/4 D5/4 "
            "E5/4 G5/4 C6/6 D6/2  E6/4 C6/4 A5/8  F5/4 A5/4 B5/4 D6/4  C6/12 r/4"},
           {1, kSquare3, 0, 70, 4,
            Arp({"C4", "E4", "G4", "E4"}, 2, 16) + Arp({"A3", "C4", "E4", "C4"}, 2, 16) +
                Arp({"F3", "A3", "C4", "A3"}, 2, 16) + Arp({"G3", "B3", "D4", "B3"}, 2, 16) +
                Arp({"C4", "E4", "G4", "E4"}, 2, 16) + Arp({"A3", "C4", "E4", "C4"}, 2, 16) +
                Arp({"F3", "A3", "C4", "A3"}, 2, 8) + Arp({"G3", "B3", "D4", "B3"}, 2, 8) +
                Arp({"C4", "E4", "G4", "E4"}, 2, 16)},
           {2, kTriangle, 0, 110, 255,
            "C3/4 G3/4 C4/4 G3/4  A2/4 E3/4 A3/4 E3/4  F2/4 C3/4 F3/4 C3/4  G2/4 D3/4 G3/4 D3/4 "
            "C3/4 G3/4 C4/4 G3/4  A2/4 E3/4 A3/4 E3/4  F2/4 C3/4 G2/4 D3/4  C3/4 G3/4 C3/8"}},
          {{8, kKick, 100, "x.......x......."},
           {9, kSnare, 80, "....x.......x..."},
           {10, kHatClosed, 55, "x.x.x.x.x.x.x.x."}},
          songs, error))
    return false;

  // The title in F major, broad and slow: F C Dm Bb F C Bb-C F.
  if (!Compose(
          "title", 160, 8,
          {{0, kSaw5, 0, 100, 255,
            "C6/8 A5/4 F5/4  G5/8 E5/4 C5/4  D5/4 F5/4 A5/4 D6/4  C6/6 Bb5/2 A5/4 G5/4 "
            "A5/8 C6/4 F6/4  E6/8 D6/4 C6/4  Bb5/4 D6/4 C6/4 E5/4  F5/16"},
           {1, kOrganSoft, 0, 70, 8,
            "A4/16 G4/16 F4/16 D4/16 A4/16 G4/16 D4/8 E4/8 A4/16"},
           {2, kTriangle, 0, 110, 255,
            "F2/8 C3/8  E2/8 C3/8  D2/8 A2/8  Bb1/8 F2/8  F2/8 C3/8  C2/8 G2/8  Bb1/8 C2/8  F2/16"}},
          {{8, kKick3, 100, "x.......x......."},
           {9, kHatOpen, 55, "....x.......x..."},
           {10, kCrash, 60, "x..............." + std::string(7 * 16, '.')}},
          songs, error))
    return false;

  // The driving test: quick, in A minor: Am F G Em Am F G E.
  if (!Compose(
          "drive", 90, 8,
          {{0, kPulseQuarter, 0, 100, 255,
            "A5/2 C6/2 E6/4 D6/2 C6/2 B5/4  A5/2 C6/2 F6/4 E6/2 D6/2 C6/4 "
            "B5/2 D6/2 G6/4 F6/2 E6/2 D6/4  E6/6 D6/2 B5/8 "
            "A5/2 C6/2 E6/4 D6/2 C6/2 B5/4  C6/2 A5/2 F5/4 A5/2 C6/2 F6/4 "
            "G6/4 F6/2 E6/2 D6/4 B5/4  G#5/8 B5/4 E6/4"},
           {2, kSaw5, 0, 110, 255,
            Repeat("A2/2 A2/2 A3/2 A2/2", 2) + Repeat("F2/2 F2/2 F3/2 F2/2", 2) +
                Repeat("G2/2 G2/2 G3/2 G2/2", 2) + Repeat("E2/2 E2/2 E3/2 E2/2", 2) +
                Repeat("A2/2 A2/2 A3/2 A2/2", 2) + Repeat("F2/2 F2/2 F3/2 F2/2", 2) +
                Repeat("G2/2 G2/2 G3/2 G2/2", 2) + Repeat("E2/2 E2/2 E3/2 E2/2", 2)}},
          {{8, kKick2, 100, "x...x...x...x..."},
           {9, kSnare2, 80, "....x.......x..."},
           {10, kHatClosed, 55, "xxxxxxxxxxxxxxxx"}},
          songs, error))
    return false;

  // A battle in D minor: Dm Bb C A, twice.
  if (!Compose(
          "battle", 85, 8,
          {{0, kPulseThin, 0, 100, 255,
            "D6/2 r/2 D6/2 F6/2 A6/4 G6/2 F6/2  F6/4 D6/4 Bb5/4 D6/4 "
            "E6/2 r/2 E6/2 G6/2 C7/4 Bb6/2 G6/2  A6/6 G6/2 F6/4 E6/4 "
            "D6/2 r/2 D6/2 F6/2 A6/4 G6/2 F6/2  F6/4 G6/4 A6/4 Bb6/4 "
            "C7/4 Bb6/2 A6/2 G6/4 E6/4  A6/12 r/4"},
           {1, kSquare5, 0, 70, 9,
            Repeat(Arp({"D5", "F5", "A5", "F5"}, 2, 16) + Arp({"D5", "F5", "Bb5", "F5"}, 2, 16) +
                       Arp({"E5", "G5", "C6", "G5"}, 2, 16) +
                       Arp({"E5", "A5", "C#6", "A5"}, 2, 16),
                   2)},
           {2, kSaw8, 0, 110, 255,
            Repeat(Repeat("D2/2 D3/2", 4) + Repeat("Bb1/2 Bb2/2", 4) + Repeat("C2/2 C3/2", 4) +
                       Repeat("A1/2 A2/2", 4),
                   2)}},
          {{8, kKick, 100, "x..x..x.x..x..x."},
           {9, kSnare, 80, "....x.......x..x"},
           {10, kHatClosed, 55, "x.x.x.x.x.x.x.x."},
           {11, kCrash, 60, "x..............." + std::string(63, '.') + "x" + std::string(48, '.')}},
          songs, error))
    return false;

  // The endings in G major, slow and warm: G D Em C G D C-D G.
  if (!Compose(
          "ending", 190, 8,
          {{0, kOrganSoft, 0, 100, 255,
            "B5/8 A5/4 G5/4  A5/8 F#5/4 D5/4  G5/4 B5/4 E6/8  E6/6 D6/2 C6/4 B5/4 "
            "D6/8 B5/4 G5/4  A5/8 D6/4 F#5/4  E5/4 G5/4 F#5/4 A5/4  G5/16"},
           {1, kBell, 1, 70, 4,
            Arp({"G4", "B4", "D5", "B4"}, 4, 16) + Arp({"F#4", "A4", "D5", "A4"}, 4, 16) +
                Arp({"E4", "G4", "B4", "G4"}, 4, 16) + Arp({"C4", "E4", "G4", "E4"}, 4, 16) +
                Arp({"G4", "B4", "D5", "B4"}, 4, 16) + Arp({"F#4", "A4", "D5", "A4"}, 4, 16) +
                Arp({"C4", "E4"}, 4, 8) + Arp({"D4", "F#4"}, 4, 8) + "G4/16"},
           {2, kTriangle, 0, 110, 255,
            "G2/16 F#2/16 E2/16 C2/16 G2/16 D2/16 C2/8 D2/8 G2/16"}},
          {{8, kKick3, 100, "x.......x......."},
           {9, kHatClosed, 55, "....x.......x..."}},
          songs, error))
    return false;

  // Night music in A minor, a harp over a slow bass: Am Dm G C F Dm E Am.
  if (!Compose(
          "night", 170, 8,
          {{0, kOrganBright, 0, 100, 255,
            "E5/6 A5/2 C6/4 B5/4  A5/6 F5/2 D5/8  D5/4 G5/4 B5/6 A5/2  G5/8 E5/8 "
            "F5/4 A5/4 C6/4 A5/4  D6/6 C6/2 A5/8  B5/4 G#5/4 E5/4 B4/4  A4/12 r/4"},
           {1, kSquare, 1, 70, 8,
            Arp({"A4", "C5", "E5", "C5"}, 2, 16) + Arp({"D4", "F4", "A4", "F4"}, 2, 16) +
                Arp({"G4", "B4", "D5", "B4"}, 2, 16) + Arp({"C4", "E4", "G4", "E4"}, 2, 16) +
                Arp({"F4", "A4", "C5", "A4"}, 2, 16) + Arp({"D4", "F4", "A4", "F4"}, 2, 16) +
                Arp({"E4", "G#4", "B4", "G#4"}, 2, 16) + Arp({"A4", "C5", "E5", "C5"}, 2, 16)},
           {2, kTriangle, 0, 110, 255,
            "A2/8 E3/8  D2/8 A2/8  G2/8 D3/8  C3/8 G2/8  F2/8 C3/8  D2/8 A2/8  E2/8 B2/8  A2/16"}},
          {{8, kKick3, 100, "x..............."},
           {9, kBlock, 70, "........x......."}},
          songs, error))
    return false;
  return true;
}

}  // namespace demo
