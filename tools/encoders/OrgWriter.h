// Org song encoder for fixtures and the demo music: a song described by its header fields
// and the notes of its 16 tracks (0-7 melody, 8-15 drums), written as an "Org-02" (or
// "Org-01") file. Notes can also be written as short readable text.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace encoders {

struct OrgNoteData {
  int32_t step = 0;
  uint8_t key = 255;  // 0-95; 255 = no note, only a volume or pan change
  uint8_t length = 1;
  uint8_t volume = 255;  // 0-254; 255 = unchanged
  uint8_t pan = 255;     // 0-12, 6 the centre; 255 = unchanged
};

struct OrgTrackData {
  uint16_t fineTune = 1000;
  uint8_t wave = 0;  // melody: wave 0-99; drum: sample 0-11
  uint8_t pipi = 0;
  std::vector<OrgNoteData> notes;  // written in this order
};

struct OrgSongData {
  bool version1 = false;  // "Org-01": the player reads no pipi flags
  uint16_t wait = 128;    // milliseconds per step
  uint8_t extra[2] = {4, 4};
  int32_t repeatStep = 0;
  int32_t endStep = 4080;
  std::array<OrgTrackData, 16> tracks;
};

// The file's bytes: the 114-byte header, then per track with notes its five columns (steps,
// keys, lengths, volumes, pans). The notes are written as given, so a test can also write
// what the player must refuse. Empty when a track has more than 65,535 notes.
std::vector<uint8_t> EncodeOrg(const OrgSongData& song);

// Key of a note name: C1 is key 0 (32.75 Hz), C4 key 36 (262 Hz), B8 key 95; sharps "C#4",
// flats "Db4". -1 for anything else.
int OrgKeyOfName(std::string_view name);

// Appends the notes of a melody line to the track from step `at`. The line is tokens
// separated by blanks: "NAME/steps" a note that sounds for that many steps (1-255; "/1" may
// be left out), "r/steps" a rest, and an optional "@volume" after either ("E5/4@180"); a
// note without a volume gets `volume`. The step after the line, or -1 with a message.
int AddOrgMelody(OrgTrackData& track, int at, std::string_view line, uint8_t volume,
                 std::string* error = nullptr);

// Appends drum hits from a grid, one character a step from step `at`: 'x' a hit at `volume`,
// 'X' an accented hit (volume + 40, at most 254), '.' nothing; blanks and '|' are only for
// the eye. Every hit has the given key and length 1. The step after the grid, or -1 with a
// message.
int AddOrgDrums(OrgTrackData& track, int at, std::string_view grid, uint8_t key, uint8_t volume,
                std::string* error = nullptr);

}  // namespace encoders
