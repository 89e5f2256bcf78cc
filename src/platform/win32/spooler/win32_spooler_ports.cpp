// Win32Spooler: ports (EnumPorts, and AddPort, ConfigurePort, DeletePort with their
// owner window), the transceive call of a port monitor (XcvData) and the user's
// default printer (GetDefaultPrinter, SetDefaultPrinter).
#include "platform/win32/win32_api.h"

#include <algorithm>
#include <cstddef>
#include <vector>

#include "platform/errors.h"
#include "platform/tcpip_port_data.h"
#include "platform/win32/spooler/win32_spooler.h"
#include "platform/win32/spooler/win32_spooler_records.h"

namespace velmora::platform::win32 {
namespace {

// The Standard TCP/IP Port monitor's records as its published declarations lay them
// out; the portable byte offsets (tcpip_port_data.h) must agree with them.
struct PortData1Layout {
  WCHAR sztPortName[kMaxPortNameLen];
  DWORD dwVersion;
  DWORD dwProtocol;
  DWORD cbSize;
  DWORD dwReserved;
  WCHAR sztHostAddress[kMaxNetworkNameLen];
  WCHAR sztSNMPCommunity[kMaxSnmpCommunityLen];
  DWORD dwDoubleSpool;
  WCHAR sztQueue[kMaxQueueNameLen];
  WCHAR sztIPAddress[kMaxIpAddrLen];
  // Reserved pads the record so that dwPortNumber and the fields after it fall at the offsets
  // checked below.
  BYTE Reserved[540];
  DWORD dwPortNumber;
  DWORD dwSNMPEnabled;
  DWORD dwSNMPDevIndex;
};
struct DeletePortData1Layout {
  WCHAR psztPortName[kMaxPortNameLen];
  BYTE Reserved[98];
  DWORD dwVersion;
  DWORD dwReserved;
};
// If these structures and the portable byte offsets disagree, the build fails here, rather than
// fields being sent where the monitor would read them at the wrong place.
static_assert(sizeof(PortData1Layout) == kPortData1Size && sizeof(DeletePortData1Layout) == kDeletePortData1Size);
static_assert(offsetof(PortData1Layout, dwVersion) == port_data_1::kVersion &&
              offsetof(PortData1Layout, sztHostAddress) == port_data_1::kHostAddress &&
              offsetof(PortData1Layout, sztSNMPCommunity) == port_data_1::kSnmpCommunity &&
              offsetof(PortData1Layout, dwDoubleSpool) == port_data_1::kDoubleSpool &&
              offsetof(PortData1Layout, sztQueue) == port_data_1::kQueue &&
              offsetof(PortData1Layout, sztIPAddress) == port_data_1::kIpAddress &&
              offsetof(PortData1Layout, Reserved) == port_data_1::kReservedBytes &&
              offsetof(PortData1Layout, dwPortNumber) == port_data_1::kPortNumber &&
              offsetof(PortData1Layout, dwSNMPDevIndex) == port_data_1::kSnmpDevIndex);
static_assert(offsetof(DeletePortData1Layout, Reserved) == delete_port_data_1::kReservedBytes &&
              offsetof(DeletePortData1Layout, dwVersion) == delete_port_data_1::kVersion &&
              offsetof(DeletePortData1Layout, dwReserved) == delete_port_data_1::kReserved);

// One of the calls that take an owner window and a name.
template <typename Call>
uint32_t WithOwner(NativeWindow owner, const std::string& name, uint32_t fallback, Call call) {
  std::wstring wide = Wide(name);
  ::SetLastError(ERROR_SUCCESS);
  // The null first argument names the local machine. Clearing the last error first lets
  // LastErrorOr return the caller's fallback, such as kErrorInvalidName for AddPort, when the call
  // fails without setting one.
  return call(nullptr, reinterpret_cast<HWND>(owner), wide.data()) ? kOk : LastErrorOr(fallback);
}

}  // namespace

uint32_t Win32Spooler::EnumPorts(std::vector<PortInfo2>& ports) {
  ports.clear();
  std::vector<uint8_t> buffer;
  DWORD count = 0;
  // Enumerate sizes buffer and then fills it; count is the number of PORT_INFO_2W entries at its
  // start.
  uint32_t rc = Enumerate(buffer, count, [](BYTE* b, DWORD size, DWORD* needed, DWORD* returned) {
    return ::EnumPortsW(nullptr, 2, b, size, needed, returned);
  });
  if (rc != kOk) return rc;
  const auto* items = reinterpret_cast<const PORT_INFO_2W*>(buffer.data());
  for (DWORD i = 0; i < count; ++i) {
    PortInfo2 r;
    // The entries' strings point into buffer, so they are copied out before buffer is freed.
    r.portName = Narrow(items[i].pPortName);
    r.monitorName = Narrow(items[i].pMonitorName);
    r.description = Narrow(items[i].pDescription);
    r.portType = items[i].fPortType;
    r.reserved = items[i].Reserved;
    ports.push_back(std::move(r));
  }
  return kOk;
}

uint32_t Win32Spooler::AddPort(NativeWindow owner, const std::string& monitorName) {
  return WithOwner(owner, monitorName, kErrorInvalidName, ::AddPortW);
}

uint32_t Win32Spooler::ConfigurePort(NativeWindow owner, const std::string& portName) {
  return WithOwner(owner, portName, kErrorUnknownPort, ::ConfigurePortW);
}

uint32_t Win32Spooler::DeletePort(NativeWindow owner, const std::string& portName) {
  return WithOwner(owner, portName, kErrorUnknownPort, ::DeletePortW);
}

// A false return from XcvDataW comes back as an error. A call that ran returns kOk with the
// monitor's own status in answer.status, even when that status is a failure.
uint32_t Win32Spooler::XcvData(PrinterHandle xcv, const std::string& command, const std::vector<uint8_t>& input,
                               uint32_t outputSize, XcvAnswer& answer) {
  answer = XcvAnswer{};
  const std::wstring name = Wide(command);
  // XcvDataW takes a non-const input pointer, so the input is copied into a buffer owned here.
  // Empty buffers are passed as null.
  std::vector<uint8_t> in = input;
  std::vector<uint8_t> out(outputSize);
  DWORD needed = 0;
  DWORD status = 0;
  ::SetLastError(ERROR_SUCCESS);
  if (!::XcvDataW(reinterpret_cast<HANDLE>(xcv), name.c_str(), in.empty() ? nullptr : in.data(),
                  static_cast<DWORD>(in.size()), out.empty() ? nullptr : out.data(), outputSize, &needed, &status))
    return LastErrorOr(kErrorInvalidHandle);
  answer.needed = needed;
  answer.status = status;
  // On success the output is cut to what was written; for example, outputSize 64 with needed 12
  // keeps 12 bytes. Any other status drops the bytes and leaves needed and status to report.
  if (status == ERROR_SUCCESS) out.resize(std::min<size_t>(needed, out.size()));
  else out.clear();
  answer.output = std::move(out);
  return kOk;
}

uint32_t Win32Spooler::GetDefaultPrinter(std::string& name) {
  name.clear();
  DWORD chars = 0;
  ::SetLastError(ERROR_SUCCESS);
  // With no buffer, the call reports the needed length in chars, terminator included, and fails
  // with ERROR_INSUFFICIENT_BUFFER. Success here returns kOk with name empty.
  if (::GetDefaultPrinterW(nullptr, &chars)) return kOk;
  // Up to four sized reads are made, so if the default printer changes between the size query and
  // the read, the read is retried with the new length.
  for (int attempt = 0; attempt < 4; ++attempt) {
    DWORD error = ::GetLastError();
    // Any error other than a short buffer ends the loop; a failure with no last error reads as
    // kErrorFileNotFound.
    if (error != ERROR_INSUFFICIENT_BUFFER) return error ? static_cast<uint32_t>(error) : uint32_t{kErrorFileNotFound};
    std::wstring buffer(chars + 1, L'\0');
    if (::GetDefaultPrinterW(buffer.data(), &chars)) {
      name = Narrow(buffer.c_str());
      return kOk;
    }
  }
  return LastErrorOr(kErrorInsufficientBuffer);
}

uint32_t Win32Spooler::SetDefaultPrinter(const std::string& name) {
  const std::wstring wide = Wide(name);
  ::SetLastError(ERROR_SUCCESS);
  // An empty name goes to SetDefaultPrinterW as a null pointer, not as an empty string.
  return ::SetDefaultPrinterW(name.empty() ? nullptr : wide.c_str()) ? kOk : LastErrorOr(kErrorInvalidPrinterName);
}

}  // namespace velmora::platform::win32
