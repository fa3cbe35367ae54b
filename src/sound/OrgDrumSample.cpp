/*
 * Checks the fixed-position head of a drum sample before anything is allocated. Parse reads the
 * format record and the data byte count little-endian, then returns the first Status that fails,
 * or kOk.
 */
#include "sound/OrgDrumSample.h"

#include <cstring>

namespace {

uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

uint32_t U32(const uint8_t* p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

}  // namespace

OrgDrumSample::Status OrgDrumSample::Parse(const uint8_t* head, size_t headSize,
                                           uint64_t fileSize) {
  if (!head || headSize < 4 || std::memcmp(head, "RIFF", 4) != 0) return kNotRiff;
  if (headSize < kHeaderBytes || fileSize < kHeaderBytes) return kTruncated;

  const uint8_t* f = head + 20;
  format.formatTag = U16(f);
  format.channels = U16(f + 2);
  format.samplesPerSec = U32(f + 4);
  format.avgBytesPerSec = U32(f + 8);
  format.blockAlign = U16(f + 12);
  format.bitsPerSample = U16(f + 14);
  format.extraSize = U16(f + 16);
  dataBytes = U32(head + 54);

  // fileSize is at least kHeaderBytes here, so the subtraction cannot wrap. The samples must fit
  // in what follows the 58-byte head.
  if (dataBytes > fileSize - kHeaderBytes) return kDataBeyondFile;
  if (format.formatTag != 1 || (format.channels != 1 && format.channels != 2) ||
      (format.bitsPerSample != 8 && format.bitsPerSample != 16) ||
      format.blockAlign != format.channels * format.bitsPerSample / 8 ||
      format.samplesPerSec < kit::SoundDevice::kMinFrequency ||
      format.samplesPerSec > kit::SoundDevice::kMaxFrequency)
    return kBadFormat;
  // blockAlign cannot be zero here, because the check above limits it to 1, 2 or 4. For example,
  // 16-bit stereo data needs a byte count that is a multiple of 4.
  if (dataBytes == 0 || dataBytes % format.blockAlign != 0) return kBadFormat;
  if (dataBytes > kMaxDataBytes) return kTooLarge;
  return kOk;
}
