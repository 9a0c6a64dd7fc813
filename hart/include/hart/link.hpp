// A link to one HART device: sends a request frame, answers with the reply frame.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <stdexcept>
#include <vector>

namespace hart {

/// The device did not answer, or the link failed; what() says what happened.
class LinkError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class Link {
 public:
  virtual ~Link() = default;
  /// Sends the request frame's bytes (preambles included) and returns the reply frame's bytes.
  /// Throws LinkError when no reply comes.
  virtual std::vector<std::uint8_t> Transact(std::span<const std::uint8_t> request) = 0;
};

/// Observes every frame that passes a link (for --log-frames): `sent` is true for requests.
using FrameObserver = std::function<void(bool sent, std::span<const std::uint8_t> frame)>;

}  // namespace hart
