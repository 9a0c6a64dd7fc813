// Talking to a device through the component's command definitions.
#include "ddhost/device.hpp"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <limits>
#include <utility>

#include "ddhost/display.hpp"
#include "hart/data.hpp"

namespace ddhost {

namespace {

/// Data-item kinds: a constant byte or a variable's value.
constexpr std::int32_t kConstantItem = 0;
constexpr std::int32_t kVariableItem = 1;

/// Command operations.
constexpr std::int32_t kReadOperation = 0;
constexpr std::int32_t kWriteOperation = 1;

/// The post-edit and post-write action lists, where a write's consequences are spelt out.
constexpr std::size_t kPreEditActions = 0;
constexpr std::size_t kPostEditActions = 1;
// These are positions in a variable's actions(); RunActions and Effects index that array with them
// directly.
constexpr std::size_t kPostReadActions = 2;
constexpr std::size_t kPostWriteActions = 3;
/// Command 11 finds a device by its tag and answers as command 0 does.
constexpr std::int32_t kIdentifyByTagCommand = 11;

/// The host's own requests (building definitions) are neither traced nor reported.
class Quiet {
 public:
  // Muting restores the previous state rather than false, so nested Quiet scopes stay muted until
  // the outermost one closes. pause_ is declared first, so the recorder stays paused until after
  // the reporter has been restored.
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

// Chooses the narrowest variant: 300 becomes i16 and 70000 becomes i32.
ddc::Variant IntegerVariant(std::int64_t value) {
  if (value >= std::numeric_limits<std::int16_t>::min() &&
      value <= std::numeric_limits<std::int16_t>::max()) {
    return ddc::Variant::i16(static_cast<std::int16_t>(value));
  }
  return ddc::Variant::i32(static_cast<std::int32_t>(value));
}

// An item whose variable reference resolves to nothing gives an empty name, which every caller
// here treats as naming no variable.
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

// An unset code counts as unsigned and an unset size as 1. Floats always take 4 bytes and dates 3,
// whatever the size. Packed ASCII puts four characters into three bytes, so a size of 8 gives 8
// characters in 6 bytes.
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

// Strips the trailing spaces and NUL bytes that pad fixed-width text on the wire; leading ones
// stay.
std::string TrimRight(std::string text) {
  while (!text.empty() && (text.back() == ' ' || text.back() == '\0')) text.pop_back();
  return text;
}

/// A date a user gives: one the wire carries and that exists in the calendar.
std::optional<hart::Date> ParseDate(std::string_view text) {
  // Rejects what ParseDateText rejects, then days the month lacks: 2023-02-29 and 1900-02-29 fail
  // and 2000-02-29 passes, because a year divisible by 100 is a leap year only when it is
  // divisible by 400.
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

// An empty variant gives an empty string, so an empty text value goes out as padding only.
std::string TextOf(const ddc::Variant& value) {
  return value.is_text() ? value.as_text() : (value.empty() ? std::string() : value.to_string());
}

/// Writes one variable's value as its type travels. Throws hart::EncodeError or
/// ddc::HostError for a value the type cannot carry.
void Encode(hart::Writer& out, const Wire& wire, const ddc::Variant& value) {
  // Encode also receives values from the lookup in Transact, which need not have passed Check, so
  // the float limits are enforced here as well.
  switch (wire.code) {
    case ddc::kFloatType: {
      const double number = value.to_number();
      if (!std::isfinite(number) || std::fabs(number) > std::numeric_limits<float>::max()) {
        throw hart::EncodeError("it does not fit into a 4-byte float");
      }
      out.Float(static_cast<float>(number));
      return;
    }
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
      // Integers are rounded to the nearest whole number before they are written in wire.bytes
      // bytes; llround rounds halves away from zero, so 2.5 becomes 3.
      out.Signed(static_cast<std::int32_t>(std::llround(value.to_number())), wire.bytes);
      return;
    // Every other type code, enumerations and bit enumerations included, goes out as unsigned:
    // negatives are refused and fractions are rounded.
    default: {
      const double number = value.to_number();
      if (number < 0) throw hart::EncodeError("a negative value cannot travel as unsigned");
      out.Unsigned(static_cast<std::uint32_t>(std::llround(number)), wire.bytes);
      return;
    }
  }
}

// Inverts Encode per type code. Integers come back as the narrowest variant, dates as their text
// form, and text with its padding trimmed.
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

// Counts the trailing zero bits, which is how far a masked field sits from bit 0. Mask 0x30 gives
// 4, so the byte 0x20 decodes as (0x20 & 0x30) >> 4 = 2. A zero mask gives 0.
int MaskShift(std::int32_t mask) {
  int shift = 0;
  while (mask != 0 && (mask & 1) == 0) {
    mask >>= 1;
    ++shift;
  }
  return shift;
}

/// One byte group or value of a transaction on the wire, worked out once from its data items
/// and then used to encode, to check the size and to decode.
struct WireField {
  // Constant is one fixed byte, Value is a variable encoded by its wire type, and Bits is one byte
  // shared by masked variables.
  enum class Kind { Constant, Value, Bits };
  Kind kind = Kind::Constant;
  std::uint8_t constant = 0;
  std::string variable;
  Wire wire;
  /// An INDEX item: a reply must echo the value the request sent.
  bool index = false;
  /// Masked items sharing one byte until a mask repeats a bit already used.
  std::vector<std::pair<std::string, std::int32_t>> bits;
};

/// The fields of the items from `first` on; nothing when an item names no variable.
std::optional<std::vector<WireField>> LayoutOf(
    const std::vector<Ref<HostDataItem>>& items, std::size_t first,
    const std::function<Wire(const std::string&)>& wire_of) {
  std::vector<WireField> fields;
  // used gathers the mask bits of the current Bits field; in_group tells whether the previous item
  // was masked.
  std::int32_t used = 0;
  bool in_group = false;
  for (std::size_t i = first; i < items.size(); ++i) {
    const Ref<HostDataItem>& item = items[i];
    if (item->kind() == kConstantItem) {
      in_group = false;
      WireField field;
      // A constant keeps only its low byte, so 0x1FF becomes 0xFF; it also closes any open bit
      // group.
      field.constant = static_cast<std::uint8_t>(
          static_cast<std::uint32_t>(item->constant().to_number()) & 0xFF);
      fields.push_back(std::move(field));
      continue;
    }
    const std::string variable = VariableName(item);
    // One item without a resolvable variable voids the whole layout, because the sizes after it
    // cannot be known.
    if (variable.empty()) return std::nullopt;
    const std::int32_t mask = item->mask();
    if (mask != 0) {
      // A new byte starts when the previous item was not masked or when a mask overlaps bits
      // already used. Masks 0x01, 0x02, 0x01 in a row give two bytes, the first holding both of
      // the first two items.
      if (!in_group || (used & mask) != 0) {
        WireField field;
        field.kind = WireField::Kind::Bits;
        fields.push_back(std::move(field));
        used = 0;
      }
      in_group = true;
      used |= mask;
      fields.back().bits.emplace_back(variable, mask);
      continue;
    }
    in_group = false;
    WireField field;
    field.kind = WireField::Kind::Value;
    field.variable = variable;
    // Value fields take their wire shape from the caller's wire_of, which Transact backs with a
    // fresh attributes run of the variable.
    field.wire = wire_of(variable);
    field.index = item->index();
    fields.push_back(std::move(field));
  }
  return fields;
}

/// Routes method sends to the device. A refusal is the method's to judge, so it comes back as
/// the reply's response code; a broken link ends the method.
class DeviceEngine final : public CommandEngine {
 public:
  explicit DeviceEngine(DeviceSession& session) : session_(session) {}
  // A DeviceError with a response code becomes a reply the method can judge. The reply holds the
  // code, the device_status the host now holds (0 if none), the third field set to true, and a
  // text from the command's response code description. Errors without a code end the method as a
  // HostError.
  Reply Send(std::int32_t command, const ValueLookup& values) override {
    try {
      return session_.Send(command, values);
    } catch (const DeviceError& e) {
      if (e.response_code()) {
        const auto& values_now = session_.host().Context().values;
        const ddc::Variant* status = values_now.Find("device_status");
        return {*e.response_code(), status ? static_cast<std::int32_t>(status->to_number()) : 0,
                true,
                "command " + std::to_string(command) +
                    " was refused: " + session_.host().ResponseText(command, *e.response_code())};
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

// Lowercases byte by byte with std::tolower, so only single-byte letters of the current locale
// change.
std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

/// While planned writes are tried in the host, their values stand for the device's: sends are
/// recorded instead of sent and nobody is asked anything.
class Rehearsal {
 public:
  // The constructor saves the engine, the UI, the event count and the abort point, then puts in a
  // recording engine, a scripted UI and no abort point. The destructor restores all four, even
  // when a caller replaced the engine again inside the scope.
  explicit Rehearsal(MethodSession& methods)
      : methods_(methods),
        engine_(methods.engine),
        ui_(methods.ui),
        events_(methods.events),
        abort_at_(methods.abort_at) {
    methods_.engine = std::make_shared<RecordingCommandEngine>();
    methods_.ui = std::make_shared<ScriptedUi>();
    methods_.abort_at.reset();
  }
  ~Rehearsal() {
    methods_.engine = engine_;
    methods_.ui = ui_;
    methods_.events = events_;
    methods_.abort_at = abort_at_;
  }
  Rehearsal(const Rehearsal&) = delete;
  Rehearsal& operator=(const Rehearsal&) = delete;

 private:
  MethodSession& methods_;
  std::shared_ptr<CommandEngine> engine_;
  std::shared_ptr<MethodUi> ui_;
  int events_;
  std::optional<int> abort_at_;
};

/// The values a trial may change, put back as they were unless the device sent them meanwhile.
class ValueCheckpoint {
 public:
  explicit ValueCheckpoint(ValueStore& values) : values_(values), saved_(values.All()) {}
  // Finds every name whose current value differs from the saved one, or that did not exist then,
  // and puts it back; names new since the checkpoint are erased. Names in keep are left alone. The
  // names are collected first, so the store is not changed while All() is walked.
  void Restore(const std::set<std::string>& keep) {
    std::vector<std::string> changed;
    for (const auto& [name, value] : values_.All()) {
      auto before = saved_.find(name);
      if (before == saved_.end() || !(before->second == value)) changed.push_back(name);
    }
    for (const std::string& name : changed) {
      if (keep.count(name) != 0) continue;
      auto before = saved_.find(name);
      if (before == saved_.end()) {
        values_.Erase(name);
      } else {
        values_.Set(name, before->second);
      }
    }
  }

 private:
  ValueStore& values_;
  std::map<std::string, ddc::Variant, std::less<>> saved_;
};

// Formats the value as at least two upper-case hex digits: 26 gives "0x1A" and 4660 gives
// "0x1234".
std::string Hex(std::int32_t value) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "0x%02X", static_cast<unsigned>(value));
  return buffer;
}

}  // namespace

class DeviceSession::PurposeScope {
 public:
  // Sets the session's purpose for the scope's lifetime and puts the outer one back on exit, so
  // nested scopes unwind in order.
  PurposeScope(DeviceSession& session, Purpose purpose)
      : session_(session), outer_(session.purpose_) {
    session_.purpose_ = purpose;
  }
  ~PurposeScope() { session_.purpose_ = outer_; }
  PurposeScope(const PurposeScope&) = delete;
  PurposeScope& operator=(const PurposeScope&) = delete;

 private:
  DeviceSession& session_;
  Purpose outer_;
};

namespace {

/// The host scans definitions for its own bookkeeping: what those builds read is not fetched.
class FetchPause {
 public:
  // Uses a counter rather than a flag, so nested pauses keep fetching off until the outermost one
  // ends; Fetch and FetchMissing return false while the counter is above zero.
  explicit FetchPause(int& paused) : paused_(paused) { ++paused_; }
  ~FetchPause() { --paused_; }
  FetchPause(const FetchPause&) = delete;
  FetchPause& operator=(const FetchPause&) = delete;

 private:
  int& paused_;
};

}  // namespace

// Reads what a description says it serves. The manufacturer and device type come from
// manufacturer_id and device_type when their type has exactly one enumeration entry, the names
// come from the kernel information, and the revision comes from the server name.
DescriptionIdentity IdentityOfDescription(Host& host, const Ref<ddc::IKernelInformation>& info) {
  DescriptionIdentity identity;
  // The attributes request runs quietly. A missing variable, a failed request or any number of
  // entries other than one leaves the field unset.
  auto single_entry = [&](const char* name) -> std::optional<std::int32_t> {
    Ref<HostItemEntry> entry = host.Find(name, ddc::kVariableKind);
    if (!entry) return std::nullopt;
    Quiet quiet(host);
    if (host.Run(ddc::kVariableKind, Op::Attrs, name, entry->item()).error) return std::nullopt;
    Ref<HostVariableItem> variable = entry->As<HostVariableItem>();
    const auto& entries = variable->type()->enum_entries();
    if (entries.size() != 1) return std::nullopt;
    return entries.begin()->first;
  };
  identity.manufacturer = single_entry("manufacturer_id");
  identity.device_type = single_entry("device_type");
  if (info) {
    identity.manufacturer_name = info->ManufacturerName();
    identity.device_name = info->DeviceName();
    // The revision is the two characters before the last two of the file stem, read as hex: a stem
    // ending in "0A01" gives 0x0A = 10. A stem shorter than four characters, or one with non-hex
    // characters there, leaves the revision unset.
    const std::string stem = std::filesystem::path(info->ServerName()).stem().string();
    if (stem.size() >= 4) {
      const std::string digits = stem.substr(stem.size() - 4, 2);
      if (std::all_of(digits.begin(), digits.end(),
                      [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; })) {
        identity.revision = static_cast<std::int32_t>(std::stoi(digits, nullptr, 16));
      }
    }
  }
  return identity;
}

// Installs a DeviceEngine for methods and remembers the previous engine. Every value the host
// already holds is marked stale, so Fetch still asks the device for it.
DeviceSession::DeviceSession(Host& host, std::shared_ptr<hart::Link> link,
                             hart::FrameObserver observer)
    : host_(host), master_(std::move(link), std::move(observer)) {
  previous_engine_ = host_.Context().methods.engine;
  host_.Context().methods.engine = std::make_shared<DeviceEngine>(*this);
  for (const auto& [name, value] : host_.Context().values.All()) stale_.insert(name);
  // The fetcher and the fetch callback capture this, so the destructor must remove both before the
  // session goes.
  host_.SetFetcher([this](const ValueReads& reads) { return FetchMissing(reads); });
  host_.Context().methods.fetch = [this](const std::string& name) { Fetch(name); };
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

// An offline session refuses every transfer in Transact. The values held by the configuration
// count as fetched, so Fetch never asks for them and Read reports them as read.
DeviceSession::DeviceSession(Host& host, Offline offline)
    : DeviceSession(host, std::make_shared<NoDevice>()) {
  offline_ = true;
  fetched_ = std::move(offline.held);
  fetched_set_.insert(fetched_.begin(), fetched_.end());
}

DeviceSession::~DeviceSession() {
  // Restores the engine the session replaced and removes both fetch hooks that capture this
  // session.
  host_.Context().methods.engine = previous_engine_;
  host_.Context().methods.fetch = nullptr;
  host_.SetFetcher(nullptr);
}

// Resolves a variable by name or throws InputError. The public calls use it up front, so an
// unknown name fails before anything is sent.
Ref<HostVariableItem> DeviceSession::Variable(const std::string& name) {
  Ref<HostVariableItem> variable;
  if (auto entry = host_.Find(name, ddc::kVariableKind)) variable = entry->As<HostVariableItem>();
  if (!variable) {
    throw InputError("no variable is named \"" + name +
                     "\"; list the variables with: ddhost items --kind variables");
  }
  return variable;
}

// Reruns the attributes request so the returned item reflects the current host values. The run is
// quiet, and a failure throws DeviceError.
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
  // An unset validity counts as valid.
  return result.valid.value_or(true);
}

// Tries each access level from 0 up to the profile's highest by setting the lock variable and
// rerunning the attributes. With highest level 2 and a variable writable from level 1, levels 0
// and 1 are tried and 1 is returned. The lock variable is then put back, or erased when the host
// held none.
std::optional<int> DeviceSession::LowestWritableLevel(const std::string& name) {
  const std::string& lock = profile_.access_level_variable;
  ValueStore& values = host_.Context().values;
  const ddc::Variant* held = values.Find(lock);
  const std::optional<ddc::Variant> kept = held ? std::optional<ddc::Variant>(*held) : std::nullopt;
  std::optional<int> found;
  for (int level = 0; level <= profile_.highest_access_level && !found; ++level) {
    values.Set(lock, ddc::Variant::i16(static_cast<std::int16_t>(level)));
    if (Attributes(name)->writable()) found = level;
  }
  if (kept) {
    values.Set(lock, *kept);
  } else {
    values.Erase(lock);
  }
  // The attributes follow the access level that really holds.
  Attributes(name);
  return found;
}

bool DeviceSession::IsLocal(const std::string& name) {
  Ref<HostVariableItem> variable = Attributes(name);
  // Local variables are kept by the host and are neither read from nor written to the device by
  // this session.
  return variable->class_flags() && variable->class_flags()->flags().test(kLocalClassFlag);
}

// Builds a command's definition through its attributes request, run quietly. An unknown name or a
// failed request throws DeviceError.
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

// Built once and cached for the session. It builds every command, so it runs under a fetch pause.
// Where two commands share a number, try_emplace keeps the first in item order.
std::map<std::int32_t, std::string>& DeviceSession::CommandNames() {
  if (!command_names_) {
    FetchPause pause(fetch_paused_);
    command_names_.emplace();
    for (const Ref<HostItemEntry>& entry : host_.Items()) {
      if (entry->base().item_kind() != ddc::kCommandKind) continue;
      Ref<HostCommandItem> command = BuildCommand(entry->base().name());
      if (command->number()) command_names_->try_emplace(*command->number(), entry->base().name());
    }
  }
  return *command_names_;
}

// Keeps the commands with at least one INDEX item in a request or reply, each listing its index
// variables once, in ascending command number because CommandNames is a map.
const std::vector<DeviceSession::IndexedCommand>& DeviceSession::IndexedCommands() {
  if (!indexed_commands_) {
    FetchPause pause(fetch_paused_);
    indexed_commands_.emplace();
    for (const auto& [number, name] : CommandNames()) {
      Ref<HostCommandItem> command = BuildCommand(name);
      IndexedCommand indexed{number, name, command->operation().value_or(kReadOperation), {}};
      for (const Ref<HostTransaction>& transaction : command->transactions()->entries()) {
        for (const auto& list : {transaction->request(), transaction->reply()}) {
          for (const Ref<HostDataItem>& item : list->entries()) {
            const std::string variable = VariableName(item);
            if (item->index() && !variable.empty() &&
                !ContainsName(indexed.index_variables, variable)) {
              indexed.index_variables.push_back(variable);
            }
          }
        }
      }
      if (!indexed.index_variables.empty()) indexed_commands_->push_back(std::move(indexed));
    }
  }
  return *indexed_commands_;
}

// Finds a command that reaches the variable as an array element. It first gathers the element
// indices the variable has in any array. Then, for each indexed command of the wanted operation,
// each index variable and each index, it rebuilds the command with that index and searches the
// request (for a write) or the reply (for a read) for the variable as a plain item. The first hit
// wins and carries the index the send must set.
std::optional<CommandChoice> DeviceSession::FindIndexed(const std::string& variable, bool write) {
  // The arrays that hold the variable, with its element index in each.
  std::vector<std::int32_t> indices;
  for (const Ref<HostItemEntry>& entry : host_.Items()) {
    if (entry->base().item_kind() != ddc::kArrayKind) continue;
    Ref<HostArrayItem> array = entry->As<HostArrayItem>();
    if (!array || !array->elements()) continue;
    for (const Ref<HostArrayElement>& element : array->elements()->entries()) {
      auto key = RefKey(element->item());
      if (key && key->first == variable && key->second == ddc::kVariableKind && element->index() &&
          std::find(indices.begin(), indices.end(), *element->index()) == indices.end()) {
        indices.push_back(*element->index());
      }
    }
  }
  if (indices.empty()) return std::nullopt;
  const std::int32_t operation = write ? kWriteOperation : kReadOperation;
  for (const IndexedCommand& command : IndexedCommands()) {
    if (command.operation != operation) continue;
    for (const std::string& index_variable : command.index_variables) {
      for (const std::int32_t index : indices) {
        // Setting the index variable rebuilds the arrays, so no element is held past here.
        const ddc::Variant value = IntegerVariant(index);
        const ddc::Variant* current = host_.Context().values.Find(index_variable);
        // The index variable is set only when it differs, since setting it rebuilds the
        // definitions.
        if (!current || !(*current == value)) host_.SetValue(index_variable, value);
        Ref<HostCommandItem> built = BuildCommand(command.name);
        const auto& transactions = built->transactions()->entries();
        for (std::size_t t = 0; t < transactions.size(); ++t) {
          const Ref<HostDataItemList>& list =
              write ? transactions[t]->request() : transactions[t]->reply();
          for (const Ref<HostDataItem>& item : list->entries()) {
            if (item->kind() == kVariableItem && !item->index() && !item->info() &&
                VariableName(item) == variable) {
              return CommandChoice{command.name, command.number, t,
                                   std::make_pair(index_variable, index)};
            }
          }
        }
      }
    }
  }
  return std::nullopt;
}

// Variable throws for an unknown name before anything is built. Indexed commands are preferred.
// Otherwise the first command in ascending number whose operation matches and whose transaction
// carries the variable is chosen; a command without an operation matches neither reads nor writes.
std::optional<CommandChoice> DeviceSession::FindCommand(const std::string& variable, bool write) {
  Variable(variable);
  FetchPause pause(fetch_paused_);
  host_.Prepare();
  if (std::optional<CommandChoice> indexed = FindIndexed(variable, write)) return indexed;
  const std::int32_t operation = write ? kWriteOperation : kReadOperation;
  for (const auto& [number, name] : CommandNames()) {
    Ref<HostCommandItem> command = BuildCommand(name);
    if (command->operation() != operation) continue;
    const auto& transactions = command->transactions()->entries();
    for (std::size_t t = 0; t < transactions.size(); ++t) {
      const Ref<HostDataItemList>& list =
          write ? transactions[t]->request() : transactions[t]->reply();
      for (const Ref<HostDataItem>& item : list->entries()) {
        if (item->kind() == kVariableItem && VariableName(item) == variable) {
          return CommandChoice{name, number, t, std::nullopt};
        }
      }
    }
  }
  return std::nullopt;
}

// Serves sends by number, as methods make them. The command is looked up by number, and any index
// variables are set from the caller's lookup. For an indexed command, the first transaction whose
// reply ends in a named variable is chosen; otherwise transaction 0 is used.
CommandEngine::Reply DeviceSession::Send(std::int32_t number,
                                         const CommandEngine::ValueLookup& lookup,
                                         std::vector<std::string>* filled) {
  auto name = CommandNames().find(number);
  if (name == CommandNames().end()) {
    throw DeviceError("the component defines no command " + std::to_string(number));
  }
  CommandChoice choice{name->second, number, 0, std::nullopt};
  for (const IndexedCommand& indexed : IndexedCommands()) {
    if (indexed.number != number) continue;
    // The element follows the index variables as the caller sees them.
    for (const std::string& index_variable : indexed.index_variables) {
      const ddc::Variant value = lookup(index_variable);
      const ddc::Variant* current = host_.Context().values.Find(index_variable);
      if (!current || !(*current == value)) host_.SetValue(index_variable, value);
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
  // For an indexed choice the index variable is set before anything else, so every build below
  // sees the chosen element.
  if (choice.index) {
    const ddc::Variant value = IntegerVariant(choice.index->second);
    const ddc::Variant* current = host_.Context().values.Find(choice.index->first);
    if (!current || !(*current == value)) host_.SetValue(choice.index->first, value);
  }
  // Every error of this transfer starts with the command's number and name.
  const std::string what = "command " + std::to_string(choice.number) + " (" + choice.command + ")";
  // An offline session stops here, after the index has been set but before anything is fetched or
  // encoded.
  if (offline_) {
    throw DeviceError(what + " cannot be sent: ddhost works offline on a configuration file; " +
                      "connect the device to do this");
  }
  // What the request sends goes out as the device has it unless the host holds a value of its
  // own, so it is fetched first; that may rebuild this very command, so it is built after.
  {
    Ref<HostCommandItem> draft = BuildCommand(choice.command);
    std::vector<std::string> sent;
    const auto drafts = draft->transactions()->entries();
    // An out-of-range transaction fetches nothing here; the rebuilt command checks it below and
    // throws.
    if (choice.transaction < drafts.size()) {
      for (const Ref<HostDataItem>& item : drafts[choice.transaction]->request()->entries()) {
        const std::string variable = VariableName(item);
        if (item->kind() == kVariableItem && !variable.empty()) sent.push_back(variable);
      }
    }
    for (const std::string& variable : sent) Fetch(variable);
  }
  Ref<HostCommandItem> command = BuildCommand(choice.command);
  // Nothing is fetched while the request is encoded and the reply decoded: a fetch would
  // rebuild the definitions being walked.
  FetchPause pause(fetch_paused_);
  const std::vector<Ref<HostTransaction>> transactions = command->transactions()->entries();
  // The check uses the rebuilt command, since the fetches above may have changed its definition.
  if (choice.transaction >= transactions.size()) {
    throw DeviceError(what + " has no transaction " + std::to_string(choice.transaction + 1));
  }
  const Ref<HostTransaction> transaction = transactions[choice.transaction];

  // Each wire shape comes from a fresh attributes run of the variable, so it reflects the host's
  // current values.
  const auto wire_of = [this](const std::string& variable) {
    return WireOf(*Attributes(variable));
  };
  const std::optional<std::vector<WireField>> request_layout =
      LayoutOf(transaction->request()->entries(), 0, wire_of);
  // A request item without a variable refuses the send, while the same gap in a reply only leaves
  // the data undecoded.
  if (!request_layout) throw DeviceError(what + ": the definition names no variable to send");
  hart::Writer out;
  for (const WireField& field : *request_layout) {
    switch (field.kind) {
      case WireField::Kind::Constant:
        out.Unsigned(field.constant, 1);
        break;
      // Each value is shifted to its mask and bits outside the mask are dropped: masks 0x0F with
      // value 3 and 0xF0 with value 2 give 0x03 | 0x20 = 0x23.
      case WireField::Kind::Bits: {
        std::uint8_t byte = 0;
        for (const auto& [variable, mask] : field.bits) {
          byte |= static_cast<std::uint8_t>(
              (static_cast<std::int32_t>(lookup(variable).to_number()) << MaskShift(mask)) & mask);
        }
        out.Unsigned(byte, 1);
        break;
      }
      case WireField::Kind::Value: {
        const ddc::Variant value = lookup(field.variable);
        try {
          // Catches both EncodeError and HostError from Encode, and each becomes a DeviceError
          // that names the value and the variable.
          Encode(out, field.wire, value);
        } catch (const std::exception& e) {
          throw DeviceError(what + ": the value " + value.to_string() + " of " + field.variable +
                            " cannot be sent: " + e.what());
        }
        break;
      }
    }
  }

  // A frame log masks the data of a transaction that carries a secret, either way.
  Secrets& secrets = host_.Context().secrets;
  // on_wire is set from the request and reply items just before the transfer, and is cleared after
  // success and after link and other failures.
  secrets.on_wire = false;
  for (const auto* list : {&transaction->request()->entries(), &transaction->reply()->entries()}) {
    for (const Ref<HostDataItem>& item : *list) {
      secrets.on_wire = secrets.on_wire || secrets.IsSecret(VariableName(item));
    }
  }
  hart::Reply reply;
  // These two describe only the latest transfer. Connect and ConnectByTag read them after a
  // failure to tell an unusable reply, or no answer, from a refusal.
  unusable_reply_.reset();
  unanswered_ = false;
  try {
    ++transactions_;
    // Command 0 goes by the session's polling address and command 11 by the encoded tag; every
    // other number is sent as one byte.
    if (choice.number == 0) {
      reply = master_.Identify(polling_address_);
    } else if (choice.number == kIdentifyByTagCommand) {
      reply = master_.IdentifyByTag(out.Take());
    } else {
      reply = master_.Send(static_cast<std::uint8_t>(choice.number), out.Take());
    }
  } catch (const hart::ProtocolError& e) {
    unusable_reply_ = e.what();
    throw DeviceError(what + ": " + e.what());
  } catch (const hart::LinkError& e) {
    secrets.on_wire = false;
    unanswered_ = true;
    throw DeviceError(what + ": " + e.what());
  } catch (const std::exception& e) {
    secrets.on_wire = false;
    throw DeviceError(what + ": " + e.what());
  }
  secrets.on_wire = false;

  const std::vector<Ref<HostDataItem>> items = transaction->reply()->entries();
  // The two status bytes head every reply list.
  std::size_t first = 0;
  // A status is stored only when the item at the current head names it, so the two are taken only
  // in this order. A stored status counts as fetched and moves the head, so the layout starts
  // after it.
  auto store_status = [&](const char* name, std::uint8_t byte) {
    if (first < items.size() && VariableName(items[first]) == name) {
      host_.SetValue(name, IntegerVariant(byte));
      if (fetched_set_.insert(name).second) fetched_.push_back(name);
      if (filled) filled->push_back(name);
      ++first;
    }
  };
  // The status bytes are stored before the refusal check, so a refused reply still leaves the
  // device's answer in the host.
  store_status("response_code", reply.response_code);
  store_status("device_status", reply.device_status);

  std::optional<std::int32_t> type;
  std::string text;
  // The first listed response code with the reply's value gives the type and the English
  // description.
  if (command->response_codes()) {
    for (const Ref<HostResponseCode>& code : command->response_codes()->entries()) {
      if (code->value() != reply.response_code) continue;
      type = code->type();
      if (code->description()) text = LocalizeText(*code->description(), "en");
      break;
    }
  }
  // Success is code 0, or a listed code whose type is 0 or 2. Any other code, listed or not, is a
  // refusal that carries the code.
  const bool success = reply.response_code == 0 || (type && (*type == 0 || *type == 2));
  if (!success) {
    throw DeviceError(what + " refused: response code " + std::to_string(reply.response_code) +
                          (text.empty() ? std::string() : " \"" + text + "\""),
                      reply.response_code);
  }

  const std::optional<std::vector<WireField>> reply_layout = LayoutOf(items, first, wire_of);
  // The current assignment selects no variable for an item (a dynamic-variable slot without
  // that member): its size is unknown, so the data stays undecoded.
  if (!reply_layout) return {reply.response_code, reply.device_status, false, {}};
  // Value fields count their wire bytes, and constants and bit groups count one byte each: a
  // constant, a float and a bit group need 1 + 4 + 1 = 6 bytes.
  std::size_t expected = 0;
  for (const WireField& field : *reply_layout) {
    expected +=
        field.kind == WireField::Kind::Value ? static_cast<std::size_t>(field.wire.bytes) : 1;
  }
  // The byte count is checked before anything is stored. Devices of later protocol revisions
  // append fields; a master ignores what it does not know.
  if (reply.data.size() < expected) {
    unusable_reply_ = "the reply carries " + std::to_string(reply.data.size()) +
                      " data bytes, fewer than the " + std::to_string(expected) +
                      " its definition needs";
    throw DeviceError(what + ": " + *unusable_reply_);
  }
  // The reader sees only the expected bytes, so extra trailing data is never decoded.
  hart::Reader in(std::span<const std::uint8_t>(reply.data.data(), expected));
  // Decoded values are collected first and stored only once the whole reply checks out, so a
  // mismatch halfway stores none of the data.
  std::vector<std::pair<std::string, ddc::Variant>> values;
  try {
    for (const WireField& field : *reply_layout) {
      switch (field.kind) {
        case WireField::Kind::Constant: {
          // A constant the definition fixes (a sub-index) that comes back otherwise means the
          // reply is about something else.
          const auto byte = static_cast<std::uint8_t>(in.Unsigned(1));
          if (byte != field.constant) {
            unusable_reply_ = "the reply carries " + std::to_string(byte) + " where its " +
                              "definition fixes " + std::to_string(field.constant);
            throw DeviceError(what + ": " + *unusable_reply_);
          }
          break;
        }
        case WireField::Kind::Bits: {
          const auto byte = static_cast<std::uint8_t>(in.Unsigned(1));
          for (const auto& [variable, mask] : field.bits) {
            values.emplace_back(variable, IntegerVariant((byte & mask) >> MaskShift(mask)));
          }
          break;
        }
        case WireField::Kind::Value: {
          ddc::Variant value = Decode(in, field.wire);
          // An index that comes back otherwise means the reply is about another parameter.
          if (field.index && !(value.to_number() == lookup(field.variable).to_number())) {
            unusable_reply_ = "the reply is for " + field.variable + " = " + value.to_string() +
                              ", the request asked for " + lookup(field.variable).to_string();
            throw DeviceError(what + ": " + *unusable_reply_);
          }
          values.emplace_back(field.variable, std::move(value));
          break;
        }
      }
    }
  } catch (const hart::DecodeError& e) {
    unusable_reply_ = std::string("the reply cannot be decoded: ") + e.what();
    throw DeviceError(what + ": " + *unusable_reply_);
  }
  // Whatever a reply carries is the device's value now, whoever asked for it.
  for (auto& [name, value] : values) {
    // Each stored value counts as fetched and goes into filled when the caller passed one, even
    // names the caller did not ask for.
    host_.SetValue(name, std::move(value));
    if (fetched_set_.insert(name).second) fetched_.push_back(name);
    if (filled) filled->push_back(name);
  }
  return {reply.response_code, reply.device_status, false, {}};
}

// A given polling address is used alone. Without one, addresses 0 to 15 are tried in turn, and the
// first that answers command 0 is kept. When none answers, the error names the first address whose
// reply was unusable or refused, if there was one; otherwise it reports that nothing answered.
void DeviceSession::Connect(std::optional<std::uint8_t> polling_address,
                            const DescriptionIdentity* expected) {
  if (offline_) return;
  auto lookup = [this](const std::string& name) { return Variable(name)->CurrentValue(); };
  std::vector<std::string> filled;
  if (polling_address) {
    polling_address_ = *polling_address;
    Send(0, lookup, &filled);
  } else {
    std::optional<std::pair<int, std::string>> unusable;
    for (int address = 0;; ++address) {
      polling_address_ = static_cast<std::uint8_t>(address);
      if (scan_observer_) scan_observer_(polling_address_);
      try {
        Send(0, lookup, &filled);
        break;
      } catch (const DeviceError& e) {
        // Only the first unusable or refused address is remembered; later addresses cannot replace
        // it.
        if (!unusable && (unusable_reply_ || e.response_code())) {
          unusable.emplace(address, unusable_reply_.value_or(e.what()));
        }
        if (address == 15) {
          if (unusable) {
            throw DeviceError("a device answered command 0 at the polling address " +
                              std::to_string(unusable->first) +
                              " but its reply could not be used: " + unusable->second);
          }
          throw DeviceError("no device answered command 0 at the polling addresses 0 to 15; " +
                            std::string("check the connection and the device's power"));
        }
      }
    }
  }
  // The identity is checked, and the post-read actions run, only after a device has answered.
  CheckIdentity(expected, filled);
}

void DeviceSession::ConnectByTag(const std::string& tag, const DescriptionIdentity* expected) {
  if (offline_) return;
  tag_ = tag;
  // The tag is stored as the host's tag value so that command 11's request carries it.
  host_.SetValue("tag", ddc::Variant::text(tag));
  auto lookup = [this](const std::string& name) { return Variable(name)->CurrentValue(); };
  std::vector<std::string> filled;
  try {
    Send(kIdentifyByTagCommand, lookup, &filled);
  } catch (const DeviceError& e) {
    // Only a transfer that nothing answered is reworded; refusals and unusable replies pass on
    // unchanged.
    if (!unanswered_) throw;
    throw DeviceError("no device answered command 11 for the tag \"" + tag +
                      "\"; check the tag (ddhost scan lists every device on the link with its "
                      "tag), or choose the device with --polling-address");
  }
  CheckIdentity(expected, filled);
}

void DeviceSession::CheckIdentity(const DescriptionIdentity* expected,
                                  const std::vector<std::string>& filled) {
  // Only fields the description sets are compared, and such a field that is missing or non-numeric
  // among the device's values counts as a mismatch.
  if (expected) {
    auto value = [&](const char* name) -> std::optional<std::int32_t> {
      const ddc::Variant* v = host_.Context().values.Find(name);
      if (!v || !v->is_number()) return std::nullopt;
      return static_cast<std::int32_t>(v->to_number());
    };
    const std::optional<std::int32_t> manufacturer = value("manufacturer_id");
    const std::optional<std::int32_t> type = value("device_type");
    const std::optional<std::int32_t> revision = value("transmitter_revision");
    auto differs = [](const std::optional<std::int32_t>& want,
                      const std::optional<std::int32_t>& got) { return want && got != want; };
    // A mismatch throws IdentityError before any post-read action, so nothing else is sent to the
    // wrong device.
    if (differs(expected->manufacturer, manufacturer) || differs(expected->device_type, type) ||
        differs(expected->revision, revision)) {
      std::string maker = "an unknown manufacturer";
      if (manufacturer) {
        // The protocol's manufacturer table travels with every description of this kind.
        if (Ref<HostItemEntry> table =
                host_.Find("company_identification_code", ddc::kVariableKind)) {
          Ref<HostVariableItem> codes = Attributes("company_identification_code");
          const auto& entries = codes->type()->enum_entries();
          // The manufacturer's name comes from the enumeration entry whose code equals the
          // device's manufacturer; without one the text stays "an unknown manufacturer".
          for (const auto& [code, text] : entries) {
            if (code == *manufacturer && text && text->description()) {
              maker = "\"" + LocalizeText(*text->description(), "en") + "\"";
            }
          }
        }
      }
      auto code = [](const std::optional<std::int32_t>& v) {
        return v ? Hex(*v) : std::string("(none)");
      };
      std::string serves = "\"" + expected->manufacturer_name + "\" (" +
                           code(expected->manufacturer) + ") \"" + expected->device_name +
                           "\", device type " + code(expected->device_type);
      if (expected->revision) {
        serves += ", field device revision " + std::to_string(*expected->revision);
      }
      throw IdentityError(
          "the device " +
          (tag_.empty() ? "at polling address " + std::to_string(polling_address_)
                        : "tagged \"" + tag_ + "\"") +
          " is " + maker + " (manufacturer " + code(manufacturer) + "), device type " + code(type) +
          ", field device revision " + (revision ? std::to_string(*revision) : "(none)") +
          "; this description serves " + serves +
          "; nothing else was sent. Load the description for this device with --module PATH");
    }
  }
  // With no expectation or a match, the post-read actions of each value the identify reply filled
  // run in reply order.
  for (const std::string& name : filled) RunActions(name, kPostReadActions);
}

// Called by the host for the values its requests read. Under the Show purpose, values read only
// for handling are skipped. Every name is tried, and the result is true when any fetch made an
// attempt.
bool DeviceSession::FetchMissing(const ValueReads& reads) {
  if (offline_ || fetch_paused_ > 0) return false;
  bool any = false;
  for (const std::string& name : reads.names()) {
    if (purpose_ == Purpose::Show && reads.OnlyForHandling(name)) continue;
    any = Fetch(name) || any;
  }
  return any;
}

bool DeviceSession::Fetch(const std::string& name) {
  if (offline_ || fetch_paused_ > 0) return false;
  // Fetch skips names already fetched, names already tried and names the plan is simulating.
  if (fetched_set_.count(name) || attempted_.count(name) || simulated_.count(name)) return false;
  // A value the host came to hold in this session (set by the user or a method) is the one to
  // use; one from before the session may be another device's.
  if (host_.Context().values.Find(name) && !stale_.count(name)) return false;
  // attempted_ is set before the checks that follow, so a name that turns out unreadable is not
  // tried again in this session.
  attempted_.insert(name);
  if (!host_.Find(name, ddc::kVariableKind)) return false;
  // Invalid and local variables are never fetched.
  if (!Valid(name) || IsLocal(name)) return false;
  std::optional<CommandChoice> choice = FindCommand(name, false);
  if (!choice) return false;
  std::vector<std::string> filled;
  auto lookup = [this](const std::string& n) { return Variable(n)->CurrentValue(); };
  try {
    Transact(*choice, lookup, &filled);
  } catch (const DeviceError& e) {
    // A refused read leaves the value where it was; whoever asked goes on with it.
    if (!e.response_code()) throw;
    // A refused read still returns true, since an attempt was made, although nothing was stored.
    return true;
  }
  // Post-read actions run only when the reply actually carried the wanted variable.
  if (ContainsName(filled, name)) RunActions(name, kPostReadActions);
  return true;
}

// Unknown names throw before any read is sent. Each name ends in invalid, host_held, read or
// failed. With again false, a name fetched earlier in the session counts as read without a
// transfer.
ReadReport DeviceSession::Read(const std::vector<std::string>& names, bool again) {
  for (const std::string& name : names) Variable(name);
  ReadReport report;
  std::vector<std::string> done;
  std::vector<std::string> fresh;
  auto lookup = [this](const std::string& name) { return Variable(name)->CurrentValue(); };
  for (const std::string& name : names) {
    // A name that an earlier reply in this call already carried is not read again.
    if (ContainsName(done, name) || ContainsName(report.invalid, name)) continue;
    if (!Valid(name)) {
      report.invalid.push_back(name);
      continue;
    }
    if (IsLocal(name)) {
      report.host_held.push_back(name);
      continue;
    }
    if (offline_) {
      if (fetched_set_.count(name)) {
        done.push_back(name);
        report.read.push_back(name);
      } else {
        report.failed.emplace_back(name, "the configuration holds no value for it");
      }
      continue;
    }
    if (!again && fetched_set_.count(name)) {
      done.push_back(name);
      report.read.push_back(name);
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
    attempted_.insert(name);
    try {
      Transact(*choice, lookup, &filled);
    } catch (const DeviceError& e) {
      // Only refusals are reported per name; a broken link or an unusable reply ends the whole
      // read.
      if (!e.response_code()) throw;
      report.failed.emplace_back(name, e.what());
      continue;
    }
    // Every variable a reply carried counts as read, including names not asked for, and each is
    // counted once.
    for (const std::string& f : filled) {
      if (ContainsName(done, f)) continue;
      done.push_back(f);
      fresh.push_back(f);
      report.read.push_back(f);
    }
    if (!ContainsName(done, name)) {
      report.failed.emplace_back(
          name, "command " + std::to_string(choice->number) + " answered without it");
    }
  }
  // The post-read actions digest what a device answered; a file's values need no digesting.
  if (!offline_) {
    // Actions run after all transfers, in the order the names were given, and only for names this
    // call read from the device.
    for (const std::string& name : names) {
      if (ContainsName(fresh, name)) RunActions(name, kPostReadActions);
    }
  }
  return report;
}

ddc::Variant DeviceSession::Validate(const std::string& name, const ddc::Variant& given) {
  return Check(name, given, true);
}

// Returns the value as it will be stored and sent, or throws. With gates on, writability and
// validity are checked first and refused with StateRefusal. The value's shape is then checked
// against the type and refused with InputError. PlanWrites calls this with gates off to check the
// shape alone.
ddc::Variant DeviceSession::Check(const std::string& name, const ddc::Variant& given, bool gates) {
  PurposeScope purpose(*this, Purpose::Write);
  Ref<HostVariableItem> variable = Attributes(name);
  if (gates && !variable->writable()) {
    const std::string& lock = profile_.access_level_variable;
    const bool locked = !lock.empty() && host_.Find(lock, ddc::kVariableKind);
    // The lowest writable level is looked up only when the profile's lock variable exists. Without
    // it, or when no level makes the variable writable, the refusal says it can only be read.
    const std::optional<int> level = locked ? LowestWritableLevel(name) : std::nullopt;
    if (!level) {
      // Opening the access would not help: telling the user to do so would send them astray.
      throw StateRefusal(name + " cannot be written: it is read-only" +
                         (locked ? std::string(" at every access level") : std::string()) +
                         "; it can only be read");
    }
    std::string why = name + " cannot be written: its handling allows no writing at the " +
                      "access level " + lock + " = " + Variable(lock)->CurrentValue().to_string() +
                      " (it is writable from level " + std::to_string(*level) + " on)";
    if (!profile_.access_code_variable.empty()) {
      why += "; open the access first (write " + profile_.access_code_variable +
             " with the private code)";
    }
    throw StateRefusal(why);
  }
  if (gates && !Valid(name)) {
    throw StateRefusal(name + " cannot be written: it is not valid in the device's current " +
                       "configuration (read the configuration, or choose a valid variable)");
  }
  const bool local =
      variable->class_flags() && variable->class_flags()->flags().test(kLocalClassFlag);
  // A non-local variable that no command writes is refused even when its value would fit.
  if (!local && !FindCommand(name, true)) {
    throw InputError(name + " cannot be written: no command of the description writes it");
  }
  const HostVariableType& type = *variable->type();
  const Wire wire = WireOf(*variable);
  auto refuse = [&](const std::string& rule) -> InputError {
    const std::string shown = host_.Context().secrets.IsSecret(name) ? std::string(kConcealed)
                              : given.is_text()                      ? "\"" + given.as_text() + "\""
                                                                     : given.to_string();
    return InputError("the value " + shown + " for " + name + " is refused: " + rule);
  };
  // Text is refused where a number is wanted, even when it reads like one, such as "5".
  auto number = [&]() -> double {
    if (given.is_text()) {
      throw refuse("it is not a number; give a number such as 1 or 2.5");
    }
    if (given.empty()) throw refuse("no value was given");
    return given.to_number();
  };
  // Only range-0 limits that are numbers apply, and a value equal to a limit passes.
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
      // A number too small for a float (4.9e-324, or 1e-400 that not even a double holds) would
      // reach the device as 0 or as a value with almost no precision left: refused alike.
      const std::string too_small =
          "it is too close to 0 for a 4-byte float, which holds 0 or "
          "magnitudes from 1.175494e-38; give 0 or a larger value";
      if (given.is_text()) {
        const std::string text = given.as_text();
        char* end = nullptr;
        errno = 0;
        const double parsed = std::strtod(text.c_str(), &end);
        // strtod only separates out-of-range texts. The whole text must parse and report ERANGE,
        // so "1e-400" is too small and "1e400" too large. Any text that gets past this check is
        // refused in number().
        if (!text.empty() && end == text.c_str() + text.size() && errno == ERANGE) {
          throw refuse(std::fabs(parsed) < 1 ? too_small : "it does not fit into a 4-byte float");
        }
      }
      const double value = number();
      if (!std::isfinite(value)) throw refuse("it must be a finite number");
      if (std::fabs(value) > std::numeric_limits<float>::max()) {
        throw refuse("it does not fit into a 4-byte float");
      }
      // Nonzero values below the smallest normal float are refused: 1e-40 is refused and 0 passes.
      if (value != 0 && std::fabs(value) < std::numeric_limits<float>::min()) {
        throw refuse(too_small);
      }
      check_range(value);
      return ddc::Variant::f64(value);
    }
    case ddc::kEnumeratedType: {
      // People may answer in the language they read the texts in, as well as in English.
      const std::string& section = host_.Context().methods.language;
      // A number or a text matching an entry, by its code or by its text in English or in the
      // method language, gives that code. Everything else is refused with the list of entries.
      if (given.is_number() || given.is_text()) {
        const std::optional<std::int32_t> code = EnumerationCode(
            *variable, given.is_text() ? given.as_text() : given.to_string(), section);
        if (code) return IntegerVariant(*code);
      }
      std::string allowed;
      for (const auto& [code, entry] : type.enum_entries()) {
        const std::string text =
            entry->description() ? LocalizeText(*entry->description(), "en") : std::string();
        const std::string own =
            entry->description() ? RenderText(*entry->description(), section) : std::string();
        std::string texts = text;
        if (!own.empty() && Lower(own) != Lower(text)) texts += (texts.empty() ? "" : " / ") + own;
        if (!allowed.empty()) allowed += ", ";
        allowed += std::to_string(code) + (texts.empty() ? "" : " (" + texts + ")");
      }
      throw refuse("it is no entry of the enumeration; choose one of: " +
                   (allowed.empty() ? std::string("none offered now") : allowed));
    }
    case ddc::kBitEnumeratedType: {
      const double value = number();
      whole(value);
      std::int64_t bits = 0;
      // The allowed bits are the union of the entry values: entries 1, 2 and 8 allow 11, so 4 is
      // refused and 9 passes.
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
      // The range follows the wire size: one signed byte allows -128 to 127, and two unsigned
      // bytes allow 0 to 65535. The description's own limits are checked after this.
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
      // An index type with listed index values must match one of them; an empty list accepts any
      // value in range.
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
      // The length is the byte count of the given text, checked against the type's character count
      // before the encoding probe checks the characters themselves.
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
      // Packed ASCII is stored upper-cased and without trailing spaces, while plain ASCII keeps
      // the text as given.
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
      // Any other type code passes the given value unchanged.
      return given;
  }
}

// Lists the other variables that the write request for name carries, which go out with whatever
// values the host holds. Constants, INFO and INDEX items are skipped, and an indexed write has no
// companions.
std::vector<std::string> DeviceSession::Companions(const std::string& name) {
  std::vector<std::string> others;
  std::optional<CommandChoice> choice = FindCommand(name, true);
  if (!choice || choice->index) return others;
  Ref<HostCommandItem> command = BuildCommand(choice->command);
  const auto& transactions = command->transactions()->entries();
  if (choice->transaction >= transactions.size()) return others;
  for (const Ref<HostDataItem>& item : transactions[choice->transaction]->request()->entries()) {
    if (item->kind() == kConstantItem || item->info() || item->index()) continue;
    const std::string variable = VariableName(item);
    if (!variable.empty() && variable != name) others.push_back(variable);
  }
  return others;
}

// Records which values the validity and attribute rules of name read, under the Write purpose, so
// DependencyOrder and PlanWrites can tell what a write depends on.
ValueReads DeviceSession::Inputs(const std::string& name) {
  PurposeScope purpose(*this, Purpose::Write);
  ValueReads reads;
  {
    ReadCapture capture(host_.Context(), reads);
    Valid(name);
    Attributes(name);
  }
  return reads;
}

// Predicts what running a method would change without touching the device. The body runs against a
// Probe engine inside a Rehearsal, with fetching paused and the recorder quiet. The result lists
// the variables each sent command would carry, then every value the run itself changed. The host's
// values are put back afterwards.
std::vector<std::string> DeviceSession::MethodEffects(const std::string& method) {
  Ref<HostItemEntry> entry = host_.Find(method, ddc::kMethodKind);
  if (!entry) return {};
  // The method runs against an engine that only notes the commands; their replies' variables
  // are what a real run would bring back.
  class Probe final : public CommandEngine {
   public:
    explicit Probe(DeviceSession& session) : session_(session) {}
    Reply Send(std::int32_t command, const ValueLookup& values) override {
      auto name = session_.CommandNames().find(command);
      if (name == session_.CommandNames().end()) return {};
      for (const IndexedCommand& indexed : session_.IndexedCommands()) {
        if (indexed.number != command) continue;
        for (const std::string& index_variable : indexed.index_variables) {
          // Index variables are set from the method's values, so the built command shows the
          // element it addresses.
          session_.host_.SetValue(index_variable, values(index_variable));
        }
      }
      Ref<HostCommandItem> built = session_.BuildCommand(name->second);
      // For reads, the reply's variables are what come back; for writes, the request's are what
      // change. Status bytes are not counted as effects.
      const bool read = built->operation() != kWriteOperation;
      for (const Ref<HostTransaction>& transaction : built->transactions()->entries()) {
        for (const Ref<HostDataItem>& item :
             (read ? transaction->reply() : transaction->request())->entries()) {
          const std::string variable = VariableName(item);
          if (item->kind() == kVariableItem && !item->index() && !item->info() &&
              !variable.empty() && variable != "response_code" && variable != "device_status") {
            carried.push_back(variable);
          }
        }
      }
      // An empty reply lets the run go on as if the device had answered with nothing.
      return {};
    }
    std::vector<std::string> carried;

   private:
    DeviceSession& session_;
  };
  FetchPause pause(fetch_paused_);
  MethodSession& methods = host_.Context().methods;
  ValueCheckpoint checkpoint(host_.Context().values);
  std::vector<std::string> effects;
  {
    Rehearsal rehearsal(methods);
    auto probe = std::make_shared<Probe>(*this);
    // The probe replaces the recording engine the Rehearsal put in, and the Rehearsal's destructor
    // later restores the session's engine.
    methods.engine = probe;
    const auto before = host_.Context().values.All();
    Recorder::Pause quiet(host_.Context().recorder);
    host_.Run(ddc::kMethodKind, Op::Body, method, entry->item());
    effects = probe->carried;
    for (const auto& [name, value] : host_.Context().values.All()) {
      auto was = before.find(name);
      if ((was == before.end() || !(was->second == value)) && !ContainsName(effects, name)) {
        effects.push_back(name);
      }
    }
  }
  // Every value is restored and none is kept, since nothing reached the device.
  checkpoint.Restore({});
  return effects;
}

// Cached per name for the session. The list starts with the name itself, then the variables that
// relations refresh on it, then the effects of every post-edit and post-write method, each listed
// once.
const std::vector<std::string>& DeviceSession::Effects(const std::string& name) {
  if (auto known = effects_.find(name); known != effects_.end()) return known->second;
  std::vector<std::string> effects{name};
  auto add = [&](const std::string& other) {
    if (!ContainsName(effects, other)) effects.push_back(other);
  };
  for (const std::string& other : RefreshTargets(name)) add(other);
  Ref<HostVariableItem> variable = Attributes(name);
  for (std::size_t which : {kPostEditActions, kPostWriteActions}) {
    const Ref<HostNameList>& list = variable->actions()[which];
    if (!list) continue;
    const std::vector<Ref<ddc::ItemRef>> methods = list->entries();
    for (const Ref<ddc::ItemRef>& method : methods) {
      if (auto key = RefKey(method)) {
        for (const std::string& other : MethodEffects(key->first)) add(other);
      }
    }
  }
  return effects_[name] = std::move(effects);
}

// Orders the names so that each write comes after the writes that change what its rules read or
// its own value. Fewer than two names keep their given order.
std::vector<std::size_t> DeviceSession::DependencyOrder(const std::vector<std::string>& names) {
  const std::size_t n = names.size();
  std::vector<std::size_t> order;
  if (n < 2) {
    for (std::size_t i = 0; i < n; ++i) order.push_back(i);
    return order;
  }
  std::vector<ValueReads> inputs;
  std::vector<std::vector<std::string>> effects;
  for (const std::string& name : names) inputs.push_back(Inputs(name));
  for (const std::string& name : names) effects.push_back(Effects(name));
  // before[j] holds every i whose write changes something j's rules read, or j itself (a unit
  // selector whose change converts the values in that unit): written later, j's value stands.
  std::vector<std::vector<std::size_t>> before(n);
  for (std::size_t j = 0; j < n; ++j) {
    for (std::size_t i = 0; i < n; ++i) {
      if (i == j) continue;
      const bool feeds = std::any_of(effects[i].begin(), effects[i].end(), [&](const auto& e) {
        return e == names[j] || inputs[j].Contains(e);
      });
      if (feeds) before[j].push_back(i);
    }
  }
  std::vector<bool> placed(n, false);
  // Each round places the lowest-indexed name whose predecessors are all placed. If A's effects
  // include something B's rules read, B waits for A even when B was given first.
  while (order.size() < n) {
    std::optional<std::size_t> next;
    for (std::size_t j = 0; j < n && !next; ++j) {
      if (placed[j]) continue;
      const bool ready =
          std::all_of(before[j].begin(), before[j].end(), [&](std::size_t i) { return placed[i]; });
      if (ready) next = j;
    }
    // A cycle: the value given first among those left goes first.
    if (!next) {
      for (std::size_t j = 0; j < n && !next; ++j) {
        if (!placed[j]) next = j;
      }
    }
    placed[*next] = true;
    order.push_back(*next);
  }
  return order;
}

// Checks all values as if they were written in dependency order, without sending anything. It
// returns that order together with per-value problems and deferrals. The host's values are
// restored afterwards, except those the device sent meanwhile.
WritePlan DeviceSession::PlanWrites(
    const std::vector<std::pair<std::string, ddc::Variant>>& values) {
  PurposeScope purpose(*this, Purpose::Write);
  for (const auto& value : values) Variable(value.first);
  std::vector<std::string> names;
  for (const auto& value : values) names.push_back(value.first);
  // The pre-edit actions of all names run before any value is checked.
  for (const std::string& name : names) RunActions(name, kPreEditActions);
  const std::vector<std::size_t> order = DependencyOrder(names);

  WritePlan plan;
  ValueCheckpoint checkpoint(host_.Context().values);
  // Names fetched during the plan hold values the device really sent, so they survive the restore.
  const std::set<std::string> fetched_before = fetched_set_;
  std::vector<std::string> changed;
  {
    // Each value is checked under the state the values before it create: they stand in the
    // host, their post-edit methods run, and nothing reaches the device meanwhile.
    Rehearsal rehearsal(host_.Context().methods);
    for (std::size_t i : order) {
      const auto& [name, given] = values[i];
      PlannedWrite planned{name, given, false, ""};
      try {
        planned.value = Validate(name, given);
      } catch (const StateRefusal& e) {
        // The value itself must pass whatever the state; only the gates may wait.
        try {
          Check(name, given, false);
        } catch (const InputError& shape) {
          plan.problems.push_back(shape.what());
          changed.push_back(name);
          continue;
        }
        const ValueReads inputs = Inputs(name);
        std::string mender;
        // A refused value is deferred only when some earlier name in the plan has an effect its
        // rules read; the first such name is given in the reason.
        for (const std::string& earlier : changed) {
          for (const std::string& effect : Effects(earlier)) {
            if (mender.empty() && effect != name && inputs.Contains(effect)) mender = earlier;
          }
        }
        if (mender.empty()) {
          plan.problems.push_back(e.what());
        } else {
          planned.deferred = true;
          planned.reason = std::string(e.what()) + " (checked again after " + mender + ")";
        }
      } catch (const InputError& e) {
        plan.problems.push_back(e.what());
      }
      if (!planned.deferred) {
        // simulated_ keeps Fetch from overwriting the rehearsed value with the device's while the
        // plan runs.
        simulated_.insert(name);
        host_.SetValue(name, planned.value);
        // A post-edit method that needs a person (a trim) cannot be rehearsed; what it would
        // change is then seen only when the value is written.
        try {
          RunActions(name, kPostEditActions);
        } catch (const DeviceError&) {
        }
      }
      changed.push_back(name);
      plan.order.push_back(std::move(planned));
    }
  }
  simulated_.clear();
  std::set<std::string> keep;
  for (const std::string& name : fetched_set_) {
    if (fetched_before.count(name) == 0) keep.insert(name);
  }
  checkpoint.Restore(keep);
  return plan;
}

// Writes one checked value. It is set in the host and its post-edit actions run, then it is sent
// by the first matching write command. The post-write actions and a fresh read of the variables
// relations refresh on it follow. On a failed send the host goes back to the previous value and
// the error passes on.
void DeviceSession::WriteOne(const std::string& name, const ddc::Variant& accepted) {
  auto lookup = [this](const std::string& n) { return Variable(n)->CurrentValue(); };
  const ddc::Variant before = Variable(name)->CurrentValue();
  // From here the host holds the value to be written: nothing may fetch the device's over it.
  attempted_.insert(name);
  host_.SetValue(name, accepted);
  RunActions(name, kPostEditActions);
  if (offline_) {
    // The edit is all: the file keeps the value until a download writes it.
    if (fetched_set_.insert(name).second) fetched_.push_back(name);
    return;
  }
  std::optional<CommandChoice> choice = FindCommand(name, true);
  if (!choice) return;  // a host-held variable: the edit is all
  try {
    Transact(*choice, lookup, nullptr);
  } catch (const DeviceError&) {
    // The device keeps its value; so does the host.
    host_.SetValue(name, before);
    throw;
  }
  if (fetched_set_.insert(name).second) fetched_.push_back(name);
  RunActions(name, kPostWriteActions);
  std::vector<std::string> refresh = RefreshTargets(name);
  if (!refresh.empty()) Read(refresh, true);
}

// Refuses the whole batch when planning finds problems; the note that nothing was written appears
// only with more than one problem. Otherwise each planned value is checked again and written in
// plan order, and refused values wait for later writes.
void DeviceSession::WriteAll(const std::vector<std::pair<std::string, ddc::Variant>>& values) {
  WritePlan plan = PlanWrites(values);
  if (!plan.problems.empty()) {
    std::string text = plan.problems.front();
    for (std::size_t i = 1; i < plan.problems.size(); ++i) text += "; " + plan.problems[i];
    if (plan.problems.size() > 1) text += " (nothing was written)";
    throw InputError(text);
  }
  PurposeScope purpose(*this, Purpose::Write);
  // A write command may carry more than the written variable (tag, descriptor and date go
  // together): the others go out as the device has them, so they are read first where the
  // host has not read them from the device yet.
  std::vector<std::string> companions;
  for (const auto& [name, given] : values) {
    for (const std::string& other : Companions(name)) {
      const bool written = std::any_of(values.begin(), values.end(),
                                       [&](const auto& v) { return v.first == other; });
      if (!written && !fetched_set_.count(other) && !ContainsName(companions, other)) {
        companions.push_back(other);
      }
    }
  }
  // Companions are read only when online; offline they keep the values the configuration holds.
  if (!companions.empty() && !offline_) Read(companions);

  // Values are checked again under the state the writes before them left; one refused now waits
  // for the next write, which may change what it is checked against.
  std::vector<PlannedWrite> waiting;
  std::vector<std::string> refusals;
  std::vector<std::string> written;
  // attempt returns the refusal text, or writes the value and returns nothing. Errors from
  // WriteOne itself pass on and end the batch.
  auto attempt = [&](const PlannedWrite& planned) -> std::optional<std::string> {
    ddc::Variant accepted;
    try {
      accepted = Validate(planned.name, planned.value);
    } catch (const InputError& e) {
      return std::string(e.what());
    }
    WriteOne(planned.name, accepted);
    written.push_back(planned.name);
    return std::nullopt;
  };
  // After each write, the waiting values are retried until a full pass writes none of them.
  auto retry_waiting = [&] {
    for (bool progress = true; progress && !waiting.empty();) {
      progress = false;
      for (auto it = waiting.begin(); it != waiting.end();) {
        if (!attempt(*it)) {
          it = waiting.erase(it);
          progress = true;
        } else {
          ++it;
        }
      }
    }
  };
  for (const PlannedWrite& planned : plan.order) {
    if (std::optional<std::string> why = attempt(planned)) {
      waiting.push_back(planned);
      continue;
    }
    retry_waiting();
  }
  // Values still waiting are checked once more to collect their refusal texts, and the error then
  // lists what was written before it.
  for (const PlannedWrite& planned : waiting) {
    try {
      Validate(planned.name, planned.value);
    } catch (const InputError& e) {
      refusals.push_back(e.what());
    }
  }
  if (!refusals.empty()) {
    std::string text = refusals.front();
    for (std::size_t i = 1; i < refusals.size(); ++i) text += "; " + refusals[i];
    if (!written.empty()) {
      text += " (written: ";
      for (std::size_t i = 0; i < written.size(); ++i) text += (i ? ", " : "") + written[i];
      text += ")";
    }
    throw InputError(text);
  }
}

void DeviceSession::Write(const std::string& name, const ddc::Variant& given) {
  WriteAll({{name, given}});
}

// Finds each relation in the host's relation list whose triggers include the name and collects its
// variable refresh items, each once and without the trigger itself. A relation whose attributes
// request fails is skipped.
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

// Runs the methods of one action slot in their listed order; a missing list runs nothing.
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

// Returns the given names that are elements of the loop warning array, in the array's element
// order, and none when the description has no such array.
std::vector<std::string> DeviceSession::LoopChanging(const std::vector<std::string>& names) {
  // A standard array of HART descriptions: the host finds it by its name.
  constexpr const char* kLoopWarningArray = "loop_warning_variables";
  std::vector<std::string> found;
  Ref<HostItemEntry> entry = host_.Find(kLoopWarningArray, ddc::kArrayKind);
  if (!entry) return found;
  {
    FetchPause pause(fetch_paused_);
    host_.Prepare();
  }
  Ref<HostArrayItem> array = entry->As<HostArrayItem>();
  if (!array || !array->elements()) return found;
  for (const Ref<HostArrayElement>& element : array->elements()->entries()) {
    auto key = RefKey(element->item());
    if (key && ContainsName(names, key->first) && !ContainsName(found, key->first)) {
      found.push_back(key->first);
    }
  }
  return found;
}

// Runs a method body with the recorder paused. An error throws DeviceError, a refusal throws
// MethodAborted with true, and an abort throws MethodAborted with false, checked in that order.
void DeviceSession::RunMethod(const std::string& method) {
  Ref<HostItemEntry> entry = host_.Find(method, ddc::kMethodKind);
  if (!entry) {
    throw InputError("no method is named \"" + method +
                     "\"; list the methods with: ddhost items --kind methods");
  }
  host_.Prepare();
  MethodSession& methods = host_.Context().methods;
  // An action method runs inside another method's run: the outer run keeps its own account.
  const std::optional<std::string> outer_refusal = std::exchange(methods.refusal, std::nullopt);
  const bool outer_abort = std::exchange(methods.abort_taken, false);
  RequestResult result;
  {
    Recorder::Pause pause(host_.Context().recorder);
    result = host_.Run(ddc::kMethodKind, Op::Body, method, entry->item());
  }
  // The outer run's refusal and abort flags go back in place before any throw, so an action
  // method's abort does not leak into the run that called it.
  const std::optional<std::string> refusal = std::exchange(methods.refusal, outer_refusal);
  const bool aborted = std::exchange(methods.abort_taken, outer_abort);
  if (result.error) throw DeviceError("the method " + method + " failed: " + *result.error);
  if (refusal) throw MethodAborted(method + " aborted: " + *refusal, true);
  if (aborted) throw MethodAborted(method + " aborted", false);
}

}  // namespace ddhost
