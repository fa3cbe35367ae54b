// The driving-test minigame.
#pragma once

#include <cstdint>

class DrivingTest {
 public:
  virtual ~DrivingTest();
  void Init();
  void Start(int map, int x, int y, int timed);

  int32_t timedState = 0;
  void Frame();
};
