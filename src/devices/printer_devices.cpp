/*
 * Owns the device channel's handles for one USB printer: two events for overlapped writes and
 * reads, and the open device. Every call first checks that the channel it recorded is still the
 * current platform's, so handles of a replaced channel are neither used nor closed. OpenDevice
 * must succeed before WriteRaw or ReadRaw do anything.
 */
#include "devices/printer_devices.h"

#include <span>

#include "platform/platform.h"

namespace velmora::devices {

CPrinterDevices::CPrinterDevices() { EnsureEvents(); }

CPrinterDevices::~CPrinterDevices() {
  CloseDevice();
  // Handles of ports that were replaced died with them.
  if (channel_ && channel_ == platform::Current().deviceChannel) {
    if (writeEvent_) channel_->CloseEvent(writeEvent_);
    if (readEvent_) channel_->CloseEvent(readEvent_);
  }
}

bool CPrinterDevices::EnsureEvents() {
  platform::DeviceChannel* port = platform::Current().deviceChannel;
  // With no ports installed nothing can be created; the result only says whether handles made
  // earlier are still held.
  if (port == nullptr) return channel_ != nullptr && writeEvent_ && readEvent_;
  if (channel_ != port) {
    // The ports were replaced (a test's new machine): the old handles died with them.
    channel_ = port;
    device_ = writeEvent_ = readEvent_ = 0;
  }
  // Each event is created at most once and kept across OpenDevice calls; a failed creation leaves
  // 0, so the next call tries again.
  if (!writeEvent_ && channel_->CreateEvent(writeEvent_) != platform::kOk) writeEvent_ = 0;
  if (!readEvent_ && channel_->CreateEvent(readEvent_) != platform::kOk) readEvent_ = 0;
  return writeEvent_ && readEvent_;
}

bool CPrinterDevices::OpenDevice(const std::string& devicePath) {
  CloseDevice();
  if (!EnsureEvents()) return false;
  platform::DeviceHandle handle = 0;
  if (channel_->Open(devicePath, handle) != platform::kOk) return false;
  device_ = handle;
  return device_ != 0;
}

uint32_t CPrinterDevices::WriteRaw(const uint8_t* data, uint32_t length) {
  if (!device_ || channel_ != platform::Current().deviceChannel) return 0;
  uint32_t transferred = 0;
  channel_->Write(device_, writeEvent_, std::span<const uint8_t>(data, length), kChannelWaitMs, transferred);
  return transferred;
}

int32_t CPrinterDevices::ReadRaw(uint8_t* buffer, uint32_t capacity) {
  if (!device_ || channel_ != platform::Current().deviceChannel) return -1;
  uint32_t transferred = 0;
  channel_->Read(device_, readEvent_, std::span<uint8_t>(buffer, capacity), kChannelWaitMs, transferred);
  return static_cast<int32_t>(transferred);
}

void CPrinterDevices::CloseDevice() {
  if (device_ && channel_ && channel_ == platform::Current().deviceChannel) channel_->Close(device_);
  device_ = 0;
}

}  // namespace velmora::devices
