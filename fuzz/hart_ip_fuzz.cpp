// HART-IP messages come from any peer that reaches the port, as a TCP stream or as datagrams.
// Parsing never throws; a message it accepts must survive being encoded and parsed again, and the
// session-initiate body and the token-passing PDU's frame are read the way the server reads them.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <vector>

#include "hart/frame.hpp"
#include "hart/hart_ip.hpp"

namespace {

namespace ip = hart::ip;

[[noreturn]] void Finding(const char* what) {
  std::fprintf(stderr, "hart_ip_fuzz: %s\n", what);
  std::abort();
}

constexpr std::uint8_t kTypeMask = 0x0F;

// The maximum sizes a receiver may choose: the smallest possible, the default and the largest the
// byte count can express. The verdicts must agree but for TooLarge.
constexpr std::size_t kMaxSizes[] = {ip::kHeaderSize, ip::kDefaultMaxMessageSize,
                                     ip::kLargestEncodableMessage};

void CheckBody(const ip::Message& message) {
  if (message.id == ip::MessageId::SessionInitiate) {
    try {
      const ip::SessionInitiate body = ip::ParseSessionInitiate(message.body);
      const std::vector<std::uint8_t> encoded = ip::EncodeSessionInitiate(body);
      if (!std::equal(encoded.begin(), encoded.end(), message.body.begin(),
                      message.body.begin() + static_cast<std::ptrdiff_t>(encoded.size()))) {
        Finding("a session-initiate body re-encodes to other bytes");
      }
    } catch (const hart::DecodeError&) {
      if (message.body.size() >= ip::kSessionInitiateBodySize) {
        Finding("a session-initiate body of 5 bytes or more was refused");
      }
    }
  } else if (message.id == ip::MessageId::TokenPassingPdu) {
    const auto frame = ip::StripPreambles(message.body);
    if (!frame.empty() && frame.front() == 0xFF) Finding("StripPreambles left a preamble");
    if (frame.size() > message.body.size() ||
        (!frame.empty() &&
         frame.data() + frame.size() != message.body.data() + message.body.size())) {
      Finding("StripPreambles returned something other than a tail of the body");
    }
    try {
      (void)hart::DecodeFrame(frame);
    } catch (const hart::DecodeError&) {
      // The server answers these with a status; nothing more to check here.
    }
  }
}

// What holds for a message that parsed, whatever the maximum size.
void CheckAccepted(std::span<const std::uint8_t> bytes, const ip::ParseResult& result,
                   std::size_t max_size) {
  if (!result.message || !result.header || !result.reason.empty()) {
    Finding("a parsed message lacks its message or header, or carries a reason");
  }
  const ip::Message& message = *result.message;
  if (result.size != result.header->byte_count || result.size > bytes.size() ||
      result.size > max_size || message.body.size() + ip::kHeaderSize != result.size) {
    Finding("the size of a parsed message disagrees with its byte count or the input");
  }

  const std::vector<std::uint8_t> encoded = ip::EncodeMessage(message);
  // Only the upper half of the type byte is lost: the message type is its lower half.
  std::vector<std::uint8_t> expected(bytes.begin(),
                                     bytes.begin() + static_cast<std::ptrdiff_t>(result.size));
  expected[1] &= kTypeMask;
  if (encoded != expected) Finding("re-encoding a parsed message gives other bytes");

  const ip::ParseResult again = ip::ParseDatagram(encoded, max_size);
  if (!again.ok() || !again.message || *again.message != message) {
    Finding("a re-encoded message does not parse to the same message");
  }
}

void CheckRefused(const ip::ParseResult& result) {
  if (result.message || result.reason.empty() ||
      ip::StatusFor(result.error) == ip::status::kSuccess) {
    Finding("a refused message carries a message, no reason, or a success status");
  }
  if (result.error != ip::ParseError::TruncatedHeader && !result.header) {
    Finding("a refused message with a whole header lost the header");
  }
}

ip::ParseResult Parse(std::span<const std::uint8_t> bytes, std::size_t max_size) {
  ip::ParseResult result = ip::ParseMessage(bytes, max_size);
  if (result.ok()) {
    CheckAccepted(bytes, result, max_size);
  } else {
    CheckRefused(result);
  }

  const ip::ParseResult datagram = ip::ParseDatagram(bytes, max_size);
  const bool exact = result.ok() && result.size == bytes.size();
  if (exact ? !datagram.ok() || datagram.message != result.message
            : datagram.ok() || (result.ok() ? datagram.error != ip::ParseError::TrailingBytes
                                            : datagram.error != result.error)) {
    Finding("the datagram verdict disagrees with the stream verdict");
  }
  if (!datagram.ok()) CheckRefused(datagram);
  return result;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);

  std::vector<ip::ParseResult> verdicts;
  for (std::size_t max_size : kMaxSizes) verdicts.push_back(Parse(bytes, max_size));
  for (std::size_t i = 0; i < verdicts.size(); ++i) {
    const ip::ParseResult& result = verdicts[i];
    const ip::ParseResult& largest = verdicts.back();
    const bool too_large = result.error == ip::ParseError::TooLarge;
    if (too_large ? result.size <= kMaxSizes[i]
                  : result.error != largest.error || result.message != largest.message) {
      Finding("the maximum size changed a verdict other than by TooLarge");
    }
  }

  // As a stream reader: message after message until one is refused or the bytes run out.
  std::span<const std::uint8_t> stream = bytes;
  while (true) {
    const ip::ParseResult result = Parse(stream, ip::kDefaultMaxMessageSize);
    if (!result.ok()) break;
    CheckBody(*result.message);
    if (result.size < ip::kHeaderSize) Finding("an accepted message shorter than its header");
    stream = stream.subspan(result.size);
  }
  return 0;
}
