// Framed windows.
#pragma once

#include <cstdint>

class WindowFrame {
 public:
  virtual ~WindowFrame();
  void Load();
};
