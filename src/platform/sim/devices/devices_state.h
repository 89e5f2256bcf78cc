// The device tree as far as the spooler, the device installer and the USB printer
// enumeration need it: printers on USB, each a USB device node (enumerator USB, with
// the printing interface and its device path) whose first child is the printing device
// node (enumerator USBPRINT, with the hardware ids and the port), whether it is plugged
// in, whether its printing node was removed, and how its device channel answers.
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
  // The USB device node, the printing node's parent: "USB\VID_2D37&PID_4001\SN0001".
  // Empty: "USB\VID_2D37&PID_FFFF\<port>" (UsbNode()).
  std::string usbInstanceId;
  // The device channel's scripted answers, "<request hex>=<reply hex>": a write of
  // exactly the request's bytes puts the reply's bytes in the device's read queue.
  std::vector<std::string> answers;
  // The device takes no transfer: every write and read waits out its time-out.
  bool stalls = false;

  // The port a device of this instance id has when none is named.
  static std::string PortOf(std::string_view instanceId);
  // The USB device node's instance id (usbInstanceId or the derived one).
  std::string UsbNode() const;
  // The printing interface's device path on the USB node:
  // "\\?\usb#vid_2d37&pid_4001#sn0001#{28d78fad-5a12-11d1-ae5b-0000f803a8c2}".
  std::string InterfacePath() const;
  // The printing node's hardware-id list: the hardware id, then the same without its
  // "USBPRINT\" (as Windows lists a USBPRINT node's ids); empty without a hardware id.
  std::vector<std::string> HardwareIds() const;
};

// The software device (enumerator SWD, class PrintQueue) Windows makes for a print queue
// that Plug and Play created, a child of the printing node the queue serves. It is
// present while a queue records that printing node in its PnPData; after the queue is
// deleted it stays as a phantom until its node is removed.
struct SimPrintQueueDevice {
  std::string instanceId;  // "SWD\PRINTENUM\{6D8E3C2A-0000-4000-8000-00000000A1B2}"
  std::string parentId;    // the printing node: "USBPRINT\ACMEMODELA\7&SN01&0&USB001"
};

// The devices' part of the machine.
struct DevicesState {
  std::vector<SimDevice> devices;
  std::vector<SimPrintQueueDevice> printQueueDevices;

  SimDevice* FindDevice(std::string_view instanceId);
  // A device node that exists now: present and not removed, or not present (a node of a
  // device that was unplugged stays until it is removed).
  static bool NodeExists(const SimDevice& device) { return !device.removed; }
  // A device node that is present: plugged in and not removed.
  static bool NodePresent(const SimDevice& device) { return device.present && !device.removed; }
};

}  // namespace velmora::sim
