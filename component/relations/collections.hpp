// Collections: the dynamic-variable views, totalizer sums and DTM data.
#pragma once

#include "frame/rows.hpp"

namespace cv80 {

inline constexpr CollectionRow kCollections[] = {
    {.name = "off_collection"},
    {.name = "massflow_collection"},
    {.name = "volumeflow_collection"},
    {.name = "stdvolumeflow_collection"},
    {.name = "density_collection"},
    {.name = "stddensity_collection"},
    {.name = "temperature_collection"},
    {.name = "testpoint_collection"},
    {.name = "servicecoriolisoscfrequency_collection"},
    {.name = "servicecoriolisexcitercurrent_collection"},
    {.name = "TOTSUM"},
    {.name = "tot1_collection"},
    {.name = "tot2_collection"},
    {.name = "DTMData"},
};

}  // namespace cv80
