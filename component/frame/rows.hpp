// The row types that every item family declares its items with, and the shape of a builder.
//
// A builder fills the host's item object through the object's own operations and returns that
// same object. Rows name their builders; an item whose definition sets nothing on a question
// names `Unchanged`, which hands the object back untouched.
#pragma once

#include <string>
#include <string_view>

#include "commands/model/definition.hpp"
#include "ddc/host/all.hpp"
#include "relations/model/definition.hpp"
#include "variables/model/definition.hpp"

namespace cv80 {

using ddc::Ref;

template <class Item>
using Builder = Ref<Item> (*)(const Ref<ddc::Kernel>&, const Ref<ddc::ComponentModel>&, Ref<Item>&);

/// A method body: runs one method through the context it obtains from the component model.
using MethodBody = void (*)(const Ref<ddc::Kernel>&, const Ref<ddc::ComponentModel>&,
                            const std::string& name, Ref<ddc::MethodItem>& obj,
                            ddc::HBool& in_abort);

template <class Item>
Ref<Item> Unchanged(const Ref<ddc::Kernel>&, const Ref<ddc::ComponentModel>&, Ref<Item>& obj) {
  return obj;
}

inline void NoSteps(const Ref<ddc::Kernel>&, const Ref<ddc::ComponentModel>&, const std::string&,
                    Ref<ddc::MethodItem>&, ddc::HBool&) {}

/// Variables are rows of definitions that the generic variable builders turn into host calls.
using VariableRow = VariableDef;

/// Commands are rows of definitions that the generic command builder turns into host calls.
using CommandRow = CommandDef;

struct MenuRow {
  std::string_view name;
  Builder<ddc::MenuItem> attributes = &Unchanged<ddc::MenuItem>;
};

struct MethodRow {
  std::string_view name;
  Builder<ddc::MethodItem> attributes = &Unchanged<ddc::MethodItem>;
  Builder<ddc::MethodItem> validity = &Unchanged<ddc::MethodItem>;
  MethodBody body = &NoSteps;
};

/// Relations, arrays and collections are rows of definitions too.
using RelationRow = RelationDef;
using ArrayRow = ArrayDef;
using CollectionRow = CollectionDef;

}  // namespace cv80
