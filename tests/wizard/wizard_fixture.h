// The main window on the headless toolkit over a simulated machine: the shipped
// layouts of resources/layouts in memory (a test may replace one), a manual clock,
// and the catalogue header that gives the version label.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "base/my_log.h"
#include "base/switches.h"
#include "support/test_machine.h"
#include "catalogue/catalogue.h"
#include "engine/output_capture.h"
#include "platform/sim/machine_state.h"
#include "ui/headless/driver.h"
#include "pages/setup/setup_pages.h"
#include "wizard/main_frame.h"
#include "wizard/views/msg_wnd2.h"

namespace velmora::wizard::test {

// The pages under test live in the pages area; the tests name them without it.
using namespace velmora::pages;

inline constexpr const char* kCatalogueHeader =
    R"(<Drivers version0="2" version1="0" version2="11" version3="7"></Drivers>)";

class WizardTest : public ::testing::Test {
 protected:
  WizardTest() {
    tm.machine().Clock().SetManual({2024, 5, 1, 9, 30, 15, 250});
    base::TheSwitches().debugMode = 0;
    drv = std::make_unique<ui::headless::Driver>();
    for (const auto& e : std::filesystem::recursive_directory_iterator(VELMORA_SOURCE_DIR "/resources/layouts")) {
      if (!e.is_regular_file()) continue;
      std::ifstream in(e.path(), std::ios::binary);
      std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      std::string rel =
          std::filesystem::relative(e.path(), VELMORA_SOURCE_DIR "/resources/layouts").generic_string();
      drv->AddResource(rel, bytes);
    }
    std::string header = kCatalogueHeader;
    catalogue.LoadBytes(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(header.data()), header.size()));
    RegisterMessageView(drv->toolkit());
  }
  ~WizardTest() override {
    frame.reset();
    engine::StopOutputCapture();
    UnregisterMessageView();
    drv.reset();
    base::CMyLog::Instance().Shutdown();
    base::TheSwitches().debugMode = 0;
  }

  // Builds the main window and shows it; the window-init notification runs in the
  // pump.
  CMainFrame& Open() {
    frame = std::make_unique<CMainFrame>(state, 0, std::vector<PageFactory>{pageFactory, pages::CreateSetupPage});
    EXPECT_TRUE(frame->Create()) << frame->LastError();
    frame->Show();
    drv->Pump();
    return *frame;
  }

  // The message view's text.
  std::string ViewText() {
    CMsgWnd2UI* view = LiveMessageView();
    return view != nullptr ? view->Text() : "<no view>";
  }

  testing::TestMachine tm;
  std::unique_ptr<ui::headless::Driver> drv;
  // What the pages share (as the application object holds it).
  engine::OperationState op;
  devices::CPrinterDevices devices;
  std::string manufacturer;
  int32_t configTcpMonMethod = 1;
  WizardState state{op, devices, manufacturer, configTcpMonMethod};
  catalogue::Catalogue& catalogue = op.catalogue;
  // Asked before the setup road's pages (tests that walk the device pages set it).
  PageFactory pageFactory;
  std::unique_ptr<CMainFrame> frame;
};

}  // namespace velmora::wizard::test
