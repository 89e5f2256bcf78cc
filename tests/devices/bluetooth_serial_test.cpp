// The serial-port service, the COM port look-up with its one spooler restart, and
// removing a pairing by its address text.
#include "bluetooth_fixture.h"
#include "devices/bluetooth_serial.h"
#include "engine/service_control.h"

namespace velmora::devices::testing {
namespace {

// The service entry that EnableSerialService is expected to add to a device. kOther is a second
// entry that must stay beside it.
constexpr const char* kSerial = "{00001101-0000-1000-8000-00805F9B34FB}";
constexpr const char* kOther = "{00001124-0000-1000-8000-00805F9B34FB}";

// The fixture adds a spooler port check and a port look-up that counts spooler restarts. Each test
// that compares restarts resets the count first.
class SerialTest : public BluetoothTest {
 protected:
  // Returns true only when the spooler's port list has a name exactly equal to port. Callers pass
  // the spooler form with a trailing colon, such as "COM7:", while the device record holds "COM7".
  bool SpoolerLists(const std::string& port) {
    std::vector<platform::PortInfo2> ports;
    platform::Current().spooler->EnumPorts(ports);
    for (const auto& p : ports)
      if (p.portName == port) return true;
    return false;
  }
  // Finds the port with the engine's spooler restart, counting the restarts.
  bool FindPort(catalogue::DriverModelRecord& r) {
    // The counter goes up before the engine restart runs. The engine's answer becomes the
    // callback's result, so the look-up sees a real success or failure.
    return FindBluetoothPort(r, [this] {
      ++restarts;
      return engine::RestartSpooler();
    });
  }
  int restarts = 0;
};

TEST_F(SerialTest, SerialServiceIsEnabledWhenMissing) {
  const struct {
    const char* what;
    std::string device;
    bool ok;
    std::vector<std::string> services;
    const char* line;
  } cases[] = {
      {"no services", "authenticated='true'", true, {kSerial}, nullptr},
      {"another service", std::string("authenticated='true' services='") + kOther + "'", true, {kOther, kSerial}, nullptr},
      {"serial there", std::string("authenticated='true' comPort='COM9' services='") + kSerial + "'", true, {kSerial}, nullptr},
      {"not paired", "", false, {}, "启用蓝牙串口服务失败. 错误码: 1244. 错误描述: %s."},
  };
  // Each case reloads the one device, so services from an earlier case never carry over. The
  // unpaired device fails, keeps an empty service list and gets one failure line built from the
  // not-authenticated error text. The others succeed without output: kSerial is appended after
  // kOther, or left as the only entry when it is already there.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    LoadDevices("<device address='0011223344AA' name='P' " + c.device + "/>");
    lines.clear();
    EXPECT_EQ(EnableSerialService(Selection("0011223344AA")), c.ok);
    EXPECT_EQ(Device("0011223344AA").services, c.services);
    if (c.line) {
      EXPECT_EQ(Lines(), (std::vector<Line>{{base::kColorFailure,
                                             text::Format(c.line, ErrorText(platform::kErrorNotAuthenticated))}}));
    } else {
      EXPECT_TRUE(Lines().empty());
    }
  }
}

TEST_F(SerialTest, PortNotKnownToTheSpoolerLeadsToOneRestart) {
  // Debug mode is on for this look-up. The retry notice is then expected exactly once, matching
  // the single restart.
  base::TheSwitches().debugMode = 1;
  LoadDevices(std::string("<device address='0011223344AA' name='P' authenticated='true' comPort='COM7' services='") +
              kSerial + "'/>");
  // At first the spooler does not list the port, so the first search fails and triggers the
  // restart. After it the port is listed and copied into the record as "COM7".
  EXPECT_FALSE(SpoolerLists("COM7:"));
  catalogue::DriverModelRecord r = Selection("0011223344AA");
  EXPECT_TRUE(FindPort(r));
  EXPECT_EQ(r.portName, "COM7");
  EXPECT_EQ(restarts, 1);
  EXPECT_TRUE(SpoolerLists("COM7:"));
  const auto texts = Texts();
  EXPECT_EQ(std::count(texts.begin(), texts.end(), "i can't find bluetooth serial port, now i will try again."), 1);

  // Known now: no restart.
  restarts = 0;
  // Clearing the name makes the second look-up fill it again rather than keep the old value.
  r.portName.clear();
  EXPECT_TRUE(FindPort(r));
  EXPECT_EQ(r.portName, "COM7");
  EXPECT_EQ(restarts, 0);
}

TEST_F(SerialTest, NoPortForTheAddress) {
  const struct {
    const char* what;
    std::string devices;
    const char* address;
    int restarts;
  } cases[] = {
      {"no serial port at all", "<device address='0011223344AA' name='P' authenticated='true'/>", "0011223344AA", 0},
      {"another device's port",
       std::string("<device address='0011223344AB' name='Q' authenticated='true' comPort='COM6' services='") + kSerial +
           "'/><device address='0011223344AA' name='P' authenticated='true'/>",
       "0011223344AA", 0},
  };
  // Neither case has a serial port for the chosen address. So the look-up fails without a restart
  // and leaves portName empty, and the other device's COM6 is never taken.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    LoadDevices(c.devices);
    restarts = 0;
    catalogue::DriverModelRecord r = Selection(c.address);
    EXPECT_FALSE(FindPort(r));
    EXPECT_EQ(r.portName, "");
    EXPECT_EQ(restarts, c.restarts);
  }
}

TEST_F(SerialTest, SpoolerThatCannotRestartLeavesThePortUnfound) {
  LoadDevices(std::string("<device address='0011223344AA' name='P' authenticated='true' comPort='COM7' services='") +
              kSerial + "'/>");
  catalogue::DriverModelRecord r = Selection("0011223344AA");
  // The restart callback reports failure, so the look-up fails, yet the record still carries the
  // device's COM7.
  EXPECT_FALSE(FindBluetoothPort(r, [] { return false; }));
  EXPECT_EQ(r.portName, "COM7");
}

TEST_F(SerialTest, RemovingAPairingByItsAddressText) {
  const struct {
    const char* text;
    bool removed;
    const char* line;  // the report, "" for none
  } cases[] = {
      {"0011223344AA", true, ""},
      {"0011223344aa", true, ""},
      {"0011223344", false, ""},       // 10 digits: 5 bytes, the service is not asked
      {"0011223344AA0", false, ""},    // 13 digits: 7 bytes
      {"0011223344A", false, "Remove Bluetooth device A04433221100. dwRet = 1168, message = %s"},  // 6 bytes
      {"00112233zzAA", false, "Remove Bluetooth device AA0033221100. dwRet = 1168, message = %s"},
  };
  // The text is read as hex byte pairs and reported in reverse order. "0011223344A" gives 00 11 22
  // 33 44 A0, shown as A04433221100, and "zz" reads as 00. A six-byte address the service does not
  // know fails with 1168, reported in the info color. Lower-case hex is accepted, and success
  // clears the device's authenticated flag.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    LoadDevices(std::string("<device address='0011223344AA' name='P' authenticated='true' remembered='true' comPort='COM7' "
                            "services='") + kSerial + "'/>");
    lines.clear();
    EXPECT_EQ(RemoveBluetoothDevice(c.text), c.removed);
    EXPECT_EQ(Device("0011223344AA").authenticated, !c.removed);
    if (*c.line) {
      EXPECT_EQ(Lines(), (std::vector<Line>{{base::kColorInfo, text::Format(c.line, ErrorText(1168))}}));
    } else {
      EXPECT_TRUE(Lines().empty());
    }
  }
  // In debug mode a successful removal is reported too.
  base::TheSwitches().debugMode = 1;
  LoadDevices("<device address='0011223344AA' name='P' authenticated='true'/>");
  lines.clear();
  EXPECT_TRUE(RemoveBluetoothDevice("0011223344AA"));
  EXPECT_EQ(Texts(), (std::vector<std::string>{"Remove Bluetooth device AA4433221100. dwRet = 0, message = " + ErrorText(0)}));
}

}  // namespace
}  // namespace velmora::devices::testing
