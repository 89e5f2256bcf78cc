// Ports on simulated machines: the network port made through the TCP/IP monitor's
// transceive command, and the deletion of ports by their monitor with the registry
// fallbacks.
#include <gtest/gtest.h>

#include "engine/ports.h"
#include "engine_fixture.h"

namespace velmora::engine::testing {
namespace {

using platform::Current;
using platform::RegRoot;

std::optional<platform::PortInfo2> FindPort(const std::string& name) {
  std::vector<platform::PortInfo2> ports;
  EXPECT_EQ(Current().spooler->EnumPorts(ports), platform::kOk);
  for (auto& p : ports)
    if (text::EqualsNoCase(p.portName, name)) return p;
  return std::nullopt;
}

std::string RegString(const std::string& key, const std::string& value) {
  platform::RegValue v;
  std::string s;
  if (Current().registry->GetValue(RegRoot::LocalMachine, key, value, v) != platform::kOk) return "<missing>";
  uint32_t n = 0;
  if (v.AsDword(n)) return std::to_string(n);
  return v.AsString(s) ? s : "<other>";
}

class PortsTest : public EngineTest {
 protected:
  void SelectNetwork(const std::string& port, const std::string& ip) {
    Select("ModelA", "Label", port);
    state.selection.ipAddress = ip;
  }
};

TEST_F(PortsTest, AddTcpIpPortCreatesARawPortOnce) {
  SelectNetwork("ModelA_192.168.1.50", "192.168.1.50");
  ASSERT_TRUE(AddTcpIpPort(state));
  std::optional<platform::PortInfo2> port = FindPort("ModelA_192.168.1.50");
  ASSERT_TRUE(port);
  EXPECT_EQ(port->monitorName, kTcpIpMonitorName);
  const std::string key = std::string(kTcpIpPortsKey) + "\\ModelA_192.168.1.50";
  EXPECT_EQ(RegString(key, "HostName"), "");  // the host is given by its address
  EXPECT_EQ(RegString(key, "IPAddress"), "192.168.1.50");
  EXPECT_EQ(RegString(key, "PortNumber"), "9100");
  EXPECT_EQ(RegString(key, "Protocol"), "1");
  EXPECT_TRUE(lines.empty());
  // An existing port (any case) is left as it is.
  SelectNetwork("MODELA_192.168.1.50", "10.0.0.9");
  ASSERT_TRUE(AddTcpIpPort(state));
  EXPECT_EQ(RegString(key, "IPAddress"), "192.168.1.50");
}

TEST_F(PortsTest, AddTcpIpPortReportsARefusedPort) {
  // A port name the monitor refuses (too long for its record) ends with the status.
  SelectNetwork("", "192.168.1.50");
  EXPECT_FALSE(AddTcpIpPort(state));
  ASSERT_FALSE(lines.empty());
  EXPECT_TRUE(text::StartsWith(lines.back().text, "AddPort dwStatus 失败. 错误码: ")) << lines.back().text;
  EXPECT_EQ(lines.back().color, base::kColorFailure);
}

TEST_F(PortsTest, DeletePortByMonitor) {
  SelectNetwork("NetPort", "192.168.1.60");
  ASSERT_TRUE(AddTcpIpPort(state));
  // A USB port as the USB monitor keeps it: a key under Ports (with a subkey) and a
  // value in UsbPortList.
  platform::Registry& reg = *Current().registry;
  ASSERT_EQ(reg.CreateKey(RegRoot::LocalMachine, std::string(kUsbPortsKey) + "\\USB007\\Sub"), platform::kOk);
  ASSERT_EQ(reg.CreateKey(RegRoot::LocalMachine, kUsbPortListKey), platform::kOk);
  ASSERT_EQ(reg.SetValue(RegRoot::LocalMachine, kUsbPortListKey, "USB007", platform::RegValue::Dword(1)),
            platform::kOk);
  Machine().spooler.ports.push_back({"USB007", kUsbMonitorName, "Virtual printer port for USB", 3, 0});

  base::TheSwitches().debugMode = 1;
  EXPECT_TRUE(DeletePort(state, "netport"));
  EXPECT_FALSE(FindPort("NetPort"));
  EXPECT_TRUE(DeletePort(state, "USB007"));
  std::vector<std::string> names;
  EXPECT_NE(reg.EnumSubKeys(RegRoot::LocalMachine, std::string(kUsbPortsKey) + "\\USB007", names), platform::kOk);
  EXPECT_EQ(RegString(kUsbPortListKey, "USB007"), "<missing>");
  EXPECT_EQ(Texts(), (std::vector<std::string>{"Delete Port: netport. ", "Delete Port: USB007"}));

  // Ports of other monitors and unknown ports stay.
  EXPECT_FALSE(DeletePort(state, "LPT1:"));
  EXPECT_TRUE(FindPort("LPT1:"));
  EXPECT_FALSE(DeletePort(state, "NoSuchPort"));
}

TEST_F(PortsTest, PlimsyNetworkPortsAreNeverDeleted) {
  SelectNetwork("192.168.1.70", "192.168.1.70");
  ASSERT_TRUE(AddTcpIpPort(state));
  state.profile.Name = kPlimsyProfile;
  EXPECT_TRUE(DeletePort(state, "192.168.1.70"));
  EXPECT_TRUE(FindPort("192.168.1.70"));
}

TEST_F(PortsTest, RegistryFallbackAndTreeDeletion) {
  platform::Registry& reg = *Current().registry;
  const std::string key = std::string(kTcpIpPortsKey) + "\\Stale";
  ASSERT_EQ(reg.CreateKey(RegRoot::LocalMachine, key + "\\A\\B"), platform::kOk);
  ASSERT_EQ(reg.CreateKey(RegRoot::LocalMachine, key + "\\C"), platform::kOk);
  EXPECT_TRUE(DeleteTcpIpPortFromRegistry("Stale"));
  std::vector<std::string> names;
  EXPECT_EQ(reg.EnumSubKeys(RegRoot::LocalMachine, kTcpIpPortsKey, names), platform::kOk);
  EXPECT_EQ(std::count(names.begin(), names.end(), "Stale"), 0);
  EXPECT_FALSE(DeleteTcpIpPortFromRegistry("Stale"));
  EXPECT_FALSE(DeleteRegistryTree(RegRoot::LocalMachine, kTcpIpPortsKey, "Missing"));
}

}  // namespace
}  // namespace velmora::engine::testing
