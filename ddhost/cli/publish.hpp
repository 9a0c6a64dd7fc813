// ddhost publish: an edge node that brings devices into an MQTT broker as Sparkplug B devices.
// The node (publish_node.cpp) owns the broker connection and every message's sequence number;
// each device (publish_device.cpp) is polled by its own thread over its own link.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include <CLI/CLI.hpp>

#include "commands.hpp"
#include "device_run.hpp"

struct mosquitto;
struct mosquitto_message;

namespace ddhost::cli {

namespace publish {

/// Sparkplug datatype codes of the metrics this node publishes.
enum class DataType : std::uint32_t {
  Int8 = 1,
  Int16 = 2,
  Int32 = 3,
  Int64 = 4,
  UInt8 = 5,
  UInt16 = 6,
  UInt32 = 7,
  UInt64 = 8,
  Float = 9,
  Double = 10,
  Boolean = 11,
  String = 12,
};

/// A metric's value; monostate is a null value (a variable not valid in the device's present
/// configuration, or one not read).
using Value = std::variant<std::monostate, bool, std::int64_t, std::uint64_t, double, std::string>;

/// What a birth certificate says about a metric besides its value.
struct MetricInfo {
  std::string name;
  DataType type = DataType::Double;
  std::string label;
  std::string unit;
  std::optional<double> low;
  std::optional<double> high;
  bool writable = false;
};

struct Metric {
  const MetricInfo* info = nullptr;
  Value value;
};

/// Milliseconds since the epoch, as Sparkplug timestamps count.
std::uint64_t Now();

/// Where the broker is and how to log in. The secrets come from a file or the environment, never
/// from the command line, and are never printed.
struct BrokerSettings {
  std::string host;
  int port = 1883;
  bool tls = false;
  std::string ca_file;
  std::string cert_file;
  std::string key_file;
  std::string username;
  std::string password;
  /// Seconds between pings; a node that stays silent longer is declared dead by the broker.
  int keepalive_s = 30;
  /// The reconnection back-off: from the first delay, doubling, up to the longest.
  int reconnect_first_s = 1;
  int reconnect_longest_s = 60;
};

/// A command for one device: the metrics a DCMD sets.
struct DeviceCommand {
  std::vector<std::pair<std::string, Value>> writes;
};

/// What the node asks its devices for when it announces itself: the birth of each device that
/// answers, in the order of the devices.
struct DeviceBirth {
  std::string device;
  std::vector<MetricInfo> infos;
  std::vector<Value> values;
};

/// The Sparkplug edge node: its broker session, its birth and death certificates, and the one
/// sequence number that every message of the node carries. Thread-safe: devices publish from
/// their own threads, and the messages go out in the order of their sequence numbers.
class Node {
 public:
  struct Handlers {
    /// The births of the devices that answer now; called on every (re)birth of the node.
    std::function<std::vector<DeviceBirth>()> births;
    /// A DCMD for a device, decoded.
    std::function<void(const std::string& device, DeviceCommand command)> command;
    /// One line for the log (never carries a secret).
    std::function<void(const std::string&)> log;
  };

  Node(BrokerSettings broker, std::string group, std::string node, Handlers handlers);
  ~Node();
  Node(const Node&) = delete;
  Node& operator=(const Node&) = delete;

  /// Starts connecting; the connection is kept (and re-made with back-off) in a thread of the
  /// client library until Stop. Throws InputError for settings the library refuses.
  void Start();
  /// Sends the node's death certificate, waits briefly for the broker to take it, disconnects.
  void Stop();

  /// A device's birth certificate, unless it was announced since the node's last birth; nothing
  /// while the broker is not connected (the node's next birth carries the device).
  void Birth(const DeviceBirth& birth);
  /// Changed values of a device that was announced.
  void Data(const std::string& device, const std::vector<Metric>& metrics);
  /// A device's death certificate, when the device was announced.
  void Death(const std::string& device);

  /// For tests and the benchmark: the messages sent since Start.
  std::uint64_t messages_sent() const;
  /// Whether the broker accepted the session.
  bool connected() const;

 private:
  static void OnConnect(mosquitto* client, void* self, int rc);
  static void OnDisconnect(mosquitto* client, void* self, int rc);
  static void OnMessage(mosquitto* client, void* self, const mosquitto_message* message);
  static void OnPublish(mosquitto* client, void* self, int mid);
  /// NBIRTH and the DBIRTH of every device; the sequence starts again at 0.
  void Rebirth();
  void SetWill();
  std::string Topic(const std::string& type, const std::string& device = {}) const;
  /// Sends under the lock, taking the next sequence number (none for a death of the node).
  bool SendLocked(const std::string& topic, std::string payload, int qos = 0);
  std::uint64_t NextSeqLocked();
  /// A device's DBIRTH with the next sequence number; the device counts as born from then on.
  void SendDeviceBirthLocked(const DeviceBirth& birth, std::uint64_t now);

  BrokerSettings broker_;
  std::string group_;
  std::string node_;
  Handlers handlers_;
  mosquitto* client_ = nullptr;
  mutable std::mutex mutex_;
  /// The broker's acknowledgements, recorded once the node's death is on its way.
  std::mutex published_mutex_;
  std::condition_variable published_;
  std::set<int> published_ids_;
  bool stopping_death_ = false;
  bool connected_ = false;
  bool stopping_ = false;
  /// The birth/death sequence: one per broker session, carried by NBIRTH and the will.
  std::uint64_t bd_seq_ = 0;
  std::uint64_t seq_ = 0;
  std::set<std::string> born_;
  std::uint64_t sent_ = 0;
};

/// One device as --device or the manifest gives it.
struct DeviceSpec {
  std::string uri;
  std::optional<std::uint8_t> polling_address;
  /// The Sparkplug device name; empty: the device's tag.
  std::string name;
};

struct PollSettings {
  std::chrono::milliseconds interval{1000};
  /// A number is reported when it moved by more than this share of its range (of its last
  /// reported value when the description gives no range); 0 reports every change.
  double deadband_percent = 0;
  bool allow_writes = false;
  bool allow_loop_changes = false;
  /// The longest wait between tries to reach a device that does not answer.
  std::chrono::milliseconds retry_longest{30'000};
  std::string section = "en";
};

/// Hands out device names, each once: a second device with the same tag gets a suffix.
class DeviceNames {
 public:
  std::string Claim(const std::string& wanted);

 private:
  std::mutex mutex_;
  std::set<std::string> taken_;
};

/// One device: its host, its link and the thread that polls it. The thread holds a slot of
/// `slots` while it talks to the device, which bounds how many devices are polled at once.
class DevicePoller {
 public:
  /// The poller's own instance of the description is made from `component`'s module.
  DevicePoller(const GlobalOptions& globals, const Component& component, DeviceSpec spec,
               const PollSettings& settings, Node& node, DeviceNames& names,
               std::function<void()> acquire_slot, std::function<void()> release_slot);
  ~DevicePoller();
  DevicePoller(const DevicePoller&) = delete;
  DevicePoller& operator=(const DevicePoller&) = delete;

  void Start();
  /// Ends the thread after its present step.
  void Stop();
  /// The device's birth when it answers now.
  std::optional<DeviceBirth> CurrentBirth();
  /// The device's name once known (empty before the device was first reached).
  std::string name();
  /// Queued for the polling thread, which owns the session.
  void Command(DeviceCommand command);
  /// Transactions sent to the device so far.
  std::uint64_t transactions();

 private:
  struct State;
  void Run();
  bool Reach();
  void Poll();
  void CarryOut(const DeviceCommand& command);
  void Lose(const std::string& why);

  std::unique_ptr<State> state_;
  std::thread thread_;
};

}  // namespace publish
}  // namespace ddhost::cli
