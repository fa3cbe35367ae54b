// The driving test's view and frame: the images it cuts, the ground, the car, the sand, the
// speedometer, the pause menu, the timer and the order of a frame, read back from the kit's log
// of drawing calls, its list of random draws and the screen's pixels. Expected values are
// worked out by hand from the rules.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "../field/ViewFixture.h"
#include "encoders/PngWriter.h"
#include "title/DrivingTest.h"

namespace {

using namespace view_test;

// Handles that name no image: the log tells which picture each call chose.
constexpr int kCar = 6000000, kStrip = 6000100, kSky = 6000200, kHaze = 6000201;
// The handle ranges do not overlap: digits end before 6000242, the sand cells before 6000266 and
// the glyphs before 7000256. A drawn handle therefore names exactly one picture and one cell,
// which is what GraphDraws and the frame test rely on to sort calls.
constexpr int kPlate = 6000210, kDigit = 6000220, kTransmission = 6000250, kSand = 6000260;
constexpr int kWork = 6000270;
constexpr int kGlyph = 7000000, kHand = 7001000;
constexpr int kCorner = 7002000, kEdgeH = 7002010, kEdgeV = 7002011, kBack = 7002020;

// Index into inputState.buttonMasks that HoldCross presses. kTimedRunning is the one timedState
// value under which the frame test expects the timer to gain a frame while not paused; a
// timedState of 1 is timed but gains nothing.
constexpr int kCross = 5;
constexpr int kTimedRunning = 4742;

// Glyph codes of the text renderer that the tests look for.
constexpr int kSpaceGlyph = 125 - 48, kColonGlyph = 67 - 48, kCrossGlyph = 139 - 48;
// Each code is written as a character code minus 48, the offset the expected glyph indices below
// are compared against. The voicing marks are skipped when the pause menu's glyphs are counted per
// line.
constexpr int kVoicedGlyph = 58 - 48, kHalfVoicedGlyph = 59 - 48;

// The logged line of each call, for what the parsed calls leave out (the modulation).
std::vector<std::string> RawLog() { return {kit::DrawLog().begin(), kit::DrawLog().end()}; }

// Keeps the DrawGraph calls whose handle lies in [first, first + count), in log order, as {x, y,
// cell, blend, parameter}. The cell is the handle minus first. For example, car cell 3 drawn at
// 120, 150 with no blending comes back as {120, 150, 3, 0, 0}, and draws of other pictures are
// dropped.
std::vector<std::vector<long long>> GraphDraws(int first, int count) {
  std::vector<std::vector<long long>> out;
  for (const Call& c : Logged("DrawGraph"))
    if (c.Arg(2) >= first && c.Arg(2) < first + count)
      out.push_back({c.Arg(0), c.Arg(1), c.Arg(2) - first, c.blend, c.param});
  return out;
}

// Saves the globals the tests overwrite (perspective table, sand pool, wheel counter, hand cursor,
// window frame) before each test, then puts them back after it. The base ViewTest is set up first
// and torn down last, so the fixture's own state nests inside it.
class DrivingViewTest : public ViewTest {
 protected:
  void SetUp() override {
    ViewTest::SetUp();
    // The saving must come before the overwrites below, or TearDown would restore this test's
    // values instead of the ones it found.
    std::copy(std::begin(perspectiveTable), std::end(perspectiveTable), savedTable_);
    std::copy(std::begin(sandParticles), std::end(sandParticles), savedParticles_);
    savedWheel_ = wheelCounter;
    savedHand_ = handCursor;
    savedFrame_ = windowFrame;

    DrivingTest& d = drivingTest;
    // Resets drivingTest to its default state, then gives every image slot its own fake handle.
    // Logged calls can then be traced to the exact cell chosen without any picture being loaded.
    d = DrivingTest();
    for (int i = 0; i < 28; ++i) d.carImages[i] = kCar + i;
    for (int k = 0; k < kGroundStrips; ++k) d.stripImages[k] = kStrip + k;
    d.skyImage = kSky;
    d.hazeImage = kHaze;
    for (int i = 0; i < 2; ++i) d.gearPlateImages[i] = kPlate + i;
    for (int i = 0; i < 22; ++i) d.digitImages[i] = kDigit + i;
    for (int i = 0; i < 2; ++i) d.transmissionImages[i] = kTransmission + i;
    for (int i = 0; i < 6; ++i) d.sandImages[i] = kSand + i;
    d.workImage = kWork;
    // The car sits in the middle of map tile (20, 30).
    d.carX = 20.5;
    d.carY = 30.5;
    // Installs the hand-worked table so the ground tests do not depend on Init having run. The one
    // Init test fills the table with -1 first.
    for (int k = 0; k < kPerspectiveEntries; ++k) perspectiveTable[k] = kPerspective[k];
    wheelCounter = 0;
    // Starts each test with an empty sand pool, so grains from an earlier test cannot be counted
    // or drawn.
    ClearSandParticles();
    for (int g = 0; g < 256; ++g) textRenderer.glyphHandles[g] = kGlyph + g;
    handCursor = HandCursor();
    handCursor.image = kHand;
    for (int i = 0; i < 4; ++i) windowFrame.corners[i] = kCorner + i;
    windowFrame.horizontalEdge = kEdgeH;
    windowFrame.verticalEdge = kEdgeV;
    windowFrame.backgrounds[0] = kBack;
    windowFrame.backgrounds[1] = kBack + 1;
    // No button held, so DrawCar does not brake unless a test calls HoldCross.
    inputState.padNow = inputState.padPressed = 0;
    // A fixed seed keeps the random draws a test does not script the same from run to run.
    SeedRandomUpTo(20240);
    SceneId = kSceneDrivingTest;
    // Clears the log so Init-free tests see only the calls they make themselves.
    kit::ClearDrawLog();
  }
  // Restores in the reverse of the saving's effect: the fixture's globals first, then the base
  // fixture's own cleanup.
  void TearDown() override {
    std::copy(std::begin(savedTable_), std::end(savedTable_), perspectiveTable);
    std::copy(std::begin(savedParticles_), std::end(savedParticles_), sandParticles);
    wheelCounter = savedWheel_;
    handCursor = savedHand_;
    windowFrame = savedFrame_;
    ViewTest::TearDown();
  }

  // Replaces the whole pad word, so holding cross releases every other button and false releases
  // all of them.
  static void HoldCross(bool held) {
    inputState.padNow = held ? static_cast<uint32_t>(inputState.buttonMasks[kCross]) : 0;
  }
  // Sums the inUse flags. The count is right only while inUse holds 0 or 1, which the tests
  // themselves write.
  static int ParticlesInUse() {
    int n = 0;
    for (const SandParticle& p : sandParticles) n += p.inUse;
    return n;
  }

  // t(i) = i below 3, else i (i + 1) / 8 + 3, worked out for all 42 entries.
  static constexpr int32_t kPerspective[kPerspectiveEntries] = {
      0,   1,   2,   4,   5,   6,   8,   10,  12,  14,  16,  19,  22,  25,
      29,  33,  37,  41,  45,  50,  55,  60,  66,  72,  78,  84,  90,  97,
      104, 111, 119, 127, 135, 143, 151, 160, 169, 178, 188, 198, 208, 218};

 private:
  // Backups filled in SetUp and copied back in TearDown. The table backup starts zeroed, but SetUp
  // overwrites it before any use.
  int32_t savedTable_[kPerspectiveEntries] = {};
  SandParticle savedParticles_[kSandParticles];
  int32_t savedWheel_ = 0;
  HandCursor savedHand_;
  WindowFrame savedFrame_;
};

// ---- images ----

// A sheet of cols x rows cells of w x h; cell k is filled with a colour that names it.
uint32_t CellColour(int sheet, int k) {
  // Packs the sheet into the top digit and the cell into the middle so every sheet and cell used
  // here gets a different colour. For example, sheet 2 cell 5 is 0x300000 + 0x600 + 0x11 =
  // 0x300611. Cells reach at most 28 (0x1D00), so they never spill into the sheet digit.
  return 0x100000u * (sheet + 1) + 0x000100u * (k + 1) + 0x11u;
}

// Cell index runs row by row: y / h * cols + x / w. With 7 columns of 80 x 32, pixel (170, 40) is
// in column 2, row 1, so cell 9. Pixels are fully opaque, and the PNG bytes are returned as a
// string for WriteFile.
std::string Sheet(int sheet, int cols, int rows, int w, int h) {
  Pixmap p;
  p.Resize(cols * w, rows * h);
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x)
      p.At(x, y) = 0xFF000000u | CellColour(sheet, y / h * cols + x / w);
  const std::vector<uint8_t> png = encoders::EncodePng(p);
  return std::string(png.begin(), png.end());
}

// Blacks out the corner, draws the image at the origin and reads the top-left pixel, which is
// compared against CellColour without its alpha byte. A failed draw returns -1, a value no colour
// can equal, so a missing handle fails the comparison instead of matching black.
int64_t ShownColour(int handle) {
  DrawRect(0, 0, 100, 60, 0, 1);
  if (DrawGraph(0, 0, handle, 0) != 0) return -1;
  return Pixel(0, 0);
}

// Writes every sheet Init loads, runs Init, then checks each cell for size and colour. It also
// checks the sky and haze pictures, that the 30 strips and the work image are distinct images of
// 320 x 8 and 320 x 240, and that the perspective table was rebuilt.
TEST_F(DrivingViewTest, InitCutsTheSheetsAndMakesTheWorkImages) {
  const struct {
    const char* file;
    int count, cols, rows, w, h;
    const int* handles;
  } sheets[] = {
      {"img/car/z2.png", 28, 7, 4, 80, 32, drivingTest.carImages},
      {"img/car/hi-low2.png", 2, 2, 1, 64, 48, drivingTest.gearPlateImages},
      {"img/car/digi_num.png", 22, 11, 2, 8, 16, drivingTest.digitImages},
      {"img/car/atmt.png", 2, 2, 1, 32, 16, drivingTest.transmissionImages},
      {"img/car/sand.png", 6, 6, 1, 2, 2, drivingTest.sandImages},
  };
  // The sheet's position in the list doubles as its colour number. The sky and haze use 7 and 8 so
  // they cannot collide with sheets 0 to 4.
  for (size_t s = 0; s < std::size(sheets); ++s)
    WriteFile(sheets[s].file, Sheet(static_cast<int>(s), sheets[s].cols, sheets[s].rows,
                                    sheets[s].w, sheets[s].h));
  WriteFile("img/car/sora2.png", Sheet(7, 1, 1, 640, 70));
  WriteFile("img/car/siro.png", Sheet(8, 1, 1, 320, 4));
  // Spoils every entry so the final comparison proves Init wrote each one instead of leaving the
  // fixture's copy.
  std::fill(std::begin(perspectiveTable), std::end(perspectiveTable), -1);

  drivingTest.Init();

  for (size_t s = 0; s < std::size(sheets); ++s) {
    for (int k = 0; k < sheets[s].count; ++k) {
      SCOPED_TRACE(testing::Message() << sheets[s].file << " cell " << k);
      int w = 0, h = 0;
      ASSERT_EQ(GetImageSize(sheets[s].handles[k], &w, &h), 0);
      EXPECT_EQ(w, sheets[s].w);
      EXPECT_EQ(h, sheets[s].h);
      EXPECT_EQ(ShownColour(sheets[s].handles[k]), CellColour(static_cast<int>(s), k));
    }
  }
  EXPECT_EQ(ShownColour(drivingTest.skyImage), CellColour(7, 0));
  EXPECT_EQ(ShownColour(drivingTest.hazeImage), CellColour(8, 0));
  std::vector<int> strips(std::begin(drivingTest.stripImages), std::end(drivingTest.stripImages));
  strips.push_back(drivingTest.workImage);
  std::sort(strips.begin(), strips.end());
  // After sorting, unique returns end only when no two handles are equal, so 30 strips plus the
  // work image must be 31 separate images.
  EXPECT_EQ(std::unique(strips.begin(), strips.end()), strips.end()) << "31 images of their own";
  for (int k = 0; k < kGroundStrips; ++k) {
    int w = 0, h = 0;
    ASSERT_EQ(GetImageSize(drivingTest.stripImages[k], &w, &h), 0) << k;
    // Packs width and height into one value so a mismatch shows both at once: 320 x 8 is 320008.
    EXPECT_EQ(w * 1000 + h, 320 * 1000 + 8) << k;
  }
  int w = 0, h = 0;
  ASSERT_EQ(GetImageSize(drivingTest.workImage, &w, &h), 0);
  EXPECT_EQ(w * 1000 + h, 320 * 1000 + 240);
  EXPECT_TRUE(std::equal(std::begin(perspectiveTable), std::end(perspectiveTable),
                         std::begin(kPerspective)));
}

// No sheet files exist here, so every picture load fails and its handle is -1. The strips (29 is
// the last) and the work image are created blank, so GetImageSize still succeeds on them.
TEST_F(DrivingViewTest, InitWithoutItsPicturesLeavesThemMissingButStillMakesTheWorkImages) {
  drivingTest.Init();
  for (int h : drivingTest.carImages) EXPECT_EQ(h, -1);
  EXPECT_EQ(drivingTest.skyImage, -1);
  int w = 0, h = 0;
  EXPECT_EQ(GetImageSize(drivingTest.stripImages[29], &w, &h), 0);
  EXPECT_EQ(GetImageSize(drivingTest.workImage, &w, &h), 0);
}

// ---- the ground ----

TEST_F(DrivingViewTest, TheGroundIsTheFieldTurnedCutIntoStripsAndStretched) {
  // Camera angle in degrees, the expected x the sky is laid from, and the expected turn of the
  // work image.
  const struct {
    double camera;
    int sky;
    long long turn;  // radians x 1000
  } cases[] = {{0, 0, 0}, {45.9, 80, 801}, {100, 177, 1745}, {359.99, 638, 6283}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.camera);
    kit::ClearDrawLog();
    drivingTest.cameraAngle = c.camera;
    drivingTest.DrawGround();

    const std::vector<std::string> raw = RawLog();
    // Everything before the first screen copy is the field itself, so the comparison starts there.
    const auto first = std::find_if(raw.begin(), raw.end(), [](const std::string& s) {
      return s.rfind("CopyScreenToImage", 0) == 0;
    });
    ASSERT_NE(first, raw.end());
    // The field came first, without its actors and borders.
    EXPECT_FALSE(DrawsOf(Chip(kFloor)).empty());
    EXPECT_TRUE(DrawsOf(kEdgeLeft).empty());
    EXPECT_TRUE(DrawsOf(Sprite(kLeader)).empty());

    // The screen is first copied into the work image, which is then drawn rotated about 160, 200.
    // Its angle is logged in thousandths of a radian, for example 100 degrees gives 1745.
    std::vector<std::string> expected = {
        "CopyScreenToImage 0 0 320 240 " + std::to_string(kWork),
        "DrawRotaGraph 160 200 2000 " + std::to_string(c.turn) + " " + std::to_string(kWork) +
            " 1 0"};
    // Strip k is cut from rows 8k to 8k + 8, so the 30 strips cover the whole 240-row screen.
    // Strip 29, for example, takes rows 232 to 240.
    for (int k = 0; k < 30; ++k)
      expected.push_back("CopyScreenToImage 0 " + std::to_string(8 * k) + " 320 " +
                         std::to_string(8 * k + 8) + " " + std::to_string(kStrip + k));
    // The screen is cleared after the strips are cut and before anything is drawn back.
    expected.push_back("ClearDrawTarget");
    // Two copies of the 640-wide sky sit side by side at y 30 and cover x 0 to 320 for every case.
    // At sky 638 they span -322 to 318 and 318 to 958.
    for (int x : {c.sky - 960, c.sky - 320})
      expected.push_back("DrawGraph " + std::to_string(x) + " 30 " + std::to_string(kSky) + " 1");
    // Strip k is stretched from -t to 320 + t and from row 91 + t to 91 + next. For example, strip
    // 3 has t = 4 and next = 5, giving -4, 95, 324, 96.
    for (int k = 0; k < 30; ++k) {
      const int t = kPerspective[k], next = kPerspective[k + 1];
      expected.push_back("DrawExtendGraph " + std::to_string(-t) + " " + std::to_string(91 + t) +
                         " " + std::to_string(320 + t) + " " + std::to_string(91 + next) + " " +
                         std::to_string(kStrip + k) + " 1");
    }
    for (int y : {89, 90, 91, 91, 92, 94})
      expected.push_back("DrawGraph 0 " + std::to_string(y) + " " + std::to_string(kHaze) + " 1");
    std::vector<std::string> got;
    // Log lines carry extra state after " | ". Cutting it off leaves only the call and its
    // arguments to compare.
    for (auto it = first; it != raw.end(); ++it) got.push_back(it->substr(0, it->find(" | ")));
    EXPECT_EQ(got, expected);
    // Blending: none for the copies, the sky and the strips; alpha 64 for the haze.
    const std::vector<Call> haze = DrawsOf(kHaze);
    ASSERT_EQ(haze.size(), 6u);
    // Blend and parameter are packed as blend * 1000 + parameter so one comparison checks both.
    for (const Call& h : haze) EXPECT_EQ(h.blend * 1000 + h.param, kBlendAlpha * 1000 + 64);
    for (const Call& e : Logged("DrawExtendGraph")) EXPECT_EQ(e.blend, kBlendNone);
    // The ground must leave no blend mode behind for the car and the gauges.
    EXPECT_EQ(kit::State().draw.blendMode, kBlendNone);
  }
}

// Checks a handful of the 30 stretched strips by hand, and that each strip starts on the row where
// the one before it ends, so the ground has neither gaps nor overlaps.
TEST_F(DrivingViewTest, TheStripsSpanTheGroundFromRow91To210AndWidenTowardsTheCar) {
  // A few rows of the stretch, by hand: the far strips one pixel high and barely wider, the
  // nearest eight high and 111 pixels wider on each side.
  const struct {
    int k, x1, y1, x2, y2;
  } rows[] = {{0, 0, 91, 320, 92},     {1, -1, 92, 321, 93},      {2, -2, 93, 322, 95},
              {3, -4, 95, 324, 96},    {10, -16, 107, 336, 110},  {28, -104, 195, 424, 202},
              {29, -111, 202, 431, 210}};
  drivingTest.DrawGround();
  const std::vector<Call> strips = Logged("DrawExtendGraph");
  ASSERT_EQ(strips.size(), 30u);
  for (const auto& r : rows) {
    SCOPED_TRACE(r.k);
    EXPECT_EQ(strips[r.k].args, (std::vector<long long>{r.x1, r.y1, r.x2, r.y2, kStrip + r.k, 1}));
  }
  // The top of strip k equals the bottom of strip k - 1; for example, strip 1 ends at 93 and strip
  // 2 starts at 93.
  for (size_t k = 1; k < strips.size(); ++k) EXPECT_EQ(strips[k].Arg(1), strips[k - 1].Arg(3)) << k;
}

// Unlike the other ground tests, this one draws through the kit's real images. The floor chip is a
// one-colour 16 x 16 image, so every ground pixel sampled must come out in that colour.
TEST_F(DrivingViewTest, TheGroundPlaneShowsTheFieldBetweenHorizonAndCar) {
  drivingTest.Init();  // real strips and work image; the sheets are missing
  const uint32_t floor = 0x3366CC;
  // Builds the floor chip by painting the screen and copying the painted square into a blank
  // image.
  const int floorImage = CreateBlankImage(16, 16);
  DrawRect(0, 0, 16, 16, floor, 1);
  CopyScreenToImage(0, 0, 16, 16, floorImage, 0);
  fieldMap.chipImages[kFloor] = floorImage;
  drivingTest.cameraAngle = 0;
  drivingTest.DrawGround();
  // Samples the top ground row (91), the middle, the bottom-right corner of the last strip (209)
  // and a point near the left edge.
  for (const auto& [x, y] : {std::pair{0, 91}, {160, 150}, {319, 209}, {5, 200}}) {
    SCOPED_TRACE(testing::Message() << x << ", " << y);
    EXPECT_EQ(Pixel(x, y), floor);
  }
  // Row 90 lies above the first strip, and rows from 210 down lie below the last one.
  for (const auto& [x, y] : {std::pair{160, 90}, {0, 0}, {160, 210}, {319, 239}}) {
    SCOPED_TRACE(testing::Message() << x << ", " << y);
    EXPECT_EQ(Pixel(x, y), 0u) << "no sky picture, and nothing below the ground";
  }
}

// ---- the car ----

TEST_F(DrivingViewTest, TheViewFollowsTheAngleBetweenHeadingAndCameraAtTheBandEdges) {
  // The cases show the bands of heading minus camera: -28.5 gives view 6, -28 up to below -18
  // gives 5, -18 up to below -3 gives 4, -3 up to below 3 gives 3, 3 up to below 18 gives 2, 18 up
  // to below 28 gives 1, and 28 or more gives 0.
  const struct {
    double heading, camera;
    int view;
  } cases[] = {
      {71.5, 100, 6},  {72, 100, 5},  {81.5, 100, 5}, {82, 100, 4},  {96.5, 100, 4},
      {97, 100, 3},    {100, 100, 3}, {102.9, 100, 3}, {103, 100, 2}, {117.9, 100, 2},
      {118, 100, 1},   {120, 100, 1}, {127.9, 100, 1}, {128, 100, 0}, {279, 100, 0},
      // Across north: 350 is 20 degrees right of 10, and 10 is 20 degrees left of 350.
      {350, 10, 5},    {10, 350, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.heading << " vs " << c.camera);
    kit::ClearDrawLog();
    // A zero wheel counter keeps the car in row 0, so the cell drawn is the view itself.
    wheelCounter = 0;
    drivingTest.heading = c.heading;
    drivingTest.cameraAngle = c.camera;
    drivingTest.DrawCar();
    EXPECT_EQ(GraphDraws(kCar, 28),
              (std::vector<std::vector<long long>>{{120, 150, c.view, 0, 0}}));
  }
}

// Row is the wheel counter divided by 5, read before the counter advances. The counter then steps
// by an amount that grows with speed and wraps at 15: at 0.15 it steps 4, so 13 shows row 2 and
// becomes 2. While braking the counter stays put.
TEST_F(DrivingViewTest, TheWheelsTurnWithTheSpeedAndStandStillWhileBraking) {
  const struct {
    int counter;
    double speed;
    bool cross;
    int row, after;
  } cases[] = {
      {0, 0, false, 0, 0},       {4, 0.01, false, 0, 5},   {5, 0.02, false, 1, 6},
      {5, 0.021, false, 1, 7},   {9, 0.05, false, 1, 11},  {9, 0.06, false, 1, 12},
      {10, 0.1, false, 2, 13},   {10, 0.11, false, 2, 14}, {13, 0.15, false, 2, 2},
      {14, 0.2, false, 2, 4},    {14, 0.01, false, 2, 0},  {7, 0.3, true, 1, 7},
      {12, 0.0, true, 2, 12},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.counter << " at " << c.speed
                                    << (c.cross ? " braking" : ""));
    kit::ClearDrawLog();
    wheelCounter = c.counter;
    drivingTest.speed = c.speed;
    HoldCross(c.cross);
    drivingTest.DrawCar();
    // Straight from behind: view 3; the brake lights are cell 21 + view.
    std::vector<std::vector<long long>> expected = {{120, 150, 7 * c.row + 3, 0, 0}};
    if (c.cross) expected.push_back({120, 150, 24, 0, 0});
    EXPECT_EQ(GraphDraws(kCar, 28), expected);
    EXPECT_EQ(wheelCounter, c.after);
  }
}

// Heading 120 against camera 100 gives view 1, and counter 11 gives row 2. The car is therefore
// cell 15, and the brake lights are cell 21 + 1 = 22, drawn after it at the same place.
TEST_F(DrivingViewTest, TheBrakeLightsTakeTheCarsView) {
  HoldCross(true);
  drivingTest.heading = 120;
  drivingTest.cameraAngle = 100;
  wheelCounter = 11;
  drivingTest.DrawCar();
  EXPECT_EQ(GraphDraws(kCar, 28),
            (std::vector<std::vector<long long>>{{120, 150, 15, 0, 0}, {120, 150, 22, 0, 0}}));
}

// ---- sand ----

struct Grain {
  // Index into sandParticles. The remaining fields are the values ExpectGrain compares against the
  // freshly spawned particle.
  int index;
  double screenX, screenY, speedX, speedY;
  int life, opacity, imagePair;
};

// A new grain must be in use with age and frame toggle at 0. Positions and speeds are compared
// with a tolerance of 1e-9 since they are doubles.
void ExpectGrain(const Grain& g) {
  SCOPED_TRACE(testing::Message() << "particle " << g.index);
  const SandParticle& p = sandParticles[g.index];
  EXPECT_EQ(p.inUse, 1);
  EXPECT_EQ(p.age, 0);
  EXPECT_EQ(p.frameToggle, 0);
  EXPECT_NEAR(p.screenX, g.screenX, 1e-9);
  EXPECT_NEAR(p.screenY, g.screenY, 1e-9);
  EXPECT_NEAR(p.speedX, g.speedX, 1e-9);
  EXPECT_NEAR(p.speedY, g.speedY, 1e-9);
  EXPECT_EQ(p.lifeFrames, g.life);
  EXPECT_EQ(p.opacity, g.opacity);
  EXPECT_EQ(p.imagePair, g.imagePair);
}

// Builds the random draw log's entries, one "U b" per draw asked for with the bound b. A queued
// value never exceeds its bound; for example, 350 is drawn up to 350.
std::vector<std::string> Draws(std::initializer_list<int> bounds) {
  std::vector<std::string> out;
  for (int b : bounds) out.push_back("U " + std::to_string(b));
  return out;
}

// Five grains of deep sand thrown at speed 0.3, every draw scripted: per grain the wheel (a
// second draw only after a 0), the spread, the quarter, the rise, x, two drops, opacity, life.
const std::vector<int> kFiveGrains = {
    0,                                                // n = 5
    0, 10, 399, 60, 350, 6, 3, 1, 128, 8,             // wheel 0 turned into 1
    1, 0, 0, 0, 0, 0, 0, 0, 0,                        // wheel 1
    2, 200, 99, 100, 1, 1, 0, 10, 1,                  // wheel 2
    2, 150, 49, 99, 0, 0, 0, 0, 0,                    // quartered
    0, 50, 0, 0, 349, 2, 2, 1, 100, 7,                // wheel 0 kept
};

// The expected draw log is one count draw up to 16, then for each grain a wheel draw up to 2 and
// eight more draws. Grains 0 and 4 take a wheel 0 and so draw once more up to 99.
TEST_F(DrivingViewTest, SandGrainsTakeTheirDrawsInOrderAndTheWheelPointsOfTheView) {
  const std::vector<std::string> draws = [] {
    std::vector<std::string> d = Draws({16});
    for (int i = 0; i < 5; ++i) {
      const bool second = i == 0 || i == 4;
      for (const std::string& s : second ? Draws({2, 99}) : Draws({2})) d.push_back(s);
      for (const std::string& s : Draws({400, 99, 350, 6, 3, 1, 128, 8})) d.push_back(s);
    }
    return d;
  }();
  const struct {
    int view;
    std::vector<Grain> grains;
  } cases[] = {
      // The first three grains stay on the wheel for three frames.
      {1,
       {{0, 164, 178, 0, 0, 3, 286, 0},
        {1, 158, 182, 0, 0, 3, 158, 0},
        {2, 183, 178, 0, 0, 3, 168, 0},
        {3, 182, 179, 0.33, -1.92, 4, 158, 0},
        {4, 135, 172, 0.18, -0.12, 11, 258, 0}}},
      // The mirrored view: x offsets from the other side, the drift the other way.
      {5,
       {{0, 162, 178, 0, 0, 3, 286, 0},
        {3, 132, 179, -0.63, -1.92, 4, 158, 0},
        {4, 183, 172, -0.78, -0.12, 11, 258, 0}}},
  };
  // Each view starts from an empty pool and the same script, so only the view can change the
  // grains.
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "view " << c.view);
    ClearSandParticles();
    kit::QueueRandomUpTo(kFiveGrains);
    kit::SetRandomDrawLogEnabled(true);
    // Terrain 0 and speed 0.3, the case the script was written for; the view is the only thing the
    // two cases change.
    SpawnSandParticles(0, c.view, 0.3);
    EXPECT_EQ(kit::RandomDrawLog(), draws);
    EXPECT_EQ(ParticlesInUse(), 5);
    for (const Grain& g : c.grains) ExpectGrain(g);
  }
}

// Straight from behind, the wheel draw is up to 1, not 2. Grain 0 draws 1 and lands at x 55 + 117,
// and grain 1 draws 0 and lands at 26 + 117, both at y 30 + 151.
TEST_F(DrivingViewTest, StraightFromBehindOnlyTheRearWheelsThrowSand) {
  kit::QueueRandomUpTo({0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
  kit::SetRandomDrawLogEnabled(true);
  SpawnSandParticles(0, 3, 0.3);
  const std::vector<std::string>& d = kit::RandomDrawLog();
  // Only the count draw, the first grain's ten draws and the second grain's wheel draw are
  // checked: 11 entries.
  ASSERT_GE(d.size(), 11u);
  const std::vector<std::string> firstTwo(d.begin(), d.begin() + 11);
  EXPECT_EQ(firstTwo, Draws({16, 1, 400, 99, 350, 6, 3, 1, 128, 8, 1}));
  ExpectGrain({0, 55 + 117, 30 + 151, 0, 0, 3, 158, 0});
  ExpectGrain({1, 26 + 117, 30 + 151, 0, 0, 3, 158, 0});
}

// The scripts show the terrain's chance draw up to 99. For type 1, 96 passes and 97 fails, and a
// passing grain then draws up to 2. For type 2, 36 passes and 37 fails, and a passing grain draws
// twice more. Every grain takes the terrain's image pair, 2 or 4, pass or not.
TEST_F(DrivingViewTest, TheTerrainTypesChangeTheGrains) {
  // Grains 0-4 of the five-grain script with a terrain's own last draws; the grains whose
  // chance draw passes take the terrain's changes.
  const struct {
    int type;
    std::vector<int> tail[2];  // the terrain's draws for even and odd grains
    std::vector<std::string> tailDraws[2];
    std::vector<Grain> grains;
  } cases[] = {
      {1,
       {{96, 2}, {97}},
       {Draws({99, 2}), Draws({99})},
       {{0, 182, 179, 0, 0.625, 5, 158, 2},
        {3, 182, 179, 0.33, -1.92, 4, 158, 2},
        {4, 182, 179, 0.22, 0.145, 5, 158, 2}}},
      {2,
       {{36, 150, 6}, {37}},
       {Draws({99, 150, 6}), Draws({99})},
       {{0, 182, 179, 0, -1, 9, 228, 4},
        {3, 182, 179, 0.33, -1.92, 9, 158, 4},
        {4, 182, 179, 0.11, -1.48, 9, 228, 4}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << c.type);
    ClearSandParticles();
    // The count draw of 0 gives five grains here, as in the five-grain script.
    std::vector<int> queue = {0};
    std::vector<std::string> draws = Draws({16});
    for (int i = 0; i < 5; ++i) {
      // Each grain's wheel is 2, so no second wheel draw follows. The spread is 150, the quarter
      // 49 and the rise 99, then zeros.
      for (int v : {2, 150, 49, 99, 0, 0, 0, 0, 0}) queue.push_back(v);
      for (int v : c.tail[i % 2]) queue.push_back(v);
      for (const std::string& s : Draws({2, 400, 99, 350, 6, 3, 1, 128, 8})) draws.push_back(s);
      for (const std::string& s : c.tailDraws[i % 2]) draws.push_back(s);
    }
    kit::QueueRandomUpTo(queue);
    kit::SetRandomDrawLogEnabled(true);
    SpawnSandParticles(c.type, 1, 0.3);
    EXPECT_EQ(kit::RandomDrawLog(), draws);
    for (const Grain& g : c.grains) ExpectGrain(g);
  }
}

// The count grows one for one with the first draw. At terrain 0 and speed 0.45, draws 10, 11 and
// 16 give 22, 23 and 28 grains. The base rises with speed and differs by terrain, and a total at
// or below zero spawns nothing, as for type 1 at 0.1 with draws 0 and 2.
TEST_F(DrivingViewTest, TheNumberOfGrainsFollowsTerrainAndSpeed) {
  const struct {
    int type;
    double speed;
    int firstDraw, grains;
  } cases[] = {
      {1, 0.1, 0, 0},   {1, 0.1, 2, 0},   {1, 0.1, 3, 1},  {1, 0.2, 0, 5},   {0, 0.4, 16, 21},
      {0, 0.45, 16, 28}, {0, 0.51, 16, 35}, {2, 0.6, 16, 21}, {0, 0.5, 0, 12},
      {0, 0.45, 10, 22}, {0, 0.45, 11, 23},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << c.type << " speed " << c.speed << " draw "
                                    << c.firstDraw);
    ClearSandParticles();
    // Only the count draw is scripted; the grains' own draws come from the seeded generator.
    kit::QueueRandomUpTo({c.firstDraw});
    kit::SetRandomDrawLogEnabled(true);
    SpawnSandParticles(c.type, 2, c.speed);
    EXPECT_EQ(ParticlesInUse(), c.grains);
    if (c.grains == 0) {
      // With no grains, the count draw is the only draw taken.
      EXPECT_EQ(kit::RandomDrawLog(), Draws({16}));
    }
    if (c.type == 0) {
      // Beyond 22 grains the fourth to sixth drop straight down for three frames too.
      for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        // At 22 grains, grains 3 to 5 keep their thrown life of 4 or more; at 23, they drop like
        // the first three.
        const bool dropped = i < 3 || c.grains > 22;
        if (dropped) {
          EXPECT_EQ(sandParticles[i].lifeFrames, 3);
          EXPECT_EQ(sandParticles[i].speedX, 0);
        } else {
          EXPECT_GE(sandParticles[i].lifeFrames, 4);
        }
      }
    }
  }
  // Speed 0 returns before any draw at all, not even the count draw.
  ClearSandParticles();
  kit::SetRandomDrawLogEnabled(true);
  SpawnSandParticles(0, 2, 0);
  EXPECT_TRUE(kit::RandomDrawLog().empty()) << "a car standing still throws nothing";
  EXPECT_EQ(ParticlesInUse(), 0);
}

// Fills the whole pool with grains marked by x -77, so any overwrite shows. It then frees exactly
// one slot to check that a single new grain takes it and the rest stay untouched.
TEST_F(DrivingViewTest, AFullPoolStopsTheSpawningUntilAGrainDies) {
  for (SandParticle& p : sandParticles) {
    p = SandParticle{};
    p.inUse = 1;
    p.lifeFrames = 100;
    p.screenX = -77;
  }
  kit::QueueRandomUpTo({0, 2});
  kit::SetRandomDrawLogEnabled(true);
  SpawnSandParticles(0, 1, 0.3);
  // With no free slot, spawning stops after the first grain's wheel draw, so no further draws are
  // taken.
  EXPECT_EQ(kit::RandomDrawLog(), Draws({16, 2})) << "no room: the first grain stops it";
  for (const SandParticle& p : sandParticles) ASSERT_EQ(p.screenX, -77);

  sandParticles[200].inUse = 0;
  kit::QueueRandomUpTo({0});
  SpawnSandParticles(0, 1, 0.3);
  EXPECT_EQ(ParticlesInUse(), kSandParticles);
  for (int i = 0; i < kSandParticles; ++i) {
    if (i != 200) {
      ASSERT_EQ(sandParticles[i].screenX, -77) << i;
    }
  }
  // Slot 200 is the only free one, so the new grain must land there. Its life of 3 is the first
  // grain's straight drop.
  EXPECT_NE(sandParticles[200].screenX, -77);
  EXPECT_EQ(sandParticles[200].lifeFrames, 3);
}

// Grain a lives 3 frames and moves 1 right and 1 up per frame. It is moved before it is drawn and
// its position truncated: 100.9 + 1 is drawn at 101 and 50.2 - 1 at 49. Its opacity falls 16 a
// frame: 200, 184, 168.
TEST_F(DrivingViewTest, AGrainIsDrawnUntilTheFrameItDies) {
  SandParticle& a = sandParticles[7];
  a.inUse = 1;
  a.screenX = 100.9;
  a.screenY = 50.2;
  a.speedX = 1;
  a.speedY = -1;
  a.imagePair = 2;
  a.lifeFrames = 3;
  a.opacity = 200;
  SandParticle& b = sandParticles[9];
  b.inUse = 1;
  b.screenX = 10;
  b.screenY = 10;
  b.imagePair = 4;
  b.lifeFrames = 5;
  b.opacity = 20;
  // Per frame the draw chance of a, then of b: 93 and above hides a grain for a frame. The
  // grain of three frames is drawn three times, the last in the frame it dies.
  kit::QueueRandomUpTo({0, 0, 0, 93, 92, 92, 0, 0});
  kit::SetRandomDrawLogEnabled(true);
  // Cells alternate between pair + 1 and pair from frame to frame even while a grain is hidden: b
  // shows 5, hidden, 5, 4, 5. b's opacity 20 drops to 4 and then below zero, and from frame 3 it
  // shows as 0.
  const std::vector<std::vector<std::vector<long long>>> frames = {
      {{101, 49, 3, kBlendAlpha, 200}, {10, 10, 5, kBlendAlpha, 20}},
      {{102, 48, 2, kBlendAlpha, 184}},
      {{103, 47, 3, kBlendAlpha, 168}, {10, 10, 5, kBlendAlpha, 0}},
      {{10, 10, 4, kBlendAlpha, 0}},
      {{10, 10, 5, kBlendAlpha, 0}},
      {},
  };
  for (size_t f = 0; f < frames.size(); ++f) {
    SCOPED_TRACE(testing::Message() << "frame " << f + 1);
    kit::ClearDrawLog();
    UpdateSandParticles();
    EXPECT_EQ(GraphDraws(kSand, 6), frames[f]);
    EXPECT_EQ(kit::State().draw.blendMode, kBlendNone);
  }
  // Eight draws: three frames for a and five for b, hidden frames included.
  EXPECT_EQ(kit::RandomDrawLog().size(), 8u) << "one chance per living grain and frame";
  EXPECT_EQ(a.inUse + b.inUse, 0);
  // A dead grain keeps its age; a aged one per frame for its three frames.
  EXPECT_EQ(a.age, 3);
}

// The car stands on tile (40, 50) since 40.9 and 50.5 are cut down to whole tiles. Each case sets
// that tile's number and checks which image pair the thrown grains take, or that none are thrown.
// Timed state 0 and speed 0 throw nothing on a sanding tile.
TEST_F(DrivingViewTest, OnlyATimedDriveThrowsSandAndOnlyFromItsTerrain) {
  const struct {
    int timed;
    double speed;
    int tile;
    int pair;  // -1: no grains
  } cases[] = {
      {1, 0.3, 25, 0},    {kTimedRunning, 0.3, 18, 2}, {1, 0.3, 21, 2}, {1, 0.3, 22, 2},
      {1, 0.3, 178, 4},   {1, 0.3, 24, -1},         {1, 0.3, 0, -1}, {1, 0.3, 177, -1},
      {0, 0.3, 25, -1},   {1, 0, 25, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "timed " << c.timed << " speed " << c.speed << " tile "
                                    << c.tile);
    ClearSandParticles();
    fieldMap.layers[0][50 * kMapSide + 40] = static_cast<int16_t>(c.tile);
    drivingTest.carX = 40.9;
    drivingTest.carY = 50.5;
    drivingTest.timedState = c.timed;
    drivingTest.speed = c.speed;
    kit::SetRandomDrawLogEnabled(true);
    // Heading and camera keep their defaults, so the car is seen straight from behind.
    drivingTest.DrawCar();
    if (c.pair == -1) {
      EXPECT_EQ(ParticlesInUse(), 0);
      EXPECT_TRUE(kit::RandomDrawLog().empty());
      continue;
    }
    ASSERT_GT(ParticlesInUse(), 0);
    for (const SandParticle& p : sandParticles) {
      if (p.inUse) {
        ASSERT_EQ(p.imagePair, c.pair);
      }
    }
    // Straight from behind: the wheel is one draw of 0-1.
    ASSERT_GE(kit::RandomDrawLog().size(), 2u);
    // The second draw is the wheel draw, which is up to 1 because only two wheels throw from this
    // view.
    EXPECT_EQ(kit::RandomDrawLog()[1], "U 1");
  }
}

// Every tile here throws sand, so a grain appears only when the position is taken as on the map.
// The cases sit just past each edge, at huge values, and just inside the corners.
TEST_F(DrivingViewTest, OffTheMapThereIsNoTerrainToRead) {
  // Every tile would throw sand: a read beside the map would show.
  std::fill(std::begin(fieldMap.layers[0]), std::end(fieldMap.layers[0]), int16_t{25});
  const struct {
    double x, y;
    bool grains;
  } cases[] = {{-0.6, 10.5, false}, {10.5, -0.6, false}, {256.5, 10.5, false},
               {10.5, 256.5, false}, {-1e300, 1e300, false}, {0.2, 0.2, true},
               {256.4, 256.4, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
    ClearSandParticles();
    drivingTest.carX = c.x;
    drivingTest.carY = c.y;
    drivingTest.timedState = 1;
    drivingTest.speed = 0.3;
    drivingTest.DrawCar();
    EXPECT_EQ(ParticlesInUse() > 0, c.grains);
  }
}

// In a free drive (timed state 0) with cross held, an existing grain is still aged by one and
// drawn once. Its chance draw of 0 lets it show.
TEST_F(DrivingViewTest, TheCarUpdatesTheGrainsInAFreeDriveAndWhileBraking) {
  sandParticles[3].inUse = 1;
  sandParticles[3].lifeFrames = 10;
  HoldCross(true);
  drivingTest.speed = 0.3;
  kit::QueueRandomUpTo({0});
  drivingTest.DrawCar();
  EXPECT_EQ(sandParticles[3].age, 1);
  EXPECT_EQ(GraphDraws(kSand, 6).size(), 1u);
}

// ---- the speedometer ----

// The three digit cells drawn, hundreds first; 10 is the blank, + 11 the over-rev colour.
std::vector<long long> DigitCells() {
  // Each place starts at -1 so a digit that was not drawn shows. Hundreds, tens and ones sit at x
  // 16, 23 and 30 on row 172; any other x fails.
  std::vector<long long> cells(3, -1);
  for (const auto& d : GraphDraws(kDigit, 22)) {
    EXPECT_EQ(d[1], 172);
    const long long place = d[0] == 16 ? 0 : d[0] == 23 ? 1 : d[0] == 30 ? 2 : -1;
    EXPECT_NE(place, -1) << "x " << d[0];
    if (place >= 0) cells[place] = d[2];
  }
  return cells;
}

// The shown number is speed times 380, cut to a whole number. For example, 0.25 gives 95, above
// low gear's 68, so it shows the blank, 9 and 5 each plus 11: 21, 20, 16. In high gear the same 95
// is 10, 9, 5.
TEST_F(DrivingViewTest, TheSpeedometerReadsSpeedTimes380) {
  const struct {
    double speed;
    int gear;
    std::vector<long long> cells;
  } cases[] = {
      {0.5, 1, {12, 20, 11}},         // 190, over 136 in high gear
      {0.5, 0, {12, 20, 11}},
      {0.25, 0, {21, 20, 16}},        // 95, over 68 in low gear
      {0.25, 1, {10, 9, 5}},
      {0.02, 0, {10, 10, 7}},         // 7.6
      {0, 0, {10, 10, 0}},
      {68.5 / 380, 0, {10, 6, 8}},
      {69.5 / 380, 0, {21, 17, 20}},
      {69.5 / 380, 1, {10, 6, 9}},
      {136.5 / 380, 1, {1, 3, 6}},
      {137.5 / 380, 1, {12, 14, 18}},
      {105.5 / 380, 1, {1, 0, 5}},    // a tens 0 stays after a hundreds digit
      {100.2 / 380, 1, {1, 0, 0}},
  };
  // lastGear equal to gear and a zero plate timer keep the plate animation out of these frames.
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.speed * 380 << " in gear " << c.gear);
    kit::ClearDrawLog();
    drivingTest.speed = c.speed;
    drivingTest.gear = drivingTest.lastGear = c.gear;
    drivingTest.plateTimer = 0;
    drivingTest.DrawSpeedometer();
    EXPECT_EQ(DigitCells(), c.cells);
  }
}

using Draw = std::vector<long long>;  // x, y, cell, blend, parameter

// The plate and transmission draws of one frame, in order; cells 0-1 are the plates, 10-11
// the transmission signs.
std::vector<Draw> PlateDraws() {
  // Plate cells 0 and 1 are kept as they are, and transmission cells are shifted to 10 and 11. One
  // list then shows both in their drawing order.
  std::vector<Draw> out;
  for (const Call& c : Logged("DrawGraph")) {
    const long long h = c.Arg(2);
    if (h >= kPlate && h < kPlate + 2)
      out.push_back({c.Arg(0), c.Arg(1), h - kPlate, c.blend, c.param});
    if (h >= kTransmission && h < kTransmission + 2)
      out.push_back({c.Arg(0), c.Arg(1), h - kTransmission + 10, c.blend, c.param});
  }
  return out;
}

// Runs the speedometer frame by frame after a gear change and compares the plate draws at the
// listed frames. Frame 0 draws five fading ghosts, the solid plate and two flashes at 255; later
// frames drop the flashes. Ghosts slide up into high gear and right into low, and disappear once
// their alpha would reach 0.
TEST_F(DrivingViewTest, AGearChangeShowsTheFadingPlateGhostsFor25Frames) {
  struct Frame {
    int number;  // frames since the change
    std::vector<Draw> draws;
  };
  const struct {
    const char* name;
    int from, to, automatic;
    std::vector<Frame> frames;
  } cases[] = {
      {"into high with the automatic sign", 0, 1, 1,
       {{0,
         {{0, 156, 1, 2, 160}, {32, 156, 11, 2, 160}, {0, 156, 1, 2, 128}, {32, 156, 11, 2, 128},
          {0, 155, 1, 2, 96}, {32, 155, 11, 2, 96}, {0, 154, 1, 2, 64}, {32, 154, 11, 2, 64},
          {0, 153, 1, 2, 32}, {32, 153, 11, 2, 32},
          {0, 156, 1, 0, 0}, {32, 156, 11, 0, 0}, {0, 156, 1, 2, 255}, {32, 156, 11, 2, 255},
          {0, 156, 1, 2, 255}, {32, 156, 11, 2, 255}}},
        {1,
         {{0, 156, 1, 2, 159}, {32, 156, 11, 2, 159}, {0, 155, 1, 2, 127}, {32, 155, 11, 2, 127},
          {0, 154, 1, 2, 95}, {32, 154, 11, 2, 95}, {0, 153, 1, 2, 63}, {32, 153, 11, 2, 63},
          {0, 152, 1, 2, 31}, {32, 152, 11, 2, 31},
          {0, 156, 1, 0, 0}, {32, 156, 11, 0, 0}}},
        {24,
         {{0, 156, 1, 2, 124}, {32, 156, 11, 2, 124}, {0, 150, 1, 2, 92}, {32, 150, 11, 2, 92},
          {0, 143, 1, 2, 60}, {32, 143, 11, 2, 60}, {0, 136, 1, 2, 28}, {32, 136, 11, 2, 28},
          {0, 156, 1, 0, 0}, {32, 156, 11, 0, 0}}},
        {25, {{0, 156, 1, 0, 0}, {32, 156, 11, 0, 0}}}}},
      {"into low", 1, 0, 0,
       {{0,
         {{0, 156, 0, 2, 160}, {0, 156, 0, 2, 128}, {1, 156, 0, 2, 96}, {2, 156, 0, 2, 64},
          {3, 156, 0, 2, 32}, {0, 156, 0, 0, 0}, {0, 156, 0, 2, 255}, {0, 156, 0, 2, 255}}},
        {21,
         {{0, 156, 0, 2, 129}, {6, 156, 0, 2, 97}, {12, 156, 0, 2, 65}, {18, 156, 0, 2, 33},
          {24, 156, 0, 2, 1}, {0, 156, 0, 0, 0}}},
        {22,
         {{0, 156, 0, 2, 127}, {6, 156, 0, 2, 95}, {12, 156, 0, 2, 63}, {18, 156, 0, 2, 31},
          {0, 156, 0, 0, 0}}},
        {24,
         {{0, 156, 0, 2, 124}, {6, 156, 0, 2, 92}, {13, 156, 0, 2, 60}, {20, 156, 0, 2, 28},
          {0, 156, 0, 0, 0}}},
        {26, {{0, 156, 0, 0, 0}}}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    drivingTest.lastGear = c.from;
    drivingTest.gear = c.to;
    drivingTest.automaticGear = c.automatic;
    drivingTest.plateTimer = 0;
    size_t next = 0;
    // Every frame up to the last listed one is drawn, since the animation advances one step per
    // call. Frames without an entry are only checked for a restored blend mode.
    for (int frame = 0; frame <= c.frames.back().number; ++frame) {
      kit::ClearDrawLog();
      drivingTest.DrawSpeedometer();
      if (next < c.frames.size() && c.frames[next].number == frame) {
        SCOPED_TRACE(testing::Message() << "frame " << frame);
        EXPECT_EQ(PlateDraws(), c.frames[next].draws);
        ++next;
      }
      EXPECT_EQ(kit::State().draw.blendMode, kBlendNone);
    }
    // After the last frame the timer has run out and the shown plate is the new gear.
    EXPECT_EQ(drivingTest.plateTimer, 0);
    EXPECT_EQ(drivingTest.plateGear, c.to);
  }
}

// Hidden, the speedometer draws nothing and holds the plate timer at 25 while still taking the new
// gear into lastGear. Shown again, it plays the first frame, with five ghosts, the solid plate and
// two flashes, and the timer goes to 24.
TEST_F(DrivingViewTest, AHiddenSpeedometerDrawsNothingAndHoldsThePlate) {
  drivingTest.speedometerHidden = 1;
  drivingTest.speed = 0.3;
  drivingTest.gear = 1;
  for (int frame = 0; frame < 5; ++frame) drivingTest.DrawSpeedometer();
  EXPECT_TRUE(Logged("DrawGraph").empty());
  EXPECT_EQ(drivingTest.plateTimer, 25);
  EXPECT_EQ(drivingTest.lastGear, 1);

  // Shown again, the animation starts from its first frame, flash included.
  drivingTest.speedometerHidden = 0;
  drivingTest.DrawSpeedometer();
  const std::vector<Draw> d = PlateDraws();
  ASSERT_EQ(d.size(), 8u);
  EXPECT_EQ(d[0], (Draw{0, 156, 1, 2, 160}));
  EXPECT_EQ(d[7], (Draw{0, 156, 1, 2, 255}));
  EXPECT_EQ(drivingTest.plateTimer, 24);
}

// ---- the pause menu ----

TEST_F(DrivingViewTest, ThePauseMenuShowsItsFiveLinesAndTheHand) {
  const struct {
    double speed;
    int cursor;
  } cases[] = {{0, 0}, {0, 4}, {0.01, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "speed " << c.speed << " cursor " << c.cursor);
    kit::ClearDrawLog();
    handCursor = HandCursor();
    handCursor.image = kHand;
    drivingTest.speed = c.speed;
    drivingTest.pauseCursor = c.cursor;
    drivingTest.DrawPauseMenu();

    // The background is cut 88 x 81 from the second frame background and drawn at 204, 55, inside
    // the corners at 200 and 289.
    EXPECT_EQ(Logged("DrawImagePart")[0].args,
              (std::vector<long long>{204, 55, 0, 0, 88, 81, kBack + 1, 0}));
    EXPECT_EQ(GraphDraws(kCorner, 4),
              (std::vector<Draw>{{200, 51, 0, 0, 0}, {289, 51, 1, 0, 0}, {200, 133, 2, 0, 0},
                                 {289, 133, 3, 0, 0}}));
    // Glyphs per line (voicing marks sit 8 pixels above and are not counted).
    std::map<long long, int> perLine;
    long long crossX = -1;
    for (const auto& g : GraphDraws(kGlyph, 256)) {
      if (g[2] == kVoicedGlyph || g[2] == kHalfVoicedGlyph) {
        EXPECT_EQ((g[1] - 52) % 16, 0);
        continue;
      }
      ++perLine[g[1]];
      if (g[2] == kCrossGlyph) crossX = g[0];
    }
    const bool rolling = c.speed > 0;
    EXPECT_EQ(perLine, (std::map<long long, int>{
                           {60, rolling ? 7 : 6}, {76, 7}, {92, 8}, {108, 9}, {124, 5}}));
    // "ランディング", a soft space, then × at the eighth place.
    EXPECT_EQ(crossX, rolling ? 266 : -1);
    // The hand bobs one pixel out on its first frame.
    EXPECT_EQ(GraphDraws(kHand, 1), (std::vector<Draw>{{187, 58 + 16 * c.cursor, 0, 0, 0}}));
  }
}

// ---- the timer ----

// The white pass of the timer as text: a character per 8 pixels from x 124 (blank where
// nothing but a space glyph lies), and the four shadow passes compared with it.
std::string TimerText() {
  // Shadow glyphs are told from white ones only by the modulation of 16, 16, 16 in the raw line.
  // The parsed calls and the raw log are indexed alike, since both come from the same log.
  std::vector<std::vector<long long>> white;
  std::vector<std::vector<std::vector<long long>>> shadows(4);
  // Offsets of the four shadow passes in drawing order; undoing them must land every shadow glyph
  // on a white one.
  const int offsets[4][2] = {{1, 0}, {-1, 0}, {0, -1}, {0, 1}};
  const std::vector<Call> calls = Logged();
  const std::vector<std::string> raw = RawLog();
  size_t pass = 0;
  std::vector<long long> last;
  for (size_t i = 0; i < calls.size(); ++i) {
    const Call& c = calls[i];
    if (c.op != "DrawGraph" || c.Arg(2) < kGlyph || c.Arg(2) >= kGlyph + 256) continue;
    const bool shadow = raw[i].find("mod 16 16 16") != std::string::npos;
    // Shadows must be packed blend * 1000 + parameter = 1190, that is blend 1 with parameter 190;
    // white glyphs must be unblended.
    EXPECT_EQ(shadow ? c.blend * 1000 + c.param : c.blend, shadow ? 1190 : kBlendNone);
    const std::vector<long long> glyph = {c.Arg(0), c.Arg(1), c.Arg(2) - kGlyph};
    if (!shadow) {
      white.push_back(glyph);
      continue;
    }
    // A pass ends where the separators' last colon was drawn.
    EXPECT_LT(pass, 4u);
    if (pass >= 4) break;
    shadows[pass].push_back({glyph[0] - offsets[pass][0], glyph[1] - offsets[pass][1], glyph[2]});
    // The last colon sits at x 164, place 5 of the text, since places are 8 wide from 124.
    // Reaching it closes one pass.
    if (glyph[2] == kColonGlyph && glyph[0] - offsets[pass][0] == 164) ++pass;
  }
  EXPECT_EQ(pass, 4u);
  for (const auto& s : shadows) EXPECT_EQ(s, white);
  std::string text(8, ' ');
  for (const auto& g : white) {
    EXPECT_EQ(g[1], 31);
    if (g[2] == kSpaceGlyph) continue;
    // Place = (x - 124) / 8; a glyph at 140 is place 2, the first colon.
    const long long at = (g[0] - 124) / 8;
    EXPECT_EQ((g[0] - 124) % 8, 0);
    if (at < 0 || at >= 8) continue;
    text[at] = g[2] == kColonGlyph ? ':' : static_cast<char>('0' + g[2]);
  }
  return text;
}

// The texts fit 35 milliseconds a frame. 3000 frames are 105000 ms, shown 1:45:00, and frame 1 is
// 35 ms, shown as 03 hundredths. Minutes stop at 99 while seconds run on: 2147483647 frames are
// 75161927645 ms, 47.645 s past a whole minute, shown 99:47:64.
TEST_F(DrivingViewTest, TheTimerShowsMinutesSecondsAndHundredths) {
  const struct {
    int32_t frames;
    const char* text;
  } cases[] = {
      {3000, " 1:45:00"},
      {0, " 0:00:00"},
      {1, " 0:00:03"},
      {1714, " 0:59:99"},
      {1715, " 1:00:02"},
      {170000, "99:10:00"},
      {171429, "99:00:01"},  // 100 minutes stay 99
      // Beyond 2^31 milliseconds: worked out in 64 bits.
      {65000001, "99:40:03"},
      {2147483647, "99:47:64"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.frames);
    kit::ClearDrawLog();
    drivingTest.timedState = kTimedRunning;
    drivingTest.timerFrames = c.frames;
    drivingTest.DrawTimer();
    EXPECT_EQ(TimerText(), c.text);
    EXPECT_EQ(kit::State().draw.blendMode, kBlendNone);
    // The modulation is back at 255 on each channel after the shadow passes.
    EXPECT_EQ(kit::State().draw.modR + kit::State().draw.modG + kit::State().draw.modB, 765);
  }
}

// Timed states 1 and kTimedRunning both show the timer; only 0 hides it.
TEST_F(DrivingViewTest, OnlyATimedDriveShowsTheTimer) {
  for (int timed : {0, 1, kTimedRunning}) {
    SCOPED_TRACE(timed);
    kit::ClearDrawLog();
    drivingTest.timedState = timed;
    drivingTest.timerFrames = 0;
    drivingTest.DrawTimer();
    EXPECT_EQ(GraphDraws(kGlyph, 256).empty(), timed == 0);
  }
}

// ---- the frame ----

TEST_F(DrivingViewTest, AFrameDrawsGroundCarGaugesMenuRadarAndTimerInThatOrder) {
  const struct {
    int paused, navigation, timed;
    int counted;  // frames the timer gains
  } cases[] = {
      {0, 1, kTimedRunning, 1}, {1, 1, kTimedRunning, 0}, {0, 0, kTimedRunning, 1},
      {1, 0, 1, 0},             {0, 1, 1, 0},             {0, 1, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "paused " << c.paused << " navigation " << c.navigation
                                    << " timed " << c.timed);
    Fresh();
    SceneId = kSceneDrivingTest;
    // Two frames make the floor tile advance to frame 1 on its first update, which shows that the
    // frame animated the tiles.
    fieldMap.tileDefs[1].frameCount = 2;  // the floor animates every frame
    drivingTest.carX = 40.75;
    drivingTest.carY = 60.25;
    drivingTest.paused = c.paused;
    drivingTest.navigationOn = c.navigation;
    drivingTest.timedState = c.timed;
    drivingTest.timerFrames = 100;
    kit::ClearDrawLog();
    drivingTest.Frame();

    EXPECT_EQ(fieldMap.tileDefs[1].currentFrame, 1) << "the tiles animate";
    // The camera centre is the car's position less half a tile on each axis: 40.75 gives 40.25 and
    // 60.25 gives 59.75.
    EXPECT_DOUBLE_EQ(fieldMap.cameraCentreX, 40.25) << "the camera is on the car";
    EXPECT_DOUBLE_EQ(fieldMap.cameraCentreY, 59.75);
    // Only kTimedRunning while not paused adds a frame to the timer.
    EXPECT_EQ(drivingTest.timerFrames, 100 + c.counted);

    // The index of the first and last call of each part of the picture.
    const std::vector<Call> calls = Logged();
    std::map<std::string, std::pair<size_t, size_t>> span;
    const auto note = [&](const std::string& part, size_t i) {
      auto it = span.find(part);
      if (it == span.end()) span[part] = {i, i};
      else it->second.second = i;
    };
    for (size_t i = 0; i < calls.size(); ++i) {
      const Call& k = calls[i];
      // DrawExtendGraph logs its handle as the fifth argument; the other calls log it as the
      // third.
      const long long h = k.Arg(k.op == "DrawExtendGraph" ? 4 : 2);
      if (k.op == "DrawExtendGraph" || k.op == "DrawRotaGraph" || k.op == "CopyScreenToImage" ||
          k.op == "ClearDrawTarget" || h == kSky || h == kHaze ||
          (h >= kChipBase && h < kChipBase + kTileChips))
        note("ground", i);
      else if (h >= kCar && h < kCar + 28)
        note("car", i);
      else if ((h >= kDigit && h < kDigit + 22) || (h >= kPlate && h < kPlate + 2))
        note("speedometer", i);
      else if ((h >= kCorner && h < kCorner + 4) || h == kHand || k.op == "DrawImagePart")
        note("menu", i);
      else if (k.op == "DrawPixel" || h == kRadarBase || h == kRadarBase + 1)
        note("radar", i);
      else if (h >= kGlyph && h < kGlyph + 256)
        note(k.Arg(1) < 40 ? "timer" : "menu", i);
    }
    std::vector<std::string> order = {"ground", "car", "speedometer"};
    if (c.paused) order.push_back("menu");
    if (c.navigation) order.push_back("radar");
    if (c.timed) order.push_back("timer");
    std::vector<std::string> seen;
    for (const auto& [part, range] : span) seen.push_back(part);
    std::vector<std::string> sortedOrder = order;
    std::sort(sortedOrder.begin(), sortedOrder.end());
    // The map's keys come out sorted, so they are compared against the expected parts sorted the
    // same way.
    EXPECT_EQ(seen, sortedOrder);
    for (size_t p = 1; p < order.size(); ++p) {
      if (!span.count(order[p - 1]) || !span.count(order[p])) continue;
      // The last call of each part must come before the first call of the next, so no part is
      // drawn in between another's calls.
      EXPECT_LT(span[order[p - 1]].second, span[order[p]].first)
          << order[p - 1] << " before " << order[p];
    }
    if (c.timed) {
      // The timer comes last in every timed case, after the radar and the menu when they are
      // drawn.
      EXPECT_EQ(span["timer"].second, calls.size() - 1) << "the timer is drawn last";
    }
  }
}

}  // namespace
