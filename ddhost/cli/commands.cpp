// The subcommands of ddhost: loading the component, running requests, printing answers.
#include "commands.hpp"

#include "device_profiles.hpp"
#include "device_run.hpp"
#include "people_output.hpp"
#include "stop_signals.hpp"

#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <map>

#include <nlohmann/json.hpp>

#include "cv80/service_access_code.hpp"
#include "ddc/data_model.hpp"
#include "ddc/module.hpp"
#include "ddc/registration.hpp"
#include "ddhost/configuration.hpp"
#include "ddhost/describe.hpp"
#include "ddhost/device.hpp"
#include "ddhost/display.hpp"
#include "ddhost/host.hpp"
#include "ddhost/menu_tree.hpp"
#include "ddhost/session.hpp"
#include "ddhost/values.hpp"
#include "hart/frame.hpp"
#include "sim/device.hpp"
#include "sim/state.hpp"

namespace ddhost::cli {

namespace fs = std::filesystem;

namespace {

std::vector<NamedValue> GatherValues(const ValueOptions& options) {
  std::vector<NamedValue> given;
  if (!options.config.empty()) given = LoadConfig(options.config);
  std::vector<NamedValue> sets = ParseAssignments(options.sets);
  given.insert(given.end(), sets.begin(), sets.end());
  // A later value of the same name wins; the first mention keeps its place.
  std::vector<NamedValue> merged;
  for (NamedValue& v : given) {
    auto same = std::find_if(merged.begin(), merged.end(),
                             [&](const NamedValue& m) { return m.name == v.name; });
    if (same != merged.end()) {
      *same = std::move(v);
    } else {
      merged.push_back(std::move(v));
    }
  }
  return merged;
}

void ApplyValues(Host& host, const std::vector<NamedValue>& values) {
  for (const NamedValue& v : values) {
    try {
      host.SetValue(v.name, v.value);
    } catch (const InputError& e) {
      throw InputError(v.origin + ": " + e.what());
    }
  }
}

std::vector<std::int32_t> KindsOf(const std::vector<std::string>& words) {
  std::vector<std::int32_t> kinds;
  for (const std::string& word : words) {
    std::optional<std::int32_t> kind = KindFromWord(word);
    if (!kind) {
      throw InputError("unknown kind \"" + word + "\"; use one of: " + KindWords());
    }
    kinds.push_back(*kind);
  }
  return kinds;
}

std::string SingularWord(std::int32_t kind) {
  for (const KindName& k : kKindNames) {
    if (k.kind == kind) return std::string(k.singular);
  }
  return "item";
}

std::string Dump(const Json& doc) {
  return doc.dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
}

Json IconJson(const Ref<ddc::Picture>& picture) {
  if (!picture) return nullptr;
  bool mask = false;
  for (int y = 0; y < picture->Height() && !mask; ++y) {
    for (int x = 0; x < picture->Width() && !mask; ++x) mask = picture->Transparent(x, y);
  }
  return {{"width", picture->Width()},
          {"height", picture->Height()},
          {"bits", picture->BitsPerPixel()},
          {"has_mask", mask}};
}

std::string Dotted(const std::array<std::uint16_t, 4>& parts) {
  return std::to_string(parts[0]) + "." + std::to_string(parts[1]) + "." +
         std::to_string(parts[2]) + "." + std::to_string(parts[3]);
}

Json InfoJson(const Component& component) {
  const Ref<ddc::IKernelInformation>& info = component.info;
  Json doc = Json::object();
  doc["module"] = component.module->Path().string();
  doc["prefix"] = component.prefix;
  const Json identity = ComponentJson(info);
  for (const auto& [key, value] : identity.items()) doc[key] = value;
  doc["ext_menu_entry_0"] = info->ExtMenuEntry(0);
  doc["icons"] = {{"manufacturer", IconJson(info->ManufacturerIcon())},
                  {"device", IconJson(info->DeviceIcon())}};
  ddc::ResourceTable resources = component.module->Resources();
  ddc::VersionRecord version = resources.Version();
  Json strings = Json::object();
  for (const auto& [key, value] : version.strings) strings[key] = value;
  doc["resources"] = {{"string_1000", resources.String(1000)},
                      {"version",
                       {{"file_version", Dotted(version.file_version)},
                        {"product_version", Dotted(version.product_version)},
                        {"os", version.os},
                        {"file_type", version.file_type},
                        {"language", version.language},
                        {"code_page", version.code_page},
                        {"strings", strings}}}};
  return doc;
}

void PrintInfoText(const Json& doc) {
  auto text = [](const Json& value) { return Dump(value); };
  std::cout << "module: " << doc["module"].get<std::string>() << '\n';
  std::cout << "program id prefix: " << doc["prefix"].get<std::string>() << '\n';
  for (const char* key : {"manufacturer", "device", "description", "version", "server_name",
                          "server_path", "help_file"}) {
    std::string label = key;
    std::replace(label.begin(), label.end(), '_', ' ');
    std::cout << label << ": " << text(doc[key]) << '\n';
  }
  for (const auto& [id, name] : doc["std_menus"].items()) {
    std::cout << "standard menu " << id << ": " << text(name) << '\n';
  }
  std::cout << "extended menu entry 0: " << doc["ext_menu_entry_0"].get<std::int32_t>() << '\n';
  for (const char* which : {"manufacturer", "device"}) {
    const Json& icon = doc["icons"][which];
    std::cout << which << " icon: ";
    if (icon.is_null()) {
      std::cout << "none\n";
    } else {
      std::cout << icon["width"].get<int>() << "x" << icon["height"].get<int>() << ", "
                << icon["bits"].get<int>() << " bits"
                << (icon["has_mask"].get<bool>() ? ", with mask" : ", no mask") << '\n';
    }
  }
  const Json& resources = doc["resources"];
  const Json& version = resources["version"];
  std::cout << "string 1000: " << text(resources["string_1000"]) << '\n';
  std::cout << "file version: " << version["file_version"].get<std::string>() << '\n';
  std::cout << "product version: " << version["product_version"].get<std::string>() << '\n';
  std::cout << "os: " << version["os"].get<std::uint32_t>() << '\n';
  std::cout << "file type: " << version["file_type"].get<std::uint32_t>() << '\n';
  std::cout << "language: " << version["language"].get<std::uint32_t>() << '\n';
  std::cout << "code page: " << version["code_page"].get<std::uint32_t>() << '\n';
  for (const auto& [key, value] : version["strings"].items()) {
    std::cout << key << ": " << text(value) << '\n';
  }
}

// Registration replaces the registry file atomically; a folder that cannot be written fails it
// only inside the module, so ddhost names the problem first.
void CheckRegistryWritable(const fs::path& file) {
  std::error_code error;
  std::string why;
  if (fs::exists(file, error)) {
    if (::access(file.c_str(), W_OK) != 0) why = std::strerror(errno);
  }
  fs::path folder = file.parent_path().empty() ? fs::path(".") : file.parent_path();
  fs::path probe = folder;
  while (why.empty() && !probe.empty() && !fs::exists(probe, error)) {
    if (probe == probe.parent_path()) break;
    probe = probe.parent_path();
  }
  if (why.empty()) {
    if (probe.empty() || !fs::exists(probe, error)) {
      why = "none of its folders exists";
    } else if (!fs::is_directory(probe, error)) {
      why = probe.string() + " is not a folder";
    } else if (::access(probe.c_str(), W_OK) != 0) {
      why = probe.string() + ": " + std::strerror(errno);
    }
  }
  if (!why.empty()) {
    throw InputError("the registry file " + file.string() + " cannot be written (" + why +
                     "); choose a writable file with the environment variable DDC_REGISTRY_FILE");
  }
}

bool SameFile(const std::string& a, const fs::path& b) {
  std::error_code error;
  return fs::weakly_canonical(a, error) == fs::weakly_canonical(b, error);
}

std::vector<ddc::ClassRegistration> ClassesOf(const ddc::ComponentRegistry& registry,
                                              const fs::path& module) {
  std::vector<ddc::ClassRegistration> out;
  for (const ddc::ClassRegistration& c : registry.Classes()) {
    if (SameFile(c.module, module)) out.push_back(c);
  }
  return out;
}

/// A value as people read it: scaled and in the description's display format, a text in quotes;
/// a secret concealed.
std::string PlainValue(const std::string& name, const HostVariableItem& variable,
                       const Secrets& secrets) {
  if (secrets.IsSecret(name)) return std::string(kConcealed);
  return PeopleValue(variable, variable.CurrentValue());
}

/// The dialogues a script answered, as people read them.
void PrintTranscript(const ScriptedUi& scripted, const std::string& section) {
  for (const std::string& line : scripted.Transcript()) {
    std::cout << RenderText(line, section) << '\n';
  }
}

/// What a script's answers left to say after a method or an edit action ran: why they did not fit
/// the dialogues, or that some were not asked for.
void ReportScript(const std::shared_ptr<ScriptedUi>& scripted) {
  if (!scripted) return;
  if (scripted->Problem()) {
    std::cerr << "ddhost: " << *scripted->Problem() << '\n';
  } else if (scripted->Unused() > 0) {
    std::cerr << "ddhost: note: " << scripted->Unused()
              << (scripted->Unused() == 1 ? " answer given with --input was"
                                          : " answers given with --input were")
              << " not asked for; every dialogue (acknowledgement, selection, value) takes one, "
                 "in order\n";
  }
}

/// The echo of a written value: "kg/h (6)", "\"LINE-9\"", "8 s"; a secret concealed.
std::string WrittenValue(Host& host, const std::string& name) {
  if (host.Context().secrets.IsSecret(name)) return std::string(kConcealed);
  const Ref<HostVariableItem> variable =
      host.Find(name, ddc::kVariableKind)->As<HostVariableItem>();
  return EchoValue(*variable, variable->CurrentValue(), host.Context().methods.language);
}

}  // namespace

std::optional<fs::path> StateFolder() {
  const char* state_home = std::getenv("XDG_STATE_HOME");
  if (state_home != nullptr && *state_home != '\0') return fs::path(state_home) / "ddhost";
  const char* home = std::getenv("HOME");
  if (home == nullptr || *home == '\0') return std::nullopt;
  return fs::path(home) / ".local" / "state" / "ddhost";
}

fs::path DefaultSimStateFile() {
  std::optional<fs::path> folder = StateFolder();
  if (!folder) {
    throw InputError(
        "neither XDG_STATE_HOME nor HOME is set, so the simulated device has no "
        "place for its state; give one with --device sim://PATH");
  }
  return *folder / "sim-state.json";
}

int FinishRead(const Host& host, const ReadReport& report) {
  for (const auto& [name, why] : report.failed) {
    std::cerr << "ddhost: " << name << " was not read: " << why << '\n';
  }
  PrintNotes(host);
  return report.failed.empty() ? kExitOk : kExitDevice;
}

ReadOutput FormatRead(DeviceRun& run, const std::vector<std::string>& names,
                      const ReadReport& report, const std::string& section) {
  ReadOutput out;
  out.doc = Json::object();
  for (const std::string& name : names) {
    if (out.doc.contains(name)) continue;
    Ref<HostVariableItem> variable =
        run.host.Find(name, ddc::kVariableKind)->As<HostVariableItem>();
    const bool valid =
        std::find(report.invalid.begin(), report.invalid.end(), name) == report.invalid.end();
    const bool read =
        std::find(report.read.begin(), report.read.end(), name) != report.read.end() ||
        std::find(report.host_held.begin(), report.host_held.end(), name) != report.host_held.end();
    // JSON keeps the English texts that scripts match; people read their own language.
    std::optional<std::string> enum_text =
        read ? EnglishValueText(*variable, variable->CurrentValue()) : std::nullopt;
    std::optional<std::string> shown_text =
        read ? EnumerationValueText(*variable, variable->CurrentValue(), section) : std::nullopt;
    std::optional<std::string> unit;
    std::string shown_unit;
    if (variable->unit()) {
      std::string u = LocalizeText(*variable->unit(), "en");
      if (!u.empty()) unit = u;
      shown_unit = RenderText(*variable->unit(), section);
    }
    const bool secret = run.host.Context().secrets.IsSecret(name);
    if (secret) enum_text = shown_text = std::nullopt;
    if (read && name == kDeviceStatusVariable && variable->CurrentValue().is_number()) {
      shown_text = DeviceStatusBits(
          *variable, static_cast<std::int64_t>(variable->CurrentValue().to_number()), section);
    }
    out.doc[name] = {{"value", !read    ? Json(nullptr)
                               : secret ? Json(std::string(kConcealed))
                                        : VariantJson(variable->CurrentValue())},
                     {"text", enum_text ? Json(*enum_text) : Json(nullptr)},
                     {"unit", unit ? Json(*unit) : Json(nullptr)},
                     {"valid", valid}};
    // The device's value stays exact; the shown scale is added beside it.
    if (read && ScalingOf(*variable) != 1.0 && variable->CurrentValue().is_number()) {
      out.doc[name]["scaled"] = Scaled(*variable, variable->CurrentValue().to_number());
    }
    if (!valid) {
      out.lines.push_back(name + ": not valid in the device's current configuration");
    } else if (read) {
      out.lines.push_back(name + " = " + PlainValue(name, *variable, run.host.Context().secrets) +
                          (shown_unit.empty() ? "" : " " + shown_unit) +
                          (shown_text && !shown_text->empty() ? " (" + *shown_text + ")" : ""));
    }
  }
  return out;
}

int RunRead(const GlobalOptions& globals, const ReadArgs& args) {
  if (args.watch_seconds) return RunReadWatch(globals, args);
  const std::string section = *SectionForLanguage(globals.lang);
  DeviceRun run;
  try {
    OpenDeviceRun(run, globals);
    ReadReport report = run.session->Read(args.names);
    const ReadOutput out = FormatRead(run, args.names, report, section);
    if (args.json) {
      std::cout << Dump(out.doc) << '\n';
    } else {
      for (const std::string& line : out.lines) std::cout << line << '\n';
    }
    return FinishRead(run.host, report);
  } catch (const DeviceError& e) {
    return ReportDeviceError(e);
  }
}

namespace {

bool ReadsSecret(const GlobalOptions&, const std::string& name) {
  return name == cv80::kAccessCodeVariable;
}

std::string SecretNames(const GlobalOptions&) {
  return cv80::kAccessCodeVariable;
}

/// One line from standard input; at a terminal after a prompt on stderr, without echo.
std::string ReadSecretValue(const std::string& name) {
  const bool terminal = ::isatty(STDIN_FILENO) == 1;
  termios saved{};
  if (terminal && ::tcgetattr(STDIN_FILENO, &saved) == 0) {
    termios quiet = saved;
    quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    quiet.c_lflag |= ECHONL;
    std::cerr << name << " (not shown): " << std::flush;
    ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
  }
  std::string line;
  const bool got = static_cast<bool>(std::getline(std::cin, line));
  if (terminal) ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
  if (!line.empty() && line.back() == '\r') line.pop_back();
  if (!got || line.empty()) {
    throw InputError(name +
                     "=- reads the value from standard input, and none came; type it at "
                     "the prompt or pipe it in, e.g. from a file readable only by you");
  }
  return line;
}

}  // namespace

int RunWrite(const GlobalOptions& globals, const WriteArgs& args) {
  std::vector<std::pair<std::string, ddc::Variant>> values;
  for (const std::string& argument : args.assignments) {
    const auto eq = argument.find('=');
    if (eq == std::string::npos || eq == 0) {
      throw InputError("\"" + argument +
                       "\": expected NAME=VALUE, for example ddhost write TOTMODE1=BALANCE");
    }
    const std::string name = argument.substr(0, eq);
    std::string value = argument.substr(eq + 1);
    if (value == "-") {
      // A code on the command line stands in the shell's history and in every process list.
      if (!ReadsSecret(globals, name)) {
        throw InputError("\"" + argument + "\": only an access code (" + SecretNames(globals) +
                         ") is read from standard input with =-; give the value itself");
      }
      value = ReadSecretValue(name);
    }
    values.emplace_back(name, ParseValue(value));
  }
  if (globals.offline && globals.config.empty()) {
    throw InputError(
        "--offline write changes a configuration file: give it with --config FILE "
        "(ddhost upload -o FILE saves one from the device)");
  }
  DeviceRun run;
  // The dialogues of edit and write actions (a trim's meter value) are answered as run answers a
  // method's.
  auto scripted = std::make_shared<ScriptedUi>(args.inputs);
  try {
    OpenDeviceRun(run, globals);
    run.host.Context().methods.ui = scripted;
    // People type values in the scale they are shown in.
    for (auto& [name, value] : values) {
      if (auto entry = run.host.Find(name, ddc::kVariableKind)) {
        run.host.Prepare();
        run.host.Run(ddc::kVariableKind, Op::Attrs, name, entry->item());
        value = Unscaled(*entry->As<HostVariableItem>(), value);
      }
    }
    if (!run.session->offline()) {
      // The values' own checks come first: a refused value needs no warning.
      const WritePlan plan = run.session->PlanWrites(values);
      if (!plan.problems.empty()) throw InputError(plan.problems.front());
      std::vector<std::string> names;
      for (const auto& value : values) names.push_back(value.first);
      ConfirmLoopChange(run.session->LoopChanging(names), args.yes);
    }
    try {
      run.session->WriteAll(values);
    } catch (const DeviceError&) {
      PrintTranscript(*scripted, run.host.Context().methods.language);
      ReportScript(scripted);
      throw;
    }
    run.SaveOffline();
    PrintTranscript(*scripted, run.host.Context().methods.language);
    for (const auto& [name, value] : values) {
      std::cout << (globals.offline ? "set " : "wrote ") << name << " = "
                << WrittenValue(run.host, name) << '\n';
    }
    ReportScript(scripted);
    PrintNotes(run.host);
    return kExitOk;
  } catch (const DeviceError& e) {
    return ReportDeviceError(e);
  }
}

int RunMethod(const GlobalOptions& globals, const RunArgs& args) {
  if (args.abort_at && *args.abort_at < 1) {
    throw InputError("--abort-at " + std::to_string(*args.abort_at) +
                     ": give the number of the dialogue or send to abort at, 1 or more");
  }
  DeviceRun run;
  MethodSession& session = run.host.Context().methods;
  std::shared_ptr<ScriptedUi> scripted;
  if (args.inputs.empty()) {
    session.ui = TerminalDialogues(std::cin, std::cout);
  } else {
    scripted = std::make_shared<ScriptedUi>(args.inputs);
    session.ui = scripted;
  }
  // A method may leave the device in a state that only its abort path undoes (an output held,
  // the loop out of automatic control): a signal takes that path instead of ending the program
  // between two steps. A second Ctrl-C ends it at once, as the person asks.
  StopGuard guard(StopGuard::SecondInterrupt::EndAtOnce);
  session.stop_requested = &StopGuard::Requested;
  try {
    OpenDeviceRun(run, globals);
    if (!run.host.Find(args.method, ddc::kMethodKind)) {
      throw InputError("no method is named \"" + args.method +
                       "\"; list the methods with: ddhost items --kind methods");
    }
    // Dialogues and sends of the connection do not count towards the abort point.
    session.events = 0;
    session.abort_at = args.abort_at;
    auto print_transcript = [&] {
      if (scripted) {
        for (const std::string& line : scripted->Transcript()) {
          std::cout << RenderText(line, session.language) << '\n';
        }
      }
    };
    // A signal during the connection: the method has not begun, nothing is to be undone.
    if (StopGuard::Requested()) {
      std::cerr << "ddhost: stopped by " << StopGuard::SignalName(StopGuard::Signal()) << " before "
                << args.method << " began\n";
      StopGuard::EndAsSignalled();
      return kExitDevice;
    }
    try {
      run.session->RunMethod(args.method);
    } catch (const MethodAborted& e) {
      // What the abort path showed (the reminders of the abort methods) comes before the end.
      print_transcript();
      std::cout.flush();
      run.SaveOffline();
      if (StopGuard::Requested() && StopGuard::Signal() != SIGINT) {
        std::cerr << "ddhost: " << args.method << " was stopped by "
                  << StopGuard::SignalName(StopGuard::Signal()) << " and took its abort path\n";
        StopGuard::EndAsSignalled();
      }
      const int status = ReportDeviceError(e);
      ReportScript(scripted);
      return status;
    }
    run.SaveOffline();
    print_transcript();
    ReportScript(scripted);
    PrintNotes(run.host);
    return kExitOk;
  } catch (const DeviceError& e) {
    return ReportDeviceError(e);
  }
}

namespace {

fs::path ExecutableFolder() {
  std::error_code error;
  fs::path exe = fs::read_symlink("/proc/self/exe", error);
  return error ? fs::current_path(error) : exe.parent_path();
}

}  // namespace

fs::path MessageCataloguesFolder() {
  const fs::path folder = ExecutableFolder();
  std::error_code error;
  const fs::path built = (folder / DDHOST_BUILD_LOCALE_DIR).lexically_normal();
  if (fs::is_directory(built, error)) return built;
  return (folder / DDHOST_LOCALE_DIR).lexically_normal();
}

fs::path DefaultModulePath() {
  std::error_code error;
  const fs::path folder = ExecutableFolder();
  // A build keeps the module beside ddhost; an installed tree keeps it in its module folder.
  fs::path beside = folder / DDHOST_DEFAULT_MODULE;
  if (fs::exists(beside, error)) return beside;
  return (folder / DDHOST_MODULE_DIR / DDHOST_DEFAULT_MODULE).lexically_normal();
}

int RunInfo(const GlobalOptions& globals, bool json) {
  Component component = LoadComponent(globals, false);
  Json doc = InfoJson(component);
  if (json) {
    std::cout << Dump(doc) << '\n';
  } else {
    PrintInfoText(doc);
  }
  return kExitOk;
}

int RunItems(const GlobalOptions& globals, const std::vector<std::string>& words, bool json) {
  std::vector<std::int32_t> kinds = KindsOf(words);
  Component component;
  Host host;
  component = LoadComponent(globals, true);
  AttachComponent(host, component);
  Json list = Json::array();
  std::string text;
  for (const Ref<HostItemEntry>& entry : host.Items()) {
    const std::int32_t kind = entry->base().item_kind();
    if (!kinds.empty() && std::find(kinds.begin(), kinds.end(), kind) == kinds.end()) continue;
    const std::string name = entry->base().name();
    list.push_back({{"name", name}, {"kind", kind}});
    text += std::to_string(kind) + " " + name + "\n";
  }
  if (json) {
    std::cout << Dump(list) << '\n';
  } else {
    std::cout << text;
  }
  return kExitOk;
}

int RunDescribe(const GlobalOptions& globals, const DescribeArgs& args) {
  DescribeOptions options;
  options.kinds = KindsOf(args.kinds);
  options.names = args.names;
  options.values = GatherValues(args.values);
  Component component;
  Host host;
  host.Context().methods.language = *SectionForLanguage(globals.lang);
  component = LoadComponent(globals, true);
  AttachComponent(host, component);
  ApplyValues(host, options.values);
  std::vector<std::string> failures;
  Json doc = Describe(host, component.info, options, failures);
  if (globals.lang_given) RenderTexts(doc, *SectionForLanguage(globals.lang));
  std::cout << Dump(doc) << '\n';
  PrintNotes(host);
  for (const std::string& failure : failures) {
    std::cerr << "ddhost: the component failed a request about " << failure << '\n';
  }
  return failures.empty() ? kExitOk : kExitDevice;
}

int RunMenu(const GlobalOptions& globals, const MenuArgs& args) {
  const std::string section = *SectionForLanguage(globals.lang);
  auto print = [&](const MenuNode& tree) {
    if (args.json) {
      std::cout << Dump(MenuTreeJson(tree)) << '\n';
    } else {
      std::cout << RenderMenuTree(tree);
    }
  };
  // Offline, the menus are those the description made for preparing a configuration.
  auto offline_options = [&](Host& host, const Component& component, MenuTreeOptions& options) {
    if (!globals.offline) return args.name;
    options.menu_for = [prefix = component.prefix](const std::string& menu) {
      return OfflineMenuFor(prefix, menu);
    };
    const std::string twin = options.menu_for(args.name);
    return host.Find(twin, ddc::kMenuKind) ? twin : args.name;
  };
  // A value the host does not hold is a default, not a reading. The host's own variables have
  // no other value; offline without a file every value starts at its default.
  auto missing = [&](Host& host, const char* why) {
    return [&host, why](const std::string& name,
                        const HostVariableItem& variable) -> std::optional<std::string> {
      const bool local =
          variable.class_flags() && variable.class_flags()->flags().test(kLocalClassFlag);
      if (local || host.Context().values.Find(name) != nullptr) return std::nullopt;
      return std::string(why);
    };
  };
  const char* why_missing = globals.offline ? "not in the file" : "not read";
  const bool defaults_are_values = globals.offline && globals.config.empty();
  if (args.read) {
    if (!args.values.sets.empty() || (!globals.offline && !args.values.config.empty())) {
      throw InputError("--read takes the values from the device; leave out --set and --config");
    }
    DeviceRun run;
    try {
      OpenDeviceRun(run, globals);
      MenuTreeOptions options;
      const std::string root = offline_options(run.host, run.component, options);
      ReadReport report =
          run.session->Read(TreeVariables(BuildMenuTree(run.host, root, section, options)));
      options.every_value = true;
      if (!defaults_are_values) options.missing = missing(run.host, why_missing);
      print(BuildMenuTree(run.host, root, section, options));
      // Offline a value can only be absent from the file, which the tree shows where it stands.
      if (run.session->offline()) report.failed.clear();
      return FinishRead(run.host, report);
    } catch (const DeviceError& e) {
      return ReportDeviceError(e);
    }
  }
  const std::vector<NamedValue> values = GatherValues(args.values);
  Host host;
  host.Context().methods.language = section;
  Component component = LoadComponent(globals, true);
  AttachComponent(host, component);
  ApplyValues(host, values);
  MenuTreeOptions options;
  const std::string root = offline_options(host, component, options);
  if (!defaults_are_values) options.missing = missing(host, why_missing);
  print(BuildMenuTree(host, root, section, options));
  PrintNotes(host);
  return kExitOk;
}

int RunTrace(const GlobalOptions& globals, const TraceArgs& args) {
  std::optional<std::int32_t> kind = KindFromWord(args.kind);
  if (!kind) {
    throw InputError("unknown kind \"" + args.kind + "\"; use one of: " + KindWords());
  }
  const std::map<std::string, Op> ops = {
      {"attrs", Op::Attrs}, {"validity", Op::Validity}, {"body", Op::Body}};
  auto op = ops.find(args.op);
  if (op == ops.end()) {
    throw InputError("unknown --op \"" + args.op + "\"; use one of: attrs validity body");
  }
  if (OperationName(*kind, op->second).empty()) {
    throw InputError("--op " + args.op + " does not apply to a " + SingularWord(*kind) + "; " +
                     (op->second == Op::Body ? "only methods have a body"
                                             : "only variables and methods have a validity"));
  }
  if (args.abort_at && *args.abort_at < 1) {
    throw InputError("--abort-at " + std::to_string(*args.abort_at) +
                     ": give the number of the dialogue or send to abort at, 1 or more");
  }
  std::vector<NamedValue> values = GatherValues(args.values);
  Component component;
  Host host;
  MethodSession& session = host.Context().methods;
  session.language = *SectionForLanguage(globals.lang);
  session.ui = std::make_shared<ScriptedUi>(args.inputs);
  session.abort_at = args.abort_at;
  component = LoadComponent(globals, true);
  ConcealSecrets(session, ProfileFor(component.prefix));
  AttachComponent(host, component);
  if (!host.Find(args.name, *kind)) {
    throw InputError("no " + SingularWord(*kind) + " is named \"" + args.name +
                     "\"; list the names with: ddhost items --kind " + SingularWord(*kind));
  }
  ApplyValues(host, values);
  TraceResult result = host.Trace(*kind, op->second, args.name);
  for (const std::string& line : result.lines) std::cout << line << '\n';
  std::cout.flush();
  PrintNotes(host);
  if (result.error) {
    std::cerr << "ddhost: " << OperationName(*kind, op->second) << "(" << Quote(args.name)
              << ") failed: " << *result.error << '\n';
    return kExitDevice;
  }
  return kExitOk;
}

int RunRegister(const GlobalOptions& globals) {
  std::shared_ptr<ddc::Module> module = LoadModule(globals);
  ddc::ComponentRegistry registry;
  CheckRegistryWritable(registry.File());
  // Read first: a malformed registry is reported before the module touches it.
  const std::vector<ddc::ClassRegistration> before = ClassesOf(registry, module->Path());
  module->RegisterServer();
  std::vector<ddc::ClassRegistration> classes = ClassesOf(registry, module->Path());
  if (classes.empty()) {
    std::cerr << "ddhost: " << module->Path().string()
              << " reported success but registered no class in " << registry.File().string()
              << '\n';
    return kExitDevice;
  }
  std::cout << (classes == before ? "already registered: " : "registered ")
            << module->Path().string() << " in " << registry.File().string() << ":\n";
  for (const ddc::ClassRegistration& c : classes) {
    std::cout << "  " << c.progid << " " << c.clsid << '\n';
  }
  return kExitOk;
}

int RunUnregister(const GlobalOptions& globals) {
  std::shared_ptr<ddc::Module> module = LoadModule(globals);
  ddc::ComponentRegistry registry;
  CheckRegistryWritable(registry.File());
  std::vector<ddc::ClassRegistration> before = ClassesOf(registry, module->Path());
  module->UnregisterServer();
  std::vector<ddc::ClassRegistration> after = ClassesOf(registry, module->Path());
  std::vector<ddc::ClassRegistration> removed;
  for (const ddc::ClassRegistration& c : before) {
    if (std::find(after.begin(), after.end(), c) == after.end()) removed.push_back(c);
  }
  if (removed.empty()) {
    std::cout << "nothing of " << module->Path().string() << " was registered in "
              << registry.File().string() << '\n';
    return kExitOk;
  }
  std::cout << "removed from " << registry.File().string() << ":\n";
  for (const ddc::ClassRegistration& c : removed) {
    std::cout << "  " << c.progid << " " << c.clsid << '\n';
  }
  return kExitOk;
}

int RunList(bool json) {
  ddc::ComponentRegistry registry;
  Json list = Json::array();
  for (const ddc::ClassRegistration& c : registry.Classes()) {
    std::error_code error;
    list.push_back({{"progid", c.progid},
                    {"clsid", c.clsid},
                    {"module", c.module},
                    {"module_exists", fs::is_regular_file(c.module, error)}});
  }
  if (json) {
    std::cout << Dump(list) << '\n';
    return kExitOk;
  }
  if (list.empty()) {
    // On stderr: the listing itself stays empty for scripts that count its lines.
    std::cerr << "ddhost: no component is registered in " << registry.File().string()
              << "; enter one with: ddhost register [--module PATH]\n";
  }
  for (const Json& c : list) {
    std::cout << c["progid"].get<std::string>() << "  " << c["clsid"].get<std::string>() << "  "
              << c["module"].get<std::string>()
              << (c["module_exists"].get<bool>() ? "" : "  (module file missing)") << '\n';
  }
  return kExitOk;
}

}  // namespace ddhost::cli
