// The host objects: what each interface operation stores and answers.
#include "ddhost/objects.hpp"

#include "ddhost/method_context.hpp"

namespace ddhost {

namespace {

bool Flag(ddc::HBool flag) {
  return ddc::from_hbool(flag);
}

// CheckIndex accepts only indices in the inclusive range 0..last and otherwise throws a HostError
// that names the operation. For example, ClassFlags.SetFlag passes last 12, so index 13 fails with
// "ClassFlags.SetFlag: index 13 is outside 0..12". Callers run it before touching any bitset, so a
// rejected index leaves the object unchanged.
void CheckIndex(std::int32_t index, std::int32_t last, std::string_view where) {
  if (index < 0 || index > last) {
    throw ddc::HostError(std::string(where) + ": index " + std::to_string(index) +
                         " is outside 0.." + std::to_string(last));
  }
}

// OwnNonEmpty rejects an empty reference with a HostError naming the interface's kClassName, then
// converts the reference to the host type with Own. Setters that call Own directly instead pass an
// empty reference straight to Own.
template <class Impl, class Interface>
Ref<Impl> OwnNonEmpty(const Ref<Interface>& ref, std::string_view where) {
  if (!ref) {
    throw ddc::HostError(std::string(where) + ": no " + std::string(Interface::kClassName) +
                         " was given");
  }
  return Own<Impl>(ref, where);
}

}  // namespace

// ----- ItemRef, NameList, entries ------------------------------------------------------------

std::string HostItemRef::GetName() {
  auto call = Call("GetName");
  return call.Return(name_);
}

std::int32_t HostItemRef::GetKind() {
  auto call = Call("GetKind");
  return call.Return(kind_);
}

// Assign overwrites both name and kind. RefKey builds its lookup key from exactly these two
// fields, so two references assigned the same name and kind resolve to the same table entry.
void HostItemRef::Assign(std::string& name, std::int32_t& kind) {
  auto call = Call("Assign", name, kind);
  name_ = name;
  kind_ = kind;
}

// RefKey yields the (name, kind) pair that items are looked up by. An empty reference gives
// nullopt, which lets Find, Lookup, Element and Member return an empty result instead of throwing.
std::optional<std::pair<std::string, std::int32_t>> RefKey(const Ref<ddc::ItemRef>& ref) {
  if (!ref) return std::nullopt;
  auto impl = Own<HostItemRef>(ref, "item reference");
  return std::make_pair(impl->name(), impl->kind());
}

// The reference may be empty here, unlike the lists that go through OwnNonEmpty. InsertAt decides
// the position from before and after.
void HostNameList::Add(const Ref<ddc::ItemRef>& ref, std::int32_t& before, std::int32_t& after) {
  auto call = Call("Add", ref, before, after);
  InsertAt(entries_, ref, before, after, "NameList.Add");
}

// Gives an empty string when the item has no reference, which is why Value and CurrentValue test
// reference_ before using the name.
std::string HostItemBase::name() const {
  auto key = RefKey(reference_);
  return key ? key->first : std::string();
}

// The entry is cached through a weak pointer. While any caller still holds it, the same entry
// comes back. Once every owner drops it, the next call builds a new one. A new entry gets this
// item's context only when the item is also a HostBase.
Ref<HostItemEntry> HostItemBase::entry() {
  if (auto existing = entry_.lock()) return Ref<HostItemEntry>(existing);
  Ref<ddc::Object> self = self_object();
  auto made = std::make_shared<HostItemEntry>(self, this);
  if (auto* host = dynamic_cast<HostBase*>(this)) made->Bind(host->Context());
  entry_ = made;
  return Ref<HostItemEntry>(made);
}

// Reads the reference through base_ on each call, so the result reflects the item's reference at
// call time, not at the time the entry was made.
Ref<ddc::ItemRef> HostItemEntry::Reference() {
  auto call = Call("Reference");
  return call.Return(base_->reference());
}

// Each As* call converts the stored item to one interface. The caller picks the one that matches
// the item's kind.
Ref<ddc::VariableItem> HostItemEntry::AsVariable() {
  auto call = Call("AsVariable");
  return call.Return(item_.as<ddc::VariableItem>());
}

Ref<ddc::MethodItem> HostItemEntry::AsMethod() {
  auto call = Call("AsMethod");
  return call.Return(item_.as<ddc::MethodItem>());
}

Ref<ddc::ArrayItem> HostItemEntry::AsArray() {
  auto call = Call("AsArray");
  return call.Return(item_.as<ddc::ArrayItem>());
}

Ref<ddc::CollectionItem> HostItemEntry::AsCollection() {
  auto call = Call("AsCollection");
  return call.Return(item_.as<ddc::CollectionItem>());
}

// ----- Variables ------------------------------------------------------------------------------

void HostClassFlags::SetFlag(std::int32_t index, ddc::HBool flag) {
  auto call = Call("SetFlag", index, flag);
  // ClassFlags holds positions 0..12, which is thirteen flags.
  CheckIndex(index, 12, "ClassFlags.SetFlag");
  flags_.set(static_cast<std::size_t>(index), Flag(flag));
}

void HostEnumEntry::SetValue(std::int32_t code) {
  auto call = Call("SetValue", code);
  value_ = code;
}

std::string HostEnumEntry::GetDescription() {
  auto call = Call("GetDescription");
  return call.Return(description_.value_or(std::string()));
}

void HostEnumEntry::SetDescription(const std::string& text) {
  auto call = Call("SetDescription", text);
  description_ = text;
}

void HostEnumEntry::SetHelp(const std::string& text) {
  auto call = Call("SetHelp", text);
  help_ = text;
}

void HostOutputStatus::SetFlag(std::int32_t index, ddc::HBool flag) {
  auto call = Call("SetFlag", index, flag);
  // OutputStatus has only two flag positions, 0 and 1.
  CheckIndex(index, 1, "OutputStatus.SetFlag");
  flags_.set(static_cast<std::size_t>(index), Flag(flag));
}

void HostOutputStatus::SetKind(std::int32_t kind) {
  auto call = Call("SetKind", kind);
  kind_ = kind;
}

void HostOutputStatusList::Add(const Ref<ddc::OutputStatus>& status) {
  auto call = Call("Add", status);
  // Statuses are kept in call order with no duplicate check; an empty status throws.
  entries_.push_back(OwnNonEmpty<HostOutputStatus>(status, "OutputStatusList.Add"));
}

// The list is created up front, so OutputStatuses returns a list even before SetOutputStatuses has
// been called.
HostStatusClasses::HostStatusClasses()
    : output_statuses_(std::make_shared<HostOutputStatusList>()) {}

Ref<ddc::OutputStatusList> HostStatusClasses::OutputStatuses() {
  auto call = Call("OutputStatuses");
  return call.Return(Ref<ddc::OutputStatusList>(output_statuses_));
}

void HostStatusClasses::SetOutputStatuses(const Ref<ddc::OutputStatusList>& list) {
  auto call = Call("SetOutputStatuses", list);
  output_statuses_ = Own<HostOutputStatusList>(list, "StatusClasses.SetOutputStatuses");
}

void HostStatusClasses::SetFlag(std::int32_t index, ddc::HBool flag) {
  auto call = Call("SetFlag", index, flag);
  // StatusClasses accepts flag positions 0..15, which is sixteen flags.
  CheckIndex(index, 15, "StatusClasses.SetFlag");
  flags_.set(static_cast<std::size_t>(index), Flag(flag));
}

void HostBitEnumEntry::SetValue(std::int32_t bit) {
  auto call = Call("SetValue", bit);
  value_ = bit;
}

void HostBitEnumEntry::SetDescription(const std::string& text) {
  auto call = Call("SetDescription", text);
  description_ = text;
}

void HostBitEnumEntry::SetHelp(const std::string& text) {
  auto call = Call("SetHelp", text);
  help_ = text;
}

// The flags reference is stored as given, without Own conversion or an empty check, unlike
// SetStatusClasses below.
void HostBitEnumEntry::SetFunctionalClass(const Ref<ddc::ClassFlags>& flags) {
  auto call = Call("SetFunctionalClass", flags);
  functional_class_ = flags;
}

Ref<ddc::StatusClasses> HostBitEnumEntry::StatusClasses() {
  auto call = Call("StatusClasses");
  return call.Return(Ref<ddc::StatusClasses>(status_classes_));
}

void HostBitEnumEntry::SetStatusClasses(const Ref<ddc::StatusClasses>& classes) {
  auto call = Call("SetStatusClasses", classes);
  status_classes_ = Own<HostStatusClasses>(classes, "BitEnumEntry.SetStatusClasses");
}

void HostBitEnumEntry::SetAction(const Ref<ddc::ItemRef>& method) {
  auto call = Call("SetAction", method);
  action_ = method;
}

// Index values are appended in call order, and duplicates are kept.
void HostIndexValueList::Add(const ddc::Variant& index) {
  auto call = Call("Add", index);
  entries_.push_back(index);
}

// The index value list exists from construction, so IndexValues never returns an empty reference
// on a new type.
HostVariableType::HostVariableType() : index_values_(std::make_shared<HostIndexValueList>()) {}

void HostVariableType::SetTypeCode(std::int32_t code) {
  auto call = Call("SetTypeCode", code);
  // Every setter and adder of this class sets touched_ before storing, so touched_ means at least
  // one of them has run since construction. Getters do not set it, and neither does adding to the
  // list returned by IndexValues through that list's own Add.
  touched_ = true;
  code_ = code;
}

void HostVariableType::SetSize(std::int16_t size) {
  auto call = Call("SetSize", size);
  touched_ = true;
  size_ = size;
}

void HostVariableType::SetArithmeticOption(std::int16_t option) {
  auto call = Call("SetArithmeticOption", option);
  touched_ = true;
  arithmetic_option_ = option;
}

namespace {

// SetRange keeps at most one value per range number. A matching range is overwritten in place;
// otherwise a new pair goes at the end. Example: the list [(0,1),(1,5)] followed by SetRange(0,3)
// gives [(0,3),(1,5)], with order preserved.
void SetRange(std::vector<std::pair<std::int32_t, ddc::Variant>>& limits, std::int32_t range,
              const ddc::Variant& value) {
  for (auto& [r, v] : limits) {
    if (r == range) {
      v = value;
      return;
    }
  }
  limits.emplace_back(range, value);
}

}  // namespace

void HostVariableType::SetMinValue(std::int32_t range, const ddc::Variant& value) {
  auto call = Call("SetMinValue", range, value);
  touched_ = true;
  // Minimum and maximum are stored per range number in separate lists, so setting one never
  // changes the other.
  SetRange(min_, range, value);
}

void HostVariableType::SetMaxValue(std::int32_t range, const ddc::Variant& value) {
  auto call = Call("SetMaxValue", range, value);
  touched_ = true;
  SetRange(max_, range, value);
}

void HostVariableType::SetScalingFactor(const ddc::Variant& factor) {
  auto call = Call("SetScalingFactor", factor);
  touched_ = true;
  scaling_ = factor;
}

void HostVariableType::SetDisplayFormat(const std::string& format) {
  auto call = Call("SetDisplayFormat", format);
  touched_ = true;
  display_format_ = format;
}

void HostVariableType::SetEditFormat(const std::string& format) {
  auto call = Call("SetEditFormat", format);
  touched_ = true;
  edit_format_ = format;
}

void HostVariableType::SetCodeLimit(std::int32_t limit) {
  auto call = Call("SetCodeLimit", limit);
  touched_ = true;
  code_limit_ = limit;
}

void HostVariableType::SetBitLimit(std::int32_t limit) {
  auto call = Call("SetBitLimit", limit);
  touched_ = true;
  bit_limit_ = limit;
}

// Scans in insertion order and returns the first entry with a matching code, or an empty reference
// if none matches. AddEnumEntry appends without a duplicate check, so if code 2 is added twice,
// only the first entry is ever found here.
Ref<ddc::EnumEntry> HostVariableType::EnumEntryOf(std::int32_t code) {
  auto call = Call("EnumEntryOf", code);
  Ref<ddc::EnumEntry> found;
  for (const auto& [c, entry] : enum_entries_) {
    if (c == code) {
      found = entry;
      break;
    }
  }
  return call.Return(found);
}

void HostVariableType::AddEnumEntry(std::int32_t code, const Ref<ddc::EnumEntry>& entry) {
  auto call = Call("AddEnumEntry", code, entry);
  touched_ = true;
  // The code is stored next to the entry rather than read from it, so the code passed here is the
  // one EnumEntryOf matches. The entry's own SetValue plays no part in that match.
  enum_entries_.emplace_back(code, OwnNonEmpty<HostEnumEntry>(entry, "VariableType.AddEnumEntry"));
}

void HostVariableType::AddBitEnumEntry(std::int32_t bit, const Ref<ddc::BitEnumEntry>& entry) {
  auto call = Call("AddBitEnumEntry", bit, entry);
  touched_ = true;
  // Bit entries are appended by bit number with no duplicate check.
  bit_entries_.emplace_back(bit,
                            OwnNonEmpty<HostBitEnumEntry>(entry, "VariableType.AddBitEnumEntry"));
}

Ref<ddc::ArrayItem> HostVariableType::IndexedArray() {
  auto call = Call("IndexedArray");
  return call.Return(indexed_array_);
}

void HostVariableType::SetIndexedArray(const Ref<ddc::ArrayItem>& array) {
  auto call = Call("SetIndexedArray", array);
  touched_ = true;
  indexed_array_ = array;
}

Ref<ddc::IndexValueList> HostVariableType::IndexValues() {
  auto call = Call("IndexValues");
  return call.Return(Ref<ddc::IndexValueList>(index_values_));
}

void HostVariableType::SetIndexValues(const Ref<ddc::IndexValueList>& list) {
  auto call = Call("SetIndexValues", list);
  touched_ = true;
  index_values_ = Own<HostIndexValueList>(list, "VariableType.SetIndexValues");
}

// The flags and type objects are built here, so ClassFlags and Type return them even before any
// setter has run.
HostVariableItem::HostVariableItem()
    : class_flags_(std::make_shared<HostClassFlags>()),
      type_(std::make_shared<HostVariableType>()) {}

Ref<ddc::ClassFlags> HostVariableItem::ClassFlags() {
  auto call = Call("ClassFlags");
  // When the context carries a reads recorder, every operation that is not a value read reports
  // ConsumedByOther before it acts. Value reports the name instead.
  if (context_ && context_->reads != nullptr) context_->reads->ConsumedByOther();
  return call.Return(Ref<ddc::ClassFlags>(class_flags_));
}

void HostVariableItem::SetConstantUnit(const std::string& text) {
  auto call = Call("SetConstantUnit", text);
  if (context_ && context_->reads != nullptr) context_->reads->ConsumedByOther();
  unit_ = text;
}

void HostVariableItem::SetHelp(const std::string& text) {
  auto call = Call("SetHelp", text);
  if (context_ && context_->reads != nullptr) context_->reads->ConsumedByOther();
  help_ = text;
}

void HostVariableItem::SetLabel(const std::string& text) {
  auto call = Call("SetLabel", text);
  if (context_ && context_->reads != nullptr) context_->reads->ConsumedByOther();
  label_ = text;
}

// Slot numbers are fixed by the four public setters: 0 pre-edit, 1 post-edit, 2 post-read, 3
// post-write. The op string serves both as the call name and as the error prefix. These setters do
// not report to the reads recorder.
void HostVariableItem::SetActions(std::size_t which, const char* op,
                                  const Ref<ddc::NameList>& list) {
  auto call = Call(op, list);
  actions_[which] = Own<HostNameList>(list, std::string("VariableItem.") + op);
}

void HostVariableItem::SetPreEditActions(const Ref<ddc::NameList>& list) {
  SetActions(0, "SetPreEditActions", list);
}

void HostVariableItem::SetPostEditActions(const Ref<ddc::NameList>& list) {
  SetActions(1, "SetPostEditActions", list);
}

void HostVariableItem::SetPostReadActions(const Ref<ddc::NameList>& list) {
  SetActions(2, "SetPostReadActions", list);
}

void HostVariableItem::SetPostWriteActions(const Ref<ddc::NameList>& list) {
  SetActions(3, "SetPostWriteActions", list);
}

Ref<ddc::VariableType> HostVariableItem::Type() {
  auto call = Call("Type");
  if (context_ && context_->reads != nullptr) context_->reads->ConsumedByOther();
  return call.Return(Ref<ddc::VariableType>(type_));
}

void HostVariableItem::SetType(const Ref<ddc::VariableType>& type) {
  auto call = Call("SetType", type);
  // An empty type throws here, so type_ always holds a type, which CurrentValue relies on when it
  // reads code and size. Unlike Type, SetType does not report to the reads recorder.
  type_ = OwnNonEmpty<HostVariableType>(type, "VariableItem.SetType");
}

ddc::HBool HostVariableItem::IsValid() {
  auto call = Call("IsValid");
  return call.Return(ddc::to_hbool(valid_));
}

void HostVariableItem::SetValidity(ddc::HBool valid) {
  auto call = Call("SetValidity", valid);
  if (context_ && context_->reads != nullptr) context_->reads->ConsumedByOther();
  valid_ = Flag(valid);
}

void HostVariableItem::SetHandling(std::int32_t index, ddc::HBool flag) {
  auto call = Call("SetHandling", index, flag);
  CheckIndex(index, 1, "VariableItem.SetHandling");
  (index == ddc::kWriteHandling ? write_ : read_) = Flag(flag);
  // Reports after the flag is stored, so an index that CheckIndex rejects is never reported.
  if (context_ && context_->reads != nullptr) context_->reads->ConsumedByHandling();
}

ddc::Variant HostVariableItem::Value() {
  auto call = Call("Value");
  // The name is recorded as read only when there is a reads recorder and the item has a reference.
  // The value itself comes from CurrentValue either way.
  if (context_ && context_->reads != nullptr && reference_) context_->reads->Add(name());
  return call.Return(CurrentValue());
}

// Swaps in a fresh default type bound to this item's context. It opens no Call, so it is not an
// interface operation of its own.
void HostVariableItem::ResetType() {
  type_ = Ref<HostVariableType>(std::make_shared<HostVariableType>());
  type_->Bind(context_);
}

// Prefers a value stored in the context under the item's name. Without a context, without a
// reference, or with nothing stored, it falls back to DefaultValue for the type's code and size.
ddc::Variant HostVariableItem::CurrentValue() const {
  if (context_ && reference_) {
    if (const ddc::Variant* stored = context_->values.Find(name())) return *stored;
  }
  return DefaultValue(type_->code(), type_->size());
}

// ----- Commands -------------------------------------------------------------------------------

void HostDataItem::SetMask(std::int32_t mask) {
  auto call = Call("SetMask", mask);
  mask_ = mask;
}

void HostDataItem::SetIndexFlag(ddc::HBool flag) {
  auto call = Call("SetIndexFlag", flag);
  index_ = Flag(flag);
}

void HostDataItem::SetInfoFlag(ddc::HBool flag) {
  auto call = Call("SetInfoFlag", flag);
  info_ = Flag(flag);
}

// kind arrives by non-const reference but is only read.
void HostDataItem::SetKind(std::int32_t& kind) {
  auto call = Call("SetKind", kind);
  kind_ = kind;
}

void HostDataItem::SetConstant(const ddc::Variant& value) {
  auto call = Call("SetConstant", value);
  constant_ = value;
}

// The reference is stored as given; an empty one is accepted.
void HostDataItem::SetVariable(Ref<ddc::ItemRef>& ref) {
  auto call = Call("SetVariable", ref);
  variable_ = ref;
}

void HostDataItemList::Add(const Ref<ddc::DataItem>& item, std::int32_t& before,
                           std::int32_t& after) {
  auto call = Call("Add", item, before, after);
  // An empty data item throws before InsertAt runs, so the list never holds one.
  InsertAt(entries_, OwnNonEmpty<HostDataItem>(item, "DataItemList.Add"), before, after,
           "DataItemList.Add");
}

// Request and reply lists start out empty but present, so Request and Reply never return an empty
// reference on a new transaction.
HostTransaction::HostTransaction()
    : request_(std::make_shared<HostDataItemList>()),
      reply_(std::make_shared<HostDataItemList>()) {}

void HostTransaction::SetNumber(std::int32_t number) {
  auto call = Call("SetNumber", number);
  number_ = number;
}

Ref<ddc::DataItemList> HostTransaction::Request() {
  auto call = Call("Request");
  return call.Return(Ref<ddc::DataItemList>(request_));
}

void HostTransaction::SetRequest(const Ref<ddc::DataItemList>& list) {
  auto call = Call("SetRequest", list);
  request_ = Own<HostDataItemList>(list, "Transaction.SetRequest");
}

Ref<ddc::DataItemList> HostTransaction::Reply() {
  auto call = Call("Reply");
  return call.Return(Ref<ddc::DataItemList>(reply_));
}

void HostTransaction::SetReply(const Ref<ddc::DataItemList>& list) {
  auto call = Call("SetReply", list);
  reply_ = Own<HostDataItemList>(list, "Transaction.SetReply");
}

void HostTransactionList::Add(const Ref<ddc::Transaction>& transaction) {
  auto call = Call("Add", transaction);
  // Transactions are appended in call order; empty ones are rejected.
  entries_.push_back(OwnNonEmpty<HostTransaction>(transaction, "TransactionList.Add"));
}

void HostResponseCode::SetValue(std::int32_t value) {
  auto call = Call("SetValue", value);
  value_ = value;
}

void HostResponseCode::SetDescription(const std::string& text) {
  auto call = Call("SetDescription", text);
  description_ = text;
}

void HostResponseCode::SetHelp(const std::string& text) {
  auto call = Call("SetHelp", text);
  help_ = text;
}

void HostResponseCode::SetType(std::int32_t type) {
  auto call = Call("SetType", type);
  type_ = type;
}

void HostResponseCodeList::Add(const Ref<ddc::ResponseCode>& code) {
  auto call = Call("Add", code);
  // Response codes are appended in call order, with no check for duplicate values.
  entries_.push_back(OwnNonEmpty<HostResponseCode>(code, "ResponseCodeList.Add"));
}

// Both lists exist from construction.
HostCommandItem::HostCommandItem()
    : transactions_(std::make_shared<HostTransactionList>()),
      response_codes_(std::make_shared<HostResponseCodeList>()) {}

void HostCommandItem::SetNumber(std::int32_t number) {
  auto call = Call("SetNumber", number);
  number_ = number;
}

Ref<ddc::TransactionList> HostCommandItem::Transactions() {
  auto call = Call("Transactions");
  return call.Return(Ref<ddc::TransactionList>(transactions_));
}

Ref<ddc::ResponseCodeList> HostCommandItem::ResponseCodes() {
  auto call = Call("ResponseCodes");
  return call.Return(Ref<ddc::ResponseCodeList>(response_codes_));
}

void HostCommandItem::SetResponseCodes(const Ref<ddc::ResponseCodeList>& list) {
  auto call = Call("SetResponseCodes", list);
  response_codes_ = Own<HostResponseCodeList>(list, "CommandItem.SetResponseCodes");
}

void HostCommandItem::SetOperation(std::int32_t operation) {
  auto call = Call("SetOperation", operation);
  operation_ = operation;
}

// Replaces the transaction list with a new empty one and binds it to this command's context so it
// shares that context. It opens no Call.
void HostCommandItem::ResetTransactions() {
  transactions_ = Ref<HostTransactionList>(std::make_shared<HostTransactionList>());
  transactions_->Bind(context_);
}

// ----- Menus ----------------------------------------------------------------------------------

void HostMenuEntry::SetItem(const Ref<ddc::ItemRef>& ref) {
  auto call = Call("SetItem", ref);
  item_ = ref;
}

void HostMenuEntry::SetQualifier(std::int32_t& index, ddc::HBool flag) {
  auto call = Call("SetQualifier", index, flag);
  // Menu entries carry two qualifier positions, 0 and 1.
  CheckIndex(index, 1, "MenuEntry.SetQualifier");
  qualifiers_.set(static_cast<std::size_t>(index), Flag(flag));
}

void HostMenuEntryList::Add(const Ref<ddc::MenuEntry>& entry, std::int32_t& before,
                            std::int32_t& after) {
  auto call = Call("Add", entry, before, after);
  // An empty entry is rejected before the insert position is worked out.
  InsertAt(entries_, OwnNonEmpty<HostMenuEntry>(entry, "MenuEntryList.Add"), before, after,
           "MenuEntryList.Add");
}

// The entry list exists from construction, so Entries is never empty on a new menu.
HostMenuItem::HostMenuItem() : entries_(std::make_shared<HostMenuEntryList>()) {}

Ref<ddc::MenuEntryList> HostMenuItem::Entries() {
  auto call = Call("Entries");
  return call.Return(Ref<ddc::MenuEntryList>(entries_));
}

void HostMenuItem::SetEntries(const Ref<ddc::MenuEntryList>& list) {
  auto call = Call("SetEntries", list);
  entries_ = Own<HostMenuEntryList>(list, "MenuItem.SetEntries");
}

void HostMenuItem::SetLabel(const std::string& text) {
  auto call = Call("SetLabel", text);
  label_ = text;
}

// ----- Methods --------------------------------------------------------------------------------

void HostMethodClassFlags::SetFlag(std::int32_t& index, ddc::HBool flag) {
  auto call = Call("SetFlag", index, flag);
  // MethodClassFlags accepts positions 0..10. touched_ is set only after the index passes, so a
  // rejected call leaves it false.
  CheckIndex(index, 10, "MethodClassFlags.SetFlag");
  touched_ = true;
  flags_.set(static_cast<std::size_t>(index), Flag(flag));
}

// The flags object exists from construction, so ClassFlags always has something to return.
HostMethodItem::HostMethodItem() : class_flags_(std::make_shared<HostMethodClassFlags>()) {}

Ref<ddc::MethodClassFlags> HostMethodItem::ClassFlags() {
  auto call = Call("ClassFlags");
  return call.Return(Ref<ddc::MethodClassFlags>(class_flags_));
}

void HostMethodItem::SetLabel(const std::string& text) {
  auto call = Call("SetLabel", text);
  label_ = text;
}

void HostMethodItem::SetHelp(const std::string& text) {
  auto call = Call("SetHelp", text);
  help_ = text;
}

ddc::HBool HostMethodItem::IsValid() {
  auto call = Call("IsValid");
  return call.Return(ddc::to_hbool(valid_));
}

// ----- Relations, arrays, collections -----------------------------------------------------------

void HostItemRefList::Add(Ref<ddc::ItemRef>& ref) {
  auto call = Call("Add", ref);
  // Any reference is appended, including an empty one and duplicates.
  entries_.push_back(ref);
}

// Refresh and trigger lists are separate objects created here, so each can be read before it is
// set.
HostRelationItem::HostRelationItem()
    : refresh_(std::make_shared<HostItemRefList>()),
      trigger_(std::make_shared<HostItemRefList>()) {}

Ref<ddc::ItemRefList> HostRelationItem::RefreshItems() {
  auto call = Call("RefreshItems");
  return call.Return(Ref<ddc::ItemRefList>(refresh_));
}

void HostRelationItem::SetRefreshItems(const Ref<ddc::ItemRefList>& list) {
  auto call = Call("SetRefreshItems", list);
  refresh_ = Own<HostItemRefList>(list, "RelationItem.SetRefreshItems");
}

Ref<ddc::ItemRefList> HostRelationItem::TriggerItems() {
  auto call = Call("TriggerItems");
  return call.Return(Ref<ddc::ItemRefList>(trigger_));
}

void HostRelationItem::SetTriggerItems(const Ref<ddc::ItemRefList>& list) {
  auto call = Call("SetTriggerItems", list);
  trigger_ = Own<HostItemRefList>(list, "RelationItem.SetTriggerItems");
}

void HostArrayElement::GetIndex(std::int32_t& index) {
  auto call = Call("GetIndex", index);
  // Answers through the out parameter. An element whose index was never set reports 0, which
  // callers cannot tell apart from a real index 0.
  index = index_.value_or(0);
}

void HostArrayElement::SetIndex(std::int32_t index) {
  auto call = Call("SetIndex", index);
  index_ = index;
}

void HostArrayElement::SetDescription(const std::string& text) {
  auto call = Call("SetDescription", text);
  description_ = text;
}

void HostArrayElement::SetHelp(const std::string& text) {
  auto call = Call("SetHelp", text);
  help_ = text;
}

void HostArrayElement::SetItem(const Ref<ddc::ItemRef>& ref) {
  auto call = Call("SetItem", ref);
  item_ = ref;
}

void HostArrayElementList::Add(const Ref<ddc::ArrayElement>& element, std::int32_t& before,
                               std::int32_t& after) {
  auto call = Call("Add", element, before, after);
  // An empty element throws before InsertAt.
  InsertAt(entries_, OwnNonEmpty<HostArrayElement>(element, "ArrayElementList.Add"), before, after,
           "ArrayElementList.Add");
}

std::int32_t HostArrayElementList::Count() {
  auto call = Call("Count");
  return call.Return(static_cast<std::int32_t>(entries_.size()));
}

// Position must be 0..size-1. The negative test comes first, so the size_t cast only ever sees
// non-negative values. With three elements, position 3 throws "... position 3 is outside the list
// of 3 elements".
Ref<ddc::ArrayElement> HostArrayElementList::Item(std::int32_t position) {
  auto call = Call("Item", position);
  if (position < 0 || static_cast<std::size_t>(position) >= entries_.size()) {
    throw ddc::HostError("ArrayElementList.Item: position " + std::to_string(position) +
                         " is outside the list of " + std::to_string(entries_.size()) +
                         " elements");
  }
  return call.Return(Ref<ddc::ArrayElement>(entries_[static_cast<std::size_t>(position)]));
}

// The element list exists from construction.
HostArrayItem::HostArrayItem() : elements_(std::make_shared<HostArrayElementList>()) {}

void HostArrayItem::SetHelp(const std::string& text) {
  auto call = Call("SetHelp", text);
  help_ = text;
}

Ref<ddc::ArrayElementList> HostArrayItem::Elements() {
  auto call = Call("Elements");
  return call.Return(Ref<ddc::ArrayElementList>(elements_));
}

void HostArrayItem::SetElements(const Ref<ddc::ArrayElementList>& list) {
  auto call = Call("SetElements", list);
  elements_ = Own<HostArrayElementList>(list, "ArrayItem.SetElements");
}

void HostCollectionMember::SetName(const std::string& name) {
  auto call = Call("SetName", name);
  name_ = name;
}

void HostCollectionMember::SetDescription(const std::string& text) {
  auto call = Call("SetDescription", text);
  description_ = text;
}

void HostCollectionMember::SetHelp(const std::string& text) {
  auto call = Call("SetHelp", text);
  help_ = text;
}

void HostCollectionMember::SetItem(const Ref<ddc::ItemRef>& ref) {
  auto call = Call("SetItem", ref);
  item_ = ref;
}

void HostCollectionMemberList::Add(Ref<ddc::CollectionMember>& member) {
  auto call = Call("Add", member);
  // Members are appended in call order. Member resolution later returns the first member with a
  // given name, so a later duplicate name is never reached.
  entries_.push_back(OwnNonEmpty<HostCollectionMember>(member, "CollectionMemberList.Add"));
}

// The member list exists from construction, so Members returns a list before SetMembers.
HostCollectionItem::HostCollectionItem() : members_(std::make_shared<HostCollectionMemberList>()) {}

Ref<ddc::CollectionMemberList> HostCollectionItem::Members() {
  auto call = Call("Members");
  return call.Return(Ref<ddc::CollectionMemberList>(members_));
}

void HostCollectionItem::SetMembers(const Ref<ddc::CollectionMemberList>& list) {
  auto call = Call("SetMembers", list);
  members_ = Own<HostCollectionMemberList>(list, "CollectionItem.SetMembers");
}

void HostCollectionItem::SetLabel(const std::string& text) {
  auto call = Call("SetLabel", text);
  label_ = text;
}

// ----- Item table, reporter, kernel, model ----------------------------------------------------

Ref<ddc::ItemEntry> HostItemTable::Find(const Ref<ddc::ItemRef>& ref) {
  auto call = Call("Find", ref);
  Ref<ddc::ItemEntry> found;
  // An empty reference gives an empty result without touching the table. Otherwise the entry is
  // looked up by the reference's name and kind.
  if (auto key = RefKey(ref)) found = FindEntry(key->first, key->second);
  return call.Return(found);
}

void HostItemTable::Add(const Ref<ddc::ItemEntry>& entry) {
  auto call = Call("Add", entry);
  Ref<HostItemEntry> own = OwnNonEmpty<HostItemEntry>(entry, "ItemTable.Add");
  // The key comes from the item behind the entry, not from the entry object, so the item must
  // already have a reference when it is added.
  auto key = RefKey(own->base().reference());
  if (!key) {
    throw ddc::HostError(
        "ItemTable.Add: the item has no reference; give it one with SetReference first");
  }
  // index_ is keyed by (kind, name), the reverse of RefKey's order. FindEntry builds its key the
  // same way.
  auto index_key = std::make_pair(key->second, key->first);
  // Adding an item whose name and kind are already present replaces the entry in place and keeps
  // its position. Example: adding var A, var B, then a new var A leaves entries_ as [A2, B] with
  // two keys in index_.
  if (auto it = index_.find(index_key); it != index_.end()) {
    entries_[it->second] = own;
  } else {
    index_.emplace(index_key, entries_.size());
    entries_.push_back(own);
  }
}

// index_ maps each key to a position in entries_, and the two are only changed together in Add. A
// missing key gives an empty reference.
Ref<HostItemEntry> HostItemTable::FindEntry(std::string_view name, std::int32_t kind) const {
  auto it = index_.find(std::make_pair(kind, std::string(name)));
  return it == index_.end() ? Ref<HostItemEntry>() : entries_[it->second];
}

void HostErrorReporter::Report(std::string& text) {
  auto call = Call("Report", text);
  // A muted reporter still opens the Call but drops the text.
  if (!muted_) texts_.push_back(text);
}

// The reference's own kind must equal the kind asked for. A reference to method "x" passed to
// LookupVariable gives an empty result even if a variable "x" exists.
Ref<HostItemEntry> HostKernel::Lookup(const Ref<ddc::ItemRef>& ref, std::int32_t kind) const {
  auto key = RefKey(ref);
  if (!key || key->second != kind) return {};
  return table_->FindEntry(key->first, kind);
}

Ref<ddc::VariableItem> HostKernel::LookupVariable(const Ref<ddc::ItemRef>& ref) {
  auto call = Call("LookupVariable", ref);
  Ref<HostVariableItem> variable;
  if (auto entry = Lookup(ref, ddc::kVariableKind)) variable = entry->As<HostVariableItem>();
  // The prepare_variable hook, when set, runs on each variable found, before it is returned.
  if (variable && prepare_variable) prepare_variable(*variable);
  return call.Return(Ref<ddc::VariableItem>(variable));
}

Ref<ddc::ArrayItem> HostKernel::LookupArray(const Ref<ddc::ItemRef>& ref) {
  auto call = Call("LookupArray", ref);
  Ref<ddc::ArrayItem> array;
  if (auto entry = Lookup(ref, ddc::kArrayKind)) {
    array = entry->As<HostArrayItem>();
    // Reads recorded for this array's name are merged into the current reads, in the same way as
    // for collections below.
    NoteContainerReads(entry->base().name());
  }
  return call.Return(array);
}

Ref<ddc::CollectionItem> HostKernel::LookupCollection(const Ref<ddc::ItemRef>& ref) {
  auto call = Call("LookupCollection", ref);
  Ref<ddc::CollectionItem> collection;
  if (auto entry = Lookup(ref, ddc::kCollectionKind)) {
    collection = entry->As<HostCollectionItem>();
    NoteContainerReads(entry->base().name());
  }
  return call.Return(collection);
}

// Does nothing without a reads recorder. Otherwise it merges the read set stored in
// container_reads under this container's name, if there is one.
void HostKernel::NoteContainerReads(const std::string& name) const {
  if (!context_ || context_->reads == nullptr) return;
  auto found = context_->container_reads.find(name);
  if (found != context_->container_reads.end()) context_->reads->Merge(found->second);
}

// The index is compared as a number. The Variant is converted to double and compared with each
// element that has an index; the first match wins and elements without an index are skipped. A
// Variant of 2.0 matches index 2, while 2.5 matches nothing. The matched element's item is then
// looked up in the table, and an element with no item or an unknown item gives an empty result.
Ref<HostItemEntry> HostKernel::Element(const Ref<ddc::ArrayItem>& container,
                                       const ddc::Variant& index) const {
  Ref<HostArrayItem> array = OwnNonEmpty<HostArrayItem>(container, "Kernel.ResolveElement");
  const double wanted = index.to_number();
  for (const auto& element : array->elements()->entries()) {
    if (element->index() && static_cast<double>(*element->index()) == wanted) {
      auto key = RefKey(element->item());
      return key ? table_->FindEntry(key->first, key->second) : Ref<HostItemEntry>();
    }
  }
  return {};
}

// Works like Element, but compares each member's name with the Variant converted to a string. The
// first member with that name wins, and members without a name are skipped.
Ref<HostItemEntry> HostKernel::Member(const Ref<ddc::CollectionItem>& container,
                                      const ddc::Variant& member) const {
  Ref<HostCollectionItem> collection =
      OwnNonEmpty<HostCollectionItem>(container, "Kernel.ResolveMember");
  const std::string wanted = member.to_string();
  for (const auto& m : collection->members()->entries()) {
    if (m->name() && *m->name() == wanted) {
      auto key = RefKey(m->item());
      return key ? table_->FindEntry(key->first, key->second) : Ref<HostItemEntry>();
    }
  }
  return {};
}

Ref<ddc::ItemEntry> HostKernel::ResolveElement(const Ref<ddc::ArrayItem>& container,
                                               const ddc::Variant& index) {
  auto call = Call("ResolveElement", container, index);
  return call.Return(Ref<ddc::ItemEntry>(Element(container, index)));
}

Ref<ddc::ItemEntry> HostKernel::ResolveMember(const Ref<ddc::CollectionItem>& container,
                                              const ddc::Variant& member) {
  auto call = Call("ResolveMember", container, member);
  return call.Return(Ref<ddc::ItemEntry>(Member(container, member)));
}

Ref<ddc::MethodItem> HostKernel::LookupMethod(const Ref<ddc::ItemRef>& ref) {
  auto call = Call("LookupMethod", ref);
  Ref<ddc::MethodItem> method;
  if (auto entry = Lookup(ref, ddc::kMethodKind)) method = entry->As<HostMethodItem>();
  return call.Return(method);
}

Ref<ddc::MethodContext> HostComponentModel::GetMethodContext(const Ref<ddc::MethodItem>& obj,
                                                             const std::string& name) {
  auto call = Call("GetMethodContext", obj, name);
  // Each call builds a new method context from this model's context, item table and the given
  // name.
  auto context = MakeHost<HostMethodContext>(context_, table_, name);
  return call.Return(Ref<ddc::MethodContext>(context));
}

Ref<ddc::ItemTable> HostComponentModel::GetItemTable() {
  auto call = Call("GetItemTable");
  return call.Return(Ref<ddc::ItemTable>(table_));
}

Ref<ddc::ErrorReporter> HostComponentModel::GetErrorReporter() {
  auto call = Call("GetErrorReporter");
  return call.Return(Ref<ddc::ErrorReporter>(reporter_));
}

// ----- Parts that come with an object ----------------------------------------------------------

void HostStatusClasses::BindParts(const std::shared_ptr<HostContext>& context) {
  // Each BindParts gives the parts built in its constructor the owner's context, so those parts
  // share the context of the object that holds them.
  output_statuses_->Bind(context);
}

void HostVariableType::BindParts(const std::shared_ptr<HostContext>& context) {
  index_values_->Bind(context);
}

void HostVariableItem::BindParts(const std::shared_ptr<HostContext>& context) {
  class_flags_->Bind(context);
  type_->Bind(context);
}

void HostTransaction::BindParts(const std::shared_ptr<HostContext>& context) {
  request_->Bind(context);
  reply_->Bind(context);
}

void HostCommandItem::BindParts(const std::shared_ptr<HostContext>& context) {
  transactions_->Bind(context);
  response_codes_->Bind(context);
}

void HostMenuItem::BindParts(const std::shared_ptr<HostContext>& context) {
  entries_->Bind(context);
}

void HostMethodItem::BindParts(const std::shared_ptr<HostContext>& context) {
  class_flags_->Bind(context);
}

void HostRelationItem::BindParts(const std::shared_ptr<HostContext>& context) {
  refresh_->Bind(context);
  trigger_->Bind(context);
}

void HostArrayItem::BindParts(const std::shared_ptr<HostContext>& context) {
  elements_->Bind(context);
}

void HostCollectionItem::BindParts(const std::shared_ptr<HostContext>& context) {
  members_->Bind(context);
}

// ----- Class registry -------------------------------------------------------------------------

namespace {

// AddClass registers a factory under the interface's kClassName. Each call to the factory makes a
// new Impl and binds it to the context. The context is captured weakly, so the scope does not keep
// it alive. If the context is already gone, the object is bound to a null owner and no "new" line
// is emitted.
template <class Interface, class Impl>
void AddClass(ddc::ClassScope& scope, const std::shared_ptr<HostContext>& context) {
  std::weak_ptr<HostContext> weak = context;
  scope.add(Interface::kClassName, [weak]() -> Ref<ddc::Object> {
    std::shared_ptr<HostContext> owner = weak.lock();
    auto object = std::make_shared<Impl>();
    object->Bind(owner);
    Ref<Interface> typed{std::shared_ptr<Interface>(object)};
    // The creation is announced only when the recorder is active, and the line is formatted
    // through the typed interface reference.
    if (owner && owner->recorder.Active()) {
      owner->recorder.Emit("new " + detail::Format(owner->recorder, typed));
    }
    return Ref<ddc::Object>(std::shared_ptr<ddc::Object>(typed.shared()));
  });
}

}  // namespace

// Registers thirty-three interface classes in the scope, each paired with its host implementation
// and sharing the same context.
void InstallClasses(ddc::ClassScope& scope, const std::shared_ptr<HostContext>& context) {
  AddClass<ddc::ItemRef, HostItemRef>(scope, context);
  AddClass<ddc::NameList, HostNameList>(scope, context);
  AddClass<ddc::ClassFlags, HostClassFlags>(scope, context);
  AddClass<ddc::EnumEntry, HostEnumEntry>(scope, context);
  AddClass<ddc::OutputStatus, HostOutputStatus>(scope, context);
  AddClass<ddc::OutputStatusList, HostOutputStatusList>(scope, context);
  AddClass<ddc::StatusClasses, HostStatusClasses>(scope, context);
  AddClass<ddc::BitEnumEntry, HostBitEnumEntry>(scope, context);
  AddClass<ddc::IndexValueList, HostIndexValueList>(scope, context);
  AddClass<ddc::VariableType, HostVariableType>(scope, context);
  AddClass<ddc::VariableItem, HostVariableItem>(scope, context);
  AddClass<ddc::DataItem, HostDataItem>(scope, context);
  AddClass<ddc::DataItemList, HostDataItemList>(scope, context);
  AddClass<ddc::Transaction, HostTransaction>(scope, context);
  AddClass<ddc::TransactionList, HostTransactionList>(scope, context);
  AddClass<ddc::ResponseCode, HostResponseCode>(scope, context);
  AddClass<ddc::ResponseCodeList, HostResponseCodeList>(scope, context);
  AddClass<ddc::CommandItem, HostCommandItem>(scope, context);
  AddClass<ddc::MenuEntry, HostMenuEntry>(scope, context);
  AddClass<ddc::MenuEntryList, HostMenuEntryList>(scope, context);
  AddClass<ddc::MenuItem, HostMenuItem>(scope, context);
  AddClass<ddc::EditDisplayItem, HostEditDisplayItem>(scope, context);
  AddClass<ddc::MethodClassFlags, HostMethodClassFlags>(scope, context);
  AddClass<ddc::MethodItem, HostMethodItem>(scope, context);
  AddClass<ddc::ItemRefList, HostItemRefList>(scope, context);
  AddClass<ddc::RelationItem, HostRelationItem>(scope, context);
  AddClass<ddc::ArrayElement, HostArrayElement>(scope, context);
  AddClass<ddc::ArrayElementList, HostArrayElementList>(scope, context);
  AddClass<ddc::ArrayItem, HostArrayItem>(scope, context);
  AddClass<ddc::CollectionMember, HostCollectionMember>(scope, context);
  AddClass<ddc::CollectionMemberList, HostCollectionMemberList>(scope, context);
  AddClass<ddc::CollectionItem, HostCollectionItem>(scope, context);
  AddClass<ddc::CharBuffer, HostCharBuffer>(scope, context);
}

}  // namespace ddhost
