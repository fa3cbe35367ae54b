// The byte substitution of the database tables.
#pragma once

#include <cstdint>

class Symbolizer {
 public:
  virtual ~Symbolizer();
};
