/*
 * Holds the wizard's page graph as one constant array of rows and the lookup that picks a row for
 * a page, a move and the current facts. FindRoute walks the rows in declaration order and returns
 * the first whose source page equals the given name ignoring case, whose move is the same and
 * whose condition Matches the facts. So a narrow row must stand before a broader row for the same
 * page and move, or it is never reached. Matches treats each unset condition field (-1, 0 or
 * empty) as accepting anything.
 */
#include "wizard/route_table.h"

#include "base/connection_kinds.h"
#include "common/text.h"

namespace velmora::wizard {
namespace {

using base::kPortBluetooth;
using base::kPortBluetoothAdapter;
using base::kPortCustom;
using base::kPortNetLan;
using base::kPortNetWifi;
using base::kPortParallelSerial;
using base::kPortUsb;

// Bit masks with bit (1 << kind) for each member kind, built at compile time by Kinds and tested
// by Matches against RouteFacts::portKind.
constexpr uint32_t kUsbKinds = Kinds({kPortUsb, kPortBluetoothAdapter});
constexpr uint32_t kNetworkKinds = Kinds({kPortNetWifi, kPortNetLan});
constexpr uint32_t kLocalPortKinds = Kinds({kPortParallelSerial, kPortCustom});

// The setup modes (SetupMode).
constexpr int32_t kInstall = 0;
constexpr int32_t kUpdate = 1;
constexpr int32_t kDelete = 2;

// The network configuration methods (ConfigTcpMonMethod).
constexpr int32_t kBySearch = 0;
constexpr int32_t kOverUsb = 1;
constexpr int32_t kOverBluetooth = 2;
constexpr int32_t kFixedAddress = 3;

// Rows are tried top to bottom, so order is priority. For form_printer_tcpmon Next over USB, the
// row that also names a brand comes first: that brand passes through the two preparation pages,
// any other brand reaches form_enum_usb_printer. For form_printer_port Next, the condition-free
// row after the four kind rows catches a kind none of them names. Example: at form_printer_name
// Back with a LAN kind and method 3, the rows for methods 0 and 1 fail and the third row gives
// form_printer_tcpmon_special_ip; any other method falls to the empty target and the page stays.
constexpr Route kRoutes[] = {
    // The start page and the manufacturer page.
    {"form_main", Move::Next, {.setupMode = kInstall}, "form_printer_manufacturer"},
    {"form_main", Move::Next, {.setupMode = kUpdate}, "form_printer_manufacturer"},
    {"form_main", Move::Next, {.setupMode = kDelete}, "form_delete_printer"},
    {"form_printer_manufacturer", Move::Back, {}, "form_main"},
    {"form_printer_manufacturer", Move::Next, {.setupMode = kUpdate}, "form_update_driver"},
    {"form_printer_manufacturer", Move::Next, {.setupMode = kInstall}, "form_printer_port"},
    // The port page: by the connection kind.
    {"form_printer_port", Move::Back, {}, "form_main"},
    {"form_printer_port", Move::Next, {.portKinds = kUsbKinds}, "form_printer_search"},
    {"form_printer_port", Move::Next, {.portKinds = kNetworkKinds}, "form_printer_mode2"},
    {"form_printer_port", Move::Next, {.portKinds = Kinds({kPortBluetooth})}, "form_printer_bluetooth"},
    {"form_printer_port", Move::Next, {.portKinds = kLocalPortKinds}, "form_custom_printer_mode"},
    // A setting that names no kind goes the USB way (as the engine's install does).
    {"form_printer_port", Move::Next, {}, "form_printer_search"},
    // USB and the Bluetooth adapter: the search page and the found printers.
    {"form_printer_search", Move::Back, {}, "form_printer_port"},
    {"form_printer_search", Move::Found, {.portKinds = kUsbKinds}, "form_printer_mode"},
    {"form_printer_mode", Move::Back, {}, "form_printer_port"},
    {"form_printer_mode", Move::Next, {}, "form_printer_name"},
    // Bluetooth.
    {"form_printer_bluetooth", Move::Back, {}, "form_printer_port"},
    {"form_printer_bluetooth", Move::Next, {}, "form_printer_driver"},
    {"form_printer_driver", Move::Back, {}, "form_printer_bluetooth"},
    {"form_printer_driver", Move::Next, {}, "form_printer_name"},
    // Parallel, serial and custom ports.
    {"form_custom_printer_mode", Move::Back, {}, "form_printer_port"},
    {"form_custom_printer_mode", Move::Next, {}, "form_custom_port"},
    {"form_custom_port", Move::Back, {}, "form_custom_printer_mode"},
    {"form_custom_port", Move::Next, {}, "form_printer_name"},
    // The network road: the model, the configuration method, the address.
    {"form_printer_mode2", Move::Back, {}, "form_printer_port"},
    {"form_printer_mode2", Move::Next, {.configUsbNetwork = 1}, "form_printer_tcpmon"},
    {"form_printer_mode2", Move::Next, {.configUsbNetwork = 0}, "form_printer_tcpmon_special_ip"},
    {"form_printer_tcpmon", Move::Back, {}, "form_printer_mode2"},
    {"form_printer_tcpmon", Move::Next, {.configMethod = kFixedAddress}, "form_printer_tcpmon_special_ip"},
    {"form_printer_tcpmon", Move::Next, {.configMethod = kBySearch}, "form_printer_udp"},
    {"form_printer_tcpmon", Move::Next, {.configMethod = kOverUsb, .brand = "Morvex"},
     "form_printer_tcpmon_config_from_usb_prepare1"},
    {"form_printer_tcpmon", Move::Next, {.configMethod = kOverUsb}, "form_enum_usb_printer"},
    {"form_printer_tcpmon", Move::Next, {.configMethod = kOverBluetooth}, ""},
    {"form_printer_tcpmon_special_ip", Move::Back, {.configUsbNetwork = 1}, "form_printer_tcpmon"},
    {"form_printer_tcpmon_special_ip", Move::Back, {.configUsbNetwork = 0}, "form_printer_mode2"},
    {"form_printer_tcpmon_special_ip", Move::Next, {}, "form_printer_name"},
    {"form_printer_udp", Move::Back, {}, "form_printer_tcpmon"},
    {"form_printer_udp", Move::Next, {}, "form_printer_name"},
    {"form_printer_tcpmon_config_from_usb_prepare1", Move::Back, {}, "form_printer_tcpmon", Arrival::Show},
    {"form_printer_tcpmon_config_from_usb_prepare1", Move::Next, {}, "form_printer_tcpmon_config_from_usb_prepare2"},
    {"form_printer_tcpmon_config_from_usb_prepare2", Move::Back, {}, "form_printer_tcpmon_config_from_usb_prepare1"},
    {"form_printer_tcpmon_config_from_usb_prepare2", Move::Next, {}, "form_enum_usb_printer"},
    {"form_enum_usb_printer", Move::Back, {}, "form_printer_tcpmon"},
    {"form_enum_usb_printer", Move::Next, {.portKinds = kNetworkKinds}, "form_config_network"},
    {"form_config_network", Move::Back, {.configMethod = kBySearch}, "form_printer_udp"},
    {"form_config_network", Move::Back, {.configMethod = kOverUsb}, "form_enum_usb_printer"},
    {"form_config_network", Move::Next, {}, "form_printer_name"},
    // The queue name page goes back the way the kind came.
    {"form_printer_name", Move::Back, {.portKinds = kNetworkKinds, .configMethod = kBySearch}, "form_printer_udp"},
    {"form_printer_name", Move::Back, {.portKinds = kNetworkKinds, .configMethod = kOverUsb}, "form_config_network"},
    {"form_printer_name", Move::Back, {.portKinds = kNetworkKinds, .configMethod = kFixedAddress},
     "form_printer_tcpmon_special_ip"},
    {"form_printer_name", Move::Back, {.portKinds = kNetworkKinds}, ""},
    {"form_printer_name", Move::Back, {.portKinds = Kinds({kPortBluetooth})}, "form_printer_driver"},
    {"form_printer_name", Move::Back, {.portKinds = kLocalPortKinds}, "form_custom_port"},
    {"form_printer_name", Move::Back, {.portKinds = kUsbKinds}, "form_printer_mode"},
    {"form_printer_name", Move::Next, {}, "form_setup_prepare"},
    {"form_setup_prepare", Move::Back, {}, "form_printer_name"},
    {"form_setup_prepare", Move::Next, {}, "form_setup_end"},
    {"form_setup_end", Move::Next, {}, "form_main"},
    // Removal and update.
    {"form_delete_printer", Move::Back, {}, "form_main"},
    {"form_delete_printer", Move::Next, {}, "form_delete_driver"},
    {"form_delete_driver", Move::Back, {}, "form_delete_printer"},
    {"form_delete_driver", Move::Next, {}, "form_delete_prepare"},
    {"form_delete_prepare", Move::Back, {}, "form_delete_driver"},
    {"form_delete_prepare", Move::Next, {}, "form_setup_end"},
    {"form_update_driver", Move::Back, {}, "form_main"},
    {"form_update_driver", Move::Next, {}, "form_update_prepare"},
    {"form_update_prepare", Move::Back, {}, "form_update_driver"},
    {"form_update_prepare", Move::Next, {}, "form_setup_end"},
};

}  // namespace

// The span views the static array, so it stays valid for the whole run and lists the rows in the
// order FindRoute tries them.
std::span<const Route> Routes() { return kRoutes; }

// Each condition field is checked only when set, and the first failing one rejects the row. A row
// with an empty condition matches any facts.
bool Matches(const RouteWhen& when, const RouteFacts& facts) {
  if (when.setupMode >= 0 && when.setupMode != facts.setupMode) return false;
  // The range check keeps the shift 1u << portKind defined; a negative kind or one above 31 fails
  // every row that names kinds, while rows naming none still accept it.
  if (when.portKinds != 0 &&
      (facts.portKind < 0 || facts.portKind > 31 || (when.portKinds & (1u << facts.portKind)) == 0))
    return false;
  if (when.configMethod >= 0 && when.configMethod != facts.configMethod) return false;
  // The condition is compared as truth: 1 requires the flag set, 0 requires it clear.
  if (when.configUsbNetwork >= 0 && (when.configUsbNetwork != 0) != facts.configUsbNetwork) return false;
  // The brand must equal the profile name exactly, case included, unlike page names, which
  // FindRoute compares ignoring case.
  if (!when.brand.empty() && when.brand != facts.brand) return false;
  return true;
}

// The result points into the static table and never dangles. Null when no row for this page and
// move matches, e.g. form_setup_end by Back, which has no row. A row with an empty target is still
// returned, so callers must tell "stay" from "no row".
const Route* FindRoute(std::string_view page, Move move, const RouteFacts& facts) {
  for (const Route& r : kRoutes)
    if (r.move == move && text::EqualsNoCase(r.from, page) && Matches(r.when, facts)) return &r;
  return nullptr;
}

}  // namespace velmora::wizard
