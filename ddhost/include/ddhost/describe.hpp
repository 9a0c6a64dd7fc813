// describe: what the component answers about its items, as one JSON document.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ddc/data_model.hpp"
#include "ddhost/host.hpp"

namespace ddhost {

using Json = nlohmann::ordered_json;

struct DescribeOptions {
  /// Kinds to describe; all when empty.
  std::vector<std::int32_t> kinds;
  /// Names to describe; every item of the kinds when empty.
  std::vector<std::string> names;
  /// The values given by --set / --config, in the order given.
  std::vector<NamedValue> values;
};

/// A variant as JSON: its number, its text, or null when empty.
Json VariantJson(const ddc::Variant& value);

/// The answers of IKernelInformation that describe shows: manufacturer, device, description,
/// version, server name and path, help file, standard menus 1 to 12.
Json ComponentJson(const Ref<ddc::IKernelInformation>& info);

/// The describe document ("ddc-describe/1"). For every selected item it prepares the host, runs
/// the kind's Compute operation (and the validity operation of variables and methods) on the
/// registered object and reads back what the component set. A failed request leaves its item in
/// the document with an "error" text, and the text is added to failures. Throws InputError when
/// a name names no registered item of the selected kinds; nothing has run then.
Json Describe(Host& host, const Ref<ddc::IKernelInformation>& info, const DescribeOptions& options,
              std::vector<std::string>& failures);

/// Replaces every text attribute of the items (labels, help texts, units, descriptions) by its
/// text in the language of `section`, for people to read. The document's other parts stay raw.
void RenderTexts(Json& document, std::string_view section);

/// One item's attributes as the host holds them now.
Json ItemJson(const HostItemEntry& entry);

}  // namespace ddhost
