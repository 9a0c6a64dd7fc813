// Refresh relations: what the host reads again after a variable changed.
#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string_view>

#include "frame/derived_names.hpp"
#include "frame/name_index.hpp"
#include "frame/rows.hpp"

namespace cv80 {

namespace refresh {

/// A list of names, for joining with JoinRows.
template <class... Names>
constexpr std::array<std::string_view, sizeof...(Names)> List(Names... names) {
  // Each argument becomes one string_view, and the array's length is the number of arguments, so
  // List("A", "B") yields a two-element array. Being constexpr, the lists and every join built
  // from them are fixed at compile time.
  return {std::string_view{names}...};
}

/// The output ranges follow the unit of whatever measured value the outputs are assigned to, so
/// every unit selector of a measured value reads them again.
inline constexpr auto kAssignedOutputRanges =
    List("CURROUTPASSIGNEDVAL04MA", "CURROUTPASSIGNEDVAL20MA", "CURROUTPASSIGNEDVAL04MA2",
         "CURROUTPASSIGNEDVAL20MA2", "FREQOUTPSTARTVAL", "FREQOUTPENDVAL", "STATERELOUTPVALON",
         "STATERELOUTPVALOFF");

/// A flow unit: the display's 100 % value of that flow, the output ranges, the low-flow cut-off
/// and the simulated value.
constexpr auto FlowUnitRefresh(std::string_view hundred_percent) {
  // The list starts with the given 100 % value, then the eight names of kAssignedOutputRanges,
  // then the low-flow cut-on value and the simulated value; of the three flow units below, each
  // passes a different first name.
  return JoinRows(List(hundred_percent), kAssignedOutputRanges,
                  List("PROCPARALOWFLOWCUTONVAL", "SUPERVISIONSIMVAL"));
}

// Each flow unit reads again only its own flow's 100 % value: a change of SYSUNITMASSFLOW reads
// HMIHUNDREDPERCENTMASSFLOW but not HMIHUNDREDPERCENTVOLFLOW.
inline constexpr auto kSysunitvolflow = FlowUnitRefresh("HMIHUNDREDPERCENTVOLFLOW");
inline constexpr auto kSysunitstdvolflow = FlowUnitRefresh("HMIHUNDREDPERCVALSTDVOLFL");
inline constexpr auto kSysunitmassflow = FlowUnitRefresh("HMIHUNDREDPERCENTMASSFLOW");
/// The pulse output's pulse value is a volume or a mass.
inline constexpr std::string_view kPulseValue[] = {"PULSEOUTPVAL"};
// Density has no 100 % display value; beside the output ranges it reads two empty-pipe adjustment
// values, the density set value and the simulated value.
inline constexpr auto kSysunitdensity =
    JoinRows(kAssignedOutputRanges, List("PROCPARAEPDEMPTYADJUST", "PROCPARAEPDFULLADJUST",
                                         "PROCPARADENSITYSETVAL", "SUPERVISIONSIMVAL"));
inline constexpr auto kSysunitstddensity =
    JoinRows(kAssignedOutputRanges, List("PROCPARAFIXREFDENSITY", "SUPERVISIONSIMVAL"));
inline constexpr auto kSysunittemperature = JoinRows(
    kAssignedOutputRanges, List("SENSCORIOLISPARAMINTEMPMEAS", "SENSCORIOLISPARAMAXTEMPMEAS",
                                "SENSCORIOLISPARAMINTEMPCARR", "SENSCORIOLISPARAMAXTEMPCARR",
                                "SUPERVISIONSIMVAL", "SERVICECORIOLISCARRTUBEDAMPING"));
// Of the unit selectors, pressure is the one whose list leaves out kAssignedOutputRanges.
inline constexpr std::string_view kSysunitpressure[] = {"PROCPARAPRESSURE",
                                                        "SERVICECORIOLISPROCPARAPRESSURE"};
/// Either display line shows the 100 % values of the flows.
inline constexpr std::string_view kHundredPercentValues[] = {
    "HMIHUNDREDPERCENTVOLFLOW", "HMIHUNDREDPERCENTMASSFLOW", "HMIHUNDREDPERCVALSTDVOLFL"};
// This list and the three after it name their own trigger, so writing HMITST or a totaliser reset
// reads that same variable again; the TOTRSTALL row in kRefreshes sets TOTALLRST as its trigger to
// match this list.
inline constexpr std::string_view kHmitst[] = {"HMITST"};
inline constexpr std::string_view kTotrst1[] = {"TOTRST1"};
inline constexpr std::string_view kTotrst2[] = {"TOTRST2"};
inline constexpr std::string_view kTotrstall[] = {"TOTALLRST"};
// Reassigning a current output reads its 4 mA and 20 mA values and its simulation mode again; the
// second output has its own list below.
inline constexpr std::string_view kCurroutpassign[] = {
    "CURROUTPASSIGNEDVAL04MA", "CURROUTPASSIGNEDVAL20MA", "CURROUTPSIMMODE"};
inline constexpr std::string_view kCurroutpassign2[] = {
    "CURROUTPASSIGNEDVAL04MA2", "CURROUTPASSIGNEDVAL20MA2", "CURROUTPSIMMODE2"};
inline constexpr std::string_view kCurroutpsimmode[] = {"CURROUTPSIMVAL"};
inline constexpr std::string_view kCurroutpsimmode2[] = {"CURROUTPSIMVAL2"};
// The frequency and status relay outputs follow the same pattern, with start/end and on/off values
// in place of the 4 mA and 20 mA values.
inline constexpr std::string_view kFreqoutpassign[] = {"FREQOUTPSTARTVAL", "FREQOUTPENDVAL",
                                                       "FREQOUTPSIMMODE"};
inline constexpr std::string_view kFreqoutpsimmode[] = {"FREQOUTPSIMVAL"};
inline constexpr std::string_view kStatereloutpassign[] = {
    "STATERELOUTPVALON", "STATERELOUTPVALOFF", "STATERELOUTPSIMMODE"};
inline constexpr std::string_view kStatereloutpsimmode[] = {"STATERELOUTPSIMVAL"};
inline constexpr std::string_view kProcparaassignlowflow[] = {"PROCPARALOWFLOWCUTONVAL",
                                                              "PROCPARALOWFLOWCUTHYST"};
// The zero point adjustment reads itself again, together with the two zero point variables.
inline constexpr std::string_view kProcparazeropointadj[] = {
    "PROCPARAZEROPOINTADJ", "PROCPARAZEROPOINT", "SENSCORIOLISPARAZEROPOINT"};
inline constexpr std::string_view kProcparameasurefluid[] = {"PROCPARAMEASUREFLUID"};
/// Adjusting the density or restoring the original calibration rewrites the sensor's density
/// coefficients.
inline constexpr auto kDensityCoefficients =
    List("SENSCORIOLISPARAC0", "SENSCORIOLISPARAC1", "SENSCORIOLISPARAC2", "SENSCORIOLISPARAC3",
         "SENSCORIOLISPARAC4", "SENSCORIOLISPARAC5");
// The trigger comes first, then the shared coefficients, so density adjustment and restore each
// read themselves plus the same six names.
inline constexpr auto kProcparadensityadj =
    JoinRows(List("PROCPARADENSITYADJ"), kDensityCoefficients);
inline constexpr auto kProcpararestoreorig =
    JoinRows(List("PROCPARARESTOREORIG"), kDensityCoefficients);
// Storing the original reads the six ORIG copies, not the working coefficients of
// kDensityCoefficients.
inline constexpr std::string_view kProcparastoreorig[] = {
    "PROCPARASTOREORIG",      "SENSCORIOLISPARAC0ORIG", "SENSCORIOLISPARAC1ORIG",
    "SENSCORIOLISPARAC2ORIG", "SENSCORIOLISPARAC3ORIG", "SENSCORIOLISPARAC4ORIG",
    "SENSCORIOLISPARAC5ORIG"};
// The two nominal diameter variables each read the other and never themselves: a change in
// millimetres reads the inch value, and the next row does the reverse.
inline constexpr std::string_view kSenscoriolisparanominaldiametermm[] = {
    "SENSCORIOLISPARANOMINALDIAMETERINCH"};
inline constexpr std::string_view kSenscoriolisparanominaldiameterinch[] = {
    "SENSCORIOLISPARANOMINALDIAMETERMM"};
inline constexpr std::string_view kSupervisionsimmeasvar[] = {"SUPERVISIONSIMVAL"};
inline constexpr std::string_view kSupervisionassignsyserror[] = {"SUPERVISIONCATEGORYSYSERROR"};
inline constexpr std::string_view kSupervisionassignprocerror[] = {"SUPERVISIONCATEGORYPROCERROR"};
inline constexpr std::string_view kSupervisionrst[] = {"SUPERVISIONRST"};
/// The device derives its "DSP MODE TOT" from both the DSP mode and the gas mode.
inline constexpr std::string_view kDerivedDspMode[] = {"AMPCORIOLISPARADSPMODETOT"};
inline constexpr std::string_view kServicecoriolisgastype[] = {"SERVICECORIOLISPARAK3",
                                                               "SERVICECORIOLISPARAK2"};

}  // namespace refresh

/// A refresh relation, named after the variable whose change triggers it with "_Refresh"
/// appended, unless it names another trigger.
struct RefreshDef {
  // The name gets "_Refresh" appended; it is also the trigger whenever trigger is left empty.
  std::string_view name;
  std::span<const std::string_view> reads;
  std::string_view trigger{};
};

// Rows may share one list: kPulseValue serves SYSUNITVOL, SYSUNITSTDVOL, SYSUNITMASS and
// PULSEOUTPASSIGN, kHundredPercentValues both display lines, and kDerivedDspMode both the DSP mode
// and the gas mode. Only the TOTRSTALL row gives a trigger of its own.
inline constexpr RefreshDef kRefreshes[] = {
    {"SYSUNITVOLFLOW", refresh::kSysunitvolflow},
    {"SYSUNITVOL", refresh::kPulseValue},
    {"SYSUNITSTDVOLFLOW", refresh::kSysunitstdvolflow},
    {"SYSUNITSTDVOL", refresh::kPulseValue},
    {"SYSUNITMASSFLOW", refresh::kSysunitmassflow},
    {"SYSUNITMASS", refresh::kPulseValue},
    {"SYSUNITDENSITY", refresh::kSysunitdensity},
    {"SYSUNITSTDDENSITY", refresh::kSysunitstddensity},
    {"SYSUNITTEMPERATURE", refresh::kSysunittemperature},
    {"SYSUNITPRESSURE", refresh::kSysunitpressure},
    {"HMIASSIGNLINE", refresh::kHundredPercentValues},
    {"HMIASSIGNLINE2", refresh::kHundredPercentValues},
    {"HMITST", refresh::kHmitst},
    {"TOTRST1", refresh::kTotrst1},
    {"TOTRST2", refresh::kTotrst2},
    {"TOTRSTALL", refresh::kTotrstall, "TOTALLRST"},
    {"CURROUTPASSIGN", refresh::kCurroutpassign},
    {"CURROUTPASSIGN2", refresh::kCurroutpassign2},
    {"CURROUTPSIMMODE", refresh::kCurroutpsimmode},
    {"CURROUTPSIMMODE2", refresh::kCurroutpsimmode2},
    {"FREQOUTPASSIGN", refresh::kFreqoutpassign},
    {"FREQOUTPSIMMODE", refresh::kFreqoutpsimmode},
    {"PULSEOUTPASSIGN", refresh::kPulseValue},
    {"STATERELOUTPASSIGN", refresh::kStatereloutpassign},
    {"STATERELOUTPSIMMODE", refresh::kStatereloutpsimmode},
    {"PROCPARAASSIGNLOWFLOW", refresh::kProcparaassignlowflow},
    {"PROCPARAZEROPOINTADJ", refresh::kProcparazeropointadj},
    {"PROCPARAMEASUREFLUID", refresh::kProcparameasurefluid},
    {"PROCPARADENSITYADJ", refresh::kProcparadensityadj},
    {"PROCPARARESTOREORIG", refresh::kProcpararestoreorig},
    {"PROCPARASTOREORIG", refresh::kProcparastoreorig},
    {"SENSCORIOLISPARANOMINALDIAMETERMM", refresh::kSenscoriolisparanominaldiametermm},
    {"SENSCORIOLISPARANOMINALDIAMETERINCH", refresh::kSenscoriolisparanominaldiameterinch},
    {"SUPERVISIONSIMMEASVAR", refresh::kSupervisionsimmeasvar},
    {"SUPERVISIONASSIGNSYSERROR", refresh::kSupervisionassignsyserror},
    {"SUPERVISIONASSIGNPROCERROR", refresh::kSupervisionassignprocerror},
    {"SUPERVISIONRST", refresh::kSupervisionrst},
    {"AMPCORIOLISPARADSPMODE", refresh::kDerivedDspMode},
    {"SERVICECORIOLISGASMODE", refresh::kDerivedDspMode},
    {"SERVICECORIOLISGASTYPE", refresh::kServicecoriolisgastype},
};

// One name per row, in kRefreshes order; RelationsOf pairs names and rows by index.
inline constexpr auto kRelationNames = Suffixed(kRefreshes, "_Refresh");

// N is deduced from the refreshes array, and names must have that same size, so a name list of
// another length fails to compile.
template <std::size_t N>
constexpr std::array<RelationRow, N> RelationsOf(const RefreshDef (&refreshes)[N],
                                                 const std::array<BuiltName, N>& names) {
  std::array<RelationRow, N> rows{};
  for (std::size_t i = 0; i < N; ++i) {
    const RefreshDef& r = refreshes[i];
    // The trigger falls back to the row's name: SYSUNITVOLFLOW triggers itself, while TOTRSTALL
    // keeps TOTALLRST. Setting defined marks every row as built, because BuildRefreshRelation
    // leaves the host's item untouched for a definition whose flag is false.
    rows[i] = {.name = names[i].view(),
               .refresh = r.reads,
               .trigger = r.trigger.empty() ? r.name : r.trigger,
               .defined = true};
  }
  return rows;
}

// Evaluated at compile time, giving one ready row per entry of kRefreshes.
inline constexpr auto kRelations = RelationsOf(kRefreshes, kRelationNames);

}  // namespace cv80
