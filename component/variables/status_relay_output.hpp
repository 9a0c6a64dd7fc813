// Status and relay output parameters (STATERELOUTP), on the optional module in slot 3.
#pragma once

#include <string_view>

#include "frame/rows.hpp"
#include "variables/common.hpp"
#include "variables/current_output.hpp"
#include "variables/presets.hpp"
#include "variables/unit_rules.hpp"
#include "variables/unit_texts.hpp"

namespace cv80 {
namespace status_relay_output {

// Refers to the STATERELOUTPASSIGN row by name. The range rules below compare its code with those
// of kAssignments, while the row itself accepts codes up to 116.
inline constexpr Var kAssignment{"STATERELOUTPASSIGN"};

/// Only slot 3 takes the module; nothing else of the output is read before it is known fitted.
inline constexpr auto kModuleFitted = HW3 == 72;

// Governs the assignment row alone. Every other rule in this file that checks the module adds a
// test on the assignment behind the same fitted check.
inline constexpr Rule kFitted = [](const Reader& r) { return r(kModuleFitted); };
// Holds for any nonzero assignment, including 1 and the message codes 2 to 5. The actual status
// and the simulation mode rows use it.
inline constexpr Rule kAssigned = [](const Reader& r) {
  return r(Then(kModuleFitted, kAssignment != 0));
};
/// Flow direction, the limits and the service values switch at a value.
inline constexpr Rule kSwitchesOn = [](const Reader& r) {
  // The listed codes from 6 to 111 are flow direction, the limits, 110 and 111. So an assignment
  // of 6 shows the on-value, while codes 0 to 5 hide it.
  return r(Then(kModuleFitted, kAssignment >= 6 && kAssignment <= 111));
};
/// The flow direction switches at its on-value alone.
inline constexpr Rule kSwitchesOff = [](const Reader& r) {
  // Differs from kSwitchesOn only by leaving out code 6: at 6 the off-value is not valid, at 7 it
  // is.
  return r(Then(kModuleFitted, kAssignment >= 7 && kAssignment <= 111));
};
// Codes 6 to 17 take in flow direction and the limits but not 110 and 111. So the time constant is
// valid for the limits and not for the oscillation readings.
inline constexpr Rule kDamped = [](const Reader& r) {
  return r(Then(kModuleFitted, kAssignment >= 6 && kAssignment <= 17));
};
// The simulated switch state is valid only while the simulation mode row reads 1. The mode row
// itself needs just an assignment.
inline constexpr Rule kSimulating = [](const Reader& r) {
  return r(Then(kModuleFitted, kAssignment != 0 && Var{"STATERELOUTPSIMMODE"} == 1));
};

/// Empty-pipe detection can drive the output only while the detection itself is switched on.
inline constexpr Rule kEmptyPipeDetectionOn = [](const Reader& r) {
  // Carries no module check. As the rule of code 5 in kAssignments, it keeps EMPTY PIPE DET. out
  // of the list whenever PROCPARAEPD is not 1.
  return r(Var{"PROCPARAEPD"} == 1);
};

/// What switches the output. The oscillation readings serve the service staff only.
inline constexpr EnumDef kAssignments[] = {
    kOffOn[0],
    kOffOn[1],
    {2, "|en|FAULT MESSAGE|de|STOERMELDUNG|fr|MESSAGE DEFAUT|it|MESSAGGIO GUASTO"},
    {3, "|en|NOTICE MESSAGE|de|HINWEISMELDUNG|fr|MESSAGE AVERTIS.|it|MESSAGGIO AVVISO"},
    {4, "|en|FAULT & NOTICE|de|STOER. & HINWEIS|fr|DEFAUT & AVERT.|it|GUASTO & AVVISO"},
    {5, "|en|EMPTY PIPE DET.|de|LEERROHRDETEKT.|fr|DETECT.TUBE VIDE|it|RIL.TUBO VUOTO", "",
     kEmptyPipeDetectionOn},
    {6, "|en|FLOW DIRECTION|de|FLIESSRICHTUNG|fr|SENS ECOULEMENT|it|DIREZIONE FLUSSO"},
    {7, "|en|LIMIT MASS FLOW|de|GRENZW.MASSEFL.|fr|SEUIL DEBIT MASS|it|SOGLIA PORT.MASS"},
    {8, "|en|LIMIT VOL. FLOW|de|GRENZW.VOL.FLUSS|fr|SEUIL DEBIT VOL.|it|SOGLIA PORT.VOL."},
    {14, "|en|LIMIT COR.VOL.FL|de|GRENZW.NORMV.FL.|fr|SEUIL DEB.V.CORR|it|SOGLIA P.VOL.COR"},
    {15, "|en|LIMIT DENSITY|de|GRENZW. DICHTE|fr|SEUIL DENSITE|it|SOGLIA DENSITA"},
    {16, "|en|LIM.REF.DENSITY|de|GRENZW.NORMDICH.|fr|SEUIL DENS.REF.|it|SOGLIA DENS.RIF."},
    {17, "|en|LIMIT TEMPERAT.|de|GRENZW. TEMP.|fr|SEUIL TEMPERAT.|it|SOGLIA TEMPERAT."},
    {110, kTextOscillationFrequency, "", kAtServiceAccess},
    {111, kTextExciterCurrent, "", kAtServiceAccess},
};

// Shared by the read-only actual status and the simulated value, so both show the same codes 0 and
// 1.
inline constexpr EnumDef kSwitchStates[] = {
    {0, "|en|NON CONDUCTIVE|de|NICHT LEITEND|fr|NON CONDUCTEUR|it|NON CONDUTTIVO"},
    {1, "|en|CONDUCTIVE|de|LEITEND|fr|CONDUCTEUR|it|CONDUTTIVO"},
};

// All rows share element arrVarParams1SubIdx1 at indices 4964 to 4973. The simulated value depends
// on the simulation mode row, which kSimulating reads by name.
inline constexpr VariableRow kRows[] = {
    // The code limit is the device's range, wider than the codes offered here.
    Choice({.name = "STATERELOUTPASSIGN",
            .element = {"arrVarParams1SubIdx1", 4964},
            .validity_rule = kFitted,
            .label = "|en|ASSIGN STATUS|de|ZUORD. STATUS|fr|AFFECT. ETAT|it|ASSEGN. STATO",
            .code_limit = 116,
            .entries = kAssignments}),
    Float({.name = "STATERELOUTPVALON",
           .element = {"arrVarParams1SubIdx1", 4965},
           .validity_rule = kSwitchesOn,
           .label = "|en|ON-VALUE|de|EINSCHALTPUNKT|fr|POINT ENCLENCH.|it|PUNTO ATTIVAZ.",
           .unit = UnitByRule(unit_rules::StatusOutputOn)}),
    Float({.name = "STATERELOUTPVALOFF",
           .element = {"arrVarParams1SubIdx1", 4967},
           .validity_rule = kSwitchesOff,
           .label = "|en|OFF-VALUE|de|AUSSCHALTPUNKT|fr|POINT DECLENCH.|it|PUNTO DISATTIV.",
           .unit = UnitByRule(unit_rules::StatusOutputOff)}),
    Float({.name = "STATERELOUTPTIMECONST",
           .element = {"arrVarParams1SubIdx1", 4970},
           .validity_rule = kDamped,
           .label = outputs::kTimeConstant,
           .unit = ConstantUnit(current_output::kSeconds),
           .display_format = "5.2f",
           .min = {0},
           .max = {100}}),
    Choice({.name = "STATERELOUTPNOMINALSTATE",
            .element = {"arrVarParams1SubIdx1", 4971},
            .validity_rule = kAssigned,
            .label = "|en|ACTUAL STATUS|de|ISTZUSTAND|fr|ETAT ACTUEL|it|STATO ATTUALE",
            .classes = {kClassFunctionBlock, kClassDynamic},
            .handling = kReadOnly,
            .entries = kSwitchStates}),
    Choice({.name = "STATERELOUTPSIMMODE",
            .element = {"arrVarParams1SubIdx1", 4972},
            .validity_rule = kAssigned,
            .label = "|en|SIM.SWITCH POINT|de|SIM.SCHALTPUNKT|fr|SIM.PT COMMUT.|it|SIM.PUNTO COMM.",
            .entries = kOffOn}),
    Choice({.name = "STATERELOUTPSIMVAL",
            .element = {"arrVarParams1SubIdx1", 4973},
            .validity_rule = kSimulating,
            .label =
                "|en|VAL.SIM.SWIT.PNT|de|WERT SIM.SCHALTP|fr|VAL.SIM.PT COMM.|it|VAL.SIM.PTO COMM",
            .entries = kSwitchStates}),
};

}  // namespace status_relay_output

// A reference to status_relay_output::kRows, not a copy.
inline constexpr const auto& kStatusRelayOutputVariables = status_relay_output::kRows;

}  // namespace cv80
