// Replays the host calls of recorded requests without the component, to price the host's share.
//
// A request's trace lines are parsed once into pre-bound operations: object numbers become slot
// indices, method names become function pointers, arguments are parsed into their C++ types. The
// replay then makes exactly the recorded calls on live host objects. Anything the replayer cannot
// reproduce (an unknown method, an object it never saw being made or returned, malformed text) is
// refused at parse time, so a replay never silently does less work than the recording.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "ddc/host/all.hpp"
#include "ddc/variant.hpp"

namespace ddcbench {

using ddc::Ref;

/// A trace the replayer refuses, or a replay that does not answer as the recording did.
class ReplayError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// A host object a replayed call can name, held through the interface the trace names it by.
using Slot =
    std::variant<std::monostate, Ref<ddc::ItemRef>, Ref<ddc::Kernel>, Ref<ddc::ComponentModel>,
                 Ref<ddc::ErrorReporter>, Ref<ddc::ItemTable>, Ref<ddc::ItemEntry>,
                 Ref<ddc::NameList>, Ref<ddc::ClassFlags>, Ref<ddc::EnumEntry>,
                 Ref<ddc::OutputStatus>, Ref<ddc::OutputStatusList>, Ref<ddc::StatusClasses>,
                 Ref<ddc::BitEnumEntry>, Ref<ddc::IndexValueList>, Ref<ddc::VariableType>,
                 Ref<ddc::VariableItem>, Ref<ddc::ArrayElement>, Ref<ddc::ArrayElementList>,
                 Ref<ddc::ArrayItem>, Ref<ddc::CollectionMember>, Ref<ddc::CollectionMemberList>,
                 Ref<ddc::CollectionItem>, Ref<ddc::MethodItem>, Ref<ddc::MethodClassFlags>>;

/// The slot for a request's object, held by its interface I.
template <class I>
Slot ObjectSlot(Ref<I> object) {
  return Slot(std::in_place_type<Ref<I>>, std::move(object));
}

class Program;
class Replayer;

namespace detail {

struct Exec;
class Parser;

/// One recorded line, pre-bound. The meaning of the integer fields is fixed by the method: an
/// integer argument, a slot number (0 for null) or an index into the program's texts or values.
struct Op {
  void (*run)(Exec&, const Op&) = nullptr;
  std::uint32_t method = 0;
  std::uint32_t line = 0;
  std::int32_t self = 0;
  std::int32_t result = 0;
  std::array<std::int32_t, 3> arg{};
  std::int32_t expect = 0;
  bool fails = false;
};

}  // namespace detail

/// The calls of one request, parsed once.
class Program {
 public:
  /// Parses one request's trace lines; #1 is the kernel, #2 the component model and #3 the
  /// request's object, seen through the interface named object_class. Throws ReplayError naming
  /// the line for anything that cannot be replayed.
  static Program Parse(const std::vector<std::string>& lines, std::string_view object_class);

  /// The number of calls and creations.
  std::size_t size() const { return ops_.size(); }

 private:
  friend class Replayer;
  friend struct detail::Exec;
  friend class detail::Parser;

  std::vector<detail::Op> ops_;
  // Some host operations take texts by non-const reference although they only read them.
  mutable std::vector<std::string> texts_;
  std::vector<ddc::Variant> values_;
  std::vector<std::string> lines_;
  std::size_t slot_count_ = 4;
  std::size_t object_index_ = 0;
};

/// Makes the calls of programs on one host's objects.
class Replayer {
 public:
  Replayer(Ref<ddc::Kernel> kernel, Ref<ddc::ComponentModel> model);
  ~Replayer();
  Replayer(const Replayer&) = delete;
  Replayer& operator=(const Replayer&) = delete;

  /// Makes the program's calls with object as #3. Answers bind their numbers unchecked; calls
  /// recorded as failed may fail; any other failure propagates.
  void Run(const Program& program, const Slot& object);

  /// Makes the same calls, comparing every answer, returned object and out-parameter with the
  /// recording. Throws ReplayError naming the line at the first difference.
  void Check(const Program& program, const Slot& object);

 private:
  std::unique_ptr<detail::Exec> exec_;
};

}  // namespace ddcbench
