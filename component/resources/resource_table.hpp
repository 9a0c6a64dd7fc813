// The module's own resource table (icons, string table, version record), embedded at build time.
#pragma once

#include <cstdint>
#include <span>

namespace cv80 {

/// The bytes of the table, as a host reads them from the module's resource section.
std::span<const std::uint8_t> ResourceTableBytes();

}  // namespace cv80
