// The main window: page registration and selection, the order in which pages and the
// window see notifications and messages, the title bar, debug mode and the spooler
// check at start-up.
#include <algorithm>
#include <string>
#include <vector>

#include "base/process_state.h"
#include "base/report.h"
#include "base/switches.h"
#include "base/system_facts.h"
#include "base/translate.h"
#include "platform/errors.h"
#include "platform/platform.h"
#include "platform/sim/services/services_state.h"
#include "wizard_fixture.h"

namespace velmora::wizard::test {
namespace {

// Records what a form sees; optionally consumes one message number.
class SpyForm : public ui::Form {
 public:
  SpyForm(std::string name, std::vector<std::string>& log, uint32_t consume = 0)
      : name_(std::move(name)), log_(log), consume_(consume) {}
  void OnClick(const ui::Notify& n) override { log_.push_back(name_ + ":click:" + std::string(n.SenderName())); }
  bool OnWindowMessage(ui::Message& m) override {
    log_.push_back(name_ + ":msg:" + std::to_string(m.id));
    return m.id == consume_;
  }

 private:
  std::string name_;
  std::vector<std::string>& log_;
  uint32_t consume_;
};

TEST_F(WizardTest, PagesAreRegisteredInTableOrderAndBuiltFromTheirLayouts) {
  CMainFrame& f = Open();
  const auto& names = PageNames();
  ASSERT_EQ(names.size(), 25u);
  ASSERT_EQ(f.Forms().size(), 25u);
  auto* tab = f.Find<ui::TabLayout>("tab_main");
  ASSERT_NE(tab, nullptr);
  ASSERT_EQ(tab->ChildCount(), 25);
  for (size_t i = 0; i < names.size(); ++i) {
    auto* page = dynamic_cast<CWizardPage*>(f.Forms()[i]);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->PageName(), names[i]);
    EXPECT_EQ(page->Frame(), &f);
    auto* child = dynamic_cast<ui::ChildLayout*>(tab->ChildAt(static_cast<int>(i)));
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->Name(), names[i]);
    EXPECT_EQ(child->XmlFile(), page->LayoutFile());
  }
  EXPECT_EQ(f.Page("form_printer_tcpmon_special_ip"), f.Forms().back());
  EXPECT_EQ(f.WindowClassName(), "MainFrame");
  EXPECT_EQ(f.ClientSize(), (ui::Size{560, 400}));
  // The window can be resized, never below what its layout needs, which its first
  // size gives.
  EXPECT_TRUE(f.IsResizable());
  ui::Size least = f.MinimumSize();
  EXPECT_GT(least.cx, 0);
  EXPECT_LE(least.cx, 560);
  EXPECT_LE(least.cy, 400);
}

TEST_F(WizardTest, WindowInitShowsTheStartPageVersionAndNoDebugMark) {
  Open();
  EXPECT_EQ(frame->CurrentPage(), "form_main");
  EXPECT_EQ(drv->State("mainframe_label_version").text, "2.0.11.7");
  EXPECT_EQ(drv->State("label_debug").text, "");
  EXPECT_TRUE(drv->State("label_form_main_title").visible);
  EXPECT_FALSE(drv->State("label_form_printer_port_title").visible);
  // The capture runs from the window's initialisation.
  EXPECT_NE(engine::CapturePipe(), nullptr);
  // The tooltips of the title bar.
  const std::pair<const char*, const char*> tips[] = {
      {"windowcontrolpanebtn", "Windows Control Panel"}, {"windowdriverpackagebtn", "Driver Packages"},
      {"windowdeviceinfobtn", "设备列表"}, {"windowlangbtn", "切换语言"}, {"windowaboutbtn", "关于"},
      {"windowminbtn", "最小化"}, {"windowclosebtn", "关闭"}};
  for (const auto& [name, tip] : tips) EXPECT_EQ(drv->State(name).tooltip, tip) << name;
}

TEST_F(WizardTest, PagesAreSelectedByNameInAnyLetterCase) {
  Open();
  const struct {
    const char* asked;
    bool found;
    const char* shown;
  } cases[] = {
      {"form_delete_Printer", true, "form_delete_printer"},
      {"FORM_PRINTER_TCPMON_SPECIAL_IP", true, "form_printer_tcpmon_special_ip"},
      {"form_nothing", false, "form_printer_tcpmon_special_ip"},
      {"", false, "form_printer_tcpmon_special_ip"},
      {"Form_Main", true, "form_main"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(frame->SelectPage(c.asked), c.found) << c.asked;
    EXPECT_EQ(frame->CurrentPage(), c.shown) << c.asked;
    EXPECT_TRUE(drv->State(std::string("label_") + c.shown + "_title").visible) << c.asked;
  }
  // Entering a page selects it.
  frame->Page("form_setup_end")->Enter();
  EXPECT_EQ(frame->CurrentPage(), "form_setup_end");
}

TEST_F(WizardTest, NotificationsReachEveryPageInOrderThenTheWindow) {
  std::vector<std::string> log;
  SpyForm first("first", log), second("second", log, 1126);
  CMainFrame& f = Open();
  f.AddForm(&first);
  f.AddForm(&second);
  f.SetTitleButtonAction("WindowAboutBtn", [&](CMainFrame&) { log.push_back("frame:about"); });

  ASSERT_TRUE(drv->Click("windowaboutbtn")) << drv->LastError();
  EXPECT_EQ(log, (std::vector<std::string>{"first:click:windowaboutbtn", "second:click:windowaboutbtn",
                                            "frame:about"}));

  // A message goes to the forms until one consumes it; one that nobody consumes
  // reaches every form.
  log.clear();
  EXPECT_TRUE(drv->SendWindowMessage(1126));
  EXPECT_FALSE(drv->SendWindowMessage(1132));
  EXPECT_EQ(log, (std::vector<std::string>{"first:msg:1126", "second:msg:1126", "first:msg:1132",
                                            "second:msg:1132"}));

  // Minimise is the frame's own: the forms do not see it.
  log.clear();
  ASSERT_TRUE(drv->Click("windowminbtn")) << drv->LastError();
  EXPECT_TRUE(f.IsMinimized());
  EXPECT_TRUE(log.empty());
  f.RemoveForm(&first);
  f.RemoveForm(&second);
}

TEST_F(WizardTest, LanguageButtonOpensTheLanguageDialogModally) {
  Open();
  std::string shown;
  bool ownerDisabled = false;
  drv->OnNextModal([&](ui::Window& dialog) {
    shown = dialog.LayoutFile();
    ownerDisabled = !frame->IsEnabled();
    dialog.Close(2);
  });
  ASSERT_TRUE(drv->Click("windowlangbtn")) << drv->LastError();
  EXPECT_EQ(shown, "DlgSoftLanguage.xml");
  EXPECT_TRUE(ownerDisabled);
  EXPECT_TRUE(frame->IsEnabled());
  EXPECT_TRUE(drv->Failures().empty());
}

TEST_F(WizardTest, ControlPanelButtonOpensDevicesAndPrinters) {
  Open();
  int modals = 0;
  drv->OnNextModal([&](ui::Window& dialog) {
    ++modals;
    dialog.Close(2);
  });
  ASSERT_TRUE(drv->Click("windowcontrolpanebtn")) << drv->LastError();
  EXPECT_EQ(tm.machine().ShellExecutions(),
            (std::vector<std::string>{"open|explorer.exe|shell:::{A8A91A66-3A7D-4424-8D24-04E180695C7A}|1"}));
  EXPECT_EQ(modals, 0);
}

TEST_F(WizardTest, ToolButtonsWithoutAnActionAreHiddenUntilTheyGetOne) {
  CMainFrame& f = Open();
  // The device list and the driver packages open nothing yet.
  EXPECT_FALSE(drv->State("windowdeviceinfobtn").visible);
  EXPECT_FALSE(drv->State("windowdriverpackagebtn").visible);
  for (const char* shown : {"windowlangbtn", "windowaboutbtn", "windowcontrolpanebtn"})
    EXPECT_TRUE(drv->State(shown).visible) << shown;
  int opened = 0;
  f.SetTitleButtonAction("WindowDeviceInfoBtn", [&](CMainFrame&) { ++opened; });
  drv->Pump();
  EXPECT_TRUE(drv->State("windowdeviceinfobtn").visible);
  ASSERT_TRUE(drv->Click("windowdeviceinfobtn")) << drv->LastError();
  EXPECT_EQ(opened, 1);
}

TEST_F(WizardTest, ClosingStopsTheCaptureEvenWhenAPageConsumesTheMessage) {
  std::vector<std::string> log;
  SpyForm greedy("greedy", log, ui::kMsgClose);
  CMainFrame& f = Open();
  f.AddForm(&greedy);
  ASSERT_NE(engine::CapturePipe(), nullptr);
  EXPECT_TRUE(drv->SendWindowMessage(ui::kMsgClose, 2));
  EXPECT_EQ(engine::CapturePipe(), nullptr);
  EXPECT_TRUE(f.IsCreated());
  f.RemoveForm(&greedy);

  // Closing with code 2 destroys the window and ends the message loop with 0.
  f.CloseWithCode2();
  EXPECT_EQ(drv->toolkit().Run(), 0);
  EXPECT_FALSE(f.IsCreated());
  drv->toolkit().ResetQuit();
}

TEST_F(WizardTest, CtrlF9TogglesDebugModeAndTwiceRestoresTheControls) {
  // The start page and the delete pages with their debug-only controls.
  drv->AddResource("form_main.xml", R"(<VerticalLayout>
      <Button name="btn_form_main_device_manager1"/><Button name="btn_form_main_device_manager2"/></VerticalLayout>)");
  drv->AddResource("form_delete_driver.xml",
                   R"(<VerticalLayout><HorizontalLayout name="debug_form_delete_driver"/></VerticalLayout>)");
  drv->AddResource("form_delete_printer.xml",
                   R"(<VerticalLayout><HorizontalLayout name="debug_form_delete_printer"/></VerticalLayout>)");
  Open();
  auto shown = [&] {
    return std::vector<bool>{drv->State("btn_form_main_device_manager1").ownVisible,
                             drv->State("btn_form_main_device_manager2").ownVisible,
                             drv->State("debug_form_delete_driver").ownVisible,
                             drv->State("debug_form_delete_printer").ownVisible};
  };
  const std::vector<bool> off{false, false, false, false};
  const std::vector<bool> on{true, false, true, true};
  EXPECT_EQ(shown(), off);
  EXPECT_FALSE(base::CMyLog::Instance().Started());

  // F9 alone does nothing.
  drv->KeyDown(ui::kVkF9);
  EXPECT_EQ(base::TheSwitches().debugMode.load(), 0);

  drv->KeyDown(ui::kVkF9, true);
  EXPECT_EQ(base::TheSwitches().debugMode.load(), 1);
  EXPECT_EQ(drv->State("label_debug").text, "DEBUG");
  EXPECT_EQ(shown(), on);
  EXPECT_TRUE(base::CMyLog::Instance().Started());

  drv->KeyDown(ui::kVkF9, true);
  EXPECT_EQ(base::TheSwitches().debugMode.load(), 0);
  EXPECT_EQ(drv->State("label_debug").text, "");
  EXPECT_EQ(shown(), off);
  // Turning debug mode off does not stop the log.
  EXPECT_TRUE(base::CMyLog::Instance().Started());
}

TEST_F(WizardTest, LogoComesFromThePackageWhenItHasOne) {
  // A PNG header: signature, IHDR with width and height (big-endian).
  auto png = [](uint32_t w, uint32_t h) {
    std::vector<uint8_t> b = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
    for (uint32_t v : {w, h})
      for (int s = 24; s >= 0; s -= 8) b.push_back(static_cast<uint8_t>(v >> s));
    b.insert(b.end(), {8, 6, 0, 0, 0, 0, 0, 0, 0});
    return b;
  };
  const std::string svg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="30" height="20"></svg>)";
  const struct {
    bool withPng;
    bool withSvg;
    bool visible;
    int width;
    const char* image;
    uint32_t pngWidth = 100;
    const char* svgText = nullptr;  // nullptr: `svg`
  } cases[] = {
      {false, false, false, 40, nullptr},
      {true, false, true, 32 * 100 / 60, "file='images/logo.png'"},
      // 30 * 32 / 20 + 0.5 = 48.5, truncated.
      {false, true, true, 48,
       "file='images/logo.svg' dest='0,0,48,32' width='48' height='32' fillcolor='0xFFFFFFFF'  "},
      {true, true, true, 32 * 100 / 60, "file='images/logo.png'"},
      // Sizes from a hostile package: the scaled width once overflowed its int.
      {true, false, true, ui::kMaxCoordinate, "file='images/logo.png'", 0x7FFFFFFF},
      {false, true, true, ui::kMaxCoordinate,
       "file='images/logo.svg' dest='0,0,268435456,32' width='268435456' height='32' fillcolor='0xFFFFFFFF'  ", 100,
       R"(<svg width="2147483647" height="1"/>)"},
      {false, true, false, 40, nullptr, 100, R"(<svg width="1e999" height="20"/>)"},
  };
  for (const auto& c : cases) {
    drv->resources().Remove("images/logo.png");
    drv->resources().Remove("images/logo.svg");
    if (c.withPng) drv->resources().AddBytes("images/logo.png", png(c.pngWidth, 60));
    if (c.withSvg) drv->AddResource("images/logo.svg", c.svgText != nullptr ? c.svgText : svg);
    frame.reset();
    Open();
    ui::Control* logo = frame->FindControl("mainframe_title_logo");
    ASSERT_NE(logo, nullptr);
    EXPECT_EQ(logo->OwnVisible(), c.visible) << c.withPng << c.withSvg;
    EXPECT_EQ(logo->FixedWidth(), c.width) << c.withPng << c.withSvg;
    const std::string* fore = logo->Attribute("foreimage");
    if (c.image == nullptr) {
      EXPECT_EQ(fore, nullptr);
    } else {
      ASSERT_NE(fore, nullptr);
      EXPECT_EQ(*fore, c.image);
    }
  }
}

TEST_F(WizardTest, TitleBarHoldsTheLogoAndEveryButtonInsideTheWindow) {
  // The package's own logo is shown, and with it every control of the bar still lies
  // inside the 560-pixel window (a bar that is too full pushes the last buttons out).
  Open();
  ASSERT_TRUE(drv->State("mainframe_title_logo").visible);
  const char* names[] = {"mainframe_title_logo", "mainframe_label_title", "mainframe_label_version",
                         "label_debug",          "windowcontrolpanebtn",  "windowlangbtn",
                         "windowaboutbtn",       "windowminbtn",          "windowclosebtn"};
  int previousRight = 0;
  for (const char* name : names) {
    ui::Rect r = drv->State(name).rect;
    EXPECT_GT(r.Width(), 0) << name;
    EXPECT_GE(r.left, previousRight) << name;
    EXPECT_LE(r.right, 560) << name;
    EXPECT_LE(r.bottom, 60) << name;
    previousRight = r.right;
  }
}

TEST_F(WizardTest, StoppedSpoolerIsStartedAtStartUp) {
  {
    auto lock = tm.machine().Lock();
    tm.machine().State().FindService("Spooler")->state = sim::kServiceStopped;
  }
  Open();
  {
    auto lock = tm.machine().Lock();
    EXPECT_EQ(tm.machine().State().FindService("Spooler")->state, sim::kServiceRunning);
  }
  EXPECT_TRUE(drv->MessageBoxes().empty());
}

TEST_F(WizardTest, SpoolerThatCannotStartIsShownAtEveryCheck) {
  {
    auto lock = tm.machine().Lock();
    sim::SimService* spooler = tm.machine().State().FindService("Spooler");
    spooler->state = sim::kServiceStopped;
    spooler->startType = sim::kStartDisabled;
  }
  Open();
  const std::string text =
      text::FormatOr(base::Translate(kSpoolerFailedFormat), kSpoolerFailedFormat,
                     {static_cast<int>(platform::kErrorServiceDisabled),
                      platform::Current().system->ErrorText(platform::kErrorServiceDisabled)});
  // Once at the window's initialisation, once when the start page is entered.
  auto boxes = drv->MessageBoxes();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].text, text);
  EXPECT_EQ(boxes[1].text, text);
  EXPECT_NE(text.find("1058"), std::string::npos);
  // The wizard stays usable.
  frame->Page("form_main")->Enter();
  EXPECT_EQ(drv->MessageBoxes().size(), 3u);
  EXPECT_EQ(frame->CurrentPage(), "form_main");
}

// A spooler that cannot even be opened shows the box with the error of the opening, at
// every check, and the check reports its steps through the service controller.
TEST_F(WizardTest, SpoolerThatCannotBeOpenedIsShownToo) {
  {
    auto lock = tm.machine().Lock();
    auto& services = tm.machine().State().services;
    services.erase(std::remove_if(services.begin(), services.end(), [](const sim::SimService& s) {
                     return text::EqualsNoCase(s.name, "Spooler");
                   }),
                   services.end());
  }
  Open();
  const std::string text =
      text::FormatOr(base::Translate(kSpoolerFailedFormat), kSpoolerFailedFormat,
                     {static_cast<int>(platform::kErrorServiceDoesNotExist),
                      platform::Current().system->ErrorText(platform::kErrorServiceDoesNotExist)});
  auto boxes = drv->MessageBoxes();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].text, text);
  EXPECT_EQ(boxes[1].text, text);
}

TEST_F(WizardTest, SpoolerCheckReportsItsStepsInDebugMode) {
  {
    auto lock = tm.machine().Lock();
    tm.machine().State().FindService("Spooler")->state = sim::kServiceStopped;
  }
  std::vector<std::string> lines;
  base::SetMessageSink([&](uint32_t, const std::string& line) { lines.push_back(line); });
  base::TheSwitches().debugMode = 1;
  Open();
  base::SetMessageSink({});
  EXPECT_NE(std::find(lines.begin(), lines.end(), "OpenService Spooler."), lines.end());
  EXPECT_NE(std::find(lines.begin(), lines.end(), "StartService Spooler OK."), lines.end());
  EXPECT_TRUE(drv->MessageBoxes().empty());
}

// The helpers' message boxes belong to the main window while it exists.
TEST_F(WizardTest, HelpersMessageBoxesAreOwnedByTheMainWindow) {
  {
    auto lock = tm.machine().Lock();
    tm.machine().State().failures.localAppData = platform::kErrorAccessDenied;
  }
  EXPECT_EQ(base::GetWorkFolder(), "");  // before the window: no owner
  CMainFrame& f = Open();
  const uintptr_t window = drv->toolkit().NativeHandle(f);
  ASSERT_NE(window, 0u);
  EXPECT_EQ(base::TheProcessState().mainWindow, window);
  EXPECT_EQ(base::GetWorkFolder(), "");
  frame.reset();
  EXPECT_EQ(base::TheProcessState().mainWindow, 0u);
  EXPECT_EQ(base::GetWorkFolder(), "");
  EXPECT_EQ(tm.machine().MessageBoxOwners(), (std::vector<uintptr_t>{0, window, 0}));
  EXPECT_EQ(tm.machine().MessageBoxes(), std::vector<std::string>(3, "Error|SHGetFolderPath failed"));
}

}  // namespace
}  // namespace velmora::wizard::test

namespace velmora::wizard::test {
namespace {

// A page hands the system's port dialog its window through the portable handle; on
// the simulated machine the dialog records that owner, which is the main window's.
TEST_F(WizardTest, APageHandsASystemDialogTheMainWindowAsItsOwner) {
  ui::Form* page = Open().Forms().front();
  const platform::NativeWindow owner = page->OwnerWindow();
  EXPECT_NE(owner, platform::kNoOwner);
  EXPECT_EQ(owner, drv->toolkit().NativeHandle(*frame));
  platform::Current().spooler->AddPort(owner, "Local Port");
  auto lock = tm.machine().Lock();
  EXPECT_EQ(tm.machine().State().session.dialogOwners, std::vector<platform::NativeWindow>{owner});
  ui::Form loose;
  EXPECT_EQ(loose.OwnerWindow(), platform::kNoOwner);  // a form of no window
}

}  // namespace
}  // namespace velmora::wizard::test
