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

/// What the device reports: the host shows it in the unit of its selector and never writes it.
constexpr VariableRow MeasuredValue(std::string_view name, ParameterElement element,
                                    std::string_view label, UnitChain unit, std::string_view format,
                                    double min) {
  return {.name = name,
          .element = element,
          .shape = Shape::FunctionBlock,
          .validity = ValidityKind::Always,
          .label = label,
          .classes = {kClassFunctionBlock, kClassDynamic},
          .handling = kReadOnly,
          .unit = UnitBy(unit),
          .type = ddc::kFloatType,
          .display_format = format,
          .edit_format = format,
          .min = {min},
          .max = {1e21}};
}

/// A switch that adds one value to the device's cyclic data transfer: a setting for the
/// administrator alone, labelled in English only.
constexpr VariableRow CyclicTransfer(std::string_view name, ParameterElement element,
                                     std::string_view label) {
  return {.name = name,
          .element = element,
          .shape = Shape::FunctionBlock,
          .validity = ValidityKind::Rule,
          .validity_rule = kAtAdministratorAccess,
          .label = label,
          .classes = {kClassFunctionBlock},
          .handling = kWritableByCustomer,
          .type = ddc::kEnumeratedType,
          .size = 1,
          .code_limit = 1,
          .entries = kOffOn};
}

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
    MeasuredValue("MEASVARMASSFLOW", {"arrVarParams1SubIdx1", 617}, kTextMassFlow, kUnitByMassFlow,
                  "7.6f", -1e21),
    MeasuredValue("MEASVARVOLFLOW", {"arrVarParams1SubIdx1", 618}, kTextVolumeFlow,
                  kUnitByVolumeFlow, "7.6f", -1e21),
    MeasuredValue("MEASVARSTDVOLFLOW", {"arrVarParams1SubIdx1", 619}, kTextCorrectedVolumeFlow,
                  kUnitByCorrectedVolumeFlow, "5.4f", -1e21),
    // A density cannot be negative.
    MeasuredValue("MEASVARDENSITY", {"arrVarParams1SubIdx1", 620}, kTextDensity, kUnitByDensity,
                  "7.6f", 0),
    MeasuredValue("MEASVARSTDDENSITY", {"arrVarParams1SubIdx1", 621}, kTextReferenceDensity,
                  kUnitByReferenceDensity, "5.4f", 0),
    // Shown as "°C", not as the selector's "°C (CELSIUS)".
    MeasuredValue("MEASVARTEMPERATURE", {"arrVarParams1SubIdx1", 623}, kTextTemperature,
                  kUnitByTemperature, "7.6f", -1e21),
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
    CyclicTransfer("MEASVARVOLFLOWCYCASSIGN", {"arrVarParams2SubIdx1", 630}, kVolumeFlowSwitch),
    CyclicTransfer("MEASVARMASSFLOWCYCASSIGN", {"arrVarParams2SubIdx1", 641}, kMassFlowSwitch),
    CyclicTransfer("MEASVARSTDVOLFLOWCYCASSIGN", {"arrVarParams2SubIdx1", 642},
                   kCorrectedVolumeFlowSwitch),
    CyclicTransfer("MEASVARDENSITYCYCASSIGN", {"arrVarParams2SubIdx1", 643}, kDensitySwitch),
    CyclicTransfer("MEASVARSTDDENSITYCYCASSIGN", {"arrVarParams2SubIdx1", 644},
                   kReferenceDensitySwitch),
    CyclicTransfer("MEASVARTEMPERATURECYCASSIGN", {"arrVarParams2SubIdx1", 645},
                   kTemperatureSwitch),
    CyclicTransfer("MEASVARRHEOFLOWCYCASSIGN", {"arrVarParams2SubIdx1", 646}, kRheoFlowSwitch),
    CyclicTransfer("MEASVARFLOWINDEXCYCASSIGN", {"arrVarParams2SubIdx1", 647}, kFlowIndexSwitch),
    CyclicTransfer("MEASVARDYNVISCOSITYCYCASSIGN", {"arrVarParams2SubIdx1", 648},
                   kDynamicViscositySwitch),
    CyclicTransfer("MEASVARVOLFLOWCYCASSIGNESS", {"arrVarParams2SubIdx1", 649}, kVolumeFlowSwitch),
    CyclicTransfer("MEASVARMASSFLOWCYCASSIGNESS", {"arrVarParams2SubIdx1", 650}, kMassFlowSwitch),
    CyclicTransfer("MEASVARSTDVOLFLOWCYCASSIGNESS", {"arrVarParams2SubIdx1", 651},
                   kCorrectedVolumeFlowSwitch),
    CyclicTransfer("MEASVARDENSITYCYCASSIGNESS", {"arrVarParams2SubIdx1", 652}, kDensitySwitch),
    CyclicTransfer("MEASVARSTDDENSITYCYCASSIGNESS", {"arrVarParams2SubIdx1", 653},
                   kReferenceDensitySwitch),
    CyclicTransfer("MEASVARTEMPERATURECYCASSIGNESS", {"arrVarParams2SubIdx1", 654},
                   kTemperatureSwitch),
    CyclicTransfer("MEASVARRHEOFLOWCYCASSIGNESS", {"arrVarParams2SubIdx1", 655}, kRheoFlowSwitch),
    CyclicTransfer("MEASVARFLOWINDEXCYCASSIGNESS", {"arrVarParams2SubIdx1", 656}, kFlowIndexSwitch),
    CyclicTransfer("MEASVARDYNVISCOSITYCYCASSIGNESS", {"arrVarParams2SubIdx1", 657},
                   kDynamicViscositySwitch),
};

}  // namespace measured_values

inline constexpr const auto& kMeasuredValueVariables = measured_values::kRows;

}  // namespace cv80
