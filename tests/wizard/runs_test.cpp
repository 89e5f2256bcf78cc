// The runs on a simulated machine, each through the modal loading dialog whose loop
// really runs the operation worker: a setup that finishes the queue (name, default
// printer, buttons, completion line), the device installer's queue renamed, failing
// installs, the model's own test page, the finish page's buttons, the update and delete
// runs through their entry points, and the loading dialog while its worker runs.
#include <chrono>
#include <future>
#include <mutex>
#include <thread>

#include "base/report.h"
#include "engine/installer_service.h"
#include "platform/sim/machine.h"
#include "platform/sim/services/services_state.h"
#include "platform/sim/services/sim_services.h"
#include "runs_fixture.h"
#include "wizard/dialogs/dlg_loading.h"
#include "wizard/runs.h"

namespace velmora::wizard::test {
namespace {

const std::vector<std::string> kHomeAndClose = {"btn_form_setup_first", "btn_form_setup_cancel"};
const std::vector<std::string> kAllButtons = {"btn_form_setup_first", "btn_form_setup_printer_document_properties",
                                              "btn_form_setup_printer_device_properties",
                                              "btn_form_setup_print_test_page", "btn_form_setup_cancel"};

// The version of an installed driver (four 16-bit parts), 0 when it is not installed.
uint64_t DriverVersion(const std::string& name) {
  std::vector<platform::DriverInfo> drivers;
  platform::Current().spooler->EnumPrinterDrivers("all", 6, drivers);
  for (const auto& d : drivers)
    if (d.name == name) return d.driverVersion;
  return 0;
}

TEST_F(RunsTest, UsbSetupRunFinishesTheQueueAtOnce) {
  const struct {
    const char* language;
    const char* title;
    const char* defaultSet;
    const char* completed;
  } cases[] = {
      {"", "正在安装打印机", "已设置为默认打印机.", "安装完成."},
      {"English", "Installing printer", "Set as default printer.", "Installation completed."},
  };
  PlugPrinter();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    base::LoadStringTable({});
    if (*c.language) UseLanguage(c.language);
    const std::string name = std::string("Front Desk ") + c.title;
    Select("ModelA", base::kPortUsb, "USB001");
    OpenAtNamePage();
    ASSERT_TRUE(drv->Type("text_printer_name", name));
    ASSERT_TRUE(drv->Click("btn_form_printer_name_next"));

    // The run went through the summary to the finish page and the dialog is gone.
    EXPECT_EQ(frame->CurrentPage(), "form_setup_end");
    EXPECT_TRUE(drv->backend().ModalStack().empty());
    EXPECT_TRUE(frame->IsEnabled());
    EXPECT_EQ(Shown("text_form_setup_end_title"), c.title);
    EXPECT_EQ(base::TheSwitches().operationSuccess, 1);
    // The queue on the printer's port, named and made the default as chosen.
    std::optional<platform::PrinterInfo2> p = Printer(name);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->portName, "USB001");
    EXPECT_EQ(p->driverName, "ModelA");
    EXPECT_EQ(DefaultPrinter(), name);
    EXPECT_EQ(EndPage().FinishedPrinter(), name);
    EXPECT_EQ(FinishButtons(), kAllButtons);
    // The engine's lines, then the default printer and the completion in blue.
    std::vector<std::string> lines = ViewLines();
    ASSERT_GE(lines.size(), 3u) << ViewText();
    EXPECT_EQ(lines[lines.size() - 2], c.defaultSet);
    EXPECT_EQ(lines.back(), c.completed);
    EXPECT_EQ(ColorOfLine(c.completed), base::kColorSuccess);
    EXPECT_EQ(ColorOfLine(c.defaultSet), base::kColorSuccess);
  }
}

TEST_F(RunsTest, TheDeviceInstallersQueueGetsTheChosenName) {
  SignCatalogues();
  PlugPrinter();
  Select("ModelA", base::kPortUsb, "USB001");
  OpenAtNamePage();
  ASSERT_TRUE(drv->Type("text_printer_name", "Packing"));
  ASSERT_TRUE(drv->Click("chk_set_default_printer"));  // not the default printer
  ASSERT_TRUE(drv->Click("btn_form_printer_name_next"));

  EXPECT_EQ(base::TheSwitches().operationSuccess, 1) << ViewText();
  // Plug and Play named the queue after the model; the finish renamed it.
  EXPECT_FALSE(Printer("ModelA"));
  std::optional<platform::PrinterInfo2> p = Printer("Packing");
  ASSERT_TRUE(p);
  EXPECT_EQ(p->portName, "USB001");
  EXPECT_NE(DefaultPrinter(), "Packing");
  EXPECT_EQ(FinishButtons(), kAllButtons);
  std::vector<std::string> lines = ViewLines();
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(), "安装完成.");
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "已设置为默认打印机."), 0);
}

TEST_F(RunsTest, AFailedInstallLeavesTheEnginesLinesAndOnlyHomeAndClose) {
  const struct {
    const char* what;
    bool driverSet;  // the package carries the driver set
    const char* port;
    const char* lastLineStart;
  } cases[] = {
      // First: with its driver installed, the model would install from the spooler's copy.
      {"a package without the driver set", false, "USB001", "安装驱动程序失败"},
      {"a port the machine does not have", true, "USB009", "添加打印机: Broken. 失败. 错误码: 1796."},
  };
  PlugPrinter();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SetPackage(RunsPackage("1.2.3.40", c.driverSet));
    Select("ModelA", base::kPortUsb, c.port);
    OpenAtNamePage();
    ASSERT_TRUE(drv->Type("text_printer_name", "Broken"));
    ASSERT_TRUE(drv->Click("btn_form_printer_name_next"));

    EXPECT_EQ(frame->CurrentPage(), "form_setup_end");
    EXPECT_EQ(base::TheSwitches().operationSuccess, 0);
    EXPECT_FALSE(Printer("Broken"));
    EXPECT_EQ(FinishButtons(), kHomeAndClose);
    EXPECT_EQ(EndPage().FinishedPrinter(), "");
    std::vector<std::string> lines = ViewLines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back().rfind(c.lastLineStart, 0), 0u) << ViewText();
    EXPECT_EQ(ColorOfLine(lines.back()), base::kColorFailure);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "安装完成."), 0);
    EXPECT_NE(DefaultPrinter(), "Broken");
  }
}

TEST_F(RunsTest, AModelThatPrintsItsOwnTestPageNeverShowsTheTestPageButton) {
  const struct {
    const char* modelAttrs;
    const char* mfrAttrs;
    bool testPage;
  } cases[] = {
      {"", "", true},
      {R"(customprinttestpage="1")", "", false},
      {R"(customprinttestpage="true")", "", false},
      {"", R"(customprinttestpage="Yes")", false},
      {R"(customprinttestpage="0")", R"(customprinttestpage="1")", true},
      {R"(customprinttestpage="no")", "", true},
  };
  Open();
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.modelAttrs << " / " << c.mfrAttrs);
    LoadCatalogue(c.modelAttrs, c.mfrAttrs);
    Select("ModelA", base::kPortCustom, "LPT1:");
    OpenAtNamePage();
    ASSERT_TRUE(drv->Type("text_printer_name", "Label " + std::to_string(++n)));
    ASSERT_TRUE(drv->Click("btn_form_printer_name_next"));
    ASSERT_TRUE(drv->Click("btn_form_setup_prepare_next"));
    ASSERT_EQ(base::TheSwitches().operationSuccess, 1);
    EXPECT_TRUE(Visible("btn_form_setup_printer_document_properties"));
    EXPECT_TRUE(Visible("btn_form_setup_printer_device_properties"));
    EXPECT_EQ(Visible("btn_form_setup_print_test_page"), c.testPage);
    // Entering the finish page again hides the printer's buttons.
    EndPage().Enter();
    EXPECT_EQ(FinishButtons(), kHomeAndClose);
    EXPECT_EQ(EndPage().FinishedPrinter(), "");
  }
}

TEST_F(RunsTest, TheFinishPagesButtonsActOnTheFinishedPrinter) {
  std::mutex lock;
  std::vector<std::string> commands;
  Select("ModelA", base::kPortParallelSerial, "LPT1:");
  OpenAtNamePage();
  ui::Toolkit& toolkit = drv->toolkit();
  const ui::WindowHandle window = frame->Handle();
  // The test page's command runs on its own thread; it wakes the window's loop and
  // then records the command (what the test waits for), so the toolkit is no longer
  // used once the test sees it.
  tm.machine().RegisterTool("rundll32.exe", [&lock, &commands, &toolkit, window](const sim::ToolCall& call, sim::Machine&) {
    toolkit.PostTask(window, [](ui::Window&) {});
    std::lock_guard guard(lock);
    commands.push_back(call.commandLine);
    return 0u;
  });
  ASSERT_TRUE(drv->Type("text_printer_name", "Dock \"2\""));
  ASSERT_TRUE(drv->Click("btn_form_printer_name_next"));
  ASSERT_EQ(EndPage().FinishedPrinter(), "Dock \"2\"");

  ASSERT_TRUE(drv->Click("btn_form_setup_printer_document_properties"));
  EXPECT_EQ(tm.machine().SpoolerDialogs(), (std::vector<std::string>{"DocumentProperties|Dock \"2\""}));
  ASSERT_TRUE(drv->Click("btn_form_setup_printer_device_properties"));
  ASSERT_EQ(tm.machine().PrinterCommands().size(), 1u);
  EXPECT_NE(tm.machine().PrinterCommands()[0].find("\\Dock \"2\""), std::string::npos)
      << tm.machine().PrinterCommands()[0];
  ASSERT_TRUE(drv->Click("btn_form_setup_print_test_page"));
  ASSERT_TRUE(drv->PumpUntil([&] {
    std::lock_guard guard(lock);
    return !commands.empty();
  }));
  {
    std::lock_guard guard(lock);
    EXPECT_EQ(commands[0], "rundll32 printui.dll,PrintUIEntry /k /q /n \"Dock \\\"2\\\"\"");
  }

  // Home starts a new pass; the finish page keeps nothing for the next.
  ASSERT_TRUE(drv->Click("btn_form_setup_first"));
  EXPECT_EQ(frame->CurrentPage(), "form_main");
  ASSERT_TRUE(frame->SelectPage("form_setup_end"));
  ASSERT_TRUE(drv->Click("btn_form_setup_cancel"));
  EXPECT_EQ(drv->toolkit().Run(), 0);
  EXPECT_FALSE(frame->IsCreated());
  drv->toolkit().ResetQuit();
}

TEST_F(RunsTest, UpdateRunWritesTheDriverOfThePackageAgain) {
  Select("ModelA", base::kPortCustom, "LPT1:");
  OpenAtNamePage();
  ASSERT_TRUE(drv->Type("text_printer_name", "Label"));
  ASSERT_TRUE(drv->Click("btn_form_printer_name_next"));
  ASSERT_TRUE(drv->Click("btn_form_setup_prepare_next"));
  ASSERT_TRUE(Printer("Label"));
  EXPECT_EQ(DriverVersion("ModelA"), (uint64_t{1} << 48) | (uint64_t{2} << 32) | (uint64_t{3} << 16) | 40u);

  // A newer package; the update page has set the title and the printers.
  SetPackage(RunsPackage("2.0.0.1"));
  EndPage().SetTitle("Upgrading");
  op.printersToUpdate = {"Label"};
  op.selection = catalogue::DriverModelRecord{};  // the update does not use the selection
  frame->SelectPage("form_main");
  UpdateRun(*frame);
  drv->Pump();

  EXPECT_EQ(frame->CurrentPage(), "form_setup_end");
  EXPECT_EQ(Shown("text_form_setup_end_title"), "Upgrading");
  EXPECT_EQ(DriverVersion("ModelA"), (uint64_t{2} << 48) | 1u);
  EXPECT_EQ(ViewLines(), (std::vector<std::string>{"安装打印机驱动成功: ModelA. ", "升级打印机驱动成功: Label. "}))
      << ViewText();
  EXPECT_EQ(ColorOfLine("升级打印机驱动成功: Label. "), base::kColorSuccess);
  EXPECT_EQ(base::TheSwitches().operationSuccess, 0);
  EXPECT_EQ(FinishButtons(), kHomeAndClose);
  EXPECT_TRUE(Printer("Label"));
}

TEST_F(RunsTest, DeleteRunRemovesThePrinterAndItsDriver) {
  Select("ModelA", base::kPortCustom, "LPT1:");
  OpenAtNamePage();
  ASSERT_TRUE(drv->Type("text_printer_name", "Label"));
  ASSERT_TRUE(drv->Click("btn_form_printer_name_next"));
  ASSERT_TRUE(drv->Click("btn_form_setup_prepare_next"));
  ASSERT_TRUE(Printer("Label"));
  ASSERT_NE(DriverVersion("ModelA"), 0u);

  op.printersToDelete = {"Label"};
  op.driversToDelete = {"ModelA"};
  frame->SelectPage("form_main");
  DeleteRun(*frame);
  drv->Pump();

  EXPECT_EQ(frame->CurrentPage(), "form_setup_end");
  EXPECT_EQ(Shown("text_form_setup_end_title"), "正在删除打印机");
  EXPECT_FALSE(Printer("Label"));
  EXPECT_EQ(DriverVersion("ModelA"), 0u);
  std::vector<std::string> lines = ViewLines();
  EXPECT_NE(std::find(lines.begin(), lines.end(), "删除打印机: Label. 成功."), lines.end()) << ViewText();
  // The view was cleared: nothing of the setup is left.
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "安装完成."), 0);
  EXPECT_EQ(FinishButtons(), kHomeAndClose);
}

// The setup run prepares the package behind the loading dialog: the installer service,
// slow to stop, is stopped and deleted on the worker while the window goes on handling
// its messages (the dialog's animation advances, a posted task runs), and the run goes
// on once the preparation has ended.
TEST_F(RunsTest, ThePackageIsPreparedOnTheWorkerWhileTheWindowHandlesItsMessages) {
  {
    auto lock = tm.machine().Lock();
    sim::SimService svc;
    svc.name = engine::kInstallerServiceName;
    svc.binaryPath = "\"C:\\Program Files\\Velmora\\DrvInstallerSvc.exe\"";
    svc.state = sim::kServiceRunning;
    svc.stopDelayMs = 36000;
    tm.machine().State().services.push_back(svc);
  }
  // "sc delete" of the service: on which thread, and whether the window answered
  // meanwhile; it waits until the window has shown that it handles messages.
  std::promise<void> inPreparation;
  std::promise<void> windowAnswered;
  std::shared_future<void> answered = windowAnswered.get_future().share();
  std::thread::id scThread;
  bool waitedForTheWindow = false;
  tm.machine().RegisterTool("sc.exe", [&](const sim::ToolCall& call, sim::Machine& machine) {
    scThread = std::this_thread::get_id();
    inPreparation.set_value();
    // A bound on the wait only so that a fault fails instead of hanging the test.
    waitedForTheWindow = answered.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
    return sim::RunServiceControlTool(call, machine);
  });
  std::shared_future<void> preparing = inPreparation.get_future().share();
  PlugPrinter();
  Select("ModelA", base::kPortUsb, "USB001");
  OpenAtNamePage();
  bool scripted = false;
  drv->OnNextModal([&](ui::Window& dialog) {
    scripted = true;
    auto* picture = dialog.Find<ui::AnimPicture>("pic_loading");
    ASSERT_NE(picture, nullptr);
    // The dialog is up before the preparation has ended: the worker is inside it now.
    ASSERT_TRUE(drv->PumpUntil([&] { return preparing.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }));
    // (The worker's waits move the manual clock too: the animation may be further on.)
    const int first = picture->CurrentFrame();
    drv->AdvanceClock(kLoadingFrameDelayMs);
    EXPECT_NE(picture->CurrentFrame(), first);
    bool ran = false;
    drv->toolkit().PostTask(dialog.Handle(), [&](ui::Window&) { ran = true; });
    drv->Pump();
    EXPECT_TRUE(ran);
    windowAnswered.set_value();
  });
  ASSERT_TRUE(drv->Click("btn_form_printer_name_next"));
  EXPECT_TRUE(scripted);
  EXPECT_TRUE(waitedForTheWindow);
  EXPECT_NE(scThread, std::thread::id());
  EXPECT_NE(scThread, std::this_thread::get_id());
  // The service is gone and the install went on.
  {
    auto lock = tm.machine().Lock();
    EXPECT_EQ(tm.machine().State().FindService(engine::kInstallerServiceName), nullptr);
  }
  EXPECT_EQ(base::TheSwitches().operationSuccess, 1);
  EXPECT_EQ(frame->CurrentPage(), "form_setup_end");
  tm.machine().UnregisterTool("sc.exe");
  tm.machine().RegisterTool("sc.exe", sim::RunServiceControlTool);
}

TEST_F(RunsTest, TheLoadingDialogAnimatesAndStaysUntilItsWorkerHasEnded) {
  for (int i = 1; i <= kLoadingFrameCount; ++i) {
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(drv->resources().Read("images/Loading/" + std::to_string(i) + ".png", bytes)) << i;
  }
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  std::promise<void> enter;
  std::shared_future<void> entered = enter.get_future().share();
  std::atomic<int> stepRuns{0};
  engine::RemovalSteps steps;
  steps.UpdateDrivers = [&](engine::OperationState&) {
    ++stepRuns;
    enter.set_value();
    released.wait();
  };
  engine::SetRemovalSteps(steps);
  Open();
  bool scripted = false;
  drv->OnNextModal([&](ui::Window& dialog) {
    scripted = true;
    EXPECT_EQ(dialog.LayoutFile(), kDlgLoadingLayout);
    EXPECT_EQ(dialog.WindowClassName(), "DlgLoading");
    EXPECT_EQ(dialog.ClientSize().cx, 668);
    EXPECT_EQ(dialog.ClientSize().cy, 450);
    EXPECT_TRUE(dialog.HasTransparentBackground());
    EXPECT_TRUE(drv->backend().RealisedTransparent(dialog.Handle()));
    EXPECT_FALSE(frame->IsEnabled());
    auto* picture = dialog.Find<ui::AnimPicture>("pic_loading");
    ASSERT_NE(picture, nullptr);
    std::vector<std::string> frames;
    for (int i = 1; i <= kLoadingFrameCount; ++i) frames.push_back("images\\Loading\\" + std::to_string(i) + ".png");
    EXPECT_EQ(picture->Frames(), frames);
    EXPECT_EQ(picture->FrameDelay(), kLoadingFrameDelayMs);
    EXPECT_TRUE(picture->IsPlaying());
    // Centred, 300 by 300.
    ui::Rect r = picture->GetRect();
    EXPECT_EQ(r.Width(), 300);
    EXPECT_EQ(r.Height(), 300);
    EXPECT_EQ(r.left, (668 - 300) / 2);
    EXPECT_EQ(r.top, (450 - 300) / 2);
    // One frame every 200 ms.
    const int first = picture->CurrentFrame();
    drv->AdvanceClock(kLoadingFrameDelayMs);
    EXPECT_EQ(picture->CurrentFrame(), (first + 1) % kLoadingFrameCount);
    // The worker runs (it has reached its step): nobody else closes the dialog.
    entered.wait();
    dialog.Close(0);
    drv->Pump();
    EXPECT_TRUE(dialog.IsCreated());
    EXPECT_FALSE(dialog.IsModalEnded());
    release.set_value();
  });
  UpdateRun(*frame);
  EXPECT_TRUE(scripted);
  EXPECT_EQ(stepRuns.load(), 1);
  EXPECT_TRUE(drv->backend().ModalStack().empty());
  EXPECT_TRUE(frame->IsEnabled());
  EXPECT_TRUE(drv->Failures().empty()) << drv->Failures()[0];
}

}  // namespace
}  // namespace velmora::wizard::test
