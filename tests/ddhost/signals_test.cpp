// Stop signals while ddhost holds the device in a temporary state: a download with its access
// lock opened, a method between its dialogues, the shell. Each signal must end the writes and run
// the restore path before the program ends.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include "ddhost_program.hpp"
#include "hart/hart_ip_server.hpp"
#include "sim/device.hpp"
#include "sim/state.hpp"

namespace {

namespace fs = std::filesystem;

using ddhost::testing::kDdhost;
using ddhost::testing::kModule;
using ddhost::testing::Quoted;
using ddhost::testing::ReadFile;
using ddhost::testing::RunCommandLine;

struct Stop {
  const char* name;
  int signal;
};

constexpr Stop kStops[] = {{"SIGINT", SIGINT}, {"SIGTERM", SIGTERM}, {"SIGHUP", SIGHUP}};

/// How a child ended, as a shell would report it.
struct Ending {
  bool signalled = false;
  int code = -1;
};

Ending EndingOf(int status) {
  if (WIFSIGNALED(status)) return {true, WTERMSIG(status)};
  return {false, WIFEXITED(status) ? WEXITSTATUS(status) : -1};
}

/// SIGINT is the person's own request and ends with status 1 after the restore; the others end
/// the program by the signal itself, so that timeout and service managers see what happened.
void ExpectEndedBy(const Ending& ending, int signal) {
  if (signal == SIGINT) {
    EXPECT_FALSE(ending.signalled);
    EXPECT_EQ(ending.code, 1);
  } else {
    EXPECT_TRUE(ending.signalled);
    EXPECT_EQ(ending.code, signal);
  }
}

double Parameter(const sim::DeviceState& state, const char* name) {
  auto it = state.parameters.find(name);
  return it == state.parameters.end() ? -1 : std::get<double>(it->second);
}

/// The command number of a request frame (without preambles); -1 when it cannot be told.
int CommandOf(std::span<const std::uint8_t> frame) {
  std::size_t at = 0;
  while (at < frame.size() && frame[at] == 0xFF) ++at;
  if (at >= frame.size()) return -1;
  const std::size_t command = at + 1 + ((frame[at] & 0x80) != 0 ? 5 : 1);
  return command < frame.size() ? frame[command] : -1;
}

class Signals : public ddhost::testing::ProgramTestOf<::testing::TestWithParam<Stop>> {
 protected:
  /// ddhost with `args`, standard output and error into files; nothing on standard input.
  pid_t Start(const std::vector<std::string>& args) {
    const pid_t child = ::fork();
    if (child == 0) {
      const int null = ::open("/dev/null", O_RDONLY);
      const int out = ::open((dir_ / "stdout").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      const int err = ::open((dir_ / "stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      ::dup2(null, STDIN_FILENO);
      ::dup2(out, STDOUT_FILENO);
      ::dup2(err, STDERR_FILENO);
      std::vector<char*> argv{const_cast<char*>(kDdhost)};
      for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      ::execv(kDdhost, argv.data());
      ::_exit(127);
    }
    return child;
  }
};

// The device behind a HART-IP server sends the signal itself, at the first request after the
// download opened the access lock that is not the lock's read-back: the first value's write.
// Whatever signal it is, that write is the last one; the lock is locked again afterwards.
TEST_P(Signals, DownloadStopsBeforeTheNextValueAndRestoresTheLock) {
  const std::string source = "sim://" + (dir_ / "source.json").string();
  const std::string file = (dir_ / "configuration.json").string();
  auto run = [&](const std::vector<std::string>& args) {
    std::string command = Quoted(kDdhost);
    for (const std::string& a : args) command += " " + Quoted(a);
    return RunCommandLine(command, dir_ / "stderr");
  };
  ASSERT_EQ(run({"write", "HMIACCESSCODE=0", "--device", source}).status, 0);
  ASSERT_EQ(run({"write", "SYSUNITMASSFLOW=t/h", "tag=LINE-7", "descriptor=SIGNALLED", "--device",
                 source})
                .status,
            0);
  ASSERT_EQ(run({"upload", "-o", file, "--device", source}).status, 0);

  auto device = std::make_shared<sim::Corvane80>(std::make_shared<sim::RealClock>());
  std::mutex mutex;
  std::atomic<pid_t> child{0};
  bool signalled = false;
  int requests_after = 0;
  hart::HartIpServerOptions options;
  options.port = 0;
  hart::HartIpServer server(
      [&](std::span<const std::uint8_t> request) {
        std::lock_guard lock(mutex);
        const bool opened = Parameter(device->State(), "HMISTATELOCKING") != 0;
        if (signalled) {
          ++requests_after;
        } else if (opened && CommandOf(request) != 174 && child.load() > 0) {
          ::kill(child.load(), GetParam().signal);
          signalled = true;
        }
        return device->HandleFrame(request);
      },
      options);
  server.Start();
  child = Start({"download", file, "--yes", "--device",
                 "hart-ip://127.0.0.1:" + std::to_string(server.port()), "--polling-address", "6"});
  int status = 0;
  ::waitpid(child, &status, 0);
  server.Stop();
  const std::string err = ReadFile(dir_ / "stderr");
  ASSERT_TRUE(signalled) << err;
  ExpectEndedBy(EndingOf(status), GetParam().signal);
  EXPECT_NE(err.find(std::string("stopped by ") + GetParam().name), std::string::npos) << err;
  EXPECT_NE(err.find("the access lock was restored"), std::string::npos) << err;

  const sim::DeviceState after = device->State();
  EXPECT_EQ(Parameter(after, "HMISTATELOCKING"), 0) << err;
  // The values after the interrupted one were never sent.
  EXPECT_EQ(after.tag, "CV80");
  EXPECT_EQ(after.descriptor, "CORIOLIS FLOW");
  // What came after the signal: the rest of that one value's exchange and the restore, which
  // locks (a write) and reads the lock back; never the next values.
  EXPECT_GE(requests_after, 2);
  EXPECT_LE(requests_after, 6);
}

/// Reads what a pseudo-terminal shows until `text` appears (true) or the child ended.
bool ReadUntil(int terminal, std::string& out, const std::string& text, int seconds = 20) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (out.find(text) == std::string::npos) {
    if (std::chrono::steady_clock::now() > end) return false;
    pollfd p{terminal, POLLIN, 0};
    if (::poll(&p, 1, 100) <= 0) continue;
    char buffer[4096];
    const ssize_t n = ::read(terminal, buffer, sizeof buffer);
    if (n <= 0) return false;
    out.append(buffer, static_cast<std::size_t>(n));
  }
  return true;
}

/// Everything left until the child closes the terminal.
void ReadToEnd(int terminal, std::string& out) {
  ReadUntil(terminal, out, std::string(1, '\0'));
}

/// ddhost on a new pseudo-terminal, as a person runs it.
pid_t StartOnTerminal(const std::vector<std::string>& args, const fs::path& state, int& terminal) {
  const pid_t child = ::forkpty(&terminal, nullptr, nullptr, nullptr);
  if (child == 0) {
    ::setenv("XDG_STATE_HOME", state.c_str(), 1);
    ::setenv("TERM", "dumb", 1);
    std::vector<char*> argv{const_cast<char*>(kDdhost)};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(kDdhost, argv.data());
    ::_exit(127);
  }
  return child;
}

/// A device in service access with current output 1 set to be trimmed at 4 mA: the trim method
/// asks to take the loop out of automatic control and registers its abort method.
std::string TrimmableDevice(const fs::path& file) {
  sim::DeviceState state = sim::FactoryState();
  state.parameters["HMISTATELOCKING"] = 2.0;
  state.parameters["CURROUTPADJSEL"] = 1.0;
  sim::Save(state, file);
  return "sim://" + file.string();
}

// The signal comes while the method waits at a dialogue, after it registered its abort method:
// the abort method's reminder is shown without waiting for Enter, then the program ends.
TEST_P(Signals, AMethodTakesItsAbortPath) {
  const std::string device = TrimmableDevice(dir_ / "device.json");
  int terminal = -1;
  const pid_t child =
      StartOnTerminal({"run", "TrimmCurrOutp1", "--device", device}, dir_ / "state", terminal);
  ASSERT_GT(child, 0);
  std::string out;
  ASSERT_TRUE(ReadUntil(terminal, out, "WARN-Loop should be removed")) << out;
  ASSERT_EQ(::write(terminal, "\n", 1), 1);
  ASSERT_TRUE(ReadUntil(terminal, out, "Connect reference meter")) << out;
  ::kill(child, GetParam().signal);
  ReadToEnd(terminal, out);
  ::close(terminal);
  int status = 0;
  ::waitpid(child, &status, 0);
  ExpectEndedBy(EndingOf(status), GetParam().signal);
  const std::size_t note = out.find("NOTE-Loop may be returned to automatic control");
  EXPECT_NE(note, std::string::npos) << out;
  // Nothing was asked after the reminder.
  EXPECT_EQ(out.find("Press Enter", note), std::string::npos) << out;
  if (GetParam().signal == SIGINT) {
    EXPECT_NE(out.find("TrimmCurrOutp1 aborted"), std::string::npos) << out;
  }
}

// In the shell the same: the method in progress takes its abort path; then a SIGINT gives the
// prompt back, any other signal ends the session.
TEST_P(Signals, TheShellAbortsTheMethodThenEndsOrGoesOn) {
  const std::string device = TrimmableDevice(dir_ / "device.json");
  int terminal = -1;
  const pid_t child = StartOnTerminal({"shell", "--device", device}, dir_ / "state", terminal);
  ASSERT_GT(child, 0);
  std::string out;
  ASSERT_TRUE(ReadUntil(terminal, out, "Online> ")) << out;
  const std::string line = "run TrimmCurrOutp1\n";
  ASSERT_EQ(::write(terminal, line.data(), line.size()), static_cast<ssize_t>(line.size()));
  ASSERT_TRUE(ReadUntil(terminal, out, "WARN-Loop should be removed")) << out;
  ASSERT_EQ(::write(terminal, "\n", 1), 1);
  ASSERT_TRUE(ReadUntil(terminal, out, "Connect reference meter")) << out;
  ::kill(child, GetParam().signal);
  if (GetParam().signal == SIGINT) {
    ASSERT_TRUE(ReadUntil(terminal, out, "TrimmCurrOutp1 aborted\r\nOnline> ")) << out;
    const std::string quit = "read tag\nquit\n";
    ASSERT_EQ(::write(terminal, quit.data(), quit.size()), static_cast<ssize_t>(quit.size()));
  }
  ReadToEnd(terminal, out);
  ::close(terminal);
  int status = 0;
  ::waitpid(child, &status, 0);
  const Ending ending = EndingOf(status);
  EXPECT_NE(out.find("NOTE-Loop may be returned to automatic control"), std::string::npos) << out;
  if (GetParam().signal == SIGINT) {
    EXPECT_FALSE(ending.signalled);
    EXPECT_EQ(ending.code, 0);
    EXPECT_NE(out.find("tag = \"CV80\""), std::string::npos) << out;
  } else {
    ExpectEndedBy(ending, GetParam().signal);
  }
}

INSTANTIATE_TEST_SUITE_P(EachStopSignal, Signals, ::testing::ValuesIn(kStops),
                         [](const auto& info) { return std::string(info.param.name); });

using ShellTerminal = ddhost::testing::ProgramTest;

// A terminal that goes away (the window or the SSH session closed) hangs up the shell: it ends
// as SIGHUP ends a program, and keeps no line that was being typed.
TEST_F(ShellTerminal, CtrlCDropsTheLineAndALostTerminalEndsTheSession) {
  int terminal = -1;
  const pid_t child = StartOnTerminal(
      {"shell", "--device", "sim://" + (dir_ / "device.json").string()}, dir_ / "state", terminal);
  ASSERT_GT(child, 0);
  std::string out;
  ASSERT_TRUE(ReadUntil(terminal, out, "Online> ")) << out;
  const std::string typed = "show NO_SUCH_NAME";
  ASSERT_EQ(::write(terminal, typed.data(), typed.size()), static_cast<ssize_t>(typed.size()));
  ASSERT_TRUE(ReadUntil(terminal, out, typed)) << out;
  ASSERT_EQ(::write(terminal, "\x03", 1), 1);
  ASSERT_TRUE(ReadUntil(terminal, out, "^C")) << out;
  const std::string next = "read tag\n";
  ASSERT_EQ(::write(terminal, next.data(), next.size()), static_cast<ssize_t>(next.size()));
  ASSERT_TRUE(ReadUntil(terminal, out, "tag = \"CV80\"\r\nOnline> ")) << out;
  EXPECT_EQ(out.find("error:"), std::string::npos) << "the dropped line ran:\n" << out;
  ::close(terminal);
  int status = 0;
  ::waitpid(child, &status, 0);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGHUP) << status;
  const std::string history = ReadFile(dir_ / "state" / "ddhost" / "shell-history");
  EXPECT_EQ(history.find("NO_SUCH_NAME"), std::string::npos) << history;
  EXPECT_NE(history.find("read tag"), std::string::npos) << history;
}

}  // namespace
