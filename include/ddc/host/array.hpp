// Array items.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "ddc/host/core.hpp"

namespace ddc {

// One element of an array: its index and the item it refers to, with description and help text.
// GetIndex passes the index back through its reference parameter instead of returning it.
class DDC_API ArrayElement : public Object {
 public:
  static constexpr std::string_view kClassName = "ArrayElement";
  ~ArrayElement() override;
  virtual void GetIndex(std::int32_t& index) = 0;
  virtual void SetIndex(std::int32_t index) = 0;
  virtual void SetDescription(const std::string& text) = 0;
  virtual void SetHelp(const std::string& text) = 0;
  virtual void SetItem(const Ref<ItemRef>& ref) = 0;
};

// The ordered elements of an array. Item positions count from 0, while each element carries its
// own index, so a position and an index need not be equal.
class DDC_API ArrayElementList : public Object {
 public:
  static constexpr std::string_view kClassName = "ArrayElementList";
  ~ArrayElementList() override;
  /// (0, 0) appends.
  virtual void Add(const Ref<ArrayElement>& element, std::int32_t& before,
                   std::int32_t& after) = 0;
  /// The number of elements; index types read their index values through it.
  virtual std::int32_t Count() = 0;
  /// The element at a position, 0 the first.
  virtual Ref<ArrayElement> Item(std::int32_t position) = 0;
};

// An array item: Elements reads its element list and SetElements replaces it, and SetReference
// attaches an ItemRef as SetItem does for a single element.
class DDC_API ArrayItem : public Object {
 public:
  static constexpr std::string_view kClassName = "ArrayItem";
  ~ArrayItem() override;
  virtual void SetHelp(const std::string& text) = 0;
  virtual Ref<ArrayElementList> Elements() = 0;
  virtual void SetElements(const Ref<ArrayElementList>& list) = 0;
  virtual void SetReference(const Ref<ItemRef>& ref) = 0;
  virtual Ref<ItemEntry> AsItem() = 0;
};

}  // namespace ddc
