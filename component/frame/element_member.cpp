// Members of an element of an array of collections.
#include "frame/element_member.hpp"

#include <string>

#include "frame/item_ref.hpp"

namespace cv80 {

void ReportAt(const ddc::Ref<ddc::ComponentModel>& model, std::string_view position,
              std::string_view message) {
  std::string text;
  // Room for the position, the two-character separator and the message, so the text needs a single
  // allocation.
  text.reserve(position.size() + message.size() + 2);
  text.append(position).append(": ").append(message);
  model->GetErrorReporter()->Report(text);
}

ddc::Ref<ddc::ItemEntry> ResolveElementMember(const Reader& r,
                                              const ddc::Ref<ddc::ComponentModel>& model,
                                              std::string_view array, std::int16_t element,
                                              std::string_view member, std::string_view position) {
  ddc::Ref<ddc::ArrayItem> elements =
      r.Kernel()->LookupArray(NewItemRef(array, ddc::kArrayKind))->AsItem()->AsArray();
  // The element index is passed to the kernel as a 16-bit integer variant; the member name follows
  // as a text variant.
  ddc::Ref<ddc::ItemEntry> found = r.Kernel()->ResolveElement(elements, ddc::Variant::i16(element));
  ddc::Ref<ddc::ItemEntry> entry;
  // When the element is missing, entry stays null, so the check below reports again: one missing
  // element gives two reports at the same position.
  if (!found) {
    ReportAt(model, position, kEvaluatesToNothing);
  } else {
    entry =
        r.Kernel()->ResolveMember(found->AsCollection(), ddc::Variant::text(std::string(member)));
  }
  if (!entry) ReportAt(model, position, kEvaluatesToNothing);
  return entry;
}

}  // namespace cv80
