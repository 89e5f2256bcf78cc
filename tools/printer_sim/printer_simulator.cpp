/*
 * Runs the simulated printer on three background threads over the injected sockets: a UDP
 * discovery responder, a framed TCP "USB" endpoint that takes command and query lines, and raw TCP
 * listeners on the linked interfaces' addresses that collect print jobs. mutex_ guards the shared
 * state: state_ is what the printer reports, while commands edit pending_, which only replaces
 * state_ when a restart ends. Start opens every socket before it starts the threads. Stop clears
 * running_, joins the threads and only then closes the sockets. Switches change the answers:
 * silent, garbage, slow or link down.
 */
#include "printer_simulator.h"

#include <chrono>

namespace velmora::printer_sim {
namespace {

using platform::kNoSocket;
using platform::kOk;
using platform::SocketAddress;
using platform::SocketHandle;

// The exact payload that starts a restart, but only when a USB write frame carries these five
// bytes and nothing else.
constexpr uint8_t kRestart[5] = {0x1B, 0x21, 0x52, 0x0D, 0x0A};
constexpr std::string_view kQueryPrefix = "DIAGNOSTIC REPORT ";
// Discovery compares the whole datagram, CRLF included, so any other text gets no answer.
constexpr std::string_view kDiscoveryRequest = "DIAGNOSTIC REPORT NETBROADCAST\r\n";

uint64_t SteadyMs() {
  return static_cast<uint64_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
          .count());
}

// The quoted parts of a command line: "NET IP \"a\",\"b\",\"c\"" -> a, b, c.
std::vector<std::string> QuotedParts(const std::string& line) {
  // An opening quote with no closing quote ends the scan: "NET IP \"a\",\"b" yields only a.
  std::vector<std::string> parts;
  size_t i = 0;
  while ((i = line.find('"', i)) != std::string::npos) {
    size_t end = line.find('"', i + 1);
    if (end == std::string::npos) break;
    parts.push_back(line.substr(i + 1, end - i - 1));
    i = end + 1;
  }
  return parts;
}

// Everything between the first and the last double quote (a quote inside stays).
std::string Quoted(const std::string& line) {
  size_t first = line.find('"');
  size_t last = line.rfind('"');
  // With a single quote, last equals first and the result is empty.
  if (first == std::string::npos || last <= first) return {};
  return line.substr(first + 1, last - first - 1);
}

// Fails on an error, a timeout or a zero-byte receive (peer closed), so a short frame never yields
// partial data.
bool ReceiveExact(platform::Sockets& sockets, SocketHandle socket, uint8_t* out, uint32_t size) {
  uint32_t got = 0;
  while (got < size) {
    uint32_t n = 0;
    if (sockets.Receive(socket, std::span<uint8_t>(out + got, size - got), 5000, n) != kOk || n == 0) return false;
    got += n;
  }
  return true;
}

void PutLength(std::vector<uint8_t>& out, uint32_t n) {
  // Little-endian, the same order ServeUsb decodes: 0x01020304 is pushed as 04 03 02 01.
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(n >> (8 * i)));
}

}  // namespace

uint64_t PrinterSimulator::NowMs() const { return options_.now ? options_.now() : SteadyMs(); }

// state_ and pending_ both start as a copy of options_.state.
PrinterSimulator::PrinterSimulator(platform::Sockets& sockets, SimulatorOptions options)
    : sockets_(sockets), options_(std::move(options)), state_(options_.state), pending_(options_.state) {}

PrinterSimulator::~PrinterSimulator() { Stop(); }

// Each failure after a socket opens calls Stop, which closes what is open. threads_ is still empty
// at that point, so nothing is joined.
bool PrinterSimulator::Start(std::string& error) {
  uint32_t ip = 0;
  if (!platform::ParseIpv4(options_.discoveryAddress, ip)) {
    error = "not an IPv4 address: " + options_.discoveryAddress;
    return false;
  }
  if (sockets_.OpenUdp(udp_) != kOk) {
    error = "cannot make the discovery socket";
    return false;
  }
  sockets_.SetReuseAddress(udp_, true);
  if (uint32_t e = sockets_.Bind(udp_, {ip, options_.discoveryPort}); e != kOk) {
    error = "cannot bind UDP " + options_.discoveryAddress + ":" + std::to_string(options_.discoveryPort) +
            " (error " + std::to_string(e) + ")";
    Stop();
    return false;
  }
  SocketAddress bound;
  // With a configured port of 0 the bound port is the one the system chose.
  if (sockets_.LocalAddress(udp_, bound) == kOk) discoveryPort_ = bound.port;
  uint32_t usbIp = 0;
  if (!platform::ParseIpv4(options_.usbAddress, usbIp) || sockets_.OpenTcp(usb_) != kOk) {
    error = "cannot make the USB endpoint";
    Stop();
    return false;
  }
  sockets_.SetReuseAddress(usb_, true);
  SocketAddress local;
  if (uint32_t e = sockets_.Bind(usb_, {usbIp, options_.usbPort}); e != kOk || sockets_.Listen(usb_, 8) != kOk ||
                                                                    sockets_.LocalAddress(usb_, local) != kOk) {
    error = "cannot listen on the USB endpoint " + options_.usbAddress + ":" + std::to_string(options_.usbPort) +
            " (error " + std::to_string(e) + ")";
    Stop();
    return false;
  }
  // The actual listening port, the one the program prints as "ready usb=".
  usbPort_ = local.port;
  // Set before the threads start, because every loop exits at once while running_ is false.
  running_ = true;
  {
    std::lock_guard lock(mutex_);
    // Opens the raw listeners before RawLoop takes its first snapshot.
    UpdateRawListenersLocked();
  }
  threads_.emplace_back([this] { DiscoveryLoop(); });
  threads_.emplace_back([this] { UsbLoop(); });
  threads_.emplace_back([this] { RawLoop(); });
  return true;
}

void PrinterSimulator::Stop() {
  // Cleared first so the loops leave within their wait timeouts. The UDP shutdown also wakes a
  // pending ReceiveFrom. Joining before closing keeps threads from using closed handles, and a
  // repeat call does nothing more because the handles are reset to kNoSocket.
  running_ = false;
  if (udp_ != kNoSocket) sockets_.Shutdown(udp_);
  for (std::thread& t : threads_) t.join();
  threads_.clear();
  if (udp_ != kNoSocket) sockets_.Close(udp_);
  if (usb_ != kNoSocket) sockets_.Close(usb_);
  udp_ = usb_ = kNoSocket;
  CloseRawListeners();
}

PrinterState PrinterSimulator::State() {
  std::lock_guard lock(mutex_);
  // Applies a restart that has ended, so the copy returned is current.
  ReachableLocked();
  return state_;
}

void PrinterSimulator::SetSwitches(const Switches& switches) {
  std::lock_guard lock(mutex_);
  switches_ = switches;
  // Before Start there are no listeners to adjust; Start opens them.
  if (running_) UpdateRawListenersLocked();
}

std::vector<std::string> PrinterSimulator::Commands() {
  std::lock_guard lock(mutex_);
  return commands_;
}

std::vector<std::string> PrinterSimulator::Jobs() {
  std::lock_guard lock(mutex_);
  return jobs_;
}

bool PrinterSimulator::Restarting() {
  std::lock_guard lock(mutex_);
  // Also true for good once gone_ is set.
  return !ReachableLocked();
}

// Needs mutex_ held. The end of a restart is noticed lazily by the next caller. Example: restartMs
// 3000 at time 10000 sets the end to 13000; calls before 13000 return false, and the first call at
// or after it applies pending_.
bool PrinterSimulator::ReachableLocked() {
  if (gone_) return false;
  if (restartEndsAt_ == 0) return true;
  if (NowMs() < restartEndsAt_) return false;
  // The restart is over: the written settings take effect.
  restartEndsAt_ = 0;
  state_ = pending_;
  for (Interface* i : {&state_.wired, &state_.wireless}) {
    // A DHCP interface that has a dhcpIp takes it as its address.
    if (i->dhcp && !i->dhcpIp.empty()) i->ip = i->dhcpIp;
  }
  // Wireless counts as linked exactly when an SSID is set; an unlinked one reports 0.0.0.0.
  state_.wireless.linked = state_.ssid.empty() ? 0 : 1;
  if (!state_.wireless.linked) state_.wireless.ip = "0.0.0.0";
  // Later commands edit on top of the applied settings.
  pending_ = state_;
  // The addresses may have changed, so the raw listeners follow them.
  UpdateRawListenersLocked();
  return true;
}

std::vector<uint8_t> PrinterSimulator::Garbage() {
  std::vector<uint8_t> out;
  // A linear congruential step with noise_ kept across calls, so the output is deterministic.
  // Length is 1 to 300. Example: noise_ 0 gives one byte; noise_ becomes 1013904223 and the byte
  // is its top eight bits, 60. Callers hold mutex_.
  uint32_t n = 1 + (noise_ % 300);
  for (uint32_t i = 0; i < n; ++i) {
    noise_ = noise_ * 1664525u + 1013904223u;
    out.push_back(static_cast<uint8_t>(noise_ >> 24));
  }
  return out;
}

std::string PrinterSimulator::AnswerText(const PrinterState& s) {
  auto onOff = [](int v) { return v ? "ON" : "OFF"; };
  // WLAN fields come from the wired interface, WIFI fields from the wireless one.
  std::string wifiIp = s.wireless.linked ? s.wireless.ip : "0.0.0.0";
  return "NET BROADCAST\r\nMODEL:" + s.model + ",SOFT:" + s.firmware + ",PRODUCTSN:" + s.serial +
         ",WLAN HOSTNAME:" + s.wired.hostName + ",WLAN DHCP:" + onOff(s.wired.dhcp) + ",WLAN IP:" + s.wired.ip +
         ",WLAN SUBNET:" + s.wired.mask + ",WLAN GATEWAY:" + s.wired.gateway + ",WLAN MAC:" + s.wired.mac +
         ",WIFI HOSTNAME:" + s.wireless.hostName + ",WIFI DHCP:" + onOff(s.wireless.dhcp) + ",WIFI IP:" + wifiIp +
         ",WIFI SUBNET:" + s.wireless.mask + ",WIFI GATEWAY:" + s.wireless.gateway + ",WIFI MAC:" + s.wireless.mac +
         "\r\n";
}

std::vector<uint8_t> PrinterSimulator::OnDiscovery(const std::vector<uint8_t>& request) {
  std::string text(request.begin(), request.end());
  Switches sw;
  PrinterState s;
  {
    std::lock_guard lock(mutex_);
    // An unreachable printer stays quiet even in garbage mode. Garbage answers any datagram, since
    // the request text is not checked first.
    if (!ReachableLocked()) return {};
    sw = switches_;
    s = state_;
    if (sw.garbage) return Garbage();
  }
  // Copies taken under the lock let the formatting run without it.
  if (sw.silent || sw.linkDown || text != kDiscoveryRequest) return {};
  std::string answer = AnswerText(s);
  return std::vector<uint8_t>(answer.begin(), answer.end());
}

std::string PrinterSimulator::QueryReply(const std::string& query, bool& known) {
  // Reads state_, not pending_, so settings written before a restart only show once it ends.
  // Callers hold mutex_.
  const PrinterState& s = state_;
  bool down = switches_.linkDown;
  struct Item {
    const char* name;
    std::string value;
  };
  const Item items[] = {
      {"LINK STATE", (s.wired.linked && !down) ? "1" : "0"},
      {"DHCP", s.wired.dhcp ? "1" : "0"},
      {"IP ADDRESS", s.wired.ip},
      {"SUBNET MASK", s.wired.mask},
      {"DEFAULT GATEWAY", s.wired.gateway},
      {"MAC ADDRESS", s.wired.mac},
      {"WIFIRSSI", (s.wireless.linked && !down) ? "-52" : "0"},
      {"WIFISSID", s.ssid},
      {"WIFIPWD", s.password},
      {"WIFIDHCP", s.wireless.dhcp ? "1" : "0"},
      {"WIFIIP", s.wireless.linked ? s.wireless.ip : "0.0.0.0"},
      {"WIFIMASK", s.wireless.mask},
      {"WIFIGATEWAY", s.wireless.gateway},
  };
  for (const Item& item : items) {
    if (query == item.name) {
      known = true;
      return item.value + "\r\n";
    }
  }
  // An unknown query adds no bytes at all to the reply.
  known = false;
  return {};
}

void PrinterSimulator::Command(const std::string& line) {
  // Only pending_ changes. Unrecognised lines are ignored, and an IP line without exactly three
  // quoted parts changes nothing, DHCP flag included.
  Interface& wired = pending_.wired;
  Interface& wireless = pending_.wireless;
  if (line == "NET DHCP") {
    wired.dhcp = 1;
  } else if (line.rfind("NET IP ", 0) == 0) {
    std::vector<std::string> p = QuotedParts(line);
    if (p.size() == 3) {
      wired.dhcp = 0;
      wired.ip = p[0];
      wired.mask = p[1];
      wired.gateway = p[2];
    }
  } else if (line == "WLAN DEFAULT") {
    // An empty SSID leaves wireless unlinked after the next restart.
    pending_.ssid.clear();
    pending_.password.clear();
    wireless.dhcp = 1;
    wireless.ip = "0.0.0.0";
    wireless.mask = "0.0.0.0";
    wireless.gateway = "0.0.0.0";
  } else if (line.rfind("WLAN SSID ", 0) == 0) {
    pending_.ssid = Quoted(line);
  } else if (line.rfind("WLAN PWD ", 0) == 0) {
    pending_.password = Quoted(line);
  } else if (line == "WLAN DHCP") {
    wireless.dhcp = 1;
  } else if (line.rfind("WLAN IP ", 0) == 0) {
    std::vector<std::string> p = QuotedParts(line);
    if (p.size() == 3) {
      wireless.dhcp = 0;
      wireless.ip = p[0];
      wireless.mask = p[1];
      wireless.gateway = p[2];
    }
  }
}

std::vector<uint8_t> PrinterSimulator::OnUsbWrite(const std::vector<uint8_t>& data) {
  Switches sw;
  std::string replies;
  {
    std::lock_guard lock(mutex_);
    if (!ReachableLocked()) return {};
    sw = switches_;
    // The sequence must be the whole payload; mixed with text it is parsed as ordinary lines. A
    // restart gets no reply, whatever the switches.
    if (data.size() == sizeof kRestart && std::equal(data.begin(), data.end(), kRestart)) {
      commands_.push_back("<restart>");
      if (options_.neverComesBack) {
        gone_ = true;
      } else {
        // A duration of 0 becomes 1, because an end time of 0 means no restart.
        restartEndsAt_ = NowMs() + (options_.restartMs == 0 ? 1 : options_.restartMs);
      }
      // A restart makes the printer unreachable, so this closes every raw listener.
      UpdateRawListenersLocked();
      return {};
    }
    std::string text(data.begin(), data.end());
    size_t start = 0;
    // Splits on CRLF. A trailing CRLF adds no empty line, and text after the last CRLF is taken as
    // a line of its own.
    while (start < text.size()) {
      size_t end = text.find("\r\n", start);
      std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
      start = end == std::string::npos ? text.size() : end + 2;
      commands_.push_back(line);
      if (line.rfind(kQueryPrefix, 0) == 0) {
        bool known = false;
        replies += QueryReply(line.substr(kQueryPrefix.size()), known);
      } else {
        Command(line);
      }
    }
    // Garbage replaces the replies, but the lines above are still recorded and applied.
    if (sw.garbage) return Garbage();
  }
  // Outside the lock, so a slow reply does not block the other threads.
  if (sw.silent) return {};
  if (sw.slowMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(sw.slowMs));
  return std::vector<uint8_t>(replies.begin(), replies.end());
}

void PrinterSimulator::DiscoveryLoop() {
  std::vector<uint8_t> buffer(65536);
  while (running_) {
    SocketAddress from;
    uint32_t n = 0;
    // The 100 timeout lets the loop re-check running_.
    uint32_t e = sockets_.ReceiveFrom(udp_, buffer, 100, from, n);
    if (!running_) break;
    if (e != kOk || n == 0) continue;
    std::vector<uint8_t> answer = OnDiscovery(std::vector<uint8_t>(buffer.begin(), buffer.begin() + n));
    if (answer.empty()) continue;
    uint32_t slow = 0;
    {
      std::lock_guard lock(mutex_);
      slow = switches_.slowMs;
    }
    if (slow > 0) std::this_thread::sleep_for(std::chrono::milliseconds(slow));
    uint32_t sent = 0;
    // answers_ counts only sends that succeeded.
    if (sockets_.SendTo(udp_, from, answer, sent) == kOk) ++answers_;
  }
}

// One request per connection. The request is an op byte, a 4-byte little-endian length and the
// payload. The reply is a status byte (1 reachable, 0 not), a 4-byte length and the reply bytes.
void PrinterSimulator::ServeUsb(SocketHandle client) {
  uint8_t header[5];
  if (!ReceiveExact(sockets_, client, header, 5)) return;
  // The cast keeps the top byte from shifting into the sign bit of an int.
  uint32_t length = header[1] | (header[2] << 8) | (header[3] << 16) | (static_cast<uint32_t>(header[4]) << 24);
  // An oversized length drops the connection with no reply.
  if (length > kMaxFrame) return;
  std::vector<uint8_t> data(length);
  if (length > 0 && !ReceiveExact(sockets_, client, data.data(), length)) return;
  bool reachable = false;
  {
    std::lock_guard lock(mutex_);
    reachable = ReachableLocked();
  }
  std::vector<uint8_t> reply;
  // Ops other than 'W' get an empty reply that still carries the status.
  if (reachable && header[0] == 'W') reply = OnUsbWrite(data);
  std::vector<uint8_t> frame{static_cast<uint8_t>(reachable ? 1 : 0)};
  PutLength(frame, static_cast<uint32_t>(reply.size()));
  frame.insert(frame.end(), reply.begin(), reply.end());
  uint32_t sent = 0;
  sockets_.Send(client, frame, sent);
}

void PrinterSimulator::UsbLoop() {
  while (running_) {
    SocketHandle client = kNoSocket;
    SocketAddress peer;
    if (sockets_.Accept(usb_, 100, client, peer) != kOk) continue;
    // Clients are served one at a time, so a stalled client holds up the next for up to its
    // receive timeouts.
    ServeUsb(client);
    sockets_.Close(client);
  }
}

void PrinterSimulator::CloseRawListeners() {
  std::lock_guard lock(mutex_);
  for (SocketHandle s : raw_) sockets_.Close(s);
  for (SocketHandle s : retired_) sockets_.Close(s);
  raw_.clear();
  retired_.clear();
  rawAddresses_.clear();
}

void PrinterSimulator::UpdateRawListenersLocked() {
  // The addresses that take jobs now: those of the linked interfaces.
  std::vector<std::string> wanted;
  // Worked out directly, not through ReachableLocked, which calls this function.
  bool reachable = !gone_ && restartEndsAt_ == 0;
  if (reachable && !switches_.linkDown) {
    if (state_.wired.linked && !state_.wired.ip.empty()) wanted.push_back(state_.wired.ip);
    // A wireless address equal to the wired one is skipped, since both would bind the same address
    // and port.
    if (state_.wireless.linked && !state_.wireless.ip.empty() && state_.wireless.ip != state_.wired.ip)
      wanted.push_back(state_.wireless.ip);
  }
  // An unchanged list keeps the open listeners instead of reopening them.
  if (wanted == rawAddresses_) return;
  // Shut down now, so the old address takes no more connections; closed by the raw
  // loop, which may be waiting on them at this moment.
  for (SocketHandle s : raw_) sockets_.Shutdown(s);
  retired_.insert(retired_.end(), raw_.begin(), raw_.end());
  raw_.clear();
  for (const std::string& address : wanted) {
    uint32_t ip = 0;
    SocketHandle s = kNoSocket;
    if (!platform::ParseIpv4(address, ip) || ip == 0 || sockets_.OpenTcp(s) != kOk) continue;
    sockets_.SetReuseAddress(s, true);
    if (sockets_.Bind(s, {ip, options_.rawPort}) != kOk || sockets_.Listen(s, 8) != kOk) {
      sockets_.Close(s);
      continue;
    }
    raw_.push_back(s);
  }
  rawAddresses_ = wanted;
}

void PrinterSimulator::RawLoop() {
  std::vector<uint8_t> buffer(65536);
  while (running_) {
    std::vector<SocketHandle> listeners;
    {
      std::lock_guard lock(mutex_);
      // Retired sockets are closed at the top of each pass, after the previous snapshot is done
      // with them.
      for (SocketHandle s : retired_) sockets_.Close(s);
      retired_.clear();
      listeners = raw_;
    }
    if (listeners.empty()) {
      // Avoids spinning while no interface takes jobs.
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      continue;
    }
    for (SocketHandle listener : listeners) {
      SocketHandle client = kNoSocket;
      SocketAddress peer;
      if (sockets_.Accept(listener, 20, client, peer) != kOk) continue;
      std::string job;
      for (;;) {
        uint32_t n = 0;
        // A job ends when the peer closes, on an error, or after 2000 with no data. An empty
        // connection records no job.
        if (sockets_.Receive(client, buffer, 2000, n) != kOk || n == 0) break;
        job.append(buffer.begin(), buffer.begin() + n);
      }
      sockets_.Close(client);
      if (!job.empty()) {
        std::lock_guard lock(mutex_);
        jobs_.push_back(job);
      }
    }
  }
}

}  // namespace velmora::printer_sim
