// Tests of Picture::FromIcon: pixel layout, sizes, and the reason given for each malformed icon.
#include "ddc/picture.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "test_support.hpp"

namespace {

using ddc::Picture;
using Rgb = Picture::Rgb;
using test::Bytes;
namespace ico = test::ico;

constexpr Rgb kRed{255, 0, 0}, kGreen{0, 255, 0}, kBlue{0, 0, 255}, kWhite{255, 255, 255};

// Written byte by byte, so that the layout (bottom-up rows, blue first, padding, mask bit order)
// is pinned independently of the icon helper.
const Bytes kTwoByTwo = {
    0, 0, 1, 0, 1, 0,                                   // directory: reserved, type, count
    2, 2, 0, 0, 1, 0, 24, 0, 64, 0, 0, 0, 22, 0, 0, 0,  // 2x2, 24-bit, 64
                                                        // bytes at offset 22
    40, 0, 0, 0, 2, 0, 0, 0, 4, 0, 0, 0, 1, 0, 24, 0,   // bitmap header: 2
                                                        // wide, 4 high
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0, 0, 0xFF, 0xFF,
    0xFF, 0, 0,                    // row y=1: blue, white,
                                   // padding
    0, 0, 0xFF, 0, 0xFF, 0, 0, 0,  // row y=0: red, green, padding
    0x80, 0, 0, 0,                 // mask y=1: (0,1) transparent
    0x40, 0, 0, 0,                 // mask y=0: (1,0) transparent
};

// The bytes add up to 86: a 6-byte directory and one 16-byte entry put the image at offset 22, and
// its 64 bytes are the 40-byte header, two colour rows of 6 bytes padded to 8, and two mask rows
// of one bit per pixel padded to 4 bytes. The header height of 4 is twice the 2 pixel rows because
// colour and mask are stacked.
TEST(PictureTest, DecodesTheIconLayoutByteForByte) {
  ddc::Ref<Picture> picture = Picture::FromIcon(kTwoByTwo);
  EXPECT_EQ(picture->Kind(), "icon");
  EXPECT_EQ(picture->Width(), 2);
  EXPECT_EQ(picture->Height(), 2);
  EXPECT_EQ(picture->BitsPerPixel(), 24);
  // The input bytes come back unchanged.
  EXPECT_EQ(picture->IconBytes(), kTwoByTwo);
  // The second stored colour row is y = 0, so y counts from the top while the file stores rows
  // bottom-up; bytes 0, 0, 0xFF read as red because blue comes first.
  EXPECT_EQ(picture->Pixel(0, 0), kRed);
  EXPECT_EQ(picture->Pixel(1, 0), kGreen);
  EXPECT_EQ(picture->Pixel(0, 1), kBlue);
  EXPECT_EQ(picture->Pixel(1, 1), kWhite);
  EXPECT_FALSE(picture->Transparent(0, 0));
  // Bit 0x80 of the y = 1 mask row marks x = 0 and bit 0x40 of the y = 0 row marks x = 1: the high
  // bit is the leftmost pixel, and a set bit means transparent.
  EXPECT_TRUE(picture->Transparent(1, 0));
  EXPECT_TRUE(picture->Transparent(0, 1));
  EXPECT_FALSE(picture->Transparent(1, 1));

  // Both coordinates are checked against the image size, and negative values get the same message.
  EXPECT_TRUE(test::ThrowsWithMessage<std::out_of_range>(
      [&] { picture->Pixel(2, 0); }, "picture: pixel (2, 0) is outside the 2x2 image"));
  EXPECT_TRUE(test::ThrowsWithMessage<std::out_of_range>(
      [&] { picture->Transparent(0, -1); }, "picture: pixel (0, -1) is outside the 2x2 image"));
}

// Sizes whose rows need colour padding (5, 1, 33 pixels), a mask wider than one 32-bit word (33),
// the size we ship (48) and the directory's 0 that means 256.
TEST(PictureTest, DecodesEveryPixelOfIconsOfManySizes) {
  const struct {
    int width, height;
  } sizes[] = {{48, 48}, {5, 3}, {1, 1}, {33, 2}, {2, 33}, {256, 256}};
  // Expected colours and mask come from formulas, so every decoded pixel can be checked without a
  // stored image; channels wrap at 256 through the uint8_t casts.
  auto pixel = [](int x, int y) {
    return Rgb{std::uint8_t(x * 7 + y), std::uint8_t(y * 3 + x), std::uint8_t(x ^ (y << 1))};
  };
  // About one pixel in five is transparent, and the pattern shifts from row to row: x = 0, 5, 10
  // on row 0 and x = 3, 8 on row 1.
  auto transparent = [](int x, int y) { return (x * 3 + y) % 5 == 0; };
  for (const auto& size : sizes) {
    SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
    ddc::Ref<Picture> picture =
        Picture::FromIcon(test::MakeIcon(size.width, size.height, pixel, transparent));
    ASSERT_EQ(picture->Width(), size.width);
    ASSERT_EQ(picture->Height(), size.height);
    // Mismatches are counted, not asserted per pixel, so a bad size gives one failure rather than
    // up to 65536.
    int wrong_pixels = 0, wrong_mask = 0;
    for (int y = 0; y < size.height; ++y) {
      for (int x = 0; x < size.width; ++x) {
        wrong_pixels += picture->Pixel(x, y) != pixel(x, y);
        wrong_mask += picture->Transparent(x, y) != transparent(x, y);
      }
    }
    EXPECT_EQ(wrong_pixels, 0);
    EXPECT_EQ(wrong_mask, 0);
  }
}

TEST(PictureTest, RejectsMalformedIconsWithTheReason) {
  // A 4x4 icon: 22 bytes of directory, 40 of bitmap header, 4 rows of 12 colour bytes, 4 rows
  // of 4 mask bytes; 126 bytes in all.
  const Bytes good = test::SmallIcon(4);
  ASSERT_EQ(good.size(), 126u);
  // The image holds 104 bytes at offset 22: 40 of header, 48 of colour and 16 of mask. So 22 + 105
  // = 127 passes the 126-byte end, 39 is short of the header, 40 + 47 and 40 + 48 + 15 are each
  // one byte short of the colour and the mask, and a 125-byte file cannot hold the 104 bytes the
  // entry still claims.
  const struct {
    const char* name;
    std::function<void(Bytes&)> damage;
    const char* message;
  } cases[] = {
      {"empty", [](Bytes& b) { b.clear(); }, "icon: truncated icon directory"},
      {"directory cut", [](Bytes& b) { b.resize(5); }, "icon: truncated icon directory"},
      {"reserved field", [](Bytes& b) { test::PutU16(b, ico::kReserved, 1); },
       "icon: not an icon resource: the directory's reserved field is 1, expected 0"},
      {"cursor", [](Bytes& b) { test::PutU16(b, ico::kType, 2); },
       "icon: not an icon resource: the directory type is 2, expected 1"},
      {"no image", [](Bytes& b) { test::PutU16(b, ico::kCount, 0); },
       "icon: the icon directory lists no image"},
      {"entry cut", [](Bytes& b) { b.resize(21); }, "icon: truncated directory entry"},
      {"offset past the end", [](Bytes& b) { test::PutU32(b, ico::kEntryOffset, 5000); },
       "icon: image data (offset 5000, 104 bytes) lies outside the 126-byte icon"},
      {"one byte too many", [](Bytes& b) { test::PutU32(b, ico::kEntryBytes, 105); },
       "icon: image data (offset 22, 105 bytes) lies outside the 126-byte icon"},
      {"size that wraps", [](Bytes& b) { test::PutU32(b, ico::kEntryBytes, 0xFFFFFFFF); },
       "icon: image data (offset 22, 4294967295 bytes) lies outside the 126-byte icon"},
      {"header cut", [](Bytes& b) { test::PutU32(b, ico::kEntryBytes, 39); },
       "icon: truncated bitmap header"},
      {"PNG image",
       [](Bytes& b) {
         b[ico::kImage] = 0x89, b[ico::kImage + 1] = 'P', b[ico::kImage + 2] = 'N';
         b[ico::kImage + 3] = 'G';
       },
       "icon: PNG-compressed images are not supported; store the icon as a 24-bit bitmap"},
      {"core header", [](Bytes& b) { test::PutU32(b, ico::kHeaderSize, 12); },
       "icon: unsupported bitmap header of 12 bytes, expected 40"},
      {"8-bit", [](Bytes& b) { test::PutU16(b, ico::kBitCount, 8); },
       "icon: only 24-bit colour is supported, found 8-bit"},
      {"32-bit", [](Bytes& b) { test::PutU16(b, ico::kBitCount, 32); },
       "icon: only 24-bit colour is supported, found 32-bit"},
      {"compressed", [](Bytes& b) { test::PutU32(b, ico::kCompression, 1); },
       "icon: compressed bitmaps are not supported (compression 1)"},
      {"two planes", [](Bytes& b) { test::PutU16(b, ico::kPlanes, 2); },
       "icon: the bitmap has 2 colour planes, expected 1"},
      {"height without the mask", [](Bytes& b) { test::PutU32(b, ico::kBitmapHeight, 4); },
       "icon: the bitmap is 4x4 but a 4x4 icon needs 4x8"},
      {"other width", [](Bytes& b) { test::PutU32(b, ico::kBitmapWidth, 5); },
       "icon: the bitmap is 5x8 but a 4x4 icon needs 4x8"},
      {"directory width 0 means 256", [](Bytes& b) { b[ico::kEntryWidth] = 0; },
       "icon: the bitmap is 4x8 but a 256x4 icon needs 256x8"},
      {"colour bits cut", [](Bytes& b) { test::PutU32(b, ico::kEntryBytes, 40 + 47); },
       "icon: truncated colour bits"},
      {"mask bits cut", [](Bytes& b) { test::PutU32(b, ico::kEntryBytes, 40 + 48 + 15); },
       "icon: truncated mask bits"},
      {"file cut in the mask", [](Bytes& b) { b.pop_back(); },
       "icon: image data (offset 22, 104 bytes) lies outside the 125-byte icon"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case damages a fresh copy of good, so the damage of one case never carries into the
    // next.
    Bytes icon = good;
    c.damage(icon);
    EXPECT_TRUE(
        test::ThrowsWithMessage<ddc::ResourceError>([&] { Picture::FromIcon(icon); }, c.message));
  }
}

}  // namespace
