// What loading boxes and long lists need from the Win32 backend under Wine: a box
// floating over a list view stays above it, a see-through window is layered on its
// background colour, and rows that do not fit scroll.
#include <algorithm>
#include <cctype>
#include <string>

#include "win32_fixture.h"

namespace velmora::ui::win32 {
namespace {

using namespace win32_tests;

// A loading box over a list view: its window (and the label inside it) lie above the
// list view, and stay there when the grid's rows change and the window is laid out
// anew; what shows at the box's centre is the box's colour, not the list's.
TEST_F(Win32BackendTest, AnOverlayBoxStaysAboveTheListViewItFloatsOver) {
  Window w;
  ASSERT_TRUE(Open(w, "Overlay.xml", R"(<Window size="400,300">
  <VerticalLayout name="root" bkcolor="#FFFFFFFF">
    <Grid name="grid_models"><Column text="Model"/></Grid>
    <Container name="box_loading" float="true" pos="100,100,300,160" overlay="true" bkcolor="#FF00C000">
      <Label name="label_loading" text="Loading" width="80" height="20"/>
    </Container>
  </VerticalLayout>
</Window>)"));
  auto& g = Get<Grid>(w, "grid_models");
  Control& box = *w.FindControl("box_loading");
  Control& label = *w.FindControl("label_loading");
  ASSERT_NE(Win32Backend::NativeControl(box), 0u);
  auto check = [&](const char* when) {
    EXPECT_TRUE(backend_.NativeAbove(box, g)) << when;
    EXPECT_TRUE(backend_.NativeAbove(label, box)) << when;
    EXPECT_EQ(backend_.NativeControlAt(w, Point{250, 140}), &box) << when;
    EXPECT_EQ(backend_.NativeControlAt(w, Point{110, 105}), &label) << when;
    EXPECT_EQ(backend_.NativeControlAt(w, Point{20, 250}), &g) << when;
    HWND frame = reinterpret_cast<HWND>(backend_.NativeWindow(w));
    RedrawWindow(frame, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    HWND bh = reinterpret_cast<HWND>(Win32Backend::NativeControl(box));
    HDC dc = GetDC(bh);
    const int s = backend_.ScalePercent(w);
    EXPECT_EQ(GetPixel(dc, 150 * s / 100, 40 * s / 100), RGB(0, 0xC0, 0)) << when;
    ReleaseDC(bh, dc);
  };
  check("at the first show");
  for (int i = 0; i < 40; ++i) g.SetCellText(g.AppendRow(), 0, "VL-" + std::to_string(i));
  Pump();
  check("after rows were added");
  w.SetClientSize(Size{480, 360});
  Pump();
  check("after a layout pass");
  // Hidden, the list view is what lies there.
  box.SetVisible(false);
  Pump();
  EXPECT_EQ(backend_.NativeControlAt(w, Point{250, 140}), &g);
}

// A loading dialog with a see-through background: a layered window keyed on its
// background colour; a window without the attribute is not layered.
TEST_F(Win32BackendTest, ATransparentWindowIsLayeredWithItsBackgroundAsColourKey) {
  Window t;
  ASSERT_TRUE(Open(t, "Loading.xml", R"(<Window size="200,120" transparent="true">
  <VerticalLayout name="root" bkcolor="#FFFF00FF"><Label name="label_wait" text="Loading"/></VerticalLayout>
</Window>)"));
  uint32_t key = 0;
  ASSERT_TRUE(backend_.NativeColorKey(t, key));
  EXPECT_EQ(key, RGB(0xFF, 0, 0xFF));
  Window plain;
  ASSERT_TRUE(Open(plain, "Plain.xml", R"(<Window size="200,120"><VerticalLayout bkcolor="#FFFF00FF"/></Window>)"));
  EXPECT_FALSE(backend_.NativeColorKey(plain, key));
}


// Rows that do not fit (the language dialog's): the container's scroll bar shows, and
// its arrow, a page click and the mouse wheel over the rows move them; rows moved out
// of the container's room are hidden.
TEST_F(Win32BackendTest, RowsThatDoNotFitScrollByTheScrollBarAndTheWheel) {
  Window w;
  std::string rows;
  for (int i = 1; i <= 12; ++i) rows += "<Option name=\"opt_" + std::to_string(i) + "\" text=\"Row\" height=\"24\" group=\"g\"/>";
  ASSERT_TRUE(Open(w, "Rows.xml", R"(<Window size="300,200">
  <VerticalLayout name="root" bkcolor="#FFFFFFFF">
    <HorizontalLayout name="title_bar" height="40"/>
    <HorizontalLayout name="columns" inset="10,10,24,10" vscrollbar="true">
      <VerticalLayout name="vert1" childpadding="2">)" + rows + R"(</VerticalLayout>
    </HorizontalLayout>
  </VerticalLayout>
</Window>)"));
  auto& columns = Get<HorizontalLayout>(w, "columns");
  Control& first = *w.FindControl("opt_1");
  Control& last = *w.FindControl("opt_12");
  const int s = backend_.ScalePercent(w);
  // 12 × 24 + 11 × 2 = 310 in 140 of room.
  ASSERT_EQ(columns.ScrollRange(), 310 - 140);
  HWND bar = reinterpret_cast<HWND>(Win32Backend::NativeControl(columns));
  ASSERT_NE(bar, nullptr);
  std::string cls = backend_.NativeClass(columns);
  std::transform(cls.begin(), cls.end(), cls.begin(), [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
  EXPECT_EQ(cls, "scrollbar");
  EXPECT_TRUE(backend_.NativeVisible(columns));
  EXPECT_TRUE(backend_.NativeVisible(first));
  EXPECT_FALSE(backend_.NativeVisible(last));
  SCROLLINFO si{};
  si.cbSize = sizeof(si);
  si.fMask = SIF_ALL;
  ASSERT_TRUE(GetScrollInfo(bar, SB_CTL, &si));
  EXPECT_EQ(si.nMax - si.nMin + 1, 310);
  EXPECT_EQ(static_cast<int>(si.nPage), 140);
  HWND frame = reinterpret_cast<HWND>(backend_.NativeWindow(w));
  const int top = backend_.NativeRect(first).top;
  // The arrow: a line down.
  SendMessageW(frame, WM_VSCROLL, MAKEWPARAM(SB_LINEDOWN, 0), reinterpret_cast<LPARAM>(bar));
  Pump();
  EXPECT_EQ(columns.ScrollPos(), 16);
  EXPECT_EQ(backend_.NativeRect(first).top, top - 16 * s / 100);
  // A page click: to the end, clamped; the last row shows, the first is gone.
  SendMessageW(frame, WM_VSCROLL, MAKEWPARAM(SB_PAGEDOWN, 0), reinterpret_cast<LPARAM>(bar));
  SendMessageW(frame, WM_VSCROLL, MAKEWPARAM(SB_PAGEDOWN, 0), reinterpret_cast<LPARAM>(bar));
  Pump();
  EXPECT_EQ(columns.ScrollPos(), 170);
  EXPECT_TRUE(backend_.NativeVisible(last));
  EXPECT_FALSE(backend_.NativeVisible(first));
  ASSERT_TRUE(GetScrollInfo(bar, SB_CTL, &si));
  EXPECT_EQ(si.nPos, 170);
  // The wheel over the rows: one notch up.
  POINT pt{50 * s / 100, 100 * s / 100};
  ClientToScreen(frame, &pt);
  SendMessageW(frame, WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), MAKELPARAM(pt.x, pt.y));
  Pump();
  EXPECT_EQ(columns.ScrollPos(), 170 - 48);
  // Room for every row: the scroll bar goes.
  w.SetClientSize(Size{300, 400});
  Pump();
  EXPECT_EQ(columns.ScrollRange(), 0);
  EXPECT_FALSE(backend_.NativeVisible(columns));
  EXPECT_TRUE(backend_.NativeVisible(first));
  EXPECT_TRUE(backend_.NativeVisible(last));
}


}  // namespace
}  // namespace velmora::ui::win32
