// DDDataModel: registration of every kind and exact-name dispatch of every request.
#include "frame/data_model.hpp"

#include "commands/model/builder.hpp"
#include "frame/cross_references.hpp"
#include "frame/dispatch.hpp"
#include "frame/item_tables.hpp"
#include "frame/registration.hpp"
#include "menus/model/builder.hpp"
#include "methods/model/builder.hpp"
#include "relations/model/builder.hpp"
#include "variables/model/builder.hpp"

namespace cv80 {

// Builds a new, empty keyed collection on every call, so no compiler attribute is ever reported.
Ref<ddc::KeyedCollection> DDDataModel::GetCompilerAttrs() {
  return ddc::make_ref<ddc::KeyedCollection>();
}

// Both name lists are ignored here; of the Init methods, only InitCommands and InitRelations pass
// a list on to RegisterItems.
void DDDataModel::InitVariables(Ref<ComponentModel> model, Ref<ddc::NameList>, Ref<ddc::NameList>) {
  RegisterItems<ddc::VariableItem>(model, kVariableRows, ddc::kVariableKind);
}

void DDDataModel::InitCommands(Ref<ComponentModel> model, Ref<ddc::NameList> command_list,
                               Ref<ddc::NameList>) {
  // Only the command list is handed on, so registering commands can add to it; the relation list
  // is ignored.
  RegisterItems<ddc::CommandItem>(model, kCommandRows, ddc::kCommandKind, command_list);
}

void DDDataModel::InitCollections(Ref<ComponentModel> model, Ref<ddc::NameList>,
                                  Ref<ddc::NameList>) {
  RegisterItems<ddc::CollectionItem>(model, kCollectionRows, ddc::kCollectionKind);
}

void DDDataModel::InitMenus(Ref<ComponentModel> model, Ref<ddc::NameList>, Ref<ddc::NameList>) {
  RegisterItems<ddc::MenuItem>(model, kMenuRows, ddc::kMenuKind);
}

// Registers nothing, and ComputeEditDisplayAttrs below returns the host's item unchanged, so the
// two stay consistent.
void DDDataModel::InitEditDisplays(Ref<ComponentModel>, Ref<ddc::NameList>, Ref<ddc::NameList>) {}

void DDDataModel::InitMethods(Ref<ComponentModel> model, Ref<ddc::NameList>, Ref<ddc::NameList>) {
  RegisterItems<ddc::MethodItem>(model, kMethodRows, ddc::kMethodKind);
}

void DDDataModel::InitRelations(Ref<ComponentModel> model, Ref<ddc::NameList>,
                                Ref<ddc::NameList> relation_list) {
  // The relation list is handed on here, mirroring InitCommands with the command list; the command
  // list is ignored.
  RegisterItems<ddc::RelationItem>(model, kRelationRows, ddc::kRelationKind, relation_list);
}

void DDDataModel::InitArrays(Ref<ComponentModel> model, Ref<ddc::NameList>, Ref<ddc::NameList>) {
  RegisterItems<ddc::ArrayItem>(model, kArrayRows, ddc::kArrayKind);
}

// obj is both an in/out argument and the return value: on a match it is replaced by the builder's
// result and the same reference is returned.
Ref<ddc::ArrayItem> DDDataModel::ComputeArrayAttrs(Ref<Kernel> kernel, Ref<ComponentModel> model,
                                                   const std::string& name,
                                                   Ref<ddc::ArrayItem>& obj) {
  // Find matches the exact name. A name with no row leaves obj as the host passed it, so an
  // unknown array name yields the host's own item rather than an error.
  if (auto row = kArrayIndex.Find(name)) obj = BuildArray(kArrayRows[*row], kernel, model, obj);
  return obj;
}

Ref<ddc::CommandItem> DDDataModel::ComputeCmdAttrs(Ref<Kernel> kernel, Ref<ComponentModel> model,
                                                   const std::string& name,
                                                   Ref<ddc::CommandItem>& obj) {
  if (auto row = kCommandIndex.Find(name)) {
    obj = BuildCommand(kCommandRows[*row], kernel, model, obj);
  }
  return obj;
}

Ref<ddc::CollectionItem> DDDataModel::ComputeCollectionAttrs(Ref<Kernel> kernel,
                                                             Ref<ComponentModel> model,
                                                             const std::string& name,
                                                             Ref<ddc::CollectionItem>& obj) {
  if (auto row = kCollectionIndex.Find(name)) {
    obj = BuildCollection(kCollectionRows[*row], kernel, model, obj);
  }
  return obj;
}

Ref<ddc::EditDisplayItem> DDDataModel::ComputeEditDisplayAttrs(Ref<Kernel>, Ref<ComponentModel>,
                                                               const std::string&,
                                                               Ref<ddc::EditDisplayItem>& obj) {
  return obj;
}

Ref<ddc::MenuItem> DDDataModel::ComputeMenuAttrs(Ref<Kernel> kernel, Ref<ComponentModel> model,
                                                 const std::string& name, Ref<ddc::MenuItem>& obj) {
  // Same pattern as arrays: the row found by exact name is handed to BuildMenu together with the
  // kernel and the model.
  if (auto row = kMenuIndex.Find(name)) obj = BuildMenu(kMenuRows[*row], kernel, model, obj);
  return obj;
}

Ref<ddc::MethodItem> DDDataModel::ComputeMethodAttrs(Ref<Kernel>, Ref<ComponentModel>,
                                                     const std::string& name,
                                                     Ref<ddc::MethodItem>& obj) {
  // Method attributes are built from the row and the host's item alone; the kernel and model are
  // not passed on.
  if (auto row = kMethodIndex.Find(name)) obj = BuildMethodAttributes(kMethodRows[*row], obj);
  return obj;
}

Ref<ddc::RelationItem> DDDataModel::ComputeRefreshSpecifier(Ref<Kernel> kernel,
                                                            Ref<ComponentModel> model,
                                                            const std::string& name,
                                                            Ref<ddc::RelationItem>& obj) {
  // Every row in the relation table is built as a refresh relation; the unit and write-as-one
  // requests below never consult it.
  if (auto row = kRelationIndex.Find(name)) {
    obj = BuildRefreshRelation(kRelationRows[*row], kernel, model, obj);
  }
  return obj;
}

// The description defines no unit relations and no write-as-one relations.
Ref<ddc::RelationItem> DDDataModel::ComputeUnitSpecifier(Ref<Kernel>, Ref<ComponentModel>,
                                                         const std::string&,
                                                         Ref<ddc::RelationItem>& obj) {
  return obj;
}

Ref<ddc::VariableItem> DDDataModel::ComputeVarAttrs(Ref<Kernel> kernel, Ref<ComponentModel> model,
                                                    const std::string& name,
                                                    Ref<ddc::VariableItem>& obj) {
  if (auto row = kVariableIndex.Find(name)) {
    obj = BuildVariableAttributes(kVariableRows[*row], kernel, model, obj);
  }
  return obj;
}

Ref<ddc::RelationItem> DDDataModel::ComputeWriteAsOneSpecifier(Ref<Kernel>, Ref<ComponentModel>,
                                                               const std::string&,
                                                               Ref<ddc::RelationItem>& obj) {
  return obj;
}

// Delegates to the free RunMethodBody, which method bodies also call to run their abort methods,
// so both paths share one lookup.
void DDDataModel::ExecuteMethodBody(Ref<Kernel> kernel, Ref<ComponentModel> model,
                                    const std::string& name, Ref<ddc::MethodItem>& obj,
                                    ddc::HBool& in_abort) {
  RunMethodBody(kernel, model, name, obj, in_abort);
}

ddc::HBool DDDataModel::ComputeMethodValidity(Ref<Kernel>, Ref<ComponentModel>, const std::string&,
                                              Ref<ddc::MethodItem>& obj) {
  // No method has a condition: each keeps the validity the host's item holds.
  return obj->IsValid();
}

// The type request is answered by building the full attributes, so a variable's type and
// attributes come from the same row and cannot disagree.
Ref<ddc::VariableItem> DDDataModel::ComputeVarType(Ref<Kernel> kernel, Ref<ComponentModel> model,
                                                   const std::string& name,
                                                   Ref<ddc::VariableItem>& obj) {
  return ComputeVarAttrs(kernel, model, name, obj);
}

// Validity is rebuilt from the variable's row first and then read from the item. For a name with
// no row, the host item's existing validity is returned unchanged.
ddc::HBool DDDataModel::ComputeVarValidity(Ref<Kernel> kernel, Ref<ComponentModel> model,
                                           const std::string& name, Ref<ddc::VariableItem>& obj) {
  if (auto row = kVariableIndex.Find(name)) {
    obj = BuildVariableValidity(kVariableRows[*row], kernel, model, obj);
  }
  // obj must refer to an item: IsValid is called on it whatever the lookup found.
  return obj->IsValid();
}

// A name with no method row returns at once without touching obj or in_abort. Otherwise the row's
// body receives all five arguments, and obj and in_abort go to it by reference.
void RunMethodBody(const Ref<Kernel>& kernel, const Ref<ComponentModel>& model,
                   const std::string& name, Ref<ddc::MethodItem>& obj, ddc::HBool& in_abort) {
  if (auto row = kMethodIndex.Find(name))
    kMethodRows[*row].body(kernel, model, name, obj, in_abort);
}

}  // namespace cv80
