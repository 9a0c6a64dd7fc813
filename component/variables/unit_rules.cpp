// Unit rules: each a list of cases tested in order against the assignment variable.
#include "variables/unit_rules.hpp"

#include <initializer_list>
#include <string>

#include "variables/common.hpp"
#include "variables/model/builder.hpp"
#include "variables/unit_texts.hpp"

namespace cv80::unit_rules {

namespace {

/// What one assignment code shows: nothing beyond the empty default, a fixed text, or the unit
/// that a selector chain gives.
struct Case {
  // The assignment value this case answers to; ApplyCases compares it with the freshly read
  // assignment.
  std::int32_t code;
  // Chooses what ApplyCases does on a match: text is used only by Text, and chain only by Chain.
  enum Kind : std::uint8_t { Empty, Text, Chain } kind;
  std::string_view text = "";
  UnitChain chain{};
};

// An Empty case still matches and ends the search, so the unit set before the call stays and later
// cases are not tried.
constexpr Case Empty(std::int32_t code) { return {code, Case::Empty}; }
constexpr Case Fixed(std::int32_t code, std::string_view text) { return {code, Case::Text, text}; }
constexpr Case By(std::int32_t code, UnitChain chain) { return {code, Case::Chain, "", chain}; }

/// The output assignments' coding of measured values.
constexpr Case kMassFlow = By(2, kUnitByMassFlow);
// Codes 2 and 5 to 9 are the same coding as kUnitsByMeasuredValue; a change here needs the same
// change there.
constexpr Case kVolumeFlow = By(5, kUnitByVolumeFlow);
constexpr Case kCorrectedVolumeFlow = By(6, kUnitByCorrectedVolumeFlow);
constexpr Case kDensity = By(7, kUnitByDensity);
constexpr Case kReferenceDensity = By(8, kUnitByReferenceDensity);
constexpr Case kTemperature = By(9, kUnitByTemperature);

// Tests the cases in order and acts on the first whose code equals the assignment. For example,
// CurrentOutput with assignment 5 passes 0, 11, 84, 85 and 2, then sets the unit from
// SYSUNITVOLFLOW. No match, or a duplicate code listed later, leaves the item as the caller set
// it.
void ApplyCases(const Reader& r, ddc::VariableItem& item, std::string_view assignment,
                std::initializer_list<Case> cases) {
  for (const Case& c : cases) {
    // The assignment is read again for every case, not once before the loop.
    if (r.Number(assignment) != c.code) continue;
    switch (c.kind) {
      case Case::Empty: break;
      case Case::Text: item.SetConstantUnit(std::string(c.text)); break;
      case Case::Chain: SetUnitFromChain(c.chain, r, item); break;
    }
    return;
  }
}

// Does not reset the unit before testing; both public callers set it to empty first. Codes 84 and
// 85 show Hz and mA.
void CurrentOutput(const Reader& r, ddc::VariableItem& item, std::string_view assignment) {
  ApplyCases(r, item, assignment,
             {Empty(0), Empty(11), Fixed(84, "|en|Hz"), Fixed(85, "|en|mA"), kMassFlow, kVolumeFlow,
              kCorrectedVolumeFlow, kDensity, kReferenceDensity, kTemperature});
}

void StatusOutput(const Reader& r, ddc::VariableItem& item, bool flow_direction) {
  item.SetConstantUnit("");
  // Unless HW3 reads 72, the unit stays empty and the assignment is not read.
  if (!r(HW3 == 72)) return;
  constexpr std::string_view kAssignment = "STATERELOUTPASSIGN";
  const std::initializer_list<Case> limits = {
      By(7, kUnitByMassFlow),        By(8, kUnitByVolumeFlow),
      By(14, kUnitByCorrectedVolumeFlow), By(15, kUnitByDensity),
      By(16, kUnitByReferenceDensity),    By(17, kUnitByTemperature),
      Fixed(110, "|en|Hz"),              Fixed(111, "|en|mA")};
  // Code 6 is tested before the list, and only for the switch-on value. For the switch-off value
  // it matches no case, and the unit stays empty.
  if (flow_direction && r.Number(kAssignment) == 6) {
    SetUnitFromChain(kUnitByMassFlow, r, item);
    return;
  }
  ApplyCases(r, item, kAssignment, limits);
}

void Totalizer(const Reader& r, ddc::VariableItem& item, std::string_view assignment,
               const UnitChain& mass, const UnitChain& volume, const UnitChain& corrected) {
  item.SetConstantUnit("");
  // Codes 1 to 3 match the entries of totalizer::kAssignments; the three chains are the
  // totalizer's own unit selectors, not the system ones.
  ApplyCases(r, item, assignment, {Empty(0), By(1, mass), By(2, volume), By(3, corrected)});
}

}  // namespace

void CurrentOutput1(const Reader& r, ddc::VariableItem& item) {
  item.SetConstantUnit("");
  CurrentOutput(r, item, "CURROUTPASSIGN");
}

void CurrentOutput2(const Reader& r, ddc::VariableItem& item) {
  item.SetConstantUnit("");
  if (!r(HW2 == 96 || HW3 == 96)) return;
  CurrentOutput(r, item, "CURROUTPASSIGN2");
}

void FrequencyOutput(const Reader& r, ddc::VariableItem& item) {
  item.SetConstantUnit("");
  if (!r(HW2 == 68 || HW3 == 68)) return;
  // Any operation mode other than 1 shows a single space and skips the assignment.
  if (r(Var{"PULSEFREQOUTPOPERATIONMODE"} != 1)) {
    item.SetConstantUnit(" ");
    return;
  }
  ApplyCases(r, item, "FREQOUTPASSIGN",
             {kMassFlow, kVolumeFlow, kCorrectedVolumeFlow, kDensity, kReferenceDensity,
              kTemperature, Fixed(77, "|en|Hz"), Fixed(78, "|en|mA")});
}

void PulseOutput(const Reader& r, ddc::VariableItem& item) {
  item.SetConstantUnit("");
  if (!r(HW2 == 68 || HW3 == 68)) return;
  // Codes 2, 5 and 6 match the measured-value coding, but the units follow SYSUNITMASS, SYSUNITVOL
  // and SYSUNITSTDVOL with per-pulse texts instead of the flow selectors.
  ApplyCases(r, item, "PULSEOUTPASSIGN",
             {By(2, kUnitByMassPerPulse), By(5, kUnitByVolumePerPulse),
              By(6, kUnitByCorrectedVolumePerPulse)});
}

void StatusOutputOn(const Reader& r, ddc::VariableItem& item) { StatusOutput(r, item, true); }

void StatusOutputOff(const Reader& r, ddc::VariableItem& item) { StatusOutput(r, item, false); }

void Totalizer1(const Reader& r, ddc::VariableItem& item) {
  // Example: TOTASSIGN1 = 2 and TOTUNITVOL1 = 4 give entry 4 of kVolumeUnits, the same text its
  // selector offers.
  Totalizer(r, item, "TOTASSIGN1", {"TOTUNITMASS1", kMassUnits}, {"TOTUNITVOL1", kVolumeUnits},
            {"TOTUNITSTDVOL1", kCorrectedVolumeUnits});
}

void Totalizer2(const Reader& r, ddc::VariableItem& item) {
  Totalizer(r, item, "TOTASSIGN2", {"TOTUNITMASS2", kMassUnits}, {"TOTUNITVOL2", kVolumeUnits},
            {"TOTUNITSTDVOL2", kCorrectedVolumeUnits});
}

void Overflow1(const Reader& r, ddc::VariableItem& item) {
  // Same selectors as Totalizer1, but with the E7 tables: TOTASSIGN1 = 2 and TOTUNITVOL1 = 4 give
  // E7 l.
  Totalizer(r, item, "TOTASSIGN1", {"TOTUNITMASS1", kOverflowMassUnits},
            {"TOTUNITVOL1", kOverflowVolumeUnits},
            {"TOTUNITSTDVOL1", kOverflowCorrectedVolumeUnits});
}

void Overflow2(const Reader& r, ddc::VariableItem& item) {
  Totalizer(r, item, "TOTASSIGN2", {"TOTUNITMASS2", kOverflowMassUnits},
            {"TOTUNITVOL2", kOverflowVolumeUnits},
            {"TOTUNITSTDVOL2", kOverflowCorrectedVolumeUnits});
}

void SimulatedMeasurand(const Reader& r, ddc::VariableItem& item) {
  item.SetConstantUnit("");
  // This variable has its own coding, 1 to 6, unlike the output assignments.
  ApplyCases(r, item, "SUPERVISIONSIMMEASVAR",
             {Empty(0), By(1, kUnitByMassFlow), By(2, kUnitByVolumeFlow),
              By(3, kUnitByCorrectedVolumeFlow), By(4, kUnitByDensity),
              By(5, kUnitByReferenceDensity), By(6, kUnitByTemperature)});
}

void LowFlowCutOff(const Reader& r, ddc::VariableItem& item) {
  item.SetConstantUnit("");
  // Code 0 has no case, so it matches nothing and keeps the empty unit set above.
  ApplyCases(r, item, "PROCPARAASSIGNLOWFLOW",
             {By(1, kUnitByMassFlow), By(2, kUnitByVolumeFlow), By(3, kUnitByCorrectedVolumeFlow)});
}

}  // namespace cv80::unit_rules
