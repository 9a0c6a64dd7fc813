// ddhost items: the names of the registered items.
#include <algorithm>
#include <iostream>

#include <CLI/CLI.hpp>

#include "commands.hpp"
#include "device_run.hpp"
#include "subcommands.hpp"

namespace ddhost::cli {

namespace {

// Holds what CLI11 fills in for the items subcommand. It is shared by pointer because the run and
// prints_json callbacks read it after parsing, when AddItems has long returned.
struct ItemsArgs {
  std::vector<std::string> kinds;
  bool json = false;
};

int RunItems(const GlobalOptions& globals, const std::vector<std::string>& words, bool json) {
  // An empty list of kinds means no filter: every registered item is listed.
  std::vector<std::int32_t> kinds = KindsOf(words);
  Component component;
  Host host;
  component = LoadComponent(globals, true);
  // The component is attached before host.Items() is walked, so the items listed are the
  // component's.
  AttachComponent(host, component);
  Json list = Json::array();
  std::string text;
  // One pass fills both outputs; each text line is the kind code, a space and the name, for
  // example kind 2 named "x" gives "2 x".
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

Subcommand AddItems(CLI::App& app, const GlobalOptions& globals) {
  auto args = std::make_shared<ItemsArgs>();
  CLI::App* command = app.add_subcommand("items", "List the registered items");
  command
      ->add_option("--kind", args->kinds,
                   "Only items of this kind: variable, command, menu, method, relation, array or "
                   "collection, singular or plural (repeatable)")
      ->type_name("KIND")
      ->allow_extra_args(false);
  command->add_flag("--json", args->json, "Print JSON");
  // The run lambda holds globals by reference, so main's GlobalOptions must outlive every call to
  // run.
  return {.command = command,
          .run = [&globals, args] { return RunItems(globals, args->kinds, args->json); },
          .prints_json = [args] { return args->json; }};
}

}  // namespace

const SubcommandRegistration kItems{kItemsPosition, AddItems};

}  // namespace ddhost::cli
