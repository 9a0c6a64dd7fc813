// Loads the installed Corvane 80 module as any host would and prints its kernel information.
#include <exception>
#include <filesystem>
#include <iostream>

#include <ddc/data_model.hpp>
#include <ddc/module.hpp>

int main() {
  try {
    const std::filesystem::path file =
        std::filesystem::path(DDC_MODULE_DIR) / "DDCAVL_H7K5Q0601.so";
    std::shared_ptr<ddc::Module> module = ddc::Module::Load(file);
    // The version check comes right after loading and before any object is made; loading alone
    // accepts a module that names no interface version.
    ddc::RequireInterfaceVersion(*module);
    ddc::Ref<ddc::IKernelInformation> info =
        module->Create<ddc::IKernelInformation>("DDCAVL_H7K5Q0601.KernelInformation");
    std::cout << "manufacturer: " << info->ManufacturerName() << '\n'
              << "device: " << info->DeviceName() << '\n'
              << "description: " << info->DeviceDescription() << '\n'
              << "version:" << info->GetLocalVersion() << '\n'
              << "server: " << info->ServerPath() << '/' << info->ServerName() << '\n'
              << "upload menu: " << info->StdMenuEntry(1) << '\n';
    return 0;
  } catch (const std::exception& e) {
    std::cerr << "kernel_info: " << e.what() << '\n';
    return 1;
  }
}
