// The settings file system\peconfig.inf: a header word, then up to 256 decimal integers.
#pragma once

#include <cstdint>
#include <cstdio>

// Reads the file's numbers into slots 0-255. Reading stops at the end of the file or at the
// first token that is not a number; slots not read are 0. A number beyond the range of an
// int is clamped to it.
void ReadGameSettings(FILE* file, int32_t slots[256]);
