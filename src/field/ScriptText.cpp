#include "field/ScriptText.h"

#include <climits>
#include <cstdio>
#include <cstring>

int32_t FindSubstring(const char* text, const char* pattern, int32_t start) {
  if (!text || !pattern || !*text || !*pattern) return -1;
  if (start < 0) start = 0;
  const size_t length = std::strlen(text);
  if (static_cast<size_t>(start) > length) return -1;
  const char* found = std::strstr(text + start, pattern);
  if (!found) return -1;
  return static_cast<int32_t>(found - text);
}

namespace {

constexpr int kSlotChars = kScriptLineBytes - 1;

// The copy rules are kept exactly, quirks included: a carriage return takes one of the 195
// characters of a slot, so a line of 194 or 195 characters ending in CR LF leaves an empty
// slot after it, which ends the event.
int32_t CopyFrom(const char* text, int32_t start, char slots[kScriptLineSlots][kScriptLineBytes]) {
  const char* p = text + start;
  bool first = true;
  for (int j = 0; j < kScriptLineSlots; ++j) {
    char* slot = slots[j];
    int stored = 0;
    bool ended = false, atNul = false;
    for (int read = 0; read < kSlotChars; ++read) {
      const char c = *p;
      if (c == '\0') {
        ended = atNul = true;
        break;
      }
      // The label that starts the part is the one "*" or "+" that does not end it.
      if ((c == '*' || c == '+') && !first) {
        ended = true;
        break;
      }
      first = false;
      ++p;
      if (c == '\r') continue;
      if (c == '\n') break;
      slot[stored++] = c;
    }
    slot[stored] = '\0';
    if (ended) {
      if (j < kScriptLineSlots - 1) std::memcpy(slots[j + 1], kScriptEndLine, sizeof(kScriptEndLine));
      // An unfinished last line is dropped.
      if (atNul) std::memcpy(slot, kScriptEndLine, sizeof(kScriptEndLine));
      return j;
    }
  }
  return kScriptLineSlots - 1;
}

}  // namespace

int32_t CopyEventLines(const char* text, int32_t n, int32_t kind,
                       char slots[kScriptLineSlots][kScriptLineBytes], int32_t* lastSlot) {
  char pattern[16];
  std::snprintf(pattern, sizeof(pattern), "*%d", static_cast<int>(n));
  // Plain text, the first occurrence winning: "*1" also finds the label "*12" placed earlier.
  const int32_t p = FindSubstring(text, pattern, 0);
  if (p < 0) return -1;
  int32_t start = p;
  if (kind >= 1) {
    const int32_t nextEvent = FindSubstring(text, "\n*", p);
    std::snprintf(pattern, sizeof(pattern), "+%d", static_cast<int>(kind));
    const int32_t section = FindSubstring(text, pattern, p);
    // A section found beyond the next label belongs to a later event.
    if (section < 0 || (nextEvent > 0 && nextEvent < section)) return -1;
    start = section;
  }
  const int32_t last = CopyFrom(text, start, slots);
  if (lastSlot) *lastSlot = last;
  return 0;
}

int ParseCommandLine(const char* line, int32_t args[kScriptCommandArgs]) {
  for (int i = 0; i < kScriptCommandArgs; ++i) args[i] = 0;
  if (!line || *line != '@') return 0;
  const char* p = line + 1;
  int count = 0;
  while (count < kScriptCommandArgs) {
    // As "%d" reads: white space skipped, then an optional sign and at least one digit.
    while (*p == ' ' || (*p >= '\t' && *p <= '\r')) ++p;
    bool negative = false;
    if (*p == '+' || *p == '-') negative = *p++ == '-';
    if (*p < '0' || *p > '9') break;
    int64_t value = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
      value = value * 10 + (*p - '0');
      if (value > int64_t{INT32_MAX} + 1) value = int64_t{INT32_MAX} + 1;
    }
    if (negative) value = -value;
    if (value > INT32_MAX) value = INT32_MAX;
    args[count++] = static_cast<int32_t>(value);
    if (*p != ',') break;
    ++p;
  }
  return count;
}
