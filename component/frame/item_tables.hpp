// Every item of the description, per kind, in registration order, with its name index.
//
// Registration order and dispatch are both derived from these joined tables: the families'
// rows are the only list of names.
#pragma once

#include "commands/catalogue.hpp"
#include "frame/name_index.hpp"
#include "frame/rows.hpp"
#include "menus/menus.hpp"
#include "methods/methods.hpp"
#include "relations/arrays.hpp"
#include "relations/collections.hpp"
#include "relations/relations.hpp"
#include "variables/universal.hpp"
#include "variables/auxiliary.hpp"
#include "variables/hmi.hpp"
#include "variables/measured_values.hpp"
#include "variables/pulse_frequency_output.hpp"
#include "variables/status_input.hpp"
#include "variables/status_relay_output.hpp"
#include "variables/supervision.hpp"
#include "variables/system_parameters.hpp"
#include "variables/system_units.hpp"
#include "variables/totalizer.hpp"
#include "variables/version_info.hpp"
#include "variables/amplifier.hpp"
#include "variables/service.hpp"
#include "variables/sensor.hpp"
#include "variables/process.hpp"
#include "variables/filter.hpp"
#include "variables/hart_communication.hpp"
#include "variables/current_output.hpp"
#include "variables/appended.hpp"

namespace cv80 {

/// Variables in registration order: the HART universal group, the auxiliary variables, the
/// function blocks, then the variables registered after them.
inline constexpr auto kVariableRows = JoinRows(
    kUniversalVariables,
    kAuxiliaryVariables,
    kHmiVariables,
    kMeasuredValueVariables,
    kPulseFrequencyOutputVariables,
    kStatusInputVariables,
    kStatusRelayOutputVariables,
    kSupervisionVariables,
    kSystemParameterVariables,
    kSystemUnitVariables,
    kTotalizerVariables,
    kVersionInfoVariables,
    kAmplifierVariables,
    kServiceVariables,
    kSensorVariables,
    kProcessVariables,
    kFilterVariables,
    kHartCommunicationVariables,
    kCurrentOutputVariables,
    kAppendedVariables);
inline constexpr auto kCommandRows = JoinRows(kCommands);
inline constexpr auto kMenuRows = JoinRows(kMenus);
inline constexpr auto kMethodRows = JoinRows(kMethods);
inline constexpr auto kRelationRows = JoinRows(kRelations);
inline constexpr auto kArrayRows = JoinRows(kArrays);
inline constexpr auto kCollectionRows = JoinRows(kCollections);

static_assert(kVariableRows.size() == 453);
static_assert(kCommandRows.size() == 26);
static_assert(kMenuRows.size() == 67);
static_assert(kMethodRows.size() == 27);
static_assert(kRelationRows.size() == 40);
static_assert(kArrayRows.size() == 8);
static_assert(kCollectionRows.size() == 14);

inline constexpr NameIndex kVariableIndex(kVariableRows);
inline constexpr NameIndex kCommandIndex(kCommandRows);
inline constexpr NameIndex kMenuIndex(kMenuRows);
inline constexpr NameIndex kMethodIndex(kMethodRows);
inline constexpr NameIndex kRelationIndex(kRelationRows);
inline constexpr NameIndex kArrayIndex(kArrayRows);
inline constexpr NameIndex kCollectionIndex(kCollectionRows);

}  // namespace cv80
