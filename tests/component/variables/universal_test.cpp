// The HART universal and common-practice variables, the HART code tables and the host-side
// variables, built through the real module.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "variable_fixture.hpp"
#include "variables/appended.hpp"
#include "variables/auxiliary.hpp"
#include "variables/universal.hpp"

namespace cv80::testing {
namespace {

// Fixture that adds helpers on top of VariableTest's Build, Trace, Valid and host_. The helpers
// list the rows under test, fetch a host item, pull read variable names out of trace lines and
// look up enumeration descriptions.
class UniversalTest : public VariableTest {
 protected:
  /// The names of the three families' rows that have a builder.
  static std::vector<std::string> BuiltNames() {
    // Names are collected in table order, universal rows first, then auxiliary, then appended, so
    // loops over them report failures in that order.
    std::vector<std::string> names;
    // The lambda is generic so it accepts each of the three tables, whatever their container type.
    auto add = [&](const auto& rows) {
      for (const VariableRow& row : rows) {
        // Rows of shape None have no builder, so Build would have nothing to run for them; they
        // are left out.
        if (row.shape != Shape::None) names.emplace_back(row.name);
      }
    };
    add(kUniversalVariables);
    add(kAuxiliaryVariables);
    add(kAppendedVariables);
    return names;
  }

  // Returns the host's item for a variable name, or nullptr when Find yields nothing. Callers
  // dereference the result directly, so they rely on the name existing in the host.
  Ref<ddhost::HostVariableItem> Item(const std::string& name) {
    auto entry = host_.Find(name, ddc::kVariableKind);
    return entry ? entry->As<ddhost::HostVariableItem>() : nullptr;
  }

  /// The names of the variables a request read, in reading order.
  static std::vector<std::string> Reads(const std::vector<std::string>& lines) {
    // A read shows up in the trace as a line like `v.Assign("ab", 0)`. The name is the text
    // between `.Assign("` and the `", 0)` tail.
    std::vector<std::string> names;
    for (const std::string& line : lines) {
      constexpr std::string_view kTail = "\", 0)";
      const auto at = line.find(".Assign(\"");
      // Lines without the marker, or whose assignment does not end in the exact tail, are not
      // counted as reads.
      if (at == std::string::npos || !line.ends_with(kTail)) continue;
      // 9 is the length of `.Assign("`. For `v.Assign("ab", 0)` (17 chars), at is 1, begin is 10,
      // and the length is 17 - 5 - 10 = 2, giving "ab".
      const auto begin = at + 9;
      names.push_back(line.substr(begin, line.size() - kTail.size() - begin));
    }
    return names;
  }

  // Linear search over the enum entries. It yields "<unset>" when the code exists without a
  // description and "<missing>" when the code is absent, so the two cases read differently in a
  // failed comparison.
  static std::string Description(const ddhost::HostVariableItem& item, int code) {
    for (const auto& [c, entry] : item.type()->enum_entries()) {
      if (c == code) return entry->description().value_or("<unset>");
    }
    return "<missing>";
  }
};

/// Index of the first line containing needle, or -1.
int First(const std::vector<std::string>& lines, std::string_view needle) {
  // Returns the first match, so later repeats of the same call do not move the index used in order
  // checks.
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].find(needle) != std::string::npos) return static_cast<int>(i);
  }
  return -1;
}

/// Index of the last line containing needle, or -1.
int Last(const std::vector<std::string>& lines, std::string_view needle) {
  // `i-- > 0` counts from size-1 down to 0 without unsigned wrap-around; an empty vector returns
  // -1 at once.
  for (std::size_t i = lines.size(); i-- > 0;) {
    if (lines[i].find(needle) != std::string::npos) return static_cast<int>(i);
  }
  return -1;
}

// Works on any type with size() and test(i), such as std::bitset. A bitset with bits 0 and 3 set
// gives {0, 3}, which compares directly against the expected class sets.
std::set<int> SetBits(const auto& bitset) {
  std::set<int> bits;
  for (std::size_t i = 0; i < bitset.size(); ++i) {
    if (bitset.test(i)) bits.insert(static_cast<int>(i));
  }
  return bits;
}

// ---------------------------------------------------------------------------------------------
// Handling

TEST_F(UniversalTest, HandlingFollowsAccessLevelAndRule) {
  // One case per variable and HMISTATELOCKING value, with the expected readable and writable
  // results.
  struct Case {
    const char* name;
    int level;
    bool read;
    bool write;
  };
  // Per these cases, tag becomes writable at level 1 and message at level 3. polling_address is
  // never readable yet writable at both levels tried, and the identity and status variables stay
  // read-only even at level 3.
  for (Case c :
       {Case{"tag", 0, true, false}, Case{"tag", 1, true, true}, Case{"message", 0, true, false},
        Case{"message", 3, true, true}, Case{"descriptor", 2, true, true},
        Case{"date", 0, true, false}, Case{"manufacturer_id", 3, true, false},
        Case{"device_id", 3, true, false}, Case{"write_protect", 3, true, false},
        Case{"device_status", 3, true, false}, Case{"polling_address", 0, false, true},
        Case{"polling_address", 3, false, true}}) {
    SCOPED_TRACE(std::string(c.name) + " at level " + std::to_string(c.level));
    // The access level is supplied as the value of HMISTATELOCKING, which the builder reads while
    // computing handling.
    auto item = Build(c.name, {{"HMISTATELOCKING", I16(c.level)}});
    EXPECT_EQ(item->readable(), c.read);
    EXPECT_EQ(item->writable(), c.write);
  }
}

TEST_F(UniversalTest, AccessLevelIsReadOnceForTextVariables) {
  for (const char* name : {"tag", "message", "descriptor", "date"}) {
    SCOPED_TRACE(name);
    // Only attributes are built. Reads must list HMISTATELOCKING exactly once, so the level is
    // fetched a single time even though several attributes depend on it.
    const auto lines = Trace(name, ddhost::Op::Attrs, {{"HMISTATELOCKING", I16(1)}});
    EXPECT_EQ(Reads(lines), std::vector<std::string>{"HMISTATELOCKING"});
  }
}

TEST_F(UniversalTest, UntouchedHandlingMakesNoHandlingCall) {
  // Variables whose builder leaves handling alone: no SetHandling may appear in their traces.
  for (const char* name :
       {"final_assembly_number", "response_code", "comm_status", "company_identification_code",
        "write_protect_code", "flag_assignment", "physical_signaling_codes", "units_code",
        "alarm_selection_code", "flow_percent_range", "online_status", "dummy_unit",
        "secondary_variable_code", "varIdx11", "varSubIdx", "HMISTATELOCKING_BACKUP",
        "header_state", "__DDC__InterfaceVersion"}) {
    SCOPED_TRACE(name);
    const auto lines = Trace(name);
    // Guards against an empty trace, which would let the missing SetHandling check pass for
    // nothing.
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(First(lines, ".SetHandling("), -1);
    // The host's own handling stays as it was.
    auto item = Item(name);
    // With no SetHandling call, the item must keep readable-but-not-writable as the host had it.
    EXPECT_TRUE(item->readable());
    EXPECT_FALSE(item->writable());
  }
}

TEST_F(UniversalTest, HeaderStatusHandlingFollowsCommunicationAndHeaderState) {
  struct Case {
    int last_communication;
    int header_state;
    bool read;
    bool write;
  };
  // With communication status 0, header_state picks the handling: 0 gives write-only and 1 gives
  // read-only. Any other status tried (1 or -1) gives read and write regardless of header_state.
  for (Case c : {Case{0, 0, false, true}, Case{0, 1, true, false}, Case{1, 0, true, true},
                 Case{1, 1, true, true}, Case{-1, 0, true, true}}) {
    SCOPED_TRACE(std::to_string(c.last_communication) + "/" + std::to_string(c.header_state));
    auto item =
        Build("header_status", {{"__DDC__LASTCOMMUNICATIONSTATUS", I16(c.last_communication)},
                                {"header_state", I16(c.header_state)}});
    EXPECT_EQ(item->readable(), c.read);
    EXPECT_EQ(item->writable(), c.write);
  }
}

TEST_F(UniversalTest, HeaderStatusReadsHeaderStateOnlyAfterGoodCommunication) {
  // With a failed status (2), the builder must stop after reading the communication status and
  // never read header_state.
  const auto failed = Trace("header_status", ddhost::Op::Attrs,
                            {{"__DDC__LASTCOMMUNICATIONSTATUS", I16(2)}, {"header_state", I16(0)}});
  EXPECT_EQ(Reads(failed), std::vector<std::string>{"__DDC__LASTCOMMUNICATIONSTATUS"});
  const auto fine = Trace("header_status", ddhost::Op::Attrs,
                          {{"__DDC__LASTCOMMUNICATIONSTATUS", I16(0)}, {"header_state", I16(0)}});
  // With status 0 it reads header_state next, in that order, matching the choice traced in the
  // handling test above.
  EXPECT_EQ(Reads(fine),
            (std::vector<std::string>{"__DDC__LASTCOMMUNICATIONSTATUS", "header_state"}));
}

// ---------------------------------------------------------------------------------------------
// Builder call order

TEST_F(UniversalTest, BuildersSetAttributesInTheirShapesOrder) {
  struct Case {
    const char* name;
    std::vector<std::string_view> order;
  };
  // Each list holds substrings to look for in the trace, in the order the builder for that
  // variable must issue them; calls not listed may fall anywhere.
  const std::vector<Case> cases = {
      {"tag",
       {"VariableItem#3.SetHelp(", "VariableItem#3.SetLabel(", "VariableItem#3.SetHandling(",
        "VariableItem#3.ClassFlags()", ".SetTypeCode(8)"}},
      {"manufacturer_id",
       {"VariableItem#3.SetHelp(", "VariableItem#3.SetLabel(", "VariableItem#3.SetHandling(",
        "VariableItem#3.ClassFlags()", ".SetTypeCode(4)", ".AddEnumEntry(",
        "VariableItem#3.SetPostReadActions("}},
      {"flow_percent_range",
       {"VariableItem#3.SetHelp(", "VariableItem#3.SetLabel(", "VariableItem#3.ClassFlags()",
        "VariableItem#3.SetConstantUnit(", "VariableItem#3.SetType("}},
      {"HWBLOCKTABLEENTRY3",
       {"VariableItem#3.SetLabel(", "VariableItem#3.SetHandling(", "VariableItem#3.ClassFlags()",
        "VariableItem#3.SetType("}},
      {"varIdx13",
       {"VariableItem#3.SetLabel(", "VariableItem#3.ClassFlags()", ".SetTypeCode(6)",
        ".SetIndexedArray(", ".SetIndexValues("}},
      {"service1",
       {"VariableItem#3.SetValidity(-1)", "VariableItem#3.ClassFlags()",
        "VariableItem#3.SetHandling(", "VariableItem#3.SetType("}},
      {"VERSIONINFODEVICESW",
       {"VariableItem#3.SetValidity(-1)", "VariableItem#3.ClassFlags()", "VariableItem#3.SetLabel(",
        "VariableItem#3.SetHandling(", ".SetTypeCode(7)"}},
      {"header_status",
       {"VariableItem#3.SetLabel(", "VariableItem#3.ClassFlags()", ".AddEnumEntry(",
        "VariableItem#3.SetHandling("}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto lines = Trace(c.name);
    int previous = -1;
    // Each step's first occurrence must lie strictly after the previous step's. A missing step
    // gives -1, which fails against any earlier index, including the initial -1.
    for (std::string_view step : c.order) {
      const int at = First(lines, step);
      EXPECT_GT(at, previous) << step;
      previous = at;
    }
  }
}

TEST_F(UniversalTest, CodeTablesSetTheirClassLast) {
  struct Case {
    const char* name;
    // Whether the ClassFlags() call must come after the last line that mentions a VariableType.
    bool classes_last;
  };
  for (Case c : {Case{"company_identification_code", true}, Case{"write_protect_code", true},
                 Case{"flag_assignment", true}, Case{"physical_signaling_codes", true},
                 Case{"alarm_selection_code", true}, Case{"units_code", true},
                 Case{"HMISTATELOCKING_BACKUP", true}, Case{"online_status", false},
                 Case{"dummy_unit", false}, Case{"header_status", false}}) {
    SCOPED_TRACE(c.name);
    const auto lines = Trace(c.name);
    const int classes = First(lines, "VariableItem#3.ClassFlags()");
    ASSERT_GE(classes, 0);
    // If no VariableType line exists, Last gives -1, and any found ClassFlags index counts as
    // coming last.
    EXPECT_EQ(classes > Last(lines, "VariableType#"), c.classes_last);
    // Whichever comes first, the flags end as LOCAL alone.
    EXPECT_EQ(SetBits(Item(c.name)->class_flags()->flags()), std::set<int>{kClassLocal});
  }
}

// ---------------------------------------------------------------------------------------------
// Enumerations and code tables

TEST_F(UniversalTest, OwnIdentityIsTheSingleEntryAndMatchesTheManufacturerTable) {
  // manufacturer_id and private_label_distributor carry one entry, code 106, whose description
  // must match the manufacturer table's. device_type carries code 180 with its own text. In all
  // three, the code limit equals the single code and help is an empty string rather than unset.
  auto table = Build("company_identification_code");
  for (const char* name : {"manufacturer_id", "private_label_distributor", "device_type"}) {
    SCOPED_TRACE(name);
    auto item = Build(name);
    const auto& entries = item->type()->enum_entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(item->type()->code_limit(), std::optional<std::int32_t>(entries[0].first));
    EXPECT_EQ(entries[0].second->help(), std::optional<std::string>(""));
    if (std::string_view(name) != "device_type") {
      EXPECT_EQ(entries[0].first, 106);
      EXPECT_EQ(entries[0].second->description(),
                std::optional<std::string>(Description(*table, entries[0].first)));
    } else {
      EXPECT_EQ(entries[0].first, 180);
      EXPECT_EQ(entries[0].second->description(), std::optional<std::string>("|en|CORVANE80"));
    }
  }
}

// The table must say what the reference list of manufacturer codes says, row for row; a copy of
// the list is kept beside this file.
TEST_F(UniversalTest, ManufacturerTableEqualsTheReferenceList) {
  // The reference file sits under DDC_TEST_SOURCE_DIR/variables/reference. Its first line must be
  // the header "code\tname", and each later line splits at the first tab into code and text.
  std::ifstream in(std::filesystem::path(DDC_TEST_SOURCE_DIR) / "variables" / "reference" /
                   "hart_manufacturers.tsv");
  ASSERT_TRUE(in) << "the reference list hart_manufacturers.tsv is missing";
  std::vector<std::pair<int, std::string>> expected;
  std::string line;
  std::getline(in, line);
  ASSERT_EQ(line, "code\tname");
  while (std::getline(in, line)) {
    const auto tab = line.find('\t');
    ASSERT_NE(tab, std::string::npos) << line;
    // std::stoi throws on a non-numeric code, which fails the test as an exception rather than as
    // a mismatch.
    expected.emplace_back(std::stoi(line.substr(0, tab)), line.substr(tab + 1));
  }
  // The reserved codes 250 to 253 are expected after the rows read from the file, with these exact
  // texts.
  for (const auto& [code, text] : std::vector<std::pair<int, std::string>>{
           {250, "Not used|fr|Non utilisé|de|Nicht verwendet|kt|siyousinai"},
           {251, "None|fr|Néant|de|Kein|kt|nasi"},
           {252, "Unknown|fr|Inconnu|de|Unbekannt|kt|mikakuninn"},
           {253, "Spcl|fr|Spécial|de|Sonder|kt|supesyaru"}}) {
    expected.emplace_back(code, text);
  }
  std::vector<std::pair<int, std::string>> actual;
  auto table = Build("company_identification_code");
  for (const auto& [code, entry] : table->type()->enum_entries()) {
    actual.emplace_back(code, entry->description().value_or("<unset>"));
  }
  // Comparing vectors of pairs checks order as well as codes and texts, so the table must list its
  // entries in the file's order.
  EXPECT_EQ(actual, expected);
}

TEST_F(UniversalTest, BorrowedDescriptionsAreCopiedFromTheirTables) {
  // physical_signaling_code offers codes 0, 1 and 2. Each description must equal the one
  // physical_signaling_codes holds for the same code, with an empty help.
  auto signaling = Build("physical_signaling_code");
  auto signaling_table = Build("physical_signaling_codes");
  EXPECT_EQ(Codes(*signaling), (std::vector<int>{0, 1, 2}));
  for (const auto& [code, entry] : signaling->type()->enum_entries()) {
    SCOPED_TRACE(code);
    EXPECT_EQ(entry->description().value_or(""), Description(*signaling_table, code));
    EXPECT_EQ(entry->help(), std::optional<std::string>(""));
  }
  EXPECT_EQ(Description(*signaling, 2), "RS-485|fr|RS 485|kt|.b.RS-485.e.");

  // device_flags takes its bit descriptions from flag_assignment in the same way. Its bits must be
  // 1, 2 and 4 in that order, with no status classes.
  auto flags = Build("device_flags");
  auto flag_table = Build("flag_assignment");
  std::vector<int> bits;
  for (const auto& [bit, entry] : flags->type()->bit_entries()) {
    SCOPED_TRACE(bit);
    bits.push_back(bit);
    EXPECT_EQ(entry->description().value_or(""), Description(*flag_table, bit));
    EXPECT_FALSE(entry->status_classes());
  }
  EXPECT_EQ(bits, (std::vector<int>{1, 2, 4}));
}

TEST_F(UniversalTest, UnitsCodeTable) {
  auto units = Build("units_code");
  const auto& entries = units->type()->enum_entries();
  // The table has 175 entries. Its first entry in list order is 240, with empty description and
  // help, even though the smallest code is 1, so the list is not sorted by code.
  ASSERT_EQ(entries.size(), 175u);
  EXPECT_EQ(entries.front().first, 240);
  EXPECT_EQ(entries.front().second->description(), std::optional<std::string>(""));
  EXPECT_EQ(entries.front().second->help(), std::optional<std::string>(""));

  std::set<int> codes;
  int helps = 0;
  for (const auto& [code, entry] : entries) {
    // insert returns false for a code already seen, which flags duplicates.
    EXPECT_TRUE(codes.insert(code).second) << "code " << code << " twice";
    const std::string description = entry->description().value_or("");
    if (!entry->help().value_or("").empty()) ++helps;
    // Abbreviations are plain text; only the reserved codes carry translations.
    EXPECT_EQ(description.find('|') != std::string::npos, code >= 250) << code;
  }
  // 169 of the 175 entries carry a non-empty help.
  EXPECT_EQ(helps, 169);
  EXPECT_EQ(*codes.begin(), 1);
  EXPECT_EQ(Codes(*units).back(), 253);
  EXPECT_EQ(Description(*units, 32), "degC");
  for (const auto& [code, entry] : entries) {
    if (code == 32) {
      EXPECT_EQ(entry->help(), std::optional<std::string>("Degrees Celsius"));
    }
  }
  EXPECT_EQ(Description(*units, 75), "kg/h");
  EXPECT_EQ(Description(*units, 253), "Spcl|fr|Spécial|de|Sonder|kt|supesyaru");
}

TEST_F(UniversalTest, ManufacturerTable) {
  auto table = Build("company_identification_code");
  std::vector<int> expected;
  // Codes 1 to 113 in order, then the four reserved codes 250 to 253: 117 entries in all.
  for (int code = 1; code <= 113; ++code) expected.push_back(code);
  for (int code = 250; code <= 253; ++code) expected.push_back(code);
  EXPECT_EQ(Codes(*table), expected);
  // Every manufacturer entry has an empty-string help, not an unset one.
  for (const auto& [code, entry] : table->type()->enum_entries()) {
    EXPECT_EQ(entry->help(), std::optional<std::string>("")) << code;
  }
  EXPECT_EQ(Description(*table, 106), "Avelund");
  // Three codes of merged companies share one name.
  EXPECT_EQ(Description(*table, 5), "Elsag Bailey");
  EXPECT_EQ(Description(*table, 18), "Elsag Bailey");
  EXPECT_EQ(Description(*table, 22), "Elsag Bailey");
}

TEST_F(UniversalTest, ReservedCodesReadTheSameInEveryTable) {
  // units_code serves as the reference: codes 250 to 253 must read identically in each table
  // listed.
  auto units = Build("units_code");
  for (const char* name :
       {"company_identification_code", "alarm_selection_code", "write_protect_code"}) {
    SCOPED_TRACE(name);
    auto table = Build(name);
    for (int code = 250; code <= 253; ++code) {
      EXPECT_EQ(Description(*table, code), Description(*units, code)) << code;
    }
  }
}

TEST_F(UniversalTest, EntryListsStartWhereTheHostLooksFirst) {
  // Entry lists are checked in list order, not sorted order: 252 comes before 0 and 1, and 1 comes
  // before 0.
  EXPECT_EQ(Codes(*Build("__DDC__InterfaceVersion")), (std::vector<int>{252, 0, 1}));
  EXPECT_EQ(Codes(*Build("__DDC__RefreshOnConnect")), (std::vector<int>{1, 0}));
}

/// Every enumeration's code limit is its largest code, every bit enumeration's bit limit its
/// highest bit, and every size can hold the values its type allows.
TEST_F(UniversalTest, LimitsAgreeWithEntriesAndSizes) {
  for (const std::string& name : BuiltNames()) {
    SCOPED_TRACE(name);
    auto item = Build(name);
    const auto& type = *item->type();
    // A type without a code gives -1, which matches none of the branches below, so such variables
    // are not checked.
    const int code = type.code().value_or(-1);
    // Capacity is 256 to the power of the size in bytes; one byte gives 256, so code 253 fits.
    // With no size set, capacity is 0 and any enumeration entry fails the bound.
    const double capacity = type.size() ? std::pow(256.0, *type.size()) : 0;
    if (code == ddc::kEnumeratedType) {
      int largest = -1;
      // The maximum is taken over all entries rather than the last one, since entry lists need not
      // be sorted.
      for (const auto& [c, entry] : type.enum_entries()) largest = std::max(largest, c);
      EXPECT_EQ(type.code_limit(), std::optional<std::int32_t>(largest));
      EXPECT_LT(largest, capacity);
    } else if (code == ddc::kBitEnumeratedType) {
      int highest = 0;
      for (const auto& [bit, entry] : type.bit_entries()) {
        // A single bit has only one bit set, so clearing its lowest set bit leaves 0: 4 & 3 is 0,
        // while 6 & 5 is 4 and fails.
        EXPECT_EQ(bit & (bit - 1), 0) << bit << " is not a single bit";
        EXPECT_EQ(entry->value(), std::optional<std::int32_t>(bit));
        highest = std::max(highest, bit);
      }
      EXPECT_EQ(type.bit_limit(), std::optional<std::int32_t>(highest));
    } else if (code == ddc::kUnsignedType) {
      // For unsigned types, each range's maximum must be below the capacity of the declared size.
      for (const auto& [range, max] : type.max_values()) EXPECT_LT(max.to_number(), capacity);
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Status bits

TEST_F(UniversalTest, DeviceStatusBits) {
  // Expected values for one device_status bit: its status classes, the kind of its single output
  // status, and bits 0 and 1 of that output's flags.
  struct Case {
    int bit;
    std::set<int> classes;
    int kind;  // -1: no output status
    bool flag0;
    bool flag1;
  };
  // Cases are in the entry order expected from the type, 0x01 upward; bits[i] is compared by
  // position, so that order is part of the check.
  const std::vector<Case> cases = {
      {0x01, {}, 0, false, true},
      {0x02, {}, 0, false, true},
      {0x04, {}, 2, false, true},
      {0x08, {}, 2, true, false},
      {0x10, {kStatusMore}, -1, false, false},
      {0x20, {kStatusMisc}, -1, false, false},
      {0x40, {kStatusMisc, kStatusIgnoreInTemporaryMaster}, -1, false, false},
      {0x80, {kStatusMore}, -1, false, false},
  };
  auto item = Build("device_status");
  const auto& bits = item->type()->bit_entries();
  ASSERT_EQ(bits.size(), cases.size());
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.bit);
    EXPECT_EQ(bits[i].first, c.bit);
    const auto& classes = bits[i].second->status_classes();
    ASSERT_TRUE(classes);
    EXPECT_EQ(SetBits(classes->flags()), c.classes);
    const auto& outputs = classes->output_statuses()->entries();
    // Bits without an output status must have an empty output list; the kind and flag checks are
    // skipped for them.
    if (c.kind < 0) {
      EXPECT_TRUE(outputs.empty());
      continue;
    }
    ASSERT_EQ(outputs.size(), 1u);
    EXPECT_EQ(outputs[0]->kind(), std::optional<std::int32_t>(c.kind));
    EXPECT_EQ(outputs[0]->flags().test(0), c.flag0);
    EXPECT_EQ(outputs[0]->flags().test(1), c.flag1);
  }
  // Only the configuration-changed bit goes without a Japanese section.
  for (const auto& [bit, entry] : bits) {
    EXPECT_EQ(entry->description()->find("|kt|") == std::string::npos, bit == 0x40) << bit;
  }
}

// Every comm_status bit must carry French and German sections, and exactly 3 of them a Japanese
// one. Each bit's classes must be hardware plus correctable, with no output statuses, and the bit
// limit must be 64.
TEST_F(UniversalTest, CommStatusBitsAreCorrectableHardwareErrors) {
  auto item = Build("comm_status");
  EXPECT_EQ(item->type()->bit_limit(), std::optional<std::int32_t>(64));
  int with_kt = 0;
  for (const auto& [bit, entry] : item->type()->bit_entries()) {
    SCOPED_TRACE(bit);
    const std::string text = entry->description().value_or("");
    EXPECT_NE(text.find("|fr|"), std::string::npos);
    EXPECT_NE(text.find("|de|"), std::string::npos);
    if (text.find("|kt|") != std::string::npos) ++with_kt;
    ASSERT_TRUE(entry->status_classes());
    EXPECT_EQ(SetBits(entry->status_classes()->flags()),
              (std::set<int>{kStatusHardware, kStatusCorrectable}));
    EXPECT_TRUE(entry->status_classes()->output_statuses()->entries().empty());
  }
  EXPECT_EQ(with_kt, 3);
}

TEST_F(UniversalTest, DeviceSpecificStatusBytes) {
  // Status bytes 0 to 24 each get the label "|en|STATUS n" and the classes device, dynamic and
  // diagnostic, and are read-only.
  for (int n = 0; n <= 24; ++n) {
    const std::string name = "xmtr_specific_status_" + std::to_string(n);
    SCOPED_TRACE(name);
    auto item = Build(name);
    EXPECT_EQ(item->label(), std::optional<std::string>("|en|STATUS " + std::to_string(n)));
    EXPECT_EQ(SetBits(item->class_flags()->flags()),
              (std::set<int>{kClassDevice, kClassDynamic, kClassDiagnostic}));
    EXPECT_TRUE(item->readable());
    EXPECT_FALSE(item->writable());
    const auto& bits = item->type()->bit_entries();
    ASSERT_FALSE(bits.empty());
    // Bit entries must strictly descend, so the first entry is the highest bit.
    for (std::size_t i = 1; i < bits.size(); ++i) {
      EXPECT_LT(bits[i].first, bits[i - 1].first) << "bits run from the highest down";
    }
    for (const auto& [bit, entry] : bits) {
      // Descriptions are English only: they start with "|en|" and contain no further bar from
      // index 4 on.
      EXPECT_EQ(entry->description()->rfind("|en|", 0), 0u) << bit;
      EXPECT_EQ(entry->description()->find('|', 4), std::string::npos) << bit;
      EXPECT_EQ(entry->help(), std::optional<std::string>(""));
      ASSERT_TRUE(entry->status_classes());
      // Every bit must carry at least one status class.
      EXPECT_FALSE(entry->status_classes()->flags().none()) << bit;
    }
  }
  auto last = Build("xmtr_specific_status_24");
  // The last byte has 5 bits, the highest of them 16; byte 12 has 6 bits.
  EXPECT_EQ(last->type()->bit_limit(), std::optional<std::int32_t>(16));
  EXPECT_EQ(last->type()->bit_entries().size(), 5u);
  EXPECT_EQ(Build("xmtr_specific_status_12")->type()->bit_entries().size(), 6u);

  // The classes are set in the order DEVICE, DIAGNOSTIC, DYNAMIC.
  const auto lines = Trace("xmtr_specific_status_3");
  // Per the comment above, flag 8 is DEVICE, 10 is DIAGNOSTIC and 9 is DYNAMIC. Their first
  // SetFlag calls must appear in that order in the trace.
  const int device = First(lines, ".SetFlag(8, -1)");
  const int diagnostic = First(lines, ".SetFlag(10, -1)");
  const int dynamic = First(lines, ".SetFlag(9, -1)");
  EXPECT_LT(device, diagnostic);
  EXPECT_LT(diagnostic, dynamic);
}

TEST_F(UniversalTest, StatusBitClassesCombine) {
  struct Case {
    const char* name;
    int bit;
    std::set<int> classes;
  };
  for (const Case& c : std::vector<Case>{
           {"xmtr_specific_status_0", 0x80, {kStatusHardware}},
           {"xmtr_specific_status_0", 0x40, {kStatusSoftware}},
           {"xmtr_specific_status_9", 0x20, {kStatusProcess, kStatusState, kStatusCorrectable}},
           {"xmtr_specific_status_9", 0x04, {kStatusProcess, kStatusState}},
           {"xmtr_specific_status_11", 0x04, {kStatusEvent, kStatusCorrectable}},
           {"xmtr_specific_status_18", 0x40, {kStatusSoftware, kStatusState}},
           {"xmtr_specific_status_19", 0x04, {kStatusProcess}},
           {"xmtr_specific_status_22", 0x80, {kStatusState}},
           {"xmtr_specific_status_24", 0x01, {kStatusState}},
       }) {
    SCOPED_TRACE(std::string(c.name) + " bit " + std::to_string(c.bit));
    auto item = Build(c.name);
    // found makes sure the bit exists at all, since a missing bit would otherwise skip the class
    // check silently.
    bool found = false;
    for (const auto& [bit, entry] : item->type()->bit_entries()) {
      if (bit != c.bit) continue;
      found = true;
      EXPECT_EQ(SetBits(entry->status_classes()->flags()), c.classes);
    }
    EXPECT_TRUE(found);
  }
}

TEST_F(UniversalTest, StatusByteHelpsNumberTheBytesOfCommand48) {
  std::string shared;
  for (int n = 0; n <= 24; ++n) {
    const std::string name = "xmtr_specific_status_" + std::to_string(n);
    SCOPED_TRACE(name);
    auto item = Build(name);
    // Only bytes 0 to 16 carry a help; bytes 17 to 24 have none.
    if (n > 16) {
      EXPECT_FALSE(item->help());
      continue;
    }
    // Bytes 0 to 5 are numbered n+1 and the rest n+9. So n=0 gives "1", n=5 gives "6", n=6 gives
    // "15" and n=16 gives "25".
    const std::string byte = std::to_string(n <= 5 ? n + 1 : n + 9);
    std::string help = item->help().value_or("");
    EXPECT_EQ(help.rfind("Field Device Specific Status Byte " + byte + "- ", 0), 0u) << help;
    // Apart from the number the helps are one text.
    for (auto at = help.find(byte); at != std::string::npos; at = help.find(byte, at + 1)) {
      help.replace(at, byte.size(), "#");
    }
    if (shared.empty()) shared = help;
    EXPECT_EQ(help, shared);
  }
}

TEST_F(UniversalTest, ReadActions) {
  struct Case {
    const char* name;
    const char* method;
  };
  for (Case c : {Case{"manufacturer_id", "update_online_status"},
                 Case{"device_status", "header_status_update"}}) {
    SCOPED_TRACE(c.name);
    auto item = Build(c.name);
    // Action list 2 holds the post-read actions; lists 0, 1 and 3 must stay unset for these
    // variables.
    const auto& post_read = item->actions()[2];
    ASSERT_TRUE(post_read);
    ASSERT_EQ(post_read->entries().size(), 1u);
    // The single post-read entry must reference the named method by name and method kind.
    EXPECT_EQ(ddhost::RefKey(post_read->entries()[0]),
              (std::optional<std::pair<std::string, std::int32_t>>({c.method, ddc::kMethodKind})));
    for (std::size_t list : {0u, 1u, 3u}) EXPECT_FALSE(item->actions()[list]) << list;
  }
}

// ---------------------------------------------------------------------------------------------
// Index variables

TEST_F(UniversalTest, IndexVariablesOfferTheirArraysElementIndices) {
  struct Case {
    const char* name;
    const char* array;
    int size;
  };
  host_.Prepare();
  // The arrVarParams index variables have size 2 and the transmitter_variables ones size 1.
  for (Case c :
       {Case{"varIdx11", "arrVarParams1SubIdx1", 2}, Case{"varIdx12", "arrVarParams1SubIdx2", 2},
        Case{"varIdx13", "arrVarParams1SubIdx3", 2}, Case{"varIdx14", "arrVarParams1SubIdx4", 2},
        Case{"varIdx21", "arrVarParams2SubIdx1", 2},
        Case{"secondary_variable_code", "transmitter_variables", 1},
        Case{"tertiary_variable_code", "transmitter_variables", 1},
        Case{"fourth_variable_code", "transmitter_variables", 1}}) {
    SCOPED_TRACE(c.name);
    auto item = Build(c.name);
    const auto& type = *item->type();
    EXPECT_EQ(type.code(), std::optional<std::int32_t>(ddc::kIndexType));
    EXPECT_EQ(type.size(), std::optional<std::int16_t>(c.size));
    auto array = host_.Find(c.array, ddc::kArrayKind);
    ASSERT_TRUE(array);
    // Compares pointers, so the type must refer to the host's own array item, not a copy.
    EXPECT_EQ(type.indexed_array().get(), array->item().get());
    std::vector<ddc::Variant> expected;
    for (const auto& element : array->As<ddhost::HostArrayItem>()->elements()->entries()) {
      // Index values are the array elements' indices in element order, wrapped as I16, with -1
      // where an element has no index.
      expected.push_back(I16(element->index().value_or(-1)));
    }
    ASSERT_TRUE(type.index_values());
    EXPECT_EQ(type.index_values()->entries(), expected);
  }
}

// ---------------------------------------------------------------------------------------------
// Validity

TEST_F(UniversalTest, Service1NeedsThePulseOutputModule) {
  struct Case {
    int slot2;
    int slot3;
    int mode;
    bool valid;
  };
  // Per these cases, service1 is valid only when slot 2 or slot 3 holds 68 and the mode is 0.
  // Neither slot set, other module values, or mode 1 all make it invalid.
  for (Case c :
       {Case{0, 0, 0, false}, Case{96, 72, 0, false}, Case{68, 0, 0, true}, Case{0, 68, 0, true},
        Case{68, 68, 0, true}, Case{0, 68, 1, false}, Case{68, 0, 1, false}}) {
    SCOPED_TRACE(std::to_string(c.slot2) + "/" + std::to_string(c.slot3) + " mode " +
                 std::to_string(c.mode));
    const Values values = {{"HWBLOCKTABLEENTRY2", I16(c.slot2)},
                           {"HWBLOCKTABLEENTRY3", I16(c.slot3)},
                           {"PULSEFREQOUTPOPERATIONMODE", I16(c.mode)}};
    // Valid runs the validity operation and Build the attribute operation; both paths must reach
    // the same answer.
    EXPECT_EQ(Valid("service1", values), c.valid);
    // The attribute builder decides the same.
    EXPECT_EQ(Build("service1", values)->valid(), c.valid);
    // The operation mode is read only once a module slot holds the pulse output.
    std::vector<std::string> reads = {"HWBLOCKTABLEENTRY2", "HWBLOCKTABLEENTRY3"};
    // Both slots are always read, slot 2 first, even when slot 2 already holds 68; the mode comes
    // last.
    if (c.slot2 == 68 || c.slot3 == 68) reads.push_back("PULSEFREQOUTPOPERATIONMODE");
    EXPECT_EQ(Reads(Trace("service1", ddhost::Op::Validity)), reads);
  }
}

TEST_F(UniversalTest, VariablesWithoutRuleKeepTheHostsValidity) {
  auto check = [&](const auto& rows) {
    for (const VariableRow& row : rows) {
      // Rows of other families that live in these files are tested with their families.
      if (row.shape == Shape::None || row.validity == ValidityKind::Rule) continue;
      const std::string name(row.name);
      SCOPED_TRACE(name);
      const bool always = row.validity == ValidityKind::Always;
      // Both prior host values are tried. An Always row must report valid either way, while any
      // other row must echo what the host held.
      for (bool before : {false, true}) {
        Item(name)->set_valid(before);
        EXPECT_EQ(Valid(name), always || before);
      }
      if (!always) {
        // The host is set invalid first, so a builder that set validity would show up as a change
        // to true.
        Item(name)->set_valid(false);
        Build(name);
        EXPECT_FALSE(Item(name)->valid()) << "the attribute builder set the validity";
      }
    }
  };
  check(kUniversalVariables);
  check(kAuxiliaryVariables);
  check(kAppendedVariables);
  // The variables of this group that carry a rule or are always valid.
  const auto row = [](std::string_view name) {
    for (const VariableRow& r : kAuxiliaryVariables) {
      if (r.name == name) return r.validity;
    }
    for (const VariableRow& r : kAppendedVariables) {
      if (r.name == name) return r.validity;
    }
    return ValidityKind::None;
  };
  // Pins the kinds of these two rows, so a change to them in the tables is caught here as well.
  EXPECT_EQ(row("service1"), ValidityKind::Rule);
  EXPECT_EQ(row("VERSIONINFODEVICESW"), ValidityKind::Always);
}

// ---------------------------------------------------------------------------------------------
// Texts

/// Whether text is well-formed UTF-8.
bool IsUtf8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    // Lead byte classes: below 0x80 is ASCII, 110xxxxx takes 1 continuation byte, 1110xxxx takes 2
    // and 11110xxx takes 3. Anything else, including a bare 10xxxxxx, is rejected.
    const int extra = lead < 0x80             ? 0
                      : (lead & 0xE0) == 0xC0 ? 1
                      : (lead & 0xF0) == 0xE0 ? 2
                      : (lead & 0xF8) == 0xF0 ? 3
                                              : -1;
    if (extra < 0) return false;
    for (int k = 1; k <= extra; ++k) {
      // Each continuation byte must exist and match 10xxxxxx. For "A\xC3", the lead 0xC3 needs one
      // more byte, but index 2 is past the end, so the check fails.
      if (i + k >= text.size() || (static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) {
        return false;
      }
    }
    i += 1 + extra;
  }
  return true;
}

/// The problems of one LocalizedText, empty when it is well-formed.
std::vector<std::string> TextProblems(const std::string& text) {
  // Tags accepted after a bar; any other two-letter tag is reported as unknown.
  static const std::set<std::string> kTags = {"en", "de", "fr", "it", "kt"};
  std::vector<std::string> problems;
  if (text.empty()) return problems;
  if (!IsUtf8(text)) problems.push_back("not UTF-8");

  // Split into (tag, section); the leading untagged part is the English one.
  std::vector<std::pair<std::string, std::string>> sections;
  std::size_t pos = text.find('|');
  // Text before the first bar is the leading section; with no bar, this is the whole text and the
  // loop below does not run.
  sections.emplace_back("", text.substr(0, pos));
  while (pos != std::string::npos) {
    // A bar must be followed by exactly two characters and another bar. In "A|f|B", text[4] is
    // 'B', so it is a stray bar, and parsing stops there.
    if (pos + 3 >= text.size() || text[pos + 3] != '|') {
      problems.push_back("stray bar at " + std::to_string(pos));
      break;
    }
    const std::string tag = text.substr(pos + 1, 2);
    const std::size_t next = text.find('|', pos + 4);
    sections.emplace_back(tag,
                          text.substr(pos + 4, next == std::string::npos ? next : next - pos - 4));
    pos = next;
  }
  // Text that opens with a bar has an empty leading part, which is dropped, and its first tag must
  // then be en. "|de|A|en|B" fails this.
  const bool tagged = sections.front().second.empty();
  if (tagged) sections.erase(sections.begin());
  if (tagged && !sections.empty() && sections.front().first != "en") {
    problems.push_back("tagged text does not open with |en|");
  }
  std::set<std::string> seen;
  for (const auto& [tag, section] : sections) {
    if (!tag.empty() && !kTags.contains(tag)) problems.push_back("unknown tag |" + tag + "|");
    // The untagged leading part counts as en, so "A|en|B" reports en twice.
    if (!seen.insert(tag.empty() ? "en" : tag).second) problems.push_back("|" + tag + "| twice");
    if (section.empty()) problems.push_back("empty |" + tag + "| section");
    if (!section.empty() && section.front() == ' ') problems.push_back("|" + tag + "| opens blank");
    if (tag != "kt") continue;
    // Spans kept as written open with .b. and close with .e., never nested.
    bool open = false;
    // Scans the Japanese section for .b. and .e. markers. at += 2 plus the loop's ++ steps over
    // the marker, so "A|kt|.b..b.X.e." sees two opens in a row and reports nesting.
    for (std::size_t at = 0; at < section.size(); ++at) {
      if (section.compare(at, 3, ".b.") == 0) {
        if (open) problems.push_back("nested .b. in kt");
        open = true;
        at += 2;
      } else if (section.compare(at, 3, ".e.") == 0) {
        if (!open) problems.push_back(".e. without .b. in kt");
        open = false;
        at += 2;
      }
    }
    if (open) problems.push_back("unclosed .b. in kt");
  }
  return problems;
}

TEST(LocalizedTextCheck, FindsMalformedTexts) {
  struct Case {
    const char* text;
    bool ok;
  };
  // Each case is only judged on whether any problem is found, not on which one.
  for (Case c :
       {Case{"", true}, Case{"Plain", true}, Case{"A|fr|B|de|C|kt|.b.X.e.d", true},
        Case{"|en|A|de|B|fr|C|it|D", true}, Case{"|de|A|en|B", false}, Case{"A|xx|B", false},
        Case{"A|fr|", false}, Case{"A|fr|B|fr|C", false}, Case{"A|en|B", false},
        Case{"A|kt|.b.X", false}, Case{"A|kt|X.e.", false}, Case{"A|kt|.b..b.X.e.", false},
        Case{"A|f|B", false}, Case{"A|fr| B", false}, Case{"A\xC3", false}}) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(TextProblems(c.text).empty(), c.ok);
  }
}

TEST_F(UniversalTest, EveryTextIsWellFormed) {
  for (const std::string& name : BuiltNames()) {
    auto item = Build(name);
    std::vector<std::pair<std::string, std::string>> texts;
    // Unset texts are skipped; empty strings are kept and pass, since TextProblems returns nothing
    // for them.
    auto add = [&](const std::string& what, const std::optional<std::string>& text) {
      if (text) texts.emplace_back(what, *text);
    };
    add("label", item->label());
    add("help", item->help());
    add("unit", item->unit());
    for (const auto& [code, entry] : item->type()->enum_entries()) {
      add("entry " + std::to_string(code), entry->description());
      add("entry help " + std::to_string(code), entry->help());
    }
    for (const auto& [bit, entry] : item->type()->bit_entries()) {
      add("bit " + std::to_string(bit), entry->description());
      add("bit help " + std::to_string(bit), entry->help());
    }
    for (const auto& [what, text] : texts) {
      for (const std::string& problem : TextProblems(text)) {
        // ADD_FAILURE records each problem without stopping, so one run lists every malformed text
        // across all variables.
        ADD_FAILURE() << name << " " << what << ": " << problem << " in \"" << text << "\"";
      }
    }
  }
}

/// The HART standard helps list their translations in the order French, German, Japanese; a few
/// have no Japanese.
TEST_F(UniversalTest, StandardHelpsCarryTheirLanguages) {
  const std::set<std::string> without_kt = {
      "device_flags",           "flow_sensor_serial_number", "secondary_variable_code",
      "tertiary_variable_code", "fourth_variable_code",      "response_code"};
  int checked = 0;
  for (const std::string& name : BuiltNames()) {
    auto item = Build(name);
    const std::string help = item->help().value_or("");
    // Only untagged helps that contain a French section are checked; empty helps, tagged helps and
    // helps without |fr| are skipped.
    if (help.empty() || help.front() == '|' || help.find("|fr|") == std::string::npos) continue;
    SCOPED_TRACE(name);
    ++checked;
    const auto fr = help.find("|fr|");
    const auto de = help.find("|de|");
    const auto kt = help.find("|kt|");
    EXPECT_LT(fr, de);
    if (without_kt.contains(name)) {
      EXPECT_EQ(kt, std::string::npos);
    } else {
      EXPECT_NE(kt, std::string::npos);
      EXPECT_LT(de, kt);
    }
    // Title, hyphen, sentence.
    EXPECT_NE(help.find("- "), std::string::npos);
    // The "- " separating title and sentence must come before the French section.
    EXPECT_LT(help.find("- "), fr);
  }
  // Guards against the filter above skipping every variable, which would let the test pass while
  // checking nothing.
  EXPECT_GT(checked, 0);
}

// ---------------------------------------------------------------------------------------------
// Golden traces

TEST_F(UniversalTest, DeviceFlagsTraceMatchesGolden) {
  // Pins the whole device_flags call sequence against the stored golden trace, beyond the selected
  // steps checked earlier.
  ExpectGolden("device_flags", Trace("device_flags"));
}

TEST_F(UniversalTest, HeaderStatusTraceMatchesGolden) {
  // Good communication with header_state 1 is the read-only case in the handling table above.
  ExpectGolden("header_status",
               Trace("header_status", ddhost::Op::Attrs,
                     {{"__DDC__LASTCOMMUNICATIONSTATUS", I16(0)}, {"header_state", I16(1)}}));
}

}  // namespace
}  // namespace cv80::testing
