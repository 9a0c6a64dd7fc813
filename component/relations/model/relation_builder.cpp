// Generic builder of refresh relations.
#include "relations/model/builder.hpp"

#include <string>

namespace cv80 {

namespace {

Ref<ddc::ItemRef> VariableRef(std::string_view name) {
  Ref<ddc::ItemRef> ref = ddc::New<ddc::ItemRef>();
  std::string n(name);
  std::int32_t kind = ddc::kVariableKind;
  ref->Assign(n, kind);
  return ref;
}

}  // namespace

// References are added through the list the item answers with, not the one just created: the
// item decides which list it holds. Fresh lists on every call replace what an earlier request
// left, so a relation never accumulates entries.
Ref<ddc::RelationItem> BuildRefreshRelation(const RelationDef& def, const Ref<ddc::Kernel>&,
                                            const Ref<ddc::ComponentModel>&,
                                            Ref<ddc::RelationItem>& item) {
  if (!def.defined) return item;
  item->SetRefreshItems(ddc::New<ddc::ItemRefList>());
  for (std::string_view name : def.refresh) {
    Ref<ddc::ItemRef> ref = VariableRef(name);
    item->RefreshItems()->Add(ref);
  }
  item->SetTriggerItems(ddc::New<ddc::ItemRefList>());
  Ref<ddc::ItemRef> trigger = VariableRef(def.trigger);
  item->TriggerItems()->Add(trigger);
  return item;
}

}  // namespace cv80
