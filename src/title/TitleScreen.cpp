/*
 * Runs the title scene as a state machine. Frame draws, then updates the current state, then draws
 * the menu hand. The story texts are read at construction and turned into glyph codes by the first
 * Enter that finds ending 0's glyphs empty. Enter puts the scene back on the logo and loads the
 * four images once per read of the story files. From the logo the player reaches the menu, and
 * from the menu the prologue (which starts a new game), the menu scene or the key cast screen.
 * Counted △ presses open the jukebox, and EnterEnding switches to the ending state, which leaves
 * through Enter.
 */
#include "title/TitleScreen.h"

#include <cstdio>

#include "frame/FrameGlobals.h"
#include "platform/Kit.h"

namespace {

enum Button : int { kUp = 0, kDown = 1, kRight = 2, kLeft = 3, kCircle = 4, kCross = 5, kTriangle = 7, kR = 8 };

// Song numbers for musicManager.PlaySong; kSilence is what opening the jukebox plays, before any
// song is chosen.
constexpr int kTitleSong = 14, kEndingSong = 29, kSilence = -1;
constexpr int kChoiceSound = 3, kBackSound = 1;
constexpr int kTrianglesToJukebox = 6;
// The prologue leaves for the game once its first line is past this, whatever its length.
constexpr int kPrologueEndY = -512;
// Ending frames during which ○ and × do nothing; Home still leaves at once. stateFrames is counted
// by DrawEnding, once per frame.
constexpr int kEndingLockFrames = 2000;
// Size cap handed to OpenGameFileToRead for each story file.
constexpr long kMaxStoryFileBytes = 1L << 20;

// The same six characters that isspace accepts in the C locale, so a token ends where %s would
// stop.
bool IsBlank(int c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// The first blank-delimited word of a story file, as "%s" reads it, but never more than
// size - 1 bytes: the rest of a longer word is dropped. A missing file leaves out empty.
void ReadTokenFile(const char* path, char* out, size_t size) {
  // Written before anything is checked, so size must be at least 1; a file that cannot be opened,
  // or holds only blanks, leaves an empty string.
  out[0] = '\0';
  FILE* f = OpenGameFileToRead(path, kMaxStoryFileBytes);
  if (!f) return;
  int c = std::fgetc(f);
  while (c != EOF && IsBlank(c)) c = std::fgetc(f);
  size_t n = 0;
  // n + 1 < size keeps a byte for the terminator: with size 1000 at most 999 characters are
  // copied, and reading stops there.
  while (c != EOF && !IsBlank(c) && n + 1 < size) {
    out[n++] = static_cast<char>(c);
    c = std::fgetc(f);
  }
  out[n] = '\0';
  std::fclose(f);
}

bool Pressed(int button) { return inputState.IsPressed(button); }
bool Held(int button) { return inputState.IsHeld(button); }

}  // namespace

// Only reading happens here; the glyph conversion waits for Enter.
TitleScreen::TitleScreen() { ReadStoryFiles(); }

TitleScreen::~TitleScreen() = default;

void TitleScreen::ReadStoryFiles() {
  // Index k is the ending number that EnterEnding and DrawEnding use.
  static const char* const kEndingFiles[kEndings] = {"system\\heaven.ps", "system\\storm.ps",
                                                     "system\\porky.ps", "system\\rosa.ps"};
  ReadTokenFile("system\\jealousy.ps", prologueText, kPrologueBytes);
  for (int k = 0; k < kEndings; ++k)
    ReadTokenFile(kEndingFiles[k], endingTexts + kEndingBytes * k, kEndingBytes);
  // Cleared so that the next Enter loads the four images again.
  imagesLoaded = 0;
  // Ending 3's buffer is left alone: only ending 0's first byte decides on the conversion.
  for (int k = 0; k < 3; ++k) endingGlyphs[kEndingBytes * k] = 0;
}

void TitleScreen::Enter(int restart) {
  // Any non-zero restart becomes 1, so DrawTitle labels the first row RESTART, and StartNewGame
  // passes it on to NewGameReset.
  restartLabel = restart ? 1 : 0;
  if (!imagesLoaded) {
    backImage = LoadImageFile("img\\title\\tt_b.png");
    glowImage = LoadImageFile("img\\title\\title2.png");
    logoImage = LoadImageFile("img\\title\\tt_t1.png");
    closingImage = LoadImageFile("img\\title\\fin.png");
    imagesLoaded = 1;
  }
  SceneId = kSceneTitle;
  stateFrames = 0;
  titleState = kTitleLogo;
  // The menu opens on its middle row, CONTINUE.
  menuCursor = 1;
  triangleCount = 0;
  jukeboxNumber = 0;
  musicManager.PlaySong(kTitleSong);
  // -1 marks a free spark slot for SpawnSparks and UpdateSparks.
  for (float& x : sparkX) x = -1.0f;
  spawnerX = 0;
  spawnerY = 93;
  spawnerStep = 3;
  spawnerLimit = 480;
  // Repeated on every entry while ending 0's text is empty.
  if (endingGlyphs[0] == 0) {
    TextRenderer::ConvertToGlyphCodes(prologueText, prologueGlyphs, kPrologueBytes);
    for (int k = 0; k < kEndings; ++k)
      TextRenderer::ConvertToGlyphCodes(endingTexts + kEndingBytes * k,
                                        endingGlyphs + kEndingBytes * k, kEndingBytes);
  }
}

// n is stored unchecked: DrawEnding draws text only for 0 to 3, and UpdateEnding treats 3
// differently from every other value.
void TitleScreen::EnterEnding(int n) {
  SceneId = kSceneTitle;
  stateFrames = 0;
  titleState = kTitleEnding;
  endingNumber = n;
  musicManager.PlaySong(kEndingSong);
  // Red, green and blue share one random base a: red gets the widest random offset, green a
  // smaller one, and blue a fixed 8.
  for (Star& s : endingStars) {
    s.x = RandomUpTo(320);
    s.y = RandomUpTo(200);
    const int a = RandomUpTo(120);
    const int g = a + RandomUpTo(16);
    const int r = a + RandomUpTo(32);
    s.colour = MakeScreenColor(r, g, a + 8);
  }
}

void TitleScreen::Frame() {
  // Draw runs first and advances stateFrames, so Update sees the count of the frame just drawn.
  Draw();
  Update();
  DrawCursor();
}

void TitleScreen::Update() {
  switch (titleState) {
    case kTitleLogo: UpdateLogo(); break;
    case kTitleMenu: UpdateMenu(); break;
    case kTitlePrologue: UpdatePrologue(); break;
    case kTitleJukebox: UpdateJukebox(); break;
    case kTitleEnding: UpdateEnding(); break;
    default: break;
  }
}

void TitleScreen::CountTriangle() {
  ++triangleCount;
  // An equality on purpose: a count that went past six opens nothing until × resets it.
  if (triangleCount == kTrianglesToJukebox) {
    soundEffectBank.Play(kChoiceSound);
    titleState = kTitleJukebox;
    musicManager.PlaySong(kSilence);
  }
}

// △ and the confirm keys are read independently, so both can act in the same frame.
void TitleScreen::UpdateLogo() {
  if (Pressed(kTriangle)) CountTriangle();
  if (Pressed(kCircle) || Pressed(kCross) || inputState.IsKeyPressed(kKeyReturn)) {
    soundEffectBank.Play(kChoiceSound);
    titleState = kTitleMenu;
  }
}

void TitleScreen::UpdateMenu() {
  // The cursor stops at rows 0 and 2 instead of wrapping.
  if (inputState.IsRepeated(kDown) && menuCursor < 2) ++menuCursor;
  if (inputState.IsRepeated(kUp) && menuCursor > 0) --menuCursor;
  // △ takes precedence: in a frame where △ and ○ are both pressed, only the triangle counts.
  if (Pressed(kTriangle)) {
    CountTriangle();
  } else if (Pressed(kCircle) || inputState.IsKeyPressed(kKeyReturn)) {
    soundEffectBank.Play(kChoiceSound);
    switch (menuCursor) {
      case 0:
        titleState = kTitlePrologue;
        // The prologue starts at y 240, just below the 240-pixel-high screen.
        prologueY = 240;
        prologueTick = 0;
        break;
      case 1:
        SceneId = kSceneMenu;
        menuSystem.openedFromGame = 0;
        menuSystem.Open(20, 6);
        restartLabel = 0;
        break;
      // Row 2 only sets a flag; the key cast screen opens below, and only once ○ is no longer
      // held.
      default: keyCastPending = 1; break;
    }
  } else if (Pressed(kCross)) {
    // × goes back to the logo and forgets the triangle count.
    titleState = kTitleLogo;
    triangleCount = 0;
  }
  if (keyCastPending == 1 && !Held(kCircle)) {
    inputState.RunKeyCastScreen();
    keyCastPending = 0;
  }
}

void TitleScreen::StartNewGame() {
  screenTransition.RunWipe();
  SceneId = kSceneField;
  gameData.NewGameReset(restartLabel);
  fieldMap.Warp(33, 115, 132, 0, 0);
  playTimeClock.Start(0);
  SceneId = kSceneMenu;
  menuSystem.Open(80, 13);
}

void TitleScreen::UpdatePrologue() {
  // The text rises one pixel every third frame: getting from 240 past -512 takes 753 steps, that
  // is 2259 frames.
  if (++prologueTick == 3) {
    prologueTick = 0;
    --prologueY;
  }
  if ((Held(kCircle) && Held(kR)) || prologueY < kPrologueEndY) StartNewGame();
  // The rest of the frame runs on after the game has started, as it always did.
  if (Held(kCircle)) prologueY -= 4;
  // × returns to the menu without resetting prologueY; choosing row 0 again puts it back to 240.
  if (Pressed(kCross)) {
    titleState = kTitleMenu;
    soundEffectBank.Play(kBackSound);
  }
}

void TitleScreen::UpdateJukebox() {
  if (Pressed(kCross)) {
    titleState = kTitleLogo;
    musicManager.PlaySong(kTitleSong);
    triangleCount = 0;
  }
  // The list has songCount - 1 rows, songs 0 to songCount - 2; with none the number stays 0.
  const int lastSong = musicManager.songCount - 2;
  if (inputState.IsRepeated(kLeft) && jukeboxNumber > 0) --jukeboxNumber;
  if (inputState.IsRepeated(kRight) && jukeboxNumber < lastSong) ++jukeboxNumber;
  // The lastSong check stops ○ from playing song 0 when songCount is below 2.
  if (Pressed(kCircle) && jukeboxNumber <= lastSong) musicManager.PlaySong(jukeboxNumber);
}

void TitleScreen::UpdateEnding() {
  // Leaving ending 3 re-enters with restart 0, so the first row reads NEW_GAME; any other ending
  // gives RESTART.
  const int label = endingNumber == 3 ? 0 : 1;
  // The closing fade in DrawEnding is full from frame 1964, so the buttons unlock only after it
  // has finished.
  const bool leave = inputState.IsKeyPressed(kKeyHome) ||
                     ((Pressed(kCircle) || Pressed(kCross)) && stateFrames > kEndingLockFrames);
  if (leave) {
    Enter(label);
    // Set after Enter, which puts the cursor on row 1, so the menu opens on its first row instead.
    menuCursor = 0;
  }
}

void TitleScreen::DrawCursor() {
  // The hand uses the menu words' top of 168 and 16-pixel row spacing, 4 pixels to their left.
  if (titleState == kTitleMenu) handCursor.Draw(124, 168 + 16 * menuCursor, false, false);
}
