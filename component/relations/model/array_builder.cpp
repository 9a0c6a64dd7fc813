// Generic builder of arrays.
//
// Each build starts from a new element list, so an element that a guard now excludes disappears
// from the host's object. Elements that follow another array's element are resolved at every
// build: the assignment codes they follow change with the device's configuration.
#include <cstdint>
#include <string>
#include <string_view>

#include "frame/item_ref.hpp"
#include "relations/model/builder.hpp"

namespace cv80 {
namespace {

/// An unresolvable code is no failure: the host learns of it from the diagnostic and the element
/// stays without item.
void SetResolvedItem(const ElementDef& def, const Reader& r, const Ref<ddc::ComponentModel>& model,
                     ddc::ArrayElement& element) {
  Ref<ddc::ItemEntry> array =
      r.Kernel()->LookupArray(NewItemRef(def.resolved_in, ddc::kArrayKind))->AsItem();
  const ddc::Variant index = r.Value(def.index_variable);
  Ref<ddc::ItemEntry> found = r.Kernel()->ResolveElement(array->AsArray(), index);
  if (!found) {
    std::string text(def.diagnostic);
    model->GetErrorReporter()->Report(text);
    return;
  }
  element.SetItem(found->Reference());
}

}  // namespace

Ref<ddc::ArrayItem> BuildArray(const ArrayDef& def, const Ref<ddc::Kernel>& kernel,
                               const Ref<ddc::ComponentModel>& model, Ref<ddc::ArrayItem>& item) {
  if (!def.defined) return item;
  const Reader r(kernel);
  if (def.help) item->SetHelp(std::string(*def.help));
  item->SetElements(ddc::New<ddc::ArrayElementList>());
  bool present = true;
  for (const ElementDef& e : def.elements) {
    // A guard reads its variable once, just before its element; the elements that share it
    // follow that one answer.
    if (!e.same_guard_as_previous) present = !e.guard || e.guard(r);
    if (!present) continue;
    Ref<ddc::ArrayElement> element = ddc::New<ddc::ArrayElement>();
    element->SetIndex(e.index);
    if (e.resolved_in.empty()) {
      element->SetItem(NewItemRef(e.item, e.kind));
    } else {
      SetResolvedItem(e, r, model, *element);
    }
    element->SetDescription(std::string(e.description));
    element->SetHelp(std::string(e.help));
    std::int32_t before = 0;
    std::int32_t after = 0;
    item->Elements()->Add(element, before, after);
  }
  return item;
}

}  // namespace cv80
