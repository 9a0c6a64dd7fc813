// The device side of the web workbench.
#include "serve_workbench.hpp"

#include <stdlib.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <functional>

#include "ddc/data_model.hpp"
#include "ddc/host/variable.hpp"
#include "ddhost/configuration.hpp"
#include "ddhost/device.hpp"
#include "ddhost/display.hpp"
#include "ddhost/menu_tree.hpp"
#include "ddhost/session.hpp"
#include "ddhost/values.hpp"
#include "hart/frame.hpp"
#include "hart/status.hpp"
#include "people_output.hpp"

namespace ddhost::cli {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::system_clock;

// The menu whose variables make up the live view: the constructor collects its variables once into
// trend_variables_, LiveLoop reads those, and LiveJson lays them out from this menu.
constexpr const char* kTrendMenu = "menuObserveTrend";
// The identity rows, in the order IdentityJson lists them; a name the description does not
// describe is left out of the list.
constexpr const char* kIdentity[] = {
    "manufacturer_id",      "device_type",       "device_id",         "universal_revision",
    "transmitter_revision", "software_revision", "hardware_revision", "tag",
    "descriptor",
};

// Compact JSON text; invalid UTF-8 in a value is replaced rather than making dump throw, so one
// bad string cannot stop an event.
std::string JsonText(const Json& data) {
  return data.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// An absent text renders as the empty string, which callers take as "no label" and fall back to
// the item's name.
std::string Rendered(const std::optional<std::string>& text, std::string_view section) {
  return text ? RenderText(*text, section) : std::string();
}

/// How bad a device-status bit is, for its colour on the page.
const char* Severity(std::uint8_t mask) {
  // Malfunction is an error and configuration changed or cold start are informational; every other
  // bit, including any not named here, counts as a warning.
  switch (mask) {
    case hart::device_status::kMalfunction:
      return "error";
    case hart::device_status::kConfigurationChanged:
    case hart::device_status::kColdStart:
      return "info";
    default:
      return "warning";
  }
}

// Wall-clock milliseconds since the epoch, used as the "t" stamp of frames and live readings.
std::int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now().time_since_epoch())
      .count();
}

std::string ErrorText(const std::exception& e) {
  return e.what();
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// EventHub

void EventHub::Publish(const std::string& name, const Json& data, const std::string& section) {
  {
    // The sequence number is taken and the event stored under one lock, so sequence numbers rise
    // in the order events are kept; beyond kKept the oldest are dropped.
    std::lock_guard lock(mutex_);
    events_.push_back({next_++, name, section, JsonText(data)});
    while (events_.size() > kKept) events_.pop_front();
  }
  // Waiters are woken only after the lock is released.
  changed_.notify_all();
}

// `after` is the caller's cursor, the last sequence number it has seen; on return it is moved to
// the newest event, so the next call sees only later events.
std::vector<EventHub::Event> EventHub::Wait(std::uint64_t& after, const std::string& section,
                                            std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  // Wakes on close, on any event newer than the cursor (for example after=5 with next_=7 means
  // event 6 is new), or at the timeout, which may return an empty list.
  changed_.wait_for(lock, timeout, [&] { return closed_ || next_ - 1 > after; });
  std::vector<Event> out;
  // Once closed, nothing more is delivered and the cursor is left as it was.
  if (closed_) return out;
  for (const Event& event : events_) {
    if (event.seq <= after) continue;
    // An event with an empty section goes to every waiter; a sectioned one only to a waiter of
    // that section.
    if (event.section.empty() || event.section == section) out.push_back(event);
  }
  // The cursor passes over other sections' events too, and over any events dropped from the front
  // before this waiter came back.
  after = next_ - 1;
  return out;
}

// A new waiter can start its cursor here so it receives only events published after it joined.
std::uint64_t EventHub::Latest() {
  std::lock_guard lock(mutex_);
  return next_ - 1;
}

void EventHub::Close() {
  {
    std::lock_guard lock(mutex_);
    closed_ = true;
  }
  changed_.notify_all();
}

bool EventHub::Closed() {
  std::lock_guard lock(mutex_);
  return closed_;
}

// Counts subscribers per section; LiveLoop reads the device only while some section has one.
void EventHub::Subscribe(const std::string& section) {
  std::lock_guard lock(mutex_);
  ++subscribers_[section];
}

void EventHub::Unsubscribe(const std::string& section) {
  std::lock_guard lock(mutex_);
  // A section is forgotten when its count reaches zero, so Sections lists only sections still
  // watched.
  if (--subscribers_[section] <= 0) subscribers_.erase(section);
}

// A copy, so LiveLoop can walk the sections without holding the hub's lock.
std::set<std::string> EventHub::Sections() {
  std::lock_guard lock(mutex_);
  std::set<std::string> out;
  for (const auto& [section, count] : subscribers_) out.insert(section);
  return out;
}

// ---------------------------------------------------------------------------------------------
// Method dialogues in the pages

/// A method's dialogues as modal dialogues on the pages: each one blocks the method's thread until
/// a page answers it or asks to abort. After the abort the method's further texts (the reminders
/// of its abort path) are shown without waiting, and a prompt gets no answer.
class Workbench::WebDialogues final : public MethodUi {
 public:
  // Works directly on the workbench's method_ state under method_mutex_, and is woken through
  // method_changed_ by Answer, AbortMethod and Stop.
  explicit WebDialogues(Workbench& bench) : bench_(bench) {}

  void Show(const std::string& text) override {
    // Rendered before the lock is taken, so the lock is not held while text is rendered.
    const std::string shown = RenderText(text, Language());
    std::unique_lock lock(bench_.method_mutex_);
    // After an abort request the text is only added to the list shown on the page and published;
    // the method is not held up.
    if (bench_.method_.abort_requested) {
      bench_.method_.shown.push_back(shown);
      lock.unlock();
      bench_.PublishMethod();
      return;
    }
    // An acknowledge dialogue; whatever answer comes back is ignored, only the wait matters.
    Wait(lock, {{"kind", "acknowledge"}, {"text", shown}});
  }

  std::optional<std::string> Prompt(const std::string& prompt,
                                    const std::string& variable) override {
    // The variable's name serves as the question's description as well.
    return Ask({prompt, variable, variable});
  }

  std::optional<std::string> Ask(const Question& question) override {
    Json dialogue = {{"kind", "prompt"},
                     {"text", RenderText(question.prompt, Language())},
                     {"variable", question.variable},
                     {"description", question.description}};
    // An enumeration is answered by choosing one of its entries. The method thread holds the
    // device, so the host may be asked here.
    if (Ref<HostItemEntry> entry = bench_.run_.host.Find(question.variable, ddc::kVariableKind)) {
      // Only an enumerated variable becomes a choice; option values are the entry codes as text,
      // so the answer the method receives is that code.
      auto variable = entry->As<HostVariableItem>();
      if (variable && variable->type() && variable->type()->code() == ddc::kEnumeratedType) {
        Json options = Json::array();
        for (const auto& [code, item] : variable->type()->enum_entries()) {
          options.push_back(
              {{"value", std::to_string(code)},
               {"text", item ? Rendered(item->description(), Language()) : std::to_string(code)}});
        }
        // An enumeration without entries stays a free-text prompt.
        if (!options.empty()) {
          dialogue["kind"] = "select";
          dialogue["options"] = std::move(options);
        }
      }
    }
    // Marks the dialogue so the page can hide what is typed.
    if (bench_.run_.host.Context().secrets.IsSecret(question.variable)) dialogue["secret"] = true;
    std::unique_lock lock(bench_.method_mutex_);
    // After an abort request a prompt is not shown and gets no answer.
    if (bench_.method_.abort_requested) return std::nullopt;
    return Wait(lock, std::move(dialogue));
  }

  bool AbortRequested() const override {
    std::lock_guard lock(bench_.method_mutex_);
    return bench_.method_.abort_requested;
  }
  bool Interactive() const override { return true; }

 private:
  // StartMethod sets this language to the section of the request that started the run.
  std::string Language() const { return bench_.run_.host.Context().methods.language; }

  // Called with method_mutex_ held and returns with it held again; between those points it
  // publishes the dialogue and blocks the method thread.
  std::optional<std::string> Wait(std::unique_lock<std::mutex>& lock, Json dialogue) {
    MethodState& state = bench_.method_;
    // Each dialogue gets a fresh number; Answer accepts only the number of the open dialogue, so a
    // late answer to an earlier one is refused.
    dialogue["seq"] = ++state.dialogue_seq;
    state.dialogue = std::move(dialogue);
    state.answered = false;
    state.answer.reset();
    // PublishMethod takes method_mutex_ itself, and a std::mutex cannot be locked twice by one
    // thread, so it is released around each publish.
    lock.unlock();
    bench_.PublishMethod();
    lock.lock();
    // Only an answer or an abort ends the wait; there is no timeout, so a page that never answers
    // leaves the method waiting until AbortMethod or Stop.
    bench_.method_changed_.wait(lock, [&] { return state.answered || state.abort_requested; });
    state.dialogue.reset();
    // An abort request wins even when an answer arrived at the same time.
    std::optional<std::string> answer = state.abort_requested ? std::nullopt : state.answer;
    // An answer is given once; it is not kept after the method took it.
    state.answer.reset();
    lock.unlock();
    bench_.PublishMethod();
    lock.lock();
    return answer;
  }

  Workbench& bench_;
};

// ---------------------------------------------------------------------------------------------
// Workbench

Workbench::Workbench(const GlobalOptions& globals) : globals_(globals) {
  // Called for each frame sent or received; it does nothing while the page's frame log is off.
  run_.frame_tap = [this](bool sent, std::span<const std::uint8_t> frame) {
    if (!frame_log_) return;
    // The page's log is always masked: it is shown to whoever holds the page, and the frame that
    // carries an access code would give the code away.
    const bool secret = run_.host.Context().secrets.on_wire;
    hub_.Publish("frame",
                 {{"t", NowMs()},
                  {"dir", sent ? "tx" : "rx"},
                  {"text", secret ? MaskedFrame(frame, sent) : hart::DescribeFrame(frame)}});
  };
  // Opens the device, the simulation or the offline file into run_; the session and host used
  // below come from here.
  OpenDeviceRun(run_, globals);
  MethodSession& methods = run_.host.Context().methods;
  // Method dialogues go to the pages; stop_requested lets a running method notice Stop.
  methods.ui = std::make_shared<WebDialogues>(*this);
  methods.stop_requested = [this] { return stopping_.load(); };
  // The result is dereferenced, so the global language must map to a section.
  const std::string section = *SectionForLanguage(globals.lang);
  // The trend variables are computed once; LiveLoop reads the same list on every tick.
  trend_variables_ = TreeVariables(BuildMenuTree(run_.host, kTrendMenu, section));
  // Online, tag and descriptor are read up front so the first overview shows them.
  if (!run_.session->offline()) run_.session->Read({"tag", "descriptor"});
  // Files to restore are checked from a folder only this user can read.
  std::string pattern = (fs::temp_directory_path() / "ddhost-serve-XXXXXX").string();
  // mkdtemp fills in the XXXXXX in place and creates the folder with owner-only access; on failure
  // errno says why.
  if (::mkdtemp(pattern.data()) == nullptr) {
    throw InputError("cannot make a folder in " + fs::temp_directory_path().string() + " (" +
                     std::strerror(errno) + "); set TMPDIR to a writable folder");
  }
  scratch_dir_ = pattern;
}

// Stop joins both threads first, so nothing is still writing into the scratch folder when it is
// removed.
Workbench::~Workbench() {
  Stop();
  std::error_code error;
  // The error_code form keeps a failed removal from throwing out of the destructor.
  if (!scratch_dir_.empty()) fs::remove_all(scratch_dir_, error);
}

// An empty language means the global one; an unknown language gives no section.
std::optional<std::string> Workbench::Section(const std::string& language) const {
  if (language.empty()) return SectionForLanguage(globals_.lang);
  return SectionForLanguage(language);
}

// Gives the caller the device lock, which is released when the returned optional is destroyed; on
// refusal `busy` holds the reply to send.
std::optional<std::unique_lock<std::timed_mutex>> Workbench::Hold(Reply& busy) {
  {
    std::lock_guard lock(method_mutex_);
    // The method thread holds device_mutex_ for a whole run, which can last as long as a dialogue
    // stays open, so requests are refused at once instead of waiting.
    if (method_.running) {
      busy = {409,
              {{"error", "the method " + method_.method +
                             " is running; answer its dialogue or abort it first"}}};
      return std::nullopt;
    }
  }
  std::unique_lock lock(device_mutex_, std::defer_lock);
  // Another request or a live reading holds the device only for one exchange; after 20 seconds the
  // caller gets 503 instead of hanging.
  if (!lock.try_lock_for(std::chrono::seconds(20))) {
    busy = {503, {{"error", "the device is busy with another request; try again"}}};
    return std::nullopt;
  }
  return lock;
}

Json Workbench::StatusJson(const std::string& section) {
  Json bits = Json::array();
  Ref<HostVariableItem> status = run_.host.Described("device_status");
  // Without a device_status variable no bits are listed.
  if (!status) return bits;
  const ddc::Variant value = status->CurrentValue();
  // A value that is not a number counts as 0, which lists no bits.
  const auto set = value.is_number() ? static_cast<std::int32_t>(value.to_number()) : 0;
  for (const SetStatusBit& bit : SetDeviceStatusBits(*status, set, section)) {
    bits.push_back({{"bit", std::string(bit.name)},
                    {"mask", bit.mask},
                    {"text", bit.text},
                    {"severity", Severity(bit.mask)}});
  }
  return bits;
}

Json Workbench::IdentityJson(const std::string& section) {
  Json out = Json::array();
  for (const char* name : kIdentity) {
    Ref<HostVariableItem> variable = run_.host.Described(name);
    if (!variable) continue;
    // The shown value with its enumeration text added in parentheses when there is one, so the
    // page sees the code and its meaning together.
    std::string text = ShownValue(*variable, variable->CurrentValue());
    if (auto entry = EnumerationValueText(*variable, variable->CurrentValue(), section)) {
      if (!entry->empty()) text += " (" + *entry + ")";
    }
    std::string label = Rendered(variable->label(), section);
    out.push_back({{"name", name}, {"label", label.empty() ? name : label}, {"value", text}});
  }
  return out;
}

Json Workbench::LiveJson(const std::string& section) {
  // Built with values, from the last read, which LiveLoop has just refreshed.
  const MenuNode tree = BuildMenuTree(run_.host, kTrendMenu, section, true);
  Json values = Json::array();
  std::vector<const MenuNode*> nodes;
  // Depth first, so values appear in the order the menu shows them.
  std::function<void(const MenuNode&)> collect = [&](const MenuNode& node) {
    if (node.kind == MenuNode::Kind::Variable) nodes.push_back(&node);
    for (const MenuNode& child : node.children) collect(child);
  };
  collect(tree);
  for (const MenuNode* node : nodes) {
    Ref<HostVariableItem> variable =
        run_.host.Find(node->name, ddc::kVariableKind)->As<HostVariableItem>();
    Json number = nullptr;
    // A number is given only for a valid numeric value, in the scale it is shown in; otherwise
    // "value" is null and the page has the text.
    if (node->valid && node->value && node->value->is_number()) {
      number = Scaled(*variable, node->value->to_number());
    }
    values.push_back(
        {{"name", node->name},
         {"label", node->label},
         {"value", number},
         {"text", node->valid && node->value_text ? Json(*node->value_text) : Json(nullptr)},
         {"unit", node->unit ? *node->unit : std::string()},
         {"valid", node->valid}});
  }
  return {
      {"t", NowMs()}, {"title", tree.label}, {"values", values}, {"status", StatusJson(section)}};
}

Reply Workbench::Overview(const std::string& section) {
  Reply busy;
  // Every reply that reads the host takes the device first; a refusal is returned as is.
  auto hold = Hold(busy);
  if (!hold) return busy;
  try {
    return {200,
            {{"identity", IdentityJson(section)},
             {"status", StatusJson(section)},
             {"offline", run_.session->offline()},
             {"device", globals_.offline          ? "offline"
                        : globals_.device.empty() ? "simulated"
                                                  : globals_.device},
             {"language", globals_.lang}}};
  } catch (const std::exception& e) {
    return {502, {{"error", ErrorText(e)}}};
  }
}

Reply Workbench::Tree(const std::string& section) {
  Reply busy;
  auto hold = Hold(busy);
  if (!hold) return busy;
  // Offline the description's offline menu is the one to work in, when it has one.
  std::string root = "root_menu";
  if (run_.session->offline() && run_.host.Find("offline_root_menu", ddc::kMenuKind)) {
    root = "offline_root_menu";
  }
  // Only menus and methods are kept; variables belong to the menu pages that Menu serves.
  std::function<Json(const MenuNode&)> menus = [&](const MenuNode& node) {
    Json out = {{"name", node.name},
                {"label", node.label},
                {"kind", node.kind == MenuNode::Kind::Method ? "method" : "menu"}};
    Json entries = Json::array();
    for (const MenuNode& child : node.children) {
      if (child.kind == MenuNode::Kind::Menu || child.kind == MenuNode::Kind::Method) {
        entries.push_back(menus(child));
      }
    }
    // A leaf has no "entries" key at all rather than an empty list.
    if (!entries.empty()) out["entries"] = std::move(entries);
    return out;
  };
  try {
    Json tree = menus(BuildMenuTree(run_.host, root, section));
    // Most methods of a description are not in its menus; every one can be run as ddhost run
    // runs it. The host's own helpers (named __...) are left out.
    Json methods = Json::array();
    // Every method in the description is listed, whether or not a menu reaches it.
    for (const Ref<HostItemEntry>& entry : run_.host.Items()) {
      if (entry->base().item_kind() != ddc::kMethodKind) continue;
      const std::string name = entry->base().name();
      if (name.rfind("__", 0) == 0) continue;
      // Each method's attributes are evaluated before its label is read, so the label reflects the
      // current state.
      run_.host.Prepare();
      run_.host.Run(ddc::kMethodKind, Op::Attrs, name, entry->item());
      std::string label;
      if (auto method = entry->As<HostMethodItem>()) label = Rendered(method->label(), section);
      methods.push_back({{"name", name}, {"label", label.empty() ? name : label}});
    }
    tree["methods"] = std::move(methods);
    return {200, std::move(tree)};
  } catch (const InputError& e) {
    // An InputError, such as a root menu the tree cannot be built from, is a 404.
    return {404, {{"error", ErrorText(e)}}};
  } catch (const std::exception& e) {
    return {502, {{"error", ErrorText(e)}}};
  }
}

Json Workbench::EntryJson(const MenuNode& node, const std::string& section) {
  // Indexed by MenuNode::Kind, so this order must match the enum's.
  static constexpr const char* kKinds[] = {"menu", "variable", "method", "edit_display",
                                           "unresolved"};
  Json out = {
      {"name", node.name}, {"label", node.label}, {"kind", kKinds[static_cast<int>(node.kind)]}};
  if (node.kind == MenuNode::Kind::Variable) {
    out["read_only"] = node.read_only;
    out["valid"] = node.valid;
    if (node.unit) out["unit"] = *node.unit;
    if (node.error) out["error"] = *node.error;
    Ref<HostVariableItem> variable = run_.host.Described(node.name);
    if (variable) {
      // A secret variable shows only the concealed text and an empty edit value, so neither
      // reaches the page.
      const bool secret = run_.host.Context().secrets.IsSecret(node.name);
      const std::string help = Rendered(variable->help(), section);
      if (!help.empty()) out["help"] = help;
      if (secret) out["secret"] = true;
      if (node.valid && node.value) {
        out["text"] = secret ? std::string(kConcealed) : node.value_text.value_or("");
        // The edit form of the value, the text the page puts in its input for the user to change.
        out["edit"] = secret ? std::string() : ShownValue(*variable, *node.value, true);
      }
      if (const Ref<HostVariableType>& type = variable->type(); type && type->code()) {
        switch (*type->code()) {
          case ddc::kEnumeratedType: {
            out["type"] = "enum";
            Json options = Json::array();
            for (const auto& [code, entry] : type->enum_entries()) {
              options.push_back({{"value", code},
                                 {"text", entry ? Rendered(entry->description(), section)
                                                : std::to_string(code)}});
            }
            out["options"] = std::move(options);
            // The current code lets the page select the matching option.
            if (node.value && node.value->is_number()) out["code"] = node.value->to_number();
            break;
          }
          case ddc::kBitEnumeratedType:
            out["type"] = "bits";
            break;
          case ddc::kAsciiType:
          case ddc::kPackedAsciiType:
            out["type"] = "text";
            if (type->size()) out["length"] = *type->size();
            break;
          case ddc::kDateType:
            out["type"] = "date";
            break;
          default: {
            out["type"] = "number";
            // Every numeric type but float is edited as an integer.
            out["integer"] = *type->code() != ddc::kFloatType;
            // Only limits of range 0 are given; a later range-0 entry replaces an earlier one.
            // They are scaled like the values.
            for (const auto& [range, limit] : type->min_values()) {
              if (range == 0 && limit.is_number()) {
                out["min"] = Scaled(*variable, limit.to_number());
              }
            }
            for (const auto& [range, limit] : type->max_values()) {
              if (range == 0 && limit.is_number()) {
                out["max"] = Scaled(*variable, limit.to_number());
              }
            }
            if (type->edit_format()) out["format"] = *type->edit_format();
          }
        }
      }
    }
  }
  // Recurses into every child, whatever its kind.
  if (!node.children.empty()) {
    Json entries = Json::array();
    for (const MenuNode& child : node.children) entries.push_back(EntryJson(child, section));
    out["entries"] = std::move(entries);
  }
  return out;
}

Reply Workbench::Menu(const std::string& name, const std::string& section) {
  Reply busy;
  auto hold = Hold(busy);
  if (!hold) return busy;
  if (!run_.host.Find(name, ddc::kMenuKind)) {
    return {404, {{"error", "no menu is named \"" + name + "\"; choose one from the menu tree"}}};
  }
  try {
    // A first tree without values, one level deep, only to learn which variables the menu shows.
    const MenuNode bare = BuildMenuTree(run_.host, name, section, false, 1);
    // A page that opens a menu wants the device's present values, not those of an earlier read.
    ReadReport report = run_.session->Read(TreeVariables(bare), true);
    // Built again with the values just read.
    const MenuNode tree = BuildMenuTree(run_.host, name, section, true, 1);
    Json out = EntryJson(tree, section);
    Json failed = Json::object();
    // Variables that could not be read, each with its reason, let the page mark those fields.
    for (const auto& [variable, why] : report.failed) failed[variable] = why;
    out["failed"] = std::move(failed);
    return {200, std::move(out)};
  } catch (const DeviceError& e) {
    return {502, {{"error", ErrorText(e)}}};
  } catch (const InputError& e) {
    return {400, {{"error", ErrorText(e)}}};
  }
}

Reply Workbench::Write(const Json& request) {
  if (!request.is_object() || !request.contains("values") || !request["values"].is_array() ||
      request["values"].empty()) {
    // Checked before the device is taken, so a malformed request never waits for the device.
    return {400, {{"error", "expected {\"values\": [{\"name\": ..., \"value\": ...}]}"}}};
  }
  std::vector<std::pair<std::string, ddc::Variant>> values;
  for (const Json& item : request["values"]) {
    if (!item.is_object() || !item.contains("name") || !item["name"].is_string() ||
        !item.contains("value") || !item["value"].is_string()) {
      return {400, {{"error", "each value needs a name and a value, both as text"}}};
    }
    // Values arrive as text and are parsed the way the command line parses them.
    values.emplace_back(item["name"].get<std::string>(),
                        ParseValue(item["value"].get<std::string>()));
  }
  // Defaults to false, so a loop-changing write needs a second request with confirm set.
  const bool confirm = request.value("confirm", false);
  // Offline without a configuration file there is nothing to write into.
  if (run_.session->offline() && run_.offline_file.empty()) {
    return {409,
            {{"error",
              "offline, writes change a configuration file: start ddhost serve with "
              "--offline --config FILE (ddhost upload -o FILE saves one from the device)"},
             {"field", values.front().first}}};
  }
  Reply busy;
  auto hold = Hold(busy);
  if (!hold) return busy;
  std::string field;
  try {
    for (auto& [name, value] : values) {
      // `field` follows the value being checked, so an error here names the variable it concerns.
      field = name;
      Ref<HostVariableItem> variable = run_.host.Described(name);
      if (!variable) {
        return {400, {{"error", "no variable is named \"" + name + "\""}, {"field", name}}};
      }
      // People type values in the scale they are shown in, as ddhost write takes them.
      value = Unscaled(*variable, value);
    }
    // From here on, errors point at the first variable of the request.
    field = values.front().first;
    std::vector<std::string> names;
    for (const auto& value : values) names.push_back(value.first);
    if (!run_.session->offline()) {
      // The values' own checks come first: a refused value needs no warning.
      const WritePlan plan = run_.session->PlanWrites(values);
      // Only the first problem is returned.
      if (!plan.problems.empty()) {
        return {422, {{"error", plan.problems.front()}, {"field", field}}};
      }
      const std::vector<std::string> loop = run_.session->LoopChanging(names);
      if (!loop.empty() && !confirm) {
        // The page is told which variables need confirming and asks the user before resending with
        // confirm.
        return {409,
                {{"confirm", loop},
                 {"field", field},
                 {"error", "writing " + loop.front() +
                               " may change the loop current: take the loop out of automatic "
                               "control first, then confirm"}}};
      }
    }
    // Text of every variable before the write, to find those that the write, or relations in the
    // description, changed.
    std::map<std::string, std::string> before;
    for (const Ref<HostItemEntry>& entry : run_.host.Items()) {
      if (auto variable = entry->As<HostVariableItem>()) {
        before[entry->base().name()] = variable->CurrentValue().to_string();
      }
    }
    run_.session->WriteAll(values);
    // Offline the change goes into the configuration file.
    run_.SaveOffline();
    Json changed = Json::array();
    for (const Ref<HostItemEntry>& entry : run_.host.Items()) {
      auto variable = entry->As<HostVariableItem>();
      if (!variable) continue;
      const std::string name = entry->base().name();
      auto old = before.find(name);
      if (old == before.end() || old->second != variable->CurrentValue().to_string() ||
          std::find(names.begin(), names.end(), name) != names.end()) {
        changed.push_back(name);
      }
    }
    return {200, {{"written", names}, {"changed", changed}}};
  } catch (const DeviceError& e) {
    // `field` names the variable in hand when the error came.
    return {502, {{"error", ErrorText(e)}, {"field", field}}};
  } catch (const InputError& e) {
    return {422, {{"error", ErrorText(e)}, {"field", field}}};
  }
}

void Workbench::PublishMethod() {
  Json state;
  {
    std::lock_guard lock(method_mutex_);
    // Every publication gets a higher version, so a page can drop a state older than one it has.
    ++method_.version;
    state = {{"version", method_.version},
             {"running", method_.running},
             {"method", method_.method},
             {"dialogue", method_.dialogue ? *method_.dialogue : Json(nullptr)},
             {"shown", method_.shown},
             {"outcome", method_.outcome ? *method_.outcome : Json(nullptr)},
             {"abort_requested", method_.abort_requested}};
  }
  // Published outside method_mutex_ and with no section, so every page gets it.
  hub_.Publish("method", state);
}

// The same state as the last publication, without raising the version.
Reply Workbench::Method() {
  std::lock_guard lock(method_mutex_);
  return {200,
          {{"version", method_.version},
           {"running", method_.running},
           {"method", method_.method},
           {"dialogue", method_.dialogue ? *method_.dialogue : Json(nullptr)},
           {"shown", method_.shown},
           {"outcome", method_.outcome ? *method_.outcome : Json(nullptr)},
           {"abort_requested", method_.abort_requested}}};
}

Reply Workbench::StartMethod(const std::string& name, const std::string& section) {
  Reply busy;
  auto hold = Hold(busy);
  // Hold refuses while a method runs, so only one method runs at a time.
  if (!hold) return busy;
  if (!run_.host.Find(name, ddc::kMethodKind)) {
    return {404, {{"error", "no method is named \"" + name + "\"; choose one from the menus"}}};
  }
  // The last run ended (Hold saw it so) and only tells the pages so; it must be over before the
  // state is the new run's.
  if (method_thread_.joinable()) method_thread_.join();
  {
    std::lock_guard lock(method_mutex_);
    // The version survives the reset so versions keep rising across runs.
    const int version = method_.version;
    method_ = MethodState{};
    method_.version = version;
    method_.running = true;
    method_.method = name;
  }
  MethodSession& session = run_.host.Context().methods;
  session.language = section;
  session.events = 0;
  session.abort_at.reset();
  // Released before the method thread starts; that thread takes the device itself. Meanwhile
  // method_.running is already true, so Hold refuses other requests and LiveLoop skips its tick.
  hold->unlock();
  // The thread's std::thread replaces the joined one, so the destructor and Stop have a single
  // thread to join.
  method_thread_ = std::thread(&Workbench::RunMethodThread, this, name);
  PublishMethod();
  return Method();
}

void Workbench::RunMethodThread(std::string name) {
  Json outcome;
  {
    // Held for the whole run, dialogues included.
    std::lock_guard device(device_mutex_);
    try {
      run_.session->RunMethod(name);
      run_.SaveOffline();
      outcome = {{"result", "finished"}, {"message", "method " + name + " finished"}};
    } catch (const MethodAborted& e) {
      // An aborted method is saved too: what it wrote before the abort stays written.
      run_.SaveOffline();
      outcome = {{"result", e.refused() ? "refused" : "aborted"}, {"message", ErrorText(e)}};
    } catch (const std::exception& e) {
      // Any other failure is reported as its message, and nothing is saved.
      outcome = {{"result", "failed"}, {"message", ErrorText(e)}};
    }
  }
  {
    // Updated only after the device is released, so when a page sees running false the device is
    // already free.
    std::lock_guard lock(method_mutex_);
    method_.running = false;
    method_.dialogue.reset();
    method_.outcome = std::move(outcome);
  }
  PublishMethod();
}

Reply Workbench::Answer(int seq, const std::optional<std::string>& answer) {
  {
    std::lock_guard lock(method_mutex_);
    // The number must match the open dialogue, so an answer to a closed or replaced dialogue is
    // refused.
    if (!method_.running || !method_.dialogue || (*method_.dialogue)["seq"] != seq) {
      return {409, {{"error", "no such dialogue is open; it was answered or the method ended"}}};
    }
    // A missing answer is stored as an empty string, so the method gets "" rather than no answer.
    method_.answer = answer.value_or("");
    method_.answered = true;
  }
  // Wakes the method thread waiting in WebDialogues::Wait.
  method_changed_.notify_all();
  return {200, {{"ok", true}}};
}

Reply Workbench::AbortMethod() {
  {
    std::lock_guard lock(method_mutex_);
    if (!method_.running) return {409, {{"error", "no method is running"}}};
    // A waiting dialogue returns no answer; later texts are only listed, and later prompts get no
    // answer.
    method_.abort_requested = true;
  }
  method_changed_.notify_all();
  PublishMethod();
  return {200, {{"ok", true}}};
}

Reply Workbench::Upload() {
  // Offline is checked first, so that request never waits for the device.
  if (run_.session->offline()) {
    return {409,
            {{"error",
              "offline there is no device to upload from; the file given with "
              "--config is the configuration"}}};
  }
  Reply busy;
  auto hold = Hold(busy);
  if (!hold) return busy;
  try {
    return {200, ddhost::Upload(*run_.session, run_.component.info)};
  } catch (const DeviceError& e) {
    return {502, {{"error", ErrorText(e)}}};
  }
}

DownloadPlan Workbench::PlanFromDocument(const std::string& document) {
  // The library checks files; the document goes to a private folder only this process uses,
  // and is gone again however the check ends.
  static std::atomic<int> counter{0};
  const fs::path file = scratch_dir_ / ("restore-" + std::to_string(++counter) + ".json");
  // Written before the plan is made; the library reads the plan from this file.
  std::ofstream(file, std::ios::binary) << document;
  // Its destructor deletes the file whether PlanDownload returns or throws; it holds a reference
  // to `file`, which is declared before it and so outlives it.
  struct Removal {
    const fs::path& file;
    ~Removal() {
      std::error_code error;
      fs::remove(file, error);
    }
  } removal{file};
  return PlanDownload(*run_.session, run_.component.info, file);
}

namespace {

/// The variables a download plan writes.
std::vector<std::string> WrittenNames(const DownloadPlan& plan) {
  std::vector<std::string> names;
  for (const PlannedValue& v : plan.values) {
    // Unchanged and skipped values are not writes, so they never call for a loop confirmation.
    if (v.action == PlannedValue::Action::Write) names.push_back(v.name);
  }
  return names;
}

Json PlanJson(const DownloadPlan& plan) {
  Json values = Json::array();
  for (const PlannedValue& v : plan.values) {
    // Indexed by PlannedValue::Action, so this order must match the enum's.
    static constexpr const char* kActions[] = {"write", "unchanged", "skip"};
    values.push_back(
        {{"name", v.name},
         {"value", v.value.to_string()},
         {"device", v.device_value ? Json(v.device_value->to_string()) : Json(nullptr)},
         {"action", kActions[static_cast<int>(v.action)]},
         {"reason", v.reason}});
  }
  return {{"problems", plan.problems}, {"notes", plan.notes}, {"values", values}};
}

}  // namespace

Reply Workbench::PlanRestore(const std::string& document) {
  if (run_.session->offline()) {
    return {409, {{"error", "offline there is no device to restore to"}}};
  }
  Reply busy;
  auto hold = Hold(busy);
  if (!hold) return busy;
  try {
    const DownloadPlan planned = PlanFromDocument(document);
    Json plan = PlanJson(planned);
    // The page can warn before the user confirms the restore.
    plan["loop_changing"] = run_.session->LoopChanging(WrittenNames(planned));
    return {200, std::move(plan)};
  } catch (const std::exception& e) {
    // A mistake in the user's input is 422; any other failure is 502.
    return {IsUsersMistake(e) ? 422 : 502, {{"error", ErrorText(e)}}};
  }
}

Reply Workbench::Restore(const std::string& document, bool confirm) {
  if (run_.session->offline()) {
    return {409, {{"error", "offline there is no device to restore to"}}};
  }
  Reply busy;
  auto hold = Hold(busy);
  if (!hold) return busy;
  try {
    // Checked again: the device may have changed since the plan was shown.
    const DownloadPlan plan = PlanFromDocument(document);
    // A plan with problems is returned whole so the page can show every problem.
    if (!plan.problems.empty()) return {422, PlanJson(plan)};
    const std::vector<std::string> loop = run_.session->LoopChanging(WrittenNames(plan));
    if (!loop.empty() && !confirm) {
      return {409,
              {{"confirm", loop},
               {"error", "the restore changes " + loop.front() +
                             ", which may change the loop current: take the loop out of "
                             "automatic control first, then confirm"}}};
    }
    const DownloadReport report =
        Download(*run_.session, plan, [this] { return stopping_.load(); });
    // Indexed by the outcome's result, so this order must match that enum's.
    static constexpr const char* kResults[] = {"written", "unchanged", "skipped", "refused"};
    Json values = Json::array();
    for (const DownloadOutcome& o : report.values) {
      values.push_back({{"name", o.name},
                        {"result", kResults[static_cast<int>(o.result)]},
                        {"value", o.value.to_string()},
                        {"detail", o.detail}});
    }
    // A restore cut short still lists the values it handled, with the error beside them.
    return {200,
            {{"values", values},
             {"error", report.error ? Json(*report.error) : Json(nullptr)},
             {"refused", report.AnyRefused()}}};
  } catch (const std::exception& e) {
    return {IsUsersMistake(e) ? 422 : 502, {{"error", ErrorText(e)}}};
  }
}

Reply Workbench::SetFrameLog(bool on) {
  // Read by frame_tap on whatever thread talks to the device.
  frame_log_ = on;
  return {200, {{"frames", on}}};
}

void Workbench::StartLive(std::chrono::milliseconds period) {
  // Runs until Stop sets stopping_.
  live_thread_ = std::thread(&Workbench::LiveLoop, this, period);
}

void Workbench::LiveLoop(std::chrono::milliseconds period) {
  auto next = std::chrono::steady_clock::now();
  while (!stopping_) {
    // The schedule is kept from the start time, so the time a reading takes does not add to the
    // period.
    next += period;
    const std::set<std::string> sections = hub_.Sections();
    bool running = false;
    {
      std::lock_guard lock(method_mutex_);
      running = method_.running;
    }
    // No reading while no page watches or a method holds the device.
    if (!sections.empty() && !running) {
      // A device held by a request skips this tick instead of delaying it.
      std::unique_lock lock(device_mutex_, std::try_to_lock);
      if (lock.owns_lock()) {
        try {
          ReadReport report = run_.session->Read(trend_variables_, true);
          for (const std::string& section : sections) {
            // One message per section, since labels and texts differ by language; only the first
            // failed read is reported.
            Json live = LiveJson(section);
            if (!report.failed.empty()) live["failed"] = report.failed.front().second;
            hub_.Publish("values", live, section);
          }
        } catch (const std::exception& e) {
          // A failed reading goes to every section.
          hub_.Publish("values", {{"t", NowMs()}, {"error", ErrorText(e)}});
        }
      }
    }
    std::this_thread::sleep_until(next);
    // After a long stall the next reading comes at once, not a burst of them.
    if (next < std::chrono::steady_clock::now()) next = std::chrono::steady_clock::now();
  }
}

void Workbench::Stop() {
  // Ends LiveLoop and is what the method's stop_requested and Download's stop callback see.
  stopping_ = true;
  {
    std::lock_guard lock(method_mutex_);
    // Wakes a method waiting in a dialogue so its thread can finish and be joined.
    if (method_.running) method_.abort_requested = true;
  }
  method_changed_.notify_all();
  // Joins the method thread before the live one, and only a thread that was started and not yet
  // joined, so a second Stop from the destructor does nothing more.
  if (method_thread_.joinable()) method_thread_.join();
  if (live_thread_.joinable()) live_thread_.join();
  // Closed last, so waiters still get the method's final state before Wait returns empty.
  hub_.Close();
}

}  // namespace ddhost::cli
