// Collections: the dynamic-variable views, totalizer sums and DTM data.
#pragma once

#include "frame/rows.hpp"

namespace cv80 {
namespace collections {

// A member of a given name reads the same in every collection, so its texts live here once.
inline constexpr std::string_view kUnitsDescription = "Unit|fr|Unité phys|de|Phys.Einheit|kt|tanni";
// Shared by every DIGITAL_UNITS member through DigitalUnits, so a change here changes the unit
// help of every view that has a unit member.
inline constexpr std::string_view kUnitsHelp =
    "Field Device Variable Unit- Engineering unit to be displayed with the Digital Value "
    "representation, Minimum Span, Upper Range Value, Lower Range Value, Lower Sensor Limit, and "
    "Upper Sensor Limit.|fr|Unité de variable d'instrument- Unité physique à afficher avec la "
    "représentation numérique, l'étendue de mesure réglée minimum, la valeur haute d'échelle, la "
    "valeur basse d'échelle, le maxi de gamme et le mini de gamme.|de|Einheit Variable Feldgerät- "
    "Physikal.Einheit angezeigt mit dem digitalen Wert für min.Meßspanne, Meßende, Meßanfang, "
    "untere Meßbereichsgrenze und obere Meßbereichsgrenze.|kt|fwi-rudodebaisu bariaburu tanni - "
    "tanniha dezitaruti, saisyousupann, .b.Upper .e.rennziti, .b.Lower .e.rennziti, .b.Lower "
    ".e.sennsa-rimiltuto, .b.Upper .e.sennsa-rimiltutono hyouzini siyousaremasu.";
// Help of every DIGITAL_VALUE member. DigitalValue gives the value member no description of its
// own, only this help.
inline constexpr std::string_view kValueHelp =
    "Field Device Variable Value- Digital value that changes magnitude with respect to time with "
    "no user intervention.|fr|Valeur de variable d'instrument- Valeur numérique qui varie dans le "
    "temps sans l'intervention de l'utilisateur.|de|Wert Variable Feldgerät- digitaler Wert, der "
    "sich ohne Zutun des Anwenders zeitweise verändert.|kt|fwi-rudodebaisu bariaburu - "
    "dezitarutiha zikannni ookikukannkeisi yu-za-no kannsyouniha eikyousaremasenn.";
// Description and help of the single ANALOG_VALUE member that every view with an analog member
// reuses.
inline constexpr std::string_view kAnalogDescription = "AO|fr|AO|de|Analogausgang|kt|.b.AO.e.";
inline constexpr std::string_view kAnalogHelp =
    "Analog Output Value- Value that tracks the Digital Value representation, under normal "
    "operating modes.|fr|Valeur de sortie analogique- Valeur qui suit la représentation numérique "
    "dans les modes de fonctionnement normaux.|de|Wert Analogausgang- Wert der direkt der "
    "digitalen Variable folgt, unter normalen Betriebsbedingungen.|kt|.b.AO "
    "(.e.anarogusyuturyokuti) - no-maru opere-thinngu mo-dodeno dezitarutide hyouzisimasu.";
inline constexpr std::string_view kPercentDescription =
    "% rnge|fr|% éch|de|% Meßspanne|kt|% rennzi";
// Help of the single PERCENT_RANGE member shared by every measured view.
inline constexpr std::string_view kPercentHelp =
    "Percent of Range- Variable that tracks the Digital Value representation with respect to the "
    "range defined by the Lower Range Value and Upper Range Value, for normal operating modes. The "
    "units of this variable are always in percent.|fr|Pourcentage d'échelle- Variable qui, dans "
    "les modes de fonctionnement normaux, suit la représentation numérique sur l'étendue de mesure "
    "définie par les valeurs haute et basse de l'échelle. Cette variable est toujours exprimée en "
    "pourcentage.|de|Prozent Meßspanne- Variable, die den dig. Wert darstellt mit Bezug zur "
    "Meßspanne, die durch Meßanfang und Meßende bestimmt ist. Für normale Betriebsbedinungen. Die "
    "Einheit ist immer Prozent.|kt|%rennzi - no-maru opere-thinngu mo-dodeno .b.Lower/Upper "
    ".e.rennzitiniyoru dezitaruti hyouzidesu. tanniha tuneni pa-senntodesu.";
// Description of both sums in the TOTSUM collection. Unlike the texts above, it begins with an
// "|en|" tag instead of untagged English.
inline constexpr std::string_view kSumDescription = "|en|SUM|de|SUMME|fr|SUM|it|SOMMA";

/// The unit member, naming the variable that holds the unit code.
constexpr MemberDef DigitalUnits(std::string_view variable) {
  // Only the variable differs between views: every view uses units_code except the off view, which
  // takes dummy_unit.
  return {.name = "DIGITAL_UNITS",
          .variable = variable,
          .description = kUnitsDescription,
          .help = kUnitsHelp};
}

/// The value member, naming the measured variable.
constexpr MemberDef DigitalValue(std::string_view variable) {
  // The variable is the measured value the view stands for, e.g. MEASVARDENSITY for the density
  // view.
  return {.name = "DIGITAL_VALUE", .variable = variable, .help = kValueHelp};
}

// Every view shows the nominal current and the percent of range, whatever its value.
inline constexpr MemberDef kAnalogValue{.name = "ANALOG_VALUE",
                                        .variable = "CURROUTPNOMINALCURR",
                                        .description = kAnalogDescription,
                                        .help = kAnalogHelp};
// Every measured view points at flow_percent_range and CURROUTPNOMINALCURR whatever its value
// variable, so the density and temperature views reference the same analog and percent variables
// as the flow views.
inline constexpr MemberDef kPercentRange{.name = "PERCENT_RANGE",
                                         .variable = "flow_percent_range",
                                         .description = kPercentDescription,
                                         .help = kPercentHelp};

// The view for assignment code 0: units from dummy_unit and value from OFFVALUE, with the same
// analog and percent members as the measured views.
inline constexpr MemberDef kOff[] = {DigitalUnits("dummy_unit"), DigitalValue("OFFVALUE"),
                                     kAnalogValue, kPercentRange};
// Each measured view keeps the member order units, value, analog, percent; only the value variable
// changes from one view to the next.
inline constexpr MemberDef kMassflow[] = {
    DigitalUnits("units_code"), DigitalValue("MEASVARMASSFLOW"), kAnalogValue, kPercentRange};
inline constexpr MemberDef kVolumeflow[] = {
    DigitalUnits("units_code"), DigitalValue("MEASVARVOLFLOW"), kAnalogValue, kPercentRange};
inline constexpr MemberDef kStdVolumeflow[] = {
    DigitalUnits("units_code"), DigitalValue("MEASVARSTDVOLFLOW"), kAnalogValue, kPercentRange};
inline constexpr MemberDef kDensity[] = {DigitalUnits("units_code"), DigitalValue("MEASVARDENSITY"),
                                         kAnalogValue, kPercentRange};
inline constexpr MemberDef kStdDensity[] = {
    DigitalUnits("units_code"), DigitalValue("MEASVARSTDDENSITY"), kAnalogValue, kPercentRange};
inline constexpr MemberDef kTemperature[] = {
    DigitalUnits("units_code"), DigitalValue("MEASVARTEMPERATURE"), kAnalogValue, kPercentRange};
inline constexpr MemberDef kTestpoint[] = {
    DigitalUnits("units_code"), DigitalValue("MEASVARDISPTESTPOINT"), kAnalogValue, kPercentRange};
inline constexpr MemberDef kOscillationFrequency[] = {DigitalUnits("units_code"),
                                                      DigitalValue("SERVICECORIOLISOSCFREQUENCY"),
                                                      kAnalogValue, kPercentRange};
inline constexpr MemberDef kExciterCurrent[] = {DigitalUnits("units_code"),
                                                DigitalValue("SERVICECORIOLISEXCITERCURRENT"),
                                                kAnalogValue, kPercentRange};
// Two members, SUM1 and SUM2, share one description. This collection is named TOTSUM and is not
// among the items of kTransmitterVariables.
inline constexpr MemberDef kTotalizerSums[] = {
    {.name = "SUM1", .variable = "TOTSUM1", .description = kSumDescription},
    {.name = "SUM2", .variable = "TOTSUM2", .description = kSumDescription}};
// Views for assignment codes 250 and 251: they have only a unit and a value member, with no analog
// or percent member.
inline constexpr MemberDef kTot1[] = {DigitalUnits("units_code"), DigitalValue("TOTSUM1")};
inline constexpr MemberDef kTot2[] = {DigitalUnits("units_code"), DigitalValue("TOTSUM2")};
// Tag and polling address, each member naming only its variable, with no description or help.
inline constexpr MemberDef kDtmData[] = {{.name = "TAG", .variable = "tag"},
                                         {.name = "ADDRESSNr", .variable = "polling_address"}};

}  // namespace collections

// Twelve of these names match the items of kTransmitterVariables, so a rename must be made in both
// places; TOTSUM and DTMData are the two that no assignment code selects. Labels that begin with
// "|en|" carry only an English text, while the others carry texts in several languages.
inline constexpr CollectionRow kCollections[] = {
    {.name = "off_collection",
     .label = "|en|OFF_Collection",
     .members = collections::kOff,
     .defined = true},
    {.name = "massflow_collection",
     .label = "Mass flo|fr|Débit masse|de|Massefluß|kt|situryou ryuuryou",
     .members = collections::kMassflow,
     .defined = true},
    {.name = "volumeflow_collection",
     .label = "Vol flo|fr|Débit volumique|de|Volumenfluß|kt|taiseki ryuuryou",
     .members = collections::kVolumeflow,
     .defined = true},
    {.name = "stdvolumeflow_collection",
     .label = "|en|stdvolumeflow_collection",
     .members = collections::kStdVolumeflow,
     .defined = true},
    {.name = "density_collection",
     .label = "Dens|fr|Masse volumique|de|Dichte|kt|mitudo",
     .members = collections::kDensity,
     .defined = true},
    {.name = "stddensity_collection",
     .label = "|en|stddensity_collection",
     .members = collections::kStdDensity,
     .defined = true},
    {.name = "temperature_collection",
     .label = "Temp|fr|Temp|de|Temperatur|kt|onndo",
     .members = collections::kTemperature,
     .defined = true},
    {.name = "testpoint_collection",
     .label = "|en|TESTPOINT_Collection",
     .members = collections::kTestpoint,
     .defined = true},
    {.name = "servicecoriolisoscfrequency_collection",
     .label = "|en|Servicecoriolisoscfrequency_Collection",
     .members = collections::kOscillationFrequency,
     .defined = true},
    {.name = "servicecoriolisexcitercurrent_collection",
     .label = "|en|Servicecoriolisexcitercurrent_Collection",
     .members = collections::kExciterCurrent,
     .defined = true},
    {.name = "TOTSUM", .members = collections::kTotalizerSums, .defined = true},
    {.name = "tot1_collection",
     .label = "|en|Tot1_collection",
     .members = collections::kTot1,
     .defined = true},
    {.name = "tot2_collection",
     .label = "|en|Tot2_collection",
     .members = collections::kTot2,
     .defined = true},
    {.name = "DTMData", .members = collections::kDtmData, .defined = true},
};

}  // namespace cv80
