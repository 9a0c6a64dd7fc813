// The generic builders of relations, arrays and collections.
#pragma once

#include "relations/model/definition.hpp"

namespace cv80 {

/// Attaches new refresh and trigger lists filled from the definition; returns the item.
Ref<ddc::RelationItem> BuildRefreshRelation(const RelationDef& def, const Ref<ddc::Kernel>& kernel,
                                            const Ref<ddc::ComponentModel>& model,
                                            Ref<ddc::RelationItem>& item);

/// Sets the help and attaches a new element list filled from the definition; returns the item.
Ref<ddc::ArrayItem> BuildArray(const ArrayDef& def, const Ref<ddc::Kernel>& kernel,
                               const Ref<ddc::ComponentModel>& model, Ref<ddc::ArrayItem>& item);

/// Sets the label and attaches a new member list filled from the definition; returns the item.
Ref<ddc::CollectionItem> BuildCollection(const CollectionDef& def, const Ref<ddc::Kernel>& kernel,
                                         const Ref<ddc::ComponentModel>& model,
                                         Ref<ddc::CollectionItem>& item);

}  // namespace cv80
