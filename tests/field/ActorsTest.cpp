// The field's actors on map state built by hand in the field object: page choice, the
// per-frame lists, animation, walls and occupancy, the step test, movement, triggers, slides,
// ring objects and wandering.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../frame/GameFixture.h"
#include "field/FieldMap.h"
#include "frame/FrameGlobals.h"
#include "platform/Kit.h"
#include "platform/KitState.h"

namespace {

// The order down, up, right, left is the index the step tables in BeginStep use, and the value
// page fields and ScriptStep take as a direction.
enum Direction : int { kDown = 0, kUp = 1, kRight = 2, kLeft = 3 };

// Tile definitions of the test map.
enum Tile : int16_t {
  // Fresh fills the whole of layer 0 with this tile, so every cell is open floor until a test sets
  // another tile with SetTile.
  kFloor = 1,
  kWallTile = 2,
  kSlideTile = 3,
  kLadderTile = 4,
  kCounterTile = 5,
  kDamageTile = 6,
  kHighObject = 7,
  kLowObject = 8,
};

// Each test that checks these sounds uses Playing; SetUp pins both and Fresh stops both, so a
// sound heard comes only from the current case.
constexpr int kRingSound = 6, kDamageSound = 10;
constexpr int kNothing = -99;  // what the recorded event start holds when none was made


// The index is row-major, with kMapSide cells per row. For example, (11, 10) is 10 * kMapSide +
// 11. The same index serves layers[0], wallMap and occupancyMap.
int Cell(int x, int y) { return y * kMapSide + x; }

// Each test starts from the map Fresh leaves in SetUp. Tests that loop over cases call Fresh again
// for each case, so no actor, tile or flag carries over from one case to the next.
class ActorsTest : public GameTest {
 protected:
  // The base fixture sets up first and the kit must start before sounds can be pinned; only then
  // is the map reset.
  void SetUp() override {
    GameTest::SetUp();
    ASSERT_EQ(KitInit(), 0);
    PinLongSounds({kRingSound, kDamageSound});
    Fresh(fieldMap);
  }
  // An open floor with the test's tile definitions, no events, a fresh party state and no
  // event started.
  void Fresh(FieldMap& f) {
    // Assigning from a newly made FieldMap returns every member, including arrays the later steps
    // do not touch, to its default. The heap object is freed at the end of the statement.
    f = *std::make_unique<FieldMap>();
    std::fill(std::begin(f.layers[0]), std::end(f.layers[0]), int16_t{kFloor});
    TileDef* t = f.tileDefs;
    t[0].attributes[TileDef::kWall] = 1;  // as loading forces it
    t[0].attributes[TileDef::kHigh] = 1;
    // Only tile 0 and this tile wall their cell. Tiles past the table or below zero also read as
    // walls, as the wall-map test shows.
    t[kWallTile].attributes[TileDef::kWall] = 1;
    t[kSlideTile].attributes[TileDef::kFloorType] = TileDef::kSlide;
    t[kLadderTile].attributes[TileDef::kFloorType] = TileDef::kLadder;
    t[kCounterTile].attributes[TileDef::kFloorType] = TileDef::kCounter;
    t[kDamageTile].attributes[TileDef::kDamage] = 1;
    // An object whose sprite is this tile marks its cell 3 in the wall map; an object of the low
    // tile marks it 1.
    t[kHighObject].attributes[TileDef::kHigh] = 1;
    // An x of -1 marks a record as empty. Every record starts empty, and only those that Event
    // fills take part, even when eventCount reaches past them.
    for (EventRecord& r : f.eventRecords) r.pages[0].f[EventPage::kX] = -1;
    // A count of 1 covers only actor 0, the player. Event raises the count as records are filled.
    f.eventCount = 1;
    f.ResetActors();
    eventFlags.Clear(0);
    gameData.leaderSprite() = 34;
    gameData.FieldAbility() = 0;
    gameData.flagWord() = 0;
    eventScript.running = 0;
    // Setting all three to kNothing lets a test tell a recorded start (a script number, entry kind
    // -1 and an actor) from no start at all.
    eventScript.eventNumber = eventScript.entryKind = eventScript.actor = kNothing;
    for (int effect : {kRingSound, kDamageSound})
      StopSoundHandle(soundEffectBank.slotHandle[effect]);
  }

  static void SetTile(FieldMap& f, int x, int y, int16_t tile) { f.layers[0][Cell(x, y)] = tile; }

  // Page 0 of event i at (x, y), a character with the whole map as its box.
  static EventPage& Event(FieldMap& f, int i, int x, int y) {
    // Only page 0 is filled. Speed index 2 moves a character 2 pixels a frame, so a 16-pixel cell
    // takes 8 frames. The box keeps its default minimum and reaches to 255 on both axes.
    EventPage& p = f.eventRecords[i].pages[0];
    p.f[EventPage::kX] = static_cast<int16_t>(x);
    p.f[EventPage::kY] = static_cast<int16_t>(y);
    p.f[EventPage::kSprite] = 1;
    p.f[EventPage::kSpeed] = 2;
    p.f[EventPage::kBoxMaxX] = 255;
    p.f[EventPage::kBoxMaxY] = 255;
    // The count is only ever raised, so filling record 2 after record 5 leaves it at 6.
    f.eventCount = std::max(f.eventCount, i + 1);
    return p;
  }

  // What map loading and a warp do: pages with position, the player placed with the whole
  // map as its box, the camera on the player, walls; then the lists of the next frame.
  static void Start(FieldMap& f, int x, int y, int direction) {
    // 1 is the value a load passes. The page-choice test passes 0 later to choose pages again and
    // shows that an event with no holding page is left as it was.
    f.ActivateEventPages(1);
    f.PlacePlayer(x, y, direction);
    FieldActor& p = f.actors[0];
    // The edge cases in the step test widen this box to -1..256, so that the map edge, not the
    // box, is what refuses the step.
    p.boxMinX = p.boxMinY = 0;
    p.boxMaxX = p.boxMaxY = 255;
    // The camera is placed first because the visible list is chosen around it; moving cameraCellX
    // away empties the list of the player. Occupancy is built from the listed actors, so it comes
    // after the list.
    f.SnapCamera();
    f.BuildWallMap();
    // A countdown of 0 makes the next BuildVisibleList rebuild now instead of at its next eighth
    // call.
    f.visibleCountdown = 0;
    f.BuildVisibleList();
    f.BuildOccupancyMap();
  }

  // A step begun as the player's input or a character's pick begins it, then tested.
  static void BeginStep(FieldMap& f, int actor, int direction, int speed) {
    // For example, kLeft at speed 4 gives velocityX -4 and velocityY 0. The step is one cell, so
    // stepsLeft is 1.
    static constexpr int kX[4] = {0, 0, 1, -1}, kY[4] = {1, -1, 0, 0};
    FieldActor& a = f.actors[actor];
    a.direction = static_cast<int16_t>(direction);
    a.velocityX = static_cast<int16_t>(kX[direction] * speed);
    a.velocityY = static_cast<int16_t>(kY[direction] * speed);
    a.stepsLeft = 1;
    a.moving = 1;
    // On a refusal CheckStep clears moving and stepsLeft. The player also loses its velocity,
    // while a character keeps its own.
    f.CheckStep(actor);
  }

  // The frame's actor steps, until the actor stands still; the frames it took, or -1.
  static int MoveUntilStill(FieldMap& f, int actor, int limit = 200) {
    // Each frame, the list and occupancy are rebuilt before MoveActors, as the frame loop does.
    // For example, a speed-4 step returns 4 and a speed-2 step returns 8.
    for (int frame = 1; frame <= limit; ++frame) {
      f.BuildVisibleList();
      f.BuildOccupancyMap();
      f.MoveActors();
      if (!f.actors[actor].moving) return frame;
    }
    return -1;
  }

};

// ---- event pages ----------------------------------------------------------------------------

TEST_F(ActorsTest, PageChoiceTriesPagesFromThreeDownAndReadsConditionsUpToTheFirstZero) {
  // A negative condition wants the flag clear. With flag 5 set and 7 clear, page 3 is skipped as
  // unused and page 2 (5, -7) holds, giving sprite 12. With both set, page 2 fails on -7 and page
  // 1 (7) holds, giving 11.
  struct Case {
    bool flag5, flag7;
    int expectedSprite;  // 10 + the page applied
  };
  const Case cases[] = {
      {true, false, 12},   // page 2: 5 set, 7 clear
      {true, true, 11},    // page 2 fails on -7, page 1 (7) holds
      {false, true, 11},   //
      {false, false, 10},  // page 0 without conditions always holds
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "flag 5 " << c.flag5 << ", flag 7 " << c.flag7);
    FieldMap& f = fieldMap;
    Fresh(f);
    EventPage& p0 = Event(f, 1, 3, 4);
    p0.f[EventPage::kSprite] = 10;
    EventPage* pages = f.eventRecords[1].pages;
    pages[1].f[EventPage::kConditions] = 7;
    pages[1].f[EventPage::kSprite] = 11;
    pages[2].f[EventPage::kConditions] = 5;
    pages[2].f[EventPage::kConditions + 1] = -7;
    pages[2].f[EventPage::kSprite] = 12;
    // Page 3 has nothing set: an unused page, not one without conditions.
    // Event 2: the 0 ends the list, so the -7 behind it is never read.
    EventPage& q0 = Event(f, 2, 5, 4);
    q0.f[EventPage::kSprite] = 20;
    EventPage& q3 = f.eventRecords[2].pages[3];
    q3.f[EventPage::kConditions] = 5;
    q3.f[EventPage::kConditions + 2] = -7;
    q3.f[EventPage::kSprite] = 23;
    eventFlags.Set(5, c.flag5);
    eventFlags.Set(7, c.flag7);
    Start(f, 10, 10, kDown);
    EXPECT_EQ(f.actors[1].sprite, c.expectedSprite);
    EXPECT_EQ(f.actors[1].active, 1);
    EXPECT_EQ(f.actors[2].sprite, c.flag5 ? 23 : 20);
  }
}

TEST_F(ActorsTest, AnEventWhosePagesAllFailKeepsItsStateAndAnEmptyRecordTakesNoPart) {
  FieldMap& f = fieldMap;
  EventPage& p = Event(f, 1, 3, 4);
  // With the condition on page 0 as well, no page of events 1 or 2 holds without flag 9.
  p.f[EventPage::kConditions] = 9;
  p.f[EventPage::kSprite] = 20;
  p.f[EventPage::kDirection] = kLeft;
  EventPage& q = Event(f, 2, 6, 4);
  // Event 2 has the same condition and keeps Event's default sprite 1.
  q.f[EventPage::kConditions] = 9;
  // Record 3 is empty (x = -1), though its page 3 would hold and event 4 makes the count 5.
  EventPage& r3 = f.eventRecords[3].pages[3];
  r3.f[EventPage::kSprite] = 5;
  r3.f[EventPage::kKind] = 1;
  Event(f, 4, 8, 4);
  ASSERT_EQ(f.eventCount, 5);

  eventFlags.Set(9, 1);
  Start(f, 10, 10, kDown);
  EXPECT_EQ(f.actors[1].active, 1);
  EXPECT_EQ(f.actors[1].sprite, 20);
  EXPECT_EQ(f.actors[3].active, 0);
  // Tile (0, 0) is floor, so a 0 here also shows that no object was placed at the default position
  // of record 3.
  EXPECT_EQ(f.wallMap[Cell(0, 0)], 0);  // where record 3's object would stand

  // The flag goes and the pages are chosen again: nothing holds, so nothing changes.
  f.actors[1].cellX = 7;  // moved meanwhile by a script
  eventFlags.Set(9, 0);
  // Actor 1 keeps its moved cell, sprite and direction because no page is applied when none holds.
  f.ActivateEventPages(0);
  EXPECT_EQ(f.actors[1].active, 1);
  EXPECT_EQ(f.actors[1].sprite, 20);
  EXPECT_EQ(f.actors[1].cellX, 7);
  EXPECT_EQ(f.actors[1].direction, kLeft);

  // On a fresh map an event whose pages fail stays as the reset left it.
  Fresh(f);
  // With flag 9 clear after Fresh, no page of event 2 holds, so its actor never leaves the reset
  // state.
  Event(f, 2, 6, 4).f[EventPage::kConditions] = 9;
  Start(f, 10, 10, kDown);
  EXPECT_EQ(f.actors[2].active, 0);
  EXPECT_EQ(f.actors[2].hidden, 1);
}

TEST_F(ActorsTest, PageApplicationBoundsTheNumbersThatIndexTables) {
  // Expected results traced from the cases. Positions clamp to 0..255, so 300 gives 255 and -7
  // gives 0. Direction clamps to 0..3, so 9 gives 3. Speed index clamps to 0..5, so 8 gives 5.
  // Walk index clamps to 0..4, so 12 gives 4. The delay index is clamped before its table is read:
  // index 0 (and anything below it) gives 2, index 1 gives 3, and an index past the table gives
  // -1.
  struct Case {
    const char* name;
    int16_t x, y, direction, delayIndex, speedIndex, walkIndex;
    int cellX, cellY, dir, walkDelay, speed, walk;
  };
  const Case cases[] = {
      {"in range", 3, 4, 2, 1, 3, 2, 3, 4, 2, 3, 3, 2},
      {"position past the map", 300, 9999, 1, 0, 0, 0, 255, 255, 1, 2, 0, 0},
      {"negative position", -2, -7, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0},
      {"indexes above the tables", 1, 1, 9, 9, 8, 12, 1, 1, 3, -1, 5, 4},
      {"negative indexes", 1, 1, -4, -4, -1, -1, 1, 1, 0, 2, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FieldMap& f = fieldMap;
    Fresh(f);
    EventPage& p = Event(f, 1, c.x, c.y);
    p.f[EventPage::kDirection] = c.direction;
    p.f[EventPage::kWalkDelay] = c.delayIndex;
    p.f[EventPage::kSpeed] = c.speedIndex;
    p.f[EventPage::kWalkChance] = c.walkIndex;
    f.ActivateEventPages(1);
    const FieldActor& a = f.actors[1];
    EXPECT_EQ(a.cellX, c.cellX);
    EXPECT_EQ(a.cellY, c.cellY);
    EXPECT_EQ(a.direction, c.dir);
    EXPECT_EQ(a.walkDelay, c.walkDelay);
    EXPECT_EQ(a.speedIndex, c.speed);
    EXPECT_EQ(a.walkIndex, c.walk);
  }
}

// ---- steps and their offsets ----------------------------------------------------------------

TEST_F(ActorsTest, AFourPixelStepEntersTheNextCellHalfwayAndCompletesInFourFrames) {
  struct Case {
    int actor, direction;
    int offsets[4];    // along the step's axis, after each frame
    int cellDelta[4];  // cell change along the axis, after each frame
  };
  // A cell is 16 pixels. Moving right at 4, the offset reaches 4, then 8, where the actor enters
  // the next cell with -8, then -4, then 0, and the step ends. Moving left, -8 still belongs to
  // the old cell; at -12 the actor enters the cell to the left with 4, then 0. The player steps
  // the same way as a character.
  const Case cases[] = {
      {1, kRight, {4, -8, -4, 0}, {0, 1, 1, 1}}, {1, kLeft, {-4, -8, 4, 0}, {0, 0, -1, -1}},
      {1, kDown, {4, -8, -4, 0}, {0, 1, 1, 1}},  {1, kUp, {-4, -8, 4, 0}, {0, 0, -1, -1}},
      {0, kRight, {4, -8, -4, 0}, {0, 1, 1, 1}}, {0, kLeft, {-4, -8, 4, 0}, {0, 0, -1, -1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "actor " << c.actor << " direction " << c.direction);
    FieldMap& f = fieldMap;
    Fresh(f);
    Event(f, 1, 12, 12);
    Start(f, 10, 10, kDown);
    FieldActor& a = f.actors[c.actor];
    const bool horizontal = c.direction == kRight || c.direction == kLeft;
    const int start = horizontal ? a.cellX : a.cellY;
    BeginStep(f, c.actor, c.direction, 4);
    for (int frame = 0; frame < 4; ++frame) {
      SCOPED_TRACE(testing::Message() << "frame " << frame + 1);
      f.MoveActors();
      EXPECT_EQ(horizontal ? a.offsetX : a.offsetY, c.offsets[frame]);
      EXPECT_EQ(horizontal ? a.offsetY : a.offsetX, 0);
      EXPECT_EQ((horizontal ? a.cellX : a.cellY) - start, c.cellDelta[frame]);
      // moving drops only on the fourth frame, when the offset comes back to 0.
      EXPECT_EQ(a.moving, frame < 3 ? 1 : 0);
    }
    EXPECT_EQ(a.velocityX, 0);
    EXPECT_EQ(a.velocityY, 0);
    EXPECT_EQ(a.stepsLeft, 0);
  }
}

TEST_F(ActorsTest, ScriptedStepsTakeTheirSpeedFromTheTablePassWallsAndNeverLeaveTheMap) {
  struct Case {
    const char* name;
    int x, y;
    bool moving;  // a step already under way, (0, 2)
    int direction, speedIndex;
    int dir, vx, vy, frames;  // frames to complete; 0: no step
  };
  // -1 for direction or speed keeps the actor's own, so page direction 0 (down) and speed index 2
  // give 2 pixels and 8 frames. Index 5 and indexes past the table move at 1 pixel, taking 16
  // frames. The wall at (13, 10) does not stop a scripted step. At an edge, no velocity is set and
  // no step begins.
  const Case cases[] = {
      {"given direction and speed", 12, 10, false, kRight, 0, kRight, 4, 0, 4},
      {"own direction and speed", 12, 10, false, -1, -1, kDown, 0, 2, 8},
      {"direction beyond 3 keeps its own", 12, 10, false, 7, -1, kDown, 0, 2, 8},
      {"speed 0 moves at 1", 12, 10, false, kLeft, 5, kLeft, -1, 0, 16},
      {"speed index beyond the table", 12, 10, false, kUp, 9, kUp, 0, -1, 16},
      {"through the wall", 12, 10, false, kRight, 1, kRight, 4, 0, 4},
      {"right edge", 255, 10, false, kRight, 0, kRight, 0, 0, 0},
      {"top edge", 12, 0, false, kUp, 0, kUp, 0, 0, 0},
      {"ignored while moving", 12, 10, true, kRight, 0, kDown, 0, 2, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FieldMap& f = fieldMap;
    Fresh(f);
    Event(f, 1, c.x, c.y);
    SetTile(f, 13, 10, kWallTile);
    // The player stands two cells left of the character, so both are in the visible list that
    // MoveActors walks.
    Start(f, c.x - 2, c.y, kDown);
    FieldActor& a = f.actors[1];
    ASSERT_EQ(f.visibleCount, 2);
    if (c.moving) {
      a.moving = 1;
      a.stepsLeft = 1;
      a.velocityY = 2;
    }
    f.ScriptStep(1, c.direction, c.speedIndex);
    EXPECT_EQ(a.direction, c.dir);
    EXPECT_EQ(a.velocityX, c.vx);
    EXPECT_EQ(a.velocityY, c.vy);
    // The step already under way is left as it was: direction down and velocity (0, 2) are
    // checked, but it is not run.
    if (c.frames < 0) continue;
    EXPECT_EQ(a.moving, c.frames > 0 ? 1 : 0);
    if (c.frames > 0) {
      EXPECT_EQ(MoveUntilStill(f, 1), c.frames);
    }
    EXPECT_GE(a.cellX, 0);
    EXPECT_LE(a.cellX, 255);
    EXPECT_GE(a.cellY, 0);
  }
}

TEST_F(ActorsTest, UncheckedStepsAndBadListEntriesStayInsideTheMap) {
  FieldMap& f = fieldMap;
  Event(f, 1, 255, 10);
  Event(f, 2, 250, 12);
  Start(f, 249, 10, kDown);
  ASSERT_EQ(f.visibleCount, 3);
  // A step nothing tested, off the right edge, and one with no velocity, which could never
  // complete.
  f.actors[1].velocityX = 4;
  f.actors[1].moving = f.actors[1].stepsLeft = 1;
  f.actors[2].moving = f.actors[2].stepsLeft = 1;
  // Entries a bad list could hold are passed over.
  f.visibleList[3] = -5;
  f.visibleList[4] = 9999;
  f.visibleCount = 5;
  // Two frames: the offset reaches 4, then at 8 the actor would enter cell 256, which the map does
  // not have. It is stopped at 255 with offset 0 instead. Actor 2, with no velocity, is stopped on
  // the first frame.
  EXPECT_EQ(MoveUntilStill(f, 1), 2);
  EXPECT_EQ(f.actors[1].cellX, 255);
  EXPECT_EQ(f.actors[1].offsetX, 0);
  EXPECT_EQ(f.actors[2].moving, 0);
  EXPECT_EQ(f.actors[2].cellX, 250);
  // Nor is a step without velocity let go ahead by the step test.
  f.actors[2].moving = f.actors[2].stepsLeft = 1;
  f.CheckStep(2);
  EXPECT_EQ(f.actors[2].moving, 0);
  // A list of nothing but bad entries, with a count past its size.
  for (int i = 0; i < FieldMap::kVisibleMax; ++i) f.visibleList[i] = i % 2 ? -5 : 100000;
  f.visibleCount = 1000;
  // The draw count is taken so that the following calls can be shown to use no random draw when no
  // list entry is valid.
  const uint64_t draws = kit::RandomUpToCalls();
  f.TickWalkAnimation();
  f.WanderNpcs();
  f.BuildOccupancyMap();
  f.MoveActors();
  // With no valid entry, not even the player is marked.
  EXPECT_TRUE(std::all_of(std::begin(f.occupancyMap), std::end(f.occupancyMap),
                          [](uint16_t v) { return v == 0; }));
  // Actor numbers out of range change nothing and draw nothing.
  f.actors[0].moving = 1;
  // Each of these calls is made with actor numbers below 0, at the actor count, and far past it.
  for (int bad : {-1, FieldMap::kActors, 100000}) {
    f.StopActor(bad);
    f.CheckStep(bad);
    f.PickNpcStep(bad);
    f.ScriptStep(bad, kRight, 0);
  }
  EXPECT_EQ(f.actors[0].moving, 1);
  EXPECT_EQ(kit::RandomUpToCalls(), draws);
}

TEST_F(ActorsTest, LaddersTurnTheClimberUpAndOnlyThePlayerTakesFloorDamage) {
  struct Case {
    const char* name;
    int actor;
    int16_t from, to;  // tiles of the start cell and of the cell stepped onto
    int ability, damage;
    bool sound;     // and the member's HP goes down by the damage
    int direction;  // after the first frame
  };
  // The damage comes from map header word 2, and ability 2 stops it. Only the player takes it: HP
  // 5000 with damage 1000 leaves 4000, and the damage sound plays. Leaving a ladder tile turns the
  // actor to face up after the first frame, even though the step goes right.
  const Case cases[] = {
      {"player onto a damage floor", 0, kFloor, kDamageTile, 0, 1000, true, kRight},
      {"the shield stops the damage", 0, kFloor, kDamageTile, 2, 0, false, kRight},
      {"character onto a damage floor", 1, kFloor, kDamageTile, 0, 1000, false, kRight},
      {"player onto plain floor", 0, kFloor, kFloor, 0, 1000, false, kRight},
      {"player off a ladder", 0, kLadderTile, kFloor, 0, 0, false, kUp},
      {"character off a ladder", 1, kLadderTile, kFloor, 0, 0, false, kUp},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FieldMap& f = fieldMap;
    Fresh(f);
    Event(f, 1, 10, 12);
    // The character stands on row 12, so it never shares the player's row or cells.
    const int y = c.actor == 0 ? 10 : 12;
    SetTile(f, 10, y, c.from);
    SetTile(f, 11, y, c.to);
    f.mapHeader.words[2] = c.damage;
    gameData.FieldAbility() = c.ability;
    PartyMember& member = gameData.members[0];
    // The member is present, not fainted, and at 5000 of 5000 HP, so that any damage shows as a
    // drop.
    member.ints[PartyMember::kPresent] = 1;
    member.ints[PartyMember::kHp] = member.ints[PartyMember::kMaxHp] = 5000;
    gameData.memberStatus[0].bytes[StatusBytes::kFainted] = 0;
    Start(f, 10, 10, kDown);
    BeginStep(f, c.actor, kRight, 4);
    f.MoveActors();
    EXPECT_EQ(f.actors[c.actor].direction, c.direction);
    // Three more frames complete the speed-4 step after the one run above, four in all.
    EXPECT_EQ(MoveUntilStill(f, c.actor), 3);
    EXPECT_EQ(f.actors[c.actor].cellX, 11);
    EXPECT_EQ(Playing(kDamageSound), c.sound);
    EXPECT_EQ(member.ints[PartyMember::kHp], c.sound ? 5000 - c.damage : 5000);
  }
}

// ---- animation and the lists ----------------------------------------------------------------

TEST_F(ActorsTest, ATileWithDelayIndexDShowsEachFrameForDPlusOneCalls) {
  struct Case {
    int16_t delayIndex, frameCount;
    int period, frames;  // 0 frames: never animates
  };
  // The delay index clamps to 0..31, and each frame is shown for index + 1 calls. The frame count
  // clamps to 8 at most, and a count of 1 or less never animates. For example, delay 1 with 3
  // frames gives frame 0 at call 1, frame 1 at call 2, frame 2 at call 4, and frame 0 again at
  // call 6.
  const Case cases[] = {
      {0, 3, 1, 3},
      {1, 3, 2, 3},
      {3, 2, 4, 2},
      {31, 2, 32, 2},
      {40, 2, 32, 2},  // counter 31 at most
      {-3, 3, 1, 3},   // counter 0 at least
      {0, 20, 1, 8},   // eight frames at most
      {0, 1, 0, 0},
      {0, 0, 0, 0},
      {0, -4, 0, 0},
  };
  FieldMap& f = fieldMap;
  for (size_t i = 0; i < std::size(cases); ++i) {
    // Tile definitions from 100 on are used by no cell of the map, so only TickTileAnimation moves
    // them. Each starts at frame 0 from Fresh in SetUp.
    TileDef& t = f.tileDefs[100 + i];
    t.delayIndex = cases[i].delayIndex;
    t.frameCount = cases[i].frameCount;
  }
  for (int call = 1; call <= 70; ++call) {
    f.TickTileAnimation();
    for (size_t i = 0; i < std::size(cases); ++i) {
      const Case& c = cases[i];
      SCOPED_TRACE(testing::Message()
                   << "delay " << c.delayIndex << " frames " << c.frameCount << " call " << call);
      const int expected = c.frames == 0 ? 0 : (call / c.period) % c.frames;
      ASSERT_EQ(f.tileDefs[100 + i].currentFrame, expected);
    }
  }
}

TEST_F(ActorsTest, WalkFramesAdvanceForListedCharactersOffSlideFloors) {
  struct Case {
    const char* name;
    int16_t walkDelay;
    bool onSlide, listed;
    int calls, frame;
  };
  // One walk frame passes every walkDelay calls, over four frames. With delay 3, three calls give
  // frame 1 and twelve wrap back to 0; with delay 2, six calls give frame 3. A delay of -1, a
  // slide floor, or a character left off the visible list keeps frame 0.
  const Case cases[] = {
      {"delay 3, two calls", 3, false, true, 2, 0},
      {"delay 3, three calls", 3, false, true, 3, 1},
      {"delay 3, wraps after four frames", 3, false, true, 12, 0},
      {"delay 2", 2, false, true, 6, 3},
      {"on a slide floor", 3, true, true, 6, 0},
      {"no animation", -1, false, true, 6, 0},
      {"not listed", 3, false, false, 6, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FieldMap& f = fieldMap;
    Fresh(f);
    // At x 40 the character is more than 8 cells from the camera on the player at x 10, so it
    // stays off the list.
    Event(f, 1, c.listed ? 12 : 40, 10);
    if (c.onSlide) SetTile(f, 12, 10, kSlideTile);
    Start(f, 10, 10, kDown);
    f.actors[1].walkDelay = c.walkDelay;
    for (int i = 0; i < c.calls; ++i) f.TickWalkAnimation();
    EXPECT_EQ(f.actors[1].walkFrame, c.frame);
  }
}

TEST_F(ActorsTest, TheVisibleListHoldsNearActiveCharactersInActorOrder) {
  struct Case {
    const char* name;
    int dx, dy;
    int kind;
    bool active, listed;
  };
  // Listed are active characters, kind 0, within 8 cells of the camera on each axis. The list
  // starts with the player and then follows actor number, whatever order the cells are in.
  const Case cases[] = {
      {"eight cells right", 8, 0, 0, true, true}, {"eight cells up-left", -8, -8, 0, true, true},
      {"nine cells right", 9, 0, 0, true, false}, {"nine cells up", 0, -9, 0, true, false},
      {"an object", 1, 0, 1, true, false},        {"inactive", 2, 0, 0, false, false},
  };
  FieldMap& f = fieldMap;
  int index = 1;
  for (const Case& c : cases)
    Event(f, index++, 100 + c.dx, 100 + c.dy).f[EventPage::kKind] = c.kind;
  Start(f, 100, 100, kDown);
  index = 1;
  for (const Case& c : cases) {
    // Actors are made inactive only after Start has listed them, so the rebuild below must drop
    // them.
    if (!c.active) f.actors[index].active = 0;
    ++index;
  }
  f.visibleCountdown = 0;
  f.BuildVisibleList();
  std::vector<int> expected = {0};
  index = 1;
  for (const Case& c : cases) {
    if (c.listed) expected.push_back(index);
    ++index;
  }
  EXPECT_EQ(std::vector<int>(f.visibleList, f.visibleList + f.visibleCount), expected);
}

TEST_F(ActorsTest, TheVisibleListIsRebuiltEveryEighthCallAndHoldsAtMost64) {
  FieldMap& f = fieldMap;
  // Events 1 to 70 fill x 90..99 and y 97..104, all within 8 cells of the camera at (95, 100).
  // Only the player and actors 1 to 63 fit in the 64 entries.
  for (int i = 1; i <= 70; ++i) Event(f, i, 90 + i % 10, 100 + i / 10 - 3);
  Start(f, 95, 100, kDown);
  ASSERT_EQ(f.visibleCount, 64);
  for (int i = 0; i < 64; ++i) ASSERT_EQ(f.visibleList[i], i);

  // Actor 1 leaves: the list notices only at the eighth call after the last rebuild.
  f.actors[1].active = 0;
  for (int call = 1; call <= 7; ++call) {
    f.BuildVisibleList();
    ASSERT_EQ(f.visibleList[1], 1) << "call " << call;
  }
  // The eighth call rebuilds the list. Without actor 1, everything moves up one place and actor 64
  // takes the last entry.
  f.BuildVisibleList();
  EXPECT_EQ(f.visibleCount, 64);
  EXPECT_EQ(f.visibleList[1], 2);
  EXPECT_EQ(f.visibleList[63], 64);
}

// ---- walls and occupancy --------------------------------------------------------------------

TEST_F(ActorsTest, TheWallMapMarksWallTilesAndObjectsThatWallTheirCell) {
  struct Case {
    const char* name;
    int kind, sprite, passThrough;
    bool active;
    int16_t tile;
    int wall;
  };
  // Objects mark their cell by the tile of their sprite: 3 for a high tile, including tile 0, and
  // 1 for any other. Pass-through objects, inactive objects and characters mark nothing. Wall
  // tiles, and tile numbers outside the table, mark 1.
  const Case cases[] = {
      {"a high object", 1, kHighObject, 0, true, kFloor, 3},
      {"a low object", 1, kLowObject, 0, true, kFloor, 1},
      {"ring object 600", 1, 600, 0, true, kFloor, 1},
      {"ring object 601", 1, 601, 0, true, kFloor, 1},
      {"object of tile 0", 1, 0, 0, true, kFloor, 3},
      {"object with a negative sprite", 1, -5, 0, true, kFloor, 1},
      {"a pass-through object", 1, kHighObject, 1, true, kFloor, 0},
      {"an inactive object", 1, kHighObject, 0, false, kFloor, 0},
      {"a character", 0, kHighObject, 0, true, kFloor, 0},
      {"a wall tile", 0, 0, 0, false, kWallTile, 1},
      {"a tile number past the table", 0, 0, 0, false, 9999, 1},
      {"a negative tile number", 0, 0, 0, false, -3, 1},
  };
  FieldMap& f = fieldMap;
  int i = 1;
  for (const Case& c : cases) {
    // Each case gets its own cell on row 30, at x 21 and on, so every expectation reads one case's
    // cell only.
    EventPage& p = Event(f, i, 20 + i, 30);
    p.f[EventPage::kKind] = static_cast<int16_t>(c.kind);
    p.f[EventPage::kSprite] = static_cast<int16_t>(c.sprite);
    p.f[EventPage::kPassThrough] = static_cast<int16_t>(c.passThrough);
    SetTile(f, 20 + i, 30, c.tile);
    ++i;
  }
  Start(f, 10, 10, kDown);
  i = 1;
  for (const Case& c : cases) {
    if (!c.active) f.actors[i].active = 0;
    ++i;
  }
  f.BuildWallMap();
  i = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(f.wallMap[Cell(20 + i, 30)], c.wall);
    ++i;
  }
  // Cell (19, 30) lies left of every case's cell and holds plain floor, so it stays unmarked.
  EXPECT_EQ(f.wallMap[Cell(19, 30)], 0);
}

TEST_F(ActorsTest, OccupancyHoldsEveryActorNumberUpTo512) {
  FieldMap& f = fieldMap;
  // Around the player at (10, 10); 8 bits would lose 255 and 511 and read 256 as the player.
  struct Near {
    int actor, x, y, direction;  // the player's direction towards it
  };
  // Each of these actors stands next to the player. The direction is the one the player faces to
  // step into it, so each step below is refused.
  const Near near[] = {
      {255, 11, 10, kRight}, {256, 9, 10, kLeft}, {300, 10, 11, kDown}, {511, 10, 9, kUp}};
  for (const Near& n : near) Event(f, n.actor, n.x, n.y);
  Event(f, 400, 14, 14).f[EventPage::kPassThrough] = 1;
  Event(f, 401, 16, 16);
  Start(f, 10, 10, kDown);
  // The player, four neighbours, and actors 400 and 401 (pass-through or not) are all within 8
  // cells, so all seven are listed.
  ASSERT_EQ(f.visibleCount, 7);
  EXPECT_EQ(f.occupancyMap[Cell(10, 10)], 1);
  for (const Near& n : near) {
    SCOPED_TRACE(testing::Message() << "actor " << n.actor);
    // The map holds the actor number plus 1, so 0 means a free cell and the player reads 1.
    EXPECT_EQ(f.occupancyMap[Cell(n.x, n.y)], n.actor + 1);
    BeginStep(f, 0, n.direction, 2);
    EXPECT_EQ(f.actors[0].moving, 0);
    EXPECT_EQ(f.actors[0].velocityX, 0);
    EXPECT_EQ(f.actors[0].velocityY, 0);
  }
  // Actor 256 steps onto the player's cell: the mark there is the player's, not its own.
  BeginStep(f, 256, kRight, 2);
  EXPECT_EQ(f.actors[256].moving, 0);
  EXPECT_EQ(f.occupancyMap[Cell(14, 14)], 0);  // pass-through

  // A stepping actor holds its cell and the one ahead.
  BeginStep(f, 401, kLeft, 2);
  ASSERT_EQ(f.actors[401].moving, 1);
  f.BuildOccupancyMap();
  // The mark is 402, which is actor 401 plus 1.
  EXPECT_EQ(f.occupancyMap[Cell(16, 16)], 402);
  EXPECT_EQ(f.occupancyMap[Cell(15, 16)], 402);
  EXPECT_EQ(f.occupancyMap[Cell(17, 16)], 0);
}

// ---- the step test --------------------------------------------------------------------------

TEST_F(ActorsTest, CheckStepRefusesByBoxShieldWallAndActorAndTheBumpStartsATouchEvent) {
  struct Case {
    const char* name;
    int actor, x, y, direction;  // the stepping actor, where it stands and where it goes
    std::function<void(FieldMap&)> build;
    bool goes;
    int event;  // event whose script starts by the bump, or kNothing
  };
  // Event 1 is the stepping character when actor is 1; its box is x 18-22, y 8-12.
  auto box = [](FieldMap& f) {
    EventPage& p = f.eventRecords[1].pages[0];
    p.f[EventPage::kBoxMinX] = 18;
    p.f[EventPage::kBoxMinY] = 8;
    p.f[EventPage::kBoxMaxX] = 22;
    p.f[EventPage::kBoxMaxY] = 12;
  };
  auto other = [](FieldMap& f, int x, int y, int trigger) -> EventPage& {
    EventPage& p = Event(f, 2, x, y);
    p.f[EventPage::kTrigger] = static_cast<int16_t>(trigger);
    p.f[EventPage::kScript] = 42;
    return p;
  };
  auto shield = [](int damage) {
    return [damage](FieldMap& f) {
      SetTile(f, 11, 10, kDamageTile);
      gameData.FieldAbility() = 2;
      f.mapHeader.words[2] = damage;
    };
  };
  // Trigger 1 is a touch event and 0 an action event; script 42 is what a bump start records as
  // its event number. Only the player's bump into a touch event starts anything. It does so even
  // when the event is hidden or is an object that walls its cell, and the step is still refused.
  const Case cases[] = {
      {"free floor", 0, 10, 10, kRight, [](FieldMap&) {}, true, kNothing},
      {"box min x", 1, 18, 10, kLeft, box, false, kNothing},
      {"box max x", 1, 22, 10, kRight, box, false, kNothing},
      {"box min y", 1, 20, 8, kUp, box, false, kNothing},
      {"box max y", 1, 20, 12, kDown, box, false, kNothing},
      {"inside the box", 1, 19, 10, kLeft, box, true, kNothing},
      {"shield before a hurting floor", 0, 10, 10, kRight, shield(1000), false, kNothing},
      {"shield before a floor it stops", 0, 10, 10, kRight, shield(0), true, kNothing},
      {"shield on a slide floor", 0, 10, 10, kRight,
       [shield](FieldMap& f) {
         shield(1000)(f);
         SetTile(f, 10, 10, kSlideTile);
       },
       true, kNothing},
      {"damage floor without the shield", 0, 10, 10, kRight,
       [](FieldMap& f) {
         SetTile(f, 11, 10, kDamageTile);
         f.mapHeader.words[2] = 1000;
       },
       true, kNothing},
      {"wall", 0, 10, 10, kRight, [](FieldMap& f) { SetTile(f, 11, 10, kWallTile); }, false,
       kNothing},
      {"character at a wall", 1, 20, 10, kRight, [](FieldMap& f) { SetTile(f, 21, 10, kWallTile); },
       false, kNothing},
      {"left edge of the map", 0, 0, 10, kLeft, [](FieldMap&) {}, false, kNothing},
      {"bottom edge of the map", 0, 10, 255, kDown, [](FieldMap&) {}, false, kNothing},
      {"actor", 0, 10, 10, kRight, [other](FieldMap& f) { other(f, 11, 10, 0); }, false, kNothing},
      {"pass-through character past an actor", 1, 20, 10, kRight,
       [other](FieldMap& f) {
         other(f, 21, 10, 0);
         f.eventRecords[1].pages[0].f[EventPage::kPassThrough] = 1;
       },
       true, kNothing},
      {"pass-through character at a wall", 1, 20, 10, kRight,
       [](FieldMap& f) {
         SetTile(f, 21, 10, kWallTile);
         f.eventRecords[1].pages[0].f[EventPage::kPassThrough] = 1;
       },
       false, kNothing},
      {"bump into a touch event", 0, 10, 10, kRight, [other](FieldMap& f) { other(f, 11, 10, 1); },
       false, 2},
      {"bump into a hidden touch event", 0, 10, 10, kRight,
       [other](FieldMap& f) { other(f, 11, 10, 1).f[EventPage::kHidden] = 1; }, false, 2},
      {"bump into an action event", 0, 10, 10, kRight,
       [other](FieldMap& f) { other(f, 11, 10, 0); }, false, kNothing},
      {"bump into a touch object that walls its cell", 0, 10, 10, kRight,
       [other](FieldMap& f) { other(f, 11, 10, 1).f[EventPage::kKind] = 1; }, false, 2},
      {"a character bumping starts nothing", 1, 20, 10, kRight,
       [other](FieldMap& f) { other(f, 21, 10, 1); }, false, kNothing},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FieldMap& f = fieldMap;
    Fresh(f);
    // The stepping character is made before build, so the builders can change its page 0. The
    // player then stands at (16, 10), within reach of the list.
    if (c.actor == 1) Event(f, 1, c.x, c.y);
    c.build(f);
    if (c.actor == 1)
      Start(f, 16, 10, kDown);
    else
      Start(f, c.x, c.y, c.direction);
    FieldActor& a = f.actors[c.actor];
    if (c.actor == 0) {  // an edge case wants the edge tested, not the box
      a.boxMinX = a.boxMinY = -1;
      a.boxMaxX = a.boxMaxY = 256;
    }
    BeginStep(f, c.actor, c.direction, 2);
    EXPECT_EQ(a.moving, c.goes ? 1 : 0);
    EXPECT_EQ(a.stepsLeft, c.goes ? 1 : 0);
    // Only the player's velocity goes with a refusal.
    EXPECT_EQ(a.velocityX != 0 || a.velocityY != 0, c.goes || c.actor != 0);
    EXPECT_EQ(eventScript.actor, c.event);
    if (c.event != kNothing) {
      EXPECT_EQ(eventScript.eventNumber, 42);
      // A start by a bump records entry kind -1, as a start by a touch does.
      EXPECT_EQ(eventScript.entryKind, -1);
    }
    if (c.goes) {
      // Speed 2 over a 16-pixel cell takes 8 frames.
      EXPECT_EQ(MoveUntilStill(f, c.actor), 8);
      EXPECT_NE(f.actors[c.actor].cellX * 1000 + f.actors[c.actor].cellY, c.x * 1000 + c.y);
    }
  }
}

// ---- triggers -------------------------------------------------------------------------------

TEST_F(ActorsTest, TouchEventsOnTheCellStartInIndexOrderAndTheLaterCounts) {
  struct Case {
    const char* name;
    bool secondActive;
    int secondTrigger;
    int secondX;
    bool running;
    int script, actor;  // the start recorded last
  };
  // Both touch events sit on the cell stepped onto, and each start overwrites the last one. So
  // with both holding, event 5's script 50 is what remains. An inactive later event, a later
  // action event, a later event on another cell, or a running script leaves event 3's start or
  // none.
  const Case cases[] = {
      {"both touch events", true, 1, 11, false, 50, 5},
      {"the later one inactive", false, 1, 11, false, 30, 3},
      {"the later one an action event", true, 0, 11, false, 30, 3},
      {"the later one elsewhere", true, 1, 12, false, 30, 3},
      {"an event runs", true, 1, 11, true, kNothing, kNothing},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FieldMap& f = fieldMap;
    Fresh(f);
    // Objects the player may step onto: pass-through, so they neither wall nor hold the cell.
    auto touch = [&f](int i, int x, int trigger, int script) {
      EventPage& p = Event(f, i, x, 10);
      // Kind 1 with the low tile makes each an object, as the ring test's objects are.
      p.f[EventPage::kKind] = 1;
      p.f[EventPage::kSprite] = kLowObject;
      p.f[EventPage::kPassThrough] = 1;
      p.f[EventPage::kTrigger] = static_cast<int16_t>(trigger);
      p.f[EventPage::kScript] = static_cast<int16_t>(script);
    };
    touch(3, 11, 1, 30);
    touch(5, c.secondX, c.secondTrigger, 50);
    Start(f, 10, 10, kRight);
    if (!c.secondActive) f.actors[5].active = 0;
    // This is set after Start and before the step, so only the check made when the step completes
    // sees it.
    eventScript.running = c.running;
    BeginStep(f, 0, kRight, 2);
    ASSERT_EQ(f.actors[0].moving, 1);
    // Nothing starts before the step is complete.
    for (int frame = 0; frame < 7; ++frame) f.MoveActors();
    EXPECT_EQ(eventScript.actor, kNothing);
    // The eighth frame completes the speed-2 step, and the touch check runs then.
    f.MoveActors();
    EXPECT_EQ(f.actors[0].moving, 0);
    EXPECT_EQ(eventScript.eventNumber, c.script);
    EXPECT_EQ(eventScript.actor, c.actor);
    if (c.actor != kNothing) {
      EXPECT_EQ(eventScript.entryKind, -1);
    }
  }
}

TEST_F(ActorsTest, TheActionTriggerReachesAcrossACounter) {
  struct Case {
    const char* name;
    int direction;
    int16_t between;                          // tile of the cell in front of the player
    std::vector<std::pair<int, int>> events;  // (event, trigger) in front (odd) or two ahead (even)
    int trigger;
    int found;
  };
  // The cell in front is searched first, except that a counter tile there lets the search reach
  // the cell beyond it. Among the events found, the lowest index wins, even when it is the one
  // across the counter. An action search finds only action events across a counter; a touch event
  // is found only directly in front. -1 means nothing was found.
  const Case cases[] = {
      {"in front", kRight, kFloor, {{3, 0}}, 0, 3},
      {"two ahead across a counter", kRight, kCounterTile, {{4, 0}}, 0, 4},
      {"two ahead across plain floor", kRight, kFloor, {{4, 0}}, 0, -1},
      {"two ahead across a counter, facing up", kUp, kCounterTile, {{4, 0}}, 0, 4},
      {"a touch event across a counter", kRight, kCounterTile, {{4, 1}}, 1, -1},
      {"the lower index first, across or not", kRight, kCounterTile, {{7, 0}, {4, 0}}, 0, 4},
      {"the lower index first, in front", kRight, kCounterTile, {{3, 0}, {4, 0}}, 0, 3},
      {"the trigger must match", kRight, kFloor, {{3, 1}}, 0, -1},
      {"a touch event in front", kRight, kFloor, {{3, 1}}, 1, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FieldMap& f = fieldMap;
    Fresh(f);
    // Only right and up are used here, so these two offsets cover every case.
    const int dx = c.direction == kRight ? 1 : 0, dy = c.direction == kUp ? -1 : 0;
    SetTile(f, 10 + dx, 10 + dy, c.between);
    for (const auto& [event, trigger] : c.events) {
      const int reach = event % 2 == 1 ? 1 : 2;
      Event(f, event, 10 + reach * dx, 10 + reach * dy).f[EventPage::kTrigger] =
          static_cast<int16_t>(trigger);
    }
    Start(f, 10, 10, c.direction);
    EXPECT_EQ(f.FindEventInFront(c.trigger), c.found);
  }
}

TEST_F(ActorsTest, InactiveEventsAreNeverFoundInFront) {
  FieldMap& f = fieldMap;
  Event(f, 3, 11, 10);
  Start(f, 10, 10, kRight);
  ASSERT_EQ(f.FindEventInFront(0), 3);
  // Deactivating after Start shows that the search checks active itself rather than relying on a
  // rebuilt list.
  f.actors[3].active = 0;
  EXPECT_EQ(f.FindEventInFront(0), -1);
}

TEST_F(ActorsTest, ARingObjectPlaysItsSoundAndAllowsJumpRegistration) {
  struct Case {
    const char* name;
    int kind, sprite;
    int mapWord0;
    bool running;
    bool sound;
    int flagWordBefore, flagWord;  // bit 2 (running allowed) must stay as it is
  };
  // The player steps onto the cell of a pass-through object. With map header word 0 at 0, an
  // object of sprite 600 plays the ring sound and sets bit 0 of the flag word (4 becomes 5).
  // Sprite 601, or a character, clears bit 0 (5 becomes 4). A map with word 0 set sets bit 0 with
  // no ring. A running script leaves the word as it was.
  const Case cases[] = {
      {"ring object 600", 1, 600, 0, false, true, 4, 5},
      {"ring object 601", 1, 601, 0, false, false, 5, 4},
      {"a character with sprite 600", 0, 600, 0, false, false, 5, 4},
      {"an open map without a ring", 1, kLowObject, 1, false, false, 4, 5},
      {"ring object while an event runs", 1, 600, 0, true, false, 5, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FieldMap& f = fieldMap;
    Fresh(f);
    EventPage& p = Event(f, 2, 11, 10);
    p.f[EventPage::kKind] = static_cast<int16_t>(c.kind);
    p.f[EventPage::kSprite] = static_cast<int16_t>(c.sprite);
    p.f[EventPage::kPassThrough] = 1;
    f.mapHeader.words[0] = c.mapWord0;
    gameData.flagWord() = c.flagWordBefore;
    Start(f, 10, 10, kRight);
    eventScript.running = c.running;
    BeginStep(f, 0, kRight, 4);
    EXPECT_EQ(MoveUntilStill(f, 0), 4);
    EXPECT_EQ(Playing(kRingSound), c.sound);
    EXPECT_EQ(gameData.flagWord(), c.flagWord);
  }
}

// ---- slides ---------------------------------------------------------------------------------

TEST_F(ActorsTest, SlideFloorsChainStepsAndOnlyNonSlideCellsRunTheEncounterStep) {
  struct Case {
    const char* name;
    int actor;
    std::vector<int16_t> tiles;  // cells 11, 12, ... to the right of the start at 10
    int endX, frames, encounters;
    bool menuKept;
  };
  // Each slide cell adds another 4-frame step, so two slides and then floor end at x 13 after 12
  // frames. A slide into a wall stops on the slide cell at x 11. Only the player, and only on
  // ending off a slide, runs the encounter step once. menuRequest is cleared once the player
  // slides and is kept for a plain step or a character's slide.
  const Case cases[] = {
      {"plain step", 0, {kFloor}, 11, 4, 1, true},
      {"two slide cells, then floor", 0, {kSlideTile, kSlideTile, kFloor}, 13, 12, 1, false},
      {"a slide into a wall", 0, {kSlideTile, kWallTile}, 11, 4, 0, false},
      {"a long slide",
       0,
       {kSlideTile, kSlideTile, kSlideTile, kSlideTile, kFloor},
       15,
       20,
       1,
       false},
      {"a character slides too", 1, {kSlideTile, kSlideTile, kFloor}, 13, 12, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto field = std::make_unique<FieldMap>();
    FieldMap& f = *field;
    Fresh(f);
    const int y = c.actor == 0 ? 10 : 12;
    if (c.actor == 1) Event(f, 1, 10, y);
    for (size_t i = 0; i < c.tiles.size(); ++i) SetTile(f, 11 + static_cast<int>(i), y, c.tiles[i]);
    Start(f, 10, 10, kRight);
    // A request is set before the step so that a case can show whether sliding clears it.
    f.menuRequest = 1;
    const int32_t stepsBefore = gameData.steps();
    BeginStep(f, c.actor, kRight, 4);
    EXPECT_EQ(MoveUntilStill(f, c.actor), c.frames);
    const FieldActor& a = f.actors[c.actor];
    EXPECT_EQ(a.cellX, c.endX);
    EXPECT_EQ(a.offsetX, 0);
    // Every encounter step counts a step of the party.
    EXPECT_EQ(gameData.steps() - stepsBefore, c.encounters);
    EXPECT_EQ(f.menuRequest, c.menuKept ? 1 : 0);
  }
}

// ---- wandering ------------------------------------------------------------------------------

TEST_F(ActorsTest, CharactersWanderByTheirDrawsAndDrawOnlyWhatTheyUse) {
  struct Case {
    const char* name;
    int16_t speedIndex, walkIndex, stepsLeft;
    bool playerListed;  // false: the camera is away, the character is the first entry
    std::vector<int> draws;
    int drawsMade;
    bool moving;
    int direction, vx, vy;
  };
  // The first draw is the walk chance. Walk index 0 takes 999 and misses 1000; index 4 takes 49
  // and misses 50. On a taken chance, a second draw of 15 or 0 turns the character by a third
  // draw, while 16 or 31 keeps its direction. A turn left at the box edge x 12 is refused, but the
  // direction and the velocity of -2 remain.
  const Case cases[] = {
      {"steps and turns right", 2, 0, 0, true, {999, 15, 2}, 3, true, kRight, 2, 0},
      {"steps without turning", 2, 0, 0, true, {999, 16}, 2, true, kDown, 0, 2},
      {"turns left into its box edge", 2, 0, 0, true, {999, 0, 3}, 3, false, kLeft, -2, 0},
      {"chance 1000 missed", 2, 0, 0, true, {1000}, 1, false, kDown, 0, 0},
      {"chance 50 taken", 0, 4, 0, true, {49, 31}, 2, true, kDown, 0, 4},
      {"chance 50 missed", 0, 4, 0, true, {50}, 1, false, kDown, 0, 0},
      {"speed index 5 never wanders", 5, 0, 0, true, {}, 0, false, kDown, 0, 0},
      {"a step already under way", 2, 0, 1, true, {}, 0, false, kDown, 0, 0},
      {"the first entry never wanders", 2, 0, 0, false, {}, 0, false, kDown, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FieldMap& f = fieldMap;
    Fresh(f);
    EventPage& p = Event(f, 1, 12, 10);
    p.f[EventPage::kSpeed] = c.speedIndex;
    p.f[EventPage::kWalkChance] = c.walkIndex;
    p.f[EventPage::kBoxMinX] = 12;
    Start(f, 10, 10, kDown);
    if (!c.playerListed) {
      f.cameraCellX = 20;
      f.visibleCountdown = 0;
      f.BuildVisibleList();
      ASSERT_EQ(f.visibleCount, 1);
    }
    // A nonzero stepsLeft is a step already under way, and a character in that state draws
    // nothing.
    f.actors[1].stepsLeft = c.stepsLeft;
    // Draws queued by an earlier case are dropped, so this case reads only its own.
    kit::State().randomUpToQueue.clear();
    kit::QueueRandomUpTo(c.draws);
    const uint64_t before = kit::RandomUpToCalls();
    f.WanderNpcs();
    EXPECT_EQ(kit::RandomUpToCalls() - before, static_cast<uint64_t>(c.drawsMade));
    const FieldActor& a = f.actors[1];
    EXPECT_EQ(a.moving, c.moving ? 1 : 0);
    EXPECT_EQ(a.direction, c.direction);
    EXPECT_EQ(a.velocityX, c.vx);
    EXPECT_EQ(a.velocityY, c.vy);
  }
}

TEST_F(ActorsTest, EveryListedCharacterAfterTheFirstDrawsInListOrder) {
  FieldMap& f = fieldMap;
  for (int i = 1; i <= 3; ++i) Event(f, i, 10 + i, 12).f[EventPage::kWalkChance] = 0;
  Start(f, 10, 10, kDown);
  ASSERT_EQ(f.visibleCount, 4);
  // Actor 1 misses; actor 2 steps, turning up; actor 3 misses.
  kit::QueueRandomUpTo({5000, 999, 0, kUp, 1000});
  const uint64_t before = kit::RandomUpToCalls();
  f.WanderNpcs();
  EXPECT_EQ(kit::RandomUpToCalls() - before, 5u);
  EXPECT_EQ(f.actors[1].moving, 0);
  EXPECT_EQ(f.actors[2].moving, 1);
  EXPECT_EQ(f.actors[2].direction, kUp);
  EXPECT_EQ(f.actors[2].velocityY, -2);
  EXPECT_EQ(f.actors[3].moving, 0);
}

// ---- the encounter step ---------------------------------------------------------------------

TEST_F(ActorsTest, EncounterStepCountsStepsAndLowersTheCountdown) {
  struct Case {
    const char* name;
    int32_t steps, countdown, stepCost, mean, encounterSteps;
    int jump;
    uint8_t eventRunning;
    int32_t wantSteps, wantCountdown, wantEncounterSteps;
  };
  constexpr int32_t kMax = INT32_MAX, kMin = INT32_MIN;
  // Steps always rise by 1, and the countdown falls by the step cost, down to -1 in the fourth
  // case. The encounter-step counter rises only outside a jump, outside a running script, and with
  // a mean that is not -1. Counters at INT32_MAX or INT32_MIN stay there instead of wrapping, and
  // a cost of -1 leaves a countdown of INT32_MAX unchanged.
  const Case cases[] = {
      {"a plain step", 10, 50, 3, 5, 7, 0, 0, 11, 47, 8},
      {"during a jump", 10, 50, 3, 5, 7, 2, 0, 11, 47, 7},
      {"while an event runs", 10, 50, 3, 5, 7, 0, 1, 11, 47, 7},
      {"encounters off", 10, 50, 3, -1, 7, 0, 0, 11, 47, 7},
      {"the countdown goes below zero", 0, 2, 3, 0, 0, 0, 0, 1, -1, 1},
      {"counters at the ends of their range", kMax, kMin, 1, 0, kMax, 0, 0, kMax, kMin, kMax},
      {"a negative step cost from a save", 0, kMax, -1, 0, 0, 0, 0, 1, kMax, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto field = std::make_unique<FieldMap>();
    gameData.steps() = c.steps;
    gameData.encounterCountdown() = c.countdown;
    gameData.stepCost() = c.stepCost;
    gameData.encounterMean() = c.mean;
    gameData.encounterSteps() = c.encounterSteps;
    // A nonzero jump distance is a jump in progress; it stops only the encounter-step counter from
    // rising.
    field->jumpDistance = c.jump;
    eventScript.running = c.eventRunning;
    field->EncounterStep();
    EXPECT_EQ(gameData.steps(), c.wantSteps);
    EXPECT_EQ(gameData.encounterCountdown(), c.wantCountdown);
    EXPECT_EQ(gameData.encounterSteps(), c.wantEncounterSteps);
  }
}

}  // namespace
