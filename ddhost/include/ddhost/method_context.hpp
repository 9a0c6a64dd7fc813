// The context of one method run, and the character buffers that method bodies use as locals.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "ddc/host/method_context.hpp"
#include "ddhost/objects.hpp"

namespace ddhost {

/// A fixed-size character array. Texts longer than the array are cut at its size; Text reads up
/// to the first zero.
class HostCharBuffer final : public HostObject<ddc::CharBuffer> {
 public:
  void SetSize(std::int32_t elements) override;
  std::string Text() override;
  void SetText(const std::string& text) override;
  void ByteAt(std::int32_t index, std::int32_t& value) override;

  const std::vector<char>& bytes() const { return bytes_; }
  /// Stores a byte (the low 8 bits of value) at index; throws HostError outside the array.
  void SetByte(std::int32_t index, std::int32_t value);

 private:
  std::vector<char> bytes_;
};

/// One method run. Reads see the method's own assignments over the current values; the
/// assignments become current values at SaveValues. Dialogues go to the host's MethodUi, sends to
/// its CommandEngine; both count towards the abort point of the host's MethodSession.
class HostMethodContext final : public HostObject<ddc::MethodContext>, public ddc::MethodContext2 {
 public:
  HostMethodContext(Ref<HostItemTable> table, std::string method)
      : table_(std::move(table)), method_(std::move(method)) {}

  void IsAborted(ddc::HBool& aborted) override;
  std::vector<Ref<ddc::ItemRef>> AbortMethods() override;
  void SetStatusHandling(std::int32_t mask, std::int32_t handling) override;
  void SetResponseHandling(std::int32_t handling) override;
  void SetXmtrStatusHandling(std::int32_t mask, std::int32_t handling) override;
  void SetXmtrResponseHandling(std::int32_t handling) override;
  void Acknowledge(const std::string& text, const ddc::Variant& variables) override;
  void AddAbortMethod(const std::string& method, ddc::HBool& ok) override;
  void PutFloat(const std::string& name, float value, ddc::HBool& ok) override;
  void AssignInteger(const std::string& name, std::int16_t value) override;
  void ShowResponseStatus(std::int32_t command, std::int32_t response_code) override;
  double GetFloat(const std::string& name) override;
  void PromptValue(const std::string& prompt, const ddc::Variant& variables,
                   const std::string& name) override;
  void PutInteger(const std::string& name, std::int16_t value) override;
  std::int16_t IntegerValue(const std::string& name) override;
  std::int16_t GetInteger(const std::string& name) override;
  void PutLong(const std::string& name, std::int32_t value) override;
  std::int32_t GetLong(const std::string& name) override;
  void SaveValues() override;
  void SendWithStatus(std::int32_t command, const Ref<ddc::CharBuffer>& status) override;
  void SendCommand(std::int32_t command) override;
  void CopyValue(const std::string& destination, const std::string& source) override;
  std::string LocalizeText(const std::string& text) override;
  void SetLocals(const Ref<ddc::KeyedCollection>& locals) override;

  const std::string& method() const { return method_; }
  /// The method's assignments that are not saved yet.
  const std::map<std::string, ddc::Variant>& assignments() const { return assignments_; }
  const std::vector<std::string>& abort_methods() const { return abort_methods_; }
  /// The value of a variable as the method sees it. Throws HostError for an unknown name.
  ddc::Variant Read(const std::string& name, std::string_view where) const;

 private:
  Ref<HostVariableItem> Variable(const std::string& name, std::string_view where) const;
  /// What a value prompt tells about its variable: label, unit, range and the offered value.
  std::string PromptLine(const HostVariableItem& variable, const std::string& name,
                         const std::optional<ddc::Variant>& offered) const;
  void Assign(const std::string& name, ddc::Variant value, std::string_view where);
  CommandEngine::Reply Send(std::int32_t command);
  MethodSession& Session() const;

  Ref<HostItemTable> table_;
  std::string method_;
  std::map<std::string, ddc::Variant> assignments_;
  std::vector<std::string> abort_methods_;
  std::vector<Ref<ddc::ItemRef>> abort_refs_;
  Ref<ddc::KeyedCollection> locals_;
  std::int32_t status_mask_ = 0, status_handling_ = 0, response_handling_ = 0;
  std::int32_t xmtr_status_mask_ = 0, xmtr_status_handling_ = 0, xmtr_response_handling_ = 0;
};

}  // namespace ddhost
