// The device's service access code: the code that opens service access to the local operation.
//
// The component uses it to derive the lock state offline and to restore service access after a
// download; the simulated device accepts it. It is a setting, read when it is used, so that a
// site can give its devices their own code; the built-in code serves when the setting is absent.
// Its value is never printed or logged.
#pragma once

#include <array>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string_view>

namespace cv80 {

/// The variable through which codes reach the device: its value is an access code.
inline constexpr const char* kAccessCodeVariable = "HMIACCESSCODE";

/// The environment variable that holds the code.
inline constexpr const char* kServiceAccessCodeSetting = "CV80_SERVICE_ACCESS_CODE";

/// The code without the setting: four decimal digits.
inline constexpr std::int32_t kDefaultServiceAccessCode = 7315;

/// The codes with which the end of a download locks the device again: any code but the private
/// one locks, and it writes the first of these, or the second when the private code is the first.
/// A service access code equal to one of them would open service access instead of locking.
inline constexpr std::array<std::int32_t, 2> kLockingCodes = {1, 2};

/// A service access code is four decimal digits, and none of the locking codes.
inline std::optional<std::int32_t> ParseServiceAccessCode(std::string_view text) {
  if (text.size() != 4) return std::nullopt;
  std::int32_t code = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    code = code * 10 + (c - '0');
  }
  for (std::int32_t locking : kLockingCodes) {
    if (code == locking) return std::nullopt;
  }
  return code;
}

/// The setting's code; nothing when the setting is given but is no four-digit code.
inline std::optional<std::int32_t> ConfiguredServiceAccessCode() {
  const char* text = std::getenv(kServiceAccessCodeSetting);
  if (text == nullptr) return kDefaultServiceAccessCode;
  return ParseServiceAccessCode(text);
}

/// The code the device uses. A malformed setting is refused by the host before anything runs;
/// should one reach a method all the same, the built-in code stands in.
inline std::int32_t ServiceAccessCode() {
  return ConfiguredServiceAccessCode().value_or(kDefaultServiceAccessCode);
}

}  // namespace cv80
