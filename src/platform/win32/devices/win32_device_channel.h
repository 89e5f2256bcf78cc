// Win32DeviceChannel: the device channel on the running Windows (overlapped file I/O
// on the device path, waits on manual-reset events).
#pragma once

#include "platform/device_channel.h"

namespace velmora::platform::win32 {

class Win32DeviceChannel : public DeviceChannel {
 public:
  uint32_t Open(const std::string& devicePath, DeviceHandle& device) override;
  uint32_t Close(DeviceHandle device) override;
  uint32_t CreateEvent(EventHandle& event) override;
  uint32_t CloseEvent(EventHandle event) override;
  uint32_t Write(DeviceHandle device, EventHandle event, std::span<const uint8_t> data, uint32_t timeoutMs,
                 uint32_t& transferred) override;
  uint32_t Read(DeviceHandle device, EventHandle event, std::span<uint8_t> buffer, uint32_t timeoutMs,
                uint32_t& transferred) override;
  std::string DecodeAnsi(std::span<const uint8_t> bytes) override;
};

}  // namespace velmora::platform::win32
