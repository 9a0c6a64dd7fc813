/*
 * Exercises the simulated device through the shared DeviceFixture. Each test builds request frames
 * with ShortRequest or LongRequest and hands them to the device, either directly through
 * HandleFrame or through the Exchange, Ask and Code helpers. It then checks the reply, whose data
 * holds a response code byte and a status byte before the payload. Tests that need a clean device
 * assign a newly built sim::Corvane80 on the same clock to the fixture's device, so every later
 * helper call talks to the new one. The tests advance simulated time with clock->Advance, which
 * drives the totalizers, operating hours and delayed responses. Most writes need Unlock or
 * UnlockService first, because a locked device refuses them with code 16.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "hart/master.hpp"
#include "hart/status.hpp"
#include "sim_test_support.hpp"

namespace {

using sim_test::Bytes;
using sim_test::DeviceFixture;
using sim_test::LongRequest;
using sim_test::Select;
using sim_test::ShortRequest;
using sim_test::WriteByte;
using sim_test::WriteFloat;

// Masks for the status byte, data.at(1) of a reply; the tests check them with a bitwise and, so
// other bits set in the same byte do not matter.
constexpr std::uint8_t kConfigChanged = 0x40;
constexpr std::uint8_t kColdStart = 0x20;
constexpr std::uint8_t kMoreStatus = 0x10;
constexpr std::uint8_t kCurrentFixed = 0x08;

// The whole payload expected from command 0 and from command 11. It is compared byte for byte, so
// any change to the identity the device reports must be made here too.
const Bytes kIdentity = {254, 0x6A, 0xB4, 5, 5, 6, 2, 0x08, 0, 0x0C, 0x5A, 0x31};

// Drops the response code and the status byte that lead every reply's data, leaving only the
// command's own bytes. The reply must hold at least two bytes.
Bytes Payload(const hart::Frame& reply) {
  return {reply.data.begin() + 2, reply.data.end()};
}

// Six bytes of packed ASCII carry eight characters, so a short tag such as "CV80" is padded and
// then packed into the same six-byte form the device compares against in command 11.
Bytes PackedTag(const std::string& tag) {
  hart::Writer out;
  out.PackedAscii(tag, 6);
  return out.Take();
}

// --- Addressing and identity --------------------------------------------------------------

using IdentityTest = DeviceFixture;

// Polling address 6 is where the factory device answers command 0; other tests move it or expect
// no reply elsewhere.
TEST_F(IdentityTest, Command0AtThePollingAddressAnswersWithTheUniqueIdentifier) {
  const auto reply = Exchange(ShortRequest(0, 6));
  ASSERT_TRUE(reply.has_value());
  EXPECT_FALSE(reply->long_address);
  EXPECT_EQ(reply->polling_address, 6);
  EXPECT_EQ(reply->type, hart::FrameType::Reply);
  EXPECT_EQ(reply->data.at(0), 0);
  EXPECT_EQ(Payload(*reply), kIdentity);
}

// The broadcast long address plus a matching tag reaches the device, and the reply echoes that
// address rather than the device's own.
TEST_F(IdentityTest, Command11FindsTheDeviceByTagThroughTheBroadcastAddress) {
  hart::Frame request = LongRequest(11, PackedTag("CV80"));
  request.address = {};
  const auto reply = Exchange(request);
  ASSERT_TRUE(reply.has_value());
  EXPECT_EQ(reply->address, hart::LongAddress{});
  EXPECT_EQ(Payload(*reply), kIdentity);

  // The frame stays unchanged except for its tag, so the missing reply can come only from the tag
  // comparison.
  request.data = PackedTag("OTHER");
  EXPECT_FALSE(Exchange(request).has_value()) << "another device's tag must find nothing";
}

// Each case must yield no reply at all (nullopt), not an error reply; addressing and framing
// faults are dropped silently.
TEST_F(IdentityTest, FramesForOtherDevicesOrUnreadableFramesGetNoAnswer) {
  struct Case {
    const char* what;
    Bytes bytes;
  };
  hart::Frame other_id = LongRequest(1);
  // One more than the device's own id, so the long address misses by exactly one field.
  other_id.address.device_id = sim::kDeviceId + 1;
  hart::Frame other_type = LongRequest(1);
  other_type.address.device_type = 0xB5;
  hart::Frame broadcast_read = LongRequest(1);
  broadcast_read.address = {};
  Bytes bad_checksum = hart::EncodeFrame(LongRequest(1));
  // Flipping one bit of the last encoded byte spoils the frame's check while leaving its length
  // intact.
  bad_checksum.back() ^= 0x01;
  Bytes truncated = hart::EncodeFrame(LongRequest(1));
  // Cutting off three bytes leaves a frame shorter than its own header announces.
  truncated.resize(truncated.size() - 3);
  hart::Frame reply_frame = LongRequest(1);
  reply_frame.type = hart::FrameType::Reply;
  const std::vector<Case> cases = {
      {"command 0 at another polling address", hart::EncodeFrame(ShortRequest(0, 0))},
      {"command 1 in a short frame", hart::EncodeFrame(ShortRequest(1, 6))},
      {"another device id", hart::EncodeFrame(other_id)},
      {"another device type", hart::EncodeFrame(other_type)},
      {"command 1 to the broadcast address", hart::EncodeFrame(broadcast_read)},
      {"a bad checksum", bad_checksum},
      {"a truncated frame", truncated},
      {"a reply frame", hart::EncodeFrame(reply_frame)},
      {"no bytes", {}},
      {"preambles only", Bytes(5, 0xFF)},
  };
  // HandleFrame takes raw bytes, which lets the malformed cases bypass the encoder that Exchange
  // would use.
  for (const auto& c : cases) {
    EXPECT_FALSE(device->HandleFrame(c.bytes).has_value()) << c.what;
  }
}

// The reply's primary_master matches the request's false, which shows that the master bit is
// echoed and not always set.
TEST_F(IdentityTest, TheMasterAndBurstBitsOfTheAddressAreIgnoredAndTheMasterBitEchoed) {
  hart::Frame request = LongRequest(0);
  request.primary_master = false;
  request.burst = true;
  const auto reply = Exchange(request);
  ASSERT_TRUE(reply.has_value());
  EXPECT_FALSE(reply->primary_master);
  EXPECT_EQ(Payload(*reply), kIdentity);
}

// The link wraps the fixture's own device pointer, so the master talks to the same instance the
// other tests inspect. Identify records the long address, and Send then uses it.
TEST_F(IdentityTest, AMasterIdentifiesTheDeviceAndTalksToItThroughTheLink) {
  hart::Master master(std::make_shared<sim::DeviceLink>(device));
  const auto identity = master.Identify(6);
  EXPECT_EQ(identity.data, kIdentity);
  ASSERT_TRUE(master.address().has_value());
  EXPECT_EQ(master.address()->device_id, sim::kDeviceId);
  const auto pv = master.Send(1);
  EXPECT_EQ(pv.response_code, 0);
  EXPECT_EQ(pv.data.size(), 5u);
}

// Polling address 3 has no device, so HandleFrame yields nothing and the link turns that silence
// into a LinkError.
TEST_F(IdentityTest, ALinkReportsASilentDeviceAsALinkError) {
  sim::DeviceLink link(device);
  EXPECT_THROW(link.Transact(hart::EncodeFrame(ShortRequest(0, 3))), hart::LinkError);
}

// --- Universal and common-practice commands -----------------------------------------------

using UniversalTest = DeviceFixture;

TEST_F(UniversalTest, ReadCommandsAnswerWithTheirLayouts) {
  // Pairs of command and payload size; each reply must be two bytes longer to hold the response
  // code and status.
  const std::vector<std::pair<std::uint8_t, std::size_t>> layouts = {
      {1, 5}, {2, 8}, {3, 24}, {12, 24}, {13, 21}, {14, 16}, {15, 17}, {16, 3}, {48, 25}, {50, 4}};
  for (const auto& [command, size] : layouts) {
    const auto reply = Ask(command);
    EXPECT_EQ(reply.data.at(0), 0) << "command " << int{command};
    EXPECT_EQ(reply.data.size(), size + 2) << "command " << int{command};
  }
}

TEST_F(UniversalTest, DynamicVariablesFollowTheAssignmentsAndTheirUnits) {
  auto reply = Ask(3);
  hart::Reader in(reply.data);
  // Skips the response code and the status byte before the payload's fields.
  in.Bytes(2);
  const float current = in.Float();
  // On a 4 to 20 mA output, 5000 kg/h sits halfway through 0 to 10000 kg/h, so 4 + 16 × 0.5 = 12
  // mA.
  EXPECT_NEAR(current, 12.0, 0.2);  // 5000 kg/h on 0 to 10000 kg/h
  EXPECT_EQ(in.Unsigned(1), 75u);   // PV kg/h
  EXPECT_NEAR(in.Float(), 5000.0, 100.0);
  EXPECT_EQ(in.Unsigned(1), 19u);  // SV m³/h
  EXPECT_NEAR(in.Float(), 5000.0 / 998.2, 0.2);
  EXPECT_EQ(in.Unsigned(1), 92u);  // TV kg/m³
  EXPECT_NEAR(in.Float(), 998.2, 1.0);
  EXPECT_EQ(in.Unsigned(1), 32u);  // QV °C
  EXPECT_NEAR(in.Float(), 20.0, 1.0);

  // Checks the factory assignment first, so that the later read shows command 51 replaced all four
  // codes.
  EXPECT_EQ(Payload(Ask(50)), (Bytes{2, 5, 7, 9}));
  Unlock();
  // Command 51 is a write, so it needs the Unlock just before it; without that it would be
  // refused.
  ASSERT_EQ(Code(51, {9, 250, 0, 2}), 0);
  EXPECT_EQ(Payload(Ask(50)), (Bytes{9, 250, 0, 2}));
  reply = Ask(1);
  EXPECT_EQ(reply.data.at(2), 32u) << "PV now temperature in °C";
  reply = Ask(3);
  hart::Reader moved(reply.data);
  // Six bytes skip the response code, the status and the four-byte current, landing on the PV
  // unit.
  moved.Bytes(6);
  EXPECT_EQ(moved.Unsigned(1), 32u);
  moved.Float();
  EXPECT_EQ(moved.Unsigned(1), 61u) << "SV totalizer 1 in kg";
  moved.Float();
  EXPECT_EQ(moved.Unsigned(1), 251u) << "TV unassigned";
  // The unassigned value is a NaN, and NaN never compares equal to itself, so its bits are
  // compared instead of the float.
  EXPECT_EQ(std::bit_cast<std::uint32_t>(moved.Float()), hart::kNotANumberBits);
}

TEST_F(UniversalTest, SelectedUnitsConvertTheValuesCommandsReport) {
  Unlock();
  // Selector 868 sub-index 1 picks the mass flow unit; the value 4 leads to unit code 73 in the
  // next reply.
  ASSERT_EQ(Code(175, WriteByte(868, 1, 4)), 0);  // kg/s
  const auto reply = Ask(1);
  hart::Reader in(reply.data);
  in.Bytes(2);
  EXPECT_EQ(in.Unsigned(1), 73u);
  // 5000 kg/h ÷ 3600 ≈ 1.389 kg/s.
  EXPECT_NEAR(in.Float(), 5000.0 / 3600.0, 0.03);
  ASSERT_EQ(Code(175, WriteByte(877, 1, 2)), 0);  // °F
  // 20 °C × 9/5 + 32 = 68 °F; parameter 623 reports the temperature in the newly selected unit.
  EXPECT_NEAR(ReadFloat(623), 68.0, 2.0);
}

// Field order of command 15: alarm selection, transfer function, range unit, upper and lower range
// values, damping, write protect, then a final byte.
TEST_F(UniversalTest, OutputInformationCarriesTheCurrentOutputsRange) {
  const auto reply = Ask(15);
  hart::Reader in(reply.data);
  in.Bytes(2);
  EXPECT_EQ(in.Unsigned(1), 1u);  // failsafe MIN. CURRENT: low alarm
  EXPECT_EQ(in.Unsigned(1), 0u);  // linear
  EXPECT_EQ(in.Unsigned(1), 75u);
  EXPECT_EQ(in.Float(), 10000.0f);  // 20 mA value first
  EXPECT_EQ(in.Float(), 0.0f);
  EXPECT_EQ(in.Float(), 1.0f);
  EXPECT_EQ(in.Unsigned(1), 0u);
  EXPECT_EQ(in.Unsigned(1), 0x6Au);
}

TEST_F(UniversalTest, TextAndIdentityWritesNeedAccessAndReadBack) {
  hart::Writer texts;
  texts.PackedAscii("FT-101", 6);
  texts.PackedAscii("BOILER FEED", 12);
  texts.Date({3, 4, 2025});
  const Bytes tag_request = texts.Take();
  hart::Writer message;
  message.PackedAscii("HELLO PLANT", 24);

  // Both writes are refused with code 16 while locked; the read of command 13 right after shows
  // that the tag kept its factory value.
  EXPECT_EQ(Code(18, tag_request), 16) << "locked";
  EXPECT_EQ(Code(17, message.bytes()), 16) << "locked";
  auto reply = Ask(13);
  hart::Reader unchanged(reply.data);
  unchanged.Bytes(2);
  // Six packed bytes decode to eight characters, so the four-letter factory tag comes back padded
  // with spaces.
  EXPECT_EQ(unchanged.PackedAscii(6), "CV80    ");

  Unlock();
  // Command 18 replies with exactly the bytes it was sent, and command 13 then reads the same
  // layout back.
  EXPECT_EQ(Payload(Ask(18, tag_request)), tag_request);
  EXPECT_EQ(Payload(Ask(13)), tag_request);
  EXPECT_EQ(Code(17, message.bytes()), 0);
  EXPECT_EQ(Payload(Ask(12)), message.bytes());
  EXPECT_EQ(Payload(Ask(19, {0x01, 0x02, 0x03})), (Bytes{0x01, 0x02, 0x03}));
  EXPECT_EQ(Payload(Ask(16)), (Bytes{0x01, 0x02, 0x03}));

  // Command 11 now matches the new tag, which shows the write reached the value used for
  // addressing as well as for reading.
  hart::Frame by_new_tag = LongRequest(11, PackedTag("FT-101"));
  by_new_tag.address = {};
  EXPECT_TRUE(Exchange(by_new_tag).has_value());
}

TEST_F(UniversalTest, PollingAddressMovesWhereCommand0IsAnswered) {
  // Code 2 refuses address 16, while address 3 is taken and echoed. After that, command 0 answers
  // only at 3.
  EXPECT_EQ(Code(6, {16}), 2);
  EXPECT_EQ(Payload(Ask(6, {3})), Bytes{3});
  EXPECT_FALSE(Exchange(ShortRequest(0, 6)).has_value());
  EXPECT_TRUE(Exchange(ShortRequest(0, 3)).has_value());
  // Parameter 8039 reads the new polling address, so both views stay in step after command 6.
  EXPECT_EQ(ReadFloat(8039), 3.0f) << "the bus address mirrors the polling address";
}

TEST_F(UniversalTest, RefusalsCarryTheirCodesAndChangeNothing) {
  struct Case {
    const char* what;
    std::uint8_t command;
    Bytes data;
    std::uint8_t code;
  };
  const std::vector<Case> cases = {
      {"command 6 without data", 6, {}, 5},
      {"command 11 with a short tag", 11, {0x50, 0x54}, 5},
      {"command 17 with a short message", 17, Bytes(10, 0x20), 5},
      {"command 18 with a short tag", 18, Bytes(20, 0x20), 5},
      {"command 19 with two bytes", 19, {1, 2}, 5},
      {"command 51 with three codes", 51, {2, 5, 7}, 5},
      {"command 51 with PV code 3", 51, {3, 5, 7, 9}, 2},
      {"command 51 with QV code 12", 51, {2, 5, 7, 12}, 2},
      {"command 18 with month 13", 18,
       [] {
         // Bytes 0 to 17 hold the packed tag and descriptor, bytes 18 to 20 the date. Only the
         // month is out of range, so the date check alone must refuse it.
         Bytes b(21, 0x82);
         b[18] = 1;
         b[19] = 13;  // month
         b[20] = 100;
         return b;
       }(),
       2},
      {"an unimplemented command", 100, {}, 64},
  };
  Unlock();
  // Snapshots taken before the refusals; comparing against them afterwards proves that no refused
  // request changed the assignment or the tag.
  const Bytes assignment = Payload(Ask(50));
  const Bytes tag = Payload(Ask(13));
  for (const auto& c : cases) {
    // Every refusal must come back with just the two header bytes and no payload.
    const auto reply = Ask(c.command, c.data);
    EXPECT_EQ(reply.data.at(0), c.code) << c.what;
    EXPECT_EQ(reply.data.size(), 2u) << c.what << ": an error reply carries the status only";
  }
  EXPECT_EQ(Payload(Ask(50)), assignment);
  EXPECT_EQ(Payload(Ask(13)), tag);
}

TEST_F(UniversalTest, StatusBitsReportColdStartConfigurationChangeAndMoreStatus) {
  const auto first = Ask(1);
  EXPECT_TRUE(first.data.at(1) & kColdStart);
  // Cold start is reported per master: a second read by the same master clears it, while the
  // secondary master still sees it on its first request.
  EXPECT_FALSE(Ask(1).data.at(1) & kColdStart) << "cold start reported once per master";
  hart::Frame secondary = LongRequest(1);
  secondary.primary_master = false;
  EXPECT_TRUE(Exchange(secondary)->data.at(1) & kColdStart);

  EXPECT_FALSE(Ask(1).data.at(1) & kConfigChanged);
  Unlock();
  // Entering the access code during Unlock already counts as a configuration change. Command 38
  // then clears the flag.
  EXPECT_TRUE(Ask(1).data.at(1) & kConfigChanged);
  EXPECT_EQ(Code(38), 0);
  EXPECT_FALSE(Ask(1).data.at(1) & kConfigChanged);
  EXPECT_EQ(Code(174, Select(868, 1)), 0);
  EXPECT_FALSE(Ask(1).data.at(1) & kConfigChanged) << "a read changes nothing";
  // Code 24 lies beyond the unit list, so the write is refused with code 2 and the flag stays
  // clear.
  EXPECT_EQ(Code(175, WriteByte(868, 1, 24)), 2);
  EXPECT_FALSE(Ask(1).data.at(1) & kConfigChanged) << "a refused write changes nothing";

  EXPECT_FALSE(Ask(1).data.at(1) & kMoreStatus);
  // Switching on the current simulation and writing 7.5 sets both the more-status and the
  // fixed-current bits; command 2 then reports the fixed 7.5.
  ASSERT_EQ(Code(175, WriteByte(2924, 1, 1)), 0);  // current simulation on
  ASSERT_EQ(Code(175, WriteFloat(2925, 1, 7.5f)), 0);
  const auto status = Ask(48);
  // Byte 14 of the command 48 payload, offset by the two header bytes.
  EXPECT_EQ(status.data.at(2 + 14), 0x80) << "SIM.CURR.OUT 1";
  EXPECT_TRUE(status.data.at(1) & kMoreStatus);
  EXPECT_TRUE(status.data.at(1) & kCurrentFixed);
  const auto current = Ask(2);
  hart::Reader in(current.data);
  in.Bytes(2);
  EXPECT_EQ(in.Float(), 7.5f);
}

// --- Parameter tables (commands 174 to 181) -----------------------------------------------

using ParameterTest = DeviceFixture;

TEST_F(ParameterTest, ReadsReachEveryTableAndSubIndex) {
  // ReadParameter(command, number, sub-index) returns a Reader already placed on the value. Table
  // 1 is read through 174, table 2 through 176, and module slots through the sub-index of 178 and
  // 180.
  EXPECT_EQ(ReadParameter(174, 868, 1).Unsigned(1), 6u);   // SYSUNITMASSFLOW kg/h
  EXPECT_EQ(ReadParameter(174, 1648, 1).Unsigned(1), 0u);  // locked
  EXPECT_EQ(ReadParameter(174, 8044, 1).Ascii(16), "AVELUND         ");
  EXPECT_EQ(ReadParameter(174, 2919, 1).Float(), 10000.0f);
  EXPECT_EQ(ReadParameter(176, 12160, 1).Float(), 0.0f);  // table 2
  EXPECT_EQ(ReadParameter(176, 10141, 1).Ascii(16), "V2.00.06        ");
  EXPECT_EQ(ReadParameter(178, 2, 2).Signed(1), 96);  // slot 2: current output 2
  EXPECT_EQ(ReadParameter(180, 2, 3).Signed(1), 68);  // slot 3: pulse/frequency
  EXPECT_EQ(ReadParameter(180, 2, 4).Signed(1), 76);  // slot 4: status input
  EXPECT_EQ(ReadParameter(180, 10124, 4).Unsigned(1), 7u);
  // Only the length is checked, which pins down that these texts are 17 characters rather than 16.
  EXPECT_EQ(ReadParameter(174, 10115, 1).Ascii(17).size(), 17u);  // 17-character texts
}

TEST_F(ParameterTest, WritesThroughEachTableReadBack) {
  // Table 2 writes need the service level, which Unlock alone does not give.
  UnlockService();
  const auto reply = Ask(177, WriteFloat(12160, 1, 42.5f));
  // A table write replies with its own request bytes, value included.
  EXPECT_EQ(Payload(reply), WriteFloat(12160, 1, 42.5f));
  EXPECT_EQ(ReadParameter(176, 12160, 1).Float(), 42.5f);
  ASSERT_EQ(Code(175, WriteByte(2922, 1, 3)), 0);
  EXPECT_EQ(ReadCode(2922), 3u);
  hart::Writer name;
  // A text write is laid out like the others: selector (number and sub-index), the 251 byte, then
  // the value, here 16 ASCII characters padded with spaces.
  name.Bytes(Select(10084, 1));
  name.Unsigned(251, 1);
  name.Ascii("LINE 4", 16);
  ASSERT_EQ(Code(175, name.bytes()), 0);
  EXPECT_EQ(ReadParameter(174, 10084, 1).Ascii(16), "LINE 4          ");
}

TEST_F(ParameterTest, RefusalsCarryTheirCodesAndLeaveTheValue) {
  struct Case {
    const char* what;
    int level;  // 0 locked, 1 customer, 2 service
    std::uint8_t command;
    Bytes data;
    std::uint8_t code;
  };
  const std::vector<Case> cases = {
      {"unknown number", 2, 174, Select(9999, 1), 6},
      {"number of table 1 asked of table 2", 2, 176, Select(868, 1), 6},
      {"number of table 2 asked of table 1", 2, 174, Select(12160, 1), 6},
      {"sub-index the command does not serve", 2, 174, Select(868, 2), 6},
      {"sub-index 1 through command 180", 2, 180, Select(2, 1), 6},
      {"read without a sub-index", 2, 174, {0x03, 0x64}, 5},
      {"write without a value", 2, 175, {0x03, 0x64, 1, 251}, 5},
      {"float write with three value bytes", 2, 175, {0x0B, 0x69, 1, 251, 0x42, 0, 0}, 5},
      {"read-only measured value", 2, 175, WriteFloat(617, 1, 1.0f), 7},
      {"read-only access level", 2, 175, WriteByte(1648, 1, 3), 7},
      {"read-only module slot", 2, 181, Bytes{0, 2, 4, 251, 72}, 7},
      {"unit selector while locked", 0, 175, WriteByte(868, 1, 4), 16},
      {"private code while locked", 0, 175, WriteFloat(1647, 1, 55.0f), 16},
      {"K-factor at customer level", 1, 175, WriteFloat(11374, 1, 1.5f), 16},
      {"totalizer sum below administrator level", 2, 175, WriteFloat(1902, 1, 5.0f), 16},
      {"unit code beyond the list", 1, 175, WriteByte(868, 1, 24), 2},
      {"current span code of output 2 on output 1", 1, 175, WriteByte(2917, 1, 4), 2},
      {"contrast above 100 %", 1, 175, WriteFloat(1639, 1, 101.0f), 3},
      {"contrast below 10 %", 1, 175, WriteFloat(1639, 1, 9.5f), 4},
      {"time constant below 0.01 s", 1, 175, WriteFloat(2921, 1, 0.0f), 4},
      {"not a number", 1, 175, WriteFloat(2921, 1, std::nanf("")), 2},
      {"density set value far from the density", 1, 175, WriteFloat(8309, 1, 2000.0f), 3},
      {"totalizer reset with 2", 1, 175, WriteByte(1899, 1, 2), 2},
      {"system reset with 4", 1, 175, WriteByte(9841, 1, 4), 2},
      {"text with a control character", 1, 175,
       [] {
         Bytes b = Select(10084, 1);
         b.push_back(251);
         b.insert(b.end(), 16, 0x07);
         return b;
       }(),
       2},
  };
  for (const auto& c : cases) {
    // A new device for each case keeps the access level and earlier writes of one case from
    // leaking into the next.
    auto fresh = std::make_shared<sim::Corvane80>(clock);
    device = fresh;
    if (c.level == 1) Unlock();
    if (c.level == 2) UnlockService();
    // Clearing the low bit turns each write into its read: 175 becomes 174, 177 becomes 176 and
    // 181 becomes 180, while even commands stay as they are.
    const std::uint8_t read = c.command & ~1;
    const bool selectable = c.data.size() >= 3;
    // The first three data bytes give a big-endian parameter number and a sub-index. For example
    // {0x03, 0x64, 1} selects 868 sub-index 1, which is read before and after the refused request.
    const Bytes select = selectable ? Select((c.data[0] << 8) | c.data[1], c.data[2]) : Bytes{};
    const Bytes before = selectable ? Payload(Ask(read, select)) : Bytes{};
    const auto reply = Ask(c.command, c.data);
    EXPECT_EQ(reply.data.at(0), c.code) << c.what;
    EXPECT_EQ(reply.data.size(), 2u) << c.what;
    if (selectable) {
      EXPECT_EQ(Payload(Ask(read, select)), before)
          << c.what << ": a refused write changes nothing";
    }
  }
}

TEST_F(ParameterTest, AccessLevelFollowsTheCodesEntered) {
  struct Step {
    float code;
    std::uint32_t level;
    float reads_back;
  };
  // The service code is fetched instead of written out, so the test follows whatever value the
  // device accepts.
  const float service = static_cast<float>(cv80::ServiceAccessCode());
  const std::vector<Step> steps = {
      {1234, 0, 1234},  // wrong code: stays locked
      {0, 1, 0},        // the factory private code
      {service, 2, 0},  // service access; the code itself is never read back
      {42, 0, 42},      // any other code locks again
  };
  // Counts accepted entries; parameter 1716 must match it after each step.
  float entries = 0;
  for (const auto& step : steps) {
    ASSERT_EQ(EnterCode(step.code), 0);
    ++entries;
    EXPECT_EQ(ReadCode(1648), step.level) << "after code " << step.code;
    EXPECT_EQ(ReadFloat(1646), step.reads_back);
    EXPECT_EQ(ReadFloat(1716), entries);
  }
  // EnterCode returns the response code, so 10000 is refused with 3 and leaves the entry count as
  // it was.
  EXPECT_EQ(EnterCode(10000), 3) << "a code above 9999";
  EXPECT_EQ(ReadFloat(1716), entries) << "a refused entry is not counted";

  // A new private code takes over from the factory one.
  Unlock();
  // Once 4711 becomes the private code, entering 0 locks the device and entering 4711 unlocks it.
  ASSERT_EQ(Code(175, WriteFloat(1647, 1, 4711)), 0);
  ASSERT_EQ(EnterCode(0), 0);
  EXPECT_EQ(ReadCode(1648), 0u) << "0 is no longer the private code";
  ASSERT_EQ(EnterCode(4711), 0);
  EXPECT_EQ(ReadCode(1648), 1u);
}

TEST_F(ParameterTest, ServiceLevelOpensServiceParameters) {
  Unlock();
  EXPECT_EQ(Code(175, WriteFloat(11374, 1, 1.5f)), 16);
  UnlockService();
  EXPECT_EQ(Code(175, WriteFloat(11374, 1, 1.5f)), 0);
  EXPECT_EQ(ReadFloat(11374), 1.5f);
  EXPECT_EQ(Code(175, WriteFloat(11384, 1, 2.0f)), 16) << "KM needs the administrator";
}

// --- One-shot parameters and totalizers ---------------------------------------------------

using ProcessTest = DeviceFixture;

TEST_F(ProcessTest, TotalizersIntegrateTheAssignedFlowOverSimulatedTime) {
  // One hour at 5000 kg/h is 5000 kg. At 998.2 kg/m³ that is about 5.009 m³ for the volume
  // totalizer.
  clock->Advance(3600);
  EXPECT_NEAR(ReadFloat(1902), 5000.0, 50.0);          // totalizer 1: kg of mass
  EXPECT_NEAR(ReadFloat(2158), 5000.0 / 998.2, 0.06);  // totalizer 2: m³ of volume
  EXPECT_NEAR(ReadFloat(1912), 5000.0, 50.0);          // inventory in kg
  EXPECT_EQ(ReadFloat(9836), 3600.0f);                 // operating hours in seconds
  // Another half hour adds 2500 kg, giving 7500 kg, and the hours reach 3600 + 1800 = 5400 s.
  clock->Advance(1800);
  EXPECT_NEAR(ReadFloat(1902), 7500.0, 75.0);
  EXPECT_EQ(ReadFloat(9836), 5400.0f);

  Unlock();
  // The change to t converts the running sum and the grand total in place: 7500 kg becomes 7.5 t.
  ASSERT_EQ(Code(175, WriteByte(1893, 1, 2)), 0);  // totalizer 1 in t
  EXPECT_NEAR(ReadFloat(1902), 7.5, 0.075);
  EXPECT_NEAR(ReadFloat(1904), 7.5, 0.075);
}

TEST_F(ProcessTest, TotalizerModesCountOnlyTheirDirection) {
  Unlock();
  // A reversed sensor makes the mass flow negative. The forward-only totalizer 1 then counts
  // nothing, while the reverse-only totalizer 2 on mass counts the full 5000 kg.
  ASSERT_EQ(Code(175, WriteByte(8548, 1, 1)), 0);  // sensor installed the other way
  ASSERT_EQ(Code(175, WriteByte(1896, 1, 1)), 0);  // totalizer 1 forward only
  ASSERT_EQ(Code(175, WriteByte(2148, 1, 1)), 0);  // totalizer 2 on mass flow ...
  ASSERT_EQ(Code(175, WriteByte(2152, 1, 2)), 0);  // ... reverse only
  clock->Advance(3600);
  EXPECT_EQ(ReadFloat(1902), 0.0f);
  EXPECT_NEAR(ReadFloat(2158), 5000.0, 50.0);
  EXPECT_LT(ReadFloat(617), 0.0f) << "mass flow reads negative";
}

TEST_F(ProcessTest, TotalsCarryIntoTheOverflowCounter) {
  UnlockService();  // not enough for the sums themselves
  // 25 000 010 = 2 × 10 000 000 + 5 000 010, so the overflow counter reads 2 and the remainder
  // stays in the sum. A float near 5 million has a spacing of 0.5, which the 2.0 tolerance covers.
  ASSERT_EQ(Code(175, WriteFloat(1904, 1, 25'000'010.0f)), 0);  // TOTSUMTOT1
  EXPECT_EQ(ReadFloat(1903), 2.0f);
  EXPECT_NEAR(ReadFloat(1902), 5'000'010.0, 2.0);
}

TEST_F(ProcessTest, OneShotsActOnceAndReadBackZero) {
  clock->Advance(3600);
  Unlock();
  ASSERT_GT(ReadFloat(1902), 0.0f);
  const float total2 = ReadFloat(2158);

  // TOTRST1 acts on totalizer 1 alone and reads 0 in its own reply; totalizer 2 and the inventory
  // keep counting.
  const auto reply = Ask(175, WriteByte(1899, 1, 1));  // TOTRST1
  EXPECT_EQ(reply.data.at(0), 0);
  EXPECT_EQ(reply.data.back(), 0) << "the reply already reads 0";
  EXPECT_EQ(ReadParameter(174, 1899, 1).Unsigned(1), 0u);
  EXPECT_EQ(ReadFloat(1902), 0.0f);
  EXPECT_EQ(ReadFloat(2158), total2) << "totalizer 2 untouched";
  EXPECT_GT(ReadFloat(1912), 0.0f) << "the inventory is no totalizer reset's business";

  clock->Advance(60);
  const float counted = ReadFloat(1902);
  EXPECT_GT(counted, 0.0f) << "the reset acted once and counting goes on";
  // Writing 0 to a one-shot asks for nothing, so the total counted in the minute since the reset
  // stays.
  ASSERT_EQ(Code(175, WriteByte(1899, 1, 0)), 0);
  EXPECT_EQ(ReadFloat(1902), counted) << "writing 0 does nothing";

  ASSERT_EQ(Code(175, WriteByte(1900, 1, 1)), 0);  // TOTALLRST
  EXPECT_EQ(ReadFloat(1902), 0.0f);
  EXPECT_EQ(ReadFloat(2158), 0.0f);

  ASSERT_EQ(Code(175, WriteByte(1656, 1, 1)), 0);  // HMITST
  EXPECT_EQ(ReadParameter(174, 1656, 1).Unsigned(1), 0u);

  // 850 is written first so that restoring the original can be seen bringing back 1000.
  ASSERT_EQ(Code(175, WriteFloat(8315, 1, 850.0f)), 0);
  ASSERT_EQ(Code(175, WriteByte(8312, 1, 1)), 0);  // PROCPARARESTOREORIG
  EXPECT_EQ(ReadFloat(8315), 1000.0f);
  EXPECT_EQ(ReadParameter(174, 8312, 1).Unsigned(1), 0u);
}

TEST_F(ProcessTest, ARestartClosesTheLockEndsSimulationsAndReportsAColdStart) {
  clock->Advance(3600);
  // These requests consume the power-up cold start for both masters, so a cold start seen later
  // can come only from the restart.
  Ask(1);  // the power-up cold start is reported
  hart::Frame secondary = LongRequest(1);
  secondary.primary_master = false;
  Exchange(secondary);
  Unlock();
  ASSERT_EQ(Code(175, WriteByte(2924, 1, 1)), 0);  // current simulation on
  ASSERT_TRUE(Ask(1).data.at(1) & kCurrentFixed);
  const float total = ReadFloat(1902);
  // Parameter 9852 must be nonzero before the restart, so that reading 0 afterwards shows the
  // restart cleared it.
  ASSERT_GT(ReadFloat(9852), 0.0f);

  ASSERT_EQ(Code(175, WriteByte(9841, 1, 1)), 0);  // SUPERVISIONRST: restart
  // One reply carries all three effects: a new cold start, the simulation ended, and the
  // configuration flag kept.
  const std::uint8_t status = Ask(1).data.at(1);
  EXPECT_TRUE(status & kColdStart) << "the next reply tells of the restart";
  EXPECT_FALSE(status & kCurrentFixed) << "the simulation ended";
  EXPECT_TRUE(status & kConfigChanged) << "kept across the restart";
  EXPECT_TRUE(Exchange(secondary)->data.at(1) & kColdStart) << "every master hears of it";
  EXPECT_EQ(ReadCode(1648), 0u) << "locked again";
  EXPECT_EQ(Code(175, WriteFloat(2919, 1, 5000.0f)), 16) << "writes need the code again";
  EXPECT_EQ(ReadFloat(9852), 0.0f);
  EXPECT_GT(ReadFloat(9836), 0.0f) << "operating hours survive a restart";
  EXPECT_GE(ReadFloat(1902), total) << "totals survive and count on";
  EXPECT_EQ(ReadParameter(174, 9841, 1).Unsigned(1), 0u);
}

TEST_F(ProcessTest, AUnitChangeConvertsTheValuesThatCarryTheUnit) {
  // Factory: output 1 on mass flow 0-10000 kg/h, output 2 on volume flow 0-10 m³/h, the
  // frequency output on mass flow up to 10000 kg/h.
  struct Case {
    const char* what;
    int selector;
    std::uint8_t code;
    std::vector<std::pair<int, float>> expected;  // parameter number, value after the change
  };
  // Each case lists parameters and their values after the unit change. m³/h to l/h multiplies by
  // 1000, so output 2's 10 m³/h becomes 10000. kg/h to t/h divides by 1000, so 10000 kg/h becomes
  // 10. Values in other units stay as they were.
  const std::vector<Case> cases = {
      {"volume flow m³/h to l/h", 870, 18, {{1694, 10000.0f}, {3175, 10000.0f}, {2919, 10000.0f}}},
      {"mass flow kg/h to t/h",
       868,
       10,
       {{2919, 10.0f}, {3945, 10.0f}, {1693, 10.0f}, {3175, 10.0f}}},
      {"the same unit again", 868, 6, {{2919, 10000.0f}, {3175, 10.0f}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A new device for each case, so each change starts from the factory units.
    device = std::make_shared<sim::Corvane80>(clock);
    Unlock();
    ASSERT_EQ(Code(175, WriteByte(c.selector, 1, c.code)), 0);
    for (const auto& [number, value] : c.expected) {
      // A relative tolerance of one part per million allows for float rounding in the conversion.
      EXPECT_NEAR(ReadFloat(number), value, value * 1e-6) << "parameter " << number;
    }
  }
  // Output 2 keeps driving the same current through the change.
  device = std::make_shared<sim::Corvane80>(clock);
  Unlock();
  // Parameter 3179 is read before and after the volume unit change; it must stay within 0.1 and
  // below 20.5, so the range values were converted along with the unit.
  const float before = ReadFloat(3179);
  ASSERT_EQ(Code(175, WriteByte(870, 1, 18)), 0);
  EXPECT_NEAR(ReadFloat(3179), before, 0.1);
  EXPECT_LT(ReadFloat(3179), 20.5f) << "not saturated";
}

TEST_F(ProcessTest, TimeRunsOnBetweenProgramsAndNeverBack) {
  clock->Advance(3600);
  // The saved state is reused by every later device, so each device counts the whole time since
  // the save, not since the previous device.
  const sim::DeviceState saved = device->State();
  const float total = ReadFloat(1902);
  const float hours = ReadFloat(9836);

  // Later programs load the same saved state: each sees the time since the save counted.
  float previous = total;
  // The advances add up to 0.5 + 1 + 1.5 + 60 = 63 s, and the total must grow at every step.
  for (double later : {0.5, 1.0, 1.5, 60.0}) {
    clock->Advance(later);
    device = std::make_shared<sim::Corvane80>(clock, saved);
    const float now = ReadFloat(1902);
    EXPECT_GT(now, previous) << "after " << later << " s more";
    previous = now;
  }
  // 63 s at 5000 kg/h is 5000 ÷ 3600 × 63 = 87.5 kg on top of the saved total.
  EXPECT_NEAR(previous - total, 5000.0 / 3600.0 * 63.0, 0.05);
  EXPECT_EQ(ReadFloat(9836), hours + 63.0f);

  // A state counted up to an instant still to come (a clock set back) counts nothing.
  sim::DeviceState ahead = saved;
  // The state claims to have been counted 1e6 s in the future on another boot, so the new device
  // adds no time and the hours read as saved.
  ahead.counted_at->wall += 1e6;
  ahead.counted_at->boot = "another boot";
  device = std::make_shared<sim::Corvane80>(clock, ahead);
  EXPECT_EQ(ReadFloat(9836), hours);
}

TEST_F(ProcessTest, EveryChangeIsKeptAndAChangeThatCannotBeKeptIsTakenBack) {
  std::vector<sim::DeviceState> kept;
  bool refuse = false;
  // The third argument receives each state to keep. Throwing StateError from it makes the change
  // fail with code 6 and be undone.
  device = std::make_shared<sim::Corvane80>(clock, sim::FactoryState(),
                                            [&](const sim::DeviceState& state) {
                                              if (refuse) throw sim::StateError("disk full");
                                              kept.push_back(state);
                                            });
  clock->Advance(3600);
  ReadFloat(1902);
  Ask(3);
  EXPECT_TRUE(kept.empty()) << "reads keep nothing";

  Unlock();
  // Entering the access code is itself a kept change, hence one state before any write.
  ASSERT_EQ(kept.size(), 1u);
  ASSERT_EQ(Code(175, WriteByte(1899, 1, 1)), 0);  // TOTRST1: a one-shot
  ASSERT_EQ(kept.size(), 2u);
  EXPECT_EQ(kept.back().total1, 0.0) << "the reset itself is kept";
  ASSERT_TRUE(kept.back().counted_at.has_value());
  // The kept state records the counting instant, 3600 s after boot, at which the reset happened.
  EXPECT_EQ(kept.back().counted_at->since_boot, 3600.0);

  refuse = true;
  clock->Advance(60);
  const float total = ReadFloat(1902);
  // With the callback throwing, a one-shot, a range write, a polling address change and a restart
  // are each refused with 6 and leave the device as it was.
  EXPECT_EQ(Code(175, WriteByte(1899, 1, 1)), 6) << "the write fails";
  EXPECT_EQ(ReadFloat(1902), total) << "and the reset did not happen";
  EXPECT_EQ(Code(175, WriteFloat(2919, 1, 5000.0f)), 6);
  EXPECT_EQ(ReadFloat(2919), 10000.0f);
  EXPECT_EQ(Code(6, {3}), 6);
  EXPECT_TRUE(Exchange(ShortRequest(0, 6)).has_value()) << "still at polling address 6";
  EXPECT_EQ(Code(175, WriteByte(9841, 1, 1)), 6);
  EXPECT_EQ(ReadCode(1648), 1u) << "no restart: still unlocked";
  EXPECT_EQ(kept.size(), 2u);

  refuse = false;
  EXPECT_EQ(Code(175, WriteFloat(2919, 1, 5000.0f)), 0);
  // Kept states hold parameters by name, so the accepted write shows up under its name with the
  // new value.
  EXPECT_EQ(kept.back().parameters.at("CURROUTPASSIGNEDVAL20MA"), sim::ParameterValue(5000.0));
}

TEST_F(ProcessTest, CurrentOutputTracksThePrimaryVariableBetweenItsRangeValues) {
  // Command 2's payload is the loop current in mA followed by the percent of range.
  auto current = [this] {
    const auto reply = Ask(2);
    hart::Reader in(reply.data);
    in.Bytes(2);
    const float mA = in.Float();
    const float percent = in.Float();
    return std::pair{mA, percent};
  };
  EXPECT_NEAR(current().first, 12.0, 0.2);
  EXPECT_NEAR(current().second, 50.0, 1.0);
  EXPECT_NEAR(ReadFloat(2923), 12.0, 0.2);
  Unlock();
  // A range of 4000 to 6000 puts the PV of 5000 at its midpoint, so the current stays near 12 mA.
  ASSERT_EQ(Code(175, WriteFloat(2919, 1, 6000.0f)), 0);
  ASSERT_EQ(Code(175, WriteFloat(2918, 1, 4000.0f)), 0);
  EXPECT_NEAR(current().first, 12.0, 1.0);
  // With 4500 as the 20 mA value, 5000 lies above the range and the current stops at 20.5 mA.
  ASSERT_EQ(Code(175, WriteFloat(2919, 1, 4500.0f)), 0);
  EXPECT_EQ(current().first, 20.5f) << "saturated";
  EXPECT_TRUE(Ask(1).data.at(1) & 0x04);
}

}  // namespace

// --- Busy and delayed responses -------------------------------------------------------------

using BusyTest = DeviceFixture;

// A lengthy request (here a totalizer reset) runs as a delayed response: initiated, running to
// the same request until the time is up, then done with its result. Meanwhile reads are
// answered and other changes are refused as busy.
TEST_F(BusyTest, ALengthyRequestRunsAsADelayedResponseAndActsWhenItIsCollected) {
  // The hour of flow gives totalizer 1 a nonzero sum, so the reset has something to clear.
  clock->Advance(3600);
  Unlock();
  // Settings are rate, delay and seed: a rate of 0 never answers busy, and 2000 ms is the time the
  // delayed request needs.
  device->SetBusySimulation({0, std::chrono::milliseconds(2000), 1});
  const Bytes reset = WriteByte(1899, 1, 1);  // TOTRST1
  EXPECT_EQ(Code(175, reset), hart::response::kDelayedResponseInitiated);
  EXPECT_GT(ReadFloat(1902), 0.0f) << "not reset before the request is done";
  // While the reset is pending, a different change is refused as busy and not queued.
  EXPECT_EQ(Code(175, WriteByte(1893, 1, 2)), hart::response::kBusy) << "another change";
  // 1.5 s is short of the 2 s, so the repeat hears it is still running. After another second, 2.5
  // s in total, the repeat collects the result and the reset takes effect.
  clock->Advance(1.5);
  EXPECT_EQ(Code(175, reset), hart::response::kDelayedResponseRunning);
  clock->Advance(1.0);
  const auto done = Ask(175, reset);
  EXPECT_EQ(done.data.at(0), 0);
  EXPECT_EQ(ReadFloat(1902), 0.0f);
  EXPECT_EQ(Code(175, WriteByte(1893, 1, 2)), 0) << "free again";

  // Writing 0 asks for nothing and is answered at once; ordinary writes were never delayed.
  EXPECT_EQ(Code(175, WriteByte(1899, 1, 0)), 0);

  // Not collected within ten times its time: dropped, and the next repeat hears it died.
  EXPECT_EQ(Code(175, reset), hart::response::kDelayedResponseInitiated);
  // 25 s exceeds ten times 2 s, so the pending request has been dropped.
  clock->Advance(25);
  EXPECT_EQ(Code(175, reset), hart::response::kDelayedResponseDead);
  // Once the dead request has been reported, the same request starts a new delayed response.
  EXPECT_EQ(Code(175, reset), hart::response::kDelayedResponseInitiated) << "started anew";
}

// Busy answers are drawn from a seeded generator: the same seed gives the same answers, a rate
// of 1 refuses every lengthy request, and a busy request changes nothing.
TEST_F(BusyTest, BusyAnswersFollowTheRateAndTheSeed) {
  Unlock();
  auto answers = [&](double rate, std::uint32_t seed) {
    // A delay of 0 makes every request answer at once, so each of the 32 writes yields either
    // success or busy.
    device->SetBusySimulation({rate, std::chrono::milliseconds(0), seed});
    std::string out;
    // Writes to the one-shot HMITST (1656): '.' marks an accepted write and 'B' any other code.
    for (int i = 0; i < 32; ++i) out += Code(175, WriteByte(1656, 1, 1)) == 0 ? '.' : 'B';
    return out;
  };
  const std::string first = answers(0.5, 7);
  // The same seed must give the same string, and a rate of 0.5 must give both answers within 32
  // tries.
  EXPECT_EQ(answers(0.5, 7), first);
  EXPECT_NE(first.find('B'), std::string::npos);
  EXPECT_NE(first.find('.'), std::string::npos);
  EXPECT_EQ(answers(1.0, 7), std::string(32, 'B'));
  EXPECT_EQ(answers(0.0, 7), std::string(32, '.'));

  clock->Advance(3600);
  device->SetBusySimulation({1.0, std::chrono::milliseconds(0), 1});
  const float total = ReadFloat(1902);
  // At rate 1 the reset is refused as busy and the total stays exactly as it was.
  EXPECT_EQ(Code(175, WriteByte(1899, 1, 1)), hart::response::kBusy);
  EXPECT_EQ(ReadFloat(1902), total);
}

// Devices that share a line differ in their device id: the long address follows the state's.
TEST_F(IdentityTest, TheLongAddressFollowsTheDeviceIdOfTheState) {
  sim::DeviceState state = sim::FactoryState();
  // A state with its own device id yields a device whose long address carries that id.
  state.device_id = 0x0C5A33;
  sim::Corvane80 other(clock, state);
  EXPECT_EQ(other.Address().device_id, 0x0C5A33u);
  hart::Frame request = LongRequest(1);
  // LongRequest addresses the fixture's default id, so this device stays silent until the id
  // matches.
  EXPECT_FALSE(other.HandleFrame(hart::EncodeFrame(request)).has_value());
  request.address.device_id = 0x0C5A33;
  EXPECT_TRUE(other.HandleFrame(hart::EncodeFrame(request)).has_value());
}

// A locked device keeps its identification data as it keeps its texts: the final assembly number
// (19) needs the lock open, as the tag (18) and the message (17) do. The polling address (6) is
// the line's addressing and can be set on a locked device, which a multidrop line needs.
TEST_F(UniversalTest, ALockedDeviceRefusesTheAssemblyNumberButTakesAPollingAddress) {
  ASSERT_EQ(ReadCode(1648), 0u) << "locked";
  EXPECT_EQ(Code(19, {0x01, 0x02, 0x03}), 16);
  // Bytes {0x0C, 0x48, 0x89} are the factory assembly number; the refused command 19 left them
  // unchanged.
  EXPECT_EQ(Payload(Ask(16)), (Bytes{0x0C, 0x48, 0x89})) << "805001 unchanged";
  // A single byte is refused with 5 even while locked, so the length check runs before the lock
  // check.
  EXPECT_EQ(Code(19, {0x01}), 5) << "too few bytes comes before the lock";
  // Command 6 succeeds while locked, and command 0 then answers at the new address 4.
  EXPECT_EQ(Payload(Ask(6, {4})), Bytes{4});
  EXPECT_TRUE(Exchange(ShortRequest(0, 4)).has_value());
}
