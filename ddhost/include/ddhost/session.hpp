// What a method run talks to: the user (dialogues), the device (commands) and the run's settings.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ddc/variant.hpp"

namespace ddhost {

/// The text of a LocalizedText in one language: the "|xx|" section of that language, else the
/// English one (its "|en|" section or the untagged leading part), else the whole text when it
/// has no sections. "|en|" alone and "" mean no text.
std::string LocalizeText(std::string_view text, std::string_view language);

/// The section tag that holds a language's texts: en, de, fr and it are their own tags; Japanese
/// (ja) is kept in the transliterated "kt" section. Nothing for a language the texts do not have.
std::optional<std::string> SectionForLanguage(std::string_view language);

/// A LocalizedText as a person reads it in the language of `section`: the section's text (else
/// the English one), with the markers of spans kept as written (".b." and ".e.") removed.
std::string RenderText(std::string_view text, std::string_view section);

/// The user side of method dialogues.
class MethodUi {
 public:
  virtual ~MethodUi() = default;
  /// Shows a text and waits until the user confirms it.
  virtual void Show(const std::string& text) = 0;
  /// Shows a text of a method that is being aborted (an abort method's reminder). Without an
  /// override it is Show.
  virtual void ShowWhileAborting(const std::string& text) { Show(text); }
  /// Asks for a new value of a variable; nothing when the user gives none.
  virtual std::optional<std::string> Prompt(const std::string& prompt,
                                            const std::string& variable) = 0;
  /// Whether the user asked to abort the running method.
  virtual bool AbortRequested() const { return false; }
  /// Whether a person answers, who can be asked again after a wrong answer.
  virtual bool Interactive() const { return false; }

  /// A value prompt with what people need to answer it: the variable's label, unit, range and
  /// the value the method offers. Without an override it is Prompt with the variable's name.
  struct Question {
    std::string prompt;
    std::string variable;
    std::string description;
  };
  virtual std::optional<std::string> Ask(const Question& question) {
    return Prompt(question.prompt, question.variable);
  }
};

/// Answers every dialogue from a queue of prepared inputs, in the order the dialogues come, and
/// keeps a transcript of them. An acknowledgement takes an empty answer; a value prompt or a
/// selection takes the value, code or text. "a" or "abort" (any case) asks to abort, as at a
/// terminal. An answer that cannot be meant for an acknowledgement was meant for another
/// dialogue: the method is aborted and Problem() says why. Without answers left an
/// acknowledgement passes, since a script has nobody to wait for; a prompt gets nothing.
class ScriptedUi final : public MethodUi {
 public:
  explicit ScriptedUi(std::vector<std::string> inputs = {});
  void Show(const std::string& text) override;
  /// Takes no answer: the answers were meant for the method, not for its abort path.
  void ShowWhileAborting(const std::string& text) override { transcript_.push_back(text); }
  std::optional<std::string> Prompt(const std::string& prompt,
                                    const std::string& variable) override;
  bool AbortRequested() const override { return abort_requested_; }
  const std::vector<std::string>& Transcript() const { return transcript_; }
  /// Why the script's answers did not fit the dialogues, when they did not.
  const std::optional<std::string>& Problem() const { return problem_; }
  /// The answers no dialogue asked for.
  std::size_t Unused() const { return inputs_.size(); }

 private:
  std::deque<std::string> inputs_;
  std::vector<std::string> transcript_;
  /// Dialogues so far, to name the one an answer did not fit.
  int dialogues_ = 0;
  bool abort_requested_ = false;
  std::optional<std::string> problem_;
};

/// Dialogues with a person at a plain terminal, one line per answer. "a" or "abort" (in any case,
/// blanks around it ignored) asks to abort the method, and so does the end of the input: nobody
/// is left to answer. The request stays for the rest of the run.
class TerminalUi final : public MethodUi {
 public:
  TerminalUi(std::istream& in, std::ostream& out) : in_(in), out_(out) {}
  void Show(const std::string& text) override;
  std::optional<std::string> Prompt(const std::string& prompt,
                                    const std::string& variable) override;
  bool AbortRequested() const override { return abort_requested_; }
  bool Interactive() const override { return true; }
  std::optional<std::string> Ask(const Question& question) override;
  /// Called before each answer is read; when it answers false nobody is left to answer, which
  /// asks to abort as the end of the input does. A program that stops on signals waits here.
  void SetWaitForAnswer(std::function<bool()> wait) { wait_ = std::move(wait); }

 private:
  /// The next line without its line end; nothing when it asks to abort or the input has ended.
  std::optional<std::string> ReadAnswer();

  std::istream& in_;
  std::ostream& out_;
  bool abort_requested_ = false;
  std::function<bool()> wait_;
};

/// How a response code reads when the component describes none: "command N: response code C".
std::string PlainResponseText(std::int32_t command, std::int32_t code);

/// Turns a command number into a transaction with the device. Method runs send through it; the
/// values are those the method sees (its own assignments over the current values).
class CommandEngine {
 public:
  struct Reply {
    std::int32_t response_code = 0;
    std::int32_t device_status = 0;
    /// The device refused the command with an error-class response code; `text` says why in
    /// the session's language.
    bool refused = false;
    std::string text{};
  };
  using ValueLookup = std::function<ddc::Variant(const std::string&)>;

  virtual ~CommandEngine() = default;
  virtual Reply Send(std::int32_t command, const ValueLookup& values) = 0;
};

/// Stands in while there is no device link: records "would send command N" and answers success.
class RecordingCommandEngine final : public CommandEngine {
 public:
  Reply Send(std::int32_t command, const ValueLookup& values) override;
  const std::vector<std::string>& Sent() const { return sent_; }

 private:
  std::vector<std::string> sent_;
};

/// Settings and counters shared by every method context of one host.
struct MethodSession {
  std::shared_ptr<MethodUi> ui = std::make_shared<ScriptedUi>();
  std::shared_ptr<CommandEngine> engine = std::make_shared<RecordingCommandEngine>();
  /// IsAborted answers true once this many dialogues and sends have happened (1 = the first).
  std::optional<int> abort_at;
  /// Dialogues (acknowledge, prompt, response status) and sends so far.
  int events = 0;
  std::string language = "en";
  /// The description of a command's response code in `language`, as the component defines it.
  /// Without it, response codes show as PlainResponseText.
  std::function<std::string(std::int32_t command, std::int32_t code)> response_text;
  /// Whether a value of a variable is a secret that traces conceal (an access code).
  std::function<bool(const std::string& variable, double value)> is_secret;
  /// Brings a variable's value from the device before a method reads it, when the host does not
  /// hold it yet.
  std::function<void(const std::string& variable)> fetch;
  /// Asked from outside the run (a signal) to stop: the method takes its abort path as when the
  /// user aborts. Nothing when no one outside can ask.
  std::function<bool()> stop_requested;

  /// Set when a send of the running method was refused: the method ends through its abort path.
  std::optional<std::string> refusal;
  /// Set once the running method was told it is aborted, so that its end is reported as such.
  bool abort_taken = false;

  bool Aborted() const {
    return (abort_at && events >= *abort_at) || (ui && ui->AbortRequested()) || refusal ||
           (stop_requested && stop_requested());
  }
};

}  // namespace ddhost
