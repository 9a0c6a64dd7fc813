// Process parameters: low-flow cut-off, empty-pipe detection, adjustments (PROCPARA).
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "frame/rows.hpp"
#include "variables/common.hpp"
#include "variables/hmi.hpp"
#include "variables/unit_rules.hpp"
#include "variables/unit_texts.hpp"

namespace cv80 {
namespace process {

inline constexpr Rule kLowFlowCutOffAssigned = [](const Reader& r) {
  return r(Var{"PROCPARAASSIGNLOWFLOW"} != 0);
};
inline constexpr Rule kEmptyPipeDetectionOn = [](const Reader& r) {
  return r(Var{"PROCPARAEPD"} == 1);
};
inline constexpr Rule kZeroPointAdjustmentStarted = [](const Reader& r) {
  return r(Var{"PROCPARAZEROPOINTADJ"} == 1);
};
inline constexpr Rule kFixedPressure = [](const Reader& r) {
  return r(Var{"PROCPARAPRESSUREMODE"} == 1);
};

// The density adjustment accepts a set value within 10 % of the density measured now.
inline constexpr double kLowestSetValueShare = 0.9;
inline constexpr double kHighestSetValueShare = 1.1;
inline constexpr std::string_view kMeasuredDensity = "MEASVARDENSITY";
inline constexpr std::string_view kDensitySetValue = "PROCPARADENSITYSETVAL";

/// Both limits are compared, and every operand is read afresh and in order, as for any condition;
/// the comparison with a product is beyond the condition notation, hence the plain reads.
inline constexpr Rule kSetValueWithinLimits = [](const Reader& r) {
  const double set_value_1 = r.Number(kDensitySetValue);
  const double density_1 = r.Number(kMeasuredDensity);
  const bool not_above = set_value_1 <= kHighestSetValueShare * density_1;
  const double set_value_2 = r.Number(kDensitySetValue);
  const double density_2 = r.Number(kMeasuredDensity);
  const bool not_below = set_value_2 >= kLowestSetValueShare * density_2;
  return not_above && not_below;
};

inline constexpr EnumDef kAssignments[] = {
    {0, kOffOn[0].text},
    {1, hmi::kShowMassFlow},
    {2, hmi::kShowVolumeFlow},
    {3, hmi::kShowCorrectedVolumeFlow},
};

inline constexpr EnumDef kCancelStart[] = {{0, kCancel}, {1, kStart}};

/// The fluid is measured only for a set value the adjustment will accept.
inline constexpr EnumDef kMeasureFluidChoices[] = {
    {0, kCancel},
    {1, kStart, "", kSetValueWithinLimits},
};

/// The adjustment needs the fluid measured first.
inline constexpr EnumDef kDensityAdjustChoices[] = {
    {0, kCancel},
    {1, kStart, "", [](const Reader& r) { return r(Var{"PROCPARAMEASUREFLUID"} == 1); }},
};

inline constexpr EnumDef kPressureModes[] = {
    {0, kOffOn[0].text},
    {1, "|en|FIX|de|FEST|fr|FIXE|it|FISSO"},
};

/// The choice is held by the host; the method passes it on to the device.
inline constexpr std::string_view kRestoreEdited[] = {"PROCPARARESTOREORIG_START"};

inline constexpr std::string_view kRestoreLabel =
    "|en|RESTORE ORIGINAL|de|ORIGINAL WIEDERH|fr|RESTAUR.ORIGINAL|it|RIPRIST.ORIGIN.";

constexpr VariableRow Choice(std::string_view name, ParameterElement element,
                             std::string_view label, Rule rule, std::span<const EnumDef> entries) {
  std::int32_t largest = 0;
  for (const EnumDef& e : entries) largest = e.code > largest ? e.code : largest;
  return {.name = name,
          .element = element,
          .shape = Shape::FunctionBlock,
          .validity = rule != nullptr ? ValidityKind::Rule : ValidityKind::Always,
          .validity_rule = rule,
          .label = label,
          .classes = {kClassFunctionBlock},
          .handling = kWritableByCustomer,
          .type = ddc::kEnumeratedType,
          .size = 1,
          .code_limit = largest,
          .entries = entries};
}

constexpr VariableRow Value(std::string_view name, ParameterElement element, std::string_view label,
                            Rule rule, Unit unit, std::string_view format, Limit min, Limit max,
                            Handling handling = kWritableByCustomer) {
  return {.name = name,
          .element = element,
          .shape = Shape::FunctionBlock,
          .validity = rule != nullptr ? ValidityKind::Rule : ValidityKind::Always,
          .validity_rule = rule,
          .label = label,
          .classes = {kClassFunctionBlock},
          .handling = handling,
          .unit = unit,
          .type = ddc::kFloatType,
          .display_format = format,
          .edit_format = format,
          .min = min,
          .max = max};
}

inline constexpr VariableRow kRows[] = {
    Choice("PROCPARAASSIGNLOWFLOW", {"arrVarParams1SubIdx1", 8292},
           "|en|ASSIGN LF-CUTOFF|de|ZUORD.SCHLEICHM.|fr|AFFECT.DEB.FUITE|it|ASS.SOPPR.PORT.",
           nullptr, kAssignments),
    Value("PROCPARALOWFLOWCUTONVAL", {"arrVarParams1SubIdx1", 8319},
          "|en|ON-VAL.LF-CUTOFF|de|EIN-W.SCHLEICHM.|fr|ENCL.DEB.FUITE|it|ATTIV.SOPPR.PORT",
          kLowFlowCutOffAssigned, UnitByRule(unit_rules::LowFlowCutOff), "7.6f", {0}, {1e21}),
    // The switch-off point is a share of the switch-on value.
    Value("PROCPARALOWFLOWCUTHYST", {"arrVarParams1SubIdx1", 8294},
          "|en|OFFVAL.LF-CUTOFF|de|AUS-W.SCHLEICHM.|fr|DECL.DEB.FUITE|it|DISATT.SOPPR.POR",
          kLowFlowCutOffAssigned, ConstantUnit("|en|%"), "7.6f", {0}, {100}),
    Choice("PROCPARAEPD", {"arrVarParams1SubIdx1", 8295},
           "|en|EMPTY PIPE DET.|de|LEERROHRDETEKT.|fr|DETECT.TUBE VIDE|it|RIL.TUBO VUOTO", nullptr,
           kOffOn),
    // Empty-pipe detection compares the measured density with the two adjusted values.
    Value("PROCPARAEPDEMPTYADJUST", {"arrVarParams1SubIdx1", 8298},
          "|en|EPD VALUE LOW|de|EPD WERT TIEF|fr|EPD VALEUR BASSE|it|EPD VALORE BASSO",
          kEmptyPipeDetectionOn, UnitBy(kUnitByDensity), "7.6f", {0}, {1e21}),
    Value("PROCPARAEPDFULLADJUST", {"arrVarParams1SubIdx1", 8299},
          "|en|EPD VALUE HIGH|de|EPD WERT HOCH|fr|EPD VALEUR HAUTE|it|EPD VALORE ALTO",
          kEmptyPipeDetectionOn, UnitBy(kUnitByDensity), "7.6f", {0}, {1e21}),
    Value("PROCPARAEPDRESPONSETIME", {"arrVarParams1SubIdx1", 8297},
          "|en|EPD RESPONSETIME|de|EPD ANSPRECHZEIT|fr|EPD TEMPS REPONS|it|EPD TEMPO RISP.",
          kEmptyPipeDetectionOn, ConstantUnit("|en|s"), "7.6f", {1}, {60}),
    Value("PROCPARAFIXREFDENSITY", {"arrVarParams1SubIdx1", 8315},
          "|en|FIX. REF.DENSITY|de|FESTE NORMDICHTE|fr|DENSITE REF.FIXE|it|DENS.RIF.FISSA", nullptr,
          UnitBy(kUnitByReferenceDensity), "5.4f", {0}, {1e21}),
    Choice("PROCPARAZEROPOINTADJ", {"arrVarParams1SubIdx1", 8307},
           "|en|ZEROPOINT ADJUST|de|NULLPUNKTABGL.|fr|AJUSTAGE ZERO|it|TARATURA ZERO", nullptr,
           kCancelStart),
    // The adjustment's result; a correction by hand is the administrator's.
    Value("PROCPARAZEROPOINT", {"arrVarParams1SubIdx1", 8308},
          "|en|ZEROPOINT|de|NULLPUNKT|fr|POINT ZERO|it|PUNTO ZERO", kZeroPointAdjustmentStarted,
          Unit{}, "7.6f", {-1e21}, {1e21}, kWritableByAdministrator),
    Value("PROCPARADENSITYSETVAL", {"arrVarParams1SubIdx1", 8309},
          "|en|DENSITY SET VAL|de|DICHTE SOLLWERT|fr|CONSIGNE DENSITE|it|DENSITA NOMINALE", nullptr,
          UnitBy(kUnitByDensity), "7.6f",
          {.computed =
               [](const Reader& r) { return kLowestSetValueShare * r.Number(kMeasuredDensity); }},
          {.computed =
               [](const Reader& r) { return kHighestSetValueShare * r.Number(kMeasuredDensity); }}),
    Choice("PROCPARAMEASUREFLUID", {"arrVarParams1SubIdx1", 8310},
           "|en|MEASURE FLUID|de|MESSUNG MEDIUM|fr|MESURE FLUIDE|it|MISURA FLUIDO", nullptr,
           kMeasureFluidChoices),
    Choice("PROCPARADENSITYADJ", {"arrVarParams1SubIdx1", 8311},
           "|en|DENSITY ADJUST|de|DICHTEABGLEICH|fr|AJUSTAGE DENSITE|it|TARATURA DENSITA", nullptr,
           kDensityAdjustChoices),
    {.name = "PROCPARARESTOREORIG_LOCAL",
     .shape = Shape::FunctionBlock,
     .validity = ValidityKind::Always,
     .label = kRestoreLabel,
     .classes = {kClassLocal},
     .handling = kWritableByCustomer,
     .post_edit = kRestoreEdited,
     .type = ddc::kEnumeratedType,
     .size = 1,
     .code_limit = 1,
     .entries = kNoYes},
    {.name = "PROCPARARESTOREORIG",
     .element = {"arrVarParams1SubIdx1", 8312},
     .shape = Shape::FunctionBlock,
     .validity = ValidityKind::Always,
     .label = kRestoreLabel,
     .classes = {kClassFunctionBlock},
     .handling = kWritableByCustomer,
     .type = ddc::kUnsignedType,
     .size = 1,
     .display_format = "%G",
     .edit_format = "%G"},
    // Overwriting the stored original data set is the administrator's decision.
    Choice("PROCPARASTOREORIG", {"arrVarParams1SubIdx1", 8313},
           "|en|STORE ORIGINAL|de|ORIGINAL SPEICH.|fr|SAUVEG.ORIGINAL|it|SALVA ORIGINALE",
           kAtAdministratorAccess, kNoYes),
    Choice("PROCPARAPRESSUREMODE", {"arrVarParams1SubIdx1", 8347},
           "|en|PRESSURE MODE|de|DRUCKMODUS|fr|MODE PRESSION|it|MODO PRESSIONE", nullptr,
           kPressureModes),
    Value("PROCPARAPRESSURE", {"arrVarParams1SubIdx1", 8348},
          "|en|PRESSURE|de|DRUCK|fr|PRESSION|it|PRESSIONE", kFixedPressure, UnitBy(kUnitByPressure),
          "5.4f", {0}, {1e21}),
};

}  // namespace process

inline constexpr const auto& kProcessVariables = process::kRows;

}  // namespace cv80
