/*
 * Runs a HART-IP client session over TCP or UDP. The constructor only checks options; the first
 * Connect or Transact resolves the host, opens a socket and initiates a session. Transact sends a
 * frame as a token-passing PDU and returns the body of the matching response. Before sending, it
 * renews an idle session with a keep alive, and it reopens a lost session unless the frame may
 * already have reached the device. Exchange pairs answers with requests by sequence number and
 * resends on timeout, while ReceiveStream and ReceiveDatagram turn socket bytes into messages.
 * Public methods take mutex_; private ones expect it held.
 */
#include "hart/hart_ip_link.hpp"

#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/types.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <utility>

#include "socket.hpp"

namespace hart {
namespace {

using detail::Clock;
using detail::ErrorText;
using detail::kDatagramBuffer;
using detail::kReceiveChunk;

/// A goodbye is a courtesy; a server that does not answer it soon is left alone.
constexpr auto kCloseWait = std::chrono::milliseconds(500);
// Number of nonblocking reads of stale input PeerClosed makes before it stops and treats the
// connection as open.
constexpr int kStaleReadRounds = 16;

std::string Ms(std::chrono::milliseconds value) {
  return std::to_string(value.count()) + " ms";
}

// Lets a unique_ptr release the getaddrinfo list with freeaddrinfo on every path out of
// OpenSocket.
struct AddrInfoDeleter {
  void operator()(addrinfo* info) const { ::freeaddrinfo(info); }
};

}  // namespace

// What Exchange saw: an answer or a closed connection; closed without sent means the request did
// not leave in full, so sending it again cannot repeat it.
struct HartIpLink::Exchanged {
  std::optional<ip::Message> answer;
  /// The connection closed before an answer came.
  bool closed = false;
  /// The request had left in full when the connection closed.
  bool sent = false;
};

HartIpLink::HartIpLink(HartIpOptions options) : options_(std::move(options)) {
  if (options_.host.empty()) {
    throw std::invalid_argument("HART-IP needs a host name or address to connect to");
  }
  if (options_.port == 0) throw std::invalid_argument("HART-IP port 0 cannot be connected to");
  if (options_.reply_timeout.count() <= 0 || options_.connect_timeout.count() <= 0) {
    throw std::invalid_argument("HART-IP timeouts must be longer than 0 ms");
  }
  if (options_.retries < 0) {
    throw std::invalid_argument("HART-IP retries must be 0 or more, not " +
                                std::to_string(options_.retries));
  }
  // The timer travels as 32 bits of milliseconds in the session-initiate body, so 0xFFFFFFFF is
  // the largest value that fits.
  if (options_.inactivity_timer.count() <= 0 || options_.inactivity_timer.count() > 0xFFFFFFFF) {
    throw std::invalid_argument("the HART-IP inactivity timer must be 1 ms to 4294967295 ms");
  }
  if (options_.max_message_size < ip::kHeaderSize) {
    throw std::invalid_argument("a HART-IP maximum message size below the 8-byte header");
  }
  const bool ipv6 = options_.host.find(':') != std::string::npos;
  endpoint_ = "hart-ip://" + (ipv6 ? "[" + options_.host + "]" : options_.host) + ":" +
              std::to_string(options_.port) + (options_.udp ? "?udp" : "");
}

// Close is noexcept, so destruction sends a goodbye if a session is open but never throws.
HartIpLink::~HartIpLink() {
  Close();
}

// Errors are thrown inside without the endpoint and given it here, once, so that a message that
// wraps another ("..., and reconnecting failed: ...") names the endpoint only at its start.
template <typename Action>
auto HartIpLink::Guarded(Action&& action) -> decltype(action()) {
  // A std::system_error also drops the connection before it is rethrown; a LinkError keeps
  // whatever state its thrower left.
  try {
    return action();
  } catch (const LinkError& error) {
    throw LinkError(endpoint_ + ": " + error.what());
  } catch (const std::system_error& error) {
    Drop();
    throw LinkError(endpoint_ + ": " + error.what());
  }
}

// Opens a socket or session only where one is missing, so calling it on a live link sends nothing.
void HartIpLink::Connect() {
  std::lock_guard lock(mutex_);
  Guarded([&] {
    if (socket_ < 0 || !session_) OpenSession();
  });
}

bool HartIpLink::connected() const {
  std::lock_guard lock(mutex_);
  return socket_ >= 0 && session_;
}

std::optional<std::chrono::milliseconds> HartIpLink::inactivity_timer() const {
  std::lock_guard lock(mutex_);
  return granted_;
}

std::size_t HartIpLink::sessions_opened() const {
  std::lock_guard lock(mutex_);
  return sessions_opened_;
}

// Returns the reply frame as the response body carried it. renewed turns true once this call has
// opened a session, and each retry below needs it false, so a frame goes out again at most once
// per call.
std::vector<std::uint8_t> HartIpLink::Transact(std::span<const std::uint8_t> request) {
  std::lock_guard lock(mutex_);
  return Guarded([&]() -> std::vector<std::uint8_t> {
    // Both checks run before any traffic, which is why their errors can say nothing was sent.
    const std::span<const std::uint8_t> frame = ip::StripPreambles(request);
    if (frame.empty()) {
      throw LinkError("the request holds no frame after its preambles; nothing was sent");
    }
    if (frame.size() > ip::kLargestEncodableMessage - ip::kHeaderSize) {
      throw LinkError("a request frame of " + std::to_string(frame.size()) +
                      " bytes does not fit into a HART-IP message; nothing was sent");
    }
    bool renewed = EnsureSession();
    ip::Message pdu;
    pdu.type = ip::MessageType::Request;
    pdu.id = ip::MessageId::TokenPassingPdu;
    // A fresh sequence is taken here and again before each resend in a new session, so a late
    // answer from the old session cannot match.
    pdu.sequence = NextSequence();
    pdu.body.assign(frame.begin(), frame.end());
    for (;;) {
      Exchanged result = Exchange(pdu, Tries());
      if (result.answer) {
        ip::Message& answer = *result.answer;
        if (answer.type == ip::MessageType::Response && !answer.body.empty()) {
          return std::move(answer.body);
        }
        if (answer.status == ip::status::kAccessRestricted && !renewed) {
          // The server no longer knows the session (a UDP server forgets an idle peer) and did
          // not act on the frame, so it can go again in a new session.
          session_ = false;
          Initiate();
          renewed = true;
          pdu.sequence = NextSequence();
          continue;
        }
        // A success response with an empty body carries no reply frame; any other answer, an Error
        // or NAK message included, is reported by its status.
        if (answer.type == ip::MessageType::Response && answer.status == ip::status::kSuccess) {
          throw LinkError("the server answered the frame with an empty PDU");
        }
        throw LinkError("the server refused the frame: " + ip::DescribeStatus(answer.status));
      }
      // No answer means the connection closed; the socket is dropped before deciding whether the
      // frame may go again.
      Drop();
      if (result.sent) {
        throw LinkError(
            "the server closed the session before answering; the device may have carried out "
            "the request, check before repeating it");
      }
      if (renewed) {
        throw LinkError("the server closed the session again right after it was opened");
      }
      Reopen("the server closed the session");
      renewed = true;
      pdu.sequence = NextSequence();
    }
  });
}

// Sends a session close and waits for the answer with its sequence, reading past any other
// messages, for the reply timeout or 500 ms, whichever is shorter. Every error is swallowed, and
// the socket is dropped in every case.
void HartIpLink::Close() noexcept {
  std::lock_guard lock(mutex_);
  if (socket_ >= 0 && session_) {
    try {
      ip::Message goodbye;
      goodbye.type = ip::MessageType::Request;
      goodbye.id = ip::MessageId::SessionClose;
      goodbye.sequence = NextSequence();
      if (Send(ip::EncodeMessage(goodbye))) {
        const auto deadline =
            Clock::now() + std::min<std::chrono::milliseconds>(options_.reply_timeout, kCloseWait);
        ip::Message answer;
        while (Receive(deadline, answer) == Received::Message) {
          if (answer.sequence == goodbye.sequence) break;
        }
      }
    } catch (...) {
      // A goodbye that fails changes nothing: the socket closes below all the same.
    }
  }
  Drop();
}

// Resets all per-connection state together, so the next EnsureSession opens socket and session
// from scratch; granted_, peer_ and sessions_opened_ keep their values.
void HartIpLink::Drop() noexcept {
  if (socket_ >= 0) ::close(std::exchange(socket_, -1));
  session_ = false;
  stream_.clear();
  skip_ = 0;
}

// Returns true when it opened a new session, which tells Transact that a retry would only repeat a
// session just opened. Checks run from cheapest: no socket, no session, a TCP peer seen closed,
// and only then a keep alive once the link has been idle for half the granted timer or more.
bool HartIpLink::EnsureSession() {
  if (socket_ < 0) {
    OpenSession();
    return true;
  }
  if (!session_) {
    Initiate();
    return true;
  }
  if (!options_.udp && PeerClosed()) {
    Drop();
    Reopen("the server closed the session while the link was idle");
    return true;
  }
  const auto idle = Clock::now() - last_activity_;
  // Example: with 60000 ms granted, 29 s idle gives 58000 < 60000 and no keep alive, while 30 s
  // idle sends one.
  if (granted_ && idle * 2 < *granted_) return false;

  // Half the timer or more has passed: the keep alive renews the session, or shows that the
  // server has already closed it.
  ip::Message keep_alive;
  keep_alive.type = ip::MessageType::Request;
  keep_alive.id = ip::MessageId::KeepAlive;
  keep_alive.sequence = NextSequence();
  Exchanged result = Exchange(keep_alive, Tries());
  if (result.answer) {
    // A refusal comes as a Response carrying its status or as an Error message; both mean the
    // same.
    if (result.answer->type == ip::MessageType::Response &&
        result.answer->status == ip::status::kSuccess) {
      return false;
    }
    // The server has forgotten the session but the socket still works, so a new initiate on the
    // same socket is enough.
    if (result.answer->status == ip::status::kAccessRestricted) {
      session_ = false;
      Initiate();
      return true;
    }
    throw LinkError("the server refused the keep alive: " +
                    ip::DescribeStatus(result.answer->status));
  }
  // No answer means the server closed the connection; a fresh socket and session replace it.
  Drop();
  Reopen("the server closed the session while the link was idle");
  return true;
}

// Keeps the reason the old session ended at the front of the error, so the caller sees what
// happened as well as why recovery failed.
void HartIpLink::Reopen(const std::string& why) {
  try {
    OpenSession();
  } catch (const LinkError& error) {
    throw LinkError(why + ", and reconnecting failed: " + error.what());
  }
}

// Reuses an open socket and only initiates a session on it; otherwise opens one first.
void HartIpLink::OpenSession() {
  if (socket_ < 0) OpenSocket();
  Initiate();
}

// Resolves the host for the configured transport and tries each address in turn, keeping the first
// socket that works; failure holds the last candidate's error for the final message.
void HartIpLink::OpenSocket() {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = options_.udp ? SOCK_DGRAM : SOCK_STREAM;
  hints.ai_flags = AI_NUMERICSERV;
  addrinfo* found = nullptr;
  const std::string service = std::to_string(options_.port);
  const int resolved = ::getaddrinfo(options_.host.c_str(), service.c_str(), &hints, &found);
  if (resolved != 0) {
    throw LinkError("cannot resolve host '" + options_.host + "': " + ::gai_strerror(resolved));
  }
  std::unique_ptr<addrinfo, AddrInfoDeleter> owner(found);
  // IPv4 first: "localhost" resolves to ::1 as well, and a UDP socket cannot tell that nobody
  // listens there until the first answer fails to come.
  std::vector<const addrinfo*> candidates;
  for (const addrinfo* info = found; info != nullptr; info = info->ai_next) {
    candidates.push_back(info);
  }
  // stable_partition keeps the resolver's order within each family.
  std::stable_partition(candidates.begin(), candidates.end(),
                        [](const addrinfo* info) { return info->ai_family == AF_INET; });

  std::string failure = "no address to connect to";
  for (const addrinfo* info : candidates) {
    // Nonblocking, so every wait goes through WaitFor with a deadline; close-on-exec keeps the
    // descriptor out of child processes.
    UniqueFd fd(::socket(info->ai_family, info->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (!fd) {
      failure = "cannot create a socket: " + ErrorText(errno);
      continue;
    }
    if (options_.udp) {
      // Not connected: the server may answer the session initiate from another port, which a
      // connected socket would never hear. Errors the network reports (nobody listening) still
      // reach the socket, so that a missing server is reported at once.
      const int on = 1;
      // The option that delivers network error reports to the socket sits at a different protocol
      // level for IPv6 and IPv4.
      if (info->ai_family == AF_INET6) {
        ::setsockopt(fd.get(), IPPROTO_IPV6, IPV6_RECVERR, &on, sizeof on);
      } else {
        ::setsockopt(fd.get(), IPPROTO_IP, IP_RECVERR, &on, sizeof on);
      }
      // server_ keeps the resolved address for initiates; peer_ starts equal to it and later
      // follows the port that answers.
      std::memcpy(&server_, info->ai_addr, info->ai_addrlen);
      peer_ = server_;
      address_length_ = info->ai_addrlen;
      // Drop closes any previous socket and clears its session state; it must run before socket_
      // takes the new descriptor, or it would close that one instead.
      Drop();
      socket_ = fd.Release();
      return;
    }
    // A nonblocking connect normally fails with EINPROGRESS; the socket turns writable when the
    // attempt ends, and SO_ERROR then tells success from failure.
    if (::connect(fd.get(), info->ai_addr, info->ai_addrlen) != 0) {
      if (errno != EINPROGRESS) {
        failure = ErrorText(errno);
        continue;
      }
      const auto deadline = Clock::now() + options_.connect_timeout;
      if (detail::WaitFor(fd.get(), POLLOUT, -1, deadline) == detail::Ready::Timeout) {
        failure = "no connection within " + Ms(options_.connect_timeout);
        continue;
      }
      int error = 0;
      socklen_t length = sizeof error;
      if (::getsockopt(fd.get(), SOL_SOCKET, SO_ERROR, &error, &length) != 0) error = errno;
      if (error != 0) {
        failure = ErrorText(error);
        continue;
      }
    }
    Drop();
    socket_ = fd.Release();
    return;
  }
  // The hint is added only when the last address tried was refused.
  if (failure == ErrorText(ECONNREFUSED)) {
    failure +=
        " (is the HART-IP server running, and on port " + std::to_string(options_.port) + "?)";
  }
  throw LinkError("cannot connect: " + failure);
}

// Over UDP the source of the answer becomes peer_, so later requests go to whichever port of the
// server answered.
void HartIpLink::Initiate() {
  ip::Message request;
  request.type = ip::MessageType::Request;
  request.id = ip::MessageId::SessionInitiate;
  request.sequence = NextSequence();
  ip::SessionInitiate body;
  body.master_type = ip::kPrimaryMaster;
  body.inactivity_timer_ms = static_cast<std::uint32_t>(options_.inactivity_timer.count());
  request.body = ip::EncodeSessionInitiate(body);

  Exchanged result;
  {
    // Over UDP the initiate goes to the address given, and the answer may come from another
    // port of the server's host.
    initiating_ = options_.udp;
    // Clears initiating_ on every path out of the block, a throw from Exchange included, so Send
    // and FromServer go back to using peer_ afterwards.
    struct Reset {
      bool& flag;
      ~Reset() { flag = false; }
    } reset{initiating_};
    result = Exchange(request, Tries());
  }
  if (!result.answer) {
    Drop();
    throw LinkError("the server closed the connection instead of opening a session");
  }
  const ip::Message& answer = *result.answer;
  // The timer-changed status still opens the session; the granted value is read from the answer
  // body below.
  const bool accepted =
      answer.type == ip::MessageType::Response &&
      (answer.status == ip::status::kSuccess || answer.status == ip::status::kTimerChanged);
  if (!accepted) {
    Drop();
    throw LinkError("the server refused the session: " + ip::DescribeStatus(answer.status));
  }
  try {
    // Example: asking for 60000 ms and getting a body that carries 30000 ms makes keep alives
    // start after 15 s idle.
    granted_ = std::chrono::milliseconds(ip::ParseSessionInitiate(answer.body).inactivity_timer_ms);
  } catch (const DecodeError&) {
    // A server that does not echo the body has taken the timer as asked.
    granted_ = options_.inactivity_timer;
  }
  if (options_.udp) peer_ = last_source_;
  session_ = true;
  ++sessions_opened_;
  last_activity_ = Clock::now();
}

// Encodes once and sends the same bytes, with the same sequence, on each of the tries, each
// waiting a full reply timeout. Only a message with the request's sequence counts as the answer,
// and it must be a Response with the same id, an Error or a NAK. A failed Send returns closed and
// not sent; a close while waiting returns closed and sent. After the last try without an answer it
// throws.
HartIpLink::Exchanged HartIpLink::Exchange(const ip::Message& request, int tries) {
  const std::vector<std::uint8_t> bytes = ip::EncodeMessage(request);
  // Holds only the latest thing the datagram path passed over during this exchange, for the
  // timeout message.
  ignored_.clear();
  for (int attempt = 0; attempt < tries; ++attempt) {
    if (!Send(bytes)) return {std::nullopt, true, false};
    const auto deadline = Clock::now() + options_.reply_timeout;
    ip::Message message;
    for (;;) {
      const Received received = Receive(deadline, message);
      if (received == Received::Timeout) break;
      if (received == Received::Closed) return {std::nullopt, true, true};
      // Anything else is a publish message or a late answer to an earlier request.
      const bool answers =
          message.sequence == request.sequence &&
          ((message.type == ip::MessageType::Response && message.id == request.id) ||
           message.type == ip::MessageType::Error || message.type == ip::MessageType::Nak);
      if (answers) {
        last_activity_ = Clock::now();
        return {std::move(message), false, true};
      }
    }
  }
  std::string text = "no answer within " + Ms(options_.reply_timeout);
  if (tries > 1) text += " after " + std::to_string(tries) + " tries";
  if (!ignored_.empty()) text += " (ignored " + ignored_ + ")";
  throw LinkError(text);
}

// Loops over partial writes under one reply-timeout deadline for the whole message. Returns false
// only on TCP when the peer has closed, which Exchange reports as not sent; every other failure
// drops the socket and throws.
bool HartIpLink::Send(std::span<const std::uint8_t> bytes) {
  const auto deadline = Clock::now() + options_.reply_timeout;
  std::size_t sent = 0;
  while (sent < bytes.size()) {
    // Over UDP the datagram goes to server_ while initiating and to peer_ afterwards; MSG_NOSIGNAL
    // turns a write to a closed TCP peer into EPIPE instead of a signal.
    const ssize_t result =
        options_.udp ? ::sendto(socket_, bytes.data() + sent, bytes.size() - sent,
                                MSG_NOSIGNAL | MSG_DONTWAIT,
                                reinterpret_cast<const sockaddr*>(initiating_ ? &server_ : &peer_),
                                address_length_)
                     : ::send(socket_, bytes.data() + sent, bytes.size() - sent,
                              MSG_NOSIGNAL | MSG_DONTWAIT);
    if (result >= 0) {
      sent += static_cast<std::size_t>(result);
      continue;
    }
    const int error = errno;
    if (error == EINTR) continue;
    if (error == EAGAIN || error == EWOULDBLOCK) {
      if (detail::WaitFor(socket_, POLLOUT, -1, deadline) == detail::Ready::Timeout) {
        Drop();
        throw LinkError("cannot send: the server took no data for " + Ms(options_.reply_timeout));
      }
      continue;
    }
    // Over UDP this depends on the error reporting enabled in OpenSocket.
    if (error == ECONNREFUSED) {
      Drop();
      throw LinkError("connection refused (is the HART-IP server running, and on " +
                      std::string(options_.udp ? "UDP" : "TCP") + " port " +
                      std::to_string(options_.port) + "?)");
    }
    if (!options_.udp && (error == EPIPE || error == ECONNRESET || error == ENOTCONN)) {
      return false;
    }
    Drop();
    throw LinkError("cannot send: " + ErrorText(error));
  }
  return true;
}

HartIpLink::Received HartIpLink::Receive(Clock::time_point deadline, ip::Message& message) {
  return options_.udp ? ReceiveDatagram(deadline, message) : ReceiveStream(deadline, message);
}

// Takes one complete message off the front of stream_ if it holds one. skip_ carries a pass-over
// across calls: a 100-byte message of unknown type with 40 bytes buffered drops those 40 and
// leaves skip_ at 60 for bytes still to come.
bool HartIpLink::PopStreamMessage(ip::Message& message) {
  for (;;) {
    if (skip_ > 0) {
      const std::size_t dropped = std::min(skip_, stream_.size());
      stream_.erase(stream_.begin(), stream_.begin() + static_cast<std::ptrdiff_t>(dropped));
      skip_ -= dropped;
      if (skip_ > 0) return false;
    }
    ip::ParseResult parsed = ip::ParseMessage(stream_, options_.max_message_size);
    switch (parsed.error) {
      case ip::ParseError::None:
        stream_.erase(stream_.begin(), stream_.begin() + static_cast<std::ptrdiff_t>(parsed.size));
        message = std::move(*parsed.message);
        return true;
      case ip::ParseError::TruncatedHeader:
      case ip::ParseError::Truncated:
        return false;
      case ip::ParseError::UnknownType:
      case ip::ParseError::UnknownId:
        // Its length can be trusted, so a message of a kind this link does not know is passed
        // over rather than ending the connection.
        skip_ = parsed.size;
        continue;
      case ip::ParseError::UnknownVersion:
      case ip::ParseError::ByteCountBelowHeader:
      case ip::ParseError::TooLarge:
      case ip::ParseError::TrailingBytes:
        break;
    }
    // Where the next message starts can no longer be known.
    Drop();
    throw LinkError("the server sent a malformed message (" + parsed.reason +
                    "); the connection was closed, the next request reconnects");
  }
}

// Serves buffered messages before reading, so a recv that brought several messages yields them one
// per call without waiting.
HartIpLink::Received HartIpLink::ReceiveStream(Clock::time_point deadline, ip::Message& message) {
  std::array<std::uint8_t, kReceiveChunk> chunk;
  for (;;) {
    if (PopStreamMessage(message)) return Received::Message;
    if (detail::WaitFor(socket_, POLLIN, -1, deadline) == detail::Ready::Timeout) {
      return Received::Timeout;
    }
    const ssize_t count = ::recv(socket_, chunk.data(), chunk.size(), MSG_DONTWAIT);
    // A read of 0 bytes is an orderly close by the server.
    if (count == 0) return Received::Closed;
    if (count < 0) {
      const int error = errno;
      if (error == EINTR || error == EAGAIN || error == EWOULDBLOCK) continue;
      if (error == ECONNRESET || error == EPIPE || error == ENOTCONN) return Received::Closed;
      Drop();
      throw LinkError("cannot receive: " + ErrorText(error));
    }
    stream_.insert(stream_.end(), chunk.begin(), chunk.begin() + count);
  }
}

// Waits for one datagram that parses and comes from the server, passing over any other until the
// deadline; each pass-over overwrites ignored_, so a timeout names the last one.
HartIpLink::Received HartIpLink::ReceiveDatagram(Clock::time_point deadline, ip::Message& message) {
  std::vector<std::uint8_t> buffer(kDatagramBuffer);
  for (;;) {
    if (detail::WaitFor(socket_, POLLIN, -1, deadline) == detail::Ready::Timeout) {
      return Received::Timeout;
    }
    sockaddr_storage source{};
    socklen_t source_length = sizeof source;
    // MSG_TRUNC makes recvfrom report the datagram's full length even when the buffer held less,
    // which the check below uses to refuse a cut-off message instead of parsing its first part.
    const ssize_t count =
        ::recvfrom(socket_, buffer.data(), buffer.size(), MSG_DONTWAIT | MSG_TRUNC,
                   reinterpret_cast<sockaddr*>(&source), &source_length);
    if (count >= 0 && !FromServer(source)) {
      // Anyone can send a datagram to this port; only the server's count.
      ignored_ = "a datagram from " +
                 detail::DescribeAddress(reinterpret_cast<sockaddr*>(&source)) +
                 ", which is not the server";
      continue;
    }
    if (count < 0) {
      const int error = errno;
      if (error == EINTR || error == EAGAIN || error == EWOULDBLOCK) continue;
      Drop();
      if (error == ECONNREFUSED) {
        throw LinkError("connection refused (is the HART-IP server running, and on UDP port " +
                        std::to_string(options_.port) + "?)");
      }
      throw LinkError("cannot receive: " + ErrorText(error));
    }
    const std::size_t held = std::min(static_cast<std::size_t>(count), buffer.size());
    ip::ParseResult parsed =
        ip::ParseDatagram(std::span(buffer).first(held), options_.max_message_size);
    if (static_cast<std::size_t>(count) > held) {
      parsed.error = ip::ParseError::TooLarge;
      parsed.reason = "a datagram of " + std::to_string(count) + " bytes";
    }
    if (parsed.ok()) {
      message = std::move(*parsed.message);
      // Kept so that Initiate can learn which port of the server answered.
      last_source_ = source;
      return Received::Message;
    }
    // A datagram stands alone: a broken one is passed over and the wait goes on.
    ignored_ = "a malformed datagram: " + parsed.reason;
  }
}

// Matches family and address, and the port too except while initiating, when a UDP server may
// answer from another port; families other than IPv4 and IPv6 never match.
bool HartIpLink::FromServer(const sockaddr_storage& source) const {
  const sockaddr_storage& expected = initiating_ ? server_ : peer_;
  if (source.ss_family != expected.ss_family) return false;
  if (source.ss_family == AF_INET) {
    const auto& a = reinterpret_cast<const sockaddr_in&>(source);
    const auto& b = reinterpret_cast<const sockaddr_in&>(expected);
    return a.sin_addr.s_addr == b.sin_addr.s_addr && (initiating_ || a.sin_port == b.sin_port);
  }
  if (source.ss_family == AF_INET6) {
    const auto& a = reinterpret_cast<const sockaddr_in6&>(source);
    const auto& b = reinterpret_cast<const sockaddr_in6&>(expected);
    return std::memcmp(&a.sin6_addr, &b.sin6_addr, sizeof a.sin6_addr) == 0 &&
           (initiating_ || a.sin6_port == b.sin6_port);
  }
  return false;
}

// Returns true when the TCP peer has closed or the socket reports an error. Messages read
// meanwhile are parsed and discarded, and a malformed one makes PopStreamMessage throw. An
// interrupted read still uses up one round.
bool HartIpLink::PeerClosed() {
  // Whatever arrived while the link was idle is stale; reading it shows whether the server has
  // hung up, before a request is spent on a dead connection.
  std::array<std::uint8_t, kReceiveChunk> chunk;
  // Bounded, so that a server streaming without end cannot hold the link here.
  for (int round = 0; round < kStaleReadRounds; ++round) {
    const ssize_t count = ::recv(socket_, chunk.data(), chunk.size(), MSG_DONTWAIT);
    if (count == 0) return true;
    if (count < 0) {
      const int error = errno;
      if (error == EINTR) continue;
      if (error == EAGAIN || error == EWOULDBLOCK) return false;
      return true;
    }
    stream_.insert(stream_.end(), chunk.begin(), chunk.begin() + count);
    ip::Message stale;
    while (PopStreamMessage(stale)) {
    }
  }
  return false;
}

}  // namespace hart
