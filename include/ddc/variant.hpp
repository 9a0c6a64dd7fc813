// Variant: the tagged value that host operations take and return where a value's kind varies.
#pragma once

#include <cstdint>
#include <string>
#include <variant>

#include "ddc/export.hpp"

namespace ddc {

/// Host boolean: true is -1, false is 0.
using HBool = std::int16_t;
inline constexpr HBool kTrue = -1;
inline constexpr HBool kFalse = 0;
constexpr HBool to_hbool(bool b) { return b ? kTrue : kFalse; }
constexpr bool from_hbool(HBool b) { return b != 0; }

/// Nothing, a 16-bit integer, a 32-bit integer, a double or a text. Comparisons in conditions
/// are numeric: see `to_number`.
class DDC_API Variant {
 public:
  enum class Kind { Empty, I16, I32, F64, Text };

  Variant() = default;
  static Variant i16(std::int16_t v) { return Variant(Storage(std::in_place_index<1>, v)); }
  static Variant i32(std::int32_t v) { return Variant(Storage(std::in_place_index<2>, v)); }
  static Variant f64(double v) { return Variant(Storage(std::in_place_index<3>, v)); }
  static Variant text(std::string v) {
    return Variant(Storage(std::in_place_index<4>, std::move(v)));
  }

  Kind kind() const { return static_cast<Kind>(value_.index()); }
  bool empty() const { return kind() == Kind::Empty; }
  bool is_text() const { return kind() == Kind::Text; }
  bool is_number() const { return kind() != Kind::Empty && kind() != Kind::Text; }

  std::int16_t as_i16() const { return std::get<1>(value_); }
  std::int32_t as_i32() const { return std::get<2>(value_); }
  double as_f64() const { return std::get<3>(value_); }
  const std::string& as_text() const { return std::get<4>(value_); }

  /// The numeric value used by comparisons: empty is 0, a text must read as a number.
  /// Throws HostError ("type mismatch") for a text that is not a number.
  double to_number() const;
  /// The value as text: numbers in their shortest round-trip form.
  std::string to_string() const;
  /// The notation of traces: i16(3), i32(70000), f64(0.5), str("x"), empty.
  std::string to_trace() const;

  friend bool operator==(const Variant&, const Variant&) = default;

 private:
  using Storage = std::variant<std::monostate, std::int16_t, std::int32_t, double, std::string>;
  explicit Variant(Storage s) : value_(std::move(s)) {}
  Storage value_;
};

}  // namespace ddc
