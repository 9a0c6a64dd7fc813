// The simulated Corvane 80 Coriolis mass flowmeter: answers HART request frames as the device's
// firmware does, so that a host can be exercised end to end without the instrument.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <span>
#include <vector>

#include "hart/frame.hpp"
#include "hart/link.hpp"
#include "sim/state.hpp"

namespace sim {

/// The time the device runs on.
class Clock {
 public:
  virtual ~Clock() = default;
  /// Seconds from an arbitrary start within this program.
  virtual double Seconds() = 0;
  /// The instant now as a state file keeps it, so that a later program can count on from it.
  virtual Instant Now() = 0;
};

/// A clock that only moves when told to: tests make measured values and totals predictable.
/// Devices that share one count on across a save and a load as on a real clock.
class SimulatedClock : public Clock {
 public:
  double Seconds() override { return now_; }
  Instant Now() override { return {"simulated", now_, now_}; }
  void Advance(double seconds) { now_ += seconds; }

 private:
  double now_ = 0;
};

/// The machine's clocks: the boot clock, which never goes back, and the wall clock across boots.
class RealClock : public Clock {
 public:
  double Seconds() override {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
  }
  Instant Now() override;

 private:
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

/// Keeps a changed state (in a file); throws when it cannot, and the device then takes the change
/// back.
using StateKeeper = std::function<void(const DeviceState&)>;

inline constexpr std::uint8_t kManufacturerId = 0x6A;
inline constexpr std::uint8_t kDeviceType = 0xB4;
inline constexpr std::uint32_t kDeviceId = kFactoryDeviceId;

/// How the device answers requests that take it a while (resets, zero-point adjustment,
/// self-test, restoring the factory calibration). Off by default: such requests finish at once.
struct BusySimulation {
  /// The share of such requests answered "busy" (32) and not carried out, 0 to 1.
  double busy_rate = 0;
  /// Above zero, an accepted request runs this long as a delayed response: "initiated" (33) at
  /// once, "running" (34) to the same request from the same master until the time is up, then
  /// the result. A delayed response that no one collects within ten times this long is dropped
  /// and the next repeat hears "dead" (35). Other requests that change the device meanwhile are
  /// answered busy; reads are answered.
  std::chrono::milliseconds delayed{0};
  /// Seeds the choice of busy answers: the same seed gives the same answers.
  std::uint32_t seed = 1;
};

/// One simulated flowmeter. Safe to share between threads; requests are answered one at a time.
class Corvane80 {
 public:
  /// A device in `state`; the time since the state's instant (if it has one) has passed for its
  /// totalizers and operating hours. `keep` is called with the new state after every request
  /// that changed the state, before the reply is given.
  explicit Corvane80(std::shared_ptr<Clock> clock, DeviceState state = FactoryState(),
                     StateKeeper keep = nullptr);

  /// Answers one request frame (preambles optional) with the reply frame's bytes; nothing when
  /// the frame is not addressed to this device or cannot be decoded, as a device stays silent.
  /// A change the keeper cannot keep is taken back and answered with "device-specific command
  /// error" (6), as a device whose memory refused the write.
  std::optional<std::vector<std::uint8_t>> HandleFrame(std::span<const std::uint8_t> request);

  /// Applies from the next request on.
  void SetBusySimulation(const BusySimulation& busy);

  /// The state to save, with totals and operating hours brought up to the clock's time.
  DeviceState State();

  hart::LongAddress Address() const;

 private:
  struct Reply;
  struct Process {
    double mass_flow = 0;    // kg/s
    double density = 0;      // kg/m³
    double temperature = 0;  // °C
  };

  void Update();
  /// Whether the request starts something that takes the device a while.
  static bool TakesAWhile(const hart::Frame& request);
  /// The busy or delayed-response answer to `request`, when it gets one instead of being
  /// carried out now.
  std::optional<std::uint8_t> BusyAnswer(const hart::Frame& request, bool may_change);
  /// The process as the tube sees it now; `noisy` adds the measuring noise the values show.
  Process ProcessNow(double now, bool noisy);
  /// Lets `dt` seconds pass for the totalizers and the operating hours, at the noise-free flow,
  /// so that totals depend on the time alone and never go back between readers.
  void Count(double dt, const Process& process);
  /// Converts the stored values that carry the unit of `selector` from code `from` to `to`.
  void ConvertValuesInUnit(std::string_view selector, int from, int to);
  /// What a restart does: the lock closes, simulations end, both masters see a cold start.
  void Restart();
  Reply Dispatch(const hart::Frame& request);
  /// What commands 0 and 11 answer.
  std::vector<std::uint8_t> Identity() const;
  /// What command 14 answers.
  std::vector<std::uint8_t> SensorInfo() const;
  /// A parameter-table command (174 to 181) with its number and sub-index in `data`.
  Reply TableAccess(std::uint8_t command, std::span<const std::uint8_t> data);
  Reply ReadParameter(int table, int sub_index, std::span<const std::uint8_t> data);
  Reply WriteParameter(int table, int sub_index, std::span<const std::uint8_t> data);
  std::uint8_t DeviceStatus(bool cold_start);
  std::vector<std::uint8_t> AdditionalStatus();

  double Number(std::string_view name) const;
  void SetNumber(std::string_view name, double value);
  int Code(std::string_view name) const { return static_cast<int>(Number(name)); }
  int AccessLevel() const { return Code("HMISTATELOCKING"); }

  // Measured values in the selected units, and the output they drive.
  double MeasuredMassFlow() const;
  double MeasuredVolumeFlow() const;
  double MeasuredStdVolumeFlow() const;
  double MeasuredDensity() const;
  double MeasuredStdDensity() const;
  double MeasuredTemperature() const;
  /// Value and HART unit code of a transmitter variable (an assignment code of
  /// CURROUTPASSIGN or the secondary to fourth variable codes).
  std::pair<float, std::uint8_t> TransmitterVariable(int code) const;
  double PercentOfRange() const;
  double LoopCurrent() const;
  bool LoopCurrentFixed() const;
  bool LoopCurrentSaturated() const;
  double TotalIn(int totalizer) const;
  void SetTotal(int totalizer, double value_in_unit);
  /// The value a parameter reads, computed for measured and counted values.
  ParameterValue ParameterReading(std::string_view name) const;
  /// Applies an accepted write; one-shot parameters act here.
  void ApplyWrite(std::string_view name, const ParameterValue& value);

  mutable std::mutex mutex_;
  std::shared_ptr<Clock> clock_;
  DeviceState state_;
  StateKeeper keep_;
  /// Whether the request being answered changed the state.
  bool changed_ = false;
  double last_update_ = 0;
  std::mt19937 noise_;
  Process process_;
  BusySimulation busy_;
  std::mt19937 busy_random_{1};
  /// The request running as a delayed response, and when it began.
  struct Delayed {
    hart::Frame request;
    double started = 0;
  };
  std::optional<Delayed> delayed_;
  /// Per master (primary, secondary): the cold-start bit is still to be reported.
  bool cold_start_[2] = {true, true};
};

/// A link to a simulated device in the same process. A frame the device does not answer is a
/// LinkError, as a timeout on a real link.
class DeviceLink : public hart::Link {
 public:
  explicit DeviceLink(std::shared_ptr<Corvane80> device) : device_(std::move(device)) {}
  std::vector<std::uint8_t> Transact(std::span<const std::uint8_t> request) override;

 private:
  std::shared_ptr<Corvane80> device_;
};

}  // namespace sim
