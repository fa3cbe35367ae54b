// The byte substitution of the database tables: a table of 256 bytes that is its own
// inverse, so the same pass codes and decodes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class Symbolizer {
 public:
  Symbolizer();

  // Copies the source game file to the target with every byte substituted. A source or
  // target that cannot be opened prints one of the two error texts on the kit's screen log.
  // True only when the target holds the whole substituted source, so a loader never goes on
  // to read a temporary file left over from another table or an earlier run.
  bool xSymbolize(const char* sourcePath, const char* targetPath) const;

  // Reads a stored table of at most maxBytes and undoes the substitution in memory. A source
  // that cannot be read prints the first error text. False, with bytes empty, on failure.
  bool ReadDecoded(const char* sourcePath, std::vector<uint8_t>& bytes, long maxBytes) const;

  // The same substitution in memory.
  void Apply(uint8_t* bytes, size_t size) const;

  const uint8_t* Table() const { return table_; }

 private:
  uint8_t table_[256];
};
