// ddhost serve: the HTTP side of the web workbench. Every request must carry the access token that
// the printed address holds, and come for this server's own host name and origin.
#include <CLI/CLI.hpp>

#include "commands.hpp"
#include "subcommands.hpp"

#include <arpa/inet.h>
#include <sys/random.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <iostream>
#include <set>
#include <string>
#include <string_view>
#include <thread>

#include <httplib.h>

#include "ddhost/values.hpp"
#include "device_run.hpp"
#include "serve_assets.hpp"
#include "serve_workbench.hpp"
#include "stop_signals.hpp"

namespace ddhost::cli {
namespace {

// Page requests carry the token in this header. The address form is accepted only for the GET
// paths listed in Refusal.
constexpr const char* kTokenHeader = "X-Ddhost-Token";

// The defaults listen on loopback port 8080 and read live values every 500 ms.
struct ServeArgs {
  std::string listen = "127.0.0.1:8080";
  int period_ms = 500;
};

// Builds 24 random bytes into 48 lowercase hex characters. The loop repeats because getrandom may
// return fewer bytes than asked. A return of zero or below throws, and then no server starts.
std::string RandomToken() {
  unsigned char bytes[24];
  std::size_t got = 0;
  while (got < sizeof bytes) {
    const ssize_t n = ::getrandom(bytes + got, sizeof bytes - got, 0);
    if (n <= 0) throw std::runtime_error("no random bytes for the access token");
    got += static_cast<std::size_t>(n);
  }
  static constexpr char kHex[] = "0123456789abcdef";
  std::string token;
  for (unsigned char b : bytes) {
    // High nibble first, so the byte 0xA7 becomes "a7".
    token += kHex[b >> 4];
    token += kHex[b & 15];
  }
  return token;
}

/// Compares in time that does not depend on where the texts differ.
bool SameSecret(std::string_view a, std::string_view b) {
  // Only texts of equal length reach the loop. There, every byte pair is XORed into differ, so the
  // loop runs to the end wherever the first difference lies.
  if (a.size() != b.size()) return false;
  unsigned char differ = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    differ |= static_cast<unsigned char>(a[i] ^ b[i]);
  }
  return differ == 0;
}

bool IsLoopback(const std::string& host) {
  if (host == "localhost" || host == "::1") return true;
  in_addr v4{};
  return ::inet_pton(AF_INET, host.c_str(), &v4) == 1 && (ntohl(v4.s_addr) >> 24) == 127;
}

// Only these two exact texts count as the any-address form.
bool IsWildcard(const std::string& host) {
  return host == "0.0.0.0" || host == "::";
}

// Addresses with a colon are bracketed as the Host header writes them. ("::1", 8080) gives
// "[::1]:8080".
std::string HostPortText(const std::string& host, int port) {
  return (host.find(':') != std::string::npos ? "[" + host + "]" : host) + ":" +
         std::to_string(port);
}

/// The Host headers under which this server is reached: the address it listens on, and on
/// loopback the other loopback names. A page that a DNS name led to carries that name and is
/// refused, whatever the name's address is.
class Gate {
 public:
  // The allowed Host values are built once, from the port actually bound.
  Gate(std::string token, const std::string& host, int port) : token_(std::move(token)) {
    hosts_.insert(HostPortText(host, port));
    if (IsLoopback(host)) {
      hosts_.insert(HostPortText("127.0.0.1", port));
      hosts_.insert(HostPortText("localhost", port));
      hosts_.insert(HostPortText("::1", port));
    }
    // Listening on every address accepts any non-empty Host, since the name a client uses cannot
    // be known in advance.
    any_host_ = IsWildcard(host);
  }

  /// Why a request is refused; nothing when it may pass.
  std::optional<std::pair<int, std::string>> Refusal(const httplib::Request& request) const {
    // The checks run in order Host, Origin, then token, and the first failure decides the status:
    // 421, 403 or 401.
    const std::string host = request.get_header_value("Host");
    const bool host_ok = any_host_ ? !host.empty() : hosts_.count(host) > 0;
    if (!host_ok) {
      return std::pair(421, "this server answers only under the address it printed");
    }
    if (request.has_header("Origin") && request.get_header_value("Origin") != "http://" + host) {
      return std::pair(403, "requests from other sites are refused");
    }
    std::string given = request.get_header_value(kTokenHeader);
    // Only what a page cannot send with a header carries the token in the address: the page
    // itself, its files and the event stream.
    if (given.empty() && request.method == "GET" &&
        (request.path == "/" || request.path.rfind("/assets/", 0) == 0 ||
         request.path == "/api/events")) {
      // The query's token is used only when the header is empty and the request is one of these
      // GETs. Any other request without the header fails the comparison below.
      given = request.get_param_value("token");
    }
    // RandomToken always gives 48 characters, so an empty or missing token fails on its length.
    if (!SameSecret(given, token_)) {
      return std::pair(401,
                       "the access token is missing or wrong; open the address that ddhost "
                       "serve printed, with its ?token=...");
    }
    return std::nullopt;
  }

 private:
  std::string token_;
  std::set<std::string> hosts_;
  bool any_host_ = false;
};

// Invalid UTF-8 in the reply is replaced rather than letting dump throw.
void SendJson(httplib::Response& response, const Reply& reply) {
  response.status = reply.status;
  response.set_content(reply.body.dump(-1, ' ', false, Json::error_handler_t::replace),
                       "application/json");
}

// Failure is signalled by a null result with refusal filled in. Because a valid body must be an
// object, a body of literal null is refused too, and callers can test is_null alone.
Json ParseBody(const httplib::Request& request, Reply& refusal) {
  Json body = Json::parse(request.body, nullptr, false);
  if (body.is_discarded() || !body.is_object()) {
    refusal = {400, {{"error", "the request body must be a JSON object"}}};
    return nullptr;
  }
  return body;
}

/// The page's language section from ?lang=; the server's --lang without it.
std::optional<std::string> SectionOf(Workbench& bench, const httplib::Request& request,
                                     Reply& refusal) {
  // An empty or missing ?lang= is passed on to the workbench, which the comment above says falls
  // back to --lang.
  const std::string lang = request.get_param_value("lang");
  std::optional<std::string> section = bench.Section(lang);
  if (!section) {
    refusal = {400, {{"error", "unknown language \"" + lang + "\"; use en, de, fr, it or ja"}}};
  }
  return section;
}

void Route(httplib::Server& server, Workbench& bench, const std::string& token) {
  // The page is served only here, with each "__TOKEN__" marker replaced, so the page's own
  // requests can send the token.
  server.Get("/", [token](const httplib::Request&, httplib::Response& response) {
    const web::Asset* page = web::FindAsset("/index.html");
    std::string html(page->data);
    // The page's own files and requests carry the token; the token is plain hex.
    for (std::size_t at = html.find("__TOKEN__"); at != std::string::npos;
         at = html.find("__TOKEN__", at)) {
      // 9 is the length of "__TOKEN__". The search resumes where the token was written, which
      // works because the hex token cannot contain the marker.
      html.replace(at, 9, token);
    }
    response.set_content(html, std::string(page->type) + "; charset=utf-8");
  });
  // The pattern allows no slash, so only names directly under "/assets/" are looked up in the
  // asset table.
  server.Get(R"(/assets/([A-Za-z0-9._-]+))", [](const httplib::Request& request,
                                                httplib::Response& response) {
    const web::Asset* asset = web::FindAsset("/" + request.matches[1].str());
    // index.html is refused here, so the page is only served through "/" with its token in place.
    if (asset == nullptr || asset->path == "/index.html") {
      response.status = 404;
      return;
    }
    response.set_content(std::string(asset->data), std::string(asset->type) + "; charset=utf-8");
  });

  // Wraps a handler that needs a language section. An unknown ?lang= is answered with the 400
  // refusal, and the handler is never called.
  auto with_section = [&bench](auto handler) {
    return [&bench, handler](const httplib::Request& request, httplib::Response& response) {
      Reply refusal;
      std::optional<std::string> section = SectionOf(bench, request, refusal);
      SendJson(response, section ? handler(request, *section) : refusal);
    };
  };
  server.Get("/api/overview", with_section([&bench](const httplib::Request&, const std::string& s) {
               return bench.Overview(s);
             }));
  server.Get("/api/tree", with_section([&bench](const httplib::Request&, const std::string& s) {
               return bench.Tree(s);
             }));
  server.Get(
      "/api/menu", with_section([&bench](const httplib::Request& request, const std::string& s) {
        // Without ?name= the root menu is served.
        const std::string name =
            request.has_param("name") ? request.get_param_value("name") : std::string("root_menu");
        return bench.Menu(name, s);
      }));
  server.Post("/api/write", [&bench](const httplib::Request& request, httplib::Response& response) {
    Reply refusal;
    Json body = ParseBody(request, refusal);
    SendJson(response, body.is_null() ? refusal : bench.Write(body));
  });
  server.Post("/api/method/start",
              with_section([&bench](const httplib::Request& request, const std::string& s) {
                Reply refusal;
                Json body = ParseBody(request, refusal);
                if (body.is_null()) return refusal;
                if (!body.contains("name") || !body["name"].is_string()) {
                  return Reply{400, {{"error", "name the method to run: {\"name\": ...}"}}};
                }
                return bench.StartMethod(body["name"], s);
              }));
  server.Post(
      "/api/method/answer", [&bench](const httplib::Request& request, httplib::Response& response) {
        Reply refusal;
        Json body = ParseBody(request, refusal);
        if (body.is_null()) return SendJson(response, refusal);
        // "seq" must be an integer. A missing or non-string "answer" is passed on as no answer.
        if (!body.contains("seq") || !body["seq"].is_number_integer()) {
          return SendJson(
              response,
              {400, {{"error", "name the dialogue answered: {\"seq\": N, \"answer\": ...}"}}});
        }
        std::optional<std::string> answer;
        if (body.contains("answer") && body["answer"].is_string()) answer = body["answer"];
        SendJson(response, bench.Answer(body["seq"], answer));
      });
  server.Post("/api/method/abort", [&bench](const httplib::Request&, httplib::Response& response) {
    SendJson(response, bench.AbortMethod());
  });
  server.Get("/api/method", [&bench](const httplib::Request&, httplib::Response& response) {
    SendJson(response, bench.Method());
  });
  server.Get("/api/configuration", [&bench](const httplib::Request&, httplib::Response& response) {
    SendJson(response, bench.Upload());
  });
  server.Post("/api/configuration/plan",
              [&bench](const httplib::Request& request, httplib::Response& response) {
                // The raw body text goes to the planner unparsed, unlike the other POST requests.
                SendJson(response, bench.PlanRestore(request.body));
              });
  server.Post("/api/configuration/restore", [&bench](const httplib::Request& request,
                                                     httplib::Response& response) {
    Reply refusal;
    Json body = ParseBody(request, refusal);
    if (body.is_null()) return SendJson(response, refusal);
    if (!body.contains("document")) {
      return SendJson(response, {400, {{"error", "give the file: {\"document\": ...}"}}});
    }
    // The document is serialised back to text for the restore. Without "confirm" it is false.
    SendJson(response, bench.Restore(body["document"].dump(), body.value("confirm", false)));
  });
  server.Post("/api/frames",
              [&bench](const httplib::Request& request, httplib::Response& response) {
                Reply refusal;
                Json body = ParseBody(request, refusal);
                if (body.is_null()) return SendJson(response, refusal);
                // Without "on" the frame log is switched off.
                SendJson(response, bench.SetFrameLog(body.value("on", false)));
              });
  server.Get("/api/events", [&bench](const httplib::Request& request, httplib::Response& response) {
    Reply refusal;
    std::optional<std::string> section = SectionOf(bench, request, refusal);
    if (!section) return SendJson(response, refusal);
    // Each stream subscribes its section here and unsubscribes in the release callback below, so
    // the counts stay paired.
    bench.hub().Subscribe(*section);
    // Starts at the hub's latest sequence when the stream opens. Being shared, it is the one
    // counter every call of the provider passes to Wait.
    auto last = std::make_shared<std::uint64_t>(bench.hub().Latest());
    response.set_header("Cache-Control", "no-store");
    response.set_chunked_content_provider(
        "text/event-stream",
        [&bench, section = *section, last, first = true](std::size_t,
                                                         httplib::DataSink& sink) mutable {
          if (first) {
            // The current method state at once, so that a page opened during a method shows
            // its dialogue.
            first = false;
            // "retry: 1000" tells the browser to reconnect after 1000 ms if the stream drops.
            const std::string hello =
                "retry: 1000\n\nevent: method\ndata: " +
                bench.Method().body.dump(-1, ' ', false, Json::error_handler_t::replace) + "\n\n";
            if (!sink.write(hello.data(), hello.size())) return false;
          }
          std::vector<EventHub::Event> events =
              bench.hub().Wait(*last, section, std::chrono::milliseconds(2000));
          // Once the hub is closed, the stream ends cleanly instead of waiting again.
          if (bench.hub().Closed()) {
            sink.done();
            return true;
          }
          std::string out;
          for (const EventHub::Event& event : events) {
            out += "id: " + std::to_string(event.seq) + "\nevent: " + event.name +
                   "\ndata: " + event.data + "\n\n";
          }
          // A comment line keeps the connection alive and finds a page that went away.
          if (out.empty()) out = ": idle\n\n";
          // A failed write returns false, which ends the stream and runs the release callback.
          return sink.write(out.data(), out.size());
        },
        [&bench, section = *section](bool) { bench.hub().Unsubscribe(section); });
  });
}

// The options are checked, the listening socket is bound and the Gate is built with the bound
// port. The routes are then set up and the address printed. The server runs on its own thread
// until StopGuard sees a signal.
int RunServe(const GlobalOptions& globals, const ServeArgs& args) {
  HostPort where = ParseHostPort(args.listen, 0, [&](const std::string& why) {
    return InputError("--listen " + args.listen + ": " + why +
                      "; give ADDRESS:PORT, e.g. 127.0.0.1:8080 (port 0 picks a free one)");
  });
  // The period must lie from 100 to 60000 ms.
  if (args.period_ms < 100 || args.period_ms > 60000) {
    throw InputError("--period " + std::to_string(args.period_ms) +
                     ": give the live values' period in milliseconds, from 100 to 60000");
  }
  // With no port given, 8080 is used. An explicit port 0 binds any free port.
  const int wanted_port = where.port.value_or(8080);
  // A signal ends the server after a running method took its abort path.
  StopGuard guard;
  Workbench bench(globals);
  httplib::Server server;
  // Up to 24 worker threads. A long-lived event stream keeps one of them busy while it waits.
  server.new_task_queue = [] { return new httplib::ThreadPool(24); };
  // Request bodies are limited to 4 MiB.
  server.set_payload_max_length(4 * 1024 * 1024);
  const std::string token = RandomToken();
  int port = 0;
  if (wanted_port == 0) {
    port = server.bind_to_any_port(where.host);
  } else {
    // bind_to_port answers only true or false, so -1 marks a failure for the check below.
    port = server.bind_to_port(where.host, wanted_port) ? wanted_port : -1;
  }
  if (port <= 0) {
    throw InputError("--listen " + args.listen + ": cannot listen there (" +
                     std::string(std::strerror(errno)) +
                     "); choose another port, or port 0 to have a free one picked");
  }
  const Gate gate(token, where.host, port);
  // The headers are set before the Gate check, so refusals carry them as well.
  server.set_pre_routing_handler([&gate](const httplib::Request& request,
                                         httplib::Response& response) {
    response.set_header("Cache-Control", "no-store");
    response.set_header("Referrer-Policy", "no-referrer");
    response.set_header("X-Content-Type-Options", "nosniff");
    response.set_header("Content-Security-Policy",
                        "default-src 'self'; style-src 'self' 'unsafe-inline'; img-src 'self' "
                        "data: blob:; frame-ancestors 'none'; base-uri 'none'; form-action 'none'");
    // Returning Handled sends the refusal and no route runs.
    if (auto refusal = gate.Refusal(request)) {
      SendJson(response, {refusal->first, {{"error", refusal->second}}});
      return httplib::Server::HandlerResponse::Handled;
    }
    return httplib::Server::HandlerResponse::Unhandled;
  });
  Route(server, bench, token);

  if (!IsLoopback(where.host)) {
    std::cerr << "ddhost: warning: serving on " << where.host
              << ", which is not a loopback address: other machines can reach the device "
                 "through this server, and its traffic is not encrypted; anyone who learns "
                 "the address with its token can change the device\n";
  }
  const std::string shown_host = IsWildcard(where.host) ? "127.0.0.1" : where.host;
  std::cout << "ddhost serve: open http://" << HostPortText(shown_host, port) << "/?token=" << token
            << "\nPress Ctrl-C to stop." << std::endl;
  // Live reading starts before the listener thread, so the first clients find values being read.
  bench.StartLive(std::chrono::milliseconds(args.period_ms));
  // listen_after_bind blocks, so it runs on its own thread while this one polls StopGuard every
  // 100 ms.
  std::thread listener([&server] { server.listen_after_bind(); });
  while (!StopGuard::Requested()) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  // The workbench stops before the server, then the listener thread is joined before the stop is
  // reported.
  bench.Stop();
  server.stop();
  listener.join();
  std::cerr << "ddhost: stopped by " << StopGuard::SignalName(StopGuard::Signal()) << '\n';
  // SIGINT ends with kExitOk. Any other signal ends the process through StopGuard::EndAsSignalled.
  if (StopGuard::Signal() != SIGINT) StopGuard::EndAsSignalled();
  return kExitOk;
}

Subcommand AddServe(CLI::App& app, const GlobalOptions& globals) {
  auto args = std::make_shared<ServeArgs>();
  CLI::App* serve = app.add_subcommand(
      "serve",
      "Serve a web workbench for the device (menus, live values and trends, edits, methods, "
      "configuration) until Ctrl-C; prints the address to open, with its access token");
  serve
      ->add_option("--listen", args->listen,
                   "The address and port to serve on (default 127.0.0.1:8080, loopback only; "
                   "port 0 picks a free one)")
      ->type_name("ADDRESS:PORT");
  serve
      ->add_option("--period", args->period_ms,
                   "How often the live values are read, in milliseconds (default 500)")
      ->type_name("MS");
  // globals is captured by reference and must outlive the run.
  return {.command = serve, .run = [&globals, args] { return RunServe(globals, *args); }};
}

}  // namespace

// Registers serve at its position in the subcommand list.
const SubcommandRegistration kServe{kServePosition, AddServe};

}  // namespace ddhost::cli
