// Totalizer parameters (TOT).
#pragma once

#include <array>
#include <cstddef>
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

// The assignment variables that every counting rule below compares. Their codes are those of
// kAssignments: code 0 counts nothing, and codes 1, 2 and 3 pick the mass, volume and
// corrected-volume unit selector.
inline constexpr Var kAssignment1{"TOTASSIGN1"};
inline constexpr Var kAssignment2{"TOTASSIGN2"};

// A totalizer that counts nothing hides its sums, mode and reset; a unit selector matters only
// for the quantity the totalizer counts.
inline constexpr Rule kTotalizer1Counts = [](const Reader& r) { return r(kAssignment1 != 0); };
inline constexpr Rule kTotalizer2Counts = [](const Reader& r) { return r(kAssignment2 != 0); };
// Used by the rows of kBothTotalizers, which stay valid while at least one assignment is non-zero.
// For example, TOTASSIGN1 = 0 with TOTASSIGN2 = 3 still offers the common reset.
inline constexpr Rule kAnyTotalizerCounts = [](const Reader& r) {
  return r(kAssignment1 != 0 || kAssignment2 != 0);
};
// Exactly one of a totalizer's three unit rules holds for codes 1 to 3, and none holds for 0, so
// at most one of that totalizer's unit selectors is valid at a time.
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

// Codes 1 to 3 must stay in step with the rules above and with the cases of unit_rules::Totalizer,
// which map 1, 2 and 3 to the mass, volume and corrected-volume chains. Entry 0 borrows the first
// text of kOffOn, and the others borrow the display's texts.
inline constexpr EnumDef kAssignments[] = {
    {0, kOffOn[0].text},
    {1, hmi::kShowMassFlow},
    {2, hmi::kShowVolumeFlow},
    {3, hmi::kShowCorrectedVolumeFlow},
};

// Built from the same text tables that unit_rules::Totalizer1 and Totalizer2 look up, so the unit
// a sum shows reads as the entry chosen here.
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
// Each list names one method, run after the matching host-held reset choice is edited. kTotalizer1
// and kTotalizer2 carry lists 1 and 2 in reset_edited, and the reset-all row of kBothTotalizers
// carries the third.
inline constexpr std::string_view kReset2Edited[] = {"TOTRST2_START"};
inline constexpr std::string_view kResetAllEdited[] = {"TOTALLRST_START"};

// Labels shared by both totalizers' rows. Only the sum label and the units differ between the two,
// and those come from the Totalizer record.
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
// Label of the device-side Code row that stands beside the host-held reset choice in the same
// group.
inline constexpr std::string_view kResetParameterLabel =
    "|en|RESET TOTAL. (INTERNAL)|de|RESET ZAEHLER (INTERN)|fr|RAZ TOTALIS. (INTERNE)"
    "|it|AZZERA TOTALIZ. (INTERNO)";
inline constexpr std::string_view kInventoryLabel =
    "|en|SUM INVENTORY|de|SUMME INVENTAR|fr|SOMME INVENT.|it|SOMMA INVENT.";
inline constexpr std::string_view kInventoryOverflowLabel =
    "|en|OVERFL. INVENT.|de|UEBERL. INVENT.|fr|DEPASS. INVENT.|it|TRABOC. INVENT.";
inline constexpr std::string_view kInventoryTotalLabel = "|en|INVENTORY";

// Class flags given to every Float row of a totalizer group: sums, overflows, totals and
// inventories.
inline constexpr Flags kCounter{kClassFunctionBlock, kClassDynamic};

/// The reset choices that the user edits live in the host alone; the device has no parameter
/// for them.
inline constexpr ParameterElement kHeldByHost{};

/// What acts on both totalizers.
inline constexpr VariableRow kBothTotalizers[] = {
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

/// What sets one totalizer apart: its variables' names, the parameter number its block starts at,
/// and its own rules, units and labels.
struct Totalizer {
  // kTotalizer1 and kTotalizer2 list these strings by position, so their order must match the
  // field order here; moving a field renames rows silently.
  struct Names {
    std::string_view assign, sum, overflow, sum_total, unit_mass, unit_volume,
        unit_corrected_volume, mode, reset_choice, reset, inventory, inventory_overflow,
        inventory_total;
  };
  Names names;
  // Parameter number at offset 0. TotalizerGroups adds offsets 0 to 4, 7, 10 to 12 and 20 to 22,
  // so totalizer 1's sum is 1892 + 10 = 1902. Offsets 6 and 8 of totalizer 1's block, 1898 and
  // 1900, are taken by kBothTotalizers.
  std::int32_t first_parameter;
  // Validity rules: counts guards sums, overflows, mode and reset, and each of the other three
  // guards one unit selector.
  Rule counts, counts_mass, counts_volume, counts_corrected_volume;
  std::string_view sum_label;
  // Custom units computed by a unit_rules function, since the shown unit depends on the assignment
  // and on one of three selectors.
  Unit sum_unit, overflow_unit;
  ActionList reset_edited;
};

/// A totalizer's rows grouped as they are registered: each group of totalizer 1 is followed by
/// the same group of totalizer 2.
constexpr std::array<std::array<VariableRow, 2>, 12> TotalizerGroups(const Totalizer& t) {
  // Builds an element in the same parameter array as every other row. For totalizer 2, whose first
  // parameter is 2148, offset 7 gives reset parameter 2155.
  const auto parameter = [&](std::int32_t offset) {
    return ParameterElement{"arrVarParams1SubIdx1", t.first_parameter + offset};
  };
  // Filler for the second slot of a group. Its name is empty, so TotalizerRows skips it; only the
  // reset group fills both slots.
  const VariableRow none{};
  // The groups are in registration order, not parameter order: assignment, sum, overflow, total,
  // three unit selectors, mode, reset, then the three inventory rows.
  return {{
      {Choice({.name = t.names.assign,
               .element = parameter(0),
               .label = kAssignLabel,
               .entries = kAssignments}),
       none},
      {Float({.name = t.names.sum,
              .element = parameter(10),
              .validity_rule = t.counts,
              .label = t.sum_label,
              .classes = kCounter,
              .handling = kWritableByAdministrator,
              .unit = t.sum_unit}),
       none},
      {Float({.name = t.names.overflow,
              .element = parameter(11),
              .validity_rule = t.counts,
              .label = kOverflowLabel,
              .classes = kCounter,
              .handling = kWritableByAdministrator,
              .unit = t.overflow_unit}),
       none},
      {Float({.name = t.names.sum_total,
              .element = parameter(12),
              .validity_rule = kAtAdministratorAccess,
              .label = kTotalizerLabel,
              .classes = kCounter,
              .unit = t.sum_unit}),
       none},
      {Choice({.name = t.names.unit_mass,
               .element = parameter(1),
               .validity_rule = t.counts_mass,
               .label = kUnitLabel,
               .entries = kMassUnitEntries}),
       none},
      {Choice({.name = t.names.unit_volume,
               .element = parameter(2),
               .validity_rule = t.counts_volume,
               .label = kUnitLabel,
               .entries = kVolumeUnitEntries}),
       none},
      {Choice({.name = t.names.unit_corrected_volume,
               .element = parameter(3),
               .validity_rule = t.counts_corrected_volume,
               .label = kUnitLabel,
               .entries = kCorrectedVolumeUnitEntries}),
       none},
      {Choice({.name = t.names.mode,
               .element = parameter(4),
               .validity_rule = t.counts,
               .label = kModeLabel,
               .entries = kModes}),
       none},
      {Choice({.name = t.names.reset_choice,
               .element = kHeldByHost,
               .validity_rule = t.counts,
               .label = kResetLabel,
               .classes = {kClassLocal},
               .post_edit = t.reset_edited,
               .entries = kNoYes}),
       Code({.name = t.names.reset,
             .element = parameter(7),
             .validity_rule = t.counts,
             .label = kResetParameterLabel})},
      // The inventory counts mass whatever the totalizers are assigned to. Exponent units are
      // plain texts, the same in every language.
      {Float({.name = t.names.inventory,
              .element = parameter(20),
              .validity_rule = kAtServiceOrAdministratorAccess,
              .label = kInventoryLabel,
              .classes = kCounter,
              .handling = kWritableByAdministrator,
              .unit = ConstantUnit("|en|kg")}),
       none},
      {Float({.name = t.names.inventory_overflow,
              .element = parameter(21),
              .validity_rule = kAtServiceOrAdministratorAccess,
              .label = kInventoryOverflowLabel,
              .classes = kCounter,
              .handling = kWritableByAdministrator,
              .unit = ConstantUnit("E7 kg"),
              .display_format = "7.0f"}),
       none},
      {Float({.name = t.names.inventory_total,
              .element = parameter(22),
              .validity_rule = kAtAdministratorAccess,
              .label = kInventoryTotalLabel,
              .classes = kCounter,
              .unit = ConstantUnit("|en|kg")}),
       none},
  }};
}

// Names follow the field order of Totalizer::Names, with assign first and inventory_total last.
inline constexpr Totalizer kTotalizer1{
    .names = {"TOTASSIGN1", "TOTSUM1", "TOTOVERFLOW1", "TOTSUMTOT1", "TOTUNITMASS1", "TOTUNITVOL1",
              "TOTUNITSTDVOL1", "TOTMODE1", "TOTRST1_LOCAL", "TOTRST1", "TOTSUMINVENT1",
              "TOTOVERFLOWINVENT1", "TOTSUMINVENTTOT1"},
    .first_parameter = 1892,
    .counts = kTotalizer1Counts,
    .counts_mass = kTotalizer1CountsMass,
    .counts_volume = kTotalizer1CountsVolume,
    .counts_corrected_volume = kTotalizer1CountsCorrectedVolume,
    .sum_label = "|en|SUM 1|de|SUMME 1|fr|SOMME 1|it|SOMMA 1",
    .sum_unit = UnitByRule(unit_rules::Totalizer1),
    .overflow_unit = UnitByRule(unit_rules::Overflow1),
    .reset_edited = kReset1Edited};

/// Totalizer 2's parameters lie 256 numbers above totalizer 1's.
inline constexpr Totalizer kTotalizer2{
    .names = {"TOTASSIGN2", "TOTSUM2", "TOTOVERFLOW2", "TOTSUMTOT2", "TOTUNITMASS2", "TOTUNITVOL2",
              "TOTUNITSTDVOL2", "TOTMODE2", "TOTRST2_LOCAL", "TOTRST2", "TOTSUMINVENT2",
              "TOTOVERFLOWINVENT2", "TOTSUMINVENTTOT2"},
    .first_parameter = kTotalizer1.first_parameter + 256,
    .counts = kTotalizer2Counts,
    .counts_mass = kTotalizer2CountsMass,
    .counts_volume = kTotalizer2CountsVolume,
    .counts_corrected_volume = kTotalizer2CountsCorrectedVolume,
    .sum_label = "|en|SUM 2|de|SUMME 2|fr|SOMME 2|it|SOMMA 2",
    .sum_unit = UnitByRule(unit_rules::Totalizer2),
    .overflow_unit = UnitByRule(unit_rules::Overflow2),
    .reset_edited = kReset2Edited};

/// Both totalizers group by group, then what acts on both.
constexpr auto TotalizerRows() {
  // Both are evaluated at compile time, like the kRows built from them.
  constexpr auto first = TotalizerGroups(kTotalizer1);
  constexpr auto second = TotalizerGroups(kTotalizer2);
  // 29 slots: each totalizer gives 13 named rows (eleven single groups plus the two-row reset
  // group), times two, plus the 3 of kBothTotalizers. Adding or removing a row needs this count
  // changed. A count too large leaves default rows with empty names at the end; a count too small
  // writes past the end, which constant evaluation rejects.
  std::array<VariableRow, 2 * 13 + 3> rows{};
  std::size_t i = 0;
  // Interleaves the two totalizers group by group: rows[0] is TOTASSIGN1, rows[1] is TOTASSIGN2,
  // rows[2] is TOTSUM1, and the reset group yields TOTRST1_LOCAL, TOTRST1, TOTRST2_LOCAL, TOTRST2.
  for (std::size_t g = 0; g < first.size(); ++g) {
    for (const auto* group : {&first[g], &second[g]}) {
      for (const VariableRow& row : *group) {
        // Empty names mark the filler slots left by none.
        if (!row.name.empty()) rows[i++] = row;
      }
    }
  }
  // Sums, overflows and inventories are corrected by the administrator alone; the totals that
  // the display shows may be set from customer access on.
  for (const VariableRow& row : kBothTotalizers) rows[i++] = row;
  // After both loops i is 29 when the array size above matches.
  return rows;
}

// Computed once at compile time; kTotalizerVariables refers to it.
inline constexpr auto kRows = TotalizerRows();

}  // namespace totalizer

inline constexpr const auto& kTotalizerVariables = totalizer::kRows;

}  // namespace cv80
