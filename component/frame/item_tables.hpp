// Every item of the description, per kind, in registration order, with its name index.
//
// Registration order and dispatch are both derived from these joined tables: the families'
// rows are the only list of names.
#pragma once

#include "commands/catalogue.hpp"
#include "frame/name_index.hpp"
#include "frame/rows.hpp"
#include "frame/variable_table.hpp"
#include "menus/menus.hpp"
#include "methods/methods.hpp"
#include "relations/arrays.hpp"
#include "relations/collections.hpp"
#include "relations/relations.hpp"

namespace cv80 {

inline constexpr auto kCommandRows = JoinRows(kCommands);
inline constexpr auto kMenuRows = JoinRows(kMenus);
inline constexpr auto kMethodRows = JoinRows(kMethods);
inline constexpr auto kRelationRows = JoinRows(kRelations);
inline constexpr auto kArrayRows = JoinRows(kArrays);
inline constexpr auto kCollectionRows = JoinRows(kCollections);

static_assert(kCommandRows.size() == 26);
static_assert(kMenuRows.size() == 67);
static_assert(kMethodRows.size() == 27);
static_assert(kRelationRows.size() == 40);
static_assert(kArrayRows.size() == 8);
static_assert(kCollectionRows.size() == 14);

inline constexpr NameIndex kCommandIndex(kCommandRows);
inline constexpr NameIndex kMenuIndex(kMenuRows);
inline constexpr NameIndex kMethodIndex(kMethodRows);
inline constexpr NameIndex kRelationIndex(kRelationRows);
inline constexpr NameIndex kArrayIndex(kArrayRows);
inline constexpr NameIndex kCollectionIndex(kCollectionRows);

}  // namespace cv80
