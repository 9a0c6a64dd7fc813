// Display and access (HMI) parameters.
#pragma once

#include "frame/rows.hpp"

namespace cv80 {

inline constexpr VariableRow kHmiVariables[] = {
    {.name = "HMILANGUAGE"},
    {.name = "HMIACCESSCODE"},
    {.name = "HMIPRIVATECODE"},
    {.name = "HMISTATELOCKING"},
    {.name = "HMIACCESSCODECOUNTER"},
    {.name = "HMIASSIGNLINE"},
    {.name = "HMIASSIGNLINE2"},
    {.name = "HMIHUNDREDPERCENTMASSFLOW"},
    {.name = "HMIHUNDREDPERCENTVOLFLOW"},
    {.name = "HMIHUNDREDPERCVALSTDVOLFL"},
    {.name = "HMIFORMAT"},
    {.name = "HMIDAMPING"},
    {.name = "HMILCDCONTRAST"},
    {.name = "HMILCDBACKLIGHT"},
    {.name = "HMITST_LOCAL"},
    {.name = "HMITST"},
    {.name = "HMIDISPLAYTYPE"},
};

}  // namespace cv80
