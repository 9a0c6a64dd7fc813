// The device's parameter tables: every parameter the commands 174 to 181 move, one row each, with
// its wire type, its limits, its enumeration codes, the access level its write needs, and whether
// the device computes it or acts on it as a one-shot.
#include "parameter_table.hpp"

#include <optional>

namespace sim {
namespace {

// Codes for SYSUNITMASSFLOW, number 868. CheckValue accepts the whole numbers 0 to 23, so 23
// returns kSuccess while 24 or 2.5 returns kInvalidSelection. The row's size of 1 is never
// consulted by the enum check.
constexpr CodeRange kSYSUNITMASSFLOWCodes[] = {{0, 23}};
// SYSUNITMASS (869) takes 0 to 5. A value outside, such as 6, gets kInvalidSelection rather than
// kParameterTooLarge, because enum rows never reach the integer range check.
constexpr CodeRange kSYSUNITMASSCodes[] = {{0, 5}};
// SYSUNITVOLFLOW (870) takes 0 to 83, the widest single span among these arrays, so 83 passes and
// 84 fails.
constexpr CodeRange kSYSUNITVOLFLOWCodes[] = {{0, 83}};
// SYSUNITVOL (871) takes 0 to 20. A negative value such as -1 fails with the same
// kInvalidSelection as 21 does.
constexpr CodeRange kSYSUNITVOLCodes[] = {{0, 20}};
// SYSUNITSTDVOLFLOW (872) takes 0 to 15. NaN or infinity is rejected by the isfinite test before
// these ranges are looked at.
constexpr CodeRange kSYSUNITSTDVOLFLOWCodes[] = {{0, 15}};
// SYSUNITSTDVOL (873) takes 0 to 3, and both bounds are inclusive, so 0 and 3 pass while 4 fails.
constexpr CodeRange kSYSUNITSTDVOLCodes[] = {{0, 3}};
constexpr CodeRange kSYSUNITDENSITYCodes[] = {{0, 19}};
// SYSUNITSTDDENSITY (875) takes 0 to 4, so 4 passes and 5 returns kInvalidSelection.
constexpr CodeRange kSYSUNITSTDDENSITYCodes[] = {{0, 4}};
// SYSUNITTEMPERATURE (877) takes 0 to 3, with the same inclusive bounds as SYSUNITSTDVOL.
constexpr CodeRange kSYSUNITTEMPERATURECodes[] = {{0, 3}};
// SYSUNITNOMINALDIAMETER (896) takes only 0 or 1, so 2 fails.
constexpr CodeRange kSYSUNITNOMINALDIAMETERCodes[] = {{0, 1}};
// SYSUNITPRESSURE (899) takes 0 to 3.
constexpr CodeRange kSYSUNITPRESSURECodes[] = {{0, 3}};
// MEASVARDISPFLOWDIRECTION (628) takes 0 or 1. A single {0, 1} range is how the table writes a
// two-value switch.
constexpr CodeRange kMEASVARDISPFLOWDIRECTIONCodes[] = {{0, 1}};
// MEASVARVOLFLOWCYCASSIGN sits in table 2 at number 630 and takes 0 or 1. Its wire key carries 2
// in the top byte, so a table-1 row with number 630 would get a different key.
constexpr CodeRange kMEASVARVOLFLOWCYCASSIGNCodes[] = {{0, 1}};
// MEASVARMASSFLOWCYCASSIGN, table 2, number 641, takes 0 or 1. The numbers of this group jump from
// 630 to 641, and each row names its own number.
constexpr CodeRange kMEASVARMASSFLOWCYCASSIGNCodes[] = {{0, 1}};
// MEASVARSTDVOLFLOWCYCASSIGN, table 2, number 642, takes 0 or 1.
constexpr CodeRange kMEASVARSTDVOLFLOWCYCASSIGNCodes[] = {{0, 1}};
// MEASVARDENSITYCYCASSIGN, table 2, number 643, takes 0 or 1, so 1.0 passes and 1.5 fails the
// whole-number test.
constexpr CodeRange kMEASVARDENSITYCYCASSIGNCodes[] = {{0, 1}};
// MEASVARSTDDENSITYCYCASSIGN, table 2, number 644, takes 0 or 1.
constexpr CodeRange kMEASVARSTDDENSITYCYCASSIGNCodes[] = {{0, 1}};
// MEASVARTEMPERATURECYCASSIGN, table 2, number 645, takes 0 or 1.
constexpr CodeRange kMEASVARTEMPERATURECYCASSIGNCodes[] = {{0, 1}};
// MEASVARRHEOFLOWCYCASSIGN, table 2, number 646, takes 0 or 1.
constexpr CodeRange kMEASVARRHEOFLOWCYCASSIGNCodes[] = {{0, 1}};
// MEASVARFLOWINDEXCYCASSIGN, table 2, number 647, takes 0 or 1.
constexpr CodeRange kMEASVARFLOWINDEXCYCASSIGNCodes[] = {{0, 1}};
// MEASVARDYNVISCOSITYCYCASSIGN, table 2, number 648, takes 0 or 1, and is the last of the table-2
// CYCASSIGN rows.
constexpr CodeRange kMEASVARDYNVISCOSITYCYCASSIGNCodes[] = {{0, 1}};
// The ESS rows follow in table 2 at one number each, from 649 to 657. MEASVARVOLFLOWCYCASSIGNESS
// is at 649 and takes 0 or 1.
constexpr CodeRange kMEASVARVOLFLOWCYCASSIGNESSCodes[] = {{0, 1}};
// MEASVARMASSFLOWCYCASSIGNESS, table 2, number 650, takes 0 or 1.
constexpr CodeRange kMEASVARMASSFLOWCYCASSIGNESSCodes[] = {{0, 1}};
// MEASVARSTDVOLFLOWCYCASSIGNESS, table 2, number 651, takes 0 or 1.
constexpr CodeRange kMEASVARSTDVOLFLOWCYCASSIGNESSCodes[] = {{0, 1}};
// MEASVARDENSITYCYCASSIGNESS, table 2, number 652, takes 0 or 1.
constexpr CodeRange kMEASVARDENSITYCYCASSIGNESSCodes[] = {{0, 1}};
// MEASVARSTDDENSITYCYCASSIGNESS, table 2, number 653, takes 0 or 1.
constexpr CodeRange kMEASVARSTDDENSITYCYCASSIGNESSCodes[] = {{0, 1}};
// MEASVARTEMPERATURECYCASSIGNESS, table 2, number 654, takes 0 or 1.
constexpr CodeRange kMEASVARTEMPERATURECYCASSIGNESSCodes[] = {{0, 1}};
// MEASVARRHEOFLOWCYCASSIGNESS, table 2, number 655, takes 0 or 1.
constexpr CodeRange kMEASVARRHEOFLOWCYCASSIGNESSCodes[] = {{0, 1}};
// MEASVARFLOWINDEXCYCASSIGNESS, table 2, number 656, takes 0 or 1.
constexpr CodeRange kMEASVARFLOWINDEXCYCASSIGNESSCodes[] = {{0, 1}};
// MEASVARDYNVISCOSITYCYCASSIGNESS, table 2, number 657, takes 0 or 1. Each ESS row owns its array,
// so widening one set leaves the CYCASSIGN twin unchanged.
constexpr CodeRange kMEASVARDYNVISCOSITYCYCASSIGNESSCodes[] = {{0, 1}};
// SYSPARAINSTALLEDDIRECTION (8548) takes 0 or 1.
constexpr CodeRange kSYSPARAINSTALLEDDIRECTIONCodes[] = {{0, 1}};
// SYSPARAMEASURINGMODE (8549) takes 0 or 1.
constexpr CodeRange kSYSPARAMEASURINGMODECodes[] = {{0, 1}};
// SYSPARAPOSITIVEZERORETURN (8550) takes 0 or 1. The damping rows that follow it are floats
// bounded by min and max rather than by codes.
constexpr CodeRange kSYSPARAPOSITIVEZERORETURNCodes[] = {{0, 1}};
// HMILANGUAGE (1636) lists five unsorted ranges. Because any_of tests every one, order does not
// matter, and together they accept 0 to 5 and 7 to 15. That leaves 6 as the only gap, which
// returns kInvalidSelection, and 16 also fails.
constexpr CodeRange kHMILANGUAGECodes[] = {{0, 5}, {12, 12}, {15, 15}, {13, 14}, {7, 11}};
// HMISTATELOCKING (1648) takes 0 to 3. Its row sets no .rule, so it carries whatever WriteRule the
// row type gives by default.
constexpr CodeRange kHMISTATELOCKINGCodes[] = {{0, 3}};
// HMIASSIGNLINE (1666) accepts 0 to 7, 34 to 36 and 38 to 40. The values 8 through 33, 37 and
// anything above 40 return kInvalidSelection.
constexpr CodeRange kHMIASSIGNLINECodes[] = {{0, 7}, {34, 36}, {38, 40}};
// HMIASSIGNLINE2 (1667) accepts 0 to 12, 14, and 34 to 40. So 37 passes here though HMIASSIGNLINE
// rejects it, while 13 and 15 to 33 fail.
constexpr CodeRange kHMIASSIGNLINE2Codes[] = {{0, 12}, {14, 14}, {34, 40}};
// HMIFORMAT (1669) takes 0 to 4.
constexpr CodeRange kHMIFORMATCodes[] = {{0, 4}};
// HMIDISPLAYTYPE (1658) takes 0 to 4. Arrays need not follow row order, since each row names its
// array directly.
constexpr CodeRange kHMIDISPLAYTYPECodes[] = {{0, 4}};
// COMMHARTPROTOCOL (8040) takes 0 or 1. Like HMISTATELOCKING, its row sets no .rule.
constexpr CodeRange kCOMMHARTPROTOCOLCodes[] = {{0, 1}};
// CURROUTPASSIGN (2916) accepts 0, 2, 5 to 9, 11, 84 and 85. Single values are written as ranges
// whose first and last are equal, so 1, 3, 4, 10 and 12 to 83 all fail.
constexpr CodeRange kCURROUTPASSIGNCodes[] = {{0, 0}, {2, 2}, {5, 9}, {11, 11}, {84, 85}};
// CURROUTPSPAN (2917) accepts exactly 2, 5, 7 and 9, each as a one-value range. For example, 3 and
// 8 return kInvalidSelection.
constexpr CodeRange kCURROUTPSPANCodes[] = {{2, 2}, {5, 5}, {7, 7}, {9, 9}};
// CURROUTPFAILSAFEMODE (2922) takes 0 to 3.
constexpr CodeRange kCURROUTPFAILSAFEMODECodes[] = {{0, 3}};
// CURROUTPSIMMODE (2924) takes 0 or 1. The matching simulated current, CURROUTPSIMVAL, is a float
// limited to 4 to 25 instead.
constexpr CodeRange kCURROUTPSIMMODECodes[] = {{0, 1}};
// CURROUTPMEASURINGMODE (2920) takes 0 or 1.
constexpr CodeRange kCURROUTPMEASURINGMODECodes[] = {{0, 1}};
// CURROUTPADJSEL (2926) takes 0 to 2, so 3 fails.
constexpr CodeRange kCURROUTPADJSELCodes[] = {{0, 2}};
// CURROUTPASSIGN2 (3172) repeats the CURROUTPASSIGN set in its own array, so changing one leaves
// the other alone.
constexpr CodeRange kCURROUTPASSIGN2Codes[] = {{0, 0}, {2, 2}, {5, 9}, {11, 11}, {84, 85}};
// CURROUTPSPAN2 (3173) accepts 0, 1, 3, 4, 6 and 8, none of which CURROUTPSPAN accepts. For
// example, 2 passes for the first output but fails here, and 8 does the reverse.
constexpr CodeRange kCURROUTPSPAN2Codes[] = {{0, 1}, {3, 4}, {6, 6}, {8, 8}};
// CURROUTPFAILSAFEMODE2 (3178) takes 0 to 3, the same span as the first output.
constexpr CodeRange kCURROUTPFAILSAFEMODE2Codes[] = {{0, 3}};
// CURROUTPSIMMODE2 (3180) takes 0 or 1.
constexpr CodeRange kCURROUTPSIMMODE2Codes[] = {{0, 1}};
// CURROUTPMEASURINGMODE2 (3176) takes 0 or 1.
constexpr CodeRange kCURROUTPMEASURINGMODE2Codes[] = {{0, 1}};
// CURROUTPADJSEL2 (3182) takes 0 to 2.
constexpr CodeRange kCURROUTPADJSEL2Codes[] = {{0, 2}};
// PULSEFREQOUTPOPERATIONMODE (3940) takes 0 or 1.
constexpr CodeRange kPULSEFREQOUTPOPERATIONMODECodes[] = {{0, 1}};
// FREQOUTPASSIGN (3941) accepts 0, 2, 5 to 9, 77 and 78. Unlike the current-output assign sets,
// 11, 84 and 85 fail here.
constexpr CodeRange kFREQOUTPASSIGNCodes[] = {{0, 0}, {2, 2}, {5, 9}, {77, 78}};
// FREQOUTPSIGNAL (3947) takes 0 or 1.
constexpr CodeRange kFREQOUTPSIGNALCodes[] = {{0, 1}};
// FREQOUTPFAILSAFEMODE (3949) takes 0 to 3.
constexpr CodeRange kFREQOUTPFAILSAFEMODECodes[] = {{0, 3}};
// FREQOUTPSIMMODE (3952) takes 0 or 1.
constexpr CodeRange kFREQOUTPSIMMODECodes[] = {{0, 1}};
// PULSEOUTPASSIGN (3960) accepts only 0, 2, 5 and 6. So 7, which FREQOUTPASSIGN allows, fails
// here.
constexpr CodeRange kPULSEOUTPASSIGNCodes[] = {{0, 0}, {2, 2}, {5, 6}};
// PULSEOUTPSIGNAL (3965) takes 0 or 1.
constexpr CodeRange kPULSEOUTPSIGNALCodes[] = {{0, 1}};
// PULSEOUTPFAILSAFEMODE (3967) accepts 0, 2 and 3, so 1 fails here though FREQOUTPFAILSAFEMODE
// accepts it.
constexpr CodeRange kPULSEOUTPFAILSAFEMODECodes[] = {{0, 0}, {2, 3}};
// FREQOUTPMEASURINGMODE (3946) takes 0 or 1.
constexpr CodeRange kFREQOUTPMEASURINGMODECodes[] = {{0, 1}};
// PULSEOUTPMEASURINGMODE (3964) takes 0 or 1.
constexpr CodeRange kPULSEOUTPMEASURINGMODECodes[] = {{0, 1}};
// PULSEOUTPSIMMODE (3969) takes 0 to 2, one more value than FREQOUTPSIMMODE allows.
constexpr CodeRange kPULSEOUTPSIMMODECodes[] = {{0, 2}};
// STATERELOUTPASSIGN (4964) accepts 0 to 8, 14 to 17, and 110 and 111. For example, 9 through 13
// and 18 through 109 fail.
constexpr CodeRange kSTATERELOUTPASSIGNCodes[] = {{0, 8}, {14, 17}, {110, 111}};
// STATERELOUTPNOMINALSTATE (4971) takes 0 or 1. Its row is also marked computed, so IsComputed
// returns true while CheckValue still applies these codes.
constexpr CodeRange kSTATERELOUTPNOMINALSTATECodes[] = {{0, 1}};
// STATERELOUTPSIMMODE (4972) takes 0 or 1.
constexpr CodeRange kSTATERELOUTPSIMMODECodes[] = {{0, 1}};
// STATERELOUTPSIMVAL (4973) takes 0 or 1. Its simulated value is an enum row, unlike the float
// simulation values of the current and frequency outputs.
constexpr CodeRange kSTATERELOUTPSIMVALCodes[] = {{0, 1}};
// STATEINPASSIGN (5988) accepts 0 to 4 and 6 to 7, so 5 falls in the gap and fails, as does 8.
constexpr CodeRange kSTATEINPASSIGNCodes[] = {{0, 4}, {6, 7}};
// STATEINPACTIVELEVEL (5989) takes 0 or 1.
constexpr CodeRange kSTATEINPACTIVELEVELCodes[] = {{0, 1}};
// STATEINPSIM (5992) takes 0 or 1.
constexpr CodeRange kSTATEINPSIMCodes[] = {{0, 1}};
// STATEINPSIMVAL (5993) takes 0 or 1.
constexpr CodeRange kSTATEINPSIMVALCodes[] = {{0, 1}};
// TOTASSIGN1 (1892) takes 0 to 3.
constexpr CodeRange kTOTASSIGN1Codes[] = {{0, 3}};
// TOTASSIGN2 (2148) takes 0 to 3. Each second-totalizer number sits 256 above the first, for
// example 2148 = 1892 + 256.
constexpr CodeRange kTOTASSIGN2Codes[] = {{0, 3}};
// TOTUNITMASS1 (1893) takes 0 to 5, the same span as SYSUNITMASS, held in a separate array.
constexpr CodeRange kTOTUNITMASS1Codes[] = {{0, 5}};
// TOTUNITMASS2 (2149 = 1893 + 256) takes 0 to 5.
constexpr CodeRange kTOTUNITMASS2Codes[] = {{0, 5}};
// TOTUNITVOL1 (1894) takes 0 to 20, matching SYSUNITVOL.
constexpr CodeRange kTOTUNITVOL1Codes[] = {{0, 20}};
// TOTUNITVOL2 (2150) takes 0 to 20.
constexpr CodeRange kTOTUNITVOL2Codes[] = {{0, 20}};
// TOTUNITSTDVOL1 (1895) takes 0 to 3.
constexpr CodeRange kTOTUNITSTDVOL1Codes[] = {{0, 3}};
// TOTUNITSTDVOL2 (2151) takes 0 to 3.
constexpr CodeRange kTOTUNITSTDVOL2Codes[] = {{0, 3}};
// TOTMODE1 (1896) takes 0 to 2.
constexpr CodeRange kTOTMODE1Codes[] = {{0, 2}};
// TOTMODE2 (2152) takes 0 to 2.
constexpr CodeRange kTOTMODE2Codes[] = {{0, 2}};
// TOTALLFAILSAFEMODE (1898) takes 0 to 2. It is an enum, unlike TOTALLRST, which uses an action
// list.
constexpr CodeRange kTOTALLFAILSAFEMODECodes[] = {{0, 2}};
// SUPERVISIONASSIGNSYSERROR (9830) holds twelve ranges and accepts 0 to 17, 20, 24, 28, 44 to 50,
// 57, 61, 65, 69, 77, 85, and 89 to 90. any_of stops at the first match, so 85 needs eleven tests,
// while 18 tries all twelve before returning kInvalidSelection.
constexpr CodeRange kSUPERVISIONASSIGNSYSERRORCodes[] = {{0, 17},  {20, 20}, {24, 24}, {28, 28},
                                                         {44, 50}, {57, 57}, {61, 61}, {65, 65},
                                                         {69, 69}, {77, 77}, {85, 85}, {89, 90}};
// SUPERVISIONCATEGORYSYSERROR (9831) takes 0 or 1.
constexpr CodeRange kSUPERVISIONCATEGORYSYSERRORCodes[] = {{0, 1}};
// SUPERVISIONASSIGNPROCERROR (9832) accepts 0 and 6 to 14, so 1 to 5 and 15 fail.
constexpr CodeRange kSUPERVISIONASSIGNPROCERRORCodes[] = {{0, 0}, {6, 14}};
// SUPERVISIONCATEGORYPROCERROR (9833) takes 0 or 1.
constexpr CodeRange kSUPERVISIONCATEGORYPROCERRORCodes[] = {{0, 1}};
// SUPERVISIONRSTFCTBLOCKFAILURE (9842) accepts 0 to 2, 4 to 10, 12 to 15, and 18 to 22. So 3, 11,
// 16, 17 and 23 fail. It is checked as an enum, while SUPERVISIONRST is a one-shot.
constexpr CodeRange kSUPERVISIONRSTFCTBLOCKFAILURECodes[] = {{0, 2}, {4, 10}, {12, 15}, {18, 22}};
// SUPERVISIONSIMFAILSAFEMODE (9837) takes 0 or 1.
constexpr CodeRange kSUPERVISIONSIMFAILSAFEMODECodes[] = {{0, 1}};
// SUPERVISIONSIMMEASVAR (9838) takes 0 to 6, so 7 fails.
constexpr CodeRange kSUPERVISIONSIMMEASVARCodes[] = {{0, 6}};
// PROCPARAASSIGNLOWFLOW (8292) takes 0 to 3.
constexpr CodeRange kPROCPARAASSIGNLOWFLOWCodes[] = {{0, 3}};
// PROCPARAEPD (8295) takes 0 or 1.
constexpr CodeRange kPROCPARAEPDCodes[] = {{0, 1}};
// PROCPARAZEROPOINTADJ (8307) takes 0 or 1, while PROCPARAZEROPOINT is a float row.
constexpr CodeRange kPROCPARAZEROPOINTADJCodes[] = {{0, 1}};
// PROCPARAMEASUREFLUID (8310) takes 0 or 1.
constexpr CodeRange kPROCPARAMEASUREFLUIDCodes[] = {{0, 1}};
// PROCPARADENSITYADJ (8311) takes 0 or 1.
constexpr CodeRange kPROCPARADENSITYADJCodes[] = {{0, 1}};
// PROCPARASTOREORIG (8313) takes 0 or 1 as an ordinary enum. The neighbouring PROCPARARESTOREORIG
// has an action list instead, so IsOneShot is false here and true there.
constexpr CodeRange kPROCPARASTOREORIGCodes[] = {{0, 1}};
// PROCPARAPRESSUREMODE (8347) takes 0 or 1.
constexpr CodeRange kPROCPARAPRESSUREMODECodes[] = {{0, 1}};
// SENSCORIOLISPARANOMINALDIAMETERMM (11388) takes 0 to 25. Its row uses WriteRule::kService,
// unlike most enum rows here, which use kCustomer.
constexpr CodeRange kSENSCORIOLISPARANOMINALDIAMETERMMCodes[] = {{0, 25}};
// SENSCORIOLISPARANOMINALDIAMETERINCH (11389) takes the same 0 to 25 in its own array, also under
// kService.
constexpr CodeRange kSENSCORIOLISPARANOMINALDIAMETERINCHCodes[] = {{0, 25}};
// SERVICECORIOLISMONITORINGMODE (12139) takes 0 or 1.
constexpr CodeRange kSERVICECORIOLISMONITORINGMODECodes[] = {{0, 1}};
// SERVICECORIOLISGASMODE (12135) takes 0 to 3.
constexpr CodeRange kSERVICECORIOLISGASMODECodes[] = {{0, 3}};
// SERVICECORIOLISGASTYPE (12136) takes 0 to 21, so 22 fails.
constexpr CodeRange kSERVICECORIOLISGASTYPECodes[] = {{0, 21}};
// SERVICECORIOLISPRESSUREMODE (12156) takes 0 or 1.
constexpr CodeRange kSERVICECORIOLISPRESSUREMODECodes[] = {{0, 1}};
// SERVICECORIOLISOSCFREQCYC takes 0 or 1 and sits in table 2 at 12146. The five CYC rows run 12146
// to 12150 and the five CYCESS rows 12151 to 12155, all in table 2.
constexpr CodeRange kSERVICECORIOLISOSCFREQCYCCodes[] = {{0, 1}};
// SERVICECORIOLISEXCCURRCYC, table 2, number 12147, takes 0 or 1.
constexpr CodeRange kSERVICECORIOLISEXCCURRCYCCodes[] = {{0, 1}};
// SERVICECORIOLISTUBEDAMPCYC, table 2, number 12148, takes 0 or 1.
constexpr CodeRange kSERVICECORIOLISTUBEDAMPCYCCodes[] = {{0, 1}};
// SERVICECORIOLISCARRTUBEDAMPCYC, table 2, number 12149, takes 0 or 1.
constexpr CodeRange kSERVICECORIOLISCARRTUBEDAMPCYCCodes[] = {{0, 1}};
// SERVICECORIOLISTESTPOINTVALCYC, table 2, number 12150, takes 0 or 1.
constexpr CodeRange kSERVICECORIOLISTESTPOINTVALCYCCodes[] = {{0, 1}};
// SERVICECORIOLISOSCFREQCYCESS, table 2, number 12151, takes 0 or 1.
constexpr CodeRange kSERVICECORIOLISOSCFREQCYCESSCodes[] = {{0, 1}};
// SERVICECORIOLISEXCCURRCYCESS, table 2, number 12152, takes 0 or 1.
constexpr CodeRange kSERVICECORIOLISEXCCURRCYCESSCodes[] = {{0, 1}};
// SERVICECORIOLISTUBEDAMPCYCESS, table 2, number 12153, takes 0 or 1.
constexpr CodeRange kSERVICECORIOLISTUBEDAMPCYCESSCodes[] = {{0, 1}};
// SERVICECORIOLISCARRTUBEDAMPCYCESS, table 2, number 12154, takes 0 or 1.
constexpr CodeRange kSERVICECORIOLISCARRTUBEDAMPCYCESSCodes[] = {{0, 1}};
// SERVICECORIOLISTESTPOINTVALCYCESS, table 2, number 12155, takes 0 or 1.
constexpr CodeRange kSERVICECORIOLISTESTPOINTVALCYCESSCodes[] = {{0, 1}};
// VERSIONINFOAMPLANGUAGEGROUP (10138) takes 0 to 3, and its row sets no .rule.
constexpr CodeRange kVERSIONINFOAMPLANGUAGEGROUPCodes[] = {{0, 3}};
// VERSIONINFOSETSWOPTION (10130) takes 0 to 2.
constexpr CodeRange kVERSIONINFOSETSWOPTIONCodes[] = {{0, 2}};
// VERSIONINFOREMOVESWOPTION (10131) takes 0 to 2, in an array separate from SETSWOPTION's.
constexpr CodeRange kVERSIONINFOREMOVESWOPTIONCodes[] = {{0, 2}};
// VERSIONINFOINPOUTPTYPE (10114) takes 0 to 11, so 12 fails.
constexpr CodeRange kVERSIONINFOINPOUTPTYPECodes[] = {{0, 11}};
// VERSIONINFOIOSWREV (10139) takes 0 to 8. It is an enum, while the other revision rows are ASCII
// and go through CheckText.
constexpr CodeRange kVERSIONINFOIOSWREVCodes[] = {{0, 8}};
// VERSIONINFOSUBINPOUTPTYPE1 (10124) takes 0 to 11, and its row gives no explicit sub-index.
constexpr CodeRange kVERSIONINFOSUBINPOUTPTYPE1Codes[] = {{0, 11}};
// VERSIONINFOSUBINPOUTPTYPE2 sets .sub_index = 2 and reuses number 10124. The sub-index byte of
// the wire key keeps the four type rows apart.
constexpr CodeRange kVERSIONINFOSUBINPOUTPTYPE2Codes[] = {{0, 11}};
// VERSIONINFOSUBINPOUTPTYPE3, sub-index 3, number 10124, takes 0 to 11.
constexpr CodeRange kVERSIONINFOSUBINPOUTPTYPE3Codes[] = {{0, 11}};
// VERSIONINFOSUBINPOUTPTYPE4, sub-index 4, number 10124, takes 0 to 11, the same span as the other
// three sub-indexes.
constexpr CodeRange kVERSIONINFOSUBINPOUTPTYPE4Codes[] = {{0, 11}};

// The values a one-shot accepts; 0 asks for nothing and is always among them.
constexpr int kHMITSTActions[] = {0, 1};
// SUPERVISIONRST (9841) accepts the actions 0, 1, 2, 3 and 10. CheckValue first rejects fractions,
// then uses std::find and skips the 1-byte size bound. So 4 and 9 return kInvalidSelection, while
// 10 returns kSuccess.
constexpr int kSUPERVISIONRSTActions[] = {0, 1, 2, 3, 10};
// TOTRST1 (1899) accepts 0 or 1. A value of 2 returns kInvalidSelection, not kParameterTooLarge,
// because one-shots never reach the size check.
constexpr int kTOTRST1Actions[] = {0, 1};
// TOTRST2 (2155) accepts 0 or 1. IsOneShot and IsComputed both return true for it, because a
// non-empty action list counts as computed.
constexpr int kTOTRST2Actions[] = {0, 1};
// TOTALLRST (1900) accepts 0 or 1. A negative value such as -1 also fails with kInvalidSelection
// through std::find.
constexpr int kTOTALLRSTActions[] = {0, 1};
// PROCPARARESTOREORIG (8312) accepts 0 or 1 and is the only one-shot among the PROCPARA rows.
constexpr int kPROCPARARESTOREORIGActions[] = {0, 1};

// One row per parameter. A row leaves out what most parameters have: table 1, sub-index 1, a
// 4-byte float, read only, no limits, stored rather than computed.
// clang-format off
constexpr ParameterDef kParameters[] = {
    {.name = "SYSUNITMASSFLOW", .number = 868, .kind = ValueKind::kEnum, .size = 1, .rule = WriteRule::kCustomer, .codes = kSYSUNITMASSFLOWCodes},
    {.name = "SYSUNITMASS", .number = 869, .kind = ValueKind::kEnum, .size = 1, .rule = WriteRule::kCustomer, .codes = kSYSUNITMASSCodes},
    {.name = "SYSUNITVOLFLOW", .number = 870, .kind = ValueKind::kEnum, .size = 1, .rule = WriteRule::kCustomer, .codes = kSYSUNITVOLFLOWCodes},
    {.name = "SYSUNITVOL", .number = 871, .kind = ValueKind::kEnum, .size = 1, .rule = WriteRule::kCustomer, .codes = kSYSUNITVOLCodes},
    {.name = "SYSUNITSTDVOLFLOW", .number = 872, .kind = ValueKind::kEnum, .size = 1, .rule = WriteRule::kCustomer, .codes = kSYSUNITSTDVOLFLOWCodes},
    {.name = "SYSUNITSTDVOL", .number = 873, .kind = ValueKind::kEnum, .size = 1, .rule = WriteRule::kCustomer, .codes = kSYSUNITSTDVOLCodes},
    {.name = "SYSUNITDENSITY", .number = 874, .kind = ValueKind::kEnum, .size = 1, .rule = WriteRule::kCustomer, .codes = kSYSUNITDENSITYCodes},
    {.name = "SYSUNITSTDDENSITY", .number = 875, .kind = ValueKind::kEnum, .size = 1, .rule = WriteRule::kCustomer, .codes = kSYSUNITSTDDENSITYCodes},
    {.name = "SYSUNITTEMPERATURE", .number = 877, .kind = ValueKind::kEnum, .size = 1, .rule = WriteRule::kCustomer, .codes = kSYSUNITTEMPERATURECodes},
    {.name = "SYSUNITNOMINALDIAMETER", .number = 896, .kind = ValueKind::kEnum, .size = 1, .rule = WriteRule::kCustomer, .codes = kSYSUNITNOMINALDIAMETERCodes},
    {.name = "SYSUNITPRESSURE", .number = 899, .kind = ValueKind::kEnum, .size = 1, .rule = WriteRule::kCustomer, .codes = kSYSUNITPRESSURECodes},
    {.name = "MEASVARMASSFLOW", .number = 617, .min = -1e21, .max = 1e21, .computed = true},
    {.name = "MEASVARVOLFLOW", .number = 618, .min = -1e21, .max = 1e21, .computed = true},
    {.name = "MEASVARSTDVOLFLOW", .number = 619, .min = -1e21, .max = 1e21, .computed = true},
    {.name = "MEASVARDENSITY", .number = 620, .min = 0, .max = 1e21, .computed = true},
    {.name = "MEASVARSTDDENSITY", .number = 621, .min = 0, .max = 1e21, .computed = true},
    {.name = "MEASVARTEMPERATURE", .number = 623, .min = -1e21, .max = 1e21, .computed = true},
    {.name = "MEASVARDISPFLOWDIRECTION", .number = 628, .kind = ValueKind::kEnum, .size = 1, .rule = WriteRule::kCustomer, .codes = kMEASVARDISPFLOWDIRECTIONCodes},
    {.name = "MEASVARDISPTESTPOINT", .number = 635, .rule = WriteRule::kCustomer, .min = -1e21, .max = 1e21},
    {.name = "MEASVARVOLFLOWCYCASSIGN", .table = 2, .number = 630, .kind = ValueKind::kEnum, .size = 1, .rule = WriteRule::kCustomer, .codes = kMEASVARVOLFLOWCYCASSIGNCodes},
    {.name = "MEASVARMASSFLOWCYCASSIGN", .table = 2, .number = 641, .kind = ValueKind::kEnum, .size = 1, .rule = WriteRule::kCustomer, .codes = kMEASVARMASSFLOWCYCASSIGNCodes},
    {.name = "MEASVARSTDVOLFLOWCYCASSIGN", .table = 2, .number = 642, .kind = ValueKind::kEnum, .size = 1, .rule = WriteRule::kCustomer, .codes = kMEASVARSTDVOLFLOWCYCASSIGNCodes},
    {.name = "MEASVARDENSITYCYCASSIGN", .table = 2, .number = 643, .kind = ValueKind::kEnum, .size = 1, .rule = WriteRule::kCustomer, .codes = kMEASVARDENSITYCYCASSIGNCodes},
    {.name = "MEASVARSTDDENSITYCYCASSIGN", .table = 2, .number = 644, .kind = ValueKind::kEnum, .size = 1, .rule = WriteRule::kCustomer, .codes = kMEASVARSTDDENSITYCYCASSIGNCodes},
    {.name = "MEASVARTEMPERATURECYCASSIGN", .table = 2, .number = 645, .kind = ValueKind::kEnum, .size = 1, .rule = WriteRule::kCustomer, .codes = kMEASVARTEMPERATURECYCASSIGNCodes},
    {.name = "MEASVARRHEOFLOWCYCASSIGN", .table = 2, .number = 646, .kind = ValueKind::kEnum, .size = 1, .rule = WriteRule::kCustomer, .codes = kMEASVARRHEOFLOWCYCASSIGNCodes},
    {.name = "MEASVARFLOWINDEXCYCASSIGN", .table = 2, .number = 647, .kind = ValueKind::kEnum, .size = 1, .rule = WriteRule::kCustomer, .codes = kMEASVARFLOWINDEXCYCASSIGNCodes},
    {.name = "MEASVARDYNVISCOSITYCYCASSIGN", .table = 2, .number = 648, .kind = ValueKind::kEnum, .size = 1, .rule = WriteRule::kCustomer, .codes = kMEASVARDYNVISCOSITYCYCASSIGNCodes},
    {.name = "MEASVARVOLFLOWCYCASSIGNESS", .table = 2, .number = 649, .kind = ValueKind::kEnum, .size = 1, .rule = WriteRule::kCustomer, .codes = kMEASVARVOLFLOWCYCASSIGNESSCodes},
    {.name = "MEASVARMASSFLOWCYCASSIGNESS", .table = 2, .number = 650, .kind = ValueKind::kEnum, .size = 1, .rule = WriteRule::kCustomer, .codes = kMEASVARMASSFLOWCYCASSIGNESSCodes},
    {.name = "MEASVARSTDVOLFLOWCYCASSIGNESS", .table = 2, .number = 651, .kind = ValueKind::kEnum, .size = 1, .rule = WriteRule::kCustomer, .codes = kMEASVARSTDVOLFLOWCYCASSIGNESSCodes},
    {.name = "MEASVARDENSITYCYCASSIGNESS", .table = 2, .number = 652, .kind = ValueKind::kEnum, .size = 1, .rule = WriteRule::kCustomer, .codes = kMEASVARDENSITYCYCASSIGNESSCodes},
    {.name = "MEASVARSTDDENSITYCYCASSIGNESS", .table = 2, .number = 653, .kind = ValueKind::kEnum, .size = 1, .rule = WriteRule::kCustomer, .codes = kMEASVARSTDDENSITYCYCASSIGNESSCodes},
    {.name = "MEASVARTEMPERATURECYCASSIGNESS", .table = 2, .number = 654, .kind = ValueKind::kEnum, .size = 1, .rule = WriteRule::kCustomer, .codes = kMEASVARTEMPERATURECYCASSIGNESSCodes},
    {.name = "MEASVARRHEOFLOWCYCASSIGNESS", .table = 2, .number = 655, .kind = ValueKind::kEnum, .size = 1, .rule = WriteRule::kCustomer, .codes = kMEASVARRHEOFLOWCYCASSIGNESSCodes},
    {.name = "MEASVARFLOWINDEXCYCASSIGNESS", .table = 2, .number = 656, .kind = ValueKind::kEnum, .size = 1, .rule = WriteRule::kCustomer, .codes = kMEASVARFLOWINDEXCYCASSIGNESSCodes},
    {.name = "MEASVARDYNVISCOSITYCYCASSIGNESS", .table = 2, .number = 657, .kind = ValueKind::kEnum, .size = 1, .rule = WriteRule::kCustomer, .codes = kMEASVARDYNVISCOSITYCYCASSIGNESSCodes},
    {.name = "SYSPARAINSTALLEDDIRECTION", .number = 8548, .kind = ValueKind::kEnum, .size = 1, .rule = WriteRule::kCustomer, .codes = kSYSPARAINSTALLEDDIRECTIONCodes},
    {.name = "SYSPARAMEASURINGMODE", .number = 8549, .kind = ValueKind::kEnum, .size = 1, .rule = WriteRule::kCustomer, .codes = kSYSPARAMEASURINGMODECodes},
    {.name = "SYSPARAPOSITIVEZERORETURN", .number = 8550, .kind = ValueKind::kEnum, .size = 1, .rule = WriteRule::kCustomer, .codes = kSYSPARAPOSITIVEZERORETURNCodes},
    {.name = "SYSPARADENSITYDAMPING", .number = 8554, .rule = WriteRule::kCustomer, .min = 0, .max = 100},
    {.name = "SYSPARAFLOWDAMPING", .number = 8555, .rule = WriteRule::kCustomer, .min = 0, .max = 100},
    {.name = "HMILANGUAGE", .number = 1636, .kind = ValueKind::kEnum, .size = 1, .rule = WriteRule::kCustomer, .codes = kHMILANGUAGECodes},
    {.name = "HMIACCESSCODE", .number = 1646, .rule = WriteRule::kAlways, .min = 0, .max = 9999},
    {.name = "HMIPRIVATECODE", .number = 1647, .rule = WriteRule::kCustomer, .min = 0, .max = 9999},
    {.name = "HMISTATELOCKING", .number = 1648, .kind = ValueKind::kEnum, .size = 1, .codes = kHMISTATELOCKINGCodes},
    {.name = "HMIACCESSCODECOUNTER", .number = 1716},
    {.name = "HMIASSIGNLINE", .number = 1666, .kind = ValueKind::kEnum, .size = 1, .rule = WriteRule::kCustomer, .codes = kHMIASSIGNLINECodes},
    {.name = "HMIASSIGNLINE2", .number = 1667, .kind = ValueKind::kEnum, .size = 1, .rule = WriteRule::kCustomer, .codes = kHMIASSIGNLINE2Codes},
    {.name = "HMIHUNDREDPERCENTMASSFLOW", .number = 1693, .rule = WriteRule::kCustomer, .min = -1e21, .max = 1e21},
    {.name = "HMIHUNDREDPERCENTVOLFLOW", .number = 1694, .rule = WriteRule::kCustomer, .min = -1e21, .max = 1e21},
    {.name = "HMIHUNDREDPERCVALSTDVOLFL", .number = 1695, .rule = WriteRule::kCustomer, .min = -1e21, .max = 1e21},
    {.name = "HMIFORMAT", .number = 1669, .kind = ValueKind::kEnum, .size = 1, .rule = WriteRule::kCustomer, .codes = kHMIFORMATCodes},
    {.name = "HMIDAMPING", .number = 1638, .rule = WriteRule::kCustomer, .min = 0, .max = 100},
    {.name = "HMILCDCONTRAST", .number = 1639, .rule = WriteRule::kCustomer, .min = 10, .max = 100},
    {.name = "HMILCDBACKLIGHT", .number = 1712, .rule = WriteRule::kCustomer, .min = 0, .max = 100},
    {.name = "HMITST", .number = 1656, .kind = ValueKind::kUnsigned, .size = 1, .rule = WriteRule::kCustomer, .one_shot = kHMITSTActions},
    {.name = "HMIDISPLAYTYPE", .number = 1658, .kind = ValueKind::kEnum, .size = 1, .rule = WriteRule::kCustomer, .codes = kHMIDISPLAYTYPECodes},
    {.name = "COMMHARTBUSADDRESS", .number = 8039, .rule = WriteRule::kCustomer, .min = 0, .max = 15, .computed = true},
    {.name = "COMMHARTPROTOCOL", .number = 8040, .kind = ValueKind::kEnum, .size = 1, .codes = kCOMMHARTPROTOCOLCodes},
    {.name = "COMMHARTMANUFACTID", .number = 8044, .kind = ValueKind::kAscii, .size = 16},
    {.name = "COMMHARTDEVICEID", .number = 8045, .kind = ValueKind::kAscii, .size = 16},
    {.name = "CURROUTPASSIGN", .number = 2916, .kind = ValueKind::kEnum, .size = 1, .rule = WriteRule::kCustomer, .codes = kCURROUTPASSIGNCodes},
    {.name = "CURROUTPSPAN", .number = 2917, .kind = ValueKind::kEnum, .size = 1, .rule = WriteRule::kCustomer, .codes = kCURROUTPSPANCodes},
    {.name = "CURROUTPASSIGNEDVAL04MA", .number = 2918, .rule = WriteRule::kCustomer, .min = -1e21, .max = 1e21},
    {.name = "CURROUTPASSIGNEDVAL20MA", .number = 2919, .rule = WriteRule::kCustomer, .min = -1e21, .max = 1e21},
    {.name = "CURROUTPTIMECONST", .number = 2921, .rule = WriteRule::kCustomer, .min = 0.01, .max = 100},
    {.name = "CURROUTPFAILSAFEMODE", .number = 2922, .kind = ValueKind::kEnum, .size = 1, .rule = WriteRule::kCustomer, .codes = kCURROUTPFAILSAFEMODECodes},
    {.name = "CURROUTPNOMINALCURR", .number = 2923, .min = 0, .max = 1e21, .computed = true},
    {.name = "CURROUTPSIMMODE", .number = 2924, .kind = ValueKind::kEnum, .size = 1, .rule = WriteRule::kCustomer, .codes = kCURROUTPSIMMODECodes},
    {.name = "CURROUTPSIMVAL", .number = 2925, .rule = WriteRule::kCustomer, .min = 4, .max = 25},
    {.name = "CURROUTPMEASURINGMODE", .number = 2920, .kind = ValueKind::kEnum, .size = 1, .rule = WriteRule::kCustomer, .codes = kCURROUTPMEASURINGMODECodes},
    {.name = "CURROUTPADJVAL", .number = 2927, .rule = WriteRule::kCustomer, .min = 4, .max = 25},
    {.name = "CURROUTPADJSEL", .number = 2926, .kind = ValueKind::kEnum, .size = 1, .rule = WriteRule::kCustomer, .codes = kCURROUTPADJSELCodes},
    {.name = "CURROUTPASSIGN2", .number = 3172, .kind = ValueKind::kEnum, .size = 1, .rule = WriteRule::kCustomer, .codes = kCURROUTPASSIGN2Codes},
    {.name = "CURROUTPSPAN2", .number = 3173, .kind = ValueKind::kEnum, .size = 1, .rule = WriteRule::kCustomer, .codes = kCURROUTPSPAN2Codes},
    {.name = "CURROUTPASSIGNEDVAL04MA2", .number = 3174, .rule = WriteRule::kCustomer, .min = -1e21, .max = 1e21},
    {.name = "CURROUTPASSIGNEDVAL20MA2", .number = 3175, .rule = WriteRule::kCustomer, .min = -1e21, .max = 1e21},
    {.name = "CURROUTPTIMECONST2", .number = 3177, .rule = WriteRule::kCustomer, .min = 0.01, .max = 100},
    {.name = "CURROUTPFAILSAFEMODE2", .number = 3178, .kind = ValueKind::kEnum, .size = 1, .rule = WriteRule::kCustomer, .codes = kCURROUTPFAILSAFEMODE2Codes},
    {.name = "CURROUTPNOMINALCURR2", .number = 3179, .min = 0, .max = 1e21, .computed = true},
    {.name = "CURROUTPSIMMODE2", .number = 3180, .kind = ValueKind::kEnum, .size = 1, .rule = WriteRule::kCustomer, .codes = kCURROUTPSIMMODE2Codes},
    {.name = "CURROUTPSIMVAL2", .number = 3181, .rule = WriteRule::kCustomer, .min = 4, .max = 25},
    {.name = "CURROUTPMEASURINGMODE2", .number = 3176, .kind = ValueKind::kEnum, .size = 1, .rule = WriteRule::kCustomer, .codes = kCURROUTPMEASURINGMODE2Codes},
    {.name = "CURROUTPADJVAL2", .number = 3183, .rule = WriteRule::kCustomer, .min = 4, .max = 25},
    {.name = "CURROUTPADJSEL2", .number = 3182, .kind = ValueKind::kEnum, .size = 1, .rule = WriteRule::kCustomer, .codes = kCURROUTPADJSEL2Codes},
    {.name = "PULSEFREQOUTPOPERATIONMODE", .number = 3940, .kind = ValueKind::kEnum, .size = 1, .rule = WriteRule::kCustomer, .codes = kPULSEFREQOUTPOPERATIONMODECodes},
    {.name = "FREQOUTPASSIGN", .number = 3941, .kind = ValueKind::kEnum, .size = 1, .rule = WriteRule::kCustomer, .codes = kFREQOUTPASSIGNCodes},
    {.name = "FREQOUTPENDFREQ", .number = 3943, .rule = WriteRule::kCustomer, .min = 2, .max = 1000},
    {.name = "FREQOUTPSTARTVAL", .number = 3944, .rule = WriteRule::kCustomer, .min = -1e21, .max = 1e21},
    {.name = "FREQOUTPENDVAL", .number = 3945, .rule = WriteRule::kCustomer, .min = -1e21, .max = 1e21},
    {.name = "FREQOUTPSIGNAL", .number = 3947, .kind = ValueKind::kEnum, .size = 1, .rule = WriteRule::kCustomer, .codes = kFREQOUTPSIGNALCodes},
    {.name = "FREQOUTPTIMECONST", .number = 3948, .rule = WriteRule::kCustomer, .min = 0, .max = 100},
    {.name = "FREQOUTPFAILSAFEMODE", .number = 3949, .kind = ValueKind::kEnum, .size = 1, .rule = WriteRule::kCustomer, .codes = kFREQOUTPFAILSAFEMODECodes},
    {.name = "FREQOUTPFAILSAFEVAL", .number = 3950, .rule = WriteRule::kCustomer, .min = 0, .max = 1250},
    {.name = "FREQOUTPNOMINALVAL", .number = 3951, .min = 0, .max = 1e21, .computed = true},
    {.name = "FREQOUTPSIMMODE", .number = 3952, .kind = ValueKind::kEnum, .size = 1, .rule = WriteRule::kCustomer, .codes = kFREQOUTPSIMMODECodes},
    {.name = "FREQOUTPSIMVAL", .number = 3953, .rule = WriteRule::kCustomer, .min = 0, .max = 1250},
    {.name = "PULSEOUTPASSIGN", .number = 3960, .kind = ValueKind::kEnum, .size = 1, .rule = WriteRule::kCustomer, .codes = kPULSEOUTPASSIGNCodes},
    {.name = "PULSEOUTPVAL", .number = 3961, .rule = WriteRule::kCustomer, .min = 0, .max = 1e21},
    {.name = "PULSEOUTPWIDTH", .number = 3962, .rule = WriteRule::kCustomer, .min = 0.5, .max = 2000},
    {.name = "PULSEOUTPSIGNAL", .number = 3965, .kind = ValueKind::kEnum, .size = 1, .rule = WriteRule::kCustomer, .codes = kPULSEOUTPSIGNALCodes},
    {.name = "PULSEOUTPFAILSAFEMODE", .number = 3967, .kind = ValueKind::kEnum, .size = 1, .rule = WriteRule::kCustomer, .codes = kPULSEOUTPFAILSAFEMODECodes},
    {.name = "FREQOUTPMEASURINGMODE", .number = 3946, .kind = ValueKind::kEnum, .size = 1, .rule = WriteRule::kCustomer, .codes = kFREQOUTPMEASURINGMODECodes},
    {.name = "PULSEOUTPMEASURINGMODE", .number = 3964, .kind = ValueKind::kEnum, .size = 1, .rule = WriteRule::kCustomer, .codes = kPULSEOUTPMEASURINGMODECodes},
    {.name = "PULSEOUTPSIMMODE", .number = 3969, .kind = ValueKind::kEnum, .size = 1, .rule = WriteRule::kCustomer, .codes = kPULSEOUTPSIMMODECodes},
    {.name = "PULSEOUTPSIMVAL", .number = 3970, .rule = WriteRule::kCustomer, .min = 0, .max = 10000},
    {.name = "STATERELOUTPASSIGN", .number = 4964, .kind = ValueKind::kEnum, .size = 1, .rule = WriteRule::kCustomer, .codes = kSTATERELOUTPASSIGNCodes},
    {.name = "STATERELOUTPVALON", .number = 4965, .rule = WriteRule::kCustomer, .min = -1e21, .max = 1e21},
    {.name = "STATERELOUTPVALOFF", .number = 4967, .rule = WriteRule::kCustomer, .min = -1e21, .max = 1e21},
    {.name = "STATERELOUTPTIMECONST", .number = 4970, .rule = WriteRule::kCustomer, .min = 0, .max = 100},
    {.name = "STATERELOUTPNOMINALSTATE", .number = 4971, .kind = ValueKind::kEnum, .size = 1, .codes = kSTATERELOUTPNOMINALSTATECodes, .computed = true},
    {.name = "STATERELOUTPSIMMODE", .number = 4972, .kind = ValueKind::kEnum, .size = 1, .rule = WriteRule::kCustomer, .codes = kSTATERELOUTPSIMMODECodes},
    {.name = "STATERELOUTPSIMVAL", .number = 4973, .kind = ValueKind::kEnum, .size = 1, .rule = WriteRule::kCustomer, .codes = kSTATERELOUTPSIMVALCodes},
    {.name = "STATEINPASSIGN", .number = 5988, .kind = ValueKind::kEnum, .size = 1, .rule = WriteRule::kCustomer, .codes = kSTATEINPASSIGNCodes},
    {.name = "STATEINPACTIVELEVEL", .number = 5989, .kind = ValueKind::kEnum, .size = 1, .rule = WriteRule::kCustomer, .codes = kSTATEINPACTIVELEVELCodes},
    {.name = "STATEINPMINPULSEWIDTH", .number = 5990, .rule = WriteRule::kCustomer, .min = 20, .max = 100},
    {.name = "STATEINPSIM", .number = 5992, .kind = ValueKind::kEnum, .size = 1, .rule = WriteRule::kCustomer, .codes = kSTATEINPSIMCodes},
    {.name = "STATEINPSIMVAL", .number = 5993, .kind = ValueKind::kEnum, .size = 1, .rule = WriteRule::kCustomer, .codes = kSTATEINPSIMVALCodes},
    {.name = "TOTASSIGN1", .number = 1892, .kind = ValueKind::kEnum, .size = 1, .rule = WriteRule::kCustomer, .codes = kTOTASSIGN1Codes},
    {.name = "TOTASSIGN2", .number = 2148, .kind = ValueKind::kEnum, .size = 1, .rule = WriteRule::kCustomer, .codes = kTOTASSIGN2Codes},
    {.name = "TOTSUM1", .number = 1902, .rule = WriteRule::kAdministrator, .min = -1e21, .max = 1e21, .computed = true},
    {.name = "TOTSUM2", .number = 2158, .rule = WriteRule::kAdministrator, .min = -1e21, .max = 1e21, .computed = true},
    {.name = "TOTOVERFLOW1", .number = 1903, .rule = WriteRule::kAdministrator, .min = -1e21, .max = 1e21, .computed = true},
    {.name = "TOTOVERFLOW2", .number = 2159, .rule = WriteRule::kAdministrator, .min = -1e21, .max = 1e21, .computed = true},
    {.name = "TOTSUMTOT1", .number = 1904, .rule = WriteRule::kCustomer, .min = -1e21, .max = 1e21, .computed = true},
    {.name = "TOTSUMTOT2", .number = 2160, .rule = WriteRule::kCustomer, .min = -1e21, .max = 1e21, .computed = true},
    {.name = "TOTUNITMASS1", .number = 1893, .kind = ValueKind::kEnum, .size = 1, .rule = WriteRule::kCustomer, .codes = kTOTUNITMASS1Codes},
    {.name = "TOTUNITMASS2", .number = 2149, .kind = ValueKind::kEnum, .size = 1, .rule = WriteRule::kCustomer, .codes = kTOTUNITMASS2Codes},
    {.name = "TOTUNITVOL1", .number = 1894, .kind = ValueKind::kEnum, .size = 1, .rule = WriteRule::kCustomer, .codes = kTOTUNITVOL1Codes},
    {.name = "TOTUNITVOL2", .number = 2150, .kind = ValueKind::kEnum, .size = 1, .rule = WriteRule::kCustomer, .codes = kTOTUNITVOL2Codes},
    {.name = "TOTUNITSTDVOL1", .number = 1895, .kind = ValueKind::kEnum, .size = 1, .rule = WriteRule::kCustomer, .codes = kTOTUNITSTDVOL1Codes},
    {.name = "TOTUNITSTDVOL2", .number = 2151, .kind = ValueKind::kEnum, .size = 1, .rule = WriteRule::kCustomer, .codes = kTOTUNITSTDVOL2Codes},
    {.name = "TOTMODE1", .number = 1896, .kind = ValueKind::kEnum, .size = 1, .rule = WriteRule::kCustomer, .codes = kTOTMODE1Codes},
    {.name = "TOTMODE2", .number = 2152, .kind = ValueKind::kEnum, .size = 1, .rule = WriteRule::kCustomer, .codes = kTOTMODE2Codes},
    {.name = "TOTRST1", .number = 1899, .kind = ValueKind::kUnsigned, .size = 1, .rule = WriteRule::kCustomer, .one_shot = kTOTRST1Actions},
    {.name = "TOTRST2", .number = 2155, .kind = ValueKind::kUnsigned, .size = 1, .rule = WriteRule::kCustomer, .one_shot = kTOTRST2Actions},
    {.name = "TOTSUMINVENT1", .number = 1912, .rule = WriteRule::kAdministrator, .min = -1e21, .max = 1e21, .computed = true},
    {.name = "TOTSUMINVENT2", .number = 2168, .rule = WriteRule::kAdministrator, .min = -1e21, .max = 1e21, .computed = true},
    {.name = "TOTOVERFLOWINVENT1", .number = 1913, .rule = WriteRule::kAdministrator, .min = -1e21, .max = 1e21, .computed = true},
    {.name = "TOTOVERFLOWINVENT2", .number = 2169, .rule = WriteRule::kAdministrator, .min = -1e21, .max = 1e21, .computed = true},
    {.name = "TOTSUMINVENTTOT1", .number = 1914, .rule = WriteRule::kCustomer, .min = -1e21, .max = 1e21, .computed = true},
    {.name = "TOTSUMINVENTTOT2", .number = 2170, .rule = WriteRule::kCustomer, .min = -1e21, .max = 1e21, .computed = true},
    {.name = "TOTALLRST", .number = 1900, .kind = ValueKind::kUnsigned, .size = 1, .rule = WriteRule::kCustomer, .one_shot = kTOTALLRSTActions},
    {.name = "TOTALLFAILSAFEMODE", .number = 1898, .kind = ValueKind::kEnum, .size = 1, .rule = WriteRule::kCustomer, .codes = kTOTALLFAILSAFEMODECodes},
    {.name = "SUPERVISIONPRESENTSYSCONDSTRING", .number = 9846, .kind = ValueKind::kAscii, .size = 17},
    {.name = "SUPERVISIONPREVIOUSSYSCONDSTRING", .number = 9847, .kind = ValueKind::kAscii, .size = 17},
    {.name = "SUPERVISIONASSIGNSYSERROR", .number = 9830, .kind = ValueKind::kEnum, .size = 1, .rule = WriteRule::kCustomer, .codes = kSUPERVISIONASSIGNSYSERRORCodes},
    {.name = "SUPERVISIONCATEGORYSYSERROR", .number = 9831, .kind = ValueKind::kEnum, .size = 1, .rule = WriteRule::kCustomer, .codes = kSUPERVISIONCATEGORYSYSERRORCodes},
    {.name = "SUPERVISIONASSIGNPROCERROR", .number = 9832, .kind = ValueKind::kEnum, .size = 1, .rule = WriteRule::kCustomer, .codes = kSUPERVISIONASSIGNPROCERRORCodes},
    {.name = "SUPERVISIONCATEGORYPROCERROR", .number = 9833, .kind = ValueKind::kEnum, .size = 1, .rule = WriteRule::kCustomer, .codes = kSUPERVISIONCATEGORYPROCERRORCodes},
    {.name = "SUPERVISIONALARMDELAY", .number = 9835, .rule = WriteRule::kCustomer, .min = 0, .max = 100},
    {.name = "SUPERVISIONRST", .number = 9841, .kind = ValueKind::kUnsigned, .size = 1, .rule = WriteRule::kCustomer, .one_shot = kSUPERVISIONRSTActions},
    {.name = "SUPERVISIONRSTFCTBLOCKFAILURE", .number = 9842, .kind = ValueKind::kEnum, .size = 1, .rule = WriteRule::kCustomer, .codes = kSUPERVISIONRSTFCTBLOCKFAILURECodes},
    {.name = "SUPERVISIONOPERATIONHOURS", .number = 9836, .min = 0, .max = 1e21, .computed = true},
    {.name = "SUPERVISIONOPERATIONHOURSSINCERESET", .number = 9852, .min = 0, .max = 1e21, .computed = true},
    {.name = "SUPERVISIONSIMFAILSAFEMODE", .number = 9837, .kind = ValueKind::kEnum, .size = 1, .rule = WriteRule::kCustomer, .codes = kSUPERVISIONSIMFAILSAFEMODECodes},
    {.name = "SUPERVISIONSIMMEASVAR", .number = 9838, .kind = ValueKind::kEnum, .size = 1, .rule = WriteRule::kCustomer, .codes = kSUPERVISIONSIMMEASVARCodes},
    {.name = "SUPERVISIONSIMVAL", .number = 9839, .rule = WriteRule::kCustomer, .min = -1e21, .max = 1e21},
    {.name = "PROCPARAASSIGNLOWFLOW", .number = 8292, .kind = ValueKind::kEnum, .size = 1, .rule = WriteRule::kCustomer, .codes = kPROCPARAASSIGNLOWFLOWCodes},
    {.name = "PROCPARALOWFLOWCUTONVAL", .number = 8319, .rule = WriteRule::kCustomer, .min = 0, .max = 1e21},
    {.name = "PROCPARALOWFLOWCUTHYST", .number = 8294, .rule = WriteRule::kCustomer, .min = 0, .max = 100},
    {.name = "PROCPARAEPD", .number = 8295, .kind = ValueKind::kEnum, .size = 1, .rule = WriteRule::kCustomer, .codes = kPROCPARAEPDCodes},
    {.name = "PROCPARAEPDEMPTYADJUST", .number = 8298, .rule = WriteRule::kCustomer, .min = 0, .max = 1e21},
    {.name = "PROCPARAEPDFULLADJUST", .number = 8299, .rule = WriteRule::kCustomer, .min = 0, .max = 1e21},
    {.name = "PROCPARAEPDRESPONSETIME", .number = 8297, .rule = WriteRule::kCustomer, .min = 1, .max = 60},
    {.name = "PROCPARAFIXREFDENSITY", .number = 8315, .rule = WriteRule::kCustomer, .min = 0, .max = 1e21},
    {.name = "PROCPARAZEROPOINTADJ", .number = 8307, .kind = ValueKind::kEnum, .size = 1, .rule = WriteRule::kCustomer, .codes = kPROCPARAZEROPOINTADJCodes},
    {.name = "PROCPARAZEROPOINT", .number = 8308, .rule = WriteRule::kAdministrator, .min = -1e21, .max = 1e21},
    {.name = "PROCPARADENSITYSETVAL", .number = 8309, .rule = WriteRule::kCustomer},
    {.name = "PROCPARAMEASUREFLUID", .number = 8310, .kind = ValueKind::kEnum, .size = 1, .rule = WriteRule::kCustomer, .codes = kPROCPARAMEASUREFLUIDCodes},
    {.name = "PROCPARADENSITYADJ", .number = 8311, .kind = ValueKind::kEnum, .size = 1, .rule = WriteRule::kCustomer, .codes = kPROCPARADENSITYADJCodes},
    {.name = "PROCPARARESTOREORIG", .number = 8312, .kind = ValueKind::kUnsigned, .size = 1, .rule = WriteRule::kCustomer, .one_shot = kPROCPARARESTOREORIGActions},
    {.name = "PROCPARASTOREORIG", .number = 8313, .kind = ValueKind::kEnum, .size = 1, .rule = WriteRule::kCustomer, .codes = kPROCPARASTOREORIGCodes},
    {.name = "PROCPARAPRESSUREMODE", .number = 8347, .kind = ValueKind::kEnum, .size = 1, .rule = WriteRule::kCustomer, .codes = kPROCPARAPRESSUREMODECodes},
    {.name = "PROCPARAPRESSURE", .number = 8348, .rule = WriteRule::kCustomer, .min = 0, .max = 1e21},
    {.name = "PROCPARAEPDEXCITERCURRMAX", .table = 2, .number = 8384, .rule = WriteRule::kCustomer, .min = 0, .max = 100},
    {.name = "SENSCORIOLISPARACALFACTOR", .number = 11374, .rule = WriteRule::kService, .min = 0, .max = 1e21},
    {.name = "SENSCORIOLISPARAZEROPOINT", .number = 11407, .rule = WriteRule::kCustomer, .min = -1e21, .max = 1e21},
    {.name = "SENSCORIOLISPARANOMINALDIAMETERMM", .number = 11388, .kind = ValueKind::kEnum, .size = 1, .rule = WriteRule::kService, .codes = kSENSCORIOLISPARANOMINALDIAMETERMMCodes},
    {.name = "SENSCORIOLISPARANOMINALDIAMETERINCH", .number = 11389, .kind = ValueKind::kEnum, .size = 1, .rule = WriteRule::kService, .codes = kSENSCORIOLISPARANOMINALDIAMETERINCHCodes},
    {.name = "SENSCORIOLISPARASENSORTYPE", .number = 11399, .rule = WriteRule::kCustomer, .min = 0, .max = 1e21},
    {.name = "SENSCORIOLISPARAKM", .number = 11384, .rule = WriteRule::kAdministrator, .min = -1e21, .max = 1e21},
    {.name = "SENSCORIOLISPARAKM2", .number = 11385, .rule = WriteRule::kAdministrator, .min = -1e21, .max = 1e21},
    {.name = "SENSCORIOLISPARAKT", .number = 11387, .rule = WriteRule::kAdministrator, .min = -1e21, .max = 1e21},
    {.name = "SENSCORIOLISPARAKD1", .number = 11382, .rule = WriteRule::kAdministrator, .min = -1e21, .max = 1e21},
    {.name = "SENSCORIOLISPARAKD2", .number = 11383, .rule = WriteRule::kAdministrator, .min = -1e21, .max = 1e21},
    {.name = "SENSCORIOLISPARAEPSILON", .number = 11376, .rule = WriteRule::kCustomer, .min = -1e21, .max = 1e21},
    {.name = "SENSCORIOLISPARADI", .number = 11375, .rule = WriteRule::kCustomer, .min = -1e21, .max = 1e21},
    {.name = "SENSCORIOLISPARARELOW", .number = 11398, .rule = WriteRule::kCustomer, .min = -1e21, .max = 1e21},
    {.name = "SENSCORIOLISPARAREHIGH", .number = 11397, .rule = WriteRule::kCustomer, .min = -1e21, .max = 1e21},
    {.name = "SENSCORIOLISPARANR", .number = 11391, .rule = WriteRule::kCustomer, .min = -1e21, .max = 1e21},
    {.name = "SENSCORIOLISPARAA0", .number = 11364, .rule = WriteRule::kCustomer, .min = -1e21, .max = 1e21},
    {.name = "SENSCORIOLISPARAA1", .number = 11365, .rule = WriteRule::kCustomer, .min = -1e21, .max = 1e21},
    {.name = "SENSCORIOLISPARAA3", .number = 11366, .rule = WriteRule::kCustomer, .min = -1e21, .max = 1e21},
    {.name = "SENSCORIOLISPARAA4", .number = 11367, .rule = WriteRule::kCustomer, .min = -1e21, .max = 1e21},
    {.name = "SENSCORIOLISPARAK1", .number = 11381, .rule = WriteRule::kCustomer, .min = -1e21, .max = 1e21},
    {.name = "SENSCORIOLISPARAKP", .number = 11392, .rule = WriteRule::kCustomer, .min = -1e21, .max = 1e21},
    {.name = "SENSCORIOLISPARAC0", .number = 11368, .rule = WriteRule::kService, .min = -1e21, .max = 1e21},
    {.name = "SENSCORIOLISPARAC1", .number = 11369, .rule = WriteRule::kService, .min = -1e21, .max = 1e21},
    {.name = "SENSCORIOLISPARAC2", .number = 11370, .rule = WriteRule::kService, .min = -1e21, .max = 1e21},
    {.name = "SENSCORIOLISPARAC3", .number = 11371, .rule = WriteRule::kService, .min = -1e21, .max = 1e21},
    {.name = "SENSCORIOLISPARAC4", .number = 11372, .rule = WriteRule::kService, .min = -1e21, .max = 1e21},
    {.name = "SENSCORIOLISPARAC5", .number = 11373, .rule = WriteRule::kService, .min = -1e21, .max = 1e21},
    {.name = "SENSCORIOLISPARAFMIN", .number = 11378, .rule = WriteRule::kCustomer, .min = 0, .max = 1e21},
    {.name = "SENSCORIOLISPARAFMAX", .number = 11377, .rule = WriteRule::kCustomer, .min = 0, .max = 1e21},
    {.name = "SENSCORIOLISPARAFSTEP", .number = 11379, .rule = WriteRule::kCustomer, .min = 0, .max = 1e21},
    {.name = "SENSCORIOLISPARAMAXIEXCITE", .number = 11380, .rule = WriteRule::kCustomer, .min = -1e21, .max = 1e21},
    {.name = "SENSCORIOLISPARAXEXCITESET", .number = 11406, .rule = WriteRule::kCustomer, .min = -1e21, .max = 1e21},
    {.name = "SENSCORIOLISPARAKSENS", .number = 11386, .rule = WriteRule::kCustomer, .min = -1e21, .max = 1e21},
    {.name = "SENSCORIOLISPARAUOSCSET", .number = 11404, .rule = WriteRule::kCustomer, .min = -1e21, .max = 1e21},
    {.name = "SENSCORIOLISPARAWSET", .number = 11405, .rule = WriteRule::kCustomer, .min = -1e21, .max = 1e21},
    {.name = "SENSCORIOLISPARATESTSIGAMPLITUDE", .number = 11402, .rule = WriteRule::kCustomer, .min = -1e21, .max = 1e21},
    {.name = "SENSCORIOLISPARATESTSIGFREQUENCY", .number = 11403, .rule = WriteRule::kCustomer, .min = -1e21, .max = 1e21},
    {.name = "SENSCORIOLISPARAREGULATORFREQGAIN", .number = 11395, .rule = WriteRule::kCustomer, .min = -1e21, .max = 1e21},
    {.name = "SENSCORIOLISPARAREGULATORFREQTIMECONST", .number = 11396, .rule = WriteRule::kCustomer, .min = -1e21, .max = 1e21},
    {.name = "SENSCORIOLISPARAREGULATORAMPLGAIN", .number = 11393, .rule = WriteRule::kCustomer, .min = -1e21, .max = 1e21},
    {.name = "SENSCORIOLISPARAREGULATORAMPLTIMECONST", .number = 11394, .rule = WriteRule::kCustomer, .min = -1e21, .max = 1e21},
    {.name = "SENSCORIOLISPARASYMREGGAIN", .number = 11401, .rule = WriteRule::kCustomer, .min = -1e21, .max = 1e21},
    {.name = "SENSCORIOLISPARAMINTEMPMEAS", .number = 11408, .rule = WriteRule::kAdministrator, .min = -1e21, .max = 1e21},
    {.name = "SENSCORIOLISPARAMAXTEMPMEAS", .number = 11409, .rule = WriteRule::kAdministrator, .min = -1e21, .max = 1e21},
    {.name = "SENSCORIOLISPARAMINTEMPCARR", .number = 11410, .rule = WriteRule::kAdministrator, .min = -1e21, .max = 1e21},
    {.name = "SENSCORIOLISPARAMAXTEMPCARR", .number = 11411, .rule = WriteRule::kAdministrator, .min = -1e21, .max = 1e21},
    {.name = "SENSCORIOLISPARAC0ORIG", .number = 11412, .rule = WriteRule::kAdministrator, .min = -1e21, .max = 1e21},
    {.name = "SENSCORIOLISPARAC1ORIG", .number = 11413, .rule = WriteRule::kAdministrator, .min = -1e21, .max = 1e21},
    {.name = "SENSCORIOLISPARAC2ORIG", .number = 11414, .rule = WriteRule::kAdministrator, .min = -1e21, .max = 1e21},
    {.name = "SENSCORIOLISPARAC3ORIG", .number = 11415, .rule = WriteRule::kAdministrator, .min = -1e21, .max = 1e21},
    {.name = "SENSCORIOLISPARAC4ORIG", .number = 11416, .rule = WriteRule::kAdministrator, .min = -1e21, .max = 1e21},
    {.name = "SENSCORIOLISPARAC5ORIG", .number = 11417, .rule = WriteRule::kAdministrator, .min = -1e21, .max = 1e21},
    {.name = "AMPCORIOLISPARADSPMODETOT", .table = 2, .number = 11144, .rule = WriteRule::kCustomer, .min = 0, .max = 1e21},
    {.name = "AMPCORIOLISPARADSPMODE", .table = 2, .number = 11109, .rule = WriteRule::kCustomer, .min = 0, .max = 1e21},
    {.name = "AMPCORIOLISPARAFUNCTIONS", .table = 2, .number = 11115, .rule = WriteRule::kCustomer, .min = 0, .max = 1e21},
    {.name = "AMPCORIOLISPARACALFACTOR", .table = 2, .number = 11111, .rule = WriteRule::kCustomer, .min = 0, .max = 1e21},
    {.name = "AMPCORIOLISPARAGAINDIFFSIGNAL", .table = 2, .number = 11116, .rule = WriteRule::kCustomer, .min = -1e21, .max = 1e21},
    {.name = "AMPCORIOLISPARAGAINOSCISIGNAL", .table = 2, .number = 11117, .rule = WriteRule::kCustomer, .min = -1e21, .max = 1e21},
    {.name = "AMPCORIOLISPARAGAINTESTSIGNAL", .table = 2, .number = 11118, .rule = WriteRule::kCustomer, .min = -1e21, .max = 1e21},
    {.name = "AMPCORIOLISPARAH1CLK", .table = 2, .number = 11119, .rule = WriteRule::kCustomer, .min = 0, .max = 1e21},
    {.name = "AMPCORIOLISPARAH1CLKPERMCL", .table = 2, .number = 11120, .rule = WriteRule::kCustomer, .min = 0, .max = 1e21},
    {.name = "AMPCORIOLISPARAUICONST", .table = 2, .number = 11134, .rule = WriteRule::kCustomer, .min = -1e21, .max = 1e21},
    {.name = "AMPCORIOLISPARAVCACALCH1", .table = 2, .number = 11135, .rule = WriteRule::kCustomer, .min = -1e21, .max = 1e21},
    {.name = "AMPCORIOLISPARAVCAOFFCH1", .table = 2, .number = 11139, .rule = WriteRule::kCustomer, .min = -1e21, .max = 1e21},
    {.name = "AMPCORIOLISPARAVCACALCH2", .table = 2, .number = 11136, .rule = WriteRule::kCustomer, .min = -1e21, .max = 1e21},
    {.name = "AMPCORIOLISPARAVCAOFFCH2", .table = 2, .number = 11140, .rule = WriteRule::kCustomer, .min = -1e21, .max = 1e21},
    {.name = "AMPCORIOLISPARAVCAGAINMAX", .table = 2, .number = 11137, .rule = WriteRule::kCustomer, .min = -1e21, .max = 1e21},
    {.name = "AMPCORIOLISPARAVCAGAINMIN", .table = 2, .number = 11138, .rule = WriteRule::kCustomer, .min = -1e21, .max = 1e21},
    {.name = "AMPCORIOLISPARAAMPDAMPCAL", .table = 2, .number = 11108, .rule = WriteRule::kCustomer, .min = -1e21, .max = 1e21},
    {.name = "AMPCORIOLISPARADSPSAPS", .table = 2, .number = 11113, .rule = WriteRule::kCustomer, .min = 0, .max = 1e21},
    {.name = "AMPCORIOLISPARAKADCCH0", .table = 2, .number = 11123, .rule = WriteRule::kCustomer, .min = -1e21, .max = 1e21},
    {.name = "AMPCORIOLISPARAKADCCH1", .table = 2, .number = 11124, .rule = WriteRule::kCustomer, .min = -1e21, .max = 1e21},
    {.name = "AMPCORIOLISPARAKADCCH2", .table = 2, .number = 11125, .rule = WriteRule::kCustomer, .min = -1e21, .max = 1e21},
    {.name = "AMPCORIOLISPARAKADCCH3", .table = 2, .number = 11126, .rule = WriteRule::kCustomer, .min = -1e21, .max = 1e21},
    {.name = "AMPCORIOLISPARAKDACCH0", .table = 2, .number = 11127, .rule = WriteRule::kCustomer, .min = -1e21, .max = 1e21},
    {.name = "AMPCORIOLISPARAKDACCH1", .table = 2, .number = 11128, .rule = WriteRule::kCustomer, .min = -1e21, .max = 1e21},
    {.name = "AMPCORIOLISPARAKDACCH2", .table = 2, .number = 11129, .rule = WriteRule::kCustomer, .min = -1e21, .max = 1e21},
    {.name = "AMPCORIOLISPARAKDACCH3", .table = 2, .number = 11130, .rule = WriteRule::kCustomer, .min = -1e21, .max = 1e21},
    {.name = "AMPCORIOLISPARATEMPRREFMR", .table = 2, .number = 11132, .rule = WriteRule::kCustomer, .min = -1e21, .max = 1e21},
    {.name = "AMPCORIOLISPARATEMPRREFTR", .table = 2, .number = 11133, .rule = WriteRule::kCustomer, .min = -1e21, .max = 1e21},
    {.name = "AMPCORIOLISPARAZEROADJNUM", .table = 2, .number = 11141, .rule = WriteRule::kCustomer, .min = 0, .max = 1e21},
    {.name = "AMPCORIOLISPARADECSYSCONTROL", .table = 2, .number = 11143, .rule = WriteRule::kCustomer, .min = 0, .max = 1e21},
    {.name = "AMPCORIOLISPARATESTVALUE", .table = 2, .number = 11142, .rule = WriteRule::kCustomer, .min = -1e21, .max = 1e21},
    {.name = "AMPCORIOLISPARASTARTDSPACTION", .table = 2, .number = 11131, .rule = WriteRule::kCustomer, .min = 0, .max = 1e21},
    {.name = "AMPCORIOLISPARADSPSOFTVERSION", .table = 2, .number = 11114, .rule = WriteRule::kCustomer, .min = 0, .max = 1e21},
    {.name = "AMPCORIOLISPARAH8SOFTVERSION", .table = 2, .number = 11121, .rule = WriteRule::kCustomer, .min = 0, .max = 1e21},
    {.name = "AMPCORIOLISPARACPLDSOFTVERSION", .table = 2, .number = 11112, .rule = WriteRule::kCustomer, .min = 0, .max = 1e21},
    {.name = "AMPCORIOLISPARAHARDWAREVERSION", .table = 2, .number = 11122, .rule = WriteRule::kCustomer, .min = 0, .max = 1e21},
    {.name = "AMPCORIOLISPARABATCHQUANTITY", .table = 2, .number = 11110, .rule = WriteRule::kCustomer, .min = 0, .max = 1e21},
    {.name = "FILTERCORIOLISPARABANDWIDTHBP1", .table = 2, .number = 11632, .rule = WriteRule::kCustomer, .min = 0, .max = 1e21},
    {.name = "FILTERCORIOLISPARABANDWIDTHLP1", .table = 2, .number = 11633, .rule = WriteRule::kCustomer, .min = 0, .max = 1e21},
    {.name = "FILTERCORIOLISPARABANDWIDTHLP3", .table = 2, .number = 11634, .rule = WriteRule::kCustomer, .min = 0, .max = 1e21},
    {.name = "FILTERCORIOLISPARABANDWIDTHLP4", .table = 2, .number = 11635, .rule = WriteRule::kCustomer, .min = 0, .max = 1e21},
    {.name = "FILTERCORIOLISPARABANDWIDTHLP5", .table = 2, .number = 11636, .rule = WriteRule::kCustomer, .min = 0, .max = 1e21},
    {.name = "FILTERCORIOLISPARABANDWIDTHLP6", .table = 2, .number = 11637, .rule = WriteRule::kCustomer, .min = 0, .max = 1e21},
    {.name = "FILTERCORIOLISPARACHARBP1", .table = 2, .number = 11620, .rule = WriteRule::kCustomer, .min = 0, .max = 9999},
    {.name = "FILTERCORIOLISPARACHARLP1", .table = 2, .number = 11621, .rule = WriteRule::kCustomer, .min = 0, .max = 9999},
    {.name = "FILTERCORIOLISPARACHARLP3", .table = 2, .number = 11622, .rule = WriteRule::kCustomer, .min = 0, .max = 9999},
    {.name = "FILTERCORIOLISPARACHARLP4", .table = 2, .number = 11623, .rule = WriteRule::kCustomer, .min = 0, .max = 9999},
    {.name = "FILTERCORIOLISPARACHARLP5", .table = 2, .number = 11624, .rule = WriteRule::kCustomer, .min = 0, .max = 9999},
    {.name = "FILTERCORIOLISPARACHARLP6", .table = 2, .number = 11625, .rule = WriteRule::kCustomer, .min = 0, .max = 9999},
    {.name = "FILTERCORIOLISPARAORDERBP1", .table = 2, .number = 11626, .rule = WriteRule::kCustomer, .min = 0, .max = 9999},
    {.name = "FILTERCORIOLISPARAORDERLP1", .table = 2, .number = 11627, .rule = WriteRule::kCustomer, .min = 0, .max = 9999},
    {.name = "FILTERCORIOLISPARAORDERLP3", .table = 2, .number = 11628, .rule = WriteRule::kCustomer, .min = 0, .max = 9999},
    {.name = "FILTERCORIOLISPARAORDERLP4", .table = 2, .number = 11629, .rule = WriteRule::kCustomer, .min = 0, .max = 9999},
    {.name = "FILTERCORIOLISPARAORDERLP5", .table = 2, .number = 11630, .rule = WriteRule::kCustomer, .min = 0, .max = 9999},
    {.name = "FILTERCORIOLISPARAORDERLP6", .table = 2, .number = 11631, .rule = WriteRule::kCustomer, .min = 0, .max = 9999},
    {.name = "SERVICECORIOLISOSCFREQUENCY", .number = 12142, .rule = WriteRule::kAdministrator, .min = 0, .max = 1e21},
    {.name = "SERVICECORIOLISEXCITERCURRENT", .number = 12143, .rule = WriteRule::kAdministrator, .min = -1e21, .max = 1e21},
    {.name = "SERVICECORIOLISTUBEDAMPING", .number = 12144, .rule = WriteRule::kCustomer, .min = 0, .max = 1e21},
    {.name = "SERVICECORIOLISCARRTUBEDAMPING", .number = 12145, .rule = WriteRule::kAdministrator, .min = 0, .max = 1e21},
    {.name = "SERVICECORIOLISTESTPOINTSELECT", .number = 12132, .rule = WriteRule::kCustomer, .min = 0, .max = 1e21},
    {.name = "SERVICECORIOLISTESTPOINTVALUE", .number = 12133, .rule = WriteRule::kCustomer, .min = -1e21, .max = 1e21},
    {.name = "SERVICECORIOLISMONITORINGMODE", .number = 12139, .kind = ValueKind::kEnum, .size = 1, .rule = WriteRule::kCustomer, .codes = kSERVICECORIOLISMONITORINGMODECodes},
    {.name = "SERVICECORIOLISOSCAMPLITUDE", .number = 12140, .rule = WriteRule::kCustomer, .min = 0, .max = 1e21},
    {.name = "SERVICECORIOLISOGAINAMPLIFIER", .number = 12141, .rule = WriteRule::kCustomer, .min = 0, .max = 1e21},
    {.name = "SERVICECORIOLISGASMODE", .number = 12135, .kind = ValueKind::kEnum, .size = 1, .rule = WriteRule::kCustomer, .codes = kSERVICECORIOLISGASMODECodes},
    {.name = "SERVICECORIOLISGASTYPE", .number = 12136, .kind = ValueKind::kEnum, .size = 1, .rule = WriteRule::kCustomer, .codes = kSERVICECORIOLISGASTYPECodes},
    {.name = "SERVICECORIOLISPARAK3", .number = 12138, .rule = WriteRule::kCustomer, .min = -1e21, .max = 1e21},
    {.name = "SERVICECORIOLISPARAK2", .number = 12137, .rule = WriteRule::kCustomer, .min = -1e21, .max = 1e21},
    {.name = "SERVICECORIOLISPRESSUREMODE", .number = 12156, .kind = ValueKind::kEnum, .size = 1, .rule = WriteRule::kCustomer, .codes = kSERVICECORIOLISPRESSUREMODECodes},
    {.name = "SERVICECORIOLISPROCPARAPRESSURE", .number = 12157, .rule = WriteRule::kCustomer, .min = 0, .max = 1e21},
    {.name = "SERVICECORIOLISOSCFREQCYC", .table = 2, .number = 12146, .kind = ValueKind::kEnum, .size = 1, .rule = WriteRule::kCustomer, .codes = kSERVICECORIOLISOSCFREQCYCCodes},
    {.name = "SERVICECORIOLISEXCCURRCYC", .table = 2, .number = 12147, .kind = ValueKind::kEnum, .size = 1, .rule = WriteRule::kCustomer, .codes = kSERVICECORIOLISEXCCURRCYCCodes},
    {.name = "SERVICECORIOLISTUBEDAMPCYC", .table = 2, .number = 12148, .kind = ValueKind::kEnum, .size = 1, .rule = WriteRule::kCustomer, .codes = kSERVICECORIOLISTUBEDAMPCYCCodes},
    {.name = "SERVICECORIOLISCARRTUBEDAMPCYC", .table = 2, .number = 12149, .kind = ValueKind::kEnum, .size = 1, .rule = WriteRule::kCustomer, .codes = kSERVICECORIOLISCARRTUBEDAMPCYCCodes},
    {.name = "SERVICECORIOLISTESTPOINTVALCYC", .table = 2, .number = 12150, .kind = ValueKind::kEnum, .size = 1, .rule = WriteRule::kCustomer, .codes = kSERVICECORIOLISTESTPOINTVALCYCCodes},
    {.name = "SERVICECORIOLISOSCFREQCYCESS", .table = 2, .number = 12151, .kind = ValueKind::kEnum, .size = 1, .rule = WriteRule::kCustomer, .codes = kSERVICECORIOLISOSCFREQCYCESSCodes},
    {.name = "SERVICECORIOLISEXCCURRCYCESS", .table = 2, .number = 12152, .kind = ValueKind::kEnum, .size = 1, .rule = WriteRule::kCustomer, .codes = kSERVICECORIOLISEXCCURRCYCESSCodes},
    {.name = "SERVICECORIOLISTUBEDAMPCYCESS", .table = 2, .number = 12153, .kind = ValueKind::kEnum, .size = 1, .rule = WriteRule::kCustomer, .codes = kSERVICECORIOLISTUBEDAMPCYCESSCodes},
    {.name = "SERVICECORIOLISCARRTUBEDAMPCYCESS", .table = 2, .number = 12154, .kind = ValueKind::kEnum, .size = 1, .rule = WriteRule::kCustomer, .codes = kSERVICECORIOLISCARRTUBEDAMPCYCESSCodes},
    {.name = "SERVICECORIOLISTESTPOINTVALCYCESS", .table = 2, .number = 12155, .kind = ValueKind::kEnum, .size = 1, .rule = WriteRule::kCustomer, .codes = kSERVICECORIOLISTESTPOINTVALCYCESSCodes},
    {.name = "SERVICECORIOLISMONITORINTERVAL", .table = 2, .number = 12160, .rule = WriteRule::kCustomer, .min = 0, .max = 100},
    {.name = "HWBLOCKTABLEENTRY2", .sub_index = 2, .number = 2, .kind = ValueKind::kInteger, .size = 1},
    {.name = "HWBLOCKTABLEENTRY3", .sub_index = 3, .number = 2, .kind = ValueKind::kInteger, .size = 1},
    {.name = "HWBLOCKTABLEENTRY4", .sub_index = 4, .number = 2, .kind = ValueKind::kInteger, .size = 1},
    {.name = "VERSIONINFODEVICENAME", .number = 10084, .kind = ValueKind::kAscii, .size = 16, .rule = WriteRule::kCustomer},
    {.name = "VERSIONINFODEVICEFAMILY", .number = 10085, .rule = WriteRule::kCustomer, .min = 0, .max = 1000},
    {.name = "VERSIONINFODEVICETYPE", .number = 10086, .rule = WriteRule::kCustomer, .min = 0, .max = 1000},
    {.name = "VERSIONINFODEVICEPRODID", .number = 10087, .kind = ValueKind::kAscii, .size = 16},
    {.name = "VERSIONINFOSENSTYPE", .number = 10088, .kind = ValueKind::kAscii, .size = 16},
    {.name = "VERSIONINFOSENSHWREV", .number = 10089, .kind = ValueKind::kAscii, .size = 16},
    {.name = "VERSIONINFOSENSHWID", .number = 10090, .kind = ValueKind::kAscii, .size = 16},
    {.name = "VERSIONINFOSENSPRODID", .number = 10091, .kind = ValueKind::kAscii, .size = 16},
    {.name = "VERSIONINFOSENSDATSWREV", .number = 10092, .kind = ValueKind::kAscii, .size = 16},
    {.name = "VERSIONINFOAMPHWREV", .number = 10094, .kind = ValueKind::kAscii, .size = 16},
    {.name = "VERSIONINFOAMPHWID", .number = 10095, .kind = ValueKind::kAscii, .size = 16},
    {.name = "VERSIONINFOAMPSWREV", .number = 10096, .kind = ValueKind::kAscii, .size = 16},
    {.name = "VERSIONINFOAMPSWID", .number = 10097, .kind = ValueKind::kAscii, .size = 16},
    {.name = "VERSIONINFOAMPPRODID", .number = 10098, .kind = ValueKind::kAscii, .size = 16},
    {.name = "VERSIONINFOAMPLANGUAGEGROUP", .number = 10138, .kind = ValueKind::kEnum, .size = 1, .codes = kVERSIONINFOAMPLANGUAGEGROUPCodes},
    {.name = "VERSIONINFOSETSWOPTION", .number = 10130, .kind = ValueKind::kEnum, .size = 1, .rule = WriteRule::kCustomer, .codes = kVERSIONINFOSETSWOPTIONCodes},
    {.name = "VERSIONINFOREMOVESWOPTION", .number = 10131, .kind = ValueKind::kEnum, .size = 1, .rule = WriteRule::kCustomer, .codes = kVERSIONINFOREMOVESWOPTIONCodes},
    {.name = "VERSIONINFOINPOUTPTYPE", .number = 10114, .kind = ValueKind::kEnum, .size = 1, .codes = kVERSIONINFOINPOUTPTYPECodes},
    {.name = "VERSIONINFOINPOUTPHWREV", .number = 10115, .kind = ValueKind::kAscii, .size = 17},
    {.name = "VERSIONINFOINPOUTPHWID", .number = 10116, .kind = ValueKind::kAscii, .size = 17},
    {.name = "VERSIONINFOINPOUTPSWREV", .number = 10117, .kind = ValueKind::kAscii, .size = 17},
    {.name = "VERSIONINFOINPOUTPSWID", .number = 10118, .kind = ValueKind::kAscii, .size = 17},
    {.name = "VERSIONINFOINPOUTPPRODID", .number = 10119, .kind = ValueKind::kAscii, .size = 17},
    {.name = "VERSIONINFOIOSWREV", .number = 10139, .kind = ValueKind::kEnum, .size = 1, .codes = kVERSIONINFOIOSWREVCodes},
    {.name = "VERSIONINFOSUBINPOUTPTYPE1", .number = 10124, .kind = ValueKind::kEnum, .size = 1, .codes = kVERSIONINFOSUBINPOUTPTYPE1Codes},
    {.name = "VERSIONINFOSUBINPOUTPHWREV1", .number = 10125, .kind = ValueKind::kAscii, .size = 17},
    {.name = "VERSIONINFOSUBINPOUTPHWID1", .number = 10126, .kind = ValueKind::kAscii, .size = 17},
    {.name = "VERSIONINFOSUBINPOUTPSWREV1", .number = 10127, .kind = ValueKind::kAscii, .size = 17},
    {.name = "VERSIONINFOSUBINPOUTPSWID1", .number = 10128, .kind = ValueKind::kAscii, .size = 17},
    {.name = "VERSIONINFOSUBINPOUTPPRODID1", .number = 10129, .kind = ValueKind::kAscii, .size = 17},
    {.name = "VERSIONINFOSUBINPOUTPTYPE2", .sub_index = 2, .number = 10124, .kind = ValueKind::kEnum, .size = 1, .codes = kVERSIONINFOSUBINPOUTPTYPE2Codes},
    {.name = "VERSIONINFOSUBINPOUTPHWREV2", .sub_index = 2, .number = 10125, .kind = ValueKind::kAscii, .size = 17},
    {.name = "VERSIONINFOSUBINPOUTPHWID2", .sub_index = 2, .number = 10126, .kind = ValueKind::kAscii, .size = 17},
    {.name = "VERSIONINFOSUBINPOUTPSWREV2", .sub_index = 2, .number = 10127, .kind = ValueKind::kAscii, .size = 17},
    {.name = "VERSIONINFOSUBINPOUTPSWID2", .sub_index = 2, .number = 10128, .kind = ValueKind::kAscii, .size = 17},
    {.name = "VERSIONINFOSUBINPOUTPPRODID2", .sub_index = 2, .number = 10129, .kind = ValueKind::kAscii, .size = 17},
    {.name = "VERSIONINFOSUBINPOUTPTYPE3", .sub_index = 3, .number = 10124, .kind = ValueKind::kEnum, .size = 1, .codes = kVERSIONINFOSUBINPOUTPTYPE3Codes},
    {.name = "VERSIONINFOSUBINPOUTPHWREV3", .sub_index = 3, .number = 10125, .kind = ValueKind::kAscii, .size = 17},
    {.name = "VERSIONINFOSUBINPOUTPHWID3", .sub_index = 3, .number = 10126, .kind = ValueKind::kAscii, .size = 17},
    {.name = "VERSIONINFOSUBINPOUTPSWREV3", .sub_index = 3, .number = 10127, .kind = ValueKind::kAscii, .size = 17},
    {.name = "VERSIONINFOSUBINPOUTPSWID3", .sub_index = 3, .number = 10128, .kind = ValueKind::kAscii, .size = 17},
    {.name = "VERSIONINFOSUBINPOUTPPRODID3", .sub_index = 3, .number = 10129, .kind = ValueKind::kAscii, .size = 17},
    {.name = "VERSIONINFOSUBINPOUTPTYPE4", .sub_index = 4, .number = 10124, .kind = ValueKind::kEnum, .size = 1, .codes = kVERSIONINFOSUBINPOUTPTYPE4Codes},
    {.name = "VERSIONINFOSUBINPOUTPHWREV4", .sub_index = 4, .number = 10125, .kind = ValueKind::kAscii, .size = 17},
    {.name = "VERSIONINFOSUBINPOUTPHWID4", .sub_index = 4, .number = 10126, .kind = ValueKind::kAscii, .size = 17},
    {.name = "VERSIONINFOSUBINPOUTPSWREV4", .sub_index = 4, .number = 10127, .kind = ValueKind::kAscii, .size = 17},
    {.name = "VERSIONINFOSUBINPOUTPSWID4", .sub_index = 4, .number = 10128, .kind = ValueKind::kAscii, .size = 17},
    {.name = "VERSIONINFOSUBINPOUTPPRODID4", .sub_index = 4, .number = 10129, .kind = ValueKind::kAscii, .size = 17},
    {.name = "VERSIONINFODEVICESW", .table = 2, .number = 10141, .kind = ValueKind::kAscii, .size = 16},
};
// clang-format on

}  // namespace

// Returns a span over every row in table order. The array has static storage, so the pointers
// ParameterIndex keeps stay valid. Rows may share a number when the table or sub-index differs, as
// HWBLOCKTABLEENTRY2 to 4 all use number 2. A repeated name or an identical table, sub-index and
// number leaves only the first such row reachable through the index.
std::span<const ParameterDef> Parameters() {
  return kParameters;
}

}  // namespace sim
