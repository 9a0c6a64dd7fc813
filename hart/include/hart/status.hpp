// HART's two status bytes as the protocol names them: the device-status bits, the response codes
// with their classes, and the communication-error flag. One home for these facts, read by the
// simulated device, the master, the frame log and the overview.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace hart {

/// Bit 7 of the first status byte: the byte is a communication-error summary, not a response
/// code, and the second byte is then no device status.
inline constexpr std::uint8_t kCommunicationError = 0x80;

/// The device-status byte (the second status byte), bit 7 down to bit 0.
namespace device_status {
inline constexpr std::uint8_t kMalfunction = 0x80;
inline constexpr std::uint8_t kConfigurationChanged = 0x40;
inline constexpr std::uint8_t kColdStart = 0x20;
inline constexpr std::uint8_t kMoreStatusAvailable = 0x10;
inline constexpr std::uint8_t kLoopCurrentFixed = 0x08;
inline constexpr std::uint8_t kLoopCurrentSaturated = 0x04;
inline constexpr std::uint8_t kNonPrimaryVariableOutOfLimits = 0x02;
inline constexpr std::uint8_t kPrimaryVariableOutOfLimits = 0x01;
}  // namespace device_status

struct StatusBitName {
  std::uint8_t mask;
  std::string_view name;
};

/// Every device-status bit with the protocol's name for it, from bit 7 down.
inline constexpr std::array<StatusBitName, 8> kDeviceStatusBits = {{
    {device_status::kMalfunction, "malfunction"},
    {device_status::kConfigurationChanged, "configuration changed"},
    {device_status::kColdStart, "cold start"},
    {device_status::kMoreStatusAvailable, "more status available"},
    {device_status::kLoopCurrentFixed, "loop current fixed"},
    {device_status::kLoopCurrentSaturated, "loop current saturated"},
    {device_status::kNonPrimaryVariableOutOfLimits, "non-primary variable out of limits"},
    {device_status::kPrimaryVariableOutOfLimits, "primary variable out of limits"},
}};

/// Command response codes (the first status byte when bit 7 is clear) that every command shares.
/// A command's own meaning of a code is in its definition; these are the generic names.
namespace response {
inline constexpr std::uint8_t kSuccess = 0;
inline constexpr std::uint8_t kInvalidSelection = 2;
inline constexpr std::uint8_t kParameterTooLarge = 3;
inline constexpr std::uint8_t kParameterTooSmall = 4;
inline constexpr std::uint8_t kTooFewDataBytes = 5;
inline constexpr std::uint8_t kDeviceSpecificError = 6;
inline constexpr std::uint8_t kWriteProtected = 7;
inline constexpr std::uint8_t kAccessRestricted = 16;
inline constexpr std::uint8_t kBusy = 32;
inline constexpr std::uint8_t kDelayedResponseInitiated = 33;
inline constexpr std::uint8_t kDelayedResponseRunning = 34;
inline constexpr std::uint8_t kDelayedResponseDead = 35;
inline constexpr std::uint8_t kNotImplemented = 64;
}  // namespace response

enum class ResponseClass : std::uint8_t { kSuccess, kWarning, kError };

/// A response code's class: 0 success; 8, 14, 24 to 27, 30, 31 and 96 to 127 warnings (the
/// command was carried out); every other code an error (it was not).
constexpr ResponseClass ClassOf(std::uint8_t code) {
  if (code == response::kSuccess) return ResponseClass::kSuccess;
  const bool warning = code == 8 || code == 14 || (code >= 24 && code <= 27) || code == 30 ||
                       code == 31 || (code >= 96 && code <= 127);
  return warning ? ResponseClass::kWarning : ResponseClass::kError;
}

struct ResponseCodeName {
  std::uint8_t code;
  std::string_view name;
};

/// The generic names of the shared response codes.
inline constexpr std::array<ResponseCodeName, 13> kResponseCodes = {{
    {response::kSuccess, "success"},
    {response::kInvalidSelection, "invalid selection"},
    {response::kParameterTooLarge, "passed parameter too large"},
    {response::kParameterTooSmall, "passed parameter too small"},
    {response::kTooFewDataBytes, "too few data bytes received"},
    {response::kDeviceSpecificError, "device-specific command error"},
    {response::kWriteProtected, "in write-protect mode"},
    {response::kAccessRestricted, "access restricted"},
    {response::kBusy, "busy"},
    {response::kDelayedResponseInitiated, "delayed response initiated"},
    {response::kDelayedResponseRunning, "delayed response running"},
    {response::kDelayedResponseDead, "delayed response dead"},
    {response::kNotImplemented, "command not implemented"},
}};

/// The generic name of a response code; empty for a code whose meaning only its command gives.
constexpr std::string_view ResponseCodeText(std::uint8_t code) {
  for (const ResponseCodeName& entry : kResponseCodes) {
    if (entry.code == code) return entry.name;
  }
  return {};
}

}  // namespace hart
