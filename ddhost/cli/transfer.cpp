// ddhost upload and download: configuration backup and restore against the device.
#include <signal.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <iostream>

#include <CLI/CLI.hpp>

#include "commands.hpp"
#include "ddc/data_model.hpp"
#include "ddc/module.hpp"
#include "ddhost/configuration.hpp"
#include "ddhost/device.hpp"
#include "ddhost/display.hpp"
#include "ddhost/host.hpp"
#include "ddhost/session.hpp"
#include "device_run.hpp"
#include "hart/frame.hpp"
#include "progress.hpp"
#include "sim/device.hpp"
#include "sim/state.hpp"
#include "stop_signals.hpp"
#include "subcommands.hpp"

namespace ddhost::cli {

namespace fs = std::filesystem;

namespace {

struct UploadArgs {
  /// A file, or "-" for standard output.
  std::string output;
  /// "json" (what download takes back) or "csv".
  std::string format = "json";
};

struct DownloadArgs {
  std::string file;
  bool dry_run = false;
  bool yes = false;
  /// Leave the values that already agree out of the report.
  bool changes_only = false;
};

/// One field of a CSV record (RFC 4180): quoted when it holds a comma, a quote or a line break,
/// its quotes doubled.
std::string CsvField(const std::string& text) {
  // Text without a comma, quote, CR or LF is returned as it is, so `abc` stays `abc`.
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string out = "\"";
  // Each quote is doubled inside the surrounding quotes: `say "hi"` becomes `"say ""hi"""`.
  for (char c : text) out += c == '"' ? std::string("\"\"") : std::string(1, c);
  return out + "\"";
}

/// The uploaded values as CSV for spreadsheets: a header record, then one record per value in
/// the configuration's order, lines ending in CR LF. Labels, units and enumeration texts are in
/// the `section` language.
std::string ConfigurationCsv(Host& host, const Json& doc, const std::string& section) {
  std::string out = "name,label,value,shown,unit,text\r\n";
  // A name that the host does not describe is left out of the CSV, while the count printed by
  // RunUpload still counts every entry of the JSON.
  for (const auto& [name, entry] : doc["values"].items()) {
    const Ref<HostVariableItem> variable = host.Described(name);
    if (!variable) continue;
    // The value comes from the host's variable as it stands after the upload, not from the JSON
    // entry.
    const ddc::Variant value = variable->CurrentValue();
    const std::string label = variable->label() ? RenderText(*variable->label(), section) : "";
    const std::string unit = variable->unit() ? RenderText(*variable->unit(), section) : "";
    const std::optional<std::string> text = EnumerationValueText(*variable, value, section);
    out += CsvField(name) + "," + CsvField(label) + "," + CsvField(value.to_string()) + "," +
           CsvField(ShownValue(*variable, value)) + "," + CsvField(unit) + "," +
           CsvField(text.value_or("")) + "\r\n";
  }
  return out;
}

// Texts are put in quotes so that an empty text or one with spaces stays visible in the report;
// inner quotes are not escaped.
std::string Shown(const ddc::Variant& value) {
  return value.is_text() ? "\"" + value.as_text() + "\"" : value.to_string();
}

// The device and the arguments are checked before OpenDeviceRun, so a usage error sends nothing to
// the device.
int RunUpload(const GlobalOptions& globals, const UploadArgs& args) {
  RequireDevice(globals, "ddhost upload");
  if (args.output.empty())
    throw InputError("give the file to write with -o FILE, or -o - for stdout");
  if (args.format != "json" && args.format != "csv") {
    throw InputError("--format " + args.format +
                     ": give json (a file that ddhost download takes back) or csv (for "
                     "spreadsheets)");
  }
  const bool to_stdout = args.output == "-";
  DeviceRun t;
  try {
    OpenDeviceRun(t, globals);
    Json doc;
    {
      // The progress display lives only in this block, so it ends before anything is written or
      // printed.
      TerminalProgress progress;
      doc = Upload(*t.session, t.component.info, [&](std::size_t done, std::size_t total) {
        progress.Bar("ddhost: upload", done, total, "values");
      });
    }
    const std::string text = args.format == "csv"
                                 ? ConfigurationCsv(t.host, doc, *SectionForLanguage(globals.lang))
                                 : doc.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
    if (to_stdout) {
      // Exact bytes: a file for a program, not text for a terminal.
      WriteRaw(STDOUT_FILENO, text);
      std::cerr << "ddhost: uploaded " << doc["values"].size() << " values to standard output\n";
    } else {
      WriteFileAtomically(text, args.output);
      std::cout << "uploaded " << doc["values"].size() << " values to " << args.output << '\n';
    }
    return kExitOk;
  } catch (const DeviceError& e) {
    return ReportDeviceError(e);
  } catch (const hart::LinkError& e) {
    std::cerr << "ddhost: the device stopped answering (" << e.what()
              << "); no configuration file was written\n";
    return kExitDevice;
  }
}

// The order is fixed: plan with reads only, refuse on any problem, stop for --dry-run, confirm a
// loop change, look for a signal, then write with the stop check and report.
int RunDownload(const GlobalOptions& globals, const DownloadArgs& args) {
  RequireDevice(globals, "ddhost download");
  // From the first request on, a signal (Ctrl-C, SIGTERM from timeout or a service manager,
  // SIGHUP from a closed terminal, SIGPIPE from a reader that went away) ends the writes before
  // the next value and lets the download restore the access lock before the program ends.
  StopGuard guard;
  DeviceRun t;
  try {
    OpenDeviceRun(t, globals);
    DownloadPlan plan;
    {
      TerminalProgress progress;
      progress.Status("ddhost: download: checking " + args.file + " against the device ...");
      plan = PlanDownload(*t.session, t.component.info, args.file);
    }
    for (const std::string& note : plan.notes) std::cerr << "ddhost: note: " << note << '\n';
    // One problem refuses the whole file: the status is kExitUsage and nothing has been sent but
    // reads.
    if (!plan.problems.empty()) {
      std::cerr << "ddhost: " << args.file << " is refused, nothing was written:\n";
      for (const std::string& problem : plan.problems) std::cerr << "  " << problem << '\n';
      return kExitUsage;
    }
    if (args.dry_run) {
      // One slot per Action, indexed by its integer value: Write, Unchanged and Skip take three
      // slots.
      std::size_t counts[3] = {};
      for (const PlannedValue& v : plan.values) {
        ++counts[static_cast<int>(v.action)];
        switch (v.action) {
          case PlannedValue::Action::Write:
            std::cout << "would write " << v.name << " = " << Shown(v.value) << " (device: "
                      << (v.device_value ? Shown(*v.device_value) : std::string("not read"))
                      << ")\n";
            break;
          case PlannedValue::Action::Unchanged:
            // --changes-only hides only the lines; unchanged values are still counted in the
            // summary.
            if (!args.changes_only) {
              std::cout << "unchanged " << v.name << " = " << Shown(v.value) << '\n';
            }
            break;
          case PlannedValue::Action::Skip:
            std::cout << "skipped " << v.name << ": " << v.reason << '\n';
            break;
        }
      }
      using A = PlannedValue::Action;
      std::cout << "download --dry-run: " << counts[static_cast<int>(A::Write)]
                << " would be written, " << counts[static_cast<int>(A::Unchanged)] << " unchanged, "
                << counts[static_cast<int>(A::Skip)] << " skipped\n";
      return kExitOk;
    }
    // Only the values that will be written go to LoopChanging, so the confirmation is asked only
    // when one of them may move the loop current.
    std::vector<std::string> changing;
    for (const PlannedValue& v : plan.values) {
      if (v.action == PlannedValue::Action::Write) changing.push_back(v.name);
    }
    ConfirmLoopChange(t.session->LoopChanging(changing), args.yes);
    // A signal that came during planning or during the confirmation prompt ends the program here;
    // with a signal noted, EndAsSignalled never returns, so no write is sent.
    if (StopGuard::Requested()) {
      std::cerr << "ddhost: stopped by " << StopGuard::SignalName(StopGuard::Signal())
                << " before the download began; nothing was written\n";
      StopGuard::EndAsSignalled();
    }
    DownloadReport report;
    {
      TerminalProgress progress;
      // StopGuard::Requested is handed over as the check made before each value, so a signal ends
      // the writes between two values and not in the middle of one.
      report = Download(*t.session, plan, &StopGuard::Requested,
                        [&](std::size_t done, std::size_t total) {
                          progress.Bar("ddhost: download", done, total, "values");
                        });
    }
    // One slot per Result, indexed by its integer value: Written, Unchanged, Skipped and Refused
    // take four slots.
    std::size_t counts[4] = {};
    for (const DownloadOutcome& o : report.values) {
      ++counts[static_cast<int>(o.result)];
      switch (o.result) {
        case DownloadOutcome::Result::Written:
          std::cout << "written " << o.name << " = " << Shown(o.value) << '\n';
          break;
        case DownloadOutcome::Result::Unchanged:
          if (!args.changes_only) {
            std::cout << "unchanged " << o.name << " = " << Shown(o.value) << '\n';
          }
          break;
        case DownloadOutcome::Result::Skipped:
          std::cout << "skipped " << o.name << ": " << o.detail << '\n';
          break;
        case DownloadOutcome::Result::Refused:
          std::cout << "refused " << o.name << " = " << Shown(o.value) << ": " << o.detail << '\n';
          break;
      }
    }
    using R = DownloadOutcome::Result;
    std::cout << "download: " << counts[static_cast<int>(R::Written)] << " written, "
              << counts[static_cast<int>(R::Unchanged)] << " unchanged, "
              << counts[static_cast<int>(R::Skipped)] << " skipped, "
              << counts[static_cast<int>(R::Refused)] << " refused\n";
    if (StopGuard::Requested()) {
      std::cerr << "ddhost: the download was stopped by "
                << StopGuard::SignalName(StopGuard::Signal())
                << " before the next value; the values after it were not written"
                << (report.error && report.error->find("restoring") != std::string::npos
                        ? " (" + *report.error + ")"
                        : std::string("; the access lock was restored"))
                << '\n';
      // A SIGINT returns normally so that the destructors run and the status is kExitDevice; any
      // other signal is raised again, after the pending releases, so that the parent sees the
      // program end by it.
      if (StopGuard::Signal() != SIGINT) StopGuard::EndAsSignalled();
      return kExitDevice;
    }
    // Reached only when no signal was noted, so this error is the download's own.
    if (report.error) {
      std::cerr << "ddhost: the download stopped: " << *report.error << '\n';
      return kExitDevice;
    }
    // A single refused value makes the status kExitDevice even though the other values were
    // written.
    return report.AnyRefused() ? kExitDevice : kExitOk;
  } catch (const DeviceError& e) {
    return ReportDeviceError(e);
  }
}

Subcommand AddUpload(CLI::App& app, const GlobalOptions& globals) {
  auto args = std::make_shared<UploadArgs>();
  // -o is required here, and RunUpload also refuses an empty value such as `-o ''`.
  CLI::App* command = app.add_subcommand(
      "upload", "Save the device's configuration (the upload menu's values) to a file");
  command
      ->add_option("-o,--output", args->output,
                   "The configuration file to write; - writes it to standard output")
      ->type_name("FILE")
      ->required();
  command
      ->add_option("--format", args->format,
                   "json (default: the file ddhost download takes back) or csv (one record per "
                   "value: name, label, value, shown, unit, text; for spreadsheets)")
      ->type_name("FORMAT");
  return {.command = command, .run = [&globals, args] { return RunUpload(globals, *args); }};
}

Subcommand AddDownload(CLI::App& app, const GlobalOptions& globals) {
  auto args = std::make_shared<DownloadArgs>();
  CLI::App* command = app.add_subcommand(
      "download", "Restore a configuration file to the device (the whole file is checked first)");
  command->add_option("FILE", args->file, "A file that ddhost upload wrote")->required();
  command->add_flag("--dry-run", args->dry_run,
                    "Show what would be written; send nothing but reads");
  command->add_flag("--changes-only", args->changes_only,
                    "Leave the values that the device already holds out of the report");
  // Passed to ConfirmLoopChange to answer the loop-current question without a prompt.
  command->add_flag("--yes", args->yes,
                    "Confirm that the loop is out of automatic control when the download "
                    "changes a value that may move the loop current");
  return {.command = command, .run = [&globals, args] { return RunDownload(globals, *args); }};
}

}  // namespace

// Each command sits at its own place in the list; AddSubcommands throws if two registrations share
// a position.
const SubcommandRegistration kUpload{kUploadPosition, AddUpload};
const SubcommandRegistration kDownload{kDownloadPosition, AddDownload};

}  // namespace ddhost::cli
