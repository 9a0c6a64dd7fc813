// The recording host's call log.
#include "ddhost/recorder.hpp"

#include <charconv>
#include <cmath>

#include <nlohmann/json.hpp>

namespace ddhost {

// Start restarts numbering at 1 and empties the log, so each recording names its first object "#1"
// again and holds nothing from an earlier run.
void Recorder::Start() {
  on_ = true;
  next_ = 1;
  numbers_.clear();
  keep_.clear();
  lines_.clear();
}

// Stop drops the numbering and the held identities but keeps lines_, so the log of the finished
// recording stays readable.
void Recorder::Stop() {
  on_ = false;
  numbers_.clear();
  keep_.clear();
}

std::string Recorder::Name(const std::shared_ptr<const void>& identity, const void* address,
                           std::string_view class_name) {
  if (address == nullptr) return "null";
  // The same address always gets its first number. For example, objects A, B and then A again
  // yield "Widget#1", "Widget#2", "Widget#1". Holding the identity keeps the object alive, so its
  // address cannot pass to a new object that would inherit its number.
  auto [it, inserted] = numbers_.try_emplace(address, next_);
  if (inserted) {
    ++next_;
    if (identity) keep_.push_back(identity);
  }
  return std::string(class_name) + "#" + std::to_string(it->second);
}

void Recorder::Emit(std::string line) {
  lines_.push_back(std::move(line));
}

std::string Quote(std::string_view text) {
  // Texts of a component are UTF-8; a stray byte must not stop the trace.
  return nlohmann::json(std::string(text))
      .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string FormatNumber(double value) {
  if (std::isnan(value)) return "nan";
  if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
  char buf[64];
  // to_chars without a precision writes the shortest text that reads back exactly, so 0.1 gives
  // "0.1" where std::to_string would give "0.100000".
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
  return ec == std::errc() ? std::string(buf, end) : std::to_string(value);
}

namespace detail {

std::string Format(Recorder&, float v) {
  if (!std::isfinite(v)) return FormatNumber(v);
  char buf[64];
  // The float overload gives the shortest text for the float itself, so 0.1f prints "0.1" rather
  // than the digits of its widened double.
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
  return ec == std::errc() ? std::string(buf, end) : std::to_string(v);
}

}  // namespace detail

}  // namespace ddhost
