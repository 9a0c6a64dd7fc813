// Values as the description says people see them: scaled by the variable's scaling factor and
// printed in its display format (its edit format while editing).
#pragma once

#include <optional>
#include <string>

#include "ddc/variant.hpp"
#include "ddhost/objects.hpp"

namespace ddhost {

/// The factor between the device's value and the shown one; 1 when the variable has none.
double ScalingOf(const HostVariableItem& variable);

/// The shown number of a raw value: raw times the scaling factor.
double Scaled(const HostVariableItem& variable, double raw);

/// The raw value of a number a person typed in the shown scale.
ddc::Variant Unscaled(const HostVariableItem& variable, const ddc::Variant& shown);

/// A number as the description formats it: scaled, then printed with the display format (edit
/// format with `edit`), leading blanks dropped. Floats without a format keep the seven digits a
/// single float carries; other numbers print as integers. Texts and empty values as they are.
std::string ShownValue(const HostVariableItem& variable, const ddc::Variant& raw,
                       bool edit = false);

}  // namespace ddhost
