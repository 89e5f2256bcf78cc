// The device channel of CPrinterDevices and the Bluetooth-name query on simulated
// printers: scripted answers, a responder plugged in by a test, a printer that never
// answers (its 2,000 ms waits pass on the manual clock), and the special hardware ids
// that the wizard's walk tells apart by their Bluetooth name.
#include <gtest/gtest.h>

#include <chrono>

#include "devices/usb_printers.h"
#include "base/connection_kinds.h"
#include "platform/sim/devices/sim_device_channel.h"
#include "usb_fixture.h"

namespace velmora::devices {
namespace {

using testing::UsbMachineTest;

// "Candoria_L42_Pro" with its terminator, then bytes after it.
const char* kNameReply = "43616e646f7269615f4c34325f50726f0041";

class DeviceChannelTest : public UsbMachineTest {
 protected:
  std::string PathOf(const std::string& port) {
    auto lock = tm.machine().Lock();
    return Device(port)->InterfacePath();
  }
  uint64_t Tick() { return tm.machine().Clock().TickMs(); }
};

TEST_F(DeviceChannelTest, ClosedChannelAnswersNothing) {
  CPrinterDevices devices;
  uint8_t buffer[8] = {};
  EXPECT_EQ(devices.WriteRaw(kBluetoothNameRequest, 4), 0u);
  EXPECT_EQ(devices.ReadRaw(buffer, sizeof buffer), -1);
  EXPECT_FALSE(devices.OpenDevice("\\\\?\\usb#vid_0000&pid_0000#none#{28d78fad-5a12-11d1-ae5b-0000f803a8c2}"));
  EXPECT_FALSE(devices.IsOpen());
  EXPECT_EQ(devices.ReadRaw(buffer, sizeof buffer), -1);
}

TEST_F(DeviceChannelTest, ScriptedAnswerIsReadBack) {
  Plug("USB001", "USBPRINT\\AcmeModelA1A2B", "SN01").answers = {std::string("10ff3011=") + kNameReply};
  CPrinterDevices devices;
  ASSERT_TRUE(devices.OpenDevice(PathOf("USB001")));
  EXPECT_EQ(devices.WriteRaw(kBluetoothNameRequest, 4), 4u);
  uint8_t buffer[64] = {};
  EXPECT_EQ(devices.ReadRaw(buffer, sizeof buffer), 18);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer)), "Candoria_L42_Pro");
  // Nothing more waits: the read waits out its 2,000 ms on the clock.
  uint64_t before = Tick();
  EXPECT_EQ(devices.ReadRaw(buffer, sizeof buffer), 0);
  EXPECT_EQ(Tick() - before, kChannelWaitMs);
  devices.CloseDevice();
  EXPECT_FALSE(devices.IsOpen());
  EXPECT_EQ(devices.WriteRaw(kBluetoothNameRequest, 4), 0u);
}

TEST_F(DeviceChannelTest, BluetoothNameOfASimulatedPrinter) {
  Plug("USB001", "USBPRINT\\Candoria_A6B36A", "SN01").answers = {std::string("10ff3011=") + kNameReply};
  EXPECT_EQ(GetBluetoothName(PathOf("USB001")), "Candoria_L42_Pro");
  EXPECT_EQ(tm.machine().DeviceWrites(), std::vector<std::string>{"USBPRINT\\PRINTER\\7&SN01&0&USB001|10ff3011"});
}

TEST_F(DeviceChannelTest, SilentPrinterTimesOutWithoutRealTime) {
  Plug("USB001", "USBPRINT\\Candoria_A6B36A", "SN01").stalls = true;
  Plug("USB002", "USBPRINT\\Candoria_A6B36A", "SN02");  // answers nothing to the query
  auto start = std::chrono::steady_clock::now();
  uint64_t before = Tick();
  EXPECT_EQ(GetBluetoothName(PathOf("USB001")), "");
  // Write and read each wait 2,000 ms; the query itself waits 100 ms.
  EXPECT_EQ(Tick() - before, 2 * kChannelWaitMs + 100);
  before = Tick();
  EXPECT_EQ(GetBluetoothName(PathOf("USB002")), "");
  EXPECT_EQ(Tick() - before, kChannelWaitMs + 100);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
  // Unplugged: the path no longer opens.
  {
    auto lock = tm.machine().Lock();
    Device("USB002")->present = false;
  }
  EXPECT_EQ(GetBluetoothName(PathOf("USB002")), "");
}

class Recorder : public sim::DeviceResponder {
 public:
  std::vector<uint8_t> Answer(std::span<const uint8_t> request) override {
    requests.emplace_back(request.begin(), request.end());
    std::string name = "Candoria_P80-0042";
    return std::vector<uint8_t>(name.begin(), name.end());
  }
  std::vector<std::vector<uint8_t>> requests;
};

TEST_F(DeviceChannelTest, APluggedInResponderAnswersInsteadOfTheScript) {
  Plug("USB001", "USBPRINT\\Candoria_A877EB", "SN01").answers = {std::string("10ff3011=") + kNameReply};
  auto responder = std::make_shared<Recorder>();
  tm.machine().SetDeviceResponder("usbprint\\printer\\7&sn01&0&usb001", responder);
  EXPECT_EQ(GetBluetoothName(PathOf("USB001")), "Candoria_P80-0042");
  ASSERT_EQ(responder->requests.size(), 1u);
  EXPECT_EQ(responder->requests[0], (std::vector<uint8_t>{0x10, 0xFF, 0x30, 0x11}));
  tm.machine().SetDeviceResponder("USBPRINT\\PRINTER\\7&SN01&0&USB001", nullptr);
  EXPECT_EQ(GetBluetoothName(PathOf("USB001")), "Candoria_L42_Pro");
}

TEST_F(DeviceChannelTest, ReplyWithoutTerminatorAndNonUtf8Bytes) {
  // No terminator: the whole reply; bytes that are no UTF-8 read as Latin-1.
  Plug("USB001", "USBPRINT\\Candoria_A6B36A", "SN01").answers = {"10ff3011=43616e64e9"};
  EXPECT_EQ(GetBluetoothName(PathOf("USB001")), "Cand\xc3\xa9");
  // A reply longer than the 255-byte buffer is cut there.
  std::string longReply = "10ff3011=";
  for (int i = 0; i < 300; ++i) longReply += "41";
  {
    auto lock = tm.machine().Lock();
    Device("USB001")->answers = {longReply};
  }
  EXPECT_EQ(GetBluetoothName(PathOf("USB001")), std::string(255, 'A'));
}

class BluetoothNamedWalkTest : public DeviceChannelTest {
 protected:
  std::vector<std::string> Scan(int32_t portKind) {
    CPrinterDevices devices;
    EnumUsbPrinters(devices, {&catalogue, "Acme", portKind});
    std::vector<std::string> out;
    for (const auto& r : devices.list) out.push_back(r.modelName + "@" + r.portName);
    return out;
  }
};

TEST_F(BluetoothNamedWalkTest, SpecialIdsAreListedByTheirNameOnTheCustomPortOnly) {
  Plug("USB001", "USBPRINT\\Candoria_A6B36A", "SN01").answers = {std::string("10ff3011=") + kNameReply};
  // A name that maps to a model the manufacturer does not have.
  Plug("USB002", "USBPRINT\\Candoria_A773AB", "SN02").answers = {"10ff3011=" "43616e646f7269615f4d3200"};
  // A name the table does not know.
  Plug("USB003", "USBPRINT\\Candoria_A877EB", "SN03").answers = {"10ff3011=" "466f6f00"};
  // The fallback: the brand's default model.
  Plug("USB004", "USBPRINT\\Candoria_A877EB", "SN04").answers = {"10ff3011=" "43616e646f7269615f585900"};
  EXPECT_EQ(Scan(base::kPortCustom), (std::vector<std::string>{"Candoria L42 Pro@USB001", "Candoria P58@USB004"}));
  EXPECT_TRUE(Scan(base::kPortUsb).empty());
  EXPECT_TRUE(Scan(base::kPortBluetoothAdapter).empty());
}

}  // namespace
}  // namespace velmora::devices
