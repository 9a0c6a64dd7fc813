// describe: the item objects read back into the documented JSON shapes.
#include "ddhost/describe.hpp"
#include "ddhost/session.hpp"

#include <algorithm>

namespace ddhost {

namespace {

// Maps an unset text to JSON null, so a missing label and an empty one stay distinguishable in the
// output.
Json Text(const std::optional<std::string>& text) {
  return text ? Json(*text) : Json(nullptr);
}

// Works like Text for any optional value that Json can hold, such as codes, sizes and numbers:
// unset becomes null.
template <class T>
Json Optional(const std::optional<T>& value) {
  return value ? Json(*value) : Json(nullptr);
}

// Gives null when RefKey resolves nothing for the reference. Otherwise it gives an object with the
// key's name and kind, so a menu or array entry also tells what kind of item it points at.
Json RefJson(const Ref<ddc::ItemRef>& ref) {
  auto key = RefKey(ref);
  if (!key) return nullptr;
  return Json{{"name", key->first}, {"kind", key->second}};
}

// Like RefJson but keeps only the name, for lists whose entries are all of one known kind, such as
// action methods and relation members.
Json RefName(const Ref<ddc::ItemRef>& ref) {
  auto key = RefKey(ref);
  return key ? Json(key->first) : Json(nullptr);
}

// Lists the positions of the set bits in ascending order: a bitset of 8 with bits 0 and 3 set
// yields [0, 3]. No set bit yields an empty array, not null.
template <std::size_t N>
Json Indices(const std::bitset<N>& flags) {
  Json out = Json::array();
  for (std::size_t i = 0; i < N; ++i) {
    if (flags.test(i)) out.push_back(i);
  }
  return out;
}

Json Names(const std::vector<Ref<ddc::ItemRef>>& refs) {
  Json out = Json::array();
  for (const auto& ref : refs) out.push_back(RefName(ref));
  return out;
}

// Scans the limits in stored order and returns the first whose range is 0. It gives null when none
// is listed, so a type without a minimum or maximum shows null there.
Json Limit(const std::vector<std::pair<std::int32_t, ddc::Variant>>& limits) {
  // Range 0 is the one range that variables use.
  for (const auto& [range, value] : limits) {
    if (range == 0) return VariantJson(value);
  }
  return nullptr;
}

// Rebuilds a variable's type as JSON: its enumeration entries, its bit entries with their status
// classes and output statuses, its indexed array, its index values and its scalar attributes, each
// unset one as null.
Json TypeJson(const HostVariableType& type) {
  Json enums = Json::array();
  for (const auto& [code, entry] : type.enum_entries()) {
    enums.push_back({{"value", code},
                     {"description", Text(entry->description())},
                     {"help", Text(entry->help())}});
  }
  Json bits = Json::array();
  for (const auto& [bit, entry] : type.bit_entries()) {
    // status_classes stays null for a bit without them, while output_statuses is then an empty
    // array; a consumer must tell the two shapes apart.
    Json classes = nullptr;
    Json outputs = Json::array();
    if (const auto& status = entry->status_classes()) {
      classes = Indices(status->flags());
      if (status->output_statuses()) {
        for (const auto& output : status->output_statuses()->entries()) {
          // Each output status carries its flags as a pair of booleans taken from bits 0 and 1,
          // e.g. [true, false] when only bit 0 is set.
          outputs.push_back({{"kind", Optional(output->kind())},
                             {"flags", {output->flags().test(0), output->flags().test(1)}}});
        }
      }
    }
    bits.push_back({{"value", bit},
                    {"description", Text(entry->description())},
                    {"help", Text(entry->help())},
                    {"status_classes", classes},
                    {"output_statuses", outputs}});
  }
  Json indexed = nullptr;
  // Only an indexed array that Own yields as a HostArrayItem contributes its name; otherwise the
  // field stays null.
  if (auto array = Own<HostArrayItem>(type.indexed_array(), "describe")) {
    indexed = RefName(array->reference());
  }
  Json index_values = Json::array();
  if (type.index_values()) {
    for (const auto& v : type.index_values()->entries()) index_values.push_back(VariantJson(v));
  }
  return {{"code", Optional(type.code())},
          {"size", Optional(type.size())},
          {"scaling", type.scaling() ? VariantJson(*type.scaling()) : Json(nullptr)},
          {"display_format", Text(type.display_format())},
          {"edit_format", Text(type.edit_format())},
          {"arithmetic_option", Optional(type.arithmetic_option())},
          {"min", Limit(type.min_values())},
          {"max", Limit(type.max_values())},
          {"code_limit", Optional(type.code_limit())},
          {"bit_limit", Optional(type.bit_limit())},
          {"enum", enums},
          {"bits", bits},
          {"indexed_array", indexed},
          {"index_values", index_values}};
}

// Shows a variable item: its attributes, class indices, read and write handling, its type once
// touched, and its four action lists.
Json VariableJson(const HostVariableItem& v) {
  Json actions = Json::object();
  // The names follow the action slots 0 to 3, and the loop indexes both arrays with the same i, so
  // the two must stay in step.
  static constexpr const char* kActionNames[] = {"pre_edit", "post_edit", "post_read",
                                                 "post_write"};
  for (std::size_t i = 0; i < 4; ++i) {
    const auto& list = v.actions()[i];
    // An absent action list shows as null, an empty one as an empty array.
    actions[kActionNames[i]] = list ? Names(list->entries()) : Json(nullptr);
  }
  return {{"name", v.name()},
          {"valid", v.valid()},
          {"label", Text(v.label())},
          {"help", Text(v.help())},
          {"unit", Text(v.unit())},
          {"classes", Indices(v.class_flags()->flags())},
          {"handling", {{"read", v.readable()}, {"write", v.writable()}}},
          {"type", v.type()->touched() ? TypeJson(*v.type()) : Json(nullptr)},
          {"actions", actions}};
}

// Lists a transaction's data items; a missing list yields an empty array. Constants carry their
// value, and every other item carries its variable name, mask, index and info flags.
Json DataItemsJson(const Ref<HostDataItemList>& list) {
  Json out = Json::array();
  if (!list) return out;
  for (const auto& item : list->entries()) {
    if (item->kind() == ddc::kConstantDataItem) {
      out.push_back({{"kind", "constant"}, {"value", VariantJson(item->constant())}});
    } else {
      // Variable items are labelled "variable"; any other kind keeps its numeric code, so an
      // unexpected kind stays visible in the output.
      out.push_back({{"kind", item->kind() == ddc::kVariableDataItem ? Json("variable")
                                                                     : Optional(item->kind())},
                     {"variable", RefName(item->variable())},
                     {"mask", item->mask()},
                     {"index", item->index()},
                     {"info", item->info()}});
    }
  }
  return out;
}

// Shows a command: its number, its operation, each transaction's request and reply items, and its
// response codes, which form an empty array when the command lists none.
Json CommandJson(const HostCommandItem& c) {
  Json transactions = Json::array();
  for (const auto& t : c.transactions()->entries()) {
    transactions.push_back({{"number", Optional(t->number())},
                            {"request", DataItemsJson(t->request())},
                            {"reply", DataItemsJson(t->reply())}});
  }
  Json codes = Json::array();
  if (c.response_codes()) {
    for (const auto& r : c.response_codes()->entries()) {
      codes.push_back({{"value", Optional(r->value())},
                       {"type", Optional(r->type())},
                       {"description", Text(r->description())},
                       {"help", Text(r->help())}});
    }
  }
  return {{"name", c.name()},
          {"number", Optional(c.number())},
          {"operation", Optional(c.operation())},
          {"transactions", transactions},
          {"response_codes", codes}};
}

Json MenuJson(const HostMenuItem& m) {
  // The qualifier names are indexed by bit: bit 0 reads DISPLAY_VALUE and bit 1 reads READ_ONLY. A
  // bit set beyond 1 is not shown.
  static constexpr const char* kQualifiers[] = {"DISPLAY_VALUE", "READ_ONLY"};
  Json entries = Json::array();
  if (m.entries()) {
    for (const auto& e : m.entries()->entries()) {
      Json qualifiers = Json::array();
      for (std::size_t i = 0; i < 2; ++i) {
        if (e->qualifiers().test(i)) qualifiers.push_back(kQualifiers[i]);
      }
      entries.push_back({{"item", RefJson(e->item())}, {"qualifiers", qualifiers}});
    }
  }
  return {{"name", m.name()}, {"label", Text(m.label())}, {"entries", entries}};
}

// Class flags appear only once touched; an untouched class set shows null rather than an empty
// list.
Json MethodJson(const HostMethodItem& m) {
  return {
      {"name", m.name()},
      {"valid", m.valid()},
      {"label", Text(m.label())},
      {"help", Text(m.help())},
      {"classes", m.class_flags()->touched() ? Indices(m.class_flags()->flags()) : Json(nullptr)}};
}

// A relation without refresh or trigger items shows an empty array, unlike a variable's absent
// action list, which shows null.
Json RelationJson(const HostRelationItem& r) {
  return {{"name", r.name()},
          {"refresh", r.refresh_items() ? Names(r.refresh_items()->entries()) : Json::array()},
          {"trigger", r.trigger_items() ? Names(r.trigger_items()->entries()) : Json::array()}};
}

Json ArrayJson(const HostArrayItem& a) {
  Json elements = Json::array();
  if (a.elements()) {
    for (const auto& e : a.elements()->entries()) {
      elements.push_back({{"index", Optional(e->index())},
                          {"item", RefJson(e->item())},
                          {"description", Text(e->description())},
                          {"help", Text(e->help())}});
    }
  }
  return {{"name", a.name()}, {"help", Text(a.help())}, {"elements", elements}};
}

Json CollectionJson(const HostCollectionItem& c) {
  Json members = Json::array();
  if (c.members()) {
    for (const auto& m : c.members()->entries()) {
      members.push_back({{"name", Text(m->name())},
                         {"item", RefJson(m->item())},
                         {"description", Text(m->description())},
                         {"help", Text(m->help())}});
    }
  }
  return {{"name", c.name()}, {"label", Text(c.label())}, {"members", members}};
}

}  // namespace

// Maps each variant kind onto the matching JSON scalar. An empty variant, and any kind the switch
// does not list, becomes null.
Json VariantJson(const ddc::Variant& value) {
  switch (value.kind()) {
    case ddc::Variant::Kind::Empty:
      return nullptr;
    case ddc::Variant::Kind::I16:
      return value.as_i16();
    case ddc::Variant::Kind::I32:
      return value.as_i32();
    case ddc::Variant::Kind::F64:
      return value.as_f64();
    case ddc::Variant::Kind::Text:
      return value.as_text();
  }
  return nullptr;
}

// Without kernel information the component is null. The standard menu entries are asked for ids 1
// through 12 and keyed by the decimal id, e.g. "7".
Json ComponentJson(const Ref<ddc::IKernelInformation>& info) {
  if (!info) return nullptr;
  Json menus = Json::object();
  for (std::int32_t id = 1; id <= 12; ++id) menus[std::to_string(id)] = info->StdMenuEntry(id);
  return {{"manufacturer", info->ManufacturerName()}, {"device", info->DeviceName()},
          {"description", info->DeviceDescription()}, {"version", info->GetLocalVersion()},
          {"server_name", info->ServerName()},        {"server_path", info->ServerPath()},
          {"help_file", info->ExternalHelpFile()},    {"std_menus", menus}};
}

// Tries the item classes in a fixed order and uses the first that As yields. An entry of any other
// class shows only its name.
Json ItemJson(const HostItemEntry& entry) {
  if (auto v = entry.As<HostVariableItem>()) return VariableJson(*v);
  if (auto c = entry.As<HostCommandItem>()) return CommandJson(*c);
  if (auto m = entry.As<HostMenuItem>()) return MenuJson(*m);
  if (auto m = entry.As<HostMethodItem>()) return MethodJson(*m);
  if (auto r = entry.As<HostRelationItem>()) return RelationJson(*r);
  if (auto a = entry.As<HostArrayItem>()) return ArrayJson(*a);
  if (auto c = entry.As<HostCollectionItem>()) return CollectionJson(*c);
  return {{"name", entry.base().name()}};
}

// Builds the whole description document. Both filters apply before any item is run: kinds restrict
// the sections and names restrict the items. An unknown name throws an InputError naming the kinds
// searched, so a partial request produces nothing.
Json Describe(Host& host, const Ref<ddc::IKernelInformation>& info, const DescribeOptions& options,
              std::vector<std::string>& failures) {
  // An empty kind filter keeps every entry of kKindNames in its own order, and the sections of the
  // document follow that order.
  std::vector<const KindName*> kinds;
  for (const KindName& k : kKindNames) {
    if (options.kinds.empty() ||
        std::find(options.kinds.begin(), options.kinds.end(), k.kind) != options.kinds.end()) {
      kinds.push_back(&k);
    }
  }
  for (const std::string& name : options.names) {
    bool found = false;
    // A name passes if any chosen kind holds an item of that name. With kinds limited to
    // variables, a method's name is refused.
    for (const KindName* k : kinds) found = found || host.Find(name, k->kind);
    if (!found) {
      std::string words;
      for (const KindName* k : kinds) words += (words.empty() ? "" : " ") + std::string(k->plural);
      throw InputError("no item is named \"" + name + "\" among the " + words +
                       "; list the names with: ddhost items");
    }
  }

  Json doc = Json::object();
  doc["format"] = "ddc-describe/1";
  doc["component"] = ComponentJson(info);
  Json values = Json::object();
  for (const NamedValue& v : options.values) {
    // Values flagged as secret are written as kConcealed; all the others are written as their
    // variant JSON.
    values[v.name] = host.Context().secrets.IsSecret(v.name) ? Json(std::string(kConcealed))
                                                             : VariantJson(v.value);
  }
  doc["values"] = values;

  for (const KindName* k : kinds) {
    Json items = Json::array();
    for (const Ref<HostItemEntry>& entry : host.Items()) {
      if (entry->base().item_kind() != k->kind) continue;
      const std::string name = entry->base().name();
      if (!options.names.empty() &&
          std::find(options.names.begin(), options.names.end(), name) == options.names.end()) {
        continue;
      }
      std::vector<std::string> errors;
      // Prepare runs before each request, not once per kind, and ItemJson reads the entry only
      // after these requests have run.
      host.Prepare();
      RequestResult attrs = host.Run(k->kind, Op::Attrs, name, entry->item());
      if (attrs.error)
        errors.push_back(std::string(OperationName(k->kind, Op::Attrs)) + ": " + *attrs.error);
      std::optional<bool> valid;
      // Only variables and methods get a validity request. Its answer replaces the valid field
      // that ItemJson took from the item.
      if (k->kind == ddc::kVariableKind || k->kind == ddc::kMethodKind) {
        host.Prepare();
        RequestResult validity = host.Run(k->kind, Op::Validity, name, entry->item());
        if (validity.error) {
          errors.push_back(std::string(OperationName(k->kind, Op::Validity)) + ": " +
                           *validity.error);
        }
        valid = validity.valid;
      }
      Json item = ItemJson(*entry);
      if (valid) item["valid"] = *valid;
      // An item whose requests failed is still listed. Its failures, joined with "; ", go both
      // into its error field and into the caller's failures as "name: text".
      if (!errors.empty()) {
        std::string text;
        for (const std::string& e : errors) text += (text.empty() ? "" : "; ") + e;
        item["error"] = text;
        failures.push_back(name + ": " + text);
      }
      items.push_back(std::move(item));
    }
    doc[std::string(k->plural)] = std::move(items);
  }
  // The reporter's texts are taken after every request has run, so they include what these runs
  // reported.
  doc["diagnostics"] = host.Reporter()->texts();
  return doc;
}

namespace {

// Walks objects and arrays and renders only string values under the keys label, help, unit and
// description. Any other value, including an object under one of those keys, is descended into
// instead.
void RenderTree(Json& node, std::string_view section) {
  if (node.is_object()) {
    for (auto& [key, value] : node.items()) {
      if (value.is_string() &&
          (key == "label" || key == "help" || key == "unit" || key == "description")) {
        value = RenderText(value.get<std::string>(), section);
      } else {
        RenderTree(value, section);
      }
    }
  } else if (node.is_array()) {
    for (Json& element : node) RenderTree(element, section);
  }
}

}  // namespace

// Renders only the seven item sections; format, component, values and diagnostics keep their texts
// as they are. A section missing from the document is skipped.
void RenderTexts(Json& document, std::string_view section) {
  for (const char* kind :
       {"variables", "commands", "menus", "methods", "relations", "arrays", "collections"}) {
    if (document.contains(kind)) RenderTree(document[kind], section);
  }
}

}  // namespace ddhost
