// KernelInformation answers.
#include "frame/kernel_information.hpp"

#include "ddc/module.hpp"
#include "ddc/resources.hpp"
#include "frame/identity.hpp"
#include "resources/resource_table.hpp"

namespace cv80 {

namespace {

// Each call loads the picture anew from the embedded table and hands out a new object.
Ref<ddc::Picture> LoadIcon(std::uint16_t id) {
  return ddc::ResourceTable::Parse(ResourceTableBytes()).Icon(id);
}

}  // namespace

Ref<ddc::Picture> KernelInformation::ManufacturerIcon() { return LoadIcon(kManufacturerIconId); }

std::string KernelInformation::ManufacturerName() { return std::string(kManufacturerName); }

Ref<ddc::Picture> KernelInformation::DeviceIcon() { return LoadIcon(kDeviceIconId); }

std::string KernelInformation::DeviceName() { return std::string(kDeviceName); }

std::string KernelInformation::DeviceDescription() { return std::string(kDeviceDescription); }

std::string KernelInformation::ExternalHelpFile() { return std::string(kExternalHelpFile); }

std::string KernelInformation::StdMenuEntry(std::int32_t menu_id) {
  if (menu_id < 1 || menu_id > static_cast<std::int32_t>(kStdMenuEntries.size())) return "";
  return std::string(kStdMenuEntries[menu_id - 1]);
}

std::int32_t KernelInformation::ExtMenuEntry(std::int32_t) { return 0; }

// There are no extended menu entries: the outputs stay as the host passed them.
void KernelInformation::GetExtMenuDescription(std::int32_t, std::int32_t&, std::string&,
                                              std::string&) {}

// Asked of the loader every time, so that a module moved to another folder reports where it
// was loaded from now.
std::string KernelInformation::ServerPath() {
  return ddc::ModulePathOf(ResourceTableBytes().data()).parent_path().string();
}

std::string KernelInformation::ServerName() { return std::string(kServerName); }

std::string KernelInformation::GetLocalVersion() { return std::string(kLocalVersion); }

}  // namespace cv80
