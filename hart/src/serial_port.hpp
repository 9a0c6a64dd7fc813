// What the master and the device side of a serial HART link share: opening and configuring the
// port, reading bytes against deadlines, and finding frames in what comes in.
#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "hart/serial_link.hpp"

namespace hart::detail {

using SerialClock = std::chrono::steady_clock;

/// Bits on the wire per character: start, 8 data, parity, stop.
inline constexpr int kBitsPerCharacter = 11;

/// Throws std::invalid_argument for a rate that is not one of the standard ones from 1200 up.
void CheckBaud(int baud);

/// How long `bytes` characters take on the wire at `baud`.
std::chrono::microseconds TransmitTime(std::size_t bytes, int baud);

/// Opens a serial port for HART: non-blocking (a port waiting for carrier detect must not hang
/// the open, and every read and write goes through poll), exclusive, 8 data bits, odd parity,
/// 1 stop bit, raw, no flow control. Throws LinkError starting with `name`.
UniqueFd OpenHartPort(const std::string& path, int baud, const std::string& name);

/// Raw mode without parity, as both ends of a pseudo-terminal need; throws LinkError.
void MakeRaw(int fd, const std::string& what);

/// Reads one byte at a time out of a buffer that is refilled from the descriptor; a byte on
/// `wake_fd` (when >= 0) ends a wait early.
class ByteReader {
 public:
  enum class Result { Byte, Timeout, Woken, HungUp };

  explicit ByteReader(int fd, int wake_fd = -1) : fd_(fd), wake_fd_(wake_fd) {}

  /// Waits until `deadline` at most (time_point::max() waits without limit). Throws
  /// std::system_error when reading fails for another reason than the other end going away.
  Result Next(SerialClock::time_point deadline, std::uint8_t& byte);

 private:
  int fd_;
  int wake_fd_;
  std::array<std::uint8_t, 64> buffer_{};
  std::size_t at_ = 0;
  std::size_t size_ = 0;
};

struct FrameRead {
  enum class Status {
    /// A whole frame with a matching checksum.
    Complete,
    /// A whole frame whose checksum does not match.
    BadChecksum,
    /// No frame began before the start deadline.
    NoStart,
    /// A frame began, then a character did not come within the gap timeout.
    CutOff,
    /// More than the allowed number of bytes came without a frame starting.
    TooMuchNoise,
    Woken,
    HungUp,
  };
  Status status = Status::NoStart;
  /// From the delimiter on, as far as it came.
  std::vector<std::uint8_t> frame;
  /// The length the frame's header announced (0 until the byte count has come).
  std::size_t expected = 0;
  /// Bytes before the delimiter: preambles and noise.
  std::size_t skipped = 0;
};

/// Hunts for two or more preambles followed by a known delimiter (STX, ACK or BACK, short or
/// long), then reads address, command, byte count, data and checksum. The frame must start by
/// `start_deadline`, or while bytes keep coming no further apart than `gap`; inside the frame no
/// two bytes may be further apart than `gap`.
FrameRead ReadFrame(ByteReader& reader, SerialClock::time_point start_deadline,
                    SerialClock::duration gap, std::size_t max_skipped);

enum class WriteResult { Written, Timeout, Woken };

/// Writes all of `bytes` to the non-blocking descriptor, waiting for room until `deadline`.
/// Throws std::system_error when writing fails.
WriteResult WriteAll(int fd, std::span<const std::uint8_t> bytes, SerialClock::time_point deadline,
                     int wake_fd = -1);

/// "No such file or directory" for the current errno.
std::string ErrnoText(int error);

}  // namespace hart::detail
