// The Bluetooth port on Windows: the calls of "bthprops.cpl", loaded and looked up by
// name at run time (a system without the module or one of its calls answers
// kErrorModNotFound / kErrorProcNotFound), and the serial-port interfaces through the
// setup library (docs/platform-win32.md).
#pragma once

#include <map>
#include <memory>
#include <mutex>

#include "platform/bluetooth.h"

namespace velmora::platform::win32 {

class Win32Bluetooth : public platform::Bluetooth {
 public:
  Win32Bluetooth();
  ~Win32Bluetooth() override;

  uint32_t FindFirstRadio(BluetoothFind& find, BluetoothRadio& radio) override;
  void FindRadioClose(BluetoothFind find) override;
  void CloseRadio(BluetoothRadio radio) override;
  uint32_t FindFirstDevice(const BluetoothSearchParams& params, BluetoothFind& find,
                           BluetoothDeviceInfo& device) override;
  uint32_t FindNextDevice(BluetoothFind find, BluetoothDeviceInfo& device) override;
  void FindDeviceClose(BluetoothFind find) override;
  BluetoothNewerCalls LookUpNewerCalls() override;
  uint32_t RegisterForAuthenticationEx(const BluetoothDeviceInfo& device, BluetoothAuthCallback callback,
                                       BluetoothRegistration& registration) override;
  uint32_t UnregisterAuthentication(BluetoothRegistration registration) override;
  uint32_t AuthenticateDeviceEx(BluetoothRadio radio, BluetoothDeviceInfo& device, uint32_t requirements) override;
  uint32_t SendAuthenticationResponseEx(BluetoothRadio radio, const BluetoothAuthResponse& response) override;
  uint32_t EnumerateInstalledServices(BluetoothRadio radio, const BluetoothDeviceInfo& device, uint32_t& count,
                                      std::vector<Guid>* services) override;
  uint32_t SetServiceState(BluetoothRadio radio, const BluetoothDeviceInfo& device, const Guid& service,
                           bool enable) override;
  uint32_t RemoveDevice(uint64_t address) override;
  uint32_t EnumSerialPortInterfaces(std::vector<std::string>& devicePaths) override;
  uint32_t ReadSerialPortName(const std::string& devicePath, std::string& portName) override;

 private:
  void* Function(const char* name);
  // Whether the system has a local Bluetooth radio now.
  bool HasRadio();

  std::mutex mutex_;
  uintptr_t module_ = 0;
  bool loaded_ = false;
  // The callbacks of the registrations, owned until they are undone.
  std::map<BluetoothRegistration, std::unique_ptr<BluetoothAuthCallback>> callbacks_;
};

}  // namespace velmora::platform::win32
