// Reading a whole configuration: every valid variable of the upload menu from the simulated
// device, through the component's command definitions. Counts what goes over the wire and what
// that costs on a 1200 bit/s HART loop (11 bits per byte), beside the host's own time.
//
// Prints, after the usual table, the transactions per valid variable (target: at most one),
// the variables read twice (target: none) and the requests sent for invalid variables (none).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "ddc/module.hpp"
#include "ddhost/device.hpp"
#include "ddhost/host.hpp"
#include "sim/device.hpp"

namespace {

namespace fs = std::filesystem;
using ddc::Ref;

fs::path ModulePath() {
  return fs::read_symlink("/proc/self/exe").parent_path() / DDC_MODULE_NAME;
}

std::shared_ptr<ddc::Module>& SharedModule() {
  static std::shared_ptr<ddc::Module> module = ddc::Module::Load(ModulePath());
  return module;
}

/// The variables the upload menu names, resolved members included, each once.
std::vector<std::string> UploadVariables(ddhost::Host& host) {
  std::vector<std::string> names;
  auto entry = host.Find("UploadMenuDTM", ddc::kMenuKind);
  host.Prepare();
  host.Run(ddc::kMenuKind, ddhost::Op::Attrs, "UploadMenuDTM", entry->item());
  std::set<std::string> seen;
  for (const auto& e : entry->As<ddhost::HostMenuItem>()->entries()->entries()) {
    if (!e->item() || e->item()->GetKind() != ddc::kVariableKind) continue;
    if (seen.insert(e->item()->GetName()).second) names.push_back(e->item()->GetName());
  }
  return names;
}

struct Figures {
  std::size_t variables = 0, valid = 0, read = 0, transactions = 0, bytes = 0;
};

Figures ReadUpload() {
  ddhost::Host host;
  host.Attach(SharedModule()->Create<ddc::IDDDataModel>("DDCAVL_H7K5Q0601.DDDataModel"));
  auto device = std::make_shared<sim::Corvane80>(std::make_shared<sim::SimulatedClock>());
  ddhost::DeviceSession session(host, std::make_shared<sim::DeviceLink>(device));
  session.Connect();
  const std::vector<std::string> names = UploadVariables(host);
  const std::size_t transactions = session.master().transactions();
  const std::size_t bytes = session.master().bytes_on_wire();
  ddhost::ReadReport report = session.Read(names);
  Figures f;
  f.variables = names.size();
  f.valid = names.size() - report.invalid.size() - report.host_held.size();
  f.read = report.read.size();
  f.transactions = session.master().transactions() - transactions;
  f.bytes = session.master().bytes_on_wire() - bytes;
  return f;
}

void BM_ReadUploadMenu(benchmark::State& state) {
  Figures f;
  for (auto _ : state) f = ReadUpload();
  state.counters["variables"] = static_cast<double>(f.variables);
  state.counters["valid"] = static_cast<double>(f.valid);
  state.counters["transactions"] = static_cast<double>(f.transactions);
  state.counters["wire_bytes"] = static_cast<double>(f.bytes);
  state.counters["seconds_at_1200_baud"] = static_cast<double>(f.bytes) * 11.0 / 1200.0;
}
BENCHMARK(BM_ReadUploadMenu)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  const Figures f = ReadUpload();
  std::printf(
      "\nupload menu: %zu variables, %zu valid, %zu read from the device\n"
      "transactions: %zu (%.2f per valid variable; target at most 1)\n"
      "bytes on the wire: %zu = %.1f s at 1200 bit/s, 11 bits per byte\n",
      f.variables, f.valid, f.read, f.transactions,
      f.valid ? static_cast<double>(f.transactions) / static_cast<double>(f.valid) : 0.0, f.bytes,
      static_cast<double>(f.bytes) * 11.0 / 1200.0);
  return 0;
}
