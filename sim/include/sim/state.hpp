// The simulated device's persistent state: its configuration (every parameter value, identity,
// lock), its totalizers and its operating hours, kept in a JSON file between runs as a real
// device keeps them in its memory.
//
// File format (UTF-8 JSON):
//   { "format": "corvane80-sim-state", "version": 1,
//     "identity": { "tag", "descriptor", "message", "date": "YYYY-MM-DD",
//                   "final_assembly_number", "polling_address", "device_id" (optional),
//                   "secondary_variable_code", "tertiary_variable_code", "fourth_variable_code" },
//     "parameters": { NAME: number or text, ... },
//     "totalizers": { "total1", "total2", "inventory1", "inventory2" },
//     "operating_seconds", "seconds_since_reset", "configuration_changed",
//     "clock": { "boot", "since_boot", "wall" } }
// "clock" is the instant the totals and hours were counted up to; a file without it starts
// counting when it is loaded. Parameters missing from a file keep their factory values; an unknown
// name, a value of the wrong kind or outside the parameter's limits or enumeration refuses the
// whole file.
//
// Factory state:
//   Identity: manufacturer 0x6A (Avelund), device type 0xB4 (Corvane 80), device id 0x0C5A31,
//     universal revision 5, field device revision 6, software revision 2, hardware revision 1,
//     Bell 202 current signalling, 5 request preambles, polling address 6, tag "CV80", descriptor
//     "CORIOLIS FLOW", message "AVELUND CORVANE 80", date 2024-01-15, final assembly number
//     805001, flow sensor serial number 402113.
//   Access: private code (HMIPRIVATECODE) 0, access level (HMISTATELOCKING) 0 = locked, access
//     code 0, code entry counter 0. Entering the private code opens customer access (1), the
//     service access code service access (2), any other code locks (0).
//   Units: mass flow kg/h, mass kg, volume flow m³/h, volume m³, corrected volume flow Nm³/h,
//     corrected volume Nm³, density kg/m³, reference density kg/Nm³, temperature °C.
//   Dynamic variables: PV = mass flow (CURROUTPASSIGN 2), SV = volume flow (5),
//     TV = density (7), QV = temperature (9).
//   Current output 1: span 4-20 mA HART, 4 mA = 0 kg/h, 20 mA = 10000 kg/h, time constant 1 s,
//     failsafe MIN. CURRENT, simulation off.
//   Process: mass flow about 5000 kg/h (±0.2 % noise), density about 998.2 kg/m³,
//     temperature about 20 °C, fixed reference density 1000 kg/Nm³, low-flow cut-off off.
//   Totalizer 1: mass flow in kg, mode BALANCE; totalizer 2: volume flow in m³, mode BALANCE;
//     both at 0, inventories at 0, operating hours 0.
//   Modules: slot 2 current output 2 (96), slot 3 pulse/frequency output (68), slot 4 status
//     input (76); I/O board type I/O X3, language group WEST EU / USA, display type TYPE 3.
//   Every other enumeration holds its first listed code, every other number 0 or its lower
//     limit when 0 lies outside its limits, every other text blanks.
//   Device status: configuration changed clear.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <variant>

#include "hart/data.hpp"
#include "hart/unique_fd.hpp"

namespace sim {

/// A state file that cannot be read, written or trusted; what() says what and what to do.
class StateError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// The device id of a device as it leaves the factory.
inline constexpr std::uint32_t kFactoryDeviceId = 0x0C5A31;

/// A number (floats, enumerations, integers) or a text (ASCII parameters).
using ParameterValue = std::variant<double, std::string>;

/// An instant as a state file keeps it, so that the next program lets the time between run on:
/// the seconds since the machine's boot (a clock that never goes back) with that boot's id, and
/// the wall-clock time for a file carried across a reboot.
struct Instant {
  std::string boot;
  double since_boot = 0;
  double wall = 0;
  friend bool operator==(const Instant&, const Instant&) = default;
};

/// Seconds from `then` to `now`: by the boot clock within one boot, else by the wall clock; never
/// negative, so that a clock set back stops the count instead of reversing it.
double SecondsBetween(const Instant& then, const Instant& now);

struct DeviceState {
  std::string tag;
  std::string descriptor;
  std::string message;
  hart::Date date{};
  std::uint32_t final_assembly_number = 0;
  std::uint8_t polling_address = 0;
  /// The low 24 bits of the long address; devices on one line differ in it.
  std::uint32_t device_id = kFactoryDeviceId;
  std::uint8_t secondary_variable_code = 0;
  std::uint8_t tertiary_variable_code = 0;
  std::uint8_t fourth_variable_code = 0;
  /// The stored parameters by name. Values the device measures or counts (measured values,
  /// totals, operating hours, output values) are not stored here.
  std::map<std::string, ParameterValue, std::less<>> parameters;
  /// Totalizer sums in the SI unit of their assigned quantity (kg, m³ or Nm³); inventories in kg.
  double total1 = 0;
  double total2 = 0;
  double inventory1 = 0;
  double inventory2 = 0;
  double operating_seconds = 0;
  double seconds_since_reset = 0;
  bool configuration_changed = false;
  /// When the totals and hours above were counted up to; nothing for a state never saved.
  std::optional<Instant> counted_at;

  friend bool operator==(const DeviceState&, const DeviceState&) = default;
};

/// The state of a device as it leaves the factory (see the comment at the top).
DeviceState FactoryState();

/// Reads a state file; a missing file gives the factory state. Throws StateError for a file that
/// cannot be read, is not valid JSON, is not a state file of this device or holds invalid values.
DeviceState Load(const std::filesystem::path& path);

/// Writes the state atomically: a temporary file of a unique name beside `path`, flushed to disk,
/// renamed over it. Throws StateError when that fails; the old file is then untouched.
void Save(const DeviceState& state, const std::filesystem::path& path);

/// The exclusive hold of one program on a state file, so that two programs never save over each
/// other's changes: a lock on PATH.lock, which names the holder's process id. Released when
/// destroyed, which also removes PATH.lock, or when the process ends, however it ends (a file
/// left then is harmless: the lock is on the open file, not on its existence).
class StateLock {
 public:
  /// Takes the lock, waiting up to `wait` for a program that holds it. Throws StateError naming
  /// the holder's pid when the wait runs out, or when the lock file cannot be opened.
  static StateLock Acquire(const std::filesystem::path& state_file, std::chrono::milliseconds wait);

  StateLock(StateLock&& other) noexcept = default;
  StateLock& operator=(StateLock&& other) noexcept;
  ~StateLock();

 private:
  StateLock(hart::UniqueFd fd, std::filesystem::path file)
      : fd_(std::move(fd)), file_(std::move(file)) {}
  void Release();

  hart::UniqueFd fd_;
  std::filesystem::path file_;
};

}  // namespace sim
