// Current values of variables: the value store, value parsing and configuration files.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "ddc/variant.hpp"

namespace ddhost {

/// Input that the user gave was wrong (a value, a file, a name). The message says what and what to
/// do; ddhost exits with status 2 and has done nothing.
class InputError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// Whether a failure is the user's to mend (exit status 2): input they gave, or a module or
/// registry file they chose that cannot be used. A host operation's failure (ddc::HostError, a
/// null object among them) can only come from a fault of the component or of ddhost itself.
bool IsUsersMistake(const std::exception& failure);

/// A value given on the command line or in a configuration file: an integer (16-bit when it
/// fits, else 32-bit), else a finite floating-point number, else the text as it is.
ddc::Variant ParseValue(std::string_view text);

/// How a configuration file keeps a text that is not UTF-8 (a device's Latin-1 text): as
/// {"latin1": TEXT}, where each character of TEXT is the byte of the same number.
inline constexpr char kLatin1Key[] = "latin1";
/// Whether text is well-formed UTF-8, which JSON carries as it is.
bool IsUtf8(std::string_view text);
/// Each byte as the character of the same number, in UTF-8.
std::string Latin1ToUtf8(std::string_view bytes);
/// The bytes of a UTF-8 text whose characters are all U+0000 to U+00FF; nothing otherwise.
std::optional<std::string> Utf8ToLatin1(std::string_view text);

/// A single-precision float as people read it: the seven significant digits it carries, no
/// more, since further digits would only show the rounding of the conversion to double.
std::string SingleFloatText(double value);

/// The value a variable has before anything set it: 0 of the kind its type calls for, "" for
/// texts, 16-bit 0 when the type is not known.
ddc::Variant DefaultValue(std::optional<std::int32_t> type_code, std::optional<std::int16_t> size);

struct NamedValue {
  std::string name;
  ddc::Variant value;
  /// Where the value was given ("--set", "configuration FILE"), for messages.
  std::string origin;
};

/// Parses NAME=VALUE arguments. Throws InputError for an argument without a name or '='.
std::vector<NamedValue> ParseAssignments(const std::vector<std::string>& arguments);

/// What of a configuration file becomes current values.
enum class ConfigPart {
  Values,
  /// Also the identity that an upload keeps under "device" (manufacturer id, device id, ...).
  ValuesAndIdentity,
};

/// Reads a configuration file: {"values": {NAME: raw | {"value": raw, ...}, ...}, ...}. Other
/// fields are ignored. Throws InputError naming the file and what is wrong with it.
std::vector<NamedValue> LoadConfig(const std::filesystem::path& file,
                                   ConfigPart part = ConfigPart::Values);

/// LoadConfig on a text already read; `file` names it in messages. Throws nothing but InputError,
/// whatever the text holds.
std::vector<NamedValue> ParseConfig(std::string_view text, const std::filesystem::path& file,
                                    ConfigPart part = ConfigPart::Values);

/// What the host never shows, keeps in a file or logs as it is: access codes. The host library
/// names no item of any description, so the command-line layer says which variables carry codes
/// and which code values are a device's constants.
struct Secrets {
  /// Variables whose values are access codes: shown as kConcealed, never written to a
  /// configuration file (the lock level they open is kept instead).
  std::vector<std::string> variables;
  /// Code values that a trace conceals wherever a method moves them through one of `variables`.
  std::vector<double> codes;
  /// Set while a transaction that carries one of `variables` is on the wire, so that a frame log
  /// can mask its data.
  bool on_wire = false;

  bool IsSecret(std::string_view name) const;
  bool IsCode(double value) const;
};

/// What people see in place of a secret value.
inline constexpr std::string_view kConcealed = "****";

/// The host's current values. Variables that were never set are not stored: their value is the
/// default of their type (DefaultValue).
class ValueStore {
 public:
  void Set(const std::string& name, ddc::Variant value);
  const ddc::Variant* Find(const std::string& name) const;
  /// Forgets a value: the variable is back at the default of its type.
  void Erase(const std::string& name);
  /// Every stored value, to put back what a trial changed.
  const std::map<std::string, ddc::Variant, std::less<>>& All() const { return values_; }
  /// Grows at every change, so that derived state can tell whether it is stale.
  std::uint64_t Revision() const { return revision_; }
  /// Whether the value was set or forgotten after the store was at `revision`.
  bool ChangedSince(std::string_view name, std::uint64_t revision) const {
    auto it = changed_at_.find(name);
    return it != changed_at_.end() && it->second > revision;
  }

 private:
  std::map<std::string, ddc::Variant, std::less<>> values_;
  /// The revision of each name's last change.
  std::map<std::string, std::uint64_t, std::less<>> changed_at_;
  std::uint64_t revision_ = 0;
};

}  // namespace ddhost
