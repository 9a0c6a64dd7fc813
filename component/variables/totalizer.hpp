// Totalizer parameters (TOT).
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

/// The reset choices that the user edits live in the host alone; the device has no parameter
/// for them.
inline constexpr ParameterElement kHeldByHost{};

// Sums, overflows and inventories are corrected by the administrator alone; the totals that the
// display shows may be set from customer access on.
inline constexpr VariableRow kRows[] = {
    Choice({.name = "TOTASSIGN1",
            .element = {"arrVarParams1SubIdx1", 1892},
            .label = kAssignLabel,
            .entries = kAssignments}),
    Choice({.name = "TOTASSIGN2",
            .element = {"arrVarParams1SubIdx1", 2148},
            .label = kAssignLabel,
            .entries = kAssignments}),
    Float({.name = "TOTSUM1",
           .element = {"arrVarParams1SubIdx1", 1902},
           .validity_rule = kTotalizer1Counts,
           .label = "|en|SUM 1|de|SUMME 1|fr|SOMME 1|it|SOMMA 1",
           .classes = kCounter,
           .handling = kWritableByAdministrator,
           .unit = UnitByRule(unit_rules::Totalizer1)}),
    Float({.name = "TOTSUM2",
           .element = {"arrVarParams1SubIdx1", 2158},
           .validity_rule = kTotalizer2Counts,
           .label = "|en|SUM 2|de|SUMME 2|fr|SOMME 2|it|SOMMA 2",
           .classes = kCounter,
           .handling = kWritableByAdministrator,
           .unit = UnitByRule(unit_rules::Totalizer2)}),
    Float({.name = "TOTOVERFLOW1",
           .element = {"arrVarParams1SubIdx1", 1903},
           .validity_rule = kTotalizer1Counts,
           .label = kOverflowLabel,
           .classes = kCounter,
           .handling = kWritableByAdministrator,
           .unit = UnitByRule(unit_rules::Overflow1)}),
    Float({.name = "TOTOVERFLOW2",
           .element = {"arrVarParams1SubIdx1", 2159},
           .validity_rule = kTotalizer2Counts,
           .label = kOverflowLabel,
           .classes = kCounter,
           .handling = kWritableByAdministrator,
           .unit = UnitByRule(unit_rules::Overflow2)}),
    Float({.name = "TOTSUMTOT1",
           .element = {"arrVarParams1SubIdx1", 1904},
           .validity_rule = kAtAdministratorAccess,
           .label = kTotalizerLabel,
           .classes = kCounter,
           .unit = UnitByRule(unit_rules::Totalizer1)}),
    Float({.name = "TOTSUMTOT2",
           .element = {"arrVarParams1SubIdx1", 2160},
           .validity_rule = kAtAdministratorAccess,
           .label = kTotalizerLabel,
           .classes = kCounter,
           .unit = UnitByRule(unit_rules::Totalizer2)}),
    Choice({.name = "TOTUNITMASS1",
            .element = {"arrVarParams1SubIdx1", 1893},
            .validity_rule = kTotalizer1CountsMass,
            .label = kUnitLabel,
            .entries = kMassUnitEntries}),
    Choice({.name = "TOTUNITMASS2",
            .element = {"arrVarParams1SubIdx1", 2149},
            .validity_rule = kTotalizer2CountsMass,
            .label = kUnitLabel,
            .entries = kMassUnitEntries}),
    Choice({.name = "TOTUNITVOL1",
            .element = {"arrVarParams1SubIdx1", 1894},
            .validity_rule = kTotalizer1CountsVolume,
            .label = kUnitLabel,
            .entries = kVolumeUnitEntries}),
    Choice({.name = "TOTUNITVOL2",
            .element = {"arrVarParams1SubIdx1", 2150},
            .validity_rule = kTotalizer2CountsVolume,
            .label = kUnitLabel,
            .entries = kVolumeUnitEntries}),
    Choice({.name = "TOTUNITSTDVOL1",
            .element = {"arrVarParams1SubIdx1", 1895},
            .validity_rule = kTotalizer1CountsCorrectedVolume,
            .label = kUnitLabel,
            .entries = kCorrectedVolumeUnitEntries}),
    Choice({.name = "TOTUNITSTDVOL2",
            .element = {"arrVarParams1SubIdx1", 2151},
            .validity_rule = kTotalizer2CountsCorrectedVolume,
            .label = kUnitLabel,
            .entries = kCorrectedVolumeUnitEntries}),
    Choice({.name = "TOTMODE1",
            .element = {"arrVarParams1SubIdx1", 1896},
            .validity_rule = kTotalizer1Counts,
            .label = kModeLabel,
            .entries = kModes}),
    Choice({.name = "TOTMODE2",
            .element = {"arrVarParams1SubIdx1", 2152},
            .validity_rule = kTotalizer2Counts,
            .label = kModeLabel,
            .entries = kModes}),
    Choice({.name = "TOTRST1_LOCAL",
            .element = kHeldByHost,
            .validity_rule = kTotalizer1Counts,
            .label = kResetLabel,
            .classes = {kClassLocal},
            .post_edit = kReset1Edited,
            .entries = kNoYes}),
    Code({.name = "TOTRST1",
          .element = {"arrVarParams1SubIdx1", 1899},
          .validity_rule = kTotalizer1Counts,
          .label = kResetParameterLabel}),
    Choice({.name = "TOTRST2_LOCAL",
            .element = kHeldByHost,
            .validity_rule = kTotalizer2Counts,
            .label = kResetLabel,
            .classes = {kClassLocal},
            .post_edit = kReset2Edited,
            .entries = kNoYes}),
    Code({.name = "TOTRST2",
          .element = {"arrVarParams1SubIdx1", 2155},
          .validity_rule = kTotalizer2Counts,
          .label = kResetParameterLabel}),
    // The inventory counts mass whatever the totalizers are assigned to. Exponent units are
    // plain texts, the same in every language.
    Float({.name = "TOTSUMINVENT1",
           .element = {"arrVarParams1SubIdx1", 1912},
           .validity_rule = kAtServiceOrAdministratorAccess,
           .label = kInventoryLabel,
           .classes = kCounter,
           .handling = kWritableByAdministrator,
           .unit = ConstantUnit("|en|kg")}),
    Float({.name = "TOTSUMINVENT2",
           .element = {"arrVarParams1SubIdx1", 2168},
           .validity_rule = kAtServiceOrAdministratorAccess,
           .label = kInventoryLabel,
           .classes = kCounter,
           .handling = kWritableByAdministrator,
           .unit = ConstantUnit("|en|kg")}),
    Float({.name = "TOTOVERFLOWINVENT1",
           .element = {"arrVarParams1SubIdx1", 1913},
           .validity_rule = kAtServiceOrAdministratorAccess,
           .label = kInventoryOverflowLabel,
           .classes = kCounter,
           .handling = kWritableByAdministrator,
           .unit = ConstantUnit("E7 kg"),
           .display_format = "7.0f"}),
    Float({.name = "TOTOVERFLOWINVENT2",
           .element = {"arrVarParams1SubIdx1", 2169},
           .validity_rule = kAtServiceOrAdministratorAccess,
           .label = kInventoryOverflowLabel,
           .classes = kCounter,
           .handling = kWritableByAdministrator,
           .unit = ConstantUnit("E7 kg"),
           .display_format = "7.0f"}),
    Float({.name = "TOTSUMINVENTTOT1",
           .element = {"arrVarParams1SubIdx1", 1914},
           .validity_rule = kAtAdministratorAccess,
           .label = kInventoryTotalLabel,
           .classes = kCounter,
           .unit = ConstantUnit("|en|kg")}),
    Float({.name = "TOTSUMINVENTTOT2",
           .element = {"arrVarParams1SubIdx1", 2170},
           .validity_rule = kAtAdministratorAccess,
           .label = kInventoryTotalLabel,
           .classes = kCounter,
           .unit = ConstantUnit("|en|kg")}),
    Choice(
        {.name = "TOTALLRST_LOCAL",
         .element = kHeldByHost,
         .validity_rule = kAnyTotalizerCounts,
         .label = "|en|RESET ALL TOTAL.|de|RESET ALLE ZAEHL|fr|RAZ TOUS TOTAL.|it|AZZERA TUTTI TOT",
         .classes = {kClassLocal},
         .post_edit = kResetAllEdited,
         .entries = kNoYes}),
    Code({.name = "TOTALLRST",
          .element = {"arrVarParams1SubIdx1", 1900},
          .validity_rule = kAnyTotalizerCounts,
          .label = "|en|RESET ALL TOTAL. (INTERNAL)|de|RESET ALLE ZAEHL (INTERN)"
                   "|fr|RAZ TOUS TOTAL. (INTERNE)|it|AZZERA TUTTI TOT (INTERNO)"}),
    Choice({.name = "TOTALLFAILSAFEMODE",
            .element = {"arrVarParams1SubIdx1", 1898},
            .validity_rule = kAnyTotalizerCounts,
            .label =
                "|en|FAILSAFE ALL TOT|de|FEHLERVERH.ZAEHL|fr|MODE DEFAUT TOT.|it|SICUREZZA TOTAL.",
            .entries = kFailsafeModes}),
};

}  // namespace totalizer

inline constexpr const auto& kTotalizerVariables = totalizer::kRows;

}  // namespace cv80
