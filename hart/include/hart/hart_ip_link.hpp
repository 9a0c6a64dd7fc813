// A link to a HART device behind a HART-IP server, over TCP or UDP: one session as primary
// master, each request frame carried as a token-passing PDU.
#pragma once

#include <sys/socket.h>
#include <chrono>
#include <cstddef>

#include <cstdint>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "hart/hart_ip.hpp"
#include "hart/link.hpp"

namespace hart {

struct HartIpOptions {
  std::string host = "127.0.0.1";
  std::uint16_t port = ip::kDefaultPort;
  bool udp = false;
  /// The inactivity timer asked for; the server may grant another, which is the one kept.
  std::chrono::milliseconds inactivity_timer{60'000};
  /// How long to wait for each answer.
  std::chrono::milliseconds reply_timeout{2'000};
  /// Tries after the first when no answer comes over UDP (the datagram, or its answer, may be
  /// lost). TCP loses nothing, so a TCP request that times out is reported at once.
  int retries = 2;
  std::chrono::milliseconds connect_timeout{2'000};
  /// Larger messages from the server are refused (and end a TCP connection).
  std::size_t max_message_size = ip::kDefaultMaxMessageSize;
};

/// The session opens on Connect() or on the first Transact(). No thread keeps it alive: before a
/// transaction that follows more than half the granted inactivity timer of silence, a keep alive
/// goes first; when the server has closed the session meanwhile (a host that idled longer than
/// the timer), the link reconnects and initiates a new session once, transparently. A request
/// already on its way when the connection closes is reported, not repeated, since the device may
/// have carried it out. Over UDP an unanswered request is sent again with the same sequence
/// number, so a device may see it twice when only its answer was lost. Over UDP the session
/// continues with the address and port the server answered the session initiate from (some
/// servers answer from a new port per session); datagrams from any other address or port are
/// ignored.
///
/// Every failure is a LinkError whose text starts with the endpoint ("hart-ip://host:port").
/// Safe to share between threads; transactions run one at a time.
class HartIpLink : public Link {
 public:
  /// Throws std::invalid_argument for options that cannot work (no host, no port, a timeout
  /// that is not positive, negative retries).
  explicit HartIpLink(HartIpOptions options);
  /// Closes the session quietly.
  ~HartIpLink() override;
  HartIpLink(const HartIpLink&) = delete;
  HartIpLink& operator=(const HartIpLink&) = delete;

  /// Connects and initiates the session unless one is open.
  void Connect();
  /// Sends the request frame (its preambles stripped) and returns the reply frame as the server
  /// passes it on (without preambles, which DecodeFrame accepts).
  std::vector<std::uint8_t> Transact(std::span<const std::uint8_t> request) override;
  /// Says goodbye with a session close and closes the socket. Never throws: nothing is left to
  /// do about a server that does not answer a goodbye.
  void Close() noexcept;

  bool connected() const;
  /// The timer the server granted; empty until a session was opened.
  std::optional<std::chrono::milliseconds> inactivity_timer() const;
  /// Sessions initiated so far, reconnections included.
  std::size_t sessions_opened() const;
  /// "hart-ip://127.0.0.1:5094", with "?udp" for UDP.
  const std::string& endpoint() const { return endpoint_; }

 private:
  struct Exchanged;
  enum class Received { Message, Timeout, Closed };

  template <typename Action>
  auto Guarded(Action&& action) -> decltype(action());

  bool EnsureSession();
  void OpenSession();
  void Reopen(const std::string& why);
  void OpenSocket();
  void Initiate();
  void Drop() noexcept;
  std::uint16_t NextSequence() { return next_sequence_++; }

  Exchanged Exchange(const ip::Message& request, int tries);
  bool Send(std::span<const std::uint8_t> bytes);
  /// Over UDP: whether a datagram from `source` may be an answer.
  bool FromServer(const sockaddr_storage& source) const;
  Received Receive(std::chrono::steady_clock::time_point deadline, ip::Message& message);
  Received ReceiveStream(std::chrono::steady_clock::time_point deadline, ip::Message& message);
  Received ReceiveDatagram(std::chrono::steady_clock::time_point deadline, ip::Message& message);
  bool PopStreamMessage(ip::Message& message);
  bool PeerClosed();
  int Tries() const { return options_.udp ? 1 + options_.retries : 1; }

  HartIpOptions options_;
  std::string endpoint_;
  mutable std::mutex mutex_;
  int socket_ = -1;
  bool session_ = false;
  /// TCP bytes received and not yet parsed.
  std::vector<std::uint8_t> stream_;
  /// Bytes of a TCP message of an unknown kind that are still to be dropped.
  std::size_t skip_ = 0;
  /// The reason the last refused datagram was ignored, for the timeout message.
  std::string ignored_;
  std::uint16_t next_sequence_ = 0;
  std::optional<std::chrono::milliseconds> granted_;
  std::chrono::steady_clock::time_point last_activity_{};
  std::size_t sessions_opened_ = 0;
  /// UDP: where session initiates go (the address given), where the session's other requests
  /// go (where the initiate was answered from), and where the last datagram taken came from.
  sockaddr_storage server_{};
  sockaddr_storage peer_{};
  sockaddr_storage last_source_{};
  socklen_t address_length_ = 0;
  /// While a session initiate waits for its answer: the server's host may answer from any port.
  bool initiating_ = false;
};

}  // namespace hart
