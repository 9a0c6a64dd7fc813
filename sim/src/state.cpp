#include "sim/state.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "parameter_table.hpp"

namespace sim {
namespace {

constexpr const char* kFormat = "corvane80-sim-state";
constexpr int kVersion = 1;

using Json = nlohmann::json;

/// Values other than the generic defaults (first code, 0 or the lower limit, blanks).
const std::map<std::string_view, ParameterValue>& FactoryOverrides() {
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

ParameterValue GenericDefault(const ParameterDef& def) {
  switch (def.kind) {
    case ValueKind::kAscii:
      return std::string();
    case ValueKind::kEnum:
      return static_cast<double>(def.codes.front());
    default:
      break;
  }
  if (def.min && *def.min > 0) return *def.min;
  return 0.0;
}

/// A float parameter holds what the wire can carry, so that a saved state reads back the same.
ParameterValue Normalised(const ParameterDef& def, ParameterValue value) {
  if (def.kind == ValueKind::kFloat) {
    if (auto* number = std::get_if<double>(&value)) *number = static_cast<float>(*number);
  }
  return value;
}

hart::Date ParseDate(const std::string& text) {
  if (std::optional<hart::Date> date = hart::ParseDateText(text)) return *date;
  throw StateError("identity.date \"" + text + "\" is not a date YYYY-MM-DD from 1900 to 2155");
}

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

std::string Text(const Json& object, const char* section, const char* key, std::size_t size) {
  auto text = Field<std::string>(object, section, key, {}, {});
  if (text.size() > size) {
    throw StateError(std::string(section) + "." + key + " is longer than " + std::to_string(size) +
                     " characters");
  }
  return text;
}

Json ToJson(const DeviceState& state) {
  Json parameters = Json::object();
  for (const auto& [name, value] : state.parameters) {
    if (const auto* number = std::get_if<double>(&value)) {
      parameters[name] = *number;
    } else {
      parameters[name] = std::get<std::string>(value);
    }
  }
  return Json{
      {"format", kFormat},
      {"version", kVersion},
      {"identity",
       {{"tag", state.tag},
        {"descriptor", state.descriptor},
        {"message", state.message},
        {"date", hart::DateText(state.date)},
        {"final_assembly_number", state.final_assembly_number},
        {"polling_address", state.polling_address},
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
}

DeviceState FromJson(const Json& json) {
  if (!json.is_object() || !json.contains("format") || json.at("format") != kFormat) {
    throw StateError(
        std::string("it is not a state file of the simulated Corvane 80 (no \"format\": \"") +
        kFormat + "\")");
  }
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
  DeviceState state = FactoryState();
  const Json& id = json.at("identity");
  state.tag = Text(id, "identity", "tag", 8);
  state.descriptor = Text(id, "identity", "descriptor", 16);
  state.message = Text(id, "identity", "message", 32);
  state.date = ParseDate(Field<std::string>(id, "identity", "date", {}, {}));
  state.final_assembly_number =
      Field<std::uint32_t>(id, "identity", "final_assembly_number", 0, 0xFFFFFF);
  state.polling_address = Field<std::uint8_t>(id, "identity", "polling_address", 0, 15);
  state.secondary_variable_code =
      Field<std::uint8_t>(id, "identity", "secondary_variable_code", 0, 255);
  state.tertiary_variable_code =
      Field<std::uint8_t>(id, "identity", "tertiary_variable_code", 0, 255);
  state.fourth_variable_code = Field<std::uint8_t>(id, "identity", "fourth_variable_code", 0, 255);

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
  constexpr double kHuge = 1e30;
  state.total1 = Field<double>(totals, "totalizers", "total1", -kHuge, kHuge);
  state.total2 = Field<double>(totals, "totalizers", "total2", -kHuge, kHuge);
  state.inventory1 = Field<double>(totals, "totalizers", "inventory1", -kHuge, kHuge);
  state.inventory2 = Field<double>(totals, "totalizers", "inventory2", -kHuge, kHuge);
  state.operating_seconds = Field<double>(json, "state", "operating_seconds", 0, kHuge);
  state.seconds_since_reset = Field<double>(json, "state", "seconds_since_reset", 0, kHuge);
  state.configuration_changed = Field<bool>(json, "state", "configuration_changed", false, true);
  return state;
}

std::string SystemError(int error) {
  return std::strerror(error);
}

}  // namespace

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

DeviceState Load(const std::filesystem::path& path) {
  std::error_code error;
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
    json = Json::parse(text.str());
  } catch (const Json::exception& e) {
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

void Save(const DeviceState& state, const std::filesystem::path& path) {
  const std::string text = ToJson(state).dump(2) + "\n";
  std::filesystem::path temporary = path;
  temporary += ".tmp";
  const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    throw StateError("cannot write the device state file " + temporary.string() + ": " +
                     SystemError(errno) + "; check that its folder exists and is writable");
  }
  std::size_t written = 0;
  while (written < text.size()) {
    const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
    if (n < 0) {
      if (errno == EINTR) continue;
      const int saved = errno;
      ::close(fd);
      std::error_code ignored;
      std::filesystem::remove(temporary, ignored);
      throw StateError("cannot write the device state file " + temporary.string() + ": " +
                       SystemError(saved));
    }
    written += static_cast<std::size_t>(n);
  }
  const bool synced = ::fsync(fd) == 0;
  const int sync_error = errno;
  const bool closed = ::close(fd) == 0;
  if (!synced || !closed) {
    const int saved = synced ? errno : sync_error;
    std::error_code ignored;
    std::filesystem::remove(temporary, ignored);
    throw StateError("cannot flush the device state file " + temporary.string() + ": " +
                     SystemError(saved));
  }
  if (std::rename(temporary.c_str(), path.c_str()) != 0) {
    const int saved = errno;
    std::error_code ignored;
    std::filesystem::remove(temporary, ignored);
    throw StateError("cannot replace the device state file " + path.string() + ": " +
                     SystemError(saved));
  }
}

}  // namespace sim
