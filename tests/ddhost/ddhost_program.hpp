// The ddhost program and the module beside it, for tests that run the command line.
#pragma once

#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace ddhost::testing {

#ifdef DDHOST_EXE
inline const char* const kDdhost = DDHOST_EXE;
#else
inline const char* const kDdhost = nullptr;
#endif
#ifdef DDC_MODULE_FILE
inline const char* const kModule = DDC_MODULE_FILE;
#else
inline const char* const kModule = nullptr;
#endif

/// A word for the shell, quoted so that nothing in it is interpreted.
inline std::string Quoted(const std::string& text) {
  std::string out = "'";
  for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

inline std::string ReadFile(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

/// What a command line printed and how it ended.
struct Result {
  int status = -1;
  std::string out;
  std::string err;

  /// Where `text` first appears in the output at or after `from`; npos when it does not.
  std::size_t Find(const std::string& text, std::size_t from = 0) const {
    return out.find(text, from);
  }
};

/// Runs a shell command line with its standard error going to `err_file`.
inline Result RunCommandLine(const std::string& command, const std::filesystem::path& err_file) {
  Result result;
  FILE* pipe = ::popen((command + " 2>" + Quoted(err_file.string())).c_str(), "r");
  if (pipe == nullptr) return result;
  char buffer[4096];
  std::size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) result.out.append(buffer, n);
  const int status = ::pclose(pipe);
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  result.err = ReadFile(err_file);
  return result;
}

/// A test of the ddhost program: skipped when ddhost or the module is not built, with a scratch
/// folder of its own (`dir_`) that is removed afterwards whatever the test's end.
template <class Base = ::testing::Test>
class ProgramTestOf : public Base {
 protected:
  void SetUp() override {
    if (kDdhost == nullptr || !std::filesystem::exists(kDdhost)) {
      GTEST_SKIP() << "ddhost is not built";
    }
    if (kModule == nullptr || !std::filesystem::exists(kModule)) {
      GTEST_SKIP() << "the module is not built";
    }
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    // Parameterised tests are named Suite/Test/Parameter: one folder, not three.
    std::string name = std::string(test->test_suite_name()) + "_" + test->name();
    std::replace(name.begin(), name.end(), '/', '_');
    dir_ = std::filesystem::temp_directory_path() /
           ("ddhost_" + name + "_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override {
    std::error_code error;
    if (!dir_.empty()) std::filesystem::remove_all(dir_, error);
  }

  /// ddhost with `args`, after `prefix` on the command line (NAME=VALUE settings, or a command
  /// whose output goes to ddhost); standard error is kept in the scratch folder.
  Result Run(const std::vector<std::string>& args, const std::string& prefix = "") {
    std::string command = prefix + " " + Quoted(kDdhost);
    for (const std::string& a : args) command += " " + Quoted(a);
    return RunCommandLine(command, dir_ / "stderr");
  }

  std::filesystem::path dir_;
};

using ProgramTest = ProgramTestOf<>;

/// What ddhost printed on a pseudo-terminal (standard output and error both) and its status.
struct TerminalResult {
  std::string out;
  int status = -1;
};

/// ddhost with `args` on a pseudo-terminal, as a person runs it, with its state folder in
/// `state_home`. Once `interrupt_after` has appeared in the output, Ctrl-C is typed.
inline TerminalResult RunOnTerminal(const std::vector<std::string>& args,
                                    const std::filesystem::path& state_home,
                                    const std::string& interrupt_after = "") {
  int terminal = -1;
  const pid_t child = ::forkpty(&terminal, nullptr, nullptr, nullptr);
  if (child < 0) return {"forkpty failed", -1};
  if (child == 0) {
    ::setenv("XDG_STATE_HOME", state_home.c_str(), 1);
    std::vector<char*> argv{const_cast<char*>(kDdhost)};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(kDdhost, argv.data());
    ::_exit(127);
  }
  TerminalResult result;
  bool interrupted = interrupt_after.empty();
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (std::chrono::steady_clock::now() < end) {
    pollfd p{terminal, POLLIN, 0};
    if (::poll(&p, 1, 100) < 0) break;
    if ((p.revents & (POLLIN | POLLHUP)) != 0) {
      char buffer[4096];
      const ssize_t n = ::read(terminal, buffer, sizeof buffer);
      if (n <= 0) break;  // the program ended: the pseudo-terminal reports EIO
      result.out.append(buffer, static_cast<std::size_t>(n));
    }
    if (!interrupted && result.out.find(interrupt_after) != std::string::npos) {
      interrupted = ::write(terminal, "\x03", 1) == 1;
    }
  }
  ::close(terminal);
  int status = 0;
  ::waitpid(child, &status, 0);
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

}  // namespace ddhost::testing
