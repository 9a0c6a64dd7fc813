// Frames in, frames out: a simulated device on a simulated clock and the requests a master sends.
#pragma once

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cv80/service_access_code.hpp"
#include "hart/data.hpp"
#include "hart/frame.hpp"
#include "sim/device.hpp"

namespace sim_test {

using Bytes = std::vector<std::uint8_t>;

// Addresses the device by the simulator's own manufacturer, device type and device id, so the
// request reaches it whatever its polling address is.
inline hart::Frame LongRequest(std::uint8_t command, Bytes data = {}) {
  hart::Frame frame;
  frame.long_address = true;
  frame.address = {sim::kManufacturerId, sim::kDeviceType, sim::kDeviceId};
  frame.command = command;
  frame.data = std::move(data);
  return frame;
}

// Carries no data; the state test sends command 0 this way to learn which polling address the
// device answers to.
inline hart::Frame ShortRequest(std::uint8_t command, std::uint8_t polling_address) {
  hart::Frame frame;
  frame.polling_address = polling_address;
  frame.command = command;
  return frame;
}

/// Request data of a parameter-table read: number, sub-index.
inline Bytes Select(int number, int sub_index) {
  // The number goes into two bytes and the sub-index into one, so Select(1646, 1) is three bytes
  // long.
  hart::Writer out;
  out.Unsigned(static_cast<std::uint32_t>(number), 2);
  out.Unsigned(static_cast<std::uint32_t>(sub_index), 1);
  return out.Take();
}

// The selector, then the byte 251, then the float: ReadParameter expects the same 251 to follow
// the echoed selector in a reply.
inline Bytes WriteFloat(int number, int sub_index, float value) {
  hart::Writer out;
  out.Bytes(Select(number, sub_index));
  out.Unsigned(251, 1);
  out.Float(value);
  return out.Take();
}

// Same layout as WriteFloat, but the value is a single byte.
inline Bytes WriteByte(int number, int sub_index, std::uint8_t value) {
  hart::Writer out;
  out.Bytes(Select(number, sub_index));
  out.Unsigned(251, 1);
  out.Unsigned(value, 1);
  return out.Take();
}

// Each test gets a new clock and a device built on it; a test may replace device with another one
// that shares the clock.
class DeviceFixture : public ::testing::Test {
 protected:
  // Encodes the request and hands the bytes to the device; nullopt means the device gave no bytes
  // back, for example when a short frame names a polling address it does not have.
  std::optional<hart::Frame> Exchange(const hart::Frame& request) {
    const auto reply = device->HandleFrame(hart::EncodeFrame(request));
    if (!reply) return std::nullopt;
    return hart::DecodeFrame(*reply).frame;
  }

  /// The reply to a long-frame request; fails the test when the device stays silent.
  hart::Frame Ask(std::uint8_t command, Bytes data = {}) {
    auto reply = Exchange(LongRequest(command, std::move(data)));
    EXPECT_TRUE(reply.has_value()) << "no reply to command " << int{command};
    // After recording the failure, returns an empty frame so the caller can go on; data.at() on
    // that frame throws.
    if (!reply) return {};
    EXPECT_EQ(reply->command, command);
    // Code reads byte 0, and the state test reads the flags in byte 1.
    EXPECT_GE(reply->data.size(), 2u);
    return *reply;
  }

  std::uint8_t Code(std::uint8_t command, Bytes data = {}) {
    const auto reply = Ask(command, std::move(data));
    // 0xFF stands for "no reply"; it can only come from the empty frame Ask returns.
    return reply.data.empty() ? 0xFF : reply.data[0];
  }

  /// The value bytes of a parameter read through its table command.
  hart::Reader ReadParameter(std::uint8_t command, int number, int sub_index) {
    // The reply is kept in a member rather than a local, so the returned reader is not built over
    // a frame that ends with this call.
    last_ = Ask(command, Select(number, sub_index));
    EXPECT_EQ(last_.data.at(0), 0) << "parameter " << number;
    hart::Reader in(last_.data);
    // Skips two leading bytes; the echoed number, sub-index and 251 marker follow, and the reader
    // is left at the value.
    in.Bytes(2);
    EXPECT_EQ(in.Unsigned(2), static_cast<std::uint32_t>(number));
    EXPECT_EQ(in.Unsigned(1), static_cast<std::uint32_t>(sub_index));
    EXPECT_EQ(in.Unsigned(1), 251u);
    return in;
  }

  // Both read sub-index 1 through command 174; ReadCode takes the value as one unsigned byte.
  float ReadFloat(int number) { return ReadParameter(174, number, 1).Float(); }
  std::uint32_t ReadCode(int number) { return ReadParameter(174, number, 1).Unsigned(1); }

  // Writes the code as a float to parameter 1646 with command 175 and returns the first reply
  // byte, which is 0 when the code is accepted.
  std::uint8_t EnterCode(float code) { return Code(175, WriteFloat(1646, 1, code)); }
  void Unlock() { ASSERT_EQ(EnterCode(0), 0); }  // the factory private code is 0
  void UnlockService() { ASSERT_EQ(EnterCode(static_cast<float>(cv80::ServiceAccessCode())), 0); }

  std::shared_ptr<sim::SimulatedClock> clock = std::make_shared<sim::SimulatedClock>();
  std::shared_ptr<sim::Corvane80> device = std::make_shared<sim::Corvane80>(clock);

 private:
  hart::Frame last_;
};

}  // namespace sim_test
