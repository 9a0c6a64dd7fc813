// The rules that every text of the function-block rows follows, whatever its family: the tagged
// form without empty sections or blanks at an end, translations that fit the display in its
// character set, and one translation for one English text. Which languages a text carries is
// each family's own rule, tested beside the family.
#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "frame/item_tables.hpp"
#include "variable_fixture.hpp"

namespace cv80::testing {
namespace {

struct Text {
  std::string where;
  std::string_view text;
};

/// The label, the entry texts and a tagged constant unit of a row; exponent units such as
/// "e-6" are plain texts, the same in every language.
std::vector<Text> TextsOf(const VariableRow& row) {
  const std::string name(row.name);
  std::vector<Text> texts;
  if (row.label) texts.push_back({name + " label", *row.label});
  for (const EnumDef& entry : row.entries) {
    texts.push_back({name + " entry " + std::to_string(entry.code), entry.text});
  }
  if (row.unit.kind == Unit::Constant && row.unit.text.starts_with('|')) {
    texts.push_back({name + " unit", row.unit.text});
  }
  return texts;
}

/// The rows of the function blocks that the device's display shows, and the two parameters
/// registered after them that belong to the process and service blocks.
std::vector<const VariableRow*> FunctionBlockRows() {
  std::vector<const VariableRow*> rows;
  auto add = [&](const auto& table) {
    for (const VariableRow& row : table) rows.push_back(&row);
  };
  add(kHmiVariables);
  add(kHartCommunicationVariables);
  add(kVersionInfoVariables);
  add(kMeasuredValueVariables);
  add(kSystemParameterVariables);
  add(kSystemUnitVariables);
  add(kCurrentOutputVariables);
  add(kPulseFrequencyOutputVariables);
  add(kStatusRelayOutputVariables);
  add(kStatusInputVariables);
  add(kSensorVariables);
  add(kAmplifierVariables);
  add(kFilterVariables);
  add(kServiceVariables);
  add(kSupervisionVariables);
  add(kTotalizerVariables);
  add(kProcessVariables);
  for (const VariableRow& row : kAppendedVariables) {
    if (row.name == "SERVICECORIOLISMONITORINTERVAL" || row.name == "PROCPARAEPDEXCITERCURRMAX") {
      rows.push_back(&row);
    }
  }
  return rows;
}

class RowTexts : public ::testing::TestWithParam<const VariableRow*> {};

TEST_P(RowTexts, AreTaggedWithoutEmptySectionsOrBlanksAtAnEnd) {
  for (const Text& t : TextsOf(*GetParam())) {
    SCOPED_TRACE(t.where + ": " + std::string(t.text));
    const auto sections = Split(t.text);
    ASSERT_TRUE(sections.has_value()) << "not in the tagged form";
    ASSERT_FALSE(sections->empty());
    EXPECT_EQ(sections->front().first, "en") << "English comes first";
    for (const auto& [tag, text] : *sections) {
      ASSERT_FALSE(text.empty()) << tag;
      EXPECT_EQ(text.find_first_of("\r\n"), std::string::npos) << tag;
      EXPECT_FALSE(std::isspace(static_cast<unsigned char>(text.front())) ||
                   std::isspace(static_cast<unsigned char>(text.back())))
          << tag << ": blank at an end";
    }
  }
}

// The display shows 16 characters of plain ASCII in upper case: a translation of a text that fits
// fits as well, and lower case stays for the unit symbols that the English writes in lower case
// too (mA, f). Longer texts are the host's own (internal parameters).
TEST_P(RowTexts, TranslationsFitTheDisplayInItsCharacterSet) {
  for (const Text& t : TextsOf(*GetParam())) {
    const auto sections = Split(t.text);
    if (!sections || sections->empty()) continue;  // reported by the test above
    SCOPED_TRACE(t.where + ": " + std::string(t.text));
    const std::string& english = sections->front().second;
    for (const auto& [tag, text] : *sections) {
      if (tag == "en") continue;
      if (english.size() <= 16) {
        EXPECT_LE(text.size(), 16u) << tag << " " << text;
      }
      for (unsigned char c : text) {
        EXPECT_TRUE(c >= 0x20 && c < 0x7f) << tag << " " << text << ": not plain ASCII";
        if (std::islower(c)) {
          EXPECT_NE(english.find(static_cast<char>(c)), std::string::npos)
              << tag << " " << text << ": not upper case";
        }
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(FunctionBlocks, RowTexts, ::testing::ValuesIn(FunctionBlockRows()),
                         [](const auto& info) { return std::string(info.param->name); });

// A term reads the same wherever it stands, so that the display and the host agree.
TEST(RowTexts, SameEnglishGetsTheSameTranslationEverywhere) {
  // English text -> language -> (translation, first place seen).
  std::map<std::string, std::map<std::string, std::pair<std::string, std::string>>> seen;
  for (const VariableRow& row : kVariableRows) {
    for (const Text& t : TextsOf(row)) {
      const auto sections = Split(t.text);
      if (!sections || sections->size() < 2) continue;
      auto& languages = seen[sections->front().second];
      for (const auto& [tag, text] : *sections) {
        auto [it, added] = languages.try_emplace(tag, text, t.where);
        EXPECT_EQ(it->second.first, text) << "\"" << sections->front().second << "\" in " << tag
                                          << ": " << t.where << " vs " << it->second.second;
      }
    }
  }
}

}  // namespace
}  // namespace cv80::testing
