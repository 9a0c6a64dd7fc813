// Dispatch of requests to the builders of the named item.
#pragma once

#include <string>

#include "frame/rows.hpp"

namespace cv80 {

/// Runs the body of the named method; returns at once for a name that is no method. Method
/// bodies use it to run their abort methods.
void RunMethodBody(const Ref<ddc::Kernel>& kernel, const Ref<ddc::ComponentModel>& model,
                   const std::string& name, Ref<ddc::MethodItem>& obj, ddc::HBool& in_abort);

}  // namespace cv80
