// Version information of the device and its modules (VERSIONINFO).
#pragma once

#include <cstdint>
#include <string_view>

#include "frame/rows.hpp"
#include "variables/common.hpp"

namespace cv80 {
namespace version_info {

/// The I/O board type; 11 is the board "I/O X3", the only one that carries sub-modules.
inline constexpr Var kIoBoardType{"VERSIONINFOINPOUTPTYPE"};

/// A slot's module code names a module that has its own sub-module data: current output,
/// pulse/frequency output, status output or status input.
constexpr auto HoldsSubModule(Var slot) {
  return slot == 96 || slot == 68 || slot == 72 || slot == 76;
}

inline constexpr Rule kSubModule1 = [](const Reader& r) { return r(kIoBoardType == 11); };
inline constexpr Rule kSubModule2 = [](const Reader& r) {
  return r(HoldsSubModule(HW2) && kIoBoardType == 11);
};
inline constexpr Rule kSubModule3 = [](const Reader& r) {
  return r(HoldsSubModule(HW3) && kIoBoardType == 11);
};
inline constexpr Rule kSubModule4 = [](const Reader& r) {
  return r(HoldsSubModule(HW4) && kIoBoardType == 11);
};
// The sub-modules' identification is for service access alone; administrator access does not
// include it, unlike the board's own identification.
inline constexpr Rule kSubModule1Identity = [](const Reader& r) {
  return r(kIoBoardType == 11 && L == 2);
};
inline constexpr Rule kSubModule2Identity = [](const Reader& r) {
  return r(HoldsSubModule(HW2) && kIoBoardType == 11 && L == 2);
};
inline constexpr Rule kSubModule3Identity = [](const Reader& r) {
  return r(HoldsSubModule(HW3) && kIoBoardType == 11 && L == 2);
};
inline constexpr Rule kSubModule4Identity = [](const Reader& r) {
  return r(HoldsSubModule(HW4) && kIoBoardType == 11 && L == 2);
};

inline constexpr EnumDef kLanguageGroups[] = {
    {0, "|en|UNKNOWN"},
    {1, "|en|WEST EU / USA"},
    {2, "|en|EAST EU / SCAND."},
    {3, "|en|ASIA"},
};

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

/// An identification text that the device reports and nobody edits; without a rule it is always
/// shown.
constexpr VariableRow ReportedText(std::string_view name, std::string_view label, std::int16_t size,
                                   Rule rule = nullptr) {
  return {.name = name,
          .shape = Shape::FunctionBlock,
          .validity = rule != nullptr ? ValidityKind::Rule : ValidityKind::Always,
          .validity_rule = rule,
          .label = label,
          .classes = {kClassFunctionBlock},
          .handling = kReadOnly,
          .type = ddc::kAsciiType,
          .size = size};
}

/// The type of one sub-module, in the board's own coding.
constexpr VariableRow SubModuleType(std::string_view name, std::string_view label, Rule rule) {
  return {.name = name,
          .shape = Shape::FunctionBlock,
          .validity = ValidityKind::Rule,
          .validity_rule = rule,
          .label = label,
          .classes = {kClassFunctionBlock},
          .handling = kReadOnly,
          .type = ddc::kEnumeratedType,
          .size = 1,
          .code_limit = 11,
          .entries = kIoModuleTypes};
}

// The I/O texts are one character longer than the others.
inline constexpr std::int16_t kText = 16;
inline constexpr std::int16_t kIoText = 17;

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
inline constexpr std::string_view kIoSoftwareRevision = "|en|SW-REV. I/O|de|SW-REV. E/A";

}  // namespace version_info

inline constexpr VariableRow kVersionInfoVariables[] = {
    // The device's identity is a factory setting: the administrator alone sees and edits it.
    {.name = "VERSIONINFODEVICENAME",
     .shape = Shape::FunctionBlock,
     .validity = ValidityKind::Rule,
     .validity_rule = kAtAdministratorAccess,
     .label = "|en|DEVICE NAME",
     .classes = {kClassFunctionBlock},
     .handling = kWritableByCustomer,
     .type = ddc::kAsciiType,
     .size = version_info::kText},
    {.name = "VERSIONINFODEVICEFAMILY",
     .shape = Shape::FunctionBlock,
     .validity = ValidityKind::Rule,
     .validity_rule = kAtAdministratorAccess,
     .label = "|en|DEVICE FAMILY",
     .classes = {kClassFunctionBlock},
     .handling = kWritableByCustomer,
     .type = ddc::kFloatType,
     .display_format = "5.0f",
     .edit_format = "5.0f",
     .min = {0},
     .max = {1000}},
    {.name = "VERSIONINFODEVICETYPE",
     .shape = Shape::FunctionBlock,
     .validity = ValidityKind::Rule,
     .validity_rule = kAtAdministratorAccess,
     .label = "|en|DEVICE TYPE|de|GERAETETYP|fr|TYPE D'APPAREIL|it|TIPO APPARECCHIO",
     .classes = {kClassFunctionBlock},
     .handling = kWritableByCustomer,
     .type = ddc::kFloatType,
     .display_format = "5.0f",
     .edit_format = "5.0f",
     .min = {0},
     .max = {1000}},
    // Revisions are shown to everybody; identification and production numbers, which serve the
    // manufacturer's service, from service access on.
    version_info::ReportedText("VERSIONINFODEVICEPRODID", "|en|SERIAL NUMBER|de|SERIENNUMMER",
                               version_info::kText),
    version_info::ReportedText("VERSIONINFOSENSTYPE", "|en|SENSOR TYPE|de|SENSORTYP",
                               version_info::kText),
    version_info::ReportedText("VERSIONINFOSENSHWREV", "|en|HW-REV. SENSOR|de|HW-REV. SENSOR",
                               version_info::kText),
    version_info::ReportedText("VERSIONINFOSENSHWID", "|en|HW-IDENT. SENSOR|de|HW-IDENT. SENSOR",
                               version_info::kText, kAtServiceOrAdministratorAccess),
    version_info::ReportedText("VERSIONINFOSENSPRODID", "|en|PROD-NO. SENSOR|de|PROD-NR. SENSOR",
                               version_info::kText, kAtServiceOrAdministratorAccess),
    version_info::ReportedText("VERSIONINFOSENSDATSWREV", "|en|SW-REV. S-DAT|de|SW-REV. S-DAT",
                               version_info::kText),
    version_info::ReportedText("VERSIONINFOAMPHWREV", "|en|HW-REV. AMP.|de|HW-REV. VERST.",
                               version_info::kText),
    version_info::ReportedText("VERSIONINFOAMPHWID", "|en|HW-IDENT. AMP.|de|HW-IDENT. VERST.",
                               version_info::kText, kAtServiceOrAdministratorAccess),
    version_info::ReportedText("VERSIONINFOAMPSWREV", "|en|SW-REV. AMP.|de|SW-REV. VERST.",
                               version_info::kText),
    version_info::ReportedText("VERSIONINFOAMPSWID", "|en|SW-IDENT. AMP.|de|SW-IDENT. VERST.",
                               version_info::kText, kAtServiceOrAdministratorAccess),
    version_info::ReportedText("VERSIONINFOAMPPRODID", "|en|PROD-NO. AMP.|de|PROD-NR. VERST.",
                               version_info::kText, kAtServiceOrAdministratorAccess),
    // Fixed by the amplifier's firmware; it decides which display languages can be chosen.
    {.name = "VERSIONINFOAMPLANGUAGEGROUP",
     .shape = Shape::FunctionBlock,
     .validity = ValidityKind::Always,
     .label = "|en|LANGUAGE GROUP|de|SPRACHGRUPPE",
     .classes = {kClassFunctionBlock},
     .handling = kReadOnly,
     .type = ddc::kEnumeratedType,
     .size = 1,
     .code_limit = 3,
     .entries = version_info::kLanguageGroups},
    {.name = "VERSIONINFOSETSWOPTION",
     .shape = Shape::FunctionBlock,
     .validity = ValidityKind::Rule,
     .validity_rule = kAtAdministratorAccess,
     .label = "|en|SET SYS-OPTION",
     .classes = {kClassFunctionBlock},
     .handling = kWritableByCustomer,
     .type = ddc::kEnumeratedType,
     .size = 1,
     .code_limit = 2,
     .entries = version_info::kSoftwareOptions},
    {.name = "VERSIONINFOREMOVESWOPTION",
     .shape = Shape::FunctionBlock,
     .validity = ValidityKind::Rule,
     .validity_rule = kAtAdministratorAccess,
     .label = "|en|REM.SYS-OPTION",
     .classes = {kClassFunctionBlock},
     .handling = kWritableByCustomer,
     .type = ddc::kEnumeratedType,
     .size = 1,
     .code_limit = 2,
     .entries = version_info::kSoftwareOptions},
    {.name = "VERSIONINFOINPOUTPTYPE",
     .shape = Shape::FunctionBlock,
     .validity = ValidityKind::Always,
     .label = "|en|I/O TYPE|de|E/A-TYP|fr|TYPE E/S|it|TIPO I/O",
     .classes = {kClassFunctionBlock},
     .handling = kReadOnly,
     .type = ddc::kEnumeratedType,
     .size = 1,
     .code_limit = 11,
     .entries = version_info::kIoModuleTypes},
    version_info::ReportedText("VERSIONINFOINPOUTPHWREV", "|en|HW-REV. I/O|de|HW-REV. E/A",
                               version_info::kIoText),
    version_info::ReportedText("VERSIONINFOINPOUTPHWID", "|en|HW-IDENT. I/O|de|HW-IDENT. E/A",
                               version_info::kIoText, kAtServiceOrAdministratorAccess),
    version_info::ReportedText("VERSIONINFOINPOUTPSWREV", version_info::kIoSoftwareRevision,
                               version_info::kIoText),
    version_info::ReportedText("VERSIONINFOINPOUTPSWID", "|en|SW-IDENT. I/O|de|SW-IDENT. E/A",
                               version_info::kIoText, kAtServiceOrAdministratorAccess),
    version_info::ReportedText("VERSIONINFOINPOUTPPRODID", "|en|PROD-NO. I/O|de|PROD-NR. E/A",
                               version_info::kIoText, kAtServiceOrAdministratorAccess),
    // The I/O software revision as a code, for the rules that depend on it; it identifies the
    // device, hence its class.
    {.name = "VERSIONINFOIOSWREV",
     .shape = Shape::FunctionBlock,
     .validity = ValidityKind::Always,
     .label = version_info::kIoSoftwareRevision,
     .classes = {kClassDevice},
     .handling = kReadOnly,
     .type = ddc::kEnumeratedType,
     .size = 1,
     .code_limit = 8,
     .entries = version_info::kIoSoftwareRevisions},
    version_info::SubModuleType("VERSIONINFOSUBINPOUTPTYPE1",
                                "|en|I/O SUB MODULE 1|de|E/A-SUBMODUL 1|fr|SOUS-MOD. E/S "
                                "1|it|SOTTOMOD. I/O 1",
                                version_info::kSubModule1),
    version_info::ReportedText("VERSIONINFOSUBINPOUTPHWREV1",
                               version_info::kSubModuleHardwareRevision, version_info::kIoText,
                               version_info::kSubModule1),
    version_info::ReportedText("VERSIONINFOSUBINPOUTPHWID1", version_info::kSubModuleHardwareIdent,
                               version_info::kIoText, version_info::kSubModule1Identity),
    version_info::ReportedText("VERSIONINFOSUBINPOUTPSWREV1",
                               version_info::kSubModuleSoftwareRevision, version_info::kIoText,
                               version_info::kSubModule1),
    version_info::ReportedText("VERSIONINFOSUBINPOUTPSWID1", version_info::kSubModuleSoftwareIdent,
                               version_info::kIoText, version_info::kSubModule1Identity),
    version_info::ReportedText("VERSIONINFOSUBINPOUTPPRODID1",
                               version_info::kSubModuleProductionNumber, version_info::kIoText,
                               version_info::kSubModule1Identity),
    version_info::SubModuleType("VERSIONINFOSUBINPOUTPTYPE2",
                                "|en|I/O SUB MODULE 2|de|E/A-SUBMODUL 2|fr|SOUS-MOD. E/S "
                                "2|it|SOTTOMOD. I/O 2",
                                version_info::kSubModule2),
    version_info::ReportedText("VERSIONINFOSUBINPOUTPHWREV2",
                               version_info::kSubModuleHardwareRevision, version_info::kIoText,
                               version_info::kSubModule2),
    version_info::ReportedText("VERSIONINFOSUBINPOUTPHWID2", version_info::kSubModuleHardwareIdent,
                               version_info::kIoText, version_info::kSubModule2Identity),
    version_info::ReportedText("VERSIONINFOSUBINPOUTPSWREV2",
                               version_info::kSubModuleSoftwareRevision, version_info::kIoText,
                               version_info::kSubModule2),
    version_info::ReportedText("VERSIONINFOSUBINPOUTPSWID2", version_info::kSubModuleSoftwareIdent,
                               version_info::kIoText, version_info::kSubModule2Identity),
    version_info::ReportedText("VERSIONINFOSUBINPOUTPPRODID2",
                               version_info::kSubModuleProductionNumber, version_info::kIoText,
                               version_info::kSubModule2Identity),
    version_info::SubModuleType("VERSIONINFOSUBINPOUTPTYPE3",
                                "|en|I/O SUB MODULE 3|de|E/A-SUBMODUL 3|fr|SOUS-MOD. E/S "
                                "3|it|SOTTOMOD. I/O 3",
                                version_info::kSubModule3),
    version_info::ReportedText("VERSIONINFOSUBINPOUTPHWREV3",
                               version_info::kSubModuleHardwareRevision, version_info::kIoText,
                               version_info::kSubModule3),
    version_info::ReportedText("VERSIONINFOSUBINPOUTPHWID3", version_info::kSubModuleHardwareIdent,
                               version_info::kIoText, version_info::kSubModule3Identity),
    version_info::ReportedText("VERSIONINFOSUBINPOUTPSWREV3",
                               version_info::kSubModuleSoftwareRevision, version_info::kIoText,
                               version_info::kSubModule3),
    version_info::ReportedText("VERSIONINFOSUBINPOUTPSWID3", version_info::kSubModuleSoftwareIdent,
                               version_info::kIoText, version_info::kSubModule3Identity),
    version_info::ReportedText("VERSIONINFOSUBINPOUTPPRODID3",
                               version_info::kSubModuleProductionNumber, version_info::kIoText,
                               version_info::kSubModule3Identity),
    version_info::SubModuleType("VERSIONINFOSUBINPOUTPTYPE4",
                                "|en|I/O SUB MODULE 4|de|E/A-SUBMODUL 4|fr|SOUS-MOD. E/S "
                                "4|it|SOTTOMOD. I/O 4",
                                version_info::kSubModule4),
    version_info::ReportedText("VERSIONINFOSUBINPOUTPHWREV4",
                               version_info::kSubModuleHardwareRevision, version_info::kIoText,
                               version_info::kSubModule4),
    version_info::ReportedText("VERSIONINFOSUBINPOUTPHWID4", version_info::kSubModuleHardwareIdent,
                               version_info::kIoText, version_info::kSubModule4Identity),
    version_info::ReportedText("VERSIONINFOSUBINPOUTPSWREV4",
                               version_info::kSubModuleSoftwareRevision, version_info::kIoText,
                               version_info::kSubModule4),
    version_info::ReportedText("VERSIONINFOSUBINPOUTPSWID4", version_info::kSubModuleSoftwareIdent,
                               version_info::kIoText, version_info::kSubModule4Identity),
    version_info::ReportedText("VERSIONINFOSUBINPOUTPPRODID4",
                               version_info::kSubModuleProductionNumber, version_info::kIoText,
                               version_info::kSubModule4Identity),
};

}  // namespace cv80
