/*
 * Draws one progress line on stderr, and only when stderr is a terminal, rewriting it in place
 * with a carriage return and the erase-to-end-of-line sequence. Bar builds a 30-cell bar and
 * passes it to Status. Status escapes each text and cuts it to one column less than the terminal's
 * width. Clear erases the line only when shown_ says Status drew one.
 */
#include "progress.hpp"

#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <iostream>

#include "people_output.hpp"

namespace ddhost::cli {

void WriteRaw(int fd, std::string_view text) {
  // Anything the streams buffered reaches the descriptor before these raw bytes.
  std::cout.flush();
  std::cerr.flush();
  while (!text.empty()) {
    const ssize_t n = ::write(fd, text.data(), text.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;  // a terminal that went away: progress is not worth an error
    // A short write leaves the rest of the text in place for the next round.
    text.remove_prefix(static_cast<std::size_t>(n));
  }
}

std::size_t TerminalColumns(int fd) {
  winsize size{};
  // TIOCGWINSZ fails on a descriptor that is not a terminal, and some terminals report zero
  // columns; both fall back to 80.
  if (::ioctl(fd, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
  return 80;
}

std::string FitToColumns(std::string text, std::size_t columns) {
  if (text.size() <= columns) return text;
  std::size_t cut = columns;
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  // Stepping back over continuation bytes (10xxxxxx) stops on a character's lead byte, so the
  // whole character is dropped: "abcdé" (é is bytes 4 and 5) with 5 columns becomes "abcd".
  text.resize(cut);
  return text;
}

std::string FormatSeconds(double seconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%g s", seconds);
  return text;
}

TerminalProgress::TerminalProgress() : terminal_(::isatty(STDERR_FILENO) == 1) {}

void TerminalProgress::Status(std::string_view text) {
  if (!terminal_) return;
  // One column stays free: a line that fills the last one wraps on some terminals.
  const std::string line = FitToColumns(EscapeControls(text), TerminalColumns(STDERR_FILENO) - 1);
  WriteRaw(STDERR_FILENO, "\r" + line + "\033[K");
  shown_ = true;
}

void TerminalProgress::Bar(std::string_view what, std::size_t done, std::size_t total,
                           std::string_view unit) {
  if (!terminal_) return;
  constexpr std::size_t kWidth = 30;
  // A zero total shows a full bar. Otherwise 7 done of 20 fills 7*30/20 = 10 cells, and min holds
  // a done beyond total at 30.
  const std::size_t filled = total == 0 ? kWidth : std::min(kWidth, done * kWidth / total);
  Status(std::string(what) + " [" + std::string(filled, '#') + std::string(kWidth - filled, '.') +
         "] " + std::to_string(done) + "/" + std::to_string(total) + " " + std::string(unit));
}

void TerminalProgress::Clear() {
  if (!terminal_ || !shown_) return;
  WriteRaw(STDERR_FILENO, "\r\033[K");
  shown_ = false;
}

}  // namespace ddhost::cli
