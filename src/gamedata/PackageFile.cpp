/*
 * Reads the fixed package block into the buffer and copies slot files without their icon prefix,
 * through the platform's game-file helpers. ReadPackage opens the file and hands it to
 * ReadPackageFrom. CopySkippingHeader reads a whole slot file, up to kMaxSlotFileBytes, and writes
 * everything past saveimage::kPrefixBytes to the target.
 */
#include "gamedata/PackageFile.h"

#include <cstdio>
#include <vector>

#include "gamedata/SaveImage.h"
#include "platform/Kit.h"

// Reserved 0, type 1 (icon), one image; 32 x 32 pixels, 16 colours, four zero bytes and the
// low half of the image size 744.
PackageFile::PackageFile()
    : iconHeader{0, 0, 1, 0, 1, 0, 32, 32, 16, 0, 0, 0, 0, 0, 744 & 0xFF, 744 >> 8} {}

PackageFile::~PackageFile() = default;

void PackageFile::ReadPackage() {
  FILE* f = OpenGameFileToRead("system\\package16.grp", kMaxSettingsFileBytes);
  if (!f) return;
  ReadPackageFrom(f);
  std::fclose(f);
}

size_t PackageFile::ReadPackageFrom(FILE* file) {
  return file ? std::fread(buffer, 1, sizeof(buffer), file) : 0;
}

long PackageFile::CopySkippingHeader(const char* source, const char* target) {
  if (!GameFileExists(source)) {
    // Creating the missing source here is what leaves it behind empty, so the whole-file read
    // below finds a file.
    if (FILE* f = OpenGameFileToWrite(source, "ab")) std::fclose(f);
  }
  std::vector<uint8_t> bytes;
  if (!ReadWholeGameFile(source, bytes, saveimage::kMaxSlotFileBytes)) return -1;
  FILE* out = OpenGameFileToWrite(target, "wb");
  if (!out) return -1;
  const size_t skip = saveimage::kPrefixBytes;
  // A file no longer than the prefix copies nothing: 500 bytes gives n 0, and 1,000 gives 234.
  const size_t n = bytes.size() > skip ? bytes.size() - skip : 0;
  const bool written = n == 0 || std::fwrite(bytes.data() + skip, 1, n, out) == n;
  // A close that fails also gives -1, even when fwrite reported every byte.
  return std::fclose(out) == 0 && written ? static_cast<long>(n) : -1;
}
