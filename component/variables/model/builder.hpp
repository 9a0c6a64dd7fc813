// The generic variable builders: one definition row in, the host calls of its shape out.
#pragma once

#include "variables/model/definition.hpp"

namespace cv80 {

/// Fills the variable's item with every attribute of its definition and returns it.
Ref<ddc::VariableItem> BuildVariableAttributes(const VariableDef& def, const Ref<ddc::Kernel>& kernel,
                                               const Ref<ddc::ComponentModel>& model,
                                               Ref<ddc::VariableItem>& item);

/// Sets the variable's validity from its rule and returns the item; a variable without a rule
/// leaves the item untouched.
Ref<ddc::VariableItem> BuildVariableValidity(const VariableDef& def, const Ref<ddc::Kernel>& kernel,
                                             const Ref<ddc::ComponentModel>& model,
                                             Ref<ddc::VariableItem>& item);

}  // namespace cv80
