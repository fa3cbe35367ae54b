// The demo data's database: the items of the starting party, the shop's wares, the key items
// and a few more, the enemies' actions, row 90 (every combatant's wait), row 500 (the escape)
// and rows 506-519 (the names of attributes 1-14), the enemies of the meadow's random battles
// (map 34) and of the guard's battle with their resistances, drops and money, the arena's gear,
// ESPs and foes (DemoTables_Arena.cpp), the file names of the demo's maps, two recipes and the
// material icons.
#pragma once

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "encoders/TableWriter.h"

namespace demo {

// Items the stocked save and the shop hand out by id: the area map (it shows img\arcmap.png),
// the catalog, a blade whose repair is dear and the shop's dearest ware.
inline constexpr int32_t kAreaMapItem = 40, kCatalogItem = 41, kSilverSwordItem = 145,
                         kBraceletItem = 290;

// The jump researcher's gifts on the meadow, used from the menu (DemoTables_Jump.cpp): a nut
// that raises attack, a feather that raises the JUMP count, eye drops for the blind.
inline constexpr int32_t kStrengthNutItem = 91, kJumpFeatherItem = 92, kEyeDropsItem = 93;
void AppendJumpItems(std::vector<encoders::ItemTableRow>& rows);

// Writes under dataDir: system/joker.orz, system/filter.orz, system/spread.orz,
// system/scare.orz, ene/party.txt and system/fruit.png. False with a message when a table
// does not fit the game or a file cannot be written.
bool WriteDemoTables(const std::filesystem::path& dataDir, std::string& error);

// The rows, for tests.
std::vector<encoders::ItemTableRow> DemoItems();
std::vector<encoders::EnemyTableRow> DemoEnemies();

// A row with the ints given by their place (ItemRecord's and EnemyRecord's numbering), the
// others 0.
encoders::ItemTableRow Item(int32_t id, const char* name, const char* description,
                            std::initializer_list<std::pair<int, int32_t>> ints);
encoders::EnemyTableRow Enemy(int32_t id, const char* name, std::initializer_list<int32_t> ints);

// The arena's rows (DemoTables_Arena.cpp, DemoArena.h).
void AppendArenaItems(std::vector<encoders::ItemTableRow>& rows);
void AppendArenaEnemies(std::vector<encoders::EnemyTableRow>& rows);

}  // namespace demo
