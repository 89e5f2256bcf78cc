// Device setup and device channel ports: the USB printing interface walk on a machine
// without USB printers (the clean simulated machine; Wine, which has none), the
// configuration manager's answers for a node that is not there, the device channel's
// events and its answer for a device path that leads nowhere, and the ANSI decoding
// of a printer's reply.
#include <string>
#include <vector>

#include "contract_env.h"
#include "platform/errors.h"

namespace velmora::contract {
namespace {

using platform::ConfigRet;

TEST_P(Contract, UsbPrintingInterfacesOfAMachineWithoutPrinters) {
  platform::DeviceSetup& setup = *ports().deviceSetup;
  const platform::Guid& usbPrint = platform::kGuidDevInterfaceUsbPrint;
  platform::DeviceInfoSet set = 0;
  ASSERT_EQ(setup.GetPresentInterfaceSet(usbPrint, set), platform::kOk);
  EXPECT_NE(set, 0u);
  EXPECT_EQ(setup.EnumDeviceInterface(set, usbPrint, 0), platform::kErrorNoMoreItems);
  uint32_t required = 0;
  std::string path;
  platform::DevInst node = 0;
  EXPECT_EQ(setup.GetDeviceInterfaceDetail(set, usbPrint, 0, 0, required, path, node), platform::kErrorNoMoreItems);
  EXPECT_TRUE(path.empty());
  EXPECT_EQ(setup.DestroyDeviceInfoList(set), platform::kOk);
}

TEST_P(Contract, ConfigurationManagerRefusesANodeThatIsNotThere) {
  platform::DeviceSetup& setup = *ports().deviceSetup;
  // A node number no device has been given.
  const platform::DevInst bogus = 0x7FFF1234;
  uint32_t length = 0;
  std::string id;
  platform::DevInst child = 0;
  uint32_t required = 0;
  std::vector<std::string> ids;
  struct Answer {
    const char* call;
    ConfigRet got;
  };
  const Answer answers[] = {
      {"CM_Get_Device_ID_Size", setup.GetDeviceIdSize(bogus, length)},
      {"CM_Get_Device_ID", setup.GetDeviceId(bogus, 200, id)},
      {"CM_Get_Child", setup.GetChild(bogus, child)},
      {"CM_Get_DevNode_Registry_Property", setup.GetHardwareIds(bogus, 0, required, ids)},
  };
  std::string wineDifferences;
  for (const Answer& a : answers) {
    // Windows: CR_INVALID_DEVNODE for a node handle it never gave out.
    if (wine() && a.got != ConfigRet::kInvalidDevNode) {
      // Wine 8: 13 (CR_NO_SUCH_DEVNODE) for the ids, 19 for the property, and its
      // CM_Get_Child is a stub that answers CR_SUCCESS for any node.
      wineDifferences += std::string("\n  ") + a.call + ": " + std::to_string(platform::Value(a.got));
      continue;
    }
    EXPECT_EQ(a.got, ConfigRet::kInvalidDevNode) << a.call;
  }
  EXPECT_TRUE(id.empty());
  EXPECT_TRUE(ids.empty());
  if (!wineDifferences.empty())
    GTEST_SKIP() << "Wine's configuration manager answers an unknown node differently:" << wineDifferences;
}

TEST_P(Contract, DeviceChannelOfAPathThatLeadsNowhere) {
  platform::DeviceChannel& channel = *ports().deviceChannel;
  platform::EventHandle event = 0;
  ASSERT_EQ(channel.CreateEvent(event), platform::kOk);
  EXPECT_NE(event, 0u);
  platform::DeviceHandle device = 0;
  uint32_t error =
      channel.Open("\\\\?\\usb#vid_2d37&pid_ffff#nothing#{28d78fad-5a12-11d1-ae5b-0000f803a8c2}", device);
  EXPECT_EQ(device, 0u);
  // Windows: no such device (2); some systems say the path is not there (3).
  EXPECT_TRUE(error == platform::kErrorFileNotFound || error == platform::kErrorPathNotFound) << error;
  EXPECT_EQ(channel.CloseEvent(event), platform::kOk);
}

TEST_P(Contract, PrinterRepliesDecodeFromTheAnsiCodePage) {
  platform::DeviceChannel& channel = *ports().deviceChannel;
  const std::string name = "Candoria_L42_Pro-07";
  EXPECT_EQ(channel.DecodeAnsi(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(name.data()), name.size())),
            name);
  EXPECT_EQ(channel.DecodeAnsi({}), "");
}

}  // namespace
}  // namespace velmora::contract
