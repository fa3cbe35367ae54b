// The effect animations the battle draws: up to 512 sheets named by system\effect.txt, each
// loaded from img\effect\ the first time one of its frames is drawn. From the 80th load on,
// every load releases the effect loaded longest ago, so at most 80 sheets are held at once.
#pragma once

#include <cstdint>

class EffectCatalog {
 public:
  static constexpr int kEffects = 512, kMaxFrames = 16, kNameBytes = 32;
  // The load counter's value after which every load releases the oldest loaded effect.
  static constexpr int32_t kLoadLimit = 80;

  // Reads system\effect.txt; a missing file leaves every effect unknown. Releases nothing
  // when destroyed: the kit frees the images at its end.
  EffectCatalog();
  virtual ~EffectCatalog();

  // Forgets the sheets loaded so far (releasing them) and reads system\effect.txt again, for
  // a data folder chosen after the catalog was built.
  void ReadDefinitions();

  // Frame 0..frame count - 1 of the effect with its top-left corner at (x, y), loading the
  // effect first when it is not loaded; anything else draws and loads nothing.
  void DrawFrame(int x, int y, int32_t effect, int32_t frame);
  // The same, with the frame's centre at (x, y).
  void DrawFrameCentred(int x, int y, int32_t effect, int32_t frame);
  // Loads the effect's frames under the next load number; from the 80th load on, releases
  // the oldest loaded effect as well. A sheet that fails to load still counts as loaded.
  void Load(int32_t effect);
  // Releases the loaded effect with the smallest load number (the lowest effect on a tie).
  void EvictOldest();

  char fileName[kEffects][kNameBytes] = {};  // relative to img\effect\, NUL-terminated
  int32_t loadNumber[kEffects] = {};         // -1 while not loaded
  int32_t loadCounter = 1;
  int frameHandles[kEffects][kMaxFrames] = {};
  // An effect the file does not list has 0 frames, 1 row and no size, and is never drawn.
  int16_t frameCount[kEffects] = {}, cellWidth[kEffects] = {}, cellHeight[kEffects] = {},
          rows[kEffects] = {};
};
