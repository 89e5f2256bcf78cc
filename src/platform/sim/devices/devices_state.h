// The device tree as far as the spooler and the device installer need it: printers on
// USB, each with its hardware id and the port its printing device node has, whether it
// is plugged in, and whether its node was removed. (The USB work extends this part with
// the full tree: parents, classes, status flags, interfaces.)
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
  // The node was removed (RemoveDevice) while the device stayed plugged in: it is not
  // listed until the next re-enumeration brings it back.
  bool removed = false;
  // Installing a driver for the device or removing its node asks for a restart (the
  // device could not be stopped: its files are in use).
  bool needsRestart = false;

  // The port a device of this instance id has when none is named.
  static std::string PortOf(std::string_view instanceId);
};

// The devices' part of the machine.
struct DevicesState {
  std::vector<SimDevice> devices;

  SimDevice* FindDevice(std::string_view instanceId);
  // A device node that exists now: present and not removed, or not present (a node of a
  // device that was unplugged stays until it is removed).
  static bool NodeExists(const SimDevice& device) { return !device.removed; }
  // A device node that is present: plugged in and not removed.
  static bool NodePresent(const SimDevice& device) { return device.present && !device.removed; }
};

}  // namespace velmora::sim
