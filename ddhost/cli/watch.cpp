// ddhost read --watch: the values read again and again until the person stops it.
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <iostream>
#include <thread>

#include "commands.hpp"
#include "ddhost/session.hpp"
#include "device_run.hpp"
#include "people_output.hpp"
#include "progress.hpp"
#include "stop_signals.hpp"

namespace ddhost::cli {

namespace {

constexpr double kShortestWatch = 0.1;
constexpr double kLongestWatch = 3600;

std::string TimeNow(const char* format, bool utc) {
  const std::time_t now = std::time(nullptr);
  std::tm parts{};
  if (utc) {
    ::gmtime_r(&now, &parts);
  } else {
    ::localtime_r(&now, &parts);
  }
  char text[64] = {};
  std::strftime(text, sizeof text, format, &parts);
  return text;
}

/// Waits `seconds`, or less when a stop signal comes.
void Pause(double seconds) {
  using Clock = std::chrono::steady_clock;
  const auto until = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                        std::chrono::duration<double>(seconds));
  while (!StopGuard::Requested() && Clock::now() < until) {
    std::this_thread::sleep_for(
        std::min<Clock::duration>(std::chrono::milliseconds(50), until - Clock::now()));
  }
}

}  // namespace

int RunReadWatch(const GlobalOptions& globals, const ReadArgs& args) {
  const double seconds = *args.watch_seconds;
  if (!(seconds >= kShortestWatch && seconds <= kLongestWatch)) {
    char given[32];
    std::snprintf(given, sizeof given, "%g", seconds);
    throw InputError("--watch " + std::string(given) +
                     ": give the seconds between two reads, from 0.1 to 3600");
  }
  if (globals.offline) {
    throw InputError(
        "--watch reads the device again and again, and a configuration file does not "
        "change: leave out --offline, or read the file once without --watch");
  }
  const std::string section = *SectionForLanguage(globals.lang);
  // Ctrl-C is how a watch ends: noted, so that the sample in flight ends cleanly and the
  // status is that of the reads.
  StopGuard guard;
  DeviceRun run;
  int status = kExitOk;
  try {
    OpenDeviceRun(run, globals);
    const bool in_place = !args.json && ::isatty(STDOUT_FILENO) == 1;
    std::size_t lines_shown = 0;
    while (!StopGuard::Requested()) {
      const ReadReport report = run.session->Read(args.names, true);
      if (StopGuard::Requested()) break;
      ReadOutput out = FormatRead(run, args.names, report, section);
      for (const auto& [name, why] : report.failed) {
        out.lines.push_back(name + ": not read (" + why + ")");
        status = kExitDevice;
      }
      if (args.json) {
        const Json sample = {{"time", TimeNow("%Y-%m-%dT%H:%M:%SZ", true)}, {"values", out.doc}};
        std::cout << sample.dump(-1, ' ', false, Json::error_handler_t::replace) << std::endl;
      } else if (in_place) {
        // Back to the first line of the last sample, each line rewritten, the rest cleared.
        const std::size_t width = TerminalColumns(STDOUT_FILENO) - 1;
        std::string block = lines_shown > 0 ? "\033[" + std::to_string(lines_shown) + "A\r" : "";
        block += FitToColumns(EscapeControls("every " + FormatSeconds(seconds) + ", read at " +
                                             TimeNow("%H:%M:%S", false) + "; Ctrl-C ends"),
                              width) +
                 "\033[K\n";
        for (const std::string& line : out.lines) {
          block += FitToColumns(EscapeControls(line), width) + "\033[K\n";
        }
        block += "\033[J";
        WriteRaw(STDOUT_FILENO, block);
        lines_shown = 1 + out.lines.size();
      } else {
        std::string line = TimeNow("%Y-%m-%dT%H:%M:%SZ", true);
        for (const std::string& value : out.lines) line += "  " + value;
        std::cout << line << std::endl;
      }
      Pause(seconds);
    }
  } catch (const DeviceError& e) {
    if (!StopGuard::Requested()) return ReportDeviceError(e);
  }
  // SIGTERM, SIGHUP and a reader that went away end the program by their signal; Ctrl-C is
  // the ordinary end of a watch.
  if (StopGuard::Requested() && StopGuard::Signal() != SIGINT) StopGuard::EndAsSignalled();
  PrintNotes(run.host);
  return status;
}

}  // namespace ddhost::cli
