// Values as the description says people see them: scaled by the variable's scaling factor and
// printed in its display format (its edit format while editing).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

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

/// A value as people read it beside a name: texts in double quotes, dates as YYYY-MM-DD without
/// them, numbers as ShownValue.
std::string PeopleValue(const HostVariableItem& variable, const ddc::Variant& raw);

/// A value as the echo of a write shows it: an enumeration's text in the language of `section`
/// with the code after it ("kg/h (6)"), else PeopleValue and the unit.
std::string EchoValue(const HostVariableItem& variable, const ddc::Variant& raw,
                      std::string_view section);

/// The entry of an enumeration that an answer names: its code, or its text in English or in the
/// language of `section`, in any letter case. Nothing when no entry matches or the variable is no
/// enumeration.
std::optional<std::int32_t> EnumerationCode(const HostVariableItem& variable,
                                            std::string_view answer, std::string_view section);

/// Whether the host keeps a variable only for its own bookkeeping: a local variable that nobody
/// may write (the index and sub-index of a parameter table, lookup tables, flags of methods).
/// People are not shown its changes. Asks the attributes as the variable holds them.
bool IsBookkeeping(const HostVariableItem& variable);

}  // namespace ddhost
