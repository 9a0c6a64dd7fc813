// ddhost's words through glibc's gettext. The language is chosen with LANGUAGE, which gettext
// honours in any message locale but "C"; the C.UTF-8 locale is built into glibc, so no locale of
// the chosen language has to be generated on the system.
#include "ddhost/messages.hpp"

#include <libintl.h>

#include <algorithm>
#include <cctype>
#include <clocale>
#include <cstdlib>

#ifdef __GLIBC__
// glibc keeps the translations it found; a change of this counter tells it to look again.
extern "C" int _nl_msg_cat_cntr;
#endif

namespace ddhost {

namespace {

std::string Lower(std::string_view text) {
  std::string out;
  for (char c : text) out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

std::string Trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t\r");
  return std::string(text.substr(first, last - first + 1));
}

}  // namespace

void UseMessageCatalogues(const std::filesystem::path& folder) {
  if (std::setlocale(LC_MESSAGES, "C.UTF-8") == nullptr) std::setlocale(LC_MESSAGES, "C.utf8");
  bindtextdomain(kMessageDomain, folder.c_str());
  // The words reach the terminal as UTF-8 whatever the character locale is.
  bind_textdomain_codeset(kMessageDomain, "UTF-8");
}

void UseMessageLanguage(std::string_view language) {
  ::setenv("LANGUAGE", Lower(language).c_str(), 1);
#ifdef __GLIBC__
  ++_nl_msg_cat_cntr;
#endif
}

const char* Tr(const char* english) {
  return dgettext(kMessageDomain, english);
}

std::string Fill(std::string_view pattern,
                 std::initializer_list<std::pair<std::string_view, std::string_view>> parts) {
  std::string out;
  std::size_t at = 0;
  while (at < pattern.size()) {
    const std::size_t open = pattern.find('{', at);
    if (open == std::string_view::npos) break;
    const std::size_t close = pattern.find('}', open);
    if (close == std::string_view::npos) break;
    const std::string_view key = pattern.substr(open + 1, close - open - 1);
    out.append(pattern.substr(at, open - at));
    bool known = false;
    for (const auto& [name, text] : parts) {
      if (name == key) {
        out.append(text);
        known = true;
        break;
      }
    }
    // A brace that is no placeholder of ours stays as written.
    if (!known) out.append(pattern.substr(open, close - open + 1));
    at = close + 1;
  }
  out.append(pattern.substr(std::min(at, pattern.size())));
  return out;
}

bool AnswersYes(std::string_view answer) {
  const std::string word = Lower(Trimmed(answer));
  if (word.empty()) return false;
  if (word == "y" || word == "yes") return true;
  // TRANSLATORS: the one-letter answer for yes to a question that shows [y/N].
  if (word == Lower(Tr("y"))) return true;
  // TRANSLATORS: the words for yes accepted as an answer beside the one letter, separated by |.
  const std::string words = Lower(Tr("yes"));
  for (std::size_t at = 0; at <= words.size();) {
    const std::size_t bar = std::min(words.find('|', at), words.size());
    if (words.compare(at, bar - at, word) == 0) return true;
    at = bar + 1;
  }
  return false;
}

}  // namespace ddhost
