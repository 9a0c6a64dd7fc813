#include "hart/serial_link.hpp"

#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <stdexcept>
#include <system_error>

#include "serial_port.hpp"

namespace hart {
namespace {

using detail::FrameRead;
using detail::SerialClock;

constexpr int kMaxRetries = 10;
constexpr std::chrono::milliseconds kMaxTimeout{60'000};
/// More than two frames of the longest kind: enough for a reply behind noise, little enough that
/// a port full of garbage fails the try instead of keeping it alive.
constexpr std::size_t kMaxSkippedBytes = 600;
/// A bursting device sends one burst frame between two master requests, a modem that hears its
/// own carrier adds the echo of the request; more than this means the reply is not coming.
constexpr int kMaxSkippedFrames = 8;
/// Room for the port to take the request beyond the time its bytes take on the wire.
constexpr std::chrono::seconds kWriteSlack{1};

constexpr std::uint8_t kFrameTypeMask = 0x07;
constexpr std::uint8_t kReplyType = 6;
constexpr std::uint8_t kBurstType = 1;

std::string Milliseconds(std::chrono::milliseconds duration) {
  return std::to_string(duration.count()) + " ms";
}

std::string Plural(std::size_t count, const char* noun) {
  return std::to_string(count) + " " + noun + (count == 1 ? "" : "s");
}

void CheckTimeout(std::chrono::milliseconds timeout, const char* what) {
  if (timeout.count() <= 0 || timeout > kMaxTimeout) {
    throw std::invalid_argument(std::string(what) + " of " + Milliseconds(timeout) +
                                " is out of range: use 1 to " + Milliseconds(kMaxTimeout));
  }
}

bool RefusesModemLines(int error) {
  return error == ENOTTY || error == EINVAL;
}

}  // namespace

/// What one try came to: the reply, or why there is none and what to check.
struct SerialLink::TryResult {
  std::optional<std::vector<std::uint8_t>> reply;
  std::string failure;
  std::string advice;
};

SerialLink::SerialLink(SerialOptions options) : options_(std::move(options)) {
  if (options_.path.empty()) {
    throw std::invalid_argument("no serial port given: name one such as /dev/ttyUSB0");
  }
  CheckTimeout(options_.reply_timeout, "a reply timeout");
  CheckTimeout(options_.gap_timeout, "a gap timeout");
  if (options_.retries < 0 || options_.retries > kMaxRetries) {
    throw std::invalid_argument(std::to_string(options_.retries) +
                                " retries are out of range: use 0 to " +
                                std::to_string(kMaxRetries));
  }
  detail::CheckBaud(options_.baud);
  name_ = "serial://" + options_.path;
  fd_ = detail::OpenHartPort(options_.path, options_.baud, name_);
  // The driver raises RTS when a port opens; left up, it keys the modem and holds a carrier on
  // the loop that drowns every other station.
  SetRts(false);
}

void SerialLink::SetRts(bool on) {
  if (!modem_lines_) return;
  const int bits = TIOCM_RTS;
  if (::ioctl(fd_.get(), on ? TIOCMBIS : TIOCMBIC, &bits) == 0) return;
  const int error = errno;
  if (RefusesModemLines(error)) {
    modem_lines_ = false;
    return;
  }
  throw LinkError(name_ + ": cannot " + (on ? "raise" : "drop") +
                  " RTS to key the modem: " + detail::ErrnoText(error));
}

void SerialLink::DropRtsQuietly() noexcept {
  // Already failing: a carrier left on would block the loop, a second error adds nothing.
  if (!modem_lines_) return;
  const int bits = TIOCM_RTS;
  (void)::ioctl(fd_.get(), TIOCMBIC, &bits);
}

void SerialLink::Send(std::span<const std::uint8_t> request) {
  const auto on_wire = detail::TransmitTime(request.size(), options_.baud);
  SetRts(true);
  try {
    const auto result =
        detail::WriteAll(fd_.get(), request, SerialClock::now() + on_wire + kWriteSlack);
    if (result != detail::WriteResult::Written) {
      throw LinkError(name_ + ": the port did not take the request within " +
                      Milliseconds(std::chrono::duration_cast<std::chrono::milliseconds>(
                          on_wire + kWriteSlack)) +
                      "; check the serial adapter");
    }
    // RTS must stay up until the last bit has left the UART, not just the driver's buffer.
    int drained = ::tcdrain(fd_.get());
    while (drained != 0 && errno == EINTR) drained = ::tcdrain(fd_.get());
    if (drained != 0) {
      throw LinkError(name_ +
                      ": cannot wait for the request to go out: " + detail::ErrnoText(errno));
    }
  } catch (const std::system_error& error) {
    DropRtsQuietly();
    throw LinkError(name_ + ": cannot send: " + detail::ErrnoText(error.code().value()) +
                    "; is the modem still connected?");
  } catch (...) {
    DropRtsQuietly();
    throw;
  }
  SetRts(false);
}

SerialLink::TryResult SerialLink::Try(std::span<const std::uint8_t> request) {
  if (::tcflush(fd_.get(), TCIFLUSH) != 0) {
    throw LinkError(name_ + ": cannot flush the port's input: " + detail::ErrnoText(errno));
  }
  const auto start = SerialClock::now();
  Send(request);
  // Drivers that report the bytes gone early would start the clock too soon; the time the
  // request takes on the wire is a floor.
  auto reply_deadline =
      std::max(SerialClock::now(), start + detail::TransmitTime(request.size(), options_.baud)) +
      options_.reply_timeout;

  detail::ByteReader reader(fd_.get());
  std::size_t noise = 0;
  int bursts = 0;
  int requests = 0;
  const auto heard = [&] {
    std::string out;
    const auto add = [&out](const std::string& part) {
      out += out.empty() ? " (heard " : ", ";
      out += part;
    };
    if (noise > 0) add(Plural(noise, "byte") + " of preambles or line noise");
    if (bursts > 0) add(Plural(static_cast<std::size_t>(bursts), "burst frame"));
    if (requests > 0) add(Plural(static_cast<std::size_t>(requests), "request frame"));
    return out.empty() ? out : out + ")";
  };
  const std::string check_loop =
      "check the modem, its connection to the loop and that the device is powered";

  for (;;) {
    FrameRead read;
    try {
      read = detail::ReadFrame(reader, reply_deadline, options_.gap_timeout, kMaxSkippedBytes);
    } catch (const std::system_error& error) {
      throw LinkError(name_ + ": cannot read: " + detail::ErrnoText(error.code().value()));
    }
    noise += read.skipped;
    const bool is_reply = !read.frame.empty() && (read.frame[0] & kFrameTypeMask) == kReplyType;
    const char* what = read.frame.empty() || is_reply                   ? "the reply"
                       : (read.frame[0] & kFrameTypeMask) == kBurstType ? "a burst frame"
                                                                        : "a request frame";
    switch (read.status) {
      case FrameRead::Status::Complete:
      case FrameRead::Status::BadChecksum:
        if (is_reply) {
          if (read.status == FrameRead::Status::Complete) return {std::move(read.frame), {}, {}};
          return {std::nullopt, "bad checksum in the reply",
                  "check the loop for noise and the modem's connection"};
        }
        // Not ours to answer: a device in burst mode, another master, or the modem's echo of
        // the request. The reply may still come after it.
        ((read.frame[0] & kFrameTypeMask) == kBurstType ? bursts : requests) += 1;
        if (bursts + requests > kMaxSkippedFrames) {
          return {std::nullopt, "no reply among the frames of other stations" + heard(),
                  "a device in burst mode or another master keeps the loop busy; stop it"};
        }
        reply_deadline = SerialClock::now() + options_.reply_timeout;
        break;
      case FrameRead::Status::NoStart:
        return {std::nullopt, "no reply within " + Milliseconds(options_.reply_timeout) + heard(),
                check_loop};
      case FrameRead::Status::CutOff:
        return {std::nullopt,
                std::string(what) + " was cut off after " + Plural(read.frame.size(), "byte") +
                    (read.expected > 0 ? " of " + std::to_string(read.expected) : std::string()) +
                    ": no byte for " + Milliseconds(options_.gap_timeout),
                check_loop + "; raise the gap timeout for a modem that pauses inside frames"};
      case FrameRead::Status::TooMuchNoise:
        return {std::nullopt,
                "no frame in " + Plural(read.skipped, "byte") + " of line noise" + heard(),
                "check that the port runs at the device's rate (1200 bit/s for a HART modem) "
                "and that the modem sits on the loop"};
      case FrameRead::Status::HungUp:
        throw LinkError(name_ + ": the port hung up; is the modem still connected?");
      case FrameRead::Status::Woken:
        throw LinkError(name_ + ": the read was interrupted");
    }
  }
}

std::vector<std::uint8_t> SerialLink::Transact(std::span<const std::uint8_t> request) {
  if (request.empty()) throw std::invalid_argument(name_ + ": an empty request cannot be sent");
  std::lock_guard lock(mutex_);
  const int tries = options_.retries + 1;
  std::vector<TryResult> failures;
  for (int attempt = 0; attempt < tries; ++attempt) {
    TryResult result = Try(request);
    if (result.reply) return std::move(*result.reply);
    failures.push_back(std::move(result));
  }
  const std::string count = std::to_string(tries) + (tries == 1 ? " try" : " tries");
  bool alike = true;
  for (const TryResult& failure : failures) alike = alike && failure.failure == failures[0].failure;
  std::string message = name_ + ": ";
  if (alike) {
    message += failures[0].failure + " after " + count;
  } else {
    message += "no valid reply after " + count + " (";
    for (std::size_t i = 0; i < failures.size(); ++i) {
      if (i > 0) message += "; ";
      message += std::to_string(i + 1) + ": " + failures[i].failure;
    }
    message += ")";
  }
  throw LinkError(message + "; " + failures.back().advice);
}

}  // namespace hart
