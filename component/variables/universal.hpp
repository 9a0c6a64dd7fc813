// HART universal and common-practice variables, and the HART code tables.
//
// HART standard texts are in the leading-English form; the device's own texts (labels of the
// device's parameters, the bits of the device-specific status bytes) are tagged.
#pragma once

#include "frame/rows.hpp"
#include "variables/common.hpp"
#include "variables/hart_code_tables.hpp"
#include "variables/presets.hpp"

namespace cv80 {

// The device's identity as the HART tables know it.
inline constexpr std::int32_t kManufacturerCode = 106;
// Serves twice: as the only code in kOwnDeviceType and as the code_limit of device_type, so that
// variable's range ends exactly at its one entry. kManufacturerCode above plays the same double
// part for manufacturer_id and private_label_distributor. Changing either constant moves the entry
// and the limit together, which keeps the two from drifting apart.
inline constexpr std::int32_t kDeviceTypeCode = 180;

// One-entry table shared by manufacturer_id and private_label_distributor. Both set code_limit to
// kManufacturerCode, so the only code they can show is the one listed here. Its text carries no
// language tags.
inline constexpr EnumDef kOwnManufacturer[] = {{kManufacturerCode, "Avelund"}};
// Tagged with |en| because it is the device's own text, while kOwnManufacturer above is untagged.
// Holds only kDeviceTypeCode, which device_type also uses as its code_limit.
inline constexpr EnumDef kOwnDeviceType[] = {{kDeviceTypeCode, "|en|CORVANE80"}};

// Code tables that other variables borrow from.
inline constexpr EnumDef kWriteProtectCodes[] = {
    {0, "No|fr|Non|de|Nein|kt|.b.No.e.",
     "Not Write Protected|fr|Non protégé en écriture|de|Nicht schreibgesch.|kt|kakikomikinnsini "
     "naltuteimasenn"},
    {1, "Yes|fr|Oui|de|Ja|kt|.b.Yes.e.",
     "Write Protected|fr|Protégé en écriture|de|Schreibgeschützt|kt|kakikomikinnsi desu"},
    {250, kNotUsedText},
    {251, kNoneText},
    {252, kUnknownText},
    {253, kSpecialText},
};

// The codes are single bits (1, 2, 4), so the table also works as bit texts. device_flags names
// the same three bits in kBorrowedDeviceFlags and takes its texts from here through
// borrow_descriptions_from = "flag_assignment". The CodeTable row passes 4 as code_limit, the
// highest code present. Only entry 1 carries a second, longer text.
inline constexpr EnumDef kFlagAssignments[] = {
    {1, "Multisnsr dev|fr|App multicapteur|de|Mehrsensorengerät|kt|marutisennsa- debaisu",
     "Multi Sensor Field Device|fr|Instrument multicapteur|de|Mehrfachsensor Feldgerät|kt|"
     "marutisennsa- fwi-rudodebaisu"},
    {2,
     "Command #39, EEPROM cntrl, required|fr|Cde 39, EEPROM req|de|Befehl #39, EEPROM Steuerung "
     "benöt.|kt|komanndo #39, .b.EEPROM .e.konntoro-ru, rikuesuto"},
    {4,
     "Protocol bridge dev|fr|Conv protocole|de|Ger.z.Protokollums.|kt|purotokoru buriltuzi "
     "debaisu"},
};

// Codes 0 to 3 and 6 have entries; 4 and 5 do not. The CodeTable row gives 6 as its limit, so the
// special entry falls inside the range. physical_signaling_code borrows texts from this table but
// lists only codes 0, 1 and 2 with limit 2, so codes 3 and 6 stay out of that variable. Only entry
// 3 has a second text.
inline constexpr EnumDef kPhysicalSignalingCodes[] = {
    {0, "Bell 202 current|fr|Courant Bell 202|de|Bell 202 Strom|kt|.b.Bell 202 .e.dennryuu"},
    {1, "Bell 202 voltage|fr|Tension Bell 202|de|Bell 202 Spannung|kt|.b.Bell 202 .e.dennatu"},
    {2, "RS-485|fr|RS 485|kt|.b.RS-485.e."},
    {3, "RS-232|fr|RS 232|de|RS-232|kt|.b.RS-232.e.",
     "Standards designation.|fr|Désignation standard.|de|Standard Schnittstelle.|kt|hyouzyunn "
     "meisyou"},
    {6, kSpecialText},
};

// Used directly by transfer_function rather than borrowed. Its code_limit of 253 covers the
// special entry, so 0, 1 and 253 are in range while 2 to 252 have no text.
inline constexpr EnumDef kTransferFunctions[] = {
    {0, "Linear|fr|Linéaire|de|Linear|kt|rinia"},
    {1, "Sq root|fr|Racine carrée|de|Radiziert|kt|sukuwhea ru-to"},
    {253, kSpecialText},
};

// Two-state table for the online_status Local row, whose code_limit of 1 matches the highest code.
// These texts are plain English with no language tags, unlike the HART tables around them.
inline constexpr EnumDef kOnlineStates[] = {{0, "Offline"}, {1, "Online"}};

// Holds only code 0. response_code sets code_limit 0, so success is the one reply code that this
// table gives a text to.
inline constexpr EnumDef kResponseCodes[] = {{0, "Success|fr|Succès|de|Erfolg|kt|seikou"}};

// The borrowing variables name only the codes; their texts come from the tables above.
inline constexpr EnumDef kBorrowedSignalingCodes[] = {{0, ""}, {1, ""}, {2, ""}};
// These bits match codes 1, 2 and 4 of kFlagAssignments. The empty texts come from that table,
// because device_flags names it in borrow_descriptions_from. has_status_classes is false on each,
// so unlike the status bits below these carry no status classes. The bit_limit of 4 on
// device_flags is the highest of the three bits.
inline constexpr BitDef kBorrowedDeviceFlags[] = {
    {.bit = 1, .text = "", .has_status_classes = false},
    {.bit = 2, .text = "", .has_status_classes = false},
    {.bit = 4, .text = "", .has_status_classes = false},
};

// Status bits. Communication errors are hardware faults the host may retry past.
inline constexpr Flags kCommError{kStatusHardware, kStatusCorrectable};

// Five bits have entries: 0x02, 0x08, 0x10, 0x20 and 0x40, each tagged kCommError. 0x01, 0x04 and
// 0x80 have none. comm_status takes 64 (0x40) as bit_limit, the highest bit listed. This is the
// same pattern as device_status, which takes 128 for 0x80.
inline constexpr BitDef kCommStatusBits[] = {
    {0x02, "Buffer overflow|fr|Débordement de tampon|de|Pufferüberlauf|kt|baltufa o-ba-huro-",
     kCommError},
    {0x08, "Longitudinal parity error|fr|Erreur de parité longitudinale|de|Längsparitätsfehler",
     kCommError},
    {0x10, "Framing error|fr|Erreur de trame|de|Rahmenfehler|kt|hure-minngu era-", kCommError},
    {0x20, "Overrun error|fr|Erreur de débordement|de|Überlauffehler|kt|o-ba-rann era-",
     kCommError},
    {0x40, "Vertical parity error|fr|Erreur de parité verticale|de|Querparitätsfehler", kCommError},
};

// Limits and saturation set the second output flag; fixed mode sets the first.
inline constexpr OutputStatusDef kPrimaryLimit{0, false, true};
// Has the same flags as kPrimaryLimit (second set, first clear) but a different first field. The
// comment above ties the second flag to limits and saturation. kPrimaryLimit covers device_status
// bits 0x01 and 0x02; this one covers bit 0x04.
inline constexpr OutputStatusDef kAnalogSaturated{2, false, true};
// Shares its first field with kAnalogSaturated and flips both flags, so bit 0x08 of device_status
// sets only the first flag. The two defs differ only in which flag is true, so an entry for fixed
// mode must use this one and an entry for saturation the other.
inline constexpr OutputStatusDef kAnalogFixed{2, true, false};

// Covers all eight bits from 0x01 up to 0x80 in ascending order, unlike the device-specific bytes
// below, which run from the highest bit down. The first four entries leave their status classes
// empty ({}) and give an output status def instead; the last four give classes only. Bit 0x40
// alone adds kStatusIgnoreInTemporaryMaster on top of kStatusMisc. device_status uses 128 as
// bit_limit, matching the top bit 0x80.
inline constexpr BitDef kDeviceStatusBits[] = {
    {0x01,
     "Process applied to the primary variable is outside the operating limits of the field "
     "device|fr|Le procédé appliqué à la variable primaire est hors des limites de "
     "fonctionnement de l'instrument de terrain|de|Der auf die Primärvariable wirkende Prozess "
     "liegt außerhalb der Betriebsgrenzen des Feldgeräts|kt|puraimari hennsuuni kuwawaru "
     "purosesuga fwi-rudodebaisuno dousa gennkaiwo koeteimasu",
     {},
     kPrimaryLimit},
    {0x02,
     "Process applied to the non-primary variable is outside the operating limits of the field "
     "device|fr|Le procédé appliqué à une variable non primaire est hors des limites de "
     "fonctionnement de l'instrument de terrain|de|Der auf eine Nicht-Primärvariable wirkende "
     "Prozess liegt außerhalb der Betriebsgrenzen des Feldgeräts|kt|puraimari igaino hennsuuni "
     "kuwawaru purosesuga fwi-rudodebaisuno dousa gennkaiwo koeteimasu",
     {},
     kPrimaryLimit},
    {0x04,
     "Analog output 1 and its digital representation are outside the operating range limits, "
     "and not responding to input|fr|La sortie analogique 1 et sa représentation numérique sont "
     "hors des limites de la plage de fonctionnement et ne réagissent pas à l'entrée|de|"
     "Analogausgang 1 und seine digitale Darstellung liegen außerhalb der Grenzen des "
     "Arbeitsbereichs und folgen dem Eingang nicht|kt|anarogu syuturyoku .b.1.e.to sono "
     "dezitarutiga dousa hannino gennkaiwo koe, nyuuryokuni outou siteimasenn",
     {},
     kAnalogSaturated},
    {0x08,
     "Analog output 1 and its digital representation are in fixed mode, and not responsive to "
     "input changes|fr|La sortie analogique 1 et sa représentation numérique sont en mode fixe "
     "et ne réagissent pas aux variations de l'entrée|de|Analogausgang 1 und seine digitale "
     "Darstellung sind im Festwertbetrieb und folgen Änderungen des Eingangs nicht|kt|anarogu "
     "syuturyoku .b.1.e.to sono dezitarutiga kotei mo-dode, nyuuryokuno hennkani outou "
     "siteimasenn",
     {},
     kAnalogFixed},
    {0x10,
     "Field device has more status available|fr|L'instrument de terrain dispose d'informations "
     "d'état supplémentaires|de|Das Feldgerät hat weitere Statusinformationen|kt|"
     "fwi-rudodebaisuni tuikano sute-tasuga arimasu",
     {kStatusMore}},
    {0x20,
     "A reset or self test of the field device has occurred, or power has been removed and "
     "reapplied|fr|Une réinitialisation ou un autotest de l'instrument de terrain a eu lieu, ou "
     "l'alimentation a été coupée puis rétablie|de|Das Feldgerät wurde zurückgesetzt oder hat "
     "einen Selbsttest ausgeführt, oder die Versorgung wurde ab- und wieder zugeschaltet|kt|"
     "fwi-rudodebaisuno riseltuto matawa serufutesutoga okonawaretaka, denngennga setudann "
     "sare saitounyuu saremasita",
     {kStatusMisc}},
    {0x40,
     "A modification has been made to the configuration of the field device|fr|La "
     "configuration de l'instrument de terrain a été modifiée|de|Die Konfiguration des "
     "Feldgeräts wurde geändert",
     {kStatusMisc, kStatusIgnoreInTemporaryMaster}},
    {0x80,
     "Field device has malfunctioned due to a hardware error or failure|fr|L'instrument de "
     "terrain présente un dysfonctionnement dû à une erreur ou à une défaillance matérielle|de|"
     "Das Feldgerät ist wegen eines Hardwarefehlers oder -ausfalls gestört|kt|ha-dowheano era- "
     "matawa kosyouniyori fwi-rudodebaisuga godousa siteimasu",
     {kStatusMore}},
};

// Device-specific status bytes (command 48), each bit from the highest to the lowest.
inline constexpr Flags kHw{kStatusHardware};
// The software counterpart of kHw. In kStatusByte0 the two alternate from 0x80 down to 0x02, so
// exchanging one for the other changes the class of a single bit only.
inline constexpr Flags kSw{kStatusSoftware};
// State alone, without kStatusCorrectable. It is given to the S-DAT and T-DAT save/load bits and
// to the DEV. bits of bytes 22 to 24, while kNotice adds the correctable class.
inline constexpr Flags kState{kStatusState};
// State plus kStatusCorrectable, the same correctable class that kCommError pairs with hardware.
// Every bit of bytes 6, 7, 8 and 14 to 17 uses it.
inline constexpr Flags kNotice{kStatusState, kStatusCorrectable};
// Event rather than state, plus correctable. It is given to the ZERO ADJ., EPD ADJ. and WALL
// THICKNESS CALIBR. NOT OK bits in bytes 11, 20, 21 and 22, while the matching RUNNING bits use
// kNotice.
inline constexpr Flags kFailedAdjustment{kStatusEvent, kStatusCorrectable};
// Adds kStatusProcess to kNotice. kStatusByte9 is the only byte that uses it: for the carrier
// temperature limits and the fluid temperature maximum. FLUIDTEMP. MIN instead spells out process
// and state and leaves out the correctable class.
inline constexpr Flags kProcessNotice{kStatusState, kStatusProcess, kStatusCorrectable};

// The first byte of the device-specific run. kHw and kSw alternate from 0x80 down to 0x02, and
// 0x01 (CRITICAL FAIL) is hardware too. Every byte through kStatusByte23 lists all eight bits
// except kStatusByte12, which lists six. This matches the bit_limit of 128 each of them gets in
// the table below.
inline constexpr BitDef kStatusByte0[] = {
    {0x80, "|en|COM HW-ROM/RAM", kHw}, {0x40, "|en|COM SW-EEPROM", kSw},
    {0x20, "|en|COM HW-EEPROM", kHw},  {0x10, "|en|AMP SW-ROM/RAM", kSw},
    {0x08, "|en|AMP HW-ROM/RAM", kHw}, {0x04, "|en|AMP SW-EEPROM", kSw},
    {0x02, "|en|AMP HW-EEPROM", kHw},  {0x01, "|en|CRITICAL FAIL", kHw},
};
// Bit 0x20's text, A/C COMPATIB, appears again at 0x10 of kStatusByte3, so the text alone does not
// tell which byte raised it; only the byte and mask do. 0x01 (COM SW-ROM/RAM) continues the COM
// entries of byte 0, with the software class.
inline constexpr BitDef kStatusByte1[] = {
    {0x80, "|en|HW-0 SUBMODUL", kHw}, {0x40, "|en|HW-COMMODUL", kHw},
    {0x20, "|en|A/C COMPATIB", kHw},  {0x10, "|en|TRANSM SW-DAT", kSw},
    {0x08, "|en|TRANSM HW-DAT", kHw}, {0x04, "|en|SENSOR SW-DAT", kSw},
    {0x02, "|en|SENSOR HW-DAT", kHw}, {0x01, "|en|COM SW-ROM/RAM", kSw},
};
// Every bit is hardware class. The up/down pairs sit three bits apart: UP 90 at 0x10 and DOWN 90
// at 0x02, UP/DOWN CH1 93 at 0x20 and 0x04, and UP/DOWN CH2 93 at 0x40 and 0x08. For example, 0x02
// shifted left by 3 gives 0x10.
inline constexpr BitDef kStatusByte2[] = {
    {0x80, "|en|SENSOR INCOMPATIBLE 90", kHw}, {0x40, "|en|SENSOR UP CH2 93", kHw},
    {0x20, "|en|SENSOR UP CH1 93", kHw},       {0x10, "|en|SENSOR UP 90", kHw},
    {0x08, "|en|SENSOR DOWN CH2 93", kHw},     {0x04, "|en|SENSOR DOWN CH1 93", kHw},
    {0x02, "|en|SENSOR DOWN 90", kHw},         {0x01, "|en|HW-1SUBMODUL", kHw},
};
// Mixes three classes: SAVE and LOAD T-DAT are kState, CHECKSUM TOT. is kSw and the rest are kHw.
// The SAVE, LOAD and NO HW triple at 0x80, 0x40 and 0x20 mirrors the S-DAT triple at 0x04, 0x02
// and 0x01 of kStatusByte4, shifted up by five bits (0x04 << 5 = 0x80).
inline constexpr BitDef kStatusByte3[] = {
    {0x80, "|en|SAVE T-DAT", kState},
    {0x40, "|en|LOAD T-DAT", kState},
    {0x20, "|en|T-DAT NO HW", kHw},
    {0x10, "|en|A/C COMPATIB", kHw},
    {0x08, "|en|CHECKSUM TOT.", kSw},
    {0x04, "|en|GAIN ERROR AMP", kHw},
    {0x02, "|en|SENSOR INCOMPATIBLE CH2 93", kHw},
    {0x01, "|en|SENSOR INCOMPATIBLE CH1 93", kHw},
};
// Bits 0x20 and 0x10 share the text COMMUNIC I/O and are both hardware class, so only the mask
// tells them apart. The S-DAT save and load bits are kState; the rest are kHw.
inline constexpr BitDef kStatusByte4[] = {
    {0x80, "|en|REF.VOLT COM", kHw},  {0x40, "|en|POWER BRK.DWN.", kHw},
    {0x20, "|en|COMMUNIC I/O", kHw},  {0x10, "|en|COMMUNIC I/O", kHw},
    {0x08, "|en|COMMUNIC. AMP", kHw}, {0x04, "|en|SAVE S-DAT", kState},
    {0x02, "|en|LOAD S-DAT", kState}, {0x01, "|en|S-DAT NO HW", kHw},
};
inline constexpr BitDef kStatusByte5[] = {
    {0x80, "|en|STACK CURR 1", kNotice}, {0x40, "|en|H-VOLT COMMUNIC.", kHw},
    {0x20, "|en|L-VOLT COMMUNIC.", kHw}, {0x10, "|en|H-VOLT AMPLIFIER", kHw},
    {0x08, "|en|L-VOLT AMPLIFIER", kHw}, {0x04, "|en|H-VOLT P-SUPP", kHw},
    {0x02, "|en|L-VOLT P-SUPP", kHw},    {0x01, "|en|TOL.COIL CURR.", kHw},
};
// Every bit is kNotice. Stacked current outputs 2, 3 and 4 sit at 0x01, 0x02 and 0x04, and
// frequency outputs 1 to 4 sit at 0x08 to 0x40. Current output 1 is 0x80 of kStatusByte5, so an
// output's number does not map to one fixed mask across bytes.
inline constexpr BitDef kStatusByte6[] = {
    {0x80, "|en|STACK PULSE 1", kNotice},   {0x40, "|en|STACK FREQ.OUT4", kNotice},
    {0x20, "|en|STACK FREQ.OUT3", kNotice}, {0x10, "|en|STACK FREQ.OUT2", kNotice},
    {0x08, "|en|STACK FREQ.OUT1", kNotice}, {0x04, "|en|STACK CURR.OUT4", kNotice},
    {0x02, "|en|STACK CURR.OUT3", kNotice}, {0x01, "|en|STACK CURR.OUT2", kNotice},
};
// Every bit is kNotice. Stacked pulses 2 to 4 continue from byte 6 in the low three bits (PULSE 2
// at 0x01). Range currents 1 to 4 rise from 0x08 to 0x40, one output per bit, and RANGE FREQ 1
// takes 0x80.
inline constexpr BitDef kStatusByte7[] = {
    {0x80, "|en|RANGE FREQ 1", kNotice},  {0x40, "|en|RANGE CURR 4", kNotice},
    {0x20, "|en|RANGE CURR 3", kNotice},  {0x10, "|en|RANGE CURR 2", kNotice},
    {0x08, "|en|RANGE CURR 1", kNotice},  {0x04, "|en|STACK PULSE 4", kNotice},
    {0x02, "|en|STACK PULSE 3", kNotice}, {0x01, "|en|STACK PULSE 2", kNotice},
};
// Every bit is kNotice, including TOT. OVERFLOW at 0x80. Range frequencies 2 to 4 fill 0x01 to
// 0x04, following RANGE FREQ 1 at 0x80 of byte 7. Range pulses 1 to 4 take 0x08 to 0x40.
inline constexpr BitDef kStatusByte8[] = {
    {0x80, "|en|TOT. OVERFLOW", kNotice}, {0x40, "|en|RANGE PULSE 4", kNotice},
    {0x20, "|en|RANGE PULSE 3", kNotice}, {0x10, "|en|RANGE PULSE 2", kNotice},
    {0x08, "|en|RANGE PULSE 1", kNotice}, {0x04, "|en|RANGE FREQ 4", kNotice},
    {0x02, "|en|RANGE FREQ 3", kNotice},  {0x01, "|en|RANGE FREQ 2", kNotice},
};
// Two sensor defect bits at 0x80 and 0x40 are kHw, and the frequency limit bits at 0x02 and 0x01
// are kNotice. The four temperature bits between them carry the process class.
inline constexpr BitDef kStatusByte9[] = {
    {0x80, "|en|OUTL.SENS.DEF.", kHw},
    {0x40, "|en|INL.SENS.DEF.", kHw},
    {0x20, "|en|CARR.TEMP.MAX", kProcessNotice},
    {0x10, "|en|CARR.TEMP.MIN", kProcessNotice},
    {0x08, "|en|FLUIDTEMP. MAX", kProcessNotice},
    {0x04, "|en|FLUIDTEMP. MIN", {kStatusProcess, kStatusState}},
    {0x02, "|en|UPP.FREQ. LIMIT", kNotice},
    {0x01, "|en|LOW.FREQ. LIMIT", kNotice},
};
// EMPTY PIPE at 0x80 is kNotice. The same text is also bit 0x01 of kStatusByte19, again with
// kNotice. The remaining seven bits are hardware class.
inline constexpr BitDef kStatusByte10[] = {
    {0x80, "|en|EMPTY PIPE", kNotice},        {0x40, "|en|SIGNAL TOO LOW CH2 93", kHw},
    {0x20, "|en|SIGNAL TOO LOW CH1 93", kHw}, {0x10, "|en|SIGNAL TOO LOW 90", kHw},
    {0x08, "|en|COMMUNIC. DSP", kHw},         {0x04, "|en|AMP.FAULT CH3", kHw},
    {0x02, "|en|AMP.FAULT CH2", kHw},         {0x01, "|en|SEN.ASY.EXCEED", kHw},
};
// BATCH TIME at 0x40 appears again at 0x02 of kStatusByte12, and the two EPD FULL entries differ
// only in ? against =, so texts are not unique keys. The two adjustment-failure bits use
// kFailedAdjustment; the rest use kNotice. The next byte, kStatusByte12, defines six bits and
// leaves out 0x08 and 0x04, yet still takes 128 as bit_limit.
inline constexpr BitDef kStatusByte11[] = {
    {0x80, "|en|BATCH QUANTITY", kNotice},
    {0x40, "|en|BATCH TIME", kNotice},
    {0x20, "|en|EPD FULL?EMPTY", kNotice},
    {0x10, "|en|EPD FULL=EMPTY", kNotice},
    {0x08, "|en|EPD FAILURE", kNotice},
    {0x04, "|en|EPD ADJ. NOT OK", kFailedAdjustment},
    {0x02, "|en|ZERO ADJ. NOT OK", kFailedAdjustment},
    {0x01, "|en|FLOW RANGE", kNotice},
};
// Bits 0x08 and 0x04 of this byte carry nothing.
inline constexpr BitDef kStatusByte12[] = {
    {0x80, "|en|DOWNLOAD ACTIVE", kNotice},
    {0x40, "|en|SOUND VELOC.RANGE CH2 93", kNotice},
    {0x20, "|en|SOUND VELOC.RANGE CH1 93", kNotice},
    {0x10, "|en|SOUND VELOC.RANGE 90", kNotice},
    {0x02, "|en|BATCH TIME", kNotice},
    {0x01, "|en|PROGRESS NOTE", kNotice},
};
// Every bit is kNotice. BATCH RUNNING appears twice, at 0x10 and at 0x04, so only the mask tells
// the two apart. EPD ADJ.RUNNING at 0x02 is the running counterpart of the failed EPD adjustment
// in kStatusByte11.
inline constexpr BitDef kStatusByte13[] = {
    {0x80, "|en|GAIN RED.IMPOS", kNotice},  {0x40, "|en|TUBE NOT OSC.", kNotice},
    {0x20, "|en|OSC.AMP.LIM.", kNotice},    {0x10, "|en|BATCH RUNNING", kNotice},
    {0x08, "|en|BATCH HOLD", kNotice},      {0x04, "|en|BATCH RUNNING", kNotice},
    {0x02, "|en|EPD ADJ.RUNNING", kNotice}, {0x01, "|en|UPLOAD ACTIVE", kNotice},
};
// Every bit is kNotice. SIM.CURR.OUT 1 sits at 0x80 here, while outputs 2 to 4 are the low three
// bits of kStatusByte15. The POS.ZERO-RET. and INITIALIZATION entries repeat the 90 / 93 CH1 / CH2
// split seen in kStatusByte2.
inline constexpr BitDef kStatusByte14[] = {
    {0x80, "|en|SIM.CURR.OUT 1", kNotice},        {0x40, "|en|POS.ZERO-RET.CH1&CH2 93", kNotice},
    {0x20, "|en|POS.ZERO-RET.CH2 93", kNotice},   {0x10, "|en|POS.ZERO-RET.CH1 93", kNotice},
    {0x08, "|en|POS.ZERO-RET.", kNotice},         {0x04, "|en|INITIALIZATION CH2 93", kNotice},
    {0x02, "|en|INITIALIZATION CH1 93", kNotice}, {0x01, "|en|INITIALIZATION 90", kNotice},
};
// Every bit is kNotice. Simulated frequency outputs 1 to 4 take 0x08 to 0x40. SIM.PULSE 1 at 0x80
// continues with pulses 2 to 4 in the low three bits of kStatusByte16.
inline constexpr BitDef kStatusByte15[] = {
    {0x80, "|en|SIM.PULSE 1", kNotice},    {0x40, "|en|SIM.FREQ.OUT 4", kNotice},
    {0x20, "|en|SIM.FREQ.OUT 3", kNotice}, {0x10, "|en|SIM.FREQ.OUT 2", kNotice},
    {0x08, "|en|SIM.FREQ.OUT 1", kNotice}, {0x04, "|en|SIM.CURR.OUT 4", kNotice},
    {0x02, "|en|SIM.CURR.OUT 3", kNotice}, {0x01, "|en|SIM.CURR.OUT 2", kNotice},
};
// Every bit is kNotice. SIM.STAT./REL.OUT 1 is 0x80 here, with outputs 2 to 4 in the low bits of
// kStatusByte17. The plain SIM.STAT.OUT 1 to 4 take 0x08 to 0x40 of this byte.
inline constexpr BitDef kStatusByte16[] = {
    {0x80, "|en|SIM.STAT./REL.OUT 1", kNotice}, {0x40, "|en|SIM.STAT.OUT 4", kNotice},
    {0x20, "|en|SIM.STAT.OUT 3", kNotice},      {0x10, "|en|SIM.STAT.OUT 2", kNotice},
    {0x08, "|en|SIM.STAT.OUT 1", kNotice},      {0x04, "|en|SIM.PULSE 4", kNotice},
    {0x02, "|en|SIM.PULSE 3", kNotice},         {0x01, "|en|SIM.PULSE 2", kNotice},
};
// Every bit is kNotice. Simulated current inputs 1 to 4 take 0x08 to 0x40. SIM.STATUS.IN 1 at 0x80
// continues with inputs 2 to 4 in the low three bits of kStatusByte18.
inline constexpr BitDef kStatusByte17[] = {
    {0x80, "|en|SIM.STATUS.IN 1", kNotice},     {0x40, "|en|SIM.CURR.IN 4", kNotice},
    {0x20, "|en|SIM.CURR.IN 3", kNotice},       {0x10, "|en|SIM.CURR.IN 2", kNotice},
    {0x08, "|en|SIM.CURR.IN 1", kNotice},       {0x04, "|en|SIM.STAT./REL.OUT 4", kNotice},
    {0x02, "|en|SIM.STAT./REL.OUT 3", kNotice}, {0x01, "|en|SIM.STAT./REL.OUT 2", kNotice},
};
// The two SIM.MEASUR. channel bits spell out software plus state, so unlike kNotice they carry no
// correctable class. The other six bits use kNotice.
inline constexpr BitDef kStatusByte18[] = {
    {0x80, "|en|SIM.MEASUR.CH2", {kStatusSoftware, kStatusState}},
    {0x40, "|en|SIM.MEASUR.CH1", {kStatusSoftware, kStatusState}},
    {0x20, "|en|SIM.MASSFLOW", kNotice},
    {0x10, "|en|SIM.MEASURAND 90", kNotice},
    {0x08, "|en|SIM.FAILSAFE", kNotice},
    {0x04, "|en|SIM.STATUS.IN 4", kNotice},
    {0x02, "|en|SIM.STATUS.IN 3", kNotice},
    {0x01, "|en|SIM.STATUS.IN 2", kNotice},
};
// FLUID INHOM. at 0x04 is the only entry here with the process class alone, without state or
// correctable. The other seven bits use kNotice.
inline constexpr BitDef kStatusByte19[] = {
    {0x80, "|en|DENS.DEV. LIMIT", kNotice}, {0x40, "|en|M.FL.DEV. LIMIT", kNotice},
    {0x20, "|en|FLOW LIMIT", kNotice},      {0x10, "|en|NOISE LIM.CH1", kNotice},
    {0x08, "|en|NOISE LIM.CH0", kNotice},   {0x04, "|en|FLUID INHOM.", {kStatusProcess}},
    {0x02, "|en|EXC.CURR. LIMIT", kNotice}, {0x01, "|en|EMPTY PIPE", kNotice},
};
// ZERO ADJ.NOT OK at 0x20 is the only kFailedAdjustment bit here; the running and limit bits
// around it are kNotice. The CH1 93 running bit at 0x80 continues with CH2 and CH1&CH2 at 0x01 and
// 0x02 of kStatusByte21.
inline constexpr BitDef kStatusByte20[] = {
    {0x80, "|en|ZERO ADJ.RUNNING CH1 93", kNotice},   {0x40, "|en|MEAS.FLUID RUNNING", kNotice},
    {0x20, "|en|ZERO ADJ.NOT OK", kFailedAdjustment}, {0x10, "|en|ZERO ADJ.RUNNING", kNotice},
    {0x08, "|en|EL.DYN.SENS. LIMIT", kNotice},        {0x04, "|en|T.DAMP.DEV. LIMIT", kNotice},
    {0x02, "|en|TEMP.DEV. LIMIT", kNotice},           {0x01, "|en|REF.D.DEV. LIMIT", kNotice},
};
// The failed zero adjustments for CH1, CH2 and both channels use kFailedAdjustment at 0x04, 0x08
// and 0x10; the running bits are kNotice. WALL THICKNESS CALIBR.RUN CH1 93 sits at 0x80, and its
// CH2 partner at 0x01 of kStatusByte22.
inline constexpr BitDef kStatusByte21[] = {
    {0x80, "|en|WALL THICKNESS CALIBR.RUN CH1 93", kNotice},
    {0x40, "|en|WALL THICKNESS MEAS.RUN CH2 93", kNotice},
    {0x20, "|en|WALL THICKNESS MEAS.RUN CH1 93", kNotice},
    {0x10, "|en|ZERO ADJ.CH1&CH2 NOT OK", kFailedAdjustment},
    {0x08, "|en|ZERO ADJ.CH2 NOT OK", kFailedAdjustment},
    {0x04, "|en|ZERO ADJ.CH1 NOT OK", kFailedAdjustment},
    {0x02, "|en|ZERO ADJ.RUNNING CH1&CH2 93", kNotice},
    {0x01, "|en|ZERO ADJ.RUNNING CH2 93", kNotice},
};
// Uses three classes. The DEV. and 2ND MODULE bits are kState. The two F-CHIP bits and the
// calibration-running bit are kNotice. The two wall-thickness calibration failures are
// kFailedAdjustment.
inline constexpr BitDef kStatusByte22[] = {
    {0x80, "|en|DEV. FLOW VEL. CH1", kState},
    {0x40, "|en|DEV. VOL. FLOW CH1", kState},
    {0x20, "|en|SW-F-CHIP", kNotice},
    {0x10, "|en|HW-F-CHIP", kNotice},
    {0x08, "|en|2ND MODULE NO APP.", kState},
    {0x04, "|en|WALL THICKNESS CALIBR.CH2 NOT OK", kFailedAdjustment},
    {0x02, "|en|WALL THICKNESS CALIBR.CH1 NOT OK", kFailedAdjustment},
    {0x01, "|en|WALL THICKNESS CALIBR.RUN CH2 93", kNotice},
};
// Every bit is kState. CH2 deviation bits take 0x10 to 0x80 and CH1 bits take 0x01 to 0x08; CH1's
// flow velocity and volume flow sit at 0x80 and 0x40 of kStatusByte22. The last two CH2 entries
// follow in kStatusByte24, whose five bits (0x01 to 0x10) match its row's bit_limit of 16.
inline constexpr BitDef kStatusByte23[] = {
    {0x80, "|en|DEV. SOUND VEL. CH2", kState}, {0x40, "|en|DEV. SIGNAL CH2", kState},
    {0x20, "|en|DEV. FLOW VEL. CH2", kState},  {0x10, "|en|DEV. VOL. FLOW CH2", kState},
    {0x08, "|en|DEV. CC.COEF. CH1", kState},   {0x04, "|en|DEV. TRAN.TIME CH1", kState},
    {0x02, "|en|DEV. SOUND VEL. CH1", kState}, {0x01, "|en|DEV. SIGNAL CH1", kState},
};
// The last byte uses only its five lowest bits.
inline constexpr BitDef kStatusByte24[] = {
    {0x10, "|en|DEV. AVG. SOUND VEL.", kState}, {0x08, "|en|DEV. AVG. FLOW VEL.", kState},
    {0x04, "|en|DEV. AVG. VOL. FLOW", kState},  {0x02, "|en|DEV. CC.COEF. CH2", kState},
    {0x01, "|en|DEV. TRAN.TIME CH2", kState},
};

// The status bytes that carry a help text share it; only the byte number differs.
#define CV80_STATUS_BYTE_HELP(byte)                                                               \
  "Field Device Specific Status Byte " byte                                                       \
  "- Data that has Field Device status information relating to: failures / warnings / status of " \
  "process's.|fr|Octet d'état spécifique à l'instrument " byte                                    \
  "- Données d'état de l'instrument de terrain relatives aux défaillances / avertissements / " \
  "états du procédé.|de|Gerätespezifisches Statusbyte " byte                                      \
  "- Daten mit Statusinformationen des Feldgeräts zu: Ausfällen / Warnungen / "                 \
  "Prozesszuständen.|kt|fwi-rudodebaisu koyuu sute-tasu baito .b." byte                           \
  ".e.- kosyou / keikoku / purosesuno zyoutaini kannsuru fwi-rudodebaisuno sute-tasu zyouhouwo "  \
  "fukumu de-ta."

/// A device-specific status byte of command 48.
constexpr VariableRow StatusByte(std::string_view name, std::string_view label,
                                 std::optional<std::string_view> help, std::int32_t bit_limit,
                                 std::span<const BitDef> bits) {
  // Builds the row that every device-specific status byte shares: read-only, one byte,
  // bit-enumerated, and in the device, diagnostic and dynamic classes. Only the name, label,
  // optional help, bit_limit and bit table vary per call. Every call in the table passes the
  // highest mask present as bit_limit: 128 for 0x80, or 16 for kStatusByte24's top bit 0x10. Being
  // constexpr, it runs during the constant initialization of kUniversalVariables.
  return {.name = name,
          .shape = Shape::Hart,
          .label = label,
          .help = help,
          .classes = {kClassDevice, kClassDiagnostic, kClassDynamic},
          .handling = kReadOnly,
          .type = ddc::kBitEnumeratedType,
          .size = 1,
          .bit_limit = bit_limit,
          .bits = bits};
}

/// A HART code table: a host-side enumeration that other variables and command 15 refer to.
constexpr VariableRow CodeTable(std::string_view name, std::int32_t code_limit,
                                std::span<const EnumDef> entries) {
  // Rows built here get no label, help or handling; they take only kClassLocal, with classes_last
  // set. The write_protect_code, flag_assignment and physical_signaling_codes calls each pass the
  // top code of their entries as code_limit: 253, 4 and 6. Other rows refer to these tables by the
  // names given here through borrow_descriptions_from, so renaming a table means renaming those
  // references too.
  return {.name = name,
          .shape = Shape::Hart,
          .classes = {kClassLocal},
          .classes_last = true,
          .type = ddc::kEnumeratedType,
          .size = 1,
          .code_limit = code_limit,
          .entries = entries};
}

// Attached as post_read to manufacturer_id. Being an inline constexpr array, it has static
// storage, so any view the row keeps of it stays valid for the program's life.
inline constexpr std::string_view kManufacturerIdPostRead[] = {"update_online_status"};
// Attached as post_read only to device_status, the row built from kDeviceStatusBits. Apart from
// manufacturer_id, no other row in the table names a post-read action.
inline constexpr std::string_view kDeviceStatusPostRead[] = {"header_status_update"};

// The rows run in order: four code tables, then the host and local universal variables, then
// device-specific status bytes 0 to 24. CV80_STATUS_BYTE_HELP places its argument between adjacent
// literals, so HELP("15") yields "Field Device Specific Status Byte 15- Data ..." in each
// language. Bytes 0 to 5 get 1 to 6, bytes 6 to 16 get 15 to 25, and bytes 17 to 24 have no help.
// The max of 16777215 on final_assembly_number is 2^24 − 1, the largest value its 3 bytes hold.
inline constexpr VariableRow kUniversalVariables[] = {
    CodeTable("company_identification_code", 253, kManufacturerCodes),
    CodeTable("write_protect_code", 253, kWriteProtectCodes),
    CodeTable("flag_assignment", 4, kFlagAssignments),
    CodeTable("physical_signaling_codes", 6, kPhysicalSignalingCodes),
    Host({.name = "transfer_function",
          .label = "Xfer fnctn|fr|Fonct tr|de|Uebertr.funkt.|kt|dennsou taipu",
          .help =
              "Transfer Function- Relationship between the primary variable and the analog output "
              "of the field device.|fr|Fonction de transfert- Relation entre la variable primaire "
              "et la sortie analogique de l'instrument de terrain.|de|Übertragungsfunktion- "
              "Zusammenhang zwischen der Primärvariablen und dem Analogausgang des "
              "Feldgeräts.|kt|dennsou taipu- puraimari hennsuuto fwi-rudodebaisuno anarogu "
              "syuturyokutono kannkei.",
          .classes = {kClass4},
          .handling = kReadOnly,
          .type = ddc::kEnumeratedType,
          .size = 1,
          .code_limit = 253,
          .entries = kTransferFunctions}),
    Host({.name = "flow_percent_range",
          .label = "PV % rnge|fr|% échelle VP|de|PV % Meßspanne|kt|.b.PV %.e.rennzi",
          .help =
              "Percent of Range- Primary variable as a percentage of the range between the lower "
              "and the upper range value.|fr|Pourcentage d'échelle- Variable primaire en "
              "pourcentage de l'échelle comprise entre la valeur basse et la valeur haute "
              "d'échelle.|de|Prozent des Messbereichs- Primärvariable in Prozent des Bereichs "
              "zwischen Messanfang und Messende.|kt|.b.PV %.e.rennzi- kagenn rennzitito zyougenn "
              "rennzitino aidano hannini taisuru puraimari hennsuuno pa-senntoti.",
          .classes = {kClassDynamic, kClassFunctionBlock},
          .unit = {.kind = Unit::Constant, .text = "%|kt|%"},
          .type = ddc::kFloatType,
          .display_format = ".2f",
          .edit_format = ".2f"}),
    Local({.name = "online_status",
           .type = ddc::kEnumeratedType,
           .size = 1,
           .code_limit = 1,
           .entries = kOnlineStates}),
    Host({.name = "response_code",
          .help =
              "Response Code- Code in every reply that tells whether the field device executed "
              "the command and, if not, why.|fr|Code de réponse- Code présent dans chaque réponse "
              "qui indique si l'instrument de terrain a exécuté la commande et, sinon, "
              "pourquoi.|de|Antwortcode- Code in jeder Antwort, der angibt, ob das Feldgerät das "
              "Kommando ausgeführt hat und, falls nicht, warum.",
          .classes = {kClassHart, kClassDiagnostic},
          .type = ddc::kEnumeratedType,
          .size = 1,
          .code_limit = 0,
          .entries = kResponseCodes}),
    Host({.name = "comm_status",
          .help =
              "Communication Status- Errors that the field device detected in the message it "
              "received from the host.|fr|État de la communication- Erreurs que l'instrument de "
              "terrain a détectées dans le message reçu de l'hôte.|de|Kommunikationsstatus- "
              "Fehler, die das Feldgerät in der vom Host empfangenen Nachricht erkannt hat.|kt|"
              "tuusinn sute-tasu- fwi-rudodebaisuga hosutokara zyusinn sita meltuse-zide "
              "kennsyutu sita era-.",
          .classes = {kClassHart, kClassDynamic, kClassDiagnostic},
          .type = ddc::kBitEnumeratedType,
          .size = 1,
          .bit_limit = 64,
          .bits = kCommStatusBits}),
    Host({.name = "device_status",
          .label = "Device status|de|Gerätestatus",
          .help =
              "Field Device Status- Summary of the state of the field device that comes with "
              "every reply.|fr|État de l'instrument- Résumé de l'état de l'instrument de terrain, "
              "transmis avec chaque réponse.|de|Gerätestatus- Zusammenfassung des Zustands des "
              "Feldgeräts, die jeder Antwort beiliegt.|kt|fwi-rudodebaisu sute-tasu- subeteno "
              "outouni fukumareru fwi-rudodebaisuno zyoutaino youyaku.",
          .classes = {kClassHart, kClassDynamic, kClassDiagnostic},
          .handling = kReadOnly,
          .post_read = kDeviceStatusPostRead,
          .type = ddc::kBitEnumeratedType,
          .size = 1,
          .bit_limit = 128,
          .bits = kDeviceStatusBits}),
    Host({.name = "manufacturer_id",
          .label = "Manufacturer|fr|Fabricant|de|Hersteller|kt|me-ka-",
          .help =
              "Manufacturer Identification Code- Identification code of the manufacturer of the "
              "field device.|fr|Code d'identification du fabricant- Code d'identification du "
              "fabricant de l'instrument de terrain.|de|Herstellerkennung- Kenncode des "
              "Herstellers des Feldgeräts.|kt|me-ka- sikibetu ko-do- fwi-rudodebaisuno me-ka-wo "
              "sikibetu suru ko-do.",
          .classes = {kClassHart},
          .handling = kReadOnly,
          .post_read = kManufacturerIdPostRead,
          .type = ddc::kEnumeratedType,
          .size = 1,
          .code_limit = kManufacturerCode,
          .entries = kOwnManufacturer}),
    Host({.name = "device_type",
          .label = "Model|fr|Type d'instrument|de|Gerätetyp|kt|moderu",
          .help =
              "Device Type Code- Code assigned by the manufacturer to identify the model of the "
              "field device.|fr|Code du type d'instrument- Code attribué par le fabricant pour "
              "identifier le modèle de l'instrument de terrain.|de|Gerätetypcode- Vom Hersteller "
              "vergebener Code, der das Modell des Feldgeräts kennzeichnet.|kt|debaisu taipu "
              "ko-do- fwi-rudodebaisuno moderuwo sikibetu surutameni me-ka-ga wariateta ko-do.",
          .classes = {kClassHart},
          .handling = kReadOnly,
          .type = ddc::kEnumeratedType,
          .size = 1,
          .code_limit = kDeviceTypeCode,
          .entries = kOwnDeviceType}),
    Host({.name = "request_preambles",
          .label = "Num req preams|fr|Nbr préamb requis|de|Anz.ben.Einleit.|kt|puriannburusuu",
          .help =
              "Number of Request Preambles- Number of preambles that the field device requires in "
              "a request from the host.|fr|Nombre de préambules requis- Nombre de préambules que "
              "l'instrument de terrain exige dans une requête de l'hôte.|de|Anzahl benötigter "
              "Präambeln- Anzahl der Präambeln, die das Feldgerät in einer Anfrage des Hosts "
              "benötigt.|kt|youkyuu puriannburusuu- fwi-rudodebaisuga hosutokarano youkyuuni "
              "hituyoutosuru puriannburuno kazu.",
          .classes = {kClassHart},
          .handling = kReadOnly,
          .type = ddc::kUnsignedType,
          .size = 1,
          .min = {2},
          .max = {20}}),
    Host({.name = "universal_revision",
          .label = "Universal rev|fr|Indice universel|de|Universal Rev.|kt|yuniba-saru rebizyonn",
          .help =
              "Universal Revision- Revision level of the universal commands that the field device "
              "implements.|fr|Indice universel- Indice de révision des commandes universelles "
              "mises en œuvre par l'instrument de terrain.|de|Universal-Revision- Revisionsstand "
              "der universellen Kommandos, die das Feldgerät unterstützt.|kt|yuniba-saru "
              "rebizyonn- fwi-rudodebaisuga zissou siteiru yuniba-saru komanndono rebizyonn "
              "reberu.",
          .classes = {kClassHart},
          .handling = kReadOnly,
          .type = ddc::kUnsignedType,
          .size = 1,
          .max = {253}}),
    Host({.name = "transmitter_revision",
          .label =
              "Fld dev rev|fr|Indice instrument|de|Feldgeräte Rev.|kt|fwi-rudodebaisu rebizyonn",
          .help =
              "Field Device Revision- Revision level of the command set that is specific to the "
              "field device.|fr|Indice de l'instrument- Indice de révision du jeu de commandes "
              "spécifique à l'instrument de terrain.|de|Feldgeräte-Revision- Revisionsstand des "
              "gerätespezifischen Kommandosatzes des Feldgeräts.|kt|fwi-rudodebaisu rebizyonn- "
              "fwi-rudodebaisu koyuuno komanndo seltutono rebizyonn reberu.",
          .classes = {kClassHart},
          .handling = kReadOnly,
          .type = ddc::kUnsignedType,
          .size = 1,
          .min = {6},
          .max = {8}}),
    Host({.name = "software_revision",
          .label = "Software rev|fr|Indice logiciel|de|Software Rev.|kt|sohutowhea rebizyonn",
          .help =
              "Software Revision- Revision level of the software of the field device.|fr|Indice "
              "logiciel- Indice de révision du logiciel de l'instrument de terrain.|de|Software-"
              "Revision- Revisionsstand der Software des Feldgeräts.|kt|sohutowhea rebizyonn- "
              "fwi-rudodebaisuno sohutowheano rebizyonn reberu.",
          .classes = {kClassDevice},
          .handling = kReadOnly,
          .type = ddc::kUnsignedType,
          .size = 1,
          .max = {253}}),
    Host({.name = "hardware_revision",
          .label = "Hardware rev|fr|Indice matériel|de|Hardware Rev.|kt|ha-dowhea rebizyonn",
          .help =
              "Hardware Revision- Revision level of the hardware of the field device.|fr|Indice "
              "matériel- Indice de révision du matériel de l'instrument de terrain.|de|Hardware-"
              "Revision- Revisionsstand der Hardware des Feldgeräts.|kt|ha-dowhea rebizyonn- "
              "fwi-rudodebaisuno ha-dowheano rebizyonn reberu.",
          .classes = {kClassDevice},
          .handling = kReadOnly,
          .type = ddc::kUnsignedType,
          .size = 1}),
    Host({.name = "physical_signaling_code",
          .label =
              "Physicl signl code|fr|Code signal phys|de|Code phys.Sign.|kt|fwizikaru sigunaru "
              "ko-do",
          .help =
              "Physical Signaling Code- Code of the physical layer over which the field device "
              "communicates.|fr|Code de signalisation physique- Code de la couche physique par "
              "laquelle l'instrument de terrain communique.|de|Code der physikalischen "
              "Signalisierung- Code der physikalischen Schicht, über die das Feldgerät "
              "kommuniziert.|kt|fwizikaru sigunaru ko-do- fwi-rudodebaisuga tuusinnni siyou suru "
              "buturisouno ko-do.",
          .classes = {kClassDevice},
          .handling = kReadOnly,
          .type = ddc::kEnumeratedType,
          .size = 1,
          .code_limit = 2,
          .entries = kBorrowedSignalingCodes,
          .borrow_descriptions_from = "physical_signaling_codes"}),
    Host({.name = "device_flags",
          .label = "Dev flags|fr|Fanions instrument|de|Gerätekennzeichen|kt|debaisu sirusi",
          .help =
              "Field Device Flags- Flags that describe particular features of the field "
              "device.|fr|Fanions de l'instrument- Fanions qui décrivent des caractéristiques "
              "particulières de l'instrument de terrain.|de|Gerätekennzeichen- Kennzeichen, die "
              "besondere Eigenschaften des Feldgeräts beschreiben.",
          .classes = {kClassHart},
          .handling = kReadOnly,
          .type = ddc::kBitEnumeratedType,
          .size = 1,
          .bit_limit = 4,
          .bits = kBorrowedDeviceFlags,
          .borrow_descriptions_from = "flag_assignment"}),
    Host({.name = "device_id",
          .label = "Dev id|fr|Id instrument|de|Gerätebezeichnung|kt|debaisu .b.ID.e.",
          .help =
              "Device Identification Number- Number that the manufacturer assigns to identify the "
              "field device uniquely within its device type.|fr|Numéro d'identification de "
              "l'instrument- Numéro que le fabricant attribue pour identifier l'instrument de "
              "terrain de façon unique au sein de son type.|de|Geräte-Identnummer- Vom Hersteller "
              "vergebene Nummer, die das Feldgerät innerhalb seines Gerätetyps eindeutig "
              "kennzeichnet.|kt|debaisu .b.ID.e.- onazi debaisu taipuno nakade fwi-rudodebaisuwo "
              "itiini sikibetu suru tameni me-ka-ga wariateru banngou.",
          .classes = {kClassHart},
          .handling = kReadOnly,
          .type = ddc::kUnsignedType,
          .size = 3}),
    Host({.name = "polling_address",
          .label = "Poll addr|fr|Adresse|de|Aufrufadresse|kt|po-ru adoresu",
          .help =
              "Polling Address- Address by which the host polls the field device in a multidrop "
              "network.|fr|Adresse d'interrogation- Adresse par laquelle l'hôte interroge "
              "l'instrument de terrain dans un réseau multipoint.|de|Aufrufadresse- Adresse, unter "
              "der der Host das Feldgerät in einem Multidrop-Netz anspricht.|kt|po-ru adoresu- "
              "marutidoroltupu neltutowa-kude hosutoga fwi-rudodebaisuwo yobidasu adoresu.",
          .classes = {kClassHart},
          .handling = kWriteOnly,
          .type = ddc::kUnsignedType,
          .size = 1,
          .max = {15}}),
    Host({.name = "tag",
          .label = "|en|TAG NAME|de|MESSSTELLENBEZNG|fr|NOM REPERE|it|NOME TAG",
          .help = "Tag- Text that identifies the field device and its location in the plant.|fr|"
                  "Repère- Texte qui identifie l'instrument de terrain et son emplacement dans "
                  "l'installation.|de|Messstellenbezeichnung- Text, der das Feldgerät und seinen "
                  "Einbauort in der Anlage kennzeichnet.|kt|tagu- fwi-rudodebaisuto purannto naino "
                  "seltutibasyowo sikibetu suru tekisuto.",
          .classes = {kClassDevice},
          .handling = kWritableByCustomer,
          .type = ddc::kPackedAsciiType,
          .size = 8}),
    Host({.name = "message",
          .label = "Message|fr|Message|de|Nachricht|kt|meltuse-zi",
          .help =
              "Message- Text that the user can store in the field device for any purpose.|fr|"
              "Message- Texte que l'utilisateur peut enregistrer dans l'instrument de terrain à "
              "toutes fins utiles.|de|Nachricht- Text, den der Anwender für beliebige Zwecke im "
              "Feldgerät speichern kann.|kt|meltuse-zi- yu-za-ga ninino mokutekide "
              "fwi-rudodebaisuni hozonn dekiru tekisuto.",
          .classes = {kClassDevice},
          .handling = kWritableByCustomer,
          .type = ddc::kPackedAsciiType,
          .size = 32}),
    Host({.name = "descriptor",
          .label = "|en|TAG DESCRIPTION|de|MESSST.BESCHREIB|fr|DESCRIPTION REP.|it|DESCRIZIONE TAG",
          .help =
              "Descriptor- Text associated with the field device that the user can use for any "
              "purpose.|fr|Descripteur- Texte associé à l'instrument de terrain, que "
              "l'utilisateur peut employer à toutes fins utiles.|de|Beschreibung- Dem Feldgerät "
              "zugeordneter Text, den der Anwender für beliebige Zwecke verwenden kann.|kt|"
              "dhisukuriputa- fwi-rudodebaisuni kannrenndukerareta, yu-za-ga ninino mokutekide "
              "siyou dekiru tekisuto.",
          .classes = {kClassDevice},
          .handling = kWritableByCustomer,
          .type = ddc::kPackedAsciiType,
          .size = 16}),
    Host({.name = "date",
          .label = "Date|fr|Date|de|Datum|kt|hiduke",
          .help =
              "Date- Date that the user can enter for any purpose, such as the date of the last "
              "calibration.|fr|Date- Date que l'utilisateur peut saisir à toutes fins utiles, par "
              "exemple la date du dernier étalonnage.|de|Datum- Datum, das der Anwender für "
              "beliebige Zwecke eingeben kann, zum Beispiel das Datum der letzten "
              "Kalibrierung.|kt|hiduke- saisyuu kouseibinado, yu-za-ga ninino mokutekide "
              "nyuuryoku dekiru hiduke.",
          .classes = {kClassDevice},
          .handling = kWritableByCustomer,
          .type = ddc::kDateType,
          .size = 3}),
    Host({.name = "write_protect",
          .label = "|en|WRITE PROTECT|de|SCHREIBSCHUTZ|fr|PROTEG.EN ECRIT|it|PROTEZ.SCRITTURA",
          .help =
              "Write Protect- Indicates whether the variables of the field device are protected "
              "against writing.|fr|Protection en écriture- Indique si les variables de "
              "l'instrument de terrain sont protégées en écriture.|de|Schreibschutz- Gibt an, ob "
              "die Variablen des Feldgeräts gegen Schreiben geschützt sind.|kt|kakikomikinnsi- "
              "fwi-rudodebaisuno hennsuuga kakikomikinnsi sareteirukadoukawo simesu.",
          .classes = {kClassDevice},
          .handling = kReadOnly,
          .type = ddc::kEnumeratedType,
          .size = 1,
          .code_limit = 1,
          .entries = kOffOn}),
    Host({.name = "private_label_distributor",
          .label = "Distributor|fr|Distributeur|de|Vertreiber|kt|dhisutoribyu-ta-",
          .help =
              "Private Label Distributor- Identification code of the company that distributes the "
              "field device.|fr|Distributeur- Code d'identification de la société qui distribue "
              "l'instrument de terrain.|de|Vertreiber- Kenncode des Unternehmens, das das "
              "Feldgerät vertreibt.|kt|hannbaigaisya- fwi-rudodebaisuwo hannbai suru kaisyano "
              "sikibetu ko-do.",
          .classes = {kClassDevice},
          .handling = kReadOnly,
          .type = ddc::kEnumeratedType,
          .size = 1,
          .code_limit = kManufacturerCode,
          .entries = kOwnManufacturer}),
    Host({.name = "final_assembly_number",
          .label = "Final asmbly num|fr|Numéro ens final|de|Werknummer|kt|seizoubanngou",
          .help =
              "Final Assembly Number- Number that identifies the materials and electronics of the "
              "field device.|fr|Numéro d'ensemble final- Numéro qui identifie les matériaux et "
              "l'électronique de l'instrument de terrain.|de|Werknummer- Nummer, die Material und "
              "Elektronik des Feldgeräts kennzeichnet.|kt|seizoubanngou- fwi-rudodebaisuno "
              "zairyouto dennsikairowo sikibetu suru banngou.",
          .classes = {kClassDevice},
          .type = ddc::kUnsignedType,
          .size = 3,
          .display_format = "%G",
          .edit_format = "8u",
          .max = {16777215}}),
    StatusByte("xmtr_specific_status_0", "|en|STATUS 0", CV80_STATUS_BYTE_HELP("1"), 128,
               kStatusByte0),
    StatusByte("xmtr_specific_status_1", "|en|STATUS 1", CV80_STATUS_BYTE_HELP("2"), 128,
               kStatusByte1),
    StatusByte("xmtr_specific_status_2", "|en|STATUS 2", CV80_STATUS_BYTE_HELP("3"), 128,
               kStatusByte2),
    StatusByte("xmtr_specific_status_3", "|en|STATUS 3", CV80_STATUS_BYTE_HELP("4"), 128,
               kStatusByte3),
    StatusByte("xmtr_specific_status_4", "|en|STATUS 4", CV80_STATUS_BYTE_HELP("5"), 128,
               kStatusByte4),
    StatusByte("xmtr_specific_status_5", "|en|STATUS 5", CV80_STATUS_BYTE_HELP("6"), 128,
               kStatusByte5),
    // Command 48 puts the standard status bytes 7 to 14 between the two runs of device-specific
    // bytes, so the byte numbers in the help texts resume at 15.
    StatusByte("xmtr_specific_status_6", "|en|STATUS 6", CV80_STATUS_BYTE_HELP("15"), 128,
               kStatusByte6),
    StatusByte("xmtr_specific_status_7", "|en|STATUS 7", CV80_STATUS_BYTE_HELP("16"), 128,
               kStatusByte7),
    StatusByte("xmtr_specific_status_8", "|en|STATUS 8", CV80_STATUS_BYTE_HELP("17"), 128,
               kStatusByte8),
    StatusByte("xmtr_specific_status_9", "|en|STATUS 9", CV80_STATUS_BYTE_HELP("18"), 128,
               kStatusByte9),
    StatusByte("xmtr_specific_status_10", "|en|STATUS 10", CV80_STATUS_BYTE_HELP("19"), 128,
               kStatusByte10),
    StatusByte("xmtr_specific_status_11", "|en|STATUS 11", CV80_STATUS_BYTE_HELP("20"), 128,
               kStatusByte11),
    StatusByte("xmtr_specific_status_12", "|en|STATUS 12", CV80_STATUS_BYTE_HELP("21"), 128,
               kStatusByte12),
    StatusByte("xmtr_specific_status_13", "|en|STATUS 13", CV80_STATUS_BYTE_HELP("22"), 128,
               kStatusByte13),
    StatusByte("xmtr_specific_status_14", "|en|STATUS 14", CV80_STATUS_BYTE_HELP("23"), 128,
               kStatusByte14),
    StatusByte("xmtr_specific_status_15", "|en|STATUS 15", CV80_STATUS_BYTE_HELP("24"), 128,
               kStatusByte15),
    StatusByte("xmtr_specific_status_16", "|en|STATUS 16", CV80_STATUS_BYTE_HELP("25"), 128,
               kStatusByte16),
    StatusByte("xmtr_specific_status_17", "|en|STATUS 17", std::nullopt, 128, kStatusByte17),
    StatusByte("xmtr_specific_status_18", "|en|STATUS 18", std::nullopt, 128, kStatusByte18),
    StatusByte("xmtr_specific_status_19", "|en|STATUS 19", std::nullopt, 128, kStatusByte19),
    StatusByte("xmtr_specific_status_20", "|en|STATUS 20", std::nullopt, 128, kStatusByte20),
    StatusByte("xmtr_specific_status_21", "|en|STATUS 21", std::nullopt, 128, kStatusByte21),
    StatusByte("xmtr_specific_status_22", "|en|STATUS 22", std::nullopt, 128, kStatusByte22),
    StatusByte("xmtr_specific_status_23", "|en|STATUS 23", std::nullopt, 128, kStatusByte23),
    StatusByte("xmtr_specific_status_24", "|en|STATUS 24", std::nullopt, 16, kStatusByte24),
};

#undef CV80_STATUS_BYTE_HELP

}  // namespace cv80
