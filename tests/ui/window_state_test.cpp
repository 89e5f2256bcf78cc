// What a resizable window takes from its layout: the smallest size, the maximise and
// restore buttons following its state; and the busy cursor around long work.
#include "ui/min_size.h"
#include "ui_fixture.h"

namespace velmora::ui::testing {
namespace {

const char kResizable[] = R"(<Window size="500,400" sizebox="4,4,4,4" caption="0,0,0,30">
  <VerticalLayout name="root" inset="5,5,5,5" childpadding="2">
    <HorizontalLayout name="bar" height="30">
      <Label name="label_title" text="Velmora" width="120"/>
      <Button name="windowminbtn" width="30"/><Button name="windowmaxbtn" width="30"/>
      <Button name="windowrestorebtn" width="30"/><Button name="windowclosebtn" width="30"/>
    </HorizontalLayout>
    <TabLayout name="pages">
      <VerticalLayout name="page_a"><Grid name="grid_a" minheight="120" minwidth="300"/></VerticalLayout>
      <HorizontalLayout name="page_b" childpadding="4"><Edit name="text_b" width="200" padding="2,0,2,0"/><Button name="btn_b" width="80"/></HorizontalLayout>
    </TabLayout>
    <HorizontalLayout height="28"><Button name="btn_next" width="90"/></HorizontalLayout>
  </VerticalLayout>
</Window>)";

TEST_F(UiTest, TheMaximiseAndRestoreButtonsFollowTheWindowsState) {
  drv.AddResource("Resizable.xml", kResizable);
  Window w;
  ASSERT_TRUE(w.Create("Resizable.xml")) << w.LastError();
  w.Show();
  auto shown = [&] { return std::make_pair(drv.State("windowmaxbtn").visible, drv.State("windowrestorebtn").visible); };
  EXPECT_EQ(shown(), std::make_pair(true, false));
  ASSERT_TRUE(drv.Click("windowmaxbtn"));
  EXPECT_TRUE(w.IsMaximized());
  EXPECT_EQ(shown(), std::make_pair(false, true));
  // Minimised from maximised and back: still maximised.
  ASSERT_TRUE(drv.Click("windowminbtn"));
  w.Restore();
  EXPECT_EQ(shown(), std::make_pair(false, true));
  ASSERT_TRUE(drv.Click("windowrestorebtn"));
  EXPECT_FALSE(w.IsMaximized());
  EXPECT_EQ(shown(), std::make_pair(true, false));
  w.Maximize();  // as the system's maximise (a double click on the caption) arrives
  EXPECT_EQ(shown(), std::make_pair(false, true));
}

TEST_F(UiTest, AResizableWindowsMinimumSizeComesFromItsLayoutOrItsMininfo) {
  drv.AddResource("Resizable.xml", kResizable);
  Window w;
  ASSERT_TRUE(w.Create("Resizable.xml")) << w.LastError();
  EXPECT_TRUE(w.IsResizable());
  // Width: the title bar's 120 + 4 × 30 against page a's 300 and page b's 2 + 200 + 2
  // + 4 + 80; height: 30 + 120 + 28 and two child paddings; the inset around.
  EXPECT_EQ(w.MinimumSize(), (Size{300 + 10, 30 + 2 + 120 + 2 + 28 + 10}));
  // Hiding the title bar's restore button (as maximising does) takes its room away.
  EXPECT_EQ(MinimumSize(*w.FindControl("bar")), (Size{120 + 3 * 30, 30}));

  std::string xml = kResizable;
  xml.replace(xml.find("sizebox"), 0, "mininfo=\"420,300\" ");
  drv.AddResource("WithMin.xml", xml);
  Window m;
  ASSERT_TRUE(m.Create("WithMin.xml")) << m.LastError();
  EXPECT_EQ(m.MinimumSize(), (Size{420, 300}));

  drv.AddResource("BadMin.xml", R"(<Window size="200,100" mininfo="wide"><VerticalLayout/></Window>)");
  Window bad;
  EXPECT_FALSE(bad.Create("BadMin.xml"));
  EXPECT_NE(bad.LastError().find("mininfo"), std::string::npos) << bad.LastError();

  drv.AddResource("Fixed.xml", R"(<Window size="200,100"><VerticalLayout/></Window>)");
  Window fixed;
  ASSERT_TRUE(fixed.Create("Fixed.xml")) << fixed.LastError();
  EXPECT_FALSE(fixed.IsResizable());
}

TEST_F(UiTest, TheBusyCursorShowsFromTheFirstScopeToTheLastOne) {
  const std::vector<bool>& changes = drv.backend().BusyChanges();
  {
    Toolkit::BusyCursor busy;
    EXPECT_TRUE(drv.toolkit().IsBusy());
    {
      Toolkit::BusyCursor nested;
    }
    EXPECT_TRUE(drv.toolkit().IsBusy());
  }
  EXPECT_FALSE(drv.toolkit().IsBusy());
  EXPECT_EQ(changes, (std::vector<bool>{true, false}));
  drv.toolkit().EndBusy();  // an end without a beginning changes nothing
  EXPECT_EQ(changes.size(), 2u);
}

}  // namespace
}  // namespace velmora::ui::testing
