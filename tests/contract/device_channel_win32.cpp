// The Windows device channel on a real overlapped handle (the Windows build only): a
// named pipe stands in for the printer's device path, so writes, reads, the wait and
// the cancel and drain of a read that times out run through the system.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "platform/errors.h"
#include "platform/win32/win32_api.h"
#include "platform/win32/devices/win32_device_channel.h"

namespace velmora::contract {
namespace {

using platform::win32::Win32DeviceChannel;

class PipePrinter {
 public:
  PipePrinter() {
    name_ = L"\\\\.\\pipe\\velmora-channel-" + std::to_wstring(::GetCurrentProcessId()) + L"-" +
            std::to_wstring(sizeof(void*));
    pipe_ = ::CreateNamedPipeW(name_.c_str(), PIPE_ACCESS_DUPLEX, PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT, 1,
                               4096, 4096, 0, nullptr);
  }
  ~PipePrinter() {
    if (pipe_ != INVALID_HANDLE_VALUE) ::CloseHandle(pipe_);
  }
  bool Ok() const { return pipe_ != INVALID_HANDLE_VALUE; }
  std::string Path() const { return platform::win32::Narrow(name_); }
  std::string Receive(DWORD size) {
    std::string data(size, '\0');
    DWORD n = 0;
    if (!::ReadFile(pipe_, data.data(), size, &n, nullptr)) return "<read failed>";
    data.resize(n);
    return data;
  }
  bool Send(const std::string& data) {
    DWORD n = 0;
    return ::WriteFile(pipe_, data.data(), static_cast<DWORD>(data.size()), &n, nullptr) && n == data.size();
  }

 private:
  std::wstring name_;
  HANDLE pipe_ = INVALID_HANDLE_VALUE;
};

TEST(DeviceChannelWin32, OverlappedTransfersAndATimedOutRead) {
  PipePrinter printer;
  ASSERT_TRUE(printer.Ok()) << ::GetLastError();
  Win32DeviceChannel channel;
  platform::EventHandle writeEvent = 0, readEvent = 0;
  ASSERT_EQ(channel.CreateEvent(writeEvent), platform::kOk);
  ASSERT_EQ(channel.CreateEvent(readEvent), platform::kOk);
  platform::DeviceHandle device = 0;
  ASSERT_EQ(channel.Open(printer.Path(), device), platform::kOk);

  const uint8_t request[] = {0x10, 0xFF, 0x30, 0x11};
  uint32_t n = 0;
  EXPECT_EQ(channel.Write(device, writeEvent, request, 2000, n), platform::kOk);
  EXPECT_EQ(n, 4u);
  EXPECT_EQ(printer.Receive(4), std::string("\x10\xFF\x30\x11", 4));

  // Nothing to read: the read is cancelled and drained when its wait ends.
  std::array<uint8_t, 16> buffer;
  buffer.fill(0xCC);
  EXPECT_EQ(channel.Read(device, readEvent, buffer, 50, n), platform::kErrorTimeout);
  EXPECT_EQ(n, 0u);
  // What arrives afterwards does not land in the abandoned request's buffer ...
  ASSERT_TRUE(printer.Send("Candoria_P58"));
  ::Sleep(50);
  for (uint8_t b : buffer) EXPECT_EQ(b, 0xCC);
  // ... but is there for the next read.
  std::array<uint8_t, 64> reply{};
  EXPECT_EQ(channel.Read(device, readEvent, reply, 2000, n), platform::kOk);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(reply.data()), n), "Candoria_P58");

  EXPECT_EQ(channel.Close(device), platform::kOk);
  EXPECT_EQ(channel.CloseEvent(writeEvent), platform::kOk);
  EXPECT_EQ(channel.CloseEvent(readEvent), platform::kOk);
}

}  // namespace
}  // namespace velmora::contract
