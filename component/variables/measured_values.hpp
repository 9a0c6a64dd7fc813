// Measured values and their cyclic-transfer switches (MEASVAR).
#pragma once

#include <string_view>

#include "frame/rows.hpp"
#include "variables/common.hpp"
#include "variables/presets.hpp"
#include "variables/unit_texts.hpp"

namespace cv80 {
namespace measured_values {

inline constexpr EnumDef kFlowDirections[] = {
    {0, "|en|FORWARD|de|VORWAERTS|fr|AVANT|it|AVANTI"},
    {1, "|en|REVERSE|de|RUECKWAERTS|fr|ARRIERE|it|INDIETRO"},
};

inline constexpr std::string_view kVolumeFlowSwitch = "|en|VOLUME FLOW";
inline constexpr std::string_view kMassFlowSwitch = "|en|MASS FLOW";
inline constexpr std::string_view kCorrectedVolumeFlowSwitch = "|en|COR. VOLUME FLOW";
inline constexpr std::string_view kDensitySwitch = "|en|DENSITY";
inline constexpr std::string_view kReferenceDensitySwitch = "|en|REF. DENSITY";
inline constexpr std::string_view kTemperatureSwitch = "|en|TEMPERATURE";
inline constexpr std::string_view kRheoFlowSwitch = "|en|RHEO FLOW";
inline constexpr std::string_view kFlowIndexSwitch = "|en|FLOW INDEX";
inline constexpr std::string_view kDynamicViscositySwitch = "|en|DYN. VISCOSITY";

inline constexpr VariableRow kRows[] = {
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
    Choice({.name = "MEASVARVOLFLOWCYCASSIGN",
            .element = {"arrVarParams2SubIdx1", 630},
            .validity_rule = kAtAdministratorAccess,
            .label = kVolumeFlowSwitch,
            .entries = kOffOn}),
    Choice({.name = "MEASVARMASSFLOWCYCASSIGN",
            .element = {"arrVarParams2SubIdx1", 641},
            .validity_rule = kAtAdministratorAccess,
            .label = kMassFlowSwitch,
            .entries = kOffOn}),
    Choice({.name = "MEASVARSTDVOLFLOWCYCASSIGN",
            .element = {"arrVarParams2SubIdx1", 642},
            .validity_rule = kAtAdministratorAccess,
            .label = kCorrectedVolumeFlowSwitch,
            .entries = kOffOn}),
    Choice({.name = "MEASVARDENSITYCYCASSIGN",
            .element = {"arrVarParams2SubIdx1", 643},
            .validity_rule = kAtAdministratorAccess,
            .label = kDensitySwitch,
            .entries = kOffOn}),
    Choice({.name = "MEASVARSTDDENSITYCYCASSIGN",
            .element = {"arrVarParams2SubIdx1", 644},
            .validity_rule = kAtAdministratorAccess,
            .label = kReferenceDensitySwitch,
            .entries = kOffOn}),
    Choice({.name = "MEASVARTEMPERATURECYCASSIGN",
            .element = {"arrVarParams2SubIdx1", 645},
            .validity_rule = kAtAdministratorAccess,
            .label = kTemperatureSwitch,
            .entries = kOffOn}),
    Choice({.name = "MEASVARRHEOFLOWCYCASSIGN",
            .element = {"arrVarParams2SubIdx1", 646},
            .validity_rule = kAtAdministratorAccess,
            .label = kRheoFlowSwitch,
            .entries = kOffOn}),
    Choice({.name = "MEASVARFLOWINDEXCYCASSIGN",
            .element = {"arrVarParams2SubIdx1", 647},
            .validity_rule = kAtAdministratorAccess,
            .label = kFlowIndexSwitch,
            .entries = kOffOn}),
    Choice({.name = "MEASVARDYNVISCOSITYCYCASSIGN",
            .element = {"arrVarParams2SubIdx1", 648},
            .validity_rule = kAtAdministratorAccess,
            .label = kDynamicViscositySwitch,
            .entries = kOffOn}),
    Choice({.name = "MEASVARVOLFLOWCYCASSIGNESS",
            .element = {"arrVarParams2SubIdx1", 649},
            .validity_rule = kAtAdministratorAccess,
            .label = kVolumeFlowSwitch,
            .entries = kOffOn}),
    Choice({.name = "MEASVARMASSFLOWCYCASSIGNESS",
            .element = {"arrVarParams2SubIdx1", 650},
            .validity_rule = kAtAdministratorAccess,
            .label = kMassFlowSwitch,
            .entries = kOffOn}),
    Choice({.name = "MEASVARSTDVOLFLOWCYCASSIGNESS",
            .element = {"arrVarParams2SubIdx1", 651},
            .validity_rule = kAtAdministratorAccess,
            .label = kCorrectedVolumeFlowSwitch,
            .entries = kOffOn}),
    Choice({.name = "MEASVARDENSITYCYCASSIGNESS",
            .element = {"arrVarParams2SubIdx1", 652},
            .validity_rule = kAtAdministratorAccess,
            .label = kDensitySwitch,
            .entries = kOffOn}),
    Choice({.name = "MEASVARSTDDENSITYCYCASSIGNESS",
            .element = {"arrVarParams2SubIdx1", 653},
            .validity_rule = kAtAdministratorAccess,
            .label = kReferenceDensitySwitch,
            .entries = kOffOn}),
    Choice({.name = "MEASVARTEMPERATURECYCASSIGNESS",
            .element = {"arrVarParams2SubIdx1", 654},
            .validity_rule = kAtAdministratorAccess,
            .label = kTemperatureSwitch,
            .entries = kOffOn}),
    Choice({.name = "MEASVARRHEOFLOWCYCASSIGNESS",
            .element = {"arrVarParams2SubIdx1", 655},
            .validity_rule = kAtAdministratorAccess,
            .label = kRheoFlowSwitch,
            .entries = kOffOn}),
    Choice({.name = "MEASVARFLOWINDEXCYCASSIGNESS",
            .element = {"arrVarParams2SubIdx1", 656},
            .validity_rule = kAtAdministratorAccess,
            .label = kFlowIndexSwitch,
            .entries = kOffOn}),
    Choice({.name = "MEASVARDYNVISCOSITYCYCASSIGNESS",
            .element = {"arrVarParams2SubIdx1", 657},
            .validity_rule = kAtAdministratorAccess,
            .label = kDynamicViscositySwitch,
            .entries = kOffOn}),
};

}  // namespace measured_values

inline constexpr const auto& kMeasuredValueVariables = measured_values::kRows;

}  // namespace cv80
