// Progress of long phases for the person at the terminal: one line on stderr rewritten in place.
// Logs and pipes get none of it, so that what a script captures stays the result alone.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace ddhost::cli {

/// Writes `text` to the file descriptor as it is, past the escaping of the standard streams
/// (which would show the terminal's own control sequences as text); the streams are flushed
/// first so that the order stays.
void WriteRaw(int fd, std::string_view text);

/// The width of the terminal on `fd`; 80 when it does not say.
std::size_t TerminalColumns(int fd);

/// `text` cut to at most `columns` bytes, never inside a UTF-8 character (a character of
/// several bytes takes one column or two, so the cut line is never wider).
std::string FitToColumns(std::string text, std::size_t columns);

/// "2 s", "0.5 s".
std::string FormatSeconds(double seconds);

/// One progress line on stderr while it lives, when stderr is a terminal; nothing otherwise.
/// Texts are escaped and cut to the terminal's width, so that the line never wraps (a wrapped
/// line could not be rewritten in place).
class TerminalProgress {
 public:
  TerminalProgress();
  ~TerminalProgress() { Clear(); }
  TerminalProgress(const TerminalProgress&) = delete;
  TerminalProgress& operator=(const TerminalProgress&) = delete;

  bool active() const { return terminal_; }
  /// Shows `text` in place of what the line showed.
  void Status(std::string_view text);
  /// "WHAT [#####.....] DONE/TOTAL UNIT".
  void Bar(std::string_view what, std::size_t done, std::size_t total, std::string_view unit);
  /// Empties the line, so that the next output starts on a clean one.
  void Clear();

 private:
  bool terminal_;
  bool shown_ = false;
};

}  // namespace ddhost::cli
