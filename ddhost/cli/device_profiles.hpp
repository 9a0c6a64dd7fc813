// What ddhost must be told about the devices it knows because their descriptions do not say it:
// where the access level and access codes live, and which menus make up a configuration. The
// host library asks the description for everything else.
#pragma once

#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "cv80/service_access_code.hpp"
#include "ddhost/device.hpp"
#include "ddhost/session.hpp"

namespace ddhost::cli {

/// The profile of the description with this module prefix; an empty one for others.
inline DeviceProfile ProfileFor(std::string_view module_prefix) {
  DeviceProfile profile;
  if (module_prefix == "DDCAVL_H7K5Q0601") {
    profile.access_level_variable = "HMISTATELOCKING";
    profile.access_code_variable = "HMIACCESSCODE";
    profile.download_access_level = 1;
    profile.highest_access_level = 3;
    profile.upload_menus = {"UploadMenuDTM", "UPLOAD_MENU_DTM"};
  }
  return profile;
}

/// The menu a person working offline sees in place of `menu`: the offline root for the online
/// one, and a function-block menu's offline twin (which marks what cannot be prepared in a file as
/// read-only) where the description has one. Other descriptions keep their menus.
inline std::string OfflineMenuFor(std::string_view module_prefix, const std::string& menu) {
  if (module_prefix != "DDCAVL_H7K5Q0601") return menu;
  if (menu == "root_menu") return "offline_root_menu";
  // One twin is spelt in capitals.
  if (menu == "versionInfoBlock5_Menu") return "versionInfoBlock5_Menu_OFFLINE";
  return menu + "_offline";
}

/// What ddhost publish reports of a device: the variables of the menu that offers them for
/// watching, and the settings that a command from the broker may change.
struct PublishProfile {
  std::string observe_menu;
  std::vector<std::string> settings = {"tag", "descriptor"};
};

inline PublishProfile PublishProfileFor(std::string_view module_prefix) {
  PublishProfile profile;
  if (module_prefix == "DDCAVL_H7K5Q0601") profile.observe_menu = "menuObserveTrend";
  return profile;
}

/// Conceals the service access code wherever a method's trace would show it.
inline void ConcealSecrets(MethodSession& methods, const DeviceProfile& profile) {
  if (profile.access_code_variable.empty()) return;
  methods.is_secret = [variable = profile.access_code_variable](const std::string& name,
                                                                double value) {
    return name == variable && value == static_cast<double>(cv80::ServiceAccessCode());
  };
}

}  // namespace ddhost::cli
