// The two icons of the description, drawn here from simple shapes.
#pragma once

#include <cstdint>
#include <vector>

namespace cv80 {

/// A 48 x 48 icon in the .ico layout: 24-bit colour with a 1-bit mask.
std::vector<std::uint8_t> DrawManufacturerIcon();
std::vector<std::uint8_t> DrawDeviceIcon();

}  // namespace cv80
