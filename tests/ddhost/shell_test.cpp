// ddhost shell driven by a script on standard input against a simulated device with its own state.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ddhost_program.hpp"

namespace {

namespace fs = std::filesystem;

using ddhost::testing::kDdhost;
using ddhost::testing::kModule;
using ddhost::testing::Quoted;
using ddhost::testing::ReadFile;

using Session = ddhost::testing::Result;

class Shell : public ddhost::testing::ProgramTest {
 protected:
  void SetUp() override {
    ddhost::testing::ProgramTest::SetUp();
    device_ = "sim://" + (dir_ / "device.json").string();
  }

  /// Runs ddhost with `script` as its standard input, which is then not a terminal.
  Session Run(const std::string& script, const std::string& subcommand = "shell") {
    const fs::path in = dir_ / "script";
    std::ofstream(in) << script;
    return ddhost::testing::RunCommandLine(Quoted(kDdhost) + " " + subcommand + " --device " +
                                               Quoted(device_) + " <" + Quoted(in.string()),
                                           dir_ / "stderr");
  }

  std::string device_;
};

// The whole point of a session: the lock opened by one line holds for the next, and a unit
// selector changes the unit that the next show of a dependent variable reports.
TEST_F(Shell, WritesInOneSessionBuildOnEachOther) {
  Session s =
      Run("show HMIHUNDREDPERCENTMASSFLOW\n"
          "set CURROUTPTIMECONST 2\n"
          "set HMIACCESSCODE 0\n"
          "set SYSUNITMASSFLOW t/h\n"
          "show HMIHUNDREDPERCENTMASSFLOW\n");
  ASSERT_EQ(s.status, 0) << s.err << s.out;
  EXPECT_EQ(s.out.find("\x1b"), std::string::npos) << "escape codes without a terminal";

  const std::size_t before = s.Find("unit: kg/h");
  const std::size_t refused = s.Find("error: ", before);
  const std::size_t opened = s.Find("wrote HMIACCESSCODE", refused);
  const std::size_t unit = s.Find("wrote SYSUNITMASSFLOW = ", opened);
  const std::size_t after = s.Find("unit: t/h", unit);
  ASSERT_NE(before, std::string::npos) << s.out;
  // While locked the write is refused before anything is sent, and the session goes on.
  ASSERT_NE(refused, std::string::npos) << s.out;
  EXPECT_NE(s.out.substr(refused, s.out.find('\n', refused) - refused).find("HMISTATELOCKING"),
            std::string::npos)
      << s.out;
  ASSERT_NE(opened, std::string::npos) << s.out;
  ASSERT_NE(unit, std::string::npos) << s.out;
  // The echo names the entry and its code.
  EXPECT_EQ(s.out.find("wrote SYSUNITMASSFLOW = t/h (10)\n"), unit) << s.out;
  EXPECT_NE(after, std::string::npos) << s.out;
  // Handling follows the lock: show asks the component afresh each time.
  const std::string locked = s.out.substr(before, refused - before);
  const std::string open = s.out.substr(unit);
  EXPECT_NE(locked.find("handling: read only"), std::string::npos) << s.out;
  EXPECT_NE(open.find("handling: read/write"), std::string::npos) << s.out;

  // The simulated device kept what the session wrote.
  Session again = Run("read SYSUNITMASSFLOW HMISTATELOCKING\n");
  ASSERT_EQ(again.status, 0) << again.err;
  EXPECT_NE(again.Find("SYSUNITMASSFLOW = "), std::string::npos) << again.out;
  EXPECT_NE(again.Find("(t/h)"), std::string::npos) << again.out;
  EXPECT_NE(again.Find("HMISTATELOCKING = 1"), std::string::npos) << again.out;
}

// A value that moves the loop current is written only after the next line confirms it.
TEST_F(Shell, LoopChangingWritesAskFirst) {
  Session s =
      Run("set HMIACCESSCODE 0\n"
          "set CURROUTPTIMECONST 7\n"
          "n\n"
          "read CURROUTPTIMECONST\n"
          "set CURROUTPTIMECONST 8\n"
          "y\n"
          "read CURROUTPTIMECONST\n");
  ASSERT_EQ(s.status, 0) << s.err << s.out;
  const std::size_t asked = s.Find("may change the loop current");
  ASSERT_NE(asked, std::string::npos) << s.out;
  const std::size_t declined = s.Find("error: not confirmed; nothing was sent", asked);
  ASSERT_NE(declined, std::string::npos) << s.out;
  EXPECT_EQ(s.out.find("CURROUTPTIMECONST = 7"), std::string::npos) << s.out;
  EXPECT_NE(s.Find("wrote CURROUTPTIMECONST = 8", declined), std::string::npos) << s.out;
}

// Every mistake a user can type prints what was wrong and leaves the session usable: the read
// after it still answers.
TEST_F(Shell, MistakesPrintAMessageAndTheSessionGoesOn) {
  struct Case {
    const char* line;
    const char* message;
  };
  const Case cases[] = {
      {"frobnicate", "unknown command \"frobnicate\"; type help"},
      {"show NOSUCHNAME", "no variable is named \"NOSUCHNAME\""},
      {"read tag NOSUCHNAME", "no variable is named \"NOSUCHNAME\""},
      {"set tag", "usage: set N|NAME VALUE"},
      {"set CURROUTPTIMECONST 2", "HMISTATELOCKING"},
      {"open NOSUCHMENU", "no menu is named \"NOSUCHMENU\""},
      {"open 999", "has entries 1 to"},
      {"up", "already at the top menu"},
      {"menu a b", "usage: menu [NAME]"},
      {"lang xx", "unknown language \"xx\""},
      {"run NoSuchMethod", "no method is named \"NoSuchMethod\""},
      {"names maybe", "names takes on or off"},
      // Entry numbers of the root menu, whose two entries are submenus.
      {"set 1 5", "entry 1 (MainMenuCorvane80_Menu) is not a variable; open 1 enters it"},
      {"show 3", "has entries 1 to 2"},
      {"read tag 0", "has entries 1 to 2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    Session s = Run(std::string(c.line) + "\nread tag\n");
    ASSERT_EQ(s.status, 0) << s.err;
    const std::size_t error = s.Find("error: ");
    ASSERT_NE(error, std::string::npos) << s.out;
    EXPECT_NE(s.out.substr(error, s.out.find('\n', error) - error).find(c.message),
              std::string::npos)
        << s.out;
    EXPECT_NE(s.Find("tag = \"CV80\"", error), std::string::npos) << s.out;
  }
  // Nothing was written: the device never saved a state.
  EXPECT_FALSE(fs::exists(dir_ / "device.json"));
}

TEST_F(Shell, MenusOpenByNumberOrNameAndGoBackUp) {
  Session s =
      Run("menu\n"
          "open 1\n"
          "up\n"
          "open measVarBlock5_Menu\n"
          "quit\n"
          "menu\n");
  ASSERT_EQ(s.status, 0) << s.err;
  const std::size_t root = s.Find("(root_menu)\n");
  ASSERT_NE(root, std::string::npos) << s.out;
  // The first entry of the root menu is a submenu, and open 1 enters it: its label heads what
  // open prints.
  const std::size_t first = s.Find("  1. ", root);
  const std::size_t arrow = s.Find(" >\n", first);
  ASSERT_NE(arrow, std::string::npos) << s.out;
  const std::string label = s.out.substr(first + 5, arrow - first - 5);
  const std::size_t opened = s.Find("\n" + label + " (", arrow);
  ASSERT_NE(opened, std::string::npos) << label << "\n" << s.out;
  EXPECT_EQ(s.Find("(root_menu)\n", arrow), s.Find("(root_menu)\n", opened)) << s.out;
  const std::size_t back = s.Find("(root_menu)\n", root + 1);
  ASSERT_NE(back, std::string::npos) << "up returns to the root menu\n" << s.out;
  const std::size_t named = s.Find("(measVarBlock5_Menu)\n", back);
  ASSERT_NE(named, std::string::npos) << s.out;
  // Entries that show a value carry it, read from the device, with the unit.
  EXPECT_NE(s.Find(" kg/h", named), std::string::npos) << s.out;
  // quit ends the session: the menu after it never runs.
  EXPECT_EQ(s.Find("(root_menu)\n", named), std::string::npos) << s.out;
}

TEST_F(Shell, LangSwitchesTheLabelsOfMenusAndValues) {
  Session s = Run("menu measVarBlock5_Menu\nlang de\nmenu\nshow HMISTATELOCKING\n");
  ASSERT_EQ(s.status, 0) << s.err;
  const std::size_t switched = s.Find("language de\n");
  ASSERT_NE(switched, std::string::npos) << s.out;
  const std::string english = s.out.substr(0, switched);
  const std::string german = s.out.substr(switched);
  EXPECT_NE(english.find("MASS FLOW"), std::string::npos) << s.out;
  EXPECT_EQ(german.find("MASS FLOW"), std::string::npos) << s.out;
  EXPECT_NE(german.find("MASSEFLUSS"), std::string::npos) << s.out;
}

// The shell's own words follow lang as well, and come back to English.
TEST_F(Shell, LangSwitchesTheShellsOwnWords) {
  Session s = Run("lang ja\nhelp\nlang de\nhelp\nlang en\nhelp\n");
  ASSERT_EQ(s.status, 0) << s.err;
  const std::size_t japanese = s.Find("language ja\n");
  const std::size_t german = s.Find("language de\n", japanese);
  const std::size_t english = s.Find("language en\n", german);
  ASSERT_NE(english, std::string::npos) << s.out;
  EXPECT_NE(s.out.substr(japanese, german - japanese).find("  help                    この一覧\n"),
            std::string::npos)
      << s.out;
  EXPECT_NE(s.out.substr(german, english - german).find("  help                    diese Liste\n"),
            std::string::npos)
      << s.out;
  EXPECT_NE(s.out.substr(english).find("  help                    this list\n"), std::string::npos)
      << s.out;
}

// The numbers a listing shows name its entries for show, read and set as they do for open.
TEST_F(Shell, EntryNumbersNameTheListingsEntries) {
  Session s =
      Run("menu hmiBlock5_Menu\n"
          "set 2 0\n"
          "menu sysUnitBlock5_Menu\n"
          "set 1 t/h\n"
          "show 1\n"
          "read 2 tag\n"
          "menu root_menu\n"
          "show 1\n");
  ASSERT_EQ(s.status, 0) << s.err;
  EXPECT_EQ(s.Find("error: "), std::string::npos) << s.out;
  const std::size_t opened = s.Find("wrote HMIACCESSCODE = ****");
  const std::size_t unit = s.Find("wrote SYSUNITMASSFLOW = ", opened);
  const std::size_t shown = s.Find("SYSUNITMASSFLOW: \"UNIT MASS FLOW\"", unit);
  const std::size_t read = s.Find("SYSUNITMASS = ", shown);
  ASSERT_NE(opened, std::string::npos) << s.out;
  ASSERT_NE(unit, std::string::npos) << s.out;
  EXPECT_NE(s.Find("(t/h)", unit), std::string::npos) << s.out;
  ASSERT_NE(shown, std::string::npos) << s.out;
  ASSERT_NE(read, std::string::npos) << s.out;
  EXPECT_NE(s.Find("tag = \"CV80\"", read), std::string::npos) << s.out;
  EXPECT_NE(s.Find("MainMenuCorvane80_Menu: menu \"GROUP SELECT.\"", read), std::string::npos)
      << s.out;
}

TEST_F(Shell, NamesOnShowsEachEntrysNameBesideItsLabel) {
  Session s = Run("names on\nmenu sysUnitBlock5_Menu\nnames off\n");
  ASSERT_EQ(s.status, 0) << s.err;
  const std::size_t root = s.Find("  1. GROUP SELECT. (MainMenuCorvane80_Menu) >\n");
  const std::size_t named = s.Find("  1. UNIT MASS FLOW (SYSUNITMASSFLOW) = kg/h", root);
  const std::size_t plain = s.Find("  1. UNIT MASS FLOW = kg/h", named);
  EXPECT_NE(root, std::string::npos) << s.out;
  EXPECT_NE(named, std::string::npos) << s.out;
  EXPECT_NE(plain, std::string::npos) << s.out;
}

// A write lists what it changed in the device, not the host's own bookkeeping (the index and
// sub-index of the parameter table the write went through); dates and texts read as in read.
TEST_F(Shell, AWriteListsTheDevicesChangesAndNotTheHostsBookkeeping) {
  Session s = Run("set HMIACCESSCODE 0\nset CURROUTPFAILSAFEMODE 2\nread date tag\n");
  ASSERT_EQ(s.status, 0) << s.err;
  EXPECT_NE(s.Find("  HMISTATELOCKING = 1 (ACCESS CUSTOMER)\n"), std::string::npos) << s.out;
  EXPECT_NE(s.Find("wrote CURROUTPFAILSAFEMODE = HOLD VALUE (2)\n"), std::string::npos) << s.out;
  for (const char* internal : {"varIdx", "varSubIdx", "dummy_unit"}) {
    EXPECT_EQ(s.Find(internal), std::string::npos) << s.out;
  }
  EXPECT_NE(s.Find("date = 2024-01-15\ntag = \"CV80\"\n"), std::string::npos) << s.out;
}

// Offline the shell walks the description's offline menus, and a value the file lacks is shown
// as such rather than as a default.
TEST_F(Shell, OfflineWalksTheOfflineMenus) {
  const fs::path file = dir_ / "configuration.json";
  ASSERT_EQ(
      ddhost::testing::RunCommandLine(
          Quoted(kDdhost) + " upload -o " + Quoted(file.string()) + " --device " + Quoted(device_),
          dir_ / "stderr")
          .status,
      0);
  Session s = Run("menu\nopen 1\nopen commBlock5_Menu\n",
                  "--offline --config " + Quoted(file.string()) + " shell");
  ASSERT_EQ(s.status, 0) << s.err;
  EXPECT_NE(s.Find("(offline_root_menu)\n"), std::string::npos) << s.out;
  EXPECT_NE(s.Find("(MainMenuCorvane80_Menu_offline)\n"), std::string::npos) << s.out;
  EXPECT_NE(s.Find("(commBlock5_Menu_offline)\n"), std::string::npos) << s.out;
  EXPECT_NE(s.Find("Poll addr = (not in the file)"), std::string::npos) << s.out;
  EXPECT_EQ(s.Find("error:"), std::string::npos) << s.out;
}

// A method's dialogue takes its answers from the lines after run; they are not commands.
TEST_F(Shell, ShowGivesRangeEnumerationAndValue) {
  Session s = Run("show CURROUTPTIMECONST\nshow HMISTATELOCKING\n");
  ASSERT_EQ(s.status, 0) << s.err;
  const std::size_t locking = s.Find("HMISTATELOCKING: \"STATUS ACCESS\"");
  ASSERT_NE(locking, std::string::npos) << s.out;
  const std::string time_constant = s.out.substr(0, locking);
  const std::string lock = s.out.substr(locking);
  EXPECT_NE(time_constant.find("  range: 0.01 to 100\n"), std::string::npos) << s.out;
  EXPECT_NE(time_constant.find("  value: "), std::string::npos) << s.out;
  EXPECT_NE(lock.find("  1 = ACCESS CUSTOMER\n"), std::string::npos) << s.out;
  EXPECT_NE(lock.find("  valid: yes\n"), std::string::npos) << s.out;
  EXPECT_NE(lock.find("  value: 0 (LOCKED)\n"), std::string::npos) << s.out;
}

TEST_F(Shell, MethodDialoguesReadTheFollowingLines) {
  Session s = Run("run TrimmCurrOutp1\na\nread tag\n");
  ASSERT_EQ(s.status, 0) << s.err;
  const std::size_t note = s.Find("Loop may be returned to automatic control");
  ASSERT_NE(note, std::string::npos) << s.out;
  EXPECT_EQ(s.Find("error: "), std::string::npos) << s.out;
  EXPECT_NE(s.Find("tag = \"CV80\"", note), std::string::npos) << s.out;
}

// Lines split as a POSIX shell splits them: the quotes and backslashes are not stored.
TEST_F(Shell, QuotesAndBackslashesGroupWordsAndAreNotStored) {
  Session s =
      Run("set HMIACCESSCODE 0\n"
          "set message \"HELLO WORLD 2\"\n"
          "set descriptor 'A \"B\" C'\n"
          "set tag X\\ Y\n"
          "set tag \"UNCLOSED\n"
          "read message descriptor tag\n");
  ASSERT_EQ(s.status, 0) << s.err;
  EXPECT_NE(s.Find("wrote message = \"HELLO WORLD 2\""), std::string::npos) << s.out;
  EXPECT_NE(s.Find("wrote descriptor = \"A \"B\" C\""), std::string::npos) << s.out;
  EXPECT_NE(s.Find("wrote tag = \"X Y\""), std::string::npos) << s.out;
  EXPECT_NE(s.Find("error: the line has a \" that is not closed"), std::string::npos) << s.out;
  EXPECT_NE(s.Find("tag = \"X Y\"\n"), std::string::npos) << s.out;
}

TEST_F(Shell, HelpNamesEveryCommand) {
  Session s = Run("help\n");
  ASSERT_EQ(s.status, 0) << s.err;
  for (const char* command :
       {"menu", "open", "up", "show", "read", "set", "run", "lang", "help", "quit"}) {
    EXPECT_NE(s.Find("  " + std::string(command)), std::string::npos) << command << "\n" << s.out;
  }
}

/// Keys a person types once the terminal shows `after` (anywhere after what the previous step
/// waited for; at once when empty).
struct Typing {
  std::string after;
  std::string keys;
};

// A session at a terminal: the keys typed into a pseudo-terminal, everything ddhost printed back.
std::string TerminalSession(const std::string& device, const fs::path& state,
                            const std::vector<Typing>& steps) {
  int terminal = -1;
  const pid_t child = ::forkpty(&terminal, nullptr, nullptr, nullptr);
  if (child < 0) return "forkpty failed";
  if (child == 0) {
    ::setenv("XDG_STATE_HOME", state.c_str(), 1);
    ::setenv("TERM", "dumb", 1);
    ::execl(kDdhost, kDdhost, "shell", "--device", device.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  std::size_t step = 0;
  std::size_t typed = 0;
  std::size_t seen = 0;
  std::string out;
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (std::chrono::steady_clock::now() < end) {
    // A key that interrupts (Ctrl-C) must reach readline, not the line of a terminal that
    // readline has not taken over yet: such steps wait for what the terminal shows.
    bool ready = step < steps.size();
    if (ready && typed == 0 && !steps[step].after.empty()) {
      const std::size_t at = out.find(steps[step].after, seen);
      ready = at != std::string::npos;
      if (ready) seen = at + steps[step].after.size();
    }
    pollfd p{terminal, static_cast<short>(POLLIN | (ready ? POLLOUT : 0)), 0};
    if (::poll(&p, 1, 100) < 0) break;
    if ((p.revents & POLLOUT) != 0 && ready) {
      // One key at a time, as a person types: readline sees each line after the last is done.
      if (::write(terminal, steps[step].keys.data() + typed, 1) == 1) ++typed;
      if (typed == steps[step].keys.size()) {
        ++step;
        typed = 0;
      }
    }
    if ((p.revents & (POLLIN | POLLHUP)) != 0) {
      char buffer[4096];
      const ssize_t n = ::read(terminal, buffer, sizeof buffer);
      if (n <= 0) break;  // the session ended: the pseudo-terminal reports EIO
      out.append(buffer, static_cast<std::size_t>(n));
    }
  }
  ::close(terminal);
  int status = 0;
  ::waitpid(child, &status, 0);
  return out;
}

std::string TerminalSession(const std::string& device, const fs::path& state,
                            const std::string& keys) {
  return TerminalSession(device, state, std::vector<Typing>{{"", keys}});
}

// What a person typed comes back in the next session (Ctrl-P walks back), except lines that
// carry an access code: the history is a file on disk.
TEST_F(Shell, TerminalHistoryLastsBetweenSessionsWithoutAccessCodes) {
  const fs::path state = dir_ / "state";
  const fs::path history = state / "ddhost" / "shell-history";
  // A history that an older version left readable by others is closed to them.
  fs::create_directories(history.parent_path());
  std::ofstream(history) << "help\n";
  fs::permissions(history, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                               fs::perms::others_read);
  // A mistyped name hides nothing: a code after it stays out of the file all the same. The
  // answer to the loop-current question is not a command and stays out too.
  TerminalSession(device_, state,
                  "show TOTMODE1\nset HMIACCESSCODE 0\nset HMIACCESCODE 4711\n"
                  "set CURROUTPTIMECONST 2\ny\nquit\n");
  ASSERT_TRUE(fs::exists(history));
  const std::string kept = ReadFile(history);
  EXPECT_NE(kept.find("show TOTMODE1"), std::string::npos) << kept;
  EXPECT_NE(kept.find("set CURROUTPTIMECONST 2"), std::string::npos) << kept;
  EXPECT_EQ(kept.find("ACCESSCODE"), std::string::npos) << kept;
  EXPECT_EQ(kept.find("4711"), std::string::npos) << kept;
  EXPECT_EQ(kept.find("\ny\n"), std::string::npos) << kept;
  struct stat info {};
  ASSERT_EQ(::stat(history.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);

  // Back past "quit" and the time constant to the show of the first session.
  const std::string again = TerminalSession(device_, state, "\x10\x10\x10\nquit\n");
  EXPECT_NE(again.find("TOTMODE1: \"TOTALIZER MODE\""), std::string::npos) << again;
}

// At a terminal the prompt is the path of the menus opened, by their labels, and Ctrl-C drops
// the line being typed: the session goes on with the next line.
TEST_F(Shell, TerminalPromptShowsTheMenuPathAndCtrlCDropsTheLine) {
  const std::string out = TerminalSession(device_, dir_ / "state",
                                          {{"", "open 1\nopen 2\n"},
                                           {"SYSTEM UNITS> ", "show TOTMODE1"},
                                           {"TOTMODE1", "\x03"},
                                           {"^C", "read tag\nup\nquit\n"}});
  EXPECT_NE(out.find("Online> "), std::string::npos) << out;
  EXPECT_NE(out.find("Online > GROUP SELECT.> "), std::string::npos) << out;
  const std::size_t deepest = out.find("Online > GROUP SELECT. > SYSTEM UNITS> ");
  ASSERT_NE(deepest, std::string::npos) << out;
  const std::size_t dropped = out.find("^C", deepest);
  ASSERT_NE(dropped, std::string::npos) << out;
  EXPECT_EQ(out.find("TOTMODE1: \""), std::string::npos) << out;
  EXPECT_NE(out.find("tag = \"CV80\"", dropped), std::string::npos) << out;
  // up leaves SYSTEM UNITS: the prompt after it is one level shorter.
  const std::size_t back = out.find("Online > GROUP SELECT.> ", out.find("tag = ", dropped));
  EXPECT_NE(back, std::string::npos) << out;
}

// TAB after open offers menus only (a variable shares their start), after set NAME the
// variable's enumeration texts, in any case and across the blanks inside a text.
TEST_F(Shell, TerminalTabCompletesWhatTheCommandTakes) {
  const std::string out = TerminalSession(device_, dir_ / "state",
                                          "open serv\t\nset HMIACCESSCODE 0\n"
                                          "set CURROUTPFAILSAFEMODE hold\t\n"
                                          "set CURROUTPFAILSAFEMODE MAX. C\t\nquit\n");
  EXPECT_NE(out.find("(serviceBlock5_Menu)"), std::string::npos) << out;
  EXPECT_EQ(out.find("no menu is named"), std::string::npos) << out;
  const std::size_t hold = out.find("wrote CURROUTPFAILSAFEMODE = HOLD VALUE (2)");
  ASSERT_NE(hold, std::string::npos) << out;
  EXPECT_NE(out.find("wrote CURROUTPFAILSAFEMODE = MAX. CURRENT (1)", hold), std::string::npos)
      << out;
}

TEST_F(Shell, OfflineEditsLandInTheConfigurationFile) {
  const fs::path file = dir_ / "configuration.json";
  const std::string upload = Quoted(kDdhost) + " upload -o " + Quoted(file.string()) +
                             " --device " + Quoted(device_) + " >/dev/null 2>&1";
  ASSERT_EQ(std::system(upload.c_str()), 0);
  Session s = Run("set HMIACCESSCODE 0\nset tag LINE-3\nset TOTMODE1 9\n",
                  "--offline --config " + Quoted(file.string()) + " shell");
  ASSERT_EQ(s.status, 0) << s.err;
  EXPECT_NE(s.err.find("offline: set changes"), std::string::npos) << s.err;
  EXPECT_NE(s.Find("wrote tag = \"LINE-3\""), std::string::npos) << s.out;
  const std::string saved = ReadFile(file);
  EXPECT_NE(saved.find("\"LINE-3\""), std::string::npos) << saved;
  // The refused value left the file's own.
  EXPECT_NE(saved.find("\"BALANCE\""), std::string::npos) << saved;
}

}  // namespace
