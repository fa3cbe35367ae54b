// The item information panel.
#include "gamedata/GameData.h"

// The panel is still to come; the screens that show it already stop their other keys while △
// is held.
void GameData::DrawItemInfo(int32_t) {}
