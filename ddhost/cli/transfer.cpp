// ddhost upload and download: configuration backup and restore against the device.
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <iostream>

#include "commands.hpp"
#include "ddc/data_model.hpp"
#include "ddc/module.hpp"
#include "ddhost/configuration.hpp"
#include "ddhost/device.hpp"
#include "ddhost/host.hpp"
#include "ddhost/session.hpp"
#include "device_run.hpp"
#include "hart/frame.hpp"
#include "sim/device.hpp"
#include "sim/state.hpp"
#include "stop_signals.hpp"

namespace ddhost::cli {

namespace fs = std::filesystem;

namespace {

/// On a terminal one line rewritten in place; elsewhere (logs, pipes) a line every tenth.
class ProgressLine {
 public:
  ProgressLine() : terminal_(::isatty(2) == 1), start_(std::chrono::steady_clock::now()) {}
  ~ProgressLine() {
    if (terminal_ && shown_) std::cerr << '\n';
  }

  void operator()(std::size_t done, std::size_t total) {
    const std::size_t tenth = total == 0 ? 10 : done * 10 / total;
    if (!terminal_ && tenth == last_tenth_) return;
    last_tenth_ = tenth;
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    const double rate = seconds > 0 ? static_cast<double>(done) / seconds : 0;
    const double left = rate > 0 ? static_cast<double>(total - done) / rate : 0;
    char line[128];
    std::snprintf(line, sizeof line, "upload: %zu/%zu items, %.1f items/s, %.0f s left", done,
                  total, rate, left);
    std::cerr << (terminal_ ? "\r" : "") << line << (terminal_ ? "\033[K" : "\n") << std::flush;
    shown_ = true;
  }

 private:
  bool terminal_;
  std::chrono::steady_clock::time_point start_;
  std::size_t last_tenth_ = 0;
  bool shown_ = false;
};

std::string Shown(const ddc::Variant& value) {
  return value.is_text() ? "\"" + value.as_text() + "\"" : value.to_string();
}

}  // namespace

int RunUpload(const GlobalOptions& globals, const UploadArgs& args) {
  RequireDevice(globals, "ddhost upload");
  if (args.output.empty()) throw InputError("give the file to write with -o FILE");
  DeviceRun t;
  try {
    OpenDeviceRun(t, globals);
    Json doc;
    {
      ProgressLine progress;
      doc = Upload(*t.session, t.component.info, std::ref(progress));
    }
    WriteConfigurationFile(doc, args.output);
    std::cout << "uploaded " << doc["values"].size() << " values to " << args.output << '\n';
    return kExitOk;
  } catch (const DeviceError& e) {
    return ReportDeviceError(e);
  } catch (const hart::LinkError& e) {
    std::cerr << "ddhost: the device stopped answering (" << e.what()
              << "); no configuration file was written\n";
    return kExitDevice;
  }
}

int RunDownload(const GlobalOptions& globals, const DownloadArgs& args) {
  RequireDevice(globals, "ddhost download");
  // From the first request on, a signal (Ctrl-C, SIGTERM from timeout or a service manager,
  // SIGHUP from a closed terminal, SIGPIPE from a reader that went away) ends the writes before
  // the next value and lets the download restore the access lock before the program ends.
  StopGuard guard;
  DeviceRun t;
  try {
    OpenDeviceRun(t, globals);
    DownloadPlan plan = PlanDownload(*t.session, t.component.info, args.file);
    for (const std::string& note : plan.notes) std::cerr << "ddhost: note: " << note << '\n';
    if (!plan.problems.empty()) {
      std::cerr << "ddhost: " << args.file << " is refused, nothing was written:\n";
      for (const std::string& problem : plan.problems) std::cerr << "  " << problem << '\n';
      return kExitUsage;
    }
    if (args.dry_run) {
      for (const PlannedValue& v : plan.values) {
        switch (v.action) {
          case PlannedValue::Action::Write:
            std::cout << "would write " << v.name << " = " << Shown(v.value) << " (device: "
                      << (v.device_value ? Shown(*v.device_value) : std::string("not read"))
                      << ")\n";
            break;
          case PlannedValue::Action::Unchanged:
            std::cout << "unchanged " << v.name << " = " << Shown(v.value) << '\n';
            break;
          case PlannedValue::Action::Skip:
            std::cout << "skipped " << v.name << ": " << v.reason << '\n';
            break;
        }
      }
      return kExitOk;
    }
    std::vector<std::string> changing;
    for (const PlannedValue& v : plan.values) {
      if (v.action == PlannedValue::Action::Write) changing.push_back(v.name);
    }
    ConfirmLoopChange(t.session->LoopChanging(changing), args.yes);
    if (StopGuard::Requested()) {
      std::cerr << "ddhost: stopped by " << StopGuard::SignalName(StopGuard::Signal())
                << " before the download began; nothing was written\n";
      StopGuard::EndAsSignalled();
    }
    DownloadReport report = Download(*t.session, plan, &StopGuard::Requested);
    for (const DownloadOutcome& o : report.values) {
      switch (o.result) {
        case DownloadOutcome::Result::Written:
          std::cout << "written " << o.name << " = " << Shown(o.value) << '\n';
          break;
        case DownloadOutcome::Result::Unchanged:
          std::cout << "unchanged " << o.name << " = " << Shown(o.value) << '\n';
          break;
        case DownloadOutcome::Result::Skipped:
          std::cout << "skipped " << o.name << ": " << o.detail << '\n';
          break;
        case DownloadOutcome::Result::Refused:
          std::cout << "refused " << o.name << " = " << Shown(o.value) << ": " << o.detail << '\n';
          break;
      }
    }
    if (StopGuard::Requested()) {
      std::cerr << "ddhost: the download was stopped by "
                << StopGuard::SignalName(StopGuard::Signal())
                << " before the next value; the values after it were not written"
                << (report.error && report.error->find("restoring") != std::string::npos
                        ? " (" + *report.error + ")"
                        : std::string("; the access lock was restored"))
                << '\n';
      if (StopGuard::Signal() != SIGINT) StopGuard::EndAsSignalled();
      return kExitDevice;
    }
    if (report.error) {
      std::cerr << "ddhost: the download stopped: " << *report.error << '\n';
      return kExitDevice;
    }
    return report.AnyRefused() ? kExitDevice : kExitOk;
  } catch (const DeviceError& e) {
    return ReportDeviceError(e);
  }
}

}  // namespace ddhost::cli
