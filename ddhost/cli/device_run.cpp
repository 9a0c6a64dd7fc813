// The start of every device command: the component, the host and the session with the device.
#include "device_run.hpp"

#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <iostream>
#include <sstream>
#include <string_view>
#include <utility>

#include "cv80/service_access_code.hpp"
#include "ddhost/configuration.hpp"
#include "ddhost/messages.hpp"
#include "ddhost/session.hpp"
#include "ddhost/values.hpp"
#include "device_profiles.hpp"
#include "hart/frame.hpp"
#include "hart/serial_link.hpp"
#include "hart/status.hpp"
#include "progress.hpp"

namespace ddhost::cli {

namespace fs = std::filesystem;

namespace {

fs::path ModulePath(const GlobalOptions& globals) {
  return globals.module.empty() ? DefaultModulePath() : fs::path(globals.module);
}

// The program ids are "<prefix>.DDDataModel" and "<prefix>.KernelInformation"; the prefix is the
// module's internal name.
std::string ComponentPrefix(const ddc::Module& module) {
  // InternalName from the version record wins when present and non-empty. Otherwise the file's
  // stem is used, e.g. /opt/ABC.dll gives "ABC".
  try {
    std::optional<std::string> name = module.Resources().Version().String("InternalName");
    if (name && !name->empty()) return *name;
  } catch (const ddc::ResourceError&) {
    // A module without a readable version record is still named by its file.
  }
  return module.Path().stem().string();
}

/// How long a program waits for another that holds the simulated device's state file: long
/// enough for a command to finish, short enough to report a server that holds it for good.
constexpr auto kStateLockWait = std::chrono::seconds(5);

}  // namespace

// A load failure and an interface version mismatch both come back as ModuleError with a hint about
// --module. Other exceptions pass through unchanged.
std::shared_ptr<ddc::Module> LoadModule(const GlobalOptions& globals) {
  try {
    std::shared_ptr<ddc::Module> module = ddc::Module::Load(ModulePath(globals));
    ddc::RequireInterfaceVersion(*module);
    return module;
  } catch (const ddc::ModuleError& e) {
    throw ddc::ModuleError(std::string(e.what()) + "; choose the module with --module PATH");
  }
}

// The lock is taken before the state is read, so no other program saves between this read and this
// program's writes. Waiting is bounded by kStateLockWait. A failed lock is a DeviceError (exit 1),
// while an unreadable state file is an InputError.
SimulatedDevice::SimulatedDevice(fs::path file, bool keeps_state,
                                 const std::function<void(sim::DeviceState&)>& first_start)
    : file_(std::move(file)), keeps_state_(keeps_state) {
  sim::DeviceState state;
  if (keeps_state_) {
    try {
      // Held until the program ends: another program's saves would undo this one's writes.
      lock_ = sim::StateLock::Acquire(file_, kStateLockWait);
      release_lock_.emplace([this] { lock_.reset(); });
    } catch (const sim::StateError& e) {
      throw DeviceError(e.what());
    }
  }
  // Whether this is a first start is decided under the lock and before loading. Two programs
  // keeping state therefore cannot both fill in a first state.
  const bool first = !fs::exists(file_);
  try {
    state = sim::Load(file_);
  } catch (const sim::StateError& e) {
    throw InputError(std::string(e.what()) +
                     "; mend or remove the state file, or choose another with --device "
                     "sim://PATH");
  }
  // The first state is saved at once when state is kept, so the next run does not see a first
  // start again.
  if (first && first_start) {
    first_start(state);
    if (keeps_state_) {
      try {
        sim::Save(state, file_);
      } catch (const sim::StateError& e) {
        throw DeviceError(e.what());
      }
    }
  }
  // The address comes from the loaded or first-start state. OpenDevice reports it so the session
  // can address this device without scanning.
  polling_address_ = state.polling_address;
  sim::StateKeeper keep;
  if (keeps_state_) {
    // Every change the device makes is saved. A failed save is remembered in keep_failure_ and
    // rethrown, and Answer turns it into an error message. Without keeps_state the keeper stays
    // empty, and changes last only as long as this object.
    keep = [this](const sim::DeviceState& changed) {
      try {
        sim::Save(changed, file_);
      } catch (const sim::StateError& e) {
        keep_failure_ = e.what();
        throw;
      }
    };
  }
  device_ = std::make_shared<sim::Corvane80>(std::make_shared<sim::RealClock>(), state, keep);
}

std::optional<std::vector<std::uint8_t>> SimulatedDevice::Answer(
    std::span<const std::uint8_t> request) {
  // The mutex serialises frames from several callers. keep_failure_ is read and cleared under the
  // same lock, so one request's failure is not reported against another.
  std::lock_guard lock(mutex_);
  std::optional<std::vector<std::uint8_t>> reply = device_->HandleFrame(request);
  if (!keep_failure_.empty()) {
    // The device took the change back and refused the request; say why, not only that.
    const std::string why =
        "the simulated device could not keep its state, the change is not "
        "made: " +
        std::exchange(keep_failure_, {});
    // With no handler the failure becomes a LinkError. With a handler set, the handler is told,
    // and the device's reply is still returned.
    if (!on_keep_failure_) throw hart::LinkError(why);
    on_keep_failure_(why);
  }
  return reply;
}

std::vector<std::uint8_t> SimulatedDevice::Transact(std::span<const std::uint8_t> request) {
  std::optional<std::vector<std::uint8_t>> reply = Answer(request);
  // An empty reply means the device stayed silent. On a line with one device, that is an error.
  if (!reply) {
    throw hart::LinkError(
        "the simulated device did not answer: the frame is not addressed to it or is not a "
        "valid HART request");
  }
  return std::move(*reply);
}

std::vector<std::uint8_t> SimulatedLine::Transact(std::span<const std::uint8_t> request) {
  std::optional<std::vector<std::uint8_t>> answer;
  int answered = 0;
  // Every device sees each frame, as on a shared line, and all are asked even after one answered.
  // Exactly one reply is accepted.
  for (const auto& device : devices_) {
    if (auto reply = device->Answer(request)) {
      ++answered;
      answer = std::move(reply);
    }
  }
  if (answered == 0) {
    throw hart::LinkError(
        "no simulated device answered: the frame is addressed to none of them or is not a "
        "valid HART request");
  }
  if (answered > 1) {
    throw hart::LinkError(std::to_string(answered) +
                          " simulated devices answered one frame and their replies collided: "
                          "two devices share a polling address or a tag; give each its own");
  }
  return std::move(*answer);
}

SimAddress ParseSimAddress(const std::string& uri) {
  constexpr std::string_view kSim = "sim://";
  std::string rest = uri.substr(kSim.size());
  SimAddress out;
  const auto query = rest.find('?');
  if (query != std::string::npos) {
    sim::BusySimulation busy;
    std::istringstream options(rest.substr(query + 1));
    rest.erase(query);
    auto refuse = [&](const std::string& why) {
      return InputError("--device " + uri + ": " + why +
                        "; the options are busy-rate=P (0 to 1), delayed-ms=N (0 to 600000) "
                        "and busy-seed=S, joined by &, e.g. sim:///tmp/cv80.json?busy-rate=0.5");
    };
    for (std::string option; std::getline(options, option, '&');) {
      const auto equals = option.find('=');
      const std::string key = option.substr(0, equals);
      // An option without '=' has empty text, and each known key refuses empty text.
      const std::string text = equals == std::string::npos ? "" : option.substr(equals + 1);
      const char* first = text.data();
      const char* last = first + text.size();
      if (key == "busy-rate") {
        double rate = -1;
        const auto [end, error] = std::from_chars(first, last, rate);
        // Negated so that a NaN parsed by from_chars fails the range test too. A value such as
        // "0.5x" fails on `end`.
        if (text.empty() || error != std::errc() || end != last || !(rate >= 0 && rate <= 1)) {
          throw refuse("busy-rate=" + text + " is not a share from 0 to 1");
        }
        busy.busy_rate = rate;
      } else if (key == "delayed-ms") {
        long ms = -1;
        const auto [end, error] = std::from_chars(first, last, ms);
        if (text.empty() || error != std::errc() || end != last || ms < 0 || ms > 600'000) {
          throw refuse("delayed-ms=" + text + " is not a number of milliseconds, 0 to 600000");
        }
        busy.delayed = std::chrono::milliseconds(ms);
      } else if (key == "busy-seed") {
        std::uint32_t seed = 0;
        // from_chars into uint32_t refuses a sign and reports values above 4294967295 as out of
        // range.
        const auto [end, error] = std::from_chars(first, last, seed);
        if (text.empty() || error != std::errc() || end != last) {
          throw refuse("busy-seed=" + text + " is not a whole number from 0 to 4294967295");
        }
        busy.seed = seed;
      } else {
        throw refuse("the option " + key + " is unknown");
      }
    }
    out.busy = busy;
  }
  if (rest.empty()) {
    throw InputError("--device " + uri + " needs the state file's path, e.g. sim:///tmp/cv80.json");
  }
  out.file = rest;
  // A folder the user named is not made on a guess: a mistyped path would scatter folders.
  const fs::path folder = out.file.parent_path().empty() ? fs::path(".") : out.file.parent_path();
  std::error_code error;
  if (!fs::is_directory(folder, error)) {
    throw InputError("--device " + uri + ": the folder " + folder.string() +
                     (fs::exists(folder, error) ? " is not a folder" : " does not exist") +
                     "; create it first (mkdir -p " + folder.string() +
                     ") or name a state file in an existing folder");
  }
  return out;
}

// create_directories reports failure through `error`, which is ignored here; the state file itself
// is not made. Without `create`, nothing on disk changes.
SimAddress DefaultSimAddress(bool create) {
  // ddhost's own state folder is made on first use, as programs make theirs.
  SimAddress address{DefaultSimStateFile(), std::nullopt};
  std::error_code error;
  if (create) fs::create_directories(address.file.parent_path(), error);
  return address;
}

// Without the data model, `model` stays null. KernelInformation is created in either case, under
// the same prefix as the data model.
Component LoadComponent(const GlobalOptions& globals, bool with_data_model) {
  Component component;
  component.module = LoadModule(globals);
  component.prefix = ComponentPrefix(*component.module);
  if (with_data_model) {
    component.model =
        component.module->Create<ddc::IDDDataModel>(component.prefix + ".DDDataModel");
  }
  component.info =
      component.module->Create<ddc::IKernelInformation>(component.prefix + ".KernelInformation");
  return component;
}

void AttachComponent(Host& host, const Component& component) {
  // What is secret on this device reaches the host library as a setting.
  const DeviceProfile profile = ProfileFor(component.prefix);
  // Cleared on every attach, so secrets from an earlier component do not linger when this one has
  // no access-code variable.
  host.Context().secrets.variables.clear();
  if (!profile.access_code_variable.empty()) {
    host.Context().secrets.variables = {profile.access_code_variable};
    host.Context().secrets.codes = {static_cast<double>(cv80::ServiceAccessCode())};
  }
  try {
    host.Attach(component.model);
  } catch (const std::exception& e) {
    throw ddc::ModuleError(component.module->Path().string() +
                           ": registering the items failed: " + e.what());
  }
}

void ConfirmLoopChange(const std::vector<std::string>& names, bool yes) {
  // Nothing is asked when no loop-affecting name is written, or when --yes was given.
  if (names.empty() || yes) return;
  std::string list;
  // Joined with ", ", e.g. {a, b} gives "a, b".
  for (const std::string& name : names) list += (list.empty() ? "" : ", ") + name;
  const std::string warning = "writing " + list +
                              " may change the loop current: take the loop out of automatic "
                              "control before it is written";
  // Without a terminal there is nobody to answer, so the write is refused instead of blocking on
  // stdin.
  if (!::isatty(STDIN_FILENO)) {
    throw InputError(warning + "; give --yes to confirm that it is; nothing was sent");
  }
  std::cerr << "ddhost: "
            << Fill(Tr("writing {names} may change the loop current: take the loop out of "
                       "automatic control before it is written."),
                    {{"names", list}})
            << '\n'
            << Tr("Continue? [y/N]") << ' ' << std::flush;
  std::string answer;
  std::getline(std::cin, answer);
  // The prompt goes to stderr and the answer is read from stdin. Any answer that AnswersYes does
  // not accept leaves the device untouched.
  if (!AnswersYes(answer)) {
    throw InputError("not confirmed; nothing was sent");
  }
}

void PrintNotes(const Host& host) {
  for (const std::string& note : host.Notes()) std::cerr << "ddhost: note: " << note << '\n';
}

OpenedDevice OpenDevice(const GlobalOptions& globals, bool keeps_state) {
  const std::string& uri = globals.device;
  auto simulated = [&](const SimAddress& address) {
    auto device = std::make_shared<SimulatedDevice>(address.file, keeps_state);
    if (address.busy) device->SetBusySimulation(*address.busy);
    return OpenedDevice{device, device->polling_address()};
  };
  if (uri.empty()) return simulated(DefaultSimAddress(keeps_state));
  if (uri.rfind("sim://", 0) == 0) return simulated(ParseSimAddress(uri));
  // A link that fails to open is the device's problem (exit 1), not the command line's.
  auto open = [&](auto make) -> OpenedDevice {
    try {
      return OpenedDevice{make(), std::nullopt};
    } catch (const hart::LinkError& e) {
      throw DeviceError(e.what());
    }
  };
  if (uri.rfind("hart-ip://", 0) == 0) {
    hart::HartIpOptions options = HartIpAddress(uri);
    return open([&] {
      auto link = std::make_shared<hart::HartIpLink>(options);
      link->Connect();
      return link;
    });
  }
  constexpr std::string_view kSerial = "serial://";
  if (uri.rfind(kSerial, 0) == 0) {
    hart::SerialOptions options;
    options.path = uri.substr(kSerial.size());
    if (options.path.empty() || options.path.front() != '/') {
      throw InputError("--device " + uri +
                       ": give the serial port's absolute path, e.g. serial:///dev/ttyUSB0");
    }
    return open([&] { return std::make_shared<hart::SerialLink>(options); });
  }
  const auto scheme = uri.find("://");
  throw InputError("--device " + uri + ": " +
                   (scheme == std::string::npos
                        ? std::string("not a device address")
                        : "the scheme " + uri.substr(0, scheme) + ":// is unknown") +
                   "; use hart-ip://HOST[:PORT][?udp], serial:///dev/PORT, sim://PATH for a "
                   "simulated device, or leave --device out for the built-in one");
}

HostPort ParseHostPort(const std::string& text, unsigned lowest_port,
                       const std::function<InputError(const std::string&)>& refuse) {
  HostPort out;
  std::string port;
  bool port_given = false;
  if (!text.empty() && text.front() == '[') {
    const auto close = text.find(']');
    if (close == std::string::npos) throw refuse("the IPv6 address has no closing ]");
    out.host = text.substr(1, close - 1);
    const std::string after = text.substr(close + 1);
    if (!after.empty()) {
      if (after.front() != ':') throw refuse("expected :PORT after the address");
      port = after.substr(1);
      port_given = true;
    }
  } else {
    const auto colon = text.rfind(':');
    // With no colon, substr(0, npos) keeps the whole text as the host.
    out.host = text.substr(0, colon);
    if (colon != std::string::npos) {
      port = text.substr(colon + 1);
      port_given = true;
    }
  }
  if (port_given && port.empty()) throw refuse("the port is missing after ':'");
  if (out.host.empty()) throw refuse("the host is missing");
  // A '/', '@' or space means a path or user@host was given where a host belongs.
  if (out.host.find_first_of("/@ ") != std::string::npos) throw refuse("not a host name");
  if (port_given) {
    unsigned value = 0;
    const auto [end, error] = std::from_chars(port.data(), port.data() + port.size(), value);
    // from_chars into unsigned refuses signs and trailing text. lowest_port lets a caller refuse
    // port 0.
    if (error != std::errc() || end != port.data() + port.size() || value < lowest_port ||
        value > 65535) {
      throw refuse("the port " + port + " is not a number from " + std::to_string(lowest_port) +
                   " to 65535");
    }
    out.port = static_cast<std::uint16_t>(value);
  }
  return out;
}

hart::HartIpOptions HartIpAddress(const std::string& uri) {
  constexpr std::string_view kScheme = "hart-ip://";
  auto refuse = [&](const std::string& why) {
    return InputError("--device " + uri + ": " + why +
                      "; give hart-ip://HOST[:PORT], with ?udp for UDP, e.g. "
                      "hart-ip://192.168.1.20:5094");
  };
  std::string rest = uri.substr(kScheme.size());
  hart::HartIpOptions options;
  if (const auto query = rest.find('?'); query != std::string::npos) {
    if (rest.substr(query + 1) != "udp") throw refuse("the only option is ?udp");
    options.udp = true;
    rest.erase(query);
  }
  if (!rest.empty() && rest.back() == '/') rest.pop_back();
  // The lowest port is 1, so port 0 is refused.
  HostPort address = ParseHostPort(rest, 1, refuse);
  options.host = std::move(address.host);
  if (address.port) options.port = *address.port;
  return options;
}

// The bytes from DescribeFrame come before any " | ". If their count differs from the frame's, the
// whole frame is hidden instead. Preambles (0xFF) are skipped. The delimiter's 0x80 bit picks a
// 5-byte address over a 1-byte one, and its bits 5–6 count extra bytes. After the command byte
// comes the byte count. Short request example: delimiter 0, address 1, command 2, count at 3.
std::string MaskedFrame(std::span<const std::uint8_t> frame, bool sent) {
  const std::string described = hart::DescribeFrame(frame);
  const auto bar = described.find(" | ");
  std::vector<std::string> bytes;
  {
    std::istringstream hex(described.substr(0, bar));
    for (std::string b; hex >> b;) bytes.push_back(b);
  }
  if (bytes.size() != frame.size()) return "(a frame that carries an access code, not shown)";
  std::size_t at = 0;
  while (at < frame.size() && frame[at] == 0xFF) ++at;
  if (at >= frame.size()) return described;
  const std::uint8_t delimiter = frame[at];
  const std::size_t count_at = at + 1 + ((delimiter & 0x80) != 0 ? 5 : 1) +
                               static_cast<std::size_t>((delimiter >> 5) & 3) + 1;
  if (count_at >= frame.size()) return described;
  // A reply's two status bytes carry nothing secret and say how the request went.
  const std::size_t first = count_at + 1 + (sent ? 0 : 2);
  // Past the data by one, so the byte after the data is masked too. The end is clipped to the
  // frame's length.
  const std::size_t end = std::min(frame.size(), count_at + 1 + frame[count_at] + 1);
  for (std::size_t i = first; i < end; ++i) bytes[i] = "**";
  std::string out;
  for (const std::string& b : bytes) out += (out.empty() ? "" : " ") + b;
  return out + (bar == std::string::npos ? std::string() : described.substr(bar));
}

// Without --log-frames there is no observer, and nothing is logged. "raw" shows every byte.
// Otherwise frames are masked only while secrets.on_wire is set. `secrets` is held by reference,
// so it must outlive the observer.
hart::FrameObserver FrameLogger(const GlobalOptions& globals, const Secrets& secrets) {
  if (globals.log_frames.empty()) return nullptr;
  const bool raw = globals.log_frames == "raw";
  // HART-IP carries a frame from its delimiter on: the log shows what goes on the wire.
  const bool without_preambles = globals.device.rfind("hart-ip://", 0) == 0;
  return [raw, without_preambles, &secrets](bool sent, std::span<const std::uint8_t> frame) {
    if (without_preambles) frame = hart::ip::StripPreambles(frame);
    std::cerr << (sent ? "tx " : "rx ")
              << (secrets.on_wire && !raw ? MaskedFrame(frame, sent) : hart::DescribeFrame(frame))
              << '\n';
  };
}

// Offline work never opens a link. Online, the link is opened before the module loads, so a bad
// --device fails first. In both paths the language is set before attaching. The profile is set
// before ConcealSecrets reads it back from the session.
void OpenDeviceRun(DeviceRun& run, const GlobalOptions& globals, bool keeps_state) {
  if (globals.offline) {
    run.host.Context().methods.language = *SectionForLanguage(globals.lang);
    run.component = LoadComponent(globals, true);
    AttachComponent(run.host, run.component);
    if (!globals.config.empty()) {
      run.offline_file = globals.config;
      // A file that a download would refuse is not worked on either: what offline work makes of
      // it must be a configuration that the device accepts. The check runs before the file's
      // values are taken, so that every value is checked as a change, against the kind of
      // device this description is for.
      {
        // The check session lives only in this block, so it is gone before the real offline
        // session is made. The description's identity is set first, so the plan checks values
        // against that kind of device.
        DeviceSession check(run.host, DeviceSession::Offline{});
        check.SetProfile(ProfileFor(run.component.prefix));
        const DescriptionIdentity identity = IdentityOfDescription(run.host, run.component.info);
        if (identity.manufacturer) {
          run.host.SetValue("manufacturer_id", ddc::Variant::i32(*identity.manufacturer));
        }
        if (identity.device_type) {
          run.host.SetValue("device_type", ddc::Variant::i32(*identity.device_type));
        }
        const DownloadPlan plan = PlanDownload(check, run.component.info, run.offline_file);
        if (!plan.problems.empty()) {
          std::string list;
          for (const std::string& problem : plan.problems) list += "\n  " + problem;
          throw InputError(
              run.offline_file.string() +
              " is refused as a download would refuse it; nothing was changed:" + list);
        }
      }
    }
    DeviceSession::Offline offline;
    // `held` lists what the session treats as set: every variable without a file, or only the
    // file's known names with one.
    if (run.offline_file.empty()) {
      // Without a file every variable starts at its default value, and that is what is held.
      for (const Ref<HostItemEntry>& entry : run.host.Items()) {
        if (entry->base().item_kind() == ddc::kVariableKind) {
          offline.held.push_back(entry->base().name());
        }
      }
    } else {
      // A refused value stops the run, prefixed with where it came from.
      for (const NamedValue& v : LoadConfig(run.offline_file, ConfigPart::ValuesAndIdentity)) {
        // Names this description does not know stay in the file untouched.
        if (!run.host.Find(v.name, ddc::kVariableKind)) continue;
        try {
          run.host.SetValue(v.name, v.value);
        } catch (const InputError& e) {
          throw InputError(v.origin + ": " + e.what());
        }
        offline.held.push_back(v.name);
      }
    }
    run.session = std::make_unique<DeviceSession>(run.host, std::move(offline));
    run.session->SetProfile(ProfileFor(run.component.prefix));
    ConcealSecrets(run.host.Context().methods, run.session->profile());
    return;
  }
  OpenedDevice opened = OpenDevice(globals, keeps_state);
  // --polling-address overrides the address a simulated device's state gives.
  if (globals.polling_address) {
    opened.polling_address = static_cast<std::uint8_t>(*globals.polling_address);
  }
  run.device = opened.link;
  run.host.Context().methods.language = *SectionForLanguage(globals.lang);
  run.component = LoadComponent(globals, true);
  AttachComponent(run.host, run.component);
  hart::FrameObserver observer = FrameLogger(globals, run.host.Context().secrets);
  // The logger, if any, runs before the tap. The tap sees every frame even without --log-frames.
  if (run.frame_tap) {
    observer = [logger = std::move(observer), tap = run.frame_tap](
                   bool sent, std::span<const std::uint8_t> frame) {
      if (logger) logger(sent, frame);
      tap(sent, frame);
    };
  }
  run.session = std::make_unique<DeviceSession>(run.host, run.device, std::move(observer));
  run.session->SetProfile(ProfileFor(run.component.prefix));
  ConcealSecrets(run.host.Context().methods, run.session->profile());
  run.session->master().SetBusyPolicy(hart::BusyPolicy{globals.busy_retries});
  run.session->master().SetBusyObserver(BusyProgress());
  const DescriptionIdentity identity = IdentityOfDescription(run.host, run.component.info);
  // On a serial line each silent address costs a reply timeout: the person sees where it is.
  TerminalProgress progress;
  if (progress.active()) {
    run.session->OnScanAddress([&progress](std::uint8_t address) {
      progress.Status("ddhost: looking for the device at polling address " +
                      std::to_string(address) + " of 0 to 15 ...");
    });
  }
  try {
    // A tag takes precedence over a polling address.
    if (!globals.tag.empty()) {
      run.session->ConnectByTag(globals.tag, &identity);
    } else {
      run.session->Connect(opened.polling_address, &identity);
    }
  } catch (...) {
    run.session->OnScanAddress(nullptr);
    throw;
  }
  run.session->OnScanAddress(nullptr);
}

hart::BusyObserver BusyProgress() {
  // Only a terminal gets these messages; otherwise there is no observer. Example: request 3 of 10
  // prints "(request 3 of 10)".
  if (::isatty(STDERR_FILENO) == 0) return nullptr;
  return [](int request, int most, std::uint8_t code) {
    std::cerr << "ddhost: the device answered \"" << hart::ResponseCodeText(code)
              << "\", asking again (request " << request << " of " << most << ")\n";
  };
}

void DeviceRun::SaveOffline() {
  // Only offline work on a file writes back, and only the held names.
  if (!session || !session->offline() || offline_file.empty()) return;
  UpdateConfigurationFile(host, session->held(), offline_file);
}

void RequireDevice(const GlobalOptions& globals, const std::string& what) {
  // Only --offline is refused here.
  if (!globals.offline) return;
  throw InputError(what + " needs a device, and --offline works without one; leave out " +
                   "--offline, or look at a configuration with: ddhost --offline --config FILE " +
                   "menu --read");
}

// The message goes to stderr, and the caller gets exit status 1.
int ReportDeviceError(const DeviceError& e) {
  std::cerr << "ddhost: " << e.what() << '\n';
  return kExitDevice;
}

}  // namespace ddhost::cli
