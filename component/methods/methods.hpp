// Methods: attributes and bodies, in the order the component registers them.
#pragma once

#include "methods/bodies.hpp"
#include "methods/model/definition.hpp"

namespace cv80 {

namespace method_texts {

// TrimmCurrOutp1 and TrimmCurrOutp2 share this help text. Its untagged first segment is followed
// by segments that each open with a |xx| language marker, the same form the multilingual labels
// and help in kMethods use.
inline constexpr std::string_view kTrimHelp =
    "Digital to Analog Trim- Allows the calibration of a selected Analog Output with an external "
    "reference at the operating endpoints of the Analog Output.|fr|Ajustage de sortie analogique- "
    "Permet l'étalonnage d'une sortie analogique sélectionnée par rapport à une référence externe "
    "aux limites de la plage de fonctionnement de la sortie analogique.|de|Digital zu Analog "
    "Abgleich- ermöglicht die Einstellung eines gewählten Analogausgangs mit einem Referenznormal "
    "an den Endpunkten des analogen Ausgangs.|kt|.b.D/A .e.torimu (dezitaru/anarogu torimu) - "
    "opere-thinngu enndopoinntonitaisuru anarogusyuturyokuto gaibusizikeitono "
    "kyaribure-syonnwo okonaimasu.";

// Every send_ method in kMethods takes this as its label, and BuildMethodAttributes passes it to
// SetLabel exactly as written.
inline constexpr std::string_view kSendToDevice = "SEND_TO_DEVICE11";
// rd_HMIACCESSCODE, rd_HMISTATELOCKING and rd_HMIACCESSCODECOUNTER share this label, so their
// labels do not tell them apart; only their names do.
inline constexpr std::string_view kReadFromDevice = "READ_FROM_DEVICE11";

}  // namespace method_texts

namespace mt = method_texts;

// BuildMethodAttributes applies each entry. A missing label or help keeps what the item already
// has, and a missing class_flag leaves its flags alone. A present class_flag clears all eleven
// flags and sets only that index, so each value here must stay below kMethodClassFlags.
// header_status_update's class_flag of 0 is therefore not the same as leaving it out. The *_START
// bodies read selectors such as HMITST_LOCAL, and each Is...Symmetry body writes the matching
// is_...Symmetry local.
inline constexpr MethodDef kMethods[] = {
    {.name = "update_online_status", .body = methods::UpdateOnlineStatus},
    {.name = "return_to_normal",
     .label = "Aborting return to normal|fr|Abandon retour norm|de|Abbruch Rückk. zu "
              "normal|kt|no-marumo-doni modosimasu",
     .body = methods::ReturnToNormal},
    {.name = "update_access_offline", .body = methods::UpdateAccessOffline},
    {.name = "HMITST_START", .body = methods::DisplayTestStart},
    {.name = "SUPERVISIONRST_START", .body = methods::SystemResetStart},
    {.name = "TOTRST1_START", .body = methods::Totalizer1ResetStart},
    {.name = "TOTRST2_START", .body = methods::Totalizer2ResetStart},
    {.name = "TOTALLRST_START", .body = methods::AllTotalizersResetStart},
    {.name = "PROCPARARESTOREORIG_START", .body = methods::RestoreProcessParametersStart},
    {.name = "send_HMIACCESSCODE",
     .label = mt::kSendToDevice,
     .class_flag = 1,
     .body = methods::SendAccessCode},
    {.name = "rd_HMIACCESSCODE",
     .label = mt::kReadFromDevice,
     .class_flag = 1,
     .body = methods::ReadAccessCode},
    {.name = "rd_HMISTATELOCKING",
     .label = mt::kReadFromDevice,
     .class_flag = 1,
     .body = methods::ReadLockState},
    {.name = "rd_HMIACCESSCODECOUNTER",
     .label = mt::kReadFromDevice,
     .class_flag = 1,
     .body = methods::ReadAccessCodeCounter},
    {.name = "IsCurrSymmetry",
     .label = "IsCurrSymmetry",
     .class_flag = 8,
     .body = methods::CurrentOutput1Symmetry},
    {.name = "IsCurr2Symmetry",
     .label = "IsCurr2Symmetry",
     .class_flag = 8,
     .body = methods::CurrentOutput2Symmetry},
    {.name = "IsFreqSymmetry",
     .label = "IsFreqSymmetry",
     .class_flag = 8,
     .body = methods::FrequencyOutputSymmetry},
    {.name = "IsRelSymmetry",
     .label = "IsRelSymmetry",
     .class_flag = 8,
     .body = methods::RelayOutputSymmetry},
    {.name = "IsPulseFreqAssign",
     .label = "IsPulseFreqAssign",
     .class_flag = 8,
     .body = methods::PulseFrequencyAssignment},
    {.name = "send_CURROUTPADJSEL",
     .label = mt::kSendToDevice,
     .class_flag = 1,
     .body = methods::SendAdjustSelection1},
    {.name = "TrimmCurrOutp1",
     .label = "TrimmCurrOutp1",
     .help = mt::kTrimHelp,
     .class_flag = 8,
     .body = methods::TrimCurrentOutput1},
    {.name = "send_CURROUTPADJSEL2",
     .label = mt::kSendToDevice,
     .class_flag = 1,
     .body = methods::SendAdjustSelection2},
    {.name = "TrimmCurrOutp2",
     .label = "TrimmCurrOutp2",
     .help = mt::kTrimHelp,
     .class_flag = 8,
     .body = methods::TrimCurrentOutput2},
    {.name = "reset_config_change_flag",
     .label = "|en|Rst conf chgd flag",
     .class_flag = 8,
     .body = methods::ResetConfigChangeFlag},
    {.name = "__DDC__ResetCCFMethod",
     .label = "|en|Clear Configuration Changed Flag|de|Löschen des Konfigurationsmerkers",
     .help = "|en|Clear the Configuration Changed Flag of the device. It has to be cleared "
             "manually.|de|Zurücksetzen des Konfigurationsmerkers (Configuration Changed Flag). "
             "Es muss vom Anwender manuell zurückgesetzt werden.",
     .class_flag = 9,
     .body = methods::ResetConfigChangeFlagWithStatus},
    {.name = "__DDC__pre_download",
     .label = "__DDC__pre_download",
     .class_flag = 1,
     .body = methods::PreDownload},
    {.name = "__DDC__post_download",
     .label = "__DDC__post_download",
     .class_flag = 1,
     .body = methods::PostDownload},
    {.name = "header_status_update",
     .label = "Updates header Status",
     .class_flag = 0,
     .body = methods::HeaderStatusUpdate},
};

}  // namespace cv80
