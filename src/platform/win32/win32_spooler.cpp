/*
 * Lists local printers and ports and finds the printer driver directory through winspool, turning
 * wide strings into UTF-8 records. Both list methods pass a lambda to Enumerate, which handles
 * sizing and retries. The filled buffer holds the Win32 structures followed by the strings they
 * point into, so every string is converted before the buffer goes out of scope.
 */
#include "platform/win32/win32_api.h"

#include <vector>

#include "platform/errors.h"
#include "platform/win32/win32_spooler.h"

namespace velmora::platform::win32 {
namespace {

// Runs an enumeration the spooler way: first with no buffer to learn the size, then
// with a buffer of that size; again when the list grew in between. `call` returns
// the BOOL of the Win32 function and fills needed/returned.
template <typename Call>
uint32_t Enumerate(std::vector<uint8_t>& buffer, DWORD& returned, Call call) {
  DWORD needed = 0;
  returned = 0;
  buffer.clear();
  ::SetLastError(ERROR_SUCCESS);
  // A call that succeeds with no buffer has nothing to list; buffer stays empty and returned stays
  // 0.
  if (call(nullptr, 0, &needed, &returned)) return kOk;  // an empty list
  // Eight tries cover a list that keeps growing between the sizing call and the filling call; each
  // failed fill updates needed.
  for (int attempt = 0; attempt < 8; ++attempt) {
    DWORD error = ::GetLastError();
    // Any error other than a short buffer ends the loop, as does a short buffer reported with no
    // needed size. An error of 0 becomes kErrorInsufficientBuffer.
    if (error != ERROR_INSUFFICIENT_BUFFER || needed == 0) return error ? static_cast<uint32_t>(error) : uint32_t{kErrorInsufficientBuffer};
    buffer.assign(needed, 0);
    // Reset so a failed fill cannot leave a count that does not match the buffer.
    returned = 0;
    if (call(buffer.data(), needed, &needed, &returned)) return kOk;
  }
  return LastErrorOr(kErrorInsufficientBuffer);
}

}  // namespace

uint32_t Win32Spooler::EnumLocalPrinters(std::vector<PrinterInfo2>& printers) {
  // Cleared first, so the vector is empty on any failure.
  printers.clear();
  std::vector<uint8_t> buffer;
  DWORD count = 0;
  uint32_t rc = Enumerate(buffer, count, [](BYTE* b, DWORD size, DWORD* needed, DWORD* returned) {
    return ::EnumPrintersW(PRINTER_ENUM_LOCAL, nullptr, 2, b, size, needed, returned);
  });
  if (rc != kOk) return rc;
  // The buffer starts with count PRINTER_INFO_2W records; the text they point to lies later in the
  // same buffer.
  const auto* items = reinterpret_cast<const PRINTER_INFO_2W*>(buffer.data());
  for (DWORD i = 0; i < count; ++i) {
    const PRINTER_INFO_2W& p = items[i];
    PrinterInfo2 r;
    // Narrow gives "" for any string pointer the spooler left null.
    r.serverName = Narrow(p.pServerName);
    r.printerName = Narrow(p.pPrinterName);
    r.shareName = Narrow(p.pShareName);
    r.portName = Narrow(p.pPortName);
    r.driverName = Narrow(p.pDriverName);
    r.comment = Narrow(p.pComment);
    r.location = Narrow(p.pLocation);
    r.sepFile = Narrow(p.pSepFile);
    r.printProcessor = Narrow(p.pPrintProcessor);
    r.datatype = Narrow(p.pDatatype);
    r.parameters = Narrow(p.pParameters);
    r.attributes = p.Attributes;
    r.priority = p.Priority;
    r.defaultPriority = p.DefaultPriority;
    r.startTime = p.StartTime;
    r.untilTime = p.UntilTime;
    r.status = p.Status;
    r.jobs = p.cJobs;
    r.averagePPM = p.AveragePPM;
    printers.push_back(std::move(r));
  }
  return kOk;
}

uint32_t Win32Spooler::EnumPorts(std::vector<PortInfo2>& ports) {
  ports.clear();
  std::vector<uint8_t> buffer;
  DWORD count = 0;
  uint32_t rc = Enumerate(buffer, count, [](BYTE* b, DWORD size, DWORD* needed, DWORD* returned) {
    return ::EnumPortsW(nullptr, 2, b, size, needed, returned);
  });
  if (rc != kOk) return rc;
  const auto* items = reinterpret_cast<const PORT_INFO_2W*>(buffer.data());
  for (DWORD i = 0; i < count; ++i) {
    PortInfo2 r;
    r.portName = Narrow(items[i].pPortName);
    r.monitorName = Narrow(items[i].pMonitorName);
    r.description = Narrow(items[i].pDescription);
    r.portType = items[i].fPortType;
    r.reserved = items[i].Reserved;
    ports.push_back(std::move(r));
  }
  return kOk;
}

uint32_t Win32Spooler::GetPrinterDriverDirectory(const std::string& environment, std::string& path) {
  std::wstring env = Wide(environment);
  // Starts with room for MAX_PATH+1 wide characters; it is only regrown when the call reports a
  // larger size.
  std::vector<BYTE> buffer((MAX_PATH + 1) * sizeof(wchar_t));
  for (int attempt = 0; attempt < 4; ++attempt) {
    DWORD needed = 0;
    // An empty environment is passed as null, which asks for the directory of the current
    // environment.
    if (::GetPrinterDriverDirectoryW(nullptr, env.empty() ? nullptr : env.data(), 1, buffer.data(),
                                     static_cast<DWORD>(buffer.size()), &needed)) {
      path = Narrow(reinterpret_cast<const wchar_t*>(buffer.data()));
      return kOk;
    }
    DWORD error = ::GetLastError();
    // An insufficient-buffer error whose needed size fits the current buffer cannot be cured by
    // growing it, so it is returned. An error of 0 becomes kErrorInvalidEnvironment, and path is
    // left untouched.
    if (error != ERROR_INSUFFICIENT_BUFFER || needed <= buffer.size()) return error ? static_cast<uint32_t>(error) : uint32_t{kErrorInvalidEnvironment};
    // One extra wide character of room beyond the reported size.
    buffer.assign(needed + sizeof(wchar_t), 0);
  }
  return kErrorInsufficientBuffer;
}

}  // namespace velmora::platform::win32
