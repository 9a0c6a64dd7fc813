// The variables of the description in registration order, with their name index: the rows that
// the other families look variables up in.
#pragma once

#include <cstdint>
#include <string_view>

#include "frame/name_index.hpp"
#include "frame/rows.hpp"
#include "variables/amplifier.hpp"
#include "variables/appended.hpp"
#include "variables/auxiliary.hpp"
#include "variables/current_output.hpp"
#include "variables/filter.hpp"
#include "variables/hart_communication.hpp"
#include "variables/hmi.hpp"
#include "variables/measured_values.hpp"
#include "variables/process.hpp"
#include "variables/pulse_frequency_output.hpp"
#include "variables/sensor.hpp"
#include "variables/service.hpp"
#include "variables/status_input.hpp"
#include "variables/status_relay_output.hpp"
#include "variables/supervision.hpp"
#include "variables/system_parameters.hpp"
#include "variables/system_units.hpp"
#include "variables/totalizer.hpp"
#include "variables/universal.hpp"
#include "variables/version_info.hpp"

namespace cv80 {

/// Variables in registration order: the HART universal group, the auxiliary variables, the
/// function blocks, then the variables registered after them.
inline constexpr auto kVariableRows =
    JoinRows(kUniversalVariables, kAuxiliaryVariables, kHmiVariables, kMeasuredValueVariables,
             kPulseFrequencyOutputVariables, kStatusInputVariables, kStatusRelayOutputVariables,
             kSupervisionVariables, kSystemParameterVariables, kSystemUnitVariables,
             kTotalizerVariables, kVersionInfoVariables, kAmplifierVariables, kServiceVariables,
             kSensorVariables, kProcessVariables, kFilterVariables, kHartCommunicationVariables,
             kCurrentOutputVariables, kAppendedVariables);
static_assert(kVariableRows.size() == 453);
inline constexpr NameIndex kVariableIndex(kVariableRows);

/// The parameter number under which the device keeps a variable, as its row gives it; a name that
/// is no device parameter stops the build.
consteval std::int16_t ParameterNumber(std::string_view name) {
  const auto at = kVariableIndex.Find(name);
  if (!at || kVariableRows[*at].element.array.empty()) throw "no device parameter of this name";
  return static_cast<std::int16_t>(kVariableRows[*at].element.index);
}

}  // namespace cv80
