// The frame every method body runs in: its locals, its context, the dialogues, and the abort
// check with the abort exit.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "ddc/host/all.hpp"

namespace cv80 {

/// The locals a body declares, created and sized before anything else happens.
enum class Locals : std::uint8_t {
  None,
  /// "status": three characters.
  Status,
  /// "status", "disp_string1" and "disp_string2" (60 characters), "slen1" and "slen2" (60).
  Dialogue,
  /// "disp_string1" (60 characters) and "slen1" (60).
  Note,
};

/// One run of a method body. Every step that can be aborted answers whether the body may go on;
/// when it may not, the abort exit has run already and the body returns.
class MethodRun {
 public:
  MethodRun(const ddc::Ref<ddc::Kernel>& kernel, const ddc::Ref<ddc::ComponentModel>& model,
            const std::string& name, ddc::Ref<ddc::MethodItem>& obj, ddc::HBool& in_abort,
            Locals locals = Locals::None);
  // The context holds the locals by address: a run stays where it was made.
  MethodRun(const MethodRun&) = delete;
  MethodRun& operator=(const MethodRun&) = delete;

  ddc::MethodContext* operator->() const { return context_.get(); }
  const ddc::Ref<ddc::CharBuffer>& Status() const { return status_; }

  /// After a send or a dialogue: an abort that the run may not ignore takes the abort exit.
  [[nodiscard]] bool Check();
  [[nodiscard]] bool Send(std::int32_t command);
  /// Shows the text in the user's language and waits for the user.
  [[nodiscard]] bool Show(std::string_view text);
  /// Asks the user for a new value of the variable.
  [[nodiscard]] bool Ask(std::string_view text, const std::string& variable);

 private:
  void SetUpText(std::string_view text);
  void AbortExit();

  const ddc::Ref<ddc::Kernel>& kernel_;
  const ddc::Ref<ddc::ComponentModel>& model_;
  ddc::Ref<ddc::MethodItem>& obj_;
  bool in_abort_;
  Locals locals_;
  ddc::Ref<ddc::CharBuffer> status_;
  ddc::Ref<ddc::CharBuffer> display1_;
  ddc::Ref<ddc::CharBuffer> display2_;
  std::int32_t length1_ = 60;
  std::int32_t length2_ = 60;
  ddc::Ref<ddc::MethodContext> context_;
};

}  // namespace cv80
