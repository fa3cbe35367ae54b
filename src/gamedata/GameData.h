// All party and world state and the database tables.
#pragma once

#include <cstdint>

class GameData {
 public:
  virtual ~GameData();
  void LoadDatabase();
};
