// What the subcommands of the ddhost command line share.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ddhost/describe.hpp"
#include "ddhost/host.hpp"
#include "ddhost/session.hpp"
#include "ddhost/values.hpp"

namespace CLI {
class App;
}

namespace ddhost::cli {

/// Exit statuses.
inline constexpr int kExitOk = 0;
inline constexpr int kExitDevice = 1;
inline constexpr int kExitUsage = 2;

/// Options accepted before or after any subcommand.
struct GlobalOptions {
  std::string module;
  std::string device;
  /// Every --device given: simulate serves several on one line, the other commands take one.
  std::vector<std::string> devices;
  /// The device is the one with this tag (command 11), in place of a polling address.
  std::string tag;
  /// Requests sent for one command at most while the device answers busy or with a delayed
  /// response that has not finished.
  int busy_retries = 10;
  std::string lang = "en";
  /// Whether --lang was given: describe renders texts for people only then.
  bool lang_given = false;
  /// --log-frames: empty without it, "on", or "raw" to show secrets' bytes as well.
  std::string log_frames;
  /// The device's polling address; without it ddhost asks the addresses 0 to 15 in turn.
  std::optional<int> polling_address;
  /// Work on a configuration file (`config`, when given) in place of a device.
  bool offline = false;
  std::string config;
};

/// Current values given on the command line.
struct ValueOptions {
  std::vector<std::string> sets;
  std::string config;
};

struct ReadArgs {
  std::vector<std::string> names;
  bool json = false;
  /// --watch: read again every so many seconds until stopped.
  std::optional<double> watch_seconds;
};

/// Where ddhost keeps what lasts between runs: $XDG_STATE_HOME/ddhost, else
/// ~/.local/state/ddhost; nothing when neither variable is set.
std::optional<std::filesystem::path> StateFolder();

/// The state file of the built-in simulated device: $XDG_STATE_HOME/ddhost/sim-state.json, else
/// ~/.local/state/ddhost/sim-state.json. Throws InputError when neither folder is known.
std::filesystem::path DefaultSimStateFile();

/// The module ddhost loads without --module: the component beside the ddhost executable.
std::filesystem::path DefaultModulePath();

/// The folder of ddhost's message catalogues, found relative to the ddhost executable: the
/// build's locale folder, else the installed tree's.
std::filesystem::path MessageCataloguesFolder();

/// --set NAME=VALUE and --config FILE: current values for a command that asks the component.
void AddValueOptions(CLI::App* command, ValueOptions& values);
/// --abort-at N: the dialogue or send to abort a method at.
void AddAbortAtOption(CLI::App* command, std::optional<int>& abort_at);

/// The values that --set and --config give, a later value of a name in place of an earlier one.
std::vector<NamedValue> GatherValues(const ValueOptions& options);
/// Gives the host the values; a refused one is named with where it came from.
void ApplyValues(Host& host, const std::vector<NamedValue>& values);
/// The item kinds that words such as "variable" or "menus" name; an unknown word is an InputError.
std::vector<std::int32_t> KindsOf(const std::vector<std::string>& words);
/// "variable", "menu", ...: a kind as one word.
std::string SingularWord(std::int32_t kind);
/// JSON as ddhost prints it: indented by two, invalid UTF-8 replaced.
std::string Dump(const Json& doc);
/// The dialogues a script answered, as people read them.
void PrintTranscript(const ScriptedUi& scripted, const std::string& section);
/// What a script's answers left to say after a method or an edit action ran: why they did not fit
/// the dialogues, or that some were not asked for.
void ReportScript(const std::shared_ptr<ScriptedUi>& scripted);

/// ddhost without a subcommand: identity, decoded status, measured values and the top menus.
int RunOverview(const GlobalOptions& globals);
/// read --watch: the values read again and again until a stop signal.
int RunReadWatch(const GlobalOptions& globals, const ReadArgs& args);

}  // namespace ddhost::cli
