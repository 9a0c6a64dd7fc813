// The master side of HART: identify the device with command 0, then send commands to its long
// address and check every reply before handing back its data.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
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

/// The device kept answering busy or with delayed responses until the repeats ran out; the
/// command may not have been carried out.
class DeviceBusyError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// How a master repeats a request that the device answers with busy (32), delayed response
/// initiated or running (33, 34), or delayed response dead (35): the identical request again,
/// after a wait that doubles from `first_wait` up to `longest_wait`, `max_requests` in all.
struct BusyPolicy {
  int max_requests = 10;
  std::chrono::milliseconds first_wait{100};
  std::chrono::milliseconds longest_wait{2'000};
};

/// Told before each repeat: the request about to go out (2 for the first repeat), the most
/// that will, and the response code that made the repeat necessary.
using BusyObserver = std::function<void(int request, int max_requests, std::uint8_t code)>;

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
  /// Command 11 to the broadcast address with the tag packed as the device sends it (6 bytes):
  /// the device of that tag answers with the identity command 0 gives, and its long address is
  /// remembered. No answer is the link's LinkError.
  Reply IdentifyByTag(const std::vector<std::uint8_t>& packed_tag);
  /// A command to the identified device (long frame); Identify runs first when it has not.
  /// Checks delimiter, address, command, byte count and checksum of the reply.
  /// A reply that fails a check, including a communication error summary in place of the
  /// response code, is a ProtocolError; no reply is the link's LinkError; a request that cannot
  /// be encoded is an EncodeError before anything is sent.
  /// Busy and delayed responses are repeated as the BusyPolicy says, never handed back as done;
  /// when the repeats run out, DeviceBusyError.
  Reply Send(std::uint8_t command, const std::vector<std::uint8_t>& data = {});

  void SetBusyPolicy(BusyPolicy policy) { busy_policy_ = policy; }
  void SetBusyObserver(BusyObserver observer) { busy_observer_ = std::move(observer); }

  const std::optional<LongAddress>& address() const { return address_; }
  /// Frames and bytes exchanged so far (requests and replies, preambles included). A request
  /// counts once it is handed to the link, whether or not an answer comes.
  std::size_t transactions() const { return transactions_; }
  std::size_t bytes_on_wire() const { return bytes_; }

 private:
  Reply Exchange(const Frame& request);
  /// Exchange, repeated while the device is busy or its delayed response has not finished.
  Reply ExchangeUntilDone(const Frame& request);
  /// Learns the long address and preambles from a command 0 or 11 reply.
  void TakeIdentity(const Reply& reply, const std::string& what);

  std::shared_ptr<Link> link_;
  FrameObserver observer_;
  std::optional<LongAddress> address_;
  int preambles_ = kDefaultPreambles;
  std::size_t transactions_ = 0;
  std::size_t bytes_ = 0;
  BusyPolicy busy_policy_;
  BusyObserver busy_observer_;
};

}  // namespace hart
