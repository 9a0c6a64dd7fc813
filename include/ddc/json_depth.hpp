// Reading JSON that comes from outside (configuration, state and registry files) with a bound on
// its nesting: a file nested thousands of levels deep is refused while it is read, before any
// code that walks the document recursively (copies, comparisons, dumps) can overflow the stack.
#pragma once

#include <stdexcept>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

namespace ddc {

/// Far deeper than any file of this project nests (a configuration file: 3 levels), far below
/// what recursion over a document could not manage.
inline constexpr int kMaxJsonDepth = 64;

/// A document that nests deeper than the bound; what() says how deep it may go.
class JsonTooDeep : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// nlohmann::json::parse with a bound on nesting: throws what parse throws for malformed text,
/// JsonTooDeep for a document deeper than `max_depth` (its deep part is discarded as it is read,
/// never built).
template <class Input>
nlohmann::json ParseJsonWithin(Input&& input, int max_depth = kMaxJsonDepth) {
  bool too_deep = false;
  nlohmann::json doc = nlohmann::json::parse(
      std::forward<Input>(input),
      [&too_deep, max_depth](int depth, nlohmann::json::parse_event_t, nlohmann::json&) {
        if (depth > max_depth) too_deep = true;
        return !too_deep;
      });
  if (too_deep) {
    throw JsonTooDeep("it nests deeper than " + std::to_string(max_depth) +
                      " levels, more than the format can hold");
  }
  return doc;
}

}  // namespace ddc
