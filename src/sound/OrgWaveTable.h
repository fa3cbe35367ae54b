// Org\Wave100.dat: the 100 melody waves of 256 signed 8-bit samples each, back to back.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

constexpr size_t kOrgWaves = 100;
constexpr size_t kOrgWaveSamples = 256;
constexpr size_t kOrgWaveTableBytes = kOrgWaves * kOrgWaveSamples;

// Silences the table, then fills it from the start of an open file: a short file leaves the
// waves it does not reach silent. The number of bytes read.
size_t ReadOrgWaveTable(FILE* file, int8_t table[kOrgWaveTableBytes]);
