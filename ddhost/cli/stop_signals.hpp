// Stopping safely: what ddhost does when it is asked to end while the device is in a state that
// must be undone first (a download with its access lock opened, a method between its steps).
#pragma once

#include <csignal>
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>

#include "ddhost/session.hpp"

namespace ddhost::cli {

/// While a StopGuard lives, SIGINT, SIGTERM, SIGHUP and SIGPIPE (a terminal that went away, a
/// reader of the output that went away) do not end the program: the first of them is noted, and
/// the command looks at Requested() before each step that would change the device, runs its
/// restore path and then calls EndAsSignalled(). Blocking reads of the terminal are interrupted
/// (the handlers are installed without SA_RESTART), so that a dialogue that waits for an answer
/// ends at once. One guard at a time; the previous dispositions come back with its end.
class StopGuard {
 public:
  enum class SecondInterrupt {
    /// A second signal changes nothing: the restore path must finish (the access lock).
    Wait,
    /// A second SIGINT ends the program at once, as a person pressing Ctrl-C again asks.
    EndAtOnce,
  };

  explicit StopGuard(SecondInterrupt second = SecondInterrupt::Wait);
  ~StopGuard();
  StopGuard(const StopGuard&) = delete;
  StopGuard& operator=(const StopGuard&) = delete;

  /// Whether a stop signal arrived since the guard began (or since Forget).
  static bool Requested();
  /// The signal that arrived first; 0 when none did.
  static int Signal();
  /// "SIGTERM" and so on, for messages.
  static std::string SignalName(int signal);
  /// Forgets a SIGINT that was dealt with (the shell cancels a line or a method and goes on).
  static void Forget();

  /// When the noted signal is one that ends the program (anything but a SIGINT the caller means
  /// to forget), flushes the standard streams, puts the default disposition back and raises the
  /// signal again, so that the parent (a shell, timeout, a service manager) sees the program end
  /// by it. Returns when no signal was noted.
  static void EndAsSignalled();

  /// Waits until `fd` has input (or an end or error to report); false as soon as a stop signal
  /// is noted, also one that came just before the wait began.
  static bool WaitForInput(int fd);
  /// WaitForInput for standard input, counting text that its stream has read ahead already.
  static bool WaitForStandardInput();
};

/// For a program that serves until it is told to stop: blocks SIGINT and SIGTERM in this thread
/// and in every thread it starts from now on, so that no worker thread takes them, and gives back
/// the set for WaitForStopSignal.
sigset_t BlockStopSignals();
/// Waits on the main thread until one of `signals` (from BlockStopSignals) arrives.
void WaitForStopSignal(const sigset_t& signals);

/// While it lives, `release` runs when StopGuard::EndAsSignalled ends the program, which skips
/// the destructors: for holds that must not outlive the program in the file system (the
/// simulated device's lock file). Made and ended on the main thread.
class ReleaseAtSignalledEnd {
 public:
  explicit ReleaseAtSignalledEnd(std::function<void()> release);
  ~ReleaseAtSignalledEnd();
  ReleaseAtSignalledEnd(const ReleaseAtSignalledEnd&) = delete;
  ReleaseAtSignalledEnd& operator=(const ReleaseAtSignalledEnd&) = delete;

 private:
  std::function<void()> release_;
};

/// Dialogues with the person at the terminal (standard input and output) that end as soon as a
/// stop signal comes, and show what the abort path says without waiting.
std::shared_ptr<MethodUi> TerminalDialogues(std::istream& in, std::ostream& out);

/// Method dialogues that stop waiting once a stop signal came: what the abort path shows is
/// printed without waiting for Enter, and a prompt gets no answer.
class StoppableUi final : public MethodUi {
 public:
  StoppableUi(std::shared_ptr<MethodUi> inner, std::ostream& out)
      : inner_(std::move(inner)), out_(out) {}
  void Show(const std::string& text) override;
  std::optional<std::string> Prompt(const std::string& prompt,
                                    const std::string& variable) override;
  bool AbortRequested() const override { return inner_->AbortRequested(); }

 private:
  std::shared_ptr<MethodUi> inner_;
  std::ostream& out_;
};

}  // namespace ddhost::cli
