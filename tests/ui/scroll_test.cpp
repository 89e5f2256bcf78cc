// A container with vscrollbar: rows that do not fit are laid out at the height they
// need, moved by the scroll position and clipped by the container.
#include "ui/layouts/layouts.h"
#include "ui/min_size.h"
#include "ui/controls/option.h"
#include "ui_fixture.h"

namespace velmora::ui::testing {
namespace {

// As the language dialog: options added by code to columns of a scrolling row container.
const char kRows[] = R"(<Window size="300,200">
  <VerticalLayout name="root">
    <HorizontalLayout name="title_bar" height="40"/>
    <HorizontalLayout name="columns" inset="10,10,10,10" childpadding="10" vscrollbar="true">
      <VerticalLayout name="vert1" childpadding="2"/>
      <VerticalLayout name="vert2" childpadding="2"/>
    </HorizontalLayout>
  </VerticalLayout>
</Window>)";

TEST_F(UiTest, RowsThatDoNotFitScrollAndAreClippedByTheirContainer) {
  drv.AddResource("Rows.xml", kRows);
  Window w;
  ASSERT_TRUE(w.Create("Rows.xml")) << w.LastError();
  auto* columns = w.Find<HorizontalLayout>("columns");
  auto* vert1 = w.Find<VerticalLayout>("vert1");
  ASSERT_NE(columns, nullptr);
  ASSERT_TRUE(columns->HasVScrollBar());
  auto addRows = [&](int n) {
    for (int i = 0; i < n; ++i) {
      auto* o = vert1->AddNew<Option>();
      o->SetName("opt_" + std::to_string(vert1->ChildCount()));
      o->SetAttribute("height", "24");
    }
  };
  addRows(3);  // 3 × 24 + 2 × 2 = 76: fits in the 140 of room
  w.Show();
  drv.Pump();
  EXPECT_EQ(columns->ScrollPage(), 200 - 40 - 20);
  EXPECT_EQ(columns->ScrollRange(), 0);
  columns->SetScrollPos(30);
  EXPECT_EQ(columns->ScrollPos(), 0);

  addRows(7);  // 10 rows: 10 × 24 + 9 × 2 = 258, 118 more than the room
  drv.Pump();
  EXPECT_EQ(columns->ScrollRange(), 258 - 140);
  EXPECT_EQ(drv.State("opt_1").rect, (Rect{10, 50, 145, 74}));
  EXPECT_EQ(drv.State("opt_10").rect, (Rect{10, 50 + 9 * 26, 145, 50 + 9 * 26 + 24}));
  EXPECT_TRUE(w.FindControl("opt_10")->VisibleRect().IsEmpty());  // below the room
  // Scrolled by the user's wheel: every row moves up, the first out of sight; clamped at the end.
  columns->UserScroll(60);
  drv.Pump();
  EXPECT_EQ(columns->ScrollPos(), 60);
  EXPECT_EQ(drv.State("opt_1").rect, (Rect{10, -10, 145, 14}));
  EXPECT_EQ(w.FindControl("opt_1")->VisibleRect(), (Rect{10, 50, 145, 14}).Intersect(Rect{10, 50, 145, 190}));
  columns->UserScroll(1000);
  drv.Pump();
  EXPECT_EQ(columns->ScrollPos(), 118);
  EXPECT_EQ(w.FindControl("opt_10")->VisibleRect(), (Rect{10, 166, 145, 190}));
  // The window grows: less to scroll, the position clamped with it.
  w.SetClientSize(Size{300, 260});
  drv.Pump();
  EXPECT_EQ(columns->ScrollRange(), 258 - 200);
  EXPECT_EQ(columns->ScrollPos(), 58);
  // Scrolling needs no room of its own: only the inset counts for the window's minimum.
  EXPECT_EQ(MinimumSize(*columns).cy, 20);
  EXPECT_EQ(ContentSize(*columns).cy, 258 + 20);
}

TEST_F(UiTest, AMalformedVScrollBarValueFailsTheBuild) {
  drv.AddResource("Bad.xml", WindowXml(R"(<VerticalLayout vscrollbar="sometimes"/>)"));
  Window w;
  EXPECT_FALSE(w.Create("Bad.xml"));
  EXPECT_NE(w.LastError().find("\"vscrollbar\": bad value \"sometimes\""), std::string::npos) << w.LastError();
}

}  // namespace
}  // namespace velmora::ui::testing
