// Variables registered after the function blocks: dynamic-variable codes, code tables, dummies,
// header status and the host settings the description compiler adds.
#pragma once

#include "frame/rows.hpp"
#include "variables/common.hpp"
#include "variables/hart_code_tables.hpp"
#include "variables/presets.hpp"
#include "variables/process.hpp"
#include "variables/unit_texts.hpp"

namespace cv80 {

// Texts are segments separated by "|": an untagged first text, then pairs of language tag and
// text. Codes 250 to 253 use shared texts; 253 is also the code_limit of alarm_selection_code
// below.
inline constexpr EnumDef kAlarmSelectionCodes[] = {
    {0, "Hi|fr|Haut|de|Hoch", "High|fr|Haut|de|Hoch|kt|hai"},
    {1, "Lo|fr|Bas|de|Tief", "Low|fr|Bas|de|Tief|kt|ro-"},
    {239, "Hold last out valu|fr|Figer der val sortie|de|L.Wert Ausg.geh.|kt|saisinn ho-rudoti",
     "Hold Last Output Value|fr|Conserver la dernière valeur de sortie|de|Letzt.Wert "
     "Ausg.gehalt|kt|saigono syuturyokutiwo ho-rudo"},
    {250, kNotUsedText},
    {251, kNoneText},
    {252, kUnknownText},
    {253, kSpecialText},
};

// Code 1, the largest here, is header_status's code_limit.
inline constexpr EnumDef kHeaderStates[] = {
    {0, "System OK"},
    {1, "Errors, see menu Diagnosis|de|Fehler, siehe Menü Diagnose"},
};

// Each code equals its refresh interval in seconds, with 0 for none; the largest code, 60, is the
// code_limit of __DDC__DynAvailTime.
inline constexpr EnumDef kDynamicRefreshTimes[] = {
    {0, "No Refresh|de|keine Aktualisierung"}, {5, "after 5 sec|de|nach 5 Sek."},
    {10, "after 10 sec|de|nach 10 Sek."},      {20, "after 20 sec|de|nach 20 Sek."},
    {30, "after 30 sec|de|nach 30 Sek."},      {60, "after 60 sec|de|nach 60 Sek."},
};

// These codes are also seconds: 120 reads "after 2 min". The largest, 3600, does not fit in 8
// bits, which matches size 2 on __DDC__StaticAvailTime, while the dynamic times use size 1.
inline constexpr EnumDef kStaticRefreshTimes[] = {
    {0, "No Refresh|de|keine Aktualisierung"}, {120, "after 2 min|de|nach 2 Min."},
    {300, "after 5 min|de|nach 5 Min."},       {600, "after 10 min|de|nach 10 Min."},
    {1200, "after 20 min|de|nach 20 Min."},    {1800, "after 30 min|de|nach 30 Min."},
    {3600, "after 60 min|de|nach 60 Min."},
};

// Code 1 turns a full reload on connect on and 0 turns it off; the code_limit of
// __DDC__RefreshOnConnect is 1.
inline constexpr EnumDef kRefreshOnConnect[] = {
    {1, "Refresh Data Set|de|Datensatz Aktualisieren"},
    {0, "No Refresh|de|keine Aktualisierung "},
};

// Code 252 is unknown and is also the code_limit of __DDC__InterfaceVersion.
inline constexpr EnumDef kInterfaceVersions[] = {
    {252, "unknown"},
    {0, "Kestrova IDL"},
    {1, "FDT 1.2"},
};

/// The device-status header: after a failed exchange it can be both read and written; otherwise
/// it offers exactly one direction, write while no error is flagged and read once one is.
inline void HeaderStatusHandling(const Reader& r, ddc::VariableItem& item) {
  // The communication check comes first, so a nonzero last status grants both directions whatever
  // header_state holds. For example, status 0 with header_state 1 falls through to read only.
  if (r(Var{"__DDC__LASTCOMMUNICATIONSTATUS"} != 0)) {
    item.SetHandling(ddc::kReadHandling, ddc::kTrue);
    item.SetHandling(ddc::kWriteHandling, ddc::kTrue);
  } else if (r(Var{"header_state"} == 0)) {
    // With no failed exchange and header_state 0, the item is write-only.
    item.SetHandling(ddc::kWriteHandling, ddc::kTrue);
  } else {
    // With no failed exchange and header_state nonzero, the item is read-only.
    item.SetHandling(ddc::kReadHandling, ddc::kTrue);
  }
}

// header_status gets its handling from HeaderStatusHandling, which reads header_state and
// __DDC__LASTCOMMUNICATIONSTATUS, both declared as plain integer rows further down. The three
// variable codes are index variables into transmitter_variables. The two float rows are elements
// 12160 and 8384 of arrVarParams2SubIdx1, each limited to 0..100 and valid only under its own
// rule. Each enumerated row's code_limit equals the largest code in its table, except units_code,
// whose table is not in this file.
inline constexpr VariableRow kAppendedVariables[] = {
    Host({.name = "flow_sensor_serial_number",
          .label =
              "PV Snsr s/n|fr|N° série capt VP|de|PV Sens. Seriennr|kt|.b.PV .e.sennsa- .b.S/N.e.",
          .help =
              "Primary Variable Sensor Serial Number- Serial number of the sensor that measures "
              "the primary variable.|fr|Numéro de série du capteur VP- Numéro de série du capteur "
              "qui mesure la variable primaire.|de|PV-Sensor-Seriennummer- Seriennummer des "
              "Sensors, der die Primärvariable misst.",
          .classes = {kClassDevice},
          .type = ddc::kUnsignedType,
          .size = 3,
          .display_format = "7d",
          .edit_format = "7d"}),
    Host(
        {.name = "secondary_variable_code",
         .label = "|en|SET SECONDARY VARIABLE",
         .help =
             "Secondary Variable Code- Device variable that is mapped to the secondary "
             "variable.|fr|"
             "Code de la variable secondaire- Variable de l'instrument affectée à la variable "
             "secondaire.|de|Code der Sekundärvariablen- Gerätevariable, die der Sekundärvariablen "
             "zugeordnet ist.",
         .classes = {kClassHart},
         .type = ddc::kIndexType,
         .size = 1,
         .indexed_array = "transmitter_variables"}),
    Host({.name = "tertiary_variable_code",
          .label = "|en|SET TERTIARY VARIABLE",
          .help =
              "Tertiary Variable Code- Device variable that is mapped to the tertiary variable.|fr|"
              "Code de la variable tertiaire- Variable de l'instrument affectée à la variable "
              "tertiaire.|de|Code der Tertiärvariablen- Gerätevariable, die der Tertiärvariablen "
              "zugeordnet ist.",
          .classes = {kClassHart},
          .type = ddc::kIndexType,
          .size = 1,
          .indexed_array = "transmitter_variables"}),
    Host(
        {.name = "fourth_variable_code",
         .label = "|en|SET 4TH VARIABLE",
         .help =
             "Fourth Variable Code- Device variable that is mapped to the fourth variable.|fr|Code "
             "de "
             "la quatrième variable- Variable de l'instrument affectée à la quatrième variable.|de|"
             "Code der vierten Variablen- Gerätevariable, die der vierten Variablen zugeordnet "
             "ist.",
         .classes = {kClassHart},
         .type = ddc::kIndexType,
         .size = 1,
         .indexed_array = "transmitter_variables"}),
    Local({.name = "units_code",
           .classes_last = true,
           .type = ddc::kEnumeratedType,
           .size = 1,
           .code_limit = 253,
           .entries = kUnitCodes}),
    Local({.name = "alarm_selection_code",
           .classes_last = true,
           .type = ddc::kEnumeratedType,
           .size = 1,
           .code_limit = 253,
           .entries = kAlarmSelectionCodes}),
    Host({.name = "MINIMUMSPANDUMMY",
          .label = "|en|MIN SPAN VALUE (dummy)",
          .classes = {kClassDevice},
          .handling = kReadOnly,
          .type = ddc::kFloatType}),
    Parameter({.name = "VERSIONINFODEVICESW",
               .element = {"arrVarParams2SubIdx1", 10141},
               .label = "|en|DEVICE SOFTWARE|de|GERÄTESOFTWARE",
               .handling = kReadOnly,
               .type = ddc::kAsciiType,
               .size = 16}),
    // Registered after the blocks they belong to; both are elements of the second parameter array.
    Float(
        {.name = "SERVICECORIOLISMONITORINTERVAL",
         .element = {"arrVarParams2SubIdx1", 12160},
         .validity_rule = kAtServiceOrAdministratorAccess,
         .label = "|en|MONITOR.INTERVAL|de|UEBERW.INTERVALL|fr|INTERV.SURVEILL.|it|INTERV.MONITOR.",
         .unit = ConstantUnit("|en|s"),
         .min = {0},
         .max = {100}}),
    Float(
        {.name = "PROCPARAEPDEXCITERCURRMAX",
         .element = {"arrVarParams2SubIdx1", 8384},
         .validity_rule = process::kEmptyPipeDetectionOn,
         .label = "|en|EPD EXC.CURR.MAX|de|EPD ERR.STR.MAX|fr|EPD COUR.EXC.MAX|it|EPD CORR.ECC.MAX",
         .unit = ConstantUnit("|en|mA"),
         .min = {0},
         .max = {100}}),
    Local({.name = "HMISTATELOCKING_BACKUP",
           .label = "|en|BACKUP",
           .classes_last = true,
           .type = ddc::kUnsignedType,
           .size = 1,
           .display_format = "%G",
           .edit_format = "%G"}),
    Local({.name = "header_status",
           .label = "Device status|de|Gerätestatus",
           .handling = {.kind = Handling::Custom, .custom = &HeaderStatusHandling},
           .handling_last = true,
           .type = ddc::kEnumeratedType,
           .size = 1,
           .code_limit = 1,
           .entries = kHeaderStates}),
    Local({.name = "header_state",
           .label = "Device status|de|Gerätestatus",
           .type = ddc::kIntegerType,
           .size = 1}),
    Local({.name = "__DDC__LASTCOMMUNICATIONSTATUS",
           .label = "Last Communication Status",
           .type = ddc::kIntegerType,
           .size = 1}),
    Local({.name = "__DDC__DynAvailTime",
           .label = "Dynamic Parameter Refresh|de|Aktualisierung dynamischer Parameter",
           .help = "timer interval for refresh of dynamic parameters|de|Zeitintervall für die "
                   "Aktualisierung dynamischer Parameter",
           .type = ddc::kEnumeratedType,
           .size = 1,
           .code_limit = 60,
           .entries = kDynamicRefreshTimes}),
    Local({.name = "__DDC__StaticAvailTime",
           .label = "Static Parameter Refresh|de|Aktualisierung statischer Parameter",
           .help = "timer interval for refresh of static parameters|de|Zeitintervall für die "
                   "Aktualisierung statischer Parameter",
           .type = ddc::kEnumeratedType,
           .size = 2,
           .code_limit = 3600,
           .entries = kStaticRefreshTimes}),
    Local({.name = "__DDC__RefreshOnConnect",
           .label = "Refresh on Connect|de|Aktualisierung beim Verbindungsaufbau",
           .help =
               "Sets the behavior for the connect.\r\n"
               "If refresh is switched off, data that was loaded from the device in a previous "
               "session is not loaded from the device again. Update of the data is then dependend "
               "only from the refresh intervalls.\r\n"
               "If refresh is switched on, all data will be loaded from the device."
               "|de|Legt das Verhalten während eines Verbindungsaufbaus fest.\r\n"
               "Wird die Aktualisierung ausgeschaltet, werden die zuletzt gelesenen Daten weiter "
               "verwendet. Die Aktualiserung der Daten ist dann abhängig von der Einstellung der "
               "Aktualisierungsintervalle.\r\n"
               "Wird die Aktualisierung eingeschaltet, werden alle benötigten Daten direkt vom "
               "Gerät neu geladen.",
           .type = ddc::kEnumeratedType,
           .size = 1,
           .code_limit = 1,
           .entries = kRefreshOnConnect}),
    Local({.name = "__DDC__InterfaceVersion",
           .label = "Interface Version",
           .type = ddc::kEnumeratedType,
           .size = 1,
           .code_limit = 252,
           .entries = kInterfaceVersions}),
};

}  // namespace cv80
