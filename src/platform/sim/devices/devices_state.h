// The device tree as far as the spooler needs it: printers present on USB, each with
// its hardware id and the port its printing device node has. (The USB work extends this
// part with the full tree: parents, classes, status flags, interfaces.)
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace velmora::sim {

struct SimDevice {
  std::string instanceId;  // the printing device node: "USBPRINT\VELMORAVL-430T\7&1A2B3C&0&USB001"
  std::string hardwareId;  // "USBPRINT\VelmoraVL-430T7A2B"
  std::string port;        // "USB001": the text after the last "&" of the instance id when not given
  bool present = true;     // plugged in

  // The port a device of this instance id has when none is named.
  static std::string PortOf(std::string_view instanceId);
};

// The devices' part of the machine.
struct DevicesState {
  std::vector<SimDevice> devices;

  SimDevice* FindDevice(std::string_view instanceId);
};

}  // namespace velmora::sim
