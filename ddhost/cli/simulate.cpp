// ddhost simulate: the simulated device served to other programs, over HART-IP or a serial line.
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include "commands.hpp"
#include "ddhost/values.hpp"
#include "device_run.hpp"
#include "hart/hart_ip_server.hpp"
#include "hart/serial_device.hpp"

namespace ddhost::cli {

namespace {

/// ADDRESS:PORT, [IPv6]:PORT or ADDRESS alone (port 5094); port 0 picks a free one.
HostPort ParseListen(const std::string& text) {
  HostPort out = ParseHostPort(text, 0, [&](const std::string& why) {
    return InputError("--listen " + text + ": " + why +
                      "; give ADDRESS:PORT, e.g. 127.0.0.1:5094 (port 0 picks a free one)");
  });
  if (!out.port) out.port = hart::ip::kDefaultPort;
  return out;
}

/// Blocks SIGINT and SIGTERM in this thread and in every thread it starts, so that the servers'
/// threads never take them; WaitForStop receives them instead.
sigset_t BlockStopSignals() {
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);
  return signals;
}

void WaitForStop(const sigset_t& signals) {
  int received = 0;
  while (sigwait(&signals, &received) != 0) {
  }
}

}  // namespace

int RunSimulate(const GlobalOptions& globals, const SimulateArgs& args) {
  if (globals.offline) throw InputError("ddhost simulate serves a device; leave out --offline");
  if (!globals.device.empty() && globals.device.rfind("sim://", 0) != 0) {
    throw InputError(
        "ddhost simulate serves the simulated device; give --device sim://PATH for "
        "its state file, or leave --device out for the built-in one");
  }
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
  const HostPort listen = ParseListen(args.listen);
  auto log = [](const std::string& line) { std::cerr << "ddhost simulate: " << line << '\n'; };
  OpenedDevice opened = OpenDevice(globals, true);
  std::shared_ptr<hart::Link> device = opened.link;
  if (auto simulated = std::dynamic_pointer_cast<SimulatedDevice>(device)) {
    simulated->OnKeepFailure(log);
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

  const sigset_t stop = BlockStopSignals();
  if (args.serial) {
    hart::PseudoTerminal terminal = hart::OpenPseudoTerminal();
    hart::SerialDeviceServer::Options options;
    options.on_error = log;
    hart::SerialDeviceServer server(std::move(terminal.master), answer, options);
    server.Start();
    std::cout << "ddhost simulate: the simulated device answers on serial://" << terminal.slave_path
              << " until Ctrl-C" << std::endl;
    WaitForStop(stop);
    server.Stop();
    return kExitOk;
  }
  hart::HartIpServerOptions options;
  options.address = listen.host;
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
  for (int attempt = 1;; ++attempt) {
    try {
      std::uint16_t port = *listen.port;
      if (tcp) {
        options.udp = false;
        options.port = port;
        tcp_server = std::make_unique<hart::HartIpServer>(answer, options);
        tcp_server->Start();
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
      if (*listen.port != 0 || !tcp || !udp || attempt == kTries) throw InputError(e.what());
    }
  }
  const bool bracket = listen.host.find(':') != std::string::npos;
  const std::string base = "hart-ip://" + (bracket ? "[" + listen.host + "]" : listen.host) + ":" +
                           std::to_string(tcp ? tcp_server->port() : udp_server->port());
  std::cout << "ddhost simulate: the simulated device answers on "
            << (tcp && udp ? base + " and " + base + "?udp (TCP and UDP"
                : tcp      ? base + " (TCP"
                           : base + "?udp (UDP")
            << ", at most " << args.sessions << " sessions" << (tcp && udp ? " each" : "") << ", "
            << per_address << " per client address) until Ctrl-C" << std::endl;
  WaitForStop(stop);
  if (tcp_server) tcp_server->Stop();
  if (udp_server) udp_server->Stop();
  return kExitOk;
}

}  // namespace ddhost::cli
