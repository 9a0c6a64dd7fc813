// Current output parameters (CURROUTP).
#pragma once

#include "frame/rows.hpp"

namespace cv80 {

inline constexpr VariableRow kCurrentOutputVariables[] = {
    {.name = "CURROUTPASSIGN"},
    {.name = "CURROUTPSPAN"},
    {.name = "CURROUTPASSIGNEDVAL04MA"},
    {.name = "CURROUTPASSIGNEDVAL20MA"},
    {.name = "CURROUTPTIMECONST"},
    {.name = "CURROUTPFAILSAFEMODE"},
    {.name = "CURROUTPNOMINALCURR"},
    {.name = "CURROUTPSIMMODE"},
    {.name = "CURROUTPSIMVAL"},
    {.name = "CURROUTPMEASURINGMODE"},
    {.name = "CURROUTPADJVAL"},
    {.name = "CURROUTPADJSEL"},
    {.name = "CURROUTPASSIGN2"},
    {.name = "CURROUTPSPAN2"},
    {.name = "CURROUTPASSIGNEDVAL04MA2"},
    {.name = "CURROUTPASSIGNEDVAL20MA2"},
    {.name = "CURROUTPTIMECONST2"},
    {.name = "CURROUTPFAILSAFEMODE2"},
    {.name = "CURROUTPNOMINALCURR2"},
    {.name = "CURROUTPSIMMODE2"},
    {.name = "CURROUTPSIMVAL2"},
    {.name = "CURROUTPMEASURINGMODE2"},
    {.name = "CURROUTPADJVAL2"},
    {.name = "CURROUTPADJSEL2"},
};

}  // namespace cv80
