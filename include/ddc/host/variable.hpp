// Variable items and their types, entries and status classes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "ddc/host/core.hpp"

namespace ddc {

/// Type codes of VariableType.SetTypeCode.
enum VariableTypeCode : std::int32_t {
  // These numbers are the codes the host receives through SetTypeCode, which takes a plain int32,
  // so renumbering an entry changes what the host is told; the codes skip 1, 9 and 10, and only
  // the listed ones have names here.
  kFloatType = 0,
  kIntegerType = 2,
  kUnsignedType = 3,
  kEnumeratedType = 4,
  kBitEnumeratedType = 5,
  kIndexType = 6,
  kAsciiType = 7,
  kPackedAsciiType = 8,
  kDateType = 11,
};

/// Handling indices of VariableItem.SetHandling.
enum HandlingIndex : std::int32_t { kWriteHandling = 0, kReadHandling = 1 };

/// Class flags 0 to 12 of a variable.
class DDC_API ClassFlags : public Object {
 public:
  static constexpr std::string_view kClassName = "ClassFlags";
  ~ClassFlags() override;
  // index runs 0 to 12 and is taken by value, so an enum constant or literal can be passed
  // directly, unlike MethodClassFlags::SetFlag.
  virtual void SetFlag(std::int32_t index, HBool flag) = 0;
};

/// One code of an enumeration.
class DDC_API EnumEntry : public Object {
 public:
  static constexpr std::string_view kClassName = "EnumEntry";
  ~EnumEntry() override;
  virtual void SetValue(std::int32_t code) = 0;
  virtual std::string GetDescription() = 0;
  virtual void SetDescription(const std::string& text) = 0;
  virtual void SetHelp(const std::string& text) = 0;
};

/// The effect of a status bit on one output.
class DDC_API OutputStatus : public Object {
 public:
  static constexpr std::string_view kClassName = "OutputStatus";
  ~OutputStatus() override;
  virtual void SetFlag(std::int32_t index, HBool flag) = 0;
  virtual void SetKind(std::int32_t kind) = 0;
};

class DDC_API OutputStatusList : public Object {
 public:
  static constexpr std::string_view kClassName = "OutputStatusList";
  ~OutputStatusList() override;
  virtual void Add(const Ref<OutputStatus>& status) = 0;
};

/// The status classes of one bit.
class DDC_API StatusClasses : public Object {
 public:
  static constexpr std::string_view kClassName = "StatusClasses";
  ~StatusClasses() override;
  // Paired with SetOutputStatuses: the list of OutputStatus objects, each the effect of this bit
  // on one output, added through OutputStatusList::Add.
  virtual Ref<OutputStatusList> OutputStatuses() = 0;
  virtual void SetOutputStatuses(const Ref<OutputStatusList>& list) = 0;
  virtual void SetFlag(std::int32_t index, HBool flag) = 0;
};

/// One bit of a bit enumeration.
class DDC_API BitEnumEntry : public Object {
 public:
  static constexpr std::string_view kClassName = "BitEnumEntry";
  ~BitEnumEntry() override;
  virtual void SetValue(std::int32_t bit) = 0;
  virtual void SetDescription(const std::string& text) = 0;
  virtual void SetHelp(const std::string& text) = 0;
  virtual void SetFunctionalClass(const Ref<ClassFlags>& flags) = 0;
  // Qualified with ddc:: because inside the class the member function's own name, StatusClasses,
  // would be found instead of the type, here and in SetStatusClasses.
  virtual Ref<ddc::StatusClasses> StatusClasses() = 0;
  virtual void SetStatusClasses(const Ref<ddc::StatusClasses>& classes) = 0;
  virtual void SetAction(const Ref<ItemRef>& method) = 0;
};

/// The valid index values of an Index type.
class DDC_API IndexValueList : public Object {
 public:
  static constexpr std::string_view kClassName = "IndexValueList";
  ~IndexValueList() override;
  virtual void Add(const Variant& index) = 0;
};

/// The type description of one variable.
class DDC_API VariableType : public Object {
 public:
  static constexpr std::string_view kClassName = "VariableType";
  ~VariableType() override;
  virtual void SetTypeCode(std::int32_t code) = 0;
  virtual void SetSize(std::int16_t size) = 0;
  virtual void SetArithmeticOption(std::int16_t option) = 0;
  // Takes a range index beside the value, as SetMaxValue does.
  virtual void SetMinValue(std::int32_t range, const Variant& value) = 0;
  virtual void SetMaxValue(std::int32_t range, const Variant& value) = 0;
  virtual void SetScalingFactor(const Variant& factor) = 0;
  virtual void SetDisplayFormat(const std::string& format) = 0;
  virtual void SetEditFormat(const std::string& format) = 0;
  virtual void SetCodeLimit(std::int32_t limit) = 0;
  virtual void SetBitLimit(std::int32_t limit) = 0;
  // Enumeration entries are passed with an int32 code and bit-enumeration entries with a bit
  // number; EnumEntryOf takes a code of the same kind as AddEnumEntry.
  virtual Ref<EnumEntry> EnumEntryOf(std::int32_t code) = 0;
  virtual void AddEnumEntry(std::int32_t code, const Ref<EnumEntry>& entry) = 0;
  virtual void AddBitEnumEntry(std::int32_t bit, const Ref<BitEnumEntry>& entry) = 0;
  virtual Ref<ArrayItem> IndexedArray() = 0;
  virtual void SetIndexedArray(const Ref<ArrayItem>& array) = 0;
  // The valid index values of an Index type (kIndexType), paired with SetIndexValues.
  virtual Ref<IndexValueList> IndexValues() = 0;
  virtual void SetIndexValues(const Ref<IndexValueList>& list) = 0;
};

/// One variable definition.
class DDC_API VariableItem : public Object {
 public:
  static constexpr std::string_view kClassName = "VariableItem";
  ~VariableItem() override;
  // Qualified with ddc:: because the member function ClassFlags hides the type name inside the
  // class.
  virtual Ref<ddc::ClassFlags> ClassFlags() = 0;
  virtual void SetConstantUnit(const std::string& text) = 0;
  virtual void SetHelp(const std::string& text) = 0;
  virtual void SetLabel(const std::string& text) = 0;
  // Each of the four action lists is a NameList of item references; NameList::Add with (0, 0)
  // appends and with (1, 0) inserts in front, so build a list in order with (0, 0).
  virtual void SetPreEditActions(const Ref<NameList>& list) = 0;
  virtual void SetPostEditActions(const Ref<NameList>& list) = 0;
  virtual void SetPostReadActions(const Ref<NameList>& list) = 0;
  virtual void SetPostWriteActions(const Ref<NameList>& list) = 0;
  virtual Ref<VariableType> Type() = 0;
  virtual void SetType(const Ref<VariableType>& type) = 0;
  virtual HBool IsValid() = 0;
  virtual void SetValidity(HBool valid) = 0;
  // index is a HandlingIndex: kWriteHandling 0, kReadHandling 1.
  virtual void SetHandling(std::int32_t index, HBool flag) = 0;
  virtual void SetReference(const Ref<ItemRef>& ref) = 0;
  // The generic ItemEntry view of this variable, the form that ItemTable::Add takes.
  virtual Ref<ItemEntry> AsItem() = 0;
  virtual Variant Value() = 0;
};

}  // namespace ddc
