// describe: the documented JSON shapes, read back from what the fake component set.
#include <gtest/gtest.h>

#include "ddhost/describe.hpp"
#include "fake_component.hpp"
#include "throws.hpp"

namespace ddhost {
namespace {

using test_support::ThrowsExactly;

using ddc::Variant;
using testing::FakeHost;

// Fixture around a fake host: each test describes that host and compares the JSON it gets back,
// and any failures the description reports land in failures_.
class DescribeFake : public ::testing::Test {
 protected:
  // Applies every value in the options to the fake host first, since validity and handling are
  // computed from them, and clears failures_ so each run shows only its own failures.
  Json Run(DescribeOptions options) {
    for (const NamedValue& v : options.values) fake_.host.SetValue(v.name, v.value);
    failures_.clear();
    return Describe(fake_.host, nullptr, options, failures_);
  }
  // Describes only `name` (no kinds selected) and returns the entry of that name from the `plural`
  // array; when it is absent the test fails and null is returned, so comparisons on it fail
  // instead of crashing.
  Json Item(const char* plural, const std::string& name, std::vector<NamedValue> values = {}) {
    Json doc = Run({{}, {name}, std::move(values)});
    for (const Json& item : doc[plural]) {
      if (item["name"] == name) return item;
    }
    ADD_FAILURE() << name << " missing";
    return nullptr;
  }
  FakeHost fake_;
  std::vector<std::string> failures_;
};

TEST_F(DescribeFake, DocumentListsKindsInOrderWithValuesAndDiagnostics) {
  Json doc = Run({{}, {}, {{"LEVEL", Variant::i16(3), "--set"}}});
  // Keys are read through items() into a vector, so the comparison checks their order as well as
  // their presence.
  std::vector<std::string> keys;
  for (const auto& [key, value] : doc.items()) keys.push_back(key);
  EXPECT_EQ(keys, (std::vector<std::string>{"format", "component", "values", "variables",
                                            "commands", "menus", "methods", "relations", "arrays",
                                            "collections", "diagnostics"}));
  EXPECT_EQ(doc["format"], "ddc-describe/1");
  // The component is null here, matching the nullptr that Run passes to Describe.
  EXPECT_TRUE(doc["component"].is_null());
  EXPECT_EQ(doc["values"], Json::parse(R"({"LEVEL": 3})"));
  std::vector<std::string> variables;
  for (const Json& v : doc["variables"]) variables.push_back(v["name"]);
  EXPECT_EQ(variables, (std::vector<std::string>{"LEVEL", "FLOW", "NAME", "STATUS", "IDX", "PICK",
                                                 "COPY", "PLAIN"}));
  // The fake's reference that evaluates to Nothing shows up as one diagnostic, yet failures_ stays
  // empty: a diagnostic is not a failure.
  EXPECT_EQ(doc["diagnostics"],
            Json::parse(R"(["fake.ddl:  12,  3: reference evaluates to Nothing"])"));
  EXPECT_TRUE(failures_.empty());
}

TEST_F(DescribeFake, VariableShowsWhatWasSetAndNullForWhatWasNot) {
  // LEVEL is set to 3 so that FLOW comes out valid and writable; attributes that were never set,
  // such as help, appear as null rather than being left out.
  EXPECT_EQ(Item("variables", "FLOW", {{"LEVEL", Variant::i16(3), "--set"}}), Json::parse(R"({
    "name": "FLOW", "valid": true, "label": "|en|Flow|de|Durchfluss", "help": null,
    "unit": "kg/s", "classes": [2, 9], "handling": {"read": true, "write": true},
    "type": {"code": 0, "size": null, "scaling": 1.0, "display_format": "7.3f",
             "edit_format": "%G", "arithmetic_option": 0, "min": -1e21, "max": 1e21,
             "code_limit": null, "bit_limit": null, "enum": [], "bits": [],
             "indexed_array": null, "index_values": []},
    "actions": {"pre_edit": null, "post_edit": ["reset", "quiet"], "post_read": null,
                "post_write": null}})"));
  // With nothing set on PLAIN, every attribute is null or empty, and all four actions are still
  // listed, each as null.
  EXPECT_EQ(Item("variables", "PLAIN"), Json::parse(R"({
    "name": "PLAIN", "valid": true, "label": null, "help": null, "unit": null, "classes": [],
    "handling": {"read": true, "write": false}, "type": null,
    "actions": {"pre_edit": null, "post_edit": null, "post_read": null, "post_write": null}})"));
}

TEST_F(DescribeFake, ValidityAndHandlingFollowTheValues) {
  // With LEVEL at 0, FLOW turns invalid and read-only, so both fields follow the current values
  // rather than fixed definitions.
  Json locked = Item("variables", "FLOW", {{"LEVEL", Variant::i16(0), "--set"}});
  EXPECT_EQ(locked["valid"], false);
  EXPECT_EQ(locked["handling"], Json::parse(R"({"read": true, "write": false})"));
}

TEST_F(DescribeFake, TypesWithEntriesBitsAndIndexValues) {
  EXPECT_EQ(Item("variables", "LEVEL")["type"]["enum"], Json::parse(R"([
    {"value": 0, "description": "|en|LOCKED", "help": ""},
    {"value": 3, "description": "|en|ADMIN", "help": ""}])"));
  Json status = Item("variables", "STATUS")["type"];
  EXPECT_EQ(status["bit_limit"], 2);
  // The second bit has null status_classes but an empty output_statuses list, so null and empty
  // remain distinct in the output.
  EXPECT_EQ(status["bits"], Json::parse(R"([
    {"value": 1, "description": "|en|Fault", "help": "", "status_classes": [0, 9],
     "output_statuses": [{"kind": 2, "flags": [true, false]}]},
    {"value": 2, "description": "|en|Notice", "help": "", "status_classes": null,
     "output_statuses": []}])"));
  Json index = Item("variables", "IDX")["type"];
  EXPECT_EQ(index["indexed_array"], "params");
  EXPECT_EQ(index["index_values"], Json::parse("[10, 20]"));
  Json name = Item("variables", "NAME");
  // NAME has an empty help text but no label: an empty string and an unset attribute are told
  // apart.
  EXPECT_EQ(name["help"], "");
  EXPECT_TRUE(name["label"].is_null());
}

TEST_F(DescribeFake, CommandDataItemsReadInWireOrder) {
  // Reply items keep their wire order, with the constant 254 between two variables; LEVEL's mask
  // 240 (0xF0) and its index and info flags are passed through as they are.
  EXPECT_EQ(Item("commands", "read_flow"), Json::parse(R"({
    "name": "read_flow", "number": 3, "operation": 0,
    "transactions": [{"number": 0, "request": [], "reply": [
      {"kind": "variable", "variable": "LEVEL", "mask": 240, "index": true, "info": true},
      {"kind": "constant", "value": 254},
      {"kind": "variable", "variable": "FLOW", "mask": 0, "index": false, "info": false}]}],
    "response_codes": [{"value": 0, "type": 0, "description": "Success", "help": ""}]})"));
}

TEST_F(DescribeFake, MenuEntriesWithQualifiersAndResolvedMembers) {
  // An entry whose item does not resolve is still listed, with item null and its qualifiers kept.
  EXPECT_EQ(Item("menus", "main", {{"LEVEL", Variant::i16(3), "--set"}}), Json::parse(R"({
    "name": "main", "label": "|en|Main", "entries": [
      {"item": {"name": "FLOW", "kind": 0}, "qualifiers": ["DISPLAY_VALUE", "READ_ONLY"]},
      {"item": {"name": "reset", "kind": 4}, "qualifiers": []},
      {"item": {"name": "NAME", "kind": 0}, "qualifiers": ["READ_ONLY"]},
      {"item": null, "qualifiers": ["DISPLAY_VALUE"]}]})"));
}

TEST_F(DescribeFake, MethodsRelationsArraysCollections) {
  Json doc = Run({});
  EXPECT_EQ(doc["methods"], Json::parse(R"([
    {"name": "reset", "valid": true, "label": "|en|Reset", "help": "|en|Resets the device",
     "classes": [2]},
    {"name": "quiet", "valid": true, "label": null, "help": null, "classes": null}])"));
  EXPECT_EQ(doc["relations"], Json::parse(R"([
    {"name": "FLOW_Refresh", "refresh": ["FLOW", "NAME"], "trigger": ["LEVEL"]}])"));
  // Elements at index 40 (naming GHOST) and index 50 (with no item) are kept, so an element is
  // listed whether or not its item resolves.
  EXPECT_EQ(doc["arrays"], Json::parse(R"([{"name": "params", "help": "|en|Parameters",
    "elements": [
      {"index": 10, "item": {"name": "FLOW", "kind": 0}, "description": "|en|Flow", "help": ""},
      {"index": 20, "item": {"name": "NAME", "kind": 0}, "description": "", "help": ""},
      {"index": 40, "item": {"name": "GHOST", "kind": 0}, "description": "", "help": ""},
      {"index": 50, "item": null, "description": "", "help": ""}]}])"));
  EXPECT_EQ(doc["collections"], Json::parse(R"([{"name": "group", "label": "|en|Group",
    "members": [
      {"name": "VALUE", "item": {"name": "FLOW", "kind": 0}, "description": "",
       "help": "|en|Value help"},
      {"name": "UNIT", "item": {"name": "NAME", "kind": 0}, "description": "|en|Unit",
       "help": ""}]}])"));
}

TEST_F(DescribeFake, PreparationReportsNoDiagnostics) {
  // The array builder reports once per run; the host's own preparation runs it too.
  Json doc = Run({{ddc::kArrayKind}, {}, {{"LEVEL", Variant::i16(2), "--set"}}});
  EXPECT_EQ(doc["diagnostics"],
            Json::parse(R"(["fake.ddl:  40,  1: reference evaluates to Nothing"])"));
}

TEST_F(DescribeFake, SelectsKindsAndNames) {
  // Kinds and names both narrow the output: "commands" is missing as a key, and each selected kind
  // keeps only the one named item.
  Json doc = Run({{ddc::kMethodKind, ddc::kVariableKind}, {"quiet", "PLAIN"}, {}});
  EXPECT_FALSE(doc.contains("commands"));
  EXPECT_EQ(doc["variables"].size(), 1u);
  EXPECT_EQ(doc["methods"].size(), 1u);
  EXPECT_EQ(doc["methods"][0]["name"], "quiet");
}

TEST_F(DescribeFake, UnknownNameIsRejectedBeforeAnyRequest) {
  EXPECT_THAT(
      [&] {
        // FLOW exists, but as a variable, so looking for it among the menus alone must fail.
        Run({{ddc::kMenuKind}, {"FLOW"}, {}});
      },
      ThrowsExactly<InputError>(
          "no item is named \"FLOW\" among the menus; list the names with: ddhost items"));
  // The main menu's label is still unset, which shows that nothing was asked of the host before
  // the rejection.
  EXPECT_FALSE(fake_.host.Find("main", ddc::kMenuKind)->As<HostMenuItem>()->label());
}

TEST_F(DescribeFake, FailedRequestLeavesAnErrorOnTheItem) {
  // A text given for LEVEL makes both the attribute and the validity computation fail; the item's
  // error joins the two, each prefixed with the name of its request.
  Json flow = Item("variables", "FLOW", {{"LEVEL", Variant::text("abc"), "--set"}});
  const std::string mismatch = "type mismatch: the text \"abc\" is not a number";
  EXPECT_EQ(flow["error"], "ComputeVarAttrs: " + mismatch + "; ComputeVarValidity: " + mismatch);
  // What the builder set before it failed stays set.
  EXPECT_EQ(flow["valid"], true);
  // The same error reaches failures_ prefixed with the item's name, and the host records the array
  // preparation's failure as a note of its own.
  EXPECT_EQ(failures_, std::vector<std::string>{"FLOW: " + flow["error"].get<std::string>()});
  EXPECT_EQ(fake_.host.Notes(), std::vector<std::string>{"preparing params: " + mismatch});
}

}  // namespace
}  // namespace ddhost
