// What the host learns from the component instead of keeping a copy: the values a request needs
// (counted on the wire), the device's identity, replies of other protocol revisions, and writes
// and downloads in the order the description's rules demand.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ddhost/configuration.hpp"
#include "ddhost/device.hpp"
#include "ddhost/display.hpp"
#include "device_profiles.hpp"
#include "hart/frame.hpp"
#include "real_module.hpp"
#include "sim/device.hpp"
#include "throws.hpp"

namespace ddhost {
namespace {

using test_support::ThrowsExactly;

namespace fs = std::filesystem;

/// A simulated device behind a link that counts the requests and can change replies: a command 0
/// reply's identity bytes, bytes appended to every reply, or a command 0 reply cut short.
class AlteringLink final : public hart::Link {
 public:
  explicit AlteringLink(std::shared_ptr<sim::Corvane80> device) : link_(std::move(device)) {}
  std::vector<std::uint8_t> Transact(std::span<const std::uint8_t> request) override {
    const hart::Frame asked = hart::DecodeFrame(request).frame;
    commands.push_back(asked.command);
    std::vector<std::uint8_t> answer = link_.Transact(request);
    if (answer.empty()) return answer;
    hart::Frame reply = hart::DecodeFrame(answer).frame;
    // The data start with the response code and the device status.
    if (asked.command == 0) {
      for (const auto& [offset, value] : identity) reply.data.at(offset) = value;
      if (cut_identify) reply.data.resize(6);
    }
    if (poke && poke->command == asked.command) reply.data.at(poke->offset) = poke->value;
    reply.data.insert(reply.data.end(), trailing, 0xA5);
    return hart::EncodeFrame(reply);
  }

  std::vector<int> commands;
  /// Positions in a command 0 reply's data and the bytes to put there.
  std::vector<std::pair<std::size_t, std::uint8_t>> identity;
  std::size_t trailing = 0;
  bool cut_identify = false;
  /// One byte of every reply to a command set to a value.
  struct Poke {
    int command;
    std::size_t offset;
    std::uint8_t value;
  };
  std::optional<Poke> poke;

 private:
  sim::DeviceLink link_;
};

constexpr std::size_t kManufacturerByte = 3;
constexpr std::size_t kDeviceTypeByte = 4;
constexpr std::size_t kRevisionByte = 7;

class DiscoveryTest : public testing::RealModuleTest {
 protected:
  void SetUp() override {
    testing::RealModuleTest::SetUp();
    if (IsSkipped()) return;
    module_ = ddc::Module::Load(testing::kModuleFile);
    info_ = module_->Create<ddc::IKernelInformation>("DDCAVL_H7K5Q0601.KernelInformation");
    expected_ = IdentityOfDescription(host_, info_);
    file_ = fs::temp_directory_path() /
            ("ddhost_discovery_" + std::to_string(::getpid()) + "_" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".json");
  }
  void TearDown() override {
    session_.reset();
    std::error_code error;
    if (!file_.empty()) fs::remove(file_, error);
  }

  std::shared_ptr<sim::Corvane80> Device(sim::DeviceState state = sim::FactoryState()) {
    return std::make_shared<sim::Corvane80>(std::make_shared<sim::SimulatedClock>(), state);
  }

  /// A new session with the device, connected as ddhost connects: identity checked.
  DeviceSession& Open(const std::shared_ptr<sim::Corvane80>& device,
                      std::optional<std::uint8_t> address = std::uint8_t{6}) {
    session_.reset();
    link_ = std::make_shared<AlteringLink>(device);
    session_ = std::make_unique<DeviceSession>(host_, link_);
    session_->SetProfile(cli::ProfileFor("DDCAVL_H7K5Q0601"));
    session_->Connect(address, &expected_);
    return *session_;
  }

  ddc::Variant Value(const std::string& name) {
    return host_.Find(name, ddc::kVariableKind)->As<HostVariableItem>()->CurrentValue();
  }

  std::shared_ptr<ddc::Module> module_;
  Ref<ddc::IKernelInformation> info_;
  DescriptionIdentity expected_;
  std::shared_ptr<AlteringLink> link_;
  std::unique_ptr<DeviceSession> session_;
  fs::path file_;
};

TEST_F(DiscoveryTest, TheDescriptionTellsTheIdentityItServes) {
  EXPECT_EQ(expected_.manufacturer, sim::kManufacturerId);
  EXPECT_EQ(expected_.device_type, sim::kDeviceType);
  EXPECT_EQ(expected_.revision, 6);
  EXPECT_EQ(expected_.manufacturer_name, "Avelund");
}

// Each request costs the transactions its own rules need and no more, counted from the frames.
TEST_F(DiscoveryTest, RequestsFetchOnlyWhatTheirRulesRead) {
  struct Case {
    const char* what;
    std::function<void(DeviceSession&)> request;
    std::vector<int> commands;  // after command 0
  };
  const std::vector<Case> cases = {
      {"read tag", [](DeviceSession& s) { s.Read({"tag"}); }, {13}},
      // The value and the unit selector that names its unit.
      {"read MEASVARMASSFLOW", [](DeviceSession& s) { s.Read({"MEASVARMASSFLOW"}); }, {174, 174}},
      // The lock is opened by one write and read back by its post-write methods; the time
      // constant's handling then reads the lock already held, its validity the fitted module.
      {"write HMIACCESSCODE=0 CURROUTPTIMECONST=2",
       [](DeviceSession& s) {
         s.WriteAll({{"HMIACCESSCODE", ddc::Variant::i16(0)},
                     {"CURROUTPTIMECONST", ddc::Variant::f64(2)}});
       },
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Open(Device());
    link_->commands.clear();
    c.request(*session_);
    if (!c.commands.empty()) {
      EXPECT_EQ(link_->commands, c.commands);
    }
  }
  // The write: the lock is read once, the code written and read back, the value written; no
  // value is fetched twice.
  EXPECT_LE(link_->commands.size(), 8u);
  EXPECT_EQ(std::count(link_->commands.begin(), link_->commands.end(), 175), 2);
  EXPECT_EQ(Value("CURROUTPTIMECONST").to_number(), 2);
  // Asking again sends nothing: what was fetched in this run is held.
  link_->commands.clear();
  session_->Read({"HMISTATELOCKING", "CURROUTPTIMECONST"});
  EXPECT_TRUE(link_->commands.empty());
}

TEST_F(DiscoveryTest, ADeviceOfAnotherKindIsRefusedBeforeAnyOtherCommand) {
  struct Case {
    const char* what;
    std::vector<std::pair<std::size_t, std::uint8_t>> identity;
    std::string message;
  };
  const Case cases[] = {
      {"another manufacturer",
       {{kManufacturerByte, 0xF9}, {kDeviceTypeByte, 0xFD}},
       "the device at polling address 6 is an unknown manufacturer (manufacturer 0xF9), device "
       "type 0xFD, field device revision 6; this description serves \"Avelund\" (0x6A) \"Corvane / "
       "80 / V2.00.0x\", device type 0xB4, field device revision 6; nothing else was sent. Load "
       "the description for this device with --module PATH"},
      {"another device type",
       {{kDeviceTypeByte, 0xB5}},
       "the device at polling address 6 is \"Avelund\" (manufacturer 0x6A), device type 0xB5, "
       "field device revision 6; this description serves \"Avelund\" (0x6A) \"Corvane / 80 / "
       "V2.00.0x\", device type 0xB4, field device revision 6; nothing else was sent. Load the "
       "description for this device with --module PATH"},
      {"another field device revision",
       {{kRevisionByte, 7}},
       "the device at polling address 6 is \"Avelund\" (manufacturer 0x6A), device type 0xB4, "
       "field device revision 7; this description serves \"Avelund\" (0x6A) \"Corvane / 80 / "
       "V2.00.0x\", device type 0xB4, field device revision 6; nothing else was sent. Load the "
       "description for this device with --module PATH"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    session_.reset();
    link_ = std::make_shared<AlteringLink>(Device());
    link_->identity = c.identity;
    session_ = std::make_unique<DeviceSession>(host_, link_);
    EXPECT_THAT([&] { session_->Connect(6, &expected_); }, ThrowsExactly<IdentityError>(c.message));
    EXPECT_EQ(link_->commands, std::vector<int>{0});
  }
}

TEST_F(DiscoveryTest, BytesBeyondADefinitionAreIgnoredAndTooFewAreAnError) {
  auto device = Device();
  session_ = std::make_unique<DeviceSession>(host_, link_ = std::make_shared<AlteringLink>(device));
  link_->trailing = 10;  // a later protocol revision appends fields to every reply
  session_->Connect(6, &expected_);
  ReadReport report = session_->Read({"tag", "MEASVARMASSFLOW"});
  EXPECT_TRUE(report.failed.empty()) << report.failed.front().second;
  EXPECT_EQ(Value("tag").to_string(), device->State().tag);
  EXPECT_EQ(Value("device_id").to_number(), sim::kDeviceId);

  // A parameter reply must echo the parameter number asked for; one about another parameter
  // would land in the wrong variable.
  link_->trailing = 0;
  link_->poke = AlteringLink::Poke{174, 3, 0x01};
  EXPECT_THAT(
      [&] { session_->Read({"CURROUTPTIMECONST"}); },
      ::testing::ThrowsMessage<DeviceError>(::testing::HasSubstr("the reply is for varIdx11 = ")));
  link_->poke.reset();

  // A polling scan tells a device whose answer cannot be used apart from silence.
  session_ = std::make_unique<DeviceSession>(host_, link_ = std::make_shared<AlteringLink>(device));
  link_->cut_identify = true;
  EXPECT_THAT([&] { session_->Connect(std::nullopt, &expected_); },
              ThrowsExactly<DeviceError>(
                  "a device answered command 0 at the polling address 6 but its reply could not be "
                  "used: the command 0 reply from polling address 6 carries 4 data bytes after the "
                  "status (response code 0), 12 are needed to learn the device's address"));
}

// Several values in one write are checked under the state the ones before them create: the
// access code opens the lock that the unit selector's handling reads, whatever order they are
// given in.
TEST_F(DiscoveryTest, AWriteThatOpensTheLockGoesFirst) {
  for (bool code_first : {true, false}) {
    SCOPED_TRACE(code_first ? "code first" : "code last");
    auto device = Device();
    Open(device);
    std::vector<std::pair<std::string, ddc::Variant>> values = {
        {"HMIACCESSCODE", ddc::Variant::i16(0)}, {"SYSUNITMASSFLOW", ddc::Variant::text("kg/h")}};
    if (!code_first) std::swap(values[0], values[1]);
    session_->WriteAll(values);
    EXPECT_EQ(std::get<double>(device->State().parameters.at("SYSUNITMASSFLOW")), 6.0);
  }
  // A value that no other write of the set can make valid refuses the whole set.
  auto device = Device();
  Open(device);
  link_->commands.clear();
  EXPECT_THROW(session_->WriteAll({{"HMIACCESSCODE", ddc::Variant::i16(0)},
                                   {"SYSUNITMASSFLOW", ddc::Variant::text("no such unit")}}),
               InputError);
  EXPECT_EQ(std::count(link_->commands.begin(), link_->commands.end(), 175), 0);
}

// A configuration uploaded from one device and downloaded into a differently configured one
// leaves the target holding every value of the file.
TEST_F(DiscoveryTest, DownloadsBetweenConfigurationsConverge) {
  using Parameters = std::vector<std::pair<const char*, double>>;
  struct Case {
    const char* what;
    Parameters source;
    Parameters target;
  };
  const Case cases[] = {
      {"pulse mode into frequency mode",
       {{"PULSEFREQOUTPOPERATIONMODE", 0}, {"PULSEOUTPASSIGN", 5}, {"PULSEOUTPWIDTH", 50}},
       {}},
      {"frequency mode into pulse mode",
       {{"FREQOUTPASSIGN", 5}},
       {{"PULSEFREQOUTPOPERATIONMODE", 0}, {"PULSEOUTPASSIGN", 5}}},
      {"assignments and unit selectors",
       {{"CURROUTPASSIGN", 5},
        {"SYSUNITVOLFLOW", 18},
        {"SYSUNITMASSFLOW", 6},
        {"CURROUTPASSIGN2", 7},
        {"SYSUNITDENSITY", 4}},
       {{"CURROUTPASSIGN2", 0}}},
      {"modules absent in the source, fitted in the target",
       {{"HWBLOCKTABLEENTRY3", 0}, {"HWBLOCKTABLEENTRY4", 0}, {"CURROUTPASSIGN2", 5}},
       {{"CURROUTPASSIGN2", 0}}},
      {"modules absent in both",
       {{"HWBLOCKTABLEENTRY2", 0}, {"HWBLOCKTABLEENTRY3", 0}, {"CURROUTPASSIGN", 9}},
       {{"HWBLOCKTABLEENTRY2", 0}, {"HWBLOCKTABLEENTRY3", 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto state_of = [](const Parameters& parameters) {
      sim::DeviceState state = sim::FactoryState();
      for (const auto& [name, value] : parameters) state.parameters[name] = value;
      return state;
    };
    auto source = Device(state_of(c.source));
    auto target = Device(state_of(c.target));
    const Json uploaded = Upload(Open(source), info_);
    WriteConfigurationFile(uploaded, file_);
    DeviceSession& session = Open(target);
    DownloadPlan plan = PlanDownload(session, info_, file_);
    ASSERT_TRUE(plan.problems.empty()) << plan.problems.front();
    DownloadReport report = Download(session, plan);
    ASSERT_FALSE(report.error) << *report.error;
    std::vector<std::string> skipped;
    for (const DownloadOutcome& o : report.values) {
      EXPECT_NE(o.result, DownloadOutcome::Result::Refused) << o.name << ": " << o.detail;
      if (o.result == DownloadOutcome::Result::Skipped) skipped.push_back(o.name);
    }
    const Json after = Upload(Open(target), info_);
    for (const auto& [name, entry] : uploaded["values"].items()) {
      // What no access level can write (the fitted modules, measured values) is the target's.
      if (std::find(skipped.begin(), skipped.end(), name) != skipped.end()) continue;
      // The download's own opening and closing of the lock are counted by the device.
      if (name == "HMIACCESSCODECOUNTER") continue;
      ASSERT_TRUE(after["values"].contains(name)) << name << " is not valid on the target";
      EXPECT_EQ(after["values"][name]["value"], entry["value"]) << name;
    }
  }
}

}  // namespace
}  // namespace ddhost

namespace ddhost {
namespace {

// Values are shown as the description formats them: scaled by the variable's factor and in its
// display format; what a person types in that scale goes to the device unscaled.
TEST_F(DiscoveryTest, ValuesAreShownScaledAndInTheDescriptionsFormat) {
  struct Case {
    const char* name;
    ddc::Variant raw;
    const char* shown;
  };
  const Case cases[] = {
      {"SUPERVISIONOPERATIONHOURS", ddc::Variant::f64(36000), "10.00"},  // seconds shown as hours
      {"TOTSUM2", ddc::Variant::f64(4.680722e-05), "0.000047"},          // "7.6f"
      {"CURROUTPTIMECONST", ddc::Variant::f64(2), "2.000000"},
      {"HMISTATELOCKING", ddc::Variant::i16(1), "1"},
      {"tag", ddc::Variant::text("FT-101"), "FT-101"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto entry = host_.Find(c.name, ddc::kVariableKind);
    ASSERT_TRUE(entry);
    host_.Run(ddc::kVariableKind, Op::Attrs, c.name, entry->item());
    EXPECT_EQ(ShownValue(*entry->As<HostVariableItem>(), c.raw), c.shown);
  }
  auto hours = host_.Find("SUPERVISIONOPERATIONHOURS", ddc::kVariableKind)->As<HostVariableItem>();
  EXPECT_NEAR(Unscaled(*hours, ddc::Variant::f64(10)).to_number(), 36000, 1);
}

}  // namespace
}  // namespace ddhost
