// The outputs and the status input: units that follow assignments and fitted modules, entries
// offered by access level and configuration, validity with its staged reads, and the texts.
#include <gtest/gtest.h>

#include <algorithm>
#include <bitset>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "frame/item_tables.hpp"
#include "variable_fixture.hpp"
#include "variables/auxiliary.hpp"
#include "variables/current_output.hpp"
#include "variables/pulse_frequency_output.hpp"
#include "variables/status_input.hpp"
#include "variables/status_relay_output.hpp"

namespace cv80::testing {
namespace {

/// The rows of the four families, in registration order of each family.
std::vector<const VariableRow*> Rows() {
  // The rows are collected as pointers into the four family tables. The tests below walk current
  // output, pulse/frequency, status output and status input in that order.
  std::vector<const VariableRow*> rows;
  for (const VariableRow& row : kCurrentOutputVariables) rows.push_back(&row);
  for (const VariableRow& row : kPulseFrequencyOutputVariables) rows.push_back(&row);
  for (const VariableRow& row : kStatusRelayOutputVariables) rows.push_back(&row);
  for (const VariableRow& row : kStatusInputVariables) rows.push_back(&row);
  return rows;
}

// These are the six host-side flags. FlagRows looks them up among the auxiliary rows, and a test
// below checks that they carry no validity or handling. is_FreqSymmetry is also one of the values
// that FREQOUTPMEASURINGMODE reads for its entries.
const std::vector<std::string> kFlags = {"is_CurrSymmetry", "is_Curr2Symmetry", "is_FreqSymmetry",
                                         "is_RelSymmetry",  "is_PulseAssign",   "is_FreqAssign"};

/// Everything the outputs' builders read, at values that switch every block off: no module
/// fitted, no assignment, locked.
Values Baseline() {
  // Slot codes of 0 mean no module in slots 2 to 4, and level 0 is locked. A test that wants a
  // block must therefore add both its module code and any assignment it needs.
  return {{"HMISTATELOCKING", I16(0)},     {"HWBLOCKTABLEENTRY2", I16(0)},
          {"HWBLOCKTABLEENTRY3", I16(0)},  {"HWBLOCKTABLEENTRY4", I16(0)},
          {"VERSIONINFOIOSWREV", I16(0)},  {"PROCPARAEPD", I16(0)},
          {"is_FreqSymmetry", I16(0)},     {"CURROUTPASSIGN", I16(0)},
          {"CURROUTPSIMMODE", I16(0)},     {"CURROUTPADJSEL", I16(0)},
          {"CURROUTPASSIGN2", I16(0)},     {"CURROUTPSIMMODE2", I16(0)},
          {"CURROUTPADJSEL2", I16(0)},     {"PULSEFREQOUTPOPERATIONMODE", I16(0)},
          {"FREQOUTPASSIGN", I16(0)},      {"FREQOUTPFAILSAFEMODE", I16(0)},
          {"FREQOUTPSIMMODE", I16(0)},     {"PULSEOUTPASSIGN", I16(0)},
          {"PULSEOUTPSIMMODE", I16(0)},    {"STATERELOUTPASSIGN", I16(0)},
          {"STATERELOUTPSIMMODE", I16(0)}, {"STATEINPASSIGN", I16(0)},
          {"STATEINPSIM", I16(0)},         {"SYSUNITMASSFLOW", I16(0)},
          {"SYSUNITVOLFLOW", I16(0)},      {"SYSUNITSTDVOLFLOW", I16(0)},
          {"SYSUNITDENSITY", I16(0)},      {"SYSUNITSTDDENSITY", I16(0)},
          {"SYSUNITTEMPERATURE", I16(0)},  {"SYSUNITMASS", I16(0)},
          {"SYSUNITVOL", I16(0)},          {"SYSUNITSTDVOL", I16(0)}};
}

/// The baseline with some values changed.
Values With(const Values& changes) {
  Values values = Baseline();
  // Changes are appended rather than merged. A changed name then appears twice in the list, the
  // baseline entry first and the change last.
  values.insert(values.end(), changes.begin(), changes.end());
  return values;
}

std::string Describe(const Values& changes) {
  std::string text;
  // This gives "NAME=value" pairs joined by single blanks for SCOPED_TRACE. For example,
  // CURROUTPASSIGN 2 with SYSUNITMASSFLOW 6 gives "CURROUTPASSIGN=2 SYSUNITMASSFLOW=6". The value
  // is cast to int, so it prints without decimals, and empty changes give "".
  for (const auto& [name, value] : changes) {
    text += (text.empty() ? "" : " ") + name + "=" +
            std::to_string(static_cast<int>(value.to_number()));
  }
  return text;
}

// OutputsTest adds two trace and action helpers to the shared variable fixture.
class OutputsTest : public VariableTest {
 protected:
  /// The variables a traced request read, in reading order.
  static std::vector<std::string> Reads(const std::vector<std::string>& lines) {
    std::vector<std::string> names;
    for (const std::string& line : lines) {
      // A read looks like 'X.Assign("NAME", 0)'. Lines with a different second argument or layout
      // are skipped rather than misparsed.
      constexpr std::string_view kTail = "\", 0)";
      const auto at = line.find(".Assign(\"");
      if (at == std::string::npos || !line.ends_with(kTail)) continue;
      // 9 is the length of '.Assign("', so begin points at the name's first character. The name
      // ends five characters before the line does, where the tail '", 0)' starts.
      const auto begin = at + 9;
      names.push_back(line.substr(begin, line.size() - kTail.size() - begin));
    }
    return names;
  }

  static std::vector<std::string> ActionNames(const ddhost::HostVariableItem& item,
                                              std::size_t which) {
    std::vector<std::string> names;
    const auto& list = item.actions()[which];
    // A null list means the item has no actions in that slot. It returns an empty vector, which
    // the action tests compare against.
    if (!list) return names;
    for (const auto& ref : list->entries()) {
      auto key = ddhost::RefKey(ref);
      // Each entry must resolve to a method. A failed lookup is recorded, and the loop goes on so
      // that the remaining entries are still reported.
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

TEST_F(OutputsTest, UnitsFollowAssignmentAndFittedModule) {
  struct Case {
    const char* name;
    Values changes;
    std::optional<std::string> unit;
  };
  // The unit is optional so that the last case, a pulse simulation value with no unit at all, is
  // told apart from the empty text that an unknown assignment gives. For example, assignment 2
  // with mass-flow selector 6 gives "|en|kg/h", while selector 24, outside the table, gives "".
  const Case cases[] = {
      // Current output 1: the service values have fixed units, the test points none.
      {"CURROUTPASSIGNEDVAL20MA", {{"CURROUTPASSIGN", I16(84)}}, "|en|Hz"},
      {"CURROUTPASSIGNEDVAL20MA", {{"CURROUTPASSIGN", I16(85)}}, "|en|mA"},
      {"CURROUTPASSIGNEDVAL20MA", {{"CURROUTPASSIGN", I16(11)}}, ""},
      {"CURROUTPASSIGNEDVAL04MA", {{"CURROUTPASSIGN", I16(0)}}, ""},
      {"CURROUTPASSIGNEDVAL04MA",
       {{"CURROUTPASSIGN", I16(2)}, {"SYSUNITMASSFLOW", I16(6)}},
       "|en|kg/h"},
      {"CURROUTPASSIGNEDVAL20MA",
       {{"CURROUTPASSIGN", I16(5)}, {"SYSUNITVOLFLOW", I16(18)}},
       "|en|l/h"},
      {"CURROUTPASSIGNEDVAL20MA",
       {{"CURROUTPASSIGN", I16(6)}, {"SYSUNITSTDVOLFLOW", I16(2)}},
       "|en|Nl/h"},
      {"CURROUTPASSIGNEDVAL04MA",
       {{"CURROUTPASSIGN", I16(7)}, {"SYSUNITDENSITY", I16(4)}},
       "|en|kg/m³"},
      {"CURROUTPASSIGNEDVAL04MA",
       {{"CURROUTPASSIGN", I16(8)}, {"SYSUNITSTDDENSITY", I16(2)}},
       "|en|kg/Nm³"},
      // Temperatures show the short unit, not the selector's entry.
      {"CURROUTPASSIGNEDVAL20MA",
       {{"CURROUTPASSIGN", I16(9)}, {"SYSUNITTEMPERATURE", I16(2)}},
       "|en|°F"},
      {"CURROUTPASSIGNEDVAL20MA", {{"CURROUTPASSIGN", I16(3)}}, ""},
      {"CURROUTPASSIGNEDVAL20MA", {{"CURROUTPASSIGN", I16(2)}, {"SYSUNITMASSFLOW", I16(24)}}, ""},
      // Current output 2 needs its module in slot 2 or 3.
      {"CURROUTPASSIGNEDVAL04MA2",
       {{"HWBLOCKTABLEENTRY2", I16(96)}, {"CURROUTPASSIGN2", I16(84)}},
       "|en|Hz"},
      {"CURROUTPASSIGNEDVAL20MA2",
       {{"HWBLOCKTABLEENTRY3", I16(96)},
        {"CURROUTPASSIGN2", I16(9)},
        {"SYSUNITTEMPERATURE", I16(1)}},
       "|en|K"},
      {"CURROUTPASSIGNEDVAL20MA2", {{"CURROUTPASSIGN2", I16(84)}}, ""},
      {"CURROUTPASSIGNEDVAL20MA2",
       {{"HWBLOCKTABLEENTRY2", I16(68)},
        {"HWBLOCKTABLEENTRY3", I16(72)},
        {"HWBLOCKTABLEENTRY4", I16(96)},
        {"CURROUTPASSIGN2", I16(85)}},
       ""},
      // Frequency output: a blank in pulse mode, nothing without the module.
      {"FREQOUTPSTARTVAL", {{"HWBLOCKTABLEENTRY3", I16(68)}, {"FREQOUTPASSIGN", I16(77)}}, " "},
      {"FREQOUTPENDVAL",
       {{"HWBLOCKTABLEENTRY2", I16(68)},
        {"PULSEFREQOUTPOPERATIONMODE", I16(1)},
        {"FREQOUTPASSIGN", I16(5)},
        {"SYSUNITVOLFLOW", I16(18)}},
       "|en|l/h"},
      {"FREQOUTPENDVAL",
       {{"HWBLOCKTABLEENTRY2", I16(68)},
        {"PULSEFREQOUTPOPERATIONMODE", I16(1)},
        {"FREQOUTPASSIGN", I16(77)}},
       "|en|Hz"},
      {"FREQOUTPSTARTVAL",
       {{"HWBLOCKTABLEENTRY3", I16(68)},
        {"PULSEFREQOUTPOPERATIONMODE", I16(1)},
        {"FREQOUTPASSIGN", I16(78)}},
       "|en|mA"},
      // The current outputs' service codes mean nothing here.
      {"FREQOUTPSTARTVAL",
       {{"HWBLOCKTABLEENTRY3", I16(68)},
        {"PULSEFREQOUTPOPERATIONMODE", I16(1)},
        {"FREQOUTPASSIGN", I16(84)}},
       ""},
      {"FREQOUTPSTARTVAL",
       {{"PULSEFREQOUTPOPERATIONMODE", I16(1)}, {"FREQOUTPASSIGN", I16(77)}},
       ""},
      {"FREQOUTPSTARTVAL", {{"PULSEFREQOUTPOPERATIONMODE", I16(0)}}, ""},
      // Pulse output: a quantity per pulse.
      {"PULSEOUTPVAL",
       {{"HWBLOCKTABLEENTRY2", I16(68)}, {"PULSEOUTPASSIGN", I16(5)}, {"SYSUNITVOL", I16(4)}},
       "|en|l/P"},
      {"PULSEOUTPVAL",
       {{"HWBLOCKTABLEENTRY3", I16(68)}, {"PULSEOUTPASSIGN", I16(2)}, {"SYSUNITMASS", I16(1)}},
       "|en|kg/P"},
      {"PULSEOUTPVAL",
       {{"HWBLOCKTABLEENTRY3", I16(68)}, {"PULSEOUTPASSIGN", I16(6)}, {"SYSUNITSTDVOL", I16(3)}},
       "|en|Scf/P"},
      {"PULSEOUTPVAL", {{"PULSEOUTPASSIGN", I16(5)}, {"SYSUNITVOL", I16(4)}}, ""},
      // Status output: the flow direction shows the mass-flow unit on the on-value only.
      {"STATERELOUTPVALON",
       {{"HWBLOCKTABLEENTRY3", I16(72)},
        {"STATERELOUTPASSIGN", I16(6)},
        {"SYSUNITMASSFLOW", I16(6)}},
       "|en|kg/h"},
      {"STATERELOUTPVALOFF",
       {{"HWBLOCKTABLEENTRY3", I16(72)},
        {"STATERELOUTPASSIGN", I16(6)},
        {"SYSUNITMASSFLOW", I16(6)}},
       ""},
      {"STATERELOUTPVALOFF",
       {{"HWBLOCKTABLEENTRY3", I16(72)},
        {"STATERELOUTPASSIGN", I16(7)},
        {"SYSUNITMASSFLOW", I16(4)}},
       "|en|kg/s"},
      {"STATERELOUTPVALON",
       {{"HWBLOCKTABLEENTRY3", I16(72)},
        {"STATERELOUTPASSIGN", I16(14)},
        {"SYSUNITSTDVOLFLOW", I16(2)}},
       "|en|Nl/h"},
      {"STATERELOUTPVALOFF",
       {{"HWBLOCKTABLEENTRY3", I16(72)},
        {"STATERELOUTPASSIGN", I16(16)},
        {"SYSUNITSTDDENSITY", I16(4)}},
       "|en|lb/Scf"},
      {"STATERELOUTPVALON",
       {{"HWBLOCKTABLEENTRY3", I16(72)},
        {"STATERELOUTPASSIGN", I16(17)},
        {"SYSUNITTEMPERATURE", I16(0)}},
       "|en|°C"},
      {"STATERELOUTPVALON",
       {{"HWBLOCKTABLEENTRY3", I16(72)}, {"STATERELOUTPASSIGN", I16(110)}},
       "|en|Hz"},
      {"STATERELOUTPVALOFF",
       {{"HWBLOCKTABLEENTRY3", I16(72)}, {"STATERELOUTPASSIGN", I16(111)}},
       "|en|mA"},
      // The current outputs' codes of the same measured values mean nothing here.
      {"STATERELOUTPVALON", {{"HWBLOCKTABLEENTRY3", I16(72)}, {"STATERELOUTPASSIGN", I16(2)}}, ""},
      // Slot 2 does not take the status output.
      {"STATERELOUTPVALON", {{"HWBLOCKTABLEENTRY2", I16(72)}, {"STATERELOUTPASSIGN", I16(7)}}, ""},
      // Constant units stay whatever is fitted; a simulated pulse count has none.
      {"FREQOUTPFAILSAFEVAL", {}, "|en|Hz"},
      {"PULSEOUTPSIMVAL", {{"HWBLOCKTABLEENTRY2", I16(68)}}, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + Describe(c.changes));
    auto item = Build(c.name, With(c.changes));
    // ASSERT_TRUE leaves the whole test, not just this case, so a row that fails to build hides
    // the cases after it.
    ASSERT_TRUE(item);
    EXPECT_EQ(item->unit(), c.unit);
  }
}

TEST_F(OutputsTest, CurrentOutput2WithoutModuleReadsOnlyTheModuleCodes) {
  // Without module 96 in slot 2 or 3, the builder stops at the module codes for both validity and
  // unit. The assignment of 84, which would otherwise give Hz, is never read.
  const auto lines = Trace("CURROUTPASSIGNEDVAL20MA2", ddhost::Op::Attrs,
                           With({{"HMISTATELOCKING", I16(1)}, {"CURROUTPASSIGN2", I16(84)}}));
  // Validity, handling, unit: the assignment is never looked at.
  EXPECT_EQ(Reads(lines),
            (std::vector<std::string>{"HWBLOCKTABLEENTRY2", "HWBLOCKTABLEENTRY3", "HMISTATELOCKING",
                                      "HWBLOCKTABLEENTRY2", "HWBLOCKTABLEENTRY3"}));
  // Counting SetConstantUnit lines checks that the unit is set exactly once. The find below checks
  // that this one call set the empty text.
  const auto units = std::count_if(lines.begin(), lines.end(), [](const std::string& line) {
    return line.find(".SetConstantUnit(") != std::string::npos;
  });
  EXPECT_EQ(units, 1);
  EXPECT_NE(std::find(lines.begin(), lines.end(), "VariableItem#3.SetConstantUnit(\"\")"),
            lines.end());
}

// ---------------------------------------------------------------------------------------------
// Entries

TEST_F(OutputsTest, OptionalEntriesFollowAccessLevelAndConfiguration) {
  struct Case {
    const char* name;
    Values changes;
    std::vector<int> codes;
  };
  // These are the measured-value codes every assignment offers at every access level. The extras
  // are 84 and 85 at level 2, or 11 at level 3, for the current outputs, and 77 and 78 at level 2
  // only for the frequency output.
  const std::vector<int> measured = {0, 2, 5, 6, 7, 8, 9};
  // plus takes its vector by value, so each call returns a new list and leaves measured and the
  // status lists unchanged for later cases.
  auto plus = [](std::vector<int> codes, std::initializer_list<int> more) {
    codes.insert(codes.end(), more);
    return codes;
  };
  const std::vector<int> status_base = {0, 1, 2, 3, 4, 6, 7, 8, 14, 15, 16, 17};
  // PROCPARAEPD at 1 inserts code 5 into the status output's list. At 2, as at the baseline's 0,
  // the list stays without it.
  const std::vector<int> status_with_epd = {0, 1, 2, 3, 4, 5, 6, 7, 8, 14, 15, 16, 17};
  const Case cases[] = {
      {"CURROUTPASSIGN", {{"HMISTATELOCKING", I16(0)}}, measured},
      {"CURROUTPASSIGN", {{"HMISTATELOCKING", I16(1)}}, measured},
      {"CURROUTPASSIGN", {{"HMISTATELOCKING", I16(2)}}, plus(measured, {84, 85})},
      {"CURROUTPASSIGN", {{"HMISTATELOCKING", I16(3)}}, plus(measured, {11})},
      {"CURROUTPASSIGN2",
       {{"HMISTATELOCKING", I16(2)}, {"HWBLOCKTABLEENTRY2", I16(96)}},
       plus(measured, {84, 85})},
      {"CURROUTPASSIGN2",
       {{"HMISTATELOCKING", I16(3)}, {"HWBLOCKTABLEENTRY2", I16(96)}},
       plus(measured, {11})},
      {"FREQOUTPASSIGN", {{"HMISTATELOCKING", I16(1)}}, measured},
      {"FREQOUTPASSIGN", {{"HMISTATELOCKING", I16(2)}}, plus(measured, {77, 78})},
      // The frequency output has no test points.
      {"FREQOUTPASSIGN", {{"HMISTATELOCKING", I16(3)}}, measured},
      {"PULSEOUTPASSIGN", {{"HMISTATELOCKING", I16(2)}}, {0, 2, 5, 6}},
      {"STATERELOUTPASSIGN", {{"HMISTATELOCKING", I16(1)}}, status_base},
      {"STATERELOUTPASSIGN",
       {{"HMISTATELOCKING", I16(1)}, {"PROCPARAEPD", I16(1)}},
       status_with_epd},
      {"STATERELOUTPASSIGN",
       {{"HMISTATELOCKING", I16(2)}, {"PROCPARAEPD", I16(1)}},
       plus(status_with_epd, {110, 111})},
      {"STATERELOUTPASSIGN",
       {{"HMISTATELOCKING", I16(2)}, {"PROCPARAEPD", I16(2)}},
       plus(status_base, {110, 111})},
      {"STATERELOUTPASSIGN", {{"HMISTATELOCKING", I16(3)}}, status_base},
      {"STATEINPASSIGN", {{"HMISTATELOCKING", I16(1)}}, {0, 1, 2, 4, 6, 7}},
      {"STATEINPASSIGN", {{"HMISTATELOCKING", I16(2)}}, {0, 1, 2, 4, 6, 7}},
      {"STATEINPASSIGN", {{"HMISTATELOCKING", I16(3)}}, {0, 1, 2, 3, 4, 6, 7}},
      {"FREQOUTPMEASURINGMODE", {{"is_FreqSymmetry", I16(0)}}, {0}},
      {"FREQOUTPMEASURINGMODE", {{"is_FreqSymmetry", I16(1)}}, {0, 1}},
      {"FREQOUTPMEASURINGMODE", {{"is_FreqSymmetry", I16(2)}}, {0}},
      // The other measuring modes have nothing to check first.
      {"PULSEOUTPMEASURINGMODE", {{"is_FreqSymmetry", I16(0)}}, {0, 1}},
      {"CURROUTPMEASURINGMODE", {{"is_FreqSymmetry", I16(0)}}, {0, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + Describe(c.changes));
    auto item = Build(c.name, With(c.changes));
    ASSERT_TRUE(item);
    // The comparison is ordered, so the entries must come out in ascending code order as listed,
    // not just as the same set.
    EXPECT_EQ(Codes(*item), c.codes);
  }
}

TEST_F(OutputsTest, CodeLimitKeepsTheDevicesRangeWhateverIsOffered) {
  struct Case {
    const char* name;
    int limit;
  };
  for (Case c : {Case{"CURROUTPASSIGN", 96}, Case{"CURROUTPASSIGN2", 96},
                 Case{"STATERELOUTPASSIGN", 116}, Case{"STATEINPASSIGN", 10}}) {
    for (int level = 0; level <= 3; ++level) {
      SCOPED_TRACE(std::string(c.name) + " at L=" + std::to_string(level));
      // PROCPARAEPD is 1 so that the largest status-output list is offered. The limit must still
      // be the same at every level from 0 to 3.
      auto item = Build(c.name, With({{"HMISTATELOCKING", I16(level)}, {"PROCPARAEPD", I16(1)}}));
      // code_limit is fixed per variable: 96 for both current-output assignments, 116 for the
      // status output and 10 for the status input.
      EXPECT_EQ(item->type()->code_limit(), std::optional<std::int32_t>(c.limit));
    }
  }
}

TEST_F(OutputsTest, CurrentSpansDifferBetweenTheOutputs) {
  // Output 1 offers only the HART spans, output 2 only the others: no code in common.
  const std::vector<int> first = Codes(*Build("CURROUTPSPAN"));
  const std::vector<int> second = Codes(*Build("CURROUTPSPAN2"));
  // Without these checks an empty list would pass the disjointness loop vacuously.
  ASSERT_FALSE(first.empty());
  ASSERT_FALSE(second.empty());
  for (int code : first) {
    EXPECT_EQ(std::find(second.begin(), second.end(), code), second.end()) << code;
  }
  for (const auto& [code, entry] : Build("CURROUTPSPAN")->type()->enum_entries()) {
    // value_or("") turns an entry without a description into a mismatch for output 1 and a match
    // for output 2.
    EXPECT_NE(entry->description().value_or("").find("HART"), std::string::npos) << code;
  }
  for (const auto& [code, entry] : Build("CURROUTPSPAN2")->type()->enum_entries()) {
    EXPECT_EQ(entry->description().value_or("").find("HART"), std::string::npos) << code;
  }
}

// ---------------------------------------------------------------------------------------------
// Validity

TEST_F(OutputsTest, ValidityEdgeCases) {
  struct Case {
    const char* name;
    Values changes;
    bool valid;
  };
  // With module 68 in slot 3 and operation mode 0, only the pulse side of the block is valid. The
  // pulse parameters also need PULSEOUTPASSIGN set.
  const Values pulse_in_slot3 = {{"HWBLOCKTABLEENTRY3", I16(68)},
                                 {"PULSEFREQOUTPOPERATIONMODE", I16(0)}};
  const Values status_output = {{"HWBLOCKTABLEENTRY3", I16(72)}, {"STATERELOUTPASSIGN", I16(6)}};
  const Values status_input = {{"HWBLOCKTABLEENTRY4", I16(76)}, {"STATEINPASSIGN", I16(3)}};
  // and_ copies its first list, so pulse_in_slot3 is reused unchanged by every case that extends
  // it.
  auto and_ = [](Values values, const Values& more) {
    values.insert(values.end(), more.begin(), more.end());
    return values;
  };
  // Several cases sit on an edge. CURROUTPASSIGN at 85 keeps the 4 mA value valid and 86 does not.
  // Revision 3 leaves the pulse simulation mode invalid and 4 makes it valid. Fail-safe mode 1
  // shows the fail-safe value and 0 hides it.
  const Case cases[] = {
      // A flow's span starts at zero: no 4 mA value for "MASS FLOW".
      {"CURROUTPASSIGNEDVAL20MA", {{"CURROUTPASSIGN", I16(2)}}, true},
      {"CURROUTPASSIGNEDVAL04MA", {{"CURROUTPASSIGN", I16(2)}}, false},
      {"CURROUTPASSIGNEDVAL20MA", {{"CURROUTPASSIGN", I16(0)}}, false},
      {"CURROUTPASSIGNEDVAL04MA", {{"CURROUTPASSIGN", I16(0)}}, false},
      {"CURROUTPASSIGNEDVAL04MA", {{"CURROUTPASSIGN", I16(7)}}, true},
      {"CURROUTPASSIGNEDVAL04MA", {{"CURROUTPASSIGN", I16(85)}}, true},
      {"CURROUTPASSIGNEDVAL04MA", {{"CURROUTPASSIGN", I16(86)}}, false},
      {"CURROUTPASSIGN", {}, true},
      // Adjusting output 1 needs service or administrator access, then a selected point.
      {"CURROUTPADJSEL", {{"CURROUTPASSIGN", I16(2)}, {"HMISTATELOCKING", I16(1)}}, false},
      {"CURROUTPADJSEL", {{"CURROUTPASSIGN", I16(2)}, {"HMISTATELOCKING", I16(2)}}, true},
      {"CURROUTPADJVAL",
       {{"CURROUTPASSIGN", I16(2)}, {"HMISTATELOCKING", I16(3)}, {"CURROUTPADJSEL", I16(0)}},
       false},
      {"CURROUTPADJVAL",
       {{"CURROUTPASSIGN", I16(2)}, {"HMISTATELOCKING", I16(3)}, {"CURROUTPADJSEL", I16(2)}},
       true},
      {"CURROUTPMEASURINGMODE", {{"CURROUTPASSIGN", I16(2)}, {"HMISTATELOCKING", I16(2)}}, false},
      {"CURROUTPMEASURINGMODE", {{"CURROUTPASSIGN", I16(2)}, {"HMISTATELOCKING", I16(3)}}, true},
      // Output 2 in either of its slots, not in slot 4.
      {"CURROUTPASSIGN2", {{"HWBLOCKTABLEENTRY3", I16(96)}}, true},
      {"CURROUTPASSIGN2", {{"HWBLOCKTABLEENTRY4", I16(96)}}, false},
      {"CURROUTPSPAN2", {{"HWBLOCKTABLEENTRY2", I16(96)}, {"CURROUTPASSIGN2", I16(5)}}, true},
      {"CURROUTPSPAN2", {{"CURROUTPASSIGN2", I16(5)}}, false},
      {"CURROUTPSIMVAL2",
       {{"HWBLOCKTABLEENTRY2", I16(96)}, {"CURROUTPASSIGN2", I16(5)}, {"CURROUTPSIMMODE2", I16(1)}},
       true},
      // Module 68 in slot 3 in pulse mode: the pulse side only, its parameters once assigned.
      {"FREQOUTPASSIGN", pulse_in_slot3, false},
      {"PULSEOUTPASSIGN", pulse_in_slot3, true},
      {"PULSEOUTPVAL", pulse_in_slot3, false},
      {"PULSEOUTPVAL", and_(pulse_in_slot3, {{"PULSEOUTPASSIGN", I16(2)}}), true},
      {"PULSEOUTPSIMMODE",
       and_(pulse_in_slot3, {{"PULSEOUTPASSIGN", I16(2)}, {"VERSIONINFOIOSWREV", I16(3)}}), false},
      {"PULSEOUTPSIMMODE",
       and_(pulse_in_slot3, {{"PULSEOUTPASSIGN", I16(2)}, {"VERSIONINFOIOSWREV", I16(4)}}), true},
      {"FREQOUTPSTARTVAL",
       {{"HWBLOCKTABLEENTRY2", I16(68)},
        {"PULSEFREQOUTPOPERATIONMODE", I16(1)},
        {"FREQOUTPASSIGN", I16(5)}},
       false},
      {"FREQOUTPSTARTVAL",
       {{"HWBLOCKTABLEENTRY2", I16(68)},
        {"PULSEFREQOUTPOPERATIONMODE", I16(1)},
        {"FREQOUTPASSIGN", I16(78)}},
       true},
      {"FREQOUTPFAILSAFEVAL",
       {{"HWBLOCKTABLEENTRY2", I16(68)},
        {"PULSEFREQOUTPOPERATIONMODE", I16(1)},
        {"FREQOUTPASSIGN", I16(2)},
        {"FREQOUTPFAILSAFEMODE", I16(1)}},
       true},
      {"FREQOUTPFAILSAFEVAL",
       {{"HWBLOCKTABLEENTRY2", I16(68)},
        {"PULSEFREQOUTPOPERATIONMODE", I16(1)},
        {"FREQOUTPASSIGN", I16(2)},
        {"FREQOUTPFAILSAFEMODE", I16(0)}},
       false},
      // The measuring modes need the administrator, in either operation mode.
      {"PULSEOUTPMEASURINGMODE",
       {{"HMISTATELOCKING", I16(3)},
        {"HWBLOCKTABLEENTRY2", I16(68)},
        {"PULSEFREQOUTPOPERATIONMODE", I16(1)}},
       true},
      {"FREQOUTPMEASURINGMODE",
       {{"HMISTATELOCKING", I16(2)}, {"HWBLOCKTABLEENTRY2", I16(68)}},
       false},
      // Status output: flow direction has an on-value and a time constant, no off-value.
      {"STATERELOUTPVALON", status_output, true},
      {"STATERELOUTPTIMECONST", status_output, true},
      {"STATERELOUTPVALOFF", status_output, false},
      {"STATERELOUTPTIMECONST",
       {{"HWBLOCKTABLEENTRY3", I16(72)}, {"STATERELOUTPASSIGN", I16(110)}},
       false},
      {"STATERELOUTPVALOFF",
       {{"HWBLOCKTABLEENTRY3", I16(72)}, {"STATERELOUTPASSIGN", I16(111)}},
       true},
      {"STATERELOUTPVALON",
       {{"HWBLOCKTABLEENTRY2", I16(72)}, {"STATERELOUTPASSIGN", I16(6)}},
       false},
      // Status input: the display test cannot be simulated.
      {"STATEINPSIM", status_input, false},
      {"STATEINPACTIVELEVEL", status_input, true},
      {"STATEINPSIM", {{"HWBLOCKTABLEENTRY4", I16(76)}, {"STATEINPASSIGN", I16(4)}}, true},
      {"STATEINPACTIVELEVEL", {{"HWBLOCKTABLEENTRY3", I16(76)}, {"STATEINPASSIGN", I16(3)}}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + Describe(c.changes));
    // Each case first asks the validity rule directly under the changed values. The line after it
    // asks the item built by the attribute builder, and both must agree.
    EXPECT_EQ(Valid(c.name, With(c.changes)), c.valid);
    // The attribute builder decides the same.
    EXPECT_EQ(Build(c.name)->valid(), c.valid);
  }
}

/// Values that satisfy every condition of the outputs' rules apart from modules and mode.
Values Favourable(int operation_mode) {
  // Level 3, revision 4, nonzero assignments, simulation modes on and fail-safe mode 1 satisfy
  // every later stage of the rules seen above. That leaves only the slot codes and the operation
  // mode to decide validity.
  return With({{"HMISTATELOCKING", I16(3)},
               {"VERSIONINFOIOSWREV", I16(4)},
               {"CURROUTPASSIGN", I16(7)},
               {"CURROUTPSIMMODE", I16(1)},
               {"CURROUTPADJSEL", I16(1)},
               {"CURROUTPASSIGN2", I16(7)},
               {"CURROUTPSIMMODE2", I16(1)},
               {"CURROUTPADJSEL2", I16(1)},
               {"PULSEFREQOUTPOPERATIONMODE", I16(operation_mode)},
               {"FREQOUTPASSIGN", I16(7)},
               {"FREQOUTPFAILSAFEMODE", I16(1)},
               {"FREQOUTPSIMMODE", I16(1)},
               {"PULSEOUTPASSIGN", I16(2)},
               {"PULSEOUTPSIMMODE", I16(1)},
               {"STATERELOUTPASSIGN", I16(7)},
               {"STATERELOUTPSIMMODE", I16(1)},
               {"STATEINPASSIGN", I16(1)},
               {"STATEINPSIM", I16(1)}});
}

enum class Block { CurrentOutput1, CurrentOutput2, PulseFrequency, StatusOutput, StatusInput };

// The block is chosen by name prefix. CURROUTP names ending in '2', such as CURROUTPSPAN2, belong
// to output 2, and other CURROUTP names belong to output 1. Names matching none of the prefixes,
// including FREQOUTP, PULSEOUTP and PULSEFREQOUTP, fall to the pulse/frequency block.
Block BlockOf(std::string_view name) {
  if (name.starts_with("CURROUTP")) {
    return name.ends_with('2') ? Block::CurrentOutput2 : Block::CurrentOutput1;
  }
  if (name.starts_with("STATERELOUTP")) return Block::StatusOutput;
  if (name.starts_with("STATEINP")) return Block::StatusInput;
  return Block::PulseFrequency;
}

TEST_F(OutputsTest, OptionalBlocksExistOnlyWithTheirModuleInTheirSlot) {
  struct Slots {
    int slot2, slot3, slot4;
    std::set<Block> fitted;
  };
  // Module 96 (current output 2) and 68 (pulse/frequency) count in slot 2 or 3, 72 (status output)
  // only in slot 3, and 76 (status input) only in slot 4. The last two rows put each module in a
  // slot that does not take it, so no optional block appears.
  const Slots configurations[] = {
      {0, 0, 0, {}},
      {96, 68, 76, {Block::CurrentOutput2, Block::PulseFrequency, Block::StatusInput}},
      {68, 96, 0, {Block::CurrentOutput2, Block::PulseFrequency}},
      {0, 72, 76, {Block::StatusOutput, Block::StatusInput}},
      // Modules in slots that do not take them.
      {72, 76, 96, {}},
      {0, 0, 68, {}},
  };
  for (const Slots& s : configurations) {
    for (int mode : {0, 1}) {
      Values values = Favourable(mode);
      // These are appended after Favourable's baseline zeros for the same three slot codes.
      values.insert(values.end(), {{"HWBLOCKTABLEENTRY2", I16(s.slot2)},
                                   {"HWBLOCKTABLEENTRY3", I16(s.slot3)},
                                   {"HWBLOCKTABLEENTRY4", I16(s.slot4)}});
      // The values are set once per configuration and mode. Each Valid call below passes only the
      // name.
      Set(values);
      for (const VariableRow* row : Rows()) {
        const std::string_view name = row->name;
        SCOPED_TRACE(std::string(name) + " slots " + std::to_string(s.slot2) + "/" +
                     std::to_string(s.slot3) + "/" + std::to_string(s.slot4) + " mode " +
                     std::to_string(mode));
        const Block block = BlockOf(name);
        // Current output 1 is expected in every configuration.
        bool expected = block == Block::CurrentOutput1 || s.fitted.contains(block);
        if (block == Block::PulseFrequency && expected) {
          // Each operation mode has its own parameters; the mode and the measuring modes
          // belong to both.
          const bool shared = name == "PULSEFREQOUTPOPERATIONMODE" ||
                              name == "FREQOUTPMEASURINGMODE" || name == "PULSEOUTPMEASURINGMODE";
          const bool frequency = name.starts_with("FREQOUTP");
          // In mode 1 only FREQOUTP names are expected, and in mode 0 only the others. For
          // example, FREQOUTPSTARTVAL is expected in mode 1 and not in mode 0, while the three
          // shared names are expected in both.
          expected = shared || frequency == (mode == 1);
        }
        EXPECT_EQ(Valid(std::string(name)), expected);
      }
    }
  }
}

TEST_F(OutputsTest, StagedRulesReadLaterStagesOnlyWhenEarlierOnesHold) {
  struct Case {
    const char* name;
    Values changes;
    std::vector<std::string> reads;
    bool valid;
  };
  // The reads stop at the first stage that fails. FREQOUTPMEASURINGMODE at level 1 reads only
  // HMISTATELOCKING, although module 68 is fitted. PULSEOUTPSIMVAL at revision 3 never reaches
  // PULSEOUTPSIMMODE.
  const Case cases[] = {
      // Neither pulse/frequency module: only the two module codes are read.
      {"FREQOUTPENDFREQ", {}, {"HWBLOCKTABLEENTRY2", "HWBLOCKTABLEENTRY3"}, false},
      {"FREQOUTPENDFREQ",
       {{"HWBLOCKTABLEENTRY2", I16(68)}, {"PULSEFREQOUTPOPERATIONMODE", I16(0)}},
       {"HWBLOCKTABLEENTRY2", "HWBLOCKTABLEENTRY3", "PULSEFREQOUTPOPERATIONMODE"},
       false},
      {"FREQOUTPSIMVAL",
       {{"HWBLOCKTABLEENTRY2", I16(68)},
        {"PULSEFREQOUTPOPERATIONMODE", I16(1)},
        {"FREQOUTPASSIGN", I16(0)},
        {"FREQOUTPSIMMODE", I16(1)}},
       {"HWBLOCKTABLEENTRY2", "HWBLOCKTABLEENTRY3", "PULSEFREQOUTPOPERATIONMODE", "FREQOUTPASSIGN",
        "FREQOUTPSIMMODE"},
       false},
      // Access level first, the module after it.
      {"FREQOUTPMEASURINGMODE",
       {{"HMISTATELOCKING", I16(1)}, {"HWBLOCKTABLEENTRY2", I16(68)}},
       {"HMISTATELOCKING"},
       false},
      {"PULSEOUTPMEASURINGMODE",
       {{"HMISTATELOCKING", I16(3)}, {"HWBLOCKTABLEENTRY3", I16(68)}},
       {"HMISTATELOCKING", "HWBLOCKTABLEENTRY2", "HWBLOCKTABLEENTRY3"},
       true},
      // The simulation value is a third stage behind the revision and the assignment.
      {"PULSEOUTPSIMVAL",
       {{"HWBLOCKTABLEENTRY3", I16(68)},
        {"VERSIONINFOIOSWREV", I16(3)},
        {"PULSEOUTPASSIGN", I16(2)},
        {"PULSEOUTPSIMMODE", I16(1)}},
       {"HWBLOCKTABLEENTRY2", "HWBLOCKTABLEENTRY3", "VERSIONINFOIOSWREV", "PULSEOUTPASSIGN",
        "PULSEFREQOUTPOPERATIONMODE"},
       false},
      {"PULSEOUTPSIMVAL",
       {{"HWBLOCKTABLEENTRY3", I16(68)},
        {"VERSIONINFOIOSWREV", I16(4)},
        {"PULSEOUTPASSIGN", I16(2)},
        {"PULSEOUTPSIMMODE", I16(1)}},
       {"HWBLOCKTABLEENTRY2", "HWBLOCKTABLEENTRY3", "VERSIONINFOIOSWREV", "PULSEOUTPASSIGN",
        "PULSEFREQOUTPOPERATIONMODE", "PULSEOUTPSIMMODE"},
       true},
      // Output 1's adjustment value: the selected point only at service or administrator access.
      {"CURROUTPADJVAL",
       {{"HMISTATELOCKING", I16(1)}, {"CURROUTPASSIGN", I16(2)}, {"CURROUTPADJSEL", I16(1)}},
       {"HMISTATELOCKING", "HMISTATELOCKING", "CURROUTPASSIGN"},
       false},
      {"CURROUTPADJVAL",
       {{"HMISTATELOCKING", I16(2)}, {"CURROUTPASSIGN", I16(2)}, {"CURROUTPADJSEL", I16(1)}},
       {"HMISTATELOCKING", "HMISTATELOCKING", "CURROUTPASSIGN", "CURROUTPADJSEL"},
       true},
      // Output 2's adjustment value: the module first, then one stage in writing order.
      {"CURROUTPADJVAL2",
       {{"HMISTATELOCKING", I16(1)}, {"HWBLOCKTABLEENTRY2", I16(96)}, {"CURROUTPASSIGN2", I16(0)}},
       {"HWBLOCKTABLEENTRY2", "HWBLOCKTABLEENTRY3", "CURROUTPASSIGN2", "CURROUTPADJSEL2",
        "HMISTATELOCKING", "HMISTATELOCKING"},
       false},
      {"CURROUTPADJSEL2",
       {{"HMISTATELOCKING", I16(3)}, {"HWBLOCKTABLEENTRY3", I16(96)}, {"CURROUTPASSIGN2", I16(2)}},
       {"HWBLOCKTABLEENTRY2", "HWBLOCKTABLEENTRY3", "HMISTATELOCKING", "HMISTATELOCKING",
        "CURROUTPASSIGN2"},
       true},
      // Output 1 is always fitted: no module code is read.
      {"CURROUTPSIMVAL",
       {{"CURROUTPASSIGN", I16(0)}, {"CURROUTPSIMMODE", I16(1)}},
       {"CURROUTPASSIGN", "CURROUTPSIMMODE"},
       false},
      {"STATERELOUTPVALOFF", {}, {"HWBLOCKTABLEENTRY3"}, false},
      {"STATERELOUTPSIMVAL",
       {{"HWBLOCKTABLEENTRY3", I16(72)},
        {"STATERELOUTPASSIGN", I16(1)},
        {"STATERELOUTPSIMMODE", I16(1)}},
       {"HWBLOCKTABLEENTRY3", "STATERELOUTPASSIGN", "STATERELOUTPSIMMODE"},
       true},
      {"STATEINPSIMVAL", {}, {"HWBLOCKTABLEENTRY4"}, false},
      {"STATEINPSIM",
       {{"HWBLOCKTABLEENTRY4", I16(76)}, {"STATEINPASSIGN", I16(0)}},
       {"HWBLOCKTABLEENTRY4", "STATEINPASSIGN", "STATEINPASSIGN"},
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + Describe(c.changes));
    const auto lines = Trace(c.name, ddhost::Op::Validity, With(c.changes));
    // Reads keeps trace order and repeats, so a stage read twice, such as HMISTATELOCKING for
    // CURROUTPADJVAL, must appear twice here.
    EXPECT_EQ(Reads(lines), c.reads);
    // back() on an empty trace would be undefined, so the test stops first.
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(),
              c.valid ? "VariableItem#3.IsValid() = -1" : "VariableItem#3.IsValid() = 0");
  }
}

// ---------------------------------------------------------------------------------------------
// Handling, classes and actions

TEST_F(OutputsTest, ActualValuesAreReadOnlyAndDynamicEverythingElseEditableWhenUnlocked) {
  // These four are the actual values: read-only at every level and flagged dynamic. Every other
  // row is writable from level 1 on.
  const std::set<std::string_view> actual = {"CURROUTPNOMINALCURR", "CURROUTPNOMINALCURR2",
                                             "FREQOUTPNOMINALVAL", "STATERELOUTPNOMINALSTATE"};
  for (int level = 0; level <= 3; ++level) {
    for (const VariableRow* row : Rows()) {
      SCOPED_TRACE(std::string(row->name) + " at L=" + std::to_string(level));
      auto item = Build(std::string(row->name), With({{"HMISTATELOCKING", I16(level)}}));
      ASSERT_TRUE(item);
      EXPECT_TRUE(item->readable());
      EXPECT_EQ(item->writable(), level > 0 && !actual.contains(row->name));
      // flags() is compared as a 13-bit set. Only the function-block bit, plus the dynamic bit for
      // the four actual values, may be set.
      std::bitset<13> classes;
      classes.set(kClassFunctionBlock);
      if (actual.contains(row->name)) classes.set(kClassDynamic);
      EXPECT_EQ(item->class_flags()->flags(), classes);
    }
  }
}

TEST_F(OutputsTest, ActionListsInTheirOrder) {
  // List 0 holds the pre-edit actions and list 1 the post-edit ones. The loop checks all four
  // lists, so a method placed in the wrong list fails twice: missing from its own and present in
  // another.
  constexpr std::size_t kPreEdit = 0;
  constexpr std::size_t kPostEdit = 1;
  struct Case {
    const char* name;
    std::size_t list;
    std::vector<std::string> methods;
  };
  // The method order is part of the check: the adjustment point is sent before the trim method
  // runs.
  const Case cases[] = {
      {"CURROUTPADJSEL", kPostEdit, {"send_CURROUTPADJSEL", "TrimmCurrOutp1"}},
      {"CURROUTPADJSEL2", kPostEdit, {"send_CURROUTPADJSEL2", "TrimmCurrOutp2"}},
      {"FREQOUTPMEASURINGMODE", kPreEdit, {"IsFreqSymmetry"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto item = Build(c.name);
    ASSERT_TRUE(item);
    for (std::size_t list = 0; list < 4; ++list) {
      EXPECT_EQ(ActionNames(*item, list), list == c.list ? c.methods : std::vector<std::string>{})
          << "list " << list;
    }
  }
  // No other variable of the outputs runs a method.
  for (const VariableRow* row : Rows()) {
    const std::string name(row->name);
    // These three are the rows checked above, each with its expected methods.
    if (name == "CURROUTPADJSEL" || name == "CURROUTPADJSEL2" || name == "FREQOUTPMEASURINGMODE") {
      continue;
    }
    auto item = Build(name);
    for (std::size_t list = 0; list < 4; ++list) EXPECT_FALSE(item->actions()[list]) << name;
  }
}

TEST_F(OutputsTest, HostFlagsAreLocalUnsignedValuesWithoutValidityOrHandling) {
  for (const std::string& name : kFlags) {
    SCOPED_TRACE(name);
    const auto lines = Trace(name);
    for (const std::string& line : lines) {
      EXPECT_EQ(line.find(".SetValidity("), std::string::npos) << line;
      EXPECT_EQ(line.find(".SetHandling("), std::string::npos) << line;
      EXPECT_EQ(line.find("LookupVariable"), std::string::npos) << line;
    }
    // Label before classes before type, as the host-side variables are built.
    const auto position = [&](std::string_view needle) {
      // The lambda returns the index of the first line containing the needle, or lines.size() when
      // none does.
      return std::find_if(
                 lines.begin(), lines.end(),
                 [&](const std::string& line) { return line.find(needle) != std::string::npos; }) -
             lines.begin();
    };
    const auto label = position(".SetLabel(\"|en|" + name + "\")");
    const auto classes = position(".ClassFlags()");
    const auto type = position(".SetTypeCode(3)");
    EXPECT_LT(label, classes);
    EXPECT_LT(classes, type);
    // Since label < classes < type and type must be below lines.size(), this one check also shows
    // that all three calls were found.
    EXPECT_LT(type, static_cast<std::ptrdiff_t>(lines.size()));

    auto item = Build(name);
    std::bitset<13> local;
    local.set(kClassLocal);
    EXPECT_EQ(item->class_flags()->flags(), local);
    // Each flag has a size of 1 and "%G" for both display and edit format.
    EXPECT_EQ(item->type()->size(), std::optional<std::int16_t>(1));
    EXPECT_EQ(item->type()->display_format(), std::optional<std::string>("%G"));
    EXPECT_EQ(item->type()->edit_format(), std::optional<std::string>("%G"));
    // The host's own validity stands.
    for (bool before : {false, true}) {
      // The flags have no validity rule, so Valid must return whatever was last set on the host
      // item, both false and true.
      item->set_valid(before);
      EXPECT_EQ(Valid(name), before);
    }
  }
}

TEST_F(OutputsTest, FrequencyStartValueTraceMatchesGolden) {
  // Module 68 in slot 3 in frequency mode, with volume-flow assignment 5 and selector 18, is the
  // setup where the start value gets "|en|l/h" in the units test. The golden pins the call order
  // for it.
  ExpectGolden("frequency_start_value", Trace("FREQOUTPSTARTVAL", ddhost::Op::Attrs,
                                              With({{"HMISTATELOCKING", I16(1)},
                                                    {"HWBLOCKTABLEENTRY3", I16(68)},
                                                    {"PULSEFREQOUTPOPERATIONMODE", I16(1)},
                                                    {"FREQOUTPASSIGN", I16(5)},
                                                    {"SYSUNITVOLFLOW", I16(18)}})));
}

// ---------------------------------------------------------------------------------------------
// Texts

struct Text {
  // where names the row and the text for the failure trace, for example "CURROUTPSPAN entry 3".
  std::string where;
  std::string_view text;
  // When this is set, only the "en" section is expected, not all four languages.
  bool english_only;
};

/// Labels and entry texts of the rows; the spans and the adjustment points are English only.
std::vector<Text> TextsOf(const std::vector<const VariableRow*>& rows) {
  // Both span rows are English only in all their entries. For the adjustment-point rows, only the
  // entries other than code 0 are English only.
  const std::set<std::string_view> english_entries = {"CURROUTPSPAN", "CURROUTPSPAN2"};
  std::vector<Text> texts;
  for (const VariableRow* row : rows) {
    const std::string name(row->name);
    if (row->label) texts.push_back({name + " label", *row->label, false});
    for (const EnumDef& entry : row->entries) {
      // starts_with covers both CURROUTPADJSEL and CURROUTPADJSEL2. Entry 0 of each still needs
      // all four languages.
      const bool adjust_point =
          std::string_view(row->name).starts_with("CURROUTPADJSEL") && entry.code != 0;
      texts.push_back({name + " entry " + std::to_string(entry.code), entry.text,
                       english_entries.contains(row->name) || adjust_point});
    }
  }
  return texts;
}

// The rows keep the order of kAuxiliaryVariables, not of kFlags.
std::vector<const VariableRow*> FlagRows() {
  std::vector<const VariableRow*> rows;
  for (const VariableRow& row : kAuxiliaryVariables) {
    if (std::find(kFlags.begin(), kFlags.end(), row.name) != kFlags.end()) rows.push_back(&row);
  }
  return rows;
}

// The form of every text is checked for all rows alike (text_rules_test.cpp).
TEST(OutputsRows, TextsCarryTheirLanguages) {
  const std::vector<std::string> four = {"en", "de", "fr", "it"};
  for (const Text& t : TextsOf(Rows())) {
    SCOPED_TRACE(t.where + ": " + std::string(t.text));
    // Split returns no value when a text is not in the tagged form. The ASSERT then skips the tag
    // check for that text.
    const auto sections = Split(t.text);
    ASSERT_TRUE(sections.has_value()) << "not in the tagged form";
    // The tags must be exactly en, de, fr and it in that order, or en alone for the English-only
    // texts.
    EXPECT_EQ(Tags(*sections), t.english_only ? std::vector<std::string>{"en"} : four);
  }
  // The host-side flags are labelled with their own names, in English only.
  const auto flags = FlagRows();
  // An equal count means each of the six flag names has an auxiliary row.
  ASSERT_EQ(flags.size(), kFlags.size());
  for (const VariableRow* row : flags) {
    ASSERT_TRUE(row->label.has_value()) << row->name;
    // A flag's label is its own name tagged as English, for example "|en|is_PulseAssign".
    EXPECT_EQ(std::string(*row->label), "|en|" + std::string(row->name));
  }
}

}  // namespace
}  // namespace cv80::testing
