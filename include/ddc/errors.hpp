// Error types shared by hosts, the platform runtime and components.
#pragma once

#include <stdexcept>
#include <string>

#include "ddc/export.hpp"

namespace ddc {

/// A host operation failed. Components do not catch it: it ends the request and reaches the host
/// as the failure of the data-model call that was running.
class DDC_API HostError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
  ~HostError() override;
};

/// An empty reference was used: a lookup yielded no object and the caller went on with it.
class DDC_API NullObject : public HostError {
 public:
  using HostError::HostError;
  ~NullObject() override;
};

/// A module could not be loaded or did not provide what was asked of it.
class DDC_API ModuleError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
  ~ModuleError() override;
};

/// The registry of installed components could not be read or written.
class DDC_API RegistryError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
  ~RegistryError() override;
};

/// A module's embedded resources are missing or malformed.
class DDC_API ResourceError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
  ~ResourceError() override;
};

}  // namespace ddc
