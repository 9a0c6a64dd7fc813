// Configuration backup and restore between simulated devices through the real module.
#include "ddhost/configuration.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ddhost_program.hpp"
#include "device_profiles.hpp"
#include "hart/data.hpp"
#include "hart/frame.hpp"
#include "hart/hart_ip_link.hpp"
#include "hart/hart_ip_server.hpp"
#include "real_module.hpp"
#include "sim/device.hpp"
#include "sim/state.hpp"
#include "throws.hpp"

namespace ddhost {
namespace {

using test_support::ThrowsExactly;

namespace fs = std::filesystem;

/// A link to a simulated device that can stop answering after a number of transactions, or
/// refuse one request of a command with an error response code.
class FaultyLink final : public hart::Link {
 public:
  explicit FaultyLink(std::shared_ptr<sim::Corvane80> device) : link_(std::move(device)) {}
  std::vector<std::uint8_t> Transact(std::span<const std::uint8_t> request) override {
    hart::Frame frame = hart::DecodeFrame(request).frame;
    if (answers_left && (*answers_left)-- == 0) throw hart::LinkError("no reply (test)");
    commands.push_back(frame.command);
    if (frame.command == refuse_command && ++seen_of_refused == refuse_nth) {
      frame.type = hart::FrameType::Reply;
      frame.data = {7, 0};  // in write-protect mode
      return hart::EncodeFrame(frame);
    }
    return link_.Transact(request);
  }

  std::optional<int> answers_left;
  int refuse_command = -1;
  int refuse_nth = 0;
  std::vector<int> commands;

 private:
  sim::DeviceLink link_;
  int seen_of_refused = 0;
};

class ConfigurationTest : public testing::RealModuleTest {
 protected:
  void SetUp() override {
    testing::RealModuleTest::SetUp();
    if (IsSkipped()) return;
    file_ = fs::temp_directory_path() /
            ("ddhost_configuration_" + std::to_string(::getpid()) + "_" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".json");
    auto module = ddc::Module::Load(testing::kModuleFile);
    module_ = module;
    info_ = module->Create<ddc::IKernelInformation>("DDCAVL_H7K5Q0601.KernelInformation");
    source_ = std::make_shared<sim::Corvane80>(std::make_shared<sim::SimulatedClock>());
    sim::DeviceState other = sim::FactoryState();
    other.tag = "OTHER";
    other.descriptor = "SECOND DEVICE";
    target_ = std::make_shared<sim::Corvane80>(std::make_shared<sim::SimulatedClock>(), other);
    // Its mass-flow unit set on the device, which converts the values in that unit (g/d).
    SetOnDevice(*target_, 1646, {0, 0, 0, 0});        // the private code opens the lock
    SetOnDevice(*target_, 868, {3});                  // SYSUNITMASSFLOW
    SetOnDevice(*target_, 1646, {0x3F, 0x80, 0, 0});  // another code locks it again
  }
  void TearDown() override {
    session_.reset();
    std::error_code error;
    if (!file_.empty()) fs::remove(file_, error);
  }

  /// Writes parameter `number` (table 1, sub-index 1) with the value's bytes through command 175.
  static void SetOnDevice(sim::Corvane80& device, int number,
                          const std::vector<std::uint8_t>& value) {
    hart::Frame request;
    request.long_address = true;
    request.address = device.Address();
    request.command = 175;
    hart::Writer data;
    data.Unsigned(static_cast<std::uint32_t>(number), 2);
    data.Unsigned(1, 1);    // sub-index
    data.Unsigned(251, 1);  // unit "None"
    data.Bytes(value);
    request.data = data.Take();
    const auto reply = device.HandleFrame(hart::EncodeFrame(request));
    ASSERT_TRUE(reply.has_value());
    ASSERT_EQ(hart::DecodeFrame(*reply).frame.data.at(0), 0) << "parameter " << number;
  }

  DeviceSession& Connect(const std::shared_ptr<sim::Corvane80>& device) {
    session_.reset();
    link_ = std::make_shared<FaultyLink>(device);
    session_ = std::make_unique<DeviceSession>(host_, link_);
    session_->SetProfile(cli::ProfileFor("DDCAVL_H7K5Q0601"));
    session_->Connect(6);
    link_->commands.clear();
    return *session_;
  }

  Json UploadFrom(const std::shared_ptr<sim::Corvane80>& device) {
    return Upload(Connect(device), info_);
  }

  void WriteJson(const Json& doc) { std::ofstream(file_) << doc.dump(2); }

  std::shared_ptr<ddc::Module> module_;
  Ref<ddc::IKernelInformation> info_;
  std::shared_ptr<sim::Corvane80> source_;
  std::shared_ptr<sim::Corvane80> target_;
  std::shared_ptr<FaultyLink> link_;
  std::unique_ptr<DeviceSession> session_;
  fs::path file_;
};

TEST_F(ConfigurationTest, UploadDownloadAndUploadAgainGiveTheSameValues) {
  const Json first = UploadFrom(source_);
  EXPECT_EQ(first["format"], kConfigurationFormat);
  EXPECT_EQ(first["device"]["device_type"], sim::kDeviceType);
  ASSERT_TRUE(first["values"].contains("SYSUNITMASSFLOW"));
  ASSERT_TRUE(first["values"].contains("tag"));
  EXPECT_TRUE(first["values"]["SYSUNITMASSFLOW"]["text"].is_string());
  WriteConfigurationFile(first, file_);

  DeviceSession& session = Connect(target_);
  DownloadPlan plan = PlanDownload(session, info_, file_);
  ASSERT_TRUE(plan.problems.empty()) << plan.problems.front();
  // A value comes after every other whose write changes what its rules read (the unit selector
  // before the values whose unit it sets), as the component's own lookups tell.
  int ordered = 0;
  for (std::size_t j = 0; j < plan.values.size(); ++j) {
    const ValueReads inputs = session.Inputs(plan.values[j].name);
    for (std::size_t i = j + 1; i < plan.values.size(); ++i) {
      const std::vector<std::string>& effects = session.Effects(plan.values[i].name);
      const bool feeds = std::any_of(effects.begin(), effects.end(), [&](const std::string& e) {
        return e != plan.values[j].name && inputs.Contains(e);
      });
      // Only a cycle may put a value before one it depends on.
      if (feeds) {
        const ValueReads back = session.Inputs(plan.values[i].name);
        const std::vector<std::string>& mine = session.Effects(plan.values[j].name);
        EXPECT_TRUE(std::any_of(
            mine.begin(), mine.end(),
            [&](const std::string& e) { return e != plan.values[i].name && back.Contains(e); }))
            << plan.values[j].name << " is planned before " << plan.values[i].name;
      }
    }
    if (inputs.Contains("SYSUNITMASSFLOW")) ++ordered;
  }
  EXPECT_GT(ordered, 0);
  DownloadReport report = Download(session, plan);
  ASSERT_FALSE(report.error) << *report.error;
  for (const DownloadOutcome& o : report.values) {
    EXPECT_NE(o.result, DownloadOutcome::Result::Refused) << o.name << ": " << o.detail;
  }
  EXPECT_EQ(target_->State().tag.substr(0, 5), "CV80 ");

  Json second = UploadFrom(target_);
  // The download's own opening and closing of the lock enter access codes, which the device
  // counts and echoes; those two are bookkeeping of the lock, not configuration.
  Json expected = first;
  for (const char* lock : {"HMIACCESSCODE", "HMIACCESSCODECOUNTER"}) {
    expected["values"].erase(lock);
    second["values"].erase(lock);
  }
  EXPECT_EQ(second["values"], expected["values"]);
  EXPECT_EQ(second["device"]["device_type"], first["device"]["device_type"]);
}

TEST_F(ConfigurationTest, RefusedFilesListEveryProblemAndLeaveTheDeviceAsItWas) {
  const Json good = UploadFrom(source_);
  struct Case {
    const char* what;
    std::function<void(Json&)> change;
    std::vector<std::string> problems;  // a word each listed problem must contain
  };
  const std::vector<Case> cases = {
      {"wrong device type",
       [](Json& d) { d["device"]["device_type"] = sim::kDeviceType + 1; },
       {"device_type"}},
      {"unknown name",
       [](Json& d) {
         d["values"]["NO_SUCH_VARIABLE"] = {{"value", 1}};
       },
       {"NO_SUCH_VARIABLE"}},
      {"out-of-range value and an unknown name together",
       [](Json& d) {
         d["values"]["SYSUNITMASSFLOW"]["value"] = 999;
         d["values"]["ALSO_UNKNOWN"] = 5;
       },
       {"SYSUNITMASSFLOW", "ALSO_UNKNOWN"}},
      {"wrong format", [](Json& d) { d["format"] = "something-else"; }, {"format"}},
      {"wrong version", [](Json& d) { d["version"] = 2; }, {"version"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Json doc = good;
    c.change(doc);
    WriteJson(doc);
    const sim::DeviceState before = target_->State();
    DownloadPlan plan = PlanDownload(Connect(target_), info_, file_);
    EXPECT_EQ(plan.problems.size(), c.problems.size());
    for (const std::string& word : c.problems) {
      EXPECT_TRUE(std::any_of(plan.problems.begin(), plan.problems.end(),
                              [&](const std::string& p) { return p.find(word) != p.npos; }))
          << word;
    }
    EXPECT_EQ(target_->State(), before);
  }
  std::ofstream(file_) << "{\"format\": \"ddhost-configuration\", \"values\": {";
  const sim::DeviceState before = target_->State();
  DownloadPlan plan = PlanDownload(Connect(target_), info_, file_);
  ASSERT_EQ(plan.problems.size(), 1u);
  EXPECT_NE(plan.problems[0].find("not valid JSON"), std::string::npos);
  EXPECT_EQ(target_->State(), before);
}

TEST_F(ConfigurationTest, AnotherDeviceIdIsANoteNotARefusal) {
  Json doc = UploadFrom(source_);
  doc["device"]["device_id"] = 12345;
  WriteJson(doc);
  DownloadPlan plan = PlanDownload(Connect(target_), info_, file_);
  EXPECT_TRUE(plan.problems.empty());
  ASSERT_EQ(plan.notes.size(), 1u);
  EXPECT_NE(plan.notes[0].find("12345"), std::string::npos);
}

TEST_F(ConfigurationTest, PlanningSendsNoWriteAndADeviceRefusalStillRestoresTheLock) {
  WriteConfigurationFile(UploadFrom(source_), file_);
  DeviceSession& session = Connect(target_);
  const int write_command = session.FindCommand("SYSUNITMASSFLOW", true)->number;
  const sim::DeviceState before = target_->State();
  DownloadPlan plan = PlanDownload(session, info_, file_);
  ASSERT_TRUE(plan.problems.empty()) << plan.problems.front();
  EXPECT_EQ(std::count(link_->commands.begin(), link_->commands.end(), write_command), 0);
  EXPECT_EQ(target_->State(), before);

  // The pre-download method's access code is the first write; refuse the first value after it.
  link_->refuse_command = write_command;
  link_->refuse_nth = 2;
  DownloadReport report = Download(session, plan);
  EXPECT_FALSE(report.error);
  EXPECT_TRUE(report.AnyRefused());
  const auto refused = std::find_if(
      report.values.begin(), report.values.end(),
      [](const DownloadOutcome& o) { return o.result == DownloadOutcome::Result::Refused; });
  ASSERT_NE(refused, report.values.end());
  EXPECT_FALSE(refused->detail.empty());
  EXPECT_EQ(target_->State().parameters.at("HMISTATELOCKING"),
            before.parameters.at("HMISTATELOCKING"));
  // Values after the refused one were still written.
  EXPECT_EQ(target_->State().tag.substr(0, 5), "CV80 ");
}

TEST_F(ConfigurationTest, AnInterruptedDownloadStopsWritingAndRestoresTheLock) {
  WriteConfigurationFile(UploadFrom(source_), file_);
  DeviceSession& session = Connect(target_);
  const sim::DeviceState before = target_->State();
  DownloadPlan plan = PlanDownload(session, info_, file_);
  ASSERT_TRUE(plan.problems.empty()) << plan.problems.front();
  const auto writes = std::count_if(plan.values.begin(), plan.values.end(), [](const auto& v) {
    return v.action == PlannedValue::Action::Write;
  });
  ASSERT_GE(writes, 2);
  // The user interrupts after the first value.
  int asked = 0;
  DownloadReport report = Download(session, plan, [&] { return ++asked > 1; });
  ASSERT_TRUE(report.error);
  EXPECT_EQ(*report.error, "interrupted by the user");
  EXPECT_EQ(report.values.back().detail, "not reached");
  EXPECT_EQ(target_->State().parameters.at("HMISTATELOCKING"),
            before.parameters.at("HMISTATELOCKING"));
}

// A device text with bytes of 0x80 and above is no UTF-8; the file must still give back the same
// bytes, to a download and to offline work.
TEST_F(ConfigurationTest, TextsThatAreNotUtf8ComeBackByteForByte) {
  const std::string latin1 = "CAF\xC9 \xB5-80";
  sim::DeviceState state = sim::FactoryState();
  state.parameters["VERSIONINFOSENSTYPE"] = latin1;
  auto device = std::make_shared<sim::Corvane80>(std::make_shared<sim::SimulatedClock>(), state);
  const Json doc = UploadFrom(device);
  WriteConfigurationFile(doc, file_);

  const Json stored = Json::parse(testing::ReadFile(file_));
  ASSERT_TRUE(stored["values"].contains("VERSIONINFOSENSTYPE"));
  const Json& value = stored["values"]["VERSIONINFOSENSTYPE"]["value"];
  ASSERT_TRUE(value.is_object()) << value.dump();
  EXPECT_EQ(value["latin1"].get<std::string>().substr(0, 11), "CAF\u00C9 \u00B5-80");
  // Texts that are UTF-8 stay plain strings.
  EXPECT_TRUE(stored["values"]["tag"]["value"].is_string());

  auto given = [&](const std::vector<NamedValue>& values) -> std::string {
    for (const NamedValue& v : values) {
      if (v.name == "VERSIONINFOSENSTYPE") return v.value.as_text();
    }
    return "(missing)";
  };
  EXPECT_EQ(given(LoadConfig(file_, ConfigPart::Values)).substr(0, latin1.size()), latin1);

  // The device that was read holds the same bytes: nothing to write.
  DownloadPlan same = PlanDownload(Connect(device), info_, file_);
  ASSERT_TRUE(same.problems.empty()) << same.problems.front();
  for (const PlannedValue& v : same.values) {
    if (v.name == "VERSIONINFOSENSTYPE") {
      EXPECT_EQ(v.action, PlannedValue::Action::Unchanged);
    }
  }
  // For another device the file gives exactly those bytes (the device keeps its own: the
  // variable is read-only).
  DownloadPlan other = PlanDownload(Connect(target_), info_, file_);
  ASSERT_TRUE(other.problems.empty()) << other.problems.front();
  bool planned = false;
  for (const PlannedValue& v : other.values) {
    if (v.name != "VERSIONINFOSENSTYPE") continue;
    planned = true;
    EXPECT_EQ(v.action, PlannedValue::Action::Skip);
    EXPECT_EQ(v.value.as_text().substr(0, latin1.size()), latin1);
  }
  EXPECT_TRUE(planned);

  // A latin1 text can only hold characters up to U+00FF.
  Json bad = stored;
  bad["values"]["VERSIONINFOSENSTYPE"]["value"] = {{"latin1", "\u0100"}};
  WriteJson(bad);
  DownloadPlan refused = PlanDownload(Connect(target_), info_, file_);
  ASSERT_EQ(refused.problems.size(), 1u);
  EXPECT_EQ(refused.problems[0],
            "VERSIONINFOSENSTYPE: the value {\"latin1\":\"\u0100\"} is a Latin-1 text with a "
            "character beyond U+00FF; give it characters U+0000 to U+00FF only");
}

// When the file cannot be written, the message gives the reason of the step that failed, names the
// file and the option with which the user named it, and no temporary file is left behind.
TEST_F(ConfigurationTest, AFileThatCannotBeWrittenIsReportedWithItsOwnReason) {
  const fs::path folder = file_.string() + ".d";
  fs::create_directories(folder / "taken");
  struct Case {
    fs::path file;
    std::string option;
    std::string message;
  };
  const Case cases[] = {
      {folder / "taken", "-o FILE",
       "cannot write " + (folder / "taken").string() +
           " (Is a directory); choose a writable file with -o FILE"},
      {folder / "missing" / "x.json", "--config FILE",
       "cannot create a file beside " + (folder / "missing" / "x.json").string() +
           " (No such file or directory); choose a writable file with --config FILE"},
  };
  for (const Case& c : cases) {
    EXPECT_THAT(
        [&] {
          WriteConfigurationFile(Json{{"values", Json::object()}}, c.file, c.option);
        },
        ThrowsExactly<InputError>(c.message));
  }
  // Only the folder that was in the way is left.
  std::vector<fs::path> left;
  for (const auto& entry : fs::directory_iterator(folder)) left.push_back(entry.path());
  EXPECT_EQ(left, std::vector<fs::path>{folder / "taken"});
  fs::remove_all(folder);
}

TEST_F(ConfigurationTest, AnUploadThatLosesTheDeviceWritesNoFile) {
  DeviceSession& session = Connect(source_);
  link_->answers_left = 20;
  EXPECT_THROW(
      {
        Json doc = Upload(session, info_);
        WriteConfigurationFile(doc, file_);
      },
      DeviceError);
  EXPECT_FALSE(fs::exists(file_));
  for (const auto& entry : fs::directory_iterator(file_.parent_path())) {
    EXPECT_EQ(entry.path().string().rfind(file_.string() + ".", 0), std::string::npos)
        << entry.path();
  }
}

// The same over HART-IP, with the server going away in the middle: the upload reports the lost
// link and no file appears.
TEST_F(ConfigurationTest, AnUploadWhoseHartIpServerVanishesWritesNoFile) {
  std::atomic<int> answered{0};
  std::atomic<hart::HartIpServer*> running{nullptr};
  auto device =
      [&](std::span<const std::uint8_t> frame) -> std::optional<std::vector<std::uint8_t>> {
    if (++answered == 40) {
      if (hart::HartIpServer* server = running.load()) server->RequestStop();
    }
    return source_->HandleFrame(frame);
  };
  hart::HartIpServerOptions options;
  options.port = 0;
  hart::HartIpServer server(device, options);
  server.Start();
  running = &server;
  hart::HartIpOptions client;
  client.port = server.port();
  client.reply_timeout = std::chrono::milliseconds(500);
  client.connect_timeout = std::chrono::milliseconds(500);
  auto link = std::make_shared<hart::HartIpLink>(client);
  DeviceSession session(host_, link);
  session.Connect(6);
  // The port is the test's own; the message names the server it lost.
  EXPECT_THAT(
      [&] {
        Json doc = Upload(session, info_);
        WriteConfigurationFile(doc, file_);
      },
      ::testing::ThrowsMessage<DeviceError>(::testing::HasSubstr("hart-ip://127.0.0.1:")));
  server.Stop();
  EXPECT_FALSE(fs::exists(file_));
}

}  // namespace
}  // namespace ddhost
