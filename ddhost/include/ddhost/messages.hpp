// ddhost's own words (headings, prompts, questions) in the language the user chose, from GNU
// gettext message catalogues. What the component says comes in its own texts' languages.
#pragma once

#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

namespace ddhost {

/// The gettext domain of ddhost's catalogues: FOLDER/LANGUAGE/LC_MESSAGES/ddhost.mo.
inline constexpr char kMessageDomain[] = "ddhost";

/// Takes ddhost's catalogues from `folder`. Until this is called every word stays English.
/// Changes the process's message locale: call it from the main thread before others start.
void UseMessageCatalogues(const std::filesystem::path& folder);

/// Chooses the language of ddhost's words: en, de, fr, it or ja, in any case. A language without
/// a catalogue, and a word its catalogue lacks, stay English. The system needs no locale of that
/// language. Process-wide, like UseMessageCatalogues.
void UseMessageLanguage(std::string_view language);

/// A word of ddhost in the chosen language. The literals given to it are what xgettext collects.
const char* Tr(const char* english);

/// Marks a literal for the catalogues where it is defined (a table); Tr translates it where it
/// is shown.
constexpr const char* TrLater(const char* english) {
  return english;
}

/// `pattern` with each "{key}" replaced by its part, so that a translation may put the parts in
/// the order its language needs.
std::string Fill(std::string_view pattern,
                 std::initializer_list<std::pair<std::string_view, std::string_view>> parts);

/// Whether the answer to a yes/no question is yes: "y" or "yes" in any case, or the chosen
/// language's words for them.
bool AnswersYes(std::string_view answer);

}  // namespace ddhost
