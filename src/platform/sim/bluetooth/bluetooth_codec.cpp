// The Bluetooth sections of a scenario document: <bluetoothRadios> with one <radio> per
// local radio (in the system's order: the first is the one a search uses) and
// <bluetoothDevices> with one <device> per remote device.
#include "platform/sim/codec/list_codec.h"
#include "platform/sim/codec/sections.h"
#include "platform/sim/machine_state.h"

namespace velmora::sim::codec {

namespace {

// The radio record has one field, its name, declared as the key, so every <radio> element must
// carry a name attribute.
constexpr Field kRadioFields[] = {
    Key<&SimRadio::name>("name", "Second Radio"),
};

// Maps the pinRule attribute's words to the PIN rule numbers; on load the word selects the number,
// and on save WriteFields turns the number back into its word through this same table.
constexpr NamedNumber kPinRules[] = {{"none", kPinRuleNone}, {"4-digit", kPinRuleDigits4}, {"6-digit", kPinRuleDigits6}};

// ReadFields and WriteFields go through these fields in this order. Save::Always fields are
// written every time; a Save::UnlessDefault field is left out when SameValue finds it equal to the
// defaults record given to WriteFields.
constexpr Field kBluetoothDeviceFields[] = {
    Key<&SimBluetoothDevice::address>("address", "0011223344AA"),
    Text<&SimBluetoothDevice::name>("name", Save::Always, "VL-430T BT"),
    Hex<&SimBluetoothDevice::classOfDevice>("classOfDevice", Save::Always, "0x040600"),
    Choice<&SimBluetoothDevice::pinRule>("pinRule", kPinRules, "6-digit", Save::Always, true),
    Text<&SimBluetoothDevice::pin>("pin", Save::Always, "123456"),
    Flag<&SimBluetoothDevice::authenticated>("authenticated", Save::UnlessDefault),
    Flag<&SimBluetoothDevice::remembered>("remembered", Save::UnlessDefault),
    Flag<&SimBluetoothDevice::connected>("connected", Save::UnlessDefault),
    Flag<&SimBluetoothDevice::inRange>("inRange", Save::UnlessDefault, "false"),
    Text<&SimBluetoothDevice::radio>("radio", Save::UnlessDefault, "Second Radio"),
    Number<&SimBluetoothDevice::timeouts>("timeouts", Save::UnlessDefault, "3"),
    Words<&SimBluetoothDevice::services>("services", Save::UnlessDefault, "{00001101-0000-1000-8000-00805F9B34FB}"),
    Text<&SimBluetoothDevice::comPort>("comPort", Save::UnlessDefault, "COM7"),
};

// ListCodec does the per-element reading and writing; this subclass only names the elements and
// says which vector of the state holds the items.
class RadiosCodec : public ListCodec<SimRadio> {
 public:
  RadiosCodec() : ListCodec("bluetoothRadios", "radio", kRadioFields) {}
  std::vector<SimRadio>& Items(MachineState& s) const override { return s.radios; }
};

class BluetoothDevicesCodec : public ListCodec<SimBluetoothDevice> {
 public:
  BluetoothDevicesCodec() : ListCodec("bluetoothDevices", "device", kBluetoothDeviceFields) {}
  std::vector<SimBluetoothDevice>& Items(MachineState& s) const override { return s.bluetoothDevices; }

 protected:
  // Rejects an address that is not exactly 12 hexadecimal digits. It then rewrites a valid one
  // through AddressText, so "0011223344aa" and "0011223344AA" end up as the same key text.
  bool NormaliseKey(Reader& reader, const pugi::xml_node& n, SimBluetoothDevice& key,
                    const MachineState&) const override {
    uint64_t a = 0;
    if (!ParseAddressText(key.address, a))
      return reader.Fail(n, "attribute \"address\" is not 12 hexadecimal digits: \"" + key.address + "\"");
    key.address = AddressText(a);
    return true;
  }
  // These checks run once a device's fields have been read. classOfDevice is held in 32 bits but
  // must fit in 24, so 0x1040680 fails while 0xFFFFFF passes. Every word in services must parse as
  // a GUID, so a loaded device never holds text that HasService would skip.
  bool After(Reader& reader, const pugi::xml_node& n, SimBluetoothDevice& d, const SimBluetoothDevice&,
             MachineState&) const override {
    if (d.classOfDevice > 0xFFFFFF) return reader.Fail(n, "attribute \"classOfDevice\" has more than 24 bits");
    for (const std::string& s : d.services) {
      platform::Guid g;
      if (!platform::ParseGuid(s, g)) return reader.Fail(n, "attribute \"services\" holds no GUID: \"" + s + "\"");
    }
    return true;
  }
};

const RadiosCodec kRadios;
const BluetoothDevicesCodec kBluetoothDevices;

// Adapters with the signature a Section entry needs; the Extras argument is not used for
// Bluetooth.
bool LoadRadios(Reader& reader, const pugi::xml_node& n, MachineState& s, Extras&) { return kRadios.Load(reader, n, s); }
void SaveRadios(pugi::xml_node& machine, const MachineState& s, uint64_t now) {
  // A machine with no radios gets no <bluetoothRadios> element at all, rather than an empty one.
  if (!s.radios.empty()) kRadios.Save(machine, s, now);
}
bool LoadDevices(Reader& reader, const pugi::xml_node& n, MachineState& s, Extras&) {
  return kBluetoothDevices.Load(reader, n, s);
}
void SaveDevices(pugi::xml_node& machine, const MachineState& s, uint64_t now) {
  if (!s.bluetoothDevices.empty()) kBluetoothDevices.Save(machine, s, now);
}

// The loader and saver for each section, looked up by the section's element name.
constexpr Section kSections[] = {{"bluetoothRadios", LoadRadios, SaveRadios},
                                 {"bluetoothDevices", LoadDevices, SaveDevices}};
// Value-initialised records; BluetoothTables hands out their addresses as each table's defaults.
const SimRadio kRadioDefaults{};
const SimBluetoothDevice kBluetoothDeviceDefaults{};

}  // namespace

std::span<const Section> BluetoothSections() { return kSections; }

// Gives one RecordTable for radios and one for devices. Each holds the field table, the member
// count, the defaults record, and a machine document with %s where a record's XML goes. Each also
// holds a function that takes a type-erased MachineState and returns what Last gives for that
// list.
std::vector<RecordTable> BluetoothTables() {
  return {{"radio", kRadioFields, MemberCount<SimRadio>(), {}, {}, &kRadioDefaults,
           "<machine base='empty'><bluetoothRadios>%s</bluetoothRadios></machine>",
           [](void* s) -> void* { return Last(static_cast<MachineState*>(s)->radios); }},
          {"device", kBluetoothDeviceFields, MemberCount<SimBluetoothDevice>(), {}, {}, &kBluetoothDeviceDefaults,
           "<machine base='empty'><bluetoothDevices>%s</bluetoothDevices></machine>",
           [](void* s) -> void* { return Last(static_cast<MachineState*>(s)->bluetoothDevices); }}};
}

}  // namespace velmora::sim::codec
