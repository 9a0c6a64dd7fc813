// Generic builder of HART commands.
//
// Element and member references are resolved afresh at every build: which variable a parameter
// command moves follows its index variable, and what commands 1, 2, 3 and 14 read follows the
// device's assignment of variables to the dynamic-variable slots.
#include "commands/model/builder.hpp"

#include <string>
#include <string_view>

#include "frame/element_member.hpp"
#include "frame/item_ref.hpp"
#include "variables/model/condition.hpp"

namespace cv80 {
namespace {

using ddc::Ref;

constexpr std::string_view kMustBeVariable = "reference must evaluate to variable";

/// "FILE:POSITION", what the diagnostics about the item begin with.
std::string PlaceOf(const SourcePosition& position) {
  return std::string(position.file).append(":").append(position.at);
}

/// The variable that element i of array A names, i being the index variable's current value.
Ref<ddc::ItemRef> ResolveElement(const DataItemDef& def, const Reader& r,
                                 const Ref<ddc::ComponentModel>& model) {
  Ref<ddc::ArrayItem> elements =
      r.Kernel()->LookupArray(NewItemRef(def.name, ddc::kArrayKind))->AsItem()->AsArray();
  const ddc::Variant index = r.Value(def.index_variable);
  Ref<ddc::ItemEntry> element = r.Kernel()->ResolveElement(elements, index);
  if (!element) {
    ReportAt(model, PlaceOf(def.position), kEvaluatesToNothing);
    return nullptr;
  }
  return element->Reference();
}

/// The variable that a member of a dynamic-variable slot names.
Ref<ddc::ItemRef> ResolveDynamicMember(const DataItemDef& def, const Reader& r,
                                       const Ref<ddc::ComponentModel>& model) {
  const std::string place = PlaceOf(def.position);
  Ref<ddc::ItemEntry> member =
      ResolveElementMember(r, model, "dynamic_variables", def.slot, def.name, place);
  if (!member) return nullptr;
  Ref<ddc::ItemRef> ref = member->Reference();
  if (ref->GetKind() != ddc::kVariableKind) {
    ReportAt(model, place, kMustBeVariable);
    return nullptr;
  }
  return ref;
}

Ref<ddc::DataItem> MakeDataItem(const DataItemDef& def, const Reader& r,
                                const Ref<ddc::ComponentModel>& model) {
  Ref<ddc::DataItem> item = ddc::New<ddc::DataItem>();
  if (def.source == DataItemSource::Constant) {
    std::int32_t kind = ddc::kConstantDataItem;
    item->SetKind(kind);
    item->SetConstant(ddc::Variant::i16(def.constant));
    return item;
  }
  std::int32_t kind = ddc::kVariableDataItem;
  item->SetKind(kind);
  Ref<ddc::ItemRef> variable;
  switch (def.source) {
    case DataItemSource::ArrayElement:
      variable = ResolveElement(def, r, model);
      break;
    case DataItemSource::DynamicMember:
      variable = ResolveDynamicMember(def, r, model);
      break;
    default:
      variable = NewItemRef(def.name, ddc::kVariableKind);
      break;
  }
  item->SetVariable(variable);
  item->SetMask(def.mask);
  if (def.info) item->SetInfoFlag(ddc::kTrue);
  if (def.index) item->SetIndexFlag(ddc::kTrue);
  return item;
}

/// Adds the items from the last to the first, each in front of the ones already there, so
/// that the list reads in wire order.
void AddInWireOrder(std::span<const DataItemDef> items, const Reader& r,
                    const Ref<ddc::ComponentModel>& model, const Ref<ddc::DataItemList>& list) {
  for (auto it = items.rbegin(); it != items.rend(); ++it) {
    Ref<ddc::DataItem> item = MakeDataItem(*it, r, model);
    std::int32_t before = 1;
    std::int32_t after = 0;
    list->Add(item, before, after);
  }
}

constexpr DataItemDef kStatusBytes[] = {Item("response_code"), Item("device_status")};

}  // namespace

Ref<ddc::CommandItem> BuildCommand(const CommandDef& def, const Ref<ddc::Kernel>& kernel,
                                   const Ref<ddc::ComponentModel>& model,
                                   Ref<ddc::CommandItem>& item) {
  const Reader r(kernel);
  item->SetNumber(def.number);
  item->SetOperation(def.operation);
  for (const TransactionDef& t : def.transactions) {
    Ref<ddc::Transaction> transaction = ddc::New<ddc::Transaction>();
    transaction->SetNumber(t.number);
    transaction->SetRequest(ddc::New<ddc::DataItemList>());
    AddInWireOrder(t.request, r, model, transaction->Request());
    transaction->SetReply(ddc::New<ddc::DataItemList>());
    AddInWireOrder(t.reply, r, model, transaction->Reply());
    AddInWireOrder(kStatusBytes, r, model, transaction->Reply());
    item->Transactions()->Add(transaction);
  }
  item->SetResponseCodes(ddc::New<ddc::ResponseCodeList>());
  for (const ResponseCodeDef& c : def.response_codes) {
    Ref<ddc::ResponseCode> code = ddc::New<ddc::ResponseCode>();
    code->SetValue(c.value);
    code->SetType(c.type);
    code->SetDescription(std::string(c.description));
    code->SetHelp(std::string());
    item->ResponseCodes()->Add(code);
  }
  return item;
}

}  // namespace cv80
