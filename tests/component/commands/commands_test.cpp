// HART commands as the host sees them: layouts in wire order, response codes, byte counts, and
// the references resolved from index variables and dynamic-variable slots.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "variable_fixture.hpp"

namespace cv80::testing {
namespace {

// Closing text of every expected diagnostic in this file; each one is built as a source prefix, a
// position and this text.
constexpr const char* kNothing = "reference evaluates to Nothing";

// Wraps the host fixture for HART command items: builds resolved commands, reads back the
// reporter's texts, traces host calls and fetches variable types for the byte counts.
class CommandTest : public HostTest {
 protected:
  /// The command after ComputeCmdAttrs with these values; diagnostics start empty.
  Ref<ddhost::HostCommandItem> Build(const std::string& name, const Values& values = {}) {
    // Goes through the fixture's BuildResolved with the command kind, so every test here builds
    // commands along one host path.
    return BuildResolved<ddhost::HostCommandItem>(ddc::kCommandKind, name, values);
  }

  // The reporter's texts in the order reported; tests compare the whole vector, so order and
  // repeats both matter.
  std::vector<std::string> Diagnostics() const { return host_.Reporter()->texts(); }

  // Sets the values first, then traces the Attrs operation for the named command; the lines are
  // returned even when an error is present.
  std::vector<std::string> Trace(const std::string& name, const Values& values = {}) {
    Set(values);
    auto result = host_.Trace(ddc::kCommandKind, ddhost::Op::Attrs, name);
    // A non-fatal check, so a traced error still lets the golden comparison run and show the
    // differing lines.
    EXPECT_FALSE(result.error) << name << ": " << result.error.value_or("");
    return result.lines;
  }

  /// The variable's type as the host has it after asking the component.
  Ref<ddhost::HostVariableType> TypeOf(const std::string& name) {
    // Builds the variable as registered with host_ and returns its type, or nullptr when no item
    // comes back.
    auto variable = BuildRegistered<ddhost::HostVariableItem>(host_, ddc::kVariableKind, name);
    return variable ? variable->type() : nullptr;
  }
};

/// One data item in the notation of the catalogue: a name, "&F8" for a mask, "(INDEX, INFO)"
/// for the flags, "#254" for a constant, "-" for an empty reference.
std::string Notation(const ddhost::HostDataItem& item) {
  // Constants are handled first and return at once, so a constant never also shows a mask or
  // flags: a value of 254 prints as "#254".
  if (item.kind() == ddc::kConstantDataItem) return "#" + item.constant().to_string();
  std::ostringstream out;
  // An empty reference prints as "-", which is how unresolved array elements and slots appear in
  // the expected layouts.
  out << (item.variable() ? item.variable()->GetName() : std::string("-"));
  // The mask is printed in uppercase hex without a prefix, so 0xF8 gives "&F8" and 7 gives "&7"; a
  // zero mask adds nothing.
  if (item.mask() != 0) out << "&" << std::hex << std::uppercase << item.mask();
  // Both flags together print as one "(INDEX, INFO)" group rather than two separate groups.
  if (item.index() && item.info())
    out << "(INDEX, INFO)";
  else if (item.info())
    out << "(INFO)";
  else if (item.index())
    out << "(INDEX)";
  return out.str();
}

std::string Notation(const ddhost::HostDataItemList& list) {
  std::string out;
  // Items are joined by single spaces; an empty list gives an empty string, which is why
  // request-less commands read "0:  / " with two spaces.
  for (const auto& item : list.entries()) out += (out.empty() ? "" : " ") + Notation(*item);
  return out;
}

/// "request / reply" of each transaction, numbered, joined by " || ".
std::string Layout(const ddhost::HostCommandItem& command) {
  std::string out;
  // Each transaction adds "number: request / reply"; a transaction without a number shows -1.
  for (const auto& t : command.transactions()->entries()) {
    if (!out.empty()) out += " || ";
    out += std::to_string(t->number().value_or(-1)) + ": " + Notation(*t->request()) + " / " +
           Notation(*t->reply());
  }
  return out;
}

// One expected row per command: its name, command number, operation code and the layout string
// that Layout must produce.
struct LayoutCase {
  std::string name;
  int number;
  int operation;
  std::string layout;
};

// The two status items every reply begins with; DataBytes skips exactly these two when counting
// reply bytes.
constexpr const char* kStatus = "response_code device_status";

// Checks every listed command's number, operation and full wire layout in a single pass.
TEST_F(CommandTest, EveryCommandHasItsNumberOperationAndWireLayout) {
  // Shared reply of commands 0 and 11; the two masked items hardware_revision&F8 and
  // physical_signaling_code&7 sit next to each other, so DataBytes counts them as one byte.
  const std::string id =
      "#254 manufacturer_id device_type request_preambles universal_revision "
      "transmitter_revision software_revision hardware_revision&F8 physical_signaling_code&7 "
      "device_flags device_id";
  std::string status48;
  // Builds 25 names, 0 through 24, each with a leading space, so the result follows s directly
  // without a separator.
  for (int i = 0; i <= 24; ++i) status48 += " xmtr_specific_status_" + std::to_string(i);
  const std::string assignments =
      "CURROUTPASSIGN secondary_variable_code tertiary_variable_code fourth_variable_code";
  const std::string s = kStatus;
  const std::vector<LayoutCase> cases = {
      {"read_unique_identifier", 0, 0, "0:  / " + s + " " + id},
      {"read_pv", 1, 0, "0:  / " + s + " units_code MEASVARMASSFLOW"},
      {"read_pv_current_and_percent_range", 2, 0,
       "0:  / " + s + " CURROUTPNOMINALCURR flow_percent_range"},
      {"write_polling_address", 6, 1, "0: polling_address / " + s + " polling_address"},
      {"read_unique_identifier_with_tag", 11, 2, "0: tag / " + s + " " + id},
      {"read_message", 12, 0, "0:  / " + s + " message"},
      {"read_tag_descriptor_date", 13, 0, "0:  / " + s + " tag descriptor date"},
      {"read_pv_output_info", 15, 0,
       "0:  / " + s +
           " alarm_selection_code transfer_function units_code CURROUTPASSIGNEDVAL20MA "
           "CURROUTPASSIGNEDVAL04MA CURROUTPTIMECONST write_protect private_label_distributor"},
      {"read_final_assembly_number", 16, 0, "0:  / " + s + " final_assembly_number"},
      {"write_message", 17, 1, "0: message / " + s + " message"},
      {"write_tag_descriptor_date", 18, 1,
       "0: tag descriptor date / " + s + " tag descriptor date"},
      {"write_final_assembly_number", 19, 1,
       "0: final_assembly_number / " + s + " final_assembly_number"},
      {"reset_configuration_change_flag", 38, 2, "0:  / " + s},
      {"read_additional_transmitter_status", 48, 0, "0:  / " + s + status48},
      {"read_transmitter_variable_assignments", 50, 0, "0:  / " + s + " " + assignments},
      {"write_transmitter_variable_assignments", 51, 1,
       "0: " + assignments + " / " + s + " " + assignments},
      {"read_member_of_array", 174, 0,
       "0: varIdx11(INDEX, INFO) #1 / " + s +
           " varIdx11(INDEX, INFO) varSubIdx(INFO) dummy_unit(INFO) HMIACCESSCODE"},
      {"write_member_of_array", 175, 1,
       "0: varIdx11(INDEX, INFO) #1 dummy_unit(INFO) HMIACCESSCODE / " + s +
           " varIdx11(INDEX, INFO) varSubIdx(INFO) dummy_unit(INFO) HMIACCESSCODE"},
      {"read_member_of_array_3", 178, 0,
       "0: varIdx12(INDEX, INFO) #2 / " + s +
           " varIdx12(INDEX, INFO) varSubIdx(INFO) dummy_unit(INFO) -"},
      {"read_member_of_array_4", 180, 0,
       "1: varIdx13(INDEX, INFO) #3 / " + s +
           " varIdx13(INDEX, INFO) varSubIdx(INFO) dummy_unit(INFO) VERSIONINFOSUBINPOUTPTYPE3"
           " || 2: varIdx14(INDEX, INFO) #4 / " +
           s + " varIdx14(INDEX, INFO) varSubIdx(INFO) dummy_unit(INFO) HWBLOCKTABLEENTRY4"},
      {"write_member_of_array_4", 181, 1,
       "1: varIdx13(INDEX, INFO) #3 dummy_unit(INFO) VERSIONINFOSUBINPOUTPTYPE3 / " + s +
           " varIdx13(INDEX, INFO) varSubIdx(INFO) dummy_unit(INFO) VERSIONINFOSUBINPOUTPTYPE3"
           " || 2: varIdx14(INDEX, INFO) #4 dummy_unit(INFO) HWBLOCKTABLEENTRY4 / " +
           s + " varIdx14(INDEX, INFO) varSubIdx(INFO) dummy_unit(INFO) HWBLOCKTABLEENTRY4"},
  };
  // Index and assignment values read by the layouts below: CURROUTPASSIGN 2 gives MEASVARMASSFLOW
  // in read_pv, varIdx11 1646 gives HMIACCESSCODE, varIdx12 0 leaves "-", and varIdx13 10124 and
  // varIdx14 2 give the two transactions of the _4 commands.
  const Values values = {{"CURROUTPASSIGN", I16(2)},
                         {"varIdx11", I16(1646)},
                         {"varIdx12", I16(0)},
                         {"varIdx13", I16(10124)},
                         {"varIdx14", I16(2)}};
  for (const LayoutCase& c : cases) {
    // Names the command in any failure message, because all cases run inside one test.
    SCOPED_TRACE(c.name);
    auto command = Build(c.name, values);
    // A failed build ends the test at this case, since the following lines would dereference the
    // command.
    ASSERT_TRUE(command);
    EXPECT_EQ(command->number(), c.number);
    EXPECT_EQ(command->operation(), c.operation);
    EXPECT_EQ(Layout(*command), c.layout);
  }
}

// ----- Response codes --------------------------------------------------------------------------

const std::map<int, std::string> kEnglish = {
    {0, "No specific error"},           {2, "Invalid selection"},
    {3, "Value was too high"},          {4, "Value was too low"},
    {5, "Too few data bytes received"}, {6, "Field device specific error"},
    {7, "In write protect mode"},       {16, "Access restricted"}};

// Expected response codes of one command, written as ascending "value:type" pairs.
struct CodesCase {
  std::string command;
  std::string codes;  // value:type, ascending
  std::string code8;  // the English text of code 8, where the command has it
};

// For each command, checks the response code values and types, an empty help text, and
// descriptions made of English followed by the fr, de and kt sections.
TEST_F(CommandTest, ResponseCodesHaveTheirClassesAndTexts) {
  const std::vector<CodesCase> cases = {
      {"read_unique_identifier", "0:0 6:6 16:4", ""},
      {"read_pv", "0:0 6:6 8:2 16:4", "Update fail"},
      {"read_pv_current_and_percent_range", "0:0 6:6 8:2 16:4", "Update fail"},
      {"read_dynamic_variables_and_pv_current", "0:0 6:6 8:2 16:4", "Update fail"},
      {"write_polling_address", "0:0 2:3 5:6 6:6 7:4 16:4", ""},
      {"read_unique_identifier_with_tag", "0:0 5:6 6:6 16:4", ""},
      {"read_message", "0:0 6:6 16:4", ""},
      {"read_tag_descriptor_date", "0:0 6:6 16:4", ""},
      {"read_pv_sensor_info", "0:0 6:6 16:4", ""},
      {"read_pv_output_info", "0:0 6:6 16:4", ""},
      {"read_final_assembly_number", "0:0 6:6 16:4", ""},
      {"write_message", "0:0 5:6 6:6 7:4 16:4", ""},
      {"write_tag_descriptor_date", "0:0 5:6 6:6 7:4 16:4", ""},
      {"write_final_assembly_number", "0:0 5:6 6:6 7:4 16:4", ""},
      {"reset_configuration_change_flag", "0:0 6:6 7:4 16:4", ""},
      {"read_additional_transmitter_status", "0:0 6:6 8:2 16:4", "Update In progress"},
      {"read_transmitter_variable_assignments", "0:0 6:6 16:4", ""},
      {"write_transmitter_variable_assignments", "0:0 2:3 5:6 6:6 7:4 16:4", ""},
      {"read_member_of_array", "0:0 2:3 5:6 6:3", ""},
      {"write_member_of_array", "0:0 2:3 3:3 4:3 5:6 6:3 7:4", ""},
      {"read_member_of_array_2", "0:0 2:3 5:6 6:3", ""},
      {"write_member_of_array_2", "0:0 2:3 3:3 4:3 5:6 6:3 7:4", ""},
      {"read_member_of_array_3", "0:0 2:3 5:6 6:3", ""},
      {"write_member_of_array_3", "0:0 2:3 3:3 4:3 5:6 6:3 7:4", ""},
      {"read_member_of_array_4", "0:0 2:3 5:6 6:3", ""},
      {"write_member_of_array_4", "0:0 2:3 3:3 4:3 5:6 6:3 7:4", ""},
  };
  for (const CodesCase& c : cases) {
    SCOPED_TRACE(c.command);
    auto command = Build(c.command);
    ASSERT_TRUE(command);
    // Commands numbered 174 and up are the member-of-array commands; a command without a number
    // counts as 0 and so is not one of them.
    const bool parameter_command = command->number().value_or(0) >= 174;
    std::string codes;
    for (const auto& code : command->response_codes()->entries()) {
      const int value = code->value().value_or(-1);
      // The pair is appended before the code-6 shortcut below, so the codes string still covers
      // every entry.
      codes += (codes.empty() ? "" : " ") + std::to_string(value) + ":" +
               std::to_string(code->type().value_or(-1));
      // No response code of any command carries help text.
      EXPECT_EQ(code->help(), std::string());
      const std::string text = code->description().value_or("");
      // In member-of-array commands, code 6 has one plain upper-case text with no language
      // sections, so the split checks are skipped for it.
      if (value == 6 && parameter_command) {
        EXPECT_EQ(text, "INVALID VALUE SELECTION");
        continue;
      }
      // Leading English, then French, German and transliterated Japanese.
      const std::string english = value == 8 ? c.code8 : kEnglish.at(value);
      // The English part is everything before the first '|'.
      EXPECT_EQ(text.substr(0, text.find('|')), english);
      // Split gets the text from the first '|' onward; its section tags must be exactly fr, de,
      // kt, in that order.
      const auto sections = Split(text.substr(text.find('|')));
      ASSERT_TRUE(sections) << text;
      EXPECT_EQ(Tags(*sections), (std::vector<std::string>{"fr", "de", "kt"})) << text;
    }
    // Compared after the loop, so both the set of codes and their ascending order are checked.
    EXPECT_EQ(codes, c.codes);
  }
}

// Pins the full multilingual texts, covering the French and German accents and the transliterated
// Japanese section.
TEST_F(CommandTest, ResponseCodeTextsCarryEveryLanguage) {
  auto command = Build("write_member_of_array");
  ASSERT_TRUE(command);
  std::map<int, std::string> texts;
  for (const auto& code : command->response_codes()->entries()) {
    // Keyed by value, so a repeated code value would leave only the last text.
    texts[code->value().value_or(-1)] = code->description().value_or("");
  }
  EXPECT_EQ(texts[5],
            "Too few data bytes received|fr|Trop peu d'octets reçus|de|Zu wenig Datenbytes "
            "empfang|kt|tadasiku tuusinnsaremasenndesita");
  EXPECT_EQ(texts[7],
            "In write protect mode|fr|En mode protection d'écriture|de|Schreibschutz aktiv|kt|"
            "kakikomikinnsi mo-do");
  auto status = Build("read_additional_transmitter_status");
  ASSERT_TRUE(status);
  // Entry [2] is code 8, since this command's codes run 0, 6, 8, 16 in ascending order.
  EXPECT_EQ(status->response_codes()->entries()[2]->description(),
            "Update In progress|fr|Mise à jour en cours|de|Aktualis.in Arbeit|kt|altupude-to "
            "ziltukoutyuudesu");
}

// ----- Byte counts -----------------------------------------------------------------------------

/// Data bytes of a list after the status bytes when `skip_status`: a constant is one byte, a
/// variable its type's size (packed ASCII three bytes per four characters, a float four), and
/// consecutive masked items share one byte.
int DataBytes(const ddhost::HostDataItemList& list, bool skip_status,
              const std::function<Ref<ddhost::HostVariableType>(const std::string&)>& type_of) {
  // Running total of data bytes, excluding the status bytes.
  int bytes = 0;
  // True while the previous counted item was masked, so a run of masked items adds only one byte.
  bool in_masked_byte = false;
  // Counts entries only while status is being skipped; the first two are dropped.
  std::size_t position = 0;
  for (const auto& item : list.entries()) {
    // Skips the response_code and device_status items of a reply.
    if (skip_status && position++ < 2) continue;
    if (item->kind() == ddc::kConstantDataItem) {
      bytes += 1;
      // A constant also ends any run of masked items.
      in_masked_byte = false;
      continue;
    }
    if (item->mask() != 0) {
      // Only the first masked item in a run adds a byte: "hardware_revision&F8
      // physical_signaling_code&7" counts as 1, not 2.
      if (!in_masked_byte) bytes += 1;
      in_masked_byte = true;
      continue;
    }
    in_masked_byte = false;
    // Variable items are measured by their registered type, so each one's type must be obtainable
    // from the host.
    auto type = type_of(item->variable()->GetName());
    const int code = type->code().value_or(-1);
    const int size = type->size().value_or(0);
    // A float counts 4 bytes whatever its size says; packed ASCII uses integer division, so a size
    // of 8 gives 8 * 3 / 4 = 6 bytes; any other type adds its size unchanged.
    if (code == ddc::kFloatType)
      bytes += 4;
    else if (code == ddc::kPackedAsciiType)
      bytes += size * 3 / 4;
    else
      bytes += size;
  }
  return bytes;
}

TEST_F(CommandTest, DataBytesAddUpFromTheVariablesTypes) {
  // Each tuple holds a command name, its request data bytes and its reply data bytes after the two
  // status items.
  const std::vector<std::tuple<std::string, int, int>> cases = {
      {"read_unique_identifier", 0, 12},
      {"write_polling_address", 1, 1},
      {"read_unique_identifier_with_tag", 6, 12},
      {"read_message", 0, 24},
      {"read_tag_descriptor_date", 0, 21},
      {"read_pv_output_info", 0, 17},
      {"read_final_assembly_number", 0, 3},
      {"write_message", 24, 24},
      {"write_tag_descriptor_date", 21, 21},
      {"write_final_assembly_number", 3, 3},
      {"reset_configuration_change_flag", 0, 0},
      {"read_additional_transmitter_status", 0, 25},
      {"read_transmitter_variable_assignments", 0, 4},
      {"write_transmitter_variable_assignments", 4, 4},
      // Number, sub-index, unit byte and the four bytes of HMIACCESSCODE.
      {"read_member_of_array", 3, 8},
      {"write_member_of_array", 8, 8},
  };
  // Captures this so that DataBytes can stay a free function and still reach the fixture's TypeOf.
  auto type_of = [this](const std::string& name) { return TypeOf(name); };
  for (const auto& [name, request, reply] : cases) {
    SCOPED_TRACE(name);
    // varIdx11 is set for every case but read only by the member-of-array commands, where 1646
    // makes the last item HMIACCESSCODE.
    auto command = Build(name, {{"varIdx11", I16(1646)}});
    ASSERT_TRUE(command);
    // Only the first transaction is measured; every command listed here has its layout in that
    // one.
    const auto& t = command->transactions()->entries().at(0);
    // Requests carry no status items, so only the reply skips two.
    EXPECT_EQ(DataBytes(*t->request(), false, type_of), request);
    EXPECT_EQ(DataBytes(*t->reply(), true, type_of), reply);
  }
}

// ----- Resolved references ---------------------------------------------------------------------

std::string LastItem(const ddhost::HostDataItemList& list) {
  // The final entry of a list is where the index-selected element sits in the member-of-array
  // layouts.
  return Notation(*list.entries().back());
}

struct ElementCase {
  std::string command;
  Values values;
  std::string request_last;  // empty for a read
  // The notation of the reply's last item; "-" when the index selects nothing.
  std::string reply_last;
  // The reporter texts expected after this build, in order.
  std::vector<std::string> diagnostics;
};

// An index that names no element leaves "-" and one diagnostic for each reference it breaks: one
// for a read's reply, and two for a write's request and reply.
TEST_F(CommandTest, ParameterElementsFollowTheIndexVariables) {
  // A raw string, so each doubled backslash stays as two characters, as the reporter writes them.
  const std::string at = R"(7K\\5Q\\0501\\av5q0501.ddl:)";
  // In a failing read the request still ends in its constant (#1, #2), because only the reply
  // holds the indexed element.
  const std::vector<ElementCase> cases = {
      {"write_member_of_array", {{"varIdx11", I16(1646)}}, "HMIACCESSCODE", "HMIACCESSCODE", {}},
      {"write_member_of_array", {{"varIdx11", I16(9841)}}, "SUPERVISIONRST", "SUPERVISIONRST", {}},
      {"read_member_of_array", {{"varIdx11", I16(3)}}, "#1", "-", {at + " 649, 27: " + kNothing}},
      {"write_member_of_array",
       {{"varIdx11", I16(3)}},
       "-",
       "-",
       {at + " 673, 27: " + kNothing, at + " 682, 27: " + kNothing}},
      // The two tables share no parameter number.
      {"read_member_of_array_2",
       {{"varIdx21", I16(1646)}},
       "#1",
       "-",
       {at + " 716, 27: " + kNothing}},
      {"write_member_of_array_2",
       {{"varIdx21", I16(-1)}},
       "-",
       "-",
       {at + " 740, 27: " + kNothing, at + " 749, 27: " + kNothing}},
      {"read_member_of_array_3",
       {{"varIdx12", I16(9999)}},
       "#2",
       "-",
       {at + " 783, 27: " + kNothing}},
      {"write_member_of_array_3",
       {{"varIdx12", I16(9999)}},
       "-",
       "-",
       {at + " 807, 27: " + kNothing, at + " 816, 27: " + kNothing}},
  };
  for (const ElementCase& c : cases) {
    // Labels each case with its command and first index value; every case supplies exactly one
    // value.
    SCOPED_TRACE(c.command + " " + c.values.front().first + "=" +
                 c.values.front().second.to_string());
    auto command = Build(c.command, c.values);
    ASSERT_TRUE(command);
    const auto& t = command->transactions()->entries().at(0);
    EXPECT_EQ(LastItem(*t->request()), c.request_last);
    EXPECT_EQ(LastItem(*t->reply()), c.reply_last);
    // Build starts diagnostics empty, so each case sees only the texts from its own build.
    EXPECT_EQ(Diagnostics(), c.diagnostics);
  }
}

// Each transaction of the _4 commands has its own index variable, so one transaction can fail
// while the other resolves.
TEST_F(CommandTest, TwoTransactionCommandsResolveEachTransactionOnItsOwn) {
  const std::string at = R"(7K\\5Q\\0501\\av5q0501.ddl:)";
  // varIdx13 7 selects nothing for transaction 1 and gives one diagnostic; varIdx14 10126 resolves
  // transaction 2 to VERSIONINFOSUBINPOUTPHWID4.
  auto read = Build("read_member_of_array_4", {{"varIdx13", I16(7)}, {"varIdx14", I16(10126)}});
  ASSERT_TRUE(read);
  EXPECT_EQ(LastItem(*read->transactions()->entries().at(0)->reply()), "-");
  EXPECT_EQ(LastItem(*read->transactions()->entries().at(1)->reply()),
            "VERSIONINFOSUBINPOUTPHWID4");
  EXPECT_EQ(Diagnostics(), std::vector<std::string>{at + " 850, 27: " + kNothing});

  // Reversed roles: varIdx13 2 resolves transaction 1 to HWBLOCKTABLEENTRY3, and varIdx14 7 fails
  // transaction 2's request and reply, giving two diagnostics.
  auto write = Build("write_member_of_array_4", {{"varIdx13", I16(2)}, {"varIdx14", I16(7)}});
  ASSERT_TRUE(write);
  EXPECT_EQ(LastItem(*write->transactions()->entries().at(0)->request()), "HWBLOCKTABLEENTRY3");
  EXPECT_EQ(LastItem(*write->transactions()->entries().at(1)->request()), "-");
  EXPECT_EQ(Diagnostics(),
            (std::vector<std::string>{at + " 912, 27: " + kNothing, at + " 921, 27: " + kNothing}));
}

// The same inputs give the same layout; changing the index from 1646 to 9841 changes only the
// selected element's name.
TEST_F(CommandTest, RepeatedBuildsChangeOnlyWhatTheIndexSelects) {
  auto first = Layout(*Build("write_member_of_array", {{"varIdx11", I16(1646)}}));
  auto again = Layout(*Build("write_member_of_array", {{"varIdx11", I16(1646)}}));
  EXPECT_EQ(first, again);
  auto changed = Layout(*Build("write_member_of_array", {{"varIdx11", I16(9841)}}));
  std::string expected = first;
  // Searching again from the same position is correct because "SUPERVISIONRST" does not contain
  // "HMIACCESSCODE"; 13 is the length of "HMIACCESSCODE".
  for (auto at = expected.find("HMIACCESSCODE"); at != std::string::npos;
       at = expected.find("HMIACCESSCODE", at)) {
    expected.replace(at, 13, "SUPERVISIONRST");
  }
  EXPECT_EQ(changed, expected);
}

TEST_F(CommandTest, DynamicVariableSlotsFollowTheAssignments) {
  const std::string at = R"(00\\02\\0501\\UNIV5.DDL:)";
  // Each assignment code fills one slot in order: 9 gives MEASVARTEMPERATURE, 2 MEASVARMASSFLOW, 7
  // MEASVARDENSITY and 250 TOTSUM1, each preceded by units_code.
  auto assigned =
      Build("read_dynamic_variables_and_pv_current", {{"CURROUTPASSIGN", I16(9)},
                                                      {"secondary_variable_code", I16(2)},
                                                      {"tertiary_variable_code", I16(7)},
                                                      {"fourth_variable_code", I16(250)}});
  ASSERT_TRUE(assigned);
  EXPECT_EQ(Notation(*assigned->transactions()->entries().at(0)->reply()),
            std::string(kStatus) +
                " CURROUTPNOMINALCURR units_code MEASVARTEMPERATURE units_code MEASVARMASSFLOW "
                "units_code MEASVARDENSITY units_code TOTSUM1");
  EXPECT_TRUE(Diagnostics().empty());

  // An assignment code that names no transmitter variable leaves slot 1 without element: each
  // member reports the slot and then the member.
  auto missing = Build("read_pv", {{"CURROUTPASSIGN", I16(3)}});
  ASSERT_TRUE(missing);
  // Both the units_code and the variable of slot 1 come out as "-".
  EXPECT_EQ(Notation(*missing->transactions()->entries().at(0)->reply()),
            std::string(kStatus) + " - -");
  EXPECT_EQ(Diagnostics(),
            (std::vector<std::string>{at + " 668,132: " + kNothing, at + " 668,132: " + kNothing,
                                      at + " 668, 94: " + kNothing, at + " 668, 94: " + kNothing}));
}

// Unlike read_pv above, where each position appears twice, each missing member here is reported
// once.
TEST_F(CommandTest, MembersMissingFromASlotAreReportedOnce) {
  const std::string at = R"(00\\02\\0501\\UNIV5.DDL:)";
  // No transmitter variable carries sensor information.
  auto sensor = Build("read_pv_sensor_info", {{"CURROUTPASSIGN", I16(2)}});
  ASSERT_TRUE(sensor);
  EXPECT_EQ(Notation(*sensor->transactions()->entries().at(0)->reply()),
            std::string(kStatus) + " - - - - -");
  // Five positions for five "-" items, listed from the last member in the definition back to the
  // first.
  EXPECT_EQ(Diagnostics(),
            (std::vector<std::string>{at + " 930, 64: " + kNothing, at + " 929,107: " + kNothing,
                                      at + " 929, 64: " + kNothing, at + " 928,109: " + kNothing,
                                      at + " 928, 64: " + kNothing}));
  // A totalizer has no analog value and no percent of range.
  auto totalizer = Build("read_pv_current_and_percent_range", {{"CURROUTPASSIGN", I16(250)}});
  ASSERT_TRUE(totalizer);
  EXPECT_EQ(Notation(*totalizer->transactions()->entries().at(0)->reply()),
            std::string(kStatus) + " - -");
  EXPECT_EQ(Diagnostics(),
            (std::vector<std::string>{at + " 694,131: " + kNothing, at + " 694, 94: " + kNothing}));
}

// ----- Host calls ------------------------------------------------------------------------------

TEST_F(CommandTest, HostCallsFollowTheBuildingOrder) {
  // Golden traces, grouped under "commands", pin the order of host calls for each build.
  ExpectGolden("read_unique_identifier", Trace("read_unique_identifier"), "commands");
  ExpectGolden("read_pv_output_info", Trace("read_pv_output_info"), "commands");
  ExpectGolden("read_additional_transmitter_status", Trace("read_additional_transmitter_status"),
               "commands");
  // 10124 resolves transaction 1, while 7 leaves transaction 2 unresolved, so the golden trace
  // covers both a resolved and an unresolved path.
  ExpectGolden("write_member_of_array_4",
               Trace("write_member_of_array_4", {{"varIdx13", I16(10124)}, {"varIdx14", I16(7)}}),
               "commands");
}

}  // namespace
}  // namespace cv80::testing
