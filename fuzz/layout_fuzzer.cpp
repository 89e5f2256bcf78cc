// The layout builder of the widget toolkit: the bytes are a layout file of the package
// ("fuzz.xml"), built into a window with the headless backend, beside fixed files it
// may name (an include with fonts and styles, a child layout, language files). A built
// window is then used as the program uses its windows: shown, laid out, its controls
// read and found by name, its language reloaded, destroyed. A layout that cannot be
// built must leave nothing behind but a message.
#include <string>
#include <vector>

#include "fuzz_check.h"
#include "platform/platform.h"
#include "platform/sim/machine.h"
#include "ui/headless/driver.h"
#include "ui/toolkit.h"
#include "ui/window.h"
#include "wizard/views/msg_wnd2.h"
#include "wizard/views/tree_controls.h"

using namespace velmora;

namespace {

constexpr const char* kConfig = R"(<Window>
  <Font id="0" name="Microsoft YaHei" size="12" default="true"/>
  <Font id="1" name="Microsoft YaHei" size="16" bold="true"/>
  <Default class="Label" textcolor="#FF333333"/>
  <Style name="title_button" width="24" height="24" padding="0,18,0,18"/>
  <Style name="page_button" width="90" height="30" textcolor="#FF000000"/>
</Window>)";

constexpr const char* kChild = R"(<VerticalLayout name="child_root" inset="10,10,10,10" childpadding="5">
  <Option name="child_option" group="group_child" text="选项" resourceid="5"/>
  <Grid name="child_grid"><Column width="30" celltype="check"/><Column text="打印机" resourceid="6"/></Grid>
  <Button name="child_next" text="下一步" resourceid="8" style="page_button"/>
</VerticalLayout>)";

constexpr const char* kFuzzLanguage = R"(<Language isocode="en">
  <Text id="1" text="Title" tooltip="Tip" tipvalue="Value"/><Text id="2" text="Second"/>
  <Text id="5" text="Option"/><Text id="6" text="Printer"/></Language>)";

constexpr const char* kChildLanguage = R"(<Language isocode="en">
  <Text id="5" text="Option"/><Text id="6" text="Printer"/><Text id="8" text="Next"/></Language>)";

sim::SimClock& Clock() {
  static sim::SimClock clock;
  return clock;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  Clock().SetManual(platform::LocalTime{2024, 5, 1, 9, 0, 0, 0});
  platform::Platform p;
  p.clock = &Clock();
  platform::Install(p);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ui::headless::Driver drv;
  wizard::RegisterMessageView(drv.toolkit());
  wizard::RegisterTreeControls(drv.toolkit());
  drv.resources().AddBytes("fuzz.xml", std::vector<uint8_t>(data, data + size));
  drv.AddResource("config.xml", kConfig);
  drv.AddResource("child.xml", kChild);
  drv.AddResource("Lang/English/fuzz.lng", kFuzzLanguage);
  drv.AddResource("Lang/English/child.lng", kChildLanguage);
  drv.toolkit().SetLanguageFolder("Lang\\English");

  ui::Window window;
  if (!window.Create("fuzz.xml")) {
    fuzz::Note("refused: " + window.LastError());
    FUZZ_CHECK(!window.IsCreated());
    FUZZ_CHECK(window.Root() == nullptr);
    FUZZ_CHECK(!window.LastError().empty());
    return 0;
  }
  FUZZ_CHECK(window.Root() != nullptr);
  window.Show();
  window.UpdateLayout();
  drv.Pump();
  for (const ui::headless::ControlState& state : drv.AllControls(&window)) {
    // Every named control is found by its name.
    if (!state.name.empty()) FUZZ_CHECK(window.FindControl(state.name) != nullptr);
  }
  fuzz::Note("built:\n" + drv.Dump(&window));
  drv.toolkit().SetLanguageFolder("Lang\\German");
  window.ReloadLanguage();
  drv.AdvanceClock(1000);
  window.Destroy();
  FUZZ_CHECK(!window.IsCreated());
  return 0;
}
