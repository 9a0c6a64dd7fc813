// The compile-time name index: exact matches only, whatever the position of the name.
#include "frame/name_index.hpp"

#include <gtest/gtest.h>

#include <string>

#include "frame/derived_names.hpp"
#include "frame/item_tables.hpp"

namespace cv80 {
namespace {

// Each row has to be found at its own position, so a name appearing twice in one table would fail
// here, since Find can return only one position.
template <class Rows, class Index>
void ExpectEveryRowFound(const Rows& rows, const Index& index) {
  for (std::size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(std::string(rows[i].name));
    auto found = index.Find(rows[i].name);
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(*found, i);
  }
}

TEST(NameIndex, FindsEveryItemAtItsRegistrationPosition) {
  ExpectEveryRowFound(kVariableRows, kVariableIndex);
  ExpectEveryRowFound(kCommandRows, kCommandIndex);
  ExpectEveryRowFound(kMenuRows, kMenuIndex);
  ExpectEveryRowFound(kMethodRows, kMethodIndex);
  ExpectEveryRowFound(kRelationRows, kRelationIndex);
  ExpectEveryRowFound(kArrayRows, kArrayIndex);
  ExpectEveryRowFound(kCollectionRows, kCollectionIndex);
}

TEST(NameIndex, ComparesWholeNamesCaseSensitively) {
  // Confirms that "tag" itself is found, so every miss below is a near-miss of a real entry.
  ASSERT_TRUE(kVariableIndex.Find("tag").has_value());
  // Misses cover case, padding, prefixes, extensions, a trailing NUL (the explicit length keeps
  // the NUL that the plain literal would drop) and altered forms of another variable's name.
  const std::string misses[] = {"TAG",
                                "Tag",
                                "tag ",
                                " tag",
                                "",
                                "ta",
                                "tagx",
                                std::string("tag\0", 4),
                                "HMISTATELOCKING_",
                                "hmistatelocking"};
  for (const std::string& name : misses) {
    SCOPED_TRACE("'" + name + "'");
    EXPECT_FALSE(kVariableIndex.Find(name).has_value());
  }
}

TEST(NameIndex, KeepsKindsApart) {
  // A relation's name is no variable, and a variable's name is no relation.
  EXPECT_FALSE(kVariableIndex.Find("SYSUNITMASSFLOW_Refresh").has_value());
  EXPECT_FALSE(kRelationIndex.Find("SYSUNITMASSFLOW").has_value());
  // A name the kernel information maps to a standard menu is still not in the menu table.
  EXPECT_FALSE(kMenuIndex.Find("__DDC__status_display").has_value());
}

TEST(NameIndex, WorksAtCompileTime) {
  constexpr std::array<VariableRow, 3> rows = {{{.name = "a"}, {.name = "b"}, {.name = "ab"}}};
  constexpr NameIndex index(rows);
  // Find works in constant expressions, so a wrong answer fails the build rather than the run.
  static_assert(index.Find("ab") == 2);
  static_assert(!index.Find("ba").has_value());
}

// Built names keep their characters themselves, so views of them stay valid in constant tables;
// the longest name that fits is kept whole.
TEST(DerivedNames, AppendTheSuffixToEveryNameOfATable) {
  static constexpr VariableRow rows[] = {{.name = "A"}, {.name = "SWITCH"}};
  // Suffixed builds every name at compile time into storage of its own, so the table stays valid
  // as a constant.
  static constexpr auto names = Suffixed(rows, "ESS");
  static_assert(NamesOf(names) == std::array<std::string_view, 2>{"AESS", "SWITCHESS"});

  // A 45-character view of a longer literal: 45 + 3 suffix characters give 48, which has to equal
  // the capacity, and the kept name ends with the character at position 44, a '4', followed by
  // "ESS".
  static constexpr std::string_view longest[] = {
      std::string_view("0123456789012345678901234567890123456789012345678", 45)};
  static constexpr auto at_capacity = Suffixed(longest, "ESS");
  static_assert(at_capacity[0].view().size() == BuiltName::kCapacity);
  static_assert(at_capacity[0].view().ends_with("4ESS"));
}

}  // namespace
}  // namespace cv80
