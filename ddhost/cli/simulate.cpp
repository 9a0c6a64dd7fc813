// ddhost simulate: the simulated device served to other programs, over HART-IP or a serial line.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <iostream>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "commands.hpp"
#include "ddhost/values.hpp"
#include "device_run.hpp"
#include "hart/hart_ip_server.hpp"
#include "hart/serial_device.hpp"
#include "stop_signals.hpp"
#include "subcommands.hpp"

namespace ddhost::cli {

namespace {

// Options of the simulate subcommand, filled by CLI11 in AddSimulate and checked for ranges and
// conflicts only in RunSimulate, not by the parser.
struct SimulateArgs {
  std::string listen = "127.0.0.1:5094";
  // Set only after parsing, from the --listen option's count, because the default string cannot
  // tell an explicit --listen from none; RunSimulate needs it to reject --listen together with
  // --serial.
  bool listen_given = false;
  /// UDP only; neither this nor tcp_only: TCP and UDP on one port.
  bool udp = false;
  bool tcp_only = false;
  bool serial = false;
  // Accepted range 1 to 256; with TCP and UDP both served, each server gets this limit.
  int sessions = 8;
  /// 0: the default, half of the sessions (at least 1).
  int sessions_per_address = 0;
  // Accepted range 1 to 3600 seconds; passed to the HART-IP servers as the longest inactivity
  // timer they grant.
  int max_inactivity_s = 60;
  /// Devices served on one line (--devices N); 0: one per --device.
  int devices = 0;
  /// What every served device does with requests that take it a while.
  double busy_rate = 0;
  // Accepted range 0 to 600000; 0 answers lengthy requests at once.
  int delayed_ms = 0;
  // The same seed with the same rate and requests gives the same busy answers.
  std::uint32_t busy_seed = 1;
};

namespace fs = std::filesystem;

/// ADDRESS:PORT, [IPv6]:PORT or ADDRESS alone (port 5094); port 0 picks a free one.
HostPort ParseListen(const std::string& text) {
  // Any parse problem is reported as an InputError naming the text given and the expected forms.
  HostPort out = ParseHostPort(text, 0, [&](const std::string& why) {
    return InputError("--listen " + text + ": " + why +
                      "; give ADDRESS:PORT, e.g. 127.0.0.1:5094 (port 0 picks a free one)");
  });
  // Only a missing port gets the HART-IP default; an explicit port 0 is kept so that the system
  // picks a free one.
  if (!out.port) out.port = hart::ip::kDefaultPort;
  return out;
}

/// Whether only this machine can reach `host`: the loopback addresses and "localhost".
bool LoopbackOnly(const std::string& host) {
  // Names are not resolved, so only "localhost" and literal addresses can count as loopback; any
  // other name is treated as reachable from outside.
  if (host == "localhost") return true;
  in_addr v4{};
  if (::inet_pton(AF_INET, host.c_str(), &v4) == 1) return (ntohl(v4.s_addr) >> 24) == 127;
  in6_addr v6{};
  return ::inet_pton(AF_INET6, host.c_str(), &v6) == 1 && IN6_IS_ADDR_LOOPBACK(&v6);
}

/// Whether `host` stands for every address of the machine (0.0.0.0, ::), where no client can
/// connect to it as written.
bool AnyAddress(const std::string& host) {
  in_addr v4{};
  // Checks for an IPv4 literal first, then for an IPv6 one; a host name is neither, so it returns
  // false.
  if (::inet_pton(AF_INET, host.c_str(), &v4) == 1) return v4.s_addr == INADDR_ANY;
  in6_addr v6{};
  return ::inet_pton(AF_INET6, host.c_str(), &v6) == 1 && IN6_IS_ADDR_UNSPECIFIED(&v6);
}

// The machine's name, used to tell clients how to reach a server bound to every address.
std::string MachineName() {
  char name[256] = {};
  // One byte is held back and the buffer starts zeroed, so the name stays terminated even if it is
  // cut short; on failure or an empty name the text "HOST" is used.
  if (::gethostname(name, sizeof name - 1) != 0 || name[0] == '\0') return "HOST";
  return name;
}

/// The state file of the n-th device (from 1) of --devices: the first is `base`, the others
/// beside it with -n before the extension.
fs::path NthStateFile(const fs::path& base, int n) {
  // Base "sim.json" with n = 3 gives "sim-3.json" in the same directory; n = 1 keeps "sim.json"
  // unchanged.
  if (n == 1) return base;
  fs::path file = base;
  file.replace_filename(base.stem().string() + "-" + std::to_string(n) + base.extension().string());
  return file;
}

/// The devices to serve, each with its state file: those --device names, or --devices N of
/// them. Devices whose files exist come first so that a new one takes an address and a device
/// id no existing one holds; the order given is kept for what is printed.
std::vector<std::shared_ptr<SimulatedDevice>> OpenDevices(const GlobalOptions& globals,
                                                          const SimulateArgs& args) {
  std::vector<SimAddress> addresses;
  if (args.devices > 0) {
    // --devices derives every file from a single base, so more than one --device leaves it unclear
    // which base to use.
    if (globals.devices.size() > 1) {
      throw InputError("--devices " + std::to_string(args.devices) +
                       " derives the state files from one --device; give --device once, or "
                       "leave out --devices and give --device for each device");
    }
    const SimAddress first =
        globals.device.empty() ? DefaultSimAddress(true) : ParseSimAddress(globals.device);
    for (int n = 1; n <= args.devices; ++n) {
      // Every derived device keeps the busy setting parsed from the one --device URI.
      addresses.push_back({NthStateFile(first.file, n), first.busy});
    }
  } else if (globals.devices.empty()) {
    // Neither option was given: one device on the built-in state file.
    addresses.push_back(DefaultSimAddress(true));
  } else {
    for (const std::string& uri : globals.devices) addresses.push_back(ParseSimAddress(uri));
  }
  for (std::size_t i = 0; i < addresses.size(); ++i) {
    for (std::size_t j = 0; j < i; ++j) {
      // Compares canonical paths, so "a.json" and "./a.json" count as the same file; two devices
      // on one file would overwrite each other's state.
      if (fs::weakly_canonical(addresses[i].file) == fs::weakly_canonical(addresses[j].file)) {
        throw InputError("the state file " + addresses[i].file.string() +
                         " is named twice; give each device its own");
      }
    }
  }
  std::vector<std::shared_ptr<SimulatedDevice>> devices(addresses.size());
  // Polling addresses and device ids held by devices opened so far; first_start avoids them for a
  // device new to its file.
  std::set<int> addresses_taken;
  std::set<std::uint32_t> ids_taken;
  auto take = [&](std::size_t index) {
    const SimAddress& address = addresses[index];
    // Runs only for a device created without an existing state file, and only when several devices
    // are served; it moves that device off addresses and ids already taken.
    auto first_start = [&, index](sim::DeviceState& state) {
      int polling = state.polling_address;
      // If the stored polling address is free it stays; otherwise candidates 0, 1, 2, ... are
      // tried in turn until a free one is found, checking up to 15.
      for (int candidate = 0; addresses_taken.count(polling) != 0 && candidate <= 15; ++candidate) {
        polling = candidate;
      }
      // Offsetting by the index makes derived devices differ even when all start from the same
      // built-in id, e.g. index 2 gets id + 2; collisions then step upward, kept to 24 bits.
      std::uint32_t id = state.device_id + static_cast<std::uint32_t>(index);
      while (ids_taken.count(id) != 0) id = (id + 1) & 0xFFFFFF;
      state.polling_address = static_cast<std::uint8_t>(polling);
      state.device_id = id;
      // The tag suffix matches the file suffix: the device at index 1 gets "-2".
      if (index > 0) state.tag += "-" + std::to_string(index + 1);
    };
    auto device = std::make_shared<SimulatedDevice>(
        address.file, true,
        addresses.size() > 1 ? std::function<void(sim::DeviceState&)>(first_start) : nullptr);
    // Checked even after first_start, because two existing files can already hold the same polling
    // address or device id; the error tells the user which files clash and how to change one.
    for (std::size_t other = 0; other < devices.size(); ++other) {
      if (!devices[other]) continue;
      if (devices[other]->polling_address() == device->polling_address()) {
        throw InputError(addresses[other].file.string() + " and " + address.file.string() +
                         " both answer at polling address " +
                         std::to_string(device->polling_address()) +
                         "; give one of them another with: ddhost --device sim://" +
                         address.file.string() + " write polling_address=N");
      }
      if (devices[other]->device_id() == device->device_id()) {
        throw InputError(addresses[other].file.string() + " and " + address.file.string() +
                         " hold the same device id; change identity.device_id in one of them");
      }
    }
    if (address.busy) device->SetBusySimulation(*address.busy);
    addresses_taken.insert(device->polling_address());
    ids_taken.insert(device->device_id());
    devices[index] = std::move(device);
  };
  // Devices whose state files exist are taken first, so their stored addresses and ids are in the
  // taken sets before any new device picks its own; the result stays in the order given.
  for (std::size_t i = 0; i < addresses.size(); ++i) {
    if (fs::exists(addresses[i].file)) take(i);
  }
  for (std::size_t i = 0; i < addresses.size(); ++i) {
    if (!devices[i]) take(i);
  }
  return devices;
}

int RunSimulate(const GlobalOptions& globals, const SimulateArgs& args) {
  // Each check below throws an InputError before anything is opened or served.
  if (globals.offline) throw InputError("ddhost simulate serves a device; leave out --offline");
  for (const std::string& uri : globals.devices) {
    if (uri.rfind("sim://", 0) != 0) {
      throw InputError(
          "ddhost simulate serves the simulated device; give --device sim://PATH for "
          "its state file, or leave --device out for the built-in one");
    }
  }
  if (args.devices < 0 || args.devices > 15) {
    throw InputError("--devices " + std::to_string(args.devices) +
                     ": give how many devices share the line, 1 to 15");
  }
  // Written as a negated range so that a NaN rate is rejected as well.
  if (!(args.busy_rate >= 0 && args.busy_rate <= 1)) {
    throw InputError("--busy-rate " + std::to_string(args.busy_rate) +
                     ": give the share of lengthy requests answered busy, 0 to 1");
  }
  if (args.delayed_ms < 0 || args.delayed_ms > 600'000) {
    throw InputError("--delayed-ms " + std::to_string(args.delayed_ms) +
                     ": give how long a lengthy request runs, 0 to 600000 milliseconds");
  }
  // Only a flag given with --serial conflicts; the default --listen value does not, thanks to
  // listen_given.
  if (args.serial && (args.udp || args.tcp_only || args.listen_given)) {
    throw InputError(
        "--serial serves on a pseudo-terminal; leave out --listen, --tcp-only and --udp-only");
  }
  if (args.udp && args.tcp_only) {
    throw InputError("--tcp-only and --udp-only exclude each other; give one, or neither for both");
  }
  if (args.sessions < 1 || args.sessions > 256) {
    throw InputError("--sessions " + std::to_string(args.sessions) +
                     ": give the number of sessions served at once, 1 to 256");
  }
  // Default per-client limit: 8 sessions give 4, and 1 session gives max(1, 0) = 1.
  const int per_address =
      args.sessions_per_address == 0 ? std::max(1, args.sessions / 2) : args.sessions_per_address;
  if (per_address < 1 || per_address > args.sessions) {
    throw InputError("--sessions-per-address " + std::to_string(args.sessions_per_address) +
                     ": give 1 to the number of sessions (" + std::to_string(args.sessions) + ")");
  }
  if (args.max_inactivity_s < 1 || args.max_inactivity_s > 3600) {
    throw InputError("--max-inactivity " + std::to_string(args.max_inactivity_s) +
                     ": give the longest inactivity timer granted in seconds, 1 to 3600");
  }
  // Parsed even for --serial, so a malformed default would still be reported.
  const HostPort listen = ParseListen(args.listen);
  auto log = [](const std::string& line) { std::cerr << "ddhost: simulate: " << line << '\n'; };
  std::vector<std::shared_ptr<SimulatedDevice>> devices = OpenDevices(globals, args);
  // Command-line busy settings apply only when one of them is non-zero, and then they override any
  // per-URI setting on every device.
  const bool busy_given = args.busy_rate > 0 || args.delayed_ms > 0;
  for (const auto& simulated : devices) {
    // Failures to keep a device's state are reported through the same stderr logger as the servers
    // use.
    simulated->OnKeepFailure(log);
    if (busy_given) {
      simulated->SetBusySimulation(
          {args.busy_rate, std::chrono::milliseconds(args.delayed_ms), args.busy_seed});
    }
  }
  // A single device is served directly; several are wrapped in one SimulatedLine that dispatches
  // frames among them.
  std::shared_ptr<hart::Link> device = devices.size() == 1
                                           ? std::shared_ptr<hart::Link>(devices.front())
                                           : std::make_shared<SimulatedLine>(devices);
  std::string who = "the simulated device answers";
  if (devices.size() > 1) {
    // For example "3 simulated devices (polling addresses 0, 1, 2) answer".
    who = std::to_string(devices.size()) + " simulated devices (polling addresses";
    for (std::size_t i = 0; i < devices.size(); ++i) {
      who += (i == 0 ? " " : ", ") + std::to_string(devices[i]->polling_address());
    }
    who += ") answer";
  }
  auto answer =
      [device](std::span<const std::uint8_t> frame) -> std::optional<std::vector<std::uint8_t>> {
    try {
      return device->Transact(frame);
    } catch (const hart::LinkError& e) {
      // A frame the device does not answer, as on a real line: the master times out.
      return std::nullopt;
    }
  };

  // Stop signals are blocked before any server starts, so that WaitForStopSignal receives them.
  const sigset_t stop = BlockStopSignals();
  if (args.serial) {
    hart::PseudoTerminal terminal = hart::OpenPseudoTerminal();
    hart::SerialDeviceServer::Options options;
    options.on_error = log;
    // The server takes the pseudo-terminal's master side; clients open the printed slave path.
    hart::SerialDeviceServer server(std::move(terminal.master), answer, options);
    server.Start();
    std::cout << "ddhost: simulate: " << who << " on serial://" << terminal.slave_path
              << " until Ctrl-C" << std::endl;
    WaitForStopSignal(stop);
    server.Stop();
    return kExitOk;
  }
  hart::HartIpServerOptions options;
  options.address = listen.host;
  // The port is overwritten per server in the loop below; set here so that options start complete.
  options.port = *listen.port;
  options.max_sessions = static_cast<std::size_t>(args.sessions);
  options.max_sessions_per_address = static_cast<std::size_t>(per_address);
  options.max_inactivity = std::chrono::seconds(args.max_inactivity_s);
  options.log = log;
  // TCP and UDP on one port, as HART-IP servers serve: with port 0 the UDP port follows the one
  // TCP got, and a few tries find a port free for both.
  const bool tcp = !args.udp;
  const bool udp = !args.tcp_only;
  std::unique_ptr<hart::HartIpServer> tcp_server;
  std::unique_ptr<hart::HartIpServer> udp_server;
  constexpr int kTries = 5;
  // With port 0 the TCP server gets a free port, and UDP is then bound to that same number; if UDP
  // cannot bind there, both are torn down and the attempt is retried, up to kTries times.
  for (int attempt = 1;; ++attempt) {
    try {
      std::uint16_t port = *listen.port;
      if (tcp) {
        options.udp = false;
        options.port = port;
        tcp_server = std::make_unique<hart::HartIpServer>(answer, options);
        tcp_server->Start();
        // Reads back the port actually bound, which differs from the requested one only when 0 was
        // asked for.
        port = tcp_server->port();
      }
      if (udp) {
        options.udp = true;
        options.port = port;
        udp_server = std::make_unique<hart::HartIpServer>(answer, options);
        udp_server->Start();
      }
      break;
    } catch (const hart::HartIpServerError& e) {
      tcp_server.reset();
      udp_server.reset();
      // Retrying helps only when a free port is being sought for both protocols; a fixed port, a
      // single protocol or the last attempt turns the failure into an InputError.
      if (*listen.port != 0 || !tcp || !udp || attempt == kTries) throw InputError(e.what());
    }
  }
  // Both servers share one port when both run, so the TCP one is reported if present.
  const std::string port = std::to_string(tcp ? tcp_server->port() : udp_server->port());
  auto uri = [&](const std::string& host) {
    const bool bracket = host.find(':') != std::string::npos;
    return "hart-ip://" + (bracket ? "[" + host + "]" : host) + ":" + port;
  };
  // A client cannot connect to "every address": it is told the loopback one of the same family.
  const bool any = AnyAddress(listen.host);
  const std::string base =
      uri(any ? (listen.host.find(':') != std::string::npos ? "::1" : "127.0.0.1") : listen.host);
  if (!LoopbackOnly(listen.host)) {
    // The simulated device takes writes and method runs from anybody who reaches it.
    std::cerr << "ddhost: warning: --listen " << listen.host
              << " makes the simulated device reachable from other machines, without any "
                 "access control; listen on 127.0.0.1 to keep it on this machine\n";
  }
  // UDP endpoints are shown with a "?udp" suffix on the same URI.
  std::cout << "ddhost: simulate: " << who << " on "
            << (tcp && udp ? base + " and " + base + "?udp (TCP and UDP"
                : tcp      ? base + " (TCP"
                           : base + "?udp (UDP")
            << ", at most " << args.sessions << " sessions" << (tcp && udp ? " each" : "") << ", "
            << per_address << " per client address)"
            << (any ? "; from other machines: " + uri(MachineName()) + (tcp ? "" : "?udp") : "")
            << " until Ctrl-C" << std::endl;
  WaitForStopSignal(stop);
  // Either server pointer is null when its protocol was not served.
  if (tcp_server) tcp_server->Stop();
  if (udp_server) udp_server->Stop();
  return kExitOk;
}

Subcommand AddSimulate(CLI::App& app, const GlobalOptions& globals) {
  // Shared so that the run callback keeps the options alive after AddSimulate returns; CLI11
  // writes parsed values into this object.
  auto args = std::make_shared<SimulateArgs>();
  CLI::App* command = app.add_subcommand(
      "simulate",
      "Serve the simulated device to other programs over HART-IP (or a serial line) until Ctrl-C");
  CLI::Option* listen =
      command
          ->add_option("--listen", args->listen,
                       "The address and port to serve on (default 127.0.0.1:5094, loopback "
                       "only; port 0 picks a free one)")
          ->type_name("ADDRESS:PORT");
  command->add_flag("--udp-only,--udp", args->udp,
                    "Serve HART-IP over UDP only (default: TCP and UDP on one port)");
  command->add_flag("--tcp-only", args->tcp_only,
                    "Serve HART-IP over TCP only (default: TCP and UDP on one port)");
  command->add_flag("--serial", args->serial,
                    "Serve on a new pseudo-terminal (its path is printed) as a HART modem would");
  command
      ->add_option("--sessions", args->sessions,
                   "The most HART-IP sessions served at once (default 8)")
      ->type_name("N");
  command
      ->add_option("--sessions-per-address", args->sessions_per_address,
                   "The most HART-IP sessions (and TCP connections) one client address may hold "
                   "at once (default half of --sessions), so that one client cannot lock out "
                   "the others")
      ->type_name("N");
  command
      ->add_option("--max-inactivity", args->max_inactivity_s,
                   "The longest inactivity timer granted to a HART-IP session, in seconds "
                   "(default 60); a client asking for more gets this and status 8")
      ->type_name("SECONDS");
  command
      ->add_option("--devices", args->devices,
                   "Serve this many devices on one line, 1 to 15: the state file of the first "
                   "is the one --device names (or the built-in one), the others' are beside it "
                   "with -2, -3 ... in their names; a device new to its file gets a free "
                   "polling address, a device id and tag of its own")
      ->type_name("N");
  command
      ->add_option("--busy-rate", args->busy_rate,
                   "The share (0 to 1) of requests that take the device a while (resets, "
                   "zero-point adjustment, self-test, restoring the calibration) answered "
                   "busy and not carried out (default 0)")
      ->type_name("P");
  command
      ->add_option("--delayed-ms", args->delayed_ms,
                   "Run such requests as delayed responses this long: initiated, running until "
                   "the time is up, then the result (default 0: at once)")
      ->type_name("N");
  command
      ->add_option("--busy-seed", args->busy_seed,
                   "Seed of the choice of busy answers; the same seed gives the same answers "
                   "(default 1)")
      ->type_name("S");
  // takes_several_devices lets --device be given more than once for this subcommand.
  return {.command = command,
          .run =
              [&globals, args, listen] {
                // Evaluated at run time, after parsing, when the option's count is known.
                args->listen_given = listen->count() > 0;
                return RunSimulate(globals, *args);
              },
          .takes_several_devices = true};
}

}  // namespace

// Registers the subcommand at its fixed position among the others.
const SubcommandRegistration kSimulate{kSimulatePosition, AddSimulate};

}  // namespace ddhost::cli
