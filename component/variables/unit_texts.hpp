// Unit texts: the entries of the unit selectors, and the unit a value shows for each code of the
// selector it follows. Every text is an English section only.
#pragma once

#include <array>

#include "variables/model/definition.hpp"

namespace cv80 {

// The selectors' own entries.
/// Entries of SYSUNITMASSFLOW.
inline constexpr UnitText kMassFlowUnits[] = {
    {0, "|en|g/s"},        {1, "|en|g/m"},        {2, "|en|g/h"},        {3, "|en|g/d"},
    {4, "|en|kg/s"},       {5, "|en|kg/m"},       {6, "|en|kg/h"},       {7, "|en|kg/d"},
    {8, "|en|t/s"},        {9, "|en|t/m"},        {10, "|en|t/h"},       {11, "|en|t/d"},
    {12, "|en|oz/s (US)"}, {13, "|en|oz/m (US)"}, {14, "|en|oz/h (US)"}, {15, "|en|oz/d (US)"},
    {16, "|en|lb/s"},      {17, "|en|lb/m"},      {18, "|en|lb/h"},      {19, "|en|lb/d"},
    {20, "|en|ton/s"},     {21, "|en|ton/m"},     {22, "|en|ton/h"},     {23, "|en|ton/d"},
};
/// Entries of SYSUNITMASS.
inline constexpr UnitText kMassUnits[] = {
    {0, "|en|g"}, {1, "|en|kg"}, {2, "|en|t"}, {3, "|en|oz (US)"}, {4, "|en|lb"}, {5, "|en|ton"},
};
/// Entries of SYSUNITVOLFLOW.
inline constexpr UnitText kVolumeFlowUnits[] = {
    {0, "|en|cm³/s"},
    {1, "|en|cm³/m"},
    {2, "|en|cm³/h"},
    {3, "|en|cm³/d"},
    {4, "|en|dm³/s"},
    {5, "|en|dm³/m"},
    {6, "|en|dm³/h"},
    {7, "|en|dm³/d"},
    {8, "|en|m³/s"},
    {9, "|en|m³/m"},
    {10, "|en|m³/h"},
    {11, "|en|m³/d"},
    {12, "|en|ml/s"},
    {13, "|en|ml/m"},
    {14, "|en|ml/h"},
    {15, "|en|ml/d"},
    {16, "|en|l/s"},
    {17, "|en|l/m"},
    {18, "|en|l/h"},
    {19, "|en|l/d"},
    {20, "|en|hl/s"},
    {21, "|en|hl/m"},
    {22, "|en|hl/h"},
    {23, "|en|hl/d"},
    {24, "|en|Ml/s MEGA"},
    {25, "|en|Ml/m MEGA"},
    {26, "|en|Ml/h MEGA"},
    {27, "|en|Ml/d MEGA"},
    {28, "|en|cc/s"},
    {29, "|en|cc/m"},
    {30, "|en|cc/h"},
    {31, "|en|cc/d"},
    {32, "|en|af/s"},
    {33, "|en|af/m"},
    {34, "|en|af/h"},
    {35, "|en|af/d"},
    {36, "|en|ft³/s"},
    {37, "|en|ft³/m"},
    {38, "|en|ft³/h"},
    {39, "|en|ft³/d"},
    {40, "|en|ozf/s"},
    {41, "|en|ozf/m"},
    {42, "|en|ozf/h"},
    {43, "|en|ozf/d"},
    {44, "|en|US gal/s"},
    {45, "|en|US gal/m"},
    {46, "|en|US gal/h"},
    {47, "|en|US gal/d"},
    {48, "|en|US Mgal/s"},
    {49, "|en|US Mgal/m"},
    {50, "|en|US Mgal/h"},
    {51, "|en|US Mgal/d"},
    {52, "|en|US bbl/s NORM."},
    {53, "|en|US bbl/m NORM."},
    {54, "|en|US bbl/h NORM."},
    {55, "|en|US bbl/d NORM."},
    {56, "|en|US bbl/s BEER"},
    {57, "|en|US bbl/m BEER"},
    {58, "|en|US bbl/h BEER"},
    {59, "|en|US bbl/d BEER"},
    {60, "|en|US bbl/s PETR."},
    {61, "|en|US bbl/m PETR."},
    {62, "|en|US bbl/h PETR."},
    {63, "|en|US bbl/d PETR."},
    {64, "|en|US bbl/s TANK"},
    {65, "|en|US bbl/m TANK"},
    {66, "|en|US bbl/h TANK"},
    {67, "|en|US bbl/d TANK"},
    {68, "|en|imp.gal/s"},
    {69, "|en|imp.gal/m"},
    {70, "|en|imp.gal/h"},
    {71, "|en|imp.gal/d"},
    {72, "|en|imp.Mgal/s"},
    {73, "|en|imp.Mgal/m"},
    {74, "|en|imp.Mgal/h"},
    {75, "|en|imp.Mgal/d"},
    {76, "|en|imp.bbl/s BEER"},
    {77, "|en|imp.bbl/m BEER"},
    {78, "|en|imp.bbl/h BEER"},
    {79, "|en|imp.bbl/d BEER"},
    {80, "|en|imp.bbl/s PETR."},
    {81, "|en|imp.bbl/m PETR."},
    {82, "|en|imp.bbl/h PETR."},
    {83, "|en|imp.bbl/d PETR."},
};
/// Entries of SYSUNITVOL.
inline constexpr UnitText kVolumeUnits[] = {
    {0, "|en|cm³"},
    {1, "|en|dm³"},
    {2, "|en|m³"},
    {3, "|en|ml"},
    {4, "|en|l"},
    {5, "|en|hl"},
    {6, "|en|Ml MEGA"},
    {7, "|en|cc"},
    {8, "|en|af"},
    {9, "|en|ft³"},
    {10, "|en|ozf"},
    {11, "|en|US gal"},
    {12, "|en|US Mgal"},
    {13, "|en|US bbl NORM.FL."},
    {14, "|en|US bbl BEER"},
    {15, "|en|US bbl PETROCH."},
    {16, "|en|US bbl TANK"},
    {17, "|en|imp.gal"},
    {18, "|en|imp.Mgal"},
    {19, "|en|imp.bbl BEER"},
    {20, "|en|imp.bbl PETROCH."},
};
/// Entries of SYSUNITSTDVOLFLOW.
inline constexpr UnitText kCorrectedVolumeFlowUnits[] = {
    {0, "|en|Nl/s"},   {1, "|en|Nl/m"},   {2, "|en|Nl/h"},   {3, "|en|Nl/d"},
    {4, "|en|Nm³/s"},  {5, "|en|Nm³/m"},  {6, "|en|Nm³/h"},  {7, "|en|Nm³/d"},
    {8, "|en|Sm³/s"},  {9, "|en|Sm³/m"},  {10, "|en|Sm³/h"}, {11, "|en|Sm³/d"},
    {12, "|en|Scf/s"}, {13, "|en|Scf/m"}, {14, "|en|Scf/h"}, {15, "|en|Scf/d"},
};
/// Entries of SYSUNITSTDVOL.
inline constexpr UnitText kCorrectedVolumeUnits[] = {
    {0, "|en|Nl"},
    {1, "|en|Nm³"},
    {2, "|en|Sm³"},
    {3, "|en|Scf"},
};
/// Entries of SYSUNITDENSITY.
inline constexpr UnitText kDensityUnits[] = {
    {0, "|en|g/cm³"},
    {1, "|en|g/cc"},
    {2, "|en|kg/dm³"},
    {3, "|en|kg/l"},
    {4, "|en|kg/m³"},
    {5, "|en|SD4°C"},
    {6, "|en|SD15°C"},
    {7, "|en|SD20°C"},
    {8, "|en|SG4°C"},
    {9, "|en|SG15°C"},
    {10, "|en|SG20°C"},
    {11, "|en|lb/ft³"},
    {12, "|en|lb/US gal"},
    {13, "|en|lb/US bbl NORM."},
    {14, "|en|lb/US bbl BEER"},
    {15, "|en|lb/US bbl PETR."},
    {16, "|en|lb/US bbl TANK"},
    {17, "|en|lb/imp.gal"},
    {18, "|en|lb/imp.bbl BEER"},
    {19, "|en|lb/imp.bbl PETR."},
};
/// Entries of SYSUNITSTDDENSITY.
inline constexpr UnitText kReferenceDensityUnits[] = {
    {0, "|en|g/Scc"}, {1, "|en|kg/Nl"}, {2, "|en|kg/Nm³"}, {3, "|en|kg/Sm³"}, {4, "|en|lb/Scf"},
};
/// Entries of SYSUNITTEMPERATURE.
inline constexpr UnitText kTemperatureSelections[] = {
    {0, "|en|°C (CELSIUS)"},
    {1, "|en|K (KELVIN)"},
    {2, "|en|°F (FAHRENHEIT)"},
    {3, "|en|R (RANKINE)"},
};
/// Entries of SYSUNITNOMINALDIAMETER.
inline constexpr UnitText kNominalDiameterUnits[] = {
    {0, "|en|MILLIMETER"},
    {1, "|en|INCH"},
};
/// Entries of SYSUNITPRESSURE.
inline constexpr UnitText kPressureSelections[] = {
    {0, "|en|BAR A"},
    {1, "|en|PSI A"},
    {2, "|en|BAR G"},
    {3, "|en|PSI G"},
};

// Units shown by values that follow a selector, where they differ from its entries.
/// Temperatures: shorter than the selector's entries.
inline constexpr UnitText kTemperatureUnits[] = {
    {0, "|en|°C"},
    {1, "|en|K"},
    {2, "|en|°F"},
    {3, "|en|R"},
};
/// Pressures: lower case, unlike the selector's entries.
inline constexpr UnitText kPressureUnits[] = {
    {0, "|en|bar a"},
    {1, "|en|psi a"},
    {2, "|en|bar g"},
    {3, "|en|psi g"},
};
/// Per pulse, by SYSUNITMASS.
inline constexpr UnitText kMassPerPulseUnits[] = {
    {0, "|en|g/P"},       {1, "|en|kg/P"}, {2, "|en|t/P"},
    {3, "|en|oz (US)/P"}, {4, "|en|lb/P"}, {5, "|en|ton/P"},
};
/// Per pulse, by SYSUNITVOL.
inline constexpr UnitText kVolumePerPulseUnits[] = {
    {0, "|en|cm³/P"},
    {1, "|en|dm³/P"},
    {2, "|en|m³/P"},
    {3, "|en|ml/P"},
    {4, "|en|l/P"},
    {5, "|en|hl/P"},
    {6, "|en|Ml MEGA/P"},
    {7, "|en|cc/P"},
    {8, "|en|af/P"},
    {9, "|en|ft³/P"},
    {10, "|en|ozf/P"},
    {11, "|en|US gal/P"},
    {12, "|en|US Mgal/P"},
    {13, "|en|US bbl NORM.FL./P"},
    {14, "|en|US bbl BEER/P"},
    {15, "|en|US bbl PETROCH./P"},
    {16, "|en|US bbl TANK/P"},
    {17, "|en|imp.gal/P"},
    {18, "|en|imp.Mgal/P"},
    {19, "|en|imp.bbl BEER/P"},
    {20, "|en|imp.bbl PETROCH./P"},
};
/// Per pulse, by SYSUNITSTDVOL.
inline constexpr UnitText kCorrectedVolumePerPulseUnits[] = {
    {0, "|en|Nl/P"},
    {1, "|en|Nm³/P"},
    {2, "|en|Sm³/P"},
    {3, "|en|Scf/P"},
};
/// Overflow counters (units of 10^7), plain texts like every exponent unit, by the totalizer unit
/// that follows SYSUNITMASS's coding.
inline constexpr UnitText kOverflowMassUnits[] = {
    {0, "E7 g"}, {1, "E7 kg"}, {2, "E7 t"}, {3, "E7 oz (US)"}, {4, "E7 lb"}, {5, "E7 ton"},
};
/// Overflow counters (units of 10^7), plain texts like every exponent unit, by the totalizer unit
/// that follows SYSUNITVOL's coding.
inline constexpr UnitText kOverflowVolumeUnits[] = {
    {0, "E7 cm³"},
    {1, "E7 dm³"},
    {2, "E7 m³"},
    {3, "E7 ml"},
    {4, "E7 l"},
    {5, "E7 hl"},
    {6, "E7 Ml MEGA"},
    {7, "E7 cc"},
    {8, "E7 af"},
    {9, "E7 ft³"},
    {10, "E7 ozf"},
    {11, "E7 US gal"},
    {12, "E7 US Mgal"},
    {13, "E7 US bbl NORM.FL."},
    {14, "E7 US bbl BEER"},
    {15, "E7 US bbl PETROCH."},
    {16, "E7 US bbl TANK"},
    {17, "E7 imp.gal"},
    {18, "E7 imp.Mgal"},
    {19, "E7 imp.bbl BEER"},
    {20, "E7 imp.bbl PETROCH."},
};
/// Overflow counters (units of 10^7), plain texts like every exponent unit, by the totalizer unit
/// that follows SYSUNITSTDVOL's coding.
inline constexpr UnitText kOverflowCorrectedVolumeUnits[] = {
    {0, "E7 Nl"},
    {1, "E7 Nm³"},
    {2, "E7 Sm³"},
    {3, "E7 Scf"},
};

// The chains of the selectors.
inline constexpr UnitChain kUnitByMassFlow{"SYSUNITMASSFLOW", kMassFlowUnits};
inline constexpr UnitChain kUnitByVolumeFlow{"SYSUNITVOLFLOW", kVolumeFlowUnits};
inline constexpr UnitChain kUnitByCorrectedVolumeFlow{"SYSUNITSTDVOLFLOW",
                                                      kCorrectedVolumeFlowUnits};
inline constexpr UnitChain kUnitByDensity{"SYSUNITDENSITY", kDensityUnits};
inline constexpr UnitChain kUnitByReferenceDensity{"SYSUNITSTDDENSITY", kReferenceDensityUnits};
inline constexpr UnitChain kUnitByTemperature{"SYSUNITTEMPERATURE", kTemperatureUnits};
inline constexpr UnitChain kUnitByPressure{"SYSUNITPRESSURE", kPressureUnits};
inline constexpr UnitChain kUnitByMassPerPulse{"SYSUNITMASS", kMassPerPulseUnits};
inline constexpr UnitChain kUnitByVolumePerPulse{"SYSUNITVOL", kVolumePerPulseUnits};
inline constexpr UnitChain kUnitByCorrectedVolumePerPulse{"SYSUNITSTDVOL",
                                                          kCorrectedVolumePerPulseUnits};

/// The coding shared by the current outputs and the frequency output: which measured value a
/// function block is assigned to, and so which selector its unit follows.
inline constexpr UnitByAssignment kUnitsByMeasuredValue[] = {
    {2, kUnitByMassFlow}, {5, kUnitByVolumeFlow},       {6, kUnitByCorrectedVolumeFlow},
    {7, kUnitByDensity},  {8, kUnitByReferenceDensity}, {9, kUnitByTemperature},
};

/// A unit that follows a selector, with the empty default.
constexpr Unit UnitBy(UnitChain chain, std::string_view default_text = "") {
  return Unit{.kind = Unit::Chain, .text = default_text, .chain = chain};
}

/// A unit that follows an assignment variable through the selectors of its codes.
constexpr Unit UnitByAssignmentOf(std::string_view assignment,
                                  std::span<const UnitByAssignment> codes,
                                  std::string_view default_text = "") {
  return Unit{.kind = Unit::Assignment,
              .text = default_text,
              .assignment = assignment,
              .by_assignment = codes};
}

/// A selector's enumeration entries, from its unit texts: the entries read as the units do.
template <std::size_t N>
constexpr std::array<EnumDef, N> EntriesOf(const UnitText (&texts)[N]) {
  std::array<EnumDef, N> entries{};
  for (std::size_t i = 0; i < N; ++i) entries[i] = EnumDef{texts[i].code, texts[i].text};
  return entries;
}

constexpr Unit ConstantUnit(std::string_view text) {
  return Unit{.kind = Unit::Constant, .text = text};
}

}  // namespace cv80
