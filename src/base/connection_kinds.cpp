#include "base/connection_kinds.h"

#include "base/translate.h"

namespace velmora::base {
namespace {

// The brands whose port page offers USB (and custom) only, or a few kinds more.
constexpr std::string_view kCandoria = "Candoria";
constexpr std::string_view kCandoriaA4O = "CandoriaA4O";
constexpr std::string_view kHollisbrook = "Hollisbrook";
constexpr std::string_view kQuorvy = "Quorvy";
constexpr std::string_view kMorvex = "Morvex";
constexpr std::string_view kPelloric = "Pelloric";

constexpr ConnectionKind kKinds[] = {
    {kPortUsb, "USB", InstallRoute::UsbDevice, UsbModels::WithoutAdapter, NetworkAddress::None, "", false,
     false, true, false, false, "chk_port_usb", "layout_port_usb", {}},
    {kPortNetWifi, "Wi-Fi", InstallRoute::Network, UsbModels::Any, NetworkAddress::Wireless, "Wifi", false,
     true, false, false, false, "chk_port_net_wifi", "layout_port_net_wifi",
     {kCandoria, kCandoriaA4O, kHollisbrook, kQuorvy, kPelloric}},
    {kPortNetLan, "wired network", InstallRoute::Network, UsbModels::Any, NetworkAddress::Wired, "LAN", false,
     true, false, false, false, "chk_port_net_lan", "layout_port_net_lan",
     {kCandoria, kCandoriaA4O, kHollisbrook, kQuorvy, kPelloric}},
    {kPortBluetooth, "Bluetooth", InstallRoute::Bluetooth, UsbModels::Any, NetworkAddress::None, "蓝牙", true,
     false, false, false, false, "chk_port_blue_tooth", "layout_port_blue_tooth",
     {kCandoria, kCandoriaA4O, kHollisbrook}},
    {kPortBluetoothAdapter, "Bluetooth adapter", InstallRoute::UsbDevice, UsbModels::WithAdapter,
     NetworkAddress::None, "", false, false, true, false, false, "chk_port_blue_tooth_adapter",
     "layout_port_blue_tooth_adapter", {kCandoria, kCandoriaA4O, kHollisbrook, kQuorvy, kMorvex, kPelloric}},
    {kPortParallelSerial, "parallel or serial", InstallRoute::LocalPort, UsbModels::Any, NetworkAddress::None, "",
     false, false, false, true, true, "chk_port_parallel_serial", "layout_port_parallel_serial",
     {kCandoria, kCandoriaA4O, kHollisbrook, kQuorvy, kMorvex, kPelloric}},
    {kPortCustom, "custom", InstallRoute::LocalPort, UsbModels::AnyAndBluetoothNamed, NetworkAddress::None, "",
     false, true, true, true, false, "chk_port_custom", "layout_port_custom", {}},
};

}  // namespace

std::span<const ConnectionKind> ConnectionKinds() { return kKinds; }

const ConnectionKind* FindConnectionKind(int32_t kind) {
  for (const ConnectionKind& k : kKinds)
    if (k.kind == kind) return &k;
  return nullptr;
}

std::string QueueNameSuffix(const ConnectionKind& kind) {
  if (kind.suffix.empty()) return {};
  return "_" + (kind.translateSuffix ? Translate(kind.suffix) : std::string(kind.suffix));
}

bool HiddenForBrand(const ConnectionKind& kind, std::string_view brand) {
  if (brand.empty()) return false;
  for (std::string_view hidden : kind.hiddenFor)
    if (hidden == brand) return true;
  return false;
}

}  // namespace velmora::base
