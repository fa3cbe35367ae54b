// The event-script files, assembled from a readable source:
//
//   # a comment line; blank lines are left out (an empty stored line would end the event)
//   *12 any words       event 12 (the words after the number are for the reader only)
//   +1                  its section for ○ (2: telepathy, 3: break); words after it are dropped
//   @24,1,1   # note    a command: the opcode and up to 15 arguments; "#" starts a note
//   こんにちは。        a message line, UTF-8, stored as the game's glyph codes
//
// In a message line "\NNN" (three digits) stands for the glyph code NNN itself, for glyphs no
// character reaches. The stored text is the lines joined by line feeds, XOR-coded as the game
// reads it. What the game could not hold as written is refused with its source line number;
// a label that the game's plain-text search would find inside an earlier label is warned of.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace encoders {

struct ScriptAssembly {
  std::vector<uint8_t> coded;  // the stored file; empty when anything was refused
  std::string plain;           // the same text before the XOR coding
  std::vector<std::string> errors;    // each "line N: ..."
  std::vector<std::string> warnings;  // each "line N: ..."
  bool ok() const { return errors.empty(); }
};

// The longest line the game copies into one line slot with its line feed: a line of 195
// bytes closes the slot before its line feed, which then leaves an empty slot behind it and
// ends the event there.
inline constexpr size_t kScriptLineBytes = 194;
// A message line is shown whole by the notice box only up to this many glyph codes.
inline constexpr size_t kScriptMessageCodes = 159;
// Lines a part may hold after its label: 256 slots, slot 0 for the label.
inline constexpr int kScriptPartLines = 255;
// What the game's script buffer holds besides its own end mark.
inline constexpr size_t kScriptTextLimit = 640000 - 2;

ScriptAssembly AssembleScript(std::string_view utf8Source);

// The glyph codes of one message line as the assembler stores them; false with a reason when
// a character has no glyph or an escape is malformed. The line's other limits (forbidden
// codes, length, a leading "@") are checked by AssembleScript.
bool MessageGlyphCodes(std::string_view utf8Line, std::vector<uint8_t>& codes,
                       std::string& error);

}  // namespace encoders
