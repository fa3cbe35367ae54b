// The program's global objects and the variables of the frame loop. Every component is one
// object, built before the entry in a fixed order (GlobalObjects.cpp) and destroyed in
// reverse order at exit.
#pragma once

#include <cstdint>

#include "battle/BattleScene.h"
#include "battle/EnemySprites.h"
#include "field/EventScript.h"
#include "field/FieldMap.h"
#include "frame/BustupPortraits.h"
#include "frame/DebugLog.h"
#include "frame/HandCursor.h"
#include "frame/InputState.h"
#include "frame/NoticeBox.h"
#include "frame/PlayTimeClock.h"
#include "frame/ScreenTransition.h"
#include "frame/ScreenshotNamer.h"
#include "frame/Symbolizer.h"
#include "frame/TextRenderer.h"
#include "frame/WindowFrame.h"
#include "gamedata/EventFlags.h"
#include "gamedata/GameData.h"
#include "gamedata/PackageFile.h"
#include "menu/MenuSystem.h"
#include "sound/MusicManager.h"
#include "sound/OrgSong.h"
#include "sound/ScrollLockFlasher.h"
#include "sound/SoundEffectBank.h"
#include "title/DrivingTest.h"
#include "title/TitleScreen.h"

// Scenes of the main loop.
enum : int32_t {
  kSceneField = 0,
  kSceneMenu = 1,
  kSceneBattle = 2,
  kSceneTitle = 3,
  kSceneNone = 4,
  kSceneDrivingTest = 5,
};

extern int32_t SceneId;
extern uint8_t QuitRequested;
extern int WorkScreen;
extern int32_t FramePeriodMs;
// When the next frame is due, in the kit's microseconds: the pacing schedule.
extern uint64_t NextFrameDueMicros;
extern uint8_t DoubleSize;
extern uint8_t BusyWaitPacing;
extern uint8_t ScreenshotsEnabled;
extern int ScreenshotCapture;
extern int ScreenshotBadge;
extern int DoubleSizeStaging;
extern char ScreenshotName[256];
extern uint8_t PowerSettingsChanged;
extern int32_t SavedPowerSettings[3];
extern int32_t UsesLeftTint[3];
extern int32_t GameSettings[256];

extern OrgSong orgSong;
extern PackageFile packageFile;
extern DebugLog debugLog;
extern InputState inputState;
extern SoundEffectBank soundEffectBank;
extern TextRenderer textRenderer;
extern MusicManager musicManager;
extern WindowFrame windowFrame;
extern PlayTimeClock playTimeClock;
extern NoticeBox noticeBox;
extern HandCursor handCursor;
extern ScreenTransition screenTransition;
extern BustupPortraits bustupPortraits;
extern EventFlags eventFlags;
extern FieldMap fieldMap;
extern EventScript eventScript;
extern MenuSystem menuSystem;
extern GameData gameData;
extern TitleScreen titleScreen;
extern EnemySprites enemySprites;
extern BattleScene battleScene;
extern ScrollLockFlasher scrollLockFlasher;
extern Symbolizer symbolizer;
extern ScreenshotNamer screenshotNamer;
extern DrivingTest drivingTest;
