// The subcommands of ddhost. Each one adds itself to the command line from its own file, with its
// options, its help and what runs when it is chosen, so that a new command is one new file:
//
//   Subcommand AddFrob(CLI::App& app, const GlobalOptions& globals) {
//     auto args = std::make_shared<FrobArgs>();
//     CLI::App* command = app.add_subcommand("frob", "Frob the device");
//     command->add_flag("--hard", args->hard, "Frob harder");
//     return {.command = command, .run = [&globals, args] { return RunFrob(globals, *args); }};
//   }
//   const SubcommandRegistration kFrob{kFrobPosition, AddFrob};
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "commands.hpp"

namespace CLI {
class App;
}

namespace ddhost::cli {

/// What main needs of a command once the command line is parsed.
struct Subcommand {
  /// The command as it was added to the command line; true once it was chosen.
  CLI::App* command = nullptr;
  /// Runs the chosen command and answers the exit status. Main calls it after the global options
  /// are checked, so it may read them.
  std::function<int()> run;
  /// Whether what the command prints is JSON for programs: its bytes stay exact. Text for people
  /// has the control characters from devices and files escaped.
  std::function<bool()> prints_json = [] { return false; };
  /// The command's own --config, which names the same file as the global --config.
  std::string* own_config = nullptr;
  /// Whether it takes --device more than once.
  bool takes_several_devices = false;
  /// Whether it runs before the global options are checked: help answers whatever they say.
  bool runs_before_checks = false;
};

/// Adds one command to the command line. `globals` are read only when the command runs.
using AddSubcommand = Subcommand (*)(CLI::App& app, const GlobalOptions& globals);

/// Places in `ddhost help`'s list of commands, one for each command, in the order shown.
enum SubcommandPosition : int {
  kInfoPosition,
  kItemsPosition,
  kDescribePosition,
  kMenuPosition,
  kTracePosition,
  kReadPosition,
  kWritePosition,
  kRunPosition,
  kShellPosition,
  kUploadPosition,
  kDownloadPosition,
  kSimulatePosition,
  kScanPosition,
  kServePosition,
  kPublishPosition,
  kRegisterPosition,
  kUnregisterPosition,
  kListPosition,
  kDiffPosition,
  kHelpPosition,
};

/// Registers a command for the command line; made once, at namespace scope, in the command's file.
/// Registrations are only gathered before main begins; nothing changes them afterwards.
struct SubcommandRegistration {
  SubcommandRegistration(SubcommandPosition position, AddSubcommand add);
};

/// Adds every registered command to `app`, in the order of their positions.
std::vector<Subcommand> AddSubcommands(CLI::App& app, const GlobalOptions& globals);

}  // namespace ddhost::cli
