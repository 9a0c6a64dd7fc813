// Configuration files are written by people and by other tools, then handed to ddhost. Whatever
// they hold, loading one ends in values or in an InputError that names the file; any other
// exception escapes and ends the run, as a crash or a sanitizer report does.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ddc/json_depth.hpp"
#include "ddhost/values.hpp"

namespace {

[[noreturn]] void Finding(const char* what) {
  std::fprintf(stderr, "configuration_fuzz: %s\n", what);
  std::abort();
}

constexpr const char* kFile = "fuzzed.json";
constexpr std::string_view kWhere = "configuration fuzzed.json";

std::optional<std::vector<ddhost::NamedValue>> Load(std::string_view text,
                                                    ddhost::ConfigPart part) {
  try {
    std::vector<ddhost::NamedValue> values = ddhost::ParseConfig(text, kFile, part);
    for (const ddhost::NamedValue& value : values) {
      if (value.value.empty()) Finding("a configuration value without a value");
      if (value.origin != kWhere) Finding("a configuration value that does not name its file");
    }
    return values;
  } catch (const ddhost::InputError& error) {
    if (std::string_view(error.what()).substr(0, kWhere.size()) != kWhere) {
      Finding("an InputError that does not name the configuration file");
    }
    return std::nullopt;
  }
}

// The values of --set are parsed by the same rules as those in a file, from text that people type.
void CheckParseValue(std::string_view text) {
  const ddc::Variant value = ddhost::ParseValue(text);
  if (value.is_text() ? value.as_text() != text
                      : value.kind() == ddc::Variant::Kind::F64 && !std::isfinite(value.as_f64())) {
    Finding("ParseValue changed a text or made a number that is not finite");
  }
}

bool SameValue(const ddhost::NamedValue& a, const ddhost::NamedValue& b) {
  return a.name == b.name && a.value == b.value && a.origin == b.origin;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto values = Load(text, ddhost::ConfigPart::Values);
  const auto with_identity = Load(text, ddhost::ConfigPart::ValuesAndIdentity);
  // The identity comes first and adds to the values; it cannot make a good file bad but by a
  // bad identity entry, and a file whose identity is good has the same values either way.
  if (with_identity) {
    if (!values || values->size() > with_identity->size() ||
        !std::equal(values->rbegin(), values->rend(), with_identity->rbegin(), SameValue)) {
      Finding("reading the identity changed the values");
    }
  }
  CheckParseValue(text);
  // The download and offline checks read a whole file through the same bounded parser: whatever
  // the text, it ends in a document or in a refusal they report.
  try {
    (void)ddc::ParseJsonWithin(text);
  } catch (const nlohmann::json::exception&) {
    // Malformed text, a number out of range.
  } catch (const ddc::JsonTooDeep&) {
  }
  return 0;
}
