/*
 * Tests the HART-IP layer at three levels. The codec: an 8-byte big-endian header whose byte count
 * includes itself, and parse errors that keep the header so a refusal can echo the sequence
 * number. A HartIpServer and HartIpLink over loopback TCP and UDP in front of an EchoDevice. And
 * the link against hand-written servers sending malformed, stale or misdirected answers. Loopback
 * tests start their server through StartServer, which collects its log lines for later searches.
 * RawClient plays a client sending arbitrary bytes; HostileServer and bare UDP sockets play
 * misbehaving servers.
 */
#include "hart/hart_ip.hpp"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "hart/frame.hpp"
#include "hart/hart_ip_link.hpp"
#include "hart/hart_ip_server.hpp"
#include "hart/master.hpp"
#include "throws.hpp"

namespace hart {
namespace {

using test_support::ThrowsExactly;

using Bytes = std::vector<std::uint8_t>;
using Clock = std::chrono::steady_clock;
using ip::MessageId;
using ip::MessageType;
using std::chrono::milliseconds;

// Builds and encodes a message in one call; status defaults to 0 and body to empty.
Bytes Encode(MessageType type, MessageId id, std::uint16_t sequence, Bytes body = {},
             std::uint8_t status = 0) {
  ip::Message message;
  message.type = type;
  message.id = id;
  message.sequence = sequence;
  message.status = status;
  message.body = std::move(body);
  return ip::EncodeMessage(message);
}

// Encodes the five-byte session-initiate body: a master-type byte, then the inactivity timer in
// milliseconds.
Bytes InitiateBody(std::uint32_t timer_ms, std::uint8_t master = ip::kPrimaryMaster) {
  return ip::EncodeSessionInitiate({master, timer_ms});
}

// ---------------------------------------------------------------------------------------------
// Codec

TEST(HartIpCodec, EncodesTheHeaderBigEndianWithTheByteCountIncludingIt) {
  // The bytes decode as follows. Version 1, type 0 (Request), id 0 (SessionInitiate), status 0.
  // Sequence 12 34. Byte count 00 0D, which is 8 header bytes plus 5 body bytes. Then master 1 and
  // 60000 written as 00 00 EA 60.
  const Bytes bytes =
      Encode(MessageType::Request, MessageId::SessionInitiate, 0x1234, InitiateBody(60000));
  EXPECT_EQ(bytes, (Bytes{1, 0, 0, 0, 0x12, 0x34, 0, 13, 1, 0x00, 0x00, 0xEA, 0x60}));
}

// Five types by four ids make 20 messages. The sequence starts at 0xFFFE, so the uint16 wraps to 0
// on the third message. Only the PDU carries a body, a real encoded frame.
TEST(HartIpCodec, RoundTripsEveryMessageKind) {
  const MessageType types[] = {MessageType::Request, MessageType::Response, MessageType::Publish,
                               MessageType::Error, MessageType::Nak};
  const MessageId ids[] = {MessageId::SessionInitiate, MessageId::SessionClose,
                           MessageId::KeepAlive, MessageId::TokenPassingPdu};
  std::uint16_t sequence = 0xFFFE;
  for (MessageType type : types) {
    for (MessageId id : ids) {
      ip::Message message;
      message.type = type;
      message.id = id;
      message.status = 8;
      message.sequence = sequence++;
      message.body = id == MessageId::TokenPassingPdu ? EncodeFrame(Frame{}, 0) : Bytes{};
      const Bytes bytes = ip::EncodeMessage(message);
      const ip::ParseResult parsed = ip::ParseDatagram(bytes);
      ASSERT_TRUE(parsed.ok()) << parsed.reason;
      EXPECT_EQ(*parsed.message, message);
      // A datagram must be consumed whole, so the reported size equals the input length.
      EXPECT_EQ(parsed.size, bytes.size());
    }
  }
}

// ParseMessage takes only the first message off a stream and reports its size, 8 for a bodiless
// message. The caller slices the rest with subspan. Setting the upper four type bits shows the
// type is read from the low four bits only.
TEST(HartIpCodec, StreamParsingTakesOneMessageAtATimeAndIgnoresReservedTypeBits) {
  Bytes stream = Encode(MessageType::Response, MessageId::KeepAlive, 7);
  stream[1] |= 0xF0;  // the upper half of the type byte is not the message type
  const Bytes second = Encode(MessageType::Request, MessageId::SessionClose, 8);
  stream.insert(stream.end(), second.begin(), second.end());

  const ip::ParseResult first = ip::ParseMessage(stream);
  ASSERT_TRUE(first.ok()) << first.reason;
  EXPECT_EQ(first.message->type, MessageType::Response);
  EXPECT_EQ(first.size, 8u);
  // std::span deduces a span over the whole vector, so subspan(first.size) starts at the second
  // message.
  const ip::ParseResult next = ip::ParseMessage(std::span(stream).subspan(first.size));
  ASSERT_TRUE(next.ok());
  EXPECT_EQ(next.message->id, MessageId::SessionClose);
  EXPECT_EQ(next.message->sequence, 8);
}

// Each case gives the error kind, a fragment its reason must contain, and the status StatusFor
// maps that error to. Truncations, byte counts below the header and trailing bytes map to 5. A bad
// version maps to 14, too large to 3, and an unknown type or id to 2.
TEST(HartIpCodec, RefusesMalformedMessagesWithTheirReason) {
  struct Case {
    const char* name;
    Bytes bytes;
    ip::ParseError error;
    const char* reason;
    std::uint8_t status;
    bool datagram = false;
  };
  // A request carrying a valid short frame, with sequence 5. It is copied and extended by one zero
  // byte for the trailing-bytes datagram case.
  const Bytes pdu =
      Encode(MessageType::Request, MessageId::TokenPassingPdu, 5, {0x02, 0x80, 0, 0, 0x82});
  Bytes trailing = pdu;
  trailing.push_back(0);
  const Case cases[] = {
      {"nothing", {}, ip::ParseError::TruncatedHeader, "truncated header: 0 bytes of 8", 5},
      {"7 bytes", {1, 0, 3, 0, 0, 1, 0}, ip::ParseError::TruncatedHeader, "7 bytes of 8", 5},
      {"version 2",
       {2, 0, 3, 0, 0, 1, 0, 8},
       ip::ParseError::UnknownVersion,
       "unknown version 2",
       14},
      {"version 0",
       {0, 0, 3, 0, 0, 1, 0, 8},
       ip::ParseError::UnknownVersion,
       "unknown version 0",
       14},
      {"byte count 0",
       {1, 0, 3, 0, 0, 1, 0, 0},
       ip::ParseError::ByteCountBelowHeader,
       "byte count 0 is smaller than the header",
       5},
      {"byte count 7",
       {1, 0, 3, 0, 0, 1, 0, 7},
       ip::ParseError::ByteCountBelowHeader,
       "byte count 7",
       5},
      {"byte count 65535",
       {1, 0, 3, 0, 0, 1, 0xFF, 0xFF},
       ip::ParseError::TooLarge,
       "byte count 65535 is beyond the maximum message size of 2048 bytes",
       3},
      {"type 4",
       {1, 4, 3, 0, 0, 1, 0, 8},
       ip::ParseError::UnknownType,
       "unknown message type 4",
       2},
      {"type 14",
       {1, 14, 3, 0, 0, 1, 0, 8},
       ip::ParseError::UnknownType,
       "unknown message type 14",
       2},
      {"id 4", {1, 0, 4, 0, 0, 1, 0, 8}, ip::ParseError::UnknownId, "unknown message id 4", 2},
      {"id 255",
       {1, 0, 255, 0, 0, 1, 0, 8},
       ip::ParseError::UnknownId,
       "unknown message id 255",
       2},
      {"body missing",
       {1, 0, 3, 0, 0, 1, 0, 20, 0x02},
       ip::ParseError::Truncated,
       "the byte count says 20 bytes, only 9 bytes arrived",
       5},
      {"datagram longer than its byte count", trailing, ip::ParseError::TrailingBytes,
       "1 byte too many", 5, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ip::ParseResult parsed =
        c.datagram ? ip::ParseDatagram(c.bytes) : ip::ParseMessage(c.bytes);
    EXPECT_EQ(parsed.error, c.error);
    EXPECT_NE(parsed.reason.find(c.reason), std::string::npos) << parsed.reason;
    // Any error leaves no message, even when the header parsed.
    EXPECT_FALSE(parsed.message.has_value());
    // An answer repeats the sequence number, so the header must survive the refusal.
    EXPECT_EQ(parsed.header.has_value(), c.bytes.size() >= ip::kHeaderSize);
    if (parsed.header) {
      // Hand-built cases carry sequence 00 01 in bytes 4 and 5; the trailing case was encoded with
      // sequence 5.
      EXPECT_EQ(parsed.header->sequence, c.datagram ? 5 : 1);
    }
    EXPECT_EQ(ip::StatusFor(parsed.error), c.status);
  }
}

// The message is 48 bytes, 8 header and 40 body. Each of its prefixes is incomplete rather than
// wrong: below 8 bytes the header is missing, from 8 on the body is.
TEST(HartIpCodec, EveryPrefixOfAMessageWaitsForMoreAndAMaximumIsHonoured) {
  const Bytes bytes = Encode(MessageType::Response, MessageId::TokenPassingPdu, 3, Bytes(40, 0xAB));
  for (std::size_t length = 0; length < bytes.size(); ++length) {
    const ip::ParseResult parsed = ip::ParseMessage(std::span(bytes).first(length));
    EXPECT_EQ(parsed.error, length < ip::kHeaderSize ? ip::ParseError::TruncatedHeader
                                                     : ip::ParseError::Truncated)
        << length;
  }
  // The second argument is a maximum message size: the full message passes at a maximum equal to
  // its size and is TooLarge one byte lower.
  EXPECT_TRUE(ip::ParseMessage(bytes, bytes.size()).ok());
  EXPECT_EQ(ip::ParseMessage(bytes, bytes.size() - 1).error, ip::ParseError::TooLarge);
  // A byte count too large is refused before its body arrives.
  EXPECT_EQ(ip::ParseMessage(std::span(bytes).first(8), bytes.size() - 1).error,
            ip::ParseError::TooLarge);
}

// 0xDEADBEEF checks that the timer is written most significant byte first. The four-byte body is
// one byte short of the five a session initiate needs.
TEST(HartIpCodec, SessionInitiateBodyAndLimits) {
  const ip::SessionInitiate body{ip::kPrimaryMaster, 0xDEADBEEF};
  EXPECT_EQ(ip::EncodeSessionInitiate(body), (Bytes{1, 0xDE, 0xAD, 0xBE, 0xEF}));
  EXPECT_EQ(ip::ParseSessionInitiate(ip::EncodeSessionInitiate(body)), body);
  EXPECT_THROW(ip::ParseSessionInitiate(Bytes{1, 0, 0, 0}), DecodeError);

  ip::Message huge;
  // A body that makes the message exactly kLargestEncodableMessage bytes encodes; one byte more
  // makes EncodeMessage throw.
  huge.body.resize(ip::kLargestEncodableMessage - ip::kHeaderSize);
  EXPECT_EQ(ip::EncodeMessage(huge).size(), ip::kLargestEncodableMessage);
  huge.body.push_back(0);
  EXPECT_THROW(ip::EncodeMessage(huge), EncodeError);

  const Bytes frame{0xFF, 0xFF, 0x02, 0x80, 0x00, 0x00, 0x82};
  // StripPreambles returns the bytes from the first non-0xFF byte on; here it drops two.
  EXPECT_EQ(Bytes(ip::StripPreambles(frame).begin(), ip::StripPreambles(frame).end()),
            Bytes(frame.begin() + 2, frame.end()));
  // A run of nothing but preambles leaves nothing.
  EXPECT_TRUE(ip::StripPreambles(Bytes{0xFF, 0xFF}).empty());
}

// ---------------------------------------------------------------------------------------------
// Client and server on loopback

constexpr LongAddress kAddress{0x26, 0xB4, 0x123456};

/// Answers command 0 on polling address 0 with its identity, stays silent on other polling
/// addresses and echoes the data of every other command; records what reaches it.
class EchoDevice {
 public:
  // Records the frame under the mutex before anything else, so frames() also counts requests that
  // get no reply. DecodeFrame throws on a malformed frame. The reply reuses the request's address
  // and command, with only the type switched to Reply.
  std::optional<Bytes> operator()(std::span<const std::uint8_t> bytes) {
    {
      std::lock_guard lock(mutex_);
      frames_.emplace_back(bytes.begin(), bytes.end());
    }
    Frame reply = DecodeFrame(bytes).frame;
    // A short-address request to any polling address but 0 gets no reply. The server turns that
    // silence into a refusal with status 32, as SilentDeviceIsReportedAtOnce checks.
    if (!reply.long_address && reply.polling_address != 0) return std::nullopt;
    const Bytes request_data = reply.data;
    reply.type = FrameType::Reply;
    if (reply.command == 0) {
      // Command 0's reply carries kAddress's manufacturer and device type and the id bytes 12 34
      // 56. That is why master.address() equals kAddress after Identify.
      reply.data = {0,    0,    254, kAddress.manufacturer, kAddress.device_type, 5, 5, 1, 2, 8, 0,
                    0x12, 0x34, 0x56};
    } else {
      // Other commands echo the request data after two zero bytes, which DescribeFrame reads as
      // response code and status. Master::Send then returns exactly the data it sent.
      reply.data = {0, 0};
      reply.data.insert(reply.data.end(), request_data.begin(), request_data.end());
    }
    return EncodeFrame(reply, 5);  // the server must strip these preambles
  }

  // Returns a copy under the lock, because the server's callback may still be appending.
  std::vector<Bytes> frames() const {
    std::lock_guard lock(mutex_);
    return frames_;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<Bytes> frames_;
};

/// A HART-IP peer at the byte level, for messages no well-behaved client sends.
class RawClient {
 public:
  /// `source`: the loopback address to send from (127.0.0.1 unless told), so that a test can
  /// play clients on several machines.
  RawClient(std::uint16_t port, bool udp, const char* source = nullptr) : udp_(udp) {
    // For UDP, connect only fixes the peer: send needs no address, and recv takes datagrams from
    // that peer only.
    fd_ = ::socket(AF_INET, udp ? SOCK_DGRAM : SOCK_STREAM, 0);
    if (source != nullptr) {
      sockaddr_in from{};
      from.sin_family = AF_INET;
      ::inet_pton(AF_INET, source, &from.sin_addr);
      // Binding before connect chooses the source address the server sees; without source the
      // kernel picks one.
      if (::bind(fd_, reinterpret_cast<sockaddr*>(&from), sizeof from) != 0) {
        ADD_FAILURE() << "cannot send from " << source;
      }
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
      ADD_FAILURE() << "cannot connect to port " << port;
    }
  }
  ~RawClient() { ::close(fd_); }
  RawClient(const RawClient&) = delete;
  RawClient& operator=(const RawClient&) = delete;

  void Send(const Bytes& bytes) {
    // MSG_NOSIGNAL makes a send on a connection the server closed return an error instead of
    // raising SIGPIPE. The assertion then fails on the short count.
    ASSERT_EQ(::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL),
              static_cast<ssize_t>(bytes.size()));
  }
  // Half-closes TCP. The server reads end of stream and can tell a short message is all there is,
  // while the client can still receive the answer.
  void ShutdownWrite() { ::shutdown(fd_, SHUT_WR); }

  /// The next message, or nothing when the peer closed or nothing came in time.
  std::optional<ip::Message> Receive(milliseconds timeout = milliseconds(1000)) {
    const auto deadline = Clock::now() + timeout;
    for (;;) {
      if (!udp_) {
        const ip::ParseResult parsed = ip::ParseMessage(buffer_);
        if (parsed.ok() || parsed.error == ip::ParseError::UnknownId) {
          buffer_.erase(buffer_.begin(),
                        buffer_.begin() + static_cast<std::ptrdiff_t>(parsed.size));
          return Accept(parsed);
        }
      }
      const auto left = std::chrono::duration_cast<milliseconds>(deadline - Clock::now());
      pollfd poll_fd{fd_, POLLIN, 0};
      if (left.count() <= 0 || ::poll(&poll_fd, 1, static_cast<int>(left.count())) <= 0) {
        return std::nullopt;
      }
      std::uint8_t chunk[4096];
      const ssize_t count = ::recv(fd_, chunk, sizeof chunk, 0);
      if (count <= 0) {
        closed_ = true;
        return std::nullopt;
      }
      if (udp_) {
        const ip::ParseResult parsed =
            ip::ParseDatagram(std::span(chunk, static_cast<std::size_t>(count)));
        return Accept(parsed);
      }
      // Keeps a partial TCP message for the next pass through the loop.
      buffer_.insert(buffer_.end(), chunk, chunk + count);
    }
  }

  /// The refusal of an unknown message id repeats that id, which only its sender can read.
  static std::optional<ip::Message> Accept(const ip::ParseResult& parsed) {
    // Any parse error other than UnknownId fails the test and yields nothing. For UnknownId the
    // message is rebuilt from the header alone, with the type taken from its low four bits and no
    // body.
    if (parsed.ok()) return parsed.message;
    EXPECT_EQ(parsed.error, ip::ParseError::UnknownId) << parsed.reason;
    if (!parsed.header || parsed.error != ip::ParseError::UnknownId) return std::nullopt;
    ip::Message message;
    message.type = static_cast<MessageType>(parsed.header->type & 0x0F);
    message.id = static_cast<MessageId>(parsed.header->id);
    message.status = parsed.header->status;
    message.sequence = parsed.header->sequence;
    return message;
  }

  /// Sends and expects an answer with the given type and status.
  ip::Message Expect(const Bytes& request, MessageType type, std::uint8_t status) {
    Send(request);
    const std::optional<ip::Message> answer = Receive();
    if (!answer) {
      ADD_FAILURE() << "no answer";
      return {};
    }
    EXPECT_EQ(answer->type, type);
    EXPECT_EQ(answer->status, status);
    return *answer;
  }

  /// True once the server has closed the connection (waits up to `timeout`).
  bool Closed(milliseconds timeout = milliseconds(1000)) {
    while (!closed_ && Receive(timeout)) {
    }
    return closed_;
  }

 private:
  int fd_ = -1;
  bool udp_;
  bool closed_ = false;
  // Bytes received over TCP that do not yet form a whole message.
  Bytes buffer_;
};

/// A port on loopback with nobody behind it.
std::uint16_t UnusedPort(bool udp) {
  // Binding to port 0 lets the kernel pick a free port, which getsockname reads back. The socket
  // is closed before returning, so with nobody bound there, a connect is refused.
  const int fd = ::socket(AF_INET, udp ? SOCK_DGRAM : SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
  socklen_t length = sizeof address;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  ::close(fd);
  return ntohs(address.sin_port);
}

/// Polls `condition` for up to `limit`: for effects that a server thread brings about.
bool Eventually(const std::function<bool()>& condition, milliseconds limit = milliseconds(2000)) {
  // Tests every 5 ms, and returns false only once the deadline has passed with the condition still
  // false.
  const auto deadline = Clock::now() + limit;
  while (!condition()) {
    if (Clock::now() > deadline) return false;
    std::this_thread::sleep_for(milliseconds(5));
  }
  return true;
}

template <typename Action>
std::string LinkFailure(Action&& action) {
  try {
    action();
  } catch (const LinkError& error) {
    return error.what();
  }
  ADD_FAILURE() << "no LinkError";
  return {};
}

// Every test below runs twice: the parameter is false for TCP and true for UDP, named Tcp and Udp
// by INSTANTIATE_TEST_SUITE_P.
class HartIpLoopback : public ::testing::TestWithParam<bool> {
 protected:
  bool udp() const { return GetParam(); }

  // The server logs into `log` while it stops, so it goes before the members it logs into.
  void TearDown() override { server.reset(); }

  void StartServer(std::function<void(HartIpServerOptions&)> adjust = nullptr) {
    // Port 0 lets the server pick a free port, which tests read from server->port().
    // min_inactivity of 50 ms is the floor the server grants; the clamping test sees 10 ms and 0
    // ms come back as 50. adjust runs last and can override any of these.
    HartIpServerOptions options;
    options.port = 0;
    options.udp = udp();
    options.min_inactivity = milliseconds(50);
    options.log = [this](const std::string& line) {
      std::lock_guard lock(log_mutex);
      log.push_back(line);
    };
    if (adjust) adjust(options);
    // The callback captures its own copy of the shared_ptr, so the device outlives nothing the
    // server still calls.
    server = std::make_unique<HartIpServer>(
        [device = device](std::span<const std::uint8_t> frame) { return (*device)(frame); },
        options);
    server->Start();
  }

  // A 500 ms reply timeout keeps failing transactions short.
  HartIpOptions LinkOptions() const {
    HartIpOptions options;
    options.port = server->port();
    options.udp = udp();
    options.reply_timeout = milliseconds(500);
    return options;
  }

  // Returned as a shared_ptr so a Master can be built from it while the test keeps reading the
  // link's counters.
  std::shared_ptr<HartIpLink> MakeLink(std::function<void(HartIpOptions&)> adjust = nullptr) {
    HartIpOptions options = LinkOptions();
    if (adjust) adjust(options);
    return std::make_shared<HartIpLink>(options);
  }

  // Substring search under the same mutex the server's log callback takes.
  bool Logged(const std::string& text) {
    std::lock_guard lock(log_mutex);
    for (const std::string& line : log) {
      if (line.find(text) != std::string::npos) return true;
    }
    return false;
  }

  std::shared_ptr<EchoDevice> device = std::make_shared<EchoDevice>();
  std::unique_ptr<HartIpServer> server;
  // Guards log: the server calls the log callback from its own threads while tests read the lines.
  std::mutex log_mutex;
  std::vector<std::string> log;
};

// Identify sends command 0 to polling address 0 and learns kAddress. The later Sends use the long
// address, as frames[1] starting with delimiter 0x82 shows. 250 data bytes push a large frame
// through the session.
TEST_P(HartIpLoopback, MasterTalksToTheDeviceThroughTheServer) {
  StartServer();
  auto link = MakeLink();
  Master master(link);
  master.Identify();
  EXPECT_EQ(master.address(), kAddress);
  EXPECT_EQ(master.Send(1, {0xAA, 0x55}).data, (Bytes{0xAA, 0x55}));
  EXPECT_EQ(master.Send(2, Bytes(250, 0x5A)).data, Bytes(250, 0x5A));

  // The frames travel from their delimiter on: no preambles reach the server's device.
  const std::vector<Bytes> frames = device->frames();
  ASSERT_EQ(frames.size(), 3u);
  EXPECT_EQ(frames[0], (Bytes{0x02, 0x80, 0x00, 0x00, 0x82}));
  EXPECT_EQ(frames[1].front(), 0x82);
  // No inactivity timer was set in the options, so 60000 ms is what the link asked for and the
  // server granted.
  EXPECT_EQ(link->inactivity_timer(), milliseconds(60000));
  EXPECT_EQ(server->sessions(), 1u);
  EXPECT_TRUE(Logged("session opened (primary master, inactivity timer 60000 ms)"));

  link->Close();
  EXPECT_FALSE(link->connected());
  // The server notices the close on its own thread, so the count is polled.
  EXPECT_TRUE(Eventually([&] { return server->sessions() == 0; }));
  EXPECT_TRUE(Logged("session closed (closed by the client)"));
}

TEST_P(HartIpLoopback, SilentDeviceIsReportedAtOnce) {
  StartServer();
  // Polling address 3 gets no reply from EchoDevice. The server refuses at once with status 32
  // rather than letting the link wait out its 3 s reply timeout, so the call must fail within 1.5
  // s.
  auto link = MakeLink([](HartIpOptions& options) { options.reply_timeout = milliseconds(3000); });
  Master master(link);
  const auto start = Clock::now();
  const std::string message = LinkFailure([&] { master.Identify(3); });
  EXPECT_NE(message.find("the server refused the frame: device busy or silent (status 32)"),
            std::string::npos)
      << message;
  EXPECT_LT(Clock::now() - start, milliseconds(1500));
  // The session survives a silent device.
  EXPECT_EQ(master.Send(1, {7}).data, Bytes{7});
  // sessions_opened stays 1: the refusal did not cost the session.
  EXPECT_EQ(link->sessions_opened(), 1u);
}

TEST_P(HartIpLoopback, IdleSessionIsClosedAfterItsTimerAndTheLinkReconnects) {
  // The server caps the requested timer at max_inactivity of 200 ms. The session must close no
  // sooner than about 150 ms after Identify. The next Send then opens a second session without
  // being asked.
  StartServer([](HartIpServerOptions& options) { options.max_inactivity = milliseconds(200); });
  auto link = MakeLink();  // asks for 60 s, the server grants 200 ms
  Master master(link);
  master.Identify();
  EXPECT_EQ(link->inactivity_timer(), milliseconds(200));
  const auto opened = Clock::now();
  ASSERT_TRUE(Eventually([&] { return server->sessions() == 0; }));
  EXPECT_GE(Clock::now() - opened, milliseconds(150));
  EXPECT_TRUE(Logged("session closed (idle for 200 ms)"));

  EXPECT_EQ(master.Send(1, {1}).data, Bytes{1});
  EXPECT_EQ(link->sessions_opened(), 2u);
  EXPECT_EQ(server->sessions(), 1u);
}

TEST_P(HartIpLoopback, AStoppedServerIsAClearErrorWithoutHanging) {
  StartServer();
  auto link = MakeLink();
  Master master(link);
  master.Identify();
  server->Stop();
  const auto start = Clock::now();
  const std::string message = LinkFailure([&] { master.Send(1); });
  EXPECT_LT(Clock::now() - start, milliseconds(2000));
  const std::string endpoint = "hart-ip://127.0.0.1:" + std::to_string(server->port());
  EXPECT_EQ(message.rfind(endpoint, 0), 0u) << message;
  EXPECT_NE(message.find("connection refused"), std::string::npos) << message;
  if (!udp()) {
    EXPECT_NE(message.find("the server closed the session"), std::string::npos) << message;
  }
}

TEST_P(HartIpLoopback, NobodyListeningIsAClearErrorAtOnce) {
  HartIpOptions options;
  // A port from UnusedPort, so the connect is refused. The expected text appends ?udp to the
  // endpoint for UDP, and only TCP adds cannot connect.
  options.port = UnusedPort(udp());
  options.udp = udp();
  HartIpLink link(options);
  const auto start = Clock::now();
  const std::string message = LinkFailure([&] { link.Connect(); });
  EXPECT_LT(Clock::now() - start, milliseconds(1000));
  EXPECT_EQ(message, "hart-ip://127.0.0.1:" + std::to_string(options.port) + (udp() ? "?udp" : "") +
                         ": " + (udp() ? "" : "cannot connect: ") +
                         "connection refused (is the HART-IP server running, and on " +
                         (udp() ? "UDP port " : "port ") + std::to_string(options.port) + "?)");
}

TEST_P(HartIpLoopback, SessionsBeyondTheMaximumAreRefused) {
  // With max_sessions 2 the third link is refused with status 15. Over TCP a raw client gets
  // kAllSessionsInUse as a Response, and then its connection is closed.
  StartServer([](HartIpServerOptions& options) { options.max_sessions = 2; });
  auto first = MakeLink();
  auto second = MakeLink();
  first->Connect();
  second->Connect();
  auto third = MakeLink();
  const std::string message = LinkFailure([&] { third->Connect(); });
  EXPECT_NE(message.find("the server refused the session: all sessions in use (status 15)"),
            std::string::npos)
      << message;
  if (!udp()) {
    RawClient raw(server->port(), false);
    raw.Expect(Encode(MessageType::Request, MessageId::SessionInitiate, 1, InitiateBody(1000)),
               MessageType::Response, ip::status::kAllSessionsInUse);
    EXPECT_TRUE(raw.Closed());
  }
  first->Close();
  // Closing first frees a slot once the server has noticed, after which the third link connects.
  ASSERT_TRUE(Eventually([&] { return server->sessions() == 1; }));
  third->Connect();
  EXPECT_TRUE(third->connected());
}

// One client that opens connections and sessions and falls silent must not lock out the others:
// its address holds only its share, its sessions' timers are capped, and the valid client on
// another address is served.
TEST_P(HartIpLoopback, AValidClientIsServedWhileAnotherHoldsIdleConnectionsAndSessions) {
  StartServer([](HartIpServerOptions& options) {
    options.max_sessions = 4;
    options.max_sessions_per_address = 2;
    options.max_inactivity = milliseconds(30'000);
  });
  // A second loopback address, so the server counts these clients apart from the link below, which
  // sends from 127.0.0.1.
  constexpr const char* kAttacker = "127.0.0.2";
  std::vector<std::unique_ptr<RawClient>> held;
  // Two sessions use up this address's max_sessions_per_address of 2. Each asks for 600000 ms and
  // is granted 30000 with status kTimerChanged.
  for (std::uint16_t i = 0; i < 2; ++i) {
    held.push_back(std::make_unique<RawClient>(server->port(), udp(), kAttacker));
    const ip::Message granted = held.back()->Expect(
        Encode(MessageType::Request, MessageId::SessionInitiate, i, InitiateBody(600'000)),
        MessageType::Response, ip::status::kTimerChanged);
    EXPECT_EQ(ip::ParseSessionInitiate(granted.body).inactivity_timer_ms, 30'000u)
        << "ten minutes asked, the cap granted";
  }
  // More from the same address: no third session; over TCP no further connection at all.
  for (int i = 0; i < 3; ++i) {
    // Over UDP the session request reaches the server and is refused. Over TCP the connection
    // itself is closed, so Closed sees end of stream.
    auto extra = std::make_unique<RawClient>(server->port(), udp(), kAttacker);
    if (udp()) {
      extra->Expect(Encode(MessageType::Request, MessageId::SessionInitiate, 9, InitiateBody(1000)),
                    MessageType::Response, ip::status::kAllSessionsInUse);
    } else {
      EXPECT_TRUE(extra->Closed()) << "a connection over the address's share is closed";
    }
    held.push_back(std::move(extra));
  }
  EXPECT_TRUE(Logged("the most one address may")) << "the log says why";

  auto link = MakeLink();
  Master master(link);
  master.Identify();
  for (int i = 0; i < 10; ++i) EXPECT_EQ(master.Send(1, {0x01}).data, (Bytes{0x01}));
  // Two sessions from the other address plus this link's make 3 of the 4 allowed.
  EXPECT_EQ(server->sessions(), 3u);
}

TEST_P(HartIpLoopback, AFloodOfRefusalsIsCountedNotLoggedLineByLine) {
  StartServer();
  RawClient raw(server->port(), udp());
  Bytes unknown_type = Encode(MessageType::Request, MessageId::KeepAlive, 8);
  unknown_type[1] = 5;
  constexpr int kFlood = 2000;
  // 2000 messages with unknown type 5, each refused. The log must stay below 500 lines.
  for (int i = 0; i < kFlood; ++i) raw.Send(unknown_type);
  EXPECT_TRUE(Eventually(
      [&] {
        // Each check sends one more refusal, giving the server a chance to log the count it held
        // back. It has up to 10 s to work through the flood.
        raw.Send(unknown_type);  // logging resumes with a count of what it left out
        return Logged("log lines were left out");
      },
      milliseconds(10'000)));
  std::lock_guard lock(log_mutex);
  EXPECT_LT(log.size(), static_cast<std::size_t>(kFlood) / 4) << "not a line per refusal";
}

TEST_P(HartIpLoopback, RequestsOutsideASessionAreRefusedAndTheTimerIsClamped) {
  StartServer([](HartIpServerOptions& options) { options.max_inactivity = milliseconds(5000); });
  RawClient raw(server->port(), udp());
  const Bytes frame = EncodeFrame(Frame{}, 0);
  // Before any session, both a PDU and a keep-alive are refused with kAccessRestricted, and the
  // device sees nothing.
  raw.Expect(Encode(MessageType::Request, MessageId::TokenPassingPdu, 1, frame),
             MessageType::Response, ip::status::kAccessRestricted);
  raw.Expect(Encode(MessageType::Request, MessageId::KeepAlive, 2), MessageType::Response,
             ip::status::kAccessRestricted);
  EXPECT_TRUE(device->frames().empty());

  struct Case {
    std::uint32_t asked;
    std::uint8_t status;
    std::uint32_t granted;
  };
  // Timers are clamped between min_inactivity (50 ms) and max_inactivity (5000 ms). 1000 comes
  // back unchanged with status 0. 10 and 0 become 50, and 0xFFFFFFFF becomes 5000, each with
  // status 8.
  const Case cases[] = {{1000, 0, 1000}, {10, 8, 50}, {0, 8, 50}, {0xFFFFFFFF, 8, 5000}};
  std::uint16_t sequence = 10;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.asked);
    const ip::Message answer = raw.Expect(
        Encode(MessageType::Request, MessageId::SessionInitiate, sequence, InitiateBody(c.asked)),
        MessageType::Response, c.status);
    EXPECT_EQ(answer.sequence, sequence++);
    // The granted timer comes back in the same body format the client sent.
    EXPECT_EQ(answer.body, InitiateBody(c.granted));
  }
  const ip::Message answer =
      raw.Expect(Encode(MessageType::Request, MessageId::TokenPassingPdu, 77, frame),
                 MessageType::Response, 0);
  EXPECT_EQ(answer.sequence, 77);
  EXPECT_EQ(answer.id, MessageId::TokenPassingPdu);
  EXPECT_EQ(DecodeFrame(answer.body).frame.type, FrameType::Reply);
  EXPECT_EQ(answer.body.front(), 0x06);  // no preambles
  // Four initiates on one client still leave a single session.
  EXPECT_EQ(server->sessions(), 1u);
  raw.Expect(Encode(MessageType::Request, MessageId::SessionClose, 78), MessageType::Response, 0);
  EXPECT_TRUE(Eventually([&] { return server->sessions() == 0; }));
}

TEST_P(HartIpLoopback, MalformedMessagesAreAnsweredNeverPassedOnAndOthersKeepBeingServed) {
  StartServer();
  // A second session works between every case: no malformed message may disturb it.
  auto link = MakeLink();
  Master master(link);
  master.Identify();
  // Frames the device has seen so far. After each case it may have grown only by the master's own
  // Send, which the end of the loop folds in.
  std::size_t frames_before = device->frames().size();

  const Bytes good_frame = EncodeFrame(Frame{}, 0);
  Bytes bad_checksum = good_frame;
  bad_checksum.back() ^= 0xFF;
  // 3992 body bytes plus the 8-byte header make 4000, beyond the 2048-byte maximum the codec
  // enforces.
  Bytes oversized = Encode(MessageType::Request, MessageId::TokenPassingPdu, 6, Bytes(3992, 0x02));
  Bytes unknown_id = Encode(MessageType::Request, MessageId::KeepAlive, 7, {1, 2, 3});
  // Byte 2 is the message id; 9 is not one the codec knows.
  unknown_id[2] = 9;
  Bytes unknown_type = Encode(MessageType::Request, MessageId::KeepAlive, 8);
  // Byte 1 is the message type; 5 is not a known type.
  unknown_type[1] = 5;
  Bytes truncated = Encode(MessageType::Request, MessageId::TokenPassingPdu, 9, good_frame);
  // Drops two bytes, so the byte count promises more than arrives.
  truncated.resize(truncated.size() - 2);
  Bytes trailing = Encode(MessageType::Request, MessageId::KeepAlive, 10);
  // One byte after a complete keep-alive. Over TCP that byte would just start the next message,
  // hence udp_only.
  trailing.push_back(0);

  struct Case {
    const char* name;
    Bytes bytes;
    std::uint8_t status;
    std::uint16_t sequence;
    /// Over TCP: the message's end cannot be found, so the server hangs up after answering.
    bool closes_tcp = false;
    /// Over TCP: the message is only known to be short once the client stops sending.
    bool needs_end_of_stream = false;
    bool udp_only = false;
  };
  const Case cases[] = {
      {"wrong version", {2, 0, 3, 0, 0, 1, 0, 8}, ip::status::kVersionNotSupported, 1, true},
      {"byte count below the header",
       {1, 0, 3, 0, 0, 2, 0, 4},
       ip::status::kTooFewDataBytes,
       2,
       true},
      {"PDU with preambles",
       Encode(MessageType::Request, MessageId::TokenPassingPdu, 3, EncodeFrame(Frame{}, 5)),
       ip::status::kDeviceSpecificError, 3},
      {"PDU with a bad checksum",
       Encode(MessageType::Request, MessageId::TokenPassingPdu, 4, bad_checksum),
       ip::status::kDeviceSpecificError, 4},
      {"empty PDU", Encode(MessageType::Request, MessageId::TokenPassingPdu, 5),
       ip::status::kTooFewDataBytes, 5},
      {"too large", oversized, ip::status::kTooLarge, 6},
      {"unknown message id", unknown_id, ip::status::kInvalidSelection, 7},
      {"unknown message type", unknown_type, ip::status::kInvalidSelection, 8},
      {"truncated", truncated, ip::status::kTooFewDataBytes, 9, true, true},
      {"longer than its byte count", trailing, ip::status::kTooFewDataBytes, 10, false, false,
       true},
      {"short session initiate",
       Encode(MessageType::Request, MessageId::SessionInitiate, 11, {1, 0, 0}),
       ip::status::kTooFewDataBytes, 11},
      {"unknown master type",
       Encode(MessageType::Request, MessageId::SessionInitiate, 12, InitiateBody(1000, 7)),
       ip::status::kInvalidSelection, 12},
  };
  for (const Case& c : cases) {
    if (c.udp_only && !udp()) continue;
    SCOPED_TRACE(c.name);
    // Each case gets its own client and session, opened with sequence 100. The refusal must echo
    // the malformed message's sequence number.
    RawClient raw(server->port(), udp());
    raw.Expect(Encode(MessageType::Request, MessageId::SessionInitiate, 100, InitiateBody(5000)),
               MessageType::Response, 0);
    raw.Send(c.bytes);
    // Over TCP the server would otherwise keep waiting for the rest of the truncated message.
    if (c.needs_end_of_stream && !udp()) raw.ShutdownWrite();
    const std::optional<ip::Message> answer = raw.Receive();
    ASSERT_TRUE(answer.has_value());
    // What parsed is refused with a Response, which every client reads; only what did not
    // parse gets an Error message.
    EXPECT_EQ(answer->type,
              ip::ParseDatagram(c.bytes).ok() ? MessageType::Response : MessageType::Error);
    EXPECT_EQ(answer->status, c.status);
    EXPECT_EQ(answer->sequence, c.sequence);
    if (!udp() && c.closes_tcp) {
      EXPECT_TRUE(raw.Closed());
    } else {
      // The same session goes on.
      raw.Expect(Encode(MessageType::Request, MessageId::KeepAlive, 101), MessageType::Response, 0);
      raw.Expect(Encode(MessageType::Request, MessageId::SessionClose, 102), MessageType::Response,
                 0);
    }
    // The raw client's session has ended, by SessionClose or by hang-up, leaving only the
    // master's.
    EXPECT_TRUE(Eventually([&] { return server->sessions() == 1; }));
    EXPECT_EQ(device->frames().size(), frames_before);
    // The master's session still works; this Send is the only frame the device gains in a round.
    EXPECT_EQ(master.Send(1, {0x42}).data, Bytes{0x42});
    frames_before = device->frames().size();
  }
  // No case cost the master its session.
  EXPECT_EQ(link->sessions_opened(), 1u);
  EXPECT_TRUE(Logged("refused a frame: the frame starts with preambles"));
}

TEST_P(HartIpLoopback, StopEndsSessionsPromptly) {
  StartServer();
  auto link = MakeLink();
  link->Connect();
  // Over TCP half a header leaves the server waiting in a read. Stop must still return within 500
  // ms and leave no session.
  RawClient stalled(server->port(), udp());
  if (!udp()) stalled.Send({1, 0, 0});  // half a header, then nothing
  const auto start = Clock::now();
  server->Stop();
  EXPECT_LT(Clock::now() - start, milliseconds(500));
  EXPECT_EQ(server->sessions(), 0u);
  server->Stop();  // a second Stop is harmless
}

INSTANTIATE_TEST_SUITE_P(Transports, HartIpLoopback, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? std::string("Udp") : std::string("Tcp");
                         });

TEST(HartIpServer, AStalledConnectionDoesNotHoldUpAnother) {
  // TCP only, with server defaults apart from the port.
  auto device = std::make_shared<EchoDevice>();
  HartIpServerOptions options;
  options.port = 0;
  HartIpServer server([device](std::span<const std::uint8_t> frame) { return (*device)(frame); },
                      options);
  server.Start();
  RawClient stalled(server.port(), false);
  stalled.Send(Encode(MessageType::Request, MessageId::SessionInitiate, 1, InitiateBody(5000)));
  // A header whose byte count 40 promises a body, followed by one byte. The link's own connection
  // must still be answered, and then both sessions are counted.
  stalled.Send({1, 0, 3, 0, 0, 2, 0, 40, 0x02});  // a PDU that never arrives in full
  HartIpOptions link_options;
  link_options.port = server.port();
  link_options.reply_timeout = milliseconds(500);
  Master master(std::make_shared<HartIpLink>(link_options));
  EXPECT_EQ(master.Send(1, {9}).data, Bytes{9});
  EXPECT_TRUE(Eventually([&] { return server.sessions() == 2; }));
}

TEST(HartIpServer, AConnectionWithoutASessionIsClosedAfterTheSetupTimeout) {
  // After setup_timeout of 100 ms, a TCP connection that never initiates a session is closed. The
  // bound of 80 ms leaves room for timer granularity. The log is read only after Stop and must
  // hold exactly one line.
  HartIpServerOptions options;
  options.port = 0;
  options.setup_timeout = milliseconds(100);
  std::vector<std::string> log;
  options.log = [&log](const std::string& line) { log.push_back(line); };
  HartIpServer server([](std::span<const std::uint8_t>) { return std::optional<Bytes>(); },
                      options);
  server.Start();
  RawClient silent(server.port(), false);
  const auto start = Clock::now();
  EXPECT_TRUE(silent.Closed());
  EXPECT_GE(Clock::now() - start, milliseconds(80));
  server.Stop();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_NE(log[0].find("no session initiated within 100 ms"), std::string::npos) << log[0];
}

TEST(HartIpServer, WaitReturnsOnceAStopIsRequested) {
  HartIpServerOptions options;
  options.port = 0;
  HartIpServer server([](std::span<const std::uint8_t>) { return std::optional<Bytes>(); },
                      options);
  server.Start();
  // RequestStop from another thread makes Wait return; after that the listening port refuses
  // connections.
  std::thread requester([&server] {
    std::this_thread::sleep_for(milliseconds(20));
    server.RequestStop();
  });
  server.Wait();
  requester.join();
  HartIpOptions link_options;
  link_options.port = server.port();
  HartIpLink link(link_options);
  EXPECT_NE(LinkFailure([&] { link.Connect(); }).find("connection refused"), std::string::npos);
}

TEST(HartIpServer, ListeningOnABusyPortSaysWhatToDo) {
  // A second server on the first one's port must fail Start with a message naming the address,
  // port and transport and what to do.
  HartIpServerOptions options;
  options.port = 0;
  HartIpServer first([](std::span<const std::uint8_t>) { return std::optional<Bytes>(); }, options);
  first.Start();
  options.port = first.port();
  HartIpServer second([](std::span<const std::uint8_t>) { return std::optional<Bytes>(); },
                      options);
  EXPECT_THAT(
      [&] { second.Start(); },
      ThrowsExactly<HartIpServerError>(
          "cannot listen on 127.0.0.1:" + std::to_string(options.port) +
          " (TCP): address already in use; is another server running? Choose another port"));
}

// ---------------------------------------------------------------------------------------------
// The client against a server that misbehaves

/// Accepts one TCP connection, answers its session initiate, then answers the first PDU with
/// what `answer` makes of its sequence number; keeps the connection until the client leaves.
class HostileServer {
 public:
  using Script = std::function<Bytes(std::uint16_t sequence)>;

  // Binds a kernel-chosen loopback port and starts Serve on its own thread; the backlog of 1
  // matches the one connection it accepts.
  explicit HostileServer(Script answer) : answer_(std::move(answer)) {
    listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::listen(listener_, 1);
    socklen_t length = sizeof address;
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { Serve(); });
  }
  // Setting done_ makes Read and Serve return within one 20 ms poll, so join does not wait for the
  // client to leave.
  ~HostileServer() {
    done_ = true;
    thread_.join();
    ::close(listener_);
  }
  HostileServer(const HostileServer&) = delete;
  HostileServer& operator=(const HostileServer&) = delete;

  std::uint16_t port() const { return port_; }

 private:
  // Returns a buffered message before reading more. It polls in 20 ms steps so done_ is seen, and
  // returns nothing on end of stream or a recv error. Bytes that never parse keep it reading until
  // the peer leaves.
  std::optional<ip::Message> Read(int fd, Bytes& buffer) {
    for (;;) {
      const ip::ParseResult parsed = ip::ParseMessage(buffer);
      if (parsed.ok()) {
        buffer.erase(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(parsed.size));
        return parsed.message;
      }
      pollfd poll_fd{fd, POLLIN, 0};
      if (done_ || ::poll(&poll_fd, 1, 20) < 0) return std::nullopt;
      if (poll_fd.revents == 0) continue;
      std::uint8_t chunk[4096];
      const ssize_t count = ::recv(fd, chunk, sizeof chunk, 0);
      if (count <= 0) return std::nullopt;
      buffer.insert(buffer.end(), chunk, chunk + count);
    }
  }

  // Waits for one connection while done_ is false. It echoes each non-PDU message back as a
  // Response with the same id, sequence, status and body, which is enough to open a session. Each
  // PDU gets whatever the script makes of its sequence number.
  void Serve() {
    pollfd poll_fd{listener_, POLLIN, 0};
    while (!done_ && ::poll(&poll_fd, 1, 20) == 0) {
    }
    if (done_) return;
    const int fd = ::accept(listener_, nullptr, nullptr);
    Bytes buffer;
    while (auto message = Read(fd, buffer)) {
      Bytes reply;
      if (message->id == MessageId::TokenPassingPdu) {
        reply = answer_(message->sequence);
      } else {
        ip::Message response = *message;
        response.type = MessageType::Response;
        reply = ip::EncodeMessage(response);
      }
      ::send(fd, reply.data(), reply.size(), MSG_NOSIGNAL);
    }
    ::close(fd);
  }

  Script answer_;
  int listener_ = -1;
  std::uint16_t port_ = 0;
  std::atomic<bool> done_{false};
  std::thread thread_;
};

// Concatenates the parts in order.
Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& part : parts) out.insert(out.end(), part.begin(), part.end());
  return out;
}

TEST(HartIpLinkAgainstAMisbehavingServer, FailsClearlyOrSkipsWhatIsNotItsAnswer) {
  // Encoded without preambles: the link's result for a good answer must equal these bytes.
  const Bytes reply_frame =
      EncodeFrame(Frame{FrameType::Reply, false, 0, {}, true, false, 1, {0, 0}}, 0);
  const auto pdu = [&](std::uint16_t sequence, MessageType type = MessageType::Response) {
    return Encode(type, MessageId::TokenPassingPdu, sequence, reply_frame);
  };
  struct Case {
    const char* name;
    HostileServer::Script answer;
    /// Empty: the transaction succeeds.
    const char* failure;
  };
  // The cases differ as follows. "byte count of 65535" echoes the sequence, so only the size is
  // wrong. In "garbage", 0xEE is read as version 238. A Request, or a PDU with the wrong sequence
  // number, is not taken as the answer, so the link waits out its 300 ms. The last case puts a
  // Publish, a message with unknown id 200 and a PDU for sequence s - 1 ahead of the real answer,
  // and the link must skip all three.
  const Case cases[] = {
      {"byte count of 65535",
       [](std::uint16_t s) {
         return Bytes{
             1,    1,   3, 0, static_cast<std::uint8_t>(s >> 8), static_cast<std::uint8_t>(s),
             0xFF, 0xFF};
       },
       "malformed message (byte count 65535 is beyond the maximum message size"},
      {"byte count below the header", [](std::uint16_t) { return Bytes{1, 1, 3, 0, 0, 0, 0, 2}; },
       "malformed message (byte count 2"},
      {"garbage", [](std::uint16_t) { return Bytes(64, 0xEE); }, "unknown version 238"},
      {"an error status",
       [](std::uint16_t s) {
         return Encode(MessageType::Error, MessageId::TokenPassingPdu, s, {}, 6);
       },
       "the server refused the frame: device-specific error (status 6)"},
      {"a response carrying an error status",
       [](std::uint16_t s) {
         return Encode(MessageType::Response, MessageId::TokenPassingPdu, s, {}, 6);
       },
       "the server refused the frame: device-specific error (status 6)"},
      {"an empty response",
       [](std::uint16_t s) { return Encode(MessageType::Response, MessageId::TokenPassingPdu, s); },
       "empty PDU"},
      {"a request instead of a response",
       [&](std::uint16_t s) { return pdu(s, MessageType::Request); }, "no answer within 300 ms"},
      {"another sequence number only", [&](std::uint16_t s) { return pdu(s + 1); },
       "no answer within 300 ms"},
      {"publish, unknown kind and stale answer first",
       [&](std::uint16_t s) {
         Bytes unknown = Encode(MessageType::Response, MessageId::KeepAlive, s, {1, 2, 3, 4});
         unknown[2] = 200;
         return Concat({pdu(s, MessageType::Publish), unknown, pdu(s - 1), pdu(s)});
       },
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HostileServer hostile(c.answer);
    HartIpOptions options;
    options.port = hostile.port();
    options.reply_timeout = milliseconds(300);
    HartIpLink link(options);
    const Bytes request = EncodeFrame(Frame{}, 5);
    if (*c.failure == '\0') {
      // The link returns the answer's frame bytes.
      EXPECT_EQ(link.Transact(request), reply_frame);
      continue;
    }
    const std::string message = LinkFailure([&] { link.Transact(request); });
    EXPECT_NE(message.find(c.failure), std::string::npos) << message;
  }
}

/// A UDP socket on a free loopback port, and that port.
std::pair<int, std::uint16_t> BoundUdpSocket() {
  const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
  socklen_t length = sizeof address;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  return {fd, ntohs(address.sin_port)};
}

TEST(HartIpLinkAgainstAMisbehavingServer, UdpRetriesAndNamesWhatItIgnored) {
  // Every PDU answer gets version byte 9 after encoding. With retries 2 the link sends the PDU
  // three times, 150 ms each, and its message names what it ignored.
  const auto [fd, port] = BoundUdpSocket();
  std::atomic<int> pdus{0};
  std::atomic<bool> done{false};
  // Answers the session initiate properly and every PDU with a wrong version.
  std::thread server([&] {
    while (!done) {
      pollfd poll_fd{fd, POLLIN, 0};
      if (::poll(&poll_fd, 1, 20) <= 0) continue;
      std::uint8_t buffer[2048];
      sockaddr_in from{};
      socklen_t from_length = sizeof from;
      const ssize_t count = ::recvfrom(fd, buffer, sizeof buffer, 0,
                                       reinterpret_cast<sockaddr*>(&from), &from_length);
      const ip::ParseResult parsed = ip::ParseDatagram(
          std::span(buffer, static_cast<std::size_t>(std::max<ssize_t>(count, 0))));
      if (!parsed.ok()) continue;
      ip::Message reply = *parsed.message;
      reply.type = MessageType::Response;
      Bytes bytes = ip::EncodeMessage(reply);
      if (reply.id == MessageId::TokenPassingPdu) {
        ++pdus;
        // Byte 0 of the header is the version.
        bytes[0] = 9;
      }
      ::sendto(fd, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&from), from_length);
    }
  });
  HartIpOptions options;
  options.port = port;
  options.udp = true;
  options.reply_timeout = milliseconds(150);
  options.retries = 2;
  HartIpLink link(options);
  const std::string message = LinkFailure([&] { link.Transact(EncodeFrame(Frame{}, 5)); });
  done = true;
  server.join();
  ::close(fd);
  EXPECT_NE(message.find("no answer within 150 ms after 3 tries (ignored a malformed datagram: "
                         "unknown version 9"),
            std::string::npos)
      << message;
  // One first try plus two retries.
  EXPECT_EQ(pdus.load(), 3);
}

// Some servers answer a UDP session initiate from a new port and serve the session there. The
// client follows that port, and a datagram from the old port (or anyone else) is not taken for
// the answer even when it carries the right sequence number.
TEST(HartIpLinkAgainstAMisbehavingServer, UdpFollowsThePortTheSessionWasAnsweredFrom) {
  const auto [well_known, well_known_port] = BoundUdpSocket();
  const auto [session, session_port] = BoundUdpSocket();
  const Bytes real_frame =
      EncodeFrame(Frame{FrameType::Reply, false, 0, {}, true, false, 1, {0, 0, 0x11}}, 0);
  const Bytes decoy_frame =
      EncodeFrame(Frame{FrameType::Reply, false, 0, {}, true, false, 1, {0, 0, 0x99}}, 0);
  std::atomic<bool> done{false};
  std::atomic<int> initiates_on_session_port{0};
  std::thread server([&, well_known = well_known, session = session] {
    while (!done) {
      pollfd fds[2] = {{well_known, POLLIN, 0}, {session, POLLIN, 0}};
      if (::poll(fds, 2, 20) <= 0) continue;
      for (int i = 0; i < 2; ++i) {
        if (fds[i].revents == 0) continue;
        std::uint8_t buffer[2048];
        sockaddr_in from{};
        socklen_t from_length = sizeof from;
        const ssize_t count = ::recvfrom(fds[i].fd, buffer, sizeof buffer, 0,
                                         reinterpret_cast<sockaddr*>(&from), &from_length);
        const ip::ParseResult parsed = ip::ParseDatagram(
            std::span(buffer, static_cast<std::size_t>(std::max<ssize_t>(count, 0))));
        if (!parsed.ok()) continue;
        ip::Message reply = *parsed.message;
        reply.type = MessageType::Response;
        auto send_from = [&](int fd, const Bytes& bytes) {
          ::sendto(fd, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&from),
                   from_length);
        };
        // Every session initiate is answered from the session socket, even one that came in on the
        // well-known port. initiates_on_session_port must stay 0, because both transactions share
        // the one session opened through the well-known port.
        if (reply.id == MessageId::SessionInitiate) {
          if (i == 1) ++initiates_on_session_port;
          send_from(session, ip::EncodeMessage(reply));
        } else if (reply.id == MessageId::TokenPassingPdu) {
          reply.body = decoy_frame;
          send_from(well_known, ip::EncodeMessage(reply));
          reply.body = real_frame;
          send_from(session, ip::EncodeMessage(reply));
        } else {
          send_from(session, ip::EncodeMessage(reply));
        }
      }
    }
  });
  HartIpOptions options;
  options.port = well_known_port;
  options.udp = true;
  options.reply_timeout = milliseconds(500);
  Bytes first;
  Bytes second;
  {
    // The link goes out of scope before the server thread is told to stop, so whatever it sends on
    // closing still finds the server running.
    HartIpLink link(options);
    first = link.Transact(EncodeFrame(Frame{}, 5));
    second = link.Transact(EncodeFrame(Frame{}, 5));
  }
  done = true;
  server.join();
  ::close(well_known);
  ::close(session);
  EXPECT_EQ(first, real_frame);
  EXPECT_EQ(second, real_frame);
  EXPECT_EQ(initiates_on_session_port.load(), 0);
  // The two sockets were bound separately, so the session really is served from a different port.
  EXPECT_NE(session_port, well_known_port);
}

TEST(HartIpLinkOptions, ImpossibleOptionsAreRefusedUpFront) {
  // Each lambda breaks one field of a default HartIpOptions: empty host, port 0, zero reply
  // timeout, negative retries, zero inactivity timer. The constructor itself must throw
  // invalid_argument.
  const std::function<void(HartIpOptions&)> cases[] = {
      [](HartIpOptions& o) { o.host.clear(); },
      [](HartIpOptions& o) { o.port = 0; },
      [](HartIpOptions& o) { o.reply_timeout = milliseconds(0); },
      [](HartIpOptions& o) { o.retries = -1; },
      [](HartIpOptions& o) { o.inactivity_timer = milliseconds(0); },
  };
  for (const auto& adjust : cases) {
    HartIpOptions options;
    adjust(options);
    EXPECT_THROW(HartIpLink{options}, std::invalid_argument);
  }
}

}  // namespace
}  // namespace hart
