// The frame of every method body.
#include "methods/model/method_run.hpp"

#include "frame/dispatch.hpp"

namespace cv80 {
namespace {

// These are the sizes of the character buffers; kDisplaySize equals the 60 that length1_ and
// length2_ start with.
constexpr std::int32_t kStatusSize = 3;
constexpr std::int32_t kDisplaySize = 60;

ddc::Ref<ddc::CharBuffer> NewBuffer(std::int32_t size) {
  ddc::Ref<ddc::CharBuffer> buffer = ddc::New<ddc::CharBuffer>();
  buffer->SetSize(size);
  return buffer;
}

}  // namespace

MethodRun::MethodRun(const ddc::Ref<ddc::Kernel>& kernel,
                     const ddc::Ref<ddc::ComponentModel>& model, const std::string& name,
                     ddc::Ref<ddc::MethodItem>& obj, ddc::HBool& in_abort, Locals locals)
    : kernel_(kernel),
      model_(model),
      obj_(obj),
      in_abort_(ddc::from_hbool(in_abort)),
      locals_(locals) {
  // Status makes only the status buffer, Note only display1_, Dialogue all three, and None none.
  // SetUpText writes into display1_, so only Dialogue and Note runs can call Show or Ask.
  if (locals == Locals::Status || locals == Locals::Dialogue) status_ = NewBuffer(kStatusSize);
  if (locals == Locals::Dialogue || locals == Locals::Note) display1_ = NewBuffer(kDisplaySize);
  if (locals == Locals::Dialogue) display2_ = NewBuffer(kDisplaySize);
  context_ = model->GetMethodContext(obj, name);
  // The context object answers a second interface too; a body holds it and never calls it.
  [[maybe_unused]] ddc::Ref<ddc::MethodContext2> second = context_.as<ddc::MethodContext2>();
}

bool MethodRun::Check() {
  ddc::HBool aborted = ddc::kFalse;
  context_->IsAborted(aborted);
  // A run made with in_abort set always goes on, so an abort seen inside an abort method never
  // starts a second abort exit. For example, if aborted is true and in_abort_ is false, AbortExit
  // runs and Check returns false.
  if (!ddc::from_hbool(aborted) || in_abort_) return true;
  AbortExit();
  return false;
}

bool MethodRun::Send(std::int32_t command) {
  context_->SendCommand(command);
  return Check();
}

void MethodRun::SetUpText(std::string_view text) {
  display1_->SetText(context_->LocalizeText(std::string(text)));
  // slen2 is added only for Dialogue, and status and disp_string2 only when their buffers exist,
  // which matches what the constructor made for the run's Locals.
  auto locals = ddc::make_ref<ddc::KeyedCollection>();
  if (status_) locals->Add("status", ddc::Ref<ddc::Object>(status_));
  locals->Add("disp_string1", ddc::Ref<ddc::Object>(display1_));
  if (display2_) locals->Add("disp_string2", ddc::Ref<ddc::Object>(display2_));
  locals->Add("slen1", &length1_);
  if (locals_ == Locals::Dialogue) locals->Add("slen2", &length2_);
  context_->SetLocals(locals);
}

bool MethodRun::Show(std::string_view text) {
  SetUpText(text);
  context_->Acknowledge(display1_->Text(), ddc::Variant::i32(0));
  return Check();
}

bool MethodRun::Ask(std::string_view text, const std::string& variable) {
  SetUpText(text);
  context_->PromptValue(display1_->Text(), ddc::Variant::i32(0), variable);
  return Check();
}

// The abort methods run through the same dispatch as any body, with aborts ignored inside them.
void MethodRun::AbortExit() {
  const std::vector<ddc::Ref<ddc::ItemRef>> methods = context_->AbortMethods();
  for (const ddc::Ref<ddc::ItemRef>& method : methods) {
    [[maybe_unused]] auto item = model_->GetItemTable()->Find(method)->AsMethod();
    // Each abort method gets its own in_abort of true, so Check inside it never re-enters
    // AbortExit. They run in the order AbortMethods returns them, and each receives this run's
    // obj_.
    ddc::HBool in_abort = ddc::kTrue;
    RunMethodBody(kernel_, model_, method->GetName(), obj_, in_abort);
  }
  for (const ddc::Ref<ddc::ItemRef>& method : methods) {
    [[maybe_unused]] auto item = kernel_->LookupMethod(method);
  }
}

}  // namespace cv80
