#include "subcommands.hpp"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <utility>

namespace ddhost::cli {

namespace {

struct Registered {
  SubcommandPosition position;
  AddSubcommand add;
};

// Filled by the registrations' constructors before main; a function's static, so that it exists
// whichever file's registration comes first.
std::vector<Registered>& Registry() {
  static std::vector<Registered> registry;
  return registry;
}

}  // namespace

SubcommandRegistration::SubcommandRegistration(SubcommandPosition position, AddSubcommand add) {
  Registry().push_back({position, add});
}

std::vector<Subcommand> AddSubcommands(CLI::App& app, const GlobalOptions& globals) {
  std::vector<Registered> ordered = Registry();
  std::sort(ordered.begin(), ordered.end(),
            [](const Registered& a, const Registered& b) { return a.position < b.position; });
  const auto shared = std::adjacent_find(
      ordered.begin(), ordered.end(),
      [](const Registered& a, const Registered& b) { return a.position == b.position; });
  if (shared != ordered.end()) {
    // A program fault: two files claimed one place in the list.
    throw std::logic_error("two commands are registered at place " +
                           std::to_string(static_cast<int>(shared->position)) +
                           " of the command list");
  }
  std::vector<Subcommand> commands;
  for (const Registered& r : ordered) commands.push_back(r.add(app, globals));
  return commands;
}

}  // namespace ddhost::cli
