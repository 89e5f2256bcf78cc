/*
 * Describes each port choice of the install wizard as one constant table row. A row gives the
 * kind's install route, the USB model filter, the kind of network address, the queue-name suffix,
 * rescan and summary behaviour, the wizard's option and row identifiers, and the brands that must
 * not see the choice. ConnectionKinds exposes the whole table in its fixed order,
 * FindConnectionKind looks up one row, and QueueNameSuffix and HiddenForBrand derive values from a
 * row.
 */
#include "base/connection_kinds.h"

#include "base/translate.h"

namespace velmora::base {
namespace {

// The brands whose port page offers USB (and custom) only, or a few kinds more.
constexpr std::string_view kCandoria = "Candoria";
// Brand names are compared exactly by HiddenForBrand, so this name and the shorter one above are
// separate brands.
constexpr std::string_view kCandoriaA4O = "CandoriaA4O";
constexpr std::string_view kHollisbrook = "Hollisbrook";
constexpr std::string_view kQuorvy = "Quorvy";
constexpr std::string_view kMorvex = "Morvex";
constexpr std::string_view kPelloric = "Pelloric";

// The USB and custom rows hide for no brand. The Wi-Fi and wired rows hide for five brands,
// Bluetooth for three, and the adapter and parallel/serial rows for all six.
constexpr ConnectionKind kKinds[] = {
    {.kind = kPortUsb,
     .name = "USB",
     .route = InstallRoute::UsbDevice,
     .usbModels = UsbModels::WithoutAdapter,
     .address = NetworkAddress::None,
     .suffix = "",
     .translateSuffix = false,
     .waitsOnSummary = false,
     .rescanWalks = true,
     .rescanWhileChoosingModel = false,
     .onlyLocalPorts = false,
     .onlyBluetoothModels = false,
     .portOption = "chk_port_usb",
     .portRow = "layout_port_usb",
     .hiddenFor = {}},
    {.kind = kPortNetWifi,
     .name = "Wi-Fi",
     .route = InstallRoute::Network,
     .usbModels = UsbModels::Any,
     .address = NetworkAddress::Wireless,
     .suffix = "Wifi",
     .translateSuffix = false,
     .waitsOnSummary = true,
     .rescanWalks = false,
     .rescanWhileChoosingModel = false,
     .onlyLocalPorts = false,
     .onlyBluetoothModels = false,
     .portOption = "chk_port_net_wifi",
     .portRow = "layout_port_net_wifi",
     .hiddenFor = {kCandoria, kCandoriaA4O, kHollisbrook, kQuorvy, kPelloric}},
    {.kind = kPortNetLan,
     .name = "wired network",
     .route = InstallRoute::Network,
     .usbModels = UsbModels::Any,
     .address = NetworkAddress::Wired,
     .suffix = "LAN",
     .translateSuffix = false,
     .waitsOnSummary = true,
     .rescanWalks = false,
     .rescanWhileChoosingModel = false,
     .onlyLocalPorts = false,
     .onlyBluetoothModels = false,
     .portOption = "chk_port_net_lan",
     .portRow = "layout_port_net_lan",
     .hiddenFor = {kCandoria, kCandoriaA4O, kHollisbrook, kQuorvy, kPelloric}},
    {.kind = kPortBluetooth,
     .name = "Bluetooth",
     .route = InstallRoute::Bluetooth,
     .usbModels = UsbModels::Any,
     .address = NetworkAddress::None,
     .suffix = "蓝牙",
     .translateSuffix = true,
     .waitsOnSummary = false,
     .rescanWalks = false,
     .rescanWhileChoosingModel = false,
     .onlyLocalPorts = false,
     .onlyBluetoothModels = true,
     .portOption = "chk_port_blue_tooth",
     .portRow = "layout_port_blue_tooth",
     .hiddenFor = {kCandoria, kCandoriaA4O, kHollisbrook}},
    {.kind = kPortBluetoothAdapter,
     .name = "Bluetooth adapter",
     .route = InstallRoute::UsbDevice,
     .usbModels = UsbModels::WithAdapter,
     .address = NetworkAddress::None,
     .suffix = "",
     .translateSuffix = false,
     .waitsOnSummary = false,
     .rescanWalks = true,
     .rescanWhileChoosingModel = false,
     .onlyLocalPorts = false,
     .onlyBluetoothModels = false,
     .portOption = "chk_port_blue_tooth_adapter",
     .portRow = "layout_port_blue_tooth_adapter",
     .hiddenFor = {kCandoria, kCandoriaA4O, kHollisbrook, kQuorvy, kMorvex, kPelloric}},
    {.kind = kPortParallelSerial,
     .name = "parallel or serial",
     .route = InstallRoute::LocalPort,
     .usbModels = UsbModels::Any,
     .address = NetworkAddress::None,
     .suffix = "",
     .translateSuffix = false,
     .waitsOnSummary = false,
     .rescanWalks = false,
     .rescanWhileChoosingModel = true,
     .onlyLocalPorts = true,
     .onlyBluetoothModels = false,
     .portOption = "chk_port_parallel_serial",
     .portRow = "layout_port_parallel_serial",
     .hiddenFor = {kCandoria, kCandoriaA4O, kHollisbrook, kQuorvy, kMorvex, kPelloric}},
    {.kind = kPortCustom,
     .name = "custom",
     .route = InstallRoute::LocalPort,
     .usbModels = UsbModels::AnyAndBluetoothNamed,
     .address = NetworkAddress::None,
     .suffix = "",
     .translateSuffix = false,
     .waitsOnSummary = true,
     .rescanWalks = true,
     .rescanWhileChoosingModel = true,
     .onlyLocalPorts = false,
     .onlyBluetoothModels = false,
     .portOption = "chk_port_custom",
     .portRow = "layout_port_custom",
     .hiddenFor = {}},
};

}  // namespace

// The span views the static table and stays valid for the program's lifetime.
std::span<const ConnectionKind> ConnectionKinds() { return kKinds; }

// Linear search that returns the first row with the kind. A kind missing from the table, such as
// an unrecognised stored setting, gives null.
const ConnectionKind* FindConnectionKind(int32_t kind) {
  for (const ConnectionKind& k : kKinds)
    if (k.kind == kind) return &k;
  return nullptr;
}

std::string QueueNameSuffix(const ConnectionKind& kind) {
  // USB, adapter, parallel/serial and custom rows have an empty suffix and add nothing. Wi-Fi
  // gives "_Wifi" and wired gives "_LAN".
  if (kind.suffix.empty()) return {};
  // Only the Bluetooth row sets translateSuffix, so its suffix passes through Translate before the
  // underscore is added.
  return "_" + (kind.translateSuffix ? Translate(kind.suffix) : std::string(kind.suffix));
}

bool HiddenForBrand(const ConnectionKind& kind, std::string_view brand) {
  // An empty brand is never hidden. The comparison below is case-sensitive, so a brand spelled in
  // a different letter case does not match.
  if (brand.empty()) return false;
  for (std::string_view hidden : kind.hiddenFor)
    if (hidden == brand) return true;
  return false;
}

}  // namespace velmora::base
