// Generic attribute builder of methods.
#include "methods/model/builder.hpp"

namespace cv80 {

ddc::Ref<ddc::MethodItem> BuildMethodAttributes(const MethodDef& def,
                                                ddc::Ref<ddc::MethodItem>& item) {
  if (def.label) item->SetLabel(std::string(*def.label));
  if (def.help) item->SetHelp(std::string(*def.help));
  // Returning before ClassFlags is fetched keeps a classless method's flags as they were. A
  // class_flag of 0 still has a value, so it clears flags 0 to 10 and then sets flag 0.
  if (!def.class_flag) return item;
  ddc::Ref<ddc::MethodClassFlags> flags = item->ClassFlags();
  for (std::int32_t flag = 0; flag < kMethodClassFlags; ++flag) {
    std::int32_t index = flag;
    flags->SetFlag(index, ddc::kFalse);
  }
  std::int32_t index = *def.class_flag;
  flags->SetFlag(index, ddc::kTrue);
  return item;
}

}  // namespace cv80
