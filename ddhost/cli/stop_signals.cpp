// Stop signals noted instead of obeyed while the device is in a temporary state.
#include "stop_signals.hpp"

#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <iostream>
#include <vector>

namespace ddhost::cli {

namespace {

constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGPIPE};
constexpr std::size_t kCount = sizeof kStopSignals / sizeof kStopSignals[0];

// A signal handler can reach nothing but these.
volatile std::sig_atomic_t g_signal = 0;
volatile std::sig_atomic_t g_second_ends = 0;

struct sigaction g_previous[kCount];

/// What EndAsSignalled releases before the program ends (ReleaseAtSignalledEnd); touched on the
/// main thread only, never by a handler.
std::vector<std::function<void()>*>& PendingReleases() {
  static std::vector<std::function<void()>*> releases;
  return releases;
}

void OnSignal(int signal) {
  if (g_signal == 0) {
    g_signal = signal;
    return;
  }
  if (signal == SIGINT && g_second_ends != 0) {
    // SIGINT is blocked while its handler runs: the raise takes effect as the handler returns.
    struct sigaction plain {};
    plain.sa_handler = SIG_DFL;
    sigemptyset(&plain.sa_mask);
    sigaction(SIGINT, &plain, nullptr);
    raise(SIGINT);
  }
}

}  // namespace

StopGuard::StopGuard(SecondInterrupt second) {
  g_signal = 0;
  g_second_ends = second == SecondInterrupt::EndAtOnce ? 1 : 0;
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  // No SA_RESTART: a read that waits for a person must end when the signal comes.
  action.sa_flags = 0;
  for (std::size_t i = 0; i < kCount; ++i) sigaction(kStopSignals[i], &action, &g_previous[i]);
}

StopGuard::~StopGuard() {
  for (std::size_t i = 0; i < kCount; ++i) sigaction(kStopSignals[i], &g_previous[i], nullptr);
}

bool StopGuard::Requested() {
  return g_signal != 0;
}

int StopGuard::Signal() {
  return g_signal;
}

std::string StopGuard::SignalName(int signal) {
  switch (signal) {
    case SIGINT:
      return "SIGINT";
    case SIGTERM:
      return "SIGTERM";
    case SIGHUP:
      return "SIGHUP";
    case SIGPIPE:
      return "SIGPIPE";
    default:
      return "signal " + std::to_string(signal);
  }
}

void StopGuard::Forget() {
  g_signal = 0;
}

void StopGuard::EndAsSignalled() {
  const int signal = g_signal;
  if (signal == 0) return;
  // The latest hold first, as destructors would have released them.
  std::vector<std::function<void()>*>& releases = PendingReleases();
  while (!releases.empty()) {
    std::function<void()>* release = releases.back();
    releases.pop_back();
    (*release)();
  }
  std::cout.flush();
  std::cerr.flush();
  std::fflush(nullptr);
  struct sigaction plain {};
  plain.sa_handler = SIG_DFL;
  sigemptyset(&plain.sa_mask);
  sigaction(signal, &plain, nullptr);
  sigset_t unblock;
  sigemptyset(&unblock);
  sigaddset(&unblock, signal);
  sigprocmask(SIG_UNBLOCK, &unblock, nullptr);
  raise(signal);
  // A signal whose default is to be ignored would come back here; end as it asked.
  std::_Exit(128 + signal);
}

ReleaseAtSignalledEnd::ReleaseAtSignalledEnd(std::function<void()> release)
    : release_(std::move(release)) {
  PendingReleases().push_back(&release_);
}

ReleaseAtSignalledEnd::~ReleaseAtSignalledEnd() {
  std::vector<std::function<void()>*>& releases = PendingReleases();
  releases.erase(std::remove(releases.begin(), releases.end(), &release_), releases.end());
}

sigset_t BlockStopSignals() {
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);
  return signals;
}

void WaitForStopSignal(const sigset_t& signals) {
  int received = 0;
  while (sigwait(&signals, &received) != 0) {
  }
}

bool StopGuard::WaitForInput(int fd) {
  // The signals stay blocked from the look at the flag until ppoll waits, so that one arriving
  // in between interrupts the wait instead of being missed by it.
  sigset_t stop;
  sigset_t previous;
  sigemptyset(&stop);
  for (int signal : kStopSignals) sigaddset(&stop, signal);
  pthread_sigmask(SIG_BLOCK, &stop, &previous);
  while (!Requested()) {
    pollfd wait{fd, POLLIN, 0};
    const int ready = ::ppoll(&wait, 1, nullptr, &previous);
    if (ready > 0 || (ready < 0 && errno != EINTR)) break;
  }
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  return !Requested();
}

namespace {

/// Whether standard input holds read-ahead text that a wait on its descriptor would not see.
bool InputBuffered() {
#ifdef __GLIBC__
  return stdin->_IO_read_ptr < stdin->_IO_read_end;
#else
  return false;
#endif
}

}  // namespace

bool StopGuard::WaitForStandardInput() {
  return InputBuffered() || WaitForInput(STDIN_FILENO);
}

std::shared_ptr<MethodUi> TerminalDialogues(std::istream& in, std::ostream& out) {
  auto terminal = std::make_shared<TerminalUi>(in, out);
  terminal->SetWaitForAnswer(&StopGuard::WaitForStandardInput);
  return std::make_shared<StoppableUi>(terminal, out);
}

void StoppableUi::Show(const std::string& text) {
  if (!StopGuard::Requested()) return inner_->Show(text);
  out_ << text << '\n' << std::flush;
}

std::optional<std::string> StoppableUi::Prompt(const std::string& prompt,
                                               const std::string& variable) {
  if (StopGuard::Requested()) return std::nullopt;
  return inner_->Prompt(prompt, variable);
}

}  // namespace ddhost::cli
