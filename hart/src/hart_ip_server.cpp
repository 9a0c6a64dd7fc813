/*
 * Serves HART-IP over TCP or UDP, handing each token-passing PDU to the caller's Device function
 * and wrapping its reply in a Response. Start binds the listener and launches one worker thread.
 * For TCP that thread runs an accept loop that gives each connection its own thread running
 * ServeConnection; for UDP it is one loop that keeps sessions keyed by sender address. Every path
 * parses messages and passes them to Handle, which dispatches to session setup, keep alive, close
 * or the device, while Claim and Release keep the shared session counts under sessions_mutex. Each
 * wait also watches the stop pipe, so a byte from RequestStop ends the loops, and Stop then joins
 * the worker, which first joins its connection threads.
 */
#include "hart/hart_ip_server.hpp"

#include <fcntl.h>
#include <netdb.h>
#include <sys/socket.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <climits>
#include <list>
#include <map>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "hart/frame.hpp"
#include "socket.hpp"

namespace hart {
namespace {

using detail::Clock;
using detail::ErrorText;
using detail::kDatagramBuffer;
using detail::kReceiveChunk;

/// Log lines a second at most; a flood of refusals is counted instead.
constexpr std::size_t kLogLinesPerSecond = 20;
/// The listen backlog is never below this, and grows with the connections the server serves.
constexpr int kMinListenBacklog = 16;
/// Datagrams handled before the UDP loop looks at its timers and the stop pipe again.
constexpr int kDatagramsPerWake = 64;
/// A client that takes no answer for this long is dropped: its thread is needed elsewhere.
constexpr auto kSendTimeout = std::chrono::seconds(2);
/// After accept fails for want of descriptors, a pause instead of a busy loop.
constexpr auto kAcceptBackoff = std::chrono::milliseconds(100);
// A PDU whose first byte is this value still carries its preambles and is refused in HandlePdu
// before it reaches the device.
constexpr std::uint8_t kPreamble = 0xFF;

std::string Ms(std::chrono::milliseconds value) {
  return std::to_string(value.count()) + " ms";
}

/// The client's address without its port: what a per-address limit counts.
std::string HostOf(const sockaddr* address) {
  const std::string described = detail::DescribeAddress(address);
  const auto colon = described.rfind(':');
  return colon == std::string::npos ? described : described.substr(0, colon);
}

// Session state for one TCP connection or one UDP sender; a Session with open false holds no claim
// on the shared counts, so Release on it does nothing.
struct Session {
  bool open = false;
  /// The client's address, counted against its per-address limit while the session is open.
  std::string host;
  // The granted inactivity timer; the session expires at last_activity + timer, and only requests
  // handled while it is open move last_activity.
  std::chrono::milliseconds timer{0};
  Clock::time_point last_activity{};
  /// A master's scan asks polling addresses where no device answers: normal traffic, so the
  /// log tells of it once per session.
  bool silence_logged = false;
};

// An empty bytes means nothing is sent back, which is how Handle answers messages that are not
// requests.
struct Answer {
  std::optional<std::vector<std::uint8_t>> bytes;
  /// The session or connection ends after the answer.
  bool end = false;
};

// Builds a header with the given fields and the body, then serializes it; both transports send the
// resulting bytes as they are.
std::vector<std::uint8_t> Encode(ip::MessageType type, ip::MessageId id, std::uint8_t status,
                                 std::uint16_t sequence, std::vector<std::uint8_t> body = {}) {
  ip::Message message;
  message.type = type;
  message.id = id;
  message.status = status;
  message.sequence = sequence;
  message.body = std::move(body);
  return ip::EncodeMessage(message);
}

/// The answer to a message that did not parse: an Error message (type 3) that repeats whatever of
/// the header arrived. A request whose header parsed is refused with a Response carrying the
/// status instead, the form every HART-IP client reads (several know no type 3 and would wait
/// out their timeout).
std::vector<std::uint8_t> Refusal(const ip::ParseResult& parsed) {
  // When not even the header parsed, id and sequence come from a default Header rather than from
  // the client's message.
  const ip::Header header = parsed.header.value_or(ip::Header{});
  return Encode(ip::MessageType::Error, static_cast<ip::MessageId>(header.id),
                ip::StatusFor(parsed.error), header.sequence);
}

}  // namespace

// State shared by the worker, the connection threads and the public methods; it lives behind
// state_, so threads that capture it by reference stay valid until Stop has joined them.
struct HartIpServer::State {
  // Owned by the accept thread through a unique_ptr in a list, so the reference each connection
  // thread holds stays put while other entries are erased.
  struct Connection {
    UniqueFd fd;
    std::string peer;
    std::string host;
    std::thread thread;
    // Set as the very last act of ServeConnection; Reap joins and frees only connections that show
    // it, so the join never waits on a busy thread.
    std::atomic<bool> done{false};
  };

  Device device;
  HartIpServerOptions options;
  // Read end of the stop pipe, watched by every wait in this file. No code here reads from it, so
  // once RequestStop has written a byte it stays readable and each later wait sees Wake at once.
  UniqueFd wake_read;
  UniqueFd wake_write;

  // Serializes Start and Stop, so a Stop cannot join a worker that Start is still creating.
  std::mutex lifecycle;
  bool started = false;
  UniqueFd listener;
  // Zero until Start has bound the socket; atomic because port() is read from other threads while
  // Start may store it.
  std::atomic<std::uint16_t> port{0};
  std::thread worker;
  /// Touched by the accept thread only.
  std::list<std::unique_ptr<Connection>> connections;

  // Guards open_sessions and sessions_by_host, which every connection thread and the UDP loop
  // update; mutable so the const sessions() can lock it.
  mutable std::mutex sessions_mutex;
  std::size_t open_sessions = 0;
  // Open sessions per client host; Release erases an entry when it drops to zero, so the map holds
  // only hosts with open sessions.
  std::map<std::string, std::size_t> sessions_by_host;
  std::mutex log_mutex;

  /// A flood of bad messages must not become a flood of log lines: at most kLogLinesPerSecond
  /// lines a second, and a count of the lines left out when logging resumes.
  void Log(const std::string& line) {
    if (!options.log) return;
    std::lock_guard lock(log_mutex);
    const auto now = Clock::now();
    // A new one-second window begins at the first line after the old one ends. For example, if 25
    // lines arrive within one second, 20 are emitted and 5 are counted.
    if (now - log_window_start >= std::chrono::seconds(1)) {
      log_window_start = now;
      log_lines_in_window = 0;
      if (log_lines_left_out > 0) {
        // The notice goes out through Emit directly, so it does not count against the new window;
        // it appears only when a later line arrives.
        Emit(std::to_string(log_lines_left_out) + " log lines were left out, more than " +
             std::to_string(kLogLinesPerSecond) + " came in a second");
        log_lines_left_out = 0;
      }
    }
    // Lines over the limit are only counted, never queued, so the text of a dropped line is lost.
    if (log_lines_in_window >= kLogLinesPerSecond) {
      ++log_lines_left_out;
      return;
    }
    ++log_lines_in_window;
    Emit(line);
  }

  void Emit(const std::string& line) {
    try {
      options.log(line);
    } catch (...) {
      // A failing log line must not take a session down with it.
    }
  }

  // Starts at the clock's epoch, so the first call normally opens a fresh window.
  Clock::time_point log_window_start{};
  std::size_t log_lines_in_window = 0;
  std::size_t log_lines_left_out = 0;

  /// Takes a session for `host`; the reason for a refusal otherwise.
  std::optional<std::string> Claim(const std::string& host) {
    // Both limits are checked under one lock, so two threads cannot each see the last free slot. A
    // max_sessions_per_address of 0 turns the per-address limit off, and a refusal changes no
    // count.
    std::lock_guard lock(sessions_mutex);
    if (open_sessions >= options.max_sessions) {
      return "all " + std::to_string(options.max_sessions) + " sessions are in use";
    }
    std::size_t& held = sessions_by_host[host];
    if (options.max_sessions_per_address > 0 && held >= options.max_sessions_per_address) {
      return "its address holds " + std::to_string(held) + " sessions, the most one address may";
    }
    ++held;
    ++open_sessions;
    return std::nullopt;
  }

  // Gives back the slot Claim took. The open flag makes a second call a no-op, which lets every
  // exit path call it without checking.
  void Release(Session& session, const std::string& peer, const std::string& why) {
    if (!session.open) return;
    session.open = false;
    {
      std::lock_guard lock(sessions_mutex);
      --open_sessions;
      const auto found = sessions_by_host.find(session.host);
      if (found != sessions_by_host.end() && --found->second == 0) sessions_by_host.erase(found);
    }
    Log(peer + ": session closed (" + why + ")");
  }

  // Handle dispatches by message id. HandleInitiate claims or renews a session, and HandlePdu
  // passes a frame to the device; all three return the bytes to send and whether the session then
  // ends.
  Answer Handle(const ip::Message& message, Session& session, const std::string& peer);
  Answer HandleInitiate(const ip::Message& message, Session& session, const std::string& peer);
  Answer HandlePdu(const ip::Message& message, Session& session, const std::string& peer);

  void AcceptLoop();
  void Reap();
  void ServeConnection(Connection& connection);
  bool SendAll(int fd, std::span<const std::uint8_t> bytes);
  void UdpLoop();
};

Answer HartIpServer::State::Handle(const ip::Message& message, Session& session,
                                   const std::string& peer) {
  // Responses, errors and notifications from a client get no reply at all, so a client cannot set
  // off a reply loop.
  if (message.type != ip::MessageType::Request) {
    Log(peer + ": ignored a message of type " + std::to_string(static_cast<int>(message.type)) +
        " (only requests are answered)");
    return {};
  }
  // The inactivity timer restarts for any request in an open session, even one that is refused
  // below.
  if (session.open) session.last_activity = Clock::now();
  const auto reply = [&](ip::MessageType type, std::uint8_t status,
                         std::vector<std::uint8_t> body = {}) {
    return Encode(type, message.id, status, message.sequence, std::move(body));
  };
  const auto refuse = [&](std::uint8_t status, const std::string& what) {
    Log(peer + ": refused " + what + ": " + ip::DescribeStatus(status));
    return Answer{reply(ip::MessageType::Response, status), false};
  };

  // The switch covers only the four known ids; any other id falls through to the InvalidSelection
  // refusal after it.
  switch (message.id) {
    case ip::MessageId::SessionInitiate:
      return HandleInitiate(message, session, peer);
    // A close is answered with success even when no session was open, and the end flag makes the
    // TCP loop drop the connection after the reply.
    case ip::MessageId::SessionClose:
      Release(session, peer, "closed by the client");
      return {reply(ip::MessageType::Response, ip::status::kSuccess), true};
    case ip::MessageId::KeepAlive:
      if (!session.open)
        return refuse(ip::status::kAccessRestricted, "a keep alive outside a session");
      return {reply(ip::MessageType::Response, ip::status::kSuccess), false};
    case ip::MessageId::TokenPassingPdu:
      if (!session.open) {
        return refuse(ip::status::kAccessRestricted, "a token-passing PDU outside a session");
      }
      return HandlePdu(message, session, peer);
  }
  return refuse(ip::status::kInvalidSelection,
                "message id " + std::to_string(static_cast<int>(message.id)));
}

// Parses the initiate body, checks the master type, claims a slot unless the session is already
// open, and grants the requested inactivity timer clamped into the configured range.
Answer HartIpServer::State::HandleInitiate(const ip::Message& message, Session& session,
                                           const std::string& peer) {
  const auto refuse = [&](std::uint8_t status, const std::string& why, bool end) {
    Log(peer + ": refused a session: " + why);
    return Answer{Encode(ip::MessageType::Response, message.id, status, message.sequence), end};
  };
  ip::SessionInitiate asked;
  try {
    asked = ip::ParseSessionInitiate(message.body);
  } catch (const DecodeError& error) {
    return refuse(ip::status::kTooFewDataBytes, error.what(), false);
  }
  if (asked.master_type != ip::kPrimaryMaster && asked.master_type != ip::kSecondaryMaster) {
    return refuse(ip::status::kInvalidSelection,
                  "master type " + std::to_string(asked.master_type) +
                      " (1 primary and 0 secondary are known)",
                  false);
  }
  // Renewing an open session keeps its existing slot, so a client that initiates twice is counted
  // once.
  const bool renewing = session.open;
  if (!renewing) {
    if (const std::optional<std::string> full = Claim(session.host)) {
      // Only a full server ends the session or connection; a malformed body or an unknown master
      // type leaves it open so the client can try again.
      return refuse(ip::status::kAllSessionsInUse, *full, true);
    }
  }
  const std::chrono::milliseconds requested(asked.inactivity_timer_ms);
  // With min_inactivity 1000 ms and max_inactivity 60000 ms, a request for 500 ms is granted 1000
  // ms, the reply carries kTimerChanged, and the log reads "1000 ms, 500 ms asked".
  const std::chrono::milliseconds granted =
      std::clamp(requested, options.min_inactivity, options.max_inactivity);
  session.open = true;
  session.timer = granted;
  session.last_activity = Clock::now();
  Log(peer + ": session " + (renewing ? "renewed" : "opened") + " (" +
      (asked.master_type == ip::kPrimaryMaster ? "primary" : "secondary") +
      " master, inactivity timer " + Ms(granted) +
      (granted != requested ? ", " + Ms(requested) + " asked" : "") + ")");
  // The cast cannot lose bits, because the constructor rejects a max_inactivity above 0xFFFFFFFF
  // ms and granted never exceeds it.
  ip::SessionInitiate body{asked.master_type, static_cast<std::uint32_t>(granted.count())};
  return {Encode(ip::MessageType::Response, message.id,
                 granted != requested ? ip::status::kTimerChanged : ip::status::kSuccess,
                 message.sequence, ip::EncodeSessionInitiate(body)),
          false};
}

// Checks the PDU in a fixed order (not empty, no leading preamble, decodes, is a request) before
// the device is called, so the device only sees frames that decode as requests.
Answer HartIpServer::State::HandlePdu(const ip::Message& message, Session& session,
                                      const std::string& peer) {
  const auto refuse = [&](std::uint8_t status, const std::string& why) {
    Log(peer + ": refused a frame: " + why);
    return Answer{Encode(ip::MessageType::Response, message.id, status, message.sequence), false};
  };
  if (message.body.empty()) return refuse(ip::status::kTooFewDataBytes, "the PDU is empty");
  if (message.body.front() == kPreamble) {
    return refuse(ip::status::kDeviceSpecificError,
                  "the frame starts with preambles, HART-IP carries it from its delimiter on");
  }
  try {
    const DecodedFrame decoded = DecodeFrame(message.body);
    if (decoded.frame.type != FrameType::Request) {
      return refuse(ip::status::kDeviceSpecificError, "the frame is not a request");
    }
  } catch (const DecodeError& error) {
    return refuse(ip::status::kDeviceSpecificError,
                  std::string("the frame does not decode: ") + error.what());
  }
  // A device that throws is refused like a bad frame; only std::exception is caught here.
  std::optional<std::vector<std::uint8_t>> answer;
  try {
    answer = device(message.body);
  } catch (const std::exception& error) {
    return refuse(ip::status::kDeviceSpecificError,
                  std::string("the device failed: ") + error.what());
  }
  // A nullopt reply means no device answered. kDeviceBusy goes out every time, but the log line
  // appears only for the first such frame in the session.
  if (!answer) {
    if (session.silence_logged) {
      return {
          Encode(ip::MessageType::Response, message.id, ip::status::kDeviceBusy, message.sequence),
          false};
    }
    session.silence_logged = true;
    return refuse(ip::status::kDeviceBusy,
                  "the device did not answer (no device at that address; this session's further "
                  "unanswered frames are not logged)");
  }
  // Preambles in the device's reply are stripped, so only the frame from its delimiter on is
  // carried.
  const std::span<const std::uint8_t> frame = ip::StripPreambles(*answer);
  if (frame.empty()) return refuse(ip::status::kDeviceSpecificError, "the device answered nothing");
  // The subtraction cannot wrap, because the constructor requires max_message_size to be larger
  // than the header.
  if (frame.size() > options.max_message_size - ip::kHeaderSize) {
    return refuse(ip::status::kDeviceSpecificError, "the device's reply of " +
                                                        std::to_string(frame.size()) +
                                                        " bytes exceeds the maximum message size");
  }
  return {Encode(ip::MessageType::Response, message.id, ip::status::kSuccess, message.sequence,
                 std::vector<std::uint8_t>(frame.begin(), frame.end())),
          false};
}

// Runs on the worker thread for TCP. It waits for a connection or the stop pipe, enforces the
// connection limits and starts one thread for each accepted connection.
void HartIpServer::State::AcceptLoop() {
  // Twice the session limit leaves room for connections that have not yet initiated. For example,
  // max_sessions 4 allows 8 open connections.
  const std::size_t max_connections = 2 * options.max_sessions;
  for (;;) {
    if (detail::WaitFor(listener.get(), POLLIN, wake_read.get(), Clock::time_point::max()) ==
        detail::Ready::Wake) {
      break;
    }
    // Finished connections are reaped before the limits are checked, so a client that just left
    // does not count against them.
    Reap();
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    const int fd = ::accept4(listener.get(), reinterpret_cast<sockaddr*>(&address), &length,
                             SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) {
      const int error = errno;
      // Running out of descriptors or memory is logged and followed by a pause that the stop pipe
      // can cut short. Other accept failures retry at once without a log line.
      if (error == EMFILE || error == ENFILE || error == ENOBUFS || error == ENOMEM) {
        Log("cannot accept a connection: " + ErrorText(error));
        detail::WaitFor(wake_read.get(), POLLIN, -1, Clock::now() + kAcceptBackoff);
      }
      continue;
    }
    UniqueFd owned(fd);
    const std::string peer =
        "tcp " + detail::DescribeAddress(reinterpret_cast<sockaddr*>(&address));
    if (connections.size() >= max_connections) {
      Log(peer + ": connection refused, " + std::to_string(connections.size()) +
          " connections are open already");
      continue;
    }
    const std::string host = HostOf(reinterpret_cast<sockaddr*>(&address));
    if (options.max_sessions_per_address > 0) {
      // Connections without a session hold a thread as well: an address gets no more of them
      // than sessions, so that idle connections from one client cannot starve the others.
      const auto held = static_cast<std::size_t>(
          std::count_if(connections.begin(), connections.end(),
                        [&](const auto& other) { return other->host == host; }));
      if (held >= options.max_sessions_per_address) {
        Log(peer + ": connection refused, its address holds " + std::to_string(held) +
            " connections, the most one address may");
        continue;
      }
    }
    auto connection = std::make_unique<Connection>();
    connection->fd = std::move(owned);
    connection->peer = peer;
    connection->host = host;
    Connection& ref = *connection;
    // The entry is listed before its thread starts, so Reap and the final join always find it.
    connections.push_back(std::move(connection));
    try {
      ref.thread = std::thread([this, &ref] { ServeConnection(ref); });
    } catch (const std::system_error& error) {
      // Out of threads: this one connection is closed, which its client learns at once, and the
      // server goes on serving the others instead of ending the process.
      Log(peer + ": connection closed, no thread to serve it: " + error.what());
      connections.pop_back();
    }
  }
  // The stop pipe wakes every connection thread too, so these joins end once each thread has
  // released its session.
  for (auto& connection : connections) {
    if (connection->thread.joinable()) connection->thread.join();
  }
  connections.clear();
}

// Joins and erases every connection whose thread has finished; only the accept thread calls it,
// since only that thread touches the list.
void HartIpServer::State::Reap() {
  for (auto it = connections.begin(); it != connections.end();) {
    if ((*it)->done.load()) {
      (*it)->thread.join();
      it = connections.erase(it);
    } else {
      ++it;
    }
  }
}

// Sends the whole buffer on the non-blocking socket within one kSendTimeout window shared by all
// partial sends. It returns false on a hard error, on timeout or when the server stops.
bool HartIpServer::State::SendAll(int fd, std::span<const std::uint8_t> bytes) {
  const auto deadline = Clock::now() + kSendTimeout;
  std::size_t sent = 0;
  while (sent < bytes.size()) {
    const ssize_t result =
        ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (result >= 0) {
      sent += static_cast<std::size_t>(result);
      continue;
    }
    if (errno == EINTR) continue;
    if (errno != EAGAIN && errno != EWOULDBLOCK) return false;
    // Waiting on the stop pipe too lets Stop interrupt a client that is slow to read.
    if (detail::WaitFor(fd, POLLOUT, wake_read.get(), deadline) != detail::Ready::Fd) return false;
  }
  return true;
}

// Reads bytes into a buffer, parses and handles as many whole messages as the buffer holds, and
// sends each answer. The session is released on every exit path.
void HartIpServer::State::ServeConnection(Connection& connection) {
  const int fd = connection.fd.get();
  const std::string& peer = connection.peer;
  const auto accepted = Clock::now();
  Session session;
  session.host = connection.host;
  std::vector<std::uint8_t> buffer;
  std::size_t skip = 0;
  std::array<std::uint8_t, kReceiveChunk> chunk;
  std::string why = "the connection ended";
  bool serving = true;

  while (serving) {
    // Before a session exists, the connection has setup_timeout from accept; after that, it has
    // the granted timer from the last request. For example, a 30000 ms timer with the last request
    // at t closes the connection at t + 30 s.
    const auto deadline =
        session.open ? session.last_activity + session.timer : accepted + options.setup_timeout;
    const detail::Ready ready = detail::WaitFor(fd, POLLIN, wake_read.get(), deadline);
    if (ready == detail::Ready::Wake) {
      why = "the server stopped";
      break;
    }
    if (ready == detail::Ready::Timeout) {
      why = session.open ? "idle for " + Ms(session.timer) : "";
      if (!session.open)
        Log(peer + ": connection closed, no session initiated within " + Ms(options.setup_timeout));
      break;
    }
    const ssize_t count = ::recv(fd, chunk.data(), chunk.size(), MSG_DONTWAIT);
    if (count < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) continue;
    // A return of 0 is an orderly hang-up; other errors end the connection the same way.
    if (count <= 0) {
      // Partial bytes are refused only if they are not already being skipped, since skipped bytes
      // were answered earlier.
      if (skip == 0 && !buffer.empty()) {
        // The client hung up in the middle of a message: it still hears what was wrong.
        const ip::ParseResult parsed = ip::ParseMessage(buffer, options.max_message_size);
        Log(peer + ": refused a message: " + parsed.reason);
        SendAll(fd, Refusal(parsed));
      }
      why = "the client hung up";
      break;
    }
    buffer.insert(buffer.end(), chunk.begin(), chunk.begin() + count);

    // Handles everything the buffer holds before reading again, so several pipelined requests
    // arriving in one read are each answered in order.
    while (serving) {
      if (skip > 0) {
        // Skipping can span reads. For example, if 8 bytes of a refused message that declares 1000
        // arrived, 8 are dropped here, 992 remain, and the loop reads again.
        const std::size_t dropped = std::min(skip, buffer.size());
        buffer.erase(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(dropped));
        skip -= dropped;
        if (skip > 0) break;
      }
      const ip::ParseResult parsed = ip::ParseMessage(buffer, options.max_message_size);
      if (parsed.ok()) {
        buffer.erase(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(parsed.size));
        const Answer answer = Handle(*parsed.message, session, peer);
        if (answer.bytes && !SendAll(fd, *answer.bytes)) {
          why = "the client took no answer";
          serving = false;
        }
        if (answer.end) {
          why = "closed by the client";
          serving = false;
        }
        continue;
      }
      // An incomplete message is not an error yet; the outer loop waits for more bytes until the
      // deadline.
      if (parsed.error == ip::ParseError::TruncatedHeader ||
          parsed.error == ip::ParseError::Truncated) {
        break;
      }
      Log(peer + ": refused a message: " + parsed.reason);
      if (!SendAll(fd, Refusal(parsed))) {
        why = "the client took no answer";
        serving = false;
        break;
      }
      // With these errors the declared length is unusable, so no later byte boundary can be found
      // and the connection ends after the refusal.
      if (parsed.error == ip::ParseError::UnknownVersion ||
          parsed.error == ip::ParseError::ByteCountBelowHeader) {
        why = "a message whose length cannot be trusted";
        serving = false;
        break;
      }
      // Its byte count is readable, so the stream stays in step by skipping it.
      skip = parsed.size;
    }
  }
  // Runs on every exit path, so a dropped connection never keeps its session slot.
  Release(session, peer, why);
  // Closing the socket here lets the client see the close before the accept thread gets round to
  // reaping this connection.
  connection.fd.Reset();
  // Once this is set, the accept thread may join the thread and free the connection, so nothing
  // may touch the connection after it.
  connection.done.store(true);
}

// Runs on the worker thread for UDP. One loop serves all senders, keeping a session per sender
// while it is open and expiring idle ones between batches of datagrams.
void HartIpServer::State::UdpLoop() {
  struct Peer {
    std::string name;
    Session session;
  };
  // Keyed by the raw sockaddr bytes, so two sockets on one host, differing only in port, hold
  // separate sessions.
  std::map<std::string, Peer> peers;
  std::vector<std::uint8_t> buffer(kDatagramBuffer);
  const int fd = listener.get();

  const auto send_to = [&](const std::vector<std::uint8_t>& bytes, const sockaddr* to,
                           socklen_t length) {
    // A lost answer is what UDP clients retry for; nothing more to do here.
    (void)::sendto(fd, bytes.data(), bytes.size(), MSG_DONTWAIT | MSG_NOSIGNAL, to, length);
  };

  for (;;) {
    // Sleeps until the earliest session expiry, or indefinitely when no session is open.
    auto deadline = Clock::time_point::max();
    for (const auto& [key, peer] : peers) {
      deadline = std::min(deadline, peer.session.last_activity + peer.session.timer);
    }
    const detail::Ready ready = detail::WaitFor(fd, POLLIN, wake_read.get(), deadline);
    if (ready == detail::Ready::Wake) break;
    const auto now = Clock::now();
    // Expiry is checked on every wake, not only on timeout, so a steady stream of datagrams cannot
    // keep idle sessions alive.
    for (auto it = peers.begin(); it != peers.end();) {
      Session& session = it->second.session;
      if (now >= session.last_activity + session.timer) {
        Release(session, it->second.name, "idle for " + Ms(session.timer));
        it = peers.erase(it);
      } else {
        ++it;
      }
    }
    if (ready == detail::Ready::Timeout) continue;

    // A batch is capped so a flood of datagrams cannot starve the expiry check and the stop pipe;
    // an empty socket ends the batch early.
    for (int round = 0; round < kDatagramsPerWake; ++round) {
      sockaddr_storage from{};
      socklen_t length = sizeof from;
      // With MSG_TRUNC, the count reports a datagram's full length even when it exceeded the
      // buffer, which is how oversized datagrams are caught below.
      const ssize_t count = ::recvfrom(fd, buffer.data(), buffer.size(), MSG_DONTWAIT | MSG_TRUNC,
                                       reinterpret_cast<sockaddr*>(&from), &length);
      if (count < 0) {
        if (errno == EINTR) continue;
        break;
      }
      const std::string key(reinterpret_cast<const char*>(&from), length);
      const std::string name = "udp " + detail::DescribeAddress(reinterpret_cast<sockaddr*>(&from));
      const std::size_t held = std::min(static_cast<std::size_t>(count), buffer.size());
      ip::ParseResult parsed =
          ip::ParseDatagram(std::span(buffer).first(held), options.max_message_size);
      // Only the first held bytes were parsed, so an oversized datagram is reported as TooLarge
      // whatever the partial parse said.
      if (static_cast<std::size_t>(count) > held) {
        parsed.error = ip::ParseError::TooLarge;
        parsed.reason = "a datagram of " + std::to_string(count) + " bytes";
      }
      if (!parsed.ok()) {
        Log(name + ": refused a message: " + parsed.reason);
        send_to(Refusal(parsed), reinterpret_cast<sockaddr*>(&from), length);
        continue;
      }
      auto found = peers.find(key);
      // A sender without a session is handled with a temporary Session; it is stored only if
      // Handle opened it, so stray requests leave no entry behind.
      Session fresh;
      fresh.host = HostOf(reinterpret_cast<sockaddr*>(&from));
      Session& session = found != peers.end() ? found->second.session : fresh;
      const Answer answer = Handle(*parsed.message, session, name);
      if (answer.bytes) send_to(*answer.bytes, reinterpret_cast<sockaddr*>(&from), length);
      // A stored session that the message closed is dropped from the map, and a fresh one that the
      // message opened is added.
      if (found != peers.end() && !session.open) {
        peers.erase(found);
      } else if (found == peers.end() && session.open) {
        Peer peer;
        peer.name = name;
        peer.session = session;
        peers.emplace(key, std::move(peer));
      }
    }
  }
  // Releases every open session, so sessions() returns to zero once the loop has stopped.
  for (auto& [key, peer] : peers) Release(peer.session, peer.name, "the server stopped");
}

// Rejects bad options before any resource is made; only the stop pipe is created here, and sockets
// wait until Start.
HartIpServer::HartIpServer(Device device, HartIpServerOptions options)
    : state_(std::make_unique<State>()) {
  if (!device) throw std::invalid_argument("HartIpServer needs a function that plays the device");
  if (options.max_sessions == 0) {
    throw std::invalid_argument("a HART-IP server needs at least 1 session (max_sessions)");
  }
  if (options.min_inactivity.count() <= 0 || options.min_inactivity > options.max_inactivity ||
      options.max_inactivity.count() > 0xFFFFFFFF) {
    throw std::invalid_argument(
        "HART-IP inactivity timers: min_inactivity must be at least 1 ms and no more than "
        "max_inactivity, which must fit 32 bits of milliseconds");
  }
  if (options.setup_timeout.count() <= 0) {
    throw std::invalid_argument("the HART-IP setup timeout must be longer than 0 ms");
  }
  // The largest frame must fit, or every full-length reply would be refused.
  constexpr std::size_t kLargestPdu = ip::kHeaderSize + 1 + 5 + 2 + kMaxDataBytes + 1;
  // This minimum also keeps max_message_size above kHeaderSize, which the size check in HandlePdu
  // subtracts without guarding.
  if (options.max_message_size < kLargestPdu) {
    throw std::invalid_argument("a HART-IP maximum message size below " +
                                std::to_string(kLargestPdu) + " bytes cannot carry a full frame");
  }
  state_->device = std::move(device);
  state_->options = std::move(options);
  // The pipe is created non-blocking so RequestStop never blocks, even if the pipe were full.
  int fds[2];
  if (::pipe2(fds, O_NONBLOCK | O_CLOEXEC) != 0) {
    throw HartIpServerError("cannot create the server's stop pipe: " + ErrorText(errno));
  }
  state_->wake_read = UniqueFd(fds[0]);
  state_->wake_write = UniqueFd(fds[1]);
}

HartIpServer::~HartIpServer() {
  Stop();
}

// Binds the first address getaddrinfo returns, records the bound port and starts the worker
// thread.
void HartIpServer::Start() {
  State& state = *state_;
  std::lock_guard lock(state.lifecycle);
  // A second Start is refused even after Stop, so each server is started at most once.
  if (state.started) throw std::logic_error("HartIpServer::Start called a second time");
  const HartIpServerOptions& options = state.options;
  const std::string protocol = options.udp ? "UDP" : "TCP";
  const std::string where =
      options.address + ":" + std::to_string(options.port) + " (" + protocol + ")";

  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = options.udp ? SOCK_DGRAM : SOCK_STREAM;
  hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
  addrinfo* found = nullptr;
  const std::string service = std::to_string(options.port);
  // An empty address is passed as null, which with AI_PASSIVE binds the wildcard address.
  const int resolved = ::getaddrinfo(options.address.empty() ? nullptr : options.address.c_str(),
                                     service.c_str(), &hints, &found);
  if (resolved != 0) {
    throw HartIpServerError("cannot listen on " + where + ": " + ::gai_strerror(resolved) +
                            "; give an address of this machine, such as 127.0.0.1");
  }
  std::unique_ptr<addrinfo, void (*)(addrinfo*)> owner(found, ::freeaddrinfo);

  UniqueFd fd(::socket(found->ai_family, found->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
  if (!fd) throw HartIpServerError("cannot create a socket for " + where + ": " + ErrorText(errno));
  if (!options.udp) {
    const int on = 1;
    ::setsockopt(fd.get(), SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  } else {
    // Every session may send its request at the same moment. The system's default buffer holds
    // a few hundred datagrams and drops the rest, whose clients then wait out their reply
    // timeout before trying again. The kernel trims the size asked to its own maximum; a buffer
    // that stays smaller still serves, only with such losses.
    const std::size_t per_datagram = options.max_message_size;
    // Asks for room for one maximum-size datagram per session, capped so the product fits an int.
    // For example, 100 sessions of 2048 bytes ask for 204800 bytes.
    const int wanted = static_cast<int>(
        std::min<std::size_t>(options.max_sessions, INT_MAX / per_datagram) * per_datagram);
    int current = 0;
    socklen_t size = sizeof current;
    if (::getsockopt(fd.get(), SOL_SOCKET, SO_RCVBUF, &current, &size) == 0 && current < wanted) {
      ::setsockopt(fd.get(), SOL_SOCKET, SO_RCVBUF, &wanted, sizeof wanted);
    }
  }
  if (::bind(fd.get(), found->ai_addr, found->ai_addrlen) != 0) {
    const int error = errno;
    std::string hint;
    if (error == EADDRINUSE) hint = "; is another server running? Choose another port";
    if (error == EACCES) hint = "; ports below 1024 need privileges, choose another port";
    if (error == EADDRNOTAVAIL) hint = "; the address is not one of this machine's";
    throw HartIpServerError("cannot listen on " + where + ": " + ErrorText(error) + hint);
  }
  // Every client the server would serve may connect at the same moment (hosts starting together,
  // or reconnecting after a restart). A backlog shorter than that drops handshakes, and each
  // dropped client waits out a retransmission of a second or more, enough to miss its reply
  // timeout. The kernel trims a larger value to its own maximum.
  const std::size_t wanted = std::min<std::size_t>(options.max_sessions, INT_MAX / 2) * 2;
  // Twice the session limit, never below 16. For example, max_sessions 4 gives 8, raised to 16.
  const int backlog = std::max(kMinListenBacklog, static_cast<int>(wanted));
  if (!options.udp && ::listen(fd.get(), backlog) != 0) {
    throw HartIpServerError("cannot listen on " + where + ": " + ErrorText(errno));
  }
  sockaddr_storage bound{};
  socklen_t length = sizeof bound;
  // Reads the port the kernel actually bound, so port() reports the real port when options.port
  // was 0.
  if (::getsockname(fd.get(), reinterpret_cast<sockaddr*>(&bound), &length) == 0) {
    const auto* address = reinterpret_cast<const sockaddr*>(&bound);
    state.port = ntohs(address->sa_family == AF_INET6
                           ? reinterpret_cast<const sockaddr_in6*>(address)->sin6_port
                           : reinterpret_cast<const sockaddr_in*>(address)->sin_port);
  }
  state.listener = std::move(fd);
  // The worker captures the State by reference; state_ keeps it alive until Stop in the destructor
  // has joined the worker.
  state.worker = std::thread([&state] {
    if (state.options.udp) {
      state.UdpLoop();
    } else {
      state.AcceptLoop();
    }
  });
  // Set only after every step has succeeded, so a Start that threw leaves started false.
  state.started = true;
}

// Only writes to the pipe and joins nothing, so it can be called from any thread, including a
// connection callback, without waiting.
void HartIpServer::RequestStop() noexcept {
  const char byte = 1;
  // The pipe is non-blocking; when it is full, it is readable already, which is all that counts.
  if (::write(state_->wake_write.get(), &byte, 1) < 0) {
  }
}

// Can be called repeatedly and before Start: the pipe byte stays, and the join runs only when a
// worker exists.
void HartIpServer::Stop() {
  RequestStop();
  State& state = *state_;
  std::lock_guard lock(state.lifecycle);
  if (state.worker.joinable()) state.worker.join();
  state.listener.Reset();
}

// Blocks until some thread calls RequestStop or Stop, then finishes the shutdown in the calling
// thread.
void HartIpServer::Wait() {
  detail::WaitFor(state_->wake_read.get(), POLLIN, -1, Clock::time_point::max());
  Stop();
}

std::uint16_t HartIpServer::port() const {
  return state_->port.load();
}

// Counts open sessions over all TCP connections or UDP senders, read under the same lock that
// Claim and Release use.
std::size_t HartIpServer::sessions() const {
  std::lock_guard lock(state_->sessions_mutex);
  return state_->open_sessions;
}

}  // namespace hart
