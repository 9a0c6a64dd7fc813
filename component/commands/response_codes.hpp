// Response codes of the commands, with their classes and texts.
#pragma once

#include "commands/model/definition.hpp"

namespace cv80::response_codes {

// Descriptions are a first untagged text followed by language tags and their texts, all separated
// by '|'; the builder copies them whole into the code's description and sets an empty help.
inline constexpr ResponseCodeDef kNoError{
    0, kSuccess,
    "No specific error|fr|Pas d'erreur spécifique|de|Kein spez.Fehler|kt|tokuteino era-ha "
    "arimasenn"};
inline constexpr ResponseCodeDef kInvalidSelection{
    2, kDataEntryError,
    "Invalid selection|fr|Mauvaise sélection|de|Ungültige Wahl|kt|mukouna senntakudesu"};
inline constexpr ResponseCodeDef kTooHigh{
    3, kDataEntryError,
    "Value was too high|fr|Val trop haute|de|Wert war zu hoch|kt|suutiga takasugimasu"};
inline constexpr ResponseCodeDef kTooLow{
    4, kDataEntryError,
    "Value was too low|fr|Val trop basse|de|Wert w.z.niedrig|kt|suutiga hikusugimasu"};
inline constexpr ResponseCodeDef kTooFewBytes{
    5, kMiscError,
    "Too few data bytes received|fr|Trop peu d'octets reçus|de|Zu wenig Datenbytes "
    "empfang|kt|tadasiku tuusinnsaremasenndesita"};
// Value 6 is defined twice. The general sets use this misc-error meaning, while kReadParameter and
// kWriteParameter use kInvalidValueSelection, a data-entry error, in its place, so no set carries
// both.
inline constexpr ResponseCodeDef kDeviceSpecific{
    6, kMiscError,
    "Field device specific error|fr|Erreur spécifique instrument|de|Feldgeräte-spez.Fehler|kt|"
    "fwi-rudodebaisu era-"};
/// What code 6 means in the parameter-table commands: the parameter number is not in the table.
inline constexpr ResponseCodeDef kInvalidValueSelection{6, kDataEntryError,
                                                        "INVALID VALUE SELECTION"};
inline constexpr ResponseCodeDef kWriteProtected{
    7, kModeError,
    "In write protect mode|fr|En mode protection d'écriture|de|Schreibschutz aktiv|kt|"
    "kakikomikinnsi mo-do"};
// Value 8 also has two meanings: kReadUpdating takes this one and kReadStatus takes
// kUpdateInProgress, so each set holds every value once.
inline constexpr ResponseCodeDef kUpdateFail{
    8, kWarning,
    "Update fail|fr|La mise à jour a échoué|de|Fehlerbehebung|kt|altupude-toni "
    "siltupaisimasita"};
inline constexpr ResponseCodeDef kUpdateInProgress{
    8, kWarning,
    "Update In progress|fr|Mise à jour en cours|de|Aktualis.in Arbeit|kt|altupude-to "
    "ziltukoutyuudesu"};
inline constexpr ResponseCodeDef kAccessRestricted{
    16, kModeError,
    "Access restricted|fr|Accès limité|de|Zugriff eingeschr|kt|siyouseigennsareteimasu"};

// The sets the commands answer with, in ascending value.
inline constexpr ResponseCodeDef kRead[] = {kNoError, kDeviceSpecific, kAccessRestricted};
inline constexpr ResponseCodeDef kReadUpdating[] = {kNoError, kDeviceSpecific, kUpdateFail,
                                                    kAccessRestricted};
inline constexpr ResponseCodeDef kReadStatus[] = {kNoError, kDeviceSpecific, kUpdateInProgress,
                                                  kAccessRestricted};
inline constexpr ResponseCodeDef kReadWithData[] = {kNoError, kTooFewBytes, kDeviceSpecific,
                                                    kAccessRestricted};
inline constexpr ResponseCodeDef kWrite[] = {kNoError, kTooFewBytes, kDeviceSpecific,
                                             kWriteProtected, kAccessRestricted};
// kWrite with kInvalidSelection added at its place in value order; commands 6 and 51 answer with
// it.
inline constexpr ResponseCodeDef kWriteSelection[] = {
    kNoError, kInvalidSelection, kTooFewBytes, kDeviceSpecific, kWriteProtected, kAccessRestricted};
inline constexpr ResponseCodeDef kCommand[] = {kNoError, kDeviceSpecific, kWriteProtected,
                                               kAccessRestricted};
// Neither parameter set lists kAccessRestricted; the write set adds the range codes 3 and 4 and
// write protection to the read set's codes.
inline constexpr ResponseCodeDef kReadParameter[] = {kNoError, kInvalidSelection, kTooFewBytes,
                                                     kInvalidValueSelection};
inline constexpr ResponseCodeDef kWriteParameter[] = {
    kNoError,     kInvalidSelection,      kTooHigh,       kTooLow,
    kTooFewBytes, kInvalidValueSelection, kWriteProtected};

}  // namespace cv80::response_codes
