// The player on the field, driven by scripted keys through the input state as the main loop
// polls them: walking and running, the action and menu buttons, the leader switch, the field
// abilities and the jump, the encounter step's random battle, the entry event and the party
// falling on a damage floor.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../frame/GameFixture.h"
#include "encoders/MapWriter.h"
#include "encoders/TileDefWriter.h"
#include "field/FieldMap.h"
#include "frame/XorCopyFile.h"
#include "frame/FrameGlobals.h"
#include "platform/Kit.h"
#include "platform/KitState.h"

namespace {

enum Direction : int { kDown = 0, kUp = 1, kRight = 2, kLeft = 3 };

enum Tile : int16_t {
  kFloor = 1,
  kWallTile = 2,
  kSlideTile = 3,
  kDamageTile = 6,
  kHighWallTile = 7,   // a wall that is high: no jump crosses it
  kLowObject = 8,      // a kind-1 object's tile without the high attribute
  kHighObject = 9,     // a kind-1 object's tile with it
};

enum Ability : int32_t { kBreak = 0, kJump = 1, kShield = 2, kTelepathy = 3 };

constexpr int kLeaderSound = 5, kDamageSound = 10, kJumpSound = 20, kTelepathySound = 21;
constexpr int kSounds[] = {kLeaderSound, kDamageSound, kJumpSound, kTelepathySound};
constexpr int kNothing = -99;  // what the recorded event start holds when none was made
constexpr int kMap = 40;

int Cell(int x, int y) { return y * kMapSide + x; }

// Blank frames after every script, so that a test never runs into the closed window.
std::string Padded(const std::string& script) { return script + "\n300\n"; }

class PlayerControlTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    SetLogEnabled(0);
    ASSERT_EQ(KitInit(), 0);
    PinLongSounds({kLeaderSound, kDamageSound, kJumpSound, kTelepathySound});
    Fresh();
  }
  // An open floor with the test's tiles, no events, one party member, no encounters, no event
  // started, the field scene, and the player's keys as new.
  void Fresh() {
    FieldMap& f = fieldMap;
    f = *std::make_unique<FieldMap>();
    std::fill(std::begin(f.layers[0]), std::end(f.layers[0]), int16_t{kFloor});
    TileDef* t = f.tileDefs;
    t[0].attributes[TileDef::kWall] = 1;
    t[0].attributes[TileDef::kHigh] = 1;
    t[kWallTile].attributes[TileDef::kWall] = 1;
    t[kSlideTile].attributes[TileDef::kFloorType] = TileDef::kSlide;
    t[kDamageTile].attributes[TileDef::kDamage] = 1;
    t[kHighWallTile].attributes[TileDef::kWall] = 1;
    t[kHighWallTile].attributes[TileDef::kHigh] = 1;
    t[kHighObject].attributes[TileDef::kHigh] = 1;
    for (EventRecord& r : f.eventRecords) r.pages[0].f[EventPage::kX] = -1;
    f.eventCount = 1;
    f.ResetActors();
    f.entryEventMark = 1;
    eventFlags.Clear(0);

    // The starting party of a new game, cut down to its first member.
    gameData = *std::make_unique<GameData>();
    for (int k = 1; k < GameData::kMembers; ++k) gameData.members[k] = PartyMember{};
    PartyMember& m = gameData.members[0];
    m.ints[PartyMember::kPresent] = 1;
    m.ints[PartyMember::kCharacter] = 0;
    m.ints[PartyMember::kSprite] = 34;
    m.ints[PartyMember::kHp] = m.ints[PartyMember::kMaxHp] = 50;
    gameData.leaderSprite() = 34;
    gameData.currentMap() = kMap;
    gameData.encounterMean() = -1;
    gameData.encounterCountdown() = 100;
    gameData.stepCost() = 2;

    eventScript = EventScript();
    eventScript.eventNumber = eventScript.entryKind = eventScript.actor = kNothing;
    menuSystem = MenuSystem();
    battleScene = BattleScene();
    SceneId = kSceneField;
    inputState = InputState();
    inputState.LoadKeyConfig();
    for (int effect : kSounds) StopSoundHandle(soundEffectBank.slotHandle[effect]);
  }

  static void SetTile(int x, int y, int16_t tile) { fieldMap.layers[0][Cell(x, y)] = tile; }

  // Page 0 of event i at (x, y): a character standing still, spoken to with ○.
  static EventPage& Event(int i, int x, int y) {
    FieldMap& f = fieldMap;
    EventPage& p = f.eventRecords[i].pages[0];
    p.f[EventPage::kX] = static_cast<int16_t>(x);
    p.f[EventPage::kY] = static_cast<int16_t>(y);
    p.f[EventPage::kSprite] = 1;
    p.f[EventPage::kSpeed] = 5;
    p.f[EventPage::kWalkDelay] = 5;
    p.f[EventPage::kBoxMaxX] = 255;
    p.f[EventPage::kBoxMaxY] = 255;
    p.f[EventPage::kScript] = static_cast<int16_t>(100 + i);
    f.eventCount = std::max(f.eventCount, i + 1);
    return p;
  }

  // What a warp does to the actors, the camera and the walls; the lists of the next frame.
  static void Start(int x, int y, int direction) {
    FieldMap& f = fieldMap;
    f.ActivateEventPages(1);
    f.PlacePlayer(x, y, direction);
    FieldActor& p = f.actors[0];
    p.boxMinX = p.boxMinY = 0;
    p.boxMaxX = p.boxMaxY = 255;
    f.SnapCamera();
    f.BuildWallMap();
    f.visibleCountdown = 0;
  }

  void Keys(const std::string& script) { Script(Padded(script)); }

  // One frame as the main loop makes it: the poll of the frame's input, then the scene step.
  // Each scene runs its own frame: a battle stays until it ends, the menu until its ×.
  static void RunFrame() {
    PumpMessages();
    inputState.Poll();
    switch (SceneId) {
      case kSceneField: fieldMap.Frame(); break;
      case kSceneMenu: menuSystem.Frame(); break;
      case kSceneBattle: battleScene.Frame(); break;
      default: break;
    }
    PresentFrame();
  }
  static void RunFrames(int n) {
    for (int i = 0; i < n; ++i) RunFrame();
  }

  static bool AnyPlaying() {
    return std::any_of(std::begin(kSounds), std::end(kSounds), Playing);
  }
  static bool NoEventStarted() { return eventScript.eventNumber == kNothing; }

};

// ---- walking and running ----------------------------------------------------------------------

TEST_F(PlayerControlTest, WalkAndRunSpeedsByMapCrossRunningBitAndAlwaysRun) {
  struct Case {
    const char* name;
    bool open, runningAllowed, alwaysRun;
    const char* keys;
    int speed, walkDelay;
  };
  const Case cases[] = {
      {"walk", false, true, false, "right", 2, 6},
      {"run with x", false, true, false, "right c", 4, 3},
      {"x without running allowed walks", false, false, false, "right c", 2, 6},
      {"always run runs without x", false, true, true, "right", 4, 3},
      {"always run with x walks", false, true, true, "right c", 2, 6},
      {"always run, running not allowed", false, false, true, "right", 2, 6},
      {"walk on an open map", true, true, false, "right", 1, 6},
      {"run on an open map", true, true, false, "right c", 2, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    fieldMap.mapHeader.words[0] = c.open ? 1 : 0;
    fieldMap.alwaysRun = c.alwaysRun;
    gameData.flagWord() = c.runningAllowed ? GameData::kRunningAllowed : 0;
    Start(10, 10, kDown);
    Keys(std::string("100 ") + c.keys);
    RunFrame();
    const FieldActor& p = fieldMap.actors[0];
    EXPECT_EQ(p.velocityX, c.speed);
    EXPECT_EQ(p.offsetX, c.speed);
    EXPECT_EQ(p.direction, kRight);
    EXPECT_EQ(p.walkDelay, c.walkDelay);
    // A cell takes 16 / speed frames, and the next starts at once while the key is held.
    RunFrames(16 / c.speed - 1);
    EXPECT_EQ(p.cellX, 11);
    EXPECT_EQ(p.offsetX, 0);
    EXPECT_EQ(p.moving, 0);
    RunFrame();
    EXPECT_EQ(p.moving, 1);
    EXPECT_EQ(p.offsetX, c.speed);
  }
}

TEST_F(PlayerControlTest, StandingStillStopsTheWalkAnimationAndTheLastHeldDirectionGivesTheStep) {
  struct Case {
    const char* name;
    const char* keys;
    int16_t wallX, wallY;  // a wall tile; -1: none
    int moving, direction, walkDelay, endX, endY;
  };
  const Case cases[] = {
      {"nothing held", "", -1, -1, 0, kDown, -1, 10, 10},
      {"up and right: right", "up right", -1, -1, 1, kRight, 6, 11, 10},
      {"down and left: left", "down left", -1, -1, 1, kLeft, 6, 9, 10},
      // Up is set up and passes, then left is set up, tested and refused.
      {"up free, left walled: no step", "up left", 9, 10, 0, kLeft, 6, 10, 10},
      {"up walled, left free: left", "up left", 10, 9, 1, kLeft, 6, 9, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    if (c.wallX >= 0) SetTile(c.wallX, c.wallY, kWallTile);
    Start(10, 10, kDown);
    fieldMap.actors[0].walkDelay = 6;
    Keys(c.keys);
    RunFrame();
    const FieldActor& p = fieldMap.actors[0];
    EXPECT_EQ(p.moving, c.moving);
    EXPECT_EQ(p.direction, c.direction);
    EXPECT_EQ(p.walkDelay, c.walkDelay);
    RunFrames(7);
    EXPECT_EQ(p.cellX, c.endX);
    EXPECT_EQ(p.cellY, c.endY);
    EXPECT_EQ(p.moving, 0);
  }
}

TEST_F(PlayerControlTest, EachStepTurnsTheApproachDirectionAndASecondStepSetsTheLookAhead) {
  struct Case {
    const char* keys;
    int before, lastWalk;
    int after;
    double lookAheadSpeed;
  };
  const Case cases[] = {
      // Up: toward 6 from 0-12, else lost.
      {"up", 3, -1, 4, 0}, {"up", 8, -1, 7, 0}, {"up", 6, -1, 6, 0}, {"up", 13, -1, -1, 0},
      {"up", -1, -1, -1, 0},
      // Down: toward 18 from 12-23, 0 becomes 23.
      {"down", 0, -1, 23, 0}, {"down", 12, -1, 13, 0}, {"down", 23, -1, 22, 0},
      {"down", 5, -1, -1, 0},
      // Right: 18-23 turn up to 0, 1-6 down to 0.
      {"right", 23, -1, 0, 0}, {"right", 18, -1, 19, 0}, {"right", 3, -1, 2, 0},
      {"right", 0, -1, 0, 0}, {"right", 10, -1, -1, 0},
      // Left: toward 12 from 6-18.
      {"left", 6, -1, 7, 0}, {"left", 18, -1, 17, 0}, {"left", 19, -1, -1, 0},
      // A second step the same way: the look-ahead speed, and the base angle when lost.
      {"up", 13, 0, 6, 0.15}, {"down", 5, 1, 18, 0.15}, {"right", 10, 2, 0, 0.15},
      {"left", 2, 3, 12, 0.15}, {"left", 9, 3, 10, 0.15},
  };
  const int walkNumber[4] = {1, 0, 2, 3};  // by direction: down 1, up 0, right 2, left 3
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.keys << " from " << c.before << ", last " << c.lastWalk);
    Fresh();
    Start(10, 10, kDown);
    fieldMap.approachDirection = c.before;
    fieldMap.lastWalkDirection = c.lastWalk;
    Keys(c.keys);
    RunFrame();
    EXPECT_EQ(fieldMap.approachDirection, c.after);
    EXPECT_EQ(fieldMap.lookAheadSpeed, c.lookAheadSpeed);
    EXPECT_EQ(fieldMap.lastWalkDirection, walkNumber[fieldMap.actors[0].direction]);
  }
}

TEST_F(PlayerControlTest, RTogglesTheCameraModeOrCyclesTheRadarOnOpenMaps) {
  for (bool open : {false, true}) {
    SCOPED_TRACE(open ? "open map" : "closed map");
    Fresh();
    fieldMap.mapHeader.words[0] = open ? 1 : 0;
    Start(10, 10, kDown);
    // R also acts during a step.
    Keys("right\nw\n\nw\n\nw\n");
    std::vector<int> modes;
    for (int i = 0; i < 6; ++i) {
      RunFrame();
      modes.push_back(open ? fieldMap.radarMode : fieldMap.cameraMode);
    }
    EXPECT_EQ(modes, open ? std::vector<int>({0, 1, 1, 2, 2, 0})
                          : std::vector<int>({1, 0, 0, 1, 1, 0}));
    EXPECT_EQ(open ? fieldMap.cameraMode : fieldMap.radarMode, open ? 1 : 0);
  }
}

// ---- action, menu and leader ------------------------------------------------------------------

TEST_F(PlayerControlTest, CircleTalksOrReadsAndDoesNothingElseThatFrame) {
  struct Case {
    const char* name;
    bool npc, telepathy;
    int kind;  // kNothing: no event
  };
  const Case cases[] = {
      {"nothing in front", false, false, kNothing},
      {"someone in front", true, false, 1},
      {"someone in front, telepathy on", true, true, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    if (c.npc) Event(5, 11, 10);
    Start(10, 10, kRight);
    fieldMap.effectTimers[2] = c.telepathy ? 3 : 0;
    // The arrows are held with ○ and still no step is taken; down would be free.
    Keys("x down\n");
    RunFrame();
    const FieldActor& p = fieldMap.actors[0];
    EXPECT_EQ(p.moving, 0);
    EXPECT_EQ(p.cellX, 10);
    EXPECT_EQ(p.cellY, 10);
    EXPECT_EQ(p.direction, kRight);
    EXPECT_EQ(eventScript.entryKind, c.kind);
    if (c.npc) {
      EXPECT_EQ(eventScript.eventNumber, 105);
      EXPECT_EQ(eventScript.actor, 5);
    } else {
      EXPECT_TRUE(NoEventStarted());
    }
  }
}

TEST_F(PlayerControlTest, TriangleDuringAStepOpensTheMenuWhenTheStepEnds) {
  struct Case {
    const char* name;
    int16_t tileAhead, tileAfter;
    bool battle;
    int menuFrame;  // frame at which the menu opens; 0: never
  };
  const Case cases[] = {
      {"plain step", kFloor, kFloor, false, 9},
      {"the step ends on a slide floor", kSlideTile, kFloor, false, 0},
      {"the step starts a random battle", kFloor, kFloor, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    SetTile(11, 10, c.tileAhead);
    SetTile(12, 10, c.tileAfter);
    if (c.battle) {
      gameData.encounterMean() = 0;
      gameData.encounterCountdown() = 2;
      gameData.enemyParties[kMap].ids[0] = 7;
    }
    Start(10, 10, kRight);
    // Right for one frame, △ during the step, then nothing.
    Keys("right\n\nz\n");
    std::vector<int> scenes;
    int opened = 0;
    for (int frame = 1; frame <= 24; ++frame) {
      RunFrame();
      scenes.push_back(SceneId);
      if (SceneId == kSceneMenu && opened == 0) opened = frame;
    }
    EXPECT_EQ(opened, c.menuFrame);
    EXPECT_EQ(fieldMap.menuRequest, 0);
    EXPECT_EQ(battleScene.battlesStarted, c.battle ? 1 : 0);
    if (c.menuFrame) {
      EXPECT_EQ(menuSystem.openedFromGame, 1);
      EXPECT_EQ(menuSystem.state, 0);
      EXPECT_EQ(menuSystem.layout, 0);
      // The menu stays until its ×; the request is not made again.
      EXPECT_EQ(std::count(scenes.begin(), scenes.end(), kSceneMenu), 25 - c.menuFrame);
    } else {
      EXPECT_EQ(menuSystem.openedFromGame, 0);
      EXPECT_EQ(std::count(scenes.begin(), scenes.end(), kSceneMenu), 0);
    }
  }
}

TEST_F(PlayerControlTest, TriangleStandingStillOpensTheMenuAndStopsTheRepeat) {
  Start(10, 10, kDown);
  Keys("z down");
  RunFrame();
  EXPECT_EQ(SceneId, kSceneMenu);
  EXPECT_EQ(fieldMap.actors[0].moving, 0) << "the menu comes before walking";
  EXPECT_FALSE(inputState.IsRepeated(1)) << "the held arrow stops repeating";
  EXPECT_TRUE(inputState.IsHeld(1));
}

TEST_F(PlayerControlTest, LSwitchesTheLeaderTurnsTelepathyOffAndPlaysItsSound) {
  PartyMember& second = gameData.members[2];
  second.ints[PartyMember::kPresent] = 1;
  second.ints[PartyMember::kCharacter] = 3;
  second.ints[PartyMember::kSprite] = 37;
  Start(10, 10, kDown);
  fieldMap.effectTimers[2] = 5;
  Keys("q down");
  RunFrame();
  EXPECT_EQ(gameData.FieldAbility(), 3);
  EXPECT_EQ(gameData.leaderSprite(), 37);
  EXPECT_EQ(fieldMap.actors[0].sprite, 37);
  EXPECT_EQ(fieldMap.effectTimers[2], 0);
  EXPECT_TRUE(Playing(kLeaderSound));
  EXPECT_EQ(fieldMap.actors[0].moving, 0);
  // Back to character 0 on the next press.
  Keys("\nq");
  RunFrames(2);
  EXPECT_EQ(gameData.FieldAbility(), 0);
  EXPECT_EQ(fieldMap.actors[0].sprite, 34);
}

// ---- the field abilities ----------------------------------------------------------------------

TEST_F(PlayerControlTest, SquareUsesTheLeadersAbility) {
  struct Case {
    const char* name;
    int32_t ability;
    bool npc;
    int telepathyBefore;
    int kind;  // of the event started; kNothing: none
    bool telepathyAfter;
    int sound;  // -1: none
    int jump;
  };
  const Case cases[] = {
      {"break at someone", kBreak, true, 0, 3, false, -1, 0},
      {"break at nothing", kBreak, false, 0, kNothing, false, -1, 0},
      {"jump", kJump, false, 0, kNothing, false, kJumpSound, 2},
      {"shield", kShield, true, 0, kNothing, false, -1, 0},
      {"telepathy on", kTelepathy, true, 0, kNothing, true, kTelepathySound, 0},
      {"telepathy off", kTelepathy, true, 4, kNothing, false, -1, 0},
      {"an ability number from a save", 9, true, 0, kNothing, false, -1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    gameData.FieldAbility() = c.ability;
    PartyMember& m = gameData.members[0];
    m.ints[PartyMember::kCharacter] = kJump;
    m.ints[PartyMember::kEspLevel] = 4;
    if (c.npc) {
      Event(5, 11, 10);
    } else {
      SetTile(11, 10, kWallTile);  // a low wall to jump
    }
    Start(10, 10, kRight);
    fieldMap.effectTimers[2] = static_cast<int16_t>(c.telepathyBefore);
    Keys("a down");
    RunFrame();
    EXPECT_EQ(eventScript.entryKind, c.kind);
    if (c.kind != kNothing) {
      EXPECT_EQ(eventScript.eventNumber, 105);
    }
    EXPECT_EQ(fieldMap.effectTimers[2] > 0, c.telepathyAfter);
    for (int s : kSounds) EXPECT_EQ(Playing(s), s == c.sound) << "sound " << s;
    EXPECT_EQ(fieldMap.jumpDistance, c.jump);
    EXPECT_EQ(fieldMap.actors[0].moving, 0) << "no step in the frame of □";
    EXPECT_EQ(fieldMap.actors[0].direction, kRight);
  }
}

// ---- the jump ---------------------------------------------------------------------------------

TEST_F(PlayerControlTest, JumpRangeFollowsTheEspLevelOfTheFirstCharacterOneMember) {
  struct Case {
    int32_t level;
    int range;
  };
  const Case cases[] = {{0, 0}, {1, 2}, {2, 3}, {3, 4}, {4, 5}, {13, 5}, {20, 5},
                        {-3, 0}, {INT_MIN, 0}, {INT_MAX, 5}};
  for (const Case& c : cases) {
    // Low walls on cells 1 .. n - 1, free from cell n: a jump of n needs a range of n.
    for (int n = 2; n <= 6; ++n) {
      SCOPED_TRACE(testing::Message() << "level " << c.level << ", landing " << n);
      Fresh();
      gameData.members[0].ints[PartyMember::kCharacter] = 0;
      // The first member playing character 1 counts, wherever it stands in the party.
      for (int slot : {2, 3}) {
        PartyMember& m = gameData.members[slot];
        m.ints[PartyMember::kCharacter] = kJump;
        m.ints[PartyMember::kEspLevel] = slot == 2 ? c.level : 13;
      }
      for (int k = 1; k < n; ++k) SetTile(10, 10 + k, kWallTile);
      Start(10, 10, kDown);
      fieldMap.StartJump();
      EXPECT_EQ(fieldMap.jumpDistance, n <= c.range ? n : 0);
    }
  }
}

TEST_F(PlayerControlTest, JumpNeedsAFreeLandingCellWithNothingHighOrStandingBeforeIt) {
  struct Case {
    const char* name;
    std::vector<int16_t> cells;  // tiles of cells 1.. ahead (facing left from x 20)
    int npcAt;                   // an actor's cell ahead; 0: none
    int actor;                   // its index
    int objectAt;                // a kind-1 object's cell ahead; 0: none
    int16_t objectTile;
    bool open;
    int jump;
  };
  const Case cases[] = {
      {"the next cell is free", {}, 0, 0, 0, 0, false, 0},
      {"a low wall, then free", {kWallTile}, 0, 0, 0, 0, false, 2},
      {"four low walls, then free", {kWallTile, kWallTile, kWallTile, kWallTile}, 0, 0, 0, 0,
       false, 5},
      {"five low walls", {kWallTile, kWallTile, kWallTile, kWallTile, kWallTile}, 0, 0, 0, 0,
       false, 0},
      {"a low wall, then a character", {kWallTile}, 2, 4, 0, 0, false, 0},
      {"a low wall, then actor 300", {kWallTile}, 2, 300, 0, 0, false, 0},
      {"a low wall, then a high tile", {kWallTile, kHighWallTile}, 0, 0, 0, 0, false, 0},
      {"a high tile first", {kHighWallTile}, 0, 0, 0, 0, false, 0},
      {"a low object, then free", {}, 0, 0, 1, kLowObject, false, 2},
      {"a high object, then free", {}, 0, 0, 1, kHighObject, false, 0},
      {"a character right ahead", {}, 1, 4, 0, 0, false, 0},
      {"a low wall on an open map", {kWallTile}, 0, 0, 0, 0, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    fieldMap.mapHeader.words[0] = c.open ? 1 : 0;
    gameData.members[0].ints[PartyMember::kCharacter] = kJump;
    gameData.members[0].ints[PartyMember::kEspLevel] = 13;
    gameData.FieldAbility() = kJump;
    for (size_t k = 0; k < c.cells.size(); ++k)
      SetTile(20 - 1 - static_cast<int>(k), 10, c.cells[k]);
    if (c.npcAt) Event(c.actor, 20 - c.npcAt, 10);
    if (c.objectAt) {
      EventPage& o = Event(6, 20 - c.objectAt, 10);
      o.f[EventPage::kKind] = 1;
      o.f[EventPage::kSprite] = c.objectTile;
    }
    Start(20, 10, kLeft);
    Keys("a");
    RunFrame();
    EXPECT_EQ(fieldMap.jumpDistance, c.jump);
    // An open map refuses before anything is looked at.
    EXPECT_EQ(fieldMap.jumpDirection, c.open ? 0 : kLeft);
    EXPECT_EQ(Playing(kJumpSound), c.jump > 0);
  }
}

TEST_F(PlayerControlTest, AJumpRisesAndFallsCellByCellOverWallsAndIgnoresTheKeys) {
  struct Case {
    int distance;
    std::vector<double> heights;  // drawn height on each cell
  };
  const Case cases[] = {
      {2, {-2.5, 0}},
      {3, {-4.5, -5, 0}},
      {4, {-6.5, -9, -7.5, 0}},
      {5, {-8.5, -13, -13.5, -10, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.distance);
    Fresh();
    gameData.members[0].ints[PartyMember::kCharacter] = kJump;
    gameData.members[0].ints[PartyMember::kEspLevel] = 13;
    gameData.FieldAbility() = kJump;
    for (int k = 1; k < c.distance; ++k) SetTile(10, 10 + k, kWallTile);
    Event(3, 12, 10 + c.distance - 1);  // a character beside the path changes nothing
    Start(10, 10, kDown);
    // □, then the arrows pulling every other way for the whole jump.
    Keys("a\n40 left up");
    RunFrame();
    ASSERT_EQ(fieldMap.jumpDistance, c.distance);
    std::vector<double> drawn;
    const FieldActor& p = fieldMap.actors[0];
    for (int cell = 0; cell < c.distance; ++cell) {
      // A cell takes 4 frames; the height changes only at its start.
      for (int frame = 0; frame < 4; ++frame) {
        RunFrame();
        const double h = fieldMap.jumpDistance > 0 ? fieldMap.jumpHeight : 0;
        if (frame == 0) drawn.push_back(h);
        EXPECT_EQ(h, drawn.back());
        EXPECT_EQ(p.direction, kDown);
        EXPECT_EQ(p.cellX, 10);
      }
      EXPECT_EQ(p.cellY, 10 + cell + 1);
      EXPECT_EQ(p.moving, 0);
    }
    EXPECT_EQ(drawn, c.heights);
    EXPECT_EQ(fieldMap.jumpDistance, 0);
    // Once landed the keys act again.
    RunFrame();
    EXPECT_EQ(p.direction, kLeft);
  }
}

// ---- the encounter step -----------------------------------------------------------------------

TEST_F(PlayerControlTest, RandomBattlesStartWhenTheCountdownIsSpentOnAMapWithEnemies) {
  struct Case {
    const char* name;
    int32_t mean;
    bool enemies;
    const char* keys;
    std::vector<int16_t> tiles;  // cells ahead; floor beyond
    int frames;
    int battleFrame;  // 0: none
    int32_t steps, countdown, encounterSteps;
  };
  // Countdown 4 and step cost 2 in every case.
  const Case cases[] = {
      {"a battle on the second step", 0, true, "16 down", {}, 16, 16, 2, 0, 2},
      {"an empty party row never", 0, false, "24 down", {}, 24, 0, 3, -2, 3},
      {"encounters off", -1, true, "24 down", {}, 24, 0, 3, -2, 0},
      // Cells 1-3 are slides: one step runs the encounter step, on cell 4.
      {"a slide chain is one step", 0, true, "down", {kSlideTile, kSlideTile, kSlideTile}, 32, 0,
       1, 2, 1},
      {"two slides, a battle on the second", 0, true, "down\n15\ndown",
       {kSlideTile, kFloor, kSlideTile}, 32, 32, 2, 0, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    gameData.encounterMean() = c.mean;
    gameData.encounterCountdown() = 4;
    gameData.stepCost() = 2;
    if (c.enemies) gameData.enemyParties[kMap].ids[0] = 7;
    for (size_t k = 0; k < c.tiles.size(); ++k)
      SetTile(10, 11 + static_cast<int>(k), c.tiles[k]);
    std::fill(std::begin(fieldMap.randomBattleParams), std::end(fieldMap.randomBattleParams), 9);
    Start(10, 10, kDown);
    Keys(c.keys);
    int battleFrame = 0;
    for (int frame = 1; frame <= c.frames; ++frame) {
      RunFrame();
      if (SceneId == kSceneBattle && battleFrame == 0) battleFrame = frame;
    }
    EXPECT_EQ(battleFrame, c.battleFrame);
    EXPECT_EQ(battleScene.battlesStarted, c.battleFrame ? 1 : 0);
    EXPECT_EQ(gameData.steps(), c.steps);
    EXPECT_EQ(gameData.encounterCountdown(), c.countdown);
    EXPECT_EQ(gameData.encounterSteps(), c.encounterSteps);
    if (c.battleFrame) {
      EXPECT_EQ(battleScene.scripted, 0);
      for (int32_t v : battleScene.givenList) EXPECT_EQ(v, 0);
      for (int32_t v : battleScene.params) EXPECT_EQ(v, 0);
      for (int32_t v : fieldMap.randomBattleParams) EXPECT_EQ(v, 0);
    }
  }
}

TEST_F(PlayerControlTest, DuringAJumpOnlyTheLandingMayStartABattle) {
  gameData.members[0].ints[PartyMember::kCharacter] = kJump;
  gameData.members[0].ints[PartyMember::kEspLevel] = 13;
  gameData.FieldAbility() = kJump;
  gameData.encounterMean() = 0;
  gameData.encounterCountdown() = 2;
  gameData.enemyParties[kMap].ids[0] = 7;
  for (int k = 1; k < 4; ++k) SetTile(10, 10 + k, kWallTile);
  Start(10, 10, kDown);
  Keys("a");
  RunFrame();
  ASSERT_EQ(fieldMap.jumpDistance, 4);
  std::vector<int> scenes;
  for (int frame = 0; frame < 16; ++frame) {
    RunFrame();
    scenes.push_back(SceneId);
  }
  // The countdown is spent after the first cell, yet the battle waits for the ground.
  EXPECT_EQ(std::count(scenes.begin(), scenes.end(), kSceneBattle), 1);
  EXPECT_EQ(scenes.back(), kSceneBattle);
  EXPECT_EQ(battleScene.battlesStarted, 1);
  EXPECT_EQ(gameData.steps(), 4);
  EXPECT_EQ(gameData.encounterCountdown(), -6);
  EXPECT_EQ(gameData.encounterSteps(), 1);
  EXPECT_EQ(fieldMap.actors[0].cellY, 14);
}

TEST_F(PlayerControlTest, NoBattleWhileAnEventRunsOrForAMapOutsideTheTable) {
  struct Case {
    const char* name;
    int32_t map;
    uint8_t running;
  };
  const Case cases[] = {{"an event runs", kMap, 1}, {"map -1", -1, 0}, {"map 512", 512, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    gameData.encounterMean() = 0;
    gameData.encounterCountdown() = 0;
    gameData.currentMap() = c.map;
    gameData.enemyParties[kMap].ids[0] = 7;
    eventScript.running = c.running;
    fieldMap.EncounterStep();
    EXPECT_EQ(SceneId, kSceneField);
    EXPECT_EQ(battleScene.battlesStarted, 0);
    EXPECT_EQ(gameData.steps(), 1);
  }
}

// ---- the entry event and the wiped-out party --------------------------------------------------

TEST_F(PlayerControlTest, TheEntryEventStartsAfterAWarpBeforeTheKeysAreRead) {
  Start(10, 10, kDown);
  fieldMap.entryEventMark = 0;
  eventScript.running = 1;  // an event that was running at the warp
  Keys("4 right");
  RunFrame();
  EXPECT_TRUE(NoEventStarted()) << "not while another event runs";
  EXPECT_EQ(fieldMap.entryEventMark, 0);
  EXPECT_EQ(fieldMap.actors[0].moving, 0);

  eventScript.running = 0;
  RunFrame();
  EXPECT_EQ(eventScript.eventNumber, 0);
  EXPECT_EQ(eventScript.entryKind, -1);
  EXPECT_EQ(eventScript.actor, 0);
  EXPECT_EQ(fieldMap.entryEventMark, 1);
  EXPECT_EQ(fieldMap.actors[0].moving, 0) << "the frame of the entry event reads no keys";

  eventScript.eventNumber = kNothing;
  RunFrame();
  EXPECT_TRUE(NoEventStarted()) << "once per warp";
  EXPECT_EQ(fieldMap.actors[0].moving, 1);
  EXPECT_EQ(fieldMap.actors[0].direction, kRight);
}

TEST_F(PlayerControlTest, AWipedOutPartyHearsTheMessageInSilenceAndGoesToTheTitle) {
  fieldMap.mapHeader.words[2] = 10;  // damage per step
  gameData.members[0].ints[PartyMember::kHp] = 1;
  SetTile(10, 11, kDamageTile);
  Start(10, 10, kDown);
  fieldMap.indicatorCounter = 40;
  musicManager.currentSong = 3;
  // Down for one step; the message slides in over three frames and waits for ○.
  Keys("down\n7\n6\nx\n");
  RunFrames(7);
  EXPECT_EQ(SceneId, kSceneField);
  EXPECT_EQ(fieldMap.indicatorCounter, 33);
  RunFrame();  // the step ends on the damage floor
  EXPECT_EQ(SceneId, kSceneTitle);
  EXPECT_EQ(fieldMap.wipedOut, 1);
  EXPECT_EQ(backend_.StepsUsed(), 15) << "the message waited for ○";
  GlyphCode expected[NoticeBox::kTextSize] = {};
  const size_t n = TextRenderer::ConvertToGlyphCodes("ちからつきた…", expected, sizeof(expected));
  ASSERT_EQ(n, 7u);
  EXPECT_TRUE(std::equal(expected, expected + n + 1, noticeBox.text));
  EXPECT_EQ(musicManager.currentSong, 14) << "the title plays its own song";
  EXPECT_TRUE(std::all_of(std::begin(textRenderer.compose), std::end(textRenderer.compose),
                          [](GlyphCode g) { return g == 0; }))
      << "the compose buffer is left empty";
  EXPECT_EQ(gameData.members[0].ints[PartyMember::kHp], 1);
  // The rest of the frame ran after the message.
  EXPECT_EQ(fieldMap.indicatorCounter, 32);
}

TEST_F(PlayerControlTest, TheWipedOutFlagOfAnEarlierFrameIsForgotten) {
  Start(10, 10, kDown);
  fieldMap.wipedOut = 1;
  Keys("");
  RunFrame();
  EXPECT_EQ(SceneId, kSceneField);
  EXPECT_EQ(fieldMap.wipedOut, 0);
  EXPECT_EQ(backend_.StepsUsed(), 1);
}

// ---- the field in the main loop ---------------------------------------------------------------

class FieldLoopTest : public GameTest {};

// The field step runs twice a frame while the map's entry event waits to start: a warp made
// while an event keeps running doubles it until that event has ended.
TEST_F(FieldLoopTest, TheFieldStepRunsTwiceAFrameUntilTheEntryEventHasStarted) {
  WriteEmptyTables();
  Restart(Padded("12 right"));
  ASSERT_EQ(StartUp(), 0);
  playTimeClock.Start(0);
  FieldMap& f = fieldMap;
  std::fill(std::begin(f.layers[0]), std::end(f.layers[0]), int16_t{1});
  f.tileDefs[1] = TileDef{};
  f.eventCount = 1;
  f.ResetActors();
  f.PlacePlayer(10, 10, kDown);
  FieldActor& p = f.actors[0];
  p.boxMaxX = p.boxMaxY = 255;
  f.SnapCamera();
  f.BuildWallMap();
  f.visibleCountdown = 0;
  f.entryEventMark = 0;
  gameData.encounterMean() = -1;
  // An event that keeps running without running any line: it waits.
  eventScript.running = 1;
  eventScript.wait = 1000;
  eventScript.eventNumber = kNothing;
  SceneId = kSceneField;

  struct Seen {
    int clears, eventNumber, cellX;
  };
  std::vector<Seen> seen;
  kit::SetDrawLogEnabled(true);
  kit::ClearDrawLog();
  backend_.SetPresentHook([&](const kit::HeadlessFrame&) {
    const auto& log = kit::DrawLog();
    const int clears = static_cast<int>(std::count_if(log.begin(), log.end(), [](const std::string& s) {
      return s.rfind("ClearDrawTarget", 0) == 0;
    }));
    seen.push_back({clears, eventScript.eventNumber, fieldMap.actors[0].cellX});
    kit::ClearDrawLog();
    // The running event ends after the third frame.
    if (seen.size() == 3) eventScript.running = 0;
    if (seen.size() == 8) QuitRequested = 1;
  });
  RunMainLoop();
  kit::SetDrawLogEnabled(false);
  ShutDown();
  ASSERT_GE(seen.size(), 8u);
  for (size_t i = 0; i < 8; ++i) {
    SCOPED_TRACE(i);
    // The loop clears the screen once, each field step once more.
    EXPECT_EQ(seen[i].clears, i < 3 ? 3 : 2);
    EXPECT_EQ(seen[i].eventNumber, i < 3 ? kNothing : 0);
  }
  EXPECT_EQ(seen[3].cellX, 10) << "the frame of the entry event reads no keys";
  EXPECT_EQ(seen[7].cellX, 10 + 1) << "then the player walks, into the next cell at halfway";
}

// A warp made by a script in the frame's first field step shows the new map at once, and the
// second field step of the same frame starts the new map's entry event: the player sees no
// frame of the new map without it.
TEST_F(FieldLoopTest, AScriptedWarpStartsTheNewMapsEntryEventInTheSameFrame) {
  WriteEmptyTables();
  Restart(Padded(""));
  auto writeMap = [this](const char* name, const char* script, const std::string& text) {
    encoders::MapFileContents m;
    std::fill(m.layers[0].begin(), m.layers[0].end(), int16_t{1});
    m.tileDefFile = "t.tdf";
    m.scriptFile = script;
    const std::vector<uint8_t> coded = encoders::EncodeMapFile(m);
    WriteFile(std::string("map/") + name, std::string(coded.begin(), coded.end()));
    std::string stored = text;
    XorBytes(reinterpret_cast<uint8_t*>(stored.data()), stored.size());
    WriteFile(std::string("map/") + script, stored);
  };
  const std::vector<uint8_t> tiles = encoders::TileDefFileBytes("none.png", {TileDef{}, TileDef{}});
  WriteFile("map/t.tdf", std::string(tiles.begin(), tiles.end()));
  // Map 40's event 1 warps to map 41, whose entry event waits.
  writeMap("a.map", "a.scr", "*0\n@11\n*1\n@20,41,20,21,0,1\n");
  writeMap("b.map", "b.scr", "*0\n@48,50\n");
  ASSERT_EQ(StartUp(), 0);
  playTimeClock.Start(0);
  std::snprintf(gameData.mapFileNames[40], GameData::kMapNameBytes, "a.map");
  std::snprintf(gameData.mapFileNames[41], GameData::kMapNameBytes, "b.map");
  gameData.encounterMean() = -1;
  fieldMap.Warp(40, 10, 10, kDown, 0);
  fieldMap.entryEventMark = 1;  // map 40's own entry event is not the subject here
  SceneId = kSceneField;
  eventScript.StartEvent(1, -1, 1);

  struct Seen {
    int32_t map, eventNumber;
    uint8_t running, mark;
  };
  std::vector<Seen> seen;
  backend_.SetPresentHook([&](const kit::HeadlessFrame&) {
    seen.push_back({gameData.currentMap(), eventScript.eventNumber, eventScript.running,
                    fieldMap.entryEventMark});
    if (std::count_if(seen.begin(), seen.end(), [](const Seen& x) { return x.map == 41; }) == 2)
      QuitRequested = 1;
    if (seen.size() > 100) QuitRequested = 1;
  });
  RunMainLoop();
  ShutDown();
  // The wipe presents frames of the old map within the first field step; the first frame that
  // shows the new map already runs its entry event.
  const auto first = std::find_if(seen.begin(), seen.end(), [](const Seen& x) { return x.map == 41; });
  ASSERT_NE(first, seen.end()) << "the warp was made";
  ASSERT_GE(first - seen.begin(), 1) << "the wipe showed the old map first";
  for (auto it = first; it != seen.end(); ++it) {
    SCOPED_TRACE(it - seen.begin());
    EXPECT_EQ(it->map, 41);
    EXPECT_EQ(it->eventNumber, 0) << "the new map's entry event runs";
    EXPECT_EQ(it->running, 1);
    EXPECT_EQ(it->mark, 1);
  }
}

}  // namespace
