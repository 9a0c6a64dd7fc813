// Current output trim: each end point of a current output adjusted against a reference meter.
#include "commands/parameter_tables.hpp"
#include "frame/variable_table.hpp"
#include "methods/bodies.hpp"
#include "methods/model/method_run.hpp"

namespace cv80::methods {
namespace {

// Shown when the selector reads off, and again by ReturnToNormal. Like the other prompts, it holds
// every language in one string, each section after a tag such as "|fr|".
constexpr std::string_view kNote =
    "NOTE-Loop may be returned to automatic control|fr|NOTA- La boucle peut être remise en mode "
    "automatique|de|HINWEIS- Autom. Steuerg ev. wieder einschalten|kt|.b.NOTE - .e.ru-puwo "
    "o-tokonntoro-runi modositekudasai";
// This is the first prompt of every Adjust. If Show returns false, the trim stops before the abort
// method is registered or any value is written.
constexpr std::string_view kWarn =
    "WARN-Loop should be removed from automatic control|fr|ATTENTION- Sortir la boucle du mode "
    "automatique|de|WARNUNG-Automat. Steuerg. sollte abgeschaltet werd|kt|.b.WARN .e.ru-puno "
    "o-tokonntoro-ruwo kaizyositekudasai";
constexpr std::string_view kConnect =
    "Connect reference meter|fr|Relier indicateur de réf|de|Referenzanzeige anschl.|kt|kizyunnno "
    "sokuteikini setuzokusimasu";
constexpr std::string_view kEnter =
    "Enter meter value|fr|Saisir la valeur de l'indicateur|de|Wert Anzeige eing|kt|me-ta-no "
    "suutiwo nyuuryokusitekudasai";

constexpr std::int32_t kReadParameter = kReadMemberOfArray.number;
constexpr std::int32_t kWriteParameter = kWriteMemberOfArray.number;

// One current output: its selector and value variables, each kept by name for the run's values and
// by parameter number for the transfer.
struct CurrentOutput {
  const char* selector;
  std::int16_t selector_number;
  const char* value;
  std::int16_t value_number;
};

consteval CurrentOutput CurrentOutputOf(const char* selector, const char* value) {
  return {selector, ParameterNumber(selector), value, ParameterNumber(value)};
}

// Output 1 and output 2 differ only in these names, so every method below works on either one
// through the CurrentOutput it is given.
constexpr CurrentOutput kOutput1 = CurrentOutputOf("CURROUTPADJSEL", "CURROUTPADJVAL");
constexpr CurrentOutput kOutput2 = CurrentOutputOf("CURROUTPADJSEL2", "CURROUTPADJVAL2");

/// Selector values.
constexpr std::int16_t kOff = 0;
constexpr std::int16_t kAdjust4mA = 1;
constexpr std::int16_t kAdjust20mA = 2;

void SendSelection(MethodRun run, const CurrentOutput& output) {
  run->PutInteger("varIdx11", output.selector_number);
  (void)run.Send(kWriteParameter);
}

/// Takes the loop out of automatic control, then writes what the reference meter shows for the
/// end point; the prompt starts from the end point's nominal current.
bool Adjust(MethodRun& run, const CurrentOutput& output, float nominal) {
  if (!run.Show(kWarn)) return false;
  ddc::HBool ok = ddc::kFalse;
  // Registered only after the warning is accepted, so from here on an abort runs the method named
  // return_to_normal.
  run->AddAbortMethod("return_to_normal", ok);
  if (!run.Show(kConnect)) return false;
  // Seeds the value with the end point's nominal current so the prompt starts from it, e.g. 20.0
  // when the selector asks for the 20 mA point.
  run->PutFloat(output.value, nominal, ok);
  if (!run.Ask(kEnter, output.value)) return false;
  // The index is set after Ask, so the write moves the value the user entered under the value's
  // parameter number.
  run->PutInteger("varIdx11", output.value_number);
  return run.Send(kWriteParameter);
}

// Reads the value parameter, then tests the selector held in the run: 0 shows the note, 1 adjusts
// at 4.0 and 2 at 20.0. Any other value does nothing, and a false from Send, Show or Adjust ends
// the trim.
void Trim(MethodRun run, const CurrentOutput& output) {
  // Set before the first Send, so this handling applies to every exchange of the trim.
  run->SetStatusHandling(255, 0);
  run->SetResponseHandling(0);
  run->SetXmtrStatusHandling(255, 0);
  run->SetXmtrResponseHandling(0);
  run->PutInteger("varIdx11", output.value_number);
  if (!run.Send(kReadParameter)) return;
  if (run->IntegerValue(output.selector) == kOff) {
    if (!run.Show(kNote)) return;
  }
  if (run->IntegerValue(output.selector) == kAdjust4mA) {
    if (!Adjust(run, output, 4.0F)) return;
  }
  if (run->IntegerValue(output.selector) == kAdjust20mA) {
    (void)Adjust(run, output, 20.0F);
  }
}

}  // namespace

CV80_METHOD_BODY(SendAdjustSelection1) {
  SendSelection(MethodRun(kernel, model, method, obj, in_abort), kOutput1);
}

CV80_METHOD_BODY(SendAdjustSelection2) {
  SendSelection(MethodRun(kernel, model, method, obj, in_abort), kOutput2);
}

CV80_METHOD_BODY(TrimCurrentOutput1) {
  Trim(MethodRun(kernel, model, method, obj, in_abort, Locals::Dialogue), kOutput1);
}

CV80_METHOD_BODY(TrimCurrentOutput2) {
  Trim(MethodRun(kernel, model, method, obj, in_abort, Locals::Dialogue), kOutput2);
}

CV80_METHOD_BODY(ReturnToNormal) {
  MethodRun run(kernel, model, method, obj, in_abort, Locals::Note);
  (void)run.Show(kNote);
}

}  // namespace cv80::methods
