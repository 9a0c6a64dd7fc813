// ddhost over real links: HART-IP over TCP and UDP against ddhost simulate, and a HART modem
// line on a pseudo-terminal with the simulated device at its other end.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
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

/// `ddhost simulate` in a child process; `uri` is where it says it answers.
class Simulator {
 public:
  Simulator(const std::vector<std::string>& args, const fs::path& log) {
    int out[2];
    if (::pipe(out) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::dup2(out[1], STDOUT_FILENO);
      std::FILE* err = std::fopen(log.c_str(), "w");
      if (err != nullptr) ::dup2(::fileno(err), STDERR_FILENO);
      ::close(out[0]);
      ::close(out[1]);
      std::vector<char*> argv{const_cast<char*>(kDdhost), const_cast<char*>("simulate")};
      for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      ::execv(kDdhost, argv.data());
      ::_exit(127);
    }
    ::close(out[1]);
    std::string line;
    // The first line names the address; the server is up once it is printed.
    for (int waited = 0; waited < 100 && line.find('\n') == std::string::npos; ++waited) {
      pollfd p{out[0], POLLIN, 0};
      if (::poll(&p, 1, 100) <= 0) continue;
      char buffer[256];
      const ssize_t n = ::read(out[0], buffer, sizeof buffer);
      if (n <= 0) break;
      line.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(out[0]);
    for (const char* scheme : {"hart-ip://", "serial://"}) {
      const auto at = line.find(scheme);
      if (at != std::string::npos) uri = line.substr(at, line.find(' ', at) - at);
    }
  }
  ~Simulator() { Stop(); }

  /// SIGINT, as Ctrl-C; true when it ended by itself with status 0.
  bool Stop() {
    if (pid_ <= 0) return false;
    ::kill(pid_, SIGINT);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }

  std::string uri;

 private:
  pid_t pid_ = -1;
};

struct Transport {
  const char* name;
  std::vector<std::string> serve;
};

class Links : public ddhost::testing::ProgramTestOf<::testing::TestWithParam<Transport>> {
 protected:
  /// ddhost against `uri` at the simulated device's polling address; `input` is its stdin.
  Result Run(const std::string& uri, const std::vector<std::string>& args,
             const std::string& input = "") {
    const fs::path in = dir_ / "stdin";
    std::ofstream(in) << input;
    std::string command = Quoted(kDdhost) + " --device " + Quoted(uri) + " --polling-address 6";
    for (const std::string& a : args) command += " " + Quoted(a);
    return RunCommandLine(command + " <" + Quoted(in.string()), dir_ / "stderr");
  }
};

// Every device command of ddhost, in the order a technician might use them, over the link.
TEST_P(Links, EveryDeviceCommandWorksOverTheLink) {
  std::vector<std::string> serve = GetParam().serve;
  serve.insert(serve.end(), {"--device", "sim://" + (dir_ / "device.json").string()});
  Simulator simulator(serve, dir_ / "simulate.log");
  ASSERT_FALSE(simulator.uri.empty()) << ReadFile(dir_ / "simulate.log");
  const std::string& uri = simulator.uri;

  Result overview = Run(uri, {});
  ASSERT_EQ(overview.status, 0) << overview.err;
  EXPECT_NE(overview.out.find("CORIOLIS FLOW"), std::string::npos) << overview.out;

  // The frame log shows the bytes on the wire: preambles on a serial line, none in HART-IP.
  Result logged = Run(uri, {"--log-frames", "read", "tag"});
  ASSERT_EQ(logged.status, 0) << logged.err;
  const bool serial = uri.rfind("serial://", 0) == 0;
  EXPECT_EQ(logged.err.find("tx FF FF") != std::string::npos, serial) << logged.err;
  EXPECT_NE(logged.err.find(serial ? "FF FF 82" : "tx 82"), std::string::npos) << logged.err;

  Result read = Run(uri, {"read", "--json", "tag", "HMISTATELOCKING"});
  ASSERT_EQ(read.status, 0) << read.err;
  EXPECT_EQ(nlohmann::json::parse(read.out)["tag"]["value"], "CV80");

  EXPECT_EQ(Run(uri, {"write", "SYSUNITMASSFLOW=t/h"}).status, 2);
  ASSERT_EQ(Run(uri, {"write", "HMIACCESSCODE=0"}).status, 0);
  Result write = Run(uri, {"write", "tag=LINK-1", "SYSUNITMASSFLOW=t/h"});
  ASSERT_EQ(write.status, 0) << write.err;
  Result menu = Run(uri, {"menu", "sysUnitBlock5_Menu", "--read"});
  ASSERT_EQ(menu.status, 0) << menu.err;
  EXPECT_NE(menu.out.find("UNIT MASS FLOW = t/h"), std::string::npos) << menu.out;

  const std::string file = (dir_ / "configuration.json").string();
  Result upload = Run(uri, {"upload", "-o", file});
  ASSERT_EQ(upload.status, 0) << upload.err;
  ASSERT_EQ(Run(uri, {"write", "tag=CHANGED"}).status, 0);
  Result download = Run(uri, {"download", file});
  ASSERT_EQ(download.status, 0) << download.err;
  EXPECT_NE(Run(uri, {"read", "tag"}).out.find("tag = \"LINK-1\""), std::string::npos);

  Result method = Run(uri, {"run", "TOTRST1_START", "--input", "1"});
  EXPECT_EQ(method.status, 0) << method.err;
  Result shell = Run(uri, {"shell"}, "show SYSUNITMASSFLOW\nset tag SHELL-1\n");
  ASSERT_EQ(shell.status, 0) << shell.err;
  EXPECT_NE(shell.out.find("value: 10 (t/h)"), std::string::npos) << shell.out;
  EXPECT_NE(shell.out.find("wrote tag = \"SHELL-1\""), std::string::npos) << shell.out;

  // Gone: a clear error naming the link, no hang, and the server ended cleanly on Ctrl-C. A
  // pseudo-terminal's number goes to the next program that asks for one (another test's simulator
  // may have it a moment later), so a serial line that is gone is one that was never there.
  EXPECT_TRUE(simulator.Stop()) << ReadFile(dir_ / "simulate.log");
  const std::string gone_uri = std::string(GetParam().name) == "serial"
                                   ? "serial://" + (dir_ / "no-such-tty").string()
                                   : uri;
  Result gone = Run(gone_uri, {"read", "tag"});
  EXPECT_EQ(gone.status, 1);
  EXPECT_NE(gone.err.find(gone_uri.substr(0, gone_uri.find('?'))), std::string::npos) << gone.err;
}

// A scan costs a reply timeout per silent address on a slow link: on a terminal it names the
// address it asks, and the line is gone once the device answered; redirected it says nothing.
class LinkScan : public Links {};

TEST_P(LinkScan, TheScanNamesEachAddressOnATerminalOnly) {
  std::vector<std::string> serve = GetParam().serve;
  serve.insert(serve.end(), {"--device", "sim://" + (dir_ / "device.json").string()});
  Simulator simulator(serve, dir_ / "simulate.log");
  ASSERT_FALSE(simulator.uri.empty()) << ReadFile(dir_ / "simulate.log");
  const ddhost::testing::TerminalResult seen =
      ddhost::testing::RunOnTerminal({"read", "tag", "--device", simulator.uri}, dir_);
  EXPECT_EQ(seen.status, 0) << seen.out;
  for (int address = 0; address <= 6; ++address) {
    EXPECT_NE(seen.out.find("\rddhost: looking for the device at polling address " +
                            std::to_string(address) + " of 0 to 15 ...\033[K"),
              std::string::npos)
        << seen.out;
  }
  EXPECT_NE(seen.out.find("\r\033[Ktag = \"CV80\""), std::string::npos) << seen.out;

  const Result quiet = RunCommandLine(
      Quoted(kDdhost) + " read tag --device " + Quoted(simulator.uri), dir_ / "stderr");
  EXPECT_EQ(quiet.status, 0);
  EXPECT_EQ(quiet.err, "");
}

// One link shows it; the scan is the same over every link.
INSTANTIATE_TEST_SUITE_P(Tcp, LinkScan,
                         ::testing::Values(Transport{"tcp", {"--listen", "127.0.0.1:0"}}),
                         [](const ::testing::TestParamInfo<Transport>& info) {
                           return info.param.name;
                         });

INSTANTIATE_TEST_SUITE_P(Transports, Links,
                         ::testing::Values(Transport{"tcp", {"--listen", "127.0.0.1:0"}},
                                           Transport{"udp", {"--listen", "127.0.0.1:0", "--udp"}},
                                           Transport{"serial", {"--serial"}}),
                         [](const ::testing::TestParamInfo<Transport>& info) {
                           return info.param.name;
                         });

using Simulate = ddhost::testing::ProgramTest;

TEST_F(Simulate, RefusesWhatItCannotServe) {
  struct Case {
    std::string args;
    const char* message;
  };
  const Case cases[] = {
      {"--listen 127.0.0.1:99999", "not a number from 0 to 65535"},
      {"--serial --udp", "leave out --listen, --tcp-only and --udp-only"},
      {"--tcp-only --udp-only", "exclude each other"},
      {"--sessions 0", "1 to 256"},
      {"--sessions-per-address 9", "give 1 to the number of sessions (8)"},
      {"--max-inactivity 0", "1 to 3600"},
      {"--device hart-ip://127.0.0.1", "serves the simulated device"},
      {"--listen 192.0.2.1:0", "192.0.2.1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    Result r =
        RunCommandLine(Quoted(kDdhost) + " simulate " + c.args + " </dev/null", dir_ / "stderr");
    EXPECT_EQ(r.status, 2) << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_TRUE(r.out.empty()) << r.out;
  }
}

// A server holds its state file: a second program on the same file waits, then says who holds
// it and changes nothing; the server's own writes and the file stay as they were. A scan of the
// empty polling addresses is logged once, not once per address.
TEST_F(Simulate, HoldsItsStateFileAgainstASecondProgramAndLogsAScanOnce) {
  const fs::path state = dir_ / "device.json";
  const std::string sim = "sim://" + state.string();
  Simulator simulator({"--listen", "127.0.0.1:0", "--device", sim}, dir_ / "simulate.log");
  ASSERT_FALSE(simulator.uri.empty()) << ReadFile(dir_ / "simulate.log");
  auto run = [&](const std::string& device, const std::string& args) {
    return RunCommandLine(
        Quoted(kDdhost) + " --device " + Quoted(device) + " " + args + " </dev/null",
        dir_ / "stderr");
  };

  // Over the server, without --polling-address: the addresses 0 to 5 stay silent.
  Result overview = run(simulator.uri, "");
  ASSERT_EQ(overview.status, 0) << overview.err;
  ASSERT_EQ(run(simulator.uri, "--polling-address 6 write HMIACCESSCODE=0").status, 0);
  ASSERT_EQ(run(simulator.uri, "--polling-address 6 write tag=SERVED").status, 0);
  const std::string saved = ReadFile(state);
  ASSERT_NE(saved.find("SERVED"), std::string::npos);

  Result second = run(sim, "write HMIACCESSCODE=0");
  EXPECT_EQ(second.status, 1) << second.err;
  EXPECT_NE(second.err.find("held by another program (process "), std::string::npos) << second.err;
  EXPECT_TRUE(second.out.empty()) << second.out;
  EXPECT_EQ(ReadFile(state), saved) << "nothing written past the server";

  EXPECT_TRUE(simulator.Stop());
  const std::string log = ReadFile(dir_ / "simulate.log");
  std::size_t silent = 0;
  for (std::size_t at = log.find("did not answer"); at != std::string::npos;
       at = log.find("did not answer", at + 1)) {
    ++silent;
  }
  EXPECT_EQ(silent, 1u) << log;

  // The server is gone: the file is free and keeps the server's write.
  Result after = run(sim, "read tag");
  EXPECT_EQ(after.status, 0) << after.err;
  EXPECT_NE(after.out.find("SERVED"), std::string::npos) << after.out;
}

// Without --tcp-only or --udp-only the server answers TCP and UDP on one port, and says so.
TEST_F(Simulate, ServesTcpAndUdpOnOnePort) {
  Simulator simulator(
      {"--listen", "127.0.0.1:0", "--device", "sim://" + (dir_ / "d.json").string()},
      dir_ / "simulate.log");
  ASSERT_FALSE(simulator.uri.empty()) << ReadFile(dir_ / "simulate.log");
  for (const std::string& uri : {simulator.uri, simulator.uri + "?udp"}) {
    SCOPED_TRACE(uri);
    Result read = RunCommandLine(
        Quoted(kDdhost) + " --device " + Quoted(uri) + " --polling-address 6 read tag </dev/null",
        dir_ / "stderr");
    EXPECT_EQ(read.status, 0) << read.err;
    EXPECT_NE(read.out.find("tag = \"CV80\""), std::string::npos) << read.out;
  }
  EXPECT_TRUE(simulator.Stop());
}

// A change the state file cannot take is not made: the write fails, the server says why, the
// device stays as it was, and once the file can be written again the next change is kept.
TEST_F(Simulate, AChangeThatCannotBeSavedIsNotMade) {
  const fs::path file = dir_ / "device.json";
  Simulator simulator({"--listen", "127.0.0.1:0", "--device", "sim://" + file.string()},
                      dir_ / "simulate.log");
  ASSERT_FALSE(simulator.uri.empty()) << ReadFile(dir_ / "simulate.log");
  auto run = [&](const std::string& args) {
    return RunCommandLine(Quoted(kDdhost) + " --device " + Quoted(simulator.uri) +
                              " --polling-address 6 " + args + " </dev/null",
                          dir_ / "stderr");
  };
  ASSERT_EQ(run("write HMIACCESSCODE=0").status, 0);

  // Something that is no file stands where the state goes: every save fails.
  fs::remove(file);
  fs::create_directories(file / "in-the-way");
  Result lost = run("write tag=LOST");
  EXPECT_EQ(lost.status, 1) << lost.err;
  EXPECT_NE(run("read tag").out.find("tag = \"CV80\""), std::string::npos) << "unchanged";

  fs::remove_all(file);
  ASSERT_EQ(run("write tag=KEPT").status, 0);
  EXPECT_NE(ReadFile(file).find("KEPT"), std::string::npos);
  EXPECT_TRUE(simulator.Stop());
  EXPECT_NE(
      ReadFile(dir_ / "simulate.log").find("could not keep its state, the change is not made"),
      std::string::npos)
      << ReadFile(dir_ / "simulate.log");
}

// Several simulated devices on one line: each gets its own polling address, device id and tag;
// scan lists them all, and a command reaches one by its polling address or by its tag.
TEST_F(Simulate, ServesSeveralDevicesOnOneLineAndScanListsThem) {
  const std::string first = "sim://" + (dir_ / "line.json").string();
  auto run = [&](const std::string& device, const std::string& args) {
    return RunCommandLine(
        Quoted(kDdhost) + " --device " + Quoted(device) + " " + args + " </dev/null",
        dir_ / "stderr");
  };
  {
    Simulator simulator({"--listen", "127.0.0.1:0", "--device", first, "--devices", "3"},
                        dir_ / "simulate.log");
    ASSERT_FALSE(simulator.uri.empty()) << ReadFile(dir_ / "simulate.log");

    Result scan = run(simulator.uri, "scan --json");
    ASSERT_EQ(scan.status, 0) << scan.err;
    const nlohmann::json devices = nlohmann::json::parse(scan.out)["devices"];
    ASSERT_EQ(devices.size(), 3u) << scan.out;
    const std::pair<int, const char*> expected[] = {{0, "CV80-2"}, {1, "CV80-3"}, {6, "CV80"}};
    std::set<std::uint32_t> ids;
    for (std::size_t i = 0; i < 3; ++i) {
      EXPECT_EQ(devices[i]["polling_address"], expected[i].first);
      EXPECT_EQ(devices[i]["tag"], expected[i].second);
      EXPECT_EQ(devices[i]["manufacturer_id"], 0x6A);
      EXPECT_EQ(devices[i]["manufacturer"], "Avelund");
      EXPECT_EQ(devices[i]["device_type"], 0xB4);
      EXPECT_EQ(devices[i]["universal_revision"], 5);
      EXPECT_EQ(devices[i]["device_revision"], 6);
      ids.insert(devices[i]["device_id"].get<std::uint32_t>());
    }
    EXPECT_EQ(ids.size(), 3u) << "every device has its own long address";
    Result people = run(simulator.uri, "scan");
    ASSERT_EQ(people.status, 0) << people.err;
    EXPECT_NE(people.out.find("polling address 1: Avelund (0x6A), device type 0xB4, device id "
                              "0x0C5A33, revisions universal 5 device 6 software 2 hardware 1, "
                              "tag \"CV80-3\""),
              std::string::npos)
        << people.out;
    EXPECT_NE(people.out.find("3 devices found"), std::string::npos) << people.out;

    Result by_tag = run(simulator.uri, "--tag CV80-3 read --json tag device_id");
    ASSERT_EQ(by_tag.status, 0) << by_tag.err;
    EXPECT_EQ(nlohmann::json::parse(by_tag.out)["device_id"]["value"], 0x0C5A33) << by_tag.out;
    ASSERT_EQ(run(simulator.uri, "--polling-address 0 write HMIACCESSCODE=0").status, 0);
    ASSERT_EQ(run(simulator.uri, "--polling-address 0 write tag=PUMP-2").status, 0);
    EXPECT_NE(run(simulator.uri, "--tag PUMP-2 read tag").out.find("tag = \"PUMP-2\""),
              std::string::npos);
    EXPECT_NE(run(simulator.uri, "--polling-address 6 read tag").out.find("tag = \"CV80\""),
              std::string::npos);

    Result unknown = run(simulator.uri, "--tag NOSUCH read tag");
    EXPECT_EQ(unknown.status, 1);
    EXPECT_NE(unknown.err.find("no device answered command 11 for the tag \"NOSUCH\""),
              std::string::npos)
        << unknown.err;
    EXPECT_EQ(run(simulator.uri, "--tag TOO-LONG-TAG read tag").status, 2);
    EXPECT_TRUE(simulator.Stop());
  }
  // Each device kept its own file; files that answer at one address are refused together.
  EXPECT_NE(ReadFile(dir_ / "line-2.json").find("PUMP-2"), std::string::npos);
  fs::copy_file(dir_ / "line.json", dir_ / "copy.json");
  Result clash = RunCommandLine(
      Quoted(kDdhost) + " simulate --listen 127.0.0.1:0 --device " + Quoted(first) + " --device " +
          Quoted("sim://" + (dir_ / "copy.json").string()) + " </dev/null",
      dir_ / "stderr");
  EXPECT_EQ(clash.status, 2);
  EXPECT_NE(clash.err.find("both answer at polling address 6"), std::string::npos) << clash.err;
  EXPECT_EQ(run(first, "--device " + first + " read tag").status, 2) << "one device per command";
}

// Lengthy requests of a busy device over a real link: a delayed response is repeated until its
// result comes, and a device that stays busy is reported once the repeats run out.
TEST_P(Links, BusyAndDelayedResponsesAreRepeatedAndReported) {
  for (const bool delayed : {true, false}) {
    SCOPED_TRACE(delayed ? "delayed" : "busy");
    std::vector<std::string> serve = GetParam().serve;
    serve.insert(serve.end(), {"--device", "sim://" + (dir_ / "busy.json").string()});
    if (delayed) {
      serve.insert(serve.end(), {"--delayed-ms", "300"});
    } else {
      serve.insert(serve.end(), {"--busy-rate", "1", "--busy-seed", "3"});
    }
    Simulator simulator(serve, dir_ / "simulate.log");
    ASSERT_FALSE(simulator.uri.empty()) << ReadFile(dir_ / "simulate.log");
    ASSERT_EQ(Run(simulator.uri, {"write", "HMIACCESSCODE=0"}).status, 0);
    if (delayed) {
      Result impatient = Run(simulator.uri, {"--busy-retries", "1", "write", "TOTRST1_LOCAL=YES"});
      EXPECT_EQ(impatient.status, 1);
      EXPECT_NE(impatient.err.find("device busy"), std::string::npos) << impatient.err;
      Result reset = Run(simulator.uri, {"write", "TOTRST1_LOCAL=YES"});
      EXPECT_EQ(reset.status, 0) << reset.err;
      // The reset acted: the state file holds the totalizer it saved at that moment.
      const double total1 =
          nlohmann::json::parse(ReadFile(dir_ / "busy.json"))["totalizers"]["total1"];
      EXPECT_LT(total1, 0.5);
    } else {
      Result busy = Run(simulator.uri, {"--busy-retries", "3", "write", "TOTRST1_LOCAL=YES"});
      EXPECT_EQ(busy.status, 1);
      EXPECT_NE(busy.err.find("device busy: command 175 was answered \"busy\" (response code "
                              "32) through 3 requests"),
                std::string::npos)
          << busy.err;
      EXPECT_EQ(Run(simulator.uri, {"write", "tag=STILL"}).status, 0) << "only lengthy requests";
    }
    EXPECT_TRUE(simulator.Stop()) << ReadFile(dir_ / "simulate.log");
  }
}

}  // namespace
