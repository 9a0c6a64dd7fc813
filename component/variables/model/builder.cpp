// Generic variable builders. The order of the host calls is the contract: function-block
// parameters set validity, classes, label, handling, unit, actions and type; the HART standard
// and host-side variables set help, label, handling, classes, unit and type, some with classes or
// handling moved last.
#include "variables/model/builder.hpp"

#include "frame/item_ref.hpp"

#include <string>

namespace cv80 {

using ddc::kFalse;
using ddc::kTrue;

// Wraps the name in a variable-kind item reference and asks the kernel for it. BorrowedDescription
// reaches other variables through this lookup.
Ref<ddc::VariableItem> Reader::Lookup(std::string_view name) const {
  return kernel_->LookupVariable(NewItemRef(name, ddc::kVariableKind));
}

void SetUnitFromChain(const UnitChain& chain, const Reader& r, ddc::VariableItem& item) {
  for (const UnitText& t : chain.texts) {
    // Example: with a chain of codes 3 then 5 and the selector at 5, the first entry does not
    // match, the second sets its text and the loop returns.
    if (r.Number(chain.selector) == t.code) {
      item.SetConstantUnit(std::string(t.text));
      return;
    }
  }
}

namespace {

// Every build clears class flags 0 to 12 before setting the row's own, so a row's class list
// replaces whatever flags in that range an earlier build left.
constexpr std::int32_t kClassFlagCount = 13;

std::string Text(std::string_view s) { return std::string(s); }

// Kind None leaves validity as it is. Every other kind first sets it true, and only Rule then
// overwrites it with the rule's result, so any non-rule kind ends valid.
void ApplyValidity(const VariableDef& def, const Reader& r, ddc::VariableItem& item) {
  if (def.validity == ValidityKind::None) return;
  item.SetValidity(kTrue);
  if (def.validity == ValidityKind::Rule) item.SetValidity(ddc::to_hbool(def.validity_rule(r)));
}

void ApplyClasses(const VariableDef& def, ddc::VariableItem& item) {
  Ref<ddc::ClassFlags> flags = item.ClassFlags();
  for (std::int32_t i = 0; i < kClassFlagCount; ++i) flags->SetFlag(i, kFalse);
  // Negative entries in the index list are skipped.
  for (std::int8_t i : def.classes.index) {
    if (i >= 0) flags->SetFlag(i, kTrue);
  }
}

// Except for Untouched, read and write are both cleared first, so the item ends with exactly the
// access chosen here. ReadWriteIf gives read and write when write_if holds and read only
// otherwise. Custom starts from no access at all.
void ApplyHandling(const VariableDef& def, const Reader& r, ddc::VariableItem& item) {
  const Handling& h = def.handling;
  if (h.kind == Handling::Untouched) return;
  item.SetHandling(ddc::kWriteHandling, kFalse);
  item.SetHandling(ddc::kReadHandling, kFalse);
  switch (h.kind) {
    case Handling::Untouched: break;
    case Handling::Read: item.SetHandling(ddc::kReadHandling, kTrue); break;
    case Handling::Write: item.SetHandling(ddc::kWriteHandling, kTrue); break;
    case Handling::ReadWrite:
      item.SetHandling(ddc::kReadHandling, kTrue);
      item.SetHandling(ddc::kWriteHandling, kTrue);
      break;
    case Handling::ReadWriteIf:
      if (h.write_if(r)) {
        item.SetHandling(ddc::kReadHandling, kTrue);
        item.SetHandling(ddc::kWriteHandling, kTrue);
      } else {
        item.SetHandling(ddc::kReadHandling, kTrue);
      }
      break;
    case Handling::Custom: h.custom(r, item); break;
  }
}

// Chain and Assignment first write u.text, so that text stays when no code matches. For
// Assignment, the first entry whose code equals the assignment variable picks the chain, and that
// chain then reads its own selector. Example: assignment 2 selects entry 2's chain, whose selector
// code picks the text.
void ApplyUnit(const VariableDef& def, const Reader& r, ddc::VariableItem& item) {
  const Unit& u = def.unit;
  switch (u.kind) {
    case Unit::None: return;
    case Unit::Constant: item.SetConstantUnit(Text(u.text)); return;
    case Unit::Chain:
      item.SetConstantUnit(Text(u.text));
      SetUnitFromChain(u.chain, r, item);
      return;
    case Unit::Custom: u.custom(r, item); return;
    case Unit::Assignment:
      item.SetConstantUnit(Text(u.text));
      for (const UnitByAssignment& a : u.by_assignment) {
        if (r.Number(u.assignment) == a.code) {
          SetUnitFromChain(a.chain, r, item);
          return;
        }
      }
      return;
  }
}

/// A new list filled from the last method to the first, each inserted in front.
Ref<ddc::NameList> ActionNames(ActionList methods) {
  Ref<ddc::NameList> list = ddc::New<ddc::NameList>();
  // Walking backwards while inserting in front restores the given order. For {a, b, c}: c goes in
  // first, then b in front of it, then a, giving a, b, c.
  for (auto it = methods.rbegin(); it != methods.rend(); ++it) {
    Ref<ddc::ItemRef> ref = NewItemRef(*it, ddc::kMethodKind);
    std::int32_t before = 1;
    std::int32_t after = 0;
    list->Add(ref, before, after);
  }
  return list;
}

// An empty list skips its setter, so a row without actions keeps whatever actions the item already
// had.
void ApplyActions(const VariableDef& def, ddc::VariableItem& item) {
  if (!def.pre_edit.empty()) item.SetPreEditActions(ActionNames(def.pre_edit));
  if (!def.post_edit.empty()) item.SetPostEditActions(ActionNames(def.post_edit));
  if (!def.post_read.empty()) item.SetPostReadActions(ActionNames(def.post_read));
  if (!def.post_write.empty()) item.SetPostWriteActions(ActionNames(def.post_write));
}

// A computed limit takes precedence over the stored value, and both are passed on as a 64-bit
// float.
ddc::Variant LimitValue(const Limit& limit, const Reader& r) {
  return ddc::Variant::f64(limit.computed ? limit.computed(r) : *limit.value);
}

/// Scaling 1 and the "%G" formats first, then the variable's own formats, range and factor.
void ApplyArithmetic(const VariableDef& def, const Reader& r, ddc::VariableType& type) {
  type.SetScalingFactor(ddc::Variant::f64(1.0));
  type.SetDisplayFormat("%G");
  type.SetEditFormat("%G");
  type.SetArithmeticOption(0);
  // The defaults above are written on every build, so a row without its own format, option or
  // factor gets "%G", option 0 and scale 1 rather than an earlier value. Limits are set only when
  // present, and only at index 0.
  if (def.display_format) type.SetDisplayFormat(Text(*def.display_format));
  if (def.edit_format) type.SetEditFormat(Text(*def.edit_format));
  if (def.min.present()) type.SetMinValue(0, LimitValue(def.min, r));
  if (def.max.present()) type.SetMaxValue(0, LimitValue(def.max, r));
  if (def.scaling) type.SetScalingFactor(ddc::Variant::f64(*def.scaling));
}

/// The description of a code table's entry: the table variable looked up, its item entry's
/// variable, that variable's type and the entry of the code.
std::string BorrowedDescription(std::string_view table, std::int32_t code, const Reader& r) {
  // Every step must resolve: the table name must be a variable whose type holds an entry for this
  // code.
  return r.Lookup(table)->AsItem()->AsVariable()->Type()->EnumEntryOf(code)->GetDescription();
}

// Entries whose guard fails are left out. For example, with VERSIONINFOAMPLANGUAGEGROUP at 1, only
// English, which has no guard, and the western languages are added. When descriptions are
// borrowed, the row's own text and help are ignored and the help is left empty. Entries go into
// the type object passed in; no clearing happens here.
void AddEntries(const VariableDef& def, const Reader& r, ddc::VariableType& type) {
  for (const EnumDef& e : def.entries) {
    if (e.guard && !e.guard(r)) continue;
    Ref<ddc::EnumEntry> entry = ddc::New<ddc::EnumEntry>();
    entry->SetValue(e.code);
    if (def.borrow_descriptions_from.empty()) {
      entry->SetDescription(Text(e.text));
      entry->SetHelp(Text(e.help));
    } else {
      entry->SetDescription(BorrowedDescription(def.borrow_descriptions_from, e.code, r));
      entry->SetHelp("");
    }
    type.AddEnumEntry(e.code, entry);
  }
}

// Bits have no guards. Help, action and functional class are always cleared. Status classes exist
// only with has_status_classes, and their output-status list is then always created, holding at
// most one status.
void AddBits(const VariableDef& def, const Reader& r, ddc::VariableType& type) {
  for (const BitDef& b : def.bits) {
    Ref<ddc::BitEnumEntry> entry = ddc::New<ddc::BitEnumEntry>();
    entry->SetValue(b.bit);
    entry->SetDescription(def.borrow_descriptions_from.empty()
                              ? Text(b.text)
                              : BorrowedDescription(def.borrow_descriptions_from, b.bit, r));
    entry->SetHelp("");
    entry->SetAction(nullptr);
    entry->SetFunctionalClass(nullptr);
    if (!b.has_status_classes) {
      entry->SetStatusClasses(nullptr);
    } else {
      Ref<ddc::StatusClasses> classes = ddc::New<ddc::StatusClasses>();
      entry->SetStatusClasses(classes);
      classes->SetOutputStatuses(ddc::New<ddc::OutputStatusList>());
      for (std::int8_t i : b.status_classes.index) {
        if (i >= 0) classes->SetFlag(i, kTrue);
      }
      if (b.output_status) {
        Ref<ddc::OutputStatus> status = ddc::New<ddc::OutputStatus>();
        status->SetKind(b.output_status->kind);
        status->SetFlag(0, ddc::to_hbool(b.output_status->flag0));
        status->SetFlag(1, ddc::to_hbool(b.output_status->flag1));
        classes->OutputStatuses()->Add(status);
      }
    }
    type.AddBitEnumEntry(b.bit, entry);
  }
}

// The indexed array is looked up by name. A fresh index list then receives one 16-bit value per
// array element, in element order, with each index narrowed to std::int16_t.
void AddIndexValues(const VariableDef& def, const Reader& r, ddc::VariableType& type) {
  type.SetIndexedArray(
      r.Kernel()->LookupArray(NewItemRef(def.indexed_array, ddc::kArrayKind))->AsItem()->AsArray());
  type.SetIndexValues(ddc::New<ddc::IndexValueList>());
  Ref<ddc::ArrayElementList> elements = type.IndexedArray()->Elements();
  Ref<ddc::IndexValueList> values = type.IndexValues();
  const std::int32_t count = elements->Count();
  for (std::int32_t i = 0; i < count; ++i) {
    std::int32_t index = 0;
    elements->Item(i)->GetIndex(index);
    values->Add(ddc::Variant::i16(static_cast<std::int16_t>(index)));
  }
}

// Only float and integer get a new type object. Every other handled code edits the type the item
// already has, so those items must arrive with a type. For the arithmetic kinds, size is set only
// for integers. Type codes not listed leave the type untouched.
void ApplyType(const VariableDef& def, const Reader& r, ddc::VariableItem& item) {
  switch (def.type) {
    case ddc::kFloatType:
    case ddc::kIntegerType: {
      // Each build starts from a fresh type object.
      Ref<ddc::VariableType> type = ddc::New<ddc::VariableType>();
      item.SetType(type);
      type->SetTypeCode(def.type);
      if (def.type == ddc::kIntegerType) type->SetSize(def.size);
      ApplyArithmetic(def, r, *type);
      return;
    }
    case ddc::kUnsignedType: {
      Ref<ddc::VariableType> type = item.Type();
      type->SetTypeCode(def.type);
      type->SetSize(def.size);
      ApplyArithmetic(def, r, *type);
      return;
    }
    case ddc::kEnumeratedType: {
      Ref<ddc::VariableType> type = item.Type();
      type->SetTypeCode(def.type);
      type->SetSize(def.size);
      type->SetCodeLimit(def.code_limit);
      AddEntries(def, r, *type);
      return;
    }
    case ddc::kBitEnumeratedType: {
      Ref<ddc::VariableType> type = item.Type();
      type->SetTypeCode(def.type);
      type->SetSize(def.size);
      type->SetBitLimit(def.bit_limit);
      AddBits(def, r, *type);
      return;
    }
    case ddc::kIndexType: {
      Ref<ddc::VariableType> type = item.Type();
      type->SetTypeCode(def.type);
      type->SetSize(def.size);
      AddIndexValues(def, r, *type);
      return;
    }
    case ddc::kAsciiType:
    case ddc::kPackedAsciiType:
    case ddc::kDateType: {
      Ref<ddc::VariableType> type = item.Type();
      type->SetTypeCode(def.type);
      type->SetSize(def.size);
      return;
    }
    default: return;
  }
}

void BuildFunctionBlock(const VariableDef& def, const Reader& r, ddc::VariableItem& item) {
  ApplyValidity(def, r, item);
  ApplyClasses(def, item);
  // Label and help are set only when the row gives them, so an absent one keeps the item's current
  // text.
  if (def.label) item.SetLabel(Text(*def.label));
  if (def.help) item.SetHelp(Text(*def.help));
  ApplyHandling(def, r, item);
  ApplyUnit(def, r, item);
  ApplyActions(def, item);
  ApplyType(def, r, item);
}

// Unlike the function-block order, help comes before label and the type before the actions. With
// both flags set, classes are applied after the actions and handling last of all.
void BuildHart(const VariableDef& def, const Reader& r, ddc::VariableItem& item) {
  ApplyValidity(def, r, item);
  if (def.help) item.SetHelp(Text(*def.help));
  if (def.label) item.SetLabel(Text(*def.label));
  if (!def.handling_last) ApplyHandling(def, r, item);
  if (!def.classes_last) ApplyClasses(def, item);
  ApplyUnit(def, r, item);
  ApplyType(def, r, item);
  ApplyActions(def, item);
  if (def.classes_last) ApplyClasses(def, item);
  if (def.handling_last) ApplyHandling(def, r, item);
}

}  // namespace

Ref<ddc::VariableItem> BuildVariableAttributes(const VariableDef& def,
                                               const Ref<ddc::Kernel>& kernel,
                                               const Ref<ddc::ComponentModel>&,
                                               Ref<ddc::VariableItem>& item) {
  // One Reader serves every step of this build. Shape None returns the item unchanged, and the
  // item passed in is always the one returned.
  const Reader r(kernel);
  switch (def.shape) {
    case Shape::None: break;
    case Shape::FunctionBlock: BuildFunctionBlock(def, r, *item); break;
    case Shape::Hart: BuildHart(def, r, *item); break;
  }
  return item;
}

Ref<ddc::VariableItem> BuildVariableValidity(const VariableDef& def, const Ref<ddc::Kernel>& kernel,
                                             const Ref<ddc::ComponentModel>&,
                                             Ref<ddc::VariableItem>& item) {
  // Only the validity step runs, behind the same shape check as the full build.
  if (def.shape == Shape::None) return item;
  ApplyValidity(def, Reader(kernel), *item);
  return item;
}

}  // namespace cv80
