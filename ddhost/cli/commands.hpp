// The subcommands of the ddhost command line.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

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

struct DescribeArgs {
  ValueOptions values;
  std::vector<std::string> kinds;
  std::vector<std::string> names;
};

struct MenuArgs {
  std::string name = "root_menu";
  ValueOptions values;
  bool json = false;
  /// Read the tree's variables from the device first and show every value.
  bool read = false;
};

struct TraceArgs {
  std::string kind;
  std::string name;
  std::string op = "attrs";
  ValueOptions values;
  std::vector<std::string> inputs;
  std::optional<int> abort_at;
};

struct ReadArgs {
  std::vector<std::string> names;
  bool json = false;
  /// --watch: read again every so many seconds until stopped.
  std::optional<double> watch_seconds;
};

struct WriteArgs {
  std::vector<std::string> assignments;
  /// Answers of the dialogues that the variables' edit and write actions open, in order.
  std::vector<std::string> inputs;
  /// The loop was taken out of automatic control: no warning is asked.
  bool yes = false;
};

struct RunArgs {
  std::string method;
  std::vector<std::string> inputs;
  std::optional<int> abort_at;
};

struct UploadArgs {
  /// A file, or "-" for standard output.
  std::string output;
  /// "json" (what download takes back) or "csv".
  std::string format = "json";
};

struct DownloadArgs {
  std::string file;
  bool dry_run = false;
  bool yes = false;
  /// Leave the values that already agree out of the report.
  bool changes_only = false;
};

struct SimulateArgs {
  std::string listen = "127.0.0.1:5094";
  bool listen_given = false;
  /// UDP only; neither this nor tcp_only: TCP and UDP on one port.
  bool udp = false;
  bool tcp_only = false;
  bool serial = false;
  int sessions = 8;
  /// 0: the default, half of the sessions (at least 1).
  int sessions_per_address = 0;
  int max_inactivity_s = 60;
  /// Devices served on one line (--devices N); 0: one per --device.
  int devices = 0;
  /// What every served device does with requests that take it a while.
  double busy_rate = 0;
  int delayed_ms = 0;
  std::uint32_t busy_seed = 1;
};

struct ScanArgs {
  bool json = false;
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

int RunInfo(const GlobalOptions& globals, bool json);
int RunItems(const GlobalOptions& globals, const std::vector<std::string>& kinds, bool json);
int RunDescribe(const GlobalOptions& globals, const DescribeArgs& args);
int RunTrace(const GlobalOptions& globals, const TraceArgs& args);
int RunMenu(const GlobalOptions& globals, const MenuArgs& args);
int RunRead(const GlobalOptions& globals, const ReadArgs& args);
int RunWrite(const GlobalOptions& globals, const WriteArgs& args);
int RunMethod(const GlobalOptions& globals, const RunArgs& args);
/// An interactive session with the device: menus, values, writes and methods, one per line.
int RunShell(const GlobalOptions& globals);
int RunUpload(const GlobalOptions& globals, const UploadArgs& args);
int RunDownload(const GlobalOptions& globals, const DownloadArgs& args);
int RunRegister(const GlobalOptions& globals);
int RunUnregister(const GlobalOptions& globals);
int RunList(bool json);
/// Serves the simulated device over HART-IP or on a pseudo-terminal until SIGINT or SIGTERM.
int RunSimulate(const GlobalOptions& globals, const SimulateArgs& args);
/// ddhost without a subcommand: identity, decoded status, measured values and the top menus.
int RunOverview(const GlobalOptions& globals);
/// read --watch: the values read again and again until a stop signal.
int RunReadWatch(const GlobalOptions& globals, const ReadArgs& args);

/// What main runs for a command that a file of its own adds: set by the command's parser
/// callback when the command was given; empty otherwise.
using CommandRunner = std::function<int()>;
/// ddhost diff: the values that differ between two configurations, or a configuration and the
/// device. `globals` is read only when the command runs.
void AddDiffCommand(CLI::App& app, const GlobalOptions& globals, CommandRunner& chosen);

}  // namespace ddhost::cli
