// The definition of one variable, as data: every attribute a builder sets, and the conditions
// that make attributes depend on other variables' current values.
//
// Rows list only what differs from the defaults; a row that gives only its name has no builder yet
// and leaves the host's object untouched.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "variables/model/condition.hpp"

namespace cv80 {

/// The two builder shapes: function-block parameters, and the HART standard and host-side
/// variables, which set the same attributes in another order.
enum class Shape : std::uint8_t { None, FunctionBlock, Hart };

/// Whether and how a variable decides its validity.
enum class ValidityKind : std::uint8_t { None, Always, Rule };

/// Handling: which of Read and Write the builder grants.
struct Handling {
  enum Kind : std::uint8_t { Untouched, Read, Write, ReadWrite, ReadWriteIf, Custom };
  Kind kind = Untouched;
  /// ReadWriteIf: Write is granted besides Read when this holds.
  Rule write_if = nullptr;
  /// Custom: sets the flags itself, after the handling has been cleared.
  void (*custom)(const Reader&, ddc::VariableItem&) = nullptr;
};

/// Up to three class-flag or status-class indices, in the order they are set.
struct Flags {
  std::array<std::int8_t, 3> index{-1, -1, -1};
  constexpr Flags() = default;
  constexpr Flags(std::initializer_list<int> list) {
    int i = 0;
    for (int v : list) index[i++] = static_cast<std::int8_t>(v);
  }
  constexpr bool empty() const { return index[0] < 0; }
};

/// One text per code of a unit selector.
struct UnitText {
  std::int32_t code;
  std::string_view text;
};

/// A unit that follows a selector variable's current code.
struct UnitChain {
  std::string_view selector;
  std::span<const UnitText> texts;
};

/// A unit that follows what a function block is assigned to: the assignment variable is tested
/// against each code, and the chain of the first matching code gives the unit.
struct UnitByAssignment {
  std::int32_t code;
  UnitChain chain;
};

struct Unit {
  enum Kind : std::uint8_t { None, Constant, Chain, Assignment, Custom };
  Kind kind = None;
  /// Constant: the text; Chain and Assignment: the default set first.
  std::string_view text{};
  UnitChain chain{};
  std::string_view assignment{};
  std::span<const UnitByAssignment> by_assignment{};
  /// Custom: a unit rule that sets the unit itself, from the empty default on.
  void (*custom)(const Reader&, ddc::VariableItem&) = nullptr;
};

/// A range limit: a constant, or computed from other variables when the builder runs.
struct Limit {
  std::optional<double> value{};
  double (*computed)(const Reader&) = nullptr;
  constexpr bool present() const { return value.has_value() || computed != nullptr; }
};

struct EnumDef {
  std::int32_t code;
  std::string_view text;
  std::string_view help = "";
  /// The entry exists only while this holds.
  Rule guard = nullptr;
};

struct OutputStatusDef {
  std::int32_t kind;
  bool flag0;
  bool flag1;
};

struct BitDef {
  std::int32_t bit;
  std::string_view text;
  Flags status_classes{};
  std::optional<OutputStatusDef> output_status{};
  /// False for bits that carry no status-class object at all.
  bool has_status_classes = true;
};

/// The methods of an action list, in the order the host runs them.
using ActionList = std::span<const std::string_view>;

/// Where the device keeps a parameter: the parameter array and the element index under which the
/// parameter-array commands move it. An empty array means the variable is no device parameter
/// (a HART standard or host-side variable). Only cross-checks read it; the builders do not.
struct ParameterElement {
  std::string_view array{};
  std::int32_t index = 0;
};

struct VariableDef {
  std::string_view name;
  ParameterElement element{};
  Shape shape = Shape::None;

  ValidityKind validity = ValidityKind::None;
  Rule validity_rule = nullptr;

  std::optional<std::string_view> label{};
  std::optional<std::string_view> help{};
  Flags classes{};
  /// The code tables and one host-side variable clear and set their class flags last.
  bool classes_last = false;
  Handling handling{};
  bool handling_last = false;
  Unit unit{};
  ActionList pre_edit{};
  ActionList post_edit{};
  ActionList post_read{};
  ActionList post_write{};

  // Type.
  std::int32_t type = -1;
  std::int16_t size = 0;
  std::optional<std::string_view> display_format{};
  std::optional<std::string_view> edit_format{};
  Limit min{};
  Limit max{};
  std::optional<double> scaling{};
  std::int32_t code_limit = 0;
  std::span<const EnumDef> entries{};
  std::int32_t bit_limit = 0;
  std::span<const BitDef> bits{};
  /// Enumerations and bit enumerations whose descriptions are copied from a code table variable.
  std::string_view borrow_descriptions_from{};
  /// Index types: the array whose element indices are the valid values.
  std::string_view indexed_array{};
};

}  // namespace cv80
