// Texts rendered for people: the language's section, English as the fallback, and the markers of
// spans kept as written removed from the transliterated Japanese.
#include <gtest/gtest.h>

#include "ddhost/describe.hpp"
#include "ddhost/session.hpp"

namespace ddhost {
namespace {

TEST(RenderText, PicksTheLanguagesSectionForPeople) {
  struct Case {
    const char* text;
    const char* language;
    const char* expected;
  };
  // Each case traces one path: the requested section if present, otherwise the English part (the
  // leading text or the |en| section), and the whole text when there are no markers; for "ja" the
  // kt section is taken and its .b. and .e. markers are dropped, leaving "debaisu ID".
  const Case cases[] = {
      {"|en|UNIT MASS|de|EINHEIT MASSE|fr|UNITE MASSE|it|UNITA MASSA", "de", "EINHEIT MASSE"},
      {"|en|UNIT MASS|de|EINHEIT MASSE", "it", "UNIT MASS"},
      {"Dev id|fr|Id instrument|kt|debaisu .b.ID.e.", "ja", "debaisu ID"},
      {"Dev id|fr|Id instrument|kt|debaisu .b.ID.e.", "fr", "Id instrument"},
      {"Dev id|fr|Id instrument", "en", "Dev id"},
      {"plain text", "ja", "plain text"},
      {"|en|", "de", ""},
      {"", "fr", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " in " + c.language);
    // The lookup is dereferenced unchecked, so every language in the table must map to a section.
    EXPECT_EQ(RenderText(c.text, *SectionForLanguage(c.language)), c.expected);
  }
  // kt names a section, not a language, so it is not accepted as a code.
  EXPECT_FALSE(SectionForLanguage("kt"));
  // Language codes are taken in either case.
  EXPECT_EQ(SectionForLanguage("EN"), "en");
  EXPECT_EQ(SectionForLanguage("Ja"), "kt");
}

TEST(RenderTexts, ChangesItemTextsAndNothingElse) {
  Json doc = Json::parse(R"({
    "component": {"description": "Flow|de|Durchfluss"},
    "values": {"x": "|en|a|de|b"},
    "variables": [{"name": "|en|n|de|m", "label": "|en|L|de|B", "unit": null,
                   "type": {"enum": [{"value": 0, "description": "|en|OFF|de|AUS", "help": ""}]}}],
    "diagnostics": ["|en|d|de|e"]
  })");
  // Only variable labels and enum descriptions are rendered; names, values, the component and
  // diagnostics keep their markers, and a null unit stays null.
  RenderTexts(doc, "de");
  EXPECT_EQ(doc["variables"][0]["label"], "B");
  EXPECT_EQ(doc["variables"][0]["type"]["enum"][0]["description"], "AUS");
  EXPECT_TRUE(doc["variables"][0]["unit"].is_null());
  EXPECT_EQ(doc["variables"][0]["name"], "|en|n|de|m");
  EXPECT_EQ(doc["component"]["description"], "Flow|de|Durchfluss");
  EXPECT_EQ(doc["values"]["x"], "|en|a|de|b");
  EXPECT_EQ(doc["diagnostics"][0], "|en|d|de|e");
}

}  // namespace
}  // namespace ddhost
