// Current output parameters (CURROUTP): output 1, always fitted, and output 2 on its own module.
#pragma once

#include <string_view>

#include "frame/rows.hpp"
#include "variables/common.hpp"
#include "variables/presets.hpp"
#include "variables/unit_rules.hpp"
#include "variables/unit_texts.hpp"

namespace cv80 {

/// Texts that the current, frequency, pulse and status outputs share.
namespace outputs {

inline constexpr std::string_view kTimeConstant =
    "|en|TIME CONSTANT|de|ZEITKONSTANTE|fr|CONSTANTE TEMPS|it|COSTANTE TEMPO";
inline constexpr std::string_view kFailsafeMode =
    "|en|FAILSAFE MODE|de|FEHLERVERHALTEN|fr|MODE DEFAUT|it|MODO SICUREZZA";
inline constexpr std::string_view kHoldValue =
    "|en|HOLD VALUE|de|WERT HALTEN|fr|MAINTIEN VALEUR|it|MANTIENI VALORE";
inline constexpr std::string_view kActualValue =
    "|en|ACTUAL VALUE|de|AKTUELLER WERT|fr|VALEUR ACTUELLE|it|VALORE ATTUALE";

/// Standard or symmetric measuring: a symmetric output treats both flow directions alike.
inline constexpr EnumDef kMeasuringModes[] = {
    {0, "|en|STANDARD|de|STANDARD|fr|STANDARD|it|STANDARD"},
    {1, "|en|SYMMETRY|de|SYMMETRIE|fr|SYMETRIE|it|SIMMETRIA"},
};

}  // namespace outputs

namespace current_output {

inline constexpr Var kAssignment1{"CURROUTPASSIGN"};
inline constexpr Var kAssignment2{"CURROUTPASSIGN2"};
inline constexpr auto kServiceOrAdministrator = L == 2 || L == 3;

// Output 1 is always fitted; what it offers depends on its assignment.
inline constexpr Rule kAssigned1 = [](const Reader& r) { return r(kAssignment1 != 0); };
/// A flow's span starts at zero flow: only the other measured values have a 4 mA value to set.
inline constexpr Rule kStartValueFree1 = [](const Reader& r) {
  return r(kAssignment1 >= 7 && kAssignment1 <= 85);
};
inline constexpr Rule kSimulating1 = [](const Reader& r) {
  return r(kAssignment1 != 0 && Var{"CURROUTPSIMMODE"} == 1);
};
inline constexpr Rule kMeasuringModeShown1 = [](const Reader& r) {
  return r(kAssignment1 != 0 && L == 3);
};
/// Trimming the output is a service task.
inline constexpr Rule kAdjustable1 = [](const Reader& r) {
  return r(kServiceOrAdministrator && kAssignment1 != 0);
};
inline constexpr Rule kAdjusting1 = [](const Reader& r) {
  return r(Then(kServiceOrAdministrator && kAssignment1 != 0, Var{"CURROUTPADJSEL"} != 0));
};

// Output 2: nothing of it is read before its module is known to be fitted.
inline constexpr auto kModule2Fitted = HW2 == 96 || HW3 == 96;
inline constexpr Rule kFitted2 = [](const Reader& r) { return r(kModule2Fitted); };
inline constexpr Rule kAssigned2 = [](const Reader& r) {
  return r(Then(kModule2Fitted, kAssignment2 != 0));
};
inline constexpr Rule kStartValueFree2 = [](const Reader& r) {
  return r(Then(kModule2Fitted, kAssignment2 >= 7 && kAssignment2 <= 85));
};
inline constexpr Rule kSimulating2 = [](const Reader& r) {
  return r(Then(kModule2Fitted, kAssignment2 != 0 && Var{"CURROUTPSIMMODE2"} == 1));
};
inline constexpr Rule kMeasuringModeShown2 = [](const Reader& r) {
  return r(Then(kModule2Fitted, kAssignment2 != 0 && L == 3));
};
inline constexpr Rule kAdjustable2 = [](const Reader& r) {
  return r(Then(kModule2Fitted, kServiceOrAdministrator && kAssignment2 != 0));
};
inline constexpr Rule kAdjusting2 = [](const Reader& r) {
  return r(Then(kModule2Fitted,
                kAssignment2 != 0 && Var{"CURROUTPADJSEL2"} != 0 && kServiceOrAdministrator));
};

/// The measured values either output can carry. The test points are an administrator's tool;
/// the oscillation readings serve the service staff.
inline constexpr EnumDef kAssignments[] = {
    {0, kTextOff},
    {2, kTextMassFlow},
    {5, kTextVolumeFlow},
    {6, kTextCorrectedVolumeFlow},
    {7, kTextDensity},
    {8, kTextReferenceDensity},
    {9, kTextTemperature},
    {11, kTextTestpoints, "", kAtAdministratorAccess},
    {84, kTextOscillationFrequency, "", kAtServiceAccess},
    {85, kTextExciterCurrent, "", kAtServiceAccess},
};

/// Output 1 carries HART and so only the spans from 4 mA.
inline constexpr EnumDef kSpans1[] = {
    {2, "|en|4-20mA(25mA)HART"},
    {5, "|en|4-20mA HART"},
    {7, "|en|4-20mA HART NAM."},
    {9, "|en|4-20mA HART US"},
};

/// Output 2 carries no HART, and may start at 0 mA.
inline constexpr EnumDef kSpans2[] = {
    {0, "|en|0-20mA(25 mA)"}, {1, "|en|4-20mA(25 mA)"}, {3, "|en|0-20mA"},
    {4, "|en|4-20mA"},        {6, "|en|4-20mA NAMUR"},  {8, "|en|4-20mA US"},
};

inline constexpr EnumDef kFailsafeModes[] = {
    {0, "|en|MIN. CURRENT|de|MIN. STROM|fr|COURANT MIN.|it|CORRENTE MIN."},
    {1, "|en|MAX. CURRENT|de|MAX. STROM|fr|COURANT MAX.|it|CORRENTE MAX."},
    {2, outputs::kHoldValue},
    {3, outputs::kActualValue},
};

inline constexpr EnumDef kAdjustPoints[] = {
    {0, kTextOff},
    {1, "|en|4 mA"},
    {2, "|en|20 mA"},
};

/// The selection is sent at once; the trim method then leads through the adjustment at that point.
inline constexpr std::string_view kAdjustSelected1[] = {"send_CURROUTPADJSEL", "TrimmCurrOutp1"};
inline constexpr std::string_view kAdjustSelected2[] = {"send_CURROUTPADJSEL2", "TrimmCurrOutp2"};

inline constexpr std::string_view kAssignLabel =
    "|en|ASSIGN CURRENT|de|ZUORD. STROM|fr|AFFECT. COURANT|it|ASSEGN. CORRENTE";
inline constexpr std::string_view kSpanLabel =
    "|en|CURRENT SPAN|de|STROMBEREICH|fr|GAMME COURANT|it|CAMPO CORRENTE";
inline constexpr std::string_view kValue4mALabel =
    "|en|VALUE 4mA|de|WERT 4mA|fr|VALEUR 4mA|it|VALORE 4mA";
inline constexpr std::string_view kValue20mALabel =
    "|en|VALUE 20mA|de|WERT 20mA|fr|VALEUR 20mA|it|VALORE 20mA";
inline constexpr std::string_view kActualCurrentLabel =
    "|en|ACTUAL CURRENT|de|ISTWERT STROM|fr|COURANT ACTUEL|it|CORRENTE ATTUALE";
inline constexpr std::string_view kSimulationLabel =
    "|en|SIMULATION CURR.|de|SIMUL. STROM|fr|SIMUL. COURANT|it|SIMUL. CORRENTE";
inline constexpr std::string_view kSimulatedValueLabel =
    "|en|VALUE SIM.CURR.|de|WERT SIM. STROM|fr|VAL.SIM.COURANT|it|VAL.SIM.CORRENTE";
inline constexpr std::string_view kMeasuringModeLabel =
    "|en|CURRENT OUTPUT|de|STROMAUSGANG|fr|SORTIE COURANT|it|USCITA CORRENTE";
inline constexpr std::string_view kAdjustValueLabel =
    "|en|VAL.CURR.ADJUST|de|WERT STROMABGL.|fr|VAL.AJUST.COUR.|it|VAL.TARAT.CORR.";
inline constexpr std::string_view kAdjustLabel =
    "|en|CURRENT ADJUST|de|STROMABGLEICH|fr|AJUSTAGE COURANT|it|TARATURA CORR.";

inline constexpr std::string_view kMilliampere = "|en|mA";
inline constexpr std::string_view kSeconds = "|en|s";

inline constexpr VariableRow kRows[] = {
    // Output 1.
    Choice({.name = "CURROUTPASSIGN",
            .element = {"arrVarParams1SubIdx1", 2916},
            .label = kAssignLabel,
            .code_limit = 96,
            .entries = kAssignments}),
    Choice({.name = "CURROUTPSPAN",
            .element = {"arrVarParams1SubIdx1", 2917},
            .validity_rule = kAssigned1,
            .label = kSpanLabel,
            .entries = kSpans1}),
    Float({.name = "CURROUTPASSIGNEDVAL04MA",
           .element = {"arrVarParams1SubIdx1", 2918},
           .validity_rule = kStartValueFree1,
           .label = kValue4mALabel,
           .unit = UnitByRule(unit_rules::CurrentOutput1)}),
    Float({.name = "CURROUTPASSIGNEDVAL20MA",
           .element = {"arrVarParams1SubIdx1", 2919},
           .validity_rule = kAssigned1,
           .label = kValue20mALabel,
           .unit = UnitByRule(unit_rules::CurrentOutput1)}),
    Float({.name = "CURROUTPTIMECONST",
           .element = {"arrVarParams1SubIdx1", 2921},
           .validity_rule = kAssigned1,
           .label = outputs::kTimeConstant,
           .unit = ConstantUnit(kSeconds),
           .min = {0.01},
           .max = {100}}),
    Choice({.name = "CURROUTPFAILSAFEMODE",
            .element = {"arrVarParams1SubIdx1", 2922},
            .validity_rule = kAssigned1,
            .label = outputs::kFailsafeMode,
            .entries = kFailsafeModes}),
    Float({.name = "CURROUTPNOMINALCURR",
           .element = {"arrVarParams1SubIdx1", 2923},
           .validity_rule = kAssigned1,
           .label = kActualCurrentLabel,
           .classes = {kClassFunctionBlock, kClassDynamic},
           .handling = kReadOnly,
           .unit = ConstantUnit(kMilliampere),
           .min = {0}}),
    Choice({.name = "CURROUTPSIMMODE",
            .element = {"arrVarParams1SubIdx1", 2924},
            .validity_rule = kAssigned1,
            .label = kSimulationLabel,
            .entries = kOffOn}),
    Float({.name = "CURROUTPSIMVAL",
           .element = {"arrVarParams1SubIdx1", 2925},
           .validity_rule = kSimulating1,
           .label = kSimulatedValueLabel,
           .unit = ConstantUnit(kMilliampere),
           .min = {4},
           .max = {25}}),
    Choice({.name = "CURROUTPMEASURINGMODE",
            .element = {"arrVarParams1SubIdx1", 2920},
            .validity_rule = kMeasuringModeShown1,
            .label = kMeasuringModeLabel,
            .code_limit = 1,
            .entries = outputs::kMeasuringModes}),
    Float({.name = "CURROUTPADJVAL",
           .element = {"arrVarParams1SubIdx1", 2927},
           .validity_rule = kAdjusting1,
           .label = kAdjustValueLabel,
           .unit = ConstantUnit(kMilliampere),
           .min = {4},
           .max = {25}}),
    Choice({.name = "CURROUTPADJSEL",
            .element = {"arrVarParams1SubIdx1", 2926},
            .validity_rule = kAdjustable1,
            .label = kAdjustLabel,
            .post_edit = kAdjustSelected1,
            .entries = kAdjustPoints}),

    // Output 2.
    Choice({.name = "CURROUTPASSIGN2",
            .element = {"arrVarParams1SubIdx1", 3172},
            .validity_rule = kFitted2,
            .label = kAssignLabel,
            .code_limit = 96,
            .entries = kAssignments}),
    Choice({.name = "CURROUTPSPAN2",
            .element = {"arrVarParams1SubIdx1", 3173},
            .validity_rule = kAssigned2,
            .label = kSpanLabel,
            .entries = kSpans2}),
    Float({.name = "CURROUTPASSIGNEDVAL04MA2",
           .element = {"arrVarParams1SubIdx1", 3174},
           .validity_rule = kStartValueFree2,
           .label = kValue4mALabel,
           .unit = UnitByRule(unit_rules::CurrentOutput2)}),
    Float({.name = "CURROUTPASSIGNEDVAL20MA2",
           .element = {"arrVarParams1SubIdx1", 3175},
           .validity_rule = kAssigned2,
           .label = kValue20mALabel,
           .unit = UnitByRule(unit_rules::CurrentOutput2)}),
    Float({.name = "CURROUTPTIMECONST2",
           .element = {"arrVarParams1SubIdx1", 3177},
           .validity_rule = kAssigned2,
           .label = outputs::kTimeConstant,
           .unit = ConstantUnit(kSeconds),
           .min = {0.01},
           .max = {100}}),
    Choice({.name = "CURROUTPFAILSAFEMODE2",
            .element = {"arrVarParams1SubIdx1", 3178},
            .validity_rule = kAssigned2,
            .label = outputs::kFailsafeMode,
            .entries = kFailsafeModes}),
    Float({.name = "CURROUTPNOMINALCURR2",
           .element = {"arrVarParams1SubIdx1", 3179},
           .validity_rule = kAssigned2,
           .label = kActualCurrentLabel,
           .classes = {kClassFunctionBlock, kClassDynamic},
           .handling = kReadOnly,
           .unit = ConstantUnit(kMilliampere),
           .min = {0}}),
    Choice({.name = "CURROUTPSIMMODE2",
            .element = {"arrVarParams1SubIdx1", 3180},
            .validity_rule = kAssigned2,
            .label = kSimulationLabel,
            .entries = kOffOn}),
    Float({.name = "CURROUTPSIMVAL2",
           .element = {"arrVarParams1SubIdx1", 3181},
           .validity_rule = kSimulating2,
           .label = kSimulatedValueLabel,
           .unit = ConstantUnit(kMilliampere),
           .min = {4},
           .max = {25}}),
    Choice({.name = "CURROUTPMEASURINGMODE2",
            .element = {"arrVarParams1SubIdx1", 3176},
            .validity_rule = kMeasuringModeShown2,
            .label = kMeasuringModeLabel,
            .code_limit = 1,
            .entries = outputs::kMeasuringModes}),
    Float({.name = "CURROUTPADJVAL2",
           .element = {"arrVarParams1SubIdx1", 3183},
           .validity_rule = kAdjusting2,
           .label = kAdjustValueLabel,
           .unit = ConstantUnit(kMilliampere),
           .min = {4},
           .max = {25}}),
    Choice({.name = "CURROUTPADJSEL2",
            .element = {"arrVarParams1SubIdx1", 3182},
            .validity_rule = kAdjustable2,
            .label = kAdjustLabel,
            .post_edit = kAdjustSelected2,
            .entries = kAdjustPoints}),
};

}  // namespace current_output

inline constexpr const auto& kCurrentOutputVariables = current_output::kRows;

}  // namespace cv80
