// Presets for the function-block parameters: a row names what sets it apart, with designated
// fields, and the preset fills in what most parameters share.
//
// A field the row gives is kept as given; only fields left at their defaults are filled in.
#pragma once

#include <cstdint>

#include "frame/rows.hpp"
#include "variables/common.hpp"

namespace cv80 {

/// A function-block parameter: valid always, or while the row's rule holds; the function block's
/// class; editable from customer access on.
constexpr VariableRow Parameter(VariableRow row) {
  row.shape = Shape::FunctionBlock;
  if (row.validity == ValidityKind::None) {
    row.validity = row.validity_rule != nullptr ? ValidityKind::Rule : ValidityKind::Always;
  }
  if (row.classes.empty()) row.classes = {kClassFunctionBlock};
  if (row.handling.kind == Handling::Untouched) row.handling = kWritableByCustomer;
  return row;
}

/// Read only unless the row says otherwise: what the device reports and nobody edits.
constexpr VariableRow ReadOnly(VariableRow row) {
  if (row.handling.kind == Handling::Untouched) row.handling = kReadOnly;
  return row;
}

/// A value that changes while the device runs: read only, and of the dynamic class besides the
/// function block's, so that the host reads it afresh.
constexpr VariableRow Dynamic(VariableRow row) {
  if (row.classes.empty()) row.classes = {kClassFunctionBlock, kClassDynamic};
  return ReadOnly(row);
}

/// A float parameter, shown and edited with six decimals and unbounded unless the row limits it.
constexpr VariableRow Float(VariableRow row) {
  row = Parameter(row);
  row.type = ddc::kFloatType;
  if (!row.display_format) row.display_format = "7.6f";
  if (!row.edit_format) row.edit_format = row.display_format;
  if (!row.min.present()) row.min = {-1e21};
  if (!row.max.present()) row.max = {1e21};
  return row;
}

/// An enumeration parameter of one byte; its code limit is its largest code unless the device
/// reserves more.
constexpr VariableRow Choice(VariableRow row) {
  row = Parameter(row);
  row.type = ddc::kEnumeratedType;
  if (row.size == 0) row.size = 1;
  if (row.code_limit == 0) {
    for (const EnumDef& e : row.entries)
      row.code_limit = e.code > row.code_limit ? e.code : row.code_limit;
  }
  return row;
}

/// A text parameter of the row's size.
constexpr VariableRow Text(VariableRow row) {
  row = Parameter(row);
  row.type = ddc::kAsciiType;
  return row;
}

/// A whole number shown as it is: unsigned and one byte unless the row says otherwise.
constexpr VariableRow Number(VariableRow row) {
  if (row.type < 0) row.type = ddc::kUnsignedType;
  if (row.size == 0) row.size = 1;
  if (!row.display_format) row.display_format = "%G";
  if (!row.edit_format) row.edit_format = row.display_format;
  return row;
}

/// A one-byte unsigned parameter shown as a plain number: the codes a method writes.
constexpr VariableRow Code(VariableRow row) {
  row = Parameter(row);
  row.type = ddc::kUnsignedType;
  return Number(row);
}

/// A HART standard or host-side variable: the builder sets only what the row gives.
constexpr VariableRow Host(VariableRow row) {
  row.shape = Shape::Hart;
  return row;
}

/// A variable the host keeps for itself; the device never sees it.
constexpr VariableRow Local(VariableRow row) {
  if (row.classes.empty()) row.classes = {kClassLocal};
  return Host(row);
}

}  // namespace cv80
