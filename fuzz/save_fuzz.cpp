// Reads outside data as one of the save-side files; the first byte picks the load screen's
// slot summaries (0), the event flags of a current (1) or an older (2) save image, or the
// package file (3). Each reader takes whole units from the start of the file, decodes them as
// the file holds them and leaves everything it does not reach as it was.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "gamedata/EventFlags.h"
#include "gamedata/PackageFile.h"
#include "gamedata/SlotSummaryRecords.h"

namespace {

constexpr uint8_t kUntouched = 0xA5;

// The file reader for size 0 is no file at all, which every reader takes as missing.
FILE* Open(const uint8_t* data, size_t size) {
  return size ? fmemopen(const_cast<uint8_t*>(data), size, "r") : nullptr;
}

long Close(FILE* f) {
  if (!f) return 0;
  const long at = std::ftell(f);
  std::fclose(f);
  return at;
}

int32_t Int32At(const uint8_t* p) {
  return static_cast<int32_t>(uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 |
                              uint32_t{p[3]} << 24);
}
int16_t Int16At(const uint8_t* p) { return static_cast<int16_t>(p[0] | p[1] << 8); }

// A text field holds the stored bytes and ends with an end mark in its last byte.
void CheckText(const void* field, size_t fieldBytes, const uint8_t* stored) {
  if (std::memcmp(field, stored, fieldBytes - 1) != 0) std::abort();
  if (static_cast<const uint8_t*>(field)[fieldBytes - 1] != 0) std::abort();
}

void CheckSlotSummaries(const uint8_t* data, size_t size) {
  constexpr size_t kSlots = 16;
  // One more slot than asked for, to catch a write past the count.
  SlotSummary slots[kSlots + 1];
  std::memset(slots, kUntouched, sizeof(slots));
  FILE* f = Open(data, size);
  const size_t read = ReadSlotSummaryRecords(f, slots, kSlots);
  const long at = Close(f);
  const size_t whole = size / kSlotSummaryRecordBytes;
  if (read != (whole < kSlots ? whole : kSlots)) std::abort();
  // Nothing is read past the records asked for.
  const size_t asked = kSlots * kSlotSummaryRecordBytes;
  if (static_cast<size_t>(at) != (size < asked ? size : asked)) std::abort();
  for (size_t r = 0; r < read; ++r) {
    const SlotSummary& s = slots[r];
    const uint8_t* p = data + r * kSlotSummaryRecordBytes;
    if (s.slotId != Int16At(p)) std::abort();
    const int32_t values[] = {s.hp, s.maxHp, s.pp, s.maxPp, s.playSeconds};
    for (size_t v = 0; v < 5; ++v)
      if (values[v] != Int32At(p + 2 + 4 * v)) std::abort();
    p += 22;
    CheckText(s.placeName, sizeof(s.placeName), p);
    p += sizeof(s.placeName);
    CheckText(s.line, sizeof(s.line), p);
    p += sizeof(s.line);
    for (int face = 0; face < SlotSummary::kFaces; ++face) {
      const int16_t stored = Int16At(p + 2 * face);
      const int16_t expected =
          stored < 0 ? 0 : stored >= kSlotFaceSprites ? kSlotFaceSprites - 1 : stored;
      if (s.faces[face] != expected) std::abort();
    }
    p += 2 * SlotSummary::kFaces;
    CheckText(s.leaderName, sizeof(s.leaderName), p);
  }
  const auto* rest = reinterpret_cast<const uint8_t*>(slots + read);
  for (size_t i = 0; i < (kSlots + 1 - read) * sizeof(SlotSummary); ++i)
    if (rest[i] != kUntouched) std::abort();
}

void CheckEventFlags(const uint8_t* data, size_t size, int32_t current) {
  static EventFlags flags;
  for (int w = 0; w < EventFlags::kWords; ++w) flags.words[w] = 0x9E3779B9u * (w + 1);
  FILE* f = Open(data, size);
  flags.ReadFromSave(f, current);
  const long at = Close(f);
  const size_t count = current == 1 ? EventFlags::kWords : EventFlags::kOlderSaveWords;
  if (static_cast<size_t>(at) != (size < 4 * count ? size : 4 * count)) std::abort();
  const size_t whole = size / 4 < count ? size / 4 : count;
  for (size_t w = 0; w < EventFlags::kWords; ++w) {
    const uint32_t expected = w < whole ? static_cast<uint32_t>(Int32At(data + 4 * w))
                                        : 0x9E3779B9u * static_cast<uint32_t>(w + 1);
    if (flags.words[w] != expected) std::abort();
  }
  for (int k = 0; k < 32; ++k)
    if (flags.masks[k] != uint32_t{1} << k) std::abort();
  // The flags read answer through Test as the words hold them.
  for (int32_t n = 0; n < static_cast<int32_t>(32 * whole); n += 97)
    if (flags.Test(n) != static_cast<int32_t>(flags.words[n / 32] >> (n % 32) & 1)) std::abort();
}

void CheckPackage(const uint8_t* data, size_t size) {
  static PackageFile package;
  static const PackageFile fresh;
  std::memset(package.buffer, kUntouched, sizeof(package.buffer));
  FILE* f = Open(data, size);
  const size_t read = package.ReadPackageFrom(f);
  Close(f);
  const size_t expected = size < sizeof(package.buffer) ? size : sizeof(package.buffer);
  if (read != expected) std::abort();
  if (read && std::memcmp(package.buffer, data, read) != 0) std::abort();
  for (size_t i = read; i < sizeof(package.buffer); ++i)
    if (package.buffer[i] != kUntouched) std::abort();
  if (std::memcmp(package.iconHeader, fresh.iconHeader, sizeof(fresh.iconHeader)) != 0)
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  switch (data[0] % 4) {
    case 0: CheckSlotSummaries(data + 1, size - 1); break;
    case 1: CheckEventFlags(data + 1, size - 1, 1); break;
    case 2: CheckEventFlags(data + 1, size - 1, 0); break;
    default: CheckPackage(data + 1, size - 1); break;
  }
  return 0;
}
