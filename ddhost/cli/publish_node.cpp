// The Sparkplug edge node: its broker session, births, deaths and the node's sequence number.
#include <mosquitto.h>

#include <chrono>
#include <cstring>
#include <string>
#include <utility>

#include "cli/sparkplug_b.pb.h"
#include "ddhost/values.hpp"
#include "publish.hpp"

namespace ddhost::cli::publish {

namespace {

namespace pb = ddhost::sparkplug;

// Runs a Sparkplug B edge node over one mosquitto client: it encodes protobuf payloads for node
// and device births, data and deaths and publishes them under topics built from the group and node
// names. Start must follow construction; mosquitto's own thread then drives OnConnect,
// OnDisconnect, OnMessage and OnPublish, which cast their user data back to the Node. mutex_
// guards the session state that callers and that thread share: connected_, stopping_, born_, seq_,
// bd_seq_ and sent_. A separate published_mutex_ and condition variable let Stop wait for its
// NDEATH to be delivered.
constexpr const char* kNamespace = "spBv1.0";
constexpr const char* kBdSeq = "bdSeq";
constexpr const char* kRebirth = "Node Control/Rebirth";
/// How long Stop waits for the broker to take the death certificate.
constexpr auto kDeathWait = std::chrono::seconds(2);

// Sets the field that the declared type uses, coercing whatever alternative the Value holds; a
// null Value only sets is_null. For example, Int16 holding -5 goes through int32 and is sent as
// 4294967291. Boolean holding 0.4 truncates to 0 and becomes false.
void SetValue(pb::Payload_Metric& out, DataType type, const Value& value) {
  if (std::holds_alternative<std::monostate>(value)) {
    out.set_is_null(true);
    return;
  }
  auto as_signed = [&]() -> std::int64_t {
    if (auto v = std::get_if<std::int64_t>(&value)) return *v;
    if (auto v = std::get_if<std::uint64_t>(&value)) return static_cast<std::int64_t>(*v);
    if (auto v = std::get_if<double>(&value)) return static_cast<std::int64_t>(*v);
    if (auto v = std::get_if<bool>(&value)) return *v ? 1 : 0;
    // Strings and any other alternatives count as 0 in numeric fields.
    return 0;
  };
  auto as_double = [&]() -> double {
    if (auto v = std::get_if<double>(&value)) return *v;
    return static_cast<double>(as_signed());
  };
  switch (type) {
    case DataType::Int8:
    case DataType::Int16:
    case DataType::Int32:
      // Narrow signed types travel in the 32-bit field as their two's complement.
      out.set_int_value(static_cast<std::uint32_t>(static_cast<std::int32_t>(as_signed())));
      break;
    case DataType::UInt8:
    case DataType::UInt16:
    case DataType::UInt32:
      // There is no range check: 300 declared as UInt8 is sent as 300, and values beyond 32 bits
      // keep only their low 32 bits.
      out.set_int_value(static_cast<std::uint32_t>(as_signed()));
      break;
    case DataType::Int64:
    case DataType::UInt64:
      // The round trip through int64 keeps a uint64's bits, so UInt64 values above INT64_MAX
      // arrive unchanged.
      out.set_long_value(static_cast<std::uint64_t>(as_signed()));
      break;
    case DataType::Float:
      out.set_float_value(static_cast<float>(as_double()));
      break;
    case DataType::Double:
      out.set_double_value(as_double());
      break;
    case DataType::Boolean:
      out.set_boolean_value(as_signed() != 0);
      break;
    case DataType::String:
      // A String metric whose Value is not a string gets no value field at all.
      if (auto v = std::get_if<std::string>(&value)) out.set_string_value(*v);
      break;
  }
}

// Keys and values are parallel lists, so each overload appends to both to keep index i of one
// paired with index i of the other. The type code is the DataType's numeric value.
void AddProperty(pb::Payload_PropertySet& set, const std::string& key, const std::string& text) {
  set.add_keys(key);
  pb::Payload_PropertyValue* value = set.add_values();
  value->set_type(static_cast<std::uint32_t>(DataType::String));
  value->set_string_value(text);
}

void AddProperty(pb::Payload_PropertySet& set, const std::string& key, double number) {
  set.add_keys(key);
  pb::Payload_PropertyValue* value = set.add_values();
  value->set_type(static_cast<std::uint32_t>(DataType::Double));
  value->set_double_value(number);
}

void AddProperty(pb::Payload_PropertySet& set, const std::string& key, bool flag) {
  set.add_keys(key);
  pb::Payload_PropertyValue* value = set.add_values();
  value->set_type(static_cast<std::uint32_t>(DataType::Boolean));
  value->set_boolean_value(flag);
}

/// A metric of a birth: name, datatype, value and what a reader needs to show it.
void AddBirthMetric(pb::Payload& payload, const MetricInfo& info, const Value& value,
                    std::uint64_t timestamp) {
  pb::Payload_Metric* metric = payload.add_metrics();
  metric->set_name(info.name);
  metric->set_timestamp(timestamp);
  metric->set_datatype(static_cast<std::uint32_t>(info.type));
  SetValue(*metric, info.type, value);
  pb::Payload_PropertySet* properties = metric->mutable_properties();
  if (!info.label.empty()) AddProperty(*properties, "label", info.label);
  if (!info.unit.empty()) AddProperty(*properties, "engUnit", info.unit);
  if (info.low) AddProperty(*properties, "engLow", *info.low);
  if (info.high) AddProperty(*properties, "engHigh", *info.high);
  // readOnly is added for every metric, as the inverse of writable.
  AddProperty(*properties, "readOnly", !info.writable);
  if (properties->keys_size() == 0) metric->clear_properties();
}

std::string Encode(const pb::Payload& payload) {
  std::string bytes;
  payload.SerializeToString(&bytes);
  return bytes;
}

// An NDEATH carries only bdSeq and no seq, so a host can match it to the NBIRTH that carried the
// same bdSeq.
pb::Payload DeathOfNode(std::uint64_t bd_seq) {
  pb::Payload payload;
  payload.set_timestamp(Now());
  pb::Payload_Metric* metric = payload.add_metrics();
  metric->set_name(kBdSeq);
  metric->set_datatype(static_cast<std::uint32_t>(DataType::Int64));
  metric->set_long_value(bd_seq);
  return payload;
}

/// A metric's value as the DCMD sent it; nothing for a value of no kind this node writes.
std::optional<Value> CommandValue(const pb::Payload_Metric& metric) {
  switch (metric.value_case()) {
    case pb::Payload_Metric::kIntValue: {
      const auto type = static_cast<DataType>(metric.datatype());
      if (type == DataType::Int8 || type == DataType::Int16 || type == DataType::Int32) {
        return Value(static_cast<std::int64_t>(static_cast<std::int32_t>(metric.int_value())));
      }
      return Value(static_cast<std::int64_t>(metric.int_value()));
    }
    case pb::Payload_Metric::kLongValue:
      if (static_cast<DataType>(metric.datatype()) == DataType::UInt64) {
        return Value(metric.long_value());
      }
      return Value(static_cast<std::int64_t>(metric.long_value()));
    case pb::Payload_Metric::kFloatValue:
      return Value(static_cast<double>(metric.float_value()));
    case pb::Payload_Metric::kDoubleValue:
      return Value(metric.double_value());
    case pb::Payload_Metric::kBooleanValue:
      return Value(metric.boolean_value());
    case pb::Payload_Metric::kStringValue:
      return Value(metric.string_value());
    default:
      // Covers a metric with no value set, or with a kind this switch does not handle.
      return std::nullopt;
  }
}

}  // namespace

// Milliseconds since the system clock's epoch, used for every payload and metric timestamp.
std::uint64_t Now() {
  return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                        std::chrono::system_clock::now().time_since_epoch())
                                        .count());
}

// Passing this as user data lets the static callbacks reach the Node. The library init here is
// paired with the cleanup in the destructor.
Node::Node(BrokerSettings broker, std::string group, std::string node, Handlers handlers)
    : broker_(std::move(broker)),
      group_(std::move(group)),
      node_(std::move(node)),
      handlers_(std::move(handlers)) {
  mosquitto_lib_init();
  // The broker keeps nothing of an earlier session: each session begins with a birth.
  const std::string client_id = "ddhost-" + group_ + "-" + node_;
  // The true argument asks for a clean session, so no subscriptions or queued messages carry over
  // from an earlier connection.
  client_ = mosquitto_new(client_id.c_str(), true, this);
  if (client_ == nullptr) throw std::runtime_error("the MQTT client could not be created");
  mosquitto_connect_callback_set(client_, &Node::OnConnect);
  mosquitto_disconnect_callback_set(client_, &Node::OnDisconnect);
  mosquitto_message_callback_set(client_, &Node::OnMessage);
  mosquitto_publish_callback_set(client_, &Node::OnPublish);
}

Node::~Node() {
  if (client_ != nullptr) {
    // A forced stop ends the network thread before the client is destroyed.
    mosquitto_loop_stop(client_, true);
    mosquitto_destroy(client_);
  }
  mosquitto_lib_cleanup();
}

// For example, group "plant", node "n1", type "DDATA" and device "pump" give
// "spBv1.0/plant/DDATA/n1/pump". An empty device leaves the device level off.
std::string Node::Topic(const std::string& type, const std::string& device) const {
  std::string topic = std::string(kNamespace) + "/" + group_ + "/" + type + "/" + node_;
  if (!device.empty()) topic += "/" + device;
  return topic;
}

// Callers hold mutex_ because bd_seq_ is read here. The will is QoS 1 and not retained, and the
// client uses it on its next connect, so it must be set before connecting.
void Node::SetWill() {
  const std::string death = Encode(DeathOfNode(bd_seq_));
  mosquitto_will_set(client_, Topic("NDEATH").c_str(), static_cast<int>(death.size()), death.data(),
                     1, false);
}

// Credential and TLS problems throw InputError. A failed first connect is only logged, because the
// loop thread keeps retrying. A thread that cannot start throws runtime_error.
void Node::Start() {
  auto refuse = [](const std::string& what, int rc) {
    return InputError(what + ": " + mosquitto_strerror(rc));
  };
  if (!broker_.username.empty()) {
    const int rc =
        mosquitto_username_pw_set(client_, broker_.username.c_str(),
                                  broker_.password.empty() ? nullptr : broker_.password.c_str());
    if (rc != MOSQ_ERR_SUCCESS) throw refuse("the broker's user name cannot be used", rc);
  }
  if (broker_.tls) {
    const int rc =
        mosquitto_tls_set(client_, broker_.ca_file.empty() ? nullptr : broker_.ca_file.c_str(),
                          broker_.ca_file.empty() ? "/etc/ssl/certs" : nullptr,
                          broker_.cert_file.empty() ? nullptr : broker_.cert_file.c_str(),
                          broker_.key_file.empty() ? nullptr : broker_.key_file.c_str(), nullptr);
    if (rc != MOSQ_ERR_SUCCESS) {
      throw refuse("the TLS settings (ca_file, cert_file, key_file) cannot be used", rc);
    }
  }
  // The final true makes the retry delay grow exponentially from the first value up to the
  // longest.
  mosquitto_reconnect_delay_set(client_, static_cast<unsigned>(broker_.reconnect_first_s),
                                static_cast<unsigned>(broker_.reconnect_longest_s), true);
  {
    std::lock_guard lock(mutex_);
    SetWill();
  }
  // A broker that is not there yet is tried again by the client's thread, with back-off.
  const int rc =
      mosquitto_connect_async(client_, broker_.host.c_str(), broker_.port, broker_.keepalive_s);
  if (rc != MOSQ_ERR_SUCCESS && handlers_.log) {
    handlers_.log("the broker " + broker_.host + ":" + std::to_string(broker_.port) +
                  " did not take the connection (" + mosquitto_strerror(rc) + "); trying again");
  }
  const int started = mosquitto_loop_start(client_);
  if (started != MOSQ_ERR_SUCCESS) {
    throw std::runtime_error(std::string("the MQTT client's thread did not start: ") +
                             mosquitto_strerror(started));
  }
}

// stopping_ stops OnConnect from marking the node connected and stops OnDisconnect from advancing
// bdSeq. stopping_death_ makes OnPublish record delivered message ids.
void Node::Stop() {
  std::unique_lock lock(mutex_);
  stopping_ = true;
  {
    std::lock_guard done(published_mutex_);
    stopping_death_ = true;
  }
  if (connected_) {
    // A node that ends on purpose says so; the will is for a node that is cut off.
    int mid = 0;
    const std::string death = Encode(DeathOfNode(bd_seq_));
    if (mosquitto_publish(client_, &mid, Topic("NDEATH").c_str(), static_cast<int>(death.size()),
                          death.data(), 1, false) == MOSQ_ERR_SUCCESS) {
      ++sent_;
      lock.unlock();
      std::unique_lock done(published_mutex_);
      // stopping_death_ was set before publishing, so even a delivery that is confirmed before
      // this wait starts is already in published_ids_ and satisfies the predicate. mutex_ was
      // released first so the client thread's callbacks are not blocked. The wait gives up after
      // kDeathWait.
      published_.wait_for(done, kDeathWait, [&] { return published_ids_.count(mid) != 0; });
      lock.lock();
    }
  }
  connected_ = false;
  lock.unlock();
  mosquitto_disconnect(client_);
  // The non-forced stop waits for the loop thread to finish after the disconnect.
  mosquitto_loop_stop(client_, false);
}

// The caller must hold mutex_. The counter wraps from 255 to 0.
std::uint64_t Node::NextSeqLocked() {
  const std::uint64_t seq = seq_;
  seq_ = (seq_ + 1) % 256;
  return seq;
}

// Messages are never retained. sent_ counts only publishes the client accepted, not ones confirmed
// by the broker.
bool Node::SendLocked(const std::string& topic, std::string payload, int qos) {
  int mid = 0;
  const int rc = mosquitto_publish(client_, &mid, topic.c_str(), static_cast<int>(payload.size()),
                                   payload.data(), qos, false);
  if (rc != MOSQ_ERR_SUCCESS) return false;
  ++sent_;
  return true;
}

void Node::Rebirth() {
  // The devices' births are gathered under the node's lock, so that a device that dies meanwhile
  // sends its death after its birth. A device thread never holds its own lock while it waits for
  // the node's.
  std::lock_guard lock(mutex_);
  std::vector<DeviceBirth> births;
  // The births handler runs while mutex_ is held, so it must not call back into this Node's
  // locking methods.
  if (connected_ && handlers_.births) births = handlers_.births();
  if (!connected_) return;
  born_.clear();
  // Resetting seq_ gives the NBIRTH seq 0 and the DBIRTHs that follow seq 1, 2 and so on.
  seq_ = 0;
  const std::uint64_t now = Now();
  pb::Payload payload;
  payload.set_timestamp(now);
  payload.set_seq(NextSeqLocked());
  pb::Payload_Metric* bd = payload.add_metrics();
  bd->set_name(kBdSeq);
  bd->set_timestamp(now);
  bd->set_datatype(static_cast<std::uint32_t>(DataType::Int64));
  // This bdSeq matches the one in the current will, so the will's NDEATH pairs with this birth.
  bd->set_long_value(bd_seq_);
  pb::Payload_Metric* rebirth = payload.add_metrics();
  rebirth->set_name(kRebirth);
  rebirth->set_timestamp(now);
  rebirth->set_datatype(static_cast<std::uint32_t>(DataType::Boolean));
  // The Rebirth metric is announced as false; an NCMD that sets it to true asks for a fresh birth.
  rebirth->set_boolean_value(false);
  SendLocked(Topic("NBIRTH"), Encode(payload));
  for (const DeviceBirth& birth : births) SendDeviceBirthLocked(birth, now);
}

void Node::Birth(const DeviceBirth& birth) {
  std::lock_guard lock(mutex_);
  // A device that is already born is skipped, so repeated calls publish one DBIRTH per session.
  if (!connected_ || born_.count(birth.device) != 0) return;
  SendDeviceBirthLocked(birth, Now());
}

void Node::SendDeviceBirthLocked(const DeviceBirth& birth, std::uint64_t now) {
  pb::Payload payload;
  payload.set_timestamp(now);
  payload.set_seq(NextSeqLocked());
  // infos and values are parallel: values must hold at least as many entries as infos.
  for (std::size_t i = 0; i < birth.infos.size(); ++i) {
    AddBirthMetric(payload, birth.infos[i], birth.values[i], now);
  }
  SendLocked(Topic("DBIRTH", birth.device), Encode(payload));
  born_.insert(birth.device);
}

void Node::Data(const std::string& device, const std::vector<Metric>& metrics) {
  if (metrics.empty()) return;
  std::lock_guard lock(mutex_);
  // Data for an unborn device, or sent while disconnected, is dropped, not queued.
  if (!connected_ || born_.count(device) == 0) return;
  const std::uint64_t now = Now();
  pb::Payload payload;
  payload.set_timestamp(now);
  payload.set_seq(NextSeqLocked());
  for (const Metric& m : metrics) {
    pb::Payload_Metric* metric = payload.add_metrics();
    // Each Metric's info pointer must be non-null.
    metric->set_name(m.info->name);
    metric->set_timestamp(now);
    metric->set_datatype(static_cast<std::uint32_t>(m.info->type));
    SetValue(*metric, m.info->type, m.value);
  }
  SendLocked(Topic("DDATA", device), Encode(payload));
}

void Node::Death(const std::string& device) {
  std::lock_guard lock(mutex_);
  // erase returns 0 for a device that was never born, so only born devices get a DDEATH, and each
  // gets at most one.
  if (!connected_ || born_.erase(device) == 0) return;
  pb::Payload payload;
  payload.set_timestamp(Now());
  payload.set_seq(NextSeqLocked());
  SendLocked(Topic("DDEATH", device), Encode(payload));
}

std::uint64_t Node::messages_sent() const {
  std::lock_guard lock(mutex_);
  return sent_;
}

bool Node::connected() const {
  std::lock_guard lock(mutex_);
  return connected_;
}

// Runs on the client's thread. A nonzero rc is the broker's CONNACK refusal, which is logged and
// leaves the node disconnected.
void Node::OnConnect(mosquitto* client, void* self, int rc) {
  auto* node = static_cast<Node*>(self);
  if (rc != 0) {
    if (node->handlers_.log) {
      node->handlers_.log("the broker refused the session: " +
                          std::string(mosquitto_connack_string(rc)));
    }
    return;
  }
  {
    std::lock_guard lock(node->mutex_);
    // During Stop, a late connect must not reopen the session or send births.
    if (node->stopping_) return;
    node->connected_ = true;
  }
  mosquitto_subscribe(client, nullptr, node->Topic("NCMD").c_str(), 1);
  // The + wildcard matches any single device level under this node's DCMD topic.
  mosquitto_subscribe(client, nullptr, node->Topic("DCMD", "+").c_str(), 1);
  if (node->handlers_.log) {
    node->handlers_.log("connected to " + node->broker_.host + ":" +
                        std::to_string(node->broker_.port) + " as " + node->group_ + "/" +
                        node->node_ + " (bdSeq " + std::to_string(node->bd_seq_) + ")");
  }
  // Rebirth takes mutex_ itself, so it runs after the lock above has been released.
  node->Rebirth();
}

void Node::OnDisconnect(mosquitto*, void* self, int rc) {
  auto* node = static_cast<Node*>(self);
  std::lock_guard lock(node->mutex_);
  node->connected_ = false;
  // Devices must be born again in the next session, which Rebirth does when the connection
  // returns.
  node->born_.clear();
  if (node->stopping_) return;
  // The next session is another birth/death pair; its will must say so before it connects.
  node->bd_seq_ = (node->bd_seq_ + 1) % 256;
  node->SetWill();
  if (node->handlers_.log) {
    node->handlers_.log(std::string("the broker connection was lost (") + mosquitto_strerror(rc) +
                        "); reconnecting");
  }
}

void Node::OnPublish(mosquitto*, void* self, int mid) {
  auto* node = static_cast<Node*>(self);
  // Only the death of the node is waited for; other messages need no record.
  std::lock_guard lock(node->published_mutex_);
  // Takes published_mutex_, never mutex_, so it can run while Stop waits holding only
  // published_mutex_.
  if (node->stopping_death_) {
    node->published_ids_.insert(mid);
    node->published_.notify_all();
  }
}

void Node::OnMessage(mosquitto*, void* self, const mosquitto_message* message) {
  auto* node = static_cast<Node*>(self);
  const std::string topic = message->topic;
  pb::Payload payload;
  // A payload that does not parse is logged and dropped.
  if (!payload.ParseFromArray(message->payload, message->payloadlen)) {
    if (node->handlers_.log) node->handlers_.log(topic + ": not a Sparkplug B payload, ignored");
    return;
  }
  if (topic == node->Topic("NCMD")) {
    for (const pb::Payload_Metric& metric : payload.metrics()) {
      // Only a Rebirth metric set to true acts; the first one found triggers a single rebirth, and
      // other NCMD metrics are ignored.
      if (metric.name() == kRebirth && metric.has_boolean_value() && metric.boolean_value()) {
        if (node->handlers_.log) node->handlers_.log("rebirth asked for");
        node->Rebirth();
        return;
      }
    }
    return;
  }
  const std::string prefix = node->Topic("DCMD") + "/";
  // rfind with position 0 is a starts-with test. Without a command handler, DCMDs are ignored.
  if (topic.rfind(prefix, 0) != 0 || !node->handlers_.command) return;
  DeviceCommand command;
  for (const pb::Payload_Metric& metric : payload.metrics()) {
    std::optional<Value> value = CommandValue(metric);
    // A value of a kind no metric has stays in the list as null: the device refuses it by name.
    command.writes.emplace_back(metric.name(), value ? *value : Value{});
  }
  // The device name is the rest of the topic after the prefix: "spBv1.0/plant/DCMD/n1/pump" gives
  // "pump". The handler runs on the client thread without mutex_ held.
  node->handlers_.command(topic.substr(prefix.size()), std::move(command));
}

}  // namespace ddhost::cli::publish
