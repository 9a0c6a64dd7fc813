// Members of an element of an array whose elements are collections, resolved through the kernel
// at build time: the dynamic-variable slots that commands and menus name.
#pragma once

#include <cstdint>
#include <string_view>

#include "ddc/host/all.hpp"
#include "variables/model/condition.hpp"

namespace cv80 {

/// The error text for a reference that resolves to nothing.
inline constexpr std::string_view kEvaluatesToNothing = "reference evaluates to Nothing";

/// Reports "POSITION: MESSAGE" to the component model's error reporter.
void ReportAt(const ddc::Ref<ddc::ComponentModel>& model, std::string_view position,
              std::string_view message);

/// The entry of member `member` of element `element` of `array`; nothing when either is missing.
/// A missing element is reported at `position` once for the element and once more for the
/// member, a missing member once.
ddc::Ref<ddc::ItemEntry> ResolveElementMember(const Reader& r,
                                              const ddc::Ref<ddc::ComponentModel>& model,
                                              std::string_view array, std::int16_t element,
                                              std::string_view member, std::string_view position);

}  // namespace cv80
