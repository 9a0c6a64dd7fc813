#include "serial_port.hpp"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>
#ifdef __linux__
#include <linux/major.h>
#include <sys/sysmacros.h>
#endif

#include <algorithm>
#include <cerrno>
#include <climits>
#include <stdexcept>
#include <system_error>

#include "hart/frame.hpp"

namespace hart::detail {
namespace {

constexpr std::uint8_t kPreamble = 0xFF;
constexpr std::uint8_t kLongAddressBit = 0x80;
/// HART receivers need two preambles to synchronise on a frame.
constexpr std::size_t kSyncPreambles = 2;
constexpr std::size_t kShortHeaderBytes = 1 + 1 + 2;  // delimiter, address, command, byte count
constexpr std::size_t kLongHeaderBytes = 1 + 5 + 2;

struct Rate {
  int baud;
  speed_t speed;
};
constexpr Rate kRates[] = {{1200, B1200},   {2400, B2400},   {4800, B4800},   {9600, B9600},
                           {19200, B19200}, {38400, B38400}, {57600, B57600}, {115200, B115200}};

speed_t SpeedOf(int baud) {
  for (const Rate& rate : kRates) {
    if (rate.baud == baud) return rate.speed;
  }
  CheckBaud(baud);  // throws with the list of rates
  return B1200;
}

bool IsFrameStart(std::uint8_t byte) {
  switch (byte) {
    case 0x01:
    case 0x81:
    case 0x02:
    case 0x82:
    case 0x06:
    case 0x86:
      return true;
    default:
      return false;
  }
}

/// Linux's pseudo-terminals keep the speed and the character size asked for but always clear
/// PARENB: there is no line to check parity on. Telling them apart from a serial port whose
/// driver refuses odd parity, which would be a real fault, needs the device number. Tests and
/// the simulated device behind a pseudo-terminal depend on this leniency; serial ports get none.
bool IsPseudoTerminal(int fd) {
#ifdef __linux__
  struct stat status {};
  if (fstat(fd, &status) != 0 || !S_ISCHR(status.st_mode)) return false;
  const unsigned int device_major = major(status.st_rdev);
  return device_major >= UNIX98_PTY_SLAVE_MAJOR &&
         device_major < UNIX98_PTY_SLAVE_MAJOR + UNIX98_PTY_MAJOR_COUNT;
#else
  (void)fd;
  return false;
#endif
}

int PollTimeout(SerialClock::time_point deadline) {
  if (deadline == SerialClock::time_point::max()) return -1;
  const auto left =
      std::chrono::ceil<std::chrono::milliseconds>(deadline - SerialClock::now()).count();
  return static_cast<int>(std::clamp<decltype(left)>(left, 0, INT_MAX));
}

}  // namespace

std::string ErrnoText(int error) {
  return std::generic_category().message(error);
}

void CheckBaud(int baud) {
  for (const Rate& rate : kRates) {
    if (rate.baud == baud) return;
  }
  std::string rates;
  for (const Rate& rate : kRates) {
    if (!rates.empty()) rates += ", ";
    rates += std::to_string(rate.baud);
  }
  throw std::invalid_argument(std::to_string(baud) +
                              " bit/s is not a serial rate this link sets: " +
                              "use 1200 for a HART modem (or one of " + rates + ")");
}

std::chrono::microseconds TransmitTime(std::size_t bytes, int baud) {
  return std::chrono::microseconds(static_cast<std::int64_t>(bytes) * kBitsPerCharacter *
                                   1'000'000 / std::max(baud, 1));
}

UniqueFd OpenHartPort(const std::string& path, int baud, const std::string& name) {
  const speed_t speed = SpeedOf(baud);
  UniqueFd fd(::open(path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK));
  if (!fd) {
    const int error = errno;
    std::string advice;
    if (error == ENOENT) {
      advice =
          "check the path (serial ports are usually /dev/ttyUSB* or /dev/ttyACM*) and that "
          "the modem is plugged in";
    } else if (error == EACCES || error == EPERM) {
      advice =
          "give your user access to the port (usually membership of the group that owns it, "
          "such as dialout)";
    } else if (error == EBUSY) {
      advice = "another program holds the port; close it and try again";
    } else {
      advice = "check that the path names a serial port";
    }
    throw LinkError(name + ": cannot open: " + ErrnoText(error) + "; " + advice);
  }
  if (!::isatty(fd.get())) {
    throw LinkError(name +
                    ": is not a terminal: give the path of a serial port such as "
                    "/dev/ttyUSB0");
  }
  // Two programs on one modem would interleave their frames on the loop.
  if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) {
    const int error = errno;
    if (error == EWOULDBLOCK) {
      throw LinkError(name + ": is in use by another program or link; close that one first");
    }
    throw LinkError(name + ": cannot lock the port: " + ErrnoText(error));
  }

  termios wanted{};
  if (::tcgetattr(fd.get(), &wanted) != 0) {
    throw LinkError(name + ": cannot read the port settings: " + ErrnoText(errno));
  }
  ::cfmakeraw(&wanted);
  wanted.c_cflag &= ~static_cast<tcflag_t>(CSIZE | CSTOPB | CRTSCTS);
  wanted.c_cflag |= CS8 | PARENB | PARODD | CLOCAL | CREAD;
  // A character with a parity or framing error reads as 0x00, so the frame's checksum fails and
  // the try is repeated, rather than the character vanishing and the frame coming up short.
  wanted.c_iflag |= INPCK;
  wanted.c_iflag &= ~static_cast<tcflag_t>(IGNPAR | PARMRK | IXON | IXOFF | IXANY);
  wanted.c_cc[VMIN] = 0;
  wanted.c_cc[VTIME] = 0;
  ::cfsetispeed(&wanted, speed);
  ::cfsetospeed(&wanted, speed);
  const bool pseudo_terminal = IsPseudoTerminal(fd.get());
  int set = ::tcsetattr(fd.get(), TCSANOW, &wanted);
  if (set != 0 && errno == EINVAL && pseudo_terminal) {
    // A pseudo-terminal already in this mode refuses PARENB alone, as a change it cannot make.
    wanted.c_cflag &= ~static_cast<tcflag_t>(PARENB);
    set = ::tcsetattr(fd.get(), TCSANOW, &wanted);
  }
  if (set != 0) {
    throw LinkError(name + ": cannot set " + std::to_string(baud) +
                    " bit/s, 8 data bits, odd parity: " + ErrnoText(errno));
  }

  // tcsetattr succeeds when any one of the settings took, so read back what the driver made of it.
  termios actual{};
  if (::tcgetattr(fd.get(), &actual) != 0) {
    throw LinkError(name + ": cannot read the port settings: " + ErrnoText(errno));
  }
  tcflag_t checked = CSIZE | CSTOPB | PARENB | PARODD | CRTSCTS;
  if (pseudo_terminal) checked &= ~static_cast<tcflag_t>(PARENB);
  if ((actual.c_cflag & checked) != (wanted.c_cflag & checked) || ::cfgetispeed(&actual) != speed ||
      ::cfgetospeed(&actual) != speed || (actual.c_lflag & (ICANON | ECHO)) != 0) {
    throw LinkError(name + ": the port does not take " + std::to_string(baud) +
                    " bit/s with 8 data bits, odd parity and 1 stop bit; a HART modem needs "
                    "them, use a serial adapter that supports parity");
  }
  if (::tcflush(fd.get(), TCIOFLUSH) != 0) {
    throw LinkError(name + ": cannot flush the port: " + ErrnoText(errno));
  }
  return fd;
}

void MakeRaw(int fd, const std::string& what) {
  termios settings{};
  if (::tcgetattr(fd, &settings) != 0) {
    throw LinkError(what + ": cannot read the terminal settings: " + ErrnoText(errno));
  }
  ::cfmakeraw(&settings);
  settings.c_cflag |= CLOCAL | CREAD;
  settings.c_cc[VMIN] = 0;
  settings.c_cc[VTIME] = 0;
  if (::tcsetattr(fd, TCSANOW, &settings) != 0) {
    throw LinkError(what + ": cannot switch to raw mode: " + ErrnoText(errno));
  }
}

ByteReader::Result ByteReader::Next(SerialClock::time_point deadline, std::uint8_t& byte) {
  if (at_ < size_) {
    byte = buffer_[at_++];
    return Result::Byte;
  }
  for (;;) {
    pollfd fds[2] = {{fd_, POLLIN, 0}, {wake_fd_, POLLIN, 0}};
    const int ready = ::poll(fds, 2, PollTimeout(deadline));
    if (ready < 0) {
      if (errno == EINTR) continue;
      throw std::system_error(errno, std::generic_category(), "poll");
    }
    if (fds[1].revents != 0) return Result::Woken;
    if (ready == 0) {
      // poll counts in whole milliseconds; only give up once the deadline has really passed.
      if (SerialClock::now() >= deadline) return Result::Timeout;
      continue;
    }
    if (fds[0].revents & POLLNVAL) {
      throw std::system_error(EBADF, std::generic_category(), "poll");
    }
    // Read on POLLHUP and POLLERR too: bytes that came before the hang-up are still there.
    const ssize_t count = ::read(fd_, buffer_.data(), buffer_.size());
    if (count > 0) {
      size_ = static_cast<std::size_t>(count);
      at_ = 1;
      byte = buffer_[0];
      return Result::Byte;
    }
    if (count == 0) return Result::HungUp;
    if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK) continue;
    // A pseudo-terminal whose other side is closed, or a USB adapter pulled out.
    if (errno == EIO || errno == ENXIO || errno == ENODEV) return Result::HungUp;
    throw std::system_error(errno, std::generic_category(), "read");
  }
}

FrameRead ReadFrame(ByteReader& reader, SerialClock::time_point start_deadline,
                    SerialClock::duration gap, std::size_t max_skipped) {
  FrameRead out;
  const auto fail = [&out](ByteReader::Result result, FrameRead::Status timeout) {
    out.status = result == ByteReader::Result::Woken    ? FrameRead::Status::Woken
                 : result == ByteReader::Result::HungUp ? FrameRead::Status::HungUp
                                                        : timeout;
    return out;
  };

  std::uint8_t byte = 0;
  std::size_t preambles = 0;
  SerialClock::time_point last{};
  for (;;) {
    SerialClock::time_point deadline = start_deadline;
    // Preambles and noise that are still coming keep the wait going past the start deadline.
    if (out.skipped > 0 && start_deadline != SerialClock::time_point::max()) {
      deadline = std::max(start_deadline, last + gap);
    }
    const auto result = reader.Next(deadline, byte);
    if (result != ByteReader::Result::Byte) return fail(result, FrameRead::Status::NoStart);
    last = SerialClock::now();
    if (preambles >= kSyncPreambles && IsFrameStart(byte)) break;
    preambles = byte == kPreamble ? preambles + 1 : 0;
    if (out.skipped < max_skipped) {
      ++out.skipped;
    } else {
      out.status = FrameRead::Status::TooMuchNoise;
      return out;
    }
  }

  out.frame.push_back(byte);
  const std::size_t header = (byte & kLongAddressBit) ? kLongHeaderBytes : kShortHeaderBytes;
  std::size_t length = header;
  while (out.frame.size() < length) {
    const auto result = reader.Next(SerialClock::now() + gap, byte);
    if (result != ByteReader::Result::Byte) return fail(result, FrameRead::Status::CutOff);
    out.frame.push_back(byte);
    if (out.frame.size() == header) {
      // The byte count is the header's last byte; the checksum follows the data.
      length = header + byte + 1;
      out.expected = length;
      out.frame.reserve(length);
    }
  }
  const std::uint8_t sum = Checksum(std::span(out.frame).first(out.frame.size() - 1));
  out.status =
      sum == out.frame.back() ? FrameRead::Status::Complete : FrameRead::Status::BadChecksum;
  return out;
}

WriteResult WriteAll(int fd, std::span<const std::uint8_t> bytes, SerialClock::time_point deadline,
                     int wake_fd) {
  while (!bytes.empty()) {
    const ssize_t count = ::write(fd, bytes.data(), bytes.size());
    if (count > 0) {
      bytes = bytes.subspan(static_cast<std::size_t>(count));
      continue;
    }
    if (count < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
      throw std::system_error(errno, std::generic_category(), "write");
    }
    pollfd fds[2] = {{fd, POLLOUT, 0}, {wake_fd, POLLIN, 0}};
    const int ready = ::poll(fds, 2, PollTimeout(deadline));
    if (ready < 0) {
      if (errno == EINTR) continue;
      throw std::system_error(errno, std::generic_category(), "poll");
    }
    if (fds[1].revents != 0) return WriteResult::Woken;
    if (ready == 0 && SerialClock::now() >= deadline) return WriteResult::Timeout;
  }
  return WriteResult::Written;
}

}  // namespace hart::detail
