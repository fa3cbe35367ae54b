// Reads outside data as a decoded map file. A whole map is 664,332 bytes, more than a fuzzer
// grows an input to, so the input is a list of patches over an empty map (every record's
// page 0 x = -1): each patch is a region byte (0 layers, 1 header, 2 records, 3 texts), a
// 24-bit little-endian offset into that region (taken modulo its size), a length byte and
// that many bytes. The reader must take the patched map, bound what indexes the field's
// tables, keep everything else as stored, and refuse the input itself, which is never a map.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "field/MapFile.h"

namespace {

struct Region {
  size_t start, size;
};
constexpr Region kRegions[4] = {
    {0, kMapHeaderOffset},
    {kMapHeaderOffset, kEventRecordsOffset - kMapHeaderOffset},
    {kEventRecordsOffset, kMapStringsOffset - kEventRecordsOffset},
    {kMapStringsOffset, kMapFileBytes - kMapStringsOffset},
};

int16_t Int16At(const uint8_t* p) { return static_cast<int16_t>(p[0] | p[1] << 8); }
int32_t Int32At(const uint8_t* p) {
  return static_cast<int32_t>(uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 |
                              uint32_t{p[3]} << 24);
}

std::vector<uint8_t> EmptyMap() {
  std::vector<uint8_t> map(kMapFileBytes, 0);
  for (int r = 0; r < kEventRecords; ++r) {
    const size_t at = kEventRecordsOffset + static_cast<size_t>(r) * kEventRecordBytes;
    map[at] = map[at + 1] = 0xFF;
  }
  return map;
}

int16_t Layers[kMapLayers][kMapCells];
MapHeader Header;
EventRecord Records[kEventRecords];
MapStrings Strings;

void CheckText(const char* field, const uint8_t* stored) {
  if (std::memcmp(field, stored, MapStrings::kFieldBytes - 1) != 0) std::abort();
  if (field[MapStrings::kFieldBytes - 1] != 0) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::vector<uint8_t> kEmpty = EmptyMap();
  const MapFile::MapTarget target{Layers, &Header, Records, &Strings};

  Layers[0][0] = 12345;
  if (MapFile::ReadMap(data, size, target)) std::abort();
  if (Layers[0][0] != 12345) std::abort();

  // One buffer for every run, patched and put back, as copying a whole map per run would
  // cost more than reading it.
  static std::vector<uint8_t> map = kEmpty;
  std::vector<std::pair<size_t, size_t>> patched;
  for (size_t i = 0; i + 5 <= size;) {
    const Region& region = kRegions[data[i] % 4];
    const size_t offset =
        (data[i + 1] | data[i + 2] << 8 | static_cast<size_t>(data[i + 3]) << 16) % region.size;
    const size_t length = std::min<size_t>({data[i + 4], size - i - 5, region.size - offset});
    std::memcpy(map.data() + region.start + offset, data + i + 5, length);
    patched.emplace_back(region.start + offset, length);
    i += 5 + length;
  }
  struct Restore {
    const std::vector<std::pair<size_t, size_t>>& patched;
    ~Restore() {
      for (const auto& [at, length] : patched)
        std::memcpy(map.data() + at, kEmpty.data() + at, length);
    }
  } restore{patched};
  if (MapFile::ReadMap(map.data(), map.size() - 1, target)) std::abort();
  if (Layers[0][0] != 12345) std::abort();
  if (!MapFile::ReadMap(map.data(), map.size(), target)) std::abort();

  const uint8_t* p = map.data();
  for (int layer = 0; layer < kMapLayers; ++layer)
    for (int cell = 0; cell < kMapCells; ++cell, p += 2) {
      const int16_t stored = Int16At(p);
      if (Layers[layer][cell] != (stored >= 0 && stored < kTileDefs ? stored : 0)) std::abort();
    }
  for (int w = 0; w < MapHeader::kWords; ++w, p += 4)
    if (Header.words[w] != Int32At(p)) std::abort();
  for (int r = 0; r < kEventRecords; ++r)
    for (int page = 0; page < kEventPages; ++page)
      for (int f = 0; f < EventPage::kFields; ++f, p += 2) {
        const int16_t stored = Int16At(p);
        int16_t expected = stored;
        if (page == 0 && f == EventPage::kX && stored != -1)
          expected = static_cast<int16_t>(std::clamp<int>(stored, 0, kMapSide - 1));
        if (page == 0 && f == EventPage::kY)
          expected = static_cast<int16_t>(std::clamp<int>(stored, 0, kMapSide - 1));
        if (Records[r].pages[page].f[f] != expected) std::abort();
      }
  CheckText(Strings.tileDefFile, p);
  CheckText(Strings.areaName, p + MapStrings::kFieldBytes);
  CheckText(Strings.scriptFile, p + 2 * MapStrings::kFieldBytes);
  if (std::memcmp(Strings.unused, p + 3 * MapStrings::kFieldBytes, sizeof(Strings.unused)) != 0)
    std::abort();

  const int32_t count = MapFile::CountEvents(Records);
  if (count < 1 || count > kEventRecords) std::abort();
  if (count > 1 && Records[count - 1].pages[0].f[EventPage::kX] == -1) std::abort();
  for (int r = count; r < kEventRecords; ++r)
    if (Records[r].pages[0].f[EventPage::kX] != -1) std::abort();
  return 0;
}
