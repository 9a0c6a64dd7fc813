// The row types that every item family declares its items with.
//
// Every family is data: rows of definitions that one generic builder per family turns into
// calls on the host's item object.
#pragma once

#include <string>
#include <string_view>

#include "commands/model/definition.hpp"
#include "ddc/host/all.hpp"
#include "menus/model/definition.hpp"
#include "methods/model/definition.hpp"
#include "relations/model/definition.hpp"
#include "variables/model/definition.hpp"

namespace cv80 {

using ddc::Ref;

/// Variables are rows of definitions that the generic variable builders turn into host calls.
using VariableRow = VariableDef;

/// Commands are rows of definitions that the generic command builder turns into host calls.
using CommandRow = CommandDef;

/// Menus are rows of definitions that the generic menu builder turns into host calls.
using MenuRow = MenuDef;

/// Methods are rows of definitions: attributes for the generic builder, and a body.
using MethodRow = MethodDef;

/// Relations, arrays and collections are rows of definitions too.
using RelationRow = RelationDef;
using ArrayRow = ArrayDef;
using CollectionRow = CollectionDef;

}  // namespace cv80
