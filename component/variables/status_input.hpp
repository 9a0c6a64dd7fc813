// Status input parameters (STATEINP).
#pragma once

#include "frame/rows.hpp"

namespace cv80 {

inline constexpr VariableRow kStatusInputVariables[] = {
    {.name = "STATEINPASSIGN"},
    {.name = "STATEINPACTIVELEVEL"},
    {.name = "STATEINPMINPULSEWIDTH"},
    {.name = "STATEINPSIM"},
    {.name = "STATEINPSIMVAL"},
};

}  // namespace cv80
