// KernelInformation: which description this component is, before any item is loaded.
#pragma once

#include "ddc/data_model.hpp"

namespace cv80 {

using ddc::Ref;

/// Has no data members: every answer is a constant or comes from the module's resources or
/// location.
class KernelInformation final : public ddc::IKernelInformation {
 public:
  Ref<ddc::Picture> ManufacturerIcon() override;
  std::string ManufacturerName() override;
  Ref<ddc::Picture> DeviceIcon() override;
  std::string DeviceName() override;
  std::string DeviceDescription() override;
  std::string ExternalHelpFile() override;
  std::string StdMenuEntry(std::int32_t menu_id) override;
  std::int32_t ExtMenuEntry(std::int32_t index) override;
  void GetExtMenuDescription(std::int32_t index, std::int32_t& application_id, std::string& name,
                             std::string& description) override;
  std::string ServerPath() override;
  std::string ServerName() override;
  std::string GetLocalVersion() override;
};

}  // namespace cv80
