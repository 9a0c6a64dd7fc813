// ddhost serve: the device in a web browser.
#pragma once

#include <CLI/CLI.hpp>
#include <functional>
#include <optional>

#include "commands.hpp"

namespace ddhost::cli {

/// Adds the serve subcommand to `app`. The returned function runs it when it was chosen on the
/// command line (after parsing, with the global options final) and answers its exit status;
/// nothing when another command was chosen.
std::function<std::optional<int>()> AddServeCommand(CLI::App& app, const GlobalOptions& globals);

}  // namespace ddhost::cli
