// Supervision parameters: alarms, operating hours, simulation.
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
namespace supervision {

// Set by the pre-edit method of the system-error assignment: whether the pulse/frequency output
// is fitted, runs in that mode and is assigned.
inline constexpr Var kPulseAssigned{"is_PulseAssign"};
// Both flags are tested only for the value 1, so any other value leaves the entries they guard out
// of the system error list.
inline constexpr Var kFrequencyAssigned{"is_FreqAssign"};

// Guards entries 24 and 65 of kSystemErrors, the range and simulation errors of the frequency
// output. With is_FreqAssign at 0, neither is offered.
inline constexpr Rule kFrequencyOutputAssigned = [](const Reader& r) {
  return r(kFrequencyAssigned == 1);
};
// Guards entries 28 and 69 of kSystemErrors, the pulse range and pulse simulation errors. It reads
// only the pulse flag, never the frequency one.
inline constexpr Rule kPulseOutputAssigned = [](const Reader& r) { return r(kPulseAssigned == 1); };
// The same HW3 test as the fitted check of the status and relay output. It guards system error 77
// and function block 9. With HW3 at 72, the HW3 half of kPulseFrequencyOutputFitted cannot hold.
inline constexpr Rule kStatusOutputFitted = [](const Reader& r) { return r(HW3 == 72); };
// The same HW4 test as the status input's fitted check. It guards system error 85 and function
// block 10.
inline constexpr Rule kStatusInputFitted = [](const Reader& r) { return r(HW4 == 76); };
// Unlike the two checks above, this one accepts either of two fittings: HW2 at 68 or HW3 at 68 is
// enough. It guards only function block 8 of kFunctionBlocks.
inline constexpr Rule kPulseFrequencyOutputFitted = [](const Reader& r) {
  return r(HW2 == 68 || HW3 == 68);
};

// Code 0 of kSystemResets. The other lists here use kCancel for their code 0 instead.
inline constexpr std::string_view kNo = "|en|NO|de|NEIN|fr|NON|it|NO";

// Internal faults can be routed only by service staff; the errors of an output or input only
// while that output or input is in use.
inline constexpr EnumDef kSystemErrors[] = {
    {0, kCancel},
    {1, "|en|CRITICAL FAIL.|de|KRIT. FEHLER|fr|DEFAUT CRITIQUE|it|GUASTO CRITICO", "",
     kAtServiceOrAdministratorAccess},
    {2, "|en|AMP HW-EEPROM", "", kAtServiceOrAdministratorAccess},
    {3, "|en|AMP SW-EEPROM", "", kAtServiceOrAdministratorAccess},
    {4, "|en|COM HW-EEPROM", "", kAtServiceOrAdministratorAccess},
    {5, "|en|COM SW-EEPROM", "", kAtServiceOrAdministratorAccess},
    {6, "|en|SENSOR HW-DAT", "", kAtServiceOrAdministratorAccess},
    {7, "|en|SENSOR SW-DAT", "", kAtServiceOrAdministratorAccess},
    {8, "|en|TRANSM. HW-DAT", "", kAtServiceOrAdministratorAccess},
    {9, "|en|TRANSM. SW-DAT", "", kAtServiceOrAdministratorAccess},
    {10, "|en|A/C COMPATIB.|de|A/C KOMPATIB.|fr|COMPATIB. A/C|it|COMPATIB. A/C", "",
     kAtServiceOrAdministratorAccess},
    {11, "|en|HW-COMMODUL|de|HW-KOMMODUL|fr|HW-MODULE COM|it|HW-MODULO COM", "",
     kAtServiceOrAdministratorAccess},
    {12, "|en|HW-O.SUBMODUL|de|HW-A.SUBMODUL|fr|HW-S.SOUSMODULE|it|HW-U.SOTTOMOD.", "",
     kAtServiceOrAdministratorAccess},
    {13, "|en|HW-I.SUBMODUL|de|HW-E.SUBMODUL|fr|HW-E.SOUSMODULE|it|HW-I.SOTTOMOD.", "",
     kAtServiceOrAdministratorAccess},
    {14, "|en|CHECKSUM TOT.|de|PRUEFSUM.ZAEHL.|fr|CHECKSUM TOTAL.|it|CHECKSUM TOTAL.", "",
     kAtServiceOrAdministratorAccess},
    {15, "|en|LOAD T-DAT|de|T-DAT LADEN|fr|CHARGER T-DAT|it|CARICA T-DAT", "",
     kAtServiceOrAdministratorAccess},
    {16, "|en|SAVE T-DAT|de|T-DAT SPEICHERN|fr|SAUVER T-DAT|it|SALVA T-DAT", "",
     kAtServiceOrAdministratorAccess},
    {17, "|en|COMMUNIC.I/O|de|KOMMUNIK.E/A|fr|COMMUNIC.E/S|it|COMUNICAZ.I/O", "",
     kAtServiceOrAdministratorAccess},
    {20, "|en|RANGE CUR.OUT1|de|BEREICH STROMA.1|fr|GAMME SORT.COU.1|it|CAMPO USC.CORR.1"},
    {24, "|en|RANGE FRQ.OUT 1|de|BEREICH FRQ.A. 1", "", kFrequencyOutputAssigned},
    {28, "|en|RANGE PULSE 1|de|BEREICH IMPULS 1|fr|GAMME IMPULS. 1|it|CAMPO IMPULSI 1", "",
     kPulseOutputAssigned},
    {44, "|en|FLUIDTEMP.MIN|de|MEDIUMTEMP.MIN|fr|TEMP.FLUIDE MIN|it|TEMP.FLUIDO MIN"},
    {45, "|en|FLUIDTEMP.MAX|de|MEDIUMTEMP.MAX|fr|TEMP.FLUIDE MAX|it|TEMP.FLUIDO MAX"},
    {46, "|en|CARR.TEMP.MIN|de|TRAEGERTEMP.MIN|fr|TEMP.T.PORT.MIN|it|TEMP.T.PORT.MIN"},
    {47, "|en|CARR.TEMP.MAX|de|TRAEGERTEMP.MAX|fr|TEMP.T.PORT.MAX|it|TEMP.T.PORT.MAX"},
    {48, "|en|INL.SENS.DEF|de|EINL.SENS.DEF.|fr|DEF.CAPT.ENTREE|it|DIF.SENS.INGR."},
    {49, "|en|OUTL.SENS.DEF|de|AUSL.SENS.DEF.|fr|DEF.CAPT.SORTIE|it|DIF.SENS.USCITA"},
    {50, "|en|SENS.ASY.EXCEED|de|SENS.ASYM.UEBER.|fr|DEPASS.ASYM.CAPT|it|SUPER.ASIM.SENS."},
    {57, "|en|POS.ZERO-RET.|de|POS.NULLRUECKST.|fr|RETOUR ZERO POS.|it|RITORNO ZERO POS"},
    {61, "|en|SIM. CURR.OUT1|de|SIM. STROMAUSG.1|fr|SIM. SORT.COUR.1|it|SIM. USC.CORR.1"},
    {65, "|en|SIM. FREQ.OUT1|de|SIM. FREQ.AUSG.1|fr|SIM. SORT.FREQ.1|it|SIM. USC.FREQ.1", "",
     kFrequencyOutputAssigned},
    {69, "|en|SIM. PULSE 1|de|SIM. IMPULS 1|fr|SIM. IMPULS. 1|it|SIM. IMPULSI 1", "",
     kPulseOutputAssigned},
    {77, "|en|SIM.STAT.OUT1|de|SIM.STATUSAUSG.1|fr|SIM.SORT.ETAT 1|it|SIM.USC.STATO 1", "",
     kStatusOutputFitted},
    {85, "|en|SIM.STATUS IN1|de|SIM.STATUSEING.1|fr|SIM.ENTR.ETAT 1|it|SIM.INGR.STATO 1", "",
     kStatusInputFitted},
    {89, "|en|SIM.FAILSAFE|de|SIM.FEHLERVERH.|fr|SIM.DEFAUT|it|SIM.SICUREZZA"},
    {90, "|en|SIM. MEASURAND|de|SIM. MESSGROESSE|fr|SIM. GRANDEUR|it|SIM. GRANDEZZA"},
};

// Shared by both category rows, each valid only while its own assignment row is nonzero. With
// SUPERVISIONASSIGNPROCERROR at 9 the process category is offered; at 0 it is not.
inline constexpr EnumDef kErrorCategories[] = {
    {0, "|en|NOTICE MESSAGE|de|HINWEISMELDUNG|fr|MESSAGE AVERTIS.|it|MESSAGGIO AVVISO"},
    {1, "|en|FAULT MESSAGE|de|STOERMELDUNG|fr|MESSAGE DEFAUT|it|MESSAGGIO GUASTO"},
};

// No entry carries a rule, so all ten are offered wherever the process error row is. Codes 1 to 5
// are not among them, so they cannot be chosen from this list.
inline constexpr EnumDef kProcessErrors[] = {
    {0, kCancel},
    {6, "|en|OSC.AMP.LIM|de|SCHW.AMP.GRENZE|fr|LIM.AMPL.OSC.|it|LIM.AMPIEZ.OSC."},
    {7, "|en|TUBE NOT OSC.|de|ROHR SCHWINGT N.|fr|TUBE N'OSC. PAS|it|TUBO NON OSCILL."},
    {8, "|en|GAIN RED. IMPOS.|de|VERST.RED.UNMOEG|fr|RED.GAIN IMPOSS.|it|RID.GUAD.IMPOSS."},
    {9, "|en|EMPTY PIPE|de|LEERROHR|fr|TUBE VIDE|it|TUBO VUOTO"},
    {10, "|en|EXC.CURR.LIM.|de|ERREGERSTR.GRENZ|fr|LIM.COUR.EXCIT.|it|LIM.CORR.ECCIT."},
    {11, "|en|FLUID INHOM.|de|MEDIUM INHOMOGEN|fr|FLUIDE INHOMOG.|it|FLUIDO DISOMOG."},
    {12, "|en|NOISE LIM. CH0|de|RAUSCHGRENZE K0|fr|LIM.BRUIT CAN.0|it|LIM.RUMORE CAN.0"},
    {13, "|en|NOISE LIM. CH1|de|RAUSCHGRENZE K1|fr|LIM.BRUIT CAN.1|it|LIM.RUMORE CAN.1"},
    {14, "|en|FLOW LIMIT|de|DURCHFLUSSGRENZE|fr|LIMITE DEBIT|it|LIMITE PORTATA"},
};

// Restoring the original data sets is for service staff, the sensor's for the administrator only.
inline constexpr EnumDef kSystemResets[] = {
    {0, kNo},
    {1, "|en|RESTART SYSTEM|de|NEUSTART SYSTEM|fr|REDEMARR.SYSTEME|it|RIAVVIO SISTEMA"},
    {2, "|en|ORIG.SENS.DATA|de|ORIG.SENS.DATEN|fr|DONN.CAPT.ORIG.|it|DATI SENS.ORIG.", "",
     kAtAdministratorAccess},
    {3, "|en|ORIG.TRANSM.DATA|de|ORIG.MESSUMF.DAT|fr|DONN.TRANSM.ORIG|it|DATI TRASM.ORIG.", "",
     kAtServiceOrAdministratorAccess},
    {10, "|en|RESET ERR HIST.|de|RESET FEHLERHIST|fr|RAZ HIST.DEFAUTS|it|RESET STOR.ERR.", "",
     kAtServiceOrAdministratorAccess},
};

/// The function blocks whose settings can be reset to their defaults; those of an output or
/// input only while its module is fitted.
inline constexpr EnumDef kFunctionBlocks[] = {
    {0, kCancel},
    {1, "|en|MEASURING VALUES|de|MESSWERTE|fr|VALEURS MESUREES|it|VALORI MISURATI"},
    {2, "|en|SYSTEM UNITS|de|SYSTEMEINHEITEN|fr|CHOIX UNITES|it|UNITA SISTEMA"},
    {4, "|en|QUICK SETUP|de|QUICK SETUP|fr|CONFIG. RAPIDE|it|SETUP RAPIDO"},
    {5, "|en|USER INTERFACE|de|ANZEIGE|fr|INTERFACE UTILI.|it|INTERFACC.UTENTE"},
    {6, "|en|TOTALIZER|de|SUMMENZAEHLER|fr|TOTALISATEUR|it|TOTALIZZATORE"},
    {7, "|en|CURRENT OUTPUT|de|STROMAUSGANG|fr|SORTIE COURANT|it|USCITA CORRENTE"},
    {8, "|en|PULS/FREQ.OUT.|de|IMPULS/FREQ.AUSG|fr|SORT.IMPULS/FREQ|it|USC.IMPULSI/FREQ", "",
     kPulseFrequencyOutputFitted},
    {9, "|en|STATUS OUTPUT|de|STATUS AUSGANG|fr|SORTIE REL/ETAT|it|STATO USC.RELE", "",
     kStatusOutputFitted},
    {10, "|en|STATUS INPUT|de|STATUSEINGANG|fr|ENTREE ETAT|it|INGRESSO STATO", "",
     kStatusInputFitted},
    {12, "|en|COMMUNICATION|de|KOMMUNIKATION|fr|COMMUNICATION|it|COMUNICAZIONE"},
    {13, "|en|PROCESSPARAMETER|de|PROZESSPARAMETER|fr|PARAM.PROCESS|it|PARAMET.PROCESSO"},
    {14, "|en|SYSTEM PARAMETER|de|SYSTEMPARAMETER|fr|PARAM.SYSTEME|it|PARAMET.SISTEMA"},
    {15, "|en|SENSOR DATA|de|AUFNEHMER-DATEN|fr|PARAM. CAPTEUR|it|DATI SENSORE"},
    {18, "|en|AMP PARAMETERS"},
    {19, "|en|SUPERVISION|de|UEBERWACHUNG|fr|SUPERVISION|it|SUPERVISIONE"},
    {20, "|en|VERSION-INFO|de|VERSION-INFO|fr|INFO VERSION|it|INFO VERSIONE"},
    {21, "|en|SERVICE&ANALYSIS|de|SERVICE&ANALYSE|fr|MAINTENANCE|it|SERVICE/ANALISI"},
    {22, "|en|PRODUCTION INFO"},
};

// Code 0 borrows the text of kOffOn's first entry; the rest reuse the display texts from hmi. Any
// nonzero code makes SUPERVISIONSIMVAL valid, and that row's unit is chosen by
// unit_rules::SimulatedMeasurand.
inline constexpr EnumDef kMeasurands[] = {
    {0, kOffOn[0].text},        {1, hmi::kShowMassFlow},
    {2, hmi::kShowVolumeFlow},  {3, hmi::kShowCorrectedVolumeFlow},
    {4, hmi::kShowDensity},     {5, hmi::kShowReferenceDensity},
    {6, hmi::kShowTemperature},
};

/// The flags that the system-error choices depend on are set just before the user chooses.
inline constexpr std::string_view kSystemErrorEditing[] = {"IsPulseFreqAssign"};
/// The choice is held by the host; the method passes it on to the device.
inline constexpr std::string_view kSystemResetEdited[] = {"SUPERVISIONRST_START"};

// One label for both the system and the process category rows.
inline constexpr std::string_view kCategoryLabel =
    "|en|ERROR CATEGORY|de|FEHLERKATEGORIE|fr|CATEGORIE DEFAUT|it|CATEGORIA ERRORE";
// Labels the host-held reset choice. The device-side code row gets the separate internal label
// below, so the two rows do not share a text.
inline constexpr std::string_view kSystemResetLabel =
    "|en|SYSTEM RESET|de|SYSTEM-RESET|fr|RAZ SYSTEME|it|RESET SISTEMA";
// Labels SUPERVISIONRST at index 9841, a code row with no rule or entries of its own.
inline constexpr std::string_view kSystemResetParameterLabel =
    "|en|SYSTEM RESET (INTERNAL)|de|SYSTEM-RESET (INTERN)|fr|RAZ SYSTEME (INTERNE)"
    "|it|RESET SISTEMA (INTERNO)";

// The system error row runs IsPulseFreqAssign before each edit, and its guarded entries read the
// flags that method sets, so the flag names here and in that method must match.
// SUPERVISIONRST_LOCAL has no element and is kClassLocal; only its post-edit method
// SUPERVISIONRST_START moves the choice on. The two hour counters differ only in index and in the
// service rule on the count since reset. Both are dynamic, share format 7.2f and use the same
// scaling.
inline constexpr VariableRow kRows[] = {
    Text(Dynamic(
        {.name = "SUPERVISIONPRESENTSYSCONDSTRING",
         .element = {"arrVarParams1SubIdx1", 9846},
         .label = "|en|ACTUAL SYS.COND|de|AKT.SYST.ZUSTAND|fr|CONDIT.SYS.ACTU.|it|COND.ATT.SISTEMA",
         .size = 17})),
    Text(Dynamic(
        {.name = "SUPERVISIONPREVIOUSSYSCONDSTRING",
         .element = {"arrVarParams1SubIdx1", 9847},
         .label = "|en|PREV.SYS.COND|de|VORH.SYST.ZUST.|fr|CONDIT.SYS.PREC.|it|COND.PREC.SIST.",
         .size = 17})),
    // The device reserves codes up to 455 for system errors.
    Choice({.name = "SUPERVISIONASSIGNSYSERROR",
            .element = {"arrVarParams1SubIdx1", 9830},
            .label =
                "|en|ASSIGN SYS.ERROR|de|ZUORD.SYST.FEHL.|fr|AFFECT.DEF.SYST.|it|ASSEGN.ERR.SIST.",
            .pre_edit = kSystemErrorEditing,
            .code_limit = 455,
            .entries = kSystemErrors}),
    Choice(
        {.name = "SUPERVISIONCATEGORYSYSERROR",
         .element = {"arrVarParams1SubIdx1", 9831},
         .validity_rule = [](const Reader& r) { return r(Var{"SUPERVISIONASSIGNSYSERROR"} != 0); },
         .label = kCategoryLabel,
         .entries = kErrorCategories}),
    Choice({.name = "SUPERVISIONASSIGNPROCERROR",
            .element = {"arrVarParams1SubIdx1", 9832},
            .label =
                "|en|ASSIGN PROC.ERR.|de|ZUORD.PROZ.FEHL.|fr|AFFECT.DEF.PROC.|it|ASSEGN.ERR.PROC.",
            .entries = kProcessErrors}),
    Choice(
        {.name = "SUPERVISIONCATEGORYPROCERROR",
         .element = {"arrVarParams1SubIdx1", 9833},
         .validity_rule = [](const Reader& r) { return r(Var{"SUPERVISIONASSIGNPROCERROR"} != 0); },
         .label = kCategoryLabel,
         .entries = kErrorCategories}),
    Float({.name = "SUPERVISIONALARMDELAY",
           .element = {"arrVarParams1SubIdx1", 9835},
           .label = "|en|ALARM DELAY|de|ALARMVERZOEGER.|fr|TEMPO. ALARME|it|RITARDO ALLARME",
           .unit = ConstantUnit("|en|s"),
           .display_format = "5.0f",
           .min = {0},
           .max = {100}}),
    // Held by the host; codes up to 15 are reserved for further reset kinds.
    Choice({.name = "SUPERVISIONRST_LOCAL",
            .label = kSystemResetLabel,
            .classes = {kClassLocal},
            .post_edit = kSystemResetEdited,
            .code_limit = 15,
            .entries = kSystemResets}),
    Code({.name = "SUPERVISIONRST",
          .element = {"arrVarParams1SubIdx1", 9841},
          .label = kSystemResetParameterLabel}),
    // Troubleshooting is a service task; the device reserves codes up to 49 for its blocks.
    Choice({.name = "SUPERVISIONRSTFCTBLOCKFAILURE",
            .element = {"arrVarParams1SubIdx1", 9842},
            .validity_rule = kAtServiceAccess,
            .label = "|en|TROUBLESHOOTING|de|FEHLERBEHEBUNG|fr|DEPANNAGE|it|RISOLUZ.PROBLEMI",
            .code_limit = 49,
            .entries = kFunctionBlocks}),
    Float(Dynamic(
        {.name = "SUPERVISIONOPERATIONHOURS",
         .element = {"arrVarParams1SubIdx1", 9836},
         .label = "|en|OPERATION HOURS|de|BETRIEBSSTUNDEN|fr|HEURES FONCT.|it|ORE FUNZIONAM.",
         .display_format = "7.2f",
         .min = {0},
         .scaling = 0.00027778})),
    Float(Dynamic(
        {.name = "SUPERVISIONOPERATIONHOURSSINCERESET",
         .element = {"arrVarParams1SubIdx1", 9852},
         .validity_rule = kAtServiceAccess,
         .label = "|en|HRS. SINCE RESET|de|STD. SEIT RESET|fr|H. DEPUIS RAZ|it|ORE DA RESET",
         .display_format = "7.2f",
         .min = {0},
         .scaling = 0.00027778})),
    Choice(
        {.name = "SUPERVISIONSIMFAILSAFEMODE",
         .element = {"arrVarParams1SubIdx1", 9837},
         .label = "|en|SIM.FAILSAFEMODE|de|SIM.FEHLERMODUS|fr|SIM.MODE DEFAUT|it|SIM.MODO SICUR.",
         .entries = kOffOn}),
    Choice({.name = "SUPERVISIONSIMMEASVAR",
            .element = {"arrVarParams1SubIdx1", 9838},
            .label = "|en|SIM. MEASURAND|de|SIM. MESSGROESSE|fr|SIM. GRANDEUR|it|SIM. GRANDEZZA",
            .entries = kMeasurands}),
    Float({.name = "SUPERVISIONSIMVAL",
           .element = {"arrVarParams1SubIdx1", 9839},
           .validity_rule = [](const Reader& r) { return r(Var{"SUPERVISIONSIMMEASVAR"} != 0); },
           .label =
               "|en|VALUE SIM. MEAS.|de|WERT SIM.MESSGR.|fr|VALEUR SIM.GRAND|it|VALORE SIM.GRAND",
           .unit = UnitByRule(unit_rules::SimulatedMeasurand)}),
};

}  // namespace supervision

// A reference to supervision::kRows, not a copy.
inline constexpr const auto& kSupervisionVariables = supervision::kRows;

}  // namespace cv80
