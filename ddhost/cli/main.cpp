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
#include "subcommands.hpp"

namespace {

using namespace ddhost::cli;

/// CLI11's own messages, as every message of ddhost: "ddhost: " first, and where to read more.
std::string ParserMessage(const CLI::App* app, const CLI::Error& error) {
  // Walks down the chain of parsed subcommands, taking the first at each level. An error after
  // "ddhost items" reads "ddhost: items: <error>; see: ddhost help items"; with no subcommand it
  // reads "ddhost: <error>; see: ddhost help".
  std::string command;
  for (const CLI::App* at = app; !at->get_subcommands().empty();) {
    at = at->get_subcommands().front();
    command += " " + at->get_name();
  }
  return "ddhost:" + (command.empty() ? std::string() : command + ":") + " " + error.what() +
         "; see: ddhost help" + command + "\n";
}

// A malformed code would let methods and the simulated device disagree about the lock state, so
// ddhost does not start with one. The message leaves the given value out: it is a secret.
bool ServiceAccessCodeUsable() {
  // The message below is reached only when no usable code is configured.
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
  // Checked before parsing, so even --help and --version end with kExitUsage while the code is
  // unusable.
  if (!ServiceAccessCodeUsable()) return kExitUsage;
  // Named here: CLI11 would take the name from argv[0], a full path in every usage line.
  CLI::App app{
      "ddhost: the reference host for device-description components. Without a subcommand it "
      "shows an overview of the device",
      "ddhost"};
  app.failure_message(ParserMessage);
  app.set_version_flag("--version", "ddhost " DDHOST_VERSION);
  // Zero or one subcommand; with none, RunOverview runs further down.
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
  // Given alone the flag stores "on", as --log-frames=raw it stores "raw", and absent it leaves
  // log_frames empty; any other word is turned away at the log-frames check.
  app.add_flag("--log-frames{on}", globals.log_frames,
               "Print every HART frame on stderr; the data of a frame that carries an access "
               "code shows as ** unless --log-frames=raw is given")
      ->type_name("[raw]");
  // Taken as a string, so the check further down can tell an empty or malformed word from a
  // number.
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

  // Every subcommand adds itself from its own file.
  const std::vector<Subcommand> commands = AddSubcommands(app, globals);

  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // Requests for help or the version also arrive as a ParseError; app.exit prints them and
    // returns 0, which maps to kExitOk.
    const int status = app.exit(e, std::cout, std::cerr);
    return status == 0 ? kExitOk : kExitUsage;
  }
  const Subcommand* chosen = nullptr;
  for (const Subcommand& command : commands) {
    // Only a parsed subcommand converts to true. With require_subcommand(0, 1) at most one does,
    // so chosen is that one or null.
    if (*command.command) chosen = &command;
  }
  // Such a subcommand skips every check below, and the message catalogues are not loaded for it.
  if (chosen && chosen->runs_before_checks) return chosen->run();
  if (polling_option->count() > 0) {
    // Read by hand: an empty word must not pass as address 0.
    int address = -1;
    const char* first = polling_address.data();
    const char* last = first + polling_address.size();
    // from_chars stops at the first non-digit and takes no '+'. So "3x" leaves end short of last,
    // "+3" and "" fail, and "16" fails the range test.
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
  // The first --device is the one device every other command talks to.
  if (!globals.devices.empty()) globals.device = globals.devices.front();
  if (globals.devices.size() > 1 && !(chosen && chosen->takes_several_devices)) {
    std::cerr << "ddhost: --device was given " << globals.devices.size()
              << " times; give it once (only simulate serves several devices)\n";
    return kExitUsage;
  }
  if (!globals.tag.empty()) {
    // polling_address is set only if --polling-address passed its check above, so a tag together
    // with an address is refused.
    if (globals.polling_address) {
      std::cerr << "ddhost: --tag and --polling-address both choose the device; give one\n";
      return kExitUsage;
    }
    // Six bytes of HART packed ASCII hold eight characters of six bits each, hence the message's
    // limit of eight.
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
  // Recorded before lowercasing and checking. The option text says describe prints raw texts
  // unless --lang is given.
  globals.lang_given = lang_option->count() > 0;
  // Lowercased so that "DE" is accepted as "de".
  for (char& c : globals.lang) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // Later code dereferences SectionForLanguage(globals.lang) without a check, which holds only
  // because unknown codes stop here.
  if (!ddhost::SectionForLanguage(globals.lang)) {
    std::cerr << "ddhost: unknown language '" << globals.lang
              << "'; give --lang en, de, fr, it or ja\n";
    return kExitUsage;
  }
  // Set after validation and before any command runs, so the messages Tr gives are in the chosen
  // language.
  ddhost::UseMessageCatalogues(MessageCataloguesFolder());
  ddhost::UseMessageLanguage(globals.lang);

  // Texts from a device, a file or the command line reach a person's terminal with their
  // control characters escaped; JSON stays exact for the programs that read it.
  const bool json_out = chosen && chosen->prints_json();
  std::optional<EscapedStream> people_out;
  // The escaped cout lives until main returns; JSON output goes to cout unchanged.
  if (!json_out) people_out.emplace(std::cout);
  try {
    // After describe, menu or trace, --config is theirs; before the subcommand it is ddhost's.
    // Both name the one file whose values the command works with.
    std::string* own_config = chosen ? chosen->own_config : nullptr;
    // For example, a global --config a.cfg and the subcommand's --config b.cfg are refused. A
    // subcommand --config left empty takes a.cfg, and in both cases the two end up equal.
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
    // With no subcommand, ddhost shows the device overview.
    if (chosen) return chosen->run();
    return RunOverview(globals);
  } catch (const std::exception& e) {
    // Mistakes in what was given end with kExitUsage; a component's HostError and any other
    // exception end with kExitDevice.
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
