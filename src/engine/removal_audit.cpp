/*
 * Checks, after a delete operation, what it left on the system and returns one line per leftover,
 * with a reason in parentheses when one is found. For each removed printer it looks for the queue,
 * its TCP/IP or USB port, its recorded device nodes and its Bluetooth pairing. After the printers
 * come the catalogue's printer-defined forms, and for each removed driver the installed driver,
 * its driver-store package file and its language monitor. The local printer list is read once and
 * shared by all checks, to name a printer that still uses a port, a driver or a catalogue model.
 */
#include "engine/removal_audit.h"

#include <algorithm>
#include <optional>

#include "base/system_facts.h"
#include "common/text.h"
#include "engine/installer_service.h"
#include "engine/ports.h"
#include "engine/removal.h"
#include "platform/bluetooth.h"
#include "platform/device_install.h"
#include "platform/device_setup.h"
#include "platform/files.h"
#include "platform/platform.h"
#include "platform/spooler.h"

namespace velmora::engine {

using platform::Current;

namespace {

// A list that cannot be read counts as no printers, so no check then names a printer that uses
// something.
std::vector<platform::PrinterInfo2> LocalPrinters() {
  std::vector<platform::PrinterInfo2> printers;
  if (Current().spooler->EnumLocalPrinters(printers) != platform::kOk) printers.clear();
  return printers;
}

// Opening with use access is the existence test; the handle is closed at once.
bool PrinterExists(const std::string& name) {
  platform::PrinterHandle h = 0;
  if (Current().spooler->OpenPrinter(name, platform::kPrinterAccessUse, 0, h) != platform::kOk) return false;
  Current().spooler->ClosePrinter(h);
  return true;
}

// The first local printer that `uses` (by its record), or "".
template <typename Uses>
std::string PrinterThat(const std::vector<platform::PrinterInfo2>& printers, Uses uses) {
  // The predicate decides what counts as use: the same port ignoring case, the same driver
  // ignoring case, or the exact name of a catalogue model.
  for (const platform::PrinterInfo2& p : printers)
    if (uses(p)) return p.printerName;
  return "";
}

// An empty reason adds nothing; "in use" becomes " (in use)".
std::string Because(const std::string& reason) { return reason.empty() ? "" : " (" + reason + ")"; }

// Whether a remembered or paired Bluetooth device has that address text.
bool StillPaired(const std::string& addressText) {
  platform::Bluetooth* bluetooth = Current().bluetooth;
  // The text must have exactly twelve characters; without a Bluetooth service or with another
  // length the device counts as not paired.
  if (!bluetooth || addressText.size() != 12) return false;
  uint64_t address = 0;
  for (char c : addressText) {
    const int v = c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : c >= 'a' && c <= 'f' ? c - 'a' + 10 : 0;
    // Each digit shifts in four bits, the first character being the most significant, so
    // "00000000001A" gives 0x1A, that is 26.
    address = address << 4 | static_cast<uint64_t>(v);
  }
  platform::BluetoothSearchParams params;
  // Both authenticated and remembered devices take part in the search.
  params.returnAuthenticated = true;
  params.returnRemembered = true;
  platform::BluetoothFind find = 0;
  platform::BluetoothDeviceInfo device;
  bool found = false;
  // The loop stops at the first match or at the first call that does not return OK.
  for (uint32_t rc = bluetooth->FindFirstDevice(params, find, device); rc == platform::kOk && !found;
       rc = bluetooth->FindNextDevice(find, device))
    found = device.address == address;
  // The search handle is closed only when FindFirstDevice set one.
  if (find) bluetooth->FindDeviceClose(find);
  return found;
}

void AuditPrinter(const OperationState& state, const RemovedPrinter& removed,
                  const std::vector<platform::PrinterInfo2>& printers, std::vector<std::string>& lines) {
  const std::string& name = removed.printerName;
  if (PrinterExists(name)) lines.push_back("Left behind: print queue " + name);
  if (!removed.portName.empty()) {
    std::vector<platform::PortInfo2> ports;
    // The result is not checked; a list that cannot be read stays empty and finds no port.
    Current().spooler->EnumPorts(ports);
    // Only the kinds of port the delete operation takes away (the TCP/IP and USB
    // monitors' ports); the local ports (LPTn:, COMn:, FILE:) are the system's.
    const bool there = std::any_of(ports.begin(), ports.end(), [&](const auto& p) {
      return text::EqualsNoCase(p.portName, removed.portName) &&
             (text::EqualsNoCase(p.monitorName, kTcpIpMonitorName) || p.monitorName == kUsbMonitorName);
    });
    if (there) {
      std::string user = PrinterThat(printers, [&](const auto& p) { return text::EqualsNoCase(p.portName, removed.portName); });
      std::string reason = user.empty() ? "" : "in use by printer " + user;
      // A USB reason is looked for only when no printer uses the port.
      if (reason.empty()) {
        std::vector<platform::DeviceNode> nodes;
        Current().deviceSetup->EnumDeviceNodes("USBPRINT", nodes);
        // A node with non-zero status flags whose instance id maps to this port sets the reason.
        for (const platform::DeviceNode& node : nodes)
          if (node.statusFlags != 0 && text::EqualsNoCase(platform::UsbPortOfInstanceId(node.instanceId), removed.portName))
            reason = "its USB printer is plugged in";
      }
      lines.push_back("Left behind: port " + removed.portName + " of " + name + Because(reason));
    }
  }
  // The three recorded device ids in turn; an empty id, or one that can no longer be located,
  // gives no line.
  for (const std::string* id : {&removed.queueDeviceId, &removed.deviceInstanceId, &removed.grandparentId}) {
    platform::DeviceNode node;
    if (id->empty() || Current().deviceSetup->LocateDeviceNode(*id, node) != platform::ConfigRet::kSuccess) continue;
    lines.push_back("Left behind: device node " + *id + " of " + name +
                    Because(node.statusFlags != 0 ? "its device is plugged in" : ""));
  }
  // Only printers recorded with a Bluetooth address are checked for a remaining pairing.
  if (!removed.bluetoothAddress.empty() && StillPaired(removed.bluetoothAddress))
    lines.push_back("Left behind: Bluetooth pairing " + removed.bluetoothAddress + " of " + name);
  (void)state;
}

void AuditForms(const OperationState& state, const std::vector<platform::PrinterInfo2>& printers,
                std::vector<std::string>& lines) {
  platform::Spooler& spooler = *Current().spooler;
  platform::PrinterHandle server = 0;
  std::vector<platform::FormInfo1> forms;
  // The empty name opens the print server itself; when it cannot be opened, the form check is
  // skipped.
  if (spooler.OpenPrinter("", platform::kPrinterAccessUse, 0, server) != platform::kOk) return;
  spooler.EnumForms(server, forms);
  spooler.ClosePrinter(server);
  // Forms stay on purpose while a printer uses a model of the catalogue.
  std::string user;
  // The first model, in catalogue order, that a local printer uses names that printer in the
  // reason.
  for (const std::string& model : CatalogueModelNames(state))
    if (user.empty()) user = PrinterThat(printers, [&](const auto& p) { return p.driverName == model; });
  // Only printer-defined forms named N, N-3 or N-6 after a catalogue paper N count, and each match
  // gives its own line.
  for (const std::string& paper : state.catalogue.PaperNames())
    for (const platform::FormInfo1& form : forms)
      if (form.flags == platform::kFormPrinter &&
          (form.name == paper || form.name == paper + "-3" || form.name == paper + "-6"))
        lines.push_back("Left behind: form " + form.name +
                        Because(user.empty() ? "" : "printer " + user + " uses a model of the catalogue"));
}

void AuditDriver(const RemovedDriver& removed, const std::vector<platform::PrinterInfo2>& printers,
                 std::vector<std::string>& lines) {
  // A driver still found is reported together with a printer that uses it, the names compared
  // ignoring case.
  if (FindInstalledDriver(6, removed.name)) {
    std::string user = PrinterThat(printers, [&](const auto& p) { return text::EqualsNoCase(p.driverName, removed.name); });
    lines.push_back("Left behind: driver " + removed.name + Because(user.empty() ? "" : "in use by printer " + user));
  }
  if (!removed.infPath.empty()) {
    uint32_t attributes = 0;
    // Reading the file's attributes is the existence test for the package's INF path.
    if (Current().files->GetAttributes(removed.infPath, attributes) == platform::kOk)
      lines.push_back("Left behind: driver-store package " + removed.infPath + " of " + removed.name);
  }
  if (!removed.monitorName.empty()) {
    std::vector<platform::MonitorInfo2> monitors;
    Current().spooler->EnumMonitors(monitors);
    // A monitor still listed by the spooler is left behind, and the first driver of the level-3
    // list that names it is given as the reason.
    if (std::any_of(monitors.begin(), monitors.end(),
                    [&](const auto& m) { return text::EqualsNoCase(m.name, removed.monitorName); })) {
      std::string namedBy;
      std::vector<platform::DriverInfo> drivers;
      Current().spooler->EnumPrinterDrivers(base::GetPrintEnvironment(), 3, drivers);
      for (const platform::DriverInfo& d : drivers)
        if (namedBy.empty() && text::EqualsNoCase(d.monitorName, removed.monitorName)) namedBy = d.name;
      lines.push_back("Left behind: language monitor " + removed.monitorName + " of " + removed.name +
                      Because(namedBy.empty() ? "" : "named by driver " + namedBy));
    }
  }
}

}  // namespace

std::vector<std::string> AuditRemoval(const OperationState& state) {
  std::vector<std::string> lines;
  // When nothing was removed, no system call is made and the list stays empty.
  if (state.removedPrinters.empty() && state.removedDrivers.empty()) return lines;
  const std::vector<platform::PrinterInfo2> printers = LocalPrinters();
  for (const RemovedPrinter& p : state.removedPrinters) AuditPrinter(state, p, printers, lines);
  // Forms are checked only when printers were removed, once for all of them.
  if (!state.removedPrinters.empty()) AuditForms(state, printers, lines);
  for (const RemovedDriver& d : state.removedDrivers) AuditDriver(d, printers, lines);
  return lines;
}

}  // namespace velmora::engine
