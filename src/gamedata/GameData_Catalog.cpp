// The catalog of items.
#include <utility>

#include "gamedata/GameData.h"

// A selection sort by name, the later of equal names winning (CompareKanaNames gives -1).
void GameData::BuildCatalog() {
  catalogLength = 0;
  for (int32_t id = 1; id < kItems; ++id) {
    const int32_t category = items[id].ints[ItemRecord::kCategory];
    if (category > 0 && category != 51 && category != 52) catalog[catalogLength++] = id;
  }
  for (int32_t j = 0; j + 1 < catalogLength; ++j) {
    int32_t best = j;
    for (int32_t k = j + 1; k < catalogLength; ++k)
      if (CompareKanaNames(items[catalog[k]].name, items[catalog[best]].name) == -1) best = k;
    std::swap(catalog[j], catalog[best]);
  }
}
