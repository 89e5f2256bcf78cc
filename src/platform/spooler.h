// Print spooler port, shaped after the winspool calls the program makes. Records
// (spooler_records.h) carry every field the program reads or shows, as UTF-8.
//
// Error domain: every call returns the Win32 error number of its failure (0 on
// success), as GetLastError gives it after the winspool function failed — except
// DeletePrinterDriverPackage, which answers an HRESULT (typed `HResult`), and
// DocumentProperties, whose answer (IDOK, IDCANCEL) comes beside the error. Names of
// printers, drivers, ports, monitors and forms compare without regard to case.
//
// Printer handles are opaque numbers (0 = none) that the caller closes with
// ClosePrinter. Calls that need a right (below) fail with kErrorAccessDenied on a
// handle opened without it. Calls that show a window of the system, a monitor or a
// driver take its owner as an opaque `NativeWindow` (platform/native_window.h; 0 = none),
// as System::MessageBox does.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/devmode.h"
#include "platform/errors.h"
#include "platform/native_window.h"
#include "platform/registry.h"
#include "platform/spooler_records.h"

namespace velmora::platform {

using PrinterHandle = uintptr_t;  // HANDLE of OpenPrinter / AddPrinter; 0 = none

// Access rights of OpenPrinter (PRINTER_DEFAULTS.DesiredAccess).
enum : uint32_t {
  kServerAccessAdminister = 0x1,
  kServerAccessEnumerate = 0x2,
  kPrinterAccessAdminister = 0x4,
  kPrinterAccessUse = 0x8,
  kPrinterAllAccess = 0x000F000C,  // STANDARD_RIGHTS_REQUIRED | administer | use
  kServerAllAccess = 0x000F0003,
};

// OpenPrinter2 options (PRINTER_OPTIONS.dwFlags).
enum : uint32_t { kPrinterOptionNoCache = 0x1 };

// The transceive object of the Standard TCP/IP Port monitor (",XcvMonitor <name>").
inline constexpr const char* kTcpIpMonitorXcv = ",XcvMonitor Standard TCP/IP Port";
inline constexpr const char* kLocalPortMonitorXcv = ",XcvMonitor Local Port";

// DocumentProperties modes (DM_*): DM_IN_BUFFER merges the input's fields whose bits
// are set in its dmFields, DM_IN_PROMPT shows the driver's dialog, DM_OUT_BUFFER fills
// the output.
enum : uint32_t { kDmOutDefault = 0x1, kDmOutBuffer = 0x2, kDmInPrompt = 0x4, kDmInBuffer = 0x8 };

// A paper size of DeviceCapabilities(DC_PAPERSIZE): tenths of a millimetre.
struct PaperSize {
  int32_t width = 0;
  int32_t length = 0;
};

// What one XcvData call gave back: the output bytes (no more than the buffer the call
// was given), the bytes the monitor needed, and the monitor's own status (a Win32
// error number; 0 = the command was carried out).
struct XcvAnswer {
  std::vector<uint8_t> output;
  uint32_t needed = 0;
  uint32_t status = 0;
};

class Spooler {
 public:
  virtual ~Spooler() = default;

  // ---- printers ------------------------------------------------------------------------

  // EnumPrinters(PRINTER_ENUM_LOCAL, level 2), asking for the size first.
  virtual uint32_t EnumLocalPrinters(std::vector<PrinterInfo2>& printers) = 0;
  // EnumPrinters(PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS, level 4), asking for the
  // size first: the names of the local printers and of the user's printer connections.
  virtual uint32_t EnumPrinterNames(std::vector<std::string>& names) = 0;
  // OpenPrinter(name, access) — or OpenPrinter2 with `options` when they are not 0.
  // `name` is a printer, or a transceive object (",XcvMonitor <monitor>", ",XcvPort
  // <port>") that needs kServerAccessAdminister. kErrorInvalidPrinterName when there is
  // no such printer, kErrorUnknownPort when no installed monitor (or no port) has the
  // transceive object's name; kErrorAccessDenied when the user lacks the access asked
  // for (the caller then tries again with less: the fallback is the caller's).
  virtual uint32_t OpenPrinter(const std::string& name, uint32_t access, uint32_t options,
                               PrinterHandle& printer) = 0;
  virtual uint32_t ClosePrinter(PrinterHandle printer) = 0;
  // GetPrinter at `level` 1..9 (kErrorInvalidLevel otherwise), asking for the size
  // first; `info` holds the record of that level.
  virtual uint32_t GetPrinter(PrinterHandle printer, uint32_t level, PrinterInfo& info) = 0;
  // SetPrinter at the record's level with no command. Level 1 cannot be set
  // (kErrorInvalidLevel). Level 2 renames the printer when its name differs, moves it
  // to another port or driver (kErrorUnknownPort, kErrorUnknownPrinterDriver); levels
  // 2, 8 and 9 set a device mode when one is given; level 7 asks for a directory action.
  // Needs kPrinterAccessAdminister, except level 9 (the user's own device mode).
  virtual uint32_t SetPrinter(PrinterHandle printer, const PrinterInfo& info) = 0;
  // SetPrinter(level 0, no data, PRINTER_CONTROL_PURGE): deletes every job of the
  // printer. Needs kPrinterAccessAdminister.
  virtual uint32_t PurgePrinter(PrinterHandle printer) = 0;
  // AddPrinter(local machine, level 2): a new queue, opened with all access.
  // kErrorPrinterAlreadyExists, kErrorUnknownPort, kErrorUnknownPrinterDriver (the
  // driver must exist for the system's native environment), kErrorUnknownPrintProcessor.
  virtual uint32_t AddPrinter(const PrinterInfo2& info, PrinterHandle& printer) = 0;
  // DeletePrinter: the printer goes when its last handle is closed. Needs the delete
  // right (kPrinterAllAccess).
  virtual uint32_t DeletePrinter(PrinterHandle printer) = 0;

  // ---- printer data (the ...Ex calls; keys are backslash separated) ----------------------

  // kErrorFileNotFound when the key or the value is missing.
  virtual uint32_t GetPrinterDataEx(PrinterHandle printer, const std::string& key, const std::string& value,
                                    RegValue& out) = 0;
  // Creates the key when missing. Needs kPrinterAccessAdminister.
  virtual uint32_t SetPrinterDataEx(PrinterHandle printer, const std::string& key, const std::string& value,
                                    const RegValue& data) = 0;
  virtual uint32_t DeletePrinterDataEx(PrinterHandle printer, const std::string& key, const std::string& value) = 0;
  // The values of one key in creation order (kErrorFileNotFound for a missing key).
  virtual uint32_t EnumPrinterDataEx(PrinterHandle printer, const std::string& key,
                                     std::vector<PrinterDataValue>& values) = 0;
  // The subkeys of a key ("" = the top level).
  virtual uint32_t EnumPrinterKey(PrinterHandle printer, const std::string& key, std::vector<std::string>& subkeys) = 0;
  // Deletes a key with its values and subkeys. (Under Wine 8 the function is an
  // unimplemented stub: calling it ends the program.)
  virtual uint32_t DeletePrinterKey(PrinterHandle printer, const std::string& key) = 0;

  // ---- device modes and capabilities ------------------------------------------------------

  // DocumentProperties(no window, printer, device name, no buffers, mode 0): the size of
  // the printer's device mode (public part and the driver's private bytes).
  virtual uint32_t DocumentPropertiesSize(PrinterHandle printer, const std::string& deviceName, uint32_t& size) = 0;
  // DocumentProperties(owner, printer, device name, output, input, mode): `answer` is
  // the function's result (kIdOk, or kIdCancel when the user cancelled the dialog of
  // kDmInPrompt); the error is 0 unless the call failed (result below 0). `input` is
  // read with kDmInBuffer and `output` filled with kDmOutBuffer; both may be null.
  virtual uint32_t DocumentProperties(NativeWindow owner, PrinterHandle printer, const std::string& deviceName,
                                      const DevMode* input, DevMode* output, uint32_t mode, int32_t& answer) = 0;
  // DeviceCapabilities(device, port, DC_PAPERNAMES / DC_PAPERS / DC_PAPERSIZE), each
  // list in the driver's order (names of at most 63 characters).
  virtual uint32_t PaperNames(const std::string& device, const std::string& port, std::vector<std::string>& names) = 0;
  virtual uint32_t Papers(const std::string& device, const std::string& port, std::vector<uint16_t>& ids) = 0;
  virtual uint32_t PaperSizes(const std::string& device, const std::string& port, std::vector<PaperSize>& sizes) = 0;

  // ---- forms (level 1) -------------------------------------------------------------------

  virtual uint32_t EnumForms(PrinterHandle printer, std::vector<FormInfo1>& forms) = 0;
  // A user form (kErrorFileExists when the name is taken). Needs kServerAccessAdminister
  // on Windows' rules for the server; the program itself adds none (tests do).
  virtual uint32_t AddForm(PrinterHandle printer, const FormInfo1& form) = 0;
  // kErrorInvalidFormName for an unknown form; a built-in form cannot be deleted.
  virtual uint32_t DeleteForm(PrinterHandle printer, const std::string& name) = 0;

  // ---- drivers -----------------------------------------------------------------------------

  // EnumPrinterDrivers(local machine, environment, level 1..6 or 8), asking for the size
  // first. "" = the environment of the calling process, "all" = every environment.
  virtual uint32_t EnumPrinterDrivers(const std::string& environment, uint32_t level,
                                      std::vector<DriverInfo>& drivers) = 0;
  // AddPrinterDriver(local machine, level 6) with the fields of DRIVER_INFO_6. The
  // files are named without a folder and must be in the environment's driver
  // directory (kErrorFileNotFound otherwise); kErrorInvalidEnvironment for an unknown
  // environment. An installed driver of that name is replaced.
  virtual uint32_t AddPrinterDriver(const DriverInfo& driver) = 0;
  // DeletePrinterDriverEx(local machine, environment ("" = the calling process's), name,
  // flags kDpd..., version). kErrorUnknownPrinterDriver when not installed,
  // kErrorPrinterDriverInUse while a printer uses it.
  virtual uint32_t DeletePrinterDriverEx(const std::string& environment, const std::string& name, uint32_t flags,
                                         uint32_t version) = 0;
  // DeletePrinterDriverPackage(local machine, INF path in the driver store, environment
  // ("" = the calling process's)), looked up at run time (it is missing before Vista and
  // under Wine: HResultFromWin32(kErrorProcNotFound)). kHrPrinterDriverPackageInUse
  // while a driver of the package is installed; HResultFromWin32(kErrorFileNotFound)
  // for a package that is not in the store.
  virtual HResult DeletePrinterDriverPackage(const std::string& infPath, const std::string& environment) = 0;
  // GetPrinterDriverDirectory(local machine, environment, level 1).
  virtual uint32_t GetPrinterDriverDirectory(const std::string& environment, std::string& path) = 0;

  // ---- monitors ------------------------------------------------------------------------------

  // EnumMonitors(local machine, level 2).
  virtual uint32_t EnumMonitors(std::vector<MonitorInfo2>& monitors) = 0;
  // AddMonitor(local machine, level 2): the DLL (a file name) must be in the system
  // folder; kErrorPrintMonitorAlreadyInstalled for a name that is taken.
  virtual uint32_t AddMonitor(const MonitorInfo2& monitor) = 0;
  // DeleteMonitor(local machine, environment ("" = the calling process's), name):
  // kErrorUnknownPrintMonitor when there is none, kErrorPrintMonitorInUse while a port
  // of it exists.
  virtual uint32_t DeleteMonitor(const std::string& environment, const std::string& name) = 0;

  // ---- ports ---------------------------------------------------------------------------------

  // EnumPorts(local machine, level 2).
  virtual uint32_t EnumPorts(std::vector<PortInfo2>& ports) = 0;
  // AddPort(local machine, owner, monitor): the monitor shows its own add-port dialog.
  // kErrorInvalidName for an unknown monitor, kErrorCancelled when the user cancelled.
  virtual uint32_t AddPort(NativeWindow owner, const std::string& monitorName) = 0;
  // ConfigurePort(local machine, owner, port): the port's monitor shows its dialog.
  virtual uint32_t ConfigurePort(NativeWindow owner, const std::string& portName) = 0;
  // DeletePort(local machine, owner, port): kErrorUnknownPort when there is none,
  // kErrorBusy while a printer uses it.
  virtual uint32_t DeletePort(NativeWindow owner, const std::string& portName) = 0;
  // XcvData(transceive handle, command, input, a buffer of `outputSize` bytes). The call
  // fails (error) when the handle is no transceive handle; a command the monitor refuses
  // or does not know succeeds with the monitor's `status`.
  virtual uint32_t XcvData(PrinterHandle xcv, const std::string& command, const std::vector<uint8_t>& input,
                           uint32_t outputSize, XcvAnswer& answer) = 0;

  // ---- the user's default printer ------------------------------------------------------------

  // GetDefaultPrinter: kErrorFileNotFound when the user has none.
  virtual uint32_t GetDefaultPrinter(std::string& name) = 0;
  // SetDefaultPrinter: kErrorInvalidPrinterName for an unknown printer.
  virtual uint32_t SetDefaultPrinter(const std::string& name) = 0;
};

// Opens a printer the way every printer operation of the program does: with all access
// (PRINTER_ALL_ACCESS), and when that fails again with use access (PRINTER_ACCESS_USE).
// The error is the second attempt's; `printer` is 0 when both failed.
uint32_t OpenPrinterWithFallback(Spooler& spooler, const std::string& name, PrinterHandle& printer);

}  // namespace velmora::platform
