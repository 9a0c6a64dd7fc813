// Flags that decide which choices some enumerations offer: whether an output's range lies on one
// side of zero while it shows a measured variable that can be negative, and whether the pulse or
// frequency output is assigned at all. They only read and assign locals: nothing is sent and the
// user is never asked, so there is no abort to check.
#include "methods/bodies.hpp"
#include "methods/model/method_run.hpp"

namespace cv80::methods {
namespace {

/// Output modules in the hardware block table.
constexpr std::int16_t kCurrentOutputModule = 96;
constexpr std::int16_t kPulseFrequencyModule = 68;
constexpr std::int16_t kRelayModule = 72;

constexpr std::int16_t kPulseMode = 0;
constexpr std::int16_t kFrequencyMode = 1;

/// Density and temperature.
bool DensityOrTemperature(std::int16_t code) {
  return code == 7 || code == 9;
}
/// The limit functions, "LIMIT MASS FLOW" to "EXCITER CURR.".
bool LimitFunction(std::int16_t code) {
  return code >= 7 && code <= 111;
}

bool ModuleIn2Or3(MethodRun& run, std::int16_t module) {
  return run->IntegerValue("HWBLOCKTABLEENTRY2") == module ||
         run->IntegerValue("HWBLOCKTABLEENTRY3") == module;
}

struct Symmetry {
  const char* flag;
  bool (*module_present)(MethodRun&);
  const char* assignment;
  bool (*accepted)(std::int16_t);
  const char* first;
  const char* second;
};

void Handling(MethodRun& run) {
  run->SetResponseHandling(0);
  run->SetStatusHandling(255, 0);
  run->SetXmtrResponseHandling(0);
  run->SetXmtrStatusHandling(255, 0);
}

/// Zero counts as both signs.
bool SameSide(float a, float b) {
  return (a <= 0 && b <= 0) || (a >= 0 && b >= 0);
}

void RunSymmetry(MethodRun run, const Symmetry& s) {
  run->AssignInteger(s.flag, 0);
  Handling(run);
  if (s.module_present(run)) {
    std::int16_t flag = 0;
    if (s.accepted(run->IntegerValue(s.assignment))) {
      const auto a = static_cast<float>(run->GetFloat(s.first));
      const auto b = static_cast<float>(run->GetFloat(s.second));
      flag = SameSide(a, b) ? 1 : 0;
    }
    run->AssignInteger(s.flag, flag);
  }
  run->SaveValues();
  Handling(run);
}

constexpr Symmetry kCurrentOutput1{"is_CurrSymmetry",         [](MethodRun&) { return true; },
                                   "CURROUTPASSIGN",          DensityOrTemperature,
                                   "CURROUTPASSIGNEDVAL04MA", "CURROUTPASSIGNEDVAL20MA"};
constexpr Symmetry kCurrentOutput2{"is_Curr2Symmetry",
                                   [](MethodRun& run) { return ModuleIn2Or3(run, kCurrentOutputModule); },
                                   "CURROUTPASSIGN2",
                                   DensityOrTemperature,
                                   "CURROUTPASSIGNEDVAL04MA2",
                                   "CURROUTPASSIGNEDVAL20MA2"};
constexpr Symmetry kFrequencyOutput{"is_FreqSymmetry",
                                    [](MethodRun& run) {
                                      return ModuleIn2Or3(run, kPulseFrequencyModule) &&
                                             run->IntegerValue("PULSEFREQOUTPOPERATIONMODE") ==
                                                 kFrequencyMode;
                                    },
                                    "FREQOUTPASSIGN",
                                    DensityOrTemperature,
                                    "FREQOUTPSTARTVAL",
                                    "FREQOUTPENDVAL"};
constexpr Symmetry kRelayOutput{
    "is_RelSymmetry",
    [](MethodRun& run) { return run->IntegerValue("HWBLOCKTABLEENTRY3") == kRelayModule; },
    "STATERELOUTPASSIGN",
    LimitFunction,
    "STATERELOUTPVALON",
    "STATERELOUTPVALOFF"};

}  // namespace

CV80_METHOD_BODY(CurrentOutput1Symmetry) {
  RunSymmetry(MethodRun(kernel, model, method, obj, in_abort, Locals::Status), kCurrentOutput1);
}

CV80_METHOD_BODY(CurrentOutput2Symmetry) {
  RunSymmetry(MethodRun(kernel, model, method, obj, in_abort, Locals::Status), kCurrentOutput2);
}

CV80_METHOD_BODY(FrequencyOutputSymmetry) {
  RunSymmetry(MethodRun(kernel, model, method, obj, in_abort, Locals::Status), kFrequencyOutput);
}

CV80_METHOD_BODY(RelayOutputSymmetry) {
  RunSymmetry(MethodRun(kernel, model, method, obj, in_abort, Locals::Status), kRelayOutput);
}

// Whichever mode the combined output runs in, its flag tells whether that output is assigned.
CV80_METHOD_BODY(PulseFrequencyAssignment) {
  MethodRun run(kernel, model, method, obj, in_abort, Locals::Status);
  run->AssignInteger("is_PulseAssign", 0);
  run->AssignInteger("is_FreqAssign", 0);
  Handling(run);
  if (ModuleIn2Or3(run, kPulseFrequencyModule)) {
    const std::int16_t mode = run->IntegerValue("PULSEFREQOUTPOPERATIONMODE");
    if (mode == kPulseMode) {
      run->AssignInteger("is_PulseAssign", run->IntegerValue("PULSEOUTPASSIGN") != 0 ? 1 : 0);
    } else if (mode == kFrequencyMode) {
      run->AssignInteger("is_FreqAssign", run->IntegerValue("FREQOUTPASSIGN") != 0 ? 1 : 0);
    }
  }
  run->SaveValues();
  Handling(run);
}

}  // namespace cv80::methods
