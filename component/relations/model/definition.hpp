// The definitions of relations, arrays and collections, as data.
//
// Rows list only what differs from the defaults; a row that gives only its name has no builder
// yet and leaves the host's object untouched.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "ddc/host/core.hpp"
#include "variables/model/condition.hpp"

namespace cv80 {

/// A refresh relation: after the trigger variable changed, the host reads the others again.
struct RelationDef {
  std::string_view name;
  std::span<const std::string_view> refresh{};
  std::string_view trigger{};
  bool defined = false;
};

/// One element of an array.
struct ElementDef {
  std::int32_t index = 0;
  /// The item the element stands for (a variable or a collection).
  std::string_view item{};
  std::int32_t kind = ddc::kVariableKind;
  std::string_view description{};
  std::string_view help{};
  /// The element exists only while this holds; read just before the element.
  Rule guard = nullptr;
  /// The element exists under the condition of the element before it, without reading again.
  bool same_guard_as_previous = false;
  /// Elements that follow another array's element: the variable whose current value is the
  /// index of that element, the array it indexes, and the text reported when there is none.
  std::string_view index_variable{};
  std::string_view resolved_in{};
  std::string_view diagnostic{};
};

struct ArrayDef {
  std::string_view name;
  std::optional<std::string_view> help{};
  std::span<const ElementDef> elements{};
  bool defined = false;
};

/// One member of a collection.
struct MemberDef {
  std::string_view name;
  std::string_view variable;
  std::string_view description{};
  std::string_view help{};
};

struct CollectionDef {
  std::string_view name;
  std::optional<std::string_view> label{};
  std::span<const MemberDef> members{};
  bool defined = false;
};

}  // namespace cv80
