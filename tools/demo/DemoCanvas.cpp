/*
 * Rasterises flat shapes onto a Pixmap by testing each pixel's centre (x + 0.5, y + 0.5) against
 * the shape, and writes finished bytes to disk. Every drawing call ends in Plot, which drops
 * pixels outside the picture, so a shape may hang over any edge. Colours arrive as 0xRRGGBB and
 * are stored opaque through Rgb.
 */
#include "demo/DemoCanvas.h"

#include <algorithm>
#include <cmath>
#include <fstream>

namespace demo {

namespace {

void Plot(Pixmap& p, int x, int y, uint32_t rgb) {
  if (x >= 0 && y >= 0 && x < p.width && y < p.height) p.At(x, y) = Rgb(rgb);
}

}  // namespace

uint32_t Mix(uint32_t a, uint32_t b, double t) {
  t = std::clamp(t, 0.0, 1.0);
  uint32_t out = 0;
  // Interpolates blue, green and red one byte at a time (shifts 0, 8, 16), rounding each; e.g.
  // 0x000000 and 0x0000FF at t = 0.5 give blue lround(127.5) = 128.
  for (int shift = 0; shift <= 16; shift += 8) {
    const double ca = (a >> shift) & 0xFF;
    const double cb = (b >> shift) & 0xFF;
    out |= static_cast<uint32_t>(std::lround(ca + (cb - ca) * t)) << shift;
  }
  return Rgb(out);
}

Pixmap Blank(int w, int h, uint32_t rgb) {
  Pixmap p;
  p.Resize(w, h);
  std::fill(p.pixels.begin(), p.pixels.end(), Rgb(rgb));
  return p;
}

void FillRect(Pixmap& p, int x, int y, int w, int h, uint32_t rgb) {
  for (int yy = y; yy < y + h; ++yy)
    for (int xx = x; xx < x + w; ++xx) Plot(p, xx, yy, rgb);
}

void FillEllipse(Pixmap& p, double cx, double cy, double rx, double ry, uint32_t rgb) {
  // A zero or negative radius draws nothing, which also keeps the divisions below from dividing by
  // zero.
  if (rx <= 0 || ry <= 0) return;
  const int y0 = static_cast<int>(std::floor(cy - ry));
  const int y1 = static_cast<int>(std::ceil(cy + ry));
  const int x0 = static_cast<int>(std::floor(cx - rx));
  const int x1 = static_cast<int>(std::ceil(cx + rx));
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) {
      const double dx = (x + 0.5 - cx) / rx;
      const double dy = (y + 0.5 - cy) / ry;
      if (dx * dx + dy * dy <= 1.0) Plot(p, x, y, rgb);
    }
}

void FillPolygon(Pixmap& p, std::initializer_list<std::pair<double, double>> points,
                 uint32_t rgb) {
  const std::vector<std::pair<double, double>> pts(points);
  if (pts.size() < 3) return;
  // Scans every row of the picture, collects the edges' crossings at the row's centre line, sorts
  // them and fills between each pair, which gives the even-odd rule.
  for (int y = 0; y < p.height; ++y) {
    const double sy = y + 0.5;
    std::vector<double> xs;
    for (size_t i = 0; i < pts.size(); ++i) {
      const auto [ax, ay] = pts[i];
      const auto [bx, by] = pts[(i + 1) % pts.size()];
      // Half-open in y so a vertex shared by two edges is counted once.
      if ((ay <= sy && by > sy) || (by <= sy && ay > sy))
        xs.push_back(ax + (sy - ay) * (bx - ax) / (by - ay));
    }
    std::sort(xs.begin(), xs.end());
    for (size_t i = 0; i + 1 < xs.size(); i += 2) {
      // A pixel is filled when its centre lies in [xs[i], xs[i+1]); e.g. crossings 2.3 and 5.5
      // give from = ceil(1.8) = 2 and to = ceil(5.0) = 5, so pixels 2 to 4.
      const int from = static_cast<int>(std::ceil(xs[i] - 0.5));
      const int to = static_cast<int>(std::ceil(xs[i + 1] - 0.5));
      for (int x = from; x < to; ++x) Plot(p, x, y, rgb);
    }
  }
}

void DrawLine(Pixmap& p, double x1, double y1, double x2, double y2, double width,
              uint32_t rgb) {
  const double r = width / 2;
  const int xa = static_cast<int>(std::floor(std::min(x1, x2) - r));
  const int xb = static_cast<int>(std::ceil(std::max(x1, x2) + r));
  const int ya = static_cast<int>(std::floor(std::min(y1, y2) - r));
  const int yb = static_cast<int>(std::ceil(std::max(y1, y2) + r));
  const double dx = x2 - x1, dy = y2 - y1;
  const double len2 = dx * dx + dy * dy;
  for (int y = ya; y <= yb; ++y)
    for (int x = xa; x <= xb; ++x) {
      const double px = x + 0.5 - x1, py = y + 0.5 - y1;
      // t projects the pixel centre onto the segment, clamped to its ends, so the distance test
      // gives round caps; a zero-length line becomes a disc of radius width / 2.
      const double t = len2 > 0 ? std::clamp((px * dx + py * dy) / len2, 0.0, 1.0) : 0.0;
      const double ex = px - t * dx, ey = py - t * dy;
      if (ex * ex + ey * ey <= r * r) Plot(p, x, y, rgb);
    }
}

void DrawArt(Pixmap& p, int x, int y, const std::vector<std::string>& rows,
             const std::vector<std::pair<char, uint32_t>>& palette) {
  // Every palette entry that matches plots in order, so for a repeated character the last entry's
  // colour wins.
  for (size_t r = 0; r < rows.size(); ++r)
    for (size_t c = 0; c < rows[r].size(); ++c)
      for (const auto& [ch, rgb] : palette)
        if (rows[r][c] == ch) Plot(p, x + static_cast<int>(c), y + static_cast<int>(r), rgb);
}

void Blit(Pixmap& dst, const Pixmap& src, int x, int y, bool mirror) {
  for (int sy = 0; sy < src.height; ++sy)
    for (int sx = 0; sx < src.width; ++sx) {
      const int dx = x + (mirror ? src.width - 1 - sx : sx);
      const int dy = y + sy;
      if (dx >= 0 && dy >= 0 && dx < dst.width && dy < dst.height)
        dst.At(dx, dy) = src.At(sx, sy);
    }
}

bool WriteBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes,
                std::string& error) {
  std::error_code ec;
  // A failure here is not reported; it shows up when the stream cannot open or write.
  std::filesystem::create_directories(path.parent_path(), ec);
  std::ofstream out(path, std::ios::binary);
  if (!bytes.empty())
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
  // An empty byte vector is refused as well, even though the file was opened.
  if (bytes.empty() || !out) {
    error = "cannot write " + path.string();
    return false;
  }
  return true;
}

}  // namespace demo
