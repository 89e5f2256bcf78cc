// The widget toolkit: building the wizard's main window from 25 page layouts of a
// realistic size (with their language files), and the message view taking 6,000
// coloured lines, directly and as posted messages.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "ui/controls/controls.h"
#include "ui/headless/driver.h"
#include "ui/window.h"

namespace {

using namespace velmora::ui;

// Twenty-five child layouts are registered and switched through. The main frame and both page
// benchmarks depend on this count.
constexpr int kPages = 25;

// One page: title, hint, a row of options with icons, a search box, a grid of five
// columns, a debug tool bar of six buttons, a loading picture and Back/Next/Cancel.
std::string PageLayout(int page) {
  // The same page name is used in this page's control names, in the frame's ChildLayout name and
  // in its xmlfile resource name. That shared name is how each page gets wired in.
  std::string p = "form_page" + std::to_string(page);
  std::string x = "<Window><VerticalLayout name=\"" + p + "_root\" inset=\"20,10,20,10\" childpadding=\"6\">\n";
  x += "  <Label name=\"label_title_" + p + "\" text=\"指定打印机型号\" resourceid=\"1\" height=\"32\" font=\"4\" textcolor=\"#FF333333\"/>\n";
  x += "  <Label name=\"label_" + p + "_msg2\" text=\"温馨提示：如USB等选项无法安装，请尝试自定义选项安装。\" resourceid=\"2\" height=\"20\"/>\n";
  x += "  <HorizontalLayout height=\"60\" childpadding=\"8\">\n";
  for (int i = 0; i < 7; ++i) {
    // All seven options share the group "group_"+p and take resource ids 10 to 16. Ids 10 to 16
    // fall inside the 1 to 39 range the language file covers.
    x += "    <Option name=\"chk_" + p + "_" + std::to_string(i) + "\" group=\"group_" + p + "\" text=\"选项 " +
         std::to_string(i) + "\" resourceid=\"" + std::to_string(10 + i) +
         "\" style=\"style_radio\" normalimage=\"images/port" + std::to_string(i) + ".png\" width=\"64\"/>\n";
  }
  x += "  </HorizontalLayout>\n";
  x += "  <HorizontalLayout height=\"28\"><Label text=\"搜索\" width=\"60\"/><Edit name=\"text_" + p +
       "_find_key\" tipvalue=\"型号\" resourceid=\"20\"/></HorizontalLayout>\n";
  x += "  <Grid name=\"grid_" + p + "\" bordersize=\"1\" bordercolor=\"#FFC0C0C0\">\n"
       "    <Column width=\"30\" celltype=\"check\"/><Column text=\"型号\" resourceid=\"21\" width=\"200\"/>"
       "<Column text=\"端口\" resourceid=\"22\" width=\"80\"/><Column text=\"连接状态\" resourceid=\"23\" width=\"80\"/>"
       "<Column text=\"驱动安装状态\" resourceid=\"24\"/>\n  </Grid>\n";
  x += "  <HorizontalLayout name=\"debug_" + p + "\" height=\"26\" visible=\"false\">\n";
  for (int i = 0; i < 6; ++i) x += "    <Button name=\"btn_debug_" + p + "_" + std::to_string(i) + "\" text=\"调试\" width=\"70\"/>\n";
  x += "  </HorizontalLayout>\n";
  x += "  <AnimPicture name=\"pic_" + p + "_loading\" float=\"center\" width=\"100\" height=\"100\" visible=\"false\" "
       "framedelay=\"200\" frames=\"images/Loading/1.png;images/Loading/2.png;images/Loading/3.png;images/Loading/4.png\"/>\n";
  x += "  <HorizontalLayout height=\"36\" childpadding=\"10\"><Control/>\n";
  for (const char* b : {"pre", "next", "cancel"})
    x += "    <Button name=\"btn_" + p + "_" + b + "\" text=\"" + b + "\" resourceid=\"" + std::to_string(30 + b[0] % 7) + "\" width=\"90\"/>\n";
  x += "  </HorizontalLayout>\n</VerticalLayout></Window>\n";
  return x;
}

std::string PageLanguage() {
  std::string x = "<Language isocode=\"en\">\n";
  // Ids 1 to 39 cover every resourceid the page and frame layouts use: 1, 2, 10 to 16, 20 to 24
  // and 30 to 35.
  for (int id = 1; id < 40; ++id)
    x += "  <Text id=\"" + std::to_string(id) + "\" text=\"English text " + std::to_string(id) + "\" tooltip=\"Tip\"/>\n";
  return x + "</Language>\n";
}

struct WizardPackage {
  WizardPackage() {
    driver.toolkit().SetLanguageFolder("Lang\\English");
    driver.AddResource("config.xml", R"(<Window><Font id="4" name="Microsoft YaHei" size="14"/>
        <Style name="style_radio" textcolor="#FF222222" height="56"/><Default class="Button" height="30"/></Window>)");
    // The frame includes config.xml, which defines the font id 4 and the style_radio style that
    // every page layout refers to.
    std::string frame = R"(<Window size="560,400" caption="0,0,0,60" sizebox="4,4,4,4" roundcorner="6,6">
      <Include source="config.xml"/>
      <VerticalLayout name="root"><HorizontalLayout name="bar" height="60">
        <Control name="mainframe_title_logo" width="40" visible="false"/><Label text="打印机驱动程序向导" resourceid="1"/>
        <Label name="mainframe_label_version" width="80"/><Label name="label_debug" width="50"/>)";
    for (const char* b : {"windowcontrolpanebtn", "windowdriverpackagebtn", "windowdeviceinfobtn", "windowlangbtn",
                          "windowaboutbtn", "windowminbtn", "windowclosebtn"})
      frame += std::string("<Button name=\"") + b + "\" width=\"30\"/>";
    frame += "</HorizontalLayout><TabLayout name=\"tab_main\">";
    for (int i = 1; i <= kPages; ++i) {
      std::string p = "form_page" + std::to_string(i);
      frame += "<ChildLayout name=\"" + p + "\" xmlfile=\"" + p + ".xml\"/>";
      // The resource name matches the ChildLayout's xmlfile, so creating MainFrame.xml loads all
      // 25 pages in one build.
      driver.AddResource(p + ".xml", PageLayout(i));
      driver.AddResource("Lang/English/" + p + ".lng", PageLanguage());
    }
    frame += "</TabLayout></VerticalLayout></Window>";
    driver.AddResource("MainFrame.xml", frame);
    driver.AddResource("Lang/English/MainFrame.lng", PageLanguage());
    driver.AddResource("View.xml", "<Window size=\"560,400\"><RichEdit name=\"text_setup_msg\" multiline=\"true\"/></Window>");
  }
  headless::Driver driver;
};

void BM_BuildMainWindowFrom25Pages(benchmark::State& state) {
  // The package is built before the timed loop. Registering the resources therefore stays out of
  // the measurement.
  WizardPackage package;
  size_t controls = 0;
  for (auto _ : state) {
    Window w;
    if (!w.Create("MainFrame.xml")) state.SkipWithError(w.LastError().c_str());
    // The count is taken each pass, but only the last pass's value is reported as the "controls"
    // counter.
    controls = package.driver.AllControls(&w).size();
    // The window is destroyed every pass, so each iteration builds the whole tree from nothing.
    w.Destroy();
  }
  state.counters["controls"] = static_cast<double>(controls);
}
BENCHMARK(BM_BuildMainWindowFrom25Pages)->Unit(benchmark::kMillisecond);

void BM_SwitchPagesAndReloadLanguage(benchmark::State& state) {
  // Here the window is created once, outside the loop. Only page switching, the language reload
  // and the layout pass are timed.
  WizardPackage package;
  Window w;
  if (!w.Create("MainFrame.xml")) state.SkipWithError(w.LastError().c_str());
  auto* tab = w.Find<TabLayout>("TAB_MAIN");
  for (auto _ : state) {
    // Pages are selected from the last to the first, which makes 25 selections per iteration.
    for (int i = kPages; i >= 1; --i) tab->SelectItem("FORM_PAGE" + std::to_string(i));
    w.ReloadLanguage();
    w.UpdateLayout();
  }
}
BENCHMARK(BM_SwitchPagesAndReloadLanguage)->Unit(benchmark::kMillisecond);

std::string LineText(int i) {
  return "2024-05-01 09:00:00 : Copying file amd64\\printer_driver_" + std::to_string(i) + ".dll ... ok";
}

void BM_RichEditAppend6000Lines(benchmark::State& state) {
  WizardPackage package;
  Window w;
  if (!w.Create("View.xml")) state.SkipWithError(w.LastError().c_str());
  auto* view = w.Find<RichEdit>("text_setup_msg");
  // The 6000 strings are built ahead of the loop so that string formatting is not timed.
  std::vector<std::string> lines;
  for (int i = 0; i < 6000; ++i) lines.push_back(LineText(i));
  for (auto _ : state) {
    // Clearing first makes every iteration start from an empty view, whatever the previous one
    // left.
    view->Clear();
    for (int i = 0; i < 6000; ++i) {
      if (view->LineCount() > 4999) view->Clear();  // the message view's bound
      // Only i divisible by 7 gets 0x0000FF. For i from 0 to 5999 that is 858 lines, and the other
      // 5142 get 0xFF0000.
      view->AppendText(lines[static_cast<size_t>(i)], i % 7 == 0 ? 0x0000FFu : 0xFF0000u);
      view->AppendText("\r\n", 0);
    }
    benchmark::DoNotOptimize(view->LineCount());
  }
  // Reporting iterations × 6000 items gives the rate per appended line.
  state.SetItemsProcessed(state.iterations() * 6000);
}
BENCHMARK(BM_RichEditAppend6000Lines)->Unit(benchmark::kMillisecond);

// The payload of each posted message carries one line's text and its colour.
struct Record {
  std::string text;
  uint32_t color;
};

// This view is created in place of the registered message window class. It appends a line for each
// custom notification it receives.
class InsertingView : public RichEdit {
 public:
  void OnOwnNotify(const Notify& n) override {
    // Other notification kinds and messages without a payload are ignored.
    if (n.kind != NotifyKind::Custom || n.payload == nullptr) return;
    // Only a payload that yields a Record is appended. The view keeps the same 4999-line bound as
    // the direct benchmark.
    if (Record* r = n.payload->Get<Record>()) {
      if (LineCount() > 4999) Clear();
      AppendText(r->text, r->color);
      // Unlike the direct benchmark, the line break is appended in the record's colour rather than
      // 0.
      AppendText("\r\n", r->color);
    }
  }
};

void BM_MessageViewTakes6000PostedLines(benchmark::State& state) {
  // Before Msg.xml is created, the package registers InsertingView as the class for "CMsgWnd2UI"
  // and maps message 1026 to a notify name.
  WizardPackage package;
  package.driver.toolkit().RegisterControlClass("CMsgWnd2UI", [] { return std::make_unique<InsertingView>(); });
  package.driver.toolkit().MapMessageToNotify(1026, "CMsgWndUI::InsertMsg");
  package.driver.AddResource("Msg.xml", "<Window><MsgWnd2 name=\"text_setup_msg\" custombasedfrom=\"MsgWnd\"/></Window>");
  Window w;
  if (!w.Create("Msg.xml")) state.SkipWithError(w.LastError().c_str());
  // The id is taken once. Every posted message addresses the view by this id.
  ControlId view = w.FindControl("text_setup_msg")->Id();
  for (auto _ : state) {
    // All 6000 messages are queued before Pump delivers them, so the timing covers both posting
    // and dispatch.
    for (int i = 0; i < 6000; ++i) w.Post(Message(1026, view, 0, std::make_unique<Record>(Record{LineText(i), 0xFF0000u})));
    package.driver.Pump();
  }
  state.SetItemsProcessed(state.iterations() * 6000);
}
BENCHMARK(BM_MessageViewTakes6000PostedLines)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
