// The battle scene.
#pragma once

#include <cstdint>

class BattleScene {
 public:
  virtual ~BattleScene();
  void LoadImages();
  void Frame();
  void BuildDropLists();
};
