// HART data-link frames: delimiter, short or long address, command, byte count, data, checksum,
// with the preambles in front.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "hart/data.hpp"

namespace hart {

enum class FrameType : std::uint8_t { Burst = 1, Request = 2, Reply = 6 };

/// The 5-byte unique address of HART 5: manufacturer id (low 6 bits), device type, device id.
struct LongAddress {
  std::uint8_t manufacturer = 0;
  std::uint8_t device_type = 0;
  std::uint32_t device_id = 0;  // 24 bits
  friend bool operator==(const LongAddress&, const LongAddress&) = default;
};

struct Frame {
  FrameType type = FrameType::Request;
  bool long_address = false;
  /// With a short address: the polling address 0 to 15.
  std::uint8_t polling_address = 0;
  LongAddress address{};
  /// The primary master bit of the address; replies repeat the request's.
  bool primary_master = true;
  /// The burst-mode bit of the address (set in replies of a bursting device).
  bool burst = false;
  std::uint8_t command = 0;
  /// The data bytes; in a reply they begin with the response code and the device status.
  std::vector<std::uint8_t> data;
};

/// The number of preambles a master sends unless the device asks for more (command 0).
inline constexpr int kDefaultPreambles = 5;
inline constexpr int kMaxPreambles = 20;
/// The most data bytes a frame carries.
inline constexpr std::size_t kMaxDataBytes = 255;

/// The frame's bytes: `preambles` times 0xFF, delimiter, address, command, byte count, data,
/// checksum. Throws EncodeError for more than kMaxDataBytes data bytes.
std::vector<std::uint8_t> EncodeFrame(const Frame& frame, int preambles = kDefaultPreambles);

struct DecodedFrame {
  Frame frame;
  int preambles = 0;
};

/// Decodes one complete frame (preambles optional). Throws DecodeError with the reason for a
/// frame that is short, long, has a bad delimiter, byte count or checksum.
/// Any number of leading preambles is accepted, none included (HART-IP): the minimum matters to
/// a modem locking on, not to a reader that already holds the bytes. A short address keeps bits
/// 5-0 as the polling address, so that a reply from 16 or above never passes for one from 0-15.
DecodedFrame DecodeFrame(std::span<const std::uint8_t> bytes);

/// One line for people debugging a link: the bytes in hex, then " | " and the decoded header
/// ("STX long 6A:B4:000001 cmd 0 bc 0", response code and status for replies).
std::string DescribeFrame(std::span<const std::uint8_t> bytes);

/// XOR of the bytes.
std::uint8_t Checksum(std::span<const std::uint8_t> bytes);

}  // namespace hart
