// Process parameters: low-flow cut-off, empty-pipe detection, adjustments (PROCPARA).
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "frame/rows.hpp"
#include "variables/common.hpp"
#include "variables/hmi.hpp"
#include "variables/presets.hpp"
#include "variables/unit_rules.hpp"
#include "variables/unit_texts.hpp"

namespace cv80 {
namespace process {

// Makes the two low-flow cut-off values valid while any assignment other than code 0 is chosen.
// With kAssignments, codes 1 to 3 show them and code 0 hides them. The assignment is read through
// the kernel each time the rule runs, so a changed choice takes effect at the next evaluation.
inline constexpr Rule kLowFlowCutOffAssigned = [](const Reader& r) {
  return r(Var{"PROCPARAASSIGNLOWFLOW"} != 0);
};
// The three empty-pipe values are valid only while PROCPARAEPD holds code 1 of kOffOn. Any other
// value hides them.
inline constexpr Rule kEmptyPipeDetectionOn = [](const Reader& r) {
  return r(Var{"PROCPARAEPD"} == 1);
};
// The zero point becomes valid only while the adjustment choice holds code 1 (start) of
// kCancelStart. Code 0 hides it again.
inline constexpr Rule kZeroPointAdjustmentStarted = [](const Reader& r) {
  return r(Var{"PROCPARAZEROPOINTADJ"} == 1);
};
// Only code 1 of kPressureModes makes the fixed pressure value valid. Code 0 hides it.
inline constexpr Rule kFixedPressure = [](const Reader& r) {
  return r(Var{"PROCPARAPRESSUREMODE"} == 1);
};

// The density adjustment accepts a set value within 10 % of the density measured now.
inline constexpr double kLowestSetValueShare = 0.9;
// Both shares bound the set value in two places: the rule that offers the fluid measurement, and
// the computed limits of PROCPARADENSITYSETVAL. Changing a share changes both together.
inline constexpr double kHighestSetValueShare = 1.1;
// These names are looked up as plain strings. They must match the row names exactly, and the set
// value's name is also the PROCPARADENSITYSETVAL row below.
inline constexpr std::string_view kMeasuredDensity = "MEASVARDENSITY";
inline constexpr std::string_view kDensitySetValue = "PROCPARADENSITYSETVAL";

/// Both limits are compared, and every operand is read afresh and in order, as for any condition;
/// the comparison with a product is beyond the condition notation, hence the plain reads.
inline constexpr Rule kSetValueWithinLimits = [](const Reader& r) {
  // Worked example with a measured density of 1000 and a set value of 1050. 1050 <= 1.1 × 1000 =
  // 1100 holds and 1050 >= 0.9 × 1000 = 900 holds, so the start entry exists. A set value of 1150
  // fails the first test. Each bound reads both variables anew, so every evaluation makes four
  // lookups, in this order.
  const double set_value_1 = r.Number(kDensitySetValue);
  const double density_1 = r.Number(kMeasuredDensity);
  const bool not_above = set_value_1 <= kHighestSetValueShare * density_1;
  const double set_value_2 = r.Number(kDensitySetValue);
  const double density_2 = r.Number(kMeasuredDensity);
  const bool not_below = set_value_2 >= kLowestSetValueShare * density_2;
  // Both bounds are computed before they are combined. No read is skipped when the first bound
  // already fails.
  return not_above && not_below;
};

// Choice derives a code limit of 3 from the largest code. Code 0 reuses kOffOn's off text, so both
// tables show the same words.
inline constexpr EnumDef kAssignments[] = {
    {0, kOffOn[0].text},
    {1, hmi::kShowMassFlow},
    {2, hmi::kShowVolumeFlow},
    {3, hmi::kShowCorrectedVolumeFlow},
};

// Used by the zero-point adjustment. Its code limit is 1.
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

// The code limit is 1. Code 0 reuses kOffOn's off text.
inline constexpr EnumDef kPressureModes[] = {
    {0, kOffOn[0].text},
    {1, "|en|FIX|de|FEST|fr|FIXE|it|FISSO"},
};

/// The choice is held by the host; the method passes it on to the device.
inline constexpr std::string_view kRestoreEdited[] = {"PROCPARARESTOREORIG_START"};

// Shared by the host-held choice and the device code, so both rows show the same label.
inline constexpr std::string_view kRestoreLabel =
    "|en|RESTORE ORIGINAL|de|ORIGINAL WIEDERH|fr|RESTAUR.ORIGINAL|it|RIPRIST.ORIGIN.";

// Each row is passed through Choice, Float or Code, and each of these applies Parameter. A row is
// therefore valid always unless it gives a validity_rule, is of the function block's class unless
// it gives classes, and is editable from customer access unless it gives handling. Float rows
// without min or max are bounded by ±1e21. PROCPARARESTOREORIG_LOCAL names no element, so it is no
// device parameter. It keeps its given local class, and its post-edit method runs after every
// edit.
inline constexpr VariableRow kRows[] = {
    Choice(
        {.name = "PROCPARAASSIGNLOWFLOW",
         .element = {"arrVarParams1SubIdx1", 8292},
         .label = "|en|ASSIGN LF-CUTOFF|de|ZUORD.SCHLEICHM.|fr|AFFECT.DEB.FUITE|it|ASS.SOPPR.PORT.",
         .entries = kAssignments}),
    Float(
        {.name = "PROCPARALOWFLOWCUTONVAL",
         .element = {"arrVarParams1SubIdx1", 8319},
         .validity_rule = kLowFlowCutOffAssigned,
         .label = "|en|ON-VAL.LF-CUTOFF|de|EIN-W.SCHLEICHM.|fr|ENCL.DEB.FUITE|it|ATTIV.SOPPR.PORT",
         .unit = UnitByRule(unit_rules::LowFlowCutOff),
         .min = {0}}),
    // The switch-off point is a share of the switch-on value.
    Float(
        {.name = "PROCPARALOWFLOWCUTHYST",
         .element = {"arrVarParams1SubIdx1", 8294},
         .validity_rule = kLowFlowCutOffAssigned,
         .label = "|en|OFFVAL.LF-CUTOFF|de|AUS-W.SCHLEICHM.|fr|DECL.DEB.FUITE|it|DISATT.SOPPR.POR",
         .unit = ConstantUnit("|en|%"),
         .min = {0},
         .max = {100}}),
    Choice({.name = "PROCPARAEPD",
            .element = {"arrVarParams1SubIdx1", 8295},
            .label = "|en|EMPTY PIPE DET.|de|LEERROHRDETEKT.|fr|DETECT.TUBE VIDE|it|RIL.TUBO VUOTO",
            .entries = kOffOn}),
    // Empty-pipe detection compares the measured density with the two adjusted values.
    Float({.name = "PROCPARAEPDEMPTYADJUST",
           .element = {"arrVarParams1SubIdx1", 8298},
           .validity_rule = kEmptyPipeDetectionOn,
           .label = "|en|EPD VALUE LOW|de|EPD WERT TIEF|fr|EPD VALEUR BASSE|it|EPD VALORE BASSO",
           .unit = UnitBy(kUnitByDensity),
           .min = {0}}),
    Float({.name = "PROCPARAEPDFULLADJUST",
           .element = {"arrVarParams1SubIdx1", 8299},
           .validity_rule = kEmptyPipeDetectionOn,
           .label = "|en|EPD VALUE HIGH|de|EPD WERT HOCH|fr|EPD VALEUR HAUTE|it|EPD VALORE ALTO",
           .unit = UnitBy(kUnitByDensity),
           .min = {0}}),
    Float(
        {.name = "PROCPARAEPDRESPONSETIME",
         .element = {"arrVarParams1SubIdx1", 8297},
         .validity_rule = kEmptyPipeDetectionOn,
         .label = "|en|EPD RESPONSETIME|de|EPD ANSPRECHZEIT|fr|EPD TEMPS REPONS|it|EPD TEMPO RISP.",
         .unit = ConstantUnit("|en|s"),
         .min = {1},
         .max = {60}}),
    Float(
        {.name = "PROCPARAFIXREFDENSITY",
         .element = {"arrVarParams1SubIdx1", 8315},
         .label = "|en|FIX. REF.DENSITY|de|FESTE NORMDICHTE|fr|DENSITE REF.FIXE|it|DENS.RIF.FISSA",
         .unit = UnitBy(kUnitByReferenceDensity),
         .display_format = "5.4f",
         .min = {0}}),
    Choice({.name = "PROCPARAZEROPOINTADJ",
            .element = {"arrVarParams1SubIdx1", 8307},
            .label = "|en|ZEROPOINT ADJUST|de|NULLPUNKTABGL.|fr|AJUSTAGE ZERO|it|TARATURA ZERO",
            .entries = kCancelStart}),
    // The adjustment's result; a correction by hand is the administrator's.
    Float({.name = "PROCPARAZEROPOINT",
           .element = {"arrVarParams1SubIdx1", 8308},
           .validity_rule = kZeroPointAdjustmentStarted,
           .label = "|en|ZEROPOINT|de|NULLPUNKT|fr|POINT ZERO|it|PUNTO ZERO",
           .handling = kWritableByAdministrator}),
    Float(
        {.name = "PROCPARADENSITYSETVAL",
         .element = {"arrVarParams1SubIdx1", 8309},
         .label = "|en|DENSITY SET VAL|de|DICHTE SOLLWERT|fr|CONSIGNE DENSITE|it|DENSITA NOMINALE",
         .unit = UnitBy(kUnitByDensity),
         .min = {.computed =
                     [](const Reader& r) {
                       // Computed when the builder runs, from the density read at that moment.
                       // With a measured density of 1000 the minimum is 900, the same bound that
                       // kSetValueWithinLimits applies.
                       return kLowestSetValueShare * r.Number(kMeasuredDensity);
                     }},
         .max = {.computed =
                     [](const Reader& r) {
                       // With a measured density of 1000 the maximum is 1100. A measured density
                       // of 0 makes both limits 0.
                       return kHighestSetValueShare * r.Number(kMeasuredDensity);
                     }}}),
    Choice({.name = "PROCPARAMEASUREFLUID",
            .element = {"arrVarParams1SubIdx1", 8310},
            .label = "|en|MEASURE FLUID|de|MESSUNG MEDIUM|fr|MESURE FLUIDE|it|MISURA FLUIDO",
            .entries = kMeasureFluidChoices}),
    Choice({.name = "PROCPARADENSITYADJ",
            .element = {"arrVarParams1SubIdx1", 8311},
            .label = "|en|DENSITY ADJUST|de|DICHTEABGLEICH|fr|AJUSTAGE DENSITE|it|TARATURA DENSITA",
            .entries = kDensityAdjustChoices}),
    Choice({.name = "PROCPARARESTOREORIG_LOCAL",
            .label = kRestoreLabel,
            .classes = {kClassLocal},
            .post_edit = kRestoreEdited,
            .entries = kNoYes}),
    Code({.name = "PROCPARARESTOREORIG",
          .element = {"arrVarParams1SubIdx1", 8312},
          .label = kRestoreLabel}),
    // Overwriting the stored original data set is the administrator's decision.
    Choice({.name = "PROCPARASTOREORIG",
            .element = {"arrVarParams1SubIdx1", 8313},
            .validity_rule = kAtAdministratorAccess,
            .label = "|en|STORE ORIGINAL|de|ORIGINAL SPEICH.|fr|SAUVEG.ORIGINAL|it|SALVA ORIGINALE",
            .entries = kNoYes}),
    Choice({.name = "PROCPARAPRESSUREMODE",
            .element = {"arrVarParams1SubIdx1", 8347},
            .label = "|en|PRESSURE MODE|de|DRUCKMODUS|fr|MODE PRESSION|it|MODO PRESSIONE",
            .entries = kPressureModes}),
    Float({.name = "PROCPARAPRESSURE",
           .element = {"arrVarParams1SubIdx1", 8348},
           .validity_rule = kFixedPressure,
           .label = "|en|PRESSURE|de|DRUCK|fr|PRESSION|it|PRESSIONE",
           .unit = UnitBy(kUnitByPressure),
           .display_format = "5.4f",
           .min = {0}}),
};

}  // namespace process

// A reference to the array, not a copy. Users of the name see exactly the rows above.
inline constexpr const auto& kProcessVariables = process::kRows;

}  // namespace cv80
