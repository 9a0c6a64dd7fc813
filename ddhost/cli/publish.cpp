// ddhost publish: the command line, the device list, the broker's settings and the node's run.
#include "publish.hpp"

#include "stop_signals.hpp"
#include "subcommands.hpp"

#include <signal.h>
#include <sys/stat.h>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <semaphore>

#include "ddhost/describe.hpp"
#include "ddhost/values.hpp"

namespace ddhost::cli {

namespace {

using publish::BrokerSettings;
using publish::DeviceSpec;
using publish::PollSettings;

// The publish options as CLI11 fills them. These defaults stand when an option is left out, and
// RunPublish checks every range before any of them is used.
struct PublishArgs {
  std::string broker;
  std::string group;
  std::string node;
  double interval_s = 1.0;
  std::vector<std::string> devices;
  std::string manifest;
  double deadband_percent = 0;
  int concurrency = 16;
  bool allow_writes = false;
  bool allow_loop_changes = false;
  std::string credentials;
};

/// A Sparkplug group, node or device name: it becomes one level of a topic.
void CheckTopicName(const std::string& what, const std::string& name) {
  if (name.empty()) throw InputError(what + " is empty; give a name such as plant1");
  // Each byte is checked: the MQTT level separator, both wildcards, 0x7F and every byte below 0x20
  // are refused, while bytes from 0x80 up (UTF-8) pass.
  for (char c : name) {
    if (c == '/' || c == '+' || c == '#' || static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
      throw InputError(what + " \"" + name +
                       "\": a name may not hold /, +, # or control characters, since it becomes "
                       "one level of the MQTT topics");
    }
  }
}

std::uint8_t PollingAddress(const std::string& text, const std::string& where) {
  int address = -1;
  // from_chars stops at the first non-digit, so end must reach the text's end: "3x" yields 3 but
  // fails that test, and "-1" parses but fails the range. An empty text is refused outright.
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), address);
  if (text.empty() || error != std::errc() || end != text.data() + text.size() || address < 0 ||
      address > 15) {
    throw InputError(where + ": the polling address '" + text + "' is not a number from 0 to 15");
  }
  return static_cast<std::uint8_t>(address);
}

/// URI[#N]: the device and its polling address.
DeviceSpec DeviceFromOption(const std::string& text) {
  DeviceSpec spec;
  spec.uri = text;
  if (const auto hash = text.rfind('#'); hash != std::string::npos) {
    spec.uri = text.substr(0, hash);
    spec.polling_address = PollingAddress(text.substr(hash + 1), "--device " + text);
  }
  if (spec.uri.empty()) throw InputError("--device " + text + ": the device's URI is missing");
  return spec;
}

/// The manifest: [{"uri": ..., "polling_address": N, "name": ...}, ...], or the same list as
/// the member "devices" of an object.
std::vector<DeviceSpec> ReadManifest(const std::string& file) {
  std::ifstream in(file);
  if (!in) throw InputError("--devices " + file + ": the file cannot be read");
  Json doc;
  try {
    // Any parse failure becomes an InputError that carries the parser's message.
    doc = Json::parse(in);
  } catch (const Json::exception& e) {
    throw InputError("--devices " + file + ": not JSON (" + e.what() + ")");
  }
  // An object without "devices" stays an object and is refused below as not a list.
  if (doc.is_object() && doc.contains("devices")) doc = doc["devices"];
  if (!doc.is_array()) {
    throw InputError("--devices " + file +
                     ": expected a list of devices, e.g. [{\"uri\": \"hart-ip://10.0.0.5\", "
                     "\"polling_address\": 0, \"name\": \"FT-101\"}]");
  }
  std::vector<DeviceSpec> out;
  for (std::size_t i = 0; i < doc.size(); ++i) {
    const Json& entry = doc[i];
    // Entries are numbered from 1 in the messages.
    const std::string where = "--devices " + file + ": entry " + std::to_string(i + 1);
    if (!entry.is_object()) throw InputError(where + " is not an object");
    // Unknown members are refused rather than ignored, so a misspelt key such as "polling_adress"
    // stops the run.
    for (const auto& [key, value] : entry.items()) {
      if (key != "uri" && key != "polling_address" && key != "name") {
        throw InputError(where + ": unknown member \"" + key +
                         "\"; an entry has uri, polling_address and name");
      }
    }
    if (!entry.contains("uri") || !entry["uri"].is_string() ||
        entry["uri"].get<std::string>().empty()) {
      throw InputError(where + ": \"uri\" must be the device's address, e.g. hart-ip://10.0.0.5");
    }
    DeviceSpec spec;
    spec.uri = entry["uri"].get<std::string>();
    if (entry.contains("polling_address")) {
      const Json& address = entry["polling_address"];
      // This excludes 1.5 and "3" as well as values outside 0 to 15, which is the rule
      // PollingAddress applies to #N.
      if (!address.is_number_integer() || address.get<int>() < 0 || address.get<int>() > 15) {
        throw InputError(where + ": \"polling_address\" must be a number from 0 to 15");
      }
      spec.polling_address = static_cast<std::uint8_t>(address.get<int>());
    }
    if (entry.contains("name")) {
      if (!entry["name"].is_string()) throw InputError(where + ": \"name\" must be a text");
      spec.name = entry["name"].get<std::string>();
      // The name becomes a topic level, so it gets the check that --group and --node get. An entry
      // without a name leaves spec.name empty, and the poller names that device from its tag.
      CheckTopicName(where + ": the name", spec.name);
    }
    out.push_back(std::move(spec));
  }
  return out;
}

BrokerSettings BrokerFrom(const std::string& uri) {
  // refuse builds the error but does not throw it, so each caller writes throw refuse(...). It is
  // also passed to ParseHostPort for that function's own refusals.
  auto refuse = [&](const std::string& why) {
    return InputError("--broker " + uri + ": " + why +
                      "; give mqtt://HOST[:PORT], or mqtts://HOST[:PORT] for TLS");
  };
  BrokerSettings broker;
  std::string rest;
  if (uri.rfind("mqtt://", 0) == 0) {
    rest = uri.substr(7);
  } else if (uri.rfind("mqtts://", 0) == 0) {
    rest = uri.substr(8);
    broker.tls = true;
    broker.port = 8883;
  } else {
    throw refuse("the scheme is not mqtt:// or mqtts://");
  }
  if (!rest.empty() && rest.back() == '/') rest.pop_back();
  if (rest.find('@') != std::string::npos) {
    // A password on the command line stands in every process list and in the shell's history.
    throw InputError(
        "--broker: a user name or password does not belong in the address; put "
        "them in the file --credentials names, or in DDHOST_MQTT_USERNAME and "
        "DDHOST_MQTT_PASSWORD");
  }
  HostPort address = ParseHostPort(rest, 1, refuse);
  broker.host = address.host;
  // A port in the address overrides the scheme's default; without one the port stays 1883 or 8883.
  if (address.port) broker.port = *address.port;
  return broker;
}

/// The broker's user, password and TLS files: from the credentials file, else from the
/// environment. The file may hold a password, so only its owner may read it.
void ReadCredentials(const std::string& file, BrokerSettings& broker) {
  auto env = [](const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
  };
  // Without --credentials every field comes from the environment, and an unset variable gives an
  // empty text.
  if (file.empty()) {
    broker.username = env("DDHOST_MQTT_USERNAME");
    broker.password = env("DDHOST_MQTT_PASSWORD");
    broker.ca_file = env("DDHOST_MQTT_CA_FILE");
    broker.cert_file = env("DDHOST_MQTT_CERT_FILE");
    broker.key_file = env("DDHOST_MQTT_KEY_FILE");
  } else {
    struct stat info {};
    // The mode is checked before the file is opened, so a file that group or others hold any
    // permission bit on (even execute alone) is refused before its text is read.
    if (::stat(file.c_str(), &info) != 0) {
      throw InputError("--credentials " + file + ": the file cannot be read");
    }
    if ((info.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
      throw InputError("--credentials " + file +
                       ": other users may read or change it; make it the owner's alone with: "
                       "chmod 600 " +
                       file);
    }
    std::ifstream in(file);
    Json doc;
    try {
      doc = Json::parse(in);
    } catch (const Json::exception&) {
      // The parser's message may quote the file's text, which may be the password.
      throw InputError("--credentials " + file +
                       ": not a JSON object such as {\"username\": ..., \"password\": ...}");
    }
    if (!doc.is_object()) {
      throw InputError("--credentials " + file +
                       ": not a JSON object such as {\"username\": ..., \"password\": ...}");
    }
    // Given a file, the environment is not consulted: a member the file leaves out stays empty.
    // Each known key picks the field it fills, and a null target marks an unknown key.
    for (const auto& [key, value] : doc.items()) {
      std::string* target = key == "username"    ? &broker.username
                            : key == "password"  ? &broker.password
                            : key == "ca_file"   ? &broker.ca_file
                            : key == "cert_file" ? &broker.cert_file
                            : key == "key_file"  ? &broker.key_file
                                                 : nullptr;
      if (!target) {
        throw InputError("--credentials " + file + ": unknown member \"" + key +
                         "\"; the members are username, password, ca_file, cert_file, key_file");
      }
      if (!value.is_string()) {
        throw InputError("--credentials " + file + ": \"" + key + "\" must be a text");
      }
      *target = value.get<std::string>();
    }
  }
  if (!broker.password.empty() && broker.username.empty()) {
    throw InputError("a broker password was given without a user name; give the username too");
  }
  if ((!broker.ca_file.empty() || !broker.cert_file.empty()) && !broker.tls) {
    throw InputError("TLS files were given for a broker without TLS; give --broker mqtts://...");
  }
  if (broker.cert_file.empty() != broker.key_file.empty()) {
    throw InputError("a client certificate needs its key: give both cert_file and key_file");
  }
}

int RunPublish(const GlobalOptions& globals, const PublishArgs& args) {
  // Publishing needs live devices, so the offline mode is refused before anything else is parsed.
  if (globals.offline) throw InputError("ddhost publish reports live devices; leave out --offline");
  BrokerSettings broker = BrokerFrom(args.broker);
  CheckTopicName("--group", args.group);
  CheckTopicName("--node", args.node);
  // Written as the negation of the range so that NaN, which fails every comparison, is refused
  // too; the deadband check below works the same way.
  if (!(args.interval_s >= 0.05 && args.interval_s <= 3600)) {
    throw InputError("--interval: give the polling interval in seconds, 0.05 to 3600");
  }
  if (!(args.deadband_percent >= 0 && args.deadband_percent <= 100)) {
    throw InputError("--deadband: give a percentage from 0 to 100");
  }
  // The count bounds the semaphore below, so it must be at least 1.
  if (args.concurrency < 1 || args.concurrency > 1024) {
    throw InputError("--concurrency: give how many devices are polled at once, 1 to 1024");
  }
  if (args.allow_loop_changes && !args.allow_writes) {
    throw InputError("--allow-loop-changes widens --allow-writes; give both");
  }
  std::vector<DeviceSpec> specs;
  // The global --device comes first, then each publish --device in order, then the manifest's
  // entries. The global polling address fills in only when the URI's own #N is absent.
  if (!globals.device.empty()) {
    DeviceSpec spec = DeviceFromOption(globals.device);
    if (!spec.polling_address && globals.polling_address) {
      spec.polling_address = static_cast<std::uint8_t>(*globals.polling_address);
    }
    specs.push_back(std::move(spec));
  }
  for (const std::string& text : args.devices) specs.push_back(DeviceFromOption(text));
  if (!args.manifest.empty()) {
    for (DeviceSpec& spec : ReadManifest(args.manifest)) specs.push_back(std::move(spec));
  }
  if (specs.empty()) {
    throw InputError("no device to publish; give --device URI[#N] (repeatable) or --devices FILE");
  }
  // Credentials are read only after every other check has passed and after BrokerFrom set
  // broker.tls, which the TLS-file check needs.
  ReadCredentials(args.credentials, broker);

  PollSettings settings;
  // lround rounds to the nearest millisecond: 0.05 s gives 50 ms and 0.0506 s gives 51 ms.
  settings.interval = std::chrono::milliseconds(std::lround(args.interval_s * 1000));
  settings.deadband_percent = args.deadband_percent;
  settings.allow_writes = args.allow_writes;
  settings.allow_loop_changes = args.allow_loop_changes;
  // The section selects the language in which the pollers render metric labels and units.
  settings.section = *SectionForLanguage(globals.lang);

  // Loaded once here; each poller builds its own data model from this component's module.
  const Component component = LoadComponent(globals, false);
  // Every thread started from here on leaves the stop signals to this one.
  const sigset_t stop = BlockStopSignals();
  // Each poller acquires a slot before it talks to its device and releases it afterwards, so at
  // most --concurrency devices are in a transaction at once.
  std::counting_semaphore<> slots(args.concurrency);
  // Shared by every poller, so two devices with the same tag get distinct names.
  publish::DeviceNames names;
  std::vector<std::unique_ptr<publish::DevicePoller>> pollers;
  std::mutex log_mutex;
  // The line is built before the lock and written with a single <<, so lines from several threads
  // do not interleave.
  auto log = [&log_mutex](const std::string& line) {
    std::lock_guard lock(log_mutex);
    std::cerr << "ddhost publish: " + line + "\n";
  };
  publish::Node::Handlers handlers;
  // The node calls this on each rebirth. pollers is captured by reference and filled before
  // node.Start, so every poller is asked, and a device that does not answer is left out.
  handlers.births = [&pollers] {
    std::vector<publish::DeviceBirth> births;
    for (auto& poller : pollers) {
      if (auto birth = poller->CurrentBirth()) births.push_back(std::move(*birth));
    }
    return births;
  };
  // A DCMD is routed by device name. A poller whose name is still empty matches nothing, so the
  // command is logged and dropped.
  handlers.command = [&pollers, &log](const std::string& device, publish::DeviceCommand command) {
    for (auto& poller : pollers) {
      if (poller->name() == device) {
        poller->Command(std::move(command));
        return;
      }
    }
    log("a command for the unknown device " + device + " was ignored");
  };
  handlers.log = log;
  // Built before the pollers, since each poller keeps a reference to it.
  publish::Node node(broker, args.group, args.node, handlers);
  for (DeviceSpec& spec : specs) {
    pollers.push_back(std::make_unique<publish::DevicePoller>(
        globals, component, std::move(spec), settings, node, names, [&slots] { slots.acquire(); },
        [&slots] { slots.release(); }));
  }
  // The node starts connecting before any poller starts. A birth sent before the broker accepts
  // the session goes nowhere, and the node's next rebirth carries that device.
  node.Start();
  const auto started = std::chrono::steady_clock::now();
  for (auto& poller : pollers) poller->Start();
  log("publishing " + std::to_string(pollers.size()) + " device(s) as " + args.group + "/" +
      args.node + " every " + std::to_string(settings.interval.count()) + " ms until Ctrl-C");
  // Blocks until one of the blocked stop signals arrives, while the pollers keep running on their
  // threads.
  WaitForStopSignal(stop);
  // The node's death goes out first; then each poller is stopped and its thread joined, one after
  // another.
  node.Stop();
  for (auto& poller : pollers) poller->Stop();
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  std::uint64_t transactions = 0;
  // Every thread has been joined by now, so these counts are final.
  for (auto& poller : pollers) transactions += poller->transactions();
  // Seconds are truncated, so 59.9 s prints as 59.
  log("stopped after " + std::to_string(static_cast<long>(seconds)) +
      " s: " + std::to_string(node.messages_sent()) + " messages, " + std::to_string(transactions) +
      " device transactions");
  return kExitOk;
}

Subcommand AddPublish(CLI::App& app, const GlobalOptions& globals) {
  // The options write into args while parsing, and the run lambda reads it later. Sharing
  // ownership keeps it alive after AddPublish returns.
  auto args = std::make_shared<PublishArgs>();
  CLI::App* command = app.add_subcommand(
      "publish",
      "Publish devices to an MQTT broker as a Sparkplug B edge node until Ctrl-C: births, "
      "values by exception, deaths");
  command
      ->add_option("--broker", args->broker,
                   "The broker: mqtt://HOST[:PORT] or mqtts://HOST[:PORT]")
      ->type_name("URI")
      ->required();
  command->add_option("--group", args->group, "The Sparkplug group id")
      ->type_name("GROUP")
      ->required();
  command->add_option("--node", args->node, "The Sparkplug edge node id")
      ->type_name("NODE")
      ->required();
  command
      ->add_option("--interval", args->interval_s,
                   "Seconds between two reads of a device (default 1)")
      ->type_name("SECONDS");
  command
      ->add_option("--device", args->devices,
                   "A device to publish, URI#N with N its polling address (repeatable)")
      ->type_name("URI[#N]")
      ->allow_extra_args(false);
  command
      ->add_option("--devices", args->manifest,
                   "A JSON list of devices: [{\"uri\": ..., \"polling_address\": N, \"name\": "
                   "...}]; without a name a device is named by its tag")
      ->type_name("FILE");
  command
      ->add_option("--deadband", args->deadband_percent,
                   "Report a number only when it moved by more than this percentage of its range "
                   "(of its last reported value without a range); default 0: every change")
      ->type_name("PERCENT");
  command
      ->add_option("--concurrency", args->concurrency,
                   "How many devices are talked to at once (default 16)")
      ->type_name("N");
  // Off by default, so every DCMD write is refused unless the flag is given.
  command->add_flag("--allow-writes", args->allow_writes,
                    "Carry out DCMD writes of the writable metrics, checked as ddhost write "
                    "checks them (default: every write is refused)");
  command->add_flag("--allow-loop-changes", args->allow_loop_changes,
                    "With --allow-writes: also write values that may move the loop current");
  command
      ->add_option("--credentials", args->credentials,
                   "A JSON file only its owner may read with username, password, ca_file, "
                   "cert_file, key_file (default: DDHOST_MQTT_USERNAME, DDHOST_MQTT_PASSWORD, "
                   "DDHOST_MQTT_CA_FILE, ... from the environment)")
      ->type_name("FILE");
  // globals is captured by reference, so it must outlive the returned run.
  return {.command = command, .run = [&globals, args] { return RunPublish(globals, *args); }};
}

}  // namespace

// A namespace-scope object, constructed before main, that pairs this subcommand's position with
// AddPublish.
const SubcommandRegistration kPublish{kPublishPosition, AddPublish};

}  // namespace ddhost::cli
