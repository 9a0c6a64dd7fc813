// Service readings and settings (SERVICECORIOLIS).
#pragma once

#include "frame/rows.hpp"
#include "variables/common.hpp"
#include "variables/cyclic_transfer.hpp"
#include "variables/presets.hpp"
#include "variables/unit_texts.hpp"

namespace cv80 {
namespace service {

// Refers to the SERVICECORIOLISGASMODE row of kSettingRows by its name, so the three gas rules
// below compare that row's current code. The codes they test come from kGasModes.
inline constexpr Var kGasMode{"SERVICECORIOLISGASMODE"};
// Refers to the SERVICECORIOLISPRESSUREMODE row, a choice over kOffOn. Only
// kEthyleneAtFixedPressure reads it, and only for code 1.
inline constexpr Var kPressureMode{"SERVICECORIOLISPRESSUREMODE"};

// The gas settings apply only in the gas mode that uses them, and like the mode itself only at
// service or administrator access.
inline constexpr Rule kGasMode2 = [](const Reader& r) {
  // Code 2 is MODE 2 in kGasModes. The gas type, the sonic velocity and its temperature
  // coefficient all take this rule, so at modes 0, 1 or 3 none of the three is valid, even with L
  // at 2 or 3.
  return r((L == 2 || L == 3) && kGasMode == 2);
};
// Governs the pressure mode row alone. It holds for mode 3, listed as ETHYLEN in kGasModes, under
// the same L test as kGasMode2, so the two gas rules never hold at once.
inline constexpr Rule kEthylene = [](const Reader& r) {
  return r((L == 2 || L == 3) && kGasMode == 3);
};
// Adds the pressure mode to kEthylene's test, so the pressure value needs both choices made in
// turn. With gas mode 3 and pressure mode 0, the pressure mode row is valid but the pressure row
// is not; setting pressure mode to 1 makes the pressure row valid as well.
inline constexpr Rule kEthyleneAtFixedPressure = [](const Reader& r) {
  return r((L == 2 || L == 3) && kGasMode == 3 && kPressureMode == 1);
};

// Only codes 2 and 3 unlock further rows, so with the mode at 0 or 1 the gas section shows the
// mode row alone. Code 0 reuses the shared kTextOff text rather than a text of its own.
inline constexpr EnumDef kGasModes[] = {
    {0, kTextOff},
    {1, "|en|MODE 1|de|MODUS 1|fr|MODE 1|it|MODO 1"},
    {2, "|en|MODE 2|de|MODUS 2|fr|MODE 2|it|MODO 2"},
    {3, "|en|ETHYLEN|de|ETHYLEN|fr|ETHYLENE|it|ETILENE"},
};

/// The common gases by name, the others by their formula.
inline constexpr EnumDef kGasTypes[] = {
    {0, "|en|AIR|de|LUFT|fr|AIR|it|ARIA"},
    {1, "|en|NITROGEN|de|STICKSTOFF|fr|AZOTE|it|AZOTO"},
    {2, "|en|ARGON|de|ARGON|fr|ARGON|it|ARGON"},
    {3, "|en|HELIUM|de|HELIUM|fr|HELIUM|it|ELIO"},
    {4, "|en|CO2|de|CO2|fr|CO2|it|CO2"},
    {5, "|en|OXYGEN|de|SAUERSTOFF|fr|OXYGENE|it|OSSIGENO"},
    {6, "|en|METHANE|de|METHAN|fr|METHANE|it|METANO"},
    {7, "|en|AMMONIA|de|AMMONIAK|fr|AMMONIAC|it|AMMONIACA"},
    {8, "|en|OTHERS|de|ANDERE|fr|AUTRES|it|ALTRI"},
    {9, "|en|HYDROGEN|de|WASSERSTOFF|fr|HYDROGENE|it|IDROGENO"},
    {10, "|en|C2H6"},
    {11, "|en|C3H8"},
    {12, "|en|C4H10"},
    {13, "|en|CL2"},
    {14, "|en|HCL"},
    {15, "|en|CO"},
    {16, "|en|N2O"},
    {17, "|en|NO"},
    {18, "|en|H2S"},
    {19, "|en|SF6"},
    {20, "|en|C3H6"},
    {21, "|en|O3"},
};

// Each row is tied to element arrVarParams1SubIdx1 under its own index. Here the indices lie
// between 12132 and 12145 and at 12156 and 12157, leaving 12146 to 12155 to the cyclic switches.
// Rows given no handling, unit or classes take whatever Float and Choice supply by default. The
// gas rows' rules read the gas mode and pressure mode rows of this same table.
inline constexpr VariableRow kSettingRows[] = {
    // Readings of the oscillating tube, refreshed as the device runs: service staff see them, only
    // the administrator may preset them.
    Float({.name = "SERVICECORIOLISOSCFREQUENCY",
           .element = {"arrVarParams1SubIdx1", 12142},
           .validity_rule = kAtServiceOrAdministratorAccess,
           .label = kTextOscillationFrequency,
           .classes = {kClassFunctionBlock, kClassDynamic},
           .handling = kWritableByAdministrator,
           .unit = ConstantUnit("|en|Hz"),
           .min = {0}}),
    Float({.name = "SERVICECORIOLISEXCITERCURRENT",
           .element = {"arrVarParams1SubIdx1", 12143},
           .validity_rule = kAtServiceOrAdministratorAccess,
           .label = kTextExciterCurrent,
           .classes = {kClassFunctionBlock, kClassDynamic},
           .handling = kWritableByAdministrator,
           .unit = ConstantUnit("|en|mA")}),
    // Unlike the other readings, the damping is shown to the administrator alone.
    Float({.name = "SERVICECORIOLISTUBEDAMPING",
           .element = {"arrVarParams1SubIdx1", 12144},
           .validity_rule = kAtAdministratorAccess,
           .label = "|en|TUBE DAMPING|de|ROHRDAEMPFUNG|fr|AMORT. TUBE|it|SMORZAM. TUBO",
           .classes = {kClassFunctionBlock, kClassDynamic},
           .min = {0}}),
    Float({.name = "SERVICECORIOLISCARRTUBEDAMPING",
           .element = {"arrVarParams1SubIdx1", 12145},
           .validity_rule = kAtServiceOrAdministratorAccess,
           .label =
               "|en|CARR. TUBE TEMP.|de|TRAEGERROHRTEMP.|fr|TEMP. TUBE PORT.|it|TEMP. TUBO PORT.",
           .classes = {kClassFunctionBlock, kClassDynamic},
           .handling = kWritableByAdministrator,
           .unit = UnitBy(kUnitByTemperature),
           .min = {0}}),
    // The test points are an administrator's tool.
    Float({.name = "SERVICECORIOLISTESTPOINTSELECT",
           .element = {"arrVarParams1SubIdx1", 12132},
           .validity_rule = kAtAdministratorAccess,
           .label =
               "|en|SELECT TESTPOINT|de|AUSWAHL TESTPKT.|fr|CHOIX POINT TEST|it|SEL. PUNTO PROVA",
           .display_format = "7.0f",
           .min = {0}}),
    Float({.name = "SERVICECORIOLISTESTPOINTVALUE",
           .element = {"arrVarParams1SubIdx1", 12133},
           .validity_rule = kAtAdministratorAccess,
           .label = "|en|TESTPOINT VALUE",
           .classes = {kClassFunctionBlock, kClassDynamic}}),
    // Monitoring and gas measurement are set up by service staff.
    Choice({.name = "SERVICECORIOLISMONITORINGMODE",
            .element = {"arrVarParams1SubIdx1", 12139},
            .validity_rule = kAtServiceOrAdministratorAccess,
            .label = "|en|MONITORING MODE|de|UEBERWACH.MODUS|fr|MODE SURVEILL.|it|MODO MONITORAGG.",
            .entries = kOffOn}),
    Float({.name = "SERVICECORIOLISOSCAMPLITUDE",
           .element = {"arrVarParams1SubIdx1", 12140},
           .validity_rule = kAtServiceOrAdministratorAccess,
           .label = "|en|OSC.AMPLITUDE|de|OSZ.AMPLITUDE|fr|AMPLITUDE OSC.|it|AMPIEZZA OSC.",
           .unit = ConstantUnit("|en|%"),
           .min = {0}}),
    Float({.name = "SERVICECORIOLISOGAINAMPLIFIER",
           .element = {"arrVarParams1SubIdx1", 12141},
           .validity_rule = kAtServiceOrAdministratorAccess,
           .label = "|en|GAIN AMPLIFIER",
           .classes = {kClassFunctionBlock, kClassDynamic},
           .unit = ConstantUnit("|en|%"),
           .min = {0}}),
    Choice({.name = "SERVICECORIOLISGASMODE",
            .element = {"arrVarParams1SubIdx1", 12135},
            .validity_rule = kAtServiceOrAdministratorAccess,
            .label = "|en|GAS MODE|de|GASMODUS|fr|MODE GAZ|it|MODO GAS",
            .entries = kGasModes}),
    Choice({.name = "SERVICECORIOLISGASTYPE",
            .element = {"arrVarParams1SubIdx1", 12136},
            .validity_rule = kGasMode2,
            .label = "|en|GAS TYPE|de|GASART|fr|TYPE DE GAZ|it|TIPO GAS",
            .entries = kGasTypes}),
    Float({.name = "SERVICECORIOLISPARAK3",
           .element = {"arrVarParams1SubIdx1", 12138},
           .validity_rule = kGasMode2,
           .label = "|en|SONIC VELOCITY|de|SCHALLGESCHW.|fr|VITESSE DU SON|it|VELOCITA SUONO"}),
    Float({.name = "SERVICECORIOLISPARAK2",
           .element = {"arrVarParams1SubIdx1", 12137},
           .validity_rule = kGasMode2,
           .label =
               "|en|T.COEFF.SON.VEL.|de|T.KOEFF.SCHALLG.|fr|COEFF.T.VIT.SON|it|COEF.T.VEL.SUONO"}),
    Choice({.name = "SERVICECORIOLISPRESSUREMODE",
            .element = {"arrVarParams1SubIdx1", 12156},
            .validity_rule = kEthylene,
            .label = "|en|PRESSURE MODE|de|DRUCKMODUS|fr|MODE PRESSION|it|MODO PRESSIONE",
            .entries = kOffOn}),
    Float({.name = "SERVICECORIOLISPROCPARAPRESSURE",
           .element = {"arrVarParams1SubIdx1", 12157},
           .validity_rule = kEthyleneAtFixedPressure,
           .label = "|en|PRESSURE|de|DRUCK|fr|PRESSION|it|PRESSIONE",
           .unit = UnitBy(kUnitByPressure),
           .display_format = "5.4f",
           .min = {0}}),
};

/// The service readings the device can send cyclically.
inline constexpr CyclicSwitch kCyclicSwitches[] = {
    {"SERVICECORIOLISOSCFREQCYC", "|en|OSCILL. FREQ.", 12146, 12151},
    {"SERVICECORIOLISEXCCURRCYC", "|en|EXCITER CURR.", 12147, 12152},
    {"SERVICECORIOLISTUBEDAMPCYC", "|en|TUBE DAMPING", 12148, 12153},
    {"SERVICECORIOLISCARRTUBEDAMPCYC", "|en|CARR. TUBE TEMP.", 12149, 12154},
    {"SERVICECORIOLISTESTPOINTVALCYC", "|en|TESTPOINT", 12150, 12155},
};
// The five switch names, in the order of kCyclicSwitches, from SERVICECORIOLISOSCFREQCYC to
// SERVICECORIOLISTESTPOINTVALCYC.
inline constexpr auto kCyclicSwitchNames = NamesOf(kCyclicSwitches);
// Built by Suffixed from the same five entries and kSecondChannelSuffix, one name per switch, and
// handed to CyclicSwitchRows with the switches. In each entry the second number sits five above
// the first, for example 12146 and 12151 for the frequency.
inline constexpr auto kSecondChannelSwitchNames = Suffixed(kCyclicSwitches, kSecondChannelSuffix);

// The 15 setting rows come first, followed by the rows CyclicSwitchRows makes from the switches
// and the second-channel names. JoinRows yields all of them as one table.
inline constexpr auto kRows =
    JoinRows(kSettingRows, CyclicSwitchRows(kCyclicSwitches, kSecondChannelSwitchNames));

}  // namespace service

// A reference, not a copy, so code outside the namespace reads the very array service::kRows.
inline constexpr const auto& kServiceVariables = service::kRows;

}  // namespace cv80
