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

/// Whether only this machine can reach `host`: the loopback addresses and "localhost".
bool LoopbackOnly(const std::string& host) {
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
  if (::inet_pton(AF_INET, host.c_str(), &v4) == 1) return v4.s_addr == INADDR_ANY;
  in6_addr v6{};
  return ::inet_pton(AF_INET6, host.c_str(), &v6) == 1 && IN6_IS_ADDR_UNSPECIFIED(&v6);
}

std::string MachineName() {
  char name[256] = {};
  if (::gethostname(name, sizeof name - 1) != 0 || name[0] == '\0') return "HOST";
  return name;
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
  auto log = [](const std::string& line) { std::cerr << "ddhost: simulate: " << line << '\n'; };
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
    std::cout << "ddhost: simulate: the simulated device answers on serial://"
              << terminal.slave_path << " until Ctrl-C" << std::endl;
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
  std::cout << "ddhost: simulate: the simulated device answers on "
            << (tcp && udp ? base + " and " + base + "?udp (TCP and UDP"
                : tcp      ? base + " (TCP"
                           : base + "?udp (UDP")
            << ", at most " << args.sessions << " sessions" << (tcp && udp ? " each" : "") << ", "
            << per_address << " per client address)"
            << (any ? "; from other machines: " + uri(MachineName()) + (tcp ? "" : "?udp") : "")
            << " until Ctrl-C" << std::endl;
  WaitForStop(stop);
  if (tcp_server) tcp_server->Stop();
  if (udp_server) udp_server->Stop();
  return kExitOk;
}

}  // namespace ddhost::cli
