// Frames arrive from a serial line or inside a HART-IP PDU, so the decoder sees whatever a broken
// modem or a hostile peer sends. Every input must end in a decoded frame or a DecodeError; any
// other exception escapes and ends the run, as a crash or a sanitizer report does.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include "hart/frame.hpp"

namespace {

[[noreturn]] void Finding(const char* what) {
  std::fprintf(stderr, "hart_frame_fuzz: %s\n", what);
  std::abort();
}

// Decoding keeps polling addresses up to 63 so that they are told apart; encoding refuses them.
constexpr std::uint8_t kMaxEncodablePollingAddress = 15;

// Every bit of a frame that decodes has a field to go to, so encoding the decoded frame again
// gives the bytes it came from: anything else means the decoder dropped or invented something.
// Only the number of preambles may differ, as encoding sends at most kMaxPreambles.
void CheckReencodes(std::span<const std::uint8_t> bytes, const hart::DecodedFrame& decoded) {
  const hart::Frame& frame = decoded.frame;
  if (decoded.preambles < 0 || static_cast<std::size_t>(decoded.preambles) >= bytes.size()) {
    Finding("the preamble count is outside the input");
  }
  if (frame.data.size() > hart::kMaxDataBytes) Finding("more data bytes than a frame can carry");
  if (!frame.long_address && frame.polling_address > kMaxEncodablePollingAddress) return;
  const int preambles = std::min(decoded.preambles, hart::kMaxPreambles);
  const std::vector<std::uint8_t> encoded = hart::EncodeFrame(frame, preambles);
  const auto original = bytes.subspan(static_cast<std::size_t>(decoded.preambles - preambles));
  if (!std::equal(encoded.begin(), encoded.end(), original.begin(), original.end())) {
    Finding("re-encoding a decoded frame gives other bytes");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  try {
    CheckReencodes(bytes, hart::DecodeFrame(bytes));
  } catch (const hart::DecodeError& error) {
    if (std::string(error.what()).empty()) Finding("a DecodeError without a reason");
  }
  // Describing runs in error paths, on exactly the bytes that failed to decode.
  const std::string description = hart::DescribeFrame(bytes);
  if (description.find(" | ") == std::string::npos) Finding("a description without its header");
  return 0;
}
