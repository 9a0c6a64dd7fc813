// Dispatch cost by item name and registration time.
//
// The name lookup that every request starts with is measured on its own (the builders behind it
// differ in cost from variable to variable), and a request for an unknown name through the loaded
// module shows the cost of crossing the boundary. Prints, after the usual table, the lookup cost
// of the last registered variable and of an unknown name relative to the first registered
// variable, measured in the same run.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <iostream>
#include <map>

#include "ddc/data_model.hpp"
#include "ddc/module.hpp"
#include "ddhost/host.hpp"
#include "frame/item_tables.hpp"

namespace {

namespace fs = std::filesystem;
using ddc::Ref;

fs::path ModulePath() {
  return fs::read_symlink("/proc/self/exe").parent_path() / DDC_MODULE_NAME;
}

struct Fixture {
  std::shared_ptr<ddc::Module> module = ddc::Module::Load(ModulePath());
  Ref<ddc::IDDDataModel> model =
      module->Create<ddc::IDDDataModel>("DDCAVL_H7K5Q0601.DDDataModel");
};

Fixture& Shared() {
  static Fixture fixture;
  return fixture;
}

void ComputeVarAttrs(benchmark::State& state, const std::string& name) {
  Fixture& f = Shared();
  ddhost::Host host;
  host.Attach(f.model);
  auto entry = host.Find(name, ddc::kVariableKind);
  Ref<ddc::VariableItem> obj =
      entry ? entry->AsVariable() : Ref<ddc::VariableItem>(ddc::make_ref<ddhost::HostVariableItem>());
  Ref<ddc::Kernel> kernel = host.Kernel();
  Ref<ddc::ComponentModel> model = host.Model();
  for (auto _ : state) {
    benchmark::DoNotOptimize(f.model->ComputeVarAttrs(kernel, model, name, obj));
  }
}

void Lookup(benchmark::State& state, const std::string& name) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(cv80::kVariableIndex.Find(name));
  }
}

void BM_Dispatch_First(benchmark::State& state) { Lookup(state, "company_identification_code"); }
void BM_Dispatch_Last(benchmark::State& state) { Lookup(state, "__DDC__InterfaceVersion"); }
void BM_Dispatch_Unknown(benchmark::State& state) { Lookup(state, "NO_SUCH_VARIABLE_NAME"); }
void BM_ComputeVarAttrs_Unknown(benchmark::State& state) {
  ComputeVarAttrs(state, "NO_SUCH_VARIABLE_NAME");
}

void BM_InitAll(benchmark::State& state) {
  Fixture& f = Shared();
  for (auto _ : state) {
    ddhost::Host host;
    host.Attach(f.model);
    benchmark::DoNotOptimize(host.Items().size());
  }
}

BENCHMARK(BM_Dispatch_First);
BENCHMARK(BM_Dispatch_Last);
BENCHMARK(BM_Dispatch_Unknown);
BENCHMARK(BM_ComputeVarAttrs_Unknown);
BENCHMARK(BM_InitAll)->Unit(benchmark::kMillisecond);

/// The console table, plus the ratios against the first variable's dispatch.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      // With repetitions, the median stands for the benchmark.
      std::string name = run.benchmark_name();
      if (run.run_type == Run::RT_Aggregate) {
        if (run.aggregate_name != "median") continue;
        name = name.substr(0, name.rfind('_'));
      }
      times_[name] = run.GetAdjustedCPUTime();
    }
    ConsoleReporter::ReportRuns(runs);
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    const double first = times_["BM_Dispatch_First"];
    if (first <= 0) return;
    std::cout << "dispatch ratio last/first:    " << times_["BM_Dispatch_Last"] / first << "\n"
              << "dispatch ratio unknown/first: " << times_["BM_Dispatch_Unknown"] / first << "\n";
  }

 private:
  std::map<std::string, double> times_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
