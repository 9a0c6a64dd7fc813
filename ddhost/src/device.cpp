// Talking to a device through the component's command definitions.
#include "ddhost/device.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>

#include "hart/data.hpp"

namespace ddhost {

namespace {

/// A parameter table of the device: the array that maps parameter numbers to variables, the
/// index variable that selects the element, and the commands that move it.
struct ParameterTable {
  const char* array;
  const char* index;
  std::int32_t read;
  std::int32_t write;
};
constexpr ParameterTable kParameterTables[] = {
    {"arrVarParams1SubIdx1", "varIdx11", 174, 175}, {"arrVarParams2SubIdx1", "varIdx21", 176, 177},
    {"arrVarParams1SubIdx2", "varIdx12", 178, 179}, {"arrVarParams1SubIdx3", "varIdx13", 180, 181},
    {"arrVarParams1SubIdx4", "varIdx14", 180, 181},
};

/// The variables on which writability and validity depend, in the order in which they unlock
/// each other: access level and fitted modules first.
constexpr const char* kConditionVariables[] = {
    "HMISTATELOCKING",
    "HWBLOCKTABLEENTRY2",
    "HWBLOCKTABLEENTRY3",
    "HWBLOCKTABLEENTRY4",
    "VERSIONINFOINPOUTPTYPE",
    "VERSIONINFOIOSWREV",
    "PULSEFREQOUTPOPERATIONMODE",
    "TOTASSIGN1",
    "TOTASSIGN2",
    "CURROUTPASSIGN",
    "CURROUTPASSIGN2",
    "FREQOUTPASSIGN",
    "PULSEOUTPASSIGN",
    "STATERELOUTPASSIGN",
    "STATEINPASSIGN",
    "PROCPARAASSIGNLOWFLOW",
    "SUPERVISIONSIMMEASVAR",
    "SUPERVISIONASSIGNSYSERROR",
    "SUPERVISIONASSIGNPROCERROR",
    "CURROUTPSIMMODE",
    "CURROUTPSIMMODE2",
    "FREQOUTPSIMMODE",
    "PULSEOUTPSIMMODE",
    "STATERELOUTPSIMMODE",
    "STATEINPSIM",
    "CURROUTPADJSEL",
    "CURROUTPADJSEL2",
    "FREQOUTPFAILSAFEMODE",
    "PROCPARAEPD",
    "PROCPARAZEROPOINTADJ",
    "PROCPARAPRESSUREMODE",
    "SERVICECORIOLISGASMODE",
    "SERVICECORIOLISPRESSUREMODE",
    "SYSUNITNOMINALDIAMETER",
    "HMIASSIGNLINE",
    "HMIASSIGNLINE2",
    // Unit selectors: the units shown with values follow them.
    "SYSUNITMASSFLOW",
    "SYSUNITMASS",
    "SYSUNITVOLFLOW",
    "SYSUNITVOL",
    "SYSUNITSTDVOLFLOW",
    "SYSUNITSTDVOL",
    "SYSUNITDENSITY",
    "SYSUNITSTDDENSITY",
    "SYSUNITTEMPERATURE",
    "SYSUNITPRESSURE",
    "TOTUNITMASS1",
    "TOTUNITVOL1",
    "TOTUNITSTDVOL1",
    "TOTUNITMASS2",
    "TOTUNITVOL2",
    "TOTUNITSTDVOL2",
};

bool IsParameterCommand(std::int32_t number) {
  return number >= 174 && number <= 181;
}

/// The host's own requests (building definitions) are neither traced nor reported.
class Quiet {
 public:
  explicit Quiet(Host& host)
      : pause_(host.Context().recorder),
        reporter_(*host.Reporter()),
        was_muted_(reporter_.muted()) {
    reporter_.set_muted(true);
  }
  ~Quiet() { reporter_.set_muted(was_muted_); }
  Quiet(const Quiet&) = delete;
  Quiet& operator=(const Quiet&) = delete;

 private:
  Recorder::Pause pause_;
  HostErrorReporter& reporter_;
  bool was_muted_;
};

ddc::Variant IntegerVariant(std::int64_t value) {
  if (value >= std::numeric_limits<std::int16_t>::min() &&
      value <= std::numeric_limits<std::int16_t>::max()) {
    return ddc::Variant::i16(static_cast<std::int16_t>(value));
  }
  return ddc::Variant::i32(static_cast<std::int32_t>(value));
}

std::string VariableName(const Ref<HostDataItem>& item) {
  auto key = RefKey(item->variable());
  return key ? key->first : std::string();
}

/// How a variable travels: its type code and its size in bytes on the wire.
struct Wire {
  std::int32_t code = ddc::kUnsignedType;
  int bytes = 1;
  /// Characters of a text type.
  int chars = 0;
};

Wire WireOf(const HostVariableItem& variable) {
  Wire wire;
  const HostVariableType& type = *variable.type();
  wire.code = type.code().value_or(ddc::kUnsignedType);
  const int size = type.size().value_or(1);
  switch (wire.code) {
    case ddc::kFloatType:
      wire.bytes = 4;
      break;
    case ddc::kDateType:
      wire.bytes = 3;
      break;
    case ddc::kPackedAsciiType:
      wire.chars = size;
      wire.bytes = size / 4 * 3;
      break;
    case ddc::kAsciiType:
      wire.chars = size;
      wire.bytes = size;
      break;
    default:
      wire.bytes = size;
      break;
  }
  return wire;
}

std::string TrimRight(std::string text) {
  while (!text.empty() && (text.back() == ' ' || text.back() == '\0')) text.pop_back();
  return text;
}

/// A date a user gives: one the wire carries and that exists in the calendar.
std::optional<hart::Date> ParseDate(std::string_view text) {
  std::optional<hart::Date> date = hart::ParseDateText(text);
  if (!date) return std::nullopt;
  static constexpr unsigned kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const unsigned year = date->year;
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  if (date->day > kDays[date->month - 1] || (date->month == 2 && date->day == 29 && !leap)) {
    return std::nullopt;
  }
  return date;
}

std::string TextOf(const ddc::Variant& value) {
  return value.is_text() ? value.as_text() : (value.empty() ? std::string() : value.to_string());
}

/// Writes one variable's value as its type travels. Throws hart::EncodeError or
/// ddc::HostError for a value the type cannot carry.
void Encode(hart::Writer& out, const Wire& wire, const ddc::Variant& value) {
  switch (wire.code) {
    case ddc::kFloatType:
      out.Float(static_cast<float>(value.to_number()));
      return;
    case ddc::kAsciiType:
      out.Ascii(TextOf(value), wire.bytes);
      return;
    case ddc::kPackedAsciiType:
      out.PackedAscii(TextOf(value), wire.bytes);
      return;
    case ddc::kDateType: {
      std::optional<hart::Date> date = ParseDate(TextOf(value));
      if (!date) throw hart::EncodeError("\"" + TextOf(value) + "\" is no date YYYY-MM-DD");
      out.Date(*date);
      return;
    }
    case ddc::kIntegerType:
      out.Signed(static_cast<std::int32_t>(std::llround(value.to_number())), wire.bytes);
      return;
    default: {
      const double number = value.to_number();
      if (number < 0) throw hart::EncodeError("a negative value cannot travel as unsigned");
      out.Unsigned(static_cast<std::uint32_t>(std::llround(number)), wire.bytes);
      return;
    }
  }
}

ddc::Variant Decode(hart::Reader& in, const Wire& wire) {
  switch (wire.code) {
    case ddc::kFloatType:
      return ddc::Variant::f64(static_cast<double>(in.Float()));
    case ddc::kAsciiType:
      return ddc::Variant::text(TrimRight(in.Ascii(wire.bytes)));
    case ddc::kPackedAsciiType:
      return ddc::Variant::text(TrimRight(in.PackedAscii(wire.bytes)));
    case ddc::kDateType:
      return ddc::Variant::text(hart::DateText(in.Date()));
    case ddc::kIntegerType:
      return IntegerVariant(in.Signed(wire.bytes));
    default:
      return IntegerVariant(in.Unsigned(wire.bytes));
  }
}

int MaskShift(std::int32_t mask) {
  int shift = 0;
  while (mask != 0 && (mask & 1) == 0) {
    mask >>= 1;
    ++shift;
  }
  return shift;
}

/// Routes method sends to the device. A refusal is the method's to judge, so it comes back as
/// the reply's response code; a broken link ends the method.
class DeviceEngine final : public CommandEngine {
 public:
  explicit DeviceEngine(DeviceSession& session) : session_(session) {}
  Reply Send(std::int32_t command, const ValueLookup& values) override {
    try {
      return session_.Send(command, values);
    } catch (const DeviceError& e) {
      if (e.response_code()) {
        const auto& values_now = session_.host().Context().values;
        const ddc::Variant* status = values_now.Find("device_status");
        return {*e.response_code(), status ? static_cast<std::int32_t>(status->to_number()) : 0};
      }
      throw ddc::HostError(e.what());
    }
  }

 private:
  DeviceSession& session_;
};

bool ContainsName(const std::vector<std::string>& names, const std::string& name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

}  // namespace

DeviceSession::DeviceSession(Host& host, std::shared_ptr<hart::Link> link,
                             hart::FrameObserver observer)
    : host_(host), master_(std::move(link), std::move(observer)) {
  previous_engine_ = host_.Context().methods.engine;
  host_.Context().methods.engine = std::make_shared<DeviceEngine>(*this);
}

namespace {

/// Stands where a link would be when there is no device; nothing reaches it, as the session
/// refuses every transfer before the link is asked.
class NoDevice final : public hart::Link {
 public:
  std::vector<std::uint8_t> Transact(std::span<const std::uint8_t>) override {
    throw hart::LinkError("no device is connected");
  }
};

}  // namespace

DeviceSession::DeviceSession(Host& host, Offline offline)
    : DeviceSession(host, std::make_shared<NoDevice>()) {
  offline_ = true;
  fetched_ = std::move(offline.held);
}

DeviceSession::~DeviceSession() {
  host_.Context().methods.engine = previous_engine_;
}

Ref<HostVariableItem> DeviceSession::Variable(const std::string& name) {
  Ref<HostVariableItem> variable;
  if (auto entry = host_.Find(name, ddc::kVariableKind)) variable = entry->As<HostVariableItem>();
  if (!variable) {
    throw InputError("no variable is named \"" + name +
                     "\"; list the variables with: ddhost items --kind variables");
  }
  return variable;
}

Ref<HostVariableItem> DeviceSession::Attributes(const std::string& name) {
  Ref<HostVariableItem> variable = Variable(name);
  host_.Prepare();
  Quiet quiet(host_);
  RequestResult result = host_.Run(ddc::kVariableKind, Op::Attrs, name, variable->entry()->item());
  if (result.error) {
    throw DeviceError("the component failed to describe the variable " + name + ": " +
                      *result.error);
  }
  return variable;
}

bool DeviceSession::Valid(const std::string& name) {
  Ref<HostVariableItem> variable = Variable(name);
  host_.Prepare();
  Quiet quiet(host_);
  RequestResult result =
      host_.Run(ddc::kVariableKind, Op::Validity, name, variable->entry()->item());
  if (result.error) {
    throw DeviceError("the component failed to tell whether " + name +
                      " is valid: " + *result.error);
  }
  return result.valid.value_or(true);
}

Ref<HostCommandItem> DeviceSession::BuildCommand(const std::string& name) {
  Ref<HostItemEntry> entry = host_.Find(name, ddc::kCommandKind);
  Ref<HostCommandItem> command = entry ? entry->As<HostCommandItem>() : Ref<HostCommandItem>();
  if (!command) throw DeviceError("the component defines no command named " + name);
  host_.Prepare();
  Quiet quiet(host_);
  RequestResult result = host_.Run(ddc::kCommandKind, Op::Attrs, name, entry->item());
  if (result.error) {
    throw DeviceError("the component failed to define the command " + name + ": " + *result.error);
  }
  return command;
}

std::map<std::int32_t, std::string>& DeviceSession::CommandNames() {
  if (!command_names_) {
    command_names_.emplace();
    for (const Ref<HostItemEntry>& entry : host_.Items()) {
      if (entry->base().item_kind() != ddc::kCommandKind) continue;
      Ref<HostCommandItem> command = BuildCommand(entry->base().name());
      if (command->number()) command_names_->try_emplace(*command->number(), entry->base().name());
    }
  }
  return *command_names_;
}

std::optional<CommandChoice> DeviceSession::FindCommand(const std::string& variable, bool write) {
  Variable(variable);
  host_.Prepare();
  std::map<std::int32_t, std::string>& names = CommandNames();
  for (const ParameterTable& table : kParameterTables) {
    Ref<HostItemEntry> array_entry = host_.Find(table.array, ddc::kArrayKind);
    Ref<HostArrayItem> array = array_entry ? array_entry->As<HostArrayItem>() : nullptr;
    if (!array || !array->elements()) continue;
    std::optional<std::int32_t> found;
    for (const Ref<HostArrayElement>& element : array->elements()->entries()) {
      auto key = RefKey(element->item());
      if (key && key->first == variable && element->index()) {
        found = *element->index();
        break;
      }
    }
    // Setting the index variable rebuilds the arrays, so the element is not held past here.
    if (found) {
      const std::int32_t index = *found;
      const std::int32_t number = write ? table.write : table.read;
      auto name = names.find(number);
      if (name == names.end()) return std::nullopt;
      host_.SetValue(table.index, IntegerVariant(index));
      Ref<HostCommandItem> command = BuildCommand(name->second);
      const auto& transactions = command->transactions()->entries();
      for (std::size_t t = 0; t < transactions.size(); ++t) {
        const auto& reply = transactions[t]->reply()->entries();
        if (!reply.empty() && VariableName(reply.back()) == variable) {
          return CommandChoice{name->second, number, t,
                               std::make_pair(std::string(table.index), index)};
        }
      }
    }
  }
  for (const auto& [number, name] : names) {
    if (IsParameterCommand(number)) continue;
    Ref<HostCommandItem> command = BuildCommand(name);
    if (command->operation() != (write ? 1 : 0)) continue;
    const auto& transactions = command->transactions()->entries();
    for (std::size_t t = 0; t < transactions.size(); ++t) {
      const Ref<HostDataItemList>& list =
          write ? transactions[t]->request() : transactions[t]->reply();
      for (const Ref<HostDataItem>& item : list->entries()) {
        if (item->kind() == 1 && VariableName(item) == variable) {
          return CommandChoice{name, number, t, std::nullopt};
        }
      }
    }
  }
  return std::nullopt;
}

CommandEngine::Reply DeviceSession::Send(std::int32_t number,
                                         const CommandEngine::ValueLookup& lookup,
                                         std::vector<std::string>* filled) {
  auto name = CommandNames().find(number);
  if (name == CommandNames().end()) {
    throw DeviceError("the component defines no command " + std::to_string(number));
  }
  CommandChoice choice{name->second, number, 0, std::nullopt};
  if (IsParameterCommand(number)) {
    // The element follows the index variable as the caller sees it.
    for (const ParameterTable& table : kParameterTables) {
      if (table.read != number && table.write != number) continue;
      const ddc::Variant value = lookup(table.index);
      const ddc::Variant* current = host_.Context().values.Find(table.index);
      if (!current || !(*current == value)) host_.SetValue(table.index, value);
    }
    Ref<HostCommandItem> command = BuildCommand(name->second);
    const auto& transactions = command->transactions()->entries();
    for (std::size_t t = 0; t < transactions.size(); ++t) {
      const auto& reply = transactions[t]->reply()->entries();
      if (!reply.empty() && !VariableName(reply.back()).empty()) {
        choice.transaction = t;
        break;
      }
    }
  }
  return Transact(choice, lookup, filled);
}

CommandEngine::Reply DeviceSession::Transact(const CommandChoice& choice,
                                             const CommandEngine::ValueLookup& lookup,
                                             std::vector<std::string>* filled) {
  if (choice.index) {
    const ddc::Variant value = IntegerVariant(choice.index->second);
    const ddc::Variant* current = host_.Context().values.Find(choice.index->first);
    if (!current || !(*current == value)) host_.SetValue(choice.index->first, value);
  }
  Ref<HostCommandItem> command = BuildCommand(choice.command);
  const auto& transactions = command->transactions()->entries();
  const std::string what = "command " + std::to_string(choice.number) + " (" + choice.command + ")";
  if (offline_) {
    throw DeviceError(what + " cannot be sent: ddhost works offline on a configuration file; " +
                      "connect the device to do this");
  }
  if (choice.transaction >= transactions.size()) {
    throw DeviceError(what + " has no transaction " + std::to_string(choice.transaction + 1));
  }
  const Ref<HostTransaction>& transaction = transactions[choice.transaction];

  // Masked items share one byte until a mask repeats a bit already used.
  hart::Writer out;
  std::optional<std::uint8_t> shared;
  std::int32_t used = 0;
  auto flush = [&] {
    if (shared) out.Unsigned(*shared, 1);
    shared.reset();
    used = 0;
  };
  for (const Ref<HostDataItem>& item : transaction->request()->entries()) {
    const std::int32_t mask = item->mask();
    if (item->kind() == 0) {
      flush();
      out.Unsigned(static_cast<std::uint32_t>(item->constant().to_number()) & 0xFF, 1);
      continue;
    }
    const std::string variable = VariableName(item);
    if (variable.empty()) throw DeviceError(what + ": the definition names no variable to send");
    const ddc::Variant value = lookup(variable);
    if (mask != 0) {
      if (!shared || (used & mask) != 0) {
        flush();
        shared = 0;
      }
      *shared |= static_cast<std::uint8_t>(
          (static_cast<std::int32_t>(value.to_number()) << MaskShift(mask)) & mask);
      used |= mask;
      continue;
    }
    flush();
    try {
      Encode(out, WireOf(*Attributes(variable)), value);
    } catch (const std::exception& e) {
      throw DeviceError(what + ": the value " + value.to_string() + " of " + variable +
                        " cannot be sent: " + e.what());
    }
  }
  flush();

  hart::Reply reply;
  try {
    reply = choice.number == 0 ? master_.Identify(polling_address_)
                               : master_.Send(static_cast<std::uint8_t>(choice.number), out.Take());
  } catch (const std::exception& e) {
    throw DeviceError(what + ": " + e.what());
  }

  const auto& items = transaction->reply()->entries();
  // The two status bytes head every reply list.
  std::size_t first = 0;
  auto store_status = [&](const char* name, std::uint8_t byte) {
    if (first < items.size() && VariableName(items[first]) == name) {
      host_.SetValue(name, IntegerVariant(byte));
      if (filled) filled->push_back(name);
      ++first;
    }
  };
  store_status("response_code", reply.response_code);
  store_status("device_status", reply.device_status);

  std::optional<std::int32_t> type;
  std::string text;
  if (command->response_codes()) {
    for (const Ref<HostResponseCode>& code : command->response_codes()->entries()) {
      if (code->value() != reply.response_code) continue;
      type = code->type();
      if (code->description()) text = LocalizeText(*code->description(), "en");
      break;
    }
  }
  const bool success = reply.response_code == 0 || (type && (*type == 0 || *type == 2));
  if (!success) {
    throw DeviceError(what + " refused: response code " + std::to_string(reply.response_code) +
                          (text.empty() ? std::string() : " \"" + text + "\""),
                      reply.response_code);
  }

  // The byte count is checked before anything is stored.
  std::size_t expected = 0;
  std::vector<std::optional<Wire>> wires;
  {
    std::int32_t group_used = 0;
    bool in_group = false;
    for (std::size_t i = first; i < items.size(); ++i) {
      const Ref<HostDataItem>& item = items[i];
      const std::int32_t mask = item->mask();
      if (item->kind() != 0 && mask != 0) {
        if (!in_group || (group_used & mask) != 0) {
          ++expected;
          group_used = 0;
        }
        in_group = true;
        group_used |= mask;
        wires.emplace_back();
        continue;
      }
      in_group = false;
      if (item->kind() == 0) {
        ++expected;
        wires.emplace_back();
        continue;
      }
      const std::string variable = VariableName(item);
      if (variable.empty()) {
        // The current assignment selects no variable for this item (a dynamic-variable slot
        // without that member): its size is unknown, so the data stays undecoded.
        return {reply.response_code, reply.device_status};
      }
      wires.push_back(WireOf(*Attributes(variable)));
      expected += static_cast<std::size_t>(wires.back()->bytes);
    }
  }
  if (reply.data.size() != expected) {
    throw DeviceError(what + ": the reply carries " + std::to_string(reply.data.size()) +
                      " data bytes, the definition " + std::to_string(expected));
  }
  hart::Reader in(reply.data);
  std::optional<std::uint8_t> byte;
  std::int32_t group_used = 0;
  std::vector<std::pair<std::string, ddc::Variant>> values;
  try {
    for (std::size_t i = first; i < items.size(); ++i) {
      const Ref<HostDataItem>& item = items[i];
      const std::int32_t mask = item->mask();
      if (item->kind() != 0 && mask != 0) {
        if (!byte || (group_used & mask) != 0) {
          byte = static_cast<std::uint8_t>(in.Unsigned(1));
          group_used = 0;
        }
        group_used |= mask;
        values.emplace_back(VariableName(item), IntegerVariant((*byte & mask) >> MaskShift(mask)));
        continue;
      }
      byte.reset();
      if (item->kind() == 0) {
        in.Unsigned(1);
        continue;
      }
      values.emplace_back(VariableName(item), Decode(in, *wires[i - first]));
    }
  } catch (const hart::DecodeError& e) {
    throw DeviceError(what + ": the reply cannot be decoded: " + e.what());
  }
  for (auto& [name, value] : values) {
    host_.SetValue(name, std::move(value));
    if (filled) filled->push_back(name);
  }
  return {reply.response_code, reply.device_status};
}

void DeviceSession::Connect(std::optional<std::uint8_t> polling_address) {
  if (offline_) return;
  auto lookup = [this](const std::string& name) { return Variable(name)->CurrentValue(); };
  std::vector<std::string> filled;
  if (polling_address) {
    polling_address_ = *polling_address;
    Send(0, lookup, &filled);
  } else {
    for (int address = 0;; ++address) {
      polling_address_ = static_cast<std::uint8_t>(address);
      try {
        Send(0, lookup, &filled);
        break;
      } catch (const DeviceError&) {
        if (address == 15) {
          throw DeviceError("no device answered command 0 at the polling addresses 0 to 15; " +
                            std::string("check the connection and the device's power"));
        }
      }
    }
  }
  for (const std::string& name : filled) RunActions(name, 2);
  std::vector<std::string> context;
  for (const char* name : kConditionVariables) {
    if (host_.Find(name, ddc::kVariableKind)) context.emplace_back(name);
  }
  Read(context);
}

ReadReport DeviceSession::Read(const std::vector<std::string>& names) {
  for (const std::string& name : names) Variable(name);
  ReadReport report;
  std::vector<std::string> done;
  auto lookup = [this](const std::string& name) { return Variable(name)->CurrentValue(); };
  for (const std::string& name : names) {
    if (ContainsName(done, name) || ContainsName(report.invalid, name)) continue;
    if (!Valid(name)) {
      report.invalid.push_back(name);
      continue;
    }
    const Ref<HostVariableItem> attributes = Attributes(name);
    if (attributes->class_flags() && attributes->class_flags()->flags().test(12)) {
      report.host_held.push_back(name);
      continue;
    }
    if (offline_) {
      if (ContainsName(fetched_, name)) {
        done.push_back(name);
        report.read.push_back(name);
      } else {
        report.failed.emplace_back(name, "the configuration holds no value for it");
      }
      continue;
    }
    std::optional<CommandChoice> choice = FindCommand(name, false);
    if (!choice) {
      report.failed.emplace_back(name,
                                 "no command of the description reads it; it is kept by "
                                 "the host");
      continue;
    }
    std::vector<std::string> filled;
    try {
      Transact(*choice, lookup, &filled);
    } catch (const DeviceError& e) {
      if (!e.response_code()) throw;
      report.failed.emplace_back(name, e.what());
      continue;
    }
    for (const std::string& f : filled) {
      if (!ContainsName(fetched_, f)) fetched_.push_back(f);
      if (ContainsName(done, f)) continue;
      done.push_back(f);
      report.read.push_back(f);
    }
    if (!ContainsName(done, name)) {
      report.failed.emplace_back(
          name, "command " + std::to_string(choice->number) + " answered without it");
    }
  }
  // The post-read actions digest what a device answered; a file's values need no digesting.
  if (!offline_) {
    for (const std::string& name : names) {
      if (ContainsName(done, name)) RunActions(name, 2);
    }
  }
  return report;
}

ddc::Variant DeviceSession::Validate(const std::string& name, const ddc::Variant& given) {
  Ref<HostVariableItem> variable = Attributes(name);
  if (!variable->writable()) {
    std::string why = name + " cannot be written: its handling allows no writing";
    if (const ddc::Variant* level = host_.Context().values.Find("HMISTATELOCKING")) {
      why += " at the access level HMISTATELOCKING = " + level->to_string() +
             "; open the access first (write HMIACCESSCODE with the private code)";
    }
    throw InputError(why);
  }
  if (!Valid(name)) {
    throw InputError(name + " cannot be written: it is not valid in the device's current " +
                     "configuration (read the configuration, or choose a valid variable)");
  }
  const bool local = variable->class_flags() && variable->class_flags()->flags().test(12);
  if (!local && !FindCommand(name, true)) {
    throw InputError(name + " cannot be written: no command of the description writes it");
  }
  const HostVariableType& type = *variable->type();
  const Wire wire = WireOf(*variable);
  auto refuse = [&](const std::string& rule) -> InputError {
    return InputError("the value " +
                      (given.is_text() ? "\"" + given.as_text() + "\"" : given.to_string()) +
                      " for " + name + " is refused: " + rule);
  };
  auto number = [&]() -> double {
    if (given.is_text()) {
      throw refuse("it is not a number; give a number such as 1 or 2.5");
    }
    if (given.empty()) throw refuse("no value was given");
    return given.to_number();
  };
  auto check_range = [&](double value) {
    for (const auto& [range, limit] : type.min_values()) {
      if (range == 0 && limit.is_number() && value < limit.to_number()) {
        throw refuse("it is below the minimum " + limit.to_string());
      }
    }
    for (const auto& [range, limit] : type.max_values()) {
      if (range == 0 && limit.is_number() && value > limit.to_number()) {
        throw refuse("it is above the maximum " + limit.to_string());
      }
    }
  };
  auto whole = [&](double value) {
    if (value != std::floor(value)) throw refuse("it must be a whole number");
  };
  switch (wire.code) {
    case ddc::kFloatType: {
      const double value = number();
      if (!std::isfinite(value)) throw refuse("it must be a finite number");
      if (std::fabs(value) > std::numeric_limits<float>::max()) {
        throw refuse("it does not fit into a 4-byte float");
      }
      check_range(value);
      return ddc::Variant::f64(value);
    }
    case ddc::kEnumeratedType: {
      std::string allowed;
      for (const auto& [code, entry] : type.enum_entries()) {
        const std::string text =
            entry->description() ? LocalizeText(*entry->description(), "en") : std::string();
        if (given.is_text() && Lower(text) == Lower(given.as_text())) return IntegerVariant(code);
        if (given.is_number() && given.to_number() == code) return IntegerVariant(code);
        if (!allowed.empty()) allowed += ", ";
        allowed += std::to_string(code) + (text.empty() ? "" : " (" + text + ")");
      }
      throw refuse("it is no entry of the enumeration; choose one of: " +
                   (allowed.empty() ? std::string("none offered now") : allowed));
    }
    case ddc::kBitEnumeratedType: {
      const double value = number();
      whole(value);
      std::int64_t bits = 0;
      for (const auto& [bit, entry] : type.bit_entries()) bits |= bit;
      const auto v = static_cast<std::int64_t>(value);
      if (v < 0 || (v & ~bits) != 0) {
        throw refuse("it sets bits that the variable does not have (allowed bits: " +
                     std::to_string(bits) + ")");
      }
      return IntegerVariant(v);
    }
    case ddc::kIntegerType:
    case ddc::kUnsignedType:
    case ddc::kIndexType: {
      const double value = number();
      whole(value);
      const int bits = 8 * wire.bytes;
      const double low = wire.code == ddc::kIntegerType ? -std::ldexp(1.0, bits - 1) : 0.0;
      const double high = wire.code == ddc::kIntegerType ? std::ldexp(1.0, bits - 1) - 1
                                                         : std::ldexp(1.0, bits) - 1;
      if (value < low || value > high) {
        throw refuse("it does not fit into " + std::to_string(wire.bytes) + " byte(s): " +
                     "allowed are " + std::to_string(static_cast<std::int64_t>(low)) + " to " +
                     std::to_string(static_cast<std::int64_t>(high)));
      }
      check_range(value);
      if (wire.code == ddc::kIndexType && type.index_values() &&
          !type.index_values()->entries().empty()) {
        bool known = false;
        for (const ddc::Variant& index : type.index_values()->entries()) {
          known = known || index.to_number() == value;
        }
        if (!known) throw refuse("it is no index of the array the variable indexes");
      }
      return IntegerVariant(static_cast<std::int64_t>(value));
    }
    case ddc::kAsciiType:
    case ddc::kPackedAsciiType: {
      const std::string text = TextOf(given);
      if (static_cast<int>(text.size()) > wire.chars) {
        throw refuse("it has " + std::to_string(text.size()) + " characters, at most " +
                     std::to_string(wire.chars) + " fit");
      }
      try {
        hart::Writer probe;
        Encode(probe, wire, ddc::Variant::text(text));
      } catch (const std::exception& e) {
        throw refuse(e.what());
      }
      return ddc::Variant::text(wire.code == ddc::kPackedAsciiType ? TrimRight([&] {
        std::string upper = text;
        for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        return upper;
      }())
                                                                   : text);
    }
    case ddc::kDateType: {
      if (!ParseDate(TextOf(given))) {
        throw refuse("it is no date; give YYYY-MM-DD with a year from 1900 to 2155");
      }
      return ddc::Variant::text(TextOf(given));
    }
    default:
      return given;
  }
}

std::vector<std::string> DeviceSession::Companions(const std::string& name) {
  std::vector<std::string> others;
  std::optional<CommandChoice> choice = FindCommand(name, true);
  if (!choice || choice->index) return others;
  Ref<HostCommandItem> command = BuildCommand(choice->command);
  const auto& transactions = command->transactions()->entries();
  if (choice->transaction >= transactions.size()) return others;
  for (const Ref<HostDataItem>& item : transactions[choice->transaction]->request()->entries()) {
    if (item->kind() == 0 || item->info() || item->index()) continue;
    const std::string variable = VariableName(item);
    if (!variable.empty() && variable != name) others.push_back(variable);
  }
  return others;
}

void DeviceSession::WriteAll(const std::vector<std::pair<std::string, ddc::Variant>>& values) {
  for (const auto& value : values) Variable(value.first);
  std::vector<ddc::Variant> accepted;
  for (const auto& [name, given] : values) {
    RunActions(name, 0);
    accepted.push_back(Validate(name, given));
  }
  auto lookup = [this](const std::string& name) { return Variable(name)->CurrentValue(); };
  // A write command may carry more than the written variable (tag, descriptor and date go
  // together): the others go out as the device has them, so they are read first where the
  // host has not read them from the device yet.
  std::vector<std::string> companions;
  for (const auto& [name, given] : values) {
    for (const std::string& other : Companions(name)) {
      const bool written = std::any_of(values.begin(), values.end(),
                                       [&](const auto& v) { return v.first == other; });
      if (!written && !ContainsName(fetched_, other) && !ContainsName(companions, other)) {
        companions.push_back(other);
      }
    }
  }
  if (!companions.empty() && !offline_) Read(companions);
  for (std::size_t i = 0; i < values.size(); ++i) {
    const std::string& name = values[i].first;
    const ddc::Variant before = Variable(name)->CurrentValue();
    host_.SetValue(name, accepted[i]);
    RunActions(name, 1);
    if (offline_) {
      // The edit is all: the file keeps the value until a download writes it.
      if (!ContainsName(fetched_, name)) fetched_.push_back(name);
      continue;
    }
    std::optional<CommandChoice> choice = FindCommand(name, true);
    if (!choice) continue;  // a host-held variable: the edit is all
    try {
      Transact(*choice, lookup, nullptr);
    } catch (const DeviceError&) {
      // The device keeps its value; so does the host.
      host_.SetValue(name, before);
      throw;
    }
    RunActions(name, 3);
    std::vector<std::string> refresh = RefreshTargets(name);
    if (!refresh.empty()) Read(refresh);
  }
}

void DeviceSession::Write(const std::string& name, const ddc::Variant& given) {
  WriteAll({{name, given}});
}

std::vector<std::string> DeviceSession::RefreshTargets(const std::string& trigger) {
  std::vector<std::string> targets;
  const Ref<HostNameList>& relations = host_.RelationList();
  if (!relations) return targets;
  for (const Ref<ddc::ItemRef>& ref : relations->entries()) {
    auto key = RefKey(ref);
    if (!key) continue;
    Ref<HostItemEntry> entry = host_.Find(key->first, ddc::kRelationKind);
    if (!entry) continue;
    {
      Quiet quiet(host_);
      if (host_.Run(ddc::kRelationKind, Op::Attrs, key->first, entry->item()).error) continue;
    }
    Ref<HostRelationItem> relation = entry->As<HostRelationItem>();
    if (!relation || !relation->trigger_items() || !relation->refresh_items()) continue;
    bool triggered = false;
    for (const Ref<ddc::ItemRef>& t : relation->trigger_items()->entries()) {
      auto k = RefKey(t);
      triggered = triggered || (k && k->first == trigger);
    }
    if (!triggered) continue;
    for (const Ref<ddc::ItemRef>& r : relation->refresh_items()->entries()) {
      auto k = RefKey(r);
      if (k && k->second == ddc::kVariableKind && k->first != trigger &&
          !ContainsName(targets, k->first)) {
        targets.push_back(k->first);
      }
    }
  }
  return targets;
}

void DeviceSession::RunActions(const std::string& variable, std::size_t which) {
  Ref<HostVariableItem> item = Attributes(variable);
  const Ref<HostNameList>& list = item->actions()[which];
  if (!list) return;
  // The list may be rebuilt while a method runs; walk a copy.
  const std::vector<Ref<ddc::ItemRef>> methods = list->entries();
  for (const Ref<ddc::ItemRef>& method : methods) {
    if (auto key = RefKey(method)) RunMethod(key->first);
  }
}

void DeviceSession::RunMethod(const std::string& method) {
  Ref<HostItemEntry> entry = host_.Find(method, ddc::kMethodKind);
  if (!entry) {
    throw InputError("no method is named \"" + method +
                     "\"; list the methods with: ddhost items --kind methods");
  }
  host_.Prepare();
  RequestResult result;
  {
    Recorder::Pause pause(host_.Context().recorder);
    result = host_.Run(ddc::kMethodKind, Op::Body, method, entry->item());
  }
  if (result.error) throw DeviceError("the method " + method + " failed: " + *result.error);
}

}  // namespace ddhost
