// One-shot device functions and the configuration-changed flag.
//
// A one-shot function is selected in a local selector; its method writes the selection to the
// device parameter once and sets the selector back to 0, saved before the device is addressed,
// so that the selector always reads as idle.
#include "commands/parameter_tables.hpp"
#include "frame/variable_table.hpp"
#include "methods/bodies.hpp"
#include "methods/model/method_run.hpp"

namespace cv80::methods {
namespace {

struct OneShot {
  const char* selector;
  const char* parameter;
  std::int16_t number;
};

/// A one-shot function whose device parameter the selector's choice is written to.
consteval OneShot OneShotOf(const char* selector, const char* parameter) {
  return {selector, parameter, ParameterNumber(parameter)};
}

constexpr OneShot kDisplayTest = OneShotOf("HMITST_LOCAL", "HMITST");
constexpr OneShot kSystemReset = OneShotOf("SUPERVISIONRST_LOCAL", "SUPERVISIONRST");
constexpr OneShot kTotalizer1Reset = OneShotOf("TOTRST1_LOCAL", "TOTRST1");
constexpr OneShot kTotalizer2Reset = OneShotOf("TOTRST2_LOCAL", "TOTRST2");
constexpr OneShot kAllTotalizersReset = OneShotOf("TOTALLRST_LOCAL", "TOTALLRST");
constexpr OneShot kRestoreProcessParameters =
    OneShotOf("PROCPARARESTOREORIG_LOCAL", "PROCPARARESTOREORIG");

constexpr std::int32_t kWriteParameter = kWriteMemberOfArray.number;
constexpr std::int32_t kResetConfigurationChanged = 38;

void RunOneShot(MethodRun run, const OneShot& function) {
  const std::int16_t selection = run->GetInteger(function.selector);
  if (selection == 0) return;
  run->PutInteger(function.selector, 0);
  run->SaveValues();
  run->PutInteger(function.parameter, selection);
  run->PutLong("varIdx11", function.number);
  (void)run.Send(kWriteParameter);
}

}  // namespace

CV80_METHOD_BODY(DisplayTestStart) {
  RunOneShot(MethodRun(kernel, model, method, obj, in_abort), kDisplayTest);
}

CV80_METHOD_BODY(SystemResetStart) {
  RunOneShot(MethodRun(kernel, model, method, obj, in_abort), kSystemReset);
}

CV80_METHOD_BODY(Totalizer1ResetStart) {
  RunOneShot(MethodRun(kernel, model, method, obj, in_abort), kTotalizer1Reset);
}

CV80_METHOD_BODY(Totalizer2ResetStart) {
  RunOneShot(MethodRun(kernel, model, method, obj, in_abort), kTotalizer2Reset);
}

CV80_METHOD_BODY(AllTotalizersResetStart) {
  RunOneShot(MethodRun(kernel, model, method, obj, in_abort), kAllTotalizersReset);
}

CV80_METHOD_BODY(RestoreProcessParametersStart) {
  RunOneShot(MethodRun(kernel, model, method, obj, in_abort), kRestoreProcessParameters);
}

CV80_METHOD_BODY(ResetConfigChangeFlag) {
  MethodRun run(kernel, model, method, obj, in_abort);
  (void)run.Send(kResetConfigurationChanged);
}

// Shows the command's answer when the device did not clear the flag.
CV80_METHOD_BODY(ResetConfigChangeFlagWithStatus) {
  MethodRun run(kernel, model, method, obj, in_abort, Locals::Status);
  run->SetResponseHandling(0);
  run->SetXmtrResponseHandling(0);
  run->SetStatusHandling(255, 0);
  run->SetXmtrStatusHandling(255, 0);
  run->SendWithStatus(kResetConfigurationChanged, run.Status());
  if (!run.Check()) return;
  std::int32_t response = 0;
  run.Status()->ByteAt(0, response);
  if ((response & 0xFF) == 0) return;
  run.Status()->ByteAt(0, response);
  run->ShowResponseStatus(kResetConfigurationChanged, response & 0xFF);
  (void)run.Check();
}

}  // namespace cv80::methods
