// ddhost's own words through the message catalogues the build compiles: the language chosen at
// run time, English where there is no catalogue or word, and translations that keep every part
// a message fills in.
#include "ddhost/messages.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

class Messages : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!fs::is_directory(DDC_BUILD_LOCALE_DIR)) GTEST_SKIP() << "no catalogues are built";
    ddhost::UseMessageCatalogues(DDC_BUILD_LOCALE_DIR);
  }
  // The other tests of this program expect English.
  void TearDown() override { ddhost::UseMessageLanguage("en"); }
};

TEST_F(Messages, TheChosenLanguageElseEnglish) {
  struct Case {
    const char* language;
    const char* identity;
  };
  const Case cases[] = {
      {"de", "Identität"}, {"fr", "Identité"}, {"it", "Identità"}, {"ja", "識別情報"},
      {"DE", "Identität"}, {"en", "Identity"}, {"xx", "Identity"}, {"", "Identity"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language);
    ddhost::UseMessageLanguage(c.language);
    EXPECT_STREQ(ddhost::Tr("Identity"), c.identity);
    // A word no catalogue has stays as it was given.
    EXPECT_STREQ(ddhost::Tr("no catalogue has these words"), "no catalogue has these words");
  }
  // A switch back and forth within one run is not served from what glibc kept of the last.
  ddhost::UseMessageLanguage("ja");
  EXPECT_STREQ(ddhost::Tr("no status bit set"), "ステータスビットはセットされていません");
  ddhost::UseMessageLanguage("de");
  EXPECT_STREQ(ddhost::Tr("no status bit set"), "kein Statusbit gesetzt");
}

TEST_F(Messages, YesInTheChosenLanguage) {
  struct Case {
    const char* language;
    const char* answer;
    bool yes;
  };
  const Case cases[] = {
      {"en", "y", true},       {"en", " YES ", true}, {"en", "", false},  {"en", "n", false},
      {"en", "ye", false},     {"de", "j", true},     {"de", "Ja", true}, {"de", "y", true},
      {"de", "nein", false},   {"fr", "oui", true},   {"fr", "o", true},  {"it", "si", true},
      {"it", "sì", true},      {"it", "s", true},     {"it", "|", false}, {"ja", "はい", true},
      {"ja", "いいえ", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.language) + " \"" + c.answer + "\"");
    ddhost::UseMessageLanguage(c.language);
    EXPECT_EQ(ddhost::AnswersYes(c.answer), c.yes);
  }
}

TEST(Fill, PartsGoWhereThePatternNamesThem) {
  using ddhost::Fill;
  EXPECT_EQ(Fill("{label} in {unit}", {{"label", "CURRENT"}, {"unit", "mA"}}), "CURRENT in mA");
  EXPECT_EQ(Fill("{unit}: {label}", {{"label", "CURRENT"}, {"unit", "mA"}}), "mA: CURRENT");
  // A part's own braces are not filled again; braces that name no part stay.
  EXPECT_EQ(Fill("{a} {b}", {{"a", "{b}"}, {"b", "x"}}), "{b} x");
  EXPECT_EQ(Fill("{other} {", {{"a", "x"}}), "{other} {");
  EXPECT_EQ(Fill("", {}), "");
}

/// msgid to msgstr of a .po file, each with its continuation lines joined.
std::map<std::string, std::string> Catalogue(const fs::path& file) {
  std::ifstream in(file);
  std::map<std::string, std::string> entries;
  std::string id, text, line;
  std::string* current = nullptr;
  auto unquote = [](const std::string& quoted) {
    std::string out;
    for (std::size_t i = 1; i + 1 < quoted.size(); ++i) {
      if (quoted[i] == '\\' && i + 2 < quoted.size()) {
        const char next = quoted[++i];
        out += next == 'n' ? '\n' : next;
      } else {
        out += quoted[i];
      }
    }
    return out;
  };
  auto finish = [&] {
    if (!id.empty()) entries[id] = text;
    id.clear();
    text.clear();
  };
  while (std::getline(in, line)) {
    if (line.rfind("msgid ", 0) == 0) {
      finish();
      id = unquote(line.substr(6));
      current = &id;
    } else if (line.rfind("msgstr ", 0) == 0) {
      text = unquote(line.substr(7));
      current = &text;
    } else if (!line.empty() && line.front() == '"' && current != nullptr) {
      *current += unquote(line);
    }
  }
  finish();
  return entries;
}

std::multiset<std::string> Placeholders(const std::string& text) {
  static const std::regex kPart(R"(\{[a-z_]+\})");
  std::multiset<std::string> parts;
  for (auto it = std::sregex_iterator(text.begin(), text.end(), kPart);
       it != std::sregex_iterator(); ++it) {
    parts.insert(it->str());
  }
  return parts;
}

// A translation that drops or misspells a {part} would lose what the message says.
TEST(Catalogues, TranslationsFillTheSamePartsAsTheEnglish) {
  for (const char* language : {"de", "fr", "it", "ja"}) {
    const fs::path file = fs::path(DDC_SOURCE_DIR) / "po" / (std::string(language) + ".po");
    const std::map<std::string, std::string> entries = Catalogue(file);
    ASSERT_FALSE(entries.empty()) << file;
    for (const auto& [english, translated] : entries) {
      SCOPED_TRACE(std::string(language) + ": " + english);
      EXPECT_FALSE(translated.empty());
      EXPECT_EQ(Placeholders(translated), Placeholders(english)) << translated;
    }
  }
}

}  // namespace
