// The variable builders' call orders and dependent attributes, on rows that show each mechanism.
#include <gtest/gtest.h>

#include "variable_fixture.hpp"

namespace cv80::testing {
namespace {

// ModelTest adds nothing to VariableTest, so these tests run on the fixture's Build, Trace and
// ExpectGolden helpers unchanged.
class ModelTest : public VariableTest {};

TEST_F(ModelTest, AccessLevelDecidesWriteHandling) {
  struct Case {
    int level;
    bool writable;
  };
  // Only level 0 leaves the mass-flow value read-only, and levels 1 to 3 all make it writable. The
  // cases therefore pin the edge between 0 and 1 and check that no higher level takes writing away
  // again.
  for (Case c : {Case{0, false}, Case{1, true}, Case{2, true}, Case{3, true}}) {
    SCOPED_TRACE(c.level);
    // Only the access level is given. Each loop pass builds the item afresh with that one value.
    auto item = Build("HMIHUNDREDPERCENTMASSFLOW", {{"HMISTATELOCKING", I16(c.level)}});
    EXPECT_TRUE(item->readable());
    EXPECT_EQ(item->writable(), c.writable);
  }
  // The access level itself is never writable.
  auto level = Build("HMISTATELOCKING", {{"HMISTATELOCKING", I16(3)}});
  EXPECT_TRUE(level->readable());
  EXPECT_FALSE(level->writable());
}

TEST_F(ModelTest, UnitFollowsTheSelectorAndDefaultsOutsideItsTable) {
  struct Case {
    int code;
    const char* unit;
  };
  // Codes 0, 6 and 23 are inside the selector's table. 24 is one past its end and -1 is below it,
  // and both give the empty text rather than no unit.
  for (Case c : {Case{0, "|en|g/s"}, Case{6, "|en|kg/h"}, Case{23, "|en|ton/d"}, Case{24, ""},
                 Case{-1, ""}}) {
    SCOPED_TRACE(c.code);
    auto item = Build("HMIHUNDREDPERCENTMASSFLOW", {{"SYSUNITMASSFLOW", I16(c.code)}});
    // Wrapping the expectation in an optional makes the check fail when unit() is empty, as well
    // as when the text differs.
    EXPECT_EQ(item->unit(), std::optional<std::string>(c.unit));
  }
}

TEST_F(ModelTest, FloatGetsAFreshTypeEachBuild) {
  auto first = Build("HMIHUNDREDPERCENTMASSFLOW");
  const Ref<ddhost::HostVariableType> type1 = first->type();
  auto second = Build("HMIHUNDREDPERCENTMASSFLOW");
  // This compares the Ref handles, not the contents. The second build must create its own type
  // object, though it carries the same format, scaling and minimum checked below.
  EXPECT_FALSE(second->type() == type1);
  EXPECT_EQ(second->type()->display_format(), std::optional<std::string>("7.6f"));
  EXPECT_EQ(second->type()->scaling(), std::optional<ddc::Variant>(F64(1)));
  // ASSERT stops the test before min_values()[0] could index an empty list.
  ASSERT_EQ(second->type()->min_values().size(), 1u);
  EXPECT_EQ(second->type()->min_values()[0].second, F64(-1e21));
}

TEST_F(ModelTest, ValidityRuleReadsBothSidesOfOrInWritingOrder) {
  const auto lines =
      Trace("HMIHUNDREDPERCENTMASSFLOW", ddhost::Op::Validity, {{"HMIASSIGNLINE", I16(2)}});
  std::vector<std::string> reads;
  for (const auto& line : lines) {
    // Only Assign lines are kept, cut from their first parenthesis on, so the item prefix drops
    // out. For example, 'VariableItem#3.Assign("HMIASSIGNLINE", 0)' becomes '("HMIASSIGNLINE",
    // 0)'.
    if (line.find(".Assign(") != std::string::npos) reads.push_back(line.substr(line.find('(')));
  }
  // HMIASSIGNLINE2 appears twice in the expected reads, so the rule reads it once per place it is
  // written and does not reuse the first read.
  EXPECT_EQ(reads, (std::vector<std::string>{R"(("HMIASSIGNLINE", 0))", R"(("HMIASSIGNLINE2", 0))",
                                             R"(("HMIASSIGNLINE2", 0))"}));
  // The rule starts from -1 and ends reporting -1, the value these traces use for a valid item (an
  // invalid one reports 0).
  EXPECT_EQ(lines.front(), "VariableItem#3.SetValidity(-1)");
  EXPECT_EQ(lines.back(), "VariableItem#3.IsValid() = -1");
}

}  // namespace
}  // namespace cv80::testing

namespace cv80::testing {
namespace {

// A golden mismatch must point at the lines that changed, not only say that the files differ.
TEST(GoldenDiff, ShowsOnlyTheChangedLinesWithTheirContext) {
  // Nine lines leave room for a change in the middle to show two lines of context on each side
  // without reaching either end.
  const std::vector<std::string> golden = {"a", "b", "c", "d", "e", "f", "g", "h", "i"};
  struct Case {
    const char* what;
    std::vector<std::string> run;
    std::string diff;
  };
  const Case cases[] = {
      {"changed",
       {"a", "b", "c", "d", "E", "f", "g", "h", "i"},
       "@@ line 3\n  c\n  d\n- e\n+ E\n  f\n  g\n"},
      {"added at the end",
       {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j"},
       "@@ line 8\n  h\n  i\n+ j\n"},
      {"removed at the start",
       {"b", "c", "d", "e", "f", "g", "h", "i"},
       "@@ line 1\n- a\n  b\n  c\n"},
      {"two places",
       {"A", "b", "c", "d", "e", "f", "g", "h", "I"},
       "@@ line 1\n- a\n+ A\n  b\n  c\n@@ line 7\n  g\n  h\n- i\n+ I\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(LineDiff(golden, c.run), c.diff);
  }
  // Equal inputs give the empty string, so a matching golden adds nothing to the failure output.
  EXPECT_EQ(LineDiff(golden, golden), "");
}

// One golden trace per builder shape: each pins the order of the host calls.
TEST_F(ModelTest, GoldenTraces) {
  // Each golden file is named by its first argument. Its trace is taken with the values listed, so
  // a change in any builder's call order shows up as a LineDiff against that file.
  ExpectGolden(
      "float_with_unit_chain",
      Trace("HMIHUNDREDPERCENTMASSFLOW", ddhost::Op::Attrs,
            {{"HMISTATELOCKING", I16(1)}, {"HMIASSIGNLINE", I16(2)}, {"SYSUNITMASSFLOW", I16(2)}}));
  ExpectGolden(
      "guarded_enumeration",
      Trace("HMIASSIGNLINE", ddhost::Op::Attrs,
            {{"HMISTATELOCKING", I16(2)}, {"TOTASSIGN1", I16(1)}, {"TOTASSIGN2", I16(0)}}));
  // These two traces pass only the row name, so their goldens hold whatever the fixture traces
  // when no operation or values are given.
  ExpectGolden("bit_enumeration_with_output_statuses", Trace("device_status"));
  ExpectGolden("index_variable", Trace("varIdx12"));
}

}  // namespace
}  // namespace cv80::testing
