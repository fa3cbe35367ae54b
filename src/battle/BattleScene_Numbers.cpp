// The floating numbers; until they are written none floats.
#include "battle/BattleScene.h"

void BattleScene::ShowPendingNumbers(int32_t) {}

void BattleScene::UpdateNumberPopups() {}
