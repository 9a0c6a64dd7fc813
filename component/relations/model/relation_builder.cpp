// Generic builder of refresh relations.
#include "relations/model/builder.hpp"

namespace cv80 {

Ref<ddc::RelationItem> BuildRefreshRelation(const RelationDef& def, const Ref<ddc::Kernel>&,
                                            const Ref<ddc::ComponentModel>&,
                                            Ref<ddc::RelationItem>& item) {
  if (!def.defined) return item;
  return item;
}

}  // namespace cv80
