// The outcome of a hit. Until the rules are written an action does nothing to anyone.
#include "battle/BattleScene.h"
#include "frame/FrameGlobals.h"

void BattleScene::SetPendingOutcome(int32_t slot, int32_t amount, int32_t heal, int32_t miss,
                                    int32_t kill, int32_t pp, int32_t noNumber,
                                    int32_t statusCode, int32_t parameter) {
  if (slot < 0 || slot >= kSlots) return;
  pending[slot] = {noNumber, amount, heal, kill, miss, statusCode, parameter, pp};
}
