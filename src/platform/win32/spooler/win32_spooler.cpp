// Win32Spooler: printers (EnumPrinters, OpenPrinter/OpenPrinter2, GetPrinter,
// SetPrinter, AddPrinter, DeletePrinter, ClosePrinter).
#include "platform/win32/win32_api.h"

#include <vector>

#include "platform/errors.h"
#include "platform/win32/spooler/win32_spooler.h"
#include "platform/win32/spooler/win32_spooler_records.h"

namespace velmora::platform::win32 {
namespace {

// A PrinterHandle is the spooler's HANDLE value itself, so this cast is the whole conversion back.
HANDLE H(PrinterHandle printer) { return reinterpret_cast<HANDLE>(printer); }

}  // namespace

// Level 2 lists only local printers. The returned buffer holds an array of PRINTER_INFO_2W records
// whose strings point back into the same buffer, so each record is converted before the buffer
// goes out of scope.
uint32_t Win32Spooler::EnumLocalPrinters(std::vector<PrinterInfo2>& printers) {
  printers.clear();
  std::vector<uint8_t> buffer;
  DWORD count = 0;
  uint32_t rc = Enumerate(buffer, count, [](BYTE* b, DWORD size, DWORD* needed, DWORD* returned) {
    return ::EnumPrintersW(PRINTER_ENUM_LOCAL, nullptr, 2, b, size, needed, returned);
  });
  if (rc != kOk) return rc;
  const auto* items = reinterpret_cast<const PRINTER_INFO_2W*>(buffer.data());
  for (DWORD i = 0; i < count; ++i) printers.push_back(FromPrinterInfo2(items[i]));
  return kOk;
}

// Level 4 with PRINTER_ENUM_CONNECTIONS also lists connected printers. A record with no name still
// adds an empty string, so names keeps one entry per returned record.
uint32_t Win32Spooler::EnumPrinterNames(std::vector<std::string>& names) {
  names.clear();
  std::vector<uint8_t> buffer;
  DWORD count = 0;
  uint32_t rc = Enumerate(buffer, count, [](BYTE* b, DWORD size, DWORD* needed, DWORD* returned) {
    return ::EnumPrintersW(PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS, nullptr, 4, b, size, needed, returned);
  });
  if (rc != kOk) return rc;
  const auto* items = reinterpret_cast<const PRINTER_INFO_4W*>(buffer.data());
  for (DWORD i = 0; i < count; ++i) names.push_back(items[i].pPrinterName ? Narrow(items[i].pPrinterName) : std::string());
  return kOk;
}

// printer is zeroed first so a failed open never leaves an old handle in it. An empty name is
// passed as null, which opens the local print server rather than a printer.
uint32_t Win32Spooler::OpenPrinter(const std::string& name, uint32_t access, uint32_t options, PrinterHandle& printer) {
  printer = 0;
  std::wstring wide = Wide(name);
  PRINTER_DEFAULTSW defaults{nullptr, nullptr, access};
  HANDLE h = nullptr;
  BOOL ok = FALSE;
  ::SetLastError(ERROR_SUCCESS);
  // OpenPrinter2 exists from Vista on; where it is missing the options (a cache hint)
  // are dropped and OpenPrinter is called.
  auto open2 = options ? LookUp<decltype(&::OpenPrinter2W)>(L"winspool.drv", "OpenPrinter2W") : nullptr;
  if (open2) {
    PRINTER_OPTIONS opts{};
    opts.cbSize = sizeof opts;
    opts.dwFlags = options;
    ok = open2(name.empty() ? nullptr : wide.c_str(), &h, &defaults, &opts);
  } else {
    ok = ::OpenPrinterW(name.empty() ? nullptr : wide.data(), &h, &defaults);
  }
  // A call that reports success but hands back no handle is treated as a failure too.
  if (!ok || !h) return LastErrorOr(kErrorInvalidPrinterName);
  printer = reinterpret_cast<PrinterHandle>(h);
  return kOk;
}

uint32_t Win32Spooler::ClosePrinter(PrinterHandle printer) {
  ::SetLastError(ERROR_SUCCESS);
  return ::ClosePrinter(H(printer)) ? kOk : LastErrorOr(kErrorInvalidHandle);
}

// MakePrinterInfo rejects an unknown level before any spooler call is made.
uint32_t Win32Spooler::GetPrinter(PrinterHandle printer, uint32_t level, PrinterInfo& info) {
  if (!MakePrinterInfo(level, info)) return kErrorInvalidLevel;
  std::vector<uint8_t> buffer;
  uint32_t rc = SizeFirst(buffer, [&](BYTE* b, DWORD size, DWORD* needed) {
    return ::GetPrinterW(H(printer), level, b, size, needed);
  });
  if (rc != kOk) return rc;
  // A call that needed no bytes leaves the buffer empty, and the converter then gets null instead
  // of a pointer into an empty vector.
  FromPrinterInfo(level, buffer.empty() ? nullptr : buffer.data(), info);
  return kOk;
}

// The holder builds the native record for whichever level info carries. Command 0 means the
// record's fields are written rather than a printer control being sent.
uint32_t Win32Spooler::SetPrinter(PrinterHandle printer, const PrinterInfo& info) {
  PrinterInfoHolder holder(info);
  ::SetLastError(ERROR_SUCCESS);
  return ::SetPrinterW(H(printer), LevelOf(info), holder.Data(), 0) ? kOk : LastErrorOr(kErrorInvalidParameter);
}

// Purging first tries the level-0 PRINTER_CONTROL_PURGE command and only falls back to deleting
// jobs one by one when that level is refused.
uint32_t Win32Spooler::PurgePrinter(PrinterHandle printer) {
  ::SetLastError(ERROR_SUCCESS);
  if (::SetPrinterW(H(printer), 0, nullptr, PRINTER_CONTROL_PURGE)) return kOk;
  const uint32_t error = LastErrorOr(kErrorInvalidParameter);
  // A spooler that knows no printer command at level 0 (Wine's answers 124) has the
  // jobs deleted one by one, which is what the purge does.
  if (error != ERROR_INVALID_LEVEL) return error;
  // The first EnumJobsW call starts at job 0, asks for up to 0xFFFFFFFF jobs at level 1, and
  // passes no buffer, so it only reports the size in needed.
  DWORD needed = 0, count = 0;
  ::SetLastError(ERROR_SUCCESS);
  if (!::EnumJobsW(H(printer), 0, 0xFFFFFFFF, 1, nullptr, 0, &needed, &count)) {
    const DWORD enumError = ::GetLastError();
    // Wine's job list is a stub that fails without an error and holds nothing.
    if (enumError == ERROR_SUCCESS && needed == 0) return kOk;
    if (enumError != ERROR_INSUFFICIENT_BUFFER) return enumError;
  }
  // At least one byte is allocated so data() is never null, even when no jobs need storage.
  std::vector<BYTE> buffer(needed ? needed : 1);
  if (needed && !::EnumJobsW(H(printer), 0, 0xFFFFFFFF, 1, buffer.data(), needed, &needed, &count))
    return LastErrorOr(kErrorInvalidParameter);
  // When needed stayed 0, nothing was written into the buffer, so count is forced to 0 rather than
  // trusting it.
  if (!needed) count = 0;
  const auto* jobs = reinterpret_cast<const JOB_INFO_1W*>(buffer.data());
  // Deletion stops at the first job that fails; jobs already deleted stay deleted.
  for (DWORD i = 0; i < count; ++i)
    if (!::SetJobW(H(printer), jobs[i].JobId, 0, nullptr, JOB_CONTROL_DELETE)) return LastErrorOr(kErrorInvalidParameter);
  return kOk;
}

// The PrinterInfo2 is wrapped in a PrinterInfo so the same holder used by SetPrinter builds the
// level-2 record. A null server name adds the printer locally.
uint32_t Win32Spooler::AddPrinter(const PrinterInfo2& info, PrinterHandle& printer) {
  printer = 0;
  PrinterInfoHolder holder(PrinterInfo{info});
  ::SetLastError(ERROR_SUCCESS);
  HANDLE h = ::AddPrinterW(nullptr, 2, holder.Data());
  if (!h) return LastErrorOr(kErrorInvalidParameter);
  printer = reinterpret_cast<PrinterHandle>(h);
  return kOk;
}

// The handle stays open after the printer is deleted and still has to be passed to ClosePrinter.
uint32_t Win32Spooler::DeletePrinter(PrinterHandle printer) {
  ::SetLastError(ERROR_SUCCESS);
  return ::DeletePrinter(H(printer)) ? kOk : LastErrorOr(kErrorInvalidHandle);
}

}  // namespace velmora::platform::win32
