// The function-block menus: one per parameter group, most with an offline twin that marks
// simulation, adjustment, reset, calibration and service entries read-only; and the block menus
// that no other menu names.
#pragma once

#include "menus/model/definition.hpp"
#include "variables/current_output.hpp"
#include "variables/measured_values.hpp"
#include "variables/service.hpp"
#include "variables/totalizer.hpp"

namespace cv80 {

// Entries are named by variable name only and shown in this order. This block has no offline twin,
// so kOfflineTwins does not list it.
inline constexpr MenuEntryDef kMeasVarBlock5MenuEntries[] = {
    Variable("MEASVARMASSFLOW"),          Variable("MEASVARVOLFLOW"),
    Variable("MEASVARSTDVOLFLOW"),        Variable("MEASVARDENSITY"),
    Variable("MEASVARSTDDENSITY"),        Variable("MEASVARTEMPERATURE"),
    Variable("MEASVARDISPFLOWDIRECTION"),
};
// Each label holds one text per language, each introduced by its |code| marker. The offline twins
// copy the label of their online menu.
inline constexpr MenuDef kMeasVarBlock5Menu{
    "measVarBlock5_Menu",
    "|en|MEASURING VALUES|de|MESSWERTE|fr|VALEURS MESUREES|it|VALORI MISURATI",
    kMeasVarBlock5MenuEntries};

// Eleven unit selections for the measured quantities, nominal diameter and pressure. Like the
// measuring-values block, this menu has no offline twin.
inline constexpr MenuEntryDef kSysUnitBlock5MenuEntries[] = {
    Variable("SYSUNITMASSFLOW"),    Variable("SYSUNITMASS"),
    Variable("SYSUNITVOLFLOW"),     Variable("SYSUNITVOL"),
    Variable("SYSUNITSTDVOLFLOW"),  Variable("SYSUNITSTDVOL"),
    Variable("SYSUNITDENSITY"),     Variable("SYSUNITSTDDENSITY"),
    Variable("SYSUNITTEMPERATURE"), Variable("SYSUNITNOMINALDIAMETER"),
    Variable("SYSUNITPRESSURE"),
};
// The Italian text keeps its two spaces as written.
inline constexpr MenuDef kSysUnitBlock5Menu{
    "sysUnitBlock5_Menu", "|en|SYSTEM UNITS|de|SYSTEMEINHEITEN|fr|CHOIX UNITES|it|UNITA  SISTEMA",
    kSysUnitBlock5MenuEntries};

inline constexpr MenuEntryDef kHmiBlock5MenuEntries[] = {
    Variable("HMILANGUAGE"),     Variable("HMIACCESSCODE"),        Variable("HMIPRIVATECODE"),
    Variable("HMISTATELOCKING"), Variable("HMIACCESSCODECOUNTER"),
};
// Its twin below reuses this label through kHmiBlock5Menu.label, so one edit here retitles both
// menus.
inline constexpr MenuDef kHmiBlock5Menu{"hmiBlock5_Menu",
                                        "|en|OPERATION|de|BETRIEB|fr|FONCTIONNEMENT|it|OPERAZIONE",
                                        kHmiBlock5MenuEntries};

// Only the private code is read-only offline. The other four entries, the access code among them,
// keep their online form.
inline constexpr std::string_view kHmiBlock5MenuOfflineReadOnly[] = {"HMIPRIVATECODE"};
// Builds the offline list from the online entries and the names to mark. Order and count follow
// kHmiBlock5MenuEntries, so an entry added online also appears offline.
inline constexpr auto kHmiBlock5MenuOfflineEntries =
    WithReadOnly(kHmiBlock5MenuEntries, kHmiBlock5MenuOfflineReadOnly);
// The name carries the _offline suffix. kOfflineTwins pairs the two menus through their name
// members rather than by spelling.
inline constexpr MenuDef kHmiBlock5MenuOffline{"hmiBlock5_Menu_offline", kHmiBlock5Menu.label,
                                               kHmiBlock5MenuOfflineEntries};

inline constexpr MenuEntryDef kHmiBlock10MenuEntries[] = {
    Variable("HMIASSIGNLINE"),
    Variable("HMIASSIGNLINE2"),
    Variable("HMIHUNDREDPERCENTMASSFLOW"),
    Variable("HMIHUNDREDPERCENTVOLFLOW"),
    Variable("HMIHUNDREDPERCVALSTDVOLFL"),
    Variable("HMIFORMAT"),
    Variable("HMIDAMPING"),
    Variable("HMILCDCONTRAST"),
    Variable("HMILCDBACKLIGHT"),
    Variable("HMITST_LOCAL"),
    Variable("HMIDISPLAYTYPE"),
};
inline constexpr MenuDef kHmiBlock10Menu{
    "hmiBlock10_Menu", "|en|USER INTERFACE|de|ANZEIGE|fr|INTERFACE UTILI.|it|INTERFACC.UTENTE",
    kHmiBlock10MenuEntries};

// Only the local test entry becomes read-only offline. The display assignment, format, damping and
// LCD settings stay as online.
inline constexpr std::string_view kHmiBlock10MenuOfflineReadOnly[] = {"HMITST_LOCAL"};
inline constexpr auto kHmiBlock10MenuOfflineEntries =
    WithReadOnly(kHmiBlock10MenuEntries, kHmiBlock10MenuOfflineReadOnly);
inline constexpr MenuDef kHmiBlock10MenuOffline{"hmiBlock10_Menu_offline", kHmiBlock10Menu.label,
                                                kHmiBlock10MenuOfflineEntries};

/// A totalizer's menu: its settings and counts, the sum shown as the member of the collection of
/// sums.
constexpr std::array<MenuEntryDef, 12> TotalizerEntries(const totalizer::Totalizer& t,
                                                        std::string_view sum_member) {
  // The twelve entries come from the totalizer's name record, so a renamed totalizer variable
  // needs no change here.
  const auto& n = t.names;
  // The second entry is not a plain variable: it is the sum_member member of the TOTSUM
  // collection. The count of 12 in the return type must equal the number of entries listed; a
  // longer list does not compile.
  return {{Variable(n.assign), Member("TOTSUM", sum_member), Variable(n.overflow),
           Variable(n.sum_total), Variable(n.unit_mass), Variable(n.unit_volume),
           Variable(n.unit_corrected_volume), Variable(n.mode), Variable(n.reset_choice),
           Variable(n.inventory), Variable(n.inventory_overflow), Variable(n.inventory_total)}};
}
/// Offline, a totalizer's reset and inventory are read-only.
constexpr std::array<std::string_view, 3> TotalizerOfflineReadOnly(const totalizer::Totalizer& t) {
  // All three names also appear in TotalizerEntries. The sum, the overflow, the units, the mode
  // and inventory_total are not among them, so they keep their online form.
  return {t.names.reset_choice, t.names.inventory, t.names.inventory_overflow};
}

// Example: the entries of totalizer 1 start with kTotalizer1.names.assign, then member SUM1 of
// TOTSUM, then kTotalizer1.names.overflow.
inline constexpr auto kTotBlock5MenuEntries = TotalizerEntries(totalizer::kTotalizer1, "SUM1");
inline constexpr MenuDef kTotBlock5Menu{
    "totBlock5_Menu", "|en|TOTALIZER 1|de|SUMMENZÄHLER 1|fr|TOTALISATEUR 1|it|TOTALIZZATORE 1",
    kTotBlock5MenuEntries};

// The three names come from the same totalizer as the entries, so the read-only marks always land
// on that totalizer's own reset and inventory.
inline constexpr auto kTotBlock5MenuOfflineReadOnly =
    TotalizerOfflineReadOnly(totalizer::kTotalizer1);
inline constexpr auto kTotBlock5MenuOfflineEntries =
    WithReadOnly(kTotBlock5MenuEntries, kTotBlock5MenuOfflineReadOnly);
inline constexpr MenuDef kTotBlock5MenuOffline{"totBlock5_Menu_offline", kTotBlock5Menu.label,
                                               kTotBlock5MenuOfflineEntries};

// Totalizer 2 shares the layout of totalizer 1 and shows member SUM2 of TOTSUM in second place.
inline constexpr auto kTotBlock51MenuEntries = TotalizerEntries(totalizer::kTotalizer2, "SUM2");
inline constexpr MenuDef kTotBlock51Menu{
    "totBlock51_Menu", "|en|TOTALIZER 2|de|SUMMENZÄHLER 2|fr|TOTALISATEUR 2|it|TOTALIZZATORE 2",
    kTotBlock51MenuEntries};

inline constexpr auto kTotBlock51MenuOfflineReadOnly =
    TotalizerOfflineReadOnly(totalizer::kTotalizer2);
inline constexpr auto kTotBlock51MenuOfflineEntries =
    WithReadOnly(kTotBlock51MenuEntries, kTotBlock51MenuOfflineReadOnly);
inline constexpr MenuDef kTotBlock51MenuOffline{"totBlock51_Menu_offline", kTotBlock51Menu.label,
                                                kTotBlock51MenuOfflineEntries};

// Settings common to both totalizers: the local reset of all totals and their fail-safe mode.
inline constexpr MenuEntryDef kTotBlock52MenuEntries[] = {
    Variable("TOTALLRST_LOCAL"),
    Variable("TOTALLFAILSAFEMODE"),
};
inline constexpr MenuDef kTotBlock52Menu{
    "totBlock52_Menu",
    "|en|HANDLING TOTAL.|de|ZÄHLERVERWALTUNG|fr|FONCTIO. TOTAL.|it|IMPOSTAZ. TOTAL.",
    kTotBlock52MenuEntries};

// The local reset of all totalizers is read-only offline; the fail-safe mode is not.
inline constexpr std::string_view kTotBlock52MenuOfflineReadOnly[] = {"TOTALLRST_LOCAL"};
inline constexpr auto kTotBlock52MenuOfflineEntries =
    WithReadOnly(kTotBlock52MenuEntries, kTotBlock52MenuOfflineReadOnly);
inline constexpr MenuDef kTotBlock52MenuOffline{"totBlock52_Menu_offline", kTotBlock52Menu.label,
                                                kTotBlock52MenuOfflineEntries};

/// A current output's menu, in the order the device's display shows the block.
constexpr std::array<MenuEntryDef, 12> CurrentOutputEntries(const current_output::Output& o) {
  // As with the totalizers, every entry name comes from the output's name record. Both current
  // outputs therefore share one layout.
  const auto& n = o.names;
  return {{Variable(n.assign), Variable(n.span), Variable(n.value_4ma), Variable(n.value_20ma),
           Variable(n.time_constant), Variable(n.failsafe_mode), Variable(n.nominal_current),
           Variable(n.simulation_mode), Variable(n.simulated_value), Variable(n.adjust_select),
           Variable(n.adjust_value), Variable(n.measuring_mode)}};
}
/// Offline, a current output's simulation and adjustment are read-only.
constexpr std::array<std::string_view, 4> CurrentOutputOfflineReadOnly(
    const current_output::Output& o) {
  // Four of the twelve entries: simulation mode and value, and adjustment selection and value. The
  // range, time constant, fail-safe, nominal current and measuring mode stay editable offline.
  return {o.names.simulation_mode, o.names.simulated_value, o.names.adjust_select,
          o.names.adjust_value};
}

// Output 1 and output 2 differ only in the Output record passed, and in the menu names and labels.
inline constexpr auto kCurrOutpBlock7MenuEntries = CurrentOutputEntries(current_output::kOutput1);
inline constexpr MenuDef kCurrOutpBlock7Menu{
    "currOutpBlock7_Menu",
    "|en|CURRENT OUTPUT 1|de|STROMAUSGANG 1|fr|SORTIE COURANT 1|it|USCITA CORRENTE 1",
    kCurrOutpBlock7MenuEntries};

inline constexpr auto kCurrOutpBlock7MenuOfflineReadOnly =
    CurrentOutputOfflineReadOnly(current_output::kOutput1);
inline constexpr auto kCurrOutpBlock7MenuOfflineEntries =
    WithReadOnly(kCurrOutpBlock7MenuEntries, kCurrOutpBlock7MenuOfflineReadOnly);
inline constexpr MenuDef kCurrOutpBlock7MenuOffline{
    "currOutpBlock7_Menu_offline", kCurrOutpBlock7Menu.label, kCurrOutpBlock7MenuOfflineEntries};

inline constexpr auto kCurrOutpBlock72MenuEntries = CurrentOutputEntries(current_output::kOutput2);
inline constexpr MenuDef kCurrOutpBlock72Menu{
    "currOutpBlock72_Menu",
    "|en|CURRENT OUTPUT 2|de|STROMAUSGANG 2|fr|SORTIE COURANT 2|it|USCITA CORRENTE 2",
    kCurrOutpBlock72MenuEntries};

inline constexpr auto kCurrOutpBlock72MenuOfflineReadOnly =
    CurrentOutputOfflineReadOnly(current_output::kOutput2);
inline constexpr auto kCurrOutpBlock72MenuOfflineEntries =
    WithReadOnly(kCurrOutpBlock72MenuEntries, kCurrOutpBlock72MenuOfflineReadOnly);
inline constexpr MenuDef kCurrOutpBlock72MenuOffline{
    "currOutpBlock72_Menu_offline", kCurrOutpBlock72Menu.label, kCurrOutpBlock72MenuOfflineEntries};

// The pulse and frequency settings share one menu of 21 entries. The frequency entries come first,
// followed by the pulse entries, with the measuring modes and the pulse simulation at the end.
inline constexpr MenuEntryDef kPulseFreqOutpBlock7MenuEntries[] = {
    Variable("PULSEFREQOUTPOPERATIONMODE"),
    Variable("FREQOUTPASSIGN"),
    Variable("FREQOUTPENDFREQ"),
    Variable("FREQOUTPSTARTVAL"),
    Variable("FREQOUTPENDVAL"),
    Variable("FREQOUTPSIGNAL"),
    Variable("FREQOUTPTIMECONST"),
    Variable("FREQOUTPFAILSAFEMODE"),
    Variable("FREQOUTPFAILSAFEVAL"),
    Variable("FREQOUTPNOMINALVAL"),
    Variable("FREQOUTPSIMMODE"),
    Variable("FREQOUTPSIMVAL"),
    Variable("PULSEOUTPASSIGN"),
    Variable("PULSEOUTPVAL"),
    Variable("PULSEOUTPWIDTH"),
    Variable("PULSEOUTPSIGNAL"),
    Variable("PULSEOUTPFAILSAFEMODE"),
    Variable("FREQOUTPMEASURINGMODE"),
    Variable("PULSEOUTPMEASURINGMODE"),
    Variable("PULSEOUTPSIMMODE"),
    Variable("PULSEOUTPSIMVAL"),
};
inline constexpr MenuDef kPulseFreqOutpBlock7Menu{
    "pulseFreqOutpBlock7_Menu",
    "|en|PULS/FREQ.OUT.|de|IMP/FREQ.AUSG.|fr|SORT.PULS/FREQ|it|USCITA IMP/FREQ",
    kPulseFreqOutpBlock7MenuEntries};

// Four names: the simulation mode and value of both the frequency and the pulse output. All other
// entries keep their online form.
inline constexpr std::string_view kPulseFreqOutpBlock7MenuOfflineReadOnly[] = {
    "FREQOUTPSIMMODE", "FREQOUTPSIMVAL", "PULSEOUTPSIMMODE", "PULSEOUTPSIMVAL"};
inline constexpr auto kPulseFreqOutpBlock7MenuOfflineEntries =
    WithReadOnly(kPulseFreqOutpBlock7MenuEntries, kPulseFreqOutpBlock7MenuOfflineReadOnly);
inline constexpr MenuDef kPulseFreqOutpBlock7MenuOffline{"pulseFreqOutpBlock7_Menu_offline",
                                                         kPulseFreqOutpBlock7Menu.label,
                                                         kPulseFreqOutpBlock7MenuOfflineEntries};

inline constexpr MenuEntryDef kStateRelOutpBlock6MenuEntries[] = {
    Variable("STATERELOUTPASSIGN"),       Variable("STATERELOUTPVALON"),
    Variable("STATERELOUTPVALOFF"),       Variable("STATERELOUTPTIMECONST"),
    Variable("STATERELOUTPNOMINALSTATE"), Variable("STATERELOUTPSIMMODE"),
    Variable("STATERELOUTPSIMVAL"),
};
inline constexpr MenuDef kStateRelOutpBlock6Menu{
    "stateRelOutpBlock6_Menu",
    "|en|STATUS OUTPUT|de|STATUS AUSGANG|fr|SORTIE REL/ETAT|it|STATO USC.RELE",
    kStateRelOutpBlock6MenuEntries};

// Only the simulation pair is read-only offline. The assignment, on and off values, time constant
// and nominal state stay editable.
inline constexpr std::string_view kStateRelOutpBlock6MenuOfflineReadOnly[] = {"STATERELOUTPSIMMODE",
                                                                              "STATERELOUTPSIMVAL"};
inline constexpr auto kStateRelOutpBlock6MenuOfflineEntries =
    WithReadOnly(kStateRelOutpBlock6MenuEntries, kStateRelOutpBlock6MenuOfflineReadOnly);
inline constexpr MenuDef kStateRelOutpBlock6MenuOffline{"stateRelOutpBlock6_Menu_offline",
                                                        kStateRelOutpBlock6Menu.label,
                                                        kStateRelOutpBlock6MenuOfflineEntries};

inline constexpr MenuEntryDef kStateInpBlock6MenuEntries[] = {
    Variable("STATEINPASSIGN"), Variable("STATEINPACTIVELEVEL"), Variable("STATEINPMINPULSEWIDTH"),
    Variable("STATEINPSIM"),    Variable("STATEINPSIMVAL"),
};
inline constexpr MenuDef kStateInpBlock6Menu{
    "stateInpBlock6_Menu", "|en|STATUS INPUT|de|STATUSEINGANG|fr|ENTREE AUX.|it|INGRESSO STATO",
    kStateInpBlock6MenuEntries};

// As with the relay output, only the simulation pair is read-only offline.
inline constexpr std::string_view kStateInpBlock6MenuOfflineReadOnly[] = {"STATEINPSIM",
                                                                          "STATEINPSIMVAL"};
inline constexpr auto kStateInpBlock6MenuOfflineEntries =
    WithReadOnly(kStateInpBlock6MenuEntries, kStateInpBlock6MenuOfflineReadOnly);
inline constexpr MenuDef kStateInpBlock6MenuOffline{
    "stateInpBlock6_Menu_offline", kStateInpBlock6Menu.label, kStateInpBlock6MenuOfflineEntries};

// Mixes two HART universal variables, tag and descriptor, with the block's own communication
// settings.
inline constexpr MenuEntryDef kCommBlock5MenuEntries[] = {
    Variable("tag"),
    Variable("descriptor"),
    Variable("COMMHARTBUSADDRESS"),
    Variable("COMMHARTPROTOCOL"),
    Variable("COMMHARTMANUFACTID"),
    Variable("COMMHARTDEVICEID"),
};
inline constexpr MenuDef kCommBlock5Menu{
    "commBlock5_Menu", "|en|COMMUNICATION|de|KOMMUNIKATION|fr|COMMUNICATION|it|COMUNICAZIONE",
    kCommBlock5MenuEntries};

// Written out rather than derived with WithReadOnly. It matches the online list except in the
// third place, where polling_address stands instead of COMMHARTBUSADDRESS, and no entry is marked
// read-only.
inline constexpr MenuEntryDef kCommBlock5MenuOfflineEntries[] = {
    Variable("tag"),
    Variable("descriptor"),
    Variable("polling_address"),
    Variable("COMMHARTPROTOCOL"),
    Variable("COMMHARTMANUFACTID"),
    Variable("COMMHARTDEVICEID"),
};
inline constexpr MenuDef kCommBlock5MenuOffline{"commBlock5_Menu_offline", kCommBlock5Menu.label,
                                                kCommBlock5MenuOfflineEntries};

// Eighteen entries: low-flow cut-off, empty-pipe detection, reference density, zero-point and
// density adjustment, storing and restoring the originals, and the pressure settings.
inline constexpr MenuEntryDef kProcParaBlock5MenuEntries[] = {
    Variable("PROCPARAASSIGNLOWFLOW"),   Variable("PROCPARALOWFLOWCUTONVAL"),
    Variable("PROCPARALOWFLOWCUTHYST"),  Variable("PROCPARAEPD"),
    Variable("PROCPARAEPDEMPTYADJUST"),  Variable("PROCPARAEPDFULLADJUST"),
    Variable("PROCPARAEPDRESPONSETIME"), Variable("PROCPARAEPDEXCITERCURRMAX"),
    Variable("PROCPARAFIXREFDENSITY"),   Variable("PROCPARAZEROPOINTADJ"),
    Variable("PROCPARAZEROPOINT"),       Variable("PROCPARADENSITYSETVAL"),
    Variable("PROCPARAMEASUREFLUID"),    Variable("PROCPARADENSITYADJ"),
    Variable("PROCPARARESTOREORIG"),     Variable("PROCPARASTOREORIG"),
    Variable("PROCPARAPRESSUREMODE"),    Variable("PROCPARAPRESSURE"),
};
inline constexpr MenuDef kProcParaBlock5Menu{
    "procParaBlock5_Menu",
    "|en|PROCESSPARAMETER|de|PROZESSPARAMETER|fr|PARAM.PROCESS|it|PARAMET.PROCESSO",
    kProcParaBlock5MenuEntries};

// Five of the eighteen become read-only offline. PROCPARASTOREORIG and PROCPARAZEROPOINT are not
// among them and keep their online form.
inline constexpr std::string_view kProcParaBlock5MenuOfflineReadOnly[] = {
    "PROCPARAZEROPOINTADJ", "PROCPARADENSITYSETVAL", "PROCPARAMEASUREFLUID", "PROCPARADENSITYADJ",
    "PROCPARARESTOREORIG"};
inline constexpr auto kProcParaBlock5MenuOfflineEntries =
    WithReadOnly(kProcParaBlock5MenuEntries, kProcParaBlock5MenuOfflineReadOnly);
inline constexpr MenuDef kProcParaBlock5MenuOffline{
    "procParaBlock5_Menu_offline", kProcParaBlock5Menu.label, kProcParaBlock5MenuOfflineEntries};

// No offline twin; all five system parameters appear the same way online and offline.
inline constexpr MenuEntryDef kSysParaBlock5MenuEntries[] = {
    Variable("SYSPARAINSTALLEDDIRECTION"), Variable("SYSPARAMEASURINGMODE"),
    Variable("SYSPARAPOSITIVEZERORETURN"), Variable("SYSPARADENSITYDAMPING"),
    Variable("SYSPARAFLOWDAMPING"),
};
inline constexpr MenuDef kSysParaBlock5Menu{
    "sysParaBlock5_Menu",
    "|en|SYSTEM PARAMETER|de|SYSTEMPARAMETER|fr|PARAM.SYSTEME|it|PARAMET.SISTEMA",
    kSysParaBlock5MenuEntries};

// Fifty-two sensor constants in the device's order. The offline twin below marks only some of them
// read-only.
inline constexpr MenuEntryDef kSensParaBlock5MenuEntries[] = {
    Variable("SENSCORIOLISPARACALFACTOR"),
    Variable("SENSCORIOLISPARAZEROPOINT"),
    Variable("SENSCORIOLISPARANOMINALDIAMETERMM"),
    Variable("SENSCORIOLISPARANOMINALDIAMETERINCH"),
    Variable("SENSCORIOLISPARASENSORTYPE"),
    Variable("SENSCORIOLISPARAKM"),
    Variable("SENSCORIOLISPARAKM2"),
    Variable("SENSCORIOLISPARAKT"),
    Variable("SENSCORIOLISPARAKD1"),
    Variable("SENSCORIOLISPARAKD2"),
    Variable("SENSCORIOLISPARAEPSILON"),
    Variable("SENSCORIOLISPARADI"),
    Variable("SENSCORIOLISPARARELOW"),
    Variable("SENSCORIOLISPARAREHIGH"),
    Variable("SENSCORIOLISPARANR"),
    Variable("SENSCORIOLISPARAA0"),
    Variable("SENSCORIOLISPARAA1"),
    Variable("SENSCORIOLISPARAA3"),
    Variable("SENSCORIOLISPARAA4"),
    Variable("SENSCORIOLISPARAK1"),
    Variable("SENSCORIOLISPARAKP"),
    Variable("SENSCORIOLISPARAC0"),
    Variable("SENSCORIOLISPARAC1"),
    Variable("SENSCORIOLISPARAC2"),
    Variable("SENSCORIOLISPARAC3"),
    Variable("SENSCORIOLISPARAC4"),
    Variable("SENSCORIOLISPARAC5"),
    Variable("SENSCORIOLISPARAFMIN"),
    Variable("SENSCORIOLISPARAFMAX"),
    Variable("SENSCORIOLISPARAFSTEP"),
    Variable("SENSCORIOLISPARAMAXIEXCITE"),
    Variable("SENSCORIOLISPARAXEXCITESET"),
    Variable("SENSCORIOLISPARAKSENS"),
    Variable("SENSCORIOLISPARAUOSCSET"),
    Variable("SENSCORIOLISPARAWSET"),
    Variable("SENSCORIOLISPARATESTSIGAMPLITUDE"),
    Variable("SENSCORIOLISPARATESTSIGFREQUENCY"),
    Variable("SENSCORIOLISPARAREGULATORFREQGAIN"),
    Variable("SENSCORIOLISPARAREGULATORFREQTIMECONST"),
    Variable("SENSCORIOLISPARAREGULATORAMPLGAIN"),
    Variable("SENSCORIOLISPARAREGULATORAMPLTIMECONST"),
    Variable("SENSCORIOLISPARASYMREGGAIN"),
    Variable("SENSCORIOLISPARAMINTEMPMEAS"),
    Variable("SENSCORIOLISPARAMAXTEMPMEAS"),
    Variable("SENSCORIOLISPARAMINTEMPCARR"),
    Variable("SENSCORIOLISPARAMAXTEMPCARR"),
    Variable("SENSCORIOLISPARAC0ORIG"),
    Variable("SENSCORIOLISPARAC1ORIG"),
    Variable("SENSCORIOLISPARAC2ORIG"),
    Variable("SENSCORIOLISPARAC3ORIG"),
    Variable("SENSCORIOLISPARAC4ORIG"),
    Variable("SENSCORIOLISPARAC5ORIG"),
};
inline constexpr MenuDef kSensParaBlock5Menu{
    "sensParaBlock5_Menu", "|en|SENSOR DATA|de|AUFNEHMER-DATEN|fr|PARAM. CAPTEUR|it|DATI SENSORE",
    kSensParaBlock5MenuEntries};

// Sixteen names: the calibration factor, the zero point, both nominal diameters, C0 to C5 and
// their ORIG copies. The other thirty-six sensor entries keep their online form.
inline constexpr std::string_view kSensParaBlock5MenuOfflineReadOnly[] = {
    "SENSCORIOLISPARACALFACTOR",
    "SENSCORIOLISPARAZEROPOINT",
    "SENSCORIOLISPARANOMINALDIAMETERMM",
    "SENSCORIOLISPARANOMINALDIAMETERINCH",
    "SENSCORIOLISPARAC0",
    "SENSCORIOLISPARAC1",
    "SENSCORIOLISPARAC2",
    "SENSCORIOLISPARAC3",
    "SENSCORIOLISPARAC4",
    "SENSCORIOLISPARAC5",
    "SENSCORIOLISPARAC0ORIG",
    "SENSCORIOLISPARAC1ORIG",
    "SENSCORIOLISPARAC2ORIG",
    "SENSCORIOLISPARAC3ORIG",
    "SENSCORIOLISPARAC4ORIG",
    "SENSCORIOLISPARAC5ORIG"};
inline constexpr auto kSensParaBlock5MenuOfflineEntries =
    WithReadOnly(kSensParaBlock5MenuEntries, kSensParaBlock5MenuOfflineReadOnly);
inline constexpr MenuDef kSensParaBlock5MenuOffline{
    "sensParaBlock5_Menu_offline", kSensParaBlock5Menu.label, kSensParaBlock5MenuOfflineEntries};

// The first two entries are the present and previous condition strings. Neither they, the alarm
// delay, nor the operation hours are listed as read-only offline.
inline constexpr MenuEntryDef kSupervisionBlock5MenuEntries[] = {
    Variable("SUPERVISIONPRESENTSYSCONDSTRING"),
    Variable("SUPERVISIONPREVIOUSSYSCONDSTRING"),
    Variable("SUPERVISIONASSIGNSYSERROR"),
    Variable("SUPERVISIONCATEGORYSYSERROR"),
    Variable("SUPERVISIONASSIGNPROCERROR"),
    Variable("SUPERVISIONCATEGORYPROCERROR"),
    Variable("SUPERVISIONALARMDELAY"),
    Variable("SUPERVISIONRST_LOCAL"),
    Variable("SUPERVISIONRSTFCTBLOCKFAILURE"),
    Variable("SUPERVISIONOPERATIONHOURS"),
    Variable("SUPERVISIONOPERATIONHOURSSINCERESET"),
};
inline constexpr MenuDef kSupervisionBlock5Menu{
    "supervisionBlock5_Menu", "|en|SUPERVISION|de|ÜBERWACHUNG|fr|SUPERVISION|it|SUPERVISIONE",
    kSupervisionBlock5MenuEntries};

// Seven of the eleven entries: the error assignments and categories, both resets and the hours
// since reset.
inline constexpr std::string_view kSupervisionBlock5MenuOfflineReadOnly[] = {
    "SUPERVISIONASSIGNSYSERROR",
    "SUPERVISIONCATEGORYSYSERROR",
    "SUPERVISIONASSIGNPROCERROR",
    "SUPERVISIONCATEGORYPROCERROR",
    "SUPERVISIONRST_LOCAL",
    "SUPERVISIONRSTFCTBLOCKFAILURE",
    "SUPERVISIONOPERATIONHOURSSINCERESET"};
inline constexpr auto kSupervisionBlock5MenuOfflineEntries =
    WithReadOnly(kSupervisionBlock5MenuEntries, kSupervisionBlock5MenuOfflineReadOnly);
inline constexpr MenuDef kSupervisionBlock5MenuOffline{"supervisionBlock5_Menu_offline",
                                                       kSupervisionBlock5Menu.label,
                                                       kSupervisionBlock5MenuOfflineEntries};

// Three entries for simulating a measured variable and the fail-safe mode.
inline constexpr MenuEntryDef kSupervisionBlock16MenuEntries[] = {
    Variable("SUPERVISIONSIMFAILSAFEMODE"),
    Variable("SUPERVISIONSIMMEASVAR"),
    Variable("SUPERVISIONSIMVAL"),
};
// Every language of this label holds the same English text.
inline constexpr MenuDef kSupervisionBlock16Menu{
    "supervisionBlock16_Menu",
    "|en|SIMULAT. SYSTEM|de|SIMULAT. SYSTEM|fr|SIMULAT. SYSTEM|it|SIMULAT. SYSTEM",
    kSupervisionBlock16MenuEntries};

// Unlike WithReadOnly, this marks every entry, so all three simulation entries are read-only
// offline.
inline constexpr auto kSupervisionBlock16MenuOfflineEntries =
    AllReadOnly(kSupervisionBlock16MenuEntries);
inline constexpr MenuDef kSupervisionBlock16MenuOffline{"supervisionBlock16_Menu_offline",
                                                        kSupervisionBlock16Menu.label,
                                                        kSupervisionBlock16MenuOfflineEntries};

// Identifiers of the device and the sensor.
inline constexpr MenuEntryDef kVersionInfoBlock5MenuEntries[] = {
    Variable("VERSIONINFODEVICENAME"),   Variable("VERSIONINFODEVICEFAMILY"),
    Variable("VERSIONINFODEVICETYPE"),   Variable("VERSIONINFODEVICEPRODID"),
    Variable("VERSIONINFOSENSTYPE"),     Variable("VERSIONINFOSENSHWREV"),
    Variable("VERSIONINFOSENSHWID"),     Variable("VERSIONINFOSENSPRODID"),
    Variable("VERSIONINFOSENSDATSWREV"),
};
inline constexpr MenuDef kVersionInfoBlock5Menu{
    "versionInfoBlock5_Menu",
    "|en|SENSOR VERSION|de|SENSOR VERSION|fr|SENSOR VERSION|it|SENSOR VERSION",
    kVersionInfoBlock5MenuEntries};

// Only the sensor hardware id and production id become read-only offline.
inline constexpr std::string_view kVersionInfoBlock5MenuOFFLINEReadOnly[] = {
    "VERSIONINFOSENSHWID", "VERSIONINFOSENSPRODID"};
inline constexpr auto kVersionInfoBlock5MenuOFFLINEEntries =
    WithReadOnly(kVersionInfoBlock5MenuEntries, kVersionInfoBlock5MenuOFFLINEReadOnly);
// The name ends in _OFFLINE in upper case, unlike the other twins. Only kOfflineTwins, which takes
// this member's name, pairs it with its online menu.
inline constexpr MenuDef kVersionInfoBlock5MenuOFFLINE{"versionInfoBlock5_Menu_OFFLINE",
                                                       kVersionInfoBlock5Menu.label,
                                                       kVersionInfoBlock5MenuOFFLINEEntries};

// Amplifier and input/output module versions, then four groups of six entries for sub-modules 1 to
// 4. There is no offline twin.
inline constexpr MenuEntryDef kVersionInfoBlock17MenuEntries[] = {
    Variable("VERSIONINFODEVICESW"),          Variable("VERSIONINFOAMPHWREV"),
    Variable("VERSIONINFOAMPHWID"),           Variable("VERSIONINFOAMPSWREV"),
    Variable("VERSIONINFOAMPSWID"),           Variable("VERSIONINFOAMPPRODID"),
    Variable("VERSIONINFOAMPLANGUAGEGROUP"),  Variable("VERSIONINFOSETSWOPTION"),
    Variable("VERSIONINFOREMOVESWOPTION"),    Variable("VERSIONINFOINPOUTPTYPE"),
    Variable("VERSIONINFOINPOUTPHWREV"),      Variable("VERSIONINFOINPOUTPHWID"),
    Variable("VERSIONINFOIOSWREV"),           Variable("VERSIONINFOINPOUTPSWID"),
    Variable("VERSIONINFOINPOUTPPRODID"),     Variable("VERSIONINFOSUBINPOUTPTYPE1"),
    Variable("VERSIONINFOSUBINPOUTPHWREV1"),  Variable("VERSIONINFOSUBINPOUTPHWID1"),
    Variable("VERSIONINFOSUBINPOUTPSWREV1"),  Variable("VERSIONINFOSUBINPOUTPSWID1"),
    Variable("VERSIONINFOSUBINPOUTPPRODID1"), Variable("VERSIONINFOSUBINPOUTPTYPE2"),
    Variable("VERSIONINFOSUBINPOUTPHWREV2"),  Variable("VERSIONINFOSUBINPOUTPHWID2"),
    Variable("VERSIONINFOSUBINPOUTPSWREV2"),  Variable("VERSIONINFOSUBINPOUTPSWID2"),
    Variable("VERSIONINFOSUBINPOUTPPRODID2"), Variable("VERSIONINFOSUBINPOUTPTYPE3"),
    Variable("VERSIONINFOSUBINPOUTPHWREV3"),  Variable("VERSIONINFOSUBINPOUTPHWID3"),
    Variable("VERSIONINFOSUBINPOUTPSWREV3"),  Variable("VERSIONINFOSUBINPOUTPSWID3"),
    Variable("VERSIONINFOSUBINPOUTPPRODID3"), Variable("VERSIONINFOSUBINPOUTPTYPE4"),
    Variable("VERSIONINFOSUBINPOUTPHWREV4"),  Variable("VERSIONINFOSUBINPOUTPHWID4"),
    Variable("VERSIONINFOSUBINPOUTPSWREV4"),  Variable("VERSIONINFOSUBINPOUTPSWID4"),
    Variable("VERSIONINFOSUBINPOUTPPRODID4"),
};
inline constexpr MenuDef kVersionInfoBlock17Menu{
    "versionInfoBlock17_Menu", "|en|AMP. VERSION|de|AMP. VERSION|fr|AMP. VERSION|it|AMP. VERSION",
    kVersionInfoBlock17MenuEntries};

// Sixteen service and analysis values of the measuring tube and exciter, with the gas and pressure
// settings.
inline constexpr MenuEntryDef kServiceBlock5MenuEntries[] = {
    Variable("SERVICECORIOLISOSCFREQUENCY"),    Variable("SERVICECORIOLISEXCITERCURRENT"),
    Variable("SERVICECORIOLISTUBEDAMPING"),     Variable("SERVICECORIOLISCARRTUBEDAMPING"),
    Variable("SERVICECORIOLISTESTPOINTSELECT"), Variable("SERVICECORIOLISTESTPOINTVALUE"),
    Variable("SERVICECORIOLISMONITORINGMODE"),  Variable("SERVICECORIOLISOSCAMPLITUDE"),
    Variable("SERVICECORIOLISOGAINAMPLIFIER"),  Variable("SERVICECORIOLISMONITORINTERVAL"),
    Variable("SERVICECORIOLISGASMODE"),         Variable("SERVICECORIOLISGASTYPE"),
    Variable("SERVICECORIOLISPARAK3"),          Variable("SERVICECORIOLISPARAK2"),
    Variable("SERVICECORIOLISPRESSUREMODE"),    Variable("SERVICECORIOLISPROCPARAPRESSURE"),
};
inline constexpr MenuDef kServiceBlock5Menu{
    "serviceBlock5_Menu",
    "|en|SERVICE&ANALYSIS|de|SERVICE&ANALYSE|fr|MAINTENANCE|it|SERVICE/ANALISI",
    kServiceBlock5MenuEntries};

// Every one of the sixteen service entries becomes read-only offline, whatever is added to the
// online list later.
inline constexpr auto kServiceBlock5MenuOfflineEntries = AllReadOnly(kServiceBlock5MenuEntries);
inline constexpr MenuDef kServiceBlock5MenuOffline{
    "serviceBlock5_Menu_offline", kServiceBlock5Menu.label, kServiceBlock5MenuOfflineEntries};

inline constexpr MenuEntryDef kAmpParaBlock5MenuEntries[] = {
    Variable("AMPCORIOLISPARADSPMODETOT"),      Variable("AMPCORIOLISPARADSPMODE"),
    Variable("AMPCORIOLISPARAFUNCTIONS"),       Variable("AMPCORIOLISPARACALFACTOR"),
    Variable("AMPCORIOLISPARAGAINDIFFSIGNAL"),  Variable("AMPCORIOLISPARAGAINOSCISIGNAL"),
    Variable("AMPCORIOLISPARAGAINTESTSIGNAL"),  Variable("AMPCORIOLISPARAH1CLK"),
    Variable("AMPCORIOLISPARAH1CLKPERMCL"),     Variable("AMPCORIOLISPARAUICONST"),
    Variable("AMPCORIOLISPARAVCACALCH1"),       Variable("AMPCORIOLISPARAVCAOFFCH1"),
    Variable("AMPCORIOLISPARAVCACALCH2"),       Variable("AMPCORIOLISPARAVCAOFFCH2"),
    Variable("AMPCORIOLISPARAVCAGAINMAX"),      Variable("AMPCORIOLISPARAVCAGAINMIN"),
    Variable("AMPCORIOLISPARAAMPDAMPCAL"),      Variable("AMPCORIOLISPARADSPSAPS"),
    Variable("AMPCORIOLISPARAKADCCH0"),         Variable("AMPCORIOLISPARAKADCCH1"),
    Variable("AMPCORIOLISPARAKADCCH2"),         Variable("AMPCORIOLISPARAKADCCH3"),
    Variable("AMPCORIOLISPARAKDACCH0"),         Variable("AMPCORIOLISPARAKDACCH1"),
    Variable("AMPCORIOLISPARAKDACCH2"),         Variable("AMPCORIOLISPARAKDACCH3"),
    Variable("AMPCORIOLISPARATEMPRREFMR"),      Variable("AMPCORIOLISPARATEMPRREFTR"),
    Variable("AMPCORIOLISPARAZEROADJNUM"),      Variable("AMPCORIOLISPARADECSYSCONTROL"),
    Variable("AMPCORIOLISPARATESTVALUE"),       Variable("AMPCORIOLISPARASTARTDSPACTION"),
    Variable("AMPCORIOLISPARADSPSOFTVERSION"),  Variable("AMPCORIOLISPARAH8SOFTVERSION"),
    Variable("AMPCORIOLISPARACPLDSOFTVERSION"), Variable("AMPCORIOLISPARAHARDWAREVERSION"),
    Variable("AMPCORIOLISPARABATCHQUANTITY"),
};
// The label gives English text only, and there is no offline twin.
inline constexpr MenuDef kAmpParaBlock5Menu{"ampParaBlock5_Menu", "|en|AMP PARAMETERS",
                                            kAmpParaBlock5MenuEntries};

// Eighteen filter settings: bandwidth, characteristic and order, each for BP1, LP1 and LP3 to LP6,
// grouped by setting rather than by filter.
inline constexpr MenuEntryDef kFilterParaBlock5MenuEntries[] = {
    Variable("FILTERCORIOLISPARABANDWIDTHBP1"), Variable("FILTERCORIOLISPARABANDWIDTHLP1"),
    Variable("FILTERCORIOLISPARABANDWIDTHLP3"), Variable("FILTERCORIOLISPARABANDWIDTHLP4"),
    Variable("FILTERCORIOLISPARABANDWIDTHLP5"), Variable("FILTERCORIOLISPARABANDWIDTHLP6"),
    Variable("FILTERCORIOLISPARACHARBP1"),      Variable("FILTERCORIOLISPARACHARLP1"),
    Variable("FILTERCORIOLISPARACHARLP3"),      Variable("FILTERCORIOLISPARACHARLP4"),
    Variable("FILTERCORIOLISPARACHARLP5"),      Variable("FILTERCORIOLISPARACHARLP6"),
    Variable("FILTERCORIOLISPARAORDERBP1"),     Variable("FILTERCORIOLISPARAORDERLP1"),
    Variable("FILTERCORIOLISPARAORDERLP3"),     Variable("FILTERCORIOLISPARAORDERLP4"),
    Variable("FILTERCORIOLISPARAORDERLP5"),     Variable("FILTERCORIOLISPARAORDERLP6"),
};
inline constexpr MenuDef kFilterParaBlock5Menu{
    "filterParaBlock5_Menu",
    "|en|FILTER PARAMETER|de|FILTER PARAMETER|fr|FILTER PARAMETER|it|FILTER PARAMETER",
    kFilterParaBlock5MenuEntries};

// The cyclic-transfer switches: one menu per transfer channel.
inline constexpr auto kCyctransfrIssMenuEntries = Variables(measured_values::kCyclicSwitchNames);
// No label: std::nullopt stands in the label place. The entries follow
// measured_values::kCyclicSwitchNames, so that list alone decides the menu's contents and order.
inline constexpr MenuDef kCyctransfrIssMenu{"cyctransfr_iss_Menu", std::nullopt,
                                            kCyctransfrIssMenuEntries};
// Built from the second-channel switch list of the measured values, in that list's order.
inline constexpr auto kCyctransfrEssMenuEntries =
    Variables(measured_values::kSecondChannelSwitchNames);
inline constexpr MenuDef kCyctransfrEssMenu{"cyctransfr_ess_Menu", std::nullopt,
                                            kCyctransfrEssMenuEntries};

// The same pair of menus for the service switch lists.
inline constexpr auto kCyctrantpIssMenuEntries = Variables(service::kCyclicSwitchNames);
inline constexpr MenuDef kCyctrantpIssMenu{"cyctrantp_iss_Menu", std::nullopt,
                                           kCyctrantpIssMenuEntries};
inline constexpr auto kCyctrantpEssMenuEntries = Variables(service::kSecondChannelSwitchNames);
inline constexpr MenuDef kCyctrantpEssMenu{"cyctrantp_ess_Menu", std::nullopt,
                                           kCyctrantpEssMenuEntries};

/// The block menus that have an offline twin, each with its twin.
struct OfflineTwin {
  // The name of the online menu and the name of its offline twin.
  std::string_view online, offline;
};
// Seventeen pairs, each taking both names from the MenuDef members so that a renamed menu stays
// paired. The measuring-values, system-unit, system-parameter, amplifier-version,
// amplifier-parameter, filter and cyclic-transfer menus have no twin and are absent.
inline constexpr OfflineTwin kOfflineTwins[] = {
    {kHmiBlock5Menu.name, kHmiBlock5MenuOffline.name},
    {kHmiBlock10Menu.name, kHmiBlock10MenuOffline.name},
    {kTotBlock5Menu.name, kTotBlock5MenuOffline.name},
    {kTotBlock51Menu.name, kTotBlock51MenuOffline.name},
    {kTotBlock52Menu.name, kTotBlock52MenuOffline.name},
    {kCurrOutpBlock7Menu.name, kCurrOutpBlock7MenuOffline.name},
    {kCurrOutpBlock72Menu.name, kCurrOutpBlock72MenuOffline.name},
    {kPulseFreqOutpBlock7Menu.name, kPulseFreqOutpBlock7MenuOffline.name},
    {kStateRelOutpBlock6Menu.name, kStateRelOutpBlock6MenuOffline.name},
    {kStateInpBlock6Menu.name, kStateInpBlock6MenuOffline.name},
    {kCommBlock5Menu.name, kCommBlock5MenuOffline.name},
    {kProcParaBlock5Menu.name, kProcParaBlock5MenuOffline.name},
    {kSensParaBlock5Menu.name, kSensParaBlock5MenuOffline.name},
    {kSupervisionBlock5Menu.name, kSupervisionBlock5MenuOffline.name},
    {kSupervisionBlock16Menu.name, kSupervisionBlock16MenuOffline.name},
    {kVersionInfoBlock5Menu.name, kVersionInfoBlock5MenuOFFLINE.name},
    {kServiceBlock5Menu.name, kServiceBlock5MenuOffline.name},
};

}  // namespace cv80
