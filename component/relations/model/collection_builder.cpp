// Generic builder of collections.
//
// Members are built from new objects at every request and replace what the host's object held;
// no collection depends on a current value, so neither kernel nor component model is used.
#include <cstdint>
#include <string>

#include "frame/item_ref.hpp"
#include "relations/model/builder.hpp"

namespace cv80 {

Ref<ddc::CollectionItem> BuildCollection(const CollectionDef& def, const Ref<ddc::Kernel>&,
                                         const Ref<ddc::ComponentModel>&,
                                         Ref<ddc::CollectionItem>& item) {
  if (!def.defined) return item;
  if (def.label) item->SetLabel(std::string(*def.label));
  item->SetMembers(ddc::New<ddc::CollectionMemberList>());
  for (const MemberDef& m : def.members) {
    Ref<ddc::CollectionMember> member = ddc::New<ddc::CollectionMember>();
    member->SetName(std::string(m.name));
    member->SetItem(NewItemRef(m.variable, ddc::kVariableKind));
    member->SetDescription(std::string(m.description));
    member->SetHelp(std::string(m.help));
    item->Members()->Add(member);
  }
  return item;
}

}  // namespace cv80
