// Version information of the device and its modules (VERSIONINFO).
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "frame/name_index.hpp"
#include "frame/rows.hpp"
#include "variables/common.hpp"
#include "variables/presets.hpp"

namespace cv80 {
namespace version_info {

/// The I/O board type; 11 is the board "I/O X3", the only one that carries sub-modules.
inline constexpr Var kIoBoardType{"VERSIONINFOINPOUTPTYPE"};

/// A slot's module code names a module that has its own sub-module data: current output,
/// pulse/frequency output, status output or status input.
constexpr auto HoldsSubModule(Var slot) {
  // The slot's Var is compared with four module codes; the result is a condition for a rule's
  // reader to check. It is not a plain bool, because the rules combine it with further conditions
  // through &&.
  return slot == 96 || slot == 68 || slot == 72 || slot == 76;
}

// Slot 1 needs no module-code test: on an I/O X3 board (type 11) its sub-module rows are valid
// whatever module it holds. Any other board type makes them invalid.
inline constexpr Rule kSubModule1 = [](const Reader& r) { return r(kIoBoardType == 11); };
/// Slots 2 to 4 carry a sub-module while the module in the slot has one.
template <const Var& kSlot>
inline constexpr Rule kSubModuleIn =
    [](const Reader& r) { return r(HoldsSubModule(kSlot) && kIoBoardType == 11); };
// Each instantiation binds one slot variable by reference, so slot 2's rule reads the module code
// in HW2 only. For example, with board type 11 and HW2 holding 68, sub-module 2 is shown. With HW2
// holding any value but 96, 68, 72 or 76, it is hidden even on an I/O X3 board.
inline constexpr Rule kSubModule2 = kSubModuleIn<HW2>;
inline constexpr Rule kSubModule3 = kSubModuleIn<HW3>;
inline constexpr Rule kSubModule4 = kSubModuleIn<HW4>;
// The sub-modules' identification is for service access alone; administrator access does not
// include it, unlike the board's own identification.
inline constexpr Rule kSubModule1Identity = [](const Reader& r) {
  // This adds the L == 2 test to kSubModule1's condition. The board's own identification rows use
  // kAtServiceOrAdministratorAccess instead.
  return r(kIoBoardType == 11 && L == 2);
};
template <const Var& kSlot>
inline constexpr Rule kSubModuleIdentityIn =
    [](const Reader& r) { return r(HoldsSubModule(kSlot) && kIoBoardType == 11 && L == 2); };
// These are the identity rules for slots 2 to 4. Each one needs the same module-code and
// board-type conditions as the matching kSubModuleN, plus L == 2. Identity rows are therefore
// never shown where the fitted rows are hidden.
inline constexpr Rule kSubModule2Identity = kSubModuleIdentityIn<HW2>;
inline constexpr Rule kSubModule3Identity = kSubModuleIdentityIn<HW3>;
inline constexpr Rule kSubModule4Identity = kSubModuleIdentityIn<HW4>;

// Codes 0 to 3 are the values of VERSIONINFOAMPLANGUAGEGROUP. Only English labels are given here,
// unlike the multilingual tables below.
inline constexpr EnumDef kLanguageGroups[] = {
    {0, "|en|UNKNOWN"},
    {1, "|en|WEST EU / USA"},
    {2, "|en|EAST EU / SCAND."},
    {3, "|en|ASIA"},
};

// Both the set and the remove choices list these entries. Code 0 ("NO ENTRY") is shared by both.
inline constexpr EnumDef kSoftwareOptions[] = {
    {0, "|en|NO ENTRY|de|KEIN EINTRAG|fr|PAS D'ENTREE|it|NESSUNA VOCE"},
    {1, "|en|ECC|de|ECC|fr|ECC|it|ECC"},
    {2, "|en|ADV. DIAGNOSTIC|de|ERW. DIAGNOSE|fr|DIAGNOSTIC AV.|it|DIAGNOSTICA AV."},
};

/// What an I/O board or sub-module is; the board and bus names are not translated.
inline constexpr EnumDef kIoModuleTypes[] = {
    {0, "|en|UNKNOWN|de|UNBEKANNT|fr|INCONNU|it|SCONOSCIUTO"},
    {1, "|en|PROFIBUS DP"},
    {2, "|en|PROFIBUS PA"},
    {3, "|en|FF MODULE"},
    {4, "|en|CURRENT OUTPUT|de|STROMAUSGANG|fr|SORTIE COURANT|it|USCITA CORRENTE"},
    {5, "|en|PULS/FREQ.OUT.|de|IMPULS/FREQ.AUSG|fr|SORT.IMPULS/FREQ|it|USC.IMPULSI/FREQ"},
    {6, "|en|STATUS/REL.OUT.|de|STATUS/REL.AUSG.|fr|SORTIE ETAT/REL.|it|USC.STATO/RELE"},
    {7, "|en|STATUS INPUT|de|STATUSEINGANG|fr|ENTREE ETAT|it|INGRESSO STATO"},
    {8, "|en|CURRENT INPUT|de|STROMEINGANG|fr|ENTREE COURANT|it|INGR. CORRENTE"},
    {9, "|en|I/O Halvik23"},
    {10, "|en|I/O X0"},
    {11, "|en|I/O X3"},
};

/// Codes 6 to 8 stand for revisions that this description does not know yet.
inline constexpr EnumDef kIoSoftwareRevisions[] = {
    {0, "|en|no IO"},       {1, "|en|V1.00.XX"},    {2, "|en|V1.01.XX"},
    {3, "|en|V1.02.XX"},    {4, "|en|V1.03.XX"},    {5, "|en|V1.04.XX"},
    {6, "|en|Unknown (6)"}, {7, "|en|Unknown (7)"}, {8, "|en|Unknown (8)"},
};

// This is the text size for the device, sensor and amplifier rows. The I/O board rows and all
// sub-module rows use kIoText (17) instead.
inline constexpr std::int16_t kText = 16;
inline constexpr std::int16_t kIoText = 17;

// These five labels are shared by all four slots, so none of them carries a slot number. Only
// SubModule::type_label tells the slots apart on screen.
inline constexpr std::string_view kSubModuleHardwareRevision =
    "|en|HW-REV. SUB-I/O|de|HW-REV. SUB-E/A";
inline constexpr std::string_view kSubModuleHardwareIdent =
    "|en|HW-IDENT.SUB-I/O|de|HW-IDENT.SUB-E/A";
inline constexpr std::string_view kSubModuleSoftwareRevision =
    "|en|SW-REV. SUB-I/O|de|SW-REV. SUB-E/A";
inline constexpr std::string_view kSubModuleSoftwareIdent =
    "|en|SW-IDENT.SUB-I/O|de|SW-IDENT.SUB-E/A";
inline constexpr std::string_view kSubModuleProductionNumber =
    "|en|PROD-NO.SUB-I/O|de|PROD-NR.SUB-E/A";
// This one label serves both the text row VERSIONINFOINPOUTPSWREV and the coded choice
// VERSIONINFOIOSWREV. Both therefore appear under the same caption.
inline constexpr std::string_view kIoSoftwareRevision = "|en|SW-REV. I/O|de|SW-REV. E/A";

// Every board row lives in table arrVarParams1SubIdx1 under parameter numbers from 10084 to 10139,
// with gaps. None of them uses 10124 to 10129, which sub-module 1 takes in the same table.
// VERSIONINFOINPOUTPTYPE is the variable named by kIoBoardType, so all the sub-module rules below
// depend on this table's I/O TYPE row. The two Float rows allow 0 to 1000, shown with format
// "5.0f".
inline constexpr VariableRow kBoardRows[] = {
    // The device's identity is a factory setting: the administrator alone sees and edits it.
    Text({.name = "VERSIONINFODEVICENAME",
          .element = {"arrVarParams1SubIdx1", 10084},
          .validity_rule = kAtAdministratorAccess,
          .label = "|en|DEVICE NAME",
          .size = kText}),
    Float({.name = "VERSIONINFODEVICEFAMILY",
           .element = {"arrVarParams1SubIdx1", 10085},
           .validity_rule = kAtAdministratorAccess,
           .label = "|en|DEVICE FAMILY",
           .display_format = "5.0f",
           .min = {0},
           .max = {1000}}),
    Float({.name = "VERSIONINFODEVICETYPE",
           .element = {"arrVarParams1SubIdx1", 10086},
           .validity_rule = kAtAdministratorAccess,
           .label = "|en|DEVICE TYPE|de|GERAETETYP|fr|TYPE D'APPAREIL|it|TIPO APPARECCHIO",
           .display_format = "5.0f",
           .min = {0},
           .max = {1000}}),
    // Revisions are shown to everybody; identification and production numbers, which serve the
    // manufacturer's service, from service access on.
    Text(ReadOnly({.name = "VERSIONINFODEVICEPRODID",
                   .element = {"arrVarParams1SubIdx1", 10087},
                   .label = "|en|SERIAL NUMBER|de|SERIENNUMMER",
                   .size = kText})),
    Text(ReadOnly({.name = "VERSIONINFOSENSTYPE",
                   .element = {"arrVarParams1SubIdx1", 10088},
                   .label = "|en|SENSOR TYPE|de|SENSORTYP",
                   .size = kText})),
    Text(ReadOnly({.name = "VERSIONINFOSENSHWREV",
                   .element = {"arrVarParams1SubIdx1", 10089},
                   .label = "|en|HW-REV. SENSOR|de|HW-REV. SENSOR",
                   .size = kText})),
    Text(ReadOnly({.name = "VERSIONINFOSENSHWID",
                   .element = {"arrVarParams1SubIdx1", 10090},
                   .validity_rule = kAtServiceOrAdministratorAccess,
                   .label = "|en|HW-IDENT. SENSOR|de|HW-IDENT. SENSOR",
                   .size = kText})),
    Text(ReadOnly({.name = "VERSIONINFOSENSPRODID",
                   .element = {"arrVarParams1SubIdx1", 10091},
                   .validity_rule = kAtServiceOrAdministratorAccess,
                   .label = "|en|PROD-NO. SENSOR|de|PROD-NR. SENSOR",
                   .size = kText})),
    Text(ReadOnly({.name = "VERSIONINFOSENSDATSWREV",
                   .element = {"arrVarParams1SubIdx1", 10092},
                   .label = "|en|SW-REV. S-DAT|de|SW-REV. S-DAT",
                   .size = kText})),
    Text(ReadOnly({.name = "VERSIONINFOAMPHWREV",
                   .element = {"arrVarParams1SubIdx1", 10094},
                   .label = "|en|HW-REV. AMP.|de|HW-REV. VERST.",
                   .size = kText})),
    Text(ReadOnly({.name = "VERSIONINFOAMPHWID",
                   .element = {"arrVarParams1SubIdx1", 10095},
                   .validity_rule = kAtServiceOrAdministratorAccess,
                   .label = "|en|HW-IDENT. AMP.|de|HW-IDENT. VERST.",
                   .size = kText})),
    Text(ReadOnly({.name = "VERSIONINFOAMPSWREV",
                   .element = {"arrVarParams1SubIdx1", 10096},
                   .label = "|en|SW-REV. AMP.|de|SW-REV. VERST.",
                   .size = kText})),
    Text(ReadOnly({.name = "VERSIONINFOAMPSWID",
                   .element = {"arrVarParams1SubIdx1", 10097},
                   .validity_rule = kAtServiceOrAdministratorAccess,
                   .label = "|en|SW-IDENT. AMP.|de|SW-IDENT. VERST.",
                   .size = kText})),
    Text(ReadOnly({.name = "VERSIONINFOAMPPRODID",
                   .element = {"arrVarParams1SubIdx1", 10098},
                   .validity_rule = kAtServiceOrAdministratorAccess,
                   .label = "|en|PROD-NO. AMP.|de|PROD-NR. VERST.",
                   .size = kText})),
    // Fixed by the amplifier's firmware; it decides which display languages can be chosen.
    Choice({.name = "VERSIONINFOAMPLANGUAGEGROUP",
            .element = {"arrVarParams1SubIdx1", 10138},
            .label = "|en|LANGUAGE GROUP|de|SPRACHGRUPPE",
            .handling = kReadOnly,
            .entries = kLanguageGroups}),
    Choice({.name = "VERSIONINFOSETSWOPTION",
            .element = {"arrVarParams1SubIdx1", 10130},
            .validity_rule = kAtAdministratorAccess,
            .label = "|en|SET SYS-OPTION",
            .entries = kSoftwareOptions}),
    Choice({.name = "VERSIONINFOREMOVESWOPTION",
            .element = {"arrVarParams1SubIdx1", 10131},
            .validity_rule = kAtAdministratorAccess,
            .label = "|en|REM.SYS-OPTION",
            .entries = kSoftwareOptions}),
    Choice({.name = "VERSIONINFOINPOUTPTYPE",
            .element = {"arrVarParams1SubIdx1", 10114},
            .label = "|en|I/O TYPE|de|E/A-TYP|fr|TYPE E/S|it|TIPO I/O",
            .handling = kReadOnly,
            .entries = kIoModuleTypes}),
    Text(ReadOnly({.name = "VERSIONINFOINPOUTPHWREV",
                   .element = {"arrVarParams1SubIdx1", 10115},
                   .label = "|en|HW-REV. I/O|de|HW-REV. E/A",
                   .size = kIoText})),
    Text(ReadOnly({.name = "VERSIONINFOINPOUTPHWID",
                   .element = {"arrVarParams1SubIdx1", 10116},
                   .validity_rule = kAtServiceOrAdministratorAccess,
                   .label = "|en|HW-IDENT. I/O|de|HW-IDENT. E/A",
                   .size = kIoText})),
    Text(ReadOnly({.name = "VERSIONINFOINPOUTPSWREV",
                   .element = {"arrVarParams1SubIdx1", 10117},
                   .label = kIoSoftwareRevision,
                   .size = kIoText})),
    Text(ReadOnly({.name = "VERSIONINFOINPOUTPSWID",
                   .element = {"arrVarParams1SubIdx1", 10118},
                   .validity_rule = kAtServiceOrAdministratorAccess,
                   .label = "|en|SW-IDENT. I/O|de|SW-IDENT. E/A",
                   .size = kIoText})),
    Text(ReadOnly({.name = "VERSIONINFOINPOUTPPRODID",
                   .element = {"arrVarParams1SubIdx1", 10119},
                   .validity_rule = kAtServiceOrAdministratorAccess,
                   .label = "|en|PROD-NO. I/O|de|PROD-NR. E/A",
                   .size = kIoText})),
    // The I/O software revision as a code, for the rules that depend on it; it identifies the
    // device, hence its class.
    Choice({.name = "VERSIONINFOIOSWREV",
            .element = {"arrVarParams1SubIdx1", 10139},
            .label = kIoSoftwareRevision,
            .classes = {kClassDevice},
            .handling = kReadOnly,
            .entries = kIoSoftwareRevisions}),
};

/// What sets one I/O slot's sub-module apart: the names of its variables, the table that holds
/// its parameters, its type's label and the rules that show it.
struct SubModule {
  // The six names are used in this order by SubModuleRows: type, hardware revision, hardware
  // ident, software revision, software ident, production number. Each must be unique across all
  // slots, because all the rows end up in one joined list.
  struct Names {
    std::string_view type, hardware_revision, hardware_ident, software_revision, software_ident,
        production_number;
  };
  Names names;
  // Slot 1 uses the board's own table; slots 2 to 4 each use their own. The parameter numbers are
  // the same in every table, so the table alone tells the slots' parameters apart.
  std::string_view table;
  std::string_view type_label;
  // fitted is the rule for the type and revision rows. identity is the rule for the hardware
  // ident, software ident and production number rows, which need the extra access condition.
  Rule fitted, identity;
};

/// A sub-module's rows: every slot keeps them under the same parameter numbers in its own table.
constexpr std::array<VariableRow, 6> SubModuleRows(const SubModule& m) {
  // The parameter number is paired with this slot's table. For example, for kSubModules[2],
  // parameter(10126) is {"arrVarParams1SubIdx3", 10126}.
  const auto parameter = [&](std::int32_t number) { return ParameterElement{m.table, number}; };
  // The array size of 6 must match the number of rows listed here. The rows use parameter numbers
  // 10124 to 10129 in the same order as the fields of Names.
  return {{
      Choice(ReadOnly({.name = m.names.type,
                       .element = parameter(10124),
                       .validity_rule = m.fitted,
                       .label = m.type_label,
                       .entries = kIoModuleTypes})),
      Text(ReadOnly({.name = m.names.hardware_revision,
                     .element = parameter(10125),
                     .validity_rule = m.fitted,
                     .label = kSubModuleHardwareRevision,
                     .size = kIoText})),
      Text(ReadOnly({.name = m.names.hardware_ident,
                     .element = parameter(10126),
                     .validity_rule = m.identity,
                     .label = kSubModuleHardwareIdent,
                     .size = kIoText})),
      Text(ReadOnly({.name = m.names.software_revision,
                     .element = parameter(10127),
                     .validity_rule = m.fitted,
                     .label = kSubModuleSoftwareRevision,
                     .size = kIoText})),
      Text(ReadOnly({.name = m.names.software_ident,
                     .element = parameter(10128),
                     .validity_rule = m.identity,
                     .label = kSubModuleSoftwareIdent,
                     .size = kIoText})),
      Text(ReadOnly({.name = m.names.production_number,
                     .element = parameter(10129),
                     .validity_rule = m.identity,
                     .label = kSubModuleProductionNumber,
                     .size = kIoText})),
  }};
}

// There is one entry per slot, in slot order. Each entry pairs its table with that slot's rules,
// so slot N's rows are shown by the rules built from slot N's variable.
inline constexpr SubModule kSubModules[] = {
    {{"VERSIONINFOSUBINPOUTPTYPE1", "VERSIONINFOSUBINPOUTPHWREV1", "VERSIONINFOSUBINPOUTPHWID1",
      "VERSIONINFOSUBINPOUTPSWREV1", "VERSIONINFOSUBINPOUTPSWID1", "VERSIONINFOSUBINPOUTPPRODID1"},
     "arrVarParams1SubIdx1",
     "|en|I/O SUB MODULE 1|de|E/A-SUBMODUL 1|fr|SOUS-MOD. E/S 1|it|SOTTOMOD. I/O 1",
     kSubModule1,
     kSubModule1Identity},
    {{"VERSIONINFOSUBINPOUTPTYPE2", "VERSIONINFOSUBINPOUTPHWREV2", "VERSIONINFOSUBINPOUTPHWID2",
      "VERSIONINFOSUBINPOUTPSWREV2", "VERSIONINFOSUBINPOUTPSWID2", "VERSIONINFOSUBINPOUTPPRODID2"},
     "arrVarParams1SubIdx2",
     "|en|I/O SUB MODULE 2|de|E/A-SUBMODUL 2|fr|SOUS-MOD. E/S 2|it|SOTTOMOD. I/O 2",
     kSubModule2,
     kSubModule2Identity},
    {{"VERSIONINFOSUBINPOUTPTYPE3", "VERSIONINFOSUBINPOUTPHWREV3", "VERSIONINFOSUBINPOUTPHWID3",
      "VERSIONINFOSUBINPOUTPSWREV3", "VERSIONINFOSUBINPOUTPSWID3", "VERSIONINFOSUBINPOUTPPRODID3"},
     "arrVarParams1SubIdx3",
     "|en|I/O SUB MODULE 3|de|E/A-SUBMODUL 3|fr|SOUS-MOD. E/S 3|it|SOTTOMOD. I/O 3",
     kSubModule3,
     kSubModule3Identity},
    {{"VERSIONINFOSUBINPOUTPTYPE4", "VERSIONINFOSUBINPOUTPHWREV4", "VERSIONINFOSUBINPOUTPHWID4",
      "VERSIONINFOSUBINPOUTPSWREV4", "VERSIONINFOSUBINPOUTPSWID4", "VERSIONINFOSUBINPOUTPPRODID4"},
     "arrVarParams1SubIdx4",
     "|en|I/O SUB MODULE 4|de|E/A-SUBMODUL 4|fr|SOUS-MOD. E/S 4|it|SOTTOMOD. I/O 4",
     kSubModule4,
     kSubModule4Identity},
};

// JoinRows gets the 24 board rows first, then four groups of six sub-module rows for slots 1 to 4.
// It is evaluated as a constant expression, so a row that cannot be built fails at compile time.
inline constexpr auto kRows =
    JoinRows(kBoardRows, SubModuleRows(kSubModules[0]), SubModuleRows(kSubModules[1]),
             SubModuleRows(kSubModules[2]), SubModuleRows(kSubModules[3]));

}  // namespace version_info

// This exposes the joined rows outside the version_info namespace as a reference, not a copy.
inline constexpr const auto& kVersionInfoVariables = version_info::kRows;

}  // namespace cv80
