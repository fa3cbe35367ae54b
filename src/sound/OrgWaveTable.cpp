/*
 * Zeroes the wave table, then fills whatever the file provides.
 */
#include "sound/OrgWaveTable.h"

#include <cstring>

size_t ReadOrgWaveTable(FILE* file, int8_t table[kOrgWaveTableBytes]) {
  std::memset(table, 0, kOrgWaveTableBytes);
  return file ? std::fread(table, 1, kOrgWaveTableBytes, file) : 0;
}
