// Reading an event script's text: finding an event or one of its sections, copying its lines
// into the interpreter's line slots, and reading a command line. Plain ASCII and free of the
// game's globals, so that the fuzz build compiles it as it stands.
#pragma once

#include <cstdint>

inline constexpr int kScriptLineSlots = 256;
inline constexpr int kScriptLineBytes = 196;
inline constexpr int kScriptCommandArgs = 16;  // the opcode and a1..a15

// The line the copy puts after an event: command 11, the end.
inline constexpr char kScriptEndLine[] = "@11,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0";

// Position of the first occurrence of pattern in the NUL-terminated text at or after start (a
// negative start counts as 0); -1 when pattern or text is empty, start lies beyond the end of
// the text, or there is none.
int32_t FindSubstring(const char* text, const char* pattern, int32_t start);

// Finds event n of the NUL-terminated text (its main part for kind 0 or below, section kind
// otherwise) and copies its lines into slots, which the caller has emptied. 0 and the slot in
// which the copy ended in lastSlot; -1 when the event or its section is not there, with the
// slots untouched.
int32_t CopyEventLines(const char* text, int32_t n, int32_t kind,
                       char slots[kScriptLineSlots][kScriptLineBytes], int32_t* lastSlot);

// Reads "@" and up to 16 decimal integers separated by "," into args; every value not read
// is 0. A number beyond the 32-bit range saturates at its end rather than wrapping. The count
// of values read.
int ParseCommandLine(const char* line, int32_t args[kScriptCommandArgs]);
