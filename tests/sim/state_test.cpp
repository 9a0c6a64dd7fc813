/*
 * Tests how the simulated device's state is kept in a JSON file. They cover the factory default
 * when no file exists, a full round trip through a rebuilt device, refusal of damaged or foreign
 * files, saves running at the same time, and the per-file lock held by one program. Each test
 * works in its own temporary folder, which SetUp empties and TearDown removes. Device tests change
 * the device through DeviceFixture's commands, save device->State(), load the file again and build
 * a fresh Corvane80 from it on the same clock.
 */
#include <gtest/gtest.h>

#include <unistd.h>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <thread>

#include "sim/state.hpp"
#include "sim_test_support.hpp"
#include "throws.hpp"

namespace {

using test_support::ThrowsExactly;

namespace fs = std::filesystem;
using sim_test::DeviceFixture;
using sim_test::WriteByte;
using sim_test::WriteFloat;

class StateTest : public DeviceFixture {
 protected:
  void SetUp() override {
    // The folder is named after the running test so tests never share files, and it is cleared
    // first so leftovers from an earlier run cannot affect the result.
    folder_ = fs::temp_directory_path() /
              ("sim-state-" +
               std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }

  // File("absent") / "device.json" gives a path inside a folder that does not exist.
  fs::path File(const char* name = "device.json") const { return folder_ / name; }

  void WriteText(const fs::path& path, const std::string& text) {
    // The temporary stream is flushed and closed at the end of this statement, so the text is on
    // disk before Load reads it.
    std::ofstream(path, std::ios::binary) << text;
  }

 private:
  fs::path folder_;
};

TEST_F(StateTest, AMissingFileIsTheFactoryState) {
  const auto state = sim::Load(File());
  EXPECT_EQ(state, sim::FactoryState());
  EXPECT_EQ(state.polling_address, 6);
  EXPECT_EQ(std::get<double>(state.parameters.at("HMIPRIVATECODE")), 0.0);
  EXPECT_EQ(std::get<double>(state.parameters.at("HMISTATELOCKING")), 0.0);
  EXPECT_FALSE(fs::exists(File())) << "loading creates nothing";
}

TEST_F(StateTest, ADeviceComesBackFromItsSavedStateAsItWasLeft) {
  Unlock();
  // Writing parameters needs the unlock above.
  ASSERT_EQ(Code(175, WriteFloat(1647, 1, 4711.0f)), 0);  // private code
  ASSERT_EQ(Code(175, WriteByte(868, 1, 4)), 0);          // kg/s
  // The test later expects the device to answer at polling address 2 and not at 6, so this command
  // moves it from 6 to 2.
  ASSERT_EQ(Code(6, {2}), 0);
  // 600 simulated seconds pass; after reloading, parameter 9836 must read 600 and 1902 must read
  // the same value as before.
  clock->Advance(600);
  const float total = ReadFloat(1902);
  const auto saved = device->State();
  sim::Save(saved, File());
  // Exactly one entry must remain in the folder: device.json itself.
  EXPECT_EQ(std::distance(fs::directory_iterator(File().parent_path()), fs::directory_iterator()),
            1)
      << "no temporary file is left behind";

  const auto loaded = sim::Load(File());
  EXPECT_EQ(loaded, saved);

  // Rebuilt on the same clock, so any difference in what it reports comes only from the loaded
  // state.
  device = std::make_shared<sim::Corvane80>(clock, loaded);
  EXPECT_EQ(ReadCode(1648), 1u) << "still open at customer level";
  EXPECT_EQ(ReadFloat(1647), 4711.0f);
  EXPECT_EQ(ReadCode(868), 4u);
  EXPECT_EQ(ReadFloat(1902), total);
  EXPECT_EQ(ReadFloat(9836), 600.0f);
  // Bit 0x40 of byte 1.
  EXPECT_TRUE(Ask(1).data.at(1) & 0x40) << "the configuration-changed flag is kept";
  EXPECT_FALSE(Exchange(sim_test::ShortRequest(0, 6)).has_value());
  EXPECT_TRUE(Exchange(sim_test::ShortRequest(0, 2)).has_value());
}

TEST_F(StateTest, SavingReplacesAnEarlierFile) {
  sim::Save(sim::FactoryState(), File());
  auto changed = sim::FactoryState();
  changed.tag = "FT-7";
  sim::Save(changed, File());
  EXPECT_EQ(sim::Load(File()).tag, "FT-7");
}

TEST_F(StateTest, SavingIntoAMissingFolderFailsWithAReason) {
  // The exact text names the path and the system's reason, then tells the user what to check.
  EXPECT_THAT([&] { sim::Save(sim::FactoryState(), File("absent") / "device.json"); },
              ThrowsExactly<sim::StateError>(
                  "cannot write a new device state file beside " +
                  (File("absent") / "device.json").string() +
                  ": No such file or directory; check that its folder exists and is writable"));
}

// Each case overwrites the file and then expects Load to throw. The message must contain the
// case's reason, the file's path and "delete it", so a bad file is reported and never replaced
// with the factory state.
TEST_F(StateTest, CorruptOrForeignFilesAreRefusedNeverReset) {
  sim::Save(sim::FactoryState(), File());
  std::ifstream in(File());
  const auto good = nlohmann::json::parse(in);
  // Copies a valid saved file and changes one thing in it, so each case is wrong in only one
  // place.
  auto with = [&](auto change) {
    auto json = good;
    change(json);
    return json.dump();
  };
  struct Case {
    const char* what;
    std::string text;
    const char* reason;
  };
  const std::vector<Case> cases = {
      {"truncated JSON", good.dump().substr(0, 40), "not valid JSON"},
      {"empty file", "", "not valid JSON"},
      {"another program's JSON", R"({"format": "ddc-describe/1"})", "not a state file"},
      {"a JSON array", "[1, 2]", "not a state file"},
      {"a newer version", with([](auto& j) { j["version"] = 2; }), "version 2"},
      {"unknown parameter", with([](auto& j) { j["parameters"]["NOSUCH"] = 1; }), "NOSUCH"},
      {"measured value stored", with([](auto& j) { j["parameters"]["MEASVARMASSFLOW"] = 1; }),
       "MEASVARMASSFLOW"},
      {"enumeration code not listed",
       with([](auto& j) { j["parameters"]["SYSUNITMASSFLOW"] = 24; }), "SYSUNITMASSFLOW"},
      {"float above its limit", with([](auto& j) { j["parameters"]["HMILCDCONTRAST"] = 500; }),
       "HMILCDCONTRAST"},
      {"text where a number belongs",
       with([](auto& j) { j["parameters"]["HMIPRIVATECODE"] = "1234"; }), "HMIPRIVATECODE"},
      {"polling address 16", with([](auto& j) { j["identity"]["polling_address"] = 16; }),
       "polling_address"},
      {"tag too long", with([](auto& j) { j["identity"]["tag"] = "NINECHARS"; }), "tag"},
      {"bad date", with([](auto& j) { j["identity"]["date"] = "2024-13-01"; }), "date"},
      {"a day the month lacks", with([](auto& j) { j["identity"]["date"] = "2024-02-30"; }),
       "2024-02-30"},
      {"29 February of a common year", with([](auto& j) { j["identity"]["date"] = "2023-02-29"; }),
       "2023-02-29"},
      {"a tag packed ASCII cannot carry",
       with([](auto& j) { j["identity"]["tag"] = "CV\u00c480"; }), "packed ASCII"},
      {"a descriptor with a control character",
       with([](auto& j) { j["identity"]["descriptor"] = "A\x1b[2J"; }), "descriptor"},
      {"a clock that is no object", with([](auto& j) { j["clock"] = 5; }), "clock"},
      {"totals missing", with([](auto& j) { j.erase("totalizers"); }), "totalizers"},
  };
  for (const auto& c : cases) {
    WriteText(File(), c.text);
    // Names the case in any failure, since one loop checks them all.
    SCOPED_TRACE(c.what);
    // The reader's own words vary with the fault; the reason, the file and the remedy are fixed.
    EXPECT_THAT([&] { sim::Load(File()); },
                ::testing::ThrowsMessage<sim::StateError>(::testing::AllOf(
                    ::testing::HasSubstr(c.reason), ::testing::HasSubstr(File().string()),
                    ::testing::HasSubstr("delete it"))));
  }
}

TEST_F(StateTest, ALeapDayLoads) {
  auto state = sim::FactoryState();
  state.date = {29, 2, 2024};
  sim::Save(state, File());
  EXPECT_EQ(sim::Load(File()).date, state.date);
}

TEST_F(StateTest, SavesAtTheSameTimeNeverCollide) {
  std::vector<std::thread> savers;
  std::atomic<int> failures{0};
  // Four threads each save 25 times to the same file, each with its own final assembly number from
  // 0 to 3.
  for (int t = 0; t < 4; ++t) {
    savers.emplace_back([&, t] {
      auto state = sim::FactoryState();
      state.final_assembly_number = static_cast<std::uint32_t>(t);
      for (int i = 0; i < 25; ++i) {
        try {
          sim::Save(state, File());
        } catch (const sim::StateError&) {
          ++failures;
        }
      }
    });
  }
  for (auto& saver : savers) saver.join();
  EXPECT_EQ(failures.load(), 0);
  // Whichever save came last, the file holds one thread's whole state, so its number is below 4. A
  // single folder entry shows that no temporary file was left behind.
  EXPECT_LT(sim::Load(File()).final_assembly_number, 4u);
  EXPECT_EQ(std::distance(fs::directory_iterator(File().parent_path()), fs::directory_iterator()),
            1);
}

TEST_F(StateTest, OneProgramHoldsAStateFileAndASecondIsToldWho) {
  // The lock file is the state path plus ".lock" and holds the holder's process id, which the
  // refusal message quotes.
  std::optional<sim::StateLock> held = sim::StateLock::Acquire(File(), std::chrono::seconds(1));
  std::ifstream pid_file(File().string() + ".lock");
  std::string pid;
  pid_file >> pid;
  EXPECT_EQ(pid, std::to_string(::getpid()));
  // A second attempt that gives up after 50 ms fails with a message naming the holder and two
  // remedies.
  EXPECT_THAT([&] { sim::StateLock::Acquire(File(), std::chrono::milliseconds(50)); },
              ThrowsExactly<sim::StateError>(
                  "the simulated device of " + File().string() +
                  " is held by another program (process " + pid +
                  "); wait until it ends (stop a ddhost simulate with Ctrl-C), or give this "
                  "program another state file with --device sim://PATH"));
  // Released while the second program waits: it gets the hold.
  std::thread release([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // Resetting the optional destroys the StateLock, which releases the hold.
    held.reset();
  });
  // Waits up to 10 seconds and gets the hold once it is released after about 100 ms.
  EXPECT_NO_THROW(sim::StateLock::Acquire(File(), std::chrono::seconds(10)));
  release.join();
}

TEST_F(StateTest, AFileWithoutSomeParametersKeepsTheirFactoryValues) {
  // A parameter left out of the file keeps its factory value of 6, while one present (17) is used.
  // Values come back as doubles whatever JSON number type was written.
  sim::Save(sim::FactoryState(), File());
  std::ifstream in(File());
  auto json = nlohmann::json::parse(in);
  json["parameters"].erase("SYSUNITMASSFLOW");
  json["parameters"]["SYSUNITVOLFLOW"] = 17;
  WriteText(File(), json.dump());
  const auto state = sim::Load(File());
  EXPECT_EQ(std::get<double>(state.parameters.at("SYSUNITMASSFLOW")), 6.0);
  EXPECT_EQ(std::get<double>(state.parameters.at("SYSUNITVOLFLOW")), 17.0);
}

}  // namespace
