// ddhost help [COMMAND]: the help of ddhost or of one of its commands.
#include <iostream>

#include <CLI/CLI.hpp>

#include "commands.hpp"
#include "subcommands.hpp"

namespace ddhost::cli {

namespace {

int RunHelp(CLI::App& app, const std::string& topic) {
  if (topic.empty()) {
    // app.help() would give the help of the chosen subcommand, help itself.
    std::cout << app.get_formatter()->make_help(&app, "ddhost", CLI::AppFormatMode::Normal);
    return kExitOk;
  }
  for (const CLI::App* command : app.get_subcommands({})) {
    if (command->get_name() == topic) {
      std::cout << command->help("ddhost");
      return kExitOk;
    }
  }
  std::cerr << "ddhost: help: no command is named \"" << topic
            << "\"; ddhost help lists the commands\n";
  return kExitUsage;
}

Subcommand AddHelp(CLI::App& app, const GlobalOptions&) {
  auto topic = std::make_shared<std::string>();
  CLI::App* command = app.add_subcommand("help", "Show the help of ddhost or of one command");
  command->add_option("COMMAND", *topic, "The command to explain");
  return {.command = command,
          .run = [&app, topic] { return RunHelp(app, *topic); },
          .runs_before_checks = true};
}

}  // namespace

const SubcommandRegistration kHelp{kHelpPosition, AddHelp};

}  // namespace ddhost::cli
