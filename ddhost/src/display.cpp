// Values as the description formats them.
#include "ddhost/display.hpp"

#include <cctype>
#include <cmath>
#include <cstdio>

#include "ddhost/recorder.hpp"
#include "ddhost/session.hpp"
#include "ddhost/values.hpp"

namespace ddhost {

namespace {

/// A printf conversion built from a description's format ("7.6f", "%G", "7d"): flags, width and
/// precision, then one conversion letter. Anything else is no format: the text comes from a
/// component, so it never reaches printf unchecked.
std::optional<std::string> Conversion(std::string format, char& letter) {
  // A leading percent sign is optional, so "%G" and "G" give the same conversion.
  if (!format.empty() && format.front() == '%') format.erase(0, 1);
  if (format.empty()) return std::nullopt;
  // The last character is the conversion letter and everything before it is the body; for "7.6f"
  // the body is "7.6" and the letter is 'f'.
  letter = format.back();
  const std::string body = format.substr(0, format.size() - 1);
  // The body may hold only digits, '.', '-', '+', space and '#', so a '*' width or a length
  // modifier turns the whole format into no format.
  for (char c : body) {
    if (!std::isdigit(static_cast<unsigned char>(c)) && c != '.' && c != '-' && c != '+' &&
        c != ' ' && c != '#') {
      return std::nullopt;
    }
  }
  switch (letter) {
    case 'f':
    case 'F':
    case 'e':
    case 'E':
    case 'g':
    case 'G':
      // Floating letters keep the body as it is, so "7.6f" becomes "%7.6f" and receives a double.
      return "%" + body + letter;
    case 'd':
    case 'i':
    case 'u':
    case 'x':
    case 'X':
    case 'o':
      // Integer letters gain "ll" because ShownValue passes a long long; "7d" becomes "%7lld".
      return "%" + body + "ll" + letter;
    default:
      return std::nullopt;
  }
}

std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

std::string Trimmed(std::string_view text) {
  // Only spaces and tabs are trimmed, and text made only of blanks yields an empty string.
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  const std::size_t last = text.find_last_not_of(" \t");
  return std::string(text.substr(first, last - first + 1));
}

}  // namespace

double ScalingOf(const HostVariableItem& variable) {
  const Ref<HostVariableType>& type = variable.type();
  // A missing type, a missing scaling or a non-numeric scaling falls back to a factor of 1.
  if (!type || !type->scaling() || !type->scaling()->is_number()) return 1.0;
  const double factor = type->scaling()->to_number();
  // Zero and non-finite factors also give 1, so Unscaled never divides by zero.
  return std::isfinite(factor) && factor != 0 ? factor : 1.0;
}

double Scaled(const HostVariableItem& variable, double raw) {
  return raw * ScalingOf(variable);
}

ddc::Variant Unscaled(const HostVariableItem& variable, const ddc::Variant& shown) {
  const double factor = ScalingOf(variable);
  // Shown 2.5 with factor 0.5 goes back to raw 5.0 as a 64-bit float.
  if (factor == 1.0 || !shown.is_number()) return shown;
  return ddc::Variant::f64(shown.to_number() / factor);
}

std::string ShownValue(const HostVariableItem& variable, const ddc::Variant& raw, bool edit) {
  // Non-numeric values use their own text, with no scaling or format.
  if (!raw.is_number()) return raw.to_string();
  const Ref<HostVariableType>& type = variable.type();
  const bool is_float = type && type->code() == ddc::kFloatType;
  const double value = Scaled(variable, raw.to_number());
  // Editing uses the type's edit format and showing uses its display format; a variable without a
  // type has no format.
  const std::optional<std::string>& format =
      type ? (edit ? type->edit_format() : type->display_format()) : std::nullopt;
  char letter = 0;
  const std::optional<std::string> conversion = format ? Conversion(*format, letter) : std::nullopt;
  if (conversion) {
    char buffer[128];
    int n = 0;
    if (letter == 'f' || letter == 'F' || letter == 'e' || letter == 'E' || letter == 'g' ||
        letter == 'G') {
      n = std::snprintf(buffer, sizeof buffer, conversion->c_str(), value);
    } else {
      // Integer letters get the scaled value rounded half away from zero, so raw 25 with factor
      // 0.1 shows as "3" under "d".
      n = std::snprintf(buffer, sizeof buffer, conversion->c_str(),
                        static_cast<long long>(std::llround(value)));
    }
    // A failed or truncated result (128 bytes or more) falls through to the default text.
    if (n > 0 && static_cast<std::size_t>(n) < sizeof buffer) {
      std::string text(buffer);
      // Padding from the width is dropped, so "%7.2f" of 3.14159 gives "3.14".
      text.erase(0, text.find_first_not_of(' '));
      return text;
    }
  }
  // Float-typed or scaled values without a usable format get the single-float text, and others get
  // the plain number text.
  if (is_float || ScalingOf(variable) != 1.0) return SingleFloatText(value);
  return FormatNumber(value);
}

std::string PeopleValue(const HostVariableItem& variable, const ddc::Variant& raw) {
  const Ref<HostVariableType>& type = variable.type();
  if (raw.is_text()) {
    // Date-typed text is shown bare, and other text is put in double quotes.
    if (type && type->code() == ddc::kDateType) return raw.as_text();
    return "\"" + raw.as_text() + "\"";
  }
  return ShownValue(variable, raw);
}

std::string EchoValue(const HostVariableItem& variable, const ddc::Variant& raw,
                      std::string_view section) {
  const Ref<HostVariableType>& type = variable.type();
  if (type && raw.is_number()) {
    std::string names;
    if (type->code() == ddc::kEnumeratedType) {
      // If several entries share the code, the last one with a description wins.
      for (const auto& [code, entry] : type->enum_entries()) {
        if (code == raw.to_number() && entry && entry->description()) {
          names = RenderText(*entry->description(), section);
        }
      }
    } else if (type->code() == ddc::kBitEnumeratedType) {
      // The value is truncated to an integer, and each set bit with a description adds its name,
      // so 5 with named bits 1 and 4 gives "A, C (5)".
      const auto bits = static_cast<std::int64_t>(raw.to_number());
      for (const auto& [bit, entry] : type->bit_entries()) {
        if ((bits & bit) == 0 || !entry || !entry->description()) continue;
        names += (names.empty() ? "" : ", ") + RenderText(*entry->description(), section);
      }
    }
    // A named value carries no unit.
    if (!names.empty()) return names + " (" + FormatNumber(raw.to_number()) + ")";
  }
  std::string text = PeopleValue(variable, raw);
  if (variable.unit()) {
    const std::string unit = RenderText(*variable.unit(), section);
    if (!unit.empty()) text += " " + unit;
  }
  return text;
}

std::optional<std::int32_t> EnumerationCode(const HostVariableItem& variable,
                                            std::string_view answer, std::string_view section) {
  const Ref<HostVariableType>& type = variable.type();
  if (!type || type->code() != ddc::kEnumeratedType) return std::nullopt;
  // Answers are compared in lower case after trimming spaces and tabs.
  const std::string wanted = Lower(Trimmed(answer));
  if (wanted.empty()) return std::nullopt;
  const ddc::Variant number = ParseValue(wanted);
  for (const auto& [code, entry] : type->enum_entries()) {
    // Entries are checked in order, so a code match on an earlier entry wins over a name match on
    // a later one.
    if (number.is_number() && number.to_number() == code) return code;
    if (!entry || !entry->description()) continue;
    // Each description is tried in "en" and then in the section's language.
    for (std::string_view language : {std::string_view("en"), section}) {
      if (Lower(Trimmed(RenderText(*entry->description(), language))) == wanted) return code;
    }
  }
  return std::nullopt;
}

bool IsBookkeeping(const HostVariableItem& variable) {
  const bool local =
      variable.class_flags() && variable.class_flags()->flags().test(kLocalClassFlag);
  return local && !variable.writable();
}

}  // namespace ddhost
