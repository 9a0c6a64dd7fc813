#include "hart/serial_device.hpp"

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <exception>
#include <limits>
#include <stdexcept>
#include <system_error>
#include <vector>

#include "serial_port.hpp"

namespace hart {
namespace {

using detail::FrameRead;
using detail::SerialClock;

constexpr std::uint8_t kPreamble = 0xFF;
constexpr std::uint8_t kFrameTypeMask = 0x07;
constexpr std::uint8_t kRequestType = 2;
/// While no host has the port open, how often to look again.
constexpr std::chrono::milliseconds kHangUpPause{100};
/// A host that does not read its replies must not hold up the device for ever.
constexpr std::chrono::seconds kWriteTimeout{2};

}  // namespace

PseudoTerminal OpenPseudoTerminal() {
  PseudoTerminal pty;
  pty.master.Reset(::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC));
  if (!pty.master) {
    throw LinkError("cannot open a pseudo-terminal: " + detail::ErrnoText(errno) +
                    "; check that /dev/ptmx and /dev/pts are available");
  }
  if (::grantpt(pty.master.get()) != 0 || ::unlockpt(pty.master.get()) != 0) {
    throw LinkError("cannot unlock a pseudo-terminal: " + detail::ErrnoText(errno));
  }
  std::array<char, 128> name{};
  if (const int error = ::ptsname_r(pty.master.get(), name.data(), name.size()); error != 0) {
    throw LinkError("cannot name a pseudo-terminal: " + detail::ErrnoText(error));
  }
  pty.slave_path = name.data();
  pty.slave.Reset(::open(name.data(), O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK));
  if (!pty.slave) {
    throw LinkError("cannot open " + pty.slave_path + ": " + detail::ErrnoText(errno));
  }
  const int flags = ::fcntl(pty.master.get(), F_GETFL);
  if (flags < 0 || ::fcntl(pty.master.get(), F_SETFL, flags | O_NONBLOCK) != 0) {
    throw LinkError("cannot make a pseudo-terminal non-blocking: " + detail::ErrnoText(errno));
  }
  // Without raw mode the line discipline would echo, translate line ends and eat control bytes.
  detail::MakeRaw(pty.master.get(), "the pseudo-terminal's master");
  detail::MakeRaw(pty.slave.get(), pty.slave_path);
  return pty;
}

SerialDeviceServer::SerialDeviceServer(UniqueFd port, Device device, Options options)
    : port_(std::move(port)), device_(std::move(device)), options_(std::move(options)) {
  if (!port_) throw std::invalid_argument("SerialDeviceServer needs an open port");
  if (!device_) throw std::invalid_argument("SerialDeviceServer needs a function to answer");
  if (options_.preambles < 0 || options_.preambles > kMaxPreambles) {
    throw std::invalid_argument(std::to_string(options_.preambles) +
                                " reply preambles are out of range: use 0 to " +
                                std::to_string(kMaxPreambles));
  }
  if (options_.gap_timeout.count() <= 0) {
    throw std::invalid_argument("the gap timeout must be positive");
  }
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) {
    throw std::system_error(errno, std::generic_category(), "pipe2");
  }
  wake_read_.Reset(fds[0]);
  wake_write_.Reset(fds[1]);
}

SerialDeviceServer::SerialDeviceServer(const std::string& path, Device device, Options options)
    : SerialDeviceServer(detail::OpenHartPort(path, options.baud, "serial://" + path),
                         std::move(device), std::move(options)) {}

SerialDeviceServer::~SerialDeviceServer() {
  Stop();
}

void SerialDeviceServer::Start() {
  if (running_) throw std::logic_error("the serial device server is already running");
  // A thread that ended on a port failure is still to be joined.
  if (thread_.joinable()) thread_.join();
  std::array<char, 16> drain{};
  while (::read(wake_read_.get(), drain.data(), drain.size()) > 0) {
  }
  // Requests that came while nobody served went unheard, as by a device that was switched off;
  // answering them now would hand a host replies to questions it has given up on.
  (void)::tcflush(port_.get(), TCIFLUSH);
  running_ = true;
  thread_ = std::thread([this] { Serve(); });
}

void SerialDeviceServer::Stop() {
  if (!thread_.joinable()) return;
  const char wake = 1;
  // The pipe holds one byte at the least; when it is full, a wake-up is already pending.
  (void)!::write(wake_write_.get(), &wake, 1);
  thread_.join();
  running_ = false;
}

void SerialDeviceServer::Report(const std::string& message) const {
  if (!options_.on_error) return;
  try {
    options_.on_error(message);
  } catch (...) {
    // The thread must not end on a report that could not be made.
  }
}

void SerialDeviceServer::Serve() {
  detail::ByteReader reader(port_.get(), wake_read_.get());
  try {
    for (;;) {
      const FrameRead read =
          detail::ReadFrame(reader, SerialClock::time_point::max(), options_.gap_timeout,
                            std::numeric_limits<std::size_t>::max());
      switch (read.status) {
        case FrameRead::Status::Woken:
          return;
        case FrameRead::Status::HungUp: {
          // Nobody has the port open; wait for the next host without spinning.
          pollfd wake{wake_read_.get(), POLLIN, 0};
          if (::poll(&wake, 1, static_cast<int>(kHangUpPause.count())) > 0) return;
          break;
        }
        case FrameRead::Status::Complete:
          if ((read.frame[0] & kFrameTypeMask) == kRequestType) Answer(read.frame);
          break;
        case FrameRead::Status::BadChecksum:
        case FrameRead::Status::CutOff:
        case FrameRead::Status::NoStart:
        case FrameRead::Status::TooMuchNoise:
          // A device does not answer what it could not read: the master's retry covers it.
          break;
      }
    }
  } catch (const std::exception& error) {
    Report(std::string("the serial device stops: ") + error.what());
  }
  running_ = false;
}

void SerialDeviceServer::Answer(std::span<const std::uint8_t> request) {
  std::optional<std::vector<std::uint8_t>> reply;
  try {
    reply = device_(request);
  } catch (const std::exception& error) {
    Report(std::string("the device failed on a request and stays silent: ") + error.what());
    return;
  }
  if (!reply || reply->empty()) return;

  std::size_t preambles = 0;
  while (preambles < reply->size() && (*reply)[preambles] == kPreamble) ++preambles;
  const auto wanted = static_cast<std::size_t>(options_.preambles);
  if (preambles < wanted) reply->insert(reply->begin(), wanted - preambles, kPreamble);

  detail::WriteResult result = detail::WriteResult::Written;
  try {
    result =
        detail::WriteAll(port_.get(), *reply, SerialClock::now() + kWriteTimeout, wake_read_.get());
  } catch (const std::system_error& error) {
    // The host closed the port before its reply came: nobody is left to read it.
    if (error.code().value() == EIO) return;
    throw;
  }
  if (result == detail::WriteResult::Timeout) {
    Report("a reply could not be written within " + std::to_string(kWriteTimeout.count()) +
           " s: the host does not read the port; the reply is dropped");
  }
}

}  // namespace hart
