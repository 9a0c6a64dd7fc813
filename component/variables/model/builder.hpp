// The generic variable builders: one definition row in, the host calls of its shape out.
#pragma once

#include "variables/model/definition.hpp"

namespace cv80 {

/// Sets the unit text of the selector's current code: the selector is compared with each code of
/// the chain in turn, read afresh each time, and the first equal code sets its text. A code
/// outside the chain leaves the unit as it is.
void SetUnitFromChain(const UnitChain& chain, const Reader& r, ddc::VariableItem& item);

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
