// The generic builder of menus.
#pragma once

#include "ddc/host/all.hpp"
#include "menus/model/definition.hpp"

namespace cv80 {

/// Sets the label, attaches a new entry list and appends the entries present under the current
/// values; returns the item.
ddc::Ref<ddc::MenuItem> BuildMenu(const MenuDef& def, const ddc::Ref<ddc::Kernel>& kernel,
                                  const ddc::Ref<ddc::ComponentModel>& model,
                                  ddc::Ref<ddc::MenuItem>& item);

}  // namespace cv80
