// The wizard's page graph: the route table answers every move of the graph as the
// wizard's design has it, names only pages of the page table, and holds no row that an
// earlier row hides.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "base/connection_kinds.h"
#include "common/text.h"
#include "wizard/page_table.h"
#include "wizard/route_table.h"

namespace velmora::wizard::test {
namespace {

using base::kPortBluetooth;
using base::kPortBluetoothAdapter;
using base::kPortCustom;
using base::kPortNetLan;
using base::kPortNetWifi;
using base::kPortParallelSerial;
using base::kPortUsb;

// The arguments follow the order of the RouteFacts fields: setup mode, port kind, config method,
// USB-config flag and brand. The defaults are method 0, no USB config and the brand "Acme", which
// matches none of the brand rows used below.
RouteFacts Facts(int32_t mode, int32_t kind, int32_t method = 0, bool usbConfig = false, std::string brand = "Acme") {
  return RouteFacts{mode, kind, method, usbConfig, std::move(brand)};
}

// Where a move leads: the target page, "" for a row that keeps the page, "-" for no row.
std::string Target(std::string_view from, Move move, const RouteFacts& facts) {
  // FindRoute gives the first row matching the page, move and facts, or null. Mapping null to "-"
  // keeps a missing row apart from a row whose empty target keeps the page.
  const Route* r = FindRoute(from, move, facts);
  return r == nullptr ? "-" : std::string(r->to);
}

// Each case checks the first matching row. The notable choices are these: kind 9, which is no
// known kind, falls to the USB row; Found has rows only for USB and the Bluetooth adapter; with
// method 1 and USB config, the brand picks between the first preparation page and the USB
// enumeration page; and method 2 leaves the page unchanged.
TEST(RouteTable, AnswersTheGraphOfTheWizard) {
  const struct {
    const char* from;
    Move move;
    RouteFacts facts;
    const char* to;
  } cases[] = {
      // Start and manufacturer pages: by the setup mode.
      {"form_main", Move::Next, Facts(0, kPortUsb), "form_printer_manufacturer"},
      {"form_main", Move::Next, Facts(1, kPortUsb), "form_printer_manufacturer"},
      {"form_main", Move::Next, Facts(2, kPortUsb), "form_delete_printer"},
      {"form_main", Move::Back, Facts(0, kPortUsb), "-"},
      {"form_printer_manufacturer", Move::Back, Facts(0, kPortUsb), "form_main"},
      {"form_printer_manufacturer", Move::Next, Facts(0, kPortUsb), "form_printer_port"},
      {"form_printer_manufacturer", Move::Next, Facts(1, kPortUsb), "form_update_driver"},
      // Port page: by the kind.
      {"form_printer_port", Move::Back, Facts(0, kPortUsb), "form_main"},
      {"form_printer_port", Move::Next, Facts(0, kPortUsb), "form_printer_search"},
      {"form_printer_port", Move::Next, Facts(0, kPortBluetoothAdapter), "form_printer_search"},
      {"form_printer_port", Move::Next, Facts(0, kPortNetWifi), "form_printer_mode2"},
      {"form_printer_port", Move::Next, Facts(0, kPortNetLan), "form_printer_mode2"},
      {"form_printer_port", Move::Next, Facts(0, kPortBluetooth), "form_printer_bluetooth"},
      {"form_printer_port", Move::Next, Facts(0, kPortParallelSerial), "form_custom_printer_mode"},
      {"form_printer_port", Move::Next, Facts(0, kPortCustom), "form_custom_printer_mode"},
      {"form_printer_port", Move::Next, Facts(0, 9), "form_printer_search"},  // no such kind: as USB
      // USB: the search page shows the found printers' page once one is found.
      {"form_printer_search", Move::Back, Facts(0, kPortUsb), "form_printer_port"},
      {"form_printer_search", Move::Found, Facts(0, kPortUsb), "form_printer_mode"},
      {"form_printer_search", Move::Found, Facts(0, kPortBluetoothAdapter), "form_printer_mode"},
      {"form_printer_search", Move::Found, Facts(0, kPortCustom), "-"},
      {"form_printer_mode", Move::Back, Facts(0, kPortUsb), "form_printer_port"},
      {"form_printer_mode", Move::Next, Facts(0, kPortUsb), "form_printer_name"},
      // Bluetooth.
      {"form_printer_bluetooth", Move::Back, Facts(0, kPortBluetooth), "form_printer_port"},
      {"form_printer_bluetooth", Move::Next, Facts(0, kPortBluetooth), "form_printer_driver"},
      {"form_printer_driver", Move::Back, Facts(0, kPortBluetooth), "form_printer_bluetooth"},
      {"form_printer_driver", Move::Next, Facts(0, kPortBluetooth), "form_printer_name"},
      // Parallel, serial and custom ports.
      {"form_custom_printer_mode", Move::Back, Facts(0, kPortCustom), "form_printer_port"},
      {"form_custom_printer_mode", Move::Next, Facts(0, kPortCustom), "form_custom_port"},
      {"form_custom_port", Move::Back, Facts(0, kPortCustom), "form_custom_printer_mode"},
      {"form_custom_port", Move::Next, Facts(0, kPortParallelSerial), "form_printer_name"},
      // The network road.
      {"form_printer_mode2", Move::Back, Facts(0, kPortNetLan), "form_printer_port"},
      {"form_printer_mode2", Move::Next, Facts(0, kPortNetLan, 0, true), "form_printer_tcpmon"},
      {"form_printer_mode2", Move::Next, Facts(0, kPortNetLan, 3, false), "form_printer_tcpmon_special_ip"},
      {"form_printer_tcpmon", Move::Back, Facts(0, kPortNetWifi), "form_printer_mode2"},
      {"form_printer_tcpmon", Move::Next, Facts(0, kPortNetWifi, 3), "form_printer_tcpmon_special_ip"},
      {"form_printer_tcpmon", Move::Next, Facts(0, kPortNetWifi, 0), "form_printer_udp"},
      {"form_printer_tcpmon", Move::Next, Facts(0, kPortNetWifi, 1, true, "Morvex"),
       "form_printer_tcpmon_config_from_usb_prepare1"},
      {"form_printer_tcpmon", Move::Next, Facts(0, kPortNetWifi, 1, true, "Quorvy"), "form_enum_usb_printer"},
      {"form_printer_tcpmon", Move::Next, Facts(0, kPortNetWifi, 2), ""},
      {"form_printer_tcpmon_special_ip", Move::Back, Facts(0, kPortNetLan, 3, true), "form_printer_tcpmon"},
      {"form_printer_tcpmon_special_ip", Move::Back, Facts(0, kPortNetLan, 3, false), "form_printer_mode2"},
      {"form_printer_tcpmon_special_ip", Move::Next, Facts(0, kPortNetLan, 3), "form_printer_name"},
      {"form_printer_udp", Move::Back, Facts(0, kPortNetLan, 0), "form_printer_tcpmon"},
      {"form_printer_udp", Move::Next, Facts(0, kPortNetLan, 0), "form_printer_name"},
      {"form_printer_tcpmon_config_from_usb_prepare1", Move::Back, Facts(0, kPortNetLan, 1), "form_printer_tcpmon"},
      {"form_printer_tcpmon_config_from_usb_prepare1", Move::Next, Facts(0, kPortNetLan, 1),
       "form_printer_tcpmon_config_from_usb_prepare2"},
      {"form_printer_tcpmon_config_from_usb_prepare2", Move::Back, Facts(0, kPortNetLan, 1),
       "form_printer_tcpmon_config_from_usb_prepare1"},
      {"form_printer_tcpmon_config_from_usb_prepare2", Move::Next, Facts(0, kPortNetLan, 1), "form_enum_usb_printer"},
      {"form_enum_usb_printer", Move::Back, Facts(0, kPortNetLan, 1), "form_printer_tcpmon"},
      {"form_enum_usb_printer", Move::Next, Facts(0, kPortNetLan, 1), "form_config_network"},
      {"form_enum_usb_printer", Move::Next, Facts(0, kPortUsb, 1), "-"},
      {"form_config_network", Move::Back, Facts(0, kPortNetLan, 0), "form_printer_udp"},
      {"form_config_network", Move::Back, Facts(0, kPortNetLan, 1), "form_enum_usb_printer"},
      {"form_config_network", Move::Next, Facts(0, kPortNetLan, 1), "form_printer_name"},
      // The queue name page goes back the way the kind came.
      {"form_printer_name", Move::Back, Facts(0, kPortNetWifi, 0), "form_printer_udp"},
      {"form_printer_name", Move::Back, Facts(0, kPortNetLan, 1), "form_config_network"},
      {"form_printer_name", Move::Back, Facts(0, kPortNetLan, 3), "form_printer_tcpmon_special_ip"},
      {"form_printer_name", Move::Back, Facts(0, kPortNetLan, 2), ""},
      {"form_printer_name", Move::Back, Facts(0, kPortBluetooth), "form_printer_driver"},
      {"form_printer_name", Move::Back, Facts(0, kPortCustom), "form_custom_port"},
      {"form_printer_name", Move::Back, Facts(0, kPortParallelSerial), "form_custom_port"},
      {"form_printer_name", Move::Back, Facts(0, kPortUsb), "form_printer_mode"},
      {"form_printer_name", Move::Back, Facts(0, kPortBluetoothAdapter), "form_printer_mode"},
      {"form_printer_name", Move::Next, Facts(0, kPortUsb), "form_setup_prepare"},
      {"form_setup_prepare", Move::Back, Facts(0, kPortUsb), "form_printer_name"},
      {"form_setup_prepare", Move::Next, Facts(0, kPortUsb), "form_setup_end"},
      {"form_setup_end", Move::Next, Facts(0, kPortUsb), "form_main"},
      // Removal and update.
      {"form_delete_printer", Move::Back, Facts(2, kPortUsb), "form_main"},
      {"form_delete_printer", Move::Next, Facts(2, kPortUsb), "form_delete_driver"},
      {"form_delete_driver", Move::Back, Facts(2, kPortUsb), "form_delete_printer"},
      {"form_delete_driver", Move::Next, Facts(2, kPortUsb), "form_delete_prepare"},
      {"form_delete_prepare", Move::Back, Facts(2, kPortUsb), "form_delete_driver"},
      {"form_delete_prepare", Move::Next, Facts(2, kPortUsb), "form_setup_end"},
      {"form_update_driver", Move::Back, Facts(1, kPortUsb), "form_main"},
      {"form_update_driver", Move::Next, Facts(1, kPortUsb), "form_update_prepare"},
      {"form_update_prepare", Move::Back, Facts(1, kPortUsb), "form_update_driver"},
      {"form_update_prepare", Move::Next, Facts(1, kPortUsb), "form_setup_end"},
  };
  // After the cases, the test checks that page names match regardless of letter case. It also
  // checks that the Back of the first preparation page is the only row that shows its target as it
  // was, while every other row enters its target.
  for (const auto& c : cases) {
    // The move is cast to int, and the kind and method are printed field by field, because the
    // message is built from the parts of the case rather than from the structs.
    EXPECT_EQ(Target(c.from, c.move, c.facts), c.to)
        << c.from << " move " << static_cast<int>(c.move) << " kind " << c.facts.portKind << " method "
        << c.facts.configMethod;
  }
  // Page names ignore letter case.
  EXPECT_EQ(Target("FORM_Printer_Port", Move::Back, Facts(0, kPortUsb)), "form_main");
  // Only the prepare page's Back shows its target as it was; every other row enters it.
  for (const Route& r : Routes())
    EXPECT_EQ(r.arrival == Arrival::Show, r.from == "form_printer_tcpmon_config_from_usb_prepare1" && r.move == Move::Back)
        << r.from << " -> " << r.to;
}

// Every source page must be in the page table. A target is checked only when it is non-empty,
// since an empty target means the page stays.
TEST(RouteTable, NamesOnlyPagesOfThePageTable) {
  std::set<std::string> pages;
  // The names are copied into owned strings so the set's lookups do not depend on the storage
  // behind the views.
  for (std::string_view name : PageNames()) pages.insert(std::string(name));
  for (const Route& r : Routes()) {
    EXPECT_TRUE(pages.count(std::string(r.from))) << r.from;
    if (!r.to.empty()) {
      EXPECT_TRUE(pages.count(std::string(r.to))) << r.from << " -> " << r.to;
    }
  }
}

// Every row is the first to match for some state: a row hidden behind an earlier one of
// the same page and move would be a transition that can never happen.
TEST(RouteTable, NoRowIsHiddenByAnEarlierOne) {
  // Rows are identified by their position. This relies on FindRoute returning a pointer into the
  // same contiguous storage that Routes() exposes, so that r - routes.data() is the row's index.
  const auto routes = Routes();
  std::vector<bool> reached(routes.size(), false);
  // The loops cover 3 modes × 8 kinds × 4 methods × 2 flags × 2 brands × 3 moves, which is 1152
  // lookups for each page. A row counts as reached only if it is the first match for at least one
  // of these states.
  for (int32_t mode : {0, 1, 2})
    for (int32_t kind = 0; kind <= 7; ++kind)
      for (int32_t method : {0, 1, 2, 3})
        for (bool usbConfig : {false, true})
          for (const char* brand : {"Acme", "Morvex"})
            for (Move move : {Move::Back, Move::Next, Move::Found})
              for (std::string_view page : PageNames()) {
                const Route* r = FindRoute(page, move, Facts(mode, kind, method, usbConfig, brand));
                if (r != nullptr) reached[static_cast<size_t>(r - routes.data())] = true;
              }
  // Any row still unmarked is never chosen for the states enumerated above, and its index, source
  // and target are printed.
  for (size_t i = 0; i < routes.size(); ++i)
    EXPECT_TRUE(reached[i]) << "row " << i << ": " << routes[i].from << " -> " << routes[i].to;
}

}  // namespace
}  // namespace velmora::wizard::test
