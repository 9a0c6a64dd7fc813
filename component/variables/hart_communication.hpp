// HART communication parameters (COMMHART).
#pragma once

#include "frame/rows.hpp"

namespace cv80 {

inline constexpr VariableRow kHartCommunicationVariables[] = {
    {.name = "COMMHARTBUSADDRESS"},
    {.name = "COMMHARTPROTOCOL"},
    {.name = "COMMHARTMANUFACTID"},
    {.name = "COMMHARTDEVICEID"},
};

}  // namespace cv80
