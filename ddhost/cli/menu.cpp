// ddhost menu: the menu tree below a menu, with the values its entries show.
#include <iostream>

#include <CLI/CLI.hpp>

#include "commands.hpp"
#include "ddhost/menu_tree.hpp"
#include "device_profiles.hpp"
#include "device_run.hpp"
#include "subcommands.hpp"

namespace ddhost::cli {

namespace {

struct MenuArgs {
  std::string name = "root_menu";
  ValueOptions values;
  bool json = false;
  /// Read the tree's variables from the device first and show every value.
  bool read = false;
};

int RunMenu(const GlobalOptions& globals, const MenuArgs& args) {
  const std::string section = *SectionForLanguage(globals.lang);
  auto print = [&](const MenuNode& tree) {
    if (args.json) {
      std::cout << Dump(MenuTreeJson(tree)) << '\n';
    } else {
      std::cout << RenderMenuTree(tree);
    }
  };
  // Offline, the menus are those the description made for preparing a configuration.
  auto offline_options = [&](Host& host, const Component& component, MenuTreeOptions& options) {
    if (!globals.offline) return args.name;
    options.menu_for = [prefix = component.prefix](const std::string& menu) {
      return OfflineMenuFor(prefix, menu);
    };
    const std::string twin = options.menu_for(args.name);
    return host.Find(twin, ddc::kMenuKind) ? twin : args.name;
  };
  // A value the host does not hold is a default, not a reading. The host's own variables have
  // no other value; offline without a file every value starts at its default.
  auto missing = [&](Host& host, const char* why) {
    return [&host, why](const std::string& name,
                        const HostVariableItem& variable) -> std::optional<std::string> {
      const bool local =
          variable.class_flags() && variable.class_flags()->flags().test(kLocalClassFlag);
      if (local || host.Context().values.Find(name) != nullptr) return std::nullopt;
      return std::string(why);
    };
  };
  const char* why_missing = globals.offline ? "not in the file" : "not read";
  const bool defaults_are_values = globals.offline && globals.config.empty();
  if (args.read) {
    if (!args.values.sets.empty() || (!globals.offline && !args.values.config.empty())) {
      throw InputError("--read takes the values from the device; leave out --set and --config");
    }
    DeviceRun run;
    try {
      OpenDeviceRun(run, globals);
      MenuTreeOptions options;
      const std::string root = offline_options(run.host, run.component, options);
      ReadReport report =
          run.session->Read(TreeVariables(BuildMenuTree(run.host, root, section, options)));
      options.every_value = true;
      if (!defaults_are_values) options.missing = missing(run.host, why_missing);
      print(BuildMenuTree(run.host, root, section, options));
      // Offline a value can only be absent from the file, which the tree shows where it stands.
      if (run.session->offline()) report.failed.clear();
      return FinishRead(run.host, report);
    } catch (const DeviceError& e) {
      return ReportDeviceError(e);
    }
  }
  const std::vector<NamedValue> values = GatherValues(args.values);
  Host host;
  host.Context().methods.language = section;
  Component component = LoadComponent(globals, true);
  AttachComponent(host, component);
  ApplyValues(host, values);
  MenuTreeOptions options;
  const std::string root = offline_options(host, component, options);
  if (!defaults_are_values) options.missing = missing(host, why_missing);
  print(BuildMenuTree(host, root, section, options));
  PrintNotes(host);
  return kExitOk;
}

Subcommand AddMenu(CLI::App& app, const GlobalOptions& globals) {
  auto args = std::make_shared<MenuArgs>();
  CLI::App* command = app.add_subcommand(
      "menu", "Show the menu tree below a menu, with the values its entries show");
  command->add_option("NAME", args->name, "The menu to start from (default root_menu)");
  AddValueOptions(command, args->values);
  command->add_flag("--json", args->json, "Print the tree as JSON");
  command->add_flag("--read", args->read,
                    "Read the tree's variables from the device first and show every value");
  return {.command = command,
          .run = [&globals, args] { return RunMenu(globals, *args); },
          .prints_json = [args] { return args->json; },
          .own_config = &args->values.config};
}

}  // namespace

const SubcommandRegistration kMenu{kMenuPosition, AddMenu};

}  // namespace ddhost::cli
