// System parameters (SYSPARA).
#pragma once

#include "frame/rows.hpp"

namespace cv80 {

inline constexpr VariableRow kSystemParameterVariables[] = {
    {.name = "SYSPARAINSTALLEDDIRECTION"},
    {.name = "SYSPARAMEASURINGMODE"},
    {.name = "SYSPARAPOSITIVEZERORETURN"},
    {.name = "SYSPARADENSITYDAMPING"},
    {.name = "SYSPARAFLOWDAMPING"},
};

}  // namespace cv80
