// The keyboard focus in the core: Tab and Shift+Tab in layout order, a page's first
// input control when the page is entered, a hidden, disabled or removed control
// handing the focus on, and the user's click taking it.
#include <functional>

#include "ui_fixture.h"

namespace velmora::ui::testing {
namespace {

// A title bar, then a tab layout of two pages; labels and boxes take no input, a
// disabled button and a tabstop="false" edit are skipped.
const char kPages[] = R"(<Window size="400,300"><VerticalLayout name="root">
  <HorizontalLayout height="30"><Label name="label_title" text="Setup"/><Button name="windowclosebtn" width="30"/></HorizontalLayout>
  <TabLayout name="tab_main">
    <VerticalLayout name="page_port">
      <Label name="label_port" text="Port"/>
      <Option name="opt_usb" text="USB" group="port" selected="true"/>
      <Option name="opt_net" text="Network" group="port"/>
      <Edit name="text_ip"/>
      <Edit name="text_note" tabstop="false"/>
      <Button name="btn_skip" text="Skip" enabled="false"/>
      <Grid name="grid_ports"><Column text="Port"/></Grid>
    </VerticalLayout>
    <VerticalLayout name="page_name">
      <Label name="label_name" text="Name"/>
      <Control name="box"/>
      <Combo name="cb_model"/>
      <Edit name="text_name"/>
    </VerticalLayout>
    <VerticalLayout name="page_empty"><Label name="label_empty" text="Nothing"/></VerticalLayout>
  </TabLayout>
  <HorizontalLayout height="30"><Button name="btn_back" text="Back"/><Button name="btn_next" text="Next"/></HorizontalLayout>
</VerticalLayout></Window>)";

class FocusTest : public UiTest {
 protected:
  void Open() {
    drv.AddResource("Pages.xml", kPages);
    ASSERT_TRUE(w_.Create("Pages.xml")) << w_.LastError();
    w_.Show();
    drv.Pump();
  }
  // Presses Tab (or Shift+Tab) n times and gives the names the focus visited.
  std::vector<std::string> Tab(int n, bool shift = false) {
    std::vector<std::string> seen;
    for (int i = 0; i < n; ++i) {
      EXPECT_TRUE(drv.KeyDown(kVkTab, false, shift));
      seen.push_back(drv.Focused());
    }
    return seen;
  }
  TabLayout& Tabs() { return *w_.Find<TabLayout>("tab_main"); }
  Window w_;
};

TEST_F(FocusTest, TabAndShiftTabFollowLayoutOrderAndWrapRound) {
  Open();
  // The first Show focuses the window's first input control.
  EXPECT_EQ(drv.Focused(), "windowclosebtn");
  EXPECT_TRUE(drv.State("windowclosebtn").focused);
  EXPECT_EQ(Tab(6), (std::vector<std::string>{"opt_usb", "opt_net", "text_ip", "grid_ports", "btn_back", "btn_next"}));
  EXPECT_EQ(Tab(1), std::vector<std::string>{"windowclosebtn"});
  EXPECT_EQ(Tab(3, /*shift=*/true), (std::vector<std::string>{"btn_next", "btn_back", "grid_ports"}));
  // Ctrl+Tab and Alt+Tab are not the window's to take.
  EXPECT_TRUE(drv.KeyDown(kVkTab, /*ctrl=*/true));
  EXPECT_TRUE(drv.KeyDown(kVkTab, false, false, /*alt=*/true));
  EXPECT_EQ(drv.Focused(), "grid_ports");
}

TEST_F(FocusTest, EnteringAPageFocusesItsFirstInputControl) {
  Open();
  struct Step {
    const char* page;
    const char* focused;
  };
  // A page without input controls leaves the focus outside it (never on the hidden
  // page's control it had).
  const Step steps[] = {{"page_name", "cb_model"}, {"page_port", "opt_usb"}, {"page_empty", "btn_next"}};
  for (const Step& s : steps) {
    ASSERT_TRUE(drv.Click("btn_next"));  // the focus is elsewhere before the switch
    ASSERT_TRUE(Tabs().SelectItem(s.page));
    EXPECT_EQ(drv.Focused(), s.focused) << s.page;
  }
  ASSERT_TRUE(Tabs().SelectItem("page_port"));
  ASSERT_TRUE(drv.Click("opt_net"));
  ASSERT_TRUE(Tabs().SelectItem("page_empty"));
  EXPECT_EQ(drv.Focused(), "btn_back");
}

TEST_F(FocusTest, AControlThatCannotKeepTheFocusHandsItToTheNext) {
  Open();
  struct Case {
    const char* what;
    std::function<void(Window&)> take;  // makes text_ip unable to keep the focus
    const char* next;
  };
  const Case cases[] = {
      {"hidden", [](Window& w) { w.FindControl("text_ip")->SetVisible(false); }, "grid_ports"},
      {"disabled", [](Window& w) { w.FindControl("text_ip")->SetEnabled(false); }, "grid_ports"},
      {"its page hidden", [](Window& w) { w.FindControl("page_port")->SetVisible(false); }, "btn_back"},
      {"removed", [](Window& w) { w.Find<Container>("page_port")->Remove(w.FindControl("text_ip")); }, "grid_ports"},
  };
  for (const Case& c : cases) {
    Window w;
    drv.AddResource("Pages.xml", kPages);
    ASSERT_TRUE(w.Create("Pages.xml")) << w.LastError();
    w.Show();
    ASSERT_TRUE(drv.Type("text_ip", "10.0.0.1", &w));  // the user's typing focuses it
    ASSERT_EQ(drv.Focused(&w), "text_ip");
    c.take(w);
    EXPECT_EQ(drv.Focused(&w), c.next) << c.what;
    w.Destroy();
  }
}

TEST_F(FocusTest, OnlyAControlThatCanTakeTheFocusGetsItByCode) {
  Open();
  EXPECT_FALSE(w_.SetFocus(w_.FindControl("label_port")));
  EXPECT_FALSE(w_.SetFocus(w_.FindControl("btn_skip")));
  EXPECT_FALSE(w_.SetFocus(w_.FindControl("cb_model")));  // on a hidden page
  EXPECT_EQ(drv.Focused(), "windowclosebtn");
  EXPECT_TRUE(w_.SetFocus(w_.FindControl("text_note")));  // no Tab stop, but a click may
  EXPECT_EQ(Tab(1), std::vector<std::string>{"grid_ports"});
}

TEST_F(FocusTest, AWindowWithoutInputControlsHasNoFocusAndTabPassesOn) {
  drv.AddResource("Plain.xml", WindowXml(R"(<Label name="label_a" text="A"/>)"));
  Window w;
  ASSERT_TRUE(w.Create("Plain.xml")) << w.LastError();
  w.Show();
  EXPECT_EQ(drv.Focused(&w), "");
  Message m(kMsgKeyDown, static_cast<uint64_t>(kVkTab));
  EXPECT_FALSE(w.DispatchWindowMessage(m));
}

}  // namespace
}  // namespace velmora::ui::testing
