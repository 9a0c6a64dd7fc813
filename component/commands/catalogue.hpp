// HART commands: the request and reply layouts the host sends and decodes.
#pragma once

#include "frame/rows.hpp"

namespace cv80 {

inline constexpr CommandRow kCommands[] = {
    {.name = "read_unique_identifier"},
    {.name = "read_pv_current_and_percent_range"},
    {.name = "write_polling_address"},
    {.name = "read_unique_identifier_with_tag"},
    {.name = "read_message"},
    {.name = "read_tag_descriptor_date"},
    {.name = "read_pv_output_info"},
    {.name = "read_final_assembly_number"},
    {.name = "write_message"},
    {.name = "write_tag_descriptor_date"},
    {.name = "write_final_assembly_number"},
    {.name = "reset_configuration_change_flag"},
    {.name = "read_additional_transmitter_status"},
    {.name = "read_member_of_array"},
    {.name = "write_member_of_array"},
    {.name = "read_member_of_array_2"},
    {.name = "write_member_of_array_2"},
    {.name = "read_member_of_array_3"},
    {.name = "write_member_of_array_3"},
    {.name = "read_member_of_array_4"},
    {.name = "write_member_of_array_4"},
    {.name = "read_pv"},
    {.name = "read_dynamic_variables_and_pv_current"},
    {.name = "read_pv_sensor_info"},
    {.name = "read_transmitter_variable_assignments"},
    {.name = "write_transmitter_variable_assignments"},
};

}  // namespace cv80
