// Unit rules of the function blocks that can be assigned to several measured values. Each rule
// starts from the empty unit, tests the module's presence first where the block is optional, and
// then the assignment, reading every variable afresh for each comparison.
#pragma once

#include "variables/model/definition.hpp"

namespace cv80::unit_rules {

/// Current output 1, by CURROUTPASSIGN.
void CurrentOutput1(const Reader& r, ddc::VariableItem& item);
/// Current output 2, by CURROUTPASSIGN2, only with its module.
void CurrentOutput2(const Reader& r, ddc::VariableItem& item);
/// Frequency output, by FREQOUTPASSIGN, only with the module and in frequency mode.
void FrequencyOutput(const Reader& r, ddc::VariableItem& item);
/// Pulse output, by PULSEOUTPASSIGN: a quantity per pulse.
void PulseOutput(const Reader& r, ddc::VariableItem& item);
/// Status output switch-on value: also flow direction (6) shows the mass-flow unit.
void StatusOutputOn(const Reader& r, ddc::VariableItem& item);
/// Status output switch-off value.
void StatusOutputOff(const Reader& r, ddc::VariableItem& item);
/// Totalizer sums, by TOTASSIGN1 / TOTASSIGN2 and the totalizer's unit selectors.
void Totalizer1(const Reader& r, ddc::VariableItem& item);
void Totalizer2(const Reader& r, ddc::VariableItem& item);
/// Totalizer overflow counters: the sum's unit with "E7 " in front.
void Overflow1(const Reader& r, ddc::VariableItem& item);
void Overflow2(const Reader& r, ddc::VariableItem& item);
/// The simulated measured value, by SUPERVISIONSIMMEASVAR.
void SimulatedMeasurand(const Reader& r, ddc::VariableItem& item);
/// The low-flow cut-off, by PROCPARAASSIGNLOWFLOW.
void LowFlowCutOff(const Reader& r, ddc::VariableItem& item);

}  // namespace cv80::unit_rules

namespace cv80 {

constexpr Unit UnitByRule(void (*rule)(const Reader&, ddc::VariableItem&)) {
  return Unit{.kind = Unit::Custom, .custom = rule};
}

}  // namespace cv80
