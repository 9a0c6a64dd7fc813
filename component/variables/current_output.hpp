// Current output parameters (CURROUTP): output 1, always fitted, and output 2 on its own module.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "frame/name_index.hpp"
#include "frame/rows.hpp"
#include "variables/common.hpp"
#include "variables/presets.hpp"
#include "variables/unit_rules.hpp"
#include "variables/unit_texts.hpp"

namespace cv80 {

/// Texts that the current, frequency, pulse and status outputs share.
namespace outputs {

// Describes the two current outputs as variable rows. The file holds output texts and choice lists
// shared with the other outputs, validity rules per output, and an Output record for each output
// that OutputRows expands into twelve rows. Every rule reads the output's assignment and the
// access level L; output 2's rules also read the slot-2 and slot-3 module codes. kOutput1 and
// kOutput2 differ only in names, parameter base, rules, unit, span list and post-edit actions.
// kRows joins both expansions, output 1 first, and kCurrentOutputVariables exposes that table.
inline constexpr std::string_view kTimeConstant =
    "|en|TIME CONSTANT|de|ZEITKONSTANTE|fr|CONSTANTE TEMPS|it|COSTANTE TEMPO";
// kFailsafeModes reuses kHoldValue and kActualValue as its codes 2 and 3, so all outputs word
// these choices identically.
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

/// The flows: all that a pulse output can count.
inline constexpr EnumDef kFlowAssignments[] = {
    {0, kTextOff},
    {2, kTextMassFlow},
    {5, kTextVolumeFlow},
    {6, kTextCorrectedVolumeFlow},
};

/// The measured values that the current and frequency outputs carry alike, before the readings
/// each offers besides.
inline constexpr auto kMeasuredValueAssignments = JoinRows(
    kFlowAssignments,
    std::to_array<EnumDef>({{7, kTextDensity}, {8, kTextReferenceDensity}, {9, kTextTemperature}}));

}  // namespace outputs

namespace current_output {

// Code 0 is OFF in kFlowAssignments, so every rule below treats a nonzero assignment as the output
// carrying a measured value.
inline constexpr Var kAssignment1{"CURROUTPASSIGN"};
inline constexpr Var kAssignment2{"CURROUTPASSIGN2"};
// An expression rather than a Rule, so it can be combined inside the adjust rules of both outputs
// and evaluated there through the Reader.
inline constexpr auto kServiceOrAdministrator = L == 2 || L == 3;

// Output 1 is always fitted; what it offers depends on its assignment.
inline constexpr Rule kAssigned1 = [](const Reader& r) { return r(kAssignment1 != 0); };
/// A flow's span starts at zero flow: only the other measured values have a 4 mA value to set.
inline constexpr Rule kStartValueFree1 = [](const Reader& r) {
  // Codes 7 to 85 are density, reference density, temperature, test points, oscillation frequency
  // and exciter current in kAssignments. OFF and the flow codes 2, 5 and 6 fall outside this
  // range. For example, assignment 5 (volume flow) hides the 4 mA value, while assignment 9
  // (temperature) shows it.
  return r(kAssignment1 >= 7 && kAssignment1 <= 85);
};
inline constexpr Rule kSimulating1 = [](const Reader& r) {
  // The simulated current row is valid only while the output is assigned and its simulation mode
  // is 1, which is ON in kOffOn.
  return r(kAssignment1 != 0 && Var{"CURROUTPSIMMODE"} == 1);
};
inline constexpr Rule kMeasuringModeShown1 = [](const Reader& r) {
  // Access level 3 is the administrator, so only that level sees the standard or symmetric choice.
  return r(kAssignment1 != 0 && L == 3);
};
/// Trimming the output is a service task.
inline constexpr Rule kAdjustable1 = [](const Reader& r) {
  return r(kServiceOrAdministrator && kAssignment1 != 0);
};
inline constexpr Rule kAdjusting1 = [](const Reader& r) {
  // Under the access and assignment condition, the adjust value row also needs a nonzero adjust
  // selection, that is 4 mA or 20 mA from kAdjustPoints. Selecting OFF (code 0) hides it again.
  return r(Then(kServiceOrAdministrator && kAssignment1 != 0, Var{"CURROUTPADJSEL"} != 0));
};

// Output 2: nothing of it is read before its module is known to be fitted.
inline constexpr auto kModule2Fitted = HW2 == 96 || HW3 == 96;
// 96 is the current output module code. Output 2's module may sit in slot 2 or slot 3, so either
// slot satisfies the test.
inline constexpr Rule kFitted2 = [](const Reader& r) { return r(kModule2Fitted); };
inline constexpr Rule kAssigned2 = [](const Reader& r) {
  // Each output-2 rule takes output 1's condition as Then's second operand, with kModule2Fitted as
  // the first. This keeps output 2's variables out of play unless a code-96 module is present.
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
  // Same terms as kAdjusting1, but the access test joins the conjunction inside Then instead of
  // forming the guard.
  return r(Then(kModule2Fitted,
                kAssignment2 != 0 && Var{"CURROUTPADJSEL2"} != 0 && kServiceOrAdministrator));
};

/// The measured values either output can carry. The test points are an administrator's tool;
/// the oscillation readings serve the service staff.
inline constexpr auto kAssignments =
    JoinRows(outputs::kMeasuredValueAssignments,
             std::to_array<EnumDef>({{11, kTextTestpoints, "", kAtAdministratorAccess},
                                     {84, kTextOscillationFrequency, "", kAtServiceAccess},
                                     {85, kTextExciterCurrent, "", kAtServiceAccess}}));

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

// Codes 0 to 3 set what the output drives on a failure: minimum current, maximum current, the held
// value or the actual value.
inline constexpr EnumDef kFailsafeModes[] = {
    {0, "|en|MIN. CURRENT|de|MIN. STROM|fr|COURANT MIN.|it|CORRENTE MIN."},
    {1, "|en|MAX. CURRENT|de|MAX. STROM|fr|COURANT MAX.|it|CORRENTE MAX."},
    {2, outputs::kHoldValue},
    {3, outputs::kActualValue},
};

// Code 0 makes the adjusting rule false and hides the adjust value. Codes 1 and 2 pick the trim
// point whose current the adjust value row then takes, within 4 to 25 mA.
inline constexpr EnumDef kAdjustPoints[] = {
    {0, kTextOff},
    {1, "|en|4 mA"},
    {2, "|en|20 mA"},
};

/// The selection is sent at once; the trim method then leads through the adjustment at that point.
inline constexpr std::string_view kAdjustSelected1[] = {"send_CURROUTPADJSEL", "TrimmCurrOutp1"};
// Output 2's pair names its own send step and trim method, so adjusting one output runs no action
// of the other.
inline constexpr std::string_view kAdjustSelected2[] = {"send_CURROUTPADJSEL2", "TrimmCurrOutp2"};

// One label set serves both outputs; OutputRows gives output 2's rows the same texts as output
// 1's.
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

// Fixed units for the current and time-constant rows. The 4 mA and 20 mA values take the output's
// rule-based unit instead, since it depends on the assigned measured value.
inline constexpr std::string_view kMilliampere = "|en|mA";
inline constexpr std::string_view kSeconds = "|en|s";

/// What sets one current output apart: its variables' names, the parameter number its table
/// starts at, and its own rules, unit and actions.
struct Output {
  // Variable names in field order. kOutput1 and kOutput2 list them positionally, so a list out of
  // this order would bind a row to the wrong variable.
  struct Names {
    std::string_view assign, span, value_4ma, value_20ma, time_constant, failsafe_mode,
        nominal_current, simulation_mode, simulated_value, measuring_mode, adjust_value,
        adjust_select;
  };
  Names names;
  // Parameter number of offset 0 in arrVarParams1SubIdx1. OutputRows adds fixed offsets 0 to 11 to
  // it.
  std::int32_t first_parameter;
  /// Nothing for output 1, which is always fitted.
  Rule fitted;
  // OutputRows sets each rule as the validity_rule of one or more rows; assigned alone guards
  // seven of the twelve.
  Rule assigned, start_value_free, simulating, measuring_mode_shown, adjustable, adjusting;
  Unit unit;
  // Allowed current spans. Output 1 may only start at 4 mA, while output 2 may also start at 0 mA.
  std::span<const EnumDef> spans;
  // Run as the adjust selection row's post-edit actions.
  ActionList adjust_selected;
};

/// The rows of one current output, in registration order.
constexpr std::array<VariableRow, 12> OutputRows(const Output& o) {
  // Offsets are fixed per variable, not by registration order. The measuring mode (offset 4) is
  // registered after the simulated value (9), and the adjust value (11) is registered before the
  // adjust selection (10). For output 1, the adjust value is parameter 2916 + 11 = 2927.
  const auto parameter = [&](std::int32_t offset) {
    return ParameterElement{"arrVarParams1SubIdx1", o.first_parameter + offset};
  };
  // The rows depend on one another only through the rules. The assignment row's value gates the
  // others through assigned and start_value_free. The simulation and adjust selection rows further
  // gate the simulated value and the adjust value. The actual current is read-only and carries the
  // function-block and dynamic classes.
  return {{
      Choice({.name = o.names.assign,
              .element = parameter(0),
              .validity_rule = o.fitted,
              .label = kAssignLabel,
              .code_limit = 96,
              .entries = kAssignments}),
      Choice({.name = o.names.span,
              .element = parameter(1),
              .validity_rule = o.assigned,
              .label = kSpanLabel,
              .entries = o.spans}),
      Float({.name = o.names.value_4ma,
             .element = parameter(2),
             .validity_rule = o.start_value_free,
             .label = kValue4mALabel,
             .unit = o.unit}),
      Float({.name = o.names.value_20ma,
             .element = parameter(3),
             .validity_rule = o.assigned,
             .label = kValue20mALabel,
             .unit = o.unit}),
      Float({.name = o.names.time_constant,
             .element = parameter(5),
             .validity_rule = o.assigned,
             .label = outputs::kTimeConstant,
             .unit = ConstantUnit(kSeconds),
             .min = {0.01},
             .max = {100}}),
      Choice({.name = o.names.failsafe_mode,
              .element = parameter(6),
              .validity_rule = o.assigned,
              .label = outputs::kFailsafeMode,
              .entries = kFailsafeModes}),
      Float({.name = o.names.nominal_current,
             .element = parameter(7),
             .validity_rule = o.assigned,
             .label = kActualCurrentLabel,
             .classes = {kClassFunctionBlock, kClassDynamic},
             .handling = kReadOnly,
             .unit = ConstantUnit(kMilliampere),
             .min = {0}}),
      Choice({.name = o.names.simulation_mode,
              .element = parameter(8),
              .validity_rule = o.assigned,
              .label = kSimulationLabel,
              .entries = kOffOn}),
      Float({.name = o.names.simulated_value,
             .element = parameter(9),
             .validity_rule = o.simulating,
             .label = kSimulatedValueLabel,
             .unit = ConstantUnit(kMilliampere),
             .min = {4},
             .max = {25}}),
      Choice({.name = o.names.measuring_mode,
              .element = parameter(4),
              .validity_rule = o.measuring_mode_shown,
              .label = kMeasuringModeLabel,
              .entries = outputs::kMeasuringModes}),
      Float({.name = o.names.adjust_value,
             .element = parameter(11),
             .validity_rule = o.adjusting,
             .label = kAdjustValueLabel,
             .unit = ConstantUnit(kMilliampere),
             .min = {4},
             .max = {25}}),
      Choice({.name = o.names.adjust_select,
              .element = parameter(10),
              .validity_rule = o.adjustable,
              .label = kAdjustLabel,
              .post_edit = o.adjust_selected,
              .entries = kAdjustPoints}),
  }};
}

// Output 1's rows occupy parameters 2916 to 2927. A null fitted rule leaves its assignment row
// without a validity rule.
inline constexpr Output kOutput1{
    .names = {"CURROUTPASSIGN", "CURROUTPSPAN", "CURROUTPASSIGNEDVAL04MA",
              "CURROUTPASSIGNEDVAL20MA", "CURROUTPTIMECONST", "CURROUTPFAILSAFEMODE",
              "CURROUTPNOMINALCURR", "CURROUTPSIMMODE", "CURROUTPSIMVAL", "CURROUTPMEASURINGMODE",
              "CURROUTPADJVAL", "CURROUTPADJSEL"},
    .first_parameter = 2916,
    .fitted = nullptr,
    .assigned = kAssigned1,
    .start_value_free = kStartValueFree1,
    .simulating = kSimulating1,
    .measuring_mode_shown = kMeasuringModeShown1,
    .adjustable = kAdjustable1,
    .adjusting = kAdjusting1,
    .unit = UnitByRule(unit_rules::CurrentOutput1),
    .spans = kSpans1,
    .adjust_selected = kAdjustSelected1};

/// Output 2's parameters lie 256 numbers above output 1's.
inline constexpr Output kOutput2{
    .names = {"CURROUTPASSIGN2", "CURROUTPSPAN2", "CURROUTPASSIGNEDVAL04MA2",
              "CURROUTPASSIGNEDVAL20MA2", "CURROUTPTIMECONST2", "CURROUTPFAILSAFEMODE2",
              "CURROUTPNOMINALCURR2", "CURROUTPSIMMODE2", "CURROUTPSIMVAL2",
              "CURROUTPMEASURINGMODE2", "CURROUTPADJVAL2", "CURROUTPADJSEL2"},
    .first_parameter = kOutput1.first_parameter + 256,
    .fitted = kFitted2,
    .assigned = kAssigned2,
    .start_value_free = kStartValueFree2,
    .simulating = kSimulating2,
    .measuring_mode_shown = kMeasuringModeShown2,
    .adjustable = kAdjustable2,
    .adjusting = kAdjusting2,
    .unit = UnitByRule(unit_rules::CurrentOutput2),
    .spans = kSpans2,
    .adjust_selected = kAdjustSelected2};

// JoinRows puts output 1's twelve rows before output 2's, 24 in all. Output 2's parameters run
// from 2916 + 256 = 3172 to 3183.
inline constexpr auto kRows = JoinRows(OutputRows(kOutput1), OutputRows(kOutput2));

}  // namespace current_output

// A reference to kRows, so every user of this name sees the one joined constant table.
inline constexpr const auto& kCurrentOutputVariables = current_output::kRows;

}  // namespace cv80
