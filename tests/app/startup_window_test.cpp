// The start-up opens the main window: InitInstance builds, titles, centres and shows
// it, the toolkit's loop runs until the window closes, and a second start wakes the
// running window.
#include "app/app.h"
#include "app/process_entry.h"
#include "platform/resources.h"
#include "wizard/wizard_fixture.h"

namespace velmora::wizard::test {
namespace {

class StartupWindowTest : public WizardTest {
 protected:
  StartupWindowTest() {
    tm.AddResourceText("XML", platform::kResourceCatalogue, kCatalogueHeader);
    app::SetTheApp(&application);
  }
  ~StartupWindowTest() override { app::SetTheApp(nullptr); }
  app::CApp application;
};

TEST_F(StartupWindowTest, InitInstanceOpensTheWindowAndTheLoopEndsWithIt) {
  ASSERT_TRUE(application.InitInstance());
  CMainFrame* f = application.mainFrame.get();
  ASSERT_NE(f, nullptr);
  EXPECT_TRUE(f->IsShown());
  EXPECT_EQ(f->Title(), "Velmora");
  drv->Pump();
  EXPECT_EQ(f->CurrentPage(), "form_main");
  EXPECT_EQ(drv->State("mainframe_label_version").text, "2.0.11.7");

  // Cancel on a page closes with code 2; the loop then ends with exit code 0.
  f->CloseWithCode2();
  EXPECT_EQ(drv->toolkit().Run(), 0);
  EXPECT_FALSE(f->IsCreated());
  application.ExitInstance();
  EXPECT_EQ(application.mainFrame, nullptr);
  drv->toolkit().ResetQuit();
}

TEST_F(StartupWindowTest, InitInstanceRegistersTheThreeCustomControlTypes) {
  ASSERT_TRUE(application.InitInstance());
  drv->AddResource("custom.xml", R"(<Window size="200,100"><VerticalLayout>
      <MsgWnd2 name="view" custombasedfrom="MsgWnd"/>
      <TreeShell name="shell" custombasedfrom="TreeView"/>
      <TreeDevice name="devices" custombasedfrom="TreeView"/>
    </VerticalLayout></Window>)");
  ui::Window w;
  ASSERT_TRUE(w.Create("custom.xml")) << w.LastError();
  const std::pair<const char*, const char*> classes[] = {
      {"view", "MsgWnd2UI"}, {"shell", "TreeShellUI"}, {"devices", "TreeDeviceUI"}};
  for (const auto& [name, cls] : classes) EXPECT_EQ(drv->State(name, &w).className, cls) << name;
  ASSERT_NE(w.FindControl("devices"), nullptr);
  EXPECT_TRUE(w.FindControl("devices")->IsA("TreeView"));
  EXPECT_EQ(drv->State("devices", &w).kind, ui::ControlKind::Tree);
  w.Destroy();
  application.mainFrame->CloseWithCode2();
  EXPECT_EQ(drv->toolkit().Run(), 0);
  application.ExitInstance();
  drv->toolkit().ResetQuit();
}

TEST_F(StartupWindowTest, ASecondStartWakesTheRunningWindow) {
  ASSERT_TRUE(application.InitInstance());
  CMainFrame* f = application.mainFrame.get();
  ASSERT_NE(f, nullptr);
  drv->Pump();
  // The system hands the broadcast to every top-level window of the session.
  ui::Toolkit& toolkit = drv->toolkit();
  ui::WindowHandle handle = f->Handle();
  int listener = tm.machine().AddBroadcastListener(
      [&toolkit, handle](uint32_t message) { toolkit.Post(handle, ui::Message(message)); });
  f->Minimize();
  ASSERT_TRUE(f->IsMinimized());

  // The second start ends at once with 0 (it is the same process here, so the
  // application object is put back afterwards).
  EXPECT_EQ(app::ProcessEntry(""), 0);
  app::SetTheApp(&application);
  drv->Pump();
  EXPECT_FALSE(f->IsMinimized());
  EXPECT_TRUE(f->IsShown());
  EXPECT_EQ(drv->ActiveWindow(), f);
  tm.machine().RemoveBroadcastListener(listener);

  f->CloseWithCode2();
  EXPECT_EQ(drv->toolkit().Run(), 0);
  application.ExitInstance();
  drv->toolkit().ResetQuit();
}

}  // namespace
}  // namespace velmora::wizard::test
