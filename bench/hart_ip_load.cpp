// Load on the HART-IP server: N clients, each with a session of its own, read the simulated
// device's variables at once through an in-process server on the loopback interface. Every reply
// is checked, every transaction timed.
//
// The same number of transactions then runs through an in-process link on one thread; the ratio
// of the two per-transaction times is what compares across machines, the absolute figures are
// not.
//
// Exit status: 0 when every transaction succeeded, 1 when any failed (the first messages are
// printed), 2 for a command line that cannot work.
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <iostream>
#include <latch>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include "hart/hart_ip_link.hpp"
#include "hart/hart_ip_server.hpp"
#include "hart/master.hpp"
#include "sim/device.hpp"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;
constexpr std::size_t kMaxClients = 1000;
/// Error messages kept for the report; the rest are only counted.
constexpr std::size_t kErrorsShown = 5;
/// Descriptors besides the clients' sockets: standard streams, the server's listener and stop
/// pipe, libraries.
constexpr rlim_t kSpareDescriptors = 32;

struct Options {
  std::size_t clients = 16;
  std::size_t requests = 500;
  double seconds = 20;
  /// How long a client waits for each answer; shorter makes a stalled handshake an error.
  std::chrono::milliseconds::rep reply_timeout_ms = 2000;
  bool udp = false;
  bool json = false;
  /// HOST:PORT of a running server (ddhost simulate) to load instead of an in-process one.
  std::string connect;
  int polling_address = -1;
};

/// One read of the mix and what a sound answer to it looks like.
struct Read {
  std::uint8_t command;
  std::vector<std::uint8_t> data;
  /// Data bytes after the response code and device status.
  std::size_t reply_bytes;
  std::string what;
};

/// Parameter-table read (table 1, sub-index 1): parameter number (2 bytes), sub-index.
Read ParameterRead(std::uint16_t number, std::string what) {
  return {174,
          {static_cast<std::uint8_t>(number >> 8), static_cast<std::uint8_t>(number), 1},
          8,  // number, sub-index, unit, float
          std::move(what)};
}

/// What an operator panel polls: the dynamic variables, texts, status and measured values through
/// the parameter table. The parameters differ so that an answer meant for another request (or
/// another session) does not pass for the right one.
std::vector<Read> Mix() {
  return {
      {1, {}, 5, "primary variable"},
      {2, {}, 8, "loop current and percent of range"},
      {3, {}, 24, "dynamic variables"},
      ParameterRead(617, "parameter 617 (mass flow)"),
      {13, {}, 21, "tag, descriptor and date"},
      {12, {}, 24, "message"},
      ParameterRead(620, "parameter 620 (density)"),
      {48, {}, 25, "additional status"},
      ParameterRead(623, "parameter 623 (temperature)"),
  };
}

/// Throws when the reply is not the sound answer to `read`.
void Check(const Read& read, const hart::Reply& reply) {
  if (reply.response_code != 0) {
    throw std::runtime_error("response code " + std::to_string(reply.response_code));
  }
  if (reply.data.size() != read.reply_bytes) {
    throw std::runtime_error(std::to_string(reply.data.size()) + " data bytes, " +
                             std::to_string(read.reply_bytes) + " expected");
  }
  if (read.command == 174 && !std::equal(read.data.begin(), read.data.end(), reply.data.begin())) {
    throw std::runtime_error("the reply is for another parameter");
  }
}

/// Failures from any thread: counted, the first few kept.
class Errors {
 public:
  void Add(std::string message) {
    std::lock_guard lock(mutex_);
    ++count_;
    if (first_.size() < kErrorsShown) first_.push_back(std::move(message));
  }
  std::size_t count() const {
    std::lock_guard lock(mutex_);
    return count_;
  }
  std::vector<std::string> first() const {
    std::lock_guard lock(mutex_);
    return first_;
  }

 private:
  mutable std::mutex mutex_;
  std::size_t count_ = 0;
  std::vector<std::string> first_;
};

/// A server log line that tells of anything but a session opened, renewed or ended in order.
bool IsTrouble(const std::string& line) {
  for (const char* routine :
       {": session opened", ": session renewed", ": session closed (closed by the client)",
        ": session closed (the client hung up)", ": session closed (the server stopped)"}) {
    if (line.find(routine) != std::string::npos) return false;
  }
  return true;
}

struct Run {
  std::vector<double> latencies_us;
  /// From starting the clients until every one has its session and has identified the device.
  double setup_seconds = 0;
  double wall_seconds = 0;
};

struct Client {
  std::size_t index = 0;
  std::vector<double> latencies_us;
};

/// Runs the clients against the server at `host`:`port`. Sessions open and the device is
/// identified before the clock starts, so the figures are about transactions, not connection
/// setup.
Run RunClients(const Options& options, const std::string& host, std::uint16_t port,
               std::uint8_t polling_address, const std::vector<Read>& mix, Errors& errors) {
  std::vector<Client> clients(options.clients);
  std::latch ready(static_cast<std::ptrdiff_t>(options.clients));
  std::latch go(1);
  // Written before `go` opens and read after, so the latch orders it.
  Clock::time_point deadline{};

  const auto serve = [&](Client& client) {
    const std::string who = "client " + std::to_string(client.index);
    hart::HartIpOptions link_options;
    link_options.host = host;
    link_options.port = port;
    link_options.udp = options.udp;
    link_options.reply_timeout = std::chrono::milliseconds(options.reply_timeout_ms);
    link_options.connect_timeout = link_options.reply_timeout;
    std::shared_ptr<hart::HartIpLink> link;
    std::optional<hart::Master> master;
    try {
      link = std::make_shared<hart::HartIpLink>(link_options);
      link->Connect();
      master.emplace(link);
      const hart::Reply identity = master->Identify(polling_address);
      if (identity.response_code != 0) {
        throw std::runtime_error("response code " + std::to_string(identity.response_code));
      }
    } catch (const std::exception& error) {
      errors.Add(who + ", opening the session and identifying the device: " + error.what());
      master.reset();
    }
    ready.count_down();
    go.wait();
    if (!master) return;

    client.latencies_us.reserve(options.requests);
    for (std::size_t i = 0; i < options.requests && Clock::now() < deadline; ++i) {
      const Read& read = mix[(client.index + i) % mix.size()];
      try {
        const auto start = Clock::now();
        const hart::Reply reply = master->Send(read.command, read.data);
        const auto end = Clock::now();
        Check(read, reply);
        client.latencies_us.push_back(
            std::chrono::duration<double, std::micro>(end - start).count());
      } catch (const std::exception& error) {
        errors.Add(who + ", request " + std::to_string(i + 1) + " (command " +
                   std::to_string(read.command) + ", " + read.what + "): " + error.what());
      }
    }
    link->Close();
  };

  const auto launched = Clock::now();
  std::vector<std::thread> threads;
  threads.reserve(clients.size());
  for (std::size_t i = 0; i < clients.size(); ++i) {
    clients[i].index = i;
    try {
      threads.emplace_back(serve, std::ref(clients[i]));
    } catch (const std::system_error& error) {
      // The clients that did start must not wait for the rest for ever.
      errors.Add("cannot start client " + std::to_string(i) + " (" + error.what() + "); run " +
                 "fewer clients (--clients) or allow this process more threads");
      ready.count_down(static_cast<std::ptrdiff_t>(clients.size() - i));
      break;
    }
  }
  ready.wait();
  const auto start = Clock::now();
  deadline = start + std::chrono::duration_cast<Clock::duration>(
                         std::chrono::duration<double>(options.seconds));
  go.count_down();
  for (auto& thread : threads) thread.join();

  Run run;
  run.setup_seconds = std::chrono::duration<double>(start - launched).count();
  run.wall_seconds = std::chrono::duration<double>(Clock::now() - start).count();
  for (auto& client : clients) {
    run.latencies_us.insert(run.latencies_us.end(), client.latencies_us.begin(),
                            client.latencies_us.end());
  }
  return run;
}

/// The same mix through a link without a network, on one thread: seconds for `transactions`.
double RunInProcess(std::size_t transactions, std::uint8_t polling_address,
                    const std::vector<Read>& mix, Errors& errors) {
  auto device = std::make_shared<sim::Corvane80>(std::make_shared<sim::RealClock>());
  hart::Master master(std::make_shared<sim::DeviceLink>(device));
  try {
    master.Identify(polling_address);
  } catch (const std::exception& error) {
    errors.Add(std::string("in-process baseline, identifying the device: ") + error.what());
    return 0;
  }
  const auto start = Clock::now();
  for (std::size_t i = 0; i < transactions; ++i) {
    const Read& read = mix[i % mix.size()];
    try {
      Check(read, master.Send(read.command, read.data));
    } catch (const std::exception& error) {
      errors.Add("in-process baseline, request " + std::to_string(i + 1) + " (command " +
                 std::to_string(read.command) + ", " + read.what + "): " + error.what());
    }
  }
  return std::chrono::duration<double>(Clock::now() - start).count();
}

/// Nearest rank of sorted values; 0 for none.
double Percentile(const std::vector<double>& sorted, double fraction) {
  if (sorted.empty()) return 0;
  const auto rank =
      static_cast<std::size_t>(std::ceil(fraction * static_cast<double>(sorted.size())));
  return sorted[std::clamp<std::size_t>(rank, 1, sorted.size()) - 1];
}

double Ratio(double a, double b) {
  return b > 0 ? a / b : 0;
}

/// Each TCP client holds two descriptors in this process (its socket and the server's end), a
/// UDP client one. Raises the soft limit as far as the hard one allows; returns what is missing
/// as a message, empty when enough is there.
std::string EnsureDescriptors(const Options& options) {
  const rlim_t needed =
      static_cast<rlim_t>(options.clients) * (options.udp ? 1 : 2) + kSpareDescriptors;
  rlimit limit{};
  if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY ||
      limit.rlim_cur >= needed) {
    return {};
  }
  if (limit.rlim_max == RLIM_INFINITY || limit.rlim_max >= needed) {
    limit.rlim_cur = needed;
    if (::setrlimit(RLIMIT_NOFILE, &limit) == 0) return {};
  }
  return std::to_string(options.clients) + " clients need about " + std::to_string(needed) +
         " open files, and this process may open " + std::to_string(limit.rlim_cur) +
         "; use fewer clients (--clients) or raise the limit (ulimit -n)";
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  CLI::App app{
      "ddc_hart_ip_load: load on the HART-IP server. Starts a server on 127.0.0.1 in front of "
      "the simulated device, runs concurrent clients that read its variables, and reports "
      "throughput and latency beside an in-process baseline"};
  app.add_option("--clients", options.clients, "Concurrent clients, one session each")
      ->check(CLI::Range(std::size_t{1}, kMaxClients))
      ->capture_default_str();
  app.add_option("--requests", options.requests, "Requests per client after identifying")
      ->check(CLI::Range(std::size_t{1}, std::size_t{100'000'000}))
      ->capture_default_str();
  app.add_option("--seconds", options.seconds, "At most this long for the requests")
      ->check(CLI::Range(0.001, 86'400.0))
      ->capture_default_str();
  app.add_option("--reply-timeout-ms", options.reply_timeout_ms,
                 "How long each client waits for a connection and for each answer")
      ->check(
          CLI::Range(std::chrono::milliseconds::rep{1}, std::chrono::milliseconds::rep{600'000}))
      ->capture_default_str();
  app.add_flag("--udp", options.udp, "HART-IP over UDP (default: TCP)");
  app.add_flag("--json", options.json, "Print the figures as JSON");
  app.add_option("--connect", options.connect,
                 "Load a running server (e.g. ddhost simulate) at HOST:PORT instead of starting "
                 "one in this process; its device must be the simulated one")
      ->type_name("HOST:PORT");
  app.add_option("--polling-address", options.polling_address,
                 "The device's polling address (default: the simulated device's factory one)")
      ->check(CLI::Range(0, 63));
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    // Prints the help, or what was wrong with the command line.
    return app.exit(error) == 0 ? 0 : kExitUsage;
  }

  if (const std::string missing = EnsureDescriptors(options); !missing.empty()) {
    std::cerr << "ddc_hart_ip_load: " << missing << "\n";
    return kExitUsage;
  }

  const std::vector<Read> mix = Mix();
  const std::uint8_t polling_address = options.polling_address >= 0
                                           ? static_cast<std::uint8_t>(options.polling_address)
                                           : sim::FactoryState().polling_address;
  std::string host = "127.0.0.1";
  std::uint16_t port = 0;
  if (!options.connect.empty()) {
    const auto colon = options.connect.rfind(':');
    unsigned long number = 0;
    try {
      number = colon == std::string::npos ? 0 : std::stoul(options.connect.substr(colon + 1));
    } catch (const std::exception&) {
      number = 0;
    }
    if (colon == std::string::npos || colon == 0 || number < 1 || number > 65535) {
      std::cerr << "ddc_hart_ip_load: --connect " << options.connect
                << ": give HOST:PORT of a running HART-IP server, e.g. 127.0.0.1:5094\n";
      return kExitUsage;
    }
    host = options.connect.substr(0, colon);
    if (host.size() > 2 && host.front() == '[' && host.back() == ']') {
      host = host.substr(1, host.size() - 2);
    }
    port = static_cast<std::uint16_t>(number);
  }
  auto device = std::make_shared<sim::Corvane80>(std::make_shared<sim::RealClock>());

  Errors errors;
  std::mutex trouble_mutex;
  std::vector<std::string> trouble;
  hart::HartIpServerOptions server_options;
  server_options.address = "127.0.0.1";
  server_options.port = 0;
  server_options.udp = options.udp;
  server_options.max_sessions = options.clients;
  server_options.log = [&](const std::string& line) {
    if (!IsTrouble(line)) return;
    std::lock_guard lock(trouble_mutex);
    if (trouble.size() < kErrorsShown) trouble.push_back(line);
  };
  hart::HartIpServer server(
      [device](std::span<const std::uint8_t> frame) { return device->HandleFrame(frame); },
      server_options);
  if (options.connect.empty()) {
    try {
      server.Start();
    } catch (const std::exception& error) {
      std::cerr << "ddc_hart_ip_load: " << error.what() << "\n";
      return kExitFailed;
    }
    port = server.port();
  }

  Run run = RunClients(options, host, port, polling_address, mix, errors);
  server.Stop();
  std::sort(run.latencies_us.begin(), run.latencies_us.end());
  const std::size_t done = run.latencies_us.size();

  Errors baseline_errors;
  const double in_process_seconds = RunInProcess(done, polling_address, mix, baseline_errors);

  double latency_sum = 0;
  for (double latency : run.latencies_us) latency_sum += latency;
  const double mean_us = Ratio(latency_sum, static_cast<double>(done));
  const double in_process_us = Ratio(in_process_seconds * 1e6, static_cast<double>(done));
  const double per_second = Ratio(static_cast<double>(done), run.wall_seconds);
  const double in_process_per_second = Ratio(static_cast<double>(done), in_process_seconds);
  const double p50 = Percentile(run.latencies_us, 0.50);
  const double p90 = Percentile(run.latencies_us, 0.90);
  const double p99 = Percentile(run.latencies_us, 0.99);
  const double max = run.latencies_us.empty() ? 0 : run.latencies_us.back();
  // Per transaction as one client sees it, and per transaction of the whole load.
  const double latency_ratio = Ratio(mean_us, in_process_us);
  const double throughput_ratio = Ratio(in_process_per_second, per_second);

  std::vector<std::string> messages = errors.first();
  for (std::string& message : baseline_errors.first()) messages.push_back(std::move(message));
  const std::size_t error_count = errors.count() + baseline_errors.count();
  const char* transport = options.udp ? "udp" : "tcp";

  if (options.json) {
    const nlohmann::json out = {
        {"clients", options.clients},
        {"transport", transport},
        {"server", options.connect.empty() ? std::string("in-process") : options.connect},
        {"requests_per_client", options.requests},
        {"seconds_limit", options.seconds},
        {"transactions", done},
        {"errors", errors.count()},
        {"setup_seconds", run.setup_seconds},
        {"wall_seconds", run.wall_seconds},
        {"transactions_per_second", per_second},
        {"latency_us", {{"mean", mean_us}, {"p50", p50}, {"p90", p90}, {"p99", p99}, {"max", max}}},
        {"in_process",
         {{"transactions", done},
          {"errors", baseline_errors.count()},
          {"seconds", in_process_seconds},
          {"us_per_transaction", in_process_us}}},
        {"ratio", {{"latency", latency_ratio}, {"throughput", throughput_ratio}}},
        {"error_messages", messages},
        {"server_problems", trouble},
    };
    std::cout << out.dump(2) << "\n";
  } else {
    std::printf("HART-IP load: %zu clients over %s to %s, %zu requests each, at most %g s\n",
                options.clients, options.udp ? "UDP" : "TCP",
                options.connect.empty() ? "an in-process server" : options.connect.c_str(),
                options.requests, options.seconds);
    std::printf("sessions opened and device identified in %.3f s\n", run.setup_seconds);
    std::printf("transactions: %zu done, %zu errors\n", done, errors.count());
    std::printf("wall time: %.3f s, %.0f transactions/s\n", run.wall_seconds, per_second);
    std::printf("latency (us): mean %.1f, p50 %.1f, p90 %.1f, p99 %.1f, max %.1f\n", mean_us, p50,
                p90, p99, max);
    std::printf("in-process: %zu transactions on one thread in %.3f s, %.2f us each, %zu errors\n",
                done, in_process_seconds, in_process_us, baseline_errors.count());
    std::printf(
        "HART-IP vs in-process per transaction: %.1fx (mean latency), %.1fx (wall time per "
        "transaction under load)\n",
        latency_ratio, throughput_ratio);
  }
  if (error_count == 0) return 0;

  std::cerr << "ddc_hart_ip_load: " << error_count << " transaction"
            << (error_count == 1 ? "" : "s")
            << " failed; a sound server answers every one. The first:\n";
  for (const std::string& message : messages) std::cerr << "  " << message << "\n";
  if (!trouble.empty()) {
    std::cerr << "the server logged:\n";
    for (const std::string& line : trouble) std::cerr << "  " << line << "\n";
  }
  return kExitFailed;
}
