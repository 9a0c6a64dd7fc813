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

/// A one-byte unsigned parameter shown as a plain number: the codes a method writes.
constexpr VariableRow Code(VariableRow row) {
  row = Parameter(row);
  row.type = ddc::kUnsignedType;
  if (row.size == 0) row.size = 1;
  if (!row.display_format) row.display_format = "%G";
  if (!row.edit_format) row.edit_format = row.display_format;
  return row;
}

}  // namespace cv80
