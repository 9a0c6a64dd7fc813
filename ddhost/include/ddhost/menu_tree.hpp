// The menu tree as a person navigates it: labels in one language, submenus below their menu,
// values where a menu shows them.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ddc/variant.hpp"
#include "ddhost/describe.hpp"
#include "ddhost/host.hpp"

namespace ddhost {

struct MenuNode {
  enum class Kind { Menu, Variable, Method, EditDisplay, Unresolved };
  Kind kind = Kind::Menu;
  std::string name;
  /// The label in the chosen language; the name when the item has none.
  std::string label;
  /// The menu entry's qualifiers.
  bool display_value = false;
  bool read_only = false;
  /// A variable's validity under the current values.
  bool valid = true;
  /// A variable's current value and its text (an enumeration entry's description, else the
  /// value), and its unit; only where the entry shows the value.
  std::optional<ddc::Variant> value;
  std::optional<std::string> value_text;
  /// The value is a text and shows in quotes (a date does not).
  bool quoted = false;
  /// Why the entry shows no value where it would show one ("not read", "not in the file").
  std::optional<std::string> missing;
  std::optional<std::string> unit;
  /// What the component failed to answer about the item, if it failed.
  std::optional<std::string> error;
  /// The menu is one of its own ancestors; it is not opened again.
  bool cycle = false;
  std::vector<MenuNode> children;
};

/// How a tree is built beyond its defaults.
struct MenuTreeOptions {
  /// Values beside every variable, not only where an entry shows them.
  bool every_value = false;
  /// Menus deeper than this many levels below the root are named but not opened.
  std::optional<int> depth;
  /// Why the host holds no value of a variable worth showing ("not read"); nothing when it
  /// holds one. Without it every current value is shown.
  std::function<std::optional<std::string>(const std::string& name,
                                           const HostVariableItem& variable)>
      missing;
  /// The menu opened in place of the one an entry names (the offline twin of an online menu);
  /// the name itself, or an empty text, when there is none.
  std::function<std::string(const std::string& menu)> menu_for;
};

/// Builds the tree below the menu `root` with the host's current values: values where an entry
/// shows them, or beside every variable with `every_value`; menus deeper than `depth` levels
/// below the root are named but not opened. Throws InputError when no menu has that name.
MenuNode BuildMenuTree(Host& host, const std::string& root, std::string_view section,
                       bool every_value = false, std::optional<int> depth = std::nullopt);
MenuNode BuildMenuTree(Host& host, const std::string& root, std::string_view section,
                       const MenuTreeOptions& options);

/// The variables the tree names, each once, in the order they appear.
std::vector<std::string> TreeVariables(const MenuNode& root);

/// The tree as indented text, one entry per line.
std::string RenderMenuTree(const MenuNode& root);

/// The tree as data: { "name", "kind", "label", "read_only", "valid", "value", "text", "unit",
/// "entries": [...] } with the optional members present only where they apply.
Json MenuTreeJson(const MenuNode& root);

}  // namespace ddhost
