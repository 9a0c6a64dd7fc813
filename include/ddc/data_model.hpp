// IDDDataModel and IKernelInformation: what a device-description component provides.
//
// Ownership: the host creates both objects through the module's class factory and keeps them;
// every object the component creates is handed to the host. Threading: apartment, one caller
// thread, one call at a time. Failure: a host operation that fails inside a request throws
// HostError out of the request; what was set on Obj before stays set.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "ddc/collection.hpp"
#include "ddc/host/all.hpp"
#include "ddc/picture.hpp"

namespace ddc {

/// Interface identifiers. The version is part of the identifier: a host asking for an interface
/// version that the module does not implement gets no object.
inline constexpr std::string_view kIID_IDDDataModel = "{5D1C3A20-7B4E-4C2A-9E61-DD0C00000001}";
inline constexpr std::string_view kIID_IKernelInformation =
    "{5D1C3A20-7B4E-4C2A-9E61-DD0C00000002}";

/// The device description: registration, attribute and validity requests, method runs.
class DDC_API IDDDataModel : public Object {
 public:
  static constexpr std::string_view kIID = kIID_IDDDataModel;
  ~IDDDataModel() override;

  /// A new, empty collection at each call.
  virtual Ref<KeyedCollection> GetCompilerAttrs() = 0;

  virtual void InitVariables(Ref<ComponentModel> model, Ref<NameList> command_list,
                             Ref<NameList> relation_list) = 0;
  virtual void InitCommands(Ref<ComponentModel> model, Ref<NameList> command_list,
                            Ref<NameList> relation_list) = 0;
  virtual void InitCollections(Ref<ComponentModel> model, Ref<NameList> command_list,
                               Ref<NameList> relation_list) = 0;
  virtual void InitMenus(Ref<ComponentModel> model, Ref<NameList> command_list,
                         Ref<NameList> relation_list) = 0;
  virtual void InitEditDisplays(Ref<ComponentModel> model, Ref<NameList> command_list,
                                Ref<NameList> relation_list) = 0;
  virtual void InitMethods(Ref<ComponentModel> model, Ref<NameList> command_list,
                           Ref<NameList> relation_list) = 0;
  virtual void InitRelations(Ref<ComponentModel> model, Ref<NameList> command_list,
                             Ref<NameList> relation_list) = 0;
  virtual void InitArrays(Ref<ComponentModel> model, Ref<NameList> command_list,
                          Ref<NameList> relation_list) = 0;

  virtual Ref<ArrayItem> ComputeArrayAttrs(Ref<Kernel> kernel, Ref<ComponentModel> model,
                                           const std::string& name, Ref<ArrayItem>& obj) = 0;
  virtual Ref<CommandItem> ComputeCmdAttrs(Ref<Kernel> kernel, Ref<ComponentModel> model,
                                           const std::string& name, Ref<CommandItem>& obj) = 0;
  virtual Ref<CollectionItem> ComputeCollectionAttrs(Ref<Kernel> kernel,
                                                     Ref<ComponentModel> model,
                                                     const std::string& name,
                                                     Ref<CollectionItem>& obj) = 0;
  virtual Ref<EditDisplayItem> ComputeEditDisplayAttrs(Ref<Kernel> kernel,
                                                       Ref<ComponentModel> model,
                                                       const std::string& name,
                                                       Ref<EditDisplayItem>& obj) = 0;
  virtual Ref<MenuItem> ComputeMenuAttrs(Ref<Kernel> kernel, Ref<ComponentModel> model,
                                         const std::string& name, Ref<MenuItem>& obj) = 0;
  virtual Ref<MethodItem> ComputeMethodAttrs(Ref<Kernel> kernel, Ref<ComponentModel> model,
                                             const std::string& name, Ref<MethodItem>& obj) = 0;
  virtual Ref<RelationItem> ComputeRefreshSpecifier(Ref<Kernel> kernel, Ref<ComponentModel> model,
                                                    const std::string& name,
                                                    Ref<RelationItem>& obj) = 0;
  virtual Ref<RelationItem> ComputeUnitSpecifier(Ref<Kernel> kernel, Ref<ComponentModel> model,
                                                 const std::string& name,
                                                 Ref<RelationItem>& obj) = 0;
  virtual Ref<VariableItem> ComputeVarAttrs(Ref<Kernel> kernel, Ref<ComponentModel> model,
                                            const std::string& name, Ref<VariableItem>& obj) = 0;
  virtual Ref<RelationItem> ComputeWriteAsOneSpecifier(Ref<Kernel> kernel,
                                                       Ref<ComponentModel> model,
                                                       const std::string& name,
                                                       Ref<RelationItem>& obj) = 0;
  virtual void ExecuteMethodBody(Ref<Kernel> kernel, Ref<ComponentModel> model,
                                 const std::string& name, Ref<MethodItem>& obj,
                                 HBool& in_abort) = 0;
  virtual HBool ComputeMethodValidity(Ref<Kernel> kernel, Ref<ComponentModel> model,
                                      const std::string& name, Ref<MethodItem>& obj) = 0;
  virtual Ref<VariableItem> ComputeVarType(Ref<Kernel> kernel, Ref<ComponentModel> model,
                                           const std::string& name, Ref<VariableItem>& obj) = 0;
  virtual HBool ComputeVarValidity(Ref<Kernel> kernel, Ref<ComponentModel> model,
                                   const std::string& name, Ref<VariableItem>& obj) = 0;
};

/// Which device description the component is, before any item is loaded.
class DDC_API IKernelInformation : public Object {
 public:
  static constexpr std::string_view kIID = kIID_IKernelInformation;
  ~IKernelInformation() override;

  virtual Ref<Picture> ManufacturerIcon() = 0;
  virtual std::string ManufacturerName() = 0;
  virtual Ref<Picture> DeviceIcon() = 0;
  virtual std::string DeviceName() = 0;
  virtual std::string DeviceDescription() = 0;
  virtual std::string ExternalHelpFile() = 0;
  virtual std::string StdMenuEntry(std::int32_t menu_id) = 0;
  virtual std::int32_t ExtMenuEntry(std::int32_t index) = 0;
  virtual void GetExtMenuDescription(std::int32_t index, std::int32_t& application_id,
                                     std::string& name, std::string& description) = 0;
  virtual std::string ServerPath() = 0;
  virtual std::string ServerName() = 0;
  virtual std::string GetLocalVersion() = 0;
};

}  // namespace ddc
