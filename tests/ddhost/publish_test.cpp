// ddhost publish against a real broker: a mosquitto started on a free loopback port, simulated
// devices behind HART-IP servers in this process, and a subscriber of our own that decodes every
// Sparkplug message the node sends.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <mosquitto.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "cli/sparkplug_b.pb.h"
#include "ddhost_program.hpp"
#include "hart/hart_ip_server.hpp"
#include "sim/device.hpp"
#include "sim/state.hpp"

namespace {

namespace fs = std::filesystem;
namespace pb = ddhost::sparkplug;
using namespace std::chrono_literals;
using ddhost::testing::kDdhost;
using ddhost::testing::kModule;

// Fixed broker path; SetUp skips the suite when it is not installed.
constexpr const char* kBroker = "/usr/sbin/mosquitto";
// Upper bound for every wait: broker start-up, the subscription and each WaitFor.
constexpr auto kWait = 10s;

// Binding with the port left at 0 lets the kernel pick an unused loopback port. getsockname reads
// which one, and the socket is closed again so a broker listener can bind it.
std::uint16_t FreePort() {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
  socklen_t size = sizeof address;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
  ::close(fd);
  return ntohs(address.sin_port);
}

// True once something listens on the port; used to poll until the broker is up.
bool Accepts(std::uint16_t port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  ::close(fd);
  return ok;
}

/// A child program; killed (SIGKILL) at the end unless it was ended before.
class Child {
 public:
  // In the child, stdout and stderr both go to the log file, then execv replaces the process.
  // execv does no PATH search, so argv[0] must be a path, as kBroker and kDdhost are. A failed
  // exec ends the child with status 127 through _exit.
  Child(const std::vector<std::string>& argv, const fs::path& log) {
    pid_ = ::fork();
    if (pid_ == 0) {
      std::FILE* out = std::fopen(log.c_str(), "w");
      if (out) {
        ::dup2(fileno(out), STDERR_FILENO);
        ::dup2(fileno(out), STDOUT_FILENO);
      }
      std::vector<char*> args;
      // execv takes char pointers. The strings in argv stay alive until the exec, because the
      // child never returns from here.
      for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
      args.push_back(nullptr);
      ::execv(args[0], args.data());
      ::_exit(127);
    }
  }
  // Destroying the object kills a child that is still running, so no broker or node outlives its
  // owner.
  ~Child() { End(SIGKILL); }
  /// Sends the signal and waits for the end; the exit status, or -1 when ended by a signal.
  int End(int signal) {
    // After the first End, pid_ is -1: later calls, including the destructor's, send nothing and
    // return the stored status. A child whose fork failed also lands here with -1.
    if (pid_ <= 0) return status_;
    ::kill(pid_, signal);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
    // A node leaving normally after SIGTERM gives 0. A process ended by SIGKILL gives -1.
    status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return status_;
  }

 private:
  pid_t pid_ = -1;
  int status_ = -1;
};

/// One message as the subscriber got it.
struct Message {
  std::string topic;
  std::string type;    // NBIRTH, DDATA, ...
  std::string device;  // empty for the node's own messages
  // The decoded Sparkplug payload; default-constructed if parsing failed.
  pb::Payload payload;
};

/// An independent Sparkplug reader: subscribes to everything under spBv1.0 and decodes it.
class Subscriber {
 public:
  // The connect callback subscribes to spBv1.0/# at QoS 1 and sets subscribed_. The constructor
  // blocks up to kWait for that flag. Callbacks run on the thread started by mosquitto_loop_start,
  // which is why every shared member is touched under mutex_.
  explicit Subscriber(std::uint16_t port) {
    mosquitto_lib_init();
    // `this` is passed as user data, so the capture-free lambdas below can reach the object.
    client_ = mosquitto_new(nullptr, true, this);
    mosquitto_message_callback_set(client_, [](mosquitto*, void* self, const mosquitto_message* m) {
      static_cast<Subscriber*>(self)->Take(m);
    });
    mosquitto_connect_callback_set(client_, [](mosquitto* client, void* self, int) {
      mosquitto_subscribe(client, nullptr, "spBv1.0/#", 1);
      auto* me = static_cast<Subscriber*>(self);
      std::lock_guard lock(me->mutex_);
      me->subscribed_ = true;
      me->changed_.notify_all();
    });
    mosquitto_connect(client_, "127.0.0.1", port, 30);
    mosquitto_loop_start(client_);
    std::unique_lock lock(mutex_);
    // If the flag never comes, construction goes on after kWait. The test's later WaitFor calls
    // then time out.
    changed_.wait_for(lock, kWait, [&] { return subscribed_; });
    lock.unlock();
    // The subscription is acknowledged quickly; a short pause makes sure it is in place.
    std::this_thread::sleep_for(200ms);
  }
  ~Subscriber() {
    mosquitto_disconnect(client_);
    // force is true, so the network thread is stopped even if the disconnect was not yet
    // processed.
    mosquitto_loop_stop(client_, true);
    mosquitto_destroy(client_);
  }

  /// Waits until `done` holds for the messages received; false after kWait.
  bool WaitFor(const std::function<bool(const std::vector<Message>&)>& done) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, kWait, [&] { return done(messages_); });
  }
  // Returns a copy taken under the lock, so callers can inspect it while new messages keep
  // arriving.
  std::vector<Message> messages() {
    std::lock_guard lock(mutex_);
    return messages_;
  }
  // Publishes at QoS 1, not retained, for sending commands to the node as an outside client would.
  void Publish(const std::string& topic, const pb::Payload& payload) {
    std::string bytes;
    payload.SerializeToString(&bytes);
    mosquitto_publish(client_, nullptr, topic.c_str(), static_cast<int>(bytes.size()), bytes.data(),
                      1, false);
  }

 private:
  // The topic is split on '/', and the extra trailing '/' flushes the last part. Example:
  // "spBv1.0/plant/DDATA/edge1/FT-101" gives five parts, type DDATA and device FT-101. A node
  // topic has four parts, so its device stays empty. An unparsable payload still gets recorded,
  // after a failed expectation.
  void Take(const mosquitto_message* m) {
    Message message;
    message.topic = m->topic;
    // spBv1.0/GROUP/TYPE/NODE[/DEVICE]
    std::vector<std::string> parts;
    std::string part;
    for (char c : message.topic + "/") {
      if (c == '/') {
        parts.push_back(part);
        part.clear();
      } else {
        part += c;
      }
    }
    if (parts.size() >= 4) message.type = parts[2];
    if (parts.size() >= 5) message.device = parts[4];
    EXPECT_TRUE(message.payload.ParseFromArray(m->payload, m->payloadlen)) << message.topic;
    std::lock_guard lock(mutex_);
    messages_.push_back(std::move(message));
    changed_.notify_all();
  }

  mosquitto* client_ = nullptr;
  std::mutex mutex_;
  std::condition_variable changed_;
  bool subscribed_ = false;
  std::vector<Message> messages_;
};

/// A simulated device behind its own HART-IP server on loopback.
class ServedDevice {
 public:
  // Each device starts from the factory state with its own tag and a real clock. Serve(0) lets the
  // server choose a free port.
  explicit ServedDevice(const std::string& tag) {
    sim::DeviceState state = sim::FactoryState();
    state.tag = tag;
    device_ = std::make_shared<sim::Corvane80>(std::make_shared<sim::RealClock>(), state);
    Serve(0);
  }
  // The frame handler holds shared copies of the device and the mutex, so it does not depend on
  // this object. Every frame is handled under the same mutex the test takes to read State.
  void Serve(std::uint16_t port) {
    hart::HartIpServerOptions options;
    options.port = port;
    auto device = device_;
    auto mutex = mutex_;
    server_ = std::make_unique<hart::HartIpServer>(
        [device, mutex](std::span<const std::uint8_t> frame) {
          std::lock_guard lock(*mutex);
          return device->HandleFrame(frame);
        },
        options);
    server_->Start();
    // Records the bound port, so Resume can serve again on the same address and uri() names it.
    port_ = server_->port();
  }
  /// The device stops answering: its server goes away.
  void Stop() { server_.reset(); }
  /// It comes back on the same address.
  void Resume() { Serve(port_); }
  std::string uri() const { return "hart-ip://127.0.0.1:" + std::to_string(port_); }
  sim::Corvane80& device() { return *device_; }
  std::mutex& mutex() { return *mutex_; }

 private:
  std::shared_ptr<sim::Corvane80> device_;
  std::shared_ptr<std::mutex> mutex_ = std::make_shared<std::mutex>();
  std::unique_ptr<hart::HartIpServer> server_;
  std::uint16_t port_ = 0;
};

// First metric with that name, or null when the payload has none.
const pb::Payload_Metric* FindMetric(const pb::Payload& payload, const std::string& name) {
  for (const pb::Payload_Metric& metric : payload.metrics()) {
    if (metric.name() == name) return &metric;
  }
  return nullptr;
}

// A Sparkplug property set keeps keys and values in parallel arrays. The loop stops at the shorter
// one, and a missing key gives an empty string.
std::string Property(const pb::Payload_Metric& metric, const std::string& key) {
  const pb::Payload_PropertySet& set = metric.properties();
  for (int i = 0; i < set.keys_size() && i < set.values_size(); ++i) {
    if (set.keys(i) == key) return set.values(i).string_value();
  }
  return {};
}

// Counts the messages of one type. An empty `device` matches every message of that type, the
// node's own included. Each match adds the bool as 0 or 1.
std::size_t Count(const std::vector<Message>& messages, const std::string& type,
                  const std::string& device = {}) {
  std::size_t n = 0;
  for (const Message& m : messages) n += m.type == type && (device.empty() || m.device == device);
  return n;
}

/// Every message of the node but its death carries the next sequence number, 0 at each birth
/// of the node; a device's data never comes before its birth or after its death.
void ExpectSequenceKept(const std::vector<Message>& messages) {
  std::optional<std::uint64_t> expected;
  std::map<std::string, bool> alive;
  for (const Message& m : messages) {
    SCOPED_TRACE(m.topic);
    if (m.type == "NDEATH") {
      EXPECT_FALSE(m.payload.has_seq());
      expected.reset();
      alive.clear();
      continue;
    }
    if (m.type == "NCMD" || m.type == "DCMD") continue;
    ASSERT_TRUE(m.payload.has_seq());
    if (m.type == "NBIRTH") {
      EXPECT_EQ(m.payload.seq(), 0u);
      alive.clear();
    } else {
      // ASSERT returns from this void function, so later messages are not checked once the order
      // is broken.
      ASSERT_TRUE(expected.has_value()) << "a message before the node's birth";
      EXPECT_EQ(m.payload.seq(), *expected);
    }
    expected = (m.payload.seq() + 1) % 256;
    if (m.type == "DBIRTH") alive[m.device] = true;
    if (m.type == "DDATA") {
      // operator[] creates a false entry for a device never seen, so data before any birth fails.
      EXPECT_TRUE(alive[m.device]) << "data of a device not born";
    }
    if (m.type == "DDEATH") {
      EXPECT_TRUE(alive[m.device]);
      alive[m.device] = false;
    }
  }
}

std::uint64_t BdSeq(const pb::Payload& payload) {
  const pb::Payload_Metric* metric = FindMetric(payload, "bdSeq");
  EXPECT_NE(metric, nullptr);
  // 999 lets the caller go on comparing after the failed expectation has been recorded.
  return metric ? metric->long_value() : 999;
}

class PublishTest : public ddhost::testing::ProgramTest {
 protected:
  void SetUp() override {
    ddhost::testing::ProgramTest::SetUp();
    // The base class may have skipped the test. Then nothing here runs. Otherwise the broker must
    // accept connections before the subscriber connects to it.
    if (IsSkipped()) return;
    if (!fs::exists(kBroker)) GTEST_SKIP() << kBroker << " is not installed (tools/bootstrap)";
    port_ = FreePort();
    StartBroker();
    subscriber_ = std::make_unique<Subscriber>(port_);
  }

  /// The broker on port_; `extra` adds to its configuration.
  void StartBroker(const std::string& extra = {}) {
    // per_listener_settings lets the extra listener lines carry their own password or TLS
    // settings, while the listener on port_ stays anonymous for the subscriber. persistence false
    // keeps no broker state on disk between starts. The file is rewritten on every start.
    std::ofstream(dir_ / "mosquitto.conf") << "per_listener_settings true\nlistener " << port_
                                           << " 127.0.0.1\nallow_anonymous true\n"
                                              "persistence false\n"
                                           << extra;
    broker_ = std::make_unique<Child>(
        std::vector<std::string>{kBroker, "-c", (dir_ / "mosquitto.conf").string()},
        dir_ / "mosquitto.log");
    // Polls every 20 ms for up to kWait. On failure the broker's log is printed.
    const auto until = std::chrono::steady_clock::now() + kWait;
    while (!Accepts(port_) && std::chrono::steady_clock::now() < until) {
      std::this_thread::sleep_for(20ms);
    }
    ASSERT_TRUE(Accepts(port_)) << ddhost::testing::ReadFile(dir_ / "mosquitto.log");
  }

  // The node and the subscriber are ended while the broker is still running, and the broker last.
  void TearDown() override {
    node_.reset();
    subscriber_.reset();
    broker_.reset();
    ddhost::testing::ProgramTest::TearDown();
  }

  // The node runs as group plant and node edge1, so its topics are spBv1.0/plant/<TYPE>/edge1. It
  // polls at 0.2 intervals and connects to port_ unless `port` names another listener. Each device
  // gets its own --device, then `extra` is appended.
  void StartNode(const std::vector<std::string>& devices, std::vector<std::string> extra = {},
                 std::optional<std::uint16_t> port = std::nullopt) {
    std::vector<std::string> argv = {
        kDdhost,   "--module",   kModule,
        "publish", "--broker",   "mqtt://127.0.0.1:" + std::to_string(port.value_or(port_)),
        "--group", "plant",      "--node",
        "edge1",   "--interval", "0.2"};
    for (const std::string& device : devices) {
      argv.push_back("--device");
      argv.push_back(device);
    }
    argv.insert(argv.end(), extra.begin(), extra.end());
    node_ = std::make_unique<Child>(argv, dir_ / "node.log");
  }

  std::string NodeLog() { return ddhost::testing::ReadFile(dir_ / "node.log"); }

  /// Waits for the node's birth, `devices` device births and then data from each of them.
  void WaitForBirths(const std::vector<std::string>& devices) {
    ASSERT_TRUE(subscriber_->WaitFor([&](const std::vector<Message>& messages) {
      if (Count(messages, "NBIRTH") == 0) return false;
      for (const std::string& device : devices) {
        if (Count(messages, "DBIRTH", device) == 0) return false;
      }
      return true;
    })) << NodeLog();
  }

  std::uint16_t port_ = 0;
  std::unique_ptr<Child> broker_;
  std::unique_ptr<Subscriber> subscriber_;
  std::unique_ptr<Child> node_;
};

TEST_F(PublishTest, BirthsDataAndDeathInOrderWithOneSequence) {
  ServedDevice first("FT-101");
  ServedDevice second("FT-102");
  // The second device's URI carries a "#6" suffix;
  // CommandLineMistakesAreRefusedBeforeAnythingStarts shows the node refuses 16 there, asking for
  // 0 to 15. Both devices must still be born under their tags.
  StartNode({first.uri(), second.uri() + "#6"});
  WaitForBirths({"FT-101", "FT-102"});
  // Measured values move all the time: data follows for both devices.
  ASSERT_TRUE(subscriber_->WaitFor([](const std::vector<Message>& messages) {
    return Count(messages, "DDATA", "FT-101") >= 2 && Count(messages, "DDATA", "FT-102") >= 2;
  })) << NodeLog();
  // On SIGTERM the node must exit with 0 and publish the NDEATH itself.
  EXPECT_EQ(node_->End(SIGTERM), 0) << NodeLog();
  ASSERT_TRUE(subscriber_->WaitFor(
      [](const std::vector<Message>& messages) { return Count(messages, "NDEATH") == 1; }));

  const std::vector<Message> messages = subscriber_->messages();
  EXPECT_EQ(messages.front().type, "NBIRTH");
  EXPECT_EQ(messages.back().type, "NDEATH");
  // NBIRTH and NDEATH carry the same bdSeq; this is what ties the death to that birth.
  EXPECT_EQ(BdSeq(messages.front().payload), BdSeq(messages.back().payload));
  ExpectSequenceKept(messages);
  EXPECT_EQ(messages.front().topic, "spBv1.0/plant/NBIRTH/edge1");
  const pb::Payload_Metric* rebirth = FindMetric(messages.front().payload, "Node Control/Rebirth");
  ASSERT_NE(rebirth, nullptr);
  // The metric's datatype field is unsigned, so the enum value is converted before comparing.
  EXPECT_EQ(rebirth->datatype(), static_cast<std::uint32_t>(pb::Boolean));

  // The birth describes each metric as the description does.
  const Message& birth = *std::find_if(messages.begin(), messages.end(),
                                       [](const Message& m) { return m.type == "DBIRTH"; });
  EXPECT_EQ(birth.topic, "spBv1.0/plant/DBIRTH/edge1/" + birth.device);
  const pb::Payload_Metric* mass = FindMetric(birth.payload, "MEASVARMASSFLOW");
  ASSERT_NE(mass, nullptr);
  EXPECT_EQ(mass->datatype(), static_cast<std::uint32_t>(pb::Float));
  EXPECT_TRUE(mass->has_float_value());
  EXPECT_EQ(Property(*mass, "label"), "MASS FLOW");
  EXPECT_EQ(Property(*mass, "engUnit"), "kg/h");
  const pb::Payload_Metric* status = FindMetric(birth.payload, "device_status");
  ASSERT_NE(status, nullptr);
  EXPECT_EQ(status->datatype(), static_cast<std::uint32_t>(pb::UInt8));
  // Every variable the watching menu shows, the status, the settings and the write outcome.
  for (const char* name :
       {"MEASVARVOLFLOW", "MEASVARDENSITY", "MEASVARTEMPERATURE", "CURROUTPNOMINALCURR", "TOTSUM1",
        "TOTSUM2", "descriptor", "Write/Outcome"}) {
    EXPECT_NE(FindMetric(birth.payload, name), nullptr) << name;
  }
  const pb::Payload_Metric* tag = FindMetric(birth.payload, "tag");
  ASSERT_NE(tag, nullptr);
  // The tag metric must equal the device name used in the topic.
  EXPECT_EQ(tag->string_value(), birth.device);
}

TEST_F(PublishTest, KilledNodeIsAnnouncedDeadByItsWill) {
  ServedDevice device("FT-101");
  StartNode({device.uri()});
  WaitForBirths({"FT-101"});
  // SIGKILL leaves the node no chance to publish. The NDEATH that follows is the will the node
  // left with the broker, and it must carry the birth's bdSeq.
  node_->End(SIGKILL);
  ASSERT_TRUE(subscriber_->WaitFor(
      [](const std::vector<Message>& messages) { return Count(messages, "NDEATH") == 1; }));
  const std::vector<Message> messages = subscriber_->messages();
  EXPECT_EQ(messages.back().type, "NDEATH");
  EXPECT_EQ(BdSeq(messages.front().payload), BdSeq(messages.back().payload));
  ExpectSequenceKept(messages);
}

TEST_F(PublishTest, DeviceThatStopsAnsweringDiesWhileOthersGoOnAndIsBornAgain) {
  ServedDevice quiet("FT-101");
  ServedDevice other("FT-102");
  StartNode({quiet.uri(), other.uri()});
  WaitForBirths({"FT-101", "FT-102"});
  // Removing the server makes FT-101 unreachable. The node must report its DDEATH while FT-102
  // keeps sending data.
  quiet.Stop();
  ASSERT_TRUE(subscriber_->WaitFor([](const std::vector<Message>& messages) {
    return Count(messages, "DDEATH", "FT-101") == 1;
  })) << NodeLog();
  // Baseline taken after the death. At least three more DDATA for FT-102 show its polling went on.
  const std::size_t other_data = Count(subscriber_->messages(), "DDATA", "FT-102");
  ASSERT_TRUE(subscriber_->WaitFor([&](const std::vector<Message>& messages) {
    return Count(messages, "DDATA", "FT-102") >= other_data + 3;
  })) << "the other device's data stopped";
  EXPECT_EQ(Count(subscriber_->messages(), "DDEATH", "FT-102"), 0u);
  // Serving again on the same port must bring a second DBIRTH for FT-101, with the sequence still
  // unbroken.
  quiet.Resume();
  ASSERT_TRUE(subscriber_->WaitFor([](const std::vector<Message>& messages) {
    return Count(messages, "DBIRTH", "FT-101") == 2;
  })) << NodeLog();
  ExpectSequenceKept(subscriber_->messages());
}

TEST_F(PublishTest, RebirthCommandRepeatsEveryBirthFromSequenceZero) {
  ServedDevice device("FT-101");
  StartNode({device.uri()});
  WaitForBirths({"FT-101"});
  pb::Payload command;
  command.set_timestamp(1);
  pb::Payload_Metric* metric = command.add_metrics();
  metric->set_name("Node Control/Rebirth");
  metric->set_datatype(pb::Boolean);
  metric->set_boolean_value(true);
  // Sent as an outside client would send it, on the node's NCMD topic. The node must answer with a
  // new NBIRTH at seq 0 and a new DBIRTH.
  subscriber_->Publish("spBv1.0/plant/NCMD/edge1", command);
  ASSERT_TRUE(subscriber_->WaitFor([](const std::vector<Message>& messages) {
    return Count(messages, "NBIRTH") == 2 && Count(messages, "DBIRTH", "FT-101") == 2;
  })) << NodeLog();
  const std::vector<Message> messages = subscriber_->messages();
  std::vector<std::uint64_t> bd_seqs;
  for (const Message& m : messages) {
    if (m.type == "NBIRTH") bd_seqs.push_back(BdSeq(m.payload));
  }
  // The same broker session: the birth/death sequence stays.
  EXPECT_EQ(bd_seqs[0], bd_seqs[1]);
  ExpectSequenceKept(messages);
}

// One write case. allow_writes adds --allow-writes, metric and value form the DCMD, accepted picks
// the outcome's expected first word, and reason must appear somewhere in the outcome.
struct WriteCase {
  const char* name;
  bool allow_writes;
  const char* metric;
  std::string value;
  bool accepted;
  const char* reason;
};

class PublishWriteTest : public PublishTest, public ::testing::WithParamInterface<WriteCase> {};

TEST_P(PublishWriteTest, DeviceCommandIsCheckedAsWriteChecksIt) {
  const WriteCase& c = GetParam();
  ServedDevice device("FT-101");
  std::vector<std::string> extra;
  if (c.allow_writes) extra.push_back("--allow-writes");
  // The device's settings take writes once its access is open (its private code is 0).
  const ddhost::testing::Result opened =
      ddhost::testing::RunCommandLine(std::string(kDdhost) + " --module " + kModule + " --device " +
                                          device.uri() + " write HMIACCESSCODE=0",
                                      dir_ / "open.log");
  ASSERT_EQ(opened.status, 0) << opened.err;
  StartNode({device.uri()}, extra);
  WaitForBirths({"FT-101"});
  // The descriptor is read under the device mutex, which the server also holds while handling
  // frames.
  std::string before;
  {
    std::lock_guard lock(device.mutex());
    before = device.device().State().descriptor;
  }
  pb::Payload command;
  command.set_timestamp(1);
  pb::Payload_Metric* metric = command.add_metrics();
  metric->set_name(c.metric);
  metric->set_datatype(pb::String);
  metric->set_string_value(c.value);
  subscriber_->Publish("spBv1.0/plant/DCMD/edge1/FT-101", command);
  std::string outcome;
  // Waits for the first DDATA that carries a Write/Outcome metric and keeps its text.
  ASSERT_TRUE(subscriber_->WaitFor([&](const std::vector<Message>& messages) {
    for (const Message& m : messages) {
      if (m.type != "DDATA") continue;
      if (const pb::Payload_Metric* o = FindMetric(m.payload, "Write/Outcome")) {
        outcome = o->string_value();
        return true;
      }
    }
    return false;
  })) << NodeLog();
  // rfind(x, 0) == 0 checks that the outcome begins with "accepted" or "refused".
  EXPECT_EQ(outcome.rfind(c.accepted ? "accepted" : "refused", 0), 0u) << outcome;
  EXPECT_NE(outcome.find(c.reason), std::string::npos) << outcome;
  std::string after;
  {
    std::lock_guard lock(device.mutex());
    after = device.device().State().descriptor;
  }
  if (c.accepted) {
    // Only the first value.size() characters are compared: the stored descriptor must begin with
    // the written text.
    EXPECT_EQ(after.substr(0, c.value.size()), c.value);
    // The new value is reported as data too.
    bool reported = false;
    for (const Message& m : subscriber_->messages()) {
      const pb::Payload_Metric* d = FindMetric(m.payload, "descriptor");
      if (m.type == "DDATA" && d && d->string_value().rfind(c.value, 0) == 0) reported = true;
    }
    EXPECT_TRUE(reported);
  } else {
    // A refused write must leave the descriptor exactly as it was before the command.
    EXPECT_EQ(after, before) << "a refused write changed the device";
  }
  ExpectSequenceKept(subscriber_->messages());
}

// Cases: an accepted descriptor write; the same write refused without --allow-writes; a measured
// value refused as read-only; an unknown name; and a 40-character value refused with a reason
// naming descriptor. Each case's name becomes its test name suffix.
INSTANTIATE_TEST_SUITE_P(
    Writes, PublishWriteTest,
    ::testing::Values(
        WriteCase{"Accepted", true, "descriptor", "LINE 4", true, "descriptor=LINE 4"},
        WriteCase{"OffByDefault", false, "descriptor", "LINE 4", false, "--allow-writes"},
        WriteCase{"ReadOnlyMetric", true, "MEASVARMASSFLOW", "1", false, "read-only"},
        WriteCase{"UnknownMetric", true, "nothing", "1", false, "not a metric"},
        WriteCase{"RefusedByTheCheck", true, "descriptor", std::string(40, 'X'), false,
                  "descriptor"}),
    [](const ::testing::TestParamInfo<WriteCase>& info) { return std::string(info.param.name); });

}  // namespace

namespace {

TEST_F(PublishTest, LostBrokerIsReconnectedWithNewBirthsAndNextBdSeq) {
  ServedDevice device("FT-101");
  StartNode({device.uri()});
  WaitForBirths({"FT-101"});
  // bdSeq of the first session's NBIRTH, which was the first message received.
  const std::uint64_t first = BdSeq(subscriber_->messages().front().payload);
  // The subscriber is dropped first, then the broker, so the node loses its connection. The broker
  // then comes back on the same port.
  subscriber_.reset();
  broker_.reset();
  StartBroker();
  // The new reader is in place before the node's first retry, a second after the loss.
  subscriber_ = std::make_unique<Subscriber>(port_);
  ASSERT_TRUE(subscriber_->WaitFor([](const std::vector<Message>& messages) {
    return Count(messages, "NBIRTH") == 1 && Count(messages, "DBIRTH", "FT-101") == 1;
  })) << NodeLog();
  const std::vector<Message> messages = subscriber_->messages();
  EXPECT_EQ(messages.front().type, "NBIRTH");
  // The reconnect uses the next bdSeq modulo 256; for example 255 becomes 0.
  EXPECT_EQ(BdSeq(messages.front().payload), (first + 1) % 256);
  ExpectSequenceKept(messages);
}

TEST_F(PublishTest, CredentialsComeFromAFileOnlyItsOwnerReads) {
  ServedDevice device("FT-101");
  const std::uint16_t secured = FreePort();
  const fs::path passwords = dir_ / "passwords";
  const std::string password = "s3cret-Pa55";
  // mosquitto_passwd writes a hashed entry for user edge, and the command must exit with 0.
  ASSERT_EQ(std::system(("mosquitto_passwd -c -b " + passwords.string() + " edge " + password +
                         " >/dev/null 2>&1")
                            .c_str()),
            0);
  // Hashed; a broker started as root reads it as its own user.
  fs::permissions(passwords, fs::perms::owner_read | fs::perms::owner_write |
                                 fs::perms::group_read | fs::perms::others_read);
  // The broker restarts with a second listener that needs a password, while the one on port_ stays
  // anonymous for the subscriber.
  broker_.reset();
  StartBroker("listener " + std::to_string(secured) +
              " 127.0.0.1\nallow_anonymous false\npassword_file " + passwords.string() + "\n");
  subscriber_ = std::make_unique<Subscriber>(port_);
  const fs::path credentials = dir_ / "mqtt.json";
  // The credentials file is JSON holding the user name and the password.
  std::ofstream(credentials) << R"({"username": "edge", "password": ")" << password << "\"}";

  // Readable by others: refused before anything is sent, and the password is not shown.
  fs::permissions(credentials, fs::perms::owner_read | fs::perms::owner_write |
                                   fs::perms::group_read | fs::perms::others_read);
  const ddhost::testing::Result refused = ddhost::testing::RunCommandLine(
      std::string(kDdhost) + " --module " + kModule + " publish --broker mqtt://127.0.0.1:" +
          std::to_string(secured) + " --group plant --node edge1 --device " + device.uri() +
          " --credentials " + credentials.string(),
      dir_ / "refused.log");
  // Exit status 2 marks a refused command line, as in
  // CommandLineMistakesAreRefusedBeforeAnythingStarts.
  EXPECT_EQ(refused.status, 2);
  EXPECT_NE(refused.err.find("chmod 600"), std::string::npos) << refused.err;
  EXPECT_EQ(refused.err.find(password), std::string::npos);

  // Restricted to its owner, the same file is accepted. The node must then connect to the secured
  // listener without writing the password into its log.
  fs::permissions(credentials, fs::perms::owner_read | fs::perms::owner_write);
  StartNode({device.uri()}, {"--credentials", credentials.string()}, secured);
  WaitForBirths({"FT-101"});
  node_->End(SIGTERM);
  EXPECT_EQ(NodeLog().find(password), std::string::npos);
}

TEST_F(PublishTest, CommandLineMistakesAreRefusedBeforeAnythingStarts) {
  const fs::path manifest = dir_ / "devices.json";
  std::ofstream(manifest) << R"([{"uri": "sim:///x", "polling_address": 99}])";
  struct Case {
    std::string arguments;
    std::string message;
  };
  // Each set of arguments must end with status 2 and a message naming the problem. The cases are:
  // credentials inside the URL, a non-mqtt scheme, a '/' in the group, a device suffix of 16 where
  // 0 to 15 is allowed, no device at all, and a manifest entry with polling_address 99.
  const std::vector<Case> cases = {
      {"--broker mqtt://user:pw@127.0.0.1 --group g --node n --device sim:///x", "--credentials"},
      {"--broker http://127.0.0.1 --group g --node n --device sim:///x", "mqtt://"},
      {"--broker mqtt://127.0.0.1 --group g/h --node n --device sim:///x", "--group"},
      {"--broker mqtt://127.0.0.1 --group g --node n --device 'sim:///x#16'", "0 to 15"},
      {"--broker mqtt://127.0.0.1 --group g --node n", "no device"},
      {"--broker mqtt://127.0.0.1 --group g --node n --devices " + manifest.string(),
       "\"polling_address\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    const ddhost::testing::Result result = ddhost::testing::RunCommandLine(
        std::string(kDdhost) + " --module " + kModule + " publish " + c.arguments,
        dir_ / "err.log");
    EXPECT_EQ(result.status, 2);
    EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
  }
}

}  // namespace

namespace {

TEST_F(PublishTest, TlsBrokerIsReachedWithTheCertificateAuthorityOfTheCredentials) {
  ServedDevice device("FT-101");
  const std::uint16_t secured = FreePort();
  const fs::path key = dir_ / "broker.key";
  const fs::path certificate = dir_ / "broker.crt";
  ASSERT_EQ(std::system(("openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1 "
                         "-addext subjectAltName=IP:127.0.0.1 -keyout " +
                         key.string() + " -out " + certificate.string() + " >/dev/null 2>&1")
                            .c_str()),
            0)
      << "openssl could not make a test certificate";
  // A broker started as root reads them as its own user.
  for (const fs::path& file : {key, certificate}) {
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                              fs::perms::others_read);
  }
  broker_.reset();
  StartBroker("listener " + std::to_string(secured) + " 127.0.0.1\nallow_anonymous true\n" +
              "certfile " + certificate.string() + "\nkeyfile " + key.string() + "\n");
  subscriber_ = std::make_unique<Subscriber>(port_);
  const fs::path credentials = dir_ / "mqtt.json";
  // The credentials hold only ca_file, pointing at the broker's own certificate, so the node can
  // verify the TLS listener.
  std::ofstream(credentials) << R"({"ca_file": ")" << certificate.string() << "\"}";
  fs::permissions(credentials, fs::perms::owner_read | fs::perms::owner_write);
  std::vector<std::string> argv = {kDdhost,         "--module",
                                   kModule,         "publish",
                                   "--broker",      "mqtts://127.0.0.1:" + std::to_string(secured),
                                   "--group",       "plant",
                                   "--node",        "edge1",
                                   "--device",      device.uri(),
                                   "--credentials", credentials.string()};
  node_ = std::make_unique<Child>(argv, dir_ / "node.log");
  // Births arrive through the plain listener only if the node reached the broker over mqtts.
  WaitForBirths({"FT-101"});
}

}  // namespace

namespace {

TEST_F(PublishTest, DeadbandHoldsBackSmallChanges) {
  ServedDevice device("FT-101");
  // The simulated process moves by far less than its whole value between two reads.
  StartNode({device.uri()}, {"--deadband", "100"});
  WaitForBirths({"FT-101"});
  // A write outcome is data too: once it arrived, the polls before it have been reported.
  pb::Payload command;
  command.set_timestamp(1);
  pb::Payload_Metric* metric = command.add_metrics();
  metric->set_name("nothing");
  metric->set_datatype(pb::Boolean);
  metric->set_boolean_value(true);
  // The pause lets several 0.2-interval polls pass. The DCMD for the unknown metric "nothing" then
  // yields a refused Write/Outcome as DDATA, which marks that those polls have been handled.
  std::this_thread::sleep_for(1s);
  subscriber_->Publish("spBv1.0/plant/DCMD/edge1/FT-101", command);
  ASSERT_TRUE(subscriber_->WaitFor([](const std::vector<Message>& messages) {
    return Count(messages, "DDATA", "FT-101") >= 1;
  }));
  for (const Message& m : subscriber_->messages()) {
    if (m.type != "DDATA") continue;
    const pb::Payload_Metric* mass = FindMetric(m.payload, "MEASVARMASSFLOW");
    // The streamed message is only evaluated when the expectation fails, that is when mass is not
    // null, so the dereference is reached only for a real metric.
    EXPECT_EQ(mass, nullptr) << "reported within the deadband: " << mass->float_value();
  }
}

}  // namespace
