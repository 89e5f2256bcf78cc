// A simulated machine with USB printers plugged in, and a catalogue to match them
// against, for the USB enumeration tests.
#pragma once

#include <gtest/gtest.h>

#include <mutex>
#include <string>

#include "catalogue/catalogue.h"
#include "platform/platform.h"
#include "platform/sim/machine_state.h"
#include "platform/sim/rules/rules.h"
#include "support/test_machine.h"

namespace velmora::devices::testing {

inline constexpr const char* kCatalogue = R"(<?xml version="1.0" encoding="utf-8"?>
<Drivers model="Acme"><Manufacturers>
  <Manufacturer mode="Acme">
    <Driver name="ModelA" usbname="USBPRINT\AcmeModelA1A2B"/>
    <Driver name="ModelAdapter" usbname="USBPRINT\AcmeAdapterC3D4" btadapter="1"/>
    <Driver name="Candoria L42 Pro" usbname="USBPRINT\CandoriaL42Pro0000"/>
    <Driver name="Candoria P58"/>
  </Manufacturer>
  <Manufacturer mode="Other">
    <Driver name="OtherModel" usbname="USBPRINT\OtherOther9999"/>
  </Manufacturer>
</Manufacturers></Drivers>)";

class UsbMachineTest : public ::testing::Test {
 protected:
  UsbMachineTest() {
    std::string text = kCatalogue;
    EXPECT_TRUE(catalogue.LoadBytes(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size())));
    tm.machine().Clock().SetManual({2026, 12, 1, 9, 0, 0, 0});
  }

  // Plugs a printer in: its printing node "USBPRINT\<model>\7&<serial>&0&<port>"
  // below the USB node "USB\VID_<vid>&PID_<pid>\<serial>".
  sim::SimDevice& Plug(const std::string& port, const std::string& hardwareId, const std::string& serial,
                       const std::string& vidPid = "VID_2D37&PID_4001") {
    auto lock = tm.machine().Lock();
    sim::SimDevice d;
    d.instanceId = "USBPRINT\\PRINTER\\7&" + serial + "&0&" + port;
    d.hardwareId = hardwareId;
    d.port = port;
    d.usbInstanceId = "USB\\" + vidPid + "\\" + serial;
    tm.machine().State().devices.push_back(d);
    return tm.machine().State().devices.back();
  }
  sim::SimDevice* Device(const std::string& port) {
    for (sim::SimDevice& d : tm.machine().State().devices)
      if (d.port == port) return &d;
    return nullptr;
  }

  // A queue made by hand: driver and port, no Plug and Play data.
  void AddQueue(const std::string& name, const std::string& driver, const std::string& port) {
    auto lock = tm.machine().Lock();
    platform::PrinterInfo2 info;
    info.printerName = name;
    info.driverName = driver;
    info.portName = port;
    sim::rules::AddQueue(tm.machine().State(), info);
  }

  velmora::testing::TestMachine tm;
  catalogue::Catalogue catalogue;
};

}  // namespace velmora::devices::testing
