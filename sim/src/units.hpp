// The device's unit selectors: conversion from the internal SI values (kg, m³, kg/m³, °C,
// seconds) into the unit a selector code names, and the HART unit code that commands 1, 3 and
// 14 report for it.
#pragma once

#include <cstdint>

namespace sim::units {

/// HART's code for a unit the HART table has no entry for.
inline constexpr std::uint8_t kSpecial = 253;
/// HART's "None", also the unit byte of every parameter-table reply.
inline constexpr std::uint8_t kNone = 251;
inline constexpr std::uint8_t kPercent = 57;
inline constexpr std::uint8_t kHertz = 38;
inline constexpr std::uint8_t kMilliampere = 39;

/// Quantity per second in SI, shown per the selector's code (SYSUNITMASSFLOW and the like).
double MassFlow(double kg_per_s, int code);
double VolumeFlow(double m3_per_s, int code);
double StdVolumeFlow(double nm3_per_s, int code);
double Density(double kg_per_m3, int code);
double StdDensity(double kg_per_nm3, int code);
double Temperature(double celsius, int code);
/// Totals (SYSUNITMASS / TOTUNITMASS codes and their volume counterparts).
double Mass(double kg, int code);
double Volume(double m3, int code);
double StdVolume(double nm3, int code);

/// The inverse conversions, for values written in a selected unit.
double MassFlowToSi(double value, int code);
double VolumeFlowToSi(double value, int code);
double StdVolumeFlowToSi(double value, int code);
double DensityToSi(double value, int code);
double StdDensityToSi(double value, int code);
double TemperatureToSi(double value, int code);
double MassToSi(double value, int code);
double VolumeToSi(double value, int code);
double StdVolumeToSi(double value, int code);

std::uint8_t MassFlowCode(int code);
std::uint8_t VolumeFlowCode(int code);
std::uint8_t StdVolumeFlowCode(int code);
std::uint8_t DensityCode(int code);
std::uint8_t StdDensityCode(int code);
std::uint8_t TemperatureCode(int code);
std::uint8_t MassCode(int code);
std::uint8_t VolumeCode(int code);
std::uint8_t StdVolumeCode(int code);

}  // namespace sim::units
