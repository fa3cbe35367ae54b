/*
 * Drives the program from start to end. StartUp reads the settings file, sets the screen and kit
 * options from its slots, starts the kit and loads every asset behind a growing boot text.
 * RunMainLoop then repeats four steps: clear, step the current scene, call EndFrame, present.
 * EndFrame does the work shared by every loop, including the modal loops of other files: music
 * fades, the play clock, screenshots, the double-size stretch, frame pacing and the input poll.
 * Quit only sets QuitRequested; each loop checks it and returns, and GameMain then calls ShutDown.
 */
#include "frame/GameMain.h"

#include <cstdio>
#include <string>

#include "frame/FrameGlobals.h"
#include "frame/GameSettings.h"
#include "platform/Kit.h"

namespace {

constexpr int kKeyCodeEscape = 1, kKeyCodeI = 23, kKeyCodeO = 24, kKeyCodeEnd = 207;

// A period of 0 or less gives 0, so PlanPacing never waits and each frame follows the last at
// once.
uint64_t FramePeriodMicros() { return FramePeriodMs > 0 ? uint64_t(FramePeriodMs) * 1000 : 0; }

void ShowBootText(const std::string& text) {
  textRenderer.DrawText(0, 0, text.c_str());
  PresentFrame();
  ClearDrawTarget();
}

// The boot screen, each line shown before the loading it announces.
void BootAndLoad(const std::string& freeMemory) {
  // The text grows and each ShowBootText redraws all of it, so earlier lines stay on screen while
  // the next load runs.
  std::string boot = ">PELTO.EXE\n\n";
  ShowBootText(boot);
  soundEffectBank.Load();
  windowFrame.Load();
  handCursor.Load();

  boot += "PELTO_[DRIVING_TEST]\n";
  ShowBootText(boot);
  screenTransition.Load();

  boot += "@KVT_TANDEM_[2004/09/16]\n";
  ShowBootText(boot);
  bustupPortraits.Load();

  boot += freeMemory + "_BYTES_FREE\n";
  ShowBootText(boot);
  fieldMap.LoadAssets();
  menuSystem.Init();
  enemySprites.LoadDefinitions();
  gameData.LoadDatabase();
  battleScene.LoadImages();
  drivingTest.Init();
  WorkScreen = CreateBlankImage(320, 240);
  // The capture and staging images exist only when their setting is on; TakeScreenshot and the
  // double-size stretch in EndFrame run only under the same settings.
  if (ScreenshotsEnabled) ScreenshotCapture = CreateBlankImage(320, 240);
  ScreenshotBadge = LoadImageFile("img\\copyright.png");
  if (DoubleSize) DoubleSizeStaging = CreateBlankImage(320, 240);

  boot += "OK\n";
  ShowBootText(boot);
  musicManager.Init(GetDirectSound());
}

void TakeScreenshot() {
  CopyScreenToImage(0, 0, 320, 240, ScreenshotCapture, 1);
  DrawGraph(256, 208, ScreenshotBadge, 1);
  screenshotNamer.MakeFileName("shot\\", ScreenshotName, sizeof(ScreenshotName));
  SaveScreenRectAsBmp(0, 0, 320, 240, ScreenshotName);
  DrawGraph(0, 0, ScreenshotCapture, 0);
  soundEffectBank.Play(84);
}

int32_t Quit() {
  QuitRequested = 1;
  return 1;
}

void RunSceneStep() {
  switch (SceneId) {
    case kSceneField:
      fieldMap.Frame();
      // The field steps twice per displayed frame, unless entryEventMark is set after the first
      // step.
      if (!fieldMap.entryEventMark) fieldMap.Frame();
      break;
    case kSceneMenu: menuSystem.Frame(); break;
    case kSceneBattle: battleScene.Frame(); break;
    case kSceneTitle: titleScreen.Frame(); break;
    case kSceneDrivingTest: drivingTest.Frame(); break;
    default: break;
  }
}

}  // namespace

PacingStep PlanPacing(uint64_t due, uint64_t now, uint64_t period) {
  // With a period of 35000: due 100000 and now 110000 gives no wait and a next due time of 145000.
  // Now 90000 gives a wait of 10000 and a next due time of 135000. Now 20000 (the clock stepped
  // back) moves due to 55000, which gives a wait of 35000 and a next due time of 90000.
  if (now >= due) return {0, now + period};
  if (due - now > period) due = now + period;
  return {due - now, due + period};
}

void ReloadConstructorFiles() {
  inputState.LoadKeyConfig();
  titleScreen.ReadStoryFiles();
  battleScene.effectCatalog.ReadDefinitions();
}

int32_t StartUp() {
  SetDrawTarget(kDrawTargetBack);
  SetWindowTitle("ＰＥＬＴＯ");
  SetScreenMode(320, 240, 32, -1);
  const std::string freeMemory = std::to_string(GetFreeMemoryBytes());

  FILE* settings = OpenGameFileToRead("system\\peconfig.inf", kMaxSettingsFileBytes);
  // With no file, every slot is 0, so each setting below takes its zero case.
  ReadGameSettings(settings, GameSettings);
  if (settings) std::fclose(settings);

  FramePeriodMs = 35;
  DoubleSize = 0;
  PowerSettingsChanged = 0;
  int width = 320, height = 240;
  // The drawing stays at 320x240; EndFrame stretches it onto the 640x480 screen.
  if (GameSettings[4]) {
    width = 640;
    height = 480;
    DoubleSize = 1;
  }
  if (GameSettings[5] == 0) {
    // The host has one switch for the screen saver and monitor power-down.
    const int32_t before = SetScreenSaverAllowed(0);
    // All three slots get the same earlier value; ShutDown restores slot 0 only.
    for (int32_t& saved : SavedPowerSettings) saved = before;
    PowerSettingsChanged = 1;
  }
  ChangeWindowMode(GameSettings[0] != 0);
  if (GameSettings[1]) {
    SetScreenMode(width, height, 32, -1);
  } else {
    SetScreenMode(width, height, 16, -1);
    SetTextureBitDepth(16);
  }
  SetUseHardware3D(GameSettings[2] != 0);
  if (GameSettings[3] == 0) {
    SetUseHardware3D(0);
    SetUseVideoMemory(0);
  }
  if (GameSettings[6]) scrollLockFlasher.disabled = 1;
  if (GameSettings[7]) SetLogEnabled(0);
  // Slot 9 works the other way round: 0 turns screenshots on.
  ScreenshotsEnabled = GameSettings[9] == 0;
  BusyWaitPacing = GameSettings[10] != 0;
  fieldMap.alwaysRun = GameSettings[11] != 0;

  // On failure nothing is loaded, and GameMain returns 1 without calling ShutDown.
  if (KitInit() == -1) return -1;
  SetDrawTarget(kDrawTargetBack);
  if (GameSettings[12]) {
    UsesLeftTint[0] = 0;
    UsesLeftTint[1] = 255;
    UsesLeftTint[2] = 255;
  } else {
    UsesLeftTint[0] = 36;
    UsesLeftTint[1] = 36;
    UsesLeftTint[2] = 147;
  }
  textRenderer.LoadFont(GameSettings[8]);
  scrollLockFlasher.Begin();
  ClearDrawTarget();

  BootAndLoad(freeMemory);

  NextFrameDueMicros = GetMicros() + FramePeriodMicros();
  QuitRequested = 0;
  return 0;
}

int32_t EndFrame() {
  musicManager.FadeStep();
  playTimeClock.Tick();
  screenTransition.DrawOpening();
  // Only runs when screenshots are on, so the capture image made at boot exists.
  if (ScreenshotsEnabled && inputState.IsKeyPressed(kKeyCodeEnd)) TakeScreenshot();
  if (DoubleSize) {
    // The stretch shows the whole picture even while a wipe holds the screen mask.
    const int masked = IsScreenMaskEnabled();
    EnableScreenMask(0);
    CopyScreenToImage(0, 0, 320, 240, DoubleSizeStaging, 1);
    DrawExtendGraph(0, 0, 640, 480, DoubleSizeStaging, 0);
    EnableScreenMask(masked);
  }
  const uint64_t now = GetMicros();
  const PacingStep pacing = PlanPacing(NextFrameDueMicros, now, FramePeriodMicros());
  NextFrameDueMicros = pacing.nextDue;
  // Without busy waiting, the wait is a sleep. With it, the loop pumps messages until the planned
  // wait has passed since `now`. Escape is checked against the previous poll, before the wait.
  if (!BusyWaitPacing) {
    WaitMicros(static_cast<int64_t>(pacing.waitMicros));
    if (PumpMessages() == -1) return Quit();
  } else {
    if (inputState.IsKeyHeld(kKeyCodeEscape)) return Quit();
    if (PumpMessages() == -1) return Quit();
    while (GetMicros() - now < pacing.waitMicros)
      if (PumpMessages() == -1) return Quit();
  }
  // The poll comes last, so the next scene step sees input read just before it, and a pressed
  // state lasts one frame.
  inputState.Poll();
  if (inputState.IsKeyHeld(kKeyCodeEscape)) return Quit();
  return 0;
}

void RunMainLoop() {
  if (inputState.IsKeyPressed(kKeyCodeEscape)) return;
  for (;;) {
    ClearDrawTarget();
    RunSceneStep();
    if (inputState.IsKeyPressed(kKeyCodeO)) {
      drivingTest.Start(33, 115, 132, 0);
      musicManager.PlaySong(12);
    }
    if (inputState.IsKeyPressed(kKeyCodeI)) {
      drivingTest.Start(59, 15, 132, 1);
      musicManager.PlaySong(12);
    }
    // EndFrame returns 1 only through Quit. The QuitRequested check also catches quits set by a
    // scene or a modal loop.
    if (EndFrame() == 1) return;
    if (QuitRequested) return;
    PresentFrame();
    if (QuitRequested || inputState.IsKeyPressed(kKeyCodeEscape)) return;
  }
}

int32_t ShutDown() {
  fieldMap.Shutdown();
  fieldMap.DeleteSpriteSheetFile();
  soundEffectBank.Reset();
  musicManager.Stop();
  musicManager.Release();
  // The scroll-lock state is restored before KitEnd; the power setting and the menu's file cursor
  // are handled after it.
  scrollLockFlasher.Restore();
  KitEnd();
  if (PowerSettingsChanged) SetScreenSaverAllowed(SavedPowerSettings[0]);
  menuSystem.SaveFileCursor();
  return 0;
}

int GameMain(void (*enterFirstScene)()) {
  // These kit options apply until StartUp, which sets most of them again from the settings file.
  ChangeWindowMode(1);
  SetDrawTarget(kDrawTargetBack);
  SetUseHardware3D(0);
  SetApproxBlend(1);
  debugLog.Init(0);
  if (StartUp() != 0) return 1;
  playTimeClock.Start(0);
  // Called after the play clock starts, so a scene entered here is timed from the start.
  if (enterFirstScene)
    enterFirstScene();
  else
    titleScreen.Enter(0);
  RunMainLoop();
  ShutDown();
  return 0;
}
