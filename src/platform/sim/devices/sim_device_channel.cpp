/*
 * Simulates I/O on a USB printer's printing interface. Open maps an interface path to a present
 * device and hands out a handle. Write gives the bytes to that device's responder: a registered
 * one, or else one built from the device's scripted answers. The reply is added to a per-device
 * read queue, and Read drains that queue. Handles and events draw from one counter, and the core's
 * mutex guards every map. The mutex is released around responder calls and clock sleeps. A
 * stalling device, or a read with nothing queued, sleeps out its time-out on the simulated clock
 * and fails.
 */
#include "platform/sim/devices/sim_device_channel.h"

#include <algorithm>
#include <mutex>

#include "common/text.h"
#include "platform/sim/core.h"

namespace velmora::sim {

using namespace platform;

namespace {

// Returns -1 for any character that is not a hex digit.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Spaces between byte pairs are skipped, but a pair may not be split. "41 42 43" gives 41 42 43,
// while "414" fails. Empty text succeeds with no bytes.
bool ParseHex(std::string_view text, std::vector<uint8_t>& out) {
  out.clear();
  for (size_t i = 0; i < text.size();) {
    if (text[i] == ' ') {
      ++i;
      continue;
    }
    if (i + 1 >= text.size()) return false;
    int hi = HexDigit(text[i]), lo = HexDigit(text[i + 1]);
    if (hi < 0 || lo < 0) return false;
    out.push_back(static_cast<uint8_t>(hi * 16 + lo));
    i += 2;
  }
  return true;
}

// Two lower-case digits per byte, with no separators: {0x10, 0xFF} gives "10ff".
std::string Hex(std::span<const uint8_t> bytes) {
  static const char* digits = "0123456789abcdef";
  std::string s;
  for (uint8_t b : bytes) {
    s += digits[b >> 4];
    s += digits[b & 15];
  }
  return s;
}

}  // namespace

void ScriptedResponder::Add(std::vector<uint8_t> request, std::vector<uint8_t> reply) {
  answers_.emplace_back(std::move(request), std::move(reply));
}

// Uses the first added answer whose request equals the whole written data. With no match the reply
// is empty and nothing is queued.
std::vector<uint8_t> ScriptedResponder::Answer(std::span<const uint8_t> request) {
  for (const auto& [req, reply] : answers_)
    if (std::equal(req.begin(), req.end(), request.begin(), request.end())) return reply;
  return {};
}

// Splits at the first '='. "10ff3011=41424300" gives the request 10 ff 30 11 and the reply 41 42
// 43 00.
bool ParseDeviceAnswer(const std::string& text, std::vector<uint8_t>& request, std::vector<uint8_t>& reply) {
  size_t eq = text.find('=');
  if (eq == std::string::npos) return false;
  return ParseHex(std::string_view(text).substr(0, eq), request) &&
         ParseHex(std::string_view(text).substr(eq + 1), reply);
}

// The caller holds the lock. The key is returned even when the device is no longer present, which
// lets callers tell an unplugged device apart from an unknown handle.
const SimDevice* SimDeviceChannel::DeviceOf(DeviceHandle handle, std::string* key) const {
  auto it = handles_.find(handle);
  if (it == handles_.end()) return nullptr;
  if (key) *key = it->second.device;
  for (const SimDevice& d : core_.state.devices)
    if (DevicesState::NodePresent(d) && text::EqualsNoCase(d.instanceId, it->second.device)) return &d;
  return nullptr;
}

uint32_t SimDeviceChannel::Open(const std::string& devicePath, DeviceHandle& device) {
  device = 0;
  std::string key;
  std::shared_ptr<DeviceResponder> responder;
  {
    std::lock_guard lock(core_.mutex);
    for (const SimDevice& d : core_.state.devices) {
      // The printing interface is there while the device is plugged in and its printing
      // node exists (usbprint serves it).
      if (!DevicesState::NodePresent(d) || !text::EqualsNoCase(d.InterfacePath(), devicePath)) continue;
      // Upper case, to match the keys that SetResponder stores.
      key = text::ToUpper(d.instanceId);
      break;
    }
    if (key.empty()) return kErrorFileNotFound;
    auto it = responders_.find(key);
    if (it != responders_.end()) responder = it->second;
  }
  // The responder is asked without the machine's lock (it may talk to another process).
  if (responder && !responder->Present()) return kErrorFileNotFound;
  std::lock_guard lock(core_.mutex);
  // Handles and events share next_, so a device handle never has the same number as an event.
  device = next_++;
  // The handle keeps the instance id, not a pointer, and every call looks the device up again.
  handles_[device] = {key};
  return kOk;
}

uint32_t SimDeviceChannel::Close(DeviceHandle device) {
  std::lock_guard lock(core_.mutex);
  return handles_.erase(device) ? kOk : kErrorInvalidHandle;
}

uint32_t SimDeviceChannel::CreateEvent(EventHandle& event) {
  std::lock_guard lock(core_.mutex);
  event = next_++;
  events_[event] = false;
  return kOk;
}

uint32_t SimDeviceChannel::CloseEvent(EventHandle event) {
  std::lock_guard lock(core_.mutex);
  return events_.erase(event) ? kOk : kErrorInvalidHandle;
}

uint32_t SimDeviceChannel::Write(DeviceHandle device, EventHandle event, std::span<const uint8_t> data,
                                 uint32_t timeoutMs, uint32_t& transferred) {
  transferred = 0;
  std::shared_ptr<DeviceResponder> responder;
  std::string key;
  {
    std::lock_guard lock(core_.mutex);
    if (!events_.count(event)) return kErrorInvalidHandle;
    // The event is cleared first and set only on a successful transfer.
    events_[event] = false;
    if (!handles_.count(device)) return kErrorInvalidHandle;
    const SimDevice* d = DeviceOf(device, &key);
    if (!d) return kErrorDeviceNotConnected;
    // Every write to a present device is logged as "<instance id>|<hex>", stalled writes included.
    writes_.push_back(d->instanceId + "|" + Hex(data));
    if (!d->stalls) {
      auto it = responders_.find(key);
      if (it != responders_.end()) {
        responder = it->second;
      } else {
        // Rebuilt from the answers on every write. Entries that do not parse are skipped.
        auto scripted = std::make_shared<ScriptedResponder>();
        for (const std::string& a : d->answers) {
          std::vector<uint8_t> request, reply;
          if (ParseDeviceAnswer(a, request, reply)) scripted->Add(std::move(request), std::move(reply));
        }
        responder = scripted;
      }
    }
  }
  // Only a stalling device leaves the responder null.
  if (!responder) {
    // Pending until the time-out, then cancelled: nothing got through.
    core_.clock.Sleep(timeoutMs);
    return kErrorTimeout;
  }
  // The responder runs without the machine's lock (it may talk to another process).
  std::vector<uint8_t> reply = responder->Answer(data);
  std::lock_guard lock(core_.mutex);
  // Keyed by device, not by handle, so queued bytes outlive their handle and any handle on the
  // same device can read them.
  std::deque<uint8_t>& queue = readQueues_[key];
  queue.insert(queue.end(), reply.begin(), reply.end());
  events_[event] = true;
  // The whole buffer counts as written, whatever the reply was.
  transferred = static_cast<uint32_t>(data.size());
  return kOk;
}

uint32_t SimDeviceChannel::Read(DeviceHandle device, EventHandle event, std::span<uint8_t> buffer, uint32_t timeoutMs,
                                uint32_t& transferred) {
  transferred = 0;
  {
    std::lock_guard lock(core_.mutex);
    if (!events_.count(event)) return kErrorInvalidHandle;
    events_[event] = false;
    if (!handles_.count(device)) return kErrorInvalidHandle;
    std::string key;
    const SimDevice* d = DeviceOf(device, &key);
    if (!d) return kErrorDeviceNotConnected;
    std::deque<uint8_t>& queue = readQueues_[key];
    // A stalling device returns nothing even when bytes are queued.
    if (!d->stalls && !queue.empty()) {
      // A USB bulk read returns what the device has, up to the buffer's size.
      size_t n = std::min(queue.size(), buffer.size());
      std::copy_n(queue.begin(), n, buffer.begin());
      queue.erase(queue.begin(), queue.begin() + static_cast<std::ptrdiff_t>(n));
      events_[event] = true;
      transferred = static_cast<uint32_t>(n);
      return kOk;
    }
  }
  // The sleep happens after the lock is released.
  core_.clock.Sleep(timeoutMs);
  return kErrorTimeout;
}

std::string SimDeviceChannel::DecodeAnsi(std::span<const uint8_t> bytes) {
  // The simulated machine's ANSI code page is UTF-8; a byte sequence that is no UTF-8
  // is read as Windows-1252's ASCII and Latin-1 range, byte by byte.
  std::string s(bytes.begin(), bytes.end());
  // The bytes are taken as UTF-8 when converting them to UTF-16 and back gives the same bytes.
  if (text::Utf16ToUtf8(text::Utf8ToUtf16(s)) == s) return s;
  std::u16string wide;
  // Each byte becomes the code point of the same value, so 0xE9 becomes U+00E9.
  for (uint8_t b : bytes) wide += static_cast<char16_t>(b);
  return text::Utf16ToUtf8(wide);
}

// A null responder removes the registration, so Write goes back to the device's scripted answers.
void SimDeviceChannel::SetResponder(const std::string& instanceId, std::shared_ptr<DeviceResponder> responder) {
  std::lock_guard lock(core_.mutex);
  if (responder)
    responders_[text::ToUpper(instanceId)] = std::move(responder);
  else
    responders_.erase(text::ToUpper(instanceId));
}

// Returns a copy made under the lock, in the order the writes happened.
std::vector<std::string> SimDeviceChannel::Writes() const {
  std::lock_guard lock(core_.mutex);
  return writes_;
}

size_t SimDeviceChannel::OpenHandles() const {
  std::lock_guard lock(core_.mutex);
  return handles_.size();
}

}  // namespace velmora::sim
