// Refresh relations: the lists the host gets, and that a changed selector has the host read
// again every value whose unit it moves.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "variable_fixture.hpp"

namespace cv80::testing {
namespace {

using Names = std::vector<std::string>;

Names NamesOf(const ddhost::HostItemRefList& list) {
  Names names;
  for (const Ref<ddc::ItemRef>& ref : list.entries()) names.push_back(ref->GetName());
  return names;
}

class RelationsTest : public HostTest {
 protected:
  Names Registered(std::int32_t kind) const {
    Names names;
    for (const auto& entry : host_.Items()) {
      if (entry->base().item_kind() == kind) names.push_back(entry->base().name());
    }
    return names;
  }

  /// The registered relation after ComputeRefreshSpecifier.
  Ref<ddhost::HostRelationItem> Build(const std::string& name) {
    return BuildRegistered<ddhost::HostRelationItem>(host_, ddc::kRelationKind, name);
  }

  /// A variable built on a fresh object, so that nothing of an earlier build shows through.
  Ref<ddhost::HostVariableItem> Fresh(const std::string& name) {
    Ref<ddc::VariableItem> item = ddc::New<ddc::VariableItem>();
    auto result = host_.Run(ddc::kVariableKind, ddhost::Op::Attrs, name, item);
    EXPECT_FALSE(result.error) << name << ": " << result.error.value_or("");
    return item.as<ddhost::HostVariableItem>();
  }

  std::string TriggerOf(const std::string& relation) {
    Names trigger = NamesOf(*Build(relation)->trigger_items());
    return trigger.empty() ? std::string() : trigger.front();
  }
};

TEST_F(RelationsTest, GoldenTrace) {
  auto result = host_.Trace(ddc::kRelationKind, ddhost::Op::Attrs, "SYSUNITPRESSURE_Refresh");
  ASSERT_FALSE(result.error) << *result.error;
  ExpectGolden("SYSUNITPRESSURE_Refresh", result.lines);
}

TEST_F(RelationsTest, EveryRelationNamesOneTriggerAndRegisteredVariables) {
  const Names relations = Registered(ddc::kRelationKind);
  ASSERT_FALSE(relations.empty());
  for (const std::string& name : relations) {
    SCOPED_TRACE(name);
    auto relation = Build(name);
    ASSERT_TRUE(relation->refresh_items() && relation->trigger_items());
    EXPECT_EQ(relation->trigger_items()->entries().size(), 1u);
    EXPECT_FALSE(relation->refresh_items()->entries().empty());
    std::set<std::string> seen;
    for (const auto* list : {&relation->refresh_items(), &relation->trigger_items()}) {
      for (const Ref<ddc::ItemRef>& ref : (*list)->entries()) {
        const std::string variable = ref->GetName();
        EXPECT_EQ(ref->GetKind(), ddc::kVariableKind) << variable;
        EXPECT_TRUE(host_.Find(variable, ddc::kVariableKind)) << variable << " is no variable";
      }
    }
    for (const std::string& variable : NamesOf(*relation->refresh_items())) {
      EXPECT_TRUE(seen.insert(variable).second) << variable << " is listed twice";
    }
  }
}

TEST_F(RelationsTest, NameIsTriggerWithRefreshSuffix) {
  // The one relation named after its reset method rather than after the variable it watches.
  const std::map<std::string, std::string> renamed = {{"TOTRSTALL_Refresh", "TOTALLRST"}};
  for (const std::string& name : Registered(ddc::kRelationKind)) {
    const std::string trigger = TriggerOf(name);
    if (auto it = renamed.find(name); it != renamed.end()) {
      EXPECT_EQ(trigger, it->second) << name;
    } else {
      EXPECT_EQ(trigger + "_Refresh", name);
    }
  }
}

// Every value whose unit a trigger moves must be read again after the trigger changed. Which
// values a trigger moves is found by building every variable under random settings of all
// triggers (enumerated ones, with codes from their own entries) and output module layouts, then
// changing one trigger at a time. Values of the DYNAMIC class are left out: the host reads them
// again anyway.
TEST_F(RelationsTest, TriggersRefreshEveryValueWhoseUnitTheyMove) {
  constexpr int kDynamicClass = 9;
  std::map<std::string, std::set<std::string>> listed;
  std::map<std::string, std::vector<int>> codes;
  Names relations = Registered(ddc::kRelationKind);
  for (const std::string& name : relations) {
    auto relation = Build(name);
    const std::string trigger = NamesOf(*relation->trigger_items()).at(0);
    for (const std::string& variable : NamesOf(*relation->refresh_items())) {
      listed[trigger].insert(variable);
    }
    std::vector<int> own;
    // Keep the built item while its entries are read.
    const auto built = Fresh(trigger);
    for (const auto& [code, entry] : built->type()->enum_entries()) own.push_back(code);
    if (own.size() > 1) codes[trigger] = own;
  }

  Names variables;
  for (const std::string& name : Registered(ddc::kVariableKind)) {
    if (!Fresh(name)->class_flags()->flags().test(kDynamicClass)) variables.push_back(name);
  }
  auto units = [&](const Names& names) {
    std::map<std::string, std::optional<std::string>> u;
    for (const std::string& name : names) u[name] = Fresh(name)->unit();
    return u;
  };

  // Current output 2 or the pulse/frequency output in slot 2, the relay in slot 3.
  const Values layouts[] = {{{"HWBLOCKTABLEENTRY2", I16(96)}, {"HWBLOCKTABLEENTRY3", I16(72)}},
                            {{"HWBLOCKTABLEENTRY2", I16(68)}, {"HWBLOCKTABLEENTRY3", I16(72)}}};
  std::mt19937 rng(80);
  auto pick = [&](const std::vector<int>& from) { return from[rng() % from.size()]; };
  auto randomize = [&](int round, std::map<std::string, int>& now) {
    Set(layouts[round % 2]);
    host_.SetValue("PULSEFREQOUTPOPERATIONMODE", I16(round / 2 % 2));
    for (const auto& [trigger, own] : codes) host_.SetValue(trigger, I16(now[trigger] = pick(own)));
  };

  // Only values that ever show a unit can follow a trigger; the rounds below rebuild just those.
  std::set<std::string> with_unit;
  for (int round = 0; round < 32; ++round) {
    std::map<std::string, int> now;
    randomize(round, now);
    for (const auto& [name, unit] : units(variables)) {
      if (unit && !unit->empty()) with_unit.insert(name);
    }
  }
  const Names candidates(with_unit.begin(), with_unit.end());

  std::map<std::string, std::set<std::string>> follows;
  for (int round = 0; round < 128; ++round) {
    std::map<std::string, int> now;
    randomize(round, now);
    auto base = units(candidates);
    for (const auto& [trigger, own] : codes) {
      int other = pick(own);
      while (other == now[trigger]) other = pick(own);
      host_.SetValue(trigger, I16(other));
      for (const auto& [name, unit] : units(candidates)) {
        if (unit != base[name]) follows[trigger].insert(name);
      }
      host_.SetValue(trigger, I16(now[trigger]));
    }
  }

  for (const auto& [trigger, moved] : follows) {
    for (const std::string& name : moved) {
      EXPECT_TRUE(listed[trigger].contains(name))
          << trigger << " moves the unit of " << name << " but does not refresh it";
    }
  }
  // The sweep must reach every unit selector, or the checks above prove nothing.
  for (const std::string& name : relations) {
    if (!name.starts_with("SYSUNIT")) continue;
    const std::string trigger = name.substr(0, name.size() - std::string("_Refresh").size());
    EXPECT_FALSE(follows[trigger].empty()) << trigger << " was never seen to move a unit";
  }
}

TEST_F(RelationsTest, UnitAndWriteAsOneLeaveTheObjectUntouched) {
  Ref<ddc::IDDDataModel> model = DataModel();
  Ref<ddc::Kernel> kernel(host_.Kernel());
  Ref<ddc::ComponentModel> component(host_.Model());
  using Operation = Ref<ddc::RelationItem> (ddc::IDDDataModel::*)(
      Ref<ddc::Kernel>, Ref<ddc::ComponentModel>, const std::string&, Ref<ddc::RelationItem>&);
  const std::pair<const char*, Operation> operations[] = {
      {"unit", &ddc::IDDDataModel::ComputeUnitSpecifier},
      {"write-as-one", &ddc::IDDDataModel::ComputeWriteAsOneSpecifier}};
  for (const auto& [what, operation] : operations) {
    for (const std::string name : {"SYSUNITVOLFLOW_Refresh", "TOTRSTALL_Refresh", "unknown"}) {
      SCOPED_TRACE(std::string(what) + " " + name);
      auto built = Build("SYSUNITVOLFLOW_Refresh");
      const auto refresh = built->refresh_items();
      const auto trigger = built->trigger_items();
      const Names before = NamesOf(*refresh);
      Ref<ddc::RelationItem> obj(built);
      host_.Context().recorder.Start();
      Ref<ddc::RelationItem> returned = ((*model).*operation)(kernel, component, name, obj);
      host_.Context().recorder.Stop();
      EXPECT_TRUE(host_.Context().recorder.Lines().empty());
      EXPECT_EQ(returned.get(), obj.get());
      EXPECT_EQ(built->refresh_items().get(), refresh.get());
      EXPECT_EQ(built->trigger_items().get(), trigger.get());
      EXPECT_EQ(NamesOf(*built->refresh_items()), before);
    }
  }
}

TEST_F(RelationsTest, RepeatedBuildsReplaceTheListsWithNewObjects) {
  for (const std::string name : {"SYSUNITTEMPERATURE_Refresh", "HMITST_Refresh"}) {
    SCOPED_TRACE(name);
    auto relation = Build(name);
    const auto first_refresh = relation->refresh_items();
    const auto first_trigger = relation->trigger_items();
    Build(name);
    EXPECT_NE(relation->refresh_items().get(), first_refresh.get());
    EXPECT_NE(relation->trigger_items().get(), first_trigger.get());
    EXPECT_EQ(NamesOf(*relation->refresh_items()), NamesOf(*first_refresh));
    EXPECT_EQ(NamesOf(*relation->trigger_items()), NamesOf(*first_trigger));
    const auto& again = relation->refresh_items()->entries();
    for (std::size_t i = 0; i < again.size(); ++i) {
      EXPECT_NE(again[i].get(), first_refresh->entries()[i].get()) << "reference " << i;
    }
    EXPECT_NE(relation->trigger_items()->entries()[0].get(), first_trigger->entries()[0].get());
  }
}

}  // namespace
}  // namespace cv80::testing
