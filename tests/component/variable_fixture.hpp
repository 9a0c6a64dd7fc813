// A host with the real module loaded, for tests that build variables under chosen values.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ddc/data_model.hpp"
#include "ddc/module.hpp"
#include "ddhost/host.hpp"

namespace cv80::testing {

using ddc::Ref;
using Values = std::vector<std::pair<std::string, ddc::Variant>>;

inline ddc::Variant I16(int v) {
  return ddc::Variant::i16(static_cast<std::int16_t>(v));
}
inline ddc::Variant F64(double v) {
  return ddc::Variant::f64(v);
}

/// The lines that differ between two texts, as a diff: "-" for lines only in `from`, "+" for
/// lines only in `to`, with two lines of context around each change and the line numbers of `from`.
inline std::string LineDiff(const std::vector<std::string>& from,
                            const std::vector<std::string>& to) {
  // Longest common subsequence, from the ends, so the walk below goes forward.
  const std::size_t n = from.size(), m = to.size();
  std::vector<std::vector<std::size_t>> common(n + 1, std::vector<std::size_t>(m + 1, 0));
  for (std::size_t i = n; i-- > 0;) {
    for (std::size_t j = m; j-- > 0;) {
      common[i][j] = from[i] == to[j] ? common[i + 1][j + 1] + 1
                                      : std::max(common[i + 1][j], common[i][j + 1]);
    }
  }
  struct Step {
    char mark;
    std::size_t line;  // in `from` (for '+', the line before which it goes)
    const std::string* text;
  };
  std::vector<Step> steps;
  std::size_t i = 0, j = 0;
  while (i < n || j < m) {
    if (i < n && j < m && from[i] == to[j]) {
      steps.push_back({' ', i, &from[i]}), ++i, ++j;
    } else if (i < n && (j == m || common[i + 1][j] >= common[i][j + 1])) {
      steps.push_back({'-', i, &from[i]}), ++i;
    } else {
      steps.push_back({'+', i, &to[j]}), ++j;
    }
  }
  constexpr std::size_t kContext = 2;
  std::string out;
  std::size_t shown_to = 0;  // steps before this one are already shown
  for (std::size_t k = 0; k < steps.size(); ++k) {
    if (steps[k].mark == ' ') continue;
    std::size_t begin = k > kContext ? k - kContext : 0;
    if (begin < shown_to) begin = shown_to;
    if (begin > shown_to || shown_to == 0) {
      out += "@@ line " + std::to_string(steps[begin].line + 1) + "\n";
    }
    // The hunk runs on through further changes until kContext unchanged lines follow the last.
    std::size_t end = k + 1;
    for (std::size_t context = 0; end < steps.size(); ++end) {
      if (steps[end].mark != ' ') {
        context = 0;
      } else if (context++ == kContext) {
        break;
      }
    }
    for (std::size_t s = begin; s < end; ++s) {
      out += std::string(1, steps[s].mark) + " " + *steps[s].text + "\n";
    }
    shown_to = end;
    k = end - 1;
  }
  return out;
}

/// Compares trace lines with the golden file tests/component/FAMILY/golden/NAME.trace;
/// UPDATE_GOLDEN=1 in the environment rewrites the file instead.
inline void ExpectGolden(const std::string& name, const std::vector<std::string>& lines,
                         const std::string& family = "variables") {
  const auto path =
      std::filesystem::path(DDC_TEST_SOURCE_DIR) / family / "golden" / (name + ".trace");
  if (const char* update = std::getenv("UPDATE_GOLDEN"); update && std::string(update) == "1") {
    std::ofstream out(path, std::ios::binary);
    for (const std::string& line : lines) out << line << '\n';
    return;
  }
  std::ifstream in(path, std::ios::binary);
  ASSERT_TRUE(in) << "missing " << path;
  std::vector<std::string> golden;
  for (std::string line; std::getline(in, line);) golden.push_back(line);
  if (lines != golden) {
    ADD_FAILURE() << path.string() << " differs (- golden, + this run):\n"
                  << LineDiff(golden, lines);
  }
}

/// The tagged sections of a LocalizedText, in order.
using Sections = std::vector<std::pair<std::string, std::string>>;

/// The sections of a text in the tagged form; nothing when the text is not in that form.
inline std::optional<Sections> Split(std::string_view text) {
  Sections sections;
  if (text.empty() || text.front() != '|') return std::nullopt;
  std::size_t at = 0;
  while (at < text.size()) {
    if (text[at] != '|' || at + 3 >= text.size() || text[at + 3] != '|') return std::nullopt;
    const std::string tag(text.substr(at + 1, 2));
    const std::size_t begin = at + 4;
    const std::size_t end = std::min(text.find('|', begin), text.size());
    sections.emplace_back(tag, std::string(text.substr(begin, end - begin)));
    at = end;
  }
  return sections;
}

inline std::vector<std::string> Tags(const Sections& sections) {
  std::vector<std::string> tags;
  for (const auto& [tag, text] : sections) tags.push_back(tag);
  return tags;
}

/// The variables a traced request read (item kind 0), in reading order.
inline std::vector<std::string> ReadVariables(const std::vector<std::string>& lines) {
  std::vector<std::string> names;
  for (const auto& line : lines) {
    const auto at = line.find(".Assign(\"");
    if (at == std::string::npos) continue;
    const auto begin = at + 9;
    const auto end = line.find('"', begin);
    if (line.compare(end, 5, "\", 0)") != 0) continue;
    names.push_back(line.substr(begin, end - begin));
  }
  return names;
}

/// Runs the attribute request on the registered item of this kind and name, and answers the
/// item as the host holds it.
template <class HostItem>
Ref<HostItem> BuildRegistered(ddhost::Host& host, std::int32_t kind, const std::string& name) {
  auto entry = host.Find(name, kind);
  EXPECT_TRUE(entry) << name << " is not registered";
  if (!entry) return nullptr;
  auto result = host.Run(kind, ddhost::Op::Attrs, name, entry->item());
  EXPECT_FALSE(result.error) << name << ": " << result.error.value_or("");
  return entry->As<HostItem>();
}

/// The module, loaded once per test program.
inline Ref<ddc::IDDDataModel> DataModel() {
  static std::shared_ptr<ddc::Module> module = ddc::Module::Load(DDC_MODULE_PATH);
  return module->Create<ddc::IDDDataModel>("DDCAVL_H7K5Q0601.DDDataModel");
}

/// A host with the module attached, and current values set from the tests.
class HostTest : public ::testing::Test {
 protected:
  void SetUp() override { host_.Attach(DataModel()); }

  void Set(const Values& values) {
    for (const auto& [name, value] : values) host_.SetValue(name, value);
  }

  /// As BuildRegistered, for items that resolve references through the kernel: arrays and
  /// collections brought up to date first, and the diagnostics emptied.
  template <class HostItem>
  Ref<HostItem> BuildResolved(std::int32_t kind, const std::string& name, const Values& values) {
    Set(values);
    host_.Prepare();
    host_.Reporter()->clear();
    return BuildRegistered<HostItem>(host_, kind, name);
  }

  ddhost::Host host_;
};

class VariableTest : public HostTest {
 protected:
  /// The variable's item after ComputeVarAttrs with these values.
  Ref<ddhost::HostVariableItem> Build(const std::string& name, const Values& values = {}) {
    Set(values);
    return BuildRegistered<ddhost::HostVariableItem>(host_, ddc::kVariableKind, name);
  }

  /// The answer of ComputeVarValidity with these values.
  bool Valid(const std::string& name, const Values& values = {}) {
    Set(values);
    auto entry = host_.Find(name, ddc::kVariableKind);
    EXPECT_TRUE(entry) << name << " is not registered";
    if (!entry) return false;
    auto result = host_.Run(ddc::kVariableKind, ddhost::Op::Validity, name, entry->item());
    EXPECT_FALSE(result.error) << name << ": " << result.error.value_or("");
    return result.valid.value_or(false);
  }

  /// The host calls of one request, in the trace notation.
  std::vector<std::string> Trace(const std::string& name, ddhost::Op op = ddhost::Op::Attrs,
                                 const Values& values = {}) {
    Set(values);
    auto result = host_.Trace(ddc::kVariableKind, op, name);
    EXPECT_FALSE(result.error) << name << ": " << result.error.value_or("");
    return result.lines;
  }

  /// Entry codes of an enumeration, in the order they were added.
  static std::vector<int> Codes(const ddhost::HostVariableItem& item) {
    std::vector<int> codes;
    for (const auto& [code, entry] : item.type()->enum_entries()) codes.push_back(code);
    return codes;
  }
};

}  // namespace cv80::testing
