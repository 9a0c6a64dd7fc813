// Text for people on a terminal: control characters that came from a device, a file or the
// command line are shown as escapes instead of reaching the terminal, where an ESC [2J in a tag
// would clear the screen. Machine output (--json) is left exact.
#pragma once

#include <cstdint>
#include <ostream>
#include <streambuf>
#include <string>
#include <string_view>
#include <vector>

#include "ddhost/objects.hpp"

namespace ddhost::cli {

/// `text` with every control character but line feed and tab (C0, DEL and the C1 range in
/// UTF-8) written as \xHH, and a backslash as it is.
std::string EscapeControls(std::string_view text);

/// Passes what is written on to another buffer with its control characters escaped as
/// EscapeControls does.
class EscapingBuffer final : public std::streambuf {
 public:
  explicit EscapingBuffer(std::streambuf* target) : target_(target) {}

 protected:
  int_type overflow(int_type c) override;
  int sync() override;

 private:
  bool Put(std::string_view text);

  std::streambuf* target_;
  /// A lead byte 0xC2 waits for the next byte: with 0x80-0x9F it is a C1 control.
  bool lead_pending_ = false;
};

/// While it lives, `stream` escapes control characters.
class EscapedStream {
 public:
  explicit EscapedStream(std::ostream& stream)
      : stream_(stream), buffer_(stream.rdbuf()), previous_(stream.rdbuf(&buffer_)) {}
  ~EscapedStream() {
    stream_.flush();
    stream_.rdbuf(previous_);
  }
  EscapedStream(const EscapedStream&) = delete;
  EscapedStream& operator=(const EscapedStream&) = delete;

 private:
  std::ostream& stream_;
  EscapingBuffer buffer_;
  std::streambuf* previous_;
};

/// HART's universal variable that holds the device-status byte of the last reply.
inline constexpr std::string_view kDeviceStatusVariable = "device_status";

/// One set bit of the device-status byte: the protocol's name and mask, and the description's
/// text for it in `section` (empty where it has none).
struct SetStatusBit {
  std::string_view name;
  std::uint8_t mask;
  std::string text;
};

/// The set bits of the device-status byte `bits`, from bit 7 down.
std::vector<SetStatusBit> SetDeviceStatusBits(const HostVariableItem& status, std::int64_t bits,
                                              std::string_view section);

/// The set bits of the device-status byte `bits` by the protocol's names, each with the
/// description's text for it where that says more: "configuration changed: A modification has
/// been made ...", several joined by "; ", "no status bit set" for none.
std::string DeviceStatusBits(const HostVariableItem& status, std::int64_t bits,
                             std::string_view section);

}  // namespace ddhost::cli
