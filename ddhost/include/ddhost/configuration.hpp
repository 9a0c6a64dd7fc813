// Configuration backup and restore: what an upload reads into a configuration file, and how a
// download checks such a file against the connected device before writing it back.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ddc/data_model.hpp"
#include "ddhost/describe.hpp"
#include "ddhost/device.hpp"

namespace ddhost {

inline constexpr const char* kConfigurationFormat = "ddhost-configuration";
inline constexpr int kConfigurationVersion = 1;

/// Told how far a long phase is: once with 0 before its first transaction, then after each item
/// with the items done and the items in all.
using Progress = std::function<void(std::size_t done, std::size_t total)>;
using UploadProgress = Progress;

/// The variables an upload saves: the valid variables of the menus, each once, in menu order.
std::vector<std::string> UploadVariables(Host& host, const std::vector<std::string>& menus);

/// The menus an upload reads: the session's profile names them, else the kernel information's
/// upload menu.
std::vector<std::string> UploadMenus(const DeviceSession& session,
                                     const Ref<ddc::IKernelInformation>& info);

/// Reads every upload variable from the connected device and returns the configuration document.
/// Throws DeviceError when any variable cannot be read: a backup with gaps would restore a
/// different device than the one it was taken from.
Json Upload(DeviceSession& session, const Ref<ddc::IKernelInformation>& info,
            const UploadProgress& progress = nullptr);

/// Writes the document beside `file` first and renames it over `file`, so that a reader never
/// sees half a file. Throws InputError naming the file, the reason of the step that failed and
/// `option`, the option with which the user named the file, when that fails.
void WriteConfigurationFile(const Json& doc, const std::filesystem::path& file,
                            std::string_view option = "-o FILE");

/// WriteConfigurationFile for any text (an export in another format).
void WriteFileAtomically(std::string_view text, const std::filesystem::path& file,
                         std::string_view option = "-o FILE");

/// Whether a value of a configuration file and one of the device are the same setting (packed
/// texts come back padded with blanks), as a download decides that a value is unchanged.
bool SameConfigurationValue(const ddc::Variant& a, const ddc::Variant& b);

/// Puts the host's current values of `names` into the configuration file `file` (identity
/// values where the file keeps the identity, the others among its values, with their English
/// texts), notes the time of the change, and replaces the file as WriteConfigurationFile does.
/// Everything else in the file stays as it was. Throws InputError when the file cannot be read
/// or written.
void UpdateConfigurationFile(Host& host, const std::vector<std::string>& names,
                             const std::filesystem::path& file);

/// One value of a checked configuration file.
struct PlannedValue {
  enum class Action { Write, Unchanged, Skip };
  std::string name;
  /// The value as the variable holds it (enumeration texts turned into codes).
  ddc::Variant value;
  /// The device's value before the download; nothing when the device's configuration made the
  /// variable invalid, so that it was not read.
  std::optional<ddc::Variant> device_value;
  Action action = Action::Write;
  /// Why a value is skipped.
  std::string reason;
};

struct DownloadPlan {
  /// Every reason the file is refused; nothing may be written when there is one.
  std::vector<std::string> problems;
  /// What the user should know but does not stop the download (another device id, ...).
  std::vector<std::string> notes;
  /// In write order: a value comes after those whose writes change what its validity, handling
  /// or attributes read (DeviceSession::DependencyOrder).
  std::vector<PlannedValue> values;
};

/// Checks the whole file against the connected device: format, identity, description version,
/// names, and every value under the configuration the file sets, at the access level the
/// download opens. Sends only reads. Leaves the host's values as the device has them.
DownloadPlan PlanDownload(DeviceSession& session, const Ref<ddc::IKernelInformation>& info,
                          const std::filesystem::path& file);

struct DownloadOutcome {
  enum class Result { Written, Unchanged, Skipped, Refused };
  std::string name;
  Result result = Result::Unchanged;
  ddc::Variant value;
  /// The device's response text for a refusal, the reason for a skip.
  std::string detail;
};

struct DownloadReport {
  std::vector<DownloadOutcome> values;
  /// What stopped the download before its end (a failed pre-download method, a lost link).
  std::optional<std::string> error;
  bool AnyRefused() const;
};

/// Writes a plan without problems: the pre-download method, each value that differs from the
/// device's in plan order (a refusal is reported and the next value follows; a value that the
/// device's present configuration makes invalid is tried again after each later write), and the
/// post-download method in every case, so that the device's lock is back where it was. When
/// `interrupted` answers true before a value, no further value is written.
DownloadReport Download(DeviceSession& session, const DownloadPlan& plan,
                        const std::function<bool()>& interrupted = nullptr,
                        const Progress& progress = nullptr);

/// The text of an enumeration value in a language's section, as people read it (bit
/// enumerations: the set bits' texts joined by ", "); nothing for other types or an unknown code.
std::optional<std::string> EnumerationValueText(const HostVariableItem& variable,
                                                const ddc::Variant& value,
                                                std::string_view section);

/// EnumerationValueText in English, as configuration files and JSON output keep it.
std::optional<std::string> EnglishValueText(const HostVariableItem& variable,
                                            const ddc::Variant& value);

}  // namespace ddhost
