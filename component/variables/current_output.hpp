// Current output parameters (CURROUTP): output 1, always fitted, and output 2 on its own module.
#pragma once

#include <string_view>

#include "frame/rows.hpp"
#include "variables/common.hpp"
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
    {.name = "CURROUTPASSIGN",
     .element = {"arrVarParams1SubIdx1", 2916},
     .shape = Shape::FunctionBlock,
     .validity = ValidityKind::Always,
     .label = kAssignLabel,
     .classes = {kClassFunctionBlock},
     .handling = kWritableByCustomer,
     .type = ddc::kEnumeratedType,
     .size = 1,
     .code_limit = 96,
     .entries = kAssignments},
    {.name = "CURROUTPSPAN",
     .element = {"arrVarParams1SubIdx1", 2917},
     .shape = Shape::FunctionBlock,
     .validity = ValidityKind::Rule,
     .validity_rule = kAssigned1,
     .label = kSpanLabel,
     .classes = {kClassFunctionBlock},
     .handling = kWritableByCustomer,
     .type = ddc::kEnumeratedType,
     .size = 1,
     .code_limit = 9,
     .entries = kSpans1},
    {.name = "CURROUTPASSIGNEDVAL04MA",
     .element = {"arrVarParams1SubIdx1", 2918},
     .shape = Shape::FunctionBlock,
     .validity = ValidityKind::Rule,
     .validity_rule = kStartValueFree1,
     .label = kValue4mALabel,
     .classes = {kClassFunctionBlock},
     .handling = kWritableByCustomer,
     .unit = UnitByRule(unit_rules::CurrentOutput1),
     .type = ddc::kFloatType,
     .display_format = "7.6f",
     .edit_format = "7.6f",
     .min = {-1e21},
     .max = {1e21}},
    {.name = "CURROUTPASSIGNEDVAL20MA",
     .element = {"arrVarParams1SubIdx1", 2919},
     .shape = Shape::FunctionBlock,
     .validity = ValidityKind::Rule,
     .validity_rule = kAssigned1,
     .label = kValue20mALabel,
     .classes = {kClassFunctionBlock},
     .handling = kWritableByCustomer,
     .unit = UnitByRule(unit_rules::CurrentOutput1),
     .type = ddc::kFloatType,
     .display_format = "7.6f",
     .edit_format = "7.6f",
     .min = {-1e21},
     .max = {1e21}},
    {.name = "CURROUTPTIMECONST",
     .element = {"arrVarParams1SubIdx1", 2921},
     .shape = Shape::FunctionBlock,
     .validity = ValidityKind::Rule,
     .validity_rule = kAssigned1,
     .label = outputs::kTimeConstant,
     .classes = {kClassFunctionBlock},
     .handling = kWritableByCustomer,
     .unit = ConstantUnit(kSeconds),
     .type = ddc::kFloatType,
     .display_format = "7.6f",
     .edit_format = "7.6f",
     .min = {0.01},
     .max = {100}},
    {.name = "CURROUTPFAILSAFEMODE",
     .element = {"arrVarParams1SubIdx1", 2922},
     .shape = Shape::FunctionBlock,
     .validity = ValidityKind::Rule,
     .validity_rule = kAssigned1,
     .label = outputs::kFailsafeMode,
     .classes = {kClassFunctionBlock},
     .handling = kWritableByCustomer,
     .type = ddc::kEnumeratedType,
     .size = 1,
     .code_limit = 3,
     .entries = kFailsafeModes},
    {.name = "CURROUTPNOMINALCURR",
     .element = {"arrVarParams1SubIdx1", 2923},
     .shape = Shape::FunctionBlock,
     .validity = ValidityKind::Rule,
     .validity_rule = kAssigned1,
     .label = kActualCurrentLabel,
     .classes = {kClassFunctionBlock, kClassDynamic},
     .handling = kReadOnly,
     .unit = ConstantUnit(kMilliampere),
     .type = ddc::kFloatType,
     .display_format = "7.6f",
     .edit_format = "7.6f",
     .min = {0},
     .max = {1e21}},
    {.name = "CURROUTPSIMMODE",
     .element = {"arrVarParams1SubIdx1", 2924},
     .shape = Shape::FunctionBlock,
     .validity = ValidityKind::Rule,
     .validity_rule = kAssigned1,
     .label = kSimulationLabel,
     .classes = {kClassFunctionBlock},
     .handling = kWritableByCustomer,
     .type = ddc::kEnumeratedType,
     .size = 1,
     .code_limit = 1,
     .entries = kOffOn},
    {.name = "CURROUTPSIMVAL",
     .element = {"arrVarParams1SubIdx1", 2925},
     .shape = Shape::FunctionBlock,
     .validity = ValidityKind::Rule,
     .validity_rule = kSimulating1,
     .label = kSimulatedValueLabel,
     .classes = {kClassFunctionBlock},
     .handling = kWritableByCustomer,
     .unit = ConstantUnit(kMilliampere),
     .type = ddc::kFloatType,
     .display_format = "7.6f",
     .edit_format = "7.6f",
     .min = {4},
     .max = {25}},
    {.name = "CURROUTPMEASURINGMODE",
     .element = {"arrVarParams1SubIdx1", 2920},
     .shape = Shape::FunctionBlock,
     .validity = ValidityKind::Rule,
     .validity_rule = kMeasuringModeShown1,
     .label = kMeasuringModeLabel,
     .classes = {kClassFunctionBlock},
     .handling = kWritableByCustomer,
     .type = ddc::kEnumeratedType,
     .size = 1,
     .code_limit = 1,
     .entries = outputs::kMeasuringModes},
    {.name = "CURROUTPADJVAL",
     .element = {"arrVarParams1SubIdx1", 2927},
     .shape = Shape::FunctionBlock,
     .validity = ValidityKind::Rule,
     .validity_rule = kAdjusting1,
     .label = kAdjustValueLabel,
     .classes = {kClassFunctionBlock},
     .handling = kWritableByCustomer,
     .unit = ConstantUnit(kMilliampere),
     .type = ddc::kFloatType,
     .display_format = "7.6f",
     .edit_format = "7.6f",
     .min = {4},
     .max = {25}},
    {.name = "CURROUTPADJSEL",
     .element = {"arrVarParams1SubIdx1", 2926},
     .shape = Shape::FunctionBlock,
     .validity = ValidityKind::Rule,
     .validity_rule = kAdjustable1,
     .label = kAdjustLabel,
     .classes = {kClassFunctionBlock},
     .handling = kWritableByCustomer,
     .post_edit = kAdjustSelected1,
     .type = ddc::kEnumeratedType,
     .size = 1,
     .code_limit = 2,
     .entries = kAdjustPoints},

    // Output 2.
    {.name = "CURROUTPASSIGN2",
     .element = {"arrVarParams1SubIdx1", 3172},
     .shape = Shape::FunctionBlock,
     .validity = ValidityKind::Rule,
     .validity_rule = kFitted2,
     .label = kAssignLabel,
     .classes = {kClassFunctionBlock},
     .handling = kWritableByCustomer,
     .type = ddc::kEnumeratedType,
     .size = 1,
     .code_limit = 96,
     .entries = kAssignments},
    {.name = "CURROUTPSPAN2",
     .element = {"arrVarParams1SubIdx1", 3173},
     .shape = Shape::FunctionBlock,
     .validity = ValidityKind::Rule,
     .validity_rule = kAssigned2,
     .label = kSpanLabel,
     .classes = {kClassFunctionBlock},
     .handling = kWritableByCustomer,
     .type = ddc::kEnumeratedType,
     .size = 1,
     .code_limit = 8,
     .entries = kSpans2},
    {.name = "CURROUTPASSIGNEDVAL04MA2",
     .element = {"arrVarParams1SubIdx1", 3174},
     .shape = Shape::FunctionBlock,
     .validity = ValidityKind::Rule,
     .validity_rule = kStartValueFree2,
     .label = kValue4mALabel,
     .classes = {kClassFunctionBlock},
     .handling = kWritableByCustomer,
     .unit = UnitByRule(unit_rules::CurrentOutput2),
     .type = ddc::kFloatType,
     .display_format = "7.6f",
     .edit_format = "7.6f",
     .min = {-1e21},
     .max = {1e21}},
    {.name = "CURROUTPASSIGNEDVAL20MA2",
     .element = {"arrVarParams1SubIdx1", 3175},
     .shape = Shape::FunctionBlock,
     .validity = ValidityKind::Rule,
     .validity_rule = kAssigned2,
     .label = kValue20mALabel,
     .classes = {kClassFunctionBlock},
     .handling = kWritableByCustomer,
     .unit = UnitByRule(unit_rules::CurrentOutput2),
     .type = ddc::kFloatType,
     .display_format = "7.6f",
     .edit_format = "7.6f",
     .min = {-1e21},
     .max = {1e21}},
    {.name = "CURROUTPTIMECONST2",
     .element = {"arrVarParams1SubIdx1", 3177},
     .shape = Shape::FunctionBlock,
     .validity = ValidityKind::Rule,
     .validity_rule = kAssigned2,
     .label = outputs::kTimeConstant,
     .classes = {kClassFunctionBlock},
     .handling = kWritableByCustomer,
     .unit = ConstantUnit(kSeconds),
     .type = ddc::kFloatType,
     .display_format = "7.6f",
     .edit_format = "7.6f",
     .min = {0.01},
     .max = {100}},
    {.name = "CURROUTPFAILSAFEMODE2",
     .element = {"arrVarParams1SubIdx1", 3178},
     .shape = Shape::FunctionBlock,
     .validity = ValidityKind::Rule,
     .validity_rule = kAssigned2,
     .label = outputs::kFailsafeMode,
     .classes = {kClassFunctionBlock},
     .handling = kWritableByCustomer,
     .type = ddc::kEnumeratedType,
     .size = 1,
     .code_limit = 3,
     .entries = kFailsafeModes},
    {.name = "CURROUTPNOMINALCURR2",
     .element = {"arrVarParams1SubIdx1", 3179},
     .shape = Shape::FunctionBlock,
     .validity = ValidityKind::Rule,
     .validity_rule = kAssigned2,
     .label = kActualCurrentLabel,
     .classes = {kClassFunctionBlock, kClassDynamic},
     .handling = kReadOnly,
     .unit = ConstantUnit(kMilliampere),
     .type = ddc::kFloatType,
     .display_format = "7.6f",
     .edit_format = "7.6f",
     .min = {0},
     .max = {1e21}},
    {.name = "CURROUTPSIMMODE2",
     .element = {"arrVarParams1SubIdx1", 3180},
     .shape = Shape::FunctionBlock,
     .validity = ValidityKind::Rule,
     .validity_rule = kAssigned2,
     .label = kSimulationLabel,
     .classes = {kClassFunctionBlock},
     .handling = kWritableByCustomer,
     .type = ddc::kEnumeratedType,
     .size = 1,
     .code_limit = 1,
     .entries = kOffOn},
    {.name = "CURROUTPSIMVAL2",
     .element = {"arrVarParams1SubIdx1", 3181},
     .shape = Shape::FunctionBlock,
     .validity = ValidityKind::Rule,
     .validity_rule = kSimulating2,
     .label = kSimulatedValueLabel,
     .classes = {kClassFunctionBlock},
     .handling = kWritableByCustomer,
     .unit = ConstantUnit(kMilliampere),
     .type = ddc::kFloatType,
     .display_format = "7.6f",
     .edit_format = "7.6f",
     .min = {4},
     .max = {25}},
    {.name = "CURROUTPMEASURINGMODE2",
     .element = {"arrVarParams1SubIdx1", 3176},
     .shape = Shape::FunctionBlock,
     .validity = ValidityKind::Rule,
     .validity_rule = kMeasuringModeShown2,
     .label = kMeasuringModeLabel,
     .classes = {kClassFunctionBlock},
     .handling = kWritableByCustomer,
     .type = ddc::kEnumeratedType,
     .size = 1,
     .code_limit = 1,
     .entries = outputs::kMeasuringModes},
    {.name = "CURROUTPADJVAL2",
     .element = {"arrVarParams1SubIdx1", 3183},
     .shape = Shape::FunctionBlock,
     .validity = ValidityKind::Rule,
     .validity_rule = kAdjusting2,
     .label = kAdjustValueLabel,
     .classes = {kClassFunctionBlock},
     .handling = kWritableByCustomer,
     .unit = ConstantUnit(kMilliampere),
     .type = ddc::kFloatType,
     .display_format = "7.6f",
     .edit_format = "7.6f",
     .min = {4},
     .max = {25}},
    {.name = "CURROUTPADJSEL2",
     .element = {"arrVarParams1SubIdx1", 3182},
     .shape = Shape::FunctionBlock,
     .validity = ValidityKind::Rule,
     .validity_rule = kAdjustable2,
     .label = kAdjustLabel,
     .classes = {kClassFunctionBlock},
     .handling = kWritableByCustomer,
     .post_edit = kAdjustSelected2,
     .type = ddc::kEnumeratedType,
     .size = 1,
     .code_limit = 2,
     .entries = kAdjustPoints},
};

}  // namespace current_output

inline constexpr const auto& kCurrentOutputVariables = current_output::kRows;

}  // namespace cv80
