// Command items: transactions, data items and response codes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "ddc/host/core.hpp"

namespace ddc {

/// Operation codes of CommandItem.SetOperation.
enum CommandOperation : std::int32_t { kReadOperation = 0, kWriteOperation = 1, kCommandOperation = 2 };

/// Kinds of DataItem.SetKind.
enum DataItemKind : std::int32_t { kConstantDataItem = 0, kVariableDataItem = 1 };

/// One data item of a request or reply: a variable reference or a constant byte.
class DDC_API DataItem : public Object {
 public:
  // New<DataItem>() asks the class registry for this name, so it must match the name under which
  // the host registered its factory.
  static constexpr std::string_view kClassName = "DataItem";
  ~DataItem() override;
  virtual void SetMask(std::int32_t mask) = 0;
  virtual void SetIndexFlag(HBool flag) = 0;
  virtual void SetInfoFlag(HBool flag) = 0;
  // Takes kind by non-const reference, so pass a named int32 holding a DataItemKind (0 constant, 1
  // variable), not the enum constant itself.
  virtual void SetKind(std::int32_t& kind) = 0;
  // SetConstant and SetVariable fill the two forms a data item can take; SetVariable also takes
  // its Ref by non-const reference.
  virtual void SetConstant(const Variant& value) = 0;
  /// An empty reference when resolution failed.
  virtual void SetVariable(Ref<ItemRef>& ref) = 0;
};

class DDC_API DataItemList : public Object {
 public:
  static constexpr std::string_view kClassName = "DataItemList";
  ~DataItemList() override;
  /// (1, 0) inserts in front.
  virtual void Add(const Ref<DataItem>& item, std::int32_t& before, std::int32_t& after) = 0;
};

// A numbered exchange whose request and reply are each a DataItemList, each with a getter and a
// setter.
class DDC_API Transaction : public Object {
 public:
  static constexpr std::string_view kClassName = "Transaction";
  ~Transaction() override;
  virtual void SetNumber(std::int32_t number) = 0;
  virtual Ref<DataItemList> Request() = 0;
  virtual void SetRequest(const Ref<DataItemList>& list) = 0;
  virtual Ref<DataItemList> Reply() = 0;
  virtual void SetReply(const Ref<DataItemList>& list) = 0;
};

class DDC_API TransactionList : public Object {
 public:
  static constexpr std::string_view kClassName = "TransactionList";
  ~TransactionList() override;
  virtual void Add(const Ref<Transaction>& transaction) = 0;
};

class DDC_API ResponseCode : public Object {
 public:
  static constexpr std::string_view kClassName = "ResponseCode";
  ~ResponseCode() override;
  // value is the code's number; type is a plain int32 for which this header names no codes.
  virtual void SetValue(std::int32_t value) = 0;
  virtual void SetDescription(const std::string& text) = 0;
  virtual void SetHelp(const std::string& text) = 0;
  virtual void SetType(std::int32_t type) = 0;
};

class DDC_API ResponseCodeList : public Object {
 public:
  static constexpr std::string_view kClassName = "ResponseCodeList";
  ~ResponseCodeList() override;
  virtual void Add(const Ref<ResponseCode>& code) = 0;
};

/// One HART command definition.
class DDC_API CommandItem : public Object {
 public:
  static constexpr std::string_view kClassName = "CommandItem";
  ~CommandItem() override;
  virtual void SetNumber(std::int32_t number) = 0;
  // The transaction list has only this getter, with no setter, so TransactionList::Add on the
  // returned list is the way this interface offers to fill it.
  virtual Ref<TransactionList> Transactions() = 0;
  virtual Ref<ResponseCodeList> ResponseCodes() = 0;
  virtual void SetResponseCodes(const Ref<ResponseCodeList>& list) = 0;
  virtual void SetReference(const Ref<ItemRef>& ref) = 0;
  // Takes a CommandOperation code by value: 0 read, 1 write, 2 command.
  virtual void SetOperation(std::int32_t operation) = 0;
  // The generic ItemEntry view of this command, the form that ItemTable::Add takes.
  virtual Ref<ItemEntry> AsItem() = 0;
};

}  // namespace ddc
