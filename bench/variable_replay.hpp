// The variables' requests recorded on one host and replayed, checked, on another.
#pragma once

#include <string>
#include <vector>

#include "ddc/data_model.hpp"
#include "ddhost/describe.hpp"
#include "ddhost/host.hpp"
#include "trace_replay.hpp"

namespace ddcbench {

/// A host's registered variables in registration order, with what requests on them need.
struct VariableSet {
  std::vector<std::string> names;
  std::vector<Ref<ddc::Object>> objects;
  std::vector<Ref<ddhost::HostVariableItem>> items;
  std::vector<Slot> slots;
};
VariableSet Variables(const ddhost::Host& host);

/// What Host::Run does to a variable before its attribute request: builders of some types fill
/// the type object the item holds, so each request starts from a fresh one.
inline void BeforeAttrs(ddhost::HostVariableItem& item) {
  item.set_computed();
  item.ResetType();
}

/// Every variable's attribute and validity requests as the component makes them once every
/// variable has been built, and the attributes the component leaves.
struct VariableRecording {
  std::vector<std::string> names;
  std::vector<Program> attrs;
  std::vector<Program> validity;
  std::vector<ddhost::Json> attributes;
  /// Requests the component failed, "name (attrs|validity): error"; their calls replay anyway.
  std::vector<std::string> failures;
};

/// Records on a host of its own, which is gone when this returns.
VariableRecording RecordVariables(const Ref<ddc::IDDDataModel>& model);

/// Brings the variables of host, attached and prepared but never built by the component, to the
/// recorded attributes by replay alone, checking every answer on the way. Returns one text per
/// variable whose attributes then differ from the component's; throws ReplayError when a replay
/// does not answer as recorded.
std::vector<std::string> ReplayOnto(ddhost::Host& host, const VariableRecording& recording);

}  // namespace ddcbench
