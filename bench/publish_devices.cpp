// Simulated devices for the ddhost publish benchmark: N devices, each behind its own HART-IP
// server on a loopback port, as a plant's devices are each behind their own gateway. Writes the
// manifest that ddhost publish --devices reads, then serves until SIGINT or SIGTERM.
#include <signal.h>
#include <sys/resource.h>

#include <fstream>
#include <iostream>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include "hart/hart_ip_server.hpp"
#include "sim/device.hpp"
#include "sim/state.hpp"

int main(int argc, char** argv) {
  CLI::App app{"Serve N simulated devices over HART-IP on loopback for the publish benchmark"};
  int devices = 200;
  std::string manifest;
  app.add_option("--devices", devices, "How many devices to serve (1 to 2000)")->type_name("N");
  app.add_option("--manifest", manifest, "Where to write the manifest for ddhost publish")
      ->type_name("FILE")
      ->required();
  CLI11_PARSE(app, argc, argv);
  if (devices < 1 || devices > 2000) {
    std::cerr << "publish_devices: --devices: give 1 to 2000\n";
    return 2;
  }
  // Each server listens and holds a socket per session.
  rlimit limit{};
  getrlimit(RLIMIT_NOFILE, &limit);
  limit.rlim_cur = limit.rlim_max;
  setrlimit(RLIMIT_NOFILE, &limit);

  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGINT);
  sigaddset(&stop, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stop, nullptr);

  struct Served {
    std::shared_ptr<sim::Corvane80> device;
    std::shared_ptr<std::mutex> mutex = std::make_shared<std::mutex>();
    std::unique_ptr<hart::HartIpServer> server;
  };
  std::vector<Served> served(static_cast<std::size_t>(devices));
  nlohmann::json list = nlohmann::json::array();
  for (int i = 0; i < devices; ++i) {
    Served& s = served[static_cast<std::size_t>(i)];
    sim::DeviceState state = sim::FactoryState();
    state.tag = "FT" + std::to_string(1000 + i);
    s.device = std::make_shared<sim::Corvane80>(std::make_shared<sim::RealClock>(), state);
    hart::HartIpServerOptions options;
    options.port = 0;
    options.max_sessions = 2;
    s.server = std::make_unique<hart::HartIpServer>(
        [device = s.device, mutex = s.mutex](std::span<const std::uint8_t> frame) {
          std::lock_guard lock(*mutex);
          return device->HandleFrame(frame);
        },
        options);
    s.server->Start();
    list.push_back({{"uri", "hart-ip://127.0.0.1:" + std::to_string(s.server->port())},
                    {"polling_address", state.polling_address}});
  }
  std::ofstream(manifest) << list.dump(1) << '\n';
  std::cout << "publish_devices: " << devices << " devices served; manifest " << manifest
            << std::endl;
  int received = 0;
  while (sigwait(&stop, &received) != 0) {
  }
  for (Served& s : served) s.server->Stop();
  return 0;
}
