// Kept apart from the value parsers: it needs the platform's error types, which the parsers'
// fuzz targets are built without.
#include "ddc/errors.hpp"
#include "ddhost/values.hpp"

namespace ddhost {

bool IsUsersMistake(const std::exception& failure) {
  return dynamic_cast<const InputError*>(&failure) ||
         dynamic_cast<const ddc::ModuleError*>(&failure) ||
         dynamic_cast<const ddc::RegistryError*>(&failure) ||
         dynamic_cast<const ddc::ResourceError*>(&failure);
}

}  // namespace ddhost
