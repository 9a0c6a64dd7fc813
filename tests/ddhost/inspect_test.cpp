// ddhost's commands for looking at values over time and across configurations (diff, read
// --watch, CSV uploads) and the progress it shows a person at a terminal, end to end.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ddhost_program.hpp"

namespace {

namespace fs = std::filesystem;

using ddhost::testing::kDdhost;
using ddhost::testing::kModule;
using ddhost::testing::Quoted;
using ddhost::testing::ReadFile;
using ddhost::testing::Result;
using ddhost::testing::RunCommandLine;
using ddhost::testing::RunOnTerminal;
using ddhost::testing::TerminalResult;

class Inspect : public ddhost::testing::ProgramTest {
 protected:
  void SetUp() override {
    ddhost::testing::ProgramTest::SetUp();
    device_ = "sim://" + (dir_ / "device.json").string();
  }

  TerminalResult OnTerminal(const std::vector<std::string>& args,
                            const std::string& interrupt_after = "") {
    return RunOnTerminal(args, dir_ / "state", interrupt_after);
  }

  std::string device_;
};

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Two configurations of one device: what a person changed shows by label and name, with the
// units each side has; measured values, which differ at every look, only with --all.
TEST_F(Inspect, DiffListsTheChangedSettingsWithTheirUnits) {
  const std::string before = (dir_ / "before.json").string();
  const std::string after = (dir_ / "after.json").string();
  ASSERT_EQ(Run({"upload", "-o", before, "--device", device_}).status, 0);
  ASSERT_EQ(Run({"write", "HMIACCESSCODE=0", "--device", device_}).status, 0);
  ASSERT_EQ(
      Run({"write", "tag=LINE-9", "SYSUNITMASSFLOW=t/h", "--yes", "--device", device_}).status, 0);
  ASSERT_EQ(Run({"upload", "-o", after, "--device", device_}).status, 0);

  Result same = Run({"diff", before, before});
  EXPECT_EQ(same.status, 0) << same.err;
  EXPECT_EQ(same.out, "");

  Result files = Run({"diff", before, after});
  EXPECT_EQ(files.status, 1) << files.err;
  const std::vector<std::string> lines = Lines(files.out);
  ASSERT_GE(lines.size(), 2u) << files.out;
  EXPECT_EQ(lines[0], "--- " + before);
  EXPECT_EQ(lines[1], "+++ " + after);
  for (const char* expected :
       {"TAG NAME (tag): \"CV80\" -> \"LINE-9\"",
        "UNIT MASS FLOW (SYSUNITMASSFLOW): 6 (kg/h) -> 10 (t/h)",
        // A value in the changed unit is shown in each side's own unit.
        "VALUE 20mA (CURROUTPASSIGNEDVAL20MA): 10000.000000 kg/h -> 10.000000 t/h",
        "STATUS ACCESS (HMISTATELOCKING): 0 (LOCKED) -> 1 (ACCESS CUSTOMER)"}) {
    EXPECT_NE(std::find(lines.begin(), lines.end(), expected), lines.end()) << expected << "\n"
                                                                            << files.out;
  }
  EXPECT_EQ(files.out.find("MEASVARMASSFLOW"), std::string::npos) << files.out;
  EXPECT_NE(Run({"diff", "--all", before, after}).out.find("(MEASVARMASSFLOW)"), std::string::npos);

  // One file: against the device, which now holds what the second file took.
  Result device = Run({"diff", before, "--device", device_});
  EXPECT_EQ(device.status, 1) << device.err;
  EXPECT_NE(device.out.find("+++ the device\n"), std::string::npos) << device.out;
  EXPECT_NE(device.out.find("TAG NAME (tag): \"CV80\" -> \"LINE-9\"\n"), std::string::npos)
      << device.out;
  Result agrees = Run({"diff", after, "--device", device_});
  EXPECT_EQ(agrees.status, 0) << agrees.out << agrees.err;

  // Trouble is 2, never taken for "they differ".
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"diff", (dir_ / "missing.json").string(), after},
        {"diff", before, "--device", "sim://" + (dir_ / "none" / "x.json").string()},
        {"diff"},
        {"diff", before, after, after}}) {
    SCOPED_TRACE(args.size());
    Result r = Run(args);
    EXPECT_EQ(r.status, 2) << r.out << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err.rfind("ddhost: ", 0), 0u) << r.err;
  }
}

// CSV for spreadsheets: a header, one record per value, CR LF line ends, fields quoted as RFC
// 4180 says when they hold a comma, a quote or a line break.
TEST_F(Inspect, UploadAsCsv) {
  ASSERT_EQ(Run({"write", "HMIACCESSCODE=0", "--device", device_}).status, 0);
  ASSERT_EQ(Run({"write", "tag=A,\"B", "--device", device_}).status, 0);
  const fs::path file = dir_ / "values.csv";
  Result r = Run({"upload", "--format", "csv", "-o", file.string(), "--device", device_});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string csv = ReadFile(file);
  EXPECT_EQ(csv.rfind("name,label,value,shown,unit,text\r\n", 0), 0u) << csv;
  EXPECT_NE(csv.find("\r\ntag,TAG NAME,\"A,\"\"B\",\"A,\"\"B\",,\r\n"), std::string::npos) << csv;
  EXPECT_NE(csv.find("\r\nSYSUNITMASSFLOW,UNIT MASS FLOW,6,6,,kg/h\r\n"), std::string::npos) << csv;
  EXPECT_NE(csv.find("\r\nMEASVARMASSFLOW,MASS FLOW,"), std::string::npos) << csv;
  // Every record ends in CR LF: no line feed stands alone.
  std::size_t records = 0;
  for (std::size_t at = csv.find('\n'); at != std::string::npos; at = csv.find('\n', at + 1)) {
    ASSERT_GT(at, 0u);
    EXPECT_EQ(csv[at - 1], '\r');
    ++records;
  }
  const nlohmann::json json =
      nlohmann::json::parse(Run({"upload", "-o", "-", "--device", device_}).out);
  EXPECT_EQ(records, json["values"].size() + 1);

  Result wrong = Run({"upload", "--format", "xml", "-o", "-", "--device", device_});
  EXPECT_EQ(wrong.status, 2);
  EXPECT_NE(wrong.err.find("--format xml: give json"), std::string::npos) << wrong.err;
}

// Away from a terminal every sample is one line with its time; Ctrl-C ends the watch, and
// the status is that of the reads.
TEST_F(Inspect, WatchWritesOneLinePerSampleAwayFromATerminal) {
  Result r = Run({"read", "--watch", "0.1", "tag", "MEASVARMASSFLOW", "--device", device_},
                 "timeout -s INT --preserve-status 3");
  EXPECT_EQ(r.status, 0) << r.err;
  const std::vector<std::string> lines = Lines(r.out);
  ASSERT_GE(lines.size(), 2u) << r.out;
  for (const std::string& line : lines) {
    EXPECT_EQ(line.size() > 20 && line[4] == '-' && line[10] == 'T' && line[19] == 'Z', true)
        << line;
    EXPECT_NE(line.find("  tag = \"CV80\"  MEASVARMASSFLOW = "), std::string::npos) << line;
  }
  EXPECT_EQ(r.out.find('\033'), std::string::npos);

  // A name right after --watch is a name, not the seconds; --json gives one document a line.
  Result json = Run({"read", "--watch", "tag", "--json", "--device", device_},
                    "timeout -s INT --preserve-status 1");
  EXPECT_EQ(json.status, 0) << json.err;
  const nlohmann::json sample = nlohmann::json::parse(Lines(json.out).at(0));
  EXPECT_EQ(sample["values"]["tag"]["value"], "CV80");
  EXPECT_TRUE(sample["time"].is_string());

  // A reader that goes away ends the watch by SIGPIPE; the device's lock file goes all the same.
  const Result piped = RunCommandLine(
      Quoted(kDdhost) + " read --watch 0.1 tag --device " + Quoted(device_) + " | head -n 2",
      dir_ / "stderr");
  EXPECT_EQ(Lines(piped.out).size(), 2u) << piped.out;
  EXPECT_FALSE(fs::exists(dir_ / "device.json.lock"));

  for (const char* seconds : {"0", "-1", "3601"}) {
    Result bad = Run({"read", "--watch", seconds, "tag", "--device", device_});
    EXPECT_EQ(bad.status, 2) << seconds;
    EXPECT_NE(bad.err.find("give the seconds between two reads"), std::string::npos) << bad.err;
  }
}

// On a terminal the values are rewritten in place (the cursor goes back up over the last
// sample) until Ctrl-C.
TEST_F(Inspect, WatchRefreshesInPlaceOnATerminal) {
  const TerminalResult r = OnTerminal(
      {"read", "--watch", "0.1", "tag", "MEASVARMASSFLOW", "--device", device_}, "\033[3A");
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("every 0.1 s, read at "), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("tag = \"CV80\"\033[K"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\033[3A"), std::string::npos) << r.out;
}

// Progress shows only on a terminal: the upload's and the download's bars. Redirected, stderr holds
// the result messages alone.
TEST_F(Inspect, ProgressOnATerminalOnly) {
  const std::string file = (dir_ / "configuration.json").string();
  const TerminalResult upload = OnTerminal({"upload", "-o", file, "--device", device_});
  EXPECT_EQ(upload.status, 0) << upload.out;
  EXPECT_NE(upload.out.find("ddhost: upload [" + std::string(30, '.') + "] 0/"), std::string::npos)
      << upload.out;
  EXPECT_NE(upload.out.find("ddhost: upload [" + std::string(30, '#') + "]"), std::string::npos)
      << upload.out;

  const TerminalResult download =
      OnTerminal({"download", file, "--yes", "--changes-only", "--device", device_});
  EXPECT_EQ(download.status, 0) << download.out;
  EXPECT_NE(download.out.find("ddhost: download ["), std::string::npos) << download.out;

  Result quiet = Run({"upload", "-o", file, "--device", device_});
  ASSERT_EQ(quiet.status, 0) << quiet.err;
  EXPECT_EQ(quiet.err, "");
  Result quiet_download = Run({"download", file, "--device", device_});
  EXPECT_EQ(quiet_download.err, "");
}

// A download ends with one line that counts each outcome; --changes-only leaves out the values
// the device already held.
TEST_F(Inspect, DownloadSummaryAndChangesOnly) {
  const std::string file = (dir_ / "configuration.json").string();
  const std::string other = "sim://" + (dir_ / "other.json").string();
  ASSERT_EQ(Run({"write", "HMIACCESSCODE=0", "--device", device_}).status, 0);
  ASSERT_EQ(Run({"write", "tag=LINE-4", "--device", device_}).status, 0);
  ASSERT_EQ(Run({"upload", "-o", file, "--device", device_}).status, 0);

  Result full = Run({"download", file, "--device", other});
  ASSERT_EQ(full.status, 0) << full.err;
  Result changes = Run({"download", file, "--changes-only", "--device", other});
  ASSERT_EQ(changes.status, 0) << changes.err;
  // The summary counts what the report lists, line by line.
  auto count = [](const std::string& out, const char* word) {
    std::size_t n = 0;
    for (const std::string& line : Lines(out)) n += line.rfind(word, 0) == 0;
    return n;
  };
  const std::size_t written = count(full.out, "written ");
  const std::size_t unchanged = count(full.out, "unchanged ");
  const std::size_t skipped = count(full.out, "skipped ");
  EXPECT_GE(written, 1u) << full.out;
  EXPECT_NE(full.out.find("written tag = \"LINE-4\"\n"), std::string::npos) << full.out;
  EXPECT_GT(unchanged, 0u);
  EXPECT_EQ(Lines(full.out).back(), "download: " + std::to_string(written) + " written, " +
                                        std::to_string(unchanged) + " unchanged, " +
                                        std::to_string(skipped) + " skipped, 0 refused");
  // The second time the tag is unchanged, and no unchanged value is listed but in the count.
  EXPECT_EQ(changes.out.find("unchanged "), std::string::npos) << changes.out;
  EXPECT_EQ(changes.out.find("tag"), std::string::npos) << changes.out;
  const std::size_t written_again = count(changes.out, "written ");
  EXPECT_EQ(Lines(changes.out).back(), "download: " + std::to_string(written_again) + " written, " +
                                           std::to_string(unchanged + written - written_again) +
                                           " unchanged, " + std::to_string(skipped) +
                                           " skipped, 0 refused");
}

}  // namespace
