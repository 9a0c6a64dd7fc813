// Value parsing, configuration files and the value store.
#include "ddhost/values.hpp"

#include "ddc/json_depth.hpp"

#include <algorithm>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <limits>
#include <sstream>

#include <nlohmann/json.hpp>

#include "ddc/errors.hpp"
#include "ddc/host/variable.hpp"

namespace ddhost {

namespace {

// The narrowest type that holds the value is chosen: 300 gives i16, 40000 gives i32, and
// 3000000000 gives f64.
ddc::Variant FromInteger(long long v) {
  if (v >= std::numeric_limits<std::int16_t>::min() &&
      v <= std::numeric_limits<std::int16_t>::max()) {
    return ddc::Variant::i16(static_cast<std::int16_t>(v));
  }
  if (v >= std::numeric_limits<std::int32_t>::min() &&
      v <= std::numeric_limits<std::int32_t>::max()) {
    return ddc::Variant::i32(static_cast<std::int32_t>(v));
  }
  return ddc::Variant::f64(static_cast<double>(v));
}

std::optional<ddc::Variant> ParseNumber(std::string_view text) {
  std::string_view digits = text;
  // from_chars takes no '+', but "+5" is plainly the number 5.
  if (!digits.empty() && digits.front() == '+' && digits.size() > 1 && digits[1] != '-') {
    digits.remove_prefix(1);
  }
  const char* first = digits.data();
  const char* last = digits.data() + digits.size();
  if (first == last) return std::nullopt;
  long long integer = 0;
  auto [iend, iec] = std::from_chars(first, last, integer);
  // The integer parse must consume all the text, so "1.5" and "1e3" go on to the double parse and
  // "5 " is not a number at all.
  if (iec == std::errc() && iend == last) return FromInteger(integer);
  double real = 0;
  auto [fend, fec] = std::from_chars(first, last, real);
  // An integer too large for 64 bits fails above with result_out_of_range and lands here.
  if (fec == std::errc() && fend == last && std::isfinite(real)) return ddc::Variant::f64(real);
  return std::nullopt;
}

ddc::Variant FromJson(const nlohmann::json& raw, const std::filesystem::path& file,
                      const std::string& name) {
  if (raw.is_number_integer()) {
    if (raw.is_number_unsigned()) {
      auto v = raw.get<unsigned long long>();
      // An unsigned value above the largest long long becomes a double and may lose its lowest
      // digits.
      if (v > static_cast<unsigned long long>(std::numeric_limits<long long>::max())) {
        return ddc::Variant::f64(static_cast<double>(v));
      }
      return FromInteger(static_cast<long long>(v));
    }
    return FromInteger(raw.get<long long>());
  }
  if (raw.is_number_float()) return ddc::Variant::f64(raw.get<double>());
  if (raw.is_string()) return ddc::Variant::text(raw.get<std::string>());
  // An object whose only key is kLatin1Key holding a string is converted to the matching Latin-1
  // bytes. Booleans, nulls, arrays and other objects fall through to the error.
  if (raw.is_object() && raw.size() == 1 && raw.contains(kLatin1Key) &&
      raw[kLatin1Key].is_string()) {
    if (auto bytes = Utf8ToLatin1(raw[kLatin1Key].get<std::string>())) {
      return ddc::Variant::text(*bytes);
    }
    throw InputError("configuration " + file.string() + ": the value of \"" + name +
                     "\" is a Latin-1 text with a character beyond U+00FF; give it characters "
                     "U+0000 to U+00FF only, or write it as a plain text");
  }
  throw InputError("configuration " + file.string() + ": the value of \"" + name + "\" is " +
                   std::string(raw.type_name()) +
                   "; give a number or a text, or an object with \"value\"");
}

}  // namespace

namespace {

// The length of the UTF-8 sequence that starts at text[at] and the character it holds; 0 when
// the sequence is malformed, overlong, a surrogate or beyond U+10FFFF.
std::pair<std::size_t, char32_t> Utf8Character(std::string_view text, std::size_t at) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(at);
  if (lead < 0x80) return {1, lead};
  std::size_t length = 0;
  char32_t value = 0;
  char32_t least = 0;
  if ((lead & 0xE0) == 0xC0) {
    length = 2, value = lead & 0x1F, least = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, value = lead & 0x0F, least = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, value = lead & 0x07, least = 0x10000;
  } else {
    return {0, 0};
  }
  // The bounds are checked before any continuation byte is read, so a sequence cut off at the end
  // is malformed.
  if (at + length > text.size()) return {0, 0};
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(at + i) & 0xC0) != 0x80) return {0, 0};
    // For example, C3 A9 gives lead bits 0x03 and then (0x03 << 6) | 0x29 = 0xE9, that is "é".
    value = (value << 6) | (byte(at + i) & 0x3F);
  }
  // The least value rejects overlong forms; for example, C0 80 decodes to 0, which is below 0x80.
  if (value < least || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return {0, 0};
  return {length, value};
}

}  // namespace

// An empty text counts as valid UTF-8.
bool IsUtf8(std::string_view text) {
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t length = Utf8Character(text, at).first;
    if (length == 0) return false;
    at += length;
  }
  return true;
}

std::string Latin1ToUtf8(std::string_view bytes) {
  std::string out;
  for (char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x80) {
      out += c;
    } else {
      // Each byte from 0x80 up becomes two bytes: 0xE9 gives C3 A9.
      out += static_cast<char>(0xC0 | (byte >> 6));
      out += static_cast<char>(0x80 | (byte & 0x3F));
    }
  }
  return out;
}

std::optional<std::string> Utf8ToLatin1(std::string_view text) {
  std::string out;
  for (std::size_t at = 0; at < text.size();) {
    const auto [length, value] = Utf8Character(text, at);
    // Any character above U+00FF fails the whole conversion, as does a malformed sequence: "€"
    // gives nullopt.
    if (length == 0 || value > 0xFF) return std::nullopt;
    out += static_cast<char>(value);
    at += length;
  }
  return out;
}

// Anything that is not a whole number keeps its exact text: "LINE-1" stays text, "007" becomes i16
// 7, and an empty value becomes an empty text.
ddc::Variant ParseValue(std::string_view text) {
  if (auto number = ParseNumber(text)) return *number;
  return ddc::Variant::text(std::string(text));
}

std::string SingleFloatText(double value) {
  char buffer[32];
  // %.7g keeps seven significant digits, so 3.14159265 prints "3.141593" and 0.1 prints "0.1".
  std::snprintf(buffer, sizeof buffer, "%.7g", value);
  return buffer;
}

ddc::Variant DefaultValue(std::optional<std::int32_t> type_code, std::optional<std::int16_t> size) {
  if (!type_code) return ddc::Variant::i16(0);
  switch (*type_code) {
    case ddc::kFloatType:
      return ddc::Variant::f64(0);
    case ddc::kAsciiType:
    case ddc::kPackedAsciiType:
      return ddc::Variant::text("");
    case ddc::kDateType:
      return ddc::Variant::i32(0);
    case ddc::kUnsignedType:
      // Only the unsigned type looks at size: size 3 gives an i32 zero, and any other size or none
      // gives an i16 zero.
      return size && *size == 3 ? ddc::Variant::i32(0) : ddc::Variant::i16(0);
    default:
      return ddc::Variant::i16(0);
  }
}

std::vector<NamedValue> ParseAssignments(const std::vector<std::string>& arguments) {
  std::vector<NamedValue> out;
  for (const std::string& argument : arguments) {
    // The split is at the first '=', so "a==b" sets "a" to "=b". Only a missing '=' or an empty
    // name is rejected.
    auto eq = argument.find('=');
    if (eq == std::string::npos || eq == 0) {
      throw InputError("--set \"" + argument +
                       "\": expected NAME=VALUE, for example --set tag=LINE-1");
    }
    out.push_back(
        {argument.substr(0, eq), ParseValue(std::string_view(argument).substr(eq + 1)), "--set"});
  }
  return out;
}

std::vector<NamedValue> ParseConfig(std::string_view text, const std::filesystem::path& file,
                                    ConfigPart part) {
  const std::string where = "configuration " + file.string();
  nlohmann::json doc;
  try {
    doc = ddc::ParseJsonWithin(text);
  } catch (const std::exception& e) {
    throw InputError(where + ": not valid JSON (" + e.what() + ")");
  }
  if (!doc.is_object() || !doc.contains("values") || !doc["values"].is_object()) {
    throw InputError(where +
                     ": has no \"values\" object; expected {\"values\": {NAME: value, ...}}");
  }
  std::vector<NamedValue> out;
  // Device entries are read only for ValuesAndIdentity, come before the values in the result, and
  // a null device entry is skipped. A name present in both sections appears twice.
  if (part == ConfigPart::ValuesAndIdentity && doc.contains("device") &&
      doc["device"].is_object()) {
    for (const auto& [name, raw] : doc["device"].items()) {
      if (!raw.is_null()) out.push_back({name, FromJson(raw, file, name), where});
    }
  }
  for (const auto& [name, entry] : doc["values"].items()) {
    // An object entry must carry "value", and its other keys are ignored; any other entry is the
    // value itself.
    if (entry.is_object()) {
      if (!entry.contains("value")) {
        throw InputError(where + ": the entry of \"" + name + "\" has no \"value\"");
      }
      out.push_back({name, FromJson(entry["value"], file, name), where});
    } else {
      out.push_back({name, FromJson(entry, file, name), where});
    }
  }
  return out;
}

std::vector<NamedValue> LoadConfig(const std::filesystem::path& file, ConfigPart part) {
  // Binary mode hands the bytes to the parser unchanged. bad() catches a read error after opening,
  // which the open check cannot see.
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    throw InputError("configuration " + file.string() +
                     ": cannot be read; give the path of a readable configuration file");
  }
  std::ostringstream text;
  text << in.rdbuf();
  if (in.bad()) {
    throw InputError("configuration " + file.string() + ": reading it failed");
  }
  return ParseConfig(text.str(), file, part);
}

void ValueStore::Set(const std::string& name, ddc::Variant value) {
  values_[name] = std::move(value);
  // Every Set bumps the revision, even when the value is unchanged, and records it as the name's
  // last change.
  changed_at_[name] = ++revision_;
}

void ValueStore::Erase(const std::string& name) {
  // Erasing an absent name changes nothing. An erased name keeps its changed_at_ entry with the
  // revision of its removal.
  if (values_.erase(name) != 0) changed_at_[name] = ++revision_;
}

const ddc::Variant* ValueStore::Find(const std::string& name) const {
  auto it = values_.find(name);
  return it == values_.end() ? nullptr : &it->second;
}

bool Secrets::IsSecret(std::string_view name) const {
  return std::find(variables.begin(), variables.end(), name) != variables.end();
}

bool Secrets::IsCode(double value) const {
  // Codes are compared as exact doubles, so a value only matches a listed code when the two are
  // equal.
  return std::find(codes.begin(), codes.end(), value) != codes.end();
}

}  // namespace ddhost
