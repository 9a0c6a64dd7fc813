// A name-to-row lookup built at compile time.
//
// Open addressing over a power-of-two table with an FNV-1a hash: a request costs one hash of the
// name and, on average, little more than one comparison, whatever the name's position in the
// registration order. Building the index rejects a duplicate name at compile time.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <type_traits>
#include <utility>

namespace cv80 {

constexpr std::uint32_t HashName(std::string_view name) {
  std::uint32_t h = 2166136261u;
  for (char c : name) {
    h ^= static_cast<std::uint8_t>(c);
    h *= 16777619u;
  }
  return h;
}

template <std::size_t N>
class NameIndex {
 public:
  static constexpr std::size_t kSlots = std::bit_ceil(N * 2 + 2);
  static_assert(N < 0xFFFF, "row numbers are kept in 16 bits");

  template <class Row>
  consteval explicit NameIndex(const std::array<Row, N>& rows) {
    for (std::size_t i = 0; i < N; ++i) {
      names_[i] = rows[i].name;
      std::size_t slot = HashName(rows[i].name) & (kSlots - 1);
      while (slots_[slot] != 0) {
        if (names_[slots_[slot] - 1] == rows[i].name) throw "duplicate item name";
        slot = (slot + 1) & (kSlots - 1);
      }
      slots_[slot] = static_cast<std::uint16_t>(i + 1);
    }
  }

  /// The row number of the name compared exactly (case-sensitive, whole string), if any.
  constexpr std::optional<std::size_t> Find(std::string_view name) const {
    std::size_t slot = HashName(name) & (kSlots - 1);
    while (std::uint16_t row = slots_[slot]) {
      if (names_[row - 1] == name) return row - 1;
      slot = (slot + 1) & (kSlots - 1);
    }
    return std::nullopt;
  }

 private:
  std::array<std::uint16_t, kSlots> slots_{};
  std::array<std::string_view, N> names_{};
};

/// The number of rows of a table: a built-in array or a std::array.
template <class Table>
inline constexpr std::size_t kRowsIn = std::tuple_size_v<Table>;
template <class Row, std::size_t N>
inline constexpr std::size_t kRowsIn<Row[N]> = N;

/// Joins the row tables of several families into one array, in the order given.
template <class First, class... Rest>
constexpr auto JoinRows(const First& first, const Rest&... rest) {
  using Row = std::remove_cvref_t<decltype(first[0])>;
  std::array<Row, (kRowsIn<First> + ... + kRowsIn<Rest>)> out{};
  std::size_t i = 0;
  auto append = [&](const auto& table) {
    for (const Row& row : table) out[i++] = row;
  };
  append(first);
  (append(rest), ...);
  return out;
}

}  // namespace cv80
