// Status input parameters (STATEINP), on the optional module in slot 4.
#pragma once

#include <string_view>

#include "frame/rows.hpp"
#include "variables/common.hpp"
#include "variables/presets.hpp"
#include "variables/unit_texts.hpp"

namespace cv80 {
namespace status_input {

inline constexpr Var kAssignment{"STATEINPASSIGN"};

/// Only slot 4 takes the module; nothing else of the input is read before it is known fitted.
inline constexpr auto kModuleFitted = HW4 == 76;

inline constexpr Rule kFitted = [](const Reader& r) { return r(kModuleFitted); };
inline constexpr Rule kAssigned = [](const Reader& r) {
  return r(Then(kModuleFitted, kAssignment != 0));
};
/// The display test is an administrator's check of the display itself, not a function to try
/// out by simulation.
inline constexpr Rule kSimulationOffered = [](const Reader& r) {
  return r(Then(kModuleFitted, kAssignment != 0 && kAssignment != 3));
};
inline constexpr Rule kSimulating = [](const Reader& r) {
  return r(Then(kModuleFitted, kAssignment != 0 && Var{"STATEINPSIM"} == 1));
};

/// What the input triggers. The code limit is the device's range, wider than these codes.
inline constexpr EnumDef kAssignments[] = {
    kOffOn[0],
    {1, "|en|RESET TOTAL.1|de|RESET ZAEHLER 1|fr|RAZ TOTALIS. 1|it|AZZERA TOTALIZ.1"},
    {2, "|en|POS. ZERO RETURN|de|POS.NULLRUECKST.|fr|RETOUR ZERO POS.|it|RITORNO ZERO POS"},
    {3, "|en|TEST DISPLAY|de|TEST ANZEIGE|fr|TEST AFFICHAGE|it|TEST DISPLAY", "",
     kAtAdministratorAccess},
    {4, "|en|ZEROPOINT ADJ.|de|NULLPUNKTABGL.|fr|AJUSTAGE ZERO|it|TARATURA ZERO"},
    {6, "|en|RESET TOTAL.2|de|RESET ZAEHLER 2|fr|RAZ TOTALIS. 2|it|AZZERA TOTALIZ.2"},
    {7, "|en|RESET ALL TOTAL.|de|RESET ALLE ZAEHL|fr|RAZ TOUS TOTAL.|it|AZZERA TUTTI TOT"},
};

inline constexpr EnumDef kLevels[] = {
    {0, "|en|LOW|de|TIEF|fr|BAS|it|BASSO"},
    {1, "|en|HIGH|de|HOCH|fr|HAUT|it|ALTO"},
};

inline constexpr VariableRow kRows[] = {
    Choice({.name = "STATEINPASSIGN",
            .element = {"arrVarParams1SubIdx1", 5988},
            .validity_rule = kFitted,
            .label =
                "|en|ASSIGN STATUS IN|de|ZUORD.STATUSEING|fr|AFFECT.ENTR.ETAT|it|ASSEGN.ING.STATO",
            .code_limit = 10,
            .entries = kAssignments}),
    Choice({.name = "STATEINPACTIVELEVEL",
            .element = {"arrVarParams1SubIdx1", 5989},
            .validity_rule = kAssigned,
            .label = "|en|ACTIVE LEVEL|de|AKTIVER PEGEL|fr|NIVEAU ACTIF|it|LIVELLO ATTIVO",
            .entries = kLevels}),
    Float(
        {.name = "STATEINPMINPULSEWIDTH",
         .element = {"arrVarParams1SubIdx1", 5990},
         .validity_rule = kAssigned,
         .label = "|en|MIN.PULSE WIDTH|de|MIN.IMPULSBREITE|fr|LARG.IMPULS.MIN.|it|DURATA IMP. MIN.",
         .unit = ConstantUnit("|en|ms"),
         .min = {20},
         .max = {100}}),
    Choice(
        {.name = "STATEINPSIM",
         .element = {"arrVarParams1SubIdx1", 5992},
         .validity_rule = kSimulationOffered,
         .label = "|en|SIM. STATUS IN|de|SIM. STATUSEING.|fr|SIM. ENTREE ETAT|it|SIM. ING. STATO",
         .entries = kOffOn}),
    Choice(
        {.name = "STATEINPSIMVAL",
         .element = {"arrVarParams1SubIdx1", 5993},
         .validity_rule = kSimulating,
         .label = "|en|VAL.SIM.STAT.IN|de|WERT SIM.ST.EING|fr|VAL.SIM.ENT.ETAT|it|VAL.SIM.ING.ST.",
         .entries = kLevels}),
};

}  // namespace status_input

inline constexpr const auto& kStatusInputVariables = status_input::kRows;

}  // namespace cv80
