// The definitions of menus, as data.
//
// A menu is an optional label and its entries in order. An entry names a variable, a menu or a
// method, or a member that is resolved through the host when the menu is built; it may carry the
// qualifiers DISPLAY_VALUE and READ_ONLY and a condition under which it is present.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "ddc/host/core.hpp"
#include "frame/derived_names.hpp"
#include "variables/model/condition.hpp"

namespace cv80 {

enum class MenuEntrySource : std::uint8_t {
  /// An item by name and item kind.
  Item,
  /// A member of a collection.
  CollectionMember,
  /// A member of one element of an array whose elements are collections.
  ArrayMember,
};

struct MenuEntryDef {
  MenuEntrySource source = MenuEntrySource::Item;
  /// The item; the collection or the array of a member.
  std::string_view name{};
  std::int32_t kind = ddc::kVariableKind;
  std::string_view member{};
  std::int16_t element = 0;
  /// Where an array member is written in the sources; the diagnostics about it begin with this.
  std::string_view position{};
  bool display_value = false;
  bool read_only = false;
  /// The entry is present only while this holds; read as the entry is reached.
  Rule condition = nullptr;
};

struct MenuDef {
  std::string_view name;
  std::optional<std::string_view> label{};
  std::span<const MenuEntryDef> entries{};
};

// ----- Shorthands the menus are written in ---------------------------------------------------

constexpr MenuEntryDef Variable(std::string_view name) {
  return {.name = name};
}
constexpr MenuEntryDef Submenu(std::string_view name, Rule condition = nullptr) {
  return {.name = name, .kind = ddc::kMenuKind, .condition = condition};
}
constexpr MenuEntryDef Method(std::string_view name) {
  return {.name = name, .kind = ddc::kMethodKind};
}
constexpr MenuEntryDef Member(std::string_view collection, std::string_view member) {
  return {.source = MenuEntrySource::CollectionMember, .name = collection, .member = member};
}
constexpr MenuEntryDef ElementMember(std::string_view array, std::int16_t element,
                                     std::string_view member, std::string_view position) {
  return {.source = MenuEntrySource::ArrayMember,
          .name = array,
          .member = member,
          .element = element,
          .position = position};
}

/// One variable entry for each name of a table, in the table's order.
template <class Table>
constexpr std::array<MenuEntryDef, kRowsIn<Table>> Variables(const Table& names) {
  std::array<MenuEntryDef, kRowsIn<Table>> entries{};
  for (std::size_t i = 0; i < entries.size(); ++i) entries[i] = Variable(NameOf(names[i]));
  return entries;
}

/// The entry with the value shown beside its label.
constexpr MenuEntryDef Shown(MenuEntryDef entry) {
  entry.display_value = true;
  return entry;
}
constexpr MenuEntryDef Shown(std::string_view variable) {
  return Shown(Variable(variable));
}

/// The entry that cannot be changed through this menu.
constexpr MenuEntryDef ReadOnly(MenuEntryDef entry) {
  entry.read_only = true;
  return entry;
}
constexpr MenuEntryDef ReadOnly(std::string_view variable) {
  return ReadOnly(Variable(variable));
}

/// An offline twin: the online menu's entries, with READ_ONLY on the named variables. A name
/// that is no entry of the menu stops the build.
template <class Entries>
constexpr std::array<MenuEntryDef, kRowsIn<Entries>> WithReadOnly(
    const Entries& entries, std::span<const std::string_view> names) {
  std::array<MenuEntryDef, kRowsIn<Entries>> twin{};
  for (std::size_t i = 0; i < twin.size(); ++i) twin[i] = entries[i];
  for (std::string_view name : names) {
    bool found = false;
    for (MenuEntryDef& entry : twin) {
      if (entry.source == MenuEntrySource::Item && entry.name == name) {
        entry.read_only = true;
        found = true;
      }
    }
    if (!found) throw "a read-only name of an offline twin is no entry of its menu";
  }
  return twin;
}

/// An offline twin with every entry READ_ONLY.
template <std::size_t N>
constexpr std::array<MenuEntryDef, N> AllReadOnly(const MenuEntryDef (&entries)[N]) {
  std::array<MenuEntryDef, N> twin{};
  for (std::size_t i = 0; i < N; ++i) twin[i] = ReadOnly(entries[i]);
  return twin;
}

/// One part of a flat menu that gathers the entries of other menus: a run of entries, or one entry.
struct MenuPart {
  constexpr MenuPart(MenuEntryDef one) : entry(one), single(true) {}
  constexpr MenuPart(std::span<const MenuEntryDef> entries) : run(entries) {}
  template <std::size_t N>
  constexpr MenuPart(const MenuEntryDef (&entries)[N]) : run(entries) {}
  template <std::size_t N>
  constexpr MenuPart(const std::array<MenuEntryDef, N>& entries) : run(entries) {}

  constexpr std::size_t size() const { return single ? 1 : run.size(); }

  std::span<const MenuEntryDef> run{};
  MenuEntryDef entry{};
  bool single = false;
};

/// `count` entries of a menu from its entry `first` on.
constexpr std::span<const MenuEntryDef> Run(std::span<const MenuEntryDef> entries,
                                            std::size_t first, std::size_t count) {
  return entries.subspan(first, count);
}

/// How many entries the parts hold together.
template <std::size_t N>
constexpr std::size_t CountOf(const MenuPart (&parts)[N]) {
  std::size_t count = 0;
  for (const MenuPart& part : parts) count += part.size();
  return count;
}

/// The parts one after another, with READ_ONLY on the named variables besides those the parts
/// already mark. A name that no part holds stops the build.
template <std::size_t Total, std::size_t N>
constexpr std::array<MenuEntryDef, Total> Gather(const MenuPart (&parts)[N],
                                                 std::span<const std::string_view> read_only = {}) {
  std::array<MenuEntryDef, Total> gathered{};
  std::size_t i = 0;
  for (const MenuPart& part : parts) {
    if (part.single) {
      gathered[i++] = part.entry;
      continue;
    }
    for (const MenuEntryDef& entry : part.run) gathered[i++] = entry;
  }
  if (i != Total) throw "a gathered menu holds another number of entries than it was given";
  for (std::string_view name : read_only) {
    bool found = false;
    for (MenuEntryDef& entry : gathered) {
      if (entry.source == MenuEntrySource::Item && entry.name == name) {
        entry.read_only = true;
        found = true;
      }
    }
    if (!found) throw "a read-only name of a gathered menu is no entry of it";
  }
  return gathered;
}

}  // namespace cv80
