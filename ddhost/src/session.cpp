// Method dialogues, the stand-in command engine and LocalizedText.
#include "ddhost/session.hpp"

#include <cctype>
#include <istream>
#include <map>
#include <ostream>

#include "ddhost/messages.hpp"

namespace ddhost {

namespace {

bool IsTagAt(std::string_view text, std::size_t pos) {
  // A tag is exactly four characters: a bar, two lowercase letters and a bar, such as "|de|".
  return pos + 4 <= text.size() && text[pos] == '|' && text[pos + 3] == '|' &&
         std::islower(static_cast<unsigned char>(text[pos + 1])) &&
         std::islower(static_cast<unsigned char>(text[pos + 2]));
}

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r';
}

bool AsksToAbort(std::string_view line) {
  while (!line.empty() && IsBlank(line.front())) line.remove_prefix(1);
  while (!line.empty() && IsBlank(line.back())) line.remove_suffix(1);
  std::string word;
  for (char c : line) word += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return word == "a" || word == "abort";
}

}  // namespace

// Text before the first tag is the leading part, and each tag's section runs to the next tag. With
// "Hi|de|Hallo|en|Hello", "de" gives "Hallo", "fr" falls back to "Hello", and an empty or missing
// "en" falls back to "Hi". A repeated tag keeps its first section because try_emplace never
// overwrites.
std::string LocalizeText(std::string_view text, std::string_view language) {
  std::string_view leading;
  std::map<std::string, std::string_view, std::less<>> sections;
  std::size_t pos = 0;
  std::size_t section_start = 0;
  std::string current;
  bool any_tag = false;
  while (pos < text.size()) {
    if (IsTagAt(text, pos)) {
      std::string_view body = text.substr(section_start, pos - section_start);
      if (any_tag) {
        sections.try_emplace(current, body);
      } else {
        leading = body;
      }
      any_tag = true;
      current = std::string(text.substr(pos + 1, 2));
      pos += 4;
      section_start = pos;
    } else {
      ++pos;
    }
  }
  std::string_view tail = text.substr(section_start);
  // Text without any tag comes back whole, whatever the language.
  if (!any_tag) return std::string(text);
  sections.try_emplace(current, tail);

  // An empty section counts as missing, so "|de||en|Hello" asked for "de" gives "Hello".
  if (auto it = sections.find(language); it != sections.end() && !it->second.empty()) {
    return std::string(it->second);
  }
  if (auto it = sections.find("en"); it != sections.end() && !it->second.empty()) {
    return std::string(it->second);
  }
  return std::string(leading);
}

std::optional<std::string> SectionForLanguage(std::string_view given) {
  // Language codes are written in either case (DE as well as de).
  std::string language;
  for (char c : given) language += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (language == "en" || language == "de" || language == "fr" || language == "it") {
    return language;
  }
  // Only these five codes map to a section; any other language yields nullopt.
  if (language == "ja") return std::string("kt");
  return std::nullopt;
}

namespace {

/// The description's emphasis marks are for hosts that draw; a terminal shows the plain text.
std::string WithoutEmphasis(std::string out) {
  for (const char* marker : {".b.", ".e."}) {
    // After an erase the search resumes at the same position, so the text that slid into place is
    // checked too.
    for (std::size_t at = out.find(marker); at != std::string::npos; at = out.find(marker, at)) {
      out.erase(at, 3);
    }
  }
  return out;
}

}  // namespace

std::string RenderText(std::string_view text, std::string_view section) {
  return WithoutEmphasis(LocalizeText(text, section));
}

ScriptedUi::ScriptedUi(std::vector<std::string> inputs) : inputs_(inputs.begin(), inputs.end()) {}

// Each dialogue takes the next scripted input. A blank answer acknowledges it, an abort word
// aborts, and any other text is taken as a value given to the wrong dialogue. That answer is
// reported in problem_ and also aborts. dialogues_ counts every dialogue, including those shown
// after an abort.
void ScriptedUi::Show(const std::string& text) {
  transcript_.push_back(text);
  ++dialogues_;
  // Once aborted, what the abort methods show is only told: nobody confirms it.
  if (abort_requested_ || inputs_.empty()) return;
  std::string answer = std::move(inputs_.front());
  inputs_.pop_front();
  if (AsksToAbort(answer)) {
    abort_requested_ = true;
    return;
  }
  if (answer.find_first_not_of(" \t\r") == std::string::npos) return;
  problem_ = "the answer \"" + answer + "\" came for dialogue " + std::to_string(dialogues_) +
             ", the acknowledgement \"" + text +
             "\"; answers go to the dialogues in the order they come: give an empty answer "
             "(--input \"\") for each acknowledgement before the value";
  abort_requested_ = true;
}

std::optional<std::string> ScriptedUi::Prompt(const std::string& prompt,
                                              const std::string& variable) {
  // The transcript holds the prompt with its variable in brackets, then the answer prefixed "> ",
  // even when that answer is the abort word.
  transcript_.push_back(prompt + " [" + variable + "]");
  ++dialogues_;
  // Running out of inputs yields nullopt without setting the abort flag.
  if (abort_requested_ || inputs_.empty()) return std::nullopt;
  std::string value = std::move(inputs_.front());
  inputs_.pop_front();
  transcript_.push_back("> " + value);
  if (AsksToAbort(value)) {
    abort_requested_ = true;
    return std::nullopt;
  }
  return value;
}

std::optional<std::string> TerminalUi::ReadAnswer() {
  // Flushing first makes the question visible before the read blocks. A refusal from wait_ or the
  // end of input counts as an abort.
  out_.flush();
  std::string line;
  if ((wait_ && !wait_()) || !std::getline(in_, line)) {
    // The cursor still stands after the question; the run's further output starts afresh.
    out_ << '\n';
    abort_requested_ = true;
    return std::nullopt;
  }
  // A trailing CR from a CRLF line ending is dropped, so "5\r\n" gives "5".
  if (!line.empty() && line.back() == '\r') line.pop_back();
  if (AsksToAbort(line)) {
    abort_requested_ = true;
    return std::nullopt;
  }
  return line;
}

void TerminalUi::Show(const std::string& text) {
  out_ << WithoutEmphasis(text) << '\n'
       << Tr("Press Enter to continue, or type a and Enter to abort.") << ' ';
  // The answer is discarded; only the abort flag it may set matters after a Show.
  ReadAnswer();
}

std::optional<std::string> TerminalUi::Prompt(const std::string& prompt,
                                              const std::string& variable) {
  out_ << WithoutEmphasis(prompt) << '\n'
       << Fill(Tr("{variable} (type a and Enter to abort):"), {{"variable", variable}}) << ' ';
  return ReadAnswer();
}

std::optional<std::string> TerminalUi::Ask(const Question& question) {
  // Ask labels the input with the question's description where Prompt uses the variable name.
  out_ << WithoutEmphasis(question.prompt) << '\n'
       << Fill(Tr("{variable} (type a and Enter to abort):"), {{"variable", question.description}})
       << ' ';
  return ReadAnswer();
}

std::string PlainResponseText(std::int32_t command, std::int32_t code) {
  return "command " + std::to_string(command) + ": response code " + std::to_string(code);
}

CommandEngine::Reply RecordingCommandEngine::Send(std::int32_t command, const ValueLookup&) {
  // Nothing is sent: the command is only recorded and a default Reply comes back.
  sent_.push_back("would send command " + std::to_string(command));
  return {};
}

}  // namespace ddhost
