// Building windows from layout files: child layouts in a tab container selected by
// name, styles and includes, custom control classes, language files and their
// reload, geometry, and malformed files.
#include <cstdlib>

#include "ui_fixture.h"

namespace velmora::ui::testing {
namespace {

// An included file may hold only window-level entries: a font, a named style and a per-class
// default. The geometry test depends on two of them: the style gives both options a height of 24,
// and the Button default gives every Button a height of 30.
const char* kConfig = R"(<Window>
  <Font id="4" name="Microsoft YaHei" size="12" bold="true"/>
  <Style name="style_radio" textcolor="#FF123456" height="24"/>
  <Default class="Button" textcolor="#FF000000" height="30"/>
</Window>)";

// The 560 by 400 window has a bar 60 pixels high, with the tab container below it. The two
// ChildLayouts become tab pages 0 and 1 in the order they are written. Its resourceid values are
// looked up only in the language file named after this layout.
const char* kMainFrame = R"(<Window size="560,400" caption="0,0,0,60" sizebox="4,4,4,4" title="Wizard">
  <Include source="config.xml"/>
  <VerticalLayout name="root">
    <HorizontalLayout name="bar" height="60">
      <Label name="title" text="打印机驱动程序向导" resourceid="1" width="200"/>
      <Label name="mainframe_label_version"/>
      <Button name="windowlangbtn" tooltip="切换语言" resourceid="2" width="30"/>
    </HorizontalLayout>
    <TabLayout name="tab_main">
      <ChildLayout name="form_main" xmlfile="form_main.xml"/>
      <ChildLayout name="form_delete_printer" xmlfile="form_delete_printer.xml"/>
    </TabLayout>
  </VerticalLayout>
</Window>)";

// This child layout's root is a bare VerticalLayout, while kFormDelete wraps its root in a Window.
// Both forms must load. The inset of 10 and child padding of 5 produce the rectangles checked in
// GeometryFollowsTheLayouts.
const char* kFormMain = R"(<VerticalLayout name="form_main_root" inset="10,10,10,10" childpadding="5">
  <Option name="chk_install_driver" group="group_setup" text="安装打印机驱动程序" resourceid="5" style="style_radio"/>
  <Option name="chk_update_driver" group="group_setup" text="升级打印机驱动程序" resourceid="6" style="style_radio"/>
  <Button name="btn_form_main_next" text="下一步" resourceid="8"/>
</VerticalLayout>)";

// Uses resourceid 1 again, which MainFrame also uses, so the language test can show that ids are
// resolved per layout file.
const char* kFormDelete = R"(<Window><VerticalLayout name="form_delete_root">
  <Label name="label_title" text="删除打印机" resourceid="1"/>
  <Grid name="grid_delete_printer"><Column width="30"/><Column text="打印机" resourceid="72"/></Grid>
  <Button name="btn_form_main_next_del" text="下一步" resourceid="70"/>
</VerticalLayout></Window>)";

class LayoutTest : public UiTest {
 protected:
  // Registers resources only and creates no window, so each test can set the language folder
  // before calling Create.
  void SetUp() override {
    drv.AddResource("config.xml", kConfig);
    drv.AddResource("MainFrame.xml", kMainFrame);
    drv.AddResource("form_main.xml", kFormMain);
    drv.AddResource("form_delete_printer.xml", kFormDelete);
    // English covers all three layouts. German covers only MainFrame and form_main, and it gives
    // id 6 an empty text, so the tests can check each fallback.
    drv.AddResource("Lang/English/MainFrame.lng", R"(<Language isocode="en">
        <Text id="1" text="Printer Driver Wizard"/><Text id="2" tooltip="Switch Language"/></Language>)");
    drv.AddResource("Lang/English/form_main.lng", R"(<Language isocode="en">
        <Text id="5" text="Install Printer Driver"/><Text id="8" text="Next"/></Language>)");
    drv.AddResource("Lang/English/form_delete_printer.lng", R"(<Language isocode="en">
        <Text id="1" text="Remove Printer"/><Text id="72" text="Printer"/><Text id="70" text="Next" tooltip=""/></Language>)");
    drv.AddResource("Lang/German/MainFrame.lng", R"(<Language isocode="de">
        <Text id="1" text="Druckertreiber-Assistent"/></Language>)");
    drv.AddResource("Lang/German/form_main.lng", R"(<Language isocode="de">
        <Text id="5" text="Druckertreiber installieren"/><Text id="6" text=""/></Language>)");
  }
  Window w;
};

TEST_F(LayoutTest, ChildLayoutsAreTabPagesSelectedByNameInAnyCase) {
  ASSERT_TRUE(w.Create("MainFrame.xml")) << w.LastError();
  auto* tab = w.Find<TabLayout>("tab_main");
  ASSERT_NE(tab, nullptr);
  // A new tab container shows its first page, so form_main's controls are visible and the delete
  // page's are not.
  EXPECT_EQ(tab->CurSel(), 0);
  EXPECT_TRUE(w.FindControl("chk_install_driver")->IsVisible());
  EXPECT_FALSE(w.FindControl("grid_delete_printer")->IsVisible());
  // Each pass first returns to form_main, so every spelling of the name must really move the
  // selection from 0 to 1.
  for (const char* name : {"form_delete_Printer", "FORM_DELETE_PRINTER", "form_delete_printer"}) {
    ASSERT_TRUE(tab->SelectItem("form_main"));
    ASSERT_TRUE(tab->SelectItem(name)) << name;
    EXPECT_EQ(tab->CurSel(), 1);
    EXPECT_TRUE(w.FindControl("grid_delete_printer")->IsVisible());
    EXPECT_FALSE(w.FindControl("chk_install_driver")->IsVisible());
  }
  // An unknown name is refused and the current page stays at 1.
  EXPECT_FALSE(tab->SelectItem("form_missing"));
  EXPECT_EQ(tab->CurSel(), 1);
  // The layout names the window was built from, for the language files.
  EXPECT_EQ(w.LayoutNames(), (std::vector<std::string>{"MainFrame.xml", "form_main.xml", "form_delete_printer.xml"}));
}

TEST_F(LayoutTest, StylesDefaultsFontsAndWindowAttributesApply) {
  ASSERT_TRUE(w.Create("MainFrame.xml")) << w.LastError();
  EXPECT_EQ(w.ClientSize(), (Size{560, 400}));
  EXPECT_EQ(w.Title(), "Wizard");
  // Window attribute names are matched without regard to case: it is stored as "caption" and found
  // as "Caption".
  ASSERT_NE(w.WindowAttribute("Caption"), nullptr);
  EXPECT_EQ(*w.WindowAttribute("caption"), "0,0,0,60");
  ASSERT_EQ(w.Fonts().size(), 1u);
  EXPECT_EQ(w.Fonts()[0].id, 4);
  EXPECT_TRUE(w.Fonts()[0].bold);
  Control* opt = w.FindControl("chk_install_driver");
  EXPECT_EQ(opt->TextColor(), 0xFF123456u);
  EXPECT_EQ(opt->FixedHeight(), 24);
  // No style is set on this button, so its height of 30 comes from the Default entry for the
  // Button class.
  EXPECT_EQ(w.FindControl("btn_form_main_next")->FixedHeight(), 30);  // the Button default
  // Styles apply to controls made in code too.
  auto* root = w.Find<Container>("form_main_root");
  // Add takes ownership of the new control and returns it as a Control*. The static_cast holds
  // because an Option was just created.
  auto* extra = static_cast<Option*>(root->Add(std::make_unique<Option>()));
  ASSERT_TRUE(extra->SetAttribute("style", "style_radio"));
  EXPECT_EQ(extra->TextColor(), 0xFF123456u);
  std::string error;
  // An unknown style name is refused, and the error names it.
  EXPECT_FALSE(extra->SetAttribute("style", "style_missing", &error));
  EXPECT_NE(error.find("style_missing"), std::string::npos);
}

TEST_F(LayoutTest, GeometryFollowsTheLayouts) {
  ASSERT_TRUE(w.Create("MainFrame.xml")) << w.LastError();
  drv.Pump();
  // The bar spans the full width of 560 at its fixed height of 60.
  EXPECT_EQ(w.FindControl("bar")->GetRect(), (Rect{0, 0, 560, 60}));
  EXPECT_EQ(w.FindControl("title")->GetRect(), (Rect{0, 0, 200, 60}));
  // A label with no width takes what is left in the row: 560 - 200 - 30 = 330, so it runs from x
  // 200 to 530.
  EXPECT_EQ(w.FindControl("mainframe_label_version")->GetRect(), (Rect{200, 0, 530, 60}));
  // The button is 30 wide at x 530, and it keeps its default height of 30 instead of stretching to
  // the bar's 60.
  EXPECT_EQ(w.FindControl("windowlangbtn")->GetRect(), (Rect{530, 0, 560, 30}));  // the Button default height
  // The tab container fills the rest of the height, from y 60 to 400.
  EXPECT_EQ(w.FindControl("tab_main")->GetRect(), (Rect{0, 60, 560, 400}));
  // form_main: inset 10, child padding 5, option heights 24, the button 30.
  EXPECT_EQ(w.FindControl("chk_install_driver")->GetRect(), (Rect{10, 70, 550, 94}));
  // Each option spans 10 to 550 (560 minus the inset on both sides). The first starts at 60 + 10 =
  // 70 and ends at 94. The second starts at 94 + 5 = 99 and ends at 123. The button below starts
  // at 123 + 5 = 128.
  EXPECT_EQ(w.FindControl("chk_update_driver")->GetRect(), (Rect{10, 99, 550, 123}));
  EXPECT_EQ(w.FindControl("btn_form_main_next")->GetRect(), (Rect{10, 128, 550, 158}));
  // A hidden page's controls have no visible rectangle.
  EXPECT_TRUE(w.FindControl("grid_delete_printer")->VisibleRect().IsEmpty());
  // Hiding a control gives its room to the others at the next pass.
  w.FindControl("mainframe_label_version")->SetVisible(false);
  drv.Pump();
  // The 330 pixels of the hidden label are freed, so the button moves up to follow the title at
  // 200..230.
  EXPECT_EQ(w.FindControl("windowlangbtn")->GetRect(), (Rect{200, 0, 230, 30}));
}

TEST_F(LayoutTest, FloatingOverlaysAndTablesArePlaced) {
  ASSERT_TRUE(w.CreateFromXml(R"(<Window size="1000,600"><Container name="body" inset="0,80,0,0">
      <Grid name="grid_info"/>
      <HorizontalLayout name="hori_loading" float="center" width="300" height="300"/>
      <Label name="badge" float="true" pos="10,20,0,0" width="40" height="16"/>
      <TableLayout name="table" columns="3" itemheight="25" childpadding="5" height="55" float="true" pos="0,0,310,55">
        <Option name="o1"/><Option name="o2"/><Option name="o3"/><Option name="o4"/>
      </TableLayout></Container></Window>)"))
      << w.LastError();
  // A non-floating child fills the container less its top inset of 80.
  EXPECT_EQ(w.FindControl("grid_info")->GetRect(), (Rect{0, 80, 1000, 600}));
  // A centred float is placed in the whole container, not in the inset area: (1000 - 300) / 2 =
  // 350 and (600 - 300) / 2 = 150.
  EXPECT_EQ(w.FindControl("hori_loading")->GetRect(), (Rect{350, 150, 650, 450}));
  // pos gives the top-left corner (10, 20), and width and height extend it to (50, 36).
  EXPECT_EQ(w.FindControl("badge")->GetRect(), (Rect{10, 20, 50, 36}));
  // Three columns share 310 pixels with two paddings of 5, giving (310 - 10) / 3 = 100 each. The
  // second cell therefore runs from 105 to 205, and itemheight makes it 25 tall.
  EXPECT_EQ(w.FindControl("o2")->GetRect(), (Rect{105, 0, 205, 25}));
  // The fourth option wraps to a second row at 25 + 5 = 30, in the first column.
  EXPECT_EQ(w.FindControl("o4")->GetRect(), (Rect{0, 30, 100, 55}));
}

TEST_F(LayoutTest, LanguageFilesGiveTextsByIdAndReloadOnALanguageChange) {
  // This folder has no trailing separator, while the German one at the reload does. Both forms
  // must be accepted.
  drv.toolkit().SetLanguageFolder("Lang\\English");
  ASSERT_TRUE(w.Create("MainFrame.xml")) << w.LastError();
  auto text = [&](const char* name) { return w.FindControl(name)->Text(); };
  EXPECT_EQ(text("title"), "Printer Driver Wizard");
  EXPECT_EQ(w.FindControl("windowlangbtn")->Tooltip(), "Switch Language");
  EXPECT_EQ(text("chk_install_driver"), "Install Printer Driver");
  // English form_main.lng has no entry for id 6, so the text written in the layout stays.
  EXPECT_EQ(text("chk_update_driver"), "升级打印机驱动程序");  // no entry: the layout's text
  // Ids are local to each layout's file: id 1 of form_delete_printer is not MainFrame's.
  EXPECT_EQ(text("label_title"), "Remove Printer");
  // A Column's resourceid translates the grid's header text, which is read back as row 0.
  EXPECT_EQ(w.Find<Grid>("grid_delete_printer")->CellText(0, 1), "Printer");
  // An empty tooltip on id 70 does not stop its text from being applied.
  EXPECT_EQ(text("btn_form_main_next_del"), "Next");

  // A text set by code on a control without an id stays through a reload.
  w.FindControl("mainframe_label_version")->SetText("1.2.3.4");
  drv.toolkit().SetLanguageFolder("Lang\\German\\");
  // Each reload first puts back the layout's texts and then applies the new folder's entries.
  // Because of this, nothing from English lingers.
  w.ReloadLanguage();
  EXPECT_EQ(text("title"), "Druckertreiber-Assistent");
  // German has no tooltip for id 2, so the layout's own tooltip returns instead of the English
  // one.
  EXPECT_EQ(w.FindControl("windowlangbtn")->Tooltip(), "切换语言");  // German has no tooltip for it
  EXPECT_EQ(text("chk_install_driver"), "Druckertreiber installieren");
  EXPECT_EQ(text("chk_update_driver"), "升级打印机驱动程序");  // an empty text keeps the layout's
  // The button's English text is dropped because German has no id 8 for form_main.
  EXPECT_EQ(text("btn_form_main_next"), "下一步");
  // No German file exists for form_delete_printer, so all its texts return to the layout's.
  EXPECT_EQ(text("label_title"), "删除打印机");  // no German file for this layout
  EXPECT_EQ(w.Find<Grid>("grid_delete_printer")->CellText(0, 1), "打印机");
  // A control with no resourceid is left alone by a reload, so the text that code set survives.
  EXPECT_EQ(text("mainframe_label_version"), "1.2.3.4");

  // A folder that does not exist shows the layouts' own texts; back to English again.
  drv.toolkit().SetLanguageFolder("Lang\\neutral");
  // A missing folder is not an error. Every control shows its layout text.
  w.ReloadLanguage();
  EXPECT_EQ(text("title"), "打印机驱动程序向导");
  drv.toolkit().SetLanguageFolder("Lang\\English");
  w.ReloadLanguage();
  EXPECT_EQ(text("title"), "Printer Driver Wizard");
}

TEST_F(LayoutTest, ALanguageFileIsReadOncePerWindowAndABrokenOneIsOnlyAWarning) {
  drv.toolkit().SetLanguageFolder("Lang\\English");
  // Replaces the valid English form_main.lng added in SetUp with a truncated one.
  drv.AddResource("Lang/English/form_main.lng", "<Language><Text id=\"5\" text=\"x\"");  // cut off
  // Counts reads from this point, so the resources added in SetUp are not included.
  size_t before = drv.resources().ReadCount();
  ASSERT_TRUE(w.Create("MainFrame.xml")) << w.LastError();
  // 4 layout files (config.xml included) and 3 language files.
  EXPECT_EQ(drv.resources().ReadCount() - before, 7u);
  // The broken file is skipped as a whole, and the option keeps its layout text.
  EXPECT_EQ(w.FindControl("chk_install_driver")->Text(), "安装打印机驱动程序");
  ASSERT_FALSE(drv.toolkit().Warnings().empty());
  EXPECT_NE(drv.toolkit().Warnings().back().find("form_main.lng"), std::string::npos);
  // The path is the language folder joined with the layout name, with ".xml" replaced by ".lng".
  EXPECT_EQ(drv.toolkit().LanguageFilePath("form_main.xml"), "Lang\\English\\form_main.lng");
  // A name without ".xml" is kept unchanged.
  EXPECT_EQ(drv.toolkit().LanguageFilePath("README"), "Lang\\English\\README");
}

// A custom control registered by class name; the layout writes it without "C" and "UI".
class DeviceTree : public TreeView {
 public:
  std::string_view ClassName() const override { return "CTreeDeviceUI"; }
  // Reads its own attribute and still forwards every attribute, this one included, to TreeView, so
  // the base class handles name and the rest and decides the result.
  bool SetAttribute(std::string_view name, std::string_view value, std::string* error) override {
    if (name == "showicons") showIcons = value == "true";
    return TreeView::SetAttribute(name, value, error);
  }
  bool showIcons = false;
};

TEST_F(LayoutTest, CustomControlClassesAreBuiltByRegisteredName) {
  // The factory is stored under the full class name. Both spellings in the layout below must
  // resolve to it.
  drv.toolkit().RegisterControlClass("CTreeDeviceUI", [] { return std::make_unique<DeviceTree>(); });
  // "TreeDevice" is the registered name without the C and UI affixes. The unregistered element is
  // built as the class named in custombasedfrom.
  drv.AddResource("DlgDevicePrinter.xml", WindowXml(R"(
      <TreeDevice name="tree_device_info" showicons="true"/>
      <CTreeDeviceUI name="tree_second"/>
      <Unregistered name="fallback" custombasedfrom="Container"/>)"));
  ASSERT_TRUE(w.Create("DlgDevicePrinter.xml")) << w.LastError();
  auto* tree = w.Find<DeviceTree>("tree_device_info");
  ASSERT_NE(tree, nullptr);
  EXPECT_TRUE(tree->showIcons);
  // The custom class still answers as its base class and reports the tree kind.
  EXPECT_TRUE(tree->IsA("TreeView"));
  EXPECT_EQ(tree->Kind(), ControlKind::Tree);
  EXPECT_NE(w.Find<DeviceTree>("tree_second"), nullptr);
  EXPECT_EQ(w.FindControl("fallback")->Kind(), ControlKind::Container);

  TreeNode* usb = tree->AddNode(nullptr, "USB Root Hub");
  // The third argument is the node's user data, which is read back after the click.
  tree->AddNode(usb, "USB Printing Support", "USB\\VID_1234&PID_5678\\1");
  std::vector<std::string> log;
  // The form records "form:event:sender" strings in log.
  RecordingForm form("dlg", &log);
  w.AddForm(&form);
  w.Show();
  drv.Pump();
  ASSERT_TRUE(drv.ClickTreeNode("tree_device_info", "USB Root Hub/USB Printing Support")) << drv.LastError();
  EXPECT_EQ(tree->SelectedNode()->UserData(), "USB\\VID_1234&PID_5678\\1");
  // The window-init entry arrives when the window is shown. A click on a node reports the
  // selection change before the item click.
  EXPECT_EQ(log, (std::vector<std::string>{"dlg:windowinit:root", "dlg:selectchanged:tree_device_info",
                                           "dlg:itemclick:tree_device_info"}));
  // A path through a node that does not exist fails and changes nothing.
  EXPECT_FALSE(drv.ClickTreeNode("tree_device_info", "USB Root Hub/Missing"));
  tree->Clear();
  EXPECT_EQ(tree->SelectedNode(), nullptr);
  EXPECT_EQ(tree->NodeCount(), 0);
  // The fixture's window outlives this local form, so the form must be detached before it goes out
  // of scope.
  w.RemoveForm(&form);
}

TEST_F(LayoutTest, MalformedLayoutsFailWithAClearErrorAndLeaveNothingBehind) {
  struct Case {
    const char* name;
    const char* xml;  // nullptr: the file is missing
    const char* expected;
  };
  const Case cases[] = {
      {"missing", nullptr, "layout file not found: Case.xml"},
      {"not XML", "this is not a layout", "Case.xml: malformed XML at line 1"},
      {"cut off", "<Window>\n<VerticalLayout>\n<Button name=\"a\"", "Case.xml: malformed XML at line 3"},
      {"empty", "", "Case.xml: malformed XML"},
      {"unknown type", "<Window>\n<VerticalLayout>\n  <Buton name=\"b\"/>\n</VerticalLayout></Window>",
       "Case.xml: line 3: unknown control type <Buton>"},
      {"bad number", "<Window><Button name=\"b\" width=\"wide\"/></Window>",
       "attribute \"width\": bad value \"wide\""},
      {"bad colour", "<Window><Label textcolor=\"#12\"/></Window>", "attribute \"textcolor\""},
      {"bad window size", "<Window size=\"big\"><Label/></Window>", "attribute \"size\""},
      {"two roots", "<Window><Label/><Label/></Window>", "holds one root control"},
      {"no control", "<Window><Font id=\"1\"/></Window>", "holds no control"},
      {"leaf with children", "<Window><Button><Label/></Button></Window>", "<Button> cannot hold <Label>"},
      {"unknown style", "<Window><Label style=\"nope\"/></Window>", "unknown style \"nope\""},
      {"child layout without file", "<Window><ChildLayout name=\"x\"/></Window>", "needs the attribute \"xmlfile\""},
      {"missing child layout", "<Window><ChildLayout xmlfile=\"gone.xml\"/></Window>",
       "layout file not found: gone.xml"},
      {"self-containing", "<Window><ChildLayout xmlfile=\"case.XML\"/></Window>", "contains itself"},
      {"missing include", "<Window><Include source=\"nope.xml\"/><Label/></Window>", "included file not found"},
      {"include with controls", "<Window><Include source=\"bad_config.xml\"/><Label/></Window>",
       "an included file holds only"},
      {"bad column", "<Window><Grid><Column celltype=\"radio\"/></Grid></Window>", "<Column> attribute \"celltype\""},
      {"font in the tree", "<Window><VerticalLayout><Font/></VerticalLayout></Window>",
       "belongs directly under the <Window>"},
  };
  // This include holds a Button, which is why "include with controls" must fail.
  drv.AddResource("bad_config.xml", "<Window><Button/></Window>");
  for (const Case& c : cases) {
    // A case without XML removes Case.xml, so a previous case's file cannot be found instead.
    if (c.xml != nullptr) drv.AddResource("Case.xml", c.xml);
    else drv.resources().Remove("Case.xml");
    // Each case uses a fresh Window, so a failure cannot carry state into the next case.
    Window bad;
    EXPECT_FALSE(bad.Create("Case.xml")) << c.name;
    EXPECT_NE(bad.LastError().find(c.expected), std::string::npos) << c.name << ": " << bad.LastError();
    // After a failed Create, the window must report itself as not created and hold no root.
    EXPECT_FALSE(bad.IsCreated()) << c.name;
    EXPECT_EQ(bad.Root(), nullptr) << c.name;
  }
  // None of the failed windows may stay registered with the toolkit.
  EXPECT_TRUE(drv.toolkit().Windows().empty());
}

TEST_F(LayoutTest, DeepNestingAndABackendFailureAreErrorsToo) {
  std::string deep = "<Window>";
  // 300 nested containers must exceed the nesting limit, which is reported as an error.
  for (int i = 0; i < 300; ++i) deep += "<Container>";
  for (int i = 0; i < 300; ++i) deep += "</Container>";
  deep += "</Window>";
  Window nested;
  EXPECT_FALSE(nested.CreateFromXml(deep));
  EXPECT_NE(nested.LastError().find("nested more than"), std::string::npos) << nested.LastError();

  // The injected failure applies to the next window creation only.
  drv.backend().FailNextCreate("out of window handles");
  EXPECT_FALSE(w.Create("MainFrame.xml"));
  EXPECT_NE(w.LastError().find("out of window handles"), std::string::npos);
  EXPECT_EQ(w.Root(), nullptr);
  // The same object builds fine afterwards.
  EXPECT_TRUE(w.Create("MainFrame.xml")) << w.LastError();
  // A second Create on a window that is already created is refused.
  EXPECT_FALSE(w.Create("MainFrame.xml"));  // once created, not again
}

// Sizes, paddings and positions anywhere in the int range (found by fuzz/layout_fuzzer):
// the layout passes once added them up in int and overflowed. Every rectangle must stay
// within the coordinate range, and children of a flow keep their order.
TEST_F(LayoutTest, HugeSizesPaddingsAndPositionsLayOutWithoutOverflow) {
  struct Case {
    const char* name;
    const char* xml;
  };
  const Case cases[] = {
      {"horizontal flow", R"(<Window size="400,300"><HorizontalLayout name="flow" childpadding="2000000000">
         <Label name="a" width="2000000000" padding="2000000000,2000000000,2000000000,2000000000"/>
         <Label name="b" width="2000000000"/><Label name="c"/></HorizontalLayout></Window>)"},
      {"vertical flow", R"(<Window size="400,300"><VerticalLayout name="flow" childpadding="2147483647">
         <Label name="a" height="2147483647" padding="-2147483648,-2147483648,-2147483648,-2147483648"/>
         <Label name="b" minheight="2147483647"/><Label name="c"/></VerticalLayout></Window>)"},
      {"window and inset", R"(<Window size="2147483647,2147483647">
         <Container inset="-2147483648,-2147483648,2147483647,2147483647">
         <Label name="a" width="2147483647" height="2147483647" padding="2147483647,2147483647,0,0"/>
         <Label name="b" float="center" width="2147483647" height="2147483647"/></Container></Window>)"},
      {"floating position", R"(<Window size="400,300"><Container>
         <Label name="a" float="true" pos="2147483647,2147483647,-2147483648,-2147483648"/>
         <Label name="b" float="true" pos="-2147483648,-2147483648,2147483647,2147483647" width="2147483647"/>
         </Container></Window>)"},
      {"table", R"(<Window size="400,300"><TableLayout columns="2147483647" childpadding="2147483647"
         itemheight="2147483647"><Option name="a"/><Option name="b"/></TableLayout></Window>)"},
      {"table rows", R"(<Window size="400,300"><TableLayout columns="1" childpadding="2147483647">
         <Option name="a" height="2147483647"/><Option name="b" height="2147483647"/><Option name="c"/>
         </TableLayout></Window>)"},
  };
  // Every case gets its own window, which is shown and pumped so that the layout passes actually
  // run.
  for (const Case& c : cases) {
    Window huge;
    ASSERT_TRUE(huge.CreateFromXml(c.xml)) << c.name << ": " << huge.LastError();
    huge.Show();
    drv.Pump();
    // Every control's four edges must lie within plus or minus kMaxCoordinate, whatever sizes,
    // paddings or positions were given.
    for (const ControlState& s : drv.AllControls(&huge)) {
      for (int v : {s.rect.left, s.rect.top, s.rect.right, s.rect.bottom}) {
        EXPECT_LE(std::abs(v), kMaxCoordinate) << c.name << ": " << s.name;
      }
    }
    // Only the two flow cases name a control "flow". The other cases skip the order check.
    if (Control* flow = huge.FindControl("flow")) {
      const bool vertical = flow->IsA("VerticalLayout");
      auto start = [&](const char* name) {
        const Rect r = huge.FindControl(name)->GetRect();
        // Compares the start along the flow's axis: top in a vertical flow, left in a horizontal
        // one.
        return vertical ? r.top : r.left;
      };
      EXPECT_LE(start("a"), start("b")) << c.name;
      EXPECT_LE(start("b"), start("c")) << c.name;
    }
    // Destroyed explicitly before the next case builds its own window.
    huge.Destroy();
  }
}

}  // namespace
}  // namespace velmora::ui::testing
