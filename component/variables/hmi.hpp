// Display and access (HMI) parameters.
#pragma once

#include <string_view>

#include "frame/rows.hpp"
#include "variables/common.hpp"
#include "variables/presets.hpp"
#include "variables/unit_texts.hpp"

namespace cv80 {
namespace hmi {

// Variables that the display rows read.
inline constexpr Var kLanguageGroup{"VERSIONINFOAMPLANGUAGEGROUP"};
inline constexpr Var kDisplayType{"HMIDISPLAYTYPE"};
inline constexpr Var kDisplayLine1{"HMIASSIGNLINE"};
inline constexpr Var kDisplayLine2{"HMIASSIGNLINE2"};

// A 100 % value matters only while a display line shows its flow as a percentage or a bar graph.
inline constexpr Rule kMassFlowShareShown = [](const Reader& r) {
  return r(kDisplayLine1 == 2 || kDisplayLine2 == 2 || kDisplayLine2 == 11);
};
inline constexpr Rule kVolumeFlowShareShown = [](const Reader& r) {
  return r(kDisplayLine1 == 4 || kDisplayLine2 == 4 || kDisplayLine2 == 12);
};
inline constexpr Rule kCorrectedVolumeFlowShareShown = [](const Reader& r) {
  return r(kDisplayLine1 == 36 || kDisplayLine2 == 36 || kDisplayLine2 == 37);
};
/// The number format applies only while a line shows a number with it: not the temperature, the
/// texts, the flow direction or the bar graphs.
inline constexpr Rule kFormattedNumberShown = [](const Reader& r) {
  return r((kDisplayLine1 >= 1 && kDisplayLine1 <= 5) ||
           (kDisplayLine1 >= 7 && kDisplayLine1 <= 40) ||
           (kDisplayLine2 >= 1 && kDisplayLine2 <= 5) || kDisplayLine2 == 7 ||
           (kDisplayLine2 >= 34 && kDisplayLine2 <= 40));
};

// The amplifier's firmware carries one group of display languages; only that group can be chosen.
inline constexpr Rule kWesternLanguageGroup = [](const Reader& r) {
  return r(kLanguageGroup == 1);
};
inline constexpr Rule kEasternLanguageGroup = [](const Reader& r) {
  return r(kLanguageGroup == 2);
};
/// Polish and Russian need the character set of display type 4.
inline constexpr Rule kEasternLanguageOnDisplayType4 = [](const Reader& r) {
  return r(kLanguageGroup == 2 && kDisplayType == 4);
};
inline constexpr Rule kAsianLanguageGroup = [](const Reader& r) { return r(kLanguageGroup == 3); };

// A totalizer without an assignment counts nothing worth showing.
inline constexpr Rule kTotalizer1Assigned = [](const Reader& r) {
  return r(Var{"TOTASSIGN1"} != 0);
};
inline constexpr Rule kTotalizer2Assigned = [](const Reader& r) {
  return r(Var{"TOTASSIGN2"} != 0);
};

inline constexpr EnumDef kDisplayLanguages[] = {
    {0, "|en|ENGLISH"},
    {1, "|en|DEUTSCH", "", kWesternLanguageGroup},
    {2, "|en|FRANCAIS", "", kWesternLanguageGroup},
    {3, "|en|ESPANOL", "", kWesternLanguageGroup},
    {4, "|en|ITALIANO", "", kWesternLanguageGroup},
    {5, "|en|NEDERLANDS", "", kWesternLanguageGroup},
    {12, "|en|PORTUGUESE", "", kWesternLanguageGroup},
    {15, "|en|CZECH", "", kEasternLanguageGroup},
    {13, "|en|POLISH", "", kEasternLanguageOnDisplayType4},
    {14, "|en|RUSSIAN", "", kEasternLanguageOnDisplayType4},
    {7, "|en|NORSK", "", kEasternLanguageGroup},
    {8, "|en|SVENSKA", "", kEasternLanguageGroup},
    {9, "|en|SUOMI", "", kEasternLanguageGroup},
    {10, "|en|BAHASA INDONESIA", "", kAsianLanguageGroup},
    {11, "|en|JAPANESE", "", kAsianLanguageGroup},
};

inline constexpr EnumDef kAccessLevels[] = {
    {0, "|en|LOCKED|de|VERRIEGELT|fr|VERROUILLE|it|BLOCCATO"},
    {1, "|en|ACCESS CUSTOMER|de|ZUGRIFF KUNDE|fr|ACCES CLIENT|it|ACCESSO CLIENTE"},
    {2, "|en|ACCESS SERVICE|de|ZUGRIFF SERVICE|fr|ACCES SERVICE|it|ACCESSO SERVIZIO"},
    {3, "|en|ACCESS ADMINISTR"},
};

// What a display line can show. The oscillation readings are for service staff only; the test
// points for the administrator only.
inline constexpr std::string_view kShowMassFlow = kTextMassFlow;
inline constexpr std::string_view kShowMassFlowPercent =
    "|en|MASS FLOW IN %|de|MASSEFLUSS IN %|fr|DEBIT MASS. EN %|it|PORT.MASS. IN %";
inline constexpr std::string_view kShowVolumeFlow = kTextVolumeFlow;
inline constexpr std::string_view kShowVolumeFlowPercent =
    "|en|VOLUME FLOW IN %|de|VOLUMENFL. IN %|fr|DEBIT VOL. EN %|it|PORT.VOLUM. IN %";
inline constexpr std::string_view kShowDensity = kTextDensity;
inline constexpr std::string_view kShowTemperature = kTextTemperature;
inline constexpr std::string_view kShowTotalizer1 =
    "|en|TOTALIZER 1|de|SUMMENZAEHLER 1|fr|TOTALISATEUR 1|it|TOTALIZZATORE 1";
inline constexpr std::string_view kShowTotalizer2 =
    "|en|TOTALIZER 2|de|SUMMENZAEHLER 2|fr|TOTALISATEUR 2|it|TOTALIZZATORE 2";
inline constexpr std::string_view kShowCorrectedVolumeFlow = kTextCorrectedVolumeFlow;
inline constexpr std::string_view kShowCorrectedVolumeFlowPercent =
    "|en|COR.VOLFLOW IN %|de|NORMVOL.FL. IN %|fr|DEB.VOL.COR.EN %|it|PORT.VOL.COR. %";
inline constexpr std::string_view kShowReferenceDensity = kTextReferenceDensity;
inline constexpr std::string_view kShowOscillationFrequency = kTextOscillationFrequency;
inline constexpr std::string_view kShowExciterCurrent = kTextExciterCurrent;

inline constexpr EnumDef kDisplayLine1Values[] = {
    {0, kOffOn[0].text},
    {1, kShowMassFlow},
    {2, kShowMassFlowPercent},
    {3, kShowVolumeFlow},
    {4, kShowVolumeFlowPercent},
    {5, kShowDensity},
    {6, kShowTemperature},
    {7, kShowTotalizer1, "", kTotalizer1Assigned},
    {34, kShowTotalizer2, "", kTotalizer2Assigned},
    {35, kShowCorrectedVolumeFlow},
    {36, kShowCorrectedVolumeFlowPercent},
    {38, kShowReferenceDensity},
    {39, kShowOscillationFrequency, "", kAtServiceAccess},
    {40, kShowExciterCurrent, "", kAtServiceAccess},
};

/// Line 2 also offers the texts and the bar graphs.
inline constexpr EnumDef kDisplayLine2Values[] = {
    {0, kOffOn[0].text},
    {1, kShowMassFlow},
    {2, kShowMassFlowPercent},
    {3, kShowVolumeFlow},
    {4, kShowVolumeFlowPercent},
    {5, kShowDensity},
    {6, kShowTemperature},
    {7, kShowTotalizer1, "", kTotalizer1Assigned},
    {8, "|en|TAG NAME|de|MESSSTELLENBEZNG|fr|NOM REPERE|it|NOME TAG"},
    {9, "|en|OPER/SYS.CONDIT.|de|BETRIEB/SYS.ZUST|fr|ETAT FONCT./SYS.|it|STATO FUNZ./SIS."},
    {10, "|en|DISPL. FLOW DIR.|de|ANZ.FLIESSRICHT.|fr|AFF.SENS ECOUL.|it|VISUAL.DIR.FLUS."},
    {11, "|en|MASS.FL.BARGR.%|de|MASSEFL.BALKEN %|fr|BARGR.DEB.MASS.%|it|BARGR.PORT.MASS%"},
    {12, "|en|VOL.FLOW BARGR.%|de|VOL.FL.BALKEN %|fr|BARGR.DEB.VOL.%|it|BARGR.PORT.VOL.%"},
    {14, kTextTestpoints, "", kAtAdministratorAccess},
    {34, kShowTotalizer2, "", kTotalizer2Assigned},
    {35, kShowCorrectedVolumeFlow},
    {36, kShowCorrectedVolumeFlowPercent},
    {37, "|en|COR.VOL.FL.BAR.%|de|NORMVOL.BALKEN %|fr|BARGR.DEB.V.COR%|it|BARGR.P.VOL.COR%"},
    {38, kShowReferenceDensity},
    {39, kShowOscillationFrequency, "", kAtServiceAccess},
    {40, kShowExciterCurrent, "", kAtServiceAccess},
};

inline constexpr EnumDef kDisplayFormats[] = {
    {0, "|en|xxxxx."}, {1, "|en|xxxx.x"}, {2, "|en|xxx.xx"}, {3, "|en|xx.xxx"}, {4, "|en|x.xxxx"},
};

inline constexpr EnumDef kDisplayTypes[] = {
    {0, "|en|TYPE NONE"},    {1, "|en|TYPE 1"}, {2, "|en|TYPE 2"},
    {3, "|en|TYPE UNKNOWN"}, {4, "|en|TYPE 3"},
};

/// The offline configuration must learn the access level the new code grants.
inline constexpr std::string_view kAccessCodeEdited[] = {"update_access_offline"};
/// The device decides what a code grants and counts the attempts; read the outcome back.
inline constexpr std::string_view kAccessCodeWritten[] = {
    "rd_HMISTATELOCKING", "rd_HMIACCESSCODECOUNTER", "rd_HMIACCESSCODE"};
/// The selection only starts the test; the method sends it and switches the selector back.
inline constexpr std::string_view kDisplayTestEdited[] = {"HMITST_START"};

inline constexpr std::string_view kHundredPercentLabel =
    "|en|100%-VALUE|de|100%-WERT|fr|VALEUR 100%|it|VALORE 100%";

inline constexpr VariableRow kRows[] = {
    Choice({.name = "HMILANGUAGE",
            .element = {"arrVarParams1SubIdx1", 1636},
            .label = "|en|LANGUAGE|de|SPRACHE|fr|LANGUE|it|LINGUA",
            .code_limit = 46,
            .entries = kDisplayLanguages}),
    // Always writable: entering a code is how a locked device is opened.
    Float({.name = "HMIACCESSCODE",
           .element = {"arrVarParams1SubIdx1", 1646},
           .label = "|en|ACCESS CODE|de|ZUGRIFFSCODE|fr|CODE D'ACCES|it|CODICE ACCESSO",
           .handling = kReadWrite,
           .post_edit = kAccessCodeEdited,
           .post_write = kAccessCodeWritten,
           .display_format = "4.0f",
           .min = {0},
           .max = {9999}}),
    // A locked device must not reveal its private code.
    Float({.name = "HMIPRIVATECODE",
           .element = {"arrVarParams1SubIdx1", 1647},
           .validity_rule = [](const Reader& r) { return r(L >= 1); },
           .label = "|en|DEF.PRIVATE CODE|de|DEF.PRIVATCODE|fr|DEF.CODE PRIVE|it|DEF.CODICE PRIV.",
           .display_format = "4.0f",
           .min = {0},
           .max = {9999}}),
    // Only the device changes the access level, in answer to an access code.
    Choice({.name = "HMISTATELOCKING",
            .element = {"arrVarParams1SubIdx1", 1648},
            .label = "|en|STATUS ACCESS|de|STATUS ZUGRIFF|fr|ETAT ACCES|it|STATO ACCESSO",
            .handling = kReadOnly,
            .entries = kAccessLevels}),
    // A count without the range and edit format of the float preset.
    Parameter(ReadOnly(
        {.name = "HMIACCESSCODECOUNTER",
         .element = {"arrVarParams1SubIdx1", 1716},
         .label = "|en|ACCESS CODE CNTR|de|ZUGRIFFSZAEHLER|fr|COMPT.CODE ACCES|it|CONT.CODICE ACC.",
         .type = ddc::kFloatType,
         .display_format = "7.0f"})),
    // The code limits are the device's range, wider than the codes offered here.
    Choice({.name = "HMIASSIGNLINE",
            .element = {"arrVarParams1SubIdx1", 1666},
            .label = "|en|ASSIGN LINE 1|de|ZUORD. ZEILE 1|fr|AFFECT. LIGNE 1|it|ASSEGN. RIGA 1",
            .code_limit = 81,
            .entries = kDisplayLine1Values}),
    Choice({.name = "HMIASSIGNLINE2",
            .element = {"arrVarParams1SubIdx1", 1667},
            .label = "|en|ASSIGN LINE 2|de|ZUORD. ZEILE 2|fr|AFFECT. LIGNE 2|it|ASSEGN. RIGA 2",
            .code_limit = 95,
            .entries = kDisplayLine2Values}),
    Float({.name = "HMIHUNDREDPERCENTMASSFLOW",
           .element = {"arrVarParams1SubIdx1", 1693},
           .validity_rule = kMassFlowShareShown,
           .label = kHundredPercentLabel,
           .unit = UnitBy(kUnitByMassFlow)}),
    Float({.name = "HMIHUNDREDPERCENTVOLFLOW",
           .element = {"arrVarParams1SubIdx1", 1694},
           .validity_rule = kVolumeFlowShareShown,
           .label = kHundredPercentLabel,
           .unit = UnitBy(kUnitByVolumeFlow)}),
    Float({.name = "HMIHUNDREDPERCVALSTDVOLFL",
           .element = {"arrVarParams1SubIdx1", 1695},
           .validity_rule = kCorrectedVolumeFlowShareShown,
           .label = kHundredPercentLabel,
           .unit = UnitBy(kUnitByCorrectedVolumeFlow),
           .display_format = "5.4f"}),
    Choice({.name = "HMIFORMAT",
            .element = {"arrVarParams1SubIdx1", 1669},
            .validity_rule = kFormattedNumberShown,
            .label = "|en|FORMAT|de|FORMAT|fr|FORMAT|it|FORMATO",
            .entries = kDisplayFormats}),
    Float(
        {.name = "HMIDAMPING",
         .element = {"arrVarParams1SubIdx1", 1638},
         .label = "|en|DISPLAY DAMPING|de|ANZEIGEDAEMPFUNG|fr|AMORT. AFFICHAGE|it|SMORZAM.DISPLAY",
         .unit = ConstantUnit("|en|s"),
         .display_format = "4.0f",
         .min = {0},
         .max = {100}}),
    // A minimum of 10 % keeps the display readable.
    Float({.name = "HMILCDCONTRAST",
           .element = {"arrVarParams1SubIdx1", 1639},
           .label = "|en|CONTRAST LCD|de|KONTRAST LCD|fr|CONTRASTE LCD|it|CONTRASTO LCD",
           .unit = ConstantUnit("|en|%"),
           .display_format = "4.0f",
           .min = {10},
           .max = {100}}),
    Float({.name = "HMILCDBACKLIGHT",
           .element = {"arrVarParams1SubIdx1", 1712},
           .label = "|en|BACKLIGHT|de|BELEUCHTUNG|fr|RETROECLAIRAGE|it|RETROILLUMINAZ.",
           .unit = ConstantUnit("|en|%"),
           .display_format = "4.0f",
           .min = {0},
           .max = {100}}),
    // Held by the host: the device parameter below is written by the post-edit method.
    Choice({.name = "HMITST_LOCAL",
            .label = "|en|TEST DISPLAY|de|TEST ANZEIGE|fr|TEST AFFICHAGE|it|TEST DISPLAY",
            .classes = {kClassLocal},
            .post_edit = kDisplayTestEdited,
            .entries = kOffOn}),
    Parameter({.name = "HMITST",
               .element = {"arrVarParams1SubIdx1", 1656},
               .label = "|en|TEST DISPLAY (INTERNAL)|de|TEST ANZEIGE (INTERN)"
                        "|fr|TEST AFFICHAGE (INTERNE)|it|TEST DISPLAY (INTERNO)",
               .type = ddc::kUnsignedType,
               .size = 1}),
    // A commissioning setting, shown to the administrator only.
    Choice({.name = "HMIDISPLAYTYPE",
            .element = {"arrVarParams1SubIdx1", 1658},
            .validity_rule = kAtAdministratorAccess,
            .label = "|en|DISPLAY TYPE|de|ANZEIGETYP|fr|TYPE AFFICHAGE|it|TIPO DISPLAY",
            .entries = kDisplayTypes}),
};

}  // namespace hmi

inline constexpr const auto& kHmiVariables = hmi::kRows;

}  // namespace cv80
