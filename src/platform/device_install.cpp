/*
 * Takes the text after an instance id's last "&", so "7&1A&0&USB001" gives "USB001".
 */
#include "platform/device_install.h"

namespace velmora::platform {

std::string UsbPortOfInstanceId(const std::string& instanceId) {
  size_t amp = instanceId.rfind('&');
  return amp == std::string::npos ? instanceId : instanceId.substr(amp + 1);
}

}  // namespace velmora::platform
