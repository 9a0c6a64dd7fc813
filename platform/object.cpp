// Object root, errors and the process-wide class registry.
#include "ddc/object.hpp"

#include <map>
#include <mutex>

namespace ddc {

HostError::~HostError() = default;
NullObject::~NullObject() = default;
ModuleError::~ModuleError() = default;
RegistryError::~RegistryError() = default;
ResourceError::~ResourceError() = default;
Object::~Object() = default;

void throw_null_object(std::string_view class_name) {
  throw NullObject("null reference: an empty " + std::string(class_name) +
                   " reference was used");
}

namespace {

// std::less<> lets the lookups below search by string_view without building a std::string.
struct Classes {
  std::mutex mutex;
  std::map<std::string, ClassFactory, std::less<>> factories;
};

Classes& classes() {
  static Classes instance;
  return instance;
}

}  // namespace

// Returns the factory it displaced, or an empty one when the name was new, so a caller can put it
// back later, as ClassScope does.
ClassFactory ClassRegistry::register_class(std::string_view name, ClassFactory factory) {
  Classes& c = classes();
  std::lock_guard lock(c.mutex);
  ClassFactory previous;
  auto it = c.factories.find(name);
  if (it != c.factories.end()) {
    previous = std::move(it->second);
    it->second = std::move(factory);
  } else {
    c.factories.emplace(std::string(name), std::move(factory));
  }
  return previous;
}

ClassFactory ClassRegistry::unregister_class(std::string_view name) {
  Classes& c = classes();
  std::lock_guard lock(c.mutex);
  ClassFactory previous;
  auto it = c.factories.find(name);
  if (it != c.factories.end()) {
    previous = std::move(it->second);
    c.factories.erase(it);
  }
  return previous;
}

bool ClassRegistry::has_class(std::string_view name) {
  Classes& c = classes();
  std::lock_guard lock(c.mutex);
  return c.factories.find(name) != c.factories.end();
}

Ref<Object> ClassRegistry::create(std::string_view name) {
  ClassFactory factory;
  {
    Classes& c = classes();
    std::lock_guard lock(c.mutex);
    auto it = c.factories.find(name);
    // An entry holding an empty factory counts as unregistered; the factory is copied out so the
    // lock can end before it is called.
    if (it == c.factories.end() || !it->second) {
      throw HostError("class registry: no class '" + std::string(name) +
                      "' is registered; the host must register its classes before it loads a "
                      "component");
    }
    factory = it->second;
  }
  // The factory runs outside the lock: it may create further objects.
  Ref<Object> object = factory();
  // A factory that returns an empty reference is reported as an error instead of handing the
  // caller a null object.
  if (!object) {
    throw HostError("class registry: the factory of '" + std::string(name) +
                    "' made no object");
  }
  return object;
}

ClassScope::~ClassScope() {
  // Restores in reverse order of add, so repeated names unwind correctly: with f0 registered,
  // add(A, f1) saves f0 and add(A, f2) saves f1; unwinding restores f1, then f0. A name that had
  // no factory before is unregistered.
  for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
    if (it->previous) {
      ClassRegistry::register_class(it->name, std::move(it->previous));
    } else {
      ClassRegistry::unregister_class(it->name);
    }
  }
}

void ClassScope::add(std::string_view name, ClassFactory factory) {
  // The saved entry holds whatever register_class displaced, possibly an empty factory.
  saved_.push_back({std::string(name), ClassRegistry::register_class(name, std::move(factory))});
}

}  // namespace ddc
