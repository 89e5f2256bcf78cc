// CPrinterDevices: the list of found printers (USB devices from the USB walk, or the
// Bluetooth printers the Bluetooth page collects), its changed flag, and the device
// channel through which the program talks to a USB printer directly.
#pragma once

#include <cstdint>
#include <vector>

#include "catalogue/driver_model.h"
#include "platform/device_channel.h"

namespace velmora::devices {

// The channel's wait for one write or read.
inline constexpr uint32_t kChannelWaitMs = 2000;

class CPrinterDevices {
 public:
  // Creates the channel's two manual-reset events, unsignalled, when the ports are
  // installed (otherwise at the first OpenDevice).
  CPrinterDevices();
  virtual ~CPrinterDevices();
  CPrinterDevices(const CPrinterDevices&) = delete;
  CPrinterDevices& operator=(const CPrinterDevices&) = delete;

  // The members, in order.
  std::vector<catalogue::DriverModelRecord> list;
  // 1 when a scan added or removed a device; the pages clear it after refreshing.
  int32_t changed = 0;

  // Closes whatever is open, then opens the device path for reading and writing
  // (shared, existing only, overlapped). True when the device is open.
  bool OpenDevice(const std::string& devicePath);
  // Bytes written within the channel's wait; 0 with no device open or on failure.
  uint32_t WriteRaw(const uint8_t* data, uint32_t length);
  // Bytes read within the channel's wait; -1 with no device open, 0 or less when
  // nothing arrived.
  int32_t ReadRaw(uint8_t* buffer, uint32_t capacity);
  // Closes the device and marks the channel closed.
  void CloseDevice();
  bool IsOpen() const { return device_ != 0; }

 private:
  bool EnsureEvents();
  platform::DeviceChannel* channel_ = nullptr;  // the port the events and handle belong to
  platform::DeviceHandle device_ = 0;
  platform::EventHandle writeEvent_ = 0;
  platform::EventHandle readEvent_ = 0;
};

}  // namespace velmora::devices
