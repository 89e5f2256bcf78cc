// Who starts and stops the search page's USB rescan timer on the setup road: the port
// page's Next for the parallel/serial and custom kinds starts it (asking for a first
// refresh), Back and Next of the found-device and custom model pages stop it. A
// recording search page stands in for the device pages' one.
#include <memory>
#include <string>
#include <vector>

#include "pages/setup/form_custom_printer_mode.h"
#include "pages/setup/form_printer_mode.h"
#include "pages/setup/form_printer_port.h"
#include "setup_pages_fixture.h"

namespace velmora::wizard::test {
namespace {

class RecordingSearchPage : public CWizardPage, public CUsbRescan {
 public:
  explicit RecordingSearchPage(std::vector<std::string>& log) : CWizardPage("form_printer_search"), log_(log) {}
  void StartRescanTimer(bool markChanged) override { log_.push_back(markChanged ? "start(changed)" : "start"); }
  void StopRescanTimer() override { log_.push_back("stop"); }
  void ScanPass() override { log_.push_back("scan"); }

 private:
  std::vector<std::string>& log_;
};

class SetupRescanTest : public SetupPagesTest {
 protected:
  SetupRescanTest() {
    pageFactory = [this](std::string_view name) -> std::unique_ptr<CWizardPage> {
      if (name == "form_printer_search") return std::make_unique<RecordingSearchPage>(log);
      return nullptr;
    };
  }
  std::vector<std::string> log;
};

TEST_F(SetupRescanTest, PortNextStartsTheRescanOnlyForTheCustomKinds) {
  const struct {
    int32_t kind;
    std::vector<std::string> calls;
  } cases[] = {
      {0, {}}, {1, {}}, {2, {}}, {3, {}}, {4, {}}, {5, {"start(changed)"}}, {6, {"start(changed)"}},
  };
  Open();
  for (const auto& c : cases) {
    log.clear();
    op.SetupPortType = c.kind;
    PageOf<CFormPrinterPort>().Next();
    EXPECT_EQ(log, c.calls) << c.kind;
  }
}

TEST_F(SetupRescanTest, ModelPagesStopTheRescanOnBackAndNext) {
  AddDevice("VL-58 Receipt", "USB001", 0);
  const struct {
    const char* page;
    const char* button;
    const char* shown;
  } cases[] = {
      {"form_printer_mode", "btn_form_printer_mode_pre", "form_printer_port"},
      {"form_printer_mode", "btn_form_printer_mode_next", "form_printer_name"},
      {"form_custom_printer_mode", "btn_form_custom_printer_mode_pre", "form_printer_port"},
      {"form_custom_printer_mode", "btn_form_custom_printer_mode_next", "form_custom_port"},
  };
  Open();
  for (const auto& c : cases) {
    frame->Page(c.page)->Enter();
    drv->Pump();
    log.clear();
    ASSERT_TRUE(drv->Click(c.button)) << drv->LastError();
    EXPECT_EQ(log, (std::vector<std::string>{"stop"})) << c.button;
    EXPECT_EQ(Shown(), c.shown) << c.button;
  }
}

}  // namespace
}  // namespace velmora::wizard::test
