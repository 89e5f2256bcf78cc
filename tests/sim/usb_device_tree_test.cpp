// The simulated machine's USB printers as the setup library and the configuration
// manager show them: the size queries and buffers of each call, phantoms, a removed
// printing node, the scenario's device fields and its refusal of a malformed answer.
#include <gtest/gtest.h>

#include "platform/errors.h"
#include "sim_fixture.h"

namespace velmora::sim::testing {
namespace {

using platform::ConfigRet;

// Three devices. The first is present, with its own USB node and printer answers. The second is
// absent and has no USB node, so it is a phantom. The third is present, but its printing node is
// marked removed and it stalls. The &amp; entities decode to & in the ids.
constexpr const char* kMachine = R"(<machine><devices>
  <device instanceId="USBPRINT\VELMORAVL-430T\7&amp;1A2B&amp;0&amp;USB001" hardwareId="USBPRINT\VelmoraVL-430TC477"
          usbInstanceId="USB\VID_2D37&amp;PID_4001\VL430T0001" answers="10ff3011=4142|10 ff 30 12=" present="true"/>
  <device instanceId="USBPRINT\VELMORAVL-430T\7&amp;3C4D&amp;0&amp;USB002" hardwareId="USBPRINT\VelmoraVL-430TC477"
          present="false"/>
  <device instanceId="USBPRINT\VELMORAVL-420D\7&amp;5E6F&amp;0&amp;USB003" hardwareId="USBPRINT\VelmoraVL-420DE176"
          usbInstanceId="USB\VID_2D37&amp;PID_4002\VL420D0001" removed="true" stalls="true" present="true"/>
</devices></machine>)";

class UsbDeviceTreeTest : public SimTest {
 protected:
  // Loads the scenario before each test. An ASSERT failure here stops the test before its body
  // runs.
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(machine.LoadScenarioText(kMachine, error)) << error;
  }
  platform::DeviceSetup& setup() { return *ports.deviceSetup; }
  const platform::Guid& usbPrint = platform::kGuidDevInterfaceUsbPrint;
};

TEST_F(UsbDeviceTreeTest, InterfaceSetListsPresentDevicesWithTheirPaths) {
  platform::DeviceInfoSet set = 0;
  ASSERT_EQ(setup().GetPresentInterfaceSet(usbPrint, set), platform::kOk);
  // Only the two present devices are listed, in scenario order; the absent second device is
  // skipped, so index 1 is the third device.
  EXPECT_EQ(setup().EnumDeviceInterface(set, usbPrint, 0), platform::kOk);
  EXPECT_EQ(setup().EnumDeviceInterface(set, usbPrint, 1), platform::kOk);  // the node with a removed child
  EXPECT_EQ(setup().EnumDeviceInterface(set, usbPrint, 2), platform::kErrorNoMoreItems);
  // Another class has no interfaces here.
  EXPECT_EQ(setup().EnumDeviceInterface(set, platform::Guid{1, 2, 3, {}}, 0), platform::kErrorNoMoreItems);

  const std::string path = "\\\\?\\usb#vid_2d37&pid_4001#vl430t0001#{28d78fad-5a12-11d1-ae5b-0000f803a8c2}";
  uint32_t required = 0;
  std::string got;
  platform::DevInst node = 0;
  // A size-0 query fails with kErrorInsufficientBuffer but fills required. Callers first ask for
  // the size, then call again with it.
  EXPECT_EQ(setup().GetDeviceInterfaceDetail(set, usbPrint, 0, 0, required, got, node),
            platform::kErrorInsufficientBuffer);
  EXPECT_EQ(required, platform::InterfaceDetailBytes(path));
  // The path has 75 characters, so required = 4 + (75 + 1) * 2 = 156 bytes: a 4-byte header plus
  // the UTF-16 path and its terminator.
  EXPECT_EQ(required, 4 + (path.size() + 1) * 2);
  // One byte short of required still fails, and it leaves the output string empty.
  EXPECT_EQ(setup().GetDeviceInterfaceDetail(set, usbPrint, 0, required - 1, required, got, node),
            platform::kErrorInsufficientBuffer);
  EXPECT_TRUE(got.empty());
  ASSERT_EQ(setup().GetDeviceInterfaceDetail(set, usbPrint, 0, required, required, got, node), platform::kOk);
  EXPECT_EQ(got, path);
  // The returned node is the DevInst that the configuration manager calls below take.
  EXPECT_NE(node, 0u);
  EXPECT_EQ(setup().DestroyDeviceInfoList(set), platform::kOk);
  // A destroyed set is invalid: destroying it again or enumerating it gives kErrorInvalidHandle.
  EXPECT_EQ(setup().DestroyDeviceInfoList(set), platform::kErrorInvalidHandle);
  EXPECT_EQ(setup().EnumDeviceInterface(set, usbPrint, 0), platform::kErrorInvalidHandle);
}

TEST_F(UsbDeviceTreeTest, NodesAnswerWithTheirIdsChildrenAndHardwareIds) {
  platform::DeviceInfoSet set = 0;
  ASSERT_EQ(setup().GetPresentInterfaceSet(usbPrint, set), platform::kOk);
  // The 1000-byte buffer passed below is larger than either path needs, so no size query is made
  // first.
  uint32_t required = 1000;
  std::string path;
  platform::DevInst usb = 0, removedUsb = 0;
  ASSERT_EQ(setup().GetDeviceInterfaceDetail(set, usbPrint, 0, 1000, required, path, usb), platform::kOk);
  ASSERT_EQ(setup().GetDeviceInterfaceDetail(set, usbPrint, 1, 1000, required, path, removedUsb), platform::kOk);
  // The DevInst values stay usable after the set is destroyed, as the rest of the test relies on.
  setup().DestroyDeviceInfoList(set);

  const std::string usbId = "USB\\VID_2D37&PID_4001\\VL430T0001";
  uint32_t length = 0;
  // The ID size excludes the terminator: 32 for this 32-character ID.
  ASSERT_EQ(setup().GetDeviceIdSize(usb, length), ConfigRet::kSuccess);
  EXPECT_EQ(length, usbId.size());
  std::string id;
  EXPECT_EQ(setup().GetDeviceId(usb, length - 1, id), ConfigRet::kBufferSmall);
  // A buffer of exactly 32 is accepted, so the configuration manager calls do not count room for a
  // terminator, unlike the interface detail above.
  EXPECT_EQ(setup().GetDeviceId(usb, length, id), ConfigRet::kSuccess);  // fits without its terminator
  EXPECT_EQ(id, usbId);

  platform::DevInst child = 0;
  // The USB node's child is the USBPRINT printing node named by the scenario's instanceId.
  ASSERT_EQ(setup().GetChild(usb, child), ConfigRet::kSuccess);
  ASSERT_EQ(setup().GetDeviceIdSize(child, length), ConfigRet::kSuccess);
  ASSERT_EQ(setup().GetDeviceId(child, length + 1, id), ConfigRet::kSuccess);
  EXPECT_EQ(id, "USBPRINT\\VELMORAVL-430T\\7&1A2B&0&USB001");
  platform::DevInst grandchild = 0;
  EXPECT_EQ(setup().GetChild(child, grandchild), ConfigRet::kNoSuchDevNode);

  std::vector<std::string> ids;
  const std::vector<std::string> expected = {"USBPRINT\\VelmoraVL-430TC477", "VelmoraVL-430TC477"};
  EXPECT_EQ(setup().GetHardwareIds(child, 0, required, ids), ConfigRet::kBufferSmall);
  EXPECT_EQ(required, platform::MultiSzBytes(expected));
  // The list is the scenario's hardwareId and the same ID without its "USBPRINT\" prefix, each
  // with a terminator, plus a final empty string. That is (27 + 1 + 18 + 1 + 1) * 2 = 96 bytes of
  // UTF-16.
  EXPECT_EQ(required, (27 + 1 + 18 + 1 + 1) * 2u);
  EXPECT_EQ(setup().GetHardwareIds(child, required, required, ids), ConfigRet::kSuccess);
  EXPECT_EQ(ids, expected);
  // The USB node itself has no hardware IDs in the simulation, so it answers kNoSuchValue rather
  // than an empty list.
  EXPECT_EQ(setup().GetHardwareIds(usb, 1000, required, ids), ConfigRet::kNoSuchValue);

  // The printing node was removed: its USB node has no child until a re-enumeration.
  EXPECT_EQ(setup().GetChild(removedUsb, child), ConfigRet::kNoSuchDevNode);
  // Rescanning brings the removed printing node back under its USB node.
  EXPECT_EQ(ports.deviceInstall->RescanDevices(), ConfigRet::kSuccess);
  EXPECT_EQ(setup().GetChild(removedUsb, child), ConfigRet::kSuccess);

  // Unplugged: the node is gone.
  {
    // The braces release the lock before the setup calls below run.
    auto lock = machine.Lock();
    machine.State().devices[0].present = false;
  }
  // The handle obtained earlier now refers to a node that is gone, so both calls give
  // kInvalidDevNode instead of data.
  EXPECT_EQ(setup().GetDeviceIdSize(usb, length), ConfigRet::kInvalidDevNode);
  EXPECT_EQ(setup().GetChild(usb, child), ConfigRet::kInvalidDevNode);
}

TEST_F(UsbDeviceTreeTest, PluggingInMakesThePortAndUnpluggingLeavesAPhantom) {
  // Counts present interfaces by enumerating until the first failure, then frees the set.
  auto interfaces = [this] {
    platform::DeviceInfoSet set = 0;
    EXPECT_EQ(setup().GetPresentInterfaceSet(usbPrint, set), platform::kOk);
    uint32_t n = 0;
    while (setup().EnumDeviceInterface(set, usbPrint, n) == platform::kOk) ++n;
    setup().DestroyDeviceInfoList(set);
    return n;
  };
  auto hasPort = [this](const std::string& name) {
    std::vector<platform::PortInfo2> list;
    EXPECT_EQ(ports.spooler->EnumPorts(list), platform::kOk);
    for (const auto& p : list)
      if (p.portName == name) return true;
    return false;
  };
  EXPECT_EQ(interfaces(), 2u);
  SimDevice d;
  d.instanceId = "USBPRINT\\VELMORAVL-430T\\7&ABCD&0&USB007";
  d.hardwareId = "USBPRINT\\VelmoraVL-430TC477";
  EXPECT_FALSE(hasPort("USB007"));
  // Plugging adds an interface and a spooler port named after the last part of the instance ID,
  // here USB007.
  machine.PlugUsbPrinter(d);
  EXPECT_EQ(interfaces(), 3u);
  EXPECT_TRUE(hasPort("USB007"));
  // The unplugged printer of the scenario comes back with its port.
  machine.PlugUsbPrinter(SimDevice{"USBPRINT\\VELMORAVL-430T\\7&3C4D&0&USB002"});
  EXPECT_EQ(interfaces(), 4u);
  EXPECT_TRUE(hasPort("USB002"));
  // Unplugging matches the ID without regard to case and returns false for an ID the machine does
  // not know.
  EXPECT_TRUE(machine.UnplugUsbPrinter("usbprint\\velmoravl-430t\\7&abcd&0&usb007"));
  EXPECT_FALSE(machine.UnplugUsbPrinter("USBPRINT\\NONE\\1&USB009"));
  EXPECT_EQ(interfaces(), 3u);
  auto lock = machine.Lock();
  // The unplugged device is no longer listed but stays in the state as a phantom. The lock is held
  // until the test ends.
  EXPECT_NE(machine.State().FindDevice("USBPRINT\\VELMORAVL-430T\\7&ABCD&0&USB007"), nullptr);  // a phantom
}

TEST_F(UsbDeviceTreeTest, DeviceFieldsRoundTripAndMalformedAnswersAreRefused) {
  std::string saved = machine.SaveScenarioText();
  // The saved text escapes & as &amp; in attributes and writes the answers string exactly as
  // loaded, spaces included.
  EXPECT_NE(saved.find("usbInstanceId=\"USB\\VID_2D37&amp;PID_4001\\VL430T0001\""), std::string::npos) << saved;
  EXPECT_NE(saved.find("answers=\"10ff3011=4142|10 ff 30 12=\""), std::string::npos) << saved;
  EXPECT_NE(saved.find("stalls=\"true\""), std::string::npos) << saved;
  {
    auto lock = machine.Lock();
    // Without a USB node of its own the device gets one named after its port.
    EXPECT_EQ(machine.State().devices[1].UsbNode(), "USB\\VID_2D37&PID_FFFF\\USB002");
  }
  // Three malformed answers: no '=', an odd count of hex digits, and non-hex characters. Each
  // makes the whole scenario load fail, with the same message.
  for (const char* answers : {"10ff3011", "10ff301=41", "zz=41"}) {
    std::string xml = std::string("<machine><devices><device instanceId='USBPRINT\\X\\1&amp;USB009' answers='") +
                      answers + "'/></devices></machine>";
    std::string error;
    EXPECT_FALSE(machine.LoadScenarioText(xml, error)) << answers;
    EXPECT_NE(error.find("is not <request hex>=<reply hex>"), std::string::npos) << error;
  }
}

}  // namespace
}  // namespace velmora::sim::testing
