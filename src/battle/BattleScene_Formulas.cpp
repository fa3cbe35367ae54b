// The battle's formulas: the combat rating, the hit chance and the stat drift. Until they are
// written every rating is 0 and a stat stays where it is.
#include "battle/BattleScene.h"

int32_t BattleScene::CombatRating(int32_t) { return 0; }

int32_t StatDriftStep(int32_t, int32_t) { return 0; }
