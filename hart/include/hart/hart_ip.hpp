// HART-IP messages: an 8-byte header (version, message type, message id, status, sequence
// number, byte count) and a body. Parsing is a pure function over the bytes that arrived, so the
// client, the server and a fuzzer share one bounds-checked reader.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "hart/data.hpp"

namespace hart::ip {

inline constexpr std::uint16_t kDefaultPort = 5094;
inline constexpr std::uint8_t kVersion = 1;
inline constexpr std::size_t kHeaderSize = 8;
/// The largest message accepted unless told otherwise. The largest message this protocol needs is
/// a token-passing PDU with a full long frame (8 + 1 + 5 + 2 + 255 + 1 = 272 bytes); the margin
/// leaves room for message kinds added later, while a byte count of up to 65535 claimed by a
/// broken or hostile peer is refused before anything is buffered for it.
inline constexpr std::size_t kDefaultMaxMessageSize = 2048;
/// The byte count is 16 bits wide and includes the header.
inline constexpr std::size_t kLargestEncodableMessage = 0xFFFF;

enum class MessageType : std::uint8_t {
  Request = 0,
  Response = 1,
  Publish = 2,
  Error = 3,
  Nak = 15
};

enum class MessageId : std::uint8_t {
  SessionInitiate = 0,
  SessionClose = 1,
  KeepAlive = 2,
  TokenPassingPdu = 3,
};

/// Status byte values. Successful answers carry kSuccess (kTimerChanged for a session whose timer
/// the server chose). Refusals reuse the HART response codes whose meaning fits best:
///   kInvalidSelection   a message id or type the receiver does not know, or a master type
///                       other than primary (1) or secondary (0);
///   kTooLarge           a byte count beyond the receiver's maximum message size;
///   kTooFewDataBytes    a message shorter than its header or byte count says, a byte count
///                       that disagrees with the datagram, a session-initiate body under 5 bytes
///                       or an empty token-passing PDU;
///   kDeviceSpecificError the token-passing PDU's frame does not decode as a request, so it is
///                       not handed to the device;
///   kDeviceBusy         the device gave no answer to the frame; like a busy device, trying
///                       again may help, and the master learns it at once instead of waiting
///                       out its timeout;
///   kAccessRestricted   a keep alive or PDU outside a session.
namespace status {
inline constexpr std::uint8_t kSuccess = 0;
inline constexpr std::uint8_t kInvalidSelection = 2;
inline constexpr std::uint8_t kTooLarge = 3;
inline constexpr std::uint8_t kTooFewDataBytes = 5;
inline constexpr std::uint8_t kDeviceSpecificError = 6;
inline constexpr std::uint8_t kTimerChanged = 8;
inline constexpr std::uint8_t kVersionNotSupported = 14;
inline constexpr std::uint8_t kAllSessionsInUse = 15;
inline constexpr std::uint8_t kAccessRestricted = 16;
inline constexpr std::uint8_t kDeviceBusy = 32;
}  // namespace status

/// "all sessions in use (status 15)"; unknown values read "status N".
std::string DescribeStatus(std::uint8_t status);

inline constexpr std::uint8_t kPrimaryMaster = 1;
inline constexpr std::uint8_t kSecondaryMaster = 0;

/// The header as it arrived, before any field was judged.
struct Header {
  std::uint8_t version = kVersion;
  /// The whole type byte; the message type is its low 4 bits.
  std::uint8_t type = 0;
  std::uint8_t id = 0;
  std::uint8_t status = 0;
  std::uint16_t sequence = 0;
  std::uint16_t byte_count = 0;
};

struct Message {
  MessageType type = MessageType::Request;
  MessageId id = MessageId::KeepAlive;
  std::uint8_t status = status::kSuccess;
  std::uint16_t sequence = 0;
  std::vector<std::uint8_t> body;
  friend bool operator==(const Message&, const Message&) = default;
};

/// Header and body; the byte count is computed. Throws EncodeError for a body that does not fit
/// into the 16-bit byte count.
std::vector<std::uint8_t> EncodeMessage(const Message& message);

enum class ParseError : std::uint8_t {
  None,
  /// Fewer than the 8 header bytes arrived.
  TruncatedHeader,
  UnknownVersion,
  /// The byte count is smaller than the header it includes.
  ByteCountBelowHeader,
  /// The byte count is beyond the maximum message size.
  TooLarge,
  UnknownType,
  UnknownId,
  /// The byte count is beyond the bytes that arrived.
  Truncated,
  /// A datagram holds more bytes than its byte count says (ParseDatagram only).
  TrailingBytes,
};

struct ParseResult {
  ParseError error = ParseError::None;
  /// What was wrong, for logs and error messages; empty on success.
  std::string reason;
  /// The header once its 8 bytes arrived, also when it was refused: an answer to a refused
  /// message repeats its sequence number and id.
  std::optional<Header> header;
  /// The parsed message on success.
  std::optional<Message> message;
  /// The bytes the message occupies by its byte count; 0 until the header arrived or when the
  /// byte count is smaller than the header. A stream reader skips this many to find the next one.
  std::size_t size = 0;

  bool ok() const { return error == ParseError::None; }
};

/// Parses the message at the start of `bytes`; bytes after it are left for the next one (a
/// stream). Never reads past the span, never throws for bad input. The checks run in this order:
/// header present, version, byte count at least the header, byte count within `max_size`,
/// message type, message id, all bytes present; so a stream reader can tell "wait for more"
/// (Truncated, TruncatedHeader) from "refuse" before the body arrives.
ParseResult ParseMessage(std::span<const std::uint8_t> bytes,
                         std::size_t max_size = kDefaultMaxMessageSize);

/// As ParseMessage, for a datagram that must hold exactly one message.
ParseResult ParseDatagram(std::span<const std::uint8_t> bytes,
                          std::size_t max_size = kDefaultMaxMessageSize);

/// The status a server answers a refused message with.
std::uint8_t StatusFor(ParseError error);

/// The body of a session initiate request and of its response.
struct SessionInitiate {
  std::uint8_t master_type = kPrimaryMaster;
  std::uint32_t inactivity_timer_ms = 0;
  friend bool operator==(const SessionInitiate&, const SessionInitiate&) = default;
};

inline constexpr std::size_t kSessionInitiateBodySize = 5;

std::vector<std::uint8_t> EncodeSessionInitiate(const SessionInitiate& body);
/// Throws DecodeError for a body shorter than 5 bytes; bytes after the fifth are ignored.
SessionInitiate ParseSessionInitiate(std::span<const std::uint8_t> body);

/// The request frame without its leading 0xFF preambles: a token-passing PDU carries the frame
/// from its delimiter on.
std::span<const std::uint8_t> StripPreambles(std::span<const std::uint8_t> frame);

}  // namespace hart::ip
