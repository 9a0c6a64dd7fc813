// The version information: which identification data each access level and module configuration
// shows, who may edit it, and the codings of the I/O board and its software.
#include <gtest/gtest.h>

#include <array>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "variable_fixture.hpp"
#include "variables/version_info.hpp"

namespace cv80::testing {
namespace {

// Fixture for the version-information tests; Set, Valid, Trace, ReadVariables, Build and Codes all
// come from VariableTest.
class VersionInfoTest : public VariableTest {};

/// One configuration of the values that the version-information rules read.
struct Configuration {
  // Access level, written to HMISTATELOCKING; ExpectedValid treats 2 and 3 specially.
  int level;
  // I/O board code, written to VERSIONINFOINPOUTPTYPE; only 11 shows sub-module variables.
  int board;
  std::array<int, 3> slots;  // module codes of slots 2, 3 and 4

  // Turns the configuration into the five 16-bit values the rules read, so that one Set call
  // replaces all of them.
  Values AsValues() const {
    return {{"HMISTATELOCKING", I16(level)},
            {"VERSIONINFOINPOUTPTYPE", I16(board)},
            {"HWBLOCKTABLEENTRY2", I16(slots[0])},
            {"HWBLOCKTABLEENTRY3", I16(slots[1])},
            {"HWBLOCKTABLEENTRY4", I16(slots[2])}};
  }
  // Feeds SCOPED_TRACE so a failure names its configuration, for example "L=2 board=11 slots
  // 96/72/76".
  std::string Describe() const {
    return "L=" + std::to_string(level) + " board=" + std::to_string(board) + " slots " +
           std::to_string(slots[0]) + "/" + std::to_string(slots[1]) + "/" +
           std::to_string(slots[2]);
  }
};

/// Whether the variable should be valid in this configuration, written from the requirements
/// independently of the rows; fails the test for a name it does not know.
bool ExpectedValid(std::string_view name, const Configuration& c) {
  // Names valid in every configuration, whatever the level, board or slots.
  static const std::set<std::string_view> always = {
      "VERSIONINFODEVICEPRODID",     "VERSIONINFOSENSTYPE",    "VERSIONINFOSENSHWREV",
      "VERSIONINFOSENSDATSWREV",     "VERSIONINFOAMPHWREV",    "VERSIONINFOAMPSWREV",
      "VERSIONINFOAMPLANGUAGEGROUP", "VERSIONINFOINPOUTPTYPE", "VERSIONINFOINPOUTPHWREV",
      "VERSIONINFOINPOUTPSWREV",     "VERSIONINFOIOSWREV"};
  static const std::set<std::string_view> administrator = {
      "VERSIONINFODEVICENAME", "VERSIONINFODEVICEFAMILY", "VERSIONINFODEVICETYPE",
      "VERSIONINFOSETSWOPTION", "VERSIONINFOREMOVESWOPTION"};
  static const std::set<std::string_view> service_or_administrator = {
      "VERSIONINFOSENSHWID",    "VERSIONINFOSENSPRODID",   "VERSIONINFOAMPHWID",
      "VERSIONINFOAMPSWID",     "VERSIONINFOAMPPRODID",    "VERSIONINFOINPOUTPHWID",
      "VERSIONINFOINPOUTPSWID", "VERSIONINFOINPOUTPPRODID"};
  // The three fixed sets are checked first; only names outside them fall through to the sub-module
  // rule.
  if (always.contains(name)) return true;
  if (administrator.contains(name)) return c.level == 3;
  if (service_or_administrator.contains(name)) return c.level == 2 || c.level == 3;

  constexpr std::string_view kSub = "VERSIONINFOSUBINPOUTP";
  if (name.starts_with(kSub)) {
    // Strips the prefix and the trailing digit: for "VERSIONINFOSUBINPOUTPHWID3" the prefix is 21
    // characters, so kind is "HWID" and module is 3.
    const std::string_view kind = name.substr(kSub.size(), name.size() - kSub.size() - 1);
    const int module = name.back() - '0';
    const bool identification = kind == "HWID" || kind == "SWID" || kind == "PRODID";
    const bool data = kind == "TYPE" || kind == "HWREV" || kind == "SWREV";
    if ((identification || data) && module >= 1 && module <= 4) {
      bool fitted = true;
      // Module 1 has no slot entry and counts as fitted; modules 2 to 4 read slots[0] to slots[2].
      if (module >= 2) {
        const int code = c.slots[module - 2];
        fitted = code == 96 || code == 68 || code == 72 || code == 76;
      }
      // Identification kinds additionally need level exactly 2, so level 3 hides them while the
      // data kinds stay valid.
      return c.board == 11 && fitted && (!identification || c.level == 2);
    }
  }
  // A row name outside every rule fails the test rather than passing silently as invalid.
  ADD_FAILURE() << name << " has no expected validity";
  return false;
}

TEST_F(VersionInfoTest, ValidityFollowsAccessBoardAndFittedModules) {
  // Codes 95, 97 and 67 sit next to the accepted codes and must count as not fitted.
  const std::array<int, 3> slot_sets[] = {
      {0, 0, 0},  {96, 72, 76}, {68, 0, 0},   {0, 68, 0},
      {0, 0, 72}, {76, 96, 68}, {95, 97, 67}, {72, 76, 96},
  };
  // Four levels, three boards and eight slot sets give 96 configurations, each checked against
  // every row.
  for (int level = 0; level <= 3; ++level) {
    for (int board : {11, 10, 0}) {
      for (const auto& slots : slot_sets) {
        const Configuration c{level, board, slots};
        SCOPED_TRACE(c.Describe());
        // The values are replaced before any validity is read, so no state carries over from the
        // previous configuration.
        Set(c.AsValues());
        for (const VariableRow& row : kVersionInfoVariables) {
          const std::string name(row.name);
          EXPECT_EQ(Valid(name), ExpectedValid(name, c)) << name;
        }
      }
    }
  }
}

TEST_F(VersionInfoTest, SubModuleRuleReadsEveryVariableInWritingOrder) {
  // Slot 3 empty already decides, yet the rule has no stages: all six comparisons read.
  const auto lines = Trace("VERSIONINFOSUBINPOUTPHWID3", ddhost::Op::Validity,
                           Configuration{2, 11, {0, 0, 0}}.AsValues());
  const std::vector<std::string> reads = ReadVariables(lines);
  EXPECT_EQ(reads, (std::vector<std::string>{"HWBLOCKTABLEENTRY3", "HWBLOCKTABLEENTRY3",
                                             "HWBLOCKTABLEENTRY3", "HWBLOCKTABLEENTRY3",
                                             "VERSIONINFOINPOUTPTYPE", "HMISTATELOCKING"}));
  // The result is 0 because slot 3 holds 0, even though board 11 and level 2 would allow it.
  EXPECT_EQ(lines.back(), "VariableItem#3.IsValid() = 0");
}

TEST_F(VersionInfoTest, OnlyTheDeviceIdentityAndOptionsAreEditable) {
  const std::set<std::string_view> editable = {"VERSIONINFODEVICENAME", "VERSIONINFODEVICEFAMILY",
                                               "VERSIONINFODEVICETYPE", "VERSIONINFOSETSWOPTION",
                                               "VERSIONINFOREMOVESWOPTION"};
  // Only HMISTATELOCKING is given, so writability here depends on the level alone.
  for (int level = 0; level <= 3; ++level) {
    for (const VariableRow& row : kVersionInfoVariables) {
      SCOPED_TRACE(std::string(row.name) + " at L=" + std::to_string(level));
      auto item = Build(std::string(row.name), {{"HMISTATELOCKING", I16(level)}});
      EXPECT_TRUE(item->readable());
      // The five editable names are the ones ExpectedValid shows only at level 3, yet they are
      // writable from level 1; at level 0 nothing is.
      EXPECT_EQ(item->writable(), level > 0 && editable.contains(row.name));
    }
  }
}

TEST_F(VersionInfoTest, IoTextsAreOneCharacterLonger) {
  for (const VariableRow& row : kVersionInfoVariables) {
    // Only text rows are checked; other types have no length to compare.
    if (row.type != ddc::kAsciiType) continue;
    SCOPED_TRACE(row.name);
    auto item = Build(std::string(row.name));
    EXPECT_EQ(item->type()->code(), std::optional<std::int32_t>(ddc::kAsciiType));
    const bool io = std::string_view(row.name).find("INPOUTP") != std::string_view::npos;
    // Any name containing INPOUTP, board or sub-module, is 17 long, every other text 16.
    EXPECT_EQ(item->type()->size(), std::optional<std::int16_t>(io ? 17 : 16));
  }
}

TEST_F(VersionInfoTest, BoardAndSubModulesShareOneTypeCoding) {
  auto board = Build("VERSIONINFOINPOUTPTYPE");
  const auto& entries = board->type()->enum_entries();
  // Codes are 0 to 11 in order, so entries[9] and entries[11] are codes 9 and 11.
  ASSERT_EQ(Codes(*board), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
  EXPECT_EQ(entries[9].second->description(), std::optional<std::string>("|en|I/O Halvik23"));
  EXPECT_EQ(entries[11].second->description(), std::optional<std::string>("|en|I/O X3"));
  for (const char* name : {"VERSIONINFOSUBINPOUTPTYPE1", "VERSIONINFOSUBINPOUTPTYPE2",
                           "VERSIONINFOSUBINPOUTPTYPE3", "VERSIONINFOSUBINPOUTPTYPE4"}) {
    SCOPED_TRACE(name);
    auto sub = Build(name);
    const auto& sub_entries = sub->type()->enum_entries();
    // Each sub-module type must match the board entry by entry in code and text, and in its code
    // limit.
    ASSERT_EQ(sub_entries.size(), entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
      EXPECT_EQ(sub_entries[i].first, entries[i].first);
      EXPECT_EQ(sub_entries[i].second->description(), entries[i].second->description());
    }
    EXPECT_EQ(sub->type()->code_limit(), board->type()->code_limit());
  }
}

TEST_F(VersionInfoTest, IoSoftwareRevisionNamesUnknownRevisionsByCode) {
  auto item = Build("VERSIONINFOIOSWREV");
  const auto& entries = item->type()->enum_entries();
  ASSERT_EQ(Codes(*item), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
  EXPECT_EQ(entries[0].second->description(), std::optional<std::string>("|en|no IO"));
  EXPECT_EQ(entries[4].second->description(), std::optional<std::string>("|en|V1.03.XX"));
  // Codes without a revision text are described as Unknown followed by their code, as 6 and 8
  // show.
  EXPECT_EQ(entries[6].second->description(), std::optional<std::string>("|en|Unknown (6)"));
  EXPECT_EQ(entries[8].second->description(), std::optional<std::string>("|en|Unknown (8)"));
}

}  // namespace
}  // namespace cv80::testing
