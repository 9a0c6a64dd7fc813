// Menu items and edit displays.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "ddc/host/core.hpp"

namespace ddc {

/// Qualifier indices of MenuEntry.SetQualifier.
enum MenuQualifier : std::int32_t { kDisplayValueQualifier = 0, kReadOnlyQualifier = 1 };

class DDC_API MenuEntry : public Object {
 public:
  static constexpr std::string_view kClassName = "MenuEntry";
  ~MenuEntry() override;
  /// An empty reference when resolution failed.
  virtual void SetItem(const Ref<ItemRef>& ref) = 0;
  virtual void SetQualifier(std::int32_t& index, HBool flag) = 0;
};

class DDC_API MenuEntryList : public Object {
 public:
  static constexpr std::string_view kClassName = "MenuEntryList";
  ~MenuEntryList() override;
  /// (0, 0) appends.
  virtual void Add(const Ref<MenuEntry>& entry, std::int32_t& before, std::int32_t& after) = 0;
};

class DDC_API MenuItem : public Object {
 public:
  static constexpr std::string_view kClassName = "MenuItem";
  ~MenuItem() override;
  virtual Ref<MenuEntryList> Entries() = 0;
  virtual void SetEntries(const Ref<MenuEntryList>& list) = 0;
  virtual void SetLabel(const std::string& text) = 0;
  virtual void SetReference(const Ref<ItemRef>& ref) = 0;
  virtual Ref<ItemEntry> AsItem() = 0;
};

/// An edit display. This component defines none; the interface is here for the data model's
/// ComputeEditDisplayAttrs, which hands it back untouched.
class DDC_API EditDisplayItem : public Object {
 public:
  static constexpr std::string_view kClassName = "EditDisplayItem";
  ~EditDisplayItem() override;
  virtual void SetReference(const Ref<ItemRef>& ref) = 0;
  virtual Ref<ItemEntry> AsItem() = 0;
};

}  // namespace ddc
