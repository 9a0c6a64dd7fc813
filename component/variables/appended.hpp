// Variables registered after the function blocks: dynamic-variable codes, code tables, dummies, header status and the host settings the description compiler adds.
#pragma once

#include "frame/rows.hpp"

namespace cv80 {

inline constexpr VariableRow kAppendedVariables[] = {
    {.name = "flow_sensor_serial_number"},
    {.name = "secondary_variable_code"},
    {.name = "tertiary_variable_code"},
    {.name = "fourth_variable_code"},
    {.name = "units_code"},
    {.name = "alarm_selection_code"},
    {.name = "MINIMUMSPANDUMMY"},
    {.name = "VERSIONINFODEVICESW"},
    {.name = "SERVICECORIOLISMONITORINTERVAL"},
    {.name = "PROCPARAEPDEXCITERCURRMAX"},
    {.name = "HMISTATELOCKING_BACKUP"},
    {.name = "header_status"},
    {.name = "header_state"},
    {.name = "__DDC__LASTCOMMUNICATIONSTATUS"},
    {.name = "__DDC__DynAvailTime"},
    {.name = "__DDC__StaticAvailTime"},
    {.name = "__DDC__RefreshOnConnect"},
    {.name = "__DDC__InterfaceVersion"},
};

}  // namespace cv80
