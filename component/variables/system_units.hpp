// Unit selectors (SYSUNIT).
#pragma once

#include "frame/rows.hpp"

namespace cv80 {

inline constexpr VariableRow kSystemUnitVariables[] = {
    {.name = "SYSUNITMASSFLOW"},
    {.name = "SYSUNITMASS"},
    {.name = "SYSUNITVOLFLOW"},
    {.name = "SYSUNITVOL"},
    {.name = "SYSUNITSTDVOLFLOW"},
    {.name = "SYSUNITSTDVOL"},
    {.name = "SYSUNITDENSITY"},
    {.name = "SYSUNITSTDDENSITY"},
    {.name = "SYSUNITTEMPERATURE"},
    {.name = "SYSUNITNOMINALDIAMETER"},
    {.name = "SYSUNITPRESSURE"},
};

}  // namespace cv80
