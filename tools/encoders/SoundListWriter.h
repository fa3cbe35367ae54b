// The song list Org\music.csv and the effect list wav\sound.csv: one row per entry,
// "number,path,word", the row's place giving the song or effect number.
#pragma once

#include <string>
#include <vector>

namespace encoders {

struct SoundListRow {
  std::string path;  // game path with backslashes, 1-31 bytes, no comma or line break
  std::string word;  // 1-98 bytes, no blank and no comma
};

// The list's text, rows numbered from 0 and ended by "\r\n". False with a message naming
// the row when a row does not fit what the game reads.
bool EncodeSoundList(const std::vector<SoundListRow>& rows, std::string& text,
                     std::string* error = nullptr);

}  // namespace encoders
