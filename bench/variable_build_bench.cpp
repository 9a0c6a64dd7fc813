// Building every variable through the component against replaying the same host calls without it.
//
// Executable ddc_variable_bench (ddc_bench keeps the dispatch figures). One iteration of either
// benchmark runs the attribute and the validity request of every registered variable, in
// registration order, on one host. At start-up the requests are recorded on a host of their own
// and replayed, answer by answer, onto the benchmark host, which the component has not built yet;
// the run stops unless the replay leaves every variable with the component's attributes. After
// the table it prints the time per variable of both and their ratio.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <memory>

#include "ddc/data_model.hpp"
#include "ddc/module.hpp"
#include "ddhost/host.hpp"
#include "variable_replay.hpp"

namespace {

namespace fs = std::filesystem;
using ddc::Ref;

fs::path ModulePath() {
  return fs::read_symlink("/proc/self/exe").parent_path() / DDC_MODULE_NAME;
}

struct Suite {
  std::shared_ptr<ddc::Module> module = ddc::Module::Load(ModulePath());
  Ref<ddc::IDDDataModel> model = module->Create<ddc::IDDDataModel>("DDCAVL_H7K5Q0601.DDDataModel");
  ddcbench::VariableRecording recording;
  std::unique_ptr<ddhost::Host> host;
  ddcbench::VariableSet vars;
  std::unique_ptr<ddcbench::Replayer> replayer;
  std::size_t calls = 0;
  std::size_t busy = 0;
};

Suite* g_suite = nullptr;

/// Records, then replays onto the benchmark host and compares; exits on any difference.
void SetUp(Suite& s) {
  s.recording = ddcbench::RecordVariables(s.model);
  s.host = std::make_unique<ddhost::Host>();
  s.host->Attach(s.model);
  s.host->Prepare();
  const std::vector<std::string> differences = ddcbench::ReplayOnto(*s.host, s.recording);
  if (!differences.empty()) {
    std::cerr << "replay differs from the component for " << differences.size()
              << " variables, first: " << differences.front() << "\n";
    std::exit(1);
  }
  s.vars = ddcbench::Variables(*s.host);
  s.replayer = std::make_unique<ddcbench::Replayer>(s.host->Kernel(), s.host->Model());
  for (std::size_t i = 0; i < s.vars.names.size(); ++i) {
    const std::size_t n = s.recording.attrs[i].size() + s.recording.validity[i].size();
    s.calls += n;
    if (s.recording.attrs[i].size() > 0) ++s.busy;
  }
  std::cerr << "replay check: " << s.vars.names.size() << " variables, " << s.calls
            << " recorded calls per build, attributes equal to the component's\n";
  for (const std::string& failure : s.recording.failures) {
    std::cerr << "note: the component failed " << failure << "\n";
  }
}

void PerVariable(benchmark::State& state, std::size_t count) {
  state.counters["per_variable"] =
      benchmark::Counter(static_cast<double>(count), benchmark::Counter::kIsIterationInvariantRate |
                                                         benchmark::Counter::kInvert);
}

void BM_ComponentBuild(benchmark::State& state) {
  Suite& s = *g_suite;
  ddhost::Host& host = *s.host;
  const std::size_t count = s.vars.names.size();
  for (auto _ : state) {
    for (std::size_t i = 0; i < count; ++i) {
      benchmark::DoNotOptimize(
          host.Run(ddc::kVariableKind, ddhost::Op::Attrs, s.vars.names[i], s.vars.objects[i]));
      benchmark::DoNotOptimize(
          host.Run(ddc::kVariableKind, ddhost::Op::Validity, s.vars.names[i], s.vars.objects[i]));
    }
  }
  PerVariable(state, count);
}

void BM_Replay(benchmark::State& state) {
  Suite& s = *g_suite;
  const std::size_t count = s.vars.names.size();
  try {
    for (auto _ : state) {
      for (std::size_t i = 0; i < count; ++i) {
        ddcbench::BeforeAttrs(*s.vars.items[i]);
        s.replayer->Run(s.recording.attrs[i], s.vars.slots[i]);
        s.replayer->Run(s.recording.validity[i], s.vars.slots[i]);
      }
    }
  } catch (const std::exception& error) {
    state.SkipWithError(error.what());
    return;
  }
  PerVariable(state, count);
}

BENCHMARK(BM_ComponentBuild)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Replay)->Unit(benchmark::kMicrosecond);

/// The console table, then time per variable of both and their ratio.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  // Colours only where a terminal shows them, so that saved figures stay plain text.
  RatioReporter() : ConsoleReporter(isatty(STDOUT_FILENO) != 0 ? OO_Defaults : OO_Tabular) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.error_occurred) continue;
      seconds_[run.benchmark_name()] =
          run.GetAdjustedCPUTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
    }
    ConsoleReporter::ReportRuns(runs);
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    const double build = Seconds("BM_ComponentBuild");
    const double replay = Seconds("BM_Replay");
    const auto count = static_cast<double>(g_suite->vars.names.size());
    if (build <= 0 || replay <= 0 || count <= 0) return;
    std::cout << "variables: " << g_suite->vars.names.size() << " (" << g_suite->busy
              << " with recorded calls), recorded calls per build: " << g_suite->calls << "\n"
              << "component build per variable: " << build / count * 1e9 << " ns\n"
              << "replay per variable:          " << replay / count * 1e9 << " ns\n"
              << "ratio component build / replay: " << build / replay << " (target <= 1.5)\n";
  }

 private:
  /// Prefers the median when repetitions were asked for.
  double Seconds(const std::string& name) const {
    for (const std::string& key : {name + "_median", name}) {
      if (auto it = seconds_.find(key); it != seconds_.end()) return it->second;
    }
    return 0;
  }

  std::map<std::string, double> seconds_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  Suite suite;
  g_suite = &suite;
  try {
    SetUp(suite);
  } catch (const std::exception& error) {
    std::cerr << "replay check failed: " << error.what() << "\n";
    return 1;
  }
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
