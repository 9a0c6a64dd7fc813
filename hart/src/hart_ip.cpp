/*
 * Encodes and parses HART-IP messages: an 8-byte header of version, type, id, status, 16-bit
 * sequence and 16-bit byte count (header included, big-endian), followed by the body. ParseMessage
 * reports failures in a ParseResult instead of throwing, and it fills in the header and, once
 * known, the size, so that a stream reader can tell how far to skip. ParseDatagram adds the rule
 * that a datagram holds exactly one message. StatusFor turns a parse failure into the status to
 * answer with. The session-initiate helpers pack and unpack the five-byte body of master type and
 * inactivity timer.
 */
#include "hart/hart_ip.hpp"

#include <string>

namespace hart::ip {
namespace {

// Only the low four bits of the type byte name the message type; the upper four are ignored when
// parsing.
constexpr std::uint8_t kTypeMask = 0x0F;
constexpr std::uint8_t kPreamble = 0xFF;

// The cast lets the switch match enumerators; any value not listed falls through to false.
bool KnownType(std::uint8_t type) {
  switch (static_cast<MessageType>(type)) {
    case MessageType::Request:
    case MessageType::Response:
    case MessageType::Publish:
    case MessageType::Error:
    case MessageType::Nak:
      return true;
  }
  return false;
}

// Ids are treated as a dense range from 0 up to the token-passing PDU, so every id at or below it
// counts as known.
bool KnownId(std::uint8_t id) {
  return id <= static_cast<std::uint8_t>(MessageId::TokenPassingPdu);
}

// "1 byte", otherwise "N bytes", including "0 bytes".
std::string Bytes(std::size_t count) {
  return std::to_string(count) + (count == 1 ? " byte" : " bytes");
}

// Keeps the header and size already filled in, so callers still see them on failure.
ParseResult Fail(ParseResult result, ParseError error, std::string reason) {
  result.error = error;
  result.reason = std::move(reason);
  return result;
}

}  // namespace

// Gives the name with its number for the statuses listed, and just the number for any other.
std::string DescribeStatus(std::uint8_t value) {
  const char* name = nullptr;
  switch (value) {
    case status::kSuccess:
      name = "success";
      break;
    case status::kInvalidSelection:
      name = "invalid selection";
      break;
    case status::kTooLarge:
      name = "message too large";
      break;
    case status::kTooFewDataBytes:
      name = "too few data bytes";
      break;
    case status::kDeviceSpecificError:
      name = "device-specific error";
      break;
    case status::kTimerChanged:
      name = "the server chose another inactivity timer";
      break;
    case status::kVersionNotSupported:
      name = "version not supported";
      break;
    case status::kAllSessionsInUse:
      name = "all sessions in use";
      break;
    case status::kAccessRestricted:
      name = "access restricted";
      break;
    case status::kDeviceBusy:
      name = "device busy or silent";
      break;
    default:
      return "status " + std::to_string(value);
  }
  return std::string(name) + " (status " + std::to_string(value) + ")";
}

// The byte count covers header and body, so a 5-byte body is sent with byte count 13 (00 0D); a
// body that would push it past kLargestEncodableMessage is refused before anything is built.
std::vector<std::uint8_t> EncodeMessage(const Message& message) {
  const std::size_t size = kHeaderSize + message.body.size();
  if (size > kLargestEncodableMessage) {
    throw EncodeError("a HART-IP body of " + Bytes(message.body.size()) +
                      " does not fit into the 16-bit byte count (at most " +
                      std::to_string(kLargestEncodableMessage - kHeaderSize) + ")");
  }
  std::vector<std::uint8_t> bytes;
  bytes.reserve(size);
  bytes.push_back(kVersion);
  bytes.push_back(static_cast<std::uint8_t>(message.type));
  bytes.push_back(static_cast<std::uint8_t>(message.id));
  bytes.push_back(message.status);
  // Sequence and size go most significant byte first.
  bytes.push_back(static_cast<std::uint8_t>(message.sequence >> 8));
  bytes.push_back(static_cast<std::uint8_t>(message.sequence));
  bytes.push_back(static_cast<std::uint8_t>(size >> 8));
  bytes.push_back(static_cast<std::uint8_t>(size));
  bytes.insert(bytes.end(), message.body.begin(), message.body.end());
  return bytes;
}

// Checks run in the order the fields allow: header length, version, byte count against the header
// and then against max_size, type, id, and only last whether the whole body has arrived, so an
// oversized or unknown message is known before its body is waited for. Bytes past byte_count are
// left for the next message.
ParseResult ParseMessage(std::span<const std::uint8_t> bytes, std::size_t max_size) {
  ParseResult result;
  if (bytes.size() < kHeaderSize) {
    return Fail(std::move(result), ParseError::TruncatedHeader,
                "truncated header: " + Bytes(bytes.size()) + " of " + std::to_string(kHeaderSize));
  }
  Header header;
  header.version = bytes[0];
  header.type = bytes[1];
  header.id = bytes[2];
  header.status = bytes[3];
  header.sequence = static_cast<std::uint16_t>((bytes[4] << 8) | bytes[5]);
  header.byte_count = static_cast<std::uint16_t>((bytes[6] << 8) | bytes[7]);
  result.header = header;

  if (header.version != kVersion) {
    return Fail(std::move(result), ParseError::UnknownVersion,
                "unknown version " + std::to_string(header.version) + " (only " +
                    std::to_string(kVersion) + " is known)");
  }
  if (header.byte_count < kHeaderSize) {
    return Fail(std::move(result), ParseError::ByteCountBelowHeader,
                "byte count " + std::to_string(header.byte_count) +
                    " is smaller than the header's " + Bytes(kHeaderSize));
  }
  // Set before the type and id checks, so a message of unknown kind still reports how many bytes
  // it spans.
  result.size = header.byte_count;
  if (header.byte_count > max_size) {
    return Fail(std::move(result), ParseError::TooLarge,
                "byte count " + std::to_string(header.byte_count) +
                    " is beyond the maximum message size of " + Bytes(max_size));
  }
  const auto type = static_cast<std::uint8_t>(header.type & kTypeMask);
  if (!KnownType(type)) {
    return Fail(std::move(result), ParseError::UnknownType,
                "unknown message type " + std::to_string(type) +
                    " (0 request, 1 response, 2 publish, 3 error and 15 NAK are known)");
  }
  if (!KnownId(header.id)) {
    return Fail(std::move(result), ParseError::UnknownId,
                "unknown message id " + std::to_string(header.id) +
                    " (0 session initiate, 1 session close, 2 keep alive and 3 token-passing "
                    "PDU are known)");
  }
  if (bytes.size() < header.byte_count) {
    return Fail(std::move(result), ParseError::Truncated,
                "truncated: the byte count says " + Bytes(header.byte_count) + ", only " +
                    Bytes(bytes.size()) + " arrived");
  }

  Message message;
  message.type = static_cast<MessageType>(type);
  message.id = static_cast<MessageId>(header.id);
  message.status = header.status;
  message.sequence = header.sequence;
  // The body ends at byte_count, which the checks above hold between kHeaderSize and bytes.size().
  message.body.assign(bytes.begin() + kHeaderSize, bytes.begin() + header.byte_count);
  result.message = std::move(message);
  return result;
}

// Example: 20 bytes whose byte count says 13 fail with TrailingBytes and "7 bytes too many"; the
// parsed message is dropped, but header and size stay.
ParseResult ParseDatagram(std::span<const std::uint8_t> bytes, std::size_t max_size) {
  ParseResult result = ParseMessage(bytes, max_size);
  if (result.ok() && result.size != bytes.size()) {
    std::string reason = "the datagram holds " + Bytes(bytes.size()) + " but its byte count says " +
                         std::to_string(result.size) + " (" + Bytes(bytes.size() - result.size) +
                         " too many)";
    result.message.reset();
    return Fail(std::move(result), ParseError::TrailingBytes, std::move(reason));
  }
  return result;
}

// Every length problem, trailing bytes included, maps to the too-few-data-bytes status; the final
// return covers values outside the enumerators.
std::uint8_t StatusFor(ParseError error) {
  switch (error) {
    case ParseError::None:
      return status::kSuccess;
    case ParseError::TruncatedHeader:
    case ParseError::ByteCountBelowHeader:
    case ParseError::Truncated:
    case ParseError::TrailingBytes:
      return status::kTooFewDataBytes;
    case ParseError::UnknownVersion:
      return status::kVersionNotSupported;
    case ParseError::TooLarge:
      return status::kTooLarge;
    case ParseError::UnknownType:
    case ParseError::UnknownId:
      return status::kInvalidSelection;
  }
  return status::kInvalidSelection;
}

// Five bytes: master type, then the timer big-endian, so 30000 ms becomes 00 00 75 30.
std::vector<std::uint8_t> EncodeSessionInitiate(const SessionInitiate& body) {
  const std::uint32_t timer = body.inactivity_timer_ms;
  return {body.master_type, static_cast<std::uint8_t>(timer >> 24),
          static_cast<std::uint8_t>(timer >> 16), static_cast<std::uint8_t>(timer >> 8),
          static_cast<std::uint8_t>(timer)};
}

// Needs at least kSessionInitiateBodySize bytes and ignores any beyond the fifth; unlike
// ParseMessage it throws.
SessionInitiate ParseSessionInitiate(std::span<const std::uint8_t> body) {
  if (body.size() < kSessionInitiateBodySize) {
    throw DecodeError("the session-initiate body holds " + Bytes(body.size()) + ", " +
                      std::to_string(kSessionInitiateBodySize) +
                      " are needed (master type and a 32-bit inactivity timer)");
  }
  SessionInitiate parsed;
  parsed.master_type = body[0];
  parsed.inactivity_timer_ms = (std::uint32_t{body[1]} << 24) | (std::uint32_t{body[2]} << 16) |
                               (std::uint32_t{body[3]} << 8) | std::uint32_t{body[4]};
  return parsed;
}

// HART-IP carries frames without preambles: leading 0xFF bytes are cut, and a span of nothing but
// 0xFF becomes empty.
std::span<const std::uint8_t> StripPreambles(std::span<const std::uint8_t> frame) {
  std::size_t at = 0;
  while (at < frame.size() && frame[at] == kPreamble) ++at;
  return frame.subspan(at);
}

}  // namespace hart::ip
