// Generic builder of refresh relations.
#include "frame/item_ref.hpp"
#include "relations/model/builder.hpp"

#include <string>

namespace cv80 {

// References are added through the list the item answers with, not the one just created: the
// item decides which list it holds. Fresh lists on every call replace what an earlier request
// left, so a relation never accumulates entries.
Ref<ddc::RelationItem> BuildRefreshRelation(const RelationDef& def, const Ref<ddc::Kernel>&,
                                            const Ref<ddc::ComponentModel>&,
                                            Ref<ddc::RelationItem>& item) {
  if (!def.defined) return item;
  item->SetRefreshItems(ddc::New<ddc::ItemRefList>());
  for (std::string_view name : def.refresh) {
    Ref<ddc::ItemRef> ref = NewItemRef(name, ddc::kVariableKind);
    item->RefreshItems()->Add(ref);
  }
  item->SetTriggerItems(ddc::New<ddc::ItemRefList>());
  Ref<ddc::ItemRef> trigger = NewItemRef(def.trigger, ddc::kVariableKind);
  item->TriggerItems()->Add(trigger);
  return item;
}

}  // namespace cv80
