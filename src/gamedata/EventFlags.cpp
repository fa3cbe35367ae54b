/*
 * Keeps the event flags as bits of 32-bit words. Set and Test pick the bit through a mask table
 * that the constructor fills, and the save reader overwrites words in place.
 */
#include "gamedata/EventFlags.h"

EventFlags::EventFlags() {
  for (int k = 0; k < 32; ++k) masks[k] = uint32_t{1} << k;
}

EventFlags::~EventFlags() = default;

void EventFlags::Set(int32_t n, int32_t value) {
  if (n < 0 || n >= kFlags) return;
  if (value)
    words[n / 32] |= masks[n % 32];
  else
    words[n / 32] &= ~masks[n % 32];
}

int32_t EventFlags::Test(int32_t n) const {
  if (n < 0 || n >= kFlags) return 0;
  return (words[n / 32] & masks[n % 32]) ? 1 : 0;
}

void EventFlags::Clear(int32_t keep) {
  const int end = keep ? kKeptFromWord : kWords;
  for (int w = 0; w < end; ++w) words[w] = 0;
}

void EventFlags::ReadFromSave(FILE* file, int32_t current) {
  if (!file) return;
  const int count = current == 1 ? kWords : kOlderSaveWords;
  for (int w = 0; w < count; ++w) {
    unsigned char b[4];
    if (std::fread(b, 1, sizeof(b), file) != sizeof(b)) return;
    // The bytes are assembled little-endian, so a save reads the same on any host byte order.
    words[w] = uint32_t{b[0]} | uint32_t{b[1]} << 8 | uint32_t{b[2]} << 16 | uint32_t{b[3]} << 24;
  }
}
