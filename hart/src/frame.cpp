/*
 * Builds and parses HART token-passing frames. EncodeFrame checks a Frame, then lays it out as
 * preambles, delimiter, a 1- or 5-byte address, command, byte count, data and an XOR checksum.
 * DecodeFrame reverses that layout and throws DecodeError at the first field that is missing,
 * unknown or inconsistent. Checksum serves both directions and covers the delimiter through the
 * last data byte, leaving out the preambles. DescribeFrame renders raw bytes as hex, followed by a
 * one-line summary from DescribeHeader or by the reason the bytes would not decode.
 */
#include "hart/frame.hpp"

#include <string>

#include "hart/status.hpp"
#include "hex.hpp"

namespace hart {
namespace {

// Sent before the delimiter and skipped when decoding; the checksum starts after them, so their
// number never changes it.
constexpr std::uint8_t kPreamble = 0xFF;
// Delimiter bit marking a 5-byte address; the three masks below split the rest of the delimiter
// into expansion-byte count, physical layer and frame type.
constexpr std::uint8_t kLongAddressBit = 0x80;
constexpr std::uint8_t kExpansionMask = 0x60;
constexpr std::uint8_t kPhysicalLayerMask = 0x18;
constexpr std::uint8_t kFrameTypeMask = 0x07;
// Bits of the first address byte, not of the delimiter, even though 0x80 also marks a long address
// there; in a long address the manufacturer keeps only the low six bits so that these two flags
// fit beside it.
constexpr std::uint8_t kPrimaryMasterBit = 0x80;
constexpr std::uint8_t kBurstBit = 0x40;
constexpr std::uint8_t kManufacturerMask = 0x3F;
// HART 5 polls 0 to 15, but later revisions use bits 5-4 as well; decoding keeps them so that a
// reply from polling address 16 never passes for one from 0.
constexpr std::uint8_t kShortAddressDecodeMask = 0x3F;
// Only encoding is held to 0-15; decoding accepts values up to 63 through the wider mask above.
constexpr std::uint8_t kMaxPollingAddress = 15;
// Largest value the three device-id bytes of a long address can carry.
constexpr std::uint32_t kMaxDeviceId = 0xFFFFFF;
// Address lengths after the delimiter: one byte of flags and polling address, or flags with
// manufacturer, then device type and three device-id bytes.
constexpr std::size_t kShortAddressBytes = 1;
constexpr std::size_t kLongAddressBytes = 5;

// Encoding and decoding accept only these three type values, so a FrameType holding any other
// value is refused before a byte is written.
bool KnownFrameType(std::uint8_t type) {
  return type == static_cast<std::uint8_t>(FrameType::Burst) ||
         type == static_cast<std::uint8_t>(FrameType::Request) ||
         type == static_cast<std::uint8_t>(FrameType::Reply);
}

// Short names for DescribeHeader; "?" covers a FrameType value outside the three enumerators.
const char* FrameTypeName(FrameType type) {
  switch (type) {
    case FrameType::Burst:
      return "BACK";
    case FrameType::Request:
      return "STX";
    case FrameType::Reply:
      return "ACK";
  }
  return "?";
}

// Renders the low 24 bits as three hex bytes, most significant first, the order device ids travel
// in; higher bits are dropped.
std::string Hex24(std::uint32_t value) {
  std::string out;
  detail::AppendHexByte(out, static_cast<std::uint8_t>(value >> 16));
  detail::AppendHexByte(out, static_cast<std::uint8_t>(value >> 8));
  detail::AppendHexByte(out, static_cast<std::uint8_t>(value));
  return out;
}

// Adds an "s" for every count but 1, so 0 gives "0 bytes".
std::string Plural(std::size_t count, const char* noun) {
  return std::to_string(count) + " " + noun + (count == 1 ? "" : "s");
}

// Summarises a decoded frame as type, address, master and burst flags, command and byte count,
// then the status bytes of answers.
std::string DescribeHeader(const DecodedFrame& decoded) {
  const Frame& frame = decoded.frame;
  std::string out = FrameTypeName(frame.type);
  if (frame.long_address) {
    out += " long ";
    detail::AppendHexByte(out, frame.address.manufacturer);
    out += ':';
    detail::AppendHexByte(out, frame.address.device_type);
    out += ':' + Hex24(frame.address.device_id);
  } else {
    out += " short " + std::to_string(frame.polling_address);
  }
  if (!frame.primary_master) out += " secondary";
  if (frame.burst) out += " burst";
  out += " cmd " + std::to_string(frame.command) + " bc " + std::to_string(frame.data.size());
  // For burst and reply frames with at least two data bytes, the first two are status: a set
  // communication-error bit makes the first byte an error report in place of a response code, and
  // the second byte is then not shown.
  if (frame.type != FrameType::Request && frame.data.size() >= 2) {
    if (frame.data[0] & kCommunicationError) {
      out += " comm-error " + detail::HexByte(frame.data[0]);
    } else {
      out += " rc " + std::to_string(frame.data[0]) + " status " + detail::HexByte(frame.data[1]);
    }
  }
  return out;
}

}  // namespace

// XOR of every byte, so an empty span gives 0 and byte order does not matter; callers pass
// delimiter through data, which keeps the preambles out.
std::uint8_t Checksum(std::span<const std::uint8_t> bytes) {
  std::uint8_t sum = 0;
  for (std::uint8_t byte : bytes) sum ^= byte;
  return sum;
}

// Every field is checked before any byte is written, so a throw leaves no partial output;
// preambles may be 0 for HART-IP, which carries frames without them.
std::vector<std::uint8_t> EncodeFrame(const Frame& frame, int preambles) {
  const auto type = static_cast<std::uint8_t>(frame.type);
  if (!KnownFrameType(type)) {
    throw EncodeError("frame type " + std::to_string(type) +
                      " is not a HART frame type: use Request, Reply or Burst");
  }
  if (preambles < 0 || preambles > kMaxPreambles) {
    throw EncodeError(std::to_string(preambles) + " preambles requested: use 0 to " +
                      std::to_string(kMaxPreambles) + " (0 for HART-IP)");
  }
  if (frame.data.size() > kMaxDataBytes) {
    throw EncodeError(std::to_string(frame.data.size()) + " data bytes do not fit into a frame: " +
                      "the byte count allows at most " + std::to_string(kMaxDataBytes));
  }
  if (!frame.long_address && frame.polling_address > kMaxPollingAddress) {
    throw EncodeError("polling address " + std::to_string(frame.polling_address) +
                      " is outside 0 to 15");
  }
  if (frame.long_address && frame.address.device_id > kMaxDeviceId) {
    throw EncodeError("device id " + std::to_string(frame.address.device_id) +
                      " does not fit into the 3 bytes of a long address (at most 16777215)");
  }

  // The flags share the first address byte with the polling address or the manufacturer; the
  // polling check above and the manufacturer mask below keep those below bit 6, so OR-ing cannot
  // clobber them.
  const std::uint8_t flags = static_cast<std::uint8_t>(
      (frame.primary_master ? kPrimaryMasterBit : 0) | (frame.burst ? kBurstBit : 0));
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(preambles), kPreamble);
  // Room for the longest address, so one allocation holds the whole frame.
  bytes.reserve(bytes.size() + 1 + kLongAddressBytes + 2 + frame.data.size() + 1);
  // Where checksum coverage begins, just past the preambles.
  const std::size_t start = bytes.size();
  bytes.push_back(static_cast<std::uint8_t>(type | (frame.long_address ? kLongAddressBit : 0)));
  if (frame.long_address) {
    bytes.push_back(
        static_cast<std::uint8_t>((frame.address.manufacturer & kManufacturerMask) | flags));
    bytes.push_back(frame.address.device_type);
    bytes.push_back(static_cast<std::uint8_t>(frame.address.device_id >> 16));
    bytes.push_back(static_cast<std::uint8_t>(frame.address.device_id >> 8));
    bytes.push_back(static_cast<std::uint8_t>(frame.address.device_id));
  } else {
    bytes.push_back(static_cast<std::uint8_t>(frame.polling_address | flags));
  }
  bytes.push_back(frame.command);
  bytes.push_back(static_cast<std::uint8_t>(frame.data.size()));
  bytes.insert(bytes.end(), frame.data.begin(), frame.data.end());
  // Worked example: a request to polling address 0 as primary master, command 0, no data, 5
  // preambles gives FF FF FF FF FF 02 80 00 00 82, the last byte being 02 ^ 80 ^ 00 ^ 00.
  bytes.push_back(Checksum(std::span(bytes).subspan(start)));
  return bytes;
}

// Expects the span to hold exactly one frame: after the preambles, every byte must be accounted
// for by the address, the byte count and the final checksum.
DecodedFrame DecodeFrame(std::span<const std::uint8_t> bytes) {
  if (bytes.empty()) throw DecodeError("empty: no bytes to decode");

  // Any number of preambles is accepted: the minimum is what a sender must send so that a modem
  // can lock on, and a receiver that already has the bytes gains nothing by refusing a few more
  // or fewer. HART-IP frames have none.
  std::size_t at = 0;
  while (at < bytes.size() && bytes[at] == kPreamble) ++at;
  // A run of nothing but 0xFF has no delimiter.
  if (at == bytes.size()) {
    throw DecodeError("truncated: " + Plural(at, "preamble") + " and no delimiter");
  }

  DecodedFrame decoded;
  decoded.preambles = static_cast<int>(at);
  Frame& frame = decoded.frame;
  const std::size_t start = at;
  const std::uint8_t delimiter = bytes[at++];
  const std::string delimiter_text = "unknown delimiter " + detail::HexByte(delimiter) + ": ";
  // Only plain delimiters are understood: expansion bytes would shift every later field, and any
  // physical layer other than asynchronous is refused as well.
  if (delimiter & kExpansionMask) {
    throw DecodeError(delimiter_text + std::to_string((delimiter & kExpansionMask) >> 5) +
                      " expansion bytes (only 0 is supported)");
  }
  if (delimiter & kPhysicalLayerMask) {
    throw DecodeError(delimiter_text + "physical layer " +
                      std::to_string((delimiter & kPhysicalLayerMask) >> 3) +
                      " (only 0, asynchronous, is supported)");
  }
  const auto type = static_cast<std::uint8_t>(delimiter & kFrameTypeMask);
  if (!KnownFrameType(type)) {
    throw DecodeError(delimiter_text + "frame type " + std::to_string(type) +
                      " (1 burst, 2 request and 6 reply are known)");
  }
  frame.type = static_cast<FrameType>(type);
  frame.long_address = (delimiter & kLongAddressBit) != 0;

  const std::size_t address_bytes = frame.long_address ? kLongAddressBytes : kShortAddressBytes;
  // Compared as a difference so the subtraction cannot underflow; at never exceeds bytes.size()
  // here.
  if (bytes.size() - at < address_bytes) {
    throw DecodeError("truncated: the " + std::string(frame.long_address ? "long" : "short") +
                      " address needs " + Plural(address_bytes, "byte") + ", only " +
                      std::to_string(bytes.size() - at) + " follow the delimiter");
  }
  const std::uint8_t first = bytes[at];
  frame.primary_master = (first & kPrimaryMasterBit) != 0;
  frame.burst = (first & kBurstBit) != 0;
  if (frame.long_address) {
    frame.address.manufacturer = static_cast<std::uint8_t>(first & kManufacturerMask);
    frame.address.device_type = bytes[at + 1];
    frame.address.device_id = (std::uint32_t{bytes[at + 2]} << 16) |
                              (std::uint32_t{bytes[at + 3]} << 8) | std::uint32_t{bytes[at + 4]};
  } else {
    // Six bits are kept, so a first byte of 0x90 decodes as primary master at polling address 16,
    // an address EncodeFrame would refuse to send.
    frame.polling_address = static_cast<std::uint8_t>(first & kShortAddressDecodeMask);
  }
  at += address_bytes;

  // Command and byte count must both follow; the message names which of the two is missing.
  if (bytes.size() - at < 2) {
    throw DecodeError(std::string("truncated: ") +
                      (at == bytes.size() ? "no command byte" : "no byte count") +
                      " after the address");
  }
  frame.command = bytes[at++];
  const std::size_t byte_count = bytes[at++];
  const std::size_t following = bytes.size() - at;
  // Exact length: with byte count 2 exactly 3 bytes must follow (two data bytes and the checksum);
  // fewer is truncation, more is reported as trailing bytes.
  if (following < byte_count + 1) {
    throw DecodeError("truncated: the byte count says " + Plural(byte_count, "data byte") +
                      " and a checksum, only " + Plural(following, "byte") + " follow");
  }
  if (following > byte_count + 1) {
    throw DecodeError(Plural(following - byte_count - 1, "byte") +
                      " after the checksum: the frame is longer than its byte count " +
                      std::to_string(byte_count) + " says");
  }
  frame.data.assign(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                    bytes.begin() + static_cast<std::ptrdiff_t>(at + byte_count));
  at += byte_count;
  // Recomputed over delimiter through data, the same range EncodeFrame covers.
  const std::uint8_t expected = Checksum(bytes.subspan(start, at - start));
  if (expected != bytes[at]) {
    throw DecodeError("bad checksum: expected " + detail::HexByte(expected) + ", got " +
                      detail::HexByte(bytes[at]));
  }
  return decoded;
}

// Never lets a DecodeError out: the hex dump always comes first, and the summary or the decode
// reason follows after " | ".
std::string DescribeFrame(std::span<const std::uint8_t> bytes) {
  std::string out = bytes.empty() ? std::string("(no bytes)") : detail::HexBytes(bytes);
  try {
    out += " | " + DescribeHeader(DecodeFrame(bytes));
  } catch (const DecodeError& error) {
    out += " | undecodable: ";
    out += error.what();
  } catch (...) {
    // Describing runs in logging and error paths; losing the description beats losing the error
    // that is being reported (this is only reachable when memory runs out).
    out += " | undecodable";
  }
  return out;
}

}  // namespace hart
