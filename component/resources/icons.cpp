// Icon drawing: layered shapes given by signed distance functions, supersampled, then written
// as a 48 x 48 icon with a 24-bit colour image and a 1-bit transparency mask.
#include "resources/icons.hpp"

#include <algorithm>
#include <cmath>
#include <functional>

namespace cv80 {

namespace {

constexpr int kSize = 48;
// A 4 x 4 grid gives 16 samples per pixel, at offsets 0.125, 0.375, 0.625 and 0.875 of a pixel.
constexpr int kSubsamples = 4;

struct Colour {
  double r, g, b;
};

struct Point {
  double x, y;
};

/// A shape: negative distance inside. The colour may vary over the shape.
struct Layer {
  // Zero or less means inside; Render tests only the sign.
  std::function<double(Point)> distance;
  std::function<Colour(Point)> colour;
};

double Length(double x, double y) { return std::sqrt(x * x + y * y); }

// For centre (24,24), half sizes 23 and radius 8, point (24,24) gives qx = qy = -15, so -15 - 8 =
// -23 (inside). Point (1,1) gives qx = qy = 8, so length 11.31 - 8 = 3.31 (outside), which rounds
// off that corner.
double RoundedBox(Point p, Point centre, double half_w, double half_h, double radius) {
  const double qx = std::abs(p.x - centre.x) - half_w + radius;
  const double qy = std::abs(p.y - centre.y) - half_h + radius;
  return Length(std::max(qx, 0.0), std::max(qy, 0.0)) + std::min(std::max(qx, qy), 0.0) - radius;
}

double Capsule(Point p, Point a, Point b, double radius) {
  const double pax = p.x - a.x, pay = p.y - a.y, bax = b.x - a.x, bay = b.y - a.y;
  // h is p's projection onto segment ab, clamped to 0..1, so the distance is measured to the
  // nearest point of the segment and both ends come out round.
  const double h = std::clamp((pax * bax + pay * bay) / (bax * bax + bay * bay), 0.0, 1.0);
  return Length(pax - bax * h, pay - bay * h) - radius;
}

/// The lower half of a ring: the bend of a U-shaped tube.
double LowerHalfRing(Point p, Point centre, double radius, double half_width) {
  // y grows downward. Above the centre line the distance is taken to the two ring ends, giving
  // round caps: with centre (24,33) and radius 7, point (17,30) is 3 from the left end, so it lies
  // exactly on the edge for half_width 3.
  if (p.y < centre.y) {
    const double left = Length(p.x - (centre.x - radius), p.y - centre.y);
    const double right = Length(p.x - (centre.x + radius), p.y - centre.y);
    return std::min(left, right) - half_width;
  }
  return std::abs(Length(p.x - centre.x, p.y - centre.y) - radius) - half_width;
}

std::function<Colour(Point)> Flat(Colour c) {
  return [c](Point) { return c; };
}

std::function<Colour(Point)> VerticalGradient(Colour top, Colour bottom) {
  return [top, bottom](Point p) {
    // t runs from 0 at the top row to 1 at the bottom, so y = 24 gets the colour halfway between.
    const double t = std::clamp(p.y / kSize, 0.0, 1.0);
    return Colour{top.r + (bottom.r - top.r) * t, top.g + (bottom.g - top.g) * t,
                  top.b + (bottom.b - top.b) * t};
  };
}

void PutU16(std::vector<std::uint8_t>& out, std::uint32_t v) {
  // Little-endian order: 0x1234 is written as 0x34, then 0x12.
  out.push_back(static_cast<std::uint8_t>(v & 0xFF));
  out.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
}

void PutU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  PutU16(out, v & 0xFFFF);
  PutU16(out, v >> 16);
}

std::vector<std::uint8_t> Render(const std::vector<Layer>& layers) {
  std::vector<Colour> colour(kSize * kSize, Colour{0, 0, 0});
  std::vector<bool> transparent(kSize * kSize, true);
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      Colour sum{0, 0, 0};
      int covered = 0;
      for (int sy = 0; sy < kSubsamples; ++sy) {
        for (int sx = 0; sx < kSubsamples; ++sx) {
          const Point p{x + (sx + 0.5) / kSubsamples, y + (sy + 0.5) / kSubsamples};
          // Layers are scanned from last to first, and the first one covering the sample wins, so
          // a later-pushed layer draws over earlier ones.
          for (auto layer = layers.rbegin(); layer != layers.rend(); ++layer) {
            if (layer->distance(p) <= 0) {
              const Colour c = layer->colour(p);
              sum = {sum.r + c.r, sum.g + c.g, sum.b + c.b};
              ++covered;
              break;
            }
          }
        }
      }
      // A one-bit mask: a pixel at least half covered is drawn, in the mean colour of its
      // covered part.
      if (covered * 2 >= kSubsamples * kSubsamples) {
        // Averaging over covered samples only keeps edge pixels from darkening toward the black of
        // the background; a pixel needs 8 of 16 samples covered.
        colour[y * kSize + x] = {sum.r / covered, sum.g / covered, sum.b / covered};
        transparent[y * kSize + x] = false;
      }
    }
  }

  constexpr std::uint32_t kColourRow = kSize * 3;                // 144, already 4-aligned
  constexpr std::uint32_t kMaskRow = ((kSize + 31) / 32) * 4;    // 8
  // 40 + 144 * 48 + 8 * 48 = 40 + 6912 + 384 = 7336 bytes.
  constexpr std::uint32_t kImageBytes = 40 + kColourRow * kSize + kMaskRow * kSize;
  std::vector<std::uint8_t> out;
  // Directory with one image.
  PutU16(out, 0);
  PutU16(out, 1);
  PutU16(out, 1);
  out.push_back(kSize);
  out.push_back(kSize);
  out.push_back(0);
  out.push_back(0);
  PutU16(out, 1);
  PutU16(out, 24);
  PutU32(out, kImageBytes);
  // The image starts after the 6-byte directory header and the single 16-byte entry: 6 + 16 = 22.
  PutU32(out, 22);
  // Bitmap header; the height counts colour image and mask together.
  PutU32(out, 40);
  PutU32(out, kSize);
  PutU32(out, kSize * 2);
  PutU16(out, 1);
  PutU16(out, 24);
  PutU32(out, 0);
  // Pixel data size: 6912 colour bytes plus 384 mask bytes = 7296.
  PutU32(out, kColourRow * kSize + kMaskRow * kSize);
  PutU32(out, 0);
  PutU32(out, 0);
  PutU32(out, 0);
  PutU32(out, 0);
  auto channel = [](double v) {
    // 0.62 * 255 = 158.1, which rounds to 158.
    return static_cast<std::uint8_t>(std::clamp(std::lround(v * 255.0), 0L, 255L));
  };
  // Rows are written bottom row first, with each pixel in blue, green, red order.
  for (int y = kSize - 1; y >= 0; --y) {
    for (int x = 0; x < kSize; ++x) {
      const Colour c = colour[y * kSize + x];
      out.push_back(channel(c.b));
      out.push_back(channel(c.g));
      out.push_back(channel(c.r));
    }
  }
  for (int y = kSize - 1; y >= 0; --y) {
    std::vector<std::uint8_t> row(kMaskRow, 0);
    for (int x = 0; x < kSize; ++x) {
      // A set bit marks a transparent pixel, leftmost pixel in the high bit: x = 9 sets 0x40 in
      // byte 1.
      if (transparent[y * kSize + x]) row[x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
    }
    out.insert(out.end(), row.begin(), row.end());
  }
  return out;
}

}  // namespace

std::vector<std::uint8_t> DrawManufacturerIcon() {
  const Colour white{1, 1, 1};
  const Colour amber{0.96, 0.62, 0.11};
  std::vector<Layer> layers;
  // Tile.
  layers.push_back({[](Point p) { return RoundedBox(p, {24, 24}, 23, 23, 8); },
                    VerticalGradient({0.10, 0.42, 0.70}, {0.03, 0.20, 0.40})});
  // The letter A: two legs and a bar.
  layers.push_back({[](Point p) { return Capsule(p, {12, 37}, {24, 9}, 3.2); }, Flat(white)});
  layers.push_back({[](Point p) { return Capsule(p, {36, 37}, {24, 9}, 3.2); }, Flat(white)});
  layers.push_back({[](Point p) { return Capsule(p, {17.5, 27}, {30.5, 27}, 2.4); }, Flat(white)});
  // A flowing line under the letter.
  layers.push_back({[](Point p) {
                      // The centre line waves 1.6 pixels around y = 41.5, with one period per 32
                      // pixels starting at x = 8.
                      const double wave = 41.5 + 1.6 * std::sin((p.x - 8) / 32 * 2 * M_PI);
                      const double inside = std::abs(p.y - wave) - 1.3;
                      // The max intersects the 2.6-pixel band with |x - 24| <= 16, limiting the
                      // line to x from 8 to 40.
                      return std::max(inside, std::abs(p.x - 24) - 16);
                    },
                    Flat(amber)});
  return Render(layers);
}

std::vector<std::uint8_t> DrawDeviceIcon() {
  const Colour steel_light{0.80, 0.82, 0.85};
  const Colour steel_dark{0.45, 0.48, 0.52};
  const Colour housing{0.12, 0.36, 0.62};
  const Colour display{0.72, 0.90, 0.62};
  std::vector<Layer> layers;
  // The measuring tube: a U below the process pipe.
  layers.push_back({[](Point p) {
                      // The legs end at y = 33 at x = 17 and x = 31, which is 24 ± 7, where the
                      // bend's ends lie. Being pushed first, the tube is overdrawn by the pipe
                      // where they overlap.
                      return std::min({Capsule(p, {17, 24}, {17, 33}, 3.0),
                                       Capsule(p, {31, 24}, {31, 33}, 3.0),
                                       LowerHalfRing(p, {24, 33}, 7, 3.0)});
                    },
                    Flat(steel_dark)});
  // Process pipe with its two flanges.
  layers.push_back({[](Point p) { return RoundedBox(p, {24, 24}, 21, 3.5, 1.0); },
                    VerticalGradient(steel_light, steel_dark)});
  layers.push_back({[](Point p) {
                      // The flanges stand 7 pixels high around x = 4 and x = 44, over the ends of
                      // the pipe, which spans x from 3 to 45.
                      return std::min(RoundedBox(p, {4, 24}, 2.5, 7, 1.0),
                                      RoundedBox(p, {44, 24}, 2.5, 7, 1.0));
                    },
                    Flat(steel_dark)});
  // Transmitter housing with its neck and display.
  layers.push_back({[](Point p) { return RoundedBox(p, {24, 17}, 3, 4, 0.5); }, Flat(steel_dark)});
  layers.push_back(
      {[](Point p) { return RoundedBox(p, {24, 9}, 11, 7.5, 3.0); }, Flat(housing)});
  // The display is pushed last, so it is drawn over the housing.
  layers.push_back(
      {[](Point p) { return RoundedBox(p, {24, 9}, 7, 3.8, 1.0); }, Flat(display)});
  return Render(layers);
}

}  // namespace cv80
