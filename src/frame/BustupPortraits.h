// The two portrait slots shown with the notice box.
#pragma once

#include <cstdint>

class BustupPortraits {
 public:
  virtual ~BustupPortraits();
  void Load();
};
