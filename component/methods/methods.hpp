// Methods: attributes, validity and bodies.
#pragma once

#include "frame/rows.hpp"

namespace cv80 {

inline constexpr MethodRow kMethods[] = {
    {.name = "update_online_status"},
    {.name = "return_to_normal"},
    {.name = "update_access_offline"},
    {.name = "HMITST_START"},
    {.name = "SUPERVISIONRST_START"},
    {.name = "TOTRST1_START"},
    {.name = "TOTRST2_START"},
    {.name = "TOTALLRST_START"},
    {.name = "PROCPARARESTOREORIG_START"},
    {.name = "send_HMIACCESSCODE"},
    {.name = "rd_HMIACCESSCODE"},
    {.name = "rd_HMISTATELOCKING"},
    {.name = "rd_HMIACCESSCODECOUNTER"},
    {.name = "IsCurrSymmetry"},
    {.name = "IsCurr2Symmetry"},
    {.name = "IsFreqSymmetry"},
    {.name = "IsRelSymmetry"},
    {.name = "IsPulseFreqAssign"},
    {.name = "send_CURROUTPADJSEL"},
    {.name = "TrimmCurrOutp1"},
    {.name = "send_CURROUTPADJSEL2"},
    {.name = "TrimmCurrOutp2"},
    {.name = "reset_config_change_flag"},
    {.name = "__DDC__ResetCCFMethod"},
    {.name = "__DDC__pre_download"},
    {.name = "__DDC__post_download"},
    {.name = "header_status_update"},
};

}  // namespace cv80
