// The device's own commands: its parameters moved one at a time through parameter tables.
//
// Each (table, sub-index) is an array whose element indices are parameter numbers; its index
// variable, set to a parameter number before the command is asked for, makes that parameter's
// variable the last item of the request (for a write) and of the reply.
#pragma once

#include <array>

#include "commands/model/definition.hpp"
#include "commands/response_codes.hpp"

namespace cv80 {
namespace parameter_commands {

/// One (table, sub-index): its array, the index variable and the sub-index byte.
struct Table {
  std::string_view array;
  std::string_view index;
  std::int16_t sub_index;
};

inline constexpr Table kTable1Sub1{"arrVarParams1SubIdx1", "varIdx11", 1};
inline constexpr Table kTable2Sub1{"arrVarParams2SubIdx1", "varIdx21", 1};
inline constexpr Table kTable1Sub2{"arrVarParams1SubIdx2", "varIdx12", 2};
inline constexpr Table kTable1Sub3{"arrVarParams1SubIdx3", "varIdx13", 3};
inline constexpr Table kTable1Sub4{"arrVarParams1SubIdx4", "varIdx14", 4};

/// A read asks with the parameter number and the sub-index.
constexpr std::array<DataItemDef, 2> ReadRequest(const Table& t) {
  return {Index(t.index), Const(t.sub_index)};
}

/// A write adds the unit byte and the value; `at` is where the element is written.
constexpr std::array<DataItemDef, 4> WriteRequest(const Table& t, std::string_view at) {
  return {Index(t.index), Const(t.sub_index), Info("dummy_unit"), Element(t.array, t.index, at)};
}

/// Both answer with the parameter number, the sub-index, the unit byte and the value.
constexpr std::array<DataItemDef, 4> Reply(const Table& t, std::string_view at) {
  return {Index(t.index), Info("varSubIdx"), Info("dummy_unit"), Element(t.array, t.index, at)};
}

inline constexpr auto kRead11Request = ReadRequest(kTable1Sub1);
inline constexpr auto kRead11Reply = Reply(kTable1Sub1, " 649, 27");
inline constexpr auto kWrite11Request = WriteRequest(kTable1Sub1, " 673, 27");
inline constexpr auto kWrite11Reply = Reply(kTable1Sub1, " 682, 27");

inline constexpr auto kRead21Request = ReadRequest(kTable2Sub1);
inline constexpr auto kRead21Reply = Reply(kTable2Sub1, " 716, 27");
inline constexpr auto kWrite21Request = WriteRequest(kTable2Sub1, " 740, 27");
inline constexpr auto kWrite21Reply = Reply(kTable2Sub1, " 749, 27");

inline constexpr auto kRead12Request = ReadRequest(kTable1Sub2);
inline constexpr auto kRead12Reply = Reply(kTable1Sub2, " 783, 27");
inline constexpr auto kWrite12Request = WriteRequest(kTable1Sub2, " 807, 27");
inline constexpr auto kWrite12Reply = Reply(kTable1Sub2, " 816, 27");

inline constexpr auto kRead13Request = ReadRequest(kTable1Sub3);
inline constexpr auto kRead13Reply = Reply(kTable1Sub3, " 850, 27");
inline constexpr auto kRead14Request = ReadRequest(kTable1Sub4);
inline constexpr auto kRead14Reply = Reply(kTable1Sub4, " 868, 27");
inline constexpr auto kWrite13Request = WriteRequest(kTable1Sub3, " 892, 27");
inline constexpr auto kWrite13Reply = Reply(kTable1Sub3, " 901, 27");
inline constexpr auto kWrite14Request = WriteRequest(kTable1Sub4, " 912, 27");
inline constexpr auto kWrite14Reply = Reply(kTable1Sub4, " 921, 27");

inline constexpr TransactionDef kReadMemberOfArray[] = {
    {.request = kRead11Request, .reply = kRead11Reply}};
inline constexpr TransactionDef kWriteMemberOfArray[] = {
    {.request = kWrite11Request, .reply = kWrite11Reply}};
inline constexpr TransactionDef kReadMemberOfArray2[] = {
    {.request = kRead21Request, .reply = kRead21Reply}};
inline constexpr TransactionDef kWriteMemberOfArray2[] = {
    {.request = kWrite21Request, .reply = kWrite21Reply}};
inline constexpr TransactionDef kReadMemberOfArray3[] = {
    {.request = kRead12Request, .reply = kRead12Reply}};
inline constexpr TransactionDef kWriteMemberOfArray3[] = {
    {.request = kWrite12Request, .reply = kWrite12Reply}};
/// Sub-indices 3 and 4 share a command: the transaction to use is the one whose array holds
/// the parameter.
inline constexpr TransactionDef kReadMemberOfArray4[] = {
    {.number = 1, .request = kRead13Request, .reply = kRead13Reply},
    {.number = 2, .request = kRead14Request, .reply = kRead14Reply}};
inline constexpr TransactionDef kWriteMemberOfArray4[] = {
    {.number = 1, .request = kWrite13Request, .reply = kWrite13Reply},
    {.number = 2, .request = kWrite14Request, .reply = kWrite14Reply}};

}  // namespace parameter_commands

namespace pc = parameter_commands;

inline constexpr CommandDef kReadMemberOfArray{"read_member_of_array", 174, ddc::kReadOperation,
                                               pc::kReadMemberOfArray,
                                               response_codes::kReadParameter};
inline constexpr CommandDef kWriteMemberOfArray{"write_member_of_array", 175, ddc::kWriteOperation,
                                                pc::kWriteMemberOfArray,
                                                response_codes::kWriteParameter};
inline constexpr CommandDef kReadMemberOfArray2{"read_member_of_array_2", 176, ddc::kReadOperation,
                                                pc::kReadMemberOfArray2,
                                                response_codes::kReadParameter};
inline constexpr CommandDef kWriteMemberOfArray2{"write_member_of_array_2", 177,
                                                 ddc::kWriteOperation, pc::kWriteMemberOfArray2,
                                                 response_codes::kWriteParameter};
inline constexpr CommandDef kReadMemberOfArray3{"read_member_of_array_3", 178, ddc::kReadOperation,
                                                pc::kReadMemberOfArray3,
                                                response_codes::kReadParameter};
inline constexpr CommandDef kWriteMemberOfArray3{"write_member_of_array_3", 179,
                                                 ddc::kWriteOperation, pc::kWriteMemberOfArray3,
                                                 response_codes::kWriteParameter};
inline constexpr CommandDef kReadMemberOfArray4{"read_member_of_array_4", 180, ddc::kReadOperation,
                                                pc::kReadMemberOfArray4,
                                                response_codes::kReadParameter};
inline constexpr CommandDef kWriteMemberOfArray4{"write_member_of_array_4", 181,
                                                 ddc::kWriteOperation, pc::kWriteMemberOfArray4,
                                                 response_codes::kWriteParameter};

}  // namespace cv80
