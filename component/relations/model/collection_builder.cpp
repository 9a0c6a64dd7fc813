// Generic builder of collections.
//
// Members are built from new objects at every request and replace what the host's object held;
// no collection depends on a current value, so neither kernel nor component model is used.
#include <cstdint>
#include <string>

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
    Ref<ddc::ItemRef> ref = ddc::New<ddc::ItemRef>();
    std::string variable(m.variable);
    std::int32_t kind = ddc::kVariableKind;
    ref->Assign(variable, kind);
    member->SetItem(ref);
    member->SetDescription(std::string(m.description));
    member->SetHelp(std::string(m.help));
    item->Members()->Add(member);
  }
  return item;
}

}  // namespace cv80
