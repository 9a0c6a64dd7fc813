// The parameter arrays against the variables: every element names the variable that says it is
// that element, and every variable that says so is there.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "frame/item_tables.hpp"
#include "variable_fixture.hpp"

namespace cv80::testing {
namespace {

/// One element of an array, however it was obtained.
struct Element {
  // The index is optional because an element read back from a built array may lack one;
  // ExpectElementsMatchVariables reports such an element and skips it. A kind of -1 marks an
  // element whose reference gave no key.
  std::optional<std::int32_t> index;
  std::string item;
  std::int32_t kind = -1;
};

// Looks the name up in kVariableIndex and answers a pointer into kVariableRows, or nullptr when
// the name is not indexed.
const VariableRow* FindVariable(std::string_view name) {
  const auto at = kVariableIndex.Find(name);
  return at ? &kVariableRows[*at] : nullptr;
}

/// The tables through which the device-specific commands move parameters by number.
std::vector<std::string> ParameterArrays() {
  // This list drives both the parameterised suite and the set comparison in
  // VariablesNameOnlyParameterArraysAndEachOfThem. A new array that variables claim must be added
  // here, or that test fails.
  return {"arrVarParams1SubIdx1", "arrVarParams1SubIdx2", "arrVarParams1SubIdx3",
          "arrVarParams1SubIdx4", "arrVarParams2SubIdx1"};
}

// Answers the first index-typed row whose indexed_array is this array. When there is none it
// answers an empty name, and the host lookup in IndexVariableOffersTheClaimedNumbers then fails
// its ASSERT.
std::string IndexVariableOf(std::string_view array) {
  for (const VariableRow& row : kVariableRows) {
    if (row.type == ddc::kIndexType && row.indexed_array == array) return std::string(row.name);
  }
  return {};
}

/// What the variable rows say the array holds: parameter number to variable.
std::map<std::int32_t, std::string> ClaimedElements(std::string_view array) {
  // Keyed by parameter number, so the result comes out in ascending order. On a duplicate number
  // emplace keeps the first claimant; NoTwoVariablesClaimTheSameElement reports duplicates on its
  // own.
  std::map<std::int32_t, std::string> claims;
  for (const VariableRow& row : kVariableRows) {
    if (row.element.array == array) claims.emplace(row.element.index, row.name);
  }
  return claims;
}

std::vector<Element> DeclaredElements(std::string_view array) {
  std::vector<Element> elements;
  // Every array row with this name contributes. An array defined twice therefore yields the
  // concatenated elements, and any repeated index is reported as held more than once.
  for (const ArrayRow& row : kArrayRows) {
    if (row.name != array) continue;
    for (const ElementDef& e : row.elements) {
      elements.push_back({e.index, std::string(e.item), e.kind});
    }
  }
  return elements;
}

/// Both directions at once, so that a wrong number shows up as the two variables it confuses.
void ExpectElementsMatchVariables(const std::string& array, const std::vector<Element>& elements) {
  // Index to item for every element placed, kept for the reverse check over the claims below.
  std::map<std::int32_t, std::string> held;
  for (const Element& e : elements) {
    // An element without an index cannot be compared with any claim, so only the failure is
    // recorded.
    if (!e.index) {
      ADD_FAILURE() << array << ": an element without index names " << e.item;
      continue;
    }
    // The second member is false when the index was already held; the first item then stays in
    // held.
    EXPECT_TRUE(held.emplace(*e.index, e.item).second)
        << array << " holds index " << *e.index << " more than once";
    EXPECT_EQ(e.kind, ddc::kVariableKind) << array << "/" << *e.index;
    const VariableRow* row = FindVariable(e.item);
    if (row == nullptr) {
      ADD_FAILURE() << array << "/" << *e.index << " names " << e.item << ", no variable";
      continue;
    }
    // Forward direction: the named variable must itself claim exactly this array and index. For
    // example, if the array holds 5 → A but A claims 6, both the index mismatch here and the claim
    // of 6 below are reported.
    EXPECT_EQ(row->element.array, array) << e.item << " sits at " << array << "/" << *e.index;
    EXPECT_EQ(row->element.index, *e.index) << e.item << " sits at " << array << "/" << *e.index;
  }
  // Reverse direction: every claim must find its number held and naming the same variable.
  // Continuing the example, a B claiming 5 is reported as "names A", and A's claim of 6 as "is
  // missing".
  for (const auto& [index, name] : ClaimedElements(array)) {
    const auto at = held.find(index);
    EXPECT_TRUE(at != held.end() && at->second == name)
        << name << " says it is " << array << "/" << index << ", which "
        << (at == held.end() ? "is missing" : "names " + at->second);
  }
}

TEST(ParameterElements, VariablesNameOnlyParameterArraysAndEachOfThem) {
  const std::vector<std::string> arrays = ParameterArrays();
  std::set<std::string> named;
  for (const VariableRow& row : kVariableRows) {
    // Rows outside any array must leave the number at 0, so a stray number cannot go unnoticed.
    if (row.element.array.empty()) {
      EXPECT_EQ(row.element.index, 0) << row.name << " has a number but no array";
      continue;
    }
    named.emplace(row.element.array);
    // Parameter numbers travel as 16-bit values through the index variables.
    EXPECT_GT(row.element.index, 0) << row.name;
    // 32767 is the largest value a signed 16-bit number holds.
    EXPECT_LE(row.element.index, 32767) << row.name;
  }
  // Set equality checks both ways: no variable names an array outside the list, and every listed
  // array is claimed by at least one variable.
  EXPECT_EQ(named, std::set<std::string>(arrays.begin(), arrays.end()));
}

TEST(ParameterElements, NoTwoVariablesClaimTheSameElement) {
  // The key is the (array, number) pair, so the same number in two different arrays is allowed.
  std::map<std::pair<std::string_view, std::int32_t>, std::string_view> owner;
  for (const VariableRow& row : kVariableRows) {
    if (row.element.array.empty()) continue;
    // fresh is false when an earlier row already owns the pair; at then points to that first
    // owner, so both names can be reported.
    const auto [at, fresh] =
        owner.emplace(std::pair(row.element.array, row.element.index), row.name);
    EXPECT_TRUE(fresh) << row.name << " and " << at->second << " both claim " << row.element.array
                       << "/" << row.element.index;
  }
}

class ArrayOfParameters : public ::testing::TestWithParam<std::string> {
 protected:
  // Each test attaches the loaded module to its own host.
  void SetUp() override { host_.Attach(DataModel()); }

  /// The array as the module builds it into a host.
  std::vector<Element> Built(const std::string& array) {
    std::vector<Element> elements;
    // The array must be registered with the host before its attribute request can build it.
    auto entry = host_.Find(array, ddc::kArrayKind);
    EXPECT_TRUE(entry) << array << " is not registered";
    if (!entry) return elements;
    auto result = host_.Run(ddc::kArrayKind, ddhost::Op::Attrs, array, entry->item());
    EXPECT_FALSE(result.error) << array << ": " << result.error.value_or("");
    auto item = entry->As<ddhost::HostArrayItem>();
    // When the item is not an array item or has no element list, the result is empty.
    // ExpectElementsMatchVariables then reports every claim as missing.
    if (!item || !item->elements()) return elements;
    for (const auto& e : item->elements()->entries()) {
      // When the reference has no key, the element gets an empty item and kind -1. Both the kind
      // check and the variable lookup then fail for it.
      const auto key = ddhost::RefKey(e->item());
      elements.push_back({e->index(), key ? key->first : "", key ? key->second : -1});
    }
    return elements;
  }

  ddhost::Host host_;
};

TEST_P(ArrayOfParameters, DefinitionHoldsExactlyTheVariablesThatClaimIt) {
  const std::vector<Element> elements = DeclaredElements(GetParam());
  // An empty definition must fail explicitly, because the matching below would pass for an array
  // that nothing claims.
  EXPECT_FALSE(elements.empty()) << GetParam() << " declares no elements";
  ExpectElementsMatchVariables(GetParam(), elements);
}

TEST_P(ArrayOfParameters, BuiltArrayHoldsExactlyTheVariablesThatClaimIt) {
  ExpectElementsMatchVariables(GetParam(), Built(GetParam()));
}

// The index variable is how a user picks a parameter: it must offer each claimed number once.
TEST_P(ArrayOfParameters, IndexVariableOffersTheClaimedNumbers) {
  // The array's attribute request runs before the index variable is built; its elements are not
  // used here.
  Built(GetParam());
  const std::string index_variable = IndexVariableOf(GetParam());
  auto entry = host_.Find(index_variable, ddc::kVariableKind);
  ASSERT_TRUE(entry) << index_variable;
  auto result = host_.Run(ddc::kVariableKind, ddhost::Op::Attrs, index_variable, entry->item());
  ASSERT_FALSE(result.error) << index_variable << ": " << result.error.value_or("");
  auto variable = entry->As<ddhost::HostVariableItem>();
  ASSERT_TRUE(variable && variable->type() && variable->type()->index_values());

  std::vector<std::int32_t> offered;
  for (const ddc::Variant& v : variable->type()->index_values()->entries()) {
    // Each offered value is converted to a 32-bit number for comparison with the claimed parameter
    // numbers.
    offered.push_back(static_cast<std::int32_t>(v.to_number()));
  }
  // Sorted because the offered values come in entry order while the claims come from a std::map in
  // ascending order. A number offered twice makes the vectors differ in length.
  std::sort(offered.begin(), offered.end());
  std::vector<std::int32_t> claimed;
  for (const auto& [index, name] : ClaimedElements(GetParam())) claimed.push_back(index);
  EXPECT_EQ(offered, claimed);
}

// The generator names each instance after its array.
INSTANTIATE_TEST_SUITE_P(ParameterElements, ArrayOfParameters,
                         ::testing::ValuesIn(ParameterArrays()),
                         [](const auto& info) { return info.param; });

}  // namespace
}  // namespace cv80::testing
