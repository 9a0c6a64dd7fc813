/*
 * Exercises a serial HART link and a simulated device against each other over a pseudo-terminal.
 * The fixture's SerialDeviceServer owns the master end and hands each request it reads to Answer,
 * while SerialLink and Master open the slave end by its path. Answer records every request and
 * answers command 0 itself. It passes the proper reply to every other command through a per-test
 * Script, which can corrupt it, cut it, drop it or wrap other bytes around it. Tests read the
 * outcome back through Attempts, Requests and Errors, which share one mutex with the server's
 * callbacks. Some tests bypass the link and write or read raw bytes on the slave end to check the
 * device side alone.
 */
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "hart/master.hpp"
#include "hart/serial_device.hpp"
#include "hart/serial_link.hpp"

namespace hart {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// The identity ReplyTo gives for command 0 is built from this address's fields, so after Identify
// the Master's address is expected to equal it.
constexpr LongAddress kAddress{0x26, 0xB4, 0x123456};
/// A device-specific command that the test device answers with the request's data.
constexpr std::uint8_t kEcho = 130;

/// Command 0: the identity; any other command: the request's data back.
Frame ReplyTo(const Frame& request) {
  // Copying the request keeps its address, command and other header fields in the reply; only the
  // frame type and the data change.
  Frame reply = request;
  reply.type = FrameType::Reply;
  if (request.command == 0) {
    // Fixed identity data carrying kAddress's manufacturer, device type and the bytes of its third
    // field, from which Identify is expected to learn kAddress.
    reply.data = {0,    0,    254, kAddress.manufacturer, kAddress.device_type, 5, 5, 1, 2, 0x08, 0,
                  0x12, 0x34, 0x56};
  } else {
    // Two zero bytes, then the request's data: Send(kEcho, {1, 2, 3}) puts {0, 0, 1, 2, 3} on the
    // wire, and the tests expect Reply::data to be {1, 2, 3} without the two leading bytes.
    reply.data = {0, 0};
    reply.data.insert(reply.data.end(), request.data.begin(), request.data.end());
  }
  return reply;
}

// The first buffer is taken by value, so appending changes only this copy, which is returned.
Bytes Join(Bytes first, const Bytes& second) {
  first.insert(first.end(), second.begin(), second.end());
  return first;
}

Bytes Preambles(std::size_t count) {
  return Bytes(count, 0xFF);
}

// A Burst-type frame from kAddress with 5 preambles; tests put it where the master awaits a reply,
// to show that a frame that does not answer its request is passed over.
Bytes BurstFrame() {
  Frame burst;
  burst.type = FrameType::Burst;
  burst.long_address = true;
  burst.address = kAddress;
  burst.burst = true;
  burst.command = 1;
  burst.data = {0, 0, 0x20, 0x41, 0x20, 0x00, 0x00};
  return EncodeFrame(burst, 5);
}

/// The message of the error `action` throws, or a failure when it throws none.
template <typename Error>
std::string FailureOf(const std::function<void()>& action) {
  // Only Error is caught; an exception of another type leaves this function and gtest reports it
  // against the test.
  try {
    action();
  } catch (const Error& error) {
    return error.what();
  }
  // The failure is recorded without stopping the test, and the empty string returned normally
  // makes the caller's message checks fail too.
  ADD_FAILURE() << "no error thrown";
  return {};
}

/// A device served over a pseudo-terminal. It answers command 0 with its identity; what goes on
/// the wire for every other command can be rewritten by a script, to make the device misbehave.
/// The test side keeps the slave end too, to write and read raw bytes.
class SerialLinkWithDevice : public ::testing::Test {
 protected:
  /// Given the try (from 1), the request (from its delimiter) and the proper reply (with 5
  /// preambles), returns what the device sends, or nothing for silence.
  using Script =
      std::function<std::optional<Bytes>(int attempt, const Bytes& request, Bytes reply)>;

  // The server runs before each test body, so the port answers as soon as a link opens.
  void SetUp() override { server.Start(); }

  // Resetting attempts_ makes the script's attempt number start again at 1, so each case of a
  // table-driven test counts its own tries; requests_ keeps growing.
  void SetScript(Script script) {
    std::lock_guard lock(mutex_);
    script_ = std::move(script);
    attempts_ = 0;
  }
  /// Requests other than command 0 that reached the device since the script was set.
  int Attempts() {
    std::lock_guard lock(mutex_);
    return attempts_;
  }
  // Every request the device received, command 0 included, in arrival order, since the fixture was
  // built.
  std::vector<Bytes> Requests() {
    std::lock_guard lock(mutex_);
    return requests_;
  }
  // Messages the server passed to its on_error callback.
  std::vector<std::string> Errors() {
    std::lock_guard lock(mutex_);
    return errors_;
  }

  /// Short timeouts, for tests that wait for them to run out. The pseudo-terminal passes bytes on
  /// at once whatever the rate; a high one keeps the request's time on the wire, which the link
  /// adds to the reply timeout, small.
  SerialOptions FastOptions() const {
    SerialOptions options;
    options.path = path;
    options.baud = 19200;
    options.reply_timeout = 100ms;
    options.gap_timeout = 50ms;
    return options;
  }
  // Links are held in a shared_ptr because Master is built from one; a second link on the same
  // port fails while the first lives, as OneLinkPerPort shows.
  std::shared_ptr<SerialLink> OpenLink(SerialOptions options) {
    return std::make_shared<SerialLink>(std::move(options));
  }
  std::shared_ptr<SerialLink> OpenLink() {
    SerialOptions options;
    options.path = path;
    return OpenLink(options);
  }

  void WriteRaw(const Bytes& bytes) {
    // An ASSERT in a void helper returns only from the helper; the test goes on after a failed
    // write.
    ASSERT_EQ(::write(pty.slave.get(), bytes.data(), bytes.size()),
              static_cast<ssize_t>(bytes.size()));
  }
  /// What comes in on the slave end: `expected` bytes, then anything that follows within 50 ms.
  Bytes ReadRaw(std::size_t expected) {
    Bytes bytes;
    pollfd fd{pty.slave.get(), POLLIN, 0};
    // Each poll waits up to 2 s while fewer than `expected` bytes have come, then only 50 ms;
    // expecting 17 bytes and receiving 18, the extra one is still read and returned, so the
    // caller's comparison catches an overlong reply.
    while (::poll(&fd, 1, bytes.size() < expected ? 2000 : 50) > 0) {
      std::uint8_t chunk[64];
      const ssize_t count = ::read(pty.slave.get(), chunk, sizeof chunk);
      // End of file or a read error ends the loop with what was gathered so far.
      if (count <= 0) break;
      bytes.insert(bytes.end(), chunk, chunk + count);
    }
    return bytes;
  }

  // pty comes first among the members so it is built before path, which copies its slave path, and
  // before server, which takes its master end.
  PseudoTerminal pty = OpenPseudoTerminal();
  const std::string path = pty.slave_path;

 private:
  // Runs for each request the server reads. Command 0 always gets the proper reply and is not
  // counted, so Identify never uses up a scripted try; any other command counts a try and goes
  // through the script when one is set. The script runs with mutex_ held, so it must not call
  // Attempts, Requests or Errors.
  std::optional<Bytes> Answer(std::span<const std::uint8_t> bytes) {
    const Bytes request(bytes.begin(), bytes.end());
    // The bytes start at the delimiter; only the decoded frame is used here.
    const Frame frame = DecodeFrame(request).frame;
    Bytes reply = EncodeFrame(ReplyTo(frame), 5);
    std::lock_guard lock(mutex_);
    requests_.push_back(request);
    if (frame.command == 0) return reply;
    ++attempts_;
    if (!script_) return reply;
    return script_(attempts_, request, std::move(reply));
  }

  std::mutex mutex_;
  Script script_;
  int attempts_ = 0;
  std::vector<Bytes> requests_;
  std::vector<std::string> errors_;

 protected:
  // Declared after everything Answer and on_error touch, so it is built after those members and
  // destroyed before them; both callbacks capture this.
  SerialDeviceServer server{
      std::move(pty.master), [this](std::span<const std::uint8_t> bytes) { return Answer(bytes); },
      SerialDeviceServer::Options{.on_error = [this](const std::string& message) {
        std::lock_guard lock(mutex_);
        errors_.push_back(message);
      }}};
};

TEST_F(SerialLinkWithDevice, MasterIdentifiesAndTalksToTheDevice) {
  auto link = OpenLink();
  Master master(link);
  const Reply identity = master.Identify();
  // The 14 bytes ReplyTo gives, less the two leading bytes Reply::data leaves out.
  ASSERT_EQ(identity.data.size(), 12u);
  EXPECT_EQ(master.address(), kAddress);
  // The device gets the frame from its delimiter on.
  EXPECT_EQ(Requests().at(0), (Bytes{0x02, 0x80, 0x00, 0x00, 0x82}));

  EXPECT_EQ(master.Send(kEcho, {1, 2, 3}).data, (Bytes{1, 2, 3}));
  // The longest frame there is, many times the size of one read from the port.
  Bytes longest(kMaxDataBytes - 2);
  // With the two bytes ReplyTo prepends, the echo reply's data is exactly kMaxDataBytes long; the
  // cast makes the byte values cycle through 0 to 255.
  for (std::size_t i = 0; i < longest.size(); ++i) longest[i] = static_cast<std::uint8_t>(i);
  EXPECT_EQ(master.Send(kEcho, longest).data, longest);
}

TEST_F(SerialLinkWithDevice, TransactHandsBackTheReplyWithoutPreambles) {
  auto link = OpenLink();
  Frame request;
  request.command = 0;
  // Transact takes a request encoded with 5 preambles; the result is compared with a reply encoded
  // with 0 preambles.
  const Bytes reply = link->Transact(EncodeFrame(request, 5));
  EXPECT_EQ(reply, EncodeFrame(ReplyTo(request), 0));
}

TEST_F(SerialLinkWithDevice, WhatComesBeforeTheReplyIsSkipped) {
  struct Case {
    const char* name;
    std::function<Bytes(const Bytes& request)> before;
  };
  const Case cases[] = {
      {"many preambles", [](const Bytes&) { return Preambles(20); }},
      // 0x86 after a single preamble, 0x06 after none: neither starts a frame.
      {"line noise with delimiter bytes in it",
       [](const Bytes&) { return Bytes{0x00, 0xFF, 0x86, 0x13, 0x57, 0x06, 0x55}; }},
      {"a burst frame", [](const Bytes&) { return BurstFrame(); }},
      {"a burst frame with a bad checksum",
       [](const Bytes&) {
         Bytes frame = BurstFrame();
         frame.back() ^= 0x01;
         return frame;
       }},
      {"the modem's echo of the request",
       [](const Bytes& request) { return Join(Preambles(5), request); }},
  };
  auto link = OpenLink();
  Master master(link);
  // Identify comes before any script is set, and command 0 bypasses the script in any case.
  master.Identify();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The case's bytes go in front of the proper reply, which keeps its own 5 preambles.
    SetScript([before = c.before](int, const Bytes& request, Bytes reply) {
      return Join(before(request), reply);
    });
    EXPECT_EQ(master.Send(kEcho, {0x42}).data, Bytes{0x42});
    EXPECT_EQ(Attempts(), 1) << "found on the first try, not by a retry";
  }
}

TEST_F(SerialLinkWithDevice, AFailedTryIsRepeated) {
  struct Case {
    const char* name;
    std::function<std::optional<Bytes>(Bytes reply)> first;
  };
  const Case cases[] = {
      {"bad checksum",
       [](Bytes reply) -> std::optional<Bytes> {
         reply.back() ^= 0x5A;
         return reply;
       }},
      {"cut off mid-frame",
       [](Bytes reply) -> std::optional<Bytes> { return Bytes(reply.begin(), reply.end() - 3); }},
      {"silent", [](Bytes) -> std::optional<Bytes> { return std::nullopt; }},
  };
  SerialOptions options = FastOptions();
  // FastOptions, but with a longer reply timeout.
  options.reply_timeout = 300ms;
  auto link = OpenLink(options);
  Master master(link);
  master.Identify();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Only the first try is spoiled and the second gets the proper reply, so every case expects
    // exactly two attempts.
    SetScript([first = c.first](int attempt, const Bytes&, Bytes reply) -> std::optional<Bytes> {
      if (attempt == 1) return first(std::move(reply));
      return reply;
    });
    EXPECT_EQ(master.Send(kEcho, {7, 8}).data, (Bytes{7, 8}));
    EXPECT_EQ(Attempts(), 2);
  }
}

TEST_F(SerialLinkWithDevice, GivesUpAfterTheLastTryAndSaysWhy) {
  struct Case {
    const char* name;
    int retries;
    Script script;
    const char* reason;
    /// Silence is only known once the reply timeout has run out on every try.
    std::chrono::milliseconds at_least = 0ms;
  };
  const auto silent = [](int, const Bytes&, Bytes) -> std::optional<Bytes> { return std::nullopt; };
  // For Send(kEcho, {1}) the reply frame is 12 bytes, the figure the expected message names;
  // keeping 10 of them leaves the link waiting until the 50 ms gap timeout.
  const auto cut = [](int, const Bytes&, Bytes reply) -> std::optional<Bytes> {
    reply.resize(5 + 10);  // preambles, then 10 of the 12 bytes of the frame
    return reply;
  };
  const auto bad_checksum = [](int, const Bytes&, Bytes reply) -> std::optional<Bytes> {
    reply.back() ^= 0x01;
    return reply;
  };
  // Reasons are matched as substrings of the full message. A silent case lasts at least retries +
  // 1 reply timeouts: with 2 retries, 3 × 100 ms = 300 ms.
  const Case cases[] = {
      {"silent", 2, silent, "no reply within 100 ms after 3 tries", 300ms},
      {"silent without retries", 0, silent, "no reply within 100 ms after 1 try", 100ms},
      {"preambles only", 2,
       [](int, const Bytes&, Bytes) -> std::optional<Bytes> { return Preambles(5); },
       "no reply within 100 ms (heard 5 bytes of preambles or line noise) after 3 tries"},
      {"cut off", 2, cut, "the reply was cut off after 10 bytes of 12: no byte for 50 ms"},
      {"bad checksum", 2, bad_checksum, "bad checksum in the reply after 3 tries"},
      {"nothing but burst frames", 2,
       [](int, const Bytes&, Bytes) -> std::optional<Bytes> {
         Bytes bursts;
         for (int i = 0; i < 12; ++i) bursts = Join(bursts, BurstFrame());
         return bursts;
       },
       "no reply among the frames of other stations"},
      {"a different fault each time", 2,
       [=](int attempt, const Bytes& request, Bytes reply) {
         if (attempt == 1) return silent(attempt, request, reply);
         if (attempt == 2) return bad_checksum(attempt, request, reply);
         return cut(attempt, request, reply);
       },
       "no valid reply after 3 tries (1: no reply within 100 ms; 2: bad checksum in the reply; "
       "3: the reply was cut off"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SerialOptions options = FastOptions();
    options.retries = c.retries;
    // Each case opens its own link; the previous one goes out of scope at the end of the loop
    // body, which frees the port for the next.
    auto link = OpenLink(options);
    Master master(link);
    master.Identify();
    SetScript(c.script);
    const auto start = Clock::now();
    const std::string message = FailureOf<LinkError>([&] { master.Send(kEcho, {1}); });
    const auto elapsed = Clock::now() - start;
    // rfind from position 0 matches only at the start, so this checks that the message begins with
    // the port's name.
    EXPECT_EQ(message.rfind("serial://" + path + ": ", 0), 0u) << message;
    EXPECT_NE(message.find(c.reason), std::string::npos) << message;
    // Every case makes retries + 1 tries, whatever went wrong with the reply.
    EXPECT_EQ(Attempts(), c.retries + 1);
    // An upper bound well beyond the 100 ms and 50 ms timeouts of these options.
    EXPECT_LT(elapsed, 2s);
    EXPECT_GE(elapsed, c.at_least);
  }
}

TEST_F(SerialLinkWithDevice, OneLinkPerPort) {
  {
    auto first = OpenLink();
    const std::string message = FailureOf<LinkError>([&] { OpenLink(); });
    EXPECT_EQ(message,
              "serial://" + path + ": is in use by another program or link; close that one first");
  }
  // first went out of scope with the block above, so opening the port succeeds again.
  EXPECT_NO_THROW(OpenLink()) << "closing a link frees the port";
}

TEST(SerialLinkOpen, NamesThePortAndTheProblem) {
  const std::string file = ::testing::TempDir() + "serial_test_not_a_port";
  // The temporary stream writes one byte and closes at the end of the statement, leaving a regular
  // file that opens but is not a terminal.
  std::ofstream(file) << "x";
  struct Case {
    std::string path;
    const char* reason;
  };
  const Case cases[] = {
      {"/dev/no-such-serial-port", ": cannot open: No such file or directory; check the path"},
      {"/dev/null", ": is not a terminal: give the path of a serial port"},
      {file, ": is not a terminal"},
      {"/", ": cannot open: Is a directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    SerialOptions options;
    options.path = c.path;
    // Constructing the link is what opens the port, so the error comes from the constructor.
    const std::string message = FailureOf<LinkError>([&] { SerialLink link(options); });
    EXPECT_EQ(message.rfind("serial://" + c.path + c.reason, 0), 0u) << message;
  }
  ::unlink(file.c_str());
}

TEST(SerialLinkOpen, RefusesOptionsOutOfRange) {
  struct Case {
    const char* name;
    std::function<void(SerialOptions&)> change;
    const char* reason;
  };
  const Case cases[] = {
      {"no path", [](SerialOptions& o) { o.path.clear(); }, "no serial port given"},
      {"odd rate", [](SerialOptions& o) { o.baud = 1234; }, "1234 bit/s is not a serial rate"},
      {"negative retries", [](SerialOptions& o) { o.retries = -1; }, "-1 retries are out of range"},
      {"endless retries", [](SerialOptions& o) { o.retries = 1000; }, "use 0 to 10"},
      {"no reply timeout", [](SerialOptions& o) { o.reply_timeout = 0ms; }, "a reply timeout of 0"},
      {"no gap timeout", [](SerialOptions& o) { o.gap_timeout = -5ms; }, "a gap timeout of -5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SerialOptions options;
    // Each case changes one field of otherwise default options on an existing path and expects
    // std::invalid_argument rather than LinkError.
    options.path = "/dev/null";
    c.change(options);
    const std::string message = FailureOf<std::invalid_argument>([&] { SerialLink link(options); });
    EXPECT_NE(message.find(c.reason), std::string::npos) << message;
  }
}

TEST_F(SerialLinkWithDevice, DeviceSideAnswersOnlyRequestsItCouldRead) {
  Frame request;
  request.command = 0;
  // Five preambles and five frame bytes: 10 in all.
  const Bytes good = EncodeFrame(request, 5);
  Bytes bad_checksum = good;
  bad_checksum.back() ^= 0x01;
  // Starting at index 4 keeps only the last of the five preambles.
  const Bytes one_preamble(good.begin() + 4, good.end());
  const Bytes reply = EncodeFrame(ReplyTo(request), 5);

  // None of the frames written before the sleep is expected to reach Answer: one has a damaged
  // checksum, one a single preamble, and one stops after its address byte.
  WriteRaw(Join(bad_checksum, one_preamble));
  // The first 7 bytes are the 5 preambles, the delimiter and the one-byte address.
  WriteRaw(Bytes(good.begin(), good.begin() + 7));  // stops after the address
  std::this_thread::sleep_for(300ms);               // longer than the device's gap timeout
  WriteRaw(good);
  EXPECT_EQ(ReadRaw(reply.size()), reply);
  // Only the final, complete frame was recorded.
  EXPECT_EQ(Requests().size(), 1u);
}

TEST_F(SerialLinkWithDevice, DeviceSideSendsAtLeastFivePreambles) {
  Frame request;
  request.long_address = true;
  request.address = kAddress;
  request.command = kEcho;
  // The reply frame with no preambles; each script sends it behind `given` preambles, whatever the
  // request.
  const Bytes frame = EncodeFrame(ReplyTo(request), 0);
  // Preambles the script gives and preambles expected on the wire: fewer than five are raised to
  // five, five or more go out unchanged.
  const std::pair<std::size_t, std::size_t> cases[] = {{0, 5}, {2, 5}, {5, 5}, {9, 9}};
  for (const auto& [given, sent] : cases) {
    SCOPED_TRACE(given);
    SetScript([given = given, frame](int, const Bytes&, Bytes) -> std::optional<Bytes> {
      return Join(Preambles(given), frame);
    });
    WriteRaw(EncodeFrame(request, 5));
    // ReadRaw waits for exactly this length and then 50 ms more, so a surplus preamble would fail
    // the comparison as well.
    EXPECT_EQ(ReadRaw(sent + frame.size()), Join(Preambles(sent), frame));
  }
}

TEST_F(SerialLinkWithDevice, ADeviceThatThrowsIsReportedAndTheServerGoesOn) {
  // The exception on the first try goes to on_error and no reply is sent; the master's second try
  // gets the proper echo.
  SetScript([](int attempt, const Bytes&, Bytes reply) -> std::optional<Bytes> {
    if (attempt == 1) throw std::runtime_error("table 7 is missing");
    return reply;
  });
  SerialOptions options = FastOptions();
  options.reply_timeout = 300ms;
  Master master(OpenLink(options));
  EXPECT_EQ(master.Send(kEcho, {5}).data, Bytes{5});
  EXPECT_EQ(Attempts(), 2);
  const auto errors = Errors();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0], "the device failed on a request and stays silent: table 7 is missing");
  EXPECT_TRUE(server.running());
}

TEST_F(SerialLinkWithDevice, StopIsPromptAndStartResumes) {
  SerialOptions options = FastOptions();
  // No retries, so a Send while the server is stopped fails after one 100 ms reply timeout.
  options.retries = 0;
  auto link = OpenLink(options);
  Master master(link);
  master.Identify();

  const auto start = Clock::now();
  server.Stop();
  // Stop must return within 500 ms.
  EXPECT_LT(Clock::now() - start, 500ms);
  EXPECT_FALSE(server.running());
  EXPECT_THROW(master.Send(kEcho), LinkError);

  server.Start();
  // Start on a running server throws std::logic_error.
  EXPECT_THROW(server.Start(), std::logic_error);
  EXPECT_EQ(master.Send(kEcho, {9}).data, Bytes{9});
}

}  // namespace
}  // namespace hart
