// A small component written for the host's tests: a few items of every kind whose builders make
// known sequences of host calls.
#pragma once

#include "ddc/data_model.hpp"
#include "ddhost/host.hpp"

namespace ddhost::testing {

/// Items: variables LEVEL (enumeration), FLOW (float, depends on LEVEL), NAME (text), STATUS
/// (bits), IDX (index into "params"), PICK (reads, resolves, reports), COPY (borrows LEVEL's
/// texts), PLAIN (no builder); command read_flow; menu main; methods reset and quiet;
/// relation FLOW_Refresh; array params; collection group.
class FakeComponent final : public ddc::IDDDataModel {
 public:
  // Returns a keyed collection of attributes. The component's items themselves are set up by the
  // Init hooks below.
  Ref<ddc::KeyedCollection> GetCompilerAttrs() override;
  // All eight Init overrides share one signature: the component model plus the command and
  // relation name lists. Each kind of item is set up against the same model and the same pair of
  // lists.
  void InitVariables(Ref<ddc::ComponentModel> model, Ref<ddc::NameList> commands,
                     Ref<ddc::NameList> relations) override;
  void InitCommands(Ref<ddc::ComponentModel> model, Ref<ddc::NameList> commands,
                    Ref<ddc::NameList> relations) override;
  void InitCollections(Ref<ddc::ComponentModel> model, Ref<ddc::NameList> commands,
                       Ref<ddc::NameList> relations) override;
  void InitMenus(Ref<ddc::ComponentModel> model, Ref<ddc::NameList> commands,
                 Ref<ddc::NameList> relations) override;
  void InitEditDisplays(Ref<ddc::ComponentModel> model, Ref<ddc::NameList> commands,
                        Ref<ddc::NameList> relations) override;
  void InitMethods(Ref<ddc::ComponentModel> model, Ref<ddc::NameList> commands,
                   Ref<ddc::NameList> relations) override;
  void InitRelations(Ref<ddc::ComponentModel> model, Ref<ddc::NameList> commands,
                     Ref<ddc::NameList> relations) override;
  void InitArrays(Ref<ddc::ComponentModel> model, Ref<ddc::NameList> commands,
                  Ref<ddc::NameList> relations) override;
  // Each Compute*Attrs hook takes the caller's item by non-const reference and also returns a Ref
  // of the same item type. A new item can therefore reach the caller through the parameter,
  // through the result, or through both.
  Ref<ddc::ArrayItem> ComputeArrayAttrs(Ref<ddc::Kernel> kernel, Ref<ddc::ComponentModel> model,
                                        const std::string& name, Ref<ddc::ArrayItem>& obj) override;
  Ref<ddc::CommandItem> ComputeCmdAttrs(Ref<ddc::Kernel> kernel, Ref<ddc::ComponentModel> model,
                                        const std::string& name,
                                        Ref<ddc::CommandItem>& obj) override;
  Ref<ddc::CollectionItem> ComputeCollectionAttrs(Ref<ddc::Kernel> kernel,
                                                  Ref<ddc::ComponentModel> model,
                                                  const std::string& name,
                                                  Ref<ddc::CollectionItem>& obj) override;
  Ref<ddc::EditDisplayItem> ComputeEditDisplayAttrs(Ref<ddc::Kernel> kernel,
                                                    Ref<ddc::ComponentModel> model,
                                                    const std::string& name,
                                                    Ref<ddc::EditDisplayItem>& obj) override;
  Ref<ddc::MenuItem> ComputeMenuAttrs(Ref<ddc::Kernel> kernel, Ref<ddc::ComponentModel> model,
                                      const std::string& name, Ref<ddc::MenuItem>& obj) override;
  Ref<ddc::MethodItem> ComputeMethodAttrs(Ref<ddc::Kernel> kernel, Ref<ddc::ComponentModel> model,
                                          const std::string& name,
                                          Ref<ddc::MethodItem>& obj) override;
  // ComputeRefreshSpecifier, ComputeUnitSpecifier and ComputeWriteAsOneSpecifier all take and
  // return a RelationItem. The three kinds of relation are told apart only by which hook is
  // called.
  Ref<ddc::RelationItem> ComputeRefreshSpecifier(Ref<ddc::Kernel> kernel,
                                                 Ref<ddc::ComponentModel> model,
                                                 const std::string& name,
                                                 Ref<ddc::RelationItem>& obj) override;
  Ref<ddc::RelationItem> ComputeUnitSpecifier(Ref<ddc::Kernel> kernel,
                                              Ref<ddc::ComponentModel> model,
                                              const std::string& name,
                                              Ref<ddc::RelationItem>& obj) override;
  // Variables have three hooks: this one for attributes, ComputeVarType for the type and
  // ComputeVarValidity for validity. All three take the same VariableItem reference.
  Ref<ddc::VariableItem> ComputeVarAttrs(Ref<ddc::Kernel> kernel, Ref<ddc::ComponentModel> model,
                                         const std::string& name,
                                         Ref<ddc::VariableItem>& obj) override;
  Ref<ddc::RelationItem> ComputeWriteAsOneSpecifier(Ref<ddc::Kernel> kernel,
                                                    Ref<ddc::ComponentModel> model,
                                                    const std::string& name,
                                                    Ref<ddc::RelationItem>& obj) override;
  // Returns nothing. Any abort outcome of the method body can only go back to the caller through
  // in_abort, which is passed by reference.
  void ExecuteMethodBody(Ref<ddc::Kernel> kernel, Ref<ddc::ComponentModel> model,
                         const std::string& name, Ref<ddc::MethodItem>& obj,
                         ddc::HBool& in_abort) override;
  // Validity of a method is answered as an HBool, separately from running its body.
  ddc::HBool ComputeMethodValidity(Ref<ddc::Kernel> kernel, Ref<ddc::ComponentModel> model,
                                   const std::string& name, Ref<ddc::MethodItem>& obj) override;
  Ref<ddc::VariableItem> ComputeVarType(Ref<ddc::Kernel> kernel, Ref<ddc::ComponentModel> model,
                                        const std::string& name,
                                        Ref<ddc::VariableItem>& obj) override;
  ddc::HBool ComputeVarValidity(Ref<ddc::Kernel> kernel, Ref<ddc::ComponentModel> model,
                                const std::string& name, Ref<ddc::VariableItem>& obj) override;
};

/// A host with the fake component attached.
struct FakeHost {
  // The member host is default-constructed before this body runs, so Attach is always called on a
  // complete Host. Each FakeHost makes its own FakeComponent through make_ref, so no two hosts
  // share a component.
  FakeHost() { host.Attach(Ref<ddc::IDDDataModel>(ddc::make_ref<FakeComponent>())); }
  // Public, so tests drive the host directly; it already has the fake component attached once
  // construction finishes.
  Host host;
};

}  // namespace ddhost::testing
