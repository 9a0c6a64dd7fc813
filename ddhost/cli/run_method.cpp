// ddhost run: a method of the description run against the device, its dialogues at the terminal
// or answered in order by --input.
#include <csignal>
#include <iostream>

#include <CLI/CLI.hpp>

#include "commands.hpp"
#include "device_run.hpp"
#include "stop_signals.hpp"
#include "subcommands.hpp"

namespace ddhost::cli {

namespace {

struct RunArgs {
  std::string method;
  std::vector<std::string> inputs;
  std::optional<int> abort_at;
};

int RunMethod(const GlobalOptions& globals, const RunArgs& args) {
  if (args.abort_at && *args.abort_at < 1) {
    throw InputError("--abort-at " + std::to_string(*args.abort_at) +
                     ": give the number of the dialogue or send to abort at, 1 or more");
  }
  DeviceRun run;
  MethodSession& session = run.host.Context().methods;
  std::shared_ptr<ScriptedUi> scripted;
  if (args.inputs.empty()) {
    session.ui = TerminalDialogues(std::cin, std::cout);
  } else {
    scripted = std::make_shared<ScriptedUi>(args.inputs);
    session.ui = scripted;
  }
  // A method may leave the device in a state that only its abort path undoes (an output held,
  // the loop out of automatic control): a signal takes that path instead of ending the program
  // between two steps. A second Ctrl-C ends it at once, as the person asks.
  StopGuard guard(StopGuard::SecondInterrupt::EndAtOnce);
  session.stop_requested = &StopGuard::Requested;
  try {
    OpenDeviceRun(run, globals);
    if (!run.host.Find(args.method, ddc::kMethodKind)) {
      throw InputError("no method is named \"" + args.method +
                       "\"; list the methods with: ddhost items --kind methods");
    }
    // Dialogues and sends of the connection do not count towards the abort point.
    session.events = 0;
    session.abort_at = args.abort_at;
    auto print_transcript = [&] {
      if (scripted) {
        for (const std::string& line : scripted->Transcript()) {
          std::cout << RenderText(line, session.language) << '\n';
        }
      }
    };
    // A signal during the connection: the method has not begun, nothing is to be undone.
    if (StopGuard::Requested()) {
      std::cerr << "ddhost: stopped by " << StopGuard::SignalName(StopGuard::Signal()) << " before "
                << args.method << " began\n";
      StopGuard::EndAsSignalled();
      return kExitDevice;
    }
    try {
      run.session->RunMethod(args.method);
    } catch (const MethodAborted& e) {
      // What the abort path showed (the reminders of the abort methods) comes before the end.
      print_transcript();
      std::cout.flush();
      run.SaveOffline();
      if (StopGuard::Requested() && StopGuard::Signal() != SIGINT) {
        std::cerr << "ddhost: " << args.method << " was stopped by "
                  << StopGuard::SignalName(StopGuard::Signal()) << " and took its abort path\n";
        StopGuard::EndAsSignalled();
      }
      const int status = ReportDeviceError(e);
      ReportScript(scripted);
      return status;
    }
    run.SaveOffline();
    print_transcript();
    ReportScript(scripted);
    PrintNotes(run.host);
    return kExitOk;
  } catch (const DeviceError& e) {
    return ReportDeviceError(e);
  }
}

Subcommand AddRun(CLI::App& app, const GlobalOptions& globals) {
  auto args = std::make_shared<RunArgs>();
  CLI::App* command =
      app.add_subcommand("run", "Run a method of the description against the device");
  command->add_option("METHOD", args->method, "The method's name")->required();
  command
      ->add_option("--input", args->inputs,
                   "Answer of the next dialogue (repeatable, in order: \"\" confirms an "
                   "acknowledgement, a selection takes a code or text, a prompt a value; "
                   "without it the dialogues go to the terminal)")
      ->type_name("VALUE")
      ->allow_extra_args(false);
  AddAbortAtOption(command, args->abort_at);
  return {.command = command, .run = [&globals, args] { return RunMethod(globals, *args); }};
}

}  // namespace

const SubcommandRegistration kRun{kRunPosition, AddRun};

}  // namespace ddhost::cli
