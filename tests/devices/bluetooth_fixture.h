// A simulated machine with Bluetooth radios and printers (a scenario document), the
// report lines caught, and a manual clock so that inquiries and retries take no real
// time.
#pragma once

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "base/report.h"
#include "base/switches.h"
#include "catalogue/driver_model.h"
#include "devices/bluetooth_text.h"
#include "platform/platform.h"
#include "platform/sim/machine_state.h"
#include "support/test_machine.h"

namespace velmora::devices::testing {

struct Line {
  uint32_t color;
  std::string text;
  bool operator==(const Line&) const = default;
};
inline std::ostream& operator<<(std::ostream& os, const Line& l) {
  return os << std::hex << l.color << std::dec << " " << l.text;
}

class BluetoothTest : public ::testing::Test {
 protected:
  BluetoothTest() {
    base::TheSwitches().debugMode = 0;
    base::SetMessageSink([this](uint32_t color, const std::string& text) {
      std::lock_guard lock(linesLock);
      lines.push_back({color, text});
    });
    tm.machine().Clock().SetManual(platform::LocalTime{2026, 5, 1, 9, 0, 0, 0});
  }
  ~BluetoothTest() override {
    base::SetMessageSink(nullptr);
    base::TheSwitches().debugMode = 0;
  }

  // Loads a clean machine with the given <machine> children.
  void Load(const std::string& children) {
    std::string error;
    ASSERT_TRUE(tm.machine().LoadScenarioText("<machine>" + children + "</machine>", error)) << error;
    tm.machine().Clock().SetManual(platform::LocalTime{2026, 5, 1, 9, 0, 0, 0});
  }
  // One radio and the devices.
  void LoadDevices(const std::string& devices) {
    Load("<bluetoothRadios><radio name='Radio One'/></bluetoothRadios><bluetoothDevices>" + devices +
         "</bluetoothDevices>");
  }

  sim::SimBluetoothDevice Device(const std::string& address) {
    auto lock = tm.machine().Lock();
    uint64_t a = 0;
    sim::ParseAddressText(address, a);
    sim::SimBluetoothDevice* d = tm.machine().State().FindBluetoothDevice(a);
    return d ? *d : sim::SimBluetoothDevice{};
  }

  // A selection for the device as the Bluetooth page makes it.
  static catalogue::DriverModelRecord Selection(const std::string& address, const std::string& name = "BT Printer") {
    catalogue::DriverModelRecord r;
    uint64_t a = 0;
    sim::ParseAddressText(address, a);
    r.bluetoothInfo.size = 560;
    r.bluetoothInfo.address = a;
    r.bluetoothInfo.classOfDevice = 0x040680;
    r.bluetoothInfo.name = name;
    r.bluetoothAddress = BluetoothAddressText(a);
    r.modelName = name;
    return r;
  }

  uint64_t Tick() { return tm.machine().Clock().TickMs(); }
  std::string ErrorText(uint32_t code) { return platform::Current().system->ErrorText(code); }
  std::vector<Line> Lines() {
    std::lock_guard lock(linesLock);
    return lines;
  }
  std::vector<std::string> Texts() {
    std::vector<std::string> out;
    for (const Line& l : Lines()) out.push_back(l.text);
    return out;
  }

  velmora::testing::TestMachine tm;
  std::mutex linesLock;
  std::vector<Line> lines;
};

}  // namespace velmora::devices::testing
