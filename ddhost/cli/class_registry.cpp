// ddhost register, unregister and list: the module's classes in the component registry.
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iostream>

#include <CLI/CLI.hpp>

#include "commands.hpp"
#include "ddc/module.hpp"
#include "ddc/registration.hpp"
#include "device_run.hpp"
#include "subcommands.hpp"

namespace ddhost::cli {

namespace fs = std::filesystem;

namespace {

// Registration replaces the registry file atomically; a folder that cannot be written fails it
// only inside the module, so ddhost names the problem first.
void CheckRegistryWritable(const fs::path& file) {
  // Every filesystem call here takes this error_code, so a failed query returns false instead of
  // throwing. It then counts as "does not exist" or "not a folder".
  std::error_code error;
  std::string why;
  if (fs::exists(file, error)) {
    // errno is read right after access fails, so the message describes that failure.
    if (::access(file.c_str(), W_OK) != 0) why = std::strerror(errno);
  }
  // A bare file name has an empty parent path, so the current folder is checked instead.
  fs::path folder = file.parent_path().empty() ? fs::path(".") : file.parent_path();
  fs::path probe = folder;
  // The loop climbs to the nearest folder that exists, because the missing folders would have to
  // be created inside it. It stops at a root, whose parent_path is itself. A relative path such as
  // "x/y/reg" with no "x" climbs "x/y", then "x", then an empty path, and ends in the "none of its
  // folders exists" case.
  while (why.empty() && !probe.empty() && !fs::exists(probe, error)) {
    if (probe == probe.parent_path()) break;
    probe = probe.parent_path();
  }
  if (why.empty()) {
    if (probe.empty() || !fs::exists(probe, error)) {
      why = "none of its folders exists";
    } else if (!fs::is_directory(probe, error)) {
      why = probe.string() + " is not a folder";
    } else if (::access(probe.c_str(), W_OK) != 0) {
      why = probe.string() + ": " + std::strerror(errno);
    }
  }
  // Any problem found above is raised as an InputError before the module is touched.
  if (!why.empty()) {
    throw InputError("the registry file " + file.string() + " cannot be written (" + why +
                     "); choose a writable file with the environment variable DDC_REGISTRY_FILE");
  }
}

bool SameFile(const std::string& a, const fs::path& b) {
  std::error_code error;
  // weakly_canonical resolves ".." and symbolic links in the part of each path that exists. A
  // registered module path written differently from the module's own path therefore still matches.
  return fs::weakly_canonical(a, error) == fs::weakly_canonical(b, error);
}

// This keeps only the registrations whose module path matches, in the registry's own order.
std::vector<ddc::ClassRegistration> ClassesOf(const ddc::ComponentRegistry& registry,
                                              const fs::path& module) {
  std::vector<ddc::ClassRegistration> out;
  for (const ddc::ClassRegistration& c : registry.Classes()) {
    if (SameFile(c.module, module)) out.push_back(c);
  }
  return out;
}

// The order matters: writability is checked first, then a snapshot is taken, then the module
// registers itself, and finally the same registry is read again.
int RunRegister(const GlobalOptions& globals) {
  std::shared_ptr<ddc::Module> module = LoadModule(globals);
  ddc::ComponentRegistry registry;
  CheckRegistryWritable(registry.File());
  // Read first: a malformed registry is reported before the module touches it.
  const std::vector<ddc::ClassRegistration> before = ClassesOf(registry, module->Path());
  module->RegisterServer();
  std::vector<ddc::ClassRegistration> classes = ClassesOf(registry, module->Path());
  // An empty result after registering is treated as a device failure, even though RegisterServer
  // returned normally.
  if (classes.empty()) {
    std::cerr << "ddhost: " << module->Path().string()
              << " reported success but registered no class in " << registry.File().string()
              << '\n';
    return kExitDevice;
  }
  // If the classes after registering equal the classes before, the module was already registered,
  // so nothing changed.
  std::cout << (classes == before ? "already registered: " : "registered ")
            << module->Path().string() << " in " << registry.File().string() << ":\n";
  for (const ddc::ClassRegistration& c : classes) {
    std::cout << "  " << c.progid << " " << c.clsid << '\n';
  }
  return kExitOk;
}

int RunUnregister(const GlobalOptions& globals) {
  std::shared_ptr<ddc::Module> module = LoadModule(globals);
  ddc::ComponentRegistry registry;
  CheckRegistryWritable(registry.File());
  // Removed classes are found as the difference between this snapshot and the one taken after
  // UnregisterServer, compared with ClassRegistration's operator==.
  std::vector<ddc::ClassRegistration> before = ClassesOf(registry, module->Path());
  module->UnregisterServer();
  std::vector<ddc::ClassRegistration> after = ClassesOf(registry, module->Path());
  std::vector<ddc::ClassRegistration> removed;
  for (const ddc::ClassRegistration& c : before) {
    if (std::find(after.begin(), after.end(), c) == after.end()) removed.push_back(c);
  }
  // If nothing was removed, the command still succeeds: unregistering a module that is not
  // registered is not an error.
  if (removed.empty()) {
    std::cout << "nothing of " << module->Path().string() << " was registered in "
              << registry.File().string() << '\n';
    return kExitOk;
  }
  std::cout << "removed from " << registry.File().string() << ":\n";
  for (const ddc::ClassRegistration& c : removed) {
    std::cout << "  " << c.progid << " " << c.clsid << '\n';
  }
  return kExitOk;
}

int RunList(bool json) {
  ddc::ComponentRegistry registry;
  Json list = Json::array();
  for (const ddc::ClassRegistration& c : registry.Classes()) {
    std::error_code error;
    list.push_back({{"progid", c.progid},
                    {"clsid", c.clsid},
                    {"module", c.module},
                    {"module_exists", fs::is_regular_file(c.module, error)}});
  }
  if (json) {
    // In JSON mode an empty registry prints "[]" with no hint on stderr.
    std::cout << Dump(list) << '\n';
    return kExitOk;
  }
  if (list.empty()) {
    // On stderr: the listing itself stays empty for scripts that count its lines.
    std::cerr << "ddhost: no component is registered in " << registry.File().string()
              << "; enter one with: ddhost register [--module PATH]\n";
  }
  for (const Json& c : list) {
    std::cout << c["progid"].get<std::string>() << "  " << c["clsid"].get<std::string>() << "  "
              << c["module"].get<std::string>()
              << (c["module_exists"].get<bool>() ? "" : "  (module file missing)") << '\n';
  }
  return kExitOk;
}

Subcommand AddRegister(CLI::App& app, const GlobalOptions& globals) {
  CLI::App* command = app.add_subcommand("register", "Register the module's classes");
  // globals is captured by reference, so it must outlive the run callback.
  return {.command = command, .run = [&globals] { return RunRegister(globals); }};
}

Subcommand AddUnregister(CLI::App& app, const GlobalOptions& globals) {
  CLI::App* command = app.add_subcommand("unregister", "Remove the module's classes");
  return {.command = command, .run = [&globals] { return RunUnregister(globals); }};
}

Subcommand AddList(CLI::App& app, const GlobalOptions&) {
  // The flag lives in a shared_ptr, so CLI11 writes to a bool that outlives this function. Both
  // lambdas then read the same value after parsing.
  auto json = std::make_shared<bool>(false);
  CLI::App* command = app.add_subcommand("list", "List the installed classes");
  command->add_flag("--json", *json, "Print JSON");
  return {.command = command,
          .run = [json] { return RunList(*json); },
          .prints_json = [json] { return *json; }};
}

}  // namespace

// Each registration pairs a position constant with its builder function.
const SubcommandRegistration kRegister{kRegisterPosition, AddRegister};
const SubcommandRegistration kUnregister{kUnregisterPosition, AddUnregister};
const SubcommandRegistration kList{kListPosition, AddList};

}  // namespace ddhost::cli
