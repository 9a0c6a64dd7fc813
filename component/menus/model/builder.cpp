// Generic builder of menus.
//
// Every build starts from a new entry list: which conditional entries are present and what the
// resolved members name follow the configuration at the moment of the request.
#include "menus/model/builder.hpp"

#include <string>

#include "frame/element_member.hpp"
#include "frame/item_ref.hpp"

namespace cv80 {
namespace {

using ddc::Ref;

constexpr std::string_view kWrongKind =
    "reference must evaluate to variables, menus, edit displays, or methods ";

// Looks the collection up by name, then resolves the member by its text name and returns the
// member's item reference.
Ref<ddc::ItemRef> ResolveCollectionMember(const MenuEntryDef& def, const Reader& r) {
  Ref<ddc::CollectionItem> members =
      r.Kernel()
          ->LookupCollection(NewItemRef(def.name, ddc::kCollectionKind))
          ->AsItem()
          ->AsCollection();
  return r.Kernel()
      ->ResolveMember(members, ddc::Variant::text(std::string(def.member)))
      ->Reference();
}

// Only variables, menus, edit displays and methods may stand as menu entries.
bool IsMenuItemKind(std::int32_t kind) {
  return kind == ddc::kVariableKind || kind == ddc::kMenuKind || kind == ddc::kEditDisplayKind ||
         kind == ddc::kMethodKind;
}

// Returns null when the element member cannot be resolved. A member of any other kind is reported
// at the entry's source position and also yields null.
Ref<ddc::ItemRef> ResolveArrayMember(const MenuEntryDef& def, const Reader& r,
                                     const Ref<ddc::ComponentModel>& model) {
  Ref<ddc::ItemEntry> member =
      ResolveElementMember(r, model, def.name, def.element, def.member, def.position);
  if (!member) return nullptr;
  Ref<ddc::ItemRef> ref = member->Reference();
  if (!IsMenuItemKind(ref->GetKind())) {
    ReportAt(model, def.position, kWrongKind);
    return nullptr;
  }
  return ref;
}

void SetQualifier(ddc::MenuEntry& entry, std::int32_t qualifier) {
  entry.SetQualifier(qualifier, ddc::kTrue);
}

}  // namespace

// Each call replaces the item's entry list with a new one, so rebuilding the same item never
// accumulates entries. Conditions are read through the reader over the given kernel.
Ref<ddc::MenuItem> BuildMenu(const MenuDef& def, const Ref<ddc::Kernel>& kernel,
                             const Ref<ddc::ComponentModel>& model, Ref<ddc::MenuItem>& item) {
  const Reader r(kernel);
  if (def.label) item->SetLabel(std::string(*def.label));
  item->SetEntries(ddc::New<ddc::MenuEntryList>());
  for (const MenuEntryDef& e : def.entries) {
    // A false condition drops the entry for this build only.
    if (e.condition && !e.condition(r)) continue;
    Ref<ddc::MenuEntry> entry = ddc::New<ddc::MenuEntry>();
    Ref<ddc::ItemRef> ref = ddc::New<ddc::ItemRef>();
    switch (e.source) {
      case MenuEntrySource::Item: {
        std::string name(e.name);
        std::int32_t kind = e.kind;
        ref->Assign(name, kind);
        break;
      }
      case MenuEntrySource::CollectionMember:
        ref = ResolveCollectionMember(e, r);
        break;
      case MenuEntrySource::ArrayMember:
        ref = ResolveArrayMember(e, r, model);
        break;
    }
    entry->SetItem(ref);
    // The two qualifiers are independent, and an entry may carry both.
    if (e.display_value) SetQualifier(*entry, ddc::kDisplayValueQualifier);
    if (e.read_only) SetQualifier(*entry, ddc::kReadOnlyQualifier);
    std::int32_t before = 0;
    std::int32_t after = 0;
    item->Entries()->Add(entry, before, after);
  }
  // Returns the same item it was given.
  return item;
}

}  // namespace cv80
