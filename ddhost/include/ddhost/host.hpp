// The reference host: registers a component's items, keeps current values and runs requests.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ddc/data_model.hpp"
#include "ddhost/method_context.hpp"
#include "ddhost/objects.hpp"

namespace ddhost {

/// The question a request asks about an item.
enum class Op { Attrs, Validity, Body };

/// The item kinds that requests address, with their words; every command takes either.
struct KindName {
  std::int32_t kind;
  std::string_view singular;
  std::string_view plural;
};
inline constexpr KindName kKindNames[] = {
    {ddc::kVariableKind, "variable", "variables"},
    {ddc::kCommandKind, "command", "commands"},
    {ddc::kMenuKind, "menu", "menus"},
    {ddc::kMethodKind, "method", "methods"},
    {ddc::kRelationKind, "relation", "relations"},
    {ddc::kArrayKind, "array", "arrays"},
    {ddc::kCollectionKind, "collection", "collections"},
};
/// The kind a word names, singular ("method") or plural ("methods").
std::optional<std::int32_t> KindFromWord(std::string_view word);
/// The valid words, blank-separated, for messages: "variable(s) command(s) ...".
std::string KindWords();

/// The name of the data-model operation that answers a request, e.g. "ComputeVarAttrs"; empty
/// when the kind has no such operation.
std::string_view OperationName(std::int32_t kind, Op op);

/// The outcome of one request.
struct RequestResult {
  /// The answer of a validity request.
  std::optional<bool> valid;
  /// Why the request failed, when it did.
  std::optional<std::string> error;
};

/// A traced request: the calls the component made, in the trace notation.
struct TraceResult {
  std::vector<std::string> lines;
  std::optional<std::string> error;
};

/// One host with one component. It installs its classes in the process-wide class registry for
/// its lifetime, so one Host exists at a time. Requests, values and lookups all go through it.
class Host {
 public:
  Host();
  ~Host();
  Host(const Host&) = delete;
  Host& operator=(const Host&) = delete;

  /// Registers every item of the component: the Init operations in the order the data model
  /// declares them, unrecorded. A failing Init operation throws its error.
  void Attach(Ref<ddc::IDDDataModel> model);

  /// The registered items, in registration order.
  const std::vector<Ref<HostItemEntry>>& Items() const { return table_->entries(); }
  Ref<HostItemEntry> Find(std::string_view name, std::int32_t kind) const {
    return table_->FindEntry(name, kind);
  }

  /// Changes a current value. Throws InputError when no variable has the name.
  void SetValue(const std::string& name, ddc::Variant value);

  HostContext& Context() { return *context_; }
  const std::shared_ptr<HostContext>& SharedContext() const { return context_; }
  const Ref<HostKernel>& Kernel() const { return kernel_; }
  const Ref<HostComponentModel>& Model() const { return model_; }
  const Ref<HostItemTable>& Table() const { return table_; }
  const Ref<HostErrorReporter>& Reporter() const { return reporter_; }
  const Ref<HostNameList>& CommandList() const { return command_list_; }
  const Ref<HostNameList>& RelationList() const { return relation_list_; }

  /// Brings arrays and collections up to date with the current values, unrecorded and without
  /// diagnostics, so that lookups and resolutions answer with current contents.
  void Prepare();

  /// The object a request about a name works on: the registered item of that kind, or a fresh
  /// object of the kind when none is registered under the name.
  Ref<ddc::Object> RequestObject(std::int32_t kind, const std::string& name);

  /// Runs one request on obj. Failures of the component are caught and returned. With a fetcher,
  /// an attribute or validity request is asked again after the fetcher brought values it read.
  RequestResult Run(std::int32_t kind, Op op, const std::string& name, const Ref<ddc::Object>& obj);

  /// A variable with its attributes computed under the current values (a failure of the
  /// component leaves those it had); nothing when no variable has that name.
  Ref<HostVariableItem> Described(const std::string& name);

  /// Brings the values a request read that the host does not hold yet (from a device); answers
  /// whether it brought any, so that the request is asked again with them.
  using Fetcher = std::function<bool(const ValueReads& reads)>;
  void SetFetcher(Fetcher fetcher) { fetcher_ = std::move(fetcher); }

  /// Prepares, then runs one request with the recorder on: Kernel#1, ComponentModel#2, the
  /// request's object #3.
  TraceResult Trace(std::int32_t kind, Op op, const std::string& name);

  /// The description of a command's response code in the method session's language, as the
  /// component defines it for the registered command of that number; PlainResponseText when it
  /// defines none. Method runs show response codes through this.
  std::string ResponseText(std::int32_t command, std::int32_t code);

  /// Problems met in the host's own preparatory requests, for the user's information.
  const std::vector<std::string>& Notes() const { return notes_; }

 private:
  void PrepareVariable(HostVariableItem& variable);
  RequestResult RunOnce(std::int32_t kind, Op op, const std::string& name,
                        const Ref<ddc::Object>& obj);
  /// Runs the attribute request of a registered item for the host's own use: unrecorded, without
  /// diagnostics, a failure kept as a note.
  void BuildQuietly(const Ref<HostItemEntry>& entry);

  std::shared_ptr<HostContext> context_;
  ddc::ClassScope classes_;
  Ref<HostItemTable> table_;
  Ref<HostErrorReporter> reporter_;
  Ref<HostKernel> kernel_;
  Ref<HostComponentModel> model_;
  Ref<HostNameList> command_list_;
  Ref<HostNameList> relation_list_;
  Ref<ddc::IDDDataModel> data_model_;
  std::optional<std::uint64_t> prepared_revision_;
  /// The registered command of each command number, learnt on first need. Numbers do not follow
  /// current values; everything else about a command is built afresh.
  std::optional<std::map<std::int32_t, std::string>> commands_by_number_;
  std::vector<std::string> notes_;
  Fetcher fetcher_;
  /// Requests in progress: a request that another one starts is answered as it stands.
  int depth_ = 0;
  bool preparing_ = false;
};

}  // namespace ddhost
