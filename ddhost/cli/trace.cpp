// ddhost trace: every host call the component makes in one request.
#include <iostream>
#include <map>

#include <CLI/CLI.hpp>

#include "commands.hpp"
#include "device_profiles.hpp"
#include "device_run.hpp"
#include "subcommands.hpp"

namespace ddhost::cli {

namespace {

// Filled by CLI11 through the shared pointer that AddTrace makes; `op` starts as "attrs" so that
// the option may be left out, and an unset `abort_at` means no abort is scripted.
struct TraceArgs {
  std::string kind;
  std::string name;
  std::string op = "attrs";
  ValueOptions values;
  std::vector<std::string> inputs;
  std::optional<int> abort_at;
};

// Every argument is checked before the component is loaded, so a mistyped word fails without that
// work; only the name check has to wait until the component is attached.
int RunTrace(const GlobalOptions& globals, const TraceArgs& args) {
  std::optional<std::int32_t> kind = KindFromWord(args.kind);
  if (!kind) {
    throw InputError("unknown kind \"" + args.kind + "\"; use one of: " + KindWords());
  }
  // The only words --op accepts; any other word, including a different case of one of these, is
  // refused below.
  const std::map<std::string, Op> ops = {
      {"attrs", Op::Attrs}, {"validity", Op::Validity}, {"body", Op::Body}};
  auto op = ops.find(args.op);
  if (op == ops.end()) {
    throw InputError("unknown --op \"" + args.op + "\"; use one of: attrs validity body");
  }
  // An empty operation name marks a kind and op pair that has no operation, such as --op body for
  // a variable, which the message then explains.
  if (OperationName(*kind, op->second).empty()) {
    throw InputError("--op " + args.op + " does not apply to a " + SingularWord(*kind) + "; " +
                     (op->second == Op::Body ? "only methods have a body"
                                             : "only variables and methods have a validity"));
  }
  // The dialogues and sends are counted from 1, so 0 or a negative number is refused; an unset
  // option passes.
  if (args.abort_at && *args.abort_at < 1) {
    throw InputError("--abort-at " + std::to_string(*args.abort_at) +
                     ": give the number of the dialogue or send to abort at, 1 or more");
  }
  std::vector<NamedValue> values = GatherValues(args.values);
  Component component;
  Host host;
  MethodSession& session = host.Context().methods;
  // The session's language, scripted answers and abort point are set before the component is
  // attached to the host.
  session.language = *SectionForLanguage(globals.lang);
  session.ui = std::make_shared<ScriptedUi>(args.inputs);
  session.abort_at = args.abort_at;
  component = LoadComponent(globals, true);
  ConcealSecrets(session, ProfileFor(component.prefix));
  AttachComponent(host, component);
  // The lookup runs only after AttachComponent, so it sees the loaded component's items; the
  // values are applied only once the name is known.
  if (!host.Find(args.name, *kind)) {
    throw InputError("no " + SingularWord(*kind) + " is named \"" + args.name +
                     "\"; list the names with: ddhost items --kind " + SingularWord(*kind));
  }
  ApplyValues(host, values);
  TraceResult result = host.Trace(*kind, op->second, args.name);
  for (const std::string& line : result.lines) std::cout << line << '\n';
  // Standard output is flushed before the notes and the error go out, so the trace lines come
  // first when both streams share one terminal; the trace lines are printed even when the call
  // failed.
  std::cout.flush();
  PrintNotes(host);
  if (result.error) {
    std::cerr << "ddhost: " << OperationName(*kind, op->second) << "(" << Quote(args.name)
              << ") failed: " << *result.error << '\n';
    return kExitDevice;
  }
  return kExitOk;
}

Subcommand AddTrace(CLI::App& app, const GlobalOptions& globals) {
  auto args = std::make_shared<TraceArgs>();
  CLI::App* command =
      app.add_subcommand("trace", "Print every host call the component makes in one request");
  command
      ->add_option(
          "KIND", args->kind,
          "variable, command, menu, method, relation, array or collection (singular or plural)")
      ->required();
  command->add_option("NAME", args->name, "The item's name (ddhost items lists them)")->required();
  command->add_option("--op", args->op, "attrs (default), validity or body")->type_name("OP");
  AddValueOptions(command, args->values);
  command->add_option("--input", args->inputs, "Answer of the next prompt (repeatable)")
      ->type_name("VALUE")
      ->allow_extra_args(false);
  AddAbortAtOption(command, args->abort_at);
  // The lambda holds the shared pointer, which keeps the parsed arguments alive after AddTrace
  // returns; `globals` is captured by reference and read only when the command runs.
  return {.command = command,
          .run = [&globals, args] { return RunTrace(globals, *args); },
          .own_config = &args->values.config};
}

}  // namespace

const SubcommandRegistration kTrace{kTracePosition, AddTrace};

}  // namespace ddhost::cli
