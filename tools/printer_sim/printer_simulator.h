// PrinterSimulator: a networked thermal printer of the family, over real sockets.
//
// - Discovery: answers "DIAGNOSTIC REPORT NETBROADCAST\r\n" on UDP 22368 with a
//   "NET BROADCAST" answer built from its state, sent to the requester's address.
// - Raw printing: accepts jobs on TCP 9100 at each address of a linked interface; every
//   job is kept (Jobs()).
// - USB: serves the printer's USB channel on a TCP endpoint (the simulated machine's
//   USB printer is backed by it, see UsbEndpointFrame below): the "DIAGNOSTIC REPORT"
//   queries, the NET and WLAN commands, and the restart bytes ESC ! R CR LF, after
//   which the printer is unreachable (USB, discovery and port 9100) for the restart
//   time and then comes back with the written settings, its new addresses included.
// - Switches: slow (every answer delayed), silent (no answer at all), garbage (answers
//   are noise), link down (no network: no discovery, no port 9100, link states 0).
//
// The frames of the USB endpoint, one exchange per connection:
//   request: 1 byte kind ('O' open, 'W' write), 4 bytes length (little endian), bytes
//   reply:   1 byte status (1 reachable, 0 restarting or gone), 4 bytes length, bytes
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/sockets.h"

namespace velmora::printer_sim {

inline constexpr uint16_t kDiscoveryPort = 22368;
inline constexpr uint16_t kRawPort = 9100;
inline constexpr uint32_t kMaxFrame = 1 << 20;

struct Interface {
  int linked = 1;
  int dhcp = 1;
  std::string ip;       // the address in use
  std::string mask = "255.255.255.0";
  std::string gateway = "0.0.0.0";
  std::string mac;
  std::string dhcpIp;   // what DHCP hands out
  std::string hostName;
};

struct PrinterState {
  std::string model = "VL-430T";
  std::string firmware = "V1.0.3";
  std::string serial = "SN0001";
  Interface wired;
  Interface wireless;
  std::string ssid;
  std::string password;
};

struct Switches {
  uint32_t slowMs = 0;  // delay before every answer
  bool silent = false;
  bool garbage = false;
  bool linkDown = false;
};

struct SimulatorOptions {
  PrinterState state;
  // Where discovery listens ("0.0.0.0" takes broadcasts).
  std::string discoveryAddress = "0.0.0.0";
  uint16_t discoveryPort = kDiscoveryPort;
  // The USB endpoint (port 0: any free port; UsbPort() tells it).
  std::string usbAddress = "127.0.0.1";
  uint16_t usbPort = 0;
  uint16_t rawPort = kRawPort;
  uint32_t restartMs = 3000;
  bool neverComesBack = false;  // after a restart the printer stays unreachable
  // Milliseconds for the restart's duration: the steady clock unless a test gives its
  // own (an in-process simulator on the test's manual clock).
  std::function<uint64_t()> now;
};

class PrinterSimulator {
 public:
  PrinterSimulator(platform::Sockets& sockets, SimulatorOptions options);
  ~PrinterSimulator();
  PrinterSimulator(const PrinterSimulator&) = delete;
  PrinterSimulator& operator=(const PrinterSimulator&) = delete;

  // Opens the endpoints and starts the threads; false with a reason when one cannot bind.
  bool Start(std::string& error);
  void Stop();

  uint16_t UsbPort() const { return usbPort_; }
  uint16_t DiscoveryPort() const { return discoveryPort_; }
  PrinterState State();
  void SetSwitches(const Switches& switches);
  // Every command line and restart the USB side took, in order ("<restart>" for the bytes).
  std::vector<std::string> Commands();
  std::vector<std::string> Jobs();
  uint64_t DiscoveryAnswers() const { return answers_; }
  bool Restarting();

  // The printer side, without sockets (also for fuzzing and benchmarks).
  // The reply bytes to one USB write (none for commands and the restart).
  std::vector<uint8_t> OnUsbWrite(const std::vector<uint8_t>& data);
  // The discovery answer for a request, or nothing.
  std::vector<uint8_t> OnDiscovery(const std::vector<uint8_t>& request);

 private:
  void DiscoveryLoop();
  void UsbLoop();
  void RawLoop();
  // Opens the port 9100 listeners the state calls for now (lock held); the ones no
  // longer wanted are retired and closed by the raw loop.
  void UpdateRawListenersLocked();
  uint64_t NowMs() const;
  void ServeUsb(platform::SocketHandle client);
  void CloseRawListeners();
  std::string AnswerText(const PrinterState& s);
  std::string QueryReply(const std::string& query, bool& known);
  void Command(const std::string& line);
  bool ReachableLocked();
  std::vector<uint8_t> Garbage();

  platform::Sockets& sockets_;
  SimulatorOptions options_;
  std::mutex mutex_;
  PrinterState state_;
  PrinterState pending_;  // what the written commands set; applied by the restart
  Switches switches_;
  std::vector<std::string> commands_;
  std::vector<std::string> jobs_;
  uint64_t restartEndsAt_ = 0;  // steady milliseconds; 0 = not restarting
  bool gone_ = false;
  uint32_t noise_ = 0x9E3779B9u;
  std::atomic<uint64_t> answers_{0};
  std::atomic<bool> running_{false};
  platform::SocketHandle udp_ = platform::kNoSocket;
  platform::SocketHandle usb_ = platform::kNoSocket;
  std::vector<platform::SocketHandle> raw_;
  std::vector<std::string> rawAddresses_;
  std::vector<platform::SocketHandle> retired_;
  uint16_t usbPort_ = 0;
  uint16_t discoveryPort_ = 0;
  std::vector<std::thread> threads_;
};

// Reads the simulator's command line ("--model X", "--wired-ip A", ...); false with a
// reason for an unknown or incomplete option.
bool ParseSimulatorArguments(const std::vector<std::string>& args, SimulatorOptions& options, Switches& switches,
                             std::string& error);
std::string SimulatorUsage();

}  // namespace velmora::printer_sim
