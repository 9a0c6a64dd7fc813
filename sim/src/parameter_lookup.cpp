#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

#include "hart/status.hpp"
#include "parameter_table.hpp"

namespace sim {
namespace {

constexpr std::array<std::string_view, 25> kComputed = {"MEASVARMASSFLOW",
                                                        "MEASVARVOLFLOW",
                                                        "MEASVARSTDVOLFLOW",
                                                        "MEASVARDENSITY",
                                                        "MEASVARSTDDENSITY",
                                                        "MEASVARTEMPERATURE",
                                                        "TOTSUM1",
                                                        "TOTSUM2",
                                                        "TOTOVERFLOW1",
                                                        "TOTOVERFLOW2",
                                                        "TOTSUMTOT1",
                                                        "TOTSUMTOT2",
                                                        "TOTSUMINVENT1",
                                                        "TOTSUMINVENT2",
                                                        "TOTOVERFLOWINVENT1",
                                                        "TOTOVERFLOWINVENT2",
                                                        "TOTSUMINVENTTOT1",
                                                        "TOTSUMINVENTTOT2",
                                                        "SUPERVISIONOPERATIONHOURS",
                                                        "SUPERVISIONOPERATIONHOURSSINCERESET",
                                                        "CURROUTPNOMINALCURR",
                                                        "CURROUTPNOMINALCURR2",
                                                        "FREQOUTPNOMINALVAL",
                                                        "STATERELOUTPNOMINALSTATE",
                                                        "COMMHARTBUSADDRESS"};

struct OneShot {
  std::string_view name;
  std::array<int, 5> actions;  // accepted values; 0 (no action) is always among them
  int count;
};

constexpr std::array<OneShot, 6> kOneShots = {{
    {"HMITST", {0, 1}, 2},
    {"SUPERVISIONRST", {0, 1, 2, 3, 10}, 5},
    {"TOTRST1", {0, 1}, 2},
    {"TOTRST2", {0, 1}, 2},
    {"TOTALLRST", {0, 1}, 2},
    {"PROCPARARESTOREORIG", {0, 1}, 2},
}};

const OneShot* FindOneShot(std::string_view name) {
  for (const auto& shot : kOneShots) {
    if (shot.name == name) return &shot;
  }
  return nullptr;
}

}  // namespace

const ParameterDef* FindParameter(int table, int sub_index, int number) {
  for (const auto& def : Parameters()) {
    if (def.table == table && def.sub_index == sub_index && def.number == number) return &def;
  }
  return nullptr;
}

const ParameterDef* FindParameter(std::string_view name) {
  for (const auto& def : Parameters()) {
    if (def.name == name) return &def;
  }
  return nullptr;
}

bool IsComputed(std::string_view name) {
  return IsOneShot(name) || std::find(kComputed.begin(), kComputed.end(), name) != kComputed.end();
}

bool IsOneShot(std::string_view name) {
  return FindOneShot(name) != nullptr;
}

namespace response = hart::response;

std::uint8_t CheckValue(const ParameterDef& def, double value) {
  if (!std::isfinite(value)) return response::kInvalidSelection;
  switch (def.kind) {
    case ValueKind::kEnum:
      return std::find(def.codes.begin(), def.codes.end(), value) == def.codes.end()
                 ? response::kInvalidSelection
                 : response::kSuccess;
    case ValueKind::kUnsigned:
    case ValueKind::kInteger: {
      if (value != std::floor(value)) return response::kInvalidSelection;
      if (const OneShot* shot = FindOneShot(def.name)) {
        const auto end = shot->actions.begin() + shot->count;
        return std::find(shot->actions.begin(), end, value) == end ? response::kInvalidSelection
                                                                   : response::kSuccess;
      }
      const double bits = 8.0 * def.size;
      const double high =
          def.kind == ValueKind::kUnsigned ? std::exp2(bits) - 1 : std::exp2(bits - 1) - 1;
      const double low = def.kind == ValueKind::kUnsigned ? 0 : -std::exp2(bits - 1);
      if (value > high) return response::kParameterTooLarge;
      if (value < low) return response::kParameterTooSmall;
      return response::kSuccess;
    }
    case ValueKind::kFloat:
      // Limits as the wire carries them: a float cannot hold 1e21 exactly.
      if (def.max && value > static_cast<float>(*def.max)) return response::kParameterTooLarge;
      if (def.min && value < static_cast<float>(*def.min)) return response::kParameterTooSmall;
      return response::kSuccess;
    case ValueKind::kAscii:
      return response::kInvalidSelection;
  }
  return response::kInvalidSelection;
}

std::uint8_t CheckText(const ParameterDef& def, std::string_view text) {
  if (def.kind != ValueKind::kAscii || text.size() > def.size) {
    return response::kInvalidSelection;
  }
  for (char c : text) {
    if (c < 0x20 || c > 0x7E) return response::kInvalidSelection;
  }
  return response::kSuccess;
}

}  // namespace sim
