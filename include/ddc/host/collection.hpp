// Collection items.
#pragma once

#include <string>
#include <string_view>

#include "ddc/host/core.hpp"

namespace ddc {

class DDC_API CollectionMember : public Object {
 public:
  static constexpr std::string_view kClassName = "CollectionMember";
  ~CollectionMember() override;
  virtual void SetName(const std::string& name) = 0;
  virtual void SetDescription(const std::string& text) = 0;
  virtual void SetHelp(const std::string& text) = 0;
  // SetItem points the member at an item reference; Kernel::ResolveMember maps a member name to
  // the entry of the item it names.
  virtual void SetItem(const Ref<ItemRef>& ref) = 0;
};

class DDC_API CollectionMemberList : public Object {
 public:
  static constexpr std::string_view kClassName = "CollectionMemberList";
  ~CollectionMemberList() override;
  // Takes the member by non-const reference, so the caller passes a named Ref variable, not a
  // temporary.
  virtual void Add(Ref<CollectionMember>& member) = 0;
};

class DDC_API CollectionItem : public Object {
 public:
  static constexpr std::string_view kClassName = "CollectionItem";
  ~CollectionItem() override;
  virtual Ref<CollectionMemberList> Members() = 0;
  virtual void SetMembers(const Ref<CollectionMemberList>& list) = 0;
  virtual void SetLabel(const std::string& text) = 0;
  virtual void SetReference(const Ref<ItemRef>& ref) = 0;
  // The generic ItemEntry view of this collection, the form that ItemTable::Add takes.
  virtual Ref<ItemEntry> AsItem() = 0;
};

}  // namespace ddc
