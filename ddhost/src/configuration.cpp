// Configuration backup and restore through the description's menus, commands and methods.
#include "ddhost/configuration.hpp"

#include "ddc/json_depth.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <map>
#include <set>

#include "ddhost/menu_tree.hpp"
#include "ddhost/session.hpp"
#include "ddhost/values.hpp"

namespace ddhost {

namespace fs = std::filesystem;

namespace {

/// The kernel information's standard menu place for the upload menu.
constexpr std::int32_t kUploadMenuPlace = 1;

/// The identity command 0 stores: the file's "device" object.
constexpr const char* kIdentityVariables[] = {
    "manufacturer_id",      "device_type",       "device_id",        "universal_revision",
    "transmitter_revision", "software_revision", "hardware_revision"};

Ref<HostVariableItem> VariableOf(Host& host, const std::string& name) {
  Ref<HostItemEntry> entry = host.Find(name, ddc::kVariableKind);
  return entry ? entry->As<HostVariableItem>() : nullptr;
}

ddc::Variant CurrentValue(Host& host, const std::string& name) {
  Ref<HostVariableItem> variable = VariableOf(host, name);
  return variable ? variable->CurrentValue() : ddc::Variant();
}

std::string IsoTimeNow() {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char buffer[32];
  std::strftime(buffer, sizeof buffer, "%Y-%m-%dT%H:%M:%SZ", &utc);
  return buffer;
}

/// The variable's handling under the current values, after its attribute request.
bool WritableNow(Host& host, const std::string& name) {
  Ref<HostItemEntry> entry = host.Find(name, ddc::kVariableKind);
  host.Prepare();
  if (host.Run(ddc::kVariableKind, Op::Attrs, name, entry->item()).error) return false;
  return entry->As<HostVariableItem>()->writable();
}

/// The lowest access level at which the handling allows writing; nothing when none does.
std::optional<int> LowestWritableLevel(Host& host, const DeviceProfile& profile,
                                       const std::string& name) {
  const std::string& lock = profile.access_level_variable;
  if (lock.empty() || !VariableOf(host, lock)) return std::nullopt;
  const ddc::Variant kept = CurrentValue(host, lock);
  std::optional<int> found;
  for (int level = 0; level <= profile.highest_access_level && !found; ++level) {
    host.SetValue(lock, ddc::Variant::i16(static_cast<std::int16_t>(level)));
    if (WritableNow(host, name)) found = level;
  }
  host.SetValue(lock, kept);
  return found;
}

/// A value as the file keeps it. JSON carries UTF-8 only: a device text with other bytes is
/// kept as {"latin1": ...}, so that a later download writes the bytes that were read.
Json StoredValue(const ddc::Variant& value) {
  if (value.is_text() && !IsUtf8(value.as_text())) {
    return {{kLatin1Key, Latin1ToUtf8(value.as_text())}};
  }
  return VariantJson(value);
}

/// A raw value of the file; nothing for JSON that no variable can hold.
std::optional<ddc::Variant> RawValue(const Json& raw) {
  if (raw.is_string()) return ddc::Variant::text(raw.get<std::string>());
  if (raw.is_object() && raw.size() == 1 && raw.contains(kLatin1Key) &&
      raw[kLatin1Key].is_string()) {
    std::optional<std::string> bytes = Utf8ToLatin1(raw[kLatin1Key].get<std::string>());
    if (bytes) return ddc::Variant::text(*bytes);
    return std::nullopt;
  }
  if (raw.is_number()) {
    if (raw.is_number_float() && !std::isfinite(raw.get<double>())) return std::nullopt;
    return ParseValue(raw.dump());
  }
  return std::nullopt;
}

/// A member of a file's object, or null when it has none. Looking up with operator[] would insert
/// the missing member into the document being checked.
const Json& Field(const Json& object, const char* key) {
  static const Json kMissing;
  auto it = object.find(key);
  return it == object.end() ? kMissing : *it;
}

struct FileValue {
  std::string name;
  ddc::Variant value;
};

/// The file's own checks, those that need no device: JSON, format, names and value shapes.
/// Returns nothing when the file cannot be read as a configuration at all.
std::optional<Json> ReadConfigurationDocument(const fs::path& file,
                                              std::vector<std::string>& problems) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    problems.push_back(file.string() + " cannot be read (" + std::strerror(errno) +
                       "); give the path of a configuration file that ddhost upload wrote");
    return std::nullopt;
  }
  std::error_code error;
  if (fs::is_directory(file, error)) {
    problems.push_back(file.string() +
                       " is a folder; give the path of a configuration file that ddhost upload "
                       "wrote");
    return std::nullopt;
  }
  Json doc;
  try {
    doc = ddc::ParseJsonWithin(in);
  } catch (const std::exception& e) {
    problems.push_back(file.string() + " is not valid JSON (" + e.what() +
                       "); give a configuration file that ddhost upload wrote, unedited or "
                       "mended");
    return std::nullopt;
  }
  if (!doc.is_object()) {
    problems.push_back(file.string() +
                       " is not a JSON object; a configuration file is {\"format\": \"" +
                       kConfigurationFormat + "\", ...}");
    return std::nullopt;
  }
  return doc;
}

}  // namespace

std::optional<std::string> EnumerationValueText(const HostVariableItem& variable,
                                                const ddc::Variant& value,
                                                std::string_view section) {
  const Ref<HostVariableType>& type = variable.type();
  if (!type || !value.is_number()) return std::nullopt;
  const double number = value.to_number();
  if (type->code() == ddc::kEnumeratedType) {
    for (const auto& [code, entry] : type->enum_entries()) {
      if (static_cast<double>(code) == number && entry && entry->description()) {
        return RenderText(*entry->description(), section);
      }
    }
    return std::nullopt;
  }
  if (type->code() == ddc::kBitEnumeratedType) {
    std::string text;
    const auto bits = static_cast<std::int64_t>(number);
    for (const auto& [bit, entry] : type->bit_entries()) {
      if ((bits & bit) == 0 || !entry || !entry->description()) continue;
      if (!text.empty()) text += ", ";
      text += RenderText(*entry->description(), section);
    }
    return text;
  }
  return std::nullopt;
}

std::optional<std::string> EnglishValueText(const HostVariableItem& variable,
                                            const ddc::Variant& value) {
  return EnumerationValueText(variable, value, "en");
}

std::vector<std::string> UploadVariables(Host& host, const std::vector<std::string>& menus) {
  std::vector<std::string> names;
  for (const std::string& menu : menus) {
    for (const std::string& name : TreeVariables(BuildMenuTree(host, menu, "en"))) {
      if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
    }
  }
  return names;
}

std::vector<std::string> UploadMenus(const DeviceSession& session,
                                     const Ref<ddc::IKernelInformation>& info) {
  if (!session.profile().upload_menus.empty()) return session.profile().upload_menus;
  if (!info) return {};
  const std::string menu = info->StdMenuEntry(kUploadMenuPlace);
  if (menu.empty()) return {};
  return {menu};
}

Json Upload(DeviceSession& session, const Ref<ddc::IKernelInformation>& info,
            const UploadProgress& progress) {
  Host& host = session.host();
  const std::vector<std::string> menus = UploadMenus(session, info);
  const std::vector<std::string> names = UploadVariables(host, menus);
  // One reply carries several variables; those it brought need no request of their own.
  std::set<std::string> read;
  std::size_t done = 0;
  if (progress) progress(0, names.size());
  for (const std::string& name : names) {
    if (read.count(name) == 0) {
      ReadReport report = session.Read({name});
      if (!report.failed.empty()) {
        throw DeviceError(name + " could not be read (" + report.failed.front().second +
                          "); no configuration file was written");
      }
      read.insert(report.read.begin(), report.read.end());
      read.insert(report.host_held.begin(), report.host_held.end());
      read.insert(report.invalid.begin(), report.invalid.end());
      read.insert(name);
    }
    ++done;
    if (progress) progress(done, names.size());
  }

  Json device = Json::object();
  for (const char* name : kIdentityVariables) {
    device[name] = VariableOf(host, name) ? StoredValue(CurrentValue(host, name)) : Json();
  }
  const Json component = ComponentJson(info);
  Json values = Json::object();
  // A variable that reading showed invalid is left out: it means nothing in this configuration.
  // An access code is never kept in a file: the lock level it opened is.
  for (const std::string& name : UploadVariables(host, menus)) {
    if (host.Context().secrets.IsSecret(name)) continue;
    Ref<HostVariableItem> variable = VariableOf(host, name);
    const ddc::Variant value = variable->CurrentValue();
    std::optional<std::string> text = EnglishValueText(*variable, value);
    values[name] = {{"value", StoredValue(value)}, {"text", text ? Json(*text) : Json()}};
  }
  return {{"format", kConfigurationFormat},
          {"version", kConfigurationVersion},
          {"device", device},
          {"description",
           {{"manufacturer", component.is_null() ? Json() : component["manufacturer"]},
            {"device", component.is_null() ? Json() : component["device"]},
            {"version", component.is_null() ? Json() : component["version"]}}},
          {"date", IsoTimeNow()},
          {"values", values}};
}

namespace {

/// Removes what an earlier write of `file` left behind when it was killed between creating its
/// temporary and renaming it: files named FILE.XXXXXX (six letters or digits, as mkstemp makes
/// them) that belong to this user and have not changed for a minute. A write that is going on
/// now is younger than that: its temporary lives for the few milliseconds of one write.
void RemoveStaleTemporaries(const fs::path& file) {
  std::error_code error;
  const fs::path folder = file.parent_path().empty() ? fs::path(".") : file.parent_path();
  const std::string prefix = file.filename().string() + ".";
  const auto stale_before = fs::file_time_type::clock::now() - std::chrono::minutes(1);
  for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
    const std::string name = entry.path().filename().string();
    if (name.size() != prefix.size() + 6 || name.compare(0, prefix.size(), prefix) != 0) continue;
    if (!std::all_of(name.begin() + static_cast<std::ptrdiff_t>(prefix.size()), name.end(),
                     [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; })) {
      continue;
    }
    struct stat info {};
    if (::lstat(entry.path().c_str(), &info) != 0 || !S_ISREG(info.st_mode) ||
        info.st_uid != ::getuid()) {
      continue;
    }
    std::error_code time_error;
    if (fs::last_write_time(entry.path(), time_error) > stale_before || time_error) continue;
    fs::remove(entry.path(), time_error);
  }
}

}  // namespace

void WriteConfigurationFile(const Json& doc, const fs::path& file, std::string_view option) {
  WriteFileAtomically(doc.dump(2, ' ', false, Json::error_handler_t::replace) + "\n", file, option);
}

void WriteFileAtomically(std::string_view text, const fs::path& file, std::string_view option) {
  RemoveStaleTemporaries(file);
  const std::string remedy = "choose a writable file with " + std::string(option);
  std::string pattern = file.string() + ".XXXXXX";
  const int fd = ::mkstemp(pattern.data());
  if (fd < 0) {
    throw InputError("cannot create a file beside " + file.string() + " (" + std::strerror(errno) +
                     "); " + remedy);
  }
  const fs::path temporary = pattern;
  // The reason of the first step that failed: a later step must not replace it.
  int failure = 0;
  std::size_t written = 0;
  while (failure == 0 && written < text.size()) {
    const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      failure = n < 0 ? errno : EIO;
    } else {
      written += static_cast<std::size_t>(n);
    }
  }
  // mkstemp makes the file private; a configuration is no secret.
  if (failure == 0 && ::fchmod(fd, 0644) != 0) failure = errno;
  if (failure == 0 && ::fsync(fd) != 0) failure = errno;
  if (::close(fd) != 0 && failure == 0) failure = errno;
  std::error_code renamed;
  if (failure == 0) fs::rename(temporary, file, renamed);
  if (failure != 0 || renamed) {
    std::error_code ignored;
    fs::remove(temporary, ignored);
    throw InputError("cannot write " + file.string() + " (" +
                     (failure != 0 ? std::string(std::strerror(failure)) : renamed.message()) +
                     "); " + remedy);
  }
}

void UpdateConfigurationFile(Host& host, const std::vector<std::string>& names,
                             const fs::path& file) {
  std::vector<std::string> problems;
  std::optional<Json> doc = ReadConfigurationDocument(file, problems);
  if (!doc) throw InputError(problems.front());
  Json& device = (*doc)["device"];
  Json& values = (*doc)["values"];
  if (!values.is_object()) values = Json::object();
  for (const std::string& name : names) {
    Ref<HostVariableItem> variable = VariableOf(host, name);
    if (!variable) continue;
    // A file is shared and readable by others; an access code stays out of it, also one that
    // an older file still holds. The lock level the code opened is kept in its own variable.
    if (host.Context().secrets.IsSecret(name)) continue;
    const ddc::Variant value = variable->CurrentValue();
    if (device.is_object() && device.contains(name)) {
      device[name] = StoredValue(value);
      continue;
    }
    // The enumeration texts follow the configuration: ask for them under the current values.
    host.Prepare();
    const bool described =
        !host.Run(ddc::kVariableKind, Op::Attrs, name, variable->entry()->item()).error;
    std::optional<std::string> text = described ? EnglishValueText(*variable, value) : std::nullopt;
    values[name] = {{"value", StoredValue(value)}, {"text", text ? Json(*text) : Json()}};
  }
  for (const std::string& secret : host.Context().secrets.variables) values.erase(secret);
  if (device.is_null()) doc->erase("device");
  (*doc)["modified"] = IsoTimeNow();
  WriteConfigurationFile(*doc, file, "--config FILE");
}

DownloadPlan PlanDownload(DeviceSession& session, const Ref<ddc::IKernelInformation>& info,
                          const fs::path& file) {
  Host& host = session.host();
  DownloadPlan plan;
  std::optional<Json> doc = ReadConfigurationDocument(file, plan.problems);
  if (!doc) return plan;

  const Json& format = Field(*doc, "format");
  if (!format.is_string() || format.get<std::string>() != kConfigurationFormat) {
    plan.problems.push_back(std::string("\"format\" is ") +
                            (format.is_null() ? "missing" : format.dump()) + ", not \"" +
                            kConfigurationFormat + "\": this is no configuration file of ddhost");
  }
  const Json& version = Field(*doc, "version");
  if (!version.is_number_integer() || version.get<int>() != kConfigurationVersion) {
    plan.problems.push_back("\"version\" is " + (version.is_null() ? "missing" : version.dump()) +
                            "; this ddhost reads version " + std::to_string(kConfigurationVersion) +
                            " only");
  }
  const Json& device = Field(*doc, "device");
  for (const char* name : {"manufacturer_id", "device_type"}) {
    const double connected = CurrentValue(host, name).to_number();
    const Json& saved = device.is_object() && device.contains(name) ? device[name] : Json();
    if (!saved.is_number() || saved.get<double>() != connected) {
      plan.problems.push_back(std::string("the file's ") + name + " is " +
                              (saved.is_null() ? "missing" : saved.dump()) +
                              " but the connected device's is " + FormatNumber(connected) +
                              ": the configuration belongs to another kind of device");
    }
  }
  const Json& saved_id =
      device.is_object() && device.contains("device_id") ? device["device_id"] : Json();
  const double device_id = CurrentValue(host, "device_id").to_number();
  if (saved_id.is_number() && saved_id.get<double>() != device_id) {
    plan.notes.push_back("the file was uploaded from device id " + saved_id.dump() +
                         ", the connected device is " + FormatNumber(device_id) +
                         " (restoring to a replacement device)");
  }
  const Json component = ComponentJson(info);
  const Json& description = Field(*doc, "description");
  const Json saved_version =
      description.is_object() && description.contains("version") ? description["version"] : Json();
  if (!component.is_null() && saved_version != component["version"]) {
    plan.problems.push_back(
        "the file was made with description version " +
        (saved_version.is_null() ? std::string("(missing)") : saved_version.dump()) +
        ", this component is version " + component["version"].dump() +
        "; upload the configuration again with this component");
  }

  const Json& values = Field(*doc, "values");
  std::vector<FileValue> given;
  if (!values.is_object()) {
    plan.problems.push_back("the file has no \"values\" object");
  } else {
    for (const auto& [name, entry] : values.items()) {
      if (!VariableOf(host, name)) {
        plan.problems.push_back("\"" + name +
                                "\" is no variable of this description; remove it from the file");
        continue;
      }
      const Json raw = entry.is_object() && entry.contains("value") ? entry["value"] : entry;
      std::optional<ddc::Variant> value = RawValue(raw);
      if (!value) {
        plan.problems.push_back(
            name + ": the value " + raw.dump() +
            (raw.is_object() && raw.contains(kLatin1Key)
                 ? " is a Latin-1 text with a character beyond U+00FF; give it characters U+0000 "
                   "to U+00FF only"
                 : " is neither a number nor a text"));
        continue;
      }
      given.push_back({name, *value});
    }
  }
  if (given.empty()) return plan;

  // The device's values decide what differs; the file's decide validity and ranges.
  std::vector<std::string> names;
  for (const FileValue& v : given) names.push_back(v.name);
  ReadReport report = session.Read(names);
  std::set<std::string> read(report.read.begin(), report.read.end());
  read.insert(report.host_held.begin(), report.host_held.end());
  const DeviceProfile& profile = session.profile();
  const std::string& lock = profile.access_level_variable;
  const bool has_lock = !lock.empty() && VariableOf(host, lock);
  // The order is learnt under the device's own configuration, before the file's stands in.
  std::vector<std::string> order_names;
  for (const FileValue& v : given) order_names.push_back(v.name);
  const std::vector<std::size_t> order = session.DependencyOrder(order_names);

  std::map<std::string, ddc::Variant> kept;
  for (const FileValue& v : given) kept[v.name] = CurrentValue(host, v.name);
  if (has_lock) kept[lock] = CurrentValue(host, lock);

  std::vector<std::string> stand_ins = order_names;
  if (has_lock) stand_ins.push_back(lock);
  session.SetStandIns(stand_ins);
  for (const FileValue& v : given) host.SetValue(v.name, v.value);
  if (has_lock) {
    host.SetValue(lock,
                  ddc::Variant::i16(static_cast<std::int16_t>(profile.download_access_level)));
  }

  std::set<std::string> disturbed;
  for (std::size_t i : order) {
    const FileValue& v = given[i];
    PlannedValue planned;
    planned.name = v.name;
    planned.value = v.value;
    if (read.count(v.name)) planned.device_value = kept[v.name];
    if (v.name == profile.access_code_variable || v.name == lock) {
      planned.action = PlannedValue::Action::Skip;
      planned.reason = "the download opens and restores the access lock itself";
      plan.values.push_back(planned);
      continue;
    }
    // What the device already holds it has accepted; only changes need the checks. A value that
    // an earlier write changes (a unit selector converts the values in its unit) is written
    // again all the same.
    if (planned.device_value && SameConfigurationValue(*planned.device_value, v.value) &&
        !disturbed.count(v.name)) {
      planned.action = PlannedValue::Action::Unchanged;
      plan.values.push_back(planned);
      continue;
    }
    if (!WritableNow(host, v.name)) {
      // Counted values (totalizer sums) and service settings move or need more than customer
      // access; refusing the whole file for them would make a running device impossible to
      // restore. They are left as the device has them and reported.
      std::optional<int> level = LowestWritableLevel(host, profile, v.name);
      planned.action = PlannedValue::Action::Skip;
      planned.reason = level ? "needs the access level " + std::to_string(*level) +
                                   ", the download opens " +
                                   std::to_string(profile.download_access_level) +
                                   " (customer); write it with ddhost write after opening that "
                                   "level"
                             : "read-only at every access level";
      plan.values.push_back(planned);
      continue;
    }
    try {
      planned.value = session.Validate(v.name, v.value);
      planned.action = PlannedValue::Action::Write;
      plan.values.push_back(planned);
      for (const std::string& effect : session.Effects(v.name)) disturbed.insert(effect);
    } catch (const InputError& e) {
      plan.problems.push_back(e.what());
    } catch (const DeviceError& e) {
      plan.problems.push_back(e.what());
    }
  }

  session.SetStandIns({});
  for (const auto& [name, value] : kept) host.SetValue(name, value);
  return plan;
}

bool DownloadReport::AnyRefused() const {
  return std::any_of(values.begin(), values.end(), [](const DownloadOutcome& o) {
    return o.result == DownloadOutcome::Result::Refused;
  });
}

bool SameConfigurationValue(const ddc::Variant& a, const ddc::Variant& b) {
  if (a.is_number() && b.is_number()) return a.to_number() == b.to_number();
  if (a.is_text() && b.is_text()) {
    auto trim = [](std::string text) {
      while (!text.empty() && text.back() == ' ') text.pop_back();
      return text;
    };
    return trim(a.as_text()) == trim(b.as_text());
  }
  return a.empty() && b.empty();
}

DownloadReport Download(DeviceSession& session, const DownloadPlan& plan,
                        const std::function<bool()>& interrupted, const Progress& progress) {
  DownloadReport report;
  // A value the device's present configuration refuses waits: a later write may make it valid
  // (a mode before what the mode enables), so it is tried again after every write.
  std::vector<std::pair<std::size_t, std::string>> waiting;
  std::vector<std::optional<DownloadOutcome>> outcomes(plan.values.size());
  auto write = [&](std::size_t i) -> bool {
    const PlannedValue& planned = plan.values[i];
    try {
      session.WriteAll({{planned.name, planned.value}});
      outcomes[i] =
          DownloadOutcome{planned.name, DownloadOutcome::Result::Written, planned.value, ""};
      return true;
    } catch (const DeviceError& e) {
      if (!e.response_code()) throw;
      outcomes[i] =
          DownloadOutcome{planned.name, DownloadOutcome::Result::Refused, planned.value, e.what()};
      return false;
    } catch (const InputError& e) {
      waiting.emplace_back(i, e.what());
      return false;
    }
  };
  auto retry_waiting = [&] {
    for (bool progress = true; progress && !waiting.empty();) {
      progress = false;
      std::vector<std::pair<std::size_t, std::string>> again;
      again.swap(waiting);
      for (const auto& [i, why] : again) {
        if (interrupted && interrupted()) {
          waiting.emplace_back(i, why);
          continue;
        }
        progress = write(i) || progress;
      }
    }
  };
  std::size_t reached = 0;
  if (progress) progress(0, plan.values.size());
  try {
    session.RunMethod("__DDC__pre_download");
    for (; reached < plan.values.size(); ++reached) {
      if (progress && reached > 0) progress(reached, plan.values.size());
      if (interrupted && interrupted()) {
        report.error = "interrupted by the user";
        break;
      }
      const PlannedValue& planned = plan.values[reached];
      if (planned.action == PlannedValue::Action::Skip) {
        outcomes[reached] = DownloadOutcome{planned.name, DownloadOutcome::Result::Skipped,
                                            planned.value, planned.reason};
      } else if (planned.action == PlannedValue::Action::Unchanged) {
        outcomes[reached] =
            DownloadOutcome{planned.name, DownloadOutcome::Result::Unchanged, planned.value, ""};
      } else if (write(reached)) {
        retry_waiting();
      }
    }
    if (progress && !report.error) progress(reached, plan.values.size());
  } catch (const std::exception& e) {
    report.error = e.what();
  }
  for (const auto& [i, why] : waiting) {
    outcomes[i] = DownloadOutcome{
        plan.values[i].name,
        report.error ? DownloadOutcome::Result::Skipped : DownloadOutcome::Result::Refused,
        plan.values[i].value, report.error ? "not reached" : why};
  }
  for (std::size_t i = 0; i < plan.values.size(); ++i) {
    if (outcomes[i]) {
      report.values.push_back(std::move(*outcomes[i]));
    } else if (report.error) {
      report.values.push_back({plan.values[i].name, DownloadOutcome::Result::Skipped,
                               plan.values[i].value, "not reached"});
    }
  }
  try {
    session.RunMethod("__DDC__post_download");
  } catch (const std::exception& e) {
    const std::string text = std::string("restoring the access lock failed: ") + e.what();
    report.error = report.error ? *report.error + "; " + text : text;
  }
  return report;
}

}  // namespace ddhost
