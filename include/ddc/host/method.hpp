// Method items.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "ddc/host/core.hpp"

namespace ddc {

/// The eleven class flags 0 to 10 of a method.
class DDC_API MethodClassFlags : public Object {
 public:
  static constexpr std::string_view kClassName = "MethodClassFlags";
  ~MethodClassFlags() override;
  // index runs 0 to 10 and is taken by non-const reference, so it must be a named int32, unlike
  // ClassFlags::SetFlag, which takes its index by value.
  virtual void SetFlag(std::int32_t& index, HBool flag) = 0;
};

class DDC_API MethodItem : public Object {
 public:
  static constexpr std::string_view kClassName = "MethodItem";
  ~MethodItem() override;
  virtual Ref<MethodClassFlags> ClassFlags() = 0;
  virtual void SetLabel(const std::string& text) = 0;
  virtual void SetHelp(const std::string& text) = 0;
  virtual HBool IsValid() = 0;
  virtual void SetReference(const Ref<ItemRef>& ref) = 0;
  // The generic ItemEntry view that ItemTable::Add takes; method items are looked up through
  // Kernel::LookupMethod.
  virtual Ref<ItemEntry> AsItem() = 0;
};

}  // namespace ddc
