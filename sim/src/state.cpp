/*
 * Persists the simulated device's state as a JSON file and rebuilds it on load. FactoryState
 * builds a default DeviceState from fixed identity values, giving each non-computed parameter
 * either a listed override or a generic default. Load returns that factory state when the file
 * does not exist; otherwise FromJson starts from it and overwrites each field after checking its
 * type and range, so any refusal fails the whole load. Save writes a uniquely named temporary file
 * beside the target, syncs it and renames it over the target. StateLock keeps one program per
 * state file through a separate ".lock" file held with flock, which the holder unlinks as it lets
 * go.
 */
#include "sim/state.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <thread>

#include "ddc/json_depth.hpp"
#include "parameter_table.hpp"

namespace sim {
namespace {

// FromJson refuses any file whose "format" differs from kFormat or whose "version" is not exactly
// kVersion; ToJson writes both.
constexpr const char* kFormat = "corvane80-sim-state";
constexpr int kVersion = 1;

using Json = nlohmann::json;

/// Values other than the generic defaults (first code, 0 or the lower limit, blanks).
const std::map<std::string_view, ParameterValue>& FactoryOverrides() {
  // Built once, on the first call. The keys view string literals, so they stay valid for the
  // program's life. FactoryState looks entries up by each definition's name while walking
  // Parameters(), so an entry naming a computed or unknown parameter is never used.
  static const std::map<std::string_view, ParameterValue> overrides = {
      {"SYSUNITMASSFLOW", 6.0},
      {"SYSUNITMASS", 1.0},
      {"SYSUNITVOLFLOW", 10.0},
      {"SYSUNITVOL", 2.0},
      {"SYSUNITSTDVOLFLOW", 6.0},
      {"SYSUNITSTDVOL", 1.0},
      {"SYSUNITDENSITY", 4.0},
      {"SYSUNITSTDDENSITY", 2.0},
      {"SYSPARAFLOWDAMPING", 1.0},
      {"SYSPARADENSITYDAMPING", 1.0},
      {"HMIASSIGNLINE", 1.0},
      {"HMIASSIGNLINE2", 6.0},
      {"HMIHUNDREDPERCENTMASSFLOW", 10000.0},
      {"HMIHUNDREDPERCENTVOLFLOW", 10.0},
      {"HMIHUNDREDPERCVALSTDVOLFL", 10.0},
      {"HMIFORMAT", 2.0},
      {"HMIDAMPING", 3.0},
      {"HMILCDCONTRAST", 50.0},
      {"HMILCDBACKLIGHT", 50.0},
      {"HMIDISPLAYTYPE", 4.0},
      {"COMMHARTPROTOCOL", 1.0},
      {"COMMHARTMANUFACTID", std::string("AVELUND")},
      {"COMMHARTDEVICEID", std::string("CORVANE80")},
      {"CURROUTPASSIGN", 2.0},
      {"CURROUTPSPAN", 5.0},
      {"CURROUTPASSIGNEDVAL20MA", 10000.0},
      {"CURROUTPTIMECONST", 1.0},
      {"CURROUTPSPAN2", 4.0},
      {"CURROUTPASSIGN2", 5.0},
      {"CURROUTPASSIGNEDVAL20MA2", 10.0},
      {"CURROUTPTIMECONST2", 1.0},
      {"PULSEFREQOUTPOPERATIONMODE", 1.0},
      {"FREQOUTPASSIGN", 2.0},
      {"FREQOUTPENDFREQ", 1000.0},
      {"FREQOUTPENDVAL", 10000.0},
      {"PULSEOUTPWIDTH", 100.0},
      {"STATEINPMINPULSEWIDTH", 50.0},
      {"TOTASSIGN1", 1.0},
      {"TOTUNITMASS1", 1.0},
      {"TOTUNITVOL1", 2.0},
      {"TOTUNITSTDVOL1", 1.0},
      {"TOTASSIGN2", 2.0},
      {"TOTUNITMASS2", 1.0},
      {"TOTUNITVOL2", 2.0},
      {"TOTUNITSTDVOL2", 1.0},
      {"TOTALLFAILSAFEMODE", 0.0},
      {"SUPERVISIONPRESENTSYSCONDSTRING", std::string("SYSTEM OK")},
      {"SUPERVISIONPREVIOUSSYSCONDSTRING", std::string("SYSTEM OK")},
      {"SUPERVISIONALARMDELAY", 0.0},
      {"PROCPARAEPDEMPTYADJUST", 200.0},
      {"PROCPARAEPDFULLADJUST", 1000.0},
      {"PROCPARAFIXREFDENSITY", 1000.0},
      {"PROCPARADENSITYSETVAL", 998.2},
      {"SENSCORIOLISPARACALFACTOR", 1.0},
      {"SENSCORIOLISPARASENSORTYPE", 80.0},
      {"SENSCORIOLISPARAFMIN", 60.0},
      {"SENSCORIOLISPARAFMAX", 120.0},
      {"SENSCORIOLISPARAFSTEP", 0.1},
      {"SENSCORIOLISPARAMINTEMPMEAS", 20.0},
      {"SENSCORIOLISPARAMAXTEMPMEAS", 20.0},
      {"SENSCORIOLISPARAMINTEMPCARR", 20.0},
      {"SENSCORIOLISPARAMAXTEMPCARR", 20.0},
      {"SERVICECORIOLISOSCFREQUENCY", 84.3},
      {"SERVICECORIOLISEXCITERCURRENT", 4.8},
      {"SERVICECORIOLISTUBEDAMPING", 120.0},
      {"SERVICECORIOLISCARRTUBEDAMPING", 20.0},
      {"SERVICECORIOLISOSCAMPLITUDE", 50.0},
      {"SERVICECORIOLISOGAINAMPLIFIER", 30.0},
      {"HWBLOCKTABLEENTRY2", 96.0},
      {"HWBLOCKTABLEENTRY3", 68.0},
      {"HWBLOCKTABLEENTRY4", 76.0},
      {"VERSIONINFODEVICENAME", std::string("CORVANE 80")},
      {"VERSIONINFODEVICEFAMILY", 80.0},
      {"VERSIONINFODEVICETYPE", 180.0},
      {"VERSIONINFODEVICEPRODID", std::string("7K5Q0601000")},
      {"VERSIONINFOSENSTYPE", std::string("CORVANE 80 DN25")},
      {"VERSIONINFOAMPSWREV", std::string("V2.00.06")},
      {"VERSIONINFOAMPLANGUAGEGROUP", 1.0},
      {"VERSIONINFOINPOUTPTYPE", 11.0},
      {"VERSIONINFOIOSWREV", 3.0},
      {"VERSIONINFOSUBINPOUTPTYPE1", 4.0},
      {"VERSIONINFOSUBINPOUTPTYPE2", 4.0},
      {"VERSIONINFOSUBINPOUTPTYPE3", 5.0},
      {"VERSIONINFOSUBINPOUTPTYPE4", 7.0},
      {"VERSIONINFODEVICESW", std::string("V2.00.06")},
      {"SENSCORIOLISPARANOMINALDIAMETERMM", 11.0},
      {"SENSCORIOLISPARANOMINALDIAMETERINCH", 11.0},
  };
  return overrides;
}

// For an enum this takes the first entry of def.codes, so def.codes must not be empty. For other
// kinds, a lower limit of 5 gives 5, while a lower limit of -10 or no limit gives 0.
ParameterValue GenericDefault(const ParameterDef& def) {
  switch (def.kind) {
    case ValueKind::kAscii:
      return std::string();
    case ValueKind::kEnum:
      return static_cast<double>(def.codes.front().first);
    default:
      break;
  }
  if (def.min && *def.min > 0) return *def.min;
  return 0.0;
}

/// A float parameter holds what the wire can carry, so that a saved state reads back the same.
ParameterValue Normalised(const ParameterDef& def, ParameterValue value) {
  // Rounding through float makes the stored double equal what a float can carry: 0.1 becomes
  // 0.100000001490116..., and it stays the same through a save and a load. Text values and
  // non-float kinds pass through unchanged.
  if (def.kind == ValueKind::kFloat) {
    if (auto* number = std::get_if<double>(&value)) *number = static_cast<float>(*number);
  }
  return value;
}

// Accepts only text that ParseDateText reads and DateExists confirms; anything else throws
// StateError and aborts the load.
hart::Date ParseDate(const std::string& text) {
  std::optional<hart::Date> date = hart::ParseDateText(text);
  if (date && hart::DateExists(*date)) return *date;
  throw StateError("identity.date \"" + text +
                   "\" is not a date YYYY-MM-DD of the calendar from 1900 to 2155");
}

// Reads object[key] and requires both its presence and its JSON type. For bool and string, low and
// high are ignored. The range is checked before the cast, so for example 300 is refused for a
// uint8_t rather than wrapped. The negated comparison also refuses a value that compares false
// with both bounds. For integral T a fraction is refused: polling_address 3.5 lies within 0 to 15
// but differs from its truncation 3. The section argument only labels the error message.
template <typename T>
T Field(const Json& object, const char* section, const char* key, T low, T high) {
  const std::string where = std::string(section) + "." + key;
  if (!object.contains(key)) throw StateError(where + " is missing");
  const Json& value = object.at(key);
  if constexpr (std::is_same_v<T, bool>) {
    if (!value.is_boolean()) throw StateError(where + " is not true or false");
    return value.get<bool>();
  } else if constexpr (std::is_same_v<T, std::string>) {
    if (!value.is_string()) throw StateError(where + " is not a text");
    return value.get<std::string>();
  } else {
    if (!value.is_number()) throw StateError(where + " is not a number");
    const double number = value.get<double>();
    if (!(number >= static_cast<double>(low) && number <= static_cast<double>(high))) {
      throw StateError(where + " = " + value.dump() + " is outside " + std::to_string(low) +
                       " to " + std::to_string(high));
    }
    if constexpr (std::is_integral_v<T>) {
      if (number != static_cast<double>(static_cast<T>(number))) {
        throw StateError(where + " = " + value.dump() + " is not a whole number");
      }
    }
    return static_cast<T>(number);
  }
}

/// A text the device sends as packed ASCII in `bytes` bytes: refused here when it could not be
/// sent, as a command-line write of it is refused.
std::string PackedText(const Json& object, const char* section, const char* key, int bytes) {
  // A non-empty problem text from hart::PackedAsciiProblem means the text does not fit; the
  // message names the field as section.key.
  auto text = Field<std::string>(object, section, key, {}, {});
  if (std::string problem = hart::PackedAsciiProblem(text, bytes); !problem.empty()) {
    throw StateError(std::string(section) + "." + key + ": " + problem);
  }
  return text;
}

// Produces the layout FromJson reads back. The date is written with hart::DateText, which
// ParseDate must accept on load. The "clock" section is written only when counted_at holds a
// value.
Json ToJson(const DeviceState& state) {
  Json parameters = Json::object();
  for (const auto& [name, value] : state.parameters) {
    // A parameter value is stored as a JSON number when it holds a double and as a JSON string
    // otherwise.
    if (const auto* number = std::get_if<double>(&value)) {
      parameters[name] = *number;
    } else {
      parameters[name] = std::get<std::string>(value);
    }
  }
  Json json{
      {"format", kFormat},
      {"version", kVersion},
      {"identity",
       {{"tag", state.tag},
        {"descriptor", state.descriptor},
        {"message", state.message},
        {"date", hart::DateText(state.date)},
        {"final_assembly_number", state.final_assembly_number},
        {"polling_address", state.polling_address},
        {"device_id", state.device_id},
        {"secondary_variable_code", state.secondary_variable_code},
        {"tertiary_variable_code", state.tertiary_variable_code},
        {"fourth_variable_code", state.fourth_variable_code}}},
      {"parameters", parameters},
      {"totalizers",
       {{"total1", state.total1},
        {"total2", state.total2},
        {"inventory1", state.inventory1},
        {"inventory2", state.inventory2}}},
      {"operating_seconds", state.operating_seconds},
      {"seconds_since_reset", state.seconds_since_reset},
      {"configuration_changed", state.configuration_changed},
  };
  if (state.counted_at) {
    json["clock"] = {{"boot", state.counted_at->boot},
                     {"since_boot", state.counted_at->since_boot},
                     {"wall", state.counted_at->wall}};
  }
  return json;
}

// Checks the header first, then that "identity", "parameters" and "totalizers" are objects, then
// the fields one by one. Every problem throws StateError, so the caller never receives a
// half-filled state. Parameters absent from the file keep their factory values, while parameters
// present in the file but unknown to the device are refused.
DeviceState FromJson(const Json& json) {
  // A "format" that is not a string compares unequal to kFormat and is refused in the same way as
  // a missing one.
  if (!json.is_object() || !json.contains("format") || json.at("format") != kFormat) {
    throw StateError(
        std::string("it is not a state file of the simulated Corvane 80 (no \"format\": \"") +
        kFormat + "\")");
  }
  // is_number_integer is false for 1.0, so a version written as 1.0 is refused here as not a whole
  // number.
  if (!json.contains("version") || !json.at("version").is_number_integer()) {
    throw StateError("its \"version\" is missing or not a whole number");
  }
  if (json.at("version") != kVersion) {
    throw StateError("it has version " + json.at("version").dump() +
                     "; this program reads version " + std::to_string(kVersion) + " only");
  }
  for (const char* section : {"identity", "parameters", "totalizers"}) {
    if (!json.contains(section) || !json.at(section).is_object()) {
      throw StateError(std::string("its \"") + section + "\" section is missing or not an object");
    }
  }
  // Starting from the factory state supplies every parameter the file omits, and the factory
  // device id when "device_id" is absent.
  DeviceState state = FactoryState();
  const Json& id = json.at("identity");
  // The byte counts 6, 12 and 24 are the packed sizes the device sends for tag, descriptor and
  // message.
  state.tag = PackedText(id, "identity", "tag", 6);
  state.descriptor = PackedText(id, "identity", "descriptor", 12);
  state.message = PackedText(id, "identity", "message", 24);
  state.date = ParseDate(Field<std::string>(id, "identity", "date", {}, {}));
  // 0xFFFFFF is the largest 24-bit number, 16777215.
  state.final_assembly_number =
      Field<std::uint32_t>(id, "identity", "final_assembly_number", 0, 0xFFFFFF);
  state.polling_address = Field<std::uint8_t>(id, "identity", "polling_address", 0, 15);
  // Files written before devices shared a line carry no device id: they keep the factory one.
  if (id.contains("device_id")) {
    state.device_id = Field<std::uint32_t>(id, "identity", "device_id", 0, 0xFFFFFF);
  }
  state.secondary_variable_code =
      Field<std::uint8_t>(id, "identity", "secondary_variable_code", 0, 255);
  state.tertiary_variable_code =
      Field<std::uint8_t>(id, "identity", "tertiary_variable_code", 0, 255);
  state.fourth_variable_code = Field<std::uint8_t>(id, "identity", "fourth_variable_code", 0, 255);

  // Each entry must name a known, stored (non-computed) parameter. Text parameters must be strings
  // that CheckText accepts, and the others numbers that CheckValue accepts, where 0 from either
  // means accepted. Numbers are rounded as in FactoryState, so a value read back equals the one
  // that was saved.
  for (const auto& [name, value] : json.at("parameters").items()) {
    const ParameterDef* def = FindParameter(name);
    if (def == nullptr || IsComputed(name)) {
      throw StateError("parameters." + name + " is not a stored parameter of this device");
    }
    if (def->kind == ValueKind::kAscii) {
      if (!value.is_string() || CheckText(*def, value.get<std::string>()) != 0) {
        throw StateError("parameters." + name + " is not a text of up to " +
                         std::to_string(def->size) + " printable ASCII characters");
      }
      state.parameters[name] = value.get<std::string>();
    } else {
      if (!value.is_number() || CheckValue(*def, value.get<double>()) != 0) {
        throw StateError("parameters." + name + " = " + value.dump() +
                         " is not a value the parameter accepts");
      }
      state.parameters[name] = Normalised(*def, value.get<double>());
    }
  }
  const Json& totals = json.at("totalizers");
  // Totals may be negative, but the running times and clock readings below must lie between 0 and
  // kHuge.
  constexpr double kHuge = 1e30;
  state.total1 = Field<double>(totals, "totalizers", "total1", -kHuge, kHuge);
  state.total2 = Field<double>(totals, "totalizers", "total2", -kHuge, kHuge);
  state.inventory1 = Field<double>(totals, "totalizers", "inventory1", -kHuge, kHuge);
  state.inventory2 = Field<double>(totals, "totalizers", "inventory2", -kHuge, kHuge);
  // These three fields sit at the top level of the file; "state" only labels them in error
  // messages.
  state.operating_seconds = Field<double>(json, "state", "operating_seconds", 0, kHuge);
  state.seconds_since_reset = Field<double>(json, "state", "seconds_since_reset", 0, kHuge);
  state.configuration_changed = Field<bool>(json, "state", "configuration_changed", false, true);
  // "clock" is optional. Without it, counted_at keeps the value from FactoryState, which never
  // sets it.
  if (json.contains("clock")) {
    const Json& clock = json.at("clock");
    if (!clock.is_object()) throw StateError("its \"clock\" section is not an object");
    Instant at;
    at.boot = Field<std::string>(clock, "clock", "boot", {}, {});
    at.since_boot = Field<double>(clock, "clock", "since_boot", 0, kHuge);
    at.wall = Field<double>(clock, "clock", "wall", 0, kHuge);
    state.counted_at = at;
  }
  return state;
}

// Turns an errno value into its message text for the errors below.
std::string SystemError(int error) {
  return std::strerror(error);
}

}  // namespace

// The identity is fixed here, while device_id keeps DeviceState's own default. Each non-computed
// parameter gets its override when one exists and its generic default otherwise, rounded like
// loaded values so that factory and loaded states compare alike.
DeviceState FactoryState() {
  DeviceState state;
  state.tag = "CV80";
  state.descriptor = "CORIOLIS FLOW";
  state.message = "AVELUND CORVANE 80";
  state.date = {15, 1, 2024};
  state.final_assembly_number = 805001;
  state.polling_address = 6;
  state.secondary_variable_code = 5;
  state.tertiary_variable_code = 7;
  state.fourth_variable_code = 9;
  const auto& overrides = FactoryOverrides();
  for (const auto& def : Parameters()) {
    if (IsComputed(def.name)) continue;
    const auto found = overrides.find(def.name);
    state.parameters[std::string(def.name)] =
        Normalised(def, found != overrides.end() ? found->second : GenericDefault(def));
  }
  return state;
}

// A missing file is not an error: it yields the factory state, and nothing is written until Save.
// Every other failure throws StateError naming the path. Errors from FromJson are rewrapped with
// the path and the advice, including nlohmann exceptions that its own checks do not catch first.
DeviceState Load(const std::filesystem::path& path) {
  std::error_code error;
  // The error_code overload does not throw. When it reports an error, for example a parent folder
  // that cannot be read, existence is unknown, so this throws rather than silently starting from
  // the factory state.
  if (!std::filesystem::exists(path, error)) {
    if (error) {
      throw StateError("cannot tell whether the device state file " + path.string() +
                       " exists: " + error.message());
    }
    return FactoryState();
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    throw StateError("cannot open the device state file " + path.string() + ": " +
                     SystemError(errno) + "; check its permissions");
  }
  std::stringstream text;
  text << in.rdbuf();
  const std::string advice =
      "; repair it, or delete it to start the simulated device from its factory state";
  Json json;
  try {
    json = ddc::ParseJsonWithin(text.str());
  } catch (const std::exception& e) {
    throw StateError("the device state file " + path.string() + " is not valid JSON (" + e.what() +
                     ")" + advice);
  }
  try {
    return FromJson(json);
  } catch (const StateError& e) {
    throw StateError("the device state file " + path.string() + " is refused: " + e.what() +
                     advice);
  } catch (const Json::exception& e) {
    throw StateError("the device state file " + path.string() + " is refused: " + e.what() +
                     advice);
  }
}

// mkostemp replaces the Xs in pattern's buffer in place, so temporary is taken from pattern only
// after that call. The temporary sits in the same folder as the target, so the final rename stays
// within one file system and swaps the whole file in one step: readers see either the old file or
// the complete new one.
void Save(const DeviceState& state, const std::filesystem::path& path) {
  const std::string text = ToJson(state).dump(2) + "\n";
  // A name of its own per save: two programs saving at once never replace each other's file.
  std::string pattern = path.string() + ".XXXXXX";
  hart::UniqueFd fd(::mkostemp(pattern.data(), O_CLOEXEC));
  if (!fd) {
    throw StateError("cannot write a new device state file beside " + path.string() + ": " +
                     SystemError(errno) + "; check that its folder exists and is writable");
  }
  const std::filesystem::path temporary = pattern;
  // Closes the descriptor and removes the half-written temporary before throwing, so a failed save
  // leaves no stray file and the old state file untouched.
  auto fail = [&](const std::string& what, int error) {
    fd.Reset();
    std::error_code ignored;
    std::filesystem::remove(temporary, ignored);
    throw StateError(what + " " + temporary.string() + ": " + SystemError(error) +
                     "; free space on its file system or choose another state file");
  };
  std::size_t written = 0;
  // A write may store fewer bytes than asked, so this loops until all are written; EINTR means
  // interrupted before writing, and the write is simply retried.
  while (written < text.size()) {
    const ssize_t n = ::write(fd.get(), text.data() + written, text.size() - written);
    if (n < 0) {
      if (errno == EINTR) continue;
      fail("cannot write the device state file", errno);
    }
    written += static_cast<std::size_t>(n);
  }
  // mkostemp creates the file with mode 0600, so it is widened to 0644 before it takes the place
  // of the state file.
  if (::fchmod(fd.get(), 0644) != 0) fail("cannot set the mode of the device state file", errno);
  // The contents are flushed to disk before the rename, so a crash right after the rename cannot
  // leave the target name on an empty or partial file.
  if (::fsync(fd.get()) != 0) fail("cannot flush the device state file", errno);
  // Release hands the descriptor over, so if fail runs here it does not close it a second time.
  if (::close(fd.Release()) != 0) fail("cannot flush the device state file", errno);
  if (std::rename(temporary.c_str(), path.c_str()) != 0) {
    // errno is saved because the remove below may overwrite it.
    const int error = errno;
    std::error_code ignored;
    std::filesystem::remove(temporary, ignored);
    throw StateError("cannot replace the device state file " + path.string() + ": " +
                     SystemError(error));
  }
}

// Within one boot (equal, non-empty boot texts) the since_boot difference is used, which a change
// of the wall clock does not affect; otherwise the wall difference is used. The result is clamped
// at 0: with then {boot "a", since_boot 100, wall 5000} and now {boot "a", since_boot 160, wall
// 4000} it is 60; with different boots it is 4000 - 5000, clamped to 0.
double SecondsBetween(const Instant& then, const Instant& now) {
  const bool same_boot = !then.boot.empty() && then.boot == now.boot;
  return std::max(0.0, same_boot ? now.since_boot - then.since_boot : now.wall - then.wall);
}

StateLock StateLock::Acquire(const std::filesystem::path& state_file,
                             std::chrono::milliseconds wait) {
  // The lock is on a file of its own: the state file is replaced by every save, and a lock on
  // the replaced file would no longer keep anybody out.
  std::filesystem::path lock_file = state_file;
  lock_file += ".lock";
  // steady_clock is used so that a change of the wall clock cannot stretch or cut the wait.
  const auto deadline = std::chrono::steady_clock::now() + wait;
  hart::UniqueFd fd;
  auto open = [&] {
    fd = hart::UniqueFd(::open(lock_file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644));
    if (!fd) {
      throw StateError("cannot open the lock file " + lock_file.string() +
                       " of the device state: " + SystemError(errno) +
                       "; check that its folder exists and is writable");
    }
  };
  // A holder removes the file as it lets go; a lock taken on the removed file would keep
  // nobody out, so the lock counts only while the path still names the locked file.
  auto still_named = [&] {
    // The lock only counts when the open descriptor and the path name the same device and inode.
    struct stat locked {};
    struct stat named {};
    return ::fstat(fd.get(), &locked) == 0 && ::stat(lock_file.c_str(), &named) == 0 &&
           locked.st_dev == named.st_dev && locked.st_ino == named.st_ino;
  };
  open();
  for (;;) {
    // LOCK_NB makes flock return at once, with EWOULDBLOCK, while another program holds the lock.
    // When the lock was taken on a file the holder has since unlinked, the path is opened again
    // and the loop retries.
    if (::flock(fd.get(), LOCK_EX | LOCK_NB) == 0) {
      if (still_named()) break;
      open();
      continue;
    }
    if (errno == EINTR) continue;
    if (errno != EWOULDBLOCK) {
      throw StateError("cannot lock " + lock_file.string() + ": " + SystemError(errno));
    }
    // With a wait of zero this throws after the first refused try.
    if (std::chrono::steady_clock::now() >= deadline) {
      char holder[32] = {};
      // Reads up to 31 bytes of the holder's pid and keeps only the digits, so "1234\n" becomes
      // "1234"; an empty or unreadable file just leaves the process out of the message.
      const ssize_t n = ::pread(fd.get(), holder, sizeof holder - 1, 0);
      std::string pid = n > 0 ? std::string(holder, static_cast<std::size_t>(n)) : "";
      pid.erase(std::remove_if(pid.begin(), pid.end(), [](char c) { return c < '0' || c > '9'; }),
                pid.end());
      throw StateError("the simulated device of " + state_file.string() +
                       " is held by another program" +
                       (pid.empty() ? std::string() : " (process " + pid + ")") +
                       "; wait until it ends (stop a ddhost simulate with Ctrl-C), or give this "
                       "program another state file with --device sim://PATH");
    }
    // The holder is polled every 20 ms, so a wait can run up to about 20 ms past the deadline.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  const std::string pid = std::to_string(::getpid()) + "\n";
  // The pid only helps a waiting program name the holder; failing to write it is no reason to
  // refuse the device.
  if (::ftruncate(fd.get(), 0) == 0) {
    [[maybe_unused]] const ssize_t n = ::pwrite(fd.get(), pid.data(), pid.size(), 0);
  }
  // The returned lock owns the descriptor; the lock lasts until Release, through the destructor or
  // an assignment.
  return StateLock(std::move(fd), lock_file);
}

// Lets go of this object's own lock, unlinking its lock file, before taking over the other's. The
// self-check stops a self-move from releasing the lock it is about to keep.
StateLock& StateLock::operator=(StateLock&& other) noexcept {
  if (this != &other) {
    Release();
    fd_ = std::move(other.fd_);
    file_ = std::move(other.file_);
  }
  return *this;
}

StateLock::~StateLock() {
  Release();
}

// Returns at once when no descriptor is held, so a second call or a call on a moved-from lock does
// nothing. The file is unlinked before the descriptor closes. Closing first would let a waiter
// lock the old file just before the unlink; a third program would then create a new file and lock
// it too.
void StateLock::Release() {
  if (!fd_) return;
  // Removed while still held: a program that opened it meanwhile sees that the path no longer
  // names its file and opens the path again.
  ::unlink(file_.c_str());
  fd_ = hart::UniqueFd();
}

}  // namespace sim
