// Methods as a host runs them: attributes, and what each body reads, assigns, saves, sends and
// shows, against a user and a device that record everything and abort where told.
#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cv80/service_access_code.hpp"
#include "ddhost/method_context.hpp"
#include "variable_fixture.hpp"

namespace cv80::testing {
namespace {

/// One log of what the user saw and what the device received, in order.
using Events = std::vector<std::string>;

// Stands in for the method user interface: each Show and Prompt call is appended to the shared
// log, and prompts are answered from the inputs queue, first in first out.
class FakeUi final : public ddhost::MethodUi {
 public:
  // Keeps only a reference to the log, so the Events object must outlive this fake; the fixture
  // owns both as members.
  explicit FakeUi(Events& events) : events_(events) {}
  void Show(const std::string& text) override { events_.push_back("show " + text); }
  // Records the prompt text and the variable name before looking at the queue, giving lines like
  // "ask Enter meter value [CURROUTPADJVAL]". A prompt is therefore logged even when no answer is
  // queued.
  std::optional<std::string> Prompt(const std::string& prompt,
                                    const std::string& variable) override {
    events_.push_back("ask " + prompt + " [" + variable + "]");
    // With nothing queued, the prompt gets no value.
    if (inputs.empty()) return std::nullopt;
    std::string value = inputs.front();
    inputs.pop_front();
    return value;
  }
  // Tests fill this before a run, and each prompt consumes one entry. Leftover entries stay queued
  // until a test overwrites the deque.
  std::deque<std::string> inputs;

 private:
  Events& events_;
};

/// Records each command with the parameter number it goes out with; for writes of the access
/// code also the code. Answers with the response code set for the command.
class FakeDevice final : public ddhost::CommandEngine {
 public:
  explicit FakeDevice(Events& events) : events_(events) {}
  // Builds one log line per command. For example, command 174 with varIdx11 at 2927 is logged as
  // "send 174 #2927". Commands below 174, such as 38, are logged without a number.
  Reply Send(std::int32_t command, const ValueLookup& values) override {
    std::string line = "send " + std::to_string(command);
    if (command >= 174) line += " #" + values("varIdx11").to_string();
    // Only command 175 with varIdx11 at 1646 also logs HMIACCESSCODE. The service code is printed
    // as "code=service", so expectations do not depend on its value. Any other code is printed as
    // is, for example "code=4321".
    if (command == 175 && values("varIdx11").to_number() == 1646) {
      const auto code = static_cast<std::int32_t>(values("HMIACCESSCODE").to_number());
      line += code == ServiceAccessCode() ? " code=service" : " code=" + std::to_string(code);
    }
    events_.push_back(line);
    // Every reply carries device status 0 and whatever response code the test last set.
    return {.response_code = response_code, .device_status = 0};
  }
  // Defaults to 0 and applies to every command sent until a test changes it; for example, 7 makes
  // the next ResetCCF trace show a refusal.
  std::int32_t response_code = 0;

 private:
  Events& events_;
};

// Installs both fakes into the host's method context on top of HostTest. The helpers below then
// run or trace a method body by name and read back what it saved.
class MethodTest : public HostTest {
 protected:
  // Runs the base setup first, then gives the UI fake and the device fake the same events_ log. UI
  // and device lines are then interleaved in the order the body caused them.
  void SetUp() override {
    HostTest::SetUp();
    ui_ = std::make_shared<FakeUi>(events_);
    device_ = std::make_shared<FakeDevice>(events_);
    host_.Context().methods.ui = ui_;
    host_.Context().methods.engine = device_;
  }

  // The tests show abort_at counting events from 1: with 3, the third event is still logged and
  // nothing after it. Nullopt means no abort.
  void Arm(std::optional<int> abort_at) {
    host_.Context().methods.abort_at = abort_at;
    // Clears the context's event count together with the log, so each run counts its events from
    // zero.
    host_.Context().methods.events = 0;
    events_.clear();
  }

  /// Runs the body as a host does for a user's request.
  void Run(const std::string& name, const Values& values = {},
           std::optional<int> abort_at = std::nullopt) {
    Set(values);
    Arm(abort_at);
    // A failed ASSERT inside this helper only returns from the helper. The calling test goes on
    // and checks its expectations against whatever was logged.
    auto entry = host_.Find(name, ddc::kMethodKind);
    ASSERT_TRUE(entry) << name;
    // Runs the Body operation through the host with the registered item. Any error string the host
    // returns fails the test, with the method name in the message.
    auto result = host_.Run(ddc::kMethodKind, ddhost::Op::Body, name, entry->item());
    ASSERT_FALSE(result.error) << name << ": " << result.error.value_or("");
  }

  /// Runs the body as an abort method: with InAbort true.
  void RunInAbort(const std::string& name, const Values& values, int abort_at) {
    // Unlike Run, this does not go through host_.Run. It calls the data model's ExecuteMethodBody
    // directly with in_abort set to kTrue, and no error result is checked.
    Set(values);
    Arm(abort_at);
    auto entry = host_.Find(name, ddc::kMethodKind);
    ASSERT_TRUE(entry) << name;
    // The registered entry's item is viewed as a MethodItem, because ExecuteMethodBody takes that
    // type.
    Ref<ddc::MethodItem> item = entry->item().as<ddc::MethodItem>();
    ddc::HBool in_abort = ddc::kTrue;
    Ref<ddc::Kernel> kernel(host_.Kernel());
    Ref<ddc::ComponentModel> model(host_.Model());
    DataModel()->ExecuteMethodBody(kernel, model, name, item, in_abort);
  }

  // Always arms with no abort, so a test that needs an aborted trace must call Set, Arm and
  // host_.Trace itself. EXPECT rather than ASSERT lets the lines be returned even after an error.
  std::vector<std::string> Trace(const std::string& name, const Values& values = {}) {
    Set(values);
    Arm(std::nullopt);
    auto result = host_.Trace(ddc::kMethodKind, ddhost::Op::Body, name);
    EXPECT_FALSE(result.error) << name << ": " << result.error.value_or("");
    return result.lines;
  }

  /// The saved value of a variable; empty when nothing was ever stored.
  std::string Saved(const std::string& name) {
    // A missing entry gives an empty string, which keeps "never saved" apart from a saved "0".
    const ddc::Variant* value = host_.Context().values.Find(name);
    return value ? value->to_string() : std::string();
  }

  // Matches substrings, not whole lines, and stops at the first hit. An empty trace gives false.
  static bool Contains(const std::vector<std::string>& lines, const std::string& part) {
    for (const auto& line : lines) {
      if (line.find(part) != std::string::npos) return true;
    }
    return false;
  }

  // Shared by both fakes through references. As a member declared before ui_ and device_, it is
  // destroyed after them.
  Events events_;
  std::shared_ptr<FakeUi> ui_;
  std::shared_ptr<FakeDevice> device_;
};

// ----- Attributes ------------------------------------------------------------------------------

struct AttributeCase {
  // The method name, looked up as a method-kind entry.
  std::string method;
  std::optional<std::string> label;  // the English text; nothing for none
  // Whether the built method has any help text at all; its content is not checked here.
  bool help;
  int flag;  // the one class flag, -1 when the flags are not touched
};

// For each method, builds the registered HostMethodItem and compares its English label, whether it
// has help, and its class flags. A case with flag 8 expects the flags to be marked touched, with
// exactly bit 8 set and no other.
TEST_F(MethodTest, AttributesGiveLabelHelpAndOneClassFlag) {
  const std::vector<AttributeCase> cases = {
      {"update_online_status", std::nullopt, false, -1},
      {"update_access_offline", std::nullopt, false, -1},
      {"HMITST_START", std::nullopt, false, -1},
      {"PROCPARARESTOREORIG_START", std::nullopt, false, -1},
      {"return_to_normal", "Aborting return to normal", false, -1},
      {"send_HMIACCESSCODE", "SEND_TO_DEVICE11", false, 1},
      {"send_CURROUTPADJSEL2", "SEND_TO_DEVICE11", false, 1},
      {"rd_HMIACCESSCODECOUNTER", "READ_FROM_DEVICE11", false, 1},
      {"IsRelSymmetry", "IsRelSymmetry", false, 8},
      {"IsPulseFreqAssign", "IsPulseFreqAssign", false, 8},
      {"TrimmCurrOutp1", "TrimmCurrOutp1", true, 8},
      {"TrimmCurrOutp2", "TrimmCurrOutp2", true, 8},
      {"reset_config_change_flag", "Rst conf chgd flag", false, 8},
      {"__DDC__ResetCCFMethod", "Clear Configuration Changed Flag", true, 9},
      {"__DDC__pre_download", "__DDC__pre_download", false, 1},
      {"__DDC__post_download", "__DDC__post_download", false, 1},
      {"header_status_update", "Updates header Status", false, 0},
  };
  for (const AttributeCase& c : cases) {
    SCOPED_TRACE(c.method);
    // Failing to build stops only the current case's scope, and SCOPED_TRACE names the method.
    auto method = BuildRegistered<ddhost::HostMethodItem>(host_, ddc::kMethodKind, c.method);
    ASSERT_TRUE(method);
    if (c.label) {
      ASSERT_TRUE(method->label());
      // Labels are compared after localizing to "en", not as raw multi-language text.
      EXPECT_EQ(ddhost::LocalizeText(*method->label(), "en"), *c.label);
    } else {
      EXPECT_FALSE(method->label());
    }
    EXPECT_EQ(method->help().has_value(), c.help);
    const auto& flags = method->class_flags();
    // Labelled methods may still leave the flags untouched, as return_to_normal does with -1.
    EXPECT_EQ(flags->touched(), c.flag >= 0);
    if (c.flag >= 0) {
      // count() of 1 together with test(flag) pins down exactly one set bit at that index.
      EXPECT_EQ(flags->flags().count(), 1U);
      EXPECT_TRUE(flags->flags().test(static_cast<std::size_t>(c.flag)));
    }
  }
}

// A method with no attributes produces no attribute trace lines at all. header_status_update's
// attribute calls are compared against a stored golden trace in the "methods" set.
TEST_F(MethodTest, AttributeCallsInOrder) {
  auto none = host_.Trace(ddc::kMethodKind, ddhost::Op::Attrs, "update_online_status");
  EXPECT_TRUE(none.lines.empty());
  ExpectGolden("header_status_update.attrs",
               host_.Trace(ddc::kMethodKind, ddhost::Op::Attrs, "header_status_update").lines,
               "methods");
  auto trim = BuildRegistered<ddhost::HostMethodItem>(host_, ddc::kMethodKind, "TrimmCurrOutp2");
  ASSERT_TRUE(trim && trim->help());
  // The help text's first section carries no tag of its own, so "|en|" is prepended to let Split
  // tag it. The result must be four sections in the order en, fr, de, kt.
  const auto sections = Split("|en|" + *trim->help());
  ASSERT_TRUE(sections);
  EXPECT_EQ(Tags(*sections), (std::vector<std::string>{"en", "fr", "de", "kt"}));
  // No method has a condition: validity is what the host's item holds.
  auto result = host_.Run(ddc::kMethodKind, ddhost::Op::Validity, "TrimmCurrOutp2",
                          host_.Find("TrimmCurrOutp2", ddc::kMethodKind)->item());
  // Validity comes back true from the item itself, since no condition is evaluated.
  EXPECT_EQ(result.valid, true);
}

// ----- Status and access lock ------------------------------------------------------------------

TEST_F(MethodTest, HeaderStatusIgnoresOnlyTheConfigurationChangedBit) {
  // header is the value both header_status and header_state must be saved as. reads_communication
  // says whether the body reads the last communication status at all.
  struct Case {
    int device_status;
    int communication;
    std::string header;
    bool reads_communication;
  };
  // 0x40 is the only bit the cases show being ignored: alone it lets the communication status
  // decide (0 gives "0", 1 gives "1"). Any other set bit, as in 0x41 or 0x80, gives "1" without
  // reading the communication status.
  for (const Case& c : std::vector<Case>{{0x00, 0, "0", true},
                                         {0x40, 0, "0", true},
                                         {0x40, 1, "1", true},
                                         {0x41, 0, "1", false},
                                         {0x80, 0, "1", false}}) {
    SCOPED_TRACE(c.device_status);
    auto lines =
        Trace("header_status_update", {{"device_status", I16(c.device_status)},
                                       {"__DDC__LASTCOMMUNICATIONSTATUS", I16(c.communication)}});
    EXPECT_EQ(Saved("header_status"), c.header);
    EXPECT_EQ(Saved("header_state"), c.header);
    // Checks the exact GetInteger call text in the trace, so a body that decides from
    // device_status alone must not contain it.
    EXPECT_EQ(Contains(lines, "GetInteger(\"__DDC__LASTCOMMUNICATIONSTATUS\")"),
              c.reads_communication);
  }
}

TEST_F(MethodTest, OnlineStatusIsSetAndSaved) {
  // Needs no input values: it stores 1 without asking the user or sending anything.
  Run("update_online_status");
  EXPECT_EQ(Saved("online_status"), "1");
  EXPECT_TRUE(events_.empty());
}

// Offline, the entered code is compared with the private code and the service code. The private
// code gives "1", the service code gives "2", and anything else gives "0". When the two codes are
// equal the service result wins, as the third case shows.
TEST_F(MethodTest, OfflineAccessCodeGivesTheLockState) {
  const int service = ServiceAccessCode();
  struct Case {
    std::string what;
    int online;
    int code;
    int private_code;
    std::string state;
  };
  for (const Case& c : std::vector<Case>{
           {"private code", 0, 1234, 1234, "1"},
           {"service code", 0, service, 99, "2"},
           {"service code equal to the private code", 0, service, service, "2"},
           {"any other code", 0, 42, 1234, "0"},
       }) {
    SCOPED_TRACE(c.what);
    Run("update_access_offline", {{"online_status", I16(c.online)},
                                  {"HMIACCESSCODE", ddc::Variant::i32(c.code)},
                                  {"HMIPRIVATECODE", ddc::Variant::i32(c.private_code)}});
    EXPECT_EQ(Saved("HMISTATELOCKING"), c.state);
  }
  // Online, the device decides: nothing is assigned or saved.
  auto online = Trace("update_access_offline", {{"online_status", I16(1)},
                                                {"HMISTATELOCKING", I16(3)},
                                                {"HMIACCESSCODE", ddc::Variant::i32(1234)},
                                                {"HMIPRIVATECODE", ddc::Variant::i32(1234)}});
  EXPECT_FALSE(Contains(online, "PutLong"));
  EXPECT_FALSE(Contains(online, "SaveValues"));
  EXPECT_FALSE(Contains(online, "HMIPRIVATECODE"));
  EXPECT_EQ(Saved("HMISTATELOCKING"), "3");
}

TEST_F(MethodTest, SingleTransfersSelectTheParameterAndSend) {
  // Each transfer method sends exactly one command, carrying its own parameter number. The access
  // code is preset to 0, so the write of it logs "code=0".
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"send_HMIACCESSCODE", "send 175 #1646 code=0"},
      {"rd_HMIACCESSCODE", "send 174 #1646"},
      {"rd_HMISTATELOCKING", "send 174 #1648"},
      {"rd_HMIACCESSCODECOUNTER", "send 174 #1716"},
      {"send_CURROUTPADJSEL", "send 175 #2926"},
      {"send_CURROUTPADJSEL2", "send 175 #3182"},
  };
  for (const auto& [method, sent] : cases) {
    SCOPED_TRACE(method);
    Run(method, {{"HMIACCESSCODE", ddc::Variant::i32(0)}});
    EXPECT_EQ(events_, Events{sent});
  }
}

TEST_F(MethodTest, PreDownloadKeepsTheLockStateAndOpensCustomerAccess) {
  // Covers every lock level from 0 to 3. The sends are the same for each, and only the saved
  // backup follows the level.
  for (int level = 0; level <= 3; ++level) {
    SCOPED_TRACE(level);
    Run("__DDC__pre_download",
        {{"HMISTATELOCKING", I16(level)}, {"HMIPRIVATECODE", ddc::Variant::i32(4321)}});
    // Reads 1648 and 1647, writes the private code 4321 as the access code, then reads 1648 again.
    EXPECT_EQ(events_, (Events{"send 174 #1648", "send 174 #1647", "send 175 #1646 code=4321",
                               "send 174 #1648"}));
    // The backup is saved as the level's string, for example level 2 gives "2".
    EXPECT_EQ(Saved("HMISTATELOCKING_BACKUP"), std::to_string(level));
  }
}

TEST_F(MethodTest, PostDownloadRestoresEachLockLevel) {
  struct Case {
    int backup;
    int private_code;
    Events sent;
  };
  // The backup level chooses the code written before the final read of 1648. Level 0 writes a code
  // other than the private one (2 when it is 1, otherwise 1), level 1 writes the private code,
  // level 2 writes the service code, and level 3 writes nothing.
  const std::vector<Case> cases = {
      {0, 1, {"send 175 #1646 code=2", "send 174 #1648"}},
      {0, 5, {"send 175 #1646 code=1", "send 174 #1648"}},
      {1, 5, {"send 175 #1646 code=5", "send 174 #1648"}},
      {2, 5, {"send 175 #1646 code=service", "send 174 #1648"}},
      {3, 5, {"send 174 #1648"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.backup) + "/" + std::to_string(c.private_code));
    Run("__DDC__post_download", {{"HMISTATELOCKING_BACKUP", ddc::Variant::i32(c.backup)},
                                 {"HMIPRIVATECODE", ddc::Variant::i32(c.private_code)}});
    EXPECT_EQ(events_, c.sent);
  }
}

// Each run is armed with its own abort position, and Arm clears the log in between, so each
// expectation sees only its own run.
TEST_F(MethodTest, AnAbortedDownloadStepEndsTheMethod) {
  // Aborted at the write of the private code: the lock state is not read back.
  Run("__DDC__pre_download", {{"HMISTATELOCKING", I16(2)}}, 3);
  // The abort at the third event keeps the write itself in the log, but the final read of 1648
  // never follows.
  EXPECT_EQ(events_, (Events{"send 174 #1648", "send 174 #1647", "send 175 #1646 code=0"}));
  Run("__DDC__post_download", {{"HMISTATELOCKING_BACKUP", ddc::Variant::i32(1)}}, 1);
  // Aborted at the first event, post_download logs only its first send.
  EXPECT_EQ(events_.size(), 1U);
}

// ----- One-shot functions and the configuration-changed flag ------------------------------------

TEST_F(MethodTest, OneShotWritesTheSelectionOnceAndResetsTheSelector) {
  // selector is the variable the user sets, parameter is the one sent under the parameter number,
  // and selection is the nonzero value that triggers the send.
  struct Case {
    std::string method, selector, parameter;
    int selection;
    int number;
  };
  const std::vector<Case> cases = {
      {"HMITST_START", "HMITST_LOCAL", "HMITST", 1, 1656},
      {"SUPERVISIONRST_START", "SUPERVISIONRST_LOCAL", "SUPERVISIONRST", 10, 9841},
      {"TOTRST1_START", "TOTRST1_LOCAL", "TOTRST1", 1, 1899},
      {"TOTRST2_START", "TOTRST2_LOCAL", "TOTRST2", 1, 2155},
      {"TOTALLRST_START", "TOTALLRST_LOCAL", "TOTALLRST", 1, 1900},
      {"PROCPARARESTOREORIG_START", "PROCPARARESTOREORIG_LOCAL", "PROCPARARESTOREORIG", 1, 8312},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.method);
    // The parameter is preset to 0, so a saved value other than "0" would show the body had saved
    // it.
    Run(c.method, {{c.selector, I16(c.selection)}, {c.parameter, I16(0)}});
    EXPECT_EQ(events_, Events{"send 175 #" + std::to_string(c.number)});
    EXPECT_EQ(Saved(c.selector), "0");
    // The parameter's assignment served the send only.
    EXPECT_EQ(Saved(c.parameter), "0");

    // With the selector at 0, the trace must contain neither a save nor a send.
    auto idle = Trace(c.method, {{c.selector, I16(0)}});
    EXPECT_FALSE(Contains(idle, "SaveValues"));
    EXPECT_FALSE(Contains(idle, "SendCommand"));
  }
}

// Even when the send is aborted, the selector is saved back as "0", so a repeated request does not
// find it still set.
TEST_F(MethodTest, OneShotSelectorStaysIdleAfterAnAbortedSend) {
  Run("TOTRST1_START", {{"TOTRST1_LOCAL", I16(1)}}, 1);
  EXPECT_EQ(events_, Events{"send 175 #1899"});
  EXPECT_EQ(Saved("TOTRST1_LOCAL"), "0");
}

TEST_F(MethodTest, ConfigurationChangedFlagShowsARefusal) {
  // Command 38 is below 174, so it is logged without a parameter number.
  Run("reset_config_change_flag");
  EXPECT_EQ(events_, Events{"send 38"});

  device_->response_code = 0;
  // ShowResponseStatus appears only when the device answers with a nonzero code, and then carries
  // the command and the code, as in "ShowResponseStatus(38, 7)".
  auto cleared = Trace("__DDC__ResetCCFMethod");
  EXPECT_FALSE(Contains(cleared, "ShowResponseStatus"));
  device_->response_code = 7;
  auto refused = Trace("__DDC__ResetCCFMethod");
  EXPECT_TRUE(Contains(refused, "ShowResponseStatus(38, 7)"));
  // The log holds only the last traced run, since Arm clears it. That is the send plus one more
  // event.
  EXPECT_EQ(events_.front(), "send 38");
  EXPECT_EQ(events_.size(), 2U);
}

// ----- Assignment checks -----------------------------------------------------------------------

struct FlagCase {
  // Used as the SCOPED_TRACE label.
  std::string what;
  // Values set before the run; anything not listed keeps whatever the fixture or earlier cases
  // left.
  Values values;
  // The flag variable whose saved value is checked, and also the key into method_of below.
  std::string flag;
  std::string expected;
};

// Checks which assignments and which signs of the range give a symmetry flag of 1. Worked cases:
// temperature over 0..100 gives "1", over -50..100 the signs differ and it gives "0", and -10..-1
// or 0..0 give "1". The HWBLOCKTABLEENTRY, operation-mode and relay-assignment cases decide the
// Curr2, Freq and Rel flags as their labels state.
TEST_F(MethodTest, SymmetryFlagsFollowAssignmentAndRangeSigns) {
  // Shorthand for the F64 range values in the table below.
  const auto f = [](double v) { return F64(v); };
  const std::vector<FlagCase> cases = {
      {"mass flow is never symmetric",
       {{"CURROUTPASSIGN", I16(2)},
        {"CURROUTPASSIGNEDVAL04MA", f(0)},
        {"CURROUTPASSIGNEDVAL20MA", f(100)}},
       "is_CurrSymmetry",
       "0"},
      {"temperature 0..100",
       {{"CURROUTPASSIGN", I16(9)},
        {"CURROUTPASSIGNEDVAL04MA", f(0)},
        {"CURROUTPASSIGNEDVAL20MA", f(100)}},
       "is_CurrSymmetry",
       "1"},
      {"temperature -50..100",
       {{"CURROUTPASSIGN", I16(9)},
        {"CURROUTPASSIGNEDVAL04MA", f(-50)},
        {"CURROUTPASSIGNEDVAL20MA", f(100)}},
       "is_CurrSymmetry",
       "0"},
      {"density 0..0",
       {{"CURROUTPASSIGN", I16(7)},
        {"CURROUTPASSIGNEDVAL04MA", f(0)},
        {"CURROUTPASSIGNEDVAL20MA", f(0)}},
       "is_CurrSymmetry",
       "1"},
      {"density -10..-1",
       {{"CURROUTPASSIGN", I16(7)},
        {"CURROUTPASSIGNEDVAL04MA", f(-10)},
        {"CURROUTPASSIGNEDVAL20MA", f(-1)}},
       "is_CurrSymmetry",
       "1"},
      {"no second current output",
       {{"HWBLOCKTABLEENTRY2", I16(68)},
        {"HWBLOCKTABLEENTRY3", I16(72)},
        {"CURROUTPASSIGN2", I16(9)},
        {"CURROUTPASSIGNEDVAL04MA2", f(0)},
        {"CURROUTPASSIGNEDVAL20MA2", f(1)}},
       "is_Curr2Symmetry",
       "0"},
      {"second current output in slot 3",
       {{"HWBLOCKTABLEENTRY2", I16(0)},
        {"HWBLOCKTABLEENTRY3", I16(96)},
        {"CURROUTPASSIGN2", I16(9)},
        {"CURROUTPASSIGNEDVAL04MA2", f(0)},
        {"CURROUTPASSIGNEDVAL20MA2", f(1)}},
       "is_Curr2Symmetry",
       "1"},
      {"frequency output in pulse mode",
       {{"HWBLOCKTABLEENTRY2", I16(68)},
        {"PULSEFREQOUTPOPERATIONMODE", I16(0)},
        {"FREQOUTPASSIGN", I16(7)},
        {"FREQOUTPSTARTVAL", f(0)},
        {"FREQOUTPENDVAL", f(5)}},
       "is_FreqSymmetry",
       "0"},
      {"frequency output in frequency mode",
       {{"HWBLOCKTABLEENTRY2", I16(68)},
        {"PULSEFREQOUTPOPERATIONMODE", I16(1)},
        {"FREQOUTPASSIGN", I16(7)},
        {"FREQOUTPSTARTVAL", f(-5)},
        {"FREQOUTPENDVAL", f(-1)}},
       "is_FreqSymmetry",
       "1"},
      {"relay on a limit function",
       {{"HWBLOCKTABLEENTRY3", I16(72)},
        {"STATERELOUTPASSIGN", I16(111)},
        {"STATERELOUTPVALON", f(1)},
        {"STATERELOUTPVALOFF", f(2)}},
       "is_RelSymmetry",
       "1"},
      {"relay on the flow direction",
       {{"HWBLOCKTABLEENTRY3", I16(72)},
        {"STATERELOUTPASSIGN", I16(6)},
        {"STATERELOUTPVALON", f(1)},
        {"STATERELOUTPVALOFF", f(2)}},
       "is_RelSymmetry",
       "0"},
  };
  // Maps each flag to the method that computes it. at() throws on an unknown flag, so a case with
  // a new flag needs an entry here.
  const std::map<std::string, std::string> method_of = {{"is_CurrSymmetry", "IsCurrSymmetry"},
                                                        {"is_Curr2Symmetry", "IsCurr2Symmetry"},
                                                        {"is_FreqSymmetry", "IsFreqSymmetry"},
                                                        {"is_RelSymmetry", "IsRelSymmetry"}};
  for (const FlagCase& c : cases) {
    SCOPED_TRACE(c.what);
    // A flag left from an earlier run must not survive a run that sets it to 0.
    host_.SetValue(c.flag, I16(1));
    Run(method_of.at(c.flag), c.values);
    EXPECT_EQ(Saved(c.flag), c.expected);
    // These methods only compute and save; they neither show anything nor send commands.
    EXPECT_TRUE(events_.empty());
  }
}

TEST_F(MethodTest, PulseAndFrequencyAssignmentFollowTheOperationMode) {
  struct Case {
    std::string what;
    Values values;
    std::string pulse, frequency;
  };
  // With no pulse/frequency module, both flags are 0. In pulse mode only PULSEOUTPASSIGN counts,
  // nonzero giving pulse "1". In frequency mode only the frequency flag can be 1.
  const std::vector<Case> cases = {
      {"no pulse/frequency module",
       {{"HWBLOCKTABLEENTRY2", I16(96)},
        {"HWBLOCKTABLEENTRY3", I16(72)},
        {"PULSEFREQOUTPOPERATIONMODE", I16(0)},
        {"PULSEOUTPASSIGN", I16(2)}},
       "0",
       "0"},
      {"pulse mode, assigned",
       {{"HWBLOCKTABLEENTRY2", I16(68)},
        {"PULSEFREQOUTPOPERATIONMODE", I16(0)},
        {"PULSEOUTPASSIGN", I16(2)},
        {"FREQOUTPASSIGN", I16(2)}},
       "1",
       "0"},
      {"pulse mode, not assigned",
       {{"HWBLOCKTABLEENTRY3", I16(68)},
        {"PULSEFREQOUTPOPERATIONMODE", I16(0)},
        {"PULSEOUTPASSIGN", I16(0)}},
       "0",
       "0"},
      {"frequency mode",
       {{"HWBLOCKTABLEENTRY2", I16(68)},
        {"PULSEFREQOUTPOPERATIONMODE", I16(1)},
        {"PULSEOUTPASSIGN", I16(2)},
        {"FREQOUTPASSIGN", I16(5)}},
       "0",
       "1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Both flags are preset to 1 before each case, so an expected "0" proves the body wrote it.
    host_.SetValue("is_PulseAssign", I16(1));
    host_.SetValue("is_FreqAssign", I16(1));
    Run("IsPulseFreqAssign", c.values);
    EXPECT_EQ(Saved("is_PulseAssign"), c.pulse);
    EXPECT_EQ(Saved("is_FreqAssign"), c.frequency);
  }
}

// ----- Current output trim ---------------------------------------------------------------------

const std::string kNote = "show NOTE-Loop may be returned to automatic control";
// Full expected log lines, including the "show " or "ask " prefix that FakeUi adds.
const std::string kWarn = "show WARN-Loop should be removed from automatic control";
const std::string kConnect = "show Connect reference meter";
// The bracketed part is the variable the prompt writes to.
const std::string kEnter = "ask Enter meter value [CURROUTPADJVAL]";

// Selector 0 reads and shows the note, selector 3 only reads, and selectors 1 and 2 run the whole
// warn, connect, prompt and write dialogue. None of them save values.
TEST_F(MethodTest, TrimDialoguesFollowTheSelector) {
  struct Case {
    int selector;
    Events events;
  };
  const std::vector<Case> cases = {
      {0, {"send 174 #2927", kNote}},
      {1, {"send 174 #2927", kWarn, kConnect, kEnter, "send 175 #2927"}},
      {2, {"send 174 #2927", kWarn, kConnect, kEnter, "send 175 #2927"}},
      {3, {"send 174 #2927"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.selector);
    // Refilled every case because an earlier case may have consumed the answer; when no prompt
    // occurs, it is simply left unused.
    ui_->inputs = {"12.5"};
    auto lines = Trace("TrimmCurrOutp1", {{"CURROUTPADJSEL", I16(c.selector)}});
    EXPECT_EQ(events_, c.events);
    if (c.selector == 1 || c.selector == 2) {
      // The prompt starts from the end point's current.
      const std::string start = c.selector == 1 ? "4" : "20";
      // Selector 1 starts the prompt at 4, selector 2 at 20. The text must match the traced call
      // exactly, including the trailing -1.
      EXPECT_TRUE(Contains(lines, "PutFloat(\"CURROUTPADJVAL\", " + start + ", -1)"));
    }
    EXPECT_FALSE(Contains(lines, "SaveValues"));
  }
}

TEST_F(MethodTest, TrimOfTheSecondOutputUsesItsOwnParameters) {
  ui_->inputs = {"20.1"};
  // Parameter 3183 and CURROUTPADJVAL2 take the place of 2927 and CURROUTPADJVAL.
  Run("TrimmCurrOutp2", {{"CURROUTPADJSEL2", I16(2)}});
  EXPECT_EQ(events_, (Events{"send 174 #3183", kWarn, kConnect,
                             "ask Enter meter value [CURROUTPADJVAL2]", "send 175 #3183"}));
}

TEST_F(MethodTest, AnAbortAtEachStepOfTheTrimEndsIt) {
  const Events full = {"send 174 #2927", kWarn, kConnect, kEnter, "send 175 #2927"};
  // Aborts once at each of the five events of the full dialogue.
  for (int at = 1; at <= static_cast<int>(full.size()); ++at) {
    SCOPED_TRACE(at);
    ui_->inputs = {"4.1"};
    Run("TrimmCurrOutp1", {{"CURROUTPADJSEL", I16(1)}}, at);
    // The log keeps the events up to and including the aborted one. For example, at 4 it holds the
    // send, warn, connect and prompt, and then the note.
    Events expected(full.begin(), full.begin() + at);
    // From the connect step on, return_to_normal is registered and shows its note, once.
    if (at >= 3) expected.push_back(kNote);
    EXPECT_EQ(events_, expected);
  }
}

TEST_F(MethodTest, ARunAsAbortMethodIgnoresAborts) {
  ui_->inputs = {"4.1"};
  // Armed to abort at the first event, yet the whole dialogue runs and no note follows, because
  // the body runs with InAbort true.
  RunInAbort("TrimmCurrOutp1", {{"CURROUTPADJSEL", I16(1)}}, 1);
  EXPECT_EQ(events_, (Events{"send 174 #2927", kWarn, kConnect, kEnter, "send 175 #2927"}));
}

TEST_F(MethodTest, AnAbortBeforeRegistrationRunsNoAbortMethod) {
  // Aborting at the first or second event falls before return_to_normal is registered.
  for (int at : {1, 2}) {
    SCOPED_TRACE(at);
    Set({{"CURROUTPADJSEL", I16(1)}});
    Arm(at);
    // Calls host_.Trace directly, because the Trace helper would re-arm with no abort.
    auto aborted = host_.Trace(ddc::kMethodKind, ddhost::Op::Body, "TrimmCurrOutp1");
    // The streamed message is evaluated only on failure, which is exactly when error holds a
    // value.
    ASSERT_FALSE(aborted.error) << *aborted.error;
    EXPECT_FALSE(Contains(aborted.lines, "\"return_to_normal\")"));
    // The log stops at the aborted event, with no note from return_to_normal added.
    EXPECT_EQ(events_.size(), static_cast<std::size_t>(at));
  }
}

// ----- Host calls ------------------------------------------------------------------------------

TEST_F(MethodTest, BodiesCallTheContextInOrder) {
  // Each traced body is compared with its stored golden trace in the "methods" set, so a change in
  // call order or arguments shows up here.
  ExpectGolden("__DDC__post_download",
               Trace("__DDC__post_download", {{"HMISTATELOCKING_BACKUP", ddc::Variant::i32(1)},
                                              {"HMIPRIVATECODE", ddc::Variant::i32(5)}}),
               "methods");
  ExpectGolden("SUPERVISIONRST_START",
               Trace("SUPERVISIONRST_START", {{"SUPERVISIONRST_LOCAL", I16(10)}}), "methods");
  ExpectGolden("IsFreqSymmetry",
               Trace("IsFreqSymmetry", {{"HWBLOCKTABLEENTRY2", I16(0)},
                                        {"HWBLOCKTABLEENTRY3", I16(68)},
                                        {"PULSEFREQOUTPOPERATIONMODE", I16(1)},
                                        {"FREQOUTPASSIGN", I16(9)},
                                        {"FREQOUTPSTARTVAL", F64(-20)},
                                        {"FREQOUTPENDVAL", F64(0)}}),
               "methods");
  // Queues the answer for the trim's meter prompt.
  ui_->inputs = {"4.02"};
  ExpectGolden("TrimmCurrOutp1", Trace("TrimmCurrOutp1", {{"CURROUTPADJSEL", I16(1)}}), "methods");
  // Aborted at CONNECT: return_to_normal runs nested with InAbort true.
  Set({{"CURROUTPADJSEL", I16(1)}});
  // Arms directly instead of through the Trace helper, which would clear the abort position.
  Arm(3);
  ExpectGolden("TrimmCurrOutp1.aborted",
               host_.Trace(ddc::kMethodKind, ddhost::Op::Body, "TrimmCurrOutp1").lines, "methods");
}

}  // namespace
}  // namespace cv80::testing
