// Generic builder of arrays.
#include "relations/model/builder.hpp"

namespace cv80 {

Ref<ddc::ArrayItem> BuildArray(const ArrayDef& def, const Ref<ddc::Kernel>&,
                               const Ref<ddc::ComponentModel>&, Ref<ddc::ArrayItem>& item) {
  if (!def.defined) return item;
  return item;
}

}  // namespace cv80
