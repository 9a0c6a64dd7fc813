// ByteCursor: bounds-checked little-endian reading of untrusted bytes (icons, resource tables,
// ELF headers). Internal to the runtime.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "ddc/errors.hpp"

namespace ddc::detail {

/// Reads fields front to back and throws ResourceError("<subject>: truncated <what>") instead of
/// reading past the end, so that a decoder states what it expected rather than where it stopped.
class ByteCursor {
 public:
  ByteCursor(std::span<const std::uint8_t> bytes, std::string subject)
      : bytes_(bytes), subject_(std::move(subject)) {}

  std::size_t Offset() const { return pos_; }
  std::size_t Size() const { return bytes_.size(); }
  std::size_t Remaining() const { return bytes_.size() - pos_; }

  /// Moves to an absolute offset; `what` names what is expected there.
  void Seek(std::uint64_t offset, std::string_view what) {
    if (offset > bytes_.size()) Truncated(what);
    pos_ = static_cast<std::size_t>(offset);
  }

  std::span<const std::uint8_t> Bytes(std::uint64_t count, std::string_view what) {
    if (count > Remaining()) Truncated(what);
    std::span<const std::uint8_t> out = bytes_.subspan(pos_, static_cast<std::size_t>(count));
    pos_ += out.size();
    return out;
  }

  std::uint8_t U8(std::string_view what) { return static_cast<std::uint8_t>(Little(1, what)); }
  std::uint16_t U16(std::string_view what) { return static_cast<std::uint16_t>(Little(2, what)); }
  std::uint32_t U32(std::string_view what) { return static_cast<std::uint32_t>(Little(4, what)); }
  std::uint64_t U64(std::string_view what) { return Little(8, what); }
  std::int32_t I32(std::string_view what) { return static_cast<std::int32_t>(U32(what)); }

  /// Throws ResourceError("<subject>: <reason>").
  [[noreturn]] void Fail(std::string_view reason) const {
    throw ResourceError(subject_ + ": " + std::string(reason));
  }

 private:
  [[noreturn]] void Truncated(std::string_view what) const {
    Fail("truncated " + std::string(what));
  }

  std::uint64_t Little(std::size_t width, std::string_view what) {
    std::span<const std::uint8_t> field = Bytes(width, what);
    std::uint64_t value = 0;
    for (std::size_t i = width; i-- > 0;) value = (value << 8) | field[i];
    return value;
  }

  std::span<const std::uint8_t> bytes_;
  std::size_t pos_ = 0;
  std::string subject_;
};

}  // namespace ddc::detail
