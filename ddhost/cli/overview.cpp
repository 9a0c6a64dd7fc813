// ddhost without a subcommand: what a person wants to know first about the device in front of
// them, read through the component's own command definitions, labels and enumerations.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <iostream>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "commands.hpp"
#include "ddc/data_model.hpp"
#include "ddc/errors.hpp"
#include "ddc/module.hpp"
#include "ddhost/device.hpp"
#include "ddhost/display.hpp"
#include "ddhost/host.hpp"
#include "ddhost/menu_tree.hpp"
#include "ddhost/messages.hpp"
#include "ddhost/session.hpp"
#include "ddhost/values.hpp"
#include "device_run.hpp"
#include "hart/frame.hpp"
#include "hart/status.hpp"
#include "people_output.hpp"
#include "sim/device.hpp"
#include "sim/state.hpp"

namespace ddhost::cli {
namespace {

namespace fs = std::filesystem;

// The count of xmtr_specific_status_N variables read and shown when the device reports more
// status, that is N from 0 to 24.
constexpr int kAdditionalStatusBytes = 25;

// Read out of the host in this order for the Identity block, followed by tag and descriptor.
constexpr const char* kIdentity[] = {
    "manufacturer_id",      "device_type",       "device_id",         "universal_revision",
    "transmitter_revision", "software_revision", "hardware_revision",
};

// One row of a block: the text is printed in a column after the longest label, or nothing follows
// if it is empty.
struct Line {
  std::string label;
  std::string text;
};

// A heading followed by its indented lines, as Print writes it.
struct Block {
  std::string heading;
  std::vector<Line> lines;
};

// German, French and Italian labels carry multi-byte letters; columns line up by characters.
std::size_t Columns(std::string_view text) {
  // Counts every byte that is not a UTF-8 continuation byte (10xxxxxx), so "Zähler" is 7 bytes but
  // 6 columns.
  return static_cast<std::size_t>(
      std::count_if(text.begin(), text.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

void Print(const Block& block) {
  std::cout << block.heading << '\n';
  std::size_t width = 0;
  // With labels "Tag" and "Descriptor", the text after "Tag" starts after 10 - 3 + 2 = 9 spaces,
  // two columns past the longest label.
  for (const Line& line : block.lines) width = std::max(width, Columns(line.label));
  for (const Line& line : block.lines) {
    std::string text = "  " + line.label;
    if (!line.text.empty()) {
      text.append(width - Columns(line.label) + 2, ' ');
      text += line.text;
    }
    std::cout << text << '\n';
  }
}

std::string LabelOf(const HostVariableItem& variable, const std::string& name,
                    std::string_view section) {
  // The variable's name stands in where it has no label, or the label renders empty in this
  // section.
  if (!variable.label()) return name;
  std::string text = RenderText(*variable.label(), section);
  return text.empty() ? name : text;
}

/// As `read` shows a value: the value, its unit, and an enumeration entry's text after it.
std::string ValueText(const HostVariableItem& variable, std::string_view section) {
  const ddc::Variant value = variable.CurrentValue();
  const Ref<HostVariableType>& type = variable.type();
  std::string text;
  text = ShownValue(variable, value);
  if (variable.unit()) {
    const std::string unit = RenderText(*variable.unit(), section);
    if (!unit.empty()) text += " " + unit;
  }
  // Only a numeric value of an enumerated type gets the text of its entry in parentheses.
  if (type && type->code() == ddc::kEnumeratedType && value.is_number()) {
    for (const auto& [code, entry] : type->enum_entries()) {
      if (code == value.to_number() && entry && entry->description()) {
        text += " (" + RenderText(*entry->description(), section) + ")";
      }
    }
  }
  return text;
}

Line VariableLine(Host& host, const std::string& name, std::string_view section) {
  Ref<HostVariableItem> variable = host.Described(name);
  if (!variable) return {name, Tr("(the component has no such variable)")};
  return {LabelOf(*variable, name, section), ValueText(*variable, section)};
}

/// The texts of the set bits of a bit-enumerated variable, as the component words them; a bit the
/// component has no text for is shown by its mask so that it is not lost.
std::vector<std::string> SetBitTexts(const HostVariableItem& variable, std::string_view section) {
  const ddc::Variant value = variable.CurrentValue();
  // A value that is not a number counts as no bits set.
  const auto bits = value.is_number() ? static_cast<std::int64_t>(value.to_number()) : 0;
  std::vector<std::string> texts;
  std::int64_t named = 0;
  if (const Ref<HostVariableType>& type = variable.type()) {
    for (const auto& [bit, entry] : type->bit_entries()) {
      if ((bits & bit) == 0) continue;
      // named collects the bits the component's entries cover; an entry without a description
      // still counts but adds an empty text.
      named |= bit;
      texts.push_back(entry && entry->description() ? RenderText(*entry->description(), section)
                                                    : "");
    }
  }
  // Only bits 0x01 to 0x80 are checked here. For value 0x05 with an entry only for 0x01, the texts
  // are that entry's, then "bit 0x04".
  for (std::int64_t bit = 1; bit <= 0x80; bit <<= 1) {
    if ((bits & bit) != 0 && (named & bit) == 0) {
      char buffer[16];
      std::snprintf(buffer, sizeof buffer, "bit 0x%02llX", static_cast<unsigned long long>(bit));
      texts.emplace_back(buffer);
    }
  }
  return texts;
}

Block StatusBlock(Host& host, std::string_view section) {
  Ref<HostVariableItem> status = host.Described("device_status");
  // The component's label is the heading where it has the variable; without it the block has a
  // heading and no lines.
  Block block{status ? LabelOf(*status, "device_status", section) : Tr("Device status"), {}};
  if (!status) return block;
  const ddc::Variant value = status->CurrentValue();
  // The variable's current value is the status byte of the latest reply, as RunOverview reads it.
  const auto bits = value.is_number() ? static_cast<std::int32_t>(value.to_number()) : 0;
  // The protocol's names of the bits; the component's texts say what each means.
  for (SetStatusBit& bit : SetDeviceStatusBits(*status, bits, section)) {
    block.lines.push_back({std::string(bit.name), std::move(bit.text)});
  }
  // A single line with empty text, which Print shows as a label alone.
  if (block.lines.empty()) block.lines.push_back({Tr("no status bit set"), ""});
  return block;
}

Block AdditionalStatusBlock(Host& host, const std::vector<std::string>& names,
                            std::string_view section) {
  Block block{Tr("Additional device status (command 48)"), {}};
  for (const std::string& name : names) {
    Ref<HostVariableItem> variable = host.Described(name);
    // Names the component lacks are skipped silently.
    if (!variable) continue;
    const std::string label = LabelOf(*variable, name, section);
    for (const std::string& text : SetBitTexts(*variable, section)) {
      block.lines.push_back({label, text});
    }
  }
  if (block.lines.empty()) block.lines.push_back({Tr("no status bit set"), ""});
  return block;
}

void Variables(const MenuNode& node, std::vector<const MenuNode*>& out) {
  // Depth-first, parents before children, so lines follow the menu's order.
  if (node.kind == MenuNode::Kind::Variable) out.push_back(&node);
  for (const MenuNode& child : node.children) Variables(child, out);
}

Block MeasuredBlock(const MenuNode& tree, const ReadReport& report) {
  Block block{tree.label, {}};
  std::vector<const MenuNode*> variables;
  Variables(tree, variables);
  for (const MenuNode* node : variables) {
    // A variable counts as failed when the read report names it.
    const bool failed = std::any_of(report.failed.begin(), report.failed.end(),
                                    [&](const auto& f) { return f.first == node->name; });
    std::string text;
    // Invalidity is checked before a failed read. A valid variable that was read but has no value
    // text gets an empty text.
    if (!node->valid) {
      text = Tr("(not valid in the device's current configuration)");
    } else if (failed) {
      text = Tr("(not read)");
    } else if (node->value_text) {
      text = *node->value_text + (node->unit ? " " + *node->unit : "");
    }
    block.lines.push_back({node->label, text});
  }
  return block;
}

std::string EntryLabel(const MenuNode& node) {
  switch (node.kind) {
    case MenuNode::Kind::Menu:
      // " >" marks a submenu and " ..." a method, so the two-level listing shows what each entry
      // leads to.
      return node.label + " >";
    case MenuNode::Kind::Method:
      return node.label + " ...";
    default:
      return node.label;
  }
}

/// Two levels are enough to see where to go next; `ddhost menu` shows the rest.
Block MenuBlock(const MenuNode& root) {
  // Top entries and one level below them, the lower ones indented by two more spaces.
  Block block{root.label, {}};
  for (const MenuNode& entry : root.children) {
    block.lines.push_back({EntryLabel(entry), ""});
    for (const MenuNode& below : entry.children) {
      block.lines.push_back({"  " + EntryLabel(below), ""});
    }
  }
  return block;
}

void Collect(const ReadReport& from, ReadReport& into) {
  // Only the failures are merged; the reports are kept so every failure can be listed at the end.
  into.failed.insert(into.failed.end(), from.failed.begin(), from.failed.end());
}

}  // namespace

int RunOverview(const GlobalOptions& globals) {
  RequireDevice(globals, "the device overview");
  const std::string section = *SectionForLanguage(globals.lang);
  // The overview only looks: the simulated device's state file is left as it was.
  DeviceRun run;
  try {
    OpenDeviceRun(run, globals, false);
    Host& host = run.host;
    DeviceSession& session = *run.session;
    ReadReport all;
    // Tag and descriptor are read first, so the Identity block can show them.
    Collect(session.Read({"tag", "descriptor"}), all);

    // The tree is built first only to learn which variables it holds; it is built again after the
    // read to show their values.
    const MenuNode observe = BuildMenuTree(host, "menuObserveTrend", section);
    const ReadReport measured = session.Read(TreeVariables(observe));
    Collect(measured, all);

    // The status byte of the latest reply is the device's present state.
    Ref<HostVariableItem> status = host.Described("device_status");
    // The more-status bit in device_status decides whether the additional status variables are
    // read at all.
    const bool more = status && status->CurrentValue().is_number() &&
                      (static_cast<std::int32_t>(status->CurrentValue().to_number()) &
                       hart::device_status::kMoreStatusAvailable) != 0;
    std::vector<std::string> additional;
    if (more) {
      for (int i = 0; i < kAdditionalStatusBytes; ++i) {
        additional.push_back("xmtr_specific_status_" + std::to_string(i));
      }
      Collect(session.Read(additional), all);
    }

    Block identity{Tr("Identity"), {}};
    for (const char* name : kIdentity) identity.lines.push_back(VariableLine(host, name, section));
    identity.lines.push_back(VariableLine(host, "tag", section));
    identity.lines.push_back(VariableLine(host, "descriptor", section));

    std::vector<Block> blocks;
    blocks.push_back(std::move(identity));
    blocks.push_back(StatusBlock(host, section));
    if (more) blocks.push_back(AdditionalStatusBlock(host, additional, section));
    // Built after every read, so the values shown are those just read; the earlier `measured`
    // report tells which ones failed.
    blocks.push_back(
        MeasuredBlock(BuildMenuTree(host, "menuObserveTrend", section, true), measured));
    blocks.push_back(MenuBlock(BuildMenuTree(host, "root_menu", section, false, 1)));
    // A blank line separates blocks; none precedes the first.
    for (std::size_t i = 0; i < blocks.size(); ++i) {
      if (i > 0) std::cout << '\n';
      Print(blocks[i]);
    }

    for (const auto& [name, why] : all.failed) {
      std::cerr << "ddhost: " << name << " was not read: " << why << '\n';
    }
    PrintNotes(host);
    // Everything read is printed, but any failed read makes the exit status kExitDevice.
    return all.failed.empty() ? kExitOk : kExitDevice;
  } catch (const DeviceError& e) {
    return ReportDeviceError(e);
  }
}

}  // namespace ddhost::cli
