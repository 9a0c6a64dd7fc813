// Settings shared by many variable rows: the access level and handling rules, class flags, the
// installed-module codes and the entry lists that recur.
#pragma once

#include "variables/model/definition.hpp"

namespace cv80 {

// Variables that conditions read.
/// The access level: 0 locked, 1 customer, 2 service, 3 administrator.
inline constexpr Var L{"HMISTATELOCKING"};
/// Module codes of I/O slots 2 to 4: 96 current output, 68 pulse/frequency output, 72 status
/// output, 76 status input.
inline constexpr Var HW2{"HWBLOCKTABLEENTRY2"};
inline constexpr Var HW3{"HWBLOCKTABLEENTRY3"};
inline constexpr Var HW4{"HWBLOCKTABLEENTRY4"};

// Class flag indices.
inline constexpr int kClassFunctionBlock = 2;
inline constexpr int kClass4 = 4;
inline constexpr int kClassHart = 7;
inline constexpr int kClassDevice = 8;
inline constexpr int kClassDynamic = 9;
inline constexpr int kClassDiagnostic = 10;
inline constexpr int kClassLocal = 12;

// Status-class indices of bits.
inline constexpr int kStatusHardware = 0;
inline constexpr int kStatusSoftware = 1;
inline constexpr int kStatusProcess = 2;
inline constexpr int kStatusMisc = 5;
inline constexpr int kStatusEvent = 6;
inline constexpr int kStatusState = 7;
inline constexpr int kStatusCorrectable = 9;
inline constexpr int kStatusMore = 13;
inline constexpr int kStatusIgnoreInTemporaryMaster = 15;

// Handling rules.
inline constexpr Handling kReadOnly{.kind = Handling::Read};
inline constexpr Handling kWriteOnly{.kind = Handling::Write};
inline constexpr Handling kReadWrite{.kind = Handling::ReadWrite};
/// Writable from customer access on.
inline constexpr Handling kWritableByCustomer{.kind = Handling::ReadWriteIf,
                                              .write_if = [](const Reader& r) { return r(L > 0); }};
/// Writable at administrator access only.
inline constexpr Handling kWritableByAdministrator{
    .kind = Handling::ReadWriteIf, .write_if = [](const Reader& r) { return r(L == 3); }};
/// Writable at service or administrator access.
inline constexpr Handling kWritableByService{
    .kind = Handling::ReadWriteIf, .write_if = [](const Reader& r) { return r(L == 2 || L == 3); }};

// Validity.
inline constexpr Rule kAtAdministratorAccess = [](const Reader& r) { return r(L == 3); };
inline constexpr Rule kAtServiceAccess = [](const Reader& r) { return r(L == 2); };
inline constexpr Rule kAtServiceOrAdministratorAccess = [](const Reader& r) {
  return r(L == 2 || L == 3);
};

// Texts of the measured values as the device's own tables word them; every entry that names one
// of these uses the same text.
inline constexpr std::string_view kTextOff = "|en|OFF|de|AUS|fr|ARRET|it|INATTIVO";
inline constexpr std::string_view kTextMassFlow =
    "|en|MASS FLOW|de|MASSEFLUSS|fr|DEBIT MASSIQUE|it|PORTATA MASSICA";
inline constexpr std::string_view kTextVolumeFlow =
    "|en|VOLUME FLOW|de|VOLUMENFLUSS|fr|DEBIT VOLUMIQUE|it|PORTATA VOLUMETR";
inline constexpr std::string_view kTextCorrectedVolumeFlow =
    "|en|COR. VOLUME FLOW|de|NORMVOLUMENFLUSS|fr|DEBIT VOLUME STD|it|PORTATA VOL.STD.";
inline constexpr std::string_view kTextDensity = "|en|DENSITY|de|DICHTE|fr|DENSITE|it|DENSITA";
inline constexpr std::string_view kTextReferenceDensity =
    "|en|REF. DENSITY|de|NORMDICHTE|fr|DENSITE NORMEE|it|DENSITA RIFERIM.";
inline constexpr std::string_view kTextTemperature =
    "|en|TEMPERATURE|de|TEMPERATUR|fr|TEMPERATURE|it|TEMPERATURA";
inline constexpr std::string_view kTextTestpoints =
    "|en|TESTPOINTS|de|TESTPUNKTE|fr|POINTS TEST|it|PUNTI DI PROVA";
inline constexpr std::string_view kTextOscillationFrequency =
    "|en|OSCILL. FREQ.|de|SCHWINGFREQUENZ|fr|OSCILL. FREQ.|it|FREQ. OSCILLAZ.";
inline constexpr std::string_view kTextExciterCurrent =
    "|en|EXCITER CURR.|de|ERREGERSTROM|fr|EXCITER CURR.|it|CORR. ECCITAZ.";

inline constexpr std::string_view kCancel = "|en|CANCEL|de|ABBRECHEN|fr|ANNULER|it|ANNULLA";
inline constexpr std::string_view kStart = "|en|START|de|START|fr|DEMARRER|it|AVVIO";

// Entry lists that recur.
inline constexpr EnumDef kOffOn[] = {
    {0, "|en|OFF|de|AUS|fr|ARRET|it|INATTIVO"},
    {1, "|en|ON|de|EIN|fr|MARCHE|it|ATTIVO"},
};

inline constexpr EnumDef kNoYes[] = {
    {0, "|en|NO|de|NEIN|fr|NON|it|NO"},
    {1, "|en|YES|de|JA|fr|OUI|it|SI"},
};

}  // namespace cv80
