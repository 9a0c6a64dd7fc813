// Registration of every item of one kind with the host.
#pragma once

#include <cstdint>
#include <string>

#include "frame/rows.hpp"

namespace cv80 {

/// For each row, in order: a new item object, a new ItemRef (name, kind), the reference entered
/// in `also_in` when given, the reference given to the item, and the item added to the
/// component model's item table (asked for anew per item).
template <class Item, class Rows>
void RegisterItems(const Ref<ddc::ComponentModel>& model, const Rows& rows, std::int32_t kind,
                   const Ref<ddc::NameList>& also_in = nullptr) {
  for (const auto& row : rows) {
    Ref<Item> item = ddc::New<Item>();
    Ref<ddc::ItemRef> ref = ddc::New<ddc::ItemRef>();
    std::string name(row.name);
    std::int32_t code = kind;
    ref->Assign(name, code);
    if (also_in) {
      std::int32_t before = 0;
      std::int32_t after = 0;
      also_in->Add(ref, before, after);
    }
    item->SetReference(ref);
    model->GetItemTable()->Add(item->AsItem());
  }
}

}  // namespace cv80
