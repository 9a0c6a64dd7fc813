// Generic builder of collections.
#include "relations/model/builder.hpp"

namespace cv80 {

Ref<ddc::CollectionItem> BuildCollection(const CollectionDef& def, const Ref<ddc::Kernel>&,
                                         const Ref<ddc::ComponentModel>&,
                                         Ref<ddc::CollectionItem>& item) {
  if (!def.defined) return item;
  return item;
}

}  // namespace cv80
