/*
 * Tests the kit's image handling through the KitTest fixture. Sheets of coloured cells are written
 * as BMP files or encoded as PNG, cut into image handles from a file or from memory, drawn onto
 * the headless screen and checked pixel by pixel with Pixel. Failed loads must return -1, fill the
 * handle array only as far as the request is consistent, and draw nothing. Other tests cover
 * format detection by content, reloading into existing handles, handle numbering and reuse,
 * copying the frame into an image, and 24-bit BMP screenshots.
 */
#include <functional>

#include "KitFixture.h"
#include "encoders/PngWriter.h"

namespace {

// A sheet of cols x rows cells of w x h, each cell filled with a colour of its own.
Pixmap Sheet(int cols, int rows, int w, int h) {
  Pixmap p;
  p.Resize(cols * w, rows * h);
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x) {
      uint32_t cell = static_cast<uint32_t>((y / h) * cols + x / w);
      // Cells are numbered row by row, and adding one keeps cell 0 from being black against a
      // Fill(0) background. For example, with cols 4, w 3 and h 5, pixel (7,6) lies in cell
      // 1*4+2=6, so its colour is 7*0x010203=0x070E15.
      p.At(x, y) = 0xFF000000u | ((cell + 1) * 0x010203u);
    }
  return p;
}

TEST_F(KitTest, TilesAreCutRowByRowFromAFileOrFromMemory) {
  // The sheet is 12x10 pixels holding 8 cells of 3x5. Handle i must show cell i's colour, so
  // handle 4 has to be the first cell of the second row.
  const Pixmap sheet = Sheet(4, 2, 3, 5);
  WriteFile("img/sheet.bmp", kit::EncodeBmp24(sheet.pixels.data(), sheet.width, sheet.height, sheet.width));
  const std::vector<uint8_t> png = encoders::EncodePng(sheet, {});
  const struct {
    const char* name;
    std::function<int(int*)> load;
  } loaders[] = {
      {"file", [](int* h) { return LoadImageTiles("img\\sheet.bmp", 8, 4, 2, 3, 5, h); }},
      {"memory",
       [&png](int* h) { return LoadImageTilesFromMemory(png.data(), png.size(), 8, 4, 2, 3, 5, h); }},
  };
  for (const auto& loader : loaders) {
    SCOPED_TRACE(loader.name);
    int handles[8];
    ASSERT_EQ(loader.load(handles), 0);
    for (int i = 0; i < 8; ++i) {
      SCOPED_TRACE(i);
      int w = 0, h = 0;
      ASSERT_EQ(GetImageSize(handles[i], &w, &h), 0);
      EXPECT_EQ(w, 3);
      EXPECT_EQ(h, 5);
      Fill(0);
      DrawGraph(10, 10, handles[i], 0);
      // A 3x5 tile drawn at (10,10) covers (10,10) through (12,14), and the probes at (13,10) and
      // (10,15) fall just outside it.
      EXPECT_EQ(Pixel(10, 10), (static_cast<uint32_t>(i) + 1) * 0x010203u);
      EXPECT_EQ(Pixel(12, 14), (static_cast<uint32_t>(i) + 1) * 0x010203u);
      EXPECT_EQ(Pixel(13, 10), 0u);
      EXPECT_EQ(Pixel(10, 15), 0u);
    }
  }
}

TEST_F(KitTest, TileLoadFailuresGiveMinusOneEverywhere) {
  Pixmap sheet = Sheet(2, 2, 4, 4);
  // The sheet is 8x8 with 4x4 cells, and bad.png holds only the PNG signature plus three zero
  // bytes.
  WriteFile("img/s.bmp", kit::EncodeBmp24(sheet.pixels.data(), 8, 8, 8));
  WriteFile("img/bad.png", {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0});
  struct Case {
    const char* name;
    const char* path;
    int count, cols, rows, w, h;
  } cases[] = {
      {"cells wider than the image", "img\\s.bmp", 4, 2, 2, 5, 4},
      {"more rows than the image", "img\\s.bmp", 3, 1, 3, 4, 4},
      {"count beyond the grid", "img\\s.bmp", 5, 2, 2, 4, 4},
      {"missing file", "img\\none.bmp", 4, 2, 2, 4, 4},
      {"malformed file", "img\\bad.png", 4, 2, 2, 4, 4},
      {"zero cell size", "img\\s.bmp", 4, 2, 2, 0, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int handles[4] = {7, 7, 7, 7};
    EXPECT_EQ(LoadImageTiles(c.path, c.count, c.cols, c.rows, c.w, c.h, handles), -1);
    // The array is written only as far as a consistent request reaches.
    const bool written = c.count <= c.cols * c.rows;
    for (int i = 0; i < 4; ++i) EXPECT_EQ(handles[i], written && i < c.count ? -1 : 7) << i;
    Fill(0x445566);
    // Drawing handle 7 or -1 must leave the screen exactly as Fill left it.
    for (int h : handles) DrawGraph(0, 0, h, 0);
    EXPECT_EQ(Pixel(0, 0), 0x445566u) << "nothing of a failed load is drawn";
  }
  EXPECT_EQ(LoadImageFile("img\\none.bmp"), -1);
  EXPECT_EQ(LoadImageFile("img\\bad.png"), -1);
  // A null handle array makes even a valid request fail.
  EXPECT_EQ(LoadImageTiles("img\\s.bmp", 4, 2, 2, 4, 4, nullptr), -1);
}

TEST_F(KitTest, TilesFromMemoryTakeEitherFormatAndRefuseWhatCannotBeCut) {
  const Pixmap sheet = Sheet(3, 2, 4, 5);
  const std::vector<uint8_t> png = encoders::EncodePng(sheet, {});
  const std::vector<uint8_t> bmp = kit::EncodeBmp24(sheet.pixels.data(), 12, 10, 12);
  std::vector<uint8_t> cut = png;
  // Keeps only the first half of the PNG stream, so the decoder meets data that ends early.
  cut.resize(cut.size() / 2);
  struct Case {
    const char* name;
    const uint8_t* data;
    size_t size;
    int count, cols, rows, w, h;
    int result;
  } cases[] = {
      {"a BMP too", bmp.data(), bmp.size(), 6, 3, 2, 4, 5, 0},
      {"cut short", cut.data(), cut.size(), 6, 3, 2, 4, 5, -1},
      {"no bytes", nullptr, 0, 6, 3, 2, 4, 5, -1},
      {"more than a picture file may hold", png.data(),
       static_cast<size_t>(kMaxImageFileBytes) + 1, 6, 3, 2, 4, 5, -1},
      {"cells larger than the picture", png.data(), png.size(), 6, 3, 2, 5, 5, -1},
  };
  // The oversized case claims one byte more than kMaxImageFileBytes while png is much shorter, so
  // its -1 has to come from the size alone. In the last case, three 5-wide cells need 15 columns
  // but the sheet has only 12.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int got[6] = {7, 7, 7, 7, 7, 7};
    EXPECT_EQ(LoadImageTilesFromMemory(c.data, c.size, c.count, c.cols, c.rows, c.w, c.h, got),
              c.result);
    // On failure every one of the six entries is -1; on success none of them is.
    for (int h : got) EXPECT_EQ(h == -1, c.result == -1) << h;
  }
}

TEST_F(KitTest, FormatIsRecognisedByContent) {
  Pixmap pix = Sheet(1, 1, 3, 2);
  // A PNG is saved under an unrelated extension and a BMP is saved as .png, so loading must go by
  // the bytes and not by the name.
  WriteFile("map/9vwk2ju.msc", encoders::EncodePng(pix, {}));
  WriteFile("img/really_a_bmp.png", kit::EncodeBmp24(pix.pixels.data(), 3, 2, 3));
  for (const char* path : {"map\\9vwk2ju.msc", "img\\really_a_bmp.png"}) {
    SCOPED_TRACE(path);
    int h = LoadImageFile(path);
    ASSERT_NE(h, -1);
    Fill(0);
    DrawGraph(0, 0, h, 0);
    EXPECT_EQ(Pixel(2, 1), pix.At(2, 1) & 0xFFFFFF);
  }
}

TEST_F(KitTest, ReloadReplacesThePicturesOfExistingHandles) {
  Pixmap a = Sheet(2, 1, 2, 2), b = Sheet(2, 1, 2, 2);
  // Flipping the red channel makes every pixel of b differ from the matching pixel of a.
  for (uint32_t& p : b.pixels) p ^= 0x00FF0000u;
  WriteFile("img/a.bmp", kit::EncodeBmp24(a.pixels.data(), 4, 2, 4));
  WriteFile("img/b.bmp", kit::EncodeBmp24(b.pixels.data(), 4, 2, 4));
  int handles[2];
  ASSERT_EQ(LoadImageTiles("img\\a.bmp", 2, 2, 1, 2, 2, handles), 0);
  int before[2] = {handles[0], handles[1]};
  // The failed reload comes first; the checks that follow show the handles keep their numbers and
  // still take the next good reload.
  EXPECT_EQ(ReloadDivGraph("img\\missing.bmp", 2, 2, 1, 2, 2, handles, 0), -1);
  ASSERT_EQ(ReloadDivGraph("img\\b.bmp", 2, 2, 1, 2, 2, handles, 0), 0);
  EXPECT_EQ(handles[0], before[0]);
  EXPECT_EQ(handles[1], before[1]);
  Fill(0);
  DrawGraph(0, 0, handles[1], 0);
  // handles[1] is the second 2x2 cell, so its top-left pixel is b's (2,0).
  EXPECT_EQ(Pixel(0, 0), b.At(2, 0) & 0xFFFFFF);
}

TEST_F(KitTest, HandlesAreNumberedFromTheImageBaseWithRoomForManyImages) {
  std::vector<int> handles;
  for (int i = 0; i < 9000; ++i) {
    int h = CreateBlankImage(1, 1);
    ASSERT_NE(h, -1) << "image " << i;
    handles.push_back(h);
  }
  EXPECT_EQ(handles.front(), 0x10000);
  // The 9000 handles run consecutively upward from 0x10000.
  EXPECT_EQ(handles.back(), 0x10000 + 8999);
  // A deleted handle's slot is used again, lowest first.
  ASSERT_EQ(DeleteImage(handles[17]), 0);
  EXPECT_EQ(DeleteImage(handles[17]), -1);
  // A freed slot is handed out again before any new number, and a zero-width request is refused.
  EXPECT_EQ(CreateBlankImage(2, 2), handles[17]);
  EXPECT_EQ(CreateBlankImage(0, 5), -1);
}

TEST_F(KitTest, CopyScreenToImageTakesTheFrame) {
  Fill(0);
  DrawRect(0, 0, 10, 10, 0xABCDEF, 1);
  DrawRect(10, 0, 20, 10, 0x123456, 1);
  int img = CreateBlankImage(320, 240);
  // The checks show that DrawRect takes corner coordinates: the second rectangle spans x 10 to 19,
  // so when drawn at offset 5 it appears at 15 to 24, and (25,5) stays black.
  ASSERT_EQ(CopyScreenToImage(0, 0, 320, 240, img, 1), 0);
  Fill(0);
  DrawGraph(5, 5, img, 0);
  EXPECT_EQ(Pixel(5, 5), 0xABCDEFu);
  EXPECT_EQ(Pixel(14, 14), 0xABCDEFu);
  EXPECT_EQ(Pixel(15, 5), 0x123456u);
  EXPECT_EQ(Pixel(24, 14), 0x123456u);
  EXPECT_EQ(Pixel(25, 5), 0u);
  EXPECT_EQ(Pixel(5, 15), 0u);
}

TEST_F(KitTest, ScreenshotIsA24BitBmpOfTheRectangle) {
  Fill(0);
  // A diagonal gradient gives each row and channel different values, so flipped rows or swapped
  // channels would show in the comparison.
  for (int i = 0; i < 240; ++i) DrawPixel(i, i, MakeScreenColor(i, 255 - i, i / 2));
  DrawRect(300, 0, 320, 20, 0xFF8000, 1);
  std::filesystem::create_directories(HostPath("shot"));
  ASSERT_EQ(SaveScreenRectAsBmp(0, 0, 320, 240, "shot\\BRIGHTOWLtest400.bmp"), 0);
  std::ifstream in(HostPath("shot/BRIGHTOWLtest400.bmp"), std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The expected size is a 54-byte header plus 320*240*3 pixel bytes. Each 960-byte row is already
  // a multiple of four, so no padding is added.
  ASSERT_EQ(bytes.size(), 230454u);
  EXPECT_EQ(bytes[0], 'B');
  // Offset 28 is the bit-count field of the BMP info header: the 14-byte file header plus offset
  // 14 inside the info header.
  EXPECT_EQ(bytes[28], 24) << "bits per pixel";
  Pixmap back;
  ASSERT_TRUE(kit::DecodeBmp(bytes.data(), bytes.size(), back));
  ASSERT_EQ(back.width, 320);
  ASSERT_EQ(back.height, 240);
  for (int y = 0; y < 240; ++y)
    for (int x = 0; x < 320; ++x) ASSERT_EQ(back.At(x, y) & 0xFFFFFF, Pixel(x, y)) << x << "," << y;

  // A folder that does not exist: nothing is written, and the failure is reported.
  EXPECT_EQ(SaveScreenRectAsBmp(0, 0, 320, 240, "noshot\\a.bmp"), -1);
  EXPECT_FALSE(std::filesystem::exists(HostPath("noshot")));
  // The corners (10,10) and (10,20) enclose zero width, so nothing is saved.
  EXPECT_EQ(SaveScreenRectAsBmp(10, 10, 10, 20, "shot\\empty.bmp"), -1);
}

}  // namespace
