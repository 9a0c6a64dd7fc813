// Unit selectors (SYSUNIT): the unit codes that every measured value, output and totalizer
// follows.
#pragma once

#include <algorithm>
#include <span>
#include <string_view>

#include "frame/rows.hpp"
#include "variables/common.hpp"
#include "variables/unit_texts.hpp"

namespace cv80 {
namespace system_units {

// The selectors offer their units under the very texts the values show, so a choice and the unit
// it produces cannot drift apart.
inline constexpr auto kMassFlowEntries = EntriesOf(kMassFlowUnits);
inline constexpr auto kMassEntries = EntriesOf(kMassUnits);
inline constexpr auto kVolumeFlowEntries = EntriesOf(kVolumeFlowUnits);
inline constexpr auto kVolumeEntries = EntriesOf(kVolumeUnits);
inline constexpr auto kCorrectedVolumeFlowEntries = EntriesOf(kCorrectedVolumeFlowUnits);
inline constexpr auto kCorrectedVolumeEntries = EntriesOf(kCorrectedVolumeUnits);
inline constexpr auto kDensityEntries = EntriesOf(kDensityUnits);
inline constexpr auto kReferenceDensityEntries = EntriesOf(kReferenceDensityUnits);
// Temperature and pressure name their units in full here; the values show them shorter.
inline constexpr auto kTemperatureEntries = EntriesOf(kTemperatureSelections);
inline constexpr auto kNominalDiameterEntries = EntriesOf(kNominalDiameterUnits);
inline constexpr auto kPressureEntries = EntriesOf(kPressureSelections);

inline constexpr VariableRow kRows[] = {
    Choice(
        {.name = "SYSUNITMASSFLOW",
         .element = {"arrVarParams1SubIdx1", 868},
         .label = "|en|UNIT MASS FLOW|de|EINH. MASSEFLUSS|fr|UNITE DEB. MASS.|it|UNITA PORT.MASS.",
         .entries = kMassFlowEntries}),
    Choice({.name = "SYSUNITMASS",
            .element = {"arrVarParams1SubIdx1", 869},
            .label = "|en|UNIT MASS|de|EINHEIT MASSE|fr|UNITE MASSE|it|UNITA MASSA",
            .entries = kMassEntries}),
    Choice(
        {.name = "SYSUNITVOLFLOW",
         .element = {"arrVarParams1SubIdx1", 870},
         .label = "|en|UNIT VOLUME FLOW|de|EINH. VOL.FLUSS|fr|UNITE DEB. VOL.|it|UNITA PORT.VOL.",
         .entries = kVolumeFlowEntries}),
    Choice({.name = "SYSUNITVOL",
            .element = {"arrVarParams1SubIdx1", 871},
            .label = "|en|UNIT VOLUME|de|EINHEIT VOLUMEN|fr|UNITE VOLUME|it|UNITA VOLUME",
            .entries = kVolumeEntries}),
    Choice(
        {.name = "SYSUNITSTDVOLFLOW",
         .element = {"arrVarParams1SubIdx1", 872},
         .label = "|en|UNIT COR.VOL.FL|de|EINH. NORMVOL.FL|fr|UNITE DEB.V.STD.|it|UNITA PORT.V.STD",
         .entries = kCorrectedVolumeFlowEntries}),
    Choice({.name = "SYSUNITSTDVOL",
            .element = {"arrVarParams1SubIdx1", 873},
            .label = "|en|UNIT COR.VOLUME|de|EINH.NORMVOLUMEN|fr|UNITE VOL. STD|it|UNITA VOL. STD",
            .entries = kCorrectedVolumeEntries}),
    Choice({.name = "SYSUNITDENSITY",
            .element = {"arrVarParams1SubIdx1", 874},
            .label = "|en|UNIT DENSITY|de|EINHEIT DICHTE|fr|UNITE DENSITE|it|UNITA DENSITA",
            .entries = kDensityEntries}),
    Choice(
        {.name = "SYSUNITSTDDENSITY",
         .element = {"arrVarParams1SubIdx1", 875},
         .label = "|en|UNIT REF.DENSITY|de|EINH. NORMDICHTE|fr|UNITE DENS.NORM.|it|UNITA DENS.RIF.",
         .entries = kReferenceDensityEntries}),
    Choice(
        {.name = "SYSUNITTEMPERATURE",
         .element = {"arrVarParams1SubIdx1", 877},
         .label = "|en|UNIT TEMPERATURE|de|EINH. TEMPERATUR|fr|UNITE TEMPERAT.|it|UNITA TEMPERAT.",
         .entries = kTemperatureEntries}),
    // The nominal diameter is given in millimetres or inches; it decides which of the two
    // diameter parameters of the sensor applies.
    Choice({.name = "SYSUNITNOMINALDIAMETER",
            .element = {"arrVarParams1SubIdx1", 896},
            .label = "|en|UNIT LENGTH|de|EINHEIT LAENGE|fr|UNITE LONGUEUR|it|UNITA LUNGHEZZA",
            .entries = kNominalDiameterEntries}),
    Choice({.name = "SYSUNITPRESSURE",
            .element = {"arrVarParams1SubIdx1", 899},
            .label = "|en|UNIT PRESSURE|de|EINHEIT DRUCK|fr|UNITE PRESSION|it|UNITA PRESSIONE",
            .entries = kPressureEntries}),
};

}  // namespace system_units

inline constexpr const auto& kSystemUnitVariables = system_units::kRows;

}  // namespace cv80
