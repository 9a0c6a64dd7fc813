// KeyedCollection.
#include "ddc/collection.hpp"

namespace ddc {

// Add does not check for an existing key, so the same key can be stored more than once.
KeyedCollection::~KeyedCollection() = default;

void KeyedCollection::Add(std::string key, Value value) {
  entries_.emplace_back(std::move(key), std::move(value));
}

// Scans in insertion order and returns the first match, so with a repeated key the earlier value
// wins; a missing key gives nullptr.
const KeyedCollection::Value* KeyedCollection::Find(const std::string& key) const {
  for (const auto& [k, v] : entries_) {
    if (k == key) return &v;
  }
  return nullptr;
}

}  // namespace ddc
