// The instruments: 16 buffers of one wave per melody track, one sample per drum track.
#include <cstdio>
#include <vector>

#include "platform/Kit.h"
#include "sound/OrgDrumSample.h"
#include "sound/OrgPlayer.h"

namespace OrgPlayer {

int SetTrackWave(int track, int wave, int pipi) {
  // wave selects a 256-byte row of waveTable, so only 0-99 are accepted. The track's old buffers
  // are released before the new ones are built.
  if (!directSound || track < 0 || track > 7 || wave < 0 || wave > 99) return 0;
  ReleaseMelodyBuffers(track);
  return BuildMelodyBuffers(&waveTable[256 * wave], track, pipi);
}

int BuildMelodyBuffers(const int8_t* samples, int track, int pipi) {
  if (!directSound || !samples || track < 0 || track > 7) return 0;
  // The buffers hold 8-bit mono PCM at 22,050 Hz; SetMelodyFrequency later sets each buffer's rate
  // for the note that plays.
  const kit::WaveFormat format{1, 1, 22050, 22050, 1, 8, 0};
  uint8_t block[2048];  // the largest buffer: 8 pipi cycles of 256 samples at octave 1
  for (int o = 0; o < 8; ++o) {
    const int size = MelodyWaveSize(o);
    const int bytes = pipi ? size * MelodyPipiCycles(o) : size;
    // Higher octaves take every step-th sample of the 256-sample wave. At octave 5 the size is 32,
    // so step 8 keeps samples 0, 8, ... 248, and a pipi buffer repeats that cycle 24 times, giving
    // 768 bytes.
    const int step = 256 / size;
    for (int w = 0; w < 2; ++w) {
      int& id = melodyBuffers[track][o][w];
      if (id >= 0) directSound->ReleaseBuffer(id);
      id = directSound->CreateBuffer(format, static_cast<uint32_t>(bytes));
      if (id < 0) return 0;
      for (int i = 0, p = 0; i < bytes; ++i) {
        // Adding 128 turns the table's signed samples into unsigned 8-bit PCM.
        block[i] = static_cast<uint8_t>(samples[p] + 128);
        p += step;
        if (p > 255) p -= 256;
      }
      if (!directSound->WriteBuffer(id, 0, block, static_cast<uint32_t>(bytes))) return 0;
      directSound->SetPosition(id, 0);
    }
  }
  return 1;
}

void ReleaseMelodyBuffers(int track) {
  if (!directSound || track < 0 || track > 7) return;
  for (auto& octave : melodyBuffers[track])
    for (int& id : octave) {
      if (id >= 0) directSound->ReleaseBuffer(id);
      id = -1;
    }
}

void ReleaseDrumBuffer(int drum) {
  if (!directSound || drum < 0 || drum > 7) return;
  if (drumBuffers[drum] >= 0) directSound->ReleaseBuffer(drumBuffers[drum]);
  drumBuffers[drum] = -1;
}

int LoadDrumSample(const char* path, int drum) {
  if (!directSound || drum < 0 || drum > 7) return 0;
  // The old sample is released first, so a failure to open or parse the file leaves the drum with
  // no buffer.
  ReleaseDrumBuffer(drum);
  FILE* f = path ? OpenGameFileToRead(path, kMaxSoundFileBytes) : nullptr;
  if (!f) {
    ShowMessageBox("ファイルハンドル取得失敗", "Error (Load)");
    return 0;
  }
  long fileSize = -1;
  if (std::fseek(f, 0, SEEK_END) == 0) fileSize = std::ftell(f);
  std::rewind(f);
  uint8_t head[OrgDrumSample::kHeaderBytes];
  size_t got = std::fread(head, 1, sizeof head, f);

  OrgDrumSample sample;
  OrgDrumSample::Status status =
      sample.Parse(head, got, fileSize > 0 ? static_cast<uint64_t>(fileSize) : 0);
  if (status == OrgDrumSample::kNotRiff) {
    std::fclose(f);
    return 0;
  }
  // A head that promises what the file does not hold is the device's creation failing.
  std::vector<uint8_t> data;
  if (status == OrgDrumSample::kOk) {
    data.resize(sample.dataBytes);
    // Exactly the stated count is read after the head; a short read is treated like a truncated
    // file.
    if (std::fread(data.data(), 1, data.size(), f) != data.size())
      status = OrgDrumSample::kTruncated;
  }
  std::fclose(f);
  if (status != OrgDrumSample::kOk) {
    LogError("CreateSoundBufferに失敗した。");
    return 0;
  }

  int id = directSound->CreateBuffer(sample.format, sample.dataBytes);
  if (id < 0) {
    LogError("CreateSoundBufferに失敗した。");
    return 0;
  }
  // The id is recorded before the write: if the write fails, the buffer stays in drumBuffers and
  // the next ReleaseDrumBuffer frees it.
  drumBuffers[drum] = id;
  if (!directSound->WriteBuffer(id, 0, data.data(), sample.dataBytes)) {
    LogError("SoundBufferのLockに失敗した。");
    return 0;
  }
  directSound->SetPosition(id, 0);
  return 1;
}

}  // namespace OrgPlayer
