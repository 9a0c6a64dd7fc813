// The definitions of HART commands, as data.
//
// A command is its number, its operation, its transactions and its response codes. Data items
// are listed in wire order; the builder adds them the other way round, each in front of the
// others, which is how the host's lists take them.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "ddc/host/command.hpp"

namespace cv80 {

/// Where a reference that is resolved at build time is written in the description's sources;
/// the diagnostics about it begin with this place.
struct SourcePosition {
  std::string_view file;
  /// Line right-aligned in four characters, a comma, column right-aligned in three; it follows
  /// the file's colon directly.
  std::string_view at;
};

/// The sources of the universal commands and of the device's own commands.
inline constexpr std::string_view kUniversalSource = R"(00\\02\\0501\\UNIV5.DDL)";
inline constexpr std::string_view kDeviceSource = R"(7K\\5Q\\0501\\av5q0501.ddl)";

enum class DataItemSource : std::uint8_t {
  /// A variable named directly.
  Variable,
  /// A one-byte constant.
  Constant,
  /// The element of an array whose index is the current value of an index variable.
  ArrayElement,
  /// A member of one slot of `dynamic_variables`.
  DynamicMember,
};

struct DataItemDef {
  DataItemSource source = DataItemSource::Variable;
  /// The variable; the array of an element; the member of a dynamic-variable slot.
  std::string_view name{};
  /// The index variable of an element.
  std::string_view index_variable{};
  /// The slot (1 to 4) of a dynamic-variable member.
  std::int16_t slot = 0;
  std::int16_t constant = 0;
  std::int32_t mask = 0;
  bool info = false;
  bool index = false;
  SourcePosition position{};
};

struct TransactionDef {
  std::int32_t number = 0;
  std::span<const DataItemDef> request{};
  /// The reply after the two status bytes, which every reply begins with.
  std::span<const DataItemDef> reply{};
};

/// Response-code classes of the host.
enum ResponseCodeType : std::int32_t {
  kSuccess = 0,
  kWarning = 2,
  kDataEntryError = 3,
  kModeError = 4,
  kMiscError = 6,
};

struct ResponseCodeDef {
  std::int32_t value;
  std::int32_t type;
  std::string_view description;
};

struct CommandDef {
  std::string_view name;
  std::int32_t number = 0;
  std::int32_t operation = ddc::kReadOperation;
  std::span<const TransactionDef> transactions{};
  std::span<const ResponseCodeDef> response_codes{};
};

// ----- Shorthands the catalogue is written in ------------------------------------------------

constexpr DataItemDef Item(std::string_view name, std::int32_t mask = 0) {
  return {.name = name, .mask = mask};
}

/// A variable the transaction carries for information.
constexpr DataItemDef Info(std::string_view name) {
  return {.name = name, .info = true};
}

/// An index variable: it selects the element of the array reference in the same transaction.
constexpr DataItemDef Index(std::string_view name) {
  return {.name = name, .info = true, .index = true};
}

constexpr DataItemDef Const(std::int16_t value) {
  return {.source = DataItemSource::Constant, .constant = value};
}

constexpr DataItemDef Element(std::string_view array, std::string_view index_variable,
                              std::string_view at) {
  return {.source = DataItemSource::ArrayElement,
          .name = array,
          .index_variable = index_variable,
          .position = {kDeviceSource, at}};
}

constexpr DataItemDef Dynamic(std::int16_t slot, std::string_view member, std::string_view at) {
  return {.source = DataItemSource::DynamicMember,
          .name = member,
          .slot = slot,
          .position = {kUniversalSource, at}};
}

}  // namespace cv80
