// Reading the demo data folder a route is played on, through the game's own readers, so that a
// route test works out what to expect from the demo's own tables, scripts and saves rather
// than from a run: the coded tables, the item table with the names the game shows, a map's
// coded event script and a save slot.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "RunnerHarness.h"
#include "frame/Symbolizer.h"
#include "frame/TextRenderer.h"
#include "frame/XorCopyFile.h"
#include "gamedata/DatabaseRecords.h"
#include "gamedata/SaveImage.h"
#include "gamedata/TableParser.h"
#include "platform/TextConv.h"

inline std::vector<uint8_t> ReadFileBytes(const std::filesystem::path& path) {
  const std::string bytes = ReadText(path);
  return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

// A table of system\ as its coded file holds it, decoded; empty when the file is missing.
inline std::vector<uint8_t> ReadCodedTable(const std::filesystem::path& data, const char* name) {
  std::vector<uint8_t> bytes = ReadFileBytes(data / "system" / name);
  Symbolizer().Apply(bytes.data(), bytes.size());
  return bytes;
}

using ItemRow = std::array<int32_t, ItemRecord::kInts>;

// The item table by id: each row's ints and, when asked for, its name as the message box shows
// it (the game's glyph codes written back as text, in UTF-8).
inline std::vector<ItemRow> ReadItemRows(const std::filesystem::path& data,
                                         std::vector<std::string>* names = nullptr) {
  const std::vector<uint8_t> table = ReadCodedTable(data, "joker.orz");
  if (table.empty()) return {};
  std::vector<ItemRow> rows(TableParser::kItemTable.rows, ItemRow{});
  if (names) names->assign(rows.size(), "");
  TableParser(table.data(), table.size())
      .ReadRows(TableParser::kItemTable, [&](const TableParser::Row& row) {
        const size_t id = static_cast<size_t>(row.index);
        std::copy(row.numbers, row.numbers + row.numbersRead, rows[id].begin());
        if (!names || row.wordsRead < 1) return;
        GlyphCode codes[ItemRecord::kNameCodes] = {};
        TextRenderer::ConvertToGlyphCodes(row.words[0], codes, ItemRecord::kNameCodes);
        (*names)[id] = kit::Cp932ToUtf8(TextRenderer::GlyphCodesToText(codes));
      });
  return rows;
}

// Map `map`'s event script (map\demoNN.scr) as plain text; empty when it is missing.
inline std::string ReadMapScript(const std::filesystem::path& data, int map) {
  std::vector<uint8_t> script = ReadFileBytes(data / "map" / ("demo" + std::to_string(map) + ".scr"));
  XorBytes(script.data(), script.size());
  return std::string(script.begin(), script.end());
}

// Save slot n as the game reads it; false when its file is missing or does not read whole.
inline bool ReadSaveSlot(const std::filesystem::path& data, int n, saveimage::Contents& out) {
  char slot[32];
  std::snprintf(slot, sizeof slot, "data%02d.dat.ico", n);
  const std::vector<uint8_t> save = ReadFileBytes(data / "save" / slot);
  return saveimage::ReadSlotFile(save.data(), save.size(), out) == saveimage::ReadResult::kGood;
}
