/*
 * Derives a device's default port, the instance id of its USB parent node, its printing interface
 * path and its hardware-id list, and finds a device by instance id while ignoring case.
 */
#include "platform/sim/devices/devices_state.h"

#include "common/text.h"
#include "platform/device_setup.h"

namespace velmora::sim {

// Takes the text after the last '&', or the whole id when it has no '&'. For example,
// "...\7&1A2B&0&USB004" gives "USB004".
std::string SimDevice::PortOf(std::string_view instanceId) {
  size_t amp = instanceId.rfind('&');
  return std::string(amp == std::string_view::npos ? instanceId : instanceId.substr(amp + 1));
}

std::string SimDevice::UsbNode() const {
  return usbInstanceId.empty() ? "USB\\VID_2D37&PID_FFFF\\" + port : usbInstanceId;
}

// For example, "USB\VID_2D37&PID_4001\SN0001" is lower-cased and its backslashes become '#',
// giving "usb#vid_2d37&pid_4001#sn0001". It is then prefixed with "\\?\" and followed by '#' and
// the interface GUID in lower case.
std::string SimDevice::InterfacePath() const {
  std::string path = text::ToLower(UsbNode());
  for (char& c : path)
    if (c == '\\') c = '#';
  return "\\\\?\\" + path + "#" + platform::GuidTextLower(platform::kGuidDevInterfaceUsbPrint);
}

std::vector<std::string> SimDevice::HardwareIds() const {
  if (hardwareId.empty()) return {};
  std::vector<std::string> ids{hardwareId};
  size_t slash = hardwareId.find('\\');
  // The second id is added only when something follows the first backslash.
  // "USBPRINT\VelmoraVL-430T7A2B" adds "VelmoraVL-430T7A2B", while "USBPRINT\" adds nothing.
  if (slash != std::string::npos && slash + 1 < hardwareId.size()) ids.push_back(hardwareId.substr(slash + 1));
  return ids;
}

// Returns the first match, or nullptr. The pointer becomes invalid once the devices vector
// reallocates.
SimDevice* DevicesState::FindDevice(std::string_view instanceId) {
  for (auto& d : devices)
    if (text::EqualsNoCase(d.instanceId, instanceId)) return &d;
  return nullptr;
}

}  // namespace velmora::sim
