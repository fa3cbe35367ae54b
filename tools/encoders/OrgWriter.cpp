/*
 * Writes Org song files and turns short note text into track notes. EncodeOrg lays out the header,
 * then the settings of all 16 tracks, then each track's notes column by column, all little-endian.
 * AddOrgMelody and AddOrgDrums append OrgNoteData to a track and return the step after what they
 * added, so one call's result can be passed as the next call's `at`. OrgKeyOfName is the note-name
 * lookup the melody parser uses.
 */
#include "encoders/OrgWriter.h"

#include <cctype>
#include <cstring>

namespace encoders {

namespace {

void Put8(std::vector<uint8_t>& b, uint32_t v) { b.push_back(static_cast<uint8_t>(v)); }

void Put16(std::vector<uint8_t>& b, uint32_t v) {
  Put8(b, v);
  Put8(b, v >> 8);
}

void Put32(std::vector<uint8_t>& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) Put8(b, v >> (8 * i));
}

int Fail(std::string* error, const std::string& text) {
  if (error != nullptr) *error = text;
  return -1;
}

// "/n" or "@v" suffix value: digits only, 0..max. -1 when malformed.
int SuffixNumber(std::string_view digits, int max) {
  // At most three digits, so v stays below 1000 and cannot overflow: "254" passes a max of 254,
  // "255" does not.
  if (digits.empty() || digits.size() > 3) return -1;
  int v = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return -1;
    v = v * 10 + (c - '0');
  }
  return v <= max ? v : -1;
}

}  // namespace

std::vector<uint8_t> EncodeOrg(const OrgSongData& song) {
  for (const OrgTrackData& t : song.tracks)
    if (t.notes.size() > 0xFFFF) return {};
  std::vector<uint8_t> b;
  // The magic is written as six bytes, without the string's terminating zero.
  const char* magic = song.version1 ? "Org-01" : "Org-02";
  b.insert(b.end(), magic, magic + 6);
  Put16(b, song.wait);
  Put8(b, song.extra[0]);
  Put8(b, song.extra[1]);
  // Header size: 6 magic + 2 wait + 2 extra + 4 + 4 = 18 bytes, then 16 tracks of 6 bytes = 114.
  Put32(b, static_cast<uint32_t>(song.repeatStep));
  Put32(b, static_cast<uint32_t>(song.endStep));
  for (const OrgTrackData& t : song.tracks) {
    Put16(b, t.fineTune);
    Put8(b, t.wave);
    Put8(b, t.pipi);
    Put16(b, static_cast<uint32_t>(t.notes.size()));
  }
  // A track with no notes adds nothing here; the others add their steps, then keys, lengths,
  // volumes and pans, each as one run.
  for (const OrgTrackData& t : song.tracks) {
    for (const OrgNoteData& n : t.notes) Put32(b, static_cast<uint32_t>(n.step));
    for (const OrgNoteData& n : t.notes) Put8(b, n.key);
    for (const OrgNoteData& n : t.notes) Put8(b, n.length);
    for (const OrgNoteData& n : t.notes) Put8(b, n.volume);
    for (const OrgNoteData& n : t.notes) Put8(b, n.pan);
  }
  return b;
}

int OrgKeyOfName(std::string_view name) {
  static constexpr int kSemitone[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
  if (name.size() < 2 || name.size() > 3) return -1;
  const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
  if (letter < 'A' || letter > 'G') return -1;
  int semitone = kSemitone[letter - 'A'];
  size_t i = 1;
  if (name.size() == 3) {
    if (name[1] == '#') ++semitone;
    else if (name[1] == 'b') --semitone;
    else return -1;
    i = 2;
  }
  if (name[i] < '1' || name[i] > '8') return -1;
  // "C4": (4 - 1) * 12 + 0 = 36; "Cb1" gives -1 and "B#8" gives 7 * 12 + 12 = 96, and the range
  // check rejects both.
  const int key = (name[i] - '1') * 12 + semitone;
  return key >= 0 && key <= 95 ? key : -1;
}

int AddOrgMelody(OrgTrackData& track, int at, std::string_view line, uint8_t volume,
                 std::string* error) {
  if (at < 0) return Fail(error, "negative start step");
  size_t pos = 0;
  while (pos < line.size()) {
    if (line[pos] == ' ' || line[pos] == '\t' || line[pos] == '\n') {
      ++pos;
      continue;
    }
    size_t end = pos;
    while (end < line.size() && line[end] != ' ' && line[end] != '\t' && line[end] != '\n') ++end;
    const std::string_view token = line.substr(pos, end - pos);
    pos = end;

    std::string_view head = token;
    int noteVolume = volume;
    // '@' is split off first because it comes last: "E5/4@180" leaves head "E5/4". The limit is
    // 254 since 255 means unchanged.
    if (const size_t v = head.find('@'); v != std::string_view::npos) {
      noteVolume = SuffixNumber(head.substr(v + 1), 254);
      if (noteVolume < 0) return Fail(error, "bad volume in \"" + std::string(token) + "\"");
      head = head.substr(0, v);
    }
    int steps = 1;
    if (const size_t s = head.find('/'); s != std::string_view::npos) {
      steps = SuffixNumber(head.substr(s + 1), 255);
      // "/0" and a missing number are rejected; a token without '/' keeps length 1.
      if (steps < 1) return Fail(error, "bad length in \"" + std::string(token) + "\"");
      head = head.substr(0, s);
    }
    // A rest only moves the step; an "@volume" on it is checked but has no effect.
    if (head == "r") {
      at += steps;
      continue;
    }
    const int key = OrgKeyOfName(head);
    if (key < 0) return Fail(error, "bad note \"" + std::string(token) + "\"");
    // The note's pan stays at the default 255, unchanged.
    OrgNoteData n;
    n.step = at;
    n.key = static_cast<uint8_t>(key);
    n.length = static_cast<uint8_t>(steps);
    n.volume = static_cast<uint8_t>(noteVolume);
    track.notes.push_back(n);
    at += steps;
  }
  return at;
}

int AddOrgDrums(OrgTrackData& track, int at, std::string_view grid, uint8_t key, uint8_t volume,
                std::string* error) {
  if (at < 0) return Fail(error, "negative start step");
  if (key > 95) return Fail(error, "drum key above 95");
  if (volume > 254) return Fail(error, "drum volume above 254");
  for (char c : grid) {
    // Blanks and '|' do not move the step.
    if (c == ' ' || c == '|' || c == '\t' || c == '\n') continue;
    if (c == 'x' || c == 'X') {
      OrgNoteData n;
      n.step = at;
      n.key = key;
      n.length = 1;
      // Accent example: volume 200 gives 240, volume 220 gives 254. The sum is done in int, so it
      // cannot wrap.
      n.volume = static_cast<uint8_t>(c == 'X' ? (volume + 40 > 254 ? 254 : volume + 40) : volume);
      track.notes.push_back(n);
    } else if (c != '.') {
      return Fail(error, std::string("bad drum grid character '") + c + "'");
    }
    ++at;
  }
  return at;
}

}  // namespace encoders
