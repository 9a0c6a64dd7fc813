// HART communication parameters (COMMHART).
#pragma once

#include "frame/rows.hpp"
#include "variables/common.hpp"
#include "variables/presets.hpp"

namespace cv80 {

// The four HART communication rows all sit in arrVarParams1SubIdx1, at elements 8039, 8040, 8044
// and 8045. The bus address is the only row not marked read-only here. It is kept to 0..15 with a
// two-digit, no-decimal format. The protocol switch only shows the device's off/on state. The
// manufacturer and device IDs are 16-character ASCII texts with English and German labels only.
inline constexpr VariableRow kHartCommunicationVariables[] = {
    // Polling addresses 0 to 15 are the range of HART revision 5.
    Float({.name = "COMMHARTBUSADDRESS",
           .element = {"arrVarParams1SubIdx1", 8039},
           .label = "|en|FIELDBUS ADDRESS|de|FELDBUSADRESSE|fr|ADR.BUS TERRAIN|it|INDIRIZZO BUS",
           .display_format = "2.0f",
           .min = {0},
           .max = {15}}),
    Choice({.name = "COMMHARTPROTOCOL",
            .element = {"arrVarParams1SubIdx1", 8040},
            .label = "|en|HART PROTOCOL|de|HART-PROTOKOLL|fr|PROTOCOLE HART|it|PROTOCOLLO HART",
            .handling = kReadOnly,
            .entries = kOffOn}),
    Parameter({.name = "COMMHARTMANUFACTID",
               .element = {"arrVarParams1SubIdx1", 8044},
               .label = "|en|MANUFACT ID|de|HERSTELLER-ID",
               .handling = kReadOnly,
               .type = ddc::kAsciiType,
               .size = 16}),
    Parameter({.name = "COMMHARTDEVICEID",
               .element = {"arrVarParams1SubIdx1", 8045},
               .label = "|en|DEVICE ID|de|GERAETE-ID",
               .handling = kReadOnly,
               .type = ddc::kAsciiType,
               .size = 16}),
};

}  // namespace cv80
