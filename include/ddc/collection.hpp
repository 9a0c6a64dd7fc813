// KeyedCollection: the runtime's general collection of named values.
//
// Used for the (empty) compiler attributes of a data model and for the locals that a method body
// hands to its context. Entries keep the order in which they were added.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "ddc/object.hpp"
#include "ddc/variant.hpp"

namespace ddc {

class DDC_API KeyedCollection : public Object {
 public:
  /// A value, an object, or a reference to a caller's 32-bit integer local.
  using Value = std::variant<Variant, Ref<Object>, std::int32_t*>;

  ~KeyedCollection() override;
  void Add(std::string key, Value value);
  std::size_t Count() const { return entries_.size(); }
  const std::vector<std::pair<std::string, Value>>& Entries() const { return entries_; }
  /// The value under key, or nullptr.
  const Value* Find(const std::string& key) const;

 private:
  std::vector<std::pair<std::string, Value>> entries_;
};

}  // namespace ddc
