// Pulse and frequency output parameters: one optional module that works either as pulse output or
// as frequency output.
#pragma once

#include <array>
#include <string_view>

#include "frame/name_index.hpp"
#include "frame/rows.hpp"
#include "variables/common.hpp"
#include "variables/current_output.hpp"
#include "variables/presets.hpp"
#include "variables/unit_rules.hpp"
#include "variables/unit_texts.hpp"

namespace cv80 {
namespace pulse_frequency_output {

// A Var holds only the name. Each comparison built from it reads the variable when the condition
// is evaluated, not when it is declared.
inline constexpr Var kOperationMode{"PULSEFREQOUTPOPERATIONMODE"};
inline constexpr Var kFrequencyAssignment{"FREQOUTPASSIGN"};
// The frequency and pulse assignments are separate variables. Which one a rule reads depends on
// the operation-mode test before it.
inline constexpr Var kPulseAssignment{"PULSEOUTPASSIGN"};
/// Pulse simulation came with I/O software V1.03.
inline constexpr Var kIoSoftwareRevision{"VERSIONINFOIOSWREV"};

/// The module sits in slot 2 or 3; nothing else of the output is read before this holds.
inline constexpr auto kModuleFitted = HW2 == 68 || HW3 == 68;

// An Or condition, so both slot comparisons are made on every evaluation, even when the first
// already matches. The operation-mode row depends on this test alone.
inline constexpr Rule kFitted = [](const Reader& r) { return r(kModuleFitted); };

// Frequency mode.
inline constexpr Rule kFrequencyMode = [](const Reader& r) {
  // A staged condition. The operation mode is read only after the module test holds, so without
  // the module the rule is false and the mode is never read.
  return r(Then(kModuleFitted, kOperationMode == 1));
};
inline constexpr Rule kFrequencyAssigned = [](const Reader& r) {
  // The three stages nest as Then(fitted, Then(mode == 1, assignment != 0)). In pulse mode the
  // slots and the mode are read, but the frequency assignment is not.
  return r(Then(kModuleFitted, kOperationMode == 1, kFrequencyAssignment != 0));
};
/// A flow's scale starts at zero flow: only the other measured values have a start value to set.
inline constexpr Rule kFrequencyStartValueFree = [](const Reader& r) {
  // The last stage is an And, so both bounds are compared. Assignment 5 fails 5 >= 7 and the rule
  // is false. Assignment 77 passes both bounds. Code 0 already fails the lower bound, so no
  // separate test against 0 is needed.
  return r(Then(kModuleFitted, kOperationMode == 1,
                kFrequencyAssignment >= 7 && kFrequencyAssignment <= 78));
};
inline constexpr Rule kFrequencyFailsafeLevel = [](const Reader& r) {
  // In the last stage both the assignment and FREQOUTPFAILSAFEMODE are read, even when the
  // assignment is 0, because && evaluates both sides. Code 1 of kFrequencyFailsafeModes is the
  // failsafe level.
  return r(Then(kModuleFitted, kOperationMode == 1,
                kFrequencyAssignment != 0 && Var{"FREQOUTPFAILSAFEMODE"} == 1));
};
inline constexpr Rule kFrequencySimulating = [](const Reader& r) {
  // The same shape as the failsafe rule. FREQOUTPSIMMODE is read whenever the module is fitted and
  // frequency mode is set. Code 1 of kOffOn makes the simulated frequency valid.
  return r(Then(kModuleFitted, kOperationMode == 1,
                kFrequencyAssignment != 0 && Var{"FREQOUTPSIMMODE"} == 1));
};

// Pulse mode.
inline constexpr Rule kPulseMode = [](const Reader& r) {
  // Code 0 is pulse mode, while the frequency rules test code 1. For any one value of the
  // operation mode, at most one of kPulseMode and kFrequencyMode holds.
  return r(Then(kModuleFitted, kOperationMode == 0));
};
inline constexpr Rule kPulseAssigned = [](const Reader& r) {
  // Unlike the frequency rules, the mode and the assignment share one And stage. PULSEOUTPASSIGN
  // is read whenever the module is fitted, in frequency mode too.
  return r(Then(kModuleFitted, kOperationMode == 0 && kPulseAssignment != 0));
};
inline constexpr Rule kPulseSimulationOffered = [](const Reader& r) {
  // A single stage after the module test. The revision, the pulse assignment and the mode are each
  // read, in this order, whenever the module is fitted. A revision of 3 hides the simulation
  // choice whatever the other two hold.
  return r(Then(kModuleFitted,
                kIoSoftwareRevision >= 4 && kPulseAssignment != 0 && kOperationMode == 0));
};
inline constexpr Rule kPulseSimulating = [](const Reader& r) {
  // The third stage reads PULSEOUTPSIMMODE only when the revision, assignment and mode all pass.
  // Code 1 of kPulseSimulations makes the simulated value valid, while codes 0 and 2 hide it.
  return r(Then(kModuleFitted,
                kIoSoftwareRevision >= 4 && kPulseAssignment != 0 && kOperationMode == 0,
                Var{"PULSEOUTPSIMMODE"} == 1));
};

/// The measuring mode is a commissioning choice for the administrator, in either mode.
inline constexpr Rule kMeasuringModeShown = [](const Reader& r) {
  // The first stage is checked first, and the slot comparisons are made only when it holds.
  // Neither the operation mode nor an assignment is tested, so both measuring-mode rows are shown
  // in pulse and frequency mode alike.
  return r(Then(L == 3, kModuleFitted));
};

/// Symmetric measuring needs an assignment that allows it; the pre-edit method finds out.
inline constexpr Rule kFrequencySymmetryPossible = [](const Reader& r) {
  // Guards code 1 of kFrequencyMeasuringModes. The variable is read afresh at each evaluation, so
  // the entry follows whatever value it holds once the pre-edit method has run.
  return r(Var{"is_FreqSymmetry"} == 1);
};

// Names code 0 of kOperationModes and labels PULSEOUTPMEASURINGMODE.
inline constexpr std::string_view kPulse = "|en|PULSE|de|IMPULS|fr|IMPULSION|it|IMPULSO";
// Names code 1 of kOperationModes and labels FREQOUTPMEASURINGMODE.
inline constexpr std::string_view kFrequency =
    "|en|FREQUENCY|de|FREQUENZ|fr|FREQUENCE|it|FREQUENZA";
// One label shared by the frequency and pulse signal rows.
inline constexpr std::string_view kOutputSignal =
    "|en|OUTPUT SIGNAL|de|AUSGANGSSIGNAL|fr|SIGNAL SORTIE|it|SEGNALE USCITA";
// Code 0 of both failsafe tables, so the two outputs show the same text.
inline constexpr std::string_view kFallbackValue =
    "|en|FALLBACK VALUE|de|RUECKFALLWERT|fr|VALEUR DE REPLI|it|VALORE RIPOSO";

// The code limit is 1. Code 0 matches kPulseMode's test and code 1 matches kFrequencyMode's test.
inline constexpr EnumDef kOperationModes[] = {{0, kPulse}, {1, kFrequency}};

/// The oscillation readings serve the service staff only.
inline constexpr auto kFrequencyAssignments =
    JoinRows(outputs::kMeasuredValueAssignments,
             std::to_array<EnumDef>({{77, kTextOscillationFrequency, "", kAtServiceAccess},
                                     {78, kTextExciterCurrent, "", kAtServiceAccess}}));

/// Pulses count quantities, so only the flows can be assigned.
inline constexpr const auto& kPulseAssignments = outputs::kFlowAssignments;

// Shared by both signal rows. Its code limit is 1.
inline constexpr EnumDef kSignals[] = {
    {0, "|en|PASSIVE/POSITIVE|de|PASSIV/POSITIV|fr|PASSIF/POSITIF|it|PASSIVO/POSITIVO"},
    {1, "|en|PASSIVE/NEGATIVE|de|PASSIV/NEGATIV|fr|PASSIF/NEGATIF|it|PASSIVO/NEGATIVO"},
};

// Choice gives this table a code limit of 3. The pulse table below has no code 1 but also gets 3,
// because the limit follows the largest code, not the number of entries.
inline constexpr EnumDef kFrequencyFailsafeModes[] = {
    {0, kFallbackValue},
    {1, "|en|FAILSAFE LEVEL|de|FEHLERPEGEL|fr|NIVEAU DEFAUT|it|LIVELLO SICUREZ."},
    {2, outputs::kHoldValue},
    {3, outputs::kActualValue},
};

/// A pulse output has no failsafe level.
inline constexpr EnumDef kPulseFailsafeModes[] = {
    {0, kFallbackValue},
    {2, outputs::kHoldValue},
    {3, outputs::kActualValue},
};

// Code 0 is taken unchanged from the shared table. Code 1 keeps its text but exists only while
// kFrequencySymmetryPossible holds. The code limit stays 1 because Choice scans every entry,
// guarded or not.
inline constexpr EnumDef kFrequencyMeasuringModes[] = {
    outputs::kMeasuringModes[0],
    {1, outputs::kMeasuringModes[1].text, "", kFrequencySymmetryPossible},
};

// Choice gives a code limit of 2, the largest code here.
inline constexpr EnumDef kPulseSimulations[] = {
    {0, kTextOff},
    {1, "|en|COUNTDOWN|de|ABWAERTSZAEHLUNG|fr|DECOMPTE|it|CONTO ALLA ROV."},
    {2, "|en|CONTINUOUSLY|de|DAUERND|fr|EN CONTINU|it|CONTINUO"},
};

// The pre-edit action list of FREQOUTPMEASURINGMODE, run by the host before that variable is
// edited.
inline constexpr std::string_view kFrequencySymmetryChecked[] = {"IsFreqSymmetry"};

// The constant unit of the end frequency, the failsafe value, the actual frequency and the
// simulated frequency.
inline constexpr std::string_view kHertz = "|en|Hz";

// Only the operation-mode row depends on the module alone. Every other row chains the mode and
// assignment tests through its rule. The presets keep the fields a row gives: FREQOUTPNOMINALVAL
// keeps its dynamic class and read-only handling, and PULSEOUTPMEASURINGMODE keeps its code limit
// of 1. FREQOUTPSTARTVAL and FREQOUTPENDVAL give no limits, so Float bounds them by ±1e21.
// PULSEOUTPSIMVAL also edits with 5.0f, because Float copies the display format into an edit
// format that is left unset.
inline constexpr VariableRow kRows[] = {
    Choice({.name = "PULSEFREQOUTPOPERATIONMODE",
            .element = {"arrVarParams1SubIdx1", 3940},
            .validity_rule = kFitted,
            .label = "|en|OPERATION MODE|de|BETRIEBSART|fr|MODE DE FONCT.|it|MODO OPERATIVO",
            .entries = kOperationModes}),

    // Frequency output.
    Choice(
        {.name = "FREQOUTPASSIGN",
         .element = {"arrVarParams1SubIdx1", 3941},
         .validity_rule = kFrequencyMode,
         .label = "|en|ASSIGN FREQUENCY|de|ZUORD. FREQUENZ|fr|AFFECT.FREQUENCE|it|ASSEGN.FREQUENZA",
         .entries = kFrequencyAssignments}),
    Float(
        {.name = "FREQOUTPENDFREQ",
         .element = {"arrVarParams1SubIdx1", 3943},
         .validity_rule = kFrequencyAssigned,
         .label = "|en|END VALUE FREQ|de|ENDWERT FREQUENZ|fr|FREQ.FIN ECHELLE|it|FREQ.FONDO SCALA",
         .unit = ConstantUnit(kHertz),
         .min = {2},
         .max = {1000}}),
    Float({.name = "FREQOUTPSTARTVAL",
           .element = {"arrVarParams1SubIdx1", 3944},
           .validity_rule = kFrequencyStartValueFree,
           .label = "|en|VALUE f LOW|de|WERT f TIEF|fr|VALEUR f BASSE|it|VALORE f BASSO",
           .unit = UnitByRule(unit_rules::FrequencyOutput)}),
    Float({.name = "FREQOUTPENDVAL",
           .element = {"arrVarParams1SubIdx1", 3945},
           .validity_rule = kFrequencyAssigned,
           .label = "|en|VALUE f HIGH|de|WERT f HOCH|fr|VALEUR f HAUTE|it|VALORE f ALTO",
           .unit = UnitByRule(unit_rules::FrequencyOutput)}),
    Choice({.name = "FREQOUTPSIGNAL",
            .element = {"arrVarParams1SubIdx1", 3947},
            .validity_rule = kFrequencyAssigned,
            .label = kOutputSignal,
            .entries = kSignals}),
    Float({.name = "FREQOUTPTIMECONST",
           .element = {"arrVarParams1SubIdx1", 3948},
           .validity_rule = kFrequencyAssigned,
           .label = outputs::kTimeConstant,
           .unit = ConstantUnit(current_output::kSeconds),
           .display_format = "5.2f",
           .min = {0},
           .max = {100}}),
    Choice({.name = "FREQOUTPFAILSAFEMODE",
            .element = {"arrVarParams1SubIdx1", 3949},
            .validity_rule = kFrequencyAssigned,
            .label = outputs::kFailsafeMode,
            .entries = kFrequencyFailsafeModes}),
    Float({.name = "FREQOUTPFAILSAFEVAL",
           .element = {"arrVarParams1SubIdx1", 3950},
           .validity_rule = kFrequencyFailsafeLevel,
           .label = "|en|FAILSAFE VALUE|de|FEHLERWERT|fr|VALEUR DEFAUT|it|VALORE SICUREZZA",
           .unit = ConstantUnit(kHertz),
           .min = {0},
           .max = {1250}}),
    Float({.name = "FREQOUTPNOMINALVAL",
           .element = {"arrVarParams1SubIdx1", 3951},
           .validity_rule = kFrequencyAssigned,
           .label = "|en|ACTUAL FREQ.|de|ISTWERT FREQ.|fr|FREQ. ACTUELLE|it|FREQ. ATTUALE",
           .classes = {kClassFunctionBlock, kClassDynamic},
           .handling = kReadOnly,
           .unit = ConstantUnit(kHertz),
           .min = {0}}),
    Choice(
        {.name = "FREQOUTPSIMMODE",
         .element = {"arrVarParams1SubIdx1", 3952},
         .validity_rule = kFrequencyAssigned,
         .label = "|en|SIMULATION FREQ.|de|SIMUL. FREQUENZ|fr|SIMUL. FREQUENCE|it|SIMUL. FREQUENZA",
         .entries = kOffOn}),
    Float({.name = "FREQOUTPSIMVAL",
           .element = {"arrVarParams1SubIdx1", 3953},
           .validity_rule = kFrequencySimulating,
           .label = "|en|VALUE SIM.FREQ.|de|WERT SIM. FREQ.|fr|VAL.SIM.FREQ.|it|VAL.SIM.FREQ.",
           .unit = ConstantUnit(kHertz),
           .min = {0},
           .max = {1250}}),

    // Pulse output.
    Choice({.name = "PULSEOUTPASSIGN",
            .element = {"arrVarParams1SubIdx1", 3960},
            .validity_rule = kPulseMode,
            .label = "|en|ASSIGN PULSE|de|ZUORD. IMPULS|fr|AFFECT.IMPULSION|it|ASSEGN. IMPULSO",
            .entries = kPulseAssignments}),
    Float({.name = "PULSEOUTPVAL",
           .element = {"arrVarParams1SubIdx1", 3961},
           .validity_rule = kPulseAssigned,
           .label = "|en|PULSE VALUE|de|IMPULSWERTIGKEIT|fr|VALEUR IMPULSION|it|VALORE IMPULSO",
           .unit = UnitByRule(unit_rules::PulseOutput),
           .min = {0}}),
    Float({.name = "PULSEOUTPWIDTH",
           .element = {"arrVarParams1SubIdx1", 3962},
           .validity_rule = kPulseAssigned,
           .label = "|en|PULSE WIDTH|de|IMPULSBREITE|fr|LARG. IMPULSION|it|DURATA IMPULSO",
           .unit = ConstantUnit("|en|ms"),
           .min = {0.5},
           .max = {2000}}),
    Choice({.name = "PULSEOUTPSIGNAL",
            .element = {"arrVarParams1SubIdx1", 3965},
            .validity_rule = kPulseAssigned,
            .label = kOutputSignal,
            .entries = kSignals}),
    Choice({.name = "PULSEOUTPFAILSAFEMODE",
            .element = {"arrVarParams1SubIdx1", 3967},
            .validity_rule = kPulseAssigned,
            .label = outputs::kFailsafeMode,
            .entries = kPulseFailsafeModes}),

    // Measuring modes and pulse simulation.
    Choice({.name = "FREQOUTPMEASURINGMODE",
            .element = {"arrVarParams1SubIdx1", 3946},
            .validity_rule = kMeasuringModeShown,
            .label = kFrequency,
            .pre_edit = kFrequencySymmetryChecked,
            .entries = kFrequencyMeasuringModes}),
    Choice({.name = "PULSEOUTPMEASURINGMODE",
            .element = {"arrVarParams1SubIdx1", 3964},
            .validity_rule = kMeasuringModeShown,
            .label = kPulse,
            .code_limit = 1,
            .entries = outputs::kMeasuringModes}),
    Choice({.name = "PULSEOUTPSIMMODE",
            .element = {"arrVarParams1SubIdx1", 3969},
            .validity_rule = kPulseSimulationOffered,
            .label = "|en|SIMULATION PULSE|de|SIMUL. IMPULS|fr|SIMUL. IMPULSION|it|SIMUL. IMPULSO",
            .entries = kPulseSimulations}),
    Float(
        {.name = "PULSEOUTPSIMVAL",
         .element = {"arrVarParams1SubIdx1", 3970},
         .validity_rule = kPulseSimulating,
         .label = "|en|VALUE SIM. PULSE|de|WERT SIM. IMPULS|fr|VAL.SIM.IMPULS.|it|VAL.SIM.IMPULSO",
         .display_format = "5.0f",
         .min = {0},
         .max = {10000}}),
};

}  // namespace pulse_frequency_output

// A reference to the array, not a copy, so the rows are exactly those above.
inline constexpr const auto& kPulseFrequencyOutputVariables = pulse_frequency_output::kRows;

}  // namespace cv80
