// Loadable modules: the four entry points, class factories and module loading.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "ddc/object.hpp"
#include "ddc/resources.hpp"

namespace ddc {

/// Result codes of the entry points (the values of the desktop component runtime).
using HResult = std::int32_t;
inline constexpr HResult kOk = 0;
inline constexpr HResult kFalseResult = 1;
inline constexpr HResult kFail = static_cast<HResult>(0x80004005u);
inline constexpr HResult kNoInterface = static_cast<HResult>(0x80004002u);
inline constexpr HResult kPointer = static_cast<HResult>(0x80004003u);
inline constexpr HResult kUnexpected = static_cast<HResult>(0x8000FFFFu);
inline constexpr HResult kClassNotAvailable = static_cast<HResult>(0x80040111u);
inline constexpr HResult kSelfRegClass = static_cast<HResult>(0x80040201u);

/// Rich error information for the failure a module's entry point is about to report: the module
/// sets it, the host takes it and shows it beside the result code. Kept per thread by the runtime.
DDC_API void SetErrorInfo(std::string text);
/// The text set by the last failing call on this thread (empty if none); clears it.
DDC_API std::string TakeErrorInfo();

/// A text for a result code, for messages.
DDC_API std::string DescribeResult(HResult result);

/// Where DllGetClassObject puts the factory it hands out.
struct ObjectSlot {
  Ref<Object> object;
};

/// Makes the objects of one class.
class DDC_API IClassFactory : public Object {
 public:
  static constexpr std::string_view kIID = "{00000001-0000-0000-C000-000000000046}";
  ~IClassFactory() override;
  /// A new object answering interface iid, or an empty Ref when the class has no such interface.
  virtual Ref<Object> CreateInstance(std::string_view iid) = 0;
};

/// Entry points of a module. `cls` is a class id ("{...}") or a program id.
extern "C" {
using DllGetClassObjectFn = HResult (*)(const char* cls, const char* iid, ObjectSlot* out);
using DllCanUnloadNowFn = HResult (*)();
using DllRegisterServerFn = HResult (*)();
using DllUnregisterServerFn = HResult (*)();
}

/// Counts a module's live objects, so that DllCanUnloadNow can answer. The count is kept by the
/// runtime, keyed by an address inside the module; the module itself keeps no state.
class DDC_API ModuleLock {
 public:
  explicit ModuleLock(const void* anchor);
  ModuleLock(const ModuleLock& other);
  ModuleLock& operator=(const ModuleLock&) = delete;
  ~ModuleLock();
  static long Count(const void* anchor);

 private:
  const void* anchor_;
};

/// The full path of the loaded module that contains address.
DDC_API std::filesystem::path ModulePathOf(const void* address);

/// The version of the interface between a host and the modules it loads: the object model, the
/// host interfaces and IDDDataModel / IKernelInformation as this folder declares them. Raised
/// whenever a change to them would break a module built against the old headers.
inline constexpr int kInterfaceVersion = 1;
/// The version-record string in which a module names the interface version it was built for.
inline constexpr std::string_view kInterfaceVersionKey = "DdcInterfaceVersion";

class Module;

/// Checks that a module was built for this interface version; a host calls it right after
/// Module::Load, before it asks the module for anything. Throws ModuleError that names both
/// versions when the module names another one, and says so when it names none.
DDC_API void RequireInterfaceVersion(const Module& module);

/// A loaded module. Unloaded when the last holder lets go and the module agrees to unload.
class DDC_API Module {
 public:
  /// Loads a module. Throws ModuleError for a missing or unreadable file, a file that is not a
  /// loadable module, or a module without the four entry points.
  static std::shared_ptr<Module> Load(const std::filesystem::path& path);
  ~Module();
  Module(const Module&) = delete;
  Module& operator=(const Module&) = delete;

  const std::filesystem::path& Path() const { return path_; }

  /// The class factory of a class id or program id. Throws ModuleError for an unknown class.
  Ref<IClassFactory> ClassFactory(std::string_view cls) const;
  /// A new object of class cls answering interface I. Throws ModuleError when the class is
  /// unknown or does not answer I.
  template <class I>
  Ref<I> Create(std::string_view cls) const {
    Ref<Object> object = ClassFactory(cls)->CreateInstance(I::kIID);
    Ref<I> typed = object.template as<I>();
    if (!typed) ThrowNoInterface(cls, I::kIID);
    return typed;
  }

  HResult CanUnloadNow() const;
  /// Throws ModuleError when the module reports a failure.
  void RegisterServer() const;
  void UnregisterServer() const;
  /// The module's resources, read from its file.
  ResourceTable Resources() const;

 private:
  Module() = default;
  [[noreturn]] void ThrowNoInterface(std::string_view cls, std::string_view iid) const;

  std::filesystem::path path_;
  void* handle_ = nullptr;
  DllGetClassObjectFn get_class_object_ = nullptr;
  DllCanUnloadNowFn can_unload_now_ = nullptr;
  DllRegisterServerFn register_server_ = nullptr;
  DllUnregisterServerFn unregister_server_ = nullptr;
};

}  // namespace ddc
