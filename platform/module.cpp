// Module loading: dlopen and the four entry points, class factories, and the live-object counts
// that let a module answer DllCanUnloadNow.
#include "ddc/module.hpp"

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <optional>

namespace ddc {

namespace {

// Formats value as 0x followed by at least `digits` uppercase hex digits, zero-padded: Hex(255, 1)
// gives 0xFF and Hex(255, 8) gives 0x000000FF; 24 chars hold 0x, sixteen digits and the
// terminator.
std::string Hex(std::uintptr_t value, int digits) {
  char text[24];
  std::snprintf(text, sizeof text, "0x%0*jX", digits, static_cast<std::uintmax_t>(value));
  return text;
}

// The module may have left a reason for the failure (SetErrorInfo); it follows the result code.
[[noreturn]] void ThrowFailure(const std::filesystem::path& module, const std::string& call,
                               HResult result) {
  // The message leads with the module path and the call, then the described code; any text the
  // module stored with SetErrorInfo is taken, which also clears it, and is appended after a colon.
  std::string message = module.string() + ": " + call + " failed: " + DescribeResult(result);
  if (std::string info = TakeErrorInfo(); !info.empty()) message += ": " + info;
  throw ModuleError(message);
}

template <class Fn>
Fn Symbol(void* handle, const char* name) {
  // dlsym yields nullptr for a missing export; the cast turns that into a null entry-point
  // pointer, and Load checks each one before keeping it.
  return reinterpret_cast<Fn>(::dlsym(handle, name));
}

}  // namespace

// Known codes get a name after their hex form; any other code prints as hex alone. The cast to 32
// bits makes a negative code print as its unsigned pattern, so -1 becomes 0xFFFFFFFF.
std::string DescribeResult(HResult result) {
  const char* text = nullptr;
  switch (result) {
    case kOk:
      text = "success";
      break;
    case kFalseResult:
      text = "success, answer false";
      break;
    case kFail:
      text = "unspecified failure";
      break;
    case kNoInterface:
      text = "no such interface";
      break;
    case kPointer:
      text = "invalid pointer";
      break;
    case kUnexpected:
      text = "unexpected failure";
      break;
    case kClassNotAvailable:
      text = "class not available";
      break;
    case kSelfRegClass:
      text = "the classes could not be registered";
      break;
  }
  std::string hex = Hex(static_cast<std::uint32_t>(result), 8);
  return text ? hex + " (" + text + ")" : hex;
}

// ---- ModuleLock ------------------------------------------------------------------------------

namespace {

// Live-lock counts keyed by an anchor address; the mutex guards the map because locks are taken
// and dropped from any thread.
struct LockCounts {
  std::mutex mutex;
  std::map<const void*, long> counts;
};

// Never destroyed: objects of a module may be released during static destruction.
LockCounts& Locks() {
  static LockCounts* counts = new LockCounts;
  return *counts;
}

void AddLock(const void* anchor) {
  LockCounts& locks = Locks();
  std::lock_guard guard(locks.mutex);
  ++locks.counts[anchor];
}

}  // namespace

ModuleLock::ModuleLock(const void* anchor) : anchor_(anchor) {
  AddLock(anchor_);
}

// A copy adds its own count, so each copy's destructor drops exactly the one it added.
ModuleLock::ModuleLock(const ModuleLock& other) : anchor_(other.anchor_) {
  AddLock(anchor_);
}

// The entry is erased when its count reaches zero, so Count gives 0 both for anchors never locked
// and for anchors fully released; an anchor with no entry is left alone.
ModuleLock::~ModuleLock() {
  LockCounts& locks = Locks();
  std::lock_guard guard(locks.mutex);
  auto it = locks.counts.find(anchor_);
  if (it != locks.counts.end() && --it->second == 0) locks.counts.erase(it);
}

long ModuleLock::Count(const void* anchor) {
  LockCounts& locks = Locks();
  std::lock_guard guard(locks.mutex);
  auto it = locks.counts.find(anchor);
  return it == locks.counts.end() ? 0 : it->second;
}

// dladdr names the shared object whose mapping holds the address; resolving that with canonical
// makes the result comparable with the path Load stores.
std::filesystem::path ModulePathOf(const void* address) {
  Dl_info info{};
  if (::dladdr(address, &info) == 0 || info.dli_fname == nullptr || *info.dli_fname == '\0') {
    throw ModuleError("no loaded module contains the address " +
                      Hex(reinterpret_cast<std::uintptr_t>(address), 1));
  }
  std::error_code error;
  std::filesystem::path path = std::filesystem::canonical(info.dli_fname, error);
  if (error) {
    throw ModuleError(std::string(info.dli_fname) +
                      ": cannot resolve the path of a loaded module: " + error.message());
  }
  return path;
}

// ---- Module ----------------------------------------------------------------------------------

std::shared_ptr<Module> Module::Load(const std::filesystem::path& path) {
  // The checks run from the most basic to the most specific so each failure gets its own message:
  // a missing file, a non-regular file such as a directory, an unreadable file, then a path that
  // cannot be resolved.
  const std::string name = path.string();
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) {
    if (errno == ENOENT) throw ModuleError(name + ": no such file");
    throw ModuleError(name + ": cannot read the module file: " + std::strerror(errno));
  }
  if (!S_ISREG(info.st_mode)) {
    throw ModuleError(name + ": not a regular file; pass the path of a module file");
  }
  if (::access(path.c_str(), R_OK) != 0) {
    throw ModuleError(name + ": cannot read the module file: " + std::strerror(errno));
  }
  std::error_code error;
  std::filesystem::path canonical = std::filesystem::canonical(path, error);
  if (error) throw ModuleError(name + ": cannot resolve the module path: " + error.message());

  ::dlerror();
  // dlerror was cleared just before, so a reason read below belongs to this dlopen. RTLD_NOW binds
  // every symbol at load, so an unresolved dependency fails here rather than on a later call;
  // RTLD_LOCAL keeps the module's symbols out of other lookups.
  void* handle = ::dlopen(canonical.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* reason = ::dlerror();
    throw ModuleError(name + ": cannot load the module: " + (reason ? reason : "unknown reason"));
  }
  auto get_class_object = Symbol<DllGetClassObjectFn>(handle, "DllGetClassObject");
  auto can_unload_now = Symbol<DllCanUnloadNowFn>(handle, "DllCanUnloadNow");
  auto register_server = Symbol<DllRegisterServerFn>(handle, "DllRegisterServer");
  auto unregister_server = Symbol<DllUnregisterServerFn>(handle, "DllUnregisterServer");
  // Only the first missing entry point, in this fixed order, is named.
  const char* missing = !get_class_object    ? "DllGetClassObject"
                        : !can_unload_now    ? "DllCanUnloadNow"
                        : !register_server   ? "DllRegisterServer"
                        : !unregister_server ? "DllUnregisterServer"
                                             : nullptr;
  // The handle is closed before throwing, so a rejected file does not stay loaded.
  if (missing) {
    ::dlclose(handle);
    throw ModuleError(name + " is not a device-description module: it does not export " + missing);
  }

  std::shared_ptr<Module> module(new Module());
  module->path_ = std::move(canonical);
  module->handle_ = handle;
  module->get_class_object_ = get_class_object;
  module->can_unload_now_ = can_unload_now;
  module->register_server_ = register_server;
  module->unregister_server_ = unregister_server;
  return module;
}

Module::~Module() {
  // Objects of the module that are still alive need its code: then it stays loaded for good.
  if (handle_ && can_unload_now_() == kOk) ::dlclose(handle_);
}

Ref<IClassFactory> Module::ClassFactory(std::string_view cls) const {
  const std::string name(cls);
  const std::string iid(IClassFactory::kIID);
  ObjectSlot slot;
  // Stale error text on this thread is cleared first, so ThrowFailure reports only what this call
  // left.
  TakeErrorInfo();
  const HResult result = get_class_object_(name.c_str(), iid.c_str(), &slot);
  // kClassNotAvailable gets its own message; any other negative code goes through ThrowFailure,
  // while non-negative codes such as kFalseResult are accepted and only the returned object is
  // checked.
  if (result == kClassNotAvailable) {
    throw ModuleError(path_.string() + " provides no class '" + name + "'");
  }
  if (result < 0) ThrowFailure(path_, "DllGetClassObject for class '" + name + "'", result);
  // A successful call can still leave an object that does not convert to IClassFactory; the empty
  // result then ends in a ModuleError.
  Ref<IClassFactory> factory = slot.object.as<IClassFactory>();
  if (!factory) {
    throw ModuleError(path_.string() + ": DllGetClassObject gave no class factory for class '" +
                      name + "'");
  }
  return factory;
}

void Module::ThrowNoInterface(std::string_view cls, std::string_view iid) const {
  throw ModuleError(path_.string() + ": class '" + std::string(cls) +
                    "' does not provide interface " + std::string(iid));
}

HResult Module::CanUnloadNow() const {
  return can_unload_now_();
}

void Module::RegisterServer() const {
  // As in ClassFactory, stale error text is cleared so only this call's reason is reported.
  TakeErrorInfo();
  const HResult result = register_server_();
  if (result < 0) ThrowFailure(path_, "DllRegisterServer", result);
}

void Module::UnregisterServer() const {
  TakeErrorInfo();
  const HResult result = unregister_server_();
  if (result < 0) ThrowFailure(path_, "DllUnregisterServer", result);
}

ResourceTable Module::Resources() const {
  // Reads the module file at path_ rather than the loaded image.
  return ResourceTable::FromModuleFile(path_);
}

void RequireInterfaceVersion(const Module& module) {
  const std::string name = module.Path().string();
  const std::string wanted = std::to_string(kInterfaceVersion);
  std::optional<std::string> given;
  try {
    given = module.Resources().Version().String(kInterfaceVersionKey);
  } catch (const ResourceError&) {
    // No readable version record: the module names no version either.
  }
  if (!given) {
    throw ModuleError(name + ": the module names no interface version (its version record has no " +
                      std::string(kInterfaceVersionKey) +
                      "), so it was not built for this host's "
                      "interface version " +
                      wanted + "; use a module built for version " + wanted);
  }
  // The versions are compared as text, so a record holding 03 is rejected when kInterfaceVersion
  // is 3.
  if (*given != wanted) {
    throw ModuleError(name + ": the module was built for interface version " + *given +
                      ", but this host speaks interface version " + wanted +
                      "; use a module built for version " + wanted +
                      ", or a host built for version " + *given);
  }
}

}  // namespace ddc
