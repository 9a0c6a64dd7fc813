// Picture: an image that a component hands to a host (the icons of a device description).
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "ddc/object.hpp"

namespace ddc {

/// A decoded icon: 24-bit colour pixels with a 1-bit transparency mask.
class DDC_API Picture : public Object {
 public:
  struct Rgb {
    std::uint8_t r = 0, g = 0, b = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
  };

  ~Picture() override;

  /// Decodes an icon resource (the .ico layout: directory, bitmap header, colour bits, mask).
  /// Throws ResourceError naming what is malformed.
  static Ref<Picture> FromIcon(std::span<const std::uint8_t> icon);

  std::string_view Kind() const { return "icon"; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  int BitsPerPixel() const { return bits_per_pixel_; }
  /// Colour of a pixel, (0, 0) the top-left corner.
  Rgb Pixel(int x, int y) const;
  /// True where the mask makes the pixel transparent.
  bool Transparent(int x, int y) const;
  /// The icon resource as it was loaded.
  const std::vector<std::uint8_t>& IconBytes() const { return icon_; }

 private:
  int width_ = 0, height_ = 0, bits_per_pixel_ = 0;
  std::vector<Rgb> pixels_;
  std::vector<bool> transparent_;
  std::vector<std::uint8_t> icon_;
};

}  // namespace ddc
