// The field's drawing on state built by hand in the field object, read back from the kit's
// log of drawing calls and from the screen's pixels: cell and actor placement, the view's
// bounds, the order and choice of actors per cell, blinking, transparency and the jump height,
// bounds on data, the rings, the four effects and the tint.
#include "ViewFixture.h"

namespace {

using namespace view_test;

// Screen positions follow the camera. With the camera centre at (20.5, 30.5), cell (20, 30) lands
// at (152, 112), and scroll is subtracted, so scroll (-4, 4) gives (156, 108). The player's sprite
// sits 16 pixels above its cell and moves by its step, as in 108 - 3 - 16 = 89.
TEST_F(ViewTest, CellsAndActorsArePlacedByTheCameraCellAndScroll) {
  const struct {
    const char* name;
    int cameraX, cameraY, scrollX, scrollY;  // what a snap or the camera left
    int offsetX, offsetY;                     // the player's step
    int cellX, cellY;                         // where the marked cell is drawn
    int playerX, playerY;
  } cases[] = {
      {"snapped", -1, -1, 0, 0, 0, 0, 152, 112, 152, 96},
      {"scrolled", 20, 30, -4, 4, 2, -3, 156, 108, 158, 89},
      {"next cell", 19, 31, 7, -8, 0, 0, 161, 104, 161, 88},
  };
  // In "next cell" the camera sits one column left of the marked cell and one row below it. So the
  // cell is drawn at 152 + 16 - 7 = 161 and 112 - 16 + 8 = 104.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    FieldMap& f = fieldMap;
    f.layers[0][30 * kMapSide + 20] = 7;
    // A camera of -1 keeps what Fresh's snap left, and the else branch checks those values.
    if (c.cameraX != -1) {
      f.cameraCellX = c.cameraX;
      f.cameraCellY = c.cameraY;
      f.scrollX = c.scrollX;
      f.scrollY = c.scrollY;
    } else {
      EXPECT_EQ(f.cameraCentreX, 20.5);
      EXPECT_EQ(f.cameraCentreY, 30.5);
      EXPECT_EQ(f.scrollX, 0);
      EXPECT_EQ(f.scrollY, 0);
    }
    f.actors[0].offsetX = static_cast<int16_t>(c.offsetX);
    f.actors[0].offsetY = static_cast<int16_t>(c.offsetY);
    // Facing right on walk frame 1 selects Sprite(kLeader, kRight, 1), so finding that handle
    // proves both direction and frame were used.
    f.actors[0].direction = kRight;
    f.actors[0].walkFrame = 1;
    f.Draw(0);
    const std::vector<Call> cell = DrawsOf(Chip(7));
    ASSERT_EQ(cell.size(), 1u);
    EXPECT_EQ(cell[0].Arg(0), c.cellX);
    EXPECT_EQ(cell[0].Arg(1), c.cellY);
    // Arg(3) is the transparency flag of DrawGraph; the cell and the sprite both pass 1.
    EXPECT_EQ(cell[0].Arg(3), 1) << "transparent";
    const std::vector<Call> player = DrawsOf(Sprite(kLeader, kRight, 1));
    ASSERT_EQ(player.size(), 1u);
    EXPECT_EQ(player[0].Arg(0), c.playerX);
    EXPECT_EQ(player[0].Arg(1), c.playerY);
    EXPECT_EQ(player[0].Arg(3), 1);
  }
}

// The full view is 17 columns by 18 rows, from x 24 to 24 + 16·16 = 280 and from y -16 to -16 +
// 17·16 = 256. Near the map's edges only cells inside the map remain. At (0, 0) that is columns
// 0..8 and rows 0..9, starting at the camera cell's (152, 112). At (255, 255) nothing past cell
// 255 is drawn.
TEST_F(ViewTest, OnlyViewCellsInsideTheMapAreDrawn) {
  const struct {
    int x, y;
    int columns, rows;
    int minX, maxX, minY, maxY;
  } cases[] = {
      {20, 30, 17, 18, 24, 280, -16, 256},
      {0, 0, 9, 10, 152, 280, 112, 256},
      {255, 255, 9, 9, 24, 152, -16, 112},
      {3, 250, 12, 14, 104, 280, -16, 192},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "player at " << c.x << ", " << c.y);
    Fresh();
    Player(c.x, c.y, kDown);
    // Draw(1) draws the cells but no actors or borders, so every Chip(kFloor) call is one floor
    // cell.
    fieldMap.Draw(1);
    const std::vector<Call> cells = DrawsOf(Chip(kFloor));
    ASSERT_EQ(cells.size(), static_cast<size_t>(c.columns * c.rows));
    long long minX = LLONG_MAX, maxX = LLONG_MIN, minY = LLONG_MAX, maxY = LLONG_MIN;
    for (const Call& d : cells) {
      minX = std::min(minX, d.Arg(0));
      maxX = std::max(maxX, d.Arg(0));
      minY = std::min(minY, d.Arg(1));
      maxY = std::max(maxY, d.Arg(1));
    }
    EXPECT_EQ(minX, c.minX);
    EXPECT_EQ(maxX, c.maxX);
    EXPECT_EQ(minY, c.minY);
    EXPECT_EQ(maxY, c.maxY);
    EXPECT_TRUE(DrawsOf(kEdgeLeft).empty()) << "no borders with skipActors";
  }
}

// Lower values of zero, negative, or beyond the definitions (512, 32767) fall back to
// system0Image. Such upper values (-1, 600) draw nothing. A tile whose chip lies outside the
// tileset (2000, -3) draws nothing at all.
TEST_F(ViewTest, LayerValuesChooseTheirChipOrNothing) {
  const struct {
    const char* name;
    int lower, upper;
    int chipOfSeven;   // chip shown by tile 7 (-1: its row untouched)
    int currentFrame;  // of tile 7
    std::vector<int> drawn;  // at the marked cell, in order
  } cases[] = {
      {"tile 0 below", 0, 0, -1, 0, {kSystem0}},
      {"negative below", -5, 0, -1, 0, {kSystem0}},
      {"beyond the definitions below", 512, 0, -1, 0, {kSystem0}},
      {"largest number below", 32767, 0, -1, 0, {kSystem0}},
      {"a tile below", 7, 0, -1, 0, {Chip(7)}},
      {"a chip beyond the tileset", 7, 0, 2000, 0, {}},
      {"a negative chip", 7, 0, -3, 0, {}},
      {"a current frame beyond the frames", 7, 0, 9, 12, {Chip(9)}},
      {"a tile above", 5, 7, -1, 0, {Chip(5), Chip(7)}},
      {"negative above", 5, -1, -1, 0, {Chip(5)}},
      {"beyond the definitions above", 5, 600, -1, 0, {Chip(5)}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    FieldMap& f = fieldMap;
    f.layers[0][30 * kMapSide + 20] = static_cast<int16_t>(c.lower);
    f.layers[1][30 * kMapSide + 20] = static_cast<int16_t>(c.upper);
    if (c.chipOfSeven != -1) {
      std::fill(std::begin(f.tileDefs[7].chips), std::end(f.tileDefs[7].chips), int16_t{7});
      // The odd chip goes into slot 0 for frame 0, or into the last slot when the current frame is
      // 12. The frame-12 case therefore expects an out-of-range current frame to show the last
      // slot's chip, 9.
      f.tileDefs[7].chips[c.currentFrame == 0 ? 0 : TileDef::kFrames - 1] =
          static_cast<int16_t>(c.chipOfSeven);
    }
    f.tileDefs[7].currentFrame = static_cast<int16_t>(c.currentFrame);
    // Only calls at (152, 112), where the marked cell (20, 30) is drawn, are collected; the upper
    // layer follows the lower.
    f.Draw(1);
    std::vector<int> drawn;
    for (const Call& d : Logged("DrawGraph"))
      if (d.Arg(0) == 152 && d.Arg(1) == 112) drawn.push_back(static_cast<int>(d.Arg(2)));
    EXPECT_EQ(drawn, c.drawn);
  }
}

// Rows are drawn top to bottom. Within a row, objects (any kind but 0) come before characters,
// each group left to right by column. On one cell the higher index is drawn first, so the lower
// ends on top, and only the highest and lowest of a group there are drawn. Ring object 600 joins
// the characters and 601 the objects. The view reaches columns 12..28 and rows 22..39 around
// camera cell (20, 30).
TEST_F(ViewTest, ActorsAreDrawnByRowGroupColumnAndIndex) {
  struct Placed {
    int index, x, y, kind, sprite;
  };
  const struct {
    const char* name;
    std::vector<Placed> actors;
    std::vector<std::string> order;
  } cases[] = {
      {"three characters and the player on one cell: the highest and the lowest",
       {{3, 20, 30, 0, 3}, {5, 20, 30, 0, 5}, {9, 20, 30, 0, 9}},
       {"C9", "C34"}},
      {"the lower index on top", {{4, 21, 30, 0, 4}, {7, 21, 30, 0, 7}}, {"C34", "C7", "C4"}},
      {"objects of a row before its characters",
       {{2, 21, 30, 0, 2}, {6, 22, 30, 1, 40}},
       {"T40", "C34", "C2"}},
      {"rows from the top", {{2, 20, 29, 0, 2}, {6, 20, 31, 1, 40}}, {"C2", "C34", "T40"}},
      {"two objects and a character on a cell",
       {{10, 21, 30, 1, 40}, {11, 21, 30, 1, 41}, {12, 21, 30, 0, 12}},
       {"T41", "T40", "C34", "C12"}},
      {"three objects on a cell", {{10, 21, 30, 1, 40}, {11, 21, 30, 1, 41}, {13, 21, 30, 1, 42}},
       {"T42", "T40", "C34"}},
      {"the base ring object goes with the characters",
       {{8, 19, 30, 1, 600}, {6, 21, 30, 1, 40}},
       {"T40", "R", "C34"}},
      {"the rising ring object goes with the objects", {{8, 21, 30, 1, 601}}, {"R", "C34"}},
      {"kinds beyond 1 are objects", {{6, 21, 30, 2, 40}, {2, 20, 30, 0, 2}}, {"T40", "C2", "C34"}},
      {"the view's edges",
       {{1, 28, 30, 0, 1}, {2, 29, 30, 0, 2}, {3, 20, 22, 0, 3}, {4, 20, 21, 0, 4},
        {5, 20, 39, 0, 5}, {6, 20, 40, 0, 6}, {7, 12, 30, 0, 7}, {9, 11, 30, 0, 9}},
       {"C3", "C7", "C34", "C1", "C5"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    // Actor() raises eventCount as it goes, so each placed index counts as belonging to an event.
    for (const Placed& p : c.actors) Actor(p.index, p.x, p.y, p.kind, p.sprite);
    fieldMap.Draw(0);
    EXPECT_EQ(ActorDraws(), c.order);
  }
}

// Hidden, inactive and sprite-0 actors are left out, and so is actor 20, whose index is not below
// eventCount.
TEST_F(ViewTest, HiddenInactiveSpritelessAndUncountedActorsAreLeftOut) {
  Actor(2, 21, 30);
  Actor(3, 22, 30).hidden = 1;
  Actor(4, 23, 30).active = 0;
  Actor(5, 24, 30, 0, 0);
  Actor(6, 25, 30);
  Actor(20, 26, 30);
  // This is set after Actor(20, ...), which had raised eventCount to 21.
  fieldMap.eventCount = 10;  // actor 20 belongs to no event of the map
  fieldMap.Draw(0);
  EXPECT_EQ(ActorDraws(), (std::vector<std::string>{"C34", "C2", "C6"}));
}

// The blink state flips on every Draw call, whether or not it draws actors, and the first call
// hides the actor. In the second case the calls run hidden, skipped, hidden, shown.
TEST_F(ViewTest, ABlinkingActorShowsOnEveryOtherDrawCall) {
  const struct {
    const char* name;
    std::vector<int> skipActors;  // the Draw calls made, one after another
    std::vector<bool> shown;      // for the calls that draw actors
  } cases[] = {
      {"frame after frame", {0, 0, 0, 0, 0}, {false, true, false, true, false}},
      // Twice in one frame counts as two calls, as does a call that leaves out the actors.
      {"a call without actors between", {0, 1, 0, 0}, {false, false, true}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    Actor(2, 21, 30).blinking = 1;
    std::vector<bool> shown;
    for (int skip : c.skipActors) {
      kit::ClearDrawLog();
      fieldMap.Draw(skip);
      // Draw(1) still flips the blink but draws no actors, so it adds no entry to shown.
      if (skip) continue;
      shown.push_back(!DrawsOf(Sprite(2)).empty());
      EXPECT_EQ(DrawsOf(Sprite(kLeader)).size(), 1u) << "the player does not blink";
    }
    EXPECT_EQ(shown, c.shown);
  }
}

// Transparency t gives alpha blending with 255 - t, so 100 gives 155, and values past 255 stop at
// 0. The jump height is added to the player's y only while jumpDistance is non-zero, with the
// fraction dropped: 96 - 8.5 = 87.5 becomes 87.
TEST_F(ViewTest, TransparencyAndTheJumpHeightApplyToTheirActor) {
  const struct {
    const char* name;
    int actor;
    int transparency;
    int jumpDistance;
    double jumpHeight;
    int x, y, blend, param;
  } cases[] = {
      {"opaque", 0, 0, 0, 0, 152, 96, kBlendNone, 0},
      {"see-through", 0, 100, 0, 0, 152, 96, kBlendAlpha, 155},
      {"beyond 255 clamps to nothing", 0, 300, 0, 0, 152, 96, kBlendAlpha, 0},
      {"jumping", 0, 0, 3, -8.5, 152, 87, kBlendNone, 0},
      {"jumping higher", 0, 0, 1, -13.5, 152, 82, kBlendNone, 0},
      {"a height without a jump", 0, 0, 0, -13.0, 152, 96, kBlendNone, 0},
      {"only the player jumps", 2, 0, 3, -8.5, 168, 96, kBlendNone, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    // Actor 2 stands one cell right of the player, so it is drawn at x 168.
    if (c.actor != 0) Actor(c.actor, 21, 30);
    fieldMap.actors[c.actor].transparency = static_cast<int16_t>(c.transparency);
    fieldMap.jumpDistance = c.jumpDistance;
    fieldMap.jumpHeight = c.jumpHeight;
    fieldMap.Draw(0);
    const std::vector<Call> d = DrawsOf(c.actor == 0 ? Sprite(kLeader) : Sprite(c.actor));
    ASSERT_EQ(d.size(), 1u);
    EXPECT_EQ(d[0].Arg(0), c.x);
    EXPECT_EQ(d[0].Arg(1), c.y);
    EXPECT_EQ(d[0].blend, c.blend);
    EXPECT_EQ(d[0].param, c.param);
    // What follows the actors is drawn without blending.
    const std::vector<Call> edge = DrawsOf(kEdgeRight);
    ASSERT_EQ(edge.size(), 1u);
    EXPECT_EQ(edge[0].blend, kBlendNone);
    // The right border passes a transparency flag of 0, unlike actors and cells.
    EXPECT_EQ(edge[0].Arg(3), 0) << "opaque";
  }
}

// Characters take sprites 0..63, directions 0..3 and walk frames 0..3, drawn with handle kChipBase
// + kTileChips + 16·sprite + 4·direction + frame. Objects of kind 1 show chip 511 but nothing for
// 512, 599 or -7.
TEST_F(ViewTest, SpriteNumbersDirectionsAndFramesOutsideTheTablesDrawNothing) {
  const struct {
    int kind, sprite, direction, walkFrame;
    int drawn;  // handle, or -1 for nothing
  } cases[] = {
      {0, 63, 3, 3, Sprite(63, 3, 3)},
      {0, 64, 0, 0, -1},
      {0, -2, 0, 0, -1},
      {0, 1000, 0, 0, -1},
      {0, 5, 4, 0, -1},
      {0, 5, -1, 0, -1},
      {0, 5, 0, 4, -1},
      {0, 5, 0, 255, -1},
      {1, 511, 0, 0, Chip(511)},
      {1, 512, 0, 0, -1},
      {1, 599, 0, 0, -1},
      {1, -7, 0, 0, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << c.kind << " sprite " << c.sprite
                                    << " direction " << c.direction << " frame " << c.walkFrame);
    Fresh();
    FieldActor& a = Actor(2, 21, 30, c.kind, c.sprite);
    a.direction = static_cast<int16_t>(c.direction);
    a.walkFrame = static_cast<uint8_t>(c.walkFrame);
    fieldMap.Draw(0);
    std::vector<long long> drawn;
    for (const Call& d : Logged("DrawGraph"))
      if (d.Arg(0) == 168 && d.Arg(2) != Chip(kFloor)) drawn.push_back(d.Arg(2));
    EXPECT_EQ(drawn, c.drawn == -1 ? std::vector<long long>{} : std::vector<long long>{c.drawn});
  }
}

// Each DrawRings call draws seven pictures, all at x = 100 - 16 = 84 with additive blending. The
// first two are the base ring's halves at y 62 and 78, 16 apart; the other five are the rising
// rings, their brightness set by their height.
TEST_F(ViewTest, RingsRiseFromTheirStartValuesAndRestartWhenIdle) {
  FieldMap& f = fieldMap;
  f.LoadAssets();  // the start values; no picture exists here
  for (int i = 0; i < 2; ++i) f.ringImages[i] = kRingBase + i;
  // The start value is a float widened to double, so it equals 10.6f but not the double 10.6.
  EXPECT_EQ(f.ringPosition[0], static_cast<double>(10.6f));
  EXPECT_NE(f.ringPosition[0], 10.6) << "a single-precision start value";
  EXPECT_EQ(f.ringPosition[3], -19.0);
  kit::ClearDrawLog();
  const uint64_t draws = kit::RandomUpToCalls();
  // No ring starts idle, so RandomUpTo is not called and each ring just steps once.
  f.DrawRings(100, 50, 0);
  EXPECT_EQ(kit::RandomUpToCalls(), draws) << "no ring was idle";
  const std::vector<Call> d = Logged("DrawGraph");
  // The base ring, then each rising ring with its brightness by its height.
  const struct {
    int y, image, param;
  } expected[] = {{62, 0, 64}, {78, 1, 64}, {40, 0, 110}, {35, 0, 90},
                  {48, 0, 142}, {11, 0, 0}, {23, 0, 42}};
  ASSERT_EQ(d.size(), std::size(expected));
  for (size_t i = 0; i < d.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(d[i].Arg(0), 84);
    EXPECT_EQ(d[i].Arg(1), expected[i].y);
    EXPECT_EQ(d[i].Arg(2), kRingBase + expected[i].image);
    EXPECT_EQ(d[i].blend, kBlendAdd);
    EXPECT_EQ(d[i].param, expected[i].param);
  }
  EXPECT_EQ(kit::State().draw.blendMode, kBlendNone) << "blending is left off";
  EXPECT_DOUBLE_EQ(f.ringPosition[2], 18.35);
  EXPECT_DOUBLE_EQ(f.ringSpeed[2], -1.15);

  // A position of -32768 marks a ring as idle. The next DrawRings restarts it with one
  // RandomUpTo(32) draw that sets its speed, then steps it. For example, random 5 gives speed
  // -1.375 and position 29.625, drawn at y 50 + 29 - 20 = 59 with brightness 186.
  const struct {
    const char* name;
    int which;
    int random;  // the RandomUpTo(32) of the restart
    double speed, position;
    int y, param;
  } restarts[] = {
      {"slow", 0, 5, -1.375, 29.625, 50 + 29 - 20, 186},
      {"fast", 0, 0, -2.275, 28.725, 50 + 28 - 20, 182},
      {"the rising ring image 1", 1, 32, -1.375, 29.625, 50 + 16 + 29 - 20, 186},
  };
  for (const auto& r : restarts) {
    SCOPED_TRACE(r.name);
    for (int i = 0; i < FieldMap::kRings; ++i) {
      f.ringPosition[i] = 0;
      f.ringSpeed[i] = -5;  // far from ending
    }
    // Ring 2 is drawn as calls[4], after the two base-ring pictures and rings 0 and 1.
    f.ringPosition[2] = -32768.0;
    kit::QueueRandomUpTo({r.random});
    const uint64_t before = kit::RandomUpToCalls();
    kit::ClearDrawLog();
    f.DrawRings(100, 50, r.which);
    EXPECT_EQ(kit::RandomUpToCalls(), before + 1);
    EXPECT_DOUBLE_EQ(f.ringSpeed[2], r.speed);
    EXPECT_DOUBLE_EQ(f.ringPosition[2], r.position);
    const std::vector<Call> calls = Logged("DrawGraph");
    ASSERT_EQ(calls.size(), 7u);
    EXPECT_EQ(calls[1].Arg(2), kRingBase + 1) << "the base ring is whole for either kind";
    // With image 1 the rising ring sits 16 pixels lower, at 50 + 16 + 29 - 20.
    EXPECT_EQ(calls[4].Arg(1), r.y);
    EXPECT_EQ(calls[4].Arg(2), kRingBase + r.which);
    EXPECT_EQ(calls[4].param, r.param);
  }
}

// Each call adds 0.025 to a ring's speed. Ring 1 goes from -0.13 to -0.105 and is still drawn. It
// then reaches -0.08, above -0.1, so it turns idle and is not drawn. The third call restarts it
// with one random draw.
TEST_F(ViewTest, ARingEndsOnceItsSpeedRisesAboveMinusATenthAndRestartsOnTheNextCall) {
  FieldMap& f = fieldMap;
  for (int i = 0; i < FieldMap::kRings; ++i) {
    f.ringPosition[i] = 0;
    f.ringSpeed[i] = -5;
  }
  f.ringPosition[1] = 3;
  f.ringSpeed[1] = -0.13;
  const struct {
    size_t risingDrawn;
    bool idleAfter;
    uint64_t randomDraws;
  } calls[] = {{5, false, 0}, {4, true, 0}, {5, false, 1}};
  for (size_t k = 0; k < std::size(calls); ++k) {
    SCOPED_TRACE(k);
    kit::ClearDrawLog();
    const uint64_t before = kit::RandomUpToCalls();
    f.DrawRings(100, 50, 0);
    // This is the two base-ring pictures plus the rising rings drawn in that call.
    EXPECT_EQ(Logged("DrawGraph").size(), 2 + calls[k].risingDrawn);
    EXPECT_EQ(f.ringPosition[1] == -32768.0, calls[k].idleAfter);
    EXPECT_EQ(kit::RandomUpToCalls() - before, calls[k].randomDraws);
  }
}

// Every ring object in view steps the rings once, so n objects step them n times per Draw. For two
// objects the speed goes -2, -1.975, -1.95 and the position 0, -1.975, -3.925.
TEST_F(ViewTest, EveryRingObjectInViewAdvancesTheRings) {
  for (int objects : {1, 2, 3}) {
    SCOPED_TRACE(objects);
    Fresh();
    for (int k = 0; k < objects; ++k) Actor(2 + k, 21 + k, 30, 1, 600);
    for (int i = 0; i < FieldMap::kRings; ++i) {
      fieldMap.ringPosition[i] = 0;
      fieldMap.ringSpeed[i] = -2;
    }
    fieldMap.Draw(0);
    double p = 0, v = -2;
    for (int k = 0; k < objects; ++k) {
      v += 0.025;
      p += v;
    }
    EXPECT_DOUBLE_EQ(fieldMap.ringPosition[0], p);
  }
}

// Effect 0 sets its timer to 20 whatever value it is given. Over the next 20 draws the circle's
// radius grows by 21 per draw (21·19 = 399 on the last) while its alpha falls. After that no
// circle is drawn and the timer is 0.
TEST_F(ViewTest, TheLightCircleGrowsAsItFades) {
  Player(20, 30, kDown);
  fieldMap.StartEffect(0, -65536);
  EXPECT_EQ(fieldMap.effectTimers[0], 20);
  const struct {
    int draw;  // the Draw call, from 1
    int radius, alpha;
  } expected[] = {{1, 0, 255}, {2, 21, 244}, {3, 42, 232}, {20, 399, 28}};
  std::vector<Call> circles;
  for (int draw = 1; draw <= 22; ++draw) {
    kit::ClearDrawLog();
    // The centre is x 160 while the camera is on the player's cell, and moves 16 pixels left to
    // 144 once the camera is one cell right.
    if (draw == 3) fieldMap.cameraCellX = 21;  // the circle stays on its cell
    fieldMap.Draw(0);
    const std::vector<Call> c = Logged("DrawCircle");
    const auto* e = std::find_if(std::begin(expected), std::end(expected),
                                 [&](const auto& x) { return x.draw == draw; });
    if (draw > 20) {
      EXPECT_TRUE(c.empty()) << draw;
      continue;
    }
    ASSERT_EQ(c.size(), 1u) << draw;
    if (e == std::end(expected)) continue;
    SCOPED_TRACE(draw);
    EXPECT_EQ(c[0].Arg(0), draw >= 3 ? 144 : 160);
    EXPECT_EQ(c[0].Arg(1), 120);
    EXPECT_EQ(c[0].Arg(2), e->radius);
    EXPECT_EQ(c[0].Arg(3), static_cast<long long>(MakeScreenColor(89, 209, 251)));
    EXPECT_EQ(c[0].Arg(4), 1) << "filled";
    EXPECT_EQ(c[0].blend, kBlendAlpha);
    EXPECT_EQ(c[0].param, e->alpha);
  }
  EXPECT_EQ(fieldMap.effectTimers[0], 0);
}

// The timer counts down one per draw. On the even values 4 and 2, an opaque full-screen red
// rectangle replaces every pixel. On odd values, and once the timer is 0, nothing is drawn.
TEST_F(ViewTest, TheRedFlashShowsOnEveryEvenTimerValue) {
  fieldMap.StartEffect(3, 4);
  std::vector<int> red;
  for (int draw = 1; draw <= 6; ++draw) {
    // Repainting dark grey before each draw lets the pixel check tell whether that very draw laid
    // red.
    DrawRect(0, 0, 320, 240, MakeScreenColor(10, 10, 10), 1);
    kit::ClearDrawLog();
    fieldMap.Draw(1);
    const std::vector<Call> rects = Logged("DrawRect");
    red.push_back(static_cast<int>(rects.size()));
    if (!rects.empty()) {
      EXPECT_EQ(rects[0].args, (std::vector<long long>{0, 0, 320, 240, 0x800000, 1}));
      EXPECT_EQ(rects[0].blend, kBlendNone);
    }
    EXPECT_EQ(Pixel(100, 100), rects.empty() ? 0x0A0A0Au : 0x800000u) << draw;
  }
  EXPECT_EQ(red, (std::vector<int>{1, 0, 1, 0, 0, 0}));
}

// The player at (10, 5) is snapped to (152, 112), and the cell ahead is 16 pixels away. The
// picture is drawn 40 pixels left of and above that cell, so facing left gives 152 - 16 - 40 = 96
// and 112 - 40 = 72. Each of the eight frames shows for two draws, and the 17th draw shows none.
TEST_F(ViewTest, TheBreakAnimationIsCentredOneCellAhead) {
  const struct {
    int direction;
    int x, y;
  } cases[] = {{kLeft, 96, 72}, {kRight, 128, 72}, {kUp, 112, 56}, {kDown, 112, 88}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.direction);
    Fresh();
    Player(10, 5, c.direction);
    fieldMap.StartEffect(1, 0);
    std::vector<long long> frames;
    for (int draw = 1; draw <= 17; ++draw) {
      kit::ClearDrawLog();
      fieldMap.Draw(0);
      for (const Call& d : Logged("DrawGraph")) {
        if (d.Arg(2) < kBreakBase || d.Arg(2) >= kBreakBase + 8) continue;
        frames.push_back(d.Arg(2) - kBreakBase);
        EXPECT_EQ(d.Arg(0), c.x);
        EXPECT_EQ(d.Arg(1), c.y);
        EXPECT_EQ(d.Arg(3), 1);
        EXPECT_EQ(d.blend, kBlendAdd);
        EXPECT_EQ(d.param, 255);
      }
    }
    EXPECT_EQ(frames, (std::vector<long long>{0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7}));
  }
}

// The indicator shows each of its four frames for two draws, 16 pixels above the player sprite,
// jump height included. Hiding the player skips the picture but the cycle keeps counting. A start
// value of 100 draws nothing once, then restarts at frame 0.
TEST_F(ViewTest, TheTelepathyIndicatorCyclesOverThePlayer) {
  const struct {
    const char* name;
    int value;
    std::vector<int> hiddenOnDraws;  // draws (from 1) with the player hidden
    std::vector<long long> frames;   // -1: not drawn
  } cases[] = {
      {"on", 1, {}, {0, 0, 1, 1, 2, 2, 3, 3, 0, 0, 1}},
      // The cycle goes on while the player is not drawn.
      {"the player hidden for a while", 1, {2, 3, 4}, {0, -1, -1, -1, 2, 2, 3, 3, 0, 0, 1}},
      {"a value beyond the cycle rejoins it", 100, {}, {-1, 0, 0, 1, 1}},
      {"off", 0, {}, {-1, -1, -1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    // The jump lifts the player by 10 pixels, and the indicator follows it.
    fieldMap.jumpDistance = 2;
    fieldMap.jumpHeight = -10;
    fieldMap.StartEffect(2, c.value);
    std::vector<long long> frames;
    for (size_t draw = 1; draw <= c.frames.size(); ++draw) {
      // The player is hidden exactly on the draws listed in hiddenOnDraws.
      fieldMap.actors[0].hidden = std::count(c.hiddenOnDraws.begin(), c.hiddenOnDraws.end(),
                                             static_cast<int>(draw)) > 0;
      kit::ClearDrawLog();
      fieldMap.Draw(0);
      long long frame = -1;
      for (const Call& d : Logged("DrawGraph")) {
        if (d.Arg(2) < kTelepathyBase || d.Arg(2) >= kTelepathyBase + 4) continue;
        frame = d.Arg(2) - kTelepathyBase;
        EXPECT_EQ(d.Arg(0), 152);
        EXPECT_EQ(d.Arg(1), 96 - 10 - 16) << "over the jumping player";
      }
      frames.push_back(frame);
    }
    EXPECT_EQ(frames, c.frames);
  }
  // Switched off by a value of 0.
  fieldMap.StartEffect(2, 0);
  EXPECT_EQ(fieldMap.effectTimers[2], 0);
}

// Effect numbers outside 0..63 change no timer. Effects 4 and 63 store 1 for the value 77 rather
// than the value itself. Effect 3 stores its value clamped to the int16_t range.
TEST_F(ViewTest, EffectNumbersAndValuesOutsideTheirRanges) {
  const struct {
    int n, value;
    int timerOf4, timerOf63;  // what the timers then hold
    int16_t timerOf3;
  } cases[] = {
      {-1, 5, 0, 0, 0},     {64, 5, 0, 0, 0},       {INT_MIN, 5, 0, 0, 0},
      {INT_MAX, 5, 0, 0, 0}, {4, 77, 1, 0, 0},      {63, 77, 0, 1, 0},
      {3, 100000, 0, 0, 32767}, {3, -100000, 0, 0, -32768},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.n << ", " << c.value);
    Fresh();
    fieldMap.StartEffect(c.n, c.value);
    EXPECT_EQ(fieldMap.effectTimers[4], c.timerOf4);
    EXPECT_EQ(fieldMap.effectTimers[63], c.timerOf63);
    EXPECT_EQ(fieldMap.effectTimers[3], c.timerOf3);
    // Effects 0..2 are left at 0 by every one of these calls.
    for (int k : {0, 1, 2}) EXPECT_EQ(fieldMap.effectTimers[k], 0);
    fieldMap.Draw(0);
    // Effects 4-63 draw nothing and keep their timers.
    EXPECT_EQ(fieldMap.effectTimers[4], c.timerOf4);
    EXPECT_TRUE(Logged("DrawCircle").empty());
  }
  // ClearEffects zeroes every timer, including the 20 that effect 0 has just set.
  fieldMap.StartEffect(0, 0);
  fieldMap.ClearEffects();
  for (int16_t t : fieldMap.effectTimers) EXPECT_EQ(t, 0);
}

// One Draw with all four effects and a tint lays the circle, the break, the red flash, the tint,
// the telepathy indicator, then both borders. The flash is told from the tint by its colour,
// 0x800000.
TEST_F(ViewTest, TheTintCoversTheScreenBetweenTheFlashAndTheTelepathy) {
  DrawRect(0, 0, 320, 240, MakeScreenColor(200, 200, 200), 1);
  fieldMap.SetTint(10, 20, 30, 100);
  fieldMap.StartEffect(0, 0);
  fieldMap.StartEffect(1, 0);
  fieldMap.StartEffect(3, 2);
  fieldMap.StartEffect(2, 1);
  kit::ClearDrawLog();
  fieldMap.Draw(0);
  std::vector<std::string> order;
  for (const Call& c : Logged()) {
    if (c.op == "DrawCircle") order.push_back("circle");
    // Arg(4) of a DrawRect call is its colour.
    if (c.op == "DrawRect") order.push_back(c.Arg(4) == 0x800000 ? "red" : "tint");
    if (c.op != "DrawGraph") continue;
    const long long h = c.Arg(2);
    if (h >= kBreakBase && h < kBreakBase + 8) order.push_back("break");
    if (h >= kTelepathyBase && h < kTelepathyBase + 4) order.push_back("telepathy");
    if (h == kEdgeLeft || h == kEdgeRight) order.push_back("border");
  }
  EXPECT_EQ(order, (std::vector<std::string>{"circle", "break", "red", "tint", "telepathy",
                                             "border", "border"}));
  const std::vector<Call> rects = Logged("DrawRect");
  ASSERT_EQ(rects.size(), 2u);
  // rects[0] is the flash and rects[1] the tint, in colour (10, 20, 30) with alpha 100.
  EXPECT_EQ(rects[1].args, (std::vector<long long>{0, 0, 320, 240, 0x0A141E, 1}));
  EXPECT_EQ(rects[1].blend, kBlendAlpha);
  EXPECT_EQ(rects[1].param, 100);

  // Over the grey background (the flash is off on odd timers): round(c a / 255) added to
  // round(200 (255 - a) / 255).
  Fresh();
  DrawRect(0, 0, 320, 240, MakeScreenColor(200, 200, 200), 1);
  fieldMap.SetTint(10, 20, 30, 100);
  fieldMap.Draw(1);
  // Worked through: 10·100/255 = 3.92 rounds to 4, 20 gives 8 and 30 gives 12. Each grey channel
  // gives 200·155/255 = 121.6, which rounds to 122.
  EXPECT_EQ(Pixel(100, 100), (4u + 122u) << 16 | (8u + 122u) << 8 | (12u + 122u));
  EXPECT_EQ(kit::State().draw.blendMode, kBlendNone);

  // An alpha of 0 or below draws no tint rectangle.
  for (int alpha : {0, -5}) {
    SCOPED_TRACE(alpha);
    fieldMap.SetTint(10, 20, 30, alpha);
    kit::ClearDrawLog();
    fieldMap.Draw(1);
    EXPECT_TRUE(Logged("DrawRect").empty());
  }
  fieldMap.SetTint(10, 20, 30, 100);
  // ClearTint zeroes the alpha and the colour, so the next Draw lays no rectangle.
  fieldMap.ClearTint();
  EXPECT_EQ(fieldMap.tintAlpha, 0);
  EXPECT_EQ(fieldMap.tintR, 0);
  kit::ClearDrawLog();
  fieldMap.Draw(1);
  EXPECT_TRUE(Logged("DrawRect").empty());
}

}  // namespace
