// Host objects: positional lists, fresh items, index checks, lookups and resolution.
#include <gtest/gtest.h>

#include "fake_component.hpp"
#include "throws.hpp"

namespace ddhost {
namespace {

using test_support::ThrowsExactly;

using ddc::Variant;
using testing::FakeHost;

// One insert: the name to add and the Before/After positions handed to Add.
struct Step {
  const char* name;
  std::int32_t before;
  std::int32_t after;
};

// Runs the same insert sequence on a NameList and a DataItemList and returns both orders.
std::pair<std::vector<std::string>, std::vector<std::string>> Insert(
    std::initializer_list<Step> steps) {
  auto names = ddc::make_ref<HostNameList>();
  auto items = ddc::make_ref<HostDataItemList>();
  for (const Step& s : steps) {
    // Both lists get identical positions, so any difference in the resulting orders comes from the
    // list types themselves.
    std::int32_t before = s.before, after = s.after;
    names->Add(ddc::make_ref<HostItemRef>(s.name, 0), before, after);
    auto item = ddc::make_ref<HostDataItem>();
    // Each data item gets its own new reference with the same name. Its order is read back through
    // item->variable().
    Ref<ddc::ItemRef> ref = ddc::make_ref<HostItemRef>(s.name, 0);
    item->SetVariable(ref);
    items->Add(item, before, after);
  }
  std::pair<std::vector<std::string>, std::vector<std::string>> out;
  // RefKey(...)->first yields the name held by a reference. Both lists are read in their stored
  // order.
  for (const auto& ref : names->entries()) out.first.push_back(RefKey(ref)->first);
  for (const auto& item : items->entries()) out.second.push_back(RefKey(item->variable())->first);
  return out;
}

// Each case must leave a, b, c in both list types. (0, 0) appends, (1, 0) puts an entry in front,
// (n, 0) inserts before entry n counted from 1, and (0, n) inserts after entry n. Example "before
// the second": a and c are appended, then b at Before 2 lands between them.
TEST(PositionalList, AppendsAndFrontInserts) {
  struct Case {
    const char* what;
    std::initializer_list<Step> steps;
  };
  const Case cases[] = {
      {"(0, 0) appends", {{"a", 0, 0}, {"b", 0, 0}, {"c", 0, 0}}},
      {"(1, 0) inserts in front", {{"c", 1, 0}, {"b", 1, 0}, {"a", 1, 0}}},
      {"mixed", {{"b", 0, 0}, {"a", 1, 0}, {"c", 0, 0}}},
      {"before the second", {{"a", 0, 0}, {"c", 0, 0}, {"b", 2, 0}}},
      {"after the first", {{"a", 0, 0}, {"c", 0, 0}, {"b", 0, 1}}},
  };
  const std::vector<std::string> abc = {"a", "b", "c"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto [names, items] = Insert(c.steps);
    EXPECT_EQ(names, abc);
    EXPECT_EQ(items, abc);
  }
}

TEST(PositionalList, RejectsPositionsOutsideTheList) {
  auto list = ddc::make_ref<HostNameList>();
  for (int i = 0; i < 2; ++i) {
    std::int32_t zero = 0, also_zero = 0;
    list->Add(ddc::make_ref<HostItemRef>("x", 0), zero, also_zero);
  }
  // The list holds 2 entries. Before 3 and After 3 lie past its end, -1 is negative, and (1, 1)
  // gives a Before and an After at once. Each is refused with the same message naming the
  // positions and the size.
  const std::pair<std::int32_t, std::int32_t> bad[] = {{3, 0}, {0, 3}, {1, 1}, {-1, 0}};
  for (auto [b, a] : bad) {
    std::int32_t before = b, after = a;
    EXPECT_THAT([&] { list->Add(ddc::make_ref<HostItemRef>("y", 0), before, after); },
                ThrowsExactly<ddc::HostError>(
                    "NameList.Add: cannot add at Before " + std::to_string(b) + ", After " +
                    std::to_string(a) +
                    " in a list of 2 entries; use (0, 0) to append or (1, 0) to insert in front"));
  }
  // The refused adds left no partial entry behind; the count is still the two appends.
  EXPECT_EQ(list->entries().size(), 2u);
}

// A new variable item is valid and readable but not writable. It has no label, help, unit, class
// flags or action lists, its type is untouched, and its value is i16(0).
TEST(VariableItem, FreshItemIsValidReadOnlyAndUnset) {
  auto item = ddc::make_ref<HostVariableItem>();
  EXPECT_TRUE(item->valid());
  EXPECT_EQ(item->IsValid(), ddc::kTrue);
  EXPECT_TRUE(item->readable());
  EXPECT_FALSE(item->writable());
  EXPECT_FALSE(item->label());
  EXPECT_FALSE(item->help());
  EXPECT_FALSE(item->unit());
  EXPECT_TRUE(item->class_flags()->flags().none());
  EXPECT_FALSE(item->type()->touched());
  for (const auto& list : item->actions()) EXPECT_FALSE(list);
  EXPECT_EQ(item->Value(), Variant::i16(0));

  // The type object stays until SetType replaces it, and a replaced type starts empty.
  Ref<ddc::VariableType> first = item->Type();
  // The default value follows the type code: switching the same type object to float turns the
  // value into f64(0).
  first->SetTypeCode(ddc::kFloatType);
  EXPECT_EQ(item->Type(), first);
  EXPECT_EQ(item->Value(), Variant::f64(0));
  item->SetType(ddc::make_ref<HostVariableType>());
  EXPECT_FALSE(item->type()->code());
}

// Each setter checks the index against its own range and throws a HostError naming the object, the
// index and the allowed range. For example, ClassFlags takes 0..12, so 13 is refused. SetType
// refuses a null type.
TEST(HostObjects, IndexOutsideTheRangeIsAHostError) {
  struct Case {
    std::function<void()> call;
    const char* message;
  };
  auto variable = ddc::make_ref<HostVariableItem>();
  auto method_flags = ddc::make_ref<HostMethodClassFlags>();
  auto entry = ddc::make_ref<HostMenuEntry>();
  const Case cases[] = {
      {[&] { variable->ClassFlags()->SetFlag(13, ddc::kTrue); },
       "ClassFlags.SetFlag: index 13 is outside 0..12"},
      {[&] { variable->SetHandling(2, ddc::kTrue); },
       "VariableItem.SetHandling: index 2 is outside 0..1"},
      {[&] {
         std::int32_t index = 11;
         method_flags->SetFlag(index, ddc::kTrue);
       },
       "MethodClassFlags.SetFlag: index 11 is outside 0..10"},
      {[&] {
         std::int32_t index = -1;
         entry->SetQualifier(index, ddc::kTrue);
       },
       "MenuEntry.SetQualifier: index -1 is outside 0..1"},
      {[&] { ddc::make_ref<HostStatusClasses>()->SetFlag(16, ddc::kTrue); },
       "StatusClasses.SetFlag: index 16 is outside 0..15"},
      {[&] { ddc::make_ref<HostOutputStatus>()->SetFlag(2, ddc::kTrue); },
       "OutputStatus.SetFlag: index 2 is outside 0..1"},
      {[&] { variable->SetType(nullptr); }, "VariableItem.SetType: no VariableType was given"},
  };
  for (const Case& c : cases) {
    EXPECT_THAT(c.call, ThrowsExactly<ddc::HostError>(c.message));
  }
}

class Resolution : public ::testing::Test {
 protected:
  void SetUp() override {
    // LEVEL is 3 when Prepare builds the objects. ArraysFollowTheCurrentValues shows that index 30
    // resolves to LEVEL only while LEVEL is nonzero.
    fake_.host.SetValue("LEVEL", Variant::i16(3));
    fake_.host.Prepare();
    params_ = fake_.host.Find("params", ddc::kArrayKind)->As<HostArrayItem>();
    group_ = fake_.host.Find("group", ddc::kCollectionKind)->As<HostCollectionItem>();
  }
  // A missing result becomes "(none)" so failed lookups compare as text in the case tables.
  std::string Name(const Ref<HostItemEntry>& entry) {
    return entry ? entry->base().name() : std::string("(none)");
  }
  FakeHost fake_;
  Ref<HostArrayItem> params_;
  Ref<HostCollectionItem> group_;
};

TEST_F(Resolution, ElementIndexComparesNumerically) {
  struct Case {
    Variant index;
    const char* item;
  };
  // Indices compare by number, whatever the variant type. i32(20) and f64(20.0) both find NAME,
  // the text "10" finds FLOW, 10.5 matches no index, and the empty variant finds nothing.
  const Case cases[] = {
      {Variant::i16(10), "FLOW"},    {Variant::i32(20), "NAME"},  {Variant::f64(20.0), "NAME"},
      {Variant::text("10"), "FLOW"}, {Variant::i16(30), "LEVEL"}, {Variant::f64(10.5), "(none)"},
      {Variant::i16(40), "(none)"},  // names an item that is not registered
      {Variant::i16(50), "(none)"},  // has no item
      {Variant::i16(99), "(none)"},  {Variant(), "(none)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index.to_trace());
    EXPECT_EQ(Name(fake_.host.Kernel()->Element(params_, c.index)), c.item);
  }
  // Unlike a number that matches nothing, non-numeric text and a null array raise a HostError
  // instead of returning no entry.
  EXPECT_THROW(fake_.host.Kernel()->Element(params_, Variant::text("ten")), ddc::HostError);
  EXPECT_THROW(fake_.host.Kernel()->Element(nullptr, Variant::i16(10)), ddc::HostError);
}

TEST_F(Resolution, MemberNameComparesAsText) {
  struct Case {
    Variant member;
    const char* item;
  };
  // Member names match exactly: a different case or a trailing space finds nothing, and a number
  // is not turned into a name.
  const Case cases[] = {
      {Variant::text("VALUE"), "FLOW"},   {Variant::text("UNIT"), "NAME"},
      {Variant::text("value"), "(none)"}, {Variant::text("VALUE "), "(none)"},
      {Variant::i16(1), "(none)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.member.to_trace());
    EXPECT_EQ(Name(fake_.host.Kernel()->Member(group_, c.member)), c.item);
  }
}

TEST_F(Resolution, ArraysFollowTheCurrentValues) {
  // With LEVEL at 3, the array has five elements.
  EXPECT_EQ(params_->elements()->entries().size(), 5u);
  // A value the array does not read leaves it as it was built (a device's replies change values
  // all the time); one it reads builds it again.
  const Ref<HostArrayElementList> built = params_->elements();
  fake_.host.SetValue("FLOW", Variant::f64(12.5));
  fake_.host.Prepare();
  // This compares the raw pointers: it must be the same list object, not merely equal contents.
  EXPECT_EQ(params_->elements().get(), built.get());
  fake_.host.SetValue("LEVEL", Variant::i16(0));
  fake_.host.Prepare();
  // With LEVEL at 0, rebuilding leaves four elements, and index 30 no longer resolves.
  EXPECT_EQ(params_->elements()->entries().size(), 4u);
  EXPECT_EQ(Name(fake_.host.Kernel()->Element(params_, Variant::i16(30))), "(none)");
}

// A lookup needs the registered name, compared by case ("flow" fails), and the matching kind. A
// null reference gives an empty result rather than an error.
TEST(Kernel, LookupNeedsTheRightKindAndARegisteredName) {
  FakeHost fake;
  Ref<HostKernel> kernel = fake.host.Kernel();
  EXPECT_TRUE(kernel->LookupVariable(ddc::make_ref<HostItemRef>("FLOW", ddc::kVariableKind)));
  EXPECT_FALSE(kernel->LookupVariable(ddc::make_ref<HostItemRef>("FLOW", ddc::kMenuKind)));
  EXPECT_FALSE(kernel->LookupVariable(ddc::make_ref<HostItemRef>("flow", ddc::kVariableKind)));
  EXPECT_FALSE(kernel->LookupVariable(nullptr));
  EXPECT_FALSE(kernel->LookupArray(ddc::make_ref<HostItemRef>("FLOW", ddc::kArrayKind)));
  EXPECT_TRUE(kernel->LookupMethod(ddc::make_ref<HostItemRef>("reset", ddc::kMethodKind)));
}

// LookupVariable runs the variable's attribute builder before returning the item, so FLOW comes
// back already typed as a float.
TEST(Kernel, LookupVariableComputesAttributesFirst) {
  FakeHost fake;
  // FLOW's builder makes it a float: its value is a float 0 once looked up.
  Ref<ddc::VariableItem> flow =
      fake.host.Kernel()->LookupVariable(ddc::make_ref<HostItemRef>("FLOW", ddc::kVariableKind));
  EXPECT_EQ(flow->Value(), Variant::f64(0));
  // COPY borrows the description of LEVEL's code 3, which exists only once LEVEL was built.
  Ref<HostItemEntry> copy = fake.host.Find("COPY", ddc::kVariableKind);
  // The attribute run for COPY must report no error. Otherwise the enum entries checked below
  // would say nothing.
  ASSERT_FALSE(fake.host.Run(ddc::kVariableKind, Op::Attrs, "COPY", copy->item()).error);
  const auto& entries = copy->As<HostVariableItem>()->type()->enum_entries();
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].second->description(), "|en|ADMIN");
}

// The attribute run happens twice, yet exactly one transaction remains, so each request starts
// from an empty list rather than adding to the last.
TEST(Host, CommandRequestsStartFromAnEmptyTransactionList) {
  FakeHost fake;
  Ref<HostItemEntry> entry = fake.host.Find("read_flow", ddc::kCommandKind);
  for (int i = 0; i < 2; ++i) {
    ASSERT_FALSE(fake.host.Run(ddc::kCommandKind, Op::Attrs, "read_flow", entry->item()).error);
  }
  EXPECT_EQ(entry->As<HostCommandItem>()->transactions()->entries().size(), 1u);
}

TEST(Host, VariableRequestsStartFromAFreshTypeObject) {
  FakeHost fake;
  Ref<HostItemEntry> entry = fake.host.Find("LEVEL", ddc::kVariableKind);
  for (int i = 0; i < 2; ++i) {
    ASSERT_FALSE(fake.host.Run(ddc::kVariableKind, Op::Attrs, "LEVEL", entry->item()).error);
  }
  // Two runs on LEVEL still leave two enum entries, not four, because each run starts from a fresh
  // type object.
  EXPECT_EQ(entry->As<HostVariableItem>()->type()->enum_entries().size(), 2u);
}

// Attaching a component again re-registers every item. The count and the name at each position
// stay the same, but each position holds a new entry object.
TEST(Host, RegisteringAgainReplacesEntriesInPlace) {
  FakeHost fake;
  const std::vector<Ref<HostItemEntry>> first = fake.host.Items();
  fake.host.Attach(Ref<ddc::IDDDataModel>(ddc::make_ref<testing::FakeComponent>()));
  const std::vector<Ref<HostItemEntry>>& second = fake.host.Items();
  ASSERT_EQ(second.size(), first.size());
  for (std::size_t i = 0; i < first.size(); ++i) {
    EXPECT_EQ(second[i]->base().name(), first[i]->base().name());
    EXPECT_NE(second[i], first[i]);
  }
  // The command and relation lists hold the latest registration only.
  EXPECT_EQ(fake.host.CommandList()->entries().size(), 1u);
  EXPECT_EQ(fake.host.RelationList()->entries().size(), 1u);
}

// An item made by MakeHost and never given a reference is refused by the table. The message points
// at SetReference.
TEST(Host, ItemTableRefusesAnItemWithoutReference) {
  FakeHost fake;
  auto item = MakeHost<HostVariableItem>(fake.host.SharedContext());
  EXPECT_THAT([&] { fake.host.Table()->Add(item->AsItem()); },
              ThrowsExactly<ddc::HostError>(
                  "ItemTable.Add: the item has no reference; give it one with SetReference first"));
}

TEST(Host, SetValueNeedsARegisteredVariable) {
  FakeHost fake;
  // "reset" is registered as a method (see the Kernel lookup test), so SetValue, which accepts
  // only variables, refuses it with an InputError.
  EXPECT_THAT([&] { fake.host.SetValue("reset", Variant::i16(1)); },
              ThrowsExactly<InputError>("no variable is named \"reset\"; list the variables with: "
                                        "ddhost items --kind variables"));
}

}  // namespace
}  // namespace ddhost
