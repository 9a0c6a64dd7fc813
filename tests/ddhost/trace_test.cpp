// The trace notation: golden call sequences of the fake component, and what must not appear.
#include <gtest/gtest.h>

#include "fake_component.hpp"

namespace ddhost {
namespace {

using testing::FakeHost;

// In each expected list of this file, Kernel#1, ComponentModel#2 and the traced item #3 exist
// before the request, and every new object takes the next number when it first appears. Here PICK
// reads LEVEL (i16(3)) and looks up the "params" array. Looking up the element for i16(3) returns
// null, and that null is reported with its source position. A second lookup with i16(10) yields an
// entry whose reference name "FLOW" becomes PICK's label.
TEST(Trace, VariableBuilderReadsResolvesAndReports) {
  FakeHost fake;
  fake.host.SetValue("LEVEL", ddc::Variant::i16(3));
  TraceResult trace = fake.host.Trace(ddc::kVariableKind, Op::Attrs, "PICK");
  // ASSERT rather than EXPECT stops the test here, so a failed request shows its own message
  // instead of a mismatch over every line.
  ASSERT_FALSE(trace.error) << *trace.error;
  // LEVEL's own builder (run before its value is answered) and the preparation of "params" run
  // unrecorded: only PICK's calls appear.
  const std::vector<std::string> expected = {
      "new ItemRef#4",
      "ItemRef#4.Assign(\"LEVEL\", 0)",
      "Kernel#1.LookupVariable(ItemRef#4) = VariableItem#5",
      "VariableItem#5.Value() = i16(3)",
      "new ItemRef#6",
      "ItemRef#6.Assign(\"params\", 8)",
      "Kernel#1.LookupArray(ItemRef#6) = ArrayItem#7",
      "ArrayItem#7.AsItem() = ItemEntry#8",
      "ItemEntry#8.AsArray() = ArrayItem#7",
      "Kernel#1.ResolveElement(ArrayItem#7, i16(3)) = null",
      "ComponentModel#2.GetErrorReporter() = ErrorReporter#9",
      "ErrorReporter#9.Report(\"fake.ddl:  12,  3: reference evaluates to Nothing\")",
      "Kernel#1.ResolveElement(ArrayItem#7, i16(10)) = ItemEntry#10",
      "ItemEntry#10.Reference() = ItemRef#11",
      "ItemRef#11.GetName() = \"FLOW\"",
      "VariableItem#3.SetLabel(\"FLOW\")",
  };
  EXPECT_EQ(trace.lines, expected);
}

// The scripted UI holds the inputs "" and "3", and the localized text picks the "en" part "Start".
// With abort_at set to 2, the second IsAborted check in the expected trace reports -1. After that
// the registered abort method "quiet" runs in its own MethodContext#7 and acknowledges "aborted".
TEST(Trace, MethodBodyShowsOutParametersAndAbortRun) {
  FakeHost fake;
  MethodSession& session = fake.host.Context().methods;
  session.ui = std::make_shared<ScriptedUi>(std::vector<std::string>{"", "3"});
  session.abort_at = 2;
  TraceResult trace = fake.host.Trace(ddc::kMethodKind, Op::Body, "reset");
  ASSERT_FALSE(trace.error) << *trace.error;
  const std::vector<std::string> expected = {
      "ComponentModel#2.GetMethodContext(MethodItem#3, \"reset\") = MethodContext#4",
      "new CharBuffer#5",
      "CharBuffer#5.SetSize(3)",
      "MethodContext#4.AddAbortMethod(\"quiet\", -1)",
      "MethodContext#4.LocalizeText(\"|en|Start|de|Los\") = \"Start\"",
      "MethodContext#4.Acknowledge(\"Start\", i16(0))",
      "MethodContext#4.IsAborted(0)",
      "MethodContext#4.PromptValue(\"Level?\", i16(0), \"LEVEL\")",
      "MethodContext#4.IsAborted(-1)",
      "MethodContext#4.AbortMethods() = [ItemRef#6]",
      "ItemRef#6.GetName() = \"quiet\"",
      "ComponentModel#2.GetMethodContext(MethodItem#3, \"quiet\") = MethodContext#7",
      "MethodContext#7.Acknowledge(\"aborted\", i16(0))",
  };
  EXPECT_EQ(trace.lines, expected);
}

// Only the first sixteen lines and the last one are compared. The first lines cover the command's
// number and operation, a transaction with request and reply lists, and a data item for FLOW added
// to the reply. The numbering is still rising at the last line, ResponseCode#14.
TEST(Trace, CommandBuilderNumbersEveryObjectOnce) {
  FakeHost fake;
  TraceResult trace = fake.host.Trace(ddc::kCommandKind, Op::Attrs, "read_flow");
  ASSERT_FALSE(trace.error) << *trace.error;
  const std::vector<std::string> head = {
      "CommandItem#3.SetNumber(3)",
      "CommandItem#3.SetOperation(0)",
      "new Transaction#4",
      "Transaction#4.SetNumber(0)",
      "new DataItemList#5",
      "Transaction#4.SetRequest(DataItemList#5)",
      "new DataItemList#6",
      "Transaction#4.SetReply(DataItemList#6)",
      "new DataItem#7",
      "DataItem#7.SetKind(1)",
      "new ItemRef#8",
      "ItemRef#8.Assign(\"FLOW\", 0)",
      "DataItem#7.SetVariable(ItemRef#8)",
      "DataItem#7.SetMask(0)",
      "Transaction#4.Reply() = DataItemList#6",
      "DataItemList#6.Add(DataItem#7, 1, 0)",
  };
  // This size check guards the next line: begin() + head.size() past end() would be undefined
  // behaviour.
  ASSERT_GE(trace.lines.size(), head.size());
  EXPECT_EQ(std::vector<std::string>(trace.lines.begin(), trace.lines.begin() + head.size()), head);
  EXPECT_EQ(trace.lines.back(), "ResponseCodeList#13.Add(ResponseCode#14)");
}

// "TAG" names no registered variable. The request still succeeds, records nothing and leaves
// FLOW's label unset.
TEST(Trace, UnknownNameRunsTheRequestOnAFreshObject) {
  FakeHost fake;
  TraceResult trace = fake.host.Trace(ddc::kVariableKind, Op::Attrs, "TAG");
  EXPECT_FALSE(trace.error);
  EXPECT_TRUE(trace.lines.empty());
  // The request did not touch the registered items either.
  EXPECT_FALSE(fake.host.Find("FLOW", ddc::kVariableKind)->As<HostVariableItem>()->label());
}

// Without input the failing PromptValue becomes the trace error. The last recorded line is that
// call marked " !! failed", so nothing after it is recorded.
TEST(Trace, FailedHostCallIsMarkedAndEndsTheRequest) {
  FakeHost fake;  // no scripted input: the prompt cannot be answered
  TraceResult trace = fake.host.Trace(ddc::kMethodKind, Op::Body, "reset");
  ASSERT_TRUE(trace.error);
  EXPECT_EQ(*trace.error,
            "MethodContext.PromptValue: no input is left for the prompt of \"LEVEL\"; give one "
            "more with --input VALUE");
  EXPECT_EQ(trace.lines.back(),
            "MethodContext#4.PromptValue(\"Level?\", i16(0), \"LEVEL\") !! failed");
}

// Strings are quoted with backslash escapes for quote, backslash and newline. Plain integers and
// floating values print as bare numbers in shortest form, so 0.1f prints as "0.1". Variants are
// tagged with their type, an empty Variant prints as "empty" and an empty Ref as "null".
TEST(Trace, NotationOfValues) {
  Recorder recorder;
  recorder.Start();
  struct Case {
    std::string text;
    std::string expected;
  };
  const Case cases[] = {
      {detail::Format(recorder, std::string("a\"b\\c\nd")), R"("a\"b\\c\nd")"},
      {detail::Format(recorder, std::int16_t{-1}), "-1"},
      {detail::Format(recorder, std::int32_t{70000}), "70000"},
      {detail::Format(recorder, 0.5), "0.5"},
      {detail::Format(recorder, 0.1f), "0.1"},
      {detail::Format(recorder, ddc::Variant::i32(70000)), "i32(70000)"},
      {detail::Format(recorder, ddc::Variant::f64(1e21)), "f64(1e+21)"},
      {detail::Format(recorder, ddc::Variant::text("x")), "str(\"x\")"},
      {detail::Format(recorder, ddc::Variant()), "empty"},
      {detail::Format(recorder, Ref<ddc::ItemRef>()), "null"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.text, c.expected);
}

}  // namespace
}  // namespace ddhost
