// ddhost write: values written to the device, every one checked before anything is sent.
#include <termios.h>
#include <unistd.h>

#include <iostream>

#include <CLI/CLI.hpp>

#include "commands.hpp"
#include "cv80/service_access_code.hpp"
#include "ddhost/display.hpp"
#include "device_run.hpp"
#include "people_output.hpp"
#include "subcommands.hpp"

namespace ddhost::cli {

namespace {

struct WriteArgs {
  std::vector<std::string> assignments;
  /// Answers of the dialogues that the variables' edit and write actions open, in order.
  std::vector<std::string> inputs;
  /// The loop was taken out of automatic control: no warning is asked.
  bool yes = false;
};

/// The echo of a written value: "kg/h (6)", "\"LINE-9\"", "8 s"; a secret concealed.
std::string WrittenValue(Host& host, const std::string& name) {
  if (host.Context().secrets.IsSecret(name)) return std::string(kConcealed);
  const Ref<HostVariableItem> variable =
      host.Find(name, ddc::kVariableKind)->As<HostVariableItem>();
  return EchoValue(*variable, variable->CurrentValue(), host.Context().methods.language);
}

bool ReadsSecret(const GlobalOptions&, const std::string& name) {
  return name == cv80::kAccessCodeVariable;
}

std::string SecretNames(const GlobalOptions&) {
  return cv80::kAccessCodeVariable;
}

/// One line from standard input; at a terminal after a prompt on stderr, without echo.
std::string ReadSecretValue(const std::string& name) {
  const bool terminal = ::isatty(STDIN_FILENO) == 1;
  termios saved{};
  if (terminal && ::tcgetattr(STDIN_FILENO, &saved) == 0) {
    termios quiet = saved;
    quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    quiet.c_lflag |= ECHONL;
    std::cerr << name << " (not shown): " << std::flush;
    ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
  }
  std::string line;
  const bool got = static_cast<bool>(std::getline(std::cin, line));
  if (terminal) ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
  if (!line.empty() && line.back() == '\r') line.pop_back();
  if (!got || line.empty()) {
    throw InputError(name +
                     "=- reads the value from standard input, and none came; type it at "
                     "the prompt or pipe it in, e.g. from a file readable only by you");
  }
  return line;
}

int RunWrite(const GlobalOptions& globals, const WriteArgs& args) {
  std::vector<std::pair<std::string, ddc::Variant>> values;
  for (const std::string& argument : args.assignments) {
    const auto eq = argument.find('=');
    if (eq == std::string::npos || eq == 0) {
      throw InputError("\"" + argument +
                       "\": expected NAME=VALUE, for example ddhost write TOTMODE1=BALANCE");
    }
    const std::string name = argument.substr(0, eq);
    std::string value = argument.substr(eq + 1);
    if (value == "-") {
      // A code on the command line stands in the shell's history and in every process list.
      if (!ReadsSecret(globals, name)) {
        throw InputError("\"" + argument + "\": only an access code (" + SecretNames(globals) +
                         ") is read from standard input with =-; give the value itself");
      }
      value = ReadSecretValue(name);
    }
    values.emplace_back(name, ParseValue(value));
  }
  if (globals.offline && globals.config.empty()) {
    throw InputError(
        "--offline write changes a configuration file: give it with --config FILE "
        "(ddhost upload -o FILE saves one from the device)");
  }
  DeviceRun run;
  // The dialogues of edit and write actions (a trim's meter value) are answered as run answers a
  // method's.
  auto scripted = std::make_shared<ScriptedUi>(args.inputs);
  try {
    OpenDeviceRun(run, globals);
    run.host.Context().methods.ui = scripted;
    // People type values in the scale they are shown in.
    for (auto& [name, value] : values) {
      if (const Ref<HostVariableItem> variable = run.host.Described(name)) {
        value = Unscaled(*variable, value);
      }
    }
    if (!run.session->offline()) {
      // The values' own checks come first: a refused value needs no warning.
      const WritePlan plan = run.session->PlanWrites(values);
      if (!plan.problems.empty()) throw InputError(plan.problems.front());
      std::vector<std::string> names;
      for (const auto& value : values) names.push_back(value.first);
      ConfirmLoopChange(run.session->LoopChanging(names), args.yes);
    }
    try {
      run.session->WriteAll(values);
    } catch (const DeviceError&) {
      PrintTranscript(*scripted, run.host.Context().methods.language);
      ReportScript(scripted);
      throw;
    }
    run.SaveOffline();
    PrintTranscript(*scripted, run.host.Context().methods.language);
    for (const auto& [name, value] : values) {
      std::cout << (globals.offline ? "set " : "wrote ") << name << " = "
                << WrittenValue(run.host, name) << '\n';
    }
    ReportScript(scripted);
    PrintNotes(run.host);
    return kExitOk;
  } catch (const DeviceError& e) {
    return ReportDeviceError(e);
  }
}

Subcommand AddWrite(CLI::App& app, const GlobalOptions& globals) {
  auto args = std::make_shared<WriteArgs>();
  CLI::App* command = app.add_subcommand(
      "write", "Write variables to the device (all values are checked before anything is sent)");
  command
      ->add_option("NAME=VALUE", args->assignments,
                   "A number, an enumeration code or its English text, a date YYYY-MM-DD; "
                   "HMIACCESSCODE=- reads the code from standard input (at a terminal: a "
                   "prompt that does not show it)")
      ->required();
  command
      ->add_option("--input", args->inputs,
                   "Answer of the next dialogue of an edit or write action, such as a trim's "
                   "meter value (repeatable, in order; \"\" confirms an acknowledgement)")
      ->type_name("VALUE")
      ->allow_extra_args(false);
  command->add_flag("--yes", args->yes,
                    "Confirm that the loop is out of automatic control when a value may move "
                    "the loop current");
  return {.command = command, .run = [&globals, args] { return RunWrite(globals, *args); }};
}

}  // namespace

const SubcommandRegistration kWrite{kWritePosition, AddWrite};

}  // namespace ddhost::cli
