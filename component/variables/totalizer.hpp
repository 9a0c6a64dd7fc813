// Totalizer parameters (TOT).
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "frame/rows.hpp"
#include "variables/common.hpp"
#include "variables/hmi.hpp"
#include "variables/unit_rules.hpp"
#include "variables/unit_texts.hpp"

namespace cv80 {
namespace totalizer {

inline constexpr Var kAssignment1{"TOTASSIGN1"};
inline constexpr Var kAssignment2{"TOTASSIGN2"};

// A totalizer that counts nothing hides its sums, mode and reset; a unit selector matters only
// for the quantity the totalizer counts.
inline constexpr Rule kTotalizer1Counts = [](const Reader& r) { return r(kAssignment1 != 0); };
inline constexpr Rule kTotalizer2Counts = [](const Reader& r) { return r(kAssignment2 != 0); };
inline constexpr Rule kAnyTotalizerCounts = [](const Reader& r) {
  return r(kAssignment1 != 0 || kAssignment2 != 0);
};
inline constexpr Rule kTotalizer1CountsMass = [](const Reader& r) { return r(kAssignment1 == 1); };
inline constexpr Rule kTotalizer2CountsMass = [](const Reader& r) { return r(kAssignment2 == 1); };
inline constexpr Rule kTotalizer1CountsVolume = [](const Reader& r) {
  return r(kAssignment1 == 2);
};
inline constexpr Rule kTotalizer2CountsVolume = [](const Reader& r) {
  return r(kAssignment2 == 2);
};
inline constexpr Rule kTotalizer1CountsCorrectedVolume = [](const Reader& r) {
  return r(kAssignment1 == 3);
};
inline constexpr Rule kTotalizer2CountsCorrectedVolume = [](const Reader& r) {
  return r(kAssignment2 == 3);
};

inline constexpr EnumDef kAssignments[] = {
    {0, kOffOn[0].text},
    {1, hmi::kShowMassFlow},
    {2, hmi::kShowVolumeFlow},
    {3, hmi::kShowCorrectedVolumeFlow},
};

inline constexpr auto kMassUnitEntries = EntriesOf(kMassUnits);
inline constexpr auto kVolumeUnitEntries = EntriesOf(kVolumeUnits);
inline constexpr auto kCorrectedVolumeUnitEntries = EntriesOf(kCorrectedVolumeUnits);

inline constexpr EnumDef kModes[] = {
    {0, "|en|BALANCE|de|BILANZ|fr|BILAN|it|BILANCIO"},
    {1, "|en|FORWARD|de|VORWAERTS|fr|AVANT|it|AVANTI"},
    {2, "|en|REVERSE|de|RUECKWAERTS|fr|ARRIERE|it|INDIETRO"},
};

inline constexpr EnumDef kFailsafeModes[] = {
    {0, "|en|STOP|de|STOP|fr|STOP|it|STOP"},
    {1, "|en|ACTUAL VALUE|de|AKTUELLER WERT|fr|VALEUR ACTUELLE|it|VALORE ATTUALE"},
    {2, "|en|HOLD VALUE|de|WERT HALTEN|fr|MAINTIEN VALEUR|it|MANTIENI VALORE"},
};

// The reset choices are held by the host; their methods pass the choice on to the device.
inline constexpr std::string_view kReset1Edited[] = {"TOTRST1_START"};
inline constexpr std::string_view kReset2Edited[] = {"TOTRST2_START"};
inline constexpr std::string_view kResetAllEdited[] = {"TOTALLRST_START"};

inline constexpr std::string_view kAssignLabel =
    "|en|ASSIGN TOTALIZER|de|ZUORD. ZAEHLER|fr|AFFECT. TOTALIS.|it|ASSEGN. TOTALIZ.";
inline constexpr std::string_view kOverflowLabel =
    "|en|OVERFLOW|de|UEBERLAUF|fr|DEPASSEMENT|it|TRABOCCAMENTO";
inline constexpr std::string_view kTotalizerLabel = "|en|TOTALIZER";
inline constexpr std::string_view kUnitLabel =
    "|en|UNIT TOTALIZER|de|EINHEIT ZAEHLER|fr|UNITE TOTALIS.|it|UNITA TOTALIZZ.";
inline constexpr std::string_view kModeLabel =
    "|en|TOTALIZER MODE|de|ZAEHLERMODUS|fr|MODE TOTALIS.|it|MODO TOTALIZZ.";
inline constexpr std::string_view kResetLabel =
    "|en|RESET TOTAL.|de|RESET ZAEHLER|fr|RAZ TOTALIS.|it|AZZERA TOTALIZ.";
inline constexpr std::string_view kResetParameterLabel =
    "|en|RESET TOTAL. (INTERNAL)|de|RESET ZAEHLER (INTERN)|fr|RAZ TOTALIS. (INTERNE)"
    "|it|AZZERA TOTALIZ. (INTERNO)";
inline constexpr std::string_view kInventoryLabel =
    "|en|SUM INVENTORY|de|SUMME INVENTAR|fr|SOMME INVENT.|it|SOMMA INVENT.";
inline constexpr std::string_view kInventoryOverflowLabel =
    "|en|OVERFL. INVENT.|de|UEBERL. INVENT.|fr|DEPASS. INVENT.|it|TRABOC. INVENT.";
inline constexpr std::string_view kInventoryTotalLabel = "|en|INVENTORY";

inline constexpr Flags kCounter{kClassFunctionBlock, kClassDynamic};

/// A running count: a sum, an overflow or an inventory value.
constexpr VariableRow Counter(std::string_view name, ParameterElement element,
                              std::string_view label, Rule rule, Handling handling, Unit unit,
                              std::string_view format) {
  return {.name = name,
          .element = element,
          .shape = Shape::FunctionBlock,
          .validity = ValidityKind::Rule,
          .validity_rule = rule,
          .label = label,
          .classes = kCounter,
          .handling = handling,
          .unit = unit,
          .type = ddc::kFloatType,
          .display_format = format,
          .edit_format = format,
          .min = {-1e21},
          .max = {1e21}};
}

constexpr VariableRow Choice(std::string_view name, ParameterElement element,
                             std::string_view label, Rule rule, std::span<const EnumDef> entries,
                             Flags classes = {kClassFunctionBlock}, ActionList post_edit = {}) {
  std::int32_t largest = 0;
  for (const EnumDef& e : entries) largest = e.code > largest ? e.code : largest;
  return {.name = name,
          .element = element,
          .shape = Shape::FunctionBlock,
          .validity = rule != nullptr ? ValidityKind::Rule : ValidityKind::Always,
          .validity_rule = rule,
          .label = label,
          .classes = classes,
          .handling = kWritableByCustomer,
          .post_edit = post_edit,
          .type = ddc::kEnumeratedType,
          .size = 1,
          .code_limit = largest,
          .entries = entries};
}

/// The device parameter that a reset method writes.
constexpr VariableRow ResetParameter(std::string_view name, ParameterElement element,
                                     std::string_view label, Rule rule) {
  return {.name = name,
          .element = element,
          .shape = Shape::FunctionBlock,
          .validity = ValidityKind::Rule,
          .validity_rule = rule,
          .label = label,
          .classes = {kClassFunctionBlock},
          .handling = kWritableByCustomer,
          .type = ddc::kUnsignedType,
          .size = 1,
          .display_format = "%G",
          .edit_format = "%G"};
}

/// The reset choices that the user edits live in the host alone; the device has no parameter
/// for them.
inline constexpr ParameterElement kHeldByHost{};

// Sums, overflows and inventories are corrected by the administrator alone; the totals that the
// display shows may be set from customer access on.
inline constexpr VariableRow kRows[] = {
    Choice("TOTASSIGN1", {"arrVarParams1SubIdx1", 1892}, kAssignLabel, nullptr, kAssignments),
    Choice("TOTASSIGN2", {"arrVarParams1SubIdx1", 2148}, kAssignLabel, nullptr, kAssignments),
    Counter("TOTSUM1", {"arrVarParams1SubIdx1", 1902}, "|en|SUM 1|de|SUMME 1|fr|SOMME 1|it|SOMMA 1",
            kTotalizer1Counts, kWritableByAdministrator, UnitByRule(unit_rules::Totalizer1),
            "7.6f"),
    Counter("TOTSUM2", {"arrVarParams1SubIdx1", 2158}, "|en|SUM 2|de|SUMME 2|fr|SOMME 2|it|SOMMA 2",
            kTotalizer2Counts, kWritableByAdministrator, UnitByRule(unit_rules::Totalizer2),
            "7.6f"),
    Counter("TOTOVERFLOW1", {"arrVarParams1SubIdx1", 1903}, kOverflowLabel, kTotalizer1Counts,
            kWritableByAdministrator, UnitByRule(unit_rules::Overflow1), "7.6f"),
    Counter("TOTOVERFLOW2", {"arrVarParams1SubIdx1", 2159}, kOverflowLabel, kTotalizer2Counts,
            kWritableByAdministrator, UnitByRule(unit_rules::Overflow2), "7.6f"),
    Counter("TOTSUMTOT1", {"arrVarParams1SubIdx1", 1904}, kTotalizerLabel, kAtAdministratorAccess,
            kWritableByCustomer, UnitByRule(unit_rules::Totalizer1), "7.6f"),
    Counter("TOTSUMTOT2", {"arrVarParams1SubIdx1", 2160}, kTotalizerLabel, kAtAdministratorAccess,
            kWritableByCustomer, UnitByRule(unit_rules::Totalizer2), "7.6f"),
    Choice("TOTUNITMASS1", {"arrVarParams1SubIdx1", 1893}, kUnitLabel, kTotalizer1CountsMass,
           kMassUnitEntries),
    Choice("TOTUNITMASS2", {"arrVarParams1SubIdx1", 2149}, kUnitLabel, kTotalizer2CountsMass,
           kMassUnitEntries),
    Choice("TOTUNITVOL1", {"arrVarParams1SubIdx1", 1894}, kUnitLabel, kTotalizer1CountsVolume,
           kVolumeUnitEntries),
    Choice("TOTUNITVOL2", {"arrVarParams1SubIdx1", 2150}, kUnitLabel, kTotalizer2CountsVolume,
           kVolumeUnitEntries),
    Choice("TOTUNITSTDVOL1", {"arrVarParams1SubIdx1", 1895}, kUnitLabel,
           kTotalizer1CountsCorrectedVolume, kCorrectedVolumeUnitEntries),
    Choice("TOTUNITSTDVOL2", {"arrVarParams1SubIdx1", 2151}, kUnitLabel,
           kTotalizer2CountsCorrectedVolume, kCorrectedVolumeUnitEntries),
    Choice("TOTMODE1", {"arrVarParams1SubIdx1", 1896}, kModeLabel, kTotalizer1Counts, kModes),
    Choice("TOTMODE2", {"arrVarParams1SubIdx1", 2152}, kModeLabel, kTotalizer2Counts, kModes),
    Choice("TOTRST1_LOCAL", kHeldByHost, kResetLabel, kTotalizer1Counts, kNoYes, {kClassLocal},
           kReset1Edited),
    ResetParameter("TOTRST1", {"arrVarParams1SubIdx1", 1899}, kResetParameterLabel,
                   kTotalizer1Counts),
    Choice("TOTRST2_LOCAL", kHeldByHost, kResetLabel, kTotalizer2Counts, kNoYes, {kClassLocal},
           kReset2Edited),
    ResetParameter("TOTRST2", {"arrVarParams1SubIdx1", 2155}, kResetParameterLabel,
                   kTotalizer2Counts),
    // The inventory counts mass whatever the totalizers are assigned to. Exponent units are
    // plain texts, the same in every language.
    Counter("TOTSUMINVENT1", {"arrVarParams1SubIdx1", 1912}, kInventoryLabel,
            kAtServiceOrAdministratorAccess, kWritableByAdministrator, ConstantUnit("|en|kg"),
            "7.6f"),
    Counter("TOTSUMINVENT2", {"arrVarParams1SubIdx1", 2168}, kInventoryLabel,
            kAtServiceOrAdministratorAccess, kWritableByAdministrator, ConstantUnit("|en|kg"),
            "7.6f"),
    Counter("TOTOVERFLOWINVENT1", {"arrVarParams1SubIdx1", 1913}, kInventoryOverflowLabel,
            kAtServiceOrAdministratorAccess, kWritableByAdministrator, ConstantUnit("E7 kg"),
            "7.0f"),
    Counter("TOTOVERFLOWINVENT2", {"arrVarParams1SubIdx1", 2169}, kInventoryOverflowLabel,
            kAtServiceOrAdministratorAccess, kWritableByAdministrator, ConstantUnit("E7 kg"),
            "7.0f"),
    Counter("TOTSUMINVENTTOT1", {"arrVarParams1SubIdx1", 1914}, kInventoryTotalLabel,
            kAtAdministratorAccess, kWritableByCustomer, ConstantUnit("|en|kg"), "7.6f"),
    Counter("TOTSUMINVENTTOT2", {"arrVarParams1SubIdx1", 2170}, kInventoryTotalLabel,
            kAtAdministratorAccess, kWritableByCustomer, ConstantUnit("|en|kg"), "7.6f"),
    Choice("TOTALLRST_LOCAL", kHeldByHost,
           "|en|RESET ALL TOTAL.|de|RESET ALLE ZAEHL|fr|RAZ TOUS TOTAL.|it|AZZERA TUTTI TOT",
           kAnyTotalizerCounts, kNoYes, {kClassLocal}, kResetAllEdited),
    ResetParameter("TOTALLRST", {"arrVarParams1SubIdx1", 1900},
                   "|en|RESET ALL TOTAL. (INTERNAL)|de|RESET ALLE ZAEHL (INTERN)"
                   "|fr|RAZ TOUS TOTAL. (INTERNE)|it|AZZERA TUTTI TOT (INTERNO)",
                   kAnyTotalizerCounts),
    Choice("TOTALLFAILSAFEMODE", {"arrVarParams1SubIdx1", 1898},
           "|en|FAILSAFE ALL TOT|de|FEHLERVERH.ZAEHL|fr|MODE DEFAUT TOT.|it|SICUREZZA TOTAL.",
           kAnyTotalizerCounts, kFailsafeModes),
};

}  // namespace totalizer

inline constexpr const auto& kTotalizerVariables = totalizer::kRows;

}  // namespace cv80
