// ddhost scan: every device on a link, found by asking each polling address in turn.
#include <CLI/CLI.hpp>

#include "commands.hpp"
#include "subcommands.hpp"

#include <unistd.h>

#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ddhost/host.hpp"
#include "ddhost/session.hpp"
#include "ddhost/values.hpp"
#include "device_run.hpp"
#include "hart/data.hpp"
#include "hart/master.hpp"

namespace ddhost::cli {
namespace {

// After a device identifies itself, this command number is sent to it to read its tag.
constexpr std::uint8_t kReadTagCommand = 13;
// The scan asks addresses 0 through 15, 16 identify requests in all.
constexpr int kHighestPollingAddress = 15;

// One entry for each address whose identify request was answered and decoded.
struct Found {
  int polling_address = 0;
  int manufacturer = 0;
  std::string manufacturer_name;
  int device_type = 0;
  std::uint32_t device_id = 0;
  int universal_revision = 0;
  int device_revision = 0;
  int software_revision = 0;
  int hardware_revision = 0;
  // The tag stays empty when command 13 threw, answered with a nonzero response code, or returned
  // fewer than 6 bytes.
  std::optional<std::string> tag;
};

// An address that raised something other than a link error, with the exception's text.
struct Unusable {
  int polling_address = 0;
  std::string problem;
};

/// The name the description's manufacturer table gives a code; empty when it has none.
std::string ManufacturerName(Host& host, int code) {
  // The name is found in the enumeration of the description's company_identification_code
  // variable. That variable's attributes are evaluated first so that its type and entries exist.
  // Any step that fails gives an empty name, and the code is then printed only in hex.
  Ref<HostItemEntry> entry = host.Find("company_identification_code", ddc::kVariableKind);
  if (!entry) return {};
  host.Prepare();
  if (host.Run(ddc::kVariableKind, Op::Attrs, "company_identification_code", entry->item()).error) {
    return {};
  }
  Ref<HostVariableItem> variable = entry->As<HostVariableItem>();
  if (!variable->type()) return {};
  // The first entry whose value equals the code and that has a description gives the name, in
  // English.
  for (const auto& [value, text] : variable->type()->enum_entries()) {
    if (value == code && text && text->description()) {
      return LocalizeText(*text->description(), "en");
    }
  }
  return {};
}

// Takes digits hex digits, starting with the most significant nibble. Hex(0x1A, 2) takes nibble 1
// at shift 4 and A at shift 0, giving "0x1A". Bits above the requested digits are dropped, so
// Hex(0x123, 2) gives "0x23".
std::string Hex(std::uint32_t value, int digits) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string out = "0x";
  for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4) out += kDigits[(value >> shift) & 0xF];
  return out;
}

// Each address is identified in turn, and its tag is asked when it answers. Found and unusable
// devices are listed afterwards as JSON or text. The exit status is kExitDevice when no device at
// all answered, even if some addresses were unusable.
int RunScan(const GlobalOptions& globals, bool json) {
  RequireDevice(globals, "scan");
  // The scan chooses every address itself, so a chosen address or tag is refused rather than
  // ignored.
  if (globals.polling_address || !globals.tag.empty()) {
    throw InputError(
        "scan asks every polling address from 0 to 15; leave out --polling-address and --tag");
  }
  // The scan only looks: a simulated device's state file is neither locked nor written.
  OpenedDevice opened = OpenDevice(globals, false);
  Component component = LoadComponent(globals, true);
  Host host;
  AttachComponent(host, component);

  // Progress goes to stderr only on a terminal. Redirected output then carries no carriage
  // returns.
  const bool progress = ::isatty(STDERR_FILENO) != 0;
  hart::Master master(opened.link, FrameLogger(globals, host.Context().secrets));
  master.SetBusyPolicy(hart::BusyPolicy{globals.busy_retries});
  std::vector<Found> found;
  std::vector<Unusable> unusable;
  for (int address = 0; address <= kHighestPollingAddress; ++address) {
    if (progress) {
      std::cerr << "\rddhost: scanning polling address " << address << " of "
                << kHighestPollingAddress << ", " << found.size() << " found" << std::flush;
    }
    try {
      // A LinkError from Identify means no answer at this address. Any other exception means
      // something answered but could not be used.
      const hart::Reply identity = master.Identify(static_cast<std::uint8_t>(address));
      Found device;
      device.polling_address = address;
      device.manufacturer = identity.data[1];
      device.device_type = identity.data[2];
      device.universal_revision = identity.data[4];
      device.device_revision = identity.data[5];
      device.software_revision = identity.data[6];
      // The top five bits of that byte are kept. For example, 0x2A, binary 00101010, shifted right
      // by 3 gives 5.
      device.hardware_revision = identity.data[7] >> 3;
      // The device id is taken from the address the master holds after the identify.
      device.device_id = master.address()->device_id;
      device.manufacturer_name = ManufacturerName(host, device.manufacturer);
      try {
        // Send names no address, so the tag request goes through the master's current address, the
        // one the identify above left.
        const hart::Reply names = master.Send(kReadTagCommand);
        if (names.response_code == 0 && names.data.size() >= 6) {
          hart::Reader in(std::span<const std::uint8_t>(names.data.data(), 6));
          std::string tag = in.PackedAscii(6);
          while (!tag.empty() && tag.back() == ' ') tag.pop_back();
          device.tag = std::move(tag);
        }
      } catch (const std::exception&) {
        // The device is listed without its tag: it answered command 0, which is what counts.
      }
      found.push_back(std::move(device));
    } catch (const hart::LinkError&) {
      // Nobody at this address.
    } catch (const std::exception& e) {
      unusable.push_back({address, e.what()});
    }
  }
  // A carriage return and the ANSI erase-to-end-of-line sequence wipe the progress line before
  // results print.
  if (progress) std::cerr << "\r\033[K" << std::flush;

  // In the JSON, a missing manufacturer name or tag is written as null rather than an empty
  // string.
  if (json) {
    nlohmann::json doc = {{"devices", nlohmann::json::array()},
                          {"unusable", nlohmann::json::array()}};
    for (const Found& d : found) {
      doc["devices"].push_back(
          {{"polling_address", d.polling_address},
           {"manufacturer_id", d.manufacturer},
           {"manufacturer",
            d.manufacturer_name.empty() ? nlohmann::json() : nlohmann::json(d.manufacturer_name)},
           {"device_type", d.device_type},
           {"device_id", d.device_id},
           {"universal_revision", d.universal_revision},
           {"device_revision", d.device_revision},
           {"software_revision", d.software_revision},
           {"hardware_revision", d.hardware_revision},
           {"tag", d.tag ? nlohmann::json(*d.tag) : nlohmann::json()}});
    }
    for (const Unusable& u : unusable) {
      doc["unusable"].push_back({{"polling_address", u.polling_address}, {"problem", u.problem}});
    }
    std::cout << doc.dump(2) << '\n';
  } else {
    for (const Found& d : found) {
      std::cout << "polling address " << d.polling_address << ": "
                << (d.manufacturer_name.empty() ? "manufacturer" : d.manufacturer_name) << " ("
                << Hex(static_cast<std::uint32_t>(d.manufacturer), 2) << "), device type "
                << Hex(static_cast<std::uint32_t>(d.device_type), 2) << ", device id "
                << Hex(d.device_id, 6) << ", revisions universal " << d.universal_revision
                << " device " << d.device_revision << " software " << d.software_revision
                << " hardware " << d.hardware_revision << ", tag "
                << (d.tag ? "\"" + *d.tag + "\"" : std::string("(not readable)")) << '\n';
    }
    for (const Unusable& u : unusable) {
      std::cout << "polling address " << u.polling_address << ": answered, but " << u.problem
                << '\n';
    }
    // 1 gives "device" and any other count gives "devices", so 0 prints "0 devices found".
    std::cout << found.size() << (found.size() == 1 ? " device" : " devices") << " found\n";
  }
  // The device listing is printed first, and this message and status follow only when nothing
  // answered.
  if (found.empty()) {
    std::cerr << "ddhost: no device answered command 0 at the polling addresses 0 to 15; check "
                 "the connection and the device's power\n";
    return kExitDevice;
  }
  return kExitOk;
}

Subcommand AddScan(CLI::App& app, const GlobalOptions& globals) {
  // Shared so that the flag target outlives AddScan and both callbacks see the parsed value.
  auto json = std::make_shared<bool>(false);
  CLI::App* scan = app.add_subcommand(
      "scan",
      "List every device on the link: command 0 at each polling address 0 to 15, then the "
      "tag of each device that answers (on a serial line each silent address costs a reply "
      "timeout)");
  scan->add_flag("--json", *json, "Print JSON");
  return {.command = scan,
          .run = [&globals, json] { return RunScan(globals, *json); },
          .prints_json = [json] { return *json; }};
}

}  // namespace

const SubcommandRegistration kScan{kScanPosition, AddScan};

}  // namespace ddhost::cli
