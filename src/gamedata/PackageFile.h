// The fixed data block and the header bytes of the save-slot files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

class PackageFile {
 public:
  static constexpr int kBufferBytes = 12096;
  static constexpr int kIconHeaderBytes = 16;

  PackageFile();
  virtual ~PackageFile();

  // Fills the buffer from system\package16.grp when the file opens. Nothing reads the
  // buffer; the read is kept as part of the start-up.
  void ReadPackage();
  // Fills the buffer from the start of an open file: a short file leaves the rest of the
  // buffer as it was. The number of bytes read.
  size_t ReadPackageFrom(FILE* file);
  // Copies a slot file to another file leaving out its 766-byte icon prefix, for the tools
  // that take a slot file apart; the game decodes slots in memory. A missing source is left
  // behind empty and gives an empty target. The number of bytes copied, or -1 when the
  // target cannot be written.
  long CopySkippingHeader(const char* source, const char* target);

  // The start of a slot file's icon prefix: directory and the first bytes of its entry.
  uint8_t iconHeader[kIconHeaderBytes] = {};
  uint8_t buffer[kBufferBytes] = {};
};
