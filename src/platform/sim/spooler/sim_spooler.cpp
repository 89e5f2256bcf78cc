// The print spooler of the simulated machine: printers. Every call is a remote
// procedure call to the spooler service: with the "Spooler" service not running at that
// moment (its timed state changes included) it fails with 1722 (rules::SpoolerAnswers).
#include "platform/sim/spooler/sim_spooler.h"

#include <mutex>

#include "common/text.h"
#include "platform/errors.h"
#include "platform/sim/core.h"
#include "platform/sim/rules/rules.h"

namespace velmora::sim {

using namespace platform;

namespace {

// Standard access bits the spooler checks by number. DeletePrinter requires kDelete on the handle,
// and a generic read request in MapAccess adds kReadControl.
constexpr uint32_t kDelete = 0x00010000;
constexpr uint32_t kReadControl = 0x00020000;
// The rights only an administrator of printers is granted.
constexpr uint32_t kAdminRights = kPrinterAccessAdminister | kServerAccessAdminister | kDelete | 0x00040000 | 0x00080000;

// Generic rights as the spooler maps them for a printer.
uint32_t MapAccess(uint32_t access) {
  // A request of zero gets plain use. Otherwise the low 24 bits pass through as asked, and each
  // generic bit adds its printer rights. For example, a request of kDelete (0x00010000) maps to
  // itself; that meets kAdminRights, so OpenPrinter then consults AdminCheck.
  if (access == 0) return kPrinterAccessUse;
  uint32_t out = access & 0x00FFFFFF;
  if (access & kGenericAll) out |= kPrinterAllAccess;
  if (access & kGenericRead) out |= kPrinterAccessUse | kReadControl;
  if (access & (kGenericWrite | kGenericExecute)) out |= kPrinterAccessUse;
  return out;
}

// The data types the "winprint" print processor takes.
constexpr const char* kDatatypes[] = {"RAW", "RAW [FF appended]", "RAW [FF auto]", "NT EMF 1.003", "NT EMF 1.006",
                                      "NT EMF 1.007", "NT EMF 1.008", "TEXT", "XPS2GDI"};

// Matches against kDatatypes without regard to case, so "raw" is accepted as "RAW". CheckQueue
// calls this only for a non-empty datatype.
bool KnownDatatype(const std::string& datatype) {
  for (const char* d : kDatatypes)
    if (text::EqualsNoCase(d, datatype)) return true;
  return false;
}

// A printer name without the local machine's server part ("\\HOST\name" -> "name").
std::string LocalName(const MachineState& state, const std::string& name) {
  // A name that does not start with two backslashes is taken as already local and returned
  // unchanged.
  if (name.rfind("\\\\", 0) != 0) return name;
  // The server part ends at the next backslash after the leading pair. A server other than this
  // machine's computer name, or a missing backslash after it, yields an empty name; for example,
  // \\OTHER\Lab gives "".
  size_t slash = name.find('\\', 2);
  if (slash == std::string::npos || !text::EqualsNoCase(name.substr(2, slash - 2), state.os.computerName)) return "";
  return name.substr(slash + 1);
}

// Refuses empty names, names of 221 characters or more, and names with a comma, backslash or
// exclamation mark. Because commas are refused, no printer name can start like the ",XcvMonitor "
// and ",XcvPort " names that OpenPrinter handles first.
bool ValidPrinterName(const std::string& name) {
  return !name.empty() && name.size() < 221 && name.find_first_of(",\\!") == std::string::npos;
}

// Every port of a port list ("LPT1:,LPT2:") must exist.
bool PortsExist(const MachineState& state, const std::string& list) {
  // An empty list is refused outright, so AddPrinter and SetPrinter levels 2 and 5 turn down a
  // printer with no port text.
  if (list.empty()) return false;
  std::vector<PortInfo2> ports = rules::Ports(state);
  size_t start = 0;
  // Each pass takes the text up to the next comma. For "LPT1:,LPT2:" (11 characters) it checks
  // "LPT1:", moves start to 6, checks "LPT2:", and start becomes 12, which ends the loop. Empty
  // pieces from doubled or trailing commas are skipped.
  while (start <= list.size()) {
    size_t end = list.find(',', start);
    if (end == std::string::npos) end = list.size();
    std::string one = list.substr(start, end - start);
    start = end + 1;
    if (one.empty()) continue;
    bool found = false;
    // Port names compare without regard to case, so "lpt1:" matches "LPT1:". The first piece with
    // no match fails the whole list.
    for (const auto& p : ports) found = found || text::EqualsNoCase(p.portName, one);
    if (!found) return false;
  }
  return true;
}

// What AddPrinter and SetPrinter(2) check of a printer's port, driver and processor.
uint32_t CheckQueue(const MachineState& state, const PrinterInfo2& info) {
  // The checks run in this order, so a printer with both an unknown port and an unknown driver
  // reports kErrorUnknownPort.
  if (!PortsExist(state, info.portName)) return kErrorUnknownPort;
  // The driver must exist under the given name for one environment: the caller's process
  // environment when the scenario sets queueDriverFromCaller, otherwise the machine's native one.
  // A driver installed only for another environment does not count.
  bool driver = false;
  for (const SimDriver& d : state.spooler.drivers)
    driver = driver || (text::EqualsNoCase(d.info.name, info.driverName) &&
                        text::EqualsNoCase(d.info.environment, state.spooler.queueDriverFromCaller
                                                                   ? ProcessEnvironment(state.os)
                                                                   : NativeEnvironment(state.os)));
  if (!driver) return kErrorUnknownPrinterDriver;
  // An empty print processor or datatype passes here; SetPrinter fills an empty processor with
  // "winprint" afterwards.
  if (!info.printProcessor.empty() && !text::EqualsNoCase(info.printProcessor, "winprint"))
    return kErrorUnknownPrintProcessor;
  if (!info.datatype.empty() && !KnownDatatype(info.datatype)) return kErrorInvalidDatatype;
  return kOk;
}

}  // namespace

// Zero means the user may administer. Any other value is the scenario's configured failure code,
// which the callers return as it is.
uint32_t SimSpooler::AdminCheck() { return core_.state.failures.printers; }

// The out pointer is cleared first, so a bad handle or an unknown printer leaves it null.
uint32_t SimSpooler::PrinterOf(PrinterHandle handle, uint32_t access, SimPrinter*& printer) {
  printer = nullptr;
  HandleEntry* e = core_.state.session.handles.Find(handle, HandleKind::Printer);
  // A handle with an empty object is the print server handle from OpenPrinter, and no printer call
  // accepts it.
  if (!e || e->object.empty()) return kErrorInvalidHandle;
  // The printer is looked up by the name stored in the handle. This is why SetPrinter renames the
  // handle objects along with the printer.
  printer = core_.state.spooler.FindPrinter(e->object);
  if (!printer) return kErrorInvalidHandle;
  // Every requested bit must have been granted. Passing zero, as GetPrinter does, accepts any open
  // printer handle. The printer pointer is already set when this check fails.
  if ((e->access & access) != access) return kErrorAccessDenied;
  return kOk;
}

uint32_t SimSpooler::EnumLocalPrinters(std::vector<PrinterInfo2>& printers) {
  // The output is cleared before the service check, so a kRpcServerUnavailable answer leaves an
  // empty list.
  printers.clear();
  std::lock_guard lock(core_.mutex);
  if (!rules::SpoolerAnswers(core_)) return kRpcServerUnavailable;
  for (const auto& p : core_.state.spooler.printers) {
    PrinterInfo2 info = p.info;
    info.serverName.clear();  // local printers carry no server name
    // The device mode and security descriptor are not kept in the stored info, since SetPrinter
    // empties them there. They are derived from the state on each call instead.
    info.devMode = rules::GlobalDevMode(core_.state, p);
    info.securityDescriptor = rules::PrinterSecurity(core_.state, p);
    printers.push_back(std::move(info));
  }
  return kOk;
}

uint32_t SimSpooler::EnumPrinterNames(std::vector<std::string>& names) {
  names.clear();
  std::lock_guard lock(core_.mutex);
  if (!rules::SpoolerAnswers(core_)) return kRpcServerUnavailable;
  // Only local printers exist, so this is each printer's name in list order, including printers
  // pending deletion.
  for (const auto& p : core_.state.spooler.printers) names.push_back(p.info.printerName);
  return kOk;
}

uint32_t SimSpooler::OpenPrinter(const std::string& name, uint32_t access, uint32_t, PrinterHandle& printer) {
  // The handle is zeroed before any check, so every failure returns handle 0.
  printer = 0;
  std::lock_guard lock(core_.mutex);
  if (!rules::SpoolerAnswers(core_)) return kRpcServerUnavailable;
  MachineState& state = core_.state;
  // Access is mapped once and stored on the new handle; PrinterOf later compares requests against
  // these mapped bits.
  const uint32_t granted = MapAccess(access);
  // Only a request that maps to some administrative right needs AdminCheck. Plain use opens even
  // when the scenario denies administration.
  if ((granted & kAdminRights) && AdminCheck()) return AdminCheck();
  const std::string local = LocalName(state, name);
  constexpr std::string_view kXcvMonitor = ",XcvMonitor ";
  constexpr std::string_view kXcvPort = ",XcvPort ";
  // Transceive names: ",XcvMonitor X" opens monitor X, and ",XcvPort P" opens the monitor that
  // owns port P. The lookup name is the text after the prefix, whose trailing space is part of the
  // match.
  if (text::StartsWithNoCase(local, kXcvMonitor) || text::StartsWithNoCase(local, kXcvPort)) {
    std::string monitor;
    if (text::StartsWithNoCase(local, kXcvMonitor)) {
      const SimMonitor* m = state.spooler.FindMonitor(local.substr(kXcvMonitor.size()));
      if (m) monitor = m->name;
    } else {
      for (const auto& p : rules::Ports(state))
        if (text::EqualsNoCase(p.portName, local.substr(kXcvPort.size()))) monitor = p.monitorName;
      // A port's monitor may be a registry ports key; that key is mapped to the monitor it belongs
      // to, and "Local Monitor" then becomes "Local Port".
      if (const rules::MonitorPortsKey* k = rules::FindMonitorPortsKey(monitor)) monitor = k->monitor;
      if (text::EqualsNoCase(monitor, "Local Monitor")) monitor = "Local Port";
    }
    if (monitor.empty()) return kErrorUnknownPort;  // as Wine's spooler answers
    // The transceive handle stores the monitor name as its object, together with the mapped
    // access.
    printer = state.session.handles.Open(HandleKind::Xcv, monitor, granted);
    return kOk;
  }
  // Only an empty name opens the server. A name for another server also reduces to empty in
  // LocalName, but because the name itself is not empty it falls through to the printer lookup
  // below.
  if (local.empty() && name.empty()) {  // the local print server itself
    printer = state.session.handles.Open(HandleKind::Printer, "", granted);
    return kOk;
  }
  SimPrinter* p = state.spooler.FindPrinter(local);
  // A printer marked by DeletePrinter can no longer be opened, though it stays in the list until
  // its last handle closes.
  if (!p || (p->info.status & kPrinterStatusPendingDeletion)) return kErrorInvalidPrinterName;
  // The handle's object is the stored printer name rather than the caller's text, which may carry
  // the local server part.
  printer = state.session.handles.Open(HandleKind::Printer, p->info.printerName, granted);
  return kOk;
}

uint32_t SimSpooler::ClosePrinter(PrinterHandle handle) {
  std::lock_guard lock(core_.mutex);
  auto& handles = core_.state.session.handles;
  std::string object;
  // A handle is tried as a printer handle first and then as a transceive handle. The printer name
  // is copied out before Close, so it survives the removal of the entry.
  if (HandleEntry* e = handles.Find(handle, HandleKind::Printer)) {
    object = e->object;
    handles.Close(handle, HandleKind::Printer);
  } else if (!handles.Close(handle, HandleKind::Xcv)) {
    return kErrorInvalidHandle;
  }
  // A deleted printer goes with its last handle.
  SimPrinter* p = object.empty() ? nullptr : core_.state.spooler.FindPrinter(object);
  // The vector index is the pointer's offset from data(). p is not used after the erase, and
  // RemovePrinterKeys works from the saved name.
  if (p && (p->info.status & kPrinterStatusPendingDeletion) && handles.Count(HandleKind::Printer, object) == 0) {
    auto& list = core_.state.spooler.printers;
    list.erase(list.begin() + (p - list.data()));
    rules::RemovePrinterKeys(core_.state, object);
  }
  return kOk;
}

uint32_t SimSpooler::GetPrinter(PrinterHandle handle, uint32_t level, PrinterInfo& info) {
  std::lock_guard lock(core_.mutex);
  if (!rules::SpoolerAnswers(core_)) return kRpcServerUnavailable;
  SimPrinter* p = nullptr;
  // Access 0 lets any open printer handle read; a server handle fails with kErrorInvalidHandle.
  if (uint32_t error = PrinterOf(handle, 0, p)) return error;
  // MakePrinterInfo sets up the result for the level, which each case below reads with std::get.
  // An unsupported level stops here, before anything is filled.
  if (!MakePrinterInfo(level, info)) return kErrorInvalidLevel;
  MachineState& state = core_.state;
  const PrinterInfo2& i = p->info;
  switch (level) {
    case 1: {
      auto& r = std::get<PrinterInfo1>(info);
      r.flags = kPrinterEnumIcon8;
      // The description joins three fields with commas, for example "Lab,QZ-420 Label,Room 2".
      r.description = i.printerName + "," + i.driverName + "," + i.location;
      r.name = i.printerName;
      r.comment = i.comment;
      break;
    }
    case 2: {
      auto& r = std::get<PrinterInfo2>(info);
      // A full copy, with the same derived device mode and security descriptor as
      // EnumLocalPrinters.
      r = i;
      r.serverName.clear();
      r.devMode = rules::GlobalDevMode(state, *p);
      r.securityDescriptor = rules::PrinterSecurity(state, *p);
      break;
    }
    case 3: std::get<PrinterInfo3>(info).securityDescriptor = rules::PrinterSecurity(state, *p); break;
    // Level 4 reports an empty server name, as local printers carry none.
    case 4: std::get<PrinterInfo4>(info) = {i.printerName, "", i.attributes}; break;
    case 5:
      // The timeouts are the printer values named "dnsTimeout" and "txTimeout" that SetPrinter
      // level 5 writes. 15000 and 45000 are passed along with the names.
      std::get<PrinterInfo5>(info) = {i.printerName, i.portName, i.attributes,
                                      rules::PrinterDword(state, *p, "dnsTimeout", 15000),
                                      rules::PrinterDword(state, *p, "txTimeout", 45000)};
      break;
    case 6: std::get<PrinterInfo6>(info).status = i.status; break;
    case 7: {
      auto& r = std::get<PrinterInfo7>(info);
      // The key is looked up without being created, so reading level 7 adds nothing to the
      // registry. With no key or no ObjectGUID value, the GUID is left as MakePrinterInfo made it.
      RegistryKey* key = rules::PrinterKey(state, i.printerName, false);
      const RegistryValueEntry* guid = key ? key->FindValue("ObjectGUID") : nullptr;
      if (guid) guid->value.AsString(r.objectGuid);
      // The action reports only publish or unpublish, taken from the published attribute bit.
      r.action = (i.attributes & kPrinterAttributePublished) ? kDsPrintPublish : kDsPrintUnpublish;
      break;
    }
    case 8: std::get<PrinterInfo8>(info).devMode = rules::GlobalDevMode(state, *p); break;
    // Level 9 returns the per-user device mode; level 8 returns the printer-wide one.
    case 9: std::get<PrinterInfo9>(info).devMode = rules::UserDevMode(state, *p); break;
  }
  return kOk;
}

uint32_t SimSpooler::SetPrinter(PrinterHandle handle, const PrinterInfo& info) {
  std::lock_guard lock(core_.mutex);
  if (!rules::SpoolerAnswers(core_)) return kRpcServerUnavailable;
  const uint32_t level = LevelOf(info);
  SimPrinter* p = nullptr;
  // Level 9 changes only the user's own device mode and needs just use rights. Every other level
  // needs administer rights, and this is checked before the level is examined.
  if (uint32_t error = PrinterOf(handle, level == 9 ? kPrinterAccessUse : kPrinterAccessAdminister, p)) return error;
  MachineState& state = core_.state;
  switch (level) {
    case 1: return kErrorInvalidLevel;
    case 2: {
      const PrinterInfo2& in = std::get<PrinterInfo2>(info);
      // Level 2 validates everything before changing anything, in this order: name, clash with a
      // different printer, port, driver, processor and datatype, then device mode. A failure
      // leaves the printer untouched.
      if (!ValidPrinterName(in.printerName)) return kErrorInvalidPrinterName;
      SimPrinter* other = state.spooler.FindPrinter(in.printerName);
      if (other && other != p) return kErrorPrinterAlreadyExists;
      if (uint32_t error = CheckQueue(state, in)) return error;
      if (!in.devMode.Empty() && !in.devMode.Valid()) return kErrorInvalidParameter;
      // A rename moves the registry keys, the open handles' object names and the default printer
      // to the new name. Without the handle rename, every open handle, this one included, would
      // stop finding the printer in PrinterOf.
      const std::string old = p->info.printerName;
      if (in.printerName != old) {
        rules::RenamePrinterKeys(state, old, in.printerName);
        state.session.handles.RenameObject(HandleKind::Printer, old, in.printerName);
        if (text::EqualsNoCase(state.spooler.defaultPrinter, old)) state.spooler.defaultPrinter = in.printerName;
      }
      // Status and job count are saved before the overwrite and put back, so the caller's values
      // for them are ignored.
      const uint32_t status = p->info.status;
      const uint32_t jobs = p->info.jobs;
      p->info = in;
      p->info.serverName.clear();
      // The in-memory device mode and security copies are emptied, and the given ones are written
      // to the printer's stored values only when non-empty. An empty one therefore leaves what was
      // stored before.
      p->info.devMode = {};
      p->info.securityDescriptor.clear();
      p->info.status = status;  // changed by commands, not by level 2
      p->info.jobs = jobs;
      if (p->info.printProcessor.empty()) p->info.printProcessor = "winprint";
      if (!in.devMode.Empty()) rules::SetGlobalDevMode(state, *p, in.devMode);
      if (!in.securityDescriptor.empty()) {
        platform::RegValue sd;
        sd.type = RegType::Binary;
        sd.data = in.securityDescriptor;
        // The descriptor goes into the binary value "Security" under the printer key, which is
        // created if missing.
        rules::PrinterKey(state, p->info.printerName, true)->SetValue("Security", sd);
      }
      return kOk;
    }
    case 3: {
      platform::RegValue sd;
      sd.type = RegType::Binary;
      sd.data = std::get<PrinterInfo3>(info).securityDescriptor;
      // Level 3 rejects a descriptor shorter than 20 bytes; its content is not checked further.
      if (sd.data.size() < 20) return kErrorInvalidParameter;
      rules::PrinterKey(state, p->info.printerName, true)->SetValue("Security", sd);
      return kOk;
    }
    // Level 4 replaces the whole attribute word, including the published bit.
    case 4: p->info.attributes = std::get<PrinterInfo4>(info).attributes; return kOk;
    case 5: {
      const PrinterInfo5& in = std::get<PrinterInfo5>(info);
      // Level 5 checks only the port list before replacing the port and attributes. The two
      // timeouts are stored as the printer values that GetPrinter level 5 reads back.
      if (!PortsExist(state, in.portName)) return kErrorUnknownPort;
      p->info.portName = in.portName;
      p->info.attributes = in.attributes;
      rules::SetPrinterDword(state, *p, "dnsTimeout", in.deviceNotSelectedTimeout);
      rules::SetPrinterDword(state, *p, "txTimeout", in.transmissionRetryTimeout);
      return kOk;
    }
    // Level 6 sets the status word directly, which can also set or clear the pending-deletion bit
    // that OpenPrinter and ClosePrinter test.
    case 6: p->info.status = std::get<PrinterInfo6>(info).status; return kOk;
    case 7: {
      const uint32_t action = std::get<PrinterInfo7>(info).action;
      // The printer key is created even for an action that changes nothing.
      RegistryKey* key = rules::PrinterKey(state, p->info.printerName, true);
      if (action == kDsPrintPublish || action == kDsPrintRepublish) {
        p->info.attributes |= kPrinterAttributePublished;
        // A GUID is made only when none exists, so republishing keeps the existing one. Its last
        // group is 100000000000 plus the printer count; with three printers, for example, it is
        // 100000000003.
        if (!key->FindValue("ObjectGUID"))
          key->SetValue("ObjectGUID", RegValue::String("{5B6A1F2E-0C7D-4E3B-9A18-" +
                                                       std::to_string(100000000000 + state.spooler.printers.size()) +
                                                       "}"));
      } else if (action == kDsPrintUnpublish) {
        p->info.attributes &= ~kPrinterAttributePublished;
        key->RemoveValue("ObjectGUID");
      } else if (action != kDsPrintUpdate) {
        return kErrorInvalidParameter;
      }
      return kOk;
    }
    case 8:
    case 9: {
      const DevMode& dm = level == 8 ? std::get<PrinterInfo8>(info).devMode : std::get<PrinterInfo9>(info).devMode;
      // Unlike level 2, levels 8 and 9 do not skip an empty device mode; it must pass Valid()
      // itself.
      if (!dm.Valid()) return kErrorInvalidParameter;
      if (level == 8)
        rules::SetGlobalDevMode(state, *p, dm);
      else
        rules::SetUserDevMode(state, *p, dm);
      return kOk;
    }
  }
  // Levels outside 1 to 9 end here.
  return kErrorInvalidLevel;
}

uint32_t SimSpooler::PurgePrinter(PrinterHandle handle) {
  std::lock_guard lock(core_.mutex);
  if (!rules::SpoolerAnswers(core_)) return kRpcServerUnavailable;
  SimPrinter* p = nullptr;
  if (uint32_t error = PrinterOf(handle, kPrinterAccessAdminister, p)) return error;
  // Purging only zeroes the job count; the status and everything else stay as they were.
  p->info.jobs = 0;
  return kOk;
}

uint32_t SimSpooler::AddPrinter(const PrinterInfo2& info, PrinterHandle& printer) {
  printer = 0;
  std::lock_guard lock(core_.mutex);
  if (!rules::SpoolerAnswers(core_)) return kRpcServerUnavailable;
  MachineState& state = core_.state;
  // Adding a printer always needs administration, whatever access the new handle later gets.
  if (AdminCheck()) return AdminCheck();
  if (!ValidPrinterName(info.printerName)) return kErrorInvalidPrinterName;
  // A printer still pending deletion remains in the list, so its name cannot be reused until its
  // last handle closes.
  if (state.spooler.FindPrinter(info.printerName)) return kErrorPrinterAlreadyExists;
  if (uint32_t error = CheckQueue(state, info)) return error;
  if (!info.devMode.Empty() && !info.devMode.Valid()) return kErrorInvalidParameter;
  // The new handle refers to the stored name and carries kPrinterAllAccess mapped through
  // MapAccess.
  SimPrinter& p = rules::AddQueue(state, info);
  printer = state.session.handles.Open(HandleKind::Printer, p.info.printerName, MapAccess(kPrinterAllAccess));
  return kOk;
}

uint32_t SimSpooler::DeletePrinter(PrinterHandle handle) {
  std::lock_guard lock(core_.mutex);
  if (!rules::SpoolerAnswers(core_)) return kRpcServerUnavailable;
  SimPrinter* p = nullptr;
  // The delete right comes from OpenPrinter only after AdminCheck passes, since kDelete is part of
  // kAdminRights.
  if (uint32_t error = PrinterOf(handle, kDelete, p)) return error;
  // The printer is only marked here: it stays listed and usable through handles already open, and
  // ClosePrinter removes it when the last one closes. The default printer, by contrast, is cleared
  // at once.
  p->info.status |= kPrinterStatusPendingDeletion;
  if (text::EqualsNoCase(core_.state.spooler.defaultPrinter, p->info.printerName))
    core_.state.spooler.defaultPrinter.clear();
  return kOk;
}

}  // namespace velmora::sim
