// The module's four entry points and the class factories of its two creatable classes.
#include <array>
#include <exception>
#include <string>

#include "ddc/module.hpp"
#include "ddc/registration.hpp"
#include "frame/data_model.hpp"
#include "frame/identity.hpp"
#include "frame/kernel_information.hpp"
#include "resources/resource_table.hpp"

namespace cv80 {

namespace {

// Any address inside this module identifies it to the runtime's count of live objects.
const void* ModuleAnchor() {
  // The resource table's bytes are used only for their address, which lies inside this module.
  return ResourceTableBytes().data();
}

template <class Class, class Interface>
Ref<ddc::Object> MakeObject(std::string_view iid) {
  // Any interface ID other than the class's own yields null, and the check comes before
  // construction, so no object is made for a wrong request.
  if (iid != Interface::kIID) return nullptr;
  // The deleter holds the module lock, so the objects themselves stay free of data members.
  std::shared_ptr<Interface> object(
      new Class, [lock = ddc::ModuleLock(ModuleAnchor())](Interface* p) { delete p; });
  return Ref<ddc::Object>(std::move(object));
}

struct CreatableClass {
  std::string_view clsid;
  std::string_view progid;
  Ref<ddc::Object> (*make)(std::string_view iid);
};

// The position in this array is the template argument of the matching ClassFactory. kFactories
// must list its makers in the same order: 0 for the data model, 1 for the kernel information.
constexpr std::array<CreatableClass, 2> kClasses = {{
    {kDataModelClsid, kDataModelProgId, &MakeObject<DDDataModel, ddc::IDDDataModel>},
    {kKernelInformationClsid, kKernelInformationProgId,
     &MakeObject<KernelInformation, ddc::IKernelInformation>},
}};

template <std::size_t I>
class ClassFactory final : public ddc::IClassFactory {
 public:
  Ref<ddc::Object> CreateInstance(std::string_view iid) override { return kClasses[I].make(iid); }
};

template <std::size_t I>
Ref<ddc::Object> MakeFactory() {
  // Each factory holds a module lock through its deleter, like the objects it creates, so a live
  // factory also keeps the module from unloading.
  std::shared_ptr<ddc::IClassFactory> factory(
      new ClassFactory<I>,
      [lock = ddc::ModuleLock(ModuleAnchor())](ddc::IClassFactory* p) { delete p; });
  return Ref<ddc::Object>(std::move(factory));
}

constexpr std::array<Ref<ddc::Object> (*)(), 2> kFactories = {&MakeFactory<0>, &MakeFactory<1>};

/// Runs an entry point's work. No exception may cross the module's boundary: one becomes the
/// failure code, its text the caller's error information.
template <class Work>
ddc::HResult Guarded(ddc::HResult failure, Work&& work) noexcept {
  try {
    return work();
  } catch (const std::exception& e) {
    // Only a std::exception leaves error text. Any other exception returns the failure code with
    // no text.
    ddc::SetErrorInfo(e.what());
    return failure;
  } catch (...) {
    return failure;
  }
}

std::vector<ddc::ClassRegistration> Registrations() {
  // The module path is computed once and shared by both class registrations.
  const std::string module = ddc::ModulePathOf(ModuleAnchor()).string();
  std::vector<ddc::ClassRegistration> out;
  for (const CreatableClass& c : kClasses) {
    out.push_back({.clsid = std::string(c.clsid),
                   .progid = std::string(c.progid),
                   .module = module,
                   .threading = "Apartment",
                   .typelib = std::string(kTypeLibId)});
  }
  return out;
}

}  // namespace

}  // namespace cv80

DDC_MODULE_EXPORT ddc::HResult DllGetClassObject(const char* cls, const char* iid,
                                                 ddc::ObjectSlot* out) noexcept {
  using namespace cv80;
  // Null arguments are rejected with kPointer before any work is done.
  if (cls == nullptr || iid == nullptr || out == nullptr) return ddc::kPointer;
  return Guarded(ddc::kUnexpected, [&]() -> ddc::HResult {
    const std::string_view wanted(cls);
    for (std::size_t i = 0; i < kClasses.size(); ++i) {
      // A class may be requested by either its clsid or its progid. For example, the kernel
      // information's progid matches index 1 and yields kFactories[1]().
      if (wanted != kClasses[i].clsid && wanted != kClasses[i].progid) continue;
      // A known class asked for any interface other than the class factory gives kNoInterface
      // rather than kClassNotAvailable.
      if (std::string_view(iid) != ddc::IClassFactory::kIID) return ddc::kNoInterface;
      out->object = kFactories[i]();
      return ddc::kOk;
    }
    return ddc::kClassNotAvailable;
  });
}

DDC_MODULE_EXPORT ddc::HResult DllCanUnloadNow() noexcept {
  // Unloading is allowed only when no module lock is alive. Each object and each factory holds one
  // until its deleter runs.
  return ddc::ModuleLock::Count(cv80::ModuleAnchor()) == 0 ? ddc::kOk : ddc::kFalseResult;
}

DDC_MODULE_EXPORT ddc::HResult DllRegisterServer() noexcept {
  using namespace cv80;
  return Guarded(ddc::kSelfRegClass, [&]() -> ddc::HResult {
    // Registers both creatable classes together with one type library, all pointing at this
    // module's path.
    ddc::ComponentRegistry().Register(Registrations(),
                                      {{.id = std::string(kTypeLibId),
                                        .name = std::string(kTypeLibName),
                                        .version = std::string(kTypeLibVersion),
                                        .module = ddc::ModulePathOf(ModuleAnchor()).string()}});
    return ddc::kOk;
  });
}

DDC_MODULE_EXPORT ddc::HResult DllUnregisterServer() noexcept {
  using namespace cv80;
  return Guarded(ddc::kSelfRegClass, [&]() -> ddc::HResult {
    std::vector<std::string> clsids;
    for (const CreatableClass& c : kClasses) clsids.emplace_back(c.clsid);
    // Removes the classes by clsid and the type library by its ID; the progids are not passed.
    ddc::ComponentRegistry().Unregister(clsids, {std::string(kTypeLibId)});
    return ddc::kOk;
  });
}
