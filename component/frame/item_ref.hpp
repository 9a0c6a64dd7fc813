// A reference to an item by name and item kind, as the component hands them to the host.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "ddc/host/core.hpp"

namespace cv80 {

/// A new host ItemRef assigned (name, kind).
inline ddc::Ref<ddc::ItemRef> NewItemRef(std::string_view name, std::int32_t kind) {
  ddc::Ref<ddc::ItemRef> ref = ddc::New<ddc::ItemRef>();
  std::string n(name);
  ref->Assign(n, kind);
  return ref;
}

}  // namespace cv80
