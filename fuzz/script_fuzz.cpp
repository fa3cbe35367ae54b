// Reads outside data as an event script: the first byte picks the entry kind, the next two the
// event number, the rest is the text. Whatever the text, the label search stays inside it, the
// copy ends inside the 256 slots with every slot terminated and the end line where the rules
// put it, and every command line reads into its 16 values with the unread ones 0.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "field/ScriptText.h"

namespace {

char slots[kScriptLineSlots][kScriptLineBytes];

void CheckCommand(const char* line) {
  int32_t args[kScriptCommandArgs];
  std::memset(args, 0x5a, sizeof(args));
  const int count = ParseCommandLine(line, args);
  if (count < 0 || count > kScriptCommandArgs) std::abort();
  if (line[0] != '@' && count != 0) std::abort();
  for (int i = count; i < kScriptCommandArgs; ++i)
    if (args[i] != 0) std::abort();
}

void CheckFind(const std::string& text, const char* pattern, int32_t start) {
  const int32_t at = FindSubstring(text.c_str(), pattern, start);
  if (at == -1) return;
  const size_t n = std::strlen(pattern);
  if (at < 0 || (start > 0 && at < start) || static_cast<size_t>(at) + n > std::strlen(text.c_str()))
    std::abort();
  if (std::memcmp(text.c_str() + at, pattern, n) != 0) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  const int32_t kind = static_cast<int32_t>(data[0] % 6) - 1;  // -1..4
  const int32_t n = static_cast<int16_t>(data[1] | data[2] << 8);
  std::string text(reinterpret_cast<const char*>(data + 3), size - 3);  // NUL-terminated copy

  CheckFind(text, "*1", static_cast<int32_t>(data[1]) - 128);
  CheckFind(text, "\n*", data[2]);

  std::memset(slots, 0, sizeof(slots));
  int32_t last = -7;
  const int32_t result = CopyEventLines(text.c_str(), n, kind, slots, &last);
  if (result != 0 && result != -1) std::abort();
  if (result == -1) {
    if (last != -7) std::abort();
    for (const auto& slot : slots)
      if (slot[0] != '\0') std::abort();
    return 0;
  }
  if (last < 0 || last > kScriptLineSlots - 1) std::abort();
  if (slots[0][0] != '*' && slots[0][0] != '+' && std::strcmp(slots[0], kScriptEndLine) != 0)
    std::abort();
  if (last < kScriptLineSlots - 1 && std::strcmp(slots[last + 1], kScriptEndLine) != 0)
    std::abort();
  for (const auto& slot : slots) {
    if (!std::memchr(slot, '\0', kScriptLineBytes)) std::abort();
    if (std::strchr(slot, '\r') || std::strchr(slot, '\n')) std::abort();
    CheckCommand(slot);
  }
  // The reader on the raw lines too, which no copy has cut to a slot.
  size_t from = 0;
  while (from < text.size()) {
    size_t to = text.find('\n', from);
    if (to == std::string::npos) to = text.size();
    CheckCommand(text.substr(from, to - from).c_str());
    from = to + 1;
  }
  return 0;
}
