// The host objects that a component fills and reads: items, their parts, lists, the item table,
// the kernel and the component model.
//
// Every class implements one host interface. Its public interface operations are what a
// component calls: each logs itself through the host's recorder (when a trace is running) and
// then does its work. Host code reads and changes the objects through the plain accessors below
// the interface operations, which log nothing.
#pragma once

#include <algorithm>
#include <array>
#include <bitset>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ddc/host/all.hpp"
#include "ddhost/recorder.hpp"
#include "ddhost/session.hpp"
#include "ddhost/values.hpp"

namespace ddhost {

/// The variables whose current values requests read, each once, in the order first read. A read
/// that a variable's handling consumed (the builder set a handling flag right after it) is told
/// apart: a host that only reads the variable need not fetch what decides whether it may write.
class ValueReads {
 public:
  void Add(const std::string& name) {
    if (seen_.insert(name).second) order_.push_back(name);
    ++uses_[name];
    pending_.push_back(name);
  }
  /// The reads since the last setter belonged to a handling flag.
  void ConsumedByHandling() {
    for (const std::string& name : pending_) ++handling_uses_[name];
    pending_.clear();
  }
  /// The reads since the last setter belonged to something else (a label, the type, a unit).
  void ConsumedByOther() { pending_.clear(); }
  void Merge(const ValueReads& other) {
    for (const std::string& name : other.order_) {
      if (seen_.insert(name).second) order_.push_back(name);
    }
    for (const auto& [name, count] : other.uses_) uses_[name] += count;
    for (const auto& [name, count] : other.handling_uses_) handling_uses_[name] += count;
  }
  bool Contains(const std::string& name) const { return seen_.count(name) != 0; }
  /// Whether every read of the name decided a handling flag and nothing else.
  bool OnlyForHandling(const std::string& name) const {
    auto uses = uses_.find(name);
    auto handling = handling_uses_.find(name);
    return uses != uses_.end() && handling != handling_uses_.end() &&
           handling->second >= uses->second;
  }
  const std::vector<std::string>& names() const { return order_; }
  bool empty() const { return order_.empty(); }

 private:
  std::set<std::string, std::less<>> seen_;
  std::vector<std::string> order_;
  std::map<std::string, int, std::less<>> uses_;
  std::map<std::string, int, std::less<>> handling_uses_;
  std::vector<std::string> pending_;
};

/// What the objects of one host share: the call log, the current values and method settings.
struct HostContext {
  Recorder recorder;
  ValueStore values;
  MethodSession methods;
  Secrets secrets;
  /// Where the values that components read are noted while the host learns what a request
  /// depends on; nothing when nobody is listening.
  ValueReads* reads = nullptr;
  /// What each array and collection read when it was last built: a request that looks the
  /// container up depends on those values as much as on the ones it reads itself.
  std::map<std::string, ValueReads, std::less<>> container_reads;
};

/// Notes every value read into `into` for its lifetime; what it noted also counts for an
/// enclosing capture.
class ReadCapture {
 public:
  ReadCapture(HostContext& context, ValueReads& into)
      : context_(context), outer_(context.reads), into_(into) {
    context_.reads = &into_;
  }
  ~ReadCapture() {
    context_.reads = outer_;
    if (outer_ != nullptr) outer_->Merge(into_);
  }
  ReadCapture(const ReadCapture&) = delete;
  ReadCapture& operator=(const ReadCapture&) = delete;

 private:
  HostContext& context_;
  ValueReads* outer_;
  ValueReads& into_;
};

/// Reads made for the host's own bookkeeping count for no request.
class ReadPause {
 public:
  explicit ReadPause(HostContext& context) : context_(context), outer_(context.reads) {
    context_.reads = nullptr;
  }
  ~ReadPause() { context_.reads = outer_; }
  ReadPause(const ReadPause&) = delete;
  ReadPause& operator=(const ReadPause&) = delete;

 private:
  HostContext& context_;
  ValueReads* outer_;
};

/// The part of every host object that is not an interface: its host and its identity.
class HostBase : public std::enable_shared_from_this<HostBase> {
 public:
  virtual ~HostBase() = default;
  void Bind(std::shared_ptr<HostContext> context) {
    context_ = std::move(context);
    BindParts(context_);
  }
  const std::shared_ptr<HostContext>& Context() const { return context_; }

 protected:
  /// Binds the parts that come with the object (its default lists, flags, type).
  virtual void BindParts(const std::shared_ptr<HostContext>&) {}
  /// The recorder while a trace is running and not paused, else nullptr.
  Recorder* ActiveRecorder() const {
    return context_ && context_->recorder.Active() ? &context_->recorder : nullptr;
  }

  std::shared_ptr<HostContext> context_;
};

/// A host object implementing Interface; Call logs one interface operation.
template <class Interface>
class HostObject : public Interface, public HostBase {
 protected:
  template <class... Args>
  CallLog<Args...> Call(std::string_view op, const Args&... args) const {
    Recorder* recorder = ActiveRecorder();
    std::shared_ptr<const void> self;
    if (recorder != nullptr) self = weak_from_this().lock();
    return CallLog<Args...>(recorder, std::move(self), Identity(this), Interface::kClassName, op,
                            args...);
  }
};

using ddc::Ref;

/// The object of a host class behind an interface reference: empty for an empty reference;
/// throws HostError for an object that another party made.
template <class Impl, class Interface>
Ref<Impl> Own(const ddc::Ref<Interface>& ref, std::string_view where) {
  if (!ref) return {};
  auto impl = std::dynamic_pointer_cast<Impl>(ref.shared());
  if (!impl) {
    throw ddc::HostError(std::string(where) + ": the " + std::string(Interface::kClassName) +
                         " given was not made by this host");
  }
  return Ref<Impl>(impl);
}

/// Inserts into a positional list: (0, 0) appends, (b, 0) inserts before the b-th entry (1 in
/// front), (0, a) inserts after the a-th entry. Throws HostError for other positions.
template <class T>
void InsertAt(std::vector<T>& list, T value, std::int32_t before, std::int32_t after,
              std::string_view where);

// ---------------------------------------------------------------------------------------------
// Item references, name lists, entries

class HostItemRef final : public HostObject<ddc::ItemRef> {
 public:
  HostItemRef() = default;
  HostItemRef(std::string name, std::int32_t kind) : name_(std::move(name)), kind_(kind) {}

  std::string GetName() override;
  std::int32_t GetKind() override;
  void Assign(std::string& name, std::int32_t& kind) override;

  const std::string& name() const { return name_; }
  std::int32_t kind() const { return kind_; }

 private:
  std::string name_;
  std::int32_t kind_ = -1;
};

/// The name and kind of a reference, read without logging; nothing for an empty reference.
std::optional<std::pair<std::string, std::int32_t>> RefKey(const Ref<ddc::ItemRef>& ref);

class HostNameList final : public HostObject<ddc::NameList> {
 public:
  void Add(const Ref<ddc::ItemRef>& ref, std::int32_t& before, std::int32_t& after) override;
  const std::vector<Ref<ddc::ItemRef>>& entries() const { return entries_; }

 private:
  std::vector<Ref<ddc::ItemRef>> entries_;
};

class HostItemEntry;

/// The part that every item object has: its reference and its entry in the item table.
class HostItemBase {
 public:
  virtual ~HostItemBase() = default;
  const Ref<ddc::ItemRef>& reference() const { return reference_; }
  /// The item's name from its reference, or "" without one.
  std::string name() const;
  virtual std::int32_t item_kind() const = 0;
  /// The item's one entry (made on first use).
  Ref<HostItemEntry> entry();

 protected:
  virtual Ref<ddc::Object> self_object() = 0;
  Ref<ddc::ItemRef> reference_;
  std::weak_ptr<HostItemEntry> entry_;
};

/// An item object of kind Kind implementing Interface.
template <class Interface, std::int32_t Kind>
class HostItem : public HostObject<Interface>, public HostItemBase {
 public:
  void SetReference(const Ref<ddc::ItemRef>& ref) override {
    auto call = this->Call("SetReference", ref);
    reference_ = ref;
  }
  Ref<ddc::ItemEntry> AsItem() override {
    auto call = this->Call("AsItem");
    return call.Return(Ref<ddc::ItemEntry>(entry()));
  }
  std::int32_t item_kind() const override { return Kind; }

 protected:
  Ref<ddc::Object> self_object() override {
    auto self = std::dynamic_pointer_cast<Interface>(this->shared_from_this());
    return Ref<ddc::Object>(std::shared_ptr<ddc::Object>(self));
  }
};

/// The host's generic view of one item. It keeps the item alive; the item knows it weakly.
class HostItemEntry final : public HostObject<ddc::ItemEntry> {
 public:
  HostItemEntry(Ref<ddc::Object> item, HostItemBase* base) : item_(std::move(item)), base_(base) {}

  Ref<ddc::ItemRef> Reference() override;
  Ref<ddc::VariableItem> AsVariable() override;
  Ref<ddc::MethodItem> AsMethod() override;
  Ref<ddc::ArrayItem> AsArray() override;
  Ref<ddc::CollectionItem> AsCollection() override;

  const Ref<ddc::Object>& item() const { return item_; }
  HostItemBase& base() const { return *base_; }
  /// The item object as its host class, or an empty Ref when it is of another kind.
  template <class Impl>
  Ref<Impl> As() const {
    return Ref<Impl>(std::dynamic_pointer_cast<Impl>(item_.shared()));
  }

 private:
  Ref<ddc::Object> item_;
  HostItemBase* base_;
};

// ---------------------------------------------------------------------------------------------
// Variables

/// The class flag of variables that the host keeps and the device has no copy of.
inline constexpr std::size_t kLocalClassFlag = 12;

class HostClassFlags final : public HostObject<ddc::ClassFlags> {
 public:
  void SetFlag(std::int32_t index, ddc::HBool flag) override;
  const std::bitset<13>& flags() const { return flags_; }

 private:
  std::bitset<13> flags_;
};

class HostEnumEntry final : public HostObject<ddc::EnumEntry> {
 public:
  void SetValue(std::int32_t code) override;
  std::string GetDescription() override;
  void SetDescription(const std::string& text) override;
  void SetHelp(const std::string& text) override;

  const std::optional<std::int32_t>& value() const { return value_; }
  const std::optional<std::string>& description() const { return description_; }
  const std::optional<std::string>& help() const { return help_; }

 private:
  std::optional<std::int32_t> value_;
  std::optional<std::string> description_;
  std::optional<std::string> help_;
};

class HostOutputStatus final : public HostObject<ddc::OutputStatus> {
 public:
  void SetFlag(std::int32_t index, ddc::HBool flag) override;
  void SetKind(std::int32_t kind) override;

  const std::optional<std::int32_t>& kind() const { return kind_; }
  const std::bitset<2>& flags() const { return flags_; }

 private:
  std::optional<std::int32_t> kind_;
  std::bitset<2> flags_;
};

class HostOutputStatusList final : public HostObject<ddc::OutputStatusList> {
 public:
  void Add(const Ref<ddc::OutputStatus>& status) override;
  const std::vector<Ref<HostOutputStatus>>& entries() const { return entries_; }

 private:
  std::vector<Ref<HostOutputStatus>> entries_;
};

/// The status classes of one bit: flags 0 to 15 (the HART status classes) and output statuses.
class HostStatusClasses final : public HostObject<ddc::StatusClasses> {
 public:
  HostStatusClasses();
  Ref<ddc::OutputStatusList> OutputStatuses() override;
  void SetOutputStatuses(const Ref<ddc::OutputStatusList>& list) override;
  void SetFlag(std::int32_t index, ddc::HBool flag) override;

  const Ref<HostOutputStatusList>& output_statuses() const { return output_statuses_; }
  const std::bitset<16>& flags() const { return flags_; }

 protected:
  void BindParts(const std::shared_ptr<HostContext>& context) override;

 private:
  Ref<HostOutputStatusList> output_statuses_;
  std::bitset<16> flags_;
};

class HostBitEnumEntry final : public HostObject<ddc::BitEnumEntry> {
 public:
  void SetValue(std::int32_t bit) override;
  void SetDescription(const std::string& text) override;
  void SetHelp(const std::string& text) override;
  void SetFunctionalClass(const Ref<ddc::ClassFlags>& flags) override;
  Ref<ddc::StatusClasses> StatusClasses() override;
  void SetStatusClasses(const Ref<ddc::StatusClasses>& classes) override;
  void SetAction(const Ref<ddc::ItemRef>& method) override;

  const std::optional<std::int32_t>& value() const { return value_; }
  const std::optional<std::string>& description() const { return description_; }
  const std::optional<std::string>& help() const { return help_; }
  /// Empty until the component attaches status classes.
  const Ref<HostStatusClasses>& status_classes() const { return status_classes_; }
  const Ref<ddc::ItemRef>& action() const { return action_; }

 private:
  std::optional<std::int32_t> value_;
  std::optional<std::string> description_;
  std::optional<std::string> help_;
  Ref<ddc::ClassFlags> functional_class_;
  Ref<HostStatusClasses> status_classes_;
  Ref<ddc::ItemRef> action_;
};

class HostIndexValueList final : public HostObject<ddc::IndexValueList> {
 public:
  void Add(const ddc::Variant& index) override;
  const std::vector<ddc::Variant>& entries() const { return entries_; }

 private:
  std::vector<ddc::Variant> entries_;
};

class HostArrayItem;

class HostVariableType final : public HostObject<ddc::VariableType> {
 public:
  HostVariableType();
  void SetTypeCode(std::int32_t code) override;
  void SetSize(std::int16_t size) override;
  void SetArithmeticOption(std::int16_t option) override;
  void SetMinValue(std::int32_t range, const ddc::Variant& value) override;
  void SetMaxValue(std::int32_t range, const ddc::Variant& value) override;
  void SetScalingFactor(const ddc::Variant& factor) override;
  void SetDisplayFormat(const std::string& format) override;
  void SetEditFormat(const std::string& format) override;
  void SetCodeLimit(std::int32_t limit) override;
  void SetBitLimit(std::int32_t limit) override;
  Ref<ddc::EnumEntry> EnumEntryOf(std::int32_t code) override;
  void AddEnumEntry(std::int32_t code, const Ref<ddc::EnumEntry>& entry) override;
  void AddBitEnumEntry(std::int32_t bit, const Ref<ddc::BitEnumEntry>& entry) override;
  Ref<ddc::ArrayItem> IndexedArray() override;
  void SetIndexedArray(const Ref<ddc::ArrayItem>& array) override;
  Ref<ddc::IndexValueList> IndexValues() override;
  void SetIndexValues(const Ref<ddc::IndexValueList>& list) override;

  /// True once anything was set on this type object.
  bool touched() const { return touched_; }
  const std::optional<std::int32_t>& code() const { return code_; }
  const std::optional<std::int16_t>& size() const { return size_; }
  const std::optional<std::int16_t>& arithmetic_option() const { return arithmetic_option_; }
  /// Range limits by range index.
  const std::vector<std::pair<std::int32_t, ddc::Variant>>& min_values() const { return min_; }
  const std::vector<std::pair<std::int32_t, ddc::Variant>>& max_values() const { return max_; }
  const std::optional<ddc::Variant>& scaling() const { return scaling_; }
  const std::optional<std::string>& display_format() const { return display_format_; }
  const std::optional<std::string>& edit_format() const { return edit_format_; }
  const std::optional<std::int32_t>& code_limit() const { return code_limit_; }
  const std::optional<std::int32_t>& bit_limit() const { return bit_limit_; }
  /// Entries with the code or bit they were added under, in add order.
  const std::vector<std::pair<std::int32_t, Ref<HostEnumEntry>>>& enum_entries() const {
    return enum_entries_;
  }
  const std::vector<std::pair<std::int32_t, Ref<HostBitEnumEntry>>>& bit_entries() const {
    return bit_entries_;
  }
  const Ref<ddc::ArrayItem>& indexed_array() const { return indexed_array_; }
  const Ref<HostIndexValueList>& index_values() const { return index_values_; }

 protected:
  void BindParts(const std::shared_ptr<HostContext>& context) override;

 private:
  bool touched_ = false;
  std::optional<std::int32_t> code_;
  std::optional<std::int16_t> size_;
  std::optional<std::int16_t> arithmetic_option_;
  std::vector<std::pair<std::int32_t, ddc::Variant>> min_;
  std::vector<std::pair<std::int32_t, ddc::Variant>> max_;
  std::optional<ddc::Variant> scaling_;
  std::optional<std::string> display_format_;
  std::optional<std::string> edit_format_;
  std::optional<std::int32_t> code_limit_;
  std::optional<std::int32_t> bit_limit_;
  std::vector<std::pair<std::int32_t, Ref<HostEnumEntry>>> enum_entries_;
  std::vector<std::pair<std::int32_t, Ref<HostBitEnumEntry>>> bit_entries_;
  Ref<ddc::ArrayItem> indexed_array_;
  Ref<HostIndexValueList> index_values_;
};

/// One variable. A fresh item is valid, may be read and may not be written, and holds an empty
/// type object; every other attribute is unset until a builder sets it.
class HostVariableItem final : public HostItem<ddc::VariableItem, ddc::kVariableKind> {
 public:
  HostVariableItem();
  Ref<ddc::ClassFlags> ClassFlags() override;
  void SetConstantUnit(const std::string& text) override;
  void SetHelp(const std::string& text) override;
  void SetLabel(const std::string& text) override;
  void SetPreEditActions(const Ref<ddc::NameList>& list) override;
  void SetPostEditActions(const Ref<ddc::NameList>& list) override;
  void SetPostReadActions(const Ref<ddc::NameList>& list) override;
  void SetPostWriteActions(const Ref<ddc::NameList>& list) override;
  Ref<ddc::VariableType> Type() override;
  void SetType(const Ref<ddc::VariableType>& type) override;
  ddc::HBool IsValid() override;
  void SetValidity(ddc::HBool valid) override;
  void SetHandling(std::int32_t index, ddc::HBool flag) override;
  ddc::Variant Value() override;

  const std::optional<std::string>& label() const { return label_; }
  const std::optional<std::string>& help() const { return help_; }
  const std::optional<std::string>& unit() const { return unit_; }
  const Ref<HostClassFlags>& class_flags() const { return class_flags_; }
  bool valid() const { return valid_; }
  void set_valid(bool valid) { valid_ = valid; }
  bool readable() const { return read_; }
  bool writable() const { return write_; }
  const Ref<HostVariableType>& type() const { return type_; }
  /// The action lists in the order pre-edit, post-edit, post-read, post-write; empty until set.
  const std::array<Ref<HostNameList>, 4>& actions() const { return actions_; }
  /// The current value: the value store's, else the default of the type.
  ddc::Variant CurrentValue() const;
  /// Gives the item a new, empty type object. Builders of some types fill the type object the
  /// item holds instead of setting a new one, so the host does this before each request.
  void ResetType();
  /// Whether the attributes were computed at least once (host bookkeeping).
  bool computed() const { return computed_; }
  void set_computed() { computed_ = true; }

 protected:
  void BindParts(const std::shared_ptr<HostContext>& context) override;

 private:
  void SetActions(std::size_t which, const char* op, const Ref<ddc::NameList>& list);

  std::optional<std::string> label_;
  std::optional<std::string> help_;
  std::optional<std::string> unit_;
  Ref<HostClassFlags> class_flags_;
  bool valid_ = true;
  bool read_ = true;
  bool write_ = false;
  Ref<HostVariableType> type_;
  std::array<Ref<HostNameList>, 4> actions_;
  bool computed_ = false;
};

// ---------------------------------------------------------------------------------------------
// Commands

class HostDataItem final : public HostObject<ddc::DataItem> {
 public:
  void SetMask(std::int32_t mask) override;
  void SetIndexFlag(ddc::HBool flag) override;
  void SetInfoFlag(ddc::HBool flag) override;
  void SetKind(std::int32_t& kind) override;
  void SetConstant(const ddc::Variant& value) override;
  void SetVariable(Ref<ddc::ItemRef>& ref) override;

  const std::optional<std::int32_t>& kind() const { return kind_; }
  const ddc::Variant& constant() const { return constant_; }
  const Ref<ddc::ItemRef>& variable() const { return variable_; }
  std::int32_t mask() const { return mask_; }
  bool index() const { return index_; }
  bool info() const { return info_; }

 private:
  std::optional<std::int32_t> kind_;
  ddc::Variant constant_;
  Ref<ddc::ItemRef> variable_;
  std::int32_t mask_ = 0;
  bool index_ = false;
  bool info_ = false;
};

class HostDataItemList final : public HostObject<ddc::DataItemList> {
 public:
  void Add(const Ref<ddc::DataItem>& item, std::int32_t& before, std::int32_t& after) override;
  const std::vector<Ref<HostDataItem>>& entries() const { return entries_; }

 private:
  std::vector<Ref<HostDataItem>> entries_;
};

class HostTransaction final : public HostObject<ddc::Transaction> {
 public:
  HostTransaction();
  void SetNumber(std::int32_t number) override;
  Ref<ddc::DataItemList> Request() override;
  void SetRequest(const Ref<ddc::DataItemList>& list) override;
  Ref<ddc::DataItemList> Reply() override;
  void SetReply(const Ref<ddc::DataItemList>& list) override;

  const std::optional<std::int32_t>& number() const { return number_; }
  const Ref<HostDataItemList>& request() const { return request_; }
  const Ref<HostDataItemList>& reply() const { return reply_; }

 protected:
  void BindParts(const std::shared_ptr<HostContext>& context) override;

 private:
  std::optional<std::int32_t> number_;
  Ref<HostDataItemList> request_;
  Ref<HostDataItemList> reply_;
};

class HostTransactionList final : public HostObject<ddc::TransactionList> {
 public:
  void Add(const Ref<ddc::Transaction>& transaction) override;
  const std::vector<Ref<HostTransaction>>& entries() const { return entries_; }

 private:
  std::vector<Ref<HostTransaction>> entries_;
};

class HostResponseCode final : public HostObject<ddc::ResponseCode> {
 public:
  void SetValue(std::int32_t value) override;
  void SetDescription(const std::string& text) override;
  void SetHelp(const std::string& text) override;
  void SetType(std::int32_t type) override;

  const std::optional<std::int32_t>& value() const { return value_; }
  const std::optional<std::int32_t>& type() const { return type_; }
  const std::optional<std::string>& description() const { return description_; }
  const std::optional<std::string>& help() const { return help_; }

 private:
  std::optional<std::int32_t> value_;
  std::optional<std::int32_t> type_;
  std::optional<std::string> description_;
  std::optional<std::string> help_;
};

class HostResponseCodeList final : public HostObject<ddc::ResponseCodeList> {
 public:
  void Add(const Ref<ddc::ResponseCode>& code) override;
  const std::vector<Ref<HostResponseCode>>& entries() const { return entries_; }

 private:
  std::vector<Ref<HostResponseCode>> entries_;
};

/// One command. Its transaction list comes with it; ResetTransactions gives it a new, empty one
/// before each request, since builders append.
class HostCommandItem final : public HostItem<ddc::CommandItem, ddc::kCommandKind> {
 public:
  HostCommandItem();
  void SetNumber(std::int32_t number) override;
  Ref<ddc::TransactionList> Transactions() override;
  Ref<ddc::ResponseCodeList> ResponseCodes() override;
  void SetResponseCodes(const Ref<ddc::ResponseCodeList>& list) override;
  void SetOperation(std::int32_t operation) override;

  const std::optional<std::int32_t>& number() const { return number_; }
  const std::optional<std::int32_t>& operation() const { return operation_; }
  const Ref<HostTransactionList>& transactions() const { return transactions_; }
  const Ref<HostResponseCodeList>& response_codes() const { return response_codes_; }
  void ResetTransactions();

 protected:
  void BindParts(const std::shared_ptr<HostContext>& context) override;

 private:
  std::optional<std::int32_t> number_;
  std::optional<std::int32_t> operation_;
  Ref<HostTransactionList> transactions_;
  Ref<HostResponseCodeList> response_codes_;
};

// ---------------------------------------------------------------------------------------------
// Menus and edit displays

class HostMenuEntry final : public HostObject<ddc::MenuEntry> {
 public:
  void SetItem(const Ref<ddc::ItemRef>& ref) override;
  void SetQualifier(std::int32_t& index, ddc::HBool flag) override;

  const Ref<ddc::ItemRef>& item() const { return item_; }
  const std::bitset<2>& qualifiers() const { return qualifiers_; }

 private:
  Ref<ddc::ItemRef> item_;
  std::bitset<2> qualifiers_;
};

class HostMenuEntryList final : public HostObject<ddc::MenuEntryList> {
 public:
  void Add(const Ref<ddc::MenuEntry>& entry, std::int32_t& before, std::int32_t& after) override;
  const std::vector<Ref<HostMenuEntry>>& entries() const { return entries_; }

 private:
  std::vector<Ref<HostMenuEntry>> entries_;
};

class HostMenuItem final : public HostItem<ddc::MenuItem, ddc::kMenuKind> {
 public:
  HostMenuItem();
  Ref<ddc::MenuEntryList> Entries() override;
  void SetEntries(const Ref<ddc::MenuEntryList>& list) override;
  void SetLabel(const std::string& text) override;

  const std::optional<std::string>& label() const { return label_; }
  const Ref<HostMenuEntryList>& entries() const { return entries_; }

 protected:
  void BindParts(const std::shared_ptr<HostContext>& context) override;

 private:
  std::optional<std::string> label_;
  Ref<HostMenuEntryList> entries_;
};

class HostEditDisplayItem final : public HostItem<ddc::EditDisplayItem, ddc::kEditDisplayKind> {};

// ---------------------------------------------------------------------------------------------
// Methods

class HostMethodClassFlags final : public HostObject<ddc::MethodClassFlags> {
 public:
  void SetFlag(std::int32_t& index, ddc::HBool flag) override;
  /// True once any flag was set or cleared.
  bool touched() const { return touched_; }
  const std::bitset<11>& flags() const { return flags_; }

 private:
  bool touched_ = false;
  std::bitset<11> flags_;
};

/// One method. A fresh item is valid.
class HostMethodItem final : public HostItem<ddc::MethodItem, ddc::kMethodKind> {
 public:
  HostMethodItem();
  Ref<ddc::MethodClassFlags> ClassFlags() override;
  void SetLabel(const std::string& text) override;
  void SetHelp(const std::string& text) override;
  ddc::HBool IsValid() override;

  const std::optional<std::string>& label() const { return label_; }
  const std::optional<std::string>& help() const { return help_; }
  const Ref<HostMethodClassFlags>& class_flags() const { return class_flags_; }
  bool valid() const { return valid_; }

 protected:
  void BindParts(const std::shared_ptr<HostContext>& context) override;

 private:
  std::optional<std::string> label_;
  std::optional<std::string> help_;
  Ref<HostMethodClassFlags> class_flags_;
  bool valid_ = true;
};

// ---------------------------------------------------------------------------------------------
// Relations, arrays, collections

class HostItemRefList final : public HostObject<ddc::ItemRefList> {
 public:
  void Add(Ref<ddc::ItemRef>& ref) override;
  const std::vector<Ref<ddc::ItemRef>>& entries() const { return entries_; }

 private:
  std::vector<Ref<ddc::ItemRef>> entries_;
};

class HostRelationItem final : public HostItem<ddc::RelationItem, ddc::kRelationKind> {
 public:
  HostRelationItem();
  Ref<ddc::ItemRefList> RefreshItems() override;
  void SetRefreshItems(const Ref<ddc::ItemRefList>& list) override;
  Ref<ddc::ItemRefList> TriggerItems() override;
  void SetTriggerItems(const Ref<ddc::ItemRefList>& list) override;

  const Ref<HostItemRefList>& refresh_items() const { return refresh_; }
  const Ref<HostItemRefList>& trigger_items() const { return trigger_; }

 protected:
  void BindParts(const std::shared_ptr<HostContext>& context) override;

 private:
  Ref<HostItemRefList> refresh_;
  Ref<HostItemRefList> trigger_;
};

class HostArrayElement final : public HostObject<ddc::ArrayElement> {
 public:
  void GetIndex(std::int32_t& index) override;
  void SetIndex(std::int32_t index) override;
  void SetDescription(const std::string& text) override;
  void SetHelp(const std::string& text) override;
  void SetItem(const Ref<ddc::ItemRef>& ref) override;

  const std::optional<std::int32_t>& index() const { return index_; }
  const std::optional<std::string>& description() const { return description_; }
  const std::optional<std::string>& help() const { return help_; }
  const Ref<ddc::ItemRef>& item() const { return item_; }

 private:
  std::optional<std::int32_t> index_;
  std::optional<std::string> description_;
  std::optional<std::string> help_;
  Ref<ddc::ItemRef> item_;
};

class HostArrayElementList final : public HostObject<ddc::ArrayElementList> {
 public:
  void Add(const Ref<ddc::ArrayElement>& element, std::int32_t& before,
           std::int32_t& after) override;
  std::int32_t Count() override;
  Ref<ddc::ArrayElement> Item(std::int32_t position) override;
  const std::vector<Ref<HostArrayElement>>& entries() const { return entries_; }

 private:
  std::vector<Ref<HostArrayElement>> entries_;
};

class HostArrayItem final : public HostItem<ddc::ArrayItem, ddc::kArrayKind> {
 public:
  HostArrayItem();
  void SetHelp(const std::string& text) override;
  Ref<ddc::ArrayElementList> Elements() override;
  void SetElements(const Ref<ddc::ArrayElementList>& list) override;

  const std::optional<std::string>& help() const { return help_; }
  const Ref<HostArrayElementList>& elements() const { return elements_; }

 protected:
  void BindParts(const std::shared_ptr<HostContext>& context) override;

 private:
  std::optional<std::string> help_;
  Ref<HostArrayElementList> elements_;
};

class HostCollectionMember final : public HostObject<ddc::CollectionMember> {
 public:
  void SetName(const std::string& name) override;
  void SetDescription(const std::string& text) override;
  void SetHelp(const std::string& text) override;
  void SetItem(const Ref<ddc::ItemRef>& ref) override;

  const std::optional<std::string>& name() const { return name_; }
  const std::optional<std::string>& description() const { return description_; }
  const std::optional<std::string>& help() const { return help_; }
  const Ref<ddc::ItemRef>& item() const { return item_; }

 private:
  std::optional<std::string> name_;
  std::optional<std::string> description_;
  std::optional<std::string> help_;
  Ref<ddc::ItemRef> item_;
};

class HostCollectionMemberList final : public HostObject<ddc::CollectionMemberList> {
 public:
  void Add(Ref<ddc::CollectionMember>& member) override;
  const std::vector<Ref<HostCollectionMember>>& entries() const { return entries_; }

 private:
  std::vector<Ref<HostCollectionMember>> entries_;
};

class HostCollectionItem final : public HostItem<ddc::CollectionItem, ddc::kCollectionKind> {
 public:
  HostCollectionItem();
  Ref<ddc::CollectionMemberList> Members() override;
  void SetMembers(const Ref<ddc::CollectionMemberList>& list) override;
  void SetLabel(const std::string& text) override;

  const std::optional<std::string>& label() const { return label_; }
  const Ref<HostCollectionMemberList>& members() const { return members_; }

 protected:
  void BindParts(const std::shared_ptr<HostContext>& context) override;

 private:
  std::optional<std::string> label_;
  Ref<HostCollectionMemberList> members_;
};

// ---------------------------------------------------------------------------------------------
// Item table, error reporter, kernel, component model

/// The registered items in registration order, found by name and kind.
class HostItemTable final : public HostObject<ddc::ItemTable> {
 public:
  Ref<ddc::ItemEntry> Find(const Ref<ddc::ItemRef>& ref) override;
  /// Registers an item under its reference. Registering a name and kind again replaces the
  /// earlier entry in its place.
  void Add(const Ref<ddc::ItemEntry>& entry) override;

  Ref<HostItemEntry> FindEntry(std::string_view name, std::int32_t kind) const;
  const std::vector<Ref<HostItemEntry>>& entries() const { return entries_; }

 private:
  std::vector<Ref<HostItemEntry>> entries_;
  std::map<std::pair<std::int32_t, std::string>, std::size_t, std::less<>> index_;
};

class HostErrorReporter final : public HostObject<ddc::ErrorReporter> {
 public:
  void Report(std::string& text) override;
  const std::vector<std::string>& texts() const { return texts_; }
  /// While muted, reports are dropped (the host's own preparatory requests).
  void set_muted(bool muted) { muted_ = muted; }
  bool muted() const { return muted_; }
  void clear() { texts_.clear(); }

 private:
  std::vector<std::string> texts_;
  bool muted_ = false;
};

/// Lookups in the item table. A reference finds the item registered under its name and kind;
/// elements and members resolve to the entry of the item they name.
class HostKernel final : public HostObject<ddc::Kernel> {
 public:
  explicit HostKernel(Ref<HostItemTable> table) : table_(std::move(table)) {}
  Ref<ddc::VariableItem> LookupVariable(const Ref<ddc::ItemRef>& ref) override;
  Ref<ddc::ArrayItem> LookupArray(const Ref<ddc::ItemRef>& ref) override;
  Ref<ddc::CollectionItem> LookupCollection(const Ref<ddc::ItemRef>& ref) override;
  Ref<ddc::ItemEntry> ResolveElement(const Ref<ddc::ArrayItem>& container,
                                     const ddc::Variant& index) override;
  Ref<ddc::ItemEntry> ResolveMember(const Ref<ddc::CollectionItem>& container,
                                    const ddc::Variant& member) override;
  Ref<ddc::MethodItem> LookupMethod(const Ref<ddc::ItemRef>& ref) override;

  /// The entry a reference names when it has this kind; empty otherwise.
  Ref<HostItemEntry> Lookup(const Ref<ddc::ItemRef>& ref, std::int32_t kind) const;
  Ref<HostItemEntry> Element(const Ref<ddc::ArrayItem>& container, const ddc::Variant& index) const;
  Ref<HostItemEntry> Member(const Ref<ddc::CollectionItem>& container,
                            const ddc::Variant& member) const;

  /// Run before LookupVariable answers, so that a variable has its attributes.
  std::function<void(HostVariableItem&)> prepare_variable;

 private:
  /// A looked-up container brings along the values its contents were built from.
  void NoteContainerReads(const std::string& name) const;

  Ref<HostItemTable> table_;
};

class HostComponentModel final : public HostObject<ddc::ComponentModel> {
 public:
  HostComponentModel(Ref<HostItemTable> table, Ref<HostErrorReporter> reporter)
      : table_(std::move(table)), reporter_(std::move(reporter)) {}
  Ref<ddc::MethodContext> GetMethodContext(const Ref<ddc::MethodItem>& obj,
                                           const std::string& name) override;
  Ref<ddc::ItemTable> GetItemTable() override;
  Ref<ddc::ErrorReporter> GetErrorReporter() override;

 private:
  Ref<HostItemTable> table_;
  Ref<HostErrorReporter> reporter_;
};

/// Makes an object of a host class bound to a host.
template <class Impl, class... Args>
Ref<Impl> MakeHost(const std::shared_ptr<HostContext>& context, Args&&... args) {
  auto object = std::make_shared<Impl>(std::forward<Args>(args)...);
  object->Bind(context);
  return Ref<Impl>(object);
}

/// Installs, for the lifetime of the scope, the factories of every host class that a component
/// creates (ItemRef, NameList, VariableType, the item objects ...). Objects made through them
/// belong to the given host and are logged as "new X#n" while a trace runs.
void InstallClasses(ddc::ClassScope& scope, const std::shared_ptr<HostContext>& context);

// ---------------------------------------------------------------------------------------------

template <class T>
void InsertAt(std::vector<T>& list, T value, std::int32_t before, std::int32_t after,
              std::string_view where) {
  const auto size = static_cast<std::int64_t>(list.size());
  if (before == 0 && after == 0) {
    list.push_back(std::move(value));
  } else if (after == 0 && before >= 1 && before <= std::max<std::int64_t>(size, 1)) {
    list.insert(list.begin() + (before - 1), std::move(value));
  } else if (before == 0 && after >= 1 && after <= size) {
    list.insert(list.begin() + after, std::move(value));
  } else {
    throw ddc::HostError(std::string(where) + ": cannot add at Before " + std::to_string(before) +
                         ", After " + std::to_string(after) + " in a list of " +
                         std::to_string(size) +
                         " entries; use (0, 0) to append or (1, 0) to insert in front");
  }
}

}  // namespace ddhost
