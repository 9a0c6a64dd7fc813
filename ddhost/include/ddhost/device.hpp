// A HART device bound to a host: every transfer is built from the component's command
// definitions, and every reply lands in the host's current values.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "ddhost/host.hpp"
#include "hart/master.hpp"

namespace ddhost {

/// The device refused a request (an error response code) or did not answer as the definition
/// says; what() names the command and, for a refusal, the response code's English text.
class DeviceError : public std::runtime_error {
 public:
  DeviceError(const std::string& what, std::optional<std::int32_t> response_code = std::nullopt)
      : std::runtime_error(what), response_code_(response_code) {}
  const std::optional<std::int32_t>& response_code() const { return response_code_; }

 private:
  std::optional<std::int32_t> response_code_;
};

/// One command as the component defines it under the current values.
struct CommandChoice {
  std::string command;
  std::int32_t number = 0;
  /// Position in the command's transaction list.
  std::size_t transaction = 0;
  /// The index variable to set first and its value, for the parameter-table commands.
  std::optional<std::pair<std::string, std::int32_t>> index;
};

/// What one Read did.
struct ReadReport {
  /// The variables whose values came from the device, in the order they arrived.
  std::vector<std::string> read;
  /// Local variables: the host keeps them, the device has no copy; nothing was sent for them.
  std::vector<std::string> host_held;
  /// Asked for but not valid in the device's configuration: nothing was sent for them.
  std::vector<std::string> invalid;
  /// Asked for but not read, with the reason.
  std::vector<std::pair<std::string, std::string>> failed;
};

class DeviceSession {
 public:
  /// Binds the host's method runs to this device: sends of methods go through its engine.
  DeviceSession(Host& host, std::shared_ptr<hart::Link> link,
                hart::FrameObserver observer = nullptr);
  /// Marks a session without a device.
  struct Offline {
    /// The variables whose values the host holds from a configuration file.
    std::vector<std::string> held;
  };
  /// A session without a device: the host's current values (those of a configuration file)
  /// stand for the device's. Reads answer from them, writes change only them, and nothing is
  /// ever sent; a method that sends fails with a DeviceError that says so.
  DeviceSession(Host& host, Offline offline);
  ~DeviceSession();
  DeviceSession(const DeviceSession&) = delete;
  DeviceSession& operator=(const DeviceSession&) = delete;

  /// Command 0 to the polling address (else to each address 0 to 15 until one answers): identifies
  /// the device, stores the identity into the host's values and runs its post-read actions; then
  /// reads the access level and the installed modules, on which writability and validity depend.
  void Connect(std::optional<std::uint8_t> polling_address = std::nullopt);

  /// Reads the named variables, each at most once; one reply fills every variable it carries.
  /// Runs the post-read actions of the variables read.
  ReadReport Read(const std::vector<std::string>& names);

  /// The value the user gave, in the form the variable holds (an enumeration text becomes its
  /// code, a date YYYY-MM-DD stays text). Throws InputError naming the rule that refuses it.
  ddc::Variant Validate(const std::string& name, const ddc::Variant& given);

  /// Edits and writes one variable: pre-edit actions, validation (InputError, nothing sent),
  /// the value, post-edit actions, the write command, post-write actions, and a read of the
  /// variables that refresh relations name for it. Throws DeviceError when the device refuses.
  void Write(const std::string& name, const ddc::Variant& given);

  /// Validates every value first (pre-edit actions included), then writes them in order.
  void WriteAll(const std::vector<std::pair<std::string, ddc::Variant>>& values);

  /// Runs a method body against this device. Throws DeviceError when the body fails.
  void RunMethod(const std::string& method);

  /// The command that reads (write = false) or writes a variable; nothing when none carries it.
  std::optional<CommandChoice> FindCommand(const std::string& variable, bool write);

  /// Sends a command with the values `lookup` gives and decodes the reply into the host's
  /// values. Throws DeviceError for an error response code.
  CommandEngine::Reply Send(std::int32_t number, const CommandEngine::ValueLookup& lookup,
                            std::vector<std::string>* filled = nullptr);

  hart::Master& master() { return master_; }
  bool offline() const { return offline_; }
  /// Offline: the variables whose values came from the configuration file or were written since.
  const std::vector<std::string>& held() const { return fetched_; }
  Host& host() { return host_; }

 private:
  Ref<HostVariableItem> Variable(const std::string& name);
  Ref<HostVariableItem> Attributes(const std::string& name);
  bool Valid(const std::string& name);
  Ref<HostCommandItem> BuildCommand(const std::string& name);
  void RunActions(const std::string& variable, std::size_t which);
  CommandEngine::Reply Transact(const CommandChoice& choice,
                                const CommandEngine::ValueLookup& lookup,
                                std::vector<std::string>* filled);
  std::vector<std::string> RefreshTargets(const std::string& trigger);
  /// The other variables that the write command of `name` sends along with it.
  std::vector<std::string> Companions(const std::string& name);
  std::map<std::int32_t, std::string>& CommandNames();

  Host& host_;
  hart::Master master_;
  std::shared_ptr<CommandEngine> previous_engine_;
  std::optional<std::map<std::int32_t, std::string>> command_names_;
  /// The variables whose values came from the device in this session.
  std::vector<std::string> fetched_;
  std::uint8_t polling_address_ = 0;
  bool offline_ = false;
};

}  // namespace ddhost
