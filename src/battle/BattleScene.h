// The battle scene.
#pragma once

#include <cstdint>

class BattleScene {
 public:
  static constexpr int kGivenList = 8;
  static constexpr int kParams = 16;

  virtual ~BattleScene();
  void LoadImages();
  void Frame();
  void BuildDropLists();
  // Sets up a battle against the given enemies (scripted non-zero), or against a troop rolled
  // from the current map's row (scripted 0). The caller sets the scene to 2.
  void StartBattle(const int32_t enemyList[kGivenList], int32_t scripted,
                   const int32_t parameters[kParams]);

  int32_t givenList[kGivenList] = {};
  int32_t scripted = 0;
  int32_t params[kParams] = {};
  // Battles started since the program began, for the headless runner's report.
  int64_t battlesStarted = 0;
};
