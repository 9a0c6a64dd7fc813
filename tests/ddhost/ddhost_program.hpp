// The ddhost program and the module beside it, for tests that run the command line.
#pragma once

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

}  // namespace ddhost::testing
