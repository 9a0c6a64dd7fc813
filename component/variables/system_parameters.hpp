// System parameters (SYSPARA): installation direction, measuring mode, positive zero return and
// the damping of the measured values.
#pragma once

#include <string_view>

#include "frame/rows.hpp"
#include "variables/common.hpp"
#include "variables/presets.hpp"
#include "variables/unit_texts.hpp"

namespace cv80 {
namespace system_parameters {

inline constexpr EnumDef kInstallationDirections[] = {
    {0, "|en|NORMAL FORWARD|de|NORMAL VORWAERTS|fr|NORMAL AVANT|it|NORMALE AVANTI"},
    {1, "|en|INVERS REVERSE|de|INVERS RUECKW.|fr|INVERSE ARRIERE|it|INVERSO INDIETRO"},
};

/// Symmetric measuring is offered only while each output's flag says its range lies on one side
/// of zero. The grouping fixes the order in which the flags are read.
inline constexpr Rule kOutputsAllowSymmetry = [](const Reader& r) {
  return r(((Var{"is_CurrSymmetry"} == 1 && Var{"is_Curr2Symmetry"} == 1) &&
            Var{"is_FreqSymmetry"} == 1) &&
           Var{"is_RelSymmetry"} == 1);
};

inline constexpr EnumDef kMeasuringModes[] = {
    {0, "|en|STANDARD|de|STANDARD|fr|STANDARD|it|STANDARD"},
    {1, "|en|SYMMETRY|de|SYMMETRIE|fr|SYMETRIE|it|SIMMETRIA", "", kOutputsAllowSymmetry},
};

/// The flags must be computed afresh before the choices are offered.
inline constexpr std::string_view kMeasuringModeEdit[] = {"IsCurrSymmetry", "IsCurr2Symmetry",
                                                          "IsFreqSymmetry", "IsRelSymmetry"};

inline constexpr VariableRow kRows[] = {
    Choice(
        {.name = "SYSPARAINSTALLEDDIRECTION",
         .element = {"arrVarParams1SubIdx1", 8548},
         .label = "|en|INSTL.DIR.SENSOR|de|EINBAURI.SENSOR|fr|SENS MONT.CAPT.|it|DIR.INST.SENSORE",
         .entries = kInstallationDirections}),
    Choice({.name = "SYSPARAMEASURINGMODE",
            .element = {"arrVarParams1SubIdx1", 8549},
            .label = "|en|MEASURING MODE|de|MESSMODUS|fr|MODE DE MESURE|it|MODO DI MISURA",
            .pre_edit = kMeasuringModeEdit,
            .entries = kMeasuringModes}),
    Choice({.name = "SYSPARAPOSITIVEZERORETURN",
            .element = {"arrVarParams1SubIdx1", 8550},
            .label =
                "|en|POS. ZERO RETURN|de|POS.NULLRUECKST.|fr|RETOUR ZERO POS.|it|RITORNO ZERO POS",
            .entries = kOffOn}),
    Float({.name = "SYSPARADENSITYDAMPING",
           .element = {"arrVarParams1SubIdx1", 8554},
           .label = "|en|DENSITY DAMPING|de|DICHTEDAEMPFUNG|fr|AMORT. DENSITE|it|SMORZAM.DENSITA",
           .unit = ConstantUnit("|en|s"),
           .min = {0},
           .max = {100}}),
    Float({.name = "SYSPARAFLOWDAMPING",
           .element = {"arrVarParams1SubIdx1", 8555},
           .label = "|en|FLOW DAMPING|de|FLUSSDAEMPFUNG|fr|AMORT. DEBIT|it|SMORZAM.PORTATA",
           .unit = ConstantUnit("|en|s"),
           .min = {0},
           .max = {100}}),
};

}  // namespace system_parameters

inline constexpr const auto& kSystemParameterVariables = system_parameters::kRows;

}  // namespace cv80
