#include "battle/EnemySprites.h"

EnemySprites::~EnemySprites() = default;

void EnemySprites::LoadDefinitions() {}
