// Reference-counted objects, null-checked references and the class registry.
//
// Every object that crosses the host/component boundary derives from Object and is held through
// Ref<T> (a shared_ptr underneath). Using an empty Ref throws NullObject instead of crashing, so
// that "a lookup yielded nothing and the builder went on with it" becomes a clean failure of the
// request. Host objects that a component creates (ItemRef, NameList, VariableType ...) are made
// through the process-wide class registry, which the host fills before it loads a component.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "ddc/errors.hpp"
#include "ddc/export.hpp"

namespace ddc {

/// Root of every shared object. Its key function lives in the platform runtime, so its type
/// information is the same in the host and in every module.
class DDC_API Object {
 public:
  virtual ~Object();
  Object() = default;
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
};

[[noreturn]] DDC_API void throw_null_object(std::string_view class_name);

template <class T>
constexpr std::string_view class_name_of() {
  if constexpr (requires { T::kClassName; }) {
    return T::kClassName;
  } else {
    return "object";
  }
}

/// A shared reference whose member access throws NullObject when it is empty.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(std::shared_ptr<T> p) : p_(std::move(p)) {}
  template <class U>
    requires std::is_convertible_v<U*, T*>
  Ref(const Ref<U>& other) : p_(other.shared()) {}

  T* operator->() const {
    if (!p_) throw_null_object(class_name_of<T>());
    return p_.get();
  }
  T& operator*() const { return *operator->(); }
  T* get() const { return p_.get(); }
  const std::shared_ptr<T>& shared() const { return p_; }
  explicit operator bool() const { return static_cast<bool>(p_); }
  void reset() { p_.reset(); }

  /// The same object seen through another interface, or an empty Ref.
  template <class U>
  Ref<U> as() const {
    return Ref<U>(std::dynamic_pointer_cast<U>(p_));
  }

  friend bool operator==(const Ref& a, const Ref& b) { return a.p_ == b.p_; }
  friend bool operator==(const Ref& a, std::nullptr_t) { return !a.p_; }

 private:
  std::shared_ptr<T> p_;
};

template <class T, class... Args>
Ref<T> make_ref(Args&&... args) {
  return Ref<T>(std::make_shared<T>(std::forward<Args>(args)...));
}

/// Creates objects of a host class by its name.
using ClassFactory = std::function<Ref<Object>()>;

/// The process-wide table of creatable host classes (what a desktop component runtime keeps in
/// its registry of classes). Thread-safe.
class DDC_API ClassRegistry {
 public:
  /// Registers or replaces the factory of a class; returns the one it replaced, if any.
  static ClassFactory register_class(std::string_view name, ClassFactory factory);
  /// Removes a class; returns its factory, if it had one.
  static ClassFactory unregister_class(std::string_view name);
  static bool has_class(std::string_view name);
  /// A new object of the class. Throws HostError when no such class is registered.
  static Ref<Object> create(std::string_view name);
};

/// A new host object of interface T, made by the registered class T::kClassName.
template <class T>
Ref<T> New() {
  Ref<Object> object = ClassRegistry::create(T::kClassName);
  Ref<T> typed = object.template as<T>();
  if (!typed) {
    throw HostError("class registry: the factory of '" + std::string(T::kClassName) +
                    "' made an object of another type");
  }
  return typed;
}

/// Installs factories for the lifetime of the scope and puts back what was there before.
class DDC_API ClassScope {
 public:
  ClassScope() = default;
  ClassScope(const ClassScope&) = delete;
  ClassScope& operator=(const ClassScope&) = delete;
  ~ClassScope();
  void add(std::string_view name, ClassFactory factory);
  template <class Interface, class Impl>
  void add() {
    add(Interface::kClassName, [] { return Ref<Object>(std::make_shared<Impl>()); });
  }

 private:
  struct Saved {
    std::string name;
    ClassFactory previous;
  };
  std::vector<Saved> saved_;
};

}  // namespace ddc
