// HART communication parameters (COMMHART).
#pragma once

#include "frame/rows.hpp"
#include "variables/common.hpp"

namespace cv80 {

inline constexpr VariableRow kHartCommunicationVariables[] = {
    // Polling addresses 0 to 15 are the range of HART revision 5.
    {.name = "COMMHARTBUSADDRESS",
     .element = {"arrVarParams1SubIdx1", 8039},
     .shape = Shape::FunctionBlock,
     .validity = ValidityKind::Always,
     .label = "|en|FIELDBUS ADDRESS|de|FELDBUSADRESSE|fr|ADR.BUS TERRAIN|it|INDIRIZZO BUS",
     .classes = {kClassFunctionBlock},
     .handling = kWritableByCustomer,
     .type = ddc::kFloatType,
     .display_format = "2.0f",
     .edit_format = "2.0f",
     .min = {0},
     .max = {15}},
    {.name = "COMMHARTPROTOCOL",
     .element = {"arrVarParams1SubIdx1", 8040},
     .shape = Shape::FunctionBlock,
     .validity = ValidityKind::Always,
     .label = "|en|HART PROTOCOL|de|HART-PROTOKOLL|fr|PROTOCOLE HART|it|PROTOCOLLO HART",
     .classes = {kClassFunctionBlock},
     .handling = kReadOnly,
     .type = ddc::kEnumeratedType,
     .size = 1,
     .code_limit = 1,
     .entries = kOffOn},
    {.name = "COMMHARTMANUFACTID",
     .element = {"arrVarParams1SubIdx1", 8044},
     .shape = Shape::FunctionBlock,
     .validity = ValidityKind::Always,
     .label = "|en|MANUFACT ID|de|HERSTELLER-ID",
     .classes = {kClassFunctionBlock},
     .handling = kReadOnly,
     .type = ddc::kAsciiType,
     .size = 16},
    {.name = "COMMHARTDEVICEID",
     .element = {"arrVarParams1SubIdx1", 8045},
     .shape = Shape::FunctionBlock,
     .validity = ValidityKind::Always,
     .label = "|en|DEVICE ID|de|GERAETE-ID",
     .classes = {kClassFunctionBlock},
     .handling = kReadOnly,
     .type = ddc::kAsciiType,
     .size = 16},
};

}  // namespace cv80
