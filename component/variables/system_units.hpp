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

/// A unit selector: always present, editable from customer access on, its code limit the largest
/// unit code it offers.
constexpr VariableRow Selector(std::string_view name, ParameterElement element,
                               std::string_view label, std::span<const EnumDef> entries) {
  std::int32_t largest = 0;
  for (const EnumDef& e : entries) largest = std::max(largest, e.code);
  return {.name = name,
          .element = element,
          .shape = Shape::FunctionBlock,
          .validity = ValidityKind::Always,
          .label = label,
          .classes = {kClassFunctionBlock},
          .handling = kWritableByCustomer,
          .type = ddc::kEnumeratedType,
          .size = 1,
          .code_limit = largest,
          .entries = entries};
}

inline constexpr VariableRow kRows[] = {
    Selector("SYSUNITMASSFLOW", {"arrVarParams1SubIdx1", 868},
             "|en|UNIT MASS FLOW|de|EINH. MASSEFLUSS|fr|UNITE DEB. MASS.|it|UNITA PORT.MASS.",
             kMassFlowEntries),
    Selector("SYSUNITMASS", {"arrVarParams1SubIdx1", 869},
             "|en|UNIT MASS|de|EINHEIT MASSE|fr|UNITE MASSE|it|UNITA MASSA", kMassEntries),
    Selector("SYSUNITVOLFLOW", {"arrVarParams1SubIdx1", 870},
             "|en|UNIT VOLUME FLOW|de|EINH. VOL.FLUSS|fr|UNITE DEB. VOL.|it|UNITA PORT.VOL.",
             kVolumeFlowEntries),
    Selector("SYSUNITVOL", {"arrVarParams1SubIdx1", 871},
             "|en|UNIT VOLUME|de|EINHEIT VOLUMEN|fr|UNITE VOLUME|it|UNITA VOLUME", kVolumeEntries),
    Selector("SYSUNITSTDVOLFLOW", {"arrVarParams1SubIdx1", 872},
             "|en|UNIT COR.VOL.FL|de|EINH. NORMVOL.FL|fr|UNITE DEB.V.STD.|it|UNITA PORT.V.STD",
             kCorrectedVolumeFlowEntries),
    Selector("SYSUNITSTDVOL", {"arrVarParams1SubIdx1", 873},
             "|en|UNIT COR.VOLUME|de|EINH.NORMVOLUMEN|fr|UNITE VOL. STD|it|UNITA VOL. STD",
             kCorrectedVolumeEntries),
    Selector("SYSUNITDENSITY", {"arrVarParams1SubIdx1", 874},
             "|en|UNIT DENSITY|de|EINHEIT DICHTE|fr|UNITE DENSITE|it|UNITA DENSITA",
             kDensityEntries),
    Selector("SYSUNITSTDDENSITY", {"arrVarParams1SubIdx1", 875},
             "|en|UNIT REF.DENSITY|de|EINH. NORMDICHTE|fr|UNITE DENS.NORM.|it|UNITA DENS.RIF.",
             kReferenceDensityEntries),
    Selector("SYSUNITTEMPERATURE", {"arrVarParams1SubIdx1", 877},
             "|en|UNIT TEMPERATURE|de|EINH. TEMPERATUR|fr|UNITE TEMPERAT.|it|UNITA TEMPERAT.",
             kTemperatureEntries),
    // The nominal diameter is given in millimetres or inches; it decides which of the two
    // diameter parameters of the sensor applies.
    Selector("SYSUNITNOMINALDIAMETER", {"arrVarParams1SubIdx1", 896},
             "|en|UNIT LENGTH|de|EINHEIT LAENGE|fr|UNITE LONGUEUR|it|UNITA LUNGHEZZA",
             kNominalDiameterEntries),
    Selector("SYSUNITPRESSURE", {"arrVarParams1SubIdx1", 899},
             "|en|UNIT PRESSURE|de|EINHEIT DRUCK|fr|UNITE PRESSION|it|UNITA PRESSIONE",
             kPressureEntries),
};

}  // namespace system_units

inline constexpr const auto& kSystemUnitVariables = system_units::kRows;

}  // namespace cv80
