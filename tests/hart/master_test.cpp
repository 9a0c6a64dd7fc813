/*
 * Exercises Master against a simulated device behind a FunctionLink. The fixture decodes each
 * request, turns it into a reply, lets a test alter that reply frame and encodes it again, while
 * recording every request and every frame the Master's observer reports. The tests cover learning
 * the long address through command 0 or command 11, choosing the preamble count, rejecting replies
 * that do not answer the request, comm-error and response-code handling, silence, encode failures
 * and the busy/delayed-response repeat policy. Most tests build a fresh Master per case, because
 * the learned address is kept in the Master.
 */
#include "hart/master.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "hart/function_link.hpp"

namespace hart {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The identity the simulated device reports. The Answer method builds it from the manufacturer
// field, this device type and the fixed id bytes, and tests compare master.address() against it.
constexpr LongAddress kDeviceAddress{0x26, 0xB4, 0x123456};

/// A device played by the test: answers command 0 on its polling address with its identity and
/// every other command with a fixed payload; each answer can be bent by `tamper` to misbehave.
class MasterWithDevice : public ::testing::Test {
 protected:
  std::uint8_t polling_address = 0;
  std::uint8_t manufacturer = kDeviceAddress.manufacturer;
  // Copied into the command 0 reply. PreamblesFollowWhatTheDeviceAsksFor checks how the Master
  // turns it into the preamble count of later requests.
  std::uint8_t requested_preambles = 5;
  Bytes payload{0x07, 0x3F, 0x80, 0x00, 0x00};
  // Runs on every reply, command 0 included, so cases that should only disturb later answers check
  // reply.command themselves.
  std::function<void(Frame&)> tamper;
  bool silent = false;

  std::vector<Bytes> requests;
  // Each entry holds the observer's sent flag and the raw frame bytes it was given.
  std::vector<std::pair<bool, Bytes>> observed;

  std::optional<Bytes> Answer(std::span<const std::uint8_t> bytes) {
    // The request is recorded before the silence check, so a silent device still counts the
    // request it ignored.
    requests.emplace_back(bytes.begin(), bytes.end());
    if (silent) return std::nullopt;
    // The reply starts as the decoded request, so its address, command and flags already match,
    // and each case breaks exactly one of them.
    Frame reply = DecodeFrame(bytes).frame;
    reply.type = FrameType::Reply;
    if (reply.command == 0) {
      // The first two bytes are the response code and device status. The Master strips them, which
      // is why Identify's reply data holds 12 of these 14 bytes.
      reply.data = {0x00,
                    0x00,
                    254,
                    manufacturer,
                    kDeviceAddress.device_type,
                    requested_preambles,
                    5,
                    1,
                    2,
                    0x08,
                    0x00,
                    0x12,
                    0x34,
                    0x56};
    } else {
      reply.data = {0x00, 0x00};
      reply.data.insert(reply.data.end(), payload.begin(), payload.end());
    }
    if (tamper) tamper(reply);
    // Every reply uses 5 preambles whatever the device asked for, so only requests show the
    // negotiated count.
    return EncodeFrame(reply, 5);
  }

  Master MakeMaster() {
    auto link = std::make_shared<FunctionLink>(
        [this](std::span<const std::uint8_t> bytes) { return Answer(bytes); });
    return Master(link, [this](bool sent, std::span<const std::uint8_t> frame) {
      observed.emplace_back(sent, Bytes(frame.begin(), frame.end()));
    });
  }

  // Counts the 0xFF bytes before the first other byte. A frame made only of 0xFF returns its full
  // size.
  static int LeadingPreambles(const Bytes& bytes) {
    int count = 0;
    while (count < static_cast<int>(bytes.size()) &&
           bytes[static_cast<std::size_t>(count)] == 0xFF) {
      ++count;
    }
    return count;
  }

  /// The ProtocolError's message, or a failure when the call succeeds.
  template <typename Error = ProtocolError>
  std::string FailureOf(const std::function<void()>& action) {
    // Only Error is caught. Any other exception leaves the test and fails it, and a call that
    // succeeds yields an empty string.
    try {
      action();
    } catch (const Error& error) {
      return error.what();
    }
    ADD_FAILURE() << "no error thrown";
    return {};
  }
};

TEST_F(MasterWithDevice, IdentifiesThenTalksToTheLongAddress) {
  Master master = MakeMaster();
  const Reply identity = master.Identify();
  EXPECT_EQ(identity.response_code, 0);
  ASSERT_EQ(identity.data.size(), 12u);
  ASSERT_TRUE(master.address().has_value());
  EXPECT_EQ(*master.address(), kDeviceAddress);
  // Command 0 goes out in short form to polling address 0 with exactly five preambles and no data.
  EXPECT_EQ(requests.at(0), (Bytes{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x02, 0x80, 0x00, 0x00, 0x82}));

  const Reply reply = master.Send(1, {0xAA});
  EXPECT_EQ(reply.data, payload);
  const DecodedFrame request = DecodeFrame(requests.at(1));
  EXPECT_TRUE(request.frame.long_address);
  EXPECT_EQ(request.frame.address, kDeviceAddress);
  EXPECT_TRUE(request.frame.primary_master);
  EXPECT_EQ(request.frame.command, 1);
  EXPECT_EQ(request.frame.data, Bytes{0xAA});

  // The observer sees each frame in order; the counters add up both directions.
  ASSERT_EQ(observed.size(), 4u);
  std::size_t total = 0;
  for (std::size_t i = 0; i < observed.size(); ++i) {
    // Even entries are sent requests and odd ones are received replies, so requests and replies
    // alternate.
    EXPECT_EQ(observed[i].first, i % 2 == 0);
    total += observed[i].second.size();
  }
  EXPECT_EQ(observed[0].second, requests.at(0));
  EXPECT_EQ(observed[2].second, requests.at(1));
  EXPECT_EQ(master.transactions(), 2u);
  // Both directions are summed, preambles included, so replies count as much as requests.
  EXPECT_EQ(master.bytes_on_wire(), total);
}

TEST_F(MasterWithDevice, SendIdentifiesFirstWhenNeeded) {
  Master master = MakeMaster();
  // Without a known address, Send first runs command 0 on its own and only then sends command 3.
  master.Send(3);
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_FALSE(DecodeFrame(requests[0]).frame.long_address);
  EXPECT_EQ(DecodeFrame(requests[0]).frame.command, 0);
  EXPECT_EQ(DecodeFrame(requests[1]).frame.command, 3);
}

TEST_F(MasterWithDevice, PreamblesFollowWhatTheDeviceAsksFor) {
  // Each pair is the count the device asks for and the count the Master must use. Asks below 5
  // become 5 (0 and 3), asks above 20 become 20 (30), and values in between are used as given.
  const std::pair<std::uint8_t, int> cases[] = {{0, 5}, {3, 5}, {5, 5}, {8, 8}, {20, 20}, {30, 20}};
  for (const auto& [asked, used] : cases) {
    SCOPED_TRACE(asked);
    requests.clear();
    requested_preambles = asked;
    Master master = MakeMaster();
    master.Identify();
    master.Send(1);
    // Command 0 goes out before the device's wish is known, so it always carries 5.
    EXPECT_EQ(LeadingPreambles(requests.at(0)), 5);
    EXPECT_EQ(LeadingPreambles(requests.at(1)), used);
  }
}

TEST_F(MasterWithDevice, MasterAndBurstBitsAndManufacturerHighBitsDoNotChangeTheAddress) {
  manufacturer = 0xE6;  // only the low 6 bits are part of the long address
  tamper = [](Frame& reply) {
    reply.burst = true;
    reply.primary_master = false;
  };
  Master master = MakeMaster();
  master.Identify();
  EXPECT_EQ(master.address()->manufacturer, 0x26);
  EXPECT_EQ(master.Send(1).data, payload);
  // Byte 6 is the first address byte after five preambles and the delimiter. Its low bits hold the
  // masked 0x26, not 0xE6.
  EXPECT_EQ(requests.at(1).at(6), 0xA6);
}

TEST_F(MasterWithDevice, RepliesThatDoNotAnswerTheRequestAreRejected) {
  struct Case {
    const char* name;
    std::function<void(Frame&)> tamper;
    const char* reason;
  };
  // Each case breaks one property of the reply to command 1. The error must name both the mismatch
  // and the request it answered.
  const Case cases[] = {
      {"other device id", [](Frame& f) { f.address.device_id ^= 1; },
       "comes from long address 26:B4:123457"},
      {"other device type", [](Frame& f) { f.address.device_type = 0xB5; }, "comes from"},
      {"short reply to a long request",
       [](Frame& f) {
         f.long_address = false;
         f.polling_address = 0;
       },
       "comes from polling address 0"},
      {"other command", [](Frame& f) { f.command = 2; }, "the reply is for command 2"},
      {"request frame", [](Frame& f) { f.type = FrameType::Request; },
       "request frame, not a reply"},
      {"burst frame", [](Frame& f) { f.type = FrameType::Burst; }, "burst frame, not a reply"},
      {"no status", [](Frame& f) { f.data = {0x00}; }, "carries 1 data bytes"},
      {"comm error summary",
       [](Frame& f) {
         // A first status byte with its top bit set is read as a comm error summary, and the
         // message names the flagged errors.
         f.data = {0x90, 0x00};
       },
       "communication error 0x90 (framing)"},
      {"several comm errors",
       [](Frame& f) {
         f.data = {0xC2, 0x00};
       },
       "(vertical parity, buffer overflow)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Cleared so Identify succeeds undisturbed, then the case's tamper is set only for the Send.
    tamper = nullptr;
    Master master = MakeMaster();
    master.Identify();
    tamper = c.tamper;
    const std::string message = FailureOf([&] { master.Send(1); });
    EXPECT_NE(message.find(c.reason), std::string::npos) << message;
    EXPECT_NE(message.find("command 1 to long address 26:B4:123456"), std::string::npos) << message;
  }
}

TEST_F(MasterWithDevice, ResponseCodesWithoutTheCommErrorBitAreHandedBack) {
  tamper = [](Frame& reply) {
    // 64 lacks the top bit, so it is returned instead of thrown. Both bytes are taken as status,
    // which leaves the data empty.
    if (reply.command == 1) reply.data = {64, 0x10};
  };
  Master master = MakeMaster();
  const Reply reply = master.Send(1);
  EXPECT_EQ(reply.response_code, 64);
  EXPECT_EQ(reply.device_status, 0x10);
  EXPECT_TRUE(reply.data.empty());
}

TEST_F(MasterWithDevice, IdentifyChecksTheCommandZeroReply) {
  struct Case {
    const char* name;
    std::function<void(Frame&)> tamper;
    const char* reason;
  };
  const Case cases[] = {
      {"other polling address", [](Frame& f) { f.polling_address = 1; },
       "comes from polling address 1"},
      {"status only",
       [](Frame& f) {
         // The two bytes are stripped as status, leaving no identity data. Identify rejects this
         // even though 64 is not a comm error.
         f.data = {64, 0x00};
       },
       "carries 0 data bytes"},
      {"no 254 marker", [](Frame& f) { f.data[2] = 0; }, "starts with 0 where 254 belongs"},
      {"comm error summary",
       [](Frame& f) {
         f.data = {0x82, 0x00};
       },
       "(buffer overflow)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    tamper = c.tamper;
    Master master = MakeMaster();
    const std::string message = FailureOf([&] { master.Identify(); });
    EXPECT_NE(message.find(c.reason), std::string::npos) << message;
    // A failed Identify leaves the Master without an address.
    EXPECT_FALSE(master.address().has_value());
  }
}

TEST_F(MasterWithDevice, GarbledReplyIsAProtocolErrorWithTheDecodeReason) {
  auto link = std::make_shared<FunctionLink>([](std::span<const std::uint8_t>) {
    // The last byte does not match the checksum of the bytes before it. The decode reason reaches
    // the caller inside the ProtocolError.
    return std::optional<Bytes>(Bytes{0xFF, 0xFF, 0x06, 0x80, 0x00, 0x02, 0x00, 0x00, 0x00});
  });
  // No observer is given here, so the Master must work without one.
  Master master(link);
  const std::string message = FailureOf([&] { master.Identify(); });
  EXPECT_NE(message.find("bad checksum: expected 0x84, got 0x00"), std::string::npos) << message;
}

TEST_F(MasterWithDevice, SilenceIsALinkError) {
  silent = true;
  Master master = MakeMaster();
  EXPECT_EQ(FailureOf<LinkError>([&] { master.Identify(); }), "the device did not answer");
  // The Master did not send the request again after the device stayed silent.
  EXPECT_EQ(requests.size(), 1u);
  EXPECT_FALSE(master.address().has_value());
}

TEST_F(MasterWithDevice, OversizedRequestSendsNothing) {
  Master master = MakeMaster();
  EXPECT_THROW(master.Send(1, Bytes(256)), EncodeError);
  EXPECT_THROW(master.Identify(16), EncodeError);
  // Both failures happen before the link is called, so nothing is recorded and the transaction
  // counter stays at zero.
  EXPECT_TRUE(requests.empty());
  EXPECT_EQ(master.transactions(), 0u);
}

}  // namespace
}  // namespace hart

namespace hart {
namespace {

// Busy and unfinished delayed responses are asked again with the identical request, never
// handed back as the command's result; a dead delayed response is started anew.
TEST_F(MasterWithDevice, BusyAndDelayedResponsesAreRepeatedUntilTheResult) {
  struct Case {
    const char* name;
    std::vector<std::uint8_t> codes;  // the answers before the result
  };
  const Case cases[] = {
      {"busy twice", {32, 32}},
      {"delayed response initiated, running, running", {33, 34, 34}},
      {"dead, then initiated and running", {33, 35, 33, 34}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    requests.clear();
    std::size_t answered = 0;
    // The first codes.size() answers to the command get the case's response code with zero status.
    // Later answers pass through unchanged, ending the repeats.
    tamper = [&](Frame& reply) {
      if (reply.command == 0) return;
      if (answered < c.codes.size()) reply.data = {c.codes[answered], 0};
      ++answered;
    };
    Master master = MakeMaster();
    master.Identify();
    // The first value caps the number of requests per command;
    // ADeviceThatStaysBusyIsReportedAfterTheLastRepeat shows a cap of 4 giving exactly 4 requests.
    master.SetBusyPolicy({10, std::chrono::milliseconds(1), std::chrono::milliseconds(4)});
    std::vector<int> repeats;
    master.SetBusyObserver(
        [&](int request, int most, std::uint8_t) { repeats.push_back(request * 100 + most); });
    const Reply reply = master.Send(130, {0x01, 0x02});
    EXPECT_EQ(reply.response_code, 0);
    EXPECT_EQ(reply.data, payload);
    // Command 0, then the request once and once per busy or delayed answer, unchanged.
    ASSERT_EQ(requests.size(), 2 + c.codes.size());
    // Every repeat is byte-identical to the first request.
    for (std::size_t i = 2; i < requests.size(); ++i) EXPECT_EQ(requests[i], requests[1]);
    EXPECT_EQ(repeats.size(), c.codes.size());
    EXPECT_EQ(repeats.front(), 210);
  }
}

TEST_F(MasterWithDevice, ADeviceThatStaysBusyIsReportedAfterTheLastRepeat) {
  tamper = [](Frame& reply) {
    if (reply.command != 0) reply.data = {34, 0};
  };
  Master master = MakeMaster();
  master.Identify();
  master.SetBusyPolicy({4, std::chrono::milliseconds(1), std::chrono::milliseconds(2)});
  const std::string message = FailureOf<DeviceBusyError>([&] { master.Send(130, {0x01}); });
  EXPECT_NE(message.find("device busy: command 130 was answered \"delayed response running\" "
                         "(response code 34) through 4 requests"),
            std::string::npos)
      << message;
  // Command 0 plus exactly as many requests as the cap allows.
  EXPECT_EQ(requests.size(), 1u + 4u);
}

TEST_F(MasterWithDevice, IdentifyByTagAsksTheBroadcastAddressAndLearnsTheDevice) {
  Master master = MakeMaster();
  // This is set after MakeMaster, but Answer reads the field on each call, so it still applies.
  // The command 11 reply gets the identity layout so the Master can learn the address.
  tamper = [](Frame& reply) {
    if (reply.command != 11) return;
    reply.data = {0, 0, 254, 0x26, 0xB4, 5, 5, 1, 2, 0x08, 0x00, 0x12, 0x34, 0x56};
  };
  const Bytes tag = {0x50, 0x54, 0xD4, 0x50, 0x11, 0xF1};
  const Reply reply = master.IdentifyByTag(tag);
  EXPECT_EQ(reply.response_code, 0);
  ASSERT_TRUE(master.address().has_value());
  EXPECT_EQ(*master.address(), kDeviceAddress);
  const Frame request = DecodeFrame(requests.at(0)).frame;
  EXPECT_TRUE(request.long_address);
  // The request goes to a default-constructed long address, because no address has been learned
  // yet.
  EXPECT_EQ(request.address, LongAddress{});
  EXPECT_EQ(request.command, 11);
  EXPECT_EQ(request.data, tag);
  master.Send(1);
  // The address learned from command 11 is used for later commands.
  EXPECT_EQ(DecodeFrame(requests.at(1)).frame.address, kDeviceAddress);
}

}  // namespace
}  // namespace hart
