// The benchmarks' trace replayer: faithful to the component, and loud about what it cannot replay.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "ddc/module.hpp"
#include "trace_replay.hpp"
#include "variable_replay.hpp"

namespace {

using ddc::Ref;
using ddcbench::Program;
using ddcbench::ReplayError;
using ::testing::AllOf;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;
using ::testing::SizeIs;
using ::testing::StartsWith;
using ::testing::ThrowsMessage;

// The module is loaded once per process, but every call creates a new data model, so each Host in
// these tests attaches a model of its own.
Ref<ddc::IDDDataModel> Model() {
  static const std::shared_ptr<ddc::Module> module = ddc::Module::Load(DDC_MODULE_PATH);
  return module->Create<ddc::IDDDataModel>("DDCAVL_H7K5Q0601.DDDataModel");
}

// Every test parses its trace lines through this, passing ddc::VariableItem::kClassName to
// Program::Parse.
Program Parse(const std::vector<std::string>& lines) {
  return Program::Parse(lines, ddc::VariableItem::kClassName);
}

/// A recording short of one label, for the variable it returns the index of.
std::size_t DropFirstLabel(ddcbench::VariableRecording& recording) {
  // The index returned is taken from a fresh host's variable list and used on recording.attrs, so
  // it matches the recording only while both list their variables in the same order.
  ddhost::Host host;
  host.Attach(Model());
  host.Prepare();
  const ddcbench::VariableSet vars = ddcbench::Variables(host);
  for (std::size_t i = 0; i < vars.names.size(); ++i) {
    // Every variable is run first, so that each one has an Attrs trace to read below.
    host.Run(ddc::kVariableKind, ddhost::Op::Attrs, vars.names[i], vars.objects[i]);
  }
  for (std::size_t i = 0; i < vars.names.size(); ++i) {
    std::vector<std::string> lines =
        host.Trace(ddc::kVariableKind, ddhost::Op::Attrs, vars.names[i]).lines;
    auto label = std::find_if(lines.begin(), lines.end(), [](const std::string& line) {
      return line.starts_with("VariableItem#3.SetLabel(");
    });
    // Variables whose trace sets no label are skipped; the first one that does loses exactly one
    // SetLabel line.
    if (label == lines.end()) continue;
    lines.erase(label);
    recording.attrs[i] = Parse(lines);
    return i;
  }
  // The test fails here, and the 0 returned lets the caller go on without a usable index.
  ADD_FAILURE() << "no variable sets a label";
  return 0;
}

// An untouched recording must replay with no differences; after one label is dropped, exactly one
// difference must appear, naming the shortened variable.
TEST(TraceReplay, ReplayAloneGivesEveryVariableTheComponentsAttributesAndMissesAnyDroppedCall) {
  ddcbench::VariableRecording recording = ddcbench::RecordVariables(Model());
  ASSERT_THAT(recording.names, Not(IsEmpty()));
  {
    ddhost::Host host;
    host.Attach(Model());
    host.Prepare();
    const std::vector<std::string> differences = ddcbench::ReplayOnto(host, recording);
    // The message after << is evaluated only when the expectation fails, when differences is not
    // empty, so front() is never called on an empty vector.
    EXPECT_TRUE(differences.empty())
        << differences.size() << " variables differ, first: " << differences.front();
  }
  const std::size_t shortened = DropFirstLabel(recording);
  ddhost::Host host;
  host.Attach(Model());
  host.Prepare();
  const std::vector<std::string> differences = ddcbench::ReplayOnto(host, recording);
  ASSERT_THAT(differences, SizeIs(1));
  EXPECT_THAT(differences[0], StartsWith(recording.names[shortened] + ":"));
}

TEST(TraceReplay, RefusesAtParseWhatItCannotReplayNamingTheLine) {
  EXPECT_THAT(
      [] {
        Parse({"VariableItem#3.SetLabel(\"x\")", "VariableItem#3.SetColour(1)"});
      },
      ThrowsMessage<ReplayError>(
          AllOf(HasSubstr("line 2"), HasSubstr("unknown method VariableItem.SetColour"))));
  EXPECT_THAT([] { Parse({"Kernel#1.LookupVariable(ItemRef#4) = VariableItem#5"}); },
              ThrowsMessage<ReplayError>(
                  AllOf(HasSubstr("line 1"), HasSubstr("neither made nor returned earlier"))));
  EXPECT_THAT([] { Parse({"new Gadget#4"}); },
              ThrowsMessage<ReplayError>(HasSubstr("cannot make a Gadget")));
}

// Run executes a program without comparing outcomes, while Check throws ReplayError when an answer
// or a success or failure differs from the recording. A line ending in "!! failed" records that
// the call failed.
TEST(TraceReplay, CheckComparesAnswersAndFailuresWhileRunDoesNot) {
  ddhost::Host host;
  const auto item = host.RequestObject(ddc::kVariableKind, "X").as<ddhost::HostVariableItem>();
  const ddcbench::Slot object = ddcbench::ObjectSlot(Ref<ddc::VariableItem>(item));
  ddcbench::Replayer replayer(host.Kernel(), host.Model());

  const Program faithful =
      Parse({"VariableItem#3.SetHandling(5, -1) !! failed", "VariableItem#3.SetValidity(0)",
             "VariableItem#3.IsValid() = 0", "VariableItem#3.Type() = VariableType#4",
             "VariableType#4.SetDisplayFormat(\"%5.2f \\u00b0\\\"\")"});
  // SetHandling(5, -1) fails as recorded, so Check passes, and the escapes in the format text are
  // decoded, as the next assertion checks.
  EXPECT_NO_THROW(replayer.Check(faithful, object));
  EXPECT_EQ(item->type()->display_format(), "%5.2f \u00b0\"");

  const Program wrong_answer =
      Parse({"VariableItem#3.SetValidity(-1)", "VariableItem#3.IsValid() = 0"});
  EXPECT_NO_THROW(replayer.Run(wrong_answer, object));
  EXPECT_THAT([&] { replayer.Check(wrong_answer, object); },
              ThrowsMessage<ReplayError>(AllOf(HasSubstr("line 2"), HasSubstr("answered -1"))));

  // SetHandling(1, -1) succeeds, unlike SetHandling(5, -1) above, so a recording that marks it
  // failed is refused by Check alone.
  const Program wrong_failure = Parse({"VariableItem#3.SetHandling(1, -1) !! failed"});
  EXPECT_NO_THROW(replayer.Run(wrong_failure, object));
  EXPECT_THAT([&] { replayer.Check(wrong_failure, object); },
              ThrowsMessage<ReplayError>(HasSubstr("succeeded where the recording has it failed")));
}

}  // namespace
