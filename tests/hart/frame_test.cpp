/*
 * Checks the HART frame codec. EncodeFrame turns a Frame and a preamble count into wire bytes, and
 * DecodeFrame turns the bytes back into the frame plus the number of leading 0xFF preambles.
 * DescribeFrame renders bytes as hex followed by either a header summary or the decode error.
 * Fixed byte vectors pin the encoding down exactly. Round trips, every truncation and single-bit
 * corruptions check that anything else is refused with a DecodeError naming its reason, and
 * EncodeError guards what cannot be sent. The last test checks response-code classes and that the
 * named device status bits cover one byte without overlap.
 */
#include "hart/frame.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "hart/status.hpp"
#include "throws.hpp"

namespace hart {
namespace {

using test_support::ThrowsExactly;

using Bytes = std::vector<std::uint8_t>;

// Builds count 0xFF preamble bytes; Preambles(3) gives FF FF FF.
Bytes Preambles(int count) {
  return Bytes(static_cast<std::size_t>(count), 0xFF);
}

// Takes a by value so it can append b in place and return it; Concat(Preambles(2), {0x02}) gives
// FF FF 02.
Bytes Concat(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Leaves primary_master and burst at their Frame defaults. The first known vector shows what those
// defaults are: a bare ShortFrame encodes its address byte as 0x80, with the primary-master bit
// set and the burst bit clear.
Frame ShortFrame(FrameType type, std::uint8_t polling, std::uint8_t command, Bytes data = {}) {
  Frame frame;
  frame.type = type;
  frame.polling_address = polling;
  frame.command = command;
  frame.data = std::move(data);
  return frame;
}

// Sets long_address, so ExpectSameFrame compares the five-byte address and ignores
// polling_address.
Frame LongFrame(FrameType type, LongAddress address, std::uint8_t command, Bytes data = {}) {
  Frame frame;
  frame.type = type;
  frame.long_address = true;
  frame.address = address;
  frame.command = command;
  frame.data = std::move(data);
  return frame;
}

// Compares field by field instead of whole frames, and only the address form the frame uses. Only
// that form is encoded, so the other one is not expected to survive a round trip.
void ExpectSameFrame(const Frame& actual, const Frame& expected) {
  EXPECT_EQ(actual.type, expected.type);
  EXPECT_EQ(actual.long_address, expected.long_address);
  if (expected.long_address) {
    EXPECT_EQ(actual.address, expected.address);
  } else {
    EXPECT_EQ(actual.polling_address, expected.polling_address);
  }
  EXPECT_EQ(actual.primary_master, expected.primary_master);
  EXPECT_EQ(actual.burst, expected.burst);
  EXPECT_EQ(actual.command, expected.command);
  EXPECT_EQ(actual.data, expected.data);
}

// One test vector: the frame, the preamble count it is encoded with, and the exact wire bytes that
// DecodeFrame must turn back into the same frame and count.
struct KnownFrame {
  const char* name;
  Frame frame;
  int preambles;
  Bytes bytes;
};

// The vectors can be traced byte by byte. The last byte is the XOR of every byte after the
// preambles, for example 02^80^00^00 = 82. The delimiter's low three bits give the type (2
// request, 6 reply, 1 burst), and its 0x80 bit marks a long address. In the first address byte,
// 0x80 is the primary master and 0x40 is burst. So 0x43 is a secondary master, bursting, at
// polling address 3, and 0xE6 is manufacturer 0x26 with both bits set.
std::vector<KnownFrame> KnownFrames() {
  // DescribeFrame reads these two reply data bytes as response code 0 and device status 0x10.
  Frame short_reply = ShortFrame(FrameType::Reply, 3, 13, {0x00, 0x10});
  short_reply.primary_master = false;
  short_reply.burst = true;
  // The address goes out as E6 B4 12 34 56: manufacturer with the master and burst bits, then
  // device type, then the 24-bit id most significant byte first. Command 01 and byte count 07 come
  // next.
  Frame long_reply = LongFrame(FrameType::Reply, {0x26, 0xB4, 0x123456}, 1,
                               {0x00, 0x50, 0x3F, 0x80, 0x00, 0x00, 0x00});
  long_reply.burst = true;
  return {
      {"command 0 to polling address 0", ShortFrame(FrameType::Request, 0, 0), 5,
       Concat(Preambles(5), {0x02, 0x80, 0x00, 0x00, 0x82})},
      {"long request", LongFrame(FrameType::Request, {0x26, 0xB4, 0x000001}, 3), 2,
       Concat(Preambles(2), {0x82, 0xA6, 0xB4, 0x00, 0x00, 0x01, 0x03, 0x00, 0x92})},
      {"short reply to a secondary master from a bursting device",
       short_reply,
       0,
       {0x06, 0x43, 0x0D, 0x02, 0x00, 0x10, 0x5A}},
      {"long reply at the most preambles", long_reply, 20,
       Concat(Preambles(20), {0x86, 0xE6, 0xB4, 0x12, 0x34, 0x56, 0x01, 0x07, 0x00, 0x50, 0x3F,
                              0x80, 0x00, 0x00, 0x00, 0x4D})},
      {"burst frame", LongFrame(FrameType::Burst, {0x26, 0xB4, 0x000001}, 1, {0x00, 0x00}), 3,
       Concat(Preambles(3), {0x81, 0xA6, 0xB4, 0x00, 0x00, 0x01, 0x01, 0x02, 0x00, 0x00, 0x91})},
  };
}

// Checks both directions for each vector: encoding must produce the bytes exactly, and decoding
// must give back the preamble count and an equal frame. SCOPED_TRACE names the vector in any
// failure.
TEST(Frames, EncodeToKnownBytesAndDecodeBack) {
  for (const KnownFrame& known : KnownFrames()) {
    SCOPED_TRACE(known.name);
    EXPECT_EQ(EncodeFrame(known.frame, known.preambles), known.bytes);
    const DecodedFrame decoded = DecodeFrame(known.bytes);
    EXPECT_EQ(decoded.preambles, known.preambles);
    ExpectSameFrame(decoded.frame, known.frame);
  }
}

// Manufacturer 0xE6 has its top two bits set, the same positions as the primary-master and burst
// bits of the first address byte. The encoder keeps only 0x26, so this secondary-master request
// reads back as neither primary nor burst.
TEST(Frames, ManufacturerHighBitsNeverReachTheMasterAndBurstBits) {
  Frame frame = LongFrame(FrameType::Request, {0xE6, 0xB4, 0x000001}, 3);
  frame.primary_master = false;
  const Bytes bytes = EncodeFrame(frame, 0);
  EXPECT_EQ(bytes[1], 0x26);
  const DecodedFrame decoded = DecodeFrame(bytes);
  EXPECT_FALSE(decoded.frame.primary_master);
  EXPECT_FALSE(decoded.frame.burst);
  EXPECT_EQ(decoded.frame.address.manufacturer, 0x26);
}

// Puts every field at its upper limit in one round trip: kMaxDataBytes counting bytes, command
// 255, the largest long address and kMaxPreambles.
TEST(Frames, LargestFrameRoundTrips) {
  Bytes data(kMaxDataBytes);
  for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<std::uint8_t>(i);
  const Frame frame = LongFrame(FrameType::Reply, {0x3F, 0xFF, 0xFFFFFF}, 255, data);
  const DecodedFrame decoded = DecodeFrame(EncodeFrame(frame, kMaxPreambles));
  ExpectSameFrame(decoded.frame, frame);
}

TEST(Frames, DecodeKeepsTheUpperPollingBits) {
  // A reply from polling address 16 must not pass for one from polling address 0.
  const Bytes bytes{0x06, 0x90, 0x00, 0x02, 0x00, 0x00, 0x94};
  // 0x90 is the primary-master bit 0x80 plus 0x10. The decoder must not cut the address to four
  // bits, even though EncodeFrame refuses polling addresses above 15.
  EXPECT_EQ(DecodeFrame(bytes).frame.polling_address, 16);
}

// Each case pairs an input the encoder must refuse with the full message its EncodeError carries.
// The range limits appear in the texts: 255 data bytes, 0 to 20 preambles, polling addresses 0 to
// 15, and device ids up to 0xFFFFFF.
TEST(Frames, EncodeRejectsWhatCannotGoOnTheWire) {
  struct Case {
    const char* name;
    Frame frame;
    int preambles;
    const char* reason;
  };
  Frame bad_type = ShortFrame(FrameType::Request, 0, 0);
  // A cast is the only way to get a FrameType other than Request, Reply or Burst.
  bad_type.type = static_cast<FrameType>(3);
  const Case cases[] = {
      {"256 data bytes", ShortFrame(FrameType::Request, 0, 0, Bytes(256)), 5,
       "256 data bytes do not fit into a frame: the byte count allows at most 255"},
      {"21 preambles", ShortFrame(FrameType::Request, 0, 0), 21,
       "21 preambles requested: use 0 to 20 (0 for HART-IP)"},
      {"negative preambles", ShortFrame(FrameType::Request, 0, 0), -1,
       "-1 preambles requested: use 0 to 20 (0 for HART-IP)"},
      {"polling address 16", ShortFrame(FrameType::Request, 16, 0), 5,
       "polling address 16 is outside 0 to 15"},
      {"device id over 24 bits", LongFrame(FrameType::Request, {1, 2, 0x1000000}, 0), 5,
       "device id 16777216 does not fit into the 3 bytes of a long address (at most 16777215)"},
      {"unknown frame type", bad_type, 5,
       "frame type 3 is not a HART frame type: use Request, Reply or Burst"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The lambda defers the call so the matcher itself can run it and catch what it throws.
    EXPECT_THAT([&] { EncodeFrame(c.frame, c.preambles); }, ThrowsExactly<EncodeError>(c.reason));
  }
}

// Decoding is looser than encoding: 25 leading 0xFF bytes decode and are reported as 25, although
// EncodeFrame refuses more than 20.
TEST(Frames, DecodeAcceptsAnyNumberOfPreambles) {
  const Bytes body{0x02, 0x80, 0x00, 0x00, 0x82};
  for (int count : {0, 1, 2, 5, 20, 25}) {
    EXPECT_EQ(DecodeFrame(Concat(Preambles(count), body)).preambles, count) << count;
  }
}

// The cases walk a frame from front to back, each cut just before the next field. The "unknown
// frame type" case starts with two preambles. "no short address" has one preamble and then a lone
// delimiter 0x02.
TEST(Frames, EveryMalformedClassIsRejectedWithItsReason) {
  const Bytes valid = Concat(Preambles(5), {0x02, 0x80, 0x00, 0x00, 0x82});
  struct Case {
    const char* name;
    Bytes bytes;
    const char* reason;
  };
  // "no checksum" has byte count 0, so exactly one checksum byte is needed and none follows. "byte
  // count larger than what follows" claims 3 data bytes plus a checksum, four bytes, but only 01
  // 02 arrive. The trailing cases extend a valid frame, so the message names that frame's byte
  // count 0.
  const Case cases[] = {
      {"empty", {}, "empty: no bytes to decode"},
      {"only preambles", Preambles(3), "truncated: 3 preambles and no delimiter"},
      {"unknown frame type",
       {0xFF, 0xFF, 0x03, 0x80, 0x00, 0x00, 0x83},
       "unknown delimiter 0x03: frame type 3 (1 burst, 2 request and 6 reply are known)"},
      {"expansion bytes",
       {0x22, 0x80, 0x00, 0x00, 0xA2},
       "unknown delimiter 0x22: 1 expansion bytes (only 0 is supported)"},
      {"physical layer",
       {0x0A, 0x80, 0x00, 0x00, 0x8A},
       "unknown delimiter 0x0A: physical layer 1 (only 0, asynchronous, is supported)"},
      {"no short address",
       {0xFF, 0x02},
       "truncated: the short address needs 1 byte, only 0 follow the delimiter"},
      {"truncated long address",
       {0x82, 0xA6, 0xB4, 0x00},
       "truncated: the long address needs 5 bytes, only 3 follow the delimiter"},
      {"no command", {0x02, 0x80}, "truncated: no command byte after the address"},
      {"no byte count", {0x02, 0x80, 0x00}, "truncated: no byte count after the address"},
      {"no checksum",
       {0x02, 0x80, 0x00, 0x00},
       "truncated: the byte count says 0 data bytes and a checksum, only 0 bytes follow"},
      {"byte count larger than what follows",
       {0x02, 0x80, 0x00, 0x03, 0x01, 0x02},
       "truncated: the byte count says 3 data bytes and a checksum, only 2 bytes follow"},
      {"trailing byte", Concat(valid, {0x00}),
       "1 byte after the checksum: the frame is longer than its byte count 0 says"},
      {"trailing bytes", Concat(valid, {0xFF, 0xFF}),
       "2 bytes after the checksum: the frame is longer than its byte count 0 says"},
      {"bad checksum", {0x02, 0x80, 0x00, 0x00, 0x83}, "bad checksum: expected 0x82, got 0x83"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_THAT([&] { DecodeFrame(c.bytes); }, ThrowsExactly<DecodeError>(c.reason));
  }
}

// The loop stops at size minus one, so only strict prefixes are fed, from empty through the
// preambles to one byte short. Index 5 is the delimiter, the first byte after the five preambles.
TEST(Frames, EveryCutOrCorruptionOfAFrameIsNoticed) {
  // Reading a real reply cut short at every length exercises each bounds check in turn; changing
  // any one byte after the preambles must never decode to the same frame.
  const Frame frame = LongFrame(FrameType::Reply, {0x26, 0xB4, 0x123456}, 48,
                                {0x00, 0x00, 0x01, 0x02, 0x03, 0x04, 0x05});
  const Bytes bytes = EncodeFrame(frame, 5);
  for (std::size_t length = 0; length < bytes.size(); ++length) {
    SCOPED_TRACE(length);
    // A span over the first length bytes, so no prefix is copied.
    const std::span<const std::uint8_t> cut(bytes.data(), length);
    EXPECT_THROW(DecodeFrame(cut), DecodeError);
    // DescribeFrame does not throw on bad input; it appends the decode error after this marker.
    EXPECT_NE(DescribeFrame(cut).find("| undecodable: "), std::string::npos);
  }
  for (std::size_t at = 5; at < bytes.size(); ++at) {
    SCOPED_TRACE(at);
    Bytes corrupt = bytes;
    // One flipped bit always changes the XOR the checksum byte must equal, so even when every
    // other check passes, the checksum does not.
    corrupt[at] ^= 0x01;
    EXPECT_THROW(DecodeFrame(corrupt), DecodeError);
  }
}

// The text is the bytes as spaced upper-case hex, then a bar, then either the header or the decode
// error. STX marks a request and ACK a reply. A long address is shown as manufacturer:type:id, and
// secondary and burst appear when set. Reply data 88 00 is shown as comm-error 0x88 in place of rc
// and status. An empty input shows as (no bytes).
TEST(Frames, DescribeShowsHexAndHeaderOrWhyItCannot) {
  struct Case {
    Bytes bytes;
    std::string text;
  };
  const Case cases[] = {
      {{0xFF, 0xFF, 0x82, 0xA6, 0xB4, 0x00, 0x00, 0x01, 0x03, 0x00, 0x92},
       "FF FF 82 A6 B4 00 00 01 03 00 92 | STX long 26:B4:000001 cmd 3 bc 0"},
      {{0x06, 0x43, 0x0D, 0x02, 0x00, 0x10, 0x5A},
       "06 43 0D 02 00 10 5A | ACK short 3 secondary burst cmd 13 bc 2 rc 0 status 0x10"},
      {EncodeFrame(ShortFrame(FrameType::Reply, 0, 0, {0x88, 0x00}), 0),
       "06 80 00 02 88 00 0C | ACK short 0 cmd 0 bc 2 comm-error 0x88"},
      {{0x02, 0x80, 0x00, 0x00, 0x83},
       "02 80 00 00 83 | undecodable: bad checksum: expected 0x82, got 0x83"},
      {{}, "(no bytes) | undecodable: empty: no bytes to decode"},
  };
  for (const Case& c : cases) EXPECT_EQ(DescribeFrame(c.bytes), c.text);
}

// Probes each class on both sides of its boundaries. Code 0 is success. 8, 14, 24 to 27, 30, 31
// and 96 to 127 are warnings. Each listed code next to those ranges is an error.
TEST(ResponseCodes, ClassesFollowTheProtocolOnBothSidesOfEveryBoundary) {
  struct Case {
    std::uint8_t code;
    ResponseClass expected;
  };
  constexpr Case cases[] = {
      {0, ResponseClass::kSuccess},  {1, ResponseClass::kError},     {7, ResponseClass::kError},
      {8, ResponseClass::kWarning},  {9, ResponseClass::kError},     {13, ResponseClass::kError},
      {14, ResponseClass::kWarning}, {15, ResponseClass::kError},    {23, ResponseClass::kError},
      {24, ResponseClass::kWarning}, {27, ResponseClass::kWarning},  {28, ResponseClass::kError},
      {29, ResponseClass::kError},   {30, ResponseClass::kWarning},  {31, ResponseClass::kWarning},
      {32, ResponseClass::kError},   {35, ResponseClass::kError},    {95, ResponseClass::kError},
      {96, ResponseClass::kWarning}, {127, ResponseClass::kWarning},
  };
  for (const Case& c : cases) EXPECT_EQ(ClassOf(c.code), c.expected) << int{c.code};
  EXPECT_EQ(ResponseCodeText(response::kBusy), "busy");
  EXPECT_EQ(ResponseCodeText(9), "") << "a code only its command gives a meaning";
  // ORs the masks together, first checking that each new mask shares no bit with those already
  // seen. At the end all eight bits of the status byte must be set.
  std::uint8_t bits = 0;
  for (const StatusBitName& bit : kDeviceStatusBits) {
    EXPECT_EQ(bits & bit.mask, 0) << bit.name << " overlaps another bit";
    bits |= bit.mask;
  }
  EXPECT_EQ(bits, 0xFF) << "every bit of the device status is named";
}

}  // namespace
}  // namespace hart
