/*
 * Sends HART commands to one device through a shared Link and turns each answer into a Reply of
 * response code, device status and data. Send needs the device's long address: if none is known it
 * first runs Identify (command 0), and TakeIdentity stores the address and the preamble count used
 * for every later frame. ExchangeUntilDone repeats a request while the device answers busy or with
 * a delayed-response code, waiting longer each time. Exchange encodes the frame, counts it, passes
 * it through the link and checks the reply's type, address, command, length and
 * communication-error flag before splitting it up.
 */
#include "hart/master.hpp"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>

#include "hart/status.hpp"
#include "hex.hpp"

namespace hart {
namespace {

constexpr std::uint8_t kIdentifyCommand = 0;
constexpr std::uint8_t kIdentifyByTagCommand = 11;
constexpr std::uint8_t kExpandedDeviceTypeMarker = 254;
/// 254, manufacturer, device type, preambles, 4 revisions, flags, 3 bytes of device id.
constexpr std::size_t kIdentifyDataBytes = 12;
// The manufacturer byte is stored, compared and printed only through this mask, so its top two
// bits never make two addresses differ.
constexpr std::uint8_t kManufacturerMask = 0x3F;

// Names the set bits in the table's order, highest first, so 0x30 gives "overrun, framing". The
// 0x80 bit has no entry, so a byte of 0x80 alone gives "no error bits".
std::string CommErrorNames(std::uint8_t code) {
  struct Bit {
    std::uint8_t mask;
    const char* name;
  };
  static constexpr Bit kBits[] = {{0x40, "vertical parity"},   {0x20, "overrun"},
                                  {0x10, "framing"},           {0x08, "longitudinal parity"},
                                  {0x04, "reserved bit 0x04"}, {0x02, "buffer overflow"},
                                  {0x01, "reserved bit 0x01"}};
  std::string names;
  for (const Bit& bit : kBits) {
    if (code & bit.mask) {
      if (!names.empty()) names += ", ";
      names += bit.name;
    }
  }
  return names.empty() ? std::string("no error bits") : names;
}

// A long address prints as masked manufacturer, device type and the low 24 bits of the device id.
// For example 0x26, 0x06 and 0x012345 give "long address 26:06:012345".
std::string DescribeAddress(const Frame& frame) {
  if (!frame.long_address) return "polling address " + std::to_string(frame.polling_address);
  std::string out = "long address ";
  detail::AppendHexByte(out, frame.address.manufacturer & kManufacturerMask);
  out += ':';
  detail::AppendHexByte(out, frame.address.device_type);
  out += ':';
  detail::AppendHexByte(out, static_cast<std::uint8_t>(frame.address.device_id >> 16));
  detail::AppendHexByte(out, static_cast<std::uint8_t>(frame.address.device_id >> 8));
  detail::AppendHexByte(out, static_cast<std::uint8_t>(frame.address.device_id));
  return out;
}

/// The master and burst bits are the sender's state, not part of whom a frame is for.
bool SameAddress(const Frame& a, const Frame& b) {
  // Two frames match only when both use the same form of address. A polling address never equals a
  // long one.
  if (a.long_address != b.long_address) return false;
  if (!a.long_address) return a.polling_address == b.polling_address;
  return (a.address.manufacturer & kManufacturerMask) ==
             (b.address.manufacturer & kManufacturerMask) &&
         a.address.device_type == b.address.device_type &&
         a.address.device_id == b.address.device_id;
}

}  // namespace

Master::Master(std::shared_ptr<Link> link, FrameObserver observer)
    : link_(std::move(link)), observer_(std::move(observer)) {
  // Checked here so every later link_ call has a link to use.
  if (!link_) throw std::invalid_argument("Master needs a link to a device");
}

// A reply that passes TakeIdentity sets address_, so later Send calls go to that long address
// instead of the polling address.
Reply Master::Identify(std::uint8_t polling_address) {
  Frame request;
  request.type = FrameType::Request;
  request.long_address = false;
  request.polling_address = polling_address;
  request.primary_master = true;
  request.command = kIdentifyCommand;
  Reply reply = ExchangeUntilDone(request);
  TakeIdentity(reply,
               "the command 0 reply from polling address " + std::to_string(polling_address));
  return reply;
}

Reply Master::IdentifyByTag(const std::vector<std::uint8_t>& packed_tag) {
  Frame request;
  request.type = FrameType::Request;
  request.long_address = true;
  request.address = {};  // the broadcast address
  request.primary_master = true;
  request.command = kIdentifyByTagCommand;
  request.data = packed_tag;
  Reply reply = ExchangeUntilDone(request);
  TakeIdentity(reply, "the command 11 reply");
  return reply;
}

// Both checks throw before any member changes, so a bad reply keeps the previous address and
// preamble count.
void Master::TakeIdentity(const Reply& reply, const std::string& what) {
  if (reply.data.size() < kIdentifyDataBytes) {
    throw ProtocolError(
        what + " carries " + std::to_string(reply.data.size()) + " data bytes after the status (" +
        "response code " + std::to_string(reply.response_code) + "), " +
        std::to_string(kIdentifyDataBytes) + " are needed to learn the device's address");
  }
  if (reply.data[0] != kExpandedDeviceTypeMarker) {
    throw ProtocolError(what + " starts with " + std::to_string(reply.data[0]) +
                        " where 254 belongs: the device does not answer with the HART 5 layout "
                        "this master reads");
  }
  LongAddress address;
  address.manufacturer = static_cast<std::uint8_t>(reply.data[1] & kManufacturerMask);
  address.device_type = reply.data[2];
  // Bytes 9 to 11 form the device id with the most significant byte first, so 0x01, 0x23, 0x45
  // give 0x012345.
  address.device_id = (std::uint32_t{reply.data[9]} << 16) | (std::uint32_t{reply.data[10]} << 8) |
                      std::uint32_t{reply.data[11]};
  address_ = address;
  // A device that asks for fewer preambles than the default still gets the default, and a count
  // above the maximum is cut down to it.
  preambles_ = std::clamp(static_cast<int>(reply.data[3]), kDefaultPreambles, kMaxPreambles);
}

Reply Master::Send(std::uint8_t command, const std::vector<std::uint8_t>& data) {
  if (data.size() > kMaxDataBytes) {
    // Checked before Identify so that a request that cannot go out sends nothing at all.
    throw EncodeError("command " + std::to_string(command) + " with " +
                      std::to_string(data.size()) + " data bytes does not fit into a frame: " +
                      "at most " + std::to_string(kMaxDataBytes) + " are allowed");
  }
  // Any throw from Identify leaves this command unsent.
  if (!address_) Identify();
  Frame request;
  request.type = FrameType::Request;
  request.long_address = true;
  request.address = *address_;
  request.primary_master = true;
  request.command = command;
  request.data = data;
  return ExchangeUntilDone(request);
}

Reply Master::ExchangeUntilDone(const Frame& request) {
  // A max_requests of zero or less still allows one request.
  const int most = std::max(1, busy_policy_.max_requests);
  auto wait = busy_policy_.first_wait;
  // The waits start at first_wait and double, capped at longest_wait. With 100 ms, 1 s and five
  // requests, the waits before requests 2 to 5 are 100, 200, 400 and 800 ms, and the fifth busy
  // answer throws.
  for (int sent = 1;; ++sent) {
    Reply reply = Exchange(request);
    const std::uint8_t code = reply.response_code;
    // A delayed response that has not finished is not the command's result, and a dead one was
    // lost by the device: the identical request again collects it or starts it anew.
    const bool again = code == response::kBusy || code == response::kDelayedResponseInitiated ||
                       code == response::kDelayedResponseRunning ||
                       code == response::kDelayedResponseDead;
    if (!again) return reply;
    if (sent >= most) {
      throw DeviceBusyError("device busy: command " + std::to_string(request.command) +
                            " was answered \"" + std::string(ResponseCodeText(code)) +
                            "\" (response code " + std::to_string(code) + ") through " +
                            std::to_string(sent) +
                            " requests; it may not have been carried out. "
                            "Wait until the device has finished, then try again");
    }
    // The observer gets the number of the request about to go out and the most allowed.
    if (busy_observer_) busy_observer_(sent + 1, most, code);
    std::this_thread::sleep_for(wait);
    wait = std::min(wait * 2, busy_policy_.longest_wait);
  }
}

Reply Master::Exchange(const Frame& request) {
  // The frame is encoded with the preamble count learned from the last identify reply, or the
  // member's starting value before that.
  const std::vector<std::uint8_t> sent = EncodeFrame(request, preambles_);
  // The observer sees the raw bytes in both directions: true for what goes out, false for what
  // comes back.
  if (observer_) observer_(true, sent);
  // The request is on the wire once Transact is called, whether or not an answer comes.
  ++transactions_;
  bytes_ += sent.size();
  const std::vector<std::uint8_t> received = link_->Transact(sent);
  bytes_ += received.size();
  if (observer_) observer_(false, received);

  const std::string context =
      "command " + std::to_string(request.command) + " to " + DescribeAddress(request) + ": ";
  DecodedFrame decoded;
  try {
    // A DecodeError becomes a ProtocolError that names the command and the address it was sent to.
    decoded = DecodeFrame(received);
  } catch (const DecodeError& error) {
    throw ProtocolError(context + "the reply does not decode (" + error.what() +
                        "); check the connection and retry");
  }
  const Frame& frame = decoded.frame;
  if (frame.type != FrameType::Reply) {
    throw ProtocolError(context + "the answer is a " +
                        std::string(frame.type == FrameType::Burst ? "burst" : "request") +
                        " frame, not a reply; is another master or a bursting device on the link?");
  }
  // A command 11 reply may carry the broadcast address it was asked at or the device's own.
  const bool by_tag = request.command == kIdentifyByTagCommand && request.long_address;
  // The address check compares the address fields and ignores the master and burst bits.
  if (!by_tag && !SameAddress(frame, request)) {
    throw ProtocolError(context + "the reply comes from " + DescribeAddress(frame) +
                        "; is another device answering on the same link?");
  }
  if (frame.command != request.command) {
    throw ProtocolError(context + "the reply is for command " + std::to_string(frame.command));
  }
  // The first two data bytes are always the response code and the device status, so fewer cannot
  // form a Reply.
  if (frame.data.size() < 2) {
    throw ProtocolError(context + "the reply carries " + std::to_string(frame.data.size()) +
                        " data bytes, it needs at least the response code and the device status");
  }
  // When this flag is set, the first byte holds communication error bits instead of a response
  // code, so no Reply is built from it.
  if (frame.data[0] & kCommunicationError) {
    throw ProtocolError(context + "the device reports a communication error " +
                        detail::HexByte(frame.data[0]) + " (" + CommErrorNames(frame.data[0]) +
                        "); the request was garbled on the way, check wiring and retry");
  }
  Reply reply;
  reply.response_code = frame.data[0];
  reply.device_status = frame.data[1];
  // Only the bytes after the response code and status reach the caller. TakeIdentity indexes from
  // this shortened data.
  reply.data.assign(frame.data.begin() + 2, frame.data.end());
  return reply;
}

}  // namespace hart
