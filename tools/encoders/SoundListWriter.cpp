/*
 * Writes the sound list as "index,path,word" lines ended by CRLF. It stops at the first row that
 * would not parse back, and text is only replaced once every row has passed, since it is built in
 * a local string.
 */
#include "encoders/SoundListWriter.h"

namespace encoders {

namespace {

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

}  // namespace

bool EncodeSoundList(const std::vector<SoundListRow>& rows, std::string& text,
                     std::string* error) {
  std::string out;
  for (size_t i = 0; i < rows.size(); ++i) {
    const SoundListRow& r = rows[i];
    // Path holds 1-31 bytes and word 1-98. The word refuses any whitespace, while the path refuses
    // only commas, line breaks and NUL, so a path may contain spaces.
    bool ok = !r.path.empty() && r.path.size() <= 31 && !r.word.empty() && r.word.size() <= 98;
    for (char c : r.path) ok = ok && c != ',' && c != '\n' && c != '\r' && c != '\0';
    for (char c : r.word) ok = ok && c != ',' && !IsBlank(c) && c != '\0';
    if (!ok) {
      if (error != nullptr) *error = "row " + std::to_string(i) + " cannot be read back";
      return false;
    }
    out += std::to_string(i) + "," + r.path + "," + r.word + "\r\n";
  }
  text = std::move(out);
  return true;
}

}  // namespace encoders
