// Image handles, loading and cutting, the screen mask, screen copies and screenshots.
#include <algorithm>
#include <cstdio>
#include <vector>

#include "ImageCodec.h"
#include "Kit.h"
#include "KitState.h"
#include "PixelRows.h"

namespace kit {
namespace {

// Keeps a fixed table of image slots, each holding a shared decoded picture and the rectangle of
// it that one handle shows; a handle is its slot number plus kImageHandleBase. Pictures are read
// through ReadWholeGameFile under kMaxImageFileBytes and decoded, then one handle or a grid of
// tile handles is placed in free slots, all tiles sharing a single picture. imageSearchStart is
// kept so that no free slot lies below it, which lets searches skip the filled start of the table.
// A screen mask of one byte per screen pixel is created, filled and combined with mask images,
// which are pictures turned into on/off bits. Screen copies write the screen into an image's
// rectangle, and screenshots save a clipped screen region as a 24-bit BMP.
std::shared_ptr<Pixmap> LoadPixmap(const char* path) {
  std::vector<uint8_t> data;
  if (!path || !ReadWholeGameFile(path, data, kMaxImageFileBytes)) return nullptr;
  auto pix = std::make_shared<Pixmap>();
  if (!DecodeImage(data.data(), data.size(), *pix)) {
    LogFileProblem(path, "not a picture the kit can read");
    return nullptr;
  }
  return pix;
}

// Finds n free slots, lowest first. Empty when there are not enough.
std::vector<int> FreeSlots(int n) {
  KitState& s = State();
  std::vector<int> slots;
  for (int i = s.imageSearchStart; i < kImageSlots && static_cast<int>(slots.size()) < n; ++i)
    if (!s.images[i].pix) slots.push_back(i);
  // All or nothing: asking for 4 slots when only 3 are free returns none, so a tile set is never
  // half placed.
  if (static_cast<int>(slots.size()) < n) slots.clear();
  return slots;
}

int AddImage(std::shared_ptr<Pixmap> pix, int x, int y, int w, int h, int slot) {
  KitState& s = State();
  s.images[slot] = ImageSlot{std::move(pix), x, y, w, h};
  // Only a fill at the hint itself moves it; filled slots above it are skipped by the search
  // anyway, so no free slot is left below the hint.
  if (slot == s.imageSearchStart) s.imageSearchStart = slot + 1;
  return kImageHandleBase + slot;
}

// Whether a w x h grid of cols x rows cells, count of them used, fits the picture.
bool GridFits(const Pixmap& pix, int count, int cols, int rows, int w, int h) {
  if (count <= 0 || cols <= 0 || rows <= 0 || w <= 0 || h <= 0) return false;
  // 64-bit products keep large counts from overflowing: 70000 x 70000 cells would wrap an int.
  if (int64_t{count} > int64_t{cols} * rows) return false;
  return int64_t{cols} * w <= pix.width && int64_t{rows} * h <= pix.height;
}

// Whether count handles of a cols x rows grid make sense; only then may the handle array be
// written, as the caller sized it by count.
bool GridCountValid(int count, int cols, int rows, const void* handles) {
  // The cap on count also bounds the -1 fill and the slot search that follow.
  return handles && count > 0 && cols > 0 && rows > 0 &&
         int64_t{count} <= int64_t{cols} * rows && count <= kImageSlots;
}

// Cuts a picture into count new handles, row by row; what names the picture in the log.
// The handles have been set to -1 already.
int CutTiles(std::shared_ptr<Pixmap> pix, const char* what, int count, int cols, int rows, int w,
             int h, int* handles) {
  if (!pix || !GridFits(*pix, count, cols, rows, w, h)) return -1;
  std::vector<int> slots = FreeSlots(count);
  if (slots.empty()) {
    AppLog(std::string("out of image handles loading ") + what);
    return -1;
  }
  for (int i = 0; i < count; ++i)
    handles[i] = AddImage(pix, (i % cols) * w, (i / cols) * h, w, h, slots[i]);
  return 0;
}

int LoadTiles(const char* path, int count, int cols, int rows, int w, int h, int* handles) {
  if (!GridCountValid(count, cols, rows, handles)) return -1;
  // Cleared before loading, so every handle the caller gets back on failure reads -1.
  std::fill(handles, handles + count, -1);
  return CutTiles(LoadPixmap(path), path, count, cols, rows, w, h, handles);
}

MaskImage* FindMask(int mask) {
  if (mask < 0 || mask >= kMaskSlots) return nullptr;
  MaskImage& m = State().maskImages[mask];
  return m.bits.empty() ? nullptr : &m;
}

}  // namespace

ImageSlot* FindImage(int handle) {
  // A handle below the base gives a negative slot and is refused like one past the table.
  int slot = handle - kImageHandleBase;
  if (slot < 0 || slot >= kImageSlots) return nullptr;
  ImageSlot& img = State().images[slot];
  return img.pix ? &img : nullptr;
}

void ReleaseAllImages() {
  KitState& s = State();
  // Emptying a slot drops its share of the picture; a picture goes when its last handle does.
  for (ImageSlot& img : s.images) img = ImageSlot();
  s.imageSearchStart = 0;
  for (MaskImage& m : s.maskImages) m = MaskImage();
}

}  // namespace kit

using kit::State;

int LoadImageFile(const char* path) {
  std::shared_ptr<Pixmap> pix = kit::LoadPixmap(path);
  if (!pix) return -1;
  std::vector<int> slot = kit::FreeSlots(1);
  if (slot.empty()) return -1;
  int w = pix->width, h = pix->height;
  return kit::AddImage(std::move(pix), 0, 0, w, h, slot[0]);
}

int LoadImageTiles(const char* path, int count, int cols, int rows, int w, int h, int* handles) {
  return kit::LoadTiles(path, count, cols, rows, w, h, handles);
}

int LoadImageTilesFromMemory(const void* data, size_t size, int count, int cols, int rows, int w,
                             int h, int* handles) {
  // Checked and cleared before the data is looked at, so a null buffer still leaves the handles at
  // -1.
  if (!kit::GridCountValid(count, cols, rows, handles)) return -1;
  std::fill(handles, handles + count, -1);
  // Pictures in memory get the same size cap as pictures read from files.
  if (!data || size > static_cast<size_t>(kMaxImageFileBytes)) return -1;
  auto pix = std::make_shared<Pixmap>();
  if (!kit::DecodeImage(static_cast<const uint8_t*>(data), size, *pix)) return -1;
  return kit::CutTiles(std::move(pix), "a picture in memory", count, cols, rows, w, h, handles);
}

int LoadImageTilesSoftware(const char* path, int count, int cols, int rows, int w, int h,
                           int* handles, int /*flag*/) {
  return kit::LoadTiles(path, count, cols, rows, w, h, handles);
}

int ReloadDivGraph(const char* path, int count, int cols, int rows, int w, int h,
                   const int* handles, int /*flag*/) {
  if (!kit::GridCountValid(count, cols, rows, handles)) return -1;
  std::shared_ptr<Pixmap> pix = kit::LoadPixmap(path);
  if (!pix || !kit::GridFits(*pix, count, cols, rows, w, h)) return -1;
  // Every handle that still names a live slot now shows the new picture; a handle that does not is
  // skipped without making the call fail.
  for (int i = 0; i < count; ++i) {
    if (kit::ImageSlot* img = kit::FindImage(handles[i]))
      *img = kit::ImageSlot{pix, (i % cols) * w, (i / cols) * h, w, h};
  }
  return 0;
}

int CreateBlankImage(int w, int h) {
  // kMaxImageSide bounds each side, so a blank picture's size stays limited.
  if (w <= 0 || h <= 0 || w > kit::kMaxImageSide || h > kit::kMaxImageSide) return -1;
  std::vector<int> slot = kit::FreeSlots(1);
  if (slot.empty()) return -1;
  auto pix = std::make_shared<Pixmap>();
  pix->Resize(w, h);
  return kit::AddImage(std::move(pix), 0, 0, w, h, slot[0]);
}

int DeleteImage(int handle) {
  kit::ImageSlot* img = kit::FindImage(handle);
  if (!img) return -1;
  *img = kit::ImageSlot();
  int slot = handle - kit::kImageHandleBase;
  // Lowering the hint lets the freed slot be found first by the next load.
  if (slot < State().imageSearchStart) State().imageSearchStart = slot;
  return 0;
}

int GetImageSize(int handle, int* w, int* h) {
  const kit::ImageSlot* img = kit::FindImage(handle);
  if (!img) return -1;
  if (w) *w = img->w;
  if (h) *h = img->h;
  return 0;
}

int CopyScreenToImage(int x1, int y1, int x2, int y2, int handle, int /*flag*/) {
  kit::LogDrawCall("CopyScreenToImage", {x1, y1, x2, y2, handle});
  kit::KitState& s = State();
  kit::ImageSlot* img = kit::FindImage(handle);
  if (!img || !s.initialized) return -1;
  // The picture may be shared by other handles; only this handle's rectangle changes.
  const int64_t w = std::min<int64_t>(int64_t{x2} - x1, img->w);
  const int64_t h = std::min<int64_t>(int64_t{y2} - y1, img->h);
  Pixmap& pix = *img->pix;
  // The columns that lie on the screen, worked out once for every row.
  const int64_t xFirst = std::max<int64_t>(0, -int64_t{x1});
  const int64_t xEnd = std::min<int64_t>(w, int64_t{s.screenW} - x1);
  // Example: x1 = -10, w = 50 and a 640-wide screen give xFirst 10 and xEnd 50, so 40 columns land
  // from img->x + 10.
  if (xFirst >= xEnd) return 0;
  // Only the rows on the screen: a rectangle reaching far off it costs nothing more.
  const int64_t yFirst = std::max<int64_t>(0, -int64_t{y1});
  const int64_t yEnd = std::min<int64_t>(h, int64_t{s.screenH} - y1);
  for (int64_t y = yFirst; y < yEnd; ++y) {
    // Row y of the rectangle is screen row y1 + y; the first column taken is screen column x1 +
    // xFirst.
    const uint32_t* from = &s.screen[static_cast<size_t>(y1 + y) * s.screenW + (x1 + xFirst)];
    uint32_t* to = &pix.At(static_cast<int>(img->x + xFirst), static_cast<int>(img->y + y));
    kit::rows::CopyOpaque(to, from, static_cast<size_t>(xEnd - xFirst));
  }
  return 0;
}

int SaveScreenRectAsBmp(int x1, int y1, int x2, int y2, const char* path) {
  kit::KitState& s = State();
  if (!s.initialized || !path) return -1;
  x1 = std::max(x1, 0);
  y1 = std::max(y1, 0);
  x2 = std::min(x2, s.screenW);
  y2 = std::min(y2, s.screenH);
  // After clipping to the screen, an empty region is refused rather than written as an empty
  // picture.
  if (x1 >= x2 || y1 >= y2) return -1;
  std::vector<uint8_t> bmp = kit::EncodeBmp24(&s.screen[static_cast<size_t>(y1) * s.screenW + x1],
                                              x2 - x1, y2 - y1, s.screenW);
  FILE* f = OpenGameFileToWrite(path, "wb");
  if (!f) return -1;
  bool ok = std::fwrite(bmp.data(), 1, bmp.size(), f) == bmp.size();
  // fclose is called even after a short write, and its own failure also counts, since buffered
  // bytes may only be written then.
  ok = std::fclose(f) == 0 && ok;
  // A partly written file is removed rather than left behind.
  if (!ok) DeleteGameFile(path);
  return ok ? 0 : -1;
}

int CreateScreenMask() {
  kit::KitState& s = State();
  s.maskCreated = true;
  // Each call makes a fresh mask, every byte 0, one per screen pixel.
  s.mask.assign(static_cast<size_t>(s.screenW) * s.screenH, 0);
  return 0;
}

int EnableScreenMask(int on) {
  kit::LogDrawCall("EnableScreenMask", {on});
  State().maskEnabled = on != 0;
  return 0;
}

// Reports on only when the mask exists and has been switched on.
int IsScreenMaskEnabled() { return State().maskCreated && State().maskEnabled ? 1 : 0; }

int FillScreenMask(int value) {
  kit::LogDrawCall("FillScreenMask", {value});
  kit::KitState& s = State();
  if (!s.maskCreated) return -1;
  // Any nonzero value stores 1, so mask bytes stay 0 or 1.
  std::fill(s.mask.begin(), s.mask.end(), value ? 1 : 0);
  return 0;
}

int LoadMaskImage(const char* path) {
  std::shared_ptr<Pixmap> pix = kit::LoadPixmap(path);
  if (!pix) return -1;
  kit::KitState& s = State();
  // The first empty mask slot takes the picture; when all are used the picture is dropped and -1
  // returned.
  for (int m = 0; m < kit::kMaskSlots; ++m) {
    kit::MaskImage& mask = s.maskImages[m];
    if (!mask.bits.empty()) continue;
    mask.w = pix->width;
    mask.h = pix->height;
    mask.bits.resize(pix->pixels.size());
    for (size_t i = 0; i < pix->pixels.size(); ++i) {
      uint32_t p = pix->pixels[i];
      // A pixel counts as set when any of its three low bytes is 128 or more; the top byte is
      // ignored.
      mask.bits[i] = ((p >> 16) & 0xFF) >= 128 || ((p >> 8) & 0xFF) >= 128 || (p & 0xFF) >= 128;
    }
    return m;
  }
  return -1;
}

int DrawMaskImage(int x, int y, int mask, int mode) {
  kit::LogDrawCall("DrawMaskImage", {x, y, mask, mode});
  kit::KitState& s = State();
  const kit::MaskImage* m = kit::FindMask(mask);
  if (!m || !s.maskCreated) return -1;
  for (int my = 0; my < m->h; ++my) {
    const int64_t sy = int64_t{y} + my;
    // Rows and columns off the screen are skipped one by one, so a mask may hang over any edge.
    if (sy < 0 || sy >= s.screenH) continue;
    for (int mx = 0; mx < m->w; ++mx) {
      const int64_t sx = int64_t{x} + mx;
      if (sx < 0 || sx >= s.screenW) continue;
      uint8_t& dst = s.mask[static_cast<size_t>(sy) * s.screenW + sx];
      uint8_t bit = m->bits[static_cast<size_t>(my) * m->w + mx];
      switch (mode) {
        case kMaskAnd: dst = dst & bit; break;
        case kMaskCopy: dst = bit; break;
        // Any mode other than kMaskAnd or kMaskCopy combines by OR.
        default: dst = dst | bit; break;
      }
    }
  }
  return 0;
}

int DeleteMaskImage(int mask) {
  kit::MaskImage* m = kit::FindMask(mask);
  if (!m) return -1;
  *m = kit::MaskImage();
  return 0;
}
