// SimDeviceChannel: the device channel on the simulated machine. A device path opens
// the present device whose printing interface has that path; what is written to it
// goes to the device's responder, whose reply waits in the device's read queue.
//
// Responders: a test or a tool may give a device one (Machine::SetDeviceResponder),
// for example one that forwards to the printer simulator over a socket; without one,
// the device's scripted answers of the scenario (`answers`) reply. Waits run on the
// machine's clock: a transfer that cannot complete sleeps its time-out through the
// clock and ends with kErrorTimeout, so a manual clock takes no real time.
#pragma once

#include <deque>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/device_channel.h"

namespace velmora::sim {

class Core;

// What answers a device's writes: the reply bytes for one request (none: no reply).
class DeviceResponder {
 public:
  virtual ~DeviceResponder() = default;
  virtual std::vector<uint8_t> Answer(std::span<const uint8_t> request) = 0;
  // Whether the device answers on USB at all now (a printer that restarts drops off the
  // bus for a while: opening its path then fails as for an unplugged device).
  virtual bool Present() { return true; }
};

// Replies from a table of exact requests.
class ScriptedResponder : public DeviceResponder {
 public:
  void Add(std::vector<uint8_t> request, std::vector<uint8_t> reply);
  std::vector<uint8_t> Answer(std::span<const uint8_t> request) override;

 private:
  std::vector<std::pair<std::vector<uint8_t>, std::vector<uint8_t>>> answers_;
};

// "<request hex>=<reply hex>" (either side may be empty, hex digits in pairs, blanks
// allowed between pairs); false when the text is not of that form.
bool ParseDeviceAnswer(const std::string& text, std::vector<uint8_t>& request, std::vector<uint8_t>& reply);

class SimDeviceChannel : public platform::DeviceChannel {
 public:
  explicit SimDeviceChannel(Core& core) : core_(core) {}
  uint32_t Open(const std::string& devicePath, platform::DeviceHandle& device) override;
  uint32_t Close(platform::DeviceHandle device) override;
  uint32_t CreateEvent(platform::EventHandle& event) override;
  uint32_t CloseEvent(platform::EventHandle event) override;
  uint32_t Write(platform::DeviceHandle device, platform::EventHandle event, std::span<const uint8_t> data,
                 uint32_t timeoutMs, uint32_t& transferred) override;
  uint32_t Read(platform::DeviceHandle device, platform::EventHandle event, std::span<uint8_t> buffer,
                uint32_t timeoutMs, uint32_t& transferred) override;
  std::string DecodeAnsi(std::span<const uint8_t> bytes) override;

  // The responder of a device (by its printing node's instance id); null removes it.
  void SetResponder(const std::string& instanceId, std::shared_ptr<DeviceResponder> responder);
  // Every write each device took, in order, for tests ("<instance id>|<hex>").
  std::vector<std::string> Writes() const;
  // The device handles open now.
  size_t OpenHandles() const;

 private:
  struct Open_ {
    std::string device;  // the printing node's instance id, upper case
  };
  // The open device behind a handle, null when the handle is not open or the device
  // has gone (lock held).
  const struct SimDevice* DeviceOf(platform::DeviceHandle handle, std::string* key = nullptr) const;

  Core& core_;
  std::map<platform::DeviceHandle, Open_> handles_;
  std::map<platform::EventHandle, bool> events_;  // handle -> signalled
  std::map<std::string, std::deque<uint8_t>> readQueues_;
  std::map<std::string, std::shared_ptr<DeviceResponder>> responders_;
  std::vector<std::string> writes_;
  uintptr_t next_ = 0xD0;
};

}  // namespace velmora::sim
