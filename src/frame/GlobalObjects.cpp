// Every global of the program, in the order in which it must exist: construction runs top to
// bottom before the entry, destruction bottom to top at exit.
#include "frame/FrameGlobals.h"

int32_t SceneId = 0;
uint8_t QuitRequested = 0;
int WorkScreen = -1;
int32_t FramePeriodMs = 35;
uint64_t NextFrameDueMicros = 0;
uint8_t DoubleSize = 0;
uint8_t BusyWaitPacing = 0;
uint8_t ScreenshotsEnabled = 0;
int ScreenshotCapture = -1;
int ScreenshotBadge = -1;
int DoubleSizeStaging = -1;
char ScreenshotName[256] = {};
uint8_t PowerSettingsChanged = 0;
int32_t SavedPowerSettings[3] = {};
int32_t UsesLeftTint[3] = {36, 36, 147};
int32_t GameSettings[256] = {};
char ScriptText[kScriptTextBytes] = {};

OrgSong orgSong;
PackageFile packageFile;
DebugLog debugLog;
InputState inputState;
SoundEffectBank soundEffectBank;
TextRenderer textRenderer;
MusicManager musicManager;
WindowFrame windowFrame;
PlayTimeClock playTimeClock;
NoticeBox noticeBox;
HandCursor handCursor;
ScreenTransition screenTransition;
BustupPortraits bustupPortraits;
EventFlags eventFlags;
FieldMap fieldMap;
EventScript eventScript;
MenuSystem menuSystem;
GameData gameData;
TitleScreen titleScreen;
EnemySprites enemySprites;
BattleScene battleScene;
ScrollLockFlasher scrollLockFlasher;
Symbolizer symbolizer;
ScreenshotNamer screenshotNamer;
DrivingTest drivingTest;
