// A HART device bound to a host: every transfer is built from the component's command
// definitions, and every reply lands in the host's current values.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "ddc/data_model.hpp"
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

/// A method ended through its abort path: the user aborted it, or the device refused one of its
/// commands (`refused`), which the method body itself does not look at.
class MethodAborted : public DeviceError {
 public:
  MethodAborted(const std::string& what, bool refused) : DeviceError(what), refused_(refused) {}
  bool refused() const { return refused_; }

 private:
  bool refused_;
};

/// A value refused because of the device's present state: its handling allows no writing at the
/// access level, or the configuration makes the variable invalid. Another write may change that.
class StateRefusal : public InputError {
 public:
  using InputError::InputError;
};

/// The device answered command 0 with an identity that the description is not for.
class IdentityError : public DeviceError {
 public:
  using DeviceError::DeviceError;
};

/// What a description is for: the identity its device answers command 0 with. Each part is
/// nothing when the description does not tell it.
struct DescriptionIdentity {
  std::optional<std::int32_t> manufacturer;
  std::optional<std::int32_t> device_type;
  /// The field device revision, from the module's name (its last four hex digits are the device
  /// revision and the description's revision, as HART description files are named).
  std::optional<std::int32_t> revision;
  std::string manufacturer_name;
  std::string device_name;
};

/// Asks the component: the single enumeration entries of manufacturer_id and device_type, and
/// the kernel information's names.
DescriptionIdentity IdentityOfDescription(Host& host, const Ref<ddc::IKernelInformation>& info);

/// What a host must be told about one device because its description does not say it; the
/// command-line layer hands it in. Empty names switch the matching behaviour off.
struct DeviceProfile {
  /// The variable that holds the device's access level, and the levels a download knows: the one
  /// its pre-download method opens and the highest there is.
  std::string access_level_variable;
  int download_access_level = 1;
  int highest_access_level = 3;
  /// The variable through which access codes reach the device; a download never writes it.
  std::string access_code_variable;
  /// The menus whose variables make up a configuration; without them, the kernel information's
  /// upload menu.
  std::vector<std::string> upload_menus;
};

/// One value of a multi-value write, in the order the plan writes them.
struct PlannedWrite {
  std::string name;
  /// As the variable holds it after its check; as given when the check waits for other writes.
  ddc::Variant value;
  /// Its check failed under the state before the writes, but it reads what they change: it is
  /// checked again when its turn comes.
  bool deferred = false;
  std::string reason;
};

struct WritePlan {
  std::vector<PlannedWrite> order;
  /// Refusals that no other write of the set can mend; nothing is written when there is one.
  std::vector<std::string> problems;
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
  /// the device, stores the identity into the host's values and runs its post-read actions. With
  /// `expected`, a device of another manufacturer, type or revision is refused (IdentityError)
  /// before any other command reaches it. Nothing else is read: values are fetched when a request
  /// needs them.
  void Connect(std::optional<std::uint8_t> polling_address = std::nullopt,
               const DescriptionIdentity* expected = nullptr);
  /// Told each polling address before Connect's scan asks it (not when the address was given).
  void OnScanAddress(std::function<void(std::uint8_t address)> observer) {
    scan_observer_ = std::move(observer);
  }

  /// Connect to the device whose tag is `tag`: command 11 to the broadcast address in place of
  /// command 0. DeviceError when no device answers to the tag.
  void ConnectByTag(const std::string& tag, const DescriptionIdentity* expected = nullptr);

  /// Reads the named variables; one reply fills every variable it carries, and a value already
  /// fetched in this run is not asked for again unless `again`. Runs the post-read actions of the
  /// variables read.
  ReadReport Read(const std::vector<std::string>& names, bool again = false);

  /// While set, these variables' host values stand for values about to be written: requests
  /// that read them do not fetch them from the device.
  void SetStandIns(const std::vector<std::string>& names) {
    simulated_ = std::set<std::string>(names.begin(), names.end());
  }

  void SetProfile(DeviceProfile profile) { profile_ = std::move(profile); }
  const DeviceProfile& profile() const { return profile_; }

  /// Brings a variable's value from the device when this run has not fetched it yet and the
  /// device holds it; answers whether it sent anything. Values its validity and attributes read
  /// are fetched first.
  bool Fetch(const std::string& name);

  /// The variables whose values a variable's validity and attributes read, learnt by asking the
  /// component (values they need from the device are fetched).
  ValueReads Inputs(const std::string& name);
  /// The variables a write of `name` changes in the host: itself, what refresh relations name
  /// for it, and what its post-edit and post-write methods read back or assign (learnt by running
  /// them against a recording engine, nothing sent).
  const std::vector<std::string>& Effects(const std::string& name);
  /// The order in which to write `names`: a variable whose validity or attributes read what
  /// another one's write changes comes after it; otherwise, and within a cycle, the given order
  /// holds (a cycle is broken at the value given first). Indices into `names`.
  std::vector<std::size_t> DependencyOrder(const std::vector<std::string>& names);
  /// Orders the values and checks each under the state the values before it create, with the
  /// host's values as they were afterwards. Sends only reads.
  WritePlan PlanWrites(const std::vector<std::pair<std::string, ddc::Variant>>& values);

  /// The value the user gave, in the form the variable holds (an enumeration text becomes its
  /// code, a date YYYY-MM-DD stays text). Throws InputError naming the rule that refuses it.
  ddc::Variant Validate(const std::string& name, const ddc::Variant& given);

  /// Edits and writes one variable: pre-edit actions, validation (InputError, nothing sent),
  /// the value, post-edit actions, the write command, post-write actions, and a read of the
  /// variables that refresh relations name for it. Throws DeviceError when the device refuses.
  void Write(const std::string& name, const ddc::Variant& given);

  /// Plans the values (PlanWrites; InputError with every problem, nothing sent), then writes them
  /// in the plan's order, checking each again under the state the writes before it left. A value
  /// whose check still fails waits for the next write and is tried again; what stays refused is
  /// reported in one InputError after the others were written.
  void WriteAll(const std::vector<std::pair<std::string, ddc::Variant>>& values);

  /// Of `names`, those that the description lists in its `loop_warning_variables` array: a change
  /// of them may move the loop current, so a person must be warned first.
  std::vector<std::string> LoopChanging(const std::vector<std::string>& names);

  /// Runs a method body against this device. Throws DeviceError when the body fails, and
  /// MethodAborted when it ended through its abort path ("METHOD aborted", with the device's
  /// response text when a refused send made it end).
  void RunMethod(const std::string& method);

  /// The command that reads (write = false) or writes a variable; nothing when none carries it.
  std::optional<CommandChoice> FindCommand(const std::string& variable, bool write);

  /// Sends a command with the values `lookup` gives and decodes the reply into the host's
  /// values. Throws DeviceError for an error response code.
  CommandEngine::Reply Send(std::int32_t number, const CommandEngine::ValueLookup& lookup,
                            std::vector<std::string>* filled = nullptr);

  /// Counts the transactions sent in this session (command 0 of the scan included).
  std::size_t transactions() const { return transactions_; }

  hart::Master& master() { return master_; }
  bool offline() const { return offline_; }
  /// Offline: the variables whose values came from the configuration file or were written since.
  const std::vector<std::string>& held() const { return fetched_; }
  Host& host() { return host_; }

 private:
  Ref<HostVariableItem> Variable(const std::string& name);
  Ref<HostVariableItem> Attributes(const std::string& name);
  bool Valid(const std::string& name);
  /// The lowest access level at which the variable's handling allows writing; nothing when none
  /// does. The access level the host holds is left as it was.
  std::optional<int> LowestWritableLevel(const std::string& name);
  Ref<HostCommandItem> BuildCommand(const std::string& name);
  void RunActions(const std::string& variable, std::size_t which);
  /// After the identifying command: refuses a device that `expected` does not describe and runs
  /// the post-read actions of what the reply filled.
  void CheckIdentity(const DescriptionIdentity* expected, const std::vector<std::string>& filled);
  CommandEngine::Reply Transact(const CommandChoice& choice,
                                const CommandEngine::ValueLookup& lookup,
                                std::vector<std::string>* filled);
  std::vector<std::string> RefreshTargets(const std::string& trigger);
  /// The other variables that the write command of `name` sends along with it.
  std::vector<std::string> Companions(const std::string& name);
  std::map<std::int32_t, std::string>& CommandNames();
  bool IsLocal(const std::string& name);
  /// Validate; without `gates`, the handling and validity are not asked, only the value.
  ddc::Variant Check(const std::string& name, const ddc::Variant& given, bool gates);
  bool FetchMissing(const ValueReads& reads);
  void WriteOne(const std::string& name, const ddc::Variant& accepted);
  /// The variables the commands that a method sends carry, and those it assigns; nothing sent.
  std::vector<std::string> MethodEffects(const std::string& method);
  /// Index variables of the commands that have them, learnt once per run.
  struct IndexedCommand {
    std::int32_t number = 0;
    std::string name;
    std::int32_t operation = 0;
    std::vector<std::string> index_variables;
  };
  const std::vector<IndexedCommand>& IndexedCommands();
  std::optional<CommandChoice> FindIndexed(const std::string& variable, bool write);

  /// Whether requests read for a write (every input counts) or only to show values (what decides
  /// a handling flag alone is not fetched).
  enum class Purpose { Show, Write };
  class PurposeScope;

  Host& host_;
  hart::Master master_;
  std::shared_ptr<CommandEngine> previous_engine_;
  std::optional<std::map<std::int32_t, std::string>> command_names_;
  /// The variables whose values came from the device in this session.
  std::vector<std::string> fetched_;
  std::set<std::string> fetched_set_;
  /// Variables a fetch was tried for in this run; each is tried once.
  std::set<std::string> attempted_;
  /// Variables whose values stand for a planned write while it is checked; never fetched.
  std::set<std::string> simulated_;
  /// The values the host held before this session began.
  std::set<std::string> stale_;
  std::optional<std::vector<IndexedCommand>> indexed_commands_;
  std::map<std::string, std::vector<std::string>> effects_;
  DeviceProfile profile_;
  Purpose purpose_ = Purpose::Show;
  /// Fetching stops while the host scans definitions for its own bookkeeping.
  int fetch_paused_ = 0;
  std::size_t transactions_ = 0;
  /// Why the last reply could not be used, when a device answered but not usably.
  std::optional<std::string> unusable_reply_;
  /// Whether the last request went unanswered (the link's timeout).
  bool unanswered_ = false;
  std::uint8_t polling_address_ = 0;
  /// The tag the device was found by, when it was.
  std::string tag_;
  std::function<void(std::uint8_t)> scan_observer_;
  bool offline_ = false;
};

}  // namespace ddhost
