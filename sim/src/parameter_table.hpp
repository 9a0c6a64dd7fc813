// The parameters the device exchanges through its parameter tables (commands 174 to 181).
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace sim {

enum class ValueKind : std::uint8_t { kFloat, kEnum, kUnsigned, kInteger, kAscii };

/// The access level a write needs. The level is HMISTATELOCKING: 0 locked, 1 customer,
/// 2 service, 3 administrator.
enum class WriteRule : std::uint8_t {
  kReadOnly,       // never written from outside
  kCustomer,       // level 1 and up
  kService,        // level 2 and up
  kAdministrator,  // level 3 only
  kAlways,         // even when locked (the access code itself)
};

/// Enumeration codes from `first` to `last`, both included.
struct CodeRange {
  int first = 0;
  int last = 0;
};

struct ParameterDef {
  std::string_view name;
  std::uint8_t table = 1;
  std::uint8_t sub_index = 1;
  std::uint16_t number = 0;
  ValueKind kind = ValueKind::kFloat;
  /// Bytes on the wire.
  std::uint8_t size = 4;
  WriteRule rule = WriteRule::kReadOnly;
  std::optional<double> min = std::nullopt;
  std::optional<double> max = std::nullopt;
  /// The codes an enumeration accepts, in the order the device lists them; empty for the other
  /// kinds.
  std::span<const CodeRange> codes = {};
  /// The device computes the value (measured values, totals, operating hours, output values, the
  /// bus address that mirrors the polling address) rather than storing it.
  bool computed = false;
  /// A one-shot: the values a write accepts, each an action (0: none); reads back 0 and is not
  /// stored. Empty for every other parameter.
  std::span<const int> one_shot = {};
};

/// Every parameter, in table order.
std::span<const ParameterDef> Parameters();

/// The parameter at (table, sub-index, number), or nullptr when that table holds none. Hashed.
const ParameterDef* FindParameter(int table, int sub_index, int number);
/// The parameter of that name, or nullptr. Hashed.
const ParameterDef* FindParameter(std::string_view name);

}  // namespace sim

namespace sim {

/// Whether the device computes the parameter's value rather than storing it: a computed
/// parameter or a one-shot, which always reads 0.
bool IsComputed(std::string_view name);

/// Whether the parameter triggers an action when written and reads back 0.
bool IsOneShot(std::string_view name);

/// The response code a write of `value` earns on the grounds of the value alone: 0 accepted,
/// 2 not an accepted code or text, 3 above the maximum, 4 below the minimum.
std::uint8_t CheckValue(const ParameterDef& def, double value);
std::uint8_t CheckText(const ParameterDef& def, std::string_view text);

}  // namespace sim
