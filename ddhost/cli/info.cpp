// ddhost info: what the component says about itself.
#include <algorithm>
#include <iostream>

#include <nlohmann/json.hpp>

#include <CLI/CLI.hpp>

#include "commands.hpp"
#include "ddc/module.hpp"
#include "device_run.hpp"
#include "subcommands.hpp"

namespace ddhost::cli {

namespace {

// Null when there is no picture. Otherwise it gives the size, bits per pixel and has_mask, which
// is true once any pixel is transparent. The scan stops at the first transparent pixel, so a fully
// opaque 32x32 icon costs all 1024 checks.
Json IconJson(const Ref<ddc::Picture>& picture) {
  if (!picture) return nullptr;
  bool mask = false;
  for (int y = 0; y < picture->Height() && !mask; ++y) {
    for (int x = 0; x < picture->Width() && !mask; ++x) mask = picture->Transparent(x, y);
  }
  return {{"width", picture->Width()},
          {"height", picture->Height()},
          {"bits", picture->BitsPerPixel()},
          {"has_mask", mask}};
}

std::string Dotted(const std::array<std::uint16_t, 4>& parts) {
  return std::to_string(parts[0]) + "." + std::to_string(parts[1]) + "." +
         std::to_string(parts[2]) + "." + std::to_string(parts[3]);
}

// The one document behind both outputs: RunInfo dumps it for --json, and PrintInfoText reads it
// back key by key.
Json InfoJson(const Component& component) {
  const Ref<ddc::IKernelInformation>& info = component.info;
  Json doc = Json::object();
  doc["module"] = component.module->Path().string();
  doc["prefix"] = component.prefix;
  // The identity fields are copied to the top level beside module and prefix rather than nested,
  // so PrintInfoText finds them as doc["manufacturer"] and so on.
  const Json identity = ComponentJson(info);
  for (const auto& [key, value] : identity.items()) doc[key] = value;
  // Only entry 0 of the extended menu is asked for.
  doc["ext_menu_entry_0"] = info->ExtMenuEntry(0);
  doc["icons"] = {{"manufacturer", IconJson(info->ManufacturerIcon())},
                  {"device", IconJson(info->DeviceIcon())}};
  // Read from the module's own resources, not from the kernel information.
  ddc::ResourceTable resources = component.module->Resources();
  ddc::VersionRecord version = resources.Version();
  Json strings = Json::object();
  for (const auto& [key, value] : version.strings) strings[key] = value;
  // Resource string 1000 is shown as the module holds it.
  doc["resources"] = {{"string_1000", resources.String(1000)},
                      {"version",
                       {{"file_version", Dotted(version.file_version)},
                        {"product_version", Dotted(version.product_version)},
                        {"os", version.os},
                        {"file_type", version.file_type},
                        {"language", version.language},
                        {"code_page", version.code_page},
                        {"strings", strings}}}};
  return doc;
}

// `doc` is const, so every key read here must be present: the seven identity keys and std_menus
// from ComponentJson, and the rest from InfoJson.
void PrintInfoText(const Json& doc) {
  // Values go through Dump, so texts print quoted as in the JSON output.
  auto text = [](const Json& value) { return Dump(value); };
  std::cout << "module: " << doc["module"].get<std::string>() << '\n';
  std::cout << "program id prefix: " << doc["prefix"].get<std::string>() << '\n';
  for (const char* key : {"manufacturer", "device", "description", "version", "server_name",
                          "server_path", "help_file"}) {
    std::string label = key;
    // Turns a key into its label: "server_path" prints as "server path".
    std::replace(label.begin(), label.end(), '_', ' ');
    std::cout << label << ": " << text(doc[key]) << '\n';
  }
  for (const auto& [id, name] : doc["std_menus"].items()) {
    std::cout << "standard menu " << id << ": " << text(name) << '\n';
  }
  std::cout << "extended menu entry 0: " << doc["ext_menu_entry_0"].get<std::int32_t>() << '\n';
  for (const char* which : {"manufacturer", "device"}) {
    const Json& icon = doc["icons"][which];
    std::cout << which << " icon: ";
    // IconJson gave null because the component has no such picture.
    if (icon.is_null()) {
      std::cout << "none\n";
    } else {
      std::cout << icon["width"].get<int>() << "x" << icon["height"].get<int>() << ", "
                << icon["bits"].get<int>() << " bits"
                << (icon["has_mask"].get<bool>() ? ", with mask" : ", no mask") << '\n';
    }
  }
  const Json& resources = doc["resources"];
  const Json& version = resources["version"];
  std::cout << "string 1000: " << text(resources["string_1000"]) << '\n';
  std::cout << "file version: " << version["file_version"].get<std::string>() << '\n';
  std::cout << "product version: " << version["product_version"].get<std::string>() << '\n';
  // These version fields print as plain numbers, with no names for them.
  std::cout << "os: " << version["os"].get<std::uint32_t>() << '\n';
  std::cout << "file type: " << version["file_type"].get<std::uint32_t>() << '\n';
  std::cout << "language: " << version["language"].get<std::uint32_t>() << '\n';
  std::cout << "code page: " << version["code_page"].get<std::uint32_t>() << '\n';
  for (const auto& [key, value] : version["strings"].items()) {
    std::cout << key << ": " << text(value) << '\n';
  }
}

int RunInfo(const GlobalOptions& globals, bool json) {
  // No data model is asked for, since only the module, the prefix and the kernel information are
  // read.
  Component component = LoadComponent(globals, false);
  Json doc = InfoJson(component);
  if (json) {
    std::cout << Dump(doc) << '\n';
  } else {
    PrintInfoText(doc);
  }
  return kExitOk;
}

Subcommand AddInfo(CLI::App& app, const GlobalOptions& globals) {
  // Shared with both lambdas, so they see the value CLI11 writes into it while parsing, after this
  // function has returned.
  auto json = std::make_shared<bool>(false);
  CLI::App* command = app.add_subcommand("info", "Show what the component says about itself");
  command->add_flag("--json", *json, "Print JSON");
  return {.command = command,
          .run = [&globals, json] { return RunInfo(globals, *json); },
          .prints_json = [json] { return *json; }};
}

}  // namespace

// Puts info among the subcommands at kInfoPosition.
const SubcommandRegistration kInfo{kInfoPosition, AddInfo};

}  // namespace ddhost::cli
