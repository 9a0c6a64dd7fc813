// ddhost read: variables read from the device, once or again and again (--watch).
#include <algorithm>
#include <charconv>
#include <iostream>

#include <CLI/CLI.hpp>

#include "commands.hpp"
#include "ddhost/configuration.hpp"
#include "ddhost/display.hpp"
#include "device_run.hpp"
#include "people_output.hpp"
#include "subcommands.hpp"

namespace ddhost::cli {

namespace {

constexpr double kDefaultWatchSeconds = 2;

/// A value as people read it: scaled and in the description's display format, a text in quotes;
/// a secret concealed.
std::string PlainValue(const std::string& name, const HostVariableItem& variable,
                       const Secrets& secrets) {
  if (secrets.IsSecret(name)) return std::string(kConcealed);
  return PeopleValue(variable, variable.CurrentValue());
}

}  // namespace

ReadOutput FormatRead(DeviceRun& run, const std::vector<std::string>& names,
                      const ReadReport& report, const std::string& section) {
  ReadOutput out;
  out.doc = Json::object();
  for (const std::string& name : names) {
    // Duplicates are skipped, so the first occurrence of a name decides its entry. For example,
    // "read tag tag" gives one JSON key and one line.
    if (out.doc.contains(name)) continue;
    // The variable item is looked up in the host's description by name and variable kind. Its
    // current value is what the session's Read left there.
    Ref<HostVariableItem> variable =
        run.host.Find(name, ddc::kVariableKind)->As<HostVariableItem>();
    // A name counts as valid unless the report lists it under invalid.
    const bool valid =
        std::find(report.invalid.begin(), report.invalid.end(), name) == report.invalid.end();
    // A value counts as read when the device answered for it or when the host holds it itself.
    // Only a read name gets a value, texts and a line.
    const bool read =
        std::find(report.read.begin(), report.read.end(), name) != report.read.end() ||
        std::find(report.host_held.begin(), report.host_held.end(), name) != report.host_held.end();
    // JSON keeps the English texts that scripts match; people read their own language.
    std::optional<std::string> enum_text =
        read ? EnglishValueText(*variable, variable->CurrentValue()) : std::nullopt;
    // The shown text is in the section's language, for the printed line. The English text above
    // goes into the JSON.
    std::optional<std::string> shown_text =
        read ? EnumerationValueText(*variable, variable->CurrentValue(), section) : std::nullopt;
    std::optional<std::string> unit;
    std::string shown_unit;
    // The unit goes into the JSON in English; an empty English text stays null. The line gets the
    // unit rendered in the section's language.
    if (variable->unit()) {
      std::string u = LocalizeText(*variable->unit(), "en");
      if (!u.empty()) unit = u;
      shown_unit = RenderText(*variable->unit(), section);
    }
    const bool secret = run.host.Context().secrets.IsSecret(name);
    // A secret loses both enumeration texts, because a text could reveal the value it names.
    if (secret) enum_text = shown_text = std::nullopt;
    // For the device status variable, the printed text becomes a description of its bits. The JSON
    // "text" keeps the English enumeration text.
    if (read && name == kDeviceStatusVariable && variable->CurrentValue().is_number()) {
      shown_text = DeviceStatusBits(
          *variable, static_cast<std::int64_t>(variable->CurrentValue().to_number()), section);
    }
    // The value is null when it was not read and the concealment text when it is secret. Otherwise
    // it is the device's value, unscaled.
    out.doc[name] = {{"value", !read    ? Json(nullptr)
                               : secret ? Json(std::string(kConcealed))
                                        : VariantJson(variable->CurrentValue())},
                     {"text", enum_text ? Json(*enum_text) : Json(nullptr)},
                     {"unit", unit ? Json(*unit) : Json(nullptr)},
                     {"valid", valid}};
    // The device's value stays exact; the shown scale is added beside it.
    if (read && ScalingOf(*variable) != 1.0 && variable->CurrentValue().is_number()) {
      out.doc[name]["scaled"] = Scaled(*variable, variable->CurrentValue().to_number());
    }
    // A name that is not valid prints its note even if a value came back. A valid name that was
    // not read prints no line at all, only its JSON entry with a null value.
    if (!valid) {
      out.lines.push_back(name + ": not valid in the device's current configuration");
    } else if (read) {
      out.lines.push_back(name + " = " + PlainValue(name, *variable, run.host.Context().secrets) +
                          (shown_unit.empty() ? "" : " " + shown_unit) +
                          (shown_text && !shown_text->empty() ? " (" + *shown_text + ")" : ""));
    }
  }
  return out;
}

namespace {

// With --watch the repeated reader takes over. Otherwise the device is opened once and every name
// is asked in one Read. The results are printed as JSON or as lines, and FinishRead turns the
// report into the exit status. A DeviceError raised on the way becomes an exit status through
// ReportDeviceError instead of escaping.
int RunRead(const GlobalOptions& globals, const ReadArgs& args) {
  if (args.watch_seconds) return RunReadWatch(globals, args);
  const std::string section = *SectionForLanguage(globals.lang);
  DeviceRun run;
  try {
    OpenDeviceRun(run, globals);
    ReadReport report = run.session->Read(args.names);
    const ReadOutput out = FormatRead(run, args.names, report, section);
    if (args.json) {
      std::cout << Dump(out.doc) << '\n';
    } else {
      for (const std::string& line : out.lines) std::cout << line << '\n';
    }
    return FinishRead(run.host, report);
  } catch (const DeviceError& e) {
    return ReportDeviceError(e);
  }
}

struct ReadCommandArgs {
  ReadArgs read;
  /// --watch's word: the seconds, or the first name when it is no number.
  std::string watch_word;
  // Set by AddRead. Its count tells whether --watch was given at all, which the word alone cannot
  // show when --watch stood without a value.
  CLI::Option* watch = nullptr;
};

// Settles what --watch's word means before the names are checked, because a word that is no number
// moves into the names.
int RunReadCommand(const GlobalOptions& globals, ReadCommandArgs& args) {
  ReadArgs& read = args.read;
  if (args.watch->count() > 0) {
    read.watch_seconds = kDefaultWatchSeconds;
    if (!args.watch_word.empty()) {
      double seconds = 0;
      const char* first = args.watch_word.data();
      const char* last = first + args.watch_word.size();
      // The whole word must parse as a number. "2.5" gives 2.5 seconds, while "5s" stops at the
      // "s", so end differs from last and the word is taken as a name.
      const auto [end, error] = std::from_chars(first, last, seconds);
      if (error == std::errc() && end == last) {
        read.watch_seconds = seconds;
      } else {
        // "read --watch tag": the word is the first name, not a number of seconds.
        read.names.insert(read.names.begin(), args.watch_word);
      }
    }
  }
  // This check comes only after the watch word is folded in, since that word may be the only name.
  if (read.names.empty()) {
    throw InputError(
        "read: give the variables to read, e.g. ddhost read tag MEASVARMASSFLOW; ddhost items "
        "--kind variable lists them");
  }
  return RunRead(globals, read);
}

Subcommand AddRead(CLI::App& app, const GlobalOptions& globals) {
  // Shared ownership keeps the parse targets alive after AddRead returns. The run and prints_json
  // callbacks both read the same arguments.
  auto args = std::make_shared<ReadCommandArgs>();
  CLI::App* command = app.add_subcommand("read", "Read variables from the device");
  // Not required by the parser: a name may first have been taken as --watch's SECONDS.
  command->add_option("NAME", args->read.names, "The variables to read");
  command->add_flag("--json", args->read.json, "Print JSON (with --watch: one line per sample)");
  // expected(0, 1) lets --watch stand alone, taking the default seconds, or take one word.
  args->watch =
      command
          ->add_option("--watch", args->watch_word,
                       "Read again every SECONDS (default 2) until Ctrl-C; on a terminal the "
                       "values are refreshed in place, elsewhere one line per sample")
          ->expected(0, 1)
          ->type_name("[SECONDS]");
  // The globals are captured by reference, so they must outlive the parser and the run.
  return {.command = command,
          .run = [&globals, args] { return RunReadCommand(globals, *args); },
          .prints_json = [args] { return args->read.json; }};
}

}  // namespace

const SubcommandRegistration kRead{kReadPosition, AddRead};

}  // namespace ddhost::cli
