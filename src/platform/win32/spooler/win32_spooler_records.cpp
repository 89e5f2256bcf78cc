/*
 * Converts between winspool's structures and the port's records. The From* functions copy a
 * structure the spooler filled into owned strings, byte vectors and numbers. PrinterInfoHolder
 * goes the other way, building a zeroed structure whose pointers aim into strings and buffers the
 * holder owns. MULTI_SZ lists, FILETIMEs, device modes and security descriptors each have a
 * converter that the larger record readers call. FromDriverInfo reads the levels that extend one
 * another through one DRIVER_INFO_8W view, and DriverInfoSize gives the stride between entries;
 * static asserts tie DEVMODEW and the driver structures to the offsets this reading relies on.
 */
#include "platform/win32/win32_api.h"

#include <cstddef>
#include <cstring>

#include "platform/errors.h"
#include "platform/win32/spooler/win32_spooler_records.h"

namespace velmora::platform::win32 {

// The portable device mode (devmode.h) is DEVMODEW byte for byte.
static_assert(sizeof(DEVMODEW) == kDevModeSize);
// The portable device mode code reads these fields by number, so a header with a different layout
// stops the build.
static_assert(offsetof(DEVMODEW, dmSpecVersion) == 64 && offsetof(DEVMODEW, dmSize) == 68 &&
              offsetof(DEVMODEW, dmDriverExtra) == 70 && offsetof(DEVMODEW, dmFields) == 72);
static_assert(offsetof(DEVMODEW, dmOrientation) == 76 && offsetof(DEVMODEW, dmPrintQuality) == 90 &&
              offsetof(DEVMODEW, dmColor) == 92 && offsetof(DEVMODEW, dmFormName) == 102);
static_assert(offsetof(DEVMODEW, dmLogPixels) == 166 && offsetof(DEVMODEW, dmNup) == 180 &&
              offsetof(DEVMODEW, dmPanningHeight) == 216);

// Each item gets its own terminator, and a non-empty list gets one more. For example, {"a","b"}
// gives L"a\0b\0\0", five characters; an empty list gives "" so that a caller can send null.
std::wstring MultiSz(const std::vector<std::string>& items) {
  std::wstring out;
  for (const auto& item : items) {
    out += Wide(item);
    out.push_back(L'\0');
  }
  if (!out.empty()) out.push_back(L'\0');
  return out;
}

std::vector<std::string> FromMultiSz(const wchar_t* list) {
  std::vector<std::string> out;
  if (!list) return out;
  // An empty string ends the list, so L"a\0bc\0\0" yields {"a","bc"}. A list that starts with its
  // final terminator yields nothing.
  while (*list) {
    std::wstring_view item(list);
    out.push_back(Narrow(item));
    list += item.size() + 1;
  }
  return out;
}

uint64_t FromFileTime(const FILETIME& t) {
  // The high part is shifted above the low part; for example, high 1 and low 2 give 0x100000002.
  // ToFileTime splits the value back the same way.
  return (static_cast<uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime;
}

FILETIME ToFileTime(uint64_t t) {
  FILETIME f;
  f.dwLowDateTime = static_cast<DWORD>(t & 0xFFFFFFFFu);
  f.dwHighDateTime = static_cast<DWORD>(t >> 32);
  return f;
}

DevMode FromDevMode(const DEVMODEW* devMode) {
  DevMode out;
  if (!devMode) return out;
  const auto* bytes = reinterpret_cast<const uint8_t*>(devMode);
  // The driver's private bytes follow the public part directly in memory, so dmSize +
  // dmDriverExtra copies both in one range.
  out.bytes.assign(bytes, bytes + devMode->dmSize + devMode->dmDriverExtra);
  return out;
}

std::vector<uint8_t> FromSecurityDescriptor(PSECURITY_DESCRIPTOR sd) {
  // A null or invalid descriptor yields empty, so GetSecurityDescriptorLength is only asked about
  // a descriptor that passed the check.
  if (!sd || !::IsValidSecurityDescriptor(sd)) return {};
  const auto* bytes = static_cast<const uint8_t*>(sd);
  return std::vector<uint8_t>(bytes, bytes + ::GetSecurityDescriptorLength(sd));
}

PrinterInfo2 FromPrinterInfo2(const PRINTER_INFO_2W& p) {
  PrinterInfo2 r;
  r.serverName = Narrow(p.pServerName);
  r.printerName = Narrow(p.pPrinterName);
  r.shareName = Narrow(p.pShareName);
  r.portName = Narrow(p.pPortName);
  r.driverName = Narrow(p.pDriverName);
  r.comment = Narrow(p.pComment);
  r.location = Narrow(p.pLocation);
  r.devMode = FromDevMode(p.pDevMode);
  r.sepFile = Narrow(p.pSepFile);
  r.printProcessor = Narrow(p.pPrintProcessor);
  r.datatype = Narrow(p.pDatatype);
  r.parameters = Narrow(p.pParameters);
  r.securityDescriptor = FromSecurityDescriptor(p.pSecurityDescriptor);
  r.attributes = p.Attributes;
  r.priority = p.Priority;
  r.defaultPriority = p.DefaultPriority;
  r.startTime = p.StartTime;
  r.untilTime = p.UntilTime;
  r.status = p.Status;
  r.jobs = p.cJobs;
  r.averagePPM = p.AveragePPM;
  return r;
}

void FromPrinterInfo(uint32_t level, const uint8_t* data, PrinterInfo& out) {
  // out is prepared by MakePrinterInfo before data is read, so null data or a level not listed
  // below keeps what that call left.
  MakePrinterInfo(level, out);
  if (!data) return;
  switch (level) {
    case 1: {
      const auto& p = *reinterpret_cast<const PRINTER_INFO_1W*>(data);
      out = PrinterInfo1{p.Flags, Narrow(p.pDescription), Narrow(p.pName), Narrow(p.pComment)};
      break;
    }
    case 2: out = FromPrinterInfo2(*reinterpret_cast<const PRINTER_INFO_2W*>(data)); break;
    case 3:
      out = PrinterInfo3{FromSecurityDescriptor(reinterpret_cast<const PRINTER_INFO_3*>(data)->pSecurityDescriptor)};
      break;
    case 4: {
      const auto& p = *reinterpret_cast<const PRINTER_INFO_4W*>(data);
      out = PrinterInfo4{Narrow(p.pPrinterName), Narrow(p.pServerName), p.Attributes};
      break;
    }
    case 5: {
      const auto& p = *reinterpret_cast<const PRINTER_INFO_5W*>(data);
      out = PrinterInfo5{Narrow(p.pPrinterName), Narrow(p.pPortName), p.Attributes, p.DeviceNotSelectedTimeout,
                         p.TransmissionRetryTimeout};
      break;
    }
    case 6: out = PrinterInfo6{reinterpret_cast<const PRINTER_INFO_6*>(data)->dwStatus}; break;
    case 7: {
      const auto& p = *reinterpret_cast<const PRINTER_INFO_7W*>(data);
      out = PrinterInfo7{Narrow(p.pszObjectGUID), p.dwAction};
      break;
    }
    case 8: out = PrinterInfo8{FromDevMode(reinterpret_cast<const PRINTER_INFO_8W*>(data)->pDevMode)}; break;
    case 9: out = PrinterInfo9{FromDevMode(reinterpret_cast<const PRINTER_INFO_9W*>(data)->pDevMode)}; break;
    default: break;
  }
}

// std::deque keeps existing elements in place when another is pushed, so pointers returned by
// earlier Str calls stay valid while more strings are added.
wchar_t* PrinterInfoHolder::Str(const std::string& utf8, bool nullWhenEmpty) {
  if (utf8.empty() && nullWhenEmpty) return nullptr;
  strings_.push_back(Wide(utf8));
  return strings_.back().data();
}

void* PrinterInfoHolder::Bytes(const std::vector<uint8_t>& bytes) {
  if (bytes.empty()) return nullptr;
  // The size is rounded up to whole 64-bit words so the copy starts 8-byte aligned. For example,
  // 220 bytes take 28 words (224 bytes), with the last 4 bytes zero.
  buffers_.emplace_back((bytes.size() + 7) / 8, 0);
  std::memcpy(buffers_.back().data(), bytes.data(), bytes.size());
  return buffers_.back().data();
}

template <typename T>
T& PrinterInfoHolder::Make() {
  // The structure is zero-filled, so every field a case does not set stays 0 or null. It is held
  // in 64-bit words so that it is aligned.
  data_.assign((sizeof(T) + 7) / 8, 0);
  return *reinterpret_cast<T*>(data_.data());
}

PrinterInfoHolder::PrinterInfoHolder(const PrinterInfo& info) {
  switch (LevelOf(info)) {
    case 1: {
      const auto& r = std::get<PrinterInfo1>(info);
      auto& p = Make<PRINTER_INFO_1W>();
      p.Flags = r.flags;
      p.pDescription = Str(r.description);
      p.pName = Str(r.name);
      p.pComment = Str(r.comment);
      break;
    }
    case 2: {
      const auto& r = std::get<PrinterInfo2>(info);
      auto& p = Make<PRINTER_INFO_2W>();
      p.pServerName = Str(r.serverName);
      // The printer, port and driver names are passed as "" rather than null when empty; the other
      // strings are null when empty.
      p.pPrinterName = Str(r.printerName, false);
      p.pShareName = Str(r.shareName);
      p.pPortName = Str(r.portName, false);
      p.pDriverName = Str(r.driverName, false);
      p.pComment = Str(r.comment);
      p.pLocation = Str(r.location);
      p.pDevMode = static_cast<DEVMODEW*>(Bytes(r.devMode.bytes));
      p.pSepFile = Str(r.sepFile);
      p.pPrintProcessor = Str(r.printProcessor);
      p.pDatatype = Str(r.datatype);
      p.pParameters = Str(r.parameters);
      p.pSecurityDescriptor = Bytes(r.securityDescriptor);
      p.Attributes = r.attributes;
      p.Priority = r.priority;
      p.DefaultPriority = r.defaultPriority;
      p.StartTime = r.startTime;
      p.UntilTime = r.untilTime;
      p.Status = r.status;
      p.cJobs = r.jobs;
      p.AveragePPM = r.averagePPM;
      break;
    }
    case 3: Make<PRINTER_INFO_3>().pSecurityDescriptor = Bytes(std::get<PrinterInfo3>(info).securityDescriptor); break;
    case 4: {
      const auto& r = std::get<PrinterInfo4>(info);
      auto& p = Make<PRINTER_INFO_4W>();
      p.pPrinterName = Str(r.printerName);
      p.pServerName = Str(r.serverName);
      p.Attributes = r.attributes;
      break;
    }
    case 5: {
      const auto& r = std::get<PrinterInfo5>(info);
      auto& p = Make<PRINTER_INFO_5W>();
      p.pPrinterName = Str(r.printerName);
      p.pPortName = Str(r.portName);
      p.Attributes = r.attributes;
      p.DeviceNotSelectedTimeout = r.deviceNotSelectedTimeout;
      p.TransmissionRetryTimeout = r.transmissionRetryTimeout;
      break;
    }
    case 6: Make<PRINTER_INFO_6>().dwStatus = std::get<PrinterInfo6>(info).status; break;
    case 7: {
      const auto& r = std::get<PrinterInfo7>(info);
      auto& p = Make<PRINTER_INFO_7W>();
      p.pszObjectGUID = Str(r.objectGuid);
      p.dwAction = r.action;
      break;
    }
    case 8: Make<PRINTER_INFO_8W>().pDevMode = static_cast<DEVMODEW*>(Bytes(std::get<PrinterInfo8>(info).devMode.bytes)); break;
    case 9: Make<PRINTER_INFO_9W>().pDevMode = static_cast<DEVMODEW*>(Bytes(std::get<PrinterInfo9>(info).devMode.bytes)); break;
    // An unknown level leaves data_ empty.
    default: break;
  }
}

// Gives the size of one entry in an EnumPrinterDrivers buffer, used to step from entry to entry.
// It returns 0 for levels with no case here, including 7.
size_t DriverInfoSize(uint32_t level) {
  switch (level) {
    case 1: return sizeof(DRIVER_INFO_1W);
    case 2: return sizeof(DRIVER_INFO_2W);
    case 3: return sizeof(DRIVER_INFO_3W);
    case 4: return sizeof(DRIVER_INFO_4W);
    case 5: return sizeof(DRIVER_INFO_5W);
    case 6: return sizeof(DRIVER_INFO_6W);
    case 8: return sizeof(DRIVER_INFO_8W);
    default: return 0;
  }
}

DriverInfo FromDriverInfo(uint32_t level, const uint8_t* entry) {
  DriverInfo d;
  d.level = level;
  if (level == 1) {
    d.name = Narrow(reinterpret_cast<const DRIVER_INFO_1W*>(entry)->pName);
    return d;
  }
  // Level 5 does not extend level 4, so it is read through its own structure.
  if (level == 5) {
    const auto& p = *reinterpret_cast<const DRIVER_INFO_5W*>(entry);
    d.version = p.cVersion;
    d.name = Narrow(p.pName);
    d.environment = Narrow(p.pEnvironment);
    d.driverPath = Narrow(p.pDriverPath);
    d.dataFile = Narrow(p.pDataFile);
    d.configFile = Narrow(p.pConfigFile);
    d.driverAttributes = p.dwDriverAttributes;
    d.configVersion = p.dwConfigVersion;
    d.driverFileVersion = p.dwDriverVersion;
    return d;
  }
  // Levels 2, 3, 4, 6 and 8 each begin with the fields of the level below (5 aside).
  const auto& p = *reinterpret_cast<const DRIVER_INFO_8W*>(entry);
  d.version = p.cVersion;
  d.name = Narrow(p.pName);
  d.environment = Narrow(p.pEnvironment);
  d.driverPath = Narrow(p.pDriverPath);
  d.dataFile = Narrow(p.pDataFile);
  d.configFile = Narrow(p.pConfigFile);
  if (level == 2) return d;
  d.helpFile = Narrow(p.pHelpFile);
  d.dependentFiles = FromMultiSz(p.pDependentFiles);
  d.monitorName = Narrow(p.pMonitorName);
  d.defaultDataType = Narrow(p.pDefaultDataType);
  if (level == 3) return d;
  d.previousNames = FromMultiSz(p.pszzPreviousNames);
  if (level == 4) return d;
  d.driverDate = FromFileTime(p.ftDriverDate);
  d.driverVersion = p.dwlDriverVersion;
  d.mfgName = Narrow(p.pszMfgName);
  d.oemUrl = Narrow(p.pszOEMUrl);
  d.hardwareId = Narrow(p.pszHardwareID);
  d.provider = Narrow(p.pszProvider);
  if (level == 6) return d;
  d.printProcessor = Narrow(p.pszPrintProcessor);
  d.vendorSetup = Narrow(p.pszVendorSetup);
  d.colorProfiles = FromMultiSz(p.pszzColorProfiles);
  d.infPath = Narrow(p.pszInfPath);
  d.printerDriverAttributes = p.dwPrinterDriverAttributes;
  d.coreDriverDependencies = FromMultiSz(p.pszzCoreDriverDependencies);
  d.minInboxDriverVerDate = FromFileTime(p.ftMinInboxDriverVerDate);
  d.minInboxDriverVerVersion = p.dwlMinInboxDriverVerVersion;
  return d;
}

// Checks that DRIVER_INFO_8W places the first field each level adds where DRIVER_INFO_3W, 4W and
// 6W place it, which the single view in FromDriverInfo depends on.
static_assert(offsetof(DRIVER_INFO_8W, pHelpFile) == offsetof(DRIVER_INFO_3W, pHelpFile) &&
              offsetof(DRIVER_INFO_8W, pszzPreviousNames) == offsetof(DRIVER_INFO_4W, pszzPreviousNames) &&
              offsetof(DRIVER_INFO_8W, pszProvider) == offsetof(DRIVER_INFO_6W, pszProvider));

// Sizes and the imageable area are copied unchanged, in the units the spooler uses.
FormInfo1 FromFormInfo1(const FORM_INFO_1W& f) {
  FormInfo1 r;
  r.flags = f.Flags;
  r.name = Narrow(f.pName);
  r.width = f.Size.cx;
  r.height = f.Size.cy;
  r.left = f.ImageableArea.left;
  r.top = f.ImageableArea.top;
  r.right = f.ImageableArea.right;
  r.bottom = f.ImageableArea.bottom;
  return r;
}

}  // namespace velmora::platform::win32
