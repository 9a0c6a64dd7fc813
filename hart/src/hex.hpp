// Hex text for error messages and frame descriptions; kept apart so that every message spells a
// byte the same way.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace hart::detail {

inline void AppendHexByte(std::string& out, std::uint8_t byte) {
  constexpr char kDigits[] = "0123456789ABCDEF";
  out += kDigits[byte >> 4];
  out += kDigits[byte & 0x0F];
}

/// "0x5B"
inline std::string HexByte(std::uint8_t byte) {
  std::string out = "0x";
  AppendHexByte(out, byte);
  return out;
}

/// "FF 82 A6" (no prefix, bytes separated by blanks).
inline std::string HexBytes(std::span<const std::uint8_t> bytes) {
  std::string out;
  out.reserve(bytes.size() * 3);
  for (std::uint8_t byte : bytes) {
    if (!out.empty()) out += ' ';
    AppendHexByte(out, byte);
  }
  return out;
}

}  // namespace hart::detail
