// HART data encodings: big-endian integers, IEEE-754 single floats, packed ASCII, fixed-size
// ASCII and dates. Reading is bounds-checked: running past the end is a DecodeError with a reason,
// never a read past the buffer.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace hart {

/// A frame or data field that cannot be decoded; what() says why.
class DecodeError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// A value that cannot be encoded in the field it is meant for (too large, wrong characters).
class EncodeError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct Date {
  std::uint8_t day = 1;
  std::uint8_t month = 1;
  /// The full year, 1900 to 2155.
  std::uint16_t year = 1900;
  friend bool operator==(const Date&, const Date&) = default;
};

/// The date as people and files write it: YYYY-MM-DD.
std::string DateText(const Date& date);

/// A date written YYYY-MM-DD with what the wire carries (day 1 to 31, month 1 to 12, year 1900 to
/// 2155); nothing for any other text. Whether the day exists in its month is the caller's rule.
std::optional<Date> ParseDateText(std::string_view text);

/// Whether the date exists in the calendar: 31 April and 29 February of a common year do not.
bool DateExists(const Date& date);

/// Why `text` cannot travel as packed ASCII in a field of `size` bytes (too long, or a character
/// outside codes 0x20 to 0x5F after upper-casing); empty when it can.
std::string PackedAsciiProblem(std::string_view text, int size);

/// HART's "not a number" float pattern.
inline constexpr std::uint32_t kNotANumberBits = 0x7FA00000;

/// Reads fields one after the other from a byte span.
class Reader {
 public:
  explicit Reader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

  /// Unsigned integer of 1 to 4 bytes.
  std::uint32_t Unsigned(int size);
  /// Two's-complement integer of 1 to 4 bytes.
  std::int32_t Signed(int size);
  float Float();
  /// `size` bytes of packed ASCII (a multiple of 3), giving size / 3 * 4 characters.
  std::string PackedAscii(int size);
  /// `size` bytes of ASCII; trailing blanks and zero bytes are kept as they are.
  std::string Ascii(int size);
  hart::Date Date();
  std::span<const std::uint8_t> Bytes(std::size_t count);

  std::size_t remaining() const { return bytes_.size() - at_; }
  std::size_t position() const { return at_; }

 private:
  std::span<const std::uint8_t> Take(std::size_t count, std::string_view what);

  std::span<const std::uint8_t> bytes_;
  std::size_t at_ = 0;
};

/// Appends fields to a byte vector.
class Writer {
 public:
  /// Throws EncodeError when the value does not fit into `size` bytes.
  void Unsigned(std::uint32_t value, int size);
  void Signed(std::int32_t value, int size);
  void Float(float value);
  /// Upper-cases, pads with blanks to size / 3 * 4 characters; throws EncodeError for a text
  /// that is longer or holds characters packed ASCII cannot carry.
  void PackedAscii(std::string_view text, int size);
  /// Pads with blanks to `size`; throws EncodeError for a longer text.
  void Ascii(std::string_view text, int size);
  void Date(const hart::Date& date);
  void Bytes(std::span<const std::uint8_t> bytes);

  const std::vector<std::uint8_t>& bytes() const { return bytes_; }
  std::vector<std::uint8_t> Take() { return std::move(bytes_); }

 private:
  std::vector<std::uint8_t> bytes_;
};

}  // namespace hart
