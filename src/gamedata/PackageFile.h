// The fixed data block and the header bytes of the save-slot files.
#pragma once

#include <cstdint>

class PackageFile {
 public:
  virtual ~PackageFile();
};
