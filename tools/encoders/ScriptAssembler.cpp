/*
 * Turns UTF-8 event-script source into the game's stored script. Each source line is sorted into
 * one of five kinds: blank or comment, event or section label, command, or message. It is checked
 * against the game's limits and appended with a line feed to the plain text. Errors and warnings
 * are collected with their source line numbers and never stop the pass, so one run reports every
 * problem. Messages go through MessageGlyphCodes one character at a time. Only when no error was
 * recorded is the plain text copied into the coded bytes and XOR-coded.
 */
#include "encoders/ScriptAssembler.h"

#include <cerrno>
#include <cstdlib>
#include <map>

#include "frame/TextRenderer.h"
#include "frame/XorCopyFile.h"
#include "platform/TextConv.h"

namespace encoders {

namespace {

// The opcode counts as one of these, so 16 leaves room for 15 arguments.
constexpr int kMaxCommandNumbers = 16;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Only spaces and tabs are stripped; other control bytes stay in the view.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

bool IsDigits(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

// A decimal integer the game's "%d" reads back as an int32 without overflow. It is stored as
// written, leading zeros and all.
bool IsInt(std::string_view s) {
  // A lone sign leaves no digits and is refused. "+5" passes and is stored with its "+". strtoll
  // sets ERANGE beyond long long, and the int32 bounds catch "2147483648", which strtoll reads
  // without error.
  std::string_view digits = s;
  if (!digits.empty() && (digits.front() == '-' || digits.front() == '+')) digits.remove_prefix(1);
  if (!IsDigits(digits)) return false;
  const std::string text(s);
  errno = 0;
  const long long value = std::strtoll(text.c_str(), nullptr, 10);
  return errno == 0 && value >= INT32_MIN && value <= INT32_MAX;
}

// Bytes of the UTF-8 character starting with lead; 0 for a byte that cannot start one.
size_t Utf8Length(unsigned char lead) {
  if (lead < 0x80) return 1;
  if ((lead & 0xE0) == 0xC0) return 2;
  if ((lead & 0xF0) == 0xE0) return 3;
  if ((lead & 0xF8) == 0xF0) return 4;
  return 0;
}

// The label's number: "*12 words" or "+1". False when no digits follow the mark.
bool LabelNumber(std::string_view line, std::string& digits) {
  // Digits are scanned from index 1, just past the mark. "*12 words" gives end 3 and digits "12"
  // and is accepted because a blank follows. "*12x" is refused. Nine digits at most keep atol's
  // value within int range.
  size_t end = 1;
  while (end < line.size() && line[end] >= '0' && line[end] <= '9') ++end;
  digits = std::string(line.substr(1, end - 1));
  if (digits.empty() || digits.size() > 9) return false;
  return end == line.size() || IsBlank(line[end]);
}

std::string At(int line, const std::string& what) {
  return "line " + std::to_string(line) + ": " + what;
}

}  // namespace

// The escape "\065" stores code 65 and advances four bytes. "\256" and an escape cut short at the
// end of the line, where substr yields fewer than three bytes, are refused. The first failure ends
// the call with codes partly filled.
bool MessageGlyphCodes(std::string_view line, std::vector<uint8_t>& codes, std::string& error) {
  codes.clear();
  for (size_t i = 0; i < line.size();) {
    if (line[i] == '\\') {
      const std::string_view digits = line.substr(i + 1, 3);
      if (digits.size() != 3 || !IsDigits(digits) || std::atoi(std::string(digits).c_str()) > 255) {
        error = "\"\\\" must be followed by a glyph code of three digits, 000-255";
        return false;
      }
      codes.push_back(static_cast<uint8_t>(std::atoi(std::string(digits).c_str())));
      i += 4;
      continue;
    }
    // Only the lead byte is checked here. A character whose CP932 form does not convert back to
    // the same UTF-8, or that CP932 lacks entirely, is refused below.
    const size_t n = Utf8Length(static_cast<unsigned char>(line[i]));
    if (n == 0 || i + n > line.size()) {
      error = "the line is not UTF-8";
      return false;
    }
    const std::string ch(line.substr(i, n));
    // Each character alone, so one the game would skip or stop at is named, not lost.
    const std::string cp932 = kit::Utf8ToCp932(ch);
    // Room for the glyph codes of a single character; a conversion yielding none means the
    // character has no glyph.
    GlyphCode out[4] = {};
    const size_t got = cp932.empty() || kit::Cp932ToUtf8(cp932) != ch
                           ? 0
                           : TextRenderer::ConvertToGlyphCodes(cp932.c_str(), out, sizeof(out));
    if (got == 0) {
      error = "\"" + ch + "\" has no glyph";
      return false;
    }
    codes.insert(codes.end(), out, out + got);
    i += n;
  }
  return true;
}

ScriptAssembly AssembleScript(std::string_view source) {
  ScriptAssembly result;
  std::string& text = result.plain;
  // Every event label is kept with its line, duplicates included, for the duplicate and prefix
  // checks against later labels.
  struct Placed {
    std::string label;
    int line;
  };
  std::vector<Placed> labels;     // "*N" in source order
  // Cleared at each new event, so +1 may appear once in every event.
  std::map<std::string, int> sectionsOfEvent;  // "+K" of the current event -> line
  bool inEvent = false;
  // partLines counts content lines since the last label, and partLine is that label's line, used
  // in the overflow error.
  int partLines = 0, partLine = 0;

  const auto error = [&](int line, const std::string& what) {
    result.errors.push_back(At(line, what));
  };
  // Called before every new label and once at the end, so each part is measured exactly when it
  // closes.
  const auto endPart = [&]() {
    if (partLines > kScriptPartLines)
      error(partLine, "the part holds " + std::to_string(partLines) + " lines; the game copies " +
                          std::to_string(kScriptPartLines) + " after its label");
  };
  const auto emit = [&](std::string_view stored) {
    text.append(stored);
    text.push_back('\n');
  };

  int lineNumber = 0;
  // The loop runs to pos == size so a last line without a line feed is still read. The empty piece
  // after a trailing line feed is dropped by the break below: "a\n" reads "a", then an empty last
  // piece, then stops.
  for (size_t pos = 0; pos <= source.size();) {
    size_t end = source.find('\n', pos);
    if (end == std::string_view::npos) end = source.size();
    std::string_view line = source.substr(pos, end - pos);
    const bool last = end == source.size();
    pos = end + 1;
    ++lineNumber;
    if (last && line.empty()) break;
    // CRLF sources are read like LF ones.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // Only a "#" in the first column marks a comment; an indented "#" line is read by its first
    // byte like any other.
    if (Trim(line).empty() || line.front() == '#') continue;

    if (line.front() == '*' || line.front() == '+') {
      std::string digits;
      const bool event = line.front() == '*';
      if (!LabelNumber(line, digits)) {
        error(lineNumber, std::string("\"") + line.front() + "\" must be followed by a number");
        continue;
      }
      // The label is rebuilt from the numeric value to catch leading zeros. "*012" becomes "*12",
      // whose digits differ from "012", so it is refused. "*0" survives unchanged.
      const std::string label = std::string(1, line.front()) + std::to_string(std::atol(digits.c_str()));
      if (label.substr(1) != digits) {
        error(lineNumber, "write the number without leading zeros");
        continue;
      }
      if (event) {
        // A new event closes the last part of the previous one.
        if (inEvent) endPart();
        for (const Placed& before : labels) {
          if (before.label == label) {
            error(lineNumber, label + " is already placed at line " +
                                  std::to_string(before.line) + "; this one is never found");
          } else if (before.label.compare(0, label.size(), label) == 0) {
            result.warnings.push_back(
                At(lineNumber, "the search for " + label + " finds " + before.label + " at line " +
                                   std::to_string(before.line) + " first"));
          }
        }
        labels.push_back({label, lineNumber});
        sectionsOfEvent.clear();
        inEvent = true;
      } else {
        if (!inEvent) {
          error(lineNumber, "a section outside an event");
          continue;
        }
        // Any other number, such as "+4", is refused and not emitted.
        if (label != "+1" && label != "+2" && label != "+3") {
          error(lineNumber, "sections are +1, +2 and +3");
          continue;
        }
        // Closes the part before this section, whether it belonged to the event label or to an
        // earlier section.
        endPart();
        const auto [it, fresh] = sectionsOfEvent.emplace(label, lineNumber);
        if (!fresh)
          error(lineNumber, label + " is already placed at line " + std::to_string(it->second) +
                                " in this event; this one is never found");
      }
      // A duplicate event or section still resets the count and is emitted, so later lines are
      // checked against it.
      partLines = 0;
      partLine = lineNumber;
      emit(label);
      continue;
    }

    if (!inEvent) {
      error(lineNumber, "a line outside an event");
      continue;
    }
    // Counted before the line's own checks, so a refused line still counts toward the part's
    // length.
    ++partLines;

    if (line.front() == '@') {
      // Everything after the first "#" is a note. Numbers are trimmed and rejoined without blanks,
      // so "@24, 1 ,1 # x" is stored as "@24,1,1". A bare "@" gives an empty number and is
      // refused.
      std::string_view body = line.substr(1);
      if (const size_t note = body.find('#'); note != std::string_view::npos)
        body = body.substr(0, note);
      std::string stored = "@";
      int numbers = 0;
      bool good = true;
      for (size_t p = 0; good;) {
        size_t comma = body.find(',', p);
        if (comma == std::string_view::npos) comma = body.size();
        const std::string_view number = Trim(body.substr(p, comma - p));
        if (!IsInt(number)) {
          error(lineNumber, "a command is \"@\" and numbers separated by \",\"");
          good = false;
          break;
        }
        if (++numbers > kMaxCommandNumbers) {
          error(lineNumber, "a command holds the opcode and at most 15 arguments");
          good = false;
          break;
        }
        if (numbers > 1) stored.push_back(',');
        stored.append(number);
        if (comma == body.size()) break;
        p = comma + 1;
      }
      if (!good) continue;
      // The limit already allows for the line feed that emit adds.
      if (stored.size() > kScriptLineBytes) {
        error(lineNumber, "the command takes " + std::to_string(stored.size()) +
                              " bytes; a line slot holds " + std::to_string(kScriptLineBytes));
        continue;
      }
      emit(stored);
      continue;
    }

    std::vector<uint8_t> codes;
    std::string why;
    if (!MessageGlyphCodes(line, codes, why)) {
      error(lineNumber, why);
      continue;
    }
    bool good = true;
    for (uint8_t code : codes) {
      // The copy of an event reads these as the end of the text, of a line or of the part.
      if (code == 0 || code == '\n' || code == '\r' || code == '*' || code == '+') {
        error(lineNumber, "glyph code " + std::to_string(code) + " cannot stand in a message");
        good = false;
        break;
      }
    }
    if (!good) continue;
    // Codes cannot be empty here: the line is not blank, and every character that passed yielded
    // at least one code.
    if (codes.front() == '@') {
      error(lineNumber, "a message cannot begin with glyph code 64 (\"@\" or \"著\"): it would run "
                        "as a command");
      continue;
    }
    if (codes.size() > kScriptMessageCodes) {
      error(lineNumber, "the message has " + std::to_string(codes.size()) +
                            " glyph codes; the notice box holds " +
                            std::to_string(kScriptMessageCodes));
      continue;
    }
    // The glyph codes are stored as raw bytes, one per code.
    emit(std::string(codes.begin(), codes.end()));
  }
  // Closes the final part, which no later label ends.
  if (inEvent) endPart();
  // The count includes every line feed that emit added.
  if (text.size() > kScriptTextLimit)
    result.errors.push_back("the script takes " + std::to_string(text.size()) +
                            " bytes; the game holds " + std::to_string(kScriptTextLimit));
  // Warnings do not block output. On any error, coded stays empty while plain keeps the text built
  // so far.
  if (!result.ok()) return result;
  result.coded.assign(text.begin(), text.end());
  XorBytes(result.coded.data(), result.coded.size());
  return result;
}

}  // namespace encoders
