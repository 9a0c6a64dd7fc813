// Tests of module loading: what is not a module and why, class factories and objects across the
// module boundary, unload counting, self-registration, result texts and module paths.
#include "ddc/module.hpp"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "ddc/data_model.hpp"
#include "ddc/registration.hpp"
#include "fixture_interface.hpp"
#include "test_support.hpp"

namespace {

namespace fs = std::filesystem;
using ddc::Module;
using fixture::IFixtureThing;

// The fixture module's real path, which is what a loaded module reports.
const fs::path& ThingPath() {
  // Symbolic links and relative parts are resolved once; loaded modules are expected to report
  // this form even when loaded through a link.
  static const fs::path path = fs::canonical(FIXTURE_THING);
  return path;
}

TEST(ModuleTest, LoadSaysWhyAFileIsNotAModule) {
  const test::TempDir dir;
  // Two hundred bytes of text, which the dynamic loader refuses with an invalid ELF header; Load
  // appends the loader's message to its own.
  test::WriteFile(dir / "text.so", std::string(200, 'x'));
  // An empty file; the chmod below removes all its permissions, so reading it fails with
  // Permission denied.
  test::WriteFile(dir / "locked.so", "");
  ::chmod((dir / "locked.so").c_str(), 0);
  const struct {
    const char* name;
    fs::path file;
    std::string message;
    bool needs_permissions = false;  // root reads files whatever their permissions
  } cases[] = {
      {"missing", dir / "missing.so", (dir / "missing.so").string() + ": no such file"},
      {"directory", dir.Path(),
       dir.Path().string() + ": not a regular file; pass the path of a module file"},
      {"text file", dir / "text.so",
       (dir / "text.so").string() + ": cannot load the module: " + (dir / "text.so").string() +
           ": invalid ELF header"},
      {"no entry points", FIXTURE_NO_ENTRY_POINTS,
       std::string(FIXTURE_NO_ENTRY_POINTS) +
           " is not a device-description module: it does not export DllGetClassObject"},
      {"first entry point only", FIXTURE_PARTIAL,
       std::string(FIXTURE_PARTIAL) +
           " is not a device-description module: it does not export DllCanUnloadNow"},
      {"unreadable", dir / "locked.so",
       (dir / "locked.so").string() + ": cannot read the module file: Permission denied", true},
  };
  for (const auto& c : cases) {
    // Root reads the locked file anyway, so that case is skipped when running as root.
    if (c.needs_permissions && ::geteuid() == 0) continue;
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(
        test::ThrowsWithMessage<ddc::ModuleError>([&] { Module::Load(c.file); }, c.message));
  }
}

TEST(ModuleTest, AModuleThatNamesNoInterfaceVersionIsRefused) {
  // Loading succeeds without a version record; only the separate RequireInterfaceVersion call
  // refuses the module.
  std::shared_ptr<Module> module = Module::Load(ThingPath());
  EXPECT_TRUE(test::ThrowsWithMessage<ddc::ModuleError>(
      [&] { ddc::RequireInterfaceVersion(*module); },
      ThingPath().string() +
          ": the module names no interface version (its version record has no "
          "DdcInterfaceVersion), so it was not built for this host's interface version 1; use a "
          "module built for version 1"));
}

TEST(ModuleTest, CreatesObjectsOfItsClassAcrossTheBoundary) {
  // Loaded through a symbolic link: the module still knows its real, absolute path.
  const test::TempDir dir;
  // Loading through a symlink shows that Path gives the resolved absolute path, not the one handed
  // to Load.
  fs::create_symlink(ThingPath(), dir / "link.so");
  std::shared_ptr<Module> module = Module::Load(dir / "link.so");
  EXPECT_EQ(module->Path(), ThingPath());

  // The prog id and the class id both select the same class.
  for (std::string_view cls : {fixture::kThingProgId, fixture::kThingClsid}) {
    SCOPED_TRACE(cls);
    ddc::Ref<IFixtureThing> thing = module->Create<IFixtureThing>(cls);
    EXPECT_EQ(thing->Name(), "thing");
    EXPECT_EQ(thing->ModulePath(), ThingPath().string());
  }
  EXPECT_EQ(module->Resources().String(1000), "FIXTURE");
}

TEST(ModuleTest, ReportsClassesAndInterfacesItCannotProvide) {
  std::shared_ptr<Module> module = Module::Load(ThingPath());
  const std::string path = ThingPath().string();
  // Four ways a class request fails: an unknown name, a DllGetClassObject failure with its result
  // code described, a success that yields no factory, and a class lacking the requested interface.
  const struct {
    const char* name;
    std::function<void()> call;
    std::string message;
  } cases[] = {
      {"unknown class", [&] { module->ClassFactory("Fixture.Unknown"); },
       path + " provides no class 'Fixture.Unknown'"},
      {"failing class", [&] { module->ClassFactory("Fixture.Broken"); },
       path + ": DllGetClassObject for class 'Fixture.Broken' failed: 0x8000FFFF (unexpected "
              "failure)"},
      {"no factory", [&] { module->ClassFactory("Fixture.Empty"); },
       path + ": DllGetClassObject gave no class factory for class 'Fixture.Empty'"},
      {"other interface", [&] { module->Create<ddc::IDDDataModel>("Fixture.Thing"); },
       path + ": class 'Fixture.Thing' does not provide interface " +
           std::string(ddc::kIID_IDDDataModel)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(test::ThrowsWithMessage<ddc::ModuleError>(c.call, c.message));
  }
}

bool StillLoaded(const fs::path& path) {
  // RTLD_NOLOAD returns a handle only for a library already loaded and never loads it; the dlclose
  // drops the reference this call added, so the check itself keeps nothing loaded.
  void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
  if (handle) ::dlclose(handle);
  return handle != nullptr;
}

TEST(ModuleTest, UnloadsOnlyWhenNoObjectOfItIsAlive) {
  ASSERT_FALSE(StillLoaded(ThingPath())) << "an earlier test kept the fixture module loaded";
  std::shared_ptr<Module> module = Module::Load(ThingPath());
  // With no factory or object alive, the module answers kOk.
  EXPECT_EQ(module->CanUnloadNow(), ddc::kOk);
  ddc::Ref<ddc::IClassFactory> factory = module->ClassFactory(fixture::kThingProgId);
  // A held class factory counts as alive.
  EXPECT_EQ(module->CanUnloadNow(), ddc::kFalseResult);
  ddc::Ref<IFixtureThing> thing = factory->CreateInstance(IFixtureThing::kIID).as<IFixtureThing>();
  ASSERT_TRUE(thing);
  factory.reset();
  // Releasing the factory is not enough while the object it made lives on.
  EXPECT_EQ(module->CanUnloadNow(), ddc::kFalseResult);
  thing.reset();
  EXPECT_EQ(module->CanUnloadNow(), ddc::kOk);
  module.reset();
  // With the last Module reference gone and nothing of it alive, the dynamic loader has unloaded
  // the file.
  EXPECT_FALSE(StillLoaded(ThingPath()));

  // The host lets go of the module while one of its objects lives on: the code must stay.
  module = Module::Load(ThingPath());
  thing = module->Create<IFixtureThing>(fixture::kThingProgId);
  module.reset();
  EXPECT_TRUE(StillLoaded(ThingPath()));
  EXPECT_EQ(thing->Name(), "thing");
}

TEST(ModuleLockTest, CountsLiveObjectsPerModule) {
  // The two locals only provide two distinct addresses; counts are kept separately for each
  // address.
  const char first = 0, second = 0;
  EXPECT_EQ(ddc::ModuleLock::Count(&first), 0);
  {
    ddc::ModuleLock a(&first);
    // A copied lock counts as one more live object under the same address.
    ddc::ModuleLock copy(a);
    ddc::ModuleLock b(&second);
    EXPECT_EQ(ddc::ModuleLock::Count(&first), 2);
    EXPECT_EQ(ddc::ModuleLock::Count(&second), 1);
  }
  // Leaving the block destroys all three locks, bringing both counts back to 0.
  EXPECT_EQ(ddc::ModuleLock::Count(&first), 0);
  EXPECT_EQ(ddc::ModuleLock::Count(&second), 0);
}

TEST(ModuleTest, RegistersItselfInTheComponentRegistry) {
  const test::TempDir dir;
  test::ScopedEnv env;
  // The registry file location comes from DDC_REGISTRY_FILE, so registration writes into the
  // temporary directory.
  env.Set("DDC_REGISTRY_FILE", (dir / "registry.json").string());
  std::shared_ptr<Module> module = Module::Load(ThingPath());
  module->RegisterServer();
  ddc::ComponentRegistry registry(dir / "registry.json");
  const std::string clsid(fixture::kThingClsid), progid(fixture::kThingProgId),
      typelib(fixture::kThingTypeLib);
  // One class entry holding class id, prog id, module path, threading model and type library, and
  // one type-library entry.
  EXPECT_EQ(registry.Classes(), (std::vector<ddc::ClassRegistration>{
                                    {clsid, progid, ThingPath().string(), "Apartment", typelib}}));
  EXPECT_EQ(
      registry.TypeLibs(),
      (std::vector<ddc::TypeLibRegistration>{{typelib, "Fixture", "1.0", ThingPath().string()}}));
  // Unregistering removes both entries again.
  module->UnregisterServer();
  EXPECT_TRUE(registry.Classes().empty());
  EXPECT_TRUE(registry.TypeLibs().empty());

  // The module's own reason for a failure reaches the host's message.
  test::WriteFile(dir / "plain", "");
  // plain is a regular file, so no directory can be created beneath it; for registering and
  // unregistering alike, the host's message gives the result code and then the module's own
  // reason.
  env.Set("DDC_REGISTRY_FILE", (dir / "plain" / "registry.json").string());
  EXPECT_TRUE(test::ThrowsWithMessage<ddc::ModuleError>(
      [&] { module->RegisterServer(); },
      ThingPath().string() +
          ": DllRegisterServer failed: 0x80040201 (the classes could not be "
          "registered): cannot create the directory " +
          (dir / "plain").string() + " of the component registry " +
          (dir / "plain" / "registry.json").string() +
          ": Not a directory; set DDC_REGISTRY_FILE to a file in a writable directory"));
  EXPECT_TRUE(test::ThrowsWithMessage<ddc::ModuleError>(
      [&] { module->UnregisterServer(); },
      ThingPath().string() +
          ": DllUnregisterServer failed: 0x80040201 (the classes could not be "
          "registered): cannot create the directory " +
          (dir / "plain").string() + " of the component registry " +
          (dir / "plain" / "registry.json").string() +
          ": Not a directory; set DDC_REGISTRY_FILE to a file in a writable directory"));
}

TEST(ModuleTest, DescribesResultCodes) {
  const struct {
    ddc::HResult result;
    const char* text;
  } cases[] = {
      {ddc::kOk, "0x00000000 (success)"},
      {ddc::kFalseResult, "0x00000001 (success, answer false)"},
      {ddc::kFail, "0x80004005 (unspecified failure)"},
      {ddc::kNoInterface, "0x80004002 (no such interface)"},
      {ddc::kPointer, "0x80004003 (invalid pointer)"},
      {ddc::kUnexpected, "0x8000FFFF (unexpected failure)"},
      {ddc::kClassNotAvailable, "0x80040111 (class not available)"},
      {ddc::kSelfRegClass, "0x80040201 (the classes could not be registered)"},
      {static_cast<ddc::HResult>(0x80070005u), "0x80070005"},
      {2, "0x00000002"},
  };
  // Known codes get their eight-digit hex value and a description in parentheses; others, such as
  // 0x80070005 or 2, get the hex value alone.
  for (const auto& c : cases) EXPECT_EQ(ddc::DescribeResult(c.result), c.text);
}

TEST(ModulePathOfTest, FindsTheModuleOfAnAddress) {
  // An address inside a function of the platform library maps to that library's resolved path; a
  // null address lies in no module and throws.
  EXPECT_EQ(ddc::ModulePathOf(reinterpret_cast<const void*>(&ddc::DescribeResult)),
            fs::canonical(PLATFORM_LIBRARY));
  EXPECT_TRUE(test::ThrowsWithMessage<ddc::ModuleError>(
      [] { ddc::ModulePathOf(nullptr); }, "no loaded module contains the address 0x0"));
}

}  // namespace
