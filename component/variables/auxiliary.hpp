// Auxiliary variables: symmetry and assignment flags, range dummies, installed-module codes, index
// variables.
#pragma once

#include "frame/rows.hpp"
#include "variables/common.hpp"
#include "variables/presets.hpp"

namespace cv80 {

// Gathers auxiliary variables into one row table. These are a service value, six host-held flags,
// two device-class range dummies and the read-only module codes of slots 2 to 4 that the HW2 to
// HW4 conditions in common.hpp read. The table also holds five local index variables over the
// parameter arrays and a one-entry unit choice. kNoUnit is that unit choice's single entry, and
// dummy_unit sets its code_limit to the same 251.
inline constexpr EnumDef kNoUnit[] = {{251, "|en|None"}};

// Each HWBLOCKTABLEENTRY row is element 2 of one parameter array, sub-index 2 to 4, one array per
// slot. Each varIdx row is a two-byte index into the array its indexed_array names, so varIdx12
// selects within arrVarParams1SubIdx2. The flags are Local with no device class, unlike the Host
// rows, which carry kClassDevice.
inline constexpr VariableRow kAuxiliaryVariables[] = {
    // Valid only while the pulse/frequency module sits in slot 2 or 3 and works as pulse output.
    Parameter(ReadOnly({.name = "service1",
                        .validity_rule =
                            [](const Reader& r) {
                              // HW2 and HW3 read the module codes of slots 2 and 3, so code 68 in
                              // either slot satisfies the first operand. The mode test is Then's
                              // second operand and is tied to that condition, the same pattern the
                              // output-2 rules of the current outputs use, so a device with no 68
                              // module does not make the mode variable decide validity.
                              return r(Then(HW2 == 68 || HW3 == 68,
                                            Var{"PULSEFREQOUTPOPERATIONMODE"} == 0));
                            },
                        .classes = {kClassLocal},
                        .type = ddc::kFloatType,
                        .display_format = ".4f",
                        .edit_format = "%G"})),
    // Flags that the pre-edit methods compute and the optional entries of the measuring-mode and
    // error-assignment choices test; the host holds them, the device never sees them.
    Number(Local({.name = "is_CurrSymmetry", .label = "|en|is_CurrSymmetry"})),
    Number(Local({.name = "is_Curr2Symmetry", .label = "|en|is_Curr2Symmetry"})),
    Number(Local({.name = "is_FreqSymmetry", .label = "|en|is_FreqSymmetry"})),
    Number(Local({.name = "is_RelSymmetry", .label = "|en|is_RelSymmetry"})),
    Number(Local({.name = "is_PulseAssign", .label = "|en|is_PulseAssign"})),
    Number(Local({.name = "is_FreqAssign", .label = "|en|is_FreqAssign"})),
    ReadOnly(Host({.name = "LOWERRANGEVALDUMMY",
                   .label = "|en|LOW RANGE VALUE (dummy)",
                   .classes = {kClassDevice},
                   .type = ddc::kFloatType})),
    ReadOnly(Host({.name = "UPPERRANGEVALDUMMY",
                   .label = "|en|UP RANGE VALUE (dummy)",
                   .classes = {kClassDevice},
                   .type = ddc::kFloatType})),
    Number(ReadOnly(Host({.name = "HWBLOCKTABLEENTRY2",
                          .element = {"arrVarParams1SubIdx2", 2},
                          .label = "|en|HWBlockTableEntry2",
                          .classes = {kClassDevice},
                          .type = ddc::kIntegerType}))),
    Number(ReadOnly(Host({.name = "HWBLOCKTABLEENTRY3",
                          .element = {"arrVarParams1SubIdx3", 2},
                          .label = "|en|HWBlockTableEntry3",
                          .classes = {kClassDevice},
                          .type = ddc::kIntegerType}))),
    Number(ReadOnly(Host({.name = "HWBLOCKTABLEENTRY4",
                          .element = {"arrVarParams1SubIdx4", 2},
                          .label = "|en|HWBlockTableEntry4",
                          .classes = {kClassDevice},
                          .type = ddc::kIntegerType}))),
    ReadOnly(Local({.name = "OFFVALUE", .label = "|en|OffValue", .type = ddc::kFloatType})),
    Number(Local({.name = "varSubIdx", .label = "|en|Subindex", .type = ddc::kIntegerType})),
    Local({.name = "varIdx11",
           .label = "|en|Index 11",
           .type = ddc::kIndexType,
           .size = 2,
           .indexed_array = "arrVarParams1SubIdx1"}),
    Local({.name = "varIdx12",
           .label = "|en|Index 12",
           .type = ddc::kIndexType,
           .size = 2,
           .indexed_array = "arrVarParams1SubIdx2"}),
    Local({.name = "varIdx13",
           .label = "|en|Index 13",
           .type = ddc::kIndexType,
           .size = 2,
           .indexed_array = "arrVarParams1SubIdx3"}),
    Local({.name = "varIdx14",
           .label = "|en|Index 14",
           .type = ddc::kIndexType,
           .size = 2,
           .indexed_array = "arrVarParams1SubIdx4"}),
    Local({.name = "varIdx21",
           .label = "|en|Index 21",
           .type = ddc::kIndexType,
           .size = 2,
           .indexed_array = "arrVarParams2SubIdx1"}),
    // The unit the parameter-array commands carry for parameters without one.
    Local({.name = "dummy_unit",
           .label = "|en|Dummy unit",
           .type = ddc::kEnumeratedType,
           .size = 1,
           .code_limit = 251,
           .entries = kNoUnit}),
};

}  // namespace cv80
