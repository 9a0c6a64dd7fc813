// Host kernel, component model and item references: the host's core objects.
//
// Ownership: host objects are shared; a component keeps no reference beyond the call that gave
// it one. Threading: apartment, one caller thread. Failure: an operation that fails throws
// HostError; using an empty reference throws NullObject.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "ddc/host/fwd.hpp"
#include "ddc/object.hpp"
#include "ddc/variant.hpp"

namespace ddc {

/// Item-kind codes of ItemRef.
enum ItemKind : std::int32_t {
  kVariableKind = 0,
  kCommandKind = 1,
  kMenuKind = 2,
  kEditDisplayKind = 3,
  kMethodKind = 4,
  kRelationKind = 5,
  kArrayKind = 8,
  kCollectionKind = 9,
};

/// A reference to an item by name and item-kind code. Created new by the component.
class DDC_API ItemRef : public Object {
 public:
  static constexpr std::string_view kClassName = "ItemRef";
  ~ItemRef() override;
  virtual std::string GetName() = 0;
  virtual std::int32_t GetKind() = 0;
  virtual void Assign(std::string& name, std::int32_t& kind) = 0;
};

/// The items as they are now, answering with current values.
class DDC_API Kernel : public Object {
 public:
  static constexpr std::string_view kClassName = "Kernel";
  ~Kernel() override;
  virtual Ref<VariableItem> LookupVariable(const Ref<ItemRef>& ref) = 0;
  virtual Ref<ArrayItem> LookupArray(const Ref<ItemRef>& ref) = 0;
  virtual Ref<CollectionItem> LookupCollection(const Ref<ItemRef>& ref) = 0;
  /// The entry of the item that the array element with this index names, or an empty Ref.
  virtual Ref<ItemEntry> ResolveElement(const Ref<ArrayItem>& container, const Variant& index) = 0;
  /// The entry of the item that the collection member of this name names, or an empty Ref.
  virtual Ref<ItemEntry> ResolveMember(const Ref<CollectionItem>& container,
                                       const Variant& member) = 0;
  virtual Ref<MethodItem> LookupMethod(const Ref<ItemRef>& ref) = 0;
};

/// This component's registry at the host.
class DDC_API ComponentModel : public Object {
 public:
  static constexpr std::string_view kClassName = "ComponentModel";
  ~ComponentModel() override;
  virtual Ref<MethodContext> GetMethodContext(const Ref<MethodItem>& obj,
                                              const std::string& name) = 0;
  virtual Ref<ItemTable> GetItemTable() = 0;
  virtual Ref<ErrorReporter> GetErrorReporter() = 0;
};

/// Takes diagnostic texts; nothing is read back.
class DDC_API ErrorReporter : public Object {
 public:
  static constexpr std::string_view kClassName = "ErrorReporter";
  ~ErrorReporter() override;
  virtual void Report(std::string& text) = 0;
};

/// The host's table of registered items.
class DDC_API ItemTable : public Object {
 public:
  static constexpr std::string_view kClassName = "ItemTable";
  ~ItemTable() override;
  virtual Ref<ItemEntry> Find(const Ref<ItemRef>& ref) = 0;
  virtual void Add(const Ref<ItemEntry>& entry) = 0;
};

/// The host's generic view of an item.
class DDC_API ItemEntry : public Object {
 public:
  static constexpr std::string_view kClassName = "ItemEntry";
  ~ItemEntry() override;
  virtual Ref<ItemRef> Reference() = 0;
  virtual Ref<VariableItem> AsVariable() = 0;
  virtual Ref<MethodItem> AsMethod() = 0;
  virtual Ref<ArrayItem> AsArray() = 0;
  virtual Ref<CollectionItem> AsCollection() = 0;
};

/// An ordered list of item references (command list, relation list, action lists).
class DDC_API NameList : public Object {
 public:
  static constexpr std::string_view kClassName = "NameList";
  ~NameList() override;
  /// (0, 0) appends; (1, 0) inserts in front.
  virtual void Add(const Ref<ItemRef>& ref, std::int32_t& before, std::int32_t& after) = 0;
};

}  // namespace ddc
