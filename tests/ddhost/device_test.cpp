// The host against the simulated device through the real module's command definitions.
#include "ddhost/device.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "cv80/service_access_code.hpp"
#include "device_profiles.hpp"
#include "real_module.hpp"
#include "sim/device.hpp"
#include "throws.hpp"

namespace ddhost {
namespace {

using test_support::WhatIs;
using ::testing::AllOf;
using ::testing::Property;
using ::testing::Throws;

/// The response code a DeviceError carries.
auto ResponseCode(int code) {
  return Property("response_code()", &DeviceError::response_code, std::optional<int>(code));
}

using test_support::ThrowsExactly;

constexpr const char* kParameterArrays[] = {"arrVarParams1SubIdx1", "arrVarParams2SubIdx1",
                                            "arrVarParams1SubIdx2", "arrVarParams1SubIdx3",
                                            "arrVarParams1SubIdx4"};

/// Counts the requests of each command number that pass the link.
class CountingLink final : public hart::Link {
 public:
  explicit CountingLink(std::shared_ptr<sim::Corvane80> device) : link_(std::move(device)) {}
  std::vector<std::uint8_t> Transact(std::span<const std::uint8_t> request) override {
    commands.push_back(hart::DecodeFrame(request).frame.command);
    return link_.Transact(request);
  }
  std::vector<int> commands;

 private:
  sim::DeviceLink link_;
};

class DeviceTest : public testing::RealModuleTest {
 protected:
  void SetUp() override {
    testing::RealModuleTest::SetUp();
    if (IsSkipped()) return;
    clock_ = std::make_shared<sim::SimulatedClock>();
    device_ = std::make_shared<sim::Corvane80>(clock_);
    link_ = std::make_shared<CountingLink>(device_);
    session_ = std::make_unique<DeviceSession>(host_, link_);
    session_->SetProfile(cli::ProfileFor("DDCAVL_H7K5Q0601"));
    session_->Connect(6);
    link_->commands.clear();
  }

  ddc::Variant Value(const std::string& name) {
    return host_.Find(name, ddc::kVariableKind)->As<HostVariableItem>()->CurrentValue();
  }
  double Number(const std::string& name) { return Value(name).to_number(); }

  /// Whether only reads went to the device since the last clear: a refusal of the host's own
  /// checks may fetch what the checks read, but never writes.
  bool OnlyReadsSent() {
    return std::all_of(link_->commands.begin(), link_->commands.end(),
                       [](int c) { return c == 0 || c == 13 || (c >= 174 && c % 2 == 0); });
  }

  /// Reads a variable from the device afresh, whatever the host held.
  double ReadBack(const std::string& name) {
    host_.SetValue(name, ddc::Variant());
    ReadReport report = session_->Read({name}, true);
    EXPECT_TRUE(report.failed.empty()) << name << ": " << report.failed.front().second;
    return Number(name);
  }

  std::vector<std::string> Elements(const std::string& array) {
    host_.Prepare();
    std::vector<std::string> names;
    auto item = host_.Find(array, ddc::kArrayKind)->As<HostArrayItem>();
    for (const auto& element : item->elements()->entries()) {
      if (auto key = RefKey(element->item())) names.push_back(key->first);
    }
    return names;
  }

  void OpenServiceAccess() {
    session_->Write("HMIACCESSCODE", ddc::Variant::i32(cv80::ServiceAccessCode()));
    ASSERT_EQ(Number("HMISTATELOCKING"), 2);
  }

  std::shared_ptr<sim::SimulatedClock> clock_;
  std::shared_ptr<sim::Corvane80> device_;
  std::shared_ptr<CountingLink> link_;
  std::unique_ptr<DeviceSession> session_;
};

TEST_F(DeviceTest, ConnectStoresTheIdentityAndRunsItsPostReadAction) {
  EXPECT_EQ(Number("manufacturer_id"), sim::kManufacturerId);
  EXPECT_EQ(Number("device_type"), sim::kDeviceType);
  EXPECT_EQ(Number("device_id"), sim::kDeviceId);
  EXPECT_EQ(Number("online_status"), 1);  // update_online_status ran
}

TEST_F(DeviceTest, EveryValidParameterReadsWithOneTransactionAndInvalidOnesWithNone) {
  // The first reads also fetch what validity rules read; after them each read is one request.
  for (const char* array : kParameterArrays) session_->Read(Elements(array));
  for (const char* array : kParameterArrays) {
    for (const std::string& name : Elements(array)) {
      SCOPED_TRACE(std::string(array) + " " + name);
      const std::size_t before = link_->commands.size();
      ReadReport report = session_->Read({name}, true);
      const std::size_t sent = link_->commands.size() - before;
      if (!report.invalid.empty()) {
        EXPECT_EQ(sent, 0u);
        continue;
      }
      ASSERT_TRUE(report.failed.empty()) << report.failed.front().second;
      EXPECT_EQ(sent, 1u);
      EXPECT_NE(std::find(report.read.begin(), report.read.end(), name), report.read.end());
    }
  }
}

TEST_F(DeviceTest, OneReplyServesEveryVariableItCarries) {
  ReadReport report = session_->Read({"tag", "descriptor", "date", "tag"});
  EXPECT_EQ(link_->commands, std::vector<int>{13});
  EXPECT_EQ(Value("tag"), ddc::Variant::text("CV80"));
  EXPECT_EQ(Value("descriptor"), ddc::Variant::text("CORIOLIS FLOW"));
  EXPECT_EQ(Value("date"), ddc::Variant::text("2024-01-15"));
}

TEST_F(DeviceTest, WritableParametersTakeABoundaryValueAndReadItBack) {
  OpenServiceAccess();
  session_->Read({"MEASVARDENSITY"});  // the density set value's limits follow it
  std::vector<std::string> problems;
  int written = 0;
  for (const char* array : kParameterArrays) {
    for (const std::string& name : Elements(array)) {
      if (name == "HMIACCESSCODE" || name == "HMIPRIVATECODE") continue;  // they move the lock
      // Its limits follow the measured density, which moves with the process (and the device
      // judges it differently from the description; see the report).
      if (name == "PROCPARADENSITYSETVAL") continue;
      auto entry = host_.Find(name, ddc::kVariableKind);
      host_.Run(ddc::kVariableKind, Op::Attrs, name, entry->item());
      auto variable = entry->As<HostVariableItem>();
      if (!variable->writable() ||
          !host_.Run(ddc::kVariableKind, Op::Validity, name, entry->item()).valid.value_or(true)) {
        continue;
      }
      // One-shot parameters act and fall back; trims and adjustments start procedures.
      if (name.find("RST") != std::string::npos || name.find("ADJ") != std::string::npos ||
          name == "HMITST" || name.find("STOREORIG") != std::string::npos ||
          name.find("RESTOREORIG") != std::string::npos) {
        continue;
      }
      const HostVariableType& type = *variable->type();
      ddc::Variant value;
      if (type.code() == ddc::kEnumeratedType && !type.enum_entries().empty()) {
        value = ddc::Variant::i32(type.enum_entries().back().first);
      } else if (type.code() == ddc::kAsciiType) {
        value = ddc::Variant::text("HOST TEST");
      } else if (!type.max_values().empty() &&
                 std::fabs(type.max_values()[0].second.to_number()) < 1e9) {
        value = type.max_values()[0].second;
      } else if (!type.min_values().empty() &&
                 std::fabs(type.min_values()[0].second.to_number()) < 1e9) {
        value = type.min_values()[0].second;
      } else {
        value = ddc::Variant::i16(1);
      }
      try {
        session_->Write(name, value);
        ++written;
        const ddc::Variant expected = Value(name);
        host_.SetValue(name, ddc::Variant());
        session_->Read({name}, true);
        if (!(Value(name) == expected) &&
            std::fabs(Value(name).to_number() - expected.to_number()) >
                1e-3 * std::fabs(expected.to_number())) {
          problems.push_back(name + ": wrote " + expected.to_string() + ", read " +
                             Value(name).to_string());
        }
      } catch (const std::exception& e) {
        problems.push_back(name + " = " + value.to_string() + ": " + e.what());
      }
    }
  }
  EXPECT_GT(written, 50);
  EXPECT_TRUE(problems.empty()) << [&] {
    std::string all;
    for (const auto& p : problems) all += p + "\n";
    return all;
  }();
}

TEST_F(DeviceTest, UniversalAndCommonPracticeCommandsAnswerSuccess) {
  OpenServiceAccess();
  host_.SetValue("polling_address", ddc::Variant::i16(6));
  auto lookup = [this](const std::string& name) { return Value(name); };
  for (int command : {0, 1, 2, 3, 6, 11, 12, 13, 14, 15, 16, 17, 18, 19, 38, 48, 50, 51}) {
    SCOPED_TRACE("command " + std::to_string(command));
    if (command == 11) session_->Read({"tag"});
    CommandEngine::Reply reply;
    EXPECT_NO_THROW(reply = session_->Send(command, lookup));
    EXPECT_EQ(reply.response_code, 0);
  }
  EXPECT_EQ(Number("polling_address"), 6);
}

// Every command of the description, encoded with the host's wire layout, answered by the device
// and decoded: the reply fills exactly the variables its definition lists, a write comes back as
// it was sent, and what the host decoded is what the device holds.
TEST_F(DeviceTest, EveryCommandRoundTripsThroughTheDevice) {
  struct RoundTrip {
    std::int32_t command;
    /// Values the request sends in place of the host's.
    std::vector<std::pair<std::string, ddc::Variant>> sent;
    /// The variables the reply fills after the two status bytes, in wire order.
    std::vector<std::string> decoded;
    /// The device's answer; a refusal fills the status bytes only.
    int response_code = 0;
  };
  using V = ddc::Variant;
  const std::vector<std::string> identity = {
      "manufacturer_id",      "device_type",       "request_preambles", "universal_revision",
      "transmitter_revision", "software_revision", "hardware_revision", "physical_signaling_code",
      "device_flags",         "device_id"};
  std::vector<std::string> additional_status;
  for (int i = 0; i < 25; ++i) {
    additional_status.push_back("xmtr_specific_status_" + std::to_string(i));
  }
  const std::vector<std::string> assignments = {"CURROUTPASSIGN", "secondary_variable_code",
                                                "tertiary_variable_code", "fourth_variable_code"};
  auto element = [](const char* index, const char* variable) {
    return std::vector<std::string>{index, "varSubIdx", "dummy_unit", variable};
  };
  // The factory assignments: PV mass flow, SV volume flow, TV density, QV temperature.
  const std::vector<RoundTrip> cases = {
      {0, {}, identity},
      {1, {}, {"units_code", "MEASVARMASSFLOW"}},
      {2, {}, {"CURROUTPNOMINALCURR", "flow_percent_range"}},
      {3,
       {},
       {"CURROUTPNOMINALCURR", "units_code", "MEASVARMASSFLOW", "units_code", "MEASVARVOLFLOW",
        "units_code", "MEASVARDENSITY", "units_code", "MEASVARTEMPERATURE"}},
      {6, {{"polling_address", V::i16(9)}}, {"polling_address"}},
      {11, {{"tag", V::text("CV80")}}, identity},
      {12, {}, {"message"}},
      {13, {}, {"tag", "descriptor", "date"}},
      // Mass flow has no sensor information: its size is unknown, so the data stays undecoded.
      {14, {}, {}},
      {15,
       {},
       {"alarm_selection_code", "transfer_function", "units_code", "CURROUTPASSIGNEDVAL20MA",
        "CURROUTPASSIGNEDVAL04MA", "CURROUTPTIMECONST", "write_protect",
        "private_label_distributor"}},
      {16, {}, {"final_assembly_number"}},
      {17, {{"message", V::text("ROUND TRIP OF COMMAND 17")}}, {"message"}},
      {18,
       {{"tag", V::text("RT-18")},
        {"descriptor", V::text("ROUND TRIP")},
        {"date", V::text("2025-06-30")}},
       {"tag", "descriptor", "date"}},
      {19, {{"final_assembly_number", V::i32(123456)}}, {"final_assembly_number"}},
      {38, {}, {}},
      {48, {}, additional_status},
      {50, {}, assignments},
      {51,
       {{"CURROUTPASSIGN", V::i16(5)},
        {"secondary_variable_code", V::i16(2)},
        {"tertiary_variable_code", V::i16(9)},
        {"fourth_variable_code", V::i16(7)}},
       assignments},
      {174, {{"varIdx11", V::i16(2921)}}, element("varIdx11", "CURROUTPTIMECONST")},
      {175,
       {{"varIdx11", V::i16(2921)}, {"CURROUTPTIMECONST", V::f64(2.5)}},
       element("varIdx11", "CURROUTPTIMECONST")},
      {176, {{"varIdx21", V::i16(641)}}, element("varIdx21", "MEASVARMASSFLOWCYCASSIGN")},
      {177,
       {{"varIdx21", V::i16(641)}, {"MEASVARMASSFLOWCYCASSIGN", V::i16(1)}},
       element("varIdx21", "MEASVARMASSFLOWCYCASSIGN")},
      {178, {{"varIdx12", V::i16(10124)}}, element("varIdx12", "VERSIONINFOSUBINPOUTPTYPE2")},
      // The module tables are the device's own: it refuses to have them written (7).
      {179, {{"varIdx12", V::i16(10124)}, {"VERSIONINFOSUBINPOUTPTYPE2", V::i16(3)}}, {}, 7},
      // Sub-indices 3 and 4 share the command; the index that names a parameter picks the table.
      {180,
       {{"varIdx13", V::i16(10124)}, {"varIdx14", V::i16(0)}},
       element("varIdx13", "VERSIONINFOSUBINPOUTPTYPE3")},
      {180,
       {{"varIdx13", V::i16(0)}, {"varIdx14", V::i16(10125)}},
       element("varIdx14", "VERSIONINFOSUBINPOUTPHWREV4")},
      {181,
       {{"varIdx13", V::i16(10124)},
        {"varIdx14", V::i16(0)},
        {"VERSIONINFOSUBINPOUTPTYPE3", V::i16(3)}},
       {},
       7},
  };
  // What the device holds under a variable's name, as the host shows it; nothing for what the
  // device measures rather than stores.
  auto held = [this](const std::string& name) -> std::optional<std::string> {
    const sim::DeviceState state = device_->State();
    auto number = [](double value) { return ddc::Variant::f64(value).to_string(); };
    if (name == "manufacturer_id") return number(sim::kManufacturerId);
    if (name == "device_type") return number(sim::kDeviceType);
    if (name == "device_id") return number(sim::kDeviceId);
    if (name == "tag") return state.tag;
    if (name == "descriptor") return state.descriptor;
    if (name == "message") return state.message;
    if (name == "date") return hart::DateText(state.date);
    if (name == "final_assembly_number") return number(state.final_assembly_number);
    if (name == "polling_address") return number(state.polling_address);
    if (name == "secondary_variable_code") return number(state.secondary_variable_code);
    if (name == "tertiary_variable_code") return number(state.tertiary_variable_code);
    if (name == "fourth_variable_code") return number(state.fourth_variable_code);
    const auto at = state.parameters.find(name);
    if (at == state.parameters.end()) return std::nullopt;
    if (const double* value = std::get_if<double>(&at->second)) return number(*value);
    return std::get<std::string>(at->second);
  };
  auto shown = [](std::string text) {
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
  };

  OpenServiceAccess();
  std::set<std::int32_t> covered;
  for (const RoundTrip& c : cases) {
    SCOPED_TRACE("command " + std::to_string(c.command));
    covered.insert(c.command);
    const auto lookup = [&](const std::string& name) {
      for (const auto& [variable, value] : c.sent) {
        if (variable == name) return value;
      }
      return Value(name);
    };
    std::vector<std::string> filled;
    int response_code = 0;
    try {
      response_code = session_->Send(c.command, lookup, &filled).response_code;
    } catch (const DeviceError& e) {
      response_code = e.response_code().value_or(-1);
      EXPECT_NE(c.response_code, 0) << e.what();
    }
    EXPECT_EQ(response_code, c.response_code);
    std::vector<std::string> expected = {"response_code", "device_status"};
    expected.insert(expected.end(), c.decoded.begin(), c.decoded.end());
    EXPECT_EQ(filled, expected);
    for (const auto& [variable, value] : c.sent) {
      if (std::find(c.decoded.begin(), c.decoded.end(), variable) == c.decoded.end()) continue;
      EXPECT_EQ(Value(variable).to_string(), value.to_string())
          << variable << " came back otherwise";
    }
    for (const std::string& variable : c.decoded) {
      if (const auto device = held(variable)) {
        EXPECT_EQ(shown(Value(variable).to_string()), shown(*device)) << variable;
      }
    }
  }
  // Every command the description defines took part.
  std::set<std::int32_t> defined;
  for (const Ref<HostItemEntry>& entry : host_.Items()) {
    if (entry->base().item_kind() != ddc::kCommandKind) continue;
    host_.Run(ddc::kCommandKind, Op::Attrs, entry->base().name(), entry->item());
    if (auto number = entry->As<HostCommandItem>()->number()) defined.insert(*number);
  }
  EXPECT_EQ(defined.size(), 26u);
  EXPECT_EQ(covered, defined);
}

TEST_F(DeviceTest, TheLockAndTheRangesRefuseWithClearErrors) {
  // Locked: the host refuses by handling and sends nothing.
  EXPECT_THAT(
      [&] { session_->Write("CURROUTPTIMECONST", ddc::Variant::f64(2)); },
      ThrowsExactly<InputError>("CURROUTPTIMECONST cannot be written: its handling allows no "
                                "writing at the access level HMISTATELOCKING = 0 (it is writable "
                                "from level 1 on); open the access first (write HMIACCESSCODE "
                                "with the private code)"));
  EXPECT_TRUE(OnlyReadsSent());

  // Past the host, the device's own lock answers 16.
  auto with = [this](std::string name, ddc::Variant value) {
    return [this, name, value](const std::string& asked) {
      return asked == name ? value : Value(asked);
    };
  };
  host_.SetValue("varIdx11", ddc::Variant::i16(2921));
  EXPECT_THAT([&] { session_->Send(175, with("CURROUTPTIMECONST", ddc::Variant::f64(2))); },
              Throws<DeviceError>(
                  AllOf(ResponseCode(16),
                        WhatIs("command 175 (write_member_of_array) refused: response code 16"))));

  OpenServiceAccess();
  // Beyond the device's range: 3 (too high) or 4 (too low) with their texts.
  for (auto [value, code, text] :
       {std::tuple{1e6, 3, "Value was too high"}, std::tuple{-1e6, 4, "Value was too low"}}) {
    host_.SetValue("varIdx11", ddc::Variant::i16(1639));
    EXPECT_THAT([&] { session_->Send(175, with("HMILCDCONTRAST", ddc::Variant::f64(value))); },
                Throws<DeviceError>(
                    AllOf(ResponseCode(code),
                          WhatIs("command 175 (write_member_of_array) refused: response code " +
                                 std::to_string(code) + " \"" + text + "\""))));
  }
  // The host's own range check refuses before anything is sent.
  link_->commands.clear();
  EXPECT_THROW(session_->Write("CURROUTPTIMECONST", ddc::Variant::f64(1e30)), InputError);
  EXPECT_THROW(session_->Write("CURROUTPFAILSAFEMODE", ddc::Variant::text("NO SUCH")), InputError);
  EXPECT_TRUE(OnlyReadsSent());
  // Validation of a list refuses all of it when one value is wrong.
  EXPECT_THROW(session_->WriteAll({{"CURROUTPTIMECONST", ddc::Variant::f64(3)},
                                   {"CURROUTPTIMECONST", ddc::Variant::text("fast")}}),
               InputError);
  EXPECT_TRUE(OnlyReadsSent());
}

// Tag, descriptor and date travel in one write: the two not written go out as the device has
// them, read first when the host has not read them yet.
TEST_F(DeviceTest, AWriteSendsTheCommandsOtherVariablesAsTheDeviceHasThem) {
  session_->Write("HMIACCESSCODE", ddc::Variant::i16(0));
  link_->commands.clear();
  session_->Write("tag", ddc::Variant::text("FT-101"));
  EXPECT_EQ(link_->commands, (std::vector<int>{13, 18}));
  host_.SetValue("descriptor", ddc::Variant());
  host_.SetValue("date", ddc::Variant());
  session_->Read({"tag", "descriptor", "date"}, true);
  EXPECT_EQ(Value("tag").to_string(), "FT-101");
  EXPECT_EQ(Value("descriptor").to_string(), "CORIOLIS FLOW");
  EXPECT_EQ(Value("date").to_string(), "2024-01-15");
  // Once read, they are not read again.
  link_->commands.clear();
  session_->Write("descriptor", ddc::Variant::text("LINE 4"));
  EXPECT_EQ(link_->commands, (std::vector<int>{18}));
}

TEST_F(DeviceTest, LocalVariablesAreHeldByTheHostAndNeverSent) {
  // Its validity reads device values, which are fetched; the variable itself is not.
  session_->Read({"TOTRST1_LOCAL"});
  link_->commands.clear();
  ReadReport report = session_->Read({"TOTRST1_LOCAL", "tag"});
  EXPECT_EQ(report.host_held, (std::vector<std::string>{"TOTRST1_LOCAL"}));
  EXPECT_TRUE(report.failed.empty());
  EXPECT_EQ(link_->commands, (std::vector<int>{13}));
}

TEST_F(DeviceTest, AccessCodeWriteReadsBackLockCounterAndCode) {
  session_->Write("HMIACCESSCODE", ddc::Variant::i16(0));  // the factory private code
  EXPECT_EQ(link_->commands, (std::vector<int>{175, 174, 174, 174}));
  EXPECT_EQ(Number("HMISTATELOCKING"), 1);
  EXPECT_EQ(ReadBack("HMISTATELOCKING"), 1);
}

TEST_F(DeviceTest, DownloadMethodsOpenTheLockAndRestoreEachLevel) {
  struct Case {
    const char* name;
    std::optional<std::int32_t> code;
    double level;
  };
  for (const Case& c : {Case{"locked", std::nullopt, 0}, Case{"customer", 0, 1},
                        Case{"service", cv80::ServiceAccessCode(), 2}}) {
    SCOPED_TRACE(c.name);
    session_->Write("HMIACCESSCODE", ddc::Variant::i32(c.code.value_or(4242)));
    ASSERT_EQ(ReadBack("HMISTATELOCKING"), c.level);
    session_->RunMethod("__DDC__pre_download");
    EXPECT_EQ(ReadBack("HMISTATELOCKING"), 1);
    session_->RunMethod("__DDC__post_download");
    EXPECT_EQ(ReadBack("HMISTATELOCKING"), c.level);
  }
}

TEST_F(DeviceTest, OneShotResetActsOnceAndClearsItsSelector) {
  OpenServiceAccess();
  clock_->Advance(3600);
  ASSERT_GT(ReadBack("TOTSUM1"), 0);
  link_->commands.clear();
  session_->Write("TOTRST1_LOCAL", ddc::Variant::text("YES"));
  EXPECT_EQ(std::count(link_->commands.begin(), link_->commands.end(), 175), 1);
  EXPECT_EQ(Number("TOTRST1_LOCAL"), 0);
  EXPECT_NEAR(ReadBack("TOTSUM1"), 0, 1e-6);
  // The selector back at 0: editing it again does nothing.
  link_->commands.clear();
  session_->Write("TOTRST1_LOCAL", ddc::Variant::i16(0));
  EXPECT_TRUE(link_->commands.empty());
}

TEST_F(DeviceTest, TrimOfBothOutputsWritesTheEnteredMeterValue) {
  OpenServiceAccess();
  for (auto [selector, value] : {std::pair{"CURROUTPADJSEL", "CURROUTPADJVAL"},
                                 std::pair{"CURROUTPADJSEL2", "CURROUTPADJVAL2"}}) {
    SCOPED_TRACE(selector);
    // Two acknowledgements (the loop warning, the reference meter), then the meter value.
    auto ui = std::make_shared<ScriptedUi>(std::vector<std::string>{"", "", "4.02"});
    host_.Context().methods.ui = ui;
    session_->Write(selector, ddc::Variant::text("4 mA"));
    EXPECT_NEAR(ReadBack(value), 4.02, 1e-5);
    const auto& transcript = ui->Transcript();
    ASSERT_GE(transcript.size(), 3u);
    EXPECT_NE(transcript[0].find("WARN"), std::string::npos) << transcript[0];
  }
}

// The method body does not look at response codes; the host does. A meter value outside the
// output's range is refused by the device, and the method ends through its abort path with the
// device's text instead of passing for done.
TEST_F(DeviceTest, ARefusedSendEndsTheMethodThroughItsAbortPath) {
  OpenServiceAccess();
  auto ui = std::make_shared<ScriptedUi>(std::vector<std::string>{"", "", "30"});
  host_.Context().methods.ui = ui;
  host_.SetValue("CURROUTPADJSEL", ddc::Variant::i16(1));
  const double before = ReadBack("CURROUTPADJVAL");
  link_->commands.clear();
  EXPECT_THAT([&] { session_->RunMethod("TrimmCurrOutp1"); },
              Throws<MethodAborted>(AllOf(
                  WhatIs("TrimmCurrOutp1 aborted: command 175 was refused: Value was too high"),
                  Property("refused()", &MethodAborted::refused, true))));
  // The refusal came from the device, and the abort methods reminded of the loop.
  EXPECT_NE(std::find(link_->commands.begin(), link_->commands.end(), 175), link_->commands.end());
  ASSERT_FALSE(ui->Transcript().empty());
  EXPECT_NE(ui->Transcript().back().find("NOTE"), std::string::npos);
  EXPECT_EQ(ReadBack("CURROUTPADJVAL"), before);
  // The next method run starts with a clean account.
  host_.Context().methods.ui = std::make_shared<ScriptedUi>();
  EXPECT_NO_THROW(session_->RunMethod("rd_HMISTATELOCKING"));
}

TEST_F(DeviceTest, AbortInTheMiddleOfATrimSendsNoAdjustment) {
  OpenServiceAccess();
  auto ui = std::make_shared<ScriptedUi>(std::vector<std::string>{"", "", "4.5"});
  MethodSession& methods = host_.Context().methods;
  methods.ui = ui;
  host_.SetValue("CURROUTPADJSEL", ddc::Variant::i16(1));
  methods.events = 0;
  methods.abort_at = 3;  // the send of 174, WARN, then CONNECT
  link_->commands.clear();
  EXPECT_THAT([&] { session_->RunMethod("TrimmCurrOutp1"); },
              Throws<MethodAborted>(AllOf(WhatIs("TrimmCurrOutp1 aborted"),
                                          Property("refused()", &MethodAborted::refused, false))));
  methods.abort_at.reset();
  // Reads only: the values the method looked at, and its own read; no adjustment went out.
  EXPECT_TRUE(OnlyReadsSent());
  EXPECT_NE(std::find(link_->commands.begin(), link_->commands.end(), 174), link_->commands.end());
  ASSERT_FALSE(ui->Transcript().empty());
  EXPECT_NE(ui->Transcript().back().find("NOTE"), std::string::npos);  // return_to_normal
}

TEST_F(DeviceTest, ARefusedWriteKeepsTheHostsValue) {
  OpenServiceAccess();
  const double before = ReadBack("CURROUTPTIMECONST");
  // The device's lock closes behind the host's back.
  host_.SetValue("varIdx11", ddc::Variant::i16(1646));
  session_->Send(175, [this](const std::string& name) {
    return name == "HMIACCESSCODE" ? ddc::Variant::i16(4242) : Value(name);
  });
  host_.SetValue("HMISTATELOCKING", ddc::Variant::i16(2));
  EXPECT_THROW(session_->Write("CURROUTPTIMECONST", ddc::Variant::f64(before + 1)), DeviceError);
  EXPECT_EQ(Number("CURROUTPTIMECONST"), before);
}

}  // namespace
}  // namespace ddhost
