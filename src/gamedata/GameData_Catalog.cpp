// The catalog of items.
#include "gamedata/GameData.h"

// The ids in id order; the name order of the catalog is applied with CompareKanaNames, which
// comes with the inventory sort rules.
void GameData::BuildCatalog() {
  catalogLength = 0;
  for (int32_t id = 1; id < kItems; ++id) {
    const int32_t category = items[id].ints[ItemRecord::kCategory];
    if (category > 0 && category != 51 && category != 52) catalog[catalogLength++] = id;
  }
}
