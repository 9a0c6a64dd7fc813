// DDDataModel: the component's answer to every item request of the host.
#pragma once

#include "ddc/data_model.hpp"

namespace cv80 {

using ddc::ComponentModel;
using ddc::Ref;
using ddc::Kernel;

/// Has no data members: every answer comes from the call's arguments and the host's objects.
class DDDataModel final : public ddc::IDDDataModel {
 public:
  // Returns a new, empty collection on each call.
  Ref<ddc::KeyedCollection> GetCompilerAttrs() override;

  // Each Init method receives the host's model and two name lists. InitCommands uses only
  // command_list and InitRelations only relation_list; every other Init method ignores both.
  void InitVariables(Ref<ComponentModel> model, Ref<ddc::NameList> command_list,
                     Ref<ddc::NameList> relation_list) override;
  void InitCommands(Ref<ComponentModel> model, Ref<ddc::NameList> command_list,
                    Ref<ddc::NameList> relation_list) override;
  void InitCollections(Ref<ComponentModel> model, Ref<ddc::NameList> command_list,
                       Ref<ddc::NameList> relation_list) override;
  void InitMenus(Ref<ComponentModel> model, Ref<ddc::NameList> command_list,
                 Ref<ddc::NameList> relation_list) override;
  // Registers nothing.
  void InitEditDisplays(Ref<ComponentModel> model, Ref<ddc::NameList> command_list,
                        Ref<ddc::NameList> relation_list) override;
  void InitMethods(Ref<ComponentModel> model, Ref<ddc::NameList> command_list,
                   Ref<ddc::NameList> relation_list) override;
  void InitRelations(Ref<ComponentModel> model, Ref<ddc::NameList> command_list,
                     Ref<ddc::NameList> relation_list) override;
  void InitArrays(Ref<ComponentModel> model, Ref<ddc::NameList> command_list,
                  Ref<ddc::NameList> relation_list) override;

  // Each Compute method receives the host's item by reference. When the name exactly matches a
  // row, it replaces the item with the builder's result; the item is returned whether or not a row
  // matched.
  Ref<ddc::ArrayItem> ComputeArrayAttrs(Ref<Kernel> kernel, Ref<ComponentModel> model,
                                        const std::string& name,
                                        Ref<ddc::ArrayItem>& obj) override;
  Ref<ddc::CommandItem> ComputeCmdAttrs(Ref<Kernel> kernel, Ref<ComponentModel> model,
                                        const std::string& name,
                                        Ref<ddc::CommandItem>& obj) override;
  Ref<ddc::CollectionItem> ComputeCollectionAttrs(Ref<Kernel> kernel, Ref<ComponentModel> model,
                                                  const std::string& name,
                                                  Ref<ddc::CollectionItem>& obj) override;
  // Always returns obj unchanged.
  Ref<ddc::EditDisplayItem> ComputeEditDisplayAttrs(Ref<Kernel> kernel,
                                                    Ref<ComponentModel> model,
                                                    const std::string& name,
                                                    Ref<ddc::EditDisplayItem>& obj) override;
  Ref<ddc::MenuItem> ComputeMenuAttrs(Ref<Kernel> kernel, Ref<ComponentModel> model,
                                      const std::string& name, Ref<ddc::MenuItem>& obj) override;
  Ref<ddc::MethodItem> ComputeMethodAttrs(Ref<Kernel> kernel, Ref<ComponentModel> model,
                                          const std::string& name,
                                          Ref<ddc::MethodItem>& obj) override;
  // Builds refresh relations. ComputeUnitSpecifier and ComputeWriteAsOneSpecifier return obj
  // unchanged for every name.
  Ref<ddc::RelationItem> ComputeRefreshSpecifier(Ref<Kernel> kernel, Ref<ComponentModel> model,
                                                 const std::string& name,
                                                 Ref<ddc::RelationItem>& obj) override;
  Ref<ddc::RelationItem> ComputeUnitSpecifier(Ref<Kernel> kernel, Ref<ComponentModel> model,
                                              const std::string& name,
                                              Ref<ddc::RelationItem>& obj) override;
  Ref<ddc::VariableItem> ComputeVarAttrs(Ref<Kernel> kernel, Ref<ComponentModel> model,
                                         const std::string& name,
                                         Ref<ddc::VariableItem>& obj) override;
  Ref<ddc::RelationItem> ComputeWriteAsOneSpecifier(Ref<Kernel> kernel,
                                                    Ref<ComponentModel> model,
                                                    const std::string& name,
                                                    Ref<ddc::RelationItem>& obj) override;
  // in_abort is passed on by reference to the named method's body function; an unknown name leaves
  // it untouched.
  void ExecuteMethodBody(Ref<Kernel> kernel, Ref<ComponentModel> model, const std::string& name,
                         Ref<ddc::MethodItem>& obj, ddc::HBool& in_abort) override;
  // Returns the validity the host's item already holds, whatever the name.
  ddc::HBool ComputeMethodValidity(Ref<Kernel> kernel, Ref<ComponentModel> model,
                                   const std::string& name, Ref<ddc::MethodItem>& obj) override;
  // Gives exactly the result of ComputeVarAttrs for the same arguments.
  Ref<ddc::VariableItem> ComputeVarType(Ref<Kernel> kernel, Ref<ComponentModel> model,
                                        const std::string& name,
                                        Ref<ddc::VariableItem>& obj) override;
  // Rebuilds validity from the variable's row, then reports obj->IsValid(); obj must not be null.
  ddc::HBool ComputeVarValidity(Ref<Kernel> kernel, Ref<ComponentModel> model,
                                const std::string& name, Ref<ddc::VariableItem>& obj) override;
};

}  // namespace cv80
