// The main window with the device pages (the search page, the USB printer list, the
// Bluetooth page) over a simulated machine: a catalogue with USB models, USB printers
// plugged in and out, queues, Bluetooth radios and printers.
#pragma once

#include <gtest/gtest.h>

#include <span>
#include <string>

#include "pages/devices/device_pages.h"
#include "devices/usb_printers.h"
#include "platform/sim/machine_state.h"
#include "platform/sim/rules/rules.h"
#include "wizard/wizard_fixture.h"

namespace velmora::wizard::test {

inline constexpr const char* kDeviceCatalogue = R"(<?xml version="1.0" encoding="utf-8"?>
<Drivers model="Acme" version0="2" version1="0" version2="11" version3="7"><Manufacturers>
  <Manufacturer mode="Acme">
    <Driver name="ModelA" usbname="USBPRINT\AcmeModelA1A2B"/>
    <Driver name="ModelB" usbname="USBPRINT\AcmeModelBC3D4"/>
    <Driver name="ModelAdapter" usbname="USBPRINT\AcmeAdapterE5F6" btadapter="1"/>
  </Manufacturer>
</Manufacturers></Drivers>)";
inline constexpr const char* kModelAId = "USBPRINT\\AcmeModelA1A2B";
inline constexpr const char* kModelBId = "USBPRINT\\AcmeModelBC3D4";
inline constexpr const char* kAdapterId = "USBPRINT\\AcmeAdapterE5F6";

class DevicePagesTest : public WizardTest {
 protected:
  DevicePagesTest() {
    pageFactory = pages::CreateDevicePage;
    std::string text = kDeviceCatalogue;
    EXPECT_TRUE(catalogue.LoadBytes(
        std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size())));
    op.profile.Name = "Acme";
  }

  // Plugs a printer in on `port`: its printing node below a USB node of its own.
  void Plug(const std::string& port, const std::string& hardwareId) {
    auto lock = tm.machine().Lock();
    sim::SimDevice d;
    d.instanceId = "USBPRINT\\PRINTER\\7&" + port + "&0&" + port;
    d.hardwareId = hardwareId;
    d.port = port;
    d.usbInstanceId = "USB\\VID_2D37&PID_4001\\SN" + port;
    tm.machine().State().devices.push_back(d);
  }
  void Unplug(const std::string& port) {
    auto lock = tm.machine().Lock();
    for (sim::SimDevice& d : tm.machine().State().devices)
      if (d.port == port) d.present = false;
  }
  // The device interface path the walk gives the printer on `port` ("" when none).
  static std::string InterfacePath(const std::string& port) {
    for (const auto& r : devices::EnumUsbPrinterInterfaces())
      if (r.portName == port) return r.deviceInterfacePath;
    return {};
  }
  // Queues made by hand, none of which serves a plugged printer.
  void AddQueues(int count) {
    auto lock = tm.machine().Lock();
    for (int i = 0; i < count; ++i) {
      platform::PrinterInfo2 info;
      info.printerName = "Queue " + std::to_string(i);
      info.driverName = "ModelB";
      info.portName = "LPT1:";
      sim::rules::AddQueue(tm.machine().State(), info);
    }
  }
  // One radio and the given Bluetooth devices around it.
  void AddBluetooth(const std::vector<sim::SimBluetoothDevice>& found) {
    auto lock = tm.machine().Lock();
    sim::MachineState& s = tm.machine().State();
    s.radios = {sim::SimRadio{"Radio One"}};
    s.bluetoothDevices = found;
  }
  static sim::SimBluetoothDevice BluetoothPrinter(const std::string& address, const std::string& name,
                                                  uint32_t classOfDevice = 0x040680) {
    sim::SimBluetoothDevice d;
    d.address = address;
    d.name = name;
    d.classOfDevice = classOfDevice;
    return d;
  }

  // Ends the main window (for the next round of a table): its destruction asks the
  // message loop to end, which a later modal loop must not see.
  void CloseFrame() {
    frame.reset();
    drv->toolkit().ResetQuit();
  }
  std::string Current() { return frame->CurrentPage(); }
  template <typename T>
  T& Page() {
    T* p = frame->Page<T>();
    EXPECT_NE(p, nullptr);
    return *p;
  }
};

}  // namespace velmora::wizard::test
