// A HART-IP server in front of one device that a function plays: sessions, keep alives and
// token-passing PDUs over TCP or UDP, in background threads.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include "hart/function_link.hpp"
#include "hart/hart_ip.hpp"

namespace hart {

/// The server cannot listen (address in use, no such address); what() says what to change.
class HartIpServerError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct HartIpServerOptions {
  /// Loopback unless told otherwise: the device is not offered to the network by accident.
  std::string address = "127.0.0.1";
  /// 0 picks a free port; port() tells which.
  std::uint16_t port = ip::kDefaultPort;
  bool udp = false;
  std::size_t max_sessions = 8;
  /// Sessions (and TCP connections) one source address may hold at once, so that one client
  /// cannot take every session; 0 for no limit below max_sessions.
  std::size_t max_sessions_per_address = 0;
  /// The inactivity timers granted are clamped to this range (status 8 when clamped): a client
  /// that asks for ten minutes and falls silent holds its session for a minute at most.
  std::chrono::milliseconds min_inactivity{100};
  std::chrono::milliseconds max_inactivity{60'000};
  /// How long a TCP connection may stay open without initiating a session: short, since such a
  /// connection holds a thread and does nothing.
  std::chrono::milliseconds setup_timeout{3'000};
  std::size_t max_message_size = ip::kDefaultMaxMessageSize;
  /// One line per session opened or closed and per refused message. Called from the server's
  /// threads, one call at a time; nothing is logged without it.
  std::function<void(const std::string& line)> log;
};

/// Answers (a refusal of a request whose header parsed is a Response carrying the status, the
/// form every client reads; an Error message only answers what did not parse):
/// - session initiate: a response echoing the master type and the granted timer (status 8 when
///   the timer was clamped); all sessions in use, or all that the client's address may hold:
///   status 15, and a TCP connection is closed. A second initiate on an open session renews it
///   with the new timer: a UDP client repeats an initiate whose response was lost, and must get
///   its session rather than a refusal;
/// - keep alive: a response; session close: a response, then the session ends;
/// - token-passing PDU: the device's reply frame without preambles. Outside a session: status 16,
///   not passed on. A frame that does not decode as a request (preambles included, which
///   HART-IP does not carry): status 6. A silent device: status 32, so that the master learns it
///   at once instead of waiting out its timeout;
/// - a malformed message: an Error message with the status ip::StatusFor gives; the device never
///   sees it. Over TCP a message of an unknown kind or too large is skipped by its byte count and
///   the connection keeps serving; a byte count below the header or an unknown version leaves
///   no way to find the next message, so the connection closes after the answer. Messages that
///   are not requests (responses, errors, NAKs) are ignored: answering them could set two peers
///   answering each other without end.
/// Sessions idle for longer than their timer are closed. One thread per TCP connection (at most
/// twice max_sessions connections, so that a surplus client still hears "all sessions in use";
/// an address that holds max_sessions_per_address connections has a further one closed at
/// once); one thread for UDP, with sessions kept per peer address.
class HartIpServer {
 public:
  using Device = FunctionLink::Device;

  /// `device` must be safe to call from several threads. Throws std::invalid_argument for
  /// options that cannot work.
  explicit HartIpServer(Device device, HartIpServerOptions options = {});
  /// Stops.
  ~HartIpServer();
  HartIpServer(const HartIpServer&) = delete;
  HartIpServer& operator=(const HartIpServer&) = delete;

  /// Listens and starts serving. Throws HartIpServerError when the address cannot be listened
  /// on, std::logic_error when called a second time.
  void Start();
  /// Ends every session and joins every thread; returns promptly. Safe to call more than once
  /// and from any thread.
  void Stop();
  /// Asks the threads to stop and returns at once. Async-signal-safe: a signal handler may call
  /// it; Wait() or Stop() then joins.
  void RequestStop() noexcept;
  /// Blocks until RequestStop() or Stop() is called, then stops.
  void Wait();

  /// The port listened on, known after Start().
  std::uint16_t port() const;
  /// Sessions open now.
  std::size_t sessions() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace hart
