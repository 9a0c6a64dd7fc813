// Who this description is: the fixed answers of KernelInformation, the class and type-library
// identifiers, and the contents of the version record.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace cv80 {

// kDataModelProgId, kKernelInformationProgId and kTypeLibName are separate literals that begin
// with this text. So are the InternalName and OriginalFilename values in kVersionStrings. Renaming
// the module means editing each of them by hand.
inline constexpr std::string_view kModuleName = "DDCAVL_H7K5Q0601";
inline constexpr std::string_view kDataModelProgId = "DDCAVL_H7K5Q0601.DDDataModel";
inline constexpr std::string_view kKernelInformationProgId = "DDCAVL_H7K5Q0601.KernelInformation";
inline constexpr std::string_view kDataModelClsid = "{296AB823-8F92-41C9-A001-639C147092B5}";
inline constexpr std::string_view kKernelInformationClsid =
    "{01ED74EF-3B3A-4408-B095-89EEBC5427FD}";
inline constexpr std::string_view kTypeLibId = "{60102B11-C59A-48E6-AD71-C223C64BCC85}";
inline constexpr std::string_view kTypeLibName = "DDCAVL_H7K5Q0601Lib";
inline constexpr std::string_view kTypeLibVersion = "1.0";

// KernelInformation::ManufacturerName returns this unchanged. The CompanyName value in
// kVersionStrings repeats it as its own literal, so both must change together.
inline constexpr std::string_view kManufacturerName = "Avelund";
// DeviceName returns this, and ProductName in kVersionStrings repeats it.
inline constexpr std::string_view kDeviceName = "Corvane / 80 / V2.00.0x";
inline constexpr std::string_view kDeviceDescription = "Flow (Coriolis - Mass)";
// GetLocalVersion hands this out character for character, leading space included. Its four numbers
// are those of kFileVersion.
inline constexpr std::string_view kLocalVersion = " 1.4.188.39";
inline constexpr std::string_view kServerName = "DDCAVL_H7K5Q0601.dll";
inline constexpr std::string_view kExternalHelpFile = "";

/// The menus offered at the host's standard menu places 1 to 12.
inline constexpr std::array<std::string_view, 12> kStdMenuEntries = {
    "UploadMenuDTM",         "menu_Print_Offline", "menu_Print_Online", "menuObserveTrend",
    "menuObserveTrend",      "__DDC__status_display", "", "", "", "", "menu_Simulation",
    "__DDC__connection_menu"};

// Resources.
inline constexpr std::uint16_t kManufacturerIconId = 100;
// KernelInformation loads both icon ids from the embedded resource table anew on every request.
inline constexpr std::uint16_t kDeviceIconId = 101;
inline constexpr std::uint16_t kManufacturerStringId = 1000;
inline constexpr std::string_view kManufacturerString = "AVELUND";

struct VersionString {
  std::string_view key;
  std::string_view value;
};

inline constexpr std::array<std::uint16_t, 4> kFileVersion = {1, 4, 188, 39};
inline constexpr std::array<std::uint16_t, 4> kProductVersion = {1, 4, 0, 188};
inline constexpr std::uint32_t kVersionOs = 0x00000004;  // 32-bit Windows
inline constexpr std::uint32_t kVersionFileType = 2;     // dynamic library
inline constexpr std::uint16_t kVersionCodePage = 1200;
// Each value is its own literal and is not built from the constants above. FileVersion, for one,
// is written 1.04.0188 rather than taken from kFileVersion.
inline constexpr std::array<VersionString, 8> kVersionStrings = {{
    {"CompanyName", "Avelund"},
    {"FileDescription", "Flow (Coriolis - Mass)"},
    {"FileVersion", "1.04.0188"},
    {"InternalName", "DDCAVL_H7K5Q0601"},
    {"OLESelfRegister", ""},
    {"OriginalFilename", "DDCAVL_H7K5Q0601.dll"},
    {"ProductName", "Corvane / 80 / V2.00.0x"},
    {"ProductVersion", "1.4.188.39"},
}};

}  // namespace cv80
