// The unit selectors, the measured values and the system parameters: which unit a value shows for
// each selector code, what the selectors offer, when symmetric measuring can be chosen, who sees
// and who may write these variables, and the texts of their rows.
#include <gtest/gtest.h>

#include <algorithm>
#include <bitset>
#include <cctype>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "variable_fixture.hpp"
#include "variables/hmi.hpp"
#include "variables/measured_values.hpp"
#include "variables/system_parameters.hpp"
#include "variables/system_units.hpp"
#include "variables/unit_texts.hpp"

namespace cv80::testing {
namespace {

// Adds to the shared fixture only a helper that turns an item's enumeration into plain pairs, so a
// test can compare a whole entry list with one EXPECT_EQ against an expected vector.
class MeasuredValuesTest : public VariableTest {
 protected:
  /// The entries of an enumeration as (code, text), in the order they were added.
  static std::vector<std::pair<int, std::string>> Entries(const ddhost::HostVariableItem& item) {
    // The pairs keep the order in which enum_entries() yields them, so a comparison with a table
    // also checks the entries' order, not just their set.
    std::vector<std::pair<int, std::string>> entries;
    for (const auto& [code, entry] : item.type()->enum_entries()) {
      entries.emplace_back(code, entry->description().value_or("<none>"));
    }
    return entries;
  }
};

/// Every selector a measured value follows, at a code that no case below asks for, so that a
/// value following the wrong selector shows the wrong unit.
const Values kSelectorsAtOne = {
    {"SYSUNITMASSFLOW", I16(1)}, {"SYSUNITVOLFLOW", I16(1)},    {"SYSUNITSTDVOLFLOW", I16(1)},
    {"SYSUNITDENSITY", I16(1)},  {"SYSUNITSTDDENSITY", I16(1)}, {"SYSUNITTEMPERATURE", I16(1)},
    {"SYSUNITMASS", I16(1)},     {"SYSUNITVOL", I16(1)},        {"SYSUNITSTDVOL", I16(1)},
    {"SYSUNITPRESSURE", I16(1)},
};

// Each case builds one measured value with its own selector at a chosen code and checks the unit
// text. For example, MEASVARMASSFLOW with SYSUNITMASSFLOW at 6 must show "|en|kg/h". Codes past
// the table (24, 255, -1) must give an engaged optional holding "", never std::nullopt.
TEST_F(MeasuredValuesTest, MeasuredValuesShowTheUnitOfTheirOwnSelector) {
  struct Case {
    const char* name;
    const char* selector;
    int code;
    const char* unit;
  };
  const Case cases[] = {
      {"MEASVARMASSFLOW", "SYSUNITMASSFLOW", 6, "|en|kg/h"},
      {"MEASVARMASSFLOW", "SYSUNITMASSFLOW", 0, "|en|g/s"},
      {"MEASVARMASSFLOW", "SYSUNITMASSFLOW", 23, "|en|ton/d"},
      // Beyond the table the unit is set, but empty.
      {"MEASVARMASSFLOW", "SYSUNITMASSFLOW", 24, ""},
      {"MEASVARMASSFLOW", "SYSUNITMASSFLOW", 25, ""},
      {"MEASVARMASSFLOW", "SYSUNITMASSFLOW", 255, ""},
      {"MEASVARMASSFLOW", "SYSUNITMASSFLOW", -1, ""},
      {"MEASVARVOLFLOW", "SYSUNITVOLFLOW", 83, "|en|imp.bbl/d PETR."},
      {"MEASVARVOLFLOW", "SYSUNITVOLFLOW", 84, ""},
      {"MEASVARSTDVOLFLOW", "SYSUNITSTDVOLFLOW", 15, "|en|Scf/d"},
      {"MEASVARSTDVOLFLOW", "SYSUNITSTDVOLFLOW", 16, ""},
      {"MEASVARDENSITY", "SYSUNITDENSITY", 5, "|en|SD4°C"},
      {"MEASVARDENSITY", "SYSUNITDENSITY", 20, ""},
      {"MEASVARSTDDENSITY", "SYSUNITSTDDENSITY", 4, "|en|lb/Scf"},
      {"MEASVARSTDDENSITY", "SYSUNITSTDDENSITY", 5, ""},
      {"MEASVARTEMPERATURE", "SYSUNITTEMPERATURE", 2, "|en|°F"},
      {"MEASVARTEMPERATURE", "SYSUNITTEMPERATURE", 3, "|en|R"},
      {"MEASVARTEMPERATURE", "SYSUNITTEMPERATURE", 4, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " with " + c.selector + " = " + std::to_string(c.code));
    // Every selector is reset to 1 before each build. Only the selector passed to Build then
    // differs, so a value that reads a neighbouring selector shows the unit of code 1 and the case
    // fails.
    Set(kSelectorsAtOne);
    auto item = Build(c.name, {{c.selector, I16(c.code)}});
    // The expectation is wrapped in std::optional, so "" means a unit that is set but empty, which
    // differs from no unit at all.
    EXPECT_EQ(item->unit(), std::optional<std::string>(c.unit));
  }
}

// Three builds in a row with no reset between them. The unit must follow the code of each build (6
// gives kg/h, 24 gives empty, 18 gives lb/h) rather than keep the text of an earlier one.
TEST_F(MeasuredValuesTest, UnitOfANewSelectorCodeShowsAtTheNextBuild) {
  EXPECT_EQ(Build("MEASVARMASSFLOW", {{"SYSUNITMASSFLOW", I16(6)}})->unit(),
            std::optional<std::string>("|en|kg/h"));
  EXPECT_EQ(Build("MEASVARMASSFLOW", {{"SYSUNITMASSFLOW", I16(24)}})->unit(),
            std::optional<std::string>(""));
  EXPECT_EQ(Build("MEASVARMASSFLOW", {{"SYSUNITMASSFLOW", I16(18)}})->unit(),
            std::optional<std::string>("|en|lb/h"));
}

// Temperature is left out here because its entries carry an explanation that its value drops, as
// the next test checks. Pressure has no measured value among these cases.
TEST_F(MeasuredValuesTest, SelectorsOfferTheUnitsTheirValuesShow) {
  // A value shows, for every code its selector offers, the text of that very entry.
  struct Case {
    const char* selector;
    const char* value;
  };
  const Case cases[] = {
      {"SYSUNITMASSFLOW", "MEASVARMASSFLOW"},     {"SYSUNITVOLFLOW", "MEASVARVOLFLOW"},
      {"SYSUNITSTDVOLFLOW", "MEASVARSTDVOLFLOW"}, {"SYSUNITDENSITY", "MEASVARDENSITY"},
      {"SYSUNITSTDDENSITY", "MEASVARSTDDENSITY"},
  };
  for (const Case& c : cases) {
    // The selector's own entry list drives the loop, so each code it offers is tried, and a code
    // added to the table is covered without changing this test.
    const auto entries = Entries(*Build(c.selector));
    // Without this guard, an empty entry list would skip the inner loop and let the case pass with
    // nothing checked.
    ASSERT_FALSE(entries.empty()) << c.selector;
    for (const auto& [code, text] : entries) {
      SCOPED_TRACE(std::string(c.selector) + " = " + std::to_string(code));
      EXPECT_EQ(Build(c.value, {{c.selector, I16(code)}})->unit(),
                std::optional<std::string>(text));
    }
  }
}

// The temperature selector's third entry is "|en|°F (FAHRENHEIT)". Its value must show "|en|°F",
// the same text the first test expects for code 2.
TEST_F(MeasuredValuesTest, TemperatureShowsItsUnitWithoutTheSelectorsExplanation) {
  const auto entries = Entries(*Build("SYSUNITTEMPERATURE"));
  ASSERT_EQ(entries.size(), 4u);
  EXPECT_EQ(entries[2].second, "|en|°F (FAHRENHEIT)");
  for (const auto& [code, text] : entries) {
    SCOPED_TRACE(text);
    const auto unit = Build("MEASVARTEMPERATURE", {{"SYSUNITTEMPERATURE", I16(code)}})->unit();
    // When a text has no " (", find returns npos and substr(0, npos) keeps the whole text. An
    // entry without an explanation must therefore match the unit exactly.
    ASSERT_TRUE(unit.has_value());
    // The unit is the entry's text up to its explanation in brackets.
    EXPECT_EQ(*unit, text.substr(0, text.find(" (")));
  }
}

// For each selector, the entries must equal its UnitText table in code, text and order. The type
// must be an enumeration of size 1, and every entry's help must be set but empty.
TEST_F(MeasuredValuesTest, SelectorsOfferExactlyTheirUnitTexts) {
  struct Case {
    const char* selector;
    std::span<const UnitText> texts;
  };
  const Case cases[] = {
      {"SYSUNITMASSFLOW", kMassFlowUnits},
      {"SYSUNITMASS", kMassUnits},
      {"SYSUNITVOLFLOW", kVolumeFlowUnits},
      {"SYSUNITVOL", kVolumeUnits},
      {"SYSUNITSTDVOLFLOW", kCorrectedVolumeFlowUnits},
      {"SYSUNITSTDVOL", kCorrectedVolumeUnits},
      {"SYSUNITDENSITY", kDensityUnits},
      {"SYSUNITSTDDENSITY", kReferenceDensityUnits},
      {"SYSUNITTEMPERATURE", kTemperatureSelections},
      {"SYSUNITNOMINALDIAMETER", kNominalDiameterUnits},
      {"SYSUNITPRESSURE", kPressureSelections},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.selector);
    auto item = Build(c.selector);
    std::vector<std::pair<int, std::string>> expected;
    for (const UnitText& t : c.texts) expected.emplace_back(t.code, std::string(t.text));
    EXPECT_EQ(Entries(*item), expected);
    EXPECT_EQ(item->type()->code(), std::optional<std::int32_t>(ddc::kEnumeratedType));
    EXPECT_EQ(item->type()->size(), std::optional<std::int16_t>(1));
    // The limit is taken from the table's last element, so each table is expected to end with its
    // largest code.
    EXPECT_EQ(item->type()->code_limit(), std::optional<std::int32_t>(c.texts.back().code));
    for (const auto& [code, entry] : item->type()->enum_entries()) {
      EXPECT_EQ(entry->help(), std::optional<std::string>("")) << code;
    }
  }
}

// Measuring mode offers codes 0 and 1 only while all four output flags are 1. Clearing any single
// flag leaves just code 0.
TEST_F(MeasuredValuesTest, SymmetryIsOfferedOnlyWhileEveryOutputAllowsIt) {
  const char* flags[] = {"is_CurrSymmetry", "is_Curr2Symmetry", "is_FreqSymmetry",
                         "is_RelSymmetry"};
  struct Case {
    const char* cleared;  // the flag at 0, the others at 1; none: all at 1
    std::vector<int> codes;
  };
  const Case cases[] = {
      {nullptr, {0, 1}},        {"is_CurrSymmetry", {0}}, {"is_Curr2Symmetry", {0}},
      {"is_FreqSymmetry", {0}}, {"is_RelSymmetry", {0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cleared ? c.cleared : "all at 1");
    Values values;
    for (const char* flag : flags) {
      // Each flag gets 0 when it is the cleared one and 1 otherwise. With cleared null, the whole
      // condition is false and every flag is 1.
      values.emplace_back(flag, I16(c.cleared && std::string_view(flag) == c.cleared ? 0 : 1));
    }
    auto item = Build("SYSPARAMEASURINGMODE", values);
    EXPECT_EQ(Codes(*item), c.codes);
    // The limit stays the device's range, whatever is offered.
    EXPECT_EQ(item->type()->code_limit(), std::optional<std::int32_t>(1));
  }
  // A flag the methods never set to 1 counts as not allowing it.
  auto item = Build("SYSPARAMEASURINGMODE", {{"is_CurrSymmetry", I16(2)},
                                             {"is_Curr2Symmetry", I16(1)},
                                             {"is_FreqSymmetry", I16(1)},
                                             {"is_RelSymmetry", I16(1)}});
  // The value 2 is not 0, yet symmetry is still withheld, so only an exact 1 enables it.
  EXPECT_EQ(Codes(*item), std::vector<int>{0});
}

// Trace records the variables read while the attributes are computed. HMISTATELOCKING is read
// first, then the four flags in their written order.
TEST_F(MeasuredValuesTest, SymmetryGuardReadsEveryFlagInItsWrittenOrder) {
  const std::vector<std::string> expected = {"HMISTATELOCKING", "is_CurrSymmetry",
                                             "is_Curr2Symmetry", "is_FreqSymmetry",
                                             "is_RelSymmetry"};
  // A first flag at 0 already decides, yet the others are read all the same.
  for (int first : {1, 0}) {
    // Running with the first flag at both 1 and 0 shows that the guard does not stop reading once
    // the result is settled.
    SCOPED_TRACE("is_CurrSymmetry = " + std::to_string(first));
    const auto lines = Trace("SYSPARAMEASURINGMODE", ddhost::Op::Attrs,
                             {{"is_CurrSymmetry", I16(first)},
                              {"is_Curr2Symmetry", I16(1)},
                              {"is_FreqSymmetry", I16(1)},
                              {"is_RelSymmetry", I16(1)}});
    EXPECT_EQ(ReadVariables(lines), expected);
  }
}

TEST_F(MeasuredValuesTest, MeasuringModeComputesTheFlagsBeforeItIsEdited) {
  auto item = Build("SYSPARAMEASURINGMODE");
  std::vector<std::string> names;
  // Slot 0 of actions() is taken as the pre-edit list. The ASSERT stops the test before
  // dereferencing an empty slot.
  const auto& pre_edit = item->actions()[0];
  ASSERT_TRUE(pre_edit);
  for (const auto& ref : pre_edit->entries()) {
    // RefKey yields (name, kind) for a reference. Each one must be a method, and the names are
    // collected in list order.
    auto key = ddhost::RefKey(ref);
    ASSERT_TRUE(key.has_value());
    EXPECT_EQ(key->second, ddc::kMethodKind) << key->first;
    names.push_back(key->first);
  }
  EXPECT_EQ(names, (std::vector<std::string>{"IsCurrSymmetry", "IsCurr2Symmetry", "IsFreqSymmetry",
                                             "IsRelSymmetry"}));
  // Slots 1 to 3 must stay empty, so measuring mode runs the flag methods only before an edit.
  for (std::size_t which : {1u, 2u, 3u}) EXPECT_FALSE(item->actions()[which]) << which;
  // No other variable of these families runs anything.
  for (const char* name : {"SYSPARAFLOWDAMPING", "SYSUNITMASSFLOW", "MEASVARMASSFLOW"}) {
    SCOPED_TRACE(name);
    auto other = Build(name);
    // Every action slot of these sample items must be empty.
    for (const auto& list : other->actions()) EXPECT_FALSE(list);
  }
}

// ---------------------------------------------------------------------------------------------
// Validity, access and classes of the three families.

/// The rows of the three families, in registration order.
std::vector<const VariableRow*> Rows() {
  // The order is measured values, then system parameters, then system units. Every test built on
  // Rows() walks them in that order.
  std::vector<const VariableRow*> rows;
  for (const VariableRow& row : kMeasuredValueVariables) rows.push_back(&row);
  for (const VariableRow& row : kSystemParameterVariables) rows.push_back(&row);
  for (const VariableRow& row : kSystemUnitVariables) rows.push_back(&row);
  return rows;
}

/// What the device measures and reports.
const std::set<std::string_view> kMeasuredValues = {"MEASVARMASSFLOW",   "MEASVARVOLFLOW",
                                                    "MEASVARSTDVOLFLOW", "MEASVARDENSITY",
                                                    "MEASVARSTDDENSITY", "MEASVARTEMPERATURE"};

// For each measured-value row and lock level 0 to 3, measured values are valid at every level,
// while the other rows are valid only at level 3. For example, a switch is invalid at level 2 and
// valid at level 3.
TEST_F(MeasuredValuesTest, OnlyTheAdministratorSeesTheSwitchesBesideTheMeasuredValues) {
  for (const VariableRow& row : kMeasuredValueVariables) {
    const std::string name(row.name);
    const bool measured = kMeasuredValues.contains(row.name);
    for (int level = 0; level <= 3; ++level) {
      SCOPED_TRACE(name + " at L=" + std::to_string(level));
      const bool expected = measured || level == 3;
      EXPECT_EQ(Valid(name, {{"HMISTATELOCKING", I16(level)}}), expected);
      // The attribute builder decides the same way.
      EXPECT_EQ(Build(name)->valid(), expected);
    }
  }
}

// Each item is first marked invalid, then asked for validity at the lowest level. The answer must
// come from the rule rather than the stored flag.
TEST_F(MeasuredValuesTest, SelectorsSettingsAndMeasuredValuesOverrideAStaleAnswer) {
  for (const VariableRow* row : Rows()) {
    const std::string name(row->name);
    // The switches are skipped because the previous test shows they are invalid below level 3, so
    // true cannot be expected for them at level 0.
    if (name.starts_with("MEASVAR") && !kMeasuredValues.contains(row->name)) continue;
    SCOPED_TRACE(name);
    host_.Find(name, ddc::kVariableKind)->As<ddhost::HostVariableItem>()->set_valid(false);
    EXPECT_TRUE(Valid(name, {{"HMISTATELOCKING", I16(0)}}));
  }
}

// All rows are readable at every level. Measured values are never writable, and every other row is
// writable from level 1 upward, so at level 0 nothing is writable.
TEST_F(MeasuredValuesTest, MeasuredValuesAreNeverWritableEverythingElseFromCustomerAccessOn) {
  for (const VariableRow* row : Rows()) {
    const std::string name(row->name);
    const bool measured = kMeasuredValues.contains(row->name);
    for (int level = 0; level <= 3; ++level) {
      SCOPED_TRACE(name + " at L=" + std::to_string(level));
      auto item = Build(name, {{"HMISTATELOCKING", I16(level)}});
      EXPECT_TRUE(item->readable());
      EXPECT_EQ(item->writable(), !measured && level > 0);
    }
  }
}

// Each row carries the function-block class. Only the measured values and MEASVARDISPTESTPOINT
// also carry the dynamic class, and no other bit of the 13 may be set.
TEST_F(MeasuredValuesTest, ValuesThatChangeWhileTheDeviceRunsAreDynamic) {
  for (const VariableRow* row : Rows()) {
    SCOPED_TRACE(row->name);
    auto item = Build(std::string(row->name));
    std::bitset<13> expected;
    expected.set(kClassFunctionBlock);
    if (kMeasuredValues.contains(row->name) || row->name == "MEASVARDISPTESTPOINT") {
      expected.set(kClassDynamic);
    }
    EXPECT_EQ(item->class_flags()->flags(), expected);
    // The item's label must equal the row's label, and no item has help.
    EXPECT_EQ(item->label(), std::optional<std::string>(*row->label));
    EXPECT_EQ(item->help(), std::nullopt);
  }
}

// Each case checks a float type with exactly one minimum and one maximum, each stored under key 0.
// Densities start at 0 and the dampings run from 0 to 100 seconds.
TEST_F(MeasuredValuesTest, DensitiesAndDampingsCannotGoNegative) {
  struct Case {
    const char* name;
    double min;
    double max;
    std::optional<std::string> unit;
  };
  const Case cases[] = {
      {"MEASVARDENSITY", 0, 1e21, std::nullopt},
      {"MEASVARSTDDENSITY", 0, 1e21, std::nullopt},
      {"MEASVARMASSFLOW", -1e21, 1e21, std::nullopt},
      {"MEASVARTEMPERATURE", -1e21, 1e21, std::nullopt},
      {"MEASVARDISPTESTPOINT", -1e21, 1e21, std::nullopt},
      {"SYSPARADENSITYDAMPING", 0, 100, "|en|s"},
      {"SYSPARAFLOWDAMPING", 0, 100, "|en|s"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto item = Build(c.name);
    const auto& type = *item->type();
    EXPECT_EQ(type.code(), std::optional<std::int32_t>(ddc::kFloatType));
    EXPECT_EQ(type.size(), std::nullopt);
    ASSERT_EQ(type.min_values().size(), 1u);
    ASSERT_EQ(type.max_values().size(), 1u);
    EXPECT_EQ(type.min_values()[0], std::make_pair(0, F64(c.min)));
    EXPECT_EQ(type.max_values()[0], std::make_pair(0, F64(c.max)));
    // Display and edit formats must agree, whatever they are.
    EXPECT_EQ(type.display_format(), type.edit_format());
    // Only the dampings are checked for a unit here. The measured values get theirs from
    // selectors, as the earlier tests show.
    if (c.unit) {
      EXPECT_EQ(item->unit(), c.unit);
    }
  }
  // Without a unit of its own, the test point never sets one.
  EXPECT_EQ(Build("MEASVARDISPTESTPOINT")->unit(), std::nullopt);
}

// ---------------------------------------------------------------------------------------------
// The rows as data: their texts.

const std::vector<std::string> kEnglish = {"en"};
const std::vector<std::string> kFourLanguages = {"en", "de", "fr", "it"};

// A text to check, with a readable location for the trace, and the language tags it must carry in
// order.
struct Text {
  std::string where;
  // The view points into the row data, which outlives the returned vector.
  std::string_view text;
  std::vector<std::string> languages;
};

/// Every text of the three families with the languages it must carry: the test point's and the
/// switches' labels, the selectors' entries and the units are English; the rest in four languages.
std::vector<Text> AllTexts() {
  // The English-only labels are the test point's and those of any row whose name contains
  // CYCASSIGN. The entries of every SYSUNIT row are English.
  std::vector<Text> texts;
  for (const VariableRow* row : Rows()) {
    const std::string name(row->name);
    const bool english_label =
        name == "MEASVARDISPTESTPOINT" || name.find("CYCASSIGN") != std::string::npos;
    const bool english_entries = name.starts_with("SYSUNIT");
    if (row->label) {
      texts.push_back({name + " label", *row->label, english_label ? kEnglish : kFourLanguages});
    }
    for (const EnumDef& entry : row->entries) {
      texts.push_back({name + " entry " + std::to_string(entry.code), entry.text,
                       english_entries ? kEnglish : kFourLanguages});
    }
    // Only a constant unit has its own text. Units taken from a selector are covered by the
    // selector's entries.
    if (row->unit.kind == Unit::Constant)
      texts.push_back({name + " unit", row->unit.text, kEnglish});
  }
  return texts;
}

// The rows themselves are checked without building items. A rule pointer must be present exactly
// when the validity kind is Rule, and no row may keep handling Untouched or type -1.
TEST(MeasuredValuesRows, EveryRowIsAFunctionBlockParameter) {
  for (const VariableRow* row : Rows()) {
    SCOPED_TRACE(row->name);
    EXPECT_EQ(row->shape, Shape::FunctionBlock);
    EXPECT_NE(row->validity, ValidityKind::None);
    EXPECT_EQ(row->validity == ValidityKind::Rule, row->validity_rule != nullptr);
    EXPECT_TRUE(row->label.has_value());
    EXPECT_FALSE(row->help.has_value());
    EXPECT_NE(row->handling.kind, Handling::Untouched);
    EXPECT_NE(row->type, -1);
  }
}

// The form of every text is checked for all rows alike (text_rules_test.cpp).
TEST(MeasuredValuesRows, TextsCarryExactlyTheirLanguages) {
  for (const Text& t : AllTexts()) {
    SCOPED_TRACE(t.where + ": " + std::string(t.text));
    // Split gives std::nullopt for a text not in tagged form, and the ASSERT stops that case
    // before dereferencing.
    const auto sections = Split(t.text);
    ASSERT_TRUE(sections.has_value()) << "not in the tagged form";
    // Tags are compared as a vector, so the order matters as well: en, de, fr, it.
    EXPECT_EQ(Tags(*sections), t.languages);
  }
}

// Each enumerated row must have entries with distinct codes, and its code_limit must equal the
// largest one.
TEST(MeasuredValuesRows, CodeLimitIsTheLargestCodeAndCodesAreUnique) {
  for (const VariableRow* row : Rows()) {
    if (row->type != ddc::kEnumeratedType) continue;
    SCOPED_TRACE(row->name);
    ASSERT_FALSE(row->entries.empty());
    std::set<std::int32_t> codes;
    for (const EnumDef& e : row->entries) {
      // insert returns false in .second for a code already in the set, which reports the
      // duplicate.
      EXPECT_TRUE(codes.insert(e.code).second) << "code " << e.code << " twice";
    }
    // The set is ordered, so rbegin gives the largest code. For measuring mode's codes {0, 1}, the
    // limit must be 1.
    EXPECT_EQ(row->code_limit, *codes.rbegin());
  }
}

}  // namespace
}  // namespace cv80::testing
