// What the subcommands of ddhost share: values given on the command line, kinds of items, JSON
// and dialogue transcripts as printed, and where ddhost keeps its files.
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

#include <CLI/CLI.hpp>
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

// Both options bind into `values`, which must outlive the parse. allow_extra_args(false) makes
// each --set take exactly one NAME=VALUE, so several values need several --set.
void AddValueOptions(CLI::App* command, ValueOptions& values) {
  command->add_option("--set", values.sets, "Give a variable a current value (repeatable)")
      ->type_name("NAME=VALUE")
      ->allow_extra_args(false);
  command->add_option("--config", values.config, "Load current values from a configuration file")
      ->type_name("FILE");
}

// The callback captures `abort_at` by reference, so it must outlive the parse. It stays empty
// unless --abort-at is given.
void AddAbortAtOption(CLI::App* command, std::optional<int>& abort_at) {
  command
      ->add_option_function<int>(
          "--abort-at", [&abort_at](const int& n) { abort_at = n; },
          "Abort from the N-th dialogue or send on")
      ->type_name("N");
}

// File values come first and --set values after them, so a --set replaces a file value of the same
// name. Example: the file gives a=1, b=2 and --set gives a=5; the merge yields a=5, b=2, with a
// still first. Each value is looked up linearly in `merged`.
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

// Values are given in order. The first refused one stops the rest, and those before it stay set on
// the host. The message is prefixed with the value's origin, so a person sees which file or --set
// it came from.
void ApplyValues(Host& host, const std::vector<NamedValue>& values) {
  for (const NamedValue& v : values) {
    try {
      host.SetValue(v.name, v.value);
    } catch (const InputError& e) {
      throw InputError(v.origin + ": " + e.what());
    }
  }
}

// One unknown word throws before any kind is returned, naming the accepted words. An empty list
// gives no kinds.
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
  // A kind missing from kKindNames is still printable.
  return "item";
}

std::string Dump(const Json& doc) {
  // Indent 2 with spaces. With ensure_ascii false, non-ASCII text stays as UTF-8 and is not
  // escaped. With replace, invalid UTF-8 becomes U+FFFD instead of making dump throw.
  return doc.dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
}

void PrintTranscript(const ScriptedUi& scripted, const std::string& section) {
  for (const std::string& line : scripted.Transcript()) {
    std::cout << RenderText(line, section) << '\n';
  }
}

void ReportScript(const std::shared_ptr<ScriptedUi>& scripted) {
  // A null script means no --input was given, and there is nothing to say. A problem is reported
  // in place of unused answers, never together with them.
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

std::optional<fs::path> StateFolder() {
  const char* state_home = std::getenv("XDG_STATE_HOME");
  // An empty XDG_STATE_HOME counts as unset, as for HOME below.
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
  // Every failed name is reported before the notes. One failure is enough for exit status 1.
  return report.failed.empty() ? kExitOk : kExitDevice;
}

namespace {

fs::path ExecutableFolder() {
  std::error_code error;
  fs::path exe = fs::read_symlink("/proc/self/exe", error);
  // /proc/self/exe exists on Linux. If reading it fails, the working folder stands in; if that
  // fails too, the path is empty.
  return error ? fs::current_path(error) : exe.parent_path();
}

}  // namespace

fs::path MessageCataloguesFolder() {
  const fs::path folder = ExecutableFolder();
  std::error_code error;
  // The macro folders are taken relative to the executable's folder, and lexically_normal folds
  // any "..". The build's folder is chosen only when it exists as a directory; an error counts as
  // absent.
  const fs::path built = (folder / DDHOST_BUILD_LOCALE_DIR).lexically_normal();
  if (fs::is_directory(built, error)) return built;
  return (folder / DDHOST_LOCALE_DIR).lexically_normal();
}

fs::path DefaultModulePath() {
  std::error_code error;
  const fs::path folder = ExecutableFolder();
  // A build keeps the module beside ddhost; an installed tree keeps it in its module folder.
  fs::path beside = folder / DDHOST_DEFAULT_MODULE;
  // An error from exists counts as absent, so the installed location is tried.
  if (fs::exists(beside, error)) return beside;
  return (folder / DDHOST_MODULE_DIR / DDHOST_DEFAULT_MODULE).lexically_normal();
}

}  // namespace ddhost::cli
