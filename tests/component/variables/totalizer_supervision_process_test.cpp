// The totalizer, supervision and process parameters: which of them apply in which configuration,
// who may change them, the units that follow assignments, the choices that depend on modules,
// access level and measured density, and the texts of their rows.
#include <gtest/gtest.h>

#include <algorithm>
#include <bitset>
#include <cctype>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "variable_fixture.hpp"
#include "variables/appended.hpp"
#include "variables/hmi.hpp"
#include "variables/process.hpp"
#include "variables/supervision.hpp"
#include "variables/totalizer.hpp"
#include "variables/version_info.hpp"

namespace cv80::testing {
namespace {

constexpr std::size_t kPreEdit = 0;
constexpr std::size_t kPostEdit = 1;

/// The rows under test, in registration order: the three families and the two of their
/// parameters that are registered after the function blocks.
std::vector<const VariableRow*> Rows() {
  // Rows come in this order: supervision, totalizer, process, then the two rows picked by name
  // from the appended table. If a picked name is misspelt, the row is dropped without a message,
  // and only the count check in EveryRowIsAFunctionBlockParameter (64 rows) reports it.
  std::vector<const VariableRow*> rows;
  for (const VariableRow& row : kSupervisionVariables) rows.push_back(&row);
  for (const VariableRow& row : kTotalizerVariables) rows.push_back(&row);
  for (const VariableRow& row : kProcessVariables) rows.push_back(&row);
  for (const VariableRow& row : kAppendedVariables) {
    if (row.name == "SERVICECORIOLISMONITORINTERVAL" || row.name == "PROCPARAEPDEXCITERCURRMAX") {
      rows.push_back(&row);
    }
  }
  return rows;
}

// Both ends are included, so Range(1, 17) gives the 17 codes 1 to 17, and Range(5, 4) gives an
// empty list.
std::vector<int> Range(int first, int last) {
  std::vector<int> codes;
  for (int code = first; code <= last; ++code) codes.push_back(code);
  return codes;
}

// Joins the parts in the order given, without sorting or removing duplicates. Each expected code
// list must therefore be written in the exact order the built entries are compared in, which is
// ascending in every case here.
std::vector<int> Join(std::initializer_list<std::vector<int>> parts) {
  std::vector<int> codes;
  for (const auto& part : parts) codes.insert(codes.end(), part.begin(), part.end());
  return codes;
}

class TotalizerSupervisionProcessTest : public VariableTest {
 protected:
  // Returns the host's own object for a variable, or null when the host has no variable of that
  // name. The validity test uses it to plant a wrong answer on that object before each request.
  Ref<ddhost::HostVariableItem> Item(const std::string& name) {
    auto entry = host_.Find(name, ddc::kVariableKind);
    return entry ? entry->As<ddhost::HostVariableItem>() : nullptr;
  }

  // Gives the method names of one action list in list order. An absent list gives an empty result.
  // Each entry must resolve to a key of method kind; if an entry has no key, the test fails and
  // the entry is skipped, so the names that remain still reach the comparison.
  static std::vector<std::string> ActionNames(const ddhost::HostVariableItem& item,
                                              std::size_t which) {
    std::vector<std::string> names;
    const auto& list = item.actions()[which];
    if (!list) return names;
    for (const auto& ref : list->entries()) {
      auto key = ddhost::RefKey(ref);
      EXPECT_TRUE(key.has_value());
      if (!key) continue;
      EXPECT_EQ(key->second, ddc::kMethodKind) << key->first;
      names.push_back(key->first);
    }
    return names;
  }
};

// ---------------------------------------------------------------------------------------------
// Units

TEST_F(TotalizerSupervisionProcessTest, TotalizerUnitsFollowTheAssignmentAndTheOwnSelectors) {
  // The two totalizers' selectors hold different codes, so reading the other totalizer's
  // selector shows.
  const Values selectors = {{"TOTUNITMASS1", I16(1)},   {"TOTUNITVOL1", I16(2)},
                            {"TOTUNITSTDVOL1", I16(3)}, {"TOTUNITMASS2", I16(4)},
                            {"TOTUNITVOL2", I16(4)},    {"TOTUNITSTDVOL2", I16(0)}};
  // assign1 and assign2 go into TOTASSIGN1 and TOTASSIGN2. unit is the expected unit text. ""
  // means a unit is present but empty, which is not the same as having no unit.
  struct Case {
    const char* name;
    int assign1;
    int assign2;
    const char* unit;
  };
  // Totalizer 1 reads only TOTASSIGN1: code 1 takes TOTUNITMASS1 (1 → kg), 2 takes TOTUNITVOL1 (2
  // → m³), 3 takes TOTUNITSTDVOL1 (3 → Scf), and 0 or 4 gives an empty unit. For example,
  // TOTSUMTOT1 with 2/3 still gives m³. Overflow units are the plain text "E7 " plus the symbol,
  // with no tag.
  const Case cases[] = {
      {"TOTSUM1", 1, 0, "|en|kg"},     {"TOTSUM1", 2, 0, "|en|m³"},
      {"TOTSUM1", 3, 0, "|en|Scf"},    {"TOTSUM1", 0, 1, ""},
      {"TOTSUM1", 4, 1, ""},           {"TOTSUMTOT1", 2, 3, "|en|m³"},
      {"TOTOVERFLOW1", 2, 0, "E7 m³"}, {"TOTOVERFLOW1", 0, 2, ""},
      {"TOTOVERFLOW1", 1, 0, "E7 kg"}, {"TOTOVERFLOW1", 3, 0, "E7 Scf"},
      {"TOTSUM2", 1, 1, "|en|lb"},     {"TOTSUM2", 2, 2, "|en|l"},
      {"TOTSUM2", 2, 3, "|en|Nl"},     {"TOTSUM2", 1, 0, ""},
      {"TOTSUMTOT2", 0, 1, "|en|lb"},  {"TOTOVERFLOW2", 3, 2, "E7 l"},
      {"TOTOVERFLOW2", 2, 0, ""},
  };
  // The selectors are stored once. Each build below supplies only the two assignments, so every
  // case reads the same selector codes.
  Set(selectors);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " with assignments " + std::to_string(c.assign1) + "/" +
                 std::to_string(c.assign2));
    auto item = Build(c.name, {{"TOTASSIGN1", I16(c.assign1)}, {"TOTASSIGN2", I16(c.assign2)}});
    // The expected value is wrapped in an optional string, so an item without any unit fails even
    // the cases that expect "".
    EXPECT_EQ(item->unit(), std::optional<std::string>(c.unit));
  }
}

// Codes 6, 21 and 4 are treated as past the end of the mass, volume and standard-volume tables.
// The expected result is an empty unit, not a missing one, and not a build failure.
TEST_F(TotalizerSupervisionProcessTest, TotalizerUnitStaysEmptyForASelectorCodeBeyondItsTable) {
  for (const char* name : {"TOTSUM1", "TOTOVERFLOW1"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(Build(name, {{"TOTASSIGN1", I16(1)}, {"TOTUNITMASS1", I16(6)}})->unit(),
              std::optional<std::string>(""));
    EXPECT_EQ(Build(name, {{"TOTASSIGN1", I16(2)}, {"TOTUNITVOL1", I16(21)}})->unit(),
              std::optional<std::string>(""));
    EXPECT_EQ(Build(name, {{"TOTASSIGN1", I16(3)}, {"TOTUNITSTDVOL1", I16(4)}})->unit(),
              std::optional<std::string>(""));
  }
}

// Inventories ignore the assignment and the selectors. For every assignment from 0 to 3, and with
// TOTUNITMASS1 and TOTUNITMASS2 set to differing codes, the running inventories stay in kg and the
// overflow inventories in "E7 kg".
TEST_F(TotalizerSupervisionProcessTest, InventoriesCountKilogramsWhateverTheTotalizersCount) {
  for (int assign : {0, 1, 2, 3}) {
    Set({{"TOTASSIGN1", I16(assign)},
         {"TOTASSIGN2", I16(assign)},
         {"TOTUNITMASS1", I16(4)},
         {"TOTUNITMASS2", I16(0)},
         {"TOTUNITVOL1", I16(2)},
         {"TOTUNITVOL2", I16(2)}});
    for (const char* name :
         {"TOTSUMINVENT1", "TOTSUMINVENT2", "TOTSUMINVENTTOT1", "TOTSUMINVENTTOT2"}) {
      SCOPED_TRACE(std::string(name) + " with assignment " + std::to_string(assign));
      EXPECT_EQ(Build(name)->unit(), std::optional<std::string>("|en|kg"));
    }
    for (const char* name : {"TOTOVERFLOWINVENT1", "TOTOVERFLOWINVENT2"}) {
      SCOPED_TRACE(std::string(name) + " with assignment " + std::to_string(assign));
      auto item = Build(name);
      EXPECT_EQ(item->unit(), std::optional<std::string>("E7 kg"));
      // Whole units of 10^7 kg.
      EXPECT_EQ(item->type()->display_format(), std::optional<std::string>("7.0f"));
    }
  }
}

// The simulation choice uses its own coding: 1 mass flow, 2 volume flow, 3 standard volume flow, 4
// density, 5 standard density, 6 temperature, while 0 and 7 give an empty unit. The low-flow
// cut-off knows only codes 1 to 3. Each selector has a different code, so picking the wrong one
// changes the unit that shows.
TEST_F(TotalizerSupervisionProcessTest, SimulationAndCutOffUnitsFollowTheirOwnCodings) {
  const Values selectors = {{"SYSUNITMASSFLOW", I16(6)},   {"SYSUNITVOLFLOW", I16(18)},
                            {"SYSUNITSTDVOLFLOW", I16(2)}, {"SYSUNITDENSITY", I16(4)},
                            {"SYSUNITSTDDENSITY", I16(1)}, {"SYSUNITTEMPERATURE", I16(2)}};
  struct Case {
    const char* name;
    const char* assignment;
    int code;
    const char* unit;
  };
  const Case cases[] = {
      {"SUPERVISIONSIMVAL", "SUPERVISIONSIMMEASVAR", 0, ""},
      {"SUPERVISIONSIMVAL", "SUPERVISIONSIMMEASVAR", 1, "|en|kg/h"},
      // Code 2 is the volume flow here, not the mass flow of the outputs' coding.
      {"SUPERVISIONSIMVAL", "SUPERVISIONSIMMEASVAR", 2, "|en|l/h"},
      {"SUPERVISIONSIMVAL", "SUPERVISIONSIMMEASVAR", 3, "|en|Nl/h"},
      {"SUPERVISIONSIMVAL", "SUPERVISIONSIMMEASVAR", 4, "|en|kg/m³"},
      {"SUPERVISIONSIMVAL", "SUPERVISIONSIMMEASVAR", 5, "|en|kg/Nl"},
      {"SUPERVISIONSIMVAL", "SUPERVISIONSIMMEASVAR", 6, "|en|°F"},
      {"SUPERVISIONSIMVAL", "SUPERVISIONSIMMEASVAR", 7, ""},
      {"PROCPARALOWFLOWCUTONVAL", "PROCPARAASSIGNLOWFLOW", 0, ""},
      {"PROCPARALOWFLOWCUTONVAL", "PROCPARAASSIGNLOWFLOW", 1, "|en|kg/h"},
      {"PROCPARALOWFLOWCUTONVAL", "PROCPARAASSIGNLOWFLOW", 2, "|en|l/h"},
      {"PROCPARALOWFLOWCUTONVAL", "PROCPARAASSIGNLOWFLOW", 3, "|en|Nl/h"},
      {"PROCPARALOWFLOWCUTONVAL", "PROCPARAASSIGNLOWFLOW", 4, ""},
  };
  // Only the assignment differs from case to case. The selector values set here stay in place for
  // the whole loop.
  Set(selectors);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " with " + c.assignment + " = " + std::to_string(c.code));
    // Example: SUPERVISIONSIMMEASVAR = 2 reads SYSUNITVOLFLOW = 18, which the test expects to give
    // "|en|l/h".
    EXPECT_EQ(Build(c.name, {{c.assignment, I16(c.code)}})->unit(),
              std::optional<std::string>(c.unit));
  }
  // A change of the selector shows at the next build.
  EXPECT_EQ(
      Build("SUPERVISIONSIMVAL", {{"SUPERVISIONSIMMEASVAR", I16(2)}, {"SYSUNITVOLFLOW", I16(83)}})
          ->unit(),
      std::optional<std::string>("|en|imp.bbl/d PETR."));
}

// The three density-adjustment values follow SYSUNITDENSITY (5 → SD4°C). The fixed reference
// density follows SYSUNITSTDDENSITY (4 → lb/Scf). The pressure follows SYSUNITPRESSURE. The rest
// are constants, or have no unit at all.
TEST_F(TotalizerSupervisionProcessTest, OtherUnitsAreConstantOrFollowOneSelector) {
  const Values selectors = {
      {"SYSUNITDENSITY", I16(5)}, {"SYSUNITSTDDENSITY", I16(4)}, {"SYSUNITPRESSURE", I16(2)}};
  struct Case {
    const char* name;
    std::optional<std::string> unit;
  };
  const Case cases[] = {
      {"PROCPARAEPDEMPTYADJUST", "|en|SD4°C"},
      {"PROCPARAEPDFULLADJUST", "|en|SD4°C"},
      {"PROCPARADENSITYSETVAL", "|en|SD4°C"},
      {"PROCPARAFIXREFDENSITY", "|en|lb/Scf"},
      // The pressure shows its own lower-case texts, not the selector's entries.
      {"PROCPARAPRESSURE", "|en|bar g"},
      {"PROCPARALOWFLOWCUTHYST", "|en|%"},
      {"PROCPARAEPDRESPONSETIME", "|en|s"},
      {"PROCPARAEPDEXCITERCURRMAX", "|en|mA"},
      {"SUPERVISIONALARMDELAY", "|en|s"},
      {"SERVICECORIOLISMONITORINTERVAL", "|en|s"},
      // No unit at all: the builder never sets one.
      {"PROCPARAZEROPOINT", std::nullopt},
      {"SUPERVISIONOPERATIONHOURS", std::nullopt},
      {"SUPERVISIONOPERATIONHOURSSINCERESET", std::nullopt},
      {"TOTASSIGN1", std::nullopt},
  };
  // The selectors are set once. Every case builds with no extra values, so each unit comes from
  // these selectors or from the row itself.
  Set(selectors);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Build(c.name)->unit(), c.unit);
  }
  // SYSUNITPRESSURE = 4 has no pressure text, so the unit is present but empty. It is not nullopt
  // like the rows that never get a unit.
  EXPECT_EQ(Build("PROCPARAPRESSURE", {{"SYSUNITPRESSURE", I16(4)}})->unit(),
            std::optional<std::string>(""));
}

// ---------------------------------------------------------------------------------------------
// Density adjustment

TEST_F(TotalizerSupervisionProcessTest, SetValueLimitsFollowTheMeasuredDensity) {
  // The limits are the measured density ±10 %: 1000 gives 900 and 1100, and 997.5 gives 897.75 and
  // 1097.25. A density of 0 collapses both limits to 0.
  struct Case {
    double density;
    double min;
    double max;
  };
  // Successive builds: each reads the density current at that moment.
  for (Case c : {Case{1000, 900, 1100}, Case{2000, 1800, 2200}, Case{0, 0, 0},
                 Case{997.5, 897.75, 1097.25}}) {
    SCOPED_TRACE(c.density);
    auto item = Build("PROCPARADENSITYSETVAL", {{"MEASVARDENSITY", F64(c.density)}});
    const auto& type = *item->type();
    // There must be exactly one range. Its index (first) is 0, and its bounds are read as numbers.
    ASSERT_EQ(type.min_values().size(), 1u);
    ASSERT_EQ(type.max_values().size(), 1u);
    EXPECT_EQ(type.min_values()[0].first, 0);
    // A DOUBLE_EQ comparison allows for rounding in products such as 0.9 × 997.5.
    EXPECT_DOUBLE_EQ(type.min_values()[0].second.to_number(), c.min);
    EXPECT_EQ(type.max_values()[0].first, 0);
    EXPECT_DOUBLE_EQ(type.max_values()[0].second.to_number(), c.max);
  }
}

// Only the lines from the first "new VariableType#" to the end are compared with the golden file.
// The reads traced before that line are left out, so they do not affect this comparison.
TEST_F(TotalizerSupervisionProcessTest, SetValueTypeTraceMatchesGolden) {
  const auto lines = Trace(
      "PROCPARADENSITYSETVAL", ddhost::Op::Attrs,
      {{"HMISTATELOCKING", I16(1)}, {"SYSUNITDENSITY", I16(4)}, {"MEASVARDENSITY", F64(997.5)}});
  const auto type = std::find_if(lines.begin(), lines.end(), [](const std::string& line) {
    return line.starts_with("new VariableType#");
  });
  ASSERT_NE(type, lines.end());
  ExpectGolden("density_set_value_type", std::vector<std::string>(type, lines.end()));
}

// Code 1 is offered only when the set value lies within 10 % of the density, bounds included: with
// density 1000, 1100 and 900 pass, while 1100.01 and 899.99 fail. With density 0, only a set value
// of 0 passes. With density 500, 549 passes and 449 fails. The code limit stays 1 in every case.
TEST_F(TotalizerSupervisionProcessTest, FluidIsMeasuredOnlyForASetValueWithinTenPercent) {
  struct Case {
    double density;
    double set_value;
    std::vector<int> codes;
  };
  const Case cases[] = {
      {1000, 1101, {0}},   {1000, 1100.01, {0}}, {1000, 1100, {0, 1}}, {1000, 1000, {0, 1}},
      {1000, 900, {0, 1}}, {1000, 899.99, {0}},  {1000, 899, {0}},     {0, 0, {0, 1}},
      {0, 1, {0}},         {500, 549, {0, 1}},   {500, 449, {0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("density " + std::to_string(c.density) + ", set value " +
                 std::to_string(c.set_value));
    auto item = Build("PROCPARAMEASUREFLUID", {{"MEASVARDENSITY", F64(c.density)},
                                               {"PROCPARADENSITYSETVAL", F64(c.set_value)}});
    EXPECT_EQ(Codes(*item), c.codes);
    EXPECT_EQ(item->type()->code_limit(), std::optional<std::int32_t>(1));
  }
}

TEST_F(TotalizerSupervisionProcessTest, FluidGuardReadsBothComparisonsInWritingOrder) {
  // The upper limit already fails, yet the lower comparison still reads its values; the access
  // level is the handling's read, before the entries.
  const auto lines = Trace("PROCPARAMEASUREFLUID", ddhost::Op::Attrs,
                           {{"MEASVARDENSITY", F64(1000)}, {"PROCPARADENSITYSETVAL", F64(1101)}});
  // The order expected: the access level first, then the set value and density for the upper
  // comparison, then both again for the lower one. This holds even though 1101 has already failed
  // the upper limit.
  EXPECT_EQ(ReadVariables(lines),
            (std::vector<std::string>{"HMISTATELOCKING", "PROCPARADENSITYSETVAL", "MEASVARDENSITY",
                                      "PROCPARADENSITYSETVAL", "MEASVARDENSITY"}));
  // No AddEnumEntry(1, ...) line may appear in the trace, so code 1 is not offered even for a
  // moment.
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                          [](const std::string& line) {
                            return line.find(".AddEnumEntry(1,") != std::string::npos;
                          }),
            0);
}

// Density adjustment offers code 1 only when PROCPARAMEASUREFLUID is exactly 1. Code 2 is treated
// like 0.
TEST_F(TotalizerSupervisionProcessTest, DensityAdjustmentNeedsTheFluidMeasuredFirst) {
  for (auto [measure, codes] : {std::pair{0, std::vector<int>{0}}, std::pair{1, std::vector{0, 1}},
                                std::pair{2, std::vector<int>{0}}}) {
    SCOPED_TRACE(measure);
    EXPECT_EQ(Codes(*Build("PROCPARADENSITYADJ", {{"PROCPARAMEASUREFLUID", I16(measure)}})), codes);
  }
}

// ---------------------------------------------------------------------------------------------
// Supervision choices

TEST_F(TotalizerSupervisionProcessTest, SystemErrorsOfferedByAccessFlagsAndModules) {
  // level is HMISTATELOCKING. slot2 to slot4 are HWBLOCKTABLEENTRY2 to HWBLOCKTABLEENTRY4. pulse
  // and frequency are is_PulseAssign and is_FreqAssign. codes is the expected offer, in order.
  struct Case {
    const char* what;
    int level;
    int slot2;
    int slot3;
    int slot4;
    int pulse;
    int frequency;
    std::vector<int> codes;
  };
  // These codes are offered in every case. Codes 89 and 90 are kept separate only because the
  // module cases list the fixed codes around their extra ones.
  const std::vector<int> always = {20, 44, 45, 46, 47, 48, 49, 50, 57, 61};
  const std::vector<int> simulation = {89, 90};
  // Levels 2 and 3 add codes 1 to 17. Frequency flag 1 with 68 in slot 2 adds 24 and 65. Pulse
  // flag 1 with 68 in slot 3 adds 28 and 69. 72 in slot 3 adds 77, and 76 in slot 4 adds 85. The
  // same module codes in other slots, or flags other than 1, add nothing.
  const Case cases[] = {
      {"customer, nothing fitted", 1, 0, 0, 0, 0, 0, Join({{0}, always, simulation})},
      {"locked, nothing fitted", 0, 0, 0, 0, 0, 0, Join({{0}, always, simulation})},
      {"service", 2, 0, 0, 0, 0, 0, Join({{0}, Range(1, 17), always, simulation})},
      {"administrator", 3, 0, 0, 0, 0, 0, Join({{0}, Range(1, 17), always, simulation})},
      {"frequency output in use", 1, 68, 0, 0, 0, 1,
       Join({{0, 20, 24}, Range(44, 50), {57, 61, 65}, simulation})},
      {"pulse output in use", 1, 0, 68, 0, 1, 0,
       Join({{0, 20, 28}, Range(44, 50), {57, 61, 69}, simulation})},
      // The module codes alone do not decide; the flags that the pre-edit method sets do.
      {"pulse/frequency module, flags not set", 1, 68, 68, 0, 0, 0,
       Join({{0}, always, simulation})},
      {"status output", 1, 0, 72, 0, 0, 0, Join({{0}, always, {77}, simulation})},
      {"status input", 1, 0, 0, 76, 0, 0, Join({{0}, always, {85}, simulation})},
      {"status modules in the wrong slots", 1, 72, 76, 72, 0, 0, Join({{0}, always, simulation})},
      {"flags other than 1", 1, 0, 0, 0, 2, -1, Join({{0}, always, simulation})},
      {"everything", 3, 68, 72, 76, 1, 1,
       Join({Range(0, 17), {20, 24, 28}, Range(44, 50), {57, 61, 65, 69, 77, 85}, simulation})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto item = Build("SUPERVISIONASSIGNSYSERROR", {{"HMISTATELOCKING", I16(c.level)},
                                                    {"HWBLOCKTABLEENTRY2", I16(c.slot2)},
                                                    {"HWBLOCKTABLEENTRY3", I16(c.slot3)},
                                                    {"HWBLOCKTABLEENTRY4", I16(c.slot4)},
                                                    {"is_PulseAssign", I16(c.pulse)},
                                                    {"is_FreqAssign", I16(c.frequency)}});
    // The expected list is compared in order. The code limit stays 455 even when only 13 codes are
    // offered.
    EXPECT_EQ(Codes(*item), c.codes);
    // The device's range, whatever is offered.
    EXPECT_EQ(item->type()->code_limit(), std::optional<std::int32_t>(455));
  }
  // A build with no values set checks the action lists. Only the pre-edit list holds a method,
  // IsPulseFreqAssign, and the post-edit, index 2 and index 3 lists are empty.
  auto item = Build("SUPERVISIONASSIGNSYSERROR");
  EXPECT_EQ(ActionNames(*item, kPreEdit), std::vector<std::string>{"IsPulseFreqAssign"});
  for (std::size_t which : {1u, 2u, 3u}) EXPECT_TRUE(ActionNames(*item, which).empty()) << which;
}

TEST_F(TotalizerSupervisionProcessTest, SystemResetOffersTheOriginalDataByAccessLevel) {
  // Indexed by access level: levels 0 and 1 offer {0, 1}, level 2 adds 3 and 10, and level 3 also
  // adds 2.
  const std::vector<int> offered[] = {{0, 1}, {0, 1}, {0, 1, 3, 10}, {0, 1, 2, 3, 10}};
  for (int level = 0; level <= 3; ++level) {
    SCOPED_TRACE(level);
    auto item = Build("SUPERVISIONRST_LOCAL", {{"HMISTATELOCKING", I16(level)}});
    EXPECT_EQ(Codes(*item), offered[level]);
    EXPECT_EQ(item->type()->code_limit(), std::optional<std::int32_t>(15));
  }
}

TEST_F(TotalizerSupervisionProcessTest, TroubleshootingOffersOutputsAndInputsOnlyWhenFitted) {
  // These codes are offered whatever is fitted. The module codes of each case go between the two
  // groups, which keeps the joined list in ascending order.
  const std::vector<int> fixed_before = {0, 1, 2, 4, 5, 6, 7};
  const std::vector<int> fixed_after = {12, 13, 14, 15, 18, 19, 20, 21, 22};
  struct Case {
    int slot2;
    int slot3;
    int slot4;
    std::vector<int> modules;
  };
  // 68 in slot 2 or slot 3 adds 8, and only once even when both hold it. 72 adds 9 only in slot 3,
  // and 76 adds 10 only in slot 4. 72 in slot 2, 76 in slot 3 and 96 anywhere add nothing.
  const Case cases[] = {
      {0, 0, 0, {}},  {68, 0, 0, {8}},  {0, 68, 0, {8}}, {68, 68, 0, {8}},         {0, 72, 0, {9}},
      {72, 0, 0, {}}, {0, 0, 76, {10}}, {0, 76, 72, {}}, {68, 72, 76, {8, 9, 10}}, {96, 96, 96, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.slot2) + "/" + std::to_string(c.slot3) + "/" +
                 std::to_string(c.slot4));
    auto item = Build("SUPERVISIONRSTFCTBLOCKFAILURE", {{"HWBLOCKTABLEENTRY2", I16(c.slot2)},
                                                        {"HWBLOCKTABLEENTRY3", I16(c.slot3)},
                                                        {"HWBLOCKTABLEENTRY4", I16(c.slot4)}});
    EXPECT_EQ(Codes(*item), Join({fixed_before, c.modules, fixed_after}));
    EXPECT_EQ(item->type()->code_limit(), std::optional<std::int32_t>(49));
  }
}

// Both operating-hour values are float, scaled by 0.00027778, shown and edited as "7.2f", have a
// lower bound of 0, and are not writable even at level 3.
TEST_F(TotalizerSupervisionProcessTest, OperatingHoursAreSecondsShownAsHours) {
  for (const char* name : {"SUPERVISIONOPERATIONHOURS", "SUPERVISIONOPERATIONHOURSSINCERESET"}) {
    SCOPED_TRACE(name);
    auto item = Build(name, {{"HMISTATELOCKING", I16(3)}});
    const auto& type = *item->type();
    EXPECT_EQ(type.code(), std::optional<std::int32_t>(ddc::kFloatType));
    // The factor is the rounded decimal the device uses, not 1/3600.
    ASSERT_TRUE(type.scaling());
    // The comparison is exact and not DOUBLE_EQ. The next line then proves that this factor is not
    // 1/3600.
    EXPECT_EQ(type.scaling()->to_number(), 0.00027778);
    EXPECT_NE(type.scaling()->to_number(), 1.0 / 3600);
    EXPECT_EQ(type.display_format(), std::optional<std::string>("7.2f"));
    EXPECT_EQ(type.edit_format(), std::optional<std::string>("7.2f"));
    ASSERT_EQ(type.min_values().size(), 1u);
    EXPECT_EQ(type.min_values()[0].second, F64(0));
    EXPECT_FALSE(item->writable());
  }
  // Only these two are scaled; a simulated value keeps its own units.
  EXPECT_EQ(Build("SUPERVISIONSIMVAL")->type()->scaling(), std::optional<ddc::Variant>(F64(1)));
}

// ---------------------------------------------------------------------------------------------
// Reset selectors

TEST_F(TotalizerSupervisionProcessTest, ResetSelectorsHandTheChoiceToTheirDeviceParameter) {
  // selector is the host-held enumerated choice. parameter is the device variable whose "_START"
  // method runs after the choice is edited.
  struct Case {
    const char* selector;
    const char* parameter;
  };
  for (Case c :
       {Case{"TOTRST1_LOCAL", "TOTRST1"}, Case{"TOTRST2_LOCAL", "TOTRST2"},
        Case{"TOTALLRST_LOCAL", "TOTALLRST"}, Case{"SUPERVISIONRST_LOCAL", "SUPERVISIONRST"},
        Case{"PROCPARARESTOREORIG_LOCAL", "PROCPARARESTOREORIG"}}) {
    SCOPED_TRACE(c.selector);
    // Level 3 is used so that every selector is built at the widest access.
    auto selector = Build(c.selector, {{"HMISTATELOCKING", I16(3)}});
    EXPECT_EQ(selector->type()->code(), std::optional<std::int32_t>(ddc::kEnumeratedType));
    // Each selector has exactly one post-edit method, named after its parameter plus "_START". Its
    // pre-edit list and its lists at index 2 and 3 stay empty.
    EXPECT_EQ(ActionNames(*selector, kPostEdit),
              std::vector<std::string>{std::string(c.parameter) + "_START"});
    for (std::size_t which : {0u, 2u, 3u}) {
      EXPECT_TRUE(ActionNames(*selector, which).empty()) << which;
    }
    // Code 0 is the resting choice the method sets the selector back to.
    ASSERT_FALSE(selector->type()->enum_entries().empty());
    EXPECT_EQ(selector->type()->enum_entries().front().first, 0);

    // The device parameter is an unsigned value of one byte shown as "%G", and it has no actions
    // of its own.
    auto parameter = Build(c.parameter);
    const auto& type = *parameter->type();
    EXPECT_EQ(type.code(), std::optional<std::int32_t>(ddc::kUnsignedType));
    EXPECT_EQ(type.size(), std::optional<std::int16_t>(1));
    EXPECT_EQ(type.display_format(), std::optional<std::string>("%G"));
    EXPECT_EQ(type.edit_format(), std::optional<std::string>("%G"));
    for (std::size_t which : {0u, 1u, 2u, 3u}) {
      EXPECT_TRUE(ActionNames(*parameter, which).empty()) << which;
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Classes, handling, validity

TEST_F(TotalizerSupervisionProcessTest, ClassesMarkHostHeldSelectorsAndRunningValues) {
  // These five selectors are held by the host and carry only the local class. Every other row is a
  // function-block parameter, and the rows in the dynamic set are additionally marked as running
  // values.
  const std::set<std::string_view> local = {"TOTRST1_LOCAL", "TOTRST2_LOCAL", "TOTALLRST_LOCAL",
                                            "SUPERVISIONRST_LOCAL", "PROCPARARESTOREORIG_LOCAL"};
  const std::set<std::string_view> dynamic = {"TOTSUM1",
                                              "TOTSUM2",
                                              "TOTOVERFLOW1",
                                              "TOTOVERFLOW2",
                                              "TOTSUMTOT1",
                                              "TOTSUMTOT2",
                                              "TOTSUMINVENT1",
                                              "TOTSUMINVENT2",
                                              "TOTOVERFLOWINVENT1",
                                              "TOTOVERFLOWINVENT2",
                                              "TOTSUMINVENTTOT1",
                                              "TOTSUMINVENTTOT2",
                                              "SUPERVISIONPRESENTSYSCONDSTRING",
                                              "SUPERVISIONPREVIOUSSYSCONDSTRING",
                                              "SUPERVISIONOPERATIONHOURS",
                                              "SUPERVISIONOPERATIONHOURSSINCERESET"};
  for (const VariableRow* row : Rows()) {
    SCOPED_TRACE(row->name);
    // Thirteen flag bits are compared as a whole, so any extra class bit also fails the row.
    std::bitset<13> expected;
    if (local.contains(row->name)) {
      expected.set(kClassLocal);
    } else {
      expected.set(kClassFunctionBlock);
      if (dynamic.contains(row->name)) expected.set(kClassDynamic);
    }
    EXPECT_EQ(Build(std::string(row->name))->class_flags()->flags(), expected);
  }
}

// Every row is readable at every level. Rows in read_only are never writable, rows in
// administrator are writable only at level 3, and all others are writable from level 1 up.
TEST_F(TotalizerSupervisionProcessTest, AccessLevelDecidesWhoMayWrite) {
  const std::set<std::string_view> administrator = {
      "TOTSUM1",          "TOTSUM2",       "TOTOVERFLOW1",       "TOTOVERFLOW2",
      "TOTSUMINVENT1",    "TOTSUMINVENT2", "TOTOVERFLOWINVENT1", "TOTOVERFLOWINVENT2",
      "PROCPARAZEROPOINT"};
  const std::set<std::string_view> read_only = {
      "SUPERVISIONPRESENTSYSCONDSTRING", "SUPERVISIONPREVIOUSSYSCONDSTRING",
      "SUPERVISIONOPERATIONHOURS", "SUPERVISIONOPERATIONHOURSSINCERESET"};
  for (int level = 0; level <= 3; ++level) {
    for (const VariableRow* row : Rows()) {
      SCOPED_TRACE(std::string(row->name) + " at L=" + std::to_string(level));
      auto item = Build(std::string(row->name), {{"HMISTATELOCKING", I16(level)}});
      EXPECT_TRUE(item->readable());
      // Example: TOTSUM1 at level 2 is not writable, while TOTMODE1 at level 1 is writable.
      const bool writable = read_only.contains(row->name)       ? false
                            : administrator.contains(row->name) ? level == 3
                                                                : level > 0;
      EXPECT_EQ(item->writable(), writable);
    }
  }
}

/// One configuration of the values that the rules of these families read.
struct Configuration {
  // Each field feeds the variable listed at the same position in AsValues.
  int level;
  int totalizer1;
  int totalizer2;
  int system_error;
  int process_error;
  int measurand;
  int low_flow;
  int empty_pipe;
  int zero_point;
  int pressure;

  Values AsValues() const {
    return {{"HMISTATELOCKING", I16(level)},
            {"TOTASSIGN1", I16(totalizer1)},
            {"TOTASSIGN2", I16(totalizer2)},
            {"SUPERVISIONASSIGNSYSERROR", I16(system_error)},
            {"SUPERVISIONASSIGNPROCERROR", I16(process_error)},
            {"SUPERVISIONSIMMEASVAR", I16(measurand)},
            {"PROCPARAASSIGNLOWFLOW", I16(low_flow)},
            {"PROCPARAEPD", I16(empty_pipe)},
            {"PROCPARAZEROPOINTADJ", I16(zero_point)},
            {"PROCPARAPRESSUREMODE", I16(pressure)}};
  }
  // Values are cast to int for the trace text. That is enough because every value here is a
  // whole-number code.
  std::string Describe() const {
    std::string text;
    for (const auto& [name, value] : AsValues()) {
      text += name + "=" + std::to_string(static_cast<int>(value.to_number())) + " ";
    }
    return text;
  }
};

/// Whether the variable should be valid in this configuration, written from the requirements
/// independently of the rows; fails the test for a name it does not know.
bool ExpectedValid(std::string_view name, const Configuration& c) {
  // These rows are valid in every configuration, whatever the level or the assignments.
  static const std::set<std::string_view> always = {"TOTASSIGN1",
                                                    "TOTASSIGN2",
                                                    "SUPERVISIONPRESENTSYSCONDSTRING",
                                                    "SUPERVISIONPREVIOUSSYSCONDSTRING",
                                                    "SUPERVISIONASSIGNSYSERROR",
                                                    "SUPERVISIONASSIGNPROCERROR",
                                                    "SUPERVISIONALARMDELAY",
                                                    "SUPERVISIONRST_LOCAL",
                                                    "SUPERVISIONRST",
                                                    "SUPERVISIONOPERATIONHOURS",
                                                    "SUPERVISIONSIMFAILSAFEMODE",
                                                    "SUPERVISIONSIMMEASVAR",
                                                    "PROCPARAASSIGNLOWFLOW",
                                                    "PROCPARAEPD",
                                                    "PROCPARAFIXREFDENSITY",
                                                    "PROCPARAZEROPOINTADJ",
                                                    "PROCPARADENSITYSETVAL",
                                                    "PROCPARAMEASUREFLUID",
                                                    "PROCPARADENSITYADJ",
                                                    "PROCPARARESTOREORIG_LOCAL",
                                                    "PROCPARARESTOREORIG",
                                                    "PROCPARAPRESSUREMODE"};
  if (always.contains(name)) return true;

  // Levels 2 and 3 count as service or administrator. Levels 0 and 1, and any other value, do not.
  const bool service_or_administrator = c.level == 2 || c.level == 3;
  // Rules that test "!= 0" accept any non-zero code, out-of-range ones included. Rules that test
  // "== 1" accept only that code: empty-pipe code 2 leaves the empty-pipe rows invalid, and
  // totalizer code 4 makes no TOTUNIT selector valid.
  const std::map<std::string_view, bool> ruled = {
      {"TOTSUM1", c.totalizer1 != 0},
      {"TOTOVERFLOW1", c.totalizer1 != 0},
      {"TOTMODE1", c.totalizer1 != 0},
      {"TOTRST1_LOCAL", c.totalizer1 != 0},
      {"TOTRST1", c.totalizer1 != 0},
      {"TOTSUM2", c.totalizer2 != 0},
      {"TOTOVERFLOW2", c.totalizer2 != 0},
      {"TOTMODE2", c.totalizer2 != 0},
      {"TOTRST2_LOCAL", c.totalizer2 != 0},
      {"TOTRST2", c.totalizer2 != 0},
      {"TOTUNITMASS1", c.totalizer1 == 1},
      {"TOTUNITMASS2", c.totalizer2 == 1},
      {"TOTUNITVOL1", c.totalizer1 == 2},
      {"TOTUNITVOL2", c.totalizer2 == 2},
      {"TOTUNITSTDVOL1", c.totalizer1 == 3},
      {"TOTUNITSTDVOL2", c.totalizer2 == 3},
      {"TOTALLRST_LOCAL", c.totalizer1 != 0 || c.totalizer2 != 0},
      {"TOTALLRST", c.totalizer1 != 0 || c.totalizer2 != 0},
      {"TOTALLFAILSAFEMODE", c.totalizer1 != 0 || c.totalizer2 != 0},
      {"TOTSUMTOT1", c.level == 3},
      {"TOTSUMTOT2", c.level == 3},
      {"TOTSUMINVENTTOT1", c.level == 3},
      {"TOTSUMINVENTTOT2", c.level == 3},
      {"PROCPARASTOREORIG", c.level == 3},
      {"TOTSUMINVENT1", service_or_administrator},
      {"TOTSUMINVENT2", service_or_administrator},
      {"TOTOVERFLOWINVENT1", service_or_administrator},
      {"TOTOVERFLOWINVENT2", service_or_administrator},
      {"SERVICECORIOLISMONITORINTERVAL", service_or_administrator},
      {"SUPERVISIONRSTFCTBLOCKFAILURE", c.level == 2},
      {"SUPERVISIONOPERATIONHOURSSINCERESET", c.level == 2},
      {"SUPERVISIONCATEGORYSYSERROR", c.system_error != 0},
      {"SUPERVISIONCATEGORYPROCERROR", c.process_error != 0},
      {"SUPERVISIONSIMVAL", c.measurand != 0},
      {"PROCPARALOWFLOWCUTONVAL", c.low_flow != 0},
      {"PROCPARALOWFLOWCUTHYST", c.low_flow != 0},
      {"PROCPARAEPDEMPTYADJUST", c.empty_pipe == 1},
      {"PROCPARAEPDFULLADJUST", c.empty_pipe == 1},
      {"PROCPARAEPDRESPONSETIME", c.empty_pipe == 1},
      {"PROCPARAEPDEXCITERCURRMAX", c.empty_pipe == 1},
      {"PROCPARAZEROPOINT", c.zero_point == 1},
      {"PROCPARAPRESSURE", c.pressure == 1},
  };
  const auto it = ruled.find(name);
  if (it != ruled.end()) return it->second;
  // A row without a rule fails the test and is expected to be invalid. A new row therefore has to
  // be added to one of the two lists above.
  ADD_FAILURE() << name << " has no expected validity";
  return false;
}

TEST_F(TotalizerSupervisionProcessTest, ValidityFollowsAssignmentsSwitchesAndAccessLevel) {
  // Codes 4, 20, 90 and -1 lie outside the choices offered. They check that the rules compare
  // codes as written. For example, {1, 4, 0, ...} keeps TOTSUM1 valid but leaves every TOTUNIT
  // selector invalid.
  const Configuration configurations[] = {
      {0, 0, 0, 0, 0, 0, 0, 0, 0, 0},  {1, 1, 0, 20, 6, 1, 1, 1, 1, 1},
      {2, 0, 2, 0, 0, 2, 3, 0, 0, 0},  {3, 3, 3, 1, 0, 6, 0, 1, 0, 1},
      {2, 2, 1, 0, 14, 0, 2, 2, 2, 2}, {3, 0, 1, 90, 9, 7, 4, 0, 1, 0},
      {1, 4, 0, 0, 0, 0, 0, 1, 0, 0},  {0, 0, 4, 1, 1, -1, -1, -1, -1, -1},
  };
  for (const Configuration& c : configurations) {
    SCOPED_TRACE(c.Describe());
    // Each configuration is stored once, and then every row's validity is asked for under it.
    Set(c.AsValues());
    for (const VariableRow* row : Rows()) {
      const std::string name(row->name);
      // The expected value comes from ExpectedValid and not from the row's rule, so both the
      // validity request and the attribute build are checked against it.
      const bool expected = ExpectedValid(row->name, c);
      // A stale answer on the host's object must not survive the request.
      Item(name)->set_valid(!expected);
      EXPECT_EQ(Valid(name), expected) << name;
      // The attribute builder decides the same.
      Item(name)->set_valid(!expected);
      EXPECT_EQ(Build(name)->valid(), expected) << name;
    }
  }
}

TEST_F(TotalizerSupervisionProcessTest, RulesReadEveryComparisonInWritingOrder) {
  struct Case {
    const char* name;
    std::vector<std::string> reads;
  };
  // With TOTASSIGN1 = 1 and level 2, the first comparison of each rule is already true. The reads
  // still cover both sides of each "or". A row that is always valid, such as TOTASSIGN1, reads
  // nothing.
  const Case cases[] = {
      // The first assignment already decides, yet the second is read too.
      {"TOTALLRST", {"TOTASSIGN1", "TOTASSIGN2"}},
      {"TOTSUMINVENT1", {"HMISTATELOCKING", "HMISTATELOCKING"}},
      {"SERVICECORIOLISMONITORINTERVAL", {"HMISTATELOCKING", "HMISTATELOCKING"}},
      {"PROCPARAEPDEXCITERCURRMAX", {"PROCPARAEPD"}},
      {"TOTASSIGN1", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto lines =
        Trace(c.name, ddhost::Op::Validity, {{"TOTASSIGN1", I16(1)}, {"HMISTATELOCKING", I16(2)}});
    EXPECT_EQ(ReadVariables(lines), c.reads);
  }
}

// ---------------------------------------------------------------------------------------------
// The rows as data

const std::vector<std::string> kEnglish = {"en"};
// These lists are the expected language tags, in the order the sections must appear, English
// first.
const std::vector<std::string> kEnglishGerman = {"en", "de"};
const std::vector<std::string> kFourLanguages = {"en", "de", "fr", "it"};

/// The languages of a label or entry of these families: four unless named here.
const std::vector<std::string>& Languages(std::string_view name, std::optional<int> code) {
  // These four totals have English-only labels. Every other label of these families carries four
  // languages.
  static const std::set<std::string_view> english_labels = {"TOTSUMTOT1", "TOTSUMTOT2",
                                                            "TOTSUMINVENTTOT1", "TOTSUMINVENTTOT2"};
  // A call without a code is asked about the label. A call with a code is asked about that entry.
  if (!code) return english_labels.contains(name) ? kEnglish : kFourLanguages;
  if (name.starts_with("TOTUNIT")) return kEnglish;
  if (name == "SUPERVISIONASSIGNSYSERROR") {
    // System-error entries 2 to 9 are English only, and entry 24 is English and German.
    if (*code >= 2 && *code <= 9) return kEnglish;
    if (*code == 24) return kEnglishGerman;
  }
  if (name == "SUPERVISIONRSTFCTBLOCKFAILURE" && (*code == 18 || *code == 22)) return kEnglish;
  return kFourLanguages;
}

// languages holds the tags this text must carry, in order. The form of the text itself is checked
// for all rows in text_rules_test.cpp.
struct Text {
  std::string where;
  std::string_view text;
  std::vector<std::string> languages;
};

// Collects the label, the constant unit and each entry of every row under test. A constant unit
// starting with "E7 " is left out as a plain exponent text, and every other constant unit is
// expected to carry English only.
std::vector<Text> OwnTexts() {
  std::vector<Text> texts;
  for (const VariableRow* row : Rows()) {
    const std::string name(row->name);
    if (row->label) texts.push_back({name + " label", *row->label, Languages(row->name, {})});
    // Exponent units are plain texts; the other constant units are English sections.
    if (row->unit.kind == Unit::Constant && !row->unit.text.starts_with("E7 ")) {
      texts.push_back({name + " unit", row->unit.text, kEnglish});
    }
    for (const EnumDef& entry : row->entries) {
      texts.push_back({name + " entry " + std::to_string(entry.code), entry.text,
                       Languages(row->name, entry.code)});
    }
  }
  return texts;
}

TEST(TotalizerSupervisionProcessRows, EveryRowIsAFunctionBlockParameter) {
  const auto rows = Rows();
  // The total of the three families plus the two appended rows is 64, so an added or lost row
  // changes this count.
  EXPECT_EQ(rows.size(), 29u + 15u + 18u + 2u);
  for (const VariableRow* row : rows) {
    SCOPED_TRACE(row->name);
    EXPECT_EQ(row->shape, Shape::FunctionBlock);
    EXPECT_NE(row->validity, ValidityKind::None);
    // validity_rule is set exactly when the kind is Rule. A rule without a pointer, or a pointer
    // under another kind, fails the test.
    EXPECT_EQ(row->validity == ValidityKind::Rule, row->validity_rule != nullptr);
    EXPECT_TRUE(row->label.has_value());
    EXPECT_FALSE(row->help.has_value());
    EXPECT_NE(row->handling.kind, Handling::Untouched);
    EXPECT_NE(row->type, -1);
    // Each enumerated row is one byte wide and has at least one entry.
    if (row->type == ddc::kEnumeratedType) {
      EXPECT_EQ(row->size, 1);
      EXPECT_FALSE(row->entries.empty());
    }
  }
}

TEST(TotalizerSupervisionProcessRows, CodeLimitIsTheLargestCodeUnlessTheDeviceReservesMore) {
  // These three rows reserve a code limit above their largest entry. For example, the system-error
  // choice reserves 455.
  const std::map<std::string_view, std::int32_t> wider = {{"SUPERVISIONASSIGNSYSERROR", 455},
                                                          {"SUPERVISIONRST_LOCAL", 15},
                                                          {"SUPERVISIONRSTFCTBLOCKFAILURE", 49}};
  for (const VariableRow* row : Rows()) {
    if (row->type != ddc::kEnumeratedType) continue;
    SCOPED_TRACE(row->name);
    std::set<std::int32_t> codes;
    // largest starts at 0, so a row whose codes were all negative would expect a code limit of 0.
    std::int32_t largest = 0;
    for (const EnumDef& e : row->entries) {
      // Because the codes go into a set, each duplicate code is reported once per repeat.
      EXPECT_TRUE(codes.insert(e.code).second) << "code " << e.code << " twice";
      largest = std::max(largest, e.code);
    }
    const auto it = wider.find(row->name);
    // Every other enumerated row must have its largest entry code as its code limit.
    EXPECT_EQ(row->code_limit, it == wider.end() ? largest : it->second);
  }
}

// The form of every text is checked for all rows alike (text_rules_test.cpp).
TEST(TotalizerSupervisionProcessRows, TextsCarryExactlyTheirLanguages) {
  for (const Text& t : OwnTexts()) {
    SCOPED_TRACE(t.where + ": " + std::string(t.text));
    const auto sections = Split(t.text);
    ASSERT_TRUE(sections.has_value()) << "not in the tagged form";
    // Tags must match exactly, in number and order, so a missing translation or an extra one both
    // fail.
    EXPECT_EQ(Tags(*sections), t.languages);
  }
}

// This is a plain fixture, used for the tests that need no item lookup and no action names.
class TotalizerSupervisionProcessBuilt : public VariableTest {};

TEST_F(TotalizerSupervisionProcessBuilt, HostReceivesTheRowsTextsUnchanged) {
  for (const VariableRow* row : Rows()) {
    SCOPED_TRACE(row->name);
    // These values satisfy every guard: level 3, each module in its slot, both flags at 1, and the
    // fluid measured. Every entry of the row should therefore be offered.
    auto item = Build(std::string(row->name), {{"HMISTATELOCKING", I16(3)},
                                               {"HWBLOCKTABLEENTRY2", I16(68)},
                                               {"HWBLOCKTABLEENTRY3", I16(72)},
                                               {"HWBLOCKTABLEENTRY4", I16(76)},
                                               {"is_PulseAssign", I16(1)},
                                               {"is_FreqAssign", I16(1)},
                                               {"PROCPARAMEASUREFLUID", I16(1)}});
    EXPECT_EQ(item->label(), std::optional<std::string>(*row->label));
    EXPECT_FALSE(item->help());
    // With every guard satisfied, every entry arrives with its text and an empty help.
    const auto& entries = item->type()->enum_entries();
    // The entry count and the order must match the row. The row's text reaches the host unchanged
    // as the description, with an empty help.
    ASSERT_EQ(entries.size(), row->entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
      EXPECT_EQ(entries[i].first, row->entries[i].code);
      EXPECT_EQ(entries[i].second->description(), std::optional<std::string>(row->entries[i].text));
      EXPECT_EQ(entries[i].second->help(), std::optional<std::string>(""));
    }
  }
}

}  // namespace
}  // namespace cv80::testing
