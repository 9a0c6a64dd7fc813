// The ddhost command end to end against the real module: output shapes, exit statuses, messages.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "ddhost_program.hpp"

namespace {

namespace fs = std::filesystem;

using ddhost::testing::kDdhost;
using ddhost::testing::kModule;
using ddhost::testing::Quoted;
using ddhost::testing::ReadFile;
using ddhost::testing::Result;
using ddhost::testing::RunCommandLine;

using Cli = ddhost::testing::ProgramTest;

TEST_F(Cli, ItemsListsEveryRegisteredItemWithItsKind) {
  Result r = Run({"items"});
  ASSERT_EQ(r.status, 0) << r.err;
  std::istringstream lines(r.out);
  std::string line;
  std::map<int, int> per_kind;
  std::vector<std::string> all;
  while (std::getline(lines, line)) {
    all.push_back(line);
    per_kind[std::stoi(line.substr(0, line.find(' ')))]++;
  }
  EXPECT_EQ(all.size(), 635u);
  ASSERT_FALSE(all.empty());
  EXPECT_EQ(all.front(), "0 company_identification_code");
  EXPECT_EQ(per_kind,
            (std::map<int, int>{{0, 453}, {1, 26}, {2, 67}, {4, 27}, {5, 40}, {8, 8}, {9, 14}}));

  Result json = Run({"items", "--kind", "arrays", "--json"});
  ASSERT_EQ(json.status, 0) << json.err;
  nlohmann::json arrays = nlohmann::json::parse(json.out);
  ASSERT_EQ(arrays.size(), 8u);
  EXPECT_EQ(arrays[0]["kind"], 8);
}

TEST_F(Cli, InfoJsonGivesIdentityIconsAndResources) {
  Result r = Run({"info", "--json"});
  ASSERT_EQ(r.status, 0) << r.err;
  nlohmann::json info = nlohmann::json::parse(r.out);
  EXPECT_EQ(info["prefix"], "DDCAVL_H7K5Q0601");
  EXPECT_EQ(info["std_menus"].size(), 12u);
  EXPECT_EQ(info["server_path"], fs::canonical(kModule).parent_path().string());
  for (const char* icon : {"manufacturer", "device"}) {
    SCOPED_TRACE(icon);
    ASSERT_TRUE(info["icons"][icon].is_object());
    EXPECT_GT(info["icons"][icon]["width"].get<int>(), 0);
  }
  EXPECT_EQ(info["resources"]["version"]["strings"]["InternalName"], "DDCAVL_H7K5Q0601");
  EXPECT_TRUE(info["resources"]["string_1000"].is_string());
}

// Every command takes a kind in either number, and gives the same answer for both.
TEST_F(Cli, KindsAreTakenSingularOrPlural) {
  for (const std::vector<std::string>& args : {std::vector<std::string>{"items", "--kind"},
                                               {"describe", "--name", "TOTMODE1", "--kind"}}) {
    SCOPED_TRACE(args[0]);
    std::vector<std::string> singular = args;
    singular.push_back("variable");
    std::vector<std::string> plural = args;
    plural.push_back("variables");
    Result one = Run(singular);
    ASSERT_EQ(one.status, 0) << one.err;
    EXPECT_FALSE(one.out.empty());
    EXPECT_EQ(Run(plural).out, one.out);
  }
  Result trace = Run({"trace", "variables", "tag"});
  ASSERT_EQ(trace.status, 0) << trace.err;
  EXPECT_EQ(trace.out, Run({"trace", "variable", "tag"}).out);
}

TEST_F(Cli, DescribeGivesEveryItemOnce) {
  Result r = Run({"describe", "--set", "HMISTATELOCKING=3"});
  ASSERT_EQ(r.status, 0) << r.err;
  nlohmann::json doc = nlohmann::json::parse(r.out);
  EXPECT_EQ(doc["format"], "ddc-describe/1");
  EXPECT_EQ(doc["values"], nlohmann::json::parse(R"({"HMISTATELOCKING": 3})"));
  const std::map<std::string, std::size_t> counts = {
      {"variables", 453}, {"commands", 26}, {"menus", 67},      {"methods", 27},
      {"relations", 40},  {"arrays", 8},    {"collections", 14}};
  for (const auto& [kind, count] : counts) EXPECT_EQ(doc[kind].size(), count) << kind;
  EXPECT_TRUE(doc["diagnostics"].is_array());

  Result one = Run({"describe", "--kind", "variables", "--name", "tag"});
  ASSERT_EQ(one.status, 0) << one.err;
  nlohmann::json single = nlohmann::json::parse(one.out);
  ASSERT_EQ(single["variables"].size(), 1u);
  EXPECT_EQ(single["variables"][0]["name"], "tag");
  EXPECT_FALSE(single.contains("menus"));
}

TEST_F(Cli, BadInputExitsTwoWithAMessageAndNoOutput) {
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  const std::string kinds =
      "variable(s) command(s) menu(s) method(s) relation(s) array(s) collection(s)";
  const Case cases[] = {
      {{"describe", "--kind", "bogus"},
       "ddhost: unknown kind \"bogus\"; use one of: " + kinds + "\n"},
      {{"items", "--kind", "vars"}, "ddhost: unknown kind \"vars\"; use one of: " + kinds + "\n"},
      {{"describe", "--name", "NO_SUCH_ITEM"},
       "ddhost: no item is named \"NO_SUCH_ITEM\" among the variables commands menus methods "
       "relations arrays collections; list the names with: ddhost items\n"},
      {{"trace", "variable", "NO_SUCH"},
       "ddhost: no variable is named \"NO_SUCH\"; list the names with: ddhost items --kind "
       "variable\n"},
      {{"trace", "methods", "tag"},
       "ddhost: no method is named \"tag\"; list the names with: ddhost items --kind method\n"},
      {{"describe", "--set", "NO_SUCH_VARIABLE=1"},
       "ddhost: --set: no variable is named \"NO_SUCH_VARIABLE\"; list the variables with: "
       "ddhost items --kind variables\n"},
      {{"trace", "variable", "tag", "--set", "tag"},
       "ddhost: --set \"tag\": expected NAME=VALUE, for example --set tag=LINE-1\n"},
      {{"trace", "widget", "tag"}, "ddhost: unknown kind \"widget\"; use one of: " + kinds + "\n"},
      {{"trace", "command", "read_pv", "--op", "validity"},
       "ddhost: --op validity does not apply to a command; only variables and methods have a "
       "validity\n"},
      {{"trace", "variable", "tag", "--op", "body"},
       "ddhost: --op body does not apply to a variable; only methods have a body\n"},
      {{"trace", "method", "x", "--abort-at", "0"},
       "ddhost: --abort-at 0: give the number of the dialogue or send to abort at, 1 or more\n"},
      {{"--module", "/nonexistent", "items"},
       "ddhost: /nonexistent: no such file; choose the module with --module PATH\n"},
      {{"items", "--module", "/nonexistent"},
       "ddhost: /nonexistent: no such file; choose the module with --module PATH\n"},
      {{"--polling-address", "", "items"},
       "ddhost: --polling-address '': a HART 5 polling address is a number from 0 to 15; give "
       "one, or leave the option out to ask each address in turn\n"},
      {{"--log-frames=all", "items"},
       "ddhost: --log-frames=all: give --log-frames alone, or --log-frames=raw to show access "
       "codes too\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0] + " " + c.args[1]);
    Result r = Run(c.args);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, c.message);
    EXPECT_EQ(r.out, "");
  }
}

// A copy of the module whose version record names another interface version: the host must
// refuse it before it asks the module for anything.
TEST_F(Cli, AModuleOfAnotherInterfaceVersionIsRefused) {
  std::ifstream in(kModule, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The record's string: u16 key length, the key, u16 value length 1, the value "1".
  const std::string key = "DdcInterfaceVersion";
  const std::string entry = key + std::string("\x01\x00", 2) + "1";
  // The debug information may hold a copy of the resource table: every copy is changed.
  std::size_t copies = 0;
  for (std::size_t at = bytes.find(entry); at != std::string::npos;
       at = bytes.find(entry, at + 1), ++copies) {
    bytes[at + entry.size() - 1] = '7';
  }
  ASSERT_GT(copies, 0u) << "the module's version record names no interface version";
  const fs::path other = dir_ / "other_version.so";
  std::ofstream(other, std::ios::binary) << bytes;

  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--module", other.string(), "info"},
        {"--module", other.string(), "read", "tag"}}) {
    SCOPED_TRACE(args.back());
    Result r = Run(args);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "ddhost: " + other.string() +
                         ": the module was built for interface version 7, but this host speaks "
                         "interface version 1; use a module built for version 1, or a host built "
                         "for version 7; choose the module with --module PATH\n");
    EXPECT_EQ(r.out, "");
  }
}

TEST_F(Cli, AMalformedServiceAccessCodeSettingIsRefusedWithoutShowingIt) {
  const std::string message =
      "ddhost: the setting CV80_SERVICE_ACCESS_CODE is not a usable service access code; it must "
      "be exactly four decimal digits (0-9), and not 0001 or 0002, which a download writes to "
      "lock the device. Set it to the device's four-digit code, or unset it to use the built-in "
      "code\n";
  // 0001 and 0002 are the codes that lock the device at the end of a download.
  for (const char* given : {"12345", "123", "98a7", " 4321", "4321 ", "-123", "", "0001", "0002"}) {
    SCOPED_TRACE(std::string("\"") + given + "\"");
    // Before anything else: not even the help is given, nor a module looked for.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"items"}, {"--help"}, {"--module", "/nonexistent", "info"}}) {
      Result r = Run(args, "CV80_SERVICE_ACCESS_CODE=" + Quoted(given));
      EXPECT_EQ(r.status, 2);
      EXPECT_EQ(r.err, message);
      EXPECT_EQ(r.out, "");
      // The message names the locking codes as a rule, never the value that was given.
      if (*given != '\0' && message.find(given) == std::string::npos) {
        EXPECT_EQ(r.err.find(given), std::string::npos);
      }
    }
  }
  Result accepted = Run({"items", "--kind", "commands"}, "CV80_SERVICE_ACCESS_CODE=0420");
  EXPECT_EQ(accepted.status, 0) << accepted.err;
  EXPECT_EQ(accepted.err, "");
}

TEST_F(Cli, UsageErrorsAndHelp) {
  EXPECT_EQ(Run({"--lang", "xx"}).status, 2);
  // The parser's own messages speak as ddhost does and say where to read on.
  const std::vector<std::vector<std::string>> parser_errors = {
      {"frobnicate"}, {"trace", "variable"}, {"read", "--bogus", "tag"}, {"--device"}, {"read"}};
  for (const std::vector<std::string>& args : parser_errors) {
    SCOPED_TRACE(args[0]);
    Result r = Run(args);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err.rfind("ddhost: ", 0), 0u) << r.err;
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
  }
  EXPECT_NE(Run({"read", "--bogus"}).err.find("; see: ddhost help read"), std::string::npos);
  // Usage lines name the program, not the path it was started by; help COMMAND is --help.
  Result top = Run({"help"});
  EXPECT_EQ(top.status, 0);
  EXPECT_NE(top.out.find("Usage: ddhost [OPTIONS] [SUBCOMMAND]"), std::string::npos) << top.out;
  EXPECT_EQ(top.out.find(kDdhost), std::string::npos) << top.out;
  Result read_help = Run({"help", "read"});
  EXPECT_EQ(read_help.status, 0);
  EXPECT_EQ(read_help.out, Run({"read", "--help"}).out);
  EXPECT_NE(read_help.out.find("Usage: ddhost read "), std::string::npos) << read_help.out;
  Result unknown = Run({"help", "frobnicate"});
  EXPECT_EQ(unknown.status, 2);
  EXPECT_EQ(unknown.err,
            "ddhost: help: no command is named \"frobnicate\"; ddhost help lists the commands\n");
  // Every command that ddhost lists says what it does, and so does each of its options and
  // arguments: a command added from a file of its own cannot slip in without help.
  const std::regex listed(R"(^  ([a-z]+) +(\S.*)?$)");
  const std::regex entry(R"(^  (-\S+|[A-Z=]+)( [^ ].*?)?(?: {2,}(\S.*))? *$)");
  std::vector<std::string> commands;
  std::istringstream top_lines(top.out.substr(top.out.find("Subcommands:")));
  for (std::string line; std::getline(top_lines, line);) {
    std::smatch m;
    if (!std::regex_match(line, m, listed)) continue;
    EXPECT_TRUE(m[2].matched) << "no help for the command " << m[1];
    commands.push_back(m[1]);
  }
  EXPECT_GE(commands.size(), 20u) << top.out;
  for (const std::string& command : commands) {
    SCOPED_TRACE(command);
    Result help = Run({command, "--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("Usage: ddhost " + command), std::string::npos) << help.out;
    std::vector<std::string> lines;
    std::istringstream text(help.out);
    for (std::string line; std::getline(text, line);) lines.push_back(line);
    for (std::size_t i = 0; i < lines.size(); ++i) {
      std::smatch m;
      if (!std::regex_match(lines[i], m, entry) || m[3].matched) continue;
      // A long entry has its help on the next line, in the help column.
      const bool next = i + 1 < lines.size() && lines[i + 1].rfind(std::string(20, ' '), 0) == 0 &&
                        lines[i + 1].find_first_not_of(' ') != std::string::npos;
      EXPECT_TRUE(next) << "no help: " << lines[i];
    }
  }
  Result version = Run({"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out.rfind("ddhost ", 0), 0u);
}

TEST_F(Cli, RegisterListUnregister) {
  const fs::path registry = dir_ / "sub" / "registry.json";
  const std::string env = "DDC_REGISTRY_FILE=" + Quoted(registry.string());
  // An empty registry says so on stderr; the listing itself stays empty for scripts.
  Result empty = Run({"list"}, env);
  EXPECT_EQ(empty.status, 0);
  EXPECT_EQ(empty.out, "");
  EXPECT_NE(empty.err.find("no component is registered in " + registry.string()), std::string::npos)
      << empty.err;
  Result reg = Run({"register"}, env);
  ASSERT_EQ(reg.status, 0) << reg.err;
  EXPECT_EQ(reg.out.rfind("registered ", 0), 0u) << reg.out;
  EXPECT_NE(reg.out.find("DDCAVL_H7K5Q0601.DDDataModel"), std::string::npos);
  EXPECT_NE(reg.out.find("DDCAVL_H7K5Q0601.KernelInformation"), std::string::npos);
  Result again = Run({"register"}, env);
  ASSERT_EQ(again.status, 0) << again.err;
  EXPECT_EQ(again.out.rfind("already registered: ", 0), 0u) << again.out;
  // The registry's lock is gone once the registration is done.
  EXPECT_FALSE(fs::exists(registry.string() + ".lock"));

  Result list = Run({"list", "--json"}, env);
  ASSERT_EQ(list.status, 0) << list.err;
  nlohmann::json classes = nlohmann::json::parse(list.out);
  ASSERT_EQ(classes.size(), 2u);
  for (const auto& c : classes) {
    EXPECT_EQ(c["module"], fs::canonical(kModule).string());
    EXPECT_EQ(c["module_exists"], true);
  }

  Result unreg = Run({"unregister"}, env);
  ASSERT_EQ(unreg.status, 0) << unreg.err;
  EXPECT_NE(unreg.out.find("removed from"), std::string::npos);
  EXPECT_EQ(nlohmann::json::parse(Run({"list", "--json"}, env).out).size(), 0u);
}

TEST_F(Cli, UnwritableRegistryIsRefusedBeforeTheModuleRuns) {
  const fs::path blocker = dir_ / "file";
  std::ofstream(blocker) << "x";
  const fs::path registry = blocker / "registry.json";
  Result r = Run({"register"}, "DDC_REGISTRY_FILE=" + Quoted(registry.string()));
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "ddhost: the registry file " + registry.string() + " cannot be written (" +
                       blocker.string() +
                       " is not a folder); choose a writable file with the environment "
                       "variable DDC_REGISTRY_FILE\n");
  EXPECT_EQ(r.out, "");
}

TEST_F(Cli, ReadWriteAgainstTheSimulatedDeviceWithExitStatuses) {
  const std::string device = "sim://" + (dir_ / "device.json").string();
  Result read = Run({"read", "--json", "tag", "HMISTATELOCKING", "--device", device});
  ASSERT_EQ(read.status, 0) << read.err;
  nlohmann::json doc = nlohmann::json::parse(read.out);
  EXPECT_EQ(doc["tag"]["value"], "CV80");
  EXPECT_EQ(doc["HMISTATELOCKING"]["value"], 0);
  EXPECT_EQ(doc["HMISTATELOCKING"]["text"], "LOCKED");
  EXPECT_EQ(doc["HMISTATELOCKING"]["valid"], true);

  // Locked: the host refuses before sending, writes no state, exits 2.
  Result refused = Run({"write", "CURROUTPTIMECONST=2", "--device", device});
  EXPECT_EQ(refused.status, 2) << refused.err;
  EXPECT_NE(refused.err.find("HMISTATELOCKING"), std::string::npos) << refused.err;
  EXPECT_FALSE(fs::exists(dir_ / "device.json"));

  // The private code opens customer access, and the device keeps it between runs.
  Result open = Run({"write", "HMIACCESSCODE=0", "--device", device});
  ASSERT_EQ(open.status, 0) << open.err;
  EXPECT_TRUE(fs::exists(dir_ / "device.json"));
  Result level = Run({"read", "HMISTATELOCKING", "--device", device});
  EXPECT_EQ(level.out, "HMISTATELOCKING = 1 (ACCESS CUSTOMER)\n") << level.err;

  Result range = Run({"write", "CURROUTPTIMECONST=1000", "--device", device});
  EXPECT_EQ(range.status, 2);
  EXPECT_NE(range.err.find("maximum"), std::string::npos) << range.err;
  // The time constant moves the loop current: without a terminal the write needs --yes.
  Result unconfirmed = Run(
      {"write", "CURROUTPTIMECONST=100", "CURROUTPFAILSAFEMODE=MIN. CURRENT", "--device", device});
  EXPECT_EQ(unconfirmed.status, 2);
  EXPECT_NE(unconfirmed.err.find("writing CURROUTPTIMECONST may change the loop current"),
            std::string::npos)
      << unconfirmed.err;
  EXPECT_NE(unconfirmed.err.find("--yes"), std::string::npos) << unconfirmed.err;
  EXPECT_EQ(Run({"read", "CURROUTPTIMECONST", "--device", device}).out.find("= 100"),
            std::string::npos);
  Result written = Run({"write", "CURROUTPTIMECONST=100", "CURROUTPFAILSAFEMODE=MIN. CURRENT",
                        "--device", device, "--yes"});
  EXPECT_EQ(written.status, 0) << written.err;

  Result other = Run({"read", "tag", "--device", "modbus://10.0.0.1"});
  EXPECT_EQ(other.status, 2);
  EXPECT_NE(other.err.find("modbus:// is unknown"), std::string::npos) << other.err;
}

TEST_F(Cli, MenuReadShowsLiveValues) {
  const std::string device = "sim://" + (dir_ / "device.json").string();
  Result menu = Run({"menu", "measVarBlock5_Menu", "--read", "--device", device});
  ASSERT_EQ(menu.status, 0) << menu.err;
  EXPECT_NE(menu.out.find("  MASS FLOW = "), std::string::npos) << menu.out;
  EXPECT_NE(menu.out.find(" kg/h"), std::string::npos) << menu.out;
  Result both = Run({"menu", "--read", "--set", "tag=X", "--device", device});
  EXPECT_EQ(both.status, 2);
}

TEST_F(Cli, UploadThenDownloadCarriesTheConfigurationToAnotherDevice) {
  const std::string first = "sim://" + (dir_ / "first.json").string();
  const std::string second = "sim://" + (dir_ / "second.json").string();
  const std::string file = (dir_ / "configuration.json").string();
  ASSERT_EQ(Run({"write", "HMIACCESSCODE=0", "--device", first}).status, 0);
  ASSERT_EQ(Run({"write", "tag=LINE-7", "SYSUNITMASSFLOW=t/h", "--device", first}).status, 0);
  Result upload = Run({"upload", "-o", file, "--device", first});
  ASSERT_EQ(upload.status, 0) << upload.err;
  ASSERT_TRUE(fs::exists(file));

  Result dry = Run({"download", file, "--dry-run", "--device", second});
  ASSERT_EQ(dry.status, 0) << dry.err;
  EXPECT_NE(dry.out.find("would write tag"), std::string::npos) << dry.out;
  EXPECT_NE(Run({"read", "tag", "--device", second}).out.find("tag = \"CV80\""), std::string::npos);

  // The first device converted its current-output range to t/h, so the download writes it too,
  // which moves the loop current and needs --yes.
  Result download = Run({"download", file, "--yes", "--device", second});
  ASSERT_EQ(download.status, 0) << download.err;
  Result read = Run({"read", "tag", "SYSUNITMASSFLOW", "HMISTATELOCKING", "--device", second});
  EXPECT_NE(read.out.find("tag = \"LINE-7\""), std::string::npos) << read.out;
  EXPECT_NE(read.out.find("(t/h)"), std::string::npos) << read.out;
  // The lock is back where it was before the download.
  EXPECT_NE(read.out.find("HMISTATELOCKING = 0"), std::string::npos) << read.out;

  std::ofstream(dir_ / "broken.json") << "{ not json";
  Result broken = Run({"download", (dir_ / "broken.json").string(), "--device", second});
  EXPECT_EQ(broken.status, 2);
  EXPECT_NE(broken.err.find("nothing was written"), std::string::npos) << broken.err;
}

TEST_F(Cli, RunTrimsWithScriptedAnswersAndLogsFrames) {
  const std::string device = "sim://" + (dir_ / "device.json").string();
  ASSERT_EQ(Run({"write", "HMIACCESSCODE=0", "--device", device}).status, 0);
  Result run = Run({"run", "__DDC__pre_download", "--log-frames", "--device", device});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.err.find("tx FF FF"), std::string::npos);
  EXPECT_NE(run.err.find("rx FF FF"), std::string::npos);
  Result missing = Run({"run", "NoSuchMethod", "--device", device});
  EXPECT_EQ(missing.status, 2);
}

// --input answers every dialogue of a method, and of the edit actions behind write, in order.
TEST_F(Cli, InputAnswersEveryDialogueOfRunAndWriteInOrder) {
  const std::string device = "sim://" + (dir_ / "device.json").string();
  const std::string service = "CV80_SERVICE_ACCESS_CODE=4711";
  // With no trim selected the method's only dialogue is its closing note: a value given for it
  // was meant for another dialogue, and the method says so instead of passing for done.
  Result misplaced = Run({"run", "TrimmCurrOutp1", "--input", "30", "--device", device}, service);
  EXPECT_EQ(misplaced.status, 1);
  EXPECT_NE(misplaced.err.find("the answer \"30\" came for dialogue 1"), std::string::npos)
      << misplaced.err;

  ASSERT_EQ(Run({"write", "HMIACCESSCODE=4711", "--device", device}, service).status, 0);
  // Selecting a trim point runs the trim: two acknowledgements, then the meter value.
  Result unanswered = Run({"write", "--yes", "CURROUTPADJSEL=4 mA", "--device", device}, service);
  EXPECT_EQ(unanswered.status, 1);
  EXPECT_NE(unanswered.err.find("--input VALUE"), std::string::npos) << unanswered.err;
  Result trimmed = Run({"write", "--yes", "CURROUTPADJSEL=4 mA", "--input", "", "--input", "",
                        "--input", "4.02", "--device", device},
                       service);
  ASSERT_EQ(trimmed.status, 0) << trimmed.err;
  EXPECT_NE(trimmed.out.find("Connect reference meter"), std::string::npos) << trimmed.out;
  EXPECT_NE(trimmed.out.find("wrote CURROUTPADJSEL = 4 mA (1)\n"), std::string::npos)
      << trimmed.out;
  EXPECT_NE(Run({"read", "CURROUTPADJVAL", "--device", device}, service).out.find("4.02"),
            std::string::npos);
}

// Values read as people read them, the same way in read, write's echo and refusals.
TEST_F(Cli, ValuesShowAsPeopleReadThem) {
  const std::string device = "sim://" + (dir_ / "device.json").string();
  struct Case {
    std::vector<std::string> args;
    int status;
    const char* out;
    const char* err;
  };
  const Case cases[] = {
      // Dates plain, texts quoted, enumerations echoed as their text with the code.
      {{"read", "date", "tag"}, 0, "date = 2024-01-15\ntag = \"CV80\"\n", ""},
      {{"write", "HMIACCESSCODE=0", "SYSUNITMASSFLOW=kg/h", "tag=LINE-1"},
       0,
       "wrote HMIACCESSCODE = ****\nwrote SYSUNITMASSFLOW = kg/h (6)\nwrote tag = \"LINE-1\"\n",
       ""},
      // The set bits named as the protocol names them, with the description's texts.
      {{"read", "device_status"},
       0,
       "device_status = 96 (configuration changed: A modification has been made to the "
       "configuration of the field device; cold start: A reset or self test of the field device "
       "has occurred, or power has been removed and reapplied)\n",
       ""},
      // Read-only at every access level: opening the access would not help.
      {{"write", "VERSIONINFODEVICEPRODID=X"},
       2,
       "",
       "VERSIONINFODEVICEPRODID cannot be written: it is read-only at every access level"},
      // Enumeration texts in the language shown, in any case; the language code in any case.
      {{"--lang", "DE", "write", "--yes", "CURROUTPFAILSAFEMODE=wert halten"},
       0,
       "wrote CURROUTPFAILSAFEMODE = WERT HALTEN (2)\n",
       ""},
      {{"--lang", "de", "write", "--yes", "CURROUTPFAILSAFEMODE=max. current"},
       0,
       "wrote CURROUTPFAILSAFEMODE = MAX. STROM (1)\n",
       ""},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"--device", device});
    SCOPED_TRACE(args[0] + " " + args[1]);
    Result r = Run(args);
    EXPECT_EQ(r.status, c.status) << r.err;
    EXPECT_EQ(r.out, c.out);
    EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
  }
  // A variable that a higher access level opens still says how to open it.
  Result locked = Run({"write", "HMIACCESSCODE=1", "--device", device});
  ASSERT_EQ(locked.status, 0) << locked.err;
  Result refused = Run({"write", "CURROUTPTIMECONST=2", "--device", device});
  EXPECT_NE(refused.err.find("writable from level 1 on); open the access first"), std::string::npos)
      << refused.err;
}

// A menu without --read has read nothing: it says so instead of showing defaults as readings.
TEST_F(Cli, MenuMarksValuesItHasNotRead) {
  const std::string device = "sim://" + (dir_ / "device.json").string();
  Result unread = Run({"menu", "DeviceData_Menu", "--set", "tag=GIVEN"});
  ASSERT_EQ(unread.status, 0) << unread.err;
  EXPECT_NE(unread.out.find("TAG NAME = \"GIVEN\""), std::string::npos) << unread.out;
  EXPECT_NE(unread.out.find("Date = (not read)"), std::string::npos) << unread.out;
  EXPECT_EQ(unread.out.find("Message = \"\""), std::string::npos) << unread.out;
  Result read = Run({"menu", "DeviceData_Menu", "--read", "--device", device});
  ASSERT_EQ(read.status, 0) << read.err;
  EXPECT_NE(read.out.find("Date = 2024-01-15"), std::string::npos) << read.out;
  EXPECT_EQ(read.out.find("(not read)"), std::string::npos) << read.out;
  nlohmann::json doc = nlohmann::json::parse(Run({"menu", "DeviceData_Menu", "--json"}).out);
  bool marked = false;
  for (const auto& entry : doc["entries"]) {
    marked = marked || (entry.value("missing", "") == "not read" && !entry.contains("value"));
  }
  EXPECT_TRUE(marked) << doc.dump(1);
}

// Without a subcommand ddhost shows the device: identity, status, measured values, the top menus.
TEST_F(Cli, OverviewShowsIdentityValuesAndTheTopMenus) {
  const fs::path state = dir_ / "device.json";
  Result r = Run({"--device", "sim://" + state.string()});
  ASSERT_EQ(r.status, 0) << r.err;
  for (const char* expected : {"Identity\n", "  Manufacturer ", "CV80", "CORIOLIS FLOW",
                               "Device status\n  no status bit set\n", "Observe\n", " kg/h\n",
                               "Online\n", "  Device Data >\n"}) {
    EXPECT_NE(r.out.find(expected), std::string::npos) << expected << " missing in\n" << r.out;
  }
  // Within a block every value starts in one column, whatever the lengths of the labels.
  const auto observe = r.out.find("Observe\n");
  ASSERT_NE(observe, std::string::npos);
  std::istringstream lines(r.out.substr(observe));
  std::string line;
  std::getline(lines, line);
  std::set<std::size_t> columns;
  while (std::getline(lines, line) && !line.empty()) {
    const auto gap = line.find("  ", 2);
    ASSERT_NE(gap, std::string::npos) << line;
    columns.insert(line.find_first_not_of(' ', gap));
  }
  EXPECT_EQ(columns.size(), 1u) << r.out;
  // Looking is not changing: the device's state file is not written.
  EXPECT_FALSE(fs::exists(state));
  EXPECT_EQ(r.err, "");

  // The built-in device lives under XDG_STATE_HOME.
  Result builtin = Run({}, "XDG_STATE_HOME=" + Quoted(dir_.string()));
  EXPECT_EQ(builtin.status, 0) << builtin.err;
  EXPECT_NE(builtin.out.find("CV80"), std::string::npos);

  // Nothing listens on port 1 of loopback: the link's error, exit 1, no partial output.
  Result other = Run({"--device", "hart-ip://127.0.0.1:1"});
  EXPECT_EQ(other.status, 1);
  EXPECT_NE(other.err.find("hart-ip://127.0.0.1:1"), std::string::npos) << other.err;
  EXPECT_EQ(other.out, "");
}

TEST_F(Cli, OverviewDecodesTheStatusOfASimulatedCurrent) {
  const std::string device = "sim://" + (dir_ / "device.json").string();
  ASSERT_EQ(Run({"write", "HMIACCESSCODE=0", "--device", device}).status, 0);
  Result sim = Run({"write", "CURROUTPSIMMODE=1", "--device", device, "--yes"});
  ASSERT_EQ(sim.status, 0) << sim.err;
  Result r = Run({"--device", device});
  ASSERT_EQ(r.status, 0) << r.err;
  for (const char* expected :
       {"  loop current fixed ", "in fixed mode", "  more status available ",
        "Additional device status (command 48)\n", "  STATUS 14  SIM.CURR.OUT 1\n"}) {
    EXPECT_NE(r.out.find(expected), std::string::npos) << expected << " missing in\n" << r.out;
  }
  EXPECT_EQ(r.out.find("loop current saturated"), std::string::npos) << r.out;
}

TEST_F(Cli, OverviewLabelsFollowTheLanguage) {
  const std::string device = "sim://" + (dir_ / "device.json").string();
  struct Case {
    const char* lang;
    std::vector<std::string> present;
    std::vector<std::string> absent;
  };
  const Case cases[] = {
      {"de",
       {"Identität\n", "  Hersteller ", "Gerätestatus\n  kein Statusbit gesetzt\n", "Beobachten\n"},
       {"Identity", "Manufacturer", "Observe\n", "no status bit set"}},
      {"fr", {"Identité\n", "  Fabricant ", "Exploitation\n"}, {"Manufacturer", "Online\n"}},
      // The component has no Italian texts here: its English ones stand in beside ddhost's own
      // Italian words.
      {"it",
       {"Identità\n", "  Manufacturer ", "Device status\n  nessun bit di stato impostato\n",
        "Observe\n"},
       {"Identity"}},
      {"ja",
       {"識別情報\n", "  ステータスビットはセットされていません\n"},
       {"Identity", "no status bit set"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lang);
    Result r = Run({"--lang", c.lang, "--device", device});
    ASSERT_EQ(r.status, 0) << r.err;
    for (const std::string& text : c.present) {
      EXPECT_NE(r.out.find(text), std::string::npos) << text << " missing in\n" << r.out;
    }
    for (const std::string& text : c.absent) {
      EXPECT_EQ(r.out.find(text), std::string::npos) << text << " found in\n" << r.out;
    }
  }
  // Only --lang chooses: the language settings of the environment do not.
  Result english = Run({"--device", device},
                       "LANGUAGE=de LC_ALL=de_DE.UTF-8 LC_MESSAGES=de_DE.UTF-8 LANG=de_DE");
  ASSERT_EQ(english.status, 0) << english.err;
  EXPECT_NE(english.out.find("Identity\n"), std::string::npos) << english.out;
  EXPECT_NE(english.out.find("  no status bit set\n"), std::string::npos) << english.out;
}

// A method's dialogue asks in the --lang language; the method's own texts follow it too.
TEST_F(Cli, MethodDialoguesAskInTheChosenLanguage) {
  const std::string device = "sim://" + (dir_ / "device.json").string();
  struct Case {
    const char* lang;
    const char* prompt;
  };
  const Case cases[] = {
      {"de",
       "HINWEIS- Autom. Steuerg ev. wieder einschalten\n"
       "Eingabetaste setzt fort, a und Eingabetaste bricht ab. "},
      {"ja", "Enter キーで続行、a と Enter キーで中止します。 "},
      {"en",
       "NOTE-Loop may be returned to automatic control\n"
       "Press Enter to continue, or type a and Enter to abort. "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lang);
    // Nobody answers: the end of the input aborts the method after the first question.
    const Result r = RunCommandLine(Quoted(kDdhost) + " --lang " + c.lang + " --device " +
                                        Quoted(device) + " run TrimmCurrOutp1 </dev/null",
                                    dir_ / "stderr");
    EXPECT_NE(r.out.find(c.prompt), std::string::npos) << r.out;
  }
}

}  // namespace

namespace offline {

struct Offline : Cli {
  /// A configuration uploaded from a simulated device, and that device's state file.
  void Upload() {
    device_ = "sim://" + (dir_ / "device.json").string();
    file_ = (dir_ / "configuration.json").string();
    ASSERT_EQ(Run({"upload", "-o", file_, "--device", device_}).status, 0);
  }
  Result Work(std::vector<std::string> args) {
    args.insert(args.begin(), {"--offline", "--config", file_});
    return Run(args);
  }
  std::string device_;
  std::string file_;
};

// Preparing a configuration without the device: the file is read and changed under the same
// rules as the device (the lock included), the device is never asked, and a download carries
// the prepared values to it.
TEST_F(Offline, WorkChangesOnlyTheConfigurationFile) {
  Upload();
  // The upload changed nothing on the device, so it wrote no state file; only a download
  // will.
  ASSERT_FALSE(fs::exists(dir_ / "device.json"));
  const std::string uploaded = ReadFile(file_);

  Result read = Work({"read", "--json", "tag", "SYSUNITMASSFLOW", "device_id"});
  ASSERT_EQ(read.status, 0) << read.err;
  nlohmann::json values = nlohmann::json::parse(read.out);
  EXPECT_EQ(values["tag"]["value"], "CV80");
  EXPECT_EQ(values["SYSUNITMASSFLOW"]["text"], "kg/h");
  EXPECT_TRUE(values["device_id"]["value"].is_number());

  // The file's lock holds as the device's would; refusals leave the file as it was.
  Result locked = Work({"write", "SYSUNITMASSFLOW=t/h"});
  EXPECT_EQ(locked.status, 2);
  EXPECT_NE(locked.err.find("HMISTATELOCKING = 0"), std::string::npos) << locked.err;
  ASSERT_EQ(Work({"write", "HMIACCESSCODE=0"}).status, 0);
  Result unknown = Work({"write", "SYSUNITMASSFLOW=furlongs"});
  EXPECT_EQ(unknown.status, 2);
  EXPECT_NE(unknown.err.find("no entry of the enumeration"), std::string::npos) << unknown.err;
  Result set = Work({"write", "SYSUNITMASSFLOW=t/h", "tag=LINE-9"});
  ASSERT_EQ(set.status, 0) << set.err;
  EXPECT_EQ(set.out, "set SYSUNITMASSFLOW = t/h (10)\nset tag = \"LINE-9\"\n");

  nlohmann::json doc = nlohmann::json::parse(ReadFile(file_));
  EXPECT_EQ(doc["values"]["SYSUNITMASSFLOW"]["value"], 10);
  EXPECT_EQ(doc["values"]["SYSUNITMASSFLOW"]["text"], "t/h");
  EXPECT_EQ(doc["values"]["HMISTATELOCKING"]["text"], "ACCESS CUSTOMER");
  EXPECT_EQ(doc["device"], nlohmann::json::parse(uploaded)["device"]);
  EXPECT_TRUE(doc.contains("modified"));
  Result menu = Work({"menu", "sysUnitBlock5_Menu", "--read"});
  EXPECT_NE(menu.out.find("UNIT MASS FLOW = t/h"), std::string::npos) << menu.out;

  // A method that would talk to the device says so.
  Result method = Work({"run", "send_HMIACCESSCODE"});
  EXPECT_EQ(method.status, 1);
  EXPECT_NE(method.err.find("offline"), std::string::npos) << method.err;
  EXPECT_FALSE(fs::exists(dir_ / "device.json"));

  // The file's 20 mA value now reads in t/h: written after the unit, it changes the loop range.
  ASSERT_EQ(Run({"download", file_, "--device", device_}).status, 2);
  ASSERT_EQ(Run({"download", file_, "--yes", "--device", device_}).status, 0);
  Result device = Run({"read", "tag", "SYSUNITMASSFLOW", "--device", device_});
  EXPECT_EQ(device.out, "tag = \"LINE-9\"\nSYSUNITMASSFLOW = 10 (t/h)\n") << device.err;
}

// Offline the menus are those for preparing a file: the offline root, the offline twins of the
// block menus; a value the file lacks is shown as such.
TEST_F(Offline, MenusAreTheOfflineOnesAndTellWhatTheFileLacks) {
  Upload();
  Result tree = Work({"menu", "--json"});
  ASSERT_EQ(tree.status, 0) << tree.err;
  EXPECT_EQ(nlohmann::json::parse(tree.out)["name"], "offline_root_menu");
  EXPECT_NE(tree.out.find("\"hmiBlock5_Menu_offline\""), std::string::npos);
  EXPECT_EQ(tree.out.find("\"hmiBlock5_Menu\""), std::string::npos);
  Result named = Work({"menu", "commBlock5_Menu", "--json"});
  EXPECT_EQ(nlohmann::json::parse(named.out)["name"], "commBlock5_Menu_offline") << named.err;
  // The upload keeps no polling address; the offline twin shows it, and says it is not there.
  Result read = Work({"menu", "commBlock5_Menu", "--read"});
  EXPECT_EQ(read.status, 0) << read.err;
  EXPECT_NE(read.out.find(" = (not in the file)"), std::string::npos) << read.out;
  EXPECT_EQ(read.err.find("was not read"), std::string::npos) << read.err;
}

TEST_F(Offline, CommandsThatNeedTheDeviceOrAFileAreRefused) {
  Upload();
  const std::string uploaded = ReadFile(file_);
  struct Case {
    std::vector<std::string> args;
    const char* message;
  };
  const Case cases[] = {
      {{"--offline", "--config", file_, "upload", "-o", (dir_ / "x.json").string()},
       "ddhost upload needs a device"},
      {{"--offline", "download", file_}, "ddhost download needs a device"},
      {{"--offline", "--config", file_}, "the device overview needs a device"},
      {{"--offline", "write", "tag=X"}, "give it with --config FILE"},
      {{"--config", file_, "read", "tag"}, "add --offline"},
      {{"--offline", "--config", file_, "describe", "--config", (dir_ / "x.json").string()},
       "give --config once"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[1] + " " + c.args.back());
    Result r = Run(c.args);
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_TRUE(r.out.empty()) << r.out;
  }
  EXPECT_EQ(ReadFile(file_), uploaded);
  EXPECT_FALSE(fs::exists(dir_ / "x.json"));
}

// Offline work starts from the download's whole-file check: a file that a download refuses is
// refused with the list of its problems, and left as it was.
TEST_F(Offline, AFileThatADownloadRefusesIsNotOpened) {
  Upload();
  const nlohmann::json uploaded = nlohmann::json::parse(ReadFile(file_));
  struct Case {
    const char* what;
    void (*change)(nlohmann::json&);
    const char* message;
  };
  const Case cases[] = {
      {"no format", [](nlohmann::json& d) { d.erase("format"); }, "\"format\" is missing"},
      {"a foreign format", [](nlohmann::json& d) { d["format"] = "other"; }, "\"format\" is"},
      {"version 9", [](nlohmann::json& d) { d["version"] = 9; }, "\"version\" is 9"},
      {"a text for a number",
       [](nlohmann::json& d) { d["values"]["HMIDAMPING"]["value"] = "three"; },
       "HMIDAMPING is refused: it is not a number"},
      {"out of range", [](nlohmann::json& d) { d["values"]["HMIDAMPING"]["value"] = 1e9; },
       "above the maximum"},
      {"an unknown code", [](nlohmann::json& d) { d["values"]["TOTMODE1"]["value"] = 77; },
       "no entry of the enumeration"},
      {"a long tag", [](nlohmann::json& d) { d["values"]["tag"]["value"] = std::string(500, 'X'); },
       "has 500 characters"},
      {"another maker", [](nlohmann::json& d) { d["device"]["manufacturer_id"] = 17; },
       "another kind of device"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    nlohmann::json doc = uploaded;
    c.change(doc);
    const std::string text = doc.dump(2);
    std::ofstream(file_) << text;
    Result r = Work({"write", "tag=NEW"});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("refused as a download would refuse it"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_TRUE(r.out.empty()) << r.out;
    EXPECT_EQ(ReadFile(file_), text);
  }
}

// A control character in what a person is shown is escaped, wherever it came from: here the
// command line, quoted back in a refusal on stderr and in a shell's answer on stdout.
TEST_F(Cli, ControlCharactersReachNoTerminal) {
  const std::string device = "sim://" + (dir_ / "device.json").string();
  Result name = Run({"read", "\x1b[2JTAG", "--device", device});
  EXPECT_EQ(name.status, 2);
  EXPECT_NE(name.err.find("\\x1B[2JTAG"), std::string::npos) << name.err;
  const fs::path script = dir_ / "script";
  std::ofstream(script) << "\xC2\x9B"
                           "2J-\x1b]0;title\x07\n";
  Result shell = RunCommandLine(
      Quoted(kDdhost) + " shell --device " + Quoted(device) + " <" + Quoted(script.string()),
      dir_ / "stderr");
  EXPECT_NE(shell.out.find("\\x9B2J-\\x1B]0;title\\x07"), std::string::npos) << shell.out;
  for (const Result* r : {&name, &shell}) {
    for (char c : r->out + r->err) {
      const auto byte = static_cast<unsigned char>(c);
      EXPECT_FALSE((byte < 0x20 && c != '\n' && c != '\t') || byte == 0x7F) << int(byte);
    }
    EXPECT_EQ((r->out + r->err).find("\xC2\x9B"), std::string::npos);
  }
}

// A float that the device's 4-byte float cannot carry is refused, not rounded to 0: whether the
// text already underflows a double or only a float. Nothing is sent for any of them.
TEST_F(Cli, FloatsThatWouldRoundAwayAreRefused) {
  const std::string device = "sim://" + (dir_ / "device.json").string();
  ASSERT_EQ(Run({"write", "HMIACCESSCODE=0", "--device", device}).status, 0);
  for (const char* value : {"4.9e-324", "1e-400", "-1e-39"}) {
    SCOPED_TRACE(value);
    Result r = Run({"write", std::string("HMIDAMPING=") + value, "--device", device});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("too close to 0 for a 4-byte float"), std::string::npos) << r.err;
  }
  EXPECT_EQ(Run({"write", "HMIDAMPING=1e400", "--device", device}).err.find("does not fit"),
            std::string("ddhost: the value \"1e400\" for HMIDAMPING is refused: it ").size());
  EXPECT_EQ(Run({"write", "HMIDAMPING=1.2e-38", "--device", device}).status, 0);
  // The display format rounds it for people; the device holds it as given.
  const nlohmann::json read =
      nlohmann::json::parse(Run({"read", "--json", "HMIDAMPING", "--device", device}).out);
  EXPECT_FLOAT_EQ(read["HMIDAMPING"]["value"].get<float>(), 1.2e-38F);
}

// An upload killed between creating its temporary file and renaming it leaves FILE.XXXXXX
// behind; the next upload to FILE removes such leftovers, and nothing else.
TEST_F(Cli, AnUploadRemovesStaleTemporariesOfItsOwnNaming) {
  const std::string device = "sim://" + (dir_ / "device.json").string();
  const fs::path file = dir_ / "backup.json";
  const std::vector<std::string> stale = {"backup.json.Ab12Cd", "backup.json.zzzzzz"};
  const std::vector<std::string> kept = {"backup.json.old", "backup.json.Ab12Cd7",
                                         "other.json.Ab12Cd", "backup.json.fresh1"};
  for (const std::string& name : stale) std::ofstream(dir_ / name) << "{";
  for (const std::string& name : kept) std::ofstream(dir_ / name) << "{";
  const auto old = fs::file_time_type::clock::now() - std::chrono::hours(2);
  for (const std::string& name : stale) fs::last_write_time(dir_ / name, old);
  for (const std::string& name : kept) {
    if (name != "backup.json.fresh1") fs::last_write_time(dir_ / name, old);
  }
  ASSERT_EQ(Run({"upload", "-o", file.string(), "--device", device}).status, 0);
  for (const std::string& name : stale) EXPECT_FALSE(fs::exists(dir_ / name)) << name;
  for (const std::string& name : kept) EXPECT_TRUE(fs::exists(dir_ / name)) << name;
}

// Hostile files end in a message and exit 2 in every loader: JSON nested far deeper than any of
// the formats (it used to overflow the stack), and a folder where a file belongs.
TEST_F(Cli, DeeplyNestedFilesAndFoldersAreRefusedEverywhere) {
  const std::string deep = "{\"format\":" + std::string(50000, '[') + std::string(50000, ']') + "}";
  const fs::path file = dir_ / "deep.json";
  std::ofstream(file) << deep;
  const std::string device = "sim://" + (dir_ / "device.json").string();
  struct Case {
    std::vector<std::string> args;
    std::string env;
    const char* message;
  };
  const Case cases[] = {
      {{"download", file.string(), "--device", device}, "", "more than the format can hold"},
      {{"--offline", "--config", file.string(), "read", "tag"}, "", "more than the format"},
      {{"menu", "--config", file.string()}, "", "more than the format can hold"},
      {{"read", "tag", "--device", "sim://" + file.string()}, "", "more than the format"},
      {{"list"}, "DDC_REGISTRY_FILE=" + Quoted(file.string()), "more than the format"},
      {{"download", dir_.string(), "--device", device}, "", "is a folder"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.front() + " " + c.args.back());
    Result r = Run(c.args, c.env);
    EXPECT_EQ(r.status, 2) << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
  }
  EXPECT_EQ(ReadFile(file), deep);
}

// The service code given by the setting, typed offline and online: it appears in no output, no
// file and no frame log, wherever a value would be shown it is ****, and the file keeps the lock
// level it opened. --log-frames=raw is the one explicit way to see its bytes.
TEST_F(Offline, AnAccessCodeIsNeverShownStoredOrLogged) {
  Upload();
  const std::string code = "4711";  // as a float on the wire: 45 93 38 00
  const std::string setting = "CV80_SERVICE_ACCESS_CODE=" + code;
  const fs::path in = dir_ / "code";
  std::ofstream(in) << code << "\n";
  auto work = [&](const std::string& args) {
    return RunCommandLine(setting + " " + Quoted(kDdhost) + " --offline --config " + Quoted(file_) +
                              " " + args + " <" + Quoted(in.string()),
                          dir_ / "stderr");
  };
  Result set = work("write HMIACCESSCODE=-");
  ASSERT_EQ(set.status, 0) << set.err;
  EXPECT_EQ(set.out, "set HMIACCESSCODE = ****\n");
  const std::string saved = ReadFile(file_);
  EXPECT_EQ(saved.find(code), std::string::npos) << saved;
  nlohmann::json doc = nlohmann::json::parse(saved);
  EXPECT_FALSE(doc["values"].contains("HMIACCESSCODE"));
  EXPECT_EQ(doc["values"]["HMISTATELOCKING"]["text"], "ACCESS SERVICE");

  const std::vector<Result> shown = {
      work("write HMIACCESSCODE=" + code), work("menu --read"),
      work("read --json HMIACCESSCODE HMISTATELOCKING"),
      work("describe --name HMIACCESSCODE --set HMIACCESSCODE=" + code),
      work("write HMIACCESSCODE=" + code + "x")};
  for (const Result& r : shown) {
    EXPECT_EQ(r.out.find(code), std::string::npos) << r.out;
    EXPECT_EQ(r.err.find(code), std::string::npos) << r.err;
  }
  EXPECT_NE(shown[1].out.find("ACCESS CODE = ****"), std::string::npos) << shown[1].out;
  EXPECT_NE(shown[3].out.find("\"HMIACCESSCODE\": \"****\""), std::string::npos) << shown[3].out;
  EXPECT_EQ(ReadFile(file_).find(code), std::string::npos);

  auto online = [&](const std::string& log) {
    return RunCommandLine(setting + " " + Quoted(kDdhost) + " --device " + Quoted(device_) + " " +
                              log + " write HMIACCESSCODE=" + code,
                          dir_ / "stderr");
  };
  Result masked = online("--log-frames");
  ASSERT_EQ(masked.status, 0) << masked.err;
  EXPECT_EQ(masked.err.find("45 93 38 00"), std::string::npos) << masked.err;
  EXPECT_NE(masked.err.find("AF 08 ** ** ** ** ** ** ** ** ** | STX"), std::string::npos)
      << masked.err;
  EXPECT_EQ(masked.out, "wrote HMIACCESSCODE = ****\n");
  Result raw = online("--log-frames=raw");
  EXPECT_NE(raw.err.find("45 93 38 00"), std::string::npos) << raw.err;
}

}  // namespace offline

// Every command that shows texts renders them in --lang: the language's own section, the
// transliterated Japanese without its markers, English where a language has no text.
TEST_F(Cli, LanguagesRenderInEveryCommandWithEnglishAsFallback) {
  const std::string device = "sim://" + (dir_ / "device.json").string();
  struct Case {
    std::vector<std::string> args;
    const char* lang;
    const char* expected;
  };
  const Case cases[] = {
      {{"menu", "root_menu"}, "de", "Online >"},
      {{"menu", "root_menu"}, "fr", "Exploitation >"},
      {{"menu", "root_menu"}, "ja", "onnrainn >"},
      {{"menu", "measVarBlock5_Menu"}, "it", "VALORI MISURATI >"},
      {{"menu", "measVarBlock5_Menu"}, "ja", "MEASURING VALUES >"},
      {{"read", "HMISTATELOCKING", "--device", device}, "de", "HMISTATELOCKING = 0 (VERRIEGELT)"},
      {{"read", "HMISTATELOCKING", "--device", device}, "ja", "HMISTATELOCKING = 0 (LOCKED)"},
      {{"run", "TrimmCurrOutp1", "--input", "", "--input", "", "--input", "", "--device", device},
       "ja",
       "NOTE - ru-puwo o-tokonntoro-runi"},
      {{"run", "TrimmCurrOutp1", "--input", "", "--input", "", "--input", "", "--device", device},
       "de",
       "HINWEIS- Autom. Steuerg"},
      {{"run", "TrimmCurrOutp1", "--input", "", "--input", "", "--input", "", "--device", device},
       "it",
       "NOTE-Loop may be returned"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0] + " " + c.args[1] + " in " + c.lang);
    std::vector<std::string> args = c.args;
    args.insert(args.begin(), {"--lang", c.lang});
    Result r = Run(args);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find(c.expected), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find(".b."), std::string::npos) << r.out;
  }
  // Scripts match the English texts of --json whatever the language.
  Result json = Run({"--lang", "de", "read", "--json", "HMISTATELOCKING", "--device", device});
  EXPECT_EQ(nlohmann::json::parse(json.out)["HMISTATELOCKING"]["text"], "LOCKED");
}

namespace ddhost {
namespace {

// Offline without a file starts from every variable's default value.
TEST_F(Cli, OfflineWithoutAFileStartsFromTheDefaults) {
  Result r = Run({"--offline", "read", "tag", "SYSUNITMASSFLOW"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("SYSUNITMASSFLOW = 0 (g/s)"), std::string::npos) << r.out;
}

}  // namespace
}  // namespace ddhost

namespace {

// A simulated device in a folder that does not exist is refused, not made up; one in a folder
// that does leaves nothing but its state file behind.
TEST_F(Cli, SimulatedDeviceFoldersAreNotMadeAndNoLockIsLeft) {
  const fs::path missing = dir_ / "no" / "such";
  Result refused = Run({"read", "tag", "--device", "sim://" + (missing / "cv80.json").string()});
  EXPECT_EQ(refused.status, 2);
  EXPECT_NE(refused.err.find("the folder " + missing.string() + " does not exist"),
            std::string::npos)
      << refused.err;
  EXPECT_FALSE(fs::exists(dir_ / "no"));

  const fs::path state = dir_ / "cv80.json";
  Result wrote = Run({"write", "HMIACCESSCODE=0", "--device", "sim://" + state.string()});
  ASSERT_EQ(wrote.status, 0) << wrote.err;
  std::vector<std::string> left;
  for (const auto& entry : fs::directory_iterator(dir_)) {
    if (entry.path().filename() != "stderr") left.push_back(entry.path().filename().string());
  }
  EXPECT_EQ(left, std::vector<std::string>{"cv80.json"});
}

// `-o -` is the file itself on standard output, for a pipe; what ddhost says goes to stderr.
TEST_F(Cli, UploadToStandardOutput) {
  const std::string device = "sim://" + (dir_ / "cv80.json").string();
  Result r = Run({"upload", "-o", "-", "--device", device});
  ASSERT_EQ(r.status, 0) << r.err;
  const nlohmann::json doc = nlohmann::json::parse(r.out);
  EXPECT_EQ(doc["format"], "ddhost-configuration");
  EXPECT_EQ(doc["values"]["tag"]["value"], "CV80");
  EXPECT_EQ(r.err, "ddhost: uploaded " + std::to_string(doc["values"].size()) +
                       " values to standard output\n");
  EXPECT_FALSE(fs::exists("-"));
}

// Listening on every address warns and names an address that a client can connect to.
TEST_F(Cli, SimulateOnEveryAddressWarnsAndNamesAUsableAddress) {
  const std::string device = "sim://" + (dir_ / "cv80.json").string();
  Result r = RunCommandLine("timeout 1 " + Quoted(kDdhost) + " simulate --listen 0.0.0.0:0 " +
                                "--device " + Quoted(device),
                            dir_ / "stderr");
  EXPECT_NE(r.err.find("ddhost: warning: --listen 0.0.0.0 makes the simulated device reachable "
                       "from other machines"),
            std::string::npos)
      << r.err;
  EXPECT_NE(r.out.find("answers on hart-ip://127.0.0.1:"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("0.0.0.0"), std::string::npos) << r.out;

  Result local = RunCommandLine("timeout 1 " + Quoted(kDdhost) + " simulate --listen 127.0.0.1:0 " +
                                    "--device " + Quoted(device),
                                dir_ / "stderr");
  EXPECT_EQ(local.err.find("warning"), std::string::npos) << local.err;
}

}  // namespace
