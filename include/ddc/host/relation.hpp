// Relation items.
#pragma once

#include <string_view>

#include "ddc/host/core.hpp"

namespace ddc {

class DDC_API ItemRefList : public Object {
 public:
  static constexpr std::string_view kClassName = "ItemRefList";
  ~ItemRefList() override;
  // Takes ref by non-const reference, so pass a named Ref<ItemRef>, not a temporary.
  virtual void Add(Ref<ItemRef>& ref) = 0;
};

// Holds two ItemRefList objects, refresh items and trigger items, each with a getter and a setter,
// plus its own reference and ItemEntry view.
class DDC_API RelationItem : public Object {
 public:
  static constexpr std::string_view kClassName = "RelationItem";
  ~RelationItem() override;
  virtual Ref<ItemRefList> RefreshItems() = 0;
  virtual void SetRefreshItems(const Ref<ItemRefList>& list) = 0;
  virtual Ref<ItemRefList> TriggerItems() = 0;
  virtual void SetTriggerItems(const Ref<ItemRefList>& list) = 0;
  virtual void SetReference(const Ref<ItemRef>& ref) = 0;
  virtual Ref<ItemEntry> AsItem() = 0;
};

}  // namespace ddc
