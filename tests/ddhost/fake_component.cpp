// The test component: straight sequences of host calls, one small builder per item.
#include "fake_component.hpp"

namespace ddhost::testing {

namespace {

using ddc::HBool;
using ddc::New;
using ddc::Variant;

// Each call builds a fresh reference holding only a name and a kind. Every lookup, list entry,
// menu entry and data item in this file is made through it, so items are matched by name string
// and kind alone.
Ref<ddc::ItemRef> MakeRef(std::string name, std::int32_t kind) {
  Ref<ddc::ItemRef> ref = New<ddc::ItemRef>();
  ref->Assign(name, kind);
  return ref;
}

// Looks up the named variable through the kernel and returns its current value. The builders below
// read "LEVEL" this way, so what they produce depends on LEVEL's value when the host asks for
// them.
Variant Read(const Ref<ddc::Kernel>& kernel, const std::string& name) {
  return kernel->LookupVariable(MakeRef(name, ddc::kVariableKind))->Value();
}

// Makes one Item per name, gives it a reference of the given kind and adds it to the model's item
// table. When a list is passed, the reference is also added to it with before and after at 0. Only
// commands and relations pass a list.
template <class Item>
void Register(Ref<ddc::ComponentModel>& model, std::initializer_list<const char*> names,
              std::int32_t kind, const Ref<ddc::NameList>& list) {
  for (const char* name : names) {
    Ref<Item> item = New<Item>();
    Ref<ddc::ItemRef> ref = MakeRef(name, kind);
    if (list) {
      std::int32_t before = 0, after = 0;
      list->Add(ref, before, after);
    }
    item->SetReference(ref);
    model->GetItemTable()->Add(item->AsItem());
  }
}

// Inserts with before set to 1. The file's own comments treat that as a front insert, so callers
// add data items from the last wire position to the first.
void AddDataItem(const Ref<ddc::DataItemList>& list, const Ref<ddc::DataItem>& item) {
  std::int32_t before = 1, after = 0;
  list->Add(item, before, after);
}

// Builds a variable data item for the named variable with the given mask. Flags set both the info
// and the index flag. In this file only LEVEL in read_flow uses a non-zero mask (0xF0) and the
// flags.
Ref<ddc::DataItem> VariableItem(const char* name, std::int32_t mask, bool flags) {
  Ref<ddc::DataItem> item = New<ddc::DataItem>();
  std::int32_t kind = ddc::kVariableDataItem;
  item->SetKind(kind);
  Ref<ddc::ItemRef> ref = MakeRef(name, ddc::kVariableKind);
  item->SetVariable(ref);
  item->SetMask(mask);
  if (flags) {
    item->SetInfoFlag(ddc::kTrue);
    item->SetIndexFlag(ddc::kTrue);
  }
  return item;
}

// Adds one enumeration entry, keyed by its code, with the given text and an empty help.
void AddEnum(const Ref<ddc::VariableType>& type, std::int32_t code, const std::string& text) {
  Ref<ddc::EnumEntry> entry = New<ddc::EnumEntry>();
  entry->SetValue(code);
  entry->SetDescription(text);
  entry->SetHelp("");
  type->AddEnumEntry(code, entry);
}

// FLOW's validity and writability follow LEVEL. At LEVEL 0 it is invalid and read-only. At LEVEL 3
// it is valid and writable. The remaining calls fix its label, class flags, unit, post-edit
// methods and a float type bounded by plus and minus 1e21.
void BuildFlow(const Ref<ddc::Kernel>& kernel, const Ref<ddc::VariableItem>& obj) {
  obj->SetValidity(ddc::kTrue);
  obj->SetValidity(ddc::to_hbool(Read(kernel, "LEVEL").to_number() >= 1));
  Ref<ddc::ClassFlags> flags = obj->ClassFlags();
  // Clears flags 0 through 12 first, so that only flags 9 and 2 end up set.
  for (std::int32_t i = 0; i <= 12; ++i) flags->SetFlag(i, ddc::kFalse);
  flags->SetFlag(9, ddc::kTrue);
  flags->SetFlag(2, ddc::kTrue);
  obj->SetLabel("|en|Flow|de|Durchfluss");
  obj->SetHandling(ddc::kWriteHandling, ddc::kFalse);
  obj->SetHandling(ddc::kReadHandling, ddc::kFalse);
  // Read handling ends switched on. Write handling is switched on only when LEVEL is above 0.
  obj->SetHandling(ddc::kReadHandling, ddc::kTrue);
  if (Read(kernel, "LEVEL").to_number() > 0) obj->SetHandling(ddc::kWriteHandling, ddc::kTrue);
  obj->SetConstantUnit("kg/s");
  // Filled last to first by front inserts: the list reads reset, quiet.
  Ref<ddc::NameList> actions = New<ddc::NameList>();
  for (const char* method : {"quiet", "reset"}) {
    std::int32_t before = 1, after = 0;
    actions->Add(MakeRef(method, ddc::kMethodKind), before, after);
  }
  obj->SetPostEditActions(actions);
  Ref<ddc::VariableType> type = New<ddc::VariableType>();
  obj->SetType(type);
  type->SetTypeCode(ddc::kFloatType);
  type->SetScalingFactor(Variant::f64(1));
  type->SetDisplayFormat("%G");
  type->SetEditFormat("%G");
  type->SetArithmeticOption(0);
  type->SetDisplayFormat("7.3f");
  type->SetMinValue(0, Variant::f64(-1e21));
  type->SetMaxValue(0, Variant::f64(1e21));
}

// STATUS becomes a one-byte bit enumeration with a bit limit of 2 and two entries: bit 1 "Fault"
// and bit 2 "Notice". Only bit 1 carries status classes: flags 9 and 0, plus one output status of
// kind 2. Bit 2 gets null status classes.
void BuildStatus(const Ref<ddc::VariableItem>& obj) {
  Ref<ddc::VariableType> type = obj->Type();
  type->SetTypeCode(ddc::kBitEnumeratedType);
  type->SetSize(1);
  type->SetBitLimit(2);
  for (std::int32_t bit : {1, 2}) {
    Ref<ddc::BitEnumEntry> entry = New<ddc::BitEnumEntry>();
    entry->SetValue(bit);
    entry->SetDescription(bit == 1 ? "|en|Fault" : "|en|Notice");
    entry->SetHelp("");
    entry->SetAction(nullptr);
    entry->SetFunctionalClass(nullptr);
    if (bit == 1) {
      entry->SetStatusClasses(New<ddc::StatusClasses>());
      // The classes object is fetched back from the entry after it is installed, so the following
      // settings go to the object the entry holds.
      Ref<ddc::StatusClasses> classes = entry->StatusClasses();
      classes->SetOutputStatuses(New<ddc::OutputStatusList>());
      classes->SetFlag(9, ddc::kTrue);
      classes->SetFlag(0, ddc::kTrue);
      Ref<ddc::OutputStatus> output = New<ddc::OutputStatus>();
      output->SetKind(2);
      output->SetFlag(0, ddc::kTrue);
      output->SetFlag(1, ddc::kFalse);
      classes->OutputStatuses()->Add(output);
    } else {
      entry->SetStatusClasses(nullptr);
    }
    type->AddBitEnumEntry(bit, entry);
  }
}

// Resolves the "params" element indexed by LEVEL's value. When nothing comes back, the error text
// is reported through the model instead of being thrown. The label is then the name referenced by
// element 10. ComputeArrayAttrs points element 10 at FLOW, so the label becomes "FLOW".
void BuildPick(const Ref<ddc::Kernel>& kernel, const Ref<ddc::ComponentModel>& model,
               const Ref<ddc::VariableItem>& obj) {
  Variant level = Read(kernel, "LEVEL");
  Ref<ddc::ArrayItem> array =
      kernel->LookupArray(MakeRef("params", ddc::kArrayKind))->AsItem()->AsArray();
  // With LEVEL 0 or 3, neither value is an index that ComputeArrayAttrs builds (10, 20, 30, 40,
  // 50), so this branch reports.
  if (!kernel->ResolveElement(array, level)) {
    std::string text = "fake.ddl:  12,  3: reference evaluates to Nothing";
    model->GetErrorReporter()->Report(text);
  }
  obj->SetLabel(kernel->ResolveElement(array, Variant::i16(10))->Reference()->GetName());
}

// Copies the description of LEVEL's enumeration code 3 into COPY's type. LEVEL's type is built
// with "|en|ADMIN" at code 3, so COPY gets a single entry: 3 with that text. This relies on
// LEVEL's type having been computed first.
void BuildCopy(const Ref<ddc::Kernel>& kernel, const Ref<ddc::VariableItem>& obj) {
  Ref<ddc::VariableItem> table = kernel->LookupVariable(MakeRef("LEVEL", ddc::kVariableKind));
  Ref<ddc::EnumEntry> source = table->AsItem()->AsVariable()->Type()->EnumEntryOf(3);
  Ref<ddc::VariableType> type = obj->Type();
  type->SetTypeCode(ddc::kEnumeratedType);
  AddEnum(type, 3, source->GetDescription());
}

// Appends one array element. A null item leaves the element without an item reference; index 50 is
// built that way.
void AddElement(const Ref<ddc::ArrayItem>& obj, std::int32_t index, const char* item,
                const std::string& description) {
  Ref<ddc::ArrayElement> element = New<ddc::ArrayElement>();
  element->SetIndex(index);
  if (item != nullptr) element->SetItem(MakeRef(item, ddc::kVariableKind));
  element->SetDescription(description);
  element->SetHelp("");
  std::int32_t before = 0, after = 0;
  obj->Elements()->Add(element, before, after);
}

// Adds a named collection member that refers to a variable and carries its own description and
// help.
void AddMember(const Ref<ddc::CollectionItem>& obj, const std::string& name, const char* item,
               const std::string& description, const std::string& help) {
  Ref<ddc::CollectionMember> member = New<ddc::CollectionMember>();
  member->SetName(name);
  member->SetItem(MakeRef(item, ddc::kVariableKind));
  member->SetDescription(description);
  member->SetHelp(help);
  obj->Members()->Add(member);
}

// Appends a menu entry. display and read_only set the matching qualifiers to true and otherwise
// leave them unset. ref may be null, as in main's last entry.
void AddMenuEntry(const Ref<ddc::MenuItem>& obj, const Ref<ddc::ItemRef>& ref, bool display,
                  bool read_only) {
  Ref<ddc::MenuEntry> entry = New<ddc::MenuEntry>();
  entry->SetItem(ref);
  std::int32_t display_index = ddc::kDisplayValueQualifier;
  std::int32_t read_only_index = ddc::kReadOnlyQualifier;
  if (display) entry->SetQualifier(display_index, ddc::kTrue);
  if (read_only) entry->SetQualifier(read_only_index, ddc::kTrue);
  std::int32_t before = 0, after = 0;
  obj->Entries()->Add(entry, before, after);
}

}  // namespace

// The component declares no compiler attributes and returns an empty collection.
Ref<ddc::KeyedCollection> FakeComponent::GetCompilerAttrs() {
  return ddc::make_ref<ddc::KeyedCollection>();
}

// Registers eight variables without adding them to a list. PLAIN is never given attributes by
// ComputeVarAttrs.
void FakeComponent::InitVariables(Ref<ddc::ComponentModel> model, Ref<ddc::NameList>,
                                  Ref<ddc::NameList>) {
  Register<ddc::VariableItem>(model,
                              {"LEVEL", "FLOW", "NAME", "STATUS", "IDX", "PICK", "COPY", "PLAIN"},
                              ddc::kVariableKind, nullptr);
}

// read_flow's reference also goes into the host-supplied command list.
void FakeComponent::InitCommands(Ref<ddc::ComponentModel> model, Ref<ddc::NameList> commands,
                                 Ref<ddc::NameList>) {
  Register<ddc::CommandItem>(model, {"read_flow"}, ddc::kCommandKind, commands);
}

void FakeComponent::InitCollections(Ref<ddc::ComponentModel> model, Ref<ddc::NameList>,
                                    Ref<ddc::NameList>) {
  Register<ddc::CollectionItem>(model, {"group"}, ddc::kCollectionKind, nullptr);
}

void FakeComponent::InitMenus(Ref<ddc::ComponentModel> model, Ref<ddc::NameList>,
                              Ref<ddc::NameList>) {
  Register<ddc::MenuItem>(model, {"main"}, ddc::kMenuKind, nullptr);
}

void FakeComponent::InitEditDisplays(Ref<ddc::ComponentModel>, Ref<ddc::NameList>,
                                     Ref<ddc::NameList>) {}

// Both methods are registered here, but only reset receives attributes in ComputeMethodAttrs.
void FakeComponent::InitMethods(Ref<ddc::ComponentModel> model, Ref<ddc::NameList>,
                                Ref<ddc::NameList>) {
  Register<ddc::MethodItem>(model, {"reset", "quiet"}, ddc::kMethodKind, nullptr);
}

void FakeComponent::InitRelations(Ref<ddc::ComponentModel> model, Ref<ddc::NameList>,
                                  Ref<ddc::NameList> relations) {
  // FLOW_Refresh's reference also goes into the host-supplied relation list.
  Register<ddc::RelationItem>(model, {"FLOW_Refresh"}, ddc::kRelationKind, relations);
}

void FakeComponent::InitArrays(Ref<ddc::ComponentModel> model, Ref<ddc::NameList>,
                               Ref<ddc::NameList>) {
  Register<ddc::ArrayItem>(model, {"params"}, ddc::kArrayKind, nullptr);
}

// Names other than "params" are returned untouched. At LEVEL 2 an error is reported, but the
// elements are still built. Element 30 (LEVEL) exists only at LEVEL 3. GHOST is a name that no
// Init function registers. Element 50 refers to no item.
Ref<ddc::ArrayItem> FakeComponent::ComputeArrayAttrs(Ref<ddc::Kernel> kernel,
                                                     Ref<ddc::ComponentModel> model,
                                                     const std::string& name,
                                                     Ref<ddc::ArrayItem>& obj) {
  if (name != "params") return obj;
  if (Read(kernel, "LEVEL").to_number() == 2) {
    std::string text = "fake.ddl:  40,  1: reference evaluates to Nothing";
    model->GetErrorReporter()->Report(text);
  }
  obj->SetHelp("|en|Parameters");
  obj->SetElements(New<ddc::ArrayElementList>());
  AddElement(obj, 10, "FLOW", "|en|Flow");
  AddElement(obj, 20, "NAME", "");
  if (Read(kernel, "LEVEL").to_number() == 3) AddElement(obj, 30, "LEVEL", "");
  AddElement(obj, 40, "GHOST", "");
  AddElement(obj, 50, nullptr, "");
  return obj;
}

// read_flow is command 3, a read with one transaction, number 0, and an empty request. The reply
// is added back to front, so on the wire it reads LEVEL (mask 0xF0), the constant 254, then FLOW.
// Only response code 0, "Success", is declared.
Ref<ddc::CommandItem> FakeComponent::ComputeCmdAttrs(Ref<ddc::Kernel>, Ref<ddc::ComponentModel>,
                                                     const std::string& name,
                                                     Ref<ddc::CommandItem>& obj) {
  if (name != "read_flow") return obj;
  obj->SetNumber(3);
  obj->SetOperation(ddc::kReadOperation);
  Ref<ddc::Transaction> transaction = New<ddc::Transaction>();
  transaction->SetNumber(0);
  transaction->SetRequest(New<ddc::DataItemList>());
  transaction->SetReply(New<ddc::DataItemList>());
  // Last wire position first.
  Ref<ddc::DataItem> flow = VariableItem("FLOW", 0, false);
  AddDataItem(transaction->Reply(), flow);
  Ref<ddc::DataItem> constant = New<ddc::DataItem>();
  std::int32_t kind = ddc::kConstantDataItem;
  constant->SetKind(kind);
  constant->SetConstant(Variant::i16(254));
  AddDataItem(transaction->Reply(), constant);
  Ref<ddc::DataItem> level = VariableItem("LEVEL", 0xF0, true);
  AddDataItem(transaction->Reply(), level);
  obj->Transactions()->Add(transaction);
  obj->SetResponseCodes(New<ddc::ResponseCodeList>());
  Ref<ddc::ResponseCode> code = New<ddc::ResponseCode>();
  code->SetValue(0);
  code->SetType(0);
  code->SetDescription("Success");
  code->SetHelp("");
  obj->ResponseCodes()->Add(code);
  return obj;
}

// group has two members. VALUE refers to FLOW and has only a help text. UNIT refers to NAME and
// has only a description.
Ref<ddc::CollectionItem> FakeComponent::ComputeCollectionAttrs(Ref<ddc::Kernel>,
                                                               Ref<ddc::ComponentModel>,
                                                               const std::string& name,
                                                               Ref<ddc::CollectionItem>& obj) {
  if (name != "group") return obj;
  obj->SetLabel("|en|Group");
  obj->SetMembers(New<ddc::CollectionMemberList>());
  AddMember(obj, "VALUE", "FLOW", "", "|en|Value help");
  AddMember(obj, "UNIT", "NAME", "|en|Unit", "");
  return obj;
}

Ref<ddc::EditDisplayItem> FakeComponent::ComputeEditDisplayAttrs(Ref<ddc::Kernel>,
                                                                 Ref<ddc::ComponentModel>,
                                                                 const std::string&,
                                                                 Ref<ddc::EditDisplayItem>& obj) {
  return obj;
}

// main lists FLOW with the display and read-only qualifiers. At LEVEL 3 only, it lists the reset
// method. It then lists whatever group's member UNIT resolves to, as read-only, and last an entry
// with no item at all. The UNIT entry depends on ComputeCollectionAttrs having built that member.
Ref<ddc::MenuItem> FakeComponent::ComputeMenuAttrs(Ref<ddc::Kernel> kernel,
                                                   Ref<ddc::ComponentModel>,
                                                   const std::string& name,
                                                   Ref<ddc::MenuItem>& obj) {
  if (name != "main") return obj;
  obj->SetLabel("|en|Main");
  obj->SetEntries(New<ddc::MenuEntryList>());
  AddMenuEntry(obj, MakeRef("FLOW", ddc::kVariableKind), true, true);
  if (Read(kernel, "LEVEL").to_number() == 3) {
    AddMenuEntry(obj, MakeRef("reset", ddc::kMethodKind), false, false);
  }
  Ref<ddc::CollectionItem> group =
      kernel->LookupCollection(MakeRef("group", ddc::kCollectionKind))->AsItem()->AsCollection();
  AddMenuEntry(obj, kernel->ResolveMember(group, Variant::text("UNIT"))->Reference(), false, true);
  AddMenuEntry(obj, nullptr, true, false);
  return obj;
}

// Only reset gets a label, help and method class flags. Flags 0 to 10 are cleared and then only
// flag 2 is set. quiet is returned as it came.
Ref<ddc::MethodItem> FakeComponent::ComputeMethodAttrs(Ref<ddc::Kernel>, Ref<ddc::ComponentModel>,
                                                       const std::string& name,
                                                       Ref<ddc::MethodItem>& obj) {
  if (name != "reset") return obj;
  obj->SetLabel("|en|Reset");
  obj->SetHelp("|en|Resets the device");
  Ref<ddc::MethodClassFlags> flags = obj->ClassFlags();
  for (std::int32_t i = 0; i <= 10; ++i) flags->SetFlag(i, ddc::kFalse);
  std::int32_t flag = 2;
  flags->SetFlag(flag, ddc::kTrue);
  return obj;
}

// Lists FLOW and NAME as the refresh items and LEVEL as the only trigger item.
Ref<ddc::RelationItem> FakeComponent::ComputeRefreshSpecifier(Ref<ddc::Kernel>,
                                                              Ref<ddc::ComponentModel>,
                                                              const std::string& name,
                                                              Ref<ddc::RelationItem>& obj) {
  if (name != "FLOW_Refresh") return obj;
  obj->SetRefreshItems(New<ddc::ItemRefList>());
  for (const char* variable : {"FLOW", "NAME"}) {
    Ref<ddc::ItemRef> ref = MakeRef(variable, ddc::kVariableKind);
    obj->RefreshItems()->Add(ref);
  }
  obj->SetTriggerItems(New<ddc::ItemRefList>());
  Ref<ddc::ItemRef> trigger = MakeRef("LEVEL", ddc::kVariableKind);
  obj->TriggerItems()->Add(trigger);
  return obj;
}

Ref<ddc::RelationItem> FakeComponent::ComputeUnitSpecifier(Ref<ddc::Kernel>,
                                                           Ref<ddc::ComponentModel>,
                                                           const std::string&,
                                                           Ref<ddc::RelationItem>& obj) {
  return obj;
}

// LEVEL becomes a one-byte enumeration with code limit 3 and two entries: 0 LOCKED and 3 ADMIN.
// NAME becomes 16-byte ASCII. IDX becomes a two-byte index into "params" with index values 10 and
// 20, the two elements that exist at every LEVEL. PLAIN and unknown names are returned unchanged.
Ref<ddc::VariableItem> FakeComponent::ComputeVarAttrs(Ref<ddc::Kernel> kernel,
                                                      Ref<ddc::ComponentModel> model,
                                                      const std::string& name,
                                                      Ref<ddc::VariableItem>& obj) {
  if (name == "LEVEL") {
    obj->SetLabel("|en|Level");
    Ref<ddc::VariableType> type = obj->Type();
    type->SetTypeCode(ddc::kEnumeratedType);
    type->SetSize(1);
    type->SetCodeLimit(3);
    AddEnum(type, 0, "|en|LOCKED");
    AddEnum(type, 3, "|en|ADMIN");
  } else if (name == "FLOW") {
    BuildFlow(kernel, obj);
  } else if (name == "NAME") {
    obj->SetHelp("");
    Ref<ddc::VariableType> type = obj->Type();
    type->SetTypeCode(ddc::kAsciiType);
    type->SetSize(16);
  } else if (name == "STATUS") {
    BuildStatus(obj);
  } else if (name == "IDX") {
    Ref<ddc::VariableType> type = obj->Type();
    type->SetTypeCode(ddc::kIndexType);
    type->SetSize(2);
    Ref<ddc::ArrayItem> array = kernel->LookupArray(MakeRef("params", ddc::kArrayKind));
    type->SetIndexedArray(array->AsItem()->AsArray());
    type->SetIndexValues(New<ddc::IndexValueList>());
    type->IndexValues()->Add(Variant::i16(10));
    type->IndexValues()->Add(Variant::i16(20));
  } else if (name == "PICK") {
    BuildPick(kernel, model, obj);
  } else if (name == "COPY") {
    BuildCopy(kernel, obj);
  }
  return obj;
}

Ref<ddc::RelationItem> FakeComponent::ComputeWriteAsOneSpecifier(Ref<ddc::Kernel>,
                                                                 Ref<ddc::ComponentModel>,
                                                                 const std::string&,
                                                                 Ref<ddc::RelationItem>& obj) {
  return obj;
}

// quiet only acknowledges "aborted". reset needs a MethodContext2 and throws otherwise. It
// registers quiet as its abort method, then acknowledges, prompts for LEVEL, sends command 38 into
// a three-byte status buffer, reads byte 0 and saves the values. After each of the first three
// steps it checks for an abort and stops there if one occurred.
void FakeComponent::ExecuteMethodBody(Ref<ddc::Kernel> kernel, Ref<ddc::ComponentModel> model,
                                      const std::string& name, Ref<ddc::MethodItem>& obj,
                                      HBool& in_abort) {
  if (name == "quiet") {
    Ref<ddc::MethodContext> context = model->GetMethodContext(obj, name);
    context->Acknowledge("aborted", Variant::i16(0));
    return;
  }
  if (name != "reset") return;
  Ref<ddc::MethodContext> context = model->GetMethodContext(obj, name);
  if (!context.as<ddc::MethodContext2>()) throw ddc::HostError("no MethodContext2");
  Ref<ddc::CharBuffer> status = New<ddc::CharBuffer>();
  status->SetSize(3);
  HBool ok = ddc::kFalse;
  context->AddAbortMethod("quiet", ok);
  // When the context is aborted, each registered abort method runs with in_abort true, and reset
  // returns. Inside such a nested run, aborted() returns false, so abort methods are never
  // re-entered from an abort.
  auto aborted = [&] {
    HBool flag = ddc::kFalse;
    context->IsAborted(flag);
    if (!flag || in_abort) return false;
    for (const Ref<ddc::ItemRef>& method : context->AbortMethods()) {
      HBool nested = ddc::kTrue;
      ExecuteMethodBody(kernel, model, method->GetName(), obj, nested);
    }
    return true;
  };
  context->Acknowledge(context->LocalizeText("|en|Start|de|Los"), Variant::i16(0));
  if (aborted()) return;
  context->PromptValue("Level?", Variant::i16(0), "LEVEL");
  if (aborted()) return;
  context->SendWithStatus(38, status);
  if (aborted()) return;
  std::int32_t code = -1;
  status->ByteAt(0, code);
  context->SaveValues();
}

// Returns the validity the method item already holds, without recomputing anything.
HBool FakeComponent::ComputeMethodValidity(Ref<ddc::Kernel>, Ref<ddc::ComponentModel>,
                                           const std::string&, Ref<ddc::MethodItem>& obj) {
  return obj->IsValid();
}

// The type is produced by the same builders as the attributes, so both always agree for a given
// LEVEL.
Ref<ddc::VariableItem> FakeComponent::ComputeVarType(Ref<ddc::Kernel> kernel,
                                                     Ref<ddc::ComponentModel> model,
                                                     const std::string& name,
                                                     Ref<ddc::VariableItem>& obj) {
  return ComputeVarAttrs(kernel, model, name, obj);
}

// Only FLOW's validity is recomputed, by the same LEVEL of at least 1 rule as BuildFlow. Every
// other variable reports the validity it already holds.
HBool FakeComponent::ComputeVarValidity(Ref<ddc::Kernel> kernel, Ref<ddc::ComponentModel>,
                                        const std::string& name, Ref<ddc::VariableItem>& obj) {
  if (name == "FLOW") {
    obj->SetValidity(ddc::kTrue);
    obj->SetValidity(ddc::to_hbool(Read(kernel, "LEVEL").to_number() >= 1));
  }
  return obj->IsValid();
}

}  // namespace ddhost::testing
