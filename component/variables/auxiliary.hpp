// Auxiliary variables: symmetry and assignment flags, range dummies, installed-module codes, index
// variables.
#pragma once

#include "frame/rows.hpp"
#include "variables/common.hpp"

namespace cv80 {

/// A placeholder for a range value that this device has no parameter for.
constexpr VariableRow RangeDummy(std::string_view name, std::string_view label) {
  return {.name = name,
          .shape = Shape::Hart,
          .label = label,
          .classes = {kClassDevice},
          .handling = kReadOnly,
          .type = ddc::kFloatType};
}

/// The module code of one I/O slot, read from the device's hardware block table.
constexpr VariableRow ModuleCode(std::string_view name, ParameterElement element,
                                 std::string_view label) {
  return {.name = name,
          .element = element,
          .shape = Shape::Hart,
          .label = label,
          .classes = {kClassDevice},
          .handling = kReadOnly,
          .type = ddc::kIntegerType,
          .size = 1,
          .display_format = "%G",
          .edit_format = "%G"};
}

/// An index variable of the parameter-array commands: its valid values are the parameter numbers
/// of the array's elements, gathered when it is built.
constexpr VariableRow ParameterIndex(std::string_view name, std::string_view label,
                                     std::string_view array) {
  return {.name = name,
          .shape = Shape::Hart,
          .label = label,
          .classes = {kClassLocal},
          .type = ddc::kIndexType,
          .size = 2,
          .indexed_array = array};
}

inline constexpr EnumDef kNoUnit[] = {{251, "|en|None"}};

inline constexpr VariableRow kAuxiliaryVariables[] = {
    // Valid only while the pulse/frequency module sits in slot 2 or 3 and works as pulse output.
    {.name = "service1",
     .shape = Shape::FunctionBlock,
     .validity = ValidityKind::Rule,
     .validity_rule =
         [](const Reader& r) {
           return r(Then(HW2 == 68 || HW3 == 68, Var{"PULSEFREQOUTPOPERATIONMODE"} == 0));
         },
     .classes = {kClassLocal},
     .handling = kReadOnly,
     .type = ddc::kFloatType,
     .display_format = ".4f",
     .edit_format = "%G"},
    // Flags that the pre-edit methods compute and the optional entries of the measuring-mode and
    // error-assignment choices test; the host holds them, the device never sees them.
    {.name = "is_CurrSymmetry",
     .shape = Shape::Hart,
     .label = "|en|is_CurrSymmetry",
     .classes = {kClassLocal},
     .type = ddc::kUnsignedType,
     .size = 1,
     .display_format = "%G",
     .edit_format = "%G"},
    {.name = "is_Curr2Symmetry",
     .shape = Shape::Hart,
     .label = "|en|is_Curr2Symmetry",
     .classes = {kClassLocal},
     .type = ddc::kUnsignedType,
     .size = 1,
     .display_format = "%G",
     .edit_format = "%G"},
    {.name = "is_FreqSymmetry",
     .shape = Shape::Hart,
     .label = "|en|is_FreqSymmetry",
     .classes = {kClassLocal},
     .type = ddc::kUnsignedType,
     .size = 1,
     .display_format = "%G",
     .edit_format = "%G"},
    {.name = "is_RelSymmetry",
     .shape = Shape::Hart,
     .label = "|en|is_RelSymmetry",
     .classes = {kClassLocal},
     .type = ddc::kUnsignedType,
     .size = 1,
     .display_format = "%G",
     .edit_format = "%G"},
    {.name = "is_PulseAssign",
     .shape = Shape::Hart,
     .label = "|en|is_PulseAssign",
     .classes = {kClassLocal},
     .type = ddc::kUnsignedType,
     .size = 1,
     .display_format = "%G",
     .edit_format = "%G"},
    {.name = "is_FreqAssign",
     .shape = Shape::Hart,
     .label = "|en|is_FreqAssign",
     .classes = {kClassLocal},
     .type = ddc::kUnsignedType,
     .size = 1,
     .display_format = "%G",
     .edit_format = "%G"},
    RangeDummy("LOWERRANGEVALDUMMY", "|en|LOW RANGE VALUE (dummy)"),
    RangeDummy("UPPERRANGEVALDUMMY", "|en|UP RANGE VALUE (dummy)"),
    ModuleCode("HWBLOCKTABLEENTRY2", {"arrVarParams1SubIdx2", 2}, "|en|HWBlockTableEntry2"),
    ModuleCode("HWBLOCKTABLEENTRY3", {"arrVarParams1SubIdx3", 2}, "|en|HWBlockTableEntry3"),
    ModuleCode("HWBLOCKTABLEENTRY4", {"arrVarParams1SubIdx4", 2}, "|en|HWBlockTableEntry4"),
    {.name = "OFFVALUE",
     .shape = Shape::Hart,
     .label = "|en|OffValue",
     .classes = {kClassLocal},
     .handling = kReadOnly,
     .type = ddc::kFloatType},
    {.name = "varSubIdx",
     .shape = Shape::Hart,
     .label = "|en|Subindex",
     .classes = {kClassLocal},
     .type = ddc::kIntegerType,
     .size = 1,
     .display_format = "%G",
     .edit_format = "%G"},
    ParameterIndex("varIdx11", "|en|Index 11", "arrVarParams1SubIdx1"),
    ParameterIndex("varIdx12", "|en|Index 12", "arrVarParams1SubIdx2"),
    ParameterIndex("varIdx13", "|en|Index 13", "arrVarParams1SubIdx3"),
    ParameterIndex("varIdx14", "|en|Index 14", "arrVarParams1SubIdx4"),
    ParameterIndex("varIdx21", "|en|Index 21", "arrVarParams2SubIdx1"),
    // The unit the parameter-array commands carry for parameters without one.
    {.name = "dummy_unit",
     .shape = Shape::Hart,
     .label = "|en|Dummy unit",
     .classes = {kClassLocal},
     .type = ddc::kEnumeratedType,
     .size = 1,
     .code_limit = 251,
     .entries = kNoUnit},
};

}  // namespace cv80
