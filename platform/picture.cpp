// Picture: decoding of .ico images (24-bit colour with a 1-bit transparency mask).
#include "ddc/picture.hpp"

#include <algorithm>
#include <iterator>
#include <stdexcept>
#include <string>

#include "byte_cursor.hpp"

namespace ddc {

namespace {

// Size of the 40-byte bitmap info header, the only header layout accepted.
constexpr std::uint32_t kBitmapHeaderSize = 40;
// The first four bytes of the PNG signature; an image starting with them is PNG data, not a
// bitmap.
constexpr std::uint8_t kPngSignature[] = {0x89, 'P', 'N', 'G'};

// Bitmap rows are padded to whole 32-bit words.
std::size_t RowStride(std::size_t bits_per_row) {
  // Rounds the bits up to whole 32-bit words and returns bytes: a 16-pixel row at 24 bits is 384
  // bits, 48 bytes; its 1-bit mask row is 16 bits, padded to 4 bytes; a 3-pixel colour row of 72
  // bits takes 12 bytes.
  return (bits_per_row + 31) / 32 * 4;
}

std::string Dimensions(long width, long height) {
  return std::to_string(width) + "x" + std::to_string(height);
}

}  // namespace

Picture::~Picture() = default;

Ref<Picture> Picture::FromIcon(std::span<const std::uint8_t> icon) {
  detail::ByteCursor directory(icon, "icon");
  // All three directory fields are read before any is checked, so an icon shorter than six bytes
  // reports truncation first.
  const std::uint16_t reserved = directory.U16("icon directory");
  const std::uint16_t type = directory.U16("icon directory");
  const std::uint16_t count = directory.U16("icon directory");
  if (reserved != 0) {
    directory.Fail("not an icon resource: the directory's reserved field is " +
                   std::to_string(reserved) + ", expected 0");
  }
  if (type != 1) {
    directory.Fail("not an icon resource: the directory type is " + std::to_string(type) +
                   ", expected 1");
  }
  if (count == 0) directory.Fail("the icon directory lists no image");

  // Only the first image is used: the icons we ship hold exactly one.
  const std::uint8_t entry_width = directory.U8("directory entry");
  const std::uint8_t entry_height = directory.U8("directory entry");
  directory.Bytes(6, "directory entry");  // colour count, reserved, planes, bit count
  const std::uint32_t image_size = directory.U32("directory entry");
  const std::uint32_t image_offset = directory.U32("directory entry");
  // A directory size byte of 0 stands for 256, the largest icon size.
  const int width = entry_width == 0 ? 256 : entry_width;
  const int height = entry_height == 0 ? 256 : entry_height;
  // Checking the offset first keeps the subtraction from wrapping, and comparing the size with the
  // bytes that remain avoids overflowing offset plus size: for a 100-byte icon, offset 90 with
  // size 20 fails because 20 exceeds 10.
  if (image_offset > icon.size() || image_size > icon.size() - image_offset) {
    directory.Fail("image data (offset " + std::to_string(image_offset) + ", " +
                   std::to_string(image_size) + " bytes) lies outside the " +
                   std::to_string(icon.size()) + "-byte icon");
  }

  const std::span<const std::uint8_t> image_bytes = icon.subspan(image_offset, image_size);
  // The second cursor covers only the image, so its offsets start at the image and it cannot read
  // other bytes of the icon.
  detail::ByteCursor image(image_bytes, "icon");
  if (image_bytes.size() >= sizeof kPngSignature &&
      std::equal(std::begin(kPngSignature), std::end(kPngSignature), image_bytes.begin())) {
    image.Fail("PNG-compressed images are not supported; store the icon as a 24-bit bitmap");
  }
  const std::uint32_t header_size = image.U32("bitmap header");
  const std::int32_t bitmap_width = image.I32("bitmap header");
  const std::int32_t bitmap_height = image.I32("bitmap header");
  const std::uint16_t planes = image.U16("bitmap header");
  const std::uint16_t bit_count = image.U16("bitmap header");
  const std::uint32_t compression = image.U32("bitmap header");
  // Skips the rest of the 40-byte header before any field is checked, so a short header reports
  // truncation rather than a wrong value.
  image.Bytes(kBitmapHeaderSize - 20, "bitmap header");
  if (header_size != kBitmapHeaderSize) {
    image.Fail("unsupported bitmap header of " + std::to_string(header_size) + " bytes, expected " +
               std::to_string(kBitmapHeaderSize));
  }
  if (bit_count != 24) {
    image.Fail("only 24-bit colour is supported, found " + std::to_string(bit_count) + "-bit");
  }
  if (compression != 0) {
    image.Fail("compressed bitmaps are not supported (compression " + std::to_string(compression) +
               ")");
  }
  if (planes != 1) {
    image.Fail("the bitmap has " + std::to_string(planes) + " colour planes, expected 1");
  }
  // The bitmap's height counts the colour rows and the mask rows.
  if (bitmap_width != width || bitmap_height != 2 * height) {
    image.Fail("the bitmap is " + Dimensions(bitmap_width, bitmap_height) + " but a " +
               Dimensions(width, height) + " icon needs " + Dimensions(width, 2L * height));
  }

  const std::size_t colour_stride = RowStride(static_cast<std::size_t>(width) * 24);
  const std::size_t mask_stride = RowStride(static_cast<std::size_t>(width));
  // Bytes throws when the image is too short for both blocks; any bytes after the mask are
  // ignored.
  std::span<const std::uint8_t> colour = image.Bytes(colour_stride * height, "colour bits");
  std::span<const std::uint8_t> mask = image.Bytes(mask_stride * height, "mask bits");

  auto picture = make_ref<Picture>();
  picture->width_ = width;
  picture->height_ = height;
  picture->bits_per_pixel_ = 24;
  // Both dimensions are at most 256, so the pixel count stays small.
  picture->pixels_.resize(static_cast<std::size_t>(width) * height);
  picture->transparent_.resize(picture->pixels_.size());
  picture->icon_.assign(icon.begin(), icon.end());
  // Rows are stored bottom-up; colours as blue, green, red; mask bits most significant first.
  for (int row = 0; row < height; ++row) {
    // The first stored row is the bottom one: with height 16, row 0 fills y 15.
    const int y = height - 1 - row;
    const std::uint8_t* bgr = colour.data() + row * colour_stride;
    const std::uint8_t* bits = mask.data() + row * mask_stride;
    for (int x = 0; x < width; ++x) {
      const std::size_t at = static_cast<std::size_t>(y) * width + x;
      picture->pixels_[at] = Rgb{bgr[3 * x + 2], bgr[3 * x + 1], bgr[3 * x]};
      // Pixel x's mask bit is bit 7 - x % 8 of byte x / 8, so x = 10 reads bit 5 of byte 1; a set
      // bit marks the pixel transparent.
      picture->transparent_[at] = (bits[x / 8] >> (7 - x % 8)) & 1;
    }
  }
  return picture;
}

namespace {

// Coordinates outside the image throw std::out_of_range, not ResourceError; inside, pixels are
// stored row by row from the top.
std::size_t PixelIndex(int x, int y, int width, int height) {
  if (x < 0 || y < 0 || x >= width || y >= height) {
    throw std::out_of_range("picture: pixel (" + std::to_string(x) + ", " + std::to_string(y) +
                            ") is outside the " + Dimensions(width, height) + " image");
  }
  return static_cast<std::size_t>(y) * width + x;
}

}  // namespace

Picture::Rgb Picture::Pixel(int x, int y) const {
  return pixels_[PixelIndex(x, y, width_, height_)];
}

bool Picture::Transparent(int x, int y) const {
  return transparent_[PixelIndex(x, y, width_, height_)];
}

}  // namespace ddc
