// The port monitors' transceive commands on the simulated machine: the Standard TCP/IP
// Port monitor's records and statuses (no such monitor under Wine, so the contract
// tests cannot show them), the monitors' dialogs, and the USB monitor's keys.
#include "platform/tcpip_port_data.h"
#include "spooler_fixture.h"

namespace velmora::sim::testing {
namespace {

using namespace platform;

// The registry key that receives one subkey, holding the port's values, for each port that AddPort
// adds.
constexpr const char* kTcpPorts = "SYSTEM\\CurrentControlSet\\Control\\Print\\Monitors\\Standard TCP/IP Port\\Ports";

// OpenMonitor opens the TCP/IP monitor's transceive name with the given access rights. Data builds
// a version-1 record for a raw port 9100 with double spooling on. Status expects the XcvData call
// itself to succeed and returns the monitor's own status. Dword gives 0xFFFFFFFF when the value
// cannot be read.
class SimMonitorXcvTest : public SimSpoolerRulesTest {
 protected:
  PrinterHandle OpenMonitor(uint32_t access = kServerAccessAdminister) {
    PrinterHandle h = 0;
    EXPECT_EQ(spooler().OpenPrinter(kTcpIpMonitorXcv, access, kPrinterOptionNoCache, h), kOk);
    return h;
  }
  static PortData1 Data(const std::string& name) {
    PortData1 d;
    d.portName = name;
    d.hostAddress = d.ipAddress = "192.168.1.50";
    d.doubleSpool = 1;
    d.portNumber = 9100;
    return d;
  }
  uint32_t Status(PrinterHandle xcv, const std::string& command, const std::vector<uint8_t>& input) {
    XcvAnswer answer;
    EXPECT_EQ(spooler().XcvData(xcv, command, input, 0, answer), kOk) << command;
    return answer.status;
  }
  uint32_t Dword(const std::string& key, const std::string& value) {
    RegValue v;
    uint32_t n = 0xFFFFFFFF;
    if (ports.registry->GetValue(RegRoot::LocalMachine, key, value, v) == kOk) v.AsDword(n);
    return n;
  }
};

// The record serializes to a fixed 964 bytes. The size and port fields are little-endian, as the
// low byte OR the next byte shifted left by 8 shows. Parse rejects a buffer that is one byte
// short.
TEST_F(SimMonitorXcvTest, TheRecordsHaveTheMonitorsLayout) {
  PortData1 d = Data("M_192.168.1.50");
  const std::vector<uint8_t> bytes = d.Serialize();
  ASSERT_EQ(bytes.size(), 964u);
  EXPECT_EQ(bytes[port_data_1::kVersion], 1);
  EXPECT_EQ(bytes[port_data_1::kSize] | (bytes[port_data_1::kSize + 1] << 8), 964);
  EXPECT_EQ(bytes[port_data_1::kPortNumber] | (bytes[port_data_1::kPortNumber + 1] << 8), 9100);
  EXPECT_EQ(bytes[port_data_1::kIpAddress], '1');
  EXPECT_EQ(bytes[port_data_1::kIpAddress + 1], 0);  // UTF-16
  PortData1 back;
  ASSERT_TRUE(PortData1::Parse(bytes, back));
  EXPECT_EQ(back.portName, "M_192.168.1.50");
  EXPECT_EQ(back.ipAddress, "192.168.1.50");
  EXPECT_EQ(back.doubleSpool, 1u);
  EXPECT_FALSE(PortData1::Parse(std::vector<uint8_t>(963), back));
  // A name longer than its array is cut, leaving the terminator.
  d.portName = std::string(80, 'x');
  ASSERT_TRUE(PortData1::Parse(d.Serialize(), back));
  // An 80-character name comes back as 63 characters, leaving room for the terminator.
  EXPECT_EQ(back.portName, std::string(63, 'x'));

  DeletePortData1 remove;
  remove.portName = "M_192.168.1.50";
  const std::vector<uint8_t> removal = remove.Serialize();
  // The deletion record serializes to 236 bytes.
  ASSERT_EQ(removal.size(), 236u);
  EXPECT_EQ(removal[delete_port_data_1::kVersion], 1);
  DeletePortData1 removedBack;
  ASSERT_TRUE(DeletePortData1::Parse(removal, removedBack));
  EXPECT_EQ(removedBack.portName, "M_192.168.1.50");
}

// After AddPort, the port's values appear under its registry key. Adding the same name again in
// another letter case, or a name already used by a different monitor's port, reports
// AlreadyExists.
TEST_F(SimMonitorXcvTest, AddPortAndDeletePortWithTheirStatuses) {
  PrinterHandle xcv = OpenMonitor();
  ASSERT_EQ(Status(xcv, "AddPort", Data("M_192.168.1.50").Serialize()), kOk);
  const std::string key = std::string(kTcpPorts) + "\\M_192.168.1.50";
  EXPECT_EQ(Dword(key, "PortNumber"), 9100u);
  EXPECT_EQ(Dword(key, "Protocol"), kTcpProtocolRaw);
  EXPECT_EQ(Dword(key, "Double Spool"), 1u);
  EXPECT_EQ(Status(xcv, "AddPort", Data("m_192.168.1.50").Serialize()), kErrorAlreadyExists);
  EXPECT_EQ(Status(xcv, "AddPort", Data("FILE:").Serialize()), kErrorAlreadyExists);

  struct Case {
    const char* what;
    std::vector<uint8_t> input;
    uint32_t status;
  };
  PortData1 wrongVersion = Data("M_10.0.0.1");
  wrongVersion.version = 2;
  PortData1 wrongProtocol = Data("M_10.0.0.1");
  wrongProtocol.protocol = 7;
  DeletePortData1 unknown;
  unknown.portName = "M_10.0.0.9";
  // Each input is rejected with InvalidParameter: a buffer of the deletion record's size is too
  // short, and a wrong version or protocol is rejected as well. Statuses come from the monitor
  // while the call itself returns kOk.
  const Case cases[] = {
      {"short record", std::vector<uint8_t>(236), kErrorInvalidParameter},
      {"version 2", wrongVersion.Serialize(), kErrorInvalidParameter},
      {"unknown protocol", wrongProtocol.Serialize(), kErrorInvalidParameter},
  };
  for (const Case& c : cases) EXPECT_EQ(Status(xcv, "AddPort", c.input), c.status) << c.what;
  EXPECT_EQ(Status(xcv, "DeletePort", unknown.Serialize()), kErrorUnknownPort);
  EXPECT_EQ(Status(xcv, "ConfigPortUI", {}), kErrorInvalidFunction);  // a command it does not know

  // A port a queue uses stays.
  ASSERT_EQ(InstallDriver("QZ-420 Label"), kOk);
  ASSERT_EQ(AddQueue("Label Printer", "QZ-420 Label", "M_192.168.1.50"), kOk);
  DeletePortData1 remove;
  remove.portName = "M_192.168.1.50";
  // While a queue uses the port, deletion reports Busy. Once the queue is deleted, the port and
  // its registry key are removed.
  EXPECT_EQ(Status(xcv, "DeletePort", remove.Serialize()), kErrorBusy);
  PrinterHandle h = Open("Label Printer");
  ASSERT_EQ(spooler().DeletePrinter(h), kOk);
  ASSERT_EQ(spooler().ClosePrinter(h), kOk);
  EXPECT_EQ(Status(xcv, "DeletePort", remove.Serialize()), kOk);
  EXPECT_EQ(Dword(key, "PortNumber"), 0xFFFFFFFFu);
  ASSERT_EQ(spooler().ClosePrinter(xcv), kOk);

  // The call itself fails only for a handle that is no transceive handle; without the
  // administer right the monitor refuses.
  XcvAnswer answer;
  // Once the handle is closed, the call itself fails. A handle opened with only enumerate access
  // reaches the monitor, which then refuses with AccessDenied.
  EXPECT_EQ(spooler().XcvData(xcv, "AddPort", Data("M_1").Serialize(), 0, answer), kErrorInvalidHandle);
  PrinterHandle reader = OpenMonitor(kServerAccessEnumerate);
  EXPECT_EQ(Status(reader, "AddPort", Data("M_1").Serialize()), kErrorAccessDenied);
  spooler().ClosePrinter(reader);
}

TEST_F(SimMonitorXcvTest, OutputLargerThanTheBufferIsAskedFor) {
  PrinterHandle xcv = OpenMonitor();
  XcvAnswer answer;
  // With a 4-byte buffer, the answer reports InsufficientBuffer and the size needed, and returns
  // no output. Calling again with that size gets the output.
  ASSERT_EQ(spooler().XcvData(xcv, "MonitorUI", {}, 4, answer), kOk);
  EXPECT_EQ(answer.status, kErrorInsufficientBuffer);
  EXPECT_EQ(answer.needed, 26u);  // "tcpmonui.dll" and its terminator in UTF-16
  EXPECT_TRUE(answer.output.empty());
  ASSERT_EQ(spooler().XcvData(xcv, "MonitorUI", {}, answer.needed, answer), kOk);
  EXPECT_EQ(answer.status, kOk);
  EXPECT_EQ(answer.output.size(), 26u);
  spooler().ClosePrinter(xcv);
}

TEST_F(SimMonitorXcvTest, MonitorDialogsAreOwnedAndAnswered) {
  // Dialogs are answered as accepted, with LABEL.PRN as the new port's name.
  machine.AnswerSpoolerDialogs(true, "LABEL.PRN");
  EXPECT_EQ(spooler().AddPort(0x7001, "Local Port"), kOk);
  EXPECT_EQ(spooler().AddPort(0x7001, "Local Port"), kErrorAlreadyExists);
  EXPECT_EQ(spooler().AddPort(0x7001, "No Such Monitor"), kErrorInvalidName);
  EXPECT_EQ(spooler().ConfigurePort(0x7002, "LABEL.PRN"), kOk);
  EXPECT_EQ(spooler().ConfigurePort(0x7002, "NONE:"), kErrorUnknownPort);
  machine.AnswerSpoolerDialogs(false);
  EXPECT_EQ(spooler().AddPort(0x7003, "Local Port"), kErrorCancelled);
  // The dialog log records every dialog shown as "command|name" with its owner value, including
  // the second AddPort that failed with AlreadyExists. An unknown monitor shows no dialog.
  EXPECT_EQ(machine.SpoolerDialogs(), (std::vector<std::string>{"AddPort|Local Port", "AddPort|Local Port",
                                                                "ConfigurePort|LABEL.PRN", "AddPort|Local Port"}));
  EXPECT_EQ(machine.SpoolerDialogOwners(), (std::vector<uintptr_t>{0x7001, 0x7001, 0x7002, 0x7003}));
  // Deletion ignores letter case, and a second deletion finds no port.
  EXPECT_EQ(spooler().DeletePort(0x7004, "label.prn"), kOk);
  EXPECT_EQ(spooler().DeletePort(0x7004, "label.prn"), kErrorUnknownPort);
}

// A USB port exists as a subkey under Ports plus a value in UsbPortList. EnumPorts reports it, and
// DeletePort removes both.
TEST_F(SimMonitorXcvTest, AUsbPortIsItsKeyAndItsListValue) {
  const std::string usb = "SYSTEM\\CurrentControlSet\\Control\\Print\\Monitors\\USB Monitor";
  ASSERT_EQ(ports.registry->CreateKey(RegRoot::LocalMachine, usb + "\\Ports\\USB007"), kOk);
  ASSERT_EQ(ports.registry->CreateKey(RegRoot::LocalMachine, usb + "\\UsbPortList"), kOk);
  ASSERT_EQ(ports.registry->SetValue(RegRoot::LocalMachine, usb + "\\UsbPortList", "USB007", RegValue::Dword(1)), kOk);
  std::vector<PortInfo2> list;
  ASSERT_EQ(spooler().EnumPorts(list), kOk);
  const PortInfo2* port = nullptr;
  for (const auto& p : list)
    if (p.portName == "USB007") port = &p;
  ASSERT_NE(port, nullptr);
  EXPECT_EQ(port->monitorName, "Dynamic Print Monitor");
  EXPECT_EQ(port->description, "Virtual printer port for USB");
  // Deleting the port removes both.
  ASSERT_EQ(spooler().DeletePort(0, "USB007"), kOk);
  std::vector<std::string> names;
  ASSERT_EQ(ports.registry->EnumSubKeys(RegRoot::LocalMachine, usb + "\\Ports", names), kOk);
  EXPECT_TRUE(names.empty());
  ASSERT_EQ(ports.registry->EnumValueNames(RegRoot::LocalMachine, usb + "\\UsbPortList", names), kOk);
  EXPECT_TRUE(names.empty());
}

}  // namespace
}  // namespace velmora::sim::testing
