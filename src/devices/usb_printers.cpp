#include "devices/usb_printers.h"

#include <algorithm>

#include "base/my_log.h"
#include "common/text.h"
#include "devices/usb_bluetooth_names.h"
#include "platform/platform.h"

namespace velmora::devices {

using catalogue::DriverModelRecord;
using platform::ConfigRet;

namespace {

// The 4 characters after the first `marker` ("" when there are fewer).
std::string FourAfter(const std::string& id, std::string_view marker) {
  size_t at = id.find(marker);
  if (at == std::string::npos) return "";
  return id.substr(at + marker.size(), 4);
}

// A node's instance id: the size, then the id into a buffer of that size (terminated).
// The configuration manager's answer; `what` names the failing call for the log.
ConfigRet InstanceId(platform::DeviceSetup& setup, platform::DevInst node, std::string& id) {
  uint32_t length = 0;
  ConfigRet cr = setup.GetDeviceIdSize(node, length);
  if (cr != ConfigRet::kSuccess) {
    base::CMyLog::Instance().WriteFormat("CM_Get_Device_ID_Size, err=%d", static_cast<int>(platform::Value(cr)));
    return cr;
  }
  cr = setup.GetDeviceId(node, length + 1, id);
  if (cr != ConfigRet::kSuccess)
    base::CMyLog::Instance().WriteFormat("CM_Get_Device_ID, err=%d", static_cast<int>(platform::Value(cr)));
  return cr;
}

// The first string of a node's hardware-id list ("" when it has none).
std::string FirstHardwareId(platform::DeviceSetup& setup, platform::DevInst node) {
  uint32_t required = 0;
  std::vector<std::string> ids;
  if (setup.GetHardwareIds(node, 0, required, ids) != ConfigRet::kBufferSmall || required == 0) return "";
  if (setup.GetHardwareIds(node, required, required, ids) != ConfigRet::kSuccess || ids.empty()) return "";
  return ids.front();
}

// Whether two records stand for the same listed device.
bool SameDevice(const DriverModelRecord& a, const DriverModelRecord& b) {
  return a.childDeviceInstanceId == b.childDeviceInstanceId && a.modelName == b.modelName;
}

// A string value of printer data (REG_SZ, or the first string of a REG_MULTI_SZ).
bool PrinterString(platform::PrinterHandle printer, const std::string& key, const std::string& value,
                   std::string& out) {
  platform::Platform& ports = platform::Current();
  platform::RegValue data;
  uint32_t error = ports.spooler->GetPrinterDataEx(printer, key, value, data);
  if (error != platform::kOk) {
    if (error != platform::kErrorFileNotFound)
      ports.system->DebugOutput(text::Format("GetPrinterData2 dwStatus = %d error = %d, %s", static_cast<int>(error),
                                             static_cast<int>(error), ports.system->ErrorText(error)));
    return false;
  }
  if (data.AsString(out)) return true;
  if (data.type != platform::RegType::MultiSz) return false;
  std::u16string units;
  for (size_t i = 0; i + 1 < data.data.size(); i += 2) {
    char16_t c = static_cast<char16_t>(data.data[i] | (data.data[i + 1] << 8));
    if (c == 0) break;
    units += c;
  }
  out = text::Utf16ToUtf8(units);
  return true;
}

// What every local queue says about the device it serves, read once: a scan pass
// checks all its devices against one reading, so the cost grows with queues plus
// devices, not with their product.
struct QueueFacts {
  std::string deviceInstanceId;  // PnPData
  std::string driverName;        // DsSpooler, "" when unreadable
  std::string portName;
  bool hasDriverAndPort = false;
};

std::vector<QueueFacts> ReadQueueFacts(bool& ok) {
  platform::Platform& ports = platform::Current();
  std::vector<QueueFacts> facts;
  std::vector<platform::PrinterInfo2> printers;
  ok = ports.spooler != nullptr && ports.spooler->EnumLocalPrinters(printers) == platform::kOk;
  if (!ok) return facts;
  for (const platform::PrinterInfo2& p : printers) {
    platform::PrinterHandle h = 0;
    uint32_t error = platform::OpenPrinterWithFallback(*ports.spooler, p.printerName, h);
    if (error != platform::kOk || h == 0) {
      ports.system->DebugOutput(text::Format("OpenPrinter(%s) error = %d, %s", p.printerName, static_cast<int>(error),
                                             ports.system->ErrorText(error)));
      continue;
    }
    QueueFacts f;
    if (!PrinterString(h, "PnPData", "DeviceInstanceId", f.deviceInstanceId)) f.deviceInstanceId.clear();
    f.hasDriverAndPort = PrinterString(h, "DsSpooler", "driverName", f.driverName) &&
                         PrinterString(h, "DsSpooler", "portName", f.portName);
    ports.spooler->ClosePrinter(h);
    facts.push_back(std::move(f));
  }
  return facts;
}

bool Serves(const QueueFacts& q, const DriverModelRecord& record) {
  if (!q.deviceInstanceId.empty() && q.deviceInstanceId == record.childDeviceInstanceId) return true;
  return q.hasDriverAndPort && q.driverName == record.modelName && q.portName == record.portName;
}

bool MarkInstalled(DriverModelRecord& record, const std::vector<QueueFacts>& facts) {
  record.installed = 0;
  for (const QueueFacts& q : facts) {
    if (Serves(q, record)) {
      record.installed = 1;
      return true;
    }
  }
  return false;
}

}  // namespace

std::vector<DriverModelRecord> EnumUsbPrinterInterfaces(bool* opened) {
  std::vector<DriverModelRecord> found;
  if (opened) *opened = false;
  platform::DeviceSetup* setup = platform::Current().deviceSetup;
  if (setup == nullptr) return found;
  const platform::Guid& usbPrint = platform::kGuidDevInterfaceUsbPrint;
  platform::DeviceInfoSet set = 0;
  // 1. The present devices with the printing interface; no line when this fails.
  if (setup->GetPresentInterfaceSet(usbPrint, set) != platform::kOk || set == 0) return found;
  if (opened) *opened = true;
  base::CMyLog& log = base::CMyLog::Instance();
  platform::System& system = *platform::Current().system;
  for (uint32_t index = 0;; ++index) {
    // 2. The walk's normal end.
    if (setup->EnumDeviceInterface(set, usbPrint, index) != platform::kOk) break;
    // 3. The interface detail: its size, then the path and the device node.
    DriverModelRecord r;
    uint32_t required = 0;
    platform::DevInst node = 0;
    uint32_t error = setup->GetDeviceInterfaceDetail(set, usbPrint, index, 0, required, r.deviceInterfacePath, node);
    if (error == platform::kErrorInsufficientBuffer)
      error = setup->GetDeviceInterfaceDetail(set, usbPrint, index, required, required, r.deviceInterfacePath, node);
    if (error != platform::kOk) {
      log.WriteFormat("SetupDiGetDeviceInterfaceDetail, err=%d, %s", static_cast<int>(error), system.ErrorText(error));
      break;
    }
    // 4. The device's instance id.
    if (InstanceId(*setup, node, r.deviceInstanceId) != ConfigRet::kSuccess) break;
    // 5. Its first child, the printing node.
    platform::DevInst child = 0;
    if (ConfigRet cr = setup->GetChild(node, child); cr != ConfigRet::kSuccess) {
      log.WriteFormat("CM_Get_Child, err=%d", static_cast<int>(platform::Value(cr)));
      break;
    }
    // 6. The child's instance id.
    if (InstanceId(*setup, child, r.childDeviceInstanceId) != ConfigRet::kSuccess) break;
    // 7. The child's first hardware id.
    r.hardwareId = FirstHardwareId(*setup, child);
    // 8. Port, VID and PID.
    size_t amp = r.childDeviceInstanceId.rfind('&');
    r.portName = amp == std::string::npos ? r.childDeviceInstanceId : r.childDeviceInstanceId.substr(amp + 1);
    r.vid = FourAfter(r.deviceInstanceId, "VID_");
    r.pid = FourAfter(r.deviceInstanceId, "PID_");
    r.foundByUsbScan = 1;
    found.push_back(std::move(r));
  }
  setup->DestroyDeviceInfoList(set);
  return found;
}

void EnumUsbPrinters(CPrinterDevices& devices, const UsbScanContext& context) {
  std::vector<DriverModelRecord> found;
  const base::ConnectionKind* kind = base::FindConnectionKind(context.portKind);
  const base::UsbModels models = kind != nullptr ? kind->usbModels : base::UsbModels::Any;
  if (context.catalogue != nullptr) {
    const catalogue::Catalogue& cat = *context.catalogue;
    const std::string& mode = context.manufacturer;
    for (DriverModelRecord& device : EnumUsbPrinterInterfaces()) {
      // 1. Printers that tell their model by their Bluetooth name: custom port only.
      if (IsBluetoothNamedHardwareId(device.hardwareId)) {
        if (models != base::UsbModels::AnyAndBluetoothNamed) continue;
        std::string name = GetBluetoothName(device.deviceInterfacePath);
        base::CMyLog::Instance().WriteFormat("GetBluetoothName: %s", name);
        std::string model = BuiltInBluetoothNames().ModelFor(name);
        if (model.empty()) continue;
        for (catalogue::CatalogueRef ref = cat.FirstDriver(mode); !ref.Empty(); ref = cat.NextDriver(mode, ref)) {
          if (catalogue::GetName(ref) != model) continue;
          DriverModelRecord copy = device;
          copy.ref = ref;
          copy.modelName = model;
          found.push_back(std::move(copy));
        }
        continue;
      }
      // 2. No hardware id, 3. no catalogue model: not listed.
      if (device.hardwareId.empty()) continue;
      catalogue::CatalogueRef ref = cat.FindDriverByUsbName(mode, device.hardwareId);
      if (ref.Empty()) continue;
      // 4. The attachment asked for: USB keeps the models without a Bluetooth adapter,
      // the Bluetooth adapter only those with one.
      bool adapter = catalogue::GetBtAdapter(ref);
      if (models == base::UsbModels::WithoutAdapter && adapter) continue;
      if (models == base::UsbModels::WithAdapter && !adapter) continue;
      // 5. Listed.
      device.ref = ref;
      device.modelName = catalogue::GetName(ref);
      found.push_back(std::move(device));
    }
  }

  // The merge: known devices get their installed flag again, new ones are appended.
  // The queues are read once for the whole pass (and only when a device was found).
  bool queuesRead = false;
  std::vector<QueueFacts> facts;
  if (!found.empty()) facts = ReadQueueFacts(queuesRead);
  for (DriverModelRecord& f : found) {
    auto listed = std::find_if(devices.list.begin(), devices.list.end(),
                               [&f](const DriverModelRecord& l) { return SameDevice(l, f); });
    if (listed != devices.list.end()) {
      MarkInstalled(*listed, facts);
    } else {
      MarkInstalled(f, facts);
      devices.list.push_back(f);
      devices.changed = 1;
    }
  }
  // Devices no longer found go, all in this scan.
  auto gone = std::remove_if(devices.list.begin(), devices.list.end(), [&found](const DriverModelRecord& l) {
    return std::none_of(found.begin(), found.end(), [&l](const DriverModelRecord& f) { return SameDevice(l, f); });
  });
  if (gone != devices.list.end()) {
    devices.list.erase(gone, devices.list.end());
    devices.changed = 1;
  }
}

bool IsPrinterInstalled(DriverModelRecord& record) {
  record.installed = 0;
  bool ok = false;
  std::vector<QueueFacts> facts = ReadQueueFacts(ok);
  return ok && MarkInstalled(record, facts);
}

DriverModelRecord* FindDeviceByModel(CPrinterDevices& devices, std::string_view modelName) {
  for (DriverModelRecord& r : devices.list)
    if (r.modelName == modelName) return &r;
  return nullptr;
}

std::string GetBluetoothName(const std::string& devicePath) {
  CPrinterDevices channel;
  if (!channel.OpenDevice(devicePath)) return "";
  channel.WriteRaw(kBluetoothNameRequest, sizeof kBluetoothNameRequest);
  if (platform::Clock* clock = platform::Current().clock) clock->Sleep(100);
  uint8_t reply[255] = {};
  int32_t n = channel.ReadRaw(reply, sizeof reply);
  channel.CloseDevice();
  if (n <= 0) return "";
  size_t length = 0;
  while (length < static_cast<size_t>(n) && reply[length] != 0) ++length;
  platform::DeviceChannel* port = platform::Current().deviceChannel;
  return port ? port->DecodeAnsi(std::span<const uint8_t>(reply, length)) : "";
}

}  // namespace velmora::devices
