// Refresh relations: what the host reads again after a variable changed.
#pragma once

#include "frame/rows.hpp"

namespace cv80 {

inline constexpr RelationRow kRelations[] = {
    {.name = "SYSUNITVOLFLOW_Refresh"},
    {.name = "SYSUNITVOL_Refresh"},
    {.name = "SYSUNITSTDVOLFLOW_Refresh"},
    {.name = "SYSUNITSTDVOL_Refresh"},
    {.name = "SYSUNITMASSFLOW_Refresh"},
    {.name = "SYSUNITMASS_Refresh"},
    {.name = "SYSUNITDENSITY_Refresh"},
    {.name = "SYSUNITSTDDENSITY_Refresh"},
    {.name = "SYSUNITTEMPERATURE_Refresh"},
    {.name = "SYSUNITPRESSURE_Refresh"},
    {.name = "HMIASSIGNLINE_Refresh"},
    {.name = "HMIASSIGNLINE2_Refresh"},
    {.name = "HMITST_Refresh"},
    {.name = "TOTRST1_Refresh"},
    {.name = "TOTRST2_Refresh"},
    {.name = "TOTRSTALL_Refresh"},
    {.name = "CURROUTPASSIGN_Refresh"},
    {.name = "CURROUTPASSIGN2_Refresh"},
    {.name = "CURROUTPSIMMODE_Refresh"},
    {.name = "CURROUTPSIMMODE2_Refresh"},
    {.name = "FREQOUTPASSIGN_Refresh"},
    {.name = "FREQOUTPSIMMODE_Refresh"},
    {.name = "PULSEOUTPASSIGN_Refresh"},
    {.name = "STATERELOUTPASSIGN_Refresh"},
    {.name = "STATERELOUTPSIMMODE_Refresh"},
    {.name = "PROCPARAASSIGNLOWFLOW_Refresh"},
    {.name = "PROCPARAZEROPOINTADJ_Refresh"},
    {.name = "PROCPARAMEASUREFLUID_Refresh"},
    {.name = "PROCPARADENSITYADJ_Refresh"},
    {.name = "PROCPARARESTOREORIG_Refresh"},
    {.name = "PROCPARASTOREORIG_Refresh"},
    {.name = "SENSCORIOLISPARANOMINALDIAMETERMM_Refresh"},
    {.name = "SENSCORIOLISPARANOMINALDIAMETERINCH_Refresh"},
    {.name = "SUPERVISIONSIMMEASVAR_Refresh"},
    {.name = "SUPERVISIONASSIGNSYSERROR_Refresh"},
    {.name = "SUPERVISIONASSIGNPROCERROR_Refresh"},
    {.name = "SUPERVISIONRST_Refresh"},
    {.name = "AMPCORIOLISPARADSPMODE_Refresh"},
    {.name = "SERVICECORIOLISGASMODE_Refresh"},
    {.name = "SERVICECORIOLISGASTYPE_Refresh"},
};

}  // namespace cv80
