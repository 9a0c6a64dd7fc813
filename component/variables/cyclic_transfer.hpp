// Switches of the device's cyclic data transfer. Each value the device can send cyclically has a
// switch for either of its two transfer channels; the second channel's switch is named as the
// first's with "ESS" appended and sits at a parameter number of its own.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "frame/derived_names.hpp"
#include "frame/rows.hpp"
#include "variables/common.hpp"
#include "variables/presets.hpp"

namespace cv80 {

inline constexpr std::string_view kSecondChannelSuffix = "ESS";

struct CyclicSwitch {
  /// The first channel's switch.
  std::string_view name;
  /// English only, as the device's service menus word it.
  std::string_view label;
  std::int32_t parameter;
  std::int32_t second_channel_parameter;
};

/// The switches of a table: the first channel's in the table's order, then the second channel's
/// under the names given, which must be the table's names with the suffix appended. A switch is a
/// setting for the administrator alone.
template <std::size_t N>
constexpr std::array<VariableRow, 2 * N> CyclicSwitchRows(
    const CyclicSwitch (&switches)[N], const std::array<BuiltName, N>& second_channel_names) {
  std::array<VariableRow, 2 * N> rows{};
  for (std::size_t i = 0; i < N; ++i) {
    const CyclicSwitch& s = switches[i];
    const std::string_view second_name = second_channel_names[i].view();
    if (second_name.size() != s.name.size() + kSecondChannelSuffix.size() ||
        !second_name.starts_with(s.name) || !second_name.ends_with(kSecondChannelSuffix)) {
      throw "a second channel's switch is not named after the first channel's";
    }
    const auto row = [&](std::string_view name, std::int32_t parameter) {
      return Choice({.name = name,
                     .element = {"arrVarParams2SubIdx1", parameter},
                     .validity_rule = kAtAdministratorAccess,
                     .label = s.label,
                     .entries = kOffOn});
    };
    rows[i] = row(s.name, s.parameter);
    rows[N + i] = row(second_name, s.second_channel_parameter);
  }
  return rows;
}

}  // namespace cv80
