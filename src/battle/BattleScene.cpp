#include "battle/BattleScene.h"

BattleScene::~BattleScene() = default;

void BattleScene::LoadImages() {}

void BattleScene::Frame() {}

void BattleScene::BuildDropLists() {}
