// The ddhost program and the module beside it, for tests that run the command line.
#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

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

}  // namespace ddhost::testing
