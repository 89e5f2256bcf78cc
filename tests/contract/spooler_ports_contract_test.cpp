// Spooler port: ports through their monitors' transceive commands, the monitors, the
// print server's forms and the user's default printer.
#include <string>
#include <vector>

#include "common/text.h"
#include "platform/tcpip_port_data.h"
#include "spooler_fixture.h"

namespace velmora::contract {
namespace {

using platform::kOk;
using platform::PrinterHandle;

// Encodes the text as UTF-16 little-endian bytes plus a two-byte terminator, the form the Local
// Port monitor's commands take. Example: "A:" gives 41 00 3A 00 00 00.
std::vector<uint8_t> Utf16z(const std::string& s) {
  std::vector<uint8_t> out;
  for (char16_t c : text::Utf8ToUtf16(s)) {
    out.push_back(static_cast<uint8_t>(c & 0xFF));
    out.push_back(static_cast<uint8_t>(c >> 8));
  }
  out.insert(out.end(), {0, 0});
  return out;
}

TEST_P(SpoolerContract, LocalPortsComeAndGoThroughTheirMonitor) {
  // Local port names end in a colon.
  const std::string port = Unique("VELMORACT") + ":";
  PrinterHandle xcv = 0;
  ASSERT_EQ(spooler().OpenPrinter(platform::kLocalPortMonitorXcv, platform::kServerAccessAdminister, 0, xcv), kOk);
  platform::XcvAnswer answer;
  // The answer is not checked, since usually there is nothing to delete.
  spooler().XcvData(xcv, "DeletePort", Utf16z(port), 0, answer);  // what an earlier run left
  // XcvData's result is the call's own error; answer.status is the monitor's status for the
  // command, so both are checked.
  ASSERT_EQ(spooler().XcvData(xcv, "AddPort", Utf16z(port), 0, answer), kOk);
  EXPECT_EQ(answer.status, kOk);
  EXPECT_TRUE(HasPort(port));
  // Asks for 4 bytes of output: a 32-bit little-endian flag, {1,0,0,0} while the port exists.
  ASSERT_EQ(spooler().XcvData(xcv, "PortExists", Utf16z(port), 4, answer), kOk);
  // Under Wine, with status 87, the flag is not checked here nor after the delete.
  const bool portExists = !WineGap(answer.status == platform::kErrorInvalidParameter,
                                   "the Local Port monitor's \"PortExists\" command answers the status 87");
  if (portExists) {
    EXPECT_EQ(answer.status, kOk);
    EXPECT_EQ(answer.output, (std::vector<uint8_t>{1, 0, 0, 0}));
  }
  ASSERT_EQ(spooler().XcvData(xcv, "DeletePort", Utf16z(port), 0, answer), kOk);
  EXPECT_EQ(answer.status, kOk);
  EXPECT_FALSE(HasPort(port));
  // After the delete the same command must give the flag 0.
  ASSERT_EQ(spooler().XcvData(xcv, "PortExists", Utf16z(port), 4, answer), kOk);
  if (portExists) {
    EXPECT_EQ(answer.output, (std::vector<uint8_t>{0, 0, 0, 0}));
  }
  EXPECT_EQ(spooler().ClosePrinter(xcv), kOk);

  // The transceive object of a monitor that is not installed cannot be opened.
  EXPECT_EQ(spooler().OpenPrinter(",XcvMonitor " + Unique("Velmora No Such Monitor"), platform::kServerAccessAdminister,
                                  0, xcv),
            platform::kErrorUnknownPort);
  // The spooler's own delete call names an unknown port.
  const uint32_t error = spooler().DeletePort(platform::kNoOwner, port);
  // A true answer from WineGap keeps the Windows error number out of the check.
  if (!WineGap(error == platform::kErrorNotSupported, "DeletePort answers 50 (not supported) for a port that no "
                                                     "monitor has")) {
    EXPECT_EQ(error, platform::kErrorUnknownPort);
  }
  // Comes last, so every other expectation was checked before the test is marked skipped.
  SkipForWineGaps();
}

TEST_P(SpoolerContract, TcpIpPortsComeAndGoThroughTheirMonitor) {
  PrinterHandle xcv = 0;
  // Opened without the spooler's cache. Under Wine, an unknown port (1796) means the monitor is
  // absent, and the test is skipped rather than failed.
  uint32_t error = spooler().OpenPrinter(platform::kTcpIpMonitorXcv, platform::kServerAccessAdminister,
                                         platform::kPrinterOptionNoCache, xcv);
  if (wine() && error == platform::kErrorUnknownPort)
    GTEST_SKIP() << "Wine 8 has no Standard TCP/IP Port monitor (tcpmon.dll): its transceive object does not open "
                    "(1796)";
  ASSERT_EQ(error, kOk);
  platform::PortData1 data;
  // Unique keeps runs of different builds in one prefix apart.
  data.portName = Unique("VelmoraCt_192.168.1.50");
  data.hostAddress = data.ipAddress = "192.168.1.50";
  data.doubleSpool = 1;
  data.portNumber = 9100;
  platform::DeletePortData1 remove;
  remove.portName = data.portName;
  platform::XcvAnswer answer;
  // Removes a port an earlier run left; the answer is not checked.
  spooler().XcvData(xcv, "DeletePort", remove.Serialize(), 0, answer);  // what an earlier run left
  ASSERT_EQ(spooler().XcvData(xcv, "AddPort", data.Serialize(), 0, answer), kOk);
  EXPECT_EQ(answer.status, kOk);
  EXPECT_TRUE(HasPort(data.portName));
  // The monitor keeps the port as a key of its own.
  const std::string key =
      "SYSTEM\\CurrentControlSet\\Control\\Print\\Monitors\\Standard TCP/IP Port\\Ports\\" + data.portName;
  // The monitor's key holds the address as the IPAddress value under the local machine root.
  platform::RegValue ip;
  std::string text;
  ASSERT_EQ(ports().registry->GetValue(platform::RegRoot::LocalMachine, key, "IPAddress", ip), kOk);
  ASSERT_TRUE(ip.AsString(text));
  EXPECT_EQ(text, "192.168.1.50");
  // A second port of that name is refused by the monitor, not by the call.
  ASSERT_EQ(spooler().XcvData(xcv, "AddPort", data.Serialize(), 0, answer), kOk);
  EXPECT_NE(answer.status, kOk);
  ASSERT_EQ(spooler().XcvData(xcv, "DeletePort", remove.Serialize(), 0, answer), kOk);
  EXPECT_EQ(answer.status, kOk);
  EXPECT_FALSE(HasPort(data.portName));
  // Deleting a port that is gone fails in the monitor's status, not in the call.
  ASSERT_EQ(spooler().XcvData(xcv, "DeletePort", remove.Serialize(), 0, answer), kOk);
  EXPECT_NE(answer.status, kOk);
  spooler().ClosePrinter(xcv);
}

// Moves the queue to a new local port, expects DeletePort to be refused while the queue uses it,
// then moves the queue back to FILE: so the port can go.
TEST_P(SpoolerContract, AQueuesPortStaysWhileTheQueueUsesIt) {
  ASSERT_EQ(InstallDriver(driverName_), kOk);
  ASSERT_EQ(AddQueue(printerName_, driverName_), kOk);
  const std::string port = Unique("VELMORACTQ") + ":";
  PrinterHandle xcv = 0;
  ASSERT_EQ(spooler().OpenPrinter(platform::kLocalPortMonitorXcv, platform::kServerAccessAdminister, 0, xcv), kOk);
  platform::XcvAnswer answer;
  ASSERT_EQ(spooler().XcvData(xcv, "AddPort", Utf16z(port), 0, answer), kOk);
  // The queue moves to the port (level 2 written back with another port).
  PrinterHandle h = 0;
  ASSERT_EQ(spooler().OpenPrinter(printerName_, platform::kPrinterAllAccess, 0, h), kOk);
  platform::PrinterInfo info;
  ASSERT_EQ(spooler().GetPrinter(h, 2, info), kOk);
  // Changes the level-2 record held in the variant and writes it back; std::get throws if
  // GetPrinter filled another level.
  std::get<platform::PrinterInfo2>(info).portName = port;
  ASSERT_EQ(spooler().SetPrinter(h, info), kOk);
  // Level 5 is read to see the port change through a second level.
  ASSERT_EQ(spooler().GetPrinter(h, 5, info), kOk);
  EXPECT_EQ(std::get<platform::PrinterInfo5>(info).portName, port);
  uint32_t error = spooler().DeletePort(platform::kNoOwner, port);
  // Also tells the later steps whether the port is already gone, so the second DeletePort is only
  // expected to succeed when it is still there.
  const bool deleted = WineGap(error == kOk, "DeletePort deletes the port of a queue");
  if (!deleted) {
    EXPECT_EQ(error, platform::kErrorBusy);
  }
  ASSERT_EQ(spooler().GetPrinter(h, 2, info), kOk);
  // The queue must leave the port before the port can be deleted.
  std::get<platform::PrinterInfo2>(info).portName = "FILE:";
  ASSERT_EQ(spooler().SetPrinter(h, info), kOk);
  spooler().ClosePrinter(h);
  if (!deleted) {
    EXPECT_EQ(spooler().DeletePort(platform::kNoOwner, port), kOk);
  }
  // Removes the port through the monitor as well; the result is not checked because the port may
  // already be gone.
  spooler().XcvData(xcv, "DeletePort", Utf16z(port), 0, answer);
  EXPECT_FALSE(HasPort(port));
  spooler().ClosePrinter(xcv);
  SkipForWineGaps();
}

TEST_P(SpoolerContract, MonitorsAreListedAndTheirNamesChecked) {
  std::vector<platform::MonitorInfo2> monitors;
  ASSERT_EQ(spooler().EnumMonitors(monitors), kOk);
  bool local = false;
  for (const auto& m : monitors) {
    EXPECT_FALSE(m.name.empty());
    EXPECT_FALSE(m.dllName.empty()) << m.name;
    // The Local Port monitor must be among those listed.
    local = local || m.name == "Local Port";
  }
  EXPECT_TRUE(local);
  const std::string name = Unique("Velmora Contract Monitor");
  // Result not checked; the name is normally unknown.
  spooler().DeleteMonitor(Environment(), name);  // what an earlier run left
  // The monitor's library must be in the system folder.
  EXPECT_EQ(spooler().AddMonitor({name, Environment(), "velmora-no-such-monitor.dll"}), platform::kErrorModNotFound);
  // Adding a monitor that is already installed is refused, whatever library is named.
  EXPECT_EQ(spooler().AddMonitor({"Local Port", Environment(), "localspl.dll"}),
            platform::kErrorPrintMonitorAlreadyInstalled);
  // The name was never added, so deleting it is refused.
  EXPECT_EQ(spooler().DeleteMonitor(Environment(), name), platform::kErrorUnknownPrintMonitor);
}

TEST_P(SpoolerContract, FormsOfThePrintServer) {
  PrinterHandle server = 0;
  // The empty name opens the print server itself, which owns the forms.
  ASSERT_EQ(spooler().OpenPrinter("", platform::kServerAccessAdminister, 0, server), kOk);
  std::vector<platform::FormInfo1> forms;
  ASSERT_EQ(spooler().EnumForms(server, forms), kOk);
  const platform::FormInfo1* a4 = nullptr;
  for (const auto& f : forms)
    if (f.name == "A4") a4 = &f;
  ASSERT_NE(a4, nullptr);
  EXPECT_EQ(a4->flags, platform::kFormBuiltin);
  // Form sizes are in thousandths of a millimetre: 210000 is 210 mm.
  EXPECT_EQ(a4->width, 210000);
  EXPECT_EQ(a4->height, 297000);
  platform::FormInfo1 label;
  label.name = Unique("Velmora 4 x 6 in");
  // 101600 is 101.6 mm (4 in) and 152400 is 152.4 mm (6 in); right and bottom set the printable
  // area to the full form.
  label.width = label.right = 101600;
  label.height = label.bottom = 152400;
  // Removes a form an earlier run left; the result is not checked.
  spooler().DeleteForm(server, label.name);
  ASSERT_EQ(spooler().AddForm(server, label), kOk);
  ASSERT_EQ(spooler().EnumForms(server, forms), kOk);
  bool listed = false;
  // The new form must be listed and carry the user flag, not the built-in one.
  for (const auto& f : forms) listed = listed || (f.name == label.name && f.flags == platform::kFormUser);
  if (!WineGap(!listed, "AddForm and DeleteForm succeed without changing the forms")) {
    // A second add of the same name is refused; a second delete finds no form.
    EXPECT_EQ(spooler().AddForm(server, label), platform::kErrorFileExists);
    EXPECT_EQ(spooler().DeleteForm(server, label.name), kOk);
    EXPECT_EQ(spooler().DeleteForm(server, label.name), platform::kErrorInvalidFormName);
  }
  spooler().ClosePrinter(server);
  SkipForWineGaps();
}

TEST_P(SpoolerContract, TheUsersDefaultPrinter) {
  std::string before;
  const bool hadDefault = spooler().GetDefaultPrinter(before) == kOk;
  ASSERT_EQ(InstallDriver(driverName_), kOk);
  ASSERT_EQ(AddQueue(printerName_, driverName_), kOk);
  ASSERT_EQ(spooler().SetDefaultPrinter(printerName_), kOk);
  std::string now;
  ASSERT_EQ(spooler().GetDefaultPrinter(now), kOk);
  EXPECT_EQ(now, printerName_);
  // A printer name that does not exist cannot become the default.
  EXPECT_EQ(spooler().SetDefaultPrinter(Unique("Velmora No Such Printer")), platform::kErrorInvalidPrinterName);
  // The queue itself is deleted by the fixture's clean-up.
  if (hadDefault) spooler().SetDefaultPrinter(before);
}

}  // namespace
}  // namespace velmora::contract
