// Arrays and collections as the host sees them: elements and members, guarded and resolved
// elements, lookups through the kernel, and the index variables that read the parameter tables.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "variable_fixture.hpp"

namespace cv80::testing {
namespace {

/// An element or member's item as (name, kind); ("", -1) when the component set none.
struct Named {
  std::string name;
  // An empty name with kind -1 is how NameOf reports a null reference.
  std::int32_t kind = -1;
  friend bool operator==(const Named&, const Named&) = default;
  // Lets gtest print a failing value as name/kind.
  friend void PrintTo(const Named& n, std::ostream* os) { *os << n.name << "/" << n.kind; }
};

Named NameOf(const Ref<ddc::ItemRef>& ref) {
  if (!ref) return {};
  return {ref->GetName(), ref->GetKind()};
}

class ArraysCollectionsTest : public HostTest {
 protected:
  /// The array after ComputeArrayAttrs with these values. Arrays that follow other arrays'
  /// elements find those up to date, as a host keeps them; diagnostics start empty.
  Ref<ddhost::HostArrayItem> Array(const std::string& name, const Values& values = {}) {
    return BuildResolved<ddhost::HostArrayItem>(ddc::kArrayKind, name, values);
  }

  Ref<ddhost::HostCollectionItem> Collection(const std::string& name) {
    return BuildRegistered<ddhost::HostCollectionItem>(host_, ddc::kCollectionKind, name);
  }

  std::vector<std::string> Trace(std::int32_t kind, const std::string& name,
                                 const Values& values = {}) {
    // Values are set before the request so the trace records the reads made under them; an error
    // fails the test, but the lines are still returned.
    Set(values);
    auto result = host_.Trace(kind, ddhost::Op::Attrs, name);
    EXPECT_FALSE(result.error) << name << ": " << result.error.value_or("");
    return result.lines;
  }

  /// Registered names of one kind, in registration order.
  std::vector<std::string> Names(std::int32_t kind) const {
    std::vector<std::string> names;
    for (const auto& entry : host_.Items()) {
      if (entry->base().item_kind() == kind) names.push_back(entry->base().name());
    }
    return names;
  }

  static std::vector<int> Indices(const ddhost::HostArrayItem& array) {
    std::vector<int> indices;
    // An element without an index is recorded as -1 rather than skipped, so the result has as many
    // entries as the array has elements.
    for (const auto& e : array.elements()->entries()) indices.push_back(e->index().value_or(-1));
    return indices;
  }

  static Named ItemOf(const ddhost::HostArrayItem& array, int index) {
    for (const auto& e : array.elements()->entries()) {
      // Comparing an optional with an int is false when the index is unset, so only elements with
      // this exact index match.
      if (e->index() == index) return NameOf(e->item());
    }
    // A non-fatal failure; the empty Named returned also fails the caller's comparison.
    ADD_FAILURE() << "no element " << index;
    return {};
  }

  /// What the kernel resolves an element of a registered array to.
  Named Resolve(const std::string& array, int index) {
    auto entry = host_.Find(array, ddc::kArrayKind);
    auto found = host_.Kernel()->ResolveElement(entry->AsArray(), I16(index));
    // A null result from the kernel becomes Named{}, so a missing element compares equal to an
    // expected "no variable".
    return found ? NameOf(found->Reference()) : Named{};
  }

  // Texts the reporter collected during builds; a clean build leaves none.
  const std::vector<std::string>& Diagnostics() const { return host_.Reporter()->texts(); }
};

// ---------------------------------------------------------------------------------------------
// Collections

TEST_F(ArraysCollectionsTest, EveryMemberNamesARegisteredVariableOnceUnderAUniqueName) {
  for (const std::string& name : Names(ddc::kCollectionKind)) {
    SCOPED_TRACE(name);
    auto collection = Collection(name);
    ASSERT_TRUE(collection && collection->members());
    const auto& members = collection->members()->entries();
    // Every collection has at least two members.
    EXPECT_GE(members.size(), 2u);
    std::set<std::string> seen;
    for (const auto& m : members) {
      ASSERT_TRUE(m->name());
      EXPECT_TRUE(seen.insert(*m->name()).second) << "member " << *m->name() << " twice";
      Named item = NameOf(m->item());
      EXPECT_EQ(item.kind, ddc::kVariableKind) << *m->name();
      EXPECT_TRUE(host_.Find(item.name, ddc::kVariableKind)) << item.name << " is not registered";
      // Only presence is required; the texts may be empty.
      EXPECT_TRUE(m->description() && m->help()) << "texts of " << *m->name() << " not set";
    }
  }
}

TEST_F(ArraysCollectionsTest, AMemberNameReadsAndNamesAlikeInEveryCollection) {
  std::map<std::string, std::set<std::pair<std::string, std::string>>> texts;
  std::map<std::string, std::set<std::string>> items;
  std::set<std::string> unlabelled;
  for (const std::string& name : Names(ddc::kCollectionKind)) {
    auto collection = Collection(name);
    if (!collection->label()) unlabelled.insert(name);
    for (const auto& m : collection->members()->entries()) {
      texts[*m->name()].insert({m->description().value_or("?"), m->help().value_or("?")});
      // off_collection is left out because its members map the shared member names to other
      // variables, such as dummy_unit under DIGITAL_UNITS, which would break the single-variable
      // checks below.
      if (name != "off_collection") items[*m->name()].insert(NameOf(m->item()).name);
    }
  }
  // Each member name carries one description and help pair across every collection it appears in.
  for (const auto& [member, variants] : texts) EXPECT_EQ(variants.size(), 1u) << member;
  EXPECT_EQ(items["ANALOG_VALUE"], std::set<std::string>{"CURROUTPNOMINALCURR"});
  EXPECT_EQ(items["PERCENT_RANGE"], std::set<std::string>{"flow_percent_range"});
  EXPECT_EQ(items["DIGITAL_UNITS"], std::set<std::string>{"units_code"});
  const auto& value_texts = *texts["DIGITAL_VALUE"].begin();
  // DIGITAL_VALUE has an empty description but a non-empty help.
  EXPECT_EQ(value_texts.first, "");
  EXPECT_NE(value_texts.second, "");
  // Only these two collections lack a label.
  EXPECT_EQ(unlabelled, (std::set<std::string>{"TOTSUM", "DTMData"}));
}

TEST_F(ArraysCollectionsTest, OffCollectionStandsForNoVariable) {
  auto off = Collection("off_collection");
  std::vector<Named> items;
  for (const auto& m : off->members()->entries()) items.push_back(NameOf(m->item()));
  EXPECT_EQ(items, (std::vector<Named>{{"dummy_unit", 0},
                                       {"OFFVALUE", 0},
                                       {"CURROUTPNOMINALCURR", 0},
                                       {"flow_percent_range", 0}}));
}

TEST_F(ArraysCollectionsTest, MembersResolveByNameOnly) {
  Collection("massflow_collection");
  auto entry = host_.Find("massflow_collection", ddc::kCollectionKind);
  auto resolve = [&](const char* member) {
    // The member is looked up by a text variant holding its name.
    auto found = host_.Kernel()->ResolveMember(entry->AsCollection(), ddc::Variant::text(member));
    return found ? NameOf(found->Reference()) : Named{};
  };
  EXPECT_EQ(resolve("DIGITAL_VALUE"), (Named{"MEASVARMASSFLOW", ddc::kVariableKind}));
  // SUM1 is not a member of this collection, so the lookup finds nothing.
  EXPECT_EQ(resolve("SUM1"), Named{});
}

TEST_F(ArraysCollectionsTest, TotalizerViewsHaveValueAndUnitOnly) {
  for (const char* name : {"tot1_collection", "tot2_collection"}) {
    SCOPED_TRACE(name);
    std::vector<std::string> members;
    for (const auto& m : Collection(name)->members()->entries()) members.push_back(*m->name());
    // Both totalizer collections list exactly these two members, in this order.
    EXPECT_EQ(members, (std::vector<std::string>{"DIGITAL_UNITS", "DIGITAL_VALUE"}));
  }
}

// ---------------------------------------------------------------------------------------------
// Arrays: every array

TEST_F(ArraysCollectionsTest, EveryElementNamesARegisteredItemUnderAUniqueIndex) {
  // Service and administrator access between them show every guarded element.
  for (int level : {2, 3}) {
    for (const std::string& name : Names(ddc::kArrayKind)) {
      SCOPED_TRACE(name + " at access level " + std::to_string(level));
      // HMISTATELOCKING holds the access level that the guards read.
      auto array = Array(name, {{"HMISTATELOCKING", I16(level)}});
      ASSERT_TRUE(array && array->elements());
      EXPECT_FALSE(array->elements()->entries().empty());
      std::set<int> seen;
      for (const auto& e : array->elements()->entries()) {
        ASSERT_TRUE(e->index());
        EXPECT_TRUE(seen.insert(*e->index()).second) << "index " << *e->index() << " twice";
        Named item = NameOf(e->item());
        // Elements name only variables or collections.
        EXPECT_TRUE(item.kind == ddc::kVariableKind || item.kind == ddc::kCollectionKind)
            << *e->index();
        EXPECT_TRUE(host_.Find(item.name, item.kind)) << item.name << " is not registered";
        EXPECT_TRUE(e->description() && e->help()) << "texts of " << *e->index() << " not set";
      }
      // A build at these levels reports no diagnostics.
      EXPECT_TRUE(Diagnostics().empty());
    }
  }
}

TEST_F(ArraysCollectionsTest, OnlyTheTransmitterAndDynamicVariablesHaveHelp) {
  for (const std::string& name : Names(ddc::kArrayKind)) {
    SCOPED_TRACE(name);
    auto array = Array(name);
    // Only these two arrays carry help; every other array's elements hold texts that are set but
    // empty.
    const bool dynamic = name == "transmitter_variables" || name == "dynamic_variables";
    EXPECT_EQ(array->help().has_value(), dynamic);
    if (dynamic) continue;
    for (const auto& e : array->elements()->entries()) {
      EXPECT_EQ(e->description(), std::optional<std::string>("")) << *e->index();
      EXPECT_EQ(e->help(), std::optional<std::string>("")) << *e->index();
    }
  }
  // The two arrays share one help text.
  EXPECT_EQ(Array("transmitter_variables")->help(), Array("dynamic_variables")->help());
}

TEST_F(ArraysCollectionsTest, ABuildReplacesTheElementsOfTheLastOne) {
  Array("transmitter_variables", {{"HMISTATELOCKING", I16(2)}});
  // The build at level 2 adds the guarded 84 and 85, making 11 elements; rebuilding at level 0 has
  // to drop them, leaving the nine of the level-0 list.
  auto array = Array("transmitter_variables", {{"HMISTATELOCKING", I16(0)}});
  EXPECT_EQ(array->elements()->entries().size(), 9u);
  auto again = Collection("massflow_collection");
  again = Collection("massflow_collection");
  // Two builds still give 4 members, not 8.
  EXPECT_EQ(again->members()->entries().size(), 4u);
}

// ---------------------------------------------------------------------------------------------
// Parameter tables

TEST_F(ArraysCollectionsTest, ParameterNumbersSelectTheirVariables) {
  struct Case {
    const char* array;
    int index;
    const char* variable;  // "" when no element has the index
  };
  // Index 622 is absent from the first table, and 1646 belongs to the first table but not the
  // second.
  for (Case c : {Case{"arrVarParams1SubIdx1", 1646, "HMIACCESSCODE"},
                 Case{"arrVarParams1SubIdx1", 9841, "SUPERVISIONRST"},
                 Case{"arrVarParams1SubIdx1", 617, "MEASVARMASSFLOW"},
                 Case{"arrVarParams1SubIdx1", 12157, "SERVICECORIOLISPROCPARAPRESSURE"},
                 Case{"arrVarParams1SubIdx1", 622, ""}, Case{"arrVarParams2SubIdx1", 1646, ""},
                 Case{"arrVarParams2SubIdx1", 12160, "SERVICECORIOLISMONITORINTERVAL"},
                 Case{"arrVarParams1SubIdx3", 2, "HWBLOCKTABLEENTRY3"}}) {
    SCOPED_TRACE(std::string(c.array) + " " + std::to_string(c.index));
    // Built first so the kernel resolves against the current elements.
    Array(c.array);
    // An empty variable string means no element is expected, which Resolve reports as Named{}.
    const Named expected = *c.variable ? Named{c.variable, ddc::kVariableKind} : Named{};
    EXPECT_EQ(Resolve(c.array, c.index), expected);
  }
}

TEST_F(ArraysCollectionsTest, TheTwoTablesShareNoParameterNumber) {
  const std::vector<int> one = Indices(*Array("arrVarParams1SubIdx1"));
  const std::vector<int> two = Indices(*Array("arrVarParams2SubIdx1"));
  // With 255 and 86 entries and no overlap, a parameter number selects at most one table.
  EXPECT_EQ(one.size(), 255u);
  EXPECT_EQ(two.size(), 86u);
  for (int index : two) {
    EXPECT_EQ(std::count(one.begin(), one.end(), index), 0) << index;
  }
}

// Slot tables 3 and 4 pair element for element with slot 2: same index at the same position, and
// the variable name with its final '2' replaced by the slot digit, e.g. the ...ENTRY3 name at
// index 2 in table 3 pairs with ...ENTRY2.
TEST_F(ArraysCollectionsTest, SlotTablesDifferOnlyInTheSlotDigit) {
  auto slot2 = Array("arrVarParams1SubIdx2");
  for (char slot : {'3', '4'}) {
    SCOPED_TRACE(slot);
    auto other = Array(std::string("arrVarParams1SubIdx") + slot);
    ASSERT_EQ(other->elements()->entries().size(), slot2->elements()->entries().size());
    for (std::size_t i = 0; i < other->elements()->entries().size(); ++i) {
      const auto& a = slot2->elements()->entries()[i];
      const auto& b = other->elements()->entries()[i];
      EXPECT_EQ(a->index(), b->index());
      std::string name = NameOf(a->item()).name;
      // Slot 2's names have to end in '2' before the digit is swapped.
      ASSERT_EQ(name.back(), '2');
      name.back() = slot;
      EXPECT_EQ(NameOf(b->item()), (Named{name, ddc::kVariableKind}));
    }
  }
}

TEST_F(ArraysCollectionsTest, IndexVariablesOfferTheTableIndicesInTableOrder) {
  host_.Prepare();
  auto index_values = [&](const char* variable) {
    auto entry = host_.Find(variable, ddc::kVariableKind);
    // The variable's attributes are computed on its item directly, and the index values are then
    // read from its type.
    host_.Run(ddc::kVariableKind, ddhost::Op::Attrs, variable, entry->item());
    std::vector<int> values;
    auto list = entry->As<ddhost::HostVariableItem>()->type()->index_values();
    // to_number yields a number that is cast to int for comparison.
    for (const ddc::Variant& v : list->entries()) values.push_back(static_cast<int>(v.to_number()));
    return values;
  };
  EXPECT_EQ(index_values("varIdx12"),
            (std::vector<int>{2, 10124, 10125, 10126, 10127, 10128, 10129}));
  const std::vector<int> idx11 = index_values("varIdx11");
  EXPECT_EQ(idx11.size(), 255u);
  // varIdx11 offers exactly the indices of arrVarParams1SubIdx1 in element order; the unsorted
  // check confirms this is table order, not numeric order.
  EXPECT_EQ(idx11, Indices(*Array("arrVarParams1SubIdx1")));
  EXPECT_FALSE(std::is_sorted(idx11.begin(), idx11.end()));
}

// ---------------------------------------------------------------------------------------------
// Transmitter and dynamic variables

TEST_F(ArraysCollectionsTest, AccessLevelDecidesTheGuardedTransmitterVariables) {
  struct Case {
    int level;
    std::vector<int> indices;
  };
  // Levels 0 and 1 give the same nine elements; level 2 adds 84 and 85; level 3 adds 11 instead;
  // elements stay in ascending index order.
  for (const Case& c :
       {Case{0, {0, 2, 5, 6, 7, 8, 9, 250, 251}}, Case{1, {0, 2, 5, 6, 7, 8, 9, 250, 251}},
        Case{2, {0, 2, 5, 6, 7, 8, 9, 84, 85, 250, 251}},
        Case{3, {0, 2, 5, 6, 7, 8, 9, 11, 250, 251}}}) {
    SCOPED_TRACE(c.level);
    auto array = Array("transmitter_variables", {{"HMISTATELOCKING", I16(c.level)}});
    EXPECT_EQ(Indices(*array), c.indices);
    for (const auto& e : array->elements()->entries()) {
      EXPECT_EQ(NameOf(e->item()).kind, ddc::kCollectionKind) << *e->index();
    }
  }
  auto admin = Array("transmitter_variables", {{"HMISTATELOCKING", I16(3)}});
  // Element 11, present only at the administrator level, is the test point collection.
  EXPECT_EQ(ItemOf(*admin, 11), (Named{"testpoint_collection", ddc::kCollectionKind}));
}

TEST_F(ArraysCollectionsTest, TheAccessLevelIsReadOncePerGuard) {
  for (int level : {0, 2, 3}) {
    SCOPED_TRACE(level);
    const auto lines =
        Trace(ddc::kArrayKind, "transmitter_variables", {{"HMISTATELOCKING", I16(level)}});
    std::vector<std::size_t> reads;
    std::size_t index_9 = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      // Each read of the access level appears in the trace as an Assign of HMISTATELOCKING, and
      // setting element 9 as SetIndex(9).
      if (lines[i].find(".Assign(\"HMISTATELOCKING\", 0)") != std::string::npos) reads.push_back(i);
      if (lines[i].find(".SetIndex(9)") != std::string::npos) index_9 = i;
    }
    // Exactly two reads at every level means the level is read once for each of the two guards,
    // never up front or again.
    ASSERT_EQ(reads.size(), 2u);
    EXPECT_GT(reads[0], index_9) << "the first guard is read after element 9";
  }
}

TEST_F(ArraysCollectionsTest, DynamicVariablesFollowTheirAssignmentCodes) {
  struct Case {
    Values values;
    int element;
    Named item;
    const char* diagnostic;  // "" when the element resolves
  };
  const Named none{};
  for (const Case& c : {
           // Traces: assign code 2 resolves element 1, code 1 leaves it unresolved; secondary code
           // 11 resolves only at level 3; tertiary code 84 stays unresolved at level 3; fourth
           // code 85 resolves at level 2; fourth code 252 does not resolve at level 0.
           Case{{{"CURROUTPASSIGN", I16(2)}}, 1, {"massflow_collection", 9}, ""},
           Case{{{"CURROUTPASSIGN", I16(1)}},
                1,
                none,
                R"(7K\\5Q\\0601\\av5q0601.ddl:  94, 59: reference evaluates to Nothing)"},
           Case{{{"HMISTATELOCKING", I16(1)}, {"secondary_variable_code", I16(11)}},
                2,
                none,
                R"(7K\\5Q\\0601\\av5q0601.ddl:  95, 59: reference evaluates to Nothing)"},
           Case{{{"HMISTATELOCKING", I16(3)}, {"secondary_variable_code", I16(11)}},
                2,
                {"testpoint_collection", 9},
                ""},
           Case{{{"HMISTATELOCKING", I16(3)}, {"tertiary_variable_code", I16(84)}},
                3,
                none,
                R"(7K\\5Q\\0601\\av5q0601.ddl:  96, 59: reference evaluates to Nothing)"},
           Case{{{"HMISTATELOCKING", I16(2)}, {"fourth_variable_code", I16(85)}},
                4,
                {"servicecoriolisexcitercurrent_collection", 9},
                ""},
           Case{{{"fourth_variable_code", I16(252)}},
                4,
                none,
                R"(7K\\5Q\\0601\\av5q0601.ddl:  97, 59: reference evaluates to Nothing)"},
       }) {
    SCOPED_TRACE(c.element);
    SCOPED_TRACE(c.diagnostic);
    for (const char* code : {"HMISTATELOCKING", "CURROUTPASSIGN", "secondary_variable_code",
                             "tertiary_variable_code", "fourth_variable_code"}) {
      // All five codes go back to 0 before each case, so a value from the previous case cannot
      // carry over.
      host_.SetValue(code, I16(0));
    }
    auto array = Array("dynamic_variables", c.values);
    // The element is there whether or not its item resolved.
    EXPECT_EQ(Indices(*array), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(ItemOf(*array, c.element), c.item);
    const std::vector<std::string> expected =
        *c.diagnostic ? std::vector<std::string>{c.diagnostic} : std::vector<std::string>{};
    // An unresolved element leaves exactly its one diagnostic, and a resolved case leaves none.
    EXPECT_EQ(Diagnostics(), expected);
  }
}

// ---------------------------------------------------------------------------------------------
// Call sequences

TEST_F(ArraysCollectionsTest, GoldenTraces) {
  // The full call sequences are compared with golden traces, so any change in the order or number
  // of calls shows up here.
  ExpectGolden("collection_massflow", Trace(ddc::kCollectionKind, "massflow_collection"));
  ExpectGolden("array_dynamic_variables",
               Trace(ddc::kArrayKind, "dynamic_variables",
                     {{"CURROUTPASSIGN", I16(1)}, {"secondary_variable_code", I16(2)}}));
}

}  // namespace
}  // namespace cv80::testing
