// ddhost scan: lists every device on a link.
#pragma once

#include <functional>
#include <optional>

#include <CLI/CLI.hpp>

#include "commands.hpp"

namespace ddhost::cli {

/// Adds `scan` to the command line. The function it gives back runs the scan when `scan` was
/// chosen and answers its exit status; otherwise it answers nothing.
std::function<std::optional<int>(const GlobalOptions&)> AddScanCommand(CLI::App& app);

}  // namespace ddhost::cli
