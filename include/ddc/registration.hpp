// The registry of installed components: which module provides which class.
//
// The registry is one JSON file. Its location is a platform setting: the environment variable
// DDC_REGISTRY_FILE when set, else $XDG_CONFIG_HOME/ddc/registry.json, else
// ~/.config/ddc/registry.json. Every change is made under an exclusive lock and written to a
// temporary file that replaces the registry atomically, so concurrent registrations neither lose
// each other's entries nor leave a half-written file.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "ddc/errors.hpp"
#include "ddc/export.hpp"

namespace ddc {

struct ClassRegistration {
  std::string clsid;
  std::string progid;
  std::string module;  // absolute path of the module file
  std::string threading = "Apartment";
  std::string typelib;  // id of the module's type library
  friend bool operator==(const ClassRegistration&, const ClassRegistration&) = default;
};

struct TypeLibRegistration {
  std::string id;
  std::string name;
  std::string version;
  std::string module;
  friend bool operator==(const TypeLibRegistration&, const TypeLibRegistration&) = default;
};

class DDC_API ComponentRegistry {
 public:
  /// The registry file that the platform setting names.
  static std::filesystem::path DefaultLocation();

  explicit ComponentRegistry(std::filesystem::path file = DefaultLocation());
  const std::filesystem::path& File() const { return file_; }

  /// Everything registered; empty when the file does not exist. Throws RegistryError when the
  /// file cannot be read or is malformed.
  std::vector<ClassRegistration> Classes() const;
  std::vector<TypeLibRegistration> TypeLibs() const;
  std::optional<ClassRegistration> FindProgId(const std::string& progid) const;

  /// Adds or replaces (same class id or program id) classes and type libraries.
  void Register(const std::vector<ClassRegistration>& classes,
                const std::vector<TypeLibRegistration>& typelibs);
  /// Removes the classes and type libraries with these ids.
  void Unregister(const std::vector<std::string>& clsids, const std::vector<std::string>& typelibs);

 private:
  std::filesystem::path file_;
};

}  // namespace ddc
