// The start, manufacturer, port and model pages on a simulated machine: a small
// catalogue of three brands, a profile document, installed drivers and queues, and
// found devices as the USB scan leaves them in the shared device list.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "base/settings.h"
#include "base/system_facts.h"
#include "platform/sim/rules/rules.h"
#include "wizard_fixture.h"

namespace velmora::wizard::test {

// Models of three brands and a base section. "VL-58 Receipt" inherits udpsearch and
// configusbnetwork from its parent; the Morvex models try every way of writing the
// network flags.
inline constexpr const char* kSetupCatalogue = R"(<?xml version="1.0" encoding="utf-8"?>
<Drivers model="Velmora" version0="2" version1="0" version2="11" version3="7"><Manufacturers>
  <Manufacturer mode="Native">
    <Driver name="Base58" udpsearch="1" configusbnetwork="1"/>
  </Manufacturer>
  <Manufacturer mode="Velmora">
    <Driver name="VL-58 Receipt" parent="Base58"/>
    <Driver name="vl-580L" wifi="n"/>
    <Driver name="VL-80 Label" udpsearch="yes" lan="0" customname="VL-80 Pro"/>
    <Driver name="VL-T200" bluetoothdriver="0"/>
    <Driver name="VL-Adapter" btadapter="true"/>
  </Manufacturer>
  <Manufacturer mode="Morvex">
    <Driver name="MX-100" udpsearch="1"/>
    <Driver name="MX-200"/>
    <Driver name="MX-300" udpsearch="t" lan="F"/>
    <Driver name="MX-400" udpsearch="Y" wifi=""/>
  </Manufacturer>
  <Manufacturer mode="Hollisbrook">
    <Driver name="HB-1"/>
  </Manufacturer>
</Manufacturers></Drivers>)";

// A profile document of the given names, nothing else in each profile.
inline std::string ProfileDocumentXml(const std::vector<std::string>& names) {
  std::string xml = "<Manufacturers>";
  for (const std::string& name : names) xml += "<Manufacturer><Name>" + name + "</Name></Manufacturer>";
  return xml + "</Manufacturers>";
}

class SetupPagesTest : public WizardTest {
 protected:
  SetupPagesTest() {
    LoadCatalogue(kSetupCatalogue);
    LoadProfiles(ProfileDocumentXml({"Native", "Velmora"}));
    op.profile.Name = "Velmora";
    op.profile.DefaultSetupPortType = -1;
  }

  void LoadCatalogue(const std::string& xml) {
    EXPECT_TRUE(
        catalogue.LoadBytes(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(xml.data()), xml.size())));
  }
  void LoadProfiles(const std::string& xml) {
    EXPECT_TRUE(op.profileDocument.LoadBytes(
        std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(xml.data()), xml.size())));
  }

  // A printer driver installed for the machine's environment.
  void AddDriver(const std::string& name) {
    auto lock = tm.machine().Lock();
    sim::SimDriver d;
    d.info.name = name;
    d.info.environment = base::GetPrintEnvironment();
    d.info.version = 3;
    tm.machine().State().spooler.drivers.push_back(d);
  }
  void RemoveDrivers() {
    auto lock = tm.machine().Lock();
    tm.machine().State().spooler.drivers.clear();
  }
  // A queue made by hand on a driver and a port.
  void AddQueue(const std::string& name, const std::string& driver, const std::string& port) {
    auto lock = tm.machine().Lock();
    platform::PrinterInfo2 info;
    info.printerName = name;
    info.driverName = driver;
    info.portName = port;
    sim::rules::AddQueue(tm.machine().State(), info);
  }
  // A found device of a model of the current brand, as the USB scan records it.
  catalogue::DriverModelRecord& AddDevice(const std::string& model, const std::string& port, int installed) {
    catalogue::DriverModelRecord r;
    r.ref = catalogue.FindDriver(op.profile.Name, model);
    r.modelName = model;
    r.portName = port;
    r.installed = installed;
    r.foundByUsbScan = 1;
    r.deviceInterfacePath = "\\\\?\\usb#vid_2d37&pid_4001#" + port;
    devices.list.push_back(r);
    return devices.list.back();
  }

  // The settings as the registry holds them.
  static int32_t SetupInt(const char* name) { return base::GetProfileInt(kSetupModeSection, name, -100); }
  static std::string SetupString(const char* name) {
    return base::GetProfileString(kSetupModeSection, name, "<none>");
  }

  template <typename T>
  T& PageOf() {
    T* page = frame->Page<T>();
    EXPECT_NE(page, nullptr);
    return *page;
  }
  std::string Shown() { return frame->CurrentPage(); }
  // Column 1 of every data row of a grid.
  std::vector<std::string> Models(const char* grid) {
    std::vector<std::string> out;
    ui::headless::GridState g = drv->ReadGrid(grid);
    for (size_t i = 0; i < g.rows.size(); ++i) out.push_back(g.Text(static_cast<int>(i) + 1, 1));
    return out;
  }
  // Re-opens the main window (each case of a table that depends on the window's
  // initialisation).
  CMainFrame& Reopen() {
    frame.reset();
    engine::StopOutputCapture();
    return Open();
  }
};

}  // namespace velmora::wizard::test
