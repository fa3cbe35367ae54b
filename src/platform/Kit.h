// The game kit: window, drawing, images, input, timing, random numbers, files and the
// on-screen text log. Game code calls these functions directly.
//
// Conventions kept by every operation:
//  - results are 0 for done and -1 for failure; a handle of -1 (or any unknown handle) is
//    accepted everywhere and does nothing;
//  - image handles are 0x10000 + slot, screen-mask handles 0..511;
//  - colours are 0x00RRGGBB (see MakeScreenColor); image pixels are 0xAARRGGBB;
//  - blend mode, colour modulation and clip rectangle are sticky until changed;
//  - text passed in or out is CP932; conversion for the host happens inside the kit;
//  - file names are game paths with backslashes, resolved under the data root.
#pragma once

#include <cstdint>
#include <cstdio>
#include <vector>

// ---- system and window ----------------------------------------------------------------------

// Starts the backend (window, input, clock), seeds RandomUpTo from the clock. 0 or -1.
int KitInit();
// Why the last KitInit failed, in one line (UTF-8); empty after a success.
const char* KitErrorText();
// Ends the backend. Images and masks are released. 0.
int KitEnd();
// 1 window, 0 full screen. Recorded before KitInit.
int ChangeWindowMode(int windowed);
int SetWindowTitle(const char* title);
// Size of the screen in pixels; bpp and refresh rate are recorded only.
int SetScreenMode(int width, int height, int bitsPerPixel, int refreshRate);
int SetUseHardware3D(int on);
int SetUseVideoMemory(int on);
int SetTextureBitDepth(int bits);
// 1: blend parameters below 15 draw nothing (alpha, additive and subtractive modes).
int SetApproxBlend(int on);
// Whether the kit writes its own log file, AppLog.txt.
int SetLogEnabled(int on);
// Whether the desktop's screen saver and monitor power-down may run while the game runs.
// Recorded before KitInit. Returns the previous setting.
int SetScreenSaverAllowed(int allowed);
// Handles window events and reads the devices. 0, or -1 once the window has closed.
// While the window is inactive (minimised, or another window has the input focus) it waits,
// handling events, and so do PresentFrame and drawing; the clock and the sound run on.
// A key or button that went down since the input was last read shows as held at the next
// read even when it is up again by then, and as it is at the read after.
int PumpMessages();
// Sleeps until the window has an event to handle or ms milliseconds have passed, without
// spinning; what the events bring to the devices is read by the next PumpMessages. 0, or -1
// once the window has closed.
int WaitForMessages(int ms);
// Milliseconds of the kit's clock; it wraps, so only differences mean anything.
uint32_t GetMillis(int unused = 0);
// Calendar time: seconds since 1970 and the milliseconds within the second. 0.
int GetCalendarTime(int64_t* seconds, int* millis);
// Free physical memory in bytes, for show.
int64_t GetFreeMemoryBytes();
// Sleeps for ms milliseconds (nothing for ms <= 0). 0.
int WaitMillis(int ms);
// A clock of microseconds, for pacing; it does not wrap. Only differences mean anything.
uint64_t GetMicros();
// Sleeps for us microseconds (nothing for us <= 0), as closely as the host allows. 0.
int WaitMicros(int64_t us);
// Shows a message box and waits until it is closed. Texts are CP932.
int ShowMessageBox(const char* text, const char* caption);

// ---- sound ----------------------------------------------------------------------------------

namespace kit {
class SoundDevice;
}
// The audio device the music sequencer plays on; nullptr when the kit has none.
kit::SoundDevice* GetDirectSound();
// A WAV file (PCM, 8 or 16 bits, mono or stereo, any rate) as a sound handle, or -1.
int LoadSoundFile(const char* path);
inline constexpr int kPlayOnce = 1, kPlayLoop = 3;
// Plays the sound from where it stands: kPlayOnce in the background, or kPlayLoop. 0 or -1.
int PlaySoundHandle(int handle, int playType);
// Stops the sound and puts it back to its start. 0 or -1.
int StopSoundHandle(int handle);
// 1 while the sound plays, 0 when not, -1 for an invalid handle.
int IsSoundHandlePlaying(int handle);
int DeleteSoundHandle(int handle, int unused = 0);
int DeleteAllSounds(int unused = 0);

// ---- random numbers -------------------------------------------------------------------------

// Uniform integer in 0..n inclusive from MT19937; 0 for n < 0. Every call takes one number
// from the generator, n < 0 included.
int RandomUpTo(int n);
// Reseeds the generator behind RandomUpTo.
void SeedRandomUpTo(uint32_t seed);
// The C library's 15-bit linear congruential generator (RAND_MAX 32767), seed 1 at start.
int KitRand();
void KitSrand(unsigned seed);
namespace kit {
// Called by the game's Gaussian helper at each draw: notes it in the test draw list and gives
// true with a value queued by a test, which the helper returns instead of drawing.
bool TakeGaussianDraw(double& value);
}  // namespace kit

// ---- draw target and frame ------------------------------------------------------------------

inline constexpr int kDrawTargetBack = -2;
// Only the back buffer (-2) can be chosen; does nothing before KitInit.
int SetDrawTarget(int target);
// Fills the whole screen black, ignoring clip and mask.
int ClearDrawTarget();
// Shows the screen, with the on-screen text log drawn over it. 0, or -1 before KitInit.
int PresentFrame();
// Screen size set by SetScreenMode.
int GetScreenWidth();
int GetScreenHeight();

// ---- drawing --------------------------------------------------------------------------------

uint32_t MakeScreenColor(int r, int g, int b);
// mode 0 none, 1 alpha, 2 additive, 3 subtractive; param clamped to 0..255.
inline constexpr int kBlendNone = 0, kBlendAlpha = 1, kBlendAdd = 2, kBlendSub = 3;
int SetBlendMode(int mode, int param);
// Each component clamped to 0..255; 255 leaves colours as they are.
int SetColorModulation(int r, int g, int b);
// Drawing is limited to x1 <= x < x2, y1 <= y < y2 (intersected with the screen).
int SetClipRect(int x1, int y1, int x2, int y2);
int ResetClipRect();

// trans != 0: black pixels of the image are skipped (tested before modulation).
int DrawGraph(int x, int y, int handle, int trans);
// The image stretched onto x1 <= x < x2, y1 <= y < y2, nearest-neighbour.
int DrawExtendGraph(int x1, int y1, int x2, int y2, int handle, int trans);
// The image scaled and turned by angle (radians, clockwise on screen) about its centre,
// which lands on (cx, cy); flip != 0 mirrors it left to right first.
int DrawRotaGraph(int cx, int cy, double scale, double angle, int handle, int trans, int flip);
// The part (srcX, srcY, w, h) of the image at (x, y).
int DrawImagePart(int x, int y, int srcX, int srcY, int w, int h, int handle, int trans);
// Right and bottom edges excluded. fill == 0 draws the outline only.
int DrawRect(int x1, int y1, int x2, int y2, uint32_t color, int fill);
// The pixels whose centre offset (dx, dy) from (cx, cy) has dx*dx + dy*dy < r*r.
int DrawCircle(int cx, int cy, int r, uint32_t color, int fill);
int DrawPixel(int x, int y, uint32_t color);

// ---- images ---------------------------------------------------------------------------------

// PNG or BMP, recognised by content. A handle or -1.
int LoadImageFile(const char* path);
// Cuts the image row by row into count cells of w x h, cols per row, rows rows. All count
// handles are written: the cells' handles, or -1 each on failure. 0 or -1.
int LoadImageTiles(const char* path, int count, int cols, int rows, int w, int h, int* handles);
// The same from the bytes of a PNG or BMP file in memory (at most kMaxImageFileBytes), for
// pictures the game stores coded and decodes without writing them out. Whoever decoded the
// bytes names the file when they are no picture; this says nothing.
int LoadImageTilesFromMemory(const void* data, size_t size, int count, int cols, int rows, int w,
                             int h, int* handles);
// The same; kept apart because the game loads its font and frame corners this way.
int LoadImageTilesSoftware(const char* path, int count, int cols, int rows, int w, int h,
                           int* handles, int flag);
// Loads a new file into existing cell handles, cut the same way; the handles keep their
// numbers. 0 or -1 (then the handles keep their old pictures).
int ReloadDivGraph(const char* path, int count, int cols, int rows, int w, int h,
                   const int* handles, int flag);
// A black image of w x h. A handle or -1.
int CreateBlankImage(int w, int h);
int DeleteImage(int handle);
// Copies the screen rectangle (x1, y1)-(x2, y2) into the image's top-left corner.
int CopyScreenToImage(int x1, int y1, int x2, int y2, int handle, int flag);
int GetImageSize(int handle, int* w, int* h);

// ---- screen mask ----------------------------------------------------------------------------
// A byte per screen pixel; while the mask is enabled, drawing reaches only pixels whose
// mask byte is 0.

int CreateScreenMask();
int EnableScreenMask(int on);
int IsScreenMaskEnabled();
int FillScreenMask(int value);
// A mask image: a pixel brighter than mid-grey in any channel becomes 1, the rest 0.
// A mask handle or -1.
int LoadMaskImage(const char* path);
inline constexpr int kMaskOr = 0, kMaskAnd = 1, kMaskCopy = 2;
// Combines the mask image, placed at (x, y), into the screen mask.
int DrawMaskImage(int x, int y, int mask, int mode);
int DeleteMaskImage(int mask);

// ---- on-screen text log and screenshots ------------------------------------------------------

// Appends formatted text to the on-screen log drawn over each presented frame. The format
// is always a literal of the caller's: never pass data as the format.
int ScreenPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
int ClearScreenPrint();
// Writes the screen rectangle as a 24-bit BMP file. 0 or -1.
int SaveScreenRectAsBmp(int x1, int y1, int x2, int y2, const char* path);

// ---- input ----------------------------------------------------------------------------------

// DirectInput key codes the game names.
enum KitKey : int {
  kKeyEscape = 0x01, kKeyQ = 0x10, kKeyW = 0x11, kKeyI = 0x17, kKeyO = 0x18, kKeyTab = 0x0F,
  kKeyReturn = 0x1C, kKeyA = 0x1E, kKeyS = 0x1F, kKeyD = 0x20, kKeyZ = 0x2C, kKeyX = 0x2D,
  kKeyC = 0x2E, kKeySpace = 0x39, kKeyHome = 0xC7, kKeyUp = 0xC8, kKeyLeft = 0xCB,
  kKeyRight = 0xCD, kKeyEnd = 0xCF, kKeyDown = 0xD0,
};
// Bits of ReadInputBits.
enum KitInputBit : uint32_t {
  kInDown = 0x1, kInLeft = 0x2, kInRight = 0x4, kInUp = 0x8,
  kInButton1 = 0x10, kInButton2 = 0x20, kInButton3 = 0x40, kInButton4 = 0x80,
  kInButton5 = 0x100, kInButton6 = 0x200, kInButton7 = 0x400, kInButton8 = 0x800,
  kInEscape = 0x1000, kInSpace = 0x2000,
};
// Which devices ReadInputBits combines.
inline constexpr int kInputPad1 = 0x1, kInputKeyboard = 0x1000;

// keys[code] = 1 while the key is down, else 0. 0.
int ReadAllKeys(char keys[256]);
// The combined bits of the devices chosen (kInputPad1 | kInputKeyboard).
int ReadInputBits(int devices);
// 1 while the key is down; 0 for codes outside 0..255.
int IsKeyDown(int code);

// ---- files ----------------------------------------------------------------------------------
// Game files are regular files under the data root. Every read states the largest size its
// kind of file may have: a file that is no regular file (a folder, FIFO or device, also behind
// a link) or is larger is refused before anything is read and named with the reason on
// standard error and in AppLog.txt; a missing file is refused silently. A file the game writes
// is never reached through a symbolic link, in its own name or in its folders' names.

// The largest file of each kind.
inline constexpr long kMaxSettingsFileBytes = 64L << 10;  // settings, key configuration, cursors
inline constexpr long kMaxTableFileBytes = 8L << 20;      // database tables and lists
inline constexpr long kMaxImageFileBytes = 32L << 20;
inline constexpr long kMaxSoundFileBytes = 32L << 20;     // effects and drums: 3 min of CD stereo
inline constexpr long kMaxSongFileBytes = 1L << 20;       // songs and the wave table
inline constexpr long kMaxCodedFileBytes = 16L << 20;     // coded maps, scripts and save images

// The folder game paths are resolved under (default: the working directory).
void SetDataRoot(const char* hostPath);
// Opens a game file of at most maxBytes for reading in binary; nullptr when it is missing or
// refused.
FILE* OpenGameFileToRead(const char* path, long maxBytes);
// Reads a whole game file of at most maxBytes; false when it is missing, refused or cannot be
// read (bytes is then empty).
bool ReadWholeGameFile(const char* path, std::vector<uint8_t>& bytes, long maxBytes);
// Opens a game file for writing: mode "w" or "wb" creates it or empties it, "a" or "ab"
// creates it or appends to it. nullptr when it cannot be opened or is refused.
FILE* OpenGameFileToWrite(const char* path, const char* mode);
// Creates a game file new for writing. A regular file of that name left over is removed
// first; anything else in its place (a link, a folder) refuses the creation.
FILE* CreateNewGameFile(const char* path);
// Deletes a regular game file (never a link or what it points at). 0 or -1.
int DeleteGameFile(const char* path);
// Whether a game file exists as a regular file (a link to one counts).
bool GameFileExists(const char* path);
// Names a game file with what went wrong on standard error and in AppLog.txt.
void LogFileProblem(const char* path, const char* problem);
