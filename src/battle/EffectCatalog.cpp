#include "battle/EffectCatalog.h"

// The catalog is read and drawn from once the slot effects exist; until then it knows no
// effect.
EffectCatalog::EffectCatalog() = default;
EffectCatalog::~EffectCatalog() = default;
