// Menus as the host sees them: the tree from every root, the conditional entries of the group
// selections and of the simulation menu, the resolved members, the offline twins and the upload
// lists.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "frame/item_tables.hpp"
#include "variable_fixture.hpp"

namespace cv80::testing {
namespace {

// Wraps the host fixture for menus: resolved builds, entry names, host-call traces and the roots
// found in the menu tables.
class MenuTest : public HostTest {
 protected:
  /// The menu after ComputeMenuAttrs with these values; diagnostics start empty.
  Ref<ddhost::HostMenuItem> Build(const std::string& name, const Values& values = {}) {
    return BuildResolved<ddhost::HostMenuItem>(ddc::kMenuKind, name, values);
  }

  /// The entries' item names in order; "-" for an empty reference.
  std::vector<std::string> Names(const std::string& menu, const Values& values = {}) {
    std::vector<std::string> names;
    // Returns an empty vector when the build fails; an entry with no item shows as "-".
    auto item = Build(menu, values);
    if (!item) return names;
    for (const auto& entry : item->entries()->entries()) {
      names.push_back(entry->item() ? entry->item()->GetName() : "-");
    }
    return names;
  }

  std::vector<std::string> Trace(const std::string& name, const Values& values = {}) {
    // Sets the values before tracing, so traced reads see them.
    Set(values);
    auto result = host_.Trace(ddc::kMenuKind, ddhost::Op::Attrs, name);
    EXPECT_FALSE(result.error) << name << ": " << result.error.value_or("");
    return result.lines;
  }

  // A root is a menu that no menu-kind entry names; roots come back in kMenuRows order.
  std::vector<std::string> Roots() const {
    std::set<std::string> named;
    for (const MenuDef& menu : kMenuRows) {
      for (const MenuEntryDef& e : menu.entries) {
        if (e.kind == ddc::kMenuKind) named.insert(std::string(e.name));
      }
    }
    std::vector<std::string> roots;
    for (const MenuDef& menu : kMenuRows) {
      if (!named.count(std::string(menu.name))) roots.emplace_back(menu.name);
    }
    return roots;
  }
};

// ----- The definitions as a whole --------------------------------------------------------------

TEST_F(MenuTest, EntriesQualifiersAndReferencesAddUp) {
  // Each entry goes into exactly one qualifier bucket; the both-qualifiers case is tested first,
  // so it is never also counted as display or read-only.
  int entries = 0, plain = 0, read_only = 0, display = 0, both = 0;
  std::map<std::string, int> by_reference;
  int labelled = 0;
  for (const MenuDef& menu : kMenuRows) {
    labelled += menu.label ? 1 : 0;
    for (const MenuEntryDef& e : menu.entries) {
      ++entries;
      if (e.display_value && e.read_only)
        ++both;
      else if (e.display_value)
        ++display;
      else if (e.read_only)
        ++read_only;
      else
        ++plain;
      // The member source is checked before the kind, so collection and array members are never
      // counted under their kind.
      if (e.source == MenuEntrySource::CollectionMember)
        ++by_reference["collection member"];
      else if (e.source == MenuEntrySource::ArrayMember)
        ++by_reference["array member"];
      else
        ++by_reference["kind " + std::to_string(e.kind)];
    }
  }
  // The qualifier buckets add up: 898 + 141 + 8 + 34 = 1081, as do the reference buckets: 1016 +
  // 54 + 1 + 8 + 2.
  EXPECT_EQ(entries, 1081);
  EXPECT_EQ(plain, 898);
  EXPECT_EQ(read_only, 141);
  EXPECT_EQ(display, 8);
  EXPECT_EQ(both, 34);
  EXPECT_EQ(labelled, 60);
  EXPECT_EQ(by_reference, (std::map<std::string, int>{{"kind 0", 1016},
                                                      {"kind 2", 54},
                                                      {"kind 4", 1},
                                                      {"collection member", 8},
                                                      {"array member", 2}}));
}

// Each offline twin has the same label and the same entries in the same order as its online menu;
// only the read-only qualifier may differ.
TEST_F(MenuTest, OfflineTwinsDifferOnlyInReadOnlyEntries) {
  struct Twin {
    std::string online, offline;
    std::vector<std::string> read_only;  // {"*"} for every entry
  };
  const std::vector<Twin> twins = {
      {"hmiBlock5_Menu", "hmiBlock5_Menu_offline", {"HMIPRIVATECODE"}},
      {"totBlock52_Menu", "totBlock52_Menu_offline", {"TOTALLRST_LOCAL"}},
      {"versionInfoBlock5_Menu",
       "versionInfoBlock5_Menu_OFFLINE",
       {"VERSIONINFOSENSHWID", "VERSIONINFOSENSPRODID"}},
      {"supervisionBlock16_Menu", "supervisionBlock16_Menu_offline", {"*"}},
      {"serviceBlock5_Menu", "serviceBlock5_Menu_offline", {"*"}},
  };
  for (const Twin& t : twins) {
    SCOPED_TRACE(t.offline);
    auto online = Build(t.online);
    auto offline = Build(t.offline);
    ASSERT_TRUE(online && offline);
    EXPECT_EQ(online->label(), offline->label());
    const auto& a = online->entries()->entries();
    const auto& b = offline->entries()->entries();
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
      const std::string name = a[i]->item()->GetName();
      EXPECT_EQ(name, b[i]->item()->GetName());
      // Online entries carry no qualifiers at all.
      EXPECT_EQ(a[i]->qualifiers().to_ulong(), 0U) << name;
      // An entry must be read-only in the twin exactly when the list is {"*"} or names that entry.
      const bool marked =
          t.read_only == std::vector<std::string>{"*"} ||
          std::find(t.read_only.begin(), t.read_only.end(), name) != t.read_only.end();
      EXPECT_EQ(b[i]->qualifiers().test(ddc::kReadOnlyQualifier), marked) << name;
      // No offline entry is a display value.
      EXPECT_FALSE(b[i]->qualifiers().test(ddc::kDisplayValueQualifier)) << name;
    }
  }
  // The communication twin shows the HART polling address in place of the bus address.
  auto comm = Names("commBlock5_Menu_offline");
  EXPECT_EQ(comm[2], "polling_address");
  EXPECT_EQ(Names("commBlock5_Menu")[2], "COMMHARTBUSADDRESS");
}

// ----- Conditional entries ---------------------------------------------------------------------

struct GroupCase {
  // A description of the case, used as its failure trace.
  std::string what;
  Values values;
  std::vector<std::string> added;  // the conditional menus present, in order
};

TEST_F(MenuTest, GroupSelectionFollowsModulesAssignmentsAndAccess) {
  // Baseline for each case: nothing assigned, no module codes in slots 2 to 4, and HMISTATELOCKING
  // 1, which shows no service menu, so the cases list only what differs.
  const Values none = {{"TOTASSIGN1", I16(0)},         {"TOTASSIGN2", I16(0)},
                       {"HWBLOCKTABLEENTRY2", I16(0)}, {"HWBLOCKTABLEENTRY3", I16(0)},
                       {"HWBLOCKTABLEENTRY4", I16(0)}, {"HMISTATELOCKING", I16(1)}};
  // The placement of a module code matters: 72 adds the relay menu only in slot 3, and 68 adds the
  // pulse/frequency menu only when it is in both slots 2 and 3.
  const std::vector<GroupCase> cases = {
      {"nothing fitted or assigned", {}, {}},
      {"totalizer 2 assigned", {{"TOTASSIGN2", I16(2)}}, {"totBlock52_Menu"}},
      {"relay in slot 3", {{"HWBLOCKTABLEENTRY3", I16(72)}}, {"stateRelOutpBlock6_Menu"}},
      {"relay code in slot 2 counts for nothing", {{"HWBLOCKTABLEENTRY2", I16(72)}}, {}},
      {"pulse/frequency in both slots",
       {{"HWBLOCKTABLEENTRY2", I16(68)}, {"HWBLOCKTABLEENTRY3", I16(68)}},
       {"pulseFreqOutpBlock7_Menu"}},
      {"second current output and status input",
       {{"HWBLOCKTABLEENTRY2", I16(96)}, {"HWBLOCKTABLEENTRY4", I16(76)}},
       {"currOutpBlock72_Menu", "stateInpBlock6_Menu"}},
      {"service access", {{"HMISTATELOCKING", I16(2)}}, {"serviceBlock5_Menu"}},
      {"administrator access", {{"HMISTATELOCKING", I16(3)}}, {"serviceBlock5_Menu"}},
      {"locked", {{"HMISTATELOCKING", I16(0)}}, {}},
      {"everything",
       {{"TOTASSIGN1", I16(1)},
        {"HWBLOCKTABLEENTRY2", I16(96)},
        {"HWBLOCKTABLEENTRY3", I16(72)},
        {"HWBLOCKTABLEENTRY4", I16(76)},
        {"HMISTATELOCKING", I16(3)}},
       {"totBlock52_Menu", "currOutpBlock72_Menu", "stateRelOutpBlock6_Menu", "stateInpBlock6_Menu",
        "serviceBlock5_Menu"}},
  };
  // The 15 menus present in every configuration.
  const std::vector<std::string> fixed = {
      "measVarBlock5_Menu",      "sysUnitBlock5_Menu",     "hmiBlock5_Menu",
      "hmiBlock10_Menu",         "totBlock5_Menu",         "totBlock51_Menu",
      "currOutpBlock7_Menu",     "commBlock5_Menu",        "procParaBlock5_Menu",
      "sysParaBlock5_Menu",      "sensParaBlock5_Menu",    "supervisionBlock5_Menu",
      "supervisionBlock16_Menu", "versionInfoBlock5_Menu", "versionInfoBlock17_Menu"};
  // All 21 possible positions in menu order; the expected list is filtered from this one, so order
  // is checked as well as membership.
  const std::vector<std::string> all_in_order = {
      "measVarBlock5_Menu",       "sysUnitBlock5_Menu",      "hmiBlock5_Menu",
      "hmiBlock10_Menu",          "totBlock5_Menu",          "totBlock51_Menu",
      "totBlock52_Menu",          "currOutpBlock7_Menu",     "currOutpBlock72_Menu",
      "pulseFreqOutpBlock7_Menu", "stateRelOutpBlock6_Menu", "stateInpBlock6_Menu",
      "commBlock5_Menu",          "procParaBlock5_Menu",     "sysParaBlock5_Menu",
      "sensParaBlock5_Menu",      "supervisionBlock5_Menu",  "supervisionBlock16_Menu",
      "versionInfoBlock5_Menu",   "versionInfoBlock17_Menu", "serviceBlock5_Menu"};
  for (const GroupCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Applied before Names, so every case starts from the same baseline.
    Set(none);
    std::vector<std::string> expected;
    for (const std::string& name : all_in_order) {
      if (std::find(fixed.begin(), fixed.end(), name) != fixed.end() ||
          std::find(c.added.begin(), c.added.end(), name) != c.added.end()) {
        expected.push_back(name);
      }
    }
    EXPECT_EQ(Names("MainMenuCorvane80_Menu", c.values), expected);
    // The offline group selection has the same positions, pointing at twins where they exist.
    std::vector<std::string> offline = Names("MainMenuCorvane80_Menu_offline", c.values);
    ASSERT_EQ(offline.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
      // A prefix comparison: a twin such as "hmiBlock5_Menu_offline" starts with "hmiBlock5_Menu",
      // and a menu without a twin matches exactly.
      EXPECT_EQ(offline[i].substr(0, expected[i].size()), expected[i]);
    }
  }
}

// Nothing is cached between conditions: HWBLOCKTABLEENTRY2 and 3 and HMISTATELOCKING are read
// again for each comparison that uses them, for 10 reads in all.
TEST_F(MenuTest, GroupSelectionReadsEachComparisonAfresh) {
  auto reads = ReadVariables(Trace("MainMenuCorvane80_Menu", {{"HMISTATELOCKING", I16(1)}}));
  EXPECT_EQ(reads, (std::vector<std::string>{
                       "TOTASSIGN1", "TOTASSIGN2", "HWBLOCKTABLEENTRY2", "HWBLOCKTABLEENTRY3",
                       "HWBLOCKTABLEENTRY2", "HWBLOCKTABLEENTRY3", "HWBLOCKTABLEENTRY3",
                       "HWBLOCKTABLEENTRY4", "HMISTATELOCKING", "HMISTATELOCKING"}));
}

TEST_F(MenuTest, SimulationReadsTheSecondAssignmentOnlyWithASecondOutput) {
  struct Case {
    std::string what;
    Values values;
    std::vector<std::string> entries;
    bool reads_assignment2;
  };
  // The three entries shown in every case.
  const std::vector<std::string> base = {"SUPERVISIONSIMFAILSAFEMODE", "SUPERVISIONSIMMEASVAR",
                                         "SUPERVISIONSIMVAL"};
  // The base entries followed by the given extras, in that order.
  auto with = [&](std::vector<std::string> extra) {
    std::vector<std::string> all = base;
    all.insert(all.end(), extra.begin(), extra.end());
    return all;
  };
  // CURROUTPASSIGN2 is read once only when code 96 appears in slot 2 or 3, even when that
  // assignment is 0 and adds no entry.
  const std::vector<Case> cases = {
      {"nothing assigned, no second output",
       {{"CURROUTPASSIGN", I16(0)}, {"HWBLOCKTABLEENTRY2", I16(0)}, {"HWBLOCKTABLEENTRY3", I16(0)}},
       base,
       false},
      {"output 1 assigned",
       {{"CURROUTPASSIGN", I16(2)}, {"HWBLOCKTABLEENTRY2", I16(0)}, {"HWBLOCKTABLEENTRY3", I16(0)}},
       with({"menu_Simulation_Output_CH_1"}),
       false},
      {"second output fitted but off",
       {{"CURROUTPASSIGN", I16(0)},
        {"HWBLOCKTABLEENTRY2", I16(0)},
        {"HWBLOCKTABLEENTRY3", I16(96)},
        {"CURROUTPASSIGN2", I16(0)}},
       base,
       true},
      {"both assigned",
       {{"CURROUTPASSIGN", I16(2)},
        {"HWBLOCKTABLEENTRY2", I16(96)},
        {"HWBLOCKTABLEENTRY3", I16(0)},
        {"CURROUTPASSIGN2", I16(9)}},
       with({"menu_Simulation_Output_CH_1", "menu_Simulation_Output_CH_2"}),
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Names("menu_Simulation", c.values), c.entries);
    // Traces with no values, so it sees the state that Names just set for this case.
    auto reads = ReadVariables(Trace("menu_Simulation"));
    EXPECT_EQ(std::count(reads.begin(), reads.end(), "CURROUTPASSIGN2"),
              c.reads_assignment2 ? 1 : 0);
  }
}

// ----- Resolved members ------------------------------------------------------------------------

TEST_F(MenuTest, OfflineRootKeepsAnUnresolvedSlotWithItsQualifiers) {
  const std::string at = R"(7K\\5Q\\0501\\av5q0501.ddl:)";
  // CURROUTPASSIGN 3 leaves its slot unresolved, as in read_pv, while secondary_variable_code 2
  // resolves to MEASVARMASSFLOW.
  auto menu =
      Build("offline_root_menu", {{"CURROUTPASSIGN", I16(3)}, {"secondary_variable_code", I16(2)}});
  ASSERT_TRUE(menu);
  const auto& entries = menu->entries()->entries();
  ASSERT_EQ(entries.size(), 7U);
  // The unresolved entry keeps its slot with a null item and still carries qualifier bits 3.
  EXPECT_FALSE(entries[3]->item());
  EXPECT_EQ(entries[3]->qualifiers().to_ulong(), 3U);
  EXPECT_EQ(entries[4]->item()->GetName(), "MEASVARMASSFLOW");
  // The same position is reported twice for the one unresolved slot.
  EXPECT_EQ(host_.Reporter()->texts(),
            (std::vector<std::string>{at + "8224, 40: reference evaluates to Nothing",
                                      at + "8224, 40: reference evaluates to Nothing"}));
  // The trace passes no values, so it follows the state that the Build above left.
  ExpectGolden("offline_root_menu.unassigned", Trace("offline_root_menu"), "menus");
}

TEST_F(MenuTest, CollectionMembersResolveOnEveryBuild) {
  // Collection members resolve to a different totalizer in each block menu: TOTSUM1 and TOTSUM2.
  EXPECT_EQ(Names("totBlock5_Menu")[1], "TOTSUM1");
  EXPECT_EQ(Names("totBlock51_Menu_offline")[1], "TOTSUM2");
  // Two builds of the same menu give the same first entry.
  EXPECT_EQ(Names("__DDC__connection_menu")[0], Names("__DDC__connection_menu")[0]);
  auto lines = Trace("UploadMenuDTM");
  // Exactly two member resolutions appear in the upload list's trace.
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                          [](const std::string& l) { return l.find("ResolveMember(") != l.npos; }),
            2);
}

TEST_F(MenuTest, RepeatedBuildsReplaceTheEntries) {
  auto first = Build("menu_Lock");
  ASSERT_TRUE(first);
  auto again = Build("menu_Lock");
  // Four entries after a second build; entries from the first build are replaced, not kept
  // alongside the new ones.
  EXPECT_EQ(again->entries()->entries().size(), 4U);
  auto upload = Build("UploadMenuDTM");
  EXPECT_FALSE(upload->label());
  EXPECT_EQ(upload->entries()->entries().size(), 280U);
  // A large unlabelled list whose sixth entry pins the order.
  EXPECT_EQ(upload->entries()->entries()[5]->item()->GetName(), "VERSIONINFOIOSWREV");
}

// ----- The tree ---------------------------------------------------------------------------------

TEST_F(MenuTest, EveryRootLeadsThroughRegisteredItemsWithoutCycles) {
  // Three configurations: the defaults, every module fitted with service access and both outputs
  // assigned, and pulse/frequency in slot 2 with administrator access.
  const std::vector<Values> configurations = {
      {},
      {{"TOTASSIGN1", I16(1)},
       {"HWBLOCKTABLEENTRY2", I16(96)},
       {"HWBLOCKTABLEENTRY3", I16(72)},
       {"HWBLOCKTABLEENTRY4", I16(76)},
       {"HMISTATELOCKING", I16(2)},
       {"CURROUTPASSIGN", I16(2)},
       {"CURROUTPASSIGN2", I16(9)}},
      {{"HWBLOCKTABLEENTRY2", I16(68)}, {"HMISTATELOCKING", I16(3)}, {"CURROUTPASSIGN", I16(7)}},
  };
  const std::vector<std::string> roots = Roots();
  // The number of menus that no other menu names.
  EXPECT_EQ(roots.size(), 22U);
  for (const Values& values : configurations) {
    Set(values);
    host_.Prepare();
    std::set<std::string> reached;
    // A depth-first walk with path as the current chain; the std::function lets the lambda call
    // itself.
    std::function<void(const std::string&, std::vector<std::string>&)> walk =
        [&](const std::string& menu, std::vector<std::string>& path) {
          // A cycle is a menu already on the current path; reaching one menu through two separate
          // branches is allowed. An ASSERT here returns only from this call of the lambda.
          ASSERT_EQ(std::find(path.begin(), path.end(), menu), path.end()) << "cycle at " << menu;
          path.push_back(menu);
          reached.insert(menu);
          auto item = BuildRegistered<ddhost::HostMenuItem>(host_, ddc::kMenuKind, menu);
          ASSERT_TRUE(item);
          for (const auto& entry : item->entries()->entries()) {
            // Every entry in every reachable menu must resolve under these configurations; no "-"
            // is allowed.
            ASSERT_TRUE(entry->item()) << "in " << menu;
            const std::string name = entry->item()->GetName();
            const std::int32_t kind = entry->item()->GetKind();
            EXPECT_TRUE(host_.Find(name, kind)) << name << " in " << menu;
            // Only menu entries lead deeper; other kinds are just checked as registered.
            if (kind == ddc::kMenuKind) walk(name, path);
          }
          // Popping restores the path so that sibling entries share the same prefix.
          path.pop_back();
        };
    for (const std::string& root : roots) {
      std::vector<std::string> path;
      walk(root, path);
    }
  }
}

TEST_F(MenuTest, UploadListHoldsEveryBlockVariableButTheActions) {
  // Only variable entries count; null items and other kinds are skipped.
  auto names_of = [&](const std::string& menu) {
    std::set<std::string> names;
    auto item = Build(menu);
    for (const auto& entry : item->entries()->entries()) {
      if (entry->item() && entry->item()->GetKind() == ddc::kVariableKind) {
        names.insert(entry->item()->GetName());
      }
    }
    return names;
  };
  const std::set<std::string> upload = names_of("UploadMenuDTM");
  // Action variables that appear in the block menus but must not be in the upload list.
  const std::set<std::string> actions = {"HMITST_LOCAL",        "TOTRST1_LOCAL",
                                         "TOTRST2_LOCAL",       "TOTALLRST_LOCAL",
                                         "PROCPARARESTOREORIG", "SUPERVISIONRST_LOCAL"};
  std::set<std::string> blocks = names_of("DeviceData_Menu");
  // The online block menus; the offline twin of the communication block shows the HART polling
  // address, which the upload list leaves to the HART identity.
  {
    // Everything fitted with administrator access; this adds every conditional block menu except
    // pulse/frequency, which needs code 68 in both slots and is added below.
    auto selection = Build("MainMenuCorvane80_Menu", {{"TOTASSIGN1", I16(1)},
                                                      {"HWBLOCKTABLEENTRY2", I16(96)},
                                                      {"HWBLOCKTABLEENTRY3", I16(72)},
                                                      {"HWBLOCKTABLEENTRY4", I16(76)},
                                                      {"HMISTATELOCKING", I16(3)}});
    for (const auto& entry : selection->entries()->entries()) {
      const auto names = names_of(entry->item()->GetName());
      blocks.insert(names.begin(), names.end());
    }
  }
  for (const auto& name : names_of("pulseFreqOutpBlock7_Menu")) blocks.insert(name);
  for (const std::string& name : blocks) {
    // A set count is 0 or 1, so each block variable must be in the upload list unless it is an
    // action, and actions must be absent.
    EXPECT_EQ(upload.count(name), actions.count(name) ? 0U : 1U) << name;
  }
  // The upload list also contains every variable of upload_variables.
  for (const std::string& name : names_of("upload_variables")) {
    EXPECT_EQ(upload.count(name), 1U) << name;
  }
}

}  // namespace
}  // namespace cv80::testing
