// The fixed data block and the header bytes of the save-slot files.
#pragma once

#include <cstdint>

class PackageFile {
 public:
  static constexpr int kBufferBytes = 12096;
  static constexpr int kIconHeaderBytes = 16;

  PackageFile();
  virtual ~PackageFile();

  // Fills the buffer from system\package16.grp when the file opens. Nothing reads the
  // buffer; the read is kept as part of the start-up.
  void ReadPackage();

  // The start of a slot file's icon prefix: directory and the first bytes of its entry.
  uint8_t iconHeader[kIconHeaderBytes] = {};
  uint8_t buffer[kBufferBytes] = {};
};
