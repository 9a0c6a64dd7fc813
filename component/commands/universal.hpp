// The universal and common-practice commands: identity, dynamic variables, tag and message,
// output information, status and variable assignments. One transaction each, number 0.
#pragma once

#include "commands/model/definition.hpp"
#include "commands/response_codes.hpp"

namespace cv80 {
namespace universal_commands {

namespace rc = response_codes;

// Reply of both command 0 and command 11. The leading constant goes on the wire as a constant data
// item, and the masks of the hardware revision and signaling items are handed to the data item's
// mask unchanged.
inline constexpr DataItemDef kUniqueIdentifier[] = {
    Const(254),
    Item("manufacturer_id"),
    Item("device_type"),
    Item("request_preambles"),
    Item("universal_revision"),
    Item("transmitter_revision"),
    Item("software_revision"),
    Item("hardware_revision", 0xF8),
    Item("physical_signaling_code", 0x07),
    Item("device_flags"),
    Item("device_id"),
};

// Dynamic items name a member of a dynamic_variables slot, resolved at every build from the
// current assignment. The third argument is the place a failed resolution is reported at:
// kUniversalSource, then ":", then " 668, 94".
inline constexpr DataItemDef kPv[] = {
    Dynamic(1, "DIGITAL_UNITS", " 668, 94"),
    Dynamic(1, "DIGITAL_VALUE", " 668,132"),
};

inline constexpr DataItemDef kPvCurrentAndPercent[] = {
    Dynamic(1, "ANALOG_VALUE", " 694, 94"),
    Dynamic(1, "PERCENT_RANGE", " 694,131"),
};

// Only slot 1 contributes its analog value; slots 2 to 4 give units and value, so the reply
// carries nine items after the two status bytes, in this order.
inline constexpr DataItemDef kDynamicVariables[] = {
    Dynamic(1, "ANALOG_VALUE", " 721, 64"),  Dynamic(1, "DIGITAL_UNITS", " 722, 64"),
    Dynamic(1, "DIGITAL_VALUE", " 722,102"), Dynamic(2, "DIGITAL_UNITS", " 723, 64"),
    Dynamic(2, "DIGITAL_VALUE", " 723,102"), Dynamic(3, "DIGITAL_UNITS", " 724, 64"),
    Dynamic(3, "DIGITAL_VALUE", " 724,102"), Dynamic(4, "DIGITAL_UNITS", " 725, 65"),
    Dynamic(4, "DIGITAL_VALUE", " 725,104"),
};

// Every sensor field follows slot 1, so what command 14 reads changes with whichever variable is
// assigned there.
inline constexpr DataItemDef kPvSensorInfo[] = {
    Dynamic(1, "SENSOR_SERIAL_NUMBER", " 928, 64"), Dynamic(1, "SENSOR_UNITS", " 928,109"),
    Dynamic(1, "UPPER_SENSOR_LIMIT", " 929, 64"),   Dynamic(1, "LOWER_SENSOR_LIMIT", " 929,107"),
    Dynamic(1, "MINIMUM_SPAN", " 930, 64"),
};

/// The current output's own variables stand where HART has the primary variable's range,
/// damping and assignment.
inline constexpr DataItemDef kPvOutputInfo[] = {
    Item("alarm_selection_code"),    Item("transfer_function"),         Item("units_code"),
    Item("CURROUTPASSIGNEDVAL20MA"), Item("CURROUTPASSIGNEDVAL04MA"),   Item("CURROUTPTIMECONST"),
    Item("write_protect"),           Item("private_label_distributor"),
};

// Serves as both request and reply of command 6: the reply lists the same item the request sends.
inline constexpr DataItemDef kPollingAddress[] = {Item("polling_address")};
// Only the request of command 11; its reply is the full unique-identifier layout.
inline constexpr DataItemDef kTag[] = {Item("tag")};
inline constexpr DataItemDef kMessage[] = {Item("message")};
// Shares the tag item with kTag; command 13 reads it, and command 18 both sends and returns it.
inline constexpr DataItemDef kTagDescriptorDate[] = {Item("tag"), Item("descriptor"), Item("date")};
inline constexpr DataItemDef kFinalAssemblyNumber[] = {Item("final_assembly_number")};

// Twenty-five items, numbered 0 to 24, in wire order; command 48 replies with all of them.
inline constexpr DataItemDef kAdditionalStatus[] = {
    Item("xmtr_specific_status_0"),  Item("xmtr_specific_status_1"),
    Item("xmtr_specific_status_2"),  Item("xmtr_specific_status_3"),
    Item("xmtr_specific_status_4"),  Item("xmtr_specific_status_5"),
    Item("xmtr_specific_status_6"),  Item("xmtr_specific_status_7"),
    Item("xmtr_specific_status_8"),  Item("xmtr_specific_status_9"),
    Item("xmtr_specific_status_10"), Item("xmtr_specific_status_11"),
    Item("xmtr_specific_status_12"), Item("xmtr_specific_status_13"),
    Item("xmtr_specific_status_14"), Item("xmtr_specific_status_15"),
    Item("xmtr_specific_status_16"), Item("xmtr_specific_status_17"),
    Item("xmtr_specific_status_18"), Item("xmtr_specific_status_19"),
    Item("xmtr_specific_status_20"), Item("xmtr_specific_status_21"),
    Item("xmtr_specific_status_22"), Item("xmtr_specific_status_23"),
    Item("xmtr_specific_status_24"),
};

// The current output's assignment stands first, followed by the secondary to fourth variable
// codes; commands 50 and 51 use the same four items.
inline constexpr DataItemDef kVariableAssignments[] = {
    Item("CURROUTPASSIGN"),
    Item("secondary_variable_code"),
    Item("tertiary_variable_code"),
    Item("fourth_variable_code"),
};

// These transactions leave number at its default 0. Where no request is given, the request span is
// empty, so the builder makes an empty request list.
inline constexpr TransactionDef kReadUniqueIdentifier[] = {{.reply = kUniqueIdentifier}};
inline constexpr TransactionDef kReadPv[] = {{.reply = kPv}};
inline constexpr TransactionDef kReadPvCurrentAndPercent[] = {{.reply = kPvCurrentAndPercent}};
inline constexpr TransactionDef kReadDynamicVariables[] = {{.reply = kDynamicVariables}};
inline constexpr TransactionDef kWritePollingAddress[] = {
    {.request = kPollingAddress, .reply = kPollingAddress}};
inline constexpr TransactionDef kReadUniqueIdentifierWithTag[] = {
    {.request = kTag, .reply = kUniqueIdentifier}};
inline constexpr TransactionDef kReadMessage[] = {{.reply = kMessage}};
inline constexpr TransactionDef kReadTagDescriptorDate[] = {{.reply = kTagDescriptorDate}};
inline constexpr TransactionDef kReadPvSensorInfo[] = {{.reply = kPvSensorInfo}};
inline constexpr TransactionDef kReadPvOutputInfo[] = {{.reply = kPvOutputInfo}};
inline constexpr TransactionDef kReadFinalAssemblyNumber[] = {{.reply = kFinalAssemblyNumber}};
inline constexpr TransactionDef kWriteMessage[] = {{.request = kMessage, .reply = kMessage}};
inline constexpr TransactionDef kWriteTagDescriptorDate[] = {
    {.request = kTagDescriptorDate, .reply = kTagDescriptorDate}};
inline constexpr TransactionDef kWriteFinalAssemblyNumber[] = {
    {.request = kFinalAssemblyNumber, .reply = kFinalAssemblyNumber}};
// A single default transaction with empty request and reply spans, so the built reply holds only
// the two status bytes the builder always adds.
inline constexpr TransactionDef kStatusOnly[] = {{}};
inline constexpr TransactionDef kReadAdditionalStatus[] = {{.reply = kAdditionalStatus}};
inline constexpr TransactionDef kReadVariableAssignments[] = {{.reply = kVariableAssignments}};
inline constexpr TransactionDef kWriteVariableAssignments[] = {
    {.request = kVariableAssignments, .reply = kVariableAssignments}};

}  // namespace universal_commands

namespace uc = universal_commands;

// CommandDef fields in order: name, command number, operation, transactions, response-code set.
inline constexpr CommandDef kReadUniqueIdentifier{"read_unique_identifier", 0, ddc::kReadOperation,
                                                  uc::kReadUniqueIdentifier, response_codes::kRead};
inline constexpr CommandDef kReadPv{"read_pv", 1, ddc::kReadOperation, uc::kReadPv,
                                    response_codes::kReadUpdating};
inline constexpr CommandDef kReadPvCurrentAndPercentRange{
    "read_pv_current_and_percent_range", 2, ddc::kReadOperation, uc::kReadPvCurrentAndPercent,
    response_codes::kReadUpdating};
inline constexpr CommandDef kReadDynamicVariablesAndPvCurrent{
    "read_dynamic_variables_and_pv_current", 3, ddc::kReadOperation, uc::kReadDynamicVariables,
    response_codes::kReadUpdating};
inline constexpr CommandDef kWritePollingAddress{"write_polling_address", 6, ddc::kWriteOperation,
                                                 uc::kWritePollingAddress,
                                                 response_codes::kWriteSelection};
// Built with kCommandOperation, not kReadOperation, and answered with kReadWithData, which adds
// the too-few-bytes code to kRead's codes.
inline constexpr CommandDef kReadUniqueIdentifierWithTag{
    "read_unique_identifier_with_tag", 11, ddc::kCommandOperation, uc::kReadUniqueIdentifierWithTag,
    response_codes::kReadWithData};
inline constexpr CommandDef kReadMessage{"read_message", 12, ddc::kReadOperation, uc::kReadMessage,
                                         response_codes::kRead};
inline constexpr CommandDef kReadTagDescriptorDate{"read_tag_descriptor_date", 13,
                                                   ddc::kReadOperation, uc::kReadTagDescriptorDate,
                                                   response_codes::kRead};
inline constexpr CommandDef kReadPvSensorInfo{"read_pv_sensor_info", 14, ddc::kReadOperation,
                                              uc::kReadPvSensorInfo, response_codes::kRead};
inline constexpr CommandDef kReadPvOutputInfo{"read_pv_output_info", 15, ddc::kReadOperation,
                                              uc::kReadPvOutputInfo, response_codes::kRead};
inline constexpr CommandDef kReadFinalAssemblyNumber{
    "read_final_assembly_number", 16, ddc::kReadOperation, uc::kReadFinalAssemblyNumber,
    response_codes::kRead};
inline constexpr CommandDef kWriteMessage{"write_message", 17, ddc::kWriteOperation,
                                          uc::kWriteMessage, response_codes::kWrite};
inline constexpr CommandDef kWriteTagDescriptorDate{
    "write_tag_descriptor_date", 18, ddc::kWriteOperation, uc::kWriteTagDescriptorDate,
    response_codes::kWrite};
inline constexpr CommandDef kWriteFinalAssemblyNumber{
    "write_final_assembly_number", 19, ddc::kWriteOperation, uc::kWriteFinalAssemblyNumber,
    response_codes::kWrite};
// Command 38 has no data in either direction and is built as a command operation; its set includes
// write protection.
inline constexpr CommandDef kResetConfigurationChangeFlag{"reset_configuration_change_flag", 38,
                                                          ddc::kCommandOperation, uc::kStatusOnly,
                                                          response_codes::kCommand};
// Command 48's set carries the update-in-progress warning rather than update fail.
inline constexpr CommandDef kReadAdditionalTransmitterStatus{
    "read_additional_transmitter_status", 48, ddc::kReadOperation, uc::kReadAdditionalStatus,
    response_codes::kReadStatus};
inline constexpr CommandDef kReadTransmitterVariableAssignments{
    "read_transmitter_variable_assignments", 50, ddc::kReadOperation, uc::kReadVariableAssignments,
    response_codes::kRead};
// Writing the assignments answers with kWriteSelection, which also includes invalid selection.
inline constexpr CommandDef kWriteTransmitterVariableAssignments{
    "write_transmitter_variable_assignments", 51, ddc::kWriteOperation,
    uc::kWriteVariableAssignments, response_codes::kWriteSelection};

}  // namespace cv80
