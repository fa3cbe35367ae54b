// The title scene: the animated logo with its sparks, the title menu, the scrolling prologue
// that leads into a new game, the hidden jukebox and the scrolling texts of the endings.
#pragma once

#include <cstddef>
#include <cstdint>

#include "frame/TextRenderer.h"

enum TitleState : int32_t {
  kTitleLogo = 0,
  kTitleMenu = 1,
  kTitlePrologue = 2,
  kTitleJukebox = 3,
  kTitleEnding = 1000,
};

class TitleScreen {
 public:
  static constexpr int kSparks = 512;
  static constexpr int kStars = 512;
  static constexpr int kEndings = 4;
  static constexpr size_t kPrologueBytes = 1700;
  static constexpr size_t kEndingBytes = 1000;

  TitleScreen();
  virtual ~TitleScreen();

  // Reads the five story files and forgets any earlier conversion (also the reload for a
  // data root chosen after construction).
  void ReadStoryFiles();
  void Enter(int restart);
  void EnterEnding(int n);
  void Frame();
  void Draw();
  void Update();
  void DrawCursor();
  void SpawnSparks(int x, int y);
  void UpdateSparks();

  uint8_t imagesLoaded = 0;
  int32_t restartLabel = 0;
  int backImage = -1;     // img\title\tt_b.png, the rising picture
  int logoImage = -1;     // img\title\tt_t1.png
  int closingImage = -1;  // img\title\fin.png
  int glowImage = -1;     // img\title\title2.png
  int32_t stateFrames = 0;
  int32_t titleState = kTitleLogo;
  int32_t menuCursor = 1;
  int32_t prologueY = 240;
  int32_t prologueTick = 0;
  int32_t keyCastPending = 0;
  int32_t triangleCount = 0;
  int32_t jukeboxNumber = 0;
  int16_t sparkBrightness[kSparks] = {};
  float sparkX[kSparks] = {};
  float sparkY[kSparks] = {};
  float sparkSpeed[kSparks] = {};
  int32_t spawnerX = 0, spawnerY = 93, spawnerStep = 3, spawnerLimit = 480;
  int32_t endingNumber = 0;

  // The story texts as read and as glyph code; ending k at byte kEndingBytes * k. Kept in the
  // object rather than beside it, so that a test can put them back with the object.
  char prologueText[kPrologueBytes] = {};
  GlyphCode prologueGlyphs[kPrologueBytes] = {};
  char endingTexts[kEndings * kEndingBytes] = {};
  GlyphCode endingGlyphs[kEndings * kEndingBytes] = {};
  struct Star {
    int32_t x, y;
    uint32_t colour;
  };
  Star endingStars[kStars] = {};

 private:
  void UpdateLogo();
  void UpdateMenu();
  void UpdatePrologue();
  void UpdateJukebox();
  void UpdateEnding();
  // One △ towards the jukebox; the sixth opens it.
  void CountTriangle();
  void StartNewGame();
  void DrawTitle();
  void DrawEnding();
};
