// Names derived from other names at compile time, for item families whose twins differ only by a
// suffix: the twin's names are built from the one list, so the two cannot drift apart.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "frame/name_index.hpp"

namespace cv80 {

/// A name built at compile time. It keeps its characters itself, so a view of it stays valid for
/// as long as the object does: keep such names in constants with static storage.
struct BuiltName {
  /// Longer than any item name the description uses; building a longer one fails to compile.
  static constexpr std::size_t kCapacity = 48;
  std::array<char, kCapacity> text{};
  std::size_t size = 0;

  constexpr std::string_view view() const { return {text.data(), size}; }
};

/// The name a table entry stands for: the entry itself, or the name of a row.
constexpr std::string_view NameOf(std::string_view name) {
  return name;
}
constexpr std::string_view NameOf(const BuiltName& name) {
  return name.view();
}
template <class Row>
requires requires(const Row& row) {
  std::string_view{row.name};
}
constexpr std::string_view NameOf(const Row& row) {
  return row.name;
}

/// The names of a table's entries, in the table's order.
template <class Table>
constexpr std::array<std::string_view, kRowsIn<Table>> NamesOf(const Table& table) {
  std::array<std::string_view, kRowsIn<Table>> out{};
  for (std::size_t i = 0; i < out.size(); ++i) out[i] = NameOf(table[i]);
  return out;
}

/// Each name of a table with the suffix appended, in the table's order.
template <class Table>
consteval std::array<BuiltName, kRowsIn<Table>> Suffixed(const Table& table,
                                                         std::string_view suffix) {
  std::array<BuiltName, kRowsIn<Table>> out{};
  for (std::size_t i = 0; i < out.size(); ++i) {
    const std::string_view name = NameOf(table[i]);
    if (name.size() + suffix.size() > BuiltName::kCapacity) throw "derived name too long";
    for (char c : name) out[i].text[out[i].size++] = c;
    for (char c : suffix) out[i].text[out[i].size++] = c;
  }
  return out;
}

}  // namespace cv80
