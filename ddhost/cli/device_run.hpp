// What every device command of ddhost starts with: the component loaded and attached to a host,
// and a session with the device over its link.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "commands.hpp"
#include "ddc/data_model.hpp"
#include "ddc/module.hpp"
#include "ddhost/describe.hpp"
#include "ddhost/device.hpp"
#include "ddhost/host.hpp"
#include "ddhost/values.hpp"
#include "hart/hart_ip_link.hpp"
#include "hart/link.hpp"
#include "hart/master.hpp"
#include "sim/device.hpp"
#include "sim/state.hpp"
#include "stop_signals.hpp"

namespace ddhost::cli {

/// A loaded component. Members are released in reverse order, so the module's objects go before
/// the module itself.
struct Component {
  std::shared_ptr<ddc::Module> module;
  std::string prefix;
  Ref<ddc::IDDDataModel> model;
  Ref<ddc::IKernelInformation> info;
};

/// The module --module names, else the one beside ddhost.
std::shared_ptr<ddc::Module> LoadModule(const GlobalOptions& globals);
Component LoadComponent(const GlobalOptions& globals, bool with_data_model);
void AttachComponent(Host& host, const Component& component);

/// The simulated device with its state file. A device that keeps its state holds the file's
/// lock while it lives and saves the state after every request that changed it; one opened only
/// to look at it never writes the file.
class SimulatedDevice final : public hart::Link {
 public:
  /// Throws DeviceError when another program holds the state file, InputError for a state file
  /// that cannot be used. A state file that does not exist yet starts from the factory state,
  /// which `first_start` may change (and which is then saved at once).
  SimulatedDevice(std::filesystem::path file, bool keeps_state,
                  const std::function<void(sim::DeviceState&)>& first_start = nullptr);
  /// A change the state file could not take is refused by the device and throws LinkError, or
  /// goes to `OnKeepFailure`'s function when one was given. No answer is a LinkError.
  std::vector<std::uint8_t> Transact(std::span<const std::uint8_t> request) override;
  /// Transact, with nothing for a frame the device does not answer.
  std::optional<std::vector<std::uint8_t>> Answer(std::span<const std::uint8_t> request);
  void SetBusySimulation(const sim::BusySimulation& busy) { device_->SetBusySimulation(busy); }
  std::uint8_t polling_address() const { return polling_address_; }
  std::uint32_t device_id() const { return device_->Address().device_id; }
  const std::filesystem::path& file() const { return file_; }
  /// For servers: a failed save is reported here and the device's refusal is answered.
  void OnKeepFailure(std::function<void(const std::string&)> report) {
    on_keep_failure_ = std::move(report);
  }

 private:
  /// Servers call from several threads; the device answers one frame at a time.
  std::mutex mutex_;
  std::filesystem::path file_;
  bool keeps_state_;
  std::optional<sim::StateLock> lock_;
  /// Removes the lock file also when a signal ends the program; gone before `lock_` is.
  std::optional<ReleaseAtSignalledEnd> release_lock_;
  std::shared_ptr<sim::Corvane80> device_;
  std::string keep_failure_;
  std::function<void(const std::string&)> on_keep_failure_;
  std::uint8_t polling_address_ = 0;
};

/// Several simulated devices on one line, as on a multidrop HART loop: each frame reaches every
/// device, and the one it is addressed to answers. Two answers to one frame collide as they do
/// on a wire: the master hears nothing usable (a LinkError that says so).
class SimulatedLine final : public hart::Link {
 public:
  explicit SimulatedLine(std::vector<std::shared_ptr<SimulatedDevice>> devices)
      : devices_(std::move(devices)) {}
  std::vector<std::uint8_t> Transact(std::span<const std::uint8_t> request) override;
  const std::vector<std::shared_ptr<SimulatedDevice>>& devices() const { return devices_; }

 private:
  std::vector<std::shared_ptr<SimulatedDevice>> devices_;
};

/// What sim://PATH?OPTIONS asks of a simulated device: busy-rate=P, delayed-ms=N and
/// busy-seed=S set its BusySimulation. Throws InputError for anything else.
struct SimAddress {
  std::filesystem::path file;
  std::optional<sim::BusySimulation> busy;
};
SimAddress ParseSimAddress(const std::string& uri);
/// The built-in simulated device's state file; its folder, ddhost's own, is made when `create`.
SimAddress DefaultSimAddress(bool create);

/// A link to the device --device names, and where it answers when that is known.
struct OpenedDevice {
  std::shared_ptr<hart::Link> link;
  std::optional<std::uint8_t> polling_address;
};

/// A network address as written: HOST[:PORT] or [IPv6][:PORT].
struct HostPort {
  std::string host;
  std::optional<std::uint16_t> port;
};

/// Splits HOST[:PORT] or [IPv6][:PORT]; a port must lie from `lowest_port` to 65535. Throws what
/// `refuse(why)` makes for a malformed text.
HostPort ParseHostPort(const std::string& text, unsigned lowest_port,
                       const std::function<InputError(const std::string&)>& refuse);

/// Where hart-ip://HOST[:PORT][?udp] points. Throws InputError for a malformed address.
hart::HartIpOptions HartIpAddress(const std::string& uri);

/// The device --device names: the built-in simulated device without it, sim://PATH for one
/// with its state in PATH, a HART-IP server for hart-ip://HOST[:PORT][?udp], a HART modem for
/// serial:///dev/PORT. Throws InputError for anything else, DeviceError when the link cannot
/// be opened.
OpenedDevice OpenDevice(const GlobalOptions& globals, bool keeps_state = true);

/// Prints every frame on stderr with --log-frames; nothing otherwise. The data bytes (and the
/// checksum, which would give them away) of a transaction that carries a secret show as ** unless
/// --log-frames=raw asks for them.
hart::FrameObserver FrameLogger(const GlobalOptions& globals, const Secrets& secrets);

/// The frame as DescribeFrame shows it, its data bytes and checksum as **.
std::string MaskedFrame(std::span<const std::uint8_t> frame, bool sent);

/// A host with the component attached and a session with the device, connected.
struct DeviceRun {
  Component component;
  Host host;
  std::shared_ptr<hart::Link> device;
  std::unique_ptr<DeviceSession> session;
  /// Offline: the configuration file that stands for the device, when one was given.
  std::filesystem::path offline_file;
  /// Set before OpenDeviceRun: sees every frame as well, beside what --log-frames prints.
  hart::FrameObserver frame_tap;

  /// Offline with a file: keeps what was written in the file. Does nothing online.
  void SaveOffline();
};

/// With --offline the session works on the configuration file that --config names (values at
/// their defaults without one); otherwise it connects to the device.
void OpenDeviceRun(DeviceRun& run, const GlobalOptions& globals, bool keeps_state = true);

/// Refuses a command that needs a live device under --offline; `what` names the command.
void RequireDevice(const GlobalOptions& globals, const std::string& what);

/// Before values that may move the loop current are written: with `yes` nothing is asked; on a
/// terminal the user confirms ("Continue? [y/N]"); otherwise the write is refused. Throws
/// InputError when it is not confirmed, before anything was sent.
void ConfirmLoopChange(const std::vector<std::string>& names, bool yes);

/// On a terminal, a line on stderr for each repeat of a request the device answered busy or
/// with an unfinished delayed response; nothing elsewhere.
hart::BusyObserver BusyProgress();

/// The host's notes on stderr.
void PrintNotes(const Host& host);

/// A device error on stderr; the exit status for it.
int ReportDeviceError(const DeviceError& e);

/// What `read` prints for a read: the JSON document, and the lines for people.
struct ReadOutput {
  Json doc;
  std::vector<std::string> lines;
};
ReadOutput FormatRead(DeviceRun& run, const std::vector<std::string>& names,
                      const ReadReport& report, const std::string& section);

/// Tells on stderr what could not be read; exit 1 when anything could not.
int FinishRead(const Host& host, const ReadReport& report);

}  // namespace ddhost::cli
