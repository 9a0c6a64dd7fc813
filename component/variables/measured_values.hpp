// Measured values and their cyclic-transfer switches (MEASVAR).
#pragma once

#include <string_view>

#include "frame/rows.hpp"
#include "variables/common.hpp"
#include "variables/cyclic_transfer.hpp"
#include "variables/presets.hpp"
#include "variables/unit_texts.hpp"

namespace cv80 {
namespace measured_values {

// Codes of MEASVARDISPFLOWDIRECTION: 0 is forward and 1 is reverse.
inline constexpr EnumDef kFlowDirections[] = {
    {0, "|en|FORWARD|de|VORWAERTS|fr|AVANT|it|AVANTI"},
    {1, "|en|REVERSE|de|RUECKWAERTS|fr|ARRIERE|it|INDIETRO"},
};

// The six measured values are wrapped in Dynamic, and each one takes its unit through UnitBy from
// a unit selector rather than a fixed text. Mass and volume flow keep the float preset's format,
// while the corrected flow and the reference density use "5.4f". The flow-direction choice and the
// test point come last and are valid only at administrator access.
inline constexpr VariableRow kValueRows[] = {
    Float(Dynamic({.name = "MEASVARMASSFLOW",
                   .element = {"arrVarParams1SubIdx1", 617},
                   .label = kTextMassFlow,
                   .unit = UnitBy(kUnitByMassFlow)})),
    Float(Dynamic({.name = "MEASVARVOLFLOW",
                   .element = {"arrVarParams1SubIdx1", 618},
                   .label = kTextVolumeFlow,
                   .unit = UnitBy(kUnitByVolumeFlow)})),
    Float(Dynamic({.name = "MEASVARSTDVOLFLOW",
                   .element = {"arrVarParams1SubIdx1", 619},
                   .label = kTextCorrectedVolumeFlow,
                   .unit = UnitBy(kUnitByCorrectedVolumeFlow),
                   .display_format = "5.4f"})),
    // A density cannot be negative.
    Float(Dynamic({.name = "MEASVARDENSITY",
                   .element = {"arrVarParams1SubIdx1", 620},
                   .label = kTextDensity,
                   .unit = UnitBy(kUnitByDensity),
                   .min = {0}})),
    Float(Dynamic({.name = "MEASVARSTDDENSITY",
                   .element = {"arrVarParams1SubIdx1", 621},
                   .label = kTextReferenceDensity,
                   .unit = UnitBy(kUnitByReferenceDensity),
                   .display_format = "5.4f",
                   .min = {0}})),
    // Shown as "°C", not as the selector's "°C (CELSIUS)".
    Float(Dynamic({.name = "MEASVARTEMPERATURE",
                   .element = {"arrVarParams1SubIdx1", 623},
                   .label = kTextTemperature,
                   .unit = UnitBy(kUnitByTemperature)})),
    Choice({.name = "MEASVARDISPFLOWDIRECTION",
            .element = {"arrVarParams1SubIdx1", 628},
            .validity_rule = kAtAdministratorAccess,
            .label = "|en|FLOW DIRECTION|de|FLIESSRICHTUNG|fr|SENS ECOULEMENT|it|DIREZIONE FLUSSO",
            .entries = kFlowDirections}),
    // A diagnostic reading that changes while the device runs; administrator only.
    Float({.name = "MEASVARDISPTESTPOINT",
           .element = {"arrVarParams1SubIdx1", 635},
           .validity_rule = kAtAdministratorAccess,
           .label = "|en|TESTPOINT",
           .classes = {kClassFunctionBlock, kClassDynamic}}),
};

/// The values the device can send cyclically.
inline constexpr CyclicSwitch kCyclicSwitches[] = {
    {"MEASVARVOLFLOWCYCASSIGN", "|en|VOLUME FLOW", 630, 649},
    {"MEASVARMASSFLOWCYCASSIGN", "|en|MASS FLOW", 641, 650},
    {"MEASVARSTDVOLFLOWCYCASSIGN", "|en|COR. VOLUME FLOW", 642, 651},
    {"MEASVARDENSITYCYCASSIGN", "|en|DENSITY", 643, 652},
    {"MEASVARSTDDENSITYCYCASSIGN", "|en|REF. DENSITY", 644, 653},
    {"MEASVARTEMPERATURECYCASSIGN", "|en|TEMPERATURE", 645, 654},
    {"MEASVARRHEOFLOWCYCASSIGN", "|en|RHEO FLOW", 646, 655},
    {"MEASVARFLOWINDEXCYCASSIGN", "|en|FLOW INDEX", 647, 656},
    {"MEASVARDYNVISCOSITYCYCASSIGN", "|en|DYN. VISCOSITY", 648, 657},
};
// Both name lists are derived at compile time from kCyclicSwitches, so a switch added to the table
// reaches them without further edits. The two numbers per switch follow no common offset: the
// first numbers run 630, then 641 to 648, while the second run 649 to 657. Each pair must
// therefore be copied exactly when a row is added.
inline constexpr auto kCyclicSwitchNames = NamesOf(kCyclicSwitches);
// The second-channel names are the same switch names with kSecondChannelSuffix appended, kept in
// table order so they pair up with kCyclicSwitches row by row.
inline constexpr auto kSecondChannelSwitchNames = Suffixed(kCyclicSwitches, kSecondChannelSuffix);

// The value rows come first, then the rows CyclicSwitchRows builds from the switch table and the
// second-channel names. Reordering the join changes the order in which the rows are listed.
inline constexpr auto kRows =
    JoinRows(kValueRows, CyclicSwitchRows(kCyclicSwitches, kSecondChannelSwitchNames));

}  // namespace measured_values

// A reference to the joined table, so this name and measured_values::kRows are one and the same
// array.
inline constexpr const auto& kMeasuredValueVariables = measured_values::kRows;

}  // namespace cv80
