// ddhost serve over HTTP on loopback against a simulated device: the access checks, live values,
// writes through the checks of ddhost write, and a method's dialogues answered and aborted.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "ddhost_program.hpp"
#include "sim/state.hpp"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;
using ddhost::testing::kDdhost;
using ddhost::testing::kModule;

class Serve : public ddhost::testing::ProgramTest {
 protected:
  void TearDown() override {
    if (child_ > 0) {
      ::kill(child_, SIGINT);
      int status = 0;
      ::waitpid(child_, &status, 0);
    }
    ddhost::testing::ProgramTest::TearDown();
  }

  /// A device at the factory state with these parameters changed.
  std::string Device(const std::vector<std::pair<const char*, double>>& parameters = {}) {
    sim::DeviceState state = sim::FactoryState();
    for (const auto& [name, value] : parameters) state.parameters[name] = value;
    const fs::path file = dir_ / "device.json";
    sim::Save(state, file);
    return "sim://" + file.string();
  }

  /// Starts ddhost serve on a free loopback port and reads the address it prints.
  void Start(const std::string& device) {
    int out[2];
    ASSERT_EQ(::pipe(out), 0);
    const std::string state = "XDG_STATE_HOME=" + (dir_ / "state").string();
    child_ = ::fork();
    ASSERT_GE(child_, 0);
    if (child_ == 0) {
      ::dup2(out[1], STDOUT_FILENO);
      const int null = ::open("/dev/null", O_WRONLY);
      ::dup2(null, STDERR_FILENO);
      ::close(out[0]);
      ::putenv(const_cast<char*>(state.c_str()));
      std::vector<std::string> args = {kDdhost,    "serve", "--listen", "127.0.0.1:0",
                                       "--period", "200",   "--device", device};
      std::vector<char*> argv;
      for (std::string& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      ::execv(kDdhost, argv.data());
      ::_exit(127);
    }
    ::close(out[1]);
    std::string text;
    char c = 0;
    while (text.find('\n') == std::string::npos && ::read(out[0], &c, 1) == 1) text += c;
    ::close(out[0]);
    const auto at = text.find("http://127.0.0.1:");
    ASSERT_NE(at, std::string::npos) << text;
    const auto colon = text.find(':', at + 7);
    port_ = std::stoi(text.substr(colon + 1));
    token_ = text.substr(text.find("?token=") + 7);
    while (!token_.empty() && (token_.back() == '\n' || token_.back() == '\r')) token_.pop_back();
    ASSERT_EQ(token_.size(), 48u) << text;
  }

  httplib::Headers Headers() const {
    return {{"X-Ddhost-Token", token_}, {"Origin", "http://127.0.0.1:" + std::to_string(port_)}};
  }

  httplib::Client Client() const {
    httplib::Client client("127.0.0.1", port_);
    client.set_read_timeout(30, 0);
    return client;
  }

  Json Get(const std::string& path, int expected = 200) {
    auto reply = Client().Get(path.c_str(), Headers());
    EXPECT_TRUE(reply) << path;
    if (!reply) return nullptr;
    EXPECT_EQ(reply->status, expected) << path << ": " << reply->body;
    return Json::parse(reply->body, nullptr, false);
  }

  Json Post(const std::string& path, const Json& body, int expected = 200) {
    auto reply = Client().Post(path.c_str(), Headers(), body.dump(), "application/json");
    EXPECT_TRUE(reply) << path;
    if (!reply) return nullptr;
    EXPECT_EQ(reply->status, expected) << path << " " << body.dump() << ": " << reply->body;
    return Json::parse(reply->body, nullptr, false);
  }

  /// A write request of one value.
  static Json WriteOf(const std::string& name, const std::string& value, bool confirm = false) {
    Json one = {{"name", name}, {"value", value}};
    return {{"values", Json::array({one})}, {"confirm", confirm}};
  }

  /// The method's state once it shows dialogue `seq`, or once it ended (seq 0).
  Json WaitForMethod(int seq) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    Json state;
    while (std::chrono::steady_clock::now() < until) {
      state = Get("/api/method");
      if (seq == 0 ? !state["running"].get<bool>()
                   : state["dialogue"].is_object() && state["dialogue"]["seq"] == seq) {
        return state;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ADD_FAILURE() << "the method did not reach " << seq << ": " << state.dump();
    return state;
  }

  pid_t child_ = -1;
  int port_ = 0;
  std::string token_;
};

// Every request needs the token; requests for another host name (DNS rebinding) or from another
// origin (a cross-site page) are refused even with it.
TEST_F(Serve, TokenHostAndOriginAreChecked) {
  Start(Device());
  const std::string host = "127.0.0.1:" + std::to_string(port_);
  struct Case {
    const char* what;
    std::string method;
    std::string path;
    httplib::Headers headers;
    int status;
  };
  const Case cases[] = {
      {"no token", "GET", "/api/overview", {}, 401},
      {"a wrong token", "GET", "/api/overview", {{"X-Ddhost-Token", std::string(48, 'a')}}, 401},
      {"a shorter token", "GET", "/api/overview", {{"X-Ddhost-Token", token_.substr(0, 47)}}, 401},
      {"the token in the address of a POST", "POST", "/api/frames?token=" + token_, {}, 401},
      {"the token in the address of a request the page sends with a header",
       "GET",
       "/api/configuration?token=" + token_,
       {},
       401},
      {"another host name",
       "GET",
       "/api/overview",
       {{"X-Ddhost-Token", token_}, {"Host", "attacker.example:" + std::to_string(port_)}},
       421},
      {"another origin",
       "POST",
       "/api/frames",
       {{"X-Ddhost-Token", token_}, {"Origin", "http://attacker.example"}},
       403},
      {"the page without its token", "GET", "/", {}, 401},
      {"the page's files without the token", "GET", "/assets/app.js", {}, 401},
      {"the event stream without the token", "GET", "/api/events", {}, 401},
      {"the header token", "GET", "/api/overview", {{"X-Ddhost-Token", token_}}, 200},
      {"the same origin",
       "POST",
       "/api/frames",
       {{"X-Ddhost-Token", token_}, {"Origin", "http://" + host}},
       200},
      {"localhost for loopback",
       "GET",
       "/api/overview",
       {{"X-Ddhost-Token", token_}, {"Host", "localhost:" + std::to_string(port_)}},
       200},
      {"the page with its token", "GET", "/?token=" + token_, {}, 200},
      {"a file with the token", "GET", "/assets/uPlot.iife.min.js?token=" + token_, {}, 200},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    httplib::Client client = Client();
    auto reply = c.method == "GET"
                     ? client.Get(c.path.c_str(), c.headers)
                     : client.Post(c.path.c_str(), c.headers, "{}", "application/json");
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, c.status) << reply->body;
    if (c.status != 200) {
      EXPECT_EQ(reply->body.find(token_), std::string::npos);
      EXPECT_NE(Json::parse(reply->body, nullptr, false).value("error", ""), "");
    }
  }
  // The page carries its token to its own files, never to other sites.
  auto page = Client().Get(("/?token=" + token_).c_str());
  ASSERT_TRUE(page);
  EXPECT_NE(page->body.find("/assets/app.js?token=" + token_), std::string::npos);
  EXPECT_EQ(page->get_header_value("Referrer-Policy"), "no-referrer");
  EXPECT_EQ(page->get_header_value("Set-Cookie"), "");
}

TEST_F(Serve, LiveValuesStreamWithUnitsAndStatus) {
  Start(Device());
  const Json overview = Get("/api/overview");
  EXPECT_EQ(overview["identity"][7]["name"], "tag");
  EXPECT_EQ(overview["identity"][7]["value"], "CV80");

  std::vector<Json> values;
  std::string buffer;
  httplib::Client client = Client();
  auto reply = client.Get(
      ("/api/events?lang=de&token=" + token_).c_str(), [&](const char* data, std::size_t size) {
        buffer.append(data, size);
        for (auto end = buffer.find("\n\n"); end != std::string::npos; end = buffer.find("\n\n")) {
          const std::string event = buffer.substr(0, end);
          buffer.erase(0, end + 2);
          if (event.find("event: values\n") == std::string::npos) continue;
          values.push_back(Json::parse(event.substr(event.find("data: ") + 6)));
        }
        return values.size() < 3;
      });
  ASSERT_EQ(values.size(), 3u);
  for (const Json& live : values) {
    ASSERT_FALSE(live.contains("error")) << live.dump();
    ASSERT_GE(live["values"].size(), 5u);
    EXPECT_EQ(live["values"][0]["name"], "MEASVARMASSFLOW");
    EXPECT_TRUE(live["values"][0]["value"].is_number());
    EXPECT_EQ(live["values"][0]["unit"], "kg/h");
    EXPECT_TRUE(live["status"].is_array());
  }
  // Each reading is a new one from the device, not the first one again.
  EXPECT_LT(values[0]["t"], values[2]["t"]);
}

TEST_F(Serve, WritesPassTheChecksOfDdhostWrite) {
  Start(Device());
  // Locked: refused before anything is sent, with the reason for the field.
  Json refused = Post("/api/write", WriteOf("CURROUTPTIMECONST", "2"), 422);
  EXPECT_EQ(refused["field"], "CURROUTPTIMECONST");
  EXPECT_NE(refused["error"].get<std::string>().find("HMISTATELOCKING"), std::string::npos);
  Post("/api/write", WriteOf("NOSUCHVARIABLE", "2"), 400);
  Post("/api/write", {{"values", "CURROUTPTIMECONST=2"}}, 400);

  // The access code opens the device; the code is not echoed, nor shown in menus.
  Json opened = Post("/api/write", WriteOf("HMIACCESSCODE", "0"));
  EXPECT_EQ(opened["written"], Json::array({"HMIACCESSCODE"}));
  const Json operation = Get("/api/menu?name=hmiBlock5_Menu");
  for (const Json& entry : operation["entries"]) {
    if (entry["name"] == "HMIACCESSCODE") {
      EXPECT_EQ(entry.value("secret", false), true);
      // The device does not give the code back; what the host holds is not shown either.
      EXPECT_TRUE(entry.value("text", "") == "" || entry.value("text", "") == "****") << entry;
      EXPECT_EQ(entry.value("edit", ""), "") << entry;
    }
  }

  // Out of range: the same message as on the command line.
  Json range = Post("/api/write", WriteOf("CURROUTPTIMECONST", "1000"), 422);
  EXPECT_NE(range["error"].get<std::string>().find("maximum"), std::string::npos);
  // The loop current may move: asked first, written once confirmed.
  Json ask = Post("/api/write", WriteOf("CURROUTPTIMECONST", "7"), 409);
  EXPECT_EQ(ask["confirm"], Json::array({"CURROUTPTIMECONST"}));
  Json written = Post("/api/write", WriteOf("CURROUTPTIMECONST", "7", true));
  EXPECT_NE(std::find(written["changed"].begin(), written["changed"].end(), "CURROUTPTIMECONST"),
            written["changed"].end());

  // A unit change: the variables it rescales are reported changed, and the live unit follows.
  Json unit = Post("/api/write", WriteOf("SYSUNITMASSFLOW", "5"));
  EXPECT_NE(std::find(unit["changed"].begin(), unit["changed"].end(), "SYSUNITMASSFLOW"),
            unit["changed"].end());
  const Json measured = Get("/api/menu?name=measVarBlock5_Menu");
  EXPECT_EQ(measured["entries"][0]["name"], "MEASVARMASSFLOW");
  EXPECT_EQ(measured["entries"][0]["unit"], "kg/m");
}

TEST_F(Serve, MethodDialoguesAreAnsweredOrAborted) {
  Start(Device({{"HMISTATELOCKING", 2.0}, {"CURROUTPADJSEL", 1.0}}));
  Post("/api/method/start", {{"name", "NoSuchMethod"}}, 404);

  Json started = Post("/api/method/start", {{"name", "TrimmCurrOutp1"}});
  EXPECT_TRUE(started["running"].get<bool>());
  Json state = WaitForMethod(1);
  EXPECT_EQ(state["dialogue"]["kind"], "acknowledge");
  EXPECT_NE(state["dialogue"]["text"].get<std::string>().find("Loop should be removed"),
            std::string::npos);
  // While the method holds the device, other requests are told why they wait.
  Get("/api/menu?name=measVarBlock5_Menu", 409);
  Post("/api/method/start", {{"name", "TrimmCurrOutp1"}}, 409);
  // An answer to a dialogue that is not open is refused.
  Post("/api/method/answer", {{"seq", 5}, {"answer", ""}}, 409);
  Post("/api/method/answer", {{"seq", 1}, {"answer", ""}});
  WaitForMethod(2);
  Post("/api/method/answer", {{"seq", 2}, {"answer", ""}});
  state = WaitForMethod(3);
  EXPECT_EQ(state["dialogue"]["kind"], "prompt");
  EXPECT_EQ(state["dialogue"]["variable"], "CURROUTPADJVAL");
  EXPECT_NE(state["dialogue"]["description"].get<std::string>().find("4 to 25"), std::string::npos);
  // A person may answer again after a wrong answer.
  Post("/api/method/answer", {{"seq", 3}, {"answer", "four"}});
  state = WaitForMethod(4);
  EXPECT_NE(state["dialogue"]["text"].get<std::string>().find("not a number"), std::string::npos);
  Post("/api/method/answer", {{"seq", 4}, {"answer", "4.01"}});
  state = WaitForMethod(0);
  EXPECT_EQ(state["outcome"]["result"], "finished") << state.dump();

  // Abort at the second dialogue: the abort path's reminder is shown without waiting.
  Post("/api/method/start", {{"name", "TrimmCurrOutp1"}});
  WaitForMethod(1);
  Post("/api/method/answer", {{"seq", 1}, {"answer", ""}});
  WaitForMethod(2);
  Post("/api/method/abort", Json::object());
  state = WaitForMethod(0);
  EXPECT_EQ(state["outcome"]["result"], "aborted") << state.dump();
  ASSERT_EQ(state["shown"].size(), 1u) << state.dump();
  EXPECT_NE(state["shown"][0].get<std::string>().find("Loop may be returned"), std::string::npos);
  Post("/api/method/abort", Json::object(), 409);
  // The device is free again.
  Get("/api/menu?name=measVarBlock5_Menu");
}

// The configuration the page saves restores through the download's checks: the plan first (reads
// only), then the report per value.
TEST_F(Serve, ConfigurationIsSavedPlannedAndRestored) {
  Start(Device({{"HMISTATELOCKING", 1.0}}));
  const Json saved = Get("/api/configuration");
  ASSERT_EQ(saved["format"], "ddhost-configuration") << saved.dump();
  Json changed = saved;
  changed["values"]["SYSUNITMASSFLOW"] = 5;
  auto plan_reply =
      Client().Post("/api/configuration/plan", Headers(), changed.dump(), "application/json");
  ASSERT_TRUE(plan_reply);
  ASSERT_EQ(plan_reply->status, 200) << plan_reply->body;
  const Json plan = Json::parse(plan_reply->body);
  EXPECT_TRUE(plan["problems"].empty()) << plan.dump();
  // The unit, and the values the file holds in it, differ from the device's.
  std::vector<std::string> writes;
  for (const Json& v : plan["values"]) {
    if (v["action"] == "write") writes.push_back(v["name"]);
  }
  EXPECT_NE(std::find(writes.begin(), writes.end(), "SYSUNITMASSFLOW"), writes.end())
      << plan.dump();
  // The plan sent nothing but reads: the device still has its unit.
  const Json before = Get("/api/menu?name=sysUnitBlock5_Menu");
  EXPECT_EQ(before["entries"][0]["code"], 6);

  // The new unit rescales the current output's range: the loop current may move.
  const Json ask = Post("/api/configuration/restore", {{"document", changed}}, 409);
  EXPECT_FALSE(ask["confirm"].empty()) << ask.dump();
  const Json report =
      Post("/api/configuration/restore", {{"document", changed}, {"confirm", true}});
  EXPECT_FALSE(report["refused"].get<bool>()) << report.dump();
  bool written = false;
  for (const Json& v : report["values"]) {
    if (v["name"] == "SYSUNITMASSFLOW") written = v["result"] == "written";
  }
  EXPECT_TRUE(written) << report.dump();
  EXPECT_EQ(Get("/api/menu?name=sysUnitBlock5_Menu")["entries"][0]["code"], 5);

  Json broken = saved;
  broken["format"] = "something else";
  auto refused =
      Client().Post("/api/configuration/plan", Headers(), broken.dump(), "application/json");
  ASSERT_TRUE(refused);
  const Json problems = Json::parse(refused->body, nullptr, false).value("problems", Json::array());
  EXPECT_TRUE(refused->status != 200 || !problems.empty()) << refused->body;
}

// The page's frame log shows every frame once switched on, and the data of a frame that carries
// an access code only as **.
TEST_F(Serve, FrameLogMasksAccessCodes) {
  Start(Device());
  Post("/api/frames", {{"on", true}});
  std::vector<std::string> frames;
  std::string buffer;
  // Milliseconds since the epoch when the write was answered: its frames came before.
  std::optional<double> written_at;
  httplib::Client client = Client();
  client.Get(("/api/events?token=" + token_).c_str(), [&](const char* data, std::size_t size) {
    buffer.append(data, size);
    for (auto end = buffer.find("\n\n"); end != std::string::npos; end = buffer.find("\n\n")) {
      const std::string event = buffer.substr(0, end);
      buffer.erase(0, end + 2);
      const auto at = event.find("data: ");
      if (at == std::string::npos) continue;
      const Json body = Json::parse(event.substr(at + 6));
      if (event.find("event: frame\n") != std::string::npos) {
        frames.push_back(body["text"]);
      } else if (written_at && event.find("event: values\n") != std::string::npos &&
                 body["t"].get<double>() > *written_at) {
        return false;
      }
    }
    if (!written_at && !frames.empty()) {
      frames.clear();
      Post("/api/write", WriteOf("HMIACCESSCODE", "0"));
      written_at = static_cast<double>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                           std::chrono::system_clock::now().time_since_epoch())
                                           .count());
    }
    return true;
  });
  Post("/api/frames", {{"on", false}});
  int masked = 0;
  for (const std::string& frame : frames) {
    if (frame.find("**") != std::string::npos) ++masked;
  }
  // The write's requests and replies; the live readings around them show in full.
  EXPECT_GE(masked, 2) << frames.size() << " frames";
  EXPECT_GT(frames.size(), static_cast<std::size_t>(masked));
}

}  // namespace
