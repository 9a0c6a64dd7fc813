// The device side of a serial HART link: a simulated or scripted device answering requests that
// come in over a serial port or a pseudo-terminal, so that a host can talk to it as to a modem.
#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <span>
#include <string>
#include <thread>

#include "hart/frame.hpp"
#include "hart/function_link.hpp"
#include "hart/serial_link.hpp"

namespace hart {

/// Both ends of a pseudo-terminal, in raw mode. A host opens `slave_path` as its serial port;
/// the device side reads and writes `master`.
struct PseudoTerminal {
  UniqueFd master;
  /// Keep it open while the device side serves: with no slave descriptor open, the master side
  /// sees a hang-up each time a host closes the port.
  UniqueFd slave;
  std::string slave_path;
};

/// Throws LinkError when the system has no pseudo-terminal to give.
PseudoTerminal OpenPseudoTerminal();

/// Answers HART requests on a port from a background thread. Requests are recognised as a real
/// device does: two or more preambles, delimiter 0x02 or 0x82, address, command, byte count, data,
/// checksum. A request with a bad checksum or a pause inside it is dropped without an answer;
/// other frames on the line are ignored.
class SerialDeviceServer {
 public:
  /// Gets each request from its delimiter on; returns the reply frame (preambles optional), or
  /// nothing to stay silent. Called from the server's thread only.
  using Device = FunctionLink::Device;

  struct Options {
    /// The reply goes out with at least this many preambles (0 to 20); a device that sends more
    /// keeps its own.
    int preambles = kDefaultPreambles;
    /// The longest pause between two characters of one request.
    std::chrono::milliseconds gap_timeout{100};
    /// Opening a port by path only: its rate.
    int baud = 1200;
    /// Told, from the server's thread, what went wrong: a device that threw (the request goes
    /// unanswered) or a port that failed (the server stops).
    std::function<void(const std::string&)> on_error;
  };

  /// Serves on an open descriptor (the master of a PseudoTerminal, say), taking it over.
  SerialDeviceServer(UniqueFd port, Device device, Options options);
  SerialDeviceServer(UniqueFd port, Device device)
      : SerialDeviceServer(std::move(port), std::move(device), Options{}) {}
  /// Opens a serial port as SerialLink does (exclusive, 8 data bits, odd parity). Throws
  /// LinkError.
  SerialDeviceServer(const std::string& path, Device device, Options options);

  SerialDeviceServer(const SerialDeviceServer&) = delete;
  SerialDeviceServer& operator=(const SerialDeviceServer&) = delete;
  ~SerialDeviceServer();

  /// Starts answering; throws std::logic_error while already running.
  void Start();
  /// Stops within a moment, also in the middle of a request; a no-op when not running.
  void Stop();
  /// False before Start, after Stop, and once the port has failed.
  bool running() const { return running_; }

 private:
  void Serve();
  void Answer(std::span<const std::uint8_t> request);
  void Report(const std::string& message) const;

  UniqueFd port_;
  Device device_;
  Options options_;
  UniqueFd wake_read_;
  UniqueFd wake_write_;
  std::thread thread_;
  std::atomic<bool> running_{false};
};

}  // namespace hart
