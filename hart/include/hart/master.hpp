// The master side of HART: identify the device with command 0, then send commands to its long
// address and check every reply before handing back its data.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "hart/frame.hpp"
#include "hart/link.hpp"

namespace hart {

/// A reply that is not a valid answer to the request: wrong address, command, frame type,
/// a communication error summary in place of a response code.
class ProtocolError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct Reply {
  std::uint8_t response_code = 0;
  std::uint8_t device_status = 0;
  /// The data after the two status bytes.
  std::vector<std::uint8_t> data;
};

class Master {
 public:
  explicit Master(std::shared_ptr<Link> link, FrameObserver observer = nullptr);

  /// Command 0 to the polling address as a short frame; remembers the long address and the
  /// number of preambles the device asks for. Returns the reply.
  Reply Identify(std::uint8_t polling_address = 0);
  /// A command to the identified device (long frame); Identify runs first when it has not.
  /// Checks delimiter, address, command, byte count and checksum of the reply.
  /// A reply that fails a check, including a communication error summary in place of the
  /// response code, is a ProtocolError; no reply is the link's LinkError; a request that cannot
  /// be encoded is an EncodeError before anything is sent.
  Reply Send(std::uint8_t command, const std::vector<std::uint8_t>& data = {});

  const std::optional<LongAddress>& address() const { return address_; }
  /// Frames and bytes exchanged so far (requests and replies, preambles included). A request
  /// counts once it is handed to the link, whether or not an answer comes.
  std::size_t transactions() const { return transactions_; }
  std::size_t bytes_on_wire() const { return bytes_; }

 private:
  Reply Exchange(const Frame& request);

  std::shared_ptr<Link> link_;
  FrameObserver observer_;
  std::optional<LongAddress> address_;
  int preambles_ = kDefaultPreambles;
  std::size_t transactions_ = 0;
  std::size_t bytes_ = 0;
};

}  // namespace hart
