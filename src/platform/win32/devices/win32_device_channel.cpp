// The overlapped transfer: the OVERLAPPED record lives on this call's stack and the
// data in the caller's buffer, so a request that has not completed when the wait ends
// is cancelled (CancelIo: every request this thread started on the handle; the
// channel has one at a time) and then drained (GetOverlappedResult waiting for the
// cancelled request to finish) before the call returns. Nothing completes into memory
// the caller has released. CancelIo rather than CancelIoEx keeps the program running on
// systems before Vista.
#include "platform/win32/win32_api.h"

#include "platform/win32/devices/win32_device_channel.h"

namespace velmora::platform::win32 {

namespace {

HANDLE HandleOf(uintptr_t h) { return reinterpret_cast<HANDLE>(h); }

// Starts a transfer with `start` and sees it through: the wait, the count, and the
// cancel and drain of a request still pending at the end of the wait.
template <typename Start>
uint32_t Transfer(DeviceHandle device, EventHandle event, uint32_t timeoutMs, uint32_t& transferred, Start start) {
  transferred = 0;
  if (!device || !event) return kErrorInvalidHandle;
  HANDLE h = HandleOf(device);
  HANDLE e = HandleOf(event);
  if (!::ResetEvent(e)) return LastErrorOr(kErrorInvalidHandle);
  OVERLAPPED overlapped{};
  overlapped.hEvent = e;
  if (!start(h, &overlapped)) {
    DWORD error = ::GetLastError();
    if (error != ERROR_IO_PENDING) return error ? static_cast<uint32_t>(error) : static_cast<uint32_t>(kErrorInvalidFunction);
  }
  ::WaitForSingleObject(e, timeoutMs);
  DWORD count = 0;
  if (::GetOverlappedResult(h, &overlapped, &count, FALSE)) {
    transferred = count;
    return kOk;
  }
  DWORD error = ::GetLastError();
  if (error != ERROR_IO_INCOMPLETE) {
    transferred = count;
    return error ? static_cast<uint32_t>(error) : static_cast<uint32_t>(kErrorInvalidFunction);
  }
  // Still pending: cancel it and wait until the system is done with the request.
  ::CancelIo(h);
  count = 0;
  ::GetOverlappedResult(h, &overlapped, &count, TRUE);
  transferred = count;
  return kErrorTimeout;
}

}  // namespace

uint32_t Win32DeviceChannel::Open(const std::string& devicePath, DeviceHandle& device) {
  device = 0;
  HANDLE h = ::CreateFileW(Wide(devicePath).c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                           nullptr, OPEN_EXISTING, FILE_FLAG_OVERLAPPED, nullptr);
  if (h == INVALID_HANDLE_VALUE) return LastErrorOr(kErrorFileNotFound);
  device = reinterpret_cast<DeviceHandle>(h);
  return kOk;
}

uint32_t Win32DeviceChannel::Close(DeviceHandle device) {
  if (!device) return kErrorInvalidHandle;
  return ::CloseHandle(HandleOf(device)) ? kOk : LastErrorOr(kErrorInvalidHandle);
}

uint32_t Win32DeviceChannel::CreateEvent(EventHandle& event) {
  HANDLE e = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
  event = reinterpret_cast<EventHandle>(e);
  return e ? kOk : LastErrorOr(kErrorNotEnoughMemory);
}

uint32_t Win32DeviceChannel::CloseEvent(EventHandle event) {
  if (!event) return kErrorInvalidHandle;
  return ::CloseHandle(HandleOf(event)) ? kOk : LastErrorOr(kErrorInvalidHandle);
}

uint32_t Win32DeviceChannel::Write(DeviceHandle device, EventHandle event, std::span<const uint8_t> data,
                                   uint32_t timeoutMs, uint32_t& transferred) {
  return Transfer(device, event, timeoutMs, transferred, [&data](HANDLE h, OVERLAPPED* o) {
    return ::WriteFile(h, data.data(), static_cast<DWORD>(data.size()), nullptr, o) != FALSE;
  });
}

uint32_t Win32DeviceChannel::Read(DeviceHandle device, EventHandle event, std::span<uint8_t> buffer,
                                  uint32_t timeoutMs, uint32_t& transferred) {
  return Transfer(device, event, timeoutMs, transferred, [&buffer](HANDLE h, OVERLAPPED* o) {
    return ::ReadFile(h, buffer.data(), static_cast<DWORD>(buffer.size()), nullptr, o) != FALSE;
  });
}

std::string Win32DeviceChannel::DecodeAnsi(std::span<const uint8_t> bytes) {
  if (bytes.empty()) return "";
  const char* text = reinterpret_cast<const char*>(bytes.data());
  int n = ::MultiByteToWideChar(CP_ACP, 0, text, static_cast<int>(bytes.size()), nullptr, 0);
  if (n <= 0) return "";
  std::wstring wide(static_cast<size_t>(n), L'\0');
  ::MultiByteToWideChar(CP_ACP, 0, text, static_cast<int>(bytes.size()), wide.data(), n);
  return Narrow(wide);
}

}  // namespace velmora::platform::win32
