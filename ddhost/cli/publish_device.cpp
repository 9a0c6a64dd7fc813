// One device of ddhost publish: identified, its metrics taken from the description, polled by its
// own thread over its own link and reported by exception.
#include <algorithm>
#include <cmath>
#include <iostream>
#include <limits>
#include <sstream>
#include <utility>

#include "ddc/errors.hpp"
#include "ddhost/display.hpp"
#include "ddhost/menu_tree.hpp"
#include "ddhost/session.hpp"
#include "ddhost/values.hpp"
#include "device_profiles.hpp"
#include "hart/link.hpp"
#include "publish.hpp"

namespace ddhost::cli::publish {

namespace {

// kStatus is appended to the metrics after the watched variables. kOutcome is this node's own
// metric: it is never read from the device, and Poll skips it.
constexpr const char* kStatus = "device_status";
constexpr const char* kOutcome = "Write/Outcome";

/// Characters a Sparkplug device name cannot carry, since they split or match MQTT topics.
bool TopicSafe(char c) {
  // c > ' ' excludes space and every control byte below it. Where char is signed, bytes from 0x80
  // fail this test too, which is why SafeName keeps those bytes itself.
  return c != '/' && c != '+' && c != '#' && c > ' ' && c != 0x7F;
}

// Spaces are trimmed at both ends, and other rejected ASCII becomes '_', so the tag "FT 101/A "
// becomes "FT_101_A". UTF-8 bytes are kept as they are.
std::string SafeName(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  while (!text.empty() && text.front() == ' ') text.erase(text.begin());
  for (char& c : text) {
    if (!TopicSafe(c) && static_cast<unsigned char>(c) < 0x80) c = '_';
  }
  return text;
}

DataType TypeOf(const HostVariableItem& variable) {
  const Ref<HostVariableType>& type = variable.type();
  // A variable without a type code is published as Double, and a missing size counts as 4 bytes.
  if (!type || !type->code()) return DataType::Double;
  const int size = type->size() ? *type->size() : 4;
  switch (*type->code()) {
    case ddc::kFloatType:
      return size >= 8 ? DataType::Double : DataType::Float;
    case ddc::kIntegerType:
      // The size picks the narrowest type that holds it: an integer of size 1 is Int8 and one of
      // size 3 is Int32, while any size above 4 gives 64 bits.
      return size <= 1   ? DataType::Int8
             : size <= 2 ? DataType::Int16
             : size <= 4 ? DataType::Int32
                         : DataType::Int64;
    // Enumerations, bit enumerations and indexes are published as unsigned integers of their size;
    // codes not listed here become String.
    case ddc::kUnsignedType:
    case ddc::kEnumeratedType:
    case ddc::kBitEnumeratedType:
    case ddc::kIndexType:
      return size <= 1   ? DataType::UInt8
             : size <= 2 ? DataType::UInt16
             : size <= 4 ? DataType::UInt32
                         : DataType::UInt64;
    default:
      return DataType::String;
  }
}

std::optional<double> FirstNumber(const std::vector<std::pair<std::int32_t, ddc::Variant>>& list) {
  // The range index is ignored, so the first numeric entry in the list gives the bound.
  for (const auto& [range, value] : list) {
    if (value.is_number()) return value.to_number();
  }
  return std::nullopt;
}

// An empty value is null. A String metric takes the text of any value, and a numeric metric whose
// value is not a number is null too.
Value ValueOf(const HostVariableItem& variable, DataType type) {
  const ddc::Variant value = variable.CurrentValue();
  if (value.empty()) return {};
  if (type == DataType::String) return value.to_string();
  if (!value.is_number()) return {};
  const double number = value.to_number();
  switch (type) {
    case DataType::Float:
    case DataType::Double:
      return number;
    case DataType::UInt8:
    case DataType::UInt16:
    case DataType::UInt32:
    case DataType::UInt64:
      // Unsigned metrics clamp negatives to 0 (-3.7 gives 0), and signed ones truncate toward zero
      // (-3.7 gives -3).
      return static_cast<std::uint64_t>(number < 0 ? 0 : number);
    default:
      return static_cast<std::int64_t>(number);
  }
}

double NumberOf(const Value& value) {
  if (auto v = std::get_if<double>(&value)) return *v;
  if (auto v = std::get_if<std::int64_t>(&value)) return static_cast<double>(*v);
  if (auto v = std::get_if<std::uint64_t>(&value)) return static_cast<double>(*v);
  // bool counts as 1 or 0. A text or null gives NaN, which VariantOf uses to refuse it.
  if (auto v = std::get_if<bool>(&value)) return *v ? 1 : 0;
  return std::numeric_limits<double>::quiet_NaN();
}

/// Whether `now` is to be reported against what was reported last.
bool Changed(const MetricInfo& info, const Value& reported, const Value& now,
             double deadband_percent) {
  // A change of kind, such as null to a number, is always reported. Values that are not double,
  // and every value when the deadband is zero, are reported on any inequality.
  if (reported.index() != now.index()) return true;
  if (!std::holds_alternative<double>(now) || deadband_percent <= 0) return reported != now;
  const double before = NumberOf(reported);
  const double after = NumberOf(now);
  // A range that is one point says nothing about how far a value moves.
  const double span = info.low && info.high && *info.high != *info.low
                          ? std::abs(*info.high - *info.low)
                          : std::abs(before);
  // With a span of 0 the threshold is 0, so any difference is reported.
  return std::abs(after - before) > span * deadband_percent / 100.0 ||
         (span == 0 && after != before);
}

/// A DCMD's value as the host library takes values.
std::optional<ddc::Variant> VariantOf(const Value& value) {
  // bool is sent as an i32 of 1 or 0. Integers within int32 are sent as i32 and larger ones as
  // f64, so 5e9 becomes a double. Null has no variant, and CarryOut refuses it.
  if (auto v = std::get_if<std::string>(&value)) return ddc::Variant::text(*v);
  if (auto v = std::get_if<bool>(&value)) return ddc::Variant::i32(*v ? 1 : 0);
  if (auto v = std::get_if<double>(&value)) return ddc::Variant::f64(*v);
  const double number = NumberOf(value);
  if (std::isnan(number)) return std::nullopt;
  if (number >= std::numeric_limits<std::int32_t>::min() &&
      number <= std::numeric_limits<std::int32_t>::max()) {
    return ddc::Variant::i32(static_cast<std::int32_t>(number));
  }
  return ddc::Variant::f64(number);
}

// Used only in the log line and the outcome text; numbers print with the stream's default six
// significant digits.
std::string Shown(const Value& value) {
  if (auto v = std::get_if<std::string>(&value)) return *v;
  if (std::holds_alternative<std::monostate>(value)) return "null";
  std::ostringstream out;
  out << NumberOf(value);
  return out.str();
}

}  // namespace

// Names are only ever added, so a name stays taken for the object's life. A clash appends _2, _3
// and so on to the wanted name, so a third "FT-101" becomes "FT-101_3".
std::string DeviceNames::Claim(const std::string& wanted) {
  std::lock_guard lock(mutex_);
  std::string name = wanted.empty() ? "device" : wanted;
  for (int n = 2; taken_.count(name) != 0; ++n) name = wanted + "_" + std::to_string(n);
  taken_.insert(name);
  return name;
}

// Everything one device's poller needs. The fields before mutex are used by the polling thread;
// those after it are also reached from other threads through CurrentBirth, name, transactions and
// Command, which take mutex.
struct DevicePoller::State {
  State(const GlobalOptions& globals_given, DeviceSpec spec_given,
        const PollSettings& settings_given, Node& node_given, DeviceNames& names_given,
        std::function<void()> acquire_slot, std::function<void()> release_slot)
      : globals(globals_given),
        spec(std::move(spec_given)),
        settings(settings_given),
        node(node_given),
        names(names_given),
        acquire(std::move(acquire_slot)),
        release(std::move(release_slot)) {}

  // A copy, so the constructor can point device at this spec's URI without changing the options
  // other pollers share.
  GlobalOptions globals;
  Component component;
  DeviceSpec spec;
  PollSettings settings;
  Node& node;
  DeviceNames& names;
  std::function<void()> acquire;
  std::function<void()> release;
  std::function<void(const std::string&)> log;

  Host host;
  std::shared_ptr<hart::Link> link;
  // Null while the device is not reached; Run reads a null session as "call Reach".
  std::unique_ptr<DeviceSession> session;
  PublishProfile profile;
  /// What is polled each interval; the settings are read when the device is reached and after
  /// a write.
  std::vector<std::string> polled;
  std::vector<std::string> settings_read;
  /// The values last reported, beside the metrics they belong to (both owned by the thread).
  std::vector<Value> reported;
  // The text of the last write's outcome, sent as the Write/Outcome metric; empty until the first
  // write, and kept when the device is lost.
  std::string outcome;
  /// The polled variables that the last read found not valid in the device's configuration.
  std::set<std::string> invalid;

  // A variable the last read found invalid is reported as null rather than as an old value.
  Value Current(const MetricInfo& info) {
    if (invalid.count(info.name) != 0) return {};
    return ValueOf(*host.Find(info.name, ddc::kVariableKind)->As<HostVariableItem>(), info.type);
  }

  std::mutex mutex;
  std::condition_variable wake;
  // Set by Stop, or by Reach for a device of another kind; Run returns when it sees it.
  bool stop = false;
  // True from a birth until Lose. CurrentBirth offers a birth, and Lose sends a death, only while
  // it is true.
  bool alive = false;
  std::string name;
  /// The metrics and their present values as a birth shows them.
  std::vector<MetricInfo> infos;
  std::vector<Value> values;
  std::vector<DeviceCommand> commands;
  std::uint64_t transactions = 0;
  // The count of the sessions already lost; the present session's count is added to it to give
  // transactions.
  std::uint64_t transactions_before = 0;
};

DevicePoller::DevicePoller(const GlobalOptions& globals, const Component& component,
                           DeviceSpec spec, const PollSettings& settings, Node& node,
                           DeviceNames& names, std::function<void()> acquire_slot,
                           std::function<void()> release_slot)
    : state_(std::make_unique<State>(globals, std::move(spec), settings, node, names,
                                     std::move(acquire_slot), std::move(release_slot))) {
  State& s = *state_;
  // Reach passes these options to OpenDevice, so each poller's copy names its own URI.
  s.globals.device = s.spec.uri;
  s.component.module = component.module;
  s.component.prefix = component.prefix;
  s.component.info = component.info;
  // Each device has its own instance of the description: its values are its own.
  s.component.model =
      component.module->Create<ddc::IDDDataModel>(component.prefix + ".DDDataModel");
  s.host.Context().methods.language = s.settings.section;
  AttachComponent(s.host, s.component);
  s.profile = PublishProfileFor(component.prefix);
  // Every manifest name is claimed here, before any poller thread runs, so it wins a clash with a
  // name taken from a tag later. A device without a manifest name is named in Reach.
  if (!s.spec.name.empty()) s.name = s.names.Claim(s.spec.name);
}

DevicePoller::~DevicePoller() {
  Stop();
}

void DevicePoller::Start() {
  // The thread runs Run until Stop, or until Reach finds a device of another kind.
  thread_ = std::thread([this] { Run(); });
}

void DevicePoller::Stop() {
  {
    std::lock_guard lock(state_->mutex);
    state_->stop = true;
  }
  state_->wake.notify_all();
  // The destructor calls Stop again after RunPublish's own call, and that second call finds the
  // thread no longer joinable, so it skips the join.
  if (thread_.joinable()) thread_.join();
}

std::optional<DeviceBirth> DevicePoller::CurrentBirth() {
  std::lock_guard lock(state_->mutex);
  if (!state_->alive) return std::nullopt;
  // Copied under the lock, since the polling thread may change infos and values at any time.
  return DeviceBirth{state_->name, state_->infos, state_->values};
}

std::string DevicePoller::name() {
  std::lock_guard lock(state_->mutex);
  return state_->name;
}

std::uint64_t DevicePoller::transactions() {
  std::lock_guard lock(state_->mutex);
  return state_->transactions;
}

void DevicePoller::Command(DeviceCommand command) {
  {
    std::lock_guard lock(state_->mutex);
    state_->commands.push_back(std::move(command));
  }
  state_->wake.notify_all();
}

void DevicePoller::Run() {
  State& s = *state_;
  // The name is read under the lock, because it may be set in Reach while another line is written.
  s.log = [&s](const std::string& line) {
    std::string who;
    {
      std::lock_guard lock(s.mutex);
      who = s.name.empty() ? s.spec.uri : s.name;
    }
    // One write per line: the devices' threads log at once.
    std::cerr << "ddhost publish: " + who + ": " + line + "\n";
  };
  // retry starts at the interval and doubles after each failed Reach, up to retry_longest. With 1
  // s and 30 s the waits go 1, 2, 4, 8, 16, 30, 30 s.
  auto retry = s.settings.interval;
  auto next = std::chrono::steady_clock::now();
  for (;;) {
    std::vector<DeviceCommand> commands;
    {
      std::unique_lock lock(s.mutex);
      // Wakes at next, on Stop, or when a command is queued. Commands are taken out under the lock
      // and carried out without it.
      s.wake.wait_until(lock, next, [&] { return s.stop || !s.commands.empty(); });
      if (s.stop) return;
      commands.swap(s.commands);
    }
    // Taken before the commands run. A device that is not reached still gets its commands, and
    // CarryOut refuses them.
    const bool alive = s.session != nullptr;
    if (!commands.empty()) {
      for (const DeviceCommand& command : commands) CarryOut(command);
      // After commands, an early wake goes back to waiting for the same next, so commands do not
      // shift the polling schedule.
      if (std::chrono::steady_clock::now() < next) continue;
    }
    if (!alive) {
      if (Reach()) {
        retry = s.settings.interval;
        next = std::chrono::steady_clock::now() + s.settings.interval;
      } else {
        // A device that does not answer is tried less and less often.
        next = std::chrono::steady_clock::now() + retry;
        retry = std::min(retry * 2, s.settings.retry_longest);
      }
      continue;
    }
    Poll();
    // Fixed rate; a poll that overran its interval is not made up for.
    next += s.settings.interval;
    // If a poll overran, say 2.5 s against a 1 s interval, next is reset to now, so the following
    // poll starts at once and the missed ones are not run in a burst.
    if (next < std::chrono::steady_clock::now()) next = std::chrono::steady_clock::now();
  }
}

void DevicePoller::Lose(const std::string& why) {
  State& s = *state_;
  // The session goes first, so Run's next round calls Reach. The death is sent outside the lock.
  s.session.reset();
  s.link.reset();
  std::string name;
  {
    std::lock_guard lock(s.mutex);
    if (!s.alive) return;
    s.alive = false;
    name = s.name;
  }
  s.log("stopped answering (" + why + ")");
  s.node.Death(name);
}

bool DevicePoller::Reach() {
  State& s = *state_;
  std::vector<MetricInfo> infos;
  std::vector<Value> values;
  std::string name;
  // The slot is released on both paths below, before anything is logged or sent.
  s.acquire();
  try {
    OpenedDevice opened = OpenDevice(s.globals, true);
    // The spec's polling address, from #N or the manifest, overrides the one OpenDevice chose.
    if (s.spec.polling_address) opened.polling_address = s.spec.polling_address;
    s.link = opened.link;
    s.session = std::make_unique<DeviceSession>(s.host, s.link);
    s.session->SetProfile(ProfileFor(s.component.prefix));
    ConcealSecrets(s.host.Context().methods, s.session->profile());
    const DescriptionIdentity identity = IdentityOfDescription(s.host, s.component.info);
    // Any exception from here to the end of the block lands in the handler below; an IdentityError
    // there stops this poller for good.
    s.session->Connect(opened.polling_address, &identity);

    // The metrics: what the description offers for watching, the status, the settings.
    std::vector<std::string> watched;
    if (!s.profile.observe_menu.empty()) {
      watched = TreeVariables(BuildMenuTree(s.host, s.profile.observe_menu, s.settings.section));
    }
    s.polled = watched;
    s.settings_read = s.profile.settings;
    std::vector<std::string> wanted = s.settings_read;
    // tag is read along with the settings even when it is not one of them, since the device is
    // named from it.
    if (std::find(wanted.begin(), wanted.end(), "tag") == wanted.end()) wanted.push_back("tag");
    s.session->Read(wanted);
    // The watched variables are read with a report of which are invalid, so the birth carries
    // current values and nulls.
    const ReadReport report = s.session->Read(s.polled, true);
    s.invalid = std::set<std::string>(report.invalid.begin(), report.invalid.end());

    std::vector<std::string> metric_names = watched;
    metric_names.push_back(kStatus);
    for (const std::string& setting : s.settings_read) metric_names.push_back(setting);
    // A name the description does not describe is skipped, so there may be fewer infos than names.
    // infos and values stay aligned by index.
    for (const std::string& variable_name : metric_names) {
      const Ref<HostVariableItem> variable = s.host.Described(variable_name);
      if (!variable) continue;
      MetricInfo info;
      info.name = variable_name;
      info.type = TypeOf(*variable);
      if (variable->label()) info.label = RenderText(*variable->label(), s.settings.section);
      if (variable->unit()) info.unit = RenderText(*variable->unit(), s.settings.section);
      if (variable->type()) {
        info.low = FirstNumber(variable->type()->min_values());
        info.high = FirstNumber(variable->type()->max_values());
      }
      // Whether the device takes a write depends on its state then (its access level, say);
      // the write's own check decides.
      info.writable = std::find(s.settings_read.begin(), s.settings_read.end(), variable_name) !=
                      s.settings_read.end();
      infos.push_back(info);
      values.push_back(s.Current(info));
    }
    MetricInfo outcome;
    outcome.name = kOutcome;
    outcome.type = DataType::String;
    outcome.label = "Outcome of the last write";
    infos.push_back(outcome);
    // The outcome is kept across reconnections, so a device reached again is born showing its last
    // write's outcome.
    values.push_back(s.outcome);
    // A device is named from its tag only the first time. A tag that is not text, or that is empty
    // after SafeName, gives "device".
    if (s.name.empty()) {
      const ddc::Variant tag =
          s.host.Find("tag", ddc::kVariableKind)->As<HostVariableItem>()->CurrentValue();
      std::string wanted_name = SafeName(tag.is_text() ? tag.to_string() : std::string());
      if (wanted_name.empty()) wanted_name = "device";
      name = s.names.Claim(wanted_name);
    }
  } catch (const std::exception& e) {
    s.release();
    s.session.reset();
    s.link.reset();
    // reported is empty only before the first success, so a device that keeps failing logs "not
    // reached" once rather than on every retry.
    const bool first = s.reported.empty();
    if (first) s.log(std::string("not reached: ") + e.what());
    // A device of another kind is not tried again and again.
    if (dynamic_cast<const IdentityError*>(&e)) {
      s.log("is not a device this description is for; it is left out");
      std::lock_guard lock(s.mutex);
      s.stop = true;
    }
    return false;
  }
  s.release();
  // The birth's values become the baseline that Changed compares against.
  s.reported = values;
  DeviceBirth birth;
  {
    std::lock_guard lock(s.mutex);
    if (!name.empty()) s.name = name;
    s.infos = infos;
    s.values = values;
    s.alive = true;
    s.transactions = s.transactions_before + s.session->transactions();
    birth = DeviceBirth{s.name, s.infos, s.values};
  }
  s.log("answers; " + std::to_string(infos.size()) + " metrics");
  // Sent outside the lock, so the node never waits on this poller's mutex.
  s.node.Birth(birth);
  return true;
}

void DevicePoller::Poll() {
  State& s = *state_;
  s.acquire();
  try {
    // A failed read counts as losing the device. The count so far is kept in transactions_before,
    // and Lose drops the session.
    const ReadReport report = s.session->Read(s.polled, true);
    s.invalid = std::set<std::string>(report.invalid.begin(), report.invalid.end());
  } catch (const std::exception& e) {
    s.release();
    {
      std::lock_guard lock(s.mutex);
      s.transactions_before = s.transactions;
    }
    Lose(e.what());
    return;
  }
  s.release();
  std::vector<Value> now;
  std::vector<Metric> changed;
  std::string name;
  {
    std::lock_guard lock(s.mutex);
    for (std::size_t i = 0; i < s.infos.size(); ++i) {
      const MetricInfo& info = s.infos[i];
      // The outcome is skipped because only CarryOut changes it.
      if (info.name == kOutcome) continue;
      Value value = s.Current(info);
      // reported moves only when a value is sent, so small steps add up under a deadband: with a
      // threshold of 2, 50 then 51 then 52.5 is sent at 52.5, measured against 50.
      if (Changed(info, s.reported[i], value, s.settings.deadband_percent)) {
        s.reported[i] = value;
        changed.push_back({&info, value});
      }
      // values always holds the latest reading, so a rebirth shows current values even for those
      // held back by the deadband.
      s.values[i] = std::move(value);
    }
    s.transactions = s.transactions_before + s.session->transactions();
    name = s.name;
  }
  // `infos` changes only in this thread, so the metrics stay valid while they are sent.
  s.node.Data(name, changed);
}

void DevicePoller::CarryOut(const DeviceCommand& command) {
  State& s = *state_;
  std::vector<std::pair<std::string, ddc::Variant>> values;
  std::string refusal;
  std::string list;
  // Every write is listed for the outcome, but checking stops at the first refusal. One bad metric
  // refuses the whole command, and nothing is written.
  for (const auto& [metric, value] : command.writes) {
    list += (list.empty() ? "" : ", ") + metric + "=" + Shown(value);
    if (!refusal.empty()) continue;
    const auto info = std::find_if(s.infos.begin(), s.infos.end(),
                                   [&](const MetricInfo& i) { return i.name == metric; });
    if (info == s.infos.end()) {
      refusal = metric + " is not a metric of this device";
    } else if (!info->writable) {
      refusal = metric + " is read-only";
    } else if (std::optional<ddc::Variant> variant = VariantOf(value)) {
      values.emplace_back(metric, *variant);
    } else {
      refusal = metric + ": the value is not a number or a text";
    }
  }
  // The off switch is checked after the metric checks, so a misnamed metric is reported as such
  // even when writes are off.
  if (refusal.empty() && !s.settings.allow_writes) {
    refusal = "writes are off; start ddhost publish with --allow-writes to accept them";
  }
  if (refusal.empty() && !s.session) refusal = "the device does not answer";
  if (refusal.empty()) {
    s.acquire();
    try {
      // PlanWrites checks all the values before anything is written, and its first problem refuses
      // the whole command.
      const WritePlan plan = s.session->PlanWrites(values);
      std::vector<std::string> names;
      for (const auto& value : values) names.push_back(value.first);
      if (!plan.problems.empty()) {
        refusal = plan.problems.front();
      } else if (std::vector<std::string> loop = s.session->LoopChanging(names);
                 !loop.empty() && !s.settings.allow_loop_changes) {
        refusal = loop.front() +
                  " may change the loop current; start ddhost publish with "
                  "--allow-loop-changes once the loop is out of automatic control";
      } else {
        s.session->WriteAll(values);
        // The settings are read again, so the data below shows what the device now holds.
        s.session->Read(s.settings_read, true);
      }
    } catch (const InputError& e) {
      // An InputError's message is used as it stands; any other exception is reported as the
      // device not taking the write.
      refusal = e.what();
    } catch (const std::exception& e) {
      refusal = std::string("the device did not take it: ") + e.what();
    }
    s.release();
  }
  // For example "accepted: tag=FT-102", or "refused: tag=FT-102 (writes are off; ...)".
  s.outcome = (refusal.empty() ? "accepted: " : "refused: ") + list +
              (refusal.empty() ? "" : " (" + refusal + ")");
  s.log("write " + s.outcome);
  // The outcome and whatever the write changed go out as data now.
  std::vector<Metric> changed;
  std::string name;
  {
    std::lock_guard lock(s.mutex);
    // The loop runs only with a session, so for a device that is not reached, changed stays empty
    // and only the log line records the outcome.
    for (std::size_t i = 0; i < s.infos.size() && s.session; ++i) {
      const MetricInfo& info = s.infos[i];
      Value value = s.outcome;
      if (info.name != kOutcome) value = s.Current(info);
      // The outcome is always sent, even when its text repeats the previous one.
      if (info.name == kOutcome ||
          Changed(info, s.reported[i], value, s.settings.deadband_percent)) {
        s.reported[i] = value;
        changed.push_back({&info, value});
      }
      s.values[i] = std::move(value);
    }
    name = s.name;
  }
  s.node.Data(name, changed);
}

}  // namespace ddhost::cli::publish
