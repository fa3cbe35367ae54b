// Runs game code against the headless kit in a fresh data folder, and puts every global the
// test may touch back as it was.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <initializer_list>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "../TempDataFolder.h"
#include "encoders/WavWriter.h"
#include "frame/FrameGlobals.h"
#include "frame/GameMain.h"
#include "platform/Kit.h"
#include "platform/KitState.h"
#include "platform/backends/headless/HeadlessBackend.h"

// Saves the frame's variables and the global objects the frame drives, and restores them.
class GlobalsGuard {
 public:
  GlobalsGuard()
      : sceneId_(SceneId), quit_(QuitRequested), workScreen_(WorkScreen), period_(FramePeriodMs),
        due_(NextFrameDueMicros), doubleSize_(DoubleSize), busyWait_(BusyWaitPacing),
        shots_(ScreenshotsEnabled), capture_(ScreenshotCapture), badge_(ScreenshotBadge),
        staging_(DoubleSizeStaging), powerChanged_(PowerSettingsChanged),
        input_(inputState), clock_(playTimeClock), field_(std::make_unique<FieldMap>(fieldMap)),
        scriptText_(ScriptText, ScriptText + kScriptTextBytes),
        transition_(screenTransition), text_(textRenderer),
        scrollLock_(scrollLockFlasher), debug_(debugLog), driving_(drivingTest),
        gameData_(std::make_unique<GameData>(gameData)),
        eventFlags_(std::make_unique<EventFlags>(eventFlags)), eventScript_(eventScript),
        menu_(std::make_unique<MenuSystem>(menuSystem)),
        battle_(std::make_unique<BattleScene>(battleScene)),
        effects_(std::make_unique<SoundEffectBank>(soundEffectBank)),
        music_(std::make_unique<MusicManager>(musicManager)),
        notice_(std::make_unique<NoticeBox>(noticeBox)),
        title_(std::make_unique<TitleScreen>(titleScreen)) {
    std::copy(std::begin(GameSettings), std::end(GameSettings), settings_);
    std::copy(std::begin(UsesLeftTint), std::end(UsesLeftTint), tint_);
  }
  ~GlobalsGuard() {
    SceneId = sceneId_;
    QuitRequested = quit_;
    WorkScreen = workScreen_;
    FramePeriodMs = period_;
    NextFrameDueMicros = due_;
    DoubleSize = doubleSize_;
    BusyWaitPacing = busyWait_;
    ScreenshotsEnabled = shots_;
    ScreenshotCapture = capture_;
    ScreenshotBadge = badge_;
    DoubleSizeStaging = staging_;
    PowerSettingsChanged = powerChanged_;
    std::copy(std::begin(settings_), std::end(settings_), GameSettings);
    std::copy(std::begin(tint_), std::end(tint_), UsesLeftTint);
    inputState = input_;
    playTimeClock = clock_;
    fieldMap = *field_;
    std::copy(scriptText_.begin(), scriptText_.end(), ScriptText);
    screenTransition = transition_;
    textRenderer = text_;
    scrollLockFlasher = scrollLock_;
    debugLog = debug_;
    drivingTest = driving_;
    gameData = *gameData_;
    eventFlags = *eventFlags_;
    eventScript = eventScript_;
    menuSystem = *menu_;
    battleScene = *battle_;
    soundEffectBank = *effects_;
    musicManager = *music_;
    noticeBox = *notice_;
    titleScreen = *title_;
  }
  GlobalsGuard(const GlobalsGuard&) = delete;
  GlobalsGuard& operator=(const GlobalsGuard&) = delete;

 private:
  int32_t sceneId_;
  uint8_t quit_;
  int workScreen_;
  int32_t period_;
  uint64_t due_;
  uint8_t doubleSize_, busyWait_, shots_;
  int capture_, badge_, staging_;
  uint8_t powerChanged_;
  int32_t settings_[256];
  int32_t tint_[3];
  InputState input_;
  PlayTimeClock clock_;
  // Large, so kept on the heap.
  std::unique_ptr<FieldMap> field_;
  std::vector<char> scriptText_;
  ScreenTransition transition_;
  TextRenderer text_;
  ScrollLockFlasher scrollLock_;
  DebugLog debug_;
  DrivingTest driving_;
  std::unique_ptr<GameData> gameData_;
  std::unique_ptr<EventFlags> eventFlags_;
  EventScript eventScript_;
  // The scenes grow large with their screens and battle records.
  std::unique_ptr<MenuSystem> menu_;
  std::unique_ptr<BattleScene> battle_;
  std::unique_ptr<SoundEffectBank> effects_;
  std::unique_ptr<MusicManager> music_;
  std::unique_ptr<NoticeBox> notice_;
  std::unique_ptr<TitleScreen> title_;
};

class GameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    kit::ResetKitForTests();
    SetDataRoot(root_.c_str());
    kit::SetBackend(&backend_);
    inputState.LoadKeyConfig();
  }
  void TearDown() override {
    kit::ResetKitForTests();
    kit::SetBackend(nullptr);
    SetDataRoot(".");
  }

  std::string HostPath(const std::string& relative) const { return folder_.Host(relative); }
  void WriteFile(const std::string& relative, const std::string& bytes) const {
    folder_.Write(relative, bytes);
  }
  // Settings with the kit log off, so the data folder holds only what the game writes.
  void WriteSettings(const std::string& numbers) const {
    WriteFile("system/peconfig.inf", "PECONFIG " + numbers + "\n");
  }
  // A fresh start for one case of a table: kit, backend, input and settings as new.
  void Restart(const std::string& script, const std::string& settings = "1 1 0 0 0 0 0 1") {
    kit::ResetKitForTests();
    SetDataRoot(root_.c_str());
    backend_ = kit::HeadlessBackend();
    kit::SetBackend(&backend_);
    Script(script);
    WriteSettings(settings);
    inputState = InputState();
    QuitRequested = 0;
  }
  void Script(const std::string& text) {
    std::vector<kit::InputStep> steps;
    std::string error;
    ASSERT_TRUE(kit::ParseInputScript(text, steps, error)) << error;
    backend_.SetScript(steps);
  }
  // The four substituted database tables, present and empty, so that start-up finds them and
  // prints no table errors over the frames.
  void WriteEmptyTables() const {
    for (const char* name : {"joker", "filter", "spread", "scare"})
      WriteFile(std::string("system/") + name + ".orz", "");
  }
  // The effects play a long sound of their own, so that a started one still plays when the
  // test looks. Needs the kit started. An effect lies in the slot of its own number when the
  // bank searches that far, else in a free slot counted down from the last one searched.
  void PinLongSounds(std::initializer_list<int> effects) {
    const std::vector<uint8_t> wav = encoders::EncodeWav16(std::vector<int16_t>(88200, 1000), 1, 44100);
    WriteFile("wav/pinned.wav", std::string(wav.begin(), wav.end()));
    int spare = soundEffectBank.slotCount - 1;
    for (int effect : effects) {
      int slot = effect;
      if (effect >= soundEffectBank.slotCount) {
        while (std::find(effects.begin(), effects.end(), spare) != effects.end()) --spare;
        ASSERT_GE(spare, 0);
        slot = spare--;
      }
      const int handle = LoadSoundFile("wav\\pinned.wav");
      ASSERT_GE(handle, 0);
      soundEffectBank.slotHandle[slot] = handle;
      soundEffectBank.slotEffect[slot] = effect;
    }
  }
  // The bank's slot that holds the effect; -1 when none does.
  static int SlotOf(int effect) {
    for (int i = 0; i < soundEffectBank.slotCount; ++i)
      if (soundEffectBank.slotEffect[i] == effect) return i;
    return -1;
  }
  static bool Playing(int effect) {
    const int slot = SlotOf(effect);
    return slot >= 0 && IsSoundHandlePlaying(soundEffectBank.slotHandle[slot]) == 1;
  }
  static void StopEffect(int effect) {
    if (const int slot = SlotOf(effect); slot >= 0) StopSoundHandle(soundEffectBank.slotHandle[slot]);
  }
  // Starts the kit, writes data into the folder with each writer (the demo's, say), then loads
  // the database and the field's pictures from it, as start-up does, into a fresh field.
  using DataWriter = bool (*)(const std::filesystem::path& dir, std::string& error);
  void LoadWrittenData(std::initializer_list<DataWriter> writers) {
    ASSERT_EQ(KitInit(), 0);
    std::string error;
    for (const DataWriter write : writers) ASSERT_TRUE(write(root_, error)) << error;
    fieldMap = *std::make_unique<FieldMap>();
    gameData.LoadDatabase();
    fieldMap.LoadAssets();
  }
  // The field, the flags, the game data and the script text as a fresh program has them.
  static void FreshGameState() {
    fieldMap = *std::make_unique<FieldMap>();
    eventFlags = *std::make_unique<EventFlags>();
    gameData = *std::make_unique<GameData>();
    ScriptText[0] = '\0';
  }
  // Every file below the data folder, as relative paths.
  std::vector<std::string> FilesWritten() const {
    std::vector<std::string> files;
    for (const auto& e : std::filesystem::recursive_directory_iterator(root_))
      if (e.is_regular_file()) files.push_back(std::filesystem::relative(e.path(), root_).string());
    std::sort(files.begin(), files.end());
    return files;
  }

  GlobalsGuard guard_;
  TempDataFolder folder_{"pelto-game"};
  const std::string& root_ = folder_.Root();
  kit::HeadlessBackend backend_;
};
