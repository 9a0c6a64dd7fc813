// The menu tree: the online and offline roots, the group selections with their conditional
// submenus, the HART menus, and the menus the host frame opens for printing, simulation,
// diagnosis, locking and connection settings.
#pragma once

#include <array>
#include <cstddef>

#include "menus/block_menus.hpp"
#include "menus/model/definition.hpp"

namespace cv80 {
namespace menu_conditions {

// Which function blocks the device has, and which the user may reach, follow the fitted I/O
// modules, the assignments and the access level.
inline constexpr Rule kTotalizerAssigned = [](const Reader& r) {
  return r(Var{"TOTASSIGN1"} != 0 || Var{"TOTASSIGN2"} != 0);
};
inline constexpr Rule kSecondCurrentOutputFitted = [](const Reader& r) {
  // Entries 2 and 3 of the hardware block table are both checked for the same module code.
  // kCurrentOutput2Assigned repeats this test, so a change to the code must be made in both
  // places.
  return r(Var{"HWBLOCKTABLEENTRY2"} == 96 || Var{"HWBLOCKTABLEENTRY3"} == 96);
};
inline constexpr Rule kPulseFrequencyOutputFitted = [](const Reader& r) {
  // Uses the same two table slots as the second current output, but with its own module code. The
  // main menu offers the pulse/frequency group only when one of them holds it.
  return r(Var{"HWBLOCKTABLEENTRY2"} == 68 || Var{"HWBLOCKTABLEENTRY3"} == 68);
};
inline constexpr Rule kStatusOutputFitted = [](const Reader& r) {
  // Only slot 3 is checked here, unlike the outputs above, which may sit in slot 2 or 3.
  return r(Var{"HWBLOCKTABLEENTRY3"} == 72);
};
inline constexpr Rule kStatusInputFitted = [](const Reader& r) {
  // The status input is looked for in slot 4 alone.
  return r(Var{"HWBLOCKTABLEENTRY4"} == 76);
};
inline constexpr Rule kServiceAccessOpen = [](const Reader& r) {
  // Only two locking states open the service group; any other value of HMISTATELOCKING hides it.
  // The lock menu below edits this same variable, so the next build reflects the change.
  return r(Var{"HMISTATELOCKING"} == 2 || Var{"HMISTATELOCKING"} == 3);
};
inline constexpr Rule kCurrentOutput1Assigned = [](const Reader& r) {
  // Gates the first channel's simulation submenu on a non-zero assignment of the first current
  // output.
  return r(Var{"CURROUTPASSIGN"} != 0);
};
/// The assignment of the second output is read only when the output is fitted.
inline constexpr Rule kCurrentOutput2Assigned = [](const Reader& r) {
  // The fitted test is a copy of kSecondCurrentOutputFitted's expression.
  return r(Then(Var{"HWBLOCKTABLEENTRY2"} == 96 || Var{"HWBLOCKTABLEENTRY3"} == 96,
                Var{"CURROUTPASSIGN2"} != 0));
};

}  // namespace menu_conditions

namespace mc = menu_conditions;

inline constexpr MenuEntryDef kRootMenuEntries[] = {
    Submenu("MainMenuCorvane80_Menu"),
    Submenu("DeviceData_Menu"),
};
inline constexpr MenuDef kRootMenu{"root_menu", "Online|fr|Exploitation|de|Online|kt|onnrainn",
                                   kRootMenuEntries};

// Beyond the online root's two submenus, the offline root adds the HART submenu and four read-only
// values shown beside their labels. The two dynamic-variable entries are resolved at build time as
// members of array elements 1 and 2.
inline constexpr MenuEntryDef kOfflineRootMenuEntries[] = {
    Submenu("MainMenuCorvane80_Menu"),
    Submenu("DeviceData_Menu"),
    Submenu("flow_root_hart"),
    ReadOnly(Shown(ElementMember("dynamic_variables", 1, "DIGITAL_VALUE",
                                 R"(7K\\5Q\\0501\\av5q0501.ddl:8224, 40)"))),
    ReadOnly(Shown(ElementMember("dynamic_variables", 2, "DIGITAL_VALUE",
                                 R"(7K\\5Q\\0501\\av5q0501.ddl:8225, 40)"))),
    ReadOnly(Shown("CURROUTPNOMINALCURR")),
    ReadOnly(Shown("FREQOUTPNOMINALVAL")),
};
inline constexpr MenuDef kOfflineRootMenu{"offline_root_menu", "|en|Offline",
                                          kOfflineRootMenuEntries};

// The hot key leads to the status submenu, then to the assignment and mode variables, which stay
// editable, and ends with write_protect shown read-only.
inline constexpr MenuEntryDef kHotKeyEntries[] = {
    Submenu("flow_root_status"),      Variable("TOTASSIGN1"),
    Variable("CURROUTPASSIGN"),       Variable("PULSEFREQOUTPOPERATIONMODE"),
    Variable("FREQOUTPASSIGN"),       Variable("PULSEOUTPASSIGN"),
    Variable("STATERELOUTPASSIGN"),   Variable("STATEINPASSIGN"),
    ReadOnly(Shown("write_protect")),
};
inline constexpr MenuDef kHotKey{"hot_key", "Hot key|fr|Touche rapide|de|Blitztaste|kt|holtutoki-",
                                 kHotKeyEntries};

// Of the 21 group submenus, the six that carry a rule are present only while the rule holds when
// the menu is built. The others always appear, in this order.
inline constexpr MenuEntryDef kMainMenuCorvane80MenuEntries[] = {
    Submenu("measVarBlock5_Menu"),
    Submenu("sysUnitBlock5_Menu"),
    Submenu("hmiBlock5_Menu"),
    Submenu("hmiBlock10_Menu"),
    Submenu("totBlock5_Menu"),
    Submenu("totBlock51_Menu"),
    Submenu("totBlock52_Menu", mc::kTotalizerAssigned),
    Submenu("currOutpBlock7_Menu"),
    Submenu("currOutpBlock72_Menu", mc::kSecondCurrentOutputFitted),
    Submenu("pulseFreqOutpBlock7_Menu", mc::kPulseFrequencyOutputFitted),
    Submenu("stateRelOutpBlock6_Menu", mc::kStatusOutputFitted),
    Submenu("stateInpBlock6_Menu", mc::kStatusInputFitted),
    Submenu("commBlock5_Menu"),
    Submenu("procParaBlock5_Menu"),
    Submenu("sysParaBlock5_Menu"),
    Submenu("sensParaBlock5_Menu"),
    Submenu("supervisionBlock5_Menu"),
    Submenu("supervisionBlock16_Menu"),
    Submenu("versionInfoBlock5_Menu"),
    Submenu("versionInfoBlock17_Menu"),
    Submenu("serviceBlock5_Menu", mc::kServiceAccessOpen),
};
inline constexpr MenuDef kMainMenuCorvane80Menu{
    "MainMenuCorvane80_Menu", "|en|GROUP SELECT.|de|GRUPPENWAHL|fr|FONCTIONS|it|SELEZ. GRUPPO",
    kMainMenuCorvane80MenuEntries};

/// The entries as the offline root shows them: every submenu that has an offline twin gives way
/// to the twin.
template <std::size_t N>
consteval std::array<MenuEntryDef, N> OfflineEntries(const MenuEntryDef (&entries)[N]) {
  std::array<MenuEntryDef, N> out{};
  for (std::size_t i = 0; i < N; ++i) {
    out[i] = entries[i];
    if (out[i].kind != ddc::kMenuKind) continue;
    for (const OfflineTwin& twin : kOfflineTwins) {
      // An entry that matches no twin keeps its online name.
      if (twin.online == out[i].name) out[i].name = twin.offline;
    }
  }
  return out;
}

// Evaluated once at compile time, so the offline group list has the same 21 entries and the same
// conditions as the online one.
inline constexpr auto kMainMenuCorvane80MenuOfflineEntries =
    OfflineEntries(kMainMenuCorvane80MenuEntries);
// Reuses the online label, so both group menus carry the same title. This name is the one the
// offline print menu refers to.
inline constexpr MenuDef kMainMenuCorvane80MenuOffline{"MainMenuCorvane80_Menu_offline",
                                                       kMainMenuCorvane80Menu.label,
                                                       kMainMenuCorvane80MenuOfflineEntries};

// request_preambles is shown beside its label, while the other HART entries are plain variables
// the user can edit.
inline constexpr MenuEntryDef kFlowRootHartEntries[] = {
    Variable("polling_address"),        Shown("request_preambles"),
    Variable("CURROUTPASSIGN"),         Variable("secondary_variable_code"),
    Variable("tertiary_variable_code"), Variable("fourth_variable_code"),
};
inline constexpr MenuDef kFlowRootHart{"flow_root_hart", "|en|HART output|de|HART Ausgang",
                                       kFlowRootHartEntries};

// Status bytes 0 to 24, each read-only and shown. The diagnosis menu lists the same 25 bytes as
// plain variables.
inline constexpr MenuEntryDef kFlowRootStatusEntries[] = {
    ReadOnly(Shown("xmtr_specific_status_0")),  ReadOnly(Shown("xmtr_specific_status_1")),
    ReadOnly(Shown("xmtr_specific_status_2")),  ReadOnly(Shown("xmtr_specific_status_3")),
    ReadOnly(Shown("xmtr_specific_status_4")),  ReadOnly(Shown("xmtr_specific_status_5")),
    ReadOnly(Shown("xmtr_specific_status_6")),  ReadOnly(Shown("xmtr_specific_status_7")),
    ReadOnly(Shown("xmtr_specific_status_8")),  ReadOnly(Shown("xmtr_specific_status_9")),
    ReadOnly(Shown("xmtr_specific_status_10")), ReadOnly(Shown("xmtr_specific_status_11")),
    ReadOnly(Shown("xmtr_specific_status_12")), ReadOnly(Shown("xmtr_specific_status_13")),
    ReadOnly(Shown("xmtr_specific_status_14")), ReadOnly(Shown("xmtr_specific_status_15")),
    ReadOnly(Shown("xmtr_specific_status_16")), ReadOnly(Shown("xmtr_specific_status_17")),
    ReadOnly(Shown("xmtr_specific_status_18")), ReadOnly(Shown("xmtr_specific_status_19")),
    ReadOnly(Shown("xmtr_specific_status_20")), ReadOnly(Shown("xmtr_specific_status_21")),
    ReadOnly(Shown("xmtr_specific_status_22")), ReadOnly(Shown("xmtr_specific_status_23")),
    ReadOnly(Shown("xmtr_specific_status_24")),
};
inline constexpr MenuDef kFlowRootStatus{
    "flow_root_status",
    "|en|ACTUAL SYS.COND|de|AKT.SYST.ZUSTAND|fr|CONDIT.SYS.ACTU.|it|COND.ATT.SISTEMA",
    kFlowRootStatusEntries};

// The three revisions are shown but carry no READ_ONLY qualifier.
inline constexpr MenuEntryDef kFlowRootDeviceRevisionsEntries[] = {
    Shown("universal_revision"),
    Shown("transmitter_revision"),
    Shown("software_revision"),
};
inline constexpr MenuDef kFlowRootDeviceRevisions{"flow_root_device_revisions", "Revision #'s",
                                                  kFlowRootDeviceRevisionsEntries};

// tag, descriptor, message and date stay editable. The identity and protection values are marked
// read-only.
inline constexpr MenuEntryDef kDeviceDataMenuEntries[] = {
    ReadOnly(Shown("private_label_distributor")),
    Shown("tag"),
    Shown("descriptor"),
    Shown("message"),
    Shown("date"),
    ReadOnly(Shown("device_id")),
    ReadOnly(Shown("write_protect")),
    ReadOnly(Shown("final_assembly_number")),
};
inline constexpr MenuDef kDeviceDataMenu{"DeviceData_Menu", "|en|Device Data|de|Geraete Daten",
                                         kDeviceDataMenuEntries};

inline constexpr MenuEntryDef kMenuPrintOnlineEntries[] = {
    Submenu("MainMenuCorvane80_Menu"),
    Submenu("DeviceData_Menu"),
};
// With no label, BuildMenu leaves the item's label as it was.
inline constexpr MenuDef kMenuPrintOnline{"menu_Print_Online", std::nullopt,
                                          kMenuPrintOnlineEntries};

inline constexpr MenuEntryDef kMenuPrintOfflineEntries[] = {
    Submenu("MainMenuCorvane80_Menu_offline"),
    Submenu("DeviceData_Menu"),
};
inline constexpr MenuDef kMenuPrintOffline{"menu_Print_Offline", std::nullopt,
                                           kMenuPrintOfflineEntries};

// Gives the values the host observes over time: the four measured variables, the first current
// output and both totalizer sums.
inline constexpr MenuEntryDef kMenuObserveTrendEntries[] = {
    Variable("MEASVARMASSFLOW"),
    Variable("MEASVARVOLFLOW"),
    Variable("MEASVARDENSITY"),
    Variable("MEASVARTEMPERATURE"),
    Variable("CURROUTPNOMINALCURR"),
    Variable("TOTSUM1"),
    Variable("TOTSUM2"),
};
inline constexpr MenuDef kMenuObserveTrend{"menuObserveTrend", "Observe|de|Beobachten",
                                           kMenuObserveTrendEntries};

// The three supervision variables are always present. Each channel submenu appears only while its
// output is assigned, and for channel 2 only while that output is also fitted.
inline constexpr MenuEntryDef kMenuSimulationEntries[] = {
    Variable("SUPERVISIONSIMFAILSAFEMODE"),
    Variable("SUPERVISIONSIMMEASVAR"),
    Variable("SUPERVISIONSIMVAL"),
    Submenu("menu_Simulation_Output_CH_1", mc::kCurrentOutput1Assigned),
    Submenu("menu_Simulation_Output_CH_2", mc::kCurrentOutput2Assigned),
};
inline constexpr MenuDef kMenuSimulation{"menu_Simulation", "Simulation", kMenuSimulationEntries};

/// A current output's simulation, under the output's own label.
constexpr std::array<MenuEntryDef, 2> SimulationEntries(const current_output::Output& o) {
  return {{Variable(o.names.simulation_mode), Variable(o.names.simulated_value)}};
}

// Built at compile time from the first output's name table.
inline constexpr auto kMenuSimulationOutputCH1Entries = SimulationEntries(current_output::kOutput1);
// Borrows the first current-output group's label, so the simulation submenu is titled like that
// group.
inline constexpr MenuDef kMenuSimulationOutputCH1{
    "menu_Simulation_Output_CH_1", kCurrOutpBlock7Menu.label, kMenuSimulationOutputCH1Entries};

// The same as channel 1, but drawn from the second output's name table.
inline constexpr auto kMenuSimulationOutputCH2Entries = SimulationEntries(current_output::kOutput2);
inline constexpr MenuDef kMenuSimulationOutputCH2{
    "menu_Simulation_Output_CH_2", kCurrOutpBlock72Menu.label, kMenuSimulationOutputCH2Entries};

// The two DTMData entries are collection members, resolved through the kernel at each build.
// ADDRESSNr is read-only while TAG stays editable.
inline constexpr MenuEntryDef kDDCConnectionMenuEntries[] = {
    Member("DTMData", "TAG"),
    ReadOnly(Member("DTMData", "ADDRESSNr")),
    Variable("__DDC__DynAvailTime"),
    Variable("__DDC__StaticAvailTime"),
    Variable("__DDC__RefreshOnConnect"),
};
inline constexpr MenuDef kDDCConnectionMenu{
    "__DDC__connection_menu", "Communication|de|Kommunikation", kDDCConnectionMenuEntries};

// The reset method comes first, then the device status and the 25 specific status bytes as plain,
// editable variables.
inline constexpr MenuEntryDef kMenuDiagnosisEntries[] = {
    Method("__DDC__ResetCCFMethod"),     Variable("device_status"),
    Variable("xmtr_specific_status_0"),  Variable("xmtr_specific_status_1"),
    Variable("xmtr_specific_status_2"),  Variable("xmtr_specific_status_3"),
    Variable("xmtr_specific_status_4"),  Variable("xmtr_specific_status_5"),
    Variable("xmtr_specific_status_6"),  Variable("xmtr_specific_status_7"),
    Variable("xmtr_specific_status_8"),  Variable("xmtr_specific_status_9"),
    Variable("xmtr_specific_status_10"), Variable("xmtr_specific_status_11"),
    Variable("xmtr_specific_status_12"), Variable("xmtr_specific_status_13"),
    Variable("xmtr_specific_status_14"), Variable("xmtr_specific_status_15"),
    Variable("xmtr_specific_status_16"), Variable("xmtr_specific_status_17"),
    Variable("xmtr_specific_status_18"), Variable("xmtr_specific_status_19"),
    Variable("xmtr_specific_status_20"), Variable("xmtr_specific_status_21"),
    Variable("xmtr_specific_status_22"), Variable("xmtr_specific_status_23"),
    Variable("xmtr_specific_status_24"),
};
inline constexpr MenuDef kMenuDiagnosis{"menu_Diagnosis", "Diagnosis", kMenuDiagnosisEntries};

// Lists the identity and live values the header shows, ending with write_protect.
inline constexpr MenuEntryDef kMenuHeaderEntries[] = {
    Variable("device_type"),    Variable("software_revision"),   Variable("tag"),
    Variable("MEASVARVOLFLOW"), Variable("CURROUTPNOMINALCURR"), Variable("header_status"),
    Variable("write_protect"),
};
inline constexpr MenuDef kMenuHeader{"menu_Header", "Header", kMenuHeaderEntries};

inline constexpr MenuEntryDef kMenuResetEntries[] = {
    Variable("SUPERVISIONRST_LOCAL"),
};
inline constexpr MenuDef kMenuReset{"menu_Reset", "Reset", kMenuResetEntries};

// HMISTATELOCKING here is the variable kServiceAccessOpen tests, so the lock settings decide
// whether the service group is offered.
inline constexpr MenuEntryDef kMenuLockEntries[] = {
    Variable("HMIACCESSCODE"),
    Variable("HMIPRIVATECODE"),
    Variable("HMISTATELOCKING"),
    Variable("HMIACCESSCODECOUNTER"),
};
inline constexpr MenuDef kMenuLock{
    "menu_Lock", "|en|UN-/LOCKING|de|ENT/VERRIEGELUNG|fr|VER/DEVEROUIL.|it|BLOCCO/SBLOCCO",
    kMenuLockEntries};

}  // namespace cv80
