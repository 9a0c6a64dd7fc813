// The module through the plugin boundary, as a host sees it: entry points, registration of every
// item, the unknown-name rules of the dispatch, and the kernel information.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include "ddc/data_model.hpp"
#include "ddc/module.hpp"
#include "ddc/registration.hpp"
#include "ddhost/host.hpp"
#include "frame/item_tables.hpp"
#include "throws.hpp"

namespace {

using test_support::ThrowsExactly;

namespace fs = std::filesystem;
using ddc::Ref;

// The module every test loads unless it copies the file elsewhere; its path is fixed by the build
// through DDC_MODULE_PATH.
const fs::path kModulePath = DDC_MODULE_PATH;

// Members are destroyed in reverse declaration order, so the module, declared first, is released
// only after the two objects created from it.
struct Loaded {
  std::shared_ptr<ddc::Module> module;
  Ref<ddc::IDDDataModel> model;
  Ref<ddc::IKernelInformation> info;
};

// Create throws ddc::ModuleError for a program id the module lacks, as AsksForClassesItDoesNotHave
// checks, so any test built on Load stops at once if either class is missing.
Loaded Load(const fs::path& path = kModulePath) {
  Loaded l;
  l.module = ddc::Module::Load(path);
  l.model = l.module->Create<ddc::IDDDataModel>("DDCAVL_H7K5Q0601.DDDataModel");
  l.info = l.module->Create<ddc::IKernelInformation>("DDCAVL_H7K5Q0601.KernelInformation");
  return l;
}

/// A temporary folder, removed with everything in it.
struct TempDir {
  fs::path path;
  // mkdtemp replaces the six X characters in place and creates the folder, so the pattern has to
  // be a writable local array rather than a string literal.
  TempDir() {
    char pattern[] = "/tmp/ddc-component-test-XXXXXX";
    path = mkdtemp(pattern);
  }
  // remove_all also deletes whatever the test wrote inside, such as a copied module or a registry
  // file.
  ~TempDir() { fs::remove_all(path); }
};

// Keeps table order, so the result can be compared as an ordered vector with the names the host
// registered for one kind.
template <class Rows>
std::vector<std::string> Names(const Rows& rows) {
  std::vector<std::string> out;
  for (const auto& row : rows) out.emplace_back(row.name);
  return out;
}

TEST(Module, RegistersEveryItemInRegistrationOrder) {
  Loaded l = Load();
  ddhost::Host host;
  host.Attach(l.model);

  // The map keeps registration order within each kind; operator[] yields an empty vector for a
  // kind never registered, which lets each table comparison run even when a kind is absent.
  std::map<std::int32_t, std::vector<std::string>> by_kind;
  for (const auto& entry : host.Items()) {
    by_kind[entry->base().item_kind()].push_back(entry->base().name());
  }
  // The total traces through the init counts checked below: 453 + 67 + 27 + 8 + 14 = 569 items,
  // plus 26 commands and 40 relations, gives 635.
  EXPECT_EQ(host.Items().size(), 635u);
  EXPECT_EQ(by_kind[ddc::kVariableKind], Names(cv80::kVariableRows));
  EXPECT_EQ(by_kind[ddc::kCommandKind], Names(cv80::kCommandRows));
  EXPECT_EQ(by_kind[ddc::kMenuKind], Names(cv80::kMenuRows));
  EXPECT_EQ(by_kind[ddc::kMethodKind], Names(cv80::kMethodRows));
  EXPECT_EQ(by_kind[ddc::kRelationKind], Names(cv80::kRelationRows));
  EXPECT_EQ(by_kind[ddc::kArrayKind], Names(cv80::kArrayRows));
  EXPECT_EQ(by_kind[ddc::kCollectionKind], Names(cv80::kCollectionRows));
  // count avoids operator[], which would insert the edit display kind into the map.
  EXPECT_EQ(by_kind.count(ddc::kEditDisplayKind), 0u);

  // Every item has its own object and its reference carries its kind.
  std::set<const void*> objects;
  for (const auto& entry : host.Items()) {
    // Raw object addresses go into a set; insert reports false on a repeat, so two items sharing
    // one object fail here, and the item's name is printed.
    EXPECT_TRUE(objects.insert(entry->item().get()).second) << entry->base().name();
    // The second part of the key the host derives from each reference has to equal the kind the
    // item was registered under.
    EXPECT_EQ(ddhost::RefKey(entry->base().reference())->second, entry->base().item_kind());
  }
}

TEST(Module, CommandAndRelationListsHoldTheRegisteredReferences) {
  Loaded l = Load();
  ddhost::Host host;
  host.Attach(l.model);

  // Walks the registered items of one kind in registration order and compares them with the list
  // position by position, so the list must hold the same references in the same order.
  auto expect_same_refs = [&](const ddhost::HostNameList& list, std::int32_t kind,
                              std::size_t count) {
    // A fatal assertion inside a lambda returns only from the lambda, so a wrong count skips that
    // list's comparison but not the other list's.
    ASSERT_EQ(list.entries().size(), count);
    std::size_t i = 0;
    for (const auto& entry : host.Items()) {
      if (entry->base().item_kind() != kind) continue;
      SCOPED_TRACE(entry->base().name());
      // Stops before indexing past the list if more items of the kind were registered than the
      // list holds.
      ASSERT_LT(i, count);
      EXPECT_TRUE(list.entries()[i] == entry->base().reference());
      ++i;
    }
  };
  // The counts 26 and 40 are the same ones InitCommands and InitRelations add in the next test.
  expect_same_refs(*host.CommandList(), ddc::kCommandKind, 26);
  expect_same_refs(*host.RelationList(), ddc::kRelationKind, 40);
}

TEST(Module, InitOperationsTouchOnlyTheirOwnList) {
  Loaded l = Load();
  ddhost::Host host;
  // Fresh lists rather than the host's own, so only what each Init call writes into them is
  // visible.
  auto commands = ddc::make_ref<ddhost::HostNameList>();
  auto relations = ddc::make_ref<ddhost::HostNameList>();
  Ref<ddc::ComponentModel> model = host.Model();

  l.model->InitVariables(model, commands, relations);
  l.model->InitMenus(model, commands, relations);
  l.model->InitMethods(model, commands, relations);
  l.model->InitArrays(model, commands, relations);
  l.model->InitCollections(model, commands, relations);
  EXPECT_TRUE(commands->entries().empty());
  EXPECT_TRUE(relations->entries().empty());
  const std::size_t before = host.Items().size();
  // The five calls above register 453 + 67 + 27 + 8 + 14 = 569 items without touching either list.
  EXPECT_EQ(before, 453u + 67 + 27 + 8 + 14);

  // Edit displays register nothing, so the item count stays at 569.
  l.model->InitEditDisplays(model, commands, relations);
  EXPECT_EQ(host.Items().size(), before);

  // Commands fill only the command list; relations, called afterwards, fill only the relation list
  // and leave the 26 commands as they were.
  l.model->InitCommands(model, commands, relations);
  EXPECT_EQ(commands->entries().size(), 26u);
  EXPECT_TRUE(relations->entries().empty());
  l.model->InitRelations(model, commands, relations);
  EXPECT_EQ(commands->entries().size(), 26u);
  EXPECT_EQ(relations->entries().size(), 40u);
}

TEST(Module, UnknownNamesLeaveTheObjectAlone) {
  Loaded l = Load();
  ddhost::Host host;
  host.Attach(l.model);

  // Near-misses of the registered variable "tag", differing in case or by a trailing space, plus
  // the empty name; the dispatch matches whole names only, so none of them reaches an item.
  for (const char* name : {"TAG", "Tag", "tag ", ""}) {
    SCOPED_TRACE(std::string("'") + name + "'");
    // An attribute request for an unknown name makes no call on the object, so its trace stays
    // empty.
    EXPECT_TRUE(host.Trace(ddc::kVariableKind, ddhost::Op::Attrs, name).lines.empty());
    // A validity request answers the object's own validity and calls nothing else on it.
    const auto validity = host.Trace(ddc::kVariableKind, ddhost::Op::Validity, name).lines;
    ASSERT_EQ(validity.size(), 1u);
    // rfind from position 0 matches only at the start, so this checks that the single line is the
    // IsValid call; the value it returned is not checked.
    EXPECT_EQ(validity[0].rfind("VariableItem#3.IsValid() = ", 0), 0u) << validity[0];
  }
  // A variable's name is no relation.
  EXPECT_TRUE(host.Trace(ddc::kRelationKind, ddhost::Op::Attrs, "SYSUNITMASSFLOW").lines.empty());

  auto relation = ddc::make_ref<ddhost::HostRelationItem>();
  Ref<ddc::RelationItem> obj = relation;
  // The relation specifiers return the object they were given when the name is unknown; here the
  // name is a relation-style name that no relation carries.
  EXPECT_TRUE(l.model->ComputeUnitSpecifier(host.Kernel(), host.Model(), "SYSUNITMASSFLOW_Refresh",
                                            obj) == obj);
  EXPECT_TRUE(l.model->ComputeWriteAsOneSpecifier(host.Kernel(), host.Model(),
                                                  "SYSUNITMASSFLOW_Refresh", obj) == obj);
  // obj still points at the relation made above, so neither call swapped in another object.
  EXPECT_TRUE(obj == Ref<ddc::RelationItem>(relation));

  auto display = ddc::make_ref<ddhost::HostEditDisplayItem>();
  Ref<ddc::EditDisplayItem> display_obj = display;
  // No edit display is registered, so every name is unknown to the dispatch and the object comes
  // back as passed.
  EXPECT_TRUE(l.model->ComputeEditDisplayAttrs(host.Kernel(), host.Model(), "anything",
                                               display_obj) == display_obj);

  Ref<ddc::MethodItem> method = ddc::make_ref<ddhost::HostMethodItem>();
  // The flag starts at 7 so that the check after the call shows an unknown method name leaves it
  // as it was.
  ddc::HBool in_abort = 7;
  l.model->ExecuteMethodBody(host.Kernel(), host.Model(), "no_such_method", method, in_abort);
  EXPECT_EQ(in_abort, 7);
}

TEST(Module, CompilerAttributesAreANewEmptyCollectionEachTime) {
  Loaded l = Load();
  auto a = l.model->GetCompilerAttrs();
  auto b = l.model->GetCompilerAttrs();
  ASSERT_TRUE(a && b);
  // Both collections are empty, so the false comparison can only mean that each call hands out its
  // own collection.
  EXPECT_FALSE(a == b);
  EXPECT_EQ(a->Count(), 0u);
  EXPECT_EQ(b->Count(), 0u);
}

TEST(KernelInformation, AnswersWithTheDescriptionsIdentity) {
  Loaded l = Load();
  EXPECT_EQ(l.info->ManufacturerName(), "Avelund");
  EXPECT_EQ(l.info->DeviceName(), "Corvane / 80 / V2.00.0x");
  EXPECT_EQ(l.info->DeviceDescription(), "Flow (Coriolis - Mass)");
  EXPECT_EQ(l.info->ExternalHelpFile(), "");
  EXPECT_EQ(l.info->ServerName(), "DDCAVL_H7K5Q0601.dll");
  // The leading space belongs to the expected text.
  EXPECT_EQ(l.info->GetLocalVersion(), " 1.4.188.39");
  // ServerPath is the folder of the loaded file with symbolic links resolved, compared as a
  // string.
  EXPECT_EQ(l.info->ServerPath(), fs::canonical(kModulePath).parent_path().string());

  // Ids with no entry, among them -1, 0, 7 to 10, 13 and 1000, answer the empty string rather than
  // failing; ids 4 and 5 share one menu.
  const std::pair<std::int32_t, const char*> menus[] = {
      {-1, ""},
      {0, ""},
      {1, "UploadMenuDTM"},
      {2, "menu_Print_Offline"},
      {3, "menu_Print_Online"},
      {4, "menuObserveTrend"},
      {5, "menuObserveTrend"},
      {6, "__DDC__status_display"},
      {7, ""},
      {8, ""},
      {9, ""},
      {10, ""},
      {11, "menu_Simulation"},
      {12, "__DDC__connection_menu"},
      {13, ""},
      {1000, ""},
  };
  for (const auto& [id, name] : menus) {
    SCOPED_TRACE(id);
    EXPECT_EQ(l.info->StdMenuEntry(id), name);
  }
  // Every index tried, including the negative one, answers 0.
  for (std::int32_t index : {-1, 0, 1, 12}) EXPECT_EQ(l.info->ExtMenuEntry(index), 0);

  // The outputs start with marker values, so the checks afterwards show that GetExtMenuDescription
  // writes none of them for index 0.
  std::int32_t application = 42;
  std::string name = "kept";
  std::string description = "also kept";
  l.info->GetExtMenuDescription(0, application, name, description);
  EXPECT_EQ(application, 42);
  EXPECT_EQ(name, "kept");
  EXPECT_EQ(description, "also kept");
}

TEST(KernelInformation, IconsAreNewPicturesOfTheEmbeddedResources) {
  Loaded l = Load();
  // Resources read from the module file itself, as a host would read them, to compare with the
  // icons the kernel information creates.
  const ddc::ResourceTable resources = l.module->Resources();
  struct Case {
    const char* label;
    // A pointer to member function lets one loop body call either icon method through
    // ((*l.info).*c.icon)().
    Ref<ddc::Picture> (ddc::IKernelInformation::*icon)();
    std::uint16_t id;
  };
  for (const Case& c : {Case{"manufacturer", &ddc::IKernelInformation::ManufacturerIcon, 100},
                        Case{"device", &ddc::IKernelInformation::DeviceIcon, 101}}) {
    SCOPED_TRACE(c.label);
    Ref<ddc::Picture> first = ((*l.info).*c.icon)();
    Ref<ddc::Picture> second = ((*l.info).*c.icon)();
    ASSERT_TRUE(first && second);
    // Two calls give two distinct pictures rather than one shared object.
    EXPECT_FALSE(first == second);
    EXPECT_EQ(first->Width(), 48);
    EXPECT_EQ(first->Height(), 48);
    EXPECT_EQ(first->BitsPerPixel(), 24);
    // The picture is the module's icon resource, as a host reads it from the file.
    EXPECT_EQ(first->IconBytes(), resources.Icon(c.id)->IconBytes());
    // Corners are transparent, the middle is drawn.
    EXPECT_TRUE(first->Transparent(0, 0));
    // The point (24, 24) is the middle of the 48 by 48 picture.
    EXPECT_FALSE(first->Transparent(24, 24));
  }
  // The two icon resources differ, so the per-id comparison above could not pass with both methods
  // returning the same picture.
  EXPECT_FALSE(resources.Icon(100)->IconBytes() == resources.Icon(101)->IconBytes());
}

TEST(KernelInformation, ModuleResourcesCarryTheStringTableAndVersionRecord) {
  // Reads the resources straight from the file, with no module loaded.
  const ddc::ResourceTable resources = ddc::ResourceTable::FromModuleFile(kModulePath);
  EXPECT_EQ(resources.String(1000), "AVELUND");
  const ddc::VersionRecord v = resources.Version();
  EXPECT_EQ(v.file_version, (std::array<std::uint16_t, 4>{1, 4, 188, 39}));
  // The two numeric versions are laid out differently: the file version carries 188 third and 39
  // fourth, while the product version puts 188 last; their string forms are checked separately
  // below.
  EXPECT_EQ(v.product_version, (std::array<std::uint16_t, 4>{1, 4, 0, 188}));
  EXPECT_EQ(v.os, 4u);
  EXPECT_EQ(v.file_type, 2u);
  EXPECT_EQ(v.language, 0x0409);
  EXPECT_EQ(v.code_page, 1200);
  const std::pair<const char*, const char*> strings[] = {
      {"CompanyName", "Avelund"},
      {"ProductName", "Corvane / 80 / V2.00.0x"},
      {"FileVersion", "1.04.0188"},
      {"ProductVersion", "1.4.188.39"},
      {"InternalName", "DDCAVL_H7K5Q0601"},
      {"OriginalFilename", "DDCAVL_H7K5Q0601.dll"},
      {"OLESelfRegister", ""},
  };
  for (const auto& [key, value] : strings) {
    SCOPED_TRACE(key);
    // Comparing with an engaged optional tells a present but empty value, as for OLESelfRegister,
    // apart from a missing key.
    EXPECT_EQ(v.String(key), std::optional<std::string>(value));
  }
}

TEST(KernelInformation, ServerPathFollowsAMovedModule) {
  TempDir dir;
  // The copy gets a new folder and a .so name; ServerPath follows the file, while ServerName keeps
  // reporting the .dll name.
  const fs::path moved = dir.path / "elsewhere" / "DDCAVL_H7K5Q0601.so";
  fs::create_directories(moved.parent_path());
  fs::copy_file(kModulePath, moved);
  Loaded l = Load(moved);
  EXPECT_EQ(l.info->ServerPath(), fs::canonical(moved).parent_path().string());
  EXPECT_EQ(l.info->ServerName(), "DDCAVL_H7K5Q0601.dll");
}

TEST(Module, RegistersAndUnregistersItsClasses) {
  TempDir dir;
  const fs::path file = dir.path / "registry.json";
  ::setenv("DDC_REGISTRY_FILE", file.c_str(), 1);
  Loaded l = Load();

  l.module->RegisterServer();
  l.module->RegisterServer();  // a second registration replaces, never duplicates
  ddc::ComponentRegistry registry(file);
  const auto classes = registry.Classes();
  // Two calls that still leave exactly two classes show that the second registration replaced the
  // first.
  ASSERT_EQ(classes.size(), 2u);
  std::set<std::string> progids;
  for (const auto& c : classes) {
    progids.insert(c.progid);
    // The registered module path is the canonical path of the loaded file.
    EXPECT_EQ(c.module, fs::canonical(kModulePath).string());
    EXPECT_EQ(c.threading, "Apartment");
    EXPECT_FALSE(c.clsid.empty());
  }
  EXPECT_EQ(progids, (std::set<std::string>{"DDCAVL_H7K5Q0601.DDDataModel",
                                            "DDCAVL_H7K5Q0601.KernelInformation"}));
  ASSERT_EQ(registry.TypeLibs().size(), 1u);

  // The registered class id creates the same class as the program id.
  EXPECT_TRUE(l.module->Create<ddc::IDDDataModel>(
      registry.FindProgId("DDCAVL_H7K5Q0601.DDDataModel")->clsid));

  // The registry object made earlier is asked again, so this reads back what unregistering removed
  // from the file: both classes and the type library.
  l.module->UnregisterServer();
  EXPECT_TRUE(registry.Classes().empty());
  EXPECT_TRUE(registry.TypeLibs().empty());
  ::unsetenv("DDC_REGISTRY_FILE");
}

TEST(Module, ReportsWhyRegistrationFailed) {
  TempDir dir;
  const fs::path blocker = dir.path / "not-a-folder";
  // A plain file where the registry expects its folder, so creating that folder fails with "Not a
  // directory".
  std::ofstream(blocker) << "x";
  ::setenv("DDC_REGISTRY_FILE", (blocker / "registry.json").c_str(), 1);
  Loaded l = Load();
  // ThrowsExactly compares the whole message: module path, failing step and code, the directory,
  // the registry file, the system error and the hint, in that order.
  EXPECT_THAT(
      [&] { l.module->RegisterServer(); },
      ThrowsExactly<ddc::ModuleError>(
          kModulePath.string() +
          ": DllRegisterServer failed: 0x80040201 (the classes could not be registered): cannot "
          "create the directory " +
          blocker.string() + " of the component registry " + (blocker / "registry.json").string() +
          ": Not a directory; set DDC_REGISTRY_FILE to a file in a writable directory"));
  ::unsetenv("DDC_REGISTRY_FILE");
}

TEST(Module, AsksForClassesItDoesNotHave) {
  Loaded l = Load();
  // An unknown program id throws rather than returning an empty reference.
  EXPECT_THROW(l.module->Create<ddc::IDDDataModel>("DDCAVL_H7K5Q0601.Nothing"), ddc::ModuleError);
  // The data model is not kernel information.
  EXPECT_THROW(l.module->Create<ddc::IKernelInformation>("DDCAVL_H7K5Q0601.DDDataModel"),
               ddc::ModuleError);
}

}  // namespace
