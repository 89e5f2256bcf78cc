// The devices' sections of a scenario document: <devices> with one <device> per
// printing device node, <printQueueDevices> with one <device> per PrintQueue software
// device.
#include "platform/sim/codec/list_codec.h"
#include "platform/sim/codec/sections.h"
#include "platform/sim/devices/sim_device_channel.h"
#include "platform/sim/machine_state.h"

namespace velmora::sim::codec {

namespace {

// The fields of one <device> element. Each entry of the answers list has to parse as "<request
// hex>=<reply hex>", which After checks when the scenario is loaded.
constexpr Field kDeviceFields[] = {
    Key<&SimDevice::instanceId>("instanceId", "USBPRINT\\VELMORAVL-430T\\7&1A2B&0&USB004"),
    Text<&SimDevice::hardwareId>("hardwareId", Save::Always, "USBPRINT\\VelmoraVL-430T7A2B"),
    Text<&SimDevice::port>("port", Save::Always, "USB009"),
    Flag<&SimDevice::present>("present", Save::Always, "false"),
    Flag<&SimDevice::removed>("removed", Save::UnlessDefault),
    Flag<&SimDevice::needsRestart>("needsRestart", Save::UnlessDefault),
    Text<&SimDevice::usbInstanceId>("usbInstanceId", Save::UnlessDefault, "USB\\VID_2D37&PID_4001\\SN0001"),
    List<&SimDevice::answers>("answers", Save::UnlessDefault, "10ff3011=41424300|10ff3012=00"),
    Flag<&SimDevice::stalls>("stalls", Save::UnlessDefault),
};

class DevicesCodec : public ListCodec<SimDevice> {
 public:
  // Reads and writes a <devices> section that holds one <device> child per SimDevice, using the
  // fields in kDeviceFields.
  DevicesCodec() : ListCodec("devices", "device", kDeviceFields) {}
  // Binds the codec to MachineState::devices: loaded records are put in this vector, and saved
  // ones are taken from it.
  std::vector<SimDevice>& Items(MachineState& s) const override { return s.devices; }

 protected:
  // The record a key starts from is a copy of the key, with the port taken from the instance id by
  // PortOf. For example, "USBPRINT\VELMORAVL-430T\7&1A2B&0&USB004" gets the port "USB004".
  SimDevice Fresh(const SimDevice& key, const MachineState&) const override {
    SimDevice d = key;
    d.port = SimDevice::PortOf(key.instanceId);
    return d;
  }
  // Rejects a device whose scripted answer does not parse, so a bad answer fails at load. At write
  // time, SimDeviceChannel::Write just skips an answer it cannot parse. The parsed bytes are
  // thrown away here.
  bool After(Reader& reader, const pugi::xml_node& n, SimDevice& d, const SimDevice&, MachineState&) const override {
    for (const std::string& answer : d.answers) {
      std::vector<uint8_t> request, reply;
      if (!ParseDeviceAnswer(answer, request, reply))
        return reader.Fail(n, "answer \"" + answer + "\" is not <request hex>=<reply hex>");
    }
    return true;
  }
};

// The one codec instance that LoadDevices and SaveDevices use.
const DevicesCodec kDevices;

constexpr Field kPrintQueueDeviceFields[] = {
    Key<&SimPrintQueueDevice::instanceId>("instanceId", "SWD\\PRINTENUM\\{6D8E3C2A-0000-4000-8000-00000000A1B2}"),
    Text<&SimPrintQueueDevice::parentId>("parent", Save::Always, "USBPRINT\\ACMEMODELA\\7&SN01&0&USB001"),
};

// Uses the base ListCodec behaviour as it is: no Fresh or After override, so a record is only its
// key and its parent.
class PrintQueueDevicesCodec : public ListCodec<SimPrintQueueDevice> {
 public:
  PrintQueueDevicesCodec() : ListCodec("printQueueDevices", "device", kPrintQueueDeviceFields) {}
  std::vector<SimPrintQueueDevice>& Items(MachineState& s) const override { return s.printQueueDevices; }
};

const PrintQueueDevicesCodec kPrintQueueDevices;

bool LoadDevices(Reader& reader, const pugi::xml_node& n, MachineState& s, Extras&) { return kDevices.Load(reader, n, s); }
// An empty device list writes no <devices> element at all. The same rule applies to print queue
// devices below.
void SaveDevices(pugi::xml_node& machine, const MachineState& s, uint64_t now) {
  if (!s.devices.empty()) kDevices.Save(machine, s, now);
}

bool LoadPrintQueueDevices(Reader& reader, const pugi::xml_node& n, MachineState& s, Extras&) {
  return kPrintQueueDevices.Load(reader, n, s);
}
void SavePrintQueueDevices(pugi::xml_node& machine, const MachineState& s, uint64_t now) {
  if (!s.printQueueDevices.empty()) kPrintQueueDevices.Save(machine, s, now);
}

// Maps each section's element name to its load and save functions. DevicesSections hands this
// table out.
constexpr Section kSections[] = {{"devices", LoadDevices, SaveDevices},
                                 {"printQueueDevices", LoadPrintQueueDevices, SavePrintQueueDevices}};
// Default-constructed records that the record tables point to as their defaults.
const SimDevice kDeviceDefaults{};
const SimPrintQueueDevice kPrintQueueDeviceDefaults{};

}  // namespace

std::span<const Section> DevicesSections() { return kSections; }

// One RecordTable per record kind, and both are named "device". Each table holds the fields, the
// member count, the defaults, and a document template in which %s takes one record's XML inside an
// empty machine. Each also holds an accessor that returns the last record of the matching
// MachineState list.
std::vector<RecordTable> DevicesTables() {
  return {{"device", kDeviceFields, MemberCount<SimDevice>(), {}, {}, &kDeviceDefaults,
           "<machine base='empty'><devices>%s</devices></machine>",
           [](void* s) -> void* { return Last(static_cast<MachineState*>(s)->devices); }},
          {"device", kPrintQueueDeviceFields, MemberCount<SimPrintQueueDevice>(), {}, {},
           &kPrintQueueDeviceDefaults, "<machine base='empty'><printQueueDevices>%s</printQueueDevices></machine>",
           [](void* s) -> void* { return Last(static_cast<MachineState*>(s)->printQueueDevices); }}};
}

}  // namespace velmora::sim::codec
