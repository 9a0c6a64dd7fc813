// Arrays: the parameter tables, transmitter and dynamic variables, loop-warning variables.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "frame/derived_names.hpp"
#include "frame/name_index.hpp"
#include "frame/rows.hpp"
#include "frame/variable_table.hpp"
#include "variables/common.hpp"

namespace cv80 {
namespace arrays {

// The device's parameter tables: a parameter number selects the variable that the parameter
// commands move. The tables keep the device's own order, which is not sorted by number; the
// numbers themselves are the variables' own, so that each is written once.

/// The elements of one parameter table, in the order given: each variable at the parameter number
/// its row gives. A name that is no variable of this table, or a variable of this table that the
/// order leaves out, stops the build.
template <class Order>
consteval std::array<ElementDef, kRowsIn<Order>> ParametersOf(std::string_view array,
                                                              const Order& order) {
  // N is the number of rows in the order, so the returned array has one element per listed name,
  // in the listed position.
  constexpr std::size_t N = kRowsIn<Order>;
  std::array<ElementDef, N> elements{};
  // Runs once per listed name. order[i] goes through NameOf before the lookup, so every check
  // below works on the name alone.
  for (std::size_t i = 0; i < N; ++i) {
    // kVariableIndex maps a name to its position in kVariableRows. A throw inside this consteval
    // function makes the build fail with the message, so a table that fails a check never reaches
    // run time.
    const auto at = kVariableIndex.Find(NameOf(order[i]));
    if (!at) throw "a parameter table lists a name that is no variable";
    const VariableRow& row = kVariableRows[*at];
    // Each variable row names the table it belongs to. A row whose table differs from the array
    // being built is refused, even though the name itself was found.
    if (row.element.array != array) throw "a parameter table lists a variable of another table";
    // The element index is the row's own parameter number, not i: position follows the device's
    // order, while index carries the number the parameter commands select. E.g. if the third
    // listed name has parameter number 12, elements[2] gets index 12.
    elements[i] = {.index = row.element.index, .item = row.name};
  }
  // Counts every variable row that claims this table. The loop above only checks names that are
  // listed, so this count is what catches a variable left out: a table claimed by 7 rows with an
  // order of 6 names throws.
  std::size_t claimed = 0;
  for (const VariableRow& row : kVariableRows) claimed += row.element.array == array ? 1 : 0;
  // The count must equal the number of listed names exactly. A name listed twice while every
  // variable is also listed makes N exceed the count, so that throws too.
  if (claimed != N) throw "a variable of a parameter table is missing from its order";
  // Reached only when every check passed; the array is a compile-time constant used directly as
  // the elements of a row in kArrays.
  return elements;
}

/// Table 1, sub-index 1: the parameters of the function blocks.
inline constexpr std::string_view kParameters1Sub1Order[] = {
    "MEASVARMASSFLOW",
    "MEASVARVOLFLOW",
    "MEASVARSTDVOLFLOW",
    "MEASVARDENSITY",
    "MEASVARSTDDENSITY",
    "MEASVARTEMPERATURE",
    "MEASVARDISPFLOWDIRECTION",
    "MEASVARDISPTESTPOINT",
    "SYSUNITMASSFLOW",
    "SYSUNITMASS",
    "SYSUNITVOLFLOW",
    "SYSUNITVOL",
    "SYSUNITSTDVOLFLOW",
    "SYSUNITSTDVOL",
    "SYSUNITDENSITY",
    "SYSUNITSTDDENSITY",
    "SYSUNITTEMPERATURE",
    "SYSUNITNOMINALDIAMETER",
    "SYSUNITPRESSURE",
    "HMILANGUAGE",
    "HMIACCESSCODE",
    "HMIPRIVATECODE",
    "HMISTATELOCKING",
    "HMIACCESSCODECOUNTER",
    "HMIASSIGNLINE",
    "HMIASSIGNLINE2",
    "HMIHUNDREDPERCENTMASSFLOW",
    "HMIHUNDREDPERCENTVOLFLOW",
    "HMIHUNDREDPERCVALSTDVOLFL",
    "HMIFORMAT",
    "HMIDAMPING",
    "HMILCDCONTRAST",
    "HMILCDBACKLIGHT",
    "HMITST",
    "HMIDISPLAYTYPE",
    "TOTASSIGN1",
    "TOTSUM1",
    "TOTOVERFLOW1",
    "TOTUNITMASS1",
    "TOTUNITVOL1",
    "TOTUNITSTDVOL1",
    "TOTMODE1",
    "TOTRST1",
    "TOTSUMINVENT1",
    "TOTOVERFLOWINVENT1",
    "TOTSUMTOT1",
    "TOTSUMINVENTTOT1",
    "TOTASSIGN2",
    "TOTSUM2",
    "TOTOVERFLOW2",
    "TOTUNITMASS2",
    "TOTUNITVOL2",
    "TOTUNITSTDVOL2",
    "TOTMODE2",
    "TOTRST2",
    "TOTSUMINVENT2",
    "TOTOVERFLOWINVENT2",
    "TOTSUMTOT2",
    "TOTSUMINVENTTOT2",
    "TOTALLRST",
    "TOTALLFAILSAFEMODE",
    "CURROUTPASSIGN",
    "CURROUTPSPAN",
    "CURROUTPASSIGNEDVAL04MA",
    "CURROUTPASSIGNEDVAL20MA",
    "CURROUTPMEASURINGMODE",
    "CURROUTPTIMECONST",
    "CURROUTPFAILSAFEMODE",
    "CURROUTPNOMINALCURR",
    "CURROUTPSIMMODE",
    "CURROUTPSIMVAL",
    "CURROUTPADJSEL",
    "CURROUTPADJVAL",
    "CURROUTPASSIGN2",
    "CURROUTPSPAN2",
    "CURROUTPASSIGNEDVAL04MA2",
    "CURROUTPASSIGNEDVAL20MA2",
    "CURROUTPMEASURINGMODE2",
    "CURROUTPTIMECONST2",
    "CURROUTPFAILSAFEMODE2",
    "CURROUTPNOMINALCURR2",
    "CURROUTPSIMMODE2",
    "CURROUTPSIMVAL2",
    "CURROUTPADJSEL2",
    "CURROUTPADJVAL2",
    "PULSEFREQOUTPOPERATIONMODE",
    "FREQOUTPASSIGN",
    "FREQOUTPENDFREQ",
    "FREQOUTPSTARTVAL",
    "FREQOUTPENDVAL",
    "FREQOUTPSIGNAL",
    "FREQOUTPTIMECONST",
    "FREQOUTPFAILSAFEMODE",
    "FREQOUTPFAILSAFEVAL",
    "FREQOUTPNOMINALVAL",
    "FREQOUTPSIMMODE",
    "FREQOUTPSIMVAL",
    "PULSEOUTPASSIGN",
    "PULSEOUTPVAL",
    "PULSEOUTPWIDTH",
    "PULSEOUTPSIGNAL",
    "PULSEOUTPFAILSAFEMODE",
    "FREQOUTPMEASURINGMODE",
    "PULSEOUTPMEASURINGMODE",
    "PULSEOUTPSIMMODE",
    "PULSEOUTPSIMVAL",
    "STATERELOUTPASSIGN",
    "STATERELOUTPVALON",
    "STATERELOUTPVALOFF",
    "STATERELOUTPTIMECONST",
    "STATERELOUTPNOMINALSTATE",
    "STATERELOUTPSIMMODE",
    "STATERELOUTPSIMVAL",
    "STATEINPASSIGN",
    "STATEINPACTIVELEVEL",
    "STATEINPMINPULSEWIDTH",
    "STATEINPSIM",
    "STATEINPSIMVAL",
    "COMMHARTBUSADDRESS",
    "COMMHARTPROTOCOL",
    "COMMHARTMANUFACTID",
    "COMMHARTDEVICEID",
    "PROCPARAASSIGNLOWFLOW",
    "PROCPARALOWFLOWCUTONVAL",
    "PROCPARALOWFLOWCUTHYST",
    "PROCPARAEPD",
    "PROCPARAEPDEMPTYADJUST",
    "PROCPARAEPDFULLADJUST",
    "PROCPARAEPDRESPONSETIME",
    "PROCPARAFIXREFDENSITY",
    "PROCPARAZEROPOINTADJ",
    "PROCPARAZEROPOINT",
    "PROCPARADENSITYSETVAL",
    "PROCPARAMEASUREFLUID",
    "PROCPARADENSITYADJ",
    "PROCPARARESTOREORIG",
    "PROCPARASTOREORIG",
    "PROCPARAPRESSUREMODE",
    "PROCPARAPRESSURE",
    "SYSPARAINSTALLEDDIRECTION",
    "SYSPARAMEASURINGMODE",
    "SYSPARAPOSITIVEZERORETURN",
    "SYSPARADENSITYDAMPING",
    "SYSPARAFLOWDAMPING",
    "SUPERVISIONPRESENTSYSCONDSTRING",
    "SUPERVISIONPREVIOUSSYSCONDSTRING",
    "SUPERVISIONASSIGNSYSERROR",
    "SUPERVISIONCATEGORYSYSERROR",
    "SUPERVISIONASSIGNPROCERROR",
    "SUPERVISIONCATEGORYPROCERROR",
    "SUPERVISIONALARMDELAY",
    "SUPERVISIONRST",
    "SUPERVISIONRSTFCTBLOCKFAILURE",
    "SUPERVISIONOPERATIONHOURS",
    "SUPERVISIONOPERATIONHOURSSINCERESET",
    "SUPERVISIONSIMFAILSAFEMODE",
    "SUPERVISIONSIMMEASVAR",
    "SUPERVISIONSIMVAL",
    "VERSIONINFODEVICENAME",
    "VERSIONINFODEVICEFAMILY",
    "VERSIONINFODEVICETYPE",
    "VERSIONINFODEVICEPRODID",
    "VERSIONINFOSENSTYPE",
    "VERSIONINFOSENSHWREV",
    "VERSIONINFOSENSHWID",
    "VERSIONINFOSENSPRODID",
    "VERSIONINFOSENSDATSWREV",
    "VERSIONINFOAMPHWREV",
    "VERSIONINFOAMPHWID",
    "VERSIONINFOAMPSWREV",
    "VERSIONINFOAMPSWID",
    "VERSIONINFOAMPPRODID",
    "VERSIONINFOAMPLANGUAGEGROUP",
    "VERSIONINFOSETSWOPTION",
    "VERSIONINFOREMOVESWOPTION",
    "VERSIONINFOINPOUTPTYPE",
    "VERSIONINFOINPOUTPHWREV",
    "VERSIONINFOINPOUTPHWID",
    "VERSIONINFOINPOUTPSWREV",
    "VERSIONINFOINPOUTPSWID",
    "VERSIONINFOINPOUTPPRODID",
    "VERSIONINFOIOSWREV",
    "VERSIONINFOSUBINPOUTPTYPE1",
    "VERSIONINFOSUBINPOUTPHWREV1",
    "VERSIONINFOSUBINPOUTPHWID1",
    "VERSIONINFOSUBINPOUTPSWREV1",
    "VERSIONINFOSUBINPOUTPSWID1",
    "VERSIONINFOSUBINPOUTPPRODID1",
    "SENSCORIOLISPARACALFACTOR",
    "SENSCORIOLISPARAZEROPOINT",
    "SENSCORIOLISPARANOMINALDIAMETERMM",
    "SENSCORIOLISPARANOMINALDIAMETERINCH",
    "SENSCORIOLISPARASENSORTYPE",
    "SENSCORIOLISPARAKM",
    "SENSCORIOLISPARAKM2",
    "SENSCORIOLISPARAKT",
    "SENSCORIOLISPARAKD1",
    "SENSCORIOLISPARAKD2",
    "SENSCORIOLISPARAEPSILON",
    "SENSCORIOLISPARADI",
    "SENSCORIOLISPARARELOW",
    "SENSCORIOLISPARAREHIGH",
    "SENSCORIOLISPARANR",
    "SENSCORIOLISPARAA0",
    "SENSCORIOLISPARAA1",
    "SENSCORIOLISPARAA3",
    "SENSCORIOLISPARAA4",
    "SENSCORIOLISPARAK1",
    "SENSCORIOLISPARAKP",
    "SENSCORIOLISPARAC0",
    "SENSCORIOLISPARAC1",
    "SENSCORIOLISPARAC2",
    "SENSCORIOLISPARAC3",
    "SENSCORIOLISPARAC4",
    "SENSCORIOLISPARAC5",
    "SENSCORIOLISPARAFMIN",
    "SENSCORIOLISPARAFMAX",
    "SENSCORIOLISPARAFSTEP",
    "SENSCORIOLISPARAMAXIEXCITE",
    "SENSCORIOLISPARAXEXCITESET",
    "SENSCORIOLISPARAKSENS",
    "SENSCORIOLISPARAUOSCSET",
    "SENSCORIOLISPARAWSET",
    "SENSCORIOLISPARATESTSIGAMPLITUDE",
    "SENSCORIOLISPARATESTSIGFREQUENCY",
    "SENSCORIOLISPARAREGULATORFREQGAIN",
    "SENSCORIOLISPARAREGULATORFREQTIMECONST",
    "SENSCORIOLISPARAREGULATORAMPLGAIN",
    "SENSCORIOLISPARAREGULATORAMPLTIMECONST",
    "SENSCORIOLISPARASYMREGGAIN",
    "SENSCORIOLISPARAMINTEMPMEAS",
    "SENSCORIOLISPARAMAXTEMPMEAS",
    "SENSCORIOLISPARAMINTEMPCARR",
    "SENSCORIOLISPARAMAXTEMPCARR",
    "SENSCORIOLISPARAC0ORIG",
    "SENSCORIOLISPARAC1ORIG",
    "SENSCORIOLISPARAC2ORIG",
    "SENSCORIOLISPARAC3ORIG",
    "SENSCORIOLISPARAC4ORIG",
    "SENSCORIOLISPARAC5ORIG",
    "SERVICECORIOLISOSCFREQUENCY",
    "SERVICECORIOLISEXCITERCURRENT",
    "SERVICECORIOLISTUBEDAMPING",
    "SERVICECORIOLISCARRTUBEDAMPING",
    "SERVICECORIOLISTESTPOINTSELECT",
    "SERVICECORIOLISTESTPOINTVALUE",
    "SERVICECORIOLISMONITORINGMODE",
    "SERVICECORIOLISOSCAMPLITUDE",
    "SERVICECORIOLISOGAINAMPLIFIER",
    "SERVICECORIOLISGASMODE",
    "SERVICECORIOLISGASTYPE",
    "SERVICECORIOLISPARAK3",
    "SERVICECORIOLISPARAK2",
    "SERVICECORIOLISPRESSUREMODE",
    "SERVICECORIOLISPROCPARAPRESSURE",
};
// Built at compile time from the order above. Giving a variable the table arrVarParams1SubIdx1
// without listing it here, or listing a name that belongs to another table, stops the build.
inline constexpr auto kParameters1Sub1 =
    ParametersOf("arrVarParams1SubIdx1", kParameters1Sub1Order);

/// Sub-indices 2 to 4: the module code of I/O slots 2 to 4 and the version data of the slot's
/// sub-module, at the same parameter numbers in each slot.
constexpr std::array<std::string_view, 7> SlotOrder(std::string_view module_code,
                                                    const version_info::SubModule& sub_module) {
  // Seven names: the module code first, then the sub-module's type, hardware revision and ident,
  // software revision and ident, and production number. These are the same positions in every
  // slot, so the parameter numbers line up across the three tables.
  const auto& n = sub_module.names;
  return {module_code,         n.type,           n.hardware_revision, n.hardware_ident,
          n.software_revision, n.software_ident, n.production_number};
}
// Slot k takes kSubModules[k - 1], so sub-index 2 uses element 1, 3 uses element 2 and 4 uses
// element 3. Each sub-module's version names and its module code must be variables of the matching
// table, or ParametersOf throws.
inline constexpr auto kParameters1Sub2 = ParametersOf(
    "arrVarParams1SubIdx2", SlotOrder("HWBLOCKTABLEENTRY2", version_info::kSubModules[1]));
inline constexpr auto kParameters1Sub3 = ParametersOf(
    "arrVarParams1SubIdx3", SlotOrder("HWBLOCKTABLEENTRY3", version_info::kSubModules[2]));
inline constexpr auto kParameters1Sub4 = ParametersOf(
    "arrVarParams1SubIdx4", SlotOrder("HWBLOCKTABLEENTRY4", version_info::kSubModules[3]));

/// Table 2: cyclic-transfer assignments and the amplifier, filter and service constants.
inline constexpr std::string_view kParameters2Sub1Constants[] = {
    "PROCPARAEPDEXCITERCURRMAX",      "VERSIONINFODEVICESW",
    "AMPCORIOLISPARADSPMODETOT",      "AMPCORIOLISPARADSPMODE",
    "AMPCORIOLISPARAFUNCTIONS",       "AMPCORIOLISPARACALFACTOR",
    "AMPCORIOLISPARAGAINDIFFSIGNAL",  "AMPCORIOLISPARAGAINOSCISIGNAL",
    "AMPCORIOLISPARAGAINTESTSIGNAL",  "AMPCORIOLISPARAH1CLK",
    "AMPCORIOLISPARAH1CLKPERMCL",     "AMPCORIOLISPARAUICONST",
    "AMPCORIOLISPARAVCACALCH1",       "AMPCORIOLISPARAVCAOFFCH1",
    "AMPCORIOLISPARAVCACALCH2",       "AMPCORIOLISPARAVCAOFFCH2",
    "AMPCORIOLISPARAVCAGAINMAX",      "AMPCORIOLISPARAVCAGAINMIN",
    "AMPCORIOLISPARAAMPDAMPCAL",      "AMPCORIOLISPARADSPSAPS",
    "AMPCORIOLISPARAKADCCH0",         "AMPCORIOLISPARAKADCCH1",
    "AMPCORIOLISPARAKADCCH2",         "AMPCORIOLISPARAKADCCH3",
    "AMPCORIOLISPARAKDACCH0",         "AMPCORIOLISPARAKDACCH1",
    "AMPCORIOLISPARAKDACCH2",         "AMPCORIOLISPARAKDACCH3",
    "AMPCORIOLISPARATEMPRREFMR",      "AMPCORIOLISPARATEMPRREFTR",
    "AMPCORIOLISPARAZEROADJNUM",      "AMPCORIOLISPARADECSYSCONTROL",
    "AMPCORIOLISPARATESTVALUE",       "AMPCORIOLISPARASTARTDSPACTION",
    "AMPCORIOLISPARADSPSOFTVERSION",  "AMPCORIOLISPARAH8SOFTVERSION",
    "AMPCORIOLISPARACPLDSOFTVERSION", "AMPCORIOLISPARAHARDWAREVERSION",
    "AMPCORIOLISPARABATCHQUANTITY",   "FILTERCORIOLISPARABANDWIDTHBP1",
    "FILTERCORIOLISPARABANDWIDTHLP1", "FILTERCORIOLISPARABANDWIDTHLP3",
    "FILTERCORIOLISPARABANDWIDTHLP4", "FILTERCORIOLISPARABANDWIDTHLP5",
    "FILTERCORIOLISPARABANDWIDTHLP6", "FILTERCORIOLISPARACHARBP1",
    "FILTERCORIOLISPARACHARLP1",      "FILTERCORIOLISPARACHARLP3",
    "FILTERCORIOLISPARACHARLP4",      "FILTERCORIOLISPARACHARLP5",
    "FILTERCORIOLISPARACHARLP6",      "FILTERCORIOLISPARAORDERBP1",
    "FILTERCORIOLISPARAORDERLP1",     "FILTERCORIOLISPARAORDERLP3",
    "FILTERCORIOLISPARAORDERLP4",     "FILTERCORIOLISPARAORDERLP5",
    "FILTERCORIOLISPARAORDERLP6",     "SERVICECORIOLISMONITORINTERVAL",
};
// Joined in this order: the measured-value cyclic switches, the measured-value second-channel list
// through NamesOf, the constants above, the service cyclic switches, and the service
// second-channel list through NamesOf. The joined order is the table's element order.
inline constexpr auto kParameters2Sub1Order =
    JoinRows(measured_values::kCyclicSwitchNames,
             NamesOf(measured_values::kSecondChannelSwitchNames), kParameters2Sub1Constants,
             service::kCyclicSwitchNames, NamesOf(service::kSecondChannelSwitchNames));
// Checked like table 1: every joined name must be a variable of arrVarParams2SubIdx1, and their
// count must equal the number of variables that claim that table.
inline constexpr auto kParameters2Sub1 =
    ParametersOf("arrVarParams2SubIdx1", kParameters2Sub1Order);

/// Variables whose change moves the loop current.
inline constexpr ElementDef kLoopWarningVariables[] = {
    {.index = 0, .item = "CURROUTPASSIGN"},
    {.index = 1, .item = "CURROUTPASSIGNEDVAL04MA"},
    {.index = 2, .item = "CURROUTPASSIGNEDVAL20MA"},
    {.index = 3, .item = "CURROUTPTIMECONST"},
    {.index = 4, .item = "CURROUTPSIMMODE"},
};

// The device variables that may be assigned to a dynamic variable, indexed by assignment code.
// Test points exist for the administrator only, the oscillation readings for service.
inline constexpr std::string_view kTransmitterVariablesHelp =
    "Field Device Variable- Digital measurement that changes with respect to time without user "
    "intervention.|fr|Variable d'instrument- Mesure numérique qui varie dans le temps sans "
    "intervention de l'utilisateur.|de|Feldgeräte Variable- digitaler Meßwert der ohne Zutun des "
    "Bedieners zeitweise seinen Wert ändern kann.|kt|fwi-rudodebaisu bariaburu - dezitarutiha "
    "zikannni ookikukannkeisi yu-za-no kannsyouniha eikyousaremasenn.";

// Each index is the assignment code that selects the collection, so the codes are sparse: 0, 2, 5
// to 9, 11, 84, 85, 250 and 251 have elements, and any other code has none. The test points are
// guarded by administrator access and code 84 by service access. Code 85 sets
// same_guard_as_previous, so it takes the guard of the element just before it; moving either
// service entry changes what guards code 85.
inline constexpr ElementDef kTransmitterVariables[] = {
    {.index = 0,
     .item = "off_collection",
     .kind = ddc::kCollectionKind,
     .description = "|en|OFF|de|AUS|fr|ARRET|it|INATTIVO"},
    {.index = 2,
     .item = "massflow_collection",
     .kind = ddc::kCollectionKind,
     .description = "|en|MASS FLOW|de|MASSEFLUSS|fr|DEBIT MASSIQUE|it|PORTATA MASSICA"},
    {.index = 5,
     .item = "volumeflow_collection",
     .kind = ddc::kCollectionKind,
     .description = "|en|VOLUME FLOW|de|VOLUMENFLUSS|fr|DEBIT VOLUMIQUE|it|PORTATA VOLUMETR"},
    {.index = 6,
     .item = "stdvolumeflow_collection",
     .kind = ddc::kCollectionKind,
     .description =
         "|en|COR. VOLUME FLOW|de|NORMVOLUMENFLUSS|fr|DEBIT VOLUME STD|it|PORTATA VOL.STD."},
    {.index = 7,
     .item = "density_collection",
     .kind = ddc::kCollectionKind,
     .description = "|en|DENSITY|de|DICHTE|fr|DENSITE|it|DENSITA"},
    {.index = 8,
     .item = "stddensity_collection",
     .kind = ddc::kCollectionKind,
     .description = "|en|REF. DENSITY|de|NORMDICHTE|fr|DENSITE NORMEE|it|DENSITA RIFERIM."},
    {.index = 9,
     .item = "temperature_collection",
     .kind = ddc::kCollectionKind,
     .description = "|en|TEMPERATURE|de|TEMPERATUR|fr|TEMPERATURE|it|TEMPERATURA"},
    {.index = 11,
     .item = "testpoint_collection",
     .kind = ddc::kCollectionKind,
     .description = "|en|TESTPOINTS|de|TESTPUNKTE|fr|POINTS TEST|it|PUNTI DI PROVA",
     .guard = kAtAdministratorAccess},
    {.index = 84,
     .item = "servicecoriolisoscfrequency_collection",
     .kind = ddc::kCollectionKind,
     .description = "|en|OSCILL. FREQ.|de|SCHWINGFREQUENZ|fr|OSCILL. FREQ.|it|FREQ. OSCILLAZ.",
     .guard = kAtServiceAccess},
    {.index = 85,
     .item = "servicecoriolisexcitercurrent_collection",
     .kind = ddc::kCollectionKind,
     .description = "|en|EXCITER CURR.|de|ERREGERSTROM|fr|EXCITER CURR.|it|CORR. ECCITAZ.",
     .same_guard_as_previous = true},
    {.index = 250,
     .item = "tot1_collection",
     .kind = ddc::kCollectionKind,
     .description = "|en|SUM 1|de|SUMME 1|fr|SUM 1|it|SOMMA 1"},
    {.index = 251,
     .item = "tot2_collection",
     .kind = ddc::kCollectionKind,
     .description = "|en|SUM 2|de|SUMME 2|fr|SUM 2|it|SOMMA 2"},
};

// Primary to fourth variable: the element of kTransmitterVariables that each assignment code
// selects at the moment of asking.
inline constexpr ElementDef kDynamicVariables[] = {
    {.index = 1,
     .description = "PV|fr|VP|de|PV|kt|.b.PV.e.",
     .help =
         "Primary Variable- Digital representation that tracks the Analog Output(if it exists) "
         "Number 1, under normal operating modes.|fr|Variable primaire- Représentation numérique "
         "qui, dans les modes de fonctionnement normaux, suit la sortie analogique numéro 1 (si "
         "elle existe).|de|Hauptvariable- digitaler Meßwert der den analogen Ausgang Nr.1 steuert "
         "(falls vorhanden), bei normaler Betriebsart.|kt|itizi hennsuu - no-maru opere-thinngu "
         "mo-dodeno anarogusyuturyoku(sonnzaisurubaai).b.No.1.e.no dezitaruhyouzidesu.",
     .index_variable = "CURROUTPASSIGN",
     .resolved_in = "transmitter_variables",
     .diagnostic = R"(7K\\5Q\\0601\\av5q0601.ddl:  94, 59: reference evaluates to Nothing)"},
    {.index = 2,
     .description = "SV|fr|SV|de|SV|kt|.b.SV.e.",
     .help = "Secondary Variable- Digital representation that tracks the Analog Output(if it "
             "exists) Number 2, under normal operating modes.|fr|Variable secondaire- "
             "Représentation numérique qui, dans les modes de fonctionnement normaux, suit la "
             "sortie analogique numéro 2 (si elle existe).|de|Zweite Variable- digitaler Meßwert "
             "der den analogen Ausgang Nr.2 steuert (falls vorhanden), bei normaler "
             "Betriebsart.|kt|nizi hennsuu - no-maru opere-thinngu mo-dodeno "
             "anarogusyuturyoku(sonnzaisurubaai).b.No.2.e.no dezitaruhyouzidesu.",
     .index_variable = "secondary_variable_code",
     .resolved_in = "transmitter_variables",
     .diagnostic = R"(7K\\5Q\\0601\\av5q0601.ddl:  95, 59: reference evaluates to Nothing)"},
    {.index = 3,
     .description = "TV|fr|TV|de|TV|kt|.b.TV.e.",
     .help =
         "Tertiary Variable- Digital representation that tracks Analog Output(if it exists) Number "
         "3, under normal operating modes.|fr|Variable tertiaire- Représentation numérique qui, "
         "dans les modes de fonctionnement normaux, suit la sortie analogique numéro 3 (si elle "
         "existe).|de|Dritte Variable- digitaler Meßwert der den analogen Ausgang Nr.3 steuert "
         "(falls vorhanden), bei normaler Betriebsart.|kt|sannzi hennsuu - no-maru opere-thinngu "
         "mo-dodeno anarogusyuturyoku(sonnzaisurubaai).b.No.3.e.no dezitaruhyouzidesu.",
     .index_variable = "tertiary_variable_code",
     .resolved_in = "transmitter_variables",
     .diagnostic = R"(7K\\5Q\\0601\\av5q0601.ddl:  96, 59: reference evaluates to Nothing)"},
    {.index = 4,
     .description = "4V|fr|Var 4|kt|4.b.V.e.",
     .help = "4th Variable- Digital representation that tracks Analog Output(if it exists) Number "
             "4, under normal operating modes.|fr|Variable quatrième- Représentation numérique "
             "qui, dans les modes de fonctionnement normaux, suit la sortie analogique numéro 4 "
             "(si elle existe).|de|Vierte Variable- digitaler Meßwert der den Ausgang Nr.4 steuert "
             "(falls vorhanden), bei normaler Betriebsart.|kt|yozi hennsuu - no-maru opere-thinngu "
             "mo-dodeno anarogusyuturyoku(sonnzaisurubaai).b.No.4.e.no dezitaruhyouzidesu.",
     .index_variable = "fourth_variable_code",
     .resolved_in = "transmitter_variables",
     .diagnostic = R"(7K\\5Q\\0601\\av5q0601.ddl:  97, 59: reference evaluates to Nothing)"},
};

}  // namespace arrays

// Each name is the lookup key of its array. The five parameter table names must match those passed
// to ParametersOf and those claimed by the variable rows. transmitter_variables must match the
// resolved_in of every dynamic variable, since each dynamic variable picks its element there
// through its index variable. dynamic_variables reuses the transmitter variables' help text.
// loop_warning_variables lists its five variables at indices 0 to 4.
inline constexpr ArrayRow kArrays[] = {
    {.name = "arrVarParams1SubIdx1", .elements = arrays::kParameters1Sub1, .defined = true},
    {.name = "arrVarParams1SubIdx2", .elements = arrays::kParameters1Sub2, .defined = true},
    {.name = "arrVarParams1SubIdx3", .elements = arrays::kParameters1Sub3, .defined = true},
    {.name = "arrVarParams1SubIdx4", .elements = arrays::kParameters1Sub4, .defined = true},
    {.name = "arrVarParams2SubIdx1", .elements = arrays::kParameters2Sub1, .defined = true},
    {.name = "transmitter_variables",
     .help = arrays::kTransmitterVariablesHelp,
     .elements = arrays::kTransmitterVariables,
     .defined = true},
    {.name = "dynamic_variables",
     .help = arrays::kTransmitterVariablesHelp,
     .elements = arrays::kDynamicVariables,
     .defined = true},
    {.name = "loop_warning_variables", .elements = arrays::kLoopWarningVariables, .defined = true},
};

}  // namespace cv80
