// Process parameters: low-flow cut-off, empty-pipe detection, adjustments (PROCPARA).
#pragma once

#include "frame/rows.hpp"

namespace cv80 {

inline constexpr VariableRow kProcessVariables[] = {
    {.name = "PROCPARAASSIGNLOWFLOW"},
    {.name = "PROCPARALOWFLOWCUTONVAL"},
    {.name = "PROCPARALOWFLOWCUTHYST"},
    {.name = "PROCPARAEPD"},
    {.name = "PROCPARAEPDEMPTYADJUST"},
    {.name = "PROCPARAEPDFULLADJUST"},
    {.name = "PROCPARAEPDRESPONSETIME"},
    {.name = "PROCPARAFIXREFDENSITY"},
    {.name = "PROCPARAZEROPOINTADJ"},
    {.name = "PROCPARAZEROPOINT"},
    {.name = "PROCPARADENSITYSETVAL"},
    {.name = "PROCPARAMEASUREFLUID"},
    {.name = "PROCPARADENSITYADJ"},
    {.name = "PROCPARARESTOREORIG_LOCAL"},
    {.name = "PROCPARARESTOREORIG"},
    {.name = "PROCPARASTOREORIG"},
    {.name = "PROCPARAPRESSUREMODE"},
    {.name = "PROCPARAPRESSURE"},
};

}  // namespace cv80
