// The Win32 backend under Wine: windows built from small layouts become native
// windows that show the core's state, native input arrives as the core's
// notifications, the toolkit's queue and timers run in the real message loop, and a
// modal dialog runs its own loop.
#include "win32_fixture.h"

namespace velmora::ui::win32 {
namespace {

using namespace win32_tests;
using namespace std::chrono_literals;

const char kControls[] = R"(<Window size="420,520" caption="0,0,0,30" title="Velmora test">
  <Font id="0" name="Segoe UI" size="12" default="true"/>
  <VerticalLayout name="root" bkcolor="#FFF4F6F8" inset="8,8,8,8" childpadding="4">
    <HorizontalLayout height="30">
      <Label name="label_title" text="Printer setup"/>
      <Button name="windowclosebtn" width="30"/>
    </HorizontalLayout>
    <Label name="label_cjk" text="&#x9009;&#x62E9;&#x6253;&#x5370;&#x673A;" height="24"/>
    <HorizontalLayout height="24">
      <Option name="opt_usb" text="USB" group="port" selected="true"/>
      <Option name="opt_net" text="Network" group="port"/>
      <CheckBox name="chk_all" text="All"/>
    </HorizontalLayout>
    <Edit name="text_name" height="24" text="VL-430T"/>
    <Edit name="text_port" height="24" numberonly="true" text="9100"/>
    <IPAddress name="text_ip" height="24" text="192.168.1.20"/>
    <Progress name="progress" height="16" min="0" max="10" value="3"/>
    <Combo name="cb_speed" height="24"><ComboItem text="2"/><ComboItem text="4" selected="true"/></Combo>
    <RichEdit name="text_msg" height="60"/>
    <Grid name="grid_printers" height="100">
      <Column text="" width="30" celltype="checkbox"/>
      <Column text="Model"/>
    </Grid>
    <Grid name="grid_virtual" height="80" virtual="true">
      <Column text="" width="30" celltype="checkbox"/>
      <Column text="Row"/>
    </Grid>
    <TreeView name="tree_devices" height="60"/>
    <Button name="btn_next" text="Next" height="28"/>
  </VerticalLayout>
</Window>)";

TEST_F(Win32BackendTest, EveryControlKindIsANativeWindowShowingTheCoresState) {
  Window w;
  ASSERT_TRUE(Open(w, "Controls.xml", kControls));
  EXPECT_EQ(backend_.NativeWindowText(w), "Velmora test");
  struct Case {
    const char* name;
    const char* cls;
    const char* text;
  } cases[] = {
      {"label_title", "Static", "Printer setup"},
      {"label_cjk", "Static", "\xE9\x80\x89\xE6\x8B\xA9\xE6\x89\x93\xE5\x8D\xB0\xE6\x9C\xBA"},
      {"windowclosebtn", "Button", "\xC3\x97"},
      {"opt_usb", "Button", "USB"},
      {"chk_all", "Button", "All"},
      {"text_name", "Edit", "VL-430T"},
      {"text_ip", "SysIPAddress32", "192.168.1.20"},
      {"progress", "msctls_progress32", ""},
      {"cb_speed", "ComboBox", "4"},
      {"text_msg", "RichEdit20W", ""},
      {"grid_printers", "SysListView32", ""},
      {"tree_devices", "SysTreeView32", ""},
  };
  for (const Case& c : cases) {
    Control& ctl = Get<Control>(w, c.name);
    EXPECT_TRUE(std::string(c.cls) == backend_.NativeClass(ctl) ||
                (std::string(c.cls) == "RichEdit20W" && backend_.NativeClass(ctl) == "RICHEDIT50W"))
        << c.name << ": " << backend_.NativeClass(ctl);
    EXPECT_EQ(backend_.NativeText(ctl), c.text) << c.name;
    EXPECT_TRUE(backend_.NativeVisible(ctl)) << c.name;
  }
  // Containers have no window of their own.
  EXPECT_EQ(w.FindControl("root")->NativeHandle(), 0u);
  EXPECT_EQ(backend_.NativeChecked(Get<Control>(w, "opt_usb")), 1);
  EXPECT_EQ(backend_.NativeChecked(Get<Control>(w, "opt_net")), 0);
  EXPECT_EQ(backend_.NativeValue(Get<Control>(w, "progress")), 3);
  EXPECT_EQ(backend_.NativeValue(Get<Control>(w, "cb_speed")), 1);

  // Rectangles are the core's, scaled to the window's dpi.
  Control& next = Get<Control>(w, "btn_next");
  int pct = backend_.ScalePercent(w);
  Rect core = next.GetRect();
  Rect native = backend_.NativeRect(next);
  EXPECT_EQ(native.left, core.left * pct / 100);
  EXPECT_EQ(native.Width(), core.Width() * pct / 100);

  // Changes made by code are mirrored and raise nothing.
  Get<Label>(w, "label_title").SetText("Next step");
  Get<Edit>(w, "text_name").SetText("VL-200");
  Get<Progress>(w, "progress").SetValue(8);
  Get<IpAddress>(w, "text_ip").SetText("");
  Get<Control>(w, "chk_all").SetEnabled(false);
  Get<Control>(w, "tree_devices").SetVisible(false);
  auto& re = Get<RichEdit>(w, "text_msg");
  re.AppendText("first line\r\n", 0x000000FF);
  re.AppendText("second line", 0x00008000);
  Pump();
  EXPECT_EQ(backend_.NativeText(Get<Control>(w, "label_title")), "Next step");
  EXPECT_EQ(backend_.NativeText(Get<Control>(w, "text_name")), "VL-200");
  EXPECT_EQ(backend_.NativeValue(Get<Control>(w, "progress")), 8);
  EXPECT_EQ(backend_.NativeText(Get<Control>(w, "text_ip")), "");
  EXPECT_FALSE(backend_.NativeEnabled(Get<Control>(w, "chk_all")));
  EXPECT_FALSE(backend_.NativeVisible(Get<Control>(w, "tree_devices")));
  EXPECT_EQ(backend_.NativeValue(re), 2);
  EXPECT_EQ(backend_.NativeText(re), "first line\r\nsecond line");
  EXPECT_TRUE(log_.empty()) << log_.front();

  // Tree nodes.
  auto& tree = Get<TreeView>(w, "tree_devices");
  TreeNode* usb = tree.AddNode(nullptr, "USB");
  tree.AddNode(usb, "VL-430T");
  tree.AddNode(nullptr, "Network");
  EXPECT_EQ(backend_.NativeNodeCount(tree), 3);
}

TEST_F(Win32BackendTest, NativeInputArrivesAsTheCoresNotificationsByName) {
  Window w;
  ASSERT_TRUE(Open(w, "Controls.xml", kControls));
  ASSERT_TRUE(backend_.ClickNative(Get<Control>(w, "btn_next")));
  ASSERT_TRUE(backend_.ClickNative(Get<Control>(w, "opt_net")));
  ASSERT_TRUE(backend_.ClickNative(Get<Control>(w, "chk_all")));
  EXPECT_EQ(log_, (std::vector<std::string>{"click:btn_next", "click:opt_net", "selectchanged:opt_usb",
                                            "selectchanged:opt_net", "click:chk_all", "selectchanged:chk_all"}));
  EXPECT_EQ(backend_.NativeChecked(Get<Control>(w, "opt_usb")), 0);
  EXPECT_EQ(backend_.NativeChecked(Get<Control>(w, "opt_net")), 1);
  EXPECT_EQ(backend_.NativeChecked(Get<Control>(w, "chk_all")), 1);

  // Typing: the core takes the text; a text the number rule refuses is put back.
  log_.clear();
  ASSERT_TRUE(backend_.TypeNative(Get<Control>(w, "text_name"), "VL-9"));
  EXPECT_EQ(Get<Edit>(w, "text_name").Text(), "VL-9");
  ASSERT_TRUE(backend_.TypeNative(Get<Control>(w, "text_port"), "91x"));
  EXPECT_EQ(Get<Edit>(w, "text_port").Text(), "9100");
  EXPECT_EQ(backend_.NativeText(Get<Control>(w, "text_port")), "9100");
  EXPECT_EQ(log_, std::vector<std::string>{"textchanged:text_name"});

  // The title bar's close button closes the window (the forms do not see it).
  log_.clear();
  ASSERT_TRUE(backend_.ClickNative(Get<Control>(w, "windowclosebtn")));
  ASSERT_TRUE(backend_.PumpUntil([&] { return !w.IsCreated(); }, kWatchdog));
  EXPECT_TRUE(log_.empty());
}

TEST_F(Win32BackendTest, AGridShowsItsRowsAndTheCoresCheckStates) {
  Window w;
  ASSERT_TRUE(Open(w, "Controls.xml", kControls));
  auto& g = Get<Grid>(w, "grid_printers");
  for (const char* model : {"VL-430T", "VL-200", "VL-80"}) {
    int row = g.AppendRow();
    g.SetCellText(row, 1, model);
  }
  g.SetCellChecked(2, 0, true);
  Pump();
  ASSERT_EQ(backend_.NativeRowCount(g), 3);
  EXPECT_EQ(backend_.NativeCellText(g, 1, 1), "VL-430T");
  EXPECT_EQ(backend_.NativeCellText(g, 3, 1), "VL-80");
  EXPECT_FALSE(backend_.NativeRowChecked(g, 1));
  EXPECT_TRUE(backend_.NativeRowChecked(g, 2));

  // A click makes the row current and raises "click"; it toggles no check box.
  ASSERT_TRUE(backend_.ClickNativeRow(g, 3, 1));
  EXPECT_EQ(log_, std::vector<std::string>{"click:grid_printers"});
  EXPECT_EQ(g.CurrentRow(), 3);
  EXPECT_FALSE(g.CellChecked(3, 0));
  EXPECT_FALSE(backend_.NativeRowChecked(g, 3));

  // Sorting and clearing rebuild the items.
  g.SortRows(1, 0);
  Pump();
  EXPECT_EQ(backend_.NativeCellText(g, 1, 1), "VL-200");
  EXPECT_TRUE(backend_.NativeRowChecked(g, 1));
  g.ClearRows();
  Pump();
  EXPECT_EQ(backend_.NativeRowCount(g), 0);

  // A virtual grid asks the page for each row it shows ("drawitem").
  auto& v = Get<Grid>(w, "grid_virtual");
  log_.clear();
  v.SetVirtualRowCount(3);
  Pump();
  ASSERT_EQ(backend_.NativeRowCount(v), 3);
  EXPECT_EQ(backend_.NativeCellText(v, 2, 1), "row 2");
  EXPECT_TRUE(backend_.NativeRowChecked(v, 2));
  EXPECT_EQ(backend_.NativeCellText(v, 3, 1), "row 3");
  EXPECT_FALSE(backend_.NativeRowChecked(v, 3));
}

TEST_F(Win32BackendTest, PostsFromAWorkerArriveInOrderAndASendReturnsItsResult) {
  Window w;
  ASSERT_TRUE(Open(w, "Controls.xml", kControls));
  WindowHandle h = w.Handle();
  constexpr int kCount = 200;
  std::atomic<int64_t> sent{0};
  std::thread worker([&] {
    for (int i = 0; i < kCount; ++i) toolkit_->Post(h, Message(kMsgUser + 100, static_cast<uint64_t>(i)));
    sent = toolkit_->Send(h, Message(kMsgUser + 101, 21));
  });
  bool done = backend_.PumpUntil([&] { return log_.size() == kCount + 1; }, kWatchdog);
  worker.join();
  ASSERT_TRUE(done) << log_.size();
  for (int i = 0; i < kCount; ++i) ASSERT_EQ(log_[static_cast<size_t>(i)], "msg:" + std::to_string(i));
  EXPECT_EQ(log_.back(), "msg:21");
  EXPECT_EQ(sent.load(), 42);
}

TEST_F(Win32BackendTest, KeysReachTheWindowFirstAndEnterIsAnEditsReturn) {
  Window w;
  ASSERT_TRUE(Open(w, "Controls.xml", kControls));
  ASSERT_TRUE(backend_.PostKeyNative(Get<Control>(w, "grid_printers"), kVkF9));
  ASSERT_TRUE(backend_.PostKeyNative(Get<Control>(w, "text_name"), kVkReturn));
  ASSERT_TRUE(backend_.PumpUntil([&] { return log_.size() >= 2; }, kWatchdog));
  EXPECT_EQ(log_, (std::vector<std::string>{"key:120", "return:text_name"}));
}

TEST_F(Win32BackendTest, ArrowKeysAndSpaceOnTheListViewMoveTheCoresCurrentRowAsClicks) {
  Window w;
  ASSERT_TRUE(Open(w, "Controls.xml", kControls));
  auto& g = Get<Grid>(w, "grid_printers");
  for (const char* model : {"VL-430T", "VL-200", "VL-80"}) g.SetCellText(g.AppendRow(), 1, model);
  Pump();
  log_.clear();
  // Key presses sent to the list view window, as the user's arrive there.
  for (int key : {VK_DOWN, VK_DOWN, VK_END, VK_UP}) ASSERT_TRUE(backend_.PostKeyNative(g, key));
  ASSERT_TRUE(backend_.PumpUntil([&] { return log_.size() >= 4; }, kWatchdog));
  EXPECT_EQ(log_, std::vector<std::string>(4, "click:grid_printers"));
  EXPECT_EQ(g.CurrentRow(), 2);
  // The list view shows the core's current row and moved no further on its own.
  HWND h = reinterpret_cast<HWND>(Win32Backend::NativeControl(g));
  EXPECT_EQ(ListView_GetNextItem(h, -1, LVNI_FOCUSED), 1);
  EXPECT_EQ(ListView_GetNextItem(h, -1, LVNI_SELECTED), 1);
  // Space is a click on the current row's check box.
  log_.clear();
  ASSERT_TRUE(backend_.PostKeyNative(g, VK_SPACE));
  ASSERT_TRUE(backend_.PumpUntil([&] { return !log_.empty(); }, kWatchdog));
  EXPECT_EQ(log_, std::vector<std::string>{"click:grid_printers"});
}

// A rich edit that names its native class, as the message view does.
class NamedRichEdit : public RichEdit {
 public:
  std::string_view NativeClassName() const override { return "MsgRichEditWnd"; }
};

TEST_F(Win32BackendTest, ARichEditWithItsOwnClassCoversItsRectangleLessTheInset) {
  toolkit_->RegisterControlClass("NamedRichEdit", [] { return std::make_unique<NamedRichEdit>(); });
  Window w;
  ASSERT_TRUE(Open(w, "View.xml", R"(<Window size="300,200" title="View">
    <VerticalLayout name="root" inset="10,10,10,10">
      <NamedRichEdit name="view" bordersize="1" bordercolor="#FFC0C0C0" inset="1,2,3,4"/>
    </VerticalLayout>
  </Window>)"));
  auto& view = Get<RichEdit>(w, "view");
  EXPECT_EQ(backend_.NativeClass(view), "MsgRichEditWnd");
  const int s = backend_.ScalePercent(w);
  Rect want = Deflate(view.GetRect(), Insets{1, 2, 3, 4});
  Rect got = backend_.NativeRect(view);
  EXPECT_EQ(got, (Rect{want.left * s / 100, want.top * s / 100, want.right * s / 100, want.bottom * s / 100}));
  // Shown without taking the activation from its window.
  EXPECT_TRUE(backend_.NativeVisible(view));
  EXPECT_NE(GetActiveWindow(), reinterpret_cast<HWND>(Win32Backend::NativeControl(view)));
}

TEST_F(Win32BackendTest, APopupMenuShowsAndADismissedMenuChoosesNothing) {
  Window w;
  ASSERT_TRUE(Open(w, "Controls.xml", kControls));
  resources_->Add("Menu.xml", R"(<Menu><MenuItem name="menu_install" text="Install"/>
      <MenuItem separator="true"/><MenuItem name="menu_more" text="More"><MenuItem name="menu_x" text="X"/></MenuItem></Menu>)");
  // Runs inside the menu's own loop, which keeps dispatching the toolkit's queue.
  toolkit_->PostTask(w.Handle(), [&](Window&) { backend_.CloseMenus(); });
  EXPECT_EQ(toolkit_->PopupMenu(w, "Menu.xml", Point{-1, -1}), "");
  EXPECT_TRUE(log_.empty());
}

class ClosingDialog : public Dialog {
 protected:
  void OnNotify(const Notify& n) override {
    if (n.kind == NotifyKind::Click && n.SenderIs("btn_ok")) EndModal(7);
  }
};

TEST_F(Win32BackendTest, AModalDialogRunsItsLoopWithTheOwnerDisabledAndEnds) {
  Window owner;
  ASSERT_TRUE(Open(owner, "Controls.xml", kControls));
  resources_->Add("Dlg.xml", R"(<Window size="200,100" title="Question"><HorizontalLayout>
      <Label name="label_q" text="Go on?"/><Button name="btn_ok" text="OK"/></HorizontalLayout></Window>)");
  ClosingDialog dlg;
  ASSERT_TRUE(dlg.Create("Dlg.xml", &owner)) << dlg.LastError();
  bool ownerEnabled = true;
  std::string title;
  // Runs inside the modal loop: the user presses OK.
  toolkit_->PostTask(dlg.Handle(), [&](Window& d) {
    ownerEnabled = backend_.NativeWindowEnabled(owner);
    title = backend_.NativeWindowText(d);
    backend_.ClickNative(*d.FindControl("btn_ok"));
  });
  EXPECT_EQ(dlg.ShowModal(&owner), 7);
  EXPECT_FALSE(ownerEnabled);
  EXPECT_EQ(title, "Question");
  EXPECT_TRUE(backend_.NativeWindowEnabled(owner));
  EXPECT_FALSE(dlg.IsCreated());
}

// Keys sent to the dialog's real windows end it as the user's would: Enter presses
// the default button, Esc the close button, Alt+F4 closes it like the close button.
TEST_F(Win32BackendTest, EnterEscAndAltF4EndAModalDialogAsItsButtonsDo) {
  Window owner;
  ASSERT_TRUE(Open(owner, "Controls.xml", kControls));
  resources_->Add("DlgKeys.xml", R"(<Window size="240,100" title="Keys"><HorizontalLayout>
      <Label name="label_q" text="Go on?"/><Button name="btn_ok" text="OK" default="true"/>
      <Button name="windowclosebtn" width="30"/></HorizontalLayout></Window>)");
  struct Case {
    const char* what;
    UINT message;
    WPARAM key;
    LPARAM lParam;
    int result;
  };
  const Case cases[] = {{"Enter", WM_KEYDOWN, VK_RETURN, 1, 7},
                        {"Esc", WM_KEYDOWN, VK_ESCAPE, 1, 2},
                        {"Alt+F4", WM_SYSKEYDOWN, VK_F4, 1 | (1 << 29), 2}};
  for (const Case& c : cases) {
    ClosingDialog dlg;
    ASSERT_TRUE(dlg.Create("DlgKeys.xml", &owner)) << dlg.LastError();
    toolkit_->PostTask(dlg.Handle(), [&](Window& d) {
      HWND label = reinterpret_cast<HWND>(Win32Backend::NativeControl(*d.FindControl("label_q")));
      PostMessageW(label, c.message, c.key, c.lParam);
    });
    EXPECT_EQ(dlg.ShowModal(&owner), c.result) << c.what;
  }
}

// Tab and Shift+Tab sent to the focused window move the native focus in layout
// order; a click is where Tab goes on from; a hidden control hands the focus on;
// entering a page focuses its first input control.
TEST_F(Win32BackendTest, TabMovesTheNativeFocusInLayoutOrderAndAHiddenControlHandsItOn) {
  Window w;
  ASSERT_TRUE(Open(w, "Focus.xml", R"(<Window size="300,220" title="Focus"><VerticalLayout name="root">
    <Button name="btn_a" text="A" height="24"/>
    <TabLayout name="tabs" height="100">
      <VerticalLayout name="page_one"><Label name="label_one" text="One" height="20"/><Edit name="text_one" height="24"/>
        <Combo name="cb_one" height="24"><ComboItem text="x"/></Combo></VerticalLayout>
      <VerticalLayout name="page_two"><Grid name="grid_two" height="60"><Column text="Row"/></Grid></VerticalLayout>
    </TabLayout>
    <Button name="btn_b" text="B" height="24"/>
  </VerticalLayout></Window>)"));
  auto hwndOf = [&](const char* name) { return reinterpret_cast<HWND>(Win32Backend::NativeControl(*w.FindControl(name))); };
  auto nameOf = [&](HWND h) -> std::string {
    for (const char* n : {"btn_a", "text_one", "cb_one", "grid_two", "btn_b"}) {
      if (hwndOf(n) == h) return n;
    }
    return h == nullptr ? "(none)" : "(other)";
  };
  // Tab pressed on the window that has the keyboard, Shift held or not.
  auto tab = [&](int times, bool shift) {
    std::vector<std::string> seen;
    for (int i = 0; i < times; ++i) {
      BYTE keys[256];
      GetKeyboardState(keys);
      keys[VK_SHIFT] = shift ? 0x80 : 0;
      SetKeyboardState(keys);
      PostMessageW(GetFocus(), WM_KEYDOWN, VK_TAB, 1);
      Pump();
      keys[VK_SHIFT] = 0;
      SetKeyboardState(keys);
      seen.push_back(nameOf(GetFocus()));
    }
    return seen;
  };
  EXPECT_EQ(nameOf(GetFocus()), "btn_a");  // the window's first input control
  EXPECT_EQ(tab(4, false), (std::vector<std::string>{"text_one", "cb_one", "btn_b", "btn_a"}));
  EXPECT_EQ(tab(2, true), (std::vector<std::string>{"btn_b", "cb_one"}));
  // The user clicks into the edit: Tab goes on from there.
  HWND edit = hwndOf("text_one");
  PostMessageW(edit, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(4, 4));
  PostMessageW(edit, WM_LBUTTONUP, 0, MAKELPARAM(4, 4));
  Pump();
  ASSERT_EQ(nameOf(GetFocus()), "text_one");
  EXPECT_EQ(tab(1, false), std::vector<std::string>{"cb_one"});
  // Hiding the focused control moves the focus on.
  w.FindControl("cb_one")->SetVisible(false);
  Pump();
  EXPECT_EQ(nameOf(GetFocus()), "btn_b");
  // Entering a page.
  ASSERT_TRUE(w.Find<TabLayout>("tabs")->SelectItem("page_two"));
  Pump();
  EXPECT_EQ(nameOf(GetFocus()), "grid_two");
  EXPECT_EQ(w.FocusedControl(), w.FindControl("grid_two"));
}

// A column edge the user dragged: the header's change reaches the core through the
// list view, and the width stays through the next layout pass.
TEST_F(Win32BackendTest, AColumnTheUserWidenedKeepsItsWidthThroughALayoutPass) {
  Window w;
  ASSERT_TRUE(Open(w, "Controls.xml", kControls));
  auto& g = Get<Grid>(w, "grid_printers");
  HWND list = reinterpret_cast<HWND>(Win32Backend::NativeControl(g));
  HWND header = reinterpret_cast<HWND>(SendMessageW(list, LVM_GETHEADER, 0, 0));
  ASSERT_NE(header, nullptr);
  const int s = backend_.ScalePercent(w);
  HDITEMW hi{};
  hi.mask = HDI_WIDTH;
  hi.cxy = 150 * s / 100;
  SendMessageW(header, HDM_SETITEMW, 1, reinterpret_cast<LPARAM>(&hi));
  Pump();
  w.SetClientSize(Size{520, 560});  // a layout pass, the grid wider
  Pump();
  EXPECT_EQ(g.ColumnAt(1).width, 150);
  EXPECT_EQ(SendMessageW(list, LVM_GETCOLUMNWIDTH, 1, 0), 150 * s / 100);
  EXPECT_EQ(SendMessageW(list, LVM_GETCOLUMNWIDTH, 0, 0), 30 * s / 100);
}

// Tall rows: a cell of three lines and a row of its own height make the list view's
// rows tall enough for them (the list view has one height for all its rows), and the
// cell keeps its line breaks.
TEST_F(Win32BackendTest, ListViewRowsAreTallEnoughForMultiLineCellsAndRowHeights) {
  Window w;
  ASSERT_TRUE(Open(w, "Controls.xml", kControls));
  auto& g = Get<Grid>(w, "grid_printers");
  HWND list = reinterpret_cast<HWND>(Win32Backend::NativeControl(g));
  auto itemHeight = [&] {
    RECT rc{};
    rc.left = LVIR_BOUNDS;
    SendMessageW(list, LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&rc));
    return static_cast<int>(rc.bottom - rc.top);
  };
  g.SetCellText(g.AppendRow(), 1, "VL-430T");
  g.AppendRow();
  Pump();
  const int oneLine = itemHeight();
  g.SetCellLines(2, 1, {"USB001", "COM3", "IP_10.0.0.5"});
  Pump();
  EXPECT_GE(itemHeight(), 3 * (oneLine - 4)) << "one line: " << oneLine;
  EXPECT_EQ(backend_.NativeCellText(g, 2, 1), "USB001\nCOM3\nIP_10.0.0.5");
  // Back to one line: the rows shrink again once the grid's rows change.
  g.SetCellText(2, 1, "USB001");
  g.DeleteRow(1);
  Pump();
  EXPECT_EQ(itemHeight(), oneLine);
  const int s = backend_.ScalePercent(w);
  g.SetRowHeight(1, 60);
  Pump();
  EXPECT_GE(itemHeight(), 60 * s / 100);
}

// A resizable window: the system asks for its smallest size and gets the layout's;
// maximised and restored by the system, the title bar shows the button that fits.
TEST_F(Win32BackendTest, AResizableWindowHasItsLayoutsMinimumSizeAndItsStateButtons) {
  Window w;
  ASSERT_TRUE(Open(w, "Sizable.xml", R"(<Window size="400,300" sizebox="4,4,4,4" caption="0,0,0,30" title="Sizable">
    <VerticalLayout name="root" inset="5,5,5,5">
      <HorizontalLayout height="30"><Label name="label_title" text="Velmora" width="120"/>
        <Button name="windowmaxbtn" width="30"/><Button name="windowrestorebtn" width="30"/></HorizontalLayout>
      <Grid name="grid_a" minheight="150" minwidth="260"><Column text="Model"/></Grid>
    </VerticalLayout></Window>)"));
  HWND h = reinterpret_cast<HWND>(backend_.NativeWindow(w));
  const int s = backend_.ScalePercent(w);
  MINMAXINFO mmi{};
  SendMessageW(h, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi));
  RECT want{0, 0, 270 * s / 100, 190 * s / 100};
  AdjustWindowRectEx(&want, static_cast<DWORD>(GetWindowLongPtrW(h, GWL_STYLE)), FALSE,
                     static_cast<DWORD>(GetWindowLongPtrW(h, GWL_EXSTYLE)));
  EXPECT_EQ(mmi.ptMinTrackSize.x, want.right - want.left);
  EXPECT_EQ(mmi.ptMinTrackSize.y, want.bottom - want.top);
  // A size below it is refused by the system's sizing.
  SetWindowPos(h, nullptr, 0, 0, 50, 50, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  Pump();
  EXPECT_GE(w.ClientSize().cx, 200);

  auto& max = Get<Control>(w, "windowmaxbtn");
  auto& restore = Get<Control>(w, "windowrestorebtn");
  EXPECT_TRUE(backend_.NativeVisible(max));
  EXPECT_FALSE(backend_.NativeVisible(restore));
  ShowWindow(h, SW_MAXIMIZE);  // as the system maximises it
  Pump();
  EXPECT_TRUE(w.IsMaximized());
  EXPECT_FALSE(backend_.NativeVisible(max));
  EXPECT_TRUE(backend_.NativeVisible(restore));
  ShowWindow(h, SW_RESTORE);
  Pump();
  EXPECT_FALSE(w.IsMaximized());
  EXPECT_TRUE(backend_.NativeVisible(max));
  EXPECT_FALSE(backend_.NativeVisible(restore));
}

TEST_F(Win32BackendTest, TheWaitCursorShowsWhileTheUiThreadIsBusy) {
  Window w;
  ASSERT_TRUE(Open(w, "Controls.xml", kControls));
  HCURSOR wait = LoadCursorW(nullptr, IDC_WAIT);
  HWND h = reinterpret_cast<HWND>(backend_.NativeWindow(w));
  {
    Toolkit::BusyCursor busy;
    EXPECT_EQ(GetCursor(), wait);
    // The frame keeps answering the pointer with the wait cursor meanwhile.
    SendMessageW(h, WM_SETCURSOR, reinterpret_cast<WPARAM>(h), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    EXPECT_EQ(GetCursor(), wait);
  }
  EXPECT_NE(GetCursor(), wait);
  SendMessageW(h, WM_SETCURSOR, reinterpret_cast<WPARAM>(h), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
  EXPECT_NE(GetCursor(), wait);
}

// A control marked cursor="hand" (as the language dialog marks its rows) shows the
// hand over its window; another control keeps its own cursor.
TEST_F(Win32BackendTest, AControlMarkedForTheHandCursorShowsIt) {
  Window w;
  ASSERT_TRUE(Open(w, "Controls.xml", kControls));
  Get<Control>(w, "opt_net").SetAttribute("cursor", "hand");
  HCURSOR hand = LoadCursorW(nullptr, IDC_HAND);
  auto over = [&](const char* name) {
    HWND c = reinterpret_cast<HWND>(Win32Backend::NativeControl(Get<Control>(w, name)));
    SetCursor(nullptr);
    SendMessageW(c, WM_SETCURSOR, reinterpret_cast<WPARAM>(c), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    return GetCursor();
  };
  EXPECT_EQ(over("opt_net"), hand);
  EXPECT_NE(over("opt_usb"), hand);
}

TEST_F(Win32BackendTest, ATimerFiresThroughTheNativeLoopWhenTheClockReachesIt) {
  Window w;
  ASSERT_TRUE(Open(w, "Controls.xml", kControls));
  ASSERT_TRUE(w.FindControl("progress")->SetTimer(500, 500));
  clock_.Advance(499);
  backend_.ClockAdvanced();
  Pump();
  EXPECT_TRUE(log_.empty());
  clock_.Advance(1);
  backend_.ClockAdvanced();
  ASSERT_TRUE(backend_.PumpUntil([&] { return !log_.empty(); }, kWatchdog));
  EXPECT_EQ(log_, std::vector<std::string>{"timer:progress"});
}

// A w x 1 32-bit BMP (what WIC decodes as well as PNG).
std::vector<uint8_t> Bmp(int w) {
  std::vector<uint8_t> b(54 + static_cast<size_t>(w) * 4, 0xFF);
  std::fill(b.begin(), b.begin() + 54, 0);
  auto put32 = [&](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
  };
  b[0] = 'B';
  b[1] = 'M';
  put32(2, static_cast<uint32_t>(b.size()));
  put32(10, 54);
  put32(14, 40);
  put32(18, static_cast<uint32_t>(w));
  put32(22, 1);
  b[26] = 1;
  b[28] = 32;
  return b;
}

TEST_F(Win32BackendTest, AnAnimatedPictureShowsItsDecodedFramesInTurn) {
  resources_->AddBytes("images/Loading/1.bmp", Bmp(3));
  resources_->AddBytes("images/Loading/2.bmp", Bmp(5));
  resources_->Add("images/Loading/3.bmp", "not an image");
  Window w;
  ASSERT_TRUE(Open(w, "Anim.xml", R"(<Window size="100,100"><VerticalLayout>
      <AnimPicture name="loading" frames="images/Loading/1.bmp;images/Loading/2.bmp;images/Loading/3.bmp"
                   framedelay="100" autoplay="true"/></VerticalLayout></Window>)"));
  auto& pic = Get<AnimPicture>(w, "loading");
  EXPECT_EQ(backend_.NativeClass(pic), "VelmoraPicture");
  EXPECT_EQ(backend_.NativeValue(pic), 3);
  std::vector<int> widths;
  for (int step = 0; step < 3; ++step) {
    int frame = pic.CurrentFrame();
    clock_.Advance(100);
    backend_.ClockAdvanced();
    ASSERT_TRUE(backend_.PumpUntil([&] { return pic.CurrentFrame() != frame; }, kWatchdog));
    widths.push_back(backend_.NativeValue(pic));
  }
  // A frame that does not decode shows nothing (and breaks nothing).
  EXPECT_EQ(widths, (std::vector<int>{5, 0, 3}));
}

// An SVG the layout names is drawn from the PNG the build rendered of it for the
// window's scale (the first at or above it, else the largest below); without any,
// nothing. An image set at run time repaints its box.
TEST_F(Win32BackendTest, AnSvgIsDrawnFromItsRenderForTheScaleAndAChangedImageRepaints) {
  const char svg[] = R"(<svg xmlns="http://www.w3.org/2000/svg" width="4" height="4"/>)";
  struct Case {
    const char* what;
    std::vector<std::pair<int, int>> renders;  // scale, width of the render
    int shown;
  };
  const Case cases[] = {{"its own scale", {{100, 4}, {150, 6}}, 4},
                        {"the next above", {{150, 6}, {200, 8}}, 6},
                        {"a scale the build does not render", {{75, 3}}, 0},
                        {"no render", {}, 0}};
  int n = 0;
  for (const Case& c : cases) {
    std::string path = "images/s" + std::to_string(++n) + ".svg";
    resources_->Add(path, svg);
    for (auto [scale, width] : c.renders) resources_->AddBytes(path + "@" + std::to_string(scale) + ".png", Bmp(width));
    Window w;
    ASSERT_TRUE(Open(w, "Svg.xml", R"(<Window size="100,100"><VerticalLayout><AnimPicture name="pic" frames=")" + path +
                                       R"("/></VerticalLayout></Window>)"));
    if (backend_.ScalePercent(w) != 100) GTEST_SKIP() << "the cases are for 96 dpi";
    EXPECT_EQ(backend_.NativeValue(Get<AnimPicture>(w, "pic")), c.shown) << c.what;
  }
  Window w;
  ASSERT_TRUE(Open(w, "Box.xml", R"(<Window size="100,100"><VerticalLayout>
      <Control name="box" bkimage="images/s1.svg" height="40"/></VerticalLayout></Window>)"));
  HWND h = reinterpret_cast<HWND>(backend_.NativeWindow(w));
  UpdateWindow(h);
  RECT dirty{};
  EXPECT_FALSE(GetUpdateRect(h, &dirty, FALSE));
  Get<Control>(w, "box").SetAttribute("bkimage", "images/s2.svg");
  EXPECT_TRUE(GetUpdateRect(h, &dirty, FALSE));
}

// Options with images (the language dialog's rows) draw the image of their state.
TEST_F(Win32BackendTest, AnOptionWithImagesShowsTheImageOfItsState) {
  resources_->AddBytes("images/radio.png", Bmp(3));
  resources_->AddBytes("images/radio_sel.png", Bmp(5));
  Window w;
  ASSERT_TRUE(Open(w, "Radio.xml", R"(<Window size="200,100"><VerticalLayout>
      <Option name="opt_a" text="English" group="g" height="24" normalimage="images/radio.png" selectedimage="images/radio_sel.png"/>
      <Option name="opt_b" text="Deutsch" group="g" height="24" normalimage="images/radio.png" selectedimage="images/radio_sel.png"/>
    </VerticalLayout></Window>)"));
  auto& a = Get<Option>(w, "opt_a");
  auto& b = Get<Option>(w, "opt_b");
  EXPECT_EQ(backend_.NativeValue(a), 3);
  ASSERT_TRUE(backend_.ClickNative(b));
  Pump();
  EXPECT_TRUE(b.IsSelected());
  EXPECT_EQ(backend_.NativeValue(b), 5);
  EXPECT_EQ(backend_.NativeValue(a), 3);
  EXPECT_NE(std::find(log_.begin(), log_.end(), "selectchanged:opt_b"), log_.end());
}

TEST_F(Win32BackendTest, ATreeFillsInOneBatchWithIconsAndKeepsTheUsersExpansion) {
  resources_->AddBytes("images/usb.bmp", Bmp(4));
  resources_->Add("images/broken.bmp", "not an image");
  Window w;
  ASSERT_TRUE(Open(w, "Controls.xml", kControls));
  auto& t = Get<TreeView>(w, "tree_devices");
  t.BeginUpdate();
  TreeNode* usb = t.AddNode(nullptr, "USB");
  t.SetNodeIcon(usb, "images/usb.bmp");
  for (int i = 0; i < 300; ++i) t.SetNodeIcon(t.AddNode(usb, "printer " + std::to_string(i)), "images/usb.bmp");
  t.SetNodeIcon(t.AddNode(nullptr, "COM1"), "images/broken.bmp");
  t.EndUpdate();
  Pump();
  EXPECT_EQ(backend_.NativeNodeCount(t), 302);
  EXPECT_EQ(backend_.NativeValue(t), 1);  // one image for all, none for the broken one
  HWND h = reinterpret_cast<HWND>(Win32Backend::NativeControl(t));
  HTREEITEM first = TreeView_GetRoot(h);
  ASSERT_NE(first, nullptr);
  EXPECT_NE(TreeView_GetItemState(h, first, TVIS_EXPANDED) & TVIS_EXPANDED, 0u);
  // The user closes the node (Left on the selected open node): the core keeps it
  // closed through a change of the node and a rebuild.
  t.SelectNode(usb, false);
  Pump();
  ASSERT_TRUE(backend_.PostKeyNative(t, VK_LEFT));
  ASSERT_TRUE(backend_.PumpUntil([&] { return !usb->IsExpanded(); }, kWatchdog));
  t.SetNodeText(usb, "USB ports");
  t.AddNode(usb, "printer 300");
  Pump();
  first = TreeView_GetRoot(h);
  EXPECT_EQ(TreeView_GetItemState(h, first, TVIS_EXPANDED) & TVIS_EXPANDED, 0u);
  EXPECT_EQ(backend_.NativeNodeCount(t), 303);
  t.Clear();
  TreeNode* again = t.AddNode(nullptr, "LPT1");
  Pump();
  EXPECT_EQ(backend_.NativeNodeCount(t), 1);
  t.RemoveNode(again);
  Pump();
  EXPECT_EQ(backend_.NativeNodeCount(t), 0);
}

TEST_F(Win32BackendTest, MessageBoxesGoThroughTheHookFromAnyThread) {
  std::vector<std::string> seen;
  backend_.SetMessageBoxHook([&](const std::string& text, const std::string& caption, uint32_t flags) {
    seen.push_back(caption + ":" + text + ":" + std::to_string(flags));
    return platform::kIdOk;
  });
  int answer = 0;
  std::thread worker([&] { answer = toolkit_->MessageBox(nullptr, "Done", "Velmora", 0x40); });
  worker.join();
  EXPECT_EQ(answer, platform::kIdOk);
  EXPECT_EQ(seen, std::vector<std::string>{"Velmora:Done:64"});
}

// A message box a worker asks for opens on the UI thread, owned by the window it
// names (its real MessageBoxW, closed by a timer running inside the box's own loop);
// the worker gets the answer and nothing waits on another thread's window.
HWND g_boxOwner = nullptr;
bool g_boxSeen = false;

BOOL CALLBACK CloseBox(HWND h, LPARAM) {
  wchar_t cls[16] = {};
  GetClassNameW(h, cls, 16);
  if (std::wstring(cls) != L"#32770" || !IsWindowVisible(h)) return TRUE;
  g_boxOwner = GetWindow(h, GW_OWNER);
  g_boxSeen = true;
  PostMessageW(h, WM_COMMAND, IDOK, 0);
  return FALSE;
}

void CALLBACK LookForBox(HWND, UINT, UINT_PTR, DWORD) { EnumThreadWindows(GetCurrentThreadId(), CloseBox, 0); }

TEST_F(Win32BackendTest, AWorkersMessageBoxIsOwnedByTheWindowItNames) {
  Window w;
  ASSERT_TRUE(Open(w, "Controls.xml", kControls));
  g_boxOwner = nullptr;
  g_boxSeen = false;
  UINT_PTR timer = SetTimer(nullptr, 0, 50, LookForBox);
  auto answer = std::make_shared<std::atomic<int>>(-1);
  Toolkit* tk = toolkit_.get();
  WindowHandle owner = w.Handle();
  std::thread worker([tk, owner, answer] { *answer = tk->MessageBox(owner, "Printer installed", "Velmora test", MB_OK); });
  bool done = backend_.PumpUntil([&] { return *answer != -1; }, kWatchdog);
  KillTimer(nullptr, timer);
  if (!done) {
    // The toolkit's end releases the waiting worker.
    worker.detach();
    FAIL() << "the box did not come and go";
  }
  worker.join();
  EXPECT_TRUE(g_boxSeen);
  EXPECT_EQ(*answer, IDOK);
  EXPECT_EQ(g_boxOwner, reinterpret_cast<HWND>(backend_.NativeWindow(w)));
}

}  // namespace
}  // namespace velmora::ui::win32
