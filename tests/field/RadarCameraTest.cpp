// The radar, its list of markers, the camera and the camera-mode indicator, on state built by
// hand in the field object, read back from the kit's log of drawing calls and from pixels.
#include "ViewFixture.h"

namespace {

using namespace view_test;

using RadarCameraTest = ViewTest;

// Markers sit on the frame one pixel per cell from (208, 168), so (5, 6) lands at (213, 174); the
// player's tile is divided by four, so (100, 40) lands at (233, 178).
TEST_F(RadarCameraTest, TheRadarShowsThePlayerAndTheMarkers) {
  FieldMap& f = fieldMap;
  f.radarMode = 1;
  Player(100, 40, kDown);
  f.radarList[0] = {5, 6, 0};
  f.radarList[1] = {7, 8, 1};
  f.radarList[2] = {9, 10, 2};   // a kind without a colour
  f.radarList[3] = {-1, 0, 0};   // the end
  f.radarList[4] = {11, 12, 0};  // past it
  // Both counters are set by hand, so the marker colours and the pulse radius below are fixed at
  // blink 3 and radius 3.
  f.radarBlink = 3;
  f.radarPulse = 3;
  ClearDrawTarget();
  f.DrawRadar();
  const uint32_t red = 0xC41010;
  // The player mark is a plus of five pixels around (233, 178), plus four dots at the pulse radius
  // 3, at (230, 178), (236, 178), (233, 175) and (233, 181).
  for (const auto& [x, y] : {std::pair{233, 178}, {232, 178}, {234, 178}, {233, 177}, {233, 179},
                             {230, 178}, {236, 178}, {233, 175}, {233, 181}}) {
    SCOPED_TRACE(testing::Message() << x << ", " << y);
    EXPECT_EQ(Pixel(x, y), red);
  }
  // The pixels between the plus and the pulse dots, and a diagonal one, stay unpainted on the
  // cleared target.
  for (const auto& [x, y] : {std::pair{235, 178}, {231, 178}, {233, 176}, {234, 179}})
    EXPECT_EQ(Pixel(x, y), 0u);
  EXPECT_EQ(Pixel(213, 174), 0x646464u) << "grey 12 c + 64";
  EXPECT_EQ(Pixel(215, 176), 0x405E40u) << "green 10 c + 64";
  // The kind-2 marker at (9, 10) has no colour, and the one at (11, 12) comes after the x −1
  // entry, so neither is drawn.
  EXPECT_EQ(Pixel(217, 178), 0u);
  EXPECT_EQ(Pixel(219, 180), 0u);
  // The blink counter is read after one draw, so it has gone from 3 to 4.
  EXPECT_EQ(f.radarBlink, 4);
}

// In modes 1 and 2 the half-transparent frame (alpha 128) is drawn at x 200. Mode 1 then draws the
// grid, kRadarBase + 1, opaque over it. Modes 0 and −1 draw nothing.
TEST_F(RadarCameraTest, TheRadarModeChoosesTheFrameAndTheGrid) {
  const struct {
    int mode, scene;
    std::vector<std::vector<long long>> draws;  // x, y, handle with blend and parameter
  } cases[] = {
      {0, 0, {}},
      {-1, 0, {}},
      {1, 0, {{200, 160, kRadarBase, kBlendAlpha, 128}, {200, 160, kRadarBase + 1, kBlendNone, 0}}},
      {2, 0, {{200, 160, kRadarBase, kBlendAlpha, 128}}},
      // The driving test shows it in any mode, further right.
      {0, 5, {{240, 160, kRadarBase, kBlendAlpha, 128}, {240, 160, kRadarBase + 1, kBlendNone, 0}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << " scene " << c.scene);
    // Each case starts from fresh state, so the blink counter starts at 0 and the log holds only
    // this case's calls.
    Fresh();
    fieldMap.radarMode = c.mode;
    SceneId = c.scene;
    fieldMap.DrawRadar();
    std::vector<std::vector<long long>> draws;
    for (const Call& d : Logged("DrawGraph"))
      draws.push_back({d.Arg(0), d.Arg(1), d.Arg(2), d.blend, d.param});
    EXPECT_EQ(draws, c.draws);
    // Blink reads 1 only where something was drawn, so a hidden radar leaves its counters as they
    // were.
    EXPECT_EQ(fieldMap.radarBlink, c.draws.empty() ? 0 : 1) << "the counters run while drawn";
    if (!c.draws.empty()) {
      // The field's player mark has nine pixels; the driving test's car five and three.
      EXPECT_EQ(Logged("DrawPixel").size(), c.scene == 5 ? 8u : 9u);
    }
    // Whatever blend the frame used, drawing ends with the blend set back to none.
    EXPECT_EQ(kit::State().draw.blendMode, kBlendNone);
  }
}

TEST_F(RadarCameraTest, TheDrivingTestsRadarMarksTheCarAndItsHeading) {
  // The car on tile (100, 40): (240 + 8 + 25, 168 + 10). The heading dots lie at the pulse
  // radius 3, 4.5 and 6, each coordinate truncated; the game's degree constant is a little
  // short, so a dot due west lands a pixel up and one due east a pixel short.
  const struct {
    double heading;
    int timed;
    std::vector<std::pair<int, int>> dots;
  } cases[] = {
      {0, 0, {{273, 175}, {273, 173}, {273, 172}}},
      {90, 0, {{270, 177}, {268, 177}, {267, 177}}},
      {180, 1, {{272, 180}, {272, 182}, {272, 183}}},
      {270, 4742, {{275, 178}, {277, 178}, {278, 178}}},
      {45, 0, {{270, 175}, {269, 174}, {268, 173}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "heading " << c.heading << " timed " << c.timed);
    Fresh();
    SceneId = 5;
    drivingTest.carX = 100.5;
    drivingTest.carY = 40.5;
    drivingTest.heading = c.heading;
    drivingTest.timedState = c.timed;
    fieldMap.radarPulse = 3;
    fieldMap.radarList[0] = {5, 6, 0};
    fieldMap.DrawRadar();
    // Any nonzero timedState, even 4742, turns the car and its heading dots white; otherwise they
    // are red.
    const long long colour = c.timed ? 0xFFFFFF : 0xC41010;
    // The car's plus comes first, then the three heading dots, then the markers, on a frame at x
    // 240: marker (5, 6) lands at (240 + 8 + 5, 168 + 6).
    std::vector<std::vector<long long>> expected = {
        {273, 178, colour}, {272, 178, colour}, {274, 178, colour}, {273, 177, colour},
        {273, 179, colour}};
    for (const auto& [x, y] : c.dots) expected.push_back({x, y, colour});
    expected.push_back({253, 174, 0x404040});  // the marker, grey at blink 0
    std::vector<std::vector<long long>> pixels;
    for (const Call& p : Logged("DrawPixel")) pixels.push_back(p.args);
    EXPECT_EQ(pixels, expected);
  }
}

// The player at tile (0, 0) sits at (208, 168), so the right-hand pulse dot's x gives the radius
// directly.
TEST_F(RadarCameraTest, TheRadarCountersBlinkAndPulse) {
  fieldMap.radarMode = 2;
  Player(0, 0, kDown);
  std::vector<int> blink, pulse;
  for (int call = 0; call < 40; ++call) {
    blink.push_back(fieldMap.radarBlink);
    pulse.push_back(fieldMap.radarPulse);
    kit::ClearDrawLog();
    fieldMap.DrawRadar();
    // The pulse pixel to the right lies at the radius drawn.
    const std::vector<Call> pixels = Logged("DrawPixel");
    // With no markers on the map, each draw logs just the player's nine pixels, and index 6 is the
    // right-hand pulse dot.
    ASSERT_EQ(pixels.size(), 9u);
    EXPECT_EQ(pixels[6].Arg(0), 208 + pulse.back());
  }
  // Each pulse value is read before its draw and lasts two draws. After 8 it goes back to 2, not
  // 0, while blink simply counts 0 to 15 and wraps.
  const std::vector<int> expectedPulse = {0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6,
                                          7, 7, 8, 8, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6,
                                          7, 7, 8, 8, 2, 2, 3, 3, 4, 4, 5, 5};
  EXPECT_EQ(pulse, expectedPulse);
  for (int call = 0; call < 40; ++call) EXPECT_EQ(blink[call], call % 16) << call;
}

TEST_F(RadarCameraTest, TheRadarListHoldsTheCurrentMapsMarkersInRingOrder) {
  // Every marker is cleared to map −1 first, so only the entries set below can belong to map 34.
  for (MapMarker& m : gameData.markers) m = MapMarker{-1, 0, 0, 0};
  gameData.currentMap() = 34;
  gameData.markers[7] = {34, 3, 4, 1};
  gameData.markers[5] = {34, 1, 2, 0};
  gameData.markers[6] = {33, 9, 9, 0};
  // The list follows marker index, so 5, 7 and then 2000 come out in that order. Entry 6 belongs
  // to map 33 and is left out.
  gameData.markers[2000] = {34, 63, 63, 0};
  gameData.markers[9] = {34, -1, 5, 0};  // off the map: only a save could hold it
  // Coordinates must lie in 0 to 63 on both axes, so x −1, x 64 and y −2 are all dropped.
  gameData.markers[10] = {34, 64, 5, 0};
  gameData.markers[11] = {34, 5, -2, 1};
  fieldMap.radarList[5] = {1, 1, 1};  // left over from another map
  fieldMap.BuildRadarList();
  const struct {
    int x, y, kind;
  } expected[] = {{1, 2, 0}, {3, 4, 1}, {63, 63, 0}};
  for (size_t i = 0; i < std::size(expected); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(fieldMap.radarList[i].x, expected[i].x);
    EXPECT_EQ(fieldMap.radarList[i].y, expected[i].y);
    EXPECT_EQ(fieldMap.radarList[i].kind, expected[i].kind);
  }
  // Every slot after the last marker gets x −1, including slot 5, which held an entry from another
  // map.
  for (int i = 3; i < FieldMap::kRadarEntries; ++i) EXPECT_EQ(fieldMap.radarList[i].x, -1) << i;

  // At most 64, the first in the ring.
  for (int i = 0; i < 100; ++i)
    gameData.markers[100 + i] = {34, static_cast<int16_t>(i % 64), 1, 0};
  fieldMap.BuildRadarList();
  EXPECT_EQ(fieldMap.radarList[0].x, 1);
  EXPECT_EQ(fieldMap.radarList[1].x, 3);
  EXPECT_EQ(fieldMap.radarList[2].x, 0) << "entry 100";
  EXPECT_EQ(fieldMap.radarList[63].x, 61) << "entry 161";

  // No map yet: the free entries (map -1) are no markers of it.
  gameData.currentMap() = -1;
  fieldMap.BuildRadarList();
  EXPECT_EQ(fieldMap.radarList[0].x, -1);
}

// ---- camera ----

struct CameraFrame {
  // The player's cell and pixel offset are set before UpdateCamera. The rest of the frame is what
  // the camera should hold afterwards.
  int cellX, cellY, offsetX, offsetY;  // the player during the frame
  double centreX, centreY, speed, lookAhead;
  int scrollX, scrollY;
};

struct CameraCase {
  const char* name;
  double centreX, centreY, speed, lookAheadSpeed;
  // mode is the requested camera mode and shownMode the one the indicator last showed. open goes
  // into the map header's first word, and any nonzero value there stops the look-ahead.
  int approach, mode, shownMode, open;
  std::vector<CameraFrame> frames;
};

// Traces worked out by hand from the rules (a separate script), not by this code.
const std::vector<CameraCase>& CameraCases() {
  // The target is the cell plus 0.5 plus the offset over 16. For example, cell 21 at offset −8
  // gives 21.0, and cell 20 at offset 4 gives 20.75.
  static const std::vector<CameraCase> cases = {
      // The step of at least 0.3 cells reaches the target every frame on an axis, so the
      // camera never lags a walking or running player; only its speed changes.
      {"centred, running right",
       20.5, 30.5, 0.12, 0, -1, 1, 1, 0,
       {{20, 30, 4, 0, 20.75, 30.5, 0.145, 0, 4, 0},
        {21, 30, -8, 0, 21.0, 30.5, 0.17, 0, -8, 0},
        {21, 30, -4, 0, 21.25, 30.5, 0.195, 0, -4, 0},
        {21, 30, 0, 0, 21.5, 30.5, 0.22, 0, 0, 0},
        {21, 30, 4, 0, 21.75, 30.5, 0.245, 0, 4, 0},
        {22, 30, -8, 0, 22.0, 30.5, 0.12, 0, -8, 0}}},
      {"centred, walking right",
       20.5, 30.5, 0.12, 0, -1, 1, 1, 0,
       {{20, 30, 2, 0, 20.625, 30.5, 0.12, 0, 2, 0},
        {20, 30, 4, 0, 20.75, 30.5, 0.12, 0, 4, 0},
        {20, 30, 6, 0, 20.875, 30.5, 0.12, 0, 6, 0},
        {21, 30, -8, 0, 21.0, 30.5, 0.12, 0, -8, 0}}},
      {"centred, four cells behind: 0.3 a frame until the speed passes it",
       20.5, 30.5, 0.12, 0, -1, 1, 1, 0,
       {{20, 34, 0, 0, 20.5, 30.8, 0.145, 0, 0, 4},
        {20, 34, 0, 0, 20.5, 31.1, 0.17, 0, 0, -7},
        {20, 34, 0, 0, 20.5, 31.4, 0.195, 0, 0, -2},
        {20, 34, 0, 0, 20.5, 31.7, 0.22, 0, 0, 3},
        {20, 34, 0, 0, 20.5, 32.0, 0.245, 0, 0, -8},
        {20, 34, 0, 0, 20.5, 32.3, 0.27, 0, 0, -4},
        {20, 34, 0, 0, 20.5, 32.6, 0.295, 0, 0, 1},
        {20, 34, 0, 0, 20.5, 32.9025, 0.32, 0, 0, 6}}},
      {"looking ahead up and right",
       20.5, 30.5, 0.12, 0.15, 3, 0, 1, 0,
       {{20, 30, 0, 0, 20.590156114601285, 30.409843885398715, 0.1275, 0.15, 1, -2},
        {20, 30, 0, 0, 20.68561553006147, 30.31438446993853, 0.135, 0.3, 2, -3},
        {20, 30, 0, 0, 20.78637824638055, 30.21362175361945, 0.1425, 0.45, 4, -5},
        {20, 30, 0, 0, 20.892444263558534, 30.107555736441466, 0.15, 0.6, 6, -7}}},
      {"looking ahead nearly up: the vertical part quartered",
       20.5, 30.5, 0.12, 0.15, 1, 0, 0, 0,
       {{20, 30, 0, 0, 20.590156114601285, 30.47746097134968, 0.1275, 0.15, 1, -1},
        {20, 30, 0, 0, 20.671589637519887, 30.450542597809164, 0.135, 0.3, 2, -1},
        {20, 30, 0, 0, 20.752921443260963, 30.421290047306158, 0.1425, 0.45, 4, -2},
        {20, 30, 0, 0, 20.836052147826276, 30.390075781778926, 0.15, 0.6, 5, -2}}},
      {"an open map looks nowhere ahead",
       20.5, 30.5, 0.12, 0.15, 3, 0, 1, 1,
       {{20, 30, 0, 0, 20.5, 30.5, 0.12, 0, 0, 0},
        {20, 30, 0, 0, 20.5, 30.5, 0.12, 0, 0, 0}}},
  };
  return cases;
}

TEST_F(RadarCameraTest, TheCameraFollowsThePlayerByItsRules) {
  for (const CameraCase& c : CameraCases()) {
    SCOPED_TRACE(c.name);
    Fresh();
    FieldMap& f = fieldMap;
    f.cameraCentreX = c.centreX;
    f.cameraCentreY = c.centreY;
    f.cameraSpeed = c.speed;
    f.lookAheadSpeed = c.lookAheadSpeed;
    f.approachDirection = c.approach;
    f.cameraMode = static_cast<uint8_t>(c.mode);
    f.shownCameraMode = static_cast<uint8_t>(c.shownMode);
    // The open flag lives in the map header, so it has to be set before the first frame.
    f.mapHeader.words[0] = c.open;
    for (size_t k = 0; k < c.frames.size(); ++k) {
      SCOPED_TRACE(testing::Message() << "frame " << k + 1);
      const CameraFrame& e = c.frames[k];
      FieldActor& p = f.actors[0];
      p.cellX = static_cast<int16_t>(e.cellX);
      p.cellY = static_cast<int16_t>(e.cellY);
      p.offsetX = static_cast<int16_t>(e.offsetX);
      p.offsetY = static_cast<int16_t>(e.offsetY);
      // The player is set again before each frame, so each frame tests one UpdateCamera step from
      // the state the last one left.
      f.UpdateCamera();
      EXPECT_NEAR(f.cameraCentreX, e.centreX, 1e-9);
      EXPECT_NEAR(f.cameraCentreY, e.centreY, 1e-9);
      EXPECT_NEAR(f.cameraSpeed, e.speed, 1e-9);
      EXPECT_NEAR(f.lookAhead, e.lookAhead, 1e-9);
      EXPECT_EQ(f.cameraCellX, static_cast<int>(e.centreX));
      EXPECT_EQ(f.cameraCellY, static_cast<int>(e.centreY));
      // Scroll is the floor of 16 × (centre − cell − 0.5). For example, 31.1 gives −6.4 and so −7,
      // and 20.75 gives 4.
      EXPECT_EQ(f.scrollX, e.scrollX);
      EXPECT_EQ(f.scrollY, e.scrollY);
    }
  }
}

// In scene 5 the centre is the car's position minus 0.5, with no easing. For example, 40.75 and
// 60.25 give 40.25 and 59.75, so scroll is −4 and 4.
TEST_F(RadarCameraTest, InTheDrivingTestTheCameraSitsOnTheCarAtOnce) {
  const struct {
    int scene;
    double carX, carY;
    int hold;
    double centreX, centreY;
    int scrollX, scrollY;
  } cases[] = {
      {5, 40.75, 60.25, 0, 40.25, 59.75, -4, 4},
      // Far from where the camera was, with no easing.
      {5, 100.5, 40.5, 0, 100.0, 40.0, -8, -8},
      {5, 0.5, 255.5, 0, 0.0, 255.0, -8, -8},
      // Held by a script, it stays.
      {5, 100.5, 40.5, 1, 20.5, 30.5, 0, 0},
      // Out of the driving test the car means nothing to it: the player stands on (20, 30).
      {0, 100.5, 40.5, 0, 20.5, 30.5, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "scene " << c.scene << " car " << c.carX << ", " << c.carY);
    Fresh();
    SceneId = c.scene;
    drivingTest.carX = c.carX;
    drivingTest.carY = c.carY;
    fieldMap.cameraHold = static_cast<uint8_t>(c.hold);
    // A single call is enough here; no frames are needed to close the distance.
    fieldMap.UpdateCamera();
    EXPECT_DOUBLE_EQ(fieldMap.cameraCentreX, c.centreX);
    EXPECT_DOUBLE_EQ(fieldMap.cameraCentreY, c.centreY);
    EXPECT_EQ(fieldMap.cameraCellX, static_cast<int>(c.centreX));
    EXPECT_EQ(fieldMap.cameraCellY, static_cast<int>(c.centreY));
    EXPECT_EQ(fieldMap.scrollX, c.scrollX);
    EXPECT_EQ(fieldMap.scrollY, c.scrollY);
  }
}

// Starting at 2.75 and adding 0.15 would give 2.9, so the look-ahead is clamped to 2.8. A second
// call keeps it there rather than pushing it past the limit.
TEST_F(RadarCameraTest, TheLookAheadStopsAt2Point8) {
  FieldMap& f = fieldMap;
  f.cameraMode = 0;
  f.shownCameraMode = 0;
  f.lookAhead = 2.75;
  f.lookAheadSpeed = 0.15;
  f.UpdateCamera();
  EXPECT_DOUBLE_EQ(f.lookAhead, 2.8);
  f.UpdateCamera();
  EXPECT_DOUBLE_EQ(f.lookAhead, 2.8);
}

// While held, nothing moves: the centre, scroll, speed, look-ahead, indicator counter and shown
// mode all stay at their fresh values.
TEST_F(RadarCameraTest, AHeldCameraStaysWhereItIs) {
  FieldMap& f = fieldMap;
  f.cameraHold = 1;
  f.cameraMode = 0;  // a mode change waits for the release too
  f.lookAheadSpeed = 0.15;
  f.approachDirection = 6;
  f.actors[0].cellX = 25;
  f.actors[0].offsetY = 4;
  for (int frame = 0; frame < 3; ++frame) f.UpdateCamera();
  EXPECT_EQ(f.cameraCentreX, 20.5);
  EXPECT_EQ(f.cameraCentreY, 30.5);
  EXPECT_EQ(f.cameraCellX, 20);
  EXPECT_EQ(f.scrollX, 0);
  EXPECT_EQ(f.cameraSpeed, 0.12);
  EXPECT_EQ(f.lookAhead, 0);
  EXPECT_EQ(f.indicatorCounter, 0);
  EXPECT_EQ(f.shownCameraMode, 1);
  f.cameraHold = 0;
  // On release the first call moves the camera. It also picks up the waiting change from shown
  // mode 1 to mode 0 and starts the indicator at 78.
  f.UpdateCamera();
  EXPECT_NE(f.cameraCentreX, 20.5);
  EXPECT_EQ(f.indicatorCounter, 78);
}

TEST_F(RadarCameraTest, TheCameraModeIndicatorShowsFor78FramesAndFades) {
  const struct {
    int mode;
    int open;
    int image;  // -1: no indicator
  } cases[] = {{0, 0, kCameraBase + 1}, {1, 0, -1}, {0, 1, -1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << " open " << c.open);
    Fresh();
    fieldMap.cameraMode = static_cast<uint8_t>(c.mode);
    fieldMap.mapHeader.words[0] = c.open;
    // One UpdateCamera call starts the indicator. Each DrawCameraIndicator call afterwards uses up
    // one frame of it.
    fieldMap.UpdateCamera();
    std::vector<Call> shown;
    for (int frame = 0; frame < 80; ++frame) {
      kit::ClearDrawLog();
      fieldMap.DrawCameraIndicator();
      const std::vector<Call> d = Logged("DrawGraph");
      ASSERT_LE(d.size(), 1u);
      if (!d.empty()) shown.push_back(d[0]);
      EXPECT_EQ(kit::State().draw.blendMode, kBlendNone);
    }
    if (c.image == -1) {
      EXPECT_TRUE(shown.empty());
      continue;
    }
    ASSERT_EQ(shown.size(), 78u);
    for (size_t k = 0; k < shown.size(); ++k) {
      SCOPED_TRACE(k);
      EXPECT_EQ(shown[k].args, (std::vector<long long>{216, 224, c.image, 1}));
      // The last five frames, k 73 to 77, fade with alpha 40 × (78 − k): 200 at k 73 down to 40 at
      // k 77.
      const bool fading = k >= 73;
      EXPECT_EQ(shown[k].blend, fading ? kBlendAlpha : kBlendNone);
      if (fading) {
        EXPECT_EQ(shown[k].param, 40 * static_cast<int>(78 - k));
      }
    }
  }
  // Back to the centred camera: the other picture.
  Fresh();
  // With shown mode 0 and the fresh camera mode, the change goes the other way and shows image
  // kCameraBase.
  fieldMap.shownCameraMode = 0;
  fieldMap.UpdateCamera();
  fieldMap.DrawCameraIndicator();
  EXPECT_EQ(DrawsOf(kCameraBase).size(), 1u);
}

}  // namespace
