// The menu tree as a person navigates it.
#include "ddhost/menu_tree.hpp"

#include <algorithm>
#include <cstdio>
#include <functional>

#include "ddhost/display.hpp"
#include "ddhost/recorder.hpp"
#include "ddhost/session.hpp"
#include "ddhost/values.hpp"

namespace ddhost {
namespace {

// Only variables, menus, methods and edit displays have node kinds; any other item in a menu, such
// as a command, is shown as unresolved.
MenuNode::Kind KindOf(std::int32_t item_kind) {
  switch (item_kind) {
    case ddc::kVariableKind:
      return MenuNode::Kind::Variable;
    case ddc::kMenuKind:
      return MenuNode::Kind::Menu;
    case ddc::kMethodKind:
      return MenuNode::Kind::Method;
    case ddc::kEditDisplayKind:
      return MenuNode::Kind::EditDisplay;
    default:
      return MenuNode::Kind::Unresolved;
  }
}

// The label rendered for the section, falling back to the item's name when there is no label or it
// renders empty.
std::string Label(const std::optional<std::string>& label, const std::string& name,
                  std::string_view section) {
  if (!label) return name;
  std::string text = RenderText(*label, section);
  return text.empty() ? name : text;
}

// Text values are shown as they are, and values that are neither text nor number as empty. A
// number is matched against the enumeration codes as a double, so 2.0 matches code 2 and shows
// that entry's description; otherwise ShownValue formats it.
std::string ValueText(const HostVariableItem& variable, const ddc::Variant& value,
                      std::string_view section) {
  if (value.is_text()) return value.to_string();
  if (!value.is_number()) return "";
  if (const Ref<HostVariableType>& type = variable.type()) {
    const double number = value.to_number();
    for (const auto& [code, entry] : type->enum_entries()) {
      if (static_cast<double>(code) == number && entry && entry->description()) {
        return RenderText(*entry->description(), section);
      }
    }
  }
  return ShownValue(variable, value);
}

// Walks a menu and its entries depth first, running each item's attribute request before reading
// it. path_ holds the names of the menus open above the current node and serves both the depth
// limit and cycle detection. options_ is held by reference, so the options must outlive the
// builder.
class TreeBuilder {
 public:
  TreeBuilder(Host& host, std::string_view section, const MenuTreeOptions& options)
      : host_(host),
        section_(section),
        every_value_(options.every_value),
        depth_(options.depth),
        options_(options) {}

  MenuNode Menu(const std::string& name) {
    MenuNode node;
    node.kind = MenuNode::Kind::Menu;
    node.name = name;
    Open(node);
    return node;
  }

 private:
  void Open(MenuNode& node) {
    // Depth compares with the menus open above. With depth 1, the root is at size 0 and its
    // submenus at size 1, so both are expanded; their submenus at size 2 only get labels.
    if (depth_ && static_cast<int>(path_.size()) > *depth_) {
      // Below the depth asked for only the label counts: no entry is looked at.
      node.label = node.name;
      if (auto entry = host_.Find(node.name, ddc::kMenuKind)) {
        auto menu = entry->As<HostMenuItem>();
        host_.Run(ddc::kMenuKind, Op::Attrs, node.name, entry->item());
        node.label = Label(menu ? menu->label() : std::nullopt, node.name, section_);
      }
      return;
    }
    auto item = Build<HostMenuItem>(ddc::kMenuKind, node);
    node.label = Label(item ? item->label() : std::nullopt, node.name, section_);
    if (!item) return;
    // The repeated menu keeps its label and error but gets no children, which ends the recursion.
    if (std::find(path_.begin(), path_.end(), node.name) != path_.end()) {
      node.cycle = true;
      return;
    }
    path_.push_back(node.name);
    for (const auto& entry : item->entries()->entries()) node.children.push_back(Entry(*entry));
    path_.pop_back();
  }

  MenuNode Entry(const HostMenuEntry& entry) {
    MenuNode node;
    // Qualifiers are read before the resolution check, so an unresolved entry still carries them.
    node.display_value = entry.qualifiers().test(ddc::kDisplayValueQualifier);
    node.read_only = entry.qualifiers().test(ddc::kReadOnlyQualifier);
    if (!entry.item()) {
      node.kind = MenuNode::Kind::Unresolved;
      node.label = "(unresolved)";
      return node;
    }
    node.name = entry.item()->GetName();
    node.kind = KindOf(entry.item()->GetKind());
    // menu_for may swap a menu entry for another menu's name; an empty answer or an unregistered
    // menu leaves the entry as it is.
    if (node.kind == MenuNode::Kind::Menu && options_.menu_for) {
      std::string other = options_.menu_for(node.name);
      if (!other.empty() && host_.Find(other, ddc::kMenuKind)) node.name = std::move(other);
    }
    switch (node.kind) {
      case MenuNode::Kind::Menu:
        Open(node);
        break;
      case MenuNode::Kind::Variable:
        Variable(node);
        break;
      case MenuNode::Kind::Method: {
        auto method = Build<HostMethodItem>(ddc::kMethodKind, node);
        node.label = Label(method ? method->label() : std::nullopt, node.name, section_);
        break;
      }
      default:
        node.label = node.name;
        break;
    }
    return node;
  }

  // Without a registered variable, only the name is shown. A validity request that returns no
  // answer counts as valid. A value is shown only for display_value entries, or for any valid
  // variable when every_value is set.
  void Variable(MenuNode& node) {
    auto variable = Build<HostVariableItem>(ddc::kVariableKind, node);
    if (!variable) {
      node.label = node.name;
      return;
    }
    node.label = Label(variable->label(), node.name, section_);
    if (auto entry = host_.Find(node.name, ddc::kVariableKind)) {
      RequestResult validity =
          host_.Run(ddc::kVariableKind, Op::Validity, node.name, entry->item());
      node.valid = validity.valid.value_or(true);
    }
    if (!variable->writable()) node.read_only = true;
    // An invalid variable was not read: it has no value worth showing.
    if (!node.display_value && (!every_value_ || !node.valid)) return;
    const ddc::Variant value = variable->CurrentValue();
    // A secret shows only the concealed text: no value, missing note or unit.
    if (host_.Context().secrets.IsSecret(node.name)) {
      node.value_text = std::string(kConcealed);
      return;
    }
    // A default value is no reading: showing it as one would mislead.
    if (options_.missing) node.missing = options_.missing(node.name, *variable);
    if (!node.missing) {
      node.value = value;
      node.value_text = ValueText(*variable, value, section_);
      // Text values are quoted unless the variable's type is a date.
      node.quoted =
          value.is_text() && variable->type() && variable->type()->code() != ddc::kDateType;
    }
    if (variable->unit()) {
      std::string unit = RenderText(*variable->unit(), section_);
      if (!unit.empty()) node.unit = unit;
    }
  }

  /// The registered item after its attribute request; nothing when none is registered.
  template <class Item>
  Ref<Item> Build(std::int32_t kind, MenuNode& node) {
    // An unregistered name records an error and yields nullptr. A failed request records its error
    // but still returns the item, so its label can be shown.
    auto entry = host_.Find(node.name, kind);
    if (!entry) {
      node.error = "no such item is registered";
      return nullptr;
    }
    RequestResult result = host_.Run(kind, Op::Attrs, node.name, entry->item());
    if (result.error) node.error = *result.error;
    return entry->As<Item>();
  }

  Host& host_;
  std::string section_;
  bool every_value_;
  std::optional<int> depth_;
  const MenuTreeOptions& options_;
  std::vector<std::string> path_;
};

// Indents two spaces per level, e.g. depth 2 gives four, and then appends the markers for menus,
// methods, value or missing note, read-only, invalid and error, in that order.
void Render(const MenuNode& node, int depth, std::string& out) {
  out.append(static_cast<std::size_t>(depth) * 2, ' ');
  out += node.label;
  if (node.kind == MenuNode::Kind::Menu) out += node.cycle ? " (already open above)" : " >";
  if (node.kind == MenuNode::Kind::Method) out += " ...";
  if (node.value_text) {
    out += node.quoted ? " = \"" + *node.value_text + "\"" : " = " + *node.value_text;
    if (node.unit) out += " " + *node.unit;
  } else if (node.missing) {
    out += " = (" + *node.missing + ")";
  }
  if (node.read_only && node.kind != MenuNode::Kind::Menu) out += "  [read-only]";
  if (!node.valid) out += "  [invalid]";
  if (node.error) out += "  [error: " + *node.error + "]";
  out += '\n';
  for (const MenuNode& child : node.children) Render(child, depth + 1, out);
}

// The kind word used in the JSON output; the return after the switch covers values outside the
// enumeration.
std::string KindWord(MenuNode::Kind kind) {
  switch (kind) {
    case MenuNode::Kind::Menu:
      return "menu";
    case MenuNode::Kind::Variable:
      return "variable";
    case MenuNode::Kind::Method:
      return "method";
    case MenuNode::Kind::EditDisplay:
      return "edit display";
    case MenuNode::Kind::Unresolved:
      return "unresolved";
  }
  return "unresolved";
}

}  // namespace

// Wraps the two plain settings in MenuTreeOptions and leaves every other option at its default.
MenuNode BuildMenuTree(Host& host, const std::string& root, std::string_view section,
                       bool every_value, std::optional<int> depth) {
  MenuTreeOptions options;
  options.every_value = every_value;
  options.depth = depth;
  return BuildMenuTree(host, root, section, options);
}

MenuNode BuildMenuTree(Host& host, const std::string& root, std::string_view section,
                       const MenuTreeOptions& options) {
  // An unknown root throws before any preparation; Prepare runs once, so containers are current
  // for the whole walk.
  if (!host.Find(root, ddc::kMenuKind)) {
    throw InputError("no menu is named \"" + root +
                     "\"; see the menu names with: ddhost items --kind menus");
  }
  host.Prepare();
  return TreeBuilder(host, section, options).Menu(root);
}

// Collects the names of valid variables in depth-first order, keeping only each name's first
// appearance; the linear find makes this quadratic in the number of names.
std::vector<std::string> TreeVariables(const MenuNode& root) {
  std::vector<std::string> names;
  std::function<void(const MenuNode&)> walk = [&](const MenuNode& node) {
    if (node.kind == MenuNode::Kind::Variable && node.valid &&
        std::find(names.begin(), names.end(), node.name) == names.end()) {
      names.push_back(node.name);
    }
    for (const MenuNode& child : node.children) walk(child);
  };
  walk(root);
  return names;
}

std::string RenderMenuTree(const MenuNode& root) {
  std::string out;
  Render(root, 0, out);
  return out;
}

// An empty name, as on unresolved entries, becomes JSON null. Every menu gets an entries array,
// which is empty for a cycle or a menu that was not expanded.
Json MenuTreeJson(const MenuNode& node) {
  Json out = {{"name", node.name.empty() ? Json() : Json(node.name)},
              {"kind", KindWord(node.kind)},
              {"label", node.label}};
  if (node.kind != MenuNode::Kind::Menu) out["read_only"] = node.read_only;
  if (node.kind == MenuNode::Kind::Variable) out["valid"] = node.valid;
  if (node.value) out["value"] = VariantJson(*node.value);
  if (node.value_text) out["text"] = *node.value_text;
  if (node.missing) out["missing"] = *node.missing;
  if (node.unit) out["unit"] = *node.unit;
  if (node.kind == MenuNode::Kind::Menu) {
    Json entries = Json::array();
    for (const MenuNode& child : node.children) entries.push_back(MenuTreeJson(child));
    out["entries"] = entries;
    if (node.cycle) out["cycle"] = true;
  }
  if (node.error) out["error"] = *node.error;
  return out;
}

}  // namespace ddhost
