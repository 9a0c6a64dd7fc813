// ddhost: the reference host's command line.
#include <cctype>
#include <charconv>
#include <iostream>
#include <optional>

#include <CLI/CLI.hpp>

#include "commands.hpp"
#include "cv80/service_access_code.hpp"
#include "ddc/errors.hpp"
#include "ddhost/messages.hpp"
#include "ddhost/session.hpp"
#include "ddhost/values.hpp"
#include "hart/data.hpp"
#include "people_output.hpp"
#include "scan.hpp"
#include "serve.hpp"
#include "publish.hpp"

namespace {

using namespace ddhost::cli;

constexpr double kDefaultWatchSeconds = 2;

/// CLI11's own messages, as every message of ddhost: "ddhost: " first, and where to read more.
std::string ParserMessage(const CLI::App* app, const CLI::Error& error) {
  std::string command;
  for (const CLI::App* at = app; !at->get_subcommands().empty();) {
    at = at->get_subcommands().front();
    command += " " + at->get_name();
  }
  return "ddhost:" + (command.empty() ? std::string() : command + ":") + " " + error.what() +
         "; see: ddhost help" + command + "\n";
}

void AddValueOptions(CLI::App* command, ValueOptions& values) {
  command->add_option("--set", values.sets, "Give a variable a current value (repeatable)")
      ->type_name("NAME=VALUE")
      ->allow_extra_args(false);
  command->add_option("--config", values.config, "Load current values from a configuration file")
      ->type_name("FILE");
}

// A malformed code would let methods and the simulated device disagree about the lock state, so
// ddhost does not start with one. The message leaves the given value out: it is a secret.
bool ServiceAccessCodeUsable() {
  if (cv80::ConfiguredServiceAccessCode()) return true;
  std::cerr << "ddhost: the setting " << cv80::kServiceAccessCodeSetting
            << " is not a usable service access code; it must be exactly four decimal digits "
               "(0-9), and not 0001 or 0002, which a download writes to lock the device. Set it "
               "to the device's four-digit code, or unset it to use the built-in code\n";
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  // Messages quote what was given: a control character in it is shown, not obeyed.
  EscapedStream people_err(std::cerr);
  if (!ServiceAccessCodeUsable()) return kExitUsage;
  // Named here: CLI11 would take the name from argv[0], a full path in every usage line.
  CLI::App app{
      "ddhost: the reference host for device-description components. Without a subcommand it "
      "shows an overview of the device",
      "ddhost"};
  app.failure_message(ParserMessage);
  app.set_version_flag("--version", "ddhost " DDHOST_VERSION);
  app.require_subcommand(0, 1);
  // Global options may also follow the subcommand.
  app.fallthrough();

  GlobalOptions globals;
  app.add_option("--module", globals.module,
                 "The component module to load (default: " DDHOST_DEFAULT_MODULE
                 " beside ddhost, else in the module folder " DDHOST_MODULE_DIR
                 " relative to ddhost)")
      ->type_name("PATH");
  app.add_option("--device", globals.devices,
                 "The device to talk to (default: the simulator); simulate takes it repeated, "
                 "to serve several devices on one line")
      ->type_name("URI")
      ->allow_extra_args(false);
  CLI::Option* lang_option =
      app.add_option("--lang", globals.lang,
                     "Language of texts: en, de, fr, it or ja (default: en; describe prints "
                     "the raw texts unless it is given)")
          ->type_name("CODE");
  app.add_flag("--log-frames{on}", globals.log_frames,
               "Print every HART frame on stderr; the data of a frame that carries an access "
               "code shows as ** unless --log-frames=raw is given")
      ->type_name("[raw]");
  std::string polling_address;
  CLI::Option* polling_option =
      app.add_option("--polling-address", polling_address,
                     "The device's polling address, 0 to 15 (default: ask each address from 0 "
                     "up; on a serial line each silent address costs a reply timeout)")
          ->type_name("N");
  app.add_option("--tag", globals.tag,
                 "Talk to the device with this tag (found with command 11), in place of a "
                 "polling address")
      ->type_name("TAG");
  app.add_option("--busy-retries", globals.busy_retries,
                 "How many requests one command may take in all while the device answers busy "
                 "or with a delayed response not yet finished, waiting longer each time "
                 "(default 10, 1 to 100)")
      ->type_name("N");
  app.add_flag("--offline", globals.offline,
               "Work on a configuration file (--config FILE) in place of a device: commands "
               "show its values, write changes the file");
  app.add_option("--config", globals.config,
                 "The configuration file to work on (with --offline), or to take values from")
      ->type_name("FILE");

  bool info_json = false;
  CLI::App* info = app.add_subcommand("info", "Show what the component says about itself");
  info->add_flag("--json", info_json, "Print JSON");

  std::vector<std::string> item_kinds;
  bool items_json = false;
  CLI::App* items = app.add_subcommand("items", "List the registered items");
  items
      ->add_option("--kind", item_kinds,
                   "Only items of this kind: variable, command, menu, method, relation, array or "
                   "collection, singular or plural (repeatable)")
      ->type_name("KIND")
      ->allow_extra_args(false);
  items->add_flag("--json", items_json, "Print JSON");

  DescribeArgs describe_args;
  CLI::App* describe =
      app.add_subcommand("describe", "Print what the component answers about its items (JSON)");
  AddValueOptions(describe, describe_args.values);
  describe
      ->add_option("--kind", describe_args.kinds,
                   "Only items of this kind, singular or plural, as for items (repeatable)")
      ->type_name("KIND")
      ->allow_extra_args(false);
  describe->add_option("--name", describe_args.names, "Only the item of this name (repeatable)")
      ->type_name("NAME")
      ->allow_extra_args(false);

  MenuArgs menu_args;
  CLI::App* menu = app.add_subcommand(
      "menu", "Show the menu tree below a menu, with the values its entries show");
  menu->add_option("NAME", menu_args.name, "The menu to start from (default root_menu)");
  AddValueOptions(menu, menu_args.values);
  menu->add_flag("--json", menu_args.json, "Print the tree as JSON");
  menu->add_flag("--read", menu_args.read,
                 "Read the tree's variables from the device first and show every value");

  TraceArgs trace_args;
  int abort_at = 0;
  CLI::App* trace =
      app.add_subcommand("trace", "Print every host call the component makes in one request");
  trace
      ->add_option(
          "KIND", trace_args.kind,
          "variable, command, menu, method, relation, array or collection (singular or plural)")
      ->required();
  trace->add_option("NAME", trace_args.name, "The item's name (ddhost items lists them)")
      ->required();
  trace->add_option("--op", trace_args.op, "attrs (default), validity or body")->type_name("OP");
  AddValueOptions(trace, trace_args.values);
  trace->add_option("--input", trace_args.inputs, "Answer of the next prompt (repeatable)")
      ->type_name("VALUE")
      ->allow_extra_args(false);
  CLI::Option* abort_option =
      trace->add_option("--abort-at", abort_at, "Abort from the N-th dialogue or send on")
          ->type_name("N");

  ReadArgs read_args;
  CLI::App* read = app.add_subcommand("read", "Read variables from the device");
  // Not required by the parser: a name may first have been taken as --watch's SECONDS.
  read->add_option("NAME", read_args.names, "The variables to read");
  read->add_flag("--json", read_args.json, "Print JSON (with --watch: one line per sample)");
  std::string watch_seconds;
  CLI::Option* watch_option =
      read->add_option("--watch", watch_seconds,
                       "Read again every SECONDS (default 2) until Ctrl-C; on a terminal the "
                       "values are refreshed in place, elsewhere one line per sample")
          ->expected(0, 1)
          ->type_name("[SECONDS]");

  WriteArgs write_args;
  CLI::App* write = app.add_subcommand(
      "write", "Write variables to the device (all values are checked before anything is sent)");
  write
      ->add_option("NAME=VALUE", write_args.assignments,
                   "A number, an enumeration code or its English text, a date YYYY-MM-DD; "
                   "HMIACCESSCODE=- reads the code from standard input (at a terminal: a "
                   "prompt that does not show it)")
      ->required();
  write
      ->add_option("--input", write_args.inputs,
                   "Answer of the next dialogue of an edit or write action, such as a trim's "
                   "meter value (repeatable, in order; \"\" confirms an acknowledgement)")
      ->type_name("VALUE")
      ->allow_extra_args(false);
  write->add_flag("--yes", write_args.yes,
                  "Confirm that the loop is out of automatic control when a value may move the "
                  "loop current");

  RunArgs run_args;
  int run_abort_at = 0;
  CLI::App* run = app.add_subcommand("run", "Run a method of the description against the device");
  run->add_option("METHOD", run_args.method, "The method's name")->required();
  run->add_option("--input", run_args.inputs,
                  "Answer of the next dialogue (repeatable, in order: \"\" confirms an "
                  "acknowledgement, a selection takes a code or text, a prompt a value; without "
                  "it the dialogues go to the terminal)")
      ->type_name("VALUE")
      ->allow_extra_args(false);
  CLI::Option* run_abort_option =
      run->add_option("--abort-at", run_abort_at, "Abort from the N-th dialogue or send on")
          ->type_name("N");

  CLI::App* shell = app.add_subcommand(
      "shell",
      "Work with the device interactively: menus, values, writes and methods (type help); on a "
      "terminal with line editing and TAB completion, otherwise commands are read from stdin");

  UploadArgs upload_args;
  CLI::App* upload = app.add_subcommand(
      "upload", "Save the device's configuration (the upload menu's values) to a file");
  upload
      ->add_option("-o,--output", upload_args.output,
                   "The configuration file to write; - writes it to standard output")
      ->type_name("FILE")
      ->required();
  upload
      ->add_option("--format", upload_args.format,
                   "json (default: the file ddhost download takes back) or csv (one record per "
                   "value: name, label, value, shown, unit, text; for spreadsheets)")
      ->type_name("FORMAT");

  DownloadArgs download_args;
  CLI::App* download = app.add_subcommand(
      "download", "Restore a configuration file to the device (the whole file is checked first)");
  download->add_option("FILE", download_args.file, "A file that ddhost upload wrote")->required();
  download->add_flag("--dry-run", download_args.dry_run,
                     "Show what would be written; send nothing but reads");
  download->add_flag("--changes-only", download_args.changes_only,
                     "Leave the values that the device already holds out of the report");
  download->add_flag("--yes", download_args.yes,
                     "Confirm that the loop is out of automatic control when the download "
                     "changes a value that may move the loop current");

  SimulateArgs simulate_args;
  CLI::App* simulate = app.add_subcommand(
      "simulate",
      "Serve the simulated device to other programs over HART-IP (or a serial line) until Ctrl-C");
  CLI::Option* listen_option =
      simulate
          ->add_option("--listen", simulate_args.listen,
                       "The address and port to serve on (default 127.0.0.1:5094, loopback "
                       "only; port 0 picks a free one)")
          ->type_name("ADDRESS:PORT");
  simulate->add_flag("--udp-only,--udp", simulate_args.udp,
                     "Serve HART-IP over UDP only (default: TCP and UDP on one port)");
  simulate->add_flag("--tcp-only", simulate_args.tcp_only,
                     "Serve HART-IP over TCP only (default: TCP and UDP on one port)");
  simulate->add_flag("--serial", simulate_args.serial,
                     "Serve on a new pseudo-terminal (its path is printed) as a HART modem would");
  simulate
      ->add_option("--sessions", simulate_args.sessions,
                   "The most HART-IP sessions served at once (default 8)")
      ->type_name("N");
  simulate
      ->add_option("--sessions-per-address", simulate_args.sessions_per_address,
                   "The most HART-IP sessions (and TCP connections) one client address may hold "
                   "at once (default half of --sessions), so that one client cannot lock out "
                   "the others")
      ->type_name("N");
  simulate
      ->add_option("--max-inactivity", simulate_args.max_inactivity_s,
                   "The longest inactivity timer granted to a HART-IP session, in seconds "
                   "(default 60); a client asking for more gets this and status 8")
      ->type_name("SECONDS");

  simulate
      ->add_option("--devices", simulate_args.devices,
                   "Serve this many devices on one line, 1 to 15: the state file of the first "
                   "is the one --device names (or the built-in one), the others' are beside it "
                   "with -2, -3 ... in their names; a device new to its file gets a free "
                   "polling address, a device id and tag of its own")
      ->type_name("N");
  simulate
      ->add_option("--busy-rate", simulate_args.busy_rate,
                   "The share (0 to 1) of requests that take the device a while (resets, "
                   "zero-point adjustment, self-test, restoring the calibration) answered "
                   "busy and not carried out (default 0)")
      ->type_name("P");
  simulate
      ->add_option("--delayed-ms", simulate_args.delayed_ms,
                   "Run such requests as delayed responses this long: initiated, running until "
                   "the time is up, then the result (default 0: at once)")
      ->type_name("N");
  simulate
      ->add_option("--busy-seed", simulate_args.busy_seed,
                   "Seed of the choice of busy answers; the same seed gives the same answers "
                   "(default 1)")
      ->type_name("S");

  const auto scan = AddScanCommand(app);
  const auto serve = AddServeCommand(app, globals);
  const auto run_publish = AddPublishCommand(app);

  CLI::App* reg = app.add_subcommand("register", "Register the module's classes");
  CLI::App* unreg = app.add_subcommand("unregister", "Remove the module's classes");

  bool list_json = false;
  CLI::App* list = app.add_subcommand("list", "List the installed classes");
  list->add_flag("--json", list_json, "Print JSON");

  // Commands that live in files of their own set what runs when they are chosen.
  CommandRunner chosen;
  AddDiffCommand(app, globals, chosen);

  std::string help_topic;
  CLI::App* help = app.add_subcommand("help", "Show the help of ddhost or of one command");
  help->add_option("COMMAND", help_topic, "The command to explain");

  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    const int status = app.exit(e, std::cout, std::cerr);
    return status == 0 ? kExitOk : kExitUsage;
  }
  if (abort_option->count() > 0) trace_args.abort_at = abort_at;
  if (run_abort_option->count() > 0) run_args.abort_at = run_abort_at;
  simulate_args.listen_given = listen_option->count() > 0;
  if (*help) {
    if (help_topic.empty()) {
      // app.help() would give the help of the chosen subcommand, help itself.
      std::cout << app.get_formatter()->make_help(&app, "ddhost", CLI::AppFormatMode::Normal);
      return kExitOk;
    }
    for (const CLI::App* command : app.get_subcommands({})) {
      if (command->get_name() == help_topic) {
        std::cout << command->help("ddhost");
        return kExitOk;
      }
    }
    std::cerr << "ddhost: help: no command is named \"" << help_topic
              << "\"; ddhost help lists the commands\n";
    return kExitUsage;
  }
  if (*read) {
    if (watch_option->count() > 0) {
      read_args.watch_seconds = kDefaultWatchSeconds;
      if (!watch_seconds.empty()) {
        double seconds = 0;
        const char* first = watch_seconds.data();
        const char* last = first + watch_seconds.size();
        const auto [end, error] = std::from_chars(first, last, seconds);
        if (error == std::errc() && end == last) {
          read_args.watch_seconds = seconds;
        } else {
          // "read --watch tag": the word is the first name, not a number of seconds.
          read_args.names.insert(read_args.names.begin(), watch_seconds);
        }
      }
    }
    if (read_args.names.empty()) {
      std::cerr << "ddhost: read: give the variables to read, e.g. ddhost read tag "
                   "MEASVARMASSFLOW; ddhost items --kind variable lists them\n";
      return kExitUsage;
    }
  }
  if (polling_option->count() > 0) {
    // Read by hand: an empty word must not pass as address 0.
    int address = -1;
    const char* first = polling_address.data();
    const char* last = first + polling_address.size();
    const auto [end, error] = std::from_chars(first, last, address);
    if (polling_address.empty() || error != std::errc() || end != last || address < 0 ||
        address > 15) {
      std::cerr << "ddhost: --polling-address '" << polling_address
                << "': a HART 5 polling address is a number from 0 to 15; give one, or leave "
                   "the option out to ask each address in turn\n";
      return kExitUsage;
    }
    globals.polling_address = address;
  }
  if (!globals.devices.empty()) globals.device = globals.devices.front();
  if (globals.devices.size() > 1 && !*simulate) {
    std::cerr << "ddhost: --device was given " << globals.devices.size()
              << " times; give it once (only simulate serves several devices)\n";
    return kExitUsage;
  }
  if (!globals.tag.empty()) {
    if (globals.polling_address) {
      std::cerr << "ddhost: --tag and --polling-address both choose the device; give one\n";
      return kExitUsage;
    }
    if (const std::string problem = hart::PackedAsciiProblem(globals.tag, 6); !problem.empty()) {
      std::cerr << "ddhost: --tag '" << globals.tag << "': " << problem
                << "; give the device's tag as it reads (up to 8 characters)\n";
      return kExitUsage;
    }
  }
  if (globals.busy_retries < 1 || globals.busy_retries > 100) {
    std::cerr << "ddhost: --busy-retries " << globals.busy_retries
              << ": give how many requests one command may take in all, 1 to 100\n";
    return kExitUsage;
  }
  if (!globals.log_frames.empty() && globals.log_frames != "on" && globals.log_frames != "raw") {
    std::cerr << "ddhost: --log-frames=" << globals.log_frames
              << ": give --log-frames alone, or --log-frames=raw to show access codes too\n";
    return kExitUsage;
  }
  globals.lang_given = lang_option->count() > 0;
  for (char& c : globals.lang) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (!ddhost::SectionForLanguage(globals.lang)) {
    std::cerr << "ddhost: unknown language '" << globals.lang
              << "'; give --lang en, de, fr, it or ja\n";
    return kExitUsage;
  }
  ddhost::UseMessageCatalogues(MessageCataloguesFolder());
  ddhost::UseMessageLanguage(globals.lang);

  // Texts from a device, a file or the command line reach a person's terminal with their
  // control characters escaped; JSON stays exact for the programs that read it.
  const bool json_out = (*info && info_json) || (*items && items_json) || *describe ||
                        (*menu && menu_args.json) || (*read && read_args.json) ||
                        (*list && list_json);
  std::optional<EscapedStream> people_out;
  if (!json_out) people_out.emplace(std::cout);
  try {
    // After describe, menu or trace, --config is theirs; before the subcommand it is ddhost's.
    // Both name the one file whose values the command works with.
    std::string* own_config = *describe ? &describe_args.values.config
                              : *menu   ? &menu_args.values.config
                              : *trace  ? &trace_args.values.config
                                        : nullptr;
    if (own_config) {
      if (!own_config->empty() && !globals.config.empty() && *own_config != globals.config) {
        throw ddhost::InputError("two configuration files were given (" + globals.config + " and " +
                                 *own_config + "); give --config once");
      }
      if (own_config->empty()) *own_config = globals.config;
      globals.config = *own_config;
    } else if (!globals.config.empty() && !globals.offline) {
      throw ddhost::InputError(
          "--config " + globals.config +
          " names a configuration to work on without a device: add --offline, or write the "
          "file to the device with: ddhost download " +
          globals.config);
    }
    if (*info) return RunInfo(globals, info_json);
    if (*items) return RunItems(globals, item_kinds, items_json);
    if (*describe) return RunDescribe(globals, describe_args);
    if (*trace) return RunTrace(globals, trace_args);
    if (*menu) return RunMenu(globals, menu_args);
    if (*read) return RunRead(globals, read_args);
    if (*write) return RunWrite(globals, write_args);
    if (*run) return RunMethod(globals, run_args);
    if (*shell) return RunShell(globals);
    if (*upload) return RunUpload(globals, upload_args);
    if (*download) return RunDownload(globals, download_args);
    if (*simulate) return RunSimulate(globals, simulate_args);
    if (const std::optional<int> status = scan(globals)) return *status;
    if (auto status = serve()) return *status;
    if (const std::optional<int> status = run_publish(globals)) return *status;
    if (*reg) return RunRegister(globals);
    if (*unreg) return RunUnregister(globals);
    if (*list) return RunList(list_json);
    if (chosen) return chosen();
    return RunOverview(globals);
  } catch (const std::exception& e) {
    if (ddhost::IsUsersMistake(e)) {
      std::cerr << "ddhost: " << e.what() << '\n';
      return kExitUsage;
    }
    if (dynamic_cast<const ddc::HostError*>(&e)) {
      std::cerr << "ddhost: the component's request failed: " << e.what()
                << "; this is a fault of the module or of ddhost, not of what was given: "
                   "report it with the command line\n";
      return kExitDevice;
    }
    std::cerr << "ddhost: unexpected failure: " << e.what() << '\n';
    return kExitDevice;
  }
}
