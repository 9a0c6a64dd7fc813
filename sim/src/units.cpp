/*
 * Converts values between the device's internal SI quantities and the units its selector codes
 * name, and maps each selector code to the HART unit code reported for it. Each quantity has a
 * table of SI amount per unit, indexed by selector code. Flow codes combine a unit index and a
 * time base as code = unit × 4 + base. Conversions from SI divide by the table factor and those to
 * SI multiply by it; temperature uses offsets instead. A code outside its table gives factor 1, so
 * the value passes unchanged, or kSpecial when a HART unit code is asked for.
 */
#include "units.hpp"

#include <array>
#include <cstddef>
#include <span>

namespace sim::units {
namespace {

// Seconds per time base of the flow selectors: their codes run s, min, h, d per quantity unit.
constexpr std::array<double, 4> kSecondsPer = {1.0, 60.0, 3600.0, 86400.0};

// Kilograms per unit, in SYSUNITMASS order: g, kg, t, oz (US), lb, ton (short).
constexpr std::array<double, 6> kKgPer = {1e-3, 1.0, 1000.0, 0.028349523125, 0.45359237, 907.18474};

// Gallons expressed in cubic metres, so that the volume and density tables can build their barrel
// and per-gallon entries from them.
constexpr double kUsGallon = 3.785411784e-3;
constexpr double kImpGallon = 4.54609e-3;
// Cubic metres per unit, in SYSUNITVOL order: cm³, dm³, m³, ml, l, hl, Ml, cc, acre-foot, ft³,
// US fluid ounce, US gal, US Mgal, US barrels (liquid 31.5, beer 31, petroleum 42, tank 55 gal),
// imp.gal, imp.Mgal, imp. barrels (beer 36 imp.gal, petroleum as the US one).
constexpr std::array<double, 21> kM3Per = {1e-6,
                                           1e-3,
                                           1.0,
                                           1e-6,
                                           1e-3,
                                           0.1,
                                           1000.0,
                                           1e-6,
                                           1233.48183754752,
                                           0.028316846592,
                                           2.95735295625e-5,
                                           kUsGallon,
                                           kUsGallon * 1e6,
                                           kUsGallon * 31.5,
                                           kUsGallon * 31.0,
                                           kUsGallon * 42.0,
                                           kUsGallon * 55.0,
                                           kImpGallon,
                                           kImpGallon * 1e6,
                                           kImpGallon * 36.0,
                                           kUsGallon * 42.0};

// Normal cubic metres per unit: Nl, Nm³, Sm³, Scf (reference conditions are not told apart).
constexpr std::array<double, 4> kNm3Per = {1e-3, 1.0, 1.0, 0.028316846592};

// kg/m³ per unit, in SYSUNITDENSITY order. SD and SG are relative to water at 4, 15 and 20 °C.
constexpr std::array<double, 20> kDensityPer = {1000.0,
                                                1000.0,
                                                1000.0,
                                                1000.0,
                                                1.0,
                                                999.972,
                                                999.1026,
                                                998.2071,
                                                999.972,
                                                999.1026,
                                                998.2071,
                                                16.01846337,
                                                0.45359237 / kUsGallon,
                                                0.45359237 / (kUsGallon * 31.5),
                                                0.45359237 / (kUsGallon * 31.0),
                                                0.45359237 / (kUsGallon * 42.0),
                                                0.45359237 / (kUsGallon * 55.0),
                                                0.45359237 / kImpGallon,
                                                0.45359237 / (kImpGallon * 36.0),
                                                0.45359237 / (kUsGallon * 42.0)};

// kg/Nm³ per unit: g/Scc, kg/Nl, kg/Nm³, kg/Sm³, lb/Scf.
constexpr std::array<double, 5> kStdDensityPer = {1000.0, 1000.0, 1.0, 1.0, 16.01846337};

// A code outside the table gives 1.0, so the value is converted neither way and stays in SI.
double Factor(std::span<const double> table, int code) {
  if (code < 0 || static_cast<std::size_t>(code) >= table.size()) return 1.0;
  return table[static_cast<std::size_t>(code)];
}

/// SI units per second for a flow code that combines a quantity unit and a time base.
double FlowFactor(std::span<const double> per_unit, int code) {
  // The code splits into unit = code / 4 and base = code % 4. For example, code 6 with kKgPer
  // gives unit 1 (kg) and base 2 (h), so the factor is 1 / 3600 kg/s per unit, and MassFlow(1.0,
  // 6) = 1 / (1/3600) = 3600. With 6 mass units, codes 0 to 23 are valid, and 24 or more gives
  // 1.0.
  if (code < 0 || static_cast<std::size_t>(code) >= per_unit.size() * 4) return 1.0;
  const auto unit = static_cast<std::size_t>(code) / 4;
  const auto base = static_cast<std::size_t>(code) % 4;
  return per_unit[unit] / kSecondsPer[base];
}

// Returns kSpecial for a code outside the table, the same answer as a table entry HART has no unit
// for.
template <std::size_t N>
std::uint8_t Lookup(const std::array<std::uint8_t, N>& table, int code) {
  if (code < 0 || static_cast<std::size_t>(code) >= N) return kSpecial;
  return table[static_cast<std::size_t>(code)];
}

// S is kept short so that the code tables below stay readable in columns.
constexpr std::uint8_t S = kSpecial;
// HART unit codes per selector code; 253 where HART has no such unit.
constexpr std::array<std::uint8_t, 24> kMassFlowCodes = {
    70, 71, 72, S, 73, 74, 75, 76, S, 77, 78, 79, S, S, S, S, 80, 81, 82, 83, S, 84, 85, 86};
// 84 entries, four time bases for each of the 21 volume units, so the index follows the same unit
// × 4 + base layout as FlowFactor.
constexpr std::array<std::uint8_t, 84> kVolumeFlowCodes = {
    S,   S, S,  S,  S,   S,   S,  S,  28, 131, 19, 29, S, S, S, S,  24, 17,  138, S,   S,
    S,   S, S,  S,  S,   S,   25, S,  S,  S,   S,  S,  S, S, S, 26, 15, 130, 27,  S,   S,
    S,   S, 22, 16, 136, 235, S,  S,  S,  23,  S,  S,  S, S, S, S,  S,  S,   132, 133, 134,
    135, S, S,  S,  S,   137, 18, 30, 31, S,   S,  S,  S, S, S, S,  S,  S,   S,   S,   S};
// 16 entries, four time bases for each of the 4 standard-volume units.
constexpr std::array<std::uint8_t, 16> kStdVolumeFlowCodes = {S, S, 122, S, S, S,   121, S,
                                                              S, S, S,   S, S, 123, S,   S};
// One entry per kDensityPer unit, so the same code indexes both tables.
constexpr std::array<std::uint8_t, 20> kDensityCodes = {91, 91, 96, 96, 92, 90, 90, 90, 90, 90,
                                                        90, 94, 93, S,  S,  S,  S,  S,  S,  S};
// Every standard-density selector reports kSpecial.
constexpr std::array<std::uint8_t, 5> kStdDensityCodes = {S, S, S, S, S};
// Indexed by the same codes 0 to 3 as the switch in Temperature.
constexpr std::array<std::uint8_t, 4> kTemperatureCodes = {32, 35, 33, 34};
// One entry per kKgPer unit.
constexpr std::array<std::uint8_t, 6> kMassCodes = {60, 61, 62, S, 63, 64};
// One entry per kM3Per unit.
constexpr std::array<std::uint8_t, 21> kVolumeCodes = {S,  S, 43, S, 41, 236, S,  S, S, 112, S,
                                                       40, S, S,  S, 46, S,   42, S, S, S};
// One entry per kNm3Per unit.
constexpr std::array<std::uint8_t, 4> kStdVolumeCodes = {167, 166, S, 168};

}  // namespace

// Dividing by the SI amount per displayed unit gives the count of displayed units; the *ToSi
// functions multiply by the same factor to undo it.
double MassFlow(double v, int code) {
  return v / FlowFactor(kKgPer, code);
}
double VolumeFlow(double v, int code) {
  return v / FlowFactor(kM3Per, code);
}
double StdVolumeFlow(double v, int code) {
  return v / FlowFactor(kNm3Per, code);
}
double Density(double v, int code) {
  return v / Factor(kDensityPer, code);
}
double StdDensity(double v, int code) {
  return v / Factor(kStdDensityPer, code);
}
double Mass(double v, int code) {
  return v / Factor(kKgPer, code);
}
double Volume(double v, int code) {
  return v / Factor(kM3Per, code);
}
double StdVolume(double v, int code) {
  return v / Factor(kNm3Per, code);
}

// Code 1 adds 273.15 (Kelvin), code 2 gives Fahrenheit (20 °C becomes 68), and code 3 gives
// Rankine. Code 0 and any unknown code leave the Celsius value as it is.
double Temperature(double celsius, int code) {
  switch (code) {
    case 1:
      return celsius + 273.15;
    case 2:
      return celsius * 1.8 + 32.0;
    case 3:
      return (celsius + 273.15) * 1.8;
    default:
      return celsius;
  }
}

// MassFlowToSi(3600, 6) = 3600 × (1/3600) = 1 kg/s, the inverse of the MassFlow example above.
double MassFlowToSi(double v, int code) {
  return v * FlowFactor(kKgPer, code);
}
double VolumeFlowToSi(double v, int code) {
  return v * FlowFactor(kM3Per, code);
}
double StdVolumeFlowToSi(double v, int code) {
  return v * FlowFactor(kNm3Per, code);
}
double DensityToSi(double v, int code) {
  return v * Factor(kDensityPer, code);
}
double StdDensityToSi(double v, int code) {
  return v * Factor(kStdDensityPer, code);
}
double MassToSi(double v, int code) {
  return v * Factor(kKgPer, code);
}
double VolumeToSi(double v, int code) {
  return v * Factor(kM3Per, code);
}
double StdVolumeToSi(double v, int code) {
  return v * Factor(kNm3Per, code);
}

// Inverts Temperature code by code: 68 with code 2 gives (68 - 32) / 1.8 = 20 °C.
double TemperatureToSi(double value, int code) {
  switch (code) {
    case 1:
      return value - 273.15;
    case 2:
      return (value - 32.0) / 1.8;
    case 3:
      return value / 1.8 - 273.15;
    default:
      return value;
  }
}

// Each *Code function looks the selector code up in its table of HART unit codes, with kSpecial
// for codes outside the table.
std::uint8_t MassFlowCode(int code) {
  return Lookup(kMassFlowCodes, code);
}
std::uint8_t VolumeFlowCode(int code) {
  return Lookup(kVolumeFlowCodes, code);
}
std::uint8_t StdVolumeFlowCode(int code) {
  return Lookup(kStdVolumeFlowCodes, code);
}
std::uint8_t DensityCode(int code) {
  return Lookup(kDensityCodes, code);
}
std::uint8_t StdDensityCode(int code) {
  return Lookup(kStdDensityCodes, code);
}
std::uint8_t TemperatureCode(int code) {
  return Lookup(kTemperatureCodes, code);
}
std::uint8_t MassCode(int code) {
  return Lookup(kMassCodes, code);
}
std::uint8_t VolumeCode(int code) {
  return Lookup(kVolumeCodes, code);
}
std::uint8_t StdVolumeCode(int code) {
  return Lookup(kStdVolumeCodes, code);
}

}  // namespace sim::units
