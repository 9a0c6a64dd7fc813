// The device side of the web workbench: one device run shared by every page, its requests one at a
// time, and what the pages are told about values, methods and frames.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "commands.hpp"
#include "ddhost/configuration.hpp"
#include "ddhost/describe.hpp"
#include "ddhost/menu_tree.hpp"
#include "device_run.hpp"

namespace ddhost::cli {

/// Events for the pages' live streams. Each event has a sequence number; a stream sends what came
/// after the last one it sent. Only the latest events are kept: a stream that falls behind skips.
class EventHub {
 public:
  struct Event {
    std::uint64_t seq = 0;
    std::string name;
    /// The language the event is rendered in; empty for events every page gets.
    std::string section;
    std::string data;
  };
  void Publish(const std::string& name, const Json& data, const std::string& section = "");
  /// Waits up to `timeout` for events after `after` that a page in `section` gets; moves `after`
  /// past everything looked at. Nothing once Close was called.
  std::vector<Event> Wait(std::uint64_t& after, const std::string& section,
                          std::chrono::milliseconds timeout);
  std::uint64_t Latest();
  void Close();
  bool Closed();
  /// Streams that are open, counted per language, so that live values are read only while a page
  /// looks at them and rendered only in the languages pages use.
  void Subscribe(const std::string& section);
  void Unsubscribe(const std::string& section);
  std::set<std::string> Sections();

 private:
  static constexpr std::size_t kKept = 400;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Event> events_;
  std::uint64_t next_ = 1;
  bool closed_ = false;
  std::map<std::string, int> subscribers_;
};

/// The answer to a request from a page: an HTTP status and a JSON body.
struct Reply {
  int status = 200;
  Json body;
};

/// The running or last method, as the pages see it.
struct MethodState {
  /// Grows with each change told to the pages, so that a page can drop a state older than the
  /// one it shows (a reply that overtook an event, or the other way round).
  int version = 0;
  bool running = false;
  std::string method;
  /// Counts the dialogues; an answer names the one it answers.
  int dialogue_seq = 0;
  /// The open dialogue: kind acknowledge, prompt or select, with its texts.
  std::optional<Json> dialogue;
  /// What the method showed after it was asked to abort (its abort path's reminders).
  std::vector<std::string> shown;
  /// How it ended: finished, aborted, refused or failed, with the message.
  std::optional<Json> outcome;
  bool abort_requested = false;
  std::optional<std::string> answer;
  bool answered = false;
};

class Workbench {
 public:
  /// Opens the device as every device command does; the run lives as long as the workbench.
  Workbench(const GlobalOptions& globals);
  ~Workbench();
  Workbench(const Workbench&) = delete;
  Workbench& operator=(const Workbench&) = delete;

  EventHub& hub() { return hub_; }
  /// The language section for a page's language code; nothing for an unknown one.
  std::optional<std::string> Section(const std::string& language) const;

  Reply Overview(const std::string& section);
  /// The menus and methods below root_menu (the offline tree when offline), without values.
  Reply Tree(const std::string& section);
  /// One menu's entries with values read from the device, one level of submenus opened.
  Reply Menu(const std::string& name, const std::string& section);
  /// Writes {"values": [{"name", "value"}], "confirm": bool} through the checks of ddhost write.
  Reply Write(const Json& request);
  Reply StartMethod(const std::string& name, const std::string& section);
  Reply Answer(int seq, const std::optional<std::string>& answer);
  Reply AbortMethod();
  Reply Method();
  /// The upload as a configuration document.
  Reply Upload();
  /// Checks a configuration document against the device; sends only reads.
  Reply PlanRestore(const std::string& document);
  /// Checks again and writes it; {"document": ..., "confirm": bool}.
  Reply Restore(const std::string& document, bool confirm);
  Reply SetFrameLog(bool on);

  /// Starts reading the live values for the pages that look at them.
  void StartLive(std::chrono::milliseconds period);
  /// Ends the live values and takes a running method's abort path; returns once both ended.
  void Stop();

 private:
  class WebDialogues;
  /// Holds the device for one request; nothing while a method runs or the device stays busy.
  std::optional<std::unique_lock<std::timed_mutex>> Hold(Reply& busy);
  Json StatusJson(const std::string& section);
  Json IdentityJson(const std::string& section);
  Json LiveJson(const std::string& section);
  Json EntryJson(const MenuNode& node, const std::string& section);
  void PublishMethod();
  void LiveLoop(std::chrono::milliseconds period);
  void RunMethodThread(std::string name);
  /// The download plan of a configuration document sent by the page, checked as a file is.
  DownloadPlan PlanFromDocument(const std::string& document);

  GlobalOptions globals_;
  DeviceRun run_;
  std::vector<std::string> trend_variables_;
  /// One request to the device at a time: pages, live values and a method run.
  std::timed_mutex device_mutex_;
  EventHub hub_;
  std::atomic<bool> frame_log_{false};
  std::atomic<bool> stopping_{false};

  std::mutex method_mutex_;
  std::condition_variable method_changed_;
  MethodState method_;
  std::thread method_thread_;
  std::thread live_thread_;
  std::filesystem::path scratch_dir_;
};

}  // namespace ddhost::cli
