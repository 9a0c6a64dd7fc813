// Every name by which one item reaches another is a registered item of the kind it names. The
// check runs when the module is compiled: a misspelt name in a menu, an action list, an array, a
// collection, a relation or a command stops the build instead of failing in a host.
#pragma once

#include <string_view>

#include "frame/item_tables.hpp"

namespace cv80 {
namespace cross_references {

constexpr bool Registered(std::int32_t kind, std::string_view name) {
  switch (kind) {
    case ddc::kVariableKind:
      return kVariableIndex.Find(name).has_value();
    case ddc::kCommandKind:
      return kCommandIndex.Find(name).has_value();
    case ddc::kMenuKind:
      return kMenuIndex.Find(name).has_value();
    case ddc::kMethodKind:
      return kMethodIndex.Find(name).has_value();
    case ddc::kRelationKind:
      return kRelationIndex.Find(name).has_value();
    case ddc::kArrayKind:
      return kArrayIndex.Find(name).has_value();
    case ddc::kCollectionKind:
      return kCollectionIndex.Find(name).has_value();
    default:
      return false;
  }
}

/// Whether some collection has a member of this name.
constexpr bool IsMember(std::string_view member) {
  for (const CollectionRow& collection : kCollectionRows) {
    for (const MemberDef& m : collection.members) {
      if (m.name == member) return true;
    }
  }
  return false;
}

/// The first name that an item uses but that no row registers under its kind; empty when every
/// name resolves.
consteval std::string_view FirstUnregisteredName() {
  std::string_view missing;
  auto need = [&](std::int32_t kind, std::string_view name) {
    if (missing.empty() && !name.empty() && !Registered(kind, name)) missing = name;
  };
  for (const VariableRow& row : kVariableRows) {
    for (ActionList list : {row.pre_edit, row.post_edit, row.post_read, row.post_write}) {
      for (std::string_view method : list) need(ddc::kMethodKind, method);
    }
    need(ddc::kVariableKind, row.unit.chain.selector);
    need(ddc::kVariableKind, row.unit.assignment);
    need(ddc::kVariableKind, row.borrow_descriptions_from);
    need(ddc::kArrayKind, row.indexed_array);
    need(ddc::kArrayKind, row.element.array);
  }
  for (const MenuRow& menu : kMenuRows) {
    for (const MenuEntryDef& entry : menu.entries) {
      switch (entry.source) {
        case MenuEntrySource::Item:
          need(entry.kind, entry.name);
          break;
        case MenuEntrySource::CollectionMember:
          need(ddc::kCollectionKind, entry.name);
          if (missing.empty() && !IsMember(entry.member)) missing = entry.member;
          break;
        case MenuEntrySource::ArrayMember:
          need(ddc::kArrayKind, entry.name);
          break;
      }
    }
  }
  for (const ArrayRow& array : kArrayRows) {
    for (const ElementDef& element : array.elements) {
      need(element.kind, element.item);
      need(ddc::kVariableKind, element.index_variable);
      need(ddc::kArrayKind, element.resolved_in);
    }
  }
  for (const CollectionRow& collection : kCollectionRows) {
    for (const MemberDef& member : collection.members) need(ddc::kVariableKind, member.variable);
  }
  for (const RelationRow& relation : kRelationRows) {
    need(ddc::kVariableKind, relation.trigger);
    for (std::string_view name : relation.refresh) need(ddc::kVariableKind, name);
  }
  for (const CommandRow& command : kCommandRows) {
    for (const TransactionDef& transaction : command.transactions) {
      for (auto items : {transaction.request, transaction.reply}) {
        for (const DataItemDef& item : items) {
          switch (item.source) {
            case DataItemSource::Variable:
              need(ddc::kVariableKind, item.name);
              break;
            case DataItemSource::ArrayElement:
              need(ddc::kArrayKind, item.name);
              need(ddc::kVariableKind, item.index_variable);
              break;
            // A dynamic variable's member may be missing from the collection the slot holds
            // now (no sensor information for a flow); the host leaves such data undecoded.
            case DataItemSource::DynamicMember:
            case DataItemSource::Constant:
              break;
          }
        }
      }
    }
  }
  return missing;
}

}  // namespace cross_references

static_assert(cross_references::FirstUnregisteredName().empty(),
              "an item names another that no row registers: see "
              "cross_references::FirstUnregisteredName()");

}  // namespace cv80
