// The few POSIX socket helpers the HART-IP client and server share: an owning descriptor, waits
// bounded by a deadline (and woken by a stop pipe), and text for errno values and addresses.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <system_error>
#include <utility>

#include "hart/unique_fd.hpp"

namespace hart::detail {

using Clock = std::chrono::steady_clock;

/// How much of a TCP stream one read takes.
inline constexpr std::size_t kReceiveChunk = 4096;
/// Large enough for any datagram, so that an oversized one is seen whole and refused.
inline constexpr std::size_t kDatagramBuffer = 65536;

/// "connection refused": the system's text, lower-case so that it reads inside a sentence.
inline std::string ErrorText(int error) {
  std::string text = std::system_category().message(error);
  if (!text.empty() && text[0] >= 'A' && text[0] <= 'Z' &&
      (text.size() < 2 || !(text[1] >= 'A' && text[1] <= 'Z'))) {
    text[0] = static_cast<char>(text[0] - 'A' + 'a');
  }
  return text;
}

/// poll's timeout for `deadline`: 0 once it passed, -1 for time_point::max() (no deadline).
inline int PollTimeout(Clock::time_point deadline) {
  if (deadline == Clock::time_point::max()) return -1;
  const auto now = Clock::now();
  if (deadline <= now) return 0;
  // Rounded up, so that a wait never wakes just before its deadline and spins.
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - now).count();
  return static_cast<int>(std::min<long long>(left, 1'000'000));
}

enum class Ready { Fd, Wake, Timeout };

/// Waits until `fd` reports `events` (errors and hang-ups count), `wake` (when not -1) becomes
/// readable, or the deadline passes. The wake descriptor wins over the socket.
inline Ready WaitFor(int fd, short events, int wake, Clock::time_point deadline) {
  for (;;) {
    pollfd fds[2] = {{fd, events, 0}, {wake, POLLIN, 0}};
    const nfds_t count = wake >= 0 ? 2 : 1;
    const int result = ::poll(fds, count, PollTimeout(deadline));
    if (result < 0) {
      if (errno == EINTR) continue;
      throw std::system_error(errno, std::system_category(), "poll");
    }
    if (count == 2 && fds[1].revents != 0) return Ready::Wake;
    if (fds[0].revents != 0) return Ready::Fd;
    if (result == 0 && PollTimeout(deadline) == 0) return Ready::Timeout;
  }
}

/// "127.0.0.1:5094" or "[::1]:5094".
inline std::string DescribeAddress(const sockaddr* address) {
  char text[INET6_ADDRSTRLEN] = {};
  if (address->sa_family == AF_INET) {
    const auto* v4 = reinterpret_cast<const sockaddr_in*>(address);
    ::inet_ntop(AF_INET, &v4->sin_addr, text, sizeof text);
    return std::string(text) + ":" + std::to_string(ntohs(v4->sin_port));
  }
  if (address->sa_family == AF_INET6) {
    const auto* v6 = reinterpret_cast<const sockaddr_in6*>(address);
    ::inet_ntop(AF_INET6, &v6->sin6_addr, text, sizeof text);
    return "[" + std::string(text) + "]:" + std::to_string(ntohs(v6->sin6_port));
  }
  return "(address family " + std::to_string(address->sa_family) + ")";
}

}  // namespace hart::detail
