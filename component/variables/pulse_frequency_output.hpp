// Pulse and frequency output parameters.
#pragma once

#include "frame/rows.hpp"

namespace cv80 {

inline constexpr VariableRow kPulseFrequencyOutputVariables[] = {
    {.name = "PULSEFREQOUTPOPERATIONMODE"},
    {.name = "FREQOUTPASSIGN"},
    {.name = "FREQOUTPENDFREQ"},
    {.name = "FREQOUTPSTARTVAL"},
    {.name = "FREQOUTPENDVAL"},
    {.name = "FREQOUTPSIGNAL"},
    {.name = "FREQOUTPTIMECONST"},
    {.name = "FREQOUTPFAILSAFEMODE"},
    {.name = "FREQOUTPFAILSAFEVAL"},
    {.name = "FREQOUTPNOMINALVAL"},
    {.name = "FREQOUTPSIMMODE"},
    {.name = "FREQOUTPSIMVAL"},
    {.name = "PULSEOUTPASSIGN"},
    {.name = "PULSEOUTPVAL"},
    {.name = "PULSEOUTPWIDTH"},
    {.name = "PULSEOUTPSIGNAL"},
    {.name = "PULSEOUTPFAILSAFEMODE"},
    {.name = "FREQOUTPMEASURINGMODE"},
    {.name = "PULSEOUTPMEASURINGMODE"},
    {.name = "PULSEOUTPSIMMODE"},
    {.name = "PULSEOUTPSIMVAL"},
};

}  // namespace cv80
