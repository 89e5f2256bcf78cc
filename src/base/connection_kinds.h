// How a printer is attached (the setup setting SetupPortType), described once per kind:
// the install route the engine takes, which USB printers the walk keeps, which address
// of a network answer is the printer's, the queue name's suffix, whether the summary
// waits for Install, the USB rescan while its model page shows, the port page's option
// and the brands that hide it. The pages, the engine's dispatch, the USB walk and the
// network search read this one table; the page graph (which page follows which, by
// kind) is the wizard's route table.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace velmora::base {

// The values of SetupPortType.
enum PortKind : int32_t {
  kPortUsb = 0,
  kPortNetWifi = 1,
  kPortNetLan = 2,
  kPortBluetooth = 3,
  kPortBluetoothAdapter = 4,
  kPortParallelSerial = 5,
  kPortCustom = 6,
};

// How the engine installs a printer of the kind.
enum class InstallRoute {
  UsbDevice,  // the printer's USB port; the device installer where the system allows it
  Network,    // a TCP/IP port at the printer's address
  Bluetooth,  // pairing and the serial port of the printer's Bluetooth service
  LocalPort,  // a port chosen on the custom port page
};

// Which plugged-in USB printers of the catalogue the USB walk keeps.
enum class UsbModels {
  WithoutAdapter,        // models without a Bluetooth adapter
  WithAdapter,           // models with one
  Any,                   // every model
  AnyAndBluetoothNamed,  // every model, and the printers that tell their model by their Bluetooth name
};

// Which address of a network printer's answer is the one to install on.
enum class NetworkAddress { None, Wireless, Wired };

struct ConnectionKind {
  PortKind kind;
  std::string_view name;  // in debug lines and documents
  InstallRoute route;
  UsbModels usbModels;
  NetworkAddress address;
  // The queue name's suffix after the model's name: "_" + the text (translated when
  // asked), nothing when empty.
  std::string_view suffix;
  bool translateSuffix;
  // The summary page waits for Install; otherwise the setup run starts as soon as the
  // queue name is taken.
  bool waitsOnSummary;
  // The search page's 500 ms USB rescan walks the USB printers on its ticks.
  bool rescanWalks;
  // The port page starts the USB rescan for the kind's model page.
  bool rescanWhileChoosingModel;
  // The custom port page lists only the parallel and serial ports.
  bool onlyLocalPorts;
  // The model page lists only the models with a Bluetooth driver and no adapter.
  bool onlyBluetoothModels;
  // The port page's option and the row that holds it.
  std::string_view portOption;
  std::string_view portRow;
  // The brands (manufacturer profile names) whose port page hides the kind.
  std::array<std::string_view, 6> hiddenFor;
};

// Every kind, in the order of their values.
std::span<const ConnectionKind> ConnectionKinds();
// The kind of a SetupPortType value; null for a value that names none.
const ConnectionKind* FindConnectionKind(int32_t kind);
// The kind's queue-name suffix ("_LAN", "_" + the translation of "蓝牙", "").
std::string QueueNameSuffix(const ConnectionKind& kind);
// Whether the brand's port page hides the kind.
bool HiddenForBrand(const ConnectionKind& kind, std::string_view brand);

}  // namespace velmora::base
