/*
 * Finds parameter rows from the shared table by name or by table, sub-index and number, and checks
 * a candidate value against a row. Both lookups read one index, built from Parameters() on first
 * use. CheckValue handles numeric kinds and CheckText handles ASCII rows. Each returns a response
 * code, which is kSuccess when the value fits.
 */
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string_view>
#include <unordered_map>

#include "hart/status.hpp"
#include "parameter_table.hpp"

namespace sim {
namespace {

/// Where a parameter sits on the wire, as one key.
std::uint32_t WireKey(int table, int sub_index, int number) {
  // Packs table into bits 24–31, sub-index into 16–23 and number into 0–15. For example, table 2,
  // sub-index 1, number 630 gives 0x02010276. Higher input bits are masked away.
  return (static_cast<std::uint32_t>(table & 0xFF) << 24) |
         (static_cast<std::uint32_t>(sub_index & 0xFF) << 16) |
         static_cast<std::uint32_t>(number & 0xFFFF);
}

struct Index {
  std::unordered_map<std::string_view, const ParameterDef*> by_name;
  std::unordered_map<std::uint32_t, const ParameterDef*> by_wire;
};

const Index& ParameterIndex() {
  static const Index index = [] {
    Index built;
    for (const ParameterDef& def : Parameters()) {
      // emplace keeps the first row on a repeated name or key, so a later duplicate is never
      // found.
      built.by_name.emplace(def.name, &def);
      built.by_wire.emplace(WireKey(def.table, def.sub_index, def.number), &def);
    }
    return built;
  }();
  return index;
}

}  // namespace

const ParameterDef* FindParameter(int table, int sub_index, int number) {
  const auto& by_wire = ParameterIndex().by_wire;
  const auto found = by_wire.find(WireKey(table, sub_index, number));
  return found == by_wire.end() ? nullptr : found->second;
}

const ParameterDef* FindParameter(std::string_view name) {
  const auto& by_name = ParameterIndex().by_name;
  const auto found = by_name.find(name);
  return found == by_name.end() ? nullptr : found->second;
}

bool IsComputed(std::string_view name) {
  const ParameterDef* def = FindParameter(name);
  return def != nullptr && (def->computed || !def->one_shot.empty());
}

bool IsOneShot(std::string_view name) {
  const ParameterDef* def = FindParameter(name);
  return def != nullptr && !def->one_shot.empty();
}

namespace response = hart::response;

std::uint8_t CheckValue(const ParameterDef& def, double value) {
  if (!std::isfinite(value)) return response::kInvalidSelection;
  switch (def.kind) {
    case ValueKind::kEnum:
      return std::any_of(def.codes.begin(), def.codes.end(),
                         [value](const CodeRange& range) {
                           // A value passes only if it is a whole number inside some range, and
                           // the order of the ranges does not matter. For example, 3.0 fits {0, 5}
                           // but 3.5 does not.
                           return value >= range.first && value <= range.last &&
                                  value == std::floor(value);
                         })
                 ? response::kSuccess
                 : response::kInvalidSelection;
    case ValueKind::kUnsigned:
    case ValueKind::kInteger: {
      if (value != std::floor(value)) return response::kInvalidSelection;
      if (!def.one_shot.empty()) {
        return std::find(def.one_shot.begin(), def.one_shot.end(), value) == def.one_shot.end()
                   ? response::kInvalidSelection
                   : response::kSuccess;
      }
      // For size 1, unsigned allows 0 to 255 and signed allows -128 to 127, so 128 on a signed row
      // returns kParameterTooLarge.
      const double bits = 8.0 * def.size;
      const double high =
          def.kind == ValueKind::kUnsigned ? std::exp2(bits) - 1 : std::exp2(bits - 1) - 1;
      const double low = def.kind == ValueKind::kUnsigned ? 0 : -std::exp2(bits - 1);
      if (value > high) return response::kParameterTooLarge;
      if (value < low) return response::kParameterTooSmall;
      return response::kSuccess;
    }
    case ValueKind::kFloat:
      // Limits as the wire carries them: a float cannot hold 1e21 exactly.
      if (def.max && value > static_cast<float>(*def.max)) return response::kParameterTooLarge;
      if (def.min && value < static_cast<float>(*def.min)) return response::kParameterTooSmall;
      return response::kSuccess;
    case ValueKind::kAscii:
      return response::kInvalidSelection;
  }
  return response::kInvalidSelection;
}

std::uint8_t CheckText(const ParameterDef& def, std::string_view text) {
  if (def.kind != ValueKind::kAscii || text.size() > def.size) {
    return response::kInvalidSelection;
  }
  for (char c : text) {
    // Only printable ASCII passes, and bytes from 0x80 up fail whether char is signed or not.
    // Empty text passes.
    if (c < 0x20 || c > 0x7E) return response::kInvalidSelection;
  }
  return response::kSuccess;
}

}  // namespace sim
