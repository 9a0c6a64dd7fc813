// Refresh relations: what the host reads again after a variable changed.
#pragma once

#include <string_view>

#include "frame/rows.hpp"

namespace cv80 {

namespace refresh {

inline constexpr std::string_view kSysunitvolflow[] = {
    "HMIHUNDREDPERCENTVOLFLOW", "CURROUTPASSIGNEDVAL04MA",  "CURROUTPASSIGNEDVAL20MA",
    "CURROUTPASSIGNEDVAL04MA2", "CURROUTPASSIGNEDVAL20MA2", "FREQOUTPSTARTVAL",
    "FREQOUTPENDVAL",           "STATERELOUTPVALON",        "STATERELOUTPVALOFF",
    "PROCPARALOWFLOWCUTONVAL",  "SUPERVISIONSIMVAL"};
inline constexpr std::string_view kSysunitvol[] = {"PULSEOUTPVAL"};
inline constexpr std::string_view kSysunitstdvolflow[] = {"HMIHUNDREDPERCVALSTDVOLFL",
                                                          "CURROUTPASSIGNEDVAL04MA",
                                                          "CURROUTPASSIGNEDVAL20MA",
                                                          "CURROUTPASSIGNEDVAL04MA2",
                                                          "CURROUTPASSIGNEDVAL20MA2",
                                                          "FREQOUTPSTARTVAL",
                                                          "FREQOUTPENDVAL",
                                                          "STATERELOUTPVALON",
                                                          "STATERELOUTPVALOFF",
                                                          "PROCPARALOWFLOWCUTONVAL",
                                                          "SUPERVISIONSIMVAL"};
inline constexpr std::string_view kSysunitstdvol[] = {"PULSEOUTPVAL"};
inline constexpr std::string_view kSysunitmassflow[] = {"HMIHUNDREDPERCENTMASSFLOW",
                                                        "CURROUTPASSIGNEDVAL04MA",
                                                        "CURROUTPASSIGNEDVAL20MA",
                                                        "CURROUTPASSIGNEDVAL04MA2",
                                                        "CURROUTPASSIGNEDVAL20MA2",
                                                        "FREQOUTPSTARTVAL",
                                                        "FREQOUTPENDVAL",
                                                        "STATERELOUTPVALON",
                                                        "STATERELOUTPVALOFF",
                                                        "PROCPARALOWFLOWCUTONVAL",
                                                        "SUPERVISIONSIMVAL"};
inline constexpr std::string_view kSysunitmass[] = {"PULSEOUTPVAL"};
inline constexpr std::string_view kSysunitdensity[] = {
    "CURROUTPASSIGNEDVAL04MA",  "CURROUTPASSIGNEDVAL20MA", "CURROUTPASSIGNEDVAL04MA2",
    "CURROUTPASSIGNEDVAL20MA2", "FREQOUTPSTARTVAL",        "FREQOUTPENDVAL",
    "STATERELOUTPVALON",        "STATERELOUTPVALOFF",      "PROCPARAEPDEMPTYADJUST",
    "PROCPARAEPDFULLADJUST",    "PROCPARADENSITYSETVAL",   "SUPERVISIONSIMVAL"};
inline constexpr std::string_view kSysunitstddensity[] = {
    "CURROUTPASSIGNEDVAL04MA",  "CURROUTPASSIGNEDVAL20MA", "CURROUTPASSIGNEDVAL04MA2",
    "CURROUTPASSIGNEDVAL20MA2", "FREQOUTPSTARTVAL",        "FREQOUTPENDVAL",
    "STATERELOUTPVALON",        "STATERELOUTPVALOFF",      "PROCPARAFIXREFDENSITY",
    "SUPERVISIONSIMVAL"};
inline constexpr std::string_view kSysunittemperature[] = {"CURROUTPASSIGNEDVAL04MA",
                                                           "CURROUTPASSIGNEDVAL20MA",
                                                           "CURROUTPASSIGNEDVAL04MA2",
                                                           "CURROUTPASSIGNEDVAL20MA2",
                                                           "FREQOUTPSTARTVAL",
                                                           "FREQOUTPENDVAL",
                                                           "STATERELOUTPVALON",
                                                           "STATERELOUTPVALOFF",
                                                           "SENSCORIOLISPARAMINTEMPMEAS",
                                                           "SENSCORIOLISPARAMAXTEMPMEAS",
                                                           "SENSCORIOLISPARAMINTEMPCARR",
                                                           "SENSCORIOLISPARAMAXTEMPCARR",
                                                           "SUPERVISIONSIMVAL",
                                                           "SERVICECORIOLISCARRTUBEDAMPING"};
inline constexpr std::string_view kSysunitpressure[] = {"PROCPARAPRESSURE",
                                                        "SERVICECORIOLISPROCPARAPRESSURE"};
inline constexpr std::string_view kHmiassignline[] = {
    "HMIHUNDREDPERCENTVOLFLOW", "HMIHUNDREDPERCENTMASSFLOW", "HMIHUNDREDPERCVALSTDVOLFL"};
inline constexpr std::string_view kHmiassignline2[] = {
    "HMIHUNDREDPERCENTVOLFLOW", "HMIHUNDREDPERCENTMASSFLOW", "HMIHUNDREDPERCVALSTDVOLFL"};
inline constexpr std::string_view kHmitst[] = {"HMITST"};
inline constexpr std::string_view kTotrst1[] = {"TOTRST1"};
inline constexpr std::string_view kTotrst2[] = {"TOTRST2"};
inline constexpr std::string_view kTotrstall[] = {"TOTALLRST"};
inline constexpr std::string_view kCurroutpassign[] = {
    "CURROUTPASSIGNEDVAL04MA", "CURROUTPASSIGNEDVAL20MA", "CURROUTPSIMMODE"};
inline constexpr std::string_view kCurroutpassign2[] = {
    "CURROUTPASSIGNEDVAL04MA2", "CURROUTPASSIGNEDVAL20MA2", "CURROUTPSIMMODE2"};
inline constexpr std::string_view kCurroutpsimmode[] = {"CURROUTPSIMVAL"};
inline constexpr std::string_view kCurroutpsimmode2[] = {"CURROUTPSIMVAL2"};
inline constexpr std::string_view kFreqoutpassign[] = {"FREQOUTPSTARTVAL", "FREQOUTPENDVAL",
                                                       "FREQOUTPSIMMODE"};
inline constexpr std::string_view kFreqoutpsimmode[] = {"FREQOUTPSIMVAL"};
inline constexpr std::string_view kPulseoutpassign[] = {"PULSEOUTPVAL"};
inline constexpr std::string_view kStatereloutpassign[] = {
    "STATERELOUTPVALON", "STATERELOUTPVALOFF", "STATERELOUTPSIMMODE"};
inline constexpr std::string_view kStatereloutpsimmode[] = {"STATERELOUTPSIMVAL"};
inline constexpr std::string_view kProcparaassignlowflow[] = {"PROCPARALOWFLOWCUTONVAL",
                                                              "PROCPARALOWFLOWCUTHYST"};
inline constexpr std::string_view kProcparazeropointadj[] = {
    "PROCPARAZEROPOINTADJ", "PROCPARAZEROPOINT", "SENSCORIOLISPARAZEROPOINT"};
inline constexpr std::string_view kProcparameasurefluid[] = {"PROCPARAMEASUREFLUID"};
inline constexpr std::string_view kProcparadensityadj[] = {
    "PROCPARADENSITYADJ", "SENSCORIOLISPARAC0", "SENSCORIOLISPARAC1", "SENSCORIOLISPARAC2",
    "SENSCORIOLISPARAC3", "SENSCORIOLISPARAC4", "SENSCORIOLISPARAC5"};
inline constexpr std::string_view kProcpararestoreorig[] = {
    "PROCPARARESTOREORIG", "SENSCORIOLISPARAC0", "SENSCORIOLISPARAC1", "SENSCORIOLISPARAC2",
    "SENSCORIOLISPARAC3",  "SENSCORIOLISPARAC4", "SENSCORIOLISPARAC5"};
inline constexpr std::string_view kProcparastoreorig[] = {
    "PROCPARASTOREORIG",      "SENSCORIOLISPARAC0ORIG", "SENSCORIOLISPARAC1ORIG",
    "SENSCORIOLISPARAC2ORIG", "SENSCORIOLISPARAC3ORIG", "SENSCORIOLISPARAC4ORIG",
    "SENSCORIOLISPARAC5ORIG"};
inline constexpr std::string_view kSenscoriolisparanominaldiametermm[] = {
    "SENSCORIOLISPARANOMINALDIAMETERINCH"};
inline constexpr std::string_view kSenscoriolisparanominaldiameterinch[] = {
    "SENSCORIOLISPARANOMINALDIAMETERMM"};
inline constexpr std::string_view kSupervisionsimmeasvar[] = {"SUPERVISIONSIMVAL"};
inline constexpr std::string_view kSupervisionassignsyserror[] = {"SUPERVISIONCATEGORYSYSERROR"};
inline constexpr std::string_view kSupervisionassignprocerror[] = {"SUPERVISIONCATEGORYPROCERROR"};
inline constexpr std::string_view kSupervisionrst[] = {"SUPERVISIONRST"};
inline constexpr std::string_view kAmpcoriolisparadspmode[] = {"AMPCORIOLISPARADSPMODETOT"};
inline constexpr std::string_view kServicecoriolisgasmode[] = {"AMPCORIOLISPARADSPMODETOT"};
inline constexpr std::string_view kServicecoriolisgastype[] = {"SERVICECORIOLISPARAK3",
                                                               "SERVICECORIOLISPARAK2"};

}  // namespace refresh

inline constexpr RelationRow kRelations[] = {
    {.name = "SYSUNITVOLFLOW_Refresh",
     .refresh = refresh::kSysunitvolflow,
     .trigger = "SYSUNITVOLFLOW",
     .defined = true},
    {.name = "SYSUNITVOL_Refresh",
     .refresh = refresh::kSysunitvol,
     .trigger = "SYSUNITVOL",
     .defined = true},
    {.name = "SYSUNITSTDVOLFLOW_Refresh",
     .refresh = refresh::kSysunitstdvolflow,
     .trigger = "SYSUNITSTDVOLFLOW",
     .defined = true},
    {.name = "SYSUNITSTDVOL_Refresh",
     .refresh = refresh::kSysunitstdvol,
     .trigger = "SYSUNITSTDVOL",
     .defined = true},
    {.name = "SYSUNITMASSFLOW_Refresh",
     .refresh = refresh::kSysunitmassflow,
     .trigger = "SYSUNITMASSFLOW",
     .defined = true},
    {.name = "SYSUNITMASS_Refresh",
     .refresh = refresh::kSysunitmass,
     .trigger = "SYSUNITMASS",
     .defined = true},
    {.name = "SYSUNITDENSITY_Refresh",
     .refresh = refresh::kSysunitdensity,
     .trigger = "SYSUNITDENSITY",
     .defined = true},
    {.name = "SYSUNITSTDDENSITY_Refresh",
     .refresh = refresh::kSysunitstddensity,
     .trigger = "SYSUNITSTDDENSITY",
     .defined = true},
    {.name = "SYSUNITTEMPERATURE_Refresh",
     .refresh = refresh::kSysunittemperature,
     .trigger = "SYSUNITTEMPERATURE",
     .defined = true},
    {.name = "SYSUNITPRESSURE_Refresh",
     .refresh = refresh::kSysunitpressure,
     .trigger = "SYSUNITPRESSURE",
     .defined = true},
    {.name = "HMIASSIGNLINE_Refresh",
     .refresh = refresh::kHmiassignline,
     .trigger = "HMIASSIGNLINE",
     .defined = true},
    {.name = "HMIASSIGNLINE2_Refresh",
     .refresh = refresh::kHmiassignline2,
     .trigger = "HMIASSIGNLINE2",
     .defined = true},
    {.name = "HMITST_Refresh", .refresh = refresh::kHmitst, .trigger = "HMITST", .defined = true},
    {.name = "TOTRST1_Refresh",
     .refresh = refresh::kTotrst1,
     .trigger = "TOTRST1",
     .defined = true},
    {.name = "TOTRST2_Refresh",
     .refresh = refresh::kTotrst2,
     .trigger = "TOTRST2",
     .defined = true},
    {.name = "TOTRSTALL_Refresh",
     .refresh = refresh::kTotrstall,
     .trigger = "TOTALLRST",
     .defined = true},
    {.name = "CURROUTPASSIGN_Refresh",
     .refresh = refresh::kCurroutpassign,
     .trigger = "CURROUTPASSIGN",
     .defined = true},
    {.name = "CURROUTPASSIGN2_Refresh",
     .refresh = refresh::kCurroutpassign2,
     .trigger = "CURROUTPASSIGN2",
     .defined = true},
    {.name = "CURROUTPSIMMODE_Refresh",
     .refresh = refresh::kCurroutpsimmode,
     .trigger = "CURROUTPSIMMODE",
     .defined = true},
    {.name = "CURROUTPSIMMODE2_Refresh",
     .refresh = refresh::kCurroutpsimmode2,
     .trigger = "CURROUTPSIMMODE2",
     .defined = true},
    {.name = "FREQOUTPASSIGN_Refresh",
     .refresh = refresh::kFreqoutpassign,
     .trigger = "FREQOUTPASSIGN",
     .defined = true},
    {.name = "FREQOUTPSIMMODE_Refresh",
     .refresh = refresh::kFreqoutpsimmode,
     .trigger = "FREQOUTPSIMMODE",
     .defined = true},
    {.name = "PULSEOUTPASSIGN_Refresh",
     .refresh = refresh::kPulseoutpassign,
     .trigger = "PULSEOUTPASSIGN",
     .defined = true},
    {.name = "STATERELOUTPASSIGN_Refresh",
     .refresh = refresh::kStatereloutpassign,
     .trigger = "STATERELOUTPASSIGN",
     .defined = true},
    {.name = "STATERELOUTPSIMMODE_Refresh",
     .refresh = refresh::kStatereloutpsimmode,
     .trigger = "STATERELOUTPSIMMODE",
     .defined = true},
    {.name = "PROCPARAASSIGNLOWFLOW_Refresh",
     .refresh = refresh::kProcparaassignlowflow,
     .trigger = "PROCPARAASSIGNLOWFLOW",
     .defined = true},
    {.name = "PROCPARAZEROPOINTADJ_Refresh",
     .refresh = refresh::kProcparazeropointadj,
     .trigger = "PROCPARAZEROPOINTADJ",
     .defined = true},
    {.name = "PROCPARAMEASUREFLUID_Refresh",
     .refresh = refresh::kProcparameasurefluid,
     .trigger = "PROCPARAMEASUREFLUID",
     .defined = true},
    {.name = "PROCPARADENSITYADJ_Refresh",
     .refresh = refresh::kProcparadensityadj,
     .trigger = "PROCPARADENSITYADJ",
     .defined = true},
    {.name = "PROCPARARESTOREORIG_Refresh",
     .refresh = refresh::kProcpararestoreorig,
     .trigger = "PROCPARARESTOREORIG",
     .defined = true},
    {.name = "PROCPARASTOREORIG_Refresh",
     .refresh = refresh::kProcparastoreorig,
     .trigger = "PROCPARASTOREORIG",
     .defined = true},
    {.name = "SENSCORIOLISPARANOMINALDIAMETERMM_Refresh",
     .refresh = refresh::kSenscoriolisparanominaldiametermm,
     .trigger = "SENSCORIOLISPARANOMINALDIAMETERMM",
     .defined = true},
    {.name = "SENSCORIOLISPARANOMINALDIAMETERINCH_Refresh",
     .refresh = refresh::kSenscoriolisparanominaldiameterinch,
     .trigger = "SENSCORIOLISPARANOMINALDIAMETERINCH",
     .defined = true},
    {.name = "SUPERVISIONSIMMEASVAR_Refresh",
     .refresh = refresh::kSupervisionsimmeasvar,
     .trigger = "SUPERVISIONSIMMEASVAR",
     .defined = true},
    {.name = "SUPERVISIONASSIGNSYSERROR_Refresh",
     .refresh = refresh::kSupervisionassignsyserror,
     .trigger = "SUPERVISIONASSIGNSYSERROR",
     .defined = true},
    {.name = "SUPERVISIONASSIGNPROCERROR_Refresh",
     .refresh = refresh::kSupervisionassignprocerror,
     .trigger = "SUPERVISIONASSIGNPROCERROR",
     .defined = true},
    {.name = "SUPERVISIONRST_Refresh",
     .refresh = refresh::kSupervisionrst,
     .trigger = "SUPERVISIONRST",
     .defined = true},
    {.name = "AMPCORIOLISPARADSPMODE_Refresh",
     .refresh = refresh::kAmpcoriolisparadspmode,
     .trigger = "AMPCORIOLISPARADSPMODE",
     .defined = true},
    {.name = "SERVICECORIOLISGASMODE_Refresh",
     .refresh = refresh::kServicecoriolisgasmode,
     .trigger = "SERVICECORIOLISGASMODE",
     .defined = true},
    {.name = "SERVICECORIOLISGASTYPE_Refresh",
     .refresh = refresh::kServicecoriolisgastype,
     .trigger = "SERVICECORIOLISGASTYPE",
     .defined = true},
};

}  // namespace cv80
