// Announcing a hit and applying its outcomes; until they are written nothing is said or
// applied.
#include "battle/BattleScene.h"

void BattleScene::AnnounceAction() {}

void BattleScene::ApplyOutcomes() {}
