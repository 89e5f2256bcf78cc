#include "platform/sim/devices/devices_state.h"

#include "common/text.h"

namespace velmora::sim {

std::string SimDevice::PortOf(std::string_view instanceId) {
  size_t amp = instanceId.rfind('&');
  return std::string(amp == std::string_view::npos ? instanceId : instanceId.substr(amp + 1));
}

SimDevice* DevicesState::FindDevice(std::string_view instanceId) {
  for (auto& d : devices)
    if (text::EqualsNoCase(d.instanceId, instanceId)) return &d;
  return nullptr;
}

}  // namespace velmora::sim
