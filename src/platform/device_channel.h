// Device channel port: direct, overlapped I/O with a USB printer through its printing
// interface's device path (CreateFile with FILE_FLAG_OVERLAPPED, WriteFile and ReadFile
// signalling a manual-reset event, a bounded wait, GetOverlappedResult).
//
// A transfer never outlives its call. When the wait ends before the request has
// completed, the adapter cancels the request (CancelIo) and then waits for the
// cancelled request to finish (GetOverlappedResult with bWait TRUE) before it returns,
// so the system never writes into the caller's buffer or OVERLAPPED record after the
// call has returned; the count of what was transferred until the cancel is given back.
//
// The waits belong to the adapter: the Windows adapter waits on the event
// (WaitForSingleObject); the simulated machine waits on its clock, so a time-out of a
// manual clock takes no real time.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "platform/errors.h"

namespace velmora::platform {

using DeviceHandle = uintptr_t;  // 0 = none (INVALID_HANDLE_VALUE on Windows)
using EventHandle = uintptr_t;   // 0 = none

// A transfer that had not completed when its wait ended (ERROR_TIMEOUT).
inline constexpr uint32_t kErrorTimeout = 1460;

class DeviceChannel {
 public:
  virtual ~DeviceChannel() = default;

  // CreateFile(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
  // no security, OPEN_EXISTING, FILE_FLAG_OVERLAPPED). kErrorFileNotFound when no
  // present device has that path.
  virtual uint32_t Open(const std::string& devicePath, DeviceHandle& device) = 0;
  // CloseHandle (kErrorInvalidHandle for a handle that is not open).
  virtual uint32_t Close(DeviceHandle device) = 0;
  // CreateEvent(no security, manual reset, unsignalled, no name) and CloseHandle.
  virtual uint32_t CreateEvent(EventHandle& event) = 0;
  virtual uint32_t CloseEvent(EventHandle event) = 0;

  // One overlapped transfer: resets `event`, starts the write (or read) signalling it,
  // and when it completed or is pending waits up to `timeoutMs` for the event, then
  // takes the transferred count without waiting further. kOk when the request
  // completed; kErrorTimeout when it was still pending (it is then cancelled and
  // drained before the call returns, `transferred` holding what got through);
  // otherwise the error of the start or of the request.
  virtual uint32_t Write(DeviceHandle device, EventHandle event, std::span<const uint8_t> data, uint32_t timeoutMs,
                         uint32_t& transferred) = 0;
  virtual uint32_t Read(DeviceHandle device, EventHandle event, std::span<uint8_t> buffer, uint32_t timeoutMs,
                        uint32_t& transferred) = 0;

  // The device's bytes as text of the system's ANSI code page (MultiByteToWideChar with
  // CP_ACP), in UTF-8.
  virtual std::string DecodeAnsi(std::span<const uint8_t> bytes) = 0;
};

}  // namespace velmora::platform
