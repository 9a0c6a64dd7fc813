// Method runs: values seen and assigned by a method, dialogues, sends and aborts.
#include "ddhost/method_context.hpp"

#include "ddhost/describe.hpp"
#include "ddhost/display.hpp"
#include "ddhost/messages.hpp"
#include "ddhost/values.hpp"

#include <cmath>
#include <limits>

namespace ddhost {

namespace {

/// A value of a variable as the trace shows it: what the session calls a secret is concealed.
template <class Number>
Concealable<Number> Shown(const MethodSession& session, const std::string& name, Number value) {
  // A value counts as secret only when the session has an is_secret test and that test, given the
  // value as a double, says so.
  const bool secret = session.is_secret && session.is_secret(name, static_cast<double>(value));
  return {value, secret};
}

/// Whether a variable's type calls for numbers. A type that is not known yet, a text and a date
/// take any answer.
bool HoldsNumbers(const HostVariableItem& variable) {
  // A type with no code yet takes any answer. type() is dereferenced without a check.
  const std::optional<std::int32_t>& code = variable.type()->code();
  if (!code) return false;
  switch (*code) {
    case ddc::kFloatType:
    case ddc::kIntegerType:
    case ddc::kUnsignedType:
    case ddc::kEnumeratedType:
    case ddc::kBitEnumeratedType:
    case ddc::kIndexType:
      return true;
    default:
      return false;
  }
}

/// An enumeration's entries as a person chooses among them: "0 (NO), 1 (YES)".
std::string Choices(const HostVariableItem& variable, std::string_view language) {
  // Non-enumerated types give an empty list. An entry without a description, or whose description
  // renders empty, shows only its code.
  std::string choices;
  if (variable.type()->code() != ddc::kEnumeratedType) return choices;
  for (const auto& [code, entry] : variable.type()->enum_entries()) {
    if (!choices.empty()) choices += ", ";
    choices += std::to_string(code);
    if (entry && entry->description()) {
      const std::string text = RenderText(*entry->description(), language);
      if (!text.empty()) choices += " (" + text + ")";
    }
  }
  return choices;
}

// The range is checked in double before the cast, so NaN, infinities and values such as 40000 for
// 16 bits throw instead of wrapping. A fraction in range is truncated toward zero, so 2.7 becomes
// 2.
template <class Int>
Int ToInteger(const ddc::Variant& value, const std::string& name, std::string_view where) {
  const double number = value.to_number();
  if (!std::isfinite(number) || number < static_cast<double>(std::numeric_limits<Int>::min()) ||
      number > static_cast<double>(std::numeric_limits<Int>::max())) {
    throw ddc::HostError(std::string(where) + ": the value " + value.to_string() + " of \"" + name +
                         "\" does not fit into " + std::to_string(sizeof(Int) * 8) + " bits");
  }
  return static_cast<Int>(number);
}

}  // namespace

// The call is recorded before the check, so a negative size still appears in the trace. assign
// both resizes the buffer and zeroes it.
void HostCharBuffer::SetSize(std::int32_t elements) {
  auto call = Call("SetSize", elements);
  if (elements < 0) {
    throw ddc::HostError("CharBuffer.SetSize: a size of " + std::to_string(elements) +
                         " elements is negative");
  }
  bytes_.assign(static_cast<std::size_t>(elements), '\0');
}

std::string HostCharBuffer::Text() {
  auto call = Call("Text");
  std::string text(bytes_.begin(), bytes_.end());
  // Text stops at the first NUL. When there is none, find gives npos, and min keeps the whole
  // buffer.
  text.resize(std::min(text.size(), text.find('\0')));
  return call.Return(text);
}

void HostCharBuffer::SetText(const std::string& text) {
  auto call = Call("SetText", text);
  // The buffer keeps its size: it is zeroed, then the text is copied and cut to fit. A text that
  // fills the buffer leaves no NUL, and Text then returns all bytes.
  std::fill(bytes_.begin(), bytes_.end(), '\0');
  std::copy_n(text.begin(), std::min(text.size(), bytes_.size()), bytes_.begin());
}

void HostCharBuffer::ByteAt(std::int32_t index, std::int32_t& value) {
  auto call = Call("ByteAt", index, value);
  if (index < 0 || static_cast<std::size_t>(index) >= bytes_.size()) {
    throw ddc::HostError("CharBuffer.ByteAt: index " + std::to_string(index) +
                         " is outside a buffer of " + std::to_string(bytes_.size()) + " elements");
  }
  // The byte is returned unsigned, from 0 to 255.
  value = static_cast<unsigned char>(bytes_[static_cast<std::size_t>(index)]);
}

// SetByte records no call. Only the low eight bits are kept, so 0x1FF stores 0xFF.
void HostCharBuffer::SetByte(std::int32_t index, std::int32_t value) {
  if (index < 0 || static_cast<std::size_t>(index) >= bytes_.size()) {
    throw ddc::HostError("CharBuffer: index " + std::to_string(index) + " is outside a buffer of " +
                         std::to_string(bytes_.size()) + " elements");
  }
  bytes_[static_cast<std::size_t>(index)] = static_cast<char>(value & 0xFF);
}

// Throws when the context belongs to no host; every session-based call goes through here.
MethodSession& HostMethodContext::Session() const {
  if (!context_) throw ddc::HostError("MethodContext: the context belongs to no host");
  return context_->methods;
}

// Resolves a registered variable or throws, prefixing the message with the calling operation's
// name.
Ref<HostVariableItem> HostMethodContext::Variable(const std::string& name,
                                                  std::string_view where) const {
  Ref<HostVariableItem> variable;
  if (auto entry = table_->FindEntry(name, ddc::kVariableKind)) {
    variable = entry->As<HostVariableItem>();
  }
  if (!variable) {
    throw ddc::HostError(std::string(where) + ": no variable is named \"" + name + "\"");
  }
  return variable;
}

ddc::Variant HostMethodContext::Read(const std::string& name, std::string_view where) const {
  Ref<HostVariableItem> variable = Variable(name, where);
  // The method's own unsaved assignments take precedence over stored values, and only values not
  // assigned by the method are fetched.
  if (auto it = assignments_.find(name); it != assignments_.end()) return it->second;
  // A value the method needs is fetched when it needs it, as for any other request.
  if (const MethodSession& session = Session(); session.fetch) session.fetch(name);
  return variable->CurrentValue();
}

void HostMethodContext::Assign(const std::string& name, ddc::Variant value,
                               std::string_view where) {
  // Variable is called only to reject unknown names. The value stays pending until SaveValues.
  Variable(name, where);
  assignments_[name] = std::move(value);
}

CommandEngine::Reply HostMethodContext::Send(std::int32_t command) {
  MethodSession& session = Session();
  ++session.events;
  // The engine reads values through Read, so a command sends the method's unsaved assignments.
  CommandEngine::Reply reply = session.engine->Send(
      command, [this](const std::string& name) { return Read(name, "MethodContext.SendCommand"); });
  // Method bodies do not judge response codes; a refusal must not pass for success, so the
  // method is ended through its abort path at its next check.
  if (reply.refused && !session.refusal) session.refusal = reply.text;
  return reply;
}

void HostMethodContext::IsAborted(ddc::HBool& aborted) {
  auto call = Call("IsAborted", aborted);
  MethodSession& session = Session();
  const bool now = session.Aborted();
  // Once an abort has been seen, abort_taken stays set, and later Acknowledge calls go through
  // ShowWhileAborting.
  if (now) session.abort_taken = true;
  aborted = ddc::to_hbool(now);
}

// Gives the references gathered by AddAbortMethod, in the order they were added.
std::vector<Ref<ddc::ItemRef>> HostMethodContext::AbortMethods() {
  auto call = Call("AbortMethods");
  return call.Return(abort_refs_);
}

// The handling setters only store their arguments.
void HostMethodContext::SetStatusHandling(std::int32_t mask, std::int32_t handling) {
  auto call = Call("SetStatusHandling", mask, handling);
  status_mask_ = mask;
  status_handling_ = handling;
}

void HostMethodContext::SetResponseHandling(std::int32_t handling) {
  auto call = Call("SetResponseHandling", handling);
  response_handling_ = handling;
}

void HostMethodContext::SetXmtrStatusHandling(std::int32_t mask, std::int32_t handling) {
  auto call = Call("SetXmtrStatusHandling", mask, handling);
  xmtr_status_mask_ = mask;
  xmtr_status_handling_ = handling;
}

void HostMethodContext::SetXmtrResponseHandling(std::int32_t handling) {
  auto call = Call("SetXmtrResponseHandling", handling);
  xmtr_response_handling_ = handling;
}

void HostMethodContext::Acknowledge(const std::string& text, const ddc::Variant& variables) {
  auto call = Call("Acknowledge", text, variables);
  MethodSession& session = Session();
  ++session.events;
  if (session.abort_taken) {
    session.ui->ShowWhileAborting(text);
  } else {
    session.ui->Show(text);
  }
}

// An unknown method sets ok false and adds nothing; a method added twice is listed twice.
void HostMethodContext::AddAbortMethod(const std::string& method, ddc::HBool& ok) {
  auto call = Call("AddAbortMethod", method, ok);
  const bool known = static_cast<bool>(table_->FindEntry(method, ddc::kMethodKind));
  if (known) {
    abort_methods_.push_back(method);
    auto ref = MakeHost<HostItemRef>(context_, method, ddc::kMethodKind);
    abort_refs_.push_back(Ref<ddc::ItemRef>(ref));
  }
  ok = ddc::to_hbool(known);
}

// Unlike PutInteger, an unknown name sets ok false instead of throwing; the float is stored
// widened to a double.
void HostMethodContext::PutFloat(const std::string& name, float value, ddc::HBool& ok) {
  const Concealable<float> shown = Shown(Session(), name, value);
  auto call = Call("PutFloat", name, shown, ok);
  const bool known = static_cast<bool>(table_->FindEntry(name, ddc::kVariableKind));
  if (known) assignments_[name] = ddc::Variant::f64(static_cast<double>(value));
  ok = ddc::to_hbool(known);
}

void HostMethodContext::AssignInteger(const std::string& name, std::int16_t value) {
  const Concealable<std::int16_t> shown = Shown(Session(), name, value);
  auto call = Call("AssignInteger", name, shown);
  Assign(name, ddc::Variant::i16(value), "MethodContext.AssignInteger");
}

// While the host is alive, response_text is its ResponseText hook; without the hook, the plain
// text is shown.
void HostMethodContext::ShowResponseStatus(std::int32_t command, std::int32_t response_code) {
  auto call = Call("ShowResponseStatus", command, response_code);
  MethodSession& session = Session();
  ++session.events;
  session.ui->Show(session.response_text ? session.response_text(command, response_code)
                                         : PlainResponseText(command, response_code));
}

// The caller gets the real value, while the trace shows the concealed form when the session calls
// it secret.
double HostMethodContext::GetFloat(const std::string& name) {
  auto call = Call("GetFloat", name);
  const double value = Read(name, "MethodContext.GetFloat").to_number();
  call.Return(Shown(Session(), name, value));
  return value;
}

// Builds the prompt from the label or name, then appends the unit, the range 0 limits (only when
// both a low and a high number exist), the enumeration's choices, and the value Enter keeps, each
// through a translatable pattern.
std::string HostMethodContext::PromptLine(const HostVariableItem& variable, const std::string& name,
                                          const std::optional<ddc::Variant>& offered) const {
  const std::string& language = Session().language;
  std::string line = name;
  if (variable.label()) {
    std::string label = RenderText(*variable.label(), language);
    if (!label.empty()) line = label;
  }
  if (variable.unit()) {
    std::string unit = RenderText(*variable.unit(), language);
    // TRANSLATORS: a value prompt's variable and the unit its answer is in.
    if (!unit.empty()) line = Fill(Tr("{label} in {unit}"), {{"label", line}, {"unit", unit}});
  }
  std::optional<double> low, high;
  for (const auto& [range, limit] : variable.type()->min_values()) {
    if (range == 0 && limit.is_number()) low = limit.to_number();
  }
  for (const auto& [range, limit] : variable.type()->max_values()) {
    if (range == 0 && limit.is_number()) high = limit.to_number();
  }
  if (low && high) {
    line = Fill(Tr("{prompt}, {low} to {high}"),
                {{"prompt", line}, {"low", FormatNumber(*low)}, {"high", FormatNumber(*high)}});
  }
  if (const std::string choices = Choices(variable, language); !choices.empty()) {
    line = Fill(Tr("{prompt}, one of {choices}"), {{"prompt", line}, {"choices", choices}});
  }
  if (offered) {
    // The value on offer may be an access code: the person learns that one is there, not which.
    const MethodSession& session = Session();
    // The offered value is concealed when the host's secrets name the variable, or when the
    // session's test calls a numeric offer secret.
    const bool secret =
        context_->secrets.IsSecret(name) || (session.is_secret && offered->is_number() &&
                                             session.is_secret(name, offered->to_number()));
    // TRANSLATORS: the answer's value when the person only presses Enter.
    line = Fill(Tr("{prompt}, Enter keeps {value}"),
                {{"prompt", line},
                 {"value", secret ? std::string(kConcealed) : offered->to_string()}});
  }
  return line;
}

void HostMethodContext::PromptValue(const std::string& prompt, const ddc::Variant& variables,
                                    const std::string& name) {
  auto call = Call("PromptValue", prompt, variables, name);
  Ref<HostVariableItem> variable = Variable(name, "MethodContext.PromptValue");
  MethodSession& session = Session();
  ++session.events;
  // The value the body offers: what the variable holds for the method now, if anything does.
  std::optional<ddc::Variant> offered;
  if (auto it = assignments_.find(name); it != assignments_.end()) {
    offered = it->second;
  } else if (const ddc::Variant* held = context_->values.Find(name)) {
    offered = *held;
  }
  const std::string line = PromptLine(*variable, name, offered);
  std::string question = prompt;
  // Asks until an answer is accepted. Each refusal is put in front of the original prompt, not in
  // front of the previous question.
  for (;;) {
    std::optional<std::string> input = session.ui->Ask({question, name, line});
    if (!input) {
      // The method learns of the abort from IsAborted and ends itself; its variable keeps its
      // value.
      if (session.Aborted()) return;
      throw ddc::HostError("MethodContext.PromptValue: no input is left for the prompt of \"" +
                           name + "\"; give one more with --input VALUE");
    }
    std::string reason;
    ddc::Variant value;
    if (input->find_first_not_of(" \t") == std::string::npos) {
      if (offered) {
        assignments_[name] = *offered;
        return;
      }
      reason = "an answer is needed";
    } else if (variable->type()->code() == ddc::kEnumeratedType) {
      // A selection: the entry's code or its text, in English or the language shown.
      if (const std::optional<std::int32_t> code =
              EnumerationCode(*variable, *input, session.language)) {
        value = ddc::Variant::i32(*code);
      } else {
        reason = "the answer \"" + *input + "\" for \"" + name +
                 "\" is no entry of the list; answer with one of " +
                 Choices(*variable, session.language);
      }
    } else {
      value = ParseValue(*input);
      // An answer that ParseValue leaves as text is refused only for numeric types; dates and
      // texts take it.
      if (value.is_text() && HoldsNumbers(*variable)) {
        reason = "the answer \"" + *input + "\" for \"" + name +
                 "\" is not a number; answer with a number such as 1 or 2.5";
      }
    }
    if (reason.empty()) {
      assignments_[name] = std::move(value);
      return;
    }
    // A person can answer again; a script cannot, and its run ends with the reason.
    if (!session.ui->Interactive()) {
      throw ddc::HostError("MethodContext.PromptValue: " + reason);
    }
    question = reason + "\n" + prompt;
  }
}

void HostMethodContext::PutInteger(const std::string& name, std::int16_t value) {
  const Concealable<std::int16_t> shown = Shown(Session(), name, value);
  auto call = Call("PutInteger", name, shown);
  Assign(name, ddc::Variant::i16(value), "MethodContext.PutInteger");
}

// Reads the method's pending value before the stored one and throws when it does not fit 16 bits;
// GetInteger does the same.
std::int16_t HostMethodContext::IntegerValue(const std::string& name) {
  auto call = Call("IntegerValue", name);
  const auto value = ToInteger<std::int16_t>(Read(name, "MethodContext.IntegerValue"), name,
                                             "MethodContext.IntegerValue");
  call.Return(Shown(Session(), name, value));
  return value;
}

std::int16_t HostMethodContext::GetInteger(const std::string& name) {
  auto call = Call("GetInteger", name);
  const auto value = ToInteger<std::int16_t>(Read(name, "MethodContext.GetInteger"), name,
                                             "MethodContext.GetInteger");
  call.Return(Shown(Session(), name, value));
  return value;
}

void HostMethodContext::PutLong(const std::string& name, std::int32_t value) {
  const Concealable<std::int32_t> shown = Shown(Session(), name, value);
  auto call = Call("PutLong", name, shown);
  Assign(name, ddc::Variant::i32(value), "MethodContext.PutLong");
}

std::int32_t HostMethodContext::GetLong(const std::string& name) {
  auto call = Call("GetLong", name);
  const auto value =
      ToInteger<std::int32_t>(Read(name, "MethodContext.GetLong"), name, "MethodContext.GetLong");
  call.Return(Shown(Session(), name, value));
  return value;
}

// Writes every pending assignment into the host's values and then clears them; until this call,
// other requests see the previous values.
void HostMethodContext::SaveValues() {
  auto call = Call("SaveValues");
  if (!context_) throw ddc::HostError("MethodContext.SaveValues: the context belongs to no host");
  for (auto& [name, value] : assignments_) context_->values.Set(name, value);
  assignments_.clear();
}

void HostMethodContext::SendWithStatus(std::int32_t command, const Ref<ddc::CharBuffer>& status) {
  auto call = Call("SendWithStatus", command, status);
  // The status must be a host buffer with at least one byte, because SetByte throws on an empty
  // one. Only the response code's low byte is written, into byte 0.
  Ref<HostCharBuffer> buffer = Own<HostCharBuffer>(status, "MethodContext.SendWithStatus");
  if (!buffer) throw ddc::HostError("MethodContext.SendWithStatus: no status buffer was given");
  CommandEngine::Reply reply = Send(command);
  buffer->SetByte(0, reply.response_code);
}

void HostMethodContext::SendCommand(std::int32_t command) {
  auto call = Call("SendCommand", command);
  Send(command);
}

void HostMethodContext::CopyValue(const std::string& destination, const std::string& source) {
  auto call = Call("CopyValue", destination, source);
  // The source is read with pending assignments first, and the destination receives it as a
  // pending assignment.
  Assign(destination, Read(source, "MethodContext.CopyValue"), "MethodContext.CopyValue");
}

std::string HostMethodContext::LocalizeText(const std::string& text) {
  auto call = Call("LocalizeText", text);
  // The qualified name reaches the free LocalizeText, not this member.
  return call.Return(ddhost::LocalizeText(text, Session().language));
}

void HostMethodContext::SetLocals(const Ref<ddc::KeyedCollection>& locals) {
  auto call = Call("SetLocals", locals);
  locals_ = locals;
}

}  // namespace ddhost
