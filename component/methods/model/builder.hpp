// The generic attribute builder of methods.
#pragma once

#include "methods/model/definition.hpp"

namespace cv80 {

/// Label, help where there is one, then the class: every flag cleared in ascending order and the
/// method's one flag set. A method without class leaves its flags untouched.
ddc::Ref<ddc::MethodItem> BuildMethodAttributes(const MethodDef& def,
                                                ddc::Ref<ddc::MethodItem>& item);

}  // namespace cv80
