// Tests of the component registry: changes and their file, malformed files, failed writes that
// leave the file intact, concurrent registrations, and where the registry lives.
#include "ddc/registration.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "test_support.hpp"

namespace {

namespace fs = std::filesystem;
using ddc::ClassRegistration;
using ddc::ComponentRegistry;
using ddc::TypeLibRegistration;

// Builds a complete registration from one name: Class("A") gives class id {A}, program id Test.A,
// the given module (by default /opt/a.so), Apartment threading and type library {lib}, in the
// field order the registry writes to JSON.
ClassRegistration Class(const std::string& name, const std::string& module = "/opt/a.so") {
  return {"{" + name + "}", "Test." + name, module, "Apartment", "{lib}"};
}

// Everything in the directory but the registry and its lock file: leftovers of a write.
std::vector<std::string> Leftovers(const fs::path& dir) {
  // Names come in directory order, which is unspecified; callers only compare the result with an
  // empty list, so the order never matters.
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    if (name != "registry.json" && name != "registry.json.lock") names.push_back(name);
  }
  return names;
}

// Members are initialised in declaration order, so dir_ must precede file_ and file_ must precede
// registry_, which starts on a path whose config directory the registry has to create itself.
class RegistryTest : public testing::Test {
 protected:
  test::TempDir dir_;
  fs::path file_ = dir_ / "config" / "registry.json";  // its directory does not exist yet
  ComponentRegistry registry_{file_};
};

TEST_F(RegistryTest, RegistersReplacesAndUnregisters) {
  // A registry whose file is absent reads as empty, and reading does not create the file.
  EXPECT_TRUE(registry_.Classes().empty());
  EXPECT_TRUE(registry_.TypeLibs().empty());
  EXPECT_FALSE(fs::exists(file_));

  const ClassRegistration a = Class("A"), b = Class("B");
  const TypeLibRegistration lib{"{lib}", "Lib", "1.0", "/opt/a.so"};
  registry_.Register({a, b}, {lib});
  registry_.Register({a, b}, {lib});  // again: nothing doubles
  // Entries keep the order in which they were first registered.
  EXPECT_EQ(registry_.Classes(), (std::vector{a, b}));
  EXPECT_EQ(registry_.TypeLibs(), (std::vector{lib}));
  // Both sides are parsed, so the comparison ignores whitespace and key order but not the order of
  // the arrays.
  EXPECT_EQ(nlohmann::json::parse(test::ReadText(file_)), nlohmann::json::parse(R"({
    "format": "ddc-registry/1",
    "classes": [
      {"clsid": "{A}", "progid": "Test.A", "module": "/opt/a.so", "threading": "Apartment",
       "typelib": "{lib}"},
      {"clsid": "{B}", "progid": "Test.B", "module": "/opt/a.so", "threading": "Apartment",
       "typelib": "{lib}"}
    ],
    "typelibs": [{"id": "{lib}", "name": "Lib", "version": "1.0", "module": "/opt/a.so"}]
  })"));
  EXPECT_EQ(registry_.FindProgId("test.b"), b) << "program ids ignore case";
  EXPECT_EQ(registry_.FindProgId("Test.C"), std::nullopt);

  // Same class id (in other letter case): replaced where it stands.
  ClassRegistration a2 = Class("A", "/opt/a2.so");
  // Only the letter case differs from {A}, so a2 takes a's first place instead of being appended.
  a2.clsid = "{a}";
  // Same program id, new class id: replaces B.
  ClassRegistration c = Class("B", "/opt/c.so");
  c.clsid = "{C}";
  // Same type library id with a new version and module: the old entry is replaced, not kept beside
  // the new one.
  const TypeLibRegistration lib2{"{lib}", "Lib", "2.0", "/opt/a2.so"};
  registry_.Register({a2, c}, {lib2});
  EXPECT_EQ(registry_.Classes(), (std::vector{a2, c}));
  EXPECT_EQ(registry_.TypeLibs(), (std::vector{lib2}));

  // One class id and program id matching two entries leaves one.
  ClassRegistration both = Class("A");
  // Class id {A} matches a2 regardless of case and program id Test.B matches c, so both earlier
  // entries give way to this single one.
  both.progid = "Test.B";
  registry_.Register({both}, {});
  EXPECT_EQ(registry_.Classes(), (std::vector{both}));

  // b shares program id Test.B with both, so it replaces both; afterwards no class has id {A}, so
  // unregistering it and an unknown id changes nothing, while {LIB} removes {lib} because type
  // library ids also ignore case.
  registry_.Register({b}, {});
  registry_.Unregister({"{A}", "{not registered}"}, {"{LIB}"});
  EXPECT_EQ(registry_.Classes(), (std::vector{b}));
  EXPECT_TRUE(registry_.TypeLibs().empty());
  // No temporary file from any of the writes above stays behind.
  EXPECT_EQ(Leftovers(file_.parent_path()), std::vector<std::string>{});
}

TEST_F(RegistryTest, RefusesAMalformedFileAndLeavesItAsItWas) {
  const std::string tail =
      "; nothing was changed (repair the file, or remove it and register the components again)";
  const std::string head = "the component registry " + file_.string() + " is malformed: ";
  // Each case pairs the file's text with the reason placed between head and tail; the JSON reasons
  // quote the parser's error with its line and column.
  const struct {
    const char* name;
    const char* text;
    std::string message;
  } cases[] = {
      {"not JSON", "{\"format\": ",
       "not valid JSON (parse error at line 1, column 12: syntax error "
       "while parsing value - unexpected end of input; expected '[', "
       "'{', or a literal)"},
      {"empty file", "",
       "not valid JSON (parse error at line 1, column 1: syntax error while "
       "parsing value - unexpected end of input; expected '[', '{', or a "
       "literal)"},
      {"array", "[]", "the top level is not a JSON object"},
      {"no format", "{\"classes\": []}", "it has no \"format\" tag"},
      {"other format", "{\"format\": \"ddc-registry/2\"}",
       "its format is \"ddc-registry/2\", expected \"ddc-registry/1\""},
      {"classes not a list", "{\"format\": \"ddc-registry/1\", \"classes\": {}}",
       "\"classes\" is not an array"},
      {"class not an object", "{\"format\": \"ddc-registry/1\", \"classes\": [1]}",
       "classes[0] is not an object"},
      {"field of another type",
       R"({"format": "ddc-registry/1", "classes": [{"clsid": "{A}", "progid": 5, "module": "m"}]})",
       "classes[0].progid is missing or not a string"},
      {"typelib without id",
       R"({"format": "ddc-registry/1", "typelibs": [{"name": "n", "module": "m"}]})",
       "typelibs[0].id is missing or not a string"},
  };
  // Creates the config directory so each case can write its file there.
  fs::create_directories(file_.parent_path());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    test::WriteFile(file_, c.text);
    const std::string message = head + c.message + tail;
    // Writing, removing and merely reading all refuse the file with the same message, so no
    // operation replaces a damaged registry with a fresh one.
    EXPECT_TRUE(test::ThrowsWithMessage<ddc::RegistryError>(
        [&] { registry_.Register({Class("A")}, {}); }, message));
    EXPECT_TRUE(test::ThrowsWithMessage<ddc::RegistryError>(
        [&] { registry_.Unregister({"{A}"}, {}); }, message));
    EXPECT_TRUE(test::ThrowsWithMessage<ddc::RegistryError>([&] { registry_.Classes(); }, message));
    // The refused file is still byte for byte what the case wrote.
    EXPECT_EQ(test::ReadText(file_), c.text);
  }
  // Fields a person may leave out when editing the file by hand take their defaults.
  test::WriteFile(file_, R"({"format": "ddc-registry/1",
    "classes": [{"clsid": "{A}", "progid": "Test.A", "module": "/opt/a.so"}],
    "typelibs": [{"id": "{lib}", "module": "/opt/a.so"}]})");
  // A class's threading falls back to Apartment and its type library to an empty string; a type
  // library's name and version fall back to empty strings.
  EXPECT_EQ(registry_.Classes(),
            (std::vector<ClassRegistration>{{"{A}", "Test.A", "/opt/a.so", "Apartment", ""}}));
  EXPECT_EQ(registry_.TypeLibs(),
            (std::vector<TypeLibRegistration>{{"{lib}", "", "", "/opt/a.so"}}));
}

// A valid entry listed before a faulty one, as Class("B") is in the first and last cases, is not
// written either: the whole call is refused.
TEST_F(RegistryTest, RefusesIncompleteRegistrationsBeforeTouchingTheFile) {
  ClassRegistration no_clsid = Class("A"), no_progid = Class("A"), no_module = Class("A");
  no_clsid.clsid.clear();
  no_progid.progid.clear();
  no_module.module.clear();
  // Each message names the faulty entry by whichever identifier it still has: its program id in
  // quotes, or its class id when the program id is the empty one.
  const struct {
    const char* name;
    std::vector<ClassRegistration> classes;
    std::vector<TypeLibRegistration> typelibs;
    const char* message;
  } cases[] = {
      {"class id",
       {Class("B"), no_clsid},
       {},
       "cannot register class 'Test.A': its class id is empty"},
      {"program id", {no_progid}, {}, "cannot register class {A}: its program id is empty"},
      {"module", {no_module}, {}, "cannot register class 'Test.A': its module path is empty"},
      {"type library id",
       {Class("B")},
       {{"", "Lib", "1.0", "/opt/a.so"}},
       "cannot register type library 'Lib': its id is empty"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(test::ThrowsWithMessage<ddc::RegistryError>(
        [&] { registry_.Register(c.classes, c.typelibs); }, c.message));
    // Not even the config directory is created, so all checks run before the registry creates its
    // directory.
    EXPECT_FALSE(fs::exists(file_.parent_path()));
  }
}

TEST_F(RegistryTest, AFailedWriteLeavesTheFileIntact) {
  const ClassRegistration a = Class("A");
  registry_.Register({a}, {});
  const std::string before = test::ReadText(file_);
  // Every write failure message is this prefix, the system's error text and the hint.
  const std::string cannot_write = "cannot write the component registry " + file_.string() + ": ";
  const std::string hint =
      "; check the permissions of its directory or set DDC_REGISTRY_FILE to another file";

  // The temporary file's name is taken by a directory: the write fails even for root.
  const fs::path temporary = file_.string() + ".tmp." + std::to_string(::getpid());
  fs::create_directory(temporary);
  EXPECT_TRUE(test::ThrowsWithMessage<ddc::RegistryError>(
      [&] { registry_.Register({Class("B")}, {}); }, cannot_write + "Is a directory" + hint));
  EXPECT_EQ(test::ReadText(file_), before);
  // Removed so that the later steps do not meet it and Leftovers finds nothing.
  fs::remove(temporary);

  // A directory that may not be written (root may write anywhere, so only for other users).
  if (::geteuid() != 0) {
    ::chmod(file_.parent_path().c_str(), 0500);
    // At mode 0500 the directory can be listed and read but no file can be created in it, so the
    // write is denied; the mode goes back to 0700 before anything else reads or removes the
    // directory.
    EXPECT_TRUE(test::ThrowsWithMessage<ddc::RegistryError>(
        [&] { registry_.Unregister({"{A}"}, {}); }, cannot_write + "Permission denied" + hint));
    ::chmod(file_.parent_path().c_str(), 0700);
    EXPECT_EQ(test::ReadText(file_), before);
  }
  // Neither failure leaves a partly written temporary file.
  EXPECT_EQ(Leftovers(file_.parent_path()), std::vector<std::string>{});
  EXPECT_EQ(registry_.Classes(), (std::vector{a}));

  // A registry whose directory cannot exist: its parent is a regular file.
  test::WriteFile(dir_ / "plain", "keep");
  // The parent of this registry is the regular file plain, so creating its directory fails with
  // ENOTDIR, and plain must come through unchanged.
  ComponentRegistry misplaced(dir_ / "plain" / "registry.json");
  EXPECT_TRUE(test::ThrowsWithMessage<ddc::RegistryError>(
      [&] { misplaced.Register({a}, {}); },
      "cannot create the directory " + (dir_ / "plain").string() + " of the component registry " +
          (dir_ / "plain" / "registry.json").string() +
          ": Not a directory; set DDC_REGISTRY_FILE to a file in a writable directory"));
  EXPECT_EQ(test::ReadText(dir_ / "plain"), "keep");
}

// Selects whether the concurrent test runs its workers as threads of this process or as forked
// processes.
enum class Workers { Threads, Processes };

// Lets googletest print the parameter by name in failure messages.
void PrintTo(Workers workers, std::ostream* out) {
  *out << (workers == Workers::Threads ? "threads" : "processes");
}

// Reuses the fixture's registry file, so the workers and the final checks share one path.
class ConcurrentRegistryTest : public RegistryTest, public testing::WithParamInterface<Workers> {};

TEST_P(ConcurrentRegistryTest, KeepsEveryRegistration) {
  // 8 workers with 20 registrations each: 160 classes and 160 type libraries, all with distinct
  // ids.
  constexpr int kWorkers = 8, kEach = 20;
  // Each worker says whether all its registrations went through.
  auto work = [this](int worker) {
    try {
      ComponentRegistry registry(file_);
      for (int i = 0; i < kEach; ++i) {
        // Worker 3, step 7 gives 3.7: class {3.7}, program id Test.3.7 and type library {lib 3.7},
        // so no registration replaces another.
        const std::string name = std::to_string(worker) + "." + std::to_string(i);
        registry.Register({Class(name)}, {{"{lib " + name + "}", "Lib", "1.0", "/opt/a.so"}});
      }
      return true;
    } catch (const ddc::RegistryError& error) {
      std::fprintf(stderr, "worker %d: %s\n", worker, error.what());
      return false;
    }
  };
  if (GetParam() == Workers::Threads) {
    std::vector<std::thread> threads;
    // char rather than bool: std::vector<bool> packs bits, so threads writing neighbouring flags
    // would race.
    std::vector<char> succeeded(kWorkers);
    for (int w = 0; w < kWorkers; ++w) {
      threads.emplace_back([&, w] { succeeded[w] = work(w); });
    }
    for (std::thread& t : threads) t.join();
    // Each flag is 1 only when that worker's registrations all succeeded.
    EXPECT_EQ(std::count(succeeded.begin(), succeeded.end(), 1), kWorkers);
  } else {
    std::vector<pid_t> children;
    for (int w = 0; w < kWorkers; ++w) {
      const pid_t pid = ::fork();
      // A fork failure ends the test at once.
      ASSERT_GE(pid, 0);
      // The child leaves with _exit, which skips the atexit handlers and stdio flushing inherited
      // from the test process, and reports success as status 0.
      if (pid == 0) ::_exit(work(w) ? 0 : 1);
      children.push_back(pid);
    }
    for (pid_t pid : children) {
      int status = 0;
      ASSERT_EQ(::waitpid(pid, &status, 0), pid);
      // A child that crashed or exited with 1 counts as a failure.
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a worker failed";
    }
  }
  // A set of 160 program ids shows that no registration was lost; a list size of 160 shows that
  // none was stored twice.
  std::set<std::string> progids;
  for (const ClassRegistration& c : registry_.Classes()) progids.insert(c.progid);
  EXPECT_EQ(progids.size(), std::size_t{kWorkers * kEach});
  EXPECT_EQ(registry_.Classes().size(), std::size_t{kWorkers * kEach});
  EXPECT_EQ(registry_.TypeLibs().size(), std::size_t{kWorkers * kEach});
  // Spot-checks the first and last names written: worker 0, step 0 and worker 7, step 19.
  EXPECT_TRUE(progids.contains("Test.0.0") && progids.contains("Test.7.19"));
  EXPECT_EQ(Leftovers(file_.parent_path()), std::vector<std::string>{});
}

// The third argument names the instances Threads and Processes in test names.
INSTANTIATE_TEST_SUITE_P(Workers, ConcurrentRegistryTest,
                         testing::Values(Workers::Threads, Workers::Processes),
                         [](const testing::TestParamInfo<Workers>& info) {
                           return info.param == Workers::Threads ? "Threads" : "Processes";
                         });

// DDC_REGISTRY_FILE wins when non-empty, then XDG_CONFIG_HOME/ddc/registry.json, then
// HOME/.config/ddc/registry.json; in each case an empty variable counts as unset.
TEST(RegistryLocationTest, FollowsTheEnvironment) {
  using Value = std::optional<std::string>;
  const struct {
    Value registry_file, xdg_config_home, home;
    const char* expected;
  } cases[] = {
      {"/srv/r.json", "/xdg", "/home/u", "/srv/r.json"},
      {"", "/xdg", "/home/u", "/xdg/ddc/registry.json"},
      {std::nullopt, "/xdg", "/home/u", "/xdg/ddc/registry.json"},
      {std::nullopt, "", "/home/u", "/home/u/.config/ddc/registry.json"},
      {std::nullopt, std::nullopt, "/home/u", "/home/u/.config/ddc/registry.json"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expected);
    // Each case sets all three variables, nullopt standing for an unset one.
    test::ScopedEnv env;
    env.Set("DDC_REGISTRY_FILE", c.registry_file);
    env.Set("XDG_CONFIG_HOME", c.xdg_config_home);
    env.Set("HOME", c.home);
    EXPECT_EQ(ComponentRegistry::DefaultLocation(), fs::path(c.expected));
    // A registry built without a path uses the same default location.
    EXPECT_EQ(ComponentRegistry().File(), fs::path(c.expected));
  }
  test::ScopedEnv env;
  env.Set("DDC_REGISTRY_FILE", std::nullopt);
  env.Set("XDG_CONFIG_HOME", std::nullopt);
  env.Set("HOME", "");
  // With none of the three usable, locating the registry throws instead of returning a path.
  EXPECT_TRUE(test::ThrowsWithMessage<ddc::RegistryError>(
      [] { ComponentRegistry::DefaultLocation(); },
      "cannot locate the component registry: none of DDC_REGISTRY_FILE, XDG_CONFIG_HOME and HOME "
      "is set; set DDC_REGISTRY_FILE to the registry file"));
}

}  // namespace
