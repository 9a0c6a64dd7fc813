// A link to a HART device through a modem on a serial port: 1200 bit/s, 8 data bits, odd parity,
// 1 stop bit, the modem keyed by RTS while the master talks.
#pragma once

#include <chrono>
#include <cstdint>
#include <mutex>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "hart/link.hpp"
#include "hart/unique_fd.hpp"

namespace hart {

struct SerialOptions {
  /// The serial port, e.g. /dev/ttyUSB0.
  std::string path;
  /// From the last byte of the request leaving the port to the first byte of the reply. A device
  /// may take 28 character times (about 256 ms at 1200 bit/s) before it answers; the modem's
  /// carrier turnaround and USB adapters' buffering come on top, so 500 ms leaves room for both
  /// and still finds a silent device in 1.5 s with the default retries.
  std::chrono::milliseconds reply_timeout{500};
  /// The longest silence between two characters of one frame. A device sends a frame without
  /// pauses (a character takes 9.2 ms); USB adapters deliver in bursts every 16 ms or so. 100 ms
  /// tolerates that and still notices a reply that stopped. Raise it for wireless modems.
  std::chrono::milliseconds gap_timeout{100};
  /// Further tries after a failed one (no reply, bad checksum, reply cut off): 0 to 10.
  int retries = 2;
  /// HART modems run at 1200 bit/s; other standard rates (2400 to 115200) serve bench setups
  /// and tests.
  int baud = 1200;
};

/// Master side of a HART modem on a serial port. Every request goes out with the modem keyed
/// (RTS raised, dropped once the last byte has left), the reply is read with timeouts and checked
/// against its checksum, and a failed try is repeated up to `retries` times.
///
/// A frame is recognised after at least two preambles (0xFF) and a delimiter, as HART receivers
/// synchronise: a stray delimiter byte in line noise does not start a frame. Burst frames of a
/// device in burst mode and request frames (another master, or a modem that hears its own
/// carrier) are skipped while waiting for the reply.
///
/// Transactions on one link run one at a time; the link may be shared between threads.
class SerialLink : public Link {
 public:
  /// Opens and configures the port; throws LinkError naming the port and the reason, or
  /// std::invalid_argument for options out of range.
  explicit SerialLink(SerialOptions options);

  /// Returns the reply frame from its delimiter on (no preambles). Throws LinkError after the
  /// last failed try, or at once when the port itself fails.
  std::vector<std::uint8_t> Transact(std::span<const std::uint8_t> request) override;

  /// "serial:///dev/ttyUSB0", the name used in every error message.
  const std::string& name() const { return name_; }
  const SerialOptions& options() const { return options_; }

 private:
  struct TryResult;
  TryResult Try(std::span<const std::uint8_t> request);
  void Send(std::span<const std::uint8_t> request);
  /// Keys or releases the modem. Ports without modem lines (pseudo-terminals, some adapters)
  /// refuse the request; they need no keying, so that is remembered and not an error.
  void SetRts(bool on);
  void DropRtsQuietly() noexcept;

  SerialOptions options_;
  std::string name_;
  UniqueFd fd_;
  bool modem_lines_ = true;
  std::mutex mutex_;
};

}  // namespace hart
