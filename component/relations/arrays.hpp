// Arrays: the parameter tables, transmitter and dynamic variables, loop-warning variables.
#pragma once

#include "frame/rows.hpp"

namespace cv80 {

inline constexpr ArrayRow kArrays[] = {
    {.name = "arrVarParams1SubIdx1"},
    {.name = "arrVarParams1SubIdx2"},
    {.name = "arrVarParams1SubIdx3"},
    {.name = "arrVarParams1SubIdx4"},
    {.name = "arrVarParams2SubIdx1"},
    {.name = "transmitter_variables"},
    {.name = "dynamic_variables"},
    {.name = "loop_warning_variables"},
};

}  // namespace cv80
