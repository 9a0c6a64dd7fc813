// ddhost diff: the values in which two configurations differ, or a configuration and the device.
#include <algorithm>
#include <iostream>
#include <map>
#include <memory>
#include <set>

#include <CLI/CLI.hpp>

#include "commands.hpp"
#include "ddhost/configuration.hpp"
#include "ddhost/display.hpp"
#include "ddhost/session.hpp"
#include "ddhost/values.hpp"
#include "device_run.hpp"
#include "subcommands.hpp"

namespace ddhost::cli {

namespace {

/// diff's exit statuses, as diff(1) has them: trouble is 2 whatever went wrong, so that a
/// script never takes a failed comparison for a difference.
constexpr int kSame = 0;
constexpr int kDiffer = 1;
constexpr int kTrouble = 2;

struct DiffArgs {
  std::string first;
  /// Empty: the first file is compared with the device.
  std::string second;
  /// Also the values that change by themselves (measured values, totals).
  bool all = false;
};

/// Class flag 9 (DYNAMIC): a value the device changes by itself, different at every look.
constexpr std::size_t kDynamicClassFlag = 9;

bool Dynamic(Host& host, const std::string& name) {
  const Ref<HostVariableItem> variable = host.Described(name);
  if (!variable) return false;
  return variable->class_flags() && variable->class_flags()->flags().test(kDynamicClassFlag);
}

/// One side's value of a variable as people read it.
struct ShownSide {
  std::string label;
  std::string text;
};

/// One side of the comparison: its values by name, in the order it names them.
struct Side {
  std::string title;
  std::map<std::string, ddc::Variant> values;
  std::vector<std::string> order;
  /// Names the device did not give, with why ("not valid in the device's configuration").
  std::map<std::string, std::string> missing;
};

Side FileSide(const std::string& file) {
  Side side;
  side.title = file;
  for (NamedValue& v : LoadConfig(file)) {
    if (side.values.count(v.name) == 0) side.order.push_back(v.name);
    side.values[v.name] = std::move(v.value);
  }
  return side;
}

/// The value, its unit and an enumeration's text, as `read` shows them, under the host's
/// present values (a unit follows the unit selector of the same side). `name` must be a variable
/// of the description.
ShownSide Show(Host& host, const std::string& name, const std::string& section) {
  const Ref<HostVariableItem> variable = host.Described(name);
  ShownSide shown;
  shown.label = variable->label() ? RenderText(*variable->label(), section) : "";
  if (shown.label.empty()) shown.label = name;
  const ddc::Variant value = variable->CurrentValue();
  shown.text = value.is_text() ? "\"" + value.as_text() + "\"" : ShownValue(*variable, value);
  if (variable->unit()) {
    const std::string unit = RenderText(*variable->unit(), section);
    if (!unit.empty()) shown.text += " " + unit;
  }
  if (std::optional<std::string> text = EnumerationValueText(*variable, value, section)) {
    if (!text->empty()) shown.text += " (" + *text + ")";
  }
  return shown;
}

/// The names' values as shown under a file's configuration: a host of its own holds the file's
/// values, so that nothing of the other side decides its units.
std::map<std::string, ShownSide> ShowFile(const GlobalOptions& globals, const Side& side,
                                          const std::vector<std::string>& names,
                                          const std::string& section) {
  // The component outlives the host that holds its items.
  const Component component = LoadComponent(globals, true);
  Host host;
  host.Context().methods.language = section;
  AttachComponent(host, component);
  for (const auto& [name, value] : side.values) {
    if (!host.Find(name, ddc::kVariableKind)) continue;
    try {
      host.SetValue(name, value);
    } catch (const InputError& e) {
      throw InputError(side.title + ": " + name + ": " + e.what());
    }
  }
  std::map<std::string, ShownSide> shown;
  for (const std::string& name : names) {
    const auto value = side.values.find(name);
    if (value == side.values.end()) continue;
    // A name the description does not know is shown as the file has it.
    shown[name] = host.Find(name, ddc::kVariableKind) ? Show(host, name, section)
                                                      : ShownSide{name, value->second.to_string()};
  }
  return shown;
}

int RunDiff(const GlobalOptions& globals, const DiffArgs& args) {
  const std::string section = *SectionForLanguage(globals.lang);
  Side first = FileSide(args.first);
  Side second;
  std::map<std::string, ShownSide> second_shown;
  DeviceRun run;
  const bool against_device = args.second.empty();
  if (against_device) {
    OpenDeviceRun(run, globals);
    second.title = globals.offline ? globals.config : "the device";
    std::vector<std::string> known;
    for (const std::string& name : first.order) {
      if (!run.host.Find(name, ddc::kVariableKind)) {
        std::cerr << "ddhost: diff: " << first.title << " names " << name
                  << ", which this description does not know; it is left out\n";
      } else if (!run.host.Context().secrets.IsSecret(name)) {
        known.push_back(name);
      }
    }
    const ReadReport report = run.session->Read(known);
    if (!report.failed.empty()) {
      throw DeviceError(report.failed.front().first + " could not be read (" +
                        report.failed.front().second + ")");
    }
    for (const std::string& name : known) {
      second.order.push_back(name);
      if (std::find(report.invalid.begin(), report.invalid.end(), name) != report.invalid.end()) {
        second.missing[name] = "not valid in the device's configuration";
      } else {
        second.values[name] =
            run.host.Find(name, ddc::kVariableKind)->As<HostVariableItem>()->CurrentValue();
      }
    }
  } else {
    second = FileSide(args.second);
  }

  // Every name of either side once, the first side's order first.
  std::vector<std::string> names = first.order;
  for (const std::string& name : second.order) {
    if (!first.values.count(name)) names.push_back(name);
  }
  // Access codes are compared by nobody: a file never keeps one on purpose.
  Component component;
  Host description;
  if (!against_device) {
    component = LoadComponent(globals, true);
    AttachComponent(description, component);
  }
  Host& names_host = against_device ? run.host : description;
  const Secrets& secrets = names_host.Context().secrets;
  std::vector<std::string> differing;
  std::size_t compared = 0;
  for (const std::string& name : names) {
    if (secrets.IsSecret(name)) continue;
    if (!args.all && Dynamic(names_host, name)) continue;
    ++compared;
    if (against_device && !second.values.count(name) && !second.missing.count(name)) continue;
    const auto a = first.values.find(name);
    const auto b = second.values.find(name);
    const bool same = a != first.values.end() && b != second.values.end() &&
                      SameConfigurationValue(a->second, b->second);
    if (!same) differing.push_back(name);
  }

  const std::map<std::string, ShownSide> first_shown = ShowFile(globals, first, differing, section);
  if (against_device) {
    for (const std::string& name : differing) {
      if (second.values.count(name)) second_shown[name] = Show(run.host, name, section);
    }
  } else {
    second_shown = ShowFile(globals, second, differing, section);
  }
  auto side_text = [](const Side& side, const std::map<std::string, ShownSide>& shown,
                      const std::string& name) -> std::string {
    if (auto s = shown.find(name); s != shown.end()) return s->second.text;
    if (auto m = side.missing.find(name); m != side.missing.end()) return "(" + m->second + ")";
    return "(not in " + side.title + ")";
  };
  if (!differing.empty()) {
    std::cout << "--- " << first.title << "\n+++ " << second.title << '\n';
  }
  for (const std::string& name : differing) {
    std::string label = name;
    if (auto s = first_shown.find(name); s != first_shown.end()) label = s->second.label;
    if (auto s = second_shown.find(name); s != second_shown.end()) label = s->second.label;
    std::cout << label << " (" << name << "): " << side_text(first, first_shown, name) << " -> "
              << side_text(second, second_shown, name) << '\n';
  }
  std::cerr << "ddhost: diff: " << differing.size() << " of " << compared << " values differ"
            << (args.all ? "" : " (measured and counted values left out; --all compares them)")
            << '\n';
  return differing.empty() ? kSame : kDiffer;
}

Subcommand AddDiff(CLI::App& app, const GlobalOptions& globals) {
  auto args = std::make_shared<DiffArgs>();
  CLI::App* diff = app.add_subcommand(
      "diff",
      "List the values that differ between two configuration files, or between a configuration "
      "file and the device, by label and name with units; exit 0 when none differ, 1 when some "
      "do, 2 on trouble");
  diff->add_option("FILE", args->first,
                   "A configuration file that ddhost upload wrote; alone it is compared with the "
                   "device (or the --offline --config file)")
      ->required();
  diff->add_option("OTHER", args->second, "A second configuration file to compare it with");
  diff->add_flag("--all", args->all,
                 "Also compare the values that change by themselves (measured values, totals), "
                 "which differ at every look");
  return {.command = diff, .run = [&globals, args]() -> int {
            try {
              return RunDiff(globals, *args);
            } catch (const std::exception& e) {
              std::cerr << "ddhost: diff: " << e.what() << '\n';
              return kTrouble;
            }
          }};
}

}  // namespace

const SubcommandRegistration kDiff{kDiffPosition, AddDiff};

}  // namespace ddhost::cli
