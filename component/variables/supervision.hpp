// Supervision parameters: alarms, operating hours, simulation.
#pragma once

#include "frame/rows.hpp"

namespace cv80 {

inline constexpr VariableRow kSupervisionVariables[] = {
    {.name = "SUPERVISIONPRESENTSYSCONDSTRING"},
    {.name = "SUPERVISIONPREVIOUSSYSCONDSTRING"},
    {.name = "SUPERVISIONASSIGNSYSERROR"},
    {.name = "SUPERVISIONCATEGORYSYSERROR"},
    {.name = "SUPERVISIONASSIGNPROCERROR"},
    {.name = "SUPERVISIONCATEGORYPROCERROR"},
    {.name = "SUPERVISIONALARMDELAY"},
    {.name = "SUPERVISIONRST_LOCAL"},
    {.name = "SUPERVISIONRST"},
    {.name = "SUPERVISIONRSTFCTBLOCKFAILURE"},
    {.name = "SUPERVISIONOPERATIONHOURS"},
    {.name = "SUPERVISIONOPERATIONHOURSSINCERESET"},
    {.name = "SUPERVISIONSIMFAILSAFEMODE"},
    {.name = "SUPERVISIONSIMMEASVAR"},
    {.name = "SUPERVISIONSIMVAL"},
};

}  // namespace cv80
