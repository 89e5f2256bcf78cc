// The custom port page and its port monitor dialog: which ports are listed for the
// parallel/serial and custom kinds, the ticked port, and adding, deleting and
// configuring ports through the spooler.
#include "device_pages_fixture.h"
#include "platform/errors.h"
#include "platform/system.h"
#include "pages/setup/dlg_port_monitor_list.h"
#include "pages/setup/form_custom_port.h"

namespace velmora::wizard::test {
namespace {

// Fixture for the custom port page; the helpers read kCustomPortGrid by 1-based row, with the port
// name in column 1.
class CustomPortTest : public DevicePagesTest {
 protected:
  CFormCustomPort& Ports() { return Page<CFormCustomPort>(); }
  // Adds a port to the simulated spooler under the machine lock; the monitor also serves as the
  // description, and the default type 3 renders as "+w+r".
  void AddSpoolerPort(const std::string& name, const std::string& monitor = "Local Port", uint32_t type = 3) {
    auto lock = tm.machine().Lock();
    platform::PortInfo2 p;
    p.portName = name;
    p.monitorName = monitor;
    p.description = monitor;
    p.portType = type;
    tm.machine().State().spooler.ports.push_back(p);
  }
  // Rows run from 1 through rows.size(), hence the inclusive bound.
  std::vector<std::string> Column(int column) {
    std::vector<std::string> out;
    const auto grid = drv->ReadGrid(kCustomPortGrid);
    for (int row = 1; row <= static_cast<int>(grid.rows.size()); ++row) out.push_back(grid.Text(row, column));
    return out;
  }
  std::vector<std::string> Ticked() {
    std::vector<std::string> out;
    const auto grid = drv->ReadGrid(kCustomPortGrid);
    for (int row : grid.CheckedRows()) out.push_back(grid.Text(row, 1));
    return out;
  }
  // Returns the 1-based row holding `port`, or -1 when it is not listed, so Listed tests for a
  // positive row.
  int RowOf(const std::string& port) {
    const auto ports = Column(1);
    for (size_t i = 0; i < ports.size(); ++i)
      if (ports[i] == port) return static_cast<int>(i) + 1;
    return -1;
  }
  bool Listed(const std::string& port) { return RowOf(port) > 0; }
  // The port kind is stored on op before the window opens and the page is entered, so Enter lists
  // the ports for that kind.
  void EnterPorts(int32_t kind) {
    op.SetupPortType = kind;
    Open();
    Ports().Enter();
  }
};

// Bits 1, 2, 4 and 8 map to "+w", "+r", "+d" and "+n" in that order: 12 is 4|8 and gives "+d+n",
// while 0x10 matches no flag and gives "".
TEST(CustomPortTypeText, FlagsInTheirOrder) {
  const struct {
    uint32_t type;
    const char* text;
  } cases[] = {{0, ""}, {1, "+w"}, {2, "+r"}, {3, "+w+r"}, {4, "+d"}, {8, "+n"}, {12, "+d+n"}, {15, "+w+r+d+n"},
               {0x10, ""}};
  for (const auto& c : cases) EXPECT_EQ(PortTypeText(c.type), c.text) << c.type;
}

// The match ignores case ("com7:", "Lpt9:") but rejects "CO:" and "XCOM1:"; LPT1: and COM4: are
// listed without being added here.
TEST_F(CustomPortTest, TheParallelSerialKindListsLptAndComInAnyCaseAndNotFile) {
  AddSpoolerPort("com7:");
  AddSpoolerPort("Lpt9:");
  AddSpoolerPort("CO:");
  AddSpoolerPort("XCOM1:");
  EnterPorts(base::kPortParallelSerial);
  EXPECT_EQ(Current(), "form_custom_port");
  EXPECT_TRUE(Listed("com7:"));
  EXPECT_TRUE(Listed("Lpt9:"));
  EXPECT_TRUE(Listed("LPT1:"));
  EXPECT_TRUE(Listed("COM4:"));
  EXPECT_FALSE(Listed("FILE:"));
  EXPECT_FALSE(Listed("CO:"));
  EXPECT_FALSE(Listed("XCOM1:"));
  EXPECT_FALSE(Listed("nul:"));
  // No port chosen, and "FILE:" is not offered: nothing is ticked or taken.
  EXPECT_TRUE(Ticked().empty());
  EXPECT_EQ(op.selection.portName, "");
}

// Columns hold port, monitor, type text and description; write plus net-attached renders as
// "+w+n". The port manager button stays hidden for this kind.
TEST_F(CustomPortTest, TheCustomKindListsEveryPortWithMonitorTypeAndDescription) {
  AddSpoolerPort("10.0.0.5", "Standard TCP/IP Port", platform::kPortTypeWrite | platform::kPortTypeNetAttached);
  EnterPorts(base::kPortCustom);
  const int tcp = RowOf("10.0.0.5");
  ASSERT_GT(tcp, 0);
  const auto grid = drv->ReadGrid(kCustomPortGrid);
  EXPECT_EQ(grid.Text(tcp, 2), "Standard TCP/IP Port");
  EXPECT_EQ(grid.Text(tcp, 3), "+w+n");
  EXPECT_EQ(grid.Text(tcp, 4), "Standard TCP/IP Port");
  const int lpt = RowOf("LPT1:");
  EXPECT_EQ(grid.Text(lpt, 2), "Local Port");
  EXPECT_EQ(grid.Text(lpt, 3), "+w+r");
  EXPECT_TRUE(Listed("FILE:"));
  EXPECT_TRUE(Listed("nul:"));
  EXPECT_EQ(grid.columns.size(), 5u);
  EXPECT_EQ(grid.columns[1].text, "端口");
  EXPECT_EQ(grid.columns[4].text, "描述");
  EXPECT_FALSE(drv->State("btn_port_manager").visible);
}

// Which row is ticked when the page opens, by the port the selection names.
TEST_F(CustomPortTest, TheSelectionsPortIsTickedAndFileWhenThereIsNone) {
  // Under the custom kind an empty selection ticks "FILE:" and takes it. "com2:" ticks nothing yet
  // keeps the selection, and "FILE:" under parallel/serial ticks nothing because that kind does
  // not list it.
  const struct {
    int32_t kind;
    const char* chosen;
    std::vector<std::string> ticked;
    const char* selectionAfter;
  } cases[] = {
      {base::kPortCustom, "", {"FILE:"}, "FILE:"},
      {base::kPortCustom, "COM2:", {"COM2:"}, "COM2:"},
      {base::kPortCustom, "com2:", {}, "com2:"},  // the selection's port compares exactly
      {base::kPortParallelSerial, "COM2:", {"COM2:"}, "COM2:"},
      {base::kPortParallelSerial, "FILE:", {}, "FILE:"},
  };
  // Each round closes the frame so the next EnterPorts opens a fresh window.
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.chosen) + " kind " + std::to_string(c.kind));
    op.selection.portName = c.chosen;
    EnterPorts(c.kind);
    EXPECT_EQ(Ticked(), c.ticked);
    EXPECT_EQ(op.selection.portName, c.selectionAfter);
    CloseFrame();
  }
}

// The first click is on column 2 and the second on column 0; both leave only COM3: ticked, and a
// click on another row moves the single tick there.
TEST_F(CustomPortTest, AClickTicksThatRowAloneAndChoosesItsPort) {
  EnterPorts(base::kPortCustom);
  ASSERT_TRUE(drv->ClickGridRow(kCustomPortGrid, RowOf("COM3:"), 2)) << drv->LastError();
  EXPECT_EQ(Ticked(), std::vector<std::string>{"COM3:"});
  EXPECT_EQ(op.selection.portName, "COM3:");
  ASSERT_TRUE(drv->ClickGridRow(kCustomPortGrid, RowOf("COM3:"), 0));
  EXPECT_EQ(Ticked(), std::vector<std::string>{"COM3:"});  // ticks, never unticks
  ASSERT_TRUE(drv->ClickGridRow(kCustomPortGrid, RowOf("LPT2:")));
  EXPECT_EQ(Ticked(), std::vector<std::string>{"LPT2:"});
  EXPECT_EQ(op.selection.portName, "LPT2:");
}

// Message boxes accumulate across both clicks: index 0 is the cancelled confirmation, 1 is the
// second confirmation and 2 is the success report.
TEST_F(CustomPortTest, DeletingAPortAsksDeletesAndRefills) {
  AddSpoolerPort("SPARE:");
  EnterPorts(base::kPortCustom);
  ASSERT_TRUE(drv->ClickGridRow(kCustomPortGrid, RowOf("SPARE:")));

  // Cancel: nothing happens.
  drv->AnswerNextMessageBox(platform::kIdCancel);
  ASSERT_TRUE(drv->Click("btn_delete_port"));
  ASSERT_EQ(drv->MessageBoxes().size(), 1u);
  EXPECT_EQ(drv->MessageBoxes()[0].text, "是否删除端口: SPARE: ?");
  EXPECT_EQ(drv->MessageBoxes()[0].caption, "Velmora");
  EXPECT_EQ(drv->MessageBoxes()[0].flags, platform::kMbOkCancel);
  EXPECT_TRUE(Listed("SPARE:"));

  // OK: the port goes, the page says so and lists the ports again.
  drv->AnswerNextMessageBox(platform::kIdOk);
  ASSERT_TRUE(drv->Click("btn_delete_port"));
  ASSERT_EQ(drv->MessageBoxes().size(), 3u);
  EXPECT_EQ(drv->MessageBoxes()[2].text, "删除端口: SPARE: 成功.");
  EXPECT_FALSE(Listed("SPARE:"));
  std::vector<platform::PortInfo2> ports;
  // The spooler itself is queried as well, not only the grid, to confirm that the port was really
  // removed.
  ASSERT_EQ(platform::Current().spooler->EnumPorts(ports), platform::kOk);
  for (const auto& p : ports) EXPECT_NE(p.portName, "SPARE:");
  // The selection no longer names the port that is gone: "FILE:" is ticked again.
  EXPECT_EQ(op.selection.portName, "FILE:");
  EXPECT_EQ(Ticked(), std::vector<std::string>{"FILE:"});
}

// The queue made by AddQueues uses LPT1:, so the delete fails; the second box carries code 170
// with the system text for kErrorBusy.
TEST_F(CustomPortTest, APortInUseIsNotDeletedAndTheErrorIsShown) {
  AddQueues(1);  // on LPT1:
  EnterPorts(base::kPortCustom);
  ASSERT_TRUE(drv->ClickGridRow(kCustomPortGrid, RowOf("LPT1:")));
  drv->AnswerNextMessageBox(platform::kIdOk);
  ASSERT_TRUE(drv->Click("btn_delete_port"));
  ASSERT_EQ(drv->MessageBoxes().size(), 2u);
  const std::string expected = "删除端口: LPT1: 失败. 错误码: 170. 错误描述: " +
                               platform::Current().system->ErrorText(platform::kErrorBusy) + ".";
  EXPECT_EQ(drv->MessageBoxes()[1].text, expected);
  EXPECT_TRUE(Listed("LPT1:"));
}

// With nothing ticked, both buttons show no message box and open no spooler dialog; once COM1: is
// ticked, Configure opens one with a non-zero owner window.
TEST_F(CustomPortTest, WithoutATickedPortDeleteAndConfigureDoNothing) {
  EnterPorts(base::kPortParallelSerial);  // "FILE:" is not offered, so nothing is ticked
  ASSERT_TRUE(Ticked().empty());
  ASSERT_TRUE(drv->Click("btn_delete_port"));
  ASSERT_TRUE(drv->Click("btn_configure_port"));
  EXPECT_TRUE(drv->MessageBoxes().empty());
  EXPECT_TRUE(tm.machine().SpoolerDialogs().empty());

  ASSERT_TRUE(drv->ClickGridRow(kCustomPortGrid, RowOf("COM1:")));
  ASSERT_TRUE(drv->Click("btn_configure_port"));
  EXPECT_EQ(tm.machine().SpoolerDialogs(), std::vector<std::string>{"ConfigurePort|COM1:"});
  EXPECT_NE(tm.machine().SpoolerDialogOwners().at(0), 0u);
}

// The add-port dialog: the page lists the ports again only when a port was added. A
// port that appears behind the page's back shows whether it did.
TEST_F(CustomPortTest, TheAddPortDialogRefillsThePageWhenAPortWasAdded) {
  // A port added behind the page's back appears only if the page refills; AnswerSpoolerDialogs
  // sets whether the simulated AddPort dialog confirms and which port it adds.
  const struct {
    bool confirm;
    bool refilled;
  } cases[] = {{false, false}, {true, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.confirm);
    EnterPorts(base::kPortCustom);
    AddSpoolerPort(c.confirm ? "BEHIND1:" : "BEHIND2:");
    tm.machine().AnswerSpoolerDialogs(c.confirm, c.confirm ? "NEWPORT1:" : "");
    const size_t dialogsBefore = tm.machine().SpoolerDialogs().size();
    std::vector<std::string> monitors;
    // Finds the "Local Port" row (0 if absent), ticks it through column 0, asks to add a port,
    // then closes the dialog with Cancel.
    drv->OnNextModal([&](ui::Window& dialog) {
      const auto grid = drv->ReadGrid(kPortMonitorGrid, &dialog);
      for (int row = 1; row <= static_cast<int>(grid.rows.size()); ++row) monitors.push_back(grid.Text(row, 1));
      int local = 0;
      for (size_t i = 0; i < monitors.size(); ++i)
        if (monitors[i] == "Local Port") local = static_cast<int>(i) + 1;
      EXPECT_TRUE(drv->ClickGridRow(kPortMonitorGrid, local, 0, &dialog)) << drv->LastError();
      EXPECT_TRUE(drv->Click("btn_add_port", &dialog)) << drv->LastError();
      EXPECT_TRUE(drv->Click("btn_cancel", &dialog)) << drv->LastError();
    });
    ASSERT_TRUE(drv->Click("btn_add_port")) << drv->LastError();
    EXPECT_NE(std::find(monitors.begin(), monitors.end(), "Local Port"), monitors.end());
    // Exactly one new spooler dialog must have opened, and it must be AddPort for the ticked
    // monitor.
    ASSERT_EQ(tm.machine().SpoolerDialogs().size(), dialogsBefore + 1);
    EXPECT_EQ(tm.machine().SpoolerDialogs().back(), "AddPort|Local Port");
    EXPECT_EQ(Listed(c.confirm ? "BEHIND1:" : "BEHIND2:"), c.refilled);
    EXPECT_EQ(Listed("NEWPORT1:"), c.confirm);
    EXPECT_TRUE(drv->Failures().empty()) << ::testing::PrintToString(drv->Failures());
    CloseFrame();
  }
}

// With no monitor ticked, the add button opens no spooler dialog, so the confirmed answer is never
// used.
TEST_F(CustomPortTest, WithoutATickedMonitorTheDialogAddsNothing) {
  EnterPorts(base::kPortCustom);
  tm.machine().AnswerSpoolerDialogs(true, "NEWPORT2:");
  drv->OnNextModal([&](ui::Window& dialog) {
    EXPECT_TRUE(drv->Click("btn_add_port", &dialog));
    EXPECT_TRUE(drv->Click("btn_cancel", &dialog));
  });
  ASSERT_TRUE(drv->Click("btn_add_port"));
  EXPECT_TRUE(tm.machine().SpoolerDialogs().empty());
  EXPECT_FALSE(Listed("NEWPORT2:"));
}

// Enter is called again after each move so that the next button acts on this page; Cancel destroys
// the frame, and ResetQuit clears the quit request that destruction leaves.
TEST_F(CustomPortTest, BackNextAndCancel) {
  EnterPorts(base::kPortCustom);
  ASSERT_TRUE(drv->Click("btn_form_custom_port_next"));
  EXPECT_EQ(Current(), "form_printer_name");
  Ports().Enter();
  ASSERT_TRUE(drv->Click("btn_form_custom_port_pre"));
  EXPECT_EQ(Current(), "form_custom_printer_mode");
  Ports().Enter();
  ASSERT_TRUE(drv->Click("btn_form_custom_port_cancel"));
  drv->Pump();
  EXPECT_FALSE(frame->IsCreated());
  drv->toolkit().ResetQuit();
}

}  // namespace
}  // namespace velmora::wizard::test
