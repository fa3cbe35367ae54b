#include "gamedata/GameData.h"

GameData::~GameData() = default;

void GameData::LoadDatabase() {}
