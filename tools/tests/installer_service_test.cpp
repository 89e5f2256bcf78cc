// The installer service on simulated machines: a printer of the package plugged into
// another USB socket gets its queue back, and nothing else is touched.
#include <functional>

#include "installer_service/installer_service.h"
#include "tools_fixture.h"

namespace velmora::tools::testing {
namespace {

// The service's own path, passed as the program name when it is run.
constexpr const char* kService = "C:\\Work\\Drivers\\DrvInstallerSvc.exe";
// Two nodes of the same label model, on USB001 and USB002.
const std::string kOld = "USBPRINT\\ACMEACMELABEL\\7&1&0&USB001";
const std::string kNew = "USBPRINT\\ACMEACMELABEL\\7&2&0&USB002";

// A spooler with five USB ports and three drivers; the queue and device elements are inserted as
// given.
std::string Machine(const std::string& printers, const std::string& devices) {
  return R"(<machine>
  <spooler>
    <ports>
      <port name="USB001" monitor="USB Monitor"/><port name="USB002" monitor="USB Monitor"/>
      <port name="USB003" monitor="USB Monitor"/><port name="USB004" monitor="USB Monitor"/>
      <port name="USB005" monitor="USB Monitor"/>
    </ports>
    <drivers><driver name="AcmeLabel"/><driver name="AcmeReceipt"/><driver name="Generic Text"/></drivers>
    <printers>)" + printers + R"(</printers>
  </spooler>
  <devices>)" + devices + R"(</devices>
</machine>)";
}

std::string Queue(const std::string& name, const std::string& port, const std::string& driver = "AcmeLabel") {
  return "<printer name=\"" + name + "\" port=\"" + port + "\" driver=\"" + driver + "\"/>";
}

// Devices are of the label model unless a hardware id is given.
std::string Device(const std::string& instanceId, const std::string& port, bool present,
                   const std::string& hardwareId = kLabelId) {
  return "<device instanceId=\"" + instanceId + "\" hardwareId=\"" + hardwareId + "\" port=\"" + port +
         "\" present=\"" + (present ? "true" : "false") + "\"/>";
}

class InstallerServiceTest : public ToolsTest {
 protected:
  // Runs one scan directly and returns each move as "printer: from -> to", in the order
  // ScanAndMoveQueues reports them.
  std::vector<std::string> Scan() {
    PackageModels models;
    models.Load(kDrivers);
    std::vector<QueueMove> moves;
    NullToolOutput log;
    EXPECT_EQ(ScanAndMoveQueues(models, moves, log), platform::kOk);
    std::vector<std::string> text;
    for (const QueueMove& m : moves) text.push_back(m.printer + ": " + m.fromPort + " -> " + m.toPort);
    return text;
  }
};

// Only Label moves, because its device on USB001 is gone and a label printer is present on USB002.
// Receipt's device is gone too, but no receipt printer arrived. The LPT1: queue, the Generic Text
// queue and the generic device on USB005 are left as they are.
TEST_F(InstallerServiceTest, AQueueFollowsItsPrinterToAnotherSocketAndUnrelatedQueuesStay) {
  Load(Machine(Queue("Label", "USB001") + Queue("Receipt", "USB003", "AcmeReceipt") + Queue("On LPT", "LPT1:") +
                   Queue("Text", "USB004", "Generic Text"),
               Device(kOld, "USB001", false) + Device(kNew, "USB002", true) +
                   Device("USBPRINT\\ACMEACMERECEIPT\\7&3&0&USB003", "USB003", false, kReceiptId) +
                   Device("USBPRINT\\GENERIC\\7&5&0&USB005", "USB005", true, "USBPRINT\\GenericText55")));

  EXPECT_EQ(Run(std::string("\"") + kService + "\" /scan"), 0u) << output;
  EXPECT_NE(output.find("moved \"Label\" from USB001 to USB002"), std::string::npos) << output;
  EXPECT_EQ(PrinterNames(), (std::vector<std::string>{"Label@USB002", "Receipt@USB003", "On LPT@LPT1:",
                                                      "Text@USB004"}));
  // The moved queue's PnPData now names the new device and keeps the label hardware id.
  EXPECT_EQ(PnPData("Label", "DeviceInstanceId"), kNew);
  EXPECT_EQ(PnPData("Label", "HardwareId"), kLabelId);
  // Once moved, there is nothing left to do.
  EXPECT_TRUE(Scan().empty());
}

// Each case lists the expected moves. In the last case Label takes USB002, and Label 2, whose port
// USB003 has no device, takes USB005. Label 3 stays because its device on USB004 is present.
TEST_F(InstallerServiceTest, OnlyAnUnusedPortOfAnArrivedPrinterTakesAQueueWhoseDeviceIsGone) {
  const struct {
    const char* what;
    std::string printers;
    std::string devices;
    std::vector<std::string> moves;
  } cases[] = {
      {"the new port has a queue already", Queue("Label", "USB001") + Queue("Label (Copy 1)", "USB002"),
       Device(kOld, "USB001", false) + Device(kNew, "USB002", true), {}},
      {"the old device is still there", Queue("Label", "USB001"),
       Device(kOld, "USB001", true) + Device(kNew, "USB002", true), {}},
      {"another model arrived", Queue("Label", "USB001"),
       Device(kOld, "USB001", false) + Device(kNew, "USB002", true, kReceiptId), {}},
      {"a printer the package does not know arrived", Queue("Label", "USB001"),
       Device(kOld, "USB001", false) + Device(kNew, "USB002", true, "USBPRINT\\Someone99"), {}},
      {"a pooled queue is not moved", Queue("Label", "USB001,USB003"), Device(kNew, "USB002", true), {}},
      {"two printers moved, two queues follow in order",
       Queue("Label", "USB001") + Queue("Label 2", "USB003") + Queue("Label 3", "USB004"),
       Device(kOld, "USB001", false) + Device(kNew, "USB002", true) +
           Device("USBPRINT\\ACMEACMELABEL\\7&5&0&USB005", "USB005", true) +
           Device("USBPRINT\\ACMEACMELABEL\\7&4&0&USB004", "USB004", true),
       {"Label: USB001 -> USB002", "Label 2: USB003 -> USB005"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Load(Machine(c.printers, c.devices));
    EXPECT_EQ(Scan(), c.moves);
  }
}

// Service events from a script: each wait is recorded and answered by the next step,
// which may change the machine first.
class ScriptedEvents final : public ServiceEvents {
 public:
  // change runs just before event is returned, so the machine is altered while the service is
  // waiting.
  struct Step {
    std::function<void()> change;
    ServiceEvent event;
  };
  explicit ScriptedEvents(std::vector<Step> steps) : steps_(std::move(steps)) {}
  // Every call records its timeout, including the call after the script ends, which answers Stop.
  ServiceEvent Wait(uint32_t ms) override {
    waits.push_back(ms);
    if (next_ == steps_.size()) return ServiceEvent::Stop;
    Step& step = steps_[next_++];
    if (step.change) step.change();
    return step.event;
  }
  std::vector<uint32_t> waits;

 private:
  std::vector<Step> steps_;
  size_t next_ = 0;
};

TEST_F(InstallerServiceTest, TheRunningServiceScansAtStartAfterArrivalsSettleAndEachPollPeriod) {
  Load(Machine(Queue("Label", "USB001"), Device(kOld, "USB001", true)));
  std::vector<std::string> seen;  // the queue's port at each wait
  auto port = [&] { seen.push_back(Printer("Label")->portName); };
  auto replug = [&] {
    port();
    auto lock = tm.machine().Lock();
    State().devices[0].present = false;
    sim::SimDevice arrived;
    arrived.instanceId = kNew;
    arrived.hardwareId = kLabelId;
    arrived.port = "USB002";
    State().devices.push_back(arrived);
  };
  auto rescan = [&] {
    port();
    Current().deviceInstall->RescanDevices();
  };
  // The start scan leaves the queue on USB001 because its device is present, then the service
  // waits the 30000 poll. The first arrival starts a 1500 settle wait, and a second arrival starts
  // another. The quiet timeout runs the scan that moves the queue, so the later steps see USB002.
  ScriptedEvents events({{replug, ServiceEvent::DeviceArrival},  // unplugged and plugged into another socket
                         {port, ServiceEvent::DeviceArrival},    // a second arrival within the settle time
                         {rescan, ServiceEvent::TimeOut},        // quiet: the scan follows
                         {port, ServiceEvent::TimeOut},          // the poll period
                         {port, ServiceEvent::Stop}});
  ServiceTimings timings;
  timings.pollMs = 30000;
  timings.settleMs = 1500;
  NullToolOutput log;
  EXPECT_EQ(InstallerServiceRun(kService, events, log, timings), 0u);
  EXPECT_EQ(events.waits, (std::vector<uint32_t>{30000, 1500, 1500, 30000, 30000}));
  EXPECT_EQ(seen, (std::vector<std::string>{"USB001", "USB001", "USB001", "USB002", "USB002"}));
}

TEST_F(InstallerServiceTest, AStopWhileArrivalsSettleEndsTheServiceWithoutAScan) {
  Load(Machine(Queue("Label", "USB001"), Device(kOld, "USB001", false) + Device(kNew, "USB002", true)));
  // The scan at the start moves the queue; put it back to see that no second scan runs.
  auto back = [&] {
    platform::PrinterHandle h = 0;
    ASSERT_EQ(Current().spooler->OpenPrinter("Label", platform::kPrinterAllAccess, 0, h), platform::kOk);
    platform::PrinterInfo2 info = *Printer("Label");
    info.portName = "USB001";
    info.securityDescriptor.clear();
    EXPECT_EQ(Current().spooler->SetPrinter(h, info), platform::kOk);
    Current().spooler->ClosePrinter(h);
  };
  // The start scan moves the queue to USB002, back returns it to USB001, and the arrival opens a
  // settle wait. The Stop during that wait ends the service without a scan, so the queue stays on
  // USB001.
  ScriptedEvents events({{back, ServiceEvent::DeviceArrival}, {nullptr, ServiceEvent::Stop}});
  NullToolOutput log;
  EXPECT_EQ(InstallerServiceRun(kService, events, log), 0u);
  // No timings were given, so these are the defaults: a 60000 poll wait, then a 2000 settle wait.
  EXPECT_EQ(events.waits, (std::vector<uint32_t>{60000, 2000}));
  EXPECT_EQ(Printer("Label")->portName, "USB001");
}

}  // namespace
}  // namespace velmora::tools::testing
