// Recording the variables' requests and replaying them onto a host that the component never built.
#include "variable_replay.hpp"

namespace ddcbench {

namespace {

// Upper bound on replay passes. If requests still throw after the eighth pass, the loop stops
// without error and the checking loop below is left to report the request that does not replay.
constexpr int kMaxPasses = 8;

// Names a request in messages: Op::Attrs gives "name (attrs)" and any other op gives "name
// (validity)", e.g. "x (validity)".
std::string Label(const std::string& name, ddhost::Op op) {
  return name + (op == ddhost::Op::Attrs ? " (attrs)" : " (validity)");
}

}  // namespace

// Keeps only host items that are HostVariableItem, in host.Items() order, so index i names the
// same variable in all four vectors; RecordVariables and ReplayOnto pair variables by that index
// alone.
VariableSet Variables(const ddhost::Host& host) {
  VariableSet set;
  for (const Ref<ddhost::HostItemEntry>& entry : host.Items()) {
    auto item = entry->As<ddhost::HostVariableItem>();
    if (!item) continue;
    set.names.push_back(entry->base().name());
    set.objects.push_back(entry->item());
    set.slots.push_back(ObjectSlot(Ref<ddc::VariableItem>(item)));
    set.items.push_back(std::move(item));
  }
  return set;
}

VariableRecording RecordVariables(const Ref<ddc::IDDDataModel>& model) {
  ddhost::Host host;
  host.Attach(model);
  host.Prepare();
  const VariableSet vars = Variables(host);
  // A first build answers lookups of not yet built variables from defaults; recordings must
  // see the state every later build sees.
  for (std::size_t i = 0; i < vars.names.size(); ++i) {
    host.Run(ddc::kVariableKind, ddhost::Op::Attrs, vars.names[i], vars.objects[i]);
    host.Run(ddc::kVariableKind, ddhost::Op::Validity, vars.names[i], vars.objects[i]);
  }
  VariableRecording recording;
  recording.names = vars.names;
  for (const std::string& name : vars.names) {
    for (ddhost::Op op : {ddhost::Op::Attrs, ddhost::Op::Validity}) {
      ddhost::TraceResult trace = host.Trace(ddc::kVariableKind, op, name);
      // A failed request is noted, but its trace is still parsed into a program, so attrs and
      // validity keep one entry per name in names order.
      if (trace.error) recording.failures.push_back(Label(name, op) + ": " + *trace.error);
      try {
        Program program = Program::Parse(trace.lines, ddc::VariableItem::kClassName);
        (op == ddhost::Op::Attrs ? recording.attrs : recording.validity)
            .push_back(std::move(program));
      } catch (const ReplayError& error) {
        // A trace that does not parse aborts the whole recording, with the request's label in
        // front of the parser's message.
        throw ReplayError(Label(name, op) + ": " + error.what());
      }
    }
  }
  // Same order and same filter as Variables, so attributes[i] belongs to names[i].
  for (const Ref<ddhost::HostItemEntry>& entry : host.Items()) {
    if (entry->As<ddhost::HostVariableItem>())
      recording.attributes.push_back(ddhost::ItemJson(*entry));
  }
  return recording;
}

std::vector<std::string> ReplayOnto(ddhost::Host& host, const VariableRecording& recording) {
  const VariableSet vars = Variables(host);
  // Vector equality demands the same names in the same order, which the positional pairing of
  // programs, slots and attributes below relies on.
  if (vars.names != recording.names) {
    throw ReplayError("the host registers other variables than the recording has");
  }
  // Marked built, a looked-up variable is never handed to the component: only replays fill them.
  for (const auto& item : vars.items) item->set_computed();
  Replayer replayer(host.Kernel(), host.Model());
  // A variable can read one that comes later; passes repeat until every request replays.
  for (int pass = 0; pass < kMaxPasses; ++pass) {
    bool clean = true;
    for (std::size_t i = 0; i < vars.names.size(); ++i) {
      try {
        // Runs before every attempt, so a retry starts from a fresh type object rather than what
        // an earlier attempt left in it.
        BeforeAttrs(*vars.items[i]);
        replayer.Run(recording.attrs[i], vars.slots[i]);
        replayer.Run(recording.validity[i], vars.slots[i]);
      } catch (const std::exception&) {
        // Any exception only marks the pass unclean; the next pass runs every variable again, not
        // just the one that failed.
        clean = false;
      }
    }
    if (clean) break;
  }
  for (std::size_t i = 0; i < vars.names.size(); ++i) {
    // op tracks which of the two programs was being checked, so the label names attrs or validity
    // correctly when Check throws.
    ddhost::Op op = ddhost::Op::Attrs;
    try {
      BeforeAttrs(*vars.items[i]);
      replayer.Check(recording.attrs[i], vars.slots[i]);
      op = ddhost::Op::Validity;
      replayer.Check(recording.validity[i], vars.slots[i]);
    } catch (const ReplayError& error) {
      throw ReplayError(Label(vars.names[i], op) + ": " + error.what());
    }
  }
  std::vector<std::string> differences;
  for (std::size_t i = 0; i < vars.names.size(); ++i) {
    const ddhost::Json replayed = ddhost::ItemJson(*vars.items[i]->entry());
    // Mismatches are collected, not thrown, so one call reports every variable whose JSON differs
    // from the component's.
    if (replayed != recording.attributes[i]) {
      differences.push_back(vars.names[i] + ": component " + recording.attributes[i].dump() +
                            ", replay " + replayed.dump());
    }
  }
  return differences;
}

}  // namespace ddcbench
