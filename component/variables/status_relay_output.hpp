// Status and relay output parameters (STATERELOUTP).
#pragma once

#include "frame/rows.hpp"

namespace cv80 {

inline constexpr VariableRow kStatusRelayOutputVariables[] = {
    {.name = "STATERELOUTPASSIGN"},
    {.name = "STATERELOUTPVALON"},
    {.name = "STATERELOUTPVALOFF"},
    {.name = "STATERELOUTPTIMECONST"},
    {.name = "STATERELOUTPNOMINALSTATE"},
    {.name = "STATERELOUTPSIMMODE"},
    {.name = "STATERELOUTPSIMVAL"},
};

}  // namespace cv80
