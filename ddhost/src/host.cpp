// The reference host: registration, values, preparation and requests.
#include "ddhost/host.hpp"

namespace ddhost {

// Host ties one shared HostContext to the item table, error reporter, kernel, component model and
// two name lists. Attach registers the component's items through its Init calls. Every request
// passes through Run. When a fetcher is set, Run prepares, runs the request once while capturing
// the values it reads, hands those reads to the fetcher and repeats. Prepare rebuilds only those
// collections and arrays whose captured reads changed since the revision it last prepared at. The
// kernel's prepare_variable hook and the method session's response_text hook call back into this
// host, so the destructor clears both. KindFromWord returns the kind of the first kKindNames entry
// whose singular or plural matches the word, or nothing.
std::optional<std::int32_t> KindFromWord(std::string_view word) {
  for (const KindName& k : kKindNames) {
    if (k.singular == word || k.plural == word) return k.kind;
  }
  return std::nullopt;
}

namespace {

// Rethrows the captured exception only to read its message; a thrown value not derived from
// std::exception gets a fixed description instead of escaping.
std::string Describe(const std::exception_ptr& failure) {
  try {
    std::rethrow_exception(failure);
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "an exception that is not a std::exception";
  }
}

}  // namespace

// Joins every kind's singular with "(s)" appended, separated by single spaces, in kKindNames
// order; the plural words are not listed.
std::string KindWords() {
  std::string out;
  for (const KindName& k : kKindNames) {
    if (!out.empty()) out += ' ';
    out += std::string(k.singular) + "(s)";
  }
  return out;
}

// Gives the name of the data model call that RunOnce makes for this kind and operation, or an
// empty view when there is none. Validity exists only for variables and methods, and Body only for
// methods. A relation's attribute request is ComputeRefreshSpecifier.
std::string_view OperationName(std::int32_t kind, Op op) {
  switch (op) {
    case Op::Attrs:
      switch (kind) {
        case ddc::kVariableKind:
          return "ComputeVarAttrs";
        case ddc::kCommandKind:
          return "ComputeCmdAttrs";
        case ddc::kMenuKind:
          return "ComputeMenuAttrs";
        case ddc::kMethodKind:
          return "ComputeMethodAttrs";
        case ddc::kRelationKind:
          return "ComputeRefreshSpecifier";
        case ddc::kArrayKind:
          return "ComputeArrayAttrs";
        case ddc::kCollectionKind:
          return "ComputeCollectionAttrs";
        case ddc::kEditDisplayKind:
          return "ComputeEditDisplayAttrs";
        default:
          return {};
      }
    case Op::Validity:
      if (kind == ddc::kVariableKind) return "ComputeVarValidity";
      if (kind == ddc::kMethodKind) return "ComputeMethodValidity";
      return {};
    case Op::Body:
      return kind == ddc::kMethodKind ? "ExecuteMethodBody" : std::string_view();
  }
  return {};
}

// InstallClasses runs before any host object is made; the kernel and the component model share the
// one table, and the model reports through the same reporter. Both hooks capture this.
Host::Host() : context_(std::make_shared<HostContext>()) {
  InstallClasses(classes_, context_);
  table_ = MakeHost<HostItemTable>(context_);
  reporter_ = MakeHost<HostErrorReporter>(context_);
  kernel_ = MakeHost<HostKernel>(context_, table_);
  model_ = MakeHost<HostComponentModel>(context_, table_, reporter_);
  command_list_ = MakeHost<HostNameList>(context_);
  relation_list_ = MakeHost<HostNameList>(context_);
  kernel_->prepare_variable = [this](HostVariableItem& variable) { PrepareVariable(variable); };
  context_->methods.response_text = [this](std::int32_t command, std::int32_t code) {
    return ResponseText(command, code);
  };
}

Host::~Host() {
  // The hooks point back here; the component may still hold the kernel and method contexts.
  kernel_->prepare_variable = nullptr;
  context_->methods.response_text = nullptr;
}

// Resets the prepared revision and the command-number map, so the next Prepare rebuilds every
// container and the next ResponseText reads command numbers from the newly attached component.
void Host::Attach(Ref<ddc::IDDDataModel> model) {
  data_model_ = std::move(model);
  prepared_revision_.reset();
  commands_by_number_.reset();
  // A second registration enters every command and relation again: start the lists afresh.
  command_list_ = MakeHost<HostNameList>(context_);
  relation_list_ = MakeHost<HostNameList>(context_);
  // Registration calls are kept out of any trace for the whole Attach.
  Recorder::Pause pause(context_->recorder);
  // model_ is the host's own component model; the argument named model has already been moved into
  // data_model_.
  Ref<ddc::ComponentModel> component_model(model_);
  Ref<ddc::NameList> commands(command_list_);
  Ref<ddc::NameList> relations(relation_list_);
  // Variables are registered first and arrays last; all eight Init calls share the same model and
  // lists.
  data_model_->InitVariables(component_model, commands, relations);
  data_model_->InitCommands(component_model, commands, relations);
  data_model_->InitCollections(component_model, commands, relations);
  data_model_->InitMenus(component_model, commands, relations);
  data_model_->InitEditDisplays(component_model, commands, relations);
  data_model_->InitMethods(component_model, commands, relations);
  data_model_->InitRelations(component_model, commands, relations);
  data_model_->InitArrays(component_model, commands, relations);
}

// Only registered variables take values; an unknown name throws InputError with a hint, and
// nothing is stored.
void Host::SetValue(const std::string& name, ddc::Variant value) {
  if (!table_->FindEntry(name, ddc::kVariableKind)) {
    throw InputError("no variable is named \"" + name +
                     "\"; list the variables with: ddhost items --kind variables");
  }
  context_->values.Set(name, std::move(value));
}

void Host::PrepareVariable(HostVariableItem& variable) {
  // Run marks the variable computed before the builder runs, so a builder that looks up
  // its own variable does not start it again.
  if (variable.computed()) return;
  const std::string name = variable.name();
  // A variable without a name has nothing to look up in the table.
  if (name.empty()) return;
  Ref<HostItemEntry> entry = variable.entry();
  // The lookup enters no trace and reports nothing; an error is kept in notes_ instead.
  Recorder::Pause pause(context_->recorder);
  // The looked-up variable's own attributes are not what the asking request depends on.
  ReadPause reads(*context_);
  // The previous mute state is restored afterwards, so a preparation nested inside another muted
  // one leaves it muted.
  const bool was_muted = reporter_->muted();
  reporter_->set_muted(true);
  RequestResult result = Run(ddc::kVariableKind, Op::Attrs, name, entry->item());
  reporter_->set_muted(was_muted);
  if (result.error) {
    notes_.push_back("preparing variable " + name + ": " + *result.error);
  }
}

// Returns at once without a component, or when the value revision equals the one recorded at the
// last preparation, e.g. prepared at revision 5 and still at 5.
void Host::Prepare() {
  if (!data_model_) return;
  if (prepared_revision_ && *prepared_revision_ == context_->values.Revision()) return;
  Recorder::Pause pause(context_->recorder);
  ReadPause outside(*context_);
  // While preparing_ is set, Run skips its fetch rounds and its own Prepare call, so building a
  // container cannot fetch or recurse into preparation.
  const bool was_preparing = preparing_;
  preparing_ = true;
  const bool was_muted = reporter_->muted();
  reporter_->set_muted(true);
  // A container is built again only when a value it read changed: a device's replies change
  // values all the time, and most containers read none of them. Arrays name collections, so a
  // collection built again builds every array again.
  const std::optional<std::uint64_t> since = prepared_revision_;
  bool collection_built = false;
  auto stale = [&](std::int32_t kind, const std::string& name) {
    if (!since || (kind == ddc::kArrayKind && collection_built)) return true;
    auto known = context_->container_reads.find(name);
    // A container with no recorded reads has not been built yet and counts as stale.
    if (known == context_->container_reads.end()) return true;
    for (const std::string& read : known->second.names()) {
      if (context_->values.ChangedSince(read, *since)) return true;
    }
    return false;
  };
  // Arrays name collections and other arrays' elements, so collections come first.
  for (std::int32_t kind : {ddc::kCollectionKind, ddc::kArrayKind}) {
    for (const Ref<HostItemEntry>& entry : table_->entries()) {
      if (entry->base().item_kind() != kind) continue;
      const std::string name = entry->base().name();
      if (!stale(kind, name)) continue;
      if (kind == ddc::kCollectionKind) collection_built = true;
      ValueReads reads;
      RequestResult result;
      {
        // The capture collects every value this build reads; the set replaces the container's
        // previous reads and decides staleness next time.
        ReadCapture capture(*context_, reads);
        result = Run(kind, Op::Attrs, name, entry->item());
      }
      context_->container_reads[name] = std::move(reads);
      if (result.error) notes_.push_back("preparing " + name + ": " + *result.error);
    }
  }
  reporter_->set_muted(was_muted);
  preparing_ = was_preparing;
  // The next Prepare compares values against this revision.
  prepared_revision_ = context_->values.Revision();
}

// Runs one attribute request outside the trace and with reports muted, keeping any error in
// notes_. Unlike PrepareVariable, it does not pause value reads.
void Host::BuildQuietly(const Ref<HostItemEntry>& entry) {
  const std::int32_t kind = entry->base().item_kind();
  const std::string name = entry->base().name();
  Recorder::Pause pause(context_->recorder);
  const bool was_muted = reporter_->muted();
  reporter_->set_muted(true);
  RequestResult result = Run(kind, Op::Attrs, name, entry->item());
  reporter_->set_muted(was_muted);
  if (result.error) notes_.push_back("preparing " + name + ": " + *result.error);
}

// Finds the command by its number and returns the localized description of its matching response
// code. The number map is built once after each Attach by building every command; try_emplace
// keeps the first command that claims a number. Each missing step, such as no component, no
// command, no response codes or no matching code, falls back to PlainResponseText.
std::string Host::ResponseText(std::int32_t command, std::int32_t code) {
  if (!data_model_) return PlainResponseText(command, code);
  if (!commands_by_number_) {
    commands_by_number_.emplace();
    for (const Ref<HostItemEntry>& entry : table_->entries()) {
      if (entry->base().item_kind() != ddc::kCommandKind) continue;
      BuildQuietly(entry);
      Ref<HostCommandItem> item = entry->As<HostCommandItem>();
      if (item && item->number())
        commands_by_number_->try_emplace(*item->number(), entry->base().name());
    }
  }
  auto found = commands_by_number_->find(command);
  if (found == commands_by_number_->end()) return PlainResponseText(command, code);
  Ref<HostItemEntry> entry = table_->FindEntry(found->second, ddc::kCommandKind);
  if (!entry) return PlainResponseText(command, code);
  // The response codes may follow current values, and the method may have changed those.
  BuildQuietly(entry);
  Ref<HostCommandItem> item = entry->As<HostCommandItem>();
  if (!item || !item->response_codes()) return PlainResponseText(command, code);
  // The first response code that has the value, a description and a non-empty localized text wins.
  for (const Ref<HostResponseCode>& response : item->response_codes()->entries()) {
    if (response->value() != code || !response->description()) continue;
    std::string text = LocalizeText(*response->description(), context_->methods.language);
    if (!text.empty()) return text;
  }
  return PlainResponseText(command, code);
}

// Returns the registered item's object when one exists; otherwise a new object of the kind's host
// class, which is not entered in the table. A kind outside the eight throws InputError.
Ref<ddc::Object> Host::RequestObject(std::int32_t kind, const std::string& name) {
  if (Ref<HostItemEntry> entry = table_->FindEntry(name, kind)) return entry->item();
  auto fresh = [this]<class Impl>() {
    return Ref<ddc::Object>(std::shared_ptr<ddc::Object>(MakeHost<Impl>(context_).shared()));
  };
  switch (kind) {
    case ddc::kVariableKind:
      return fresh.operator()<HostVariableItem>();
    case ddc::kCommandKind:
      return fresh.operator()<HostCommandItem>();
    case ddc::kMenuKind:
      return fresh.operator()<HostMenuItem>();
    case ddc::kEditDisplayKind:
      return fresh.operator()<HostEditDisplayItem>();
    case ddc::kMethodKind:
      return fresh.operator()<HostMethodItem>();
    case ddc::kRelationKind:
      return fresh.operator()<HostRelationItem>();
    case ddc::kArrayKind:
      return fresh.operator()<HostArrayItem>();
    case ddc::kCollectionKind:
      return fresh.operator()<HostCollectionItem>();
    default:
      throw InputError("item kind " + std::to_string(kind) + " has no requests");
  }
}

RequestResult Host::Run(std::int32_t kind, Op op, const std::string& name,
                        const Ref<ddc::Object>& obj) {
  // A single RunOnce is done when no fetcher is set, inside another request (depth_ above zero),
  // during Prepare, or for a method body.
  if (!fetcher_ || depth_ > 0 || preparing_ || op == Op::Body) return RunOnce(kind, op, name, obj);
  // Each round can only bring values the previous one read; a rule that keeps reaching for new
  // values would be a component fault, so the rounds are bounded.
  constexpr int kRounds = 32;
  for (int round = 1;; ++round) {
    Prepare();
    ValueReads reads;
    RequestResult result;
    {
      ReadCapture capture(*context_, reads);
      result = RunOnce(kind, op, name, obj);
    }
    // Stops when the last round read nothing, the fetcher returns false, or after round 32; the
    // result of that last round is returned. E.g. round 1 reads A and B, the fetcher fetches them
    // and returns true, and round 2 runs again with the fetched values.
    if (round == kRounds || reads.empty() || !fetcher_(reads)) return result;
  }
}

// Returns nullptr for an unknown variable; otherwise the item after a fresh attribute request. An
// error from that request is dropped.
Ref<HostVariableItem> Host::Described(const std::string& name) {
  Ref<HostItemEntry> entry = Find(name, ddc::kVariableKind);
  if (!entry) return nullptr;
  Prepare();
  Run(ddc::kVariableKind, Op::Attrs, name, entry->item());
  return entry->As<HostVariableItem>();
}

// Depth raises depth_ by one for item requests and by zero for bodies, and lowers it again on
// every exit, including exceptions. Nested requests made by the component therefore run once
// without fetching, while a body's own requests still fetch. Any exception becomes result.error.
RequestResult Host::RunOnce(std::int32_t kind, Op op, const std::string& name,
                            const Ref<ddc::Object>& obj) {
  // A method body is no request about an item: what it asks for settles on its own.
  struct Depth {
    int& depth;
    int step;
    Depth(int& d, int s) : depth(d), step(s) { depth += step; }
    ~Depth() { depth -= step; }
  } depth(depth_, op == Op::Body ? 0 : 1);
  RequestResult result;
  if (!data_model_) {
    result.error = "no component is attached";
    return result;
  }
  Ref<ddc::Kernel> kernel(kernel_);
  Ref<ddc::ComponentModel> model(model_);
  try {
    switch (kind) {
      case ddc::kVariableKind: {
        Ref<ddc::VariableItem> item = obj.as<ddc::VariableItem>();
        if (op == Op::Validity) {
          result.valid =
              ddc::from_hbool(data_model_->ComputeVarValidity(kernel, model, name, item));
        } else {
          // Marking the variable computed before ComputeVarAttrs makes PrepareVariable return
          // early if the builder looks the variable up again; ResetType discards the type from an
          // earlier build.
          if (auto variable = obj.as<HostVariableItem>()) {
            variable->set_computed();
            variable->ResetType();
          }
          data_model_->ComputeVarAttrs(kernel, model, name, item);
        }
        break;
      }
      case ddc::kCommandKind: {
        // The command's transactions are reset before the rebuild, so each build starts without
        // the previous build's transactions.
        if (auto command = obj.as<HostCommandItem>()) command->ResetTransactions();
        Ref<ddc::CommandItem> item = obj.as<ddc::CommandItem>();
        data_model_->ComputeCmdAttrs(kernel, model, name, item);
        break;
      }
      case ddc::kMenuKind: {
        Ref<ddc::MenuItem> item = obj.as<ddc::MenuItem>();
        data_model_->ComputeMenuAttrs(kernel, model, name, item);
        break;
      }
      case ddc::kEditDisplayKind: {
        Ref<ddc::EditDisplayItem> item = obj.as<ddc::EditDisplayItem>();
        data_model_->ComputeEditDisplayAttrs(kernel, model, name, item);
        break;
      }
      case ddc::kMethodKind: {
        Ref<ddc::MethodItem> item = obj.as<ddc::MethodItem>();
        if (op == Op::Validity) {
          result.valid =
              ddc::from_hbool(data_model_->ComputeMethodValidity(kernel, model, name, item));
        } else if (op == Op::Body) {
          // The body is always started with in_abort false.
          ddc::HBool in_abort = ddc::kFalse;
          data_model_->ExecuteMethodBody(kernel, model, name, item, in_abort);
        } else {
          data_model_->ComputeMethodAttrs(kernel, model, name, item);
        }
        break;
      }
      case ddc::kRelationKind: {
        Ref<ddc::RelationItem> item = obj.as<ddc::RelationItem>();
        data_model_->ComputeRefreshSpecifier(kernel, model, name, item);
        break;
      }
      case ddc::kArrayKind: {
        Ref<ddc::ArrayItem> item = obj.as<ddc::ArrayItem>();
        data_model_->ComputeArrayAttrs(kernel, model, name, item);
        break;
      }
      case ddc::kCollectionKind: {
        Ref<ddc::CollectionItem> item = obj.as<ddc::CollectionItem>();
        data_model_->ComputeCollectionAttrs(kernel, model, name, item);
        break;
      }
      default:
        result.error = "item kind " + std::to_string(kind) + " has no requests";
        break;
    }
  } catch (...) {
    result.error = Describe(std::current_exception());
  }
  return result;
}

TraceResult Host::Trace(std::int32_t kind, Op op, const std::string& name) {
  // Preparation runs before recording starts, so container builds stay out of the trace.
  Prepare();
  Ref<ddc::Object> obj = RequestObject(kind, name);
  Recorder& recorder = context_->recorder;
  recorder.Start();
  // Numbers 1 to 3 are fixed: Kernel, ComponentModel, the request's object.
  detail::Format(recorder, Ref<ddc::Kernel>(kernel_));
  detail::Format(recorder, Ref<ddc::ComponentModel>(model_));
  recorder.Name(obj.shared(), Identity(obj.get()), "");
  RequestResult result = Run(kind, op, name, obj);
  // Recording stops after Run, so fetch rounds made by Run are part of the trace.
  recorder.Stop();
  return {recorder.Lines(), result.error};
}

}  // namespace ddhost
