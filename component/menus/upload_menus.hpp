// The upload menus: flat lists of the variables that move a device's configuration as a whole,
// gathered from the block menus that show them.
#pragma once

#include <string_view>

#include "menus/block_menus.hpp"
#include "menus/model/definition.hpp"

namespace cv80 {

// Each part is a whole block menu's entries, a Run over a stretch of one, or a single Variable,
// and Gather receives them in the order written here. The numbers in a Run pick entries of the
// named block menu by position, so adding or removing an entry in that block menu changes what
// these lines take up; kCurrOutpBlock7MenuEntries is taken here as two separate runs.
inline constexpr MenuPart kUploadVariablesParts[] = {
    kSysUnitBlock5MenuEntries,
    Variable("HMILANGUAGE"),
    Variable("HMIPRIVATECODE"),
    Run(kHmiBlock10MenuEntries, 0, 9),
    Variable("TOTASSIGN1"),
    Run(kTotBlock5MenuEntries, 4, 4),
    Variable("TOTASSIGN2"),
    Run(kTotBlock51MenuEntries, 4, 4),
    Variable("TOTALLFAILSAFEMODE"),
    Run(kCurrOutpBlock7MenuEntries, 0, 6),
    Run(kCurrOutpBlock7MenuEntries, 7, 2),
    Run(kCommBlock5MenuEntries, 0, 3),
    Run(kProcParaBlock5MenuEntries, 0, 7),
    Variable("PROCPARAFIXREFDENSITY"),
    kSysParaBlock5MenuEntries,
    Variable("SUPERVISIONALARMDELAY"),
};
// CountOf gives Gather the number of parts in the array, not the number of variables they expand
// to.
inline constexpr auto kUploadVariablesEntries =
    Gather<CountOf(kUploadVariablesParts)>(kUploadVariablesParts);
// The label carries an |en| language tag; kUploadMenuDTM below has no label at all, and
// kUPLOADMENUDTM has an untagged one.
inline constexpr MenuDef kUploadVariables{"upload_variables", "|en|Upload variables",
                                          kUploadVariablesEntries};

/// The block menus as their offline twins show them, and the identity; the lock, the module
/// slots and a few settings that the offline twins leave editable are read-only here as well.
inline constexpr MenuPart kUploadMenuDTMParts[] = {
    kHmiBlock5MenuOfflineEntries,
    Variable("VERSIONINFOIOSWREV"),
    ReadOnly("HWBLOCKTABLEENTRY2"),
    ReadOnly("HWBLOCKTABLEENTRY3"),
    ReadOnly("HWBLOCKTABLEENTRY4"),
    Variable("private_label_distributor"),
    Run(kCommBlock5MenuEntries, 0, 2),
    Variable("message"),
    Variable("date"),
    Variable("device_id"),
    Variable("write_protect"),
    Variable("final_assembly_number"),
    kMeasVarBlock5MenuEntries,
    kSysUnitBlock5MenuEntries,
    Run(kHmiBlock10MenuEntries, 0, 9),
    Variable("HMIDISPLAYTYPE"),
    Run(kTotBlock5MenuEntries, 0, 8),
    Run(kTotBlock5MenuEntries, 9, 3),
    Run(kTotBlock51MenuEntries, 0, 8),
    Run(kTotBlock51MenuEntries, 9, 3),
    Variable("TOTALLFAILSAFEMODE"),
    kCurrOutpBlock7MenuOfflineEntries,
    kCurrOutpBlock72MenuOfflineEntries,
    kPulseFreqOutpBlock7MenuOfflineEntries,
    kStateRelOutpBlock6MenuOfflineEntries,
    kStateInpBlock6MenuOfflineEntries,
    Run(kCommBlock5MenuEntries, 2, 4),
    Run(kProcParaBlock5MenuOfflineEntries, 0, 14),
    Run(kProcParaBlock5MenuEntries, 15, 3),
    kSysParaBlock5MenuEntries,
    kSensParaBlock5MenuOfflineEntries,
    Run(kSupervisionBlock5MenuOfflineEntries, 0, 7),
    Run(kSupervisionBlock5MenuEntries, 8, 3),
    kSupervisionBlock16MenuOfflineEntries,
    kVersionInfoBlock5MenuEntries,
    Run(kVersionInfoBlock17MenuEntries, 0, 12),
    Variable("VERSIONINFOINPOUTPSWREV"),
    Run(kVersionInfoBlock17MenuEntries, 13, 26),
    kServiceBlock5MenuOfflineEntries,
};
// These names go to Gather alongside the parts. The module slots are different: they are marked
// ReadOnly inside the parts themselves.
inline constexpr std::string_view kUploadMenuDTMReadOnly[] = {"HMIACCESSCODE", "COMMHARTBUSADDRESS",
                                                              "SUPERVISIONRSTFCTBLOCKFAILURE"};
inline constexpr auto kUploadMenuDTMEntries =
    Gather<CountOf(kUploadMenuDTMParts)>(kUploadMenuDTMParts, kUploadMenuDTMReadOnly);
inline constexpr MenuDef kUploadMenuDTM{"UploadMenuDTM", std::nullopt, kUploadMenuDTMEntries};

// These are the same three parts, in the same order, that kUploadMenuDTMParts lists right after
// private_label_distributor: the Comm run starting at 0, then message and date. An edit to that
// stretch may be needed in both lists.
inline constexpr MenuPart kUPLOADMENUDTMParts[] = {
    Run(kCommBlock5MenuEntries, 0, 2),
    Variable("message"),
    Variable("date"),
};
inline constexpr auto kUPLOADMENUDTMEntries =
    Gather<CountOf(kUPLOADMENUDTMParts)>(kUPLOADMENUDTMParts);
inline constexpr MenuDef kUPLOADMENUDTM{"UPLOAD_MENU_DTM", "Offline", kUPLOADMENUDTMEntries};

}  // namespace cv80
