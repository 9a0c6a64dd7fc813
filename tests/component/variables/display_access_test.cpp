// The display, access and HART communication parameters: who may write them, which choices the
// display offers under which conditions, when the display settings apply, and the texts of these
// rows and of the version information.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "variable_fixture.hpp"
#include "variables/hart_communication.hpp"
#include "variables/hmi.hpp"
#include "variables/version_info.hpp"

namespace cv80::testing {
namespace {

// Adds to VariableTest a reader for the method lists a built variable carries.
class DisplayAccessTest : public VariableTest {
 protected:
  /// The names of one action list, in list order; empty when the list was never set.
  static std::vector<std::string> ActionNames(const ddhost::HostVariableItem& item,
                                              std::size_t which) {
    std::vector<std::string> names;
    // The four lists sit at the positions kPreEdit to kPostWrite; a null list means it was never
    // set.
    const auto& list = item.actions()[which];
    if (!list) return names;
    for (const auto& ref : list->entries()) {
      auto key = ddhost::RefKey(ref);
      // A reference without a key is recorded as a failure and left out of the names.
      EXPECT_TRUE(key.has_value());
      if (!key) continue;
      EXPECT_EQ(key->second, ddc::kMethodKind) << key->first;
      names.push_back(key->first);
    }
    return names;
  }
};

// Positions in actions() of the pre-edit, post-edit, post-read and post-write lists, as
// ActionNames indexes them.
constexpr std::size_t kPreEdit = 0;
constexpr std::size_t kPostEdit = 1;
constexpr std::size_t kPostRead = 2;
constexpr std::size_t kPostWrite = 3;

TEST_F(DisplayAccessTest, AccessLevelDecidesWhoMayWrite) {
  struct Case {
    const char* name;
    int level;
    bool writable;
  };
  // Each case sets HMISTATELOCKING to the level before the build. Every variable must stay
  // readable; only write access depends on the level.
  const Case cases[] = {
      // Entering a code must stay possible on a locked device.
      {"HMIACCESSCODE", 0, true},
      {"HMIACCESSCODE", 3, true},
      {"HMIPRIVATECODE", 0, false},
      {"HMIPRIVATECODE", 1, true},
      {"HMILANGUAGE", 0, false},
      {"HMILANGUAGE", 2, true},
      {"HMIDISPLAYTYPE", 1, true},
      {"COMMHARTBUSADDRESS", 0, false},
      {"COMMHARTBUSADDRESS", 1, true},
      {"HMITST_LOCAL", 0, false},
      {"HMITST_LOCAL", 1, true},
      // Reported by the device at every level.
      {"HMISTATELOCKING", 0, false},
      {"HMISTATELOCKING", 1, false},
      {"HMISTATELOCKING", 2, false},
      {"HMISTATELOCKING", 3, false},
      {"HMIACCESSCODECOUNTER", 3, false},
      {"COMMHARTPROTOCOL", 3, false},
      {"COMMHARTMANUFACTID", 3, false},
      {"COMMHARTDEVICEID", 3, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " at L=" + std::to_string(c.level));
    // The level is written into the host before the attribute request, so the builder sees it as
    // the current value.
    auto item = Build(c.name, {{"HMISTATELOCKING", I16(c.level)}});
    ASSERT_TRUE(item);
    EXPECT_TRUE(item->readable());
    EXPECT_EQ(item->writable(), c.writable);
  }
}

TEST_F(DisplayAccessTest, AccessLevelDecidesValidity) {
  struct Case {
    const char* name;
    // valid_at is indexed by access level 0 to 3.
    bool valid_at[4];
  };
  const Case cases[] = {
      {"HMIPRIVATECODE", {false, true, true, true}},
      {"HMIDISPLAYTYPE", {false, false, false, true}},
      {"HMIACCESSCODE", {true, true, true, true}},
  };
  for (const Case& c : cases) {
    for (int level = 0; level <= 3; ++level) {
      SCOPED_TRACE(std::string(c.name) + " at L=" + std::to_string(level));
      EXPECT_EQ(Valid(c.name, {{"HMISTATELOCKING", I16(level)}}), c.valid_at[level]);
      // The attribute builder decides the same way.
      EXPECT_EQ(Build(c.name)->valid(), c.valid_at[level]);
    }
  }
}

TEST_F(DisplayAccessTest, AlwaysValidVariablesOverrideAStaleAnswer) {
  // Variables expected to be valid whatever the configuration.
  const char* names[] = {
      "HMILANGUAGE",      "HMIACCESSCODE",      "HMISTATELOCKING", "HMIACCESSCODECOUNTER",
      "HMIASSIGNLINE",    "HMIASSIGNLINE2",     "HMIDAMPING",      "HMILCDCONTRAST",
      "HMILCDBACKLIGHT",  "HMITST_LOCAL",       "HMITST",          "COMMHARTBUSADDRESS",
      "COMMHARTPROTOCOL", "COMMHARTMANUFACTID", "COMMHARTDEVICEID"};
  // The least favourable configuration: locked, nothing on the display, no totalizer, no
  // language group.
  const Values bleak = {{"HMISTATELOCKING", I16(0)}, {"HMIASSIGNLINE", I16(0)},
                        {"HMIASSIGNLINE2", I16(0)},  {"VERSIONINFOAMPLANGUAGEGROUP", I16(0)},
                        {"TOTASSIGN1", I16(0)},      {"TOTASSIGN2", I16(0)}};
  for (const char* name : names) {
    SCOPED_TRACE(name);
    // The stored answer is forced to false first, so a true result can only come from the validity
    // computation itself.
    host_.Find(name, ddc::kVariableKind)->As<ddhost::HostVariableItem>()->set_valid(false);
    EXPECT_TRUE(Valid(name, bleak));
  }
}

TEST_F(DisplayAccessTest, AccessCodeActionsReadBackWhatTheDeviceDecided) {
  auto code = Build("HMIACCESSCODE");
  // Writing the code reads back the locking state, the counter and the code itself, in that order.
  EXPECT_EQ(ActionNames(*code, kPostEdit), std::vector<std::string>{"update_access_offline"});
  EXPECT_EQ(ActionNames(*code, kPostWrite),
            (std::vector<std::string>{"rd_HMISTATELOCKING", "rd_HMIACCESSCODECOUNTER",
                                      "rd_HMIACCESSCODE"}));
  EXPECT_TRUE(ActionNames(*code, kPreEdit).empty());
  EXPECT_TRUE(ActionNames(*code, kPostRead).empty());

  auto test = Build("HMITST_LOCAL");
  EXPECT_EQ(ActionNames(*test, kPostEdit), std::vector<std::string>{"HMITST_START"});
  EXPECT_TRUE(ActionNames(*test, kPostWrite).empty());

  // The private code and the device-side test parameter run nothing.
  for (const char* name : {"HMIPRIVATECODE", "HMITST"}) {
    SCOPED_TRACE(name);
    auto item = Build(name);
    // Every one of the four lists must be empty for these two variables.
    for (std::size_t which : {kPreEdit, kPostEdit, kPostRead, kPostWrite}) {
      EXPECT_TRUE(ActionNames(*item, which).empty()) << which;
    }
  }
}

TEST_F(DisplayAccessTest, DisplayLinesOfferGuardedChoicesOnlyUnderTheirConditions) {
  struct Case {
    int totalizer1;
    int totalizer2;
    int level;
    std::vector<int> line1;
    std::vector<int> line2;
  };
  const Case cases[] = {
      {0,
       0,
       1,
       {0, 1, 2, 3, 4, 5, 6, 35, 36, 38},
       {0, 1, 2, 3, 4, 5, 6, 8, 9, 10, 11, 12, 35, 36, 37, 38}},
      {1,
       0,
       0,
       {0, 1, 2, 3, 4, 5, 6, 7, 35, 36, 38},
       {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 35, 36, 37, 38}},
      {0,
       3,
       2,
       {0, 1, 2, 3, 4, 5, 6, 34, 35, 36, 38, 39, 40},
       {0, 1, 2, 3, 4, 5, 6, 8, 9, 10, 11, 12, 34, 35, 36, 37, 38, 39, 40}},
      {2,
       2,
       3,
       {0, 1, 2, 3, 4, 5, 6, 7, 34, 35, 36, 38},
       {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 14, 34, 35, 36, 37, 38}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("TOTASSIGN1=" + std::to_string(c.totalizer1) +
                 " TOTASSIGN2=" + std::to_string(c.totalizer2) + " L=" + std::to_string(c.level));
    const Values values = {{"TOTASSIGN1", I16(c.totalizer1)},
                           {"TOTASSIGN2", I16(c.totalizer2)},
                           {"HMISTATELOCKING", I16(c.level)}};
    EXPECT_EQ(Codes(*Build("HMIASSIGNLINE", values)), c.line1);
    EXPECT_EQ(Codes(*Build("HMIASSIGNLINE2", values)), c.line2);
  }
}

TEST_F(DisplayAccessTest, LanguagesFollowTheAmplifiersLanguageGroup) {
  struct Case {
    int group;
    int display_type;
    std::vector<int> codes;
  };
  // The order of codes is that of the entries, not numeric. For group 2, display type 4 adds 13
  // and 14, which type 3 leaves out. Groups 0 and 4 both offer English (code 0) alone.
  const Case cases[] = {
      {0, 4, {0}},
      {1, 3, {0, 1, 2, 3, 4, 5, 12}},
      {1, 4, {0, 1, 2, 3, 4, 5, 12}},
      {2, 3, {0, 15, 7, 8, 9}},
      {2, 4, {0, 15, 13, 14, 7, 8, 9}},
      {3, 4, {0, 10, 11}},
      {4, 4, {0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("group " + std::to_string(c.group) + ", display type " +
                 std::to_string(c.display_type));
    auto item = Build("HMILANGUAGE", {{"VERSIONINFOAMPLANGUAGEGROUP", I16(c.group)},
                                      {"HMIDISPLAYTYPE", I16(c.display_type)}});
    EXPECT_EQ(Codes(*item), c.codes);
    // The code limit stays 46 whichever entries are present.
    EXPECT_EQ(item->type()->code_limit(), std::optional<std::int32_t>(46));
  }
  // Display type is not set here, so it keeps the value 4 from the last case above.
  auto english = Build("HMILANGUAGE", {{"VERSIONINFOAMPLANGUAGEGROUP", I16(0)}});
  ASSERT_EQ(english->type()->enum_entries().size(), 1u);
  EXPECT_EQ(english->type()->enum_entries()[0].second->description(),
            std::optional<std::string>("|en|ENGLISH"));
}

TEST_F(DisplayAccessTest, NumberFormatAppliesWhileALineShowsANumber) {
  struct Case {
    int line1;
    int line2;
    bool valid;
  };
  const Case cases[] = {
      {6, 8, false},  {0, 0, false},  {1, 8, true},   {5, 8, true},   {7, 8, true},
      {40, 8, true},  {41, 8, false}, {6, 1, true},   {6, 5, true},   {6, 6, false},
      {6, 7, true},   {6, 14, false}, {6, 33, false}, {6, 34, true},  {6, 40, true},
      {6, 41, false}, {0, 7, true},   {34, 0, true},  {6, 11, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("line 1 = " + std::to_string(c.line1) + ", line 2 = " + std::to_string(c.line2));
    EXPECT_EQ(
        Valid("HMIFORMAT", {{"HMIASSIGNLINE", I16(c.line1)}, {"HMIASSIGNLINE2", I16(c.line2)}}),
        c.valid);
  }
}

TEST_F(DisplayAccessTest, NumberFormatRuleReadsEveryComparisonInWritingOrder) {
  // Line 1 = 1 already decides, yet every comparison reads its variable anew.
  const auto lines = Trace("HMIFORMAT", ddhost::Op::Validity,
                           {{"HMIASSIGNLINE", I16(1)}, {"HMIASSIGNLINE2", I16(0)}});
  const std::vector<std::string> reads = ReadVariables(lines);
  std::vector<std::string> expected(4, "HMIASSIGNLINE");
  expected.insert(expected.end(), 5, "HMIASSIGNLINE2");
  EXPECT_EQ(reads, expected);
  // The request must end with exactly this trace line.
  EXPECT_EQ(lines.back(), "VariableItem#3.IsValid() = -1");
}

TEST_F(DisplayAccessTest, HundredPercentValuesApplyWhileTheirFlowIsShownAsAShare) {
  struct Case {
    const char* name;
    int line1;
    int line2;
    bool valid;
  };
  const Case cases[] = {
      {"HMIHUNDREDPERCENTMASSFLOW", 2, 0, true},    {"HMIHUNDREDPERCENTMASSFLOW", 0, 2, true},
      {"HMIHUNDREDPERCENTMASSFLOW", 0, 11, true},   {"HMIHUNDREDPERCENTMASSFLOW", 1, 1, false},
      {"HMIHUNDREDPERCENTMASSFLOW", 11, 12, false}, {"HMIHUNDREDPERCENTVOLFLOW", 4, 0, true},
      {"HMIHUNDREDPERCENTVOLFLOW", 0, 4, true},     {"HMIHUNDREDPERCENTVOLFLOW", 0, 12, true},
      {"HMIHUNDREDPERCENTVOLFLOW", 12, 11, false},  {"HMIHUNDREDPERCENTVOLFLOW", 2, 2, false},
      {"HMIHUNDREDPERCVALSTDVOLFL", 36, 0, true},   {"HMIHUNDREDPERCVALSTDVOLFL", 0, 36, true},
      {"HMIHUNDREDPERCVALSTDVOLFL", 0, 37, true},   {"HMIHUNDREDPERCVALSTDVOLFL", 37, 35, false},
      {"HMIHUNDREDPERCVALSTDVOLFL", 4, 12, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " with lines " + std::to_string(c.line1) + "/" +
                 std::to_string(c.line2));
    EXPECT_EQ(Valid(c.name, {{"HMIASSIGNLINE", I16(c.line1)}, {"HMIASSIGNLINE2", I16(c.line2)}}),
              c.valid);
  }
}

TEST_F(DisplayAccessTest, HundredPercentValuesFollowTheirOwnFlowUnit) {
  struct Case {
    const char* name;
    int mass_flow_unit;
    int volume_flow_unit;
    int corrected_flow_unit;
    const char* unit;
  };
  // Each value takes its unit only from its own selector: mass from SYSUNITMASSFLOW, volume from
  // SYSUNITVOLFLOW, corrected volume from SYSUNITSTDVOLFLOW. The other two selectors are set in
  // every case so that a wrong dependency changes the result.
  const Case cases[] = {
      {"HMIHUNDREDPERCENTMASSFLOW", 6, 18, 2, "|en|kg/h"},
      {"HMIHUNDREDPERCENTVOLFLOW", 6, 18, 2, "|en|l/h"},
      {"HMIHUNDREDPERCVALSTDVOLFL", 6, 18, 2, "|en|Nl/h"},
      {"HMIHUNDREDPERCENTVOLFLOW", 6, 83, 2, "|en|imp.bbl/d PETR."},
      {"HMIHUNDREDPERCVALSTDVOLFL", 6, 18, 15, "|en|Scf/d"},
      // Outside the selector's table the unit stays empty.
      {"HMIHUNDREDPERCENTVOLFLOW", 6, 84, 2, ""},
      {"HMIHUNDREDPERCVALSTDVOLFL", 6, 18, 16, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " -> " + c.unit);
    auto item = Build(c.name, {{"SYSUNITMASSFLOW", I16(c.mass_flow_unit)},
                               {"SYSUNITVOLFLOW", I16(c.volume_flow_unit)},
                               {"SYSUNITSTDVOLFLOW", I16(c.corrected_flow_unit)}});
    // A code outside the table yields an empty string, not an absent unit.
    EXPECT_EQ(item->unit(), std::optional<std::string>(c.unit));
  }
}

TEST_F(DisplayAccessTest, OnlyValuesWithAUnitSetOne) {
  struct Case {
    const char* name;
    // nullopt means the variable sets no unit at all, which differs from an empty unit text.
    std::optional<std::string> unit;
  };
  const Case cases[] = {
      {"HMIDAMPING", "|en|s"},          {"HMILCDCONTRAST", "|en|%"},
      {"HMILCDBACKLIGHT", "|en|%"},     {"HMIACCESSCODE", std::nullopt},
      {"HMIPRIVATECODE", std::nullopt}, {"COMMHARTBUSADDRESS", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Build(c.name)->unit(), c.unit);
  }
}

// ---------------------------------------------------------------------------------------------
// The rows of the display, access, communication and version-information families as data.

/// The rows of the three families, in registration order.
std::vector<const VariableRow*> Rows() {
  // HMI rows first, then HART communication, then version information.
  std::vector<const VariableRow*> rows;
  for (const VariableRow& row : kHmiVariables) rows.push_back(&row);
  for (const VariableRow& row : kHartCommunicationVariables) rows.push_back(&row);
  for (const VariableRow& row : kVersionInfoVariables) rows.push_back(&row);
  return rows;
}

const std::vector<std::string> kEnglish = {"en"};
const std::vector<std::string> kEnglishGerman = {"en", "de"};
const std::vector<std::string> kFourLanguages = {"en", "de", "fr", "it"};

/// The languages a row's label carries.
const std::vector<std::string>& LabelLanguages(std::string_view name) {
  // The checks go in order: the English-only names first, then the two HART identifiers, then any
  // other VERSIONINFO row outside the six listed here, which gets English and German. Everything
  // else gets four languages; for example, VERSIONINFODEVICETYPE and HMILANGUAGE both get four.
  static const std::set<std::string_view> english = {
      "VERSIONINFODEVICENAME", "VERSIONINFODEVICEFAMILY", "VERSIONINFOSETSWOPTION",
      "VERSIONINFOREMOVESWOPTION"};
  static const std::set<std::string_view> english_german = {"COMMHARTMANUFACTID",
                                                            "COMMHARTDEVICEID"};
  static const std::set<std::string_view> versions_in_four = {
      "VERSIONINFODEVICETYPE",      "VERSIONINFOINPOUTPTYPE",     "VERSIONINFOSUBINPOUTPTYPE1",
      "VERSIONINFOSUBINPOUTPTYPE2", "VERSIONINFOSUBINPOUTPTYPE3", "VERSIONINFOSUBINPOUTPTYPE4"};
  if (english.contains(name)) return kEnglish;
  if (english_german.contains(name)) return kEnglishGerman;
  if (name.starts_with("VERSIONINFO") && !versions_in_four.contains(name)) return kEnglishGerman;
  return kFourLanguages;
}

/// Enumerations whose entry texts are English only, and single entries that stay English.
const std::set<std::string_view> kEnglishEntryRows = {"HMILANGUAGE", "HMIFORMAT", "HMIDISPLAYTYPE",
                                                      "VERSIONINFOAMPLANGUAGEGROUP",
                                                      "VERSIONINFOIOSWREV"};
// Matched against the text of the first section after Split, so one such entry stays English even
// in a row whose other entries carry four languages.
const std::set<std::string> kEnglishEntries = {
    "ACCESS ADMINISTR", "PROFIBUS DP", "PROFIBUS PA", "FF MODULE",
    "I/O Halvik23",     "I/O X0",      "I/O X3"};

// where names the row and what the text belongs to, for the failure trace; text views the row's
// own data.
struct Text {
  std::string where;
  std::string_view text;
  std::vector<std::string> languages;
};

std::vector<Text> AllTexts() {
  std::vector<Text> texts;
  for (const VariableRow* row : Rows()) {
    const std::string name(row->name);
    if (row->label) texts.push_back({name + " label", *row->label, LabelLanguages(row->name)});
    for (const EnumDef& entry : row->entries) {
      const auto sections = Split(entry.text);
      // When an entry text does not split, it counts as not English. The tagged-form ASSERT in
      // TextsCarryExactlyTheirLanguages then reports it.
      const bool english =
          kEnglishEntryRows.contains(row->name) ||
          (sections && !sections->empty() && kEnglishEntries.contains(sections->front().second));
      texts.push_back({name + " entry " + std::to_string(entry.code), entry.text,
                       english ? kEnglish : kFourLanguages});
    }
  }
  return texts;
}

TEST(DisplayAccessRows, EveryRowIsDefined) {
  for (const VariableRow* row : Rows()) {
    SCOPED_TRACE(row->name);
    EXPECT_EQ(row->shape, Shape::FunctionBlock);
    EXPECT_NE(row->validity, ValidityKind::None);
    // A rule pointer must be present exactly when the validity kind is Rule, and absent otherwise.
    EXPECT_EQ(row->validity == ValidityKind::Rule, row->validity_rule != nullptr);
    EXPECT_TRUE(row->label.has_value());
    EXPECT_NE(row->handling.kind, Handling::Untouched);
    EXPECT_NE(row->type, -1);
  }
}

// The form of every text is checked for all rows alike (text_rules_test.cpp).
TEST(DisplayAccessRows, TextsCarryExactlyTheirLanguages) {
  for (const Text& t : AllTexts()) {
    SCOPED_TRACE(t.where + ": " + std::string(t.text));
    const auto sections = Split(t.text);
    // The ASSERT stops at the first text not in the tagged form, before its tags are compared.
    ASSERT_TRUE(sections.has_value()) << "not in the tagged form";
    // The comparison is on the ordered list, so the language order matters as well as the set.
    EXPECT_EQ(Tags(*sections), t.languages);
  }
}

TEST(DisplayAccessRows, CodeLimitIsTheLargestCodeUnlessTheDeviceReservesMore) {
  // Rows whose limit is fixed above their largest code; HMILANGUAGE's 46 matches what the built
  // test above expects.
  const std::map<std::string_view, std::int32_t> wider = {
      {"HMILANGUAGE", 46}, {"HMIASSIGNLINE", 81}, {"HMIASSIGNLINE2", 95}};
  for (const VariableRow* row : Rows()) {
    if (row->type != ddc::kEnumeratedType) continue;
    SCOPED_TRACE(row->name);
    ASSERT_FALSE(row->entries.empty());
    std::set<std::int32_t> codes;
    // largest starts at 0, so for codes {0, 1, 2} the expected limit is 2.
    std::int32_t largest = 0;
    for (const EnumDef& e : row->entries) {
      // A repeated code fails here, before the limit is compared.
      EXPECT_TRUE(codes.insert(e.code).second) << "code " << e.code << " twice";
      largest = std::max(largest, e.code);
    }
    const auto it = wider.find(row->name);
    EXPECT_EQ(row->code_limit, it == wider.end() ? largest : it->second);
  }
}

class DisplayAccessRowsBuilt : public VariableTest {};

TEST_F(DisplayAccessRowsBuilt, ClassIsTheFunctionBlocksExceptForHostAndIdentityValues) {
  const std::map<std::string_view, int> other = {{"HMITST_LOCAL", kClassLocal},
                                                 {"VERSIONINFOIOSWREV", kClassDevice}};
  for (const VariableRow* row : Rows()) {
    SCOPED_TRACE(row->name);
    auto item = Build(std::string(row->name));
    ASSERT_TRUE(item);
    const auto it = other.find(row->name);
    // Exactly one of the 13 class bits is expected to be set: the function-block bit, or the one
    // given for the two exceptions.
    std::bitset<13> expected;
    expected.set(it == other.end() ? kClassFunctionBlock : it->second);
    EXPECT_EQ(item->class_flags()->flags(), expected);
    // The label the builder sets must be the row's label text unchanged.
    EXPECT_EQ(item->label(), std::optional<std::string>(*row->label));
  }
}

}  // namespace
}  // namespace cv80::testing
