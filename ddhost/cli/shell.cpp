// ddhost shell: one connection to the device, many requests, typed at a prompt or read from a
// script on standard input.
#include <fcntl.h>
#include <poll.h>
#include <readline/history.h>
#include <readline/readline.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <clocale>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <iostream>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "commands.hpp"
#include "ddhost/display.hpp"
#include "ddhost/menu_tree.hpp"
#include "ddhost/messages.hpp"
#include "ddhost/recorder.hpp"
#include "ddhost/session.hpp"
#include "ddhost/values.hpp"
#include "device_profiles.hpp"
#include "device_run.hpp"
#include "hart/link.hpp"
#include "people_output.hpp"
#include "stop_signals.hpp"
#include "subcommands.hpp"

namespace ddhost::cli {

namespace {

namespace fs = std::filesystem;

class Shell;

/// What TAB offers for a shell command's words after the command.
enum class ShellArgument {
  kNothing,
  kMenu,
  kMethod,
  kItem,
  /// Every word a variable.
  kVariables,
  kLanguage,
  kOnOff,
  /// A variable, then the texts of its enumeration.
  kAssignment,
};

/// One command of the shell: its words in help, how many arguments it takes, what TAB offers for
/// them and what runs it (nothing: it ends the session).
struct ShellCommand {
  const char* name;
  const char* alias;
  const char* usage;
  const char* help;
  ShellArgument argument;
  std::size_t least_args;
  std::size_t most_args;
  void (Shell::*run)(const std::vector<std::string>& args);
};

/// The command named `word` (by its name or alias); null for none.
const ShellCommand* FindShellCommand(std::string_view word);
/// Every command, in the order help lists them.
std::span<const ShellCommand> ShellCommands();

/// The languages `lang` takes, in the order help names them.
constexpr const char* kLanguages[] = {"en", "de", "fr", "it", "ja"};

/// Where the shell's lines come from.
class LineSource {
 public:
  virtual ~LineSource() = default;
  /// The next line without its line end; nothing at the end of the input.
  virtual std::optional<std::string> Next(const std::string& prompt) = 0;
};

/// Plain lines, for scripts and pipes: no prompt, no escape codes.
class StreamLines final : public LineSource {
 public:
  explicit StreamLines(std::istream& in) : in_(in) {}
  std::optional<std::string> Next(const std::string&) override {
    std::string line;
    if (!StopGuard::WaitForStandardInput() || !std::getline(in_, line)) return std::nullopt;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
  }

 private:
  std::istream& in_;
};

/// Splits a line as a POSIX shell splits words: blanks separate, '...' keeps everything as it
/// is, "..." keeps everything but a backslash before \ " $ or `, and a backslash outside quotes
/// keeps the next character. Throws InputError for a quote that is not closed.
std::vector<std::string> Words(const std::string& line) {
  std::vector<std::string> words;
  std::string word;
  bool in_word = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
      if (in_word) words.push_back(std::move(word));
      word.clear();
      in_word = false;
      continue;
    }
    in_word = true;
    if (c == '\\') {
      if (i + 1 < line.size()) word += line[++i];
      continue;
    }
    if (c == '\'' || c == '"') {
      const std::size_t close = [&] {
        for (std::size_t j = i + 1; j < line.size(); ++j) {
          if (line[j] == c) return j;
          if (c == '"' && line[j] == '\\') ++j;
        }
        return std::string::npos;
      }();
      if (close == std::string::npos) {
        throw InputError(std::string("the line has a ") + c + " that is not closed; close it, " +
                         "or write \\" + c + " for the character itself");
      }
      for (std::size_t j = i + 1; j < close; ++j) {
        if (c == '"' && line[j] == '\\' && j + 1 < close &&
            std::string_view("\\\"$`").find(line[j + 1]) != std::string_view::npos) {
          ++j;
        }
        word += line[j];
      }
      i = close;
      continue;
    }
    word += c;
  }
  if (in_word) words.push_back(std::move(word));
  return words;
}

/// What TAB completes: the shell's commands first on a line, after them what the command takes.
struct Completions {
  std::vector<std::string> commands;
  /// Every variable, menu and method, each kind on its own as well; sorted.
  std::vector<std::string> items;
  std::vector<std::string> variables;
  std::vector<std::string> menus;
  std::vector<std::string> methods;
  /// The enumeration texts of the variable a set names (by name or entry number), in the
  /// session's language; none for a variable without enumeration.
  std::function<std::vector<std::string>(const std::string&)> enumeration_texts;
};

// readline calls its completion hook without any context of ours, so the one interactive
// session's names are reachable only through this pointer while that session reads lines.
const Completions* g_completions = nullptr;

char* Duplicate(const std::string& text) {
  char* copy = static_cast<char*>(std::malloc(text.size() + 1));
  if (copy != nullptr) std::memcpy(copy, text.c_str(), text.size() + 1);
  return copy;
}

char Folded(char c) {
  return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

/// Whether `text` begins with `prefix`; letters of either case alike with `any_case`.
bool BeginsWith(std::string_view text, std::string_view prefix, bool any_case) {
  if (prefix.size() > text.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    if (any_case ? Folded(text[i]) != Folded(prefix[i]) : text[i] != prefix[i]) return false;
  }
  return true;
}

/// readline's answer for the candidates that begin with `typed`: their common part first, then
/// every candidate when there is more than one, then a null. `typed` may start before the word
/// readline replaces (an enumeration text with blanks): `skip` characters of each candidate are
/// then already on the line.
char** Matches(const std::vector<std::string>& pool, std::string_view typed, std::size_t skip,
               bool any_case) {
  std::vector<std::string> hits;
  for (const std::string& candidate : pool) {
    if (BeginsWith(candidate, typed, any_case) && candidate.size() >= skip) {
      hits.push_back(candidate.substr(skip));
    }
  }
  if (hits.empty()) return nullptr;
  std::string common = hits.front();
  for (const std::string& hit : hits) {
    std::size_t n = 0;
    while (n < common.size() && n < hit.size() &&
           (any_case ? Folded(common[n]) == Folded(hit[n]) : common[n] == hit[n])) {
      ++n;
    }
    common.resize(n);
  }
  auto** matches = static_cast<char**>(std::calloc(hits.size() + 2, sizeof(char*)));
  if (matches == nullptr) return nullptr;
  matches[0] = Duplicate(common);
  if (hits.size() > 1) {
    for (std::size_t i = 0; i < hits.size(); ++i) matches[i + 1] = Duplicate(hits[i]);
  }
  return matches;
}

/// What TAB offers for the word at `start` (up to `end`, the cursor) of `line`.
char** CompleteWord(const Completions& names, std::string_view line, std::size_t start,
                    std::size_t end) {
  // The words before the one being completed, with where each ends.
  std::vector<std::pair<std::string_view, std::size_t>> before;
  for (std::size_t at = 0; at < start;) {
    const std::size_t begin = line.find_first_not_of(" \t", at);
    if (begin == std::string_view::npos || begin >= start) break;
    std::size_t stop = line.find_first_of(" \t", begin);
    if (stop == std::string_view::npos || stop > start) stop = start;
    before.emplace_back(line.substr(begin, stop - begin), stop);
    at = stop;
  }
  const std::string_view word = line.substr(start, end - start);
  if (before.empty()) return Matches(names.commands, word, 0, false);
  const std::string_view command = before.front().first;
  const std::size_t argument = before.size();
  static const std::vector<std::string> kNoNames;
  auto first_argument = [&](const std::vector<std::string>& pool) {
    return argument == 1 ? Matches(pool, word, 0, false) : nullptr;
  };
  const ShellCommand* known = FindShellCommand(command);
  switch (known ? known->argument : ShellArgument::kItem) {
    case ShellArgument::kNothing:
      return nullptr;
    case ShellArgument::kMenu:
      return first_argument(names.menus);
    case ShellArgument::kMethod:
      return first_argument(names.methods);
    case ShellArgument::kItem:
      // An unknown command too: a name is the likeliest word.
      return known ? first_argument(names.items) : Matches(names.items, word, 0, false);
    case ShellArgument::kVariables:
      return Matches(names.variables, word, 0, false);
    case ShellArgument::kLanguage:
      return first_argument(std::vector<std::string>(std::begin(kLanguages), std::end(kLanguages)));
    case ShellArgument::kOnOff:
      return first_argument({"on", "off"});
    case ShellArgument::kAssignment: {
      if (argument == 1) return Matches(names.variables, word, 0, false);
      if (!names.enumeration_texts) return nullptr;
      // The value is everything after the variable: an enumeration text may hold blanks.
      const std::size_t value = line.find_first_not_of(" \t", before[1].second);
      const std::size_t from = std::min(value, start);
      return Matches(names.enumeration_texts(std::string(before[1].first)),
                     line.substr(from, end - from), start - from, true);
    }
  }
  return Matches(names.items, word, 0, false);
}

char** CompleteName(const char*, int start, int end) {
  rl_attempted_completion_over = 1;
  if (g_completions == nullptr || start < 0 || end < start) return nullptr;
  // Nothing may pass through readline's C code; a completion that fails offers nothing.
  try {
    return CompleteWord(*g_completions, rl_line_buffer, static_cast<std::size_t>(start),
                        static_cast<std::size_t>(end));
  } catch (const std::exception&) {
    return nullptr;
  }
}

constexpr char kWordBreaks[] = " \t";

/// The most lines the history keeps between sessions.
constexpr int kHistoryLines = 1000;

/// A person at a terminal: line editing, history and TAB completion. The history lasts between
/// sessions in `history_file` (when there is one), readable by its owner only; `keep` tells which
/// lines may be kept there. Ctrl-C drops the line being typed and asks afresh; SIGTERM and SIGHUP
/// (the terminal went away) end the input.
class ReadlineLines final : public LineSource {
 public:
  ReadlineLines(Completions completions, std::optional<fs::path> history_file,
                std::function<bool(const std::string&)> keep)
      : completions_(std::move(completions)),
        history_file_(std::move(history_file)),
        keep_(std::move(keep)) {
    rl_readline_name = "ddhost";
    rl_attempted_completion_function = CompleteName;
    // Names and enumeration texts hold characters such as ( / = that readline would take as the
    // start of a new word.
    rl_completer_word_break_characters = kWordBreaks;
    // The stop signals are ddhost's (StopGuard); readline must not install handlers of its own.
    rl_catch_signals = 0;
    g_completions = &completions_;
    using_history();
    stifle_history(kHistoryLines);
    if (history_file_) OpenHistory();
  }
  ~ReadlineLines() override {
    g_completions = nullptr;
    rl_attempted_completion_function = nullptr;
    if (history_file_) history_truncate_file(history_file_->c_str(), kHistoryLines);
  }
  ReadlineLines(const ReadlineLines&) = delete;
  ReadlineLines& operator=(const ReadlineLines&) = delete;

  std::optional<std::string> Next(const std::string& prompt) override {
    line_.reset();
    done_ = false;
    g_reader = this;
    // The callback interface leaves the waiting to us, so that a signal ends the wait.
    rl_callback_handler_install(prompt.c_str(), &ReadlineLines::OnLine);
    while (!done_) {
      if (!StopGuard::WaitForInput(::fileno(rl_instream != nullptr ? rl_instream : stdin))) {
        if (StopGuard::Signal() != SIGINT) break;
        StopGuard::Forget();
        rl_free_line_state();
        rl_callback_sigcleanup();
        rl_replace_line("", 0);
        std::fputs("^C\n", rl_outstream != nullptr ? rl_outstream : stdout);
        rl_on_new_line();
        rl_redisplay();
        continue;
      }
      rl_callback_read_char();
    }
    rl_callback_handler_remove();
    g_reader = nullptr;
    if (!done_) std::fputc('\n', rl_outstream != nullptr ? rl_outstream : stdout);
    if (!line_) return std::nullopt;
    if (keep_(*line_)) {
      add_history(line_->c_str());
      // Appended at once, so that a session that ends abruptly keeps its lines.
      if (history_file_) append_history(1, history_file_->c_str());
    }
    return line_;
  }

 private:
  // readline hands a finished line to a plain function; the reader that waits is this one.
  static inline ReadlineLines* g_reader = nullptr;

  static void OnLine(char* line) {
    if (g_reader != nullptr) {
      g_reader->done_ = true;
      if (line != nullptr) g_reader->line_ = std::string(line);
    }
    std::free(line);
    // Without this readline shows the prompt again before the line has been run.
    rl_callback_handler_remove();
  }

  void OpenHistory() {
    std::error_code error;
    fs::create_directories(history_file_->parent_path(), error);
    const int fd = ::open(history_file_->c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    // A file that an older ddhost (or another program) left readable by others is closed to
    // them as well: it holds what was typed.
    if (fd < 0 || ::fchmod(fd, 0600) != 0) {
      std::cerr << "ddhost: note: the shell history cannot be kept in " << *history_file_ << " ("
                << std::strerror(errno) << ")\n";
      if (fd >= 0) ::close(fd);
      history_file_.reset();
      return;
    }
    ::close(fd);
    read_history(history_file_->c_str());
  }

  Completions completions_;
  std::optional<fs::path> history_file_;
  std::function<bool(const std::string&)> keep_;
  std::optional<std::string> line_;
  bool done_ = false;
};

class Shell {
  // The command table names the commands' members.
  friend std::span<const ShellCommand> ShellCommands();

 public:
  /// `tree` says how menus are built: offline, the description's offline menus in place of the
  /// online ones, and values the file lacks marked as such.
  Shell(DeviceRun& run, const std::string& language, std::istream& in, std::ostream& out,
        MenuTreeOptions tree = {})
      : run_(run), in_(in), out_(out), tree_(std::move(tree)) {
    section_ = *SectionForLanguage(language);
    menus_.push_back(MenuFor("root_menu"));
  }

  /// Reads and runs commands until quit or the end of the input.
  /// Reads and runs commands until quit, the end of the input or a stop signal. At a terminal
  /// (`interactive`) a Ctrl-C ends only what it interrupted; elsewhere it ends the session.
  void Loop(LineSource& lines, bool interactive) {
    while (std::optional<std::string> line = lines.Next(Prompt())) {
      if (!Execute(*line)) break;
      out_.flush();
      if (!StopGuard::Requested()) continue;
      if (!interactive || StopGuard::Signal() != SIGINT) break;
      StopGuard::Forget();
      // The interrupted dialogue left the input stream failed; the next one reads afresh.
      in_.clear();
      std::clearerr(stdin);
    }
  }

  /// Whether a line may be kept in the history file: not when it carries what would be an access
  /// code. A mistyped name hides nothing, so a whole number after any name but a known variable
  /// that holds no code keeps the line out, and so does a word that is one of the device's codes.
  bool Shareable(const std::string& line) const {
    std::vector<std::string> words;
    try {
      words = Words(line);
    } catch (const InputError&) {
      return false;
    }
    if (words.empty()) return false;
    const Secrets& secrets = run_.host.Context().secrets;
    auto upper = [](std::string text) {
      for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      return text;
    };
    for (const std::string& word : words) {
      for (const std::string& secret : secrets.variables) {
        if (upper(word).find(upper(secret)) != std::string::npos) return false;
      }
      const ddc::Variant value = ParseValue(word);
      if (value.is_number() && secrets.IsCode(value.to_number())) return false;
    }
    if (words.front() == "set" && words.size() >= 3) {
      const ddc::Variant value = ParseValue(words[2]);
      const bool whole = value.is_number() && value.to_number() == std::floor(value.to_number());
      const bool known = static_cast<bool>(run_.host.Find(words[1], ddc::kVariableKind));
      if (whole && (!known || secrets.IsSecret(words[1]))) return false;
    }
    return true;
  }

  /// The enumeration texts that TAB offers after set NAME, in the session's language.
  std::vector<std::string> EnumerationTexts(const std::string& which) {
    std::string name;
    try {
      name = VariableName(which);
    } catch (const InputError&) {
      return {};
    }
    Ref<HostItemEntry> entry = run_.host.Find(name, ddc::kVariableKind);
    if (!entry) return {};
    run_.host.Prepare();
    if (run_.host.Run(ddc::kVariableKind, Op::Attrs, name, entry->item()).error) return {};
    const Ref<HostVariableItem> variable = entry->As<HostVariableItem>();
    std::vector<std::string> texts;
    if (!variable || !variable->type()) return texts;
    for (const auto& [code, described] : variable->type()->enum_entries()) {
      const std::string text = described ? Text(described->description()) : std::string();
      if (!text.empty()) texts.push_back(text);
    }
    return texts;
  }

 private:
  /// The labels of the menus opened, the last few when the path is long, as the prompt.
  std::string Prompt() {
    constexpr std::size_t kShownLevels = 3;
    std::string path;
    const std::size_t first = menus_.size() > kShownLevels ? menus_.size() - kShownLevels : 0;
    if (first > 0) path = "... > ";
    for (std::size_t i = first; i < menus_.size(); ++i) {
      path += (i > first ? " > " : "") + MenuLabel(menus_[i]);
    }
    return path + "> ";
  }

  /// A menu's label in the session's language; its name when it has none or the component
  /// cannot say.
  std::string MenuLabel(const std::string& name) {
    Ref<HostItemEntry> entry = run_.host.Find(name, ddc::kMenuKind);
    if (!entry) return name;
    run_.host.Prepare();
    if (run_.host.Run(ddc::kMenuKind, Op::Attrs, name, entry->item()).error) return name;
    const Ref<HostMenuItem> menu = entry->As<HostMenuItem>();
    const std::string label = menu ? Text(menu->label()) : std::string();
    return label.empty() ? name : label;
  }

  /// Runs one line; false when it ends the session.
  bool Execute(const std::string& line) {
    std::vector<std::string> words;
    try {
      words = Words(line);
    } catch (const InputError& e) {
      Error(e.what());
      return true;
    }
    if (words.empty() || (!words.front().empty() && words.front().front() == '#')) return true;
    const std::string& command = words.front();
    const std::vector<std::string> args(words.begin() + 1, words.end());
    const ShellCommand* known = FindShellCommand(command);
    if (known != nullptr && known->run == nullptr) return false;
    try {
      Dispatch(known, command, args);
    } catch (const InputError& e) {
      Error(e.what());
    } catch (const DeviceError& e) {
      Error(e.what());
    } catch (const hart::LinkError& e) {
      Error(e.what());
    }
    for (; notes_seen_ < run_.host.Notes().size(); ++notes_seen_) {
      out_ << "note: " << run_.host.Notes()[notes_seen_] << '\n';
    }
    return true;
  }

  void Error(const std::string& message) { out_ << "error: " << message << '\n'; }

  void Dispatch(const ShellCommand* known, const std::string& command,
                const std::vector<std::string>& args) {
    if (known == nullptr) {
      throw InputError("unknown command \"" + command + "\"; type help for the list of commands");
    }
    if (args.size() < known->least_args || args.size() > known->most_args) {
      throw InputError(std::string("usage: ") + known->usage);
    }
    (this->*known->run)(args);
  }

  // The commands, as the command table runs them once their arguments are counted.

  void Help(const std::vector<std::string>&) {
    for (const ShellCommand& c : ShellCommands()) {
      const std::size_t width = std::string_view(c.usage).size();
      out_ << "  " << c.usage << std::string(width < 24 ? 24 - width : 1, ' ') << Tr(c.help)
           << '\n';
    }
  }

  /// The menu shown for `name`: its offline twin when working offline and there is one.
  std::string MenuFor(const std::string& name) const {
    if (!tree_.menu_for) return name;
    const std::string twin = tree_.menu_for(name);
    return run_.host.Find(twin, ddc::kMenuKind) ? twin : name;
  }

  void RequireMenu(const std::string& name) {
    if (!run_.host.Find(name, ddc::kMenuKind)) {
      throw InputError("no menu is named \"" + name + "\"; menu shows the current menu's entries");
    }
  }

  /// The current menu one level deep, its variables' values read from the device: a person at
  /// the device looks at a menu to see them.
  MenuNode CurrentMenu() {
    const std::string& name = menus_.back();
    MenuNode tree = BuildMenuTree(run_.host, name, section_, tree_);
    std::vector<std::string> shown;
    for (const MenuNode& child : tree.children) {
      if (child.kind == MenuNode::Kind::Variable && child.valid && !child.error) {
        shown.push_back(child.name);
      }
    }
    if (shown.empty()) return tree;
    const ReadReport report = run_.session->Read(shown);
    // Offline a value can only be missing from the file, which the menu shows where it stands.
    if (!run_.session->offline()) ReportFailures(report);
    MenuTreeOptions every = tree_;
    every.every_value = true;
    return BuildMenuTree(run_.host, name, section_, every);
  }

  void PrintMenu() {
    const MenuNode tree = CurrentMenu();
    out_ << tree.label << " (" << tree.name << ")\n";
    int number = 0;
    for (MenuNode child : tree.children) {
      child.children.clear();
      if (names_ && !child.name.empty() && child.name != child.label) {
        child.label += " (" + child.name + ")";
      }
      std::string entry = RenderMenuTree(child);
      if (!entry.empty() && entry.back() == '\n') entry.pop_back();
      out_ << "  " << ++number << ". " << entry << '\n';
    }
  }

  void Menu(const std::vector<std::string>& args) {
    if (!args.empty()) {
      RequireMenu(args[0]);
      menus_ = {MenuFor(args[0])};
    }
    PrintMenu();
  }

  void Open(const std::vector<std::string>& args) {
    const std::string& which = args[0];
    std::string target;
    if (std::optional<MenuNode> entry = NumberedEntry(which)) {
      if (entry->kind != MenuNode::Kind::Menu) {
        throw InputError("entry " + which + " (" + entry->name + ") is not a menu; use show " +
                         entry->name + (entry->kind == MenuNode::Kind::Method ? " or run " : "") +
                         (entry->kind == MenuNode::Kind::Method ? entry->name : ""));
      }
      target = entry->name;
    } else {
      RequireMenu(which);
      target = MenuFor(which);
    }
    menus_.push_back(target);
    PrintMenu();
  }

  /// The entry of the current menu that `which` numbers as the listing does; nothing when
  /// `which` is not a number. Throws InputError for a number the listing does not have.
  std::optional<MenuNode> NumberedEntry(const std::string& which) {
    if (which.empty() ||
        !std::all_of(which.begin(), which.end(), [](char c) { return c >= '0' && c <= '9'; })) {
      return std::nullopt;
    }
    MenuNode tree = BuildMenuTree(run_.host, menus_.back(), section_, tree_);
    const std::size_t n = which.size() > 9 ? 0 : std::stoul(which);
    if (tree.children.empty()) {
      throw InputError("the menu " + tree.name + " has no entries; up goes back");
    }
    if (n < 1 || n > tree.children.size()) {
      throw InputError("the menu " + tree.name + " has entries 1 to " +
                       std::to_string(tree.children.size()) + "; menu lists them");
    }
    return std::move(tree.children[n - 1]);
  }

  /// The name of the variable that `which` names, by name or by entry number.
  std::string VariableName(const std::string& which) {
    std::optional<MenuNode> entry = NumberedEntry(which);
    if (!entry) return which;
    if (entry->kind != MenuNode::Kind::Variable) {
      throw InputError("entry " + which + " (" +
                       (entry->name.empty() ? entry->label : entry->name) +
                       ") is not a variable; " +
                       (entry->kind == MenuNode::Kind::Menu     ? "open " + which + " enters it"
                        : entry->kind == MenuNode::Kind::Method ? "run " + entry->name + " runs it"
                                                                : "menu lists the entries"));
    }
    return entry->name;
  }

  void Names(const std::vector<std::string>& args) {
    if (args[0] != "on" && args[0] != "off") {
      throw InputError("names takes on or off, not \"" + args[0] + "\"");
    }
    names_ = args[0] == "on";
    PrintMenu();
  }

  void Up(const std::vector<std::string>&) {
    if (menus_.size() == 1) {
      throw InputError("already at the top menu " + menus_.back() + "; open N enters a submenu");
    }
    menus_.pop_back();
    PrintMenu();
  }

  std::string Text(const std::optional<std::string>& text) const {
    return text ? RenderText(*text, section_) : std::string();
  }

  /// A value as people read it, with its unit and its enumeration text.
  std::string ValueLine(const std::string& name, const HostVariableItem& variable) const {
    if (run_.host.Context().secrets.IsSecret(name)) return std::string(kConcealed);
    const ddc::Variant value = variable.CurrentValue();
    const Ref<HostVariableType>& type = variable.type();
    std::string text = PeopleValue(variable, value);
    const std::string unit = Text(variable.unit());
    if (!unit.empty()) text += " " + unit;
    if (name == kDeviceStatusVariable && value.is_number()) {
      return text + " (" +
             DeviceStatusBits(variable, static_cast<std::int64_t>(value.to_number()), section_) +
             ")";
    }
    if (type && value.is_number()) {
      const auto number = value.to_number();
      std::string names;
      for (const auto& [code, entry] : type->enum_entries()) {
        if (code == number && entry) names = Text(entry->description());
      }
      const auto bits = static_cast<std::int64_t>(number);
      for (const auto& [bit, entry] : type->bit_entries()) {
        if ((bits & bit) == 0 || !entry) continue;
        names += (names.empty() ? "" : ", ") + Text(entry->description());
      }
      if (!names.empty()) text += " (" + names + ")";
    }
    return text;
  }

  /// A written value as the echo shows it: "kg/h (6)"; a secret concealed.
  std::string EchoLine(const std::string& name) {
    if (run_.host.Context().secrets.IsSecret(name)) return std::string(kConcealed);
    const Ref<HostVariableItem> variable = Variable(name);
    return EchoValue(*variable, variable->CurrentValue(), section_);
  }

  Ref<HostVariableItem> Variable(const std::string& name) {
    Ref<HostItemEntry> entry = run_.host.Find(name, ddc::kVariableKind);
    Ref<HostVariableItem> variable = entry ? entry->As<HostVariableItem>() : nullptr;
    if (!variable) {
      throw InputError("no variable is named \"" + name +
                       "\"; TAB completes names, ddhost items --kind variables lists them");
    }
    return variable;
  }

  void ReportFailures(const ReadReport& report) {
    for (const auto& [name, why] : report.failed) Error(name + " was not read: " + why);
  }

  void Show(const std::vector<std::string>& args) {
    std::string name = args[0];
    if (std::optional<MenuNode> entry = NumberedEntry(name)) {
      if (entry->name.empty() || entry->kind == MenuNode::Kind::EditDisplay ||
          entry->kind == MenuNode::Kind::Unresolved) {
        throw InputError("entry " + name + " (" + entry->label +
                         ") is neither a variable, a menu nor a method; show cannot describe it");
      }
      name = entry->name;
    }
    for (std::int32_t kind : {ddc::kMenuKind, ddc::kMethodKind}) {
      Ref<HostItemEntry> entry = run_.host.Find(name, kind);
      if (!entry || run_.host.Find(name, ddc::kVariableKind)) continue;
      run_.host.Prepare();
      RequestResult result = run_.host.Run(kind, Op::Attrs, name, entry->item());
      if (result.error) throw DeviceError("the component failed to describe " + name);
      if (auto menu = entry->As<HostMenuItem>()) {
        out_ << name << ": menu \"" << Text(menu->label()) << "\"; open " << name << " enters it\n";
      } else if (auto method = entry->As<HostMethodItem>()) {
        out_ << name << ": method \"" << Text(method->label()) << "\"\n";
        const std::string help = Text(method->help());
        if (!help.empty()) out_ << "  help: " << help << '\n';
      }
      return;
    }
    Ref<HostVariableItem> variable = Variable(name);
    ReadReport report = run_.session->Read({name});
    ReportFailures(report);
    const bool valid = report.invalid.empty();
    // The read computed the attributes only for a valid variable.
    if (!valid) {
      run_.host.Prepare();
      run_.host.Run(ddc::kVariableKind, Op::Attrs, name, variable->entry()->item());
    }
    out_ << name << ": \"" << Text(variable->label()) << "\"\n";
    const std::string help = Text(variable->help());
    if (!help.empty()) out_ << "  help: " << help << '\n';
    const std::string unit = Text(variable->unit());
    if (!unit.empty()) out_ << "  unit: " << unit << '\n';
    if (const Ref<HostVariableType>& type = variable->type()) {
      // Limits in the scale the value is shown in; a side without a limit is left unsaid.
      auto limit = [&](const ddc::Variant& value) {
        return value.is_number() ? FormatNumber(Scaled(*variable, value.to_number()))
                                 : value.to_string();
      };
      std::map<std::int32_t, std::pair<std::string, std::string>> ranges;
      for (const auto& [index, value] : type->min_values()) ranges[index].first = limit(value);
      for (const auto& [index, value] : type->max_values()) ranges[index].second = limit(value);
      for (const auto& [index, range] : ranges) {
        const auto& [low, high] = range;
        if (low.empty() && high.empty()) continue;
        out_ << "  range: "
             << (low.empty()    ? "up to " + high
                 : high.empty() ? "from " + low
                                : low + " to " + high)
             << '\n';
      }
      for (const auto& [code, entry] : type->enum_entries()) {
        if (entry) out_ << "  " << code << " = " << Text(entry->description()) << '\n';
      }
      for (const auto& [bit, entry] : type->bit_entries()) {
        if (!entry) continue;
        char mask[16];
        std::snprintf(mask, sizeof mask, "0x%X", static_cast<unsigned>(bit));
        out_ << "  bit " << mask << " = " << Text(entry->description()) << '\n';
      }
    }
    out_ << "  handling: "
         << (variable->readable() && variable->writable() ? "read/write"
             : variable->writable()                       ? "write only"
                                                          : "read only")
         << '\n';
    out_ << "  valid: " << (valid ? "yes" : "no (not in the device's current configuration)")
         << '\n';
    if (valid && report.failed.empty()) out_ << "  value: " << ValueLine(name, *variable) << '\n';
  }

  void Read(const std::vector<std::string>& given) {
    std::vector<std::string> args;
    for (const std::string& which : given) args.push_back(VariableName(which));
    for (const std::string& name : args) Variable(name);
    ReadReport report = run_.session->Read(args);
    ReportFailures(report);
    for (const std::string& name : args) {
      if (std::find(report.invalid.begin(), report.invalid.end(), name) != report.invalid.end()) {
        out_ << name << ": not valid in the device's current configuration\n";
        continue;
      }
      const bool failed = std::any_of(report.failed.begin(), report.failed.end(),
                                      [&](const auto& f) { return f.first == name; });
      if (!failed) out_ << name << " = " << ValueLine(name, *Variable(name)) << '\n';
    }
  }

  /// Every variable's current value, to tell afterwards what a write changed.
  std::map<std::string, std::string> Snapshot() {
    std::map<std::string, std::string> values;
    for (const Ref<HostItemEntry>& entry : run_.host.Items()) {
      if (auto variable = entry->As<HostVariableItem>()) {
        values[entry->base().name()] = variable->CurrentValue().to_string();
      }
    }
    return values;
  }

  void Set(const std::vector<std::string>& args) {
    const std::string name = VariableName(args[0]);
    Variable(name);
    // Quotes keep blanks in a value; unquoted words after the name still make one value, so that
    // an enumeration text with blanks may be typed as it reads.
    std::string text = args[1];
    for (std::size_t i = 2; i < args.size(); ++i) text += " " + args[i];
    const std::map<std::string, std::string> before = Snapshot();
    if (!run_.session->offline()) {
      const WritePlan plan =
          run_.session->PlanWrites({{name, Unscaled(*Variable(name), ParseValue(text))}});
      if (!plan.problems.empty()) throw InputError(plan.problems.front());
      // The answer is the next line, typed or scripted, as for a method's dialogues.
      if (!run_.session->LoopChanging({name}).empty()) {
        out_ << Fill(Tr("writing {names} may change the loop current: take the loop out of "
                        "automatic control before it is written."),
                     {{"names", name}})
             << '\n'
             << Tr("Continue? [y/N]") << ' ' << std::flush;
        std::string answer;
        std::getline(in_, answer);
        if (!AnswersYes(answer)) {
          throw InputError("not confirmed; nothing was sent");
        }
      }
    }
    {
      // The dialogues of the edit and write actions (a trim's meter value) are answered as a
      // method's are: at the terminal, or by the script's next lines.
      MethodSession& methods = run_.host.Context().methods;
      const std::shared_ptr<MethodUi> previous = methods.ui;
      methods.ui = TerminalDialogues(in_, out_);
      try {
        run_.session->WriteAll({{name, Unscaled(*Variable(name), ParseValue(text))}});
      } catch (...) {
        methods.ui = previous;
        throw;
      }
      methods.ui = previous;
    }
    run_.SaveOffline();
    out_ << "wrote " << name << " = " << EchoLine(name) << '\n';
    const std::map<std::string, std::string> after = Snapshot();
    for (const auto& [other, value] : after) {
      if (other == name) continue;
      auto old = before.find(other);
      if (old != before.end() && old->second == value) continue;
      // The index of a parameter table and the like change with every transfer; they are the
      // host's bookkeeping, not values of the device.
      Ref<HostVariableItem> changed = Variable(other);
      run_.host.Prepare();
      run_.host.Run(ddc::kVariableKind, Op::Attrs, other, changed->entry()->item());
      if (IsBookkeeping(*changed)) continue;
      out_ << "  " << other << " = " << ValueLine(other, *changed) << '\n';
    }
  }

  void Run(const std::vector<std::string>& args) {
    const std::string& method = args[0];
    if (!run_.host.Find(method, ddc::kMethodKind)) {
      throw InputError("no method is named \"" + method +
                       "\"; TAB completes names, ddhost items --kind methods lists them");
    }
    MethodSession& session = run_.host.Context().methods;
    const std::shared_ptr<MethodUi> previous = session.ui;
    std::shared_ptr<ScriptedUi> scripted;
    if (args.size() > 1) {
      scripted =
          std::make_shared<ScriptedUi>(std::vector<std::string>(args.begin() + 1, args.end()));
      session.ui = scripted;
    } else {
      session.ui = TerminalDialogues(in_, out_);
    }
    session.events = 0;
    session.abort_at.reset();
    std::optional<MethodAborted> aborted;
    try {
      run_.session->RunMethod(method);
    } catch (const MethodAborted& e) {
      // The abort path ran (and with it the reminders of the abort methods): that is an end
      // of the method, not a failure of the session.
      aborted = e;
    } catch (...) {
      session.ui = previous;
      throw;
    }
    session.ui = previous;
    run_.SaveOffline();
    if (scripted) {
      for (const std::string& text : scripted->Transcript()) {
        out_ << RenderText(text, section_) << '\n';
      }
    }
    if (scripted && scripted->Problem()) Error(*scripted->Problem());
    if (aborted) {
      // A refusal by the device is an error the user must see as one.
      if (aborted->refused()) throw DeviceError(aborted->what());
      out_ << aborted->what() << '\n';
      return;
    }
    out_ << "method " << method << " finished\n";
  }

  void Lang(const std::vector<std::string>& args) {
    std::optional<std::string> section = SectionForLanguage(args[0]);
    if (!section)
      throw InputError("unknown language \"" + args[0] + "\"; use en, de, fr, it or ja");
    section_ = *section;
    run_.host.Context().methods.language = section_;
    UseMessageLanguage(args[0]);
    out_ << "language " << args[0] << '\n';
  }

  DeviceRun& run_;
  std::istream& in_;
  std::ostream& out_;
  std::string section_;
  /// The menus opened, the current one last.
  std::vector<std::string> menus_;
  std::size_t notes_seen_ = 0;
  /// Whether menu listings show each entry's name beside its label.
  bool names_ = false;
  MenuTreeOptions tree_;
};

constexpr std::size_t kAnyNumber = std::numeric_limits<std::size_t>::max();

std::span<const ShellCommand> ShellCommands() {
  using enum ShellArgument;
  // The help texts are translated where help prints them.
  static constexpr ShellCommand kCommands[] = {
      {"menu", nullptr, "menu [NAME]",
       TrLater("show a menu one level deep (default: the current one, at first root_menu)"), kMenu,
       0, 1, &Shell::Menu},
      {"open", nullptr, "open N|NAME",
       TrLater("enter the submenu numbered N in the current menu, or the menu NAME"), kMenu, 1, 1,
       &Shell::Open},
      {"up", nullptr, "up", TrLater("go back to the menu above"), kNothing, 0, kAnyNumber,
       &Shell::Up},
      {"show", nullptr, "show N|NAME",
       TrLater("label, help, unit, range, enumeration, handling, validity and value of entry N "
               "of the current menu or of the item NAME"),
       kItem, 1, 1, &Shell::Show},
      {"read", nullptr, "read N|NAME...", TrLater("read variables from the device"), kVariables, 1,
       kAnyNumber, &Shell::Read},
      {"set", nullptr, "set N|NAME VALUE",
       TrLater("check and write a value (number, enumeration code or text, date YYYY-MM-DD)"),
       kAssignment, 2, kAnyNumber, &Shell::Set},
      {"run", nullptr, "run METHOD [ANSWER...]",
       TrLater("run a method; prompts take the ANSWERs, else the following input lines (a = "
               "abort)"),
       kMethod, 1, kAnyNumber, &Shell::Run},
      {"names", nullptr, "names on|off",
       TrLater("show each entry's name beside its label in menus"), kOnOff, 1, 1, &Shell::Names},
      {"lang", nullptr, "lang en|de|fr|it|ja",
       TrLater("the language of labels, texts and these words"), kLanguage, 1, 1, &Shell::Lang},
      {"help", nullptr, "help", TrLater("this list"), kNothing, 0, kAnyNumber, &Shell::Help},
      {"quit", "exit", "quit | exit", TrLater("end the session (so does the end of the input)"),
       kNothing, 0, kAnyNumber, nullptr},
  };
  return kCommands;
}

const ShellCommand* FindShellCommand(std::string_view word) {
  for (const ShellCommand& c : ShellCommands()) {
    if (word == c.name || (c.alias != nullptr && word == c.alias)) return &c;
  }
  return nullptr;
}

Completions CompletionsOf(const Host& host, Shell& shell) {
  Completions names;
  for (const ShellCommand& c : ShellCommands()) {
    names.commands.emplace_back(c.name);
    if (c.alias != nullptr) names.commands.emplace_back(c.alias);
  }
  for (const Ref<HostItemEntry>& entry : host.Items()) {
    const std::int32_t kind = entry->base().item_kind();
    const std::string& name = entry->base().name();
    if (kind == ddc::kVariableKind) names.variables.push_back(name);
    if (kind == ddc::kMenuKind) names.menus.push_back(name);
    if (kind == ddc::kMethodKind) names.methods.push_back(name);
  }
  for (std::vector<std::string>* list : {&names.variables, &names.menus, &names.methods}) {
    names.items.insert(names.items.end(), list->begin(), list->end());
  }
  for (std::vector<std::string>* list :
       {&names.items, &names.variables, &names.menus, &names.methods}) {
    std::sort(list->begin(), list->end());
    list->erase(std::unique(list->begin(), list->end()), list->end());
  }
  names.enumeration_texts = [&shell](const std::string& variable) {
    return shell.EnumerationTexts(variable);
  };
  return names;
}

int RunShell(const GlobalOptions& globals) {
  // A method the shell runs may hold the device in a state that its abort path undoes: a signal
  // takes that path and then ends the session (a Ctrl-C at a terminal only the method).
  StopGuard guard(StopGuard::SecondInterrupt::EndAtOnce);
  DeviceRun run;
  run.host.Context().methods.stop_requested = &StopGuard::Requested;
  try {
    OpenDeviceRun(run, globals);
  } catch (const DeviceError& e) {
    return ReportDeviceError(e);
  }
  if (globals.offline) {
    std::cerr << "ddhost: note: offline: "
              << (run.offline_file.empty()
                      ? std::string("no configuration file, so values start at their defaults "
                                    "and changes last only for this session")
                      : "set changes " + run.offline_file.string())
              << '\n';
  }
  MenuTreeOptions tree;
  if (globals.offline) {
    tree.menu_for = [prefix = run.component.prefix](const std::string& menu) {
      return OfflineMenuFor(prefix, menu);
    };
    // Without a file every value starts at its default, and that is a value; with one, a value
    // the file lacks is no value at all.
    if (!run.offline_file.empty()) {
      tree.missing = [&run](const std::string& name,
                            const HostVariableItem& variable) -> std::optional<std::string> {
        const bool local =
            variable.class_flags() && variable.class_flags()->flags().test(kLocalClassFlag);
        if (local || run.host.Context().values.Find(name) != nullptr) return std::nullopt;
        return std::string("not in the file");
      };
    }
  }
  Shell shell(run, globals.lang, std::cin, std::cout, tree);
  if (::isatty(STDIN_FILENO) != 0) {
    std::cout << Tr("ddhost shell: type help for the commands, TAB completes names") << '\n';
    // Answers to questions and dialogues are read through the standard stream between lines that
    // readline reads from the descriptor; a buffered stream would swallow the lines typed ahead.
    std::setvbuf(stdin, nullptr, _IONBF, 0);
    // readline measures the prompt and the line by characters: labels and enumeration texts
    // are UTF-8. The C.UTF-8 locale is built into the C library, whatever the system has.
    std::setlocale(LC_CTYPE, "C.UTF-8");
    std::optional<fs::path> history;
    if (std::optional<fs::path> folder = StateFolder()) history = *folder / "shell-history";
    {
      ReadlineLines lines(CompletionsOf(run.host, shell), history,
                          [&shell](const std::string& line) { return shell.Shareable(line); });
      shell.Loop(lines, true);
    }
    std::cout << '\n';
  } else {
    StreamLines lines(std::cin);
    shell.Loop(lines, false);
  }
  if (StopGuard::Requested()) {
    std::cerr << "ddhost: the shell was stopped by " << StopGuard::SignalName(StopGuard::Signal())
              << '\n';
    StopGuard::EndAsSignalled();
  }
  return kExitOk;
}

Subcommand AddShell(CLI::App& app, const GlobalOptions& globals) {
  CLI::App* command = app.add_subcommand(
      "shell",
      "Work with the device interactively: menus, values, writes and methods (type help); on a "
      "terminal with line editing and TAB completion, otherwise commands are read from stdin");
  return {.command = command, .run = [&globals] { return RunShell(globals); }};
}

}  // namespace

const SubcommandRegistration kShell{kShellPosition, AddShell};

}  // namespace ddhost::cli
