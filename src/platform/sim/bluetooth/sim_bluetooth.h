// SimBluetooth: the Bluetooth port on the simulated machine (docs/simulated-machine.md,
// "Bluetooth").
#pragma once

#include "platform/bluetooth.h"

namespace velmora::sim {

// A forward declaration only; this header uses Core solely through a reference.
class Core;

// Each call takes core_.mutex and works on core_.state. FindFirstDevice and AuthenticateDeviceEx
// release the mutex while they wait, so other calls can run in the meantime.
class SimBluetooth : public platform::Bluetooth {
 public:
  // Keeps a reference, so the Core must outlive this object.
  explicit SimBluetooth(Core& core) : core_(core) {}
  // Returns kErrorNoMoreItems when the machine has no radios; the find handle lists the radios
  // after the first.
  uint32_t FindFirstRadio(platform::BluetoothFind& find, platform::BluetoothRadio& radio) override;
  void FindRadioClose(platform::BluetoothFind find) override;
  void CloseRadio(platform::BluetoothRadio radio) override;
  // params.radio 0 means any radio; a nonzero value must be an open radio handle.
  uint32_t FindFirstDevice(const platform::BluetoothSearchParams& params, platform::BluetoothFind& find,
                           platform::BluetoothDeviceInfo& device) override;
  uint32_t FindNextDevice(platform::BluetoothFind find, platform::BluetoothDeviceInfo& device) override;
  void FindDeviceClose(platform::BluetoothFind find) override;
  platform::BluetoothNewerCalls LookUpNewerCalls() override;
  uint32_t RegisterForAuthenticationEx(const platform::BluetoothDeviceInfo& device,
                                       platform::BluetoothAuthCallback callback,
                                       platform::BluetoothRegistration& registration) override;
  uint32_t UnregisterAuthentication(platform::BluetoothRegistration registration) override;
  // The radio and requirements arguments are not used.
  uint32_t AuthenticateDeviceEx(platform::BluetoothRadio radio, platform::BluetoothDeviceInfo& device,
                                uint32_t requirements) override;
  uint32_t SendAuthenticationResponseEx(platform::BluetoothRadio radio,
                                        const platform::BluetoothAuthResponse& response) override;
  uint32_t EnumerateInstalledServices(platform::BluetoothRadio radio, const platform::BluetoothDeviceInfo& device,
                                      uint32_t& count, std::vector<platform::Guid>* services) override;
  uint32_t SetServiceState(platform::BluetoothRadio radio, const platform::BluetoothDeviceInfo& device,
                           const platform::Guid& service, bool enable) override;
  // Takes the address as the 48-bit number, not as text.
  uint32_t RemoveDevice(uint64_t address) override;
  uint32_t EnumSerialPortInterfaces(std::vector<std::string>& devicePaths) override;
  uint32_t ReadSerialPortName(const std::string& devicePath, std::string& portName) override;

 private:
  // The shared mutex, machine state and clock that every call goes through.
  Core& core_;
};

}  // namespace velmora::sim
