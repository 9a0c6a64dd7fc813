// HART commands: the request and reply layouts the host sends and decodes, in the order the
// component registers them.
#pragma once

#include "commands/parameter_tables.hpp"
#include "commands/universal.hpp"

namespace cv80 {

inline constexpr CommandDef kCommands[] = {
    kReadUniqueIdentifier,
    kReadPvCurrentAndPercentRange,
    kWritePollingAddress,
    kReadUniqueIdentifierWithTag,
    kReadMessage,
    kReadTagDescriptorDate,
    kReadPvOutputInfo,
    kReadFinalAssemblyNumber,
    kWriteMessage,
    kWriteTagDescriptorDate,
    kWriteFinalAssemblyNumber,
    kResetConfigurationChangeFlag,
    kReadAdditionalTransmitterStatus,
    kReadMemberOfArray,
    kWriteMemberOfArray,
    kReadMemberOfArray2,
    kWriteMemberOfArray2,
    kReadMemberOfArray3,
    kWriteMemberOfArray3,
    kReadMemberOfArray4,
    kWriteMemberOfArray4,
    kReadPv,
    kReadDynamicVariablesAndPvCurrent,
    kReadPvSensorInfo,
    kReadTransmitterVariableAssignments,
    kWriteTransmitterVariableAssignments,
};

}  // namespace cv80
