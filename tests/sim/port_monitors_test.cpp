// Ports of a monitor that keeps them in the registry (Standard TCP/IP Port): the
// monitor's Ports key and the port list are one thing, through the registry port, the
// spooler port and scenario documents.
#include "platform/errors.h"
#include "sim_fixture.h"

namespace velmora::sim::testing {
namespace {

using namespace platform;

constexpr const char* kTcpPorts = "SYSTEM\\CurrentControlSet\\Control\\Print\\Monitors\\Standard TCP/IP Port\\Ports";

class SimPortMonitorsTest : public SimTest {
 protected:
  // The port's monitor as EnumPorts lists it, or "" when it is not listed.
  std::string MonitorOf(const std::string& port) {
    std::vector<PortInfo2> list;
    EXPECT_EQ(ports.spooler->EnumPorts(list), kOk);
    for (const auto& p : list)
      if (p.portName == port) return p.monitorName;
    return "";
  }
  bool KeyExists(const std::string& port) {
    std::vector<std::string> names;
    return ports.registry->EnumSubKeys(RegRoot::LocalMachine, std::string(kTcpPorts) + "\\" + port, names) == kOk;
  }
  void Load(const std::string& xml) {
    std::string error;
    ASSERT_TRUE(machine.LoadScenarioText(xml, error)) << error;
  }
};

TEST_F(SimPortMonitorsTest, TheRegistryKeyIsThePort) {
  // A key made through the registry is a port of the monitor, listed as the monitor lists it.
  ASSERT_EQ(ports.registry->CreateKey(RegRoot::LocalMachine, std::string(kTcpPorts) + "\\IP_10.0.0.7"), kOk);
  std::vector<PortInfo2> list;
  ASSERT_EQ(ports.spooler->EnumPorts(list), kOk);
  ASSERT_FALSE(list.empty());
  EXPECT_EQ(list.back().portName, "IP_10.0.0.7");
  EXPECT_EQ(list.back().monitorName, "TCPMON.DLL");
  EXPECT_EQ(list.back().description, "Standard TCP/IP Port");
  EXPECT_EQ(list.back().portType, kPortTypeWrite);
  // Deleting the key removes the port.
  ASSERT_EQ(ports.registry->DeleteKeyTree(RegRoot::LocalMachine, std::string(kTcpPorts) + "\\ip_10.0.0.7"), kOk);
  EXPECT_EQ(MonitorOf("IP_10.0.0.7"), "");
  // The USB monitor keeps its ports there too (listed under its port monitor's name);
  // the keys of other monitors hold no ports of theirs.
  ASSERT_EQ(ports.registry->CreateKey(RegRoot::LocalMachine,
                                      "SYSTEM\\CurrentControlSet\\Control\\Print\\Monitors\\USB Monitor\\Ports\\USB009"),
            kOk);
  EXPECT_EQ(MonitorOf("USB009"), "Dynamic Print Monitor");
  ASSERT_EQ(ports.registry->CreateKey(RegRoot::LocalMachine,
                                      "SYSTEM\\CurrentControlSet\\Control\\Print\\Monitors\\WSD Port\\Ports\\WSD-9"),
            kOk);
  EXPECT_EQ(MonitorOf("WSD-9"), "");
}

TEST_F(SimPortMonitorsTest, ScenarioPortsOfTheMonitorAreItsKeys) {
  // The example machine names its network port both ways; it is one port.
  std::string error;
  ASSERT_TRUE(machine.LoadScenarioFile(std::string(VELMORA_SOURCE_DIR) + "/tests/scenarios/printers-and-settings.xml",
                                       error))
      << error;
  EXPECT_EQ(MonitorOf("192.168.1.50"), "TCPMON.DLL");
  EXPECT_EQ(MonitorOf("USB001"), "Dynamic Print Monitor");
  std::vector<PortInfo2> list;
  ASSERT_EQ(ports.spooler->EnumPorts(list), kOk);
  EXPECT_EQ(std::count_if(list.begin(), list.end(), [](const PortInfo2& p) { return p.portName == "192.168.1.50"; }),
            1);
  // Saved once, as the key with its values; a port element would be a second truth.
  const std::string saved = machine.SaveScenarioText();
  EXPECT_EQ(saved.find("<port name=\"192.168.1.50\""), std::string::npos) << saved;
  EXPECT_NE(saved.find("Ports\\192.168.1.50\">"), std::string::npos) << saved;

  // Removing the port removes its key (with its values), and a port element makes one.
  Load(R"(<machine>
    <spooler><ports><port name="IP_1" monitor="Standard TCP/IP Port" description="Standard TCP/IP Port"/></ports></spooler>
  </machine>)");
  EXPECT_TRUE(KeyExists("IP_1"));
  EXPECT_EQ(MonitorOf("IP_1"), "TCPMON.DLL");
  Load(R"(<machine>
    <spooler><ports><port name="IP_1" monitor="Standard TCP/IP Port" description="Standard TCP/IP Port"/></ports></spooler>
    <registry><key path="HKLM\SYSTEM\CurrentControlSet\Control\Print\Monitors\Standard TCP/IP Port\Ports\IP_2"/></registry>
  </machine>)");
  EXPECT_EQ(MonitorOf("IP_2"), "TCPMON.DLL");
  // A base machine's key: the port element removes it; moving it to another monitor too.
  const std::string withBoth = machine.SaveScenarioText();
  Load(withBoth.substr(0, withBoth.rfind("</machine>")) +
       "<spooler><ports><port name='IP_1' remove='true'/><port name='IP_2' monitor='Local Port'/></ports></spooler>"
       "</machine>");
  EXPECT_FALSE(KeyExists("IP_1"));
  EXPECT_EQ(MonitorOf("IP_1"), "");
  EXPECT_FALSE(KeyExists("IP_2"));
  EXPECT_EQ(MonitorOf("IP_2"), "Local Port");

  // Without the monitor, its keys are no ports.
  Load(R"(<machine>
    <spooler><monitors><monitor name="Standard TCP/IP Port" remove="true"/></monitors></spooler>
    <registry><key path="HKLM\SYSTEM\CurrentControlSet\Control\Print\Monitors\Standard TCP/IP Port\Ports\IP_3"/></registry>
  </machine>)");
  EXPECT_EQ(MonitorOf("IP_3"), "");

  // What the key cannot hold is refused rather than lost.
  EXPECT_FALSE(machine.LoadScenarioText(
      "<machine><spooler><ports><port name='IP_4' monitor='Standard TCP/IP Port' type='3'/></ports></spooler></machine>",
      error));
  EXPECT_NE(error.find("are its registry keys"), std::string::npos) << error;
}

}  // namespace
}  // namespace velmora::sim::testing
