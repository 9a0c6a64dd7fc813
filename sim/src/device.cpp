/*
 * Answers HART request frames for the simulated flowmeter. HandleFrame decodes a frame and filters
 * it by address, then brings the simulated process and the counters up to the clock. It then
 * either gives a busy or delayed-response code or runs the command through Dispatch, whose
 * handlers read and write the shared DeviceState. Measured values are derived on demand from
 * process_, the last process sample in SI units, and converted to the units the selector
 * parameters name; totals and inventories are integrated in SI from the noise-free flow. A request
 * that changed the state hands a copy to the keeper before the reply is built, and a keeper
 * failure rolls the state back; one mutex serialises the public methods and everything they call.
 */
#include "sim/device.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <ctime>
#include <fstream>
#include <numbers>

#include "cv80/service_access_code.hpp"
#include "hart/status.hpp"
#include "parameter_table.hpp"
#include "units.hpp"

namespace sim {
namespace {

// The protocol's codes and bits under the names this file uses.
constexpr std::uint8_t kSuccess = hart::response::kSuccess;
constexpr std::uint8_t kInvalidSelection = hart::response::kInvalidSelection;
constexpr std::uint8_t kTooFewBytes = hart::response::kTooFewDataBytes;
constexpr std::uint8_t kDeviceSpecific = hart::response::kDeviceSpecificError;
constexpr std::uint8_t kWriteProtected = hart::response::kWriteProtected;
constexpr std::uint8_t kAccessRestricted = hart::response::kAccessRestricted;
constexpr std::uint8_t kNotImplemented = hart::response::kNotImplemented;
constexpr std::uint8_t kBusy = hart::response::kBusy;
constexpr std::uint8_t kDelayedResponseInitiated = hart::response::kDelayedResponseInitiated;
constexpr std::uint8_t kDelayedResponseRunning = hart::response::kDelayedResponseRunning;
constexpr std::uint8_t kDelayedResponseDead = hart::response::kDelayedResponseDead;
namespace bit = hart::device_status;

// Identity values that Identity sends for commands 0 and 11; kRequestPreambles is also the
// preamble count of every reply frame.
constexpr std::uint8_t kRequestPreambles = 5;
constexpr std::uint8_t kUniversalRevision = 5;
constexpr std::uint8_t kDeviceRevision = 6;
constexpr std::uint8_t kSoftwareRevision = 2;
constexpr std::uint8_t kHardwareRevision = 1;
constexpr std::uint8_t kPhysicalSignaling = 0;  // Bell 202 current
constexpr std::uint32_t kSensorSerialNumber = 402113;

// The process the simulated tube sees.
constexpr double kMassFlowSetPoint = 5000.0 / 3600.0;  // kg/s
// Process model in SI: the mass flow set point of 5000 kg/h is about 1.3889 kg/s with relative
// noise, density carries absolute noise, and temperature carries no noise but swings sinusoidally
// around its set point.
constexpr double kMassFlowNoise = 0.002;               // relative, one standard deviation
constexpr double kDensitySetPoint = 998.2;             // kg/m³
constexpr double kDensityNoise = 0.05;                 // kg/m³
constexpr double kTemperatureSetPoint = 20.0;          // °C
constexpr double kTemperatureSwing = 0.5;              // °C, over kTemperaturePeriod
constexpr double kTemperaturePeriod = 600.0;           // s
// Sensor limits the device reports with command 14, in SI.
constexpr double kMassFlowLimit = 20000.0 / 3600.0;
// kMassFlowLimit also bounds the primary variable in DeviceStatus: 20000 kg/h is about 5.556 kg/s.
constexpr double kDensityLimit = 5000.0;
constexpr double kTemperatureLow = -50.0;
constexpr double kTemperatureHigh = 200.0;

// Loop current limits of the HART spans.
constexpr double kCurrentLow = 3.8;
// Clamp range of the loop current; a computed current at or beyond either end counts as saturated.
constexpr double kCurrentHigh = 20.5;

// Totalizers show their count in two parts: a sum below 1e7 and the overflow in units of 1e7.
constexpr double kOverflowUnit = 1e7;

// The assignment codes of the transmitter variables.
constexpr int kAssignOff = 0;
constexpr int kAssignMassFlow = 2;
constexpr int kAssignVolumeFlow = 5;
constexpr int kAssignStdVolumeFlow = 6;
constexpr int kAssignDensity = 7;
constexpr int kAssignStdDensity = 8;
constexpr int kAssignTemperature = 9;
constexpr int kAssignTestPoint = 11;
constexpr int kAssignOscFrequency = 84;
constexpr int kAssignExciterCurrent = 85;
constexpr int kAssignTotal1 = 250;
constexpr int kAssignTotal2 = 251;
// Every assignment code TransmitterVariable answers, 0 (off) included; command 51 accepts only
// these for the secondary to fourth variables.
constexpr std::array<int, 12> kVariableCodes = {0, 2, 5, 6, 7, 8, 9, 11, 84, 85, 250, 251};

// HART's not-a-number bit pattern reinterpreted as a float, sent for an unassigned variable.
constexpr float kNotANumber = std::bit_cast<float>(hart::kNotANumberBits);

/// The switches that start a simulation; a restart ends every simulation.
constexpr std::array<std::string_view, 8> kSimulationSwitches = {
    "CURROUTPSIMMODE",       "CURROUTPSIMMODE2",          "FREQOUTPSIMMODE",
    "PULSEOUTPSIMMODE",      "STATERELOUTPSIMMODE",       "STATEINPSIM",
    "SUPERVISIONSIMMEASVAR", "SUPERVISIONSIMFAILSAFEMODE"};

/// What a stored value measures, for the values whose unit a selector sets.
enum class Quantity : std::uint8_t {
  kNone,
  kMassFlow,
  kVolumeFlow,
  kStdVolumeFlow,
  kDensity,
  kStdDensity,
  kTemperature,
  kMass,
  kVolume,
  kStdVolume,
};

// A unit selector parameter, the quantity its code sets, and the conversions between a value in a
// unit code and SI; ConvertValuesInUnit rescales stored values by going through SI.
struct UnitSelector {
  std::string_view name;
  Quantity quantity;
  double (*to_si)(double value, int code);
  double (*from_si)(double si, int code);
};

// Searched by parameter name on every numeric write; a name not listed here is no selector, and
// nothing is converted.
constexpr UnitSelector kUnitSelectors[] = {
    {"SYSUNITMASSFLOW", Quantity::kMassFlow, units::MassFlowToSi, units::MassFlow},
    {"SYSUNITVOLFLOW", Quantity::kVolumeFlow, units::VolumeFlowToSi, units::VolumeFlow},
    {"SYSUNITSTDVOLFLOW", Quantity::kStdVolumeFlow, units::StdVolumeFlowToSi, units::StdVolumeFlow},
    {"SYSUNITDENSITY", Quantity::kDensity, units::DensityToSi, units::Density},
    {"SYSUNITSTDDENSITY", Quantity::kStdDensity, units::StdDensityToSi, units::StdDensity},
    {"SYSUNITTEMPERATURE", Quantity::kTemperature, units::TemperatureToSi, units::Temperature},
    {"SYSUNITMASS", Quantity::kMass, units::MassToSi, units::Mass},
    {"SYSUNITVOL", Quantity::kVolume, units::VolumeToSi, units::Volume},
    {"SYSUNITSTDVOL", Quantity::kStdVolume, units::StdVolumeToSi, units::StdVolume},
};

using QuantityOf = Quantity (*)(int assignment);

/// The output assignments: 2 mass flow, 5 volume flow, 6 corrected volume flow, 7 density,
/// 8 reference density, 9 temperature.
constexpr Quantity OutputQuantity(int code) {
  // Any other assignment gives kNone, so values tied to it keep their numbers when a unit changes.
  switch (code) {
    case 2:
      return Quantity::kMassFlow;
    case 5:
      return Quantity::kVolumeFlow;
    case 6:
      return Quantity::kStdVolumeFlow;
    case 7:
      return Quantity::kDensity;
    case 8:
      return Quantity::kStdDensity;
    case 9:
      return Quantity::kTemperature;
    default:
      return Quantity::kNone;
  }
}

/// The status output's limit functions.
constexpr Quantity LimitQuantity(int code) {
  // Only limit functions 7, 8 and 14 to 17 tie a status output value to a unit; every other code
  // gives kNone.
  switch (code) {
    case 7:
      return Quantity::kMassFlow;
    case 8:
      return Quantity::kVolumeFlow;
    case 14:
      return Quantity::kStdVolumeFlow;
    case 15:
      return Quantity::kDensity;
    case 16:
      return Quantity::kStdDensity;
    case 17:
      return Quantity::kTemperature;
    default:
      return Quantity::kNone;
  }
}

/// The measurands of simulation and low-flow cut-off: 1 mass flow, 2 volume flow, 3 corrected
/// volume flow, 4 density, 5 reference density, 6 temperature.
constexpr Quantity MeasurandQuantity(int code) {
  constexpr Quantity kByCode[] = {
      Quantity::kNone,    Quantity::kMassFlow,   Quantity::kVolumeFlow, Quantity::kStdVolumeFlow,
      Quantity::kDensity, Quantity::kStdDensity, Quantity::kTemperature};
  // A code outside 0 to 6 gives kNone, so it never indexes past kByCode.
  return code >= 0 && code < 7 ? kByCode[code] : Quantity::kNone;
}

/// A stored value in the unit of a selector: which one follows from its assignment parameter
/// (none: a fixed quantity) and holds only while `only_if` (when named) is 1.
struct ValueInUnit {
  // Example: CURROUTPASSIGNEDVAL20MA follows CURROUTPASSIGN; with assignment 2 it is a mass flow
  // and rescales when SYSUNITMASSFLOW changes, with 7 it rescales with SYSUNITDENSITY instead.
  std::string_view name;
  std::string_view assignment;
  QuantityOf quantity;
  std::string_view only_if = {};
};

// An empty assignment is passed to the quantity function as code 0, which the fixed lambdas of the
// hundred-percent values ignore; the frequency output's start and end values convert only while
// PULSEFREQOUTPOPERATIONMODE is 1.
constexpr ValueInUnit kValuesInUnits[] = {
    {"HMIHUNDREDPERCENTMASSFLOW", {}, [](int) { return Quantity::kMassFlow; }},
    {"HMIHUNDREDPERCENTVOLFLOW", {}, [](int) { return Quantity::kVolumeFlow; }},
    {"HMIHUNDREDPERCVALSTDVOLFL", {}, [](int) { return Quantity::kStdVolumeFlow; }},
    {"CURROUTPASSIGNEDVAL04MA", "CURROUTPASSIGN", OutputQuantity},
    {"CURROUTPASSIGNEDVAL20MA", "CURROUTPASSIGN", OutputQuantity},
    {"CURROUTPASSIGNEDVAL04MA2", "CURROUTPASSIGN2", OutputQuantity},
    {"CURROUTPASSIGNEDVAL20MA2", "CURROUTPASSIGN2", OutputQuantity},
    {"FREQOUTPSTARTVAL", "FREQOUTPASSIGN", OutputQuantity, "PULSEFREQOUTPOPERATIONMODE"},
    {"FREQOUTPENDVAL", "FREQOUTPASSIGN", OutputQuantity, "PULSEFREQOUTPOPERATIONMODE"},
    {"PULSEOUTPVAL", "PULSEOUTPASSIGN",
     [](int code) {
       // The pulse value is an amount per pulse, so it follows the mass and volume selectors, not
       // the flow selectors.
       switch (code) {
         case 2:
           return Quantity::kMass;
         case 5:
           return Quantity::kVolume;
         case 6:
           return Quantity::kStdVolume;
         default:
           return Quantity::kNone;
       }
     }},
    {"STATERELOUTPVALON", "STATERELOUTPASSIGN",
     [](int code) { return code == 6 ? Quantity::kMassFlow : LimitQuantity(code); }},
    {"STATERELOUTPVALOFF", "STATERELOUTPASSIGN", LimitQuantity},
    {"PROCPARALOWFLOWCUTONVAL", "PROCPARAASSIGNLOWFLOW",
     [](int code) { return code <= 3 ? MeasurandQuantity(code) : Quantity::kNone; }},
    {"SUPERVISIONSIMVAL", "SUPERVISIONSIMMEASVAR", MeasurandQuantity},
};

/// The commands that may change what the device keeps.
constexpr std::array<std::uint8_t, 10> kChangingCommands = {6,  17,  18,  19,  38,
                                                            51, 175, 177, 179, 181};

// Only the low six bits of the manufacturer byte take part, so 0x6A and 0xEA both compare as 0x2A;
// device type and 24-bit id must match exactly.
bool LongAddressMatches(const hart::LongAddress& a, const hart::LongAddress& b) {
  return (a.manufacturer & 0x3F) == (b.manufacturer & 0x3F) && a.device_type == b.device_type &&
         a.device_id == b.device_id;
}

bool IsBroadcast(const hart::LongAddress& a) {
  // HandleFrame accepts this address only for command 11.
  return (a.manufacturer & 0x3F) == 0 && a.device_type == 0 && a.device_id == 0;
}

/// The parameter-table commands: which table each serves and whether it writes.
struct TableCommand {
  int table;
  // The two accepted sub-indices; a command with a single sub-index repeats it in both entries.
  std::array<int, 2> sub_indices;
  bool write;
};

std::optional<TableCommand> TableCommandOf(std::uint8_t command) {
  // Even numbers read and odd numbers write: 174/175 table 1 sub-index 1, 176/177 table 2
  // sub-index 1, 178/179 table 1 sub-index 2, 180/181 table 1 sub-index 3 or 4.
  switch (command) {
    case 174:
      return TableCommand{1, {1, 1}, false};
    case 175:
      return TableCommand{1, {1, 1}, true};
    case 176:
      return TableCommand{2, {1, 1}, false};
    case 177:
      return TableCommand{2, {1, 1}, true};
    case 178:
      return TableCommand{1, {2, 2}, false};
    case 179:
      return TableCommand{1, {2, 2}, true};
    case 180:
      return TableCommand{1, {3, 4}, false};
    case 181:
      return TableCommand{1, {3, 4}, true};
    default:
      return std::nullopt;
  }
}

bool WriteAllowed(WriteRule rule, int level) {
  // Levels as HMISTATELOCKING holds them: 0 locked, 1 customer, 2 service; the administrator rule
  // needs 3.
  switch (rule) {
    case WriteRule::kAlways:
      return true;
    case WriteRule::kCustomer:
      return level >= 1;
    case WriteRule::kService:
      return level >= 2;
    case WriteRule::kAdministrator:
      return level == 3;
    case WriteRule::kReadOnly:
      return false;
  }
  // Reached only for a rule value outside the enumerators, which then refuses the write.
  return false;
}

// Encodes by the definition's kind and size; a value of the other variant alternative goes out as
// blanks or 0, and enumerations and other unsigned kinds take the default branch.
void WriteValue(hart::Writer& out, const ParameterDef& def, const ParameterValue& value) {
  if (def.kind == ValueKind::kAscii) {
    const auto* text = std::get_if<std::string>(&value);
    out.Ascii(text != nullptr ? *text : std::string(), def.size);
    return;
  }
  const auto* number = std::get_if<double>(&value);
  const double v = number != nullptr ? *number : 0.0;
  switch (def.kind) {
    case ValueKind::kFloat:
      out.Float(static_cast<float>(v));
      break;
    case ValueKind::kInteger:
      out.Signed(static_cast<std::int32_t>(v), def.size);
      break;
    default:
      out.Unsigned(static_cast<std::uint32_t>(v), def.size);
      break;
  }
}

/// The text of an ASCII parameter as written: trailing blanks and zero bytes are padding.
std::string TrimPadding(std::string text) {
  while (!text.empty() && (text.back() == ' ' || text.back() == '\0')) text.pop_back();
  return text;
}

}  // namespace

struct Corvane80::Reply {
  // HandleFrame appends data only when code is success; an error reply carries just the two status
  // bytes.
  std::uint8_t code = kSuccess;
  std::vector<std::uint8_t> data;
  /// Whether the device stays silent instead (a command 11 whose tag is not ours).
  bool silent = false;
};

Corvane80::Corvane80(std::shared_ptr<Clock> clock, DeviceState state, StateKeeper keep)
    : clock_(std::move(clock)),
      state_(std::move(state)),
      keep_(std::move(keep)),
      noise_(kDeviceId) {
  last_update_ = clock_->Seconds();
  // The first sample is noise-free; noisy values appear from the first Update that sees the clock
  // move.
  process_ = ProcessNow(last_update_, false);
  // The device ran on while no program held it.
  if (state_.counted_at) Count(SecondsBetween(*state_.counted_at, clock_->Now()), process_);
}

Instant RealClock::Now() {
  // The boot id is read once per process; SecondsBetween compares it to decide whether since_boot
  // values are comparable.
  static const std::string boot = [] {
    std::ifstream in("/proc/sys/kernel/random/boot_id");
    std::string id;
    std::getline(in, id);
    return id;
  }();
  // CLOCK_BOOTTIME keeps counting through suspend, unlike the steady clock that Seconds uses.
  timespec since_boot{};
  ::clock_gettime(CLOCK_BOOTTIME, &since_boot);
  const auto wall = std::chrono::system_clock::now().time_since_epoch();
  return {boot, static_cast<double>(since_boot.tv_sec) + since_boot.tv_nsec * 1e-9,
          std::chrono::duration<double>(wall).count()};
}

double Corvane80::Number(std::string_view name) const {
  const auto found = state_.parameters.find(name);
  // A missing name or a text value reads 0, so Code of an unset selector falls into each switch's
  // default branch.
  if (found == state_.parameters.end()) return 0.0;
  const auto* number = std::get_if<double>(&found->second);
  return number != nullptr ? *number : 0.0;
}

void Corvane80::SetNumber(std::string_view name, double value) {
  // Inserts the name when absent and replaces any text value there.
  state_.parameters[std::string(name)] = value;
}

void Corvane80::Update() {
  const double now = clock_->Seconds();
  const double dt = now - last_update_;
  // With no time passed the earlier sample stays, so requests at one instant of a SimulatedClock
  // that has not been advanced all see the same noisy values.
  if (dt <= 0) return;
  last_update_ = now;
  // process_ gets the noisy sample the reads show, while Count integrates a noise-free one, so
  // Advance(3600) at factory settings adds exactly 5000 kg whatever the noise.
  process_ = ProcessNow(now, true);
  Count(dt, ProcessNow(now, false));
}

Corvane80::Process Corvane80::ProcessNow(double now, bool noisy) {
  // The conditional operator calls normal() only when noisy, so noise-free samples leave noise_'s
  // sequence untouched; a noisy sample draws twice, for mass flow and density.
  std::normal_distribution<double> normal(0.0, 1.0);
  Process process;
  double mass_flow = kMassFlowSetPoint * (1.0 + (noisy ? kMassFlowNoise * normal(noise_) : 0.0));
  // Zero return is checked after the direction, so it gives 0 in either direction.
  if (Code("SYSPARAINSTALLEDDIRECTION") == 1) mass_flow = -mass_flow;
  if (Code("SYSPARAPOSITIVEZERORETURN") == 1) mass_flow = 0.0;
  process.density = kDensitySetPoint + (noisy ? kDensityNoise * normal(noise_) : 0.0);
  // At now = 150 s, sin(2π·150/600) = 1 gives 20.5 °C; at 450 s it gives 19.5 °C.
  process.temperature =
      kTemperatureSetPoint +
      kTemperatureSwing * std::sin(2.0 * std::numbers::pi * now / kTemperaturePeriod);
  // Simulated measurands replace what the tube measures.
  switch (Code("SUPERVISIONSIMMEASVAR")) {
    // A simulated value is held in the selected unit and converted to SI; measurands 2, 3 and 5
    // leave the process as sampled.
    case 1:
      mass_flow = units::MassFlowToSi(Number("SUPERVISIONSIMVAL"), Code("SYSUNITMASSFLOW"));
      break;
    case 4:
      process.density = units::DensityToSi(Number("SUPERVISIONSIMVAL"), Code("SYSUNITDENSITY"));
      break;
    case 6:
      process.temperature =
          units::TemperatureToSi(Number("SUPERVISIONSIMVAL"), Code("SYSUNITTEMPERATURE"));
      break;
    default:
      break;
  }
  // Low-flow cut-off on mass flow and the flows derived from it.
  process.mass_flow = mass_flow;
  // The cut-off compares the flow's magnitude, in the unit of the assigned measurand, with
  // PROCPARALOWFLOWCUTONVAL in that same unit: with a cut-on of 6000 and 5000 kg/h the mass flow
  // becomes 0.
  bool cut = false;
  const double cut_on = Number("PROCPARALOWFLOWCUTONVAL");
  const double std_density =
      units::StdDensityToSi(Number("PROCPARAFIXREFDENSITY"), Code("SYSUNITSTDDENSITY"));
  switch (Code("PROCPARAASSIGNLOWFLOW")) {
    case 1:
      cut = std::abs(units::MassFlow(mass_flow, Code("SYSUNITMASSFLOW"))) < cut_on;
      break;
    case 2:
      cut =
          std::abs(units::VolumeFlow(mass_flow / process.density, Code("SYSUNITVOLFLOW"))) < cut_on;
      break;
    case 3:
      // A non-positive reference density would give no meaningful corrected volume flow, so the
      // cut-off is skipped.
      cut = std_density > 0 && std::abs(units::StdVolumeFlow(mass_flow / std_density,
                                                             Code("SYSUNITSTDVOLFLOW"))) < cut_on;
      break;
    default:
      break;
  }
  // Only mass flow is zeroed; both volume flows follow because they are derived from it, while
  // density and temperature stay.
  if (cut) process.mass_flow = 0.0;
  return process;
}

void Corvane80::Count(double dt, const Process& process) {
  // The negated test also rejects a NaN interval.
  if (!(dt > 0)) return;
  state_.operating_seconds += dt;
  state_.seconds_since_reset += dt;

  // A simulated failsafe with the totalizers' failsafe mode STOP holds them.
  const bool stopped = Code("SUPERVISIONSIMFAILSAFEMODE") == 1 && Code("TOTALLFAILSAFEMODE") == 0;
  // Operating hours are counted before this return, so a stopped totalizer still ages the device.
  if (stopped) return;
  // Example: 3600 s at 1.3889 kg/s is 5000 kg, 5000 / 998.2 ≈ 5.009 m³, and 5 Nm³ at a reference
  // density of 1000 kg/Nm³.
  const double mass = process.mass_flow * dt;
  const double volume = mass / process.density;
  const double std_density =
      units::StdDensityToSi(Number("PROCPARAFIXREFDENSITY"), Code("SYSUNITSTDDENSITY"));
  const double std_volume = std_density > 0 ? mass / std_density : 0.0;
  // Assignment 1, 2 or 3 counts mass, volume or corrected volume in SI; any other code returns
  // before the inventory, so an unassigned totalizer counts no inventory either.
  auto integrate = [&](double& total, double& inventory, int assign, int mode) {
    double amount = 0;
    switch (assign) {
      case 1:
        amount = mass;
        break;
      case 2:
        amount = volume;
        break;
      case 3:
        amount = std_volume;
        break;
      default:
        return;
    }
    // Example: −1 kg/s for 10 s adds nothing in forward mode, 10 in reverse mode and −10 in
    // balance mode.
    switch (mode) {
      case 1:
        amount = std::max(amount, 0.0);
        break;  // forward
      case 2:
        amount = std::max(-amount, 0.0);
        break;  // reverse
      default:
        break;  // balance
    }
    total += amount;
    // The inventory always counts mass in kg, by the same mode, whatever quantity the total
    // counts.
    inventory += mode == 2 ? std::max(-mass, 0.0) : (mode == 1 ? std::max(mass, 0.0) : mass);
  };
  integrate(state_.total1, state_.inventory1, Code("TOTASSIGN1"), Code("TOTMODE1"));
  integrate(state_.total2, state_.inventory2, Code("TOTASSIGN2"), Code("TOTMODE2"));
}

double Corvane80::MeasuredMassFlow() const {
  // The measured values convert process_ from SI into the unit each selector's code names.
  return units::MassFlow(process_.mass_flow, Code("SYSUNITMASSFLOW"));
}
double Corvane80::MeasuredVolumeFlow() const {
  return units::VolumeFlow(process_.mass_flow / process_.density, Code("SYSUNITVOLFLOW"));
}
double Corvane80::MeasuredStdVolumeFlow() const {
  const double std_density =
      units::StdDensityToSi(Number("PROCPARAFIXREFDENSITY"), Code("SYSUNITSTDDENSITY"));
  // A non-positive reference density reads as zero flow.
  if (std_density <= 0) return 0.0;
  return units::StdVolumeFlow(process_.mass_flow / std_density, Code("SYSUNITSTDVOLFLOW"));
}
double Corvane80::MeasuredDensity() const {
  return units::Density(process_.density, Code("SYSUNITDENSITY"));
}
double Corvane80::MeasuredStdDensity() const {
  // Returned as stored, already in the SYSUNITSTDDENSITY unit, so no conversion applies.
  return Number("PROCPARAFIXREFDENSITY");
}
double Corvane80::MeasuredTemperature() const {
  return units::Temperature(process_.temperature, Code("SYSUNITTEMPERATURE"));
}

std::pair<float, std::uint8_t> Corvane80::TransmitterVariable(int code) const {
  // A total's unit follows its assignment: TOTUNITMASSn, TOTUNITVOLn or TOTUNITSTDVOLn for
  // assignments 1 to 3.
  auto total_unit = [this](int totalizer) -> std::uint8_t {
    const std::string n = std::to_string(totalizer);
    switch (Code("TOTASSIGN" + n)) {
      case 1:
        return units::MassCode(Code("TOTUNITMASS" + n));
      case 2:
        return units::VolumeCode(Code("TOTUNITVOL" + n));
      case 3:
        return units::StdVolumeCode(Code("TOTUNITSTDVOL" + n));
      default:
        return units::kNone;
    }
  };
  switch (code) {
    case kAssignMassFlow:
      return {static_cast<float>(MeasuredMassFlow()), units::MassFlowCode(Code("SYSUNITMASSFLOW"))};
    case kAssignVolumeFlow:
      return {static_cast<float>(MeasuredVolumeFlow()),
              units::VolumeFlowCode(Code("SYSUNITVOLFLOW"))};
    case kAssignStdVolumeFlow:
      return {static_cast<float>(MeasuredStdVolumeFlow()),
              units::StdVolumeFlowCode(Code("SYSUNITSTDVOLFLOW"))};
    case kAssignDensity:
      return {static_cast<float>(MeasuredDensity()), units::DensityCode(Code("SYSUNITDENSITY"))};
    case kAssignStdDensity:
      return {static_cast<float>(MeasuredStdDensity()),
              units::StdDensityCode(Code("SYSUNITSTDDENSITY"))};
    case kAssignTemperature:
      return {static_cast<float>(MeasuredTemperature()),
              units::TemperatureCode(Code("SYSUNITTEMPERATURE"))};
    case kAssignTestPoint:
      return {static_cast<float>(Number("MEASVARDISPTESTPOINT")), units::kNone};
    case kAssignOscFrequency:
      return {static_cast<float>(Number("SERVICECORIOLISOSCFREQUENCY")), units::kHertz};
    case kAssignExciterCurrent:
      return {static_cast<float>(Number("SERVICECORIOLISEXCITERCURRENT")), units::kMilliampere};
    case kAssignTotal1: {
      // Only the part below 1e7 is sent: 23,456,789 has overflow trunc(2.3456789) = 2, leaving
      // 3,456,789; trunc keeps the sign in both parts of a negative total. A float's 24-bit
      // significand holds whole numbers up to 16,777,216 exactly.
      const double total = TotalIn(1);
      return {static_cast<float>(total - std::trunc(total / kOverflowUnit) * kOverflowUnit),
              total_unit(1)};
    }
    case kAssignTotal2: {
      const double total = TotalIn(2);
      return {static_cast<float>(total - std::trunc(total / kOverflowUnit) * kOverflowUnit),
              total_unit(2)};
    }
    default:
      // An unassigned variable: HART's not-a-number with unit "None".
      return {kNotANumber, units::kNone};
  }
}

double Corvane80::PercentOfRange() const {
  // Example: 4 mA = 0 and 20 mA = 10000 kg/h with 5000 kg/h give 50 %; a range given high to low
  // also works, as the formula is signed.
  const int assign = Code("CURROUTPASSIGN");
  if (assign == kAssignOff) return 0.0;
  const double low = Number("CURROUTPASSIGNEDVAL04MA");
  const double high = Number("CURROUTPASSIGNEDVAL20MA");
  // Equal range ends would divide by zero; they give 0 %, that is 4 mA.
  if (high == low) return 0.0;
  return (TransmitterVariable(assign).first - low) / (high - low) * 100.0;
}

bool Corvane80::LoopCurrentFixed() const {
  return Code("CURROUTPSIMMODE") == 1;
}

double Corvane80::LoopCurrent() const {
  // A simulated current is returned unclamped.
  if (LoopCurrentFixed()) return Number("CURROUTPSIMVAL");
  // 50 % gives 4 + 16 × 0.5 = 12 mA.
  return std::clamp(4.0 + 16.0 * PercentOfRange() / 100.0, kCurrentLow, kCurrentHigh);
}

bool Corvane80::LoopCurrentSaturated() const {
  if (LoopCurrentFixed()) return false;
  // Judged on the unclamped current: 110 % gives 21.6 mA, reported as 20.5 mA and saturated; a
  // fixed current never counts as saturated.
  const double current = 4.0 + 16.0 * PercentOfRange() / 100.0;
  return current <= kCurrentLow || current >= kCurrentHigh;
}

// Converts the SI total into the totalizer's unit; an unassigned totalizer returns the SI number
// unchanged.
double Corvane80::TotalIn(int totalizer) const {
  const std::string n = std::to_string(totalizer);
  const double total = totalizer == 1 ? state_.total1 : state_.total2;
  switch (Code("TOTASSIGN" + n)) {
    case 1:
      return units::Mass(total, Code("TOTUNITMASS" + n));
    case 2:
      return units::Volume(total, Code("TOTUNITVOL" + n));
    case 3:
      return units::StdVolume(total, Code("TOTUNITSTDVOL" + n));
    default:
      return total;
  }
}

// Inverse of TotalIn: the value arrives in the totalizer's unit and is kept in SI.
void Corvane80::SetTotal(int totalizer, double value) {
  const std::string n = std::to_string(totalizer);
  double si = value;
  switch (Code("TOTASSIGN" + n)) {
    case 1:
      si = units::MassToSi(value, Code("TOTUNITMASS" + n));
      break;
    case 2:
      si = units::VolumeToSi(value, Code("TOTUNITVOL" + n));
      break;
    case 3:
      si = units::StdVolumeToSi(value, Code("TOTUNITSTDVOL" + n));
      break;
    default:
      break;
  }
  (totalizer == 1 ? state_.total1 : state_.total2) = si;
}

ParameterValue Corvane80::ParameterReading(std::string_view name) const {
  // One-shot parameters always read 0; the computed names come before the stored map, so a stored
  // entry with one of those names is never read.
  if (IsOneShot(name)) return 0.0;
  auto overflow = [](double total) { return std::trunc(total / kOverflowUnit); };
  auto sum = [&](double total) { return total - overflow(total) * kOverflowUnit; };
  if (name == "MEASVARMASSFLOW") return MeasuredMassFlow();
  if (name == "MEASVARVOLFLOW") return MeasuredVolumeFlow();
  if (name == "MEASVARSTDVOLFLOW") return MeasuredStdVolumeFlow();
  if (name == "MEASVARDENSITY") return MeasuredDensity();
  if (name == "MEASVARSTDDENSITY") return MeasuredStdDensity();
  if (name == "MEASVARTEMPERATURE") return MeasuredTemperature();
  if (name == "TOTSUM1") return sum(TotalIn(1));
  if (name == "TOTSUM2") return sum(TotalIn(2));
  if (name == "TOTOVERFLOW1") return overflow(TotalIn(1));
  if (name == "TOTOVERFLOW2") return overflow(TotalIn(2));
  if (name == "TOTSUMTOT1") return TotalIn(1);
  if (name == "TOTSUMTOT2") return TotalIn(2);
  if (name == "TOTSUMINVENT1") return sum(state_.inventory1);
  if (name == "TOTSUMINVENT2") return sum(state_.inventory2);
  if (name == "TOTOVERFLOWINVENT1") return overflow(state_.inventory1);
  if (name == "TOTOVERFLOWINVENT2") return overflow(state_.inventory2);
  if (name == "TOTSUMINVENTTOT1") return state_.inventory1;
  if (name == "TOTSUMINVENTTOT2") return state_.inventory2;
  if (name == "SUPERVISIONOPERATIONHOURS") return state_.operating_seconds;
  if (name == "SUPERVISIONOPERATIONHOURSSINCERESET") return state_.seconds_since_reset;
  if (name == "CURROUTPNOMINALCURR") return LoopCurrent();
  if (name == "CURROUTPNOMINALCURR2") {
    // Unlike output 1, output 2 is computed here: 4 mA when unassigned or when its range ends
    // coincide, else clamped as for output 1.
    if (Code("CURROUTPSIMMODE2") == 1) return Number("CURROUTPSIMVAL2");
    const double low = Number("CURROUTPASSIGNEDVAL04MA2");
    const double high = Number("CURROUTPASSIGNEDVAL20MA2");
    const int assign = Code("CURROUTPASSIGN2");
    if (assign == kAssignOff || high == low) return 4.0;
    const double value = TransmitterVariable(assign).first;
    return std::clamp(4.0 + 16.0 * (value - low) / (high - low), kCurrentLow, kCurrentHigh);
  }
  if (name == "FREQOUTPNOMINALVAL") {
    // Example: 5000 in a 0 to 10000 range with an end frequency of 1000 Hz gives 500 Hz; 15000
    // stops at 1.25, so 1250 Hz. Outside operation mode 1 it reads 0.
    if (Code("FREQOUTPSIMMODE") == 1) return Number("FREQOUTPSIMVAL");
    const double low = Number("FREQOUTPSTARTVAL");
    const double high = Number("FREQOUTPENDVAL");
    const int assign = Code("FREQOUTPASSIGN");
    if (Code("PULSEFREQOUTPOPERATIONMODE") != 1 || assign == kAssignOff || high == low) return 0.0;
    const double value = TransmitterVariable(assign).first;
    return std::clamp((value - low) / (high - low), 0.0, 1.25) * Number("FREQOUTPENDFREQ");
  }
  if (name == "STATERELOUTPNOMINALSTATE") {
    // The status output reads only its simulation value, and 0 otherwise.
    return Code("STATERELOUTPSIMMODE") == 1 ? Number("STATERELOUTPSIMVAL") : 0.0;
  }
  // Read from the identity field that command 6 and parameter writes set.
  if (name == "COMMHARTBUSADDRESS") return static_cast<double>(state_.polling_address);
  const auto found = state_.parameters.find(name);
  if (found != state_.parameters.end()) return found->second;
  // A defined parameter without a stored value reads 0.
  return 0.0;
}

// HandleFrame has already captured and cleared the requesting master's cold-start bit, so a
// restart shows as a cold start in each master's next reply, not in this one.
void Corvane80::Restart() {
  // The entered code and the simulations live in volatile memory; totals, hours and the
  // configuration survive in non-volatile memory and the totalizers count on by their settings.
  SetNumber("HMISTATELOCKING", 0);
  SetNumber("HMIACCESSCODE", 0);
  for (std::string_view simulation : kSimulationSwitches) SetNumber(simulation, 0);
  state_.seconds_since_reset = 0;
  cold_start_[0] = cold_start_[1] = true;
}

// Called with the old code before the selector's new code is stored. Example: SYSUNITVOLFLOW from
// m³/h to l/h turns HMIHUNDREDPERCENTVOLFLOW 10 into 10000.
void Corvane80::ConvertValuesInUnit(std::string_view selector, int from, int to) {
  const auto found = std::find_if(std::begin(kUnitSelectors), std::end(kUnitSelectors),
                                  [&](const UnitSelector& s) { return s.name == selector; });
  if (found == std::end(kUnitSelectors) || from == to) return;
  for (const ValueInUnit& value : kValuesInUnits) {
    // Values whose condition parameter is not 1 keep their numbers.
    if (!value.only_if.empty() && Code(value.only_if) != 1) continue;
    const int assignment = value.assignment.empty() ? 0 : Code(value.assignment);
    if (value.quantity(assignment) != found->quantity) continue;
    const double si = found->to_si(Number(value.name), from);
    // Stored rounded to float, the precision a float parameter carries on the wire.
    SetNumber(value.name, static_cast<float>(found->from_si(si, to)));
  }
}

void Corvane80::ApplyWrite(std::string_view name, const ParameterValue& value) {
  const double number = std::holds_alternative<double>(value) ? std::get<double>(value) : 0.0;
  // Every numeric write tries a conversion; names that are no selector return at once, and it has
  // to run before the new code is stored, while Code(name) still gives the old one.
  if (std::holds_alternative<double>(value)) {
    // A transmitter keeps what a value means: 10 m³/h become 10000 l/h, not 10 l/h.
    ConvertValuesInUnit(name, Code(name), static_cast<int>(number));
  }
  auto overflow_of = [](double total) { return std::trunc(total / kOverflowUnit); };
  if (name == "HMIACCESSCODE") {
    const auto code = static_cast<float>(number);
    int level = 0;
    // The service code is compared first, so it wins should the private code equal it; both
    // comparisons use float precision.
    if (code == static_cast<float>(cv80::ServiceAccessCode())) {
      level = 2;
    } else if (code == static_cast<float>(Number("HMIPRIVATECODE"))) {
      level = 1;
    }
    SetNumber("HMISTATELOCKING", level);
    // Counts every entry, a wrong code included.
    SetNumber("HMIACCESSCODECOUNTER", static_cast<float>(Number("HMIACCESSCODECOUNTER") + 1));
    // The service code is acted on, never kept: it would read back and reach state files.
    SetNumber("HMIACCESSCODE", level == 2 ? 0.0 : code);
  } else if (name == "TOTRST1" || name == "TOTALLRST") {
    // Only the value 1 resets; TOTALLRST clears both totals and leaves the inventories.
    if (number == 1) {
      state_.total1 = 0;
      if (name == "TOTALLRST") state_.total2 = 0;
    }
  } else if (name == "TOTRST2") {
    if (number == 1) state_.total2 = 0;
  } else if (name == "SUPERVISIONRST") {
    // 1 restarts, 2 copies the six coefficients C0 to C5 from their ORIG copies, 10 resets the
    // error history text; other values only mark the change.
    if (number == 1) {
      Restart();
    } else if (number == 2) {  // original sensor data: the stored coefficients come back
      for (int i = 0; i <= 5; ++i) {
        const std::string c = "SENSCORIOLISPARAC" + std::to_string(i);
        SetNumber(c, Number(c + "ORIG"));
      }
    } else if (number == 10) {  // error history
      state_.parameters["SUPERVISIONPREVIOUSSYSCONDSTRING"] = std::string("SYSTEM OK");
    }
  } else if (name == "PROCPARARESTOREORIG") {
    // Every PROCPARA parameter returns to its factory value; other parameters stay.
    if (number == 1) {
      const DeviceState factory = FactoryState();
      for (const auto& [key, original] : factory.parameters) {
        if (key.starts_with("PROCPARA")) state_.parameters[key] = original;
      }
    }
  } else if (name == "HMITST") {
    // The display test runs on the local display only.
  } else if (name == "TOTSUM1" || name == "TOTSUM2") {
    // Replaces the part below 1e7 and keeps the overflow: 23,456,789 and a write of 100 give
    // 20,000,100.
    const int t = name.back() - '0';
    SetTotal(t, overflow_of(TotalIn(t)) * kOverflowUnit + number);
  } else if (name == "TOTOVERFLOW1" || name == "TOTOVERFLOW2") {
    // Replaces the overflow and keeps the sum: 23,456,789 and a write of 5 give 53,456,789.
    const int t = name.back() - '0';
    const double total = TotalIn(t);
    SetTotal(t, number * kOverflowUnit + (total - overflow_of(total) * kOverflowUnit));
  } else if (name == "TOTSUMTOT1" || name == "TOTSUMTOT2") {
    SetTotal(name.back() - '0', number);
  } else if (name == "TOTSUMINVENT1" || name == "TOTSUMINVENT2" || name == "TOTOVERFLOWINVENT1" ||
             name == "TOTOVERFLOWINVENT2") {
    // Inventories are kept in kg, so they split directly, with no unit conversion.
    double& inventory = name.back() == '1' ? state_.inventory1 : state_.inventory2;
    const double high = overflow_of(inventory);
    inventory = name.starts_with("TOTSUM")
                    ? high * kOverflowUnit + number
                    : number * kOverflowUnit + (inventory - high * kOverflowUnit);
  } else if (name == "TOTSUMINVENTTOT1") {
    state_.inventory1 = number;
  } else if (name == "TOTSUMINVENTTOT2") {
    state_.inventory2 = number;
  } else if (name == "COMMHARTBUSADDRESS") {
    // The polling address lives in the identity fields, not in the parameter map.
    state_.polling_address = static_cast<std::uint8_t>(number);
  } else if (const auto* text = std::get_if<std::string>(&value)) {
    state_.parameters[std::string(name)] = *text;
  } else {
    SetNumber(name, number);
  }
  // Every accepted write, one that does nothing such as HMITST or a one-shot written 0 included,
  // sets configuration changed and is handed to the keeper.
  state_.configuration_changed = true;
  changed_ = true;
}

Corvane80::Reply Corvane80::ReadParameter(int table, int sub_index,
                                          std::span<const std::uint8_t> data) {
  // Request: parameter number in two bytes and a sub-index byte; reply: number, sub-index, unit
  // "None" and the value encoded as the definition says.
  hart::Reader in(data);
  const auto number = static_cast<int>(in.Unsigned(2));
  // The sub-index in the data is skipped; the caller passes the one TableAccess checked.
  in.Unsigned(1);
  const ParameterDef* def = FindParameter(table, sub_index, number);
  if (def == nullptr) return {kDeviceSpecific, {}};
  hart::Writer out;
  out.Unsigned(static_cast<std::uint32_t>(number), 2);
  out.Unsigned(static_cast<std::uint32_t>(sub_index), 1);
  out.Unsigned(units::kNone, 1);
  WriteValue(out, *def, ParameterReading(def->name));
  return {kSuccess, out.Take()};
}

// Checks in order: unknown parameter, too few bytes, read-only, access level, value limits; only a
// write passing all of them reaches ApplyWrite.
Corvane80::Reply Corvane80::WriteParameter(int table, int sub_index,
                                           std::span<const std::uint8_t> data) {
  hart::Reader in(data);
  const auto number = static_cast<int>(in.Unsigned(2));
  in.Unsigned(1);
  const ParameterDef* def = FindParameter(table, sub_index, number);
  if (def == nullptr) return {kDeviceSpecific, {}};
  // The unit byte is HART's "None" for every parameter; the device does not look at it.
  if (in.remaining() < 1u + def->size) return {kTooFewBytes, {}};
  in.Unsigned(1);
  // Read-only is tested before the access level, so a read-only parameter answers write-protected
  // even on a locked device.
  if (def->rule == WriteRule::kReadOnly) return {kWriteProtected, {}};
  if (!WriteAllowed(def->rule, AccessLevel())) return {kAccessRestricted, {}};

  ParameterValue value;
  std::uint8_t verdict = kSuccess;
  switch (def->kind) {
    case ValueKind::kAscii: {
      std::string text = TrimPadding(in.Ascii(def->size));
      verdict = CheckText(*def, text);
      value = std::move(text);
      break;
    }
    case ValueKind::kFloat: {
      const double v = in.Float();
      verdict = CheckValue(*def, v);
      // Bounds compared as floats: with 998.2 kg/m³ measured, 898.38 to 1098.02 passes.
      if (verdict == kSuccess && def->name == "PROCPARADENSITYSETVAL") {
        // The set value must lie near the density measured now.
        const double density = MeasuredDensity();
        if (v > static_cast<float>(1.1 * density)) verdict = hart::response::kParameterTooLarge;
        if (v < static_cast<float>(0.9 * density)) verdict = hart::response::kParameterTooSmall;
      }
      value = v;
      break;
    }
    case ValueKind::kInteger: {
      const double v = in.Signed(def->size);
      verdict = CheckValue(*def, v);
      value = v;
      break;
    }
    default: {
      const double v = in.Unsigned(def->size);
      verdict = CheckValue(*def, v);
      value = v;
      break;
    }
  }
  // A refused value leaves the state untouched.
  if (verdict != kSuccess) return {verdict, {}};
  ApplyWrite(def->name, value);
  // Reading back through the first three bytes echoes the value as stored, after any rounding or
  // trimming.
  return ReadParameter(table, sub_index, data.first(3));
}

std::vector<std::uint8_t> Corvane80::AdditionalStatus() {
  // 25 bytes; each bit set here stands for the condition tested beside it.
  std::vector<std::uint8_t> bytes(25, 0);
  if (LoopCurrentSaturated()) bytes[7] |= 0x08;          // RANGE CURR 1
  // Compared in SI: a total of 1e14 or more sets the overflow bit.
  if (state_.total1 >= kOverflowUnit * kOverflowUnit ||  // TOT. OVERFLOW
      state_.total2 >= kOverflowUnit * kOverflowUnit) {
    bytes[8] |= 0x80;
  }
  if (Code("CURROUTPSIMMODE") == 1) bytes[14] |= 0x80;             // SIM.CURR.OUT 1
  if (Code("CURROUTPSIMMODE2") == 1) bytes[15] |= 0x01;            // SIM.CURR.OUT 2
  if (Code("FREQOUTPSIMMODE") == 1) bytes[15] |= 0x08;             // SIM.FREQ.OUT 1
  if (Code("SUPERVISIONSIMFAILSAFEMODE") == 1) bytes[18] |= 0x08;  // SIM.FAILSAFE
  if (Code("SUPERVISIONSIMMEASVAR") != 0) bytes[18] |= 0x10;       // SIM.MEASURAND
  if (Code("SYSPARAPOSITIVEZERORETURN") == 1) bytes[14] |= 0x08;   // POS.ZERO-RET.
  return bytes;
}

std::uint8_t Corvane80::DeviceStatus(bool cold_start) {
  std::uint8_t status = 0;
  if (state_.configuration_changed) status |= bit::kConfigurationChanged;
  if (cold_start) status |= bit::kColdStart;
  const auto more = AdditionalStatus();
  // Any additional status bit, such as a running simulation or zero return, sets "more status
  // available".
  if (std::any_of(more.begin(), more.end(), [](std::uint8_t b) { return b != 0; })) {
    status |= bit::kMoreStatusAvailable;
  }
  if (LoopCurrentFixed()) status |= bit::kLoopCurrentFixed;
  if (LoopCurrentSaturated()) status |= bit::kLoopCurrentSaturated;
  const double pv = process_.mass_flow;
  // Tested only when the primary variable is mass flow, in SI: above 5.556 kg/s, that is 20000
  // kg/h, in either direction.
  if (Code("CURROUTPASSIGN") == kAssignMassFlow && std::abs(pv) > kMassFlowLimit) {
    status |= bit::kPrimaryVariableOutOfLimits;
  }
  return status;
}

std::vector<std::uint8_t> Corvane80::Identity() const {
  hart::Writer out;
  // 254 is HART's expansion code that opens the command 0 reply.
  out.Unsigned(254, 1);
  out.Unsigned(kManufacturerId, 1);
  out.Unsigned(kDeviceType, 1);
  out.Unsigned(kRequestPreambles, 1);
  out.Unsigned(kUniversalRevision, 1);
  out.Unsigned(kDeviceRevision, 1);
  out.Unsigned(kSoftwareRevision, 1);
  // Hardware revision in the upper five bits and signalling in the lower three: (1 << 3) | 0 gives
  // 8.
  out.Unsigned((kHardwareRevision << 3) | kPhysicalSignaling, 1);
  out.Unsigned(0, 1);  // flags
  out.Unsigned(state_.device_id, 3);
  return out.Take();
}

// Limits follow the primary variable's assignment; other assignments report 0 for both limits but
// still send their unit code.
std::vector<std::uint8_t> Corvane80::SensorInfo() const {
  hart::Writer out;

  const int assign = Code("CURROUTPASSIGN");
  const auto unit = TransmitterVariable(assign).second;
  double low = 0, high = 0;
  switch (assign) {
    case kAssignMassFlow:
      high = units::MassFlow(kMassFlowLimit, Code("SYSUNITMASSFLOW"));
      low = -high;
      break;
    case kAssignVolumeFlow:
      // Derived from the density set point, not the measured density: 5.556 / 998.2 ≈ 0.005566
      // m³/s, about 20.04 m³/h.
      high = units::VolumeFlow(kMassFlowLimit / kDensitySetPoint, Code("SYSUNITVOLFLOW"));
      low = -high;
      break;
    case kAssignDensity:
      high = units::Density(kDensityLimit, Code("SYSUNITDENSITY"));
      break;
    case kAssignTemperature:
      low = units::Temperature(kTemperatureLow, Code("SYSUNITTEMPERATURE"));
      high = units::Temperature(kTemperatureHigh, Code("SYSUNITTEMPERATURE"));
      break;
    default:
      break;
  }
  out.Unsigned(kSensorSerialNumber, 3);
  out.Unsigned(unit, 1);
  // Upper limit before lower, then a minimum span of 0.
  out.Float(static_cast<float>(high));
  out.Float(static_cast<float>(low));
  out.Float(0.0f);  // minimum span
  return out.Take();
}

Corvane80::Reply Corvane80::TableAccess(std::uint8_t command, std::span<const std::uint8_t> data) {
  // Only the table commands reach here, so the lookup yields a value, and Dispatch's minimum of
  // three bytes makes data[2] present.
  const auto table = TableCommandOf(command);
  const int sub_index = data[2];
  // Any other sub-index answers device-specific error before the parameter is looked up.
  if (sub_index != table->sub_indices[0] && sub_index != table->sub_indices[1]) {
    return {kDeviceSpecific, {}};
  }
  return table->write ? WriteParameter(table->table, sub_index, data)
                      : ReadParameter(table->table, sub_index, data);
}

Corvane80::Reply Corvane80::Dispatch(const hart::Frame& request) {
  using Data = std::span<const std::uint8_t>;
  using Handler = Reply (*)(Corvane80&, Data);
  // Checked in this order before a handler runs: the request's size ("too few data bytes"),
  // then the lock ("access restricted"). Writes of identification data (17, 18, 19) and of the
  // variable assignments (51) need the lock open, as parameter writes do; the polling address
  // (6) is the link's addressing, which a master must be able to set on a locked device to sort
  // out a multidrop line, and which the description lets a host write at every access level.
  struct Command {
    // minimum_bytes is checked before needs_unlock, and both before the handler runs.
    std::uint8_t number;
    std::uint8_t minimum_bytes;
    bool needs_unlock;
    Handler handle;
  };
  static constexpr Command kCommands[] = {
      {0, 0, false,
       [](Corvane80& d, Data) -> Reply {
         return {kSuccess, d.Identity()};
       }},
      {1, 0, false,
       [](Corvane80& d, Data) -> Reply {
         hart::Writer out;
         const auto [value, unit] = d.TransmitterVariable(d.Code("CURROUTPASSIGN"));
         out.Unsigned(unit, 1);
         out.Float(value);
         return {kSuccess, out.Take()};
       }},
      {2, 0, false,
       [](Corvane80& d, Data) -> Reply {
         hart::Writer out;
         out.Float(static_cast<float>(d.LoopCurrent()));
         out.Float(static_cast<float>(d.PercentOfRange()));
         return {kSuccess, out.Take()};
       }},
      {3, 0, false,
       [](Corvane80& d, Data) -> Reply {
         hart::Writer out;
         out.Float(static_cast<float>(d.LoopCurrent()));
         for (int code :
              {d.Code("CURROUTPASSIGN"), int{d.state_.secondary_variable_code},
               int{d.state_.tertiary_variable_code}, int{d.state_.fourth_variable_code}}) {
           const auto [value, unit] = d.TransmitterVariable(code);
           out.Unsigned(unit, 1);
           out.Float(value);
         }
         return {kSuccess, out.Take()};
       }},
      {6, 1, false,
       [](Corvane80& d, Data data) -> Reply {
         // Polling addresses 0 to 15 are accepted.
         if (data[0] > 15) return {kInvalidSelection, {}};
         d.state_.polling_address = data[0];
         d.state_.configuration_changed = true;
         d.changed_ = true;
         return {kSuccess, {data[0]}};
       }},
      {11, 6, false,
       [](Corvane80& d, Data data) -> Reply {
         hart::Writer ours;
         ours.PackedAscii(d.state_.tag, 6);
         // Six packed bytes carry eight characters; a request naming another tag gets no reply at
         // all.
         if (!std::equal(ours.bytes().begin(), ours.bytes().end(), data.begin())) {
           return {kSuccess, {}, true};
         }
         return {kSuccess, d.Identity()};
       }},
      {12, 0, false,
       [](Corvane80& d, Data) -> Reply {
         hart::Writer out;
         out.PackedAscii(d.state_.message, 24);
         return {kSuccess, out.Take()};
       }},
      {13, 0, false,
       [](Corvane80& d, Data) -> Reply {
         hart::Writer out;
         out.PackedAscii(d.state_.tag, 6);
         out.PackedAscii(d.state_.descriptor, 12);
         out.Date(d.state_.date);
         return {kSuccess, out.Take()};
       }},
      {14, 0, false,
       [](Corvane80& d, Data) -> Reply {
         return {kSuccess, d.SensorInfo()};
       }},
      {15, 0, false,
       [](Corvane80& d, Data) -> Reply {
         // The failsafe mode is clamped to 0 to 3 so it always indexes inside kAlarm.
         static constexpr std::array<std::uint8_t, 4> kAlarm = {1, 0, 239, 251};
         hart::Writer out;
         const int failsafe = std::clamp(d.Code("CURROUTPFAILSAFEMODE"), 0, 3);
         out.Unsigned(kAlarm[static_cast<std::size_t>(failsafe)], 1);
         out.Unsigned(0, 1);  // linear
         out.Unsigned(d.TransmitterVariable(d.Code("CURROUTPASSIGN")).second, 1);
         out.Float(static_cast<float>(d.Number("CURROUTPASSIGNEDVAL20MA")));
         out.Float(static_cast<float>(d.Number("CURROUTPASSIGNEDVAL04MA")));
         out.Float(static_cast<float>(d.Number("CURROUTPTIMECONST")));
         out.Unsigned(0, 1);  // no write-protect switch
         out.Unsigned(kManufacturerId, 1);
         return {kSuccess, out.Take()};
       }},
      {16, 0, false,
       [](Corvane80& d, Data) -> Reply {
         hart::Writer out;
         out.Unsigned(d.state_.final_assembly_number, 3);
         return {kSuccess, out.Take()};
       }},
      {17, 24, true,
       [](Corvane80& d, Data data) -> Reply {
         hart::Reader in(data);
         d.state_.message = in.PackedAscii(24);
         d.state_.configuration_changed = true;
         d.changed_ = true;
         hart::Writer out;
         out.PackedAscii(d.state_.message, 24);
         return {kSuccess, out.Take()};
       }},
      {18, 21, true,
       [](Corvane80& d, Data data) -> Reply {
         hart::Reader in(data);
         // Tag and descriptor are decoded first but stored only after the date decodes, so an
         // invalid date stores nothing.
         std::string tag = in.PackedAscii(6);
         std::string descriptor = in.PackedAscii(12);
         hart::Date date;
         try {
           date = in.Date();
         } catch (const hart::DecodeError&) {
           return {kInvalidSelection, {}};
         }
         d.state_.tag = std::move(tag);
         d.state_.descriptor = std::move(descriptor);
         d.state_.date = date;
         d.state_.configuration_changed = true;
         d.changed_ = true;
         hart::Writer out;
         out.PackedAscii(d.state_.tag, 6);
         out.PackedAscii(d.state_.descriptor, 12);
         out.Date(d.state_.date);
         return {kSuccess, out.Take()};
       }},
      {19, 3, true,
       [](Corvane80& d, Data data) -> Reply {
         hart::Reader in(data);
         d.state_.final_assembly_number = in.Unsigned(3);
         d.state_.configuration_changed = true;
         d.changed_ = true;
         hart::Writer out;
         out.Unsigned(d.state_.final_assembly_number, 3);
         return {kSuccess, out.Take()};
       }},
      {38, 0, false,
       [](Corvane80& d, Data) -> Reply {
         // Clearing the flag is itself a change the keeper must keep.
         d.state_.configuration_changed = false;
         d.changed_ = true;
         return {kSuccess, {}};
       }},
      {48, 0, false,
       [](Corvane80& d, Data) -> Reply {
         return {kSuccess, d.AdditionalStatus()};
       }},
      {50, 0, false,
       [](Corvane80& d, Data) -> Reply {
         hart::Writer out;
         out.Unsigned(static_cast<std::uint32_t>(d.Code("CURROUTPASSIGN")), 1);
         out.Unsigned(d.state_.secondary_variable_code, 1);
         out.Unsigned(d.state_.tertiary_variable_code, 1);
         out.Unsigned(d.state_.fourth_variable_code, 1);
         return {kSuccess, out.Take()};
       }},
      {51, 4, true,
       [](Corvane80& d, Data data) -> Reply {
         const ParameterDef* pv = FindParameter("CURROUTPASSIGN");
         // The primary variable is checked against CURROUTPASSIGN's own definition; the other
         // three are checked against kVariableCodes.
         if (CheckValue(*pv, data[0]) != 0) return {kInvalidSelection, {}};
         for (std::size_t i = 1; i < 4; ++i) {
           if (std::find(kVariableCodes.begin(), kVariableCodes.end(), data[i]) ==
               kVariableCodes.end()) {
             return {kInvalidSelection, {}};
           }
         }
         d.SetNumber("CURROUTPASSIGN", data[0]);
         d.state_.secondary_variable_code = data[1];
         d.state_.tertiary_variable_code = data[2];
         d.state_.fourth_variable_code = data[3];
         d.state_.configuration_changed = true;
         d.changed_ = true;
         // The four accepted codes are echoed.
         return {kSuccess, {data.begin(), data.begin() + 4}};
       }},
      // The parameter tables: number (2 bytes) and sub-index first; a write checks the access
      // level per parameter.
      {174, 3, false, [](Corvane80& d, Data data) { return d.TableAccess(174, data); }},
      {175, 3, false, [](Corvane80& d, Data data) { return d.TableAccess(175, data); }},
      {176, 3, false, [](Corvane80& d, Data data) { return d.TableAccess(176, data); }},
      {177, 3, false, [](Corvane80& d, Data data) { return d.TableAccess(177, data); }},
      {178, 3, false, [](Corvane80& d, Data data) { return d.TableAccess(178, data); }},
      {179, 3, false, [](Corvane80& d, Data data) { return d.TableAccess(179, data); }},
      {180, 3, false, [](Corvane80& d, Data data) { return d.TableAccess(180, data); }},
      {181, 3, false, [](Corvane80& d, Data data) { return d.TableAccess(181, data); }},
  };
  // Table commands need no lock here: WriteParameter checks each parameter's own rule, so reads
  // work on a locked device and kAlways parameters stay writable.
  const auto* command = std::find_if(std::begin(kCommands), std::end(kCommands),
                                     [&](const Command& c) { return c.number == request.command; });
  // Any command not in kCommands answers "not implemented".
  if (command == std::end(kCommands)) return {kNotImplemented, {}};
  if (request.data.size() < command->minimum_bytes) return {kTooFewBytes, {}};
  if (command->needs_unlock && AccessLevel() == 0) return {kAccessRestricted, {}};
  return command->handle(*this, request.data);
}

std::optional<std::vector<std::uint8_t>> Corvane80::HandleFrame(
    std::span<const std::uint8_t> request) {
  std::lock_guard lock(mutex_);
  hart::Frame frame;
  try {
    // A frame that cannot be decoded gets no reply, as does any frame that is not a request.
    frame = hart::DecodeFrame(request).frame;
  } catch (const hart::DecodeError&) {
    return std::nullopt;
  }
  if (frame.type != hart::FrameType::Request) return std::nullopt;
  // A long frame must carry this device's address, except command 11 sent to the broadcast
  // address.
  if (frame.long_address) {
    const bool ours =
        LongAddressMatches(frame.address, {kManufacturerId, kDeviceType, state_.device_id});
    const bool broadcast_identify = frame.command == 11 && IsBroadcast(frame.address);
    if (!ours && !broadcast_identify) return std::nullopt;
  } else if (frame.command != 0 || frame.polling_address != state_.polling_address) {
    // HART 5 devices answer only command 0 at their polling address in a short frame.
    return std::nullopt;
  }

  // Brings the process and counters up to now before the busy check and the command see them.
  Update();
  // Taken before the command runs: a restart it triggers shows in the next reply.
  bool& cold_start = cold_start_[frame.primary_master ? 0 : 1];
  const bool report_cold_start = cold_start;
  cold_start = false;
  // What to go back to when the change cannot be kept: only for the commands that change.
  std::optional<DeviceState> before;
  const bool may_change = std::find(kChangingCommands.begin(), kChangingCommands.end(),
                                    frame.command) != kChangingCommands.end();
  // Captured after this master's bit was cleared, so a rollback restores exactly that.
  bool cold_start_before[2] = {cold_start_[0], cold_start_[1]};
  // The state is copied only when a keeper exists and the command is one that may change the
  // state.
  if (keep_ && may_change) before = state_;
  changed_ = false;
  Reply reply;
  if (const auto busy = BusyAnswer(frame, may_change)) {
    reply = {*busy, {}};
  } else {
    try {
      // A Reader running past the data answers "too few data bytes"; an encoding failure answers
      // device-specific error.
      reply = Dispatch(frame);
    } catch (const hart::DecodeError&) {
      reply = {kTooFewBytes, {}};
    } catch (const hart::EncodeError&) {
      reply = {kDeviceSpecific, {}};
    }
  }
  if (changed_ && keep_) {
    DeviceState kept = state_;
    // Only the kept copy gets the instant; state_.counted_at stays as loaded.
    kept.counted_at = clock_->Now();
    try {
      keep_(kept);
    } catch (const std::exception&) {
      // The rollback also restores the cold-start bits, so a restart that was taken back is not
      // reported.
      if (before) state_ = std::move(*before);
      cold_start_[0] = cold_start_before[0];
      cold_start_[1] = cold_start_before[1];
      reply = {kDeviceSpecific, {}};
    }
  }
  changed_ = false;
  if (reply.silent) return std::nullopt;

  hart::Frame answer;
  answer.type = hart::FrameType::Reply;
  answer.long_address = frame.long_address;
  answer.polling_address = frame.polling_address;
  answer.address = frame.address;
  answer.primary_master = frame.primary_master;
  answer.command = frame.command;
  answer.data.push_back(reply.code);
  // The status is computed after the command, so a change it made, such as configuration changed,
  // shows in this reply.
  answer.data.push_back(DeviceStatus(report_cold_start));
  // An error reply carries the two status bytes only.
  if (reply.code == kSuccess) {
    answer.data.insert(answer.data.end(), reply.data.begin(), reply.data.end());
  }
  // The reply mirrors the request's addressing and master bit.
  return hart::EncodeFrame(answer, kRequestPreambles);
}

void Corvane80::SetBusySimulation(const BusySimulation& busy) {
  std::lock_guard lock(mutex_);
  busy_ = busy;
  // Reseeding and dropping any pending delayed response make the same settings give the same
  // answers from here on.
  busy_random_.seed(busy.seed);
  delayed_.reset();
}

bool Corvane80::TakesAWhile(const hart::Frame& request) {
  const auto table = TableCommandOf(request.command);
  if (!table || !table->write) return false;
  const auto& data = request.data;
  // Parameter number (2 bytes), sub-index, unit, value.
  constexpr std::size_t kValueAt = 4;
  if (data.size() <= kValueAt) return false;
  const ParameterDef* def =
      FindParameter(table->table, data[2], (int{data[0]} << 8) | int{data[1]});
  if (def == nullptr) return false;
  const bool lengthy = IsOneShot(def->name) || def->name == "PROCPARAZEROPOINTADJ";
  // Writing 0 asks for nothing to be done.
  return lengthy && std::any_of(data.begin() + kValueAt, data.end(),
                                [](std::uint8_t byte) { return byte != 0; });
}

std::optional<std::uint8_t> Corvane80::BusyAnswer(const hart::Frame& request, bool may_change) {
  // With both simulations off, every request is carried out at once.
  if (busy_.busy_rate <= 0 && busy_.delayed.count() <= 0) return std::nullopt;
  const double now = clock_->Seconds();
  const double delay = std::chrono::duration<double>(busy_.delayed).count();
  if (delayed_) {
    const bool same = delayed_->request.command == request.command &&
                      delayed_->request.data == request.data &&
                      delayed_->request.primary_master == request.primary_master;
    const double age = now - delayed_->started;
    // Example with a delay of 2 s: a repeat at 1 s hears "running", at 2.5 s the request is
    // carried out, past 20 s it hears "dead".
    const bool dropped = age > 10 * delay;
    if (same) {
      if (dropped) {
        delayed_.reset();
        return kDelayedResponseDead;
      }
      if (age < delay) return kDelayedResponseRunning;
      // Done: the request is carried out now and its result answers this repeat.
      delayed_.reset();
      return std::nullopt;
    }
    // While the delayed response is alive, other requests that may change the state are busy and
    // reads pass; after it is dropped, the pending entry is cleared and the request is judged
    // afresh.
    if (!dropped) return may_change ? std::optional<std::uint8_t>(kBusy) : std::nullopt;
    delayed_.reset();
  }
  if (!TakesAWhile(request)) return std::nullopt;
  // The draw decides against a fixed threshold, so one seed gives the same answers everywhere.
  if (busy_.busy_rate > 0 && static_cast<double>(busy_random_()) < busy_.busy_rate * 4294967296.0) {
    return kBusy;
  }
  if (delay <= 0) return std::nullopt;
  // Only a lengthy request starts a delayed response, and only when a delay is set.
  delayed_ = Delayed{request, now};
  return kDelayedResponseInitiated;
}

hart::LongAddress Corvane80::Address() const {
  std::lock_guard lock(mutex_);
  return {kManufacturerId, kDeviceType, state_.device_id};
}

DeviceState Corvane80::State() {
  std::lock_guard lock(mutex_);
  // Counting up to now first makes the returned totals match the instant stamped on the copy.
  Update();
  DeviceState state = state_;
  state.counted_at = clock_->Now();
  return state;
}

std::vector<std::uint8_t> DeviceLink::Transact(std::span<const std::uint8_t> request) {
  // A missing reply becomes a LinkError, which a host handles as a timeout.
  auto reply = device_->HandleFrame(request);
  if (!reply) {
    throw hart::LinkError(
        "the simulated device did not answer: the frame is not addressed to it or is not a "
        "valid HART request");
  }
  return std::move(*reply);
}

}  // namespace sim
