// The subcommands of the ddhost command line.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace ddhost::cli {

/// Exit statuses.
inline constexpr int kExitOk = 0;
inline constexpr int kExitDevice = 1;
inline constexpr int kExitUsage = 2;

/// Options accepted before or after any subcommand.
struct GlobalOptions {
  std::string module;
  std::string device;
  std::string lang = "en";
  /// Whether --lang was given: describe renders texts for people only then.
  bool lang_given = false;
  bool log_frames = false;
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
};

struct TraceArgs {
  std::string kind;
  std::string name;
  std::string op = "attrs";
  ValueOptions values;
  std::vector<std::string> inputs;
  std::optional<int> abort_at;
};

/// The module ddhost loads without --module: the component beside the ddhost executable.
std::filesystem::path DefaultModulePath();

int RunInfo(const GlobalOptions& globals, bool json);
int RunItems(const GlobalOptions& globals, const std::vector<std::string>& kinds, bool json);
int RunDescribe(const GlobalOptions& globals, const DescribeArgs& args);
int RunTrace(const GlobalOptions& globals, const TraceArgs& args);
int RunMenu(const GlobalOptions& globals, const MenuArgs& args);
int RunRegister(const GlobalOptions& globals);
int RunUnregister(const GlobalOptions& globals);
int RunList(bool json);

}  // namespace ddhost::cli
