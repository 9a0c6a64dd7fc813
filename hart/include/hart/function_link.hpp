// A link that hands each request to a function: a device played in-process by tests, or a
// transport that already lives behind a callable.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <stdexcept>
#include <utility>
#include <vector>

#include "hart/link.hpp"

namespace hart {

class FunctionLink : public Link {
 public:
  /// Returns the reply frame's bytes, or nothing when the device stays silent.
  using Device =
      std::function<std::optional<std::vector<std::uint8_t>>(std::span<const std::uint8_t>)>;

  explicit FunctionLink(Device device) : device_(std::move(device)) {
    if (!device_) throw std::invalid_argument("FunctionLink needs a function to answer requests");
  }

  std::vector<std::uint8_t> Transact(std::span<const std::uint8_t> request) override {
    auto reply = device_(request);
    if (!reply) throw LinkError("the device did not answer");
    return std::move(*reply);
  }

 private:
  Device device_;
};

}  // namespace hart
