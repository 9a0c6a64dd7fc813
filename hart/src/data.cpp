/*
 * Encodes and decodes the field types carried in HART command data: big-endian integers of 1 to 4
 * bytes, floats, packed ASCII (four 6-bit characters in three bytes), blank-padded ASCII, and
 * day/month/year dates. Reader hands out bytes by advancing an offset and throws DecodeError when
 * too few remain. Writer appends to its byte vector and, on every path that can fail, throws
 * EncodeError before appending anything. The size, character and date-range checks sit in shared
 * helpers, so both directions refuse the same inputs with the same messages.
 */
#include "hart/data.hpp"

#include <bit>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>

#include "hex.hpp"

namespace hart {
namespace {

constexpr int kMinIntegerSize = 1;
constexpr int kMaxIntegerSize = 4;
constexpr int kPackedGroupBytes = 3;
constexpr int kPackedGroupChars = 4;
constexpr int kMinYear = 1900;
// The year travels as one byte counted from 1900, so 0 to 255 covers 1900 to 2155.
constexpr int kMaxYear = 1900 + 255;

bool IntegerSizeValid(int size) {
  return size >= kMinIntegerSize && size <= kMaxIntegerSize;
}

std::string IntegerSizeProblem(int size) {
  return "integer size " + std::to_string(size) +
         " is not supported: HART integers are 1 to 4 bytes";
}

std::string PackedSizeProblem(int size) {
  return "packed ASCII field size " + std::to_string(size) +
         " is not a non-negative multiple of 3 bytes";
}

// Only 'a' to 'z' change, whatever the locale; every other byte, including those above 0x7F,
// passes unchanged.
char UpperCase(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

/// Names a character for a message: the character itself when it prints, always its code.
std::string DescribeCharacter(char c) {
  const auto code = static_cast<std::uint8_t>(c);
  std::string out;
  if (code >= 0x20 && code < 0x7F) {
    out += '\'';
    out += c;
    out += "' (";
    out += detail::HexByte(code);
    out += ')';
  } else {
    out = "byte " + detail::HexByte(code);
  }
  return out;
}

/// Day and month are checked against their ranges only: the field carries what a user typed into
/// a device, and a device that accepts 31 February must still be readable.
std::string DateProblem(int day, int month, int year) {
  // The checks run day, month, year, and the first that fails is the one reported.
  if (day < 1 || day > 31) return "day " + std::to_string(day) + " is outside 1 to 31";
  if (month < 1 || month > 12) return "month " + std::to_string(month) + " is outside 1 to 12";
  if (year < kMinYear || year > kMaxYear) {
    return "year " + std::to_string(year) + " is outside 1900 to 2155";
  }
  return {};
}

}  // namespace

std::string DateText(const Date& date) {
  // Sixteen bytes hold even the widest values the fields can carry, such as a five-digit year with
  // three-digit day and month, plus the terminator.
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%04u-%02u-%02u", static_cast<unsigned>(date.year),
                static_cast<unsigned>(date.month), static_cast<unsigned>(date.day));
  return buffer;
}

std::optional<Date> ParseDateText(std::string_view text) {
  // Only the exact form of four digits, dash, two digits, dash, two digits is accepted: no sign,
  // blanks or shorter fields. A 31st of February passes, since DateProblem checks ranges only.
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
  auto number = [&](std::size_t at, std::size_t digits) -> std::optional<int> {
    int value = 0;
    for (std::size_t i = at; i < at + digits; ++i) {
      if (text[i] < '0' || text[i] > '9') return std::nullopt;
      value = value * 10 + (text[i] - '0');
    }
    return value;
  };
  const std::optional<int> year = number(0, 4);
  const std::optional<int> month = number(5, 2);
  const std::optional<int> day = number(8, 2);
  if (!year || !month || !day || !DateProblem(*day, *month, *year).empty()) return std::nullopt;
  return Date{static_cast<std::uint8_t>(*day), static_cast<std::uint8_t>(*month),
              static_cast<std::uint16_t>(*year)};
}

bool DateExists(const Date& date) {
  // February is given 29 here; a 29 February is settled by the leap test below and a 30 February
  // fails against this 29.
  static constexpr unsigned kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (date.month < 1 || date.month > 12 || date.day < 1) return false;
  const unsigned year = date.year;
  // Gregorian rule: 1900 is not a leap year, 2000 is.
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  if (date.month == 2 && date.day == 29) return leap;
  return date.day <= kDays[date.month - 1];
}

std::string PackedAsciiProblem(std::string_view text, int size) {
  if (size < 0 || size % kPackedGroupBytes != 0) return PackedSizeProblem(size);
  // Each 3-byte group carries 4 characters, so a 6-byte field holds 8 characters.
  const std::size_t chars = static_cast<std::size_t>(size) / kPackedGroupBytes * kPackedGroupChars;
  if (text.size() > chars) {
    return "text \"" + std::string(text) + "\" has " + std::to_string(text.size()) +
           " characters, the field holds at most " + std::to_string(chars);
  }
  for (std::size_t i = 0; i < text.size(); ++i) {
    // The check uses the upper-cased code, so 'a' (0x61) passes as 'A' (0x41). Characters such as
    // '{' (0x7B) or a tab (0x09) fall outside 0x20 to 0x5F and are refused.
    const auto code = static_cast<std::uint8_t>(UpperCase(text[i]));
    if (code < 0x20 || code > 0x5F) {
      return "packed ASCII cannot carry the character " + DescribeCharacter(text[i]) +
             " at position " + std::to_string(i + 1) + " of \"" + std::string(text) +
             "\": use letters, digits, blanks and the punctuation of codes 0x20 to 0x5F";
    }
  }
  return {};
}

std::span<const std::uint8_t> Reader::Take(std::size_t count, std::string_view what) {
  if (count > remaining()) {
    throw DecodeError("truncated: " + std::string(what) + " needs " + std::to_string(count) +
                      " bytes at offset " + std::to_string(at_) + ", only " +
                      std::to_string(remaining()) + " remain");
  }
  auto taken = bytes_.subspan(at_, count);
  at_ += count;
  return taken;
}

std::uint32_t Reader::Unsigned(int size) {
  if (!IntegerSizeValid(size)) throw DecodeError(IntegerSizeProblem(size));
  std::uint32_t value = 0;
  // Big-endian: the bytes 0x01 0x02 give 0x0102, that is 258.
  for (std::uint8_t byte : Take(static_cast<std::size_t>(size), "an integer")) {
    value = (value << 8) | byte;
  }
  return value;
}

std::int32_t Reader::Signed(int size) {
  if (!IntegerSizeValid(size)) throw DecodeError(IntegerSizeProblem(size));
  std::uint32_t value = Unsigned(size);
  // Example for size 2 and bytes FF FE: value 0xFFFE, unused_bits 16, shifted to 0xFFFE0000, read
  // as int32 and shifted back gives -2.
  const int unused_bits = 32 - 8 * size;
  // Shift the sign bit to the top, then let the arithmetic shift extend it back down.
  return static_cast<std::int32_t>(value << unused_bits) >> unused_bits;
}

float Reader::Float() {
  std::uint32_t bits = 0;
  // The four bytes arrive most significant first and are reinterpreted unchanged, so a NaN keeps
  // its exact bit pattern.
  for (std::uint8_t byte : Take(4, "a float")) bits = (bits << 8) | byte;
  return std::bit_cast<float>(bits);
}

std::string Reader::PackedAscii(int size) {
  if (size < 0 || size % kPackedGroupBytes != 0) throw DecodeError(PackedSizeProblem(size));
  auto bytes = Take(static_cast<std::size_t>(size), "packed ASCII");
  std::string text;
  text.reserve(bytes.size() / kPackedGroupBytes * kPackedGroupChars);
  for (std::size_t i = 0; i < bytes.size(); i += kPackedGroupBytes) {
    const std::uint32_t group = (std::uint32_t{bytes[i]} << 16) |
                                (std::uint32_t{bytes[i + 1]} << 8) | std::uint32_t{bytes[i + 2]};
    // Shifts 18, 12, 6 and 0 take the four 6-bit codes from the left. Bit 6 is set exactly when
    // bit 5 is clear, so code 0x01 becomes 'A' (0x41) while code 0x20 stays a blank.
    for (int shift = 18; shift >= 0; shift -= 6) {
      const auto code = static_cast<std::uint8_t>((group >> shift) & 0x3F);
      const auto bit6 = static_cast<std::uint8_t>((~code & 0x20) << 1);
      text += static_cast<char>(code | bit6);
    }
  }
  return text;
}

std::string Reader::Ascii(int size) {
  if (size < 0) throw DecodeError("ASCII field size " + std::to_string(size) + " is negative");
  auto bytes = Take(static_cast<std::size_t>(size), "ASCII text");
  return std::string(bytes.begin(), bytes.end());
}

hart::Date Reader::Date() {
  // On an invalid date the offset goes back to the date's first byte, so after catching the error
  // a caller can still take the three bytes, for instance with Bytes(3).
  const std::size_t start = at_;
  auto bytes = Take(3, "a date");
  const int day = bytes[0];
  const int month = bytes[1];
  const int year = kMinYear + bytes[2];
  if (auto problem = DateProblem(day, month, year); !problem.empty()) {
    at_ = start;
    throw DecodeError("invalid date " + detail::HexBytes(bytes) + ": " + problem);
  }
  return hart::Date{static_cast<std::uint8_t>(day), static_cast<std::uint8_t>(month),
                    static_cast<std::uint16_t>(year)};
}

std::span<const std::uint8_t> Reader::Bytes(std::size_t count) {
  return Take(count, "a block");
}

void Writer::Unsigned(std::uint32_t value, int size) {
  if (!IntegerSizeValid(size)) throw EncodeError(IntegerSizeProblem(size));
  // Size 4 is skipped here because every 32-bit value fits and a 32-bit shift of a 32-bit value is
  // undefined. Example: size 1 and value 256 give 256 >> 8 = 1, refused with largest 255.
  if (size < 4 && value >> (8 * size) != 0) {
    const std::uint32_t max = (std::uint32_t{1} << (8 * size)) - 1;
    throw EncodeError("value " + std::to_string(value) + " does not fit into " +
                      std::to_string(size) + " unsigned byte(s): the largest is " +
                      std::to_string(max));
  }
  for (int shift = 8 * (size - 1); shift >= 0; shift -= 8) {
    bytes_.push_back(static_cast<std::uint8_t>(value >> shift));
  }
}

void Writer::Signed(std::int32_t value, int size) {
  if (!IntegerSizeValid(size)) throw EncodeError(IntegerSizeProblem(size));
  // Computed in 64 bits so that size 4 can form 1 << 31 without overflow. Size 2 gives -32768 to
  // 32767.
  const std::int64_t min = -(std::int64_t{1} << (8 * size - 1));
  const std::int64_t max = (std::int64_t{1} << (8 * size - 1)) - 1;
  if (value < min || value > max) {
    throw EncodeError("value " + std::to_string(value) + " does not fit into " +
                      std::to_string(size) + " signed byte(s): the range is " +
                      std::to_string(min) + " to " + std::to_string(max));
  }
  // The cast yields the two's-complement bits and only the low `size` bytes are written: -2 in 2
  // bytes becomes 0xFFFFFFFE, written as FF FE.
  const auto bits = static_cast<std::uint32_t>(value);
  for (int shift = 8 * (size - 1); shift >= 0; shift -= 8) {
    bytes_.push_back(static_cast<std::uint8_t>(bits >> shift));
  }
}

void Writer::Float(float value) {
  // Every NaN goes out as HART's own pattern: devices compare the bits, not the meaning.
  const std::uint32_t bits =
      std::isnan(value) ? kNotANumberBits : std::bit_cast<std::uint32_t>(value);
  Unsigned(bits, 4);
}

void Writer::PackedAscii(std::string_view text, int size) {
  if (std::string problem = PackedAsciiProblem(text, size); !problem.empty()) {
    throw EncodeError(problem);
  }
  const std::size_t chars = static_cast<std::size_t>(size) / kPackedGroupBytes * kPackedGroupChars;
  // The text is padded with blanks to the field's full length, so "AB" in a 3-byte field is packed
  // as "AB" followed by two blanks.
  std::string upper(chars, ' ');
  for (std::size_t i = 0; i < text.size(); ++i) upper[i] = UpperCase(text[i]);
  for (std::size_t i = 0; i < upper.size(); i += kPackedGroupChars) {
    std::uint32_t group = 0;
    for (std::size_t k = 0; k < kPackedGroupChars; ++k) {
      // Masking with 0x3F drops bits 6 and 7, the inverse of Reader::PackedAscii: 'A' (0x41)
      // becomes 0x01 and a blank stays 0x20. The check above guarantees every code lies in 0x20 to
      // 0x5F, so nothing is lost.
      group = (group << 6) | (static_cast<std::uint8_t>(upper[i + k]) & 0x3F);
    }
    bytes_.push_back(static_cast<std::uint8_t>(group >> 16));
    bytes_.push_back(static_cast<std::uint8_t>(group >> 8));
    bytes_.push_back(static_cast<std::uint8_t>(group));
  }
}

void Writer::Ascii(std::string_view text, int size) {
  if (size < 0) throw EncodeError("ASCII field size " + std::to_string(size) + " is negative");
  if (text.size() > static_cast<std::size_t>(size)) {
    throw EncodeError("text \"" + std::string(text) + "\" has " + std::to_string(text.size()) +
                      " characters, the field holds at most " + std::to_string(size));
  }
  bytes_.insert(bytes_.end(), text.begin(), text.end());
  // The rest of the field is filled with blanks; text as long as the field adds none.
  bytes_.insert(bytes_.end(), static_cast<std::size_t>(size) - text.size(), ' ');
}

void Writer::Date(const hart::Date& date) {
  if (auto problem = DateProblem(date.day, date.month, date.year); !problem.empty()) {
    throw EncodeError("invalid date " + std::to_string(date.day) + "." +
                      std::to_string(date.month) + "." + std::to_string(date.year) + ": " +
                      problem);
  }
  bytes_.push_back(date.day);
  bytes_.push_back(date.month);
  // DateProblem has kept the year within 1900 to 2155, so the offset fits one byte.
  bytes_.push_back(static_cast<std::uint8_t>(date.year - kMinYear));
}

void Writer::Bytes(std::span<const std::uint8_t> bytes) {
  bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
}

}  // namespace hart
