// Method runs: the method's own values, dialogues, sends, aborts, texts and character buffers.
#include <gtest/gtest.h>

#include <sstream>

#include "fake_component.hpp"
#include "throws.hpp"

namespace ddhost {
namespace {

using test_support::ThrowsExactly;

using ddc::Variant;
using testing::FakeHost;

// Fixture with one FakeHost, from which each test builds contexts for the method "reset".
class MethodRun : public ::testing::Test {
 protected:
  // Each call makes a new context through the model, owned under the label "test". Contexts share
  // the host but not each other's unsaved assignments.
  Ref<HostMethodContext> Context() {
    Ref<ddc::MethodContext> context =
        fake_.host.Model()->GetMethodContext(nullptr, std::string("reset"));
    return Own<HostMethodContext>(context, "test");
  }
  // Reads the host's committed value, bypassing any context, so tests can see what has been saved.
  Variant Current(const std::string& name) {
    return fake_.host.Find(name, ddc::kVariableKind)->As<HostVariableItem>()->CurrentValue();
  }
  FakeHost fake_;
};

// A context's getters see its own assignments, while the host keeps 0 until SaveValues. CopyValue
// carries IDX's 70000 into PLAIN, which is saved as a 32-bit value.
TEST_F(MethodRun, AssignmentsStayTheMethodsUntilSaved) {
  Ref<HostMethodContext> context = Context();
  context->PutInteger("LEVEL", 2);
  context->PutLong("IDX", 70000);
  context->CopyValue("PLAIN", "IDX");
  EXPECT_EQ(context->GetInteger("LEVEL"), 2);
  EXPECT_EQ(context->GetLong("PLAIN"), 70000);
  EXPECT_EQ(Current("LEVEL"), Variant::i16(0));
  // A second run does not see the first one's unsaved assignments.
  EXPECT_EQ(Context()->GetInteger("LEVEL"), 0);

  // Saving writes every assignment to the host and leaves the assignment map empty.
  context->SaveValues();
  EXPECT_TRUE(context->assignments().empty());
  EXPECT_EQ(Current("LEVEL"), Variant::i16(2));
  EXPECT_EQ(Current("PLAIN"), Variant::i32(70000));
}

// An unknown name is reported by setting ok to false instead of throwing. ok starts false so that
// the first check proves it was written.
TEST_F(MethodRun, PutFloatReportsUnknownNamesThroughOk) {
  Ref<HostMethodContext> context = Context();
  ddc::HBool ok = ddc::kFalse;
  context->PutFloat("FLOW", 0.5f, ok);
  EXPECT_EQ(ok, ddc::kTrue);
  EXPECT_EQ(context->GetFloat("FLOW"), 0.5);
  context->PutFloat("NOPE", 1.0f, ok);
  EXPECT_EQ(ok, ddc::kFalse);
}

// Every case must throw a HostError whose message matches word for word. The NAME text and the
// PLAIN value set first make the type-mismatch and 16-bit cases reachable: 70000 is above the
// 16-bit maximum 32767.
TEST_F(MethodRun, ErrorsNameTheOperationAndTheVariable) {
  Ref<HostMethodContext> context = Context();
  fake_.host.SetValue("NAME", Variant::text("abc"));
  fake_.host.SetValue("PLAIN", Variant::i32(70000));
  auto buffer = MakeHost<HostCharBuffer>(fake_.host.SharedContext());
  buffer->SetSize(3);
  struct Case {
    std::function<void()> call;
    const char* message;
  };
  const Case cases[] = {
      {[&] { context->GetFloat("NOPE"); }, "MethodContext.GetFloat: no variable is named \"NOPE\""},
      {[&] { context->PutLong("NOPE", 1); },
       "MethodContext.PutLong: no variable is named \"NOPE\""},
      {[&] { context->CopyValue("LEVEL", "NOPE"); },
       "MethodContext.CopyValue: no variable is named \"NOPE\""},
      {[&] { context->GetInteger("PLAIN"); },
       "MethodContext.GetInteger: the value 70000 of \"PLAIN\" does not fit into 16 bits"},
      {[&] { context->GetFloat("NAME"); }, "type mismatch: the text \"abc\" is not a number"},
      {[&] { context->SendWithStatus(38, nullptr); },
       "MethodContext.SendWithStatus: no status buffer was given"},
      {[&] {
         // Index 3 is one past the last valid index, 2, of a three-element buffer.
         std::int32_t value = 0;
         buffer->ByteAt(3, value);
       },
       "CharBuffer.ByteAt: index 3 is outside a buffer of 3 elements"},
      {[&] { buffer->SetSize(-1); }, "CharBuffer.SetSize: a size of -1 elements is negative"},
  };
  for (const Case& c : cases) {
    EXPECT_THAT(c.call, ThrowsExactly<ddc::HostError>(c.message));
  }
}

// A script answers every dialogue in the order they come: an acknowledgement takes an empty
// answer, a selection the entry's code or its text in any case.
TEST_F(MethodRun, ScriptAnswersEveryDialogueInOrderAndSelectsByCodeOrText) {
  // Building LEVEL's attributes makes it an enumeration, which lets answers select entries by
  // their text.
  fake_.host.Run(ddc::kVariableKind, Op::Attrs, "LEVEL",
                 fake_.host.Find("LEVEL", ddc::kVariableKind)->item());
  // "3", "ADMIN" and "admin" all select code 3, and " Locked " selects 0. Text matching therefore
  // trims spaces and ignores case.
  const std::pair<const char*, double> selections[] = {
      {"3", 3}, {"ADMIN", 3}, {"admin", 3}, {" Locked ", 0}};
  for (const auto& [answer, code] : selections) {
    SCOPED_TRACE(answer);
    // The empty first answer serves the acknowledgement and the second answer serves the prompt.
    // Afterwards no answer is left over and neither an abort nor a problem is recorded.
    auto ui = std::make_shared<ScriptedUi>(std::vector<std::string>{"", answer});
    fake_.host.Context().methods.ui = ui;
    Ref<HostMethodContext> context = Context();
    context->Acknowledge("Hello", Variant::i16(0));
    context->PromptValue("Level?", Variant::i16(0), "LEVEL");
    EXPECT_EQ(context->assignments().at("LEVEL").to_number(), code);
    EXPECT_FALSE(ui->AbortRequested());
    EXPECT_FALSE(ui->Problem());
    EXPECT_EQ(ui->Unused(), 0u);
  }
}

// A value that meets an acknowledgement was meant for a later dialogue: rather than let every
// later answer slip by one, the method takes its abort path and the reason names the dialogue.
// What the abort path shows takes no answer.
TEST(ScriptedAnswers, AValueAtAnAcknowledgementAbortsAndTheAbortPathTakesNoAnswer) {
  // "2.5" reaches the first dialogue of "reset", which is an acknowledgement. The scripted UI
  // records a problem naming that dialogue, and the method takes its abort path.
  FakeHost fake;
  auto ui = std::make_shared<ScriptedUi>(std::vector<std::string>{"2.5", ""});
  fake.host.Context().methods.ui = ui;
  // The trace must still succeed, because the abort is a path of the run and not an error.
  TraceResult trace = fake.host.Trace(ddc::kMethodKind, Op::Body, "reset");
  ASSERT_FALSE(trace.error) << *trace.error;
  ASSERT_TRUE(ui->Problem());
  EXPECT_NE(ui->Problem()->find("the answer \"2.5\" came for dialogue 1, the acknowledgement "
                                "\"Start\""),
            std::string::npos)
      << *ui->Problem();
  // The abort method's text was shown; the answer left over was not taken by it.
  EXPECT_EQ(ui->Transcript(), (std::vector<std::string>{"Start", "aborted"}));
  // The empty second answer stays unused, because showing the abort method's "aborted" consumes no
  // answer.
  EXPECT_EQ(ui->Unused(), 1u);
  // LEVEL keeps its committed 0, since the aborted run saved nothing.
  EXPECT_EQ(fake.host.Find("LEVEL", ddc::kVariableKind)->As<HostVariableItem>()->CurrentValue(),
            Variant::i16(0));

  // Aborted by the answer "a" at the prompt: the same path, no problem to report.
  FakeHost other;
  // Here "A" at the prompt is an abort request and not a problem. The trailing empty answer is
  // again left unused by the abort path.
  auto aborting = std::make_shared<ScriptedUi>(std::vector<std::string>{"", "A", ""});
  other.host.Context().methods.ui = aborting;
  ASSERT_FALSE(other.host.Trace(ddc::kMethodKind, Op::Body, "reset").error);
  EXPECT_TRUE(aborting->AbortRequested());
  EXPECT_FALSE(aborting->Problem());
  EXPECT_EQ(aborting->Transcript().back(), "aborted");
  EXPECT_EQ(aborting->Unused(), 1u);
}

// abort_at counts dialogues and sends together. IsAborted must read false before the counted event
// and true from it on; for example, abort_at 2 yields false, false, true, true.
TEST(MethodAbort, FromTheNthDialogueOrSend) {
  for (int abort_at : {1, 2, 3}) {
    SCOPED_TRACE(abort_at);
    FakeHost fake;
    fake.host.Context().methods.abort_at = abort_at;
    fake.host.Context().methods.ui =
        std::make_shared<ScriptedUi>(std::vector<std::string>{"", "1"});
    // Built directly, because this test has no fixture.
    Ref<HostMethodContext> context = Own<HostMethodContext>(
        fake.host.Model()->GetMethodContext(nullptr, std::string("reset")), "test");
    auto buffer = MakeHost<HostCharBuffer>(fake.host.SharedContext());
    buffer->SetSize(1);
    const std::function<void()> events[] = {
        [&] { context->Acknowledge("a", Variant::i16(0)); },
        [&] { context->PromptValue("p", Variant::i16(0), "LEVEL"); },
        [&] { context->SendWithStatus(38, buffer); },
    };
    // The first entry is read before any event, and entry k is read after the k-th event.
    std::vector<bool> answers;
    ddc::HBool aborted = ddc::kFalse;
    context->IsAborted(aborted);
    answers.push_back(ddc::from_hbool(aborted));
    for (const auto& event : events) {
      event();
      context->IsAborted(aborted);
      answers.push_back(ddc::from_hbool(aborted));
    }
    std::vector<bool> expected(4, false);
    for (int i = abort_at; i < 4; ++i) expected[static_cast<std::size_t>(i)] = true;
    EXPECT_EQ(answers, expected);
  }
}

// Records each command with the value it sees for LEVEL, and answers every send with the reply {5,
// 0}.
class ScriptedEngine final : public CommandEngine {
 public:
  Reply Send(std::int32_t command, const ValueLookup& values) override {
    seen.push_back(std::to_string(command) + ":" + values("LEVEL").to_string());
    return {5, 0};
  }
  std::vector<std::string> seen;
};

// Both sends see LEVEL as 3 from the unsaved assignment. SendWithStatus puts the response code 5
// into the status buffer's first byte.
TEST_F(MethodRun, SendsSeeUnsavedValuesAndReturnTheResponseCode) {
  auto engine = std::make_shared<ScriptedEngine>();
  fake_.host.Context().methods.engine = engine;
  Ref<HostMethodContext> context = Context();
  auto status = MakeHost<HostCharBuffer>(fake_.host.SharedContext());
  status->SetSize(3);
  context->PutInteger("LEVEL", 3);
  context->SendCommand(48);
  context->SendWithStatus(38, status);
  EXPECT_EQ(engine->seen, (std::vector<std::string>{"48:3", "38:3"}));
  std::int32_t code = 0;
  status->ByteAt(0, code);
  EXPECT_EQ(code, 5);
}

// With a recording engine, a send only logs a "would send command N" line.
TEST_F(MethodRun, WithoutADeviceSendsAreRecorded) {
  auto engine = std::make_shared<RecordingCommandEngine>();
  fake_.host.Context().methods.engine = engine;
  Context()->SendCommand(38);
  EXPECT_EQ(engine->Sent(), std::vector<std::string>{"would send command 38"});
}

// Answers are taken in order: "70000" becomes a 32-bit value for LEVEL and "x" a text for NAME.
// The transcript lists each shown text, each prompt followed by its variable in brackets, and each
// answer after "> ".
TEST_F(MethodRun, PromptAnswersComeFromTheScriptInOrder) {
  auto ui = std::make_shared<ScriptedUi>(std::vector<std::string>{"", "70000", "x"});
  fake_.host.Context().methods.ui = ui;
  Ref<HostMethodContext> context = Context();
  context->Acknowledge("Hello", Variant::i16(0));
  context->PromptValue("Level?", Variant::i16(0), "LEVEL");
  context->PromptValue("Name?", Variant::i16(0), "NAME");
  EXPECT_EQ(context->assignments().at("LEVEL"), Variant::i32(70000));
  EXPECT_EQ(context->assignments().at("NAME"), Variant::text("x"));
  EXPECT_EQ(ui->Transcript(), (std::vector<std::string>{"Hello", "Level? [LEVEL]", "> 70000",
                                                        "Name? [NAME]", "> x"}));
}

/// A user who can press an abort button at any moment.
class AbortButton final : public MethodUi {
 public:
  // Shows nothing and never answers a prompt; only the pressed flag matters.
  void Show(const std::string&) override {}
  std::optional<std::string> Prompt(const std::string&, const std::string&) override {
    return std::nullopt;
  }
  bool AbortRequested() const override { return pressed; }
  bool pressed = false;
};

// abort_at 5 is out of reach, so only the button can abort. IsAborted picks up the request without
// counting an event, which leaves events at 0. aborted starts true so that the first check proves
// it was written.
TEST_F(MethodRun, TheUsersAbortRequestAbortsWithoutACountedEvent) {
  auto button = std::make_shared<AbortButton>();
  MethodSession& session = fake_.host.Context().methods;
  session.ui = button;
  session.abort_at = 5;
  Ref<HostMethodContext> context = Context();
  ddc::HBool aborted = ddc::kTrue;
  context->IsAborted(aborted);
  EXPECT_EQ(aborted, ddc::kFalse);
  button->pressed = true;
  context->IsAborted(aborted);
  EXPECT_EQ(aborted, ddc::kTrue);
  EXPECT_EQ(session.events, 0);
}

// A prompt can end in an abort through a typed a, through the end of terminal input, or through an
// empty script when abort_at 1 is reached. In every case PromptValue must not throw, LEVEL keeps
// the earlier 2, and IsAborted reports true.
TEST_F(MethodRun, APromptEndedByAnAbortAssignsNothing) {
  struct Case {
    const char* what;
    /// What the person at the terminal types; a script without answers when null.
    const char* typed;
    std::optional<int> abort_at;
  };
  const Case cases[] = {
      {"terminal, a", "a\n", std::nullopt},
      {"terminal, end of input", "", std::nullopt},
      {"script run out at the abort point", nullptr, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FakeHost fake;
    std::istringstream in(c.typed != nullptr ? c.typed : "");
    std::ostringstream out;
    // A null typed text selects an empty ScriptedUi instead of a terminal.
    if (c.typed != nullptr) {
      fake.host.Context().methods.ui = std::make_shared<TerminalUi>(in, out);
    } else {
      fake.host.Context().methods.ui = std::make_shared<ScriptedUi>();
    }
    fake.host.Context().methods.abort_at = c.abort_at;
    Ref<HostMethodContext> context = Own<HostMethodContext>(
        fake.host.Model()->GetMethodContext(nullptr, std::string("reset")), "test");
    context->PutInteger("LEVEL", 2);
    EXPECT_NO_THROW(context->PromptValue("Level?", Variant::i16(0), "LEVEL"));
    EXPECT_EQ(context->GetInteger("LEVEL"), 2);
    ddc::HBool aborted = ddc::kFalse;
    context->IsAborted(aborted);
    EXPECT_EQ(aborted, ddc::kTrue);
  }
}

// The enumeration LEVEL rejects "two" and lists its codes with their labels, while the text NAME
// takes "two". The third prompt finds the script empty and is told how to give more input. Only
// NAME ends up assigned.
TEST_F(MethodRun, PromptAnswersThatCannotBeUsedAreErrorsThatSayWhatToGive) {
  // LEVEL is an enumeration once built; NAME is a text.
  for (const char* name : {"LEVEL", "NAME"}) {
    fake_.host.Run(ddc::kVariableKind, Op::Attrs, name,
                   fake_.host.Find(name, ddc::kVariableKind)->item());
  }
  fake_.host.Context().methods.ui =
      std::make_shared<ScriptedUi>(std::vector<std::string>{"two", "two"});
  Ref<HostMethodContext> context = Context();
  struct Case {
    const char* variable;
    /// The error; empty when the answer is taken.
    std::string message;
  };
  const Case cases[] = {
      {"LEVEL",
       "MethodContext.PromptValue: the answer \"two\" for \"LEVEL\" is no entry of the list; "
       "answer with one of 0 (LOCKED), 3 (ADMIN)"},
      {"NAME", ""},
      {"LEVEL",
       "MethodContext.PromptValue: no input is left for the prompt of \"LEVEL\"; give one more "
       "with --input VALUE"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.variable);
    const auto prompt = [&] { context->PromptValue("Value?", Variant::i16(0), c.variable); };
    // An empty message marks a case whose answer is taken.
    if (std::string(c.message).empty()) {
      EXPECT_NO_THROW(prompt());
    } else {
      EXPECT_THAT(prompt, ThrowsExactly<ddc::HostError>(c.message));
    }
  }
  // The failed LEVEL prompts leave no assignment behind.
  EXPECT_EQ(context->assignments(),
            (std::map<std::string, Variant>{{"NAME", Variant::text("two")}}));
}

// A person at a terminal who mistypes or gives a blank line is asked again with the reason; a
// blank line takes the value the method offers, and the prompt names the variable's label,
// unit, range and that value rather than its internal name.
TEST_F(MethodRun, APersonIsAskedAgainAndABlankLineKeepsTheOfferedValue) {
  // The terminal rejects "two" and writes the reason to out. The following blank line keeps the 2
  // offered by the earlier PutInteger, shown to the person as "Enter keeps 2".
  fake_.host.Run(ddc::kVariableKind, Op::Attrs, "LEVEL",
                 fake_.host.Find("LEVEL", ddc::kVariableKind)->item());
  std::istringstream in("two\n\n");
  std::ostringstream out;
  fake_.host.Context().methods.ui = std::make_shared<TerminalUi>(in, out);
  Ref<HostMethodContext> context = Context();
  context->PutInteger("LEVEL", 2);
  context->PromptValue("Value?", Variant::i16(0), "LEVEL");
  EXPECT_EQ(context->assignments().at("LEVEL").to_number(), 2);
  const std::string shown = out.str();
  EXPECT_NE(shown.find("the answer \"two\" for \"LEVEL\" is no entry of the list; answer with "
                       "one of 0 (LOCKED), 3 (ADMIN)"),
            std::string::npos)
      << shown;
  EXPECT_NE(shown.find("Enter keeps 2"), std::string::npos) << shown;
  // Without an offered value a blank line is not an answer either.
  std::istringstream blank("\n3\n");
  fake_.host.Context().methods.ui = std::make_shared<TerminalUi>(blank, out);
  Ref<HostMethodContext> fresh = Context();
  fresh->PromptValue("Value?", Variant::i16(0), "LEVEL");
  EXPECT_EQ(fresh->assignments().at("LEVEL").to_number(), 3);
  EXPECT_NE(out.str().find("an answer is needed"), std::string::npos) << out.str();
}

// A prompt for an access code offers the code the method holds without showing it: the prompt
// reaches a terminal, a web page or a log.
TEST_F(MethodRun, AnOfferedAccessCodeIsConcealed) {
  // Listing LEVEL as a secret makes the prompt offer 4711 as "****". A blank line still keeps
  // 4711, and the digits never appear in the output.
  fake_.host.Run(ddc::kVariableKind, Op::Attrs, "LEVEL",
                 fake_.host.Find("LEVEL", ddc::kVariableKind)->item());
  fake_.host.Context().secrets.variables = {"LEVEL"};
  std::istringstream in("\n");
  std::ostringstream out;
  fake_.host.Context().methods.ui = std::make_shared<TerminalUi>(in, out);
  Ref<HostMethodContext> context = Context();
  context->PutInteger("LEVEL", 4711);
  context->PromptValue("Code?", Variant::i16(0), "LEVEL");
  EXPECT_EQ(context->assignments().at("LEVEL").to_number(), 4711);
  EXPECT_NE(out.str().find("Enter keeps ****"), std::string::npos) << out.str();
  EXPECT_EQ(out.str().find("4711"), std::string::npos) << out.str();
}

// "  Abort " ended by CRLF at the first dialogue aborts the run. The following empty line
// acknowledges the abort method's "aborted", and the trace must show that neither the prompt nor
// the send of "reset" ran.
TEST(MethodAbortByTheUser, AnAbortAtTheFirstDialogueRunsTheAbortMethodAndNothingElse) {
  FakeHost fake;
  std::istringstream in("  Abort \r\n\n");
  std::ostringstream out;
  fake.host.Context().methods.ui = std::make_shared<TerminalUi>(in, out);
  TraceResult result = fake.host.Trace(ddc::kMethodKind, Op::Body, "reset");
  ASSERT_FALSE(result.error) << *result.error;
  // The output must match in full: each shown text is followed by the continue-or-abort hint, with
  // no line break after the hint.
  EXPECT_EQ(out.str(),
            "Start\nPress Enter to continue, or type a and Enter to abort. "
            "aborted\nPress Enter to continue, or type a and Enter to abort. ");
  for (const std::string& line : result.lines) {
    EXPECT_EQ(line.find("PromptValue"), std::string::npos) << line;
    EXPECT_EQ(line.find("SendWithStatus"), std::string::npos) << line;
  }
}

// After trimming spaces, tabs and CR, "a" or "abort" in any case requests an abort, and so does
// the end of input. "ok" and "ab" only continue, and in every case the next line stays unread.
TEST(TerminalUi, ShowWaitsForEnterAndTakesAOrTheEndOfInputAsAnAbort) {
  struct Case {
    const char* input;
    bool aborted;
    const char* left;
  };
  const Case cases[] = {
      {"\nnext\n", false, "next"},      {"ok\nnext\n", false, "next"},
      {"a\nnext\n", true, "next"},      {"A\r\nnext\n", true, "next"},
      {" abort\t\nnext", true, "next"}, {"ABORT\n", true, ""},
      {"ab\nnext\n", false, "next"},    {"", true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(std::string(c.input)));
    std::istringstream in(c.input);
    std::ostringstream out;
    TerminalUi ui(in, out);
    ui.Show("Zero point adjusted");
    EXPECT_EQ(ui.AbortRequested(), c.aborted);
    EXPECT_EQ(
        out.str().rfind("Zero point adjusted\nPress Enter to continue, or type a and Enter to "
                        "abort. ",
                        0),
        0u);
    std::string rest;
    std::getline(in, rest);
    EXPECT_EQ(rest, c.left) << "Show reads one line";
  }
}

// The description's emphasis marks do not reach the person at the terminal, in any dialogue.
TEST(TerminalUi, DialoguesShowTextsWithoutEmphasisMarks) {
  // The empty first line acknowledges the Show and the "1" answers the Prompt. Both texts must
  // lose their .b. and .e. marks.
  std::istringstream in("\n1\n");
  std::ostringstream out;
  TerminalUi ui(in, out);
  ui.Show(".b.NOTE.e. - the loop is in manual");
  ui.Prompt(".b.Value.e. in mA", "CURROUTPSIMVAL");
  EXPECT_EQ(out.str().find(".b."), std::string::npos) << out.str();
  EXPECT_EQ(out.str().find(".e."), std::string::npos) << out.str();
  EXPECT_NE(out.str().find("NOTE - the loop is in manual\n"), std::string::npos) << out.str();
  EXPECT_NE(out.str().find("Value in mA\n"), std::string::npos) << out.str();
}

// Prompt returns the line without its CR, and a last line without a newline, such as "2.5", counts
// too. A blank line gives "". A trimmed "a" or "abort", or the end of input, gives nothing plus an
// abort request, while "aa" and "abc" are ordinary answers.
TEST(TerminalUi, PromptReturnsTheLineElseNothingWithAnAbortRequest) {
  struct Case {
    const char* input;
    std::optional<std::string> answer;
  };
  const Case cases[] = {
      {"42\n", "42"},     {"42\r\n", "42"}, {"2.5", "2.5"},          {"\n", ""},
      {"abc\n", "abc"},   {"aa\n", "aa"},   {" a \n", std::nullopt}, {"Abort\n", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(std::string(c.input)));
    std::istringstream in(c.input);
    std::ostringstream out;
    TerminalUi ui(in, out);
    EXPECT_EQ(ui.Prompt("New lower range value", "LRV"), c.answer);
    EXPECT_EQ(ui.AbortRequested(), !c.answer.has_value());
    EXPECT_EQ(out.str().rfind("New lower range value\nLRV (type a and Enter to abort): ", 0), 0u);
    EXPECT_EQ(out.str().find('\x1b'), std::string::npos) << "plain text only";
  }
}

// The "a" at the first Show sets an abort request that stays set, even while later dialogues read
// normal lines and the prompt returns "7".
TEST(TerminalUi, AnAbortRequestStaysForTheRestOfTheRun) {
  std::istringstream in("a\n\n7\n");
  std::ostringstream out;
  TerminalUi ui(in, out);
  ui.Show("first");
  ui.Show("the abort method's message");
  EXPECT_EQ(ui.Prompt("value", "X"), "7");
  EXPECT_TRUE(ui.AbortRequested());
}

// Only a registered method name is accepted: "quiet" is taken, while the variable FLOW is refused
// through ok. AbortMethods then returns just the accepted name, as a method reference.
TEST_F(MethodRun, AbortMethodsMustBeRegisteredMethods) {
  Ref<HostMethodContext> context = Context();
  ddc::HBool ok = ddc::kFalse;
  context->AddAbortMethod("quiet", ok);
  EXPECT_EQ(ok, ddc::kTrue);
  context->AddAbortMethod("FLOW", ok);
  EXPECT_EQ(ok, ddc::kFalse);
  std::vector<Ref<ddc::ItemRef>> refs = context->AbortMethods();
  ASSERT_EQ(refs.size(), 1u);
  EXPECT_EQ(refs[0]->GetName(), "quiet");
  EXPECT_EQ(refs[0]->GetKind(), ddc::kMethodKind);
}

// A text is split at |xx| markers. The chosen language wins, else English, else any text before
// the first marker. A text without valid markers, such as "a|b", comes back whole, and an entry
// may be empty or span lines.
TEST(LocalizeText, PicksTheLanguageElseEnglish) {
  struct Case {
    const char* text;
    const char* language;
    const char* expected;
  };
  const Case cases[] = {
      {"|en|Flow|de|Durchfluss", "de", "Durchfluss"},
      {"|en|Flow|de|Durchfluss", "en", "Flow"},
      {"|en|Flow|de|Durchfluss", "fr", "Flow"},
      {"|de|Durchfluss|en|Flow", "it", "Flow"},
      {"Mass flo|fr|Débit masse|de|Massefluß", "fr", "Débit masse"},
      {"Mass flo|fr|Débit masse|de|Massefluß", "it", "Mass flo"},
      {"Reset", "de", "Reset"},
      {"a|b", "de", "a|b"},
      {"|en|", "en", ""},
      {"", "en", ""},
      {"|en|Line 1\nLine 2|de|x", "en", "Line 1\nLine 2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " / " + c.language);
    EXPECT_EQ(LocalizeText(c.text, c.language), c.expected);
  }
}

// SetText cuts text to the set size, so seven characters in a size of 5 keep "abcde". ByteAt past
// the stored text but within the size reads 0.
TEST(CharBuffer, KeepsAtMostItsSize) {
  auto buffer = ddc::make_ref<HostCharBuffer>();
  buffer->SetSize(5);
  buffer->SetText("abcdefg");
  EXPECT_EQ(buffer->Text(), "abcde");
  buffer->SetText("ab");
  EXPECT_EQ(buffer->Text(), "ab");
  std::int32_t value = 0;
  buffer->ByteAt(1, value);
  EXPECT_EQ(value, 'b');
  buffer->ByteAt(4, value);
  EXPECT_EQ(value, 0);
}

}  // namespace
}  // namespace ddhost
