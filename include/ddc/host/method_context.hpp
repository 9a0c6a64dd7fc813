// Method execution context: what a running method body reads, writes, sends and shows.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ddc/collection.hpp"
#include "ddc/host/core.hpp"

namespace ddc {

/// A fixed-size character array that method bodies create for their locals.
class DDC_API CharBuffer : public Object {
 public:
  static constexpr std::string_view kClassName = "CharBuffer";
  ~CharBuffer() override;
  virtual void SetSize(std::int32_t elements) = 0;
  virtual std::string Text() = 0;
  virtual void SetText(const std::string& text) = 0;
  /// The element at index, the byte in the low 8 bits of value.
  virtual void ByteAt(std::int32_t index, std::int32_t& value) = 0;
};

/// The context of one method run. Names are variable names.
class DDC_API MethodContext : public Object {
 public:
  static constexpr std::string_view kClassName = "MethodContext";
  ~MethodContext() override;
  virtual void IsAborted(HBool& aborted) = 0;
  virtual std::vector<Ref<ItemRef>> AbortMethods() = 0;
  virtual void SetStatusHandling(std::int32_t mask, std::int32_t handling) = 0;
  virtual void SetResponseHandling(std::int32_t handling) = 0;
  virtual void SetXmtrStatusHandling(std::int32_t mask, std::int32_t handling) = 0;
  virtual void SetXmtrResponseHandling(std::int32_t handling) = 0;
  virtual void Acknowledge(const std::string& text, const Variant& variables) = 0;
  virtual void AddAbortMethod(const std::string& method, HBool& ok) = 0;
  virtual void PutFloat(const std::string& name, float value, HBool& ok) = 0;
  virtual void AssignInteger(const std::string& name, std::int16_t value) = 0;
  virtual void ShowResponseStatus(std::int32_t command, std::int32_t response_code) = 0;
  virtual double GetFloat(const std::string& name) = 0;
  virtual void PromptValue(const std::string& prompt, const Variant& variables,
                           const std::string& name) = 0;
  virtual void PutInteger(const std::string& name, std::int16_t value) = 0;
  virtual std::int16_t IntegerValue(const std::string& name) = 0;
  virtual std::int16_t GetInteger(const std::string& name) = 0;
  virtual void PutLong(const std::string& name, std::int32_t value) = 0;
  virtual std::int32_t GetLong(const std::string& name) = 0;
  virtual void SaveValues() = 0;
  virtual void SendWithStatus(std::int32_t command, const Ref<CharBuffer>& status) = 0;
  virtual void SendCommand(std::int32_t command) = 0;
  virtual void CopyValue(const std::string& destination, const std::string& source) = 0;
  virtual std::string LocalizeText(const std::string& text) = 0;
  virtual void SetLocals(const Ref<KeyedCollection>& locals) = 0;
};

/// The second interface that the context object answers; bodies obtain it and never call it.
class DDC_API MethodContext2 : public Object {
 public:
  static constexpr std::string_view kClassName = "MethodContext2";
  ~MethodContext2() override;
};

}  // namespace ddc
