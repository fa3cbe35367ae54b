// The enemy sprite sheets and their ring of loaded slots.
#pragma once

#include <cstdint>

class EnemySprites {
 public:
  virtual ~EnemySprites();
  void LoadDefinitions();
};
