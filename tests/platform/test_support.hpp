// Helpers of the platform tests: icons made from pixels, temporary directories, environment
// variables set for one test, whole-file reads and writes.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "ddc/picture.hpp"
#include "gtest/gtest.h"

namespace test {

using Bytes = std::vector<std::uint8_t>;

/// Succeeds when f throws Error with exactly this message.
template <class Error, class F>
testing::AssertionResult ThrowsWithMessage(F&& f, const std::string& expected) {
  try {
    f();
  } catch (const Error& error) {
    if (error.what() == expected) return testing::AssertionSuccess();
    return testing::AssertionFailure()
           << "message:  \"" << error.what() << "\"\nexpected: \"" << expected << "\"";
  } catch (const std::exception& error) {
    return testing::AssertionFailure() << "threw another type of error: " << error.what();
  }
  return testing::AssertionFailure() << "threw nothing; expected \"" << expected << "\"";
}

inline void PutU16(Bytes& bytes, std::size_t at, std::uint16_t value) {
  bytes.at(at) = static_cast<std::uint8_t>(value);
  bytes.at(at + 1) = static_cast<std::uint8_t>(value >> 8);
}

inline void PutU32(Bytes& bytes, std::size_t at, std::uint32_t value) {
  PutU16(bytes, at, static_cast<std::uint16_t>(value));
  PutU16(bytes, at + 2, static_cast<std::uint16_t>(value >> 16));
}

/// Offsets of the fields of an icon made by MakeIcon.
namespace ico {
inline constexpr std::size_t kReserved = 0, kType = 2, kCount = 4;
inline constexpr std::size_t kEntryWidth = 6, kEntryHeight = 7, kEntryBytes = 14, kEntryOffset = 18;
inline constexpr std::size_t kImage = 22;  // the bitmap header follows the one directory entry
inline constexpr std::size_t kHeaderSize = kImage, kBitmapWidth = kImage + 4,
                             kBitmapHeight = kImage + 8, kPlanes = kImage + 12,
                             kBitCount = kImage + 14, kCompression = kImage + 16;
inline constexpr std::size_t kColourBits = kImage + 40;
}  // namespace ico

/// A one-image .ico of 24-bit colour and a 1-bit mask, written independently of the decoder:
/// rows bottom-up, blue-green-red, each row padded to 4 bytes, mask bits most significant first.
inline Bytes MakeIcon(int width, int height,
                      const std::function<ddc::Picture::Rgb(int, int)>& pixel,
                      const std::function<bool(int, int)>& transparent) {
  const std::size_t colour_stride = (static_cast<std::size_t>(width) * 3 + 3) / 4 * 4;
  const std::size_t mask_stride = (static_cast<std::size_t>(width) + 31) / 32 * 4;
  const std::size_t image_size = 40 + (colour_stride + mask_stride) * height;
  Bytes icon(ico::kImage + image_size, 0);
  PutU16(icon, ico::kType, 1);
  PutU16(icon, ico::kCount, 1);
  icon[ico::kEntryWidth] = static_cast<std::uint8_t>(width % 256);
  icon[ico::kEntryHeight] = static_cast<std::uint8_t>(height % 256);
  PutU16(icon, ico::kEntryWidth + 4, 1);   // planes
  PutU16(icon, ico::kEntryWidth + 6, 24);  // bit count
  PutU32(icon, ico::kEntryBytes, static_cast<std::uint32_t>(image_size));
  PutU32(icon, ico::kEntryOffset, ico::kImage);
  PutU32(icon, ico::kHeaderSize, 40);
  PutU32(icon, ico::kBitmapWidth, static_cast<std::uint32_t>(width));
  PutU32(icon, ico::kBitmapHeight, static_cast<std::uint32_t>(2 * height));
  PutU16(icon, ico::kPlanes, 1);
  PutU16(icon, ico::kBitCount, 24);
  std::size_t at = ico::kColourBits;
  for (int y = height - 1; y >= 0; --y, at += colour_stride) {
    for (int x = 0; x < width; ++x) {
      const ddc::Picture::Rgb rgb = pixel(x, y);
      icon[at + 3 * x] = rgb.b;
      icon[at + 3 * x + 1] = rgb.g;
      icon[at + 3 * x + 2] = rgb.r;
    }
  }
  for (int y = height - 1; y >= 0; --y, at += mask_stride) {
    for (int x = 0; x < width; ++x) {
      if (transparent(x, y)) icon[at + x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
    }
  }
  return icon;
}

/// A small valid icon for tests that need one but do not look at its pixels.
inline Bytes SmallIcon(int size = 4) {
  return MakeIcon(
      size, size,
      [](int x, int y) {
        return ddc::Picture::Rgb{std::uint8_t(x), std::uint8_t(y), 7};
      },
      [](int x, int y) { return x == y; });
}

inline Bytes ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("test: cannot read " + path.string());
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

inline std::string ReadText(const std::filesystem::path& path) {
  const Bytes bytes = ReadFile(path);
  return std::string(bytes.begin(), bytes.end());
}

inline void WriteFile(const std::filesystem::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  if (!out.flush()) throw std::runtime_error("test: cannot write " + path.string());
}

/// A fresh directory, removed with everything in it at the end of the test.
class TempDir {
 public:
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "ddc-platform-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("test: mkdtemp failed");
    path_ = pattern;
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  ~TempDir() {
    std::error_code ignored;
    // A test may have taken away write permission; give it back so that removal works.
    for (auto it = std::filesystem::recursive_directory_iterator(path_, ignored);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ignored)) {
      if (it->is_directory(ignored)) ::chmod(it->path().c_str(), 0700);
    }
    ::chmod(path_.c_str(), 0700);
    std::filesystem::remove_all(path_, ignored);
  }
  const std::filesystem::path& Path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

/// Sets (or, with nullopt, unsets) environment variables and puts the old values back at the end.
class ScopedEnv {
 public:
  ScopedEnv() = default;
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;
  ~ScopedEnv() {
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) Apply(it->first, it->second);
  }
  void Set(const std::string& name, std::optional<std::string> value) {
    const char* old = std::getenv(name.c_str());
    saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
    Apply(name, value);
  }

 private:
  static void Apply(const std::string& name, const std::optional<std::string>& value) {
    if (value) {
      ::setenv(name.c_str(), value->c_str(), 1);
    } else {
      ::unsetenv(name.c_str());
    }
  }
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

}  // namespace test
