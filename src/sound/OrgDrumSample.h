// The head of a drum sample file, read by byte position: "RIFF" at 0, the wave format record
// at 20, the byte count of the samples at 54 and the samples from 58 (a RIFF file with an
// 18-byte format chunk and a fact chunk). Checked before anything is created or copied.
// Plain ASCII, so the fuzz build compiles it directly.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/SoundDevice.h"

class OrgDrumSample {
 public:
  enum Status {
    kOk,
    kNotRiff,         // no "RIFF" in bytes 0-3: refused without a word
    kTruncated,       // shorter than the 58 bytes of the head
    kDataBeyondFile,  // the stated byte count runs past the end of the file
    kBadFormat,       // not PCM the device plays, or no whole sample frame
    kTooLarge,        // more sample data than any drum needs
  };

  static constexpr size_t kHeaderBytes = 58;
  static constexpr uint32_t kMaxDataBytes = 16u << 20;

  // head: the first headSize bytes of a file of fileSize bytes.
  Status Parse(const uint8_t* head, size_t headSize, uint64_t fileSize);

  kit::WaveFormat format;
  uint32_t dataBytes = 0;
};
