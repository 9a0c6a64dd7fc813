// ddhost describe: what the component answers about its items, as JSON.
#include <iostream>

#include <CLI/CLI.hpp>

#include "commands.hpp"
#include "ddhost/describe.hpp"
#include "device_run.hpp"
#include "subcommands.hpp"

namespace ddhost::cli {

namespace {

struct DescribeArgs {
  ValueOptions values;
  std::vector<std::string> kinds;
  std::vector<std::string> names;
};

// Kind words and values are checked before the module loads, so a mistyped --kind or --set fails
// without touching the component. The language is set before attaching. Texts are rendered for
// people only with --lang; otherwise the raw texts stay in the JSON. The document is printed even
// when requests failed, and any failure still gives exit status 1.
int RunDescribe(const GlobalOptions& globals, const DescribeArgs& args) {
  DescribeOptions options;
  options.kinds = KindsOf(args.kinds);
  options.names = args.names;
  options.values = GatherValues(args.values);
  Component component;
  Host host;
  host.Context().methods.language = *SectionForLanguage(globals.lang);
  component = LoadComponent(globals, true);
  AttachComponent(host, component);
  ApplyValues(host, options.values);
  std::vector<std::string> failures;
  Json doc = Describe(host, component.info, options, failures);
  if (globals.lang_given) RenderTexts(doc, *SectionForLanguage(globals.lang));
  std::cout << Dump(doc) << '\n';
  PrintNotes(host);
  for (const std::string& failure : failures) {
    std::cerr << "ddhost: the component failed a request about " << failure << '\n';
  }
  return failures.empty() ? kExitOk : kExitDevice;
}

Subcommand AddDescribe(CLI::App& app, const GlobalOptions& globals) {
  // Options bind to members of `args`. The shared_ptr keeps them alive for the run lambda after
  // this returns, and `globals` is captured by reference, so it must outlive the run.
  auto args = std::make_shared<DescribeArgs>();
  CLI::App* command =
      app.add_subcommand("describe", "Print what the component answers about its items (JSON)");
  AddValueOptions(command, args->values);
  command
      ->add_option("--kind", args->kinds,
                   "Only items of this kind, singular or plural, as for items (repeatable)")
      ->type_name("KIND")
      ->allow_extra_args(false);
  command->add_option("--name", args->names, "Only the item of this name (repeatable)")
      ->type_name("NAME")
      ->allow_extra_args(false);
  // own_config points at this command's --config string.
  return {.command = command,
          .run = [&globals, args] { return RunDescribe(globals, *args); },
          .prints_json = [] { return true; },
          .own_config = &args->values.config};
}

}  // namespace

const SubcommandRegistration kDescribe{kDescribePosition, AddDescribe};

}  // namespace ddhost::cli
